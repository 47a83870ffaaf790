// The service publishers signing in through the real web view (Chromium), one
// child process per grant, under a HOME whose NSS database trusts the
// stand-in's CA: the stand-in's authorisation page answers with a redirect to
// the callback address as the service would, the view refuses that navigation
// and hands it to the publisher, which signs in with what the address carries
// and goes on to its first listing; the callback port hears nothing. Dropbox:
// the implicit grant (the token in the fragment, with the sign-in's state);
// Google: the authorisation code with its state, exchanged for a refresh
// token; Twitter: the verifier of the request token.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <cstdio>

#include "platform/SecretStore.h"
#include "publish/DropboxPublisher.h"
#include "publish/PicasaPublisher.h"
#include "publish/TwitterPublisher.h"
#include "tests/common/ChildProcess.h"
#include "tests/publish/OAuth1StandIn.h"
#include "tests/publish/PublisherTestSupport.h"
#include "tests/publish/ServiceStandIn.h"

namespace RealServiceSignInTestFile {

using namespace Ombri;
using namespace PublishTest;

namespace {

// Failed checks in the child, which returns the count as its exit code. A sign-in makes five
// checks, so the count cannot be mistaken for the setup codes 77 to 79.
int g_failures = 0;
void check(bool ok, const char* what)
{
    if (!ok) {
        ++g_failures;
        fprintf(stderr, "failed: %s\n", what);
    }
}

// Chromium's first start in a fresh HOME, under the sanitizers, is slow.
constexpr int kSignInMs = 120000;

// The result of get is ignored: if it writes nothing, the empty string returned fails the
// comparisons made with it.
QString stored(Platform::MemorySecretStore& secrets, const QString& service, const char* key)
{
    QString value;
    secrets.get(service, QString::fromLatin1(key), &value);
    return value;
}

// Plays the service's side of the implicit grant, then shows a real dialog and waits for it to
// reach the folder list. The configuration and routes are set before the dialog exists, so its
// first request already finds them.
void signInDropbox(ServiceStandIn& server, PlainListener& callback, Platform::MemorySecretStore& secrets)
{
    const QString base = server.url(QString()).toString();
    const QString redirect = QStringLiteral("http://127.0.0.1:%1/sign-in-with-dropbox/").arg(callback.port());
    configure(QStringLiteral("Dropbox"), {{QStringLiteral("AppKey"), QStringLiteral("abcdefgh1234567")},
                                          {QStringLiteral("RedirectUrl"), redirect},
                                          {QStringLiteral("ApiUrl"), base},
                                          {QStringLiteral("ContentUploadUrl"), base},
                                          {QStringLiteral("ContentUrl"), base},
                                          {QStringLiteral("WebUrl"), base},
                                          {QStringLiteral("CookieDomain"), QStringLiteral(".dropbox.test")}});
    // The page is opened before there is a token, so it is let through without one. Other requests
    // need the bearer token that only the redirect hands out, so a completed listing shows that
    // the dialog took it from there.
    server.authorised = [](const StandInRequest& r) {
        return r.path == QLatin1String("/oauth2/authorize") || r.header("authorization") == "Bearer tok-real";
    };
    server.route("GET", QStringLiteral("/oauth2/authorize"), [redirect](const StandInRequest& r) {
        const QUrlQuery q(r.query);
        // The address arrives percent-encoded inside the query, so it is fully decoded before it
        // is compared with the plain one. A wrong grant type or address gets a 400 and no
        // redirect, and the sign-in cannot go on.
        if (q.queryItemValue(QStringLiteral("response_type")) != QLatin1String("token") ||
            q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded) != redirect)
            return StandInReply{400, {}, "bad request", 0, false};
        // The state is returned just as it was received. A browser never sends the fragment to a
        // server, so the token can only be read from the address the view was asked to open. The
        // uid after the state means that the state does not run to the end of the fragment.
        return StandInReply::redirect(QUrl(redirect + QStringLiteral("#access_token=tok-real&token_type=bearer&state=") +
                                           q.queryItemValue(QStringLiteral("state")) + QStringLiteral("&uid=7")));
    });
    server.route("POST", QStringLiteral("/2/users/get_current_account"),
                 {200, {}, "{\"name\": {\"display_name\": \"Jane\"}}", 0, false});
    // With has_more false there is no second page to ask for, which fits the single listing
    // checked below.
    server.route("POST", QStringLiteral("/2/files/list_folder"),
                 {200, {}, "{\"entries\": [{\".tag\": \"folder\", \"path_display\": \"/Photos\"}], \"cursor\": \"\", "
                           "\"has_more\": false}",
                  0, false});

