// The tag dictionaries: reading names and value conversions, the writer tables,
// the IPTC names.

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>
#include <set>
#include <string>

#include <zlib.h>

#include "fileformat/tiffmeta/TagTables.h"
#include "fileformat/tiffmeta/TagsFileStruct.h"
#include "TiffFixture.h"

namespace TagDictionariesTestFile {

using namespace Ombri::Document::FileFormat;
using OmbriTest::TiffStream;

namespace {

// Builds a node as it stands before it gets its name: id, type, length and raw value. Length is 1
// for all values, even for byte strings, so cases must not rely on it as a byte count.
PDataNode entryNode(unsigned id, int type, const QVariant& value)
{
    PDataNode n;
    n.SetAttribute("Id", int(id));
    n.SetAttribute("Type", type);
    n.SetAttribute("Length", 1u);
    // An invalid variant leaves the node without a value, which is how a text tag with no data is
    // tested.
    if (value.isValid())
        n.AddValue(value);
    return n;
}

// Selects the dictionary. The same number means different tags in different directories, so the id
// alone is not enough: 2 is GPSLatitude in the GPS directory.
enum class Namer { Main, Gps, Ombri };

struct NamingCase {
    const char* what;
    Namer namer;
    unsigned id;
    int type;
    QVariant value;
    const char* name;
    QVariant expected;  // invalid: the value stays as it was
};

// The node is taken by value, yet the caller reads the name from its own node afterwards. This
// works because copies of a PDataNode share their data.
void runNamer(Namer namer, PDataNode node)
{
    // The GPS names come from a static method. The other two need an object, and the eight zero
    // bytes are there to construct it.
    TiffStream s(QByteArray(8, '\0'));
    switch (namer) {
    case Namer::Main: s.tags->SetDescription(node); break;
    case Namer::Gps: TagsFileStruct::SetGPSDescription(node); break;
    case Namer::Ombri: s.tags->SetOmbriDescription(node); break;
    }
}

} // namespace

TEST(TagDictionaries, NamesAndConversions)
{
    const QDateTime when(QDate(2019, 5, 4), QTime(13, 2, 1));
    const NamingCase cases[] = {
        {"EXIF SensingMethod shares the TIFF/EP name", Namer::Main, 41495, 3, 2, "SensingMethod", {}},
        {"TIFF/EP SensingMethod", Namer::Main, 37399, 3, 2, "SensingMethod", {}},
        {"DateTime parses", Namer::Main, 306, 2, QByteArray("2019:05:04 13:02:01\0", 20), "DateTime", when},
        {"DateTimeOriginal parses", Namer::Main, 36867, 2, QByteArray("2019:05:04 13:02:01"), "DateTimeOriginal", when},
        {"DateTimeDigitized parses", Namer::Main, 36868, 2, QByteArray("2019:05:04 13:02:01"), "DateTimeDigitized", when},
        {"a dashed date is invalid", Namer::Main, 306, 2, QByteArray("2019-05-04 13:02:01"), "DateTime", QDateTime()},
        {"Copyright stops at the zero byte", Namer::Main, 33432, 2, QByteArray("Me\0You", 6), "Copyright", QString("Me")},
        {"Latin-1 copyright sign", Namer::Main, 33432, 2, QByteArray("\xA9 Me"), "Copyright", QString::fromUtf8("\xC2\xA9 Me")},
        {"UTF-8 artist", Namer::Main, 315, 2, QByteArray("Z\xC3\xBCrich"), "Artist", QString::fromUtf8("Z\xC3\xBCrich")},
        {"missing text value is empty", Namer::Main, 270, 2, QVariant(), "ImageDescription", QString("")},
        {"ASCII user comment", Namer::Main, 37510, 7, QByteArray("ASCII\0\0\0Hello\0", 14), "UserComment", QString("Hello")},
        {"ASCII user comment in Latin-1", Namer::Main, 37510, 7, QByteArray("ASCII\0\0\0caf\xE9", 12), "UserComment",
         QString::fromUtf8("caf\xC3\xA9")},
        {"undefined user comment keeps its bytes", Namer::Main, 37510, 7, QByteArray("\0\0\0\0\0\0\0\0abc", 11),
         "UserComment", QByteArray("\0\0\0\0\0\0\0\0abc", 11)},
        {"short user comment keeps its bytes", Namer::Main, 37510, 7, QByteArray("ASCII"), "UserComment", QByteArray("ASCII")},
        {"UNICODE comment with a big-endian mark", Namer::Main, 37510, 7, QByteArray("UNICODE\0\xFE\xFF\0H\0i", 14),
         "UserComment", QString("Hi")},
        {"UNICODE comment with a little-endian mark", Namer::Main, 37510, 7, QByteArray("UNICODE\0\xFF\xFEH\0i\0", 14),
         "UserComment", QString("Hi")},
        {"GPS version 2.3.0.0", Namer::Gps, 0, 1, QByteArray("\x02\x03\x00\x00", 4), "GPSVersionID", QString("2.3.0.0")},
        {"GPS version byte 200", Namer::Gps, 0, 1, QByteArray("\xC8\x02\x00\x00", 4), "GPSVersionID", QString("200.2.0.0")},
        {"GPS version of two bytes", Namer::Gps, 0, 1, QByteArray("\x02\x02", 2), "GPSVersionID", QString("2.2.0.0")},
        {"GPS latitude", Namer::Gps, 2, 5, 1.5, "GPSLatitude", {}},
        {"GPS tag 40 is unknown", Namer::Gps, 40, 3, 1, "Unknown (40)", {}},
        {"main tag 50000 is unknown", Namer::Main, 50000, 3, 1, "Unknown (50000)", {}},
        {"private LayerID", Namer::Ombri, 61443, 4, 7u, "LayerID", {}},
        {"private directory falls back", Namer::Ombri, 270, 2, QByteArray("Layer\0", 6), "ImageDescription", QString("Layer")},
    };
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(c.what);
        PDataNode node = entryNode(c.id, c.type, c.value);
        runNamer(c.namer, node);
        EXPECT_EQ(node.Name(), QByteArray(c.name));
        // A variant holding a null QDateTime is itself valid, so the dashed date is compared with
        // an invalid date and not with its raw bytes.
        const QVariant expected = c.expected.isValid() ? c.expected : c.value;
        if (expected.type() == QVariant::DateTime) {
            EXPECT_EQ(node.GetValue(0).toDateTime(), expected.toDateTime());
            // A date also changes the node's type and length: it no longer describes 20 ASCII
            // bytes but one date value. This holds for the unparsable date too.
            EXPECT_EQ(node.GetAttribute("Type").toInt(), int(TIFF_DATETIME));
            EXPECT_EQ(node.GetAttribute("Length").toUInt(), 1u);
        } else {
            EXPECT_EQ(node.GetValue(0), expected) << node.GetValue(0).toString().toStdString();
        }
    }
}

