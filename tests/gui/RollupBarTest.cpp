// The roll-up bar: expanding and collapsing, icons per area, the outer
// control, the hover pop-up and its shared skip.
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "gui/RollupBar.h"

namespace RollupBarTestFile {

using Ombri::GUI::RollupBar;

namespace {

// Drives the roll-up bar with hand-made hover events, button clicks and direct calls, then reads
// the result through its accessors and its expandChanged signal. Most tests start from the Window
// helper, which puts a bar with a label as contents on a shown, active window. The hover skip
// count is static and shared by all bars, so a test that needs a given count sets it after its
// calls to setExpanded, since collapsing can raise it. Only the pop-up test needs the real cursor;
// the others rely on enter and leave.
void enter(QWidget* w)
{
    QEvent e(QEvent::Enter);
    // sendEvent delivers at once, without the event loop, so the caller can check the bar's
    // pending state on its very next line.
    QApplication::sendEvent(w, &e);
}
void leave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// The bar is a child of the window and dies with it, and the label is handed over to the bar. Both
// pointers only observe, so contents dangles once the bar has replaced and deleted the label.
struct Window {
    QWidget window;
    RollupBar* bar;
    QLabel* contents;
    explicit Window(Qt::ToolBarArea area = Qt::TopToolBarArea)
    {
        window.resize(400, 300);
        contents = new QLabel(QStringLiteral("panel"));
        contents->setMinimumSize(120, 40);
        bar = new RollupBar(&window, area, contents);
        // The bar takes the top 50 of the window's 300 pixels. That leaves room below for a point
        // such as (390, 290), inside the window but outside the bar.
        bar->setGeometry(0, 0, 400, 50);
        window.show();
        // Hovering has an effect only in the active window, so a test with two windows has to
        // activate the right one again.
        QApplication::setActiveWindow(&window);
        // A count left over from an earlier test would swallow the first hover of this one.
        RollupBar::hoverSkipCount() = 0;
    }
};

} // namespace

TEST(RollupBarTest, IconNamesPerArea)
{
    // An expanded bar names its own side and a collapsed one the opposite side: left gives
    // expand_to_left, then expand_to_right. Without an area the suffix is empty in both states.
    struct Case {
        Qt::ToolBarArea area;
        const char* expanded;
        const char* collapsed;
    };
    const Case cases[] = {
        {Qt::LeftToolBarArea, "png/expand_to_left", "png/expand_to_right"},
        {Qt::RightToolBarArea, "png/expand_to_right", "png/expand_to_left"},
        {Qt::TopToolBarArea, "png/expand_to_top", "png/expand_to_bottom"},
        {Qt::BottomToolBarArea, "png/expand_to_bottom", "png/expand_to_top"},
        {Qt::NoToolBarArea, "png/expand_to_", "png/expand_to_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expanded);
        // Built with area 0, so the names checked below can come only from setArea.
        RollupBar bar(nullptr, Qt::ToolBarArea(0), nullptr);
        bar.setArea(c.area);
        EXPECT_EQ(bar.iconName(true), QString::fromLatin1(c.expanded));
        EXPECT_EQ(bar.iconName(false), QString::fromLatin1(c.collapsed));
        bar.setExpanded(true);
        // Reads the icon set on the button, which shows that setExpanded applies the name and not
        // just that iconName computes it.
        EXPECT_EQ(bar.toggleButton()->property("ombriIcon").toString(), QString::fromLatin1(c.expanded));
        bar.setExpanded(false);
        EXPECT_EQ(bar.toggleButton()->property("ombriIcon").toString(), QString::fromLatin1(c.collapsed));
    }
    RollupBar left(nullptr, Qt::LeftToolBarArea, nullptr);
    // A bar at the left keeps its width and grows in height only.
    EXPECT_EQ(left.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(left.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(left.toggleButton()->objectName(), QStringLiteral("rollupBtn"));
}

TEST(RollupBarTest, ExpandChangedEvenWhenUnchangedAndBrushes)
{
    Window w;
    QSignalSpy changed(w.bar, &RollupBar::expandChanged);
    w.bar->setBackgroundBrushes(QBrush(Qt::red), QBrush(Qt::blue));
    w.bar->setExpanded(true);
    // One signal is due here whatever state the bar started in.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed[0][0].toBool());
    EXPECT_EQ(w.bar->toggleButton()->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_TRUE(w.contents->isVisible());
    // The click flips the state set above, so the second signal carries false and the second
    // brush, blue, replaces red.
    w.bar->toggleButton()->click();
    ASSERT_EQ(changed.count(), 2);
    EXPECT_FALSE(changed[1][0].toBool());
    EXPECT_FALSE(w.contents->isVisible());
    EXPECT_EQ(w.bar->toggleButton()->palette().color(QPalette::Window), QColor(Qt::blue));
}

TEST(RollupBarTest, HoverSkipIsSharedAndInactiveWindowShowsNothing)
{
    Window w;
    Window other;
    QApplication::setActiveWindow(&w.window);
    w.bar->setExpanded(false); // no outer control: the next entry is skipped
    other.bar->setExpanded(false);
    // The two collapses above may have changed the count. Forcing it to 1 means exactly one entry
    // is swallowed: the one into the other bar takes it to 0, and the next entry, into w.bar,
    // starts the delay.
    RollupBar::hoverSkipCount() = 1;
    // The other window must be active here, or the missing pop-up would be explained by inactivity
    // instead of the skip.
    QApplication::setActiveWindow(&other.window);
    enter(other.bar);
    EXPECT_FALSE(other.bar->showPending()) << "the shared skip goes to the first entry anywhere";
    QApplication::setActiveWindow(&w.window);
    enter(w.bar);
    EXPECT_TRUE(w.bar->showPending());
    // Leaving before the delay has run out cancels the pending show.
    leave(w.bar);
    EXPECT_FALSE(w.bar->showPending());
    // Inactive window: nothing.
    QApplication::setActiveWindow(&other.window);
    enter(w.bar);
    EXPECT_FALSE(w.bar->showPending());
    // Expanded: nothing either.
    QApplication::setActiveWindow(&w.window);
    w.bar->setExpanded(true);
    // With nothing left to skip, only the expanded state can keep the pop-up away.
    RollupBar::hoverSkipCount() = 0;
    enter(w.bar);
    EXPECT_FALSE(w.bar->showPending());
}

TEST(RollupBarTest, PopupShowsAfterTheDelayAndHidesAfterLeaving)
{
    Window w;
    w.bar->setExpanded(false);
    // Has to follow the collapse, which arms a skip when there is no outer control.
    RollupBar::hoverSkipCount() = 0;
    enter(w.bar);
    ASSERT_TRUE(w.bar->showPending());
    // Polls every 10 ms for about 3 seconds at most and stops as soon as the frame shows, so the
    // test does not hang on the exact delay.
    for (int i = 0; i < 300 && !w.bar->popupWidget()->isVisible(); ++i)
        QTest::qWait(10);
    ASSERT_TRUE(w.bar->popupWidget()->isVisible());
    // The same label moves into the pop-up; no copy is made.
    EXPECT_EQ(w.contents->parentWidget(), w.bar->popupWidget());
    EXPECT_EQ(w.bar->popupWidget()->width(), w.bar->width());
    // The frame hangs directly under the bar: its top left corner is the bar's point (0, 50) in
    // global coordinates.
    EXPECT_EQ(w.bar->popupWidget()->pos(), w.bar->mapToGlobal(QPoint(0, w.bar->height())));
    // The cursor leaves both: hidden after 350 ms; returning into the frame
    // within that time keeps it.
    QCursor::setPos(w.bar->mapToGlobal(QPoint(390, 290)));
    // Some platforms ignore setPos. With the cursor in an unknown place the hiding below could not
    // be relied on.
    if (QCursor::pos() != w.bar->mapToGlobal(QPoint(390, 290)))
        GTEST_SKIP() << "the platform cannot move the cursor";
    leave(w.bar);
    ASSERT_TRUE(w.bar->hidePending());
    // Entering the frame cancels the hide begun by leaving the bar; the next leave starts it
    // afresh.
    enter(w.bar->popupWidget());
    EXPECT_FALSE(w.bar->hidePending());
    leave(w.bar->popupWidget());
    ASSERT_TRUE(w.bar->hidePending());
    for (int i = 0; i < 300 && w.bar->popupWidget()->isVisible(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(w.bar->popupWidget()->isVisible());
    // Expanding takes the contents back into the bar.
    w.bar->setExpanded(true);
    EXPECT_EQ(w.contents->parentWidget(), w.bar);
    EXPECT_TRUE(w.contents->isVisible());
}

TEST(RollupBarTest, OuterControlAndDisabling)
{
    Window w;
    auto* first = new QToolButton(&w.window);
    auto* second = new QToolButton(&w.window);
    // The first button stands in for the toggle while the bar is expanded, the second shows while
    // it is collapsed.
    w.bar->setOuterControl(first, second);
    w.bar->setExpanded(true);
    EXPECT_FALSE(w.bar->toggleButton()->isVisible());
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    // Created after the first setExpanded, so it counts only the click's change.
    QSignalSpy changed(w.bar, &RollupBar::expandChanged);
    first->click();
    EXPECT_FALSE(w.bar->isExpanded());
    EXPECT_TRUE(w.bar->toggleButton()->isVisible());
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(changed.count(), 1);
    // Disabling hides every button and expands.
    w.bar->setEnableRollup(false);
    EXPECT_TRUE(w.bar->isExpanded());
    EXPECT_FALSE(w.bar->toggleButton()->isVisible());
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(w.contents->isVisible());
}

TEST(RollupBarTest, ContentsReplacement)
{
    Window w;
    // A QPointer turns null when its object is destroyed, which tells a hidden label from a
    // deleted one.
    QPointer<QLabel> old(w.contents);
    // Setting the widget that is already there must not schedule it for deletion.
    w.bar->setContentsWidget(w.contents);
    EXPECT_FALSE(old.isNull());
    auto* fresh = new QLabel(QStringLiteral("new"));
    w.bar->setContentsWidget(fresh);
    EXPECT_FALSE(old.isNull()) << "deleted later, not at once";
    EXPECT_TRUE(old->isHidden());
    // No event loop runs in this test, so the deferred deletion is carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(fresh->parentWidget(), w.bar);
    EXPECT_TRUE(fresh->isVisible());
}

} // namespace RollupBarTestFile
