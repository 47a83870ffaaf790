// The Tumblr publisher against the OAuth 1.0a stand-in: the sign-in after a
// revoked token, blog urls read into host names, the signed form post with
// its caption and data limits, the post link, and sign-out.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "publish/MakePublishDialog.h"
#include "publish/TumblrPublisher.h"
#include "tests/publish/OAuth1StandIn.h"
#include "tests/publish/PublishTestSupport.h"
#include "tests/publish/PublisherTestSupport.h"
#include "tests/publish/ServiceStandIn.h"
#include "ui_publishui.h"

namespace TumblrPublisherTestFile {

using namespace Ombri;
using namespace PublishTest;
using Publish::TumblrPublisher;

namespace {

// The same key and secret go into the publisher's configuration and into the OAuth1Service that
// checks signatures, so the two sides agree only while both are built from these constants.
const char kKey[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";
const char kSecret[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";

// Makes m_imageData public so that tests can compare the posted bytes with it or put bytes of a
// chosen size in its place.
class TestTumblr : public TumblrPublisher {
public:
    TestTumblr() : TumblrPublisher(nullptr, QString()) {}
    using PublishDialog::m_imageData;
};

class TumblrPublisherTest : public ::testing::Test {
protected:
    // The listeners start before any address is built, because port 0 leaves the real port unknown
    // until then. OAuth and API calls share one base address, so a single list of requests shows
    // their order. The routes to the token steps are handlers, since each reply depends on the
    // request.
    void SetUp() override
    {
        if (!testCertificates().ok)
            GTEST_SKIP() << testCertificates().reason.toStdString();
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(callbackPort.start());
        callback = QStringLiteral("http://127.0.0.1:%1/sign-in-with-tumblr/").arg(callbackPort.port());
        const QString base = server.url(QString()).toString();
        configure(QStringLiteral("Tumblr"), {{QStringLiteral("ConsumerKey"), QString::fromLatin1(kKey)},
                                             {QStringLiteral("ConsumerSecret"), QString::fromLatin1(kSecret)},
                                             {QStringLiteral("CallbackUrl"), callback},
                                             {QStringLiteral("OAuthUrl"), base},
                                             {QStringLiteral("ApiUrl"), base},
                                             {QStringLiteral("CookieDomain"), QStringLiteral(".tumblr.test")}});
        server.route("GET", QStringLiteral("/oauth/request_token"),
                     [this](const StandInRequest& r) { return service.issueRequestToken(r); });
        server.route("GET", QStringLiteral("/oauth/access_token"),
                     [this](const StandInRequest& r) { return service.issueAccessToken(r); });
        // Answers by the kind of the newest signature check: a request signed with an access token
        // gets the user's blogs, one signed with anything else gets 401.
        server.route("GET", QStringLiteral("/v2/user/info"), [this](const StandInRequest&) {
            return service.checks.back().kind == OAuth1Service::AccessToken ? StandInReply{200, {}, userReply, 0, false}
                                                                             : StandInReply{401, {}, "{}", 0, false};
        });
        // The handler reads postReply when the request arrives, so a test can change the reply
        // after SetUp; a fixed reply would have been copied into the route here.
        for (const char* blog : {"jane.tumblr.test", "other.tumblr.test"})
            server.route("POST", QStringLiteral("/v2/blog/%1/post").arg(QLatin1String(blog)),
                         [this](const StandInRequest&) { return postReply; });
    }

    // Puts a token pair where a finished sign-in leaves it, so that a dialog opened afterwards
    // starts with that token and needs no web view.
    void storeToken(const QPair<QString, QString>& pair)
    {
        env.secrets.put(QStringLiteral("Tumblr"), QStringLiteral("auth_token"), pair.first);
        env.secrets.put(QStringLiteral("Tumblr"), QStringLiteral("auth_secret"), pair.second);
    }

    // Waiting also ends at SignInPrompt, so a failed start returns early instead of running into
    // the time limit. The returned dialog may therefore be in another state than `until`, and
    // callers check it.
    std::unique_ptr<TestTumblr> open(TumblrPublisher::ePublisherState until)
    {
        std::unique_ptr<TestTumblr> d(new TestTumblr);
        d->SetDataSource(QStringLiteral("IMG_3"), Document::shared_ptr<Document::MetaData>(), smallPyramid());
        d->show();
        spinUntil([&] { return d->state() == until || d->state() == TumblrPublisher::SignInPrompt; });
        return d;
    }

    // Ends at SignInPrompt too, which is where a refused post leaves the dialog. The longer limit
    // leaves room for the body of over 10 MB in EncodedDataLimit.
    void post(TestTumblr& d)
    {
        d.form().btnUpload->click();
        spinUntil([&] { return d.state() == TumblrPublisher::Published || d.state() == TumblrPublisher::SignInPrompt; },
                  60000);
    }

    FakeEnvironment env;
    TrustTestCa trust;
    ServiceStandIn server;
    // Takes a reference to the server, so it has to be declared after it: members are built in
    // this order and destroyed in reverse.
    OAuth1Service service{server, QString::fromLatin1(kKey), QString::fromLatin1(kSecret)};
    PlainListener callbackPort;
    QString callback;
    // The slashes are escaped as JSON allows, and the schemes differ. The order matters:
    // other.tumblr.test comes first and is the default choice, so preselecting jane.tumblr.test
    // proves that the remembered blog was used.
    QByteArray userReply = "{\"response\": {\"user\": {\"name\": \"Jane\", \"blogs\": ["
                           "{\"url\": \"https:\\/\\/other.tumblr.test\\/\"}, {\"url\": \"http:\\/\\/jane.tumblr.test\\/\"}]}}}";
    StandInReply postReply{201, {}, "{\"meta\": {\"status\": 201}, \"response\": {\"id\": 123456789}}", 0, false};
};

TEST_F(TumblrPublisherTest, RevokedTokenSignsInAgain)
{
    const auto old = service.addAccessToken();
    service.revoke(old.first);
    storeToken(old);
    auto d = open(TumblrPublisher::SigningIn);
    ASSERT_EQ(d->state(), TumblrPublisher::SigningIn) << d->lastError().toStdString();
    // The revoked token is refused once, before any route is reached. The publisher then asks for
    // a request token, and that request is signed without a token secret, hence the empty one
    // below.
    EXPECT_EQ(server.refusedRequests, 1);
    EXPECT_TRUE(service.checks.back().ok);
    EXPECT_TRUE(service.checks.back().tokenSecret.isEmpty());
    EXPECT_EQ(lastView()->loads.back().path(), QStringLiteral("/oauth/authorize"));
    const QString token = d->oauth().token;
    QUrl back(callback);
    // Both values are filled in by one arg call. With two chained calls, a percent sequence such
    // as %2F in the encoded token would be taken for the place marker %2.
    back.setQuery(QStringLiteral("oauth_token=%1&oauth_verifier=%2")
                      .arg(QString::fromLatin1(RfcEncode(token)), QString::fromLatin1(RfcEncode(service.verifierOf(token)))));
    lastView()->navigate(back);
    spinUntil([&] { return d->state() == TumblrPublisher::Composing || d->state() == TumblrPublisher::SignInPrompt; });
    ASSERT_EQ(d->state(), TumblrPublisher::Composing) << d->lastError().toStdString();
    QString stored;
    ASSERT_TRUE(env.secrets.get(QStringLiteral("Tumblr"), QStringLiteral("auth_token"), &stored));
    // The last request checked, the one for the blogs, was signed with the new token that is now
    // in the secret store.
    EXPECT_EQ(service.checks.back().token, stored);
    EXPECT_EQ(d->blogs(), (QStringList{QStringLiteral("other.tumblr.test"), QStringLiteral("jane.tumblr.test")}));
    EXPECT_EQ(d->form().comboBox->currentIndex(), 0);
    // The publisher takes the verifier from the view's navigation, so nothing ever connects to the
    // callback address.
    EXPECT_EQ(callbackPort.connections, 0);
}

// Accepts an address with or without the final slash, and with the backslashes of raw JSON still
// in it. A further path, a space or a query gives an empty name instead of a shortened one.
TEST_F(TumblrPublisherTest, BlogUrlsBecomeHostNames)
{
    struct Row {
        const char* url;
        const char* host;
    } rows[] = {
        {"https:\\/\\/jane.tumblr.test\\/", "jane.tumblr.test"},
        {"http://jane.tumblr.test/", "jane.tumblr.test"},
        {"http://jane.tumblr.test", "jane.tumblr.test"},
        {"http://jane.tumblr.test/../x", ""},
        {"http://ja ne.test/", ""},
        {"http://jane.test/?a=1", ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TumblrPublisher::BlogHost(QString::fromLatin1(r.url)), QString::fromLatin1(r.host)) << r.url;
}

TEST_F(TumblrPublisherTest, PostIsSignedAndTheLastBlogPreselected)
{
    OpenedLinks links;
    const auto pair = service.addAccessToken();
    storeToken(pair);
    env.secrets.put(QStringLiteral("Tumblr"), QStringLiteral("last_blog"), QStringLiteral("jane.tumblr.test"));
    auto d = open(TumblrPublisher::Composing);
    ASSERT_EQ(d->state(), TumblrPublisher::Composing);
    EXPECT_EQ(d->form().comboBox->currentText(), QStringLiteral("jane.tumblr.test"));
    d->form().textEdit->setPlainText(QString::fromUtf8("caf\xc3\xa9 & more"));
    post(*d);
    ASSERT_EQ(d->state(), TumblrPublisher::Published) << d->lastError().toStdString() << " "
                                                       << service.checks.back().why.toStdString();
    EXPECT_TRUE(service.checks.back().ok) << service.checks.back().why.toStdString();
    const StandInRequest& request = server.requests.back();
    // The two UTF-8 bytes of é become %C3%A9, and the space becomes %20 rather than the plus sign
    // of ordinary form encoding.
    EXPECT_TRUE(request.body.startsWith("type=photo&caption=caf%C3%A9%20%26%20more&data="));
    QByteArray data;
    for (const auto& p : service.checks.back().raw)
        if (p.first == "data")
            data = p.second;
    EXPECT_EQ(data, d->m_imageData);
    EXPECT_EQ(d->postLink(), QStringLiteral("http://jane.tumblr.test/post/123456789"));
    d->form().btnEdit->click();
    EXPECT_EQ(links.urls.size(), 1);

    // Only the status differs from the successful post, and the body still carries an id: 200
    // counts as a failure because the publisher expects 201.
    postReply.status = 200;
    auto e = open(TumblrPublisher::Composing);
    post(*e);
    EXPECT_EQ(e->state(), TumblrPublisher::SignInPrompt);
    EXPECT_EQ(e->lastError(), QStringLiteral("Can't upload image"));

    e->OnSignOut();
    QString value;
    // Signing out forgets the remembered blog along with the token pair.
    for (const char* key : {"auth_token", "auth_secret", "last_blog"})
        EXPECT_FALSE(env.secrets.get(QStringLiteral("Tumblr"), QString::fromLatin1(key), &value)) << key;
}

// Both sides of the limit, which applies to the encoded size: 3495253 bytes become 10485759
// characters, one below 10 MiB (10485760), and are posted; one byte more gives 10485762 and is
// refused.
TEST_F(TumblrPublisherTest, EncodedDataLimit)
{
    struct Row {
        int bytes;
        bool posted;
    } rows[] = {{3495253, true}, {3495254, false}};
    const auto pair = service.addAccessToken();
    for (const Row& r : rows) {
        storeToken(pair);
        auto d = open(TumblrPublisher::Composing);
        ASSERT_EQ(d->state(), TumblrPublisher::Composing);
        // The dialog's own saving has to be over before the image data is replaced, or its result
        // could overwrite the test's bytes.
        ASSERT_TRUE(d->WaitSaving());
        // No byte is unreserved: each becomes three.
        d->m_imageData = QByteArray(r.bytes, '\xff');
        const int before = int(server.requests.size());
        post(*d);
        if (r.posted) {
            EXPECT_EQ(d->state(), TumblrPublisher::Published)
                << d->lastError().toStdString() << " " << service.checks.back().why.toStdString() << " "
                << server.requests.back().path.toStdString();
            int dataOffset = 0;
            const QByteArray body = TumblrPublisher::PostBody(QString(), d->m_imageData, &dataOffset);
            EXPECT_EQ(body.size() - dataOffset, 10485759);
            EXPECT_TRUE(service.checks.back().ok);
        } else {
            EXPECT_EQ(d->lastError(), QStringLiteral("url-encoded image data is too big"));
            // The size is checked before sending, so the refused image causes no request at all.
            EXPECT_EQ(int(server.requests.size()), before);
        }
    }
}

// The body is the form the stand-in decodes; the signed data is its tail.
TEST(TumblrPostBody, DataIsTheEncodedImageAtTheEnd)
{
    QByteArray image;
    // Covers every byte value, including zero and the reserved characters. The counter is an int
    // because a char could not reach 256.
    for (int c = 0; c < 256; ++c)
        image += char(c);
    const QString caption = QStringLiteral("fog & \u00e9");
    // Starts at -1 so that an offset left unset shows: mid would then return the whole body, not
    // the data.
    int dataOffset = -1;
    const QByteArray body = TumblrPublisher::PostBody(caption, image, &dataOffset);
    EXPECT_EQ(body, "type=photo&caption=" + QUrl::toPercentEncoding(caption) + "&data=" + image.toPercentEncoding());
    EXPECT_EQ(body.mid(dataOffset), image.toPercentEncoding());
    // The parameters to be signed hold values that are already percent-encoded, with the data cut
    // from the body at the offset, so what is signed matches what is sent.
    const Publish::EncodedItems params = TumblrPublisher::PostParameters(caption, body, dataOffset);
    const Publish::EncodedItems want = {
        {"type", "photo"}, {"caption", QUrl::toPercentEncoding(caption)}, {"data", image.toPercentEncoding()}};
    EXPECT_EQ(params, want);
}

// The factory returns the base type, so the cast is what shows that the name selected this
// publisher.
TEST_F(TumblrPublisherTest, MadeByName)
{
    std::unique_ptr<Publish::PublishDialog> d(Publish::MakePublishDialog(QStringLiteral("Tumblr"), nullptr, QString()));
    EXPECT_NE(dynamic_cast<TumblrPublisher*>(d.get()), nullptr);
}

} // namespace

} // namespace TumblrPublisherTestFile
