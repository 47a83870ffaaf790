// The split panel driving the real image window (its own tests use a fake),
// and the window without OpenGL.

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include "dataview/MoveTool.h"
#include "dataview/ZoomTool.h"
#include "gui/OmbriStyledPushBTab.h"
#include "gui/SplitPanel.h"
#include "tests/dataview/DataViewTestSupport.h"
#include "tests/gpu/FakeGLNative.h"
#include "utils/ImageScale.h"
#include "utils/Settings.h"

namespace OmbriTest {
namespace SplitPanelWindowTestFile {

namespace {

using namespace Ombri::DataView;
using Ombri::GUI::SplitPanel;

// Checks that a SplitPanel and a real window stay in step, and that the window still works when no
// GL context can be created. The panel tests write raw keys to an ini file, build the panel with
// MakePanel and call loadSettings, which carries the stored arrangement to the window. From there
// changes run both ways: a click on the panel alters the window, and a SetSplitMode on the window
// checks the matching button. The two tests without OpenGL use the window alone and end by
// destroying it while their fake native layer still exists.
class PanelTest : public WindowTest {
protected:
    // Declared ahead of qsettings, whose file path is taken from it. Members are destroyed in
    // reverse, so the settings object is gone before the directory is removed.
    QTemporaryDir dir;
    QSettings qsettings{dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat};
    // Holds the address of qsettings, so a key written straight to qsettings is what the panel
    // reads.
    Ombri::TSettings<QSettings> settings{&qsettings};
    QWidget column;
};

// Gives the index of the first checked mode button, or -1 if none is checked, so an empty
// selection can't pass for button 0.
int checkedMode(SplitPanel& p)
{
    for (int i = 0; i < 5; ++i)
        if (p.modeButton(i)->isChecked())
            return i;
    return -1;
}

TEST_F(PanelTest, SplitPanelDrivesTheWindow)
{
    makeWindow(803, 600);
    setAfter(1600, 1200);
    new QVBoxLayout(&column);
    SplitPanel panel(nullptr, &settings);
    panel.MakePanel(&column, window.get(), QString());
    // Written after MakePanel, so loadSettings has to be what brings these values to the window.
    // Stored mode 4 is divided and vertical, stored colour 3 is black.
    qsettings.setValue(QStringLiteral("splitModeNum"), 4);
    qsettings.setValue(QStringLiteral("splitSwapped"), true);
    qsettings.setValue(QStringLiteral("splitColored"), 3);
    panel.loadSettings();
    EXPECT_EQ(window->SplitMode(), int(SplitDivided));
    EXPECT_EQ(window->SplitDirection(), int(SplitVertical));
    EXPECT_TRUE(window->IsSwapped());
    EXPECT_EQ(master()->BgrColor(), QColor(Qt::black));
    // An assertion, not an expectation, because the next line dereferences the slave.
    ASSERT_NE(slave(), nullptr);
    EXPECT_EQ(slave()->BgrColor(), QColor(Qt::black));
    EXPECT_EQ(window->MasterBgrColor(), QColor(Qt::black));
    // The window's own changes check the panel's buttons.
    struct Case {
        eSplitMode mode;
        eSplitDirection direction;
        int button;
    };
    // Each row expects a different button from the one before: loadSettings left button 3 checked,
    // then come 1, 4, 2 and 0. A panel that missed a change would therefore still show the old
    // button and fail.
    for (const Case& c : {Case{SplitDivided, SplitHorizontal, 1}, Case{SplitSideBySide, SplitVertical, 4},
                          Case{SplitSideBySide, SplitHorizontal, 2}, Case{SplitTabbed, SplitHorizontal, 0}}) {
        window->SetSplitMode(c.mode, c.direction);
        EXPECT_EQ(checkedMode(panel), c.button) << c.button;
    }
    // The way back: button 0 is checked at this point, so the click has to change both the mode
    // and the direction.
    panel.modeButton(3)->click();
    EXPECT_EQ(window->SplitMode(), int(SplitDivided));
    EXPECT_EQ(window->SplitDirection(), int(SplitVertical));
}

// Works like checkedMode, for the four background buttons, with the same -1 when none is checked.
int checkedColour(SplitPanel& p)
{
    for (int i = 0; i < 4; ++i)
        if (p.colourButton(i)->isChecked())
            return i;
    return -1;
}

// The stored arrangement and background reach the real window, and saving
// writes back what the window took.
TEST_F(PanelTest, LoadSettingsTableOnTheRealWindow)
{
    struct Case {
        const char* name;
        QVariant modeNum; // invalid: not stored
        QVariant colored;
        eSplitMode mode;
        eSplitDirection direction;
        // savedModeNum is the button index plus one: button 3 is saved as 4. It differs from
        // modeNum where the stored value was absent or out of range.
        int modeButton, savedModeNum;
        QColor background;
        int colourButton;
    };
    const QColor gray(136, 136, 136);
    // Stored numbers count from 1 and buttons from 0, so mode 5 checks button 4 and colour 4
    // checks button 3. With nothing stored, the result is tabbed on gray. Mode 6 has no button and
    // also ends up tabbed, saved back as 1. Colour 0 gives white, button 0, and is saved back as
    // 1.
    const Case cases[] = {
        {"nothing stored", {}, {}, SplitTabbed, SplitHorizontal, 0, 1, gray, 1},
        {"mode 6", 6, 2, SplitTabbed, SplitHorizontal, 0, 1, gray, 1},
        {"mode 2", 2, 2, SplitDivided, SplitHorizontal, 1, 2, gray, 1},
        {"mode 3", 3, 2, SplitSideBySide, SplitHorizontal, 2, 3, gray, 1},
        {"mode 4", 4, 0, SplitDivided, SplitVertical, 3, 4, QColor(Qt::white), 0},
        {"mode 5", 5, 3, SplitSideBySide, SplitVertical, 4, 5, QColor(Qt::black), 2},
        {"colour 4", 1, 4, SplitTabbed, SplitHorizontal, 0, 1, QColor(28, 12, 88), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeWindow(803, 600);
        setAfter(1600, 1200);
        // The holder is declared before the panel, so within each row the panel is destroyed
        // first, and both are gone before the next row calls makeWindow.
        QWidget holder;
        new QVBoxLayout(&holder);
        // The previous row ended with saveSettings, so its values must go before this row stores
        // its own.
        qsettings.clear();
        if (c.modeNum.isValid())
            qsettings.setValue(QStringLiteral("splitModeNum"), c.modeNum);
        if (c.colored.isValid())
            qsettings.setValue(QStringLiteral("splitColored"), c.colored);
        SplitPanel panel(nullptr, &settings);
        panel.MakePanel(&holder, window.get(), QString());
        panel.loadSettings();
        EXPECT_EQ(window->SplitMode(), int(c.mode));
        EXPECT_EQ(window->SplitDirection(), int(c.direction));
        EXPECT_FALSE(window->IsSwapped());
        EXPECT_EQ(checkedMode(panel), c.modeButton);
        EXPECT_EQ(checkedColour(panel), c.colourButton);
        ASSERT_NE(slave(), nullptr);
        EXPECT_EQ(master()->BgrColor(), c.background);
        EXPECT_EQ(slave()->BgrColor(), c.background);
        EXPECT_EQ(window->MasterBgrColor(), c.background);
        // Emptied again so that the numbers read below come from saveSettings. A missing key reads
        // as 0, and the lowest number expected for mode and colour is 1, so a key that wasn't
        // written fails.
        qsettings.clear();
        panel.saveSettings();
        EXPECT_EQ(qsettings.value(QStringLiteral("splitModeNum")).toInt(), c.savedModeNum);
        EXPECT_EQ(qsettings.value(QStringLiteral("splitColored")).toInt(), c.colourButton + 1);
        EXPECT_FALSE(qsettings.value(QStringLiteral("splitSwapped")).toBool());
    }
}

// The swap button swaps the real window's halves: the master moves first.
TEST_F(PanelTest, SwapButtonSwapsTheRealWindow)
{
    makeWindow(803, 600);
    setAfter(1600, 1200);
    new QVBoxLayout(&column);
    SplitPanel panel(nullptr, &settings);
    panel.MakePanel(&column, window.get(), QString());
    panel.loadSettings();
    ASSERT_EQ(window->SplitMode(), int(SplitTabbed));
    // The button keeps no checked state of its own, so the test asks the window whether it is
    // swapped.
    EXPECT_FALSE(panel.swapButton()->isCheckable());
    // Swapped while tabbed; the later switch to divided must keep the swap and place the halves by
    // it.
    panel.swapButton()->click();
    EXPECT_TRUE(window->IsSwapped());
    panel.modeButton(1)->click();
    settle();
    ASSERT_EQ(window->SplitMode(), int(SplitDivided));
    EXPECT_EQ(master()->Geometry().left, 0) << "swapped: the master lies first";
    panel.swapButton()->click();
    settle();
    EXPECT_FALSE(window->IsSwapped());
    EXPECT_EQ(slave()->Geometry().left, 0);
    EXPECT_GT(master()->Geometry().left, 0);
}

// The capability test refused (the fake native layer fails every context):
// the window works on, with the GPU widget showing its reason.
TEST_F(WindowTest, WorksWithoutOpenGL)
{
    // The fake has to refuse creation before makeWindow, so that the window meets the failure
    // while it is being built.
    FakeGLFactory fake;
    fake.failCreate = true;
    makeWindow(800, 600);
    setAfter(4000, 3000);
    EXPECT_FALSE(gpu()->IsValidGPU());
    QSignalSpy zoomed(window.get(), &ImageWindow::ImageZoomed);
    QSignalSpy moved(window.get(), &ImageWindow::ViewportMoved);
    QSignalSpy modes(window.get(), &ImageWindow::SplitModeChanged);
    QSignalSpy deferred(window.get(), &ImageWindow::DefferedUpdate);
    window->SetImagePivotZoom(DPoint(1000, 800), 2.0, false);
    EXPECT_EQ(zoomed.count(), 1);
    // 200 is in hundredths of a screen pixel, like the scroll value below: two screen pixels, the
    // width of one image pixel at zoom 2.
    EXPECT_EQ(window->Layout()->HorzScroll()->singleStep(), 200);
    // The pivot at 1000 lies at 2000 when zoomed by 2. Half the 800 pixel width is taken off to
    // reach the left edge, giving 1600 pixels or 160000 units.
    EXPECT_EQ(window->Layout()->HorzScroll()->value(), (2000 - 400) * 100);
    // Counted from here, so moves announced by the zoom above don't matter.
    const int movesBefore = moved.count();
    window->SetImagePivot(DPoint(1100, 800));
    EXPECT_EQ(moved.count(), movesBefore + 1);
    EXPECT_EQ(window->Layout()->HorzScroll()->value(), (2200 - 400) * 100);
    window->SetSplitMode(SplitDivided, SplitHorizontal);
    EXPECT_EQ(modes.count(), 1);
    ASSERT_NE(slave(), nullptr);
    // The splitter line takes 3 of the 800 pixels, leaving 797 for the two halves.
    EXPECT_EQ(views().size(), ISize(797, 600));
    // The deferred update comes later from the event loop. At least one is expected, as the
    // changes above may share an update.
    settle(300);
    EXPECT_GE(deferred.count(), 1);
    // The window is a fixture member and would outlive the local fake, so it is destroyed here
    // while the fake still exists.
    window.reset();
}

// Tabs, the hand and zoom tools and the deferred update without OpenGL: the
// same as with a context, and nothing waits for a frame.
TEST_F(WindowTest, TabsAndToolsWithoutOpenGL)
{
    FakeGLFactory fake;
    fake.failCreate = true;
    makeWindow(800, 600);
    setAfter(4000, 3000);
    ASSERT_FALSE(gpu()->IsValidGPU());
    window->SetSplitMode(SplitTabbed, SplitHorizontal);
    // Half the size of the other picture, so the slave needs twice the scale to look equally
    // large: 4000 / 2000 * 1.0 = 2.0.
    setBefore(2000, 1500);
    window->SetImagePivotZoom(DPoint(1000, 800), 1.0, false);
    QSignalSpy tabs(window.get(), &ImageWindow::SplitTabbedIndexChanged);
    window->Layout()->Tab(1)->click();
    EXPECT_EQ(tabs.count(), 1);
    ASSERT_EQ(window->ActiveViewportIndex(), SlaveIndex);
    EXPECT_DOUBLE_EQ(slave()->ImageScale().x, 2.0) << "the half-size picture shown as large";
    window->Layout()->Tab(0)->click();
    ASSERT_EQ(window->ActiveViewportIndex(), MasterIndex);

    RecordingFilter filter;
    window->SetFilter(&filter);
    MoveTool hand;
    window->SetTool(&hand);
    // Lets updates still pending from the setup arrive first, so that base counts them and the
    // drag's own update stands out.
    settle(250);
    const int base = filter.deferred;
    mouse(QEvent::MouseButtonPress, IPoint(300, 300), Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 10; ++i)
        mouse(QEvent::MouseMove, IPoint(300 - 10 * i, 300), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, IPoint(200, 300), Qt::LeftButton, Qt::NoButton);
    // Ten moves of 10 pixels take the pointer from 300 to 200. At zoom 1 the picture follows 100
    // pixels left, so the pivot goes from 1000 to 1100.
    EXPECT_NEAR(window->ImagePivot().x, 1100.0, 1e-6);
    EXPECT_EQ(window->Layout()->HorzScroll()->value(), (1100 - 400) * 100);
    settle(250);
    // Ten moves and a release lead to a single update.
    EXPECT_EQ(filter.deferred, base + 1);

    ZoomTool zoom;
    window->SetTool(&zoom);
    mouse(QEvent::MouseButtonPress, IPoint(400, 300), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, IPoint(400, 300), Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(window->ImageZoom(), double(Ombri::ImageScale(1.0).ZoomIn()));
    // The tool and the filter are locals, so both are disconnected before they go out of scope.
    window->SetTool(nullptr);
    window->SetFilter(nullptr);
    window.reset();
}

} // namespace

} // namespace SplitPanelWindowTestFile
} // namespace OmbriTest
