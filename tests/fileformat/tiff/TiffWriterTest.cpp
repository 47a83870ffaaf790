// The TIFF writer and the format entry around it: the bytes it writes (header,
// single-strip offsets inside their entries, Lab and float samples, the
// directory entries that depend on the options), round trips through the
// program's own readers over colour spaces, codecs, layouts and byte orders,
// the save-option record, the codec and reader choice, the file test by name,
// the thumbnail choice and mask loading.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/common/RasterCommon.h"
#include "fileformat/common/SaveOptionsRecords.h"
#include "fileformat/tiff/FileFormatTiff.h"
#include "fileformat/tiff/TiffFileStruct.h"
#include "tests/fileformat/common/RasterTestSupport.h"
#include "TiffBuilder.h"

namespace TiffWriterTestFile {

namespace {

using namespace RasterTest;
using OmbriTest::Ifd;

// ---- helpers ---------------------------------------------------------------

// A plane of random samples (alpha included when asked).
PixelPlane randomPlane(ColorSpace space, ChannelType type, int width, int height, bool alpha, unsigned seed)
{
    // Integer samples accept any bit pattern, so raw random bytes will do for 8 and 16 bits.
    // Floats are drawn from 0 to 1, since random bits would give NaN or values outside that range,
    // which the writer clamps, and a round trip could not match. The same seed gives the same
    // plane.
    PixelPlane plane(ChannelSet::standardChannels(space, alpha), type, SizeT<int>(width, height));
    const PixelFormat format = plane.pixelFormat(cfAll);
    std::vector<uint8_t> bytes(size_t(width) * size_t(height) * size_t(format.pixelSize));
    std::mt19937 rng(seed);
    if (type == ctFloat) {
        std::uniform_real_distribution<float> d(0.0f, 1.0f);
        // The buffer is filled as bytes, one float at a time. The condition i + 4 keeps the last
        // copy inside the buffer, and memcpy avoids treating byte storage as a float array.
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            const float v = d(rng);
            std::memcpy(&bytes[i], &v, 4);
        }
    } else {
        for (uint8_t& b : bytes)
            b = uint8_t(rng());
    }
    fillPlane(plane, bytes, format);
    return plane;
}

// Options the tests vary, with defaults for an uncompressed little-endian file in one strip. The
// numbers for compression, planar and order are the ones TIFF itself stores: 1 none, 5 LZW, 7
// JPEG, 8 Deflate, 32773 PackBits; planar 1 interleaved, 2 separate planes; 0x4949 is II and
// 0x4D4D is MM. Division 0 means one strip, 1 strips of rowsPerStrip rows, 2 tiles.
struct Options {
    unsigned compression = 1;
    unsigned planar = 1;
    int division = 0;
    unsigned rowsPerStrip = 20;
    unsigned tile = 64;
    uint16_t order = 0x4949;
    bool alpha = true;
    bool exif = true;
    bool profile = true;
};

// Saves the plane through a fresh format object and hands back the file bytes. A failed save is
// not asserted here: it is reported through ok and error, so that tests can also expect failures.
// A caller that goes on to parse the bytes must check ok first.
QByteArray save(const PixelPlane& plane, const Options& o, bool* ok = nullptr,
                const shared_ptr<MetaData>& metadata = {}, QString* error = nullptr)
{
    FileFormatTiff format;
    bool saved = false;
    const QByteArray bytes = saveTo<FileSaveOptionsTiff>(
        format, plane, &saved,
        [&](FileSaveOptionsTiff& r) {
            r.compression = uint16_t(o.compression);
            r.planar = uint16_t(o.planar);
            r.division = o.division;
            r.rowsPerStrip = o.rowsPerStrip;
            r.tileWidth = r.tileHeight = o.tile;
            r.byteOrder = o.order;
            r.SetUsedAlpha(o.alpha);
            r.SetUsedExif(o.exif);
            r.SetUsedProfile(o.profile);
        },
        metadata);
    if (ok)
        *ok = saved;
    // The message has to be taken now, because the format object that holds it dies with this
    // function.
    if (error)
        *error = format.LastError();
    return bytes;
}

// A directory entry read straight from the file bytes.
struct Entry {
    unsigned type = 0;
    uint32_t count = 0;
    // Points at the field and not necessarily at the value: TIFF stores up to four bytes in the
    // field itself, and for anything longer the field holds the file offset of the data.
    uint32_t valueAt = 0;  // where the value field of the entry lies
    bool found = false;
};

// A minimal TIFF parser that shares no code with the program's readers, so a mistake made alike in
// writer and reader still shows up. It does no range checks of its own: the offsets given to it
// must lie inside the bytes of a successfully saved file.
struct RawTiff {
    // The byte order comes from the first two bytes: MM is big-endian, anything else is read as
    // little-endian.
    explicit RawTiff(const QByteArray& b) : bytes(b), big(b.startsWith("MM")) {}
    uint32_t u16(uint32_t at) const
    {
        // The bytes are read as unsigned, since a plain char of 0x80 or more could be
        // sign-extended and spoil the upper bits of the result. The bytes 01 02 give 258 in
        // big-endian order and 513 in little-endian order.
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData()) + at;
        return big ? (uint32_t(p[0]) << 8 | p[1]) : (uint32_t(p[1]) << 8 | p[0]);
    }
    uint32_t u32(uint32_t at) const
    {
        // Built from two 16-bit reads that already respect the byte order; what remains to choose
        // is which half comes first. Big-endian files store the high half first, little-endian
        // files the low half.
        return big ? (u16(at) << 16 | u16(at + 2)) : (u16(at + 2) << 16 | u16(at));
    }
    // Follows the directory chain from the offset at byte 4 of the header. A directory is a 2-byte
    // entry count, 12 bytes per entry and the 4-byte offset of the next one, so with 3 entries at
    // offset 8 the link lies at 8 + 2 + 36 = 46. A chain that ends too early gives 0.
    uint32_t ifd(int index) const
    {
        uint32_t at = u32(4);
        for (int i = 0; i < index && at; ++i)
            at = u32(at + 2 + 12 * u16(at));
        return at;
    }
    Entry entry(uint32_t ifdAt, unsigned tag) const
    {
        Entry e;
        // Entries are searched one by one without relying on their order, which a test checks
        // separately. A missing tag leaves found false and the other fields 0, so callers that
        // allow absence must look at found.
        const uint32_t n = u16(ifdAt);
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t at = ifdAt + 2 + 12 * i;
            if (u16(at) == tag) {
                e.type = u16(at + 2);
                e.count = u32(at + 4);
                e.valueAt = at + 8;
                e.found = true;
            }
        }
        return e;
    }
    // Value i of a SHORT or LONG entry.
    uint32_t value(uint32_t ifdAt, unsigned tag, uint32_t i = 0) const
    {
        // Type 3 is SHORT with two bytes; every other type is read as four bytes, so this suits
        // SHORT and LONG entries. Two SHORTs, as in tag 530, take 2 x 2 = 4 bytes and sit in the
        // entry; the three SHORTs of an RGB tag 258 take 6 and are reached through the offset. The
        // tag must be present, as a missing one has no value field to read.
        const Entry e = entry(ifdAt, tag);
        const uint32_t size = e.type == 3 ? 2 : 4;
        const uint32_t at = e.count * size <= 4 ? e.valueAt + i * size : u32(e.valueAt) + i * size;
        return size == 2 ? u16(at) : u32(at);
    }
    QByteArray bytes;
    bool big;
};

Loaded load(const QByteArray& bytes, bool preview = false)
{
    // A new format object for each load keeps an error message of one case from reaching the next.
    FileFormatTiff format;
    return loadFrom(format, bytes, true, preview);
}

// ---- bytes -------------------------------------------------------------------

