// Writes that announce they overwrite a whole tile take a fresh tile without
// copying the shared one. What must still hold: the tile ends up with exactly
// the written samples, the tile it shared is untouched, a constant result is
// still found at close, partial writes keep the old samples, and the samples
// of an edge tile beyond the channel's edge keep the values a copy would give.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/MonotoneCache.h"

namespace WholeTileWriteTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

using Bytes = std::vector<unsigned char>;
using Write = DataChannel::TileReadWrite;

constexpr int kT = TileDescriptor::kTileSize;
constexpr int kSamples = TileDescriptor::kTileSamples;

Bytes randomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (unsigned char& v : b)
        v = static_cast<unsigned char>(rng());
    return b;
}

// All 4096 samples of a slot as the channel holds them, the part beyond the
// edge included.
Bytes tileBytes(const DataChannel& ch, int index)
{
    DataChannel::TileReadOnly r(&ch, index);
    return Bytes(r.data, r.data + static_cast<size_t>(ch.elementSize()) * kSamples);
}

// Fills every sample of a slot, beyond the edge too, through a partial write.
void writeWholeTile(DataChannel& ch, int index, const Bytes& bytes)
{
    Write w(&ch, index, Write::QuickProbe, Write::Partial);
    std::memcpy(w.data, bytes.data(), bytes.size());
}

SmartPtr<TileDescriptor> cached(int es, const void* value)
{
    SmartPtr<TileDescriptor> t;
    MonotoneCache::getMonotone(t, es, value);
    return t;
}

// How slot 1 (an inner tile) of a 200 x 130 channel comes to be shared: the
// cached tile of a constant fill, or a varying tile of the channel it was copied from.
struct SharedSetup {
    const char* name;
    int type;
    bool constant;
};

} // namespace

TEST(WholeTileWrite, GivesTheWrittenSamplesAndLeavesTheSharedTile)
{
    for (const SharedSetup& s : {SharedSetup{"constant 8-bit", ctUInt8, true}, SharedSetup{"copy 8-bit", ctUInt8, false},
                                 SharedSetup{"constant 16-bit", ctUInt16, true},
                                 SharedSetup{"copy float", ctFloat, false}}) {
        SCOPED_TRACE(s.name);
        DataChannel other({200, 130}, s.type);
        const int es = other.elementSize();
        const size_t bytes = static_cast<size_t>(es) * kSamples;
        if (s.constant) {
            const Bytes value(static_cast<size_t>(es), 0x5C);
            other.fillRect(other.rect(), value.data());
        } else {
            writeWholeTile(other, 1, randomBytes(bytes, 3));
        }
        DataChannel ch(other);
        const SmartPtr<TileDescriptor> shared = ch.tileAt(1);
        ASSERT_EQ(shared.get(), other.tileAt(1).get());
        const Bytes before = tileBytes(other, 1);
        const int refs = shared->refCount();

        const Bytes written = randomBytes(bytes, 4);
        {
            Write w(&ch, 1, Write::FullCheck, Write::WholeTile);
            ASSERT_NE(w.tile, shared.get());
            std::memcpy(w.data, written.data(), bytes);
        }
        EXPECT_EQ(tileBytes(ch, 1), written);
        EXPECT_EQ(tileBytes(other, 1), before) << "the other channel's tile changed";
        EXPECT_EQ(Bytes(shared->data(), shared->data() + bytes), before) << "the shared tile was written";
        EXPECT_EQ(shared->refCount(), refs - 1);
        EXPECT_EQ(ch.tileAt(0).get(), other.tileAt(0).get()) << "a neighbour was detached";
    }
}

TEST(WholeTileWrite, ConstantResultIsStillFoundAtClose)
{
    const uint8_t v = 9;
    // An inner tile: a full check caches it at close, a quick probe at the next query.
    for (Write::MonotoneStrategy strategy : {Write::FullCheck, Write::QuickProbe}) {
        DataChannel ch({200, 130}, ctUInt8);
        {
            Write w(&ch, 1, strategy, Write::WholeTile);
            std::memset(w.data, v, kSamples);
        }
        EXPECT_TRUE(ch.isTileMonotone(1)) << strategy;
        EXPECT_EQ(ch.tileAt(1).get(), cached(1, &v).get()) << strategy;
    }
    // An edge tile (slot 3 of 200 x 130: 8 x 64 inside) written uniform inside.
    DataChannel ch({200, 130}, ctUInt8);
    {
        Write w(&ch, 3, Write::FullCheck, Write::WholeTile);
        for (int y = 0; y < kT; ++y)
            std::memset(w.data + y * kT, v, 8);
    }
    EXPECT_EQ(ch.tileAt(3).get(), cached(1, &v).get());
}

TEST(WholeTileWrite, PartialWriteKeepsTheOldSamples)
{
    DataChannel other({200, 130}, ctUInt16);
    const Bytes old = randomBytes(2 * kSamples, 5);
    writeWholeTile(other, 1, old);
    DataChannel ch(other);
    {
        Write w(&ch, 1, Write::FullCheck, Write::Partial);
        std::memset(w.data + 10 * kT * 2, 0xEE, kT * 2);  // row 10
    }
    Bytes expected = old;
    std::memset(expected.data() + 10 * kT * 2, 0xEE, kT * 2);
    EXPECT_EQ(tileBytes(ch, 1), expected);
    EXPECT_EQ(tileBytes(other, 1), old);
}

