// The news view and the news button.
#include <QDesktopServices>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include "gui/NewsWidget.h"
#include "tests/gui/ThemeScale.h"
#include "tests/gui/UrlRecorder.h"
#include "utils/Settings.h"

// The resource's registration, declared where its generated file defines it.
int qInitResources_ombri_gui_baskets();

namespace NewsViewTestFile {

using namespace Ombri::GUI;

namespace {

// The description travels in CDATA, so its markup and references such as &amp; reach the view
// unchanged and are not resolved by the XML reader. It must not contain the CDATA end mark. Title
// and link have no such cover and must be valid XML text.
QByteArray newsItem(int day, const QString& title, const QString& link = QString(),
                    const QString& description = QStringLiteral("body"))
{
    QString text = QStringLiteral("<item><title>%1</title><pubDate>Mon, %2 Jun 2003 04:00:00 GMT</pubDate>")
                       .arg(title).arg(day);
    if (!link.isEmpty())
        text += QStringLiteral("<link>%1</link>").arg(link);
    text += QStringLiteral("<description><![CDATA[%1]]></description></item>").arg(description);
    return text.toUtf8();
}

QByteArray rss(const QByteArray& items)
{
    return "<rss version=\"2.0\"><channel>" + items + "</channel></rss>";
}

// The fragments of the document that carry the given text.
QTextCharFormat formatOf(QTextDocument* doc, const QString& text)
{
    // A fragment is a run of text in one format, so the text is found only if it lies within a
    // single run; the first match wins. Without a match the result is a default format, which is
    // no anchor and not underlined, so a check for those alone would not prove the text was found.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
    return QTextCharFormat();
}

struct NewsSetup {
    // The initializers run in this order and each uses the member before it; destruction runs
    // backwards, so news goes first and the folder last. The null manager means these tests work
    // without a network, with items coming in through merge().
    QTemporaryDir dir;
    QSettings qsettings{dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat};
    Ombri::TSettings<QSettings> settings{&qsettings};
    Notifications news{nullptr, &settings};
    void merge(const QByteArray& bytes)
    {
        news.newsContainer()->data() = bytes;
        news.newsContainer()->parceData();
    }
};

} // namespace

// The host is declared after the setup and owns the view, so the view is destroyed before the
// Notifications object that made it. The other tests pass no parent and therefore delete the view
// themselves.
TEST(NewsViewTest, ShowingMarksReadAndButtonGoesQuiet)
{
    NewsSetup s;
    NewsButton button;
    QObject::connect(&s.news, &Notifications::stateChanged, &button, &NewsButton::setState);
    QWidget host;
    NewsWidget* view = s.news.getWidget(&host);
    // A second call returns the existing view even with a different parent argument.
    EXPECT_EQ(s.news.getWidget(nullptr), view);
    s.merge(rss(newsItem(1, "One") + newsItem(2, "Two")));
    EXPECT_TRUE(button.isPulsing());
    EXPECT_EQ(button.pulseAnimation().state(), QAbstractAnimation::Running);
    // Hidden: the view shows the items newest first but marks nothing.
    EXPECT_TRUE(view->toPlainText().startsWith(QStringLiteral("Two\nbody")));
    EXPECT_LT(view->toPlainText().indexOf("Two"), view->toPlainText().indexOf("One"));

    // These spies start after the first merge, so they count what showing causes and nothing
    // earlier. show() delivers its events before it returns, which is why no waiting is needed.
    QSignalSpy changed(s.news.newsContainer().get(), &NewsContainer::newsChanged);
    QSignalSpy state(&s.news, &Notifications::stateChanged);
    host.show();
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(state.count(), 1);
    EXPECT_EQ(state[0][0].value<NewsContainer::eState>(), NewsContainer::AllRead);
    EXPECT_FALSE(button.isPulsing());
    EXPECT_EQ(button.pulseAnimation().state(), QAbstractAnimation::Stopped);
    for (const auto& i : s.news.newsContainer()->getNews())
        EXPECT_TRUE(i->read);

    // Arriving while shown: HasUnread then AllRead before control returns.
    s.merge(rss(newsItem(1, "One") + newsItem(2, "Two") + newsItem(3, "Three")));
    ASSERT_EQ(state.count(), 3);
    EXPECT_EQ(state[1][0].value<NewsContainer::eState>(), NewsContainer::HasUnread);
    EXPECT_EQ(state[2][0].value<NewsContainer::eState>(), NewsContainer::AllRead);
    EXPECT_FALSE(button.isPulsing());
    EXPECT_TRUE(view->toPlainText().startsWith(QStringLiteral("Three")));
}

TEST(NewsViewTest, TitlesLinksAndFontsAtScale)
{
    // The scale has to be in place before the view is built, as the pixel sizes expected below
    // belong to a factor of 1.25.
    ThemeScale scale(1.25);
    NewsSetup s;
    NewsWidget* view = s.news.getWidget(nullptr);
    s.merge(rss(newsItem(1, "Linked", "https://example.org/a") + newsItem(2, "Plain")));
    const QTextCharFormat linked = formatOf(view->document(), "Linked");
    EXPECT_TRUE(linked.isAnchor());
    EXPECT_EQ(linked.anchorHref(), QStringLiteral("https://example.org/a"));
    EXPECT_TRUE(linked.fontUnderline());
    EXPECT_EQ(linked.font().pixelSize(), 18);
    EXPECT_EQ(linked.fontWeight(), 75);
    const QTextCharFormat plain = formatOf(view->document(), "Plain");
    EXPECT_FALSE(plain.isAnchor());
    EXPECT_FALSE(plain.fontUnderline());
    // This also proves that the title was found: formatOf returns a default format otherwise, and
    // that has normal weight.
    EXPECT_EQ(plain.fontWeight(), 75);
    EXPECT_EQ(view->document()->defaultFont().pixelSize(), 16);
    delete view;
}

// Handlers are installed for refused schemes as well, so a link wrongly let through is recorded
// and not opened on the desktop.
TEST(NewsViewTest, OnlyWebLinksOpenAndNoFileIsRead)
{
    UrlRecorder recorder;
    for (const char* scheme : {"http", "https", "file", "ftp", "smb"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.png"));
    // A real, readable picture is needed: if it did not exist, an empty result would prove nothing
    // about the refusal.
    QImage(4, 4, QImage::Format_RGB32).save(secret);
    QFile secretFile(secret);
    ASSERT_TRUE(secretFile.open(QIODevice::ReadOnly));
    const QByteArray secretBytes = secretFile.readAll();
    NewsSetup s;
    NewsWidget* view = s.news.getWidget(nullptr);
    s.merge(rss(newsItem(1, "Img", QString(),
                         QStringLiteral("<img src=\"file://%1\"><img src=\"%1\"><img src=\"data:image/png;base64,%2\">")
                             .arg(secret, QString::fromLatin1(secretBytes.toBase64())))));
    // The same picture is asked for as a file address, as a bare path and as inline data. The
    // device path is there because reading it would never reach an end.
    const QUrl refused[] = {QUrl::fromLocalFile(secret), QUrl(secret), QUrl(QStringLiteral("/dev/zero")),
                            QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(secretBytes.toBase64()))};
    for (const QUrl& url : refused) {
        SCOPED_TRACE(url.toString().left(60).toStdString());
        // Both ways to a resource are tried: the view's own loader, and the document's lookup,
        // which layout uses and which could reach the file by another route.
        EXPECT_TRUE(view->loadResource(QTextDocument::ImageResource, url).toByteArray().isEmpty());
        EXPECT_TRUE(view->document()->resource(QTextDocument::ImageResource, url).toByteArray().isEmpty());
    }
    ::qInitResources_ombri_gui_baskets();
    // The counterpart to the refusals: a picture compiled into the program must still load, so a
    // loader that returned nothing for every address would fail here.
    EXPECT_FALSE(view->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("qrc:/baskets/basket.svg")))
                     .toByteArray()
                     .isEmpty());
    // Laid out and painted, the document has still read nothing.
    view->resize(300, 300);
    // grab() paints into a pixmap without showing the window, which forces the layout that would
    // ask for the images.
    view->grab();
    EXPECT_TRUE(view->document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(secret)).toByteArray().isEmpty());

    view->onAnchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    view->onAnchorClicked(QUrl(QStringLiteral("ftp://example.org/x")));
    view->onAnchorClicked(QUrl(QStringLiteral("smb://host/share")));
    EXPECT_TRUE(recorder.urls.isEmpty());
    view->onAnchorClicked(QUrl(QStringLiteral("https://example.org/news")));
    view->onAnchorClicked(QUrl(QStringLiteral("http://example.org/news")));
    EXPECT_EQ(recorder.urls.size(), 2);
    // URL handlers are set for the whole process and these point to a local object, so they are
    // taken out before the test ends.
    for (const char* scheme : {"http", "https", "file", "ftp", "smb"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    delete view;
}

// Bounds shown by the table: nesting of 8 passes and 9 does not, 2000 tags pass and 2002 do not,
// and text beyond 64 KiB is refused. What fails is meant to be inserted as text and never handed
// to the HTML layout.
TEST(NewsViewTest, CostlyHtmlGoesInAsPlainText)
{
    QString tables;
    // Each round opens three elements, so 22 rounds nest 66 levels deep.
    for (int i = 0; i < 22; ++i)
        tables += QStringLiteral("<table><tr><td>");
    tables += QStringLiteral("deep &amp; nested");
    for (int i = 0; i < 22; ++i)
        tables += QStringLiteral("</td></tr></table>");
    QString list;
    // The items are left open, and each list sits inside the item before it, so the nesting grows
    // with the length.
    for (int i = 0; i < 20000; ++i)
        list += QStringLiteral("<ul><li>");
    list += QStringLiteral("x");
    QString manyTags;
    // One round is 8 characters and 2 tags: 1001 rounds make 2002 tags, and cutting the last 8
    // characters leaves exactly 2000.
    for (int i = 0; i < 1001; ++i)
        manyTags += QStringLiteral("<b>a</b>");
    struct Case {
        const char* name;
        QString html;
        bool simple;
    };
    const Case cases[] = {
        {"ordinary", QStringLiteral("<p>New <b>release</b> &amp; <a href=\"https://x\">notes</a></p>"), true},
        {"eight deep", QStringLiteral("<div><div><div><div><div><div><div><p>x</p></div></div></div></div></div></div></div>"), true},
        {"nine deep", QStringLiteral("<div><div><div><div><div><div><div><div><p>x</p></div></div></div></div></div></div></div></div>"), false},
        {"22 nested tables", tables, false},
        {"20000 nested list items", list, false},
        {"2002 tags", manyTags, false},
        {"2000 tags", manyTags.left(manyTags.size() - 8), true},
        {"over 64 KiB", QStringLiteral("<p>") + QString(64 * 1024, QLatin1Char('a')) + QStringLiteral("</p>"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSimpleHtml(c.html), c.simple);
    }
    EXPECT_EQ(htmlToPlainText(tables), QStringLiteral("deep & nested"));
    // Known names and both decimal and hexadecimal references are decoded, 62 being '>' and
    // hexadecimal 41 being 'A'. An unknown name stays as written, and a comment vanishes without
    // leaving a space.
    EXPECT_EQ(htmlToPlainText(QStringLiteral("a&lt;b&#62;&#x41;&bogus;<!-- c -->d")), QStringLiteral("a<b>A&bogus;d"));
    // The longest reference taken has twelve characters between '&' and ';'.
    EXPECT_EQ(htmlToPlainText(QStringLiteral("&#x000000041;&#x0000000041;& a & b;")),
              QStringLiteral("A&#x0000000041;& a & b;"));

    // Through the view: the text is there, with no table in the document.
    NewsSetup s;
    NewsWidget* view = s.news.getWidget(nullptr);
    s.merge(rss(newsItem(1, "Deep", QString(), tables) + newsItem(2, "Long", QString(), list)));
    EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("deep & nested")));
    EXPECT_EQ(view->toHtml().indexOf(QStringLiteral("<table")), -1);
    // Inserted as HTML, the 20,000 list items would make about as many blocks; as text the whole
    // document stays below 20.
    EXPECT_EQ(view->document()->blockCount() < 20, true);
    delete view;
}

