// Data channels: tiles shared copy-on-write, constant tiles, rectangles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "datastorage/core/ConvertMemory.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/core/MonotoneCache.h"
#include "tests/common/LogCapture.h"

namespace DataChannelTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

using Bytes = std::vector<unsigned char>;

// A plain row-major image of one channel: the independent model.
struct Model {
    // es is the sample size in bytes, and the offsets into data are multiples of it.
    int width, height, es;
    Bytes data;
    // Starts as zeros, like a fresh channel, so a test can compare the two without writing the
    // model first.
    Model(int w, int h, int e) : width(w), height(h), es(e), data(static_cast<size_t>(w) * h * e, 0) {}
    // With width 100 and es 2, sample (3, 1) starts at byte (100 + 3) * 2 = 206.
    unsigned char* at(int x, int y) { return &data[(static_cast<size_t>(y) * width + x) * es]; }
};

// The same seed gives the same bytes on each run, so a failure repeats.
void randomize(Bytes& b, unsigned seed)
{
    std::mt19937 rng(seed);
    for (auto& v : b)
        v = static_cast<unsigned char>(rng());
}

Model readAll(const DataChannel& ch)
{
    Model m(ch.size().width, ch.size().height, ch.elementSize());
    // A channel without samples gives an empty vector, so there is no buffer to hand to getData.
    if (!m.data.empty())
        getData(ch, ch.rect(), m.data.data(), static_cast<unsigned>(m.width * m.es));
    return m;
}

// The model must have the channel's size and sample size, since the transfer covers ch.rect() and
// takes the stride from the model.
void writeAll(DataChannel& ch, const Model& m)
{
    setData(ch, ch.rect(), m.data.data(), static_cast<unsigned>(m.width * m.es));
}

// Reports the first differing sample.
::testing::AssertionResult sameSamples(const Model& expected, const DataChannel& ch)
{
    // Samples are compared byte for byte, so a float has to match exactly. The message prints just
    // the first byte of each sample, so two wider samples that differ later can show the same
    // number.
    Model got = readAll(ch);
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (std::memcmp(got.at(x, y), const_cast<Model&>(expected).at(x, y), static_cast<size_t>(expected.es)) !=
                0)
                return ::testing::AssertionFailure()
                       << "first difference at (" << x << ", " << y << "): got " << int(got.at(x, y)[0])
                       << ", expected " << int(const_cast<Model&>(expected).at(x, y)[0]);
    return ::testing::AssertionSuccess();
}

// Gives the cache's tile for this sample size and value, and a null value asks for the zero tile.
// Tests compare its address with a slot's tile to show that the slot shares it and doesn't merely
// hold equal samples.
SmartPtr<TileDescriptor> cached(int es, const void* v)
{
    SmartPtr<TileDescriptor> t;
    MonotoneCache::getMonotone(t, es, v);
    return t;
}

} // namespace

TEST(DataChannel, SizedChannelSharesTheZeroTile)
{
    DataChannel ch({100, 70}, ctUInt16);
    EXPECT_EQ(ch.elementSize(), 2);
    // 100 is 64 + 36 and 70 is 64 + 6, so both directions need a second, partly used tile.
    EXPECT_EQ(ch.tileGrid(), SizeT<int>(2, 2));
    ASSERT_EQ(ch.tileCount(), 4);
    SmartPtr<TileDescriptor> zero = cached(2, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ch.tileAt(i).get(), zero.get()) << i;
}

TEST(DataChannel, EmptyChannelHasNoSlots)
{
    DataChannel ch({0, 0}, ctUInt8);
    EXPECT_EQ(ch.tileCount(), 0);
    uint8_t v = 5;
    // Fill and copy find no slots to write, and both must return without creating any.
    ch.fillRect(RectT<int>(0, 0, 10, 10), &v);
    DataChannel src({10, 10}, ctUInt8);
    ch.copy(src, src.rect(), PointT<int>(0, 0));
    EXPECT_EQ(ch.tileCount(), 0);
    // With no samples nothing differs, so the answer is true, and a null output pointer is
    // accepted.
    EXPECT_TRUE(ch.isMonotone(nullptr));
}

TEST(DataChannel, InvalidTypeThrows)
{
    struct Row {
        const char* name;
        int type;
    };
    // Zero, a number below the named types and a raw size that is too wide all end in the same
    // exception and text.
    for (const Row& r : {Row{"zero", 0}, Row{"below double", -5}, Row{"too wide raw", 300}}) {
        try {
            DataChannel ch({10, 10}, r.type);
            ADD_FAILURE() << r.name << ": no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "DataChannel with element size = 0") << r.name;
        }
    }
    DataChannel src({10, 10}, ctUInt8);
    // The converting constructor checks its target type as well, even when the source is valid.
    EXPECT_THROW(DataChannel(src, 0), std::runtime_error);
}

TEST(DataChannel, ElementSizes)
{
    struct Row {
        int type, size;
    };
    // The types 3 and 12 are raw samples whose type number is their size in bytes.
    for (const Row& r : {Row{ctUInt8, 1}, Row{ctUInt16, 2}, Row{ctFloat, 4}, Row{ctDouble, 8}, Row{3, 3}, Row{12, 12}})
        EXPECT_EQ(DataChannel({5, 5}, r.type).elementSize(), r.size) << r.type;
}

TEST(DataChannel, FillWholeChannelThenWriteOneTileDetachesIt)
{
    DataChannel ch({200, 130}, ctUInt8);
    uint8_t v = 77;
    ch.fillRect(ch.rect(), &v);
    // tv is a reference of its own, so it is taken before refsBefore is read. After that, the
    // count moves only with the slots.
    SmartPtr<TileDescriptor> tv = cached(1, &v);
    for (int i = 0; i < ch.tileCount(); ++i)
        ASSERT_EQ(ch.tileAt(i).get(), tv.get()) << i;
    const int refsBefore = tv->refCount();
    {
        DataChannel::TileReadWrite w(&ch, 1, DataChannel::TileReadWrite::QuickProbe);
        // The slot already has its own tile once the accessor is open, before anything is written
        // through it.
        EXPECT_NE(w.tile, tv.get());
        EXPECT_EQ(w.data[0], 77);  // the copy carries the samples
        // This one sample makes the tile varied. Had it stayed uniform, the query in tileAt below
        // could put the cached tile back and the inequality would fail.
        w.data[5] = 1;
    }
    EXPECT_NE(ch.tileAt(1).get(), tv.get());
    EXPECT_EQ(ch.tileAt(0).get(), tv.get());
    EXPECT_EQ(ch.tileAt(2).get(), tv.get());
    // Exactly one slot let go of the cached tile.
    EXPECT_EQ(tv->refCount(), refsBefore - 1);
    // The cached tile itself was not written.
    for (int i = 0; i < TileDescriptor::kTileSamples; ++i)
        ASSERT_EQ(tv->data()[i], 77);
}