// The edge tiles of a 100 x 70 channel: inside 36 x 64, 64 x 6 and 36 x 6.
TEST(WholeTileWrite, EdgeTileKeepsTheSamplesBeyondTheEdge)
{
    struct Row {
        int index, width, height;
    };
    for (const Row& r : {Row{1, 36, 64}, Row{2, 64, 6}, Row{3, 36, 6}}) {
        SCOPED_TRACE(r.index);
        DataChannel other({100, 70}, ctUInt16);
        const Bytes old = randomBytes(2 * kSamples, 6 + r.index);
        writeWholeTile(other, r.index, old);
        DataChannel ch(other);
        const Bytes fresh = randomBytes(2 * kSamples, 20 + r.index);
        {
            Write w(&ch, r.index, Write::QuickProbe, Write::WholeTile);
            ASSERT_NE(w.tile, other.tileAt(r.index).get());
            for (int y = 0; y < r.height; ++y)
                std::memcpy(w.data + y * kT * 2, fresh.data() + y * kT * 2, static_cast<size_t>(r.width) * 2);
        }
        Bytes expected = old;
        for (int y = 0; y < r.height; ++y)
            std::memcpy(expected.data() + y * kT * 2, fresh.data() + y * kT * 2, static_cast<size_t>(r.width) * 2);
        EXPECT_EQ(tileBytes(ch, r.index), expected);
        EXPECT_EQ(tileBytes(other, r.index), old);
    }
}

// setData picks the whole-tile form only for pieces that cover a tile's part
// of the channel: whatever the rectangle, the channel shows the written
// samples over the old ones (beyond the edge too), and the channel it shared
// its tiles with is unchanged.
TEST(WholeTileWrite, SetDataOverSharedTilesMatchesTheModel)
{
    constexpr int W = 100, H = 70;
    struct Row {
        const char* name;
        RectT<int> rect;
    };
    const Row rows[] = {
        {"whole channel", RectT<int>(0, 0, W, H)},
        {"one whole tile", RectT<int>(0, 0, 64, 64)},
        {"a row short", RectT<int>(0, 0, 64, 63)},
        {"a row late", RectT<int>(0, 1, 64, 64)},
        {"a column late", RectT<int>(1, 0, 64, 64)},
        {"a column short", RectT<int>(0, 0, 63, 64)},
        {"right edge tile", RectT<int>(64, 0, W, 64)},
        {"right edge short", RectT<int>(64, 0, W - 1, 64)},
        {"bottom edge tile", RectT<int>(0, 64, 64, H)},
        {"bottom edge short", RectT<int>(0, 64, 64, H - 1)},
        {"corner tile", RectT<int>(64, 64, W, H)},
        {"across the middle", RectT<int>(30, 20, 90, 69)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DataChannel other({W, H}, ctUInt8);
        std::vector<Bytes> old;
        for (int i = 0; i < other.tileCount(); ++i) {
            old.push_back(randomBytes(kSamples, 40 + static_cast<unsigned>(i)));
            writeWholeTile(other, i, old.back());
        }
        DataChannel ch(other);
        const RectT<int>& r = row.rect;
        const Bytes buffer = randomBytes(static_cast<size_t>(r.width()) * r.height(), 50);
        setData(ch, r, buffer.data(), static_cast<unsigned>(r.width()));
        for (int i = 0; i < ch.tileCount(); ++i) {
            Bytes expected = old[static_cast<size_t>(i)];
            const RectT<int> cell = ch.tileRect(i).intersected(r);
            for (int y = cell.top; y < cell.bottom; ++y)
                for (int x = cell.left; x < cell.right; ++x)
                    expected[static_cast<size_t>((y % kT) * kT + x % kT)] =
                        buffer[static_cast<size_t>((y - r.top) * r.width() + (x - r.left))];
            EXPECT_EQ(tileBytes(ch, i), expected) << "tile " << i;
            EXPECT_EQ(tileBytes(other, i), old[static_cast<size_t>(i)]) << "tile " << i << " of the other channel";
        }
    }
}

// A fresh channel shares the zero tile: after a transfer of the whole channel
// its edge tiles hold zeros beyond the edge, as the copy of the zero tile gave.
TEST(WholeTileWrite, SetDataIntoAFreshChannelLeavesZerosBeyondTheEdge)
{
    DataChannel ch({100, 70}, ctUInt8);
    Bytes buffer = randomBytes(100 * 70, 60);
    for (unsigned char& v : buffer)
        v |= 1;  // no zero inside, and no constant tile
    setData(ch, ch.rect(), buffer.data(), 100);
    for (int i = 1; i < ch.tileCount(); ++i) {
        const Bytes t = tileBytes(ch, i);
        const RectT<int> inside = ch.tileRect(i);
        for (int y = 0; y < kT; ++y)
            for (int x = 0; x < kT; ++x) {
                const bool in = x < inside.width() && y < inside.height();
                const unsigned char v = t[static_cast<size_t>(y * kT + x)];
                if (in)
                    ASSERT_NE(v, 0) << "tile " << i << " (" << x << ", " << y << ")";
                else
                    ASSERT_EQ(v, 0) << "tile " << i << " (" << x << ", " << y << ")";
            }
    }
}

} // namespace WholeTileWriteTestFile
