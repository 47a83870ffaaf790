// The workspace driving the compositor on a 6000x4000 document of three RGBA
// layers, 8-bit: the first full synchronous composite, and the edit cycle of a
// painting tool (BeginTransaction, rwGetLayer, painting 64x64 pixels,
// InvalidateLayer of that area, Commit, Validate(1)). Only the touched tile
// should be copied and composed again, so the cycle should cost a few percent of
// the first composite at most.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "workspace/SceneGraphAdapter.h"
#include "workspace/WorkSpace.h"

using namespace Ombri;
using namespace Ombri::Document;
using namespace Ombri::DataStorage;

namespace {

constexpr int W = 6000, H = 4000;

const ChannelSet kRGBA{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};

// The caller owns the returned plane; document passes it to a PlanePtr.
PixelPlane* pattern(int seed)
{
    auto* p = new PixelPlane(kRGBA, ctUInt8, SizeT<int>(W, H));
    const uint8_t px[4] = {uint8_t(40 * seed), uint8_t(90 + seed), uint8_t(200 - seed), 255};
    fill(*p, RectT<int>(0, 0, W, H), px, PixelFormat(kRGBA, ctUInt8));
    for (int y = 0; y < H; y += 97) {
        // The casts keep the low 8 bits, so the stripes vary irregularly down the image: y = 97
        // gives 1261, 679 and 291, stored as 237, 167 and 35.
        const uint8_t line[4] = {uint8_t(y * 13), uint8_t(y * 7), uint8_t(y * 3), 128};
        fill(*p, RectT<int>(0, y, W, std::min(H, y + 3)), line, PixelFormat(kRGBA, ctUInt8));
    }
    return p;
}

snapshots_t document()
{
    shared_ptr<DocumentData> d(new DocumentData());
    d->SetChannelSet(kRGBA);
    d->SetChannelType(ctUInt8);
    d->SetSize(SizeT<int>(W, H));
    const LayerCombiner::eMode modes[3] = {LayerCombiner::Normal, LayerCombiner::Multiply, LayerCombiner::Normal};
    const float opacity[3] = {1.0f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        shared_ptr<Layer> l(new RasterLayer());
        static_cast<RasterLayer*>(l.get())->SetPlane(RasterLayer::PlanePtr(pattern(i + 1)));
        shared_ptr<LayerCombiner> c(new LayerCombiner());
        c->SetMode(modes[i]);
        c->SetOpacityCoeff(opacity[i]);
        l->SetCombiner(c);
        l->SetBlendChannels(kRGBA);
        l->SetName(QStringLiteral("Layer %1").arg(i + 1));
        d->internalAddLayer(l, 0, 0, imAbove);
    }
    snapshots_t list;
    // The workspace takes a list of documents; this one has a single entry with an empty string
    // beside it.
    list.entries.emplace_back(d, QString());
    return list;
}

std::unique_ptr<WorkSpace> workspace()
{
    auto ws = std::make_unique<WorkSpace>(std::make_unique<SceneGraphAdapter>());
    // Thumbnails are switched off before the documents are set, so that their generation does not
    // mix with the measured compositing.
    ws->SetGenerateThumbnail(false);
    ws->SetDocuments(document(), "bench", true);
    return ws;
}

void BM_FirstFullValidate(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<WorkSpace> ws = workspace();
        state.ResumeTiming();
        // The returned value is not needed; the call is made for the compositing it brings about,
        // and it is the only timed step of the iteration.
        ws->SG_DataPyramid(1);
        state.PauseTiming();
        // Destroyed explicitly while timing is paused; left to the end of the scope, the teardown
        // would be timed.
        ws.reset();
        state.ResumeTiming();
    }
}

void BM_EditCycle(benchmark::State& state)
{
    std::unique_ptr<WorkSpace> ws = workspace();
    // Composes everything once before the loop, so that the cycles pay just for their own edit.
    ws->SG_DataPyramid(1);
    // The middle one of the three children. The loop keeps its id rather than a pointer and asks
    // for the writable layer again in each transaction.
    const unsigned id = ws->document()->root()->children()[1]->id();
    int k = 0;
    for (auto _ : state) {
        // The square moves through eight neighbouring places and then starts over: k = 0 covers x
        // from 2048 to 2112, k = 7 from 2496 to 2560, and k = 8 is back at 2048.
        const RectT<int> r(2048 + 64 * (k % 8), 1024, 2048 + 64 * (k % 8) + 64, 1088);
        ws->BeginTransaction("Paint", "", 0);
        // Fetched after BeginTransaction and anew in each cycle, as is the layer below; references
        // from an earlier transaction must not be reused for writing.
        shared_ptr<DocumentData>& doc = ws->rwDocument();
        shared_ptr<Layer>& layer = ws->rwGetLayer(doc, id, 1);
        auto* raster = static_cast<RasterLayer*>(layer.get());
        // The colour follows k, so a square visited again gets other values: the first place holds
        // red 0 at k = 0 and red 8 at k = 8.
        const uint8_t px[4] = {uint8_t(k), uint8_t(255 - k), 9, 255};
        fill(*raster->rwPlane().data(), r, px, PixelFormat(kRGBA, ctUInt8));
        Ombri::Detail::tRegion<int> region;
        region.add(r);
        // The region has to cover all painted pixels, since it is what tells the compositor which
        // part to renew. It is built from the same rectangle as the fill.
        ws->InvalidateLayer(id, kRGBA, region, true);
        ws->Commit();
        // Composing comes after Commit, so the committed document is what gets composed. Nothing
        // in the loop is paused: the time covers the transaction, the painting and the composite.
        ws->SG_DataPyramid(1);
        ++k;
    }
}

} // namespace

// The count is fixed at three because each iteration also builds a whole document untimed, which
// would make an automatically chosen count slow to run.
BENCHMARK(BM_FirstFullValidate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EditCycle)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
