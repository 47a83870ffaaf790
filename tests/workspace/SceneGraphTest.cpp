/*
 * Builds small documents, turns them into node trees with BuildTree, composes them with Validate
 * and checks tree shape, dirty records, caches and pixels. Pixels are judged against
 * referenceComposite, against a second graph built from scratch, or at hand-picked points. An edit
 * copies the document handle, calls ExclusiveData before writing so that the old state stays
 * intact, then gives the copy to the same cSceneGraph with sgbmForgetRoot added. The graph has to
 * be the same object across edits, because what its new nodes take over from their predecessors is
 * what is under test. Dirty records must be read before the next Validate, which cleans them.
 */
#include <gtest/gtest.h>


#include <random>

#include "../common/LogCapture.h"
#include "SceneGraphTestSupport.h"

namespace SceneGraphTestFile {

using namespace OmbriTest;
using Ombri::Document::Detail::cBaseNodeSG;
using Ombri::Document::Detail::cGroupLayerSG;
using Ombri::Document::Detail::cSceneGraph;

namespace {

// With 64-pixel tiles this is exactly 16 by 10 tiles, so a document-sized layer has no partial
// tiles. The test of edge tiles therefore picks a size of its own.
constexpr int W = 1024, H = 640;

// Three RGBA layers of distinct patterns; the middle one is partly transparent.
shared_ptr<DocumentData> threeLayers(ChannelType type = ctUInt8)
{
    // The patterns are scaled to this peak: a pattern value of 100 stays 100 at 8 bits and becomes
    // 100 * 32768 / 255 = 12850 at 16 bits. The products stay far below the int limit.
    const int top = type == ctUInt8 ? 255 : 32768;
    shared_ptr<DocumentData> d = makeDocument(W, H, rgba(), type);
    addRaster(d, makePlane(rgba(), type, W, H, [top](int k, int x, int y) {
                  // k counts the channels in the order of rgba(), so k == 3 is the alpha. This
                  // bottom layer is opaque, which gives the two layers above a backdrop over the
                  // whole document.
                  return k == 3 ? top : ((x * 7 + y * 3 + k * 50) % 200) * top / 255;
              }));
    // Lands on (64, 32) to (192, 128): aligned to the tiles in x but not at its top edge, so
    // blending has to cope with partly covered tiles. Two of three diagonals have half alpha,
    // which the layer opacity of 0.5 halves again.
    addRaster(d, makePlane(rgba(), type, 128, 96, [top](int k, int x, int y) {
                  return k == 3 ? ((x + y) % 3 ? top / 2 : top) : ((x * 5 + k * 80) % 256) * top / 255;
              }),
              PointT<int>(64, 32), LayerCombiner::Multiply, 0.5f);
    // Opaque for x < 50 and clear beyond, so its visible part is narrower than its plane. On the
    // document the opaque part ends at x = 60, and the overlap with the middle layer, which starts
    // at x = 64, is fully transparent here.
    addRaster(d, makePlane(rgba(), type, 100, 60, [top](int k, int x, int y) {
                  return k == 3 ? (x < 50 ? top : 0) : ((y * 9 + k * 30) % 256) * top / 255;
              }),
              PointT<int>(10, 100));
    return d;
}

// Level 0 is the composite at full size; level 1 is the one that a view zoom of 0.5 selects in the
// incremental tests.
PixelPlane composedLevel(const cSceneGraph& sg, int level)
{
    return sg.composite().levels[static_cast<size_t>(level)].plane;
}

// A state derived from cur for writing the layer id.
Layer* rwLayer(shared_ptr<DocumentData>& next, unsigned id)
{
    // The pointer stays owned by the document. Where an earlier state must keep its pixels, the
    // caller has to call ExclusiveData on next first.
    return next->rwGetLayer(id).get();
}

// Fills r, given in the plane's own coordinates and not the document's, with one opaque colour.
// For a layer at (64, 64), {1, 1, 5, 5} means document pixels from (65, 65). The layer must be an
// 8-bit RGBA raster, as neither the cast nor the pixel format is checked.
void paint(shared_ptr<DocumentData>& doc, unsigned id, const RectT<int>& r, int value)
{
    auto* l = static_cast<RasterLayer*>(rwLayer(doc, id));
    PixelPlane& p = *l->rwPlane().data();
    // The three colours differ so that a mix-up of channels shows: a value of 100 gives 100, 50,
    // 155 and alpha 255.
    const uint8_t v[4] = {uint8_t(value), uint8_t(value / 2), uint8_t(255 - value), 255};
    fill(p, r, v, PixelFormat(rgba(), ctUInt8));
    // The fill writes straight into the plane, so the layer has to be told that its opacity bounds
    // may be out of date.
    l->SetDirtyOpacityBounds();
}

} // namespace

// --- Tree building -----------------------------------------------------------------

TEST(SceneGraphTree, ListsBottomFirstAndEmptyGroups)
{
    // The root gets five entries and one nested layer. The group without children or mask must
    // vanish from the list, while the equally childless group with a mask keeps its node.
    shared_ptr<DocumentData> d = makeDocument(W, H, rgba());
    const unsigned a = addRaster(d, makePlane(rgba(), ctUInt8, 8, 8, [](int, int, int) { return 1; }));
    const unsigned g = addGroup(d, LayerCombiner::Normal);
    const unsigned inner = addRaster(d, makePlane(rgba(), ctUInt8, 8, 8, [](int, int, int) { return 1; }),
                                     PointT<int>(), LayerCombiner::Normal, 1.0f, g);
    addGroup(d, LayerCombiner::Normal); // empty, no mask: no node
    const unsigned masked = addGroup(d, LayerCombiner::Normal);
    rwLayer(d, masked)->SetMask(SharedPtr<DataChannel>(new DataChannel(SizeT<int>(8, 8), ctUInt8)));
    const unsigned b = addRaster(d, makePlane(rgba(), ctUInt8, 8, 8, [](int, int, int) { return 1; }));

    std::vector<cBaseNodeSG::Ptr> nodes;
    {
        // The visitor appends to nodes through the pointer it is given; the braces end its life
        // before the list is read.
        Ombri::Document::Detail::BuildSceneGraph v(&nodes);
        d->root()->Accept(&v);
    }
    // Four root nodes remain: a, g, masked and b. The nested layer is not counted here, it hangs
    // below g. This is an ASSERT because the lines below index the list.
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0]->layerId(), a) << "the bottom layer comes first";
    EXPECT_EQ(nodes[1]->layerId(), g);
    EXPECT_EQ(nodes[2]->layerId(), masked);
    EXPECT_EQ(nodes[3]->layerId(), b);
    auto* group = static_cast<cGroupLayerSG*>(nodes[1].get());
    ASSERT_EQ(group->children.size(), 1u);
    EXPECT_EQ(group->children[0]->layerId(), inner);
    EXPECT_EQ(group->children[0]->parentId(), g);
    EXPECT_TRUE(static_cast<cGroupLayerSG*>(nodes[2].get())->children.empty());
    EXPECT_EQ(nodes[2]->kind(), Ombri::Document::Detail::nkGroup);
}

