// Filters on the workspace: the switch and its hooks, the proxy, the
// incompatibility texts, the threaded base (deferred updates, cancel, a job
// that waits in its report while the filter is cancelled, switched away or
// deleted), the progress bar and the tool definitions.

#include <gtest/gtest.h>

#include <QAction>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <functional>
#include <string>

#include "gui/ToolPalette.h"
#include "tests/workspace/view/WorkSpaceViewTestSupport.h"
#include "workspace/view/EvalProgressBar.h"
#include "workspace/view/ThreadFilterUI.h"
#include "workspace/view/ToolPanelDefinesHolder.h"
#include "workspace/view/WorkSpaceFilter.h"
#include "workspace/view/WorkSpaceTool.h"
#include "tests/workspace/view/TestFilters.h"

namespace OmbriTest {
namespace FilterTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::Document;
using Ombri::Document::Filters::Shadow;
using Ombri::Document::Filters::ThreadFilterUI;
using Ombri::Document::Filters::ToolPanelDefinesHolder;
using Ombri::Document::Filters::WaitingFilter;

// The fixture adds nothing to its base. A test calls makeWorkSpace to get ws and adds bindWindow
// where the image window matters; without a bound window a filter sees the workspace hooks but not
// the window ones.
class FilterTest : public WorkSpaceViewTest {};

// A second workspace with a view side of its own.
std::unique_ptr<WorkSpace> secondWorkSpace()
{
    // No window is bound here, which is why a filter moved to this workspace logs connectWS but no
    // connectIW.
    auto ws = std::make_unique<WorkSpace>(std::make_unique<SceneGraphAdapter>());
    ws->SetViewSide(std::make_unique<WorkSpaceViewSide>());
    return ws;
}

TEST_F(FilterTest, SwitchingCallsTheHooksInOrder)
{
    makeWorkSpace();
    bindWindow();
    // The filters keep a pointer to this log and write to it from their hooks, so it is declared
    // before them and outlives them. The last row takes the filter off the second workspace while
    // the log still exists.
    std::vector<std::string> log;
    SmartPtr<WorkSpaceFilter> a(new Shadow(&log, "a"));
    SmartPtr<WorkSpaceFilter> b(new Shadow(&log, "b"));
    std::unique_ptr<WorkSpace> other = secondWorkSpace();

    struct Row {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    // The rows share state and must run in this order, since each starts from the filter the row
    // before left. Disconnecting runs in the reverse order of connecting, window first: moving b
    // to the second workspace logs disconnectIW and disconnectWS for the old place before
    // connectWS for the new one.
    const std::vector<Row> rows = {
        {"first filter", [&] { ws->SetFilter(a); }, {"a:connectWS", "a:connectIW"}},
        {"the same filter again", [&] { ws->SetFilter(a); }, {}},
        {"another filter", [&] { ws->SetFilter(b); }, {"a:disconnectIW", "a:disconnectWS", "b:connectWS",
                                                        "b:connectIW"}},
        {"to workspace B", [&] { other->SetFilter(b); }, {"b:disconnectIW", "b:disconnectWS", "b:connectWS"}},
        {"none on B", [&] { other->SetFilter(SmartPtr<WorkSpaceFilter>()); }, {"b:disconnectWS"}},
    };
    for (const Row& r : rows) {
        log.clear();
        r.act();
        EXPECT_EQ(log, r.expected) << r.name;
    }
    EXPECT_EQ(ws->filter(), nullptr) << "A lost the filter that moved to B";
    EXPECT_EQ(window->Filter(), nullptr);
    EXPECT_EQ(a->Proxy()->BoundWorkSpace(), nullptr);
}

TEST_F(FilterTest, AFilterRemovesTheTool)
{
    makeWorkSpace();
    bindWindow();
    // The window holds the plain address of this local object once the tool is set, so the tool
    // has to be off the window before the test returns. Setting the filter does that here.
    DataView::MoveTool side;
    SmartPtr<WorkSpaceTool> tool(new WorkSpaceTool(&side));
    ws->SetTool(tool);
    EXPECT_EQ(ws->tool(), tool.get());
    EXPECT_EQ(window->Tool(), &side);
    std::vector<std::string> log;
    ws->SetFilter(SmartPtr<WorkSpaceFilter>(new Shadow(&log)));
    EXPECT_EQ(ws->tool(), nullptr);
    EXPECT_EQ(tool->BoundWorkSpace(), nullptr);
    // Compared with the old tool rather than with null: the claim is that this tool is gone, not
    // that the window has none.
    EXPECT_NE(window->Tool(), &side);
    EXPECT_NE(window->Filter(), nullptr);
    // The workspace belongs to the fixture and outlives this body, while the filter points to the
    // local log. Removing the filter here keeps its disconnect hooks from writing to a log that no
    // longer exists.
    ws->SetFilter(SmartPtr<WorkSpaceFilter>());
}

TEST_F(FilterTest, NamesAndIcon)
{
    std::vector<std::string> log;
    Shadow f(&log);
    // Three forms of one name: the class name carries the namespaces, the filter name is its last
    // part, and the display name appends the word Filter to that.
    EXPECT_EQ(f.ClassName(), QString("Ombri::Document::Filters::Shadow"));
    EXPECT_EQ(f.FilterName(), QString("Shadow"));
    EXPECT_EQ(f.Name(), QString("Shadow Filter"));
    EXPECT_TRUE(f.IconName().isNull());
}

TEST_F(FilterTest, IncompatibilityTexts)
{
    makeWorkSpace();
    // The obstacles are lifted one after another, so each text can have just one cause: no
    // workspace, then no layer, then two, then a single layer in an open transaction.
    WaitingFilter f;
    EXPECT_EQ(f.IncompatibilityText(nullptr), QString("Work Space not defined"));
    ws->SetActiveLayers(ActiveLayers());
    EXPECT_EQ(f.IncompatibilityText(ws.get()), QString("No layer selected"));
    ActiveLayers two;
    two.ids = {layerId, 99};
    ws->SetActiveLayers(two);
    EXPECT_EQ(f.IncompatibilityText(ws.get()), QString("More than one layer selected"));
    ActiveLayers one;
    one.ids = {layerId};
    ws->SetActiveLayers(one);
    // An empty text is the answer for a compatible workspace. QString treats null and empty as
    // equal in this comparison, so either would pass.
    EXPECT_EQ(f.IncompatibilityText(ws.get()), QString());
    ws->BeginTransaction("Open", "", 0);
    EXPECT_EQ(f.IncompatibilityText(ws.get()), QString("Work Space in transaction"));
    ws->Rollback();
}

TEST_F(FilterTest, FiveDeferredUpdatesWithinTheIntervalCallTheHookOnce)
{
    // The five calls run without returning to the event loop, so the timer cannot fire between
    // them. The wait of 450 ms then runs the loop long enough for one firing, after which the
    // timer id is back to -1.
    WaitingFilter f;
    for (int i = 0; i < 5; ++i)
        f.DefferedUpdate();
    const int timer = f.DefferedTimerId();
    EXPECT_NE(timer, -1);
    QTest::qWait(450);
    EXPECT_EQ(f.deferredHooks, 1);
    EXPECT_EQ(f.DefferedTimerId(), -1);
}

TEST_F(FilterTest, CancelTwiceAndDisablingKillsTheDeferredTimer)
{
    makeWorkSpace();
    SmartPtr<WaitingFilter> f(new WaitingFilter());
    // The second SmartPtr is built from the raw pointer, so the reference count has to live in the
    // filter itself. The local handle keeps the filter readable after the workspace lets it go.
    ws->SetFilter(SmartPtr<WorkSpaceFilter>(f.get()));
    f->SetEnableJobContext(true);
    f->DefferedUpdate();
    f->CancelEval();
    EXPECT_FALSE(f->IsEnabledJobContext());
    EXPECT_TRUE(f->progress().cancel.load());
    EXPECT_EQ(f->DefferedTimerId(), -1);
    // The second cancel finds the job context already disabled and no timer running, and has to
    // leave that state as it is.
    f->CancelEval();
    EXPECT_FALSE(f->IsEnabledJobContext());
    ws->SetFilter(SmartPtr<WorkSpaceFilter>());
}

TEST_F(FilterTest, TheJobContextAnswersTheMetaCast)
{
    WaitingFilter f;
    // qt_metacast returns an untyped pointer, and a base class part may sit at another address
    // than the whole filter. The cast on the right side gives the address that a caller asking for
    // the job context needs.
    EXPECT_EQ(f.qt_metacast("WorkJobContext"), static_cast<WorkJobContext*>(&f));
}

TEST_F(FilterTest, AProgressBarWhileConnectedToTheWindow)
{
    makeWorkSpace();
    bindWindow();
    SmartPtr<WaitingFilter> f(new WaitingFilter());
    ws->SetFilter(SmartPtr<WorkSpaceFilter>(f.get()));
    ASSERT_NE(f->ProgressBar(), nullptr);
    EXPECT_EQ(f->ProgressBar()->parent(), window.get());
    QSignalSpy canceled(f->ProgressBar(), SIGNAL(Canceled()));
    // Enabled before the click, so that the false read afterwards can come only from the cancel
    // which the button's signal sets off.
    f->SetEnableJobContext(true);
    f->ProgressBar()->form().buttonCancel->click();
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_FALSE(f->IsEnabledJobContext());
    ws->SetFilter(SmartPtr<WorkSpaceFilter>());
    EXPECT_EQ(f->ProgressBar(), nullptr);
}

// The job reports; the report runs `act` while the worker waits in it.
void runJobWithReport(WaitingFilter* f, const std::function<void()>& act)
{
    // The counter is copied out as a shared pointer before the job starts, because `act` may
    // destroy the filter and the loop below still has to read it. The loop gives up after 300
    // waits of 10 ms, about 3 s, so a report that never comes shows as a failed count in the
    // caller.
    const std::shared_ptr<std::atomic<int>> count = f->reportCount;
    f->inReport = act;
    f->SetEnableJobContext(true);
    f->FillJobData(nullptr);
    // The filter may be gone once its report ran.
    for (int i = 0; i < 300 && count->load() == 0; ++i)
        QTest::qWait(10);
}

TEST_F(FilterTest, CancellingFromTheReportEndsWithoutDeadlock)
{
    makeWorkSpace();
    bindWindow();
    SmartPtr<WaitingFilter> f(new WaitingFilter());
    ws->SetFilter(SmartPtr<WorkSpaceFilter>(f.get()));
    // The cancel runs on the GUI thread while the worker is still waiting for this very report to
    // return. If it waited for the worker to finish, neither side could go on.
    runJobWithReport(f.get(), [&] { f->CancelEval(); });
    EXPECT_EQ(f->reports, 1);
    EXPECT_FALSE(f->IsEnabledJobContext());
    ws->SetFilter(SmartPtr<WorkSpaceFilter>());
}

TEST_F(FilterTest, SwitchingTheFilterAwayInsideItsReportKeepsItAliveTillLater)
{
    struct Row {
        const char* name;
        bool another;
    };
    for (const Row& r : {Row{"no filter", false}, Row{"another filter", true}}) {
        makeWorkSpace();
        bindWindow();
        // Held by a raw pointer on purpose of the count: the workspace has the sole reference, so
        // switching the filter drops the last one inside the report. The shared flags taken next
        // stay readable after the filter is gone.
        auto* raw = new WaitingFilter();
        std::shared_ptr<std::atomic<bool>> alive = raw->alive;
        std::shared_ptr<std::atomic<int>> count = raw->reportCount;
        ws->SetFilter(SmartPtr<WorkSpaceFilter>(raw));
        SmartPtr<WaitingFilter> next(new WaitingFilter());
        runJobWithReport(raw, [&] {
            // The compositor works meanwhile: the next filter's validation waits.
            ws->sceneGraph()->Validate(0);
            ws->SetFilter(r.another ? SmartPtr<WorkSpaceFilter>(next.get()) : SmartPtr<WorkSpaceFilter>());
            EXPECT_TRUE(alive->load()) << r.name << ": destroyed inside its own report";
            // A nested wait inside the report, as a job context's poll makes
            // one: the posted events it sends must not release the filter.
            QCoreApplication::sendPostedEvents();
            EXPECT_TRUE(alive->load()) << r.name << ": destroyed by a nested wait inside its own report";
            ws->sceneGraph()->Validate(1);
        });
        EXPECT_EQ(count->load(), 1) << r.name;
        // Asking for DeferredDelete events by type carries out pending deletions now, although
        // control has not returned to an event loop. This is the point at which the filter may go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(alive->load()) << r.name << ": released after the report";
        ws->SetFilter(SmartPtr<WorkSpaceFilter>());
        ws.reset();
        // Resetting the workspace can leave deletions of its own pending; they are flushed so that
        // nothing of this row reaches the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FilterTest, DeletingARunningFilterDropsItsLateReport)
{
    auto* raw = new WaitingFilter();
    const std::shared_ptr<std::atomic<int>> count = raw->reportCount;
    // Started as a binding would start it; the job blocks in its report until
    // the GUI thread processes events, which only the destructor's wait does.
    raw->OnConnectWorkSpace();
    raw->SetEnableJobContext(true);
    raw->FillJobData(nullptr);
    // The loop sleeps instead of using qWait, since processing events here would deliver the
    // report before the deletion. It gives the job at most 400 times 5 ms, or 2 s, to start.
    for (int i = 0; i < 400 && raw->jobs.load() == 0; ++i)
        QThread::msleep(5);
    ASSERT_EQ(raw->jobs.load(), 1);
    delete raw;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Read through the shared counter, as the filter no longer exists.
    EXPECT_EQ(count->load(), 0) << "a report reached the filter during its destruction";
}

TEST(EvalProgressBar, ShownValuesRoundToTheBar)
{
    DataStorage::ProgressData progress;
    EvalProgressBar bar(&progress, nullptr);
    // The bar's constructor has written these two fields: a progress value from 0 to 1 is shown on
    // a scale of 0 to 1000.
    EXPECT_EQ(progress.displayMin, 0);
    EXPECT_EQ(progress.displayRange, 1000);
    struct Row {
        double value;
        int shown;
    };
    // The value is multiplied by 1000 and rounded to nearest: 0.0004 gives 0.4 and shows 0, while
    // 0.0006 gives 0.6 and shows 1, where cutting off would show 0.
    for (const Row& r : {Row{0.5, 500}, Row{0.0004, 0}, Row{0.0006, 1}}) {
        {
            std::lock_guard<std::recursive_mutex> lock(progress.mutex);
            progress.value = r.value;
        }
        // No event loop runs between show and the check, so showing the bar has to refresh it at
        // once and not at the first timer tick. Hiding it afterwards makes the next row's show
        // count again.
        bar.show();
        EXPECT_EQ(bar.form().progressBar->value(), r.shown) << r.value;
        bar.hide();
    }
}

TEST(EvalProgressBar, OneTimerForTwoShowsAndNoneWithoutProgress)
{
    DataStorage::ProgressData progress;
    EvalProgressBar bar(&progress, nullptr);
    EXPECT_EQ(bar.timerId(), -1);
    bar.show();
    const int timer = bar.timerId();
    EXPECT_NE(timer, -1);
    bar.hide();
    EXPECT_EQ(bar.timerId(), -1);
    bar.show();
    bar.show();
    EXPECT_NE(bar.timerId(), -1);
    bar.hide();

    // Without progress data there is nothing to poll, so showing the bar starts no timer and
    // leaves it at 0.
    EvalProgressBar none(nullptr, nullptr);
    none.show();
    EXPECT_EQ(none.timerId(), -1);
    EXPECT_EQ(none.form().progressBar->value(), 0);
}

TEST(EvalProgressBar, ButtonRoles)
{
    EvalProgressBar bar(nullptr, nullptr);
    // isVisible is false for a child of a window that was not shown, so without this call the
    // later check of the hidden button would prove nothing.
    bar.show();
    QSignalSpy canceled(&bar, SIGNAL(Canceled()));
    QSignalSpy committed(&bar, SIGNAL(Commited()));
    EXPECT_EQ(bar.form().buttonCancel->text(), QString("Cancel"));
    bar.setButtonRole(EvalProgressBar::StopButton);
    EXPECT_EQ(bar.form().buttonCancel->text(), QString("Stop"));
    // buttonClick acts by role: Stop emits Commited, and NoButton emits nothing, which leaves both
    // counts unchanged further down.
    bar.buttonClick();
    EXPECT_EQ(committed.count(), 1);
    bar.setButtonRole(EvalProgressBar::NoButton);
    EXPECT_FALSE(bar.form().buttonCancel->isVisible());
    EXPECT_EQ(bar.form().buttonCancel->text(), QString("???"));
    bar.buttonClick();
    EXPECT_EQ(canceled.count(), 0);
    EXPECT_EQ(committed.count(), 1);
    // Qt lets click() work on a hidden button as long as it is enabled. This path goes to Canceled
    // directly, past the role that buttonClick looks at.
    bar.form().buttonCancel->click();
    EXPECT_EQ(canceled.count(), 1) << "a click on the button cancels whatever the role";
}

class ToolDefsTest : public WindowTest {};

TEST_F(ToolDefsTest, StandardEntriesAfterTheFiltersOwn)
{
    // Owns the actions, and is declared before the holders so that the actions outlive them.
    QObject parent;
    {
        ToolPanelDefinesHolder empty;
        empty.CreateToolDefs(10, 11, "Ctx", &parent);
        ASSERT_EQ(empty.ToolDefs().size(), 2u);
        EXPECT_EQ(empty.ToolDefs()[0].name, QString("Hand Tool"));
        EXPECT_EQ(empty.ToolDefs()[1].name, QString("Zoom Tool"));
        EXPECT_EQ(empty.getToolAction(11), empty.ToolDefs()[1].action);
        EXPECT_EQ(empty.GetToolByAction(empty.ToolDefs()[0].action), &empty.HandTool());
        EXPECT_EQ(empty.ToolDefs()[0].action->data().toInt(), 10);
        EXPECT_TRUE(empty.ToolDefs()[0].action->isCheckable());
    }
    ToolPanelDefinesHolder own;
    DataView::MoveTool a, b, c;
    for (auto* t : {&a, &b, &c}) {
        ToolPanelDefinesHolder::ToolDef def;
        def.tool = t;
        def.action = new QAction(&parent);
        def.name = QStringLiteral("Own");
        def.ownContext = true;
        // Ids are counted from the size before the entry is added, so the three own tools get 1, 2
        // and 3.
        def.id = int(own.ToolDefs().size()) + 1;
        own.ToolDefs().push_back(def);
    }
    own.CreateToolDefs(10, 11, "Ctx", &parent);
    // Three own entries, a separator, then the hand and the zoom tool make six, with the last two
    // at indexes 4 and 5. The holder without own entries got no separator and had just two.
    ASSERT_EQ(own.ToolDefs().size(), 6u);
    EXPECT_EQ(own.ToolDefs()[3].tool, nullptr);
    EXPECT_TRUE(own.ToolDefs()[3].action->isSeparator());
    EXPECT_EQ(own.HandIndex(), 4);
    EXPECT_EQ(own.ZoomIndex(), 5);
    EXPECT_EQ(own.ToolDefs()[0].action->text(), QString("Own"));

    own.SetCheckedTool(2);
    EXPECT_TRUE(own.ToolDefs()[1].action->isChecked());
    QSignalSpy toggled(own.ToolDefs()[1].action, SIGNAL(toggled(bool)));
    // An id that no entry has clears the check of all entries. The action checked before goes off
    // without emitting toggled, so code that listens to that signal does not learn of it.
    own.SetCheckedTool(12345);
    for (const auto& def : own.ToolDefs())
        EXPECT_FALSE(def.action->isChecked());
    EXPECT_EQ(toggled.count(), 0);
}

TEST_F(ToolDefsTest, DoubleClickOnTheHandButtonFitsOnlyWithAnImage)
{
    makeWindow(400, 300);
    QObject parent;
    ToolPanelDefinesHolder holder;
    holder.CreateToolDefs(10, 11, "Ctx", &parent);
    std::unique_ptr<GUI::ToolPalette> palette(holder.MakeToolPaletteFromDefs("tools"));
    ASSERT_NE(holder.DblClickHandler().HandButton(), nullptr);
    ASSERT_NE(holder.DblClickHandler().ZoomButton(), nullptr);
    holder.DblClickHandler().SetImageWindow(window.get());
    QToolButton* hand = holder.DblClickHandler().HandButton();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(holder.DblClickHandler().eventFilter(hand, &dbl)) << "no image: not consumed";
    // The image is four times the window's size each way, so a fit has to end below a zoom of 1.0.
    // The zoom is set to 1.0 first, so that the drop can come only from the double click.
    setAfter(1600, 1200);
    settle();
    window->SetImageZoom(1.0);
    settle();
    EXPECT_TRUE(holder.DblClickHandler().eventFilter(hand, &dbl));
    settle();
    EXPECT_LT(window->ImageZoom(), 1.0) << "fitted";
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A single press passes through even with an image, so the button keeps its normal behaviour.
    EXPECT_FALSE(holder.DblClickHandler().eventFilter(hand, &press));
}

} // namespace

} // namespace FilterTestFile
} // namespace OmbriTest
