/*
 * Builds small BMP files byte by byte, loads them through FileFormatBMP, and checks the files it
 * saves against exact bytes, a second load and Qt's own reader. The reading tests describe a file
 * in a Bmp record, let build() serialise it and pass the result to loadFrom(), comparing pixels as
 * RGBA bytes from the top row down. The writing tests go the other way: a plane with known values
 * goes through saveTo(), where a callback can change the save options first. The last test writes
 * sample files, well-formed and damaged, when a seed directory is set. File rows run bottom up
 * unless the height is negative, so expected pixels often list the rows in reverse.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <random>

#include "datastorage/core/DataChannel.h"
#include "fileformat/common/BmpFileStruct.h"
#include "fileformat/common/FileFormatBMP.h"
#include "fileformat/common/RasterCommon.h"
#include "fileformat/common/SaveOptionsRecords.h"
#include "tests/fileformat/common/RasterTestSupport.h"

namespace BmpFormatTestFile {

namespace {

using namespace RasterTest;

// A bitmap built in the test. Rows are given in file order, unpadded; the
// builder pads them to 4 bytes unless `rawPixels` is set.
struct Bmp {
    // build() emits exactly this many header bytes, whatever the other fields need: 12 cuts the
    // header off after the height, 64 adds zeros at its end.
    uint32_t headerSize = 40;
    // A negative height marks a top-down file, in which the first entry of rows is the top row of
    // the image.
    int32_t width = 1, height = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    // Zero lets build() work out the count; any other value is written as it stands, even when it
    // disagrees with the palette.
    uint32_t clrUsed = 0;
    uint32_t xPels = 0, yPels = 0;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    std::vector<QByteArray> rows;
    QByteArray rawPixels;          // used instead of rows when not empty
    QByteArray afterHeader;        // bit-field masks after a 40-byte header
    // Red, green, blue and alpha. They reach the file only with a header of 52 bytes or more, and
    // the alpha mask only from 56; a 40-byte header takes its masks from afterHeader.
    uint32_t masks[4] = {0, 0, 0, 0};
    uint32_t csType = 0;
    QByteArray profile;            // embedded after the pixels
};

// Serialises the record in file order: 14-byte file header, info header, masks, palette, pixels,
// profile. Nothing is checked for consistency, so a test can describe an impossible file. The file
// size and image size fields stay 0, which the loader has to accept.
QByteArray build(const Bmp& b)
{
    // A short palette needs its count in the header.
    const uint32_t clrUsed = b.clrUsed ? b.clrUsed
                                       : (b.bitCount <= 8 && !b.palette.empty() && b.palette.size() < (1u << b.bitCount)
                                              ? uint32_t(b.palette.size())
                                              : 0);
    QByteArray info = le32(b.headerSize) + le32(uint32_t(b.width)) + le32(uint32_t(b.height)) + le16(1) +
                      le16(b.bitCount) + le32(b.compression) + le32(0) + le32(b.xPels) + le32(b.yPels) +
                      le32(clrUsed) + le32(0);
    // The longer headers extend the 40-byte one field by field, so each of these blocks relies on
    // the ones before it having been appended: 40 + 12 + 4 + 4 + 48 = 108 bytes before the version
    // 5 fields.
    if (b.headerSize >= 52)
        info += le32(b.masks[0]) + le32(b.masks[1]) + le32(b.masks[2]);
    if (b.headerSize >= 56)
        info += le32(b.masks[3]);
    if (b.headerSize >= 108) {
        info += le32(b.csType);
        info += QByteArray(48, 0);
    }
    QByteArray pixels = b.rawPixels;
    if (pixels.isEmpty())
        for (QByteArray row : b.rows) {
            // The row is a copy, so padding it leaves the record unchanged and the record can be
            // built again.
            while (row.size() % 4)
                row.append('\0');
            pixels += row;
        }
    QByteArray palette;
    for (uint32_t e : b.palette)
        palette += le32(e);
    // A pixel offset that counts every part before the pixels. A 40-byte header with three masks
    // and no palette gives 14 + 40 + 12 = 66.
    const uint32_t offBits = 14 + b.headerSize + uint32_t(b.afterHeader.size()) + uint32_t(palette.size());
    if (b.headerSize >= 124) {
        // The header stores the profile's position relative to the start of the info header, not
        // of the file, hence the 14 bytes taken off.
        const uint32_t profileAt = offBits + uint32_t(pixels.size()) - 14;
        info += le32(0) + le32(b.profile.isEmpty() ? 0 : profileAt) + le32(uint32_t(b.profile.size())) + le32(0);
    }
    // Cutting and then padding makes the header match its declared size. For 64 bytes the fields
    // above fill 56 and 8 zeros follow, so the palette starts at 14 + 64 = 78.
    info = info.left(int(b.headerSize));
    while (info.size() < int(b.headerSize))
        info.append('\0');
    QByteArray file = QByteArray("BM") + le32(0) + le16(0) + le16(0) + le32(offBits) + info + b.afterHeader +
                      palette + pixels + b.profile;
    return file;
}

// Entry i has i in all three colour bytes: entry 200 is 0xC8C8C8. With n = 2 the entries are
// therefore 0 and 1, not black and white.
std::vector<uint32_t> grayPalette(int n)
{
    std::vector<uint32_t> p;
    for (int i = 0; i < n; ++i)
        p.push_back(uint32_t(i * 0x010101));
    return p;
}

// Brings a plane of any loaded colour space to one 8-bit RGBA layout, so that a single kind of
// expected array serves all tests.
std::vector<uint8_t> rgba(const PixelPlane& plane)
{
    const Channel list[] = {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha, kChannelListEnd};
    return planeBytes(plane, PixelFormat(list, ctUInt8));
}

// Each case is a 2 x 2 image whose four pixels differ enough to expose swapped rows, columns or
// channels. One format object loads all the files in turn, so state left over from one load would
// show in the next.
TEST(BmpReading, DepthsCompressionsAndHeaderSizes)
{
    const std::vector<uint32_t> pal = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
    struct Case {
        const char* name;
        Bmp bmp;
        std::vector<uint8_t> pixels;  // RGBA, top row first, 2 x 2
    };
    // Takes the record by value, so each case starts from an unchanged base.
    auto with = [](Bmp b, std::function<void(Bmp&)> f) {
        f(b);
        return b;
    };
    Bmp base;
    base.width = 2;
    base.height = 2;
    const std::vector<uint8_t> palPixels = {0x10, 0x20, 0x30, 255, 0x40, 0x50, 0x60, 255,
                                            0x70, 0x80, 0x90, 255, 0xA0, 0xB0, 0xC0, 255};
    const std::vector<Case> cases = {
        {"1-bit", with(base, [&](Bmp& b) {
             b.bitCount = 1;
             b.palette = {0x000000, 0xFFFFFF};
             // 0x40 starts with the bits 0 1, black then white, and 0x80 with 1 0. The second row
             // is the upper one, so the image reads white, black, black, white.
             b.rows = {QByteArray("\x40", 1), QByteArray("\x80", 1)};  // bottom row first
         }),
         {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"4-bit", with(base, [&](Bmp& b) {
             b.bitCount = 4;
             b.palette = pal;
             // One byte holds two pixels, high half first: 0x23 gives entries 2 and 3 for the
             // bottom row, 0x01 gives 0 and 1 for the top.
             b.rows = {QByteArray("\x23", 1), QByteArray("\x01", 1)};
         }),
         palPixels},
        {"8-bit, 108-byte header", with(base, [&](Bmp& b) {
             b.headerSize = 108;
             b.bitCount = 8;
             b.palette = pal;
             b.rows = {QByteArray("\x02\x03", 2), QByteArray("\x00\x01", 2)};
         }),
         palPixels},
        {"8-bit, 124-byte header", with(base, [&](Bmp& b) {
             b.headerSize = 124;
             b.bitCount = 8;
             b.palette = pal;
             b.rows = {QByteArray("\x02\x03", 2), QByteArray("\x00\x01", 2)};
         }),
         palPixels},
        {"8-bit, 64-byte header: palette after the header", with(base, [&](Bmp& b) {
             b.headerSize = 64;
             b.bitCount = 8;
             b.palette = pal;
             b.rows = {QByteArray("\x02\x03", 2), QByteArray("\x00\x01", 2)};
         }),
         palPixels},
        {"RLE8", with(base, [&](Bmp& b) {
             b.bitCount = 8;
             b.compression = 1;
             b.palette = pal;
             // Runs of one 2 and one 3 make the bottom row, 00 00 ends it, a run of two 1s makes
             // the top row and 00 01 ends the bitmap.
             b.rawPixels = QByteArray("\x01\x02\x01\x03\x00\x00\x02\x01\x00\x01", 10);
         }),
         {0x40, 0x50, 0x60, 255, 0x40, 0x50, 0x60, 255, 0x70, 0x80, 0x90, 255, 0xA0, 0xB0, 0xC0, 255}},
        {"RLE4", with(base, [&](Bmp& b) {
             b.bitCount = 4;
             b.compression = 2;
             b.palette = pal;
             // A 4-bit run alternates between the two halves of its value byte: 02 23 gives 2, 3
             // and 02 01 gives 0, 1.
             b.rawPixels = QByteArray("\x02\x23\x00\x00\x02\x01\x00\x01", 8);
         }),
         palPixels},
        {"16-bit 5-5-5", with(base, [&](Bmp& b) {
             b.bitCount = 16;
             // Five-bit channels must widen to the full range: 31 has to become 255, not 248.
             b.rows = {le16(0x7C00) + le16(0x03E0), le16(0x001F) + le16(0x7FFF)};
         }),
         {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255}},
        {"16-bit 5-6-5 bit fields, first pixel bytes FF FF 00 00: opaque", with(base, [&](Bmp& b) {
             b.bitCount = 16;
             b.compression = 3;
             // The masks come between the 40-byte header and the pixels. They have no alpha mask,
             // so the pixels must load opaque.
             b.afterHeader = le32(0xF800) + le32(0x07E0) + le32(0x001F);
             b.rows = {le16(0xFFFF) + le16(0x0000), le16(0xF800) + le16(0x07E0)};
         }),
         {255, 0, 0, 255, 0, 255, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255}},
        {"24-bit", with(base, [&](Bmp& b) {
             // Pixels are stored blue, green, red, so 03 02 01 loads as 1, 2, 3. Each 6-byte row
             // gets 2 padding bytes that the reader must skip.
             b.rows = {QByteArray("\x03\x02\x01\x06\x05\x04", 6), QByteArray("\x09\x08\x07\x0c\x0b\x0a", 6)};
         }),
         {7, 8, 9, 255, 10, 11, 12, 255, 1, 2, 3, 255, 4, 5, 6, 255}},
        {"24-bit top-down", with(base, [&](Bmp& b) {
             b.height = -2;
             b.rows = {QByteArray("\x03\x02\x01\x06\x05\x04", 6), QByteArray("\x09\x08\x07\x0c\x0b\x0a", 6)};
         }),
         {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
        {"32-bit, fourth bytes all zero: opaque", with(base, [&](Bmp& b) {
             b.bitCount = 32;
             // With no nonzero fourth byte in the whole image, that byte is not taken as alpha;
             // otherwise the image would load fully transparent.
             b.rows = {QByteArray("\x01\x02\x03\x00\x04\x05\x06\x00", 8), QByteArray("\x07\x08\x09\x00\x0a\x0b\x0c\x00", 8)};
         }),
         {9, 8, 7, 255, 12, 11, 10, 255, 3, 2, 1, 255, 6, 5, 4, 255}},
        {"32-bit, one alpha 128: the rest stays 0", with(base, [&](Bmp& b) {
             b.bitCount = 32;
             // A single nonzero fourth byte makes all of them alpha, which is why the other three
             // pixels load with 0. The choice is made for the image, not per pixel or row.
             b.rows = {QByteArray("\x01\x02\x03\x80\x04\x05\x06\x00", 8), QByteArray("\x07\x08\x09\x00\x0a\x0b\x0c\x00", 8)};
         }),
         {9, 8, 7, 0, 12, 11, 10, 0, 3, 2, 1, 128, 6, 5, 4, 0}},
        {"32-bit version 5 with alpha bit fields", with(base, [&](Bmp& b) {
             b.headerSize = 124;
             b.bitCount = 32;
             b.compression = 3;
             // The channels sit in an unusual order so that the masks have to be used: 0x0302017F
             // holds alpha 7F, red 01, green 02 and blue 03.
             b.masks[0] = 0x0000FF00;
             b.masks[1] = 0x00FF0000;
             b.masks[2] = 0xFF000000;
             b.masks[3] = 0x000000FF;
             b.rows = {le32(0x0302017F) + le32(0x06050480), le32(0x09080710) + le32(0x0C0B0AFF)};
         }),
         {7, 8, 9, 0x10, 10, 11, 12, 255, 1, 2, 3, 0x7F, 4, 5, 6, 0x80}},
    };
    FileFormatBMP format;
    for (const Case& c : cases) {
        const Loaded l = loadFrom(format, build(c.bmp));
        ASSERT_TRUE(l.ok) << c.name << ": " << l.error.toStdString();
        EXPECT_EQ(rgba(l.plane), c.pixels) << c.name;
    }
}

// Only the full 256-entry gray palette is expected to load as a gray image. One tinted entry, a
// shorter palette or a 1-bit image gives RGB, though no colour may be visible. An alpha channel is
// present in every case.
TEST(BmpReading, GrayPaletteRule)
{
    const struct {
        const char* name;
        uint16_t bitCount;
        std::vector<uint32_t> palette;
        uint32_t clrUsed;
        ColorSpace space;
    } cases[] = {
        {"256 gray entries", 8, grayPalette(256), 0, ColorSpace::Gray},
        {"one entry (10, 10, 11)", 8,
         [] {
             auto p = grayPalette(256);
             // Entry 5 differs from gray by one step of blue, and no pixel uses it: the palette
             // alone decides, not the image data.
             p[5] = 0x0A0A0B;
             return p;
         }(),
         0, ColorSpace::RGB},
        {"200 gray entries", 8, grayPalette(200), 200, ColorSpace::RGB},
        {"1-bit black and white", 1, {0, 0xFFFFFF}, 0, ColorSpace::RGB},
    };
    FileFormatBMP format;
    for (const auto& c : cases) {
        Bmp b;
        b.bitCount = c.bitCount;
        b.palette = c.palette;
        b.clrUsed = c.clrUsed;
        b.rows = {QByteArray(1, 0)};
        const Loaded l = loadFrom(format, build(b));
        ASSERT_TRUE(l.ok) << c.name;
        EXPECT_EQ(l.plane.channelSet(cfColor).colorSpace(), c.space) << c.name;
        EXPECT_TRUE(l.plane.hasChannel(Channel::Alpha)) << c.name;
    }
}

// Each case changes one thing in a loadable 3 x 3 file and expects both a failed load and a
// particular message, so a failure for another reason is noticed too.
TEST(BmpReading, HostileAndTruncatedFilesFail)
{
    Bmp good;
    good.width = 3;
    good.height = 3;
    good.rows = {QByteArray(9, 1), QByteArray(9, 2), QByteArray(9, 3)};
    const QByteArray file = build(good);
    Bmp small = good;
    small.headerSize = 12;
    Bmp wide = good;
    // Read as a signed number this is -2^31, and negating it does not fit in 32 bits; the same
    // holds for the height below.
    wide.width = int32_t(0x80000000u);
    Bmp deep = good;
    deep.height = int32_t(0x80000000u);
    Bmp bits = good;
    bits.bitCount = 2;
    bits.palette = {0, 0, 0, 0};
    Bmp clr = good;
    clr.bitCount = 8;
    // At 4 bytes an entry this count makes 2^32 bytes, which wraps to 0 in 32-bit arithmetic, so
    // the size has to be computed in a wider type to be refused.
    clr.clrUsed = 0x40000000;
    const struct {
        const char* name;
        QByteArray bytes;
        const char* error;
    } cases[] = {
        {"BM and nothing", QByteArray("BM"), "Read error!"},
        {"12-byte header", build(small), "Unsupported bitmap header!"},
        {"width with the top bit set", build(wide), "Image is too large!"},
        {"height -2^31", build(deep), "Image is too large!"},
        {"bit count 2", build(bits), "Unsupported color space!"},
        {"palette count past the file", build(clr), "Read error!"},
        // A last row that comes short is data that ended early.
        {"last row short", file.left(file.size() - 1), "Read error!"},
        {"a row missing", file.left(file.size() - 12), "Read error!"},
    };
    FileFormatBMP format;
    for (const auto& c : cases) {
        const Loaded l = loadFrom(format, c.bytes);
        EXPECT_FALSE(l.ok) << c.name;
        EXPECT_EQ(l.error, QString(c.error)) << c.name;
    }
    // A wrong signature is refused by CanLoadFile() itself, with the reason left in LastError().
    QByteArray ba("BA");
    QBuffer buffer(&ba);
    EXPECT_FALSE(format.CanLoadFile(&buffer));
    EXPECT_EQ(format.LastError(), QString("Bad File Format"));
}

// The palette has one entry while the second pixel asks for entry 5. Such a pixel loads as opaque
// black and does not fail the file.
TEST(BmpReading, IndicesPastThePaletteAreBlack)
{
    Bmp b;
    b.width = 2;
    b.bitCount = 8;
    b.clrUsed = 1;
    b.palette = {0x112233};
    b.rows = {QByteArray("\x00\x05", 2)};
    FileFormatBMP format;
    const Loaded l = loadFrom(format, build(b));
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(rgba(l.plane), (std::vector<uint8_t>{0x11, 0x22, 0x33, 255, 0, 0, 0, 255}));
}

TEST(BmpReading, MetadataPreviewAndReducedRead)
{
    Bmp b;
    b.width = 3;
    b.height = 10;
    // The header counts pixels per metre and the metadata pixels per centimetre: 2835 / 100 =
    // 28.35, with unit 3 for centimetres.
    b.xPels = 2835;
    b.yPels = 2835;
    for (int r = 0; r < 10; ++r)
        b.rows.push_back(QByteArray(9, char(r)));  // reading position r holds value r
    QByteArray file = build(b);
    FileFormatBMP format;
    const Loaded l = loadFrom(format, file, true, true);
    ASSERT_TRUE(l.ok);
    const MetaDataSection::ptr_t& std = l.metadata->GetSection("/STD");
    EXPECT_DOUBLE_EQ(std->GetValue("XResolution").toDouble(), 28.35);
    EXPECT_EQ(std->GetValue("ResolutionUnit").toUInt(), 3u);
    EXPECT_EQ(std->GetValue("Height").toUInt(), 10u);
    EXPECT_EQ(l.metadata->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QString("BMP"));
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    BmpFileStruct bmp(&buffer);
    bmp.ReadHeaders();
    PixelPlane reduced;
    // Reduction by 4 keeps every fourth row in reading order, and 10 rows give 3, rounded up. The
    // reduced image is one pixel wide, so px[0], px[4] and px[8] below are the red values of its
    // three rows from the top.
    bmp.ReadScaledImage(reduced, 4, nullptr);
    ASSERT_EQ(reduced.size.height, 3);
    const std::vector<uint8_t> px = rgba(reduced);
    // Reading positions 0, 4, 8 are image rows 9, 5, 1 of a bottom-up file.
    EXPECT_EQ(px[0], 8);
    EXPECT_EQ(px[4], 4);
    EXPECT_EQ(px[8], 0);
}

TEST(BmpReading, ProfilesOfTheVersion5Header)
{
    QBuffer saved;
    // A gray profile serves as a valid profile that cannot belong to the RGB image below.
    ASSERT_TRUE(DefaultProfile(ColorSpace::Gray)->Save(saved));
    Bmp b;
    b.headerSize = 124;
    b.rows = {QByteArray(3, 9)};
    FileFormatBMP format;
    b.csType = BmpFileStruct::kTypeSRGB;
    Loaded l = loadFrom(format, build(b));
    ASSERT_TRUE(l.ok);
    // The pointers are compared, not the contents: the loader must hand out the shared default
    // profile object itself.
    EXPECT_EQ(l.profile.get(), DefaultProfile(ColorSpace::RGB).get());
    // An embedded profile of another colour space is checked against the image.
    b.csType = BmpFileStruct::kTypeEmbedded;
    b.profile = saved.data();
    l = loadFrom(format, build(b));
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.profile.get(), DefaultProfile(ColorSpace::RGB).get());
    // An embedded profile that does not load is dropped by the thumbnail too:
    // it looks like the one with the default profile.
    Bmp colours;
    colours.headerSize = 124;
    colours.width = 4;
    colours.rows = {QByteArray("\x10\x80\xf0\x30\x20\x50\xff\x00\x00\x00\xff\x00", 12)};
    colours.csType = BmpFileStruct::kTypeEmbedded;
    // Built before the profile is set: this file declares an embedded profile of offset 0 and size
    // 0, and otherwise has the same pixels as the bad one.
    QByteArray plain = build(colours);
    colours.profile = QByteArray(200, 'x');
    QByteArray bad = build(colours);
    QBuffer badBuffer(&bad), plainBuffer(&plain);
    QImage badThumb, plainThumb;
    EXPECT_TRUE(format.LoadThumbnail(&badBuffer, badThumb, 16, nullptr));
    EXPECT_TRUE(format.LoadThumbnail(&plainBuffer, plainThumb, 16, nullptr));
    ASSERT_FALSE(badThumb.isNull());
    // Both thumbnails are converted to one format first, so that only a difference in colour can
    // fail the comparison.
    EXPECT_EQ(badThumb.convertToFormat(QImage::Format_ARGB32), plainThumb.convertToFormat(QImage::Format_ARGB32));
}

// Numbers the bytes from 10 upwards in pixel order, so any byte found in a saved file can be
// traced back. In RGB, pixel 3 holds 19, 20, 21, and with alpha pixel 0 holds 10, 11, 12, 13.
PixelPlane plane3x2(ColorSpace space, bool alpha)
{
    PixelPlane p(ChannelSet::standardChannels(space, alpha), ctUInt8, SizeT<int>(3, 2));
    const PixelFormat f = p.pixelFormat(cfAll);
    std::vector<uint8_t> bytes(size_t(6 * f.pixelSize));
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(10 + i);
    fillPlane(p, bytes, f);
    return p;
}

TEST(BmpWriting, ByteExactRgbAndGrayFiles)
{
    FileFormatBMP format;
    const QByteArray rgb = saveTo<FileSaveOptionsBMP>(format, plane3x2(ColorSpace::RGB, false));
    // Headers of 14 + 40 bytes and two rows of 9 bytes padded to 12: 54 + 24 = 78.
    ASSERT_EQ(rgb.size(), 78);
    EXPECT_EQ(rgb.left(2), QByteArray("BM"));
    EXPECT_EQ(rgb.mid(2, 4), le32(78));
    EXPECT_EQ(rgb.mid(10, 4), le32(54));
    EXPECT_EQ(rgb.mid(14, 4), le32(40));
    EXPECT_EQ(rgb.mid(22, 4), le32(2));
    EXPECT_EQ(rgb.mid(28, 2), le16(24));
    // A plane saved without metadata gets 2835 pixels per metre, which is 72 per inch: 72 / 0.0254
    // = 2834.6, rounded.
    EXPECT_EQ(rgb.mid(38, 8), le32(2835) + le32(2835));
    // Bottom row first: pixels 3..5 as blue, green, red, then 3 zero bytes.
    EXPECT_EQ(rgb.mid(54, 12), QByteArray("\x15\x14\x13\x18\x17\x16\x1b\x1a\x19\x00\x00\x00", 12));

    const QByteArray gray = saveTo<FileSaveOptionsBMP>(format, plane3x2(ColorSpace::Gray, false));
    // Gray is written as 8-bit indices with a 256-entry palette: 54 + 1024 = 1078 bytes before the
    // pixels, then two rows of 3 padded to 4.
    ASSERT_EQ(gray.size(), 1086);
    EXPECT_EQ(gray.mid(10, 4), le32(1078));
    EXPECT_EQ(gray.mid(28, 2), le16(8));
    // Entry 200 must be gray 200, since the gray values are written unchanged as indices.
    EXPECT_EQ(gray.mid(54 + 4 * 200, 4), QByteArray("\xc8\xc8\xc8\x00", 4));
    EXPECT_EQ(gray.mid(1078, 8), QByteArray("\x0d\x0e\x0f\x00\x0a\x0b\x0c\x00", 8));
}

TEST(BmpWriting, AlphaGoesWithBitFieldsOfTheVersion4Header)
{
    FileFormatBMP format;
    PixelPlane plane = plane3x2(ColorSpace::RGB, true);
    const QByteArray file = saveTo<FileSaveOptionsBMP>(format, plane);
    // No palette and no padding: 6 pixels of 4 bytes follow the 108-byte header.
    ASSERT_EQ(file.size(), 14 + 108 + 24);
    EXPECT_EQ(file.mid(14, 4), le32(108));
    EXPECT_EQ(file.mid(30, 4), le32(3));
    // These masks put blue in the lowest byte and alpha in the highest. They lie inside the
    // header, right after its first 40 bytes, so the pixels still begin at 14 + 108.
    EXPECT_EQ(file.mid(54, 16), le32(0x00FF0000) + le32(0x0000FF00) + le32(0x000000FF) + le32(0xFF000000));
    const Loaded l = loadFrom(format, file);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(rgba(l.plane), rgba(plane));
    // Other readers see the alpha too.
    QImage qt;
    ASSERT_TRUE(qt.loadFromData(file, "BMP"));
    EXPECT_TRUE(qt.hasAlphaChannel());
    EXPECT_EQ(qAlpha(qt.pixel(0, 0)), 13);
}

// BMP has no gray layout with alpha, so the gray is repeated in red, green and blue next to the
// alpha. The file is checked through this loader and through Qt, in both row orders.
TEST(BmpWriting, GrayWithAlphaKeepsItsAlphaIn32Bits)
{
    // Transparent pixels hold a stored gray of their own (200): a file without
    // the alpha would show them.
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::Gray, true), ctUInt8, SizeT<int>(5, 3));
    const std::vector<uint8_t> grayAlpha = {10, 255, 200, 0,  90, 128, 200, 0,   255, 1,
                                            0,  0,   30, 255, 200, 0,  140, 77,  60, 255,
                                            7,  254, 200, 0, 128, 128, 33, 200, 200, 0};
    const Channel list[] = {Channel::Gray, Channel::Alpha, kChannelListEnd};
    fillPlane(plane, grayAlpha, PixelFormat(list, ctUInt8));
    std::vector<uint8_t> expected;  // R = G = B = gray, then alpha
    for (size_t i = 0; i < grayAlpha.size(); i += 2)
        expected.insert(expected.end(), {grayAlpha[i], grayAlpha[i], grayAlpha[i], grayAlpha[i + 1]});
    FileFormatBMP format;
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "top-down" : "bottom-up");
        // A stored run-length choice is for 8-bit rows: it does not take the alpha away.
        const QByteArray file = saveTo<FileSaveOptionsBMP>(format, plane, nullptr, [&](FileSaveOptionsBMP& r) {
            // The callback sees the record as derived from the plane, before any change: 32 bits
            // and no compression on offer. Setting compress afterwards must have no effect, which
            // the compression value 3 below confirms.
            EXPECT_EQ(r.bitsPerPixel, 32);
            EXPECT_FALSE(r.compressAllowed);
            r.compress = true;
            r.flipped = flipped;
        });
        ASSERT_EQ(file.size(), 14 + 108 + 5 * 3 * 4);
        EXPECT_EQ(file.mid(28, 2), le16(32));
        EXPECT_EQ(file.mid(30, 4), le32(3));
        const Loaded l = loadFrom(format, file);
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        EXPECT_EQ(rgba(l.plane), expected);
        QImage qt;
        ASSERT_TRUE(qt.loadFromData(file, "BMP"));
        ASSERT_TRUE(qt.hasAlphaChannel());
        const QImage argb = qt.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const QRgb p = argb.pixel(x, y);
                const size_t i = size_t(4 * (y * 5 + x));
                // Comparing vectors of four shows the whole pixel in the failure message.
                EXPECT_EQ((std::vector<int>{qRed(p), qGreen(p), qBlue(p), qAlpha(p)}),
                          (std::vector<int>{expected[i], expected[i + 1], expected[i + 2], expected[i + 3]}))
                    << x << "," << y;
            }
    }
    // Opaque gray stays 8-bit palette data.
    EXPECT_EQ(FileSaveOptionsBMP(&format, ColorSpace::Gray, ctUInt8, 0, 0, false).bitsPerPixel, 8);
    QSettings().clear();  // the run-length choice stays with this test
}

// A top-down bitmap cannot be run-length coded in this format, so asking for both has to give a
// bottom-up file with a positive height. The bytes must therefore be identical for either value of
// flipped.
TEST(BmpWriting, Rle8CodesTheWidthEndsRowsAndTheBitmapAndStaysBottomUp)
{
    FileFormatBMP format;
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::Gray, false), ctUInt8, SizeT<int>(3, 2));
    const Channel gray[] = {Channel::Gray, kChannelListEnd};
    fillPlane(plane, {5, 5, 5, 1, 2, 3}, PixelFormat(gray, ctUInt8));
    for (bool flipped : {false, true}) {
        const QByteArray file = saveTo<FileSaveOptionsBMP>(format, plane, nullptr, [&](FileSaveOptionsBMP& r) {
            r.compress = true;
            r.flipped = flipped;
        });
        EXPECT_EQ(file.mid(22, 4), le32(2)) << flipped;  // bottom-up either way
        EXPECT_EQ(file.mid(30, 4), le32(1));
        const QByteArray pixels = file.mid(1078);
        // The bottom row 1 2 3 has no repeats and goes out as a literal run: 00 03, three values
        // and a zero to keep an even length. The top row is the run 03 05. Each row ends with 00
        // 00 and the bitmap with 00 01, 14 bytes in all.
        EXPECT_EQ(pixels, QByteArray("\x00\x03\x01\x02\x03\x00\x00\x00\x03\x05\x00\x00\x00\x01", 14)) << flipped;
        EXPECT_EQ(file.mid(2, 4), le32(1078 + 14));
        const Loaded l = loadFrom(format, file);
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(planeBytes(l.plane, PixelFormat(gray, ctUInt8)), (std::vector<uint8_t>{5, 5, 5, 1, 2, 3}));
        QImage qt;
        ASSERT_TRUE(qt.loadFromData(file, "BMP"));
        // Qt counts rows from the top, so (0, 1) is the first pixel written and (2, 0) lies in the
        // run of fives.
        EXPECT_EQ(qGray(qt.pixel(0, 1)), 1);
        EXPECT_EQ(qGray(qt.pixel(2, 0)), 5);
    }
}

TEST(BmpWriting, ResolutionRules)
{
    const struct {
        const char* name;
        QVariant x, y, unit;
        uint32_t px, py;
    } cases[] = {
        {"300 x 150 per inch", 300.0, 150.0, 2u, 11812, 5906},
        {"40 per centimetre", 40.0, 40.0, 3u, 4000, 4000},
        {"unit 1 counts as absent", 40.0, 40.0, 1u, 2835, 2835},
        {"no unit: screen", 40.0, 40.0, QVariant(), 2835, 2835},
        {"infinity: screen", qInf(), 40.0, 2u, 2835, 2835},
        {"clamped", 1e15, 1e15, 3u, 2147483647u, 2147483647u},
    };
    FileFormatBMP format;
    for (const auto& c : cases) {
        shared_ptr<MetaData> md(new MetaData);
        MetaDataSection::ptr_t& s = md->rwGetSection("/STD");
        s.ExclusiveData();
        s->SetValue("XResolution", c.x);
        s->SetValue("YResolution", c.y);
        // Without a unit the key is left out altogether, rather than stored with an invalid value.
        if (c.unit.isValid())
            s->SetValue("ResolutionUnit", c.unit);
        const QByteArray file = saveTo<FileSaveOptionsBMP>(format, plane3x2(ColorSpace::RGB, false), nullptr, {}, md);
        EXPECT_EQ(file.mid(38, 8), le32(c.px) + le32(c.py)) << c.name;
    }
}

TEST(BmpWriting, RoundTripsAndRefusals)
{
    FileFormatBMP format;
    // A fixed seed gives the same pixels on every run, so a failure can be repeated.
    std::mt19937 rng(4);
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, true), ctUInt8, SizeT<int>(67, 5));
    std::vector<uint8_t> bytes(size_t(67) * 5 * 4);
    for (uint8_t& b : bytes)
        b = uint8_t(rng());
    fillPlane(plane, bytes, plane.pixelFormat(cfAll));
    for (bool flipped : {false, true}) {
        const QByteArray file = saveTo<FileSaveOptionsBMP>(format, plane, nullptr,
                                                           [&](FileSaveOptionsBMP& r) { r.flipped = flipped; });
        const Loaded l = loadFrom(format, file);
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(rgba(l.plane), rgba(plane)) << flipped;
    }
    bool ok = true;
    // A depth the writer does not offer must be refused, not replaced by a near one; the plane
    // itself was saved without trouble just above.
    saveTo<FileSaveOptionsBMP>(format, plane, &ok, [](FileSaveOptionsBMP& r) { r.bitsPerPixel = 16; });
    EXPECT_FALSE(ok);
    EXPECT_EQ(format.LastError(), QString("Unsupported bit depth!"));
    // The pixels are never filled in, as the colour space alone must cause the refusal, and
    // nothing may have been written by then.
    PixelPlane cmyk(ChannelSet::standardChannels(ColorSpace::CMYK, false), ctUInt8, SizeT<int>(2, 2));
    const QByteArray none = saveTo<FileSaveOptionsBMP>(format, cmyk, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(format.LastError(), QString("Unsupported color space!"));
}

} // namespace

namespace {

// Writes sample inputs rather than checking anything, and is skipped unless seeds are asked for.
// The files share a 5 x 3 size, except where the size itself is the odd value or the shared 3 x 2
// plane is saved.
TEST(BmpFuzzSeeds, Write)
{
    if (!seedsWanted())
        GTEST_SKIP() << "OMBRI_FUZZ_SEED_DIR not set";
    Bmp b;
    b.width = 5;
    b.height = 3;
    for (uint16_t bits : {1, 4, 8, 16, 24, 32}) {
        Bmp c = b;
        c.bitCount = bits;
        if (bits <= 8)
            c.palette = grayPalette(1 << bits);
        // Row length is rounded up to whole bytes: 5 pixels take 1 byte at 1 bit and 3 bytes at 4
        // bits. build() adds the padding.
        for (int r = 0; r < 3; ++r)
            c.rows.push_back(QByteArray(int((5 * bits + 7) / 8), char(0x5A + r)));
        writeSeed("bmp", ("depth" + std::to_string(bits)).c_str(), build(c));
        c.headerSize = 124;
        writeSeed("bmp", ("v5_depth" + std::to_string(bits)).c_str(), build(c));
    }
    Bmp rle = b;
    rle.bitCount = 8;
    rle.compression = 1;
    rle.palette = grayPalette(256);
    // After a full row and a literal run of three, the code 00 02 02 01 moves 2 right and 1 up.
    // From column 3 of the second row that lands on column 5 of the third, just past its last
    // pixel.
    rle.rawPixels = QByteArray("\x05\x01\x00\x00\x00\x03\x01\x02\x03\x00\x00\x02\x02\x01\x00\x00\x00\x01", 18);
    writeSeed("bmp", "rle8_delta", build(rle));
    rle.bitCount = 4;
    rle.compression = 2;
    rle.palette = grayPalette(16);
    // Three literal pixels take two bytes, 12 30, with the last half unused; that is already an
    // even length, so no padding follows. The third row is never coded.
    rle.rawPixels = QByteArray("\x05\x12\x00\x00\x00\x03\x12\x30\x00\x00\x00\x01", 12);
    writeSeed("bmp", "rle4", build(rle));
    Bmp fields = b;
    fields.bitCount = 16;
    fields.compression = 3;
    fields.afterHeader = le32(0xF800) + le32(0x07E0) + le32(0x001F);
    fields.rows = {QByteArray(10, char(0xFF)), QByteArray(10, 0), QByteArray(10, 0x11)};
    writeSeed("bmp", "bitfields565", build(fields));
    // The header is cut after its height field, while the masks and pixels still follow it.
    fields.headerSize = 12;
    writeSeed("bmp", "header_12_bytes", build(fields));
    Bmp huge = b;
    huge.width = int32_t(0x80000000u);
    writeSeed("bmp", "width_top_bit", build(huge));
    // The width goes back to 5 so that the next file is odd in its height alone.
    huge.width = 5;
    huge.height = int32_t(0x80000000u);
    writeSeed("bmp", "height_int_min", build(huge));
    Bmp prof = b;
    prof.headerSize = 124;
    prof.csType = BmpFileStruct::kTypeEmbedded;
    prof.rows = {QByteArray(15, 1), QByteArray(15, 2), QByteArray(15, 3)};
    prof.profile = QByteArray(64, 'p');
    QByteArray file = build(prof);
    writeSeed("bmp", "profile_not_icc", file);
    // Byte 112 of the info header holds the profile offset, so this points it far past the end
    // while the size stays 64.
    file.replace(14 + 112, 4, le32(0x7FFFFFFF));
    writeSeed("bmp", "profile_past_file", file);
    Bmp shortRow = b;
    shortRow.rows = {QByteArray(15, 1), QByteArray(15, 2), QByteArray(15, 3)};
    const QByteArray whole = build(shortRow);
    // Rows are 15 bytes plus one of padding, so two bytes less removes the padding and the last
    // byte of the last pixel.
    writeSeed("bmp", "last_row_short", whole.left(whole.size() - 2));
    FileFormatBMP format;
    writeSeed("bmp", "saved_rgba", saveTo<FileSaveOptionsBMP>(format, plane3x2(ColorSpace::RGB, true)));
    writeSeed("bmp", "saved_gray_rle8", saveTo<FileSaveOptionsBMP>(format, plane3x2(ColorSpace::Gray, false), nullptr,
                                                                   [](FileSaveOptionsBMP& r) { r.compress = true; }));
}

} // namespace

} // namespace BmpFormatTestFile
