#include <gtest/gtest.h>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/rawdev/CameraSensor.h"

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;

// A plane whose Red sample at (x, y) is x + 1000 y (16-bit), with a constant
// Alpha channel; wider and higher than one tile so edge tiles move too.
PixelPlane numbered(int w, int h)
{
    PixelPlane p(ChannelSet::standardChannels(ColorSpace::RGB, true), ctUInt16, SizeT<int>(w, h));
    std::vector<uint16_t> row(static_cast<size_t>(w));
    const Channel red[] = {Channel::Red, kChannelListEnd};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            row[size_t(x)] = uint16_t(x + 1000 * y);
        setData(p, RectT<int>(0, y, w, y + 1), row.data(), unsigned(w * 2), PixelFormat(red, ctUInt16));
    }
    const uint16_t opaque = 0xFFFF;
    p.channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(p.size), &opaque);
    return p;
}

uint16_t redAt(const PixelPlane& p, int x, int y)
{
    uint16_t v = 0;
    const Channel red[] = {Channel::Red, kChannelListEnd};
    getData(p, RectT<int>(x, y, x + 1, y + 1), &v, 2, PixelFormat(red, ctUInt16));
    return v;
}

TEST(CameraSensorRotate, EveryOrientationMapsEverySample)
{
    const int W = 70, H = 66;
    const PixelPlane source = numbered(W, H);
    for (uint16_t code = 0; code <= 9; ++code) {
        PixelPlane p = source;
        CameraSensor::Rotate(p, code);
        const bool transpose = code >= 5 && code <= 8;
        const bool flipRows = code == 3 || code == 4 || code == 6 || code == 7;
        const bool flipColumns = code == 2 || code == 3 || code == 7 || code == 8;
        ASSERT_EQ(p.size.width, transpose ? H : W) << code;
        ASSERT_EQ(p.size.height, transpose ? W : H) << code;
        for (int y = 0; y < H; y += 5)
            for (int x = 0; x < W; x += 3) {
                const int fx = flipColumns ? W - 1 - x : x, fy = flipRows ? H - 1 - y : y;
                const int ox = transpose ? fy : fx, oy = transpose ? fx : fy;
                ASSERT_EQ(redAt(p, ox, oy), uint16_t(x + 1000 * y)) << code << " at " << x << "," << y;
            }
        uint16_t alpha = 0;
        EXPECT_TRUE(p.channelReadOnly(Channel::Alpha)->isMonotone(&alpha)) << code;
        EXPECT_EQ(alpha, 0xFFFF) << code;
        EXPECT_EQ(p.channelSet(cfAll).size(), 4) << code;
    }
}

TEST(CameraSensorRotate, SixThenEightRestoresAndOneTouchesNothing)
{
    const PixelPlane source = numbered(65, 3);
    PixelPlane p = source;
    CameraSensor::Rotate(p, 1);
    EXPECT_EQ(p.channelReadOnly(Channel::Red), source.channelReadOnly(Channel::Red));
    CameraSensor::Rotate(p, 6);
    EXPECT_EQ(redAt(p, 2, 0), 0);  // the top-left sample ends at the top-right corner
    CameraSensor::Rotate(p, 8);
    for (int x = 0; x < 65; x += 7)
        EXPECT_EQ(redAt(p, x, 2), redAt(source, x, 2));
}

} // namespace
