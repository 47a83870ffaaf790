/*
 * Fetches an RSS feed, stores its items by publication time and remembers per language which were
 * read. Notifications does the network part: onTimer() starts a request, the body gathers in the
 * container's data(), and onFinished() has parceData() parse it and merge the items. The
 * container's newsChanged() leads back to onNewsChanged(), which works out the unread state. Read
 * keys from the settings start as entries with a null item, filled once the feed delivers it. One
 * reply at most is current, and the reply handlers do nothing when `reply` is null.
 */
#include "gui/News.h"

#include <QCoreApplication>
#include <QDate>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>
#include <QVector>
#include <QXmlStreamReader>

#include "app/OmbriApplication.h"
#include "gui/NewsWidget.h"
#include "utils/AppVars.h"
#include "utils/CurrentLanguage.h"
#include "utils/Settings.h"

namespace Ombri {
namespace GUI {

namespace {

OmbriApplication* ombriApp()
{
    // Null without an application object or with one of another class, so callers must test it.
    return qobject_cast<OmbriApplication*>(QCoreApplication::instance());
}

QString groupName(const QString& language)
{
    return QStringLiteral("Components/Notifications/%1").arg(language);
}

// Zone names of RFC 822 with their offsets in minutes; the military letters
// and unknown names count as UTC (the RFC's own advice for the letters).
int zoneMinutes(const QString& zone, bool* known)
{
    *known = true;
    // "+0530" gives 5 * 60 + 30 = 330 and "-0800" gives -480.
    static const QRegularExpression numeric(QStringLiteral("^([+-])(\\d\\d)(\\d\\d)$"));
    const QRegularExpressionMatch m = numeric.match(zone);
    if (m.hasMatch()) {
        const int hours = m.captured(2).toInt();
        const int minutes = m.captured(3).toInt();
        // The one case reported as not known, such as +2400; the caller then rejects the whole
        // date.
        if (hours > 23 || minutes > 59) {
            *known = false;
            return 0;
        }
        const int total = hours * 60 + minutes;
        return m.captured(1) == QLatin1String("-") ? -total : total;
    }
    const QString name = zone.toUpper();
    struct Named {
        const char* name;
        int hours;
    };
    static const Named names[] = {{"GMT", 0},  {"UT", 0},   {"UTC", 0},  {"Z", 0},    {"EST", -5},
                                  {"EDT", -4}, {"CST", -6}, {"CDT", -5}, {"MST", -7}, {"MDT", -6},
                                  {"PST", -8}, {"PDT", -7}};
    for (const Named& n : names)
        if (name == QLatin1String(n.name))
            return n.hours * 60;
    return 0;
}

} // namespace

QDateTime parseRfc822Date(const QString& text)
{
    // Captures: 1 weekday, 2 day, 3 month, 4 year, 5 to 7 the time, 8 zone. Weekday, seconds and
    // zone may be missing.
    static const QRegularExpression pattern(QStringLiteral(
        "^(?:([A-Za-z]{3}),\\s*)?(\\d{1,2}) ([A-Za-z]{3}) (\\d{4}|\\d{2}) (\\d{1,2}):(\\d{2})(?::(\\d{2}))?(?: (\\S+))?$"));
    // simplified() reduces line breaks and runs of blanks to single spaces, which the pattern
    // counts on.
    const QRegularExpressionMatch m = pattern.match(text.simplified());
    if (!m.hasMatch())
        return QDateTime();
    static const char* const days[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    // The weekday must be a real name but is not compared with the date.
    const QString dayName = m.captured(1).toLower();
    if (!dayName.isEmpty()) {
        bool found = false;
        for (const char* d : days)
            found = found || dayName == QLatin1String(d);
        if (!found)
            return QDateTime();
    }
    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString monthName = m.captured(3).toLower();
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (monthName == QLatin1String(months[i]))
            month = i + 1;
    if (month == 0)
        return QDateTime();
    int year = m.captured(4).toInt();
    // Two-digit years as RFC 2822 reads them.
    if (m.captured(4).size() == 2)
        year += year < 50 ? 2000 : 1900;
    const QDate date(year, month, m.captured(2).toInt());
    const QTime time(m.captured(5).toInt(), m.captured(6).toInt(),
                     m.captured(7).isEmpty() ? 0 : m.captured(7).toInt());
    // Catches what the pattern lets through, such as 30 Feb or 25:00.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    bool known = true;
    const int offset = m.captured(8).isEmpty() ? 0 : zoneMinutes(m.captured(8), &known);
    if (!known)
        return QDateTime();
    // The offset is subtracted to reach UTC: 12:00 at -0500 becomes 17:00.
    return QDateTime(date, time, Qt::UTC).addSecs(-qint64(offset) * 60);
}

// Expects the reader on a start element and reads through its end tag, so the caller's loop
// carries on behind it. Input that breaks off before the end tag gives an empty string.
QString LoadText(QXmlStreamReader& reader)
{
    const QString name = reader.name().toString();
    QString text;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Characters && !reader.isWhitespace())
            text = reader.text().toString();
        else if (token == QXmlStreamReader::EndElement && reader.name() == name)
            return text;
    }
    return QString();
}

// Works like LoadText() and returns an invalid date when the text cannot be read as one. A date
// from an element cut off by an error is returned too, but LoadItem() then stops without storing
// the item.
QDateTime LoadDateTime(QXmlStreamReader& reader)
{
    const QString name = reader.name().toString();
    QDateTime result;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Characters && !reader.isWhitespace())
            result = parseRfc822Date(reader.text().toString());
        else if (token == QXmlStreamReader::EndElement && reader.name() == name)
            break;
    }
    return result;
}

