// The main window's file paths against the registry alone, in one run:
// - opening a 6000 x 4000 JPEG until the image window has drawn its first
//   frame of the new document (load thread, document, mode set-up, the
//   queued report) against LoadPlane of the same file, on the main thread
//   and on a thread of its own as the window's decode runs;
// - saving a 24-megapixel result as JPEG through the save thread (start,
//   the registry's Save, the queued report) against Save alone with the same
//   options.
// Run under a display with OpenGL (xvfb-run -a -s "-screen 0 1920x1200x24"
// env QT_QPA_PLATFORM=xcb); "InitOK" is stored false, so the modes run on the
// CPU as the tests have them.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <memory>

#include "app/OmbriApplication.h"
#include "datastorage/colorbridge/ImageBridges.h"
#include "datastorage/planes/PixelPlane.h"
#include "dataview/ImageWindow.h"
#include "document/MetaData.h"
#include "fileformat/registry/FileFormatManager.h"
#include "gpu/GPUWidget.h"
#include "mainwindow/FileSaveThread.h"
#include "mainwindow/PluginUI.h"
#include "mainwindow/ProgramMain.h"
#include "mainwindow/WindowServices.h"

using namespace Ombri;
using namespace Ombri::DataStorage;
using Ombri::Document::FileFormat::FileFormatManager;

namespace {

constexpr int kW = 6000, kH = 4000;

class QuietServices : public MainWindowServices {
public:
    void information(QWidget*, const QString&, const QString&) override {}
    void critical(QWidget*, const QString&, const QString&) override {}
    int askSaveChanges(QWidget*, const QString&) override { return QMessageBox::Discard; }
};

QTemporaryDir& folder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/bench-mainwindow-XXXXXX"));
    return dir;
}

PixelPlane& photo()
{
    static std::unique_ptr<PixelPlane> plane = [] {
        // A smooth picture with detail, as a photo compresses.
        QImage image(kW, kH, QImage::Format_RGB32);
        for (int y = 0; y < kH; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < kW; ++x) {
                const int d = ((x * y) >> 9) % 23;
                row[x] = qRgb((x / 7 + y / 5 + d) & 0xff, (x / 5 + y / 9 + 40 + d) & 0xff, (x / 9 + y / 7 + 80) & 0xff);
            }
        }
        std::unique_ptr<PixelPlane> p(new PixelPlane);
        QImage2PixelPlane(*p, image, false, false);
        return p;
    }();
    return *plane;
}

Document::shared_ptr<Document::MetaData> noMetadata()
{
    return Document::shared_ptr<Document::MetaData>(new Document::MetaData);
}

const QString& jpegPath()
{
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("photo.jpg"));
        FileFormatManager formats;
        formats.Save(formats.GetNativeSaveOptions(p, photo(), noMetadata()), nullptr);
        return p;
    }();
    return path;
}

void BM_Open_RegistryLoadPlane(benchmark::State& state)
{
    const QString path = jpegPath();
    FileFormatManager formats;
    for (auto _ : state) {
        PixelPlane plane;
        Document::shared_ptr<Document::MetaData> meta(new Document::MetaData);
        QImage thumb;
        if (!formats.LoadPlane(path, plane, meta, &thumb, nullptr))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(plane);
    }
}
BENCHMARK(BM_Open_RegistryLoadPlane)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same decode on a thread started for it, as the window's load thread is
// started for every open: the decode's tiles then come from a thread's malloc
// arena, which grows (and is trimmed back) with each photo, as in the window,
// where the decode on the main thread reuses the main arena's free memory.
void BM_Open_RegistryLoadPlaneOnThread(benchmark::State& state)
{
    const QString path = jpegPath();
    FileFormatManager formats;
    for (auto _ : state) {
        bool loaded = false;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            PixelPlane plane;
            Document::shared_ptr<Document::MetaData> meta(new Document::MetaData);
            QImage thumb;
            loaded = formats.LoadPlane(path, plane, meta, &thumb, nullptr);
            benchmark::DoNotOptimize(plane);
        }));
        thread->start(QThread::InheritPriority);
        thread->wait();
        if (!loaded)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_Open_RegistryLoadPlaneOnThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Open_WindowToFirstFrame(benchmark::State& state)
{
    const QString path = jpegPath();
    QuietServices services;
    PluginUI window(nullptr, nullptr, &services);
    window.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents();
    bool framed = false;
    bool armed = false;
    QElapsedTimer t;
    qint64 frameNs = 0;
    // The GUI thread waits in an event loop, as the program's does: a loop
    // that polls would take a core from the decode while it runs.
    QEventLoop loop;
    QObject::connect(window.mainView->GPUWidget(), &GPU::GPUWidget::PaintGPU, [&] {
        if (armed && !framed && !window.loading()) {
            frameNs = t.nsecsElapsed();
            framed = true;
            loop.quit();
        }
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (auto _ : state) {
        framed = false;
        armed = true;
        t.start();
        giveUp.start(120000);
        window.loadImage(path);
        if (!framed)
            loop.exec();
        giveUp.stop();
        state.SetIterationTime(double(framed ? frameNs : t.nsecsElapsed()) * 1e-9);
        armed = false;
        if (!framed)
            state.SkipWithError("no frame");
        // The mode's own preview work is not part of opening: let it end.
        state.PauseTiming();
        QElapsedTimer idle;
        idle.start();
        while (window.workspace().BusyMode() && idle.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open_WindowToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_Save_RegistrySave(benchmark::State& state)
{
    FileFormatManager formats;
    const QString path = folder().filePath(QStringLiteral("plain.jpg"));
    for (auto _ : state) {
        if (!formats.Save(formats.GetNativeSaveOptions(path, photo(), noMetadata()), nullptr))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_Save_RegistrySave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Save_SaveThread(benchmark::State& state)
{
    FileFormatManager formats;
    FileSaveThread thread(nullptr);
    bool reported = false;
    QObject::connect(&thread, &QThread::finished, &thread, [&] { reported = true; }, Qt::QueuedConnection);
    ProgressData progress;
    const QString path = folder().filePath(QStringLiteral("thread.jpg"));
    for (auto _ : state) {
        reported = false;
        thread.formatManager = &formats;
        thread.saveOptions = formats.GetNativeSaveOptions(path, photo(), noMetadata());
        thread.progressData = &progress;
        thread.succeeded = false;
        thread.start(QThread::InheritPriority);
        while (!reported)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!thread.succeeded)
            state.SkipWithError("save failed");
        thread.saveOptions = nullptr;
    }
}
BENCHMARK(BM_Save_SaveThread)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    ProgramMain::prepareProcess();
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/bench-mainwindow-home-XXXXXX"));
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    OmbriApplication app(argc, argv);
    app.settings().setValue(QStringLiteral("InitOK"), false);
    ProgramMain::prepareApplication(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
