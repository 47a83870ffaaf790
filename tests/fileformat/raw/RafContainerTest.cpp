/*
 * Checks the RAF raw reader against files built in memory, from the signature and header up to
 * developed pictures and refused damage. A recipe is filled with directory entries, a model name
 * and one or two sensor frames, then turned into bytes that a test either opens step by step or
 * passes to the format class as a whole. The step-by-step route has a fixed order: header,
 * metadata, codec, mosaic, because each step uses fields the earlier ones set. Samples are mostly
 * computed from their sensor position, so a wrong margin, stripe offset or channel shows up as a
 * wrong number. Whole-file tests compare sizes, greyness or the exact error text instead.
 */
#include <gtest/gtest.h>

#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/raw/FileFormatRaf.h"
#include "fileformat/raw/RafFileStruct.h"
#include "fileformat/rawcodecs/FujiCodec.h"
#include "fileformat/rawcodecs/FujiCompressedCodec.h"
#include "fileformat/rawcodecs/Packed12Bit.h"
#include "fileformat/rawcodecs/Packed12BitR.h"
#include "fileformat/rawcodecs/Packed14BitR.h"

#include "../rawcodecs/FujiEncoder.h"
#include "RawTestFiles.h"

namespace RafContainerTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest::RawBuild;
using OmbriTest::TiffBytes;
namespace Enc = OmbriTest::RawEnc;
namespace Fuji = OmbriTest::FujiEnc;

// ---- RAF directory entries

QByteArray fullSize(uint32_t h, uint32_t w) { return rafEntry(0x0100, rafWords({h, w})); }
// Elsewhere in these tests the first number is the height and the second the width. On a 24 x 20
// sensor cropSize(16, 20) leaves 4 rows and 4 columns, which split into margins of 2 on each side.
QByteArray cropSize(uint32_t a, uint32_t b) { return rafEntry(0x0121, rafWords({a, b})); }
// The entry's data is two bytes long: the layout value, then a zero.
QByteArray layoutByte(uint8_t b) { return rafEntry(0x0130, QByteArray(1, char(b)) + QByteArray(1, '\0')); }
// The codes are written in the order given. The reader takes the pattern backwards, so a caller
// that wants the pattern 0 1 / 1 2 passes 2, 1, 1, 0.
QByteArray cfaCodes(const std::vector<int>& codes)
{
    QByteArray b;
    for (int c : codes)
        b.append(char(c));
    return rafEntry(0x0131, b);
}
QByteArray cropSize2(const std::vector<uint32_t>& v)
{
    // These numbers are little-endian, unlike the rest of the directory, so the reader has to
    // switch its byte order for this entry and switch it back afterwards.
    TiffBytes le(false);
    for (uint32_t x : v)
        le.u32(x);
    return rafEntry(0xC000, le.data());
}

// Samples 1 + (x * 7 + y * 13) % 4000: every sensor position tells where it came from.
Rows coded(uint32_t w, uint32_t h, uint16_t base = 1)
{
    Rows rows(h, std::vector<uint16_t>(w));
    // The value is base + (x * 7 + y * 131) % 4000: with base 1, column 2 of row 3 holds 1 + 14 +
    // 393 = 408. While the sum stays below 4000 and the frame is narrower than 131 columns, no two
    // positions share a value, because 7 and 131 have no common factor. With the default base no
    // sample is zero, and the largest, 4000, still fits 12 bits.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            rows[y][x] = uint16_t(base + (x * 7 + y * 131) % 4000);
    return rows;
}

// Fetches the plane as three 16-bit channels per pixel, hence rows of width * 6 bytes. Channel c
// of row i, column j is at (i * w + j) * 3 + c. In a mosaic one channel holds the sample and the
// other two are zero, so callers may add the three to get the sample without knowing its colour.
std::vector<uint16_t> pixelsOf(const DataStorage::PixelPlane& plane)
{
    const DataStorage::PixelFormat format = plane.pixelFormat(DataStorage::cfColor);
    const int w = plane.size.width, h = plane.size.height;
    std::vector<uint16_t> px(size_t(w) * size_t(h) * 3);
    DataStorage::getData(plane, RectT<int>(0, 0, w, h), px.data(), unsigned(w) * 6, format);
    return px;
}

// A file opened by hand: header, metadata, and on request the codec and the reader.
struct Opened {
    explicit Opened(const QByteArray& bytes) : file(bytes), raf(&file.buffer)
    {
        // The result is stored rather than checked, and the metadata is attempted even after a
        // failed header. Tests that need a usable object must assert headerRead or metaRead
        // themselves.
        headerRead = raf.ReadHeader();
        try {
            metaRead = raf.ReadMetaData(root);
        } catch (const FileFormatError& e) {
            error = e.message();
        }
    }
    // The mosaic plane, or the reader's error text.
    bool read(DataStorage::PixelPlane& plane)
    {
        // The codec is chosen from what the metadata set, so read() needs metaRead to be true, and
        // SetCodec has to come before ReadMosaic. A format error from either call ends up in the
        // same error text.
        try {
            raf.SetCodec();
            raf.ReadMosaic(plane, nullptr);
            return true;
        } catch (const FileFormatError& e) {
            error = e.message();
            return false;
        }
    }
    // Must stay declared before raf: members are built in declaration order, and raf is
    // constructed with a pointer to this object's buffer.
    MemoryFile file;
    RafFileStruct raf;
    PContainerNode root;
    bool headerRead = false;
    bool metaRead = false;
    QString error;
};

// A plain Bayer file of `rows` (16-bit little-endian behind a sensor TIFF).
RafRecipe bayerRecipe(const Rows& rows, std::vector<QByteArray> extra = {})
{
    RafRecipe s;
    // The size comes from the first row, so rows must not be empty. The directory takes height
    // before width.
    const uint32_t h = uint32_t(rows.size()), w = uint32_t(rows[0].size());
    s.directory = {fullSize(h, w), layoutByte(0x08)};
    // Extra entries go behind the size and layout entries. When a tag occurs twice the later one
    // counts, so an extra entry can also replace one of these two.
    s.directory.insert(s.directory.end(), extra.begin(), extra.end());
    RafSensorTiff t;
    t.bits = 14;
    t.black = {0, 0, 0};
    s.frame1 = rafSensorArea(t, plainSamples(rows));
    return s;
}

TEST(RafContainer, SignatureAndDevices)
{
    FileFormatRaf raf;
    const QByteArray good = makeRaf(bayerRecipe(coded(16, 12)));
    {
        MemoryFile f(good);
        EXPECT_TRUE(raf.CanLoadFile(&f.buffer));
        // Probing has to leave the device at its start, otherwise a reader that follows would miss
        // the signature.
        EXPECT_EQ(f.buffer.pos(), 0);
    }
    // One letter off in the eighth byte, another format's start with the word further in, and a
    // file shorter than the signature. The explicit length 13 is needed because the literal
    // contains a zero byte that would otherwise end it.
    for (const QByteArray& other : {QByteArray("FUJIFILX") + good.mid(8), QByteArray("II*\0 fujifilm", 13),
                                    QByteArray("FUJI")}) {
        MemoryFile f(other);
        EXPECT_FALSE(raf.CanLoadFile(&f.buffer));
        EXPECT_EQ(raf.LastError(), QString("Bad File Format"));
    }
    QFile missing(QStringLiteral("/nonexistent-folder/x.raf"));
    EXPECT_FALSE(raf.CanLoadFile(&missing));
    EXPECT_EQ(raf.LastError(), QString("Can not open file"));
    // A header that does not read: each load fails with its message.
    MemoryFile cut(good.left(100));
    DataStorage::PixelPlane plane;
    FileFormatBase::ProfilePtr profile;
    shared_ptr<MetaData> md(new MetaData);
    // Clearing the text before each call proves that the message comes from that call and is not
    // left over from the one before.
    raf.SetLastError(QString());
    EXPECT_FALSE(raf.LoadPlane(&cut.buffer, plane, profile, md, nullptr, nullptr));
    EXPECT_EQ(raf.LastError(), QString("Read error!"));
    raf.SetLastError(QString());
    EXPECT_FALSE(raf.LoadMetaInfo(&cut.buffer, md));
    EXPECT_EQ(raf.LastError(), QString("Read error!"));
    raf.SetLastError(QString());
    EXPECT_FALSE(raf.LoadRawData(&cut.buffer, plane, profile, md, nullptr));
    EXPECT_EQ(raf.LastError(), QString("Read error!"));
}

