// Tile position cursors.
#include <gtest/gtest.h>

#include <cstring>

#include "datastorage/core/MonotoneCache.h"
#include "datastorage/core/TilePositionHolders.h"

namespace TileCursorTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

// A 3 x 2 tile grid whose tiles are all distinct (varying) tiles.
DataChannel makeDistinctTiles()
{
    // At 64 samples per tile side, 192 x 128 gives 3 columns and 2 rows, so the tile index is y *
    // 3 + x and runs from 0 to 5.
    DataChannel ch({192, 128}, ctUInt8);
    for (int i = 0; i < ch.tileCount(); ++i) {
        DataChannel::TileReadWrite w(&ch, i);
        for (int k = 0; k < 4096; ++k)
            w.data[k] = static_cast<unsigned char>(k * 7 + i);
    }
    return ch;
}

} // namespace

TEST(TileCursor, ReadCursorHoldsOneTile)
{
    DataChannel ch = makeDistinctTiles();
    RODataChannelPositionHolder c(&ch);
    EXPECT_EQ(c.data, nullptr);
    c.prepare(PointT<int>(1, 1));
    ASSERT_NE(c.tile, nullptr);
    EXPECT_EQ(c.index, 4);
    EXPECT_EQ(c.tile, ch.tileAt(4).get());
    EXPECT_EQ(c.tile->readCount(), 1);
    // Kept so that the read count can be checked after the cursor has left; the channel still
    // holds the tile.
    TileDescriptor* t = c.tile;
    c.prepare(PointT<int>(1, 1));  // same tile: no release and retake
    EXPECT_EQ(t->readCount(), 1);
    c.prepare(PointT<int>(2, 0));
    EXPECT_EQ(t->readCount(), 0);
    EXPECT_EQ(c.index, 2);
    c.prepare(PointT<int>(0, 5));  // past the last slot: no tile
    EXPECT_EQ(c.data, nullptr);
    EXPECT_EQ(c.index, -1);
}

TEST(TileCursor, ReadCursorXBeyondTheGridSelectsTheNextRow)
{
    DataChannel ch = makeDistinctTiles();
    RODataChannelPositionHolder c(&ch);
    // Only the resulting index matters, not x itself: 0 * 3 + 3 = 3 is the first tile of row 1.
    c.prepare(PointT<int>(3, 0));
    EXPECT_EQ(c.index, 3);
}

TEST(TileCursor, NeighbourCursor)
{
    DataChannel ch = makeDistinctTiles();
    struct Row {
        const char* name;
        PointT<int> pos;
        int center, above, left, right, below;
    };
    // An index of -1 means no tile. For (1, 0) the tile below is 1 + 3 = 4. With x = 3 the centre
    // lies outside, unlike with the plain read cursor, and only the left neighbour, 2, is in the
    // grid.
    const Row rows[] = {
        {"top-left corner", {0, 0}, 0, -1, -1, 1, 3},
        {"bottom-right corner", {2, 1}, 5, 2, 4, -1, -1},
        {"middle of the top row", {1, 0}, 1, -1, 0, 2, 4},
        {"x equal to the grid width", {3, 0}, -1, -1, 2, -1, -1},
    };
    for (const Row& r : rows) {
        RODataChannelPosHolderWithNeighbors c(&ch);
        c.prepare(r.pos);
        EXPECT_EQ(c.position, r.pos) << r.name;
        auto expectTile = [&](const DataChannel::TileReadOnly& a, int index, const char* which) {
            EXPECT_EQ(a.index, index) << r.name << " " << which;
            if (index < 0)
                EXPECT_EQ(a.data, nullptr) << r.name << " " << which;
            else
                EXPECT_EQ(a.tile, ch.tileAt(index).get()) << r.name << " " << which;
        };
        expectTile(c.center, r.center, "center");
        expectTile(c.above, r.above, "above");
        expectTile(c.left, r.left, "left");
        expectTile(c.right, r.right, "right");
        expectTile(c.below, r.below, "below");
        c.unprepare();
        // All five locks must be gone; one left behind would show as a nonzero read count on its
        // tile.
        for (int i = 0; i < ch.tileCount(); ++i)
            EXPECT_EQ(ch.tileAt(i)->readCount(), 0) << r.name << " tile " << i;
    }
}

TEST(TileCursor, WriteCursorClosesTheTileItLeaves)
{
    DataChannel ch({100, 128}, ctUInt8);  // column 1 is an edge column
    RWDataChannelPositionHolder c(&ch);
    c.prepare(PointT<int>(0, 0));
    std::memset(c.data, 5, 4096);
    TileDescriptor* inner = c.tile;
    c.prepare(PointT<int>(1, 0));
    // A uniform inner tile is marked for a scan at its next query.
    EXPECT_EQ(inner->state(), TileDescriptor::MonotoneUnknown);
    // Only 100 - 64 = 36 columns of this tile belong to the channel. They are all 9 and the
    // padding varies, so the tile counts as uniform only if the padding is ignored.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            c.data[y * 64 + x] = x < 36 ? 9 : static_cast<unsigned char>(x);
    c.prepare(PointT<int>(0, 1));
    // A uniform edge tile is replaced at once by the cached tile.
    SmartPtr<TileDescriptor> nine;
    uint8_t v = 9;
    // The cache gives one tile per value, so equal addresses prove that the channel's own tile was
    // swapped out.
    MonotoneCache::getMonotone(nine, 1, &v);
    EXPECT_EQ(ch.tileAt(1).get(), nine.get());
    c.setChannel(nullptr);
    EXPECT_EQ(c.tile, nullptr);
}

} // namespace TileCursorTestFile
