// A 1920x1080 viewport over a 6000x4000 8-bit RGB pyramid: the first full
// frame (every visible node uploaded), a repaint after a pan by one 128-pixel
// node column (only that column uploads), a repaint after nothing changed
// (nodes uploaded; the widget redraws the whole frame after a shown one), and
// frames at 30 %, first and repeated. Each frame is the widget's own (test
// paint, paint, swap) with glFinish before the clock stops. Needs an X server
// of at least 1920x1080: run under
//   xvfb-run -a -s "-screen 0 1920x1200x24" env QT_QPA_PLATFORM=xcb ./bench_gpu_viewport

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <memory>
#include <vector>

#include "datastorage/colorbridge/ManagerCMM.h"
#include "datastorage/planes/DataPyramid.h"
#include "gpu/FastViewport.h"
#include "gpu/GLExtensions.h"
#include "gpu/GPUWidget.h"

using namespace Ombri;
using namespace Ombri::GPU;
using namespace Ombri::DataStorage;
using Detail::RectT;
using Detail::SizeT;

namespace {

constexpr int kW = 6000, kH = 4000;
constexpr int kViewW = 1920, kViewH = 1080;

DataPyramid& pyramid()
{
    static std::unique_ptr<DataPyramid> p = [] {
        const PixelFormat f(ChannelSet{Channel::Red, Channel::Green, Channel::Blue}, ctUInt8);
        std::unique_ptr<DataPyramid> q(
            new DataPyramid(f, SizeT<int>(kW, kH), ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"))));
        std::vector<unsigned char> rows(size_t(kW) * 3 * 64);
        for (int y0 = 0; y0 < kH; y0 += 64) {
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < kW; ++x) {
                    unsigned char* px = rows.data() + (size_t(y) * kW + size_t(x)) * 3;
                    px[0] = static_cast<unsigned char>(x * 7 + (y0 + y));
                    px[1] = static_cast<unsigned char>((y0 + y) * 3 + x / 5);
                    px[2] = static_cast<unsigned char>(x ^ (y0 + y));
                }
            setData(*q, RectT<int>(0, y0, kW, y0 + 64), rows.data(), unsigned(kW * 3), f);
        }
        return q;
    }();
    return *p;
}

// Deleted in main, while the application object still lives.
std::unique_ptr<GPUWidget> g_widget;

GPUWidget* widget()
{
    if (!g_widget) {
        g_widget.reset(new GPUWidget());
        g_widget->resize(kViewW, kViewH);
        g_widget->show();
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 3000 && !(g_widget->windowHandle() && g_widget->windowHandle()->isExposed()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    GPUWidget* w = g_widget.get();
    return w->IsValidGPU() && w->width() == kViewW && w->height() == kViewH ? w : nullptr;
}

struct View {
    explicit View(GPUWidget* w)
    {
        vp.SetGPUWidget(w);
        vp.SetGeometry(IRect(0, 0, kViewW, kViewH));
        vp.show();
        vp.Connect(&pyramid(), DPoint(0, 0), DataView::MainPlane, 1, InsertAbove, nullptr);
        // Node columns start at the left edge of the view.
        vp.SetImagePivot(DPoint(1024 + kViewW / 2, 1024 + kViewH / 2), false);
    }
    ~View() { vp.Disconnect(&pyramid()); }
    FastViewport vp;
};

// One frame of the widget, finished on the GPU.
void frame(GPUWidget* w)
{
    QMetaObject::Connection c = QObject::connect(w, &GPUWidget::PaintGPU, [] { glFinish(); });
    w->UpdateGPU();
    QObject::disconnect(c);
}

bool ready(benchmark::State& state)
{
    if (!widget()) {
        state.SkipWithError("no 1920x1080 OpenGL widget (run under xvfb-run with a large screen and QT_QPA_PLATFORM=xcb)");
        return false;
    }
    pyramid();
    return true;
}

void BM_FirstFrame(benchmark::State& state, double zoom)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<View> v(new View(widget()));
        if (zoom != 1.0)
            v->vp.SetImagePivotScale(DPoint(kW / 2.0, kH / 2.0), DPoint(zoom, zoom), false);
        state.ResumeTiming();
        frame(widget());
        state.PauseTiming();
        v.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_FirstFrame, at100, 1.0)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_FirstFrame, at30, 0.3)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PanOneColumn(benchmark::State& state)
{
    if (!ready(state))
        return;
    View v(widget());
    for (int i = 0; i < 3; ++i)
        frame(widget());
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const DPoint p = v.vp.ImagePivot();
        v.vp.SetImagePivot(DPoint(p.x + (step++ % 2 ? -128 : 128), p.y), false);
        state.ResumeTiming();
        frame(widget());
    }
}
BENCHMARK(BM_PanOneColumn)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Unchanged(benchmark::State& state, double zoom)
{
    if (!ready(state))
        return;
    View v(widget());
    if (zoom != 1.0)
        v.vp.SetImagePivotScale(DPoint(kW / 2.0, kH / 2.0), DPoint(zoom, zoom), false);
    for (int i = 0; i < 3; ++i)
        frame(widget());
    for (auto _ : state)
        frame(widget());
}
BENCHMARK_CAPTURE(BM_Unchanged, at100, 1.0)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_Unchanged, at30, 0.3)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_widget.reset();
    return 0;
}
