// The file layer's job thread with a fake owner: enabling, disabling and
// stopping, reports during a disable, the wake-up of a request filled while
// disabled, a disable right after a job was taken, nested fills, destruction
// while a job runs. Nothing here sleeps to synchronise.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSemaphore>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

#include "tests/filedialog/JobOwner.h"
#include "tests/workspace/HangWatchdog.h"

// Qt's count of the events posted to this thread and not yet delivered.
Q_CORE_EXPORT uint qGlobalPostedEventsCount();

namespace FileJobThreadTestFile {

using FileDialogTest::JobOwner;
using OmbriTest::HangWatchdog;


namespace {

constexpr int kDeadlineMs = 20000;

template <class Pred>
bool pumpUntil(Pred pred)
{
    QDeadlineTimer deadline(kDeadlineMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Polls a flag from the worker as a job does between units of work.
bool waitOnWorker(const std::function<bool()>& pred)
{
    QDeadlineTimer deadline(kDeadlineMs);
    QSemaphore never;
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        never.tryAcquire(1, 1);
    }
    return true;
}

TEST(FileJobThread, ARequestFilledWhileDisabledWaitsForTheEnable)
{
    HangWatchdog dog("enable and disable", kDeadlineMs);
    JobOwner owner;
    owner.init(false);
    owner.fill(5);
    owner.fill(6);
    EXPECT_EQ(owner.lastKind, 7);  // the kind is passed through untouched
    owner.WaitEndProcessing();
    EXPECT_EQ(owner.jobCount(), 0u);
    EXPECT_EQ(owner.queued(), 2u);
    owner.SetEnableJobContext(true);
    ASSERT_TRUE(pumpUntil([&] { return owner.reports().size() == 2; }));
    EXPECT_EQ(owner.jobs(), (std::vector<int>{5, 6}));
    owner.SetEnableJobContext(false);
    owner.fill(7);
    owner.WaitEndProcessing();
    EXPECT_EQ(owner.jobCount(), 2u);
    owner.StopJobContext();
    EXPECT_FALSE(owner.thread()->isRunning());
    // A stopped worker starts again with a second init, which makes no second
    // connection: each report arrives once.
    const auto* first = owner.thread();
    owner.init(true);
    EXPECT_EQ(owner.thread(), first);
    ASSERT_TRUE(pumpUntil([&] { return owner.reports().size() == 3; }));
    owner.fill(8);
    ASSERT_TRUE(pumpUntil([&] { return owner.reports().size() == 4; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.reports(), (std::vector<int>{5, 6, 7, 8}));
}

TEST(FileJobThread, AReportSentDuringADisableIsDelivered)
{
    HangWatchdog dog("disable during a job", kDeadlineMs);
    QSemaphore started;
    JobOwner owner;
    owner.onEval = [&](int) {
        started.release();
        // The job reports only once the disable has begun (its cancel is set).
        waitOnWorker([&] { return owner.progress().cancel.load(); });
    };
    owner.init(true);
    owner.fill(21);
    ASSERT_TRUE(started.tryAcquire(1, kDeadlineMs));
    owner.SetEnableJobContext(false);
    EXPECT_EQ(owner.reports(), std::vector<int>{21});
    EXPECT_EQ(owner.cancelSeen(), std::vector<bool>{true});
}

// Every round fills a request while the context is disabled and then enables
// it: the enable must wake the worker, wherever it stands between its test of
// the flag and its wait. Disabling goes through a second init, which does not
// wait, so that the rounds follow each other closely.
TEST(FileJobThread, EveryRequestFilledWhileDisabledIsTakenAfterTheEnable)
{
    HangWatchdog dog("lost wake-up stress", 120000);
    JobOwner owner;
    owner.silent = true;
    owner.init(true);
    constexpr int kRounds = 100000;
    for (int i = 0; i < kRounds; ++i) {
        owner.init(false);
        owner.fill(i);
        owner.SetEnableJobContext(true);
        QDeadlineTimer deadline(kDeadlineMs);
        while (owner.jobCount() != std::size_t(i) + 1 && !deadline.hasExpired())
            std::this_thread::yield();
        ASSERT_EQ(owner.jobCount(), std::size_t(i) + 1) << "round " << i;
    }
    EXPECT_EQ(owner.jobCount(), std::size_t(kRounds));
}

// The worker has taken a job and released its mutex when the disable comes:
// the job still runs (its request has left the queue) and sees the cancel.
TEST(FileJobThread, ADisableRightAfterTheTakeLosesNoRequest)
{
    HangWatchdog dog("disable after the take", kDeadlineMs);
    QSemaphore taken;
    JobOwner owner;
    owner.setAfterTakeHook([&] {
        taken.release();
        waitOnWorker([&] { return owner.progress().cancel.load(); });
    });
    owner.init(true);
    owner.fill(31);
    ASSERT_TRUE(taken.tryAcquire(1, kDeadlineMs));
    owner.SetEnableJobContext(false);
    EXPECT_EQ(owner.jobs(), std::vector<int>{31});
    EXPECT_EQ(owner.cancelSeen(), std::vector<bool>{true});
    EXPECT_EQ(owner.reports(), std::vector<int>{31});
    EXPECT_EQ(owner.queued(), 0u);
}

// Enabling does not clear a cancel that an owner raised for the running job;
// only the reset before the next job does.
TEST(FileJobThread, AnEnableLeavesTheCancelOfTheRunningJob)
{
    HangWatchdog dog("cancel kept", kDeadlineMs);
    QSemaphore started, go;
    JobOwner owner;
    owner.onEval = [&](int v) {
        if (v == 41) {
            started.release();
            go.tryAcquire(1, kDeadlineMs);
        }
    };
    owner.init(true);
    owner.fill(41);
    ASSERT_TRUE(started.tryAcquire(1, kDeadlineMs));
    owner.progress().cancel.store(true);
    owner.SetEnableJobContext(true);  // already enabled: nothing
    owner.InitJobContext(&owner, SLOT(SignalFromWorkThread(int, const void*)), true);
    go.release();
    ASSERT_TRUE(pumpUntil([&] { return owner.reports().size() == 1; }));
    owner.fill(42);
    ASSERT_TRUE(pumpUntil([&] { return owner.reports().size() == 2; }));
    EXPECT_EQ(owner.cancelSeen(), (std::vector<bool>{true, false}));
}

TEST(FileJobThread, AFillInsideAFillIsIgnored)
{
    JobOwner owner;
    owner.init(false);
    owner.onFill = [&](int v) {
        if (v == 1)
            owner.fill(2);
    };
    owner.fill(1);
    EXPECT_EQ(owner.queued(), 1u);
}

TEST(FileJobThread, WithoutAWorkerEverythingIsANoOp)
{
    JobOwner owner;
    owner.fill(1);
    owner.SetEnableJobContext(true);
    owner.WaitEndProcessing();
    owner.StopJobContext();
    EXPECT_EQ(owner.thread(), nullptr);
}

TEST(FileJobThread, TheWorkerRunsAtLowPriority)
{
    JobOwner owner;
    owner.init(false);
    EXPECT_EQ(owner.thread()->priority(), QThread::LowPriority);
}

// The owner goes while its job runs: its destructor stops the worker, which
// finishes the job, and the job's report reaches the owner while it is whole.
TEST(FileJobThread, DestroyingTheOwnerWhileAJobRunsEnds)
{
    HangWatchdog dog("destruction during a job", kDeadlineMs);
    int reports = 0;
    QSemaphore started, go;
    auto owner = std::make_unique<JobOwner>();
    owner->reportCounter = &reports;
    owner->onEval = [&](int) {
        started.release();
        go.tryAcquire(1, kDeadlineMs);
    };
    owner->init(true);
    owner->fill(51);
    ASSERT_TRUE(started.tryAcquire(1, kDeadlineMs));
    std::thread releaser([&] {
        QSemaphore never;
        never.tryAcquire(1, 30);  // let the destructor start waiting first
        go.release();
    });
    owner.reset();
    releaser.join();
    EXPECT_EQ(reports, 1);
}

// A report handler that waits for or stops its own worker returns at once:
// the worker cannot move until the handler returns.
TEST(FileJobThread, WaitAndStopFromInsideAReportReturn)
{
    HangWatchdog dog("wait inside a report", kDeadlineMs);
    JobOwner owner;
    owner.onReport = [&](int) {
        owner.WaitEndProcessing();
        owner.StopJobContext();
    };
    owner.init(true);
    owner.fill(61);
    ASSERT_TRUE(pumpUntil([&] { return owner.reports().size() == 1; }));
    ASSERT_TRUE(pumpUntil([&] { return !owner.thread()->isRunning(); }));
}

} // namespace

namespace {

// The scheduler's state letter of a thread of this process: 'S' while it
// sleeps in a wait.
char threadStateOf(long tid)
{
    QFile f(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!f.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray s = f.readAll();
    const int close = s.lastIndexOf(')');
    return close >= 0 && close + 2 < s.size() ? s.at(close + 2) : '?';
}

} // namespace

// A wait called from a queued call, with the worker's report queued behind
// that call before the event pass began: the report must still reach the
// owner from inside the wait. The worker posts both itself, in that order, and
// the pass starts only once the worker sleeps in its report, so the
// dispatcher's wake-up for the report is taken by the pass that runs the call.
// A timer ends a hang by delivering the report by hand, and the test fails.
TEST(FileJobThread, AWaitInAQueuedCallDeliversTheReportQueuedBehindIt)
{
    enum Wait { WaitEnd, Disable, Stop };
    for (Wait wait : {WaitEnd, Disable, Stop}) {
        SCOPED_TRACE(int(wait));
        JobOwner owner;
        std::atomic<long> workerTid{0};
        bool waitReturned = false, rescued = false;
        owner.onEval = [&](int) {
            workerTid = long(::syscall(SYS_gettid));
            QMetaObject::invokeMethod(
                &owner,
                [&] {
                    if (wait == WaitEnd)
                        owner.WaitEndProcessing();
                    else if (wait == Disable)
                        owner.SetEnableJobContext(false);
                    else
                        owner.StopJobContext();
                    waitReturned = true;
                },
                Qt::QueuedConnection);
        };
        owner.init(true);
        const uint before = qGlobalPostedEventsCount();
        owner.fill(31);
        QDeadlineTimer deadline(kDeadlineMs);
        while (!(qGlobalPostedEventsCount() >= before + 2 && workerTid.load() != 0 &&
                 threadStateOf(workerTid.load()) == 'S')) {
            ASSERT_FALSE(deadline.hasExpired());
            std::this_thread::yield();
        }
        HangWatchdog watchdog("a wait inside a queued call", kDeadlineMs);
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, [&] {
            rescued = true;
            QCoreApplication::sendPostedEvents();
        });
        rescue.start(2000);
        ASSERT_TRUE(pumpUntil([&] { return waitReturned; }));
        EXPECT_FALSE(rescued) << "the report behind the call came only by hand";
        EXPECT_EQ(owner.reports(), std::vector<int>{31});
    }
}

} // namespace FileJobThreadTestFile
