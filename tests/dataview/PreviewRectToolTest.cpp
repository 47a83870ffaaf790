// The preview rectangle tool: dragging the frame (start distance, edge stop,
// auto-scroll), double clicks, the frame's corner brackets, the rectangle it
// announces, and drags cut short by a tab switch or a disconnection.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>

#include <cmath>
#include <vector>

#include "datastorage/planes/PixelPlane.h"
#include "dataview/Navigator.h"
#include "dataview/PreviewRectTool.h"
#include "tests/dataview/DataViewTestSupport.h"

namespace OmbriTest {
namespace PreviewRectToolTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataView;
using Rect = Ombri::Detail::RectT<int>;

// Calls the tool's mouse handlers directly, without Qt events, and checks the frame, its
// decoration and the rectangles it announces. build() puts a 100 x 100 frame at (400, 200) in
// image pixels; at() turns image points into the viewport points the handlers take. DragState()
// goes from 0 to 1 at a press and to 2 once the mouse has moved far enough. The signal's
// rectangles collect in `announced`, which shows that a drag reports once, at its end, whether
// that is a release, a tab switch or a disconnection.
class PreviewRectTest : public WindowTest {
protected:
    // The window lets go of the tool before the tool is destroyed, and the window itself goes
    // last.
    void TearDown() override
    {
        if (window)
            window->SetTool(nullptr);
        tool.reset();
        WindowTest::TearDown();
    }

    // 400 x 300 view of a 1000 x 600 image at 100 %, centred: the view shows (300, 150)-(700, 450).
    void build(bool tabbed = false)
    {
        makeWindow(400, 300);
        setAfter(1000, 600);
        if (tabbed) {
            window->SetSplitMode(SplitTabbed, SplitHorizontal);
            setBefore(1000, 600);
        }
        window->SetImagePivotZoom(DPoint(500, 300), 1.0, false);
        settle();
        tool.reset(new PreviewRectTool(false));
        // Connected before the rectangle is set, so the tests that expect `announced` to be empty
        // also show that setEffectRect() does not announce.
        QObject::connect(tool.get(), &PreviewRectTool::effectRectChanged,
                         [this](QRect r) { announced.push_back(r); });
        window->SetTool(tool.get());
        tool->setEffectRect(Rect(400, 200, 500, 300), true);
    }

    // The viewport point of an image point.
    IPoint at(double x, double y) const
    {
        // Rounded to whole pixels, as mouse positions are. With the view of build(), (450, 250)
        // becomes (150, 100).
        const DPoint v = window->MasterViewport()->Image2Viewport(DPoint(x, y));
        return IPoint(int(std::lround(v.x)), int(std::lround(v.y)));
    }

    // `handled` starts as false, so a true result means that the tool claimed the press.
    bool press(IPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        bool handled = false;
        tool->OnMousePress(p, b, Qt::NoModifier, b, handled, 0, nullptr);
        return handled;
    }
    bool move(IPoint p, Qt::MouseButtons bs = Qt::LeftButton)
    {
        bool handled = false;
        tool->OnMouseMove(p, bs, Qt::NoModifier, handled, 0, nullptr);
        return handled;
    }
    // After a release no button is held, so the state is empty and `b` names the button let go.
    bool release(IPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        bool handled = false;
        tool->OnMouseRelease(p, Qt::NoButton, Qt::NoModifier, b, handled, 0, nullptr);
        return handled;
    }
    bool dblClick(IPoint p)
    {
        bool handled = false;
        tool->OnMouseDblClick(p, Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, handled, 0, nullptr);
        return handled;
    }

    // Looks the preview up by its id, not its position; a missing shape counts as not shown.
    bool previewShown() const
    {
        for (const auto& s : tool->ViewportDecoration().Shapes())
            if (s->id == 2)
                return s->visible;
        return false;
    }
    // The cast relies on the shape with id 3 being a line shape. No such shape and one without
    // points both give 0.
    size_t bracketPoints(const PreviewRectTool& t) const
    {
        for (const auto& s : t.ViewportDecoration().Shapes())
            if (s->id == 3)
                return static_cast<const GPU::cShapeLines*>(s.get())->points.size();
        return 0;
    }