TEST(RafContainer, HeaderFieldsAndDataByteOrder)
{
    // The second frame's fields are read only behind a JPEG offset above 120.
    RafRecipe s = bayerRecipe(coded(16, 12));
    // A value other than zero, so that the zeros expected further down can be told from a field
    // that was read.
    s.headerValue120 = 7;
    s.frame2 = s.frame1;
    const QByteArray file = makeRaf(s);
    {
        Opened o(file);
        ASSERT_TRUE(o.headerRead);
        EXPECT_EQ(o.raf.jpegOffset, 160u);
        EXPECT_EQ(o.raf.headerValue120, 7u);
        EXPECT_NE(o.raf.cfaOffset2, 0u);
    }
    // 120 itself is the boundary and must not count as above. Just the stored offset is changed:
    // the second frame's fields are still in the file, so finding zeros means they were skipped.
    for (uint32_t jpegAt : {120u, 100u}) {
        // The offset is a big-endian number at byte 84, so i = 0 takes the top byte. For 120 the
        // four bytes become 0, 0, 0, 120.
        QByteArray low = file;
        for (int i = 0; i < 4; ++i)
            low[84 + i] = char((jpegAt >> (24 - 8 * i)) & 0xFF);
        Opened o(low);
        EXPECT_TRUE(o.headerRead) << jpegAt;
        EXPECT_EQ(o.raf.headerValue120, 0u) << jpegAt;
        EXPECT_EQ(o.raf.cfaOffset2, 0u) << jpegAt;
        EXPECT_FALSE(o.raf.exrLayout) << jpegAt;
    }

    // Two inputs decide the order of the samples: the byte order mark in the preview and whether a
    // sensor TIFF precedes the frame. The third case shows that the sensor TIFF wins over the
    // preview's mark.
    struct Case {
        const char* name;
        bool exifBigEndian, sensorTiff;
        uint16_t order;
    };
    const Case cases[] = {
        {"little-endian EXIF, bare samples", false, false, BaseReadWrite::LittleEndian},
        {"\"MM\" in the preview's first bytes", true, false, BaseReadWrite::BigEndian},
        {"\"MM\" in the preview, sensor TIFF", true, true, BaseReadWrite::LittleEndian},
    };
    for (const Case& c : cases) {
        const Rows rows = coded(16, 12);
        RafRecipe t = bayerRecipe(rows);
        t.exifBigEndian = c.exifBigEndian;
        if (!c.sensorTiff)
            t.frame1 = plainSamples(rows, c.order == BaseReadWrite::BigEndian);
        Opened o(makeRaf(t));
        ASSERT_TRUE(o.metaRead) << c.name << o.error.toStdString();
        EXPECT_EQ(o.raf.dataByteOrder, c.order) << c.name;
        // The order of the samples is kept apart from the order used for the container's own
        // fields, which must be big-endian again after the metadata.
        EXPECT_EQ(o.raf.ByteOrder(), BaseReadWrite::BigEndian) << c.name;
        DataStorage::PixelPlane plane;
        ASSERT_TRUE(o.read(plane)) << c.name << o.error.toStdString();
        // The first two samples are 1 and 8. Read in the wrong byte order they would be 256 and
        // 2048, so these two pixels are enough to show a mistake.
        const std::vector<uint16_t> px = pixelsOf(plane);
        EXPECT_EQ(px[0] + px[1] + px[2], rows[0][0]) << c.name;
        EXPECT_EQ(px[3] + px[4] + px[5], rows[0][1]) << c.name;
    }
}

// The RAF directory read on its own, at the position the header names.
struct DirectoryRead {
    // A count of -1 lets the recipe write the real number of entries, and any other value is
    // stored as it is. The cut removes that many bytes from the end of the file.
    explicit DirectoryRead(const std::vector<QByteArray>& entries, int64_t count = -1, int cut = 0)
    {
        RafRecipe s = bayerRecipe(coded(8, 8));
        s.directory = entries;
        s.directoryCount = count;
        // With no frame behind the directory, cutting bytes off the file shortens the directory's
        // last entry instead of sensor data.
        s.frame1.clear();
        QByteArray bytes = makeRaf(s);
        bytes.chop(cut);
        file.reset(new MemoryFile(bytes));
        raf.reset(new RafFileStruct(&file->buffer));
        // Fills directoryOffset, which the directory read below depends on.
        raf->ReadHeader();
        // An arbitrary position, different from the directory's. Finding the stream at 33 again
        // shows that ReadMakerNote restores it, also when it fails.
        raf->Seek(33);
        raf->ReadMakerNote(root, raf->directoryOffset, 0, nullptr);
        note = root.FindContainer("/TMP/MakerNote");
    }
    PDataNode node(const char* name) const { return note.GetDataNode(QByteArray(name)); }
    // The entry's values as unsigned numbers in file order, so that a whole list can be compared
    // at once.
    std::vector<uint32_t> values(const char* name) const
    {
        std::vector<uint32_t> v;
        for (const QVariant& x : node(name).Values())
            v.push_back(x.toUInt());
        return v;
    }
    // Declared before raf, so it is destroyed after it: the reader keeps pointing into this file's
    // buffer for its whole life.
    std::unique_ptr<MemoryFile> file;
    std::unique_ptr<RafFileStruct> raf;
    PContainerNode root;
    PContainerNode note;
};

TEST(RafContainer, DirectoryEntriesTakeTheirLength)
{
    using V = std::vector<uint32_t>;
    // s = 4, 8 and 2: the values are read, the next entry starts s bytes on.
    {
        DirectoryRead d({rafEntry(0x0100, rafWords({300, 400})), cropSize(30, 40)});
        EXPECT_EQ(d.values("RawImageFullSize"), (V{300, 400}));
        EXPECT_EQ(d.values("RawImageSize"), (V{30, 40}));
        EXPECT_EQ(d.node("RawImageFullSize").GetAttribute("Length").toInt(), 4);
        EXPECT_EQ(d.node("RawImageFullSize").GetAttribute("Id").toInt(), 0x100);
        EXPECT_EQ(d.raf->Position(), 33);
    }
    {
        // Eight bytes of data but two numbers wanted: the two nines are dropped, and the next
        // entry is still found because the step follows the stored length and not the amount read.
        DirectoryRead d({rafEntry(0x0100, rafWords({300, 400, 9, 9})), cropSize(30, 40)});
        EXPECT_EQ(d.values("RawImageFullSize"), (V{300, 400}));
        EXPECT_EQ(d.values("RawImageSize"), (V{30, 40}));
    }
    {
        // This entry owns just two bytes, so its second number is taken from the tag of the entry
        // behind it, 0x0121. The step of two bytes still lands on that entry, which reads
        // correctly.
        DirectoryRead d({rafEntry(0x0100, rafWords({300})), cropSize(30, 40)});
        EXPECT_EQ(d.values("RawImageFullSize"), (V{300, 0x0121}));
        EXPECT_EQ(d.values("RawImageSize"), (V{30, 40}));
    }
    // 0xC000 of 4096 bytes: four little-endian numbers 96 bytes in; the next
    // entry 4,100 bytes after the entry's start.
    {
        // The filler of 0x55 bytes makes a read from a wrong place visible. The first number also
        // tells the byte order: 0x1000000 stored little-endian would come out as 1 if read
        // big-endian.
        TiffBytes data(false);
        data.bytes(QByteArray(96, '\x55'));
        for (uint32_t v : {0x1000000u, 5000u, 3000u, 77u})
            data.u32(v);
        data.pad(4096);
        DirectoryRead d({rafEntry(0xC000, data.data()), cropSize(1, 2)});
        EXPECT_EQ(d.values("RawImageSize2"), (V{0x1000000, 5000, 3000, 77}));
        EXPECT_EQ(d.values("RawImageSize"), (V{1, 2}));
        // The order has to be back to big-endian here. The entry behind the block depends on it
        // too, as its 1 and 2 would otherwise read as 256 and 512.
        EXPECT_EQ(d.raf->ByteOrder(), BaseReadWrite::BigEndian);
    }
    // Byte strings, names, duplicates.
    {
        std::vector<int> codes;
        for (int i = 0; i < 36; ++i)
            codes.push_back(i % 3);
        // Tag 0x0112 has no name and is listed under its decimal number, 274. Tag 0x1034 is
        // recorded with its length but without values. RawImageSize occurs twice, and the second
        // pair, 8 and 9, is the one that stays.
        DirectoryRead d({cfaCodes(codes), rafEntry(0x0112, rafWords({5, 6})), rafEntry(0x1034, rafWords({1, 2})),
                         rafEntry(0x2FF0, rafWords({302, 500, 302, 700})), cropSize(1, 1), cropSize(8, 9)});
        // The 36 codes form one value, a byte string, and not 36 separate numbers.
        EXPECT_EQ(d.node("CFAPattern").GetValue(0).toByteArray().size(), 36);
        EXPECT_EQ(d.node("CFAPattern").ValueCount(), 1);
        EXPECT_EQ(d.values("Unknown (274)"), (V{5, 6}));
        EXPECT_FALSE(d.node("EXRMode").IsEmpty());
        EXPECT_EQ(d.node("EXRMode").ValueCount(), 0);
        EXPECT_EQ(d.node("EXRMode").GetAttribute("Length").toInt(), 4);
        EXPECT_EQ(d.values("WB_GRGBLevels"), (V{302, 500, 302, 700}));
        EXPECT_EQ(d.values("RawImageSize"), (V{8, 9}));
    }
}

