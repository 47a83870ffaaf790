// The Smart Correction filter in a workspace with its image window: the preview
// rectangle, the jobs each view and change starts, the parameter exchange, the
// GPU retry, failures of the core, and the request that every job takes as its
// own copy.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "modes/shadow/ShadowRun.h"
#include "tests/modes/ShadowTestSupport.h"
#include "tests/modes/filter/ShadowFilterTestSupport.h"

namespace ModesTest {
namespace ShadowFilterTestFile {

namespace {

// Runs the Shadow filter in a real workspace and window and checks which jobs start, in what order
// their reports arrive and what they leave behind. Each test makes an image, a window and a
// FakeShadow, and most then call bind(), which hands the filter to the workspace. Options are
// written to the panel and enter the record when the filter reads the panel, so setParamValue is
// usually followed by OnFilterValueChanged or a view change. The fake gpu holds, fails or throws
// in the core, and beforeReport lets a test act between a job's report and the filter's handling
// of it. Counts and results are compared once idle() has returned.
const char* kZero = "0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0";
// One leading number for the radius, then seven groups of three. The first group begins with the
// positions of ap_AmountShadow and ap_AmountLight, as the clamp check in ParameterExchange shows.
const char* kAll20 = "30;20/20/0;20/20/0;20/20/0;20/20/0;20/20/0;20/20/0;20/20/0";

using R = RectT<int>;

TEST_F(ShadowWindowTest, FirstPreviewRectangle)
{
    struct Case {
        const char* name;
        int w, h;
        QVariant stored;  // "Shadow/Option/PreviewSize", invalid: none
        R expected;
    };
    // The default size here is 500: about the centre (500, 300) it gives 250 to 750 across and 50
    // to 550 down. A stored text leaves that default in place, while a stored 0 is a number and is
    // raised to 200.
    const Case cases[] = {
        {"1000 x 600 at the default size", 1000, 600, QVariant(), R(250, 50, 750, 550)},
        {"an image smaller than the size", 300, 200, QVariant(), R(0, 0, 300, 200)},
        {"a stored 0 gives 200", 1000, 600, QVariant(0), R(400, 200, 600, 400)},
        {"a stored 1000 stays, cut to the image", 1000, 600, QVariant(1000), R(0, 0, 1000, 600)},
        {"a stored text keeps the default", 1000, 600, QVariant("big"), R(250, 50, 750, 550)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeImage(c.w, c.h);
        // Written before makeFilter(), so the new filter finds it when it restores its parameters.
        // The loop never removes it, and the rows that need no stored value therefore come first.
        if (c.stored.isValid())
            store->setValue("Shadow/Option/PreviewSize", c.stored);
        bindWindow(400, 300);
        SmartPtr<FakeShadow> f = makeFilter();
        bind(f);
        EXPECT_EQ(f->previewTool().EffectRect(), c.expected);
        EXPECT_EQ(f->lastPreviewRect(), c.expected);
        EXPECT_EQ(f->previewPlane().size.width, c.expected.width());
        EXPECT_EQ(window->SplitTabbedIndex(), DataView::SlaveIndex);
        // Each row needs a new window and workspace, and the filter is taken out before either
        // goes.
        ws->SetFilter(SmartPtr<WorkSpaceFilter>());
        ws.reset();
        window.reset();
    }
}

// One filter runs through all rows, each starting from the rectangle the row before it left.
// Moving or reordering a row changes what the later ones should expect.
TEST_F(ShadowWindowTest, PreviewSizeChangesKeepTheCentreInsideTheImage)
{
    makeImage(1000, 600);
    bindWindow(400, 300);
    SmartPtr<FakeShadow> f = makeFilter();
    bind(f);
    struct Step {
        const char* name;
        R moveTo;  // empty: leave the rectangle where it is
        QVariant size;
        bool accepted;
        R expected;
    };
    // The size 400 about (900, 100) would reach 1100 across and -100 down, so it is shifted to 600
    // to 1000 and 0 to 400. The last row, 500 about (100, 100), would begin at -150 and is shifted
    // to begin at 0 both ways.
    const Step steps[] = {
        {"500 to 300 keeps the centre", R(), QVariant(300), true, R(350, 150, 650, 450)},
        {"near the right edge it is pushed inside", R(800, 0, 1000, 200), QVariant(400), true, R(600, 0, 1000, 400)},
        {"50 gives 200", R(), QVariant(50), true, R(700, 100, 900, 300)},
        {"a text is refused", R(), QVariant("300"), false, R(700, 100, 900, 300)},
        {"near the top-left corner", R(0, 0, 200, 200), QVariant(500), true, R(0, 0, 500, 500)},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (!s.moveTo.isEmpty()) {
            // The moved rectangle is 200 x 200 whatever the current size is; only its centre
            // matters for the size set next. Its own preview has to end before that.
            f->previewTool().setEffectRect(s.moveTo, false);
            f->my_effectRectChanged(DataView::PreviewRectTool::ToQRect(s.moveTo));
            ASSERT_TRUE(idle(f));
        }
        EXPECT_EQ(f->setParamValue(Shadow::epPreviewSize, s.size), s.accepted);
        ASSERT_TRUE(idle(f));
        EXPECT_EQ(f->previewTool().EffectRect(), s.expected);
        EXPECT_EQ(f->lastPreviewRect(), s.expected);
    }
    EXPECT_EQ(f->getParamValue(Shadow::epPreviewSize).toInt(), 500);
}

TEST_F(ShadowWindowTest, NoJobForAnUnchangedRectangleAndRecord)
{
    makeImage(1000, 600);
    bindWindow(400, 300);
    SmartPtr<FakeShadow> f = makeFilter();
    bind(f);
    const size_t jobs = f->started.size();
    const R first = f->lastPreviewRect();
    // Both ways of asking are tried, directly and through the handler of the preview tool. Neither
    // may start a job while rectangle and record match the last preview.
    f->OnCalcPreview();
    f->my_effectRectChanged(DataView::PreviewRectTool::ToQRect(first));
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->started.size(), jobs);
    // Moved away and back: each place is a new preview.
    const R other(10, 10, 510, 510);
    f->previewTool().setEffectRect(other, false);
    f->my_effectRectChanged(DataView::PreviewRectTool::ToQRect(other));
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->started.size(), jobs + 1);
    EXPECT_EQ(f->lastPreviewRect(), other);
    // A new record on the same rectangle is a new preview.
    ASSERT_TRUE(f->setParamValue(Shadow::epOptions, optionsOf(kAll20)));
    // setParamValue alone only fills the panel. This call reads it into the record, and that
    // difference is what starts the second job.
    f->OnFilterValueChanged();
    ASSERT_TRUE(idle(f));
    ASSERT_EQ(f->started.size(), jobs + 2);
    EXPECT_EQ(f->started.back(), int(RectPreviewFilter::jkPreview));
    EXPECT_EQ(f->lastPreviewOptions(), f->options());
}

// The start report is queued, not waited for: a preview's core runs while the
// GUI thread handles no events (a long paint or handler), and the report is
// handled afterwards, before the end report.
TEST_F(ShadowWindowTest, ACoreRunsWhileTheGuiThreadHasNotHandledTheStartReport)
{
    makeImage(1000, 600);
    bindWindow(400, 300);
    SmartPtr<FakeShadow> f = makeFilter();
    bind(f);
    ASSERT_TRUE(idle(f));
    std::vector<int> tags;
    // The hook notes each tag as its report is handled on the GUI thread, so the list gives the
    // order of handling and not the time at which the job thread sent it.
    f->beforeReport = [&](int tag) { tags.push_back(tag); };
    const int asked = gpu.asked.load();
    const size_t jobs = f->started.size();
    ASSERT_TRUE(f->setParamValue(Shadow::epOptions, optionsOf(kAll20)));
    f->OnFilterValueChanged();
    // No event is handled here: a job held in its start report never gets to
    // its core.
    bool entered = false;
    // A plain sleep is used because QTest::qWait would handle events and deliver the start report,
    // which would defeat the test. The loop gives up after 3000 rounds of at least a millisecond,
    // so a job stuck in its report fails the test instead of hanging it.
    for (int i = 0; i < 3000 && !entered; ++i) {
        entered = gpu.asked.load() > asked;
        if (!entered)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(entered);
    // The core has been entered, yet its start report still waits in the event queue, so the list
    // of started jobs hasn't grown.
    EXPECT_EQ(f->started.size(), jobs);
    ASSERT_TRUE(idle(f));
    // The hook holds a reference to the local tags and must not outlive it.
    f->beforeReport = nullptr;
    ASSERT_EQ(f->started.size(), jobs + 1);
    EXPECT_EQ(f->started.back(), int(RectPreviewFilter::jkPreview));
    EXPECT_EQ(tags, (std::vector<int>{-1, -2}));
    EXPECT_EQ(f->lastPreviewOptions(), f->options());
}

// With both views side by side there is no preview rectangle, so the tool is off and the job
// covers what the window shows. A visible area that takes in the whole image also stands as a full
// result.
TEST_F(ShadowWindowTest, SideBySideViewsComputeTheVisibleAreaInsideTheImage)
{
    makeImage(1000, 600);
    bindWindow(400, 300);
    SmartPtr<FakeShadow> f = makeFilter();
    bind(f);
    ASSERT_TRUE(f->setParamValue(Shadow::epOptions, optionsOf(kAll20)));
    window->SetSplitMode(DataView::SplitSideBySide, DataView::SplitHorizontal);
    ASSERT_TRUE(idle(f));
    f->OnFilterValueChanged();
    ASSERT_TRUE(idle(f));
    ASSERT_FALSE(f->started.empty());
    EXPECT_EQ(f->started.back(), int(RectPreviewFilter::jkVisibleArea));
    EXPECT_FALSE(f->previewTool().isEnabled());
    // Zoomed out, the view reaches past the image: the area stays inside it.
    window->SetImagePivotZoom(GPU::DPoint(500, 300), 0.05, true);
    settle();
    // Counted after the zoom has settled, so the check below sees a job that follows the call to
    // OnViewAreaChanged.
    const size_t before = f->started.size();
    f->OnViewAreaChanged();
    ASSERT_TRUE(idle(f));
    ASSERT_GT(f->started.size(), before);
    const R v = f->viewRect();
    EXPECT_EQ(v, R(0, 0, 1000, 600));
    // The whole image is up to date for the record: the result counts.
    EXPECT_TRUE(f->resultCalculated());
    EXPECT_EQ(f->lastResultOptions(), f->options());
}

// Going to the master tab asks for a full result, but only if the panel differs from the result
// already there. The options are never read in by hand here; the tab change has to do it.
TEST_F(ShadowWindowTest, AfterTabStartsAResultOnlyForChangedOptions)
{
    makeImage(300, 200);
    bindWindow(400, 300);
    SmartPtr<FakeShadow> f = makeFilter();
    bind(f);
    ASSERT_TRUE(f->setParamValue(Shadow::epOptions, optionsOf(kAll20)));
    window->SetSplitTabbedIndex(DataView::MasterIndex, true);
    ASSERT_TRUE(idle(f));
    ASSERT_EQ(f->started.back(), int(RectPreviewFilter::jkResult));
    EXPECT_TRUE(f->resultCalculated());
    EXPECT_EQ(window->SplitTabbedIndex(), DataView::MasterIndex);
    EXPECT_EQ(f->getParamValue(Shadow::epOptions).toList().value(0).toString(), QString(kAll20));
    const size_t jobs = f->started.size();
    // There and back with the same options: the finished result is still valid and no job may
    // follow.
    window->SetSplitTabbedIndex(DataView::SlaveIndex, true);
    window->SetSplitTabbedIndex(DataView::MasterIndex, true);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->started.size(), jobs);
}

TEST_F(ShadowWindowTest, ParameterExchange)
{
    makeImage(300, 200);
    bindWindow(400, 300);
    SmartPtr<FakeShadow> f = makeFilter();
    bind(f);
    // Before any full result the options read as the zero record, in a list holding one string.
    EXPECT_EQ(f->getParamValue(Shadow::epOptions).toList(), QList<QVariant>{QVariant(QString(kZero))});
    struct Case {
        const char* name;
        int key;
        QVariant value;
        bool accepted;
    };
    // Types are checked and not converted: a text or a double is refused as a size although both
    // could be read as 300. The one accepted set of options is what the record check further down
    // relies on.
    const Case cases[] = {
        {"size as text", Shadow::epPreviewSize, QVariant(QString("300")), false},
        {"size as double", Shadow::epPreviewSize, QVariant(300.0), false},
        {"size", Shadow::epPreviewSize, QVariant(300), true},
        {"options as a string", Shadow::epOptions, QVariant(QString(kAll20)), false},
        {"empty options list", Shadow::epOptions, QVariant(QList<QVariant>()), false},
        {"options", Shadow::epOptions, optionsOf(kAll20), true},
        {"calculated is read only", Shadow::epResultCalculated, QVariant(true), false},
        {"saved with false still saves", Shadow::epResultSaved, QVariant(false), true},
        {"names are read only", Shadow::epPresetNames, QVariant(QStringList()), false},
        {"unknown key", 9, QVariant(1), false},
        {"invalid value", Shadow::epResultSaved, QVariant(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f->setParamValue(c.key, c.value), c.accepted) << c.name;
    EXPECT_EQ(f->getParamValue(Shadow::epPreviewSize).toInt(), 300);
    // The flag was written with false and reads true, since the write counts and not its value.
    EXPECT_TRUE(f->getParamValue(Shadow::epResultSaved).toBool());
    EXPECT_FALSE(f->getParamValue(Shadow::epResultCalculated).toBool());
    EXPECT_FALSE(f->getParamValue(9).isValid());
    const QStringList names = f->getParamValue(Shadow::epPresetNames).toStringList();
    ASSERT_EQ(names.size(), 2 + kShadowBuiltInPresets);
    EXPECT_EQ(names[1], "OMBRI Intensify Green&Red");
    EXPECT_EQ(names[kShadowBuiltInPresets + 1], QString());
    // The options went to the panel, and into the record at its next read.
    f->OnFilterValueChanged();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(ShadowOptToString(f->options()), QString(kAll20));
    // Out of range values are clamped on the way in.
    ASSERT_TRUE(f->setParamValue(Shadow::epOptions,
                                 optionsOf("99;500/-3/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0")));
    EXPECT_EQ(f->form()->ap_SH_Radius->intValue(), 60);
    EXPECT_EQ(f->form()->ap_AmountShadow->intValue(), 100);
    EXPECT_EQ(f->form()->ap_AmountLight->intValue(), 0);
}

// A failed job must come back as the same kind, once and without a warning. A preview repeated as
// a result, or the other way round, would leave the wrong view up to date.
TEST_F(ShadowWindowTest, AGpuFailureRepostsTheSameKindOfJob)
{
    struct Case {
        const char* name;
        int kind;
    };
    const Case cases[] = {{"preview", RectPreviewFilter::jkPreview}, {"result", RectPreviewFilter::jkResult}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeImage(300, 200);
        bindWindow(400, 300);
        SmartPtr<FakeShadow> f = makeFilter();
        bind(f);
        ASSERT_TRUE(f->setParamValue(Shadow::epOptions, optionsOf(kAll20)));
        f->started.clear();
        // The mode is set in each pass, since the fake declines after it has failed once.
        gpu.mode = FakeShadowGpu::FailWithRetry;
        if (c.kind == RectPreviewFilter::jkResult)
            f->OnCalcResult();
        else
            f->OnFilterValueChanged();
        ASSERT_TRUE(idle(f));
        EXPECT_EQ(f->started, (std::vector<int>{c.kind, c.kind}));
        EXPECT_TRUE(f->warnings.empty());
        if (c.kind == RectPreviewFilter::jkResult)
            EXPECT_TRUE(f->resultCalculated());
        else
            EXPECT_EQ(f->lastPreviewOptions(), f->options());
        ws->SetFilter(SmartPtr<WorkSpaceFilter>());
        ws.reset();
        window.reset();
    }
}

// Another thread's run (the batch, with a progress object of its own) fails
// on the GPU while this filter's job runs: the job ends once, and the retry
// stays owed to that thread; a cancelled job stays cancelled.
TEST_F(ShadowWindowTest, AFailureElsewhereIsNotRedoneHere)
{
    // In both passes the job is held in the core while another thread reports a failure. They
    // differ only in whether this filter's own cancel flag is set before the job goes on.
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "the job is cancelled" : "the job ends");
        makeImage(300, 200);
        bindWindow(400, 300);
        SmartPtr<FakeShadow> f = makeFilter();
        bind(f);
        ASSERT_TRUE(f->setParamValue(Shadow::epOptions, optionsOf(kAll20)));
        // Reading the flag until it gives false removes any retry left from earlier, so the one
        // found at the end can only be the one set by the other thread below.
        while (GPGPU::OpenCLlayout::Inst().getRetry()) {
        }
        f->started.clear();
        // The latch closes before the request, and the wait for a waiter proves the job is inside
        // the core. The other thread is joined before the release, so its failure surely falls
        // within this job.
        gpu.latch.close();
        f->OnCalcResult();
        ASSERT_TRUE(waitFor([&] { return gpu.latch.waiters() >= 1; }));
        // The failure is marked in this thread's own progress object; only the retry flag is
        // shared. The filter must go by its own gpuFailed and not by the shared flag.
        std::thread other([] {
            DataStorage::ProgressData own;
            own.gpuFailed.store(true);
            own.cancel.store(true);
            GPGPU::OpenCLlayout::Inst().setRetry();
        });
        other.join();
        if (cancelled)
            f->progress().cancel.store(true); // as the stop button does
        gpu.latch.release();
        ASSERT_TRUE(idle(f));
        // One entry: the job was not repeated in either pass.
        EXPECT_EQ(f->started, (std::vector<int>{RectPreviewFilter::jkResult}));
        EXPECT_EQ(f->resultCalculated(), !cancelled);
        // Taking the retry here would rob the thread whose run failed, so the flag must still be
        // set after the job has ended.
        EXPECT_TRUE(GPGPU::OpenCLlayout::Inst().getRetry());
        ws->SetFilter(SmartPtr<WorkSpaceFilter>());
        ws.reset();
        window.reset();
    }
}

// The retry of a failed job is posted to the event queue, so the filter can be taken out of the
// workspace before it is handled. The same filter is then bound to a smaller image, where a
// leftover retry would show as a job with the old rectangle.
TEST_F(ShadowWindowTest, ARetryQueuedWhenTheModeIsLeftRunsNothingOnTheNextImage)
{
    makeImage(1000, 600);
    bindWindow(400, 300);
    SmartPtr<FakeShadow> f = makeFilter();
    // Options go in before the filter is bound, so its first preview already uses them and runs
    // into the failure.
    ASSERT_TRUE(f->setParamValue(Shadow::epOptions, optionsOf(kAll20)));
    f->OnFilterValueChanged();
    gpu.mode = FakeShadowGpu::FailWithRetry;
    bool left = false;
    // The hook acts once, on the report with tag -3 that comes after the fake has switched itself
    // to Decline. Any other report passes through untouched.
    f->beforeReport = [&](int tag) {
        // The report of the failed job (the fake declines from then on).
        if (tag != -3 || left || gpu.mode.load() != FakeShadowGpu::Decline)
            return;
        left = true;
        // Queued ahead of the retry that the report posts.
        QMetaObject::invokeMethod(
            window.get(), [&] { ws->SetFilter(SmartPtr<WorkSpaceFilter>()); }, Qt::QueuedConnection);
    };
    // bind() isn't used, as it waits for the filter to become idle and the filter is meant to be
    // taken out while the retry is pending.
    ws->SetFilter(SmartPtr<WorkSpaceFilter>(f.get()));
    ASSERT_TRUE(waitFor([&] { return left && !f->activePyramid(); }));
    // Time for the posted retry to be handled while the filter has no workspace. The jobs are
    // counted after that, so any later entry belongs to the second binding.
    QTest::qWait(30);
    const std::vector<int> before = f->started;
    ASSERT_FALSE(before.empty());
    f->beforeReport = nullptr;
    makeImage(300, 200);
    bindWindow(400, 300);
    bind(f);
    ASSERT_TRUE(idle(f));
    // Previews of the new image only.
    ASSERT_GT(f->started.size(), before.size());
    // Jobs and their rectangles are stored at the same index. A retry for the first image would
    // carry a rectangle of up to 500 x 500, which can't equal the whole 300 x 200 image.
    for (size_t i = before.size(); i < f->started.size(); ++i)
        EXPECT_EQ(f->startedRects[i], R(0, 0, 300, 200)) << "job " << i << " of kind " << f->started[i];
    EXPECT_EQ(f->lastPreviewRect(), R(0, 0, 300, 200));
}

// Binding replaces the single view by tabs and makes the preview tool the window's tool. Leaving
// has to undo the change of view and close the isolation group.
TEST_F(ShadowWindowTest, TheSingleViewIsRestoredOnLeaving)
{
    makeImage(300, 200);
    bindWindow(400, 300);
    window->SetSplitMode(DataView::SplitSingle, DataView::SplitHorizontal);
    SmartPtr<FakeShadow> f = makeFilter();
    bind(f);
    EXPECT_EQ(window->SplitMode(), int(DataView::SplitTabbed));
    EXPECT_EQ(window->Tool(), &f->previewTool());
    EXPECT_TRUE(f->previewTool().isEnabled());
    ws->SetFilter(SmartPtr<WorkSpaceFilter>());
    EXPECT_EQ(window->SplitMode(), int(DataView::SplitSingle));
    EXPECT_EQ(f->isolationGroup(), 0);
}

TEST_F(ShadowWindowTest, ACoreThatThrowsEndsInTheWarningBox)
{
    makeImage(300, 200);
    bindWindow(400, 300);
    SmartPtr<FakeShadow> f = makeFilter();
    bind(f);
    ASSERT_TRUE(f->setParamValue(Shadow::epOptions, optionsOf(kAll20)));
    // The first preview has already succeeded, so exactly one job throws and exactly one warning
    // is expected.
    gpu.mode = FakeShadowGpu::Throw;
    f->OnFilterValueChanged();
    ASSERT_TRUE(idle(f));
    // The warning can come after the job has ended, so it needs a wait of its own.
    ASSERT_TRUE(waitFor([&] { return !f->warnings.empty(); }));
    EXPECT_EQ(f->warnings, (std::vector<QString>{"Unexpected Color Space"}));
    // The next change runs again.
    f->OnFilterValueChanged();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->warnings.size(), 1u);
}

// The preview on show after a burst of requests is the fresh run of the final
// rectangle and record.
void expectFreshPreview(const FakeShadow& f)
{
    ASSERT_NE(f.sourcePyramid(), nullptr);
    EXPECT_EQ(f.lastPreviewRect(), f.previewTool().EffectRect());
    EXPECT_EQ(f.lastPreviewOptions(), f.options());
    // The fresh run works on its own copy of the source and an empty cache, so nothing the filter
    // kept from earlier jobs can make the two agree.
    DataStorage::PixelPlane result(*f.sourcePyramid());
    DataStorage::PixelPlane plane;
    s_shadowCache cache;
    Ombri::Detail::tRegion<int> region;
    QString error;
    ShadowRun::Target t;
    t.source = f.sourcePyramid();
    t.result = &result;
    t.cache = &cache;
    t.resultRegion = &region;
    t.errorText = &error;
    ASSERT_TRUE(ShadowRun::RunPreview(t, f.options(), f.lastPreviewRect(), plane, nullptr).done);
    const DataStorage::PixelPlane& shown = f.previewPlane();
    ASSERT_EQ(shown.size.width, plane.size.width);
    ASSERT_EQ(shown.size.height, plane.size.height);
    for (DataStorage::Channel c : plane.channelSet(DataStorage::cfColor)) {
        const std::vector<double> a = ShadowTest::samples(shown, c), b = ShadowTest::samples(plane, c);
        ASSERT_EQ(a.size(), b.size());
        // The comparison is exact and stops at the first difference. Column and row come from the
        // index: in a plane 500 wide, 1203 is pixel 203, 2.
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) {
                ADD_FAILURE() << "channel " << int(c) << " pixel " << i % size_t(plane.size.width) << ", "
                              << i / size_t(plane.size.width) << ": " << a[i] << " shown, " << b[i] << " fresh";
                return;
            }
    }
}

