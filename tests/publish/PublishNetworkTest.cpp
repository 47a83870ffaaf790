// The dialog's requests against the local HTTPS stand-in of a service: only
// its own replies reach the publisher, no redirect is followed, long bodies
// and untrusted certificates fail, and Cancel during an upload or a
// credentials check sends nothing more. Also the helpers every publisher
// shares: multipart part headers, links that may be opened, configuration.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QThread>

#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "publish/PublishHelpers.h"
#include "tests/publish/PublishTestSupport.h"
#include "tests/publish/ServiceStandIn.h"
#include "ui_publishui.h"

namespace PublishNetworkTestFile {

using namespace Ombri;
using namespace PublishTest;

namespace {

// The default limit is longer here because TLS handshakes and transfers are involved. Reaching it
// is not reported, so the callers have to check for what they waited for.
template <typename F>
void spinUntil(F done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

// The condition is constantly false, so events run for the full time. Use it before checking that
// something did not happen, to give a late reply or connection the chance to show itself.
void spinFor(int ms)
{
    spinUntil([] { return false; }, ms);
}

class PublishNetworkTest : public ::testing::Test {
protected:
    // A skip or a failed ASSERT in SetUp() keeps the test body from running. Where the
    // certificates cannot be made, the tests are therefore reported as skipped with the reason,
    // and not as failures of the dialog.
    void SetUp() override
    {
        if (!testCertificates().ok)
            GTEST_SKIP() << testCertificates().reason.toStdString();
        ASSERT_TRUE(server.start());
    }
    FakeEnvironment env;
    // The members are destroyed in reverse order, so the trust in the test's authority lasts until
    // the server is gone.
    TrustTestCa trust;
    ServiceStandIn server;
};

TEST_F(PublishNetworkTest, OwnRequestSucceedsAndOthersRepliesAreLeftAlone)
{
    server.route("GET", QStringLiteral("/account"), {200, {}, "{\"name\":\"me\"}", 0, false});
    server.route("GET", QStringLiteral("/news"), {200, {}, "<rss/>", 0, false});
    // The dialog must exist before the foreign request is made, or it would have no chance to pick
    // up that reply by mistake.
    TestPublisher d;

    // Another part of the program uses the shared manager meanwhile.
    QPointer<QNetworkReply> news = Publish::SharedNetworkManager()->get(QNetworkRequest(server.url("/news")));
    spinUntil([&] { return news && news->isFinished(); });
    // Leaves time for a deletion scheduled with deleteLater() and for late signals, so that the
    // checks below would notice them.
    spinFor(50);
    // The QPointer turns null when its reply is deleted, so this check does not touch freed
    // memory.
    ASSERT_FALSE(news.isNull()) << "another's reply is not deleted";
    EXPECT_TRUE(d.replies.empty()) << "another's reply is not handled";
    EXPECT_EQ(news->readAll(), QByteArray("<rss/>"));
    // Qt leaves it to the one who made the request to delete the reply, and here that is the test.
    delete news;

    QString error;
    QNetworkReply* reply = d.SendRequest("GET", QNetworkRequest(server.url("/account")), {}, &error);
    ASSERT_NE(reply, nullptr) << error.toStdString();
    spinUntil([&] { return !d.replies.empty(); });
    ASSERT_EQ(d.replies.size(), 1u);
    EXPECT_TRUE(d.succeeded[0]);
    EXPECT_EQ(d.bodies[0], QByteArray("{\"name\":\"me\"}"));
}

TEST_F(PublishNetworkTest, RedirectToAnotherPortIsNotFollowed)
{
    // Counts plain connections, so even an attempt that got no further than opening the socket
    // would be noticed.
    PlainListener elsewhere;
    ASSERT_TRUE(elsewhere.start());
    const QUrl target(QStringLiteral("https://127.0.0.1:%1/steal?token=abc").arg(elsewhere.port()));
    // Another part of the program may let the shared manager follow redirects.
    QNetworkAccessManager* shared = Publish::SharedNetworkManager();
    // The manager is shared by the whole program, so its policy is saved here and put back after
    // the loop.
    const QNetworkRequest::RedirectPolicy policy = shared->redirectPolicy();
    // This policy would follow the redirect, since both addresses are https. The dialog's own
    // requests must therefore refuse it whatever the manager's default is.
    shared->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // 307 and 308 ask the client to repeat the POST with its body, so following one of them would
    // also hand the code to the other port.
    for (int status : {301, 302, 307, 308}) {
        server.route("POST", QStringLiteral("/token"), StandInReply::redirect(target, status));
        TestPublisher d;
        QNetworkRequest request(server.url("/token"));
        request.setRawHeader("Authorization", "Bearer abc");
        ASSERT_NE(d.SendRequest("POST", request, "code=1", nullptr), nullptr);
        spinUntil([&] { return !d.replies.empty(); });
        ASSERT_EQ(d.replies.size(), 1u) << status;
        // The redirect itself ends the request: the publisher gets one reply, and it counts as
        // failed.
        EXPECT_FALSE(d.succeeded[0]) << status;
        spinFor(50);
        EXPECT_EQ(elsewhere.connections, 0) << status;
    }
    shared->setRedirectPolicy(policy);
}

TEST_F(PublishNetworkTest, BodiesOverTheLimitFail)
{
    // A body of exactly 16 MiB (16777216 bytes) must still pass and one of 17 MiB must fail, so
    // the limit may not be lower than the first or reach the second.
    struct Row {
        const char* name;
        int bytes;
        bool ok;
    } rows[] = {{"1 KiB", 1024, true}, {"16 MiB", 16 * 1024 * 1024, true}, {"17 MiB", 17 * 1024 * 1024, false}};
    for (const Row& r : rows) {
        server.route("GET", QStringLiteral("/big"), {200, {}, QByteArray(r.bytes, 'x'), 0, false});
        TestPublisher d;
        ASSERT_NE(d.SendRequest("GET", QNetworkRequest(server.url("/big")), {}, nullptr), nullptr);
        spinUntil([&] { return !d.replies.empty(); }, 30000);
        ASSERT_EQ(d.replies.size(), 1u) << r.name;
        // Too long a body is still reported through the usual reply hook, as a failure, so a
        // publisher is not left waiting for it.
        EXPECT_EQ(d.succeeded[0], r.ok) << r.name;
        if (r.ok)
            EXPECT_EQ(d.bodies[0].size(), r.bytes) << r.name;
    }
}

// The stand-in serves the same with reads acknowledged at once (the upload
// benchmark's setting) as with the kernel's delayed ACK: bodies whole, in
// order, on one kept connection.
TEST_F(PublishNetworkTest, BodiesArriveWholeWithEitherAcknowledgement)
{
    server.route("POST", QStringLiteral("/part"), {200, {}, "{}", 0, false});
    for (const bool atOnce : {false, true}) {
        server.acknowledgeAtOnce = atOnce;
        // Cleared for each setting, so that the entries 0 and 1 below belong to this round.
        server.requests.clear();
        const int connectionsBefore = server.connections;
        // The fill letter is derived from the size: 3145735 % 26 is 21, giving 'v', and 1 % 26 is
        // 1, giving 'b'. Bodies that were swapped or mixed up would differ in content as well as
        // in length.
        for (const int bytes : {3 * 1024 * 1024 + 7, 1}) {
            TestPublisher d;
            QNetworkRequest request(server.url("/part"));
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
            ASSERT_NE(d.SendRequest("POST", request, QByteArray(bytes, char('a' + bytes % 26)), nullptr), nullptr);
            spinUntil([&] { return !d.replies.empty(); }, 30000);
            ASSERT_EQ(d.replies.size(), 1u) << atOnce;
            EXPECT_TRUE(d.succeeded[0]) << atOnce;
        }
        ASSERT_EQ(server.requests.size(), 2u) << atOnce;
        EXPECT_EQ(server.requests[0].body, QByteArray(3 * 1024 * 1024 + 7, char('a' + (3 * 1024 * 1024 + 7) % 26)));
        EXPECT_EQ(server.requests[1].body, QByteArray(1, char('a' + 1)));
        // At most one new connection may appear for the two requests, although two dialogs send
        // them. It can be none if the connection from the earlier round is still open.
        EXPECT_LE(server.connections - connectionsBefore, 1) << atOnce;
    }
}

TEST_F(PublishNetworkTest, UntrustedCertificateFails)
{
    // A second server, separate from the fixture's trusted one, whose certificate the client must
    // not accept.
    ServiceStandIn untrusted(false);
    ASSERT_TRUE(untrusted.start());
    untrusted.route("GET", QStringLiteral("/account"), {200, {}, "secret", 0, false});
    TestPublisher d;
    ASSERT_NE(d.SendRequest("GET", QNetworkRequest(untrusted.url("/account")), {}, nullptr), nullptr);
    spinUntil([&] { return !d.replies.empty(); });
    ASSERT_EQ(d.replies.size(), 1u);
    EXPECT_FALSE(d.succeeded[0]);
    // The TLS handshake fails before the HTTP request is written, so the server must not have seen
    // even the path.
    EXPECT_TRUE(untrusted.requests.empty()) << "nothing was sent over the refused connection";
}

// A publisher step as the services' publishers have it: a request; on its
// failure, unless the dialog is closed, the next request.
class StepPublisher : public TestPublisher {
public:
    // The address to request after a failure. While it is empty, the class acts like a plain
    // TestPublisher.
    QUrl next;
    int refused = 0;
    void OnReplyFinished(QNetworkReply* reply) override
    {
        // The base class has to run first, because it records this reply's result, which
        // succeeded.back() then reads.
        TestPublisher::OnReplyFinished(reply);
        if (!next.isEmpty() && !succeeded.back()) {
            // A null return means that the dialog turned the request down. Counting this shows
            // that the step was attempted and did not merely stay out.
            if (!SendRequest("GET", QNetworkRequest(next), {}, nullptr))
                ++refused;
        }
    }
};

TEST_F(PublishNetworkTest, CancelDuringACredentialsCheckSendsNothingAfter)
{
    server.route("GET", QStringLiteral("/verify"), {200, {}, "{}", 3000, false});
    server.route("GET", QStringLiteral("/request_token"), {200, {}, "oauth_token=t", 0, false});
    StepPublisher d;
    d.next = server.url("/request_token");
    d.SetWebView(false);
    d.show();
    ASSERT_NE(d.SendRequest("GET", QNetworkRequest(server.url("/verify")), {}, nullptr), nullptr);
    // Cancel has to come after the request has reached the server but before its answer, so the
    // test waits for the arrival and not for a fixed time.
    spinUntil([&] { return server.count("GET", "/verify") == 1; });
    d.form().btnCancel->click();
    // QNetworkReply::abort() emits finished() before it returns, so the reply hook has already run
    // when click() comes back.
    ASSERT_EQ(d.replies.size(), 1u) << "the abort ends the reply at once";
    // The order matters: if the abort came first, the hook would see an open dialog and send the
    // next request from within the cancellation.
    EXPECT_TRUE(d.closedAtFinish[0]) << "closed before the abort";
    EXPECT_EQ(d.refused, 1) << "the failed check would have sent the next request";
    spinFor(200);
    EXPECT_EQ(server.count("GET", "/request_token"), 0);
    EXPECT_EQ(server.requests.size(), 1u);
}

TEST_F(PublishNetworkTest, CancelDuringAnUploadLeavesNoCompletedUpload)
{
    server.route("POST", QStringLiteral("/upload"), {200, {}, "{\"id\":1}", 0, false});
    // At 64 KiB a tick the 8 MiB body needs 128 ticks, which leaves room for a Cancel in the
    // middle of it.
    server.bytesPerTick = 64 * 1024; // 8 MiB take more than a second to arrive
    TestPublisher d;
    d.SetWebView(false);
    bool sent = false;
    d.onUpload = [&](TestPublisher& p) {
        QNetworkReply* reply =
            p.SendRequest("POST", QNetworkRequest(server.url("/upload")), QByteArray(8 * 1024 * 1024, 'j'), nullptr);
        // Kept for a check after exec(), so that a request which was refused at the start is not
        // taken for a cancelled one.
        sent = reply != nullptr;
        if (reply)
            QObject::connect(reply, &QNetworkReply::uploadProgress, &p, [&p](qint64 done, qint64) {
                if (done > 0)
                    QTimer::singleShot(100, p.form().btnCancel, &QPushButton::click);
            });
    };
    QTimer::singleShot(0, d.form().btnUpload, &QPushButton::click);
    d.exec();
    ASSERT_TRUE(sent);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    spinFor(300);
    // The request must not be recorded as a finished one, although part of its body had already
    // arrived.
    EXPECT_EQ(server.count("POST", "/upload"), 0);
    // Shows that the upload had reached the server. Without this check, a count of 0 would also
    // fit a request that was never sent.
    EXPECT_GE(server.connections, 1);
}

TEST_F(PublishNetworkTest, CancelWhilePreparingTheImageUploadsNothing)
{
    server.route("POST", QStringLiteral("/upload"), {200, {}, "{}", 0, false});
    TestPublisher d;
    DataStorage::PixelPlane plane(DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpace::RGB, false),
                     DataStorage::ctUInt8, SizeT<int>(8000, 6000));
    d.SetDataSource(QStringLiteral("big"), Document::shared_ptr<Document::MetaData>(), DataStorage::DataPyramid(plane));
    d.SetWebView(false);
    d.onUpload = [&](TestPublisher& p) {
        p.StartSaving();
        // The timer fires while WaitSaving() waits below, as that call keeps processing events.
        QTimer::singleShot(100, p.form().btnCancel, &QPushButton::click);
        // The result has to be tested before uploading: after a cancel the wait returns false and
        // there is no finished image to send.
        if (p.WaitSaving())
            p.SendRequest("POST", QNetworkRequest(server.url("/upload")), p.imageData(), nullptr);
    };
    QTimer::singleShot(0, d.form().btnUpload, &QPushButton::click);
    d.exec();
    spinFor(100);
    // Stricter than counting requests, as not even a connection may have been opened.
    EXPECT_EQ(server.connections, 0);
}

TEST(PublishMultipart, PartHeadersCannotAddHeaders)
{
    // A quote, a backslash and a control character are each replaced by one underscore, so CR and
    // LF together give two: "x.jpeg__X-Injected: 1". The rest of that text stays, but as part of
    // the file name and not as a header line. Bytes of UTF-8 characters are kept.
    struct Row {
        const char* name;
        QString fileName;
        const char* written;
    } rows[] = {
        {"plain", QStringLiteral("IMG_1234.jpeg"), "IMG_1234.jpeg"},
        {"quote", QStringLiteral("a\"b.jpeg"), "a_b.jpeg"},
        {"backslash", QStringLiteral("a\\b.jpeg"), "a_b.jpeg"},
        {"CRLF header", QStringLiteral("x.jpeg\r\nX-Injected: 1"), "x.jpeg__X-Injected: 1"},
        {"bare LF", QStringLiteral("x\ny"), "x_y"},
        {"tab and DEL", QStringLiteral("a\tb") + QChar(0x7F), "a_b_"},
        {"UTF-8 kept", QString::fromUtf8("\xe5\x86\x99\xe7\x9c\x9f.png"), "\xe5\x86\x99\xe7\x9c\x9f.png"},
    };
    for (const Row& r : rows) {
        // The header function also writes the boundary line that opens the part. The caller adds
        // the data, a line break and, after the last part, the closing boundary.
        QByteArray body = Publish::MultipartPartHeader(QStringLiteral("status"));
        body += "hello\r\n";
        body += Publish::MultipartPartHeader(QStringLiteral("media"), r.fileName, "image/jpeg");
        // The data contains a line break of its own, so the parser has to end the part at the
        // boundary and not at the first CRLF. The length, 15, counts the bytes of the literal
        // without its final zero.
        body += QByteArray("\xff\xd8 data \r\n more", 15);
        body += "\r\n--" + QByteArray(Publish::kMultipartBoundary) + "--\r\n";
        std::vector<MultipartPart> parts;
        QString error;
        ASSERT_TRUE(ParseMultipart(body, Publish::kMultipartBoundary, &parts, &error)) << r.name << ": "
                                                                                          << error.toStdString();
        ASSERT_EQ(parts.size(), 2u) << r.name;
        EXPECT_EQ(parts[0].name, QByteArray("status"));
        EXPECT_EQ(parts[0].data, QByteArray("hello"));
        EXPECT_EQ(parts[1].fileName, QByteArray(r.written)) << r.name;
        // A line break that survived in the file name would start another header line and raise
        // this count to 3.
        EXPECT_EQ(parts[1].headers.size(), 2) << r.name << ": Content-Disposition and Content-Type only";
        EXPECT_EQ(parts[1].headers.value("content-type"), QByteArray("image/jpeg"));
        EXPECT_EQ(parts[1].data, QByteArray("\xff\xd8 data \r\n more", 15)) << r.name;
    }
}

TEST(PublishLinks, OnlyHttpAndHttpsAreOpened)
{
    struct Row {
        const char* url;
        bool openable;
    } rows[] = {
        {"https://www.example.com/photo/1", true}, {"http://example.com/p", true}, {"HTTPS://example.com/", true},
        {"file:///etc/passwd", false},           {"javascript:alert(1)", false}, {"ftp://example.com/x", false},
        {"data:text/html,hi", false},            {"", false},                    {"https://", false},
    };
    // Opening goes to a handler of the test, never to a browser.
    UrlSink sink;
    // Qt calls the handler by the name of its slot, so "open" must match a slot of UrlSink.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &sink, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &sink, "open");
    int expected = 0;
    for (const Row& r : rows) {
        const QUrl url(QString::fromLatin1(r.url));
        EXPECT_EQ(Publish::IsOpenableLink(url), r.openable) << r.url;
        Publish::OpenLink(url);
        // The bool adds 1 or 0. With the rows above the sum is 3, which the sink must have
        // counted.
        expected += r.openable;
    }
    // Handlers apply to the whole process and point to the local sink, so they are removed before
    // it is destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(sink.opened, expected);
}

TEST(PublishConfiguration, ServiceSettingsWithDefaults)
{
    QSettings settings;
    // Removing the group also removes the keys beneath it, so values left by an earlier run cannot
    // hide the default.
    settings.remove(QStringLiteral("Publish/Dropbox"));
    EXPECT_EQ(Publish::ServiceSetting(QStringLiteral("Dropbox"), QStringLiteral("apiHost"),
                                      QStringLiteral("https://api.example")),
              QStringLiteral("https://api.example"));
    settings.setValue(QStringLiteral("Publish/Dropbox/apiHost"), QStringLiteral("https://127.0.0.1:4443"));
    // Writes the value out before ServiceSetting() is asked to read it.
    settings.sync();
    EXPECT_EQ(Publish::ServiceSetting(QStringLiteral("Dropbox"), QStringLiteral("apiHost"),
                                      QStringLiteral("https://api.example")),
              QStringLiteral("https://127.0.0.1:4443"));
    // Without a stored value and without a default the result is an empty string, which the caller
    // has to treat as not configured.
    EXPECT_TRUE(Publish::ServiceSetting(QStringLiteral("Dropbox"), QStringLiteral("clientId")).isEmpty());
    // Takes the local address out again, so that later tests and runs do not use it.
    settings.remove(QStringLiteral("Publish/Dropbox"));
}

} // namespace

} // namespace PublishNetworkTestFile