TEST(RafContainer, DirectoryFailuresKeepWhatWasRead)
{
    // A count above 255 (text read as a count): no "MakerNote", the stream where it was.
    {
        DirectoryRead d({cropSize(1, 2)}, 0x54455854);
        EXPECT_TRUE(d.note.IsEmpty());
        EXPECT_TRUE(d.root.FindContainer("/TMP").IsEmpty());
        EXPECT_EQ(d.raf->Position(), 33);
    }
    {
        // An empty directory leaves no container behind, the same result as a count that is
        // refused.
        DirectoryRead d({cropSize(1, 2)}, 0);
        EXPECT_TRUE(d.note.IsEmpty());
    }
    // FujiLayout data past the end of the file: the entries before it stay.
    {
        // The last entry claims 40 bytes, of which the cut leaves 20. The complete entry before it
        // must survive, and the incomplete one must not appear at all.
        DirectoryRead d({cropSize(3, 4), rafEntry(0x0130, QByteArray(40, '\1'))}, -1, 20);
        EXPECT_FALSE(d.node("RawImageSize").IsEmpty());
        EXPECT_TRUE(d.node("FujiLayout").IsEmpty());
        EXPECT_EQ(d.raf->Position(), 33);
    }
    // A 0xC000 entry whose numbers run out gives the byte order back.
    {
        // The entry announces 16 bytes but holds one number of four, so the read fails while the
        // byte order is switched to little-endian. The order must be restored on this path as
        // well.
        TiffBytes data(false);
        data.u32(1);
        DirectoryRead d({cropSize(3, 4), rafEntry(0xC000, data.data(), 16)}, -1, 0);
        EXPECT_FALSE(d.node("RawImageSize").IsEmpty());
        EXPECT_EQ(d.raf->ByteOrder(), BaseReadWrite::BigEndian);
    }
}

TEST(RafContainer, LayoutTable)
{
    // One row for each combination of layout byte and second frame, with the fields the metadata
    // read derives from them.
    struct Case {
        const char* name;
        int layout;  // -1: no FujiLayout entry
        bool secondFrame;
        bool diagonal, interleaved, sixBySix, exr;
        uint32_t cfaLayout, mosaicType, repeatRows, repeatCols;
        uint32_t width, height;  // output, from a 24 x 20 sensor
        const char* pattern;     // the 16 default bytes, when no CFAPattern
    };
    // Interleaved rows put two sensor rows into one output row, so 24 x 20 becomes 48 x 10. EXR
    // sets two frames side by side, column by column, and gives 48 x 20. The pattern digits are
    // channel numbers, and a shorter pattern is repeated until it fills 16 bytes: 0112 appears
    // four times.
    const Case cases[] = {
        {"0x00 diagonal, staggered", 0x00, false, true, false, false, false, 2, 2, 2, 4, 24, 20,
         "0121210101212101"},
        {"0x80 diagonal, interleaved rows", 0x80, false, true, true, false, false, 1, 2, 2, 4, 48, 10,
         "0121210101212101"},
        {"0x0C 6x6", 0x0C, false, false, false, true, false, 1, 4, 6, 6, 24, 20, nullptr},
        {"0x08 Bayer", 0x08, false, false, false, false, false, 1, 5, 2, 2, 24, 20, "0112011201120112"},
        {"no FujiLayout: Bayer", -1, false, false, false, false, false, 1, 5, 2, 2, 24, 20, "0112011201120112"},
        {"EXR by a second frame", 0x08, true, false, false, false, true, 1, 3, 2, 2, 48, 20, "0112011201120112"},
        {"diagonal with a second frame is no EXR", 0x00, true, true, false, false, false, 2, 2, 2, 4, 24, 20,
         "0121210101212101"},
    };
    for (const Case& c : cases) {
        RafRecipe s = bayerRecipe(coded(24, 20));
        s.directory = {fullSize(20, 24)};
        if (c.layout >= 0)
            s.directory.push_back(layoutByte(uint8_t(c.layout)));
        // The 6x6 layout has no usable default pattern, so this case has to bring its own 36
        // codes.
        if (c.sixBySix) {
            std::vector<int> codes;
            for (int i = 0; i < 36; ++i)
                codes.push_back((i * 5) % 3);
            s.directory.push_back(cfaCodes(codes));
        }
        if (c.secondFrame)
            s.frame2 = s.frame1;
        Opened o(makeRaf(s));
        ASSERT_TRUE(o.metaRead) << c.name << o.error.toStdString();
        EXPECT_EQ(o.raf.diagonalLayout, c.diagonal) << c.name;
        EXPECT_EQ(o.raf.interleavedRows, c.interleaved) << c.name;
        EXPECT_EQ(o.raf.xTransLayout, c.sixBySix) << c.name;
        EXPECT_EQ(o.raf.exrLayout, c.exr) << c.name;
        EXPECT_EQ(o.raf.cfaLayout, c.cfaLayout) << c.name;
        EXPECT_EQ(o.raf.mosaicType, c.mosaicType) << c.name;
        EXPECT_EQ(o.raf.cfaRepeatRows, c.repeatRows) << c.name;
        EXPECT_EQ(o.raf.cfaRepeatCols, c.repeatCols) << c.name;
        EXPECT_EQ(o.raf.outputWidth, c.width) << c.name;
        EXPECT_EQ(o.raf.outputHeight, c.height) << c.name;
        // One offset per frame that is used: a diagonal file keeps a single one even though a
        // second frame is present.
        EXPECT_EQ(o.raf.stripOffsets.size(), c.exr ? 2u : 1u) << c.name;
        if (c.pattern) {
            QByteArray want;
            for (const char* p = c.pattern; *p; ++p)
                want.append(char(*p - '0'));
            EXPECT_EQ(o.raf.RawCFAPattern(), want) << c.name;
        }
        // The factors are 1 / sqrt(2) and sqrt(2). Their product is 1, so the scaling changes the
        // shape of the picture and not its area.
        const bool scaled = c.diagonal || c.exr;
        EXPECT_FLOAT_EQ(o.raf.defaultScaleH, scaled ? 0.70710677f : 1.0f) << c.name;
        EXPECT_FLOAT_EQ(o.raf.defaultScaleV, scaled ? 1.4142135f : 1.0f) << c.name;
    }
}

