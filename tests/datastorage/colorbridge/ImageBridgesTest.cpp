// Image bridges: thumbnail sizes and paths, the quick 32-bit reduction, the
// channel ramp, the sRGB-to-profile conversion of QImages and resource cursors.
#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QPixmap>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "cmm/PixelFormatWord.h"
#include "cmm/cProcessing.h"
#include "cmm/cProfile.h"
#include "cmm/eXForm_Flags.h"
#include "datastorage/colorbridge/CMMProcessing.h"
#include "datastorage/planes/DataPalette.h"
#include "datastorage/colorbridge/ImageBridges.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "tests/common/LogCapture.h"

namespace ImageBridgesTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

using Rect = RectT<int>;
using Bytes = std::vector<unsigned char>;

const ChannelSet kRGB{Channel::Red, Channel::Green, Channel::Blue};

// Fills a plane with reproducible noise: the standard fixes the sequence mt19937 gives for a seed,
// so a failing pixel fails again on the next run. The rows in the buffer are packed, with a stride
// of width times pixel size and no padding.
PixelPlane randomPlane(const ChannelSet& channels, const SizeT<int>& size, unsigned seed)
{
    PixelPlane plane(channels, ctUInt8, size);
    const PixelFormat format(channels, ctUInt8);
    Bytes data(size_t(size.width) * size.height * format.pixelSize);
    std::mt19937 rng(seed);
    for (unsigned char& b : data)
        b = static_cast<unsigned char>(rng());
    setData(plane, Rect(size), data.data(), unsigned(size.width * format.pixelSize), format);
    return plane;
}

// One row of the size table: a plane, the limit asked for its longer side, and the image size that
// must come out. The name becomes part of the test's name.
struct ThumbCase {
    const char* name;
    SizeT<int> planeSize;
    int size;
    QSize expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages in place of a
// dump of the struct's bytes. It therefore has to stay in the namespace of ThumbCase.
void PrintTo(const ThumbCase& c, std::ostream* os)
{
    *os << c.name << " (plane " << ::testing::PrintToString(c.planeSize) << ", size " << c.size << ')';
}

class PlaneThumbnail : public ::testing::TestWithParam<ThumbCase> {};

// The longer side is brought down to the requested size and the shorter one follows in proportion,
// with no enlarging and no side below 1. For 4000 x 3000 at 128 the height is 3000 * 128 / 4000 =
// 96; for 1000 x 2 at 64 it would be 0.128 and becomes 1.
TEST_P(PlaneThumbnail, HasTheExpectedSize)
{
    const ThumbCase& c = GetParam();
    // A constant plane keeps the test quick at 4000 x 3000.
    PixelPlane plane(kRGB, ctUInt8, c.planeSize);
    const unsigned char rgb[3] = {10, 20, 30};
    fill(plane, Rect(plane.size), rgb, PixelFormat(kRGB, ctUInt8));
    QImage out;
    ASSERT_TRUE(ThumbnailToQImage(out, plane, c.size));
    EXPECT_EQ(out.size(), c.expected);
    EXPECT_EQ(out.format(), QImage::Format_RGB32);
    // The far corner is checked because a reduction that stops a row or column early would show
    // there. With a constant source, averaging must leave the colour exact.
    EXPECT_EQ(out.pixel(out.width() - 1, out.height() - 1), qRgb(10, 20, 30));
}

// The last argument turns each case's name into the test suffix. GoogleTest accepts only letters,
// digits and underscores there and requires the suffixes to be unique, so new rows need names of
// that kind.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PlaneThumbnail,
    ::testing::Values(ThumbCase{"ReducedByNearestFirst", SizeT<int>(4000, 3000), 128, QSize(128, 96)},
                      ThumbCase{"ReducedAtMostTwice", SizeT<int>(200, 100), 128, QSize(128, 64)},
                      ThumbCase{"SmallerThanTheSize", SizeT<int>(100, 80), 128, QSize(100, 80)},
                      ThumbCase{"Portrait", SizeT<int>(300, 1000), 100, QSize(30, 100)},
                      ThumbCase{"ThinRow", SizeT<int>(1000, 2), 64, QSize(64, 1)},
                      ThumbCase{"SizeBelowOne", SizeT<int>(50, 40), 0, QSize(1, 1)}),
    [](const ::testing::TestParamInfo<ThumbCase>& info) { return std::string(info.param.name); });