TEST(TiffWriterBytes, HeaderAndSingleStripOffsetsInsideTheirEntries)
{
    // The width gives rows of 39 bytes, an odd number, so any padding of rows to an even or larger
    // boundary would shift the following rows and fail the comparison of the strip.
    const PixelPlane plane = randomPlane(ColorSpace::RGB, ctUInt8, 13, 9, false, 1);
    for (const uint16_t order : {uint16_t(0x4949), uint16_t(0x4D4D)}) {
        SCOPED_TRACE(order == 0x4D4D ? "MM" : "II");
        Options o;
        o.order = order;
        bool ok = false;
        const QByteArray file = save(plane, o, &ok);
        ASSERT_TRUE(ok);
        // The length is passed explicitly because the header contains zero bytes, at which a plain
        // C string would end. The eight bytes are the order mark, the number 42 and the offset 8
        // of the first directory.
        const QByteArray head = order == 0x4D4D ? QByteArray("MM\x00\x2A\x00\x00\x00\x08", 8)
                                                : QByteArray("II\x2A\x00\x08\x00\x00\x00", 8);
        EXPECT_EQ(file.left(8), head);
        RawTiff raw(file);
        const uint32_t ifd0 = raw.ifd(0);
        EXPECT_EQ(ifd0, 8u);
        // Tags 273 and 279 are StripOffsets and StripByteCounts. With one strip each holds a
        // single value that fits into its entry, which is why the value field is read below as the
        // value and not as an offset to it.
        const Entry offsets = raw.entry(ifd0, 273), counts = raw.entry(ifd0, 279);
        ASSERT_TRUE(offsets.found && counts.found);
        EXPECT_EQ(offsets.count, 1u);
        EXPECT_EQ(counts.count, 1u);
        EXPECT_FALSE(raw.entry(ifd0, 278).found) << "one strip: no RowsPerStrip";
        // Reading four bytes directly expects a LONG. A SHORT in a big-endian file fills the first
        // two bytes of the field and would come out multiplied by 65536, so the MM pass checks the
        // stored type as well as the number.
        const uint32_t at = raw.u32(offsets.valueAt);
        EXPECT_EQ(raw.u32(counts.valueAt), 13u * 9u * 3u);
        // The strip is the image, row by row, unconverted.
        const std::vector<uint8_t> expected = planeBytes(plane, plane.pixelFormat(cfColor));
        // Guards the comparison that follows: with a wrong strip offset memcmp would read past the
        // end of the file bytes.
        ASSERT_LE(at + expected.size(), size_t(file.size()));
        EXPECT_EQ(std::memcmp(file.constData() + at, expected.data(), expected.size()), 0);
        // Entries in ascending tag order, IFD1 after the image data.
        uint32_t previous = 0;
        // Starting from 0 and asking for strictly greater tags, the loop rejects duplicates as
        // well as a wrong order. TIFF requires ascending tags, and readers may stop searching once
        // they have passed the tag they want.
        for (uint32_t i = 0; i < raw.u16(ifd0); ++i) {
            const uint32_t tag = raw.u16(ifd0 + 2 + 12 * i);
            EXPECT_GT(tag, previous);
            previous = tag;
        }
        // At least, not exactly: a filler byte may follow the 351 bytes of the strip, as TIFF
        // wants directories to begin on an even offset.
        EXPECT_GE(raw.ifd(1), at + expected.size());
        // NewSubfileType 1 marks the second directory as a reduced image. The next check shows
        // that it is compressed with Deflate, although the main image is saved uncompressed here.
        EXPECT_EQ(raw.value(raw.ifd(1), 254), 1u);
        EXPECT_EQ(raw.value(raw.ifd(1), 259), 8u);
    }
}

// Samples as they go into the file: Lab a and b signed, floats clamped, and
// 16-bit samples in the file's byte order.
TEST(TiffWriterBytes, LabSignedChromaFloatClampAndSampleByteOrder)
{
    // The integer Lab rows follow from subtracting the midpoint and keeping the bits: in 8 bits a
    // = 0 becomes -128, stored as 128, and b = 255 becomes 127. In 16 bits the midpoint is 32768,
    // so 65535 becomes 32767. For floats the clamp comes before the shift by 0.5: 1.5 is first cut
    // to 1 and then written as 0.5, whereas shifting first would have given 1. NaN is written as
    // 0.
    struct Case {
        const char* what;
        ColorSpace space;
        ChannelType type;
        std::vector<float> in;    // the plane's samples of pixel 0 (as numbers of the type)
        std::vector<float> out;   // as written
    } cases[] = {
        {"8-bit Lab neutral", ColorSpace::Lab, ctUInt8, {128, 128, 128}, {128, 0, 0}},
        {"8-bit Lab extremes", ColorSpace::Lab, ctUInt8, {255, 0, 255}, {255, 128, 127}},
        {"16-bit Lab neutral", ColorSpace::Lab, ctUInt16, {32768, 32768, 32768}, {32768, 0, 0}},
        {"16-bit Lab", ColorSpace::Lab, ctUInt16, {1000, 0, 65535}, {1000, 32768, 32767}},
        {"16-bit RGB unchanged", ColorSpace::RGB, ctUInt16, {1, 258, 65535}, {1, 258, 65535}},
        {"float clamp", ColorSpace::RGB, ctFloat, {-0.5f, 1.7f, std::numeric_limits<float>::quiet_NaN()},
         {0.0f, 1.0f, 0.0f}},
        {"float Lab signed a and b", ColorSpace::Lab, ctFloat, {0.25f, 0.5f, 1.5f}, {0.25f, 0.0f, 0.5f}},
        {"float gray", ColorSpace::Gray, ctFloat, {0.125f}, {0.125f}},
    };
    for (const Case& c : cases) {
        for (const uint16_t order : {uint16_t(0x4949), uint16_t(0x4D4D)}) {
            SCOPED_TRACE(std::string(c.what) + (order == 0x4D4D ? " MM" : " II"));
            // With a single pixel and no alpha, sample k lies k samples after the strip offset, so
            // the written values can be read without any row or plane arithmetic.
            PixelPlane plane(ChannelSet::standardChannels(c.space, false), c.type, SizeT<int>(1, 1));
            const PixelFormat format = plane.pixelFormat(cfColor);
            std::vector<uint8_t> px(size_t(format.pixelSize));
            for (size_t k = 0; k < c.in.size(); ++k) {
                if (c.type == ctUInt8)
                    px[k] = uint8_t(c.in[k]);
                else if (c.type == ctUInt16) {
                    const uint16_t v = uint16_t(c.in[k]);
                    // The sample goes into the plane in the byte order of the machine; turning it
                    // into the order of the file is the work of the writer under test.
                    std::memcpy(&px[2 * k], &v, 2);
                } else
                    std::memcpy(&px[4 * k], &c.in[k], 4);
            }
            fillPlane(plane, px, format);
            Options o;
            o.order = order;
            bool ok = false;
            const QByteArray file = save(plane, o, &ok);
            ASSERT_TRUE(ok);
            RawTiff raw(file);
            // The first directory is taken to lie at offset 8, which the header test establishes.
            // The tests below use the same constant.
            const uint32_t at = raw.value(8, 273);
            const uint32_t bits = c.type == ctUInt8 ? 8 : (c.type == ctUInt16 ? 16 : 32);
            EXPECT_EQ(raw.value(8, 258), bits);
            // Tag 339 is SampleFormat. Without it TIFF readers take samples as unsigned integers,
            // so float files need it, and the integer files are expected to leave it out.
            EXPECT_EQ(raw.entry(8, 339).found, c.type == ctFloat);
            for (size_t k = 0; k < c.out.size(); ++k) {
                if (c.type == ctUInt8) {
                    // Both sides are cast to unsigned bytes, because an element of the file is a
                    // char and 128 could otherwise compare as -128.
                    EXPECT_EQ(uint8_t(file[int(at + k)]), uint8_t(c.out[k])) << k;
                } else if (c.type == ctUInt16) {
                    EXPECT_EQ(raw.u16(uint32_t(at + 2 * k)), uint32_t(c.out[k])) << k;
                } else {
                    // The four bytes are first put together in the file's byte order and then
                    // reinterpreted as a float. The comparison can be exact, as the expected
                    // values 0, 0.125, 0.25, 0.5 and 1 have exact binary forms.
                    const uint32_t u = raw.u32(uint32_t(at + 4 * k));
                    float f;
                    std::memcpy(&f, &u, 4);
                    EXPECT_EQ(f, c.out[k]) << k;
                }
            }
        }
    }
}