    Publish::DropboxPublisher d(nullptr, QString());
    d.SetDataSource(QStringLiteral("IMG_0001"), Document::shared_ptr<Document::MetaData>(), smallPyramid());
    d.show();
    // The prompt ends the wait too, so a sign-in that falls back to it is reported at once instead
    // of after two minutes.
    spinUntil([&] { return d.state() == Publish::DropboxPublisher::ChoosingFolder ||
                           d.state() == Publish::DropboxPublisher::SignInPrompt; },
              kSignInMs);
    if (d.state() != Publish::DropboxPublisher::ChoosingFolder)
        fprintf(stderr, "state %d, error \"%s\"\n", int(d.state()), qPrintable(d.lastError()));
    check(d.state() == Publish::DropboxPublisher::ChoosingFolder, "signed in and listed the folders");
    check(server.count("GET", QStringLiteral("/oauth2/authorize")) == 1, "the view asked the authorisation page once");
    check(stored(secrets, QStringLiteral("Dropbox"), "auth_token") == QLatin1String("tok-real"),
          "the token from the fragment is stored");
    check(server.count("POST", QStringLiteral("/2/files/list_folder")) == 1, "the listing went out with the token");
    check(callback.connections == 0, "nothing reached the callback port");
}

// Plays the code grant, which takes one step more than the implicit one: the redirect carries only
// a code, and the dialog must exchange it for tokens before it can read the user and the albums.
void signInGoogle(ServiceStandIn& server, PlainListener& callback, Platform::MemorySecretStore& secrets)
{
    const QString base = server.url(QString()).toString();
    const QString redirect = QStringLiteral("http://127.0.0.1:%1").arg(callback.port());
    configure(QStringLiteral("Google+"), {{QStringLiteral("ClientId"), QStringLiteral("123456789012.apps.example")},
                                          {QStringLiteral("ClientSecret"), QStringLiteral("abcdefghijklmnopqrstuvwx")},
                                          {QStringLiteral("AuthUrl"), base},
                                          {QStringLiteral("TokenUrl"), base},
                                          {QStringLiteral("UserInfoUrl"), base},
                                          {QStringLiteral("DataUrl"), base},
                                          {QStringLiteral("PhotoPageUrl"), QStringLiteral("https://photos.example")},
                                          {QStringLiteral("SchemaUrl"), QStringLiteral("http://schemas.example")},
                                          {QStringLiteral("RedirectUrl"), redirect},
                                          {QStringLiteral("CookieDomains"), QStringLiteral(".photos.test")}});
    // The page and the token exchange come before any access token exists, so they pass without
    // one. The data requests must carry it in their query, not in a header as for Dropbox.
    server.authorised = [](const StandInRequest& r) {
        return r.path == QLatin1String("/o/oauth2/auth") || r.path == QLatin1String("/o/oauth2/token") ||
               QUrlQuery(r.query).queryItemValue(QStringLiteral("access_token")) == QLatin1String("acc-real");
    };
    server.route("GET", QStringLiteral("/o/oauth2/auth"), [redirect](const StandInRequest& r) {
        const QUrlQuery q(r.query);
        if (q.queryItemValue(QStringLiteral("response_type")) != QLatin1String("code") ||
            q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded) != redirect)
            return StandInReply{400, {}, "bad request", 0, false};
        return StandInReply::redirect(
            QUrl(redirect + QStringLiteral("/?code=code-real&state=") + q.queryItemValue(QStringLiteral("state"))));
    });
    // Counts only exchanges whose fields were all right. The route holds it by reference, so no
    // token request may be served after this function returns.
    int exchanges = 0;
    server.route("POST", QStringLiteral("/o/oauth2/token"), [&exchanges, redirect](const StandInRequest& r) {
        const QUrlQuery form(QString::fromUtf8(r.body));
        auto value = [&](const char* k) { return form.queryItemValue(QString::fromLatin1(k), QUrl::FullyDecoded); };
        // A field that is absent reads as an empty string and fails its comparison, so leaving out
        // any of the five gives invalid_grant and the count stays at zero.
        if (value("grant_type") == QLatin1String("authorization_code") && value("code") == QLatin1String("code-real") &&
            value("client_id") == QLatin1String("123456789012.apps.example") &&
            value("client_secret") == QLatin1String("abcdefghijklmnopqrstuvwx") && value("redirect_uri") == redirect) {
            ++exchanges;
            return StandInReply{200, {}, "{\"access_token\": \"acc-real\", \"refresh_token\": \"ref-real\"}", 0, false};
        }
        return StandInReply{400, {}, "{\"error\": \"invalid_grant\"}", 0, false};
    });
    // The id given here is the last part of the feed's path below, so the feed is found only by a
    // dialog that has read the user first.
    server.route("GET", QStringLiteral("/oauth2/v1/userinfo"), {200, {}, "{\"id\": \"u7\", \"name\": \"Jane\"}", 0, false});
    // The gphoto namespace is the configured SchemaUrl followed by /photos/2007. The two must
    // change together, or the album's gphoto:id would belong to a namespace other than the
    // configured one.
    server.route("GET", QStringLiteral("/data/feed/api/user/u7"),
                 {200, {},
                  "<?xml version='1.0'?><feed xmlns='http://www.w3.org/2005/Atom' "
                  "xmlns:gphoto='http://schemas.example/photos/2007'><entry><id>" + base.toUtf8() +
                      "/data/entry/api/user/u7/albumid/o1</id><title>OMBRI Software</title><gphoto:id>o1</gphoto:id>"
                      "</entry></feed>",
                  0, false});

