/*
 * Builds small Pentax raw files in memory from a PefRecipe, reads them back and compares the
 * result with what went in. The parser tests drive PefFileStruct in a fixed order: ReadMetaData
 * takes margins, levels, white balance and the Huffman table from the directories and the maker
 * note, SetCodec then selects the decoder, and ReadMosaic fills the plane. Tests of the signature,
 * the previews and load errors go through FileFormatPef, whose outcome is a bool plus LastError.
 * PefFileStruct works on a pointer into a MemoryFile, so the MemoryFile is declared first and
 * outlives it.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <random>

#include "fileformat/raw/FileFormatPef.h"
#include "fileformat/raw/PefFileStruct.h"

#include "RawPlaneChecks.h"
#include "RawTestFiles.h"

namespace PefContainerTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest::RawBuild;
using OmbriTest::RawCheck::mosaicOf;
using OmbriTest::RawCheck::window;
namespace Enc = OmbriTest::RawEnc;

// Samples lie in 0 to top - 1. The default top keeps them within 12 bits, so they fit the 12-bit
// group encoding as well as the plain one.
Rows randomRows(uint32_t w, uint32_t h, unsigned seed, unsigned top = 4096)
{
    // The C++ standard fixes the sequence of mt19937, so a seed gives the same rows on every
    // platform. A uniform_int_distribution in place of the modulo would lose that, as its results
    // are left to the library.
    std::mt19937 rng(seed);
    Rows rows(h, std::vector<uint16_t>(w));
    for (auto& r : rows)
        for (auto& v : r)
            v = uint16_t(rng() % top);
    return rows;
}

// A table of 15 codes (lengths 2 to 12) whose symbols are not in numeric order,
// written as the maker note holds it: codes left-aligned in 16 bits.
struct HuffmanTable {
    // counts[i] is the number of codes of i + 1 bits: one of 2 bits, five of 3 bits and one of
    // each length from 4 to 12. The sum, 1 + 5 + 9 = 15, has to match the size of values.
    unsigned char counts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
    // Symbols from the shortest code to the longest: symbol 4 has the 2-bit code, and 0, 1, 2, 3
    // and 5 share the 3-bit length.
    unsigned char values[15] = {4, 0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

    QByteArray noteValue(bool bigEndian) const
    {
        const Enc::Code code = Enc::CanonicalCode(counts, values);
        // The symbols run from 0 to 14 without a gap, so every one of the 15 slots is filled.
        std::vector<unsigned> codes(15), lengths(15);
        for (const auto& kv : code) {
            // The slot is the symbol itself, so the reader has to recover the code order from the
            // codes. Left-aligning puts the first bit of a code at bit 15: the 3-bit code 010
            // becomes 2 << 13 = 0x4000.
            codes[size_t(kv.first)] = kv.second.first << (16 - kv.second.second);
            lengths[size_t(kv.first)] = unsigned(kv.second.second);
        }
        // The first word of the table sets the number of codes. The pairs used in these tests (3
        // with 15 codes, 5 with one, 7 with three, 4 with none) fit (word + 12) mod 16.
        return pentaxHuffmanValue(bigEndian, 3, codes, lengths);
    }
};

struct Loaded {
    bool ok = false;
    QString error;
    DataStorage::PixelPlane plane;
};

// Runs a complete load through the format's entry point, where a failure shows as false and a
// message instead of an exception. The message is copied out because the format object ends with
// this function.
Loaded loadPlane(const QByteArray& bytes, QImage* thumbnail = nullptr)
{
    FileFormatPef pef;
    MemoryFile f(bytes);
    Loaded out;
    FileFormatBase::ProfilePtr profile;
    shared_ptr<MetaData> md(new MetaData);
    out.ok = pef.LoadPlane(&f.buffer, out.plane, profile, md, thumbnail, nullptr);
    out.error = pef.LastError();
    return out;
}

// The model text decides, not the make: a foreign make passes with the right model, while the
// right make with another model does not. The match is case-sensitive, and the EXIF directory and
// the maker note must both be present.
TEST(PefContainer, SignatureTable)
{
    struct Case {
        const char* name;
        std::function<void(PefRecipe&)> change;
        bool accepted;
    };
    const Case cases[] = {
        {"Pentax model and maker note", [](PefRecipe&) {}, true},
        {"big-endian", [](PefRecipe& s) { s.bigEndian = true; }, true},
        {"another make with a Pentax model", [](PefRecipe& s) { s.make = "Ricoh"; }, true},
        {"Pentax make with another model", [](PefRecipe& s) { s.model = "K-TEST"; }, false},
        {"lower-case model", [](PefRecipe& s) { s.model = "pentax x"; }, false},
        {"no maker note", [](PefRecipe& s) { s.makerNote = false; }, false},
        {"no EXIF directory", [](PefRecipe& s) { s.exif = false; }, false},
        {"empty IFD0", [](PefRecipe& s) { s.emptyIfd0 = true; }, false},
    };
    FileFormatPef pef;
    for (const Case& c : cases) {
        PefRecipe s;
        c.change(s);
        MemoryFile f(makePef(s));
        // One format object serves all cases, so without this reset a rejection that set no
        // message would still pass on the text left by the rejection before it.
        pef.SetLastError(QString());
        EXPECT_EQ(pef.CanLoadFile(&f.buffer), c.accepted) << c.name;
        EXPECT_EQ(pef.LastError(), c.accepted ? QString() : QString("Bad File Format")) << c.name;
    }
}

// Both forms in both byte orders: the values behind offsets (four SHORTs of
// "BlackLevel") are found from the file's start or from the note's first byte.
TEST(PefContainer, MakerNoteFormsAndNames)
{
    struct Case {
        const char* name;
        // The file and the note each have a byte order; the last case puts a big-endian note into
        // a little-endian file.
        bool fileBig, aoc, noteBig;
    };
    const Case cases[] = {
        {"AOC, II", false, true, false},
        {"AOC, MM", true, true, true},
        {"PENTAX, II", false, false, false},
        {"PENTAX, MM in an MM file", true, false, true},
        {"PENTAX, MM in an II file", false, false, true},
    };
    for (const Case& c : cases) {
        PefRecipe s;
        s.bigEndian = c.fileBig;
        s.aocForm = c.aoc;
        s.noteBigEndian = c.noteBig;
        s.blackLevel = {60, 61, 62, 63};
        s.modelId = 0x12345;
        // Entries 0 and 2 hold the same code, 0x2000, so the expected order also depends on how a
        // tie is resolved.
        s.huffman = pentaxHuffmanValue(c.noteBig, 7, {0x2000, 0x0000, 0x2000}, {3, 2, 3});
        // 0x000B and 0x0033 share the name PictureMode but hold different values, 1 and 2, which
        // shows below which of them is found.
        s.noteTags = {{0x0011, {5}}, {0x000B, {1}}, {0x0033, {2}}};
        MemoryFile f(makePef(s));
        PefFileStruct pef(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(pef.ReadMetaData(root)) << c.name;
        // Checked after the note has been read: a note in the other byte order must leave the
        // reader in the file's own order.
        EXPECT_EQ(pef.ByteOrder(), c.fileBig ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian) << c.name;
        const PContainerNode note = root.FindContainer("/TMP/MakerNote");
        ASSERT_FALSE(note.IsEmpty()) << c.name;
        EXPECT_EQ(note.GetDataNode(QByteArray("ModelID")).GetValue(0).toUInt(), 0x12345u) << c.name;
        EXPECT_EQ(pef.cameraId, 0x12345u) << c.name;
        // Four levels are in the note, but only the first three are kept.
        EXPECT_EQ(pef.blackLevels, (std::vector<unsigned short>{60, 61, 62})) << c.name;
        EXPECT_FALSE(note.GetDataNode(QByteArray("Unknown (17)")).IsEmpty()) << c.name;
        // The table is not kept as a metadata node; its content goes to huffmanCounts and
        // huffmanValues only.
        EXPECT_TRUE(note.GetDataNode(QByteArray("HuffmanTable")).IsEmpty()) << c.name;
        EXPECT_EQ(note.GetDataNode(QByteArray("PictureMode")).GetValue(0).toUInt(), 2u) << c.name;
        // Symbols sorted by code: entry 1 with 0x0000 comes first, then entries 0 and 2, whose
        // equal codes stay in index order.
        EXPECT_EQ(pef.huffmanValues, (std::vector<unsigned char>{1, 0, 2})) << c.name;
        std::vector<unsigned char> counts(16, 0);
        // Index is length - 1: one code of 2 bits and two of 3 bits.
        counts[1] = 1;
        counts[2] = 2;
        EXPECT_EQ(pef.huffmanCounts, counts) << c.name;
    }
}

TEST(PefContainer, TagNames)
{
    // An id without a name shows its number in decimal: 0x0011 is 17.
    EXPECT_EQ(PefFileStruct::MakerNoteTagName(0x0011), QByteArray("Unknown (17)"));
    EXPECT_EQ(PefFileStruct::MakerNoteTagName(0x000B), QByteArray("PictureMode"));
    EXPECT_EQ(PefFileStruct::MakerNoteTagName(0x0033), QByteArray("PictureMode"));
    EXPECT_EQ(PefFileStruct::MakerNoteTagName(0x003C), QByteArray("AFPointsInFocus"));
    EXPECT_EQ(PefFileStruct::MakerNoteTagName(0x0E00), QByteArray("PrintIM"));
    EXPECT_EQ(PefFileStruct::MakerNoteTagName(0x0220), QByteArray("HuffmanTable"));
}

// A bad length leaves both tables as they were; a table that is too short for
// its codes is refused before reading them.
TEST(PefContainer, HuffmanTableCheckedBeforeChange)
{
    struct Case {
        const char* name;
        QByteArray value;
    };
    // Lengths must lie in 1 to 16, so 0 and 17 are the nearest values outside. In the third case
    // the first word announces three codes, which need 3 * 3 + 14 = 23 bytes, but one length is
    // left out.
    const Case cases[] = {
        {"length 0", pentaxHuffmanValue(false, 7, {0x2000, 0x0000, 0x2000}, {3, 0, 3})},
        {"length 17", pentaxHuffmanValue(false, 7, {0x2000, 0x0000, 0x2000}, {3, 2, 17})},
        {"value shorter than 3n + 14", pentaxHuffmanValue(false, 7, {0x2000, 0x0000, 0x2000}, {3, 2})},
        {"too short for the first word", QByteArray(1, '\x07')},
    };
    for (const Case& c : cases) {
        MemoryFile f(makePef(PefRecipe()));
        PefFileStruct pef(&f.buffer);
        // A valid table of one code is loaded first; with empty tables, a refusal that cleared
        // them would look the same as one that left them alone.
        pef.ReadHuffmanTable(pentaxHuffmanValue(false, 5, {0x8000}, {1}), BaseReadWrite::LittleEndian);
        const std::vector<unsigned char> counts = pef.huffmanCounts, values = pef.huffmanValues;
        ASSERT_EQ(values, std::vector<unsigned char>{0});
        try {
            pef.ReadHuffmanTable(c.value, BaseReadWrite::LittleEndian);
            // Reached only when no exception was thrown; without it, an accepted bad table would
            // pass unnoticed as long as the content stayed equal.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.message(), QString("Read error!")) << c.name;
        }
        EXPECT_EQ(pef.huffmanCounts, counts) << c.name;
        EXPECT_EQ(pef.huffmanValues, values) << c.name;
    }
    // n = 0 needs 14 bytes only and gives no codes.
    MemoryFile f(makePef(PefRecipe()));
    PefFileStruct pef(&f.buffer);
    pef.ReadHuffmanTable(pentaxHuffmanValue(true, 4, {}, {}), BaseReadWrite::BigEndian);
    EXPECT_TRUE(pef.huffmanValues.empty());
    EXPECT_EQ(pef.huffmanCounts, std::vector<unsigned char>(16, 0));

    // In a file, a bad length ends the note: entries after it are not read.
    PefRecipe s;
    s.huffman = pentaxHuffmanValue(false, 7, {0x2000, 0x0000, 0x2000}, {3, 0, 3});
    s.whitePoint = {512, 256, 256, 384};
    // 0x0229 is the entry found as SerialNumber. It comes after the table's 0x0220, so it is lost
    // with the rest of the note, while WhitePoint comes before the table and survives.
    s.noteTags = {{0x0229, {1}}};
    MemoryFile g(makePef(s));
    PefFileStruct bad(&g.buffer);
    PContainerNode root;
    // The bad table is no failure of the file: the read still succeeds, and the tables stay empty.
    ASSERT_TRUE(bad.ReadMetaData(root));
    const PContainerNode note = root.FindContainer("/TMP/MakerNote");
    EXPECT_FALSE(note.GetDataNode(QByteArray("WhitePoint")).IsEmpty());
    EXPECT_TRUE(note.GetDataNode(QByteArray("SerialNumber")).IsEmpty());
    EXPECT_TRUE(bad.huffmanValues.empty());
}

TEST(PefContainer, DecodersDecodeTheirMosaic)
{
    const uint32_t w = 64, h = 20;
    const HuffmanTable table;
    struct Case {
        const char* name;
        uint32_t compression;
        bool bigEndian;
        std::function<QByteArray(const Rows&, bool)> encode;
    };
    // The Huffman stream is encoded alike for II and MM; only the words around it change order.
    // Plain samples do follow the file's byte order, which is why encode receives the flag.
    const Case cases[] = {
        {"65535 Huffman, II", 65535, false,
         [&](const Rows& r, bool) {
             return toBytes(Enc::EncodePredictedHuffman(r, Enc::CanonicalCode(table.counts, table.values)));
         }},
        {"65535 Huffman, MM", 65535, true,
         [&](const Rows& r, bool) {
             return toBytes(Enc::EncodePredictedHuffman(r, Enc::CanonicalCode(table.counts, table.values)));
         }},
        {"32773 12-bit groups", 32773, false,
         [](const Rows& r, bool) { return toBytes(Enc::EncodeByteGroups(r, false, false)); }},
        {"1 plain, II", 1, false, [](const Rows& r, bool big) { return plainSamples(r, big); }},
        {"1 plain, MM", 1, true, [](const Rows& r, bool big) { return plainSamples(r, big); }},
        {"7 reads plain", 7, false, [](const Rows& r, bool big) { return plainSamples(r, big); }},
    };
    for (const Case& c : cases) {
        // The seed differs from case to case (65535, 65536, 32773, 1, 2, 7), so no two cases share
        // a mosaic by design, yet each repeats exactly from run to run.
        const Rows rows = randomRows(w, h, c.compression + c.bigEndian);
        PefRecipe s;
        s.bigEndian = c.bigEndian;
        s.width = w;
        s.height = h;
        s.compression = c.compression;
        // Every case carries the table, also those without Huffman data, so the decoder has to be
        // chosen by the compression value and not by the presence of a table.
        s.huffman = table.noteValue(c.bigEndian);
        s.strips = {c.encode(rows, c.bigEndian)};
        MemoryFile f(makePef(s));
        PefFileStruct pef(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(pef.ReadMetaData(root)) << c.name;
        // Has to come after ReadMetaData, which supplies the compression and the table, and before
        // ReadMosaic, which decodes with the selected codec.
        pef.SetCodec();
        DataStorage::PixelPlane plane;
        pef.ReadMosaic(plane, nullptr);
        ASSERT_EQ(plane.size, SizeT<int>(int(w), int(h))) << c.name;
        EXPECT_EQ(mosaicOf(plane), window(rows, 0, 0, w, h)) << c.name;
    }
}

// Margins are looked up by ModelID or by a key derived from the model text, and an unknown key
// crops nothing. For 0x12DB8 the 128 x 40 mosaic shrinks to 128 - 0 - 52 = 76 by 40 - 2 - 12 = 26.
TEST(PefContainer, MarginsWhiteAndBlackFromTheNote)
{
    const uint32_t w = 128, h = 40;
    const Rows rows = randomRows(w, h, 11);
    struct Case {
        const char* name;
        std::function<void(PefRecipe&)> change;
        uint32_t top, left, right, bottom;
        std::vector<unsigned short> black;  // empty: estimated
        float wb0, wb2;
    };
    // With four black levels the first three are used; with two, the first one fills all three.
    // White balance divides the outer WhitePoint values by the middle ones, 512 / 256 = 2.0 and
    // 384 / 256 = 1.5. A zero in either middle value drops the whole entry, so both factors stay
    // at 1.
    const Case cases[] = {
        {"ModelID 0x12DB8", [](PefRecipe& s) { s.modelId = 0x12DB8; }, 2, 0, 52, 12, {}, 1, 1},
        {"model-text key", [](PefRecipe& s) { s.model = forgeModel("PENTAX ", 0x4315BB1Du); }, 0, 10, 32, 0, {}, 1, 1},
        {"ModelID wins over the model text",
         [](PefRecipe& s) {
             s.model = forgeModel("PENTAX ", 0x4680EE37u);
             s.modelId = 0x12DB8;
         },
         2, 0, 52, 12, {}, 1, 1},
        {"key not in the table", [](PefRecipe& s) { s.modelId = 0x99999; }, 0, 0, 0, 0, {}, 1, 1},
        {"BlackLevel with 4 values", [](PefRecipe& s) { s.blackLevel = {10, 20, 30, 40}; }, 0, 0, 0, 0, {10, 20, 30}, 1, 1},
        {"BlackLevel with 2 values", [](PefRecipe& s) { s.blackLevel = {10, 20}; }, 0, 0, 0, 0, {10, 10, 10}, 1, 1},
        {"WhitePoint", [](PefRecipe& s) { s.whitePoint = {512, 256, 256, 384}; }, 0, 0, 0, 0, {}, 2.0f, 1.5f},
        {"WhitePoint of 3 values ignored", [](PefRecipe& s) { s.whitePoint = {512, 256, 256}; }, 0, 0, 0, 0, {}, 1, 1},
        {"WhitePoint with a zero divisor ignored", [](PefRecipe& s) { s.whitePoint = {512, 0, 256, 384}; }, 0, 0, 0, 0, {}, 1, 1},
        {"WhitePoint with the other zero divisor ignored", [](PefRecipe& s) { s.whitePoint = {512, 256, 0, 384}; }, 0, 0, 0, 0, {}, 1, 1},
    };
    for (const Case& c : cases) {
        PefRecipe s;
        s.width = w;
        s.height = h;
        s.strips = {plainSamples(rows)};
        // Applied after the common settings, so a case can override any of them.
        c.change(s);
        MemoryFile f(makePef(s));
        PefFileStruct pef(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(pef.ReadMetaData(root)) << c.name;
        EXPECT_EQ(pef.marginTop, c.top) << c.name;
        EXPECT_EQ(pef.marginLeft, c.left) << c.name;
        EXPECT_EQ(pef.marginRight, c.right) << c.name;
        EXPECT_EQ(pef.marginBottom, c.bottom) << c.name;
        EXPECT_EQ(pef.outputWidth, w - c.left - c.right) << c.name;
        EXPECT_EQ(pef.outputHeight, h - c.top - c.bottom) << c.name;
        EXPECT_FLOAT_EQ(pef.whiteBalance[0], c.wb0) << c.name;
        EXPECT_FLOAT_EQ(pef.whiteBalance[1], 1.0f) << c.name;
        EXPECT_FLOAT_EQ(pef.whiteBalance[2], c.wb2) << c.name;
        EXPECT_FLOAT_EQ(pef.whiteBalance[3], 1.0f) << c.name;
        // The neutral is the reciprocal of the factor, such as 1 / 2.0 = 0.5. It has to be
        // computed in double: 1 / 1.5 rounded to float would miss the tolerance of 4 units in the
        // last place.
        EXPECT_DOUBLE_EQ(pef.asShotNeutral[0], 1.0 / c.wb0) << c.name;
        EXPECT_DOUBLE_EQ(pef.asShotNeutral[2], 1.0 / c.wb2) << c.name;
        if (!c.black.empty())
            EXPECT_EQ(pef.blackLevels, c.black) << c.name;
        EXPECT_EQ(pef.whiteLevel, 4095u) << c.name;
        pef.SetCodec();
        DataStorage::PixelPlane plane;
        pef.ReadMosaic(plane, nullptr);
        // The samples must equal the input exactly, so ReadMosaic crops but neither subtracts
        // black nor applies white balance. The estimated black levels are checked only after this
        // call.
        EXPECT_EQ(mosaicOf(plane), window(rows, c.top, c.left, pef.outputWidth, pef.outputHeight)) << c.name;
        if (c.black.empty())
            EXPECT_EQ(pef.blackLevels.size(), 3u) << c.name;
    }
}

// The list holds the shortest and longest focal length, then the f-number at each: 17 to 70 mm
// with 2.8 to 4. An unknown id or a value of a single byte gives an empty list and does not fail
// the read.
TEST(PefContainer, LensType)
{
    struct Case {
        QByteArray bytes;
        QList<float> expect;
    };
    // The explicit lengths are needed for the value with zero bytes, which would otherwise end at
    // the first of them.
    const Case cases[] = {
        {QByteArray("\x03\x11", 2), {85, 85, 2.8f, 2.8f}},
        {QByteArray("\x08\x0E\x00\x00", 4), {17, 70, 2.8f, 4}},
        {QByteArray("\x15\x01", 2), {8.5f, 8.5f, 1.9f, 1.9f}},
        {QByteArray("\x16\x05", 2), {18, 18, 8, 8}},
        {QByteArray("\x03\x12", 2), {}},
        {QByteArray("\x03", 1), {}},
    };
    for (const Case& c : cases) {
        PefRecipe s;
        s.lens = c.bytes;
        MemoryFile f(makePef(s));
        PefFileStruct pef(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(pef.ReadMetaData(root));
        EXPECT_EQ(pef.lensInfo, c.expect) << c.bytes.toHex().constData();
    }
    EXPECT_TRUE(PefFileStruct::GetLensType(0).isEmpty());
    EXPECT_EQ(PefFileStruct::GetLensType(0x0314), (QList<float>{35, 80, 4, 5.6f}));
    EXPECT_EQ(PefFileStruct::GetLensType(0x031A), (QList<float>{250, 600, 5.6f, 5.6f}));
    EXPECT_EQ(PefFileStruct::GetLensType(0x1508), (QList<float>{3.8f, 5.9f, 3.7f, 4}));
}

// The smallest preview that reaches the requested size is taken, and the largest one if none does.
// The two previews differ in colour, so a pixel tells which was loaded.
TEST(PefContainer, PreviewsBySize)
{
    PefRecipe s;
    s.preview1 = jpegPreview(160, 120, 250, 10, 10);
    s.preview2 = jpegPreview(640, 480, 10, 10, 250);
    const QByteArray bytes = makePef(s);
    FileFormatPef entry;
    {
        MemoryFile f(bytes);
        const std::list<SizeT<int>> sizes = entry.GetThumbnailSizes(&f.buffer);
        // The largest size comes first, although the small preview belongs to the earlier
        // directory.
        EXPECT_EQ(sizes, (std::list<SizeT<int>>{SizeT<int>(640, 480), SizeT<int>(160, 120)}));
    }
    struct Case {
        unsigned size;
        bool red;  // IFD1's preview
    };
    // 160 equals the small preview's width and still selects it, 161 is the first size that needs
    // the 640 x 480 one, and 1000 exceeds both.
    for (const Case& c : {Case{160, true}, Case{100, true}, Case{161, false}, Case{1000, false}}) {
        MemoryFile f(bytes);
        QImage image;
        ASSERT_TRUE(entry.LoadThumbnail(&f.buffer, image, c.size, nullptr)) << c.size;
        const QRgb p = image.pixel(image.width() / 2, image.height() / 2);
        // Only the stronger channel is compared, as JPEG does not keep exact values.
        EXPECT_EQ(qRed(p) > qBlue(p), c.red) << c.size;
    }
    PefRecipe none;
    MemoryFile f(makePef(none));
    QImage image;
    EXPECT_FALSE(entry.LoadThumbnail(&f.buffer, image, 160, nullptr));
    EXPECT_TRUE(entry.GetThumbnailSizes(&f.buffer).empty());
}

// Compression 65535 needs a table that makes a code tree, checked before any row.
TEST(PefContainer, HuffmanWithoutUsableTableFails)
{
    struct Case {
        const char* name;
        QByteArray table;
        const char* error;
    };
    // There are only two codes of one bit, so three cannot form a tree. Each length is valid by
    // itself, so the note accepts this table; had it been refused there, no codes would remain and
    // the message would be "Damaged file!".
    const Case cases[] = {
        {"no HuffmanTable", QByteArray(), "Damaged file!"},
        {"no codes", pentaxHuffmanValue(false, 4, {}, {}), "Damaged file!"},
        {"three codes of one bit", pentaxHuffmanValue(false, 7, {0, 0x8000, 0x8000}, {1, 1, 1}), "Read error!"},
    };
    for (const Case& c : cases) {
        PefRecipe s;
        s.compression = 65535;
        s.huffman = c.table;
        // The strip holds data, so the failure is due to the table and not to an empty strip.
        s.strips = {QByteArray(4000, '\0')};
        const Loaded l = loadPlane(makePef(s));
        EXPECT_FALSE(l.ok) << c.name;
        EXPECT_EQ(l.error, QString(c.error)) << c.name;
    }
}
} // namespace

} // namespace PefContainerTestFile
