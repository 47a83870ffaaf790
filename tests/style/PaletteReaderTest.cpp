/*
 * Feeds small palette documents to XmlPaletteReader and checks its two results, the standard
 * QPalette and the ExtendedPalette. The helpers readStd and readExt open a fresh buffer and reader
 * for each read, so one document can be read both ways. Each read lays its colours over a start
 * palette, and the cases must tell a colour that was read from one that was left alone: kStart
 * marks an untouched Button colour and kDefault an extended role without an entry.
 */
#include <stdexcept>

#include <QBuffer>
#include <QPalette>

#include <gtest/gtest.h>

#include "style/ExtendedPalette.h"
#include "style/XmlPaletteReader.h"

namespace PaletteReaderTestFile {

using Ombri::Style::ExtendedPalette;
using Ombri::Style::Skin;
using Ombri::Style::XmlPaletteReader;

namespace {

// Opens the palette element without closing it, so each document adds the closing tag itself; the
// row that breaks off leaves it out.
const char* kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE palette>\n<palette version=\"1.0\">\n";

QPalette readStd(const QByteArray& doc, const QPalette& start)
{
    // QBuffer works on the array it is given a pointer to and makes no copy, so this local must
    // outlive the buffer and the reader.
    QByteArray bytes = doc;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    XmlPaletteReader reader(&buffer);
    return reader.readStdPalette(start);
}

ExtendedPalette readExt(const QByteArray& doc, const ExtendedPalette& start)
{
    QByteArray bytes = doc;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    XmlPaletteReader reader(&buffer);
    return reader.readExtPalette(start);
}

const QColor kStart(1, 2, 3);
// No document below uses these numbers, so finding them in a result means that getColor fell back
// to its second argument.
const QColor kDefault(9, 9, 9, 9);

QPalette startPalette()
{
    QPalette p;
    // Relies on the Qt values Active 0, Disabled 1 and Inactive 2, so 0 to 2 covers the three real
    // colour groups.
    for (int g = 0; g < 3; ++g)
        p.setColor(static_cast<QPalette::ColorGroup>(g), QPalette::Button, kStart);
    return p;
}

} // namespace

// Each row: a document, then the expected Button colour in the three groups
// and the expected extended "Layers1" colour (kDefault: no entry).
struct ReaderCase {
    const char* name;
    QByteArray doc;
    QColor active, inactive, disabled;
    QColor layers1;
};

// Reads each document both ways, because the two reads treat number lists differently. An extended
// colour takes three or four numbers, and three mean alpha 255: 1;2;3 gives (1, 2, 3, 255), while
// two or five numbers leave no entry. A standard group uses the first three and drops the rest, so
// 10;20;30;99 gives (10, 20, 30); a group with only 10;20 keeps its start brush while its
// neighbours still change. Empty parts between separators are skipped in both.
TEST(PaletteReaderTest, DocumentTable)
{
    const QByteArray h(kHead);
    const QColor a(10, 20, 30), b(40, 50, 60), c(70, 80, 90);
    const ReaderCase cases[] = {
        {"plain document", h + "<color name=\"Button\" active=\"10;20;30\" inactive=\"40;50;60\" disabled=\"70;80;90\"/>"
                               "<color name=\"Layers1\" active=\"1;2;3;4\"/></palette>",
         a, b, c, QColor(1, 2, 3, 4)},
        {"no doctype", "<palette><color name=\"Button\" active=\"10;20;30\" inactive=\"40;50;60\" disabled=\"70;80;90\"/>"
                       "<color name=\"Layers1\" active=\"1;2;3\"/></palette>",
         a, b, c, QColor(1, 2, 3, 255)},
        {"padded names", h + "<color name=\"  Button \" active=\"10;20;30\" inactive=\"40;50;60\" disabled=\"70;80;90\"/>"
                             "<color name=\" Layers1\t\" active=\"5;6;7;8\"/></palette>",
         a, b, c, QColor(5, 6, 7, 8)},
        {"lower-case names ignored", h + "<color name=\"button\" active=\"10;20;30\" inactive=\"10;20;30\" disabled=\"10;20;30\"/>"
                                         "<color name=\"layers1\" active=\"5;6;7;8\"/></palette>",
         kStart, kStart, kStart, kDefault},
        {"later element wins", h + "<color name=\"Button\" active=\"1;1;1\" inactive=\"1;1;1\" disabled=\"1;1;1\"/>"
                                   "<color name=\"Button\" active=\"10;20;30\" inactive=\"40;50;60\" disabled=\"70;80;90\"/>"
                                   "<color name=\"Layers1\" active=\"1;1;1\"/><color name=\"Layers1\" active=\"2;2;2;2\"/></palette>",
         a, b, c, QColor(2, 2, 2, 2)},
        {"two numbers", h + "<color name=\"Layers1\" active=\"1;2\"/></palette>", kStart, kStart, kStart, kDefault},
        {"five numbers", h + "<color name=\"Layers1\" active=\"1;2;3;4;5\"/></palette>", kStart, kStart, kStart, kDefault},
        {"doubled and trailing separators", h + "<color name=\"Layers1\" active=\";1;;2;;3;;\"/></palette>", kStart, kStart,
         kStart, QColor(1, 2, 3, 255)},
        {"standard group with two numbers keeps its brush",
         h + "<color name=\"Button\" active=\"10;20\" inactive=\"40;50;60\" disabled=\"\"/></palette>", kStart, b, kStart,
         kDefault},
        {"standard group with extra numbers", h + "<color name=\"Button\" active=\"10;20;30;99\" inactive=\"40;;50;60;\" "
                                                  "disabled=\"70;80;90\"/></palette>",
         a, b, c, kDefault},
        {"broken off keeps the start palette",
         h + "<color name=\"Button\" active=\"10;20;30\" inactive=\"40;50;60\" disabled=\"70;80;90\"/>"
             "<color name=\"Layers1\" active=\"1;2;3\"/>",
         kStart, kStart, kStart, kDefault},
        {"malformed keeps the start palette",
         h + "<color name=\"Button\" active=\"10;20;30\" inactive=\"40;50;60\" disabled=\"70;80;90\"/><color <</palette>",
         kStart, kStart, kStart, kDefault},
    };
    for (const ReaderCase& rc : cases) {
        SCOPED_TRACE(rc.name);
        // The two broken documents carry valid Button colours ahead of the error, so getting
        // kStart back means that nothing read before the error reaches the result.
        const QPalette p = readStd(rc.doc, startPalette());
        EXPECT_EQ(p.color(QPalette::Active, QPalette::Button), rc.active);
        EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Button), rc.inactive);
        EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Button), rc.disabled);
        const ExtendedPalette e = readExt(rc.doc, ExtendedPalette());
        EXPECT_EQ(e.getColor(Skin::Layers1, kDefault), rc.layers1);
    }
}