    Publish::PicasaPublisher d(nullptr, QString());
    d.SetDataSource(QStringLiteral("IMG_3"), Document::shared_ptr<Document::MetaData>(), smallPyramid());
    d.show();
    // LoggedOut is the failing end of this sign-in; waiting for it as well avoids sitting out the
    // full limit.
    spinUntil([&] { return d.state() == Publish::PicasaPublisher::Ready || d.state() == Publish::PicasaPublisher::LoggedOut; },
              kSignInMs);
    if (d.state() != Publish::PicasaPublisher::Ready)
        fprintf(stderr, "state %d, error \"%s\"\n", int(d.state()), qPrintable(d.errorText()));
    check(d.state() == Publish::PicasaPublisher::Ready, "signed in and read the albums");
    check(server.count("GET", QStringLiteral("/o/oauth2/auth")) == 1, "the view asked the authorisation page once");
    check(exchanges == 1, "the code and its client were exchanged once");
    check(stored(secrets, QStringLiteral("Google+"), "refresh_token") == QLatin1String("ref-real"),
          "the refresh token is stored");
    check(callback.connections == 0, "nothing reached the callback port");
}

// Plays the three steps of OAuth 1: a signed request for a temporary token, the user's page, which
// redirects with a verifier, and a signed exchange of both for the access token.
void signInTwitter(ServiceStandIn& server, PlainListener& callback, Platform::MemorySecretStore& secrets)
{
    const QString key = QStringLiteral("abcdefghijklmnopqrstuv");
    const QString secret = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEF");
    const QString callbackUrl = QStringLiteral("http://127.0.0.1:%1/sign-in-with-twitter/").arg(callback.port());
    configure(QStringLiteral("Twitter"), {{QStringLiteral("ConsumerKey"), key},
                                          {QStringLiteral("ConsumerSecret"), secret},
                                          {QStringLiteral("CallbackUrl"), callbackUrl},
                                          {QStringLiteral("ApiUrl"), server.url(QString()).toString()},
                                          {QStringLiteral("CookieDomain"), QStringLiteral(".twitter.test")}});
    // Given the same key and secret as the configuration above, so that the dialog's signatures
    // can be verified; a change to one must be made to both.
    OAuth1Service service(server, key, secret);
    // The sign-in page is the user's, in the browser: it carries no signature.
    server.authorised = [&service](const StandInRequest& r) {
        return r.path == QLatin1String("/oauth/authenticate") || service.check(r).ok;
    };
    server.route("GET", QStringLiteral("/oauth/request_token"),
                 [&service](const StandInRequest& r) { return service.issueRequestToken(r); });
    server.route("GET", QStringLiteral("/oauth/access_token"),
                 [&service](const StandInRequest& r) { return service.issueAccessToken(r); });
    // Remembers which request token the page was opened with, so that the verifier sent later can
    // be compared with the one issued for that very token.
    QString askedToken;
    server.route("GET", QStringLiteral("/oauth/authenticate"), [&service, &askedToken, callbackUrl](const StandInRequest& r) {
        const QString token = QUrlQuery(r.query).queryItemValue(QStringLiteral("oauth_token"), QUrl::FullyDecoded);
        const QString verifier = service.verifierOf(token);
        askedToken = token;
        // A token that has no verifier gets a 400 instead of a redirect, so an invented or missing
        // token cannot complete the sign-in.
        if (verifier.isEmpty())
            return StandInReply{400, {}, "unknown request token", 0, false};
        QUrl back(callbackUrl);
        // Both values are encoded before they are joined, so that a reserved character such as an
        // ampersand inside one cannot split the query.
        back.setQuery(QStringLiteral("oauth_token=%1&oauth_verifier=%2")
                          .arg(QString::fromLatin1(RfcEncode(token)), QString::fromLatin1(RfcEncode(verifier))));
        return StandInReply::redirect(back);
    });
    server.route("GET", QStringLiteral("/1.1/account/verify_credentials.json"), [&service](const StandInRequest&) {
        // Relies on the authorised hook having just checked this request, which makes the latest
        // entry its own. A request signed with anything but an access token, such as the temporary
        // one, gets a 401.
        return service.checks.back().kind == OAuth1Service::AccessToken
                   ? StandInReply{200, {}, "{\"name\": \"Jane\"}", 0, false}
                   : StandInReply{401, {}, "{}", 0, false};
    });
    server.route("GET", QStringLiteral("/1.1/help/configuration.json"),
                 {200, {}, "{\"characters_reserved_per_media\": 25}", 0, false});

    Publish::TwitterPublisher d(nullptr, QString());
    d.SetDataSource(QStringLiteral("IMG_0001"), Document::shared_ptr<Document::MetaData>(), smallPyramid());
    d.show();
    spinUntil([&] { return d.state() == Publish::TwitterPublisher::Ready || d.state() == Publish::TwitterPublisher::LoggedOut; },
              kSignInMs);
    if (d.state() != Publish::TwitterPublisher::Ready)
        fprintf(stderr, "state %d, error \"%s\"\n", int(d.state()), qPrintable(d.lastError()));
    check(d.state() == Publish::TwitterPublisher::Ready, "signed in");
    check(server.count("GET", QStringLiteral("/oauth/authenticate")) == 1, "the view asked the sign-in page once");
    QString verifierSent;
    // The verifier travels in the Authorization header, not in the query. If there were several
    // exchanges, the last one would count.
    for (const StandInRequest& r : server.requests)
        if (r.path == QLatin1String("/oauth/access_token"))
            verifierSent = OAuth1Service::param(AuthorizationParams(r.header("authorization")),
                                                QStringLiteral("oauth_verifier"));
    // The test for an empty value comes first because, had the page never been opened, both sides
    // could be empty and compare equal.
    check(!verifierSent.isEmpty() && verifierSent == service.verifierOf(askedToken),
          "the access-token request carried the verifier of the callback");
    // The plus and the slash are characters that OAuth 1 percent-encodes, so a token stored
    // without being decoded would begin with acc%2B%2F and fail here.
    check(stored(secrets, QStringLiteral("Twitter"), "auth_token").startsWith(QLatin1String("acc+/")),
          "the access token is stored");
    check(callback.connections == 0, "nothing reached the callback port");
}

