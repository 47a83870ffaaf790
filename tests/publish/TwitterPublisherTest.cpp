// The Twitter publisher against the OAuth 1.0a stand-in: sign-in after a
// revoked token, callbacks that must be refused, the configuration cached for
// a day and read as untrusted, the status text cut, the multipart post and
// the link Show opens.
#include <gtest/gtest.h>

#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QSize>
#include <QTextEdit>

#include "publish/MakePublishDialog.h"
#include "publish/PublishHelpers.h"
#include "publish/TwitterPublisher.h"
#include "tests/publish/OAuth1StandIn.h"
#include "tests/publish/PublishTestSupport.h"
#include "tests/publish/PublisherTestSupport.h"
#include "tests/publish/ServiceStandIn.h"
#include "ui_publishui.h"

namespace TwitterPublisherTestFile {

using namespace Ombri;
using namespace PublishTest;
using Publish::TwitterPublisher;

namespace {

// The same key and secret go into the dialog's settings and into the OAuth1Service, so both sides
// compute the same signature. Changing them on one side only would make the service refuse the
// requests.
const char kKey[] = "abcdefghijklmnopqrstuv";
const char kSecret[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEF";

// The using-declaration makes m_imageData reachable from the tests, which compare it with the
// photo bytes that arrive at the server.
class TestTwitter : public TwitterPublisher {
public:
    TestTwitter() : TwitterPublisher(nullptr, QString()) {}
    using PublishDialog::m_imageData;
};

// Runs the real dialog against a local HTTPS server and a fake secret store. The routes read
// configuration and postReply when a request arrives, so a test can change a reply between two
// dialogs without registering the route again.
class TwitterPublisherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so without
        // certificates the tests count as skipped rather than failed.
        if (!testCertificates().ok)
            GTEST_SKIP() << testCertificates().reason.toStdString();
        ASSERT_TRUE(server.start());
        // The listener has to run before the callback address is built, because the port is part
        // of that address.
        ASSERT_TRUE(callbackPort.start());
        callback = QStringLiteral("http://127.0.0.1:%1/sign-in-with-twitter/").arg(callbackPort.port());
        configure(QStringLiteral("Twitter"), {{QStringLiteral("ConsumerKey"), QString::fromLatin1(kKey)},
                                              {QStringLiteral("ConsumerSecret"), QString::fromLatin1(kSecret)},
                                              {QStringLiteral("CallbackUrl"), callback},
                                              {QStringLiteral("ApiUrl"), server.url(QString()).toString()},
                                              {QStringLiteral("CookieDomain"), QStringLiteral(".twitter.test")}});
        // Drops any configuration stored by an earlier test. A last_update of today left in the
        // store would keep the dialog from asking for the configuration at all.
        publishStore().remove(QStringLiteral("Twitter"));
        publishStore().sync();
        server.route("GET", QStringLiteral("/oauth/request_token"),
                     [this](const StandInRequest& r) { return service.issueRequestToken(r); });
        server.route("GET", QStringLiteral("/oauth/access_token"),
                     [this](const StandInRequest& r) { return service.issueAccessToken(r); });
        // The last recorded signature check is taken as the one for this request. Only a check
        // that was made with an access token gets the user name; a request signed with a request
        // token or with none gets 401.
        server.route("GET", QStringLiteral("/1.1/account/verify_credentials.json"), [this](const StandInRequest&) {
            return service.checks.back().kind == OAuth1Service::AccessToken
                       ? StandInReply{200, {}, "{\"name\": \"Jane \\u00e9\"}", 0, false}
                       : StandInReply{401, {}, "{}", 0, false};
        });
        server.route("GET", QStringLiteral("/1.1/help/configuration.json"), [this](const StandInRequest&) {
            return StandInReply{200, {}, configuration, 0, false};
        });
        server.route("POST", QStringLiteral("/1.1/statuses/update_with_media.json"), [this](const StandInRequest&) {
            return StandInReply{200, {}, postReply, 0, false};
        });
    }

