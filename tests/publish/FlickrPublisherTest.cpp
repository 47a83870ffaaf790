// The Flickr publisher against the OAuth 1.0a stand-in: the login test and
// what a refusal or a dropped connection does to the stored token, the
// sign-in with its callback and refusal addresses, the upload signed in its
// form fields, and the XML replies.
#include <gtest/gtest.h>

#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTextEdit>
#include <QUrlQuery>

#include "publish/FlickrPublisher.h"
#include "publish/MakePublishDialog.h"
#include "publish/PublishHelpers.h"
#include "tests/publish/OAuth1StandIn.h"
#include "tests/publish/PublishTestSupport.h"
#include "tests/publish/PublisherTestSupport.h"
#include "tests/publish/ServiceStandIn.h"
#include "ui_publishui.h"

namespace FlickrPublisherTestFile {

using namespace Ombri;
using namespace PublishTest;
using Publish::FlickrPublisher;

namespace {

const char kKey[] = "0123456789abcdef0123456789abcdef";
const char kSecret[] = "fedcba9876543210";

// Opens the image bytes to the tests, so the upload test can compare the photo part with exactly
// what the dialog holds.
class TestFlickr : public FlickrPublisher {
public:
    TestFlickr() : FlickrPublisher(nullptr, QString()) {}
    using PublishDialog::m_imageData;
};

// Joins the dialog under test to an HTTPS service and to a second, plain listener that should not
// be reached. The route handlers capture the fixture and read its reply fields when a request
// arrives, so a test may change loginReply or uploadReply after SetUp.
class FlickrPublisherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testCertificates().ok)
            GTEST_SKIP() << testCertificates().reason.toStdString();
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(callbackPort.start());
        // Both sign-in endings point at a port that is really listening. Tests expect its
        // connection count to stay at zero, which shows that the dialog acts on the address and
        // does not load the page.
        callback = QStringLiteral("http://127.0.0.1:%1/sign-in-with-flickr/").arg(callbackPort.port());
        refusal = QStringLiteral("http://127.0.0.1:%1/home/").arg(callbackPort.port());
        const QString base = server.url(QString()).toString();
        configure(QStringLiteral("Flickr"), {{QStringLiteral("ConsumerKey"), QString::fromLatin1(kKey)},
                                             {QStringLiteral("ConsumerSecret"), QString::fromLatin1(kSecret)},
                                             {QStringLiteral("CallbackUrl"), callback},
                                             {QStringLiteral("RefusalUrl"), refusal},
                                             {QStringLiteral("OAuthUrl"), base},
                                             {QStringLiteral("RestUrl"), base},
                                             {QStringLiteral("UploadUrl"), base},
                                             {QStringLiteral("WebUrl"), QStringLiteral("https://flickr.test")},
                                             {QStringLiteral("CookieDomains"), QStringLiteral(".yahoo.test,.flickr.test")}});
        // The token handlers look at the newest entry in service.checks, so the server has to run
        // the signature check before it calls a route.
        server.route("POST", QStringLiteral("/services/oauth/request_token"),
                     [this](const StandInRequest& r) { return service.issueRequestToken(r); });
        server.route("GET", QStringLiteral("/services/oauth/access_token"),
                     [this](const StandInRequest& r) { return service.issueAccessToken(r); });
        server.route("POST", QStringLiteral("/services/rest"), [this](const StandInRequest&) {
            const auto& c = service.checks.back();
            if (c.kind != OAuth1Service::AccessToken ||
                OAuth1Service::param(c.params, QStringLiteral("method")) != QLatin1String("flickr.test.login"))
                return StandInReply{401, {}, "{\"stat\": \"fail\"}", 0, false};
            return StandInReply{200, {}, loginReply, 0, false};
        });
        server.route("POST", QStringLiteral("/services/upload"),
                     [this](const StandInRequest&) { return StandInReply{200, {}, uploadReply, 0, false}; });
    }

    // Must run before open if the dialog is to start with a login test; with no stored token it
    // goes on to sign-in.
    void storeToken(const QPair<QString, QString>& pair)
    {
        env.secrets.put(QStringLiteral("Flickr"), QStringLiteral("auth_token"), pair.first);
        env.secrets.put(QStringLiteral("Flickr"), QStringLiteral("auth_secret"), pair.second);
    }

    // Shows a dialog and runs the event loop until the wanted state or LoggedOut, so a failed
    // login ends the wait too. The result of spinUntil is dropped, so a caller must check the
    // state itself.
    std::unique_ptr<TestFlickr> open(FlickrPublisher::ePublisherState until, const QString& name = QStringLiteral("IMG_7"))
    {
        std::unique_ptr<TestFlickr> d(new TestFlickr);
        d->SetDataSource(name, Document::shared_ptr<Document::MetaData>(), smallPyramid());
        d->show();
        spinUntil([&] { return d->state() == until || d->state() == FlickrPublisher::LoggedOut; });
        return d;
    }

    // Builds the address the service would redirect to once the user agrees. Tokens and verifiers
    // contain characters such as + and /, so they are encoded first: ver/1 becomes ver%2F1.
    QUrl callbackFor(const QString& token, bool verifier)
    {
        QUrl back(callback);
        QString query = QStringLiteral("oauth_token=") + QString::fromLatin1(RfcEncode(token));
        if (verifier)
            query += QStringLiteral("&oauth_verifier=") + QString::fromLatin1(RfcEncode(service.verifierOf(token)));
        back.setQuery(query);
        return back;
    }

    void upload(TestFlickr& d)
    {
        d.form().btnUpload->click();
        spinUntil([&] { return d.state() == FlickrPublisher::Published || d.state() == FlickrPublisher::LoggedOut; });
    }

    FakeEnvironment env;
    TrustTestCa trust;
    ServiceStandIn server;
    // Hooks itself into server when it is constructed, so it has to be declared below it.
    OAuth1Service service{server, QString::fromLatin1(kKey), QString::fromLatin1(kSecret)};
    PlainListener callbackPort;
    QString callback, refusal;
    QByteArray loginReply = "{\"user\": {\"id\": \"1\", \"username\": {\"_content\": \"Ren\\u00e9\"}}, \"stat\": \"ok\"}";
    QByteArray uploadReply = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<rsp stat=\"ok\">\n<photoid>5311</photoid>\n</rsp>\n";
};