// Runs one sign-in in its own process. Codes 77 to 79 mean that the setup failed, which the parent
// turns into a skip; any other code is the number of failed checks.
OMBRI_CHILD_MAIN(RealServiceSignIn)
{
    const TestCertificates& certs = testCertificates();
    if (!certs.ok) {
        fprintf(stderr, "%s\n", qPrintable(certs.reason));
        return 77;
    }
    // Must come before the web view starts, since Chromium takes its trusted certificates from the
    // NSS database under HOME.
    if (!TrustTestCaInNss(qEnvironmentVariable("HOME")))
        return 78;

    // Qt WebEngine needs shared OpenGL contexts, and the attribute has effect only when set before
    // the application object is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    Platform::MemorySecretStore secrets;
    // Keeps the tokens in memory, where the checks can read them, and out of the user's own secret
    // store. The store is declared here because it must outlive the dialogs, which are local to
    // the sign-in functions.
    Platform::setSecretStore(&secrets);
    TrustTestCa trust;
    ServiceStandIn server;
    PlainListener callback;
    if (!server.start() || !callback.start())
        return 79;

    // Set by runService; an unknown name counts as a failure, so a misspelt one gives exit code 1
    // instead of passing with nothing run.
    const QString service = qEnvironmentVariable("OMBRI_SIGNIN_SERVICE");
    if (service == QLatin1String("dropbox"))
        signInDropbox(server, callback, secrets);
    else if (service == QLatin1String("google"))
        signInGoogle(server, callback, secrets);
    else if (service == QLatin1String("twitter"))
        signInTwitter(server, callback, secrets);
    else
        check(false, "a known service");
    return g_failures;
}