TEST(TiffWriterBytes, EntriesThatFollowTheOptions)
{
    // 40 x 33 is a multiple of neither 10 rows nor 16 pixels, so the last strip and the tiles at
    // the edges are partly filled. Ten-row strips give 33 / 10 rounded up, that is 4.
    const PixelPlane rgba = randomPlane(ColorSpace::RGB, ctUInt8, 40, 33, true, 2);
    struct Case {
        const char* what;
        Options o;
        // An empty list of values asks for the presence of the tag and nothing more, as for the
        // software name (305), the date (306) and the colour profile (34675), whose contents are
        // not compared here.
        std::vector<std::pair<unsigned, std::vector<uint32_t>>> present;  // tag, leading values
        std::vector<unsigned> absent;
    };
    Options strips;
    strips.division = 1;
    strips.rowsPerStrip = 10;
    strips.compression = 5;
    Options tiles;
    tiles.division = 2;
    tiles.tile = 16;
    tiles.compression = 8;
    tiles.planar = 2;
    // The plane still has an alpha channel; the option alone must drop it. That shows as 3 samples
    // per pixel instead of 4 and as a missing ExtraSamples entry (338). With the EXIF option off,
    // the software name, the date and the EXIF directory link (34665) must go as well, while the
    // profile stays.
    Options noAlpha;
    noAlpha.alpha = false;
    noAlpha.exif = false;
    noAlpha.compression = 32773;
    const Case cases[] = {
        {"strips of 10 rows, LZW, straight alpha", strips,
         {{278, {10}}, {259, {5}}, {277, {4}}, {338, {2}}, {262, {2}}, {530, {1, 1}}, {284, {1}}, {305, {}}, {306, {}}},
         {322, 323, 324, 325}},
        {"tiles, Deflate, planar", tiles,
         {{322, {16}}, {323, {16}}, {259, {8}}, {284, {2}}, {338, {2}}, {530, {1, 1}}},
         {273, 278, 279}},
        {"no alpha, no EXIF, PackBits", noAlpha,
         {{259, {32773}}, {277, {3}}, {530, {1, 1}}, {34675, {}}},
         {338, 305, 306, 34665, 278}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool ok = false;
        const QByteArray file = save(rgba, c.o, &ok);
        ASSERT_TRUE(ok);
        RawTiff raw(file);
        for (const auto& p : c.present) {
            EXPECT_TRUE(raw.entry(8, p.first).found) << p.first;
            for (size_t i = 0; i < p.second.size(); ++i)
                EXPECT_EQ(raw.value(8, p.first, uint32_t(i)), p.second[i]) << p.first;
        }
        for (unsigned tag : c.absent)
            EXPECT_FALSE(raw.entry(8, tag).found) << tag;
        if (c.o.division == 2) {
            // 3 x 3 tiles per plane, four planes, each a full 16 x 16 tile.
            EXPECT_EQ(raw.entry(8, 324).count, 36u);
        }
        if (c.o.division == 1)
            EXPECT_EQ(raw.entry(8, 273).count, 4u);
        // The thumbnail keeps the straight alpha too.
        EXPECT_EQ(raw.entry(raw.ifd(1), 338).found, c.o.alpha);
        // The value is looked up only when the entry is expected, since reading an absent tag
        // would give meaningless bytes. ExtraSamples 2 means alpha that is not multiplied into the
        // colours.
        if (c.o.alpha)
            EXPECT_EQ(raw.value(raw.ifd(1), 338), 2u);
    }
}

TEST(TiffWriterBytes, ResolutionFromStdOnlyWhenFiniteAndPositive)
{
    const PixelPlane plane = randomPlane(ColorSpace::Gray, ctUInt8, 4, 4, false, 3);
    // One unusable number rejects the resolution as a whole: in the zero, infinity and NaN rows Y
    // is a valid 300 and the unit is valid, and still 72 per inch is written. A unit of 1, which
    // means no absolute unit, has the same effect. Unit 2 is the inch and 3 the centimetre.
    struct Case {
        const char* what;
        double x, y;
        unsigned unit;
        double wantX;
        unsigned wantUnit;
    } cases[] = {
        {"taken", 300, 150, 2, 300, 2},
        {"centimetres", 118.5, 118.5, 3, 118.5, 3},
        {"unit 1 refused", 300, 300, 1, 72, 2},
        {"zero refused", 0, 300, 2, 72, 2},
        {"infinity refused", std::numeric_limits<double>::infinity(), 300, 2, 72, 2},
        {"NaN refused", std::nan(""), 300, 2, 72, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shared_ptr<MetaData> md(new MetaData);
        MetaDataSection::ptr_t& std = md->rwGetSection("/STD");
        std.ExclusiveData();
        std->SetValue("XResolution", c.x);
        std->SetValue("YResolution", c.y);
        std->SetValue("ResolutionUnit", c.unit);
        bool ok = false;
        const QByteArray file = save(plane, Options(), &ok, md);
        ASSERT_TRUE(ok);
        RawTiff raw(file);
        // A resolution is a RATIONAL, two LONGs of 8 bytes together, so it cannot fit into the
        // entry, and the value field holds the offset of the numerator. The denominator follows
        // four bytes later.
        const uint32_t at = raw.u32(raw.entry(8, 282).valueAt);
        // The quotient is compared and not the two numbers, which leaves the writer free in its
        // choice of fraction: 118.5 may be 237 / 2 or 1185 / 10.
        EXPECT_NEAR(double(raw.u32(at)) / double(raw.u32(at + 4)), c.wantX, 1e-6);
        EXPECT_EQ(raw.value(8, 296), c.wantUnit);
    }
}

TEST(TiffWriterBytes, XmpOrientationIsSetUpright)
{
    const PixelPlane plane = randomPlane(ColorSpace::RGB, ctUInt8, 4, 4, false, 4);
    shared_ptr<MetaData> md(new MetaData);
    MetaDataSection::ptr_t& xmp = md->rwGetSection("XMP");
    xmp.ExclusiveData();
    // XMP can hold a property as an attribute or as an element. The packet has both, with the
    // different values 6 and 8, so a replacement that handles one form or one particular number
    // would fail.
    xmp->SetValue("XMLPacket", QByteArray("<x:xmpmeta><rdf:Description tiff:Orientation=\"6\"/>"
                                          "<tiff:Orientation>8</tiff:Orientation></x:xmpmeta>"));
    bool ok = false;
    const QByteArray file = save(plane, Options(), &ok, md);
    ASSERT_TRUE(ok);
    // The packet is read back from the file through the program's directory reader, so the checks
    // see what was written and not the metadata object passed to the save.
    OmbriTest::TiffFile f(file);
    ASSERT_TRUE(f.read());
    const QByteArray packet = f.root.FindContainer("XMP").GetDataNode(QByteArray("XMLPacket")).GetValue(0).toByteArray();
    EXPECT_TRUE(packet.contains("tiff:Orientation=\"1\"")) << packet.toStdString();
    EXPECT_TRUE(packet.contains("<tiff:Orientation>1</tiff:Orientation>")) << packet.toStdString();
    EXPECT_FALSE(packet.contains("\"6\""));
}

// A device that keeps nothing: it only counts, starting anywhere.
class CountingDevice : public QIODevice {
public:
    // The order matters: QIODevice::open puts the position back to 0, and seek needs an open
    // device. The size also begins at start, so the writer finds a device that already seems to
    // hold that many bytes and goes on at its end.
    explicit CountingDevice(qint64 start) : m_end(start) { open(QIODevice::ReadWrite); seek(start); }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_end; }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        // The whole buffer is cleared, but the count returned stops at the end of the device: with
        // the position 10 bytes before the end, a request for 100 returns 10, and at or beyond the
        // end it returns 0.
        std::memset(data, 0, size_t(max));
        return std::min<qint64>(max, std::max<qint64>(0, m_end - pos()));
    }
    qint64 writeData(const char*, qint64 len) override
    {
        // The maximum matters when a writer goes back to fill in an earlier offset: 4 bytes
        // written at position 8 of a device that ends at 1000 leave the end at 1000. Writes past
        // the end move it.
        m_end = std::max(m_end, pos() + len);
        return len;
    }

private:
    qint64 m_end;
};