TEST_F(FlickrPublisherTest, RevokedTokenSignsInAgain)
{
    const auto old = service.addAccessToken();
    service.revoke(old.first);
    storeToken(old);
    auto d = open(FlickrPublisher::SigningIn);
    ASSERT_EQ(d->state(), FlickrPublisher::SigningIn) << d->lastError().toStdString();
    // The one refusal is the login test itself. The request-token call that follows is signed
    // without a token and passes.
    EXPECT_EQ(server.refusedRequests, 1);
    // The refused check removed the token and kept the secret.
    QString value;
    EXPECT_FALSE(env.secrets.get(QStringLiteral("Flickr"), QStringLiteral("auth_token"), &value));
    EXPECT_TRUE(env.secrets.get(QStringLiteral("Flickr"), QStringLiteral("auth_secret"), &value));
    const auto& tokenCheck = service.checks.back();
    // The old secret is still stored at this point. A passing signature shows that it stayed out
    // of the key, because the service computes with an empty token secret when no token is sent.
    EXPECT_TRUE(tokenCheck.ok) << tokenCheck.why.toStdString();
    EXPECT_EQ(tokenCheck.kind, OAuth1Service::NoToken);
    EXPECT_TRUE(tokenCheck.tokenSecret.isEmpty());
    const QUrl authorize = lastView()->loads.back();
    EXPECT_EQ(authorize.path(), QStringLiteral("/services/oauth/authorize"));
    EXPECT_EQ(QUrlQuery(authorize).queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{QStringLiteral("oauth_token"), d->oauth().token},
                                              {QStringLiteral("perms"), QStringLiteral("write")}}));

    lastView()->navigate(callbackFor(d->oauth().token, true));
    spinUntil([&] { return d->state() == FlickrPublisher::Ready || d->state() == FlickrPublisher::LoggedOut; });
    ASSERT_EQ(d->state(), FlickrPublisher::Ready) << d->lastError().toStdString();
    QString token, secret;
    ASSERT_TRUE(env.secrets.get(QStringLiteral("Flickr"), QStringLiteral("auth_token"), &token));
    ASSERT_TRUE(env.secrets.get(QStringLiteral("Flickr"), QStringLiteral("auth_secret"), &secret));
    // The token is stored decoded; left encoded, it would start with acc%2B%2F.
    EXPECT_TRUE(token.startsWith(QLatin1String("acc+/")));
    EXPECT_NE(secret, old.second);
    // This name comes from the access-token reply, where it is encoded twice, so a single decoding
    // would show Jane%20Doe. The name in loginReply is a different one.
    EXPECT_EQ(d->form().usernameLabel->text(), QStringLiteral("You've signed in as  Jane Doe"));
    // The new pair signs the upload.
    upload(*d);
    ASSERT_EQ(d->state(), FlickrPublisher::Published) << d->lastError().toStdString();
    EXPECT_TRUE(service.checks.back().ok);
    EXPECT_EQ(service.checks.back().token, token);
    EXPECT_EQ(callbackPort.connections, 0);
}