TEST(DataChannel, FillRectAgainstModel)
{
    struct Row {
        const char* name;
        RectT<int> rect;
    };
    // The channel is 130 x 100, so its last tile column is 2 samples wide and its lower tiles are
    // 36 rows high. The rows reach both edges from inside and from outside.
    const std::vector<Row> rows = {
        {"inside one tile", {3, 4, 20, 30}},
        {"across tiles", {30, 40, 150, 100}},
        {"ends at the right edge mid-tile", {70, 0, 130, 64}},
        {"covers the edge column", {64, 64, 500, 500}},
        {"negative origin", {-20, -20, 10, 70}},
        {"outside", {200, 200, 300, 300}},
        {"empty", {50, 50, 50, 60}},
    };
    for (const Row& r : rows) {
        DataChannel ch({130, 100}, ctUInt16);
        Model m(130, 100, 2);
        // Random samples around the rectangle make a fill that goes too far visible.
        randomize(m.data, 1);
        writeAll(ch, m);
        uint16_t v = 0xBEEF;
        ch.fillRect(r.rect, &v);
        // The model is filled only where the rectangle meets the channel. For {-20, -20, 10, 70}
        // that is columns 0 to 9 and rows 0 to 69.
        RectT<int> clip = r.rect.intersected(RectT<int>(0, 0, 130, 100));
        if (!r.rect.isEmpty() && !clip.isEmpty())
            for (int y = clip.top; y < clip.bottom; ++y)
                for (int x = clip.left; x < clip.right; ++x)
                    std::memcpy(m.at(x, y), &v, 2);
        EXPECT_TRUE(sameSamples(m, ch)) << r.name;
    }
}

TEST(DataChannel, FillCoveringEdgeTileUsesCachedTile)
{
    DataChannel ch({100, 100}, ctUInt8);
    Model m(100, 100, 1);
    randomize(m.data, 2);
    writeAll(ch, m);
    uint8_t v = 9;
    // Tile (1, 1) covers [64, 100) inside the channel; a rectangle that reaches
    // the edge covers it whole.
    ch.fillRect(RectT<int>(64, 64, 100, 100), &v);
    EXPECT_EQ(ch.tileAt(3).get(), cached(1, &v).get());
    // A rectangle that stops short of the edge fills samples only.
    ch.fillRect(RectT<int>(64, 0, 99, 64), &v);
    // Column 99 keeps its random samples, so tile 1 stays varied and cannot be the cached tile of
    // 9.
    EXPECT_NE(ch.tileAt(1).get(), cached(1, &v).get());
}

TEST(DataChannel, AlignedCopySharesTiles)
{
    DataChannel src({256, 192}, ctFloat);
    Model m(256, 192, 4);
    randomize(m.data, 3);
    writeAll(src, m);
    DataChannel dst({256, 192}, ctFloat);
    // The rectangle's corner, its size and the target point are all multiples of 64, so whole
    // tiles map onto whole tiles and the slots can share them.
    dst.copy(src, RectT<int>(64, 64, 192, 192), PointT<int>(0, 0));
    // Source tiles (1,1),(2,1),(1,2),(2,2) land on destination tiles (0,0),(1,0),(0,1),(1,1).
    EXPECT_EQ(dst.tileAt(dst.tileIndex(0, 0)).get(), src.tileAt(src.tileIndex(1, 1)).get());
    EXPECT_EQ(dst.tileAt(dst.tileIndex(1, 1)).get(), src.tileAt(src.tileIndex(2, 2)).get());
    // Writing the destination detaches exactly the written tile.
    {
        DataChannel::TileReadWrite w(&dst, dst.tileIndex(0, 0));
        // Flipping a bit changes the sample whatever its random value was, so a write that reached
        // the source would show in the model comparison below.
        w.data[0] ^= 1;
    }
    EXPECT_NE(dst.tileAt(dst.tileIndex(0, 0)).get(), src.tileAt(src.tileIndex(1, 1)).get());
    EXPECT_EQ(dst.tileAt(dst.tileIndex(1, 1)).get(), src.tileAt(src.tileIndex(2, 2)).get());
    EXPECT_TRUE(sameSamples(m, src)) << "the source must not see the destination's write";
}

TEST(DataChannel, ReferencesToSharedTilesAreCountedExactly)
{
    // Slots of the zero tile are counted when a channel is made, when a
    // whole-tile copy replaces them (in runs) and when the channel goes away,
    // the shared source tiles likewise.
    SmartPtr<TileDescriptor> zero = cached(1, nullptr);
    // Other holders of the zero tile, this handle among them, are part of the count. The test
    // therefore checks differences from base.
    const int base = zero->refCount();
    DataChannel src({320, 192}, ctUInt8);
    Model m(320, 192, 1);
    randomize(m.data, 5);
    // The random image replaces all 15 zero slots of src, so they no longer count when the
    // destination is made.
    writeAll(src, m);
    // Counts the source channel's reference and any the cache or a caller has, and the copy must
    // add exactly one.
    const int sourceRefs = src.tileAt(src.tileIndex(1, 1))->refCount();
    {
        DataChannel dst({384, 256}, ctUInt8); // 6 x 4 slots of the zero tile
        EXPECT_EQ(zero->refCount(), base + 24);
        // Source tiles (0..4, 0..2) onto destination tiles (1..5, 1..3): three
        // runs of five whole tiles.
        dst.copy(src, src.rect(), PointT<int>(64, 64));
        // Fifteen slots changed from the zero tile to source tiles. The remaining nine, the left
        // column and the top row, still hold it.
        EXPECT_EQ(zero->refCount(), base + 24 - 15);
        for (int ty = 0; ty < 3; ++ty)
            for (int tx = 0; tx < 5; ++tx)
                ASSERT_EQ(dst.tileAt(dst.tileIndex(tx + 1, ty + 1)).get(), src.tileAt(src.tileIndex(tx, ty)).get())
                    << tx << " " << ty;
        EXPECT_EQ(src.tileAt(src.tileIndex(1, 1))->refCount(), sourceRefs + 1);
        EXPECT_TRUE(sameSamples(m, src));
    }
    // The destination ended with the block, and its nine zero slots and fifteen shared tiles were
    // released with it.
    EXPECT_EQ(zero->refCount(), base) << "the destination returned every reference";
    EXPECT_EQ(src.tileAt(src.tileIndex(1, 1))->refCount(), sourceRefs);
}