// A job takes its rectangle and record together, so a request that arrives meanwhile must not
// change the job that is running. Each pass ends with the last request alone deciding what is
// shown.
TEST_F(ShadowWindowTest, RequestsReplacedDuringPreviewsEndOnTheLastOne)
{
    makeImage(900, 700, [](int k, int x, int y) { return (x * (k + 1) + y * 3 + (x ^ y)) % 256; });
    bindWindow(400, 300);
    SmartPtr<FakeShadow> f = makeFilter();
    bind(f);
    std::srand(7);
    for (const bool heldBack : {false, true}) {
        SCOPED_TRACE(heldBack ? "job thread held back" : "random delays");
        // The first pass lets jobs run with short random delays, which varies where a request
        // falls within a job. The second holds each job at the latch, so several requests pile up
        // behind one.
        gpu.maxDelayMs = heldBack ? 0 : 3;
        if (heldBack)
            gpu.latch.close();
        for (int i = 0; i < 24; ++i) {
            if (i % 3 == 2) {
                f->my_comboPresets_changed(1 + std::rand() % kShadowBuiltInPresets);
            } else {
                // With x at most 399 and y at most 199 the 500 x 500 rectangle ends at 899 by 699,
                // just inside the 900 x 700 image.
                const int x = std::rand() % 400, y = std::rand() % 200;
                const R r(x, y, x + 500, y + 500);
                f->previewTool().setEffectRect(r, false);
                f->my_effectRectChanged(DataView::PreviewRectTool::ToQRect(r));
            }
            if (heldBack && i % 4 == 3) {
                // Let the one job it holds go; the rest stay replaced.
                gpu.latch.release();
                QTest::qWait(1);
                gpu.latch.close();
            } else {
                QTest::qWait(std::rand() % 3);
            }
        }
        // The last round, i = 23, closes the latch again, so it has to be opened before waiting
        // for idle.
        gpu.latch.release();
        ASSERT_TRUE(idle(f));
        expectFreshPreview(*f);
    }
}

} // namespace

} // namespace ShadowFilterTestFile
} // namespace ModesTest
