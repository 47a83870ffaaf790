// The cookie mirror and the sign-out purge with a cookie store that announces
// its cookies from a timer: the purge waits for the quiet period after the
// last announcement, matches domains by substring (exact case), and a second
// Init connects nothing more.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <thread>

#include "publish/StaticCookieStore.h"
#include "tests/publish/PublishTestSupport.h"

namespace StaticCookieStoreTestFile {

using namespace Ombri::Publish;
using PublishTest::FakeCookieStore;

namespace {

QNetworkCookie cookie(const char* name, const char* domain)
{
    QNetworkCookie c(name, "v");
    c.setDomain(QString::fromLatin1(domain));
    c.setPath(QStringLiteral("/"));
    return c;
}

int countIn(const QList<QNetworkCookie>& list, const QNetworkCookie& c)
{
    return int(std::count(list.begin(), list.end(), c));
}

TEST(StaticCookieStore, OneInstance)
{
    StaticCookieStore* a = StaticCookieStore::Inst();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(StaticCookieStore::Inst(), a);
}

TEST(StaticCookieStore, PurgeWaitsForTheLastAnnouncementThenMatchesDomains)
{
    FakeCookieStore store;
    StaticCookieStore::Inst()->Init(&store);
    // Six cookies 50 ms apart: the last arrives 300 ms after the purge began,
    // well after the first quiet period of 100 ms would have ended.
    struct Row {
        const char* name;
        const char* domain;
        bool purged;
    } rows[] = {
        {"other service", "photos.example.org", false},
        {"leading dot", ".example.com", true},
        {"other case", "EXAMPLE.COM", false},
        {"longer host", "www.example.com", true},
        {"unrelated", "tumblr.test", false},
        {"exact, last", "example.com", true},
    };
    for (const Row& r : rows)
        store.stored.append(cookie(r.name, r.domain));

    QTimer quiet;
    PurgeCookiesForDomain(store, quiet, QStringLiteral("example.com"));

    const QList<QNetworkCookie>& mirror = StaticCookieStore::Inst()->cookies();
    for (const Row& r : rows) {
        const QNetworkCookie c = cookie(r.name, r.domain);
        EXPECT_EQ(store.deleted.contains(c), r.purged) << r.name;
        EXPECT_EQ(countIn(mirror, c), r.purged ? 0 : 1) << r.name;
    }
    EXPECT_FALSE(quiet.isActive());
}

TEST(StaticCookieStore, SecondInitConnectsNothingMore)
{
    FakeCookieStore store;
    StaticCookieStore::Inst()->Init(&store);
    StaticCookieStore::Inst()->Init(&store);
    const QNetworkCookie c = cookie("once", "init.test");
    emit store.cookieAdded(c);
    EXPECT_EQ(countIn(StaticCookieStore::Inst()->cookies(), c), 1);
    emit store.cookieAdded(c);
    EXPECT_EQ(countIn(StaticCookieStore::Inst()->cookies(), c), 2) << "duplicates are kept";
    // A removal takes every equal copy.
    emit store.cookieRemoved(c);
    EXPECT_EQ(countIn(StaticCookieStore::Inst()->cookies(), c), 0);
}

TEST(StaticCookieStore, ConnectionsAreRenewedAfterTheStoreIsGone)
{
    const QNetworkCookie c = cookie("renewed", "renew.test");
    {
        FakeCookieStore first;
        StaticCookieStore::Inst()->Init(&first);
    }
    FakeCookieStore second;
    StaticCookieStore::Inst()->Init(&second);
    emit second.cookieAdded(c);
    EXPECT_EQ(countIn(StaticCookieStore::Inst()->cookies(), c), 1);
    emit second.cookieRemoved(c);
}

TEST(StaticCookieStore, AnnouncementFromAnotherThreadIsInTheMirrorWhenItReturns)
{
    FakeCookieStore store;
    StaticCookieStore::Inst()->Init(&store);
    const QNetworkCookie c = cookie("threaded", "thread.test");
    std::atomic<bool> done{false};
    std::atomic<int> seenByEmitter{-1};
    std::thread emitter([&] {
        emit store.cookieAdded(c);
        seenByEmitter.store(countIn(StaticCookieStore::Inst()->cookies(), c));
        done.store(true);
    });
    while (!done.load()) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    emitter.join();
    EXPECT_EQ(seenByEmitter.load(), 1);
    emit store.cookieRemoved(c);
}

} // namespace

} // namespace StaticCookieStoreTestFile
