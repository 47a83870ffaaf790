// IPTC blocks read into datasets and written back from the document's
// metadata; XMP packets kept whole.

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

#include "fileformat/MetaDataNodes.h"
#include "fileformat/tiffmeta/TagsFileStruct.h"

namespace IptcXmpTestFile {

using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;

namespace {

// Builds one standard IPTC dataset: the 0x1C mark, record, number, a two-byte length with the high
// byte first, then the data. dataset(2, 25, "Paris") gives 1C 02 19 00 05 and the five letters.
QByteArray dataset(unsigned record, unsigned number, const QByteArray& data)
{
    QByteArray b;
    b.append(char(0x1C));
    b.append(char(record));
    b.append(char(number));
    // The top bit of this byte marks an extended dataset, so the helper is valid for data of up to
    // 32,767 bytes; longer values need the nine-byte header spelled out by hand.
    b.append(char(data.size() >> 8));
    b.append(char(data.size() & 0xFF));
    return b + data;
}

// The escape sequence ESC % G, which as the value of dataset 1:90 declares the text of the block
// to be UTF-8.
const QByteArray kUtf8Marker("\x1b%G", 3);

// Returns the "IPTC" container even when parsing fails, so a caller can check both the result and
// what was kept. Pass ok where the result matters; otherwise it is dropped.
PContainerNode parse(const QByteArray& block, bool* ok = nullptr)
{
    PContainerNode root;
    const bool r = TagsFileStruct::ParseIPTC(root, block);
    if (ok)
        *ok = r;
    return root.GetSubContainer(QByteArray("IPTC"));
}

// The block of a metadata tree that holds `root`'s IPTC container.
QByteArray rewrite(const PContainerNode& iptc)
{
    PContainerNode root;
    root.AddNode(iptc);
    shared_ptr<MetaData> md(new MetaData);
    // The tree goes through the document's metadata rather than straight to the writer, so a round
    // trip also depends on names and value types surviving this conversion.
    NodeContainerToMetaData(md, root);
    return TagsFileStruct::WriteIPTC(md);
}

// Makes metadata with a single IPTC section, which lets the writer be tested without the parser. A
// QVariantList as value stands for a repeated dataset.
shared_ptr<MetaData> section(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    shared_ptr<MetaData> md(new MetaData);
    // A reference to the pointer held by md, so the values set through it are in the metadata that
    // is returned.
    MetaDataSection::ptr_t& s = md->rwGetSection("IPTC");
    for (const auto& v : values)
        s->SetValue(v.first, v.second);
    return md;
}

} // namespace

TEST(Iptc, ReadingEdgeCases)
{
    bool ok = false;
    const PContainerNode one = parse(dataset(2, 25, "Paris"), &ok);
    EXPECT_TRUE(ok);
    const PDataNode keywords = one.GetDataNode(QByteArray("Keywords"));
    EXPECT_EQ(keywords.GetValue(0).toString(), QString("Paris"));
    // The id joins record and number as record << 16 | number: 2 * 65536 + 25 = 131097.
    EXPECT_EQ(keywords.GetAttribute("Id").toUInt(), 131097u);

    const PContainerNode two = parse(dataset(2, 25, "Paris") + dataset(2, 25, "Rome"));
    // A repeated dataset adds a value to the existing node instead of a second node of the same
    // name.
    EXPECT_EQ(two.DataNodeCount(), 1);
    EXPECT_EQ(two.GetDataNode(QByteArray("Keywords")).ValueCount(), 2);

    // The version bytes start with a zero, so the length 2 must be given; without it the array
    // would end before its first byte.
    const QByteArray dates = dataset(2, 55, "20190504") + dataset(2, 60, "130201+0200") + dataset(2, 0, QByteArray("\x00\x04", 2));
    const PContainerNode d = parse(dates);
    EXPECT_EQ(d.GetDataNode(QByteArray("DateCreated")).GetValue(0).toDate(), QDate(2019, 5, 4));
    // The time is compared without its zone: "130201+0200" gives 13:02:01, not a time shifted by
    // two hours.
    EXPECT_EQ(d.GetDataNode(QByteArray("TimeCreated")).GetValue(0).toTime(), QTime(13, 2, 1));
    EXPECT_EQ(d.GetDataNode(QByteArray("RecordVersion")).GetValue(0), QVariant(4));

    // A version dataset longer than its two bytes does not derail the next one,
    // and a repeated date keeps its first value.
    const PContainerNode longer = parse(dataset(2, 0, QByteArray("\x00\x04\x00\x00", 4)) + dataset(2, 5, "Name") +
                                        dataset(2, 55, "20190504") + dataset(2, 55, "20200101"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(longer.GetDataNode(QByteArray("RecordVersion")).GetValue(0), QVariant(4));
    EXPECT_EQ(longer.GetDataNode(QByteArray("ObjectName")).GetValue(0).toString(), QString("Name"));
    EXPECT_EQ(longer.GetDataNode(QByteArray("DateCreated")).GetValue(0).toDate(), QDate(2019, 5, 4));

    // A declared length of 100 with 20 bytes left takes the 20.
    QByteArray cut = dataset(2, 120, QByteArray(20, 'c'));
    // Byte 4 is the low half of the length. The high half is already 0, so the dataset now
    // declares 100 bytes.
    cut[4] = char(100);
    EXPECT_EQ(parse(cut, &ok).GetDataNode(QByteArray("Caption")).GetValue(0).toString(), QString(20, 'c'));
    // A value cut short by the end of the block counts as read, unlike a header that is cut short.
    EXPECT_TRUE(ok);

    // Record 3 is skipped, 2:1 is unknown.
    const PContainerNode other = parse(dataset(3, 10, "xyz") + dataset(2, 1, "u") + dataset(2, 5, "Name"));
    // An unknown number of record 2 is kept under a name made from its id, 2 * 65536 + 1 = 131073,
    // while the dataset of record 3 leaves no node.
    EXPECT_EQ(other.DataNodeCount(), 2);
    EXPECT_EQ(other.GetDataNode(QByteArray("Unknown (131073)")).GetValue(0).toString(), QString("u"));
    EXPECT_EQ(other.GetDataNode(QByteArray("ObjectName")).GetValue(0).toString(), QString("Name"));

    // A block that ends inside a header keeps what was read.
    const PContainerNode broken = parse(dataset(2, 5, "Name") + QByteArray("\x1C\x02\x19\x80\x04\x00", 6), &ok);
    // The length field 80 04 announces four length bytes, but one is left. The parser reports
    // failure and the earlier dataset stays.
    EXPECT_FALSE(ok);
    EXPECT_EQ(broken.DataNodeCount(), 1);
}

// The marker decides how text is decoded. With it the bytes are taken as UTF-8 even if they are
// invalid; without it they are taken as UTF-8 when valid and as Latin-1 otherwise.
TEST(Iptc, CharacterSets)
{
    // A hex escape swallows all hex digits that follow it. Here the letter r ends it; with a
    // letter from a to f next, the literal would have to be split.
    const QByteArray utf8Text("Z\xC3\xBCrich");
    const QByteArray latin1Text("Z\xFCrich");
    struct Case {
        const char* what;
        QByteArray block;
        QString expected;
    } cases[] = {
        {"marked UTF-8", dataset(1, 90, kUtf8Marker) + dataset(2, 90, utf8Text), QString::fromUtf8("Z\xC3\xBCrich")},
        {"unmarked valid UTF-8", dataset(2, 90, utf8Text), QString::fromUtf8("Z\xC3\xBCrich")},
        {"unmarked Latin-1", dataset(2, 90, latin1Text), QString::fromUtf8("Z\xC3\xBCrich")},
        {"marked, invalid bytes", dataset(1, 90, kUtf8Marker) + dataset(2, 90, latin1Text),
         QString::fromUtf8(latin1Text)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parse(c.block).GetDataNode(QByteArray("City")).GetValue(0).toString(), c.expected);
    }
}

TEST(Iptc, ExtendedDatasets)
{
    // 0x78 is dataset 120, the caption. 80 04 sets the top bit and says that four length bytes
    // follow, here 00 00 00 06. The array needs its explicit size of 9 because of the zeros.
    QByteArray extended("\x1C\x02\x78\x80\x04\x00\x00\x00\x06", 9);
    extended += "abcdef";
    bool ok = false;
    EXPECT_EQ(parse(extended, &ok).GetDataNode(QByteArray("Caption")).GetValue(0).toString(), QString("abcdef"));
    EXPECT_TRUE(ok);
    // An extended length of five bytes ends the block; what came before stays.
    QByteArray tooLong = dataset(2, 5, "Kept") + QByteArray("\x1C\x02\x78\x80\x05\x00\x00\x00\x00\x06", 10) + "abcdef";
    const PContainerNode kept = parse(tooLong, &ok);
    // Failure and kept data go together: the parser does not roll back the dataset it read before
    // the bad one.
    EXPECT_FALSE(ok);
    EXPECT_EQ(kept.DataNodeCount(), 1);
}

// A list is written as one dataset per value, and version numbers as two bytes with the high byte
// first. Names without a dataset are left out, and a missing section or null metadata gives an
// empty block. The UTF-8 marker is put in front when the text is not ASCII; one already in the
// section is written once.
TEST(Iptc, WritingEdgeCases)
{
    struct Case {
        const char* what;
        shared_ptr<MetaData> md;
        QByteArray expected;
    } cases[] = {
        {"RecordVersion 4", section({{"RecordVersion", 4}}), QByteArray("\x1C\x02\x00\x00\x02\x00\x04", 7)},
        {"repeated version numbers stay numbers", section({{"RecordVersion", QVariantList{4, 2}}}),
         QByteArray("\x1C\x02\x00\x00\x02\x00\x04\x1C\x02\x00\x00\x02\x00\x02", 14)},
        {"time with +0000", section({{"TimeCreated", QTime(9, 8, 7)}}), dataset(2, 60, "090807+0000")},
        {"date", section({{"DateCreated", QDate(2020, 12, 31)}}), dataset(2, 55, "20201231")},
        {"list of keywords", section({{"Keywords", QVariantList{"a", "b"}}}), dataset(2, 25, "a") + dataset(2, 25, "b")},
        {"SubLocation as 2:92", section({{"SubLocation", QString("Old town")}}), dataset(2, 92, "Old town")},
        {"unknown names only", section({{"Nothing", 1}, {"Other", QString("x")}}), QByteArray()},
        {"no section", shared_ptr<MetaData>(new MetaData), QByteArray()},
        {"no metadata", shared_ptr<MetaData>(), QByteArray()},
        {"non-ASCII text is announced", section({{"City", QString::fromUtf8("Z\xC3\xBCrich")}}),
         dataset(1, 90, kUtf8Marker) + dataset(2, 90, "Z\xC3\xBCrich")},
        {"kept marker", section({{"CodeCharacterSet", kUtf8Marker}, {"City", QString("Rome")}}),
         dataset(1, 90, kUtf8Marker) + dataset(2, 90, "Rome")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Hex text makes a mismatch readable, since the blocks hold control and zero bytes.
        EXPECT_EQ(TagsFileStruct::WriteIPTC(c.md).toHex(' '), c.expected.toHex(' '));
    }
}

TEST(Iptc, LongValuesAreExtendedDatasets)
{
    const QString caption(40000, 'x');
    const QByteArray block = TagsFileStruct::WriteIPTC(section({{"Caption", caption}}));
    // The header takes nine bytes: five as in a standard dataset, then four for the length. 40000
    // is 0x9C40, which would set the top bit of a two-byte length.
    ASSERT_EQ(block.size(), 9 + 40000);
    EXPECT_EQ(block.left(9).toHex(' '), QByteArray("1c 02 78 80 04 00 00 9c 40"));
    EXPECT_EQ(parse(block).GetDataNode(QByteArray("Caption")).GetValue(0).toString(), caption);
    // 32,767 bytes still fit a standard dataset.
    const QByteArray edge = TagsFileStruct::WriteIPTC(section({{"Caption", QString(32767, 'y')}}));
    // 0x7FFF is the largest length that leaves the top bit clear, so the header is still five
    // bytes long.
    EXPECT_EQ(edge.left(5).toHex(' '), QByteArray("1c 02 78 7f ff"));
}

// Nodes are matched by name and compared by value, not byte for byte. A change in the order of the
// datasets or in the written time zone would therefore not be noticed here.
TEST(Iptc, SectionRoundTrip)
{
    QByteArray block = dataset(1, 90, kUtf8Marker);
    block += dataset(2, 0, QByteArray("\x00\x04", 2));
    block += dataset(2, 3, "Type ref");
    block += dataset(2, 5, "Title \xE2\x80\x94 x");
    block += dataset(2, 25, "K\xC3\xB6ln");
    block += dataset(2, 25, "rain");
    block += dataset(2, 25, "night");
    block += dataset(2, 55, "20190504");
    block += dataset(2, 60, "130201+0200");
    block += dataset(2, 125, "raster");
    block += dataset(2, 80, "Fot\xC3\xB3grafo");
    QByteArray caption(40000, 'c');
    // The first byte differs from the others, so a caption that starts one byte too late cannot
    // pass as equal.
    caption[0] = 'C';
    // Built by hand because the helper's two-byte length cannot hold 40000, which is 0x9C40.
    block += QByteArray("\x1C\x02\x78\x80\x04\x00\x00\x9c\x40", 9) + caption;

    const PContainerNode first = parse(block);
    const QByteArray written = rewrite(first);
    const PContainerNode second = parse(written);
    // Equal counts matter because the loop walks the nodes of the first tree and would miss an
    // extra one in the second.
    ASSERT_EQ(second.DataNodeCount(), first.DataNodeCount());
    for (int i = 0; i < first.DataNodeCount(); ++i) {
        const PDataNode a = first.GetDataNode(i);
        SCOPED_TRACE(a.Name().toStdString());
        const PDataNode b = second.GetDataNode(a.Name());
        // A name that was lost gives an empty node; stopping here keeps the value loop from
        // reading from it.
        ASSERT_FALSE(b.IsEmpty());
        ASSERT_EQ(b.ValueCount(), a.ValueCount());
        for (int v = 0; v < a.ValueCount(); ++v)
            EXPECT_EQ(b.GetValue(v), a.GetValue(v));
    }
    EXPECT_EQ(second.GetDataNode(QByteArray("Keywords")).GetValue(0).toString(), QString::fromUtf8("K\xC3\xB6ln"));
    EXPECT_EQ(second.GetDataNode(QByteArray("ObjectTypeReference")).GetValue(0).toString(), QString("Type ref"));
    EXPECT_EQ(second.GetDataNode(QByteArray("RasterizedCaption")).GetValue(0).toString(), QString("raster"));
    EXPECT_EQ(second.GetDataNode(QByteArray("TimeCreated")).GetValue(0).toTime(), QTime(13, 2, 1));
    EXPECT_EQ(second.GetDataNode(QByteArray("Caption")).GetValue(0).toString().size(), 40000);
}

// The text is decoded on reading, so the writer no longer sees the Latin-1 byte FC. It writes
// UTF-8 and has to add the marker, which makes the block differ from its source although the text
// is the same.
TEST(Iptc, LatinTextWithoutMarkerRoundTrips)
{
    const QByteArray block = dataset(2, 90, "Z\xFCrich");
    const QByteArray written = rewrite(parse(block));
    EXPECT_TRUE(written.startsWith(dataset(1, 90, kUtf8Marker)));
    EXPECT_EQ(parse(written).GetDataNode(QByteArray("City")).GetValue(0).toString(), QString::fromUtf8("Z\xC3\xBCrich"));
    // A block of plain ASCII goes back byte for byte.
    const QByteArray ascii = dataset(2, 5, "Title") + dataset(2, 25, "a") + dataset(2, 25, "b") + dataset(2, 90, "Rome");
    // No marker may be added for ASCII text, and the datasets must keep their order, for the bytes
    // to match.
    EXPECT_EQ(rewrite(parse(ascii)).toHex(' '), ascii.toHex(' '));
}

TEST(Xmp, PacketIsKeptWhole)
{
    PContainerNode root;
    // The size of 34 counts the zero byte and the "tail" after it. Without it the literal would
    // end at the zero and the test would not show that the packet is kept past it.
    const QByteArray packet("<?xpacket begin?><x:xmpmeta/>\0tail", 34);
    EXPECT_TRUE(TagsFileStruct::ParseXMP(root, packet));
    // Parsing the same packet again must neither fail nor add a second container or node, which
    // the counts below check.
    EXPECT_TRUE(TagsFileStruct::ParseXMP(root, packet));
    const PContainerNode xmp = root.GetSubContainer(QByteArray("XMP"));
    EXPECT_EQ(root.SubContainerCount(), 1);
    EXPECT_EQ(xmp.DataNodeCount(), 1);
    EXPECT_EQ(xmp.GetDataNode(QByteArray("XMLPacket")).GetValue(0).toByteArray(), packet);
}

} // namespace IptcXmpTestFile
