#include "gui/NewsWidget.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPainter>
#include <QShowEvent>
#include <QStyle>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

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

// The tag starting at html[pos] == '<': its lower-case name, whether it closes,
// whether it closes itself, and the index after it (html.size() when open).
struct Tag {
    QString name;
    bool closing = false;
    bool selfClosing = false;
    int end = 0;
};

Tag readTag(const QString& html, int pos)
{
    Tag tag;
    if (html.midRef(pos, 4) == QLatin1String("<!--")) {
        const int close = html.indexOf(QLatin1String("-->"), pos + 4);
        tag.end = close < 0 ? html.size() : close + 3;
        tag.selfClosing = true;
        return tag;
    }
    int i = pos + 1;
    if (i < html.size() && html[i] == QLatin1Char('/')) {
        tag.closing = true;
        ++i;
    }
    const int nameStart = i;
    while (i < html.size() && (html[i].isLetterOrNumber() || html[i] == QLatin1Char('-')))
        ++i;
    tag.name = html.mid(nameStart, i - nameStart).toLower();
    const int close = html.indexOf(QLatin1Char('>'), i);
    tag.end = close < 0 ? html.size() : close + 1;
    tag.selfClosing = close > 0 && html[close - 1] == QLatin1Char('/');
    return tag;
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

} // namespace

bool isSimpleHtml(const QString& html)
{
    if (html.toUtf8().size() > HtmlBounds::kMaxBytes)
        return false;
    int tags = 0;
    int depth = 0;
    for (int pos = html.indexOf(QLatin1Char('<')); pos >= 0 && pos < html.size();
         pos = html.indexOf(QLatin1Char('<'), pos)) {
        const Tag tag = readTag(html, pos);
        if (++tags > HtmlBounds::kMaxTags)
            return false;
        if (isBlockElement(tag.name) && !tag.selfClosing) {
            if (tag.closing)
                depth = qMax(0, depth - 1);
            else if (++depth > HtmlBounds::kMaxBlockDepth)
                return false;
        }
        pos = tag.end;
    }
    return true;
}

QString htmlToPlainText(const QString& html)
{
    QString text;
    text.reserve(html.size());
    int i = 0;
    while (i < html.size()) {
        const QChar c = html[i];
        if (c == QLatin1Char('<')) {
            i = readTag(html, i).end;
        } else if (c == QLatin1Char('&')) {
            const int semi = html.indexOf(QLatin1Char(';'), i + 1);
            const QString decoded = semi > i + 1 && semi - i <= 12 ? decodeEntity(html.mid(i + 1, semi - i - 1))
                                                                   : QString();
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
