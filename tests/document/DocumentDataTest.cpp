/*
 * Checks how a document state holds its layer tree, active layers, metadata and thumbnails, by
 * building small trees in memory and reading them back. Writes go through rwRoot, internalAddLayer
 * and the other rw accessors; root, GetLayer and GetParentsToLayer read the result. States copied
 * from one another share their tree and metadata until one of them writes, so several tests
 * compare raw pointers to see what is still shared.
 */
#include <gtest/gtest.h>

#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/RasterLayer.h"
#include "tests/common/LogCapture.h"

namespace DocumentDataTestFile {

using namespace Ombri;
using namespace Ombri::Document;
using DataStorage::Channel;

namespace {

// Id 0 means "not assigned yet": internalAddLayer then picks an id, whereas tests that call
// AddChild directly pass the id they want to look up later.
shared_ptr<Layer> raster(unsigned id = 0)
{
    shared_ptr<Layer> l(new RasterLayer());
    l->SetId(id);
    return l;
}

shared_ptr<Layer> group(unsigned id = 0)
{
    shared_ptr<Layer> l(new LayerGroup());
    l->SetId(id);
    return l;
}

// Gives write access to the very object p points at, so the group keeps its address while children
// are added. The static_cast is unchecked: p must hold a LayerGroup.
LayerGroup* asGroup(const shared_ptr<Layer>& p) { return static_cast<LayerGroup*>(const_cast<Layer*>(p.get())); }

} // namespace

TEST(DocumentData, NewStateAndCopySharing)
{
    shared_ptr<DocumentData> a(new DocumentData());
    EXPECT_EQ(a->channelSet(), DataStorage::ChannelSet({Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}));
    EXPECT_EQ(a->channelType(), -1);
    EXPECT_EQ(a->size(), SizeT<int>(0, 0));
    EXPECT_TRUE(a->metaData().isNull());
    ASSERT_FALSE(a->root().isNull());
    EXPECT_EQ(a->root()->id(), 0u);
    EXPECT_TRUE(a->activeLayers().ids.empty());
    EXPECT_EQ(a->MetaData_GetDPI(), PointT<double>(72, 72));
    // The root itself has id 0, yet looking up 0 gives null, because 0 stands for "no layer" in
    // lookups.
    EXPECT_TRUE(a->GetLayer(0).isNull());
    EXPECT_TRUE(a->GetSelection(0, false).isNull());

    a->SetMetaData(shared_ptr<MetaData>(new MetaData()));
    a->rwActiveLayers().SetSingleActiveLayer(5);
    // The pointer copy shares one state. ExclusiveData then gives b a DocumentData of its own,
    // whose root and metadata are still the same objects as those of a.
    shared_ptr<DocumentData> b = a;
    b.ExclusiveData();
    ASSERT_NE(a.get(), b.get());
    EXPECT_EQ(a->root().get(), b->root().get());
    EXPECT_EQ(a->metaData().get(), b->metaData().get());
    b->rwActiveLayers().SetSingleActiveLayer(7);
    EXPECT_TRUE(a->activeLayers().ExistLayer(5));
    EXPECT_FALSE(a->activeLayers().ExistLayer(7));
    // A metadata write detaches the tree of that state only.
    b->MetaData_rwGetSection("/STD")->SetValue("Width", 3);
    EXPECT_NE(a->metaData().get(), b->metaData().get());
    EXPECT_TRUE(a->MetaData_GetSection("/STD").isNull());
}

// The new id is the smallest positive one not in use: 1, 2, 4 leave the gap 3, while 1, 2, 3 lead
// to 4. A duplicate must not shift the result, so 1, 1, 2 gives 3.
TEST(DocumentData, MakeLayerIdTable)
{
    struct Row {
        const char* name;
        std::vector<unsigned> ids;
        unsigned expected;
    } rows[] = {
        {"empty", {}, 1}, {"1 2 4", {1, 2, 4}, 3}, {"1 2 3", {1, 2, 3}, 4},
        {"2 3", {2, 3}, 1}, {"1 3", {1, 3}, 2}, {"duplicates", {1, 1, 2}, 3},
    };
    for (const Row& r : rows) {
        DocumentData d;
        for (unsigned id : r.ids)
            d.rwRoot()->AddChild(raster(id), 0, imAbove);
        EXPECT_EQ(d.MakeLayerId(), r.expected) << r.name;
    }
    // Ids of groups and nested layers count.
    DocumentData d;
    shared_ptr<Layer> g = group(1);
    asGroup(g)->AddChild(raster(2), 0, imAbove);
    d.rwRoot()->AddChild(g, 0, imAbove);
    EXPECT_EQ(d.MakeLayerId(), 3u);
}

TEST(DocumentData, InternalAddLayerAndRefusedParent)
{
    DocumentData d;
    shared_ptr<Layer> first = raster();
    EXPECT_EQ(d.internalAddLayer(first, 0, 0, imAbove), 1u);
    EXPECT_EQ(first->id(), 1u);
    EXPECT_EQ(d.activeLayers().ids, std::vector<unsigned>{1});
    shared_ptr<Layer> second = raster();
    EXPECT_EQ(d.internalAddLayer(second, 0, 0, imAbove), 2u);
    // The first layer became active while the list was empty; the second insertion leaves that
    // choice alone.
    EXPECT_EQ(d.activeLayers().ids, std::vector<unsigned>{1});
    // Reference 0 inserts at index 0, so the newer layer comes before the older one.
    EXPECT_EQ(d.root()->children()[0]->id(), 2u);
    shared_ptr<Layer> kept = raster(9);
    EXPECT_EQ(d.internalAddLayer(kept, 0, 0, imAbove), 9u);

    // A refused parent changes nothing: no id, no active entry, no insertion.
    for (unsigned parent : {1u, 42u}) {
        // Parent 1 exists but is a raster layer, and parent 42 does not exist. Both are refused
        // with the result 0 and a critical message.
        DocumentData e;
        shared_ptr<Layer> only = raster(1);
        e.rwRoot()->AddChild(only, 0, imAbove);
        shared_ptr<Layer> l = raster();
        OmbriTest::LogCapture log;
        EXPECT_EQ(e.internalAddLayer(l, parent, 0, imAbove), 0u);
        EXPECT_TRUE(log.containsCritical(QString::asprintf("ParentId(%d) isn't LayerGroup\n", parent)));
        EXPECT_EQ(l->id(), 0u);
        EXPECT_TRUE(e.activeLayers().ids.empty());
        EXPECT_EQ(e.root()->children().size(), 1u);
    }
}

// After ExclusiveData both states still share the group, so inserting through b has to give b its
// own root and group first. Otherwise the new layer would appear in a as well. It gets id 2
// because the group took 1.
TEST(DocumentData, AddIntoSharedGroupDetachesPath)
{
    shared_ptr<DocumentData> a(new DocumentData());
    shared_ptr<Layer> g = group();
    a->internalAddLayer(g, 0, 0, imAbove);
    shared_ptr<DocumentData> b = a;
    b.ExclusiveData();
    shared_ptr<Layer> l = raster();
    EXPECT_EQ(b->internalAddLayer(l, 1, 0, imAbove), 2u);
    EXPECT_TRUE(static_cast<const LayerGroup*>(a->GetLayer(1).get())->children().empty());
    EXPECT_EQ(static_cast<const LayerGroup*>(b->GetLayer(1).get())->children().size(), 1u);
}

TEST(DocumentData, AddChildPositions)
{
    // Index 0 is the top of the list. Above layer 13 means taking over its index 2, below it means
    // index 3. An unknown reference falls back to index 0, even with imBelow.
    struct Row {
        const char* name;
        unsigned reference;
        eInsertMode mode;
        size_t index;
    } rows[] = {{"reference 0", 0, imAbove, 0}, {"below third", 13, imBelow, 3}, {"above third", 13, imAbove, 2},
                {"unknown reference", 99, imBelow, 0}};
    for (const Row& r : rows) {
        LayerGroup g;
        // Each insertion goes to index 0, so adding 15 down to 11 leaves the children in the order
        // 11 to 15.
        for (unsigned id : {15u, 14u, 13u, 12u, 11u})
            g.AddChild(raster(id), 0, imAbove);
        ASSERT_EQ(g.children()[2]->id(), 13u);
        g.AddChild(raster(50), r.reference, r.mode);
        EXPECT_EQ(g.children()[r.index]->id(), 50u) << r.name;
    }
}

TEST(DocumentData, ParentsVisibilityAndLocks)
{
    DocumentData d;
    shared_ptr<Layer> g1 = group(1), g2 = group(2), leaf = raster(3), top = raster(4);
    // Builds root > g1 > g2 > leaf, with top directly under the root.
    asGroup(g2)->AddChild(leaf, 0, imAbove);
    asGroup(g1)->AddChild(g2, 0, imAbove);
    d.rwRoot()->AddChild(g1, 0, imAbove);
    d.rwRoot()->AddChild(top, 0, imAbove);
    std::vector<const LayerGroup*> parents;
    // The last argument sets the order: true starts at the nearest group, false at the root. Each
    // call refills the vector, which ends up empty for id 0 and for an unknown id.
    d.GetParentsToLayer(3, parents, true);
    ASSERT_EQ(parents.size(), 3u);
    EXPECT_EQ(parents[0], g2.get());
    EXPECT_EQ(parents[2], d.root().get());
    d.GetParentsToLayer(3, parents, false);
    EXPECT_EQ(parents[0], d.root().get());
    d.GetParentsToLayer(4, parents, true);
    EXPECT_EQ(parents, std::vector<const LayerGroup*>{d.root().get()});
    d.GetParentsToLayer(0, parents, true);
    EXPECT_TRUE(parents.empty());
    d.GetParentsToLayer(77, parents, true);
    EXPECT_TRUE(parents.empty());

    EXPECT_TRUE(d.IsLayerVisible(3));
    d.rwRoot()->SetState(LayerState());
    EXPECT_TRUE(d.IsLayerVisible(3));  // the root's own bit does not count
    // Hiding one group on the path hides the leaf, whose own state does not change.
    g2->SetState(g2->state() & ~LayerState(lsVisible));
    EXPECT_FALSE(d.IsLayerVisible(3));
    EXPECT_FALSE(d.IsLayerVisible(77));

    // Locks are combined with OR over the layer and its groups, leaving out the root: 0x1 | 0x2
    // gives 0x3, and the root's 0x100 shows up in neither sum. An unknown id yields 16.
    d.rwRoot()->SetLayerLocks(LayerLocks(0x100));
    g1->SetLayerLocks(LayerLocks(0x2));
    leaf->SetLayerLocks(LayerLocks(0x1));
    EXPECT_EQ(d.TotalLayerLocks(3), 0x3u);
    EXPECT_EQ(d.TotalLayerLocks(4), 0u);
    EXPECT_EQ(d.TotalLayerLocks(77), 16u);
}

TEST(DocumentData, DpiTable)
{
    // Unit 2 takes the values per inch, unit 3 per centimetre, so 100 and 50 times 2.54 give 254
    // and 127. A missing unit or an unusable x resets both axes to 72, although y holds a valid
    // 300.
    struct Row {
        const char* name;
        QVariant x, y, unit;
        PointT<double> expected;
    } rows[] = {
        {"inches", 300, 300, 2, {300, 300}},
        {"centimetres", 100, 50, 3, {254, 127}},
        {"no unit", 300, 300, QVariant(), {72, 72}},
        {"zero", 0, 300, 2, {72, 72}},
        {"infinite (1/0)", std::numeric_limits<double>::infinity(), 300, 2, {72, 72}},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 300, 2, {72, 72}},
    };
    for (const Row& r : rows) {
        DocumentData d;
        // A new state has null metadata, so it needs a MetaData object first; the rw accessor then
        // creates the missing section on demand.
        d.SetMetaData(shared_ptr<MetaData>(new MetaData()));
        MetaDataSection::ptr_t& std = d.MetaData_rwGetSection("/STD");
        std->SetValue("XResolution", r.x);
        std->SetValue("YResolution", r.y);
        if (r.unit.isValid())
            std->SetValue("ResolutionUnit", r.unit);
        EXPECT_EQ(d.MetaData_GetDPI(), r.expected) << r.name;
    }
}

