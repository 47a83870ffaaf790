#include "gui/NewsWidget.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPainter>
#include <QShowEvent>
#include <QStyle>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <vector>

#include "app/OmbriApplication.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"
#include "style/StyleOptions.h"

namespace Ombri {
namespace GUI {

namespace {

bool isBlockElement(const QString& name)
{
    static const char* const blocks[] = {
        "address", "article", "aside", "blockquote", "body", "caption", "center", "col", "colgroup", "dd",
        "div", "dl", "dt", "fieldset", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6",
        "header", "html", "li", "main", "nav", "ol", "p", "pre", "section", "table", "tbody", "td", "tfoot",
        "th", "thead", "tr", "ul"};
    for (const char* b : blocks)
        if (name == QLatin1String(b))
            return true;
    return false;
}

// The index after the tag (or comment) starting at html[pos] == '<', for the
// plain-text conversion: the first '>' ends it, html.size() when there is none.
int tagEnd(const QString& html, int pos)
{
    if (html.midRef(pos, 4) == QLatin1String("<!--")) {
        const int close = html.indexOf(QLatin1String("-->"), pos + 4);
        return close < 0 ? html.size() : close + 3;
    }
    const int close = html.indexOf(QLatin1Char('>'), pos + 1);
    return close < 0 ? html.size() : close + 1;
}

QString decodeEntity(const QString& entity)
{
    if (entity.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint code = entity.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? entity.midRef(2).toUInt(&ok, 16)
                                                                                        : entity.midRef(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return QString();
        const char32_t c = code;
        return QString::fromUcs4(&c, 1);
    }
    struct Named {
        const char* name;
        ushort code;
    };
    static const Named names[] = {{"amp", '&'},    {"lt", '<'},      {"gt", '>'},      {"quot", '"'},
                                  {"apos", '\''},  {"nbsp", 0xA0},   {"copy", 0xA9},   {"reg", 0xAE},
                                  {"mdash", 0x2014}, {"ndash", 0x2013}, {"hellip", 0x2026}, {"laquo", 0xAB},
                                  {"raquo", 0xBB}, {"euro", 0x20AC}};
    for (const Named& n : names)
        if (entity == QLatin1String(n.name))
            return QString(QChar(n.code));
    return QString();
}

// --- The bounds scan --------------------------------------------------------
// It follows Qt's import so that what it counts is not less than what the
// import builds: tags are read the way Qt reads them (a '>' inside a quoted
// attribute value does not end the tag, entities in values are decoded, "< td"
// is a tag), cells and rows go where Qt puts them, and where Qt's choice is not
// known the scan takes the costlier reading. Checked against Qt on random
// table soup; badly formed row groups and captions can still make Qt build a
// little more (a third more at most, in those checks) than is counted.

bool isOneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

// Start tags before which an open paragraph ends, as HTML has it.
bool closesParagraph(const QString& name)
{
    return isOneOf(name, {"address", "article", "aside", "blockquote", "center", "dd", "div", "dl", "dt",
                          "fieldset", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "header",
                          "hr", "li", "main", "nav", "ol", "p", "pre", "section", "table", "ul"});
}

bool isTableSection(const QString& name)
{
    return isOneOf(name, {"caption", "tbody", "tfoot", "thead"});
}

// An attribute value with its character references decoded. A named reference
// this reader does not know may be one of the spaces Qt trims from a number, so
// it reads as a space.
QString decodeAttributeValue(const QStringRef& raw)
{
    QString value;
    value.reserve(raw.size());
    int i = 0;
    while (i < raw.size()) {
        const QChar c = raw.at(i);
        int semi = -1;
        for (int k = i + 1; c == QLatin1Char('&') && k < raw.size() && k - i <= 12; ++k)
            if (raw.at(k) == QLatin1Char(';')) {
                semi = k;
                break;
            }
        if (semi > i + 1) {
            const QString entity = raw.mid(i + 1, semi - i - 1).toString();
            QString decoded = decodeEntity(entity);
            if (decoded.isEmpty() && entity.at(0).isLetter())
                decoded = QStringLiteral(" ");
            if (!decoded.isEmpty()) {
                value += decoded;
                i = semi + 1;
                continue;
            }
        }
        value += c;
        ++i;
    }
    return value;
}

// A colspan or rowspan as Qt's import reads it: a decimal number, spaces
// around it allowed; anything else, zero or a negative number is 1. Large
// numbers stop at one past the cell bound, which keeps the products in range.
qint64 spanValue(const QStringRef& raw)
{
    const qint64 cap = HtmlBounds::kMaxTableCells + 1;
    const QString text = decodeAttributeValue(raw).trimmed();
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return 1;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const ushort u = text[i].unicode();
        if (u < '0' || u > '9')
            return 1;
        value = qMin(cap, value * 10 + (u - '0'));
    }
    return negative || value < 1 ? 1 : value;
}

// A tag as the bounds scan reads it; attributes are only read for table cells.
struct Tag {
    QString name;
    bool closing = false;
    bool selfClosing = false;
    qint64 colspan = 1;
    qint64 rowspan = 1;
    int end = 0;
};

Tag readTag(const QString& html, int pos)
{
    Tag tag;
    const int n = html.size();
    if (html.midRef(pos, 4) == QLatin1String("<!--")) {
        const int close = html.indexOf(QLatin1String("-->"), pos + 4);
        tag.end = close < 0 ? n : close + 3;
        tag.selfClosing = true;
        return tag;
    }
    int i = pos + 1;
    if (i < n && html[i] == QLatin1Char('/')) {
        tag.closing = true;
        ++i;
    } else {
        while (i < n && html[i].isSpace())
            ++i;
    }
    const int nameStart = i;
    while (i < n && (html[i].isLetterOrNumber() || html[i] == QLatin1Char('-')))
        ++i;
    tag.name = html.mid(nameStart, i - nameStart).toLower();
    const bool cell = !tag.closing && (tag.name == QLatin1String("td") || tag.name == QLatin1String("th"));
    while (i < n && html[i] != QLatin1Char('>')) {
        const QChar c = html[i];
        if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('=')) {
            ++i;
            continue;
        }
        const int keyStart = i;
        while (i < n && !html[i].isSpace() && html[i] != QLatin1Char('=') && html[i] != QLatin1Char('>') &&
               html[i] != QLatin1Char('/'))
            ++i;
        const QStringRef key = html.midRef(keyStart, i - keyStart);
        int j = i;
        while (j < n && html[j].isSpace())
            ++j;
        if (j == n || html[j] != QLatin1Char('='))
            continue;
        ++j;
        while (j < n && html[j].isSpace())
            ++j;
        QStringRef value;
        if (j < n && (html[j] == QLatin1Char('"') || html[j] == QLatin1Char('\''))) {
            // A quoted value runs to its closing quote, '>' included, or to the end.
            const int close = html.indexOf(html[j], j + 1);
            const int valueEnd = close < 0 ? n : close;
            value = html.midRef(j + 1, valueEnd - j - 1);
            i = close < 0 ? n : close + 1;
        } else {
            const int valueStart = j;
            while (j < n && !html[j].isSpace() && html[j] != QLatin1Char('>'))
                ++j;
            int valueEnd = j;
            if (j < n && html[j] == QLatin1Char('>') && valueEnd > valueStart && html[valueEnd - 1] == QLatin1Char('/'))
                --valueEnd;
            value = html.midRef(valueStart, valueEnd - valueStart);
            i = j;
        }
        if (cell && key.compare(QLatin1String("colspan"), Qt::CaseInsensitive) == 0)
            tag.colspan = spanValue(value);
        else if (cell && key.compare(QLatin1String("rowspan"), Qt::CaseInsensitive) == 0)
            tag.rowspan = spanValue(value);
    }
    tag.end = i < n ? i + 1 : n;
    tag.selfClosing = i < n && i > pos && html[i - 1] == QLatin1Char('/');
    return tag;
}

// The grid of one table as Qt lays it out: every row as wide as the widest,
// where a row's width counts the columns of cells spanning down into it from
// the rows above, and rowspans add rows past the last one.
class TableGrid {
public:
    void startRow()
    {
        ++rows;
        const qint64 row = rows - 1;
        while (!spans.empty() && spans.begin()->first < row) {
            spanning -= spans.begin()->second;
            spans.erase(spans.begin());
        }
        carried = spanning;
        own = 0;
        widest = qMax(widest, carried);
    }
    void addCell(qint64 colspan, qint64 rowspan)
    {
        const qint64 row = rows - 1;
        own += colspan;
        widest = qMax(widest, carried + own);
        spannedRows = qMax(spannedRows, row + rowspan);
        if (rowspan > 1) {
            spans.emplace(row + rowspan - 1, colspan);
            spanning += colspan;
        }
    }
    bool hasRows() const { return rows > 0; }
    qint64 cells() const { return qMax(rows, spannedRows) * widest; }

private:
    qint64 rows = 0;
    qint64 spannedRows = 0;
    qint64 widest = 0;
    qint64 own = 0;      // columns of the cells that start in the current row
    qint64 carried = 0;  // columns of the current row held by rowspans from above
    qint64 spanning = 0; // columns of all rowspans still open
    std::multimap<qint64, qint64> spans; // last row a rowspan covers -> its columns
};

// One pass over the tags with a stack of the open block elements: its height
// is the nesting, and the tables on it collect their cells.
class BoundsScan {
public:
    bool run(const QString& html)
    {
        int tags = 0;
        for (int pos = html.indexOf(QLatin1Char('<')); pos >= 0 && pos < html.size();
             pos = html.indexOf(QLatin1Char('<'), pos)) {
            const Tag tag = readTag(html, pos);
            if (++tags > HtmlBounds::kMaxTags)
                return false;
            if (tag.closing)
                endTag(tag.name);
            else if (!startTag(tag))
                return false;
            if (cells > HtmlBounds::kMaxTableCells)
                return false;
            pos = tag.end;
        }
        popTo(0);
        return cells <= HtmlBounds::kMaxTableCells;
    }

private:
    struct Open {
        QString name;
        int grid = -1; // index into grids for a table
    };

