// The job mechanism: one worker per owner, no queue, blocking reports, polling
// waits. The worker is held at chosen points by semaphores that the test
// releases; nothing here sleeps to synchronise.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMetaType>
#include <QSemaphore>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

#include "tests/workspace/HangWatchdog.h"
#include "tests/workspace/JobTestOwner.h"

// Qt's count of the events posted to this thread and not yet delivered.
Q_CORE_EXPORT uint qGlobalPostedEventsCount();

namespace JobContextTestFile {

using OmbriTest::HangWatchdog;
using OmbriTest::JobTestOwner;


namespace {

constexpr int kDeadlineMs = 20000;
// Where a test ends a hang itself: far beyond what the job takes.
constexpr int kRescueMs = 2000;

// Processes events until pred holds; false when it still fails at the deadline
// (the deadline only turns a broken mechanism into a failure instead of a hang).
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

bool acquire(QSemaphore& s)
{
    return s.tryAcquire(1, kDeadlineMs);
}

// The scheduler's state letter of a thread of this process: 'S' while it
// sleeps in a wait.
char threadState(long tid)
{
    QFile f(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!f.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray s = f.readAll();
    const int close = s.lastIndexOf(')');
    return close >= 0 && close + 2 < s.size() ? s.at(close + 2) : '?';
}

} // namespace

TEST(JobContextTest, ReportTypeIsRegisteredBeforeTheFirstConnection)
{
    JobTestOwner owner;
    owner.init(false);
    EXPECT_NE(QMetaType::type("const void*"), static_cast<int>(QMetaType::UnknownType));
    // A plain queued connection of the report signal needs the type too.
    JobTestOwner other;
    const auto c = QObject::connect(owner.thread(), SIGNAL(SignalToGUI(int, const void*)), &other,
                                    SLOT(SignalFromWorkThread(int, const void*)), Qt::QueuedConnection);
    EXPECT_TRUE(static_cast<bool>(c));
}

TEST(JobContextTest, ThreeFillsDuringAJobGiveOneFurtherJobWithTheThirdsData)
{
    QSemaphore started, gate;
    JobTestOwner owner;
    owner.onEval = [&](int data) {
        if (data == 1) {
            started.release();
            gate.acquire();
        }
    };
    owner.init(true);
    const int first = 1, a = 2, b = 3, c = 4;
    owner.FillJobData(&first);
    ASSERT_TRUE(acquire(started));
    EXPECT_TRUE(owner.JobInProcessing());
    owner.FillJobData(&a);
    owner.FillJobData(&b);
    owner.FillJobData(&c);
    gate.release();
    owner.WaitEndProcessing(true);
    EXPECT_EQ(owner.jobs(), (std::vector<int>{1, 4}));
    EXPECT_EQ(owner.reports(), (std::vector<int>{1, 4}));
    EXPECT_FALSE(owner.JobInProcessing());
}

TEST(JobContextTest, AFillWhileDisabledRunsOnceOnEnable)
{
    JobTestOwner owner;
    owner.init(false);
    const int data = 7;
    owner.FillJobData(&data);
    owner.WaitEndProcessing(true);
    EXPECT_TRUE(owner.jobs().empty());
    EXPECT_FALSE(owner.IsEnabledJobContext());

    owner.SetEnableJobContext(true);
    EXPECT_TRUE(owner.IsEnabledJobContext());
    owner.WaitEndProcessing(true);
    EXPECT_EQ(owner.jobs(), std::vector<int>{7});
    // Enabling again (a disable and an enable) finds nothing left to do.
    owner.SetEnableJobContext(false);
    owner.SetEnableJobContext(true);
    owner.WaitEndProcessing(true);
    EXPECT_EQ(owner.jobs(), std::vector<int>{7});
}

TEST(JobContextTest, DisablingWhileAJobIsBlockedInAReportReturnsOnceTheReportIsHandled)
{
    QSemaphore reporting;
    std::atomic<bool> jobReturned{false};
    JobTestOwner owner;
    owner.onEval = [&](int) { reporting.release(); };
    owner.afterReport = [&] { jobReturned = true; };
    owner.init(true);
    const int data = 5;
    owner.FillJobData(&data);
    // The worker is about to block in its report; the GUI thread has not run it.
    ASSERT_TRUE(acquire(reporting));
    owner.SetEnableJobContext(false);
    EXPECT_EQ(owner.reports(), std::vector<int>{5});
    EXPECT_TRUE(jobReturned.load());
    EXPECT_FALSE(owner.IsEnabledJobContext());
    EXPECT_FALSE(owner.JobInProcessing());
}

// A report handler that runs a nested event loop (a modal box) may reach a
// disable, a wait or a stop of the very context whose worker waits for the handler.
TEST(JobContextTest, DisableAndWaitFromInsideTheReportReturnWithoutWaiting)
{
    JobTestOwner owner;
    bool returnedInside = false;
    owner.onReport = [&](int) {
        HangWatchdog watchdog("disable or wait inside the report", kDeadlineMs);
        owner.WaitEndProcessing(false);
        owner.SetEnableJobContext(false);  // what a cancel button reached from the nested loop does
        owner.WaitEndProcessing(true);
        returnedInside = true;
    };
    owner.init(true);
    const int data = 11;
    owner.FillJobData(&data);
    ASSERT_TRUE(pumpUntil([&] { return returnedInside; }));
    // The disable holds once the report has returned: the job ends, the worker
    // parks and later requests wait for an enable.
    owner.WaitEndProcessing(true);
    EXPECT_FALSE(owner.IsEnabledJobContext());
    EXPECT_FALSE(owner.JobInProcessing());
    const int later = 12;
    owner.FillJobData(&later);
    owner.WaitEndProcessing(true);
    EXPECT_EQ(owner.jobs(), std::vector<int>{11});
    EXPECT_TRUE(owner.thread()->isRunning());
}

TEST(JobContextTest, StopFromInsideTheReportReturnsAndTheWorkerEndsAfterIt)
{
    JobTestOwner owner;
    bool returnedInside = false;
    owner.onReport = [&](int) {
        HangWatchdog watchdog("stop inside the report", kDeadlineMs);
        owner.StopJobContext();
        returnedInside = true;
    };
    owner.init(true);
    const int data = 21;
    owner.FillJobData(&data);
    ASSERT_TRUE(pumpUntil([&] { return returnedInside; }));
    ASSERT_TRUE(pumpUntil([&] { return !owner.thread()->isRunning(); }));
    EXPECT_EQ(owner.jobs(), std::vector<int>{21});
    EXPECT_FALSE(owner.IsEnabledJobContext());
}

// A job may end its own worker: the stop returns at once on the worker thread
// (polling there for the worker to end would never end), and the worker ends
// after the job.
TEST(JobContextTest, StopFromTheJobItselfReturnsAndTheWorkerEndsAfterIt)
{
    std::atomic<bool> returnedInJob{false};
    JobTestOwner owner;
    owner.onEval = [&](int) {
        owner.StopJobContext();
        returnedInJob = true;
    };
    owner.init(true);
    const int data = 25;
    owner.FillJobData(&data);
    ASSERT_TRUE(pumpUntil([&] { return !owner.thread()->isRunning(); }));
    EXPECT_TRUE(returnedInJob.load());
    EXPECT_EQ(owner.reports(), std::vector<int>{25});
}

TEST(JobContextTest, StopThenInitRestartsTheSameWorker)
{
    JobTestOwner owner;
    owner.init(true);
    const Ombri::Document::WorkThread* worker = owner.thread();
    ASSERT_NE(worker, nullptr);
    EXPECT_TRUE(worker->isRunning());
    owner.StopJobContext();
    EXPECT_FALSE(worker->isRunning());
    EXPECT_FALSE(owner.IsEnabledJobContext());
    // A stopped worker takes nothing and a wait returns at once.
    const int data = 31;
    owner.FillJobData(&data);
    owner.WaitEndProcessing(true);
    EXPECT_TRUE(owner.jobs().empty());

    owner.init(true);
    EXPECT_EQ(owner.thread(), worker);
    EXPECT_TRUE(worker->isRunning());
    EXPECT_TRUE(owner.IsEnabledJobContext());
    owner.WaitEndProcessing(true);
    EXPECT_EQ(owner.jobs(), std::vector<int>{31});
}

TEST(JobContextTest, InitAgainChangesOnlyTheEnabledState)
{
    JobTestOwner owner;
    owner.init(false);
    const Ombri::Document::WorkThread* worker = owner.thread();
    const int data = 35;
    owner.FillJobData(&data);
    owner.WaitEndProcessing(true);
    EXPECT_TRUE(owner.jobs().empty());
    // Enabling through a second init runs the stored request, on the same worker
    // and with reports still reaching the first receiver.
    owner.init(true);
    EXPECT_EQ(owner.thread(), worker);
    EXPECT_TRUE(owner.IsEnabledJobContext());
    owner.WaitEndProcessing(true);
    EXPECT_EQ(owner.jobs(), std::vector<int>{35});
    EXPECT_EQ(owner.reports(), std::vector<int>{35});
    owner.init(false);
    EXPECT_FALSE(owner.IsEnabledJobContext());
    owner.FillJobData(&data);
    owner.WaitEndProcessing(true);
    EXPECT_EQ(owner.jobs(), std::vector<int>{35});
}

TEST(JobContextTest, AFillInsideDoFillJobDataIsIgnored)
{
    JobTestOwner owner;
    const int outer = 41, inner = 42;
    int nestedFills = 0;
    owner.onFill = [&] {
        ++nestedFills;
        owner.FillJobData(&inner);  // would deadlock on the worker's mutex if not ignored
    };
    owner.init(true);
    owner.FillJobData(&outer);
    owner.WaitEndProcessing(true);
    EXPECT_EQ(nestedFills, 1);
    EXPECT_EQ(owner.jobs(), std::vector<int>{41});
}

TEST(JobContextTest, JobInProcessingDuringAFill)
{
    QSemaphore started, gate;
    std::vector<bool> seenInFill;
    JobTestOwner owner;
    owner.onFill = [&] { seenInFill.push_back(owner.JobInProcessing()); };
    owner.onEval = [&](int data) {
        if (data == 1) {
            started.release();
            gate.acquire();
        }
    };
    owner.init(true);
    owner.WaitEndProcessing(true);  // parked
    const int first = 1, second = 2;
    // Parked worker: false, though the fill is about to set newData.
    owner.FillJobData(&first);
    ASSERT_TRUE(acquire(started));
    // A job is running: true.
    owner.FillJobData(&second);
    gate.release();
    owner.WaitEndProcessing(true);
    EXPECT_EQ(seenInFill, (std::vector<bool>{false, true}));
    EXPECT_EQ(owner.jobs(), (std::vector<int>{1, 2}));
}

TEST(JobContextTest, WaitReturnsAtOnceOnTheWorkerAndWithoutARunningWorker)
{
    JobTestOwner none;
    none.WaitEndProcessing(true);  // no worker
    none.StopJobContext();
    EXPECT_FALSE(none.JobInProcessing());
    EXPECT_FALSE(none.IsEnabledJobContext());

    std::atomic<bool> waitedInJob{false};
    JobTestOwner owner;
    owner.onEval = [&](int) {
        owner.WaitEndProcessing(true);  // on the worker thread itself
        waitedInJob = true;
    };
    owner.init(true);
    const int data = 51;
    owner.FillJobData(&data);
    ASSERT_TRUE(pumpUntil([&] { return !owner.JobInProcessing(); }));
    EXPECT_TRUE(waitedInJob.load());
    owner.StopJobContext();
    owner.WaitEndProcessing(true);  // stopped worker
    EXPECT_FALSE(owner.JobInProcessing());
}

TEST(JobContextTest, ADisableCancelsTheRunningJobAndWaitsForIt)
{
    QSemaphore started;
    std::atomic<bool> sawCancel{false};
    JobTestOwner owner;
    owner.onEval = [&](int) {
        started.release();
        QDeadlineTimer deadline(kDeadlineMs);
        QSemaphore never;
        while (!owner.progress().cancel.load() && !deadline.hasExpired())
            never.tryAcquire(1, 1);
        sawCancel = owner.progress().cancel.load();
    };
    owner.init(true);
    const int data = 65;
    owner.FillJobData(&data);
    ASSERT_TRUE(acquire(started));
    // The base alone, without the owner's own cancel.
    owner.WorkJobContext::SetEnableJobContext(false);
    EXPECT_TRUE(sawCancel.load());
    EXPECT_FALSE(owner.JobInProcessing());
    EXPECT_EQ(owner.reports(), std::vector<int>{65});
    // The next job starts without the cancel.
    std::atomic<bool> cancelAtStart{true};
    owner.onEval = [&](int) { cancelAtStart = owner.progress().cancel.load(); };
    owner.WorkJobContext::SetEnableJobContext(true);
    owner.FillJobData(&data);
    owner.WaitEndProcessing(true);
    EXPECT_FALSE(cancelAtStart.load());
}

// A threaded filter's disable sets the cancel flag itself and then calls the
// base. Here that happens while the worker is inside PrepareJobData, before it
// resets the progress object for the job: the job must still see the cancel
// (and must run: it was taken while the context was enabled).
TEST(JobContextTest, ACancelSetWhileTheWorkerTakesAJobReachesThatJob)
{
    // The worker's steps after PrepareJobData race with the disable; a few
    // rounds give each ordering its chance.
    for (int round = 0; round < 10 && !::testing::Test::HasFailure(); ++round) {
        QSemaphore inPrepare, prepareGo;
        std::atomic<bool> holdPrepare{false};
        std::atomic<bool> sawCancel{false};
        JobTestOwner owner;
        owner.onPrepare = [&] {
            if (holdPrepare.load()) {
                holdPrepare = false;
                inPrepare.release();
                prepareGo.acquire();
            }
        };
        owner.onEval = [&](int) {
            // Poll the flag as a job does between tiles; the deadline turns a lost
            // cancel into a failure instead of a long wait.
            QDeadlineTimer deadline(kDeadlineMs);
            QSemaphore never;
            while (!owner.progress().cancel.load() && !deadline.hasExpired())
                never.tryAcquire(1, 1);
            sawCancel = owner.progress().cancel.load();
        };
        owner.init(true);
        owner.WaitEndProcessing(true);
        holdPrepare = true;
        const int data = 61;
        owner.FillJobData(&data);
        ASSERT_TRUE(acquire(inPrepare));
        // The worker holds its mutex inside PrepareJobData; the owner's disable
        // sets the cancel flag now and lets the worker go on just before the base
        // takes the mutex.
        owner.beforeBaseEnable = [&] { prepareGo.release(); };
        owner.SetEnableJobContext(false);
        EXPECT_EQ(owner.jobs(), std::vector<int>{61}) << "round " << round;
        EXPECT_TRUE(sawCancel.load()) << "round " << round;
        EXPECT_FALSE(owner.JobInProcessing());
    }
}

// The worker resets the progress object for a job while it still holds its
// mutex. Here a helper holds the progress object's mutex, so the worker stands
// inside that reset; a disable that could take the worker's mutex meanwhile
// would set the cancel that the reset then erases. The helper lets go once the
// context is disabled, or after a short while when the disable cannot get in.
TEST(JobContextTest, TheResetBeforeAJobCannotEraseTheCancelOfADisable)
{
    QSemaphore inPrepare, prepareGo, locked;
    std::atomic<bool> holdPrepare{false};
    std::atomic<bool> sawCancel{false};
    JobTestOwner owner;
    owner.onPrepare = [&] {
        if (holdPrepare.load()) {
            holdPrepare = false;
            inPrepare.release();
            prepareGo.acquire();
        }
    };
    owner.onEval = [&](int) {
        QDeadlineTimer deadline(kDeadlineMs);
        QSemaphore never;
        while (!owner.progress().cancel.load() && !deadline.hasExpired())
            never.tryAcquire(1, 1);
        sawCancel = owner.progress().cancel.load();
    };
    owner.init(true);
    owner.WaitEndProcessing(true);
    holdPrepare = true;
    const int data = 63;
    owner.FillJobData(&data);
    ASSERT_TRUE(acquire(inPrepare));
    std::thread helper([&] {
        std::lock_guard<std::recursive_mutex> hold(owner.progress().mutex);
        locked.release();
        QDeadlineTimer grace(300);
        QSemaphore never;
        while (owner.IsEnabledJobContext() && !grace.hasExpired())
            never.tryAcquire(1, 1);
    });
    ASSERT_TRUE(acquire(locked));
    prepareGo.release();
    owner.WorkJobContext::SetEnableJobContext(false);
    helper.join();
    EXPECT_EQ(owner.jobs(), std::vector<int>{63});
    EXPECT_TRUE(sawCancel.load());
}

TEST(JobContextTest, ProgressIsResetBeforeEachJob)
{
    JobTestOwner owner;
    std::atomic<int> doneAtStart{-1};
    std::atomic<bool> cancelAtStart{true};
    owner.onEval = [&](int) {
        doneAtStart = owner.progress().done.load();
        cancelAtStart = owner.progress().cancel.load();
    };
    owner.init(true);
    owner.progress().setTotal(10);
    owner.progress().step(4);
    owner.progress().cancel.store(true);
    const int data = 71;
    owner.FillJobData(&data);
    owner.WaitEndProcessing(true);
    EXPECT_EQ(doneAtStart.load(), 0);
    EXPECT_FALSE(cancelAtStart.load());
}

TEST(JobContextTest, DestroyingAnOwnerWithAParkedWorkerEnds)
{
    auto owner = std::make_unique<JobTestOwner>();
    owner->init(true);
    const int data = 81;
    owner->FillJobData(&data);
    owner->WaitEndProcessing(true);
    ASSERT_TRUE(owner->thread()->isRunning());
    owner.reset();
    SUCCEED();
}

// The owner stops its context in its own destructor: the pending report reaches
// the owner while it is still whole (the slot writes the owner's members).
TEST(JobContextTest, DestroyingAnOwnerWhoseWorkerIsBlockedInAReportEnds)
{
    int reports = 0;
    QSemaphore reporting;
    auto owner = std::make_unique<JobTestOwner>();
    owner->reportCounter = &reports;
    owner->onEval = [&](int) { reporting.release(); };
    owner->init(true);
    const int data = 91;
    owner->FillJobData(&data);
    ASSERT_TRUE(acquire(reporting));
    owner.reset();
    EXPECT_EQ(reports, 1);
}

// A job replaced from a queued call: the call waits for the running job inside
// the event loop's pass over the posted events, and the worker's report was
// queued behind the call before that pass began. The report must still reach
// the owner from inside the wait. The worker posts both itself, in that order,
// and the test starts the pass only once the worker sleeps in its report, so the
// dispatcher's wake-up for the report is taken by the pass that runs the call.
// A timer ends a hang by delivering the report by hand, and the test fails.
TEST(JobContextTest, AWaitInAQueuedCallDeliversTheReportQueuedBehindIt)
{
    enum Wait { WaitEnd, Disable, Stop };
    for (Wait wait : {WaitEnd, Disable, Stop}) {
        SCOPED_TRACE(int(wait));
        JobTestOwner owner;
        std::atomic<long> workerTid{0};
        bool waitReturned = false, rescued = false;
        owner.onEval = [&](int) {
            workerTid = long(::syscall(SYS_gettid));
            QMetaObject::invokeMethod(
                &owner,
                [&] {
                    if (wait == WaitEnd)
                        owner.WaitEndProcessing(true);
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
        const int data = 31;
        owner.FillJobData(&data);
        // No event is processed until the call and the report are both queued
        // and the worker sleeps in the report.
        QDeadlineTimer deadline(kDeadlineMs);
        while (!(qGlobalPostedEventsCount() >= before + 2 && workerTid.load() != 0 &&
                 threadState(workerTid.load()) == 'S')) {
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
        rescue.start(kRescueMs);
        ASSERT_TRUE(pumpUntil([&] { return waitReturned; }));
        EXPECT_FALSE(rescued) << "the report behind the call came only by hand";
        EXPECT_EQ(owner.reports(), std::vector<int>{31});
        EXPECT_FALSE(owner.JobInProcessing());
        EXPECT_EQ(owner.thread()->isRunning(), wait != Stop);
    }
}

} // namespace JobContextTestFile