// Takes one graph through three trees: the first is composed, the second holds the same layers and
// must keep the caches, the third differs in child order alone. No Validate runs after the first
// tree, so what BuildTree itself leaves dirty can be read.
TEST(SceneGraphTree, RebuildHandsOverCachesAndReorderRedirtiesGroup)
{
    shared_ptr<DocumentData> d = makeDocument(W, H, rgba());
    const unsigned g = addGroup(d, LayerCombiner::Normal);
    const unsigned c1 = addRaster(d, makePlane(rgba(), ctUInt8, 8, 8, [](int, int, int) { return 9; }),
                                  PointT<int>(), LayerCombiner::Normal, 1.0f, g);
    const unsigned c2 = addRaster(d, makePlane(rgba(), ctUInt8, 8, 8, [](int, int, int) { return 9; }),
                                  PointT<int>(), LayerCombiner::Normal, 1.0f, g);
    cSceneGraph sg;
    sg.BuildTree(d, 0, d->activeLayers(), Ombri::Document::sgbmRebuild);
    sg.Validate(Ombri::Document::sgvmSync);
    ASSERT_EQ(sg.state(), 4);
    // Kept for an identity check: the address is compared with the new node's channel later and is
    // not read through.
    const DataChannel* cacheBefore = sg.LayerNode(c1)->nodeCache().levels[0].plane.channelReadOnly(Channel::Red);

    // The same layers in a new tree: caches move over, nothing is dirty.
    shared_ptr<DocumentData> same = d;
    same.ExclusiveData();
    sg.BuildTree(same, 0, same->activeLayers(), Ombri::Document::sgbmRebuild | Ombri::Document::sgbmForgetRoot);
    EXPECT_EQ(sg.LayerNode(c1)->nodeCache().levels[0].plane.channelReadOnly(Channel::Red), cacheBefore)
        << "the new node holds the predecessor's cache object";
    EXPECT_TRUE(sg.LayerNode(g)->localDirty().channels.isEmpty());

    // Swapping the two children re-dirties the whole group cache.
    shared_ptr<DocumentData> swapped = same;
    // Detaches this state from same, so that the swap does not reorder the children of the
    // document the current tree was built from.
    swapped.ExclusiveData();
    auto* grp = static_cast<LayerGroup*>(swapped->rwGetLayer(g).get());
    // Both children hold the same pixels at the same place, so no comparison of pixels could
    // notice the swap. The order alone must make the group dirty, over the whole document and not
    // just the 8 x 8 area the children cover.
    std::swap(grp->rwChildren()[0], grp->rwChildren()[1]);
    sg.BuildTree(swapped, 0, swapped->activeLayers(), Ombri::Document::sgbmRebuild | Ombri::Document::sgbmForgetRoot);
    const cBaseNodeSG* gn = sg.LayerNode(g);
    EXPECT_EQ(gn->localDirty()[Channel::Red].bounds(), RectT<int>(0, 0, W, H));
    EXPECT_TRUE(gn->localDirty().channels.contains(Channel::Alpha));
    (void)c2;
}

// --- Node bookkeeping ----------------------------------------------------------------