// Starts the child for one service and turns its exit code into a test result. The child's error
// output goes into each message, since its failed checks are printed only there.
void runService(const char* service)
{
    if (QStandardPaths::findExecutable(QStringLiteral("certutil")).isEmpty())
        GTEST_SKIP() << "certutil (libnss3-tools) is not installed";
    // A fresh HOME for each run keeps the test certificate out of the user's own NSS database and
    // lets no browser profile carry over; the directory is removed when this goes out of scope.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = IsolatedHomeEnvironment(home.path());
    env.insert(QStringLiteral("OMBRI_SIGNIN_SERVICE"), QString::fromLatin1(service));
    // The limit is a minute longer than the child's own sign-in wait of 120 seconds, so a stuck
    // sign-in has time to print its state and exit before the child is given up.
    const OmbriTest::ChildResult r = OmbriTest::runChild("RealServiceSignIn", env, {}, 180000);
    if (r.exitCode == 77 || r.exitCode == 78 || r.exitCode == 79)
        GTEST_SKIP() << "the stand-in could not be set up (" << r.exitCode << "): " << r.err.toStdString();
    ASSERT_TRUE(r.finished) << r.err.toStdString();
    EXPECT_FALSE(r.crashed) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
}

// One case each, so that the shards share out the Chromium starts.
TEST(PublishRealServiceSignIn, DropboxImplicitGrantTokenInTheFragment)
{
    runService("dropbox");
}

// Runs in a process of its own, so the application object, the installed secret store and the
// failure count all start afresh.
TEST(PublishRealServiceSignIn, GoogleCodeGrantThroughTheRefusedRedirect)
{
    runService("google");
}

TEST(PublishRealServiceSignIn, TwitterVerifierOfTheRequestToken)
{
    // The name must match one of the branches in the child's main function.
    runService("twitter");
}

} // namespace

} // namespace RealServiceSignInTestFile
