// The window's view operations: the deferred update, the scroll bars, tool
// and filter installation, split changes.

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "tests/dataview/DataViewTestSupport.h"

namespace OmbriTest {
namespace WindowViewTestFile {

namespace {

using namespace Ombri::DataView;

// These tests drive the window's view operations and read the results from its signals, scroll
// bars and a recording filter and tool. The fixture creates the window, a test loads an image into
// it with setAfter or setBefore, and settle lets the deferred work run before values are read.
// View changes reach listeners later through a timer, so counts are compared only after the wait.
TEST_F(WindowTest, TenViewOperationsNotifyOnceAndOnlyOnChange)
{
    makeWindow(400, 300);
    setAfter(2000, 1500);
    RecordingFilter filter;
    RecordingTool tool;
    const WindowLoan loan(*window);
    window->SetFilter(&filter);
    window->SetTool(&tool);
    settle(400);
    QSignalSpy spy(window.get(), &ImageWindow::DefferedUpdate);
    // The filter's count is read after installation has settled, so the ten moves are measured
    // against this base alone.
    const int base = filter.deferred;
    for (int i = 0; i < 10; ++i)
        window->SetImagePivot(DPoint(600 + 10 * i, 700), true);
    EXPECT_EQ(window->DefferedTimerInterval(), 30);
    settle(400);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(filter.deferred, base + 1);
    EXPECT_EQ(tool.deferred, 1);
    // The same view again: the timer runs, nothing is told.
    window->SetImagePivot(DPoint(690, 700), true);
    window->EmitDefferedUpdate(false);
    EXPECT_NE(window->DefferedTimerId(), 0);
    settle(300);
    EXPECT_EQ(spy.count(), 1);
    // A zoom is a change.
    window->SetImageZoom(0.5);
    settle(400);
    EXPECT_EQ(spy.count(), 2);
}

// Bar values are hundredths of a screen pixel: at zoom 1 the 1000 rows give 100000 and the 300
// visible rows a page of 30000. A single step of 100 is one pixel. The 200-pixel width is less
// than the 400-pixel view, so the horizontal maximum stays at 0.
TEST_F(WindowTest, ScrollRangesWithAndWithoutOuterBounds)
{
    makeWindow(400, 300);
    setAfter(200, 1000);
    window->Reset();
    settle();
    QScrollBar* v = window->Layout()->VertScroll();
    QScrollBar* h = window->Layout()->HorzScroll();
    EXPECT_EQ(v->minimum(), 0);
    EXPECT_EQ(v->maximum(), 100000 - 30000);
    EXPECT_EQ(v->pageStep(), 30000);
    EXPECT_EQ(v->singleStep(), 100);
    EXPECT_EQ(h->maximum(), 20000 - 40000 < 0 ? 0 : 20000 - 40000);
    Ombri::GPU::FastViewport::UseOuterBounds = true;
    window->SetImagePivot(DPoint(100, 400));
    settle();
    // The outer margin is half a view on each side: 50 hundredths of 300 pixels is 15000. The
    // range then ends at 100000 + 15000 - 30000 = 85000.
    EXPECT_EQ(v->minimum(), -50 * 300);
    EXPECT_EQ(v->maximum(), 100000 + 50 * 300 - 30000);
    EXPECT_EQ(h->minimum(), 0) << "a narrow image gets no horizontal margin";
}

// One column fitted to 800 pixels gives zoom 800, so the height is 262144 * 800 pixels, about
// 2.1e10 hundredths. An int ends near 2.1e9, so the bar must count in a coarser unit, and range,
// page and value must all use it.
TEST_F(WindowTest, TallestImageFittedToTheWidthScrollsToItsLastRow)
{
    makeWindow(800, 600);
    setAfter(1, 262144);
    window->FitWidth2Viewport();
    settle();
    ASSERT_DOUBLE_EQ(window->ImageZoom(), 800.0);
    QScrollBar* v = window->Layout()->VertScroll();
    const int64_t unit = window->ScrollUnit(Qt::Vertical);
    EXPECT_GT(unit, 1) << "2.1e10 hundredths do not fit an int";
    EXPECT_LT(v->minimum(), v->maximum());
    EXPECT_GE(v->value(), v->minimum());
    EXPECT_LE(v->value(), v->maximum());
    // Page and range in the same unit: page / range = view / (image - view).
    const double ratio = double(v->pageStep()) / double(v->maximum() - v->minimum());
    // The expected ratio is about 2.9e-6. A page left in plain hundredths against a scaled range
    // would be about ten times that and fail.
    EXPECT_NEAR(ratio, 600.0 / (262144.0 * 800 - 600), 1e-6);
    v->setValue(v->maximum());
    const auto r = window->ImageViewRect(false);
    EXPECT_NEAR(r.bottom, 262144.0, 0.01) << "the last row shows";
    EXPECT_NEAR(r.bottom - r.top, 600.0 / 800.0, 1e-3);
    v->setValue(v->minimum());
    EXPECT_NEAR(window->ImageViewRect(false).top, 0.0, 0.01);
    // A range that fits keeps the plain unit.
    window->SetImageZoom(1.0);
    settle();
    // At zoom 1 the height is 26214400 hundredths, which fits an int.
    EXPECT_EQ(window->ScrollUnit(Qt::Vertical), 1);
}

// Tool and filter are locals that die before the fixture's window, so the links must be cut on
// both sides, although only the filter is set to null.
TEST_F(WindowTest, SetFilterNullClearsToolAndFilter)
{
    makeWindow(400, 300);
    RecordingTool tool;
    RecordingFilter filter;
    window->SetFilter(&filter);
    window->SetTool(&tool);
    window->SetFilter(nullptr);
    EXPECT_EQ(window->Tool(), nullptr);
    EXPECT_EQ(window->Filter(), nullptr);
    EXPECT_EQ(tool.Window(), nullptr);
    EXPECT_EQ(filter.Window(), nullptr);
}

// While Space is held a local tool is active, and a split change is dropped rather than postponed:
// neither the mode nor any signal changes. After the key is released the same kind of call works
// again.
TEST_F(WindowTest, SplitChangesRefusedWhileSpaceIsHeld)
{
    makeWindow(400, 300);
    setAfter(800, 600);
    QSignalSpy modes(window.get(), &ImageWindow::SplitModeChanged);
    QSignalSpy dirs(window.get(), &ImageWindow::SplitDirectionChanged);
    ASSERT_TRUE(key(QEvent::KeyPress, Qt::Key_Space));
    ASSERT_TRUE(window->IsLocalTool());
    window->SetSplitMode(SplitDivided, SplitHorizontal);
    window->SetSplitMode(SplitSingle, SplitVertical);
    EXPECT_EQ(window->SplitMode(), 0);
    EXPECT_EQ(modes.count(), 0);
    EXPECT_EQ(dirs.count(), 0);
    key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_FALSE(window->IsLocalTool());
    window->SetSplitMode(SplitSingle, SplitHorizontal);
    EXPECT_EQ(dirs.count(), 1) << "the same mode and direction still announce the direction";
    window->SetSplitMode(SplitDivided, SplitHorizontal);
    EXPECT_EQ(modes.count(), 1);
}

TEST_F(WindowTest, DividedBarStepMovesTheUnitPivotOnePixel)
{
    makeWindow(803, 600);
    setAfter(1600, 1200);
    window->SetSplitMode(SplitDivided, SplitHorizontal);
    setBefore(1600, 1200);
    window->Reset();
    settle();
    views().SetActiveIndex(MasterIndex);
    window->SetImagePivot(DPoint(800, 600), false);
    settle();
    const DPoint before = window->ImagePivot();
    QScrollBar* h = window->Layout()->HorzScroll();
    h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // One bar step has to arrive as one image pixel, with no factor from the view being halved.
    EXPECT_NEAR(window->ImagePivot().x - before.x, 1.0, 1e-6);
    h->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_NEAR(window->ImagePivot().x, before.x, 1e-6);
    // The same from the slave half.
    views().SetActiveIndex(SlaveIndex);
    window->SetImagePivot(DPoint(800, 600), false);
    settle();
    h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The pivot was just set to 800 again, so the step is measured from that constant.
    EXPECT_NEAR(window->ImagePivot().x - 800, 1.0, 1e-6);
}

TEST_F(WindowTest, RightClickOpensNoContextMenuUnlessCustom)
{
    makeWindow(400, 300);
    QContextMenuEvent mouseMenu(QContextMenuEvent::Mouse, QPoint(10, 10));
    // The event starts out accepted, so the ignored state checked below can only come from its
    // handling.
    mouseMenu.accept();
    EXPECT_TRUE(QApplication::sendEvent(window.get(), &mouseMenu));
    EXPECT_FALSE(mouseMenu.isAccepted());
    int custom = 0;
    window->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(window.get(), &QWidget::customContextMenuRequested, [&](const QPoint&) { ++custom; });
    QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(10, 10));
    QApplication::sendEvent(window.get(), &again);
    // sendEvent delivers synchronously, so the count is final without waiting for the event loop.
    EXPECT_EQ(custom, 1);
}

} // namespace

} // namespace WindowViewTestFile
} // namespace OmbriTest
