// The converting transfers fed rectangles and points at the ends of int:
// nothing may overflow (the sanitizer build aborts on it), and a plain copy
// between sample types writes exactly the clipped area.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "datastorage/colorbridge/PlaneTransfersCMM.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "tests/datastorage/CoordinateLimitsSupport.h"

namespace ConvertingCoordinateLimitsTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;
using Ombri::LimitTest::Args;
using Ombri::LimitTest::describe;
using Ombri::LimitTest::limitRows;

namespace {

const SizeT<int> kSize(100, 100);
const ChannelSet kGray{Channel::Gray};

} // namespace

TEST(ConvertingCoordinateLimits, TransfersClip)
{
    PixelPlane src(kGray, ctUInt8, kSize);
    // A nonzero source value lets copied samples be told apart from the untouched ones, which the
    // count below takes to be 0.
    const unsigned char v = 255;
    fill(src, RectT<int>(kSize), &v, PixelFormat(kGray, ctUInt8));
    for (const Args& a : limitRows()) {
        SCOPED_TRACE(describe(a));
        PixelPlane dst(kGray, ctUInt16, kSize);
        copy(dst, src, a.rect(), a.point());
        // Offset from source to destination. One operand is widened before the subtraction,
        // because the difference of two values at opposite ends of int does not fit in an int.
        const int64_t ox = int64_t(a.v[4]) - a.v[0], oy = int64_t(a.v[5]) - a.v[1];
        // The expected area is worked out in source coordinates: inside the source plane, inside
        // the rectangle, and where the shifted position still falls inside the destination.
        // Columns 10 to 50 copied to x = 80 give ox = 70, l = max(0, 10, -70) = 10 and r =
        // min(100, 50, 30) = 30, so 20 columns remain.
        const int64_t l = std::max<int64_t>({0, a.v[0], -ox}), t = std::max<int64_t>({0, a.v[1], -oy});
        const int64_t r = std::min<int64_t>({kSize.width, a.v[2], kSize.width - ox});
        const int64_t b = std::min<int64_t>({kSize.height, a.v[3], kSize.height - oy});
        // Both axes are tested before multiplying, since two negative extents would give a
        // positive area.
        const int64_t want = l < r && t < b ? (r - l) * (b - t) : 0;
        std::vector<unsigned short> all(size_t(kSize.width) * kSize.height);
        getData(dst, RectT<int>(kSize), all.data(), kSize.width * 2, PixelFormat(kGray, ctUInt16));
        EXPECT_EQ(std::count_if(all.begin(), all.end(), [](unsigned short s) { return s != 0; }), want);

        Detail::tRegion<int> region;
        region.add(a.rect());
        copy(dst, src, region, a.point());
        copy(dst, src, nullptr, a.rect(), a.point());
        DataPyramid pyr(PixelFormat(kGray, ctUInt16), kSize, SmartPtr<CMM::cProfile>());
        copy(pyr, src, a.rect(), a.point());
        DataPyramid other(PixelFormat(kGray, ctUInt8), kSize, SmartPtr<CMM::cProfile>());
        copy(pyr, other, a.rect(), a.point());
        const RectT<int> rr = a.rect();
        // The extents are compared in 64 bits first, so width() and height() size a buffer only
        // for rectangles of at most 512 by 512. Such a rectangle may still lie far outside the
        // plane.
        if (!rr.isEmpty() && int64_t(rr.right) - rr.left <= 512 && int64_t(rr.bottom) - rr.top <= 512) {
            std::vector<unsigned short> buf(size_t(rr.width()) * rr.height());
            getData(dst, rr, buf.data(), rr.width() * 2, nullptr);
            setData(dst, rr, buf.data(), rr.width() * 2, nullptr);
        }
    }
}

} // namespace ConvertingCoordinateLimitsTestFile
