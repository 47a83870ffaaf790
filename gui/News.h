#pragma once
// The news feed: items read from the maker's RSS feed, the store that
// remembers per language which of them the user has seen, and the fetcher that
// downloads the feed. Everything runs on the GUI thread; the download is
// asynchronous on it.
//
// The reply is untrusted: redirections are resolved against the current
// address and followed only to http or https (never from https down to http),
// at most kMaxRedirects times per download; a body over kMaxBodyBytes is
// abandoned like an error; certificate errors are never ignored.

#include <QByteArray>
#include <QDateTime>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <list>
#include <map>
#include <memory>

class QNetworkAccessManager;
class QXmlStreamReader;

namespace Ombri {
class ISettings;

namespace GUI {

class NewsWidget;

// One feed item.
struct Notification {
    QString title;
    QString description; // HTML
    QString link;
    bool read = false;   // the user has seen it
};

// Items by key: the publication date as milliseconds since the epoch (UTC). An
// entry without item stands for a key remembered as read that the current
// feed has not delivered yet.
using NewsMap = std::map<unsigned long long, std::shared_ptr<Notification>>;

// What a parsed document turned out to be.
enum class FeedKind {
    Feed,      // well-formed, an rss element with a channel holding an item
    NotFeed,   // well-formed but something else (an error page, say)
    Malformed, // not well-formed XML (a cut download, say)
};

// Reads the whole document and collects every item (anywhere in it).
NewsMap parseXml(const QByteArray& bytes, FeedKind* kind = nullptr);
// Called just after the start of an "item" element.
void LoadItem(QXmlStreamReader& reader, NewsMap& items);
// Called just after the start of an element: the text of its last character
// token that is not all whitespace.
QString LoadText(QXmlStreamReader& reader);
// Called just after the start of an element: its text read as an RFC 822 date,
// in UTC; invalid when it does not parse.
QDateTime LoadDateTime(QXmlStreamReader& reader);
// An RFC 822 date ("Tue, 10 Jun 2003 04:00:00 GMT"; day name and seconds
// optional; zone +-hhmm, GMT, UT, UTC, Z or a North American name, any other
// counting as UTC) as a UTC date and time; invalid when it does not parse.
QDateTime parseRfc822Date(const QString& text);

// The items of one language and their read state.
class NewsContainer : public QObject {
    Q_OBJECT
public:
    enum eState { AllRead = 0, HasUnread = 1 };
    Q_ENUM(eState)

    // settings: the store of the read state; null takes the application's
    // settings store (none without an application object: nothing is kept).
    // Loads the read state of the current language.
    explicit NewsContainer(ISettings* settings = nullptr);
    // Saves the read state of the language the items belong to.
    ~NewsContainer() override;

    void loadSettings(const QString& language);
    // Writes the read keys into that language's group, only when a download
    // was merged since the last save.
    void saveSettings(const QString& language);
    // Saves under the stored language, then loads the current one.
    void languageChanged();
    // Merges the received bytes into the store.
    void parceData();
    // Every entry holding an item, oldest first.
    std::list<std::shared_ptr<Notification>> getNews() const;

    // The bytes received for the current download.
    QByteArray& data() { return m_data; }
    const NewsMap& news() const { return m_news; }
    const QString& language() const { return m_language; }
    eState state() const { return m_state; }
    void setState(eState state) { m_state = state; }

signals:
    void newsChanged();

private:
    NewsMap m_news;
    QByteArray m_data;
    QString m_language;
    bool m_dirty = false;
    eState m_state = AllRead;
    std::unique_ptr<ISettings> m_ownSettings;
    ISettings* m_settings = nullptr;
};

// Downloads the feed and keeps the container up to date.
class Notifications : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxRedirects = 5;
    static constexpr qint64 kMaxBodyBytes = 4 * 1024 * 1024;

    // manager: null takes the application's network access manager; settings
    // as for NewsContainer.
    explicit Notifications(QNetworkAccessManager* manager = nullptr, ISettings* settings = nullptr);
    ~Notifications() override;

    // Whether a download of from may follow a redirection to target (already
    // resolved against from) after `followed` redirections.
    static bool redirectAllowed(const QUrl& from, const QUrl& target, int followed);

    // Starts a new download of url, dropping a pending one.
    void fetch(const QUrl& url);
    // The view, created on the first call with that parent.
    NewsWidget* getWidget(QWidget* parent);

    const std::shared_ptr<NewsContainer>& newsContainer() const { return container; }
    const QUrl& feedUrl() const { return url; }
    bool downloading() const { return reply != nullptr; }

signals:
    void stateChanged(Ombri::GUI::NewsContainer::eState state);

public slots:
    void onFinished();
    void onReadyRead();
    void onMetaDataChanged();
    void onError(QNetworkReply::NetworkError code);
    void onTimer();
    void onLanguageChanged();
    void onNewsChanged();

private:
    void start(const QUrl& target);
    // Forgets, aborts and disconnects a pending reply.
    void dropReply();
    bool networkReady() const;

    QUrl url;
    QNetworkReply* reply = nullptr;
    std::shared_ptr<NewsContainer> container;
    QPointer<NewsWidget> widget;
    QNetworkAccessManager* manager = nullptr;
    QUrl current;       // the address of the pending request
    int redirects = 0;  // followed so far in this download
    QTimer refreshTimer;
};

} // namespace GUI
} // namespace Ombri

Q_DECLARE_METATYPE(Ombri::GUI::NewsContainer::eState)
