// The bottom layer of a one-layer photo takes a shortcut in the compositor: the
// composite level shares the layer cache's tiles instead of blending them. The
// composite must hold what the blend gives, for the plain case and for every
// case that must still blend, and stay apart from the layer once either changes.

#include <gtest/gtest.h>

#include "SceneGraphTestSupport.h"
#include "datastorage/core/TileDescriptor.h"
#include "workspace/SceneGraphNodes.h"

namespace SceneGraphShareTestFile {

using namespace OmbriTest;
using Ombri::Document::Detail::cSceneGraph;

namespace {

constexpr int W = 200, H = 136;

int topOf(ChannelType type)
{
    return type == ctUInt8 ? 255 : 65535;
}

// The layer's pixels placed on the document (alpha full where a plane without
// alpha lies), blended by the layer's combiner over a blank composite: what the
// compositor's blend gives.
PixelPlane blendInTest(const DocumentData& doc, const Layer& layer)
{
    const ChannelSet chans = doc.channelSet();
    PixelPlane placed(chans, doc.channelType(), doc.size());
    const PixelPlane& src = layer.RasterPlane();
    Region all;
    all.add(RectT<int>(src.size));
    ChannelSet both = chans;
    both &= src.channelSet();
    copy(placed, src, both, all, layer.offset());
    if (!src.hasChannel(Channel::Alpha)) {
        const uint8_t full[1] = {255};
        const PointT<int> o = layer.offset();
        Region r;
        r.add(RectT<int>(o.x, o.y, o.x + src.size.width, o.y + src.size.height));
        r.intersect(RectT<int>(doc.size()));
        fill(placed, r, full, PixelFormat({Channel::Alpha}, ctUInt8));
    }
    PixelPlane out(chans, doc.channelType(), doc.size());
    Region whole;
    whole.add(RectT<int>(doc.size()));
    layer.combiner()->Apply(out, whole, placed, PointT<int>(), chans, placed.channelReadOnly(Channel::Alpha), false);
    return out;
}

// Whether the composite's red holds the very tiles of the layer's cache: all
// of them, or the one at (tx, ty).
bool sharesTheLayersTiles(const cSceneGraph& sg, unsigned id, int tx = -1, int ty = -1)
{
    const DataChannel* red = sg.composite().levels[0].plane.channelReadOnly(Channel::Red);
    const auto* node = sg.LayerNode(id);
    const DataChannel* cached = node ? node->nodeCache().levels[0].plane.channelReadOnly(Channel::Red) : nullptr;
    if (!red || !cached || red->tileCount() != cached->tileCount())
        return false;
    if (tx >= 0)
        return red->tileAt(red->tileIndex(tx, ty)).get() == cached->tileAt(red->tileIndex(tx, ty)).get();
    for (int i = 0; i < red->tileCount(); ++i) {
        if (red->tileAt(i).get() != cached->tileAt(i).get())
            return false;
    }
    return true;
}

// Whether two channels hold the very same tiles.
bool sameTiles(const DataChannel* a, const DataChannel* b)
{
    if (!a || !b || a->tileCount() != b->tileCount())
        return false;
    for (int i = 0; i < a->tileCount(); ++i) {
        if (a->tileAt(i).get() != b->tileAt(i).get())
            return false;
    }
    return true;
}

struct Case {
    const char* name;
    ChannelType type;
    bool planeAlpha;  // the layer's plane has an alpha (not full everywhere)
    PointT<int> offset;
    float opacity;
    LayerCombiner::eMode mode;
    bool shared;       // every tile comes from the layer's cache
    bool innerShared;  // a tile inside the layer does
};

} // namespace

class SceneGraphShare : public ::testing::TestWithParam<Case> {};

TEST_P(SceneGraphShare, TheCompositeHoldsTheBlendOfTheLayer)
{
    const Case& c = GetParam();
    const int top = topOf(c.type);
    shared_ptr<DocumentData> d = makeDocument(W, H, rgba(), c.type);
    const ChannelSet planeChannels = c.planeAlpha ? rgba() : rgb();
    const unsigned id = addRaster(
        d, makePlane(planeChannels, c.type, W, H, [top](int k, int x, int y) {
            return k == 3 ? ((x + y) % 5 ? top : top / 3) : ((x * 7 + y * 3 + k * 50) % 256) * top / 255;
        }),
        c.offset, c.mode, c.opacity);
    cSceneGraph sg;
    sg.BuildTree(d, 0, d->activeLayers(), Ombri::Document::sgbmRebuild);
    sg.Validate(Ombri::Document::sgvmSync);
    ASSERT_EQ(sg.state(), 4);
    const PixelPlane& composite = sg.composite().levels[0].plane;
    EXPECT_EQ(differences(composite, blendInTest(*d, *d->GetLayer(id)), rgba()), 0);
    // Where the shortcut applies the composite holds the cache's own tiles
    // (elsewhere the blend may or may not give shared tiles: not asked).
    if (c.shared) {
        EXPECT_TRUE(sharesTheLayersTiles(sg, id));
        // All the way from the layer's own plane: no sample was copied.
        EXPECT_TRUE(sameTiles(composite.channelReadOnly(Channel::Green),
                              d->GetLayer(id)->RasterPlane().channelReadOnly(Channel::Green)));
    }
    if (c.innerShared)
        EXPECT_TRUE(sharesTheLayersTiles(sg, id, 1, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneGraphShare,
    ::testing::Values(Case{"OpaquePhoto8", ctUInt8, false, {0, 0}, 1.0f, LayerCombiner::Normal, true, true},
                      Case{"OpaquePhoto16", ctUInt16, false, {0, 0}, 1.0f, LayerCombiner::Normal, true, true},
                      Case{"PlaneWithAlpha", ctUInt8, true, {0, 0}, 1.0f, LayerCombiner::Normal, false, false},
                      Case{"MovedLayer", ctUInt8, false, {7, 3}, 1.0f, LayerCombiner::Normal, false, true},
                      Case{"HalfOpacity", ctUInt16, false, {0, 0}, 0.5f, LayerCombiner::Normal, false, false},
                      Case{"Multiply", ctUInt8, false, {0, 0}, 1.0f, LayerCombiner::Multiply, false, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// After the shortcut, a change of the layer reaches the composite where it was
// made and nowhere else, and the composite never changes the layer's pixels.
TEST(SceneGraphShareEdits, APaintedAreaIsRecomposedAndTheRestKept)
{
    shared_ptr<DocumentData> d = makeDocument(W, H, rgba(), ctUInt8);
    const unsigned id = addRaster(
        d, makePlane(rgb(), ctUInt8, W, H, [](int k, int x, int y) { return (x * 5 + y * 11 + k * 60) % 256; }));
    cSceneGraph sg;
    sg.BuildTree(d, 0, d->activeLayers(), Ombri::Document::sgbmRebuild);
    sg.Validate(Ombri::Document::sgvmSync);
    ASSERT_EQ(sg.state(), 4);
    ASSERT_TRUE(sharesTheLayersTiles(sg, id));
    const PixelPlane before(d->GetLayer(id)->RasterPlane());
    const std::vector<int> beforeRed = samples(before, Channel::Red, RectT<int>(0, 0, W, H));

    shared_ptr<DocumentData> next = d;
    next.ExclusiveData();
    auto* layer = static_cast<RasterLayer*>(next->rwGetLayer(id).get());
    PixelPlane& p = *layer->rwPlane().data();
    const RectT<int> painted(64, 64, 128, 128);
    const uint8_t v[3] = {1, 2, 3};
    fill(p, painted, v, PixelFormat(rgb(), ctUInt8));
    layer->SetDirtyOpacityBounds();
    sg.BuildTree(next, 0, next->activeLayers(), Ombri::Document::sgbmRebuild | Ombri::Document::sgbmForgetRoot);
    sg.Validate(Ombri::Document::sgvmSync);
    ASSERT_EQ(sg.state(), 4);

    const PixelPlane& composite = sg.composite().levels[0].plane;
    EXPECT_EQ(differences(composite, blendInTest(*next, *next->GetLayer(id)), rgba()), 0);
    EXPECT_EQ(samples(composite, Channel::Green, RectT<int>(70, 70, 71, 71))[0], 2);
    // The painted tile was taken from the cache again, not blended.
    EXPECT_TRUE(sharesTheLayersTiles(sg, id, 1, 1));
    // The old state's layer kept its pixels.
    EXPECT_EQ(samples(d->GetLayer(id)->RasterPlane(), Channel::Red, RectT<int>(0, 0, W, H)), beforeRed);
}

} // namespace SceneGraphShareTestFile
