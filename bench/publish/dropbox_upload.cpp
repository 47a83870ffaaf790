// A 120,000,000-byte image uploaded by the Dropbox publisher to the local
// HTTPS stand-in (an upload session: the start and two appends of 50 MiB
// chunks, the finish, the shared link) against one plain POST of the same
// bytes through the shared network manager to the same stand-in. Aim: at most
// 1.2 times. The stand-in and its throw-away CA are the publishing tests'
// (openssl makes the certificates at start-up). A real service is another
// machine, not the client's GUI thread: the stand-in runs on a thread of its
// own with its own event loop, for both cases alike, so that neither waits
// for the main thread to serve its requests. Each case runs twice: with the
// kernel's delayed ACK on the stand-in's side (ack_at_once:0) and with every
// read acknowledged at once (ack_at_once:1). Qt leaves Nagle's algorithm on
// and writes a request's headers before its body, so on loopback every
// request with a body waits for the headers' delayed ACK (up to 40 ms), which
// the upload's four such requests pay four times and the single POST once. Settings and the secret store
// are kept in memory and a temporary folder; the sign-in view is a stand-in
// without Chromium, never shown a page since the token is stored.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "platform/SecretStore.h"
#include "publish/CookieStore.h"
#include "publish/DropboxPublisher.h"
#include "publish/PublishHelpers.h"
#include "publish/SignInView.h"
#include "tests/publish/ServiceStandIn.h"

namespace {

using namespace Ombri;
using Publish::DropboxPublisher;

constexpr int kImageBytes = 120000000;
const char kToken[] = "bench-token";

class NoCookies : public Publish::CookieStore {
public:
    void loadAllCookies() override {}
    void deleteCookie(const QNetworkCookie&) override {}
};

// Loads nothing: the stored token skips the sign-in page.
class BlankView : public Publish::SignInView {
public:
    explicit BlankView(QWidget* parent) : m_widget(new QWidget(parent)) {}
    QWidget* widget() override { return m_widget; }
    void load(const QUrl& url) override { m_url = url; }
    void stop() override {}
    void back() override {}
    int historyIndex() const override { return 0; }
    QUrl url() const override { return m_url; }
    Publish::CookieStore* cookieStore() override { return &m_cookies; }

private:
    QWidget* m_widget;
    QUrl m_url;
    NoCookies m_cookies;
};

class BenchDropbox : public DropboxPublisher {
public:
    BenchDropbox() : DropboxPublisher(nullptr, QString()) {}
    using PublishDialog::m_imageData;
};

template <typename F>
bool waitFor(F done, int ms)
{
    QElapsedTimer t;
    t.start();
    QTimer tick;
    tick.start(5);
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

QByteArray imageBytes()
{
    QByteArray bytes(kImageBytes, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (int i = 0; i + 4 <= kImageBytes; i += 4) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        memcpy(bytes.data() + i, &x, 4);
    }
    return bytes;
}

// The stand-in made, served and ended on a thread of its own: its server and
// sockets live there, and the bench touches its routes and records only
// through `call`, which runs in that thread and waits for it.
class StandInThread {
public:
    StandInThread()
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        inThread([this] { m_server.reset(new PublishTest::ServiceStandIn); });
    }
    ~StandInThread()
    {
        inThread([this] { m_server.reset(); });
        m_thread.quit();
        m_thread.wait();
    }
    // Runs `f` with the stand-in in its thread and waits for it.
    template <typename F>
    void call(F f)
    {
        inThread([&] { f(m_server.get()); });
    }
    bool start()
    {
        bool ok = false;
        call([&](PublishTest::ServiceStandIn* s) { ok = s->start(); });
        return ok;
    }
    QUrl url(const QString& path)
    {
        QUrl u;
        call([&](PublishTest::ServiceStandIn* s) { u = s->url(path); });
        return u;
    }
    void acknowledgeAtOnce(bool on)
    {
        call([&](PublishTest::ServiceStandIn* s) { s->acknowledgeAtOnce = on; });
    }
    int connections()
    {
        int n = 0;
        call([&](PublishTest::ServiceStandIn* s) { n = s->connections; });
        return n;
    }
    int count(const QByteArray& method, const QString& path)
    {
        int n = 0;
        call([&](PublishTest::ServiceStandIn* s) { n = s->count(method, path); });
        return n;
    }
    void clearRequests()
    {
        call([&](PublishTest::ServiceStandIn* s) { s->requests.clear(); });
    }
    void route(const QByteArray& method, const QString& path, const PublishTest::StandInReply& reply)
    {
        call([&](PublishTest::ServiceStandIn* s) { s->route(method, path, reply); });
    }

private:
    template <typename F>
    void inThread(F f)
    {
        QMetaObject::invokeMethod(&m_context, f, Qt::BlockingQueuedConnection);
    }

    QThread m_thread;
    QObject m_context;
    std::unique_ptr<PublishTest::ServiceStandIn> m_server;
};

// The stand-in playing the Dropbox interface, the settings pointed at it and
// the token stored: made once for every case.
struct Service {
    QTemporaryDir settingsDir;
    Platform::MemorySecretStore secrets;
    std::unique_ptr<PublishTest::TrustTestCa> trust;
    std::unique_ptr<StandInThread> server;
    QByteArray image = imageBytes();
    bool ok = false;

