// Copy and move assignment of the storage accessors and holders to themselves:
// the tile stays open, its lock and reference counts do not move, and the
// contents stay. A lock lost or taken twice shows in the tile's counts.
#include <gtest/gtest.h>

#include <utility>

#include "datastorage/core/ChannelsDirty.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/core/Region.h"
#include "datastorage/core/SharedPtr.h"
#include "datastorage/core/SmartPtr.h"
#include "datastorage/core/TilePositionHolders.h"

namespace SelfAssignmentTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

// Assigns an object to itself through a reference the compiler cannot see
// through, by copy and then by move.
template <class T>
void assignToSelf(T& x)
{
    // The pointer itself is volatile, so each use of alias reloads it and the compiler cannot
    // assume that it still equals &x. Both assignments therefore really run the operators on one
    // object.
    T* volatile alias = &x;
    x = *alias;
    // The move starts from whatever the copy left behind, so callers check the state once, after
    // both.
    x = std::move(*alias);
}

// A 2 x 1 tile channel whose tiles vary.
DataChannel varyingChannel()
{
    DataChannel ch({128, 64}, ctUInt8);
    for (int i = 0; i < ch.tileCount(); ++i) {
        // The accessor lives for one pass of the loop, so each tile is closed before the next
        // opens and before the channel is returned.
        DataChannel::TileReadWrite w(&ch, i);
        // 4096 is 64 * 64, one byte per pixel of a tile. The cast wraps modulo 256: in tile 0, k =
        // 100 gives 300, stored as 44. Adding i makes the two tiles differ, so data from the wrong
        // tile would show.
        for (int k = 0; k < 4096; ++k)
            w.data[k] = static_cast<unsigned char>(k * 3 + i);
    }
    return ch;
}

struct Counts {
    int refs, reads, writes;
    bool operator==(const Counts& o) const { return refs == o.refs && reads == o.reads && writes == o.writes; }
};

Counts countsOf(const TileDescriptor* t)
{
    // The order must follow the fields of Counts: refs, reads, writes.
    return {t->refCount(), t->readCount(), t->writeCount()};
}

} // namespace

TEST(SelfAssignment, ReadAccessorKeepsItsTileAndLock)
{
    const DataChannel ch = varyingChannel();
    {
        DataChannel::TileReadOnly r(&ch, 1);
        TileDescriptor* t = r.tile;
        ASSERT_NE(t, nullptr);
        const Counts before = countsOf(t);
        // Shows that the open accessor is visible in the counts; without this, the equality check
        // below could pass on a count that never moves.
        EXPECT_EQ(before.reads, 1);
        assignToSelf(r);
        EXPECT_EQ(r.tile, t);
        EXPECT_EQ(r.data, t->data());
        EXPECT_EQ(r.index, 1);
        EXPECT_EQ(r.data[5], static_cast<unsigned char>(5 * 3 + 1));
        EXPECT_TRUE(countsOf(t) == before);
    }
    // Closing released the one read lock.
    EXPECT_EQ(ch.tileAt(1)->readCount(), 0);
}

TEST(SelfAssignment, WriteAccessorKeepsItsTileAndLock)
{
    DataChannel ch = varyingChannel();
    {
        // The inner block closes the accessor before the write count is read for the last time.
        DataChannel::TileReadWrite w(&ch, 0);
        TileDescriptor* t = w.tile;
        ASSERT_NE(t, nullptr);
        const Counts before = countsOf(t);
        EXPECT_EQ(before.writes, 1);
        assignToSelf(w);
        EXPECT_EQ(w.tile, t);
        EXPECT_EQ(w.data, t->data());
        EXPECT_EQ(w.data[7], static_cast<unsigned char>(7 * 3));
        EXPECT_TRUE(countsOf(t) == before);
    }
    EXPECT_EQ(ch.tileAt(0)->writeCount(), 0);
}

