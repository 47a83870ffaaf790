// A whole plane as a QImage: the format chosen for each kind of plane, the
// colour table, and the pixels (plain 8-bit samples, or colours converted into
// sRGB compared with converting the same pixels directly).
#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <random>
#include <vector>

#include "cmm/PixelFormatWord.h"
#include "datastorage/colorbridge/CMMPixelFormat.h"
#include "cmm/cProcessing.h"
#include "cmm/eXForm_Flags.h"
#include "datastorage/colorbridge/CMMProcessing.h"
#include "datastorage/planes/DataPalette.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/colorbridge/PixelPlane2QImage.h"
#include "datastorage/planes/PlaneTransfers.h"

namespace PixelPlane2QImageTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

using Rect = RectT<int>;
using Bytes = std::vector<unsigned char>;

// The samples come from a generator seeded by the caller, so the same arguments give the same
// plane on each run. The buffer has no row padding: its stride is width times pixelSize, and the
// format passed to setData must be the one its size was worked out from.
PixelPlane randomPlane(const ChannelSet& channels, ChannelType type, const SizeT<int>& size, unsigned seed)
{
    PixelPlane plane(channels, type, size);
    const PixelFormat format(channels, type);
    Bytes data(size_t(size.width) * size.height * format.pixelSize);
    std::mt19937 rng(seed);
    for (unsigned char& b : data)
        b = static_cast<unsigned char>(rng());
    setData(plane, Rect(size), data.data(), unsigned(size.width * format.pixelSize), format);
    return plane;
}

// T must be as wide as the sample type asked for, because getData writes straight into v. The
// rectangle is one pixel, half open: x to x + 1 and y to y + 1.
template <class T>
T sampleAt(const PixelPlane& plane, Channel c, ChannelType type, int x, int y)
{
    T v = 0;
    PixelFormat f;
    f.addChannel(c, type);
    getData(plane, Rect(x, y, x + 1, y + 1), &v, sizeof(T), f);
    return v;
}

// Asks for 8 bits whatever the plane stores, so a 16-bit plane is read already reduced. The mask
// test below depends on that.
uint8_t byteAt(const PixelPlane& plane, Channel c, int x, int y)
{
    return sampleAt<uint8_t>(plane, c, ctUInt8, x, y);
}

// i must be 0 to 255, otherwise a sum would carry into the next byte. For example 200 gives
// 0xFFC8C8C8: opaque, with equal red, green and blue.
QRgb greyEntry(int i)
{
    return 0xFF000000u + (uint32_t(i) << 16) + (uint32_t(i) << 8) + uint32_t(i);
}

// The plane's pixels converted into 32-bit sRGB by a converter asked for
// directly, in one call.
std::vector<QRgb> convertedDirectly(const PixelPlane& plane)
{
    const PixelFormat F = plane.pixelFormat(cfColor | cfAuxiliary);
    const SmartPtr<CMM::cProcessing> direct =
        GetProcessingCMM(F, plane.profile, PixelFormat::qrgbaFormat(), CMM::cProfile::ptr_t(),
                         CMM::icRenderingIntent(-1), CMM::icRenderingIntent(-1), CMM::XFormFlags(CMM::NoPrecalculation));
    // An empty vector tells the caller that there is no converter and the test has to be skipped.
    // The planes passed in have at least one pixel, so a real result can't be mistaken for it.
    if (!direct)
        return {};
    // The transform may hang on either of two members, and transformRef wins when it is set. The
    // input layout is taken from the transform itself, so the buffer below matches what
    // DoTransform reads, even if that differs from F.
    const CMM::cXForm* xform = direct->transformRef ? direct->transformRef.get() : direct->transform;
    const PixelFormat in = CMM_PF2PixelFormat(xform->inputFormat);
    const int n = plane.size.width * plane.size.height;
    Bytes pixels(size_t(n) * in.pixelSize);
    // Rows are packed without gaps, so the whole plane is one run of n pixels and a single
    // DoTransform call can take it.
    getData(plane, Rect(plane.size), pixels.data(), unsigned(plane.size.width * in.pixelSize), in);
    std::vector<QRgb> out(static_cast<size_t>(n));
    direct->DoTransform(pixels.data(), out.data(), n);
    return out;
}

