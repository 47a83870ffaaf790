// Reading TIFF directories from byte fixtures in both byte orders, hostile ones
// included.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "fileformat/FileFormatError.h"
#include "fileformat/tiffmeta/TagsFileStruct.h"
#include "../StreamTestSupport.h"
#include "TiffFixture.h"

namespace TiffDirectoryReadTestFile {

using namespace Ombri::Document::FileFormat;
using OmbriTest::readTree;
using OmbriTest::TiffBytes;
using OmbriTest::TiffStream;

namespace {

// Each test runs once per byte order. The parameter is true for big-endian, so fixtures must be
// built through make() to follow it.
class TiffRead : public ::testing::TestWithParam<bool> {
protected:
    TiffBytes make() const { return TiffBytes(GetParam()); }
};

// Keeps the order of the tree, so a comparison checks the numbering and the sequence of
// directories together.
QStringList childNames(const PContainerNode& c)
{
    QStringList names;
    for (int i = 0; i < c.SubContainerCount(); ++i)
        names << QString::fromLatin1(c.GetSubContainer(i).Name());
    return names;
}

// One entry read with GetTiffTag from `bytes` at `at` with `base`.
PDataNode readEntry(const TiffBytes& t, uint64_t at, int base, std::string* error = nullptr)
{
    TiffStream s(t.data(), t.order());
    // GetTiffTag reads the twelve-byte entry at the current position, so the seek has to come
    // first.
    s.tags->Seek(at);
    PDataNode node;
    // The error is caught and handed out as text; the node is returned in both cases, also after a
    // failed read.
    const std::string e = OmbriTest::errorOf([&] { s.tags->GetTiffTag(node, base); });
    if (error)
        *error = e;
    return node;
}

} // namespace

TEST_P(TiffRead, FirstOffsetFourReadsNothing)
{
    TiffBytes t = make();
    // Offset 4 lies inside the eight-byte header, so no directory can be there. This is treated as
    // a file without directories and not as an error: "TMP" exists and is empty.
    t.header(4);
    bool ok = false;
    const PContainerNode root = readTree(t.data(), &ok);
    EXPECT_TRUE(ok);
    const PContainerNode tmp = root.GetSubContainer(QByteArray("TMP"));
    EXPECT_EQ(tmp.Name(), QByteArray("TMP"));
    EXPECT_EQ(tmp.SubContainerCount(), 0);
}

TEST_P(TiffRead, HeaderTooShortIsNoMetadata)
{
    // Starts as true so that the false expected below must have been set by the call.
    bool ok = true;
    readTree(QByteArray("II*\0", 4), &ok);
    EXPECT_FALSE(ok);
}

TEST_P(TiffRead, CycleEmptyDirectoryAndNumbering)
{
    // IFD0 at 8 -> empty directory at 26 -> IFD at 32 -> back to 8.
    TiffBytes t = make();
    t.header(8);
    // A directory takes 2 bytes for the count, 12 per entry and 4 for the next offset. One entry
    // from 8 on ends at 26, and the empty directory there ends at 32; these are the offsets passed
    // as next.
    t.directory(1, [&] { t.shortEntry(274, 1); }, 26);
    t.directory(0, [] {}, 32);
    t.directory(1, [&] { t.shortEntry(274, 6); }, 8);
    // No byte order is given although this also runs for MM, so the order has to come from the
    // header.
    TiffStream s(t.data());
    PContainerNode root;
    EXPECT_TRUE(s.tags->ReadMetaData(root));
    const PContainerNode tmp = root.GetSubContainer(QByteArray("TMP"));
    // The empty directory takes no number, so the one at 32 becomes IFD1. The link back to 8 ends
    // the chain instead of adding IFD0 again.
    EXPECT_EQ(childNames(tmp), QStringList({"IFD0", "IFD1"}));
    EXPECT_EQ(tmp.GetSubContainer(QByteArray("IFD1")).GetDataNode(QByteArray("Orientation")).GetValue(0).toInt(), 6);
    EXPECT_EQ(tmp.GetSubContainer(QByteArray("IFD1")).GetAttribute("IFD").toUInt(), 32u);
    // Reading leaves the stream right behind the eight-byte header, wherever the directories were.
    EXPECT_EQ(s.tags->Position(), 8);
}

TEST_P(TiffRead, ValuesOfEveryType)
{
    TiffBytes t = make();
    t.header(8);
    // The first byte after the directory: header 8, count 2, nine entries of 12 and the next
    // offset of 4 make 122. Adding an entry changes the 9 here and in the call below.
    const uint32_t data = 8 + 2 + 9 * 12 + 4;  // 122
    t.directory(9, [&] {
        t.shortEntry(258, 258);                     // SHORT inline
        t.entry(282, 5, 1, data);                    // RATIONAL 0/0
        t.entry(283, 5, 1, data + 8);                // RATIONAL 1/0
        t.entry(37380, 10, 1, data + 16);            // SRATIONAL -1/2
        t.entry(50000, 12, 2, data + 24);            // DOUBLE x2
        t.entry(50001, 8, 1, 0);                     // SSHORT, field patched below
        t.entry(50002, 9, 1, uint32_t(-7));          // SLONG inline
        t.entry(50003, 11, 1, 0x3FC00000);           // FLOAT 1.5
        t.entry(50004, 3, 3, data + 40);             // SHORT x3 out of line
    }, 0);
    // The values follow in the order of the offsets above: three rationals of 8 bytes, two doubles
    // from data + 24 and the shorts from data + 40. Moving one breaks all later offsets.
    t.u32(0); t.u32(0);
    t.u32(1); t.u32(0);
    t.u32(uint32_t(-1)); t.u32(2);
    // Two doubles: 0.25 and -3, written through the stream's own order.
    for (double d : {0.25, -3.0}) {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        // u32 puts the bytes of each half in file order, but the order of the halves has to be
        // chosen here: high word first in MM, low word first in II.
        if (t.bigEndian()) {
            t.u32(uint32_t(bits >> 32));
            t.u32(uint32_t(bits));
        } else {
            t.u32(uint32_t(bits));
            t.u32(uint32_t(bits >> 32));
        }
    }
    t.u16(1); t.u16(2); t.u16(65535);
    QByteArray bytes = t.data();
    // SSHORT -2 left-justified in the sixth entry's field.
    const int field = 8 + 2 + 5 * 12 + 8;
    if (t.bigEndian()) {
        bytes[field] = char(0xFF);
        bytes[field + 1] = char(0xFE);
    } else {
        bytes[field] = char(0xFE);
        bytes[field + 1] = char(0xFF);
    }
    const PContainerNode ifd0 = readTree(bytes).FindContainer("/TMP/IFD0");
    EXPECT_EQ(ifd0.GetDataNode(QByteArray("BitsPerSample")).GetValue(0), QVariant(258));
    // 0/0 reads as 0 and not as NaN, while 1/0 reads as infinity; neither ends the directory.
    EXPECT_EQ(ifd0.GetDataNode(QByteArray("XResolution")).GetValue(0).toDouble(), 0.0);
    EXPECT_TRUE(std::isinf(ifd0.GetDataNode(QByteArray("YResolution")).GetValue(0).toDouble()));
    EXPECT_EQ(ifd0.GetDataNode(QByteArray("ExposureBiasValue")).GetValue(0).toDouble(), -0.5);
    const PDataNode dbl = ifd0.GetDataNode(QByteArray("Unknown (50000)"));
    EXPECT_EQ(dbl.ValueCount(), 2);
    EXPECT_EQ(dbl.GetValue(0).toDouble(), 0.25);
    EXPECT_EQ(dbl.GetValue(1).toDouble(), -3.0);
    EXPECT_EQ(ifd0.GetDataNode(QByteArray("Unknown (50001)")).GetValue(0), QVariant(-2));
    EXPECT_EQ(ifd0.GetDataNode(QByteArray("Unknown (50002)")).GetValue(0), QVariant(-7));
    EXPECT_EQ(ifd0.GetDataNode(QByteArray("Unknown (50003)")).GetValue(0).toFloat(), 1.5f);
    const PDataNode shorts = ifd0.GetDataNode(QByteArray("Unknown (50004)"));
    ASSERT_EQ(shorts.ValueCount(), 3);
    // The largest SHORT stays positive, in contrast to the SSHORT above, whose bytes FF FE give
    // -2.
    EXPECT_EQ(shorts.GetValue(2), QVariant(65535));
    EXPECT_EQ(shorts.GetAttribute("Length").toUInt(), 3u);
    EXPECT_EQ(shorts.GetAttribute("Type").toInt(), 3);
}

// The "Offset" attribute is the entry's last field plus the base, here 100 + 8 = 108. An inline
// value keeps its number 100, while data that does not fit the four-byte field is fetched from
// 108.
TEST_P(TiffRead, OffsetAttributeCountsFromTheBase)
{
    TiffBytes t = make();
    t.pad(20);
    t.entry(278, 4, 1, 100);  // LONG count 1 at 20
    t.entry(700, 1, 10, 100); // BYTE count 10 at 32
    // The digits are placed at 108, so reading from 100 without the base would return padding.
    t.pad(108);
    t.bytes("0123456789");
    const PDataNode lng = readEntry(t, 20, 8);
    EXPECT_EQ(lng.GetAttribute("Offset").toUInt(), 108u);
    EXPECT_EQ(lng.GetValue(0).toUInt(), 100u);
    const PDataNode bytes = readEntry(t, 32, 8);
    EXPECT_EQ(bytes.GetAttribute("Offset").toULongLong(), 108u);
    EXPECT_EQ(bytes.GetValue(0).toByteArray(), QByteArray("0123456789"));
}

// An entry with the unsupported type 14 stops its directory: what stood before it is kept, what
// follows is not read, and the next offset is not followed even though a good directory waits at
// 50. The file as a whole still counts as read.
TEST_P(TiffRead, Type14EndsTheChainButNotTheFile)
{
    TiffBytes t = make();
    t.header(8);
    t.directory(3, [&] {
        t.shortEntry(274, 3);
        t.entry(275, 14, 1, 0);
        t.shortEntry(296, 2);
    }, 50);
    t.pad(50);
    t.directory(1, [&] { t.shortEntry(274, 1); }, 0);
    bool ok = false;
    const PContainerNode root = readTree(t.data(), &ok);
    EXPECT_TRUE(ok);
    const PContainerNode tmp = root.GetSubContainer(QByteArray("TMP"));
    EXPECT_EQ(childNames(tmp), QStringList({"IFD0"}));
    EXPECT_FALSE(tmp.GetSubContainer(0).GetDataNode(QByteArray("Orientation")).IsEmpty());
    EXPECT_TRUE(tmp.GetSubContainer(0).GetDataNode(QByteArray("ResolutionUnit")).IsEmpty());
    std::string error;
    TiffBytes e = make();
    // The same entry alone shows the error that GetTiffTag throws and that the reader of the whole
    // file handles.
    e.entry(275, 14, 1, 0);
    readEntry(e, 0, 0, &error);
    EXPECT_EQ(error, "Bad TIFF tag!");
}

// Tags 513 and 514 give the thumbnail's offset and length. The fixture ends at 47, so 6 bytes from
// 40 fit and 600 do not. In both cases the two tags stay in the directory; the extra node with the
// bytes appears if they fit.
TEST_P(TiffRead, ThumbnailInsideAndPastTheEnd)
{
    for (const uint32_t length : {6u, 600u}) {
        SCOPED_TRACE(length);
        TiffBytes t = make();
        t.header(8);
        t.directory(2, [&] {
            t.entry(513, 4, 1, 40);
            t.entry(514, 4, 1, length);
        }, 0);
        t.pad(40);
        t.bytes("\xFF\xD8thumb");
        const PContainerNode ifd0 = readTree(t.data()).FindContainer("/TMP/IFD0");
        EXPECT_FALSE(ifd0.GetDataNode(QByteArray("JPEGInterchangeFormat")).IsEmpty());
        EXPECT_FALSE(ifd0.GetDataNode(QByteArray("JPEGInterchangeFormatLength")).IsEmpty());
        const PDataNode array = ifd0.GetDataNode(QByteArray("JPEGInterchangeFormatArray"));
        if (length == 6) {
            EXPECT_EQ(array.GetValue(0).toByteArray(), QByteArray("\xFF\xD8thum"));
            // The array is added by the reader and is no entry of the file, hence type 0.
            EXPECT_EQ(array.GetAttribute("Type").toInt(), 0);
        } else {
            EXPECT_TRUE(array.IsEmpty());
        }
    }
}

TEST_P(TiffRead, IptcStoredAsLongAndXmp)
{
    TiffBytes t = make();
    t.header(8);
    t.directory(2, [&] {
        // Five LONGs are 20 bytes: a dataset header of 5 and 15 characters, ending at 60 where the
        // XMP starts. The bytes have to be taken as they are; swapping them as 32-bit numbers
        // would garble the block.
        t.entry(33723, 4, 5, 40);
        t.entry(700, 7, 9, 60);
    }, 0);
    t.pad(40);
    t.bytes(QByteArray("\x1C\x02\x19\x00\x0F", 5) + "Paris, rainy   ");
    t.pad(60);
    t.bytes("<x:xmp/>!");
    const PContainerNode root = readTree(t.data());
    const PContainerNode iptc = root.GetSubContainer(QByteArray("IPTC"));
    EXPECT_EQ(iptc.GetDataNode(QByteArray("Keywords")).GetValue(0).toString(), QString("Paris, rainy   "));
    EXPECT_EQ(root.FindContainer("XMP").GetDataNode(QByteArray("XMLPacket")).GetValue(0).toByteArray(),
              QByteArray("<x:xmp/>!"));
    // The block is replaced by the "IPTC" container at the root and does not stay as a raw tag in
    // IFD0.
    EXPECT_TRUE(root.FindContainer("/TMP/IFD0").GetDataNode(QByteArray("IPTCNAA")).IsEmpty());
}

// Sub-directories are numbered through the whole file and not per parent, so the one below IFD1 is
// SubIFD2.
TEST_P(TiffRead, SubIfdNumberingContinuesAcrossTheChain)
{
    TiffBytes t = make();
    t.header(8);
    // Two offsets do not fit the value field, so it points to a table at 100 holding 120 and 140.
    // The single offset 160 of the second directory stands in the field itself.
    t.directory(1, [&] { t.entry(330, 4, 2, 100); }, 30);  // 8..26
    t.pad(30);
    t.directory(1, [&] { t.entry(330, 4, 1, 160); }, 0);   // 30..48
    t.pad(100);
    t.u32(120);
    t.u32(140);
    const uint32_t at[] = {120, 140, 160};
    for (int i = 0; i < 3; ++i) {
        t.pad(at[i]);
        // Orientation 1, 2 and 3 tells the directories apart: each takes 18 bytes and fits the gap
        // of 20 between them.
        t.directory(1, [&] { t.shortEntry(274, unsigned(i + 1)); }, 0);
    }
    const PContainerNode tmp = readTree(t.data()).GetSubContainer(QByteArray("TMP"));
    EXPECT_EQ(childNames(tmp.GetSubContainer(QByteArray("IFD0"))), QStringList({"SubIFD0", "SubIFD1"}));
    EXPECT_EQ(childNames(tmp.GetSubContainer(QByteArray("IFD1"))), QStringList({"SubIFD2"}));
    EXPECT_EQ(tmp.FindContainer("IFD1/SubIFD2").GetDataNode(QByteArray("Orientation")).GetValue(0).toInt(), 3);
    // The pointer tag becomes the child containers and leaves no data node.
    EXPECT_TRUE(tmp.GetSubContainer(QByteArray("IFD0")).GetDataNode(QByteArray("SubIFDs")).IsEmpty());
}

TEST_P(TiffRead, NestingStopsSixteenLevelsDown)
{
    // Each directory points to the next with a type-13 entry: 24 levels.
    TiffBytes t = make();
    t.header(8);
    const int levels = 24;
    for (int i = 0; i < levels; ++i) {
        const uint32_t at = uint32_t(8 + 18 * i);
        // Each directory is 18 bytes long and points to the one right behind it; the last gets 0.
        // The offsets keep rising, so it is the depth limit that ends the descent, not the check
        // for cycles.
        t.directory(1, [&] { t.entry(50100, 13, 1, i + 1 < levels ? at + 18 : 0); }, 0);
    }
    const PContainerNode tmp = readTree(t.data()).GetSubContainer(QByteArray("TMP"));
    PContainerNode c = tmp.GetSubContainer(QByteArray("IFD0"));
    int depth = 0;
    // A child that does not exist comes back as an empty container, which ends the loop.
    while (!c.GetSubContainer(QByteArray("SubIFD0")).IsEmpty()) {
        c = c.GetSubContainer(QByteArray("SubIFD0"));
        ++depth;
    }
    EXPECT_EQ(depth, TagsFileStruct::kMaxDepth);
}

// Several counts are chosen so that count times size wraps in 32 bits: 0x80000000 SHORTs and
// 0x20000000 DOUBLEs give 0, and 0x40000001 LONGs give 4. The size must be computed in 64 bits and
// compared with the stream before a buffer is made.
TEST_P(TiffRead, HugeCountsAreRefusedBeforeAllocating)
{
    struct Case {
        const char* what;
        unsigned type;
        uint32_t count;
    } cases[] = {{"BYTE 4 GiB", 1, 0xFFFFFFFFu},    {"UNDEFINED past the end", 7, 200},
                 {"SHORT 2^32 bytes", 3, 0x80000000u}, {"LONG", 4, 0x40000001u},
                 {"RATIONAL 32 GiB", 5, 0xFFFFFFFFu},  {"DOUBLE", 12, 0x20000000u},
                 {"IPTC as LONG", 4, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiffBytes t = make();
        // The first letter of the label picks the tag: the IPTC row uses 33723, which is read as a
        // block of bytes, and the others use 270.
        t.entry(c.what[0] == 'I' ? 33723 : 270, c.type, c.count, 16);
        t.pad(64);
        const QByteArray bytes = t.data();
        OmbriTest::RecordingDevice device(OmbriTest::Bytes(bytes.begin(), bytes.end()));
        TagsFileStruct s(&device, t.order());
        PDataNode node;
        EXPECT_EQ(OmbriTest::errorOf([&] { s.GetTiffTag(node, 0); }), "Bad TIFF tag!");
        // The fixture is 64 bytes long, so a larger request would mean that the declared count had
        // been believed.
        EXPECT_LE(device.largestRequest, 64);
        // The stream stands behind the twelve-byte entry even after the refusal.
        EXPECT_EQ(s.Position(), 12);
    }
}

TEST_P(TiffRead, SharedBlocksCannotMultiplyMemory)
{
    // 1,000 entries that all name the same 32-KB block: reading stops once the
    // values would take many times the file, and keeps what it read.
    const unsigned entries = 1000;
    // 8 + 2 + 12,000 + 4 = 12,014. With the block the file has 44,782 bytes, while a thousand
    // copies of 32,768 would take about 32 MB.
    const uint32_t block = 8 + 2 + 12 * entries + 4;
    TiffBytes t = make();
    t.header(8);
    t.directory(entries, [&] {
        for (unsigned i = 0; i < entries; ++i)
            t.entry(40000 + i, 7, 32768, block);
    }, 0);
    t.pad(block + 32768);
    bool ok = false;
    const PContainerNode root = readTree(t.data(), &ok);
    EXPECT_TRUE(ok);
    const int read = root.FindContainer("/TMP/IFD0").DataNodeCount();
    // The bounds are loose, so the exact limit may change: more than 10 blocks must be readable,
    // and fewer than 100 keeps the values near 3 MB at most.
    EXPECT_GT(read, 10);
    EXPECT_LT(read, 100);
}

TEST_P(TiffRead, HostileChainsFailCleanlyAndKeepWhatWasRead)
{
    struct Case {
        const char* what;
        uint32_t first;
        uint16_t entries;
        uint32_t next;
    } cases[] = {{"next offset past the end", 8, 1, 0x7FFFFFF0u},
                 {"entry count past the end", 8, 400, 0},
                 {"first offset past the end", 0xFFFFFFF0u, 1, 0},
                 {"offset below 8", 7, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiffBytes t = make();
        // The directory lies at 8 in all cases; the header alone decides whether the reader gets
        // there. Of the 400 declared entries, one is actually written.
        t.header(c.first);
        t.directory(c.entries, [&] { t.shortEntry(274, 1); }, c.next);
        bool ok = false;
        const PContainerNode root = readTree(t.data(), &ok);
        // Damage inside the chain does not turn the file into one without metadata; the result
        // stays true and the tree holds what could be read.
        EXPECT_TRUE(ok);
        const PContainerNode tmp = root.GetSubContainer(QByteArray("TMP"));
        if (c.first == 8)
            EXPECT_FALSE(tmp.FindContainer("IFD0").GetDataNode(QByteArray("Orientation")).IsEmpty());
        else
            EXPECT_EQ(tmp.SubContainerCount(), 0);
    }
    // The directory readers restore the position on failure.
    TiffBytes t = make();
    t.header(8);
    t.directory(400, [&] { t.shortEntry(274, 1); }, 0);
    TiffStream s(t.data(), t.order());
    // Position 3 is neither the header's start or end nor a directory, so finding it again
    // afterwards shows that it was restored.
    s.tags->Seek(3);
    std::set<unsigned int> visited;
    PContainerNode root, parent;
    EXPECT_FALSE(s.tags->ReadIFD(root, parent, 8, "IFD", visited, 0));
    EXPECT_EQ(s.tags->Position(), 3);
}

TEST_P(TiffRead, ExifGpsInteroperabilityAndPrivateDirectories)
{
    TiffBytes t = make();
    t.header(8);
    // The three pointer tags lead to the EXIF, GPS and private directories at 100, 200 and 300.
    // The padding leaves room for each directory before the next offset.
    t.directory(3, [&] {
        t.entry(34665, 4, 1, 100);
        t.entry(34853, 4, 1, 200);
        t.entry(51071, 4, 1, 300);
    }, 0);
    t.pad(100);
    t.directory(2, [&] {
        t.shortEntry(37383, 5);
        // The Interoperability pointer stands in the EXIF directory, which is why its container is
        // expected below "EXIF" and not at the root.
        t.entry(40965, 4, 1, 150);
    }, 0);
    t.pad(150);
    t.directory(1, [&] { t.inlineBytes(1, 2, QByteArray("R98\0", 4)); }, 0);
    t.pad(200);
    t.directory(2, [&] {
        t.inlineBytes(0, 1, QByteArray("\x02\x02\x00\x00", 4));
        t.inlineBytes(1, 2, QByteArray("N\0", 2));
    }, 0);
    t.pad(300);
    t.directory(1, [&] { t.entry(61443, 4, 1, 42); }, 0);
    const PContainerNode root = readTree(t.data());
    EXPECT_EQ(root.FindContainer("EXIF").GetDataNode(QByteArray("MeteringMode")).GetValue(0).toInt(), 5);
    // Tag 1 is named by its directory, here differently from tag 1 of the GPS directory. The value
    // keeps its raw bytes with the closing zero.
    EXPECT_EQ(root.FindContainer("EXIF/Interoperability").GetDataNode(QByteArray("InteroperabilityIndex")).GetValue(0),
              QVariant(QByteArray("R98\0", 4)));
    EXPECT_EQ(root.FindContainer("GPS").GetDataNode(QByteArray("GPSVersionID")).GetValue(0).toString(), QString("2.2.0.0"));
    // EXIF and GPS hang at the root, but the private directory stays below the directory that
    // points to it, with a numbered container of its own.
    EXPECT_EQ(root.FindContainer("/TMP/IFD0/OMBRI/SubIFD0").GetDataNode(QByteArray("LayerID")).GetValue(0).toUInt(), 42u);
    EXPECT_TRUE(root.FindContainer("/TMP/IFD0").GetDataNode(QByteArray("Exif IFD Pointer")).IsEmpty());
}

// The suffix makes the byte order visible in the test name: false runs as II and true as MM.
INSTANTIATE_TEST_SUITE_P(ByteOrders, TiffRead, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "MM" : "II"; });

} // namespace TiffDirectoryReadTestFile