    // The plane has the frame's size. Its pixels are not filled in, since the tests look at
    // whether a preview exists and is visible, not at its content.
    DataStorage::PixelPlane previewOf(const Rect& r)
    {
        const DataStorage::PixelFormat f(
            DataStorage::ChannelSet{DataStorage::Channel::Red, DataStorage::Channel::Green, DataStorage::Channel::Blue},
            DataStorage::ctUInt8);
        return DataStorage::PixelPlane(f, r.size());
    }

    // The lambda in build() writes to `announced`, and by default that vector would be destroyed
    // before the tool; TearDown() resets the tool while it still exists.
    std::unique_ptr<PreviewRectTool> tool;
    std::vector<QRect> announced;
};

TEST_F(PreviewRectTest, AnnouncedRectangleHasInclusiveCorners)
{
    // The right and bottom edges of the input are exclusive, so the width is 510 - 10 = 500, while
    // QRect::right() would give 509.
    const QRect q = PreviewRectTool::ToQRect(Rect(10, 20, 510, 520));
    EXPECT_EQ(q.x(), 10);
    EXPECT_EQ(q.y(), 20);
    EXPECT_EQ(q.width(), 500);
    EXPECT_EQ(q.height(), 500);
}

TEST_F(PreviewRectTest, AMoveShorterThanTheStartDistanceIsNoDrag)
{
    build();
    tool->setEffectImage(previewOf(tool->EffectRect()));
    ASSERT_TRUE(tool->HasPreview());
    EXPECT_TRUE(previewShown());
    const IPoint p = at(450, 250);
    EXPECT_TRUE(press(p));
    EXPECT_FALSE(previewShown()) << "the press shows the unprocessed image";
    // Read from the application because the distance is a setting; the moves below are built from
    // it.
    const int d = QApplication::startDragDistance();
    move(IPoint(p.x + d - 1, p.y));
    EXPECT_EQ(tool->EffectRect(), Rect(400, 200, 500, 300));
    EXPECT_EQ(tool->DragState(), 1);
    EXPECT_TRUE(release(IPoint(p.x + d - 1, p.y)));
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(previewShown());

    // At the distance (|dx| + |dy|) it drags.
    press(p);
    // The two parts add up to d for odd values too. With d = 10 this is 5 + 5: long enough as a
    // sum, though the straight line is just about 7.
    move(IPoint(p.x + d - d / 2, p.y + d / 2));
    EXPECT_EQ(tool->DragState(), 2);
    EXPECT_NE(tool->EffectRect(), Rect(400, 200, 500, 300));
    release(IPoint(p.x + d - d / 2, p.y + d / 2));
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], PreviewRectTool::ToQRect(tool->EffectRect()));
    EXPECT_FALSE(tool->HasPreview()) << "a moved frame waits for a new preview";
}

TEST_F(PreviewRectTest, PressOutsideTheFrameIsNotClaimed)
{
    build();
    EXPECT_FALSE(press(at(350, 250)));
    EXPECT_EQ(tool->DragState(), 0);
    // When disabled, the tool leaves even a press inside the frame to others.
    tool->setEnabled(false, false);
    EXPECT_FALSE(press(at(450, 250)));
}

TEST_F(PreviewRectTest, DraggingStopsAtTheImageEdge)
{
    build();
    const IPoint p = at(450, 250);
    press(p);
    move(IPoint(p.x + 700, p.y - 400));
    // Without the stop the left edge would be at 400 + 700 = 1100; it is held at 1000 - 100 = 900,
    // and the top at 0. The frame is moved back, not cut.
    EXPECT_EQ(tool->EffectRect(), Rect(900, 0, 1000, 100));
    move(IPoint(p.x - 900, p.y + 900));
    EXPECT_EQ(tool->EffectRect(), Rect(0, 500, 100, 600));
    release(IPoint(p.x - 900, p.y + 900));
    // Two moves, one announcement: nothing is reported until the release.
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], QRect(0, 500, 100, 100));
}

