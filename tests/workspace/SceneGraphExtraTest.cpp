// The compositor's selection and extra pyramids: the active selection copied into
// the selection pyramid where it changed, and the channel shown over the image
// (the active layer's mask or alpha, or the selection) copied into the extra
// pyramid, converted to 8 bits.

#include <gtest/gtest.h>

#include "SceneGraphTestSupport.h"

namespace SceneGraphExtraTestFile {

using namespace OmbriTest;
using Ombri::Document::Detail::cSceneGraph;

namespace {

constexpr int W = 320, H = 200;

SharedPtr<DataChannel> channelOf(PixelPlane* plane, Channel c)
{
    SharedPtr<DataChannel> out(new DataChannel(*plane->channelReadOnly(c)));
    delete plane;
    return out;
}

// An 8-bit raster of w x h with value(x, y).
SharedPtr<DataChannel> raster(Channel c, int w, int h, const std::function<int(int, int)>& value)
{
    return channelOf(makePlane(ChannelSet{c}, ctUInt8, w, h, [&](int, int x, int y) { return value(x, y); }), c);
}

unsigned addSelection(shared_ptr<DocumentData>& doc, unsigned id, const SharedPtr<DataChannel>& r,
                      PointT<int> offset)
{
    shared_ptr<Selection> s(new Selection());
    s->SetId(id);
    s->SetRaster(r);
    s->SetOffset(offset);
    doc->rwSelections().push_back(s);
    return id;
}

// The sample of a one-channel pyramid's level 0 at (x, y).
int at(Ombri::DataStorage::DataPyramid& p, Channel c, int x, int y)
{
    const DataChannel* ch = p.channelReadOnly(c);
    if (!ch)
        return -1;
    PixelPlane one(*ch, c);
    return samples(one, c, RectT<int>(x, y, x + 1, y + 1))[0];
}

// The whole level 0 of a one-channel pyramid.
std::vector<int> whole(Ombri::DataStorage::DataPyramid& p, Channel c)
{
    PixelPlane one(*p.channelReadOnly(c), c);
    return samples(one, c, RectT<int>(0, 0, W, H));
}

int selectionValue(int x, int y) { return (x / 8 + y / 8) % 2 ? 255 : 40; }

// A document with one RGBA layer (16-bit when asked) whose alpha is a ramp, a mask
// at an offset, and a selection at an offset.
struct Scene {
    shared_ptr<DocumentData> doc;
    unsigned layer = 0;
    unsigned selection = 7;
    PointT<int> layerOffset{3, 5};
    PointT<int> maskOffset{64, 64};
    PointT<int> selectionOffset;

    Scene(ChannelType type, PointT<int> selOffset) : selectionOffset(selOffset)
    {
        doc = makeDocument(W, H, rgba(), type);
        const int top = type == ctUInt8 ? 255 : 65535;
        layer = addRaster(doc, makePlane(rgba(), type, 200, 100, [top](int k, int x, int) {
                              return k == 3 ? (x % 128) * 2 * top / 255 : top / 3;
                          }),
                          layerOffset);
        Layer* l = doc->rwGetLayer(layer).get();
        l->SetMask(raster(Channel::Mask, 100, 80, [](int x, int) { return x < 50 ? 255 : 100; }));
        l->SetMaskOffset(maskOffset);
        addSelection(doc, selection, raster(Channel::Selection, 128, 64, selectionValue), selectionOffset);
        ActiveLayers active;
        active.ids = {layer};
        active.focus = 1;
        doc->rwActiveLayers() = active;
    }