namespace {

// rows x columns cells, each "x", without the optional end tags (32 x 32
// cells with them would be past the tag bound).
QString grid(int rows, int columns)
{
    // For 32 x 32 this makes 2 + 32 + 1024 = 1058 tags. With end tags for rows and cells it would
    // be 2114, past 2000, and a refusal would say nothing about the number of cells.
    return QStringLiteral("<table>") +
           (QStringLiteral("<tr>") + QStringLiteral("<td>x").repeated(columns)).repeated(rows) +
           QStringLiteral("</table>");
}

// rows rows of one cell with the given attributes.
QString column(int rows, const QString& attributes)
{
    return QStringLiteral("<table>") +
           QStringLiteral("<tr><td %1>x</td></tr>").arg(attributes).repeated(rows) + QStringLiteral("</table>");
}

// n rows, row i starting one cell that spans down to the last row: each row
// sits one column further right, a triangle of n cells in an n x n grid.
QString staircase(int n)
{
    QString html = QStringLiteral("<table>");
    // With n = 3 the rowspans are 3, 2 and 1. Row 2 still has the two earlier cells reaching into
    // it, so its own cell is the third column.
    for (int r = 0; r < n; ++r)
        html += QStringLiteral("<tr><td rowspan=\"%1\">x</td></tr>").arg(n - r);
    return html + QStringLiteral("</table>");
}

} // namespace

