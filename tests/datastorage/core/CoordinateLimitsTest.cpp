// Storage entry points fed coordinates at the ends of int: nothing may overflow
// (the sanitizer build aborts on it), and the results match the clipped answer
// computed plainly here in 64 bits.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "datastorage/core/ChannelsDirty.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/core/Region.h"
#include "datastorage/core/TilePositionHolders.h"
#include "tests/datastorage/CoordinateLimitsSupport.h"

namespace CoordinateLimitsTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

using Ombri::LimitTest::Args;
using Ombri::LimitTest::describe;
using Ombri::LimitTest::kLimits;
using Ombri::LimitTest::limitRows;

// 100 is not a multiple of the 64-sample tile side, so a channel of this size has 2 x 2 tiles
// whose right and bottom ones are partly outside it.
constexpr int kW = 100;
constexpr int kH = 100;

// Wraps modulo 256. One step in x changes the value by 7 and one step in y by 13, so a copy that
// lands one sample off shows. At (99, 99) the sum is 1981, stored as 189.
unsigned char srcSample(int x, int y)
{
    return static_cast<unsigned char>(x * 7 + y * 13 + 1);
}

DataChannel patternChannel()
{
    DataChannel ch({kW, kH}, ctUInt8);
    std::vector<unsigned char> buf(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            buf[y * kW + x] = srcSample(x, y);
    // The last argument is the buffer's row stride in bytes, which equals the width because a
    // sample is one byte.
    setData(ch, RectT<int>(0, 0, kW, kH), buf.data(), kW);
    return ch;
}

// Reads the whole channel, so a comparison also catches samples changed outside the rectangle
// under test.
std::vector<unsigned char> samples(const DataChannel& ch)
{
    std::vector<unsigned char> buf(kW * kH);
    getData(ch, RectT<int>(0, 0, kW, kH), buf.data(), kW);
    return buf;
}

// What a copy of `rect` to `point` leaves in a destination filled with 200: the
// plain per-pixel answer in 64 bits.
std::vector<unsigned char> expectedCopy(const RectT<int>& rect, const PointT<int>& point)
{
    // The 200 must stay equal to the fill value in the copy test, since untouched samples are
    // compared too.
    std::vector<unsigned char> out(kW * kH, 200);
    // Widened before subtracting, because INT_MIN minus a positive edge does not fit in int. With
    // rect.left 10 and point.x 15, ox is 5 and destination column 15 reads source column 10.
    const int64_t ox = int64_t(point.x) - rect.left;
    const int64_t oy = int64_t(point.y) - rect.top;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int64_t sx = x - ox;
            const int64_t sy = y - oy;
            // The source position has to be inside both the rectangle and the source image. Once
            // it is, both values are below 100 and the casts to int lose nothing.
            if (sx >= rect.left && sx < rect.right && sy >= rect.top && sy < rect.bottom && sx >= 0 && sx < kW &&
                sy >= 0 && sy < kH)
                out[y * kW + x] = srcSample(int(sx), int(sy));
        }
    return out;
}

} // namespace