TEST(TiffWriterLimits, FailsBeforeAnOffsetPassesFourGiB)
{
    // TIFF offsets have 32 bits, so no part of the file can start at or after 4 GiB. The samples
    // alone take 180,000 bytes: they fit into the 1,048,576 bytes left in the first case but not
    // into the 65,536 left in the second. The counting device makes this testable without a file
    // of that size.
    const PixelPlane plane = randomPlane(ColorSpace::RGB, ctUInt8, 300, 200, false, 5);  // 180,000 bytes
    struct Case {
        const char* what;
        qint64 start;
        bool ok;
    } cases[] = {{"1 MiB below the limit", (qint64(1) << 32) - (qint64(1) << 20), true},
                 {"64 KiB below the limit", (qint64(1) << 32) - 65536, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileFormatTiff format;
        FileFormatBase::OptionsPtr options =
            format.CreateNativeSaveOptions(ColorSpace::RGB, ctUInt8, plane.size, 0, 0);
        options->plane = plane;
        CountingDevice device(c.start);
        options->device = &device;
        EXPECT_EQ(format.Save(options, nullptr), c.ok);
        if (!c.ok)
            EXPECT_TRUE(format.LastError().contains("4 GiB")) << format.LastError().toStdString();
        // The device is declared after the options and is therefore destroyed before them.
        // Clearing the pointer keeps the options from holding the address of a dead object while
        // they are torn down.
        options->device = nullptr;
    }
}

// ---- round trips -----------------------------------------------------------

const char* spaceName(ColorSpace s)
{
    // The default branch names Lab, so a further colour space in the tables needs a case of its
    // own here, or its failures would be reported as Lab.
    switch (s) {
    case ColorSpace::Gray: return "Gray";
    case ColorSpace::RGB: return "RGB";
    case ColorSpace::CMYK: return "CMYK";
    default: return "Lab";
    }
}

// Every colour space, codec, strip layout, planar configuration, alpha
// choice and byte order the readers of this build serve, saved and loaded
// back sample for sample.
TEST(TiffRoundTrip, EightBitStripsOverSpacesCodecsLayoutsAndByteOrders)
{
    // The nested loops save and load 4 spaces x 4 codecs x 3 layouts x 2 planar values x 2 alpha
    // choices x 2 byte orders, 384 files in all. The image stays small at 37 x 23 to keep this
    // quick, and 23 rows in strips of 7 end with a short strip of 2.
    const ColorSpace spaces[] = {ColorSpace::Gray, ColorSpace::RGB, ColorSpace::CMYK, ColorSpace::Lab};
    const unsigned codecs[] = {1, 5, 8, 32773};
    struct Layout {
        const char* what;
        int division;
        unsigned rows;
    } layouts[] = {{"one strip", 0, 0}, {"strips of 7 rows", 1, 7}, {"strips of 1 row", 1, 1}};
    unsigned seed = 10;
    for (ColorSpace space : spaces)
        for (unsigned codec : codecs)
            for (const Layout& layout : layouts)
                for (unsigned planar : {1u, 2u})
                    for (bool alpha : {false, true})
                        for (uint16_t order : {uint16_t(0x4949), uint16_t(0x4D4D)}) {
                            SCOPED_TRACE(std::string(spaceName(space)) + " codec " + std::to_string(codec) + " " +
                                         layout.what + " planar " + std::to_string(planar) +
                                         (alpha ? " alpha" : "") + (order == 0x4D4D ? " MM" : " II"));
                            // Flat runs and noise, so that every codec meets both.
                            PixelPlane plane = randomPlane(space, ctUInt8, 37, 23, alpha, ++seed);
                            // The top 5 of the 23 rows are set to one value in every channel,
                            // alpha included. Runs take the repeat paths of PackBits and LZW,
                            // while the noise below takes the literal paths and may grow when
                            // packed.
                            const unsigned char flat = 200;
                            for (Channel ch : plane.channelSet(cfAll))
                                plane.channelWriteOnly(RectT<int>(0, 0, 37, 5), ch)->fillRect(RectT<int>(0, 0, 37, 5),
                                                                                              &flat);
                            Options o;
                            o.compression = codec;
                            o.division = layout.division;
                            o.rowsPerStrip = layout.rows;
                            o.planar = planar;
                            o.alpha = alpha;
                            o.order = order;
                            bool ok = false;
                            QString error;
                            const QByteArray file = save(plane, o, &ok, {}, &error);
                            ASSERT_TRUE(ok) << error.toStdString();
                            const Loaded l = load(file);
                            ASSERT_TRUE(l.ok) << l.error.toStdString();
                            ASSERT_EQ(l.plane.size, plane.size);
                            // Both planes are unpacked with the format of the source, so their
                            // bytes have the same channel order and can be compared directly.
                            // Alpha is part of the comparison wherever the source has it.
                            const PixelFormat format = plane.pixelFormat(cfAll);
                            EXPECT_EQ(planeBytes(l.plane, format), planeBytes(plane, format));
                        }
}

// 16-bit and float samples in strips and tiles, and 8-bit tiles: every colour
// space, codec, planar configuration and byte order, with and without alpha.
TEST(TiffRoundTrip, DeepSamplesAndTilesOverSpacesCodecsAndLayouts)
{
    struct Depth {
        ChannelType type;
        const char* what;
    } depths[] = {{ctUInt8, "8-bit"}, {ctUInt16, "16-bit"}, {ctFloat, "float"}};
    struct Layout {
        const char* what;
        int division;
        unsigned rows;
        unsigned tile;
    } layouts[] = {{"strips of 7 rows", 1, 7, 0}, {"tiles of 16", 2, 0, 16}, {"one strip", 0, 0, 0}};
    unsigned seed = 500;
    for (const Depth& depth : depths)
        for (ColorSpace space : {ColorSpace::Gray, ColorSpace::RGB, ColorSpace::CMYK, ColorSpace::Lab})
            for (unsigned codec : {1u, 5u, 8u, 32773u})
                for (const Layout& layout : layouts)
                    for (unsigned planar : {1u, 2u}) {
                        // 8-bit strips have their own table above.
                        if (depth.type == ctUInt8 && layout.division != 2)
                            continue;
                        // The seed is advanced after the skipped 8-bit strip cases, so it counts
                        // the cases that really run. It also picks the alpha and byte order of the
                        // case, so adding or reordering table rows changes those choices for all
                        // later cases.
                        ++seed;
                        // Bit 0 of the seed switches alpha on and bit 1 chooses MM, which takes
                        // one file per combination instead of four. The first seed, 501, gives
                        // alpha with II, 502 no alpha with MM, 503 alpha with MM and 504 no alpha
                        // with II.
                        const bool alpha = seed & 1;
                        const uint16_t order = (seed & 2) ? 0x4D4D : 0x4949;
                        SCOPED_TRACE(std::string(depth.what) + " " + spaceName(space) + " codec " +
                                     std::to_string(codec) + " " + layout.what + " planar " + std::to_string(planar) +
                                     (alpha ? " alpha" : "") + (order == 0x4D4D ? " MM" : " II"));
                        const PixelPlane plane = randomPlane(space, depth.type, 37, 23, alpha, seed);
                        Options o;
                        o.compression = codec;
                        o.division = layout.division;
                        o.rowsPerStrip = layout.rows;
                        o.tile = layout.tile;
                        o.planar = planar;
                        o.alpha = alpha;
                        o.order = order;
                        bool ok = false;
                        QString error;
                        const QByteArray file = save(plane, o, &ok, {}, &error);
                        ASSERT_TRUE(ok) << error.toStdString();
                        const Loaded l = load(file);
                        ASSERT_TRUE(l.ok) << l.error.toStdString();
                        ASSERT_EQ(l.plane.size, plane.size);
                        const PixelFormat format = plane.pixelFormat(cfAll);
                        const std::vector<uint8_t> got = planeBytes(l.plane, format);
                        const std::vector<uint8_t> want = planeBytes(plane, format);
                        // Integer samples must come back bit for bit, Lab included, because the
                        // shift of a and b by the midpoint is undone without loss.
                        if (depth.type != ctFloat) {
                            EXPECT_EQ(got, want);
                            continue;
                        }
                        // Float Lab a and b travel as value - 0.5: exact up to
                        // the rounding of that subtraction.
                        ASSERT_EQ(got.size(), want.size());
                        // Stops after five reported samples, as one misplaced strip would
                        // otherwise fill the log with a message for nearly every sample.
                        int bad = 0;
                        for (size_t i = 0; i + 4 <= got.size() && bad < 5; i += 4) {
                            float a, b;
                            std::memcpy(&a, &got[i], 4);
                            std::memcpy(&b, &want[i], 4);
                            if (std::fabs(a - b) > 1e-6f) {
                                ADD_FAILURE() << "sample " << i / 4 << ": " << a << " against " << b;
                                ++bad;
                            }
                        }
                    }
}

// A smooth picture: what JPEG is made for.
PixelPlane smoothPlane(ColorSpace space, int width, int height)
{
    // Each sample is 128 plus a wave of at most 90, so it stays between 38 and 218 and the
    // conversion to a byte cannot wrap around. The channel number shifts the phase, which makes
    // the channels differ, so swapped ones would be noticed. The plane is fixed to 8 bits, hence
    // one byte per channel in the buffer size and the index.
    PixelPlane plane(ChannelSet::standardChannels(space, false), ctUInt8, SizeT<int>(width, height));
    const PixelFormat format = plane.pixelFormat(cfAll);
    std::vector<uint8_t> bytes(size_t(width) * size_t(height) * size_t(format.count));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < format.count; ++c)
                bytes[(size_t(y) * width + x) * format.count + c] =
                    uint8_t(128 + 90 * std::sin(0.07 * x + 0.05 * y + c) * std::cos(0.04 * y - 0.6 * c));
    fillPlane(plane, bytes, format);
    return plane;
}

