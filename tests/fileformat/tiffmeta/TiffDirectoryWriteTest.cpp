// Writing TIFF directories: the byte layout, fractions, pointers and offsets,
// strips, and directories written and read back in both byte orders.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

#include "fileformat/tiffmeta/TagsFileStruct.h"
#include "TiffFixture.h"

namespace TiffDirectoryWriteTestFile {

using namespace Ombri::Document::FileFormat;
using OmbriTest::TiffStream;

namespace {

// An output stream in memory that starts with `prefix` zero bytes.
struct Output {
    // Members are built in declaration order: the byte array first, then the QBuffer that keeps a
    // pointer to it, then the stream on top of the buffer. Reordering the fields would break that
    // chain, on construction and again on destruction, which runs the other way.
    Output(unsigned short order, int prefix = 0) : bytes(prefix, '\0'), buffer(&bytes)
    {
        buffer.open(QIODevice::ReadWrite);
        stream = std::make_unique<TagsFileStruct>(&buffer, order);
        // A freshly opened QBuffer stands at position 0, so without this seek the first write
        // would overwrite the prefix. The prefix makes the directory start at a known non-zero or
        // odd position, which shows whether offsets count from the start of the output.
        stream->Seek(uint64_t(prefix));
    }
    QByteArray bytes;
    QBuffer buffer;
    std::unique_ptr<TagsFileStruct> stream;
};

// Builds one flat directory with a single value per node. Nodes keep the order of the list. Nodes
// with several values and sub-directories have to be added by the caller afterwards.
PContainerNode container(const char* name, std::initializer_list<std::pair<const char*, QVariant>> values)
{
    PContainerNode c;
    c.SetName(name);
    for (const auto& v : values)
        c.AddNode(PDataNode(v.first, v.second));
    return c;
}

// QByteArray::fromHex skips characters that are not hex digits, and neighbouring literals are
// joined by the compiler, so expected bytes can be split by field in the source.
QByteArray hexBytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// Assembles the number byte by byte, so the result does not depend on the machine's own byte
// order. The uint8_t casts stop a signed char such as 0x88 from spreading its sign bit over the
// upper bytes. The caller must make sure that at + 3 lies inside the array.
uint32_t le32(const QByteArray& b, int at)
{
    return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

// A whole file: the 8-byte header and `ifd0` written at 8 (or just after).
QByteArray writeFile(const PContainerNode& ifd0, unsigned short order, std::vector<unsigned int>* offsets = nullptr)
{
    Output out(order);
    // The order constant doubles as the TIFF byte order mark. II and MM each repeat one letter, so
    // the two bytes come out the same whichever order the stream writes words in.
    out.stream->WriteWord(order);
    out.stream->WriteWord(42);
    out.stream->WriteLong(8);
    std::vector<unsigned int> o;
    unsigned int next = 0;
    // An EXPECT is used because gtest's ASSERT macros return without a value and so do not compile
    // in a function that returns one. After a failure the bytes written so far still go back to
    // the caller.
    EXPECT_GT(TagsFileStruct::SaveTiffIfd(ifd0, *out.stream, o, next), 0);
    if (offsets)
        *offsets = o;
    return out.bytes;
}

// Tests that loop over this array run their whole body once per byte order; the scoped traces
// print II or MM so that a failure can be matched to its pass.
const unsigned short kOrders[] = {BaseReadWrite::LittleEndian, BaseReadWrite::BigEndian};

// SHA-1 of the file of LargeValuesKeepTheLayoutByteForByte in each byte order.
const char* const kLargeLayoutLE = "9d39a0ac91cf0e0b1d444c5c5b8566faf1490e7d";
// A deliberate change to padding, to the order of the values or to how a number is converted
// alters both digests, so they have to be renewed together.
const char* const kLargeLayoutBE = "3eccc72d3d3302da42445d1fbc7e90faa5a799b7";

} // namespace

// Pins the smallest complete directory byte by byte: a 2-byte entry count, 12 bytes per entry,
// then the 4-byte link to the next directory. "ABC" with its closing zero takes exactly 4 bytes
// and so still fits in the entry's value field.
TEST(TiffWrite, EntriesSortedWithCountedZeroInline)
{
    // Orientation before Make in the container: the directory is in tag order.
    const PContainerNode c = container("IFD0", {{"Orientation", 1}, {"Make", QString("ABC")}});
    Output out(BaseReadWrite::LittleEndian, 8);
    std::vector<unsigned int> offsets;
    unsigned int next = 0;
    // The return value is the number of entries written, while next receives the position of the
    // link field and offsets the positions of fields that hold file offsets.
    EXPECT_EQ(TagsFileStruct::SaveTiffIfd(c, *out.stream, offsets, next), 2);
    EXPECT_EQ(out.bytes.mid(8).toHex(' '),
              hexBytes("0200" "0f01020004000000" "41424300" "1201030001000000" "01000000" "00000000").toHex(' '));
    // The directory starts at 8, so its link field is at 8 + 2 + 2 * 12 = 34.
    EXPECT_EQ(next, 34u);
    // Both values sit inside their entries, so no field holds an offset and the list stays empty.
    EXPECT_TRUE(offsets.empty());
}

// One character more than fits: "ABCDE" with its zero is 6 bytes, so the entry holds an offset
// instead of the text. The data area begins after the count, two entries and the link field, 2 +
// 24 + 4 = 30 bytes into the directory.
TEST(TiffWrite, LongTextGoesToTheDataArea)
{
    const PContainerNode c = container("IFD0", {{"Make", QString("ABCDE")}, {"Orientation", 1}});
    Output out(BaseReadWrite::LittleEndian, 8);
    std::vector<unsigned int> offsets;
    unsigned int next = 0;
    EXPECT_EQ(TagsFileStruct::SaveTiffIfd(c, *out.stream, offsets, next), 2);
    EXPECT_EQ(le32(out.bytes, 8 + 2 + 4), 6u);          // count with the zero
    EXPECT_EQ(le32(out.bytes, 8 + 2 + 8), 8u + 30u);    // start of the data area
    // Make has the lower tag and is the first entry, at 10; its value field lies 8 bytes further
    // on, at 18. Orientation is inline and adds nothing to the list.
    EXPECT_EQ(offsets, std::vector<unsigned int>({18}));
    EXPECT_EQ(out.bytes.mid(38), QByteArray("ABCDE\0", 6));
}

TEST(TiffWrite, OddPositionsArePadded)
{
    // An odd output size, odd-length values and a sub-directory: every offset
    // written is even, and so is the directory.
    PContainerNode c = container("IFD0", {{"Make", QString("ABCD")}, {"Model", QString("XYZ12345")},
                                           {"Software", QString("S")}, {"XResolution", 300.0}});
    // The nested FNumber is a fraction of 8 bytes, so the sub-directory brings an offset field of
    // its own, which must also be even.
    c.AddNode(container("EXIF", {{"FNumber", 2.8}}));
    for (const unsigned short order : kOrders) {
        Output out(order, 9);
        std::vector<unsigned int> offsets;
        unsigned int next = 0;
        // The five entries are the four values and the EXIF pointer; FNumber is counted in its own
        // directory and not here. With a 9-byte prefix the directory moves to 10, behind one pad
        // byte.
        ASSERT_EQ(TagsFileStruct::SaveTiffIfd(c, *out.stream, offsets, next), 5);
        // The size test keeps the index in range when too little was written; -1 then makes the
        // expectation fail instead of reading past the end.
        EXPECT_EQ(out.bytes.size() > 10 ? int(out.bytes[9]) : -1, 0);  // pad byte
        EXPECT_EQ(next % 2, 0u);
        TiffStream s(out.bytes, order);
        for (unsigned int p : offsets) {
            // ReadLong takes its position by reference and moves it on past the value, so it gets
            // a copy that can change.
            uint64_t at = p;
            EXPECT_EQ(s.tags->ReadLong(at) % 2, 0u) << "offset field at " << p;
        }
        EXPECT_EQ(offsets.size(), 5u);  // Make, Model, XResolution, EXIF pointer, FNumber
    }
}

// Each case writes a directory with a single entry and checks tag, type, count and value bytes.
// The rows cover changes made on the way out: a negative number in an unsigned fraction becomes
// 0/1, "2.2" is filled up to the four bytes 2 2 0 0, text is counted in UTF-8 bytes plus a zero,
// and a zero already present is not doubled.
TEST(TiffWrite, ValueTranslations)
{
    struct Case {
        const char* what;
        const char* table;
        const char* name;
        QVariant value;
        int tag;
        int type;
        uint32_t count;
        QByteArray bytes;  // the value bytes, little-endian
    } cases[] = {
        {"XResolution 72", "IFD0", "XResolution", 72.0, 282, 5, 1, hexBytes("4800000001000000")},
        {"negative RATIONAL", "IFD0", "XResolution", -3.0, 282, 5, 1, hexBytes("0000000001000000")},
        {"SRATIONAL -0.5", "EXIF", "ExposureBiasValue", -0.5, 37380, 10, 1, hexBytes("ffffffff02000000")},
        {"DateTime", "IFD0", "DateTime", QDateTime(QDate(2021, 3, 5), QTime(14, 7, 9)), 306, 2, 20,
         QByteArray("2021:03:05 14:07:09\0", 20)},
        {"DateTime as TIFF text", "IFD0", "DateTime", QString("2021:03:05 14:07:09"), 306, 2, 20,
         QByteArray("2021:03:05 14:07:09\0", 20)},
        {"GPSVersionID 2.2", "GPS", "GPSVersionID", QString("2.2"), 0, 1, 4, hexBytes("02020000")},
        {"GPSVersionID 2.3.0.0", "GPS", "GPSVersionID", QString("2.3.0.0"), 0, 1, 4, hexBytes("02030000")},
        {"SHORT/LONG as LONG", "EXIF", "PixelXDimension", 4000, 40962, 4, 1, hexBytes("a00f0000")},
        {"ASCII that has its zero", "IFD0", "Model", QByteArray("X1\0", 3), 272, 2, 3, QByteArray("X1\0", 3)},
        {"UTF-8 text", "IFD0", "Artist", QString::fromUtf8("Z\xC3\xBC"), 315, 2, 4, QByteArray("Z\xC3\xBC\0", 4)},
        {"ExifVersion", "EXIF", "ExifVersion", QByteArray("0231"), 36864, 7, 4, QByteArray("0231")},
        {"LensSpecification", "EXIF", "LensSpecification", QVariantList{24.0, 70.0, 2.8, 2.8}, 42034, 5, 4,
         hexBytes("180000000100000046000000010000000e000000050000000e00000005000000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PContainerNode dir;
        // The container's name selects the tag table in which the node's name is looked up, which
        // is why every case carries both.
        dir.SetName(c.table);
        PDataNode node;
        node.SetName(c.name);
        // A list stands for several values of one tag, so its elements are added one by one.
        // LensSpecification thus gets count 4 and the fractions 24/1, 70/1, 14/5 and 14/5.
        if (c.value.type() == QVariant::List) {
            for (const QVariant& v : c.value.toList())
                node.AddValue(v);
        } else {
            node.AddValue(c.value);
        }
        dir.AddNode(node);
        // Without a prefix the directory starts at 0, so the single entry has its tag at 2, its
        // type at 4, its count at 6 and its value field at 10.
        Output out(BaseReadWrite::LittleEndian);
        std::vector<unsigned int> offsets;
        unsigned int next = 0;
        ASSERT_EQ(TagsFileStruct::SaveTiffIfd(dir, *out.stream, offsets, next), 1);
        const QByteArray& b = out.bytes;
        EXPECT_EQ(uint8_t(b[2]) | uint8_t(b[3]) << 8, c.tag);
        EXPECT_EQ(uint8_t(b[4]) | uint8_t(b[5]) << 8, c.type);
        EXPECT_EQ(le32(b, 6), c.count);
        // Values of up to 4 bytes are read from the entry itself. Longer ones are reached through
        // the offset stored there, which can serve directly as an index because the output starts
        // at 0.
        const QByteArray value = c.bytes.size() <= 4 ? b.mid(10, c.bytes.size()) : b.mid(int(le32(b, 10)), c.bytes.size());
        EXPECT_EQ(value.toHex(' '), c.bytes.toHex(' '));
    }
}

// Checks exact results first: the simplest fraction where one exists, 0/1 for NaN and for
// negatives in an unsigned field, 1/0 or -1/0 for infinities, and the nearest limit for numbers
// too large. The signed limits are symmetric, so -1e12 becomes -2147483647 and not one less.
TEST(TiffWrite, Fractions)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        bool isSigned;
        int64_t n;
        int64_t d;
    } cases[] = {
        {0.5, false, 1, 2},      {0.3, false, 3, 10},    {2.5, false, 5, 2},       {72, false, 72, 1},
        {0, false, 0, 1},        {-0.5, true, -1, 2},    {-0.5, false, 0, 1},      {nan, false, 0, 1},
        {nan, true, 0, 1},       {inf, false, 1, 0},     {inf, true, 1, 0},        {-inf, true, -1, 0},
        {-inf, false, 0, 1},     {1e12, false, 4294967295, 1}, {1e12, true, 2147483647, 1},
        {-1e12, true, -2147483647, 1}, {3e9, false, 3000000000, 1}, {1.0 / 3.0, false, 1, 3},
        {-2.0 / 3.0, true, -2, 3}, {2147483647.0, true, 2147483647, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << (c.isSigned ? " signed" : " unsigned"));
        // Starting both at 99, a result that no case expects, exposes a path that returns without
        // setting its outputs.
        int64_t n = 99, d = 99;
        TagsFileStruct::ToFraction(c.value, c.isSigned, n, d);
        EXPECT_EQ(n, c.n);
        EXPECT_EQ(d, c.d);
    }
    // Values that need large terms stay within them and close.
    for (const double v : {1e-9, 3.14159265358979, 123456.789, 2147483000.5, 1e-12}) {
        int64_t n, d;
        TagsFileStruct::ToFraction(v, true, n, d);
        // Numerator and denominator must each fit a signed 32-bit field. For 2147483000.5 the
        // exact fraction would need the numerator 4294966001, so the result can only be close.
        EXPECT_LE(std::llabs(n), 2147483647);
        EXPECT_GE(d, 1);
        EXPECT_LE(d, 2147483647);
        // 1e-12 is far below 1/2147483647, the smallest positive fraction that fits, so only the
        // range of its terms is checked. For the others the tolerance is a millionth of the value,
        // about 0.12 for 123456.789, but not below 1e-9.
        if (v >= 1e-9)
            EXPECT_NEAR(double(n) / double(d), v, std::max(std::fabs(v) * 1e-6, 1e-9)) << v;
    }
}

// Follows the chain from the IFD0 pointer to the EXIF directory and from there to the comment's
// bytes. The positions reported for the nested directory must count from the start of the output,
// not from the start of that directory.
TEST(TiffWrite, SubDirectoryPointersAndOffsets)
{
    PContainerNode ifd0 = container("IFD0", {{"Orientation", 1}});
    ifd0.AddNode(container("EXIF", {{"MeteringMode", 2}, {"UserComment", QString("hi")}}));
    Output out(BaseReadWrite::LittleEndian, 8);
    std::vector<unsigned int> offsets;
    unsigned int next = 0;
    // Orientation and the EXIF pointer make two entries; the nested ones are not added to the
    // count.
    ASSERT_EQ(TagsFileStruct::SaveTiffIfd(ifd0, *out.stream, offsets, next), 2);
    const QByteArray& b = out.bytes;
    // Entry 1 (after Orientation) is the EXIF pointer.
    EXPECT_EQ(uint8_t(b[8 + 2 + 12]) | uint8_t(b[8 + 2 + 13]) << 8, 34665);
    // The second entry starts at 8 + 2 + 12 = 22 and its value field is 8 bytes further, at 30. It
    // holds the directory's position, 38.
    const uint32_t exif = le32(b, 8 + 2 + 12 + 8);
    EXPECT_EQ(exif, 8u + 2 + 24 + 4);  // right after IFD0, which has no values
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_EQ(offsets[0], 8u + 2 + 12 + 8);
    // The user comment's offset field inside the EXIF directory.
    EXPECT_EQ(offsets[1], exif + 2 + 12 + 8);
    EXPECT_EQ(le32(b, int(offsets[1])) % 2, 0u);
    // Plain text gets the 8-byte character code of the Exif standard in front, here ASCII and
    // three zeros, followed by the text. Together with "hi" that is 10 bytes, too long to stay in
    // the entry.
    EXPECT_EQ(b.mid(int(le32(b, int(offsets[1]))), 10), QByteArray("ASCII\0\0\0hi", 10));
}

// Two pointers take 8 bytes and so do not fit in one value field. The entry holds the offset of an
// array in the data area, and the array holds the offsets of the two directories.
TEST(TiffWrite, SeveralSubIfdsShareOneEntry)
{
    PContainerNode ifd0 = container("IFD0", {{"ImageWidth", 10u}});
    ifd0.AddNode(container("SubIFD0", {{"ImageWidth", 5u}}));
    ifd0.AddNode(container("SubIFD1", {{"ImageWidth", 2u}}));
    for (const unsigned short order : kOrders) {
        std::vector<unsigned int> offsets;
        const QByteArray file = writeFile(ifd0, order, &offsets);
        EXPECT_EQ(offsets.size(), 3u);  // the entry's field and the two array elements
        TiffStream s(file);
        PContainerNode root;
        ASSERT_TRUE(s.tags->ReadMetaData(root));
        // A main directory is looked up below /TMP in the tree that was read, whereas other tests
        // reach EXIF and GPS by their plain names. The sub-directories stay children of their
        // IFD0.
        const PContainerNode read = root.FindContainer("/TMP/IFD0");
        EXPECT_EQ(read.SubContainerCount(), 2);
        EXPECT_EQ(read.FindContainer("SubIFD0").GetDataNode(QByteArray("ImageWidth")).GetValue(0).toUInt(), 5u);
        EXPECT_EQ(read.FindContainer("SubIFD1").GetDataNode(QByteArray("ImageWidth")).GetValue(0).toUInt(), 2u);
        // One entry with tag 330 and count 2.
        int subIfdEntries = 0;
        // A second stream over the same bytes walks the raw entries, so the check does not depend
        // on how ReadMetaData groups the pointers.
        TiffStream raw(file, order);
        uint64_t at = 8;
        const unsigned n = raw.tags->ReadWord(at);
        for (unsigned i = 0; i < n; ++i) {
            // Entries begin at 10, after the header and the 2-byte count, and are 12 bytes apart.
            uint64_t e = 10 + 12 * i;
            // Reading the tag moves e on by 2 to the type field; skipping another 2 bytes leads to
            // the count.
            if (raw.tags->ReadWord(e) == 330) {
                ++subIfdEntries;
                e += 2;  // the type
                EXPECT_EQ(raw.tags->ReadLong(e), 2u);
            }
        }
        EXPECT_EQ(subIfdEntries, 1);
    }
}

// A single node with the thumbnail's bytes becomes two entries, 513 for the position and 514 for
// the length. With the directory at 100 the entries start at 102 and 114, so their value fields
// are at 110 and 122.
TEST(TiffWrite, Thumbnail)
{
    const QByteArray thumb(5000, 'T');
    const PContainerNode ifd1 = container("IFD1", {{"JPEGInterchangeFormatArray", thumb}});
    Output out(BaseReadWrite::LittleEndian, 100);
    std::vector<unsigned int> offsets;
    unsigned int next = 0;
    ASSERT_EQ(TagsFileStruct::SaveTiffIfd(ifd1, *out.stream, offsets, next), 2);
    const QByteArray& b = out.bytes;
    EXPECT_EQ(uint8_t(b[102]) | uint8_t(b[103]) << 8, 513);
    EXPECT_EQ(uint8_t(b[114]) | uint8_t(b[115]) << 8, 514);
    EXPECT_EQ(le32(b, 110), 100u + 2 + 24 + 4);
    EXPECT_EQ(le32(b, 122), 5000u);
    // Only the position is listed as an offset field. The length is a plain number and must not be
    // moved along with the data.
    EXPECT_EQ(offsets, std::vector<unsigned int>({110}));
    EXPECT_EQ(b.mid(130), thumb);
}

// SaveTiffIfd reports where the strip numbers themselves are stored, so that a caller can fill
// them in once the pixels are placed. One strip is stored in the entry's value field; for three
// the reported position is that of the array in the data area.
TEST(TiffWrite, StripPositions)
{
    struct Case {
        const char* what;
        QVariantList offsets;
        QVariantList counts;
    } cases[] = {{"one strip", {0u}, {64u}}, {"three strips", {0u, 0u, 0u}, {64u, 64u, 32u}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const unsigned short order : kOrders) {
            PContainerNode dir;
            dir.SetName("IFD0");
            PDataNode so, sc;
            so.SetName("StripOffsets");
            sc.SetName("StripByteCounts");
            for (const QVariant& v : c.offsets)
                so.AddValue(v);
            for (const QVariant& v : c.counts)
                sc.AddValue(v);
            dir.AddNode(sc);  // counts first: the writer sorts
            dir.AddNode(so);
            dir.AddNode(PDataNode("ImageWidth", 8u));
            Output out(order, 8);
            std::vector<unsigned int> offsets;
            unsigned int next = 0, stripOffsets = 0, stripCounts = 0;
            // Sorted by tag, ImageWidth comes first, StripOffsets second and StripByteCounts
            // third, whatever the order of the nodes.
            ASSERT_EQ(TagsFileStruct::SaveTiffIfd(dir, *out.stream, offsets, next, stripOffsets, stripCounts), 3);
            TiffStream s(out.bytes, order);
            if (c.offsets.size() == 1) {
                // The entries' own value fields: ImageWidth, StripOffsets, StripByteCounts.
                EXPECT_EQ(stripOffsets, 8u + 2 + 12 + 8);
                EXPECT_EQ(stripCounts, 8u + 2 + 24 + 8);
                EXPECT_TRUE(offsets.empty());
            } else {
                // With three strips the entry's field holds the array's offset, so the reported
                // position must equal the number read from that field: 30 for the offsets and 42
                // for the counts.
                uint64_t field = 8 + 2 + 12 + 8;
                EXPECT_EQ(stripOffsets, s.tags->ReadLong(field));
                field = 8 + 2 + 24 + 8;
                EXPECT_EQ(stripCounts, s.tags->ReadLong(field));
            }
            // Each ReadLong advances at by 4 bytes, so the loop steps through the stored counts in
            // order, from the field or from the array alike.
            uint64_t at = stripCounts;
            for (const QVariant& v : c.counts)
                EXPECT_EQ(s.tags->ReadLong(at), v.toUInt());
        }
    }
}

// A directory without a usable entry must leave no trace. The containers are empty, hold a name
// that their own table lacks (FNumber belongs to EXIF, Make to IFD0) or hold an invalid date.
TEST(TiffWrite, NothingToWrite)
{
    // (An invalid date-time would be 20 zero bytes: no date at all.)
    for (const PContainerNode& c : {container("IFD0", {}), container("IFD0", {{"NoSuchTag", 1}, {"FNumber", 2.0}}),
                                    container("IFD0", {{"DateTime", QDateTime()}}),
                                    container("GPS", {{"Make", QString("x")}})}) {
        Output out(BaseReadWrite::BigEndian, 7);
        std::vector<unsigned int> offsets;
        // 1234 is an arbitrary start value that shows that next is left alone when nothing is
        // written.
        unsigned int next = 1234;
        EXPECT_EQ(TagsFileStruct::SaveTiffIfd(c, *out.stream, offsets, next), 0);
        EXPECT_EQ(next, 1234u);
        // The prefix is odd, so an early pad byte would show here as a size of 8.
        EXPECT_EQ(out.bytes.size(), 7);
    }
    // An empty sub-container or one of an unknown name makes no pointer.
    PContainerNode ifd0 = container("IFD0", {{"Orientation", 1}});
    ifd0.AddNode(container("EXIF", {}));
    ifd0.AddNode(PDataNode("GPSIFD", 12345u));  // a stale pointer value gives way to the directory
    ifd0.AddNode(container("GPS", {{"GPSLatitudeRef", QString("S")}}));
    ifd0.AddNode(container("OMBRI", {{"Orientation", 1}}));
    Output out(BaseReadWrite::BigEndian);
    std::vector<unsigned int> offsets;
    unsigned int next = 0;
    // The entries left are Orientation and one GPS pointer. A second entry for the stale GPSIFD
    // value would raise the count to 3.
    EXPECT_EQ(TagsFileStruct::SaveTiffIfd(ifd0, *out.stream, offsets, next), 2);
    EXPECT_EQ(offsets.size(), 1u);
    TiffStream s(out.bytes, BaseReadWrite::BigEndian);
    // The directory starts at 0, so the second entry's value field is at 2 + 12 + 8 = 22.
    uint64_t pointer = 2 + 12 + 8;
    uint64_t gps = s.tags->ReadLong(pointer);
    EXPECT_EQ(s.tags->ReadWord(gps), 1u);  // the GPS directory's one entry
}

// Calls WriteTag directly, with the tag number, type and count given as attributes, and reads the
// entry back with GetTiffTag. That covers types and sizes without needing a named tag for each.
TEST(TiffWrite, EntriesOfEveryTypeReadBack)
{
    struct Case {
        const char* what;
        int type;
        int bytesPerValue;
        QVariantList values;
    } cases[] = {
        {"SHORT", 3, 2, {1, 65535, 258}},      {"SSHORT", 8, 2, {-2, 300, -32768}}, {"LONG", 4, 4, {7u, 4000000000u}},
        {"SLONG", 9, 4, {-7, 2147483647}},     {"RATIONAL", 5, 8, {0.5, 72.0}},     {"SRATIONAL", 10, 8, {-0.5, 2.5}},
        {"FLOAT", 11, 4, {1.5, -0.25, 8.0}},   {"DOUBLE", 12, 8, {0.1, -1e100}},    {"one SHORT", 3, 2, {9}},
        {"BYTE numbers", 1, 1, {1, 2, 255, 4, 5}},
    };
    for (const Case& c : cases) {
        for (const unsigned short order : kOrders) {
            SCOPED_TRACE(testing::Message() << c.what << (order == BaseReadWrite::BigEndian ? " MM" : " II"));
            PDataNode node;
            node.SetAttribute("Id", 50000);
            node.SetAttribute("Type", c.type);
            node.SetAttribute("Length", unsigned(c.values.size()));
            for (const QVariant& v : c.values)
                node.AddValue(v);
            Output entries(order), data(order);
            data.stream->PutChar(0);  // the values go to an even position
            // The entry and the longer values go to separate streams. The result is 0 when the
            // values fit in the entry and non-zero when they were put in the data stream.
            const uint32_t field = TagsFileStruct::WriteTag(node, *entries.stream, *data.stream);
            ASSERT_EQ(entries.bytes.size(), 12);
            // The limit is 4 bytes in total: one SHORT stays inline, while three SHORTs take 6
            // bytes and go to the data stream.
            EXPECT_EQ(field != 0, c.values.size() * c.bytesPerValue > 4);
            // The stored offset counts from the start of the data stream. In the joined bytes that
            // stream follows the 12-byte entry, hence the 12 passed to GetTiffTag.
            TiffStream s(entries.bytes + data.bytes, order);
            PDataNode back;
            s.tags->GetTiffTag(back, 12);
            // BYTE values come back as one byte array instead of separate numbers, so they are
            // compared as a whole and the loop over values is skipped.
            if (c.type == 1) {
                EXPECT_EQ(back.GetValue(0).toByteArray(), QByteArray("\x01\x02\xff\x04\x05"));
                continue;
            }
            // The values below are compared for equality. That works because the FLOAT cases are
            // exact in binary and the fractions have small terms, such as 1/2 and 72/1.
            ASSERT_EQ(back.ValueCount(), c.values.size());
            for (int i = 0; i < c.values.size(); ++i)
                EXPECT_EQ(back.GetValue(i).toDouble(), c.values[i].toDouble()) << i;
        }
    }
}

// A double beyond the range of a float becomes an infinity with the same sign: 1e300 gives
// 0x7f800000, stored as 00 00 80 7f. The sign of -0.0 is kept too.
TEST(TiffWrite, FloatsOutOfRangeSaturate)
{
    // No table row is FLOAT; entries of that type still come through WriteTag.
    struct Case {
        double value;
        const char* bytes;
    } cases[] = {{1.5, "0000c03f"}, {1e300, "0000807f"}, {-1e300, "000080ff"}, {-0.0, "00000080"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        PDataNode node;
        node.SetAttribute("Id", 50000);
        node.SetAttribute("Type", 11);
        node.SetAttribute("Length", 1u);
        node.AddValue(c.value);
        Output entries(BaseReadWrite::LittleEndian), data(BaseReadWrite::LittleEndian);
        EXPECT_EQ(TagsFileStruct::WriteTag(node, *entries.stream, *data.stream), 0u);
        // Bytes 8 to 11 are the entry's value field, and one FLOAT fills it completely.
        EXPECT_EQ(entries.bytes.mid(8).toHex(), QByteArray(c.bytes));
    }
}

// The sub-directory is copied behind the existing data and its inner offsets are shifted by the
// place it lands on. Here it lands at 2, so the field at 4 moves to 6 and its content changes from
// 12 to 14.
TEST(TiffWrite, WriteIfdTagAppendsThePointerAndTheDirectory)
{
    Output sub(BaseReadWrite::LittleEndian), entries(BaseReadWrite::LittleEndian), data(BaseReadWrite::LittleEndian);
    sub.stream->WriteLong(7);
    sub.stream->WriteLong(12);  // an offset field at 4
    data.stream->PutChar(1);    // odd: the directory goes to 2
    std::vector<unsigned int> dataOffsets;
    // A name without a pointer tag returns 0 and adds no entry; the comparison of all the entry
    // bytes below would show one.
    EXPECT_EQ(TagsFileStruct::WriteIfdTag("Nothing", *sub.stream, {4}, *entries.stream, *data.stream, dataOffsets), 0u);
    // The result is the position of the new entry's value field in the entries stream: 8, since
    // this is the first entry.
    EXPECT_EQ(TagsFileStruct::WriteIfdTag("GPS", *sub.stream, {4}, *entries.stream, *data.stream, dataOffsets), 8u);
    EXPECT_EQ(entries.bytes.toHex(), QByteArray("2588040001000000" "02000000"));
    EXPECT_EQ(dataOffsets, std::vector<unsigned int>({6}));
    EXPECT_EQ(le32(data.bytes, 6), 14u);
}

// Writes two linked directories with nested EXIF, Interoperability and GPS data, then reads the
// whole file back as a tree and compares the values.
TEST(TiffWrite, DirectoriesRoundTripInBothByteOrders)
{
    PContainerNode ifd0 = container("IFD0", {{"Make", QString("Camera")}, {"Model", QString("X-1")},
                                               {"Orientation", 6}, {"XResolution", 300.0}, {"YResolution", 300.0},
                                               {"ResolutionUnit", 2}, {"Software", QString::fromUtf8("\xC3\x89" "dit")},
                                               {"DateTime", QDateTime(QDate(2021, 3, 5), QTime(14, 7, 9))},
                                               {"Copyright", QString::fromUtf8("\xC2\xA9 Me")}});
    PContainerNode exif = container("EXIF", {{"ExposureTime", 0.004}, {"FNumber", 2.8}, {"ISOSpeedRatings", 200},
                                              {"ExifVersion", QByteArray("0231")},
                                              {"DateTimeOriginal", QDateTime(QDate(2021, 3, 4), QTime(1, 2, 3))},
                                              {"ExposureBiasValue", -0.5}, {"LensModel", QString("24-70")},
                                              {"OffsetTime", QString("+02:00")}, {"BodySerialNumber", QString("123")},
                                              {"SceneType", QByteArray("\x01", 1)}});
    // Interoperability hangs below EXIF, so its pointer lies two levels deep and its offset has to
    // be adjusted at each level.
    exif.AddNode(container("Interoperability", {{"InteroperabilityIndex", QString("R98")},
                                                 {"InteroperabilityVersion", QByteArray("0100")}}));
    ifd0.AddNode(exif);
    PContainerNode gps = container("GPS", {{"GPSVersionID", QString("2.2.0.0")}, {"GPSLatitudeRef", QString("N")},
                                            {"GPSAltitude", 120.5}});
    // A latitude has three values, degrees, minutes and seconds, which container() cannot express
    // with its one value per name.
    PDataNode lat;
    lat.SetName("GPSLatitude");
    for (double v : {48.0, 8.0, 30.25})
        lat.AddValue(v);
    gps.AddNode(lat);
    ifd0.AddNode(gps);
    const PContainerNode ifd1 = container("IFD1", {{"Compression", 6}, {"JPEGInterchangeFormatArray", QByteArray(300, 'J')}});

    for (const unsigned short order : kOrders) {
        SCOPED_TRACE(order == BaseReadWrite::BigEndian ? "MM" : "II");
        Output out(order);
        out.stream->WriteWord(order);
        out.stream->WriteWord(42);
        out.stream->WriteLong(8);
        std::vector<unsigned int> offsets;
        unsigned int next0 = 0, next1 = 0;
        ASSERT_GT(TagsFileStruct::SaveTiffIfd(ifd0, *out.stream, offsets, next0), 0);
        // The next directory starts at an even position, so an odd size is rounded up: 301 becomes
        // 302. This must be worked out before the second call, which makes the output grow.
        const uint32_t at1 = uint32_t(out.bytes.size() + (out.bytes.size() & 1));
        ASSERT_GT(TagsFileStruct::SaveTiffIfd(ifd1, *out.stream, offsets, next1), 0);
        // The first directory's link is filled in afterwards, because the place of IFD1 is known
        // only once IFD0 and its data are written. A link of zero would mark IFD0 as the last
        // directory and IFD1 would not be found.
        out.stream->Seek(next0);
        out.stream->WriteLong(at1);

        TiffStream s(out.bytes);
        PContainerNode root;
        ASSERT_TRUE(s.tags->ReadMetaData(root));
        auto value = [&](const char* path, const char* name, int i = 0) {
            return root.FindContainer(path).GetDataNode(QByteArray(name)).GetValue(i);
        };
        // Plain ASCII values are returned as bytes that include the closing zero, so the expected
        // length is one more than the text. Text beyond ASCII, such as Software below, is compared
        // as a string without it.
        EXPECT_EQ(value("/TMP/IFD0", "Make").toByteArray(), QByteArray("Camera\0", 7));
        EXPECT_EQ(value("/TMP/IFD0", "Orientation").toInt(), 6);
        EXPECT_EQ(value("/TMP/IFD0", "XResolution").toDouble(), 300.0);
        EXPECT_EQ(value("/TMP/IFD0", "Software").toString(), QString::fromUtf8("\xC3\x89" "dit"));
        EXPECT_EQ(value("/TMP/IFD0", "Copyright").toString(), QString::fromUtf8("\xC2\xA9 Me"));
        EXPECT_EQ(value("/TMP/IFD0", "DateTime").toDateTime(), QDateTime(QDate(2021, 3, 5), QTime(14, 7, 9)));
        // Equality holds although the value was stored as a fraction: 0.004 is 1/250, and dividing
        // gives the same double as the literal.
        EXPECT_EQ(value("EXIF", "ExposureTime").toDouble(), 0.004);
        EXPECT_EQ(value("EXIF", "FNumber").toDouble(), 2.8);
        EXPECT_EQ(value("EXIF", "ISOSpeedRatings").toInt(), 200);
        EXPECT_EQ(value("EXIF", "ExifVersion").toByteArray(), QByteArray("0231"));
        EXPECT_EQ(value("EXIF", "ExposureBiasValue").toDouble(), -0.5);
        EXPECT_EQ(value("EXIF", "DateTimeOriginal").toDateTime(), QDateTime(QDate(2021, 3, 4), QTime(1, 2, 3)));
        EXPECT_EQ(value("EXIF", "LensModel").toByteArray(), QByteArray("24-70\0", 6));
        EXPECT_EQ(value("EXIF", "OffsetTime").toByteArray(), QByteArray("+02:00\0", 7));
        EXPECT_EQ(value("EXIF", "BodySerialNumber").toByteArray(), QByteArray("123\0", 4));
        EXPECT_EQ(value("EXIF", "SceneType").toByteArray(), QByteArray("\x01", 1));
        EXPECT_EQ(value("EXIF/Interoperability", "InteroperabilityIndex").toByteArray(), QByteArray("R98\0", 4));
        EXPECT_EQ(value("EXIF/Interoperability", "InteroperabilityVersion").toByteArray(), QByteArray("0100"));
        // Stored as four bytes, the version is turned back into dotted text on reading.
        EXPECT_EQ(value("GPS", "GPSVersionID").toString(), QString("2.2.0.0"));
        EXPECT_EQ(value("GPS", "GPSLatitudeRef").toByteArray(), QByteArray("N\0", 2));
        EXPECT_EQ(value("GPS", "GPSLatitude", 2).toDouble(), 30.25);
        EXPECT_EQ(value("GPS", "GPSAltitude").toDouble(), 120.5);
        EXPECT_EQ(value("/TMP/IFD1", "JPEGInterchangeFormatArray").toByteArray(), QByteArray(300, 'J'));
        EXPECT_EQ(value("/TMP/IFD1", "Compression").toInt(), 6);
    }
}

// The character code is chosen on writing and taken off again on reading, so both texts must come
// back unchanged. Bytes that already begin with eight zeros, the undefined code, keep that prefix
// in both directions.
TEST(TiffWrite, UserCommentKeepsItsCharacterCode)
{
    struct Case {
        const char* what;
        QVariant value;
    } cases[] = {{"ASCII text", QString("Sunny day")},
                 {"text beyond ASCII", QString::fromUtf8("Z\xC3\xBCrich \xE2\x82\xAC")},
                 {"undefined code bytes", QByteArray("\0\0\0\0\0\0\0\0raw", 11)}};
    for (const Case& c : cases) {
        for (const unsigned short order : kOrders) {
            SCOPED_TRACE(testing::Message() << c.what << (order == BaseReadWrite::BigEndian ? " MM" : " II"));
            PContainerNode ifd0 = container("IFD0", {{"Orientation", 1}});
            ifd0.AddNode(container("EXIF", {{"UserComment", c.value}}));
            TiffStream s(writeFile(ifd0, order));
            PContainerNode root;
            ASSERT_TRUE(s.tags->ReadMetaData(root));
            EXPECT_EQ(root.FindContainer("EXIF").GetDataNode(QByteArray("UserComment")).GetValue(0), c.value);
        }
    }
}

TEST(TiffWrite, ExiftoolFindsNoFaultInASmallTiff)
{
    const QString exiftool = QStandardPaths::findExecutable("exiftool");
    // GTEST_SKIP leaves the test at once, so a machine without the tool reports a skip and not a
    // failure.
    if (exiftool.isEmpty())
        GTEST_SKIP() << "exiftool is not installed (Debian package libimage-exiftool-perl)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const unsigned short order : kOrders) {
        SCOPED_TRACE(order == BaseReadWrite::BigEndian ? "MM" : "II");
        // Describes an image of 3 by 2 grey pixels at one byte each, which gives the strip length
        // of 6. StripOffsets is 0 for now, since the place of the pixels depends on the size of
        // the directories.
        PContainerNode ifd0 = container("IFD0", {{"ImageWidth", 3u}, {"ImageLength", 2u}, {"BitsPerSample", 8},
                                                   {"Compression", 1}, {"PhotometricInterpretation", 1},
                                                   {"Make", QString("Cam")}, {"Model", QString("Model 5")},
                                                   {"StripOffsets", 0u}, {"Orientation", 1}, {"SamplesPerPixel", 1},
                                                   {"RowsPerStrip", 2u}, {"StripByteCounts", 6u},
                                                   {"XResolution", 72.0}, {"YResolution", 72.0},
                                                   {"PlanarConfiguration", 1}, {"ResolutionUnit", 2},
                                                   {"Software", QString("Ombri")},
                                                   {"DateTime", QDateTime(QDate(2021, 3, 5), QTime(14, 7, 9))}});
        PContainerNode exif = container("EXIF", {{"ExifVersion", QByteArray("0232")}, {"FNumber", 4.0},
                                                  {"ExposureTime", 0.01}, {"ISOSpeedRatings", 100},
                                                  {"DateTimeOriginal", QDateTime(QDate(2021, 3, 5), QTime(14, 7, 9))},
                                                  {"FlashpixVersion", QByteArray("0100")}, {"ColorSpace", 1},
                                                  {"LensModel", QString("Lens 50")}, {"UserComment", QString("hello")}});
        ifd0.AddNode(exif);
        ifd0.AddNode(container("GPS", {{"GPSVersionID", QString("2.3.0.0")}, {"GPSLatitudeRef", QString("N")},
                                       {"GPSProcessingMethod", QByteArray("ASCII\0\0\0GPS", 11)}}));
        Output out(order);
        out.stream->WriteWord(order);
        out.stream->WriteWord(42);
        out.stream->WriteLong(8);
        std::vector<unsigned int> offsets;
        unsigned int next = 0, stripOffsets = 0, stripCounts = 0;
        ASSERT_GT(TagsFileStruct::SaveTiffIfd(ifd0, *out.stream, offsets, next, stripOffsets, stripCounts), 0);
        // The stream is moved to the end explicitly before the pixels are appended, so nothing
        // relies on where SaveTiffIfd left it.
        out.stream->Seek(uint64_t(out.bytes.size()));
        if (out.bytes.size() & 1)
            out.stream->PutChar(0);
        // Taken after the pad byte, so this is the even position at which the strip really starts.
        const uint32_t pixels = uint32_t(out.bytes.size());
        out.stream->WriteBuffer(reinterpret_cast<const unsigned char*>("\x10\x20\x30\x40\x50\x60"), 6);
        // With a single strip, stripOffsets is the position of the entry's own value field, so
        // writing 4 bytes there replaces the 0.
        out.stream->Seek(stripOffsets);
        out.stream->WriteLong(pixels);

        const QString path = dir.filePath(order == BaseReadWrite::BigEndian ? "mm.tif" : "ii.tif");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(out.bytes);
        // Closing flushes the data to disk; otherwise exiftool could see an incomplete file.
        f.close();
        QProcess p;
        p.start(exiftool, {"-validate", "-warning", "-error", "-a", "-s", path});
        // Returns false if the program did not start or is still running after 60 seconds, so a
        // hanging tool fails the test instead of blocking it.
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString report = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(report.contains("Validate") && report.contains(": OK")) << report.toStdString();
        // Duplicate tags are shown because of -a, so several warnings are all listed, and the
        // whole report is printed when the check fails.
        EXPECT_FALSE(report.contains("Warning", Qt::CaseInsensitive)) << report.toStdString();
    }
}

// A directory whose data area mixes blocks of many kilobytes (numbers and
// bytes, in the directory and in a sub-directory) with small values, pointer
// arrays and sub-directories placed after them. The bytes are pinned by their
// SHA-1 (taken from the plain writer that assembled the whole data area in
// memory), and every offset field is checked to point at its value.
TEST(TiffWrite, LargeValuesKeepTheLayoutByteForByte)
{
    PContainerNode ifd0 = container("IFD0", {{"ImageWidth", 4000u}, {"ImageDescription", QByteArray("a scene")},
                                             {"XResolution", 300.5}});
    PDataNode so, sc;
    so.SetName("StripOffsets");
    sc.SetName("StripByteCounts");
    // 6000 numbers of 4 bytes give arrays of 24000 bytes each. Every third count is a double,
    // which mixes two kinds of value within one array.
    for (unsigned i = 0; i < 6000; ++i) {
        so.AddValue(100000u + 977u * i);
        sc.AddValue(i % 3 == 0 ? QVariant(double(i) + 0.75) : QVariant(i * 13u));  // converted on writing
    }
    ifd0.AddNode(sc);
    ifd0.AddNode(so);
    QByteArray tables(40001, '\0');  // odd: the next value needs a pad byte
    // The first term repeats every 256 bytes, and the second changes from one such block to the
    // next. A block that is lost, repeated or swapped therefore changes the content.
    for (int i = 0; i < tables.size(); ++i)
        tables[i] = char((i * 31) ^ (i >> 8));
    ifd0.AddNode(PDataNode("JPEGTables", tables));
    ifd0.AddNode(container("SubIFD0", {{"ImageWidth", 500u}}));
    ifd0.AddNode(container("SubIFD1", {{"ImageWidth", 125u}, {"ImageDescription", QByteArray(20000, 'd')}}));
    // Another odd length, this time inside a sub-directory, with ExposureTime as a further value
    // that needs space outside its entry.
    QByteArray comment(17001, 'c');
    comment.replace(0, 8, QByteArray("\0\0\0\0\0\0\0\0", 8));  // undefined code: written unchanged
    ifd0.AddNode(container("EXIF", {{"MeteringMode", 2}, {"UserComment", comment}, {"ExposureTime", 0.004}}));

    const struct {
        unsigned short order;
        const char* sha1;
    } cases[] = {{BaseReadWrite::LittleEndian, kLargeLayoutLE}, {BaseReadWrite::BigEndian, kLargeLayoutBE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order == BaseReadWrite::BigEndian ? "MM" : "II");
        std::vector<unsigned int> offsets;
        const QByteArray file = writeFile(ifd0, c.order, &offsets);
        // The digest covers the complete file including pad bytes, which the comparisons of single
        // values below would not notice.
        EXPECT_EQ(QCryptographicHash::hash(file, QCryptographicHash::Sha1).toHex(), QByteArray(c.sha1));
        TiffStream raw(file, c.order);
        // The list includes the fields of the sub-directories and the elements of the pointer
        // array, so each of them is followed here.
        for (unsigned int field : offsets) {
            uint64_t at = field;
            const uint32_t target = raw.tags->ReadLong(at);
            EXPECT_EQ(target % 2, 0u) << "field at " << field;
            // Strictly less, since an offset equal to the file size would leave no byte for the
            // value.
            EXPECT_LT(target, uint32_t(file.size())) << "field at " << field;
        }
        const PContainerNode root = OmbriTest::readTree(file);
        const PContainerNode read = root.FindContainer("/TMP/IFD0");
        const PDataNode offsetsRead = read.GetDataNode(QByteArray("StripOffsets"));
        // An ASSERT, because the lookup of element 5999 below makes sense only if all the values
        // were read.
        ASSERT_EQ(offsetsRead.ValueCount(), 6000);
        EXPECT_EQ(offsetsRead.GetValue(5999).toUInt(), 100000u + 977u * 5999u);
        const PDataNode countsRead = read.GetDataNode(QByteArray("StripByteCounts"));
        ASSERT_EQ(countsRead.ValueCount(), 6000);
        // Index 4 is not a multiple of 3, so its value is the integer 4 * 13 = 52.
        EXPECT_EQ(countsRead.GetValue(4).toUInt(), 52u);
        // Index 3 was given as the double 3.75. The stored integer must match what QVariant's own
        // conversion to an unsigned number yields.
        EXPECT_EQ(countsRead.GetValue(3).toUInt(), sc.GetValue(3).toUInt());
        EXPECT_EQ(read.GetDataNode(QByteArray("JPEGTables")).GetValue(0).toByteArray(), tables);
        EXPECT_EQ(read.GetDataNode(QByteArray("ImageDescription")).GetValue(0).toString(), QString("a scene"));
        EXPECT_NEAR(read.GetDataNode(QByteArray("XResolution")).GetValue(0).toDouble(), 300.5, 1e-9);
        EXPECT_EQ(read.FindContainer("SubIFD0").GetDataNode(QByteArray("ImageWidth")).GetValue(0).toUInt(), 500u);
        EXPECT_EQ(read.FindContainer("SubIFD1").GetDataNode(QByteArray("ImageDescription")).GetValue(0).toString(),
                  QString(20000, 'd'));
        EXPECT_EQ(root.FindContainer("EXIF").GetDataNode(QByteArray("MeteringMode")).GetValue(0).toUInt(), 2u);
        EXPECT_EQ(root.FindContainer("EXIF").GetDataNode(QByteArray("ExposureTime")).GetValue(0).toDouble(), 0.004);
    }
}

} // namespace TiffDirectoryWriteTestFile