TEST(DataChannel, UnalignedCopySharesNothing)
{
    DataChannel src({256, 192}, ctUInt8);
    Model m(256, 192, 1);
    randomize(m.data, 4);
    writeAll(src, m);
    DataChannel dst({256, 192}, ctUInt8);
    // Moved one column to the right, a destination tile draws on two source tiles, so samples have
    // to be copied. The untouched destination tiles are the zero tile, which the random source
    // does not hold.
    dst.copy(src, RectT<int>(0, 0, 128, 128), PointT<int>(1, 0));
    for (int i = 0; i < dst.tileCount(); ++i)
        for (int j = 0; j < src.tileCount(); ++j)
            ASSERT_NE(dst.tileAt(i).get(), src.tileAt(j).get()) << i << " " << j;
}

TEST(DataChannel, CopyAgainstModel)
{
    struct Row {
        const char* name;
        RectT<int> rect;
        PointT<int> point;
    };
    // Together the rows cover sharing, plain sample copies and clipping on the source side, on the
    // destination side and down to nothing.
    const std::vector<Row> rows = {
        {"aligned", {0, 0, 128, 128}, {64, 64}},
        {"shifted by one", {0, 0, 150, 100}, {1, 1}},
        {"odd offsets", {13, 7, 190, 133}, {-5, 40}},
        {"source rect beyond the source", {-30, -30, 300, 300}, {0, 0}},
        {"destination beyond the destination", {0, 0, 200, 150}, {100, 90}},
        {"negative destination", {10, 10, 120, 120}, {-64, -3}},
        {"nothing left", {0, 0, 10, 10}, {500, 0}},
    };
    for (const Row& r : rows) {
        const int W = 200, H = 150;
        // At 200 x 150 the last tile column is 8 wide and the last tile row 22 high, so clipped
        // copies also end inside edge tiles.
        DataChannel src({W, H}, ctUInt16), dst({W, H}, ctUInt16);
        Model ms(W, H, 2), md(W, H, 2);
        randomize(ms.data, 5);
        randomize(md.data, 6);
        writeAll(src, ms);
        writeAll(dst, md);
        dst.copy(src, r.rect, r.point);
        // Walks the whole requested rectangle and drops each sample whose source or target is
        // outside. In the row with odd offsets, source column 13 would land at -5 and is dropped,
        // and column 18 is the first to land, at 0.
        for (int y = r.rect.top; y < r.rect.bottom; ++y)
            for (int x = r.rect.left; x < r.rect.right; ++x) {
                const int tx = r.point.x + (x - r.rect.left), ty = r.point.y + (y - r.rect.top);
                if (x >= 0 && y >= 0 && x < W && y < H && tx >= 0 && ty >= 0 && tx < W && ty < H)
                    std::memcpy(md.at(tx, ty), ms.at(x, y), 2);
            }
        EXPECT_TRUE(sameSamples(md, dst)) << r.name;
        // An aligned copy may share tiles between the channels, so the source is checked as well.
        EXPECT_TRUE(sameSamples(ms, src)) << r.name;
    }
}

TEST(DataChannel, CopyConvertsTypes)
{
    const int W = 100, H = 80;
    DataChannel src({W, H}, ctUInt8);
    Model ms(W, H, 1);
    randomize(ms.data, 7);
    writeAll(src, ms);
    uint8_t v = 200;
    // The rectangle covers the lower right tile up to both channel edges, so conversion meets a
    // constant tile next to varied ones.
    src.fillRect(RectT<int>(64, 64, 100, 80), &v);  // a constant source tile
    // Read back so that the model includes the fill.
    ms = readAll(src);

    DataChannel dst({W, H}, ctFloat);
    dst.copy(src, src.rect(), PointT<int>(0, 0));
    Model expected(W, H, 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The comparison is exact to the bit, so the expected value must multiply by the
            // rounded reciprocal. Dividing by 255 could differ in the last bit.
            float f = static_cast<float>(ms.at(x, y)[0]) * (1.0f / 255.0f);
            std::memcpy(expected.at(x, y), &f, 4);
        }
    EXPECT_TRUE(sameSamples(expected, dst));
}

TEST(DataChannel, ConvertingConstructor)
{
    const int W = 130, H = 70;
    DataChannel src({W, H}, ctUInt16);
    Model ms(W, H, 2);
    randomize(ms.data, 8);
    writeAll(src, ms);
    uint16_t v = 65535;
    // Makes slot 0 constant, for the check that a constant tile converts to a cached one.
    src.fillRect(RectT<int>(0, 0, 64, 64), &v);
    ms = readAll(src);

    DataChannel conv(src, ctUInt8);
    EXPECT_EQ(conv.type(), ctUInt8);
    uint8_t full = 255;
    // 65535 converts to (65535 + 127) / 257 = 255, so slot 0 must hold the 8-bit cache tile of
    // 255.
    EXPECT_EQ(conv.tileAt(0).get(), cached(1, &full).get()) << "constant tiles convert to cached tiles";
    Model expected(W, H, 1);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint16_t s;
            std::memcpy(&s, ms.at(x, y), 2);
            // Integer arithmetic: 128 gives 255 / 257 = 0, 130 gives 257 / 257 = 1, and 65535
            // gives 255.
            expected.at(x, y)[0] = static_cast<uint8_t>((s + 127) / 257);
        }
    EXPECT_TRUE(sameSamples(expected, conv));

    // With equal types no conversion is needed and each slot shares the source's tile.
    DataChannel same(src, ctUInt16);
    for (int i = 0; i < src.tileCount(); ++i)
        EXPECT_EQ(same.tileAt(i).get(), src.tileAt(i).get()) << "same type is a plain copy";
}