    int top() const { return int(stack.size()) - 1; }

    // The innermost open element named name, not looking past an element for
    // which stop is true; -1 when there is none.
    template <typename Stop>
    int find(const QString& name, Stop stop) const
    {
        for (int i = top(); i >= 0; --i) {
            if (stack[i].name == name)
                return i;
            if (stop(stack[i].name))
                return -1;
        }
        return -1;
    }
    int innermostTable(int below) const
    {
        for (int i = below - 1; i >= 0; --i)
            if (stack[i].grid >= 0)
                return i;
        return -1;
    }

    bool push(const QString& name, int grid = -1)
    {
        stack.push_back({name, grid});
        return int(stack.size()) <= HtmlBounds::kMaxBlockDepth;
    }
    // Closes the element at index and everything inside it.
    void popTo(int index)
    {
        while (top() >= index && top() >= 0) {
            if (stack.back().grid >= 0)
                cells += grids[stack.back().grid].cells();
            stack.pop_back();
        }
    }
    bool openTable()
    {
        grids.emplace_back();
        return push(QStringLiteral("table"), int(grids.size()) - 1);
    }
    TableGrid& gridOf(int index) { return grids[stack[index].grid]; }

    static bool isScopeEdge(const QString& name)
    {
        return isOneOf(name, {"table", "td", "th", "caption"});
    }