TEST(SceneGraphNodes, LayerChangesGiveTheExpectedDirtyAreas)
{
    // One row per kind of edit: change is applied to the upper layer of an otherwise clean
    // document, and channels and bounds are what the nodes must then report. Too small a report
    // would leave stale pixels; too large a one would cost needless blending, so both are compared
    // exactly.
    struct Case {
        const char* name;
        std::function<void(shared_ptr<DocumentData>&, unsigned)> change;
        ChannelSet channels; // of the composite's dirty record at level 0
        RectT<int> bounds;   // of its union region
    };
    // The edited layer is 64 x 64 at (64, 64), which is exactly the tile in column 1, row 1. Hence
    // painting 4 x 4 pixels gives the same bounds as changing the whole layer: changes are found
    // by tile.
    const RectT<int> layerArea(64, 64, 128, 128);
    const Case cases[] = {
        {"identical layer", [](shared_ptr<DocumentData>&, unsigned) {}, ChannelSet(), RectT<int>()},
        {"new plane sharing all tiles",
         [](shared_ptr<DocumentData>& d, unsigned id) {
             // The copied plane is a new object that holds the same tiles, so the row proves that
             // a replaced plane is judged by its tiles and not by its address.
             auto* l = static_cast<RasterLayer*>(d->rwGetLayer(id).get());
             l->SetPlane(RasterLayer::PlanePtr(new PixelPlane(*l->plane())));
         },
         ChannelSet(), RectT<int>()},
        // Alpha stays 255 there: its tile is still the shared constant tile.
        {"one painted tile", [](shared_ptr<DocumentData>& d, unsigned id) { paint(d, id, {1, 1, 5, 5}, 100); },
         rgb(), RectT<int>(64, 64, 128, 128)},
        {"hide", [](shared_ptr<DocumentData>& d, unsigned id) { { Layer* x = d->rwGetLayer(id).get(); x->SetState(x->state() & ~LayerState(lsVisible)); } },
         ChannelSet{Channel::Alpha}, layerArea},
        {"move by a tile",
         [](shared_ptr<DocumentData>& d, unsigned id) { d->rwGetLayer(id)->SetOffset(PointT<int>(128, 64)); },
         rgba(), RectT<int>(0, 0, W, H)},
        {"mode change",
         [](shared_ptr<DocumentData>& d, unsigned id) { d->rwGetLayer(id)->SetCombiner(combiner(LayerCombiner::Screen)); },
         rgba(), layerArea},
        {"blend channels lose Green",
         [](shared_ptr<DocumentData>& d, unsigned id) {
             // Green drops out of the blend while the others stay, so Green alone needs composing
             // again.
             d->rwGetLayer(id)->SetBlendChannels(ChannelSet{Channel::Red, Channel::Blue, Channel::Alpha});
         },
         ChannelSet{Channel::Green}, layerArea},
        {"dissolve",
         [](shared_ptr<DocumentData>& d, unsigned id) {
             d->rwGetLayer(id)->SetCombiner(combiner(LayerCombiner::Dissolve, 0.5f));
         },
         rgba(), layerArea},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shared_ptr<DocumentData> d = makeDocument(W, H, rgba());
        // An opaque layer below keeps the edited one from being the bottom node, which UpdateDirty
        // is told about separately through its last argument.
        addRaster(d, makePlane(rgba(), ctUInt8, W, H, [](int, int, int) { return 255; }));
        const unsigned id = addRaster(d, makePlane(rgba(), ctUInt8, 64, 64, [](int k, int x, int) { return k == 3 ? 255 : x; }),
                                      PointT<int>(64, 64));
        cSceneGraph sg;
        sg.BuildTree(d, 0, d->activeLayers(), Ombri::Document::sgbmRebuild);
        sg.Validate(Ombri::Document::sgvmSync);
        // The starting point must be clean; otherwise leftovers of the first composition would be
        // counted as effects of the edit.
        ASSERT_TRUE(sg.composite().levels[0].dirty.channels.isEmpty());

        // The edit goes to a detached copy. Writing into d would change the very layers the graph
        // compares the new ones with, and the difference would be lost.
        shared_ptr<DocumentData> next = d;
        next.ExclusiveData();
        c.change(next, id);
        sg.BuildTree(next, 0, next->activeLayers(), Ombri::Document::sgbmRebuild | Ombri::Document::sgbmForgetRoot);
        // Collect what the nodes report without composing.
        ChannelsDirty got;
        // The nodes add to one shared record from the bottom up, so got ends as the sum of their
        // reports. The last argument is true for the bottom node alone.
        for (size_t i = 0; i < sg.nodes().size(); ++i)
            sg.nodes()[i]->UpdateDirty(got, true, i == 0);
        EXPECT_EQ(got.channels, c.channels);
        EXPECT_EQ(got.UnionRegion().bounds(), c.bounds);
    }
}

// A layer changed over the whole of a plane of the document's size hands its
// channels to the source cache with every tile shared, the partial tiles of the
// right and bottom edges too, rather than copying them sample by sample.
TEST(SceneGraphNodes, AWholeLayerSharesItsTilesWithTheSourceCache)
{
    // 200 is three tiles and 8 pixels, 100 is one tile and 36 pixels, so the last column and the
    // last row of tiles are partial.
    const int w = 200, h = 100;  // neither a multiple of the 64-pixel tile
    shared_ptr<DocumentData> d = makeDocument(w, h, rgba());
    const unsigned id = addRaster(d, makePlane(rgba(), ctUInt8, w, h, [](int k, int x, int y) {
                                      return k == 3 ? 255 : (x * 3 + y + k * 60) % 256;
                                  }));
    cSceneGraph sg;
    sg.BuildTree(d, 0, d->activeLayers(), Ombri::Document::sgbmRebuild);
    sg.Validate(Ombri::Document::sgvmSync);
    ASSERT_EQ(sg.state(), 4);
    const PixelPlane& layerPlane = d->GetLayer(id)->RasterPlane();
    const PixelPlane& cached = sg.LayerNode(id)->sourceCache().levels[0].plane;
    for (Channel c : rgba()) {
        const DataChannel* a = cached.channelReadOnly(c);
        const DataChannel* b = layerPlane.channelReadOnly(c);
        // Stops before the dereference below if either plane lacks the channel.
        ASSERT_TRUE(a && b);
        Region differing;
        a->fastAddDifferences(*b, differing);
        EXPECT_TRUE(differing.isEmpty()) << "channel " << int(c) << ": " << differing.bounds().left << ","
                                         << differing.bounds().top;
    }
    // Equal pixels alone would not show whether the tiles were shared or copied, which is why the
    // loop above looks at the channels themselves. This line adds that sharing leaves the
    // composite correct.
    EXPECT_EQ(differences(composedLevel(sg, 0), referenceComposite(*d), rgba()), 0);
}

