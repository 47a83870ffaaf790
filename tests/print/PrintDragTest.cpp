// Dragging on the page preview: the hit zones, guides, the resize table with
// its lower limit, page edges clamped to the paper, guides removed outside the
// view, the snap modes, and keys re-applying a drag step where the mouse is.

#include <gtest/gtest.h>

#include <QCursor>

#include "dataview/Assistant.h"
#include "tests/print/PrintToolSupport.h"

namespace OmbriTest {
namespace PrintDragTestFile {

namespace {

using namespace Ombri;
using Ombri::DataView::Guideline;
using Tool = DataView::PrintPlacementTool;

// Guides go in through the window's assistant, and the cursor is read back from the GPU widget, so
// the tests below compare what the tool leaves there and not a value the tool merely returns.
class PrintDrag : public PrintToolTest {
protected:
    DataView::Assistant* assistant() { return window->GetAssistantRW(); }
    void guides(const std::vector<Guideline>& g) { assistant()->SetGuidelines(g); }
    Qt::CursorShape cursor() const { return window->GPUWidget()->cursor().shape(); }
};

// The hit zones are uneven. With the left edge at 128 a press at 125 still hits and 124 misses;
// with the right edge at 272 a press at 274 hits and 275 misses. A corner carries the flags of
// both its edges.
TEST_F(PrintDrag, GridZonesAndEdges)
{
    // An image of 200 x 100 pixels makes 2 x 1 inches, 144 x 72 preview pixels, centred at (306,
    // 396) on the paper, so it starts at (234, 360). The view begins at preview point (106, 246),
    // which puts the grid's left edge at 234 - 106 = 128.
    build(letter(), 200, 100);
    const Detail::RectT<int> g = gridInView();
    ASSERT_EQ(g, Detail::RectT<int>(128, 114, 272, 186));
    const int my = 150, mx = 200;
    struct Case {
        const char* name;
        IPoint p;
        int code;
        Qt::CursorShape cursor;
    } cases[] = {
        {"inside", IPoint(mx, my), Tool::HitMove, Qt::SizeAllCursor},
        {"3 left of the left edge", IPoint(g.left - 3, my), Tool::HitScale | Tool::EdgeLeft, Qt::SizeHorCursor},
        {"4 left of the left edge", IPoint(g.left - 4, my), Tool::HitNone, Qt::ArrowCursor},
        {"2 right of the right edge", IPoint(g.right + 2, my), Tool::HitScale | Tool::EdgeRight, Qt::SizeHorCursor},
        {"3 right of the right edge", IPoint(g.right + 3, my), Tool::HitNone, Qt::ArrowCursor},
        {"top", IPoint(mx, g.top - 3), Tool::HitScale | Tool::EdgeTop, Qt::SizeVerCursor},
        {"bottom", IPoint(mx, g.bottom + 2), Tool::HitScale | Tool::EdgeBottom, Qt::SizeVerCursor},
        {"top-left", IPoint(g.left, g.top), Tool::HitScale | Tool::EdgeLeft | Tool::EdgeTop, Qt::SizeFDiagCursor},
        {"top-right", IPoint(g.right, g.top), Tool::HitScale | Tool::EdgeRight | Tool::EdgeTop, Qt::SizeBDiagCursor},
        {"bottom-left", IPoint(g.left, g.bottom), Tool::HitScale | Tool::EdgeLeft | Tool::EdgeBottom,
         Qt::SizeBDiagCursor},
        {"bottom-right", IPoint(g.right, g.bottom), Tool::HitScale | Tool::EdgeRight | Tool::EdgeBottom,
         Qt::SizeFDiagCursor},
    };
    // CheckMode has to run before cursor() is read: the hit test itself sets the shape, and no
    // mouse event is sent here.
    for (const Case& c : cases) {
        EXPECT_EQ(tool->CheckMode(c.p), c.code) << c.name;
        EXPECT_EQ(cursor(), c.cursor) << c.name;
    }
    // The start rectangle is the grid in preview pixels.
    tool->CheckMode(IPoint(mx, my));
    // The viewport's 128 + 106 gives 234 and 114 + 246 gives 360.
    EXPECT_EQ(tool->StartRect(), DRect(234, 360, 378, 432));
}

TEST_F(PrintDrag, PageEdgesAndFit)
{
    tPrintParams p = letter();
    build(p, 200, 100, DPoint(100, 100), 0.25);
    // A margin of half an inch is 36 preview pixels at 72 to the inch, which puts the page's
    // corners at (36, 36) and (576, 756). at() turns these into viewport points, so the offsets of
    // 3 and 2 below still count viewport pixels.
    const IPoint a = at(36, 36), b = at(576, 756);
    const int my = (a.y + b.y) / 2;
    EXPECT_EQ(tool->CheckMode(IPoint(a.x - 3, my)), Tool::HitPage | Tool::EdgeLeft);
    EXPECT_EQ(tool->StartRect(), DRect(36, 36, 576, 756));
    EXPECT_EQ(tool->CheckMode(IPoint(b.x + 2, b.y)), Tool::HitPage | Tool::EdgeRight | Tool::EdgeBottom);
    // Ten viewport pixels at zoom 0.25 are 40 preview pixels. That is past the edge's zone and
    // still well left of the grid, which begins at 234.
    EXPECT_EQ(tool->CheckMode(IPoint(a.x + 10, my)), Tool::HitNone);
    // In Fit the grid is not hit: a press inside it is nothing, at a page edge a page drag.
    tool->SetMode(tPrintParams::Fit);
    const Detail::RectT<int> g = gridInView();
    EXPECT_EQ(tool->CheckMode(IPoint((g.left + g.right) / 2, (g.top + g.bottom) / 2)), Tool::HitNone);
    EXPECT_EQ(tool->CheckMode(IPoint(a.x + 1, my)), Tool::HitPage | Tool::EdgeLeft);
}

TEST_F(PrintDrag, GuidesComeFirst)
{
    build(letter(), 200, 100);
    // Viewport x = preview x - 106, viewport y = preview y - 246.
    struct Case {
        const char* name;
        std::vector<Guideline> list;
        int index;
    } cases[] = {
        {"2.9 pixels away", {{206 + 2.9, Qt::Vertical}}, 0},
        {"3.0 pixels away", {{206 + 3.0, Qt::Vertical}}, -1},
        {"a tie goes to the first", {{206 + 2, Qt::Vertical}, {206 - 2, Qt::Vertical}}, 0},
        {"the nearest wins", {{206 + 2, Qt::Vertical}, {206 - 1, Qt::Vertical}}, 1},
        {"horizontal", {{396 + 1.5, Qt::Horizontal}}, 0},
    };
    // The test point is preview (206, 396), 28 pixels left of the grid, so a missed guide cannot
    // be taken for a grid hit. A guide has to be strictly nearer than 3 pixels, and a later one
    // wins only when strictly nearer: distances 2 and 2 keep index 0, distances 2 and 1 give index
    // 1.
    for (const Case& c : cases) {
        guides(c.list);
        const int code = tool->CheckMode(IPoint(100, 150));
        EXPECT_EQ(tool->GuideIndex(), c.index) << c.name;
        // An index of -1 means that no guide was hit; it must not reach the cast to size_t below,
        // where it would become a huge subscript.
        if (c.index >= 0) {
            EXPECT_EQ(code, Tool::HitGuide) << c.name;
            // A vertical guide is dragged sideways, hence the horizontal split cursor, and the
            // other way round.
            EXPECT_EQ(cursor(), c.list[size_t(c.index)].orientation == Qt::Vertical ? Qt::SplitHCursor
                                                                                     : Qt::SplitVCursor)
                << c.name;
        } else {
            EXPECT_NE(code, Tool::HitGuide) << c.name;
        }
    }
    // A guide over the grid wins over the grid.
    guides({{306, Qt::Vertical}});
    // Preview x 306 is viewport x 200, the middle of the grid, where a press without a guide would
    // start a move.
    EXPECT_EQ(tool->CheckMode(IPoint(200, 150)), Tool::HitGuide);
    // Poster mode: guides only.
    tool->SetPrintMode(tPrintParams::Poster);
    EXPECT_EQ(tool->CheckMode(IPoint(200, 150)), Tool::HitGuide);
    guides({});
    // The point still lies inside the grid's place, yet with the guides gone nothing answers,
    // because a poster's grid cannot be dragged.
    EXPECT_EQ(tool->CheckMode(IPoint(200, 150)), Tool::HitNone);
    EXPECT_EQ(cursor(), Qt::ArrowCursor);
}

TEST_F(PrintDrag, MoveWithAndWithoutSnapping)
{
    build(letter(), 200, 100);
    // Snapping is switched on for the assistant, but Control held during the drag suspends it, so
    // the left edge goes from 234 to 254 and stays there.
    guides({{256, Qt::Vertical}});
    assistant()->SetGuidelinesEnabled(true);
    // The left edge (viewport 128) moved by 20 lands 2 pixels short of the guide.
    press(IPoint(200, 150), Qt::ControlModifier);
    drag(IPoint(220, 150), Qt::ControlModifier);
    EXPECT_NEAR(tool->GridRect().left * 72, 254, 1e-9);
    ASSERT_FALSE(log.empty());
    // The log holds inches: 254 / 72 = 3.5278 and 360 / 72 = 5.
    EXPECT_EQ(log.back(), "move 3.5278 5.0000");
    // No mouse event follows the key. Letting go of Control runs the step again from the same
    // press to the same mouse point, now with snapping, and the edge goes from 254 to 256.
    keyRelease(Qt::Key_Control, Qt::NoModifier);
    EXPECT_NEAR(tool->GridRect().left * 72, 256, 1e-9);
    EXPECT_EQ(tool->Params().placement, tPrintParams::Free);
    release(IPoint(220, 150));
    EXPECT_NEAR(tool->Params().offset.x * 72, 256, 1e-9);
}

// The last four fields are the expected shifts of the grid's edges, in preview pixels, when the
// mouse goes 20 right and 20 down; positive means right or down.
struct ResizeCase {
    const char* name;
    int hit;
    double dL, dT, dR, dB;
};

// The grid keeps its proportions. A side pulled by 20 turns 72 into 52 or 92, and the other
// dimension follows evenly about the middle: the left edge gives +10 at the top and -10 at the
// bottom. At a corner the opposite corner stays put. At top-right and bottom-left the two
// directions disagree, and here the vertical one decides: top-right shrinks to 52, bottom-left
// grows to 92.
TEST_F(PrintDrag, ResizeTableOnASquareGrid)
{
    // A 1 x 1 inch image: a square grid of 72 x 72 preview pixels at (270, 360).
    const ResizeCase cases[] = {
        {"left", Tool::EdgeLeft, 20, 10, 0, -10},
        {"right", Tool::EdgeRight, 0, -10, 20, 10},
        {"top", Tool::EdgeTop, 10, 20, -10, 0},
        {"bottom", Tool::EdgeBottom, -10, 0, 10, 20},
        {"top-left", Tool::EdgeLeft | Tool::EdgeTop, 20, 20, 0, 0},
        {"top-right", Tool::EdgeRight | Tool::EdgeTop, 0, 20, -20, 0},
        {"bottom-left", Tool::EdgeLeft | Tool::EdgeBottom, -20, 0, 0, 20},
        {"bottom-right", Tool::EdgeRight | Tool::EdgeBottom, 0, 0, 20, 20},
    };
    for (const ResizeCase& c : cases) {
        // A finished drag changes the grid, so each case builds its window and tool afresh.
        build(letter(), 100, 100);
        const DRect g0(270, 360, 342, 432);
        ASSERT_EQ(gridInView(), Detail::RectT<int>(164, 114, 236, 186)) << c.name;
        // An axis without an edge flag is pressed at the grid's middle, 200 or 150, so that no
        // second edge is hit by accident.
        const int x = (c.hit & Tool::EdgeLeft) ? 164 : (c.hit & Tool::EdgeRight) ? 236 : 200;
        const int y = (c.hit & Tool::EdgeTop) ? 114 : (c.hit & Tool::EdgeBottom) ? 186 : 150;
        press(IPoint(x, y), Qt::ControlModifier);
        EXPECT_EQ(tool->HitMode(), Tool::HitScale | c.hit) << c.name;
        drag(IPoint(x + 20, y + 20), Qt::ControlModifier);
        release(IPoint(x + 20, y + 20), Qt::ControlModifier);
        const DRect r = tool->GridRect();
        EXPECT_NEAR(r.left * 72, g0.left + c.dL, 1e-3) << c.name;
        EXPECT_NEAR(r.top * 72, g0.top + c.dT, 1e-3) << c.name;
        EXPECT_NEAR(r.right * 72, g0.right + c.dR, 1e-3) << c.name;
        EXPECT_NEAR(r.bottom * 72, g0.bottom + c.dB, 1e-3) << c.name;
        // A resize step reports the scale, then the offset.
        ASSERT_GE(log.size(), 2u) << c.name;
        // rfind with position 0 is a test for a prefix; the numbers after the word are not
        // compared.
        EXPECT_EQ(log[log.size() - 2].rfind("scale ", 0), 0u) << c.name;
        EXPECT_EQ(log.back().rfind("move ", 0), 0u) << c.name;
        // The tool is taken off the window before it is destroyed, so the window is not left
        // holding a dead tool. The log is emptied too, or the size check would pass on the entries
        // of the case before.
        window->SetTool(nullptr);
        tool.reset();
        window.reset();
        log.clear();
    }
}

TEST_F(PrintDrag, CopiesStopAtTenPreviewPixels)
{
    // 2 x 1 inches: 144 x 72 preview pixels, aspect 2.
    build(letter(), 200, 100);
    press(IPoint(272, 150), Qt::ControlModifier);
    ASSERT_EQ(tool->HitMode(), Tool::HitScale | Tool::EdgeRight);
    // The width would become 144 - 300, below zero. The height reaches the limit of 10 first,
    // aspect 2 makes the width 20, and the left edge stays at 234.
    drag(IPoint(272 - 300, 150), Qt::ControlModifier);
    EXPECT_NEAR(tool->GridRect().height() * 72, 10, 1e-3);
    EXPECT_NEAR(tool->GridRect().width() * 72, 20, 1e-3);
    EXPECT_NEAR(tool->GridRect().left * 72, 234, 1e-3);

    // Exactly 10 passes as it is; below it the delta is corrected.
    const DRect r(0, 0, 144, 72);
    // With the aspect kept, x leads and y follows as -124 / 2 = -62, leaving 20 x 10.
    const DPoint exact = tool->ScaleWithAspect(r, DPoint(-124, 0), 1, 1, true, false);
    EXPECT_DOUBLE_EQ(exact.x, -124);
    EXPECT_DOUBLE_EQ(exact.y, -62);
    // A delta of -130 would leave 14 x 7, too low, so x comes back to -124.
    const DPoint below = tool->ScaleWithAspect(r, DPoint(-130, 0), 1, 1, true, false);
    EXPECT_DOUBLE_EQ(below.x, -124);
    // Without the aspect each side has its own limit of 10, so the width may lose 134 and not just
    // 124.
    const DPoint freeExact = tool->ScaleWithAspect(r, DPoint(-134, -62), 1, 1, false, false);
    EXPECT_DOUBLE_EQ(freeExact.x, -134);
    EXPECT_DOUBLE_EQ(freeExact.y, -62);
    const DPoint freeBelow = tool->ScaleWithAspect(r, DPoint(-140, -70), 1, 1, false, false);
    EXPECT_DOUBLE_EQ(freeBelow.x, -134);
    EXPECT_DOUBLE_EQ(freeBelow.y, -62);
    // A left edge (sign -1) pushed past the right one stops there too.
    const DPoint left = tool->ScaleWithAspect(r, DPoint(0, 200), -1, -1, true, true);
    EXPECT_DOUBLE_EQ(left.y, 62);
    EXPECT_DOUBLE_EQ(left.x, 124);
}

TEST_F(PrintDrag, PageEdgeClampedToThePaper)
{
    build(letter(), 200, 100, DPoint(100, 100), 0.25);
    const IPoint b = at(576, 756);
    const int my = at(0, 396).y;
    press(IPoint(b.x, my), Qt::ControlModifier);
    ASSERT_EQ(tool->HitMode(), Tool::HitPage | Tool::EdgeRight);
    // 200 viewport pixels are 800 preview pixels, far off the sheet; the right edge stops at 850
    // dots, the paper's width, and the other edges do not move.
    drag(IPoint(b.x + 200, my), Qt::ControlModifier);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "page 50 50 850 1050");
    // The drag reports the new page but leaves the record alone, so the next step still counts
    // from the page at the press.
    EXPECT_EQ(tool->Params().pageRect, letter().pageRect);
    drag(IPoint(b.x - 40, my), Qt::ControlModifier);
    // 40 viewport pixels at zoom 0.25 are 160 preview pixels, 222.2 dots.
    EXPECT_EQ(log.back(), "page 50 50 577 1050");
}

TEST_F(PrintDrag, GuideReleasedOutsideIsRemoved)
{
    build(letter(), 200, 100);
    guides({{206, Qt::Vertical}, {396 + 100, Qt::Horizontal}});
    press(IPoint(100, 20));
    ASSERT_EQ(tool->HitMode(), Tool::HitGuide);
    drag(IPoint(120, 20), Qt::ControlModifier);
    // The guide starts at 206, viewport x 100, and follows the mouse by 20 while the button is
    // still down.
    EXPECT_DOUBLE_EQ(assistant()->GetGuidelines()[0].position, 226);
    release(IPoint(120, 20));
    ASSERT_EQ(assistant()->GetGuidelines().size(), 2u);
    EXPECT_DOUBLE_EQ(assistant()->GetGuidelines()[0].position, 226);

    press(IPoint(120, 20));
    drag(IPoint(-5, 20), Qt::ControlModifier);
    // Viewport x -5 is outside the view. The release decides the removal, and the orientation
    // checked below shows that the dragged guide went and not its neighbour.
    release(IPoint(-5, 20));
    ASSERT_EQ(assistant()->GetGuidelines().size(), 1u);
    EXPECT_EQ(assistant()->GetGuidelines()[0].orientation, Qt::Horizontal);
    // Dragging a guide reports no move, scale or page.
    EXPECT_TRUE(log.empty());
}

// The expected values follow the axis: 0x200 is present where x alone moves, 0x100 where y alone
// moves, and neither for a move or a corner.
TEST_F(PrintDrag, SnapModePerHit)
{
    build(letter(), 200, 100);
    guides({{206 - 60, Qt::Vertical}, {396 + 120, Qt::Horizontal}});
    struct Case {
        const char* name;
        IPoint p;
        int mode;
    } cases[] = {
        {"move", IPoint(200, 150), 0x2F},
        {"left edge", IPoint(128, 150), 0x22F},
        {"top edge", IPoint(200, 114), 0x12F},
        {"corner", IPoint(272, 186), 0x2F},
        {"vertical guide", IPoint(40, 40), 0x267},
        {"horizontal guide", IPoint(300, 270), 0x167},
    };
    for (const Case& c : cases) {
        press(c.p, Qt::ControlModifier);
        EXPECT_EQ(tool->GetSnapMode(), c.mode) << c.name;
        // Releasing at the press point leaves the grid and the guides where they are, so the later
        // cases can use the same coordinates.
        release(c.p, Qt::ControlModifier);
    }
    // At zoom 1 the page's left edge lies at 36 - 106 = -70, outside the view; the smaller zoom
    // brings it in.
    window->SetImagePivotZoom(DPoint(306, 396), 0.25, false);
    settle();
    guides({});
    const IPoint a = at(36, 36);
    press(IPoint(a.x, at(0, 396).y), Qt::ControlModifier);
    EXPECT_EQ(tool->GetSnapMode(), 0x20F);
    release(IPoint(a.x, at(0, 396).y), Qt::ControlModifier);
}

TEST_F(PrintDrag, RightButtonDoesNothing)
{
    build(letter(), 200, 100);
    press(IPoint(200, 150), Qt::NoModifier, Qt::RightButton);
    EXPECT_FALSE(tool->IsPressed());
    press(IPoint(200, 150));
    // Releasing another button must not end the drag that the left one began.
    release(IPoint(200, 150), Qt::NoModifier, Qt::RightButton);
    EXPECT_TRUE(tool->IsPressed());
    release(IPoint(200, 150));
    EXPECT_FALSE(tool->IsPressed());
}

// Control pressed right after a press re-applies the step at the press, not
// where the previous drag ended.
TEST_F(PrintDrag, KeyBeforeTheFirstMoveStaysAtThePress)
{
    build(letter(), 200, 100);
    press(IPoint(200, 150), Qt::ControlModifier);
    drag(IPoint(230, 150), Qt::ControlModifier);
    release(IPoint(230, 150), Qt::ControlModifier);
    const double left = tool->GridRect().left;
    log.clear();
    press(IPoint(210, 150), Qt::ControlModifier);
    // The step is applied with no movement. Had the tool kept the old mouse point, x 230, the grid
    // would jump 20 pixels to the right.
    keyPress(Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    release(IPoint(210, 150), Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(tool->GridRect().left, left);
    EXPECT_DOUBLE_EQ(tool->Params().offset.x, left);

    // A page edge.
    window->SetImagePivotZoom(DPoint(306, 396), 0.25, false);
    settle();
    const IPoint a = at(36, 36), b = at(576, 756);
    const int my = at(0, 396).y;
    press(IPoint(b.x, my), Qt::ControlModifier);
    drag(IPoint(b.x - 40, my), Qt::ControlModifier);
    release(IPoint(b.x - 40, my), Qt::ControlModifier);
    log.clear();
    press(IPoint(a.x, my), Qt::ControlModifier);
    keyPress(Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_FALSE(log.empty());
    // The right edge is back at 800 because the drag before was only reported. The left edge at 50
    // shows that the old mouse point was not used.
    EXPECT_EQ(log.back(), "page 50 50 800 1050");
    release(IPoint(a.x, my), Qt::ControlModifier);

    // A guide.
    window->SetImagePivotZoom(DPoint(306, 396), 1.0, false);
    settle();
    guides({{206, Qt::Vertical}, {206 + 200, Qt::Vertical}});
    press(IPoint(100, 20), Qt::ControlModifier);
    drag(IPoint(50, 20), Qt::ControlModifier);
    release(IPoint(50, 20), Qt::ControlModifier);
    press(IPoint(300, 20), Qt::ControlModifier);
    ASSERT_EQ(tool->GuideIndex(), 1);
    // Releasing a key re-applies the step as pressing one does. The old point, x 50, would have
    // put this guide at 156 and not 406.
    keyRelease(Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(assistant()->GetGuidelines()[1].position, 406);
    release(IPoint(300, 20), Qt::ControlModifier);
}

} // namespace

} // namespace PrintDragTestFile
} // namespace OmbriTest
