// The crop frame tool without dragging: hit tests and their grab offsets, the
// cursors by angle and mirroring, setting and reading the frame, the fixed
// aspect, the settings, and the decorations it connects.

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <cmath>

#include "gpu/FastViewport.h"
#include "tests/crop/CropFrameSupport.h"

namespace OmbriTest {
namespace CropFrameToolTestFile {

namespace {

using namespace Ombri;

// Covers the reach of handles and edges to the pixel, and the offset from the mouse to the point
// it grabs.
TEST_F(CropFrameTest, HitTestsAtFullSize)
{
    // A 300 x 200 frame over the whole image at 100 %: one viewport pixel is
    // one frame unit.
    build(300, 200, 1.0, DPoint(0.5, 0.5), 0, DPoint(1, 1));
    // The first two rows straddle a box border: 8 pixels left of the corner still hits the handle,
    // 9 misses. Code 1 stands for the inside of the frame and 2 for the outside.
    const struct {
        const char* name;
        double x, y;
        int code;
        double grabX, grabY;
        Qt::CursorShape cursor;
    } rows[] = {
        {"8 left and 7 above the top-left handle", -8, -7, 0x53, 8, 7, Qt::SizeFDiagCursor},
        {"9 left of it", -9, -7, 2, 0, 0, Qt::BitmapCursor},
        {"7 right and 7 below the bottom-right handle", 307, 207, 0xa3, -7, -7, Qt::SizeFDiagCursor},
        {"the top middle handle", 150, -5, 0x73, 0, 5, Qt::SizeVerCursor},
        {"the top-right handle", 300, 0, 0x63, 0, 0, Qt::SizeBDiagCursor},
        {"3 inside the left edge", 3, 50, 0xd3, -3, 0, Qt::SizeHorCursor},
        {"3 inside the right edge", 297, 50, 0xe3, 3, 0, Qt::SizeHorCursor},
        {"2 outside the left edge", -2, 50, 0xd3, 2, 0, Qt::SizeHorCursor},
        {"2 inside the top edge", 60, 2, 0x73, 0, -2, Qt::SizeVerCursor},
        {"2 inside the bottom edge", 60, 198, 0xb3, 0, 2, Qt::SizeVerCursor},
        {"10 outside the left edge", -10, 50, 2, 0, 0, Qt::BitmapCursor},
        {"inside, away from the edges", 150, 60, 1, 0, 0, Qt::SizeAllCursor},
        {"far outside", 340, 100, 2, 0, 0, Qt::BitmapCursor},
    };
    for (const auto& r : rows) {
        // The tool reports a hover as handled even far outside the frame.
        EXPECT_TRUE(hover(at(r.x, r.y))) << r.name;
        EXPECT_EQ(tool->HitCode(), r.code) << r.name;
        // The offset is the grabbed point minus the mouse: 300 - 307 = -7 at the bottom-right
        // handle. An edge fixes one axis only, so 3 inside the left edge gives 0 - 3 = -3 in x and
        // 0 in y.
        EXPECT_DOUBLE_EQ(tool->GrabOffset().x, r.grabX) << r.name;
        EXPECT_DOUBLE_EQ(tool->GrabOffset().y, r.grabY) << r.name;
        // Qt gives BitmapCursor as the shape of a cursor made from a pixmap, which is what the
        // tool shows outside the frame.
        EXPECT_EQ(cursorShape(), r.cursor) << r.name;
    }
}

// On a small frame a corner box of full size would cover points that belong to the neighbouring
// handle, so the corner's reach is smaller there.
TEST_F(CropFrameTest, SmallFramesShrinkTheHandleBoxesToAThird)
{
    // A 30 x 30 pixel frame: a third of its shorter side is 6.7 pixels across.
    build(300, 200, 1.0, DPoint(0.5, 0.5), 0, DPoint(0.1, 0.15));
    // The frame is 300 * 0.1 = 30 by 200 * 0.15 = 30 pixels, so the top middle handle is 15 pixels
    // right of this corner. Six pixels in is still the corner, while seven in is 15 - 7 = 8 from
    // the middle handle, which takes over.
    const IPoint c = at(0, 0);
    hover(IPoint(c.x + 6, c.y + 2));
    EXPECT_EQ(tool->HitCode(), 0x53);
    hover(IPoint(c.x + 7, c.y + 2));
    EXPECT_EQ(tool->HitCode(), 0x73) << "the top middle handle's box starts 8 pixels left of it";
    build(300, 200, 1.0, DPoint(0.5, 0.5), 0, DPoint(1, 1));
    const IPoint d = at(0, 0);
    hover(IPoint(d.x + 7, d.y + 2));
    EXPECT_EQ(tool->HitCode(), 0x53) << "on a large frame the corner box reaches 8 pixels in";
}

// The cursor has to match the direction in which the handle moves on the screen, not its name in
// the frame.
TEST_F(CropFrameTest, ResizeCursorsFollowAngleAndMirroring)
{
    // Angles turn clockwise on the screen: at 45 the left middle handle points up and left, hence
    // the falling diagonal. At -30 the top middle one leans 30 degrees to the left, nearer to the
    // 45 of that diagonal than to upright. One mirrored axis swaps the two diagonals, and a second
    // swaps them back.
    const struct {
        const char* name;
        double angle;
        DPoint size;
        int handle;
        Qt::CursorShape cursor;
    } rows[] = {
        {"top left at 0", 0, {0.5, 0.5}, 0, Qt::SizeFDiagCursor},
        {"left middle at 0", 0, {0.5, 0.5}, 3, Qt::SizeHorCursor},
        {"top left at 45", 45, {0.5, 0.5}, 0, Qt::SizeVerCursor},
        {"left middle at 45", 45, {0.5, 0.5}, 3, Qt::SizeFDiagCursor},
        {"top middle at 90", 90, {0.3, 0.3}, 1, Qt::SizeHorCursor},
        {"top middle at -30", -30, {0.5, 0.5}, 1, Qt::SizeFDiagCursor},
        {"top left mirrored left to right", 0, {-0.5, 0.5}, 0, Qt::SizeBDiagCursor},
        {"top left mirrored top to bottom", 0, {0.5, -0.5}, 0, Qt::SizeBDiagCursor},
        {"top left mirrored both ways", 0, {-0.5, -0.5}, 0, Qt::SizeFDiagCursor},
        {"left middle mirrored", 0, {-0.5, 0.5}, 3, Qt::SizeHorCursor},
    };
    // The three arrays share one index: 0 to 2 run along the top, 3 and 4 are the left and right
    // middles, and 5 to 7 run along the bottom. They must be changed together.
    const int codes[8] = {0x53, 0x73, 0x63, 0xd3, 0xe3, 0x93, 0xb3, 0xa3};
    const double hx[8] = {0, 150, 300, 0, 300, 0, 150, 300}, hy[8] = {0, 0, 0, 100, 100, 200, 200, 200};
    for (const auto& r : rows) {
        build(300, 200, 1.0, DPoint(0.5, 0.5), r.angle, r.size);
        // The points are frame points, so at() follows the mirroring. With scale -0.5 the top-left
        // handle is at image x = 150 + (0 - 150) * -0.5 = 225, right of the centre.
        hover(at(hx[r.handle], hy[r.handle]));
        EXPECT_EQ(tool->HitCode(), codes[r.handle]) << r.name;
        EXPECT_EQ(cursorShape(), r.cursor) << r.name;
    }
}

TEST_F(CropFrameTest, SetAndGetTransformRoundTrip)
{
    build(300, 200, 1.0, DPoint(0.4, 0.6), 10, DPoint(0.5, 0.25));
    DPoint c, s;
    double a = 0;
    tool->getTransform(c, a, s);
    EXPECT_NEAR(c.x, 0.4, 1e-12);
    EXPECT_NEAR(c.y, 0.6, 1e-12);
    EXPECT_EQ(a, 10);
    EXPECT_NEAR(s.x, 0.5, 1e-12);
    EXPECT_NEAR(s.y, 0.25, 1e-12);
    // The pivot and the handles are in frame units, which run from 0 to 300 and 0 to 200 whatever
    // the scale, angle or centre.
    EXPECT_EQ(tool->Pivot(), DPoint(150, 100));
    EXPECT_EQ(tool->HandlePoint(7), DPoint(300, 200));

    // setTransform reports the scale; a mirrored frame is read back unmirrored.
    tool->setTransform(Detail::SizeT<int>(300, 200), DPoint(0.5, 0.5), 0, DPoint(-0.5, 0.25));
    // The signal keeps the sign of the scale, while getTransform below returns its absolute value.
    EXPECT_EQ(lastLog(), "zoom -0.500000 0.250000 size");
    tool->getTransform(c, a, s);
    EXPECT_NEAR(s.x, 0.5, 1e-12);
    EXPECT_NEAR(c.x, 0.5, 1e-12);
    // The aspect is taken in pixels without the sign: 0.5 * 300 = 150 by 0.25 * 200 = 50 gives 3.
    EXPECT_DOUBLE_EQ(tool->getAspectActual(), 3.0);

    // With the pivot moved to a handle the centre is still reported.
    tool->setTransform(Detail::SizeT<int>(300, 200), DPoint(0.5, 0.5), 0, DPoint(0.5, 0.5));
    hover(at(300, 200));
    press(at(300, 200));
    // Pressing the bottom-right handle moves the pivot to the opposite corner, which stays fixed
    // during a resize.
    EXPECT_EQ(tool->Pivot(), DPoint(0, 0));
    release(at(300, 200));
    tool->getTransform(c, a, s);
    EXPECT_NEAR(c.x, 0.5, 1e-12);
    EXPECT_NEAR(c.y, 0.5, 1e-12);
    // Once the gesture is over the pivot is the middle of the frame again.
    EXPECT_EQ(tool->Pivot(), DPoint(150, 100));
}

// A bad size rejects the whole call. The centre, angle and scale passed with it differ from those
// in place, so a partial update would show.
TEST_F(CropFrameTest, ImageWithoutPositiveSizeLeavesTheFrame)
{
    build(300, 200, 1.0, DPoint(0.5, 0.5), 5, DPoint(0.5, 0.5));
    // One side of zero or less is enough for the refusal.
    for (const auto& bad : {Detail::SizeT<int>(0, 200), Detail::SizeT<int>(300, -1), Detail::SizeT<int>(0, 0)}) {
        tool->setTransform(bad, DPoint(0.2, 0.2), 30, DPoint(0.1, 0.1));
        EXPECT_EQ(tool->ImageSize(), Detail::SizeT<int>(300, 200));
        EXPECT_EQ(tool->FrameScale(), DPoint(0.5, 0.5));
        EXPECT_EQ(tool->FrameAngle(), 5);
    }
    // A refused call emits no signal either.
    EXPECT_TRUE(log.empty());
    // A frame of zero width is accepted, and its aspect is 0 / 200 = 0.
    tool->setTransform(Detail::SizeT<int>(300, 200), DPoint(0.5, 0.5), 0, DPoint(0, 1));
    EXPECT_EQ(tool->getAspectActual(), 0);
}

// setAspectFixed returns whether the frame changed, not whether the lock was set.
TEST_F(CropFrameTest, FixedAspect)
{
    // 300 x 200 pixels in a 600 x 400 image.
    build(600, 400, 0.5, DPoint(0.5, 0.5), 0, DPoint(0.5, 0.5));
    EXPECT_FALSE(tool->setAspectFixed(1.5)) << "already 1.5";
    EXPECT_TRUE(tool->AspectLocked());
    EXPECT_TRUE(log.empty());
    // The area is kept: 300 * 200 = 60000 square pixels become a square of about 244.9 a side,
    // which fits into 400 rows.
    EXPECT_TRUE(tool->setAspectFixed(1));
    const DPoint s = tool->getSizeActual();
    EXPECT_NEAR(s.x, std::sqrt(60000.0), 1e-9);
    EXPECT_NEAR(s.y, std::sqrt(60000.0), 1e-9);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].substr(log[0].size() - 4), "size");