TEST(NewsViewTest, LargeTablesGoInAsPlainText)
{
    // 20 rows of one cell 30,000 columns wide: 715 bytes.
    const QString spans = column(20, QStringLiteral("colspan=\"30000\""));
    // Fixes the input as tiny: 20 rows of 35 characters plus 15 for the table tags. The size and
    // tag bounds cannot be what refuses it, only the 20 x 30,000 = 600,000 cells it would span.
    ASSERT_EQ(spans.size(), 715);
    // One row of 498 cells over 498 empty rows: 9,486 bytes, 1,996 tags.
    const QString wide = QStringLiteral("<table><tr>") + QStringLiteral("<td>x</td>").repeated(498) +
                         QStringLiteral("</tr>") + QStringLiteral("<tr></tr>").repeated(498) + QStringLiteral("</table>");
    // Below both the size and the tag bound, yet the grid is 499 rows by 498 columns, 248,502
    // cells, though only 498 are written.
    ASSERT_EQ(wide.size(), 9486);
    // A 32 x 32 table in the cell of another: 1,025 cells together.
    const QString nested = QStringLiteral("<table><tr><td>") + grid(32, 32) + QStringLiteral("</td></tr></table>");
    // Qt drops a nested table whose first cell comes before any row: its
    // cells go on in the outer table's row, 33 rows of 33 columns.
    const QString dropped = QStringLiteral("<table><tr><td colspan=32><table><td>x") +
                            QStringLiteral("<tr><td>x").repeated(32) + QStringLiteral("</table></table>");
    // Qt puts a cell that follows the closed rows of a nested table in the
    // outer row (32 rows of 33 columns), which the scan counts as one more
    // nested table, past the nesting bound. An end tag closes the outer row
    // through the nested table: the rows after it are the outer table's (33
    // rows of 32 columns).
    const QString cellAfterNested = QStringLiteral("<table><tr><td colspan=32><table><tr><td>x</td></tr><td>x") +
                                    QStringLiteral("<tr><td>x").repeated(31) + QStringLiteral("</table>");
    const QString endTagThroughNested = QStringLiteral("<table><tr><td colspan=32><table><tr><td>x</tr></tr>") +
                                        QStringLiteral("<tr><td>x").repeated(32) + QStringLiteral("</table>");
    // "<table/>" is an empty table to Qt: the rows after it are the outer
    // table's, 33 rows of 32 columns.
    const QString emptyNested = QStringLiteral("<table><tr><td colspan=32><table/>") + QStringLiteral("<tr>").repeated(32) +
                                QStringLiteral("</table>");
    // Cells outside any table make one.
    const QString stray = QStringLiteral("<td>x").repeated(33) + QStringLiteral("<tr><td>x").repeated(31);
    struct Case {
        const char* name;
        QString html;
        bool simple;
    };
    // The bound is 1024 grid cells, rows times columns, summed over the tables of one text: 32 x
    // 32 passes, 32 x 33 = 1056 fails, and two tables of 512 pass together. 4294967297 is 2^32 + 1
    // and would shrink to 1 in 32 bits, so it must be refused. The four columns with odd spans
    // count 4 x 32 = 128 cells, since each such span counts as 1. With two colspans the last one
    // counts.
    const Case cases[] = {
        {"20 rows of colspan 30000", spans, false},
        {"498 cells over 498 empty rows", wide, false},
        {"32 x 32", grid(32, 32), true},
        {"32 x 33", grid(32, 33), false},
        {"two tables of 32 x 16", grid(32, 16) + grid(32, 16), true},
        {"32 x 32 in a cell", nested, false},
        {"1 x 1024 by colspan", column(1, QStringLiteral("colspan=1024")), true},
        {"1 x 1025 by colspan", column(1, QStringLiteral("colspan=1025")), false},
        {"rowspan 1024 in one row", column(1, QStringLiteral("rowspan=1024")), true},
        {"rowspan 1025 in one row", column(1, QStringLiteral("rowspan=1025")), false},
        {"rowspans carried into later rows, 32", staircase(32), true},
        {"rowspans carried into later rows, 33", staircase(33), false},
        {"colspan past 64 bits", column(1, QStringLiteral("colspan=\"99999999999999999999999\"")), false},
        {"spans past 32 bits", column(1, QStringLiteral("colspan=4294967297 rowspan=4294967297")), false},
        {"negative, zero and malformed spans count 1",
         column(32, QStringLiteral("colspan=\"-30000\" rowspan=0")) + column(32, QStringLiteral("colspan=\"30000x\"")) +
             column(32, QStringLiteral("colspan=abc rowspan='1e9'")) + column(32, QStringLiteral("colspan=\"\" rowspan=-1")),
         true},
        {"span in character references", column(1, QStringLiteral("colspan=\"&#51;&#x30;000\"")), false},
        {"span between spaces", column(1, QStringLiteral("COLSPAN = \"&ensp; 30000&nbsp;\"")), false},
        {"'>' in a quoted attribute", column(1, QStringLiteral("title=\">\" colspan=30000")), false},
        {"self-closed cell", QStringLiteral("<table><tr><td colspan=30000/></tr></table>"), false},
        {"space after '<'", QStringLiteral("<table><tr>< td colspan=30000>x</table>"), false},
        {"last of two colspans", column(1, QStringLiteral("colspan=30000 colspan=1")), true},
        {"nested table dropped by Qt", dropped, false},
        {"cells outside a table", stray, false},
        {"a cell after a nested table's rows", cellAfterNested, false},
        {"an end tag through a nested table", endTagThroughNested, false},
        {"rows after a self-closed table", emptyNested, false},
        {"a comment hides no cell", QStringLiteral("<!-- <td colspan=30000> -->") + grid(32, 32), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSimpleHtml(c.html), c.simple);
    }

    // Through the view: the 32 x 32 table is laid out as a table, the spans go
    // in as their text (checked first, so that a fault never lays them out).
    ASSERT_FALSE(isSimpleHtml(spans));
    NewsSetup s;
    NewsWidget* view = s.news.getWidget(nullptr);
    s.merge(rss(newsItem(1, "Grid", QString(), grid(32, 32)) + newsItem(2, "Spans", QString(), spans)));
    int tables = 0;
    // Looks at the frames directly below the root, where a table at the top level of the text
    // appears. Exactly one is expected: the grid from the first item and nothing from the second.
    for (QTextFrame* frame : view->document()->rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            ++tables;
            EXPECT_EQ(table->rows(), 32);
            EXPECT_EQ(table->columns(), 32);
        }
    }
    EXPECT_EQ(tables, 1);
    // The twenty cells leave their letters side by side with no separator, directly below the
    // title.
    EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("Spans\nxxxxxxxxxxxxxxxxxxxx")));
    delete view;
}