// Each row is decided by the address alone. A missing verifier and a foreign token give the same
// token error, while the refusal address has its own message.
TEST_F(FlickrPublisherTest, SignInEndings)
{
    struct Row {
        const char* name;
        int kind; // 0 no verifier, 1 another token, 2 refusal address
        const char* error;
    } rows[] = {{"no verifier", 0, "Can't get token"},
                {"another token", 1, "Can't get token"},
                {"refusal address", 2, "Write permission was not granted"}};
    // A failed row must leave no token behind, or the next dialog would start with a login test
    // instead of sign-in.
    for (const Row& r : rows) {
        auto d = open(FlickrPublisher::SigningIn);
        ASSERT_EQ(d->state(), FlickrPublisher::SigningIn) << r.name;
        const int stops = lastView()->stops;
        const int before = int(server.requests.size());
        if (r.kind == 2)
            lastView()->navigate(QUrl(refusal));
        else
            lastView()->navigate(callbackFor(r.kind == 1 ? QStringLiteral("req+/9==") : d->oauth().token, r.kind == 1));
        // Waits a fixed time rather than for a state: one check below is that no request follows,
        // and a late one would otherwise be missed.
        spinFor(100);
        EXPECT_EQ(d->state(), FlickrPublisher::LoggedOut) << r.name;
        EXPECT_EQ(d->lastError(), QString::fromLatin1(r.error)) << r.name;
        EXPECT_EQ(d->form().textLabel->text(), QStringLiteral("An error occurred!")) << r.name;
        EXPECT_EQ(int(server.requests.size()), before) << r.name;
        if (r.kind == 2)
            EXPECT_GT(lastView()->stops, stops) << "the load is stopped";
    }
    EXPECT_EQ(callbackPort.connections, 0);
}

// Separates a missing answer from a refusal. A refused login test removes the token, as in
// RevokedTokenSignsInAgain, but one without a status says nothing about the token, so it stays
// stored and no new sign-in begins.
TEST_F(FlickrPublisherTest, LoginTestWithoutAStatusKeepsTheToken)
{
    const auto pair = service.addAccessToken();
    storeToken(pair);
    server.route("POST", QStringLiteral("/services/rest"), StandInReply{200, {}, {}, 0, true});
    // If the same signed request arrives twice, its nonce repeats and check would refuse it. The
    // publisher would then see a refusal, which is the other case.
    service.allowRepeatedNonces = true;
    auto d = open(FlickrPublisher::Ready);
    EXPECT_EQ(d->state(), FlickrPublisher::LoggedOut);
    EXPECT_EQ(d->lastError(), QStringLiteral("Can't get token"));
    QString token;
    EXPECT_TRUE(env.secrets.get(QStringLiteral("Flickr"), QStringLiteral("auth_token"), &token));
    EXPECT_EQ(token, pair.first);
    EXPECT_EQ(server.count("POST", QStringLiteral("/services/oauth/request_token")), 0);
}

