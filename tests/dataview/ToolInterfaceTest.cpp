// The tool interface: snap shifts and the cursor protocol of connecting.

#include <gtest/gtest.h>

#include <QScrollBar>

#include "tests/dataview/DataViewTestSupport.h"

namespace OmbriTest {
namespace ToolInterfaceTestFile {

namespace {

using Ombri::DataView::SplitSingle;

// Checks what tools share: the shift that wheel turns add to a snapped position, its reset when
// there is nothing to snap to, and the cursor stored while a tool or filter is connected. The
// shift table drives a RecordingTool without a window, while the later tests connect tools to a
// real one and disconnect them again. A final test pins the object names of the window's parts.
struct ShiftCase {
    const char* name;
    // 1 means that the axis is snapped, 0 that it isn't.
    int stateX, stateY;
    // Wheel deltas in Qt's units, where 120 is one notch.
    std::vector<int> deltas;
    // Matters only when both axes are snapped; a single snapped axis is moved whatever this says.
    bool preferX;
    double shiftX, shiftY;
};

void PrintTo(const ShiftCase& c, std::ostream* os)
{
    *os << c.name;
}


class SnapShift : public WindowTest, public ::testing::WithParamInterface<ShiftCase> {
};

TEST_P(SnapShift, WheelNudgesTheSnappedAxis)
{
    const ShiftCase& c = GetParam();
    RecordingTool tool;
    tool.BeginSnapping();
    // Set before the first delta, because the snapped axes decide which shift a delta goes to.
    tool.SetState(c.stateX, c.stateY);
    for (int d : c.deltas)
        tool.CreateSnapShift(d, c.preferX);
    EXPECT_DOUBLE_EQ(tool.SnapShift().x, c.shiftX) << c.name;
    EXPECT_DOUBLE_EQ(tool.SnapShift().y, c.shiftY) << c.name;
}

// Each delta adds delta / 120 to one axis, so 60 adds 0.5. The sum is held between -5 and 5, which
// is why ten notches give 5 and not 10.
INSTANTIATE_TEST_SUITE_P(
    Table, SnapShift,
    ::testing::Values(ShiftCase{"ten notches on x clamp at 5", 1, 0, std::vector<int>(10, 120), false, 5, 0},
                      ShiftCase{"ten notches back clamp at -5", 1, 0, std::vector<int>(10, -120), false, -5, 0},
                      ShiftCase{"half a notch adds 0.5", 1, 0, {60}, false, 0.5, 0},
                      ShiftCase{"both snapped, Shift picks x", 1, 1, {120}, true, 1, 0},
                      ShiftCase{"both snapped, no Shift picks y", 1, 1, {120}, false, 0, 1},
                      ShiftCase{"y alone ignores Shift", 0, 1, {120}, true, 0, 1},
                      ShiftCase{"nothing snapped, nothing moves", 0, 0, {120, 120}, true, 0, 0}),
    [](const ::testing::TestParamInfo<ShiftCase>& i) { return "Case" + std::to_string(i.index); });

TEST_F(WindowTest, SnapWithoutTargetResetsBothShifts)
{
    makeWindow(400, 300);
    RecordingTool tool;
    const WindowLoan loan(*window);
    window->SetTool(&tool);
    tool.SetState(1, 1);
    // With both axes snapped, the first call moves x and the second y, so neither shift is zero
    // when the reset is checked.
    tool.CreateSnapShift(240, true);
    tool.CreateSnapShift(240, false);
    ASSERT_NE(tool.SnapShift().x, 0.0);
    ASSERT_NE(tool.SnapShift().y, 0.0);
    // No target is found, so the call returns no movement and also clears both shifts and both
    // snap states.
    const DPoint d = tool.SnapToGuides(DPoint(10, 10));
    EXPECT_EQ(d, DPoint(0, 0));
    EXPECT_EQ(tool.SnapShift(), DPoint(0, 0));
    EXPECT_EQ(tool.SnapStateX(), 0);
    EXPECT_EQ(tool.SnapStateY(), 0);
    EXPECT_FALSE(tool.CanSnap());
    window->SetTool(nullptr);
    EXPECT_FALSE(tool.CanSnap());
    // Calling this on a disconnected tool is allowed and gives no movement.
    EXPECT_EQ(tool.SnapToGuides(DPoint(1, 1)), DPoint(0, 0));
}

TEST_F(WindowTest, ConnectingPushesTheCursorOnlyForToolsOfAViewport)
{
    makeWindow(400, 300);
    // A tool with supported 0 stores no cursor. The others store exactly one, 3 included, and
    // disconnecting takes it back.
    for (int supported : {0, 1, 2, 3}) {
        RecordingTool tool;
        tool.supported = supported;
        const int before = gpu()->StoredCursorCount();
        window->SetTool(&tool);
        EXPECT_EQ(gpu()->StoredCursorCount(), before + (supported ? 1 : 0)) << supported;
        window->SetTool(nullptr);
        EXPECT_EQ(gpu()->StoredCursorCount(), before) << supported;
    }
    RecordingFilter filter;
    window->SetFilter(&filter);
    // The loop left the count at zero, so a plain 1 is expected for the filter.
    EXPECT_EQ(gpu()->StoredCursorCount(), 1);
    window->SetFilter(nullptr);
    EXPECT_EQ(gpu()->StoredCursorCount(), 0);
}

TEST_F(WindowTest, ObjectNamesAsDesigned)
{
    makeWindow(400, 300);
    EXPECT_EQ(window->objectName(), "ImageWindow");
    EXPECT_EQ(gpu()->objectName(), "ImageWindowGPU");
    EXPECT_EQ(views().objectName(), "ImageWindowMuliViewport");
    EXPECT_EQ(master()->objectName(), "ImageWindowMasterViewport");
    EXPECT_EQ(window->Layout()->HorzScroll()->objectName(), "HorzScroll");
    EXPECT_EQ(window->Layout()->VertScroll()->objectName(), "VertScroll");
    // The slave's name can be checked only after a split mode has been set.
    window->SetSplitMode(Ombri::DataView::SplitTabbed, Ombri::DataView::SplitHorizontal);
    ASSERT_NE(slave(), nullptr);
    EXPECT_EQ(slave()->objectName(), "ImageWindowSlaveViewport");
    EXPECT_EQ(views().SplitterLine()->objectName(), "SplitterLine");
    (void)SplitSingle;
}

} // namespace

} // namespace ToolInterfaceTestFile
} // namespace OmbriTest