// Without closing elements implicitly, harmless texts would look deeply nested: twenty open
// paragraphs would count as 20 levels. Here they count as one, so inside seven divisions the depth
// is 8, just within the bound.
TEST(NewsViewTest, UnclosedElementsEndWhereHtmlEndsThem)
{
    const QString deep = QStringLiteral("<div>").repeated(7);
    struct Case {
        const char* name;
        QString html;
        bool simple;
    };
    // deep.left(5 * 3) keeps three of the five-character opening tags, so table, row and cell
    // reach depth 6. Five open list and item pairs are really 10 deep and fail. Two tables inside
    // each other pass, three do not, including those that arise when a cell follows closed rows.
    // An end tag with nothing to close leaves the nine divisions open, one too many.
    const Case cases[] = {
        {"nine unclosed paragraphs", QStringLiteral("<p>a").repeated(9), true},
        {"unclosed paragraphs seven divisions deep", deep + QStringLiteral("<p>a").repeated(20), true},
        {"a division ends the paragraph", QStringLiteral("<p>a<div>b</div>").repeated(9), true},
        {"unclosed list items", QStringLiteral("<ul>") + QStringLiteral("<li>a").repeated(20) + QStringLiteral("</ul>"), true},
        {"unclosed terms and definitions", QStringLiteral("<dl>") + QStringLiteral("<dt>a<dd>b").repeated(20) + QStringLiteral("</dl>"), true},
        {"unclosed rows and cells", deep.left(5 * 3) + grid(20, 20), true},
        {"header cells", QStringLiteral("<table>") + QStringLiteral("<tr><th>a<th>b<td>c").repeated(20) + QStringLiteral("</table>"), true},
        {"columns have no end tag", QStringLiteral("<table>") + QStringLiteral("<col>").repeated(20) + QStringLiteral("<tr><td>x</table>"), true},
        {"column groups end at the next one", QStringLiteral("<table>") + QStringLiteral("<colgroup><col>").repeated(20) + QStringLiteral("<tr><td>x</table>"), true},
        {"rows in a body", QStringLiteral("<table><thead><tr><th>h<tbody>") + QStringLiteral("<tr><td>x").repeated(20) + QStringLiteral("<tfoot><tr><td>f</table>"), true},
        // Nesting that is real still counts.
        {"nested lists in list items", QStringLiteral("<ul><li>").repeated(5), false},
        {"three tables nested in unclosed cells", QStringLiteral("<table><tr><td>").repeated(3) + QStringLiteral("x"), false},
        {"tables nested by cells after closed rows", QStringLiteral("<td>x</tr>").repeated(3), false},
        {"an empty end tag closes no nesting", QStringLiteral("<td>x</tr></>").repeated(3), false},
        {"two tables nested by a cell after closed rows", QStringLiteral("<td>x</tr>").repeated(2), true},
        {"a cell in a row group outside any table", QStringLiteral("<tbody><td>x"), true},
        {"tables nested by row groups in cells", QStringLiteral("<table><tr><td>") + QStringLiteral("<tbody><td>").repeated(3) + QStringLiteral("x"), false},
        {"tables nested by captions in cells", QStringLiteral("<td>") + QStringLiteral("<caption/><td>").repeated(3) + QStringLiteral("x"), false},
        {"a stray end tag closes nothing", QStringLiteral("<div></p>").repeated(9), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSimpleHtml(c.html), c.simple);
    }

    // Through the view the paragraphs stay paragraphs: one block each.
    NewsSetup s;
    NewsWidget* view = s.news.getWidget(nullptr);
    QString paragraphs;
    // Stopping at nine keeps the names distinct: "para1" would also match inside "para10", and the
    // search could then return the wrong block.
    for (int i = 1; i <= 9; ++i)
        paragraphs += QStringLiteral("<p>para%1").arg(i);
    s.merge(rss(newsItem(1, "Paragraphs", QString(), paragraphs)));
    for (int i = 1; i <= 9; ++i) {
        const QTextBlock block = view->document()->find(QStringLiteral("para%1").arg(i)).block();
        ASSERT_TRUE(block.isValid());
        // The block must hold this text and nothing else, so paragraphs run together into one
        // block would fail.
        EXPECT_EQ(block.text(), QStringLiteral("para%1").arg(i));
    }
    delete view;
}