::testing::AssertionResult sameColours(const QImage& image, const std::vector<QRgb>& expected, bool compareAlpha)
{
    // Without compareAlpha the top byte is masked off on both sides, so an RGB32 image can be
    // compared whatever the converter left in its alpha byte.
    const uint32_t mask = compareAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
    for (int y = 0; y < image.height(); ++y) {
        // Reading a line as QRgb is valid for the 32-bit formats, so callers assert the format
        // first. The expected colours are indexed by the image's width, which therefore has to
        // equal the plane's.
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb want = expected[size_t(y) * image.width() + x];
            if ((line[x] & mask) != (want & mask))
                return ::testing::AssertionFailure() << "at (" << x << ", " << y << "): " << std::hex << line[x]
                                                     << " vs " << want;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(PixelPlane2QImage, EmptyPlaneGivesNullImageAndTrue)
{
    // The image starts out as a real 4 by 4 one, so isNull() afterwards shows that the call
    // replaced it.
    QImage out(4, 4, QImage::Format_RGB32);
    // A single zero dimension is enough to count as empty, here width 0 with height 10. The
    // default-constructed plane below is the second empty case, tried with the flag on.
    PixelPlane plane(ChannelSet{Channel::Gray}, ctUInt8, SizeT<int>(0, 10));
    EXPECT_TRUE(PixelPlane2QImage(out, plane, false));
    EXPECT_TRUE(out.isNull());
    EXPECT_TRUE(PixelPlane2QImage(out, PixelPlane(), true));
    EXPECT_TRUE(out.isNull());
}

TEST(PixelPlane2QImage, Rgb16WithoutProfileIsOnlyReducedTo8Bits)
{
    const ChannelSet rgb{Channel::Red, Channel::Green, Channel::Blue};
    // 70 by 65 is slightly more than one 64-pixel tile each way, so the image is put together from
    // four tiles.
    const PixelPlane plane = randomPlane(rgb, ctUInt16, SizeT<int>(70, 65), 1);
    QImage out;
    ASSERT_TRUE(PixelPlane2QImage(out, plane, false));
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    ASSERT_EQ(out.size(), QSize(70, 65));
    for (int y = 0; y < 65; y += 3)
        for (int x = 0; x < 70; x += 2) {
            const QRgb p = out.pixel(x, y);
            // 257 * 255 is 65535, so dividing by 257 maps the 16-bit range onto 8 bits, and 127
            // rounds to the nearest value: 129 gives 256 / 257 = 0, 130 gives 257 / 257 = 1, and
            // 65535 gives 255.
            ASSERT_EQ(qRed(p), (sampleAt<uint16_t>(plane, Channel::Red, ctUInt16, x, y) + 127) / 257) << x << "," << y;
            ASSERT_EQ(qGreen(p), (sampleAt<uint16_t>(plane, Channel::Green, ctUInt16, x, y) + 127) / 257);
            ASSERT_EQ(qBlue(p), (sampleAt<uint16_t>(plane, Channel::Blue, ctUInt16, x, y) + 127) / 257);
            ASSERT_EQ(qAlpha(p), 255);
        }
}

TEST(PixelPlane2QImage, RgbWithAlphaIsArgbWhateverTheFlag)
{
    const ChannelSet rgba{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};
    const PixelPlane plane = randomPlane(rgba, ctUInt8, SizeT<int>(33, 20), 2);
    for (bool force : {false, true}) {
        QImage out;
        ASSERT_TRUE(PixelPlane2QImage(out, plane, force));
        ASSERT_EQ(out.format(), QImage::Format_ARGB32) << force;
        // Format_ARGB32 holds colours that are not multiplied by alpha, so red can be compared
        // with the plane's sample whatever the alpha is.
        const QRgb p = out.pixel(31, 19);
        EXPECT_EQ(qAlpha(p), byteAt(plane, Channel::Alpha, 31, 19));
        EXPECT_EQ(qRed(p), byteAt(plane, Channel::Red, 31, 19));
    }
}

TEST(PixelPlane2QImage, CmykWithoutProfileIsConvertedIntoSrgb)
{
    const ChannelSet cmyk{Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black};
    const PixelPlane plane = randomPlane(cmyk, ctUInt8, SizeT<int>(80, 70), 3);
    const std::vector<QRgb> expected = convertedDirectly(plane);
    if (expected.empty())
        GTEST_SKIP() << "the colour engine made no CMYK to sRGB converter";
    QImage out;
    ASSERT_TRUE(PixelPlane2QImage(out, plane, false));
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    // Alpha is left out here and checked separately on the last pixel.
    EXPECT_TRUE(sameColours(out, expected, false));
    EXPECT_EQ(qAlpha(out.pixel(79, 69)), 255) << "an RGB32 image is opaque";
}

TEST(PixelPlane2QImage, LabIsConvertedIntoSrgb)
{
    const ChannelSet lab{Channel::L, Channel::A, Channel::B};
    const PixelPlane plane = randomPlane(lab, ctUInt8, SizeT<int>(40, 30), 4);
    const std::vector<QRgb> expected = convertedDirectly(plane);
    if (expected.empty())
        GTEST_SKIP() << "the colour engine made no Lab to sRGB converter";
    QImage out;
    // The flag is on here while the CMYK test has it off; both kinds of plane are expected as
    // converted RGB32.
    ASSERT_TRUE(PixelPlane2QImage(out, plane, true));
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    EXPECT_TRUE(sameColours(out, expected, false));
}

TEST(PixelPlane2QImage, GrayIsIndexedUnlessItsAlphaVaries)
{
    // Pixel 64 is the first one in the second tile. QImage also pads 65-byte lines to 68 bytes, so
    // index checks on row 2 would fail if lines were written without that padding.
    const PixelPlane grey = randomPlane(ChannelSet{Channel::Gray}, ctUInt8, SizeT<int>(65, 3), 5);
    QImage out;
    ASSERT_TRUE(PixelPlane2QImage(out, grey, false));
    ASSERT_EQ(out.format(), QImage::Format_Indexed8);
    ASSERT_EQ(out.colorCount(), 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(out.color(i), greyEntry(i));
    EXPECT_EQ(out.pixelIndex(64, 2), byteAt(grey, Channel::Gray, 64, 2));

    // Every alpha sample gets the same value, and the image is still expected to be indexed. The
    // value is 128 and not 255, so it is being constant that counts, not being opaque.
    PixelPlane constantAlpha(grey);
    constantAlpha.addChannel(Channel::Alpha, ctUInt8);
    const unsigned char half = 128;
    PixelFormat a;
    a.addChannel(Channel::Alpha, ctUInt8);
    fill(constantAlpha, Rect(constantAlpha.size), &half, a);
    ASSERT_TRUE(PixelPlane2QImage(out, constantAlpha, false));
    EXPECT_EQ(out.format(), QImage::Format_Indexed8);
    EXPECT_EQ(out.pixelIndex(10, 1), byteAt(grey, Channel::Gray, 10, 1));

    // Random alpha differs from pixel to pixel, which a grey colour table can't express, so the
    // image has to carry alpha itself.
    const PixelPlane varying =
        randomPlane(ChannelSet{Channel::Gray, Channel::Alpha}, ctUInt8, SizeT<int>(20, 20), 6);
    ASSERT_TRUE(PixelPlane2QImage(out, varying, false));
    ASSERT_EQ(out.format(), QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(out.pixel(7, 9)), byteAt(varying, Channel::Alpha, 7, 9));
}

TEST(PixelPlane2QImage, GrayForcedToRgbIsConvertedFromTheDefaultGrey)
{
    const PixelPlane grey = randomPlane(ChannelSet{Channel::Gray}, ctUInt8, SizeT<int>(30, 30), 7);
    const std::vector<QRgb> expected = convertedDirectly(grey);
    if (expected.empty())
        GTEST_SKIP() << "the colour engine made no grey to sRGB converter";
    QImage out;
    // With the flag off such a plane gives grey indices. Here the colours must match the
    // converter's output, not merely the grey sample repeated three times.
    ASSERT_TRUE(PixelPlane2QImage(out, grey, true));
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    EXPECT_TRUE(sameColours(out, expected, false));
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 255);
}

TEST(PixelPlane2QImage, MaskOnlyIsGreyIndexedOrGreyRgb)
{
    // The plane is 70 rows high, so the checked pixel (8, 69) is the last one and lies in the
    // second tile down.
    const PixelPlane mask = randomPlane(ChannelSet{Channel::Mask}, ctUInt16, SizeT<int>(9, 70), 8);
    QImage out;
    ASSERT_TRUE(PixelPlane2QImage(out, mask, false));
    ASSERT_EQ(out.format(), QImage::Format_Indexed8);
    EXPECT_EQ(out.color(200), greyEntry(200));
    EXPECT_EQ(out.pixelIndex(8, 69), (sampleAt<uint16_t>(mask, Channel::Mask, ctUInt16, 8, 69) + 127) / 257);

    ASSERT_TRUE(PixelPlane2QImage(out, mask, true));
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    // The 16-bit mask sample is read reduced to 8 bits and is expected unchanged in red, green and
    // blue, with no colour conversion between.
    const int v = byteAt(mask, Channel::Mask, 8, 69);
    EXPECT_EQ(out.pixel(8, 69), greyEntry(v)) << "the mask shows as grey, opaque";
}

// Indices come from the seed and colours from seed + 100, so the two sequences are unrelated. All
// 256 entries are filled, so any index byte has a colour, and each entry is opaque.
PixelPlane palettePlane(const SizeT<int>& size, unsigned seed)
{
    PixelPlane plane = randomPlane(ChannelSet{Channel::Indexed}, ctUInt8, size, seed);
    SharedPtr<DataPalette> palette(new DataPalette());
    palette->count = 256;
    std::mt19937 rng(seed + 100);
    for (int i = 0; i < 256; ++i)
        palette->entries[i] = 0xFF000000u | (rng() & 0xFFFFFFu);
    plane.palette = palette;
    return plane;
}

TEST(PixelPlane2QImage, PaletteIsTheColourTable)
{
    const PixelPlane plane = palettePlane(SizeT<int>(50, 40), 9);
    QImage out;
    ASSERT_TRUE(PixelPlane2QImage(out, plane, false));
    ASSERT_EQ(out.format(), QImage::Format_Indexed8);
    ASSERT_EQ(out.colorCount(), 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(out.color(i), plane.palette->entries[i]);
    EXPECT_EQ(out.pixelIndex(49, 39), byteAt(plane, Channel::Indexed, 49, 39));
}

TEST(PixelPlane2QImage, PaletteForcedToRgbShowsThePaletteColours)
{
    // Not const, because an Alpha channel is added to the same plane further down.
    PixelPlane plane = palettePlane(SizeT<int>(70, 66), 10);
    QImage out;
    ASSERT_TRUE(PixelPlane2QImage(out, plane, true));
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    for (int y = 0; y < 66; y += 5)
        for (int x = 0; x < 70; x += 3)
            ASSERT_EQ(out.pixel(x, y), plane.palette->entries[byteAt(plane, Channel::Indexed, x, y)])
                << x << ", " << y;

    // With an Alpha channel the image takes its alpha from it.
    plane.addChannel(Channel::Alpha, ctUInt8);
    const unsigned char a = 99;
    PixelFormat f;
    f.addChannel(Channel::Alpha, ctUInt8);
    // Only this corner gets 99, and the rest of the new channel is expected to read 0, so the
    // alpha varies across the plane.
    fill(plane, Rect(0, 0, 10, 10), &a, f);
    ASSERT_TRUE(PixelPlane2QImage(out, plane, true));
    ASSERT_EQ(out.format(), QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(out.pixel(3, 3)), 99);
    EXPECT_EQ(qAlpha(out.pixel(30, 30)), 0);
    // The top byte is masked off because the palette entry has alpha 255 while the image pixel has
    // 99 from the channel.
    EXPECT_EQ(out.pixel(3, 3) & 0xFFFFFFu, plane.palette->entries[byteAt(plane, Channel::Indexed, 3, 3)] & 0xFFFFFFu);
}

} // namespace

} // namespace PixelPlane2QImageTestFile