TEST(RafContainer, PatternSizesWhiteBalanceAndCameraRows)
{
    // Each row adds directory entries, a camera key or a shortened length to a plain file and
    // lists the margins, sample depth and pattern that must follow.
    struct Case {
        const char* name;
        std::vector<QByteArray> entries;
        uint32_t key;  // 0: plain model
        uint32_t lengthPerSample10;  // "ImageLength" in tenths of a byte per sample (0: the real size)
        uint32_t top, left, right, bottom;
        uint32_t bits;
        const char* pattern;  // expected raw pattern digits (nullptr: not checked)
    };
    // Worked numbers for a 24 x 20 sensor. The codes 2, 3, 1, 0 read backwards are 0, 1, 3, 2, and
    // the 3 comes out as channel 1. Interleaved rows state half the height and twice the width, so
    // 8 and 40 mean 16 rows by 20 columns. For the rotated sensor 10 and 32 are half the width and
    // twice the height, again 20 by 16. A leading 0x1000000 in RawImageSize2 moves the size to the
    // next two numbers and puts all spare columns on the right.
    const Case cases[] = {
        {"reversed 4-byte pattern", {cfaCodes({2, 3, 1, 0})}, 0, 0, 0, 0, 0, 0, 14, "0112011201120112"},
        {"RawImageSize", {cropSize(16, 20)}, 0, 0, 2, 2, 2, 2, 14, nullptr},
        {"RawImageSize, interleaved rows", {layoutByte(0x80), cropSize(8, 40)}, 0, 0, 2, 2, 2, 2, 14, nullptr},
        {"RawImageSize, rotated sensor", {cropSize(10, 32)}, 0x7398358A, 0, 2, 2, 2, 2, 12, nullptr},
        {"RawImageSize2 one-sided", {cropSize2({0x1000000, 20, 16, 0})}, 0, 0, 2, 0, 4, 2, 14, nullptr},
        {"RawImageSize2 centred", {cropSize2({20, 16, 0, 0})}, 0, 0, 2, 2, 2, 2, 14, nullptr},
        {"0x3C05E645 plain data: no change", {}, 0x3C05E645, 0, 0, 0, 0, 0, 14, nullptr},
        {"0x3C05E645 compressed: rows 5 and 1", {}, 0x3C05E645, 10, 5, 0, 0, 1, 14, nullptr},
        {"0x5BBEC64D margin and code", {}, 0x5BBEC64D, 0, 0, 0, 64, 0, 14, "2110211021102110"},
        {"camera margins override RawImageSize", {cropSize(16, 20)}, 0x11FDAA5D, 0, 2, 4, 52, 2, 14, nullptr},
    };
    for (const Case& c : cases) {
        // A sensor of 24 x 20; 0x5BBEC64D and 0x11FDAA5D need a wider one.
        const uint32_t w = c.right >= 50 ? 100 : 24, h = 20;
        // On the wide sensor RawImageSize alone would centre 20 columns in 100 and give 40 on each
        // side. The camera row's 4 and 52 must win.
        RafRecipe s = bayerRecipe(coded(w, h));
        s.directory = {fullSize(h, w)};
        s.directory.insert(s.directory.end(), c.entries.begin(), c.entries.end());
        if (c.key)
            s.model = forgeModel("Cam", c.key);
        if (c.lengthPerSample10) {
            RafSensorTiff t;
            t.bits = 14;
            // Just the stated length changes, not the data. With 10 tenths, 480 samples claim 480
            // bytes, one byte a sample, which counts as compressed and lets the camera's row
            // margins apply.
            t.imageLength = int64_t(w) * h * c.lengthPerSample10 / 10;
            s.frame1 = rafSensorArea(t, plainSamples(coded(w, h)));
        }
        Opened o(makeRaf(s));
        ASSERT_TRUE(o.headerRead) << c.name;
        // Compressed data is not read here: only the sizes count.
        ASSERT_TRUE(o.metaRead) << c.name << o.error.toStdString();
        EXPECT_EQ(o.raf.marginTop, c.top) << c.name;
        EXPECT_EQ(o.raf.marginLeft, c.left) << c.name;
        EXPECT_EQ(o.raf.marginRight, c.right) << c.name;
        EXPECT_EQ(o.raf.marginBottom, c.bottom) << c.name;
        EXPECT_EQ(o.raf.bitsPerSample, c.bits) << c.name;
        EXPECT_EQ(o.raf.rotatedSensor, c.key == 0x7398358A) << c.name;
        if (c.pattern) {
            QByteArray want;
            for (const char* p = c.pattern; *p; ++p)
                want.append(char(*p - '0'));
            EXPECT_EQ(o.raf.RawCFAPattern(), want) << c.name;
        }
    }
    // White balance: the sensor TIFF's G, R, B, then "WB_GRGBLevels".
    {
        // The levels are divided by green: 800 / 400 = 2.0 for red and 600 / 400 = 1.5 for blue.
        // The neutral value is the inverse, 1 / 2.0 = 0.5.
        RafRecipe s = bayerRecipe(coded(24, 20), {rafEntry(0x2FF0, rafWords({400, 800, 400, 600}))});
        Opened o(makeRaf(s));
        ASSERT_TRUE(o.metaRead);
        EXPECT_FLOAT_EQ(o.raf.whiteBalance[0], 2.0f);
        EXPECT_FLOAT_EQ(o.raf.whiteBalance[2], 1.5f);
        EXPECT_DOUBLE_EQ(o.raf.asShotNeutral[0], 0.5);
    }
    {
        RafRecipe s = bayerRecipe(coded(24, 20));
        RafSensorTiff t;
        t.bits = 12;
        // Green comes first in this tag: red is 300 / 100 = 3.0 and blue is 50 / 100 = 0.5.
        t.whiteBalance = {100, 300, 50};
        t.black = {60, 61, 62};
        s.frame1 = rafSensorArea(t, plainSamples(coded(24, 20)));
        Opened o(makeRaf(s));
        ASSERT_TRUE(o.metaRead);
        EXPECT_FLOAT_EQ(o.raf.whiteBalance[0], 3.0f);
        EXPECT_FLOAT_EQ(o.raf.whiteBalance[2], 0.5f);
        EXPECT_EQ(o.raf.blackLevels, (std::vector<unsigned short>{60, 61, 62}));
        // The largest 12-bit value, 2^12 - 1.
        EXPECT_EQ(o.raf.whiteLevel, 4095u);
        EXPECT_EQ(o.root.FindContainer("/TMP/IFD0/SubIFD0").GetDataNode(QByteArray("BitsPerSample")).IsEmpty(),
                  false);
    }
}

// Checks which decoder follows from the bytes per sample, the bit depth, the Packed tag, the
// layout and the header value. No samples are decoded.
TEST(RafContainer, DecoderChoice)
{
    enum Kind { Plain, Compressed, P12, P12R, P14R, Summed };
    struct Case {
        const char* name;
        uint32_t tenths;  // frame length in tenths of a byte per sample
        int bits;
        int packed;       // "Packed": -1 left out (true)
        bool interleaved;
        uint32_t header120;
        Kind kind;
    };
    // The frame has 40 x 20 = 800 samples, so 15 tenths are 1200 bytes and 20 tenths are 1600. A
    // ratio below 1.5 means compressed. Summed rows need both the interleaved layout and a header
    // value other than zero, and either one alone leaves the file plain.
    const Case cases[] = {
        {"1.4 bytes a sample: compressed", 14, 14, -1, false, 0, Compressed},
        {"1.5: packed 14 bits", 15, 14, -1, false, 0, P14R},
        {"1.5: packed 12 bits, Packed true", 15, 12, 1, false, 0, P12R},
        {"1.5: packed 12 bits, no Packed tag", 15, 12, -1, false, 0, P12R},
        {"1.5: packed 12 bits, Packed false", 15, 12, 0, false, 0, P12},
        {"1.5: packed 16 bits falls to plain", 15, 16, -1, false, 0, Plain},
        {"1.5: packed 16 bits, summed rows", 15, 16, -1, true, 5, Summed},
        {"2.0: plain", 20, 14, -1, false, 0, Plain},
        {"2.0 with header value 120, not interleaved: plain", 20, 14, -1, false, 5, Plain},
        {"2.0 summed rows with header value 120", 20, 14, -1, true, 5, Summed},
        {"interleaved rows, header value 0: plain", 20, 14, -1, true, 0, Plain},
    };
    for (const Case& c : cases) {
        RafRecipe s = bayerRecipe(coded(40, 20));
        s.directory = {fullSize(20, 40), layoutByte(c.interleaved ? 0x80 : 0x08)};
        RafSensorTiff t;
        t.bits = c.bits;
        t.packed = c.packed;
        // A compressed header, so that the compressed decoder has something to read.
        QByteArray data;
        // For the compressed case the length is whatever the encoder produces and not the table's
        // 14 tenths, which is why the ratio is checked again below.
        if (c.kind == Compressed)
            data = toBytes(Fuji::EncodeImage(false, 12, 40, 40, 1, 4, {0, 1, 1, 2},
                                             [](int, int, int) { return 100; })
                               .data);
        else
            data = QByteArray(int(40 * 20 * c.tenths / 10), '\0');
        s.frame1 = rafSensorArea(t, data);
        s.headerValue120 = c.header120;
        QByteArray file = makeRaf(s);
        // The sensor TIFF's "ImageLength" decides, whatever the header says.
        Opened o(file);
        ASSERT_TRUE(o.metaRead) << c.name << o.error.toStdString();
        if (c.kind == Compressed) {
            // The encoded data is short; the ratio is set from "ImageLength".
            EXPECT_LT(double(data.size()) / (40 * 20), 1.5) << c.name;
        }
        EXPECT_EQ(o.raf.compressedData, c.kind == Compressed) << c.name;
        // An unexpected error is reported for its row, and the loop goes on so that the remaining
        // rows are still tested.
        try {
            o.raf.SetCodec();
        } catch (const FileFormatError& e) {
            ADD_FAILURE() << c.name << e.message().toStdString();
            continue;
        }
        // All five casts are checked for each row, so a wrong decoder fails as well as a missing
        // one. For a plain file none of the five may match.
        const Codecs::BaseCodec* codec = o.raf.Codec().get();
        EXPECT_EQ(dynamic_cast<const Codecs::FujiCompressedCodec*>(codec) != nullptr, c.kind == Compressed) << c.name;
        EXPECT_EQ(dynamic_cast<const Codecs::Packed12Bit*>(codec) != nullptr, c.kind == P12) << c.name;
        EXPECT_EQ(dynamic_cast<const Codecs::Packed12BitR*>(codec) != nullptr, c.kind == P12R) << c.name;
        EXPECT_EQ(dynamic_cast<const Codecs::Packed14BitR*>(codec) != nullptr, c.kind == P14R) << c.name;
        EXPECT_EQ(dynamic_cast<const Codecs::FujiCodec*>(codec) != nullptr, c.kind == Summed) << c.name;
        if (c.kind == Compressed) {
            // The stripe widths come from the compressed header during SetCodec, so they are known
            // before any sample is read.
            EXPECT_EQ(o.raf.segmentWidths, (std::vector<uint32_t>{40})) << c.name;
            EXPECT_EQ(o.raf.stripOffsets.size(), 1u) << c.name;
        }
    }
}

