// SetDocuments of a 6000 x 4000 one-layer RGB document into a workspace bound
// to an image window, timed to the first frame after the composite became
// valid for the window's view, against Validate(1) of the same document by a
// compositor alone (its full-size composite). Aim: at most 1.5 times.
// RepaintAlone gives the share of a frame that does not depend on the document:
// a full repaint of the same window. Run under xvfb-run with
// QT_QPA_PLATFORM=xcb for the frames; on the offscreen platform no frame is
// drawn and the binding's view work alone is measured.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <GL/gl.h>

#include "datastorage/planes/PlaneTransfers.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/RasterLayer.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gpu/GPUWidget.h"
#include "workspace/SceneGraph.h"
#include "workspace/SceneGraphAdapter.h"
#include "workspace/WorkSpace.h"
#include "workspace/view/WorkSpaceViewSide.h"

using namespace Ombri;
using namespace Ombri::Document;
using namespace Ombri::DataStorage;

namespace {

constexpr int W = 6000, H = 4000;

shared_ptr<DocumentData> document()
{
    static const ChannelSet rgba{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};
    shared_ptr<DocumentData> d(new DocumentData());
    d->SetChannelSet(rgba);
    d->SetChannelType(ctUInt8);
    d->SetSize(SizeT<int>(W, H));
    auto* p = new PixelPlane(rgba, ctUInt8, SizeT<int>(W, H));
    const uint8_t px[4] = {40, 90, 200, 255};
    fill(*p, RectT<int>(0, 0, W, H), px, PixelFormat(rgba, ctUInt8));
    for (int y = 0; y < H; y += 97) {
        const uint8_t line[4] = {uint8_t(y * 13), uint8_t(y * 7), uint8_t(y * 3), 255};
        fill(*p, RectT<int>(0, y, W, std::min(H, y + 3)), line, PixelFormat(rgba, ctUInt8));
    }
    shared_ptr<Layer> l(new RasterLayer());
    static_cast<RasterLayer*>(l.get())->SetPlane(RasterLayer::PlanePtr(p));
    l->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner()));
    l->SetBlendChannels(rgba);
    d->internalAddLayer(l, 0, 0, imAbove);
    return d;
}

void expose(QWidget& w)
{
    w.show();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3000 && !(w.windowHandle() && w.windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void ValidateAlone(benchmark::State& state)
{
    shared_ptr<DocumentData> d = document();
    for (auto _ : state) {
        state.PauseTiming();
        auto* sg = new Ombri::Document::Detail::cSceneGraph();
        sg->BuildTree(d, 0, d->activeLayers(), sgbmRebuild);
        state.ResumeTiming();
        sg->Validate(sgvmSync);
        state.PauseTiming();
        delete sg;
        state.ResumeTiming();
    }
}

void SetDocumentsToFirstFrame(benchmark::State& state)
{
    DataView::ImageWindow window;
    window.resize(1600, 1000);
    expose(window);
    GPU::GPUWidget* gpu = window.GPUWidget();
    const bool gl = gpu->IsValidGPU();
    shared_ptr<DocumentData> d = document();
    int frames = 0;
    QObject::connect(gpu, &GPU::GPUWidget::PaintGPU, [&] {
        glFinish();
        ++frames;
    });
    for (auto _ : state) {
        state.PauseTiming();
        auto owned = std::make_unique<SceneGraphAdapter>();
        SceneGraphAdapter* adapter = owned.get();
        auto ws = std::make_unique<WorkSpace>(std::move(owned));
        ws->SetViewSide(std::make_unique<WorkSpaceViewSide>());
        ws->SetImageWindow(&window);
        QCoreApplication::processEvents();
        snapshots_t out;
        out.entries.emplace_back(d, QString());
        frames = 0;
        state.ResumeTiming();
        ws->SetDocuments(out, QStringLiteral("bench"), true);
        // The image shown: the composite valid for the view, then a frame.
        while (adapter->State() != 4 || adapter->JobHandedOverOrRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (gl) {
            frames = 0;
            gpu->UpdateGPU();
            while (frames == 0)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        } else {
            QCoreApplication::processEvents();
        }
        state.PauseTiming();
        ws->SetImageWindow(nullptr);
        ws.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(gl ? "to the first frame" : "no OpenGL: view work only");
}

// The fixed share of the first frame: a full repaint of the same window showing
// the same document, textures already made. On llvmpipe it is a large part of
// the first frame and does not depend on the document.
void RepaintAlone(benchmark::State& state)
{
    DataView::ImageWindow window;
    window.resize(1600, 1000);
    expose(window);
    GPU::GPUWidget* gpu = window.GPUWidget();
    if (!gpu->IsValidGPU()) {
        state.SkipWithError("no OpenGL");
        return;
    }
    auto owned = std::make_unique<SceneGraphAdapter>();
    SceneGraphAdapter* adapter = owned.get();
    auto ws = std::make_unique<WorkSpace>(std::move(owned));
    ws->SetViewSide(std::make_unique<WorkSpaceViewSide>());
    ws->SetImageWindow(&window);
    snapshots_t out;
    out.entries.emplace_back(document(), QString());
    ws->SetDocuments(out, QStringLiteral("bench"), true);
    while (adapter->State() != 4 || adapter->JobHandedOverOrRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    int frames = 0;
    QObject::connect(gpu, &GPU::GPUWidget::PaintGPU, [&] {
        glFinish();
        ++frames;
    });
    for (auto _ : state) {
        frames = 0;
        window.MasterViewport()->Repaint(0);
        gpu->UpdateGPU();
        while (frames == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    ws->SetImageWindow(nullptr);
}

BENCHMARK(ValidateAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(SetDocumentsToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(RepaintAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
