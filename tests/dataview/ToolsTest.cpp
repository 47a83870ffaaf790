// The hand and zoom tools, driven through the window's input routing.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "datastorage/colorbridge/ImageBridges.h"
#include "dataview/MoveTool.h"
#include "dataview/ZoomTool.h"
#include "tests/dataview/DataViewTestSupport.h"
#include "utils/ImageScale.h"

namespace OmbriTest {
namespace ToolsTestFile {

namespace {

using namespace Ombri::DataView;
using Ombri::ImageScale;

// Drives the zoom and hand tools with synthetic mouse, wheel and key events sent through the
// window. Each test starts from the same view of a large picture, connects a tool with SetTool,
// and reads the outcome from the window's zoom and pivot, the zoom rectangle's visibility, the
// cursor or a recording filter. Both tools keep a pressed state between events, so a drag may be
// left open on purpose to look at it halfway or to interrupt it.
class ToolTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        makeWindow(800, 600);
        setAfter(4000, 3000);
        // The view covers x from 600 to 1400 and y from 500 to 1100, well inside the picture, so
        // the image edges don't disturb small moves and zooms.
        window->SetImagePivotZoom(DPoint(1000, 800), 1.0, false);
        settle();
    }
    void click(const IPoint& p)
    {
        mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    // With release false the button stays down, and the test has to end the drag itself.
    void drag(const IPoint& from, const IPoint& to, bool release = true)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // For a move, Qt reports no button as the cause and lists the held one separately.
        mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        if (release)
            mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    static QImage picture(const QCursor& c) { return c.pixmap().toImage(); }
    bool cursorIs(const char* name)
    {
        const QCursor want = Ombri::DataStorage::LoadResourceCursor(name, 6, 6);
        // Compares the pixels of the two cursor images; the hot spot plays no part.
        return picture(gpu()->cursor()) == picture(want);
    }
    ZoomTool zoom;
    MoveTool hand;
};

TEST_F(ToolTest, ZoomClickKeepsTheImagePoint)
{
    window->SetTool(&zoom);
    const IPoint at(300, 200);
    const DPoint p = master()->Viewport2Image(DPoint(at.x, at.y));
    click(at);
    EXPECT_DOUBLE_EQ(window->ImageZoom(), double(ImageScale(1.0).ZoomIn()));
    const DPoint q = master()->Viewport2Image(DPoint(at.x, at.y));
    EXPECT_NEAR(q.x, p.x, 1.0);
    EXPECT_NEAR(q.y, p.y, 1.0);
}

TEST_F(ToolTest, SmallDragIsAClickAndTwentyPixelsDrawTheRectangle)
{
    window->SetTool(&zoom);
    // 19 pixels on both axes stay below the 20 pixel threshold, so the release counts as a click
    // and zooms by one step.
    drag(IPoint(300, 200), IPoint(319, 219), false);
    EXPECT_FALSE(zoom.RectDecoration().GetFlags() & Ombri::GPU::Decoration::Visible);
    mouse(QEvent::MouseButtonRelease, IPoint(319, 219), Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(window->ImageZoom(), double(ImageScale(1.0).ZoomIn()));

    // Back to the starting view, so that the second drag is measured from zoom 1 again.
    window->SetImagePivotZoom(DPoint(1000, 800), 1.0, false);
    // Reaching 20 pixels on one axis is enough; the height is only 10.
    drag(IPoint(300, 200), IPoint(320, 210), false);
    EXPECT_TRUE(zoom.RectDecoration().GetFlags() & Ombri::GPU::Decoration::Visible);
    mouse(QEvent::MouseButtonRelease, IPoint(320, 210), Qt::LeftButton, Qt::NoButton);
    // The smaller ratio wins: 800 / 20 = 40 against 600 / 10 = 60.
    EXPECT_DOUBLE_EQ(window->ImageZoom(), 40.0) << "a 20 x 10 rectangle fitted to 800 x 600";
    EXPECT_FALSE(zoom.RectDecoration().GetFlags() & Ombri::GPU::Decoration::Visible);
}

TEST_F(ToolTest, RectangleIsClippedToTheImage)
{
    // Smaller than the viewport, so there is empty space around the picture in which the drag can
    // begin.
    setAfter(400, 300);
    window->Reset();
    settle();
    // The image lies centred: viewport (200, 150) to (600, 450).
    ASSERT_EQ(window->Image2Viewport(IRect(0, 0, 400, 300)), IRect(200, 150, 600, 450));
    window->SetTool(&zoom);
    drag(IPoint(100, 100), IPoint(300, 250));
    // Clipped to (200, 150)-(300, 250): image (0, 0)-(100, 100), fitted to 600 high.
    EXPECT_DOUBLE_EQ(window->ImageZoom(), 6.0);
    // Rows 0 to 100 fill the height; the image's left edge holds the view at the left.
    EXPECT_NEAR(window->ImageViewRect(false).top, 0.0, 1e-6);
    EXPECT_NEAR(window->ImageViewRect(false).bottom, 100.0, 1e-6);
    // At zoom 6 the view is 133.3 image pixels wide. Centred on the rectangle's middle at 50 it
    // would begin at -16.7, so it is moved to begin at 0.
    EXPECT_NEAR(window->ImageViewRect(false).left, 0.0, 1e-6);
}

TEST_F(ToolTest, EscapeEndsTheDragAndTheReleaseDoesNothing)
{
    window->SetTool(&zoom);
    drag(IPoint(300, 200), IPoint(400, 300), false);
    ASSERT_TRUE(zoom.RectDecoration().GetFlags() & Ombri::GPU::Decoration::Visible);
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_Control)) << "Control is ignored during the drag";
    key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(zoom.IsPressed());
    EXPECT_FALSE(zoom.RectDecoration().GetFlags() & Ombri::GPU::Decoration::Visible);
    // The drag spans 100 by 100 pixels and would have been fitted at zoom 6; after Escape the late
    // release must leave the zoom at 1.
    mouse(QEvent::MouseButtonRelease, IPoint(400, 300), Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(window->ImageZoom(), 1.0);
}

// Disconnected in the middle of a rectangle drag, the tool starts clean.
TEST_F(ToolTest, ZoomToolReconnectedAfterADragZoomsOneStep)
{
    window->SetTool(&zoom);
    drag(IPoint(300, 200), IPoint(400, 300), false);
    ASSERT_TRUE(zoom.RectDecoration().GetFlags() & Ombri::GPU::Decoration::Visible);
    // Disconnecting must drop the pressed state as well, as the release of this drag never reaches
    // the tool.
    window->SetTool(nullptr);
    EXPECT_FALSE(zoom.IsPressed());
    window->SetTool(&zoom);
    mouse(QEvent::MouseButtonPress, IPoint(300, 200), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, IPoint(300, 200), Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(window->ImageZoom(), double(ImageScale(1.0).ZoomIn()));
    // And a small jitter is still a click, not a rectangle.
    window->SetImagePivotZoom(DPoint(1000, 800), 1.0, false);
    // Leaves another large rectangle unfinished, so the 3 by 2 pixel drag that follows would show
    // any start point or size left over from it.
    drag(IPoint(300, 200), IPoint(400, 300), false);
    window->SetTool(nullptr);
    window->SetTool(&zoom);
    drag(IPoint(300, 200), IPoint(303, 202));
    EXPECT_DOUBLE_EQ(window->ImageZoom(), double(ImageScale(1.0).ZoomIn()));
}

TEST_F(ToolTest, HandDragAsksForOneDeferredUpdateAfterTheRelease)
{
    RecordingFilter filter;
    const WindowLoan loan(*window);
    window->SetFilter(&filter);
    window->SetTool(&hand);
    // Updates caused by the setup have to arrive before base is read, or they would be counted as
    // the drag's.
    settle(250);
    const int base = filter.deferred;
    mouse(QEvent::MouseButtonPress, IPoint(300, 300), Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 10; ++i)
        mouse(QEvent::MouseMove, IPoint(300 - 10 * i, 300), Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(window->ImagePivot().x, 1100.0, 1e-6);
    mouse(QEvent::MouseButtonRelease, IPoint(200, 300), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window->DefferedTimerInterval(), 30);
    settle(250);
    EXPECT_EQ(filter.deferred, base + 1);
    // A drag that ends where it started: no update.
    mouse(QEvent::MouseButtonPress, IPoint(300, 300), Qt::LeftButton, Qt::LeftButton);
    // Moves away by 50 pixels, and the release comes back at the start, so the net movement is
    // zero.
    mouse(QEvent::MouseMove, IPoint(250, 300), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, IPoint(300, 300), Qt::LeftButton, Qt::NoButton);
    settle(250);
    EXPECT_EQ(filter.deferred, base + 1);
    // The wheel does not scroll under a drag.
    mouse(QEvent::MouseButtonPress, IPoint(300, 300), Qt::LeftButton, Qt::LeftButton);
    const DPoint p = window->ImagePivot();
    // The event is still reported as handled, though the pivot stays put.
    EXPECT_TRUE(wheel(IPoint(300, 300), QPoint(0, -120)));
    EXPECT_EQ(window->ImagePivot(), p);
    mouse(QEvent::MouseButtonRelease, IPoint(300, 300), Qt::LeftButton, Qt::NoButton);
}

struct LimitCase {
    const char* name;
    double zoom;
    // The key held to turn the click into the tested zoom, or 0 for none. The hand tool then uses
    // Control, as it needs a key to zoom at all.
    int key;
};

void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}


// Runs once for each end of the zoom range, with both tools tried inside the test.
class ZoomLimits : public ToolTest, public ::testing::WithParamInterface<LimitCase> {
};

TEST_P(ZoomLimits, EndOfTheLadderChangesNothingAndShowsZoomNone)
{
    const LimitCase& c = GetParam();
    for (int which = 0; which < 2; ++which) {
        if (which == 0)
            window->SetTool(&zoom);
        else
            window->SetTool(&hand);
        // The zoom is set before the key goes down, so the cursor is already chosen at the limit.
        window->SetImagePivotZoom(DPoint(1000, 800), c.zoom, true);
        const DPoint pivot = window->ImagePivot();
        if (c.key || which == 1)
            key(QEvent::KeyPress, c.key ? c.key : Qt::Key_Control);
        EXPECT_TRUE(cursorIs("ZoomNone.png")) << c.name << " tool " << which;
        // Away from the centre, so a zoom step around the pointer would move the pivot too and be
        // noticed.
        click(IPoint(100, 100));
        EXPECT_DOUBLE_EQ(window->ImageZoom(), c.zoom) << c.name;
        EXPECT_EQ(window->ImagePivot(), pivot) << c.name;
        // The key is released before the view changes, so that the second half begins with a fresh
        // press.
        if (c.key || which == 1)
            key(QEvent::KeyRelease, c.key ? c.key : Qt::Key_Control);
        // At zoom 1 both directions are open, so the cursor must show the direction again: out for
        // Alt, otherwise in.
        window->SetImagePivotZoom(DPoint(1000, 800), 1.0, true);
        if (c.key || which == 1)
            key(QEvent::KeyPress, c.key ? c.key : Qt::Key_Control);
        EXPECT_TRUE(cursorIs(c.key ? "ZoomOut.png" : "ZoomIn.png")) << c.name << " tool " << which;
        if (c.key || which == 1)
            key(QEvent::KeyRelease, c.key ? c.key : Qt::Key_Control);
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, ZoomLimits,
                         ::testing::Values(LimitCase{"in at 64", 64.0, 0}, LimitCase{"out at 0.01", 0.01, Qt::Key_Alt}),
                         [](const ::testing::TestParamInfo<LimitCase>& i) { return "Case" + std::to_string(i.index); });

} // namespace

} // namespace ToolsTestFile
} // namespace OmbriTest
