// Blur and opacity bounds fed rectangles at the ends of int: nothing may
// overflow (the sanitizer build aborts on it), and the bounds found match the
// clipped answer computed plainly here.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/imaging/GaussBlur.h"
#include "datastorage/imaging/OpacityBounds.h"
#include "datastorage/planes/PixelPlane.h"
#include "tests/datastorage/CoordinateLimitsSupport.h"

namespace ImagingCoordinateLimitsTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;
using Ombri::LimitTest::Args;
using Ombri::LimitTest::describe;
using Ombri::LimitTest::limitRows;

namespace {

constexpr int kW = 100;
constexpr int kH = 100;
// The opaque samples of the test channel.
const RectT<int> kOpaque(10, 20, 70, 90);

} // namespace

TEST(ImagingCoordinateLimits, OpacityBoundsAndBlurClip)
{
    DataChannel alpha({kW, kH}, ctUInt8);
    const unsigned char full = 255;
    alpha.fillRect(kOpaque, &full);
    const float sigma[2] = {1.5f, 2.0f};
    for (const Args& a : limitRows()) {
        SCOPED_TRACE(describe(a));
        const RectT<int> inside = a.rect().intersected(RectT<int>(0, 0, kW, kH)).intersected(kOpaque);
        const RectT<int> want = inside.isEmpty() ? RectT<int>(0, 0, 0, 0) : inside;
        const RectT<int> got = opacityBounds(alpha, a.rect());
        if (want.isEmpty())
            EXPECT_TRUE(got.isEmpty());
        else
            EXPECT_EQ(got, want);

        DataChannel f({kW, kH}, ctFloat);
        DataChannel g({kW, kH}, ctFloat);
        const RectT<int> bounds(0, 0, a.v[2], a.v[3]);
        ns_cltBlur::blurChannel(f, g, sigma, a.rect(), bounds, nullptr, false);
        ns_cltBlur::blurChannel(f, f, sigma, a.rect(), RectT<int>(0, 0, kW, kH), nullptr, true);
        PixelPlane src(ChannelSet{Channel::Red, Channel::Alpha}, ctFloat, SizeT<int>(kW, kH));
        PixelPlane dst(ChannelSet{Channel::Red, Channel::Alpha}, ctFloat, SizeT<int>(kW, kH));
        ns_cltBlur::blurPlane(src, dst, sigma, a.rect(), ChannelSet{Channel::Red}, bounds, nullptr, false, true);
    }
}

} // namespace ImagingCoordinateLimitsTestFile
