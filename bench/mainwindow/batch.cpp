// Batch runs against their parts, in one run, over 20 generated
// twelve-megapixel JPEGs (made once, in a temporary folder):
// - the batch thread with an identity processing step against loading and
//   saving the same files through a registry alone (JPEG quality 100 both);
// - the batch thread with the Clarifex core on the CPU against the core alone
//   plus that loading and saving.
// The thread adds the scan, the names, the progress steps and the labels; the
// aim is at most 1.1 times its reference. "InitOK" is stored false, so the
// core runs on the CPU.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "app/OmbriApplication.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "document/MetaData.h"
#include "fileformat/common/SaveOptionsRecords.h"
#include "fileformat/registry/FileFormatManager.h"
#include "mainwindow/BatchThread.h"
#include "mainwindow/ClarifexBatchThread.h"
#include "mainwindow/ProgramMain.h"
#include "modes/clarifex/EnhanceFastLaplaceCore.h"

using namespace Ombri;
using Ombri::Document::FileFormat::FileFormatManager;

namespace {

// The benchmarks share one set of generated JPEGs and differ in who drives the work: referenceRun
// loops over the files on the calling thread, while threadRun gives the same folder to a
// BatchThread and waits for it. Folder and sources are function-local statics, made on first use
// and kept for later benchmarks. Every benchmark writes to a target folder of its own, where later
// iterations meet the files of earlier ones. main redirects the home and configuration folders and
// stores the settings before it runs anything.
constexpr int kFiles = 20;
constexpr int kW = 4000, kH = 3000;

// The directory lives until static destruction at exit, when QTemporaryDir removes it with the
// sources and all results.
QTemporaryDir& folder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/bench-batch-XXXXXX"));
    return dir;
}

QString sourceFolder()
{
    return folder().filePath(QStringLiteral("src"));
}

QString targetFolder(const char* name)
{
    // mkpath also succeeds when the folder exists, so a repeated benchmark can ask for the same
    // name again.
    const QString path = folder().filePath(QString::fromLatin1(name));
    QDir().mkpath(path);
    return path;
}

// The sources: smooth pictures with detail, each a little different.
const QStringList& sources()
{
    static const QStringList files = [] {
        QDir().mkpath(sourceFolder());
        QStringList out;
        QImage image(kW, kH, QImage::Format_RGB32);
        for (int i = 0; i < kFiles; ++i) {
            for (int y = 0; y < kH; ++y) {
                auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < kW; ++x) {
                    // The product stays below 12 million, so int is wide enough. The shift keeps a
                    // value for 512 steps of the product and the remainder limits d to 0..22: x =
                    // y = 100 gives 10000 >> 9 = 19 in picture 0, and 10977 >> 9 = 21 in picture
                    // 1.
                    const int d = ((x * y + i * 977) >> 9) % 23;
                    row[x] = qRgb((x / 7 + y / 5 + d + i) & 0xff, (x / 5 + y / 9 + 40 + d) & 0xff,
                                  (x / 9 + y / 7 + 80 + 3 * i) & 0xff);
                }
            }
            // The number is padded to two digits, so i = 3 gives photo03.jpg and the names sort in
            // the order of i.
            const QString path = sourceFolder() + QStringLiteral("/photo%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
            image.save(path, "JPG", 92);
            out << path;
        }
        return out;
    }();
    return files;
}

class IdentityBatch : public BatchThread {
public:
    // Waits while the object is still an IdentityBatch; a thread running on past this destructor
    // could no longer reach the makeImage override.
    ~IdentityBatch() override { wait(); }
    bool makeImage(DataStorage::PixelPlane&, DataStorage::ProgressData&, QString&) override { return true; }
};

// Load, optionally the core, save at quality 100: what one batch file costs
// without the thread.
bool referenceRun(const QString& target, const Document::Filters::s_clarifexFastLaplaceOpt* core)
{
    // The manager is created inside the timed run, once for all 20 files. The first file that
    // fails ends the run.
    FileFormatManager formats;
    formats.SetSilentMode(true);
    for (const QString& path : sources()) {
        DataStorage::PixelPlane plane;
        Document::shared_ptr<Document::MetaData> meta(new Document::MetaData);
        if (!formats.LoadPlane(path, plane, meta, nullptr, nullptr))
            return false;
        if (core) {
            const DataStorage::DataPyramid pyramid(plane);
            QString message;
            if (!Document::Filters::EnhanceFastLaplaceCore(pyramid, *core, plane, nullptr, message, false, false))
                return false;
        }
        // The options are requested after the core has run, with the plane that gets saved;
        // photo03.jpg becomes photo03.jpg in the target folder.
        auto options = formats.GetNativeSaveOptions(target + QLatin1Char('/') + QFileInfo(path).completeBaseName() +
                                                        QStringLiteral(".jpg"),
                                                    plane, meta);
        if (options.isNull())
            return false;
        if (auto* jpeg = dynamic_cast<Document::FileFormat::FileSaveOptionsJpeg*>(options.get()))
            jpeg->quality = 100;
        if (!formats.Save(options, nullptr))
            return false;
    }
    return true;
}

// The fields are set before start, and errorMessage is read after wait, so neither access overlaps
// the running thread.
bool threadRun(BatchThread& thread, const QString& target)
{
    thread.sourceDir = sourceFolder();
    thread.targetDir = target;
    thread.targetName = QStringLiteral("[N]");
    thread.saveMode = 1;
    thread.start();
    thread.wait();
    return thread.errorMessage.isEmpty();
}

void BM_Batch_Identity_RegistryLoadSave(benchmark::State& state)
{
    // Called ahead of the loop so that encoding the sources does not count in the first iteration.
    sources();
    const QString target = targetFolder("io");
    for (auto _ : state)
        if (!referenceRun(target, nullptr))
            state.SkipWithError("load or save failed");
}
// Three fixed iterations make 60 loads and saves per repetition.
BENCHMARK(BM_Batch_Identity_RegistryLoadSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Batch_Identity_Thread(benchmark::State& state)
{
    sources();
    const QString target = targetFolder("identity");
    for (auto _ : state) {
        IdentityBatch thread;
        if (!threadRun(thread, target))
            state.SkipWithError(thread.errorMessage.toUtf8().constData());
    }
}
// Wall time is needed here: the calling thread mostly waits, so its own CPU time would miss the
// work.
BENCHMARK(BM_Batch_Identity_Thread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Batch_Clarifex_CoreAndIO(benchmark::State& state)
{
    sources();
    const QString target = targetFolder("core");
    const Document::Filters::s_clarifexFastLaplaceOpt options;
    for (auto _ : state)
        if (!referenceRun(target, &options))
            state.SkipWithError("core, load or save failed");
}
BENCHMARK(BM_Batch_Clarifex_CoreAndIO)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_Batch_Clarifex_Thread(benchmark::State& state)
{
    sources();
    const QString target = targetFolder("clarifex");
    for (auto _ : state) {
        ClarifexBatchThread thread;
        thread.mode = 3;
        if (!threadRun(thread, target))
            state.SkipWithError(thread.errorMessage.toUtf8().constData());
    }
}
BENCHMARK(BM_Batch_Clarifex_Thread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    ProgramMain::prepareProcess();
    // Declared before app and therefore destroyed after it, so the folder outlasts the application
    // object.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/bench-batch-home-XXXXXX"));
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    // Qt picks its platform when the application object is constructed, so this comes first; a
    // platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    OmbriApplication app(argc, argv);
    app.settings().setValue(QStringLiteral("InitOK"), false);
    ProgramMain::prepareApplication(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