// Expects the reader on the item's start tag. The item enters the map only at its end tag, so a
// half-read one is never stored, and neither is one without a usable date. Two items dated to the
// same second share a key, and the later one replaces the earlier.
void LoadItem(QXmlStreamReader& reader, NewsMap& items)
{
    auto item = std::make_shared<Notification>();
    unsigned long long key = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid)
            return;
        if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("item")) {
            if (key != 0)
                items[key] = item;
            return;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = reader.name();
        if (name == QLatin1String("title")) {
            item->title = LoadText(reader);
        } else if (name == QLatin1String("description")) {
            item->description = LoadText(reader);
        } else if (name == QLatin1String("link")) {
            item->link = LoadText(reader);
        } else if (name == QLatin1String("pubDate")) {
            const QDateTime date = LoadDateTime(reader);
            // Dates before the epoch cannot be keys: 0 means "no date".
            if (date.isValid() && date.toMSecsSinceEpoch() > 0)
                key = static_cast<unsigned long long>(date.toMSecsSinceEpoch());
        }
    }
}

// Items completed before an error are still returned, with Malformed as the kind; `kind` may be
// null.
NewsMap parseXml(const QByteArray& bytes, FeedKind* kind)
{
    NewsMap items;
    QXmlStreamReader reader(bytes);
    // The open elements outside items, to tell a feed (rss > channel > item)
    // from a well-formed document of another kind.
    QVector<QString> open;
    // Set only by an item directly inside rss > channel, so a feed without items counts as NotFeed
    // and leaves the store as it is.
    bool feed = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid)
            break;
        if (token == QXmlStreamReader::StartElement) {
            if (reader.name() == QLatin1String("item")) {
                if (open.size() >= 2 && open.last() == QLatin1String("channel") &&
                    open[open.size() - 2] == QLatin1String("rss"))
                    feed = true;
                // Consumes the item's end tag as well, which is why `open` never holds an item.
                LoadItem(reader, items);
            } else {
                open.push_back(reader.name().toString());
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (!open.isEmpty() && open.last() == reader.name())
                open.pop_back();
        }
    }
    if (kind) {
        if (reader.hasError())
            *kind = FeedKind::Malformed;
        else
            *kind = feed ? FeedKind::Feed : FeedKind::NotFeed;
    }
    return items;
}

// ---------------------------------------------------------------------------

NewsContainer::NewsContainer(ISettings* settings) : m_settings(settings)
{
    // Settings passed in win over the application's. With neither, m_settings stays null, and
    // loading and saving skip the storage.
    if (!m_settings) {
        if (OmbriApplication* app = ombriApp()) {
            m_ownSettings = std::make_unique<TSettings<QSettings>>(&app->settings());
            m_settings = m_ownSettings.get();
        }
    }
    loadSettings(CurrentLanguage::code());
}

NewsContainer::~NewsContainer()
{
    // The items belong to the language they were loaded for: saving them under
    // a code that changed meanwhile would hand them to the other language.
    saveSettings(m_language);
}

void NewsContainer::loadSettings(const QString& language)
{
    m_language = language;
    m_news.clear();
    if (!m_settings)
        return;
    m_settings->beginGroup(groupName(language));
    const QStringList keys = m_settings->childKeys();
    for (const QString& k : keys) {
        bool ok = false;
        const unsigned long long key = m_settings->value(k).toULongLong(&ok);
        // A null item means "read earlier, content not fetched yet": getNews() leaves it out and
        // parceData() fills it in.
        if (ok && key != 0)
            m_news.emplace(key, nullptr);
    }
    m_settings->endGroup();
}

