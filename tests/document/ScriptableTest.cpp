/*
 * Checks the reference-counted document objects: copying on demand when a pointer is shared, the
 * state of a fresh clone, a pool of named buffers, and a selection's bounds and thumbnails.
 * shared_ptr keeps the count inside the object, and ExclusiveData calls Clone when that count
 * shows another owner.
 */
#include <gtest/gtest.h>

#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/Selection.h"
#include "tests/document/DocumentTestSupport.h"

namespace ScriptableTestFile {

using namespace Ombri;
using namespace Ombri::Document;

namespace {

// Counts its clones, so that a test sees exactly how often a detach copied.
class Counted : public LayerGroup {
public:
    static int clones;
    Counted() = default;
    Counted(const Counted& o) : LayerGroup(o) { ++clones; }
    // Goes through the copy constructor, which does the counting.
    Scriptable* Clone() const override { return new Counted(*this); }
};
int Counted::clones = 0;

} // namespace

TEST(Scriptable, ExclusiveDataCopiesOnlyWhenShared)
{
    // The counter is static and outlives a test, so it starts from zero here.
    Counted::clones = 0;
    shared_ptr<Layer> none;
    none.ExclusiveData();
    EXPECT_TRUE(none.isNull());

    shared_ptr<Layer> a(new Counted());
    const Layer* original = a.get();
    // A sole owner keeps its object; nothing is cloned.
    a.ExclusiveData();
    EXPECT_EQ(a.get(), original);
    EXPECT_EQ(Counted::clones, 0);

    shared_ptr<Layer> b = a;
    EXPECT_EQ(original->refCount(), 2);
    // Now two pointers share the object, so a moves to a clone while b keeps the original, leaving
    // each with a count of 1.
    a.ExclusiveData();
    EXPECT_EQ(Counted::clones, 1);
    EXPECT_NE(a.get(), original);
    EXPECT_EQ(b.get(), original);
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(b->refCount(), 1);
    a.ExclusiveData();
    EXPECT_EQ(Counted::clones, 1);
}

TEST(Scriptable, CloneStartsUnownedWithNameAndParent)
{
    QObject parent;
    RasterLayer layer;
    layer.setParent(&parent);
    layer.setObjectName(QStringLiteral("named"));
    // No smart pointer holds the clone, so its count is 0 and the test must delete it itself.
    Scriptable* clone = layer.Clone();
    EXPECT_EQ(clone->refCount(), 0);
    EXPECT_EQ(clone->objectName(), QStringLiteral("named"));
    EXPECT_EQ(clone->parent(), &parent);
    clone->setParent(nullptr);
    layer.setParent(nullptr);
    delete clone;
}

TEST(Scriptable, BufferPoolYieldsOneEntryPerName)
{
    Scriptable::BufferMgr pool;
    // cache() returns a reference to the slot for that name, so assigning to it fills the pool and
    // later calls find the same buffer.
    pool.cache(QStringLiteral("ShapesLayerCache")) = new Scriptable::sBuffer(16);
    const auto* first = pool.cache(QStringLiteral("ShapesLayerCache")).get();
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(pool.cache(QStringLiteral("ShapesLayerCache")).get(), first);
    EXPECT_EQ(pool.cacheCount(), 1u);
}

TEST(Selection, RasterBoundsAndThumbnails)
{
    Selection s;
    EXPECT_EQ(s.flags(), 10u);
    EXPECT_EQ(s.objectName(), QStringLiteral("Selection"));
    // A raster of zero width counts as no raster at all.
    s.SetRaster(OmbriTest::channelPtr(new DataStorage::DataChannel(SizeT<int>(0, 5), -1)));
    EXPECT_TRUE(s.Raster().isNull());
    EXPECT_TRUE(s.OpacityBounds().isEmpty());
    EXPECT_TRUE(s.flags() & Selection::sfBoundsEmpty);

    s.SetRaster(OmbriTest::channelPtr(OmbriTest::makeChannel<unsigned char>(
        40, 30, [](int x, int y) { return (x >= 5 && x < 9 && y >= 2 && y < 7) ? 200 : 0; })));
    // Right and bottom are exclusive: the last set sample is (8, 6).
    EXPECT_EQ(s.OpacityBounds(), RectT<int>(5, 2, 9, 7));

    QImage out;
    EXPECT_FALSE(s.GetThumbnail(out, 64));
    // A null image does not count as a thumbnail, so the next request still fails.
    s.UpdateThumbnail(QImage(), QString());
    EXPECT_FALSE(s.GetThumbnail(out, -1));
    QImage big(256, 128, QImage::Format_ARGB32);
    big.fill(Qt::red);
    s.UpdateThumbnail(big, QStringLiteral("tag"));
    ASSERT_TRUE(s.GetThumbnail(out, 64));
    // The size is a limit for the longer side: 256 x 128 shrinks to 64 x 32.
    EXPECT_EQ(out.size(), QSize(64, 32));
    EXPECT_EQ(out.text(QStringLiteral("Thumbnail")), QStringLiteral("tag"));
    QImage again;
    ASSERT_TRUE(s.GetThumbnail(again, 64));
    // Equal cache keys mean that the second request returned the same image data instead of
    // scaling again.
    EXPECT_EQ(again.cacheKey(), out.cacheKey());
}

} // namespace ScriptableTestFile