// Looks at a node between BuildTree and the first Validate. It must be dirty in its channels over
// the whole document, although the layer covers 64 x 64 pixels.
TEST(SceneGraphNodes, FreshNodeAndEmptyInvalidate)
{
    shared_ptr<DocumentData> d = makeDocument(W, H, rgba());
    const unsigned id = addRaster(d, makePlane(rgba(), ctUInt8, 64, 64, [](int, int, int) { return 200; }));
    cSceneGraph sg;
    sg.BuildTree(d, 0, d->activeLayers(), Ombri::Document::sgbmRebuild);
    cBaseNodeSG* n = sg.LayerNode(id);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->localDirty().channels, rgba());
    EXPECT_EQ(n->localDirty()[Channel::Alpha].bounds(), RectT<int>(0, 0, W, H));
    // The three calls cover an empty rectangle, an empty channel set and an empty region. With
    // nothing to mark, Invalidate has to return false, even though the node is already dirty.
    EXPECT_FALSE(n->Invalidate(rgba(), RectT<int>()));
    EXPECT_FALSE(n->Invalidate(ChannelSet(), RectT<int>(0, 0, 4, 4)));
    EXPECT_FALSE(n->Invalidate(rgba(), Region()));
}

// When a layer's opaque area shrinks, the strip it gave up lies outside the new bounds. Copying
// just the new bounds would leave the old pixels in the source cache, so the strip has to be
// cleared explicitly.
TEST(SceneGraphNodes, ShrinkingBoundsAreZeroFilled)
{
    shared_ptr<DocumentData> d = makeDocument(W, H, rgba());
    const unsigned id = addRaster(d, makePlane(rgba(), ctUInt8, 128, 128, [](int, int, int) { return 255; }));
    cSceneGraph sg;
    sg.BuildTree(d, 0, d->activeLayers(), Ombri::Document::sgbmRebuild);
    sg.Validate(Ombri::Document::sgvmSync);
    shared_ptr<DocumentData> next = d;
    next.ExclusiveData();
    // Clear the right half of the layer: its opacity bounds shrink to 64 wide.
    auto* l = static_cast<RasterLayer*>(next->rwGetLayer(id).get());
    // The null colour clears the area: columns 64 to 127 of the plane go to zero, the left half
    // keeps 255.
    fill(*l->rwPlane().data(), RectT<int>(64, 0, 128, 128), nullptr, PixelFormat(rgba(), ctUInt8));
    l->SetDirtyOpacityBounds();
    sg.BuildTree(next, 0, next->activeLayers(), Ombri::Document::sgbmRebuild | Ombri::Document::sgbmForgetRoot);
    sg.Validate(Ombri::Document::sgvmSync);
    const cBaseNodeSG* n = sg.LayerNode(id);
    EXPECT_EQ(n->sourceBounds(), RectT<int>(0, 0, 64, 128));
    // The pixel (100, 10) lies in the strip that was given up. It held 255 after the first
    // Validate, so a zero here shows that the cache was cleared and not just that the bounds
    // moved.
    EXPECT_EQ(samples(n->sourceCache().levels[0].plane, Channel::Alpha, {100, 10, 101, 11})[0], 0);
    EXPECT_EQ(differences(composedLevel(sg, 0), referenceComposite(*next), rgba()), 0);
}

// An opaque layer is first hidden by an empty mask, then the mask is taken away. The mask's bounds
// were a single pixel, yet the whole document must be reported, since everything the mask hid
// outside those bounds becomes visible.
TEST(SceneGraphNodes, MaskRemovedReportsWholeDocumentOnce)
{
    shared_ptr<DocumentData> d = makeDocument(W, H, rgba());
    const unsigned id = addRaster(d, makePlane(rgba(), ctUInt8, W, H, [](int, int, int) { return 255; }));
    Layer* l = d->rwGetLayer(id).get();
    l->SetMask(SharedPtr<DataChannel>(new DataChannel(SizeT<int>(W, H), ctUInt8))); // all zero
    l->SetBlendChannels(ChannelSet{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha, Channel::Mask});
    cSceneGraph sg;
    sg.BuildTree(d, 0, d->activeLayers(), Ombri::Document::sgbmRebuild);
    sg.Validate(Ombri::Document::sgvmSync);
    // An all-zero mask keeps bounds {0, 0, 1, 1} and hides the layer.
    EXPECT_EQ(sg.LayerNode(id)->maskBounds(), RectT<int>(0, 0, 1, 1));
    // The sample lies outside the one-pixel bounds, so it shows that the area beyond the mask's
    // bounds counts as hidden, not as unmasked.
    EXPECT_EQ(samples(composedLevel(sg, 0), Channel::Alpha, {5, 5, 6, 6})[0], 0);

    shared_ptr<DocumentData> next = d;
    next.ExclusiveData();
    next->rwGetLayer(id)->SetMask(SharedPtr<DataChannel>());
    sg.BuildTree(next, 0, next->activeLayers(), Ombri::Document::sgbmRebuild | Ombri::Document::sgbmForgetRoot);
    ChannelsDirty got;
    // The new tree is not validated here: composing it would clean the records this test wants to
    // read.
    for (size_t i = 0; i < sg.nodes().size(); ++i)
        sg.nodes()[i]->UpdateDirty(got, true, i == 0);
    EXPECT_TRUE(got.channels.contains(Channel::Alpha));
    EXPECT_EQ(got[Channel::Alpha].bounds(), RectT<int>(0, 0, W, H));
    EXPECT_TRUE(sg.LayerNode(id)->maskCache().levels.empty());
}

// --- Composition ------------------------------------------------------------------------

TEST(SceneGraphCompose, SmallStacksMatchWholePlaneBlends)
{
    // Runs the same stack at both depths: offsets, a partly transparent layer, a Multiply layer at
    // half opacity and an overlap with clear pixels must match blends done over whole planes.
    for (ChannelType type : {ctUInt8, ctUInt16}) {
        SCOPED_TRACE(type);
        shared_ptr<DocumentData> d = threeLayers(type);
        cSceneGraph sg;
        sg.BuildTree(d, 0, d->activeLayers(), Ombri::Document::sgbmRebuild);
        sg.Validate(Ombri::Document::sgvmSync);
        EXPECT_EQ(sg.state(), 4);
        EXPECT_EQ(differences(composedLevel(sg, 0), referenceComposite(*d), rgba()), 0);
    }
}