// Plane (i, j) against the expected sensor sample; the sample's channel against `colour`.
void expectMosaic(const DataStorage::PixelPlane& plane, const std::function<uint16_t(uint32_t, uint32_t)>& sample,
                  const std::function<int(uint32_t, uint32_t)>& colour, const char* name)
{
    const std::vector<uint16_t> px = pixelsOf(plane);
    const uint32_t w = uint32_t(plane.size.width), h = uint32_t(plane.size.height);
    for (uint32_t i = 0; i < h; ++i)
        for (uint32_t j = 0; j < w; ++j) {
            const uint16_t* p = &px[(size_t(i) * w + j) * 3];
            const int c = colour(i, j);
            const uint16_t want = sample(i, j);
            // Testing the channel and the sum together also proves that the other two channels are
            // zero. After the first wrong pixel the function returns, as one shifted margin would
            // otherwise report nearly the whole plane.
            if (p[c] != want || p[0] + p[1] + p[2] != want) {
                ADD_FAILURE() << name << ": first wrong pixel row " << i << " column " << j << ": " << p[0] << " "
                              << p[1] << " " << p[2] << ", want " << want << " in channel " << c;
                return;
            }
        }
}

TEST(RafContainer, BayerReaderTakesColumnsFromTheMargin)
{
    const Rows rows = coded(28, 20);
    // The codes are the reverse of 0 1 / 1 2. The margins are (20 - 14) / 2 = 3 rows and (28 - 20)
    // / 2 = 4 columns.
    RafRecipe s = bayerRecipe(rows, {cfaCodes({2, 1, 1, 0}), cropSize(14, 20)});  // margins 3 top/bottom, 4 left/right
    Opened o(makeRaf(s));
    ASSERT_TRUE(o.metaRead) << o.error.toStdString();
    DataStorage::PixelPlane plane;
    ASSERT_TRUE(o.read(plane)) << o.error.toStdString();
    // Width comes first here. Plane pixel (0, 0) is sensor row 3, column 4, so it falls on the
    // pattern's second row and is green. A reader that started the pattern at the crop would call
    // it red.
    ASSERT_EQ(plane.size, SizeT<int>(20, 14));
    // The sensor pattern is 0 1 / 1 2 (red first); the crop starts on an odd row.
    expectMosaic(plane, [&](uint32_t i, uint32_t j) { return rows[3 + i][4 + j]; },
                 [](uint32_t i, uint32_t j) { return ((i + 3) & 1) * 2 + (j & 1) == 0 ? 0 : ((i + 3) & 1) * 2 + (j & 1) == 3 ? 2 : 1; },
                 "Bayer");
}

TEST(RafContainer, CompressedStripesContinueThePlane)
{
    // Raw width 832: stripes of 768 and 64; margins 4 and 52 by the camera row.
    const int rawW = 832, lines = 2;
    // Two blocks cover 832 columns: 768 and the remaining 64. Each encoded line stands for six
    // sensor rows, so the picture has 12. The values stay below 4000 and so fit 12 bits.
    const Fuji::Compressed enc = Fuji::EncodeImage(false, 12, rawW, 768, 2, lines, {1, 0, 2, 1},
                                                   [](int l, int bl, int pos) { return (l * 37 + bl * 11 + pos * 5) % 4000; });
    RafRecipe s;
    s.model = forgeModel("Cam", 0x11FDAA5D);
    // The directory holds the encoder's pattern 1, 0, 2, 1 in reverse order.
    s.directory = {fullSize(6 * lines, rawW), layoutByte(0x08), cfaCodes({1, 2, 0, 1})};
    RafSensorTiff t;
    t.bits = 12;
    t.black = {0, 0, 0};
    s.frame1 = rafSensorArea(t, toBytes(enc.data));
    Opened o(makeRaf(s));
    ASSERT_TRUE(o.metaRead) << o.error.toStdString();
    ASSERT_TRUE(o.raf.compressedData);
    DataStorage::PixelPlane plane;
    ASSERT_TRUE(o.read(plane)) << o.error.toStdString();
    EXPECT_EQ(o.raf.segmentWidths, (std::vector<uint32_t>{768, 64}));
    // The plane has 832 - 4 - 52 = 776 columns. The first stripe fills 768 - 4 = 764 of them, and
    // the second adds 12 before the right margin begins. Lost margins or a wrong stripe start
    // would shift those last 12.
    ASSERT_EQ(plane.size, SizeT<int>(rawW - 56, 6 * lines));
    // Plane column 764 is the second block's column 0.
    expectMosaic(plane, [&](uint32_t i, uint32_t j) { return enc.image[i][4 + j]; },
                 [](uint32_t i, uint32_t j) {
                     const int code = (i & 1) * 2 + ((j + 4) & 1);  // pattern 1 0 / 2 1 from sensor column 0
                     return code == 1 ? 0 : code == 2 ? 2 : 1;
                 },
                 "compressed stripes");
}

TEST(RafContainer, SixBySixStripesAndThresholds)
{
    // Compressed X-Trans stripes of 48 columns; the camera row's left margin
    // of 4 puts the second stripe at plane column 44, not a multiple of 6.
    std::vector<unsigned char> pattern(36);
    // The formula puts each channel in 12 of the 36 cells. Rows follow each other with a shift, so
    // a pattern that is out of step by a row or a column does not match.
    for (int i = 0; i < 36; ++i)
        pattern[size_t(i)] = (unsigned char)((i * 7 + i / 6) % 3);
    const int rawW = 120, lines = 16;
    // The stripes are 48, 48 and 24 columns wide, and the values run from 200 to at most 9199,
    // within 14 bits.
    const Fuji::Compressed enc = Fuji::EncodeImage(true, 14, rawW, 48, 3, lines, pattern, [](int l, int bl, int pos) {
        return 200 + (l * 97 + bl * 31 + pos * 13) % 9000;
    });
    RafRecipe s;
    s.model = forgeModel("Cam", 0x11FDAA5D);
    std::vector<int> codes(36);
    for (int i = 0; i < 36; ++i)
        codes[size_t(i)] = pattern[size_t(35 - i)];  // the directory stores the pattern reversed
    s.directory = {fullSize(6 * lines, rawW), layoutByte(0x0C), cfaCodes(codes)};
    RafSensorTiff t;
    t.bits = 14;
    t.imageLength = rawW * 6 * lines;  // one byte a sample: compressed
    s.frame1 = rafSensorArea(t, toBytes(enc.data));
    Opened o(makeRaf(s));
    ASSERT_TRUE(o.metaRead) << o.error.toStdString();
    ASSERT_TRUE(o.raf.compressedData);
    EXPECT_EQ(o.raf.marginLeft, 4u);
    DataStorage::PixelPlane plane;
    ASSERT_TRUE(o.read(plane)) << o.error.toStdString();
    // The plane is 64 columns wide and shows sensor columns 4 to 67. The second stripe is cut off
    // by the right margin, and the third, which starts at sensor column 96, lies wholly inside
    // that margin and must add nothing.
    ASSERT_EQ(plane.size, SizeT<int>(rawW - 56, 6 * lines));
    expectMosaic(plane, [&](uint32_t i, uint32_t j) { return enc.image[i][4 + j]; },
                 [&](uint32_t i, uint32_t j) { return int(pattern[size_t((i % 6) * 6 + (j + 4) % 6)]); }, "6x6");
    // Black levels by N / 4.5 and N / 1.8.
    const unsigned n = unsigned(plane.size.width * plane.size.height);
    // The plane has 64 * 96 = 6144 pixels, so the thresholds are 1365 for channels 0 and 2 and
    // 3413 for channel 1. The divisors match a 6x6 pattern with 8 cells each of red and blue and
    // 20 of green: 36 / 8 = 4.5 and 36 / 20 = 1.8.
    EXPECT_EQ(o.raf.blackLevels[0], CameraSensor::GetMinimum(o.raf.histograms[0], unsigned(double(n) / 4.5)));
    EXPECT_EQ(o.raf.blackLevels[1], CameraSensor::GetMinimum(o.raf.histograms[1], unsigned(double(n) / 1.8)));
    EXPECT_EQ(o.raf.blackLevels[2], CameraSensor::GetMinimum(o.raf.histograms[2], unsigned(double(n) / 4.5)));
    // The thresholds matter here: the frame's N / 2 gives another level.
    EXPECT_NE(o.raf.blackLevels[1], CameraSensor::GetMinimum(o.raf.histograms[1], n / 2));
}

