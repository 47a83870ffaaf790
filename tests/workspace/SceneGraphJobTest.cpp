#include <gtest/gtest.h>

#include <QSemaphore>
#include <QTimer>

#include <atomic>
#include <string>

#include "SceneGraphTestSupport.h"
#include "tests/workspace/HangWatchdog.h"

namespace SceneGraphJobTestFile {

using namespace OmbriTest;
using Ombri::Document::Detail::cSceneGraph;

namespace {

constexpr int W = 1024, H = 640;

// Records every report (pass number, bounds of the reported area, job level) and
// can act from inside a report while the worker stands still.
class WatchedSceneGraph : public cSceneGraph {
public:
    // The worker calls this class's overrides: it stops before they go.
    ~WatchedSceneGraph() override
    {
        releaseStanding();
        StopJobContext();
    }
    struct Report {
        int pass;
        RectT<int> area;
        int level;
        bool hasDirty;
    };
    std::vector<Report> reports;
    std::function<void(const Report&)> inReport;
    // When set, the next job waits at the gate until a disable releases it. Set
    // before the job is handed over (the worker reads it on its own thread).
    std::atomic<bool> holdNextJob{false};
    QSemaphore started, gate;

    void SignalFromWorkThread(int pass, const void* dirty) override
    {
        Report r{pass, RectT<int>(), jobLevel(), dirty != nullptr};
        if (dirty)
            r.area = static_cast<const ChannelsDirty*>(dirty)->UnionRegion().bounds();
        reports.push_back(r);
        cSceneGraph::SignalFromWorkThread(pass, dirty);
        if (inReport)
            inReport(r);
    }
    void SetEnableJobContext(bool enable) override
    {
        // The release runs inside the disable's wait, after the stop word is set.
        // Only a job already at the gate is released: a validation's own disable
        // before it hands the job over (a worker still returning from an earlier
        // stop) must not let that job pass unheld.
        if (!enable && held && holding.load())
            QTimer::singleShot(0, [this] { gate.release(); });
        if (!enable && standing.load()) {
            ++disablesWhileStanding;
            QTimer::singleShot(0, this, [this] { releaseStanding(); });
        }
        cSceneGraph::SetEnableJobContext(enable);
    }
    bool held = false;
    std::atomic<bool> holding{false};

    // When set, the worker stands still after its next job has returned (its
    // reports handled), outside the worker's lock, until releaseStanding or a
    // disable: a request handed over meanwhile stays untaken as long as the test
    // wants.
    std::atomic<bool> holdAfterJob{false};
    std::atomic<bool> standing{false};
    QSemaphore stood;
    int disablesWhileStanding = 0;
    void releaseStanding()
    {
        if (standing.exchange(false))
            gate.release();
    }

protected:
    void EvalJob() override
    {
        if (holdNextJob.exchange(false)) {
            holding.store(true);
            started.release();
            gate.acquire();
            holding.store(false);
        }
        cSceneGraph::EvalJob();
        if (holdAfterJob.exchange(false)) {
            standing.store(true);
            stood.release();
            gate.acquire();
        }
    }
};

std::string describe(const std::vector<WatchedSceneGraph::Report>& v)
{
    std::string s;
    for (const auto& r : v)
        s += "(" + std::to_string(r.pass) + " L" + std::to_string(r.level) + " " + std::to_string(r.area.left) + "," +
             std::to_string(r.area.top) + "," + std::to_string(r.area.right) + "," + std::to_string(r.area.bottom) +
             (r.hasDirty ? "" : " null") + ") ";
    return s;
}

shared_ptr<DocumentData> picture()
{
    shared_ptr<DocumentData> d = makeDocument(W, H, rgba());
    addRaster(d, makePlane(rgba(), ctUInt8, W, H, [](int k, int x, int y) { return k == 3 ? 255 : (x + y * k) % 256; }));
    addRaster(d, makePlane(rgba(), ctUInt8, 300, 200, [](int k, int x, int) { return k == 3 ? 128 : x % 256; }),
              PointT<int>(100, 100), LayerCombiner::Multiply, 0.5f);
    return d;
}

// Built, validated once synchronously (so that the display matches the
// composite), then the whole picture marked changed. With `holdFirstJob` the
// job of that change waits at the gate: the flag is set before the change hands
// the job over, since a worker that took it first would run it unheld.
void prepare(WatchedSceneGraph& sg, FakeView& view, const shared_ptr<DocumentData>& d, bool holdFirstJob = false)
{
    sg.SetImageViewport(&view);
    sg.BuildTree(d, 0, d->activeLayers(), Ombri::Document::sgbmRebuild);
    sg.Validate(Ombri::Document::sgvmSync);
    ASSERT_EQ(sg.state(), 4);
    // The request that building posted finds nothing more to do.
    QCoreApplication::processEvents();
    sg.reports.clear();
    Region all;
    all.add(RectT<int>(0, 0, W, H));
    if (holdFirstJob)
        sg.holdNextJob.store(true);
    sg.InvalidateLayer(1, rgba(), all);
}

} // namespace

// Every job test runs under a watchdog: a broken hand-over between the GUI thread
// and the worker (a wait for a job that never ends, a lock taken twice) ends the
// run with the test's name instead of stalling it. The deadline lies well beyond
// the tests' own bounded waits, which fail first when the jobs are merely slow.
class SceneGraphJobs : public ::testing::Test {
protected:
    static std::string currentTestName()
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("a job test");
    }

private:
    HangWatchdog m_watchdog{currentTestName(), 60000};
};