TEST_F(PreviewRectTest, AutoScrollStepsAtMostSixImagePixels)
{
    build();
    const IPoint p = at(450, 250);
    press(p);
    // The mouse far right of the view: the frame leaves the visible part.
    move(IPoint(395, p.y));
    move(IPoint(420, p.y));
    EXPECT_TRUE(tool->ScrollTimer().isActive());
    EXPECT_EQ(tool->ScrollTimer().interval(), 25);
    EXPECT_EQ(tool->ScrollStep().x, 6);
    EXPECT_EQ(tool->ScrollStep().y, 0);
    const DPoint pivot0 = window->ImagePivot();
    // The timer's work is called directly, so the result does not depend on waiting for 25 ms
    // ticks.
    tool->defferedScroll();
    EXPECT_NEAR(window->ImagePivot().x, pivot0.x + 6, 1e-6);
    // The frame follows the mouse while the image slides under it.
    const int right0 = tool->EffectRect().right;
    tool->defferedScroll();
    EXPECT_EQ(tool->EffectRect().right, std::min(1000, right0 + 6));

    // Near the image edge the step shrinks to what is left.
    window->SetImagePivot(DPoint(797, 300), false);
    settle();
    move(IPoint(420, p.y));
    // Read from the view as it stands, since the running timer may have scrolled during settle().
    // If it has not, the visible edge is 797 + 200 = 997 and the step is 999 - 997 = 2.
    const double vr = window->MasterViewport()->ImageViewRect(nullptr, true).right;
    EXPECT_EQ(tool->ScrollStep().x, int(std::trunc(std::min(999 - vr, 6.0))));
    EXPECT_LE(tool->ScrollStep().x, 6);
    window->SetImagePivot(DPoint(800, 300), false);
    settle();
    move(IPoint(420, p.y));
    // The timer stops here while the button is still down.
    EXPECT_EQ(tool->ScrollStep().x, 0) << "the edge is visible";
    EXPECT_FALSE(tool->ScrollTimer().isActive());
    release(IPoint(420, p.y));
    EXPECT_FALSE(tool->ScrollTimer().isActive());
}

TEST_F(PreviewRectTest, DoubleClickRules)
{
    build();
    dblClick(at(450, 250));
    EXPECT_EQ(tool->EffectRect(), Rect(400, 200, 500, 300)) << "inside the frame";
    // Qt sends a release after a double click. It must not announce a frame that did not move,
    // nor, further down, announce a moved one a second time.
    release(at(450, 250));
    EXPECT_TRUE(announced.empty());

    dblClick(at(600, 400));
    EXPECT_EQ(tool->EffectRect(), Rect(550, 350, 650, 450)) << "centred on the point";
    ASSERT_EQ(announced.size(), 1u);
    release(at(600, 400));
    EXPECT_EQ(announced.size(), 1u);

    // Near the edge the centred frame is pulled inside.
    window->SetImagePivot(DPoint(800, 450), false);
    settle();
    // Centring would give (940, 540) to (1040, 640); the frame is shifted back inside and keeps
    // its size.
    dblClick(at(990, 590));
    EXPECT_EQ(tool->EffectRect(), Rect(900, 500, 1000, 600));
    EXPECT_EQ(announced.size(), 2u);

    // Outside the image: at 25 % the 250 x 150 picture sits inside the 400 x 300 view.
    window->SetImagePivotZoom(DPoint(500, 300), 0.25, false);
    settle();
    dblClick(IPoint(5, 5));
    EXPECT_EQ(tool->EffectRect(), Rect(900, 500, 1000, 600));
    EXPECT_EQ(announced.size(), 2u);
}

