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

#include <gtest/gtest.h>

#include "gui/NewsWidget.h"
#include "tests/gui/ThemeScale.h"
#include "tests/gui/UrlRecorder.h"
#include "utils/Settings.h"

using namespace Ombri::GUI;

int qInitResources_ombri_gui_baskets();

namespace {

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
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
    return QTextCharFormat();
}

struct NewsSetup {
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

TEST(NewsViewTest, ShowingMarksReadAndButtonGoesQuiet)
{
    NewsSetup s;
    NewsButton button;
    QObject::connect(&s.news, &Notifications::stateChanged, &button, &NewsButton::setState);
    QWidget host;
    NewsWidget* view = s.news.getWidget(&host);
    EXPECT_EQ(s.news.getWidget(nullptr), view);
    s.merge(rss(newsItem(1, "One") + newsItem(2, "Two")));
    EXPECT_TRUE(button.isPulsing());
    EXPECT_EQ(button.pulseAnimation().state(), QAbstractAnimation::Running);
    // Hidden: the view shows the items newest first but marks nothing.
    EXPECT_TRUE(view->toPlainText().startsWith(QStringLiteral("Two\nbody")));
    EXPECT_LT(view->toPlainText().indexOf("Two"), view->toPlainText().indexOf("One"));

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
    EXPECT_EQ(plain.fontWeight(), 75);
    EXPECT_EQ(view->document()->defaultFont().pixelSize(), 16);
    delete view;
}

TEST(NewsViewTest, OnlyWebLinksOpenAndNoFileIsRead)
{
    UrlRecorder recorder;
    for (const char* scheme : {"http", "https", "file", "ftp", "smb"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.png"));
    QImage(4, 4, QImage::Format_RGB32).save(secret);
    QFile secretFile(secret);
    ASSERT_TRUE(secretFile.open(QIODevice::ReadOnly));
    const QByteArray secretBytes = secretFile.readAll();
    NewsSetup s;
    NewsWidget* view = s.news.getWidget(nullptr);
    s.merge(rss(newsItem(1, "Img", QString(),
                         QStringLiteral("<img src=\"file://%1\"><img src=\"%1\"><img src=\"data:image/png;base64,%2\">")
                             .arg(secret, QString::fromLatin1(secretBytes.toBase64())))));
    const QUrl refused[] = {QUrl::fromLocalFile(secret), QUrl(secret), QUrl(QStringLiteral("/dev/zero")),
                            QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(secretBytes.toBase64()))};
    for (const QUrl& url : refused) {
        SCOPED_TRACE(url.toString().left(60).toStdString());
        EXPECT_TRUE(view->loadResource(QTextDocument::ImageResource, url).toByteArray().isEmpty());
        EXPECT_TRUE(view->document()->resource(QTextDocument::ImageResource, url).toByteArray().isEmpty());
    }
    Q_INIT_RESOURCE(ombri_gui_baskets);
    EXPECT_FALSE(view->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("qrc:/baskets/basket.svg")))
                     .toByteArray()
                     .isEmpty());
    // Laid out and painted, the document has still read nothing.
    view->resize(300, 300);
    view->grab();
    EXPECT_TRUE(view->document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(secret)).toByteArray().isEmpty());

    view->onAnchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    view->onAnchorClicked(QUrl(QStringLiteral("ftp://example.org/x")));
    view->onAnchorClicked(QUrl(QStringLiteral("smb://host/share")));
    EXPECT_TRUE(recorder.urls.isEmpty());
    view->onAnchorClicked(QUrl(QStringLiteral("https://example.org/news")));
    view->onAnchorClicked(QUrl(QStringLiteral("http://example.org/news")));
    EXPECT_EQ(recorder.urls.size(), 2);
    for (const char* scheme : {"http", "https", "file", "ftp", "smb"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    delete view;
}

TEST(NewsViewTest, CostlyHtmlGoesInAsPlainText)
{
    QString tables;
    for (int i = 0; i < 22; ++i)
        tables += QStringLiteral("<table><tr><td>");
    tables += QStringLiteral("deep &amp; nested");
    for (int i = 0; i < 22; ++i)
        tables += QStringLiteral("</td></tr></table>");
    QString list;
    for (int i = 0; i < 20000; ++i)
        list += QStringLiteral("<ul><li>");
    list += QStringLiteral("x");
    QString manyTags;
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
    EXPECT_EQ(htmlToPlainText(QStringLiteral("a&lt;b&#62;&#x41;&bogus;<!-- c -->d")), QStringLiteral("a<b>A&bogus;d"));

    // Through the view: the text is there, with no table in the document.
    NewsSetup s;
    NewsWidget* view = s.news.getWidget(nullptr);
    s.merge(rss(newsItem(1, "Deep", QString(), tables) + newsItem(2, "Long", QString(), list)));
    EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("deep & nested")));
    EXPECT_EQ(view->toHtml().indexOf(QStringLiteral("<table")), -1);
    EXPECT_EQ(view->document()->blockCount() < 20, true);
    delete view;
}

TEST(NewsButtonTest, PulsesOnceAndStops)
{
    NewsButton button;
    EXPECT_EQ(button.toolTip(), QStringLiteral("Notifications"));
    EXPECT_FALSE(button.statusTip().isEmpty());
    QSignalSpy runs(&button.pulseAnimation(), &QAbstractAnimation::stateChanged);
    button.setState(NewsContainer::HasUnread);
    QTest::qWait(50);
    button.setState(NewsContainer::HasUnread);
    EXPECT_EQ(runs.count(), 1);
    EXPECT_TRUE(button.isPulsing());
    EXPECT_EQ(button.pulseAnimation().loopCount(), -1);
    EXPECT_EQ(button.pulseAnimation().duration(), 2000);
    // Pulse rises to 100 within a quarter of the cycle.
    for (int i = 0; i < 500 && button.pulseValue() <= 50; ++i)
        QTest::qWait(10);
    EXPECT_GT(button.pulseValue(), 50);
    button.setState(NewsContainer::AllRead);
    EXPECT_EQ(runs.count(), 2);
    EXPECT_FALSE(button.isPulsing());
    button.setState(NewsContainer::AllRead);
    EXPECT_EQ(runs.count(), 2);
}