    // What the extra pyramid should hold at (x, y) for each shown channel.
    int expectedMask(int x, int y) const
    {
        const int mx = x - maskOffset.x, my = y - maskOffset.y;
        return mx >= 0 && my >= 0 && mx < 100 && my < 80 ? (mx < 50 ? 255 : 100) : 0;
    }
    int expectedAlpha(int x, int y) const
    {
        const int lx = x - layerOffset.x, ly = y - layerOffset.y;
        return lx >= 0 && ly >= 0 && lx < 200 && ly < 100 ? (lx % 128) * 2 : 0;
    }
    int expectedSelection(int x, int y) const
    {
        const int sx = x - selectionOffset.x, sy = y - selectionOffset.y;
        return sx >= 0 && sy >= 0 && sx < 128 && sy < 64 ? selectionValue(sx, sy) : 0;
    }
};

// Every position where the pyramid differs from the expectation.
int mismatches(Ombri::DataStorage::DataPyramid& p, Channel c, const std::function<int(int, int)>& expected)
{
    const std::vector<int> got = whole(p, c);
    int bad = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            bad += got[static_cast<size_t>(y) * W + x] != expected(x, y);
    return bad;
}

} // namespace

struct ExtraCase {
    const char* name;
    ChannelType type;
    ChannelSet working;
    int extraMode;
    int drawMode;
    int source;  // 0 mask, 1 alpha, 2 selection
};

class SceneGraphExtra : public ::testing::TestWithParam<ExtraCase> {};

TEST_P(SceneGraphExtra, ShowsTheChosenChannelIn8Bits)
{
    const ExtraCase& c = GetParam();
    Scene scene(c.type, PointT<int>(64, 128));
    cSceneGraph sg;
    const int built = sg.BuildTree(scene.doc, scene.selection, scene.doc->activeLayers(), Ombri::Document::sgbmRebuild);
    EXPECT_EQ(built & 8, 8) << "an active selection appeared";
    EXPECT_TRUE(sg.SetWorkingChannels(c.working));
    EXPECT_EQ(sg.extraMode(), c.extraMode);
    EXPECT_EQ(sg.DrawExtraMode(), c.drawMode);
    sg.Validate(Ombri::Document::sgvmSync);
    ASSERT_EQ(sg.state(), 4);
    EXPECT_TRUE(sg.extraDirty().isEmpty());
    const std::function<int(int, int)> expected[] = {
        [&](int x, int y) { return scene.expectedMask(x, y); },
        [&](int x, int y) { return scene.expectedAlpha(x, y); },
        [&](int x, int y) { return scene.expectedSelection(x, y); },
    };
    EXPECT_EQ(mismatches(sg.extraPyramid(), Channel::Alpha, expected[c.source]), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SceneGraphExtra,
    ::testing::Values(ExtraCase{"Mask8", ctUInt8, ChannelSet{Channel::Mask}, 2, 0, 0},
                      ExtraCase{"Alpha8", ctUInt8, ChannelSet{Channel::Alpha}, 2, 4, 1},
                      ExtraCase{"Alpha16", ctUInt16, ChannelSet{Channel::Alpha}, 2, 4, 1},
                      ExtraCase{"Selection8", ctUInt8, ChannelSet{Channel::Selection}, 3, 1, 2},
                      ExtraCase{"Selection16", ctUInt16, ChannelSet{Channel::Selection}, 3, 1, 2}),
    [](const ::testing::TestParamInfo<ExtraCase>& info) { return info.param.name; });

TEST(SceneGraphExtra, AMaskPaintedInOneTileIsCopiedThereAlone)
{
    Scene scene(ctUInt8, PointT<int>(0, 0));
    cSceneGraph sg;
    sg.BuildTree(scene.doc, 0, scene.doc->activeLayers(), Ombri::Document::sgbmRebuild);
    ASSERT_TRUE(sg.SetWorkingChannels(ChannelSet{Channel::Mask}));
    sg.Validate(Ombri::Document::sgvmSync);
    ASSERT_EQ(mismatches(sg.extraPyramid(), Channel::Alpha, [&](int x, int y) { return scene.expectedMask(x, y); }),
              0);
    // A new state whose mask has one tile painted (mask coordinates 0..40 x 0..30).
    shared_ptr<DocumentData> next = scene.doc;
    next.ExclusiveData();
    Layer* l = next->rwGetLayer(scene.layer).get();
    l->SetMask(raster(Channel::Mask, 100, 80, [](int x, int y) { return x < 40 && y < 30 ? 9 : x < 50 ? 255 : 100; }));
    sg.BuildTree(next, 0, next->activeLayers(), Ombri::Document::sgbmRebuild);
    EXPECT_EQ(sg.state(), 3);
    sg.Validate(Ombri::Document::sgvmSync);
    EXPECT_EQ(at(sg.extraPyramid(), Channel::Alpha, 64, 64), 9);
    EXPECT_EQ(at(sg.extraPyramid(), Channel::Alpha, 64 + 45, 64), 255);
    EXPECT_EQ(at(sg.extraPyramid(), Channel::Alpha, 64 + 60, 64 + 70), 100);
    EXPECT_EQ(at(sg.extraPyramid(), Channel::Alpha, 10, 10), 0);
}

TEST(SceneGraphExtra, BackToColoursEndsTheExtraAndAnotherLayerFallsBack)
{
    Scene scene(ctUInt8, PointT<int>(0, 0));
    cSceneGraph sg;
    sg.BuildTree(scene.doc, 0, scene.doc->activeLayers(), Ombri::Document::sgbmRebuild);
    ASSERT_TRUE(sg.SetWorkingChannels(ChannelSet{Channel::Mask}));
    EXPECT_FALSE(sg.extraDirty().isEmpty());
    EXPECT_TRUE(sg.SetWorkingChannels(rgba()));
    EXPECT_EQ(sg.extraMode(), 1);
    EXPECT_TRUE(sg.extraDirty().isEmpty());
    // Showing the mask of a layer that has none falls back to the composite.
    ASSERT_TRUE(sg.SetWorkingChannels(ChannelSet{Channel::Mask}));
    EXPECT_EQ(sg.SetActiveLayer(nullptr, 1), 4);
    EXPECT_EQ(sg.extraMode(), 1);
    EXPECT_EQ(sg.workingChannels(), rgba());
}

// The selection pyramid follows the active selection: copied where it changed,
// cleared where it went, and a vanished selection is reported with 8.
TEST(SceneGraphSelection, FollowsTheActiveSelectionTileByTile)
{
    for (PointT<int> offset : {PointT<int>(64, 128), PointT<int>(3, 5)}) {
        SCOPED_TRACE(testing::Message() << "offset " << offset.x << "," << offset.y);
        Scene scene(ctUInt8, offset);
        cSceneGraph sg;
        EXPECT_EQ(sg.BuildTree(scene.doc, scene.selection, scene.doc->activeLayers(), Ombri::Document::sgbmRebuild) &
                      8,
                  8);
        sg.Validate(Ombri::Document::sgvmSync);
        EXPECT_TRUE(sg.selectionDirty().isEmpty());
        EXPECT_EQ(sg.selectionBounds(), RectT<int>(offset.x, offset.y, offset.x + 128, std::min(H, offset.y + 64)));
        EXPECT_EQ(mismatches(sg.selectionPyramid(), Channel::Selection,
                             [&](int x, int y) { return scene.expectedSelection(x, y); }),
                  0);

        // The same id with a raster that differs in one tile: only that tile is dirty.
        shared_ptr<DocumentData> next = scene.doc;
        next.ExclusiveData();
        shared_ptr<Selection> changed(new Selection(*next->GetSelection(scene.selection, false)));
        // A copy shares the old raster's tiles; one of them is painted.
        SharedPtr<DataChannel> painted(new DataChannel(*changed->Raster().constData()));
        const uint8_t one = 1;
        painted.data()->fillRect(RectT<int>(64, 0, 128, 64), &one);
        changed->SetRaster(painted);
        for (auto& s : next->rwSelections())
            if (s->id() == scene.selection)
                s = changed;
        EXPECT_EQ(sg.BuildTree(next, scene.selection, next->activeLayers(), Ombri::Document::sgbmRebuild) & 8, 0);
        EXPECT_EQ(sg.selectionDirty().bounds(),
                  RectT<int>(offset.x + 64, offset.y, offset.x + 128, std::min(H, offset.y + 64)));
        sg.Validate(Ombri::Document::sgvmSync);
        EXPECT_EQ(at(sg.selectionPyramid(), Channel::Selection, offset.x + 70, offset.y + 3), 1);
        EXPECT_EQ(at(sg.selectionPyramid(), Channel::Selection, offset.x + 3, offset.y + 3), selectionValue(3, 3));

        // No active selection any more: reported, and the pyramid is emptied.
        EXPECT_EQ(sg.BuildTree(next, 0, next->activeLayers(), Ombri::Document::sgbmRebuild) & 8, 8);
        sg.Validate(Ombri::Document::sgvmSync);
        EXPECT_EQ(mismatches(sg.selectionPyramid(), Channel::Selection, [](int, int) { return 0; }), 0);
        EXPECT_TRUE(sg.selectionBounds().isEmpty());
    }
}

TEST(SceneGraphSelection, ShownInTheExtraAndFallingBackWhenItGoes)
{
    Scene scene(ctUInt8, PointT<int>(64, 64));
    cSceneGraph sg;
    sg.BuildTree(scene.doc, scene.selection, scene.doc->activeLayers(), Ombri::Document::sgbmRebuild);
    ASSERT_TRUE(sg.SetWorkingChannels(ChannelSet{Channel::Selection}));
    sg.Validate(Ombri::Document::sgvmSync);
    EXPECT_EQ(at(sg.extraPyramid(), Channel::Alpha, 64, 64), selectionValue(0, 0));
    // The selection goes away while shown: the composite's channels come back.
    EXPECT_EQ(sg.SetActiveSelection(nullptr), 4 | 8);
    EXPECT_EQ(sg.extraMode(), 1);
    EXPECT_EQ(sg.workingChannels(), rgba());
}

// Dissolve keeps or drops whole pixels by the layer's opacity, the same way as
// the layer combiner over whole planes.
TEST(SceneGraphCompose, DissolveMatchesWholePlaneBlends)
{
    for (ChannelType type : {ctUInt8, ctUInt16}) {
        SCOPED_TRACE(type);
        const int top = type == ctUInt8 ? 255 : 65535;
        shared_ptr<DocumentData> d = makeDocument(W, H, rgba(), type);
        addRaster(d, makePlane(rgba(), type, W, H, [top](int k, int x, int) { return k == 3 ? top : x % 200; }));
        addRaster(d, makePlane(rgba(), type, 150, 90, [top](int k, int x, int y) {
                      return k == 3 ? ((x + y) % 5 ? top : top / 3) : k * 60 * top / 255;
                  }),
                  PointT<int>(33, 17), LayerCombiner::Dissolve, 0.4f);
        cSceneGraph sg;
        sg.BuildTree(d, 0, d->activeLayers(), Ombri::Document::sgbmRebuild);
        sg.Validate(Ombri::Document::sgvmSync);
        const PixelPlane& out = sg.composite().levels[0].plane;
        EXPECT_EQ(differences(out, referenceComposite(*d), rgba()), 0);
        // Dissolve keeps some pixels whole and drops others.
        const std::vector<int> a = samples(out, Channel::Blue, RectT<int>(33, 17, 183, 107));
        int kept = 0;
        for (int v : a)
            kept += v == 120 * top / 255;
        EXPECT_GT(kept, 0);
        EXPECT_LT(kept, int(a.size()));
    }
}

} // namespace SceneGraphExtraTestFile