TEST_F(SceneGraphJobs, QuarterViewGivesTwoReportsVisiblePartFirst)
{
    struct Case {
        double zoom;
        int level;
        RectT<double> view;
        RectT<int> first; // in the level's pixels
    };
    const Case cases[] = {
        {1.0, 0, RectT<double>(10.5, 20.2, 300.0, 200.0), RectT<int>(0, 0, 320, 256)},
        // Level 1: the level-0 view scaled by 1/2 before the grid, so the first
        // pass covers the visible part of the level, not a part twice as far out.
        {0.5, 1, RectT<double>(520.0, 330.0, 1000.0, 600.0), RectT<int>(256, 128, 512, 320)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        shared_ptr<DocumentData> d = picture();
        WatchedSceneGraph sg;
        FakeView view;
        view.rect = RectT<double>(0, 0, W, H);
        prepare(sg, view, d);
        view.rect = c.view;
        view.zoom = c.zoom;
        ASSERT_TRUE(waitUntil([&] { return sg.state() == 4 && !sg.JobInProcessing(); }));
        ASSERT_EQ(sg.reports.size(), 2u) << describe(sg.reports);
        EXPECT_EQ(sg.reports[0].pass, 1);
        EXPECT_EQ(sg.reports[0].level, c.level);
        EXPECT_EQ(sg.reports[0].area, c.first);
        EXPECT_EQ(sg.reports[1].pass, 2);
        EXPECT_EQ(sg.displayPyramid().baseLevelIndex(), c.level);
        EXPECT_TRUE(sg.composite().levels[static_cast<size_t>(c.level)].dirty.channels.isEmpty());
    }
}

TEST_F(SceneGraphJobs, PanDuringSecondPassRestarts)
{
    shared_ptr<DocumentData> d = picture();
    WatchedSceneGraph sg;
    FakeView view;
    view.rect = RectT<double>(0, 0, W, H);
    prepare(sg, view, d);
    view.rect = RectT<double>(0, 0, 200, 200);
    bool panned = false;
    sg.inReport = [&](const WatchedSceneGraph::Report& r) {
        if (!panned && r.pass == 1 && r.hasDirty) {
            panned = true;
            view.rect = RectT<double>(700, 400, 900, 600); // still dirty
            sg.ViewportPanned();
        }
    };
    ASSERT_TRUE(waitUntil([&] { return sg.state() == 4 && !sg.JobInProcessing(); }));
    ASSERT_GE(sg.reports.size(), 3u);
    EXPECT_EQ(sg.reports[0].area, RectT<int>(0, 0, 256, 256));
    EXPECT_FALSE(sg.reports[1].hasDirty) << "the first job ends after its first pass";
    EXPECT_EQ(sg.reports[2].pass, 1);
    EXPECT_EQ(sg.reports[2].area, RectT<int>(640, 384, 960, 640)) << "the new visible part comes first";
    EXPECT_TRUE(sg.composite().levels[0].dirty.channels.isEmpty());
}

TEST_F(SceneGraphJobs, ZoomOutStartsNoJobZoomInExactlyOne)
{
    shared_ptr<DocumentData> d = picture();
    WatchedSceneGraph sg;
    FakeView view;
    view.rect = RectT<double>(0, 0, W, H);
    view.zoom = 0.5;
    sg.SetImageViewport(&view);
    sg.BuildTree(d, 0, d->activeLayers(), Ombri::Document::sgbmRebuild);
    sg.Validate(Ombri::Document::sgvmSync); // level 0, display matches
    QCoreApplication::processEvents();
    Region all;
    all.add(RectT<int>(0, 0, W, H));
    sg.InvalidateLayer(1, rgba(), all);
    ASSERT_TRUE(waitUntil([&] { return sg.state() == 4 && !sg.JobInProcessing(); })); // level 1 shown
    ASSERT_EQ(sg.displayPyramid().baseLevelIndex(), 1);
    sg.reports.clear();
    sg.ViewportZoomed(0.25);
    EXPECT_FALSE(sg.JobInProcessing());
    EXPECT_TRUE(sg.reports.empty());
    sg.ViewportZoomed(1.0);
    sg.ViewportZoomed(2.0);
    ASSERT_TRUE(waitUntil([&] { return !sg.reports.empty() && sg.state() == 4 && !sg.JobInProcessing(); }));
    // One job at level 0, which the change left dirty: one pass over the whole view.
    ASSERT_EQ(sg.reports.size(), 1u) << describe(sg.reports);
    EXPECT_EQ(sg.reports[0].pass, 1);
    EXPECT_EQ(sg.reports[0].level, 0);
    EXPECT_EQ(sg.displayPyramid().baseLevelIndex(), 0);
}

TEST_F(SceneGraphJobs, SyncValidateDuringJobCancelsIt)
{
    shared_ptr<DocumentData> d = picture();
    WatchedSceneGraph sg;
    FakeView view;
    view.rect = RectT<double>(0, 0, W, H);
    view.zoom = 0.5;
    prepare(sg, view, d, true);
    sg.held = true;
    ASSERT_TRUE(waitUntil([&] { return sg.started.available() > 0; }));
    sg.Validate(Ombri::Document::sgvmSync);
    sg.held = false;
    EXPECT_EQ(sg.state(), 4);
    EXPECT_EQ(sg.displayPyramid().baseLevelIndex(), 0);
    EXPECT_TRUE(sg.composite().levels[0].dirty.channels.isEmpty());
    for (const auto& r : sg.reports)
        EXPECT_EQ(r.level, 0) << "the cancelled level-1 job reported nothing: " << describe(sg.reports);
}

TEST_F(SceneGraphJobs, DeletedJobDocumentGivesValidatedNull)
{
    WatchedSceneGraph sg;
    FakeView view;
    view.rect = RectT<double>(0, 0, W, H);
    {
        shared_ptr<DocumentData> d = picture();
        prepare(sg, view, d, true);
        ASSERT_TRUE(waitUntil([&] { return sg.started.available() > 0; }));
    }
    // The state is gone now; its layers live on in the nodes' planes only.
    std::vector<const DocumentData*> validated;
    QObject::connect(&sg, &cSceneGraph::Validated, [&](const DocumentData* p) { validated.push_back(p); });
    sg.gate.release();
    ASSERT_TRUE(waitUntil([&] { return !validated.empty(); }));
    EXPECT_EQ(validated[0], nullptr);
}

namespace {

// Counts the compositor's Validated and DeferredValidate signals.
struct SignalCount {
    int validated = 0;
    int deferred = 0;
    void watch(cSceneGraph& sg)
    {
        QObject::connect(&sg, &cSceneGraph::Validated, [this](const DocumentData*) { ++validated; });
        QObject::connect(&sg, &cSceneGraph::DeferredValidate, [this] { ++deferred; });
    }
};

// Built, validated at level 1 (zoom 0.5) and the worker standing after that job:
// the display shows level 1, level 0 is still dirty from the change of prepare.
void validatedAtLevelOneWorkerStanding(WatchedSceneGraph& sg, FakeView& view, const shared_ptr<DocumentData>& d,
                                       SignalCount& count)
{
    view.rect = RectT<double>(0, 0, W, H);
    view.zoom = 0.5;
    prepare(sg, view, d);
    sg.holdAfterJob = true;
    count.watch(sg);
    ASSERT_TRUE(waitUntil([&] { return count.validated == 1 && sg.stood.available() > 0; }));
    ASSERT_TRUE(sg.stood.tryAcquire());
    ASSERT_EQ(sg.displayPyramid().baseLevelIndex(), 1);
    count.validated = 0;
    count.deferred = 0;
}

} // namespace

// A request handed over that the worker has not taken yet is a job under way: a
// change or a queued validation in that window waits for it (a second job on the
// level the first one cleaned would report Validated twice), and the handed-over
// request is neither cancelled nor made again. The zoom-in hands the request over
// while the worker stands still after its previous job.
TEST_F(SceneGraphJobs, ChangeWhileARequestIsHandedOverGivesOneValidated)
{
    struct Case {
        const char* name;
        bool changeFirst;  // the change's validation is queued before the hand-over
        int deferred;      // validation rounds posted after the change
    };
    const Case cases[] = {
        // The change waits for the zoom-in's job, whose end starts one round.
        {"change after the hand-over", false, 1},
        // The change's own round finds the request handed over and waits; the
        // job's end starts the round again.
        {"validation queued before the hand-over", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shared_ptr<DocumentData> d = picture();
        WatchedSceneGraph sg;
        FakeView view;
        SignalCount count;
        validatedAtLevelOneWorkerStanding(sg, view, d, count);
        if (HasFatalFailure())
            return;
        Region part;
        part.add(RectT<int>(64, 64, 128, 128));
        if (c.changeFirst)
            sg.InvalidateLayer(1, rgba(), part);
        view.zoom = 1.0;
        sg.ViewportZoomed(1.0);
        if (!c.changeFirst)
            sg.InvalidateLayer(1, rgba(), part);
        // Whatever the change queued runs now, while the request is still untaken.
        QCoreApplication::processEvents();
        EXPECT_EQ(sg.disablesWhileStanding, 0) << "the handed-over request was cancelled";
        sg.releaseStanding();
        ASSERT_TRUE(waitUntil([&] { return count.validated > 0 && sg.state() == 4 && !sg.JobInProcessing(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(count.validated, 1) << describe(sg.reports);
        EXPECT_EQ(count.deferred, c.deferred);
        EXPECT_EQ(sg.displayPyramid().baseLevelIndex(), 0);
        EXPECT_TRUE(sg.composite().levels[0].dirty.channels.isEmpty());
    }
}

// A disable drops a request that the worker has not taken: it must not stay
// counted as busy, or every later request would wait for a job that never runs.
// Here the tree is rebuilt while the zoom-in's request is handed over.
TEST_F(SceneGraphJobs, RebuildWhileARequestIsHandedOverStillValidates)
{
    shared_ptr<DocumentData> d = picture();
    WatchedSceneGraph sg;
    FakeView view;
    SignalCount count;
    validatedAtLevelOneWorkerStanding(sg, view, d, count);
    if (HasFatalFailure())
        return;
    view.zoom = 1.0;
    sg.ViewportZoomed(1.0);
    sg.BuildTree(d, 0, d->activeLayers(), Ombri::Document::sgbmRebuild | Ombri::Document::sgbmForgetRoot);
    Region part;
    part.add(RectT<int>(64, 64, 128, 128));
    sg.InvalidateLayer(1, rgba(), part);
    ASSERT_TRUE(waitUntil([&] { return count.validated > 0 && sg.state() == 4 && !sg.JobInProcessing(); }))
        << "state " << sg.state() << " " << describe(sg.reports);
    QCoreApplication::processEvents();
    EXPECT_EQ(count.validated, 1) << describe(sg.reports);
    EXPECT_EQ(sg.displayPyramid().baseLevelIndex(), 0);
    EXPECT_TRUE(sg.composite().levels[0].dirty.channels.isEmpty());
}

} // namespace SceneGraphJobTestFile