// A diagonal file of a 24 x 20 sensor with symmetric margins.
QByteArray diagonalFile(bool interleaved, uint32_t top, uint32_t left, const Rows& rows)
{
    const uint32_t w = uint32_t(rows[0].size()), h = uint32_t(rows.size());
    RafRecipe s = bayerRecipe(rows);
    const uint32_t hc = h - 2 * top, wc = w - 2 * left;
    // RawImageSize is given in the terms of the output. With interleaved rows that is half the
    // cropped height and twice the cropped width, so a 20 x 24 crop is stored as 10 and 48.
    s.directory = {fullSize(h, w), layoutByte(interleaved ? 0x80 : 0x00),
                   interleaved ? cropSize(hc / 2, 2 * wc) : cropSize(hc, wc)};
    return makeRaf(s);
}

TEST(RafContainer, DiagonalMarginsShiftThePlaneAndItsPattern)
{
    const Rows rows = coded(24, 20);
    for (bool interleaved : {false, true}) {
        // The reading without margins is the reference. Cropped files must show the same samples
        // in the same channels, just moved.
        Opened zero(diagonalFile(interleaved, 0, 0, rows));
        ASSERT_TRUE(zero.metaRead) << zero.error.toStdString();
        DataStorage::PixelPlane base;
        ASSERT_TRUE(zero.read(base));
        const std::vector<uint16_t> ref = pixelsOf(base);
        const uint32_t refW = uint32_t(base.size.width);
        // ReadFujiImage: plane row i from sensor rows 2i (even columns) and 2i + 1 (odd ones).
        if (interleaved) {
            expectMosaic(base, [&](uint32_t i, uint32_t j) { return rows[2 * i + (j & 1)][j / 2]; },
                         [&](uint32_t i, uint32_t j) { return int(zero.raf.cfaPattern[int((i & 3) * 4 + (j & 3))]); },
                         "interleaved, no margins");
        }
        // Margins 0 to 3 cover both parities and both halves of the four-step pattern in each
        // direction.
        for (uint32_t top = 0; top < 4; ++top)
            for (uint32_t left = 0; left < 4; ++left) {
                Opened o(diagonalFile(interleaved, top, left, rows));
                ASSERT_TRUE(o.metaRead) << o.error.toStdString();
                // The parity rule: an even row-pair start, an even staggered column.
                const uint32_t t = interleaved ? top & ~1u : top;
                const uint32_t l = interleaved ? left : left & ~1u;
                // What rounding takes from one side goes to the other, so the size does not
                // change. With interleaved rows and top 3, the upper margin becomes 2 and the
                // lower one 4, still 6 together.
                EXPECT_EQ(o.raf.marginTop, t);
                EXPECT_EQ(o.raf.marginBottom, 2 * top - t);
                EXPECT_EQ(o.raf.marginLeft, l);
                EXPECT_EQ(o.raf.marginRight, 2 * left - l);
                DataStorage::PixelPlane plane;
                ASSERT_TRUE(o.read(plane)) << o.error.toStdString();
                // Sensor margins turned into plane steps. Interleaved, a plane row uses two sensor
                // rows and a sensor column gives two plane columns: top 3 and left 3 move the
                // plane by 1 row and 6 columns.
                const uint32_t di = interleaved ? top / 2 : t, dj = interleaved ? 2 * left : l;
                const std::string name = std::string(interleaved ? "interleaved" : "staggered") + " top " +
                                         std::to_string(top) + " left " + std::to_string(left);
                // Same samples in the same channels as the zero-margin plane, shifted.
                const std::vector<uint16_t> px = pixelsOf(plane);
                const uint32_t w = uint32_t(plane.size.width), h = uint32_t(plane.size.height);
                // Ends the two outer loops after the first difference, since the break below
                // leaves the channel loop alone.
                bool same = true;
                for (uint32_t i = 0; i < h && same; ++i)
                    for (uint32_t j = 0; j < w && same; ++j)
                        for (int c = 0; c < 3; ++c)
                            if (px[(size_t(i) * w + j) * 3 + size_t(c)] != ref[(size_t(i + di) * refW + j + dj) * 3 + size_t(c)]) {
                                ADD_FAILURE() << name << ": row " << i << " column " << j << " channel " << c;
                                same = false;
                                break;
                            }
                // And the pattern names each sample's channel.
                expectMosaic(plane,
                             [&](uint32_t i, uint32_t j) {
                                 // The expected value is the pixel's own channel sum, so this pass
                                 // tests the channel and nothing else. The position was already
                                 // compared with the reference above.
                                 const size_t at = (size_t(i) * w + j) * 3;
                                 return uint16_t(px[at] + px[at + 1] + px[at + 2]);
                             },
                             [&](uint32_t i, uint32_t j) { return int(o.raf.cfaPattern[int((i & 3) * 4 + (j & 3))]); },
                             name.c_str());
            }
    }
}

TEST(RafContainer, ExrFramesByPacked)
{
    // The first frame's values stay below 5000, where the second frame's begin, so each pixel
    // tells which frame it came from. Both ranges fit 14 bits.
    const Rows first = coded(16, 12, 1), second = coded(16, 12, 5000);
    for (int packed : {1, 0}) {
        RafRecipe s;
        s.directory = {fullSize(12, 16), layoutByte(0x08)};
        RafSensorTiff t;
        t.bits = 14;
        t.packed = packed;
        t.black = {0, 0, 0};
        s.frame1 = rafSensorArea(t, plainSamples(first));
        s.frame2 = rafSensorArea(t, plainSamples(second));
        Opened o(makeRaf(s));
        ASSERT_TRUE(o.metaRead) << o.error.toStdString();
        ASSERT_TRUE(o.raf.exrLayout);
        DataStorage::PixelPlane plane;
        ASSERT_TRUE(o.read(plane)) << o.error.toStdString();
        ASSERT_EQ(plane.size, SizeT<int>(32, 12));
        // Packed true: the first frame in the odd columns.
        const uint32_t firstParity = packed ? 1 : 0;
        // Two neighbouring plane columns hold the same sensor column of the two frames and share
        // its colour. That is why the sample uses j / 2, and the pattern column is (j >> 1) & 1
        // and not j & 1.
        expectMosaic(plane,
                     [&](uint32_t i, uint32_t j) { return ((j & 1) == firstParity ? first : second)[i][j / 2]; },
                     [&](uint32_t i, uint32_t j) { return int(o.raf.cfaPattern[int((i & 7) * 2 + ((j >> 1) & 1))]); },
                     packed ? "EXR, Packed true" : "EXR, Packed false");
    }
}

// A grey scene through each layout's reader and development.
struct Developed {
    bool ok = false;
    QString error;
    DataStorage::PixelPlane plane;
    ImageInfoStruct info;
    bool infoOk = false;
    // Both stay 0 when the metadata fails to load or has no "/STD" section, so a size comparison
    // then fails instead of passing by accident.
    int stdWidth = 0, stdHeight = 0;
};

// Runs the three entry points that report a size: development, image info and metadata. Each gets
// a file object of its own, so no stream position is carried over from the call before.
Developed develop(const QByteArray& file)
{
    Developed d;
    FileFormatRaf raf;
    {
        MemoryFile f(file);
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md(new MetaData);
        d.ok = raf.LoadPlane(&f.buffer, d.plane, profile, md, nullptr, nullptr);
        d.error = raf.LastError();
    }
    {
        MemoryFile f(file);
        d.infoOk = raf.GetImageInfo(&f.buffer, d.info);
    }
    {
        MemoryFile f(file);
        shared_ptr<MetaData> md(new MetaData);
        if (raf.LoadMetaInfo(&f.buffer, md)) {
            const MetaDataSection::ptr_t& std = md->GetSection("/STD");
            if (!std.isNull()) {
                d.stdWidth = std->GetValue("Width").toInt();
                d.stdHeight = std->GetValue("Height").toInt();
            }
        }
    }
    return d;
}