    // Over the whole 300 x 200 image the square no longer fits: shrunk about its centre.
    build(300, 200, 1.0, DPoint(0.5, 0.5), 0, DPoint(1, 1));
    // The same area would again ask for a side of about 244.9, but the image is only 200 high, so
    // the side comes down to just under 200.
    EXPECT_TRUE(tool->setAspectFixed(1));
    // The bounds count each corner as a square of side 1e-5.
    EXPECT_NEAR(tool->getSizeActual().x, 200, 1e-4);
    EXPECT_NEAR(tool->getSizeActual().y, 200, 1e-4);
    EXPECT_LE(tool->getSizeActual().y, 200);
    EXPECT_NEAR(tool->FrameCenter().x, 150, 1e-9);

    // 0 frees the aspect; the lock then follows Shift as it is held now.
    window->SetTool(nullptr);
    // The key events go to a separate widget while the tool is detached, so the tool can learn of
    // Shift only from the keyboard state that Qt keeps.
    QWidget other;
    other.show();
    QTest::keyPress(&other, Qt::Key_Shift, Qt::ShiftModifier);
    // Freeing the aspect leaves the frame as it is, so the result is false even though the lock
    // may change.
    EXPECT_FALSE(tool->setAspectFixed(0));
    EXPECT_TRUE(tool->AspectLocked()) << "Shift held";
    QTest::keyRelease(&other, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_FALSE(tool->setAspectFixed(0));
    EXPECT_FALSE(tool->AspectLocked());
    EXPECT_EQ(tool->AspectFixed(), 0);
    EXPECT_FALSE(tool->setAspectFixed(std::nan(""))) << "not a number frees the aspect";
    EXPECT_EQ(tool->AspectFixed(), 0);
}

// Runs without a window: the settings need only the tool and the store.
TEST_F(CropFrameTest, SettingsAreWrittenBackAndHostileOnesClamped)
{
    // The INI file is new and empty here, so these are the defaults.
    makeTool();
    EXPECT_TRUE(tool->OuterEnable());
    EXPECT_EQ(tool->OuterColor(), QColor(0, 0, 0));
    EXPECT_DOUBLE_EQ(tool->OuterOpacity(), 0.6);
    tool->setOuterEnable(false);
    tool->setOuterColor(QColor(255, 0, 0));
    tool->setOuterOpacity(0.3);
    tool.reset();
    // The store is read only after the tool is gone, when its values must have been written at the
    // latest.
    store->sync();
    EXPECT_EQ(store->value("CropTool/outerEnable").toString(), "false");
    EXPECT_EQ(store->value("CropTool/outerColor").toString(), "#ff0000");
    EXPECT_DOUBLE_EQ(store->value("CropTool/outerOpacity").toDouble(), 0.3);
    makeTool();
    EXPECT_FALSE(tool->OuterEnable());
    EXPECT_EQ(tool->OuterColor(), QColor(255, 0, 0));
    // With the outer area switched off, a newly made tool starts with its shield hidden.
    EXPECT_FALSE(tool->Shield().GetFlags() & GPU::Decoration::Visible);

    // Opacities outside 0 to 1 are clamped, infinity included, while "nan" and text that is no
    // number fall back to 0.6. A colour that Qt cannot parse, such as one with five hex digits,
    // becomes black.
    const struct {
        const char* opacity;
        const char* colour;
        double expectedOpacity;
        QColor expectedColour;
    } rows[] = {
        {"nan", "#00ff00", 0.6, QColor(0, 255, 0)},
        {"2.5", "not a colour", 1.0, QColor(0, 0, 0)},
        {"-1", "", 0.0, QColor(0, 0, 0)},
        {"abc", "#12345", 0.6, QColor(0, 0, 0)},
        {"inf", "#102030", 1.0, QColor(16, 32, 48)},
    };
    for (const auto& r : rows) {
        // The old tool must go before the row is stored. makeTool constructs the new tool before
        // it drops the old one, so values written by the old one could otherwise replace those of
        // the row.
        tool.reset();
        store->setValue("CropTool/outerOpacity", QString::fromLatin1(r.opacity));
        store->setValue("CropTool/outerColor", QString::fromLatin1(r.colour));
        makeTool();
        EXPECT_DOUBLE_EQ(tool->OuterOpacity(), r.expectedOpacity) << r.opacity;
        EXPECT_EQ(tool->OuterColor(), r.expectedColour) << r.colour;
    }
}

TEST_F(CropFrameTest, DecorationsFollowTheToolAndTheDrawingMode)
{
    build(300, 200, 1.0, DPoint(0.5, 0.5), 20, DPoint(0.5, 0.5));
    GPU::FastViewport* vp = master();
    EXPECT_TRUE(vp->IsConnected(&tool->Shield()));
    EXPECT_TRUE(vp->IsConnected(&tool->FrameDecoration()));
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(vp->IsConnected(&tool->HandleDecoration(i)));
    EXPECT_EQ(tool->Shield().ClipperItem(), &tool->ShieldClipper());
    // A handle sits at its frame point in the viewport.
    const GPU::DAffineTransform& h = tool->HandleDecoration(7).Transform();
    const IPoint p = at(300, 200);
    // The elements 6 and 7 of the matrix are its translation. at() rounds to whole pixels, so the
    // two may differ by up to half a pixel.
    EXPECT_NEAR(h.m[6], p.x, 0.5);
    EXPECT_NEAR(h.m[7], p.y, 0.5);

    // Holding Control swaps the decorations: the shield leaves the viewport and loses its clipper,
    // and the rubber band takes its place. Releasing the key brings the shield back.
    EXPECT_TRUE(keyPress(Qt::Key_Control, Qt::ControlModifier));
    EXPECT_TRUE(tool->IsCropDrawMode());
    EXPECT_EQ(lastLog(), "mode on");
    EXPECT_FALSE(vp->IsConnected(&tool->Shield()));
    EXPECT_TRUE(vp->IsConnected(&tool->RubberBand()));
    EXPECT_EQ(tool->Shield().ClipperItem(), nullptr);
    EXPECT_TRUE(keyRelease(Qt::Key_Control));
    EXPECT_FALSE(tool->IsCropDrawMode());
    EXPECT_EQ(lastLog(), "mode off");
    EXPECT_TRUE(vp->IsConnected(&tool->Shield()));
    EXPECT_FALSE(vp->IsConnected(&tool->RubberBand()));

    // Auto-repeated keys and Meta do nothing.
    EXPECT_FALSE(keyPress(Qt::Key_Control, Qt::ControlModifier, true));
    // Both calls return false, so the tool leaves such keys unhandled as well as ignoring them.
    EXPECT_FALSE(keyPress(Qt::Key_Meta, Qt::MetaModifier));
    EXPECT_FALSE(tool->IsCropDrawMode());

    // Clearing the tool must disconnect its decorations, since they belong to the tool and the
    // viewport can outlive it.
    window->SetTool(nullptr);
    EXPECT_FALSE(vp->IsConnected(&tool->Shield()));
    EXPECT_FALSE(vp->IsConnected(&tool->FrameDecoration()));
    EXPECT_FALSE(vp->IsConnected(&tool->HandleDecoration(0)));
}

// qobject_cast to an interface gives null unless the class declares that interface to Qt's
// meta-object system; inheriting from it is not enough. The static_cast supplies the right address
// to compare with, as a base class may lie at an offset within the object.
TEST_F(CropFrameTest, AnswersTheToolInterfaceCast)
{
    makeTool();
    EXPECT_EQ(qobject_cast<DataView::AbstractTool*>(tool.get()), static_cast<DataView::AbstractTool*>(tool.get()));
}

} // namespace

} // namespace CropFrameToolTestFile
} // namespace OmbriTest