TEST(Thumbnail, TwoToOneReductionAveragesBlocks)
{
    // 256 x 128 at size 128: converted at full size, then exactly 2:1.
    const PixelPlane plane = randomPlane(kRGB, SizeT<int>(256, 128), 1);
    // A limit of 256 equals the plane's longer side, so this image is converted but not reduced
    // and serves as the reference for the 2:1 result.
    QImage full;
    ASSERT_TRUE(ThumbnailToQImage(full, plane, 256));
    QImage out;
    ASSERT_TRUE(ThumbnailToQImage(out, plane, 128));
    ASSERT_EQ(out.size(), QSize(128, 64));
    // Averages four bytes at once: the bits both words share, plus half of the bits that differ.
    // The mask removes the bit that the shift pushes into the neighbouring byte. Bytes 0xFF and
    // 0x00 give 0 + 0x7F = 127, rounded down, and an alpha of 0xFF in both words stays 0xFF.
    auto avg = [](uint32_t a, uint32_t b) { return (a & b) + (((a ^ b) >> 1) & 0x7f7f7f7fu); };
    for (int y = 0; y < 64; y += 5)
        for (int x = 0; x < 128; x += 3) {
            // Pairs are averaged along the row first and then between the rows. The order counts,
            // since both steps round down: with 1, 0 above 1, 2, the row pairs give 0 and 1 and
            // then 0, while column pairs would give 1 and 1 and then 1.
            const uint32_t want = avg(avg(full.pixel(2 * x, 2 * y), full.pixel(2 * x + 1, 2 * y)),
                                      avg(full.pixel(2 * x, 2 * y + 1), full.pixel(2 * x + 1, 2 * y + 1)));
            ASSERT_EQ(out.pixel(x, y), want) << x << ", " << y;
        }
}

TEST(Thumbnail, OneChannelPlaneIsAWhiteRamp)
{
    // At 20 x 10 the plane is already below the limit of 64, so no averaging takes place and a
    // pixel can be compared directly with the stored sample.
    const PixelPlane plane = randomPlane(ChannelSet{Channel::Gray}, SizeT<int>(20, 10), 2);
    QImage out;
    ASSERT_TRUE(ThumbnailToQImage(out, plane, 64));
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    unsigned char v = 0;
    PixelFormat f;
    f.addChannel(Channel::Gray, ctUInt8);
    // Reads back the single sample at (19, 9); right and bottom are exclusive, and the stride of 1
    // byte is the whole row.
    getData(plane, Rect(19, 9, 20, 10), &v, 1, f);
    EXPECT_EQ(out.pixel(19, 9), qRgb(v, v, v));
}

TEST(Thumbnail, PalettePlaneShowsItsColours)
{
    PixelPlane plane(ChannelSet{Channel::Indexed}, ctUInt8, SizeT<int>(600, 300));
    // Only the first two entries are set and counted, so the indices in the plane must stay below
    // 2.
    SharedPtr<DataPalette> palette(new DataPalette());
    palette->count = 2;
    palette->entries[0] = 0xFFFF0000u;  // red
    palette->entries[1] = 0xFF0000FFu;  // blue
    plane.palette = palette;
    const unsigned char one = 1;
    PixelFormat f;
    f.addChannel(Channel::Indexed, ctUInt8);
    // The left half is not written and is expected to read as index 0, which is the red entry.
    fill(plane, Rect(300, 0, 600, 300), &one, f);  // left half red, right half blue

    QImage out;
    ASSERT_TRUE(ThumbnailToQImage(out, plane, 100));
    ASSERT_EQ(out.size(), QSize(100, 50));
    // The colours meet at x = 300, which is x = 50 in the 100-pixel image. Both probes stay well
    // away from that edge, where the reduction may blend red and blue.
    EXPECT_EQ(out.pixel(10, 25), 0xFFFF0000u);
    EXPECT_EQ(out.pixel(90, 25), 0xFF0000FFu);

    // A limit above the plane's width leaves out the reduction, so the palette lookup is also
    // checked at full size, in the last pixel.
    QImage direct;
    ASSERT_TRUE(ThumbnailToQImage(direct, plane, 1000));
    EXPECT_EQ(direct.pixel(599, 299), 0xFF0000FFu);
}