enum class Layout { Bayer, Staggered, Interleaved, Exr, SixBySix };

// All samples have the same value, well above the black level of 256, so any colour in the
// developed picture has to come from the reader or the development. A key of 0 keeps the recipe's
// own model name.
QByteArray greyFile(Layout layout, uint32_t key = 0, uint16_t orientation = 1, uint16_t value = 6000)
{
    // Both sides are multiples of 6 and of 4, so each layout's pattern fits a whole number of
    // times.
    const uint32_t w = 36, h = 24;
    const Rows rows(h, std::vector<uint16_t>(w, value));
    RafRecipe s;
    s.orientation = orientation;
    if (key)
        s.model = forgeModel("Cam", key);
    const uint8_t byte = layout == Layout::Staggered ? 0x00 : layout == Layout::Interleaved ? 0x80
                         : layout == Layout::SixBySix ? 0x0C : 0x08;
    s.directory = {fullSize(h, w), layoutByte(byte)};
    if (layout == Layout::SixBySix) {
        // This pattern has 20 cells of channel 1 and 8 each of channels 0 and 2.
        const int x[36] = {1, 1, 0, 1, 1, 2, 1, 1, 2, 1, 1, 0, 2, 0, 1, 0, 2, 1,
                           1, 1, 2, 1, 1, 0, 1, 1, 0, 1, 1, 2, 0, 2, 1, 2, 0, 1};
        s.directory.push_back(cfaCodes(std::vector<int>(x, x + 36)));
    }
    RafSensorTiff t;
    t.bits = 14;
    t.black = {256, 256, 256};
    s.frame1 = rafSensorArea(t, plainSamples(rows));
    if (layout == Layout::Exr)
        s.frame2 = s.frame1;
    return makeRaf(s);
}

TEST(RafContainer, FlatGreyDevelopsToGreyInEveryLayout)
{
    const struct {
        const char* name;
        Layout layout;
    } cases[] = {{"Bayer", Layout::Bayer},
                 {"diagonal, staggered", Layout::Staggered},
                 {"diagonal, interleaved", Layout::Interleaved},
                 {"EXR", Layout::Exr},
                 {"6x6", Layout::SixBySix}};
    for (const auto& c : cases) {
        const Developed d = develop(greyFile(c.layout));
        ASSERT_TRUE(d.ok) << c.name << d.error.toStdString();
        const std::vector<uint16_t> px = pixelsOf(d.plane);
        // The largest distance of red or blue from green over the whole picture, borders included.
        int worst = 0;
        for (size_t i = 0; i < px.size(); i += 3)
            worst = std::max({worst, std::abs(int(px[i]) - int(px[i + 1])), std::abs(int(px[i + 2]) - int(px[i + 1]))});
        EXPECT_LE(worst, 16) << c.name;
        // An all-black picture would be perfectly grey too, so the centre must also be clearly
        // bright.
        const size_t centre = (size_t(d.plane.size.height / 2) * size_t(d.plane.size.width) + size_t(d.plane.size.width / 2)) * 3;
        EXPECT_GT(px[centre + 1], 1000) << c.name;
    }
}

TEST(RafContainer, ImageInfoPredictsTheDevelopedSize)
{
    const struct {
        const char* name;
        Layout layout;
        uint32_t key;
        uint16_t orientation;
    } cases[] = {
        {"diagonal, staggered", Layout::Staggered, 0, 1},
        {"diagonal, interleaved", Layout::Interleaved, 0, 1},
        {"EXR", Layout::Exr, 0, 1},
        {"Bayer", Layout::Bayer, 0, 1},
        {"6x6", Layout::SixBySix, 0, 1},
        {"diagonal, orientation 6", Layout::Interleaved, 0, 6},
        {"EXR, orientation 8", Layout::Exr, 0, 8},
        {"diagonal, rotated sensor", Layout::Interleaved, 0x7398358A, 1},
        {"diagonal, rotated sensor and orientation 6", Layout::Interleaved, 0x7398358A, 6},
    };
    for (const auto& c : cases) {
        const Developed d = develop(greyFile(c.layout, c.key, c.orientation));
        ASSERT_TRUE(d.ok) << c.name << d.error.toStdString();
        ASSERT_TRUE(d.infoOk) << c.name;
        EXPECT_EQ(SizeT<int>(d.info.width, d.info.height), d.plane.size) << c.name;
        EXPECT_EQ(SizeT<int>(d.stdWidth, d.stdHeight), d.plane.size) << c.name;
        // These three layouts are developed with a 45-degree turn. For Bayer and 6x6 the three
        // reported sizes are compared with each other and not with a computed one.
        const bool turned = c.layout == Layout::Staggered || c.layout == Layout::Interleaved || c.layout == Layout::Exr;
        // A rotated sensor swaps the sides, and so does an orientation from 5 to 8. Both together
        // cancel out, which is what the inequality expresses.
        const bool swapped = (c.key != 0) != (c.orientation > 4);
        if (turned) {
            // The mosaic's size, by the 45-degree turn, by the swaps.
            Opened o(greyFile(c.layout, c.key, c.orientation));
            // Without camera key or turn, the interleaved file's mosaic is 72 x 12: 72 * 0.7071
            // rounds to 51 and 12 * 1.4142 to 17, so the picture is 51 x 17. With orientation 6 it
            // is 17 x 51.
            const int w = int(std::floor(float(o.raf.outputWidth) * 0.70710677f + 0.5f));
            const int h = int(std::floor(float(o.raf.outputHeight) * 1.4142135f + 0.5f));
            EXPECT_EQ(d.plane.size, swapped ? SizeT<int>(h, w) : SizeT<int>(w, h)) << c.name;
        }
    }
}

TEST(RafContainer, PreviewsFromTheEmbeddedJpegs)
{
    FileFormatRaf raf;
    struct Case {
        const char* name;
        int thumbW, thumbH;  // 0: no EXIF thumbnail
        unsigned size;
        int wantW, wantH;    // the preview's size
    };
    // The recipe's main JPEG is 96 x 64. For a wanted size of 40 it can be halved to 48 x 32,
    // whose long side still reaches 40. A wanted 200 cannot be met, and the JPEG is then returned
    // at its full size.
    const Case cases[] = {
        {"EXIF thumbnail large enough", 80, 60, 64, 80, 60},
        {"EXIF thumbnail too small: the main JPEG", 40, 30, 64, 96, 64},
        {"no EXIF thumbnail: the main JPEG even when small", 0, 0, 200, 96, 64},
        {"main JPEG scaled by 2", 0, 0, 40, 48, 32},
    };
    for (const Case& c : cases) {
        RafRecipe s = bayerRecipe(coded(16, 12));
        if (c.thumbW)
            s.thumbnail = jpegPreview(c.thumbW, c.thumbH, 10, 200, 10);
        const QByteArray file = makeRaf(s);
        MemoryFile f(file);
        Opened o(file);
        ASSERT_TRUE(o.metaRead) << c.name;
        DataStorage::PixelPlane preview;
        ASSERT_TRUE(o.raf.LoadThumbnail(o.root, preview, c.size, nullptr)) << c.name;
        EXPECT_EQ(preview.size, SizeT<int>(c.wantW, c.wantH)) << c.name;
        // The size list names the main JPEG alone, whatever EXIF thumbnail is present.
        const std::list<SizeT<int>> sizes = raf.GetThumbnailSizes(&f.buffer);
        ASSERT_EQ(sizes.size(), 1u) << c.name;
        EXPECT_EQ(sizes.front(), SizeT<int>(96, 64)) << c.name;
        QImage image;
        EXPECT_TRUE(raf.LoadThumbnail(&f.buffer, image, c.size, nullptr)) << c.name;
    }
    // A preview that is no JPEG refuses the file.
    RafRecipe s = bayerRecipe(coded(16, 12));
    // The header does not look inside the preview, so it still reads. The refusal comes from the
    // metadata step.
    s.preview = QByteArray(200, 'x');
    Opened o(makeRaf(s));
    EXPECT_TRUE(o.headerRead);
    EXPECT_FALSE(o.metaRead);
}

