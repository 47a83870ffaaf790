/*
 * Builds ORF files in memory from an `OrfRecipe`, reads them back and compares pixels, margins,
 * maker-note nodes and errors with what the recipe put in. Some tests drive `OrfFileStruct` step
 * by step; others go through the `FileFormatOrf` entry, which reports failure by its return value
 * and `LastError`. The direct route has a fixed order: `ReadMetaData` fills the layout, margins
 * and camera id, `SetCodec` follows, and then come `ReadMosaic` or `ReadReducedImage2`;
 * `SetMatrix` also comes after `ReadMetaData`. `readMosaic` and `loadPlane` wrap the two routes.
 * The tests share no state, since each builds its own files and readers.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <random>

#include "fileformat/raw/FileFormatOrf.h"
#include "fileformat/raw/OrfFileStruct.h"
#include "fileformat/raw/RawCameraMatrices.h"

#include "RawPlaneChecks.h"
#include "RawTestFiles.h"

namespace OrfContainerTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest::RawBuild;
using OmbriTest::RawCheck::mosaicOf;
using OmbriTest::RawCheck::window;
namespace Enc = OmbriTest::RawEnc;

// `top` is exclusive and must not be 0: 4096 gives samples that fit 12 bits, 65536 the whole
// 16-bit range. The generator starts from `seed`, so a failing case comes back with the same
// samples on the next run.
Rows randomRows(uint32_t w, uint32_t h, unsigned seed, unsigned top = 4096)
{
    std::mt19937 rng(seed);
    Rows rows(h, std::vector<uint16_t>(w));
    for (auto& r : rows)
        for (auto& v : r)
            v = uint16_t(rng() % top);
    return rows;
}

// The result of either route. `ok` false with an empty `error` is a distinct outcome of
// `readMosaic`: the metadata was refused without an exception.
struct Read {
    bool ok = false;
    QString error;
    DataStorage::PixelPlane plane;
};

// ReadMetaData, SetCodec and the full-size reader of the entry's choice.
Read readMosaic(const QByteArray& bytes)
{
    // Declared before the reader that holds a pointer to its buffer, so it is destroyed after it.
    MemoryFile f(bytes);
    Read out;
    try {
        OrfFileStruct orf(&f.buffer);
        PContainerNode root;
        // A refusal here leaves `error` empty, which lets a test tell it from damage found later
        // and thrown.
        if (!orf.ReadMetaData(root))
            return out;
        orf.SetCodec();
        orf.ReadMosaic(out.plane, nullptr);
        // Reached only when no step threw. Exceptions of other types are not caught and fail the
        // calling test.
        out.ok = true;
    } catch (const FileFormatError& e) {
        out.error = e.message();
    }
    return out;
}

// The same bytes through the public entry. Failure arrives as a return value and a message instead
// of an exception, and a thumbnail is asked for only when the caller passes an image.
Read loadPlane(const QByteArray& bytes, QImage* thumbnail = nullptr)
{
    FileFormatOrf orf;
    MemoryFile f(bytes);
    Read out;
    FileFormatBase::ProfilePtr profile;
    shared_ptr<MetaData> md(new MetaData);
    out.ok = orf.LoadPlane(&f.buffer, out.plane, profile, md, thumbnail, nullptr);
    out.error = orf.LastError();
    return out;
}

TEST(OrfContainer, Signatures)
{
    FileFormatOrf entry;
    for (const char* sig : {"IIRO", "MMOR", "IIRS", "MMSR", "IIRX", "II*\0", "MMRO"}) {
        OrfRecipe s;
        // The explicit length keeps the zero byte that ends "II*\0"; built from the bare C string,
        // the signature would be three bytes long.
        s.signature = QByteArray(sig, 4);
        MemoryFile f(makeOrf(s));
        const bool accepted = s.signature == "IIRO" || s.signature == "MMOR" || s.signature == "IIRS" ||
                              s.signature == "MMSR";
        // One entry serves all seven signatures, so the message of a refused one is cleared before
        // the next call. Otherwise an accepted signature could seem to have set an error.
        entry.SetLastError(QString());
        EXPECT_EQ(entry.CanLoadFile(&f.buffer), accepted) << sig;
        EXPECT_EQ(entry.LastError(), accepted ? QString() : QString("Bad File Format")) << sig;
    }
}

// The decoder by bits, signature, layout and maker-note header, each giving
// back the mosaic it was written from.
TEST(OrfContainer, DataLayoutsDecodeTheirMosaic)
{
    const uint32_t w = 80, h = 20;  // 1,600 pixels: the packed layout's 2,560 bytes hold whole groups
    struct Case {
        const char* name;
        QByteArray signature;
        int bits;
        OrfRecipe::Note note;
        std::function<QByteArray(const Rows&, bool)> encode;
        // The expected right margin. The value 20 also stands for the packed layout in the checks
        // below, so a new case with that margin would be taken as packed.
        uint32_t right;
        // Exclusive bound of the samples; it must fit what the encoder stores, hence 4096 for the
        // 12-bit forms.
        unsigned top;
    };
    const Case cases[] = {
        {"12-bit words, standard, II", "IIRO", 12, OrfRecipe::Short,
         [](const Rows& r, bool big) { return toBytes(Enc::EncodePackedWords(r, 12, false, big)); }, 0, 4096},
        {"12-bit words, standard, MM", "MMOR", 12, OrfRecipe::Short,
         [](const Rows& r, bool big) { return toBytes(Enc::EncodePackedWords(r, 12, false, big)); }, 0, 4096},
        {"three-byte groups, alternative", "IIRS", 12, OrfRecipe::Short,
         [](const Rows& r, bool) { return toBytes(Enc::EncodeByteGroups(r, false, false)); }, 0, 4096},
        {"packed layout with filler bytes", "IIRO", 12, OrfRecipe::Short,
         [](const Rows& r, bool) {
             QByteArray b = toBytes(Enc::EncodeByteGroups(r, true, true));
             // Gives 20 * 80 * 8 / 5 = 2,560 bytes. Five times the byte count then equals eight
             // times the 1,600 pixels, the relation by which the packed layout is recognised.
             b.resize(int(r.size() * r[0].size() * 8 / 5));
             return b;
         },
         20, 4096},
        {"plain 16-bit, short header", "IIRO", 16, OrfRecipe::Short,
         [](const Rows& r, bool big) { return plainSamples(r, big); }, 0, 65536},
        {"plain 16-bit, MM", "MMOR", 16, OrfRecipe::Short,
         [](const Rows& r, bool big) { return plainSamples(r, big); }, 0, 65536},
        {"Olympus-compressed 7 bytes in, long header", "IIRO", 16, OrfRecipe::Long,
         [](const Rows& r, bool) { return QByteArray(7, '\x55') + toBytes(Enc::EncodeOlympus(r)); }, 0, 4096},
        {"12-bit with the long header is not compressed", "IIRO", 12, OrfRecipe::Long,
         [](const Rows& r, bool big) { return toBytes(Enc::EncodePackedWords(r, 12, false, big)); }, 0, 4096},
    };
    for (const Case& c : cases) {
        const Rows rows = randomRows(w, h, unsigned(c.bits) + c.right, c.top);
        OrfRecipe s;
        s.signature = c.signature;
        s.width = w;
        s.length = h;
        s.bits = c.bits;
        s.note = c.note;
        // One entry of no interest to the test, so that the maker note is not empty: a note
        // without entries leaves no container.
        s.main.set(0x0000, {1});
        // The byte order comes from the signature, so the signature has to be set before the
        // samples are encoded.
        s.strips = {c.encode(rows, s.bigEndian())};
        MemoryFile f(makeOrf(s));
        OrfFileStruct orf(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(orf.ReadMetaData(root)) << c.name;
        EXPECT_EQ(orf.packedLayout, c.right == 20) << c.name;
        EXPECT_EQ(orf.marginRight, c.right) << c.name;
        // Expected alike for 12-bit and 16-bit files, whatever the layout or the largest sample.
        EXPECT_EQ(orf.whiteLevel, 4000u) << c.name;
        orf.SetCodec();
        DataStorage::PixelPlane plane;
        orf.ReadMosaic(plane, nullptr);
        // Stops the case on a wrong size, before the sample comparison that relies on it. For the
        // packed case the width is 80 - 20 = 60.
        ASSERT_EQ(plane.size, SizeT<int>(int(w - c.right), int(h))) << c.name;
        // The filler columns at the right are left out of the expected window, so only the first
        // 60 columns of the packed case are compared.
        EXPECT_EQ(mosaicOf(plane), window(rows, 0, 0, w - c.right, h)) << c.name;
    }
}

// Photometric interpretation 2: the strips hold the even rows, a short strip,
// then the odd rows; the gap rows between the fields are dropped.
TEST(OrfContainer, InterlacedFieldsWithAShortStrip)
{
    const uint32_t w = 16, h = 10;
    const Rows rows = randomRows(w, h, 5, 65536);
    // Collects `count` rows of one field, skipping `from` rows of that field: `first` is 0 for the
    // even rows and 1 for the odd ones. For example, `field(1, 2, 2)` takes rows 1 + 2 * 2 = 5 and
    // 1 + 2 * 3 = 7.
    auto field = [&](uint32_t first, uint32_t from, uint32_t count) {
        Rows part;
        for (uint32_t k = 0; k < count; ++k)
            part.push_back(rows[first + 2 * (from + k)]);
        return plainSamples(part);
    };
    // Five even rows in strips of 2, 2, 1; five odd rows likewise.
    for (bool reduced : {false, true}) {
        // The file is the same in both rounds; only the reader differs, full size first and half
        // size second.
        OrfRecipe s;
        s.width = w;
        s.length = h;
        s.bits = 16;
        s.photometric = 2;
        s.rowsPerStrip = 2;
        s.note = OrfRecipe::Short;
        s.main.set(0x0000, {1});
        s.strips = {field(0, 0, 2), field(0, 2, 2), field(0, 4, 1), field(1, 0, 2), field(1, 2, 2), field(1, 4, 1)};
        MemoryFile f(makeOrf(s));
        OrfFileStruct orf(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(orf.ReadMetaData(root));
        // Three strips of two rows have room for six rows, but the even field has five: 3 * 2 - 5
        // = 1 row of gap before the odd field. A reader that ignored it would take the odd rows
        // from the wrong place.
        EXPECT_EQ(orf.fieldGap, 1);
        orf.SetCodec();
        DataStorage::PixelPlane plane;
        if (!reduced) {
            orf.ReadMosaic(plane, nullptr);
            EXPECT_EQ(mosaicOf(plane), window(rows, 0, 0, w, h));
            continue;
        }
        // Makes one output pixel from each 2 x 2 cell, so both fields are needed for a single
        // output row.
        orf.ReadReducedImage2(plane, nullptr);
        ASSERT_EQ(plane.size, SizeT<int>(int(w / 2), int(h / 2)));
        // R G / G B: red from the upper row, the lower green, blue.
        const std::vector<uint16_t> r = OmbriTest::RawCheck::channelOf(plane, 0);
        const std::vector<uint16_t> g = OmbriTest::RawCheck::channelOf(plane, 1);
        const std::vector<uint16_t> b = OmbriTest::RawCheck::channelOf(plane, 2);
        for (uint32_t y = 0; y < h / 2; ++y)
            for (uint32_t x = 0; x < w / 2; ++x) {
                // Output pixel (3, 1) has index 1 * 8 + 3 = 11 and must hold red from
                // `rows[2][6]`, green from `rows[3][6]` and blue from `rows[3][7]`. Red comes from
                // the even field and the other two from the odd one, so a shift of either field
                // shows.
                const size_t i = size_t(y) * (w / 2) + x;
                EXPECT_EQ(r[i], rows[2 * y][2 * x]) << x << "," << y;
                EXPECT_EQ(g[i], rows[2 * y + 1][2 * x]) << x << "," << y;
                EXPECT_EQ(b[i], rows[2 * y + 1][2 * x + 1]) << x << "," << y;
            }
    }
}

// Without a usable row count, several strips cannot be mapped to rows and the read must fail; a
// single strip needs no such count and must still decode.
TEST(OrfContainer, StripLayoutsWithoutARowSize)
{
    struct Case {
        const char* name;
        std::function<void(OrfRecipe&)> change;
        bool damaged;
    };
    // 16 x 8 samples of two bytes: 256 bytes, 32 to a row. The halves of the first case hold four
    // whole rows each, so only the zero row count can make it fail; the second case's first strip
    // has 3 bytes where a row needs 32.
    const QByteArray rows = plainSamples(flatGrey(16, 8, 1000));
    const Case cases[] = {
        {"two strips, RowsPerStrip 0",
         [&](OrfRecipe& s) {
             s.rowsPerStripZero = true;
             s.strips = {rows.left(rows.size() / 2), rows.mid(rows.size() / 2)};
         },
         true},
        {"first strip shorter than a row",
         [&](OrfRecipe& s) {
             s.rowsPerStrip = 4;
             s.strips = {rows.left(3), rows.mid(3)};
         },
         true},
        {"one strip, RowsPerStrip 0", [&](OrfRecipe& s) { s.rowsPerStripZero = true; s.strips = {rows}; }, false},
    };
    for (const Case& c : cases) {
        OrfRecipe s;
        s.width = 16;
        s.length = 8;
        s.bits = 16;
        s.note = OrfRecipe::None;
        c.change(s);
        const Read r = readMosaic(makeOrf(s));
        EXPECT_EQ(r.ok, !c.damaged) << c.name;
        // The exact message proves that the failure was thrown as damage. A plain refusal by
        // `ReadMetaData` would leave the text empty and fail here.
        EXPECT_EQ(r.error, c.damaged ? QString("Damaged file!") : QString()) << c.name;
        if (!c.damaged)
            EXPECT_EQ(mosaicOf(r.plane), std::vector<uint16_t>(16 * 8, 1000)) << c.name;
    }
}

// 65,536 x 8,194 pixels: a single strip count whose five-fold matches the
// pixels times eight only in 32-bit arithmetic.
TEST(OrfContainer, PackedLayoutTestInSixtyFourBits)
{
    // The pixels times eight are 4,296,015,872 and five times the patched count is 17,180,917,760.
    // They differ, yet both leave 1,048,576 modulo 2^32, so a product cut to 32 bits would report
    // the packed layout and its margin.
    OrfRecipe s;
    s.width = 65536;
    s.length = 8194;
    s.note = OrfRecipe::None;
    // Two bytes are enough because the test stops after the metadata and reads no samples.
    s.strips = {QByteArray(2, '\0')};
    QByteArray bytes = makeOrf(s);
    // Patch the StripByteCounts value (a LONG held in the entry) to 3,436,183,552.
    const QByteArray entry("\x17\x01\x04\x00\x01\x00\x00\x00", 8);
    const int at = bytes.indexOf(entry);
    // `indexOf` gives -1 when the pattern is absent, and the patch below would then write to the
    // wrong bytes.
    ASSERT_GT(at, 0);
    const uint32_t count = 3436183552u;
    // Lowest byte first, as the file is little-endian. The value starts 8 bytes into the entry,
    // behind the tag, type and count.
    for (int i = 0; i < 4; ++i)
        bytes[at + 8 + i] = char((count >> (8 * i)) & 0xFF);
    MemoryFile f(bytes);
    OrfFileStruct orf(&f.buffer);
    PContainerNode root;
    ASSERT_TRUE(orf.ReadMetaData(root));
    EXPECT_FALSE(orf.packedLayout);
    EXPECT_EQ(orf.marginRight, 0u);
}

TEST(OrfContainer, MakerNoteHeadersAndSubDirectories)
{
    struct Case {
        const char* name;
        std::function<void(OrfRecipe&)> change;
        bool container;
        // Expected for the long header in either byte order and not for the short one.
        bool compressed;
    };
    const Case cases[] = {
        {"long header, II", [](OrfRecipe&) {}, true, true},
        {"long header, MM note in an II file", [](OrfRecipe& s) { s.noteBigEndian = true; }, true, true},
        {"long header, II note in an MM file", [](OrfRecipe& s) { s.signature = "MMOR"; }, true, true},
        {"short header", [](OrfRecipe& s) { s.note = OrfRecipe::Short; }, true, false},
        {"short header, MM file", [](OrfRecipe& s) { s.note = OrfRecipe::Short; s.signature = "MMOR"; }, true, false},
        {"embedded sub-directory", [](OrfRecipe& s) { s.processingEmbedded = true; }, true, true},
        {"embedded, MM note", [](OrfRecipe& s) { s.processingEmbedded = true; s.noteBigEndian = true; }, true, true},
        {"long header with another mark reads big-endian", [](OrfRecipe& s) { s.noteBigEndian = true; s.noteMark = "XY"; }, true, true},
    };
    for (const Case& c : cases) {
        OrfRecipe s;
        s.bits = 16;
        // 0x0500 has no name of its own, and 0x1017 gives a red balance that must lose to the
        // levels of the image-processing directory.
        s.main.set(0x1017, {300}).set(0x0500, {1}).set(0x1012, {64, 65, 66, 67});
        s.processing.set(0x0100, {512, 384});
        // Bytes 0, 2 and 3 are the key: 0, 1, 0.
        s.equipment.setBytes(0x0201, QByteArray("\x00\x07\x01\x00\x00\x00", 6));
        // Runs after the defaults, so a case can replace any of them.
        c.change(s);
        MemoryFile f(makeOrf(s));
        OrfFileStruct orf(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(orf.ReadMetaData(root)) << c.name;
        // The file's byte order follows its signature, even in the cases where the note is written
        // in the other order.
        EXPECT_EQ(orf.ByteOrder(), s.bigEndian() ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian) << c.name;
        const PContainerNode note = root.FindContainer("/TMP/MakerNote");
        ASSERT_FALSE(note.IsEmpty()) << c.name;
        EXPECT_EQ(orf.compressedMark, c.compressed) << c.name;
        EXPECT_EQ(note.GetDataNode(QByteArray("RedBalance")).GetValue(0).toUInt(), 300u) << c.name;
        // The fallback name carries the tag in decimal: 0x0500 is 1280.
        EXPECT_FALSE(note.GetDataNode(QByteArray("Unknown (1280)")).IsEmpty()) << c.name;
        // The entry that points to the sub-directory leaves no data node; its contents appear as
        // the container checked next.
        EXPECT_TRUE(note.GetDataNode(QByteArray("ImageProcessingIFD")).IsEmpty()) << c.name;
        const PContainerNode processing = note.GetSubContainer(QByteArray("ImageProcessingTags"));
        ASSERT_FALSE(processing.IsEmpty()) << c.name;
        EXPECT_EQ(processing.GetDataNode(QByteArray("WB_RBLevels")).GetValue(1).toUInt(), 384u) << c.name;
        // The levels are divided by 256: 512 gives 2.0 and 384 gives 1.5, with green at 1. The
        // "RedBalance" of 300 would have given about 1.17. The neutral values below are the
        // reciprocals: 0.5, 1 and 2/3.
        EXPECT_FLOAT_EQ(orf.whiteBalance[0], 2.0f) << c.name;
        EXPECT_FLOAT_EQ(orf.whiteBalance[1], 1.0f) << c.name;
        EXPECT_FLOAT_EQ(orf.whiteBalance[2], 1.5f) << c.name;
        EXPECT_DOUBLE_EQ(orf.asShotNeutral[0], 0.5) << c.name;
        EXPECT_DOUBLE_EQ(orf.asShotNeutral[1], 1.0) << c.name;
        EXPECT_DOUBLE_EQ(orf.asShotNeutral[2], 2.0 / 3.0) << c.name;
        // No "BlackLevel2": the main directory's "BlackLevel" (out of line).
        EXPECT_EQ(orf.blackLevels, (std::vector<unsigned short>{64, 65, 66, 67})) << c.name;
        // The lens found for the key 0, 1, 0, the first row of the lens table test.
        EXPECT_EQ(orf.lensInfo, (QList<float>{50, 50, 2, 2})) << c.name;
    }
}

TEST(OrfContainer, MakerNoteEdgeCases)
{
    // No entries: no container, the compressed mark all the same.
    {
        OrfRecipe s;
        s.bits = 16;
        MemoryFile f(makeOrf(s));
        OrfFileStruct orf(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(orf.ReadMetaData(root));
        EXPECT_TRUE(root.FindContainer("/TMP/MakerNote").IsEmpty());
        EXPECT_TRUE(orf.compressedMark);
    }
    // A sub-directory entry of four bytes has no "Offset": skipped, not read
    // from the file's start (whose first entry would fail at once, leaving an
    // empty container behind).
    {
        OrfRecipe s;
        s.main.set(0x1017, {300}).setBytes(0x2040, QByteArray("\x01\x00\x00\x00", 4));
        MemoryFile f(makeOrf(s));
        OrfFileStruct orf(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(orf.ReadMetaData(root));
        const PContainerNode note = root.FindContainer("/TMP/MakerNote");
        // Asks for the name rather than `IsEmpty`, because a container that was created but got no
        // entries would pass the latter.
        EXPECT_TRUE(note.GetSubContainer(QByteArray("ImageProcessingTags")).Name().isEmpty());
        EXPECT_FALSE(note.GetDataNode(QByteArray("RedBalance")).IsEmpty());
    }
    // White balance: "RawInfoTags" when there is no image-processing
    // directory; "RedBalance" and "BlueBalance" when a level is 0.
    struct Case {
        const char* name;
        std::function<void(OrfRecipe&)> change;
        float red, blue;
    };
    // Factors are levels over 256: 768 and 128 give 3.0 and 0.5. In the second case the zero blue
    // level rejects the pair as a whole, so red is 640 / 256 = 2.5 and not 512 / 256 = 2.0. With
    // no levels in the note both factors are 1.
    const Case cases[] = {
        {"RawInfoTags", [](OrfRecipe& s) { s.rawInfo.set(0x0100, {768, 128}); }, 3.0f, 0.5f},
        {"blue level 0", [](OrfRecipe& s) { s.processing.set(0x0100, {512, 0}); s.main.set(0x1017, {640}).set(0x1018, {320}); },
         2.5f, 1.25f},
        {"no levels at all", [](OrfRecipe& s) { s.main.set(0x0000, {1}); }, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        OrfRecipe s;
        c.change(s);
        MemoryFile f(makeOrf(s));
        OrfFileStruct orf(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(orf.ReadMetaData(root)) << c.name;
        EXPECT_FLOAT_EQ(orf.whiteBalance[0], c.red) << c.name;
        EXPECT_FLOAT_EQ(orf.whiteBalance[2], c.blue) << c.name;
    }
}

// 65,535 main entries all pointing at one directory of 65,535 entries: the
// directory is read once (read again for each entry, the test would not end
// within its timeout).
TEST(OrfContainer, LoopingMakerNoteReadsEachDirectoryOnce)
{
    // The largest entry count a 16-bit field can hold. Reading the second directory once for each
    // entry of the first would mean about 4.3 billion entries.
    const unsigned n = 65535;
    OmbriTest::TiffBytes note(false);
    note.bytes(QByteArray("OLYMPUS\0II\x03\x00", 12));
    note.u16(n);
    // Offset of the second directory from the start of the note: the 12-byte header, the 2-byte
    // count, 12 bytes an entry and the 4-byte link, 786,438 in all. It must change with anything
    // written before that directory.
    const uint32_t sub = 12 + 2 + 12 * n + 4;
    for (unsigned i = 0; i < n; ++i) {
        note.u16(0x2040);
        note.u16(13);
        note.u32(1);
        note.u32(sub);
    }
    // The link to a next directory, zero for none; these are the last 4 bytes counted in `sub`.
    note.u32(0);
    note.u16(n);
    // One tag throughout: each node replaces the one before.
    for (unsigned i = 0; i < n; ++i) {
        note.u16(0x0100);
        note.u16(3);
        note.u32(1);
        // The value is the entry's own index, so the one that survives tells which entry was read
        // last.
        note.u32(i);
    }
    note.u32(0);
    OrfRecipe s;
    Dir exif;
    QByteArray bytes = makeOrf(s);
    // The note replaces the built one: placed at the end, pointed at by the
    // EXIF directory's maker-note entry.
    const QByteArray entry("\x7c\x92\x07\x00", 4);
    // Finds the maker-note entry by its tag and type; its byte count follows at 4 and its offset
    // at 8.
    const int at = bytes.indexOf(entry);
    ASSERT_GT(at, 0);
    // Taken before the note is appended, when the size is still the position where the note will
    // begin.
    const uint32_t offset = uint32_t(bytes.size());
    bytes += note.data();
    for (int i = 0; i < 4; ++i) {
        bytes[at + 4 + i] = char((uint32_t(note.data().size()) >> (8 * i)) & 0xFF);
        bytes[at + 8 + i] = char((offset >> (8 * i)) & 0xFF);
    }
    MemoryFile f(bytes);
    OrfFileStruct orf(&f.buffer);
    PContainerNode root;
    ASSERT_TRUE(orf.ReadMetaData(root));
    const PContainerNode processing = root.FindContainer("/TMP/MakerNote/ImageProcessingTags");
    ASSERT_FALSE(processing.IsEmpty());
    // The last entry wins: 65,534.
    EXPECT_EQ(processing.GetDataNode(QByteArray("WB_RBLevels")).GetValue(0).toUInt(), n - 1);
}

TEST(OrfContainer, LensTable)
{
    struct Case {
        unsigned char a, b, c;
        QList<float> expect;
    };
    // An empty list is the answer for a key the table does not hold; there is no default lens.
    // Different keys may share one lens, as {0, 15, 0} and {2, 4, 10} do.
    const Case cases[] = {
        {0, 1, 0, {50, 50, 2, 2}},        {0, 18, 0, {14, 45, 3.5f, 5.6f}}, {0, 22, 0, {17.5f, 45, 3.5f, 5.6f}},
        {0, 15, 0, {7, 14, 4, 4}},        {2, 4, 10, {7, 14, 4, 4}},        {1, 12, 0, {300, 800, 5.6f, 5.6f}},
        {2, 11, 10, {12.5f, 12.5f, 12, 12}}, {2, 3, 0, {14, 50, 3.8f, 5.6f}}, {2, 3, 1, {14, 50, 3.8f, 5.6f}},
        {0, 0, 0, {}},                    {4, 1, 0, {}},                    {0, 1, 16, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrfFileStruct::GetLensType(c.a, c.b, c.c), c.expect) << int(c.a) << " " << int(c.b) << " " << int(c.c);
    // Two tags can have the same name, so a name does not identify its tag. Unlisted tags get the
    // decimal fallback.
    EXPECT_EQ(OrfFileStruct::MakerNoteTagName(0x0088), QByteArray("PreviewImageStart"));
    EXPECT_EQ(OrfFileStruct::MakerNoteTagName(0x1036), QByteArray("PreviewImageStart"));
    EXPECT_EQ(OrfFileStruct::MakerNoteTagName(0x2900), QByteArray("Olympus2900IFD"));
    EXPECT_EQ(OrfFileStruct::MakerNoteTagName(0x0500), QByteArray("Unknown (1280)"));
}

TEST(OrfContainer, MatricesByModel)
{
    // Nine camera ids that must all lead to the same pair of matrices.
    const uint32_t keys[] = {0x04799821, 0x51133BD7, 0x62AABD5D, 0x6B1CF176, 0x8B4A877B,
                             0x9CAF7E4A, 0xAE7F57CB, 0xE5D519BF, 0xE8B0BE5D};
    for (uint32_t key : keys) {
        OrfRecipe s;
        s.model = forgeModel("E-", key);
        MemoryFile f(makeOrf(s));
        OrfFileStruct orf(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(orf.ReadMetaData(root));
        // Confirms that the forged model text really gives the wanted id; without this, a matrix
        // failure could come from the text instead of the table.
        ASSERT_EQ(orf.cameraId, key);
        orf.SetMatrix();
        EXPECT_DOUBLE_EQ(orf.colorMatrix1(0, 0), 0.9033);
        EXPECT_DOUBLE_EQ(orf.colorMatrix2(2, 2), 0.5438);
    }
    OrfRecipe s;
    // A model of blanks counts as no model: the id is 0 and the default matrix applies.
    s.model = "  ";
    MemoryFile f(makeOrf(s));
    OrfFileStruct orf(&f.buffer);
    PContainerNode root;
    ASSERT_TRUE(orf.ReadMetaData(root));
    EXPECT_EQ(orf.cameraId, 0u);
    orf.SetMatrix();
    EXPECT_DOUBLE_EQ(orf.colorMatrix1(0, 0), kDefaultCameraMatrix[0]);
    // The default is a flat array stored row by row, so element (1, 1) is at 1 * 3 + 1 = 4.
    EXPECT_DOUBLE_EQ(orf.colorMatrix2(1, 1), kDefaultCameraMatrix[4]);
    // The right margins by model; the matrices of 0x7CDC4805 beside them.
    OrfRecipe t;
    t.model = forgeModel("E-", 0x7CDC4805u);
    MemoryFile g(makeOrf(t));
    OrfFileStruct other(&g.buffer);
    ASSERT_TRUE(other.ReadMetaData(root));
    // Already set by `ReadMetaData`; `SetMatrix` is needed only for the matrices.
    EXPECT_EQ(other.marginRight, 24u);
    other.SetMatrix();
    EXPECT_DOUBLE_EQ(other.colorMatrix1(0, 0), 0.7726);
}

// A flat grey 16-bit file, as one strip or as two fields. The interlaced form needs an even `h`,
// since `h / 2` has to be the row count of both fields.
OrfRecipe greyOrf(uint32_t w, uint32_t h, bool interlaced)
{
    OrfRecipe s;
    s.width = w;
    s.length = h;
    s.bits = 16;
    s.note = OrfRecipe::Short;
    s.main.set(0x0000, {1});
    const Rows rows = flatGrey(w, h, 2000);
    if (!interlaced) {
        s.strips = {plainSamples(rows)};
        return s;
    }
    Rows even, odd;
    for (uint32_t y = 0; y < h; ++y)
        (y % 2 ? odd : even).push_back(rows[y]);
    s.photometric = 2;
    // Each field fills its strip exactly, so there is no gap between them: for 48 rows, two strips
    // of 24.
    s.rowsPerStrip = h / 2;
    s.strips = {plainSamples(even), plainSamples(odd)};
    return s;
}

TEST(OrfContainer, PreviewChoiceAndSizes)
{
    struct Case {
        const char* name;
        int jw, jh;
        SizeT<int> size;
    };
    // The wanted size is 160. A JPEG that reaches it is used as it is; the smaller one is passed
    // over for the half-size development, 64 / 2 by 48 / 2, even though that is smaller still.
    const Case cases[] = {
        {"160 x 120 JPEG used", 160, 120, SizeT<int>(160, 120)},
        {"120 x 90 JPEG too small", 120, 90, SizeT<int>(32, 24)},
    };
    for (const Case& c : cases) {
        OrfRecipe s = greyOrf(64, 48, false);
        s.thumbnail = jpegPreview(c.jw, c.jh);
        MemoryFile f(makeOrf(s));
        OrfFileStruct orf(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(orf.ReadMetaData(root)) << c.name;
        DataStorage::PixelPlane plane;
        ASSERT_TRUE(orf.LoadThumbnail(root, plane, 160, nullptr)) << c.name;
        EXPECT_EQ(plane.size, c.size) << c.name;
    }
    OrfRecipe s;
    s.width = 4000;
    s.length = 3000;
    s.orientation = 6;
    s.main.set(0x0000, {1});
    s.thumbnail = jpegPreview(160, 120);
    MemoryFile f(makeOrf(s));
    FileFormatOrf entry;
    // Half of 4000 x 3000 is 2000 x 1500, and orientation 6 swaps the sides to 1500 x 2000. The
    // JPEG's size is listed unturned. No strip data is given, so the sizes come without reading
    // samples.
    EXPECT_EQ(entry.GetThumbnailSizes(&f.buffer),
              (std::list<SizeT<int>>{SizeT<int>(1500, 2000), SizeT<int>(160, 120)}));
}

// The thumbnail of a load is the half-size development from the first strip,
// the same as the entry's own preview.
TEST(OrfContainer, LoadPlaneThumbnailIsTheHalfSizeDevelopment)
{
    for (bool interlaced : {false, true}) {
        // Only the layout is kept from the grey file; its strips are replaced by random rows,
        // because a flat picture would look the same with rows out of place.
        OrfRecipe s = greyOrf(64, 48, interlaced);
        s.strips.clear();
        // Samples stay below 4,000, the white level the other tests expect.
        const Rows rows = randomRows(64, 48, 9, 4000);
        if (interlaced) {
            Rows even, odd;
            for (uint32_t y = 0; y < 48; ++y)
                (y % 2 ? odd : even).push_back(rows[y]);
            s.strips = {plainSamples(even), plainSamples(odd)};
        } else {
            s.strips = {plainSamples(rows)};
        }
        const QByteArray bytes = makeOrf(s);
        QImage thumbnail;
        const Read r = loadPlane(bytes, &thumbnail);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        FileFormatOrf entry;
        MemoryFile f(bytes);
        QImage own;
        ASSERT_TRUE(entry.LoadThumbnail(&f.buffer, own, 160, nullptr));
        ASSERT_FALSE(thumbnail.isNull());
        // Both are brought to one format, so that the comparison is about pixels and not about how
        // each image stores them.
        EXPECT_EQ(thumbnail.convertToFormat(QImage::Format_ARGB32), own.convertToFormat(QImage::Format_ARGB32))
            << interlaced;
        // Not black.
        const QRgb p = own.pixel(own.width() / 2, own.height() / 2);
        // Two black images would also be equal, so the development must show some light as well.
        EXPECT_GT(qRed(p) + qGreen(p) + qBlue(p), 30) << interlaced;
    }
}

// Data that runs out fails in every reader; the row that rounding an odd
// height up adds is no stored data.
TEST(OrfContainer, TruncatedDataAndTheAddedRow)
{
    const uint32_t w = 8;
    struct Case {
        const char* name;
        uint32_t length;
        // The data is cut from the end of the file, which works because the last strip lies there.
        int cut;  // rows of data removed from the end
        bool interlaced;
        bool ok;
    };
    const Case cases[] = {
        {"3001 rows, the strip ends the file", 3001, 0, false, true},
        {"3001 rows, one row short", 3001, 1, false, false},
        {"3002 rows, one row short", 3002, 1, false, false},
        {"interlaced, one row short", 48, 1, true, false},
        {"interlaced, whole", 48, 0, true, true},
    };
    for (const Case& c : cases) {
        // The helper gets the length rounded down to even, 3000 for 3001; the true length and, for
        // plain files, a strip of that many rows are put in afterwards.
        OrfRecipe s = greyOrf(w, c.length - (c.length & 1), c.interlaced);
        s.length = c.length;
        if (!c.interlaced)
            s.strips = {plainSamples(flatGrey(w, c.length, 2000))};
        QByteArray bytes = makeOrf(s);
        // 8 samples of two bytes: 16 bytes for each row cut.
        bytes.chop(int(w) * 2 * c.cut);
        const Read full = loadPlane(bytes);
        EXPECT_EQ(full.ok, c.ok) << c.name;
        EXPECT_EQ(full.error, c.ok ? QString() : QString("Read error!")) << c.name;
        if (c.ok && !c.interlaced) {
            const std::vector<uint16_t> m = mosaicOf(readMosaic(bytes).plane);
            // 3001 rows become 3002, and the last must be zeros. With 24,016 samples, index 24,016
            // - 8 - 1 = 24,007 is the end of row 3000, the last stored one, and still grey. This
            // shows that the added row follows the data and does not replace any of it.
            EXPECT_EQ(m.back(), 0u) << c.name;
            EXPECT_EQ(m[m.size() - w - 1], 2000u) << c.name;
        }
        // The half-size development fails alike.
        FileFormatOrf entry;
        // A new entry and buffer, so neither the position nor the error left by the full load can
        // affect this result.
        MemoryFile f(bytes);
        QImage image;
        EXPECT_EQ(entry.LoadThumbnail(&f.buffer, image, 160, nullptr), c.ok) << c.name;
    }
}
} // namespace

} // namespace OrfContainerTestFile
