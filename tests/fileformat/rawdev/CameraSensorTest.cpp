/*
 * Checks how CameraSensor::Rotate moves samples for the orientation codes. One helper builds a
 * plane in which each Red sample encodes its own position, another reads single samples back, and
 * the tests compute where each sample should land. Further cases cover a turn and its reverse, the
 * code that changes nothing, and constant channels of four sample types.
 */
#include <gtest/gtest.h>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/rawdev/CameraSensor.h"

namespace CameraSensorTestFile {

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
    // Values stay unique as long as the width is at most 1000 and nothing wraps in 16 bits. For
    // the 70 x 66 plane the largest is 69 + 65000 = 65069, just below 65535; a much higher plane
    // would wrap.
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
    // Codes 0 and 9 lie outside the range 1 to 8 and must leave the plane as it is, like code 1.
    for (uint16_t code = 0; code <= 9; ++code) {
        PixelPlane p = source;
        CameraSensor::Rotate(p, code);
        const bool transpose = code >= 5 && code <= 8;
        const bool flipRows = code == 3 || code == 4 || code == 6 || code == 7;
        const bool flipColumns = code == 2 || code == 3 || code == 7 || code == 8;
        ASSERT_EQ(p.size.width, transpose ? H : W) << code;
        ASSERT_EQ(p.size.height, transpose ? W : H) << code;
        // Steps of 5 and 3 still hit the last row, 65, and the last column, 69, where an
        // off-by-one in a flip would show.
        for (int y = 0; y < H; y += 5)
            for (int x = 0; x < W; x += 3) {
                // Flips apply to source coordinates, then the axes swap. For code 6 the sample (0,
                // 0) flips to row 65 and lands at (65, 0), the top-right corner of the 66-wide
                // result.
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
    // Compares the channel objects, not their samples: the copy still shares its data with the
    // source, and code 1 must not replace it.
    EXPECT_EQ(p.channelReadOnly(Channel::Red), source.channelReadOnly(Channel::Red));
    CameraSensor::Rotate(p, 6);
    EXPECT_EQ(redAt(p, 2, 0), 0);  // the top-left sample ends at the top-right corner
    CameraSensor::Rotate(p, 8);
    for (int x = 0; x < 65; x += 7)
        EXPECT_EQ(redAt(p, x, 2), redAt(source, x, 2));
}

// A constant channel of each sample type stays constant, with its value, at the
// turned size.
TEST(CameraSensorRotate, ConstantChannelsOfEverySampleType)
{
    PixelPlane p(ChannelSet{Channel::Red}, ctUInt8, SizeT<int>(70, 66));
    p.addChannel(Channel::Green, ctUInt16);
    p.addChannel(Channel::Blue, ctFloat);
    p.addChannel(Channel::Alpha, ctDouble);
    const uint8_t u8 = 200;
    const uint16_t u16 = 51234;
    const float f = 0.625f;
    const double d = -1.5;
    // Values and ids run in parallel, and each pointer must refer to the sample type of its
    // channel, because the fill reads it untyped.
    const void* values[] = {&u8, &u16, &f, &d};
    const Channel ids[] = {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};
    for (int i = 0; i < 4; ++i)
        p.channelWriteOnly(ids[i])->fillRect(RectT<int>(p.size), values[i]);
    // Codes 2 and 3 keep the size, while 6 and 7 swap width and height.
    for (uint16_t code : {2, 3, 6, 7}) {
        PixelPlane q = p;
        CameraSensor::Rotate(q, code);
        EXPECT_EQ(q.size.width, code >= 5 ? 66 : 70) << code;
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(q.hasChannel(ids[i])) << code;
            EXPECT_EQ(q.channelType(ids[i]), p.channelType(ids[i])) << code;
            // Eight bytes hold the widest type, double. The comparison below covers just the
            // element size of the channel.
            unsigned char got[8] = {};
            EXPECT_TRUE(q.channelReadOnly(ids[i])->isMonotone(got)) << code << " channel " << i;
            EXPECT_EQ(std::memcmp(got, values[i], size_t(elementSize(p.channelType(ids[i])))), 0)
                << code << " channel " << i;
        }
    }
}

} // namespace

} // namespace CameraSensorTestFile