    // Puts a pair where the dialog looks for its saved sign-in. Call it before open(), since the
    // dialog decides between checking a token and asking for a new one as it starts.
    void storeToken(const QPair<QString, QString>& pair)
    {
        env.secrets.put(QStringLiteral("Twitter"), QStringLiteral("auth_token"), pair.first);
        env.secrets.put(QStringLiteral("Twitter"), QStringLiteral("auth_secret"), pair.second);
    }

    // Shows a dialog and runs the event loop until it reaches the wanted state or gives up. It
    // returns in both cases, so the caller has to check state() before relying on it.
    std::unique_ptr<TestTwitter> open(TwitterPublisher::ePublisherState until)
    {
        std::unique_ptr<TestTwitter> d(new TestTwitter);
        d->SetDataSource(QStringLiteral("IMG_0001"), Document::shared_ptr<Document::MetaData>(), smallPyramid());
        d->show();
        // LoggedOut also ends the wait, so a failed sign-in shows up at once with its lastError()
        // instead of running into the time limit.
        spinUntil([&] { return d->state() == until || d->state() == TwitterPublisher::LoggedOut; });
        return d;
    }

    // Signs in through the callback of the current request token.
    void signIn(TestTwitter& d)
    {
        // A fatal assertion in a helper leaves only the helper. The calling test goes on and has
        // to check for Ready itself.
        ASSERT_EQ(d.state(), TwitterPublisher::SigningIn);
        // Taken before the navigation, because the verifier is looked up by the request token and
        // a finished sign-in works with another token.
        const QString token = d.oauth().token;
        QUrl back(callback);
        // Both values go in through one arg() call on purpose. Tokens may hold '+' and '/', which
        // are encoded as %2B and %2F; a second chained arg() would take the "%2" in those for its
        // own place marker and spoil the token.
        back.setQuery(QStringLiteral("oauth_token=%1&oauth_verifier=%2")
                          .arg(QString::fromLatin1(RfcEncode(token)), QString::fromLatin1(RfcEncode(service.verifierOf(token)))));
        lastView()->navigate(back);
        spinUntil([&] { return d.state() == TwitterPublisher::Ready || d.state() == TwitterPublisher::LoggedOut; });
    }

    // Searches from the newest request backwards, since a test with several rows posts to the same
    // path again and again and wants the latest. The result points into server.requests and is
    // null when the path was never asked for.
    const StandInRequest* lastRequest(const QString& path) const
    {
        for (auto it = server.requests.rbegin(); it != server.requests.rend(); ++it)
            if (it->path == path)
                return &*it;
        return nullptr;
    }