TEST_F(PreviewRectTest, CornerBracketsDependOnTheZoom)
{
    build();
    // Four corners with two arms each, and two end points per arm, make 16.
    EXPECT_EQ(bracketPoints(*tool), 16u) << "15 > 10 at 100 %";
    window->SetImageZoom(2.0, true);
    settle();
    // A second tool takes the window, so its brackets are made at 200 %. It is local and leaves
    // the window before it is destroyed; the first tool still holds its brackets from 100 % for
    // the checks below.
    PreviewRectTool fresh(false);
    window->SetTool(&fresh);
    fresh.setEffectRect(Rect(400, 200, 500, 300), true);
    EXPECT_EQ(bracketPoints(fresh), 0u) << "15 < 20 at 200 %";
    window->SetTool(nullptr);
    // The brackets lie two pixels outside the frame, the arms 15 long.
    const auto* lines = static_cast<const GPU::cShapeLines*>(tool->ViewportDecoration().Shapes().at(2).get());
    // Points count from the frame's top left corner. The far corner is the last pixel, 99, plus
    // the gap of 2, which gives 101.
    EXPECT_EQ(lines->points[0], Ombri::Detail::PointT<double>(-2, 15));
    EXPECT_EQ(lines->points[3], Ombri::Detail::PointT<double>(15, -2));
    EXPECT_EQ(lines->points[9], Ombri::Detail::PointT<double>(101, 101));
}

TEST_F(PreviewRectTest, EmptyRectangleHidesTheFrameAndKeepsTheOldOne)
{
    build();
    EXPECT_TRUE(tool->ViewportDecoration().IsShown());
    // An empty rectangle acts as a request to hide: the decoration goes, while EffectRect() still
    // returns the last real one.
    tool->setEffectRect(Rect(), true);
    EXPECT_FALSE(tool->ViewportDecoration().IsShown());
    EXPECT_EQ(tool->EffectRect(), Rect(400, 200, 500, 300));
}

TEST_F(PreviewRectTest, DecorationFollowsTheView)
{
    build();
    window->SetImagePivotZoom(DPoint(450, 250), 2.0, false);
    settle();
    const auto& t = tool->ViewportDecoration().Transform();
    // The shapes are kept in image pixels from the frame's corner, so the transform carries the
    // zoom in m[0] and the corner's viewport position in m[6] and m[7], here (400 - 450) * 2 + 200
    // = 100 across.
    const DPoint o = window->MasterViewport()->Image2Viewport(DPoint(400, 200));
    EXPECT_DOUBLE_EQ(t.m[0], 2.0);
    EXPECT_NEAR(t.m[6], o.x, 1e-9);
    EXPECT_NEAR(t.m[7], o.y, 1e-9);
}

TEST_F(PreviewRectTest, TabSwitchInMidDragEndsItAsARelease)
{
    build(true);
    const IPoint p = at(450, 250);
    press(p);
    move(IPoint(p.x + 50, p.y + 20));
    ASSERT_EQ(tool->EffectRect(), Rect(450, 220, 550, 320));
    // The switch ends the drag by itself: the announcement is there before a release has been
    // sent, and the late release below adds none.
    window->SetSplitTabbedIndex(SlaveIndex, true);
    ASSERT_EQ(window->SplitTabbedIndex(), SlaveIndex);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], QRect(450, 220, 100, 100));
    EXPECT_EQ(tool->DragState(), 0);
    EXPECT_FALSE(tool->IsPressed());
    EXPECT_FALSE(tool->ScrollTimer().isActive());
    // Later moves without a button leave the frame in place.
    EXPECT_FALSE(move(IPoint(p.x + 150, p.y + 60), Qt::NoButton));
    EXPECT_EQ(tool->EffectRect(), Rect(450, 220, 550, 320));
    release(IPoint(p.x + 150, p.y + 60));
    EXPECT_EQ(announced.size(), 1u);
}

TEST_F(PreviewRectTest, TabSwitchWithoutAMoveShowsThePreviewAgain)
{
    build(true);
    tool->setEffectImage(previewOf(tool->EffectRect()));
    press(at(450, 250));
    EXPECT_FALSE(previewShown());
    // Without a move the switch ends a mere click, so the preview hidden by the press comes back
    // and nothing is announced.
    window->SetSplitTabbedIndex(SlaveIndex, true);
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(previewShown());
    EXPECT_EQ(tool->DragState(), 0);
}

