// The news feed: dates and items, the store and its read state, fetching from
// a local server (redirections, limits, language changes).
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "gui/News.h"
#include "tests/gui/FeedServer.h"
#include "utils/CurrentLanguage.h"
#include "utils/Settings.h"

namespace NewsFeedTestFile {

using namespace Ombri::GUI;

namespace {

// A null date leaves the pubDate element out, while an empty but non-null one writes an empty
// element; the date table needs that difference for its "" row, and ItemsTable passes QString()
// for its undated item. The link is left out when null or empty. Values go in without escaping, so
// callers must pass text that is already valid XML.
QByteArray item(const QString& date, const QString& title = QStringLiteral("T"),
                const QString& link = QString())
{
    QString text = QStringLiteral("<item><title>%1</title>").arg(title);
    if (!link.isEmpty())
        text += QStringLiteral("<link>%1</link>").arg(link);
    if (!date.isNull())
        text += QStringLiteral("<pubDate>%1</pubDate>").arg(date);
    text += QStringLiteral("<description>about %1</description></item>").arg(title);
    return text.toUtf8();
}

// The channel has a title of its own outside any item, so feed("") is still well-formed XML with a
// channel but no items, which the tests use as the empty channel.
QByteArray feed(const QByteArray& items)
{
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>News</title>" + items + "</channel></rss>";
}

// Day d of June 2003 at 04:00 UTC as "Tue, 10 Jun 2003 04:00:00 GMT".
QString june(int d)
{
    // The day name is the same for each d, so tests built on this rely on the reader not comparing
    // the name with the date. Days below 10 come out as one digit, without a leading zero.
    return QStringLiteral("Mon, %1 Jun 2003 04:00:00 GMT").arg(d);
}
// The key under which the reader files an item dated june(d): milliseconds since the epoch,
// computed in UTC so that TZ has no say. juneKey(3) is 1054612800000 and juneKey(10) is
// 1055217600000, seven days of 86,400,000 ms later.
unsigned long long juneKey(int d)
{
    return static_cast<unsigned long long>(QDateTime(QDate(2003, 6, d), QTime(4, 0), Qt::UTC).toMSecsSinceEpoch());
}

// Sets TZ for a scope and puts the old value back.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone)
    {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may not outlive a change of the variable.
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv("TZ", zone, 1);
        // The C library keeps its zone data from the last tzset, so the new TZ is applied here
        // before any date is converted.
        tzset();
    }
    // An unset TZ and an empty TZ mean different things to the C library, so m_had decides between
    // restoring the text and removing the variable. The second tzset makes the restored zone take
    // effect for the tests that follow.
    ~ZoneScope()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

// The read state in an INI file of a temporary folder.
struct Store {
    // Members are destroyed in reverse order, and that order matters: the settings wrapper goes
    // before the QSettings it points to, and QSettings can still write its file before the folder
    // is deleted.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> qsettings;
    std::unique_ptr<Ombri::TSettings<QSettings>> settings;
    Store()
    {
        qsettings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
        settings = std::make_unique<Ombri::TSettings<QSettings>>(qsettings.get());
    }
    // The group must be closed again before returning, or later paths, such as those built in
    // value(), would be looked up below it.
    QStringList keys(const QString& lang)
    {
        qsettings->beginGroup(QStringLiteral("Components/Notifications/") + lang);
        QStringList k = qsettings->childKeys();
        qsettings->endGroup();
        return k;
    }
    // A missing key reads as 0, which is no date used here, so a comparison with a juneKey also
    // fails when nothing was saved.
    qulonglong value(const QString& lang, const QString& key)
    {
        return qsettings->value(QStringLiteral("Components/Notifications/%1/%2").arg(lang, key)).toULongLong();
    }
};

// Leaving the scope sets English and not the code found on entry. That is the language the other
// tests expect to start with, but it means these scopes cannot be nested.
struct LanguageScope {
    explicit LanguageScope(const QString& code) { Ombri::CurrentLanguage::setCode(code); }
    ~LanguageScope() { Ombri::CurrentLanguage::setCode(QStringLiteral("en")); }
};

// The document cut inside its second item, as a broken download leaves it.
QByteArray cutAfterFirstItem(const QByteArray& document)
{
    // The end tag takes 7 of the 20 bytes; the other 13 are the opening item and title tags of the
    // second item. The first item is therefore complete, and the second stops before its title
    // text and date.
    return document.left(document.indexOf("</item>") + 20);
}

// Stands in for a finished download: the bytes are placed in the container's own buffer and parsed
// at once, so signals and items can be checked right after the call, with no event loop.
void merge(NewsContainer& c, const QByteArray& bytes)
{
    c.data() = bytes;
    c.parceData();
}

} // namespace

// Each text is tried with the machine in UTC and in a zone nine and a half hours east of it (POSIX
// writes eastern offsets with a minus). A reader that used local time anywhere would give
// different keys. Example: 01:30 at -0230 is 01:30 plus 2:30, so 04:00 UTC.
TEST(NewsDateTest, DatesInTwoZonesGiveTheSameKeys)
{
    struct Case {
        const char* text;
        qint64 key; // 0: invalid
    };
    const Case cases[] = {
        {"Tue, 10 Jun 2003 04:00:00 GMT", 1055217600000},
        {"Tue, 10 Jun 2003 06:00:00 +0200", 1055217600000},
        {"Tue, 10 Jun 2003 00:00:00 EDT", 1055217600000},
        {"Mon, 09 Jun 2003 23:00:00 EST", 1055217600000},
        {"Mon, 09 Jun 2003 21:00:00 PDT", 1055217600000},
        {"Tue, 10 Jun 2003 04:00:00 UT", 1055217600000},
        {"Tue, 10 Jun 2003 04:00:00 UTC", 1055217600000},
        {"Tue, 10 Jun 2003 04:00:00 Z", 1055217600000},
        {"Tue, 10 Jun 2003 04:00:00 A", 1055217600000},  // other names count as UTC
        {"Tue, 10 Jun 2003 01:30:00 -0230", 1055217600000},
        {"10 Jun 2003 04:00:00 GMT", 1055217600000},     // no day name
        {"Tue, 10 Jun 2003 04:00 GMT", 1055217600000},   // no seconds
        {"  Tue,   10 Jun 2003\n04:00:00   GMT ", 1055217600000},
        {"Tue, 10 Jun 03 04:00:00 GMT", 1055217600000},  // two-digit year
        {"Tue, 3 Jun 2003 04:00:00 +0000", 1054612800000},
        {"Tue, 31 Jun 2003 04:00:00 GMT", 0},
        {"Tue, 10 Jun 2003 25:00:00 GMT", 0},
        {"Tue, 10 Foo 2003 04:00:00 GMT", 0},
        {"Xyz, 10 Jun 2003 04:00:00 GMT", 0},
        {"Tue, 10 Jun 2003 04:00:00 +2400", 0},
        {"2003-06-10T04:00:00Z", 0},
        {"", 0},
    };
    for (const char* zone : {"UTC0", "XST-9:30"}) {
        ZoneScope tz(zone);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(zone) + " " + c.text);
            const QDateTime date = parseRfc822Date(QString::fromLatin1(c.text));
            EXPECT_EQ(date.isValid(), c.key != 0);
            if (c.key != 0)
                EXPECT_EQ(date.toMSecsSinceEpoch(), c.key);
            // The same through the whole reader.
            const NewsMap items = parseXml(feed(item(QString::fromLatin1(c.text))));
            // An item whose date cannot be read has no key and is dropped, so an invalid text must
            // give an empty map and not an item filed under 0.
            if (c.key != 0) {
                ASSERT_EQ(items.size(), 1u);
                EXPECT_EQ(items.begin()->first, static_cast<unsigned long long>(c.key));
            } else {
                EXPECT_TRUE(items.empty());
            }
        }
    }
}