TEST(SceneGraphCompose, DocumentWithoutAlphaShowsItsPixels)
{
    shared_ptr<DocumentData> d = makeDocument(W, H, rgb());
    addRaster(d, makePlane(rgb(), ctUInt8, W, H, [](int k, int x, int y) { return (x + y + k * 40) % 256; }));
    cSceneGraph sg;
    sg.BuildTree(d, 0, d->activeLayers(), Ombri::Document::sgbmRebuild);
    sg.Validate(Ombri::Document::sgvmSync);
    ASSERT_EQ(sg.state(), 4);
    const std::vector<int> px = samples(composedLevel(sg, 0), Channel::Green, {10, 20, 11, 21});
    // Green is channel 1, so the pattern at (10, 20) gives 10 + 20 + 40 = 70. Without an alpha
    // anywhere the pixels have to come through unchanged, not be treated as transparent.
    EXPECT_EQ(px[0], (10 + 20 + 40) % 256);
    EXPECT_EQ(differences(composedLevel(sg, 0), referenceComposite(*d), rgb()), 0);
}

// The layer itself is opaque, so an alpha of 0 in the composite can come from nothing but the
// layer's opacity.
TEST(SceneGraphCompose, OpacityZeroBlendsNothing)
{
    shared_ptr<DocumentData> d = makeDocument(W, H, rgba());
    addRaster(d, makePlane(rgba(), ctUInt8, W, H, [](int, int, int) { return 255; }), PointT<int>(),
              LayerCombiner::Normal, 0.0f);
    cSceneGraph sg;
    sg.BuildTree(d, 0, d->activeLayers(), Ombri::Document::sgbmRebuild);
    sg.Validate(Ombri::Document::sgvmSync);
    EXPECT_EQ(samples(composedLevel(sg, 0), Channel::Alpha, {3, 3, 4, 4})[0], 0);
}

// Puts the same two layers into one document at the root and into another inside a Normal group.
// The group is composed on its own and then blended over an empty backdrop, which must change
// nothing beyond float rounding.
TEST(SceneGraphCompose, IsolatedNormalGroupEqualsChildrenUngrouped)
{
    // Float samples so that grouping changes no rounding.
    const ChannelType f32 = -3;
    shared_ptr<DocumentData> flat = makeDocument(W, H, rgba(), f32);
    shared_ptr<DocumentData> grouped = makeDocument(W, H, rgba(), f32);
    const unsigned g = addGroup(grouped, LayerCombiner::Normal);
    // Builds a float plane from a seed. The alpha takes 0, 0.5 and 1 in blocks of 16 pixels, and
    // seeds 1 and 2 are one step apart, so the pairs are 0 under 0.5, 0.5 under 1 and 1 under 0.
    // Colours stay below 1.
    auto plane = [](int seed) {
        auto* p = new PixelPlane(rgba(), -3, SizeT<int>(W, H));
        std::vector<float> buf(static_cast<size_t>(W) * H);
        int k = 0;
        for (Channel c : rgba()) {
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    buf[static_cast<size_t>(y) * W + x] =
                        k == 3 ? ((x / 16 + y / 16 + seed) % 3) / 2.0f : ((x * seed + y + k * 31) % 97) / 97.0f;
            // The last argument is the row length in bytes: W floats of 4 bytes each. The buffer
            // is refilled for the next channel.
            setData(*p->channelWriteOnly(c), RectT<int>(0, 0, W, H), buf.data(), W * 4);
            ++k;
        }
        return p;
    };
    addRaster(flat, plane(1));
    addRaster(flat, plane(2), PointT<int>(), LayerCombiner::Multiply, 0.7f);
    addRaster(grouped, plane(1), PointT<int>(), LayerCombiner::Normal, 1.0f, g);
    addRaster(grouped, plane(2), PointT<int>(), LayerCombiner::Multiply, 0.7f, g);
    cSceneGraph a, b;
    a.BuildTree(flat, 0, flat->activeLayers(), Ombri::Document::sgbmRebuild);
    b.BuildTree(grouped, 0, grouped->activeLayers(), Ombri::Document::sgbmRebuild);
    a.Validate(Ombri::Document::sgvmSync);
    b.Validate(Ombri::Document::sgvmSync);
    const RectT<int> r(0, 0, W, H);
    for (Channel c : rgba()) {
        const DataChannel* x = composedLevel(a, 0).channelReadOnly(c);
        const DataChannel* y = composedLevel(b, 0).channelReadOnly(c);
        std::vector<float> bx(static_cast<size_t>(W) * H), by(bx.size());
        getData(*x, r, bx.data(), W * 4);
        getData(*y, r, by.data(), W * 4);
        // Counts the samples that are off by more than 1e-5, so that a failure prints one number
        // per channel and not up to 655360 lines.
        int bad = 0;
        for (size_t i = 0; i < bx.size(); ++i)
            bad += std::abs(bx[i] - by[i]) > 1e-5f;
        EXPECT_EQ(bad, 0) << static_cast<int>(c);
    }
}