TEST(DocumentData, ThumbnailsAndTags)
{
    DocumentData d;
    shared_ptr<Layer> l = raster();
    d.internalAddLayer(l, 0, 0, imAbove);
    QImage img(10, 10, QImage::Format_ARGB32);
    img.fill(Qt::blue);
    // Here id 0 does address the root, and a given tag is stored unchanged.
    d.UpdateThumbnail(ttLayer, 0, img, QStringLiteral("doc"));
    EXPECT_EQ(d.root()->GetThumbnailTag(false), QStringLiteral("doc"));
    // With a null tag one is generated from the addresses of the state and the layer and the layer
    // id in hex.
    d.UpdateThumbnail(ttLayer, 1, img, QString());
    EXPECT_EQ(l->GetThumbnailTag(false), genThumbnailTag(&d, l.get()));
    EXPECT_EQ(genThumbnailTag(&d, l.get()),
              QString::asprintf("%p:%p:%x", static_cast<void*>(&d), static_cast<const void*>(l.get()), 1u));
    d.UpdateThumbnail(ttSelection, 3, img, QString());  // no selection: nothing happens
}

TEST(DocumentData, ActiveLayersAndSnapshotInfo)
{
    ActiveLayers a, b;
    a.ids = {3, 1};
    b.ids = {1, 3};
    // The order of the ids counts in the comparison, and so does the focus checked below.
    EXPECT_FALSE(a == b);
    b.ids = {3, 1};
    EXPECT_TRUE(a == b);
    b.focus = 1;
    EXPECT_FALSE(a == b);
    a.Clear();
    EXPECT_TRUE(a.ids.empty());
    a.SetSingleActiveLayer(0);
    EXPECT_TRUE(a.ids.empty());

    snapshots_t list;
    list.entries.emplace_back(shared_ptr<DocumentData>(new DocumentData()), QStringLiteral("open"));
    // This second reference makes the entry shared, so a write through SnapshotInfo that detached
    // it would show as two different pointers.
    shared_ptr<DocumentData> other = list.entries[0].first;
    SnapshotInfo info(list.entries[0].first);
    ActiveLayers set;
    set.SetSingleActiveLayer(4);
    info.SetActiveLayers(set);
    EXPECT_EQ(other.get(), list.entries[0].first.get());  // written in place, not detached
    EXPECT_TRUE(other->activeLayers().ExistLayer(4));
    EXPECT_EQ(list.current, -1);
}

} // namespace DocumentDataTestFile