// JPEG where it is allowed: Gray, RGB (through YCbCr, chroma halved) and CMYK
// (every ink at full resolution), in one strip, strips of 16 rows and tiles;
// the image comes back within JPEG's loss. Lab asked for JPEG is written as
// Deflate and comes back exactly.
TEST(TiffRoundTrip, JpegWhereAllowedAndLabAsDeflate)
{
    // The request for 20 rows is no multiple of the JPEG block height. It must be rounded up: (20
    // + 15) / 16 * 16 = 32 in integer arithmetic, while 16 stays 16. Lab, written as Deflate,
    // keeps the 20.
    struct Layout {
        const char* what;
        int division;
        unsigned rows;
    } layouts[] = {{"one strip", 0, 0}, {"strips of 16 rows", 1, 16}, {"strips asked of 20 rows", 1, 20},
                   {"tiles of 32", 2, 0}};
    for (ColorSpace space : {ColorSpace::Gray, ColorSpace::RGB, ColorSpace::CMYK, ColorSpace::Lab})
        for (const Layout& layout : layouts)
            for (uint16_t order : {uint16_t(0x4949), uint16_t(0x4D4D)}) {
                SCOPED_TRACE(std::string(spaceName(space)) + " " + layout.what + (order == 0x4D4D ? " MM" : " II"));
                // The plane has no alpha channel, which matters because JPEG is not offered when
                // alpha is saved, and the alpha option is on by default. The size of 77 x 45
                // leaves partial blocks at the right and bottom edges.
                const PixelPlane plane = smoothPlane(space, 77, 45);
                Options o;
                o.compression = 7;
                o.division = layout.division;
                o.rowsPerStrip = layout.rows;
                o.tile = 32;
                o.order = order;
                o.planar = 2;  // JPEG is always interleaved
                bool ok = false;
                QString error;
                const QByteArray file = save(plane, o, &ok, {}, &error);
                ASSERT_TRUE(ok) << error.toStdString();
                RawTiff raw(file);
                const bool lab = space == ColorSpace::Lab;
                EXPECT_EQ(raw.value(8, 259), lab ? 8u : 7u);
                EXPECT_EQ(raw.value(8, 284), lab ? 2u : 1u) << "JPEG is always interleaved";
                // Tag 347 is JPEGTables, the quantization and Huffman tables shared by all strips
                // or tiles. It belongs to JPEG files, so the Lab file must not have it.
                EXPECT_EQ(raw.entry(8, 347).found, !lab);
                const uint32_t sampling = space == ColorSpace::RGB ? 2 : 1;
                EXPECT_EQ(raw.value(8, 530, 0), sampling);
                EXPECT_EQ(raw.value(8, 530, 1), sampling);
                // The expected PhotometricInterpretation values are 1 for gray with black as zero,
                // 6 for YCbCr, 5 for CMYK and 8 for Lab. RGB is the one space stored differently
                // from the plane, and also the one with a subsampling of 2 x 2.
                const uint32_t photometric = space == ColorSpace::Gray ? 1 : space == ColorSpace::RGB ? 6
                                                                         : space == ColorSpace::CMYK ? 5 : 8;
                EXPECT_EQ(raw.value(8, 262), photometric);
                if (layout.division == 1)
                    EXPECT_EQ(raw.value(8, 278), lab ? layout.rows : (layout.rows + 15) / 16 * 16)
                        << "JPEG strips hold whole 16-row blocks";
                const Loaded l = load(file);
                ASSERT_TRUE(l.ok) << l.error.toStdString();
                const PixelFormat format = plane.pixelFormat(cfColor);
                const std::vector<uint8_t> got = planeBytes(l.plane, format);
                const std::vector<uint8_t> want = planeBytes(plane, format);
                ASSERT_EQ(got.size(), want.size());
                if (lab) {
                    EXPECT_EQ(got, want);
                    continue;
                }
                // Two limits catch different faults: a mean difference below 1.5 levels fails on a
                // slight shift of the whole image, and the largest difference of 12 fails on a few
                // wrong blocks that the mean would hide.
                double sum = 0;
                int worst = 0;
                for (size_t i = 0; i < got.size(); ++i) {
                    const int d = std::abs(int(got[i]) - int(want[i]));
                    sum += d;
                    worst = std::max(worst, d);
                }
                EXPECT_LT(sum / double(got.size()), 1.5);
                EXPECT_LE(worst, 12);
            }
}

TEST(TiffRoundTrip, PreviewAndMetadataOfALoad)
{
    // The image is wider than the expected preview of 256 pixels, so the preview has to be a
    // reduced picture and cannot be the image itself.
    const PixelPlane plane = randomPlane(ColorSpace::RGB, ctUInt8, 600, 300, false, 99);
    Options o;
    o.compression = 8;
    shared_ptr<MetaData> md(new MetaData);
    MetaDataSection::ptr_t& std = md->rwGetSection("/STD");
    std.ExclusiveData();
    std->SetValue("Make", QByteArray("Maker"));
    std->SetValue("Author", QString("Someone"));
    bool ok = false;
    const QByteArray file = save(plane, o, &ok, md);
    ASSERT_TRUE(ok);
    const Loaded l = load(file, true);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    EXPECT_FALSE(l.preview.isNull());
    EXPECT_EQ(l.preview.width(), 256);
    ASSERT_FALSE(l.metadata.isNull());
    const MetaDataSection::ptr_t& read = l.metadata->GetSection("/STD");
    ASSERT_FALSE(read.isNull());
    // The test never sets Width: the value has to come from the directory of the loaded file. Make
    // and Author were set above and must survive the way through the file.
    EXPECT_EQ(read->GetValue("Width").toUInt(), 600u);
    EXPECT_EQ(read->GetValue("Make").toString(), QString("Maker"));
    EXPECT_EQ(read->GetValue("Author").toString(), QString("Someone"));
    EXPECT_EQ(l.metadata->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QString("TIFF"));
    EXPECT_FALSE(l.profile.isNull());
}

// ---- the record ------------------------------------------------------------