// The group's children still reach the backdrop outside the mask.
TEST(SceneGraphCompose, PassThroughGroupWithMaskKeepsBackdropOutside)
{
    // The backdrop is opaque red and the group's child opaque blue, so one sample tells which of
    // them shows at a point.
    shared_ptr<DocumentData> d = makeDocument(W, H, rgba());
    addRaster(d, makePlane(rgba(), ctUInt8, W, H, [](int k, int, int) { return k == 0 || k == 3 ? 255 : 0; }));
    const unsigned g = addGroup(d, LayerCombiner::PassThrough);
    addRaster(d, makePlane(rgba(), ctUInt8, W, H, [](int k, int, int) { return k == 2 || k == 3 ? 255 : 0; }),
              PointT<int>(), LayerCombiner::Normal, 1.0f, g);
    // Mask: the left half open.
    auto* mask = new DataChannel(SizeT<int>(W, H), ctUInt8);
    const uint8_t open[1] = {255};
    PixelPlane mp(*mask, Channel::Mask);
    fill(mp, RectT<int>(0, 0, W / 2, H), open, PixelFormat({Channel::Mask}, ctUInt8));
    Layer* gl = d->rwGetLayer(g).get();
    // The copy is taken from mp, through which the fill was made, and gives the group a channel
    // object of its own before mask is deleted.
    gl->SetMask(SharedPtr<DataChannel>(new DataChannel(*mp.channelReadOnly(Channel::Mask))));
    gl->SetBlendChannels(ChannelSet{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha, Channel::Mask});
    delete mask;
    cSceneGraph sg;
    sg.BuildTree(d, 0, d->activeLayers(), Ombri::Document::sgbmRebuild);
    sg.Validate(Ombri::Document::sgvmSync);
    const PixelPlane out = composedLevel(sg, 0);
    ASSERT_TRUE(sg.LayerNode(g));
    EXPECT_FALSE(sg.LayerNode(g)->maskCache().levels.empty());
    EXPECT_EQ(sg.LayerNode(g)->maskBounds(), RectT<int>(0, 0, W / 2, H));
    // x = 10 lies in the open half, which ends at 512; the later samples use x = 768 in the closed
    // half. Red and blue are both checked, so a mixture of child and backdrop would fail too.
    EXPECT_EQ(samples(out, Channel::Blue, {10, 10, 11, 11})[0], 255) << "inside the mask the child shows";
    EXPECT_EQ(samples(out, Channel::Red, {10, 10, 11, 11})[0], 0);
    EXPECT_EQ(samples(out, Channel::Red, {3 * W / 4, 10, 3 * W / 4 + 1, 11})[0], 255) << "outside the backdrop stays";
    EXPECT_EQ(samples(out, Channel::Blue, {3 * W / 4, 10, 3 * W / 4 + 1, 11})[0], 0);
}

// A mask of w x h whose samples follow a pattern of the seed, for a layer edit.
SharedPtr<DataChannel> maskPattern(int w, int h, int seed)
{
    // Blocks of 7 x 5 pixels keep the pattern's steps off the tile edges. The seed is raised by
    // one so that seed 0 does not give an empty mask: its block (1, 0) holds 37, while seed 4
    // gives 2 * 5 * 37 % 256 = 114 in block (1, 1).
    PixelPlane* p = makePlane(ChannelSet{Channel::Mask}, ctUInt8, w, h,
                              [seed](int, int x, int y) { return ((x / 7 + y / 5) * (seed + 1) * 37) % 256; });
    SharedPtr<DataChannel> out(new DataChannel(*p->channelReadOnly(Channel::Mask)));
    delete p;
    return out;
}

// Applies random edits to one long-lived graph and after each compares it with a graph built from
// scratch for the same document. Any area that an edit should have made dirty but did not shows up
// as a difference. kinds limits the draw to the first cases of the switch: 7 leaves out the mask
// edits, 8 includes them.
void incrementalEdits(bool checkCoarserLevel, unsigned seed, int steps, int kinds)
{
    std::mt19937 rng(seed);
    shared_ptr<DocumentData> cur = threeLayers();
    // The layers of threeLayers are addressed by these fixed ids, and so is layer 1 in the
    // InvalidateLayer call below. A change to how that document is built has to keep them valid.
    const std::vector<unsigned> ids = {1, 2, 3};
    FakeView view;
    // The view covers the whole document, so no part of the composite is out of sight when the two
    // graphs are compared.
    view.rect = RectT<double>(0, 0, W, H);
    view.zoom = 0.5;
    cSceneGraph live;
    live.SetImageViewport(&view);
    live.BuildTree(cur, 0, cur->activeLayers(), Ombri::Document::sgbmRebuild);
    live.Validate(Ombri::Document::sgvmSync);
    for (int step = 0; step < steps; ++step) {
        shared_ptr<DocumentData> next = cur;
        next.ExclusiveData();
        const unsigned id = ids[rng() % ids.size()];
        const int what = static_cast<int>(rng() % static_cast<unsigned>(kinds));
        SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step << " edit " << what << " layer " << id);
        Layer* l = next->rwGetLayer(id).get();
        switch (what) {
        case 0:
            // The left edge is at most 59 and the top at most 39, so the painted area is at least
            // 11 x 11 pixels and fits into the smallest plane, 100 x 60.
            paint(next, id, RectT<int>(int(rng() % 60), int(rng() % 40), 70, 50), int(rng() % 256));
            break;
        case 1:
            // A move by whole tiles in both directions, after which the layer's tiles keep their
            // position relative to the document's grid.
            l->SetOffset(PointT<int>(l->offset().x + 64, l->offset().y - 64));
            break;
        case 2:
            // An offset that breaks the alignment with the tile grid. Offsets add up over the
            // steps, so later whole-tile moves also start from odd positions.
            l->SetOffset(PointT<int>(l->offset().x + 3, l->offset().y + 5));
            break;
        case 3:
            l->SetState(l->state() ^ LayerState(lsVisible));
            break;
        case 4:
            l->SetCombiner(combiner(rng() % 2 ? LayerCombiner::Screen : LayerCombiner::Darken));
            break;
        case 5:
            // Keeps the mode and draws an opacity from 0 to 0.99; zero is included, so a layer may
            // disappear without being hidden.
            l->SetCombiner(combiner(l->combiner()->mode(), float(rng() % 100) / 100.0f));
            break;
        case 6: {
            auto& kids = next->rwRoot()->rwChildren();
            // The second index may be 0 as well, which swaps the bottom layer with itself: a new
            // tree without a real change, which must not disturb the composite.
            std::swap(kids[0], kids[rng() % kids.size()]);
            break;
        }
        case 7: {
            // A mask set, replaced at an odd or whole-tile offset, or removed.
            if (l->hasMask() && rng() % 3 == 0) {
                // The random number is drawn after hasMask, so a layer without a mask gets one,
                // and a layer with one loses it in about a third of the cases.
                l->SetMask(Layer::ChannelPtr());
            } else {
                l->SetMask(maskPattern(90 + int(rng() % 60), 70 + int(rng() % 40), int(rng() % 5)));
                l->SetMaskOffset(rng() % 2 ? PointT<int>(64, 0) : PointT<int>(int(rng() % 90), int(rng() % 70)));
            }
            // Set after a removal too, so the run also covers a layer that blends the mask channel
            // but has no mask.
            ChannelSet blend = rgba();
            blend.addChannel(Channel::Mask);
            l->SetBlendChannels(blend);
            break;
        }
        }
        live.BuildTree(next, 0, next->activeLayers(), Ombri::Document::sgbmRebuild | Ombri::Document::sgbmForgetRoot);
        // The zoom's level (1) first, then level 0 at full size.
        live.Validate(2);
        // Confirms that the pass worked on level 1. Without it the comparison at level 1 could run
        // on a level this step did not compose.
        ASSERT_EQ(live.displayPyramid().baseLevelIndex(), 1);
        live.Validate(Ombri::Document::sgvmSync);
        cSceneGraph fresh;
        fresh.SetImageViewport(&view);
        fresh.BuildTree(next, 0, next->activeLayers(), Ombri::Document::sgbmRebuild);
        fresh.Validate(Ombri::Document::sgvmSync);
        // Level 1 of a fresh graph: every level is still dirty, one change makes it validate again.
        Region r;
        r.add(RectT<int>(0, 0, 8, 8));
        fresh.InvalidateLayer(1, rgba(), r);
        fresh.Validate(2);
        ASSERT_EQ(fresh.displayPyramid().baseLevelIndex(), 1);
        // Compares exact samples, colours under a zero alpha included, so leftovers that would not
        // be visible count as differences as well.
        EXPECT_EQ(differences(composedLevel(live, 0), composedLevel(fresh, 0), rgba()), 0);
        if (checkCoarserLevel)
            EXPECT_EQ(differences(composedLevel(live, 1), composedLevel(fresh, 1), rgba()), 0);
        // Level 0 also against the layers blended over whole planes (no mask on the root's layers then).
        bool masked = false;
        for (const auto& kid : next->root()->children())
            masked |= kid->hasMask();
        if (!masked)
            EXPECT_EQ(visibleDifferences(composedLevel(live, 0), referenceComposite(*next), rgba()), 0);
        // The next edit builds on this one, so the live graph's caches go through the whole
        // sequence and an error can surface several steps after its cause.
        cur = next;
    }
}