TEST(DataChannel, UnsupportedConversionLogsAndLeavesZero)
{
    // Five-byte raw samples have no conversion to 8 bits. The failure is logged, not thrown, and
    // the constructor still finishes.
    DataChannel src({70, 70}, 5);
    unsigned char v[5] = {1, 2, 3, 4, 5};
    src.fillRect(src.rect(), v);
    OmbriTest::LogCapture log;
    DataChannel conv(src, ctUInt8);
    EXPECT_TRUE(log.containsCritical("can't convert memory for src type: 5, dst type: -1\n"));
    // Starts at 1 so that the 0 expected below must have come from the call. Other tests preset
    // their output for the same reason.
    uint8_t out = 1;
    EXPECT_TRUE(conv.isMonotone(&out));
    EXPECT_EQ(out, 0);
}

TEST(DataChannel, SetDataOfUniformBlockCachesTheTile)
{
    DataChannel ch({128, 128}, ctUInt16);
    std::vector<uint16_t> block(64 * 64, 1234);
    // The rectangle is exactly tile 1, and the stride of 128 bytes is 64 samples of two bytes.
    setData(ch, RectT<int>(64, 0, 128, 64), block.data(), 64 * 2);
    uint16_t v = 1234;
    EXPECT_EQ(ch.tileAt(1).get(), cached(2, &v).get());
}

TEST(DataChannel, SetDataGetDataRoundTrip)
{
    DataChannel ch({150, 90}, 3);
    Model m(150, 90, 3);
    randomize(m.data, 9);
    writeAll(ch, m);
    EXPECT_TRUE(sameSamples(m, ch));
    // A sub-rectangle with a padded row stride.
    std::vector<unsigned char> buf(40 * 200, 0xAA);
    // The 40 columns start at 60 and cross the tile border at 64. Each row holds 40 * 3 = 120
    // bytes of samples followed by 80 bytes of padding.
    getData(ch, RectT<int>(60, 20, 100, 60), buf.data(), 200);
    for (int y = 0; y < 40; ++y) {
        ASSERT_EQ(std::memcmp(&buf[static_cast<size_t>(y) * 200], m.at(60, 20 + y), 120), 0) << y;
        ASSERT_EQ(buf[static_cast<size_t>(y) * 200 + 120], 0xAA) << "padding untouched";
    }
}

// Transfers walk bands of tile columns row by row: rectangles that start and end
// inside tiles, one row or one column wide, wider than a band, with a padded
// buffer, against the plain model.
TEST(DataChannel, TransfersAcrossTileBordersMatchTheModel)
{
    struct Row {
        const char* name;
        int type;
        int width, height;  // of the channel
        RectT<int> rect;
        int padding;         // bytes after each buffer row
    };
    const Row rows[] = {
        {"float_odd_offsets", ctFloat, 300, 200, {37, 61, 263, 190}, 12},
        {"byte_one_row_many_tiles", ctUInt8, 300, 200, {1, 63, 299, 64}, 3},
        {"ushort_one_column", ctUInt16, 300, 200, {127, 5, 128, 190}, 2},
        {"three_byte_samples", 3, 300, 200, {63, 63, 129, 129}, 1},
        {"inside_one_tile", ctFloat, 300, 200, {65, 65, 70, 127}, 0},
        {"whole_tiles", ctUInt16, 300, 200, {64, 0, 256, 128}, 0},
        {"float_wider_than_a_band", ctFloat, 2200, 70, {30, 3, 2190, 69}, 8},
        {"byte_to_the_far_corner", ctUInt8, 2200, 70, {0, 0, 2200, 70}, 0},
    };
    for (const Row& r : rows) {
        DataChannel ch({r.width, r.height}, r.type);
        // Taken from the channel because the type number is not always the size.
        const int es = ch.elementSize();
        Model m(r.width, r.height, es);
        randomize(m.data, 21);
        writeAll(ch, m);
        const size_t rowBytes = static_cast<size_t>(r.rect.width()) * es;
        // For the first row, 226 floats make 904 bytes and the padding brings the stride to 916.
        const size_t stride = rowBytes + static_cast<size_t>(r.padding);
        const int h = r.rect.height();

        // 0xAA marks the bytes between the rows, which the transfer must not touch.
        Bytes buf(stride * h, 0xAA);
        getData(ch, r.rect, buf.data(), static_cast<unsigned>(stride));
        for (int y = 0; y < h; ++y) {
            ASSERT_EQ(std::memcmp(&buf[y * stride], m.at(r.rect.left, r.rect.top + y), rowBytes), 0)
                << r.name << ": row " << y;
            for (size_t i = rowBytes; i < stride; ++i)
                ASSERT_EQ(buf[y * stride + i], 0xAA) << r.name << ": padding of row " << y;
        }

        // The padding is random here too. Only rowBytes of each row enter the model, so padding
        // written into the channel by mistake would show as a difference.
        Bytes block(stride * h);
        randomize(block, 22);
        setData(ch, r.rect, block.data(), static_cast<unsigned>(stride));
        // The model still holds the first image outside the rectangle, so the last comparison also
        // checks that the surrounding samples survived.
        for (int y = 0; y < h; ++y)
            std::memcpy(m.at(r.rect.left, r.rect.top + y), &block[y * stride], rowBytes);
        EXPECT_TRUE(sameSamples(m, ch)) << r.name;
    }
}

// Every tile of a band written uniform is checked and shared when the band is
// done, the last band's too.
TEST(DataChannel, SetDataOfUniformBandsCachesEveryTile)
{
    // 40 x 2 tiles. One setData call has to finish all 80 of them.
    DataChannel ch({64 * 40, 128}, ctFloat);
    std::vector<float> block(static_cast<size_t>(64) * 40 * 128, 0.25f);
    setData(ch, ch.rect(), block.data(), 64 * 40 * 4);
    float v = 0.25f;
    const SmartPtr<TileDescriptor> shared = cached(4, &v);
    // Each slot must hold the same cached tile, not a tile of its own with equal samples.
    for (int i = 0; i < ch.tileCount(); ++i)
        ASSERT_EQ(ch.tileAt(i).get(), shared.get()) << "tile " << i;
}