void NewsContainer::saveSettings(const QString& language)
{
    // Entries still null are not written below, so saving before any data was parsed would empty
    // the stored group.
    if (!m_dirty)
        return;
    m_dirty = false;
    if (!m_settings)
        return;
    m_settings->beginGroup(groupName(language));
    // The old names go first, since a shorter list would leave some behind: after five keys,
    // saving three would keep 4 and 5.
    const QStringList keys = m_settings->childKeys();
    for (const QString& k : keys)
        m_settings->remove(k);
    // The names 1, 2, 3 only need to differ; loadSettings() uses the values alone.
    int number = 0;
    for (const auto& entry : m_news)
        if (entry.second && entry.second->read)
            m_settings->setValue(QString::number(++number), QVariant::fromValue<qulonglong>(entry.first));
    m_settings->endGroup();
}

void NewsContainer::languageChanged()
{
    // Has to run first, because loadSettings() clears the items and replaces m_language.
    saveSettings(m_language);
    loadSettings(CurrentLanguage::code());
}

void NewsContainer::parceData()
{
    if (m_data.isEmpty())
        return;
    m_dirty = true;
    FeedKind kind = FeedKind::Feed;
    NewsMap fresh = parseXml(m_data, &kind);
    bool changed = false;
    // A document that is no feed (an error page) says nothing about the items;
    // a cut one lists only some: neither may make the store forget read keys.
    if (kind == FeedKind::Feed) {
        // Read items that left the feed are dropped, unread ones stay. With 100 read and 200
        // unread in the store and only 300 in the feed, 100 goes, 200 stays and 300 is added
        // below.
        for (auto it = m_news.begin(); it != m_news.end();) {
            if (fresh.count(it->first) == 0 && (!it->second || it->second->read)) {
                it = m_news.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
    }
    if (kind != FeedKind::NotFeed) {
        // A key not in the store is new and unread; one with a null item was read in an earlier
        // session. An entry that already has its item is left alone, which keeps its read flag and
        // the pointers handed out by getNews().
        for (auto& entry : fresh) {
            auto found = m_news.find(entry.first);
            if (found == m_news.end()) {
                entry.second->read = false;
                m_news.emplace(entry.first, entry.second);
                changed = true;
            } else if (!found->second) {
                entry.second->read = true;
                found->second = entry.second;
                changed = true;
            }
        }
    }
    // While unread items are pending, this is emitted even if the merge changed nothing.
    if (changed || m_state == HasUnread)
        emit newsChanged();
}

std::list<std::shared_ptr<Notification>> NewsContainer::getNews() const
{
    // The pointers are shared with the store, so marking an item read through the list marks it
    // there too.
    std::list<std::shared_ptr<Notification>> list;
    for (const auto& entry : m_news)
        if (entry.second)
            list.push_back(entry.second);
    return list;
}

// ---------------------------------------------------------------------------

Notifications::Notifications(QNetworkAccessManager* networkManager, ISettings* settings)
    : container(std::make_shared<NewsContainer>(settings)), manager(networkManager)
{
    // Registered by name so that queued connections can carry these types as arguments.
    qRegisterMetaType<QNetworkReply::NetworkError>("QNetworkReply::NetworkError");
    qRegisterMetaType<NewsContainer::eState>("Ombri::GUI::NewsContainer::eState");
    OmbriApplication* app = ombriApp();
    if (!manager && app)
        manager = &app->networkManager();
    if (app)
        connect(app, &OmbriApplication::languageChanged, this, &Notifications::onLanguageChanged);
    connect(container.get(), &NewsContainer::newsChanged, this, &Notifications::onNewsChanged);
    url = QUrl(AppVars::newsUrl());
    refreshTimer.setInterval(3600000);
    connect(&refreshTimer, &QTimer::timeout, this, &Notifications::onTimer);
    // The zero delay runs the first request from the event loop, after construction is complete.
    // Without a ready network it waits for the application's signal.
    if (networkReady())
        QTimer::singleShot(0, this, &Notifications::onTimer);
    else if (app)
        connect(app, &OmbriApplication::networkReady, this, &Notifications::onTimer);
}

Notifications::~Notifications()
{
    refreshTimer.stop();
    // Disconnects the handlers and ends the transfer while the members they use still exist.
    dropReply();
}

bool Notifications::networkReady() const
{
    const OmbriApplication* app = ombriApp();
    return app && app->netReady();
}

void Notifications::dropReply()
{
    if (!reply)
        return;
    // abort() emits finished(), so the reply is cleared and disconnected first; otherwise
    // onFinished() would parse a partial body. deleteLater() is needed because this can run inside
    // one of the reply's own signals.
    QNetworkReply* old = reply;
    reply = nullptr;
    old->disconnect(this);
    old->abort();
    old->deleteLater();
}

void Notifications::fetch(const QUrl& target)
{
    // Reset here and not in start(), which also runs for each redirect; there the limit would
    // never be reached.
    redirects = 0;
    start(target);
}

void Notifications::start(const QUrl& target)
{
    // The old reply goes before the buffer is cleared, so none of its bytes can land in the new
    // body.
    dropReply();
    container->data().clear();
    current = target;
    if (!manager)
        return;
    QNetworkRequest request(target);
    // Redirections are ours to check (scheme, count), never the manager's.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    reply = manager->get(request);
    connect(reply, &QNetworkReply::readyRead, this, &Notifications::onReadyRead);
    connect(reply, &QNetworkReply::metaDataChanged, this, &Notifications::onMetaDataChanged);
    connect(reply, &QNetworkReply::finished, this, &Notifications::onFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &Notifications::onError);
}

void Notifications::onReadyRead()
{
    if (!reply)
        return;
    // Bodies of redirects and error pages are left out; a missing status reads as 0 and is refused
    // too.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return;
    // Checked before appending, so the buffer never grows past the limit. With the reply dropped,
    // onFinished() does not run and nothing of the body is parsed.
    if (container->data().size() + reply->bytesAvailable() > kMaxBodyBytes) {
        dropReply();
        container->data().clear();
        return;
    }
    container->data().append(reply->readAll());
}

void Notifications::onMetaDataChanged()
{
    if (!reply)
        return;
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (!target.isValid())
        return;
    // A relative target such as "/news" is resolved against the address just requested, not the
    // first one.
    const QUrl next = current.resolved(target);
    if (!redirectAllowed(current, next, redirects)) {
        dropReply();
        container->data().clear();
        return;
    }
    ++redirects;
    // Replaces `reply`, so nothing after this call may count on the old one.
    start(next);
}

bool Notifications::redirectAllowed(const QUrl& from, const QUrl& target, int followed)
{
    const QString scheme = target.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    // Moving from http to https is allowed, the reverse is not.
    const bool downgrade = from.scheme().toLower() == QLatin1String("https") && scheme == QLatin1String("http");
    // `followed` counts the redirects already taken, so exactly kMaxRedirects of them can pass.
    return target.isValid() && web && !downgrade && followed < kMaxRedirects;
}

void Notifications::onError(QNetworkReply::NetworkError)
{
    if (!reply)
        return;
    // The error arrives before finished(); disconnecting here keeps onFinished() from parsing a
    // failed transfer. Bytes already gathered stay until the next start() clears them.
    QNetworkReply* old = reply;
    reply = nullptr;
    old->disconnect(this);
    old->deleteLater();
}

void Notifications::onFinished()
{
    if (!reply)
        return;
    QNetworkReply* old = reply;
    const bool finished = old->isFinished();
    old->disconnect(this);
    old->deleteLater();
    // Cleared before parsing, so a slot reached through newsChanged() can start a new request
    // without touching this reply.
    reply = nullptr;
    if (finished)
        container->parceData();
}

void Notifications::onTimer()
{
    if (url.isValid())
        fetch(url);
}

void Notifications::onLanguageChanged()
{
    // The pending reply and the bytes so far belong to the old language.
    dropReply();
    container->data().clear();
    url = QUrl(AppVars::newsUrl());
    container->languageChanged();
    if (networkReady())
        QTimer::singleShot(0, this, &Notifications::onTimer);
}

void Notifications::onNewsChanged()
{
    // Counted afresh each time; entries with a null item were read before and do not count.
    int unread = 0;
    for (const auto& entry : container->news())
        if (entry.second && !entry.second->read)
            ++unread;
    const NewsContainer::eState state = unread > 0 ? NewsContainer::HasUnread : NewsContainer::AllRead;
    // Only a change of state is announced: going from 3 unread items to 1 is silent, from 1 to 0
    // is not.
    if (state != container->state()) {
        container->setState(state);
        emit stateChanged(state);
    }
}

NewsWidget* Notifications::getWidget(QWidget* parent)
{
    // While the widget is set, the parent given in a later call has no effect.
    if (!widget)
        widget = new NewsWidget(container, parent);
    return widget;
}

} // namespace GUI
} // namespace Ombri