TEST(SceneGraphCompose, IncrementalEditsMatchAFreshComposite)
{
    // Seven kinds draw the cases 0 to 6, without masks; false restricts the check to level 0.
    incrementalEdits(false, 7, 14, 7);
}

// Also at level 1: stale colours left under a zeroed alpha after a move by an odd
// offset fed the coarser levels' reductions.
TEST(SceneGraphCompose, IncrementalEditsMatchAFreshCompositeAtLevelOne)
{
    // The same seed and step count as the test above give the same edits, so a failure here alone
    // points to level 1.
    incrementalEdits(true, 7, 14, 7);
}

// More sequences, masks among the edits.
TEST(SceneGraphCompose, IncrementalEditsWithMasksMatchAFreshCompositeAtBothLevels)
{
    // Three runs of 16 edits; with 8 kinds the mask case joins the draw.
    for (unsigned seed : {11u, 23u, 42u})
        incrementalEdits(true, seed, 16, 8);
}

// --- Scene graph: requests, working channels, thumbnails ---------------------------------

TEST(SceneGraphRequests, NoNodesGivesStateOneAndTwoChangesOneValidate)
{
    // A document without layers must stay in state 1, and Validate must neither fail nor advance
    // it.
    shared_ptr<DocumentData> empty = makeDocument(W, H, rgba());
    cSceneGraph sg;
    sg.BuildTree(empty, 0, empty->activeLayers(), Ombri::Document::sgbmRebuild);
    EXPECT_EQ(sg.state(), 1);
    sg.Validate(Ombri::Document::sgvmSync);
    EXPECT_EQ(sg.state(), 1);

    shared_ptr<DocumentData> d = threeLayers();
    cSceneGraph g;
    int deferred = 0;
    // Counts the signals. Several changes made before the next Validate should ask for one
    // deferred pass, not one each.
    QObject::connect(&g, &cSceneGraph::DeferredValidate, [&deferred] { ++deferred; });
    g.BuildTree(d, 0, d->activeLayers(), Ombri::Document::sgbmRebuild);
    g.Validate(Ombri::Document::sgvmSync);
    // Drops whatever was counted while the first tree was built and composed, so that just the two
    // changes below are measured.
    deferred = 0;
    Region r;
    r.add(RectT<int>(0, 0, 10, 10));
    g.InvalidateLayer(1, rgba(), r);
    g.InvalidateLayer(2, rgba(), r);
    EXPECT_EQ(deferred, 1);
    EXPECT_EQ(g.state(), 3);
}