TEST(DataChannel, SetDataAndGetDataRefuseRectanglesOutside)
{
    struct Row {
        const char* name;
        RectT<int> rect;
    };
    // Each rectangle leaves the channel on one side by a single step: 101 against 100, or -1
    // against 0. Most of it lies inside, but the whole transfer must be refused and not clipped.
    for (const Row& r : {Row{"past the right edge", {60, 0, 101, 10}}, Row{"negative left", {-1, 0, 10, 10}},
                         Row{"past the bottom", {0, 95, 10, 101}}}) {
        DataChannel ch({100, 100}, ctUInt8);
        // 0x33 differs from the zeros of a fresh channel, so any sample taken from the buffer
        // would show. At 200 x 200 bytes the buffer has room for each rectangle.
        std::vector<unsigned char> buf(200 * 200, 0x33);
        {
            // Each call gets its own capture, so its single critical message is counted apart from
            // the other's.
            OmbriTest::LogCapture log;
            setData(ch, r.rect, buf.data(), 200);
            EXPECT_EQ(log.criticals().size(), 1) << r.name;
        }
        uint8_t out = 1;
        EXPECT_TRUE(ch.isMonotone(&out)) << r.name << ": nothing written";
        EXPECT_EQ(out, 0) << r.name;
        std::vector<unsigned char> before = buf;
        {
            OmbriTest::LogCapture log;
            getData(ch, r.rect, buf.data(), 200);
            EXPECT_EQ(log.criticals().size(), 1) << r.name;
        }
        EXPECT_EQ(buf, before) << r.name << ": nothing read";
    }
}

TEST(DataChannel, QuickProbeLeavesUnknownThenQuerySettles)
{
    DataChannel ch({128, 128}, ctUInt8);
    TileDescriptor* t;
    {
        DataChannel::TileReadWrite w(&ch, 0, DataChannel::TileReadWrite::QuickProbe);
        std::memset(w.data, 4, 4096);
        // Byte 2000 is row 31, column 16. The samples at both ends of the tile are equal, so a
        // quick look need not notice the difference.
        w.data[2000] = 5;  // varied in the middle only
        t = w.tile;
    }
    // tileAt settles an open state before it returns the tile, so the state read below is already
    // final.
    SmartPtr<TileDescriptor> hold = ch.tileAt(0);
    EXPECT_EQ(hold.get(), t);
    EXPECT_EQ(t->state(), TileDescriptor::NotMonotone) << "tileAt queried the state";
    // Same again, querying only through isTileMonotone.
    {
        DataChannel::TileReadWrite w(&ch, 1, DataChannel::TileReadWrite::QuickProbe);
        std::memset(w.data, 4, 4096);
        w.data[2000] = 5;
        // A raw pointer is enough here. Going through tileAt would run the query and hide the
        // unknown state the test wants to see.
        t = w.tile;
    }
    // The channel's reference keeps the tile; look at the state before the query.
    EXPECT_EQ(t->state(), TileDescriptor::MonotoneUnknown);
    // The full look finds the differing sample and records the result in the tile, so the state is
    // no longer unknown.
    EXPECT_FALSE(ch.isTileMonotone(1));
    EXPECT_EQ(t->state(), TileDescriptor::NotMonotone);
}

TEST(DataChannel, UniformWriteIsCachedAtNextQuery)
{
    DataChannel ch({128, 128}, ctUInt8);
    {
        DataChannel::TileReadWrite w(&ch, 0, DataChannel::TileReadWrite::QuickProbe);
        std::memset(w.data, 6, 4096);
    }
    uint8_t v = 6;
    // The query recognises the uniform tile and puts the cached one in its slot.
    EXPECT_TRUE(ch.isTileMonotone(0));
    EXPECT_EQ(ch.tileAt(0).get(), cached(1, &v).get());
    {
        // FullCheck looks at all samples when the accessor closes, so the swap does not wait for a
        // query.
        DataChannel::TileReadWrite w(&ch, 1, DataChannel::TileReadWrite::FullCheck);
        std::memset(w.data, 6, 4096);
    }
    EXPECT_EQ(ch.tileAt(1).get(), cached(1, &v).get()) << "a full check caches at close";
}

TEST(DataChannel, EdgeTileUniformInsideIsReplaced)
{
    DataChannel ch({100, 100}, ctUInt8);
    {
        DataChannel::TileReadWrite w(&ch, 3, DataChannel::TileReadWrite::QuickProbe);
        // Slot 3 covers 64 to 100 both ways, so 36 x 36 samples are inside. These are uniform,
        // while the ones beyond the edge vary and must not count.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                w.data[y * 64 + x] = (x < 36 && y < 36) ? 8 : static_cast<unsigned char>(x * 3 + y);
    }
    uint8_t v = 8;
    // The varied samples beyond the edge disappear with the old tile, which the channel's visible
    // samples do not notice.
    EXPECT_EQ(ch.tileAt(3).get(), cached(1, &v).get());
}

// The inside of an edge tile is one value only when every sample of it is: one
// differing sample anywhere (first or last row or column, inside; for wider
// samples a difference in one byte only) keeps the tile.
TEST(DataChannel, EdgeTileWithOneDifferingSampleInsideIsKept)
{
    struct Type {
        int type, size;
    };
    struct Spot {
        int x, y;
    };
    for (const Type t : {Type{ctUInt8, 1}, Type{ctUInt16, 2}, Type{ctFloat, 4}})
        for (const Spot p : {Spot{-1, -1}, Spot{0, 0}, Spot{35, 0}, Spot{0, 35}, Spot{35, 35}, Spot{17, 20}}) {
            SCOPED_TRACE(std::to_string(t.size) + " bytes, differing at " + std::to_string(p.x) + "," +
                         std::to_string(p.y));
            DataChannel ch({100, 100}, t.type);
            // A type uses the first bytes of this array, as many as its size.
            unsigned char value[4] = {0x11, 0x22, 0x33, 0x3f};
            {
                DataChannel::TileReadWrite w(&ch, 3, DataChannel::TileReadWrite::QuickProbe);
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x) {
                        unsigned char* e = w.data + (y * 64 + x) * t.size;
                        if (x < 36 && y < 36)
                            std::memcpy(e, value, static_cast<size_t>(t.size));
                        else
                            std::memset(e, x * 3 + y, static_cast<size_t>(t.size));
                    }
                // Changes the lowest bit of the sample's last byte only. For two-byte samples 0x22
                // becomes 0x23, so a check of the first byte alone would miss it.
                if (p.x >= 0)
                    w.data[(p.y * 64 + p.x) * t.size + t.size - 1] ^= 0x01;
            }
            if (p.x < 0)
                EXPECT_EQ(ch.tileAt(3).get(), cached(t.size, value).get());
            else
                EXPECT_NE(ch.tileAt(3).get(), cached(t.size, value).get());
        }
}

