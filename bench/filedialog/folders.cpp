// The file dialog's file side on large folders: listing and sorting 10,000
// files through the model against QDir::entryInfoList of the same folder (the
// aim: at most 3 times), and the first 20 thumbnails of a 2,000-file folder
// with their paths reported visible against reading those 20 through the
// registry directly (the aim: at most 1.5 times).
// Run with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <set>

#include "filedialog/FileDialogHost.h"
#include "filedialog/FileIconProvider.h"
#include "filedialog/OmbriFileSystemModel.h"

using namespace Ombri::Document::FileFormat;

namespace {

// Runs the event loop until pred holds. It sleeps between events, as the
// dialog's loop does: a loop that spins would take a core from the workers
// (on a machine with two threads per core, half of the worker's core).
template <class Pred>
bool pumpUntil(Pred pred)
{
    QDeadlineTimer deadline(120000);
    QTimer tick;  // a wake-up now and then, whatever the events
    tick.start(20);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// 10,000 empty files with names in no order the listing would give sorted.
// (The model stats every entry and asks the icon provider for its type and
// icon; QDir's name-sorted list does neither.)
const QTemporaryDir& bigFolder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        for (int i = 0; i < 10000; ++i) {
            QFile f(dir.filePath(QStringLiteral("photo_%1.txt").arg((i * 7919) % 10000, 5, 10, QLatin1Char('0'))));
            f.open(QIODevice::WriteOnly);
        }
        made = true;
    }
    return dir;
}

void BM_EntryInfoList(benchmark::State& state)
{
    const QString path = bigFolder().path();
    for (auto _ : state) {
        const QFileInfoList list = QDir(path).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_EntryInfoList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ModelListAndSort(benchmark::State& state)
{
    const QString path = bigFolder().path();
    for (auto _ : state) {
        auto model = std::make_unique<OmbriFileSystemModel>();
        model->setRootPath(path);
        if (!pumpUntil([&] { return model->rowCount(model->index(path)) == 10000; }))
            state.SkipWithError("the listing did not arrive");
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ModelListAndSort)->Unit(benchmark::kMillisecond)->UseRealTime();

class Dialog : public FileDialogHost {
public:
    int ThumbnailSize() const override { return 256; }
    void SaveExtendedLog(const QString&) override {}
};

// 2,000 JPEG files of 640 x 480 (copies of one), listed by name.
const QStringList& jpegFolder()
{
    static QTemporaryDir dir;
    static QStringList paths;
    if (paths.isEmpty()) {
        QImage image(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x & 255, y & 255, (x ^ y) & 255));
        const QString first = dir.filePath("img_0000.jpg");
        image.save(first, "JPEG", 90);
        paths << first;
        for (int i = 1; i < 2000; ++i) {
            const QString p = dir.filePath(QStringLiteral("img_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
            QFile::copy(first, p);
            paths << p;
        }
    }
    return paths;
}

void BM_RegistryFirst20(benchmark::State& state)
{
    const QStringList paths = jpegFolder().mid(0, 20);
    FileFormatManager registry;
    registry.SetSilentMode(true);
    for (auto _ : state) {
        for (const QString& p : paths) {
            QImage image;
            registry.LoadThumbnail(p, image, 256, nullptr);
            benchmark::DoNotOptimize(image.width());
        }
    }
}
BENCHMARK(BM_RegistryFirst20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 20 as the provider's job thread reads them: the sizes asked first
// (to choose the size to read) and a progress object passed (its cancel flag
// is how a folder change stops a read).
void BM_RegistryAsTheProviderFirst20(benchmark::State& state)
{
    const QStringList paths = jpegFolder().mid(0, 20);
    FileFormatManager registry;
    registry.SetSilentMode(true);
    Ombri::DataStorage::ProgressData progress;
    for (auto _ : state) {
        for (const QString& p : paths) {
            benchmark::DoNotOptimize(registry.GetThumbnailSizes(p).size());
            QImage image;
            progress.reset();
            registry.LoadThumbnail(p, image, 256, &progress);
            benchmark::DoNotOptimize(image.width());
        }
    }
}
BENCHMARK(BM_RegistryAsTheProviderFirst20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProviderFirst20(benchmark::State& state)
{
    const QStringList& all = jpegFolder();
    const QStringList shown = all.mid(0, 20);
    Dialog dialog;
    for (auto _ : state) {
        state.PauseTiming();
        auto provider = std::make_unique<FileIconProvider>(&dialog);
        std::vector<QIcon> icons;
        icons.reserve(all.size());
        // The model asks for every file's icon as the listing arrives, in
        // the listing's order: the shown ones last.
        for (int i = all.size() - 1; i >= 0; --i)
            icons.push_back(provider->icon(QFileInfo(all[i])));
        std::set<QString> done;
        QObject::connect(provider.get(), &FileIconProvider::UpdateThumbnail,
                         [&](const QString& p) { done.insert(p); });
        state.ResumeTiming();
        provider->OnChangePath(QFileInfo(all.first()).absolutePath());
        provider->OnGetPaths(shown);
        if (!pumpUntil([&] {
                for (const QString& p : shown)
                    if (!done.count(p))
                        return false;
                return true;
            }))
            state.SkipWithError("the thumbnails did not arrive");
        state.PauseTiming();
        provider.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProviderFirst20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