TEST(PaletteReaderTest, WrongDoctypeThrowsEvenWithValidColours)
{
    for (const char* doctype : {"Palette", "html", "palettes"}) {
        SCOPED_TRACE(doctype);
        const QByteArray doc = QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE ") + doctype +
                               ">\n<palette><color name=\"Button\" active=\"1;2;3\" inactive=\"1;2;3\" "
                               "disabled=\"1;2;3\"/><color name=\"Layers1\" active=\"1;2;3\"/></palette>";
        try {
            readStd(doc, QPalette());
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Type of document is not a palette");
        }
        EXPECT_THROW(readExt(doc, ExtendedPalette()), std::runtime_error);
    }
}

// None is an id of Skin and NoRole a value of QPalette::ColorRole, so a plain lookup by name could
// find them. Neither may add an entry or change a brush.
TEST(PaletteReaderTest, NoneNeverCreatesAnEntryAndUnnamedRolesKeepTheStart)
{
    const QByteArray doc = QByteArray(kHead) + "<color name=\"None\" active=\"1;2;3;4\"/>"
                                               "<color name=\"NoRole\" active=\"1;2;3\" inactive=\"1;2;3\" disabled=\"1;2;3\"/>"
                                               "</palette>";
    const ExtendedPalette e = readExt(doc, ExtendedPalette());
    EXPECT_EQ(e.count(), 0);
    EXPECT_FALSE(e.contains(Skin::None));
    const QPalette start = startPalette();
    const QPalette p = readStd(doc, start);
    EXPECT_EQ(p, start);
}

TEST(PaletteReaderTest, ExtendedReadLaysOverTheStartPalette)
{
    ExtendedPalette start;
    start.setColor(Skin::Button1, QColor(7, 7, 7));
    const ExtendedPalette e = readExt(QByteArray(kHead) + "<color name=\"Layers2\" active=\"1;2;3\"/></palette>", start);
    EXPECT_EQ(e.getColor(Skin::Button1, kDefault), QColor(7, 7, 7));
    EXPECT_EQ(e.getColor(Skin::Layers2, kDefault), QColor(1, 2, 3));
    // The start palette still holds just Button1, so adding Layers2 to the result did not write
    // through to it.
    EXPECT_EQ(start.count(), 1);
}

// Names count letter for letter as they stand, so a spelling changed in one place alone breaks the
// lookup. The fixed numbers catch an id inserted in the middle of the list, which the round trip
// at the end would not notice, since names and ids could shift together.
TEST(PaletteReaderTest, ColourNamesMatchTheirIds)
{
    EXPECT_EQ(Skin::colorIdFromName(QStringLiteral("ViewportTilteScheme")), Skin::ViewportTilteScheme);
    EXPECT_EQ(Skin::ViewportTilteScheme, 33);
    EXPECT_EQ(Skin::colorIdFromName(QStringLiteral("SepartingLines")), 42);
    EXPECT_EQ(Skin::colorIdFromName(QStringLiteral("IndicatorArrowHidhlight")), 56);
    EXPECT_EQ(Skin::colorIdFromName(QStringLiteral("ViewportSplitterLineDisabled")), 69);
    EXPECT_EQ(Skin::colorIdFromName(QStringLiteral("None")), Skin::None);
    for (int id = 1; id <= Skin::ColorCount; ++id)
        EXPECT_EQ(Skin::colorIdFromName(QString::fromLatin1(Skin::colorName(id))), id);
}

} // namespace PaletteReaderTestFile