    bool startTag(const Tag& tag)
    {
        const QString& name = tag.name;
        // Columns have no end tag, and Qt takes neither them nor their groups
        // for a block.
        if (isOneOf(name, {"col", "colgroup"}))
            return true;
        if (isTableSection(name))
            return push(name); // "<tbody/>" too: a cell after it still nests a table
        if (name == QLatin1String("td") || name == QLatin1String("th"))
            return startCell(tag);
        if (name == QLatin1String("tr"))
            return startRow();
        if (name == QLatin1String("table")) {
            closeParagraph();
            // "<table/>" is an empty table to Qt, which it drops: the rows
            // and cells that follow go where they would without it.
            return tag.selfClosing || openTable();
        }
        if (!isBlockElement(name) || tag.selfClosing)
            return true;
        if (closesParagraph(name))
            closeParagraph();
        if (name == QLatin1String("li"))
            closeListItem({"li"});
        else if (name == QLatin1String("dt") || name == QLatin1String("dd"))
            closeListItem({"dt", "dd"});
        return push(name);
    }

    void closeParagraph()
    {
        const int p = find(QStringLiteral("p"), isScopeEdge);
        if (p >= 0)
            popTo(p);
    }
    // A new list item (or term, or definition) ends the open one, looking
    // past paragraphs and divisions only.
    void closeListItem(std::initializer_list<const char*> names)
    {
        for (int i = top(); i >= 0; --i) {
            if (isOneOf(stack[i].name, names)) {
                popTo(i);
                return;
            }
            if (!isOneOf(stack[i].name, {"p", "div", "address"}))
                return;
        }
    }

