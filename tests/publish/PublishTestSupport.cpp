/*
 * Lets a test drive the publishing dialog without a browser or network sign-in. The installed
 * factory gives the dialog a fake view, whose constructor records it so that the test can fetch it
 * with lastView and steer it. Automatic load ends, stops and cookie announcements come from
 * timers, so a test must run the event loop to see them.
 */
#include "tests/publish/PublishTestSupport.h"

#include <QNetworkReply>

namespace PublishTest {

using namespace Ombri;

void FakeCookieStore::loadAllCookies()
{
    m_next = 0;
    // Drops the connection of an earlier call; otherwise each tick would run two handlers and
    // announce two cookies.
    m_timer.disconnect();
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_next >= stored.size()) {
            m_timer.stop();
            return;
        }
        emit cookieAdded(stored[m_next++]);
    });
    m_timer.start(intervalMs);
}

void FakeCookieStore::deleteCookie(const QNetworkCookie& cookie)
{
    deleted.append(cookie);
    stored.removeAll(cookie);
    emit cookieRemoved(cookie);
}

namespace {
FakeSignInView* g_last = nullptr;
}

FakeSignInView* lastView()
{
    return g_last;
}

FakeSignInView::FakeSignInView(QWidget* parent) : m_widget(new QWidget(parent))
{
    g_last = this;
}

FakeSignInView::~FakeSignInView()
{
    if (g_last == this)
        g_last = nullptr;
}

void FakeSignInView::load(const QUrl& url)
{
    loads.push_back(url);
    // Cuts the entries ahead of the current one, as a browser does: at index 1 of three, the
    // history shrinks to two before the new address becomes index 2.
    m_history.resize(size_t(m_index + 1));
    m_history.push_back(url);
    ++m_index;
    loading = true;
    emit loadStarted();
    emit urlChanged(url);
    if (autoFinish)
        QTimer::singleShot(0, this, [this] {
            if (loading)
                finishLoad(true);
        });
}

void FakeSignInView::stop()
{
    ++stops;
    if (loading)
        QTimer::singleShot(0, this, [this] {
            // The load may have ended before this runs, and must not be reported twice.
            if (loading)
                finishLoad(false);
        });
}

void FakeSignInView::back()
{
    if (m_index <= 0)
        return;
    --m_index;
    loading = true;
    emit loadStarted();
    if (autoFinish)
        QTimer::singleShot(0, this, [this] {
            if (loading)
                finishLoad(true);
        });
}

void FakeSignInView::finishLoad(bool ok)
{
    loading = false;
    emit loadFinished(ok);
}

void FakeSignInView::navigate(const QUrl& url)
{
    if (isCallback(url)) {
        emit callbackRequested(url);
        return;
    }
    load(url);
}

TestPublisher::TestPublisher(QWidget* parent, const QString& product) : PublishDialog(parent, product)
{
    m_serviceName = QStringLiteral("Test");
}

void TestPublisher::OnReplyFinished(QNetworkReply* reply)
{
    replies.push_back(reply);
    QByteArray body;
    succeeded.push_back(ReplySucceeded(reply, &body));
    bodies.push_back(body);
    closedAtFinish.push_back(IsClosed());
    if (reply == m_reply)
        m_reply = nullptr;
    // Deletion waits for the event loop, so later the pointers in replies serve only for
    // comparison.
    reply->deleteLater();
}

// The secrets member is declared first, so it exists before its address is installed.
FakeEnvironment::FakeEnvironment()
    : m_previousStore(Platform::setSecretStore(&secrets)),
      m_previousFactory(Publish::SetSignInViewFactory(
          [](QWidget* parent) { return std::unique_ptr<Publish::SignInView>(new FakeSignInView(parent)); }))
{
}

FakeEnvironment::~FakeEnvironment()
{
    Publish::SetSignInViewFactory(std::move(m_previousFactory));
    Platform::setSecretStore(m_previousStore);
}

} // namespace PublishTest
