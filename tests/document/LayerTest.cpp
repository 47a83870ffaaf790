/*
 * Checks layers alone and in small trees: initial state, visibility, child lookup, traversal
 * order, and the cached opacity bounds and thumbnails. Helpers build layers and planes with a
 * known opaque rectangle, and a recording visitor turns a traversal into a string to compare. The
 * cache tests depend on call order: a read settles the bounds, write access or an explicit dirty
 * call makes them stale, and a later read or incremental update can settle them again. Trees hold
 * layers by shared pointer, so comparing addresses tells a shared layer from a detached copy.
 */
#include <gtest/gtest.h>

#include <string>

#include "datastorage/imaging/OpacityBounds.h"
#include "document/AdjustLayer.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "tests/document/DocumentTestSupport.h"

namespace LayerTestFile {

using namespace Ombri;
using namespace Ombri::Document;
using DataStorage::Channel;
using DataStorage::ChannelSet;
using DataStorage::PixelPlane;

namespace {

shared_ptr<Layer> raster(unsigned id)
{
    shared_ptr<Layer> l(new RasterLayer());
    l->SetId(id);
    return l;
}

// The cast is unchecked, so the pointer must hold a LayerGroup. The shared object is edited in
// place, so other holders of the pointer see the change too.
LayerGroup* asGroup(const shared_ptr<Layer>& p) { return static_cast<LayerGroup*>(const_cast<Layer*>(p.get())); }

// A plane of w x h with RGB, and Alpha opaque only inside `opaque` when asked.
SharedPtr<PixelPlane> plane(int w, int h, bool withAlpha, const RectT<int>& opaque = RectT<int>())
{
    ChannelSet set{Channel::Red, Channel::Green, Channel::Blue};
    if (withAlpha)
        set.addChannel(Channel::Alpha);
    SharedPtr<PixelPlane> p(new PixelPlane(set, -1, SizeT<int>(w, h)));
    if (withAlpha && !opaque.isEmpty()) {
        // fillRect takes the sample by address, so its type must match the plane's: unsigned char
        // goes with type -1.
        const unsigned char v = 255;
        p.data()->channelReadWrite(Channel::Alpha)->fillRect(opaque, &v);
    }
    return p;
}

// Records the visits in order.
class Recorder : public LayerVisitor {
public:
    // The default stopAt is an id no layer in these tests has, so the traversal runs to its end.
    Recorder(bool groupsFirst, bool forward, unsigned stopAt = ~0u) : LayerVisitor(groupsFirst, forward), stopAt(stopAt) {}
    void EnterLayerGroup(const LayerGroup* g) override
    {
        // The mark is written before the base call, so anything logged during that call comes
        // after it.
        log += "<" + std::to_string(g->id());
        LayerVisitor::EnterLayerGroup(g);
    }
    void ExitLayerGroup(const LayerGroup* g) override
    {
        log += ">" + std::to_string(g->id());
        LayerVisitor::ExitLayerGroup(g);
    }
    void VisitLayerDefault(const Layer* l) override
    {
        log += " " + std::to_string(l->id());
        // The id is logged before stop is set, so the stopping layer itself still appears: with
        // stopAt 3 the log has " 3" but not the " 2" after it.
        if (l->id() == stopAt)
            stop = true;
    }
    unsigned stopAt;
    std::string log;
};

} // namespace

TEST(Layer, KindsAndNewState)
{
    RasterLayer r;
    LayerGroup g;
    AdjustLayer a;
    ShapesLayer s;
    TextLayer t;
    struct Row {
        const char* name;
        const Layer* layer;
        int type;
        int flags;
        const char* object;
    } rows[] = {{"group", &g, 0, 0, "LayerGroup"},
                {"raster", &r, 1, 11, "RasterLayer"},
                {"text", &t, 3, 22, "TextLayer"},
                {"adjustment", &a, 4, 0, "AdjustLayer"},
                {"shapes", &s, 5, 6, "ShapesLayer"}};
    for (const Row& row : rows) {
        EXPECT_EQ(row.layer->GetLayerType(), row.type) << row.name;
        EXPECT_EQ(row.layer->GetContentFlags(), row.flags) << row.name;
        // The kinds differ in type and content flags but must all start from the same state bits.
        EXPECT_EQ(unsigned(row.layer->state()), 363u) << row.name;
        EXPECT_EQ(row.layer->objectName(), QString::fromLatin1(row.object)) << row.name;
        EXPECT_EQ(row.layer->EffectsCount(LayerEffect::epAll), 0) << row.name;
    }
}

TEST(Layer, VisibilityNeedsBlendChannelsAndVisibleChild)
{
    shared_ptr<Layer> r = raster(1);
    EXPECT_FALSE(r->IsVisible());
    r->SetBlendChannels(ChannelSet{Channel::Alpha});
    EXPECT_TRUE(r->IsVisible());
    LayerGroup g;
    g.SetBlendChannels(ChannelSet{Channel::Alpha});
    // Blend channels are not enough for a group: without children it has nothing to show.
    EXPECT_FALSE(g.IsVisible());
    g.AddChild(r, 0, imAbove);
    EXPECT_TRUE(g.IsVisible());
    // The group holds this same layer, so clearing the state through r must change the group's
    // answer although the group itself is not touched.
    r->SetState(LayerState());
    EXPECT_FALSE(g.IsVisible());
}

TEST(Layer, MaskOfZeroWidthIsDropped)
{
    RasterLayer l;
    l.SetMask(OmbriTest::channelPtr(new DataStorage::DataChannel(SizeT<int>(0, 4), -1)));
    EXPECT_FALSE(l.hasMask());
    EXPECT_TRUE(l.MaskOpacityBounds().isEmpty());
    // Empty and not stale together mean the bounds are settled, so no scan is pending for the
    // dropped mask.
    EXPECT_TRUE(l.state() & lsMaskBoundsEmpty);
    EXPECT_FALSE(l.state() & lsMaskBoundsStale);
    EXPECT_TRUE(l.GetMaskXForm(true).IsEmpty());
}

TEST(Layer, RwGetChildDetachesOnlyThePath)
{
    // The tree, front child first, is root(4, 1(5, 2(6, 3))), so reaching leaf 3 passes through
    // groups 1 and 2.
    shared_ptr<LayerGroup> root(new LayerGroup());
    shared_ptr<Layer> g1(new LayerGroup()), g2(new LayerGroup()), leaf = raster(3), sibling1 = raster(4),
        sibling2 = raster(5), sibling3 = raster(6);
    g1->SetId(1);
    g2->SetId(2);
    asGroup(g2)->AddChild(leaf, 0, imAbove);
    asGroup(g2)->AddChild(sibling3, 0, imAbove);
    asGroup(g1)->AddChild(g2, 0, imAbove);
    asGroup(g1)->AddChild(sibling2, 0, imAbove);
    root->AddChild(g1, 0, imAbove);
    root->AddChild(sibling1, 0, imAbove);
    shared_ptr<LayerGroup> other = root;  // a second state shares everything
    // Gives root its own group object while its children are still shared with other; the checks
    // below need that starting point.
    root.ExclusiveData();

    EXPECT_EQ(root->GetChild(3).get(), leaf.get());
    // The result refers to the slot in the detached parent. The layer in it is still shared, so a
    // caller who wants to edit it must detach it through this reference first.
    shared_ptr<Layer>& found = root->rwGetChild(3);
    EXPECT_EQ(found.get(), leaf.get());                      // the layer itself is not detached
    EXPECT_NE(root->GetChild(1).get(), g1.get());            // G1 detached
    EXPECT_NE(root->GetChild(2).get(), g2.get());            // G2 detached
    EXPECT_EQ(other->GetChild(1).get(), g1.get());           // the other state keeps both
    EXPECT_EQ(root->GetChild(4).get(), sibling1.get());      // siblings stay shared
    EXPECT_EQ(root->GetChild(5).get(), sibling2.get());
    EXPECT_EQ(root->GetChild(6).get(), sibling3.get());
    // An id found nowhere in the tree gives a null pointer, so callers must test the result.
    EXPECT_TRUE(root->rwGetChild(99).isNull());
    EXPECT_TRUE(root->GetChild(99).isNull());
}

TEST(Layer, VisitorOrdersAndStop)
{
    LayerGroup root;
    shared_ptr<Layer> g(new LayerGroup());
    g->SetId(1);
    asGroup(g)->AddChild(raster(2), 0, imAbove);
    asGroup(g)->AddChild(raster(3), 0, imAbove);  // children of g: 3, 2
    root.AddChild(g, 0, imAbove);
    root.AddChild(raster(4), 0, imAbove);  // children of root: 4, 1
    // In the expected logs "<1" is entering group 1, ">1" leaving it and " 1" its own visit.
    // Forward starts at child index 0, backward at the last. Stopping at 3 skips 2, yet the exits
    // of 1 and 0 still come, so enter and exit stay paired.
    struct Row {
        const char* name;
        bool groupsFirst, forward;
        unsigned stopAt;
        const char* expected;
    } rows[] = {
        {"groups on exit, forward", false, true, ~0u, "<0 4<1 3 2>1 1>0 0"},
        {"groups first, forward", true, true, ~0u, "<0 0 4<1 1 3 2>1>0"},
        {"groups on exit, backward", false, false, ~0u, "<0<1 2 3>1 1 4>0 0"},
        {"stop inside still exits every group", false, true, 3u, "<0 4<1 3>1 1>0 0"},
    };
    for (const Row& r : rows) {
        // Needs a new recorder for each row, because both the log and the stop flag carry over
        // between traversals.
        Recorder rec(r.groupsFirst, r.forward, r.stopAt);
        root.Accept(&rec);
        EXPECT_EQ(rec.log, r.expected) << r.name;
    }
    // A visitor stopped beforehand must not even enter the root, so no unpaired mark is logged.
    Recorder stopped(false, true);
    stopped.stop = true;
    root.Accept(&stopped);
    EXPECT_EQ(stopped.log, "");
}

TEST(LayerCaches, OpacityBoundsOfRasterLayer)
{
    RasterLayer none;
    EXPECT_TRUE(none.OpacityBounds().isEmpty());
    EXPECT_TRUE(none.state() & lsBoundsEmpty);
    Scriptable::BufferMgr pool;
    EXPECT_TRUE(none.GetXForm(pool, true).IsEmpty());
    EXPECT_TRUE(none.OpacityBounds().isEmpty());

    RasterLayer l;
    l.SetPlane(plane(100, 80, true, RectT<int>(10, 20, 30, 40)));
    EXPECT_EQ(l.OpacityBounds(), RectT<int>(10, 20, 30, 40));
    EXPECT_FALSE(l.state() & (lsBoundsEmpty | lsBoundsStale));
    // rwPlane marks the bounds stale: the next read scans again.
    RasterLayer::PlanePtr& p = l.rwPlane();
    EXPECT_TRUE(l.state() & lsBoundsStale);
    const unsigned char v = 255;
    // The stale mark came from rwPlane, not from this fill. The fill has to precede the next read,
    // which settles the bounds again.
    p.data()->channelReadWrite(Channel::Alpha)->fillRect(RectT<int>(50, 50, 60, 60), &v);
    // Rectangles are left, top, right, bottom, so the box around (10, 20, 30, 40) and (50, 50, 60,
    // 60) is (10, 20, 60, 60).
    EXPECT_EQ(l.OpacityBounds(), RectT<int>(10, 20, 60, 60));
}

TEST(LayerCaches, PlaneWithoutAlphaIsOpaqueOverItsPlane)
{
    RasterLayer l;
    l.SetPlane(plane(100, 80, false));
    l.SetOffset(PointT<int>(5, 6));
    // Bounds are in the plane's own coordinates, so the offset (5, 6) does not show here; the
    // transform's contents add it: 100 + 5 = 105 and 80 + 6 = 86.
    EXPECT_EQ(l.OpacityBounds(), RectT<int>(0, 0, 100, 80));
    Scriptable::BufferMgr pool;
    const sDocXForm x = l.GetXForm(pool, true);
    ASSERT_FALSE(x.IsEmpty());
    EXPECT_EQ(x.contents, RectT<int>(5, 6, 105, 86));
    // A plane whose alpha is all zero has empty bounds and so no transform.
    RasterLayer t;
    t.SetPlane(plane(100, 80, true));
    EXPECT_TRUE(t.OpacityBounds().isEmpty());
    EXPECT_TRUE(t.GetXForm(pool, true).IsEmpty());
}

TEST(LayerCaches, IncrementalUpdates)
{
    RasterLayer l;
    SharedPtr<PixelPlane> p = plane(200, 200, true, RectT<int>(50, 50, 150, 150));
    l.SetPlane(p);
    EXPECT_EQ(l.OpacityBounds(), RectT<int>(50, 50, 150, 150));
    // Painting through this pointer avoids rwPlane, so only the explicit calls below change the
    // state of the cached bounds.
    const DataStorage::DataChannel* alpha = p.constData()->channelReadOnly(Channel::Alpha);
    // Painting outside the cached bounds but telling only about an inner change:
    // the bounds must stay (no scan) and become valid.
    const unsigned char v = 255;
    const_cast<DataStorage::DataChannel*>(alpha)->fillRect(RectT<int>(0, 0, 5, 5), &v);
    l.SetDirtyOpacityBounds();
    const RectT<int> inner(60, 60, 70, 70);
    // The inner rectangle lies wholly within 50..150, so the old bounds stand. A full scan would
    // have found the painted corner and returned (0, 0, 150, 150).
    l.Layer::DoOpacityBounds(alpha, &inner);
    EXPECT_EQ(l.OpacityBounds(), RectT<int>(50, 50, 150, 150));
    // An edge-crossing change scans the union of the bounds and the change.
    const_cast<DataStorage::DataChannel*>(alpha)->fillRect(RectT<int>(140, 100, 170, 110), &v);
    const RectT<int> edge(140, 100, 170, 110);
    // The change crosses the right edge at 150, so (50, 50, 170, 150) is scanned. The corner
    // painted earlier lies outside that union and stays unnoticed.
    l.Layer::DoOpacityBounds(alpha, &edge);
    EXPECT_EQ(l.OpacityBounds(), RectT<int>(50, 50, 170, 150));
    // A disjoint change adds its own bounds; an empty disjoint one changes nothing.
    const RectT<int> far(180, 180, 190, 190);
    l.SetDirtyOpacityBounds();
    l.Layer::DoOpacityBounds(alpha, &far);
    // Nothing opaque was found in the disjoint rectangle, so the call must not clear the stale
    // mark.
    EXPECT_TRUE(l.state() & lsBoundsStale);
    const_cast<DataStorage::DataChannel*>(alpha)->fillRect(RectT<int>(185, 185, 187, 188), &v);
    // Only the painted part of the change counts: (185, 185, 187, 188) joined to (50, 50, 170,
    // 150) gives (50, 50, 187, 188).
    l.Layer::DoOpacityBounds(alpha, &far);
    EXPECT_EQ(l.OpacityBounds(), RectT<int>(50, 50, 187, 188));
}

TEST(LayerCaches, Thumbnails)
{
    RasterLayer l;
    QImage wide(1000, 500, QImage::Format_ARGB32);
    wide.fill(Qt::green);
    l.UpdateThumbnail(wide, false, QStringLiteral("t1"));
    QImage out;
    ASSERT_TRUE(l.GetThumbnail(out, false, -1));
    // The longer side is reduced to 256 with the proportions kept: 1000 x 500 becomes 256 x 128.
    EXPECT_EQ(out.size(), QSize(256, 128));
    ASSERT_TRUE(l.GetThumbnail(out, false, 64));
    EXPECT_EQ(out.size(), QSize(64, 32));
    EXPECT_EQ(out.text(QStringLiteral("Thumbnail")), QStringLiteral("t1"));
    QImage again;
    l.GetThumbnail(again, false, 64);
    // Equal cache keys show that the second request for size 64 returned the same image data
    // instead of scaling again.
    EXPECT_EQ(again.cacheKey(), out.cacheKey());
    ASSERT_TRUE(l.GetThumbnail(out, false, -1));
    EXPECT_EQ(out.size(), QSize(256, 128));
    // This layer was given no mask, so the update with true leaves nothing to read back, and the
    // entry stored with false keeps its tag.
    l.UpdateThumbnail(wide, true, QStringLiteral("m"));
    EXPECT_FALSE(l.GetThumbnail(out, true, -1));
    EXPECT_TRUE(l.GetThumbnailTag(true).isEmpty());
    EXPECT_EQ(l.GetThumbnailTag(false), QStringLiteral("t1"));
}

} // namespace LayerTestFile