TEST(DataChannel, SecondWriterOnTheSameTileDefersTheCheck)
{
    DataChannel ch({128, 128}, ctUInt8);
    DataChannel::TileReadWrite a(&ch, 0, DataChannel::TileReadWrite::FullCheck);
    // Copying an accessor opens a second writer on the same tile. It does not detach the tile
    // again, and the write count rises to 2.
    DataChannel::TileReadWrite b(a);
    EXPECT_EQ(a.tile, b.tile);
    EXPECT_EQ(a.tile->writeCount(), 2);
    std::memset(a.data, 1, 4096);
    // Kept because the slot's tile is compared after a has closed.
    TileDescriptor* t = a.tile;
    a.done();
    EXPECT_EQ(ch.tileAt(0).get(), t) << "not the last writer: no check";
    // The last writer closes here, so the full check runs and finds the uniform tile.
    b.done();
    uint8_t v = 1;
    EXPECT_EQ(ch.tileAt(0).get(), cached(1, &v).get());
}

// Readers opened together are the readers their own constructors open: same
// tile (a tile just found constant swapped for the cached one first), same
// samples, a read lock each, and invalid for an index outside the slots.
TEST(DataChannel, ReadersOpenedTogetherMatchReadersOpenedOneByOne)
{
    DataChannel ch({200, 130}, ctUInt16);  // 4 x 3 tiles
    Model m(200, 130, 2);
    randomize(m.data, 11);
    writeAll(ch, m);
    const uint16_t seven = 7;
    {
        // Constant, and not known to be until the next query.
        DataChannel::TileReadWrite w(&ch, 5, DataChannel::TileReadWrite::QuickProbe);
        for (int i = 0; i < 4096; ++i)
            std::memcpy(w.data + 2 * i, &seven, 2);
    }
    // -1 and 12 lie just outside the 12 slots, 3 appears twice and 5 is the slot about to turn out
    // constant.
    const int indices[] = {5, 0, 11, -1, 12, 3, 3, 7};
    const int n = static_cast<int>(sizeof(indices) / sizeof(indices[0]));
    // Read before any reader on slot 3 opens, so the two locks the list adds can be counted.
    const int locksBefore = ch.tileAt(3)->readCount();

    std::vector<DataChannel::TileReadOnly> readers;
    readers.emplace_back(&ch, 2);
    // A count of zero appends nothing and leaves the existing reader open.
    ch.openReaders(readers, indices, 0);
    ASSERT_EQ(readers.size(), 1u);
    ch.openReaders(readers, indices, n);
    ASSERT_EQ(readers.size(), size_t(n) + 1);
    EXPECT_EQ(readers[0].index, 2) << "the reader already there is kept";
    EXPECT_EQ(readers[0].tile, ch.tileAt(2).get());
    // Entry 0 is the reader opened by hand, so indices[0], slot 5, is at readers[1]. It must read
    // the cached tile that replaced the constant one.
    EXPECT_EQ(readers[1].tile, cached(2, &seven).get());
    // Slot 3 is listed twice and gets two separate locks.
    EXPECT_EQ(ch.tileAt(3)->readCount(), locksBefore + 2);
    for (int i = 0; i < n; ++i) {
        const DataChannel::TileReadOnly& got = readers[size_t(i) + 1];
        DataChannel::TileReadOnly one(&ch, indices[i]);
        EXPECT_EQ(got.channel, &ch) << i;
        EXPECT_EQ(got.index, one.index) << i;
        EXPECT_EQ(got.tile, one.tile) << i;
        EXPECT_EQ(got.data, one.data) << i;
        EXPECT_EQ(got.isValid(), one.isValid()) << i;
        // The readers for -1 and 12 have no samples to look at, so the comparison with the image
        // is skipped.
        if (!one.tile)
            continue;
        const RectT<int> r = ch.tileRect(indices[i]);
        uint16_t v;
        // Reads the last sample inside the channel. Slot 11 has 8 columns and 2 rows inside, so
        // the offset is 2 * (1 * 64 + 7) = 142 bytes.
        std::memcpy(&v, got.data + 2 * ((r.bottom - r.top - 1) * 64 + (r.right - r.left - 1)), 2);
        uint16_t expected = seven;
        // Slot 5 was rewritten after the model was made, so its expected value is 7 and not the
        // model's.
        if (indices[i] != 5)
            std::memcpy(&expected, m.at(r.right - 1, r.bottom - 1), 2);
        EXPECT_EQ(v, expected) << i;
    }
    // Entries 4 and 5 belong to -1 and 12. Invalid readers keep their places, so readers and
    // indices stay aligned.
    EXPECT_FALSE(readers[4].isValid());
    EXPECT_EQ(readers[4].data, nullptr);
    EXPECT_EQ(readers[5].tile, nullptr);
    readers.clear();
    EXPECT_EQ(ch.tileAt(3)->readCount(), locksBefore) << "every read lock is given back";
}