// Expected pairs are listed oldest first, because the map is walked in ascending key order
// whatever the order in the feed. The first case delivers June 10 before June 3 and expects June 3
// in front.
TEST(NewsDateTest, ItemsTable)
{
    struct Case {
        const char* name;
        QByteArray body;
        std::vector<std::pair<unsigned long long, QString>> expected; // key, title
    };
    const Case cases[] = {
        {"two items", feed(item(june(10), "A") + item(june(3), "B")), {{juneKey(3), "B"}, {juneKey(10), "A"}}},
        {"one date twice: the later stays", feed(item(june(10), "First") + item(june(10), "Second")),
         {{juneKey(10), "Second"}}},
        {"no pubDate dropped", feed(item(QString(), "None") + item(june(4), "D")), {{juneKey(4), "D"}}},
        {"later title wins",
         feed("<item><title>Old</title><pubDate>" + june(5).toUtf8() + "</pubDate><title>New</title></item>"),
         {{juneKey(5), "New"}}},
        {"CDATA", feed("<item><title><![CDATA[A <b>bold</b> one]]></title><pubDate>" + june(6).toUtf8() +
                       "</pubDate></item>"),
         {{juneKey(6), "A <b>bold</b> one"}}},
        {"nested item ends the outer one",
         feed("<item><title>Outer</title><item><title>Inner</title><pubDate>" + june(7).toUtf8() +
              "</pubDate></item><title>Lost</title></item>"),
         {{juneKey(7), "Inner"}}},
        {"namespaced names match by local name",
         "<rss xmlns:x=\"urn:x\"><channel><x:item><x:title>N</x:title><x:pubDate>" + june(8).toUtf8() +
             "</x:pubDate></x:item></channel></rss>",
         {{juneKey(8), "N"}}},
    };
    for (const char* zone : {"UTC0", "XST-9:30"}) {
        ZoneScope tz(zone);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(zone) + " " + c.name);
            const NewsMap items = parseXml(c.body);
            // A wrong size has to end the test here, since the loop below moves the iterator once
            // per expected entry without checking for the end.
            ASSERT_EQ(items.size(), c.expected.size());
            auto it = items.begin();
            for (const auto& e : c.expected) {
                EXPECT_EQ(it->first, e.first);
                EXPECT_EQ(it->second->title, e.second);
                EXPECT_FALSE(it->second->read);
                ++it;
            }
        }
    }
}