TEST(Thumbnail, MixedSampleTypesAreReducedToo)
{
    PixelPlane plane(kRGB, ctUInt8, SizeT<int>(500, 500));
    // Blue is added with 16-bit samples while Red and Green hold 8-bit ones, so no single sample
    // type describes the plane. That is why the two fills below use separate formats.
    plane.addChannel(Channel::Blue, ctUInt16);
    const unsigned char rg[2] = {255, 0};
    PixelFormat f;
    f.addChannel(Channel::Red, ctUInt8);
    f.addChannel(Channel::Green, ctUInt8);
    fill(plane, Rect(plane.size), rg, f);
    const uint16_t blue = 65535;
    PixelFormat b;
    b.addChannel(Channel::Blue, ctUInt16);
    fill(plane, Rect(plane.size), &blue, b);
    QImage out;
    ASSERT_TRUE(ThumbnailToQImage(out, plane, 50));
    ASSERT_EQ(out.size(), QSize(50, 50));
    // Full scale has to come out as 255 from either type: 255 in the 8-bit Red and 65535 in the
    // 16-bit Blue.
    EXPECT_EQ(out.pixel(25, 25), qRgb(255, 0, 255));
}

// This overload draws a single channel as a ramp from black to the given colour, so sample 0 must
// give black and a full sample the pure colour. The size rules are the same as for planes: 1000 x
// 1 at 64 keeps a height of 1.
TEST(Thumbnail, ChannelFormSizesAndEmptyChannel)
{
    DataChannel row(SizeT<int>(1000, 1), ctUInt8);
    QImage out;
    ASSERT_TRUE(ThumbnailToQImage(out, &row, QColor(Qt::red), 64));
    EXPECT_EQ(out.size(), QSize(64, 1));
    EXPECT_EQ(out.pixel(0, 0), qRgb(0, 0, 0));

    DataChannel big(SizeT<int>(300, 600), ctUInt16);
    const uint16_t full = 65535;
    big.fillRect(big.rect(), &full);
    ASSERT_TRUE(ThumbnailToQImage(out, &big, QColor(Qt::red), 100));
    EXPECT_EQ(out.size(), QSize(50, 100));
    EXPECT_EQ(out.pixel(49, 99), qRgb(255, 0, 0));

    // The image still holds the 50 x 100 picture from the call above. An empty channel counts as
    // success but has to replace that picture with a null image.
    DataChannel empty;
    ASSERT_TRUE(ThumbnailToQImage(out, &empty, QColor(Qt::white), 64));
    EXPECT_TRUE(out.isNull());
}