TEST_F(FlickrPublisherTest, LoginRepliesWithoutANameOrNotJson)
{
    const auto pair = service.addAccessToken();
    storeToken(pair);
    loginReply = "{\"stat\": \"ok\"}";
    auto d = open(FlickrPublisher::Ready);
    EXPECT_EQ(d->state(), FlickrPublisher::Ready);
    EXPECT_EQ(d->form().usernameLabel->text(), TestFlickr().form().usernameLabel->text());
    loginReply = QByteArray(); // nothing JSON reads
    // The dialog connected to the manager first, so this sees the login reply
    // after the publisher has handled it.
    int loginsFinished = 0;
    const QMetaObject::Connection counting = QObject::connect(
        Publish::SharedNetworkManager(), &QNetworkAccessManager::finished, [&](QNetworkReply* reply) {
            loginsFinished += reply->url().path() == QLatin1String("/services/rest");
        });
    // The open helper does not fit here: the expected end is neither Ready nor LoggedOut. The
    // steps are done by hand, and the test waits for the finished reply instead.
    std::unique_ptr<TestFlickr> e(new TestFlickr);
    e->SetDataSource(QStringLiteral("IMG_7"), Document::shared_ptr<Document::MetaData>(), smallPyramid());
    e->show();
    EXPECT_TRUE(spinUntil([&] { return loginsFinished == 1; }));
    // The lambda holds a reference to a local counter while the shared manager lives on, so the
    // connection must end inside this test.
    QObject::disconnect(counting);
    spinFor(100);
    EXPECT_EQ(e->state(), FlickrPublisher::CheckingLogin);
    EXPECT_EQ(e->form().textLabel->text(), QStringLiteral("Connecting..."));
}

TEST_F(FlickrPublisherTest, UploadIsSignedInItsFormFields)
{
    struct Row {
        QString name;
        QString title;
    } rows[] = {{QStringLiteral("IMG_7"), QStringLiteral("IMG_7")}, {QString(), QStringLiteral("Image")}};
    const auto pair = service.addAccessToken();
    for (const Row& r : rows) {
        OpenedLinks links;
        storeToken(pair);
        auto d = open(FlickrPublisher::Ready, r.name);
        ASSERT_EQ(d->state(), FlickrPublisher::Ready);
        // Spaces, quotes and an accented letter all change under percent-encoding. The form
        // carries the accented letter as the raw bytes C3 A9, while the signature base string has
        // it encoded twice, as %25C3%25A9.
        const QString description = QString::fromUtf8("two words \"quoted\" caf\xc3\xa9");
        d->form().textEdit->setPlainText(description);
        upload(*d);
        ASSERT_EQ(d->state(), FlickrPublisher::Published) << d->lastError().toStdString();
        const auto& check = service.checks.back();
        EXPECT_TRUE(check.ok) << check.why.toStdString();
        const StandInRequest& post = server.requests.back();
        // The service reads multipart fields as parameters only when this header is empty, so the
        // passing check above was made from the form.
        EXPECT_TRUE(post.header("authorization").isEmpty());
        std::vector<MultipartPart> parts;
        QString error;
        ASSERT_TRUE(ParseMultipart(post.body, Publish::kMultipartBoundary, &parts, &error)) << error.toStdString();
        QList<QByteArray> names;
        for (const auto& p : parts)
            names << p.name;
        // The signed parameters come in name order, then the signature, which can only be computed
        // after them, then the photo. The indexes below rely on this order: 1 is the description,
        // 6 the token, 8 the title and 10 the photo.
        EXPECT_EQ(names, (QList<QByteArray>{"api_key", "description", "oauth_consumer_key", "oauth_nonce",
                                            "oauth_signature_method", "oauth_timestamp", "oauth_token",
                                            "oauth_version", "title", "oauth_signature", "photo"}));
        EXPECT_EQ(parts[1].data, description.toUtf8());
        EXPECT_EQ(parts[6].data, pair.first.toUtf8());
        EXPECT_EQ(parts[8].data, r.title.toUtf8());
        // A file name is also what makes the service leave this part out of the signature.
        EXPECT_EQ(parts[10].fileName, (r.title + QStringLiteral(".jpeg")).toUtf8());
        EXPECT_EQ(parts[10].headers.value("content-type"), "image/jpeg");
        EXPECT_EQ(parts[10].data, d->m_imageData);
        EXPECT_EQ(d->photoLink(), QStringLiteral("https://flickr.test/photos/upload/edit/?ids=5311"));
        d->form().btnEdit->click();
        EXPECT_EQ(links.urls, (QList<QUrl>{QUrl(QStringLiteral("https://flickr.test/photos/upload/edit/?ids=5311"))}));
    }
}