TEST(NewsButtonTest, PulsesOnceAndStops)
{
    NewsButton button;
    EXPECT_EQ(button.toolTip(), QStringLiteral("Notifications"));
    EXPECT_FALSE(button.statusTip().isEmpty());
    // Counts changes between running and stopped. A second HasUnread that restarted the animation
    // would add a stop and a start, giving 3 and not 1.
    QSignalSpy runs(&button.pulseAnimation(), &QAbstractAnimation::stateChanged);
    button.setState(NewsContainer::HasUnread);
    QTest::qWait(50);
    button.setState(NewsContainer::HasUnread);
    EXPECT_EQ(runs.count(), 1);
    EXPECT_TRUE(button.isPulsing());
    // A loop count of -1 repeats without end, so the pulse stops when the state changes and not by
    // itself. The duration is one cycle in milliseconds.
    EXPECT_EQ(button.pulseAnimation().loopCount(), -1);
    EXPECT_EQ(button.pulseAnimation().duration(), 2000);
    // Pulse rises to 100 within a quarter of the cycle.
    for (int i = 0; i < 500 && button.pulseValue() <= 50; ++i)
        QTest::qWait(10);
    EXPECT_GT(button.pulseValue(), 50);
    button.setState(NewsContainer::AllRead);
    EXPECT_EQ(runs.count(), 2);
    EXPECT_FALSE(button.isPulsing());
    // Setting the quiet state again while already stopped must not touch the animation, so the
    // count stays at one start and one stop.
    button.setState(NewsContainer::AllRead);
    EXPECT_EQ(runs.count(), 2);
}

} // namespace NewsViewTestFile
