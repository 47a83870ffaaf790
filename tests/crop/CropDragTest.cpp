// Dragging the crop frame: moves against the border, rotations (past 45
// degrees, in 5-degree steps, shrinking to fit), resizes of every kind with
// Shift and Alt, the minimum size, the grab offset, the rubber band, the
// auto-scroll and a run ended in the middle of a gesture. The signals are
// logged as "zoom sx sy size|rotate" and "mode on|off".

#include <gtest/gtest.h>

#include <QCursor>

#include <cmath>

#include "gpu/FastViewport.h"
#include "tests/crop/CropFrameSupport.h"

namespace OmbriTest {
namespace CropDragTestFile {

namespace {

using namespace Ombri;

constexpr double kDeg = 0.017453292519943295;

bool insideImage(const CropTransform& t)
{
    const DPoint s = t.getSizeActual();
    const double a = t.FrameAngle() * kDeg;
    const double hx = (std::fabs(std::cos(a)) * s.x + std::fabs(std::sin(a)) * s.y) / 2;
    const double hy = (std::fabs(std::sin(a)) * s.x + std::fabs(std::cos(a)) * s.y) / 2;
    // The centre of the frame in the image.
    const tAffineTransform<double> f = t.frameTransform();
    const double W = t.ImageSize().width, H = t.ImageSize().height;
    const double cx = f.m[0] * W / 2 + f.m[3] * H / 2 + f.m[6], cy = f.m[1] * W / 2 + f.m[4] * H / 2 + f.m[7];
    return cx - hx >= -1e-4 && cy - hy >= -1e-4 && cx + hx <= W + 1e-4 && cy + hy <= H + 1e-4;
}

using CropDragTest = CropFrameTest;

// A 150 x 100 pixel frame in the middle of a 300 x 200 image at 100 %: frame
// point (fx, fy) lies at image (75 + fx / 2, 50 + fy / 2).
TEST_F(CropDragTest, AMoveStopsAtTheBorderAndReportsNothing)
{
    build(300, 200, 1.0, DPoint(0.5, 0.5), 0, DPoint(0.5, 0.5));
    gesture(atImage(150, 100), atImage(350, 60));
    EXPECT_EQ(tool->HitCode(), 1);
    EXPECT_NEAR(tool->FrameCenter().x, 225, 1e-4);
    EXPECT_NEAR(tool->FrameCenter().y, 60, 1e-4);
    EXPECT_EQ(tool->FrameScale(), DPoint(0.5, 0.5));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(tool->IsDragging());

    // Turned so that its bounds touch both sides, it cannot move sideways.
    build(300, 200, 1.0, DPoint(0.5, 0.5), 0, DPoint(1, 0.2));
    gesture(atImage(150, 100), atImage(190, 110));
    EXPECT_NEAR(tool->FrameCenter().x, 150, 1e-4);
    EXPECT_NEAR(tool->FrameCenter().y, 110, 1e-4);
}

TEST_F(CropDragTest, RotationsTurnOnTheSideStepAndShrink)
{
    const double nan = std::nan("");
    const struct {
        const char* name;
        DPoint size;
        double startX;     // image x of the press, right of the centre at y = 100
        double toAngle;    // where the mouse goes, in degrees about (150, 100)
        double radius;
        Qt::KeyboardModifiers mods;
        double angle;      // expected frame angle (nan: the mouse's own)
        DPoint scale;      // expected scale (nan: fitted, checked below)
        bool logs;
    } rows[] = {
        {"past 45 degrees", {1.0 / 3, 0.3}, 230, 60, 80, Qt::NoModifier, nan, {0.2, 0.5}, true},
        {"steps of 5 with Alt", {1.0 / 3, 0.3}, 230, 12, 80, Qt::AltModifier, 10, {1.0 / 3, 0.3}, false},
        {"a corner pushed out", {1, 0.5}, 320, 10, 170, Qt::NoModifier, nan, {nan, nan}, true},
    };
    for (const auto& r : rows) {
        build(300, 200, 1.0, DPoint(0.5, 0.5), 0, r.size);
        hover(atImage(r.startX, 100));
        ASSERT_EQ(tool->HitCode(), 2) << r.name;
        press(atImage(r.startX, 100), r.mods);
        const IPoint to = atImage(150 + r.radius * std::cos(r.toAngle * kDeg), 100 + r.radius * std::sin(r.toAngle * kDeg));
        drag(to, r.mods);
        release(to, r.mods);
        const DPoint v = master()->Image2Viewport(DPoint(150, 100));
        double mouse = std::atan2(to.y - v.y, to.x - v.x) / kDeg;
        if (mouse > 45)
            mouse -= 90;
        const double a = tool->FrameAngle();
        EXPECT_NEAR(a, std::isnan(r.angle) ? mouse : r.angle, 1e-9) << r.name;
        if (std::isnan(r.scale.x)) {
            // Shrunk about the centre until the turned 300 x 100 frame fits.
            const double hx = 150 * std::cos(a * kDeg) + 50 * std::sin(a * kDeg);
            const double f = 150 / (hx + 1e-5);
            EXPECT_NEAR(tool->FrameScale().x, f, 1e-6) << r.name;
            EXPECT_NEAR(tool->FrameScale().y, 0.5 * f, 1e-6) << r.name;
            EXPECT_LT(f, 0.97) << r.name;
        } else {
            EXPECT_NEAR(tool->FrameScale().x, r.scale.x, 1e-9) << r.name;
            EXPECT_NEAR(tool->FrameScale().y, r.scale.y, 1e-9) << r.name;
        }
        EXPECT_TRUE(insideImage(*tool)) << r.name;
        if (r.logs) {
            ASSERT_FALSE(log.empty()) << r.name;
            EXPECT_EQ(lastLog().substr(lastLog().size() - 6), "rotate") << r.name;
        } else {
            EXPECT_TRUE(log.empty()) << r.name;
        }
    }
}

TEST_F(CropDragTest, ResizesOfEveryKind)
{
    const struct {
        const char* name;
        double fx, fy;   // frame point pressed
        double tx, ty;   // image point dragged to
        Qt::KeyboardModifiers mods;
        DPoint scale;
        double tol;
    } rows[] = {
        {"bottom-right corner", 300, 200, 255, 160, Qt::NoModifier, {0.6, 0.55}, 1e-9},
        {"bottom-right corner, Shift", 300, 200, 255, 160, Qt::ShiftModifier, {0.6, 0.6}, 1e-9},
        {"top-left corner, Alt about the centre", 0, 0, 65, 45, Qt::AltModifier, {0.5 * 85 / 75, 0.55}, 1e-9},
        {"right edge", 300, 60, 255, 80, Qt::NoModifier, {0.6, 0.5}, 1e-9},
        {"right edge, Shift", 300, 60, 255, 80, Qt::ShiftModifier, {0.6, 0.6}, 1e-9},
        {"top edge", 100, 0, 125, 30, Qt::NoModifier, {0.5, 0.6}, 1e-9},
        {"top edge, Shift", 100, 0, 125, 30, Qt::ShiftModifier, {0.6, 0.6}, 1e-9},
        {"top edge, Alt", 100, 0, 125, 30, Qt::AltModifier, {0.5, 0.7}, 1e-9},
        {"bottom edge past the border", 100, 200, 125, 230, Qt::NoModifier, {0.5, 0.75}, 1e-4},
        {"left edge past the border", 0, 60, -20, 80, Qt::NoModifier, {0.75, 0.5}, 1e-4},
        {"left edge past the border, Alt counts it twice", 0, 60, -20, 80, Qt::AltModifier, {1.0, 0.5}, 1e-4},
    };
    for (const auto& r : rows) {
        build(300, 200, 1.0, DPoint(0.5, 0.5), 0, DPoint(0.5, 0.5));
        const bool shift = r.mods.testFlag(Qt::ShiftModifier);
        if (shift)
            keyPress(Qt::Key_Shift, Qt::ShiftModifier);
        gesture(at(r.fx, r.fy), atImage(r.tx, r.ty), r.mods & ~Qt::ShiftModifier);
        if (shift)
            keyRelease(Qt::Key_Shift);
        EXPECT_NEAR(tool->FrameScale().x, r.scale.x, r.tol) << r.name;
        EXPECT_NEAR(tool->FrameScale().y, r.scale.y, r.tol) << r.name;
        EXPECT_TRUE(insideImage(*tool)) << r.name;
        ASSERT_FALSE(log.empty()) << r.name;
        EXPECT_EQ(lastLog().substr(lastLog().size() - 4), "size") << r.name;
    }
}

TEST_F(CropDragTest, ShrinkingStopsAtOnePixelKeepingTheMirror)
{
    for (double sign : {1.0, -1.0}) {
        build(300, 200, 1.0, DPoint(0.5, 0.5), 0, DPoint(0.5 * sign, 0.5));
        // The frame's right edge (x = 300) onto its pivot, the left middle handle.
        const IPoint p = at(300, 60);
        const IPoint q = at(0, 60);
        gesture(p, q);
        EXPECT_EQ(tool->FrameScale().x, sign / 300) << sign;
        EXPECT_EQ(tool->FrameScale().y, 0.5) << sign;
    }
}

TEST_F(CropDragTest, TheGrabOffsetKeepsTheEdgeUnderTheMouse)
{
    build(300, 200, 1.0, DPoint(0.5, 0.5), 0, DPoint(1, 1));
    const IPoint p = at(3, 50);
    hover(p);
    EXPECT_EQ(tool->GrabOffset(), DPoint(-3, 0));
    press(p);
    drag(p);
    EXPECT_EQ(tool->FrameScale(), DPoint(1, 1)) << "the edge does not jump";
    drag(IPoint(p.x + 10, p.y));
    EXPECT_NEAR(tool->getSizeActual().x, 290, 1e-9) << "the edge 3 pixels left of the mouse";
    release(IPoint(p.x + 10, p.y));
}

TEST_F(CropDragTest, RubberBand)
{
    // The image lies at viewport (50, 50)-(350, 250).
    build(300, 200, 1.0, DPoint(0.5, 0.5), 0, DPoint(1, 1));
    EXPECT_TRUE(keyPress(Qt::Key_Control, Qt::ControlModifier));
    EXPECT_EQ(log, std::vector<std::string>{"mode on"});

    // Under 5 pixels in both directions it never shows, and the release changes nothing.
    EXPECT_TRUE(press(IPoint(100, 100)));
    EXPECT_TRUE(drag(IPoint(103, 103)));
    EXPECT_TRUE(drag(IPoint(104, 102)));
    EXPECT_FALSE(tool->RubberBand().GetFlags() & GPU::Decoration::Visible);
    EXPECT_TRUE(release(IPoint(104, 102)));
    EXPECT_TRUE(tool->IsCropDrawMode());
    EXPECT_EQ(tool->FrameScale(), DPoint(1, 1));

    // Released outside the image: nothing changes and the mode stays on.
    press(IPoint(10, 10));
    drag(IPoint(45, 45));
    EXPECT_TRUE(tool->RubberBand().GetFlags() & GPU::Decoration::Visible);
    release(IPoint(45, 45));
    EXPECT_FALSE(tool->RubberBand().GetFlags() & GPU::Decoration::Visible);
    EXPECT_TRUE(tool->IsCropDrawMode());
    EXPECT_EQ(tool->FrameScale(), DPoint(1, 1));

    // Zoomed in, that old rectangle of the viewport lies over the image; a
    // drag too small to show the band must not take it.
    window->SetImagePivotZoom(DPoint(150, 100), 2.0, false);
    settle();
    press(IPoint(200, 150));
    drag(IPoint(202, 151));
    release(IPoint(202, 151));
    EXPECT_TRUE(tool->IsCropDrawMode());
    EXPECT_EQ(tool->FrameScale(), DPoint(1, 1));
    EXPECT_EQ(tool->FrameCenter(), DPoint(150, 100));

    // A band over the image becomes the frame and ends the mode; no size signal.
    window->SetImagePivotZoom(DPoint(150, 100), 1.0, false);
    settle();
    press(IPoint(100, 100));
    drag(IPoint(150, 140));
    release(IPoint(150, 140));
    EXPECT_FALSE(tool->IsCropDrawMode());
    EXPECT_EQ(tool->FrameCenter(), DPoint(75, 70));
    EXPECT_EQ(tool->FrameScale(), DPoint(50.0 / 300, 40.0 / 200));
    EXPECT_EQ(tool->FrameAngle(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"mode on", "mode off"}));
}

TEST_F(CropDragTest, FixedAspectBandGrowsFromThePressPoint)
{
    build(300, 200, 1.0, DPoint(0.5, 0.5), 0, DPoint(1, 1));
    tool->setAspectFixed(2);
    keyPress(Qt::Key_Control, Qt::ControlModifier);
    press(IPoint(200, 200));
    drag(IPoint(120, 120));
    release(IPoint(120, 120));
    // 80 x 80 asked for, 80 x 40 at aspect 2, anchored at the press point.
    EXPECT_EQ(tool->FrameCenter(), DPoint(110, 130));
    EXPECT_NEAR(tool->getSizeActual().x, 80, 1e-9);
    EXPECT_NEAR(tool->getSizeActual().y, 40, 1e-9);
}

TEST_F(CropDragTest, AutoScrollStepsAndStops)
{
    const struct {
        double zoom;
        double step;
    } rows[] = {{0.5, 12}, {1, 6}, {24, 1}};
    for (const auto& r : rows) {
        build(2000, 1500, r.zoom, DPoint(0.5, 0.5), 0, DPoint(1, 1));
        hover(IPoint(200, 150));
        ASSERT_EQ(tool->HitCode(), 1) << r.zoom;
        press(IPoint(200, 150));
        drag(IPoint(450, 150));
        EXPECT_EQ(tool->ScrollStep(), DPoint(r.step, 0)) << r.zoom;
        EXPECT_TRUE(tool->ScrollTimer().isActive()) << r.zoom;
        EXPECT_EQ(tool->ScrollTimer().interval(), 15);
        const double before = window->ImagePivot().x;
        tool->checkBorder();
        EXPECT_NEAR(window->ImagePivot().x - before, r.step, 1e-9) << r.zoom;
        // Back over the visible image: it stops.
        drag(IPoint(200, 150));
        EXPECT_EQ(tool->ScrollStep(), DPoint(0, 0)) << r.zoom;
        EXPECT_FALSE(tool->ScrollTimer().isActive()) << r.zoom;
        release(IPoint(200, 150));
    }

    // At the view's limit the step moves nothing and the scrolling stops.
    build(2000, 1500, 1.0, DPoint(0.5, 0.5), 0, DPoint(1, 1));
    hover(IPoint(200, 150));
    press(IPoint(200, 150));
    drag(IPoint(450, 150));
    ASSERT_TRUE(tool->ScrollTimer().isActive());
    for (int i = 0; i < 1000 && tool->ScrollTimer().isActive(); ++i)
        tool->checkBorder();
    EXPECT_FALSE(tool->ScrollTimer().isActive());
    EXPECT_EQ(tool->ScrollStep(), DPoint(0, 0));
    const DataView::IRect v = window->MasterViewport()->Geometry();
    EXPECT_NEAR(window->MasterViewport()->ImageViewRect(nullptr, false).right, 2000, 1.0 + 0 * v.left);
    release(IPoint(450, 150));
}

TEST_F(CropDragTest, AToolClearedInTheMiddleStartsAfreshWhenSetAgain)
{
    build(300, 200, 1.0, DPoint(0.5, 0.5), 0, DPoint(0.5, 0.5));
    hover(atImage(150, 100));
    press(atImage(150, 100));
    drag(atImage(160, 100));
    ASSERT_TRUE(tool->IsDragging());
    // Escape or Return ends the crop while the button is down: the release
    // then reaches no tool.
    window->SetTool(nullptr);
    EXPECT_FALSE(tool->IsDragging());
    EXPECT_FALSE(tool->IsPressed());
    tool->setTransform(Detail::SizeT<int>(300, 200), DPoint(0.5, 0.5), 0, DPoint(0.5, 0.5));
    window->SetTool(tool.get());
    hover(atImage(200, 120));
    EXPECT_EQ(tool->FrameCenter(), DPoint(150, 100)) << "a hover drags nothing";
    EXPECT_TRUE(press(atImage(200, 120)));
    EXPECT_TRUE(tool->IsDragging());
    drag(atImage(190, 120));
    EXPECT_NEAR(tool->FrameCenter().x, 140, 1e-9) << "the new drag starts at its own press";
    release(atImage(190, 120));

    // The same in the drawing mode: it ends without a signal.
    keyPress(Qt::Key_Control, Qt::ControlModifier);
    press(IPoint(100, 100));
    drag(IPoint(150, 150));
    log.clear();
    window->SetTool(nullptr);
    EXPECT_FALSE(tool->IsCropDrawMode());
    EXPECT_FALSE(tool->IsPressed());
    EXPECT_FALSE(tool->RubberBand().GetFlags() & GPU::Decoration::Visible);
    EXPECT_TRUE(log.empty());
    window->SetTool(tool.get());
    EXPECT_TRUE(master()->IsConnected(&tool->Shield()));
    EXPECT_FALSE(master()->IsConnected(&tool->RubberBand()));
    EXPECT_EQ(tool->Shield().ClipperItem(), &tool->ShieldClipper());
    hover(atImage(150, 100));
    EXPECT_NEAR(tool->FrameCenter().x, 140, 1e-9);
    EXPECT_EQ(tool->HitCode(), 1);
}

TEST_F(CropDragTest, AltOnTheCentreLineDuringAnEdgeDragStaysFinite)
{
    build(300, 200, 1.0, DPoint(0.5, 0.5), 0, DPoint(0.5, 0.5));
    const IPoint p = at(0, 60);
    hover(p);
    ASSERT_EQ(tool->HitCode(), 0xd3);
    press(p);
    // The mouse is over the frame's centre when Alt goes down: the press
    // point lands exactly on the new pivot's line.
    const IPoint centre = atImage(150, 100);
    QCursor::setPos(globalAt(centre, master()));
    ASSERT_EQ(master()->mapFromGlobal(QCursor::pos()), QPoint(centre.x, centre.y));
    keyPress(Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(tool->Pivot(), DPoint(150, 100));
    for (const IPoint q : {atImage(120, 90), atImage(150, 100), atImage(20, 150)}) {
        drag(q, Qt::AltModifier);
        EXPECT_TRUE(std::isfinite(tool->FrameScale().x) && std::isfinite(tool->FrameScale().y));
        EXPECT_TRUE(std::isfinite(tool->FrameCenter().x) && std::isfinite(tool->FrameCenter().y));
        EXPECT_TRUE(insideImage(*tool));
    }
    for (const std::string& l : log)
        EXPECT_EQ(l.find("nan"), std::string::npos) << l;
    release(atImage(20, 150), Qt::AltModifier);
}

} // namespace

} // namespace CropDragTestFile
} // namespace OmbriTest
