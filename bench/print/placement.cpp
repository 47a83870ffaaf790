// The placement tool's drag over the page preview: 200 move steps (each with
// its redraw) over a grid of 400 copies (20 x 20 on a large sheet) against 400
// runs of the same 200 steps over one copy. The per-copy work is the whole
// cost, so the two should take about the same time (nothing quadratic in the
// number of copies). On the offscreen platform only the view work is measured.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

#include "datastorage/colorbridge/ManagerCMM.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "print/PrintPlacementTool.h"

using namespace Ombri;
using namespace Ombri::DataView;
using namespace Ombri::DataStorage;
using Detail::RectT;
using Detail::SizeT;

namespace {

std::unique_ptr<DataPyramid> flat(int w, int h)
{
    const PixelFormat f(ChannelSet{Channel::Red, Channel::Green, Channel::Blue}, ctUInt8);
    std::unique_ptr<DataPyramid> p(new DataPyramid(f, SizeT<int>(w, h), ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"))));
    const unsigned char px[3] = {200, 120, 40};
    fill(*p, RectT<int>(0, 0, w, h), px, f);
    return p;
}

struct Scene {
    ImageWindow window;
    std::unique_ptr<DataPyramid> page;
    std::unique_ptr<DataPyramid> image;
    PrintPlacementTool tool;

    explicit Scene(int side)
    {
        window.resize(818, 618);
        window.show();
        QCoreApplication::processEvents();
        tPrintParams p;
        p.resolution = 100;
        // A 1 x 1 inch copy every 1.1 inches: `side` copies a row.
        const int inches = int(side * 1.1) + 2;
        p.paperRect = p.pageRect = p.printableRect = RectT<int>(0, 0, inches * 100, inches * 100);
        p.copies = side * side;
        p.copiesHorizontal = p.copiesVertical = side;
        p.spacing = 0.1;
        p.frameEnabled = true;
        p.frameWidth = 0.05;
        p.placement = tPrintParams::Free;
        p.offset = Detail::PointT<double>(0.5, 0.5);
        p.imageSize = SizeT<double>(1, 1);
        page = flat(inches * 72, inches * 72);
        window.MasterViewport()->Connect(page.get(), DPoint(0, 0), MainPlane, 1.f, GPU::InsertAbove, nullptr);
        image = flat(100, 100);
        tool.SetImageDpi(DPoint(100, 100));
        tool.SetPreviewDpi(DPoint(72, 72));
        tool.SetParams(p, true, true);
        tool.SetData(*image);
        window.SetImagePivotZoom(DPoint(72, 72), 1.0, false);
        QCoreApplication::processEvents();
        window.SetTool(&tool);
        QCoreApplication::processEvents();
    }
    ~Scene()
    {
        window.SetTool(nullptr);
        window.MasterViewport()->Disconnect(page.get());
    }
    // 200 move steps from inside the first copy.
    void drag()
    {
        const DPoint v = window.MasterViewport()->Image2Viewport(DPoint(0.9 * 72, 0.9 * 72));
        const Detail::PointT<int> start(int(v.x), int(v.y));
        bool handled = false;
        tool.OnMousePress(start, Qt::LeftButton, Qt::ControlModifier, Qt::LeftButton, handled, 0, nullptr);
        for (int i = 1; i <= 200; ++i)
            tool.OnMouseMove(Detail::PointT<int>(start.x + (i % 40), start.y + (i % 30)), Qt::LeftButton,
                             Qt::ControlModifier, handled, 0, nullptr);
        tool.OnMouseRelease(start, Qt::NoButton, Qt::ControlModifier, Qt::LeftButton, handled, 0, nullptr);
    }
};

void BM_Drag400Copies(benchmark::State& state)
{
    Scene scene(20);
    for (auto _ : state)
        scene.drag();
}
BENCHMARK(BM_Drag400Copies)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Drag1CopyTimes400(benchmark::State& state)
{
    Scene scene(1);
    for (auto _ : state)
        for (int k = 0; k < 400; ++k)
            scene.drag();
}
BENCHMARK(BM_Drag1CopyTimes400)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
