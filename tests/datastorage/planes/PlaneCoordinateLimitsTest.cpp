// Planes, their transfers, pyramids and resampling fed coordinates at the ends
// of int: nothing may overflow (the sanitizer build aborts on it), and a few
// results are checked against the clipped answer computed plainly here.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "datastorage/planes/PyramidPP.h"
#include "datastorage/planes/ScaleData.h"
#include "tests/datastorage/CoordinateLimitsSupport.h"

namespace PlaneCoordinateLimitsTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;
using Ombri::LimitTest::Args;
using Ombri::LimitTest::describe;
using Ombri::LimitTest::kLimits;
using Ombri::LimitTest::limitRows;

namespace {

// A 100 x 100 image needs two 64-pixel tiles along each side, the second one partial, so its
// pyramid has two levels: (100 + 63) / 64 gives 2 tiles, halved once to 1.
const SizeT<int> kSize(100, 100);
const ChannelSet kRGB{Channel::Red, Channel::Green, Channel::Blue};

// The rectangle rounded outward to 64 and clipped to the size, in 64 bits.
RectT<int> alignedClip(const RectT<int>& r, const SizeT<int>& size)
{
    // Emptiness is settled before rounding, because rounding outward would turn an empty span such
    // as 10..10 into 0..64 and expect marks for nothing.
    if (r.isEmpty())
        return RectT<int>();
    // Integer division truncates toward zero, so negative values need their own branch to round
    // down: -1 gives -64, -64 stays -64 and -65 gives -128.
    auto down = [](int64_t v) { return v >= 0 ? v / 64 * 64 : -((-v + 63) / 64) * 64; };
    // The sum is taken in int64_t, where INT_MAX + 63 still fits; 70 becomes 133 and rounds down
    // to 128.
    auto up = [&](int64_t v) { return down(v + 63); };
    // Rounding comes before clipping, so a rectangle just outside the image can still mark part of
    // it: 100..110 rounds to 64..128 and clips to 64..100.
    const int64_t l = std::max<int64_t>(down(r.left), 0), t = std::max<int64_t>(down(r.top), 0);
    const int64_t rr = std::min<int64_t>(up(r.right), size.width), b = std::min<int64_t>(up(r.bottom), size.height);
    if (l >= rr || t >= b)
        return RectT<int>();
    return RectT<int>(int(l), int(t), int(rr), int(b));
}

// An empty region becomes the default rectangle, which alignedClip also returns when nothing is
// covered, so the two compare equal in that case.
RectT<int> boundsOf(const Detail::tRegion<int>& r)
{
    return r.isEmpty() ? RectT<int>() : r.bounds();
}

// Whether a buffer of the whole rectangle is small enough to hand over.
bool smallRect(const RectT<int>& r)
{
    // The sides are subtracted in 64 bits because INT_MAX - INT_MIN does not fit an int. With both
    // sides between 1 and 512, a buffer of one byte per pixel takes at most 262144 bytes.
    return !r.isEmpty() && int64_t(r.right) - r.left <= 512 && int64_t(r.bottom) - r.top <= 512;
}

} // namespace

TEST(PlaneCoordinateLimits, HugeInvalidationMarksEveryTileOfEveryLevel)
{
    PyramidPP p(kRGB, ctUInt8, kSize, SmartPtr<CMM::cProfile>(), -1);
    ASSERT_GE(p.levels.size(), 2u);
    // The marks are emptied first, so that the single rectangle found on each level below stems
    // from this one invalidation.
    p.ClearDirty();
    p.InvalidateData(RectT<int>(0, 0, INT_MAX, INT_MAX), ChannelSet{Channel::Red});
    for (size_t i = 0; i < p.levels.size(); ++i) {
        SCOPED_TRACE(i);
        const Detail::tRegion<int>& dirty = p.levels[i].dirty.colorRegion;
        ASSERT_EQ(dirty.count(), 1);
        EXPECT_EQ(dirty[0], RectT<int>(p.levels[i].plane.size));
    }

    // The tile pyramid: a base written through a huge rectangle leaves no stale level.
    DataPyramid d(ctUInt8, kSize);
    // Each level is read once before the base is written, so a level that the write failed to mark
    // stale would show its earlier samples in the last loop.
    for (int i = 0; i < d.levelCount(); ++i)
        d.level(i).channelReadOnly(d.level(i).rect(), Channel::Alpha);
    d.changedRegion.clear();
    // The width of this rectangle, INT_MAX - INT_MIN, exceeds int, so the request has to be
    // clipped to the level before its size is computed.
    DataChannel* base = d.level(0).channelWriteOnly(RectT<int>(INT_MIN, INT_MIN, INT_MAX, INT_MAX), Channel::Alpha);
    ASSERT_NE(base, nullptr);
    const unsigned char full = 255;
    base->fillRect(base->rect(), &full);
    ASSERT_EQ(d.changedRegion.count(), 1);
    EXPECT_EQ(d.changedRegion[0], RectT<int>(kSize));
    for (int i = 1; i < d.levelCount(); ++i) {
        const DataChannel* ch = d.level(i).channelReadOnly(d.level(i).rect(), Channel::Alpha);
        unsigned char value = 0;
        // A reduction of a base that is 255 throughout is itself 255 throughout, so one constant
        // value per level is enough to show that the whole level was rebuilt.
        EXPECT_TRUE(ch->isMonotone(&value)) << i;
        EXPECT_EQ(value, 255) << i;
    }
}

