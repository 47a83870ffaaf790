// Printing a 24-megapixel result (6000 x 4000, 8-bit RGB with a pattern the
// PDF writer cannot fold away) into a PDF file at 1200 dpi, in page mode and
// as a 3 x 3 poster, against Qt alone drawing the same converted tiles of at
// most 3072 x 3072 into a PDF printer with the same transforms (the tiles
// converted before the clock starts). The aim is at most 1.3 times.
//
// The peak memory growth of a run is read from the kernel: the resident set's
// high-water mark is reset before the run (/proc/self/clear_refs) and read
// after it, less the resident set before. Counters: "peak_MB" for the run,
// "tile_budget_MB" for two tile planes and their images, the allowance beyond
// the PDF writer's own growth, which the Qt-only runs show.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "datastorage/colorbridge/ManagerCMM.h"
#include "datastorage/colorbridge/PixelPlane2QImage.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "dataview/ImageWindow.h"
#include "dataview/Navigator.h"
#include "gpu/FastViewport.h"
#include "print/PrintFilterCommon.h"
#include "print/PrintFilterCore.h"

using namespace Ombri;
using namespace Ombri::DataStorage;
using Detail::RectT;
using Detail::SizeT;
using DPoint = Detail::PointT<double>;

namespace {

constexpr int kW = 6000, kH = 4000, kTile = 3072;

QString outputFolder()
{
    static QTemporaryDir dir;
    return dir.path();
}

class PdfBackend : public PrintBackend {
public:
    QStringList AvailablePrinterNames() const override { return {QStringLiteral("PDF")}; }
    QString DefaultPrinterName() const override { return QStringLiteral("PDF"); }
    std::unique_ptr<QPrinter> CreatePrinter(const QString&) const override
    {
        std::unique_ptr<QPrinter> p(new QPrinter(QPrinter::HighResolution));
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(outputFolder() + QStringLiteral("/job.pdf"));
        return p;
    }
    bool RunPrintDialog(QPrinter&, QWidget*) override { return false; }
    bool RunPageSetupDialog(QPrinter&, QWidget*) override { return false; }
    void ShowMessage(MessageKind, const QString&, const QString& text) override { failure = text; }
    QString failure;
};

class Core : public PrintFilterCommon {
public:
    using PrintFilterCommon::PrintFilterCommon;
    tPrintParams& record() { return params; }
};

long statusKB(const char* key)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string k(key);
    while (std::getline(f, line))
        if (line.compare(0, k.size(), k) == 0)
            return std::stol(line.substr(k.size()));
    return -1;
}

// Resets the high-water mark; returns the resident set now (kB).
long startPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKB("VmRSS:");
}

double peakGrowthMB(long before)
{
    return double(statusKB("VmHWM:") - before) / 1024.0;
}

struct Scene {
    DataView::ImageWindow window;
    DataView::Navigator navigator;
    std::unique_ptr<DataPyramid> result;
    std::shared_ptr<PdfBackend> backend = std::make_shared<PdfBackend>();
    std::unique_ptr<Core> core;

    Scene()
    {
        window.resize(818, 618);
        window.show();
        navigator.resize(200, 150);
        navigator.show();
        window.SetNavigator(&navigator);
        const PixelFormat f(ChannelSet{Channel::Red, Channel::Green, Channel::Blue}, ctUInt8);
        result.reset(new DataPyramid(f, SizeT<int>(kW, kH), ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"))));
        std::vector<unsigned char> row(size_t(kW) * 3);
        unsigned noise = 12345;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                noise = noise * 1103515245u + 12345u;
                unsigned char* q = &row[size_t(x) * 3];
                q[0] = (unsigned char)(x * 255 / (kW - 1));
                q[1] = (unsigned char)(y * 255 / (kH - 1));
                q[2] = (unsigned char)(noise >> 24);
            }
            setData(*result, RectT<int>(0, y, kW, y + 1), row.data(), unsigned(kW * 3), f);
        }
        window.MasterViewport()->Connect(result.get(), DPoint(0, 0), DataView::MainPlane, 1.f, GPU::InsertAbove,
                                         nullptr);
        window.GetAssistantRW()->SetRulersDPI(DPoint(300, 150));
        core.reset(new Core(nullptr, backend));
        core->OnConnect(*result, &window, &navigator);
        QCoreApplication::processEvents();
    }
    ~Scene()
    {
        core->OnDisconnect();
        core.reset();
        window.SetNavigator(nullptr);
        window.MasterViewport()->Disconnect(result.get());
    }
    // Page mode, the image fitted to the printable area; or the poster of
    // 3 x 3 sheets without glue.
    bool setUp(bool poster)
    {
        tPrintParams& p = core->record();
        p.mode = poster ? tPrintParams::Poster : tPrintParams::Page;
        // At 300 x 150 dpi the image is 20 x 26.7 inches: at 100 % three
        // Letter sheets across and three down.
        p.placement = poster ? tPrintParams::Center : tPrintParams::Fit;
        p.scale = 1;
        p.glueEnabled = false;
        core->UpdatePosterPages(false, true);
        return !poster || (p.posterHorizontal == 3 && p.posterVertical == 3);
    }
    // The GUI thread waits in an event loop, as the program's does: a loop
    // that polls would take a core from the worker and the tile conversion.
    void print()
    {
        QEventLoop loop;
        QObject::connect(core.get(), &PrintFilterCore::EndPrinting, &loop, &QEventLoop::quit);
        // A failed job ends without that signal.
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (!core->PrintJobActive())
                loop.quit();
        });
        check.start(20);
        core->OnPrintClicked();
        if (core->PrintJobActive())
            loop.exec();
        QCoreApplication::processEvents();
    }

    // The tiles of the level the job reads, converted as the job converts them.
    std::vector<std::pair<QPoint, QImage>> tiles() const
    {
        std::vector<std::pair<QPoint, QImage>> out;
        const PyramidLevel& level = result->level(result->baseLevelIndex());
        for (int y = 0; y < kH; y += kTile)
            for (int x = 0; x < kW; x += kTile) {
                QImage image;
                PrintConvertTile(image, level, RectT<int>(x, y, std::min(kW, x + kTile), std::min(kH, y + kTile)));
                out.emplace_back(QPoint(x, y), image);
            }
        return out;
    }

    // The same tiles through a plane and the colour bridge's image.
    std::vector<std::pair<QPoint, QImage>> tilesThroughAPlane() const
    {
        std::vector<std::pair<QPoint, QImage>> out;
        const PyramidLevel& level = result->level(result->baseLevelIndex());
        const ChannelSet channels = level.channelSet(cfColor | cfAuxiliary);
        for (int y = 0; y < kH; y += kTile)
            for (int x = 0; x < kW; x += kTile) {
                const RectT<int> r(x, y, std::min(kW, x + kTile), std::min(kH, y + kTile));
                PixelPlane plane(channels, ctUInt8, r.size(), level.profile());
                copy(plane, level, channels, r, Detail::PointT<int>(0, 0));
                QImage image;
                PixelPlane2QImage(image, plane, true);
                out.emplace_back(QPoint(x, y), image);
            }
        return out;
    }
};

