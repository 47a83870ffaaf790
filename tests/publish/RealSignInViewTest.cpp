// The real sign-in web view (Chromium) against the local HTTPS stand-in, in a
// child process whose HOME is a temporary folder holding an NSS database that
// trusts the stand-in's throw-away CA (Chromium reads it at start-up): the
// authorisation page's redirect to the callback reaches the hook with its
// query and nothing reaches the callback port; Cancel during a load ends in
// about:blank and rejects; no cookie file appears under HOME. Without the
// database the certificate is refused and the page never reaches the server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>

#include <cstdio>
#include <cstring>

#include "platform/SecretStore.h"
#include "publish/SignInView.h"
#include "tests/common/ChildProcess.h"
#include "tests/publish/PublishTestSupport.h"
#include "tests/publish/ServiceStandIn.h"
#include "ui_publishui.h"

namespace RealSignInViewTestFile {

using namespace Ombri;
using namespace PublishTest;

namespace {

template <typename F>
bool spinUntil(F done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

int g_failures = 0;
// Failures are counted instead of ending the run: the tally becomes the child's exit code, and the
// text on stderr reaches the parent's failure message.
void check(bool ok, const char* what)
{
    if (!ok) {
        ++g_failures;
        fprintf(stderr, "failed: %s\n", what);
    }
}

OMBRI_CHILD_MAIN(RealSignInView)
{
    const bool trusted = qEnvironmentVariable("OMBRI_SIGNIN_MODE") == QLatin1String("trusted");
    const TestCertificates& certs = testCertificates();
    if (!certs.ok) {
        fprintf(stderr, "%s\n", qPrintable(certs.reason));
        return 77;
    }
    const QString home = qEnvironmentVariable("HOME");
    // This has to come before the QApplication, since the database must be in place when Chromium
    // starts. The other mode leaves HOME without one.
    if (trusted && !TrustTestCaInNss(home))
        return 78;

    // Qt reads this attribute while the application object is built, so setting it later would
    // have no effect.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    Platform::MemorySecretStore secrets;
    Platform::setSecretStore(&secrets);

    ServiceStandIn server;
    PlainListener callback;
    if (!server.start() || !callback.start())
        return 79;
    const QUrl callbackUrl(QStringLiteral("http://127.0.0.1:%1/callback").arg(callback.port()));
    QUrl redirect = callbackUrl;
    redirect.setQuery(QStringLiteral("oauth_token=req&oauth_verifier=ver123"));
    // Max-Age makes this a persistent cookie, the kind a profile with disk storage would write
    // out. A session cookie would prove less.
    server.route("GET", QStringLiteral("/page"),
                 {200, {{"Content-Type", "text/html"}, {"Set-Cookie", "sid=kept-in-memory; Path=/; Max-Age=86400"}},
                  "<html><body>sign in</body></html>", 0, false});
    server.route("GET", QStringLiteral("/authorize"), StandInReply::redirect(redirect));
    // The answer is held back for 20 s, which leaves time to press Cancel while the load is
    // pending.
    server.route("GET", QStringLiteral("/slow"), {200, {{"Content-Type", "text/html"}}, "<html>late</html>", 20000, false});

    {
        // The block destroys the dialog and its web view before HOME is searched for cookie files.
        TestPublisher d;
        d.webView().setCallbackAddresses({callbackUrl});
        d.SetWebView(true);
        d.show();
        bool finished = false, ok = false;
        QObject::connect(&d.webView(), &Publish::SignInView::loadFinished, [&](bool r) {
            finished = true;
            ok = r;
        });
        d.webView().load(server.url(QStringLiteral("/page")));
        check(spinUntil([&] { return finished; }, 60000), "the first page finished loading");
        if (!trusted) {
            check(!ok, "an untrusted certificate fails the load");
            // The TLS handshake fails before any HTTP is sent, so the request count stays at 0.
            check(server.count("GET", QStringLiteral("/page")) == 0, "nothing reached the server");
            return g_failures;
        }
        check(ok, "the trusted page loaded");

        d.webView().load(server.url(QStringLiteral("/authorize")));
        auto sawCallback = [&] {
            for (const QUrl& u : d.urls)
                if (Publish::IsCallbackAddress(u, callbackUrl))
                    return true;
            return false;
        };
        check(spinUntil(sawCallback, 30000), "the hook got the callback address");
        for (const QUrl& u : d.urls)
            if (Publish::IsCallbackAddress(u, callbackUrl))
                check(QUrlQuery(u).queryItemValue(QStringLiteral("oauth_verifier")) == QLatin1String("ver123"),
                      "the hook got the query");
        // The condition is never true, so this runs the loop for the full 300 ms and gives a stray
        // connection time to be counted.
        spinUntil([] { return false; }, 300);
        check(callback.connections == 0, "nothing reached the callback port");

        d.webView().load(server.url(QStringLiteral("/slow")));
        // Both conditions are needed: the request has arrived at the server, and the view is still
        // waiting for its answer.
        check(spinUntil([&] { return d.isLoading() && server.count("GET", QStringLiteral("/slow")) == 1; }, 30000),
              "the slow page is loading");
        d.form().btnCancel->click();
        check(spinUntil([&] { return !d.isVisible(); }, 30000), "Cancel closed the dialog");
        check(d.result() == QDialog::Rejected, "rejected");
        check(d.webView().url() == QUrl(QStringLiteral("about:blank")), "the page ends as about:blank");
    }
    // Hidden includes dot files and dot folders in the search.
    QDirIterator it(home, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileName() == QLatin1String("Cookies")) {
            fprintf(stderr, "cookie file %s\n", qPrintable(it.filePath()));
            check(false, "no cookie file on disk");
        }
    }
    return g_failures;
}

// Exit codes 77 to 79 mean the set-up failed and become a skip; other non-zero codes are failed
// checks. GTEST_SKIP and ASSERT_TRUE return from this function only, so a test should do nothing
// after calling it.
void runMode(const char* mode)
{
    if (QStandardPaths::findExecutable(QStringLiteral("certutil")).isEmpty())
        GTEST_SKIP() << "certutil (libnss3-tools) is not installed";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = IsolatedHomeEnvironment(home.path());
    env.insert(QStringLiteral("OMBRI_SIGNIN_MODE"), QString::fromLatin1(mode));
    // The child's page waits add up to about 150 s at most (60 + 30 + 0.3 + 30 + 30), which fits
    // into these 180 s.
    const OmbriTest::ChildResult r = OmbriTest::runChild("RealSignInView", env, {}, 180000);
    if (r.exitCode == 77 || r.exitCode == 78 || r.exitCode == 79)
        GTEST_SKIP() << "the stand-in could not be set up (" << r.exitCode << "): " << r.err.toStdString();
    ASSERT_TRUE(r.finished) << r.err.toStdString();
    EXPECT_FALSE(r.crashed) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
}

TEST(PublishRealSignInView, CallbackCancelAndNoCookieFile)
{
    runMode("trusted");
}

TEST(PublishRealSignInView, UntrustedCertificateIsRefused)
{
    runMode("untrusted");
}

} // namespace

} // namespace RealSignInViewTestFile
