/*
 * Mirrors the cookies a CookieStore announces and uses that list to delete one service's cookies.
 * Init connects the store's signals to the mirror, handing announcements over to the mirror's
 * thread. PurgeCookiesForDomain has the store announce everything, waits for silence, then picks
 * the matching cookies from the mirror; without an earlier Init the mirror would have nothing to
 * pick from.
 */
#include "publish/StaticCookieStore.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

#include "publish/CookieStore.h"

namespace Ombri {
namespace Publish {

namespace {
// Stays readable after the mirror's destructor has run, which is how Inst knows to return null
// during program exit.
std::atomic<bool> g_destroyed{false};
constexpr int kQuietPeriodMs = 100;
constexpr unsigned long kCookieWaitStepMs = 10;
} // namespace

// The mirror's constructor and destructor are private; this friend is what lets a static object
// contain one.
struct StaticCookieStoreHolder {
    StaticCookieStore store;
};

StaticCookieStore::StaticCookieStore()
{
    // Lets cookies travel as arguments of queued signals, which need a registered type.
    qRegisterMetaType<QNetworkCookie>("QNetworkCookie");
}

StaticCookieStore::~StaticCookieStore()
{
    g_destroyed.store(true);
}

StaticCookieStore* StaticCookieStore::Inst()
{
    if (g_destroyed.load())
        return nullptr;
    // A function-local static: its initialisation is locked.
    static StaticCookieStoreHolder holder;
    return g_destroyed.load() ? nullptr : &holder.store;
}

void StaticCookieStore::Init(CookieStore* store)
{
    if (!store)
        return;
    // Announcements from another thread wait until the mirror has them.
    auto deliver = [this](void (StaticCookieStore::*slot)(const QNetworkCookie&), const QNetworkCookie& c) {
        // A blocking queued call to the current thread would deadlock, hence the direct call here.
        // From another thread, the mirror's thread must be processing events or the announcing
        // thread stays blocked.
        if (QThread::currentThread() == thread())
            (this->*slot)(c);
        else
            QMetaObject::invokeMethod(this, [this, slot, c] { (this->*slot)(c); }, Qt::BlockingQueuedConnection);
    };
    // A connection tests false again once its store is destroyed, so a later store can be
    // connected.
    if (!m_addedConnection)
        m_addedConnection = connect(store, &CookieStore::cookieAdded, this,
                                    [deliver](const QNetworkCookie& c) { deliver(&StaticCookieStore::OnCookieAdded, c); },
                                    Qt::DirectConnection);
    if (!m_removedConnection)
        m_removedConnection = connect(
            store, &CookieStore::cookieRemoved, this,
            [deliver](const QNetworkCookie& c) { deliver(&StaticCookieStore::OnCookieRemoved, c); }, Qt::DirectConnection);
}

void StaticCookieStore::OnCookieAdded(const QNetworkCookie& cookie)
{
    m_cookies.append(cookie);
}

void StaticCookieStore::OnCookieRemoved(const QNetworkCookie& cookie)
{
    m_cookies.removeAll(cookie);
}

void PurgeCookiesForDomain(CookieStore& store, QTimer& quietTimer, const QString& domain)
{
    quietTimer.setSingleShot(true);
    quietTimer.start(kQuietPeriodMs);
    // Connected before loading starts, so that the first announcement already extends the wait.
    const QMetaObject::Connection restart =
        QObject::connect(&store, &CookieStore::cookieAdded, &quietTimer, [&quietTimer] { quietTimer.start(kQuietPeriodMs); });
    store.loadAllCookies();
    // A remaining time of 0 also ends the wait, even if the timeout event has not been processed
    // yet.
    while (quietTimer.isActive() && quietTimer.remainingTime() != 0) {
        QThread::msleep(kCookieWaitStepMs);
        QCoreApplication::processEvents();
    }
    QObject::disconnect(restart);

    StaticCookieStore* mirror = StaticCookieStore::Inst();
    if (!mirror)
        return;
    // Collected first, because deleting may make the store announce removals, which change the
    // mirror's list during the loop.
    QList<QNetworkCookie> doomed;
    for (const QNetworkCookie& c : mirror->cookies())
        if (c.domain().contains(domain, Qt::CaseSensitive))
            doomed.append(c);
    for (const QNetworkCookie& c : doomed)
        store.deleteCookie(c);
}

} // namespace Publish
} // namespace Ombri