TEST(TiffSaveRecord, StoredValuesAreCorrectedAndDivisionFollowsTheSize)
{
    // Each row stores one key in the settings, builds a record from them and checks the corrected
    // members. Where a row is about the image size, the stored Quality of 90 is an ordinary value
    // that merely fills the column.
    struct Case {
        const char* what;
        const char* key;
        QVariant stored;
        ColorSpace space;
        ChannelType type;
        SizeT<int> size;
        bool alpha;
        std::function<void(const FileSaveOptionsTiff&)> check;
    };
    const Case cases[] = {
        {"Deflate's old code", "Compression", 32946, ColorSpace::RGB, ctUInt8, {10, 10}, false,
         [](const FileSaveOptionsTiff& r) { EXPECT_EQ(r.compression, 8); }},
        {"unknown compression", "Compression", 2, ColorSpace::RGB, ctUInt8, {10, 10}, false,
         [](const FileSaveOptionsTiff& r) { EXPECT_EQ(r.compression, 1); }},
        {"bad byte order", "Format", 0x1234, ColorSpace::RGB, ctUInt8, {10, 10}, false,
         [](const FileSaveOptionsTiff& r) { EXPECT_EQ(r.byteOrder, 0x4949); }},
        {"big-endian kept", "Format", 0x4D4D, ColorSpace::RGB, ctUInt8, {10, 10}, false,
         [](const FileSaveOptionsTiff& r) { EXPECT_EQ(r.byteOrder, 0x4D4D); }},
        {"planar 0", "Planar", 0, ColorSpace::RGB, ctUInt8, {10, 10}, false,
         [](const FileSaveOptionsTiff& r) { EXPECT_EQ(r.planar, 1); }},
        {"planar 3", "Planar", 3, ColorSpace::RGB, ctUInt8, {10, 10}, false,
         [](const FileSaveOptionsTiff& r) { EXPECT_EQ(r.planar, 1); }},
        {"quality 250", "Quality", 250, ColorSpace::RGB, ctUInt8, {10, 10}, false,
         [](const FileSaveOptionsTiff& r) { EXPECT_EQ(r.quality, 100u); }},
        {"2000 x 2000 in one strip", "Quality", 90, ColorSpace::RGB, ctUInt8, {2000, 2000}, false,
         [](const FileSaveOptionsTiff& r) {
             // The image has 2000 x 2000 x 3 = 12,000,000 bytes and may still be one strip; the
             // next case, with 18,000,000 bytes, may not. The change from one strip to several
             // lies between the two.
             EXPECT_EQ(r.division, 0);
             EXPECT_TRUE(r.wholeAllowed);
         }},
        {"3000 x 2000 in strips", "Quality", 90, ColorSpace::RGB, ctUInt8, {3000, 2000}, false,
         [](const FileSaveOptionsTiff& r) {
             EXPECT_EQ(r.division, 1);
             EXPECT_FALSE(r.wholeAllowed);
         }},
        {"a row beyond 32 MiB: tiles", "Quality", 90, ColorSpace::RGB, ctFloat, {2100000, 3}, false,
         [](const FileSaveOptionsTiff& r) {
             // The numbers fit a pixel counted as four samples: 2,100,000 x 4 x 4 bytes =
             // 33,600,000, just above 32 MiB = 33,554,432. With three samples the row would take
             // 25,200,000 bytes and would stay below the limit.
             EXPECT_EQ(r.division, 2);
             EXPECT_FALSE(r.stripsAllowed);
         }},
        {"8-bit RGB 6000 wide", "Quality", 90, ColorSpace::RGB, ctUInt8, {6000, 10}, false,
         [](const FileSaveOptionsTiff& r) { EXPECT_EQ(r.maxRowsPerStrip, 320u); }},
        {"16-bit RGB 60000 wide", "Quality", 90, ColorSpace::RGB, ctUInt16, {60000, 10}, false,
         [](const FileSaveOptionsTiff& r) {
             // Again counted with four samples, a row takes 60,000 x 4 x 2 = 480,000 bytes, and
             // 33,554,432 / 480,000 rounds down to 69. For the 8-bit case before this one the same
             // division gives 1398, so the 320 expected there comes from a separate upper bound.
             EXPECT_EQ(r.maxRowsPerStrip, 69u);
             EXPECT_EQ(r.bitsPerSample, 16);
         }},
        {"16-bit with stored JPEG", "Compression", 7, ColorSpace::RGB, ctUInt16, {10, 10}, false,
         [](const FileSaveOptionsTiff& r) {
             // The stored JPEG is not possible for this image and falls back to no compression.
             // Lab in the last row of the table falls back to Deflate instead, so the two
             // replacements must be kept apart.
             EXPECT_EQ(r.compression, 1);
             EXPECT_EQ(r.allowedCompressions, 0x0F);
         }},
        {"8-bit with saved alpha and stored JPEG", "Compression", 7, ColorSpace::RGB, ctUInt8, {10, 10}, true,
         [](const FileSaveOptionsTiff& r) {
             EXPECT_EQ(r.compression, 1);
             EXPECT_EQ(r.allowedCompressions, 0x0F);
         }},
        {"8-bit RGB keeps JPEG", "Compression", 7, ColorSpace::RGB, ctUInt8, {10, 10}, false,
         [](const FileSaveOptionsTiff& r) {
             EXPECT_EQ(r.compression, 7);
             // The allowed codecs form a bit mask. Compared with the 0x0F of the cases without
             // JPEG, 0x1F has one more bit, 0x10, and that bit stands for JPEG.
             EXPECT_EQ(r.allowedCompressions, 0x1F);
             EXPECT_EQ(r.minRowsPerStrip, 16u);
         }},
        {"8-bit CMYK keeps JPEG", "Compression", 7, ColorSpace::CMYK, ctUInt8, {10, 10}, false,
         [](const FileSaveOptionsTiff& r) { EXPECT_EQ(r.compression, 7); }},
        {"Lab takes Deflate for JPEG", "Compression", 7, ColorSpace::Lab, ctUInt8, {10, 10}, false,
         [](const FileSaveOptionsTiff& r) {
             EXPECT_EQ(r.compression, 8);
             EXPECT_EQ(r.allowedCompressions, 0x0F);
         }},
    };
    FileFormatTiff format;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing is needed in every round: the record of the previous case writes all its keys
        // when it is destroyed, and these would otherwise be read by the next record along with
        // the one key under test.
        QSettings().clear();
        QSettings().setValue(QString("FileOptions/Tiff/") + c.key, c.stored);
        FileSaveOptionsTiff record(&format, c.space, c.type, c.size, c.alpha ? eCapAlpha : 0, 0, false);
        c.check(record);
    }
    QSettings().clear();
}

TEST(TiffSaveRecord, DestructionWritesEveryKey)
{
    QSettings().clear();
    FileFormatTiff format;
    {
        // The record lives in a block of its own, so that its destructor has run before the
        // settings are read. RowsPerStrip is changed after construction, which shows that the
        // values are stored at the end of its life and not when it is created.
        FileSaveOptionsTiff record(&format, ColorSpace::RGB, ctUInt8, SizeT<int>(10, 10), 0, 0, false);
        record.rowsPerStrip = 32;
    }
    QSettings s;
    for (const char* key : {"UsedAlpha", "UsedProfile", "UsedExif", "UsedLayers", "Planar", "Quality", "Compression",
                            "Division", "Format", "TileWidth", "TileHeight", "RowsPerStrip"})
        EXPECT_TRUE(s.contains(QString("FileOptions/Tiff/") + key)) << key;
    EXPECT_EQ(s.value("FileOptions/Tiff/RowsPerStrip").toUInt(), 32u);
    EXPECT_EQ(s.value("FileOptions/Tiff/UsedLayers").toBool(), false);
    QSettings().clear();
}

// ---- reading dispatch --------------------------------------------------------

// A 4 x 2 file of one directory whose strip holds `data`.
QByteArray oneStrip(Ifd d, const QByteArray& data)
{
    // The offset of the strip depends on the size of the directory, so the file is built twice.
    // The first build uses placeholders of the same type and count, LONG with one value, so the
    // second build has the same size and the offset computed from the first is still right.
    d.setLong(273, {0}).setLong(279, {uint32_t(data.size())});
    const uint32_t at = uint32_t(OmbriTest::buildTiff(false, {d}).size());
    // Rounds up to an even offset: a directory part of 121 bytes puts the strip at 122, one of 122
    // leaves it there. The filler byte appended below must follow the same rule, or the strip
    // would begin one byte away from its offset.
    d.setLong(273, {at + (at & 1)});
    QByteArray file = OmbriTest::buildTiff(false, {d});
    if (file.size() & 1)
        file.append('\0');
    return file + data;
}

TEST(TiffReadDispatch, RefusalsBeforeReading)
{
    struct Case {
        const char* what;
        std::function<void(Ifd&)> change;
        const char* message;
    } cases[] = {
        {"20 bits per sample", [](Ifd& d) { d.set(258, {20}); }, "Unsupported bit depth!"},
        {"ICCLab", [](Ifd& d) { d.set(262, {9}); }, "Unsupported color space!"},
        {"CFA", [](Ifd& d) { d.set(262, {32803}); }, "Unsupported color space!"},
        {"YCbCr with Deflate", [](Ifd& d) { d.set(262, {6}).set(259, {8}).set(277, {3}).set(258, {8, 8, 8}); },
         "Unsupported color space!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The starting point is a plain 4 x 2 gray image of 8 bits, and each case changes just
        // what it names, so the refusal can be traced to that change. The 256 bytes of strip data
        // exceed even the 24 that three samples per pixel would need, which rules out missing data
        // as the cause.
        Ifd d = Ifd::strips(4, 2, 1, 8);
        d.set(262, {1});
        c.change(d);
        const Loaded l = load(oneStrip(d, QByteArray(256, '\x40')));
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.error.toStdString(), c.message);
    }
}