// Cleared slots hold the zero tile and read as zeros; the tiles they held are
// released (freed when nothing else holds them), a copy that shares them keeps
// them, and the slots outside the range, or a range past the ends, are left
// alone. Four threads clearing parts of one channel at once leave every slot
// cleared.
TEST(DataChannel, ClearedTilesBecomeTheZeroTileAndAreReleased)
{
    DataChannel ch({200, 130}, ctFloat);  // 4 x 3 tiles
    Model m(200, 130, 4);
    randomize(m.data, 12);
    writeAll(ch, m);
    const DataChannel copy(ch);
    const SmartPtr<TileDescriptor> held = ch.tileAt(1);
    // Counts the references of ch, of copy and of held itself. Clearing must take away the first
    // and no other.
    const int refsBefore = held->refCount();
    const SmartPtr<TileDescriptor> zero = cached(4, nullptr);

    // The end is exclusive: slots 1, 2 and 3 are cleared. The two calls after it name an empty
    // range and one that ends before slot 0, and change nothing.
    ch.clearTiles(1, 4);
    ch.clearTiles(9, 9);
    ch.clearTiles(-3, 0);
    for (int i = 0; i < ch.tileCount(); ++i) {
        const bool cleared = i >= 1 && i < 4;
        EXPECT_EQ(ch.tileAt(i).get() == zero.get(), cleared) << i;
        EXPECT_EQ(copy.tileAt(i).get() == zero.get(), false) << i;
    }
    EXPECT_EQ(held->refCount(), refsBefore - 1) << "the channel's reference is given back";
    Model want = m;
    // Slots 1 to 3 are the rest of the first tile row, which is columns 64 to 199 and rows 0 to
    // 63.
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 200; ++x)
            std::memset(want.at(x, y), 0, 4);
    EXPECT_TRUE(sameSamples(want, ch));
    EXPECT_TRUE(sameSamples(m, copy)) << "a copy keeps its tiles";

    // The range is cut at slot 12, so 10 and 11 are cleared and 9 keeps its samples.
    ch.clearTiles(10, 100);
    EXPECT_EQ(ch.tileAt(11).get(), zero.get());
    EXPECT_NE(ch.tileAt(9).get(), zero.get());

    // 40 x 10 = 400 slots, split below into four ranges of 100 that do not overlap.
    DataChannel big({64 * 40, 64 * 10}, ctFloat);
    Model bm(64 * 40, 64 * 10, 4);
    randomize(bm.data, 13);
    writeAll(big, bm);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&big, t] { big.clearTiles(100 * t, 100 * (t + 1)); });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < big.tileCount(); ++i)
        ASSERT_EQ(big.tileAt(i).get(), zero.get()) << i;
}

// Taken slots hold the zero tile; the caller gets each old tile with the
// reference its slot held, and gives them back itself, a run of one tile's
// entries at once. The zero tile's count follows the slots exactly.
TEST(DataChannel, TakenTilesCarryTheirSlotsReferences)
{
    DataChannel ch({200, 130}, ctFloat);  // 4 x 3 tiles
    Model m(200, 130, 4);
    randomize(m.data, 14);
    writeAll(ch, m);
    const SmartPtr<TileDescriptor> zero = cached(4, nullptr);
    // Read once the random image has replaced the channel's own zero slots, so each zero slot
    // counted later comes from taking tiles.
    const int zeroRefs = zero->refCount();
    // Slot 5 also holds tile 2: one tile twice in the range.
    ch.tileCopy(5, ch, 2);
    const SmartPtr<TileDescriptor> two = ch.tileAt(2);
    const SmartPtr<TileDescriptor> three = ch.tileAt(3);
    // Tile 2 is counted for slots 2 and 5 and for the handle two, tile 3 for one slot and its
    // handle.
    const int twoRefs = two->refCount(), threeRefs = three->refCount();

    // Longer than the four entries expected and filled with null, so a write past the range shows.
    std::vector<TileDescriptor*> out(20, nullptr);
    // Slots 2 to 5 go to out[0] to out[3] in order, so the tile held twice appears first and last.
    ASSERT_EQ(ch.takeTiles(2, 6, out.data()), 4);
    EXPECT_EQ(out[0], two.get());
    EXPECT_EQ(out[1], three.get());
    EXPECT_EQ(out[3], two.get());
    EXPECT_EQ(out[4], nullptr) << "nothing written past the range";
    for (int i = 0; i < ch.tileCount(); ++i)
        EXPECT_EQ(ch.tileAt(i).get() == zero.get(), i >= 2 && i < 6) << i;
    // The four emptied slots each added a reference to the zero tile.
    EXPECT_EQ(zero->refCount(), zeroRefs + 4);
    EXPECT_EQ(two->refCount(), twoRefs) << "the slots' references went with the tiles";
    EXPECT_EQ(three->refCount(), threeRefs);

    // The caller owns these four references and must return each once. Tile 2 is in the array
    // twice and loses two, tile 3 loses one.
    DataChannel::releaseTiles(out.data(), 4);
    EXPECT_EQ(two->refCount(), twoRefs - 2);
    EXPECT_EQ(three->refCount(), threeRefs - 1);

    // Clipped to the channel.
    EXPECT_EQ(ch.takeTiles(10, 100, out.data()), 2);
    // Two tiles were taken, from slots 10 and 11, and their references have to be given back too.
    DataChannel::releaseTiles(out.data(), 2);
    // Ranges with no slot in them return 0, so there is nothing to release.
    EXPECT_EQ(ch.takeTiles(-3, 0, out.data()), 0);
    EXPECT_EQ(ch.takeTiles(7, 7, out.data()), 0);
    DataChannel::releaseTiles(nullptr, 0);
    // Assigning an empty channel releases its slots, among them the six zero ones left by the
    // takes, and the count returns to where it began.
    ch = DataChannel();
    EXPECT_EQ(zero->refCount(), zeroRefs);
}

TEST(DataChannel, CopiedChannelIsIsolated)
{
    DataChannel a({100, 100}, ctUInt8);
    Model m(100, 100, 1);
    randomize(m.data, 10);
    writeAll(a, m);
    DataChannel b(a);
    for (int i = 0; i < a.tileCount(); ++i)
        EXPECT_EQ(a.tileAt(i).get(), b.tileAt(i).get()) << i;
    uint8_t v = 1;
    // The rectangle lies inside tile 0, so that is the one tile b has to detach.
    b.fillRect(RectT<int>(10, 10, 20, 20), &v);
    EXPECT_TRUE(sameSamples(m, a));
    EXPECT_NE(a.tileAt(0).get(), b.tileAt(0).get());
    EXPECT_EQ(a.tileAt(3).get(), b.tileAt(3).get());
}

