// The split viewports: the combined view, synchronisation across tabs and
// halves, zoom rounding, swallowed echoes.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "dataview/ZoomTool.h"
#include "gui/OmbriStyledPushBTab.h"
#include "tests/dataview/DataViewTestSupport.h"
#include "utils/ImageScale.h"

namespace OmbriTest {
namespace SplitSyncTestFile {

namespace {

using namespace Ombri::DataView;

// Checks that the master and slave viewports of a split window keep showing matching parts of
// their pictures at matching magnification. The tests load one or two pictures, change zoom,
// pivot, tab or active half through the window or through one viewport, and read the result from
// the other. Changes travel both ways between the halves, so one test also covers a slave signal
// raised while the master is being set. The last, parameterised test clicks in either half,
// swapped and not swapped.
class SplitTest : public WindowTest {
protected:
    // Builds two halves of 400 pixels: the 803 pixel width less the 3 pixel splitter. The pivot is
    // set last, once both pictures are in, to the centre of a w by h picture at zoom 1.
    void divided(bool swapped, int w = 1600, int h = 1200)
    {
        makeWindow(803, 600);
        setAfter(w, h);
        window->SetSplitMode(SplitDivided, SplitHorizontal);
        window->SetSplitSwapped(swapped);
        setBefore(w, h);
        window->SetImagePivotZoom(DPoint(w / 2.0, h / 2.0), 1.0, false);
        settle();
    }
};

TEST_F(SplitTest, DividedMasterOffsetAndContinuity)
{
    divided(false);
    EXPECT_EQ(views().size(), ISize(800, 600));
    // The master half begins behind the 400 pixel slave half and the 3 pixel splitter, hence 403,
    // with a negative sign for a half that lies to the right.
    EXPECT_EQ(views().Offset(MasterIndex), DPoint(-403, 0));
    EXPECT_EQ(views().Offset(SlaveIndex), DPoint(0, 0));
    const double slaveRight = slave()->Viewport2Image(DPoint(400, 100)).x;
    const double masterLeft = master()->Viewport2Image(DPoint(0, 100)).x;
    // At zoom 1 the splitter covers 3 image pixels: the picture runs on beneath it instead of
    // resuming where the slave stopped.
    EXPECT_NEAR(masterLeft - slaveRight, 3.0, 1e-9);
    // The unit pivot sits at the combined centre.
    EXPECT_NEAR(views().Image2Viewport(window->ImagePivot(), false).x, 400.0, 1e-9);
}

TEST_F(SplitTest, TabsOfDifferentPixelSizeKeepPartAndMagnification)
{
    makeWindow(803, 600);
    setAfter(1600, 1200);
    window->SetSplitMode(SplitTabbed, SplitHorizontal);
    setBefore(800, 600);
    window->SetImagePivotZoom(DPoint(500, 400), 2.0, false);
    settle();
    window->Layout()->Tab(1)->click();
    settle();
    ASSERT_EQ(window->ActiveViewportIndex(), SlaveIndex);
    EXPECT_DOUBLE_EQ(slave()->ImageScale().x, 4.0) << "the same magnification on screen";
    // The slave picture is half as large, so pivot (500, 400) becomes (250, 200). The tolerance is
    // one screen pixel: 0.25 at scale 4 here, and 0.5 at scale 2 for the master below.
    EXPECT_NEAR(slave()->ImagePivot().x, 250.0, 0.25);
    EXPECT_NEAR(slave()->ImagePivot().y, 200.0, 0.25);
    window->Layout()->Tab(0)->click();
    settle();
    EXPECT_DOUBLE_EQ(master()->ImageScale().x, 2.0);
    EXPECT_NEAR(master()->ImagePivot().x, 500.0, 0.5);
}

TEST_F(SplitTest, FitRectRoundsTheZoom)
{
    makeWindow(803, 600);
    setAfter(4000, 3000);
    // The width decides, since 600 / 900 = 0.667 is larger than 803 / 1234.
    window->FitRect2Viewport(IRect(0, 0, 1234, 900), true);
    EXPECT_DOUBLE_EQ(window->ImageZoom(), 0.651) << "803 / 1234 = 0.650729... to three decimals";
    window->FitRect2Viewport(IRect(0, 0, 1234, 900), false);
    // Without the coarse rounding the zoom still comes out at six decimals.
    EXPECT_DOUBLE_EQ(window->ImageZoom(), 0.650729);
    // The rectangle would need a zoom of 200, the smaller of 803 / 4 and 600 / 3, and is held at
    // the largest zoom allowed.
    window->FitRect2Viewport(IRect(0, 0, 4, 3), true);
    EXPECT_DOUBLE_EQ(window->ImageZoom(), double(Ombri::ImageScale::MaxZoomIn()));
}

TEST_F(SplitTest, SlaveSignalSwallowedWhileTheMasterIsApplied)
{
    divided(false);
    QSignalSpy zooms(&views(), &MultiViewport::ImageZoomed);
    // Idle: a zoom of the slave moves the master and is announced once, with the slave's zoom.
    slave()->SetImagePivotScale(DPoint(800, 600), DPoint(2, 2), false);
    ASSERT_EQ(zooms.count(), 1);
    // takeFirst also empties the spy, so the count further down starts from zero again.
    EXPECT_DOUBLE_EQ(zooms.takeFirst().at(0).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(master()->ImageScale().x, 2.0);
    // While the master is being applied, the slave's own signal is an echo.
    bool once = true;
    QObject::connect(master(), &Ombri::GPU::FastViewport::ImageZoomed, [&](double) {
        // The slave's change may reach the master and raise this signal again; the flag limits the
        // lambda to one nested zoom.
        if (once) {
            once = false;
            slave()->SetImagePivotScale(DPoint(800, 600), DPoint(4, 4), false);
        }
    });
    window->SetImageZoom(1.0, false);
    // The nested slave zoom to 4 must be neither announced nor reported in place of the requested
    // 1.0.
    ASSERT_EQ(zooms.count(), 1);
    EXPECT_DOUBLE_EQ(zooms.takeFirst().at(0).toDouble(), 1.0);
}

TEST_F(SplitTest, ActiveNotEmptyIndex)
{
    makeWindow(400, 300);
    setAfter(800, 600);
    window->SetSplitMode(SplitDivided, SplitHorizontal);
    views().SetActiveIndex(SlaveIndex);
    // The active slave has no picture yet, so the master's index is given instead.
    EXPECT_EQ(views().ActiveNotEmptyIndex(), MasterIndex);
    views().SetSplitMode(SplitTabbed);
    // In tabbed mode there is no such fallback: the active tab is empty, so the answer is NoIndex.
    EXPECT_EQ(views().ActiveNotEmptyIndex(), NoIndex);
    views().SetSplitMode(SplitDivided);
    setBefore(800, 600);
    // Both halves have a picture now, and the active one is preferred.
    EXPECT_EQ(views().ActiveNotEmptyIndex(), SlaveIndex);
}

struct HalfCase {
    bool swapped;
    eSplitIndex half;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HalfCase.
void PrintTo(const HalfCase& c, std::ostream* os)
{
    *os << (c.swapped ? "swapped, " : "not swapped, ") << (c.half == SlaveIndex ? "slave half" : "master half");
}

class SwappedClick : public SplitTest, public ::testing::WithParamInterface<HalfCase> {
};

// A zoom click keeps the image point under the pointer in either half,
// swapped or not.
TEST_P(SwappedClick, ZoomClickKeepsThePointUnderThePointer)
{
    const HalfCase& c = GetParam();
    // At zoom 1 the view lies far inside a 4000 by 3000 picture, so no image edge can hold it back
    // and shift the point under the pointer.
    divided(c.swapped, 4000, 3000);
    ZoomTool zoom;
    // Declared after the tool and so destroyed before it, also when an ASSERT below leaves the
    // test early.
    const WindowLoan loan(*window);
    window->SetTool(&zoom);
    Ombri::GPU::FastViewport* vp = window->Viewport(c.half);
    views().SetActiveIndex(c.half);
    // In the clicked half's own coordinates, since vp is passed along with the mouse events.
    const IPoint at(100, 250);
    const DPoint before = vp->Viewport2Image(DPoint(at.x, at.y));
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, vp);
    mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, vp);
    ASSERT_EQ(window->ActiveViewportIndex(), c.half);
    ASSERT_DOUBLE_EQ(window->ImageZoom(), double(Ombri::ImageScale(1.0).ZoomIn()));
    const DPoint after = vp->Viewport2Image(DPoint(at.x, at.y));
    EXPECT_NEAR(after.x, before.x, 1.0);
    EXPECT_NEAR(after.y, before.y, 1.0);
    window->SetTool(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Split, SwappedClick,
                         ::testing::Values(HalfCase{false, SlaveIndex}, HalfCase{true, SlaveIndex},
                                           HalfCase{false, MasterIndex}, HalfCase{true, MasterIndex}),
                         [](const ::testing::TestParamInfo<HalfCase>& i) {
                             // Gives names such as SwappedSlaveHalf: letters only and unique, as
                             // GoogleTest requires of parameter names.
                             return std::string(i.param.swapped ? "Swapped" : "NotSwapped") +
                                    (i.param.half == SlaveIndex ? "SlaveHalf" : "MasterHalf");
                         });

} // namespace

} // namespace SplitSyncTestFile
} // namespace OmbriTest
