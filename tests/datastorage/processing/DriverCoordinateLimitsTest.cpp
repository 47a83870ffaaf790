// The tile drivers fed result regions and argument offsets at the ends of int:
// nothing may overflow (the sanitizer build aborts on it), and every sample of
// the result matches the clipped answer computed plainly here.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/processing/BaseDataProcessing.h"
#include "datastorage/processing/DataProcessing.h"
#include "tests/datastorage/CoordinateLimitsSupport.h"

namespace DriverCoordinateLimitsTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;
using Ombri::LimitTest::Args;
using Ombri::LimitTest::describe;
using Ombri::LimitTest::limitRows;

namespace {

// 100 is no multiple of the 64-sample tile side, so the second tile in each direction is cut to 36
// samples and clipping at the channel edge is exercised too.
constexpr int kW = 100;
constexpr int kH = 100;

// The result takes its argument's sample.
class TakeArgument : public BaseDataProcessing {
public:
    int argumentType(int) const override { return ctUInt8; }
    void eval1(void* result, const void* a1, const SizeT<int>& size, int) const override
    {
        // Rows lie 64 bytes apart in both blocks whatever the part's width; copying only
        // size.width bytes leaves the rest of each row untouched.
        for (int y = 0; y < size.height; ++y)
            std::memcpy(static_cast<unsigned char*>(result) + y * 64, static_cast<const unsigned char*>(a1) + y * 64,
                        static_cast<size_t>(size.width));
    }
};

unsigned char argSample(int x, int y)
{
    // The cast wraps modulo 256: at (99, 99) the sum 1991 becomes 199. Steps of 3 and 17 make a
    // shift by one column or row visible.
    return static_cast<unsigned char>(x * 3 + y * 17 + 11);
}

} // namespace

TEST(DriverCoordinateLimits, RegionAndOffsetsClipToTheChannels)
{
    DataChannel arg({kW, kH}, ctUInt8);
    {
        std::vector<unsigned char> buf(kW * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                buf[y * kW + x] = argSample(x, y);
        setData(arg, arg.rect(), buf.data(), kW);
    }
    const TakeArgument op;
    for (const Args& a : limitRows()) {
        SCOPED_TRACE(describe(a));
        DataChannel out({kW, kH}, ctUInt8);
        Detail::tRegion<int> region;
        region.add(a.rect());
        DataProcessingResult result(out, region);
        // Region samples that the argument does not reach must become 250, which tells them apart
        // from the 0 expected outside the region.
        result.fill = true;
        result.fillValue = 250;
        DataProcessing(op, result, DataProcessingArgument(arg, a.point()));

        const RectT<int> r = a.rect();
        std::vector<unsigned char> want(kW * kH, 0);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // The right and bottom edges are exclusive. Edges are only compared, never
                // subtracted, so limits of int cannot overflow here.
                if (r.isEmpty() || x < r.left || x >= r.right || y < r.top || y >= r.bottom)
                    continue;
                // Widened before subtracting: with x = 0 and an offset of INT_MIN the difference
                // is 2147483648, one more than int holds.
                const int64_t sx = int64_t(x) - a.v[4], sy = int64_t(y) - a.v[5];
                const bool covered = sx >= 0 && sx < kW && sy >= 0 && sy < kH;
                want[y * kW + x] = covered ? argSample(int(sx), int(sy)) : 250;
            }
        std::vector<unsigned char> got(kW * kH);
        getData(out, out.rect(), got.data(), kW);
        // Comparing the whole channel also catches writes outside the region.
        EXPECT_EQ(got, want);
    }
}

} // namespace DriverCoordinateLimitsTestFile
