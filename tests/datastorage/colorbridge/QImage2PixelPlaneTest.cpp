/*
 * Checks how a Qt image is turned into a pixel plane, by reading the plane back as packed bytes
 * and comparing them with known pixel values. One test reuses a single plane for several source
 * formats and expects its layout to follow the image each time. The other starts from a 16-bit RGB
 * plane and expects the conversion to take the image's size but keep the plane's own channels and
 * sample type. The third argument of the conversion selects between these two behaviours, and the
 * fourth asks for an alpha channel.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "datastorage/colorbridge/ImageBridges.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PlaneTransfers.h"

namespace QImage2PixelPlaneTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;

std::vector<uint8_t> bytesOf(const PixelPlane& p, const PixelFormat& f)
{
    // The buffer has no row padding: the stride passed below is exactly width times pixel size, so
    // a 2x1 plane read as four 8-bit channels gives 8 bytes. The cast comes first so that the
    // product is formed in size_t.
    std::vector<uint8_t> out(size_t(p.size.width) * p.size.height * f.pixelSize);
    getData(p, RectT<int>(p.size), out.data(), unsigned(p.size.width * f.pixelSize), f);
    return out;
}

TEST(QImage2PixelPlane, SourceLayoutsIntoANewPlane)
{
    QImage rgb(2, 1, QImage::Format_RGB32);
    rgb.setPixel(0, 0, qRgb(1, 2, 3));
    rgb.setPixel(1, 0, qRgb(4, 5, 6));
    PixelPlane plane;
    ASSERT_TRUE(QImage2PixelPlane(plane, rgb, false, true));
    EXPECT_EQ(plane.size, SizeT<int>(2, 1));
    EXPECT_EQ(plane.channelSet(cfAll).size(), 4);
    EXPECT_EQ(plane.channelSet(cfColor).colorSpace(), ColorSpace::RGB);
    EXPECT_TRUE(plane.hasChannel(Channel::Alpha));
    const Channel rgba[] = {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha, kChannelListEnd};
    EXPECT_EQ(bytesOf(plane, PixelFormat(rgba, ctUInt8)), (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
    EXPECT_TRUE(plane.profile.isNull());

    // A gray ramp as colour table (Qt's isGrayscale): one Gray channel.
    QImage gray(2, 1, QImage::Format_Indexed8);
    QVector<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table.push_back(qRgb(i, i, i));
    gray.setColorTable(table);
    gray.setPixel(0, 0, 7);
    gray.setPixel(1, 0, 200);
    // The plane still holds RGBA from the step above; with the third argument false it is laid out
    // anew.
    ASSERT_TRUE(QImage2PixelPlane(plane, gray, false, true));
    EXPECT_TRUE(plane.hasChannel(Channel::Gray));
    const Channel ga[] = {Channel::Gray, Channel::Alpha, kChannelListEnd};
    EXPECT_EQ(bytesOf(plane, PixelFormat(ga, ctUInt8)), (std::vector<uint8_t>{7, 255, 200, 255}));
    ASSERT_TRUE(QImage2PixelPlane(plane, gray, false, false));
    EXPECT_FALSE(plane.hasChannel(Channel::Alpha));
    // Gray colours in another order are no gray image for Qt: they go the 32-bit way.
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(255 - i, 255 - i, 255 - i);
    gray.setColorTable(table);
    ASSERT_TRUE(QImage2PixelPlane(plane, gray, false, true));
    // Indices 7 and 200 are still stored in the image, so the reversed table gives 255 - 7 = 248
    // and 255 - 200 = 55.
    EXPECT_EQ(bytesOf(plane, PixelFormat(rgba, ctUInt8)), (std::vector<uint8_t>{248, 248, 248, 255, 55, 55, 55, 255}));

    // Any other format becomes 32-bit first, with its alpha.
    QImage other(1, 1, QImage::Format_ARGB4444_Premultiplied);
    other.fill(qRgba(0, 0, 0, 0));
    ASSERT_TRUE(QImage2PixelPlane(plane, other, false, true));
    // Byte 3 is the alpha of the single pixel.
    EXPECT_EQ(bytesOf(plane, PixelFormat(rgba, ctUInt8))[3], 0);
}

TEST(QImage2PixelPlane, IntoAnExistingPlaneKeepsItsFormat)
{
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt16, SizeT<int>(5, 5));
    QImage rgb(3, 2, QImage::Format_RGB32);
    rgb.fill(qRgb(255, 0, 255));
    ASSERT_TRUE(QImage2PixelPlane(plane, rgb, true, false));
    EXPECT_EQ(plane.size, SizeT<int>(3, 2));
    EXPECT_EQ(plane.colorChannelType(), ctUInt16);
    const std::vector<uint8_t> px = bytesOf(plane, PixelFormat(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt16));
    const uint16_t* v = reinterpret_cast<const uint16_t*>(px.data());
    // Full 8-bit intensity must reach full 16-bit intensity, 255 * 257 = 65535; a plain shift by
    // eight bits would give 65280.
    EXPECT_EQ(v[0], 65535);
    EXPECT_EQ(v[1], 0);
}

} // namespace

} // namespace QImage2PixelPlaneTestFile