TEST(CheatScaled, WidthsBelowOneBecomeOneAndOtherFormatsAreConverted)
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    // Width 0 and the negative sizes below are raised to 1 rather than rejected; only a null
    // source gives a null result.
    EXPECT_EQ(CheatScaled(image, 0, 2).size(), QSize(1, 2));
    EXPECT_EQ(CheatScaled(image, -5, -1).size(), QSize(1, 1));

    // Palette indices cannot be averaged, so the image has to become 32-bit before it is scaled.
    // All pixels hold index 0, and the result must show that entry's colour, not the index.
    QImage indexed(4, 4, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(9, 8, 7), qRgb(1, 1, 1)});
    indexed.fill(0);
    const QImage scaled = CheatScaled(indexed, 2, 2);
    EXPECT_EQ(scaled.format(), QImage::Format_RGB32);
    EXPECT_EQ(scaled.pixel(1, 1), qRgb(9, 8, 7));

    QImage premultiplied(4, 4, QImage::Format_ARGB32_Premultiplied);
    premultiplied.fill(Qt::transparent);
    EXPECT_EQ(CheatScaled(premultiplied, 2, 2).format(), QImage::Format_ARGB32);

    EXPECT_TRUE(CheatScaled(QImage(), 10, 10).isNull());
    EXPECT_TRUE(CheatScaled_FitToSize(QImage(), 10).isNull());
}

TEST(CheatScaled, AveragesRoundDownTwice)
{
    // Three of the four pixels have blue 255. The pair with the black pixel gives (0 + 255) / 2 =
    // 127, the other pair 255, and the two together (127 + 255) / 2 = 191 = 0xBF. Rounding up in
    // both steps would give 192.
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, 0xFF000000u);
    image.setPixel(1, 0, 0xFF0000FFu);
    image.setPixel(0, 1, 0xFF0000FFu);
    image.setPixel(1, 1, 0xFF0000FFu);
    const QImage one = CheatScaled(image, 1, 1);
    ASSERT_EQ(one.size(), QSize(1, 1));
    EXPECT_EQ(one.pixel(0, 0), 0xFF0000BFu);
}

// Unlike the thumbnails above, this function also enlarges: 300 x 200 fitted to 450 becomes 450 x
// 300. The shorter side is rounded to the nearest pixel, as 200 * 100 / 300 = 66.7 gives 67.
TEST(CheatScaled, FitToSizeKeepsTheProportionsAndEnlarges)
{
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 40));
    const QImage same = CheatScaled_FitToSize(image, 300);
    EXPECT_EQ(same.size(), QSize(300, 200));
    // QImage shares its pixels between copies until one is written to, so equal sizes alone would
    // not show a separate buffer. constBits() is used because it does not itself detach the image.
    EXPECT_NE(same.constBits(), image.constBits()) << "a copy";
    EXPECT_EQ(CheatScaled_FitToSize(image, 100).size(), QSize(100, 67));
    const QImage bigger = CheatScaled_FitToSize(image, 450);
    EXPECT_EQ(bigger.size(), QSize(450, 300));
    EXPECT_EQ(bigger.pixel(449, 299), qRgba(10, 20, 30, 40));
    EXPECT_EQ(bigger.format(), QImage::Format_ARGB32);
}