TEST_F(PreviewRectTest, DisconnectionInMidDragEndsItAsARelease)
{
    build();
    const IPoint p = at(450, 250);
    press(p);
    move(IPoint(p.x - 30, p.y + 10));
    ASSERT_EQ(tool->EffectRect(), Rect(370, 210, 470, 310));
    // Taking the tool away announces the frame where the drag left it, 30 left and 10 down.
    // Connected again, the tool keeps that rectangle but not the drag.
    window->SetTool(nullptr);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], QRect(370, 210, 100, 100));
    EXPECT_EQ(tool->DragState(), 0);
    window->SetTool(tool.get());
    EXPECT_FALSE(move(IPoint(p.x + 100, p.y), Qt::NoButton));
    EXPECT_EQ(tool->EffectRect(), Rect(370, 210, 470, 310));
    EXPECT_EQ(announced.size(), 1u);
}

TEST_F(PreviewRectTest, NavigatorCopyUsesTheSyncScale)
{
    build();
    Navigator nav;
    nav.resize(200, 200);
    nav.show();
    settle();
    std::unique_ptr<DataStorage::DataPyramid> small = flatPyramid(500, 300, 0xFF808080u);
    nav.Viewport()->Connect(small.get(), DPoint(0, 0), MainPlane, 1.f, GPU::InsertAbove, nullptr);
    window->SetNavigator(&nav);
    settle();
    ASSERT_EQ(tool->ConnectedNavigator(), &nav);
    ASSERT_EQ(nav.SyncScale().x, 2.0);
    tool->setEffectRect(Rect(400, 200, 500, 300), true);
    const auto& t = tool->NavigatorDecoration().Transform();
    const double s = nav.Viewport()->ImageScale().x;
    const DPoint o = nav.Viewport()->Image2Viewport(DPoint(0, 0));
    // An image pixel is half a pixel of the small picture, which is drawn at scale s, so the
    // decoration's scale is s / 2 and its corner lies 400 * s / 2 from the picture's origin.
    EXPECT_NEAR(t.m[0], s / 2, 1e-12);
    EXPECT_NEAR(t.m[6], o.x + 400 * s / 2, 1e-9);
    EXPECT_TRUE(tool->NavigatorDecoration().IsShown());
    // The navigator and its picture are local and the window outlives them, so both ties are
    // undone before the scope ends.
    window->SetNavigator(nullptr);
    EXPECT_FALSE(nav.Viewport()->IsConnected(&tool->NavigatorDecoration()));
    nav.Viewport()->Disconnect(small.get());
}

// The move cursor is the resource picture: a 16 x 16 pointer whose tip, at
// the hot spot (1, 1), is drawn black inside a white outline.
TEST(PreviewRectCursor, MoveCursorIsTheResourcePointerWithItsTipAtTheHotSpot)
{
    PreviewRectTool tool(false);
    const QCursor& c = tool.MoveCursor();
    EXPECT_EQ(c.shape(), Qt::BitmapCursor);
    EXPECT_EQ(c.hotSpot(), QPoint(1, 1));
    // Both images are brought to one format, so the comparison is about pixels and not about how
    // they are stored.
    const QImage shown = c.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage file = QImage(QStringLiteral(":/cursors/move_select_16x16.png")).convertToFormat(QImage::Format_ARGB32);
    // If the resource failed to load, two null images could compare as equal, so this is checked
    // first.
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(shown.size(), QSize(16, 16));
    EXPECT_EQ(shown, file);
    EXPECT_EQ(file.pixel(1, 1), qRgba(0, 0, 0, 255));
    EXPECT_EQ(file.pixel(0, 0), qRgba(255, 255, 255, 255));
    EXPECT_EQ(qAlpha(file.pixel(15, 0)), 0);
}

} // namespace

} // namespace PreviewRectToolTestFile
} // namespace OmbriTest