// The codec choice hands each compression to its codec and the rows to the
// reader of the directory's depth: small files whose pixels are known.
TEST(TiffReadDispatch, CodecsReachTheReaders)
{
    // The directory is a function, so each load starts from a new one. A flat image with one known
    // value is enough here: the test asks whether the right codec and reader were joined, and a
    // wrong pair would fail the load or give other values.
    struct Case {
        const char* what;
        std::function<Ifd()> directory;
        QByteArray strip;
        ColorSpace space;
        int value;  // every sample of the colour channels
    } cases[] = {
        {"T.6, all-white rows of 1,728 pixels",
         [] {
             Ifd d = Ifd::strips(1728, 4, 1, 1);
             // Compression 4 is T.6 and photometric 0 means that zero is white. White pixels
             // therefore decode to 0 bits and must be inverted to reach the expected 255.
             d.set(259, {4}).set(262, {0});
             return d;
         },
         QByteArray("\xF0\x00\x10\x01", 4), ColorSpace::Gray, 255},
        {"uncompressed YCbCr 2 x 2, neutral",
         [] {
             Ifd d = Ifd::strips(2, 2, 3, 8);
             // With subsampling 2 x 2 a unit holds four luma samples, one Cb and one Cr, which
             // makes the 6 bytes of the strip. Chroma of 128 is neutral, so luma 128 turns into
             // equal red, green and blue of 128.
             d.set(259, {1}).set(262, {6}).set(530, {2, 2});
             return d;
         },
         // One MCU of six bytes, the last bytes of the file.
         QByteArray(6, char(128)), ColorSpace::RGB, 128},
        // Two MCUs of 4 x 2 pixels (20 bytes) end the file, fewer than one RGB
        // row of 24: the file must be checked for the bytes the codec reads.
        {"uncompressed YCbCr 4 x 2, neutral, at the end of the file",
         [] {
             Ifd d = Ifd::strips(8, 2, 3, 8);
             d.set(259, {1}).set(262, {6}).set(530, {4, 2});
             return d;
         },
         QByteArray(20, char(128)), ColorSpace::RGB, 128},
        {"uncompressed YCbCr 2 x 1, one row at the end of the file",
         [] {
             Ifd d = Ifd::strips(4, 1, 3, 8);
             // With 2 x 1 subsampling a unit covers two pixels with 2 + 1 + 1 = 4 bytes, so the
             // row of four pixels takes 8 bytes, less than the 12 of an RGB row.
             d.set(259, {1}).set(262, {6}).set(530, {2, 1});
             return d;
         },
         QByteArray(8, char(128)), ColorSpace::RGB, 128},
        {"PackBits gray",
         [] {
             Ifd d = Ifd::strips(4, 2, 1, 8);
             // In PackBits the control byte 0xFD is -3 as a signed number and repeats the next
             // byte 1 + 3 = 4 times. Each pair of bytes in the strip is thus one row of four
             // pixels.
             d.set(259, {32773}).set(262, {1});
             return d;
         },
         QByteArray("\xFD\x2A\xFD\x2A", 4), ColorSpace::Gray, 0x2A},
    };
    for (const Case& c : cases)
        // Without a preview the reduced reader (at scale 1) reads, with one
        // the full-size reader.
        for (bool preview : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (preview ? ", full-size reader" : ", reduced reader"));
            const Loaded l = load(oneStrip(c.directory(), c.strip), preview);
            ASSERT_TRUE(l.ok) << l.error.toStdString();
            const PixelFormat format(ChannelSet::standardChannels(c.space, false), ctUInt8);
            const std::vector<uint8_t> bytes = planeBytes(l.plane, format);
            // Without this check an empty result would pass, since the loop below would have
            // nothing to compare.
            ASSERT_FALSE(bytes.empty());
            for (size_t i = 0; i < bytes.size(); ++i)
                ASSERT_NEAR(int(bytes[i]), c.value, 1) << i;
        }
}

TEST(TiffReadDispatch, UnpackSamplesOfOddWidths)
{
    // The bits are nine ones followed by fifteen zeros: the first 9-bit sample is 511 and the
    // second 0. Samples are packed from the highest bit down and run across byte borders.
    const std::vector<unsigned char> a = {0xFF, 0x80, 0x00};
    EXPECT_EQ(UnpackSample9(a, 0), 511u);
    EXPECT_EQ(UnpackSample9(a, 1), 0u);
    const std::vector<unsigned char> b = {0xFF, 0xFE};
    EXPECT_EQ(UnpackSample15(b, 0), 32767u);
    // Every position of the eight-way choice against a plain bit walk.
    std::mt19937 rng(7);
    // 24 samples of 15 bits need 360 bits or 45 bytes, so the 64 bytes leave room for an unpacker
    // that reads a little beyond its sample.
    std::vector<unsigned char> row(64);
    for (auto& v : row)
        v = uint8_t(rng());
    auto walk = [&](unsigned bits, unsigned n) {
        unsigned v = 0;
        for (unsigned i = 0; i < bits; ++i) {
            const unsigned bit = n * bits + i;
            v = (v << 1) | ((row[bit / 8] >> (7 - bit % 8)) & 1u);
        }
        return v;
    };
    // For an odd width the starting bit within a byte takes all eight values over eight samples;
    // for 15 bits it runs 0, 7, 6, 5, 4, 3, 2, 1. Twenty-four samples go through that cycle three
    // times, at different byte positions.
    for (unsigned n = 0; n < 24; ++n) {
        EXPECT_EQ(UnpackSample15(row, n), walk(15, n)) << n;
        EXPECT_EQ(UnpackSample13(row, n), walk(13, n)) << n;
        EXPECT_EQ(UnpackSample11(row, n), walk(11, n)) << n;
        EXPECT_EQ(UnpackSample9(row, n), walk(9, n)) << n;
    }
}

// ---- the format entry --------------------------------------------------------

TEST(TiffFormatEntry, FileTestByNameAndHeader)
{
    const PixelPlane plane = randomPlane(ColorSpace::Gray, ctUInt8, 5, 5, false, 8);
    bool ok = false;
    const QByteArray tiff = save(plane, Options(), &ok);
    ASSERT_TRUE(ok);
    QTemporaryDir dir;
    // Name and header must both fit. The nef and bak files hold a valid TIFF and fail by their
    // name, while the last three have a good name and fail by their header: two carry the version
    // number 43 of BigTIFF instead of 42, one the PNG signature.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool accepted;
    } cases[] = {
        {"scan.tif", tiff, true},
        {"scan.TIFF", tiff, true},
        {"shot.nef", tiff, false},
        {"scan.tif.bak", tiff, false},
        {"big.tif", QByteArray("II\x2B\x00\x08\x00\x00\x00", 8), false},
        {"bigmm.tif", QByteArray("MM\x00\x2B\x00\x08\x00\x00", 8), false},
        {"png.tif", QByteArray("\x89PNG\r\n\x1a\n", 8), false},
    };
    FileFormatTiff format;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        // The file is closed before the test reads it, so that buffered bytes are on disk. The
        // second QFile is handed over unopened, and CanLoadFile has to open it itself.
        out.close();
        QFile in(path);
        EXPECT_EQ(format.CanLoadFile(&in), c.accepted);
        if (!c.accepted)
            EXPECT_EQ(format.LastError().toStdString(), "Bad File Format");
    }
    // A buffer is tested by its header alone.
    QByteArray bytes = tiff;
    QBuffer buffer(&bytes);
    EXPECT_TRUE(format.CanLoadFile(&buffer));
    // A file that cannot be opened has its own message, so callers can tell it from a file of the
    // wrong format.
    QFile missing(dir.filePath("missing.tif"));
    EXPECT_FALSE(format.CanLoadFile(&missing));
    EXPECT_EQ(format.LastError().toStdString(), "Can not open file");
}

TEST(TiffFormatEntry, TrueTypesAndNoOffsets)
{
    FileFormatTiff format;
    EXPECT_EQ(format.TrueChannelType(ctDouble), ctFloat);
    EXPECT_EQ(format.TrueChannelType(ctUInt8), ctUInt8);
    EXPECT_EQ(format.TrueChannelType(3), ctUInt8);
    EXPECT_EQ(format.TrueChannelType(ctUInt16), ctUInt16);
    EXPECT_EQ(format.TrueColorSpace(ColorSpace::Indexed), ColorSpace::RGB);
    EXPECT_EQ(format.TrueColorSpace(ColorSpace::Lab), ColorSpace::Lab);
    EXPECT_EQ(format.FormatId(), 4);
    EXPECT_EQ(format.GetCaps(), 15u);

    Ifd d = Ifd::strips(4, 2, 1, 8);
    // With neither strip offsets nor byte counts, and no tiles, the directory describes an image
    // whose data cannot be found. The full load has to report damage, and the thumbnail path has
    // to return false on the same bytes.
    d.erase(273).erase(279);
    const QByteArray file = OmbriTest::buildTiff(false, {d});
    const Loaded l = load(file);
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.error.toStdString(), "Damaged file!");
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    QImage image;
    EXPECT_FALSE(format.LoadThumbnail(&buffer, image, 64, nullptr));
}