    // A row ends the open row of its table; a row outside any table makes one,
    // as Qt does.
    bool startRow()
    {
        int table = innermostTable(top() + 1);
        return openRowIn(table);
    }

    // Opens a row in `table`, or in a new table (then `table`) when it is -1.
    bool openRowIn(int& table)
    {
        if (table < 0) {
            if (!openTable())
                return false;
            table = top();
        }
        popTo(table + 1);
        gridOf(table).startRow();
        return push(QStringLiteral("tr"));
    }

    // Where Qt puts a cell:
    // - in the open row of the innermost table;
    // - in a new table nested in a row group or caption that is not directly
    //   in a table (in a cell, say);
    // - when the innermost table's rows have all closed, in a new table nested
    //   in its last cell ("<td>a</tr><td>b</tr><td>c" is three deep);
    // - when the innermost table has no rows yet, in the open row of a table
    //   around it, if there is one: Qt drops the nested table and its cells go
    //   on in the outer row; or else in a first row of its own;
    // - outside any table, in a new one.
    bool startCell(const Tag& tag)
    {
        int table = innermostTable(top() + 1);
        int row = -1;
        int section = -1;
        for (int i = top(); i > table && row < 0 && section < 0; --i) {
            if (stack[i].name == QLatin1String("tr"))
                row = i;
            else if (isTableSection(stack[i].name) && (i == 0 || stack[i - 1].grid < 0))
                section = i;
        }
        if (row < 0 && section < 0 && table >= 0 && !gridOf(table).hasRows())
            row = find(QStringLiteral("tr"), [](const QString&) { return false; });
        if (row >= 0) {
            table = innermostTable(row);
            popTo(row + 1);
        } else {
            if (section >= 0) {
                popTo(section + 1);
                table = -1;
            } else if (table >= 0 && gridOf(table).hasRows()) {
                // The last cell's row and the cell count as nesting, as they
                // would written out.
                popTo(table + 1);
                if (!push(QString()) || !push(QString()))
                    return false;
                table = -1;
            }
            if (!openRowIn(table))
                return false;
        }
        gridOf(table).addCell(tag.colspan, tag.rowspan);
        return push(tag.name);
    }

    // An end tag closes the innermost open element of its name, with all
    // that is inside it, tables included, as Qt does; one with no open
    // element of its name closes nothing.
    void endTag(const QString& name)
    {
        if (name.isEmpty())
            return; // "</>" or "</ p>": no end tag to Qt
        const int index = find(name, [](const QString&) { return false; });
        if (index >= 0)
            popTo(index);
    }

    std::vector<Open> stack;
    std::vector<TableGrid> grids;
    qint64 cells = 0;
};

} // namespace

bool isSimpleHtml(const QString& html)
{
    if (html.toUtf8().size() > HtmlBounds::kMaxBytes)
        return false;
    return BoundsScan().run(html);
}

QString htmlToPlainText(const QString& html)
{
    QString text;
    text.reserve(html.size());
    int i = 0;
    while (i < html.size()) {
        const QChar c = html[i];
        if (c == QLatin1Char('<')) {
            i = tagEnd(html, i);
        } else if (c == QLatin1Char('&')) {
            // An entity name is short: looking for its ';' further on would make
            // a text full of bare '&' quadratic.
            const int end = std::min(html.size(), i + 13);
            int semi = -1;
            for (int j = i + 1; j < end; ++j) {
                if (html[j] == QLatin1Char(';')) {
                    semi = j;
                    break;
                }
            }
            const QString decoded = semi > i + 1 ? decodeEntity(html.mid(i + 1, semi - i - 1)) : QString();
            if (decoded.isEmpty()) {
                text += c;
                ++i;
            } else {
                text += decoded;
                i = semi + 1;
            }
        } else {
            text += c;
            ++i;
        }
    }
    return text;
}

NewsWidget::NewsWidget(std::shared_ptr<NewsContainer>& newsContainer, QWidget* parent)
    : QTextBrowser(parent), container(newsContainer)
{
    setReadOnly(true);
    setOpenLinks(false);
    if (auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance()))
        connect(app, &OmbriApplication::styleChanged, this, &NewsWidget::updateView);
    connect(container.get(), &NewsContainer::newsChanged, this, &NewsWidget::updateView);
    connect(this, &QTextBrowser::anchorClicked, this, &NewsWidget::onAnchorClicked);
}

