// The layout: geometry of bars and viewports, the divided arrangement, the
// splitter drag, swap and per-direction factors, the progress widget.

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include "gui/OmbriStyledPushBTab.h"
#include "tests/dataview/DataViewTestSupport.h"

namespace OmbriTest {
namespace LayoutTestFile {

namespace {

using namespace Ombri::DataView;

// Lays out real image windows and compares the resulting pixel rectangles and split factors with
// fixed numbers. Sizes add up from the outside in: the window gives up 18 pixels to border, gap
// and scroll bar, what remains is the viewport, and in divided mode a 3 pixel line comes off
// before the two views share the rest. A split factor is the master's share of that rest,
// whichever side it lies on, so swapping the views turns the factor into its complement.
TEST_F(WindowTest, SingleModeGeometry)
{
    window.reset(new ImageWindow());
    // A scroll bar's thickness comes from its widget style, so both bars get the fixture's style
    // before their 15 pixels are checked.
    window->Layout()->HorzScroll()->setStyle(style.get());
    window->Layout()->VertScroll()->setStyle(style.get());
    window->resize(800, 600);
    window->show();
    settle();
    // Across 800 pixels: border 1, view 782, gap 1, bar 15, border 1. The height of 600 splits the
    // same way.
    EXPECT_EQ(gpu()->geometry(), QRect(1, 1, 782, 582));
    EXPECT_EQ(window->Layout()->VertScroll()->geometry(), QRect(784, 1, 15, 583));
    EXPECT_EQ(window->Layout()->HorzScroll()->geometry(), QRect(1, 584, 783, 15));
    EXPECT_EQ(master()->Geometry(), IRect(0, 0, 782, 582));
}

// The rectangles hold left, top, right, bottom with exclusive right and bottom edges, so
// neighbours share a coordinate.
struct DividedCase {
    const char* name;
    eSplitDirection direction;
    bool swapped;
    double factor;
    IRect slave, line, master;
};

// Found by argument-dependent lookup, so it has to stay in the namespace of DividedCase; failures
// then print the name instead of raw bytes.
void PrintTo(const DividedCase& c, std::ostream* os)
{
    *os << c.name;
}


class DividedGeometry : public WindowTest, public ::testing::WithParamInterface<DividedCase> {
};

TEST_P(DividedGeometry, Table)
{
    const DividedCase& c = GetParam();
    makeWindow(803, 603);
    window->SetSplitMode(SplitDivided, c.direction);
    window->SetSplitSwapped(c.swapped);
    // The factor is set after the swap because a swap complements it: set earlier, 0.75 would end
    // up as 0.25.
    window->Layout()->SetDivideFactor(c.factor);
    settle();
    EXPECT_EQ(slave()->Geometry(), c.slave) << c.name;
    EXPECT_EQ(views().SplitterLine()->Geometry(), c.line) << c.name;
    EXPECT_EQ(master()->Geometry(), c.master) << c.name;
}

// Width 803 less the line leaves 800, so a master share of 0.25 is 200 pixels, from 603 to 803.
// The tests are named by index because test names can't hold the spaces and dots of the case
// names.
INSTANTIATE_TEST_SUITE_P(
    Layout, DividedGeometry,
    ::testing::Values(
        DividedCase{"left-right halves", SplitHorizontal, false, 0.5, IRect(0, 0, 400, 603), IRect(400, 0, 403, 603),
                    IRect(403, 0, 803, 603)},
        DividedCase{"master share 0.25", SplitHorizontal, false, 0.25, IRect(0, 0, 600, 603),
                    IRect(600, 0, 603, 603), IRect(603, 0, 803, 603)},
        // Swapped: the master lies first with its share.
        DividedCase{"swapped", SplitHorizontal, true, 0.75, IRect(603, 0, 803, 603), IRect(600, 0, 603, 603),
                    IRect(0, 0, 600, 603)},
        DividedCase{"top-bottom halves", SplitVertical, false, 0.5, IRect(0, 0, 803, 300), IRect(0, 300, 803, 303),
                    IRect(0, 303, 803, 603)}),
    [](const ::testing::TestParamInfo<DividedCase>& i) { return "Case" + std::to_string(i.index); });

TEST_F(WindowTest, SplitterStopsSwapAndPerDirectionFactors)
{
    makeWindow(803, 600);
    window->SetSplitMode(SplitDivided, SplitHorizontal);
    ImageWindowLayout* l = window->Layout();
    l->StartDragSplitter(QPoint(400, 10));
    l->DragSplitter(QPoint(-2000, 10));
    EXPECT_DOUBLE_EQ(views().DivideFactor(), 0.9) << "dragged past the left edge: the master gets 0.9";
    // The stop takes a position too and applies it before the drag ends: far right leaves the
    // master the minimum of 0.1.
    l->StopDragSplitter(QPoint(5000, 10));
    EXPECT_DOUBLE_EQ(views().DivideFactor(), 0.1);
    EXPECT_FALSE(l->IsDraggingSplitter());
    l->SetDivideFactor(0.3);
    window->SetSplitSwapped(true);
    EXPECT_DOUBLE_EQ(views().DivideFactor(), 0.7);
    window->SetSplitSwapped(false);
    // Each direction keeps its own factor.
    window->SetSplitMode(SplitDivided, SplitVertical);
    EXPECT_DOUBLE_EQ(views().DivideFactor(), 0.5);
    l->SetDivideFactor(0.8);
    window->SetSplitMode(SplitDivided, SplitHorizontal);
    EXPECT_DOUBLE_EQ(views().DivideFactor(), 0.3);
    l->SetDivideFactor(0.02);
    EXPECT_DOUBLE_EQ(views().DivideFactor(), 0.1);
}

TEST_F(WindowTest, TabbedModePlacesTheTabsAboveTheView)
{
    makeWindow(803, 600);
    window->SetSplitMode(SplitTabbed, SplitHorizontal);
    settle();
    auto* before = window->Layout()->Tab(1);
    auto* afterTab = window->Layout()->Tab(0);
    ASSERT_TRUE(before->isVisible());
    const int th = before->sizeHint().height();
    EXPECT_EQ(before->geometry().topLeft(), QPoint(0, 0)) << "Before first when not swapped";
    // The tabs span the whole window, not just the view: 803 + 18 = 821 pixels, with the odd one
    // going to the second tab.
    EXPECT_EQ(before->width(), 410);
    EXPECT_EQ(afterTab->geometry().topLeft(), QPoint(410, 0));
    EXPECT_EQ(afterTab->width(), 411);
    EXPECT_EQ(gpu()->geometry(), QRect(1, th + 1, 803, 600 - th));
    window->SetSplitSwapped(true);
    EXPECT_EQ(afterTab->geometry().left(), 0);
}

// The hint is smaller than the expected 400 x 24, so that size has to come from the window and not
// from the widget.
class SmallProgress : public QWidget {
public:
    QSize sizeHint() const override { return QSize(50, 10); }
};

TEST_F(WindowTest, ProgressWidgetSitsOverTheImageTop)
{
    makeWindow(400, 300);
    SmallProgress progress;
    window->SetProgressWidget(&progress, 0);
    settle(50);
    ASSERT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.geometry(), QRect(gpu()->mapToGlobal(QPoint(0, 0)), QSize(400, 24)));
    window->hide();
    EXPECT_FALSE(progress.isVisible());
    window->show();
    settle();
    EXPECT_TRUE(progress.isVisible());
    // The window outlives this local widget, so the widget is taken out before it goes out of
    // scope.
    window->SetProgressWidget(nullptr, 0);
    EXPECT_FALSE(progress.isVisible());
}

} // namespace

} // namespace LayoutTestFile
} // namespace OmbriTest
