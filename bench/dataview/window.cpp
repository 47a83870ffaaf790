// The image window's costs beside the viewport alone:
// - the application-wide event filter: 100,000 mouse moves sent to an
//   unrelated widget with an image window alive (its filter installed) and
//   without one;
// - a hand-tool drag of 100 moves over a 6000x4000 image in the divided view
//   (two synchronised viewports, scroll bars, routed input), each move
//   followed by a frame, against the same 100 pans of one 1920x1080 viewport
//   alone with a frame each; and both without the frames (the view work);
// - one second of panning as the GUI thread lives it (60 hand-tool moves, the
//   event loop run after each, so repaints and timers happen as they would)
//   with the capability test refused (a native layer that makes no context)
//   against the same with a context: the CPU column is the GUI thread's.
// - the same divided drag with a navigator bound (a half-size thumbnail,
//   its frame and shade following every move) against it without one.
// With OpenGL (xvfb-run -a -s "-screen 0 1920x1200x24" env QT_QPA_PLATFORM=xcb)
// the frames draw; on the offscreen platform only the view work is measured.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWindow>

#include <GL/gl.h>

#include <memory>
#include <vector>

#include "datastorage/colorbridge/ManagerCMM.h"
#include "datastorage/planes/DataPyramid.h"
#include "dataview/ImageWindow.h"
#include "dataview/MultiViewport.h"
#include "dataview/Navigator.h"
#include "gpu/FastViewport.h"
#include "gpu/GPUWidget.h"
#include "platform/GLNative.h"

using namespace Ombri;
using namespace Ombri::DataView;
using namespace Ombri::DataStorage;
using Detail::RectT;
using Detail::SizeT;

