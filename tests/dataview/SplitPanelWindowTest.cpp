// The split panel driving the real image window (its own tests use a fake),
// and the window without OpenGL.

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/SplitPanel.h"
#include "tests/dataview/DataViewTestSupport.h"
#include "tests/gpu/FakeGLNative.h"
#include "utils/Settings.h"

namespace OmbriTest {
namespace {

using namespace Ombri::DataView;
using Ombri::GUI::SplitPanel;

class PanelTest : public WindowTest {
protected:
    QTemporaryDir dir;
    QSettings qsettings{dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat};
    Ombri::TSettings<QSettings> settings{&qsettings};
    QWidget column;
};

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
    qsettings.setValue(QStringLiteral("splitModeNum"), 4);
    qsettings.setValue(QStringLiteral("splitSwapped"), true);
    qsettings.setValue(QStringLiteral("splitColored"), 3);
    panel.loadSettings();
    EXPECT_EQ(window->SplitMode(), int(SplitDivided));
    EXPECT_EQ(window->SplitDirection(), int(SplitVertical));
    EXPECT_TRUE(window->IsSwapped());
    EXPECT_EQ(master()->BgrColor(), QColor(Qt::black));
    ASSERT_NE(slave(), nullptr);
    EXPECT_EQ(slave()->BgrColor(), QColor(Qt::black));
    EXPECT_EQ(window->MasterBgrColor(), QColor(Qt::black));
    // The window's own changes check the panel's buttons.
    struct Case {
        eSplitMode mode;
        eSplitDirection direction;
        int button;
    };
    for (const Case& c : {Case{SplitDivided, SplitHorizontal, 1}, Case{SplitSideBySide, SplitVertical, 4},
                          Case{SplitSideBySide, SplitHorizontal, 2}, Case{SplitTabbed, SplitHorizontal, 0}}) {
        window->SetSplitMode(c.mode, c.direction);
        EXPECT_EQ(checkedMode(panel), c.button) << c.button;
    }
    panel.modeButton(3)->click();
    EXPECT_EQ(window->SplitMode(), int(SplitDivided));
    EXPECT_EQ(window->SplitDirection(), int(SplitVertical));
}

// The capability test refused (the fake native layer fails every context):
// the window works on, with the GPU widget showing its reason.
TEST_F(WindowTest, WorksWithoutOpenGL)
{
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
    EXPECT_EQ(window->Layout()->HorzScroll()->singleStep(), 200);
    EXPECT_EQ(window->Layout()->HorzScroll()->value(), (2000 - 400) * 100);
    const int movesBefore = moved.count();
    window->SetImagePivot(DPoint(1100, 800));
    EXPECT_EQ(moved.count(), movesBefore + 1);
    EXPECT_EQ(window->Layout()->HorzScroll()->value(), (2200 - 400) * 100);
    window->SetSplitMode(SplitDivided, SplitHorizontal);
    EXPECT_EQ(modes.count(), 1);
    ASSERT_NE(slave(), nullptr);
    EXPECT_EQ(views().size(), ISize(797, 600));
    settle(300);
    EXPECT_GE(deferred.count(), 1);
    window.reset();
}

} // namespace
} // namespace OmbriTest