// Directories of a file with their own strips: (width, height, gray value,
// NewSubfileType, PhotometricInterpretation). The strips follow the
// directories.
QByteArray chainOfGrayImages(const std::vector<std::array<uint32_t, 5>>& images)
{
    std::vector<Ifd> chain;
    for (const auto& im : images) {
        Ifd d = Ifd::strips(im[0], im[1], 1, 8);
        d.set(262, {im[4]}).setLong(254, {im[3]});
        // Offsets are not known until the size of all directories is, so each gets a placeholder
        // first. The real ones replace it with the same type and count, which keeps the size
        // measured below valid.
        d.setLong(273, {0}).setLong(279, {im[0] * im[1]});
        chain.push_back(d);
    }
    uint32_t at = uint32_t(OmbriTest::buildTiff(false, chain).size());
    at += at & 1;
    for (size_t i = 0; i < chain.size(); ++i) {
        // The strips follow each other without gaps after the even start: with images of 400 x 300
        // and 102 x 76, the second strip lies 120,000 bytes after the first and the third another
        // 7,752 bytes on. The data must be appended in the same order as the directories.
        chain[i].setLong(273, {at});
        at += images[i][0] * images[i][1];
    }
    QByteArray file = OmbriTest::buildTiff(false, chain);
    if (file.size() & 1)
        file.append('\0');
    for (const auto& im : images)
        file.append(QByteArray(int(im[0] * im[1]), char(im[2])));
    return file;
}

TEST(TiffFormatEntry, ThumbnailChoiceTakesTheSmallestImageThatReachesTheSize)
{
    // A main image and two reduced ones, told apart by their gray value.
    const QByteArray file = chainOfGrayImages({{400, 300, 40, 0, 1}, {102, 76, 120, 1, 1}, {16, 12, 220, 1, 1}});
    // The limits are tested on both sides: 16 still takes the image 16 pixels wide, 17 moves on to
    // 102, and 103 to the main image. The width is what counts here, as the smallest image is only
    // 12 high and still serves 16. When no image reaches the size, as for 5000, the largest is
    // used.
    struct Case {
        unsigned minimum;
        int width;
        int gray;
    } cases[] = {{12, 16, 220}, {16, 16, 220}, {17, 102, 120}, {102, 102, 120}, {103, 400, 40}, {5000, 400, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minimum);
        OmbriTest::TiffFile f(file);
        ASSERT_TRUE(f.read());
        PixelPlane plane;
        ASSERT_TRUE(f.tiff->LoadThumbnail(f.root, plane, 3, c.minimum, nullptr));
        EXPECT_EQ(plane.size.width, c.width);
        const PixelFormat gray(ChannelSet::standardChannels(ColorSpace::Gray, false), ctUInt8);
        EXPECT_EQ(int(planeBytes(plane, gray)[0]), c.gray);
        EXPECT_FALSE(plane.profile.isNull());
    }
    FileFormatTiff format;
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    const std::list<SizeT<int>> sizes = format.GetThumbnailSizes(&buffer);
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes.front().width, 400);
    QImage image;
    // For 64 the image of 16 pixels is too small, so the one of 102 is taken and scaled down to a
    // width of exactly 64. The gray value checked below proves that it was not reduced from the
    // main image.
    EXPECT_TRUE(format.LoadThumbnail(&buffer, image, 64, nullptr));
    EXPECT_EQ(image.width(), 64);
    // Rendered through the gray profile: near the stored value, far from the others.
    EXPECT_NEAR(qGray(image.pixel(0, 0)), 120, 12);
}

TEST(TiffFormatEntry, MaskOfTheImageSizeIsLoaded)
{
    struct Case {
        const char* what;
        uint32_t maskWidth;
        bool loaded;
    } cases[] = {{"same size", 8, true}, {"other size", 9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mask directory is a transparency mask: PhotometricInterpretation 4.
        const QByteArray file = chainOfGrayImages({{8, 6, 77, 0, 1}, {c.maskWidth, 6, 0xAA, 4, 4}});
        FileFormatTiff format;
        QByteArray bytes = file;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        SharedPtr<DataChannel> mask(new DataChannel(SizeT<int>(8, 6), ctUInt8));
        const unsigned char zero = 0;
        mask->fillRect(RectT<int>(0, 0, 8, 6), &zero);
        // This second reference is what the test needs in order to see copying: LoadMask must give
        // the caller's pointer new contents without writing into the channel that the other holder
        // still uses.
        SharedPtr<DataChannel> other = mask;  // shared: the other holder keeps its contents
        EXPECT_EQ(format.LoadMask(&buffer, mask), c.loaded);
        // The start value 1 equals neither 0 nor 0xAA, so a call that reported a uniform channel
        // without storing its value would be noticed.
        unsigned char v = 1;
        EXPECT_TRUE(mask->isMonotone(&v));
        EXPECT_EQ(int(v), c.loaded ? 0xAA : 0);
        // Checked in both cases: a mask 9 pixels wide must be refused without resizing or changing
        // the channel that was passed in.
        EXPECT_EQ(mask->size(), SizeT<int>(8, 6));
        unsigned char w = 1;
        EXPECT_TRUE(other->isMonotone(&w));
        EXPECT_EQ(int(w), 0);
    }
}

TEST(TiffFormatEntry, ProfileThatCannotBeWrittenFailsTheSave)
{
    PixelPlane plane = randomPlane(ColorSpace::RGB, ctUInt8, 4, 4, false, 12);
    SmartPtr<CMM::cProfile> broken(new CMM::cProfile);
    // An empty raw tag cannot be read back, so the profile writer refuses it.
    broken->SetTag(CMM::icTagSignature(0x7A7A7A7A), new QByteArray);
    plane.setProfile(broken);
    // Starts as true, so the later false has to come from the save. The returned bytes are
    // ignored, because a failed save promises nothing about them.
    bool ok = true;
    QString error;
    save(plane, Options(), &ok, {}, &error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.toStdString(), "Can not write the color profile!");
}

} // namespace

namespace {

using namespace RasterTest;

// Seeds of the fuzz target tiff from the writer: every layout, codec, depth
// and byte order it writes, with alpha, a thumbnail directory and a profile.
// Written when OMBRI_FUZZ_SEED_DIR names a folder:
// OMBRI_FUZZ_SEED_DIR=fuzz/corpus build/tests/test_formats --gtest_filter='TiffFuzzSeeds*'
TEST(TiffFuzzSeeds, Write)
{
    // Writing seeds is a tool that shares the test runner: without the folder the test is reported
    // as skipped, so normal runs create no files.
    if (!seedsWanted())
        GTEST_SKIP() << "OMBRI_FUZZ_SEED_DIR not set";
    struct Seed {
        const char* name;
        ColorSpace space;
        ChannelType type;
        Options o;
    };
    Options strips;
    strips.division = 1;
    strips.rowsPerStrip = 3;
    strips.compression = 5;
    Options tiles;
    // The seed image of 19 x 11 needs two tiles of 16 side by side, the second mostly filler, and
    // this for each separate plane. The strips of 3 rows give four strips, the last with 2 rows.
    // Small files with several pieces give a fuzzer more structure to change per byte.
    tiles.division = 2;
    tiles.tile = 16;
    tiles.compression = 8;
    tiles.planar = 2;
    tiles.order = 0x4D4D;
    Options packbits;
    packbits.compression = 32773;
    packbits.alpha = false;
    const Seed seeds[] = {
        {"writer_rgb8_lzw_strips", ColorSpace::RGB, ctUInt8, strips},
        {"writer_gray8_packbits", ColorSpace::Gray, ctUInt8, packbits},
        // (CMYK carries the program's megabyte-sized CMYK profile: too large for a seed.)
        {"writer_gray8_deflate_tiles_mm", ColorSpace::Gray, ctUInt8, tiles},
        {"writer_lab8_lzw_strips", ColorSpace::Lab, ctUInt8, strips},
        {"writer_rgb16_deflate_tiles_mm", ColorSpace::RGB, ctUInt16, tiles},
        {"writer_gray_float_strips", ColorSpace::Gray, ctFloat, strips},
    };
    for (const Seed& s : seeds) {
        // All planes have alpha, and whether it reaches the file is decided by the options, as in
        // the PackBits seed, which leaves it out. The fixed seed gives the same samples in each
        // run.
        const PixelPlane plane = randomPlane(s.space, s.type, 19, 11, true, 5);
        bool ok = false;
        const QByteArray file = save(plane, s.o, &ok);
        ASSERT_TRUE(ok) << s.name;
        writeSeed("tiff", s.name, file);
    }
}

} // namespace

} // namespace TiffWriterTestFile
