/*
 * Builds small Samsung raw files in memory with makeSrw and checks what the reader makes of them:
 * acceptance, size, colour pattern, white balance, lens, previews, samples and error texts. Each
 * test changes a few recipe fields and wraps the bytes in a MemoryFile. It then goes through
 * FileFormatSRW, where failure shows as a false result plus LastError, or drives SrwFileStruct
 * directly. The direct path has a fixed order: ReadMetaData fills the geometry and compression,
 * SetCodec picks the decoder from them, and ReadMosaic then fills the plane. Decoded planes are
 * compared with the encoder's input rows, less the two top rows the reader drops for a camera
 * without table margins.
 */
#include <gtest/gtest.h>

#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/rawcodecs/SamsungHuffmanCodec.h"
#include "fileformat/raw/FileFormatSRW.h"
#include "fileformat/raw/RawCameraMatrices.h"
#include "fileformat/raw/SrwFileStruct.h"

#include "RawTestFiles.h"

namespace SrwContainerTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest::RawBuild;
namespace Enc = OmbriTest::RawEnc;

// The 16-bit samples of one channel of a plane, row by row.
std::vector<uint16_t> channelOf(const DataStorage::PixelPlane& plane, int c)
{
    // The plane must hold three 16-bit colour samples per pixel, because the buffer and the stride
    // below are sized for exactly that layout.
    const DataStorage::PixelFormat format = plane.pixelFormat(DataStorage::cfColor);
    const int w = plane.size.width, h = plane.size.height;
    std::vector<uint16_t> px(size_t(w) * size_t(h) * 3);
    // The stride is in bytes: three samples of two bytes make 6 per pixel, so a 64-pixel row takes
    // 384.
    DataStorage::getData(plane, RectT<int>(0, 0, w, h), px.data(), unsigned(w) * 6, format);
    std::vector<uint16_t> out(size_t(w) * size_t(h));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = px[i * 3 + size_t(c)];
    return out;
}