// Without a byte order mark the UTF-16 text follows the byte order of the file, so this conversion
// depends on the stream the object was made with.
TEST(TagDictionaries, UnicodeCommentWithoutMarkFollowsTheFileOrder)
{
    for (const bool be : {false, true}) {
        SCOPED_TRACE(be ? "MM" : "II");
        TiffStream s(QByteArray(8, '\0'), be ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
        // The same three letters in both orders: the "ü" is 00 FC in MM and FC 00 in II. The size
        // 6 is needed because of the zero bytes.
        const QByteArray text = be ? QByteArray("\0Z\0\xFC\0r", 6) : QByteArray("Z\0\xFC\0r\0", 6);
        PDataNode node = entryNode(37510, 7, QByteArray("UNICODE\0", 8) + text);
        s.tags->SetDescription(node);
        EXPECT_EQ(node.GetValue(0).toString(), QString::fromUtf8("Z\xC3\xBCr"));
    }
}

// Walks all 16-bit tags, so the counts catch a lost or added name anywhere, and the lookups are
// shown to answer numbers between the known ones with null.
TEST(TagDictionaries, ReadingDictionaryHasItsNames)
{
    int named = 0;
    for (unsigned tag = 0; tag < 65536; ++tag)
        named += TiffTagName(tag) != nullptr;
    EXPECT_EQ(named, 346);
    int privateNames = 0;
    for (unsigned tag = 0; tag < 65536; ++tag)
        privateNames += OmbriTagName(tag) != nullptr;
    EXPECT_EQ(privateNames, 24);
    // The GPS tags run from 0 to 31, so 32 is the first number past them.
    EXPECT_EQ(GPSTagName(32), nullptr);
    EXPECT_STREQ(TiffTagName(51071), "OmbriPrivateDirectory");
}

// A tag is written by the row of its name and read back through the dictionary. If the two names
// differed, a value would return under another name than it was stored with.
TEST(TagDictionaries, WriterTablesAreNamedAlikeByTheReadingDictionary)
{
    EXPECT_EQ(IFDtagsCount, 56u);
    // The 49 rows up to "ImageUniqueID" are followed by 16 more, so a new row has to go behind
    // them or the indexes checked below shift.
    EXPECT_EQ(EXIFtagsCount, 49u + 16u);
    EXPECT_EQ(InteroperabilityIFDtagsCount, 5u);
    EXPECT_EQ(GPStagsCount, 32u);
    struct Table {
        const char* what;
        const TAG* rows;
        unsigned count;
        bool gps;
    } tables[] = {{"IFD", IFDtags, IFDtagsCount, false},
                  {"EXIF", EXIFtags, EXIFtagsCount, false},
                  {"Interoperability", InteroperabilityIFDtags, InteroperabilityIFDtagsCount, false},
                  {"GPS", GPStags, GPStagsCount, true}};
    for (const Table& t : tables) {
        std::set<std::string> names;
        for (unsigned i = 0; i < t.count; ++i) {
            const TAG& row = t.rows[i];
            SCOPED_TRACE(std::string(t.what) + " " + row.name.toStdString());
            // GPS numbers overlap those of the main dictionary and need their own lookup.
            const char* name = t.gps ? GPSTagName(row.tag) : TiffTagName(row.tag);
            // The name is turned into a byte array next, so an unnamed row stops the test here.
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(row.name, QByteArray(name));
            // The set is made anew for each table, so a name may occur in two tables but not twice
            // in one.
            EXPECT_TRUE(names.insert(row.name.toStdString()).second) << "name twice in one table";
        }
    }
    // Rows the spot checks of the tables name.
    EXPECT_EQ(IFDtags[55].name, QByteArray("GPSIFD"));
    EXPECT_EQ(IFDtags[55].tag, 34853);
    EXPECT_EQ(IFDtags[55].types, uint32_t(T_LONG));
    EXPECT_EQ(IFDtags[55].count, 1u);
    EXPECT_EQ(IFDtags[30].name, QByteArray("DateTime"));
    EXPECT_EQ(IFDtags[30].tag, 306);
    EXPECT_EQ(IFDtags[30].types, uint32_t(T_TIFF_DATETIME));
    EXPECT_EQ(IFDtags[30].count, 20u);
    // Indexes 48 and 49 are the two sides of the seam between the first 49 rows and the 16 after
    // them, and 64 is the last row.
    EXPECT_EQ(EXIFtags[48].name, QByteArray("ImageUniqueID"));
    EXPECT_EQ(EXIFtags[49].name, QByteArray("ComponentsConfiguration"));
    EXPECT_EQ(EXIFtags[64].name, QByteArray("LensSerialNumber"));
}

// Rows are found by name, not by index, so the order within the table is free here; tag, types and
// count have to match exactly.
TEST(TagDictionaries, CameraTagsOfTodayHaveWriterRows)
{
    struct Row {
        unsigned tag;
        const char* name;
        uint32_t types;
        uint32_t count;
    } rows[] = {{37121, "ComponentsConfiguration", T_UNDEFINED, 4}, {37122, "CompressedBitsPerPixel", T_RATIONAL, 1},
                {41495, "SensingMethod", T_SHORT, 1},            {41728, "FileSource", T_UNDEFINED, 1},
                {41729, "SceneType", T_UNDEFINED, 1},            {41730, "CFAPattern", T_UNDEFINED, 0},
                {41985, "CustomRendered", T_SHORT, 1},           {36880, "OffsetTime", T_ASCII, 0},
                {36881, "OffsetTimeOriginal", T_ASCII, 0},       {36882, "OffsetTimeDigitized", T_ASCII, 0},
                {42032, "CameraOwnerName", T_ASCII, 0},          {42033, "BodySerialNumber", T_ASCII, 0},
                {42034, "LensSpecification", T_RATIONAL, 4},     {42035, "LensMake", T_ASCII, 0},
                {42036, "LensModel", T_ASCII, 0},                {42037, "LensSerialNumber", T_ASCII, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const TAG* found = nullptr;
        // Runs through the whole table and keeps the last match, which is the sole one as long as
        // names are unique within the table.
        for (unsigned i = 0; i < EXIFtagsCount; ++i)
            found = EXIFtags[i].name == r.name ? &EXIFtags[i] : found;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->tag, r.tag);
        EXPECT_EQ(found->types, r.types);
        EXPECT_EQ(found->count, r.count);
    }
}

// Goes from id to name and back for the datasets of records 1 and 2, to make sure that a name read
// from a file can be written under the same id.
TEST(TagDictionaries, IptcNamesRoundTripWithDistinctHashes)
{
    std::set<uLong> crcs;
    int names = 0;
    for (unsigned record = 1; record <= 2; ++record) {
        for (unsigned dataset = 0; dataset < 256; ++dataset) {
            const unsigned id = record << 16 | dataset;
            const char* name = IPTCDatasetName(id);
            if (!name)
                continue;
            ++names;
            SCOPED_TRACE(name);
            unsigned back = 0;
            const bool known = GetIPTCId({QByteArray(name), QVariant()}, back);
            // This name exists for reading but has no id in the lookup used for writing, so it is
            // counted as a name and then left out of the round trip and the hashes.
            if (QByteArray(name) == "CodeCharacterSet") {
                EXPECT_FALSE(known);
                continue;
            }
            ASSERT_TRUE(known);
            EXPECT_STREQ(IPTCDatasetName(back), name);
            // 2:92 and 2:95 share one name, so the way back can lead to just one of them. The name
            // still matches, but the id does not for 2:95.
            if (id == (2u << 16 | 95))
                EXPECT_EQ(back, 2u << 16 | 92);  // "SubLocation" is written as 2:92
            else
                EXPECT_EQ(back, id);
            // A set keeps equal hashes once, so two names with the same CRC would make its final
            // size too small.
            crcs.insert(crc32(0L, reinterpret_cast<const Bytef*>(name), uInt(qstrlen(name))));
        }
    }
    // Of the 68 names, "CodeCharacterSet" has no id and "SubLocation" occurs twice, which leaves
    // 66 different written names.
    EXPECT_EQ(names, 68);
    EXPECT_EQ(crcs.size(), 66u);  // the 66 written names, each its own hash
    unsigned id = 0;
    EXPECT_FALSE(GetIPTCId({QByteArray("keywords"), QVariant()}, id));  // case-sensitive
    EXPECT_FALSE(GetIPTCId({QByteArray("Nothing"), QVariant()}, id));
}

} // namespace TagDictionariesTestFile