TEST(SelfAssignment, CursorsKeepTheirTiles)
{
    DataChannel ch = varyingChannel();
    {
        RODataChannelPositionHolder ro(&ch);
        ro.prepare(PointT<int>(1, 0));
        TileDescriptor* t = ro.tile;
        const Counts before = countsOf(t);
        assignToSelf(ro);
        EXPECT_EQ(ro.tile, t);
        EXPECT_TRUE(countsOf(t) == before);

        // The first cursor is still open here, so its hold may be part of these counts. Only the
        // change across the assignment is compared, not absolute values.
        RODataChannelPosHolderWithNeighbors nb(&ch);
        nb.prepare(PointT<int>(0, 0));
        TileDescriptor* c = nb.center.tile;
        // At (0, 0) the channel has a second tile to the right, and countsOf dereferences this
        // pointer.
        TileDescriptor* r = nb.right.tile;
        const Counts cBefore = countsOf(c);
        const Counts rBefore = countsOf(r);
        assignToSelf(nb);
        EXPECT_EQ(nb.center.tile, c);
        EXPECT_EQ(nb.right.tile, r);
        EXPECT_TRUE(countsOf(c) == cBefore);
        EXPECT_TRUE(countsOf(r) == rBefore);
    }
    {
        // The read cursors went out of scope with the block above, before this one opens a tile
        // for writing.
        RWDataChannelPositionHolder rw(&ch);
        rw.prepare(PointT<int>(0, 0));
        TileDescriptor* t = rw.tile;
        const Counts before = countsOf(t);
        assignToSelf(rw);
        EXPECT_EQ(rw.tile, t);
        EXPECT_TRUE(countsOf(t) == before);
    }
    EXPECT_EQ(ch.tileAt(0)->readCount() + ch.tileAt(0)->writeCount(), 0);
    EXPECT_EQ(ch.tileAt(1)->readCount() + ch.tileAt(1)->writeCount(), 0);
}

TEST(SelfAssignment, PointersAndChannelsKeepTheirObjects)
{
    DataChannel ch = varyingChannel();
    SmartPtr<TileDescriptor> tile = ch.tileAt(0);
    // Read after the local pointer took hold of the tile, so the baseline already includes it.
    const int refs = tile->refCount();
    assignToSelf(tile);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->refCount(), refs);

    SharedPtr<DataChannel> shared(new DataChannel(ch));
    const DataChannel* held = shared.constData();
    assignToSelf(shared);
    EXPECT_EQ(shared.constData(), held);
    // The raw pointer adds no reference, so shared is the only owner: an extra reference would
    // give 2.
    EXPECT_EQ(held->refCount(), 1);

    // The copy inside shared is still alive, so any hold it has on the tile is in both snapshots.
    const Counts before = countsOf(ch.tileAt(1).get());
    assignToSelf(ch);
    EXPECT_EQ(ch.tileCount(), 2);
    EXPECT_TRUE(countsOf(ch.tileAt(1).get()) == before);
    DataChannel::TileReadOnly r(&ch, 1);
    EXPECT_EQ(r.data[9], static_cast<unsigned char>(9 * 3 + 1));
}

TEST(SelfAssignment, RegionsKeepTheirRectangles)
{
    Detail::tRegion<int> region;
    region.add(RectT<int>(0, 0, 10, 10));
    region.add(RectT<int>(20, 0, 30, 10));
    const Detail::tRegion<int> copy = region;
    assignToSelf(region);
    // Stops the test on a mismatch, so the loop below never indexes past the end of region.
    ASSERT_EQ(region.count(), copy.count());
    for (int i = 0; i < copy.count(); ++i)
        EXPECT_EQ(region[i], copy[i]);
    // The bounds span both rectangles and the gap between x = 10 and x = 20.
    EXPECT_EQ(region.bounds(), RectT<int>(0, 0, 30, 10));

    ChannelsDirty dirty;
    dirty.AddRect(ChannelSet{Channel::Red, Channel::Alpha}, RectT<int>(0, 0, 64, 64));
    assignToSelf(dirty);
    EXPECT_TRUE(dirty.channels.contains(Channel::Alpha));
    EXPECT_EQ(dirty[Channel::Alpha].bounds(), RectT<int>(0, 0, 64, 64));
    EXPECT_EQ(dirty[Channel::Red].bounds(), RectT<int>(0, 0, 64, 64));
}

} // namespace SelfAssignmentTestFile