QVariant NewsWidget::loadResource(int type, const QUrl& name)
{
    // A feed may name any file or device; only the program's resources load.
    const QString text = name.toString();
    if (text.startsWith(QLatin1String(":/")) || name.scheme() == QLatin1String("qrc"))
        return QTextBrowser::loadResource(type, name);
    // Empty but not null: a null answer makes the document read local files
    // and data: URLs itself.
    return QVariant(QByteArray(""));
}

void NewsWidget::onAnchorClicked(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        QDesktopServices::openUrl(url);
}

void NewsWidget::showEvent(QShowEvent* event)
{
    QTextBrowser::showEvent(event);
    updateView();
}

void NewsWidget::updateView()
{
    if (isVisible()) {
        bool marked = false;
        for (const auto& item : container->getNews()) {
            if (!item->read) {
                item->read = true;
                marked = true;
            }
        }
        if (marked)
            emit container->newsChanged();
    }
    document()->clear();
    const std::list<std::shared_ptr<Notification>> items = container->getNews();
    if (items.empty())
        return;
    double s = Style::StyleManager::StyleScale();
    if (s <= 0)
        s = Style::StyleManager::NativeScale();
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setWeight(75);
    titleFont.setPixelSize(int(15 * s));
    QFont bodyFont(QStringLiteral("Arial"));
    bodyFont.setPixelSize(int(13 * s));
    document()->setDefaultFont(bodyFont);
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::Start);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const Notification& item = **it;
        QTextCharFormat format;
        format.setFont(titleFont);
        if (!item.link.isEmpty()) {
            format.setFontUnderline(true);
            format.setAnchor(true);
            format.setAnchorHref(item.link);
        }
        cursor.insertText(item.title, format);
        cursor.insertText(QStringLiteral("\n"), QTextCharFormat());
        if (isSimpleHtml(item.description))
            cursor.insertHtml(item.description);
        else
            cursor.insertText(htmlToPlainText(item.description), QTextCharFormat());
        cursor.insertText(QStringLiteral("\n\n"), QTextCharFormat());
    }
}

// ---------------------------------------------------------------------------

NewsButton::NewsButton(QWidget* parent) : QToolButton(parent)
{
    Style::setStyleIcon(this, "topbar/notifications", "None", QSize());
    animation.setEasingCurve(QEasingCurve::Linear);
    animation.setDuration(2000);
    animation.setKeyValueAt(0.0, 0);
    animation.setKeyValueAt(0.25, 100);
    animation.setKeyValueAt(0.75, 100);
    animation.setKeyValueAt(1.0, 0);
    animation.setLoopCount(-1);
    connect(&animation, &IntAnimation::valueChanged, this, &NewsButton::onAnimation);
    retranslateUi();
}

void NewsButton::retranslateUi()
{
    setToolTip(QCoreApplication::translate("NewsButton", "Notifications"));
    setStatusTip(QCoreApplication::translate("NewsButton", "HINT_Notifications"));
}

void NewsButton::setState(NewsContainer::eState state)
{
    const bool unread = state == NewsContainer::HasUnread;
    if (active == unread)
        return;
    if (unread) {
        active = true;
        pulse = 0;
        animation.stop();
        animation.start();
    } else {
        active = false;
        animation.stop();
    }
    update();
}

void NewsButton::onAnimation(int value)
{
    pulse = value;
    update();
}

void NewsButton::paintEvent(QPaintEvent*)
{
    StyleOptionNewsButton option;
    option.initFrom(this);
    option.icon = icon();
    option.highlighted = active && pulse > 50;
    option.down = isDown();
    QPainter painter(this);
    style()->drawComplexControl(CC_NewsButton, &option, &painter, this);
}

} // namespace GUI
} // namespace Ombri
