// The compositor on a 6000x4000 document of three RGBA layers (Normal, Multiply
// at 50 %, and a masked Normal layer), 8-bit and 16-bit:
// - the full synchronous composite of a freshly built scene graph;
// - the composite again after 256x256 pixels of the middle layer were painted;
// - the blend operations of the full composite alone, on the same planes;
// - the time to the first report of an asynchronous validation with a view that
//   shows a quarter of the image.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "workspace/ImageView.h"
#include "workspace/SceneGraph.h"

using namespace Ombri;
using namespace Ombri::Document;
using namespace Ombri::DataStorage;
using Ombri::Document::Detail::cSceneGraph;

namespace {

constexpr int W = 6000, H = 4000;

const ChannelSet kRGBA{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};

// Returns a plane made with new; the caller takes ownership, as document does by wrapping it in a
// PlanePtr.
PixelPlane* pattern(ChannelType type, int w, int h, int seed)
{
    auto* p = new PixelPlane(kRGBA, type, SizeT<int>(w, h));
    // The samples are 16-bit whichever type the plane has, and the PixelFormat passed to fill says
    // so. Seed 2, for example, gives 80, 92, 198 and full alpha, so the three layers differ in
    // colour.
    const uint16_t px[4] = {uint16_t(40 * seed), uint16_t(90 + seed), uint16_t(200 - seed), 0xffff};
    fill(*p, RectT<int>(0, 0, w, h), px, PixelFormat(kRGBA, ctUInt16));
    // Some structure, so that not every tile is the same constant tile.
    for (int y = 0; y < h; y += 97) {
        // A stripe three rows high starts at every 97th row. In a plane 4000 rows high the last
        // one starts at 3977, where the largest product, 3977 * 13 = 51701, still fits in 16 bits.
        // The alpha of 0x8000 is about half, so the stripes let lower layers through.
        const uint16_t line[4] = {uint16_t(y * 13), uint16_t(y * 7), uint16_t(y * 3), 0x8000};
        fill(*p, RectT<int>(0, y, w, std::min(h, y + 3)), line, PixelFormat(kRGBA, ctUInt16));
    }
    return p;
}

// Builds the three layers in the order of the arrays. All benchmarks here use this document, so a
// change to modes, opacities or mask shifts every result in the file.
shared_ptr<DocumentData> document(ChannelType type)
{
    shared_ptr<DocumentData> d(new DocumentData());
    d->SetChannelSet(kRGBA);
    d->SetChannelType(type);
    d->SetSize(SizeT<int>(W, H));
    const LayerCombiner::eMode modes[3] = {LayerCombiner::Normal, LayerCombiner::Multiply, LayerCombiner::Normal};
    const float opacity[3] = {1.0f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        shared_ptr<Layer> l(new RasterLayer());
        static_cast<RasterLayer*>(l.get())->SetPlane(RasterLayer::PlanePtr(pattern(type, W, H, i + 1)));
        shared_ptr<LayerCombiner> c(new LayerCombiner());
        c->SetMode(modes[i]);
        c->SetOpacityCoeff(opacity[i]);
        l->SetCombiner(c);
        ChannelSet blend = kRGBA;
        if (i == 2) {
            // The mask is 8-bit for both document types, and just its left 3000 columns are filled
            // with 255.
            PixelPlane m(ChannelSet{Channel::Mask}, ctUInt8, SizeT<int>(W, H));
            const uint8_t open[1] = {255};
            fill(m, RectT<int>(0, 0, W / 2, H), open, PixelFormat({Channel::Mask}, ctUInt8));
            // The channel is copied into an object of its own, because the plane m ends with this
            // block while the layer keeps its mask.
            l->SetMask(SharedPtr<DataChannel>(new DataChannel(*m.channelReadOnly(Channel::Mask))));
            // Mask joins the blend channels of this layer alone; the other two blend plain RGBA.
            blend.addChannel(Channel::Mask);
        }
        l->SetBlendChannels(blend);
        d->internalAddLayer(l, 0, 0, imAbove);
    }
    return d;
}

class QuarterView : public ImageView {
public:
    // Both arguments are ignored: the view is fixed to the top left 3000 x 2000 pixels, half of
    // each side and so a quarter of the area.
    RectT<double> ImageViewRect(const DataPyramid*, bool) const override { return RectT<double>(0, 0, W / 2, H / 2); }
    double ImageZoom() const override { return 1.0; }
};

class TimedSceneGraph : public cSceneGraph {
public:
    // The worker calls this class's overrides: it stops before they go.
    ~TimedSceneGraph() override { StopJobContext(); }
    // FirstReportQuarterView sets this to zero and then polls it to learn that a report has
    // arrived.
    int reports = 0;
    void SignalFromWorkThread(int pass, const void* dirty) override
    {
        // Counting is the sole addition; the call still goes on to the base class, which needs it
        // for its normal handling.
        ++reports;
        cSceneGraph::SignalFromWorkThread(pass, dirty);
    }
};

void FullValidate(benchmark::State& state)
{
    const ChannelType type = static_cast<ChannelType>(state.range(0));
    shared_ptr<DocumentData> d = document(type);
    for (auto _ : state) {
        state.PauseTiming();
        // A new graph in each iteration means that no earlier composite can be reused. It lives on
        // the heap so that its deletion, like its construction and BuildTree, can happen while
        // timing is paused.
        auto* sg = new cSceneGraph();
        sg->BuildTree(d, 0, d->activeLayers(), sgbmRebuild);
        state.ResumeTiming();
        sg->Validate(sgvmSync);
        state.PauseTiming();
        delete sg;
        state.ResumeTiming();
    }
}

void EditValidate(benchmark::State& state)
{
    const ChannelType type = static_cast<ChannelType>(state.range(0));
    shared_ptr<DocumentData> d = document(type);
    cSceneGraph sg;
    sg.BuildTree(d, 0, d->activeLayers(), sgbmRebuild);
    // The first full composite is done before the loop, so the iterations measure an update of an
    // already composed graph.
    sg.Validate(sgvmSync);
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shared_ptr<DocumentData> next = d;
        // At this point next and d refer to the same data, and the graph was built from d. The
        // call must come before the first write, so that painting changes next alone.
        next.ExclusiveData();
        auto* l = static_cast<RasterLayer*>(next->rwGetLayer(2).get());
        // The red value changes from one iteration to the next, so each edit really alters the
        // pixels. It wraps at 16 bits: k = 66 gives 66000 - 65536 = 464.
        const uint16_t px[4] = {uint16_t(k * 1000), 0, 0, 0xffff};
        fill(*l->rwPlane().data(), RectT<int>(1024, 1024, 1280, 1280), px, PixelFormat(kRGBA, ctUInt16));
        // The pixels were written straight into the plane, so the layer has to be told that its
        // opacity bounds may be out of date.
        l->SetDirtyOpacityBounds();
        ++k;
        state.ResumeTiming();
        // Unlike in FullValidate, BuildTree is timed here: handing the edited document to the
        // graph is part of the cost of an edit.
        sg.BuildTree(next, 0, next->activeLayers(), sgbmRebuild | sgbmForgetRoot);
        sg.Validate(sgvmSync);
        state.PauseTiming();
        // The edited document becomes the base of the next iteration, so edits build on each
        // other.
        d = next;
        state.ResumeTiming();
    }
}