// The mosaic sample of every pixel (the one non-zero channel is its colour).
std::vector<uint16_t> mosaicOf(const DataStorage::PixelPlane& plane)
{
    // Adding the channels saves asking which colour each pixel has. A comparison with this result
    // therefore checks sample values and positions, not the channel a sample landed in; the
    // pattern is checked through cfaPattern.
    std::vector<uint16_t> out = channelOf(plane, 0);
    const std::vector<uint16_t> g = channelOf(plane, 1), b = channelOf(plane, 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = uint16_t(out[i] + g[i] + b[i]);
    return out;
}

// Rows top.. of the sensor, columns left..left+w.
std::vector<uint16_t> crop(const Enc::Rows& rows, uint32_t top, uint32_t left, uint32_t w, uint32_t h)
{
    // The indices are not range-checked, so top + h and left + w must stay within the stored rows.
    std::vector<uint16_t> out;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            out.push_back(rows[top + y][left + x]);
    return out;
}

// Repeatable noise of h rows by w samples, each from 0 to top - 1. The C++ standard fixes the
// output of mt19937, so a seed gives the same rows on every platform. The default top keeps
// samples to 12 bits; 65536 is the largest that still fits uint16_t.
Enc::Rows random12(uint32_t w, uint32_t h, unsigned seed, unsigned top = 4096)
{
    std::mt19937 rng(seed);
    Enc::Rows rows(h, Enc::Row(w));
    for (auto& r : rows)
        for (auto& v : r)
            v = uint16_t(rng() % top);
    return rows;
}

// Acceptance needs both a make that starts with "SAMSUNG" in capitals and a maker note inside the
// EXIF directory; either one alone is refused. Further characters after the make do no harm, and
// both byte orders are taken.
TEST(SrwContainer, SignatureTable)
{
    struct Case {
        const char* name;
        QByteArray make;
        bool exif, note, bigEndian, accepted;
    };
    const Case cases[] = {
        {"Samsung, little-endian", "SAMSUNG", true, true, false, true},
        {"Samsung, big-endian", "SAMSUNG", true, true, true, true},
        {"make with more characters", "SAMSUNG2", true, true, false, true},
        {"no maker note", "SAMSUNG", true, false, false, false},
        {"no EXIF directory", "SAMSUNG", false, false, false, false},
        {"maker note of another make", "SAMSONG", true, true, false, false},
        {"lower case make", "samsung", true, true, false, false},
    };
    FileFormatSRW srw;
    for (const Case& c : cases) {
        SrwRecipe s;
        s.make = c.make;
        s.exif = c.exif;
        s.makerNote = c.note;
        s.bigEndian = c.bigEndian;
        MemoryFile f(makeSrw(s));
        // One reader serves all the cases, so its error is cleared first; otherwise a message from
        // an earlier case could be taken for this one's.
        srw.SetLastError(QString());
        EXPECT_EQ(srw.CanLoadFile(&f.buffer), c.accepted) << c.name;
        EXPECT_EQ(srw.LastError(), c.accepted ? QString() : QString("Bad File Format")) << c.name;
    }
}

// Every compression decodes the mosaic its test encoder wrote.
TEST(SrwContainer, CompressionsDecodeTheirMosaic)
{
    const uint32_t w = 64, h = 20;
    struct Case {
        const char* name;
        uint32_t compression;
        std::function<QByteArray(const Enc::Rows&)> encode;
        unsigned top;
    };
    // The last field bounds the random samples. The plain case runs over all 16 bits although the
    // recipe declares 12, so those words must come back whole and not be masked to the declared
    // depth; the packed and predicted forms stay below 4096.
    const Case cases[] = {
        {"32769 plain", 32769, [](const Enc::Rows& r) { return plainSamples(r); }, 65536},
        {"32770 12-bit high first", 32770, [](const Enc::Rows& r) { return toBytes(Enc::EncodeByteGroups(r, false, false)); }, 4096},
        {"32771 12-bit low first", 32771, [](const Enc::Rows& r) { return toBytes(Enc::EncodeByteGroups(r, true, false)); }, 4096},
        {"32772 Huffman", 32772,
         [](const Enc::Rows& r) {
             // The encoder takes its codes from the codec under test, so a change to that table
             // alters both sides together. What this case checks is the bit stream and the
             // prediction built on it.
             return toBytes(Enc::EncodePredictedHuffman(
                 r, Enc::ExplicitCode(Codecs::SamsungHuffmanCodec::Codes())));
         },
         4096},
        {"32773 version 5", 32773, [](const Enc::Rows& r) { return toBytes(Enc::EncodeSamsung5(r, false, 0, 2048)); }, 4096},
    };
    for (const Case& c : cases) {
        // The compression number doubles as the seed, which gives each case its own data that
        // stays the same from run to run.
        const Enc::Rows rows = random12(w, h, c.compression, c.top);
        SrwRecipe s;
        s.width = w;
        s.height = h;
        s.bits = 12;
        s.compression = c.compression;
        s.data = c.encode(rows);
        MemoryFile f(makeSrw(s));
        SrwFileStruct srw(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(srw.ReadMetaData(root)) << c.name;
        // "TestCam" has no margins of its own, so only the default two rows come off the top: 20
        // sensor rows leave 18 in the plane.
        EXPECT_EQ(srw.marginTop, 2u) << c.name;
        srw.SetCodec();
        DataStorage::PixelPlane plane;
        srw.ReadMosaic(plane, nullptr);
        ASSERT_EQ(plane.size, SizeT<int>(int(w), int(h - 2))) << c.name;
        EXPECT_EQ(mosaicOf(plane), crop(rows, 2, 0, w, h - 2)) << c.name;
    }
}

// A row-offset table: every row at its own offset, decoded by the main
// Samsung codec and stored cell column by cell column.
TEST(SrwContainer, RowOffsetTableReadsCellsByColumn)
{
    const uint32_t w = 32, h = 10;
    const Enc::Rows stored = random12(w, h, 7);
    std::vector<int64_t> ends;
    const QByteArray data = toBytes(Enc::EncodeSamsung(stored, false, &ends, 2));
    SrwRecipe s;
    s.width = w;
    s.height = h;
    s.compression = 32769;  // replaced by the table
    s.data = data;
    s.cfa = QByteArray("\x00\x01\x01\x02", 4);  // replaced by the default
    // Row 0 starts at offset 0 and each later row starts where the one before it ended. The last
    // end starts no row and is left out, so 10 rows give 10 offsets.
    s.rowTable.push_back(0);
    for (size_t i = 0; i + 1 < ends.size(); ++i)
        s.rowTable.push_back(uint32_t(ends[i]));
    MemoryFile f(makeSrw(s));
    SrwFileStruct srw(&f.buffer);
    PContainerNode root;
    ASSERT_TRUE(srw.ReadMetaData(root));
    // The table overrides the file's own tags: compression 32769 becomes 0x8000, and each row
    // counts as a strip of its own.
    EXPECT_EQ(srw.compression, 0x8000u);
    EXPECT_EQ(srw.rowsPerStrip, 1u);
    EXPECT_EQ(srw.stripOffsets.size(), size_t(h));
    // G R / B G after the move by two rows is G R / B G again.
    EXPECT_EQ(srw.cfaPattern.left(4), QByteArray("\x01\x00\x02\x01", 4));
    srw.SetCodec();
    DataStorage::PixelPlane plane;
    srw.ReadMosaic(plane, nullptr);
    ASSERT_EQ(plane.size, SizeT<int>(int(w), int(h - 2)));
    // Rows 2k and 2k + 1 of the sensor hold cell columns: pixel (x, y) of a
    // pair of output rows comes from stored row pair (2 + y) by the rule.
    std::vector<uint16_t> expect;
    // Each 2 x 2 cell is stored transposed. For output rows 0 and 1 the sources are a = stored[2]
    // and b = stored[3]: the upper row reads a[0], b[0], a[2], b[2] and the lower one a[1], b[1],
    // a[3], b[3].
    for (uint32_t y = 0; y < h - 2; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // Clearing the lowest bit of y gives both rows of a pair the same source: y = 4 and y
            // = 5 both use stored rows 6 and 7. The 2 skips the dropped top rows.
            const Enc::Row& a = stored[2 + (y & ~1u)];
            const Enc::Row& b = stored[3 + (y & ~1u)];
            const bool odd = x & 1;
            expect.push_back((y & 1) == 0 ? (odd ? b[x - 1] : a[x]) : (odd ? b[x] : a[x + 1]));
        }
    EXPECT_EQ(mosaicOf(plane), expect);
}

// The mere presence of the tag replaces the file's pattern with the default one, but a value of 0
// brings no table: compression and the single strip stay as the file gives them.
TEST(SrwContainer, RowTableTagZeroOnlyResetsThePattern)
{
    SrwRecipe s;
    s.data = plainSamples(flatGrey(64, 48, 100));
    s.cfa = QByteArray("\x00\x01\x01\x02", 4);
    s.rowTableTag = true;
    MemoryFile f(makeSrw(s));
    SrwFileStruct srw(&f.buffer);
    PContainerNode root;
    ASSERT_TRUE(srw.ReadMetaData(root));
    EXPECT_EQ(srw.compression, 32769u);
    EXPECT_EQ(srw.stripOffsets.size(), 1u);
    EXPECT_EQ(srw.cfaPattern.left(4), QByteArray("\x01\x00\x02\x01", 4));
}

// The pattern is held as 16 bytes, 8 rows of 2 columns, and a shorter value is repeated as long as
// a whole copy fits. Three bytes fit five times, which makes 15 and leaves the last byte zero.
TEST(SrwContainer, CfaPatternFillsSixteenBytes)
{
    struct Case {
        const char* name;
        QByteArray cfa;
        QByteArray expect;
    };
    // The second case also shows that a colour value of 3 comes out as 1.
    const Case cases[] = {
        {"2 x 2 cell", QByteArray("\x00\x01\x01\x02", 4), QByteArray("\x00\x01\x01\x02", 4).repeated(4)},
        {"three bytes leave one zero", QByteArray("\x02\x01\x03", 3),
         QByteArray("\x02\x01\x01", 3).repeated(5) + QByteArray(1, '\0')},
    };
    for (const Case& c : cases) {
        SrwRecipe s;
        s.cfa = c.cfa;
        s.data = plainSamples(flatGrey(64, 48, 1));
        MemoryFile f(makeSrw(s));
        SrwFileStruct srw(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(srw.ReadMetaData(root)) << c.name;
        // The move by two rows keeps an 8-row repeat of a 2-row cell; a 3-byte
        // fill is moved by two rows of the 8 x 2 table.
        QByteArray expect = c.expect;
        // Two rows of two columns are four bytes, so the first four move to the end and the zero
        // goes from index 15 to index 11. The four-byte cell would look the same after this turn,
        // which is why only the three-byte case needs it.
        if (c.cfa.size() == 3)
            expect = expect.mid(4) + expect.left(4);
        EXPECT_EQ(srw.cfaPattern.left(16), expect) << c.name;
    }
}

// The strip holds the same plain samples that decode under 32769, so the refusal comes from the
// compression number alone, and the message must name that number.
TEST(SrwContainer, CompressionOneIsRefused)
{
    SrwRecipe s;
    s.compression = 1;
    s.data = plainSamples(flatGrey(64, 48, 1));
    MemoryFile f(makeSrw(s));
    FileFormatSRW srw;
    DataStorage::PixelPlane plane;
    FileFormatBase::ProfilePtr profile;
    shared_ptr<MetaData> md;
    EXPECT_FALSE(srw.LoadPlane(&f.buffer, plane, profile, md, nullptr, nullptr));
    EXPECT_EQ(srw.LastError(), QString("Unsupported compression: 1"));
}

// The margins depend on the camera and can also depend on the sensor width: the same key loses 32
// columns and 62 rows at 3700 wide, but 8 columns and 24 rows at 3600.
TEST(SrwContainer, CameraTableMargins)
{
    struct Case {
        const char* name;
        uint32_t key, width, height;
        int outWidth, outHeight;
    };
    const Case cases[] = {
        {"wide sensor of 0xAAAC415F", 0xAAAC415Fu, 3700, 2800, 3668, 2738},
        {"narrow sensor of 0xAAAC415F", 0xAAAC415Fu, 3600, 2800, 3592, 2776},
        {"0xB399FA35: top 36 made 38", 0xB399FA35u, 400, 300, 400 - 92 - 28, 300 - 38 - 20},
        {"unlisted camera loses two rows", 0x12345678u, 400, 300, 400, 298},
    };
    FileFormatSRW srw;
    for (const Case& c : cases) {
        SrwRecipe s;
        s.model = forgeModel("Cam", c.key);
        // Without a model name for the key, the case would not reach the margins it is meant to
        // check, so the test stops here.
        ASSERT_FALSE(s.model.isEmpty());
        s.width = c.width;
        s.height = c.height;
        // Sixteen bytes are far too few for these sensors; GetImageInfo has to work from the tags
        // without decoding samples.
        s.data = QByteArray(16, '\0');
        MemoryFile f(makeSrw(s));
        ImageInfoStruct info;
        ASSERT_TRUE(srw.GetImageInfo(&f.buffer, info)) << c.name;
        EXPECT_EQ(info.width, c.outWidth) << c.name;
        EXPECT_EQ(info.height, c.outHeight) << c.name;
        EXPECT_EQ(info.colorSpace, 2) << c.name;
    }
}

TEST(SrwContainer, MakerNoteNamesWhiteBalanceAndLens)
{
    struct Case {
        const char* name;
        bool bigEndian;
        std::vector<uint32_t> levels, black;
        float wb0, wb2;
    };
    // The levels are red, green, green, blue, and the factors are red and blue over green after
    // black is taken off: (2100 - 100) / (1100 - 100) = 2.0 and (1600 - 100) / 1000 = 1.5. Green
    // equal to its black would divide by zero, and 50 less 100 would fall below zero. In both
    // cases all factors fall back to 1, including a red that could have been computed.
    const Case cases[] = {
        {"levels without black", false, {2000, 1000, 1000, 1500}, {}, 2.0f, 1.5f},
        {"levels less black, big-endian", true, {2100, 1100, 1100, 1600}, {100, 100, 100, 100}, 2.0f, 1.5f},
        {"green at its black", false, {2000, 100, 100, 1500}, {100, 100, 100, 100}, 1.0f, 1.0f},
        {"black above a level", false, {2000, 1000, 1000, 50}, {100, 100, 100, 100}, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SrwRecipe s;
        s.bigEndian = c.bigEndian;
        s.wbLevels = c.levels;
        s.wbBlack = c.black;
        s.lens = 10;
        s.noteTags = {{0xA020, {1, 2, 3}}, {2, {7}}};
        s.data = plainSamples(flatGrey(64, 48, 1));
        MemoryFile f(makeSrw(s));
        SrwFileStruct srw(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(srw.ReadMetaData(root)) << c.name;
        EXPECT_FLOAT_EQ(srw.whiteBalance[0], c.wb0) << c.name;
        EXPECT_FLOAT_EQ(srw.whiteBalance[2], c.wb2) << c.name;
        EXPECT_FLOAT_EQ(srw.whiteBalance[1], 1.0f) << c.name;
        // The neutral values must stay above zero even where the levels were unusable and the
        // factors fell back to 1.
        for (double n : srw.asShotNeutral)
            EXPECT_GT(n, 0.0) << c.name;
        const PContainerNode note = root.FindContainer("/TMP/MakerNote");
        const PDataNode key = note.GetDataNode(QByteArray("EncryptionKey"));
        ASSERT_FALSE(key.IsEmpty()) << c.name;
        // The tag was written with the values 1, 2, 3 and GetValue counts from 0, so index 2 gives
        // the 3.
        EXPECT_EQ(key.GetValue(2).toUInt(), 3u) << c.name;
        EXPECT_FALSE(note.GetDataNode(QByteArray("Unknown (2)")).IsEmpty()) << c.name;
        EXPECT_FALSE(note.GetDataNode(QByteArray("MakerNoteVersion")).IsEmpty()) << c.name;
        EXPECT_EQ(srw.lensInfo, (QList<float>{45.0f, 45.0f, 1.8f, 1.8f})) << c.name;
    }
    // A lens list holds the shortest and longest focal length, then the f-number at each, so a
    // fixed lens repeats its values. Two type numbers may share one lens, and a number without an
    // entry gives an empty list.
    EXPECT_EQ(SrwFileStruct::GetLensType(10), SrwFileStruct::GetLensType(11));
    EXPECT_TRUE(SrwFileStruct::GetLensType(0).isEmpty());
    EXPECT_TRUE(SrwFileStruct::GetLensType(13).isEmpty());
    EXPECT_EQ(SrwFileStruct::GetLensType(6), (QList<float>{18.0f, 200.0f, 3.5f, 6.3f}));
}

TEST(SrwContainer, PreviewsAndTheirSizes)
{
    struct Case {
        const char* name;
        int w0, h0, w2, h2;
        unsigned size;
        int expectW, expectH;
    };
    // The preview in IFD1's SubIFD is used when it reaches the requested size; otherwise the one
    // in SubIFD0 is taken, even at 80 x 60 for a request of 160. For 640 x 480 a reduction by 8
    // would leave 80 columns, so 4 is used and gives 160 x 120. For 300 x 200 even 2 would leave
    // only 150, so it stays whole.
    const Case cases[] = {
        {"IFD1 preview large enough", 64, 48, 640, 480, 160, 160, 120},
        {"IFD1 preview too small: SubIFD0 at any size", 80, 60, 120, 90, 160, 80, 60},
        // The reduction: the largest of 8, 4 and 2 that keeps a side at 160.
        {"4000 x 3000 at 1/8", 64, 48, 4000, 3000, 160, 500, 375},
        {"300 x 200 at 1", 64, 48, 300, 200, 160, 300, 200},
    };
    FileFormatSRW entry;
    for (const Case& c : cases) {
        SrwRecipe s;
        s.preview0 = jpegPreview(c.w0, c.h0);
        s.preview2 = jpegPreview(c.w2, c.h2);
        s.data = plainSamples(flatGrey(64, 48, 1));
        MemoryFile f(makeSrw(s));
        const std::list<SizeT<int>> sizes = entry.GetThumbnailSizes(&f.buffer);
        // The sizes are those of the stored JPEGs before any reduction, with SubIFD0's first.
        EXPECT_EQ(sizes, (std::list<SizeT<int>>{SizeT<int>(c.w0, c.h0), SizeT<int>(c.w2, c.h2)})) << c.name;
        SrwFileStruct srw(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(srw.ReadMetaData(root)) << c.name;
        DataStorage::PixelPlane plane;
        ASSERT_TRUE(srw.LoadThumbnail(root, plane, c.size, nullptr)) << c.name;
        EXPECT_EQ(plane.size, SizeT<int>(c.expectW, c.expectH)) << c.name;
    }
}

// Odd sensor width and no right margin: the last cell's second sample lies
// one past the row (the sanitizer build catches a read there).
TEST(SrwContainer, ReadImage2OddWidth)
{
    const uint32_t w = 17, h = 6;
    SrwRecipe s;
    s.width = w;
    s.height = h;
    const Enc::Rows rows = random12(w, h, 3);
    s.data = plainSamples(rows);
    s.rowTable = {0};
    // Plain rows have a fixed length of 2 * 17 = 34 bytes, so row y starts at 34 * y.
    for (uint32_t y = 1; y < h; ++y)
        s.rowTable.push_back(2 * w * y);
    MemoryFile f(makeSrw(s));
    SrwFileStruct srw(&f.buffer);
    PContainerNode root;
    ASSERT_TRUE(srw.ReadMetaData(root));
    srw.compression = 0x8000;
    // The qualified call goes past SrwFileStruct's own choice of codec, so the plain rows are read
    // as they are while ReadImage2 still rearranges the cells.
    srw.BaseReadWrite::SetCodec(std::make_shared<Codecs::BaseCodec>(&srw));
    DataStorage::PixelPlane plane;
    srw.ReadImage2(plane, nullptr);
    ASSERT_EQ(plane.size, SizeT<int>(int(w), int(h - 2)));
    const std::vector<uint16_t> m = mosaicOf(plane);
    // Index 33 is column 16 of output row 1. By the cell rule it would come from a[17], but a
    // 17-sample row ends at a[16], so the pixel is expected to be 0. The pixel above it comes from
    // a[16], which exists.
    EXPECT_EQ(m[size_t(w) + w - 1], 0u);     // the spare sample
    EXPECT_EQ(m[w - 1], rows[2][w - 1]);
}

TEST(SrwContainer, DataThatRunsOutFails)
{
    struct Case {
        const char* name;
        std::function<void(SrwRecipe&)> make;
        const char* error;
    };
    // The first case keeps 30 of 48 rows. In the second, 48 rows at 10 per strip need five strips
    // and the file lists one. In the third, the offsets go past the 200 bytes from row 2 on. The
    // last has five samples, not even one row, so it already fails in the two top rows that are
    // skipped, and with a different message.
    const Case cases[] = {
        {"truncated strip", [](SrwRecipe& s) { s.data = plainSamples(flatGrey(64, 48, 9)).left(64 * 2 * 30); }, "Read error!"},
        {"strip list that ends",
         [](SrwRecipe& s) {
             s.data = plainSamples(flatGrey(64, 48, 9));
             s.rowsPerStrip = 10;
         },
         "Read error!"},
        {"truncated row table strip",
         [](SrwRecipe& s) {
             s.data = toBytes(Enc::EncodeSamsung(random12(64, 48, 1), false, nullptr, 2)).left(200);
             for (uint32_t y = 0; y < 48; ++y)
                 s.rowTable.push_back(y * 100);
         },
         "Read error!"},
        {"truncated in the top rows", [](SrwRecipe& s) { s.data = QByteArray(10, '\0'); }, "Damaged file!"},
    };
    FileFormatSRW srw;
    for (const Case& c : cases) {
        SrwRecipe s;
        c.make(s);
        MemoryFile f(makeSrw(s));
        DataStorage::PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md;
        EXPECT_FALSE(srw.LoadPlane(&f.buffer, plane, profile, md, nullptr, nullptr)) << c.name;
        EXPECT_EQ(srw.LastError(), QString(c.error)) << c.name;
    }
}

TEST(SrwContainer, RowTablePastTheEnd)
{
    SrwRecipe s;
    s.data = plainSamples(flatGrey(64, 48, 9));
    s.rowTable = std::vector<uint32_t>(48, 0);
    QByteArray bytes = makeSrw(s);
    // Cut the file inside the table, which lies behind the strip.
    bytes.chop(100);
    MemoryFile cut(bytes);
    // A cut table does not fail the metadata: the offsets that could be read are kept. The
    // shortage only shows when samples are loaded and rows are left without an offset.
    SrwFileStruct probe(&cut.buffer);
    PContainerNode probeRoot;
    ASSERT_TRUE(probe.ReadMetaData(probeRoot));
    EXPECT_LT(probe.stripOffsets.size(), size_t(48));
    // A table that starts past the end cannot be read at all.
    QByteArray past = makeSrw(s);
    // The table takes 48 * 4 = 192 bytes; the further 8 put its start beyond the end of the file.
    past.chop(48 * 4 + 8);
    FileFormatSRW srw;
    for (const QByteArray& file : {bytes, past}) {
        MemoryFile f(file);
        DataStorage::PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md;
        EXPECT_FALSE(srw.LoadPlane(&f.buffer, plane, profile, md, nullptr, nullptr));
        EXPECT_EQ(srw.LastError(), QString("Read error!"));
    }
}

// Both entry points must refuse these sizes. The strip has only 64 bytes, so a loader that began
// with the samples would be likely to report a read error instead of the size messages expected
// here.
TEST(SrwContainer, MalformedSizesFailBeforeReading)
{
    struct Case {
        const char* name;
        uint32_t width, height;
        unsigned bits;
        uint32_t key;
        const char* error;
    };
    // 300,000 x 4 is only 1.2 million pixels, so it is refused for its width and not its area.
    // With the margins of 0xB399FA35, 40 columns less 92 and 28 and 48 rows less 38 and 20 both
    // fall below zero. Three rows less the top two leave one, which is too few.
    const Case cases[] = {
        {"width 0", 0, 48, 12, 0, "Damaged file!"},
        {"300,000 columns", 300000, 4, 12, 0, "Image is too large!"},
        {"more than 2^31 pixels", 200000, 200000, 12, 0, "Image is too large!"},
        {"bits 0", 64, 48, 0, 0, "Damaged file!"},
        {"bits 32", 64, 48, 32, 0, "Damaged file!"},
        {"margins over the sensor", 40, 48, 12, 0xB399FA35u, "Damaged file!"},
        {"one row left", 64, 3, 12, 0, "Damaged file!"},
    };
    FileFormatSRW srw;
    for (const Case& c : cases) {
        SrwRecipe s;
        s.width = c.width;
        s.height = c.height;
        s.bits = c.bits;
        if (c.key)
            s.model = forgeModel("M", c.key);
        s.data = QByteArray(64, '\0');
        MemoryFile f(makeSrw(s));
        ImageInfoStruct info;
        EXPECT_FALSE(srw.GetImageInfo(&f.buffer, info)) << c.name;
        DataStorage::PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md;
        EXPECT_FALSE(srw.LoadPlane(&f.buffer, plane, profile, md, nullptr, nullptr)) << c.name;
        EXPECT_EQ(srw.LastError(), QString(c.error)) << c.name;
        // The plane must still have its default size, so a refused file leaves no half-prepared
        // image with the caller.
        EXPECT_EQ(plane.size, SizeT<int>()) << c.name;
    }
}

} // namespace

} // namespace SrwContainerTestFile