TEST(DataChannel, IsMonotone)
{
    DataChannel ch({200, 100}, ctUInt16);
    uint16_t v = 500, out = 0;
    ch.fillRect(ch.rect(), &v);
    EXPECT_TRUE(ch.isMonotone(&out));
    EXPECT_EQ(out, 500);
    uint16_t other = 501;
    // One different sample in the tile that spans columns 128 to 191.
    ch.fillRect(RectT<int>(150, 50, 151, 51), &other);
    EXPECT_FALSE(ch.isMonotone(nullptr));
    // The rectangle stops just before column 150, so it covers that varied tile in part. The
    // answer must depend on the covered samples, not on the whole tile.
    EXPECT_TRUE(ch.isMonotone(RectT<int>(0, 0, 150, 100), &out));
    EXPECT_EQ(out, 500);
    EXPECT_TRUE(ch.isMonotone(RectT<int>(150, 50, 151, 51), &out));
    EXPECT_EQ(out, 501);
    EXPECT_FALSE(ch.isMonotone(RectT<int>(140, 40, 160, 60), &out));
    EXPECT_TRUE(ch.isMonotone(RectT<int>(300, 300, 400, 400), nullptr)) << "outside: nothing differs";
}

TEST(DataChannel, FastAddDifferences)
{
    DataChannel a({150, 100}, ctUInt8);
    Model m(150, 100, 1);
    randomize(m.data, 11);
    writeAll(a, m);
    DataChannel b(a);
    uint8_t v = 0;
    // The sample (130, 70) lies in the tile at column 2, row 1. The region gets that whole tile,
    // cut at the channel's edges, and not the single sample.
    b.fillRect(RectT<int>(130, 70, 131, 71), &v);
    Detail::tRegion<int> region;
    a.fastAddDifferences(b, region);
    ASSERT_EQ(region.count(), 1);
    EXPECT_EQ(region[0], RectT<int>(128, 64, 150, 100));

    Detail::tRegion<int> whole;
    // Sizes differ, so tiles cannot be compared in pairs and the whole rectangle of a is reported.
    DataChannel c({10, 10}, ctUInt8);
    a.fastAddDifferences(c, whole);
    ASSERT_EQ(whole.count(), 1);
    EXPECT_EQ(whole[0], a.rect());

    Detail::tRegion<int> none;
    // A channel compared with itself shares each tile, so nothing is added.
    a.fastAddDifferences(a, none);
    EXPECT_TRUE(none.isEmpty());
}

TEST(DataChannel, ResizeKeepsTilesInPlace)
{
    DataChannel ch({100, 100}, ctUInt8);
    Model m(100, 100, 1);
    randomize(m.data, 12);
    writeAll(ch, m);
    // Holding a reference keeps the tile's address from being reused, so the comparison after the
    // resize is reliable.
    SmartPtr<TileDescriptor> t0 = ch.tileAt(0);
    // The grid goes from 2 x 2 to 5 x 1 slots. Slot 0 keeps its tile although only 50 of its rows
    // are still inside.
    ch.resize({300, 50}, true);
    EXPECT_EQ(ch.size(), SizeT<int>(300, 50));
    EXPECT_EQ(ch.tileAt(0).get(), t0.get());
    Model got = readAll(ch);
    // Old samples stay at their coordinates, and columns from 100 on must read as zero, including
    // those in the old edge tile.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(got.at(x, y)[0], x < 100 ? m.at(x, y)[0] : 0) << x << "," << y;
    // With false nothing is kept, and the channel reads as zeros.
    ch.resize({20, 20}, false);
    uint8_t out = 1;
    EXPECT_TRUE(ch.isMonotone(&out));
    EXPECT_EQ(out, 0);
}

TEST(DataChannel, ResizeGrowsWithZerosBeyondTheOldEdge)
{
    DataChannel ch({100, 10}, ctUInt8);
    uint8_t seven = 7, three = 3;
    ch.fillRect(ch.rect(), &seven);  // the cached tile of 7 fills beyond the edge too
    ch.fillRect(RectT<int>(70, 0, 80, 10), &three);
    // Rows 10 to 63 and columns 100 to 127 were outside before but lie in existing tiles that hold
    // 7 there. The resize has to zero them, and do so in a tile of the channel's own, since the
    // cached one is shared.
    ch.resize({128, 70}, true);
    Model got = readAll(ch);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 128; ++x) {
            // Anything outside the old 100 x 10 area comes first, so the two fills apply only
            // within it.
            const int expected = (y >= 10 || x >= 100) ? 0 : (x >= 70 && x < 80) ? 3 : 7;
            ASSERT_EQ(got.at(x, y)[0], expected) << x << "," << y;
        }
}

TEST(DataChannel, RegionCopy)
{
    DataChannel src({100, 100}, ctUInt8), dst({100, 100}, ctUInt8);
    Model ms(100, 100, 1);
    randomize(ms.data, 13);
    writeAll(src, ms);
    Detail::tRegion<int> region;
    // The rectangles are set directly, without add, so the flag below has to mark the stored
    // bounds as out of date. The second rectangle lies outside the channel and must copy nothing.
    region.rects = {RectT<int>(10, 10, 20, 20), RectT<int>(-50, -50, -40, -40), RectT<int>(90, 90, 100, 100)};
    region.boundsStale = true;
    // The regions name destination samples and the point is the offset: destination (10, 10) reads
    // source (5, 5).
    copy(dst, region, src, PointT<int>(5, 5));
    Model expected(100, 100, 1);
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            expected.at(x, y)[0] = ms.at(x - 5, y - 5)[0];
    for (int y = 90; y < 100; ++y)
        for (int x = 90; x < 100; ++x)
            expected.at(x, y)[0] = ms.at(x - 5, y - 5)[0];
    EXPECT_TRUE(sameSamples(expected, dst));
}

TEST(DataChannel, AssignmentAndSwap)
{
    DataChannel a({100, 100}, ctUInt8), b({10, 10}, ctFloat);
    uint8_t v = 3;
    a.fillRect(a.rect(), &v);
    // Assignment replaces type, size and slots together, whatever b held before, and then shares
    // the tiles of a.
    b = a;
    EXPECT_EQ(b.type(), ctUInt8);
    EXPECT_EQ(b.size(), a.size());
    EXPECT_EQ(b.tileAt(2).get(), a.tileAt(2).get());
    DataChannel c({5, 5}, ctDouble);
    // The channels differ in type and size, so a swap that left one of these behind would show
    // below.
    c.swap(a);
    EXPECT_EQ(a.type(), ctDouble);
    EXPECT_EQ(c.type(), ctUInt8);
    EXPECT_EQ(c.size(), SizeT<int>(100, 100));
}

} // namespace DataChannelTestFile