    FakeEnvironment env;
    TrustTestCa trust;
    ServiceStandIn server;
    // Built from server, so it has to stay declared after it: members are initialised in the order
    // of their declaration.
    OAuth1Service service{server, QString::fromLatin1(kKey), QString::fromLatin1(kSecret)};
    PlainListener callbackPort;
    QString callback;
    // A complete, valid reply: 25 reserved characters and a large size of 2048 x 1536. Tests that
    // don't replace it expect these numbers.
    QByteArray configuration = "{\"characters_reserved_per_media\": 25, \"photo_sizes\": {\"large\": {\"w\": 2048, \"h\": 1536}}}";
    // The slashes are escaped as JSON allows, so the parser has to turn "\/" back into "/". The
    // link ends in /photo/1, which the dialog is expected to cut off.
    QByteArray postReply = "{\"id\": 1, \"entities\": {\"media\": [{\"expanded_url\": "
                           "\"https:\\/\\/twitter.test\\/jane\\/status\\/1\\/photo\\/1\"}]}}";
};

// Follows the whole path: the stored token is refused, a request token is fetched, the callback
// brings a verifier, and the new access token is stored and used for the next check.
TEST_F(TwitterPublisherTest, RevokedTokenSignsInAgainUnderTheConsumerSecretAlone)
{
    // The pair is made by the service first and revoked afterwards, so the refusal comes from the
    // revocation and not from a token the service never knew.
    const auto old = service.addAccessToken();
    service.revoke(old.first);
    storeToken(old);
    auto d = open(TwitterPublisher::SigningIn);
    ASSERT_EQ(d->state(), TwitterPublisher::SigningIn) << d->lastError().toStdString();
    // The check was refused; the request token went out without a token and
    // its signature was keyed with an empty token secret, and accepted.
    EXPECT_EQ(server.refusedRequests, 1);
    const OAuth1Service::Check* tokenCheck = nullptr;
    // The loop has no break and so keeps the latest match. Asking for both the callback parameter
    // and NoToken singles out the request-token call from the checks made with the old token.
    for (const auto& c : service.checks)
        if (OAuth1Service::param(c.params, QStringLiteral("oauth_callback")) == callback && c.kind == OAuth1Service::NoToken)
            tokenCheck = &c;
    ASSERT_NE(tokenCheck, nullptr);
    EXPECT_TRUE(tokenCheck->ok) << tokenCheck->why.toStdString();
    EXPECT_TRUE(tokenCheck->tokenSecret.isEmpty());
    EXPECT_EQ(lastView()->loads.back().path(), QStringLiteral("/oauth/authenticate"));

    signIn(*d);
    ASSERT_EQ(d->state(), TwitterPublisher::Ready) << d->lastError().toStdString();
    QString token, secret;
    ASSERT_TRUE(env.secrets.get(QStringLiteral("Twitter"), QStringLiteral("auth_token"), &token));
    ASSERT_TRUE(env.secrets.get(QStringLiteral("Twitter"), QStringLiteral("auth_secret"), &secret));
    // The prefix shows that an access token was stored, and the '=' in the secret shows that the
    // value was decoded before it was saved.
    EXPECT_TRUE(token.startsWith(QLatin1String("acc+/")));
    EXPECT_TRUE(secret.contains(QLatin1Char('=')));
    // The new pair signs the next check, which the service accepts.
    EXPECT_EQ(service.checks.back().token, token);
    EXPECT_TRUE(service.checks.back().ok);
    EXPECT_EQ(d->form().usernameLabel->text(), QString::fromUtf8("You've signed in as  Jane \xc3\xa9"));
    // The callback is recognised from the navigation alone; nothing may connect to the port it
    // names.
    EXPECT_EQ(callbackPort.connections, 0);
    // Still the one refusal of the revoked token, so no step of the new sign-in was turned down.
    EXPECT_EQ(server.refusedRequests, 1);
}

// No token pair is stored here, so every dialog goes straight to a request token and waits in
// SigningIn.
TEST_F(TwitterPublisherTest, CallbacksThatDoNotAnswerTheRequestTokenFail)
{
    // Each row spoils one half of the callback: the first has the right token but no verifier, the
    // second a valid verifier beside a token that was never issued to this dialog.
    struct Row {
        const char* name;
        bool verifier;
        bool sameToken;
    } rows[] = {{"no verifier", false, true}, {"another token", true, false}};
    for (const Row& r : rows) {
        auto d = open(TwitterPublisher::SigningIn);
        ASSERT_EQ(d->state(), TwitterPublisher::SigningIn) << r.name;
        const QString token = d->oauth().token;
        QUrl back(callback);
        QString query = QStringLiteral("oauth_token=") + QString::fromLatin1(RfcEncode(r.sameToken ? token : QStringLiteral("req+/other")));
        if (r.verifier)
            query += QStringLiteral("&oauth_verifier=") + QString::fromLatin1(RfcEncode(service.verifierOf(token)));
        back.setQuery(query);
        // Counted after open(), so the request-token call is already included and any further
        // request must come from the callback.
        const int before = int(server.requests.size());
        lastView()->navigate(back);
        // A fixed time rather than a wait for a state, because the test has to show that no
        // request follows, and a request sent late would otherwise be missed.
        spinFor(100);
        EXPECT_EQ(d->state(), TwitterPublisher::LoggedOut) << r.name;
        EXPECT_EQ(d->lastError(), QStringLiteral("Can't get token")) << r.name;
        EXPECT_EQ(d->form().textLabel->text(), QStringLiteral("An error occurred!")) << r.name;
        EXPECT_EQ(int(server.requests.size()), before) << r.name << ": no access-token request";
    }
    // A page other than the callback changes nothing.
    auto d = open(TwitterPublisher::SigningIn);
    lastView()->navigate(server.url(QStringLiteral("/elsewhere")));
    spinFor(50);
    EXPECT_EQ(d->state(), TwitterPublisher::SigningIn);
}

// The limit is 140 UTF-16 units less the reserved ones, and the three dots count towards it. With
// 25 reserved, 115 units pass unchanged, while 116 become 112 plus dots, again 115.
TEST_F(TwitterPublisherTest, StatusTextIsCutWithinTheLimit)
{
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80"); // two UTF-16 units
    struct Row {
        QString text;
        int reserved;
        // In the third row the pair takes units 111 and 112, so the cut falls back to 111 and only
        // 114 units are sent. In the fourth it takes 110 and 111, fits before the cut and is kept
        // whole.
        QString sent;
    } rows[] = {
        {QString(115, QLatin1Char('a')), 25, QString(115, QLatin1Char('a'))},
        {QString(116, QLatin1Char('a')), 25, QString(112, QLatin1Char('a')) + QStringLiteral("...")},
        // Unit 112 would split the pair: the cut moves before it.
        {QString(111, QLatin1Char('a')) + emoji + QStringLiteral("bbbb"), 25,
         QString(111, QLatin1Char('a')) + QStringLiteral("...")},
        {QString(110, QLatin1Char('a')) + emoji + QStringLiteral("bbbb"), 25,
         QString(110, QLatin1Char('a')) + emoji + QStringLiteral("...")},
        {QString(140, QLatin1Char('a')), 0, QString(140, QLatin1Char('a'))},
        {QString(141, QLatin1Char('a')), 0, QString(137, QLatin1Char('a')) + QStringLiteral("...")},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TwitterPublisher::StatusText(r.text, r.reserved), r.sent) << r.text.size() << " " << r.reserved;
}

// The two values are judged separately, but the store is written only when both are usable. A
// reply with 23 reserved and no size therefore still gives 23 to this dialog, yet leaves nothing
// for the next one.
TEST_F(TwitterPublisherTest, ConfigurationIsReadAsUntrustedAndCachedForADay)
{
    struct Row {
        const char* name;
        QByteArray reply;
        int reserved;
        // 1024 x 2048 is the size used when the reply has none, or one with a side out of range,
        // such as -5 or 300000.
        QSize size;
        bool stored;
    } rows[] = {
        {"reserve 25 and a size", configuration, 25, QSize(2048, 1536), true},
        {"reserve 0", "{\"characters_reserved_per_media\": 0, \"photo_sizes\": {\"large\": {\"w\": 2048, \"h\": 1536}}}", 0,
         QSize(2048, 1536), false},
        {"reserve 200 and w -5", "{\"characters_reserved_per_media\": 200, \"photo_sizes\": {\"large\": {\"w\": \"-5\", \"h\": 1536}}}",
         0, QSize(1024, 2048), false},
        {"no photo_sizes", "{\"characters_reserved_per_media\": 23}", 23, QSize(1024, 2048), false},
        {"a side too large", "{\"characters_reserved_per_media\": 23, \"photo_sizes\": {\"large\": {\"w\": 300000, \"h\": 10}}}",
         23, QSize(1024, 2048), false},
    };
    const auto pair = service.addAccessToken();
    for (const Row& r : rows) {
        // Without this the first row, which is stored, would answer for the rows after it and
        // their replies would never be fetched.
        publishStore().remove(QStringLiteral("Twitter"));
        publishStore().sync();
        storeToken(pair);
        configuration = r.reply;
        auto d = open(TwitterPublisher::Ready);
        ASSERT_EQ(d->state(), TwitterPublisher::Ready) << r.name << d->lastError().toStdString();
        EXPECT_EQ(d->charactersReserved(), r.reserved) << r.name;
        EXPECT_EQ(QSize(d->sizeLimit().width, d->sizeLimit().height), r.size) << r.name;
        QSettings& store = publishStore();
        EXPECT_EQ(store.contains(QStringLiteral("Twitter/last_update")), r.stored) << r.name;
        if (r.stored) {
            EXPECT_EQ(store.value(QStringLiteral("Twitter/last_update")).toDate(), QDate::currentDate());
            EXPECT_EQ(store.value(QStringLiteral("Twitter/size_limit")).toSize(), r.size);
            EXPECT_EQ(store.value(QStringLiteral("Twitter/characters_reserved")).toInt(), r.reserved);
        }
    }
    // Stored today: the next dialog asks for none and uses what is stored.
    publishStore().remove(QStringLiteral("Twitter"));
    publishStore().sync();
    storeToken(pair);
    // The loop has overwritten configuration with the last row's reply. rows[0] holds its own copy
    // of the valid one, made before the loop.
    configuration = rows[0].reply;
    // The returned dialog is destroyed at the end of this statement; it is opened only to fill the
    // store.
    open(TwitterPublisher::Ready);
    const int asked = server.count("GET", QStringLiteral("/1.1/help/configuration.json"));
    {
        auto d = open(TwitterPublisher::Ready);
        EXPECT_EQ(server.count("GET", QStringLiteral("/1.1/help/configuration.json")), asked);
        EXPECT_EQ(d->charactersReserved(), 25);
        EXPECT_EQ(d->sizeLimit().width, 2048);
        // Signing out has to clear the cached configuration as well as the token, so that the next
        // user doesn't start with values fetched for this one.
        d->form().btnSignOut->click();
        EXPECT_EQ(d->state(), TwitterPublisher::LoggedOut);
        EXPECT_FALSE(publishStore().contains(QStringLiteral("Twitter/last_update")));
        QString token;
        EXPECT_FALSE(env.secrets.get(QStringLiteral("Twitter"), QStringLiteral("auth_token"), &token));
    }
    // After Sign Out: asked again.
    storeToken(pair);
    // The token was only removed locally and the service still accepts it, so storing it again is
    // enough to reach Ready.
    open(TwitterPublisher::Ready);
    EXPECT_EQ(server.count("GET", QStringLiteral("/1.1/help/configuration.json")), asked + 1);
}

// The date is today's, so no request is made although both stored values are out of range. The
// reserve then becomes 25, whereas 200 in a fresh reply gives 0.
TEST_F(TwitterPublisherTest, UntrustedStoredValuesCountAsAbsent)
{
    const auto pair = service.addAccessToken();
    storeToken(pair);
    QSettings& store = publishStore();
    store.setValue(QStringLiteral("Twitter/characters_reserved"), 200);
    store.setValue(QStringLiteral("Twitter/size_limit"), QSize(-5, 10));
    store.setValue(QStringLiteral("Twitter/last_update"), QDate::currentDate());
    store.sync();
    auto d = open(TwitterPublisher::Ready);
    ASSERT_EQ(d->state(), TwitterPublisher::Ready);
    EXPECT_EQ(d->charactersReserved(), 25);
    EXPECT_EQ(server.count("GET", QStringLiteral("/1.1/help/configuration.json")), 0);
    // Ready without a stored size: the encoder runs within 1024 x 2048, and
    // the post carries a photo.
    EXPECT_EQ(QSize(d->sizeLimit().width, d->sizeLimit().height), QSize(1024, 2048));
    d->form().textEdit->setPlainText(QStringLiteral("hello"));
    d->form().btnUpload->click();
    spinUntil([&] { return d->state() == TwitterPublisher::Published || d->state() == TwitterPublisher::LoggedOut; });
    ASSERT_EQ(d->state(), TwitterPublisher::Published) << d->lastError().toStdString();
    EXPECT_FALSE(d->m_imageData.isEmpty());
}

// Each row posts once and varies only the reply. A link is kept as received except for a trailing
// photo part, and a reply without media still counts as published.
TEST_F(TwitterPublisherTest, PostCarriesStatusAndPhotoAndShowOpensTheLink)
{
    struct Row {
        const char* name;
        QByteArray reply;
        QString link;
        bool opened;
    } rows[] = {
        {"with photo", postReply, QStringLiteral("https://twitter.test/jane/status/1"), true},
        {"without photo", "{\"entities\": {\"media\": [{\"expanded_url\": \"https:\\/\\/twitter.test\\/s\\/2\"}]}}",
         QStringLiteral("https://twitter.test/s/2"), true},
        {"file link", "{\"entities\": {\"media\": [{\"expanded_url\": \"file:\\/\\/\\/etc\\/passwd\"}]}}",
         QStringLiteral("file:///etc/passwd"), false},
        {"no media", "{\"id\": 3}", QString(), false},
    };
    const auto pair = service.addAccessToken();
    for (const Row& r : rows) {
        // Made anew for each row, so the count at the end covers this row's click alone.
        OpenedLinks links;
        storeToken(pair);
        postReply = r.reply;
        auto d = open(TwitterPublisher::Ready);
        ASSERT_EQ(d->state(), TwitterPublisher::Ready) << r.name;
        d->form().textEdit->setPlainText(QString::fromUtf8("caf\xc3\xa9 \"quoted\""));
        d->form().btnUpload->click();
        spinUntil([&] { return d->state() == TwitterPublisher::Published || d->state() == TwitterPublisher::LoggedOut; });
        ASSERT_EQ(d->state(), TwitterPublisher::Published) << r.name << d->lastError().toStdString();
        EXPECT_EQ(d->photoLink(), r.link) << r.name;
        // isVisibleTo() asks whether the button would show along with its dialog, so the result
        // doesn't depend on the dialog itself being on screen.
        EXPECT_EQ(d->form().btnEdit->isVisibleTo(d.get()), !r.link.isEmpty()) << r.name;

        const StandInRequest* post = lastRequest(QStringLiteral("/1.1/statuses/update_with_media.json"));
        ASSERT_NE(post, nullptr);
        EXPECT_TRUE(service.checks.back().ok);
        EXPECT_EQ(post->header("content-type"), "multipart/form-data; boundary=" + QByteArray(Publish::kMultipartBoundary));
        std::vector<MultipartPart> parts;
        QString error;
        ASSERT_TRUE(ParseMultipart(post->body, Publish::kMultipartBoundary, &parts, &error)) << error.toStdString();
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(parts[0].name, "status");
        // The status travels as plain UTF-8 with its quotes untouched; form data needs no
        // percent-encoding in the body of a part.
        EXPECT_EQ(parts[0].data, QByteArray("caf\xc3\xa9 \"quoted\""));
        EXPECT_EQ(parts[1].name, "media[]");
        EXPECT_EQ(parts[1].fileName, "IMG_0001.jpeg");
        EXPECT_EQ(parts[1].headers.value("content-type"), "application/octet-stream");
        EXPECT_EQ(parts[1].data, d->m_imageData);

        if (!r.link.isEmpty())
            d->form().btnEdit->click();
        // The file link is clicked too, since its button is shown, but it must not be handed on
        // for opening. Only the two https rows count one.
        EXPECT_EQ(links.urls.size(), r.opened ? 1 : 0) << r.name;
    }
}

TEST_F(TwitterPublisherTest, MadeByName)
{
    // The dialog is made but never shown, so only the choice of class by name and the window title
    // are tested.
    std::unique_ptr<Publish::PublishDialog> d(Publish::MakePublishDialog(QStringLiteral("Twitter"), nullptr, QString()));
    EXPECT_NE(dynamic_cast<TwitterPublisher*>(d.get()), nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Twitter Publishing"));
}

} // namespace

} // namespace TwitterPublisherTestFile