TEST(DataChannel2QImage, RampIndicesOfEachSampleType)
{
    DataChannel c8(SizeT<int>(70, 2), ctUInt8);
    const unsigned char v128 = 128;
    // A single sample beyond column 64 and in the second row: a wrong stride or a skipped row tail
    // would move or lose it. Its left neighbour must stay black.
    c8.fillRect(Rect(65, 1, 66, 2), &v128);
    QImage out;
    DataChannel2QImage(out, &c8, QColor(Qt::black), QColor(Qt::white), true);
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    EXPECT_EQ(out.pixel(65, 1), 0xFF808080u);
    EXPECT_EQ(out.pixel(64, 1), 0xFF000000u);

    DataChannel c16(SizeT<int>(3, 3), ctUInt16);
    const uint16_t top = 65535;
    c16.fillRect(c16.rect(), &top);
    DataChannel2QImage(out, &c16, QColor(Qt::black), QColor(Qt::white), true);
    EXPECT_EQ(out.pixel(2, 2), 0xFFFFFFFFu);

    DataChannel cf(SizeT<int>(5, 1), ctFloat);
    // NaN compares false with both limits, so a plain clamp would let it through to the integer
    // conversion, where C++ leaves the result undefined.
    const float values[5] = {0.5f, -3.0f, 7.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f / 255.0f};
    // The channel is one row high, so the size of the whole array is also the row stride in bytes.
    setData(cf, cf.rect(), values, sizeof(values));
    DataChannel2QImage(out, &cf, QColor(Qt::black), QColor(Qt::white), false);
    ASSERT_EQ(out.format(), QImage::Format_Indexed8);
    EXPECT_EQ(out.colorCount(), 256);
    EXPECT_EQ(out.pixelIndex(0, 0), 128);
    EXPECT_EQ(out.pixelIndex(1, 0), 0) << "below 0 is clamped";
    EXPECT_EQ(out.pixelIndex(2, 0), 255) << "above 1 is clamped";
    EXPECT_EQ(out.pixelIndex(3, 0), 0) << "NaN gives 0";
    EXPECT_EQ(out.pixelIndex(4, 0), 1);

    DataChannel cd(SizeT<int>(2, 1), ctDouble);
    const double dv[2] = {0.25, 1.0};
    setData(cd, cd.rect(), dv, sizeof(dv));
    DataChannel2QImage(out, &cd, QColor(Qt::black), QColor(Qt::white), false);
    EXPECT_EQ(out.pixelIndex(0, 0), 64);
    EXPECT_EQ(out.pixelIndex(1, 0), 255);
}

TEST(DataChannel2QImage, RampInterpolatesBetweenTheColours)
{
    DataChannel c8(SizeT<int>(256, 1), ctUInt8);
    Bytes ramp(256);
    for (int i = 0; i < 256; ++i)
        ramp[i] = static_cast<unsigned char>(i);
    setData(c8, c8.rect(), ramp.data(), 256);
    const QColor low(200, 10, 0);
    const QColor high(0, 250, 255);
    QImage out;
    DataChannel2QImage(out, &c8, low, high, false);
    for (int i = 0; i < 256; ++i) {
        const QRgb e = out.color(i);
        // The blend is (255 * low + 127 + i * (high - low)) / 255, where 127 turns the truncating
        // division into rounding. For red at i = 128 it is (51000 + 127 - 25600) / 255 = 100. The
        // numerator stays positive even on the falling red ramp, reaching 127 at i = 255, so
        // truncation does not change direction.
        ASSERT_EQ(qRed(e), (255 * 200 + 127 + i * (0 - 200)) / 255) << i;
        ASSERT_EQ(qGreen(e), (255 * 10 + 127 + i * (250 - 10)) / 255) << i;
        ASSERT_EQ(qBlue(e), (127 + i * 255) / 255) << i;
        ASSERT_EQ(qAlpha(e), 255);
        ASSERT_EQ(out.pixelIndex(i, 0), i);
    }
}

// The two cases differ on purpose: an empty channel clears the target image, while a channel whose
// elements have no sample type leaves the target as it was.
TEST(DataChannel2QImage, EmptyOrRawChannels)
{
    QImage out(3, 3, QImage::Format_RGB32);
    DataChannel empty;
    DataChannel2QImage(out, &empty, QColor(Qt::black), QColor(Qt::white), true);
    EXPECT_TRUE(out.isNull());

    QImage kept(3, 3, QImage::Format_RGB32);
    kept.fill(qRgb(1, 2, 3));
    DataChannel raw(SizeT<int>(4, 4), 3);  // opaque 3-byte elements
    DataChannel2QImage(kept, &raw, QColor(Qt::black), QColor(Qt::white), true);
    EXPECT_EQ(kept.size(), QSize(3, 3));
    EXPECT_EQ(kept.pixel(0, 0), qRgb(1, 2, 3));
}