// A sensor-area ImageOffset of 2^32 - base + the real offset: a 32-bit sum
// lands on the samples, the real position lies past the file's end.
QByteArray wrappedOffsetFile()
{
    const Rows rows = coded(16, 12);
    RafRecipe s = bayerRecipe(rows);
    QByteArray area = s.frame1;
    // A TIFF entry is a tag, a type, a count and then the value, so the four bytes behind these
    // eight are the little-endian number to change.
    const QByteArray entry("\x07\xF0\x04\x00\x01\x00\x00\x00", 8);
    const int at = area.indexOf(entry);
    // An empty result marks an entry that was not found, and the test using this file asserts that
    // it is not empty.
    if (at < 0)
        return QByteArray();
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(area[at + 8 + i])) << (8 * i);
    // The sensor area ends the file, so the total size less the area's size is the position where
    // the area starts.
    const uint32_t base = uint32_t(makeRaf(s).size() - area.size());
    // Unsigned arithmetic wraps on purpose. With an offset of 100 and a base of 1000 the stored
    // value becomes 4294966396. Adding the base gives 4294967396 in 64 bits, far past the end,
    // while 32 bits would drop it to 100.
    v += 0u - base;
    for (int i = 0; i < 4; ++i)
        area[at + 8 + i] = char((v >> (8 * i)) & 0xFF);
    s.frame1 = area;
    return makeRaf(s);
}

// Collects damaged or impossible files with the exact message each must give, then runs them all
// through one reader object, so a failure must not disturb the file after it.
TEST(RafContainer, MalformedFilesFailCleanly)
{
    struct Case {
        const char* name;
        QByteArray file;
        const char* error;
    };
    std::vector<Case> cases;
    {
        // The compressed header announces a raw width above the sensor's.
        const Fuji::Compressed enc = Fuji::EncodeImage(false, 12, 64, 40, 2, 2, {0, 1, 1, 2}, [](int, int, int) { return 50; });
        RafRecipe s;
        s.directory = {fullSize(12, 48), layoutByte(0x08)};
        RafSensorTiff t;
        t.bits = 12;
        s.frame1 = rafSensorArea(t, toBytes(enc.data));
        // The encoder's picture is 64 columns wide, while the directory states 48.
        cases.push_back({"stripes wider than the row", makeRaf(s), "Damaged file!"});
        // The first stripe no wider than the left margin.
        s.directory = {fullSize(12, 64), layoutByte(0x08), cropSize(12, 20)};  // margins 22 each
        const Fuji::Compressed narrow = Fuji::EncodeImage(false, 12, 64, 20, 4, 2, {0, 1, 1, 2}, [](int, int, int) { return 50; });
        s.frame1 = rafSensorArea(t, toBytes(narrow.data));
        cases.push_back({"first stripe narrower than the margin", makeRaf(s), "Damaged file!"});
        // A block table that runs past the file: the decoder's header fails.
        std::vector<unsigned char> cut = enc.data;
        // Keeps two bytes of the last block, while the header still announces its full length.
        cut.resize(cut.size() - enc.blocks.back().size() + 2);
        s.directory = {fullSize(12, 64), layoutByte(0x08)};
        s.frame1 = rafSensorArea(t, toBytes(cut));
        cases.push_back({"compressed block table past the end", makeRaf(s), "Read error!"});
        // A block whose bits do not decode: the first block zeroed.
        std::vector<unsigned char> zeroed = enc.data;
        // The first 24 bytes stay as they were and the file keeps its length, so opening the
        // stream succeeds and the error arises while decoding.
        std::fill(zeroed.begin() + 16 + 8, zeroed.begin() + 16 + 8 + int(enc.blocks[0].size()), 0);
        s.frame1 = rafSensorArea(t, toBytes(zeroed));
        cases.push_back({"compressed block damaged", makeRaf(s), "Read error!"});
    }
    {
        RafRecipe s = bayerRecipe(coded(36, 24));
        // Four codes grow to the 16-byte form, which cannot fill a 6x6 pattern. Without any codes
        // the default is 16 bytes as well, so the next case must fail in the same way.
        s.directory = {fullSize(24, 36), layoutByte(0x0C), cfaCodes({0, 1, 1, 2})};
        cases.push_back({"6x6 with 16 codes", makeRaf(s), "Damaged file!"});
        s.directory = {fullSize(24, 36), layoutByte(0x0C)};
        cases.push_back({"6x6 with the default codes", makeRaf(s), "Damaged file!"});
    }
    // The accepted depths end at 16, so 17 is the first value above them, and 0 lies just below
    // the smallest.
    for (int bits : {0, 17, 40}) {
        RafRecipe s = bayerRecipe(coded(16, 12));
        RafSensorTiff t;
        t.bits = bits;
        s.frame1 = rafSensorArea(t, plainSamples(coded(16, 12)));
        cases.push_back({bits == 0 ? "bits 0" : bits == 17 ? "bits 17" : "bits 40", makeRaf(s), "Damaged file!"});
    }
    for (Layout layout : {Layout::Bayer, Layout::Staggered, Layout::Interleaved, Layout::Exr, Layout::SixBySix}) {
        QByteArray file = greyFile(layout);
        file.chop(300);
        cases.push_back({"truncated frame", file, "Read error!"});
    }
    {
        // The second EXR frame runs out while the first is whole.
        RafRecipe s;
        s.directory = {fullSize(12, 16), layoutByte(0x08)};
        RafSensorTiff t;
        t.bits = 14;
        s.frame1 = rafSensorArea(t, plainSamples(coded(16, 12)));
        // Keeps 6 of the 12 rows, at 16 samples of 2 bytes each: 192 of 384 bytes.
        s.frame2 = rafSensorArea(t, plainSamples(coded(16, 12)).left(16 * 2 * 6));
        cases.push_back({"EXR second pass short", makeRaf(s), "Read error!"});
    }
    {
        RafRecipe s = bayerRecipe(coded(16, 12));
        s.directory = {fullSize(12, 16), layoutByte(0x08), cropSize(0, 0)};
        cases.push_back({"crop of nothing", makeRaf(s), "Damaged file!"});
        // Sides from the sensor TIFF (the directory's are 16 bits wide).
        auto sized = [](uint32_t w, uint32_t h, uint8_t layout, bool exr) {
            RafRecipe t;
            t.directory = {layoutByte(layout)};
            RafSensorTiff area;
            area.width = w;
            area.height = h;
            area.bits = 14;
            t.frame1 = rafSensorArea(area, QByteArray(4096, '\0'));
            if (exr)
                t.frame2 = t.frame1;
            return makeRaf(t);
        };
        // 300000 does not fit the directory's 16 bits, so the sensor TIFF supplies it. Interleaved
        // and EXR files double the width, and the limit applies to the result: 140000 becomes
        // 280000. The 100000-wide file passes the size check and fails later, with 4096 bytes for
        // 600000 samples.
        cases.push_back({"sensor side above the limit", sized(300000, 16, 0x08, false), "Image is too large!"});
        cases.push_back({"interleaved doubled width above the limit", sized(140000, 4, 0x80, false), "Image is too large!"});
        cases.push_back({"EXR doubled width above the limit", sized(140000, 6, 0x08, true), "Image is too large!"});
        cases.push_back({"within the limits the data runs out", sized(100000, 6, 0x08, false), "Read error!"});
    }
    cases.push_back({"ImageOffset plus its base past 32 bits", wrappedOffsetFile(), "Read error!"});

    FileFormatRaf raf;
    for (const Case& c : cases) {
        ASSERT_FALSE(c.file.isEmpty()) << c.name;
        MemoryFile f(c.file);
        DataStorage::PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md(new MetaData);
        // The reader is shared by all cases, so the old text is cleared first. A case that failed
        // without a message would otherwise pass on its predecessor's.
        raf.SetLastError(QString());
        EXPECT_FALSE(raf.LoadPlane(&f.buffer, plane, profile, md, nullptr, nullptr)) << c.name;
        EXPECT_EQ(raf.LastError(), QString(c.error)) << c.name;
    }
}

TEST(RafContainer, RatioIn64Bits)
{
    // 65,536 x 65,537 samples: a 32-bit product wraps to 65,536 and makes
    // 100,000 bytes look packed; the true ratio is far below 1.5.
    RafRecipe s = bayerRecipe(coded(16, 12));
    // With no size entry in the directory, width and height come from the sensor TIFF, which can
    // hold 65536 and more.
    s.directory = {layoutByte(0x08)};
    RafSensorTiff t;
    t.width = 65536;
    t.height = 65537;
    t.bits = 14;
    s.frame1 = rafSensorArea(t, QByteArray(100000, '\0'));
    Opened o(makeRaf(s));
    EXPECT_FALSE(o.metaRead);
    EXPECT_EQ(o.error, QString("Image is too large!"));
    // The flags are set before the size is refused, so they can be read after the error. With the
    // wrapped product the ratio would be 100000 / 65536, about 1.53, and the packed flag would be
    // set instead.
    EXPECT_TRUE(o.raf.compressedData);
    EXPECT_FALSE(o.raf.packedData);
}

} // namespace

} // namespace RafContainerTestFile