TEST_F(FlickrPublisherTest, UploadRepliesThatFail)
{
    struct Row {
        const char* name;
        QByteArray reply;
        const char* errorStart;
    } rows[] = {
        {"stat fail", "<rsp stat=\"fail\"><err code=\"5\"/></rsp>", "Can't upload image"},
        {"not XML", "<rsp stat=\"ok\">\n<photoid>1</rsp>", "XML Syntax error line 2, column "},
        {"document type", "<?xml version=\"1.0\"?>\n<!DOCTYPE rsp [<!ENTITY a \"ok\">]>\n<rsp stat=\"&a;\"><photoid>1</photoid></rsp>",
         "XML Syntax error line "},
    };
    const auto pair = service.addAccessToken();
    for (const Row& r : rows) {
        storeToken(pair);
        uploadReply = r.reply;
        auto d = open(FlickrPublisher::Ready);
        upload(*d);
        EXPECT_EQ(d->state(), FlickrPublisher::LoggedOut) << r.name;
        EXPECT_TRUE(d->lastError().startsWith(QString::fromLatin1(r.errorStart))) << r.name << d->lastError().toStdString();
        // Both malformed replies contain a photoid element, which must not become a link.
        EXPECT_TRUE(d->photoLink().isEmpty()) << r.name;
    }
}

// Signing out removes both names, unlike a refused login test, which leaves the secret in place.
TEST_F(FlickrPublisherTest, SignOutForgetsTheGroup)
{
    storeToken(service.addAccessToken());
    auto d = open(FlickrPublisher::Ready);
    ASSERT_EQ(d->state(), FlickrPublisher::Ready);
    EXPECT_TRUE(d->form().logoLabel->pixmap() && !d->form().logoLabel->pixmap()->isNull());
    d->form().btnSignOut->click();
    // Checked with no event loop in between, so sign-out has to finish inside the click.
    EXPECT_EQ(d->state(), FlickrPublisher::LoggedOut);
    QString value;
    EXPECT_FALSE(env.secrets.get(QStringLiteral("Flickr"), QStringLiteral("auth_token"), &value));
    EXPECT_FALSE(env.secrets.get(QStringLiteral("Flickr"), QStringLiteral("auth_secret"), &value));
    std::unique_ptr<Publish::PublishDialog> made(Publish::MakePublishDialog(QStringLiteral("Flickr"), nullptr, QString()));
    EXPECT_NE(dynamic_cast<FlickrPublisher*>(made.get()), nullptr);
}

} // namespace

} // namespace FlickrPublisherTestFile