    Service()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        if (!PublishTest::testCertificates().ok)
            return;
        trust.reset(new PublishTest::TrustTestCa);
        server.reset(new StandInThread);
        if (!server->start())
            return;
        Platform::setSecretStore(&secrets);
        Publish::SetSignInViewFactory(
            [](QWidget* parent) { return std::unique_ptr<Publish::SignInView>(new BlankView(parent)); });
        const QString base = server->url(QString()).toString();
        QSettings settings;
        for (const char* key : {"ApiUrl", "ContentUploadUrl", "ContentUrl", "WebUrl"})
            settings.setValue(QStringLiteral("Publish/Dropbox/") + QLatin1String(key), base);
        settings.setValue(QStringLiteral("Publish/Dropbox/AppKey"), QStringLiteral("benchkey"));
        settings.setValue(QStringLiteral("Publish/Dropbox/RedirectUrl"), QStringLiteral("http://127.0.0.1:9/cb/"));
        settings.sync();
        secrets.put(QStringLiteral("Dropbox"), QStringLiteral("auth_token"), QString::fromLatin1(kToken));

        using PublishTest::StandInReply;
        server->route("POST", QStringLiteral("/2/users/get_current_account"),
                      {200, {}, "{\"name\": {\"display_name\": \"Jane\"}}", 0, false});
        server->route("POST", QStringLiteral("/2/files/list_folder"),
                      {200, {}, "{\"entries\": [], \"cursor\": \"\", \"has_more\": false}", 0, false});
        server->route("POST", QStringLiteral("/2/files/upload_session/start"),
                      {200, {}, "{\"session_id\": \"s1\"}", 0, false});
        server->route("POST", QStringLiteral("/2/files/upload_session/append_v2"), {200, {}, "null", 0, false});
        server->route("POST", QStringLiteral("/2/files/upload_session/finish"),
                      {200, {}, "{\"path_display\": \"/IMG.jpeg\"}", 0, false});
        server->route("POST", QStringLiteral("/2/sharing/create_shared_link_with_settings"),
                      {200, {}, "{\"url\": \"https://dropbox.test/s/1\"}", 0, false});
        server->route("POST", QStringLiteral("/plain"), {200, {}, "{}", 0, false});
        ok = true;
    }
};

// Ended in main, while the application and its event loop still exist.
std::unique_ptr<Service>& serviceSlot()
{
    static std::unique_ptr<Service> s;
    return s;
}

Service& service()
{
    if (!serviceSlot())
        serviceSlot().reset(new Service);
    return *serviceSlot();
}

void BM_PlainPost(benchmark::State& state)
{
    Service& s = service();
    if (!s.ok) {
        state.SkipWithError("the stand-in could not start (openssl, tools/make-test-ca.sh)");
        return;
    }
    s.server->acknowledgeAtOnce(state.range(0) != 0);
    const QUrl plainUrl = s.server->url(QStringLiteral("/plain"));
    const int connectionsBefore = s.server->connections();
    for (auto _ : state) {
        QNetworkRequest request(plainUrl);
        request.setRawHeader("Authorization", QByteArray("Bearer ") + kToken);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
        QNetworkReply* reply = Publish::SharedNetworkManager()->post(request, s.image);
        if (!waitFor([&] { return reply->isFinished(); }, 120000) || reply->error() != QNetworkReply::NoError)
            state.SkipWithError("the plain POST failed");
        reply->deleteLater();
        state.PauseTiming();
        s.server->clearRequests();
        state.ResumeTiming();
    }
    // New TLS connections per POST (a kept connection makes this near 0).
    state.counters["connections"] = benchmark::Counter(double(s.server->connections() - connectionsBefore),
                                                       benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(state.iterations() * qint64(kImageBytes));
}

void BM_DropboxUpload(benchmark::State& state)
{
    Service& s = service();
    if (!s.ok) {
        state.SkipWithError("the stand-in could not start (openssl, tools/make-test-ca.sh)");
        return;
    }
    const DataStorage::DataPyramid pyramid(DataStorage::PixelPlane(
        DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpace::RGB, false), DataStorage::ctUInt8,
        SizeT<int>(64, 48)));
    s.server->acknowledgeAtOnce(state.range(0) != 0);
    int connections = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<BenchDropbox> d(new BenchDropbox);
        d->SetDataSource(QStringLiteral("IMG"), Document::shared_ptr<Document::MetaData>(), pyramid);
        d->show();
        if (!waitFor([&] { return d->state() == DropboxPublisher::ChoosingFolder; }, 30000) || !d->WaitSaving()) {
            state.SkipWithError("the publisher did not reach the folder choice");
            break;
        }
        d->m_imageData = s.image;
        const int connectionsBefore = s.server->connections();
        state.ResumeTiming();
        d->OnUploadPressed();
        if (!waitFor([&] { return d->state() == DropboxPublisher::Published; }, 120000)) {
            state.SkipWithError("the upload did not end");
            break;
        }
        state.PauseTiming();
        connections += s.server->connections() - connectionsBefore;
        if (s.server->count("POST", QStringLiteral("/2/files/upload_session/append_v2")) != 2)
            state.SkipWithError("not the two appends of 50 MiB chunks");
        d.reset();
        s.server->clearRequests();
        state.ResumeTiming();
    }
    // New TLS connections per upload of five requests.
    state.counters["connections"] = benchmark::Counter(double(connections), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(state.iterations() * qint64(kImageBytes));
}

BENCHMARK(BM_PlainPost)
    ->ArgName("ack_at_once")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
BENCHMARK(BM_DropboxUpload)
    ->ArgName("ack_at_once")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("OMBRI_TEST_CA_SCRIPT"))
        qputenv("OMBRI_TEST_CA_SCRIPT", OMBRI_TEST_CA_SCRIPT_PATH);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("OmbriBench"));
    QCoreApplication::setApplicationName(QStringLiteral("dropbox_upload"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    serviceSlot().reset();
    return 0;
}