TEST(ConvertQImage, NoProfileChangesNothingAndOtherFormatsBecome32Bit)
{
    QImage image(5, 5, QImage::Format_RGB32);
    image.fill(qRgb(40, 50, 60));
    // Without a profile the colours stay as they are, but the change to a 32-bit format still
    // takes place, as the indexed image below shows.
    ConvertQImage_sRGBtoProfile(image, CMM::cProfile::ptr_t());
    EXPECT_EQ(image.pixel(4, 4), qRgb(40, 50, 60));

    QImage indexed(5, 5, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(1, 2, 3)});
    indexed.fill(0);
    ConvertQImage_sRGBtoProfile(indexed, CMM::cProfile::ptr_t());
    EXPECT_EQ(indexed.format(), QImage::Format_RGB32);
    EXPECT_EQ(indexed.pixel(0, 0), qRgb(1, 2, 3));

    QImage null;
    ConvertQImage_sRGBtoProfile(null, CMM::cProfile::Create_sRGB());
    EXPECT_TRUE(null.isNull());
}

TEST(ConvertQImage, ConvertsLikeTheEngineInPlace)
{
    const CMM::cProfile::ptr_t target = CMM::cProfile::Create_sRGB();  // another object than the registry's
    ASSERT_TRUE(target);
    const PixelFormat qrgba = PixelFormat::qrgbaFormat();
    // The reference transform comes straight from the engine, with no source profile and default
    // intents. The exact comparison at the end holds only while ConvertQImage_sRGBtoProfile asks
    // for a transform that gives the same results as this request.
    const SmartPtr<CMM::cProcessing> direct =
        GetProcessingCMM(qrgba, CMM::cProfile::ptr_t(), qrgba, target, CMM::icRenderingIntent(-1),
                         CMM::icRenderingIntent(-1), CMM::XFormFlags(CMM::NoPrecalculation));
    if (!direct)
        GTEST_SKIP() << "the colour engine made no sRGB to profile converter";
    QImage image(37, 11, QImage::Format_ARGB32);
    std::mt19937 rng(3);
    // The random words fill all four bytes, so alpha varies too and has to come out as the
    // engine's own transform leaves it.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 37; ++x)
            image.setPixel(x, y, rng());
    // The expected pixels must be computed before the call, since the image is converted in place
    // and its source values are then gone. This buffer is packed at 37 pixels a row, whereas the
    // image is read through its scan lines.
    std::vector<QRgb> expected(37 * 11);
    for (int y = 0; y < 11; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        direct->DoTransform(line, expected.data() + y * 37, 37);
    }
    ConvertQImage_sRGBtoProfile(image, target);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(image.pixel(x, y), expected[size_t(y) * 37 + x]) << x << ", " << y;
}

TEST(LoadResourceCursor, FindsPicturesInBothFoldersAndFallsBackToTheArrow)
{
    const QCursor cross = LoadResourceCursor("Crosshair_16x16.png", 7, 7);
    EXPECT_EQ(cross.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cross.pixmap().size(), QSize(16, 16));
    EXPECT_EQ(cross.hotSpot(), QPoint(7, 7));

    const QCursor centred = LoadResourceCursor("Dot_8x8.png", -1, -1);
    EXPECT_EQ(centred.shape(), Qt::BitmapCursor);
    EXPECT_EQ(centred.pixmap().size(), QSize(8, 8)) << "found under :/cursors/Resources/";
    EXPECT_EQ(centred.hotSpot(), QPoint(4, 4)) << "a negative hot spot is the centre";

    // The capture has to exist before the failing lookup, or the message would be missed. The
    // expected text includes the closing newline and both searched folders.
    OmbriTest::LogCapture log;
    const QCursor missing = LoadResourceCursor("NoSuchCursor.png", 1, 1);
    EXPECT_EQ(missing.shape(), Qt::ArrowCursor);
    EXPECT_TRUE(log.containsCritical(
        QStringLiteral("Resource NoSuchCursor.png not found (searched: :/cursors and :/cursors/Resources)\n")))
        << log.criticals().join(QStringLiteral(" | ")).toStdString();
}

} // namespace

} // namespace ImageBridgesTestFile