namespace {

constexpr int kW = 6000, kH = 4000;
// The lone viewport gets exactly this size; the window cases add 20 to both dimensions, so the two
// kinds of run cover nearly the same area.
constexpr int kViewW = 1920, kViewH = 1080;

// Built on the first call and kept until the process exits, so the benchmarks share one image.
// They call it before their timed loops, which keeps the filling out of the figures, and
// disconnect their viewports from it before returning, since it outlives them.
DataPyramid& pyramid()
{
    static std::unique_ptr<DataPyramid> p = [] {
        const PixelFormat f(ChannelSet{Channel::Red, Channel::Green, Channel::Blue}, ctUInt8);
        std::unique_ptr<DataPyramid> q(
            new DataPyramid(f, SizeT<int>(kW, kH), ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"))));
        // One strip of 64 rows of interleaved RGB, 6000 * 3 * 64 = 1,152,000 bytes, refilled for
        // every strip so that the whole image is not held a second time.
        std::vector<unsigned char> rows(size_t(kW) * 3 * 64);
        for (int y0 = 0; y0 < kH; y0 += 64) {
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < kW; ++x) {
                    unsigned char* px = rows.data() + (size_t(y) * kW + size_t(x)) * 3;
                    // The casts keep the low eight bits, so the pattern wraps: at x = 40 in row 0
                    // the red sample is 280 - 256 = 24.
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

// Waits until the native window exists and is exposed, running the event loop in slices of at most
// 20 ms. After 3 seconds it gives up without an error, and the caller goes on with whatever state
// the widget has.
void expose(QWidget& w)
{
    w.show();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3000 && !(w.windowHandle() && w.windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Draws one frame within the call, so that its cost falls inside the timed loop. Without a valid
// GPU it does nothing, and the cases with frames then measure the view work alone; their label
// says so.
void frame(GPU::GPUWidget* w)
{
    if (!w->IsValidGPU())
        return;
    // glFinish blocks until the GPU has completed the commands, so the time covers the drawing and
    // not just its submission. Qt calls slots in the order of connection, so this one follows
    // those connected earlier. It is removed right after UpdateGPU, otherwise every further frame
    // would add another glFinish.
    QMetaObject::Connection c = QObject::connect(w, &GPU::GPUWidget::PaintGPU, [] { glFinish(); });
    w->UpdateGPU();
    QObject::disconnect(c);
}

// The event loop is not run in the timed part: sendEvent delivers synchronously, passing the
// application's event filters first. The cost of the filter is the difference of the two cases
// over 100,000: 1 ms more per iteration means 10 ns per event.
void BM_UnrelatedEvents(benchmark::State& state, bool withWindow)
{
    QWidget other;
    other.resize(100, 100);
    std::unique_ptr<ImageWindow> window;
    if (withWindow) {
        window.reset(new ImageWindow());
        window->resize(400, 300);
        window->show();
        // Handles the events that showing the window has queued, so that they are not left over
        // for the timed part.
        QCoreApplication::processEvents();
    }
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) {
            // The remainder keeps x in 0..99, inside the 100-pixel-wide widget. Building the event
            // costs the same in both cases and drops out of their difference.
            QMouseEvent e(QEvent::MouseMove, QPointF(i % 100, 5), QPointF(i % 100, 5), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(&other, &e);
        }
    }
}
BENCHMARK_CAPTURE(BM_UnrelatedEvents, without_window, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_UnrelatedEvents, with_window, true)->Unit(benchmark::kMillisecond)->Iterations(5);

// A plain 300 x 200 image (6000 / 20 by 4000 / 20), of the same proportions as the large one,
// built once and shared like it.
DataPyramid& thumbnail()
{
    static std::unique_ptr<DataPyramid> p = [] {
        const PixelFormat f(ChannelSet{Channel::Red, Channel::Green, Channel::Blue}, ctUInt8);
        std::unique_ptr<DataPyramid> q(
            new DataPyramid(f, SizeT<int>(kW / 20, kH / 20), ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"))));
        const unsigned char px[3] = {90, 120, 150};
        fill(*q, RectT<int>(0, 0, kW / 20, kH / 20), px, f);
        return q;
    }();
    return *p;
}

// Setup, warm-up and teardown lie outside the timed loop; one iteration is a press, 100 moves and
// a release. The navigator is declared after the window and so is destroyed before it, which is
// why it has to be unbound at the end.
void BM_HandDragDivided(benchmark::State& state, bool frames, bool withNavigator = false)
{
    pyramid();
    ImageWindow window;
    std::unique_ptr<Navigator> navigator;
    if (withNavigator) {
        navigator.reset(new Navigator());
        navigator->resize(220, 220);
        expose(*navigator);
        navigator->Viewport()->Connect(&thumbnail(), DPoint(0, 0), MainPlane, 1, GPU::InsertAbove, nullptr);
        window.SetNavigator(navigator.get());
    }
    window.resize(kViewW + 20, kViewH + 20);
    expose(window);
    window.MasterViewport()->Connect(&pyramid(), DPoint(0, 0), MainPlane, 1, GPU::InsertAbove, nullptr);
    window.SetSplitMode(SplitDivided, SplitHorizontal);
    // The second viewport is connected on its own, to the same pyramid, after the split is set.
    window.SlaveViewport()->Connect(&pyramid(), DPoint(0, 0), MainPlane, 1, GPU::InsertAbove, nullptr);
    window.SetImagePivotZoom(DPoint(kW / 2.0, kH / 2.0), 1.0, false);
    window.SetTool(&window.HandTool());
    GPU::GPUWidget* gpu = window.GPUWidget();
    // Warm-up frames, so that the work of drawing for the first time is not timed.
    for (int i = 0; i < 3; ++i)
        frame(gpu);
    // Delivers synchronously to the GPU widget, with the global position derived from the local
    // one so that the two agree.
    auto send = [&](QEvent::Type t, QPoint local, Qt::MouseButton b, Qt::MouseButtons bs) {
        const QPoint g = gpu->mapToGlobal(local);
        QMouseEvent e(t, QPointF(local), QPointF(g), b, bs, Qt::NoModifier);
        QApplication::sendEvent(gpu, &e);
    };
    // The direction flips after every iteration: one drag goes from x = 1400 to 900, the next from
    // 1400 to 1900. Both stay inside the widget's width, and the image is pulled back instead of
    // drifting to its edge.
    int dir = 1;
    for (auto _ : state) {
        send(QEvent::MouseButtonPress, QPoint(1400, 500), Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 100; ++i) {
            // In a Qt move event no button is the cause, but the held one must be in the button
            // state, or the move would not read as a drag.
            send(QEvent::MouseMove, QPoint(1400 - dir * 5 * i, 500), Qt::NoButton, Qt::LeftButton);
            if (frames) {
                frame(gpu);
                if (navigator)
                    frame(navigator->GPUWidget());
            }
        }
        // Released at the position of the last move, 1400 - dir * 5 * 100, so the release adds no
        // motion.
        send(QEvent::MouseButtonRelease, QPoint(1400 - dir * 500, 500), Qt::LeftButton, Qt::NoButton);
        dir = -dir;
    }
    state.SetLabel(!gpu->IsValidGPU() ? "no OpenGL: view work only" : frames ? "with frames" : "view work only");
    window.SetTool(nullptr);
    if (navigator) {
        // The window must let go of the navigator while both still exist.
        window.SetNavigator(nullptr);
        navigator->Viewport()->Disconnect(&thumbnail());
    }
    window.SlaveViewport()->Disconnect(&pyramid());
    window.MasterViewport()->Disconnect(&pyramid());
}
BENCHMARK_CAPTURE(BM_HandDragDivided, with_frames, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_HandDragDivided, view_only, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_HandDragDivided, with_frames_navigator, true, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_HandDragDivided, view_only_navigator, false, true)->Unit(benchmark::kMillisecond)->Iterations(5);

// The baseline for the drag: the pivot is set directly, with no window, tool or mouse event in
// between. The steps are 5 image pixels, as many as the drag moves at zoom 1.
void BM_ViewportPans(benchmark::State& state, bool frames)
{
    pyramid();
    GPU::GPUWidget widget;
    widget.resize(kViewW, kViewH);
    expose(widget);
    GPU::FastViewport vp;
    vp.SetGPUWidget(&widget);
    vp.SetGeometry(IRect(0, 0, kViewW, kViewH));
    vp.show();
    vp.Connect(&pyramid(), DPoint(0, 0), MainPlane, 1, GPU::InsertAbove, nullptr);
    vp.SetImagePivot(DPoint(kW / 2.0, kH / 2.0), false);
    for (int i = 0; i < 3; ++i)
        frame(&widget);
    int dir = 1;
    for (auto _ : state) {
        // Read anew at every iteration, as the targets are absolute: from 3000 the first pass goes
        // up to 3500, and the next one starts there and returns.
        const DPoint start = vp.ImagePivot();
        for (int i = 1; i <= 100; ++i) {
            vp.SetImagePivot(DPoint(start.x + dir * 5 * i, start.y), true);
            if (frames)
                frame(&widget);
        }
        dir = -dir;
    }
    state.SetLabel(!widget.IsValidGPU() ? "no OpenGL: view work only" : frames ? "with frames" : "view work only");
    vp.Disconnect(&pyramid());
}
BENCHMARK_CAPTURE(BM_ViewportPans, with_frames, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ViewportPans, view_only, false)->Unit(benchmark::kMillisecond)->Iterations(5);

// Makes no context: the GPU widget's capability test refuses.
class RefusingGL final : public Platform::GLNativeFactory {
public:
    // setGLNative returns the factory it replaces; the destructor puts that one back, so the
    // refusal lasts as long as this object.
    RefusingGL() : previous(Platform::setGLNative(this)) {}
    ~RefusingGL() override { Platform::setGLNative(previous); }
    std::unique_ptr<Platform::GLNativeContext> create(const QSurfaceFormat&) override { return nullptr; }

private:
    Platform::GLNativeFactory* previous;
};

// Nothing paces the 60 moves, so an iteration takes as long as the work does and not a full
// second. Repaints are left to the event loop; frame() serves the warm-up alone.
void BM_SecondOfPanning(benchmark::State& state, bool refuseGL)
{
    pyramid();
    // Must come before the window, so that the refusal is in place when its GPU widget asks for a
    // context. Being declared first, it is also removed after the window is gone.
    std::unique_ptr<RefusingGL> refuse(refuseGL ? new RefusingGL() : nullptr);
    ImageWindow window;
    window.resize(kViewW + 20, kViewH + 20);
    expose(window);
    window.MasterViewport()->Connect(&pyramid(), DPoint(0, 0), MainPlane, 1, GPU::InsertAbove, nullptr);
    window.SetSplitMode(SplitDivided, SplitHorizontal);
    window.SlaveViewport()->Connect(&pyramid(), DPoint(0, 0), MainPlane, 1, GPU::InsertAbove, nullptr);
    window.SetImagePivotZoom(DPoint(kW / 2.0, kH / 2.0), 1.0, false);
    window.SetTool(&window.HandTool());
    GPU::GPUWidget* gpu = window.GPUWidget();
    for (int i = 0; i < 3; ++i) {
        frame(gpu);
        QCoreApplication::processEvents();
    }
    auto send = [&](QEvent::Type t, QPoint local, Qt::MouseButton b, Qt::MouseButtons bs) {
        const QPoint g = gpu->mapToGlobal(local);
        QMouseEvent e(t, QPointF(local), QPointF(g), b, bs, Qt::NoModifier);
        QApplication::sendEvent(gpu, &e);
    };
    int dir = 1;
    for (auto _ : state) {
        send(QEvent::MouseButtonPress, QPoint(1400, 500), Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 60; ++i) {
            send(QEvent::MouseMove, QPoint(1400 - dir * 8 * i, 500), Qt::NoButton, Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        send(QEvent::MouseButtonRelease, QPoint(1400 - dir * 480, 500), Qt::LeftButton, Qt::NoButton);
        // Work left over by the release is counted in this iteration instead of the next.
        QCoreApplication::processEvents();
        dir = -dir;
    }
    // Tells what happened, not what was asked for: where no context can be made, the with_context
    // case carries the refused label too.
    state.SetLabel(gpu->IsValidGPU() ? "with a context" : "capability test refused");
    window.SetTool(nullptr);
    window.SlaveViewport()->Disconnect(&pyramid());
    window.MasterViewport()->Disconnect(&pyramid());
}
BENCHMARK_CAPTURE(BM_SecondOfPanning, with_context, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_SecondOfPanning, refused, true)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Widgets need the application object, so it is made before any benchmark runs. It also takes
    // Qt's own options out of the arguments before the benchmark library reads them.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