TEST(SceneGraphRequests, WorkingChannelsTable)
{
    shared_ptr<DocumentData> d = threeLayers();
    // asked goes to SetWorkingChannels and changed is its expected return value. message is a
    // critical log line that has to appear; a null leaves the log unchecked for that row.
    struct Case {
        const char* name;
        ChannelSet asked;
        bool changed;
        int extraMode;
        const char* message;
    };
    const Case cases[] = {
        {"red and mask", ChannelSet{Channel::Red, Channel::Mask}, true, 1, nullptr},
        {"mask without a layer mask falls back", ChannelSet{Channel::Mask}, false, 1, nullptr},
        {"two extras", ChannelSet{Channel::Alpha, Channel::Mask}, false, 1, "Working extra channels must be one\n"},
        {"Lab on RGB", ChannelSet{Channel::L, Channel::A}, false, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new graph per row, so that the set accepted in one row is not the starting point of
        // the next.
        cSceneGraph sg;
        sg.BuildTree(d, 0, d->activeLayers(), Ombri::Document::sgbmRebuild);
        // Created after BuildTree, so that it captures the messages of the call under test.
        LogCapture log;
        EXPECT_EQ(sg.SetWorkingChannels(c.asked), c.changed);
        EXPECT_EQ(sg.extraMode(), c.extraMode);
        if (c.changed)
            EXPECT_EQ(sg.workingChannels(), c.asked);
        else
            EXPECT_EQ(sg.workingChannels(), rgba());
        if (c.message)
            EXPECT_TRUE(log.containsCritical(c.message)) << log.all().join("|").toStdString();
    }
    cSceneGraph sg;
    sg.BuildTree(d, 0, d->activeLayers(), Ombri::Document::sgbmRebuild);
    LogCapture log;
    // The Lab row of the table again, this time for its log. The message goes on with variable
    // text, so its beginning is compared, together with the count of exactly one.
    sg.SetWorkingChannels(ChannelSet{Channel::L, Channel::A});
    EXPECT_EQ(log.criticals().size(), 1);
    EXPECT_TRUE(log.criticals().value(0).startsWith("Set working channels from different color space ( old: "));
    LogCapture none;
    // A channel the document does not have leaves nothing to work on, which is logged differently
    // from a wrong colour space.
    sg.SetWorkingChannels(ChannelSet{Channel::UserType2});
    EXPECT_TRUE(none.containsCritical("Set empty working channels\n"));
}

// Four calls must leave four requests: the document's own with id 0, put in front, then layer 2
// once although asked twice, then layer 3 and its mask from the single call with -3. The call with
// a positive value adds nothing.
TEST(SceneGraphRequests, ThumbnailRequestsMergeAndDocumentComesFirst)
{
    shared_ptr<DocumentData> d = threeLayers();
    cSceneGraph sg;
    sg.GenLayersThumbnail(d.get(), 2, -1);
    sg.GenLayersThumbnail(d.get(), 2, -1);
    sg.GenLayersThumbnail(d.get(), 3, -3);
    sg.GenLayersThumbnail(d.get(), 3, 1); // positive: nothing
    // A reference to the live list, so the last check sees whether the call made after switching
    // thumbnails off added to it.
    const auto& r = sg.thumbnailRequests();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].type, ttLayer);
    EXPECT_EQ(r[0].id, 0u);
    EXPECT_EQ(r[1].id, 2u);
    EXPECT_EQ(r[2].id, 3u);
    EXPECT_EQ(r[2].type, ttLayer);
    EXPECT_EQ(r[3].type, ttMask);
    sg.SetGenerateThumbnails(false);
    sg.GenLayersThumbnail(d.get(), 1, -1);
    EXPECT_EQ(r.size(), 4u);
}

// A cancelled Compose must leave the group's records as they were. Were they cleaned without the
// pixels being composed, a later pass would take the stale cache for finished.
TEST(SceneGraphCompose, CancelLeavesTheDirtyRecords)
{
    shared_ptr<DocumentData> d = makeDocument(W, H, rgba());
    const unsigned g = addGroup(d, LayerCombiner::Normal);
    addRaster(d, makePlane(rgba(), ctUInt8, 64, 64, [](int, int, int) { return 200; }), PointT<int>(), LayerCombiner::Normal,
              1.0f, g);
    cSceneGraph sg;
    sg.BuildTree(d, 0, d->activeLayers(), Ombri::Document::sgbmRebuild);
    ChannelsDirty dirty;
    // Fills dirty and brings the nodes' own records up to date, which Compose is then given to
    // work from.
    for (size_t i = 0; i < sg.nodes().size(); ++i)
        sg.nodes()[i]->UpdateDirty(dirty, true, i == 0);
    cBaseNodeSG* group = sg.LayerNode(g);
    // A copy, not a reference, so that it still shows the state before Compose when the two are
    // compared.
    const ChannelsDirty before = group->nodeCache().levels[0].dirty;
    // With an empty record the checks after the cancelled call would pass without proving
    // anything.
    ASSERT_FALSE(before.channels.isEmpty());
    PyramidLevelPP target;
    target.index = 0;
    target.plane = PixelPlane(rgba(), ctUInt8, SizeT<int>(W, H));
    // An arbitrary rectangle that no composition of this 64 x 64 layer would produce by chance;
    // finding it unchanged shows that the cancelled call did not touch the bounds.
    RectT<int> bounds(1, 2, 3, 4);
    // Set before the call, so the composition is already cancelled when it starts.
    std::atomic<int> cancel{1};
    Scriptable::tBufferMgr<PixelPlane> buffers;
    group->Compose(target, dirty, true, bounds, cancel, buffers);
    EXPECT_EQ(bounds, RectT<int>(1, 2, 3, 4));
    EXPECT_EQ(group->nodeCache().levels[0].dirty.channels, before.channels);
    EXPECT_EQ(group->nodeCache().levels[0].dirty.UnionRegion().bounds(), before.UnionRegion().bounds());
    // Without the cancel the same call composes and cleans the group's level.
    cancel.store(0);
    // Repeats the call with the same arguments apart from the flag, which shows that the cancel
    // alone held the work back and that it can be taken up again.
    group->Compose(target, dirty, true, bounds, cancel, buffers);
    EXPECT_TRUE(group->nodeCache().levels[0].dirty.channels.isEmpty());
}

} // namespace SceneGraphTestFile