void BlendsAlone(benchmark::State& state)
{
    const ChannelType type = static_cast<ChannelType>(state.range(0));
    shared_ptr<DocumentData> d = document(type);
    Ombri::Detail::tRegion<int> all;
    all.add(RectT<int>(0, 0, W, H));
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration starts from a new output plane, as blending into the result of the last
        // one would change the input of the Multiply step.
        PixelPlane out(kRGBA, type, SizeT<int>(W, H));
        state.ResumeTiming();
        const auto& kids = d->root()->children();
        // Walks from the last child to the first, since the result of a blend depends on what is
        // already in out. The test comes before the decrement, so three children give 2, 1, 0, and
        // an empty group skips the body without the unsigned index wrapping.
        for (size_t i = kids.size(); i-- > 0;) {
            const PixelPlane& p = kids[i]->RasterPlane();
            // Each layer is weighted by its own alpha channel; the mask is not among the
            // arguments.
            kids[i]->combiner()->Apply(out, all, p, PointT<int>(), kRGBA, p.channelReadOnly(Channel::Alpha), false);
        }
    }
}

void FirstReportQuarterView(benchmark::State& state)
{
    const ChannelType type = static_cast<ChannelType>(state.range(0));
    shared_ptr<DocumentData> d = document(type);
    // Declared outside the loop because each graph keeps working with the view after
    // SetImageViewport; it must outlive all of them.
    QuarterView view;
    for (auto _ : state) {
        state.PauseTiming();
        auto* sg = new TimedSceneGraph();
        sg->SetImageViewport(&view);
        sg->BuildTree(d, 0, d->activeLayers(), sgbmRebuild);
        sg->Validate(sgvmSync); // the display now matches the composite
        // Delivers what the synchronous run may have left in the event queue, so that it is not
        // counted as the first report below.
        QCoreApplication::processEvents();
        Ombri::Detail::tRegion<int> all;
        all.add(RectT<int>(0, 0, W, H));
        // No Validate call follows: the wait below relies on this invalidation alone to lead to a
        // report.
        sg->InvalidateLayer(1, kRGBA, all);
        sg->reports = 0;
        state.ResumeTiming();
        QEventLoop loop;
        // Events have to be processed while waiting, in slices of at most 1 ms, so that the end of
        // the wait is noticed soon after the report.
        while (sg->reports == 0)
            loop.processEvents(QEventLoop::AllEvents, 1);
        state.PauseTiming();
        // The rest of the validation is waited for untimed. Both conditions must hold, state 4 and
        // no job in processing, before the graph is deleted.
        while (sg->state() != 4 || sg->JobInProcessing())
            loop.processEvents(QEventLoop::AllEvents, 5);
        delete sg;
        state.ResumeTiming();
    }
}

} // namespace

// The channel type travels as the integer argument and is cast back from state.range(0) in each
// benchmark.
BENCHMARK(FullValidate)->Arg(ctUInt8)->Arg(ctUInt16)->Unit(benchmark::kMillisecond);
BENCHMARK(EditValidate)->Arg(ctUInt8)->Arg(ctUInt16)->Unit(benchmark::kMillisecond);
BENCHMARK(BlendsAlone)->Arg(ctUInt8)->Arg(ctUInt16)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstReportQuarterView)->Arg(ctUInt8)->Arg(ctUInt16)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
