// WorkSpace::GenerateThumbnails for a 6000 x 4000 document of three RGBA
// layers and its composite: the layer thumbnails from the compositor's caches
// (the state just validated) against the same from the layers' planes (any
// other state), each timed to the last ThumbnailReady, without the worker's
// 100 ms pause between queued jobs. Aim: cached at most a
// tenth of the planes' time.
//
// Every cached run starts from the state after an edit of all layers composed
// for a view at 12.5 %, as while the user works at that zoom: the levels coarser
// than the composed one are still dirty, and what the thumbnails clean of them is
// timed in each run, not only in the first.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "datastorage/planes/PlaneTransfers.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/RasterLayer.h"
#include "workspace/ImageView.h"
#include "workspace/SceneGraph.h"
#include "workspace/SceneGraphAdapter.h"
#include "workspace/ThumbnailThread.h"
#include "workspace/WorkSpace.h"

using namespace Ombri;
using namespace Ombri::Document;
using namespace Ombri::DataStorage;

namespace {

constexpr int W = 6000, H = 4000;
const ChannelSet kRGBA{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};

PixelPlane* pattern(int seed)
{
    auto* p = new PixelPlane(kRGBA, ctUInt8, SizeT<int>(W, H));
    const uint8_t px[4] = {uint8_t(40 * seed), uint8_t(90 + seed), uint8_t(200 - seed), 255};
    fill(*p, RectT<int>(0, 0, W, H), px, PixelFormat(kRGBA, ctUInt8));
    for (int y = 0; y < H; y += 97) {
        const uint8_t line[4] = {uint8_t(y * 13), uint8_t(y * 7), uint8_t(y * 3), 128};
        fill(*p, RectT<int>(0, y, W, std::min(H, y + 3)), line, PixelFormat(kRGBA, ctUInt8));
    }
    return p;
}

// The whole image in a window at 12.5 %: the compositor keeps level 3 clean.
class FittedView : public ImageView {
public:
    RectT<double> ImageViewRect(const DataPyramid*, bool) const override { return RectT<double>(0, 0, W, H); }
    double ImageZoom() const override { return 0.125; }
};

struct Setup {
    FittedView view;
    SceneGraphAdapter* adapter = nullptr;
    std::unique_ptr<WorkSpace> ws;
    std::vector<unsigned> ids;

    Setup()
    {
        auto owned = std::make_unique<SceneGraphAdapter>();
        adapter = owned.get();
        ws = std::make_unique<WorkSpace>(std::move(owned));
        // The worker's pause between queued jobs (it yields to the GUI) is no work.
        ws->thumbnailThread()->SetSleepFunction(nullptr);
        shared_ptr<DocumentData> d(new DocumentData());
        d->SetChannelSet(kRGBA);
        d->SetChannelType(ctUInt8);
        d->SetSize(SizeT<int>(W, H));
        const LayerCombiner::eMode modes[3] = {LayerCombiner::Normal, LayerCombiner::Multiply, LayerCombiner::Normal};
        for (int i = 0; i < 3; ++i) {
            shared_ptr<Layer> l(new RasterLayer());
            static_cast<RasterLayer*>(l.get())->SetPlane(RasterLayer::PlanePtr(pattern(i + 1)));
            shared_ptr<LayerCombiner> c(new LayerCombiner());
            c->SetMode(modes[i]);
            c->SetOpacityCoeff(i == 1 ? 0.5f : 1.0f);
            l->SetCombiner(c);
            l->SetBlendChannels(kRGBA);
            ids.push_back(d->internalAddLayer(l, 0, 0, imAbove));
        }
        snapshots_t out;
        out.entries.emplace_back(d, QString());
        ws->SetDocuments(out, QStringLiteral("bench"), true);
        // Composed for the fitted view only, as after opening.
        adapter->SetImageViewport(&view);
        bool validated = false;
        QObject receiver;
        QObject::connect(&adapter->sceneGraph(), &Ombri::Document::Detail::cSceneGraph::Validated, &receiver,
                         [&](const DocumentData*) { validated = true; });
        adapter->Validate(0);
        while (!validated)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        drain();
        recompose();
    }

    // An edit of every layer composed for the fitted view: the coarse levels
    // are the clean ones, as while the user works at that zoom.
    void recompose()
    {
        Ombri::Detail::tRegion<int> all;
        all = RectT<int>(0, 0, W, H);
        for (unsigned id : ids)
            ws->InvalidateLayer(id, kRGBA, all, false);
        bool validated = false;
        QObject receiver;
        QObject::connect(&adapter->sceneGraph(), &Ombri::Document::Detail::cSceneGraph::Validated, &receiver,
                         [&](const DocumentData*) { validated = true; });
        adapter->Validate(0);
        while (!validated)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        drain();
    }
    ~Setup()
    {
        adapter->StopJobContext();
        adapter->SetImageViewport(nullptr);
    }

    void drain()
    {
        for (int i = 0; i < 20000 && (ws->thumbnailThread()->PendingCount() > 0 || ws->thumbnailThread()->JobInProcessing());
             ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        adapter->ThumbnailRequests()->clear();
    }

    // Requests the three layers' thumbnails and waits for their reports.
    void run(bool cached)
    {
        DocumentData* doc = const_cast<DocumentData*>(ws->document().get());
        int ready = 0;
        QObject receiver;
        QObject::connect(ws.get(), &WorkSpace::ThumbnailReady, &receiver, [&](int, int) { ++ready; });
        for (unsigned id : ids)
            adapter->ThumbnailRequests()->push_back(SGThumbnailRequest{ttLayer, doc, id});
        ws->GenerateThumbnails(cached ? doc : nullptr);
        while (ready < int(ids.size()))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

void LayerThumbnailsFromCaches(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state) {
        state.PauseTiming();
        s.recompose();
        state.ResumeTiming();
        s.run(true);
    }
    PixelPlane plane;
    s.adapter->CachedThumbnailSource(ttLayer, s.ids[0], plane);
    state.SetLabel(QStringLiteral("cache %1 x %2").arg(plane.size.width).arg(plane.size.height).toStdString());
}

void LayerThumbnailsFromPlanes(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state)
        s.run(false);
}

BENCHMARK(LayerThumbnailsFromPlanes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// A fixed count: each run first composes an edit of all three layers, untimed.
BENCHMARK(LayerThumbnailsFromCaches)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