// The kind and the item count are separate results. A cut download is Malformed yet returns the
// item finished before the cut, and an item outside a channel is returned although the document is
// NotFeed, so a caller must look at the kind before trusting what is absent. In the entity case
// each level repeats the one below ten times: 10 characters become 1,000,000 at the sixth.
TEST(NewsDateTest, FeedKinds)
{
    struct Case {
        const char* name;
        QByteArray body;
        FeedKind kind;
        size_t items;
    };
    const Case cases[] = {
        {"feed", feed(item(june(1))), FeedKind::Feed, 1},
        {"empty channel", feed(""), FeedKind::NotFeed, 0},
        {"html page", "<html><body><h1>Maintenance</h1></body></html>", FeedKind::NotFeed, 0},
        {"item outside a channel", "<rss><item><pubDate>" + june(2).toUtf8() + "</pubDate></item></rss>",
         FeedKind::NotFeed, 1},
        {"cut download", cutAfterFirstItem(feed(item(june(1)) + item(june(2)))), FeedKind::Malformed, 1},
        {"not xml", "404 page not found", FeedKind::Malformed, 0},
        {"billion laughs",
         "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
         "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>"
         "<rss><channel><item><title>&f;</title><pubDate>" + june(3).toUtf8() + "</pubDate></item></channel></rss>",
         FeedKind::Malformed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeedKind kind = FeedKind::Feed;
        const NewsMap items = parseXml(c.body, &kind);
        EXPECT_EQ(int(kind), int(c.kind));
        EXPECT_EQ(items.size(), c.items);
    }
}

// Two runs over one settings file. The inner block is the first run; leaving it destroys its
// objects, so whatever they save at the latest on destruction is there when the keys are read.
TEST(NewsStoreTest, FirstStartThenReadStateRestored)
{
    Store store;
    {
        Notifications n(nullptr, store.settings.get());
        NewsContainer& nc = *n.newsContainer();
        QSignalSpy state(&n, &Notifications::stateChanged);
        merge(nc, feed(item(june(10)) + item(june(3)) + item(june(20))));
        ASSERT_EQ(state.count(), 1);
        EXPECT_EQ(state[0][0].value<NewsContainer::eState>(), NewsContainer::HasUnread);
        // The items are shared with the container, so setting read here changes its own entries.
        // The container does not notice by itself, hence the explicit newsChanged that makes
        // Notifications work out the state again.
        for (const auto& i : nc.getNews())
            i->read = true;
        emit nc.newsChanged();
        ASSERT_EQ(state.count(), 2);
        EXPECT_EQ(state[1][0].value<NewsContainer::eState>(), NewsContainer::AllRead);
    }
    store.qsettings->sync();
    // Keys are numbered from 1 by ascending date, not by order of delivery: the feed brought days
    // 10, 3 and 20, and the file holds 3, 10 and 20.
    EXPECT_EQ(store.keys("en"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(store.value("en", "1"), juneKey(3));
    EXPECT_EQ(store.value("en", "2"), juneKey(10));
    EXPECT_EQ(store.value("en", "3"), juneKey(20));
    // Next start: the same items arrive read and the state stays quiet.
    Notifications n(nullptr, store.settings.get());
    QSignalSpy state(&n, &Notifications::stateChanged);
    QSignalSpy changed(n.newsContainer().get(), &NewsContainer::newsChanged);
    merge(*n.newsContainer(), feed(item(june(10)) + item(june(3)) + item(june(20))));
    // The container still reports a change, because titles and texts arrive for dates it knew only
    // by key. Nothing is unread, so no state signal may follow.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(state.count(), 0);
    for (const auto& i : n.newsContainer()->getNews())
        EXPECT_TRUE(i->read);
}

TEST(NewsStoreTest, MergeRules)
{
    Store store;
    // A saved key alone stands for an item that was read earlier. Both load into the container as
    // entries before any download.
    store.qsettings->setValue(QStringLiteral("Components/Notifications/en/1"), qulonglong(juneKey(1)));
    store.qsettings->setValue(QStringLiteral("Components/Notifications/en/2"), qulonglong(juneKey(2)));
    NewsContainer c(store.settings.get());
    ASSERT_EQ(c.news().size(), 2u);
    QSignalSpy changed(&c, &NewsContainer::newsChanged);

    // Remembered 1 arrives read, 2 is not delivered and goes, 3 and 4 arrive unread.
    merge(c, feed(item(june(1), "One") + item(june(3), "Three") + item(june(4), "Four")));
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(c.news().size(), 3u);
    EXPECT_TRUE(c.news().at(juneKey(1))->read);
    EXPECT_FALSE(c.news().at(juneKey(3))->read);
    c.news().at(juneKey(4))->read = true;

    // Changed text under the same date keeps the old one; an unread item the
    // feed drops stays, a read one goes.
    merge(c, feed(item(june(1), "One again")));
    EXPECT_EQ(changed.count(), 2);
    ASSERT_EQ(c.news().size(), 2u);
    EXPECT_EQ(c.news().at(juneKey(1))->title, QStringLiteral("One"));
    EXPECT_EQ(c.news().count(juneKey(3)), 1u);
    EXPECT_EQ(c.news().count(juneKey(4)), 0u);

    // Nothing changed and all quiet: no signal; while unread exists, always one.
    c.news().at(juneKey(3))->read = true;
    // The feed brings the same two dates, and both items are read, so the first merge stays
    // silent. After setState the same bytes give a signal although no item differs.
    merge(c, feed(item(june(1)) + item(june(3))));
    EXPECT_EQ(changed.count(), 2);
    c.setState(NewsContainer::HasUnread);
    merge(c, feed(item(june(1)) + item(june(3))));
    EXPECT_EQ(changed.count(), 3);
    // An empty download changes nothing and says nothing.
    merge(c, QByteArray());
    EXPECT_EQ(changed.count(), 3);
}

// The two known items are marked read first, because a read item missing from a good feed is
// removed. They survive here since none of these documents counts as a complete feed. The cut
// download may still add its finished item, the foreign one may not.
TEST(NewsStoreTest, MalformedAndForeignDocumentsRemoveNothing)
{
    struct Case {
        const char* name;
        QByteArray body;
        bool addsFive;
    };
    const Case cases[] = {
        {"cut download", cutAfterFirstItem(feed(item(june(5), "Five") + item(june(6)))), true},
        {"maintenance page", "<html><body><p>Back soon</p></body></html>", false},
        {"empty channel", feed(""), false},
        {"item outside a feed", "<error><item><pubDate>" + june(5).toUtf8() + "</pubDate></item></error>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store store;
        NewsContainer box(store.settings.get());
        merge(box, feed(item(june(1)) + item(june(2))));
        for (const auto& i : box.getNews())
            i->read = true;
        merge(box, c.body);
        EXPECT_EQ(box.news().count(juneKey(1)), 1u);
        EXPECT_EQ(box.news().count(juneKey(2)), 1u);
        EXPECT_EQ(box.news().count(juneKey(5)), c.addsFive ? 1u : 0u);
    }
}

// The German entry has a different date from the English one, so a mix-up between the two lists
// would show in the saved values.
TEST(NewsStoreTest, LanguageChangeWithoutDownloadWritesNothing)
{
    Store store;
    store.qsettings->setValue(QStringLiteral("Components/Notifications/en/1"), qulonglong(juneKey(1)));
    store.qsettings->setValue(QStringLiteral("Components/Notifications/de/1"), qulonglong(juneKey(9)));
    {
        NewsContainer c(store.settings.get());
        // Declared after the container and so destroyed before it: the current code is already
        // English again when the container goes away holding the German items. The checks after
        // the block show that they did not land under "en".
        LanguageScope de(QStringLiteral("de"));
        c.languageChanged();
        EXPECT_EQ(c.language(), QStringLiteral("de"));
        ASSERT_EQ(c.news().size(), 1u);
        EXPECT_EQ(c.news().begin()->first, juneKey(9));
    }
    EXPECT_EQ(store.keys("en"), QStringList{"1"});
    EXPECT_EQ(store.value("en", "1"), juneKey(1));
    EXPECT_EQ(store.value("de", "1"), juneKey(9));
}

// The language an item is saved under is the one the container holds, not the current code at the
// time of saving. No LanguageScope is used, because the code must still be French when the
// container is destroyed.
TEST(NewsStoreTest, ItemsAreSavedUnderTheirOwnLanguage)
{
    Store store;
    {
        NewsContainer c(store.settings.get());
        merge(c, feed(item(june(1))));
        c.getNews().front()->read = true;
        // The code changes, the store is destroyed before it hears of it.
        Ombri::CurrentLanguage::setCode(QStringLiteral("fr"));
    }
    Ombri::CurrentLanguage::setCode(QStringLiteral("en"));
    EXPECT_EQ(store.keys("en"), QStringList{"1"});
    EXPECT_TRUE(store.keys("fr").isEmpty());
}

// ---------------------------------------------------------------------------

namespace {

// news comes last so that it is destroyed first, while the network manager and the settings it was
// given are still alive.
struct Fetcher {
    QNetworkAccessManager manager;
    Store store;
    std::unique_ptr<Notifications> news;
    Fetcher()
    {
        // Requests must reach the local server directly, whatever proxy the machine is set up
        // with.
        manager.setProxy(QNetworkProxy::NoProxy);
        news = std::make_unique<Notifications>(&manager, store.settings.get());
    }
    // Waits until the download has ended (generously).
    bool wait()
    {
        // qWait runs the event loop, without which the download cannot advance. The limit is 1000
        // rounds of 10 ms, about ten seconds; the extra 20 ms let events queued at the end of the
        // download arrive. False means it was still running.
        for (int i = 0; i < 1000 && news->downloading(); ++i)
            QTest::qWait(10);
        QTest::qWait(20);
        return !news->downloading();
    }
};

} // namespace

TEST(NewsFetchTest, OkAndNotFound)
{
    FeedServer server;
    ASSERT_TRUE(server.listening());
    server.set("/feed", {200, {}, feed(item(june(1)) + item(june(2)))});
    Fetcher f;
    QSignalSpy state(f.news.get(), &Notifications::stateChanged);
    f.news->fetch(server.url("/feed"));
    ASSERT_TRUE(f.wait());
    EXPECT_EQ(f.news->newsContainer()->news().size(), 2u);
    EXPECT_EQ(state.count(), 1);

    QSignalSpy changed(f.news->newsContainer().get(), &NewsContainer::newsChanged);
    // The error reply carries a valid feed with a new item, so the test fails if the body is
    // merged without looking at the status. The request count of 2 shows that the second fetch did
    // go out.
    server.set("/feed", {404, {}, feed(item(june(3)))});
    f.news->fetch(server.url("/feed"));
    ASSERT_TRUE(f.wait());
    EXPECT_EQ(server.requests("/feed"), 2);
    EXPECT_EQ(f.news->newsContainer()->news().size(), 2u);
    EXPECT_EQ(changed.count(), 0);
}

// One server serves all rows, so its counters are compared with their values before the fetch. A
// loop asks for the first address once and then once per permitted redirection. The data: target
// contains a complete feed, so following it would show up as one item where none is expected.
TEST(NewsFetchTest, Redirections)
{
    FeedServer server;
    ASSERT_TRUE(server.listening());
    const QByteArray body = feed(item(june(1)));
    server.set("/feed", {200, {}, body});
    server.set("/abs", {302, "Location: " + server.url("/feed").toEncoded() + "\r\n", {}});
    server.set("/dir/rel", {301, "Location: ../feed\r\n", {}});
    server.set("/loop", {302, "Location: /loop\r\n", {}});
    server.set("/file", {302, "Location: file:///etc/passwd\r\n", {}});
    server.set("/data", {302, "Location: data:text/xml," + QUrl::toPercentEncoding(QString::fromUtf8(body)) + "\r\n", {}});
    struct Case {
        const char* path;
        int feedRequests;
        int ownRequests;
        size_t items;
    };
    const Case cases[] = {
        {"/abs", 1, 1, 1},
        {"/dir/rel", 1, 1, 1},
        {"/loop", 0, 1 + Notifications::kMaxRedirects, 0},
        {"/file", 0, 1, 0},
        {"/data", 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Fetcher f;
        const int before = server.requests("/feed");
        const int ownBefore = server.requests(c.path);
        f.news->fetch(server.url(c.path));
        ASSERT_TRUE(f.wait());
        EXPECT_EQ(server.requests("/feed") - before, c.feedRequests);
        EXPECT_EQ(server.requests(c.path) - ownBefore, c.ownRequests);
        EXPECT_EQ(f.news->newsContainer()->news().size(), c.items);
    }
}

// The last argument is the number of redirections already followed: with 4 another is allowed,
// with 5 it is not. Going from http to https is accepted, the way back is refused.
TEST(NewsFetchTest, RedirectRule)
{
    struct Case {
        const char* from;
        const char* to;
        int followed;
        bool allowed;
    };
    const Case cases[] = {
        {"http://a/x", "http://b/y", 0, true},
        {"http://a/x", "https://b/y", 0, true},
        {"https://a/x", "https://b/y", 0, true},
        {"https://a/x", "http://b/y", 0, false},
        {"http://a/x", "file:///etc/passwd", 0, false},
        {"http://a/x", "ftp://a/feed", 0, false},
        {"http://a/x", "qrc:/feed", 0, false},
        {"http://a/x", "http://b/y", 4, true},
        {"http://a/x", "http://b/y", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(Notifications::redirectAllowed(QUrl(c.from), QUrl(c.to), c.followed), c.allowed);
    }
}

TEST(NewsFetchTest, OversizeBodyIsAbandoned)
{
    FeedServer server;
    ASSERT_TRUE(server.listening());
    // The padding alone is as long as the limit, so the whole body exceeds it. The item stands in
    // front of the padding: if the part received so far were parsed, one item would appear.
    QByteArray big = feed(item(june(1)) + "<!--" + QByteArray(int(Notifications::kMaxBodyBytes), 'x') + "-->");
    server.set("/big", {200, {}, big});
    server.set("/fits", {200, {}, feed(item(june(2)) + "<!--" + QByteArray(1 << 20, 'x') + "-->")});
    Fetcher f;
    f.news->fetch(server.url("/big"));
    ASSERT_TRUE(f.wait());
    EXPECT_TRUE(f.news->newsContainer()->news().empty());
    EXPECT_TRUE(f.news->newsContainer()->data().isEmpty());
    // A second fetch on the same object shows that giving up a body leaves it ready for the next
    // one. This body has 1,048,576 bytes of padding and must pass.
    f.news->fetch(server.url("/fits"));
    ASSERT_TRUE(f.wait());
    EXPECT_EQ(f.news->newsContainer()->news().size(), 1u);
}

TEST(NewsFetchTest, LanguageChangeMidDownloadDropsTheReply)
{
    FeedServer server;
    ASSERT_TRUE(server.listening());
    server.set("/feed", {200, {}, feed(item(june(1)))});
    Fetcher f;
    f.news->fetch(server.url("/feed"));
    // No event loop has run since fetch, so the reply cannot have been handled yet and the
    // language change is sure to meet a running download.
    ASSERT_TRUE(f.news->downloading());
    {
        LanguageScope de(QStringLiteral("de"));
        f.news->onLanguageChanged();
        EXPECT_FALSE(f.news->downloading());
        // Gives a reply that was still on its way time to arrive, so that the empty container
        // below means it was dropped and not just late.
        QTest::qWait(200);
        EXPECT_EQ(f.news->newsContainer()->language(), QStringLiteral("de"));
        EXPECT_TRUE(f.news->newsContainer()->news().empty());
        EXPECT_TRUE(f.news->feedUrl().toString().contains(QStringLiteral("lang=de")));
    }
}

} // namespace NewsFeedTestFile