TEST(PlaneCoordinateLimits, LevelCountsOfHugeSizes)
{
    for (int w : kLimits)
        for (int h : {1, 64, INT_MAX}) {
            // Plainly: tiles across the longer side, halved (rounding up) down to one.
            int64_t t = std::max<int64_t>(w <= 0 ? 0 : (int64_t(w) + 63) / 64, (int64_t(h) + 63) / 64);
            // For 100 x 1 the longer side has 2 tiles, which gives 2 levels. INT_MAX has 33554432
            // tiles, or 2 to the power 25, so 25 halvings give 26 levels. A width of zero or less
            // adds no tiles and leaves the height to decide.
            int want = t <= 0 ? 0 : 1;
            while (t > 1) {
                t = (t + 1) / 2;
                ++want;
            }
            EXPECT_EQ(CalcPyramidLevels(SizeT<int>(w, h)), want) << w << " x " << h;
        }
}

TEST(PlaneCoordinateLimits, PyramidInvalidationClipsToTheImage)
{
    PyramidPP p(kRGB, ctUInt8, kSize, SmartPtr<CMM::cProfile>(), -1);
    PyramidScaledPP s(PixelFormat(ChannelSet{Channel::Alpha}, ctUInt8), kSize, SmartPtr<CMM::cProfile>(), -1);
    DataPyramid d(ctUInt8, kSize);
    for (const Args& a : limitRows()) {
        SCOPED_TRACE(describe(a));
        const RectT<int> want = alignedClip(a.rect(), kSize);
        // Dirty regions accumulate, so without this the bounds compared below would still include
        // the rectangles of earlier rows.
        p.ClearDirty();
        p.InvalidateData(a.rect(), ChannelSet{Channel::Green});
        EXPECT_EQ(boundsOf(p.levels[0].dirty.colorRegion), want);
        Detail::tRegion<int> region;
        region.add(a.rect());
        // The second rectangle combines the row's point with its right and bottom edges, which
        // puts further extreme pairs, possibly inverted ones, into the same region.
        region.add(RectT<int>(a.v[4], a.v[5], a.v[2], a.v[3]));
        p.ClearDirty();
        p.InvalidateData(region, ChannelSet{Channel::Alpha});
        ChannelsDirty record;
        record.AddRect(ChannelSet{Channel::Red, Channel::Alpha}, a.rect());
        p.InvalidateData(record);

        // From here to the end of the row no result is compared; the calls pass if they finish
        // without an overflow being reported.
        s.InvalidateData(region, ChannelSet{Channel::Alpha}, false);
        for (const PyramidLevelScaledPP& l : s.levels)
            l.ValidateData(a.rect(), Channel::Alpha, true);
        s.InvalidateData(record, true);

        for (int i = 0; i < d.levelCount(); ++i) {
            // The same rectangle goes to each level without being scaled down, so the smaller
            // levels also have to clip coordinates far beyond their own size.
            PyramidLevel& l = d.level(i);
            l.InvalidateData(a.rect(), Channel::Alpha);
            l.ValidateData(a.rect(), Channel::Alpha);
            l.channelReadOnly(a.rect(), Channel::Alpha);
            l.channelReadWrite(a.rect(), Channel::Alpha);
            l.channelWriteOnly(a.rect(), Channel::Alpha);
        }
        d.channelReadOnly(a.rect(), Channel::Alpha);
    }
}