TEST(CoordinateLimits, GridHelpersMatchPlainArithmetic)
{
    for (int v : kLimits) {
        // Floor division spelled out, because C++ division rounds towards zero. For -1 the inner
        // remainder becomes 63, so (-1 - 63) / 64 is -1, where a plain -1 / 64 would give 0.
        const int64_t floorCell = (int64_t(v) - ((int64_t(v) % 64 + 64) % 64)) / 64;
        EXPECT_EQ(Grid::cellOf(v), floorCell) << v;
        // The end cell is exclusive: 64 ends at cell 1, while 65 reaches into cell 1 and ends at
        // 2.
        EXPECT_EQ(Grid::cellEnd(v), floorCell + (int64_t(v) % 64 != 0 ? 1 : 0)) << v;
        EXPECT_EQ(Grid::floorTo(v), floorCell * 64) << v;
        // For INT_MAX the floor cell is 33554431 and the next border is 2147483648, one more than
        // int holds, so ceilTo has to stop at INT_MAX.
        const int64_t up = (floorCell + (int64_t(v) % 64 != 0 ? 1 : 0)) * 64;
        EXPECT_EQ(Grid::ceilTo(v), up > INT_MAX ? INT_MAX : up) << v;
        EXPECT_EQ(Grid::cellCount(v), v <= 0 ? 0 : (int64_t(v) + 63) / 64) << v;
    }
    // INT_MAX leaves a remainder of 63, so the left edge falls to INT_MAX - 63. The right edge
    // would round up past int and stays, -1 goes down to -64 and 65 up to 128.
    EXPECT_EQ(Grid::alignOutward(RectT<int>(INT_MAX - 10, -1, INT_MAX, 65)),
              RectT<int>(INT_MAX - 63, -64, INT_MAX, 128));
    // INT_MIN is itself a multiple of 64, so rounding down leaves it where it is.
    EXPECT_EQ(Grid::alignOutward(RectT<int>(INT_MIN, INT_MIN, INT_MAX, INT_MAX)),
              RectT<int>(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    EXPECT_EQ(Grid::cellRect(Grid::cellOf(INT_MAX), 0), RectT<int>(INT_MAX - 63, 0, INT_MAX, 64));
}

TEST(CoordinateLimits, ChannelCopyMatchesTheClippedAnswer)
{
    const DataChannel src = patternChannel();
    for (const Args& a : limitRows()) {
        SCOPED_TRACE(describe(a));
        const unsigned char fill = 200;
        DataChannel dst({kW, kH}, ctUInt8);
        // A fresh channel reads as zeros. The fill of 200 separates samples the copy left alone
        // from samples it wrote.
        dst.fillRect(dst.rect(), &fill);
        dst.copy(src, a.rect(), a.point());
        EXPECT_EQ(samples(dst), expectedCopy(a.rect(), a.point()));

        // The region form: destination rectangle r takes source r - offset.
        DataChannel dst2({kW, kH}, ctUInt8);
        dst2.fillRect(dst2.rect(), &fill);
        Detail::tRegion<int> region;
        region.add(a.rect());
        copy(dst2, region, src, a.point());
        // The same answer as copying the rectangle r - offset to r, in 64 bits.
        std::vector<unsigned char> want(kW * kH, 200);
        const RectT<int> r = a.rect();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // v[4] and v[5] are the coordinates of a.point(). Here they are an offset and not
                // a target: with offset 5, destination column 10 reads source column 5, while the
                // rectangle form above puts a rectangle's left edge at column 5.
                const int64_t sx = int64_t(x) - a.v[4];
                const int64_t sy = int64_t(y) - a.v[5];
                if (!r.isEmpty() && x >= r.left && x < r.right && y >= r.top && y < r.bottom && sx >= 0 && sx < kW &&
                    sy >= 0 && sy < kH)
                    want[y * kW + x] = srcSample(int(sx), int(sy));
            }
        EXPECT_EQ(samples(dst2), want);
    }
}

TEST(CoordinateLimits, ChannelFillAndQueriesClip)
{
    const unsigned char one = 1;
    for (const Args& a : limitRows()) {
        SCOPED_TRACE(describe(a));
        DataChannel ch({kW, kH}, ctUInt8);
        ch.fillRect(a.rect(), &one);
        const RectT<int> clipped = a.rect().intersected(ch.rect());
        std::vector<unsigned char> want(kW * kH, 0);
        // The bounds are clamped again, so the loops stay inside the image whatever empty
        // rectangle the intersection gives for a disjoint one.
        for (int y = std::max(0, clipped.top); y < std::min(kH, clipped.bottom); ++y)
            for (int x = std::max(0, clipped.left); x < std::min(kW, clipped.right); ++x)
                want[y * kW + x] = 1;
        EXPECT_EQ(samples(ch), want);
        unsigned char value = 9;
        // True in both cases: the samples inside were all just set to 1, and a rectangle with
        // nothing inside the channel has nothing that differs.
        EXPECT_TRUE(ch.isMonotone(a.rect(), &value));
        // Buffer transfers refuse anything outside; inside, the buffer is big enough.
        std::vector<unsigned char> buf(kW * kH, 0);
        setData(ch, a.rect(), buf.data(), kW);
        getData(ch, a.rect(), buf.data(), kW);
    }
}

TEST(CoordinateLimits, RegionAlgebraClipsAtTheEndsOfInt)
{
    for (const Args& a : limitRows()) {
        SCOPED_TRACE(describe(a));
        Detail::tRegion<int> r;
        r.add(RectT<int>(0, 0, 64, 64));
        r.add(RectT<int>(100, 100, 200, 150));
        r.add(a.rect());
        // The answer is dropped. The call, like the adjust, subtract and intersect calls below,
        // runs here for its arithmetic at the limits.
        r.Intersects(a.rect());
        Detail::tRegion<int> aligned = r;
        aligned.AlignToGrid(64, false);
        // Aligning only widens: every rectangle stays covered.
        for (const RectT<int>& x : r) {
            // Subtracting every aligned rectangle from x must leave nothing. This also works when
            // several aligned rectangles cover x together and no single one does.
            Detail::tRegion<int> rest;
            rest.add(x);
            for (const RectT<int>& y : aligned)
                rest.subtract(y);
            EXPECT_TRUE(rest.isEmpty());
        }
        Detail::tRegion<int> clipped = r;
        clipped.AlignToGrid(64, true);
        Detail::tRegion<int> grown = r;
        grown.adjust(a.v[4], a.v[5], a.v[4], a.v[5]);
        // adjust changes the region in place, so the second call starts again from r.
        grown = r;
        grown.adjust(a.v[5], a.v[4], a.v[4], a.v[5]);
        r.subtract(a.rect());
        // Pairs the point with the rectangle's far corner. Nothing orders these edges, so left may
        // lie beyond right.
        r.intersect(RectT<int>(a.v[4], a.v[5], a.v[2], a.v[3]));

        ChannelsDirty dirty;
        dirty.AddRect(ChannelSet{Channel::Red, Channel::Alpha}, a.rect());
        dirty.AlignToGrid(64, false);
        dirty.Clip(RectT<int>(0, 0, kW, kH));
    }
    // A rectangle near INT_MAX widens to the grid and stops at INT_MAX.
    Detail::tRegion<int> r;
    // Rounding goes outward on each side: the top INT_MIN + 1 goes down to INT_MIN, and the bottom
    // -65 goes up to -64.
    r.add(RectT<int>(INT_MAX - 10, INT_MIN + 1, INT_MAX, -65));
    r.AlignToGrid(64, false);
    ASSERT_EQ(r.count(), 1);
    EXPECT_EQ(r[0], RectT<int>(INT_MAX - 63, INT_MIN, INT_MAX, -64));
    // Moving edges past the ends of int stops them there.
    Detail::tRegion<int> m;
    m.add(RectT<int>(0, 0, 64, 64));
    // 0 + INT_MIN still fits in int, but 64 + INT_MAX does not, so the right and bottom edges are
    // the ones that have to be stopped.
    m.adjust(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    ASSERT_EQ(m.count(), 1);
    EXPECT_EQ(m[0], RectT<int>(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
}

TEST(CoordinateLimits, CursorsAtAnyPositionOpenOnlyRealTiles)
{
    DataChannel ch({kW, kH}, ctUInt8);
    RODataChannelPositionHolder ro(&ch);
    RWDataChannelPositionHolder rw(&ch);
    RODataChannelPosHolderWithNeighbors nb(&ch);
    for (int x : kLimits)
        for (int y : kLimits) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            // The two plain cursors go by the linear slot index, so a position such as (-1, 1)
            // gives index 1 and opens a tile. The sum needs 64 bits, since INT_MAX * 2 does not
            // fit in int.
            const int64_t index = int64_t(y) * 2 + x;
            const bool real = index >= 0 && index < 4;
            // The cursors are reused for all positions, so prepare also has to drop the tile of
            // the previous position when the new one has none.
            ro.prepare(PointT<int>(x, y));
            EXPECT_EQ(ro.data != nullptr, real);
            rw.prepare(PointT<int>(x, y));
            EXPECT_EQ(rw.data != nullptr, real);
            nb.prepare(PointT<int>(x, y));
            // The cursor with neighbours checks x and y separately, so (-1, 1) opens no centre
            // tile although its linear index is valid.
            EXPECT_EQ(nb.center.data != nullptr, x >= 0 && x < 2 && y >= 0 && y < 2);
            // The right neighbour is at x + 1, so it exists for x = -1 and x = 0. At x = INT_MAX
            // that addition must not overflow.
            EXPECT_EQ(nb.right.data != nullptr, x >= -1 && x < 1 && y >= 0 && y < 2);
            EXPECT_EQ(nb.below.data != nullptr, x >= 0 && x < 2 && y >= -1 && y < 1);
        }
}

} // namespace CoordinateLimitsTestFile