// Made on first use, destroyed in main while the application still exists
// (its windows and their GL contexts must go before it).
std::unique_ptr<Scene>& sceneHolder()
{
    static std::unique_ptr<Scene> s;
    return s;
}

Scene& scene()
{
    std::unique_ptr<Scene>& s = sceneHolder();
    if (!s)
        s.reset(new Scene);
    return *s;
}

void report(benchmark::State& state, double peak)
{
    state.counters["peak_MB"] = peak;
    // Two 3072 x 3072 planes of 8-bit RGB and their 32-bit images.
    state.counters["tile_budget_MB"] = 2.0 * kTile * kTile * (3 + 4) / (1024.0 * 1024.0);
}

void BM_PrintJob(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.setUp(state.range(0) != 0)) {
        state.SkipWithError("the poster is not 3 x 3 sheets");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        const long before = startPeak();
        s.print();
        peak = std::max(peak, peakGrowthMB(before));
    }
    if (!s.backend->failure.isEmpty())
        state.SkipWithError(qPrintable(s.backend->failure));
    state.counters["sheets"] = s.core->record().mode == tPrintParams::Poster
                                   ? s.core->record().posterHorizontal * s.core->record().posterVertical
                                   : 1;
    report(state, peak);
}
BENCHMARK(BM_PrintJob)->Arg(0)->Arg(1)->ArgName("poster")->Unit(benchmark::kMillisecond)->Iterations(3);

// Qt alone: the same tiles into a PDF printer of the same paper and
// resolution, each sheet mapping the image's inches as the job does.
void BM_QtDrawsTheTiles(benchmark::State& state)
{
    Scene& s = scene();
    const bool poster = state.range(0) != 0;
    if (!s.setUp(poster)) {
        state.SkipWithError("the poster is not 3 x 3 sheets");
        return;
    }
    const tPrintParams p = s.core->record();
    const std::vector<std::pair<QPoint, QImage>> tiles = s.tiles();
    const double d = p.resolution;
    const double scale = GetActualScale(p);
    // Device dots per image pixel; the image at the page's top-left corner.
    const double kx = scale * p.imageSize.width * d / kW, ky = scale * p.imageSize.height * d / kH;
    const int across = poster ? p.posterHorizontal : 1, down = poster ? p.posterVertical : 1;
    const double sheetW = p.printableRect.width(), sheetH = p.printableRect.height();
    double peak = 0;
    for (auto _ : state) {
        const long before = startPeak();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputFolder() + QStringLiteral("/qt.pdf"));
        printer.setResolution(int(d));
        QPainter painter(&printer);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        for (int row = 0; row < down; ++row)
            for (int column = 0; column < across; ++column) {
                if (row || column)
                    printer.newPage();
                const QRectF sheet(column * sheetW, row * sheetH, sheetW, sheetH);
                painter.setClipRect(QRectF(0, 0, sheetW, sheetH));
                for (const auto& t : tiles) {
                    const QRectF target(t.first.x() * kx - sheet.left(), t.first.y() * ky - sheet.top(),
                                        t.second.width() * kx, t.second.height() * ky);
                    if (target.intersects(QRectF(0, 0, sheetW, sheetH)))
                        painter.drawImage(target, t.second, QRectF(t.second.rect()));
                }
            }
        painter.end();
        peak = std::max(peak, peakGrowthMB(before));
    }
    report(state, peak);
}
BENCHMARK(BM_QtDrawsTheTiles)->Arg(0)->Arg(1)->ArgName("poster")->Unit(benchmark::kMillisecond)->Iterations(3);

// The job's own share that Qt alone does not do: reading and converting the
// base level's tiles once, as the job does.
void BM_ConvertTheTiles(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.tiles());
}
BENCHMARK(BM_ConvertTheTiles)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same through a plane copied from the level and the colour bridge: the
// conversion the job's straight read of plain sRGB tiles replaces.
void BM_ConvertTheTilesThroughAPlane(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.tilesThroughAPlane());
}
BENCHMARK(BM_ConvertTheTilesThroughAPlane)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sceneHolder().reset();
    return 0;
}