TEST(PlaneCoordinateLimits, TransfersClipAtTheEndsOfInt)
{
    const ChannelSet alpha{Channel::Alpha};
    const PixelFormat format(alpha, ctUInt8);
    PixelPlane src(alpha, ctUInt8, kSize);
    {
        const unsigned char v = 7;
        fill(src, RectT<int>(kSize), &v, format);
    }
    DataChannel channel(kSize, ctUInt8);
    for (const Args& a : limitRows()) {
        SCOPED_TRACE(describe(a));
        // A new plane per row holds no sample of value 7, so the count below measures this row's
        // copy alone.
        PixelPlane plane(alpha, ctUInt8, kSize);
        copy(plane, src, alpha, a.rect(), a.point());
        // The plain answer: the destination rectangle of the clipped source.
        const int64_t ox = int64_t(a.v[4]) - a.v[0], oy = int64_t(a.v[5]) - a.v[1];
        // Both planes are clipped in source coordinates. For the rectangle 10, 10, 90, 70 and the
        // point 30, 5 the shift is 20, -5, which leaves 10..80 by 10..70 and 4200 samples.
        const int64_t l = std::max<int64_t>({0, a.v[0], -ox}), t = std::max<int64_t>({0, a.v[1], -oy});
        const int64_t r = std::min<int64_t>({kSize.width, a.v[2], kSize.width - ox});
        const int64_t b = std::min<int64_t>({kSize.height, a.v[3], kSize.height - oy});
        int64_t want = 0;
        // The test is needed before multiplying, since two negative sides would give a positive
        // area.
        if (l < r && t < b)
            want = (r - l) * (b - t);
        std::vector<unsigned char> all(kSize.width * kSize.height);
        getData(plane, RectT<int>(kSize), all.data(), kSize.width, format);
        int64_t copied = 0;
        for (unsigned char c : all)
            copied += c == 7;
        EXPECT_EQ(copied, want);

        Detail::tRegion<int> region;
        region.add(a.rect());
        // The region form takes the point as an offset added to the coordinates, where the
        // rectangle form above takes it as the place of the top left corner.
        copy(plane, src, alpha, region, a.point());
        copy(plane, channel, Channel::Alpha, region, a.point());
        // With the region ahead of the channel, the rectangles are in destination coordinates and
        // the offset has to be subtracted to find the source.
        copy(plane, region, channel, Channel::Alpha, a.point());
        ChannelsDirty record;
        record.AddRect(alpha, a.rect());
        copy(plane, record, src, a.point());
        fill(plane, a.rect(), nullptr, format);
        fill(plane, region, nullptr, format);
        fill(plane, record, nullptr, format);
        plane.channelReadOnly(a.rect(), Channel::Alpha);
        plane.channelReadWrite(a.rect(), Channel::Alpha);
        plane.channelWriteOnly(a.rect(), Channel::Alpha);
        // The exchange with buffers needs memory for the whole rectangle, including what lies
        // outside the plane, so rows with huge rectangles are left out.
        if (smallRect(a.rect())) {
            std::vector<unsigned char> buf(size_t(a.rect().width()) * a.rect().height());
            getData(plane, a.rect(), buf.data(), a.rect().width(), format);
            setData(plane, a.rect(), buf.data(), a.rect().width(), format);
        }

        DataPyramid pyr(ctUInt8, kSize);
        copy(pyr, src, alpha, a.rect(), a.point());
        copy(pyr, src, alpha, region, a.point());
        copy(pyr, channel, Channel::Alpha, a.rect(), a.point());
        copy(pyr, region, channel, Channel::Alpha, a.point());
        DataPyramid other(ctUInt8, kSize);
        copy(pyr, other, alpha, a.rect(), a.point());
        fill(pyr, a.rect(), nullptr, format);
        fill(pyr, region, nullptr, format);
        copy(plane, pyr, alpha, a.rect(), a.point());
        copy(plane, pyr.level(1), alpha, a.rect(), a.point());
        if (smallRect(a.rect())) {
            std::vector<unsigned char> buf(size_t(a.rect().width()) * a.rect().height());
            getData(pyr, a.rect(), buf.data(), a.rect().width(), format);
            getData(pyr.level(1), a.rect(), buf.data(), a.rect().width(), format);
            setData(pyr, a.rect(), buf.data(), a.rect().width(), format);
        }
    }
}

TEST(PlaneCoordinateLimits, ScalingClipsAtTheEndsOfInt)
{
    DataChannel src(kSize, ctUInt8);
    for (const Args& a : limitRows()) {
        SCOPED_TRACE(describe(a));
        // The source rectangle takes the limits; the destination is a small one
        // whose placement takes the point.
        const RectT<int> dstRect(a.v[4], a.v[5], int(std::min<int64_t>(INT_MAX, int64_t(a.v[4]) + 50)),
                                 int(std::min<int64_t>(INT_MAX, int64_t(a.v[5]) + 50)));
        // The far edges are capped at INT_MAX, so a point less than 50 away from it gives a
        // narrower destination, and a point at INT_MAX an empty one.
        for (ScalingMethod m : {HalfAverage, HalfPick, Nearest, Bilinear, Bicubic, BoxAverage}) {
            DataChannel dst(kSize, ctUInt8);
            // The limits are tried first as the source and then as the destination rectangle, so
            // both extreme reductions and extreme enlargements go through the scale computation.
            scaleData(m, dst, src, dstRect, a.rect(), nullptr);
            scaleData(m, dst, src, a.rect(), RectT<int>(0, 0, 50, 50), nullptr);
        }
    }
}

} // namespace PlaneCoordinateLimitsTestFile
