// Input routing through the window's application-wide event filter: the Space
// hand tool and the reconciliation of buttons and modifiers, pen records,
// wheel panning and zooming, the divider.

#include <gtest/gtest.h>

#include <QMenu>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QTest>
#include <QTimer>

#include "tests/dataview/DataViewTestSupport.h"
#include "utils/ImageScale.h"

namespace OmbriTest {
namespace InputRoutingTestFile {

namespace {

using namespace Ombri::DataView;
using Ombri::ImageScale;

// Starts each test with an 800 by 600 view of a 4000 by 3000 image at zoom 1.0, with room to pan
// in every direction. The tool is not installed here; a test that wants its log calls SetTool
// itself.
class RoutingTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        makeWindow(800, 600);
        setAfter(4000, 3000);
        window->SetImagePivotZoom(DPoint(1000, 800), 1.0, false);
        settle();
    }
    // The tool's pointer and key calls, without cursor updates.
    std::vector<std::string> calls()
    {
        std::vector<std::string> out;
        // A search from the end limited to position 0 can match only at the start, so this is a
        // prefix test.
        for (const std::string& s : tool.log)
            if (s.rfind("cursor", 0) != 0)
                out.push_back(s);
        // Reading empties the log, cursor entries included, so each call returns only what came
        // since the last one. Tests also call it bare to discard the events of their setup.
        tool.log.clear();
        return out;
    }
    // Sends a pen event at the same viewport point where the pen test later presses the mouse. Its
    // tilt of 10 and rotation of 45 differ from the default record's 60 and 360, so a check can
    // tell which of the two reached the tool.
    void tablet(QEvent::Type type, double pressure)
    {
        const QPoint g = globalAt(IPoint(100, 100));
        QTabletEvent e(type, QPointF(gpu()->mapFromGlobal(g)), QPointF(g), int(QTabletEvent::Stylus),
                       int(QTabletEvent::Pen), pressure, 10, 20, 0.0, 45.0, 0, Qt::NoModifier, 7,
                       type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                       type == QEvent::TabletPress ? Qt::LeftButton : Qt::NoButton);
        QApplication::sendEvent(gpu(), &e);
    }
    // As a member of the fixture it outlives the window, which TearDown destroys before the
    // members go.
    RecordingTool tool;
};

// Decimal text, as the recording tool logs key codes and modifiers, so expected entries can be put
// together from it.
const std::string kShift = std::to_string(int(Qt::Key_Shift));
const std::string kShiftMod = std::to_string(int(Qt::ShiftModifier));

// The tool must see modifiers as matched pairs. Shift goes down before the hand tool starts and up
// while it is active, so the tool misses the release and goes on being told that Shift is held
// until a new press and release bring both views together.
TEST_F(RoutingTest, ModifierHeldAcrossTheSpaceToolStaysHeldUntilPressedAgain)
{
    // Key events of a modifier key carry the state before the key, as X11
    // delivers them (QKeyEvent::modifiers() then includes the change).
    window->SetTool(&tool);
    key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_Space, Qt::ShiftModifier));
    ASSERT_TRUE(window->IsLocalTool());
    key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(key(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier));
    EXPECT_FALSE(window->IsLocalTool());
    calls();
    mouse(QEvent::MouseMove, IPoint(50, 50), Qt::NoButton, Qt::NoButton);
    // The event itself carries no modifier; the Shift flag is what the window still owes the tool.
    EXPECT_EQ(calls(), std::vector<std::string>{"move b=0 m=" + kShiftMod});
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier)) << "swallowed: the tool already holds it";
    EXPECT_TRUE(calls().empty());
    // This release does reach the tool and closes the pair that its first Shift press opened.
    key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(calls(), std::vector<std::string>{"keyrelease " + kShift + " m=0"});
}

// The same rule for buttons: the right button is released while the hand tool is active, so the
// tool keeps seeing it held (b=2 is Qt::RightButton). The next real press is held back, and the
// release after it is the one the tool gets, so it counts one press and one release.
TEST_F(RoutingTest, ButtonReleasedDuringTheSpaceToolStaysHeldUntilPressedAgain)
{
    window->SetTool(&tool);
    mouse(QEvent::MouseButtonPress, IPoint(50, 50), Qt::RightButton, Qt::RightButton);
    key(QEvent::KeyPress, Qt::Key_Space);
    mouse(QEvent::MouseButtonRelease, IPoint(50, 50), Qt::RightButton, Qt::NoButton);
    key(QEvent::KeyRelease, Qt::Key_Space);
    calls();
    mouse(QEvent::MouseMove, IPoint(60, 50), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(calls(), std::vector<std::string>{"move b=2 m=0"});
    mouse(QEvent::MouseButtonPress, IPoint(60, 50), Qt::RightButton, Qt::RightButton);
    EXPECT_TRUE(calls().empty()) << "the press the tool believes already happened";
    mouse(QEvent::MouseButtonRelease, IPoint(60, 50), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(calls(), std::vector<std::string>{"release 2 b=0 m=0"});
}

// The reverse case: the left button goes down while the hand tool is active and stays down after
// Space is released. The tool never saw that press, so moves report b=0 and the matching release
// is held back. Only the next full press reaches it.
TEST_F(RoutingTest, ButtonPressedDuringTheSpaceToolStaysHiddenUntilReleased)
{
    window->SetTool(&tool);
    key(QEvent::KeyPress, Qt::Key_Space);
    mouse(QEvent::MouseButtonPress, IPoint(50, 50), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(window->HandTool().IsPressed());
    key(QEvent::KeyRelease, Qt::Key_Space);
    calls();
    mouse(QEvent::MouseMove, IPoint(70, 50), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(calls(), std::vector<std::string>{"move b=0 m=0"});
    mouse(QEvent::MouseButtonRelease, IPoint(70, 50), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(calls().empty());
    mouse(QEvent::MouseButtonPress, IPoint(70, 50), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(calls(), std::vector<std::string>{"press 1 b=1 m=0"});
}

// Holding Space makes the keyboard send repeated presses and releases. The filter consumes them,
// answering true, but they must not change the state: the counter is still 0 after the repeats and
// becomes 1 only with the real release.
TEST_F(RoutingTest, AutoRepeatedSpaceNeitherStartsTwiceNorEnds)
{
    window->SetTool(&tool);
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_Space));
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, true));
    EXPECT_TRUE(key(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, true));
    EXPECT_TRUE(window->IsLocalTool());
    EXPECT_EQ(window->LocalCursorCounter(), 0);
    EXPECT_TRUE(key(QEvent::KeyRelease, Qt::Key_Space));
    EXPECT_FALSE(window->IsLocalTool());
    EXPECT_EQ(window->LocalCursorCounter(), 1);
    EXPECT_FALSE(key(QEvent::KeyRelease, Qt::Key_Space)) << "no hand tool to end";
}

// While a button is held, the tool's AllowLocalToolWhilePressed decides whether Space may start
// the hand tool. The first half has it refuse, and the key is not consumed; the second half has it
// agree.
TEST_F(RoutingTest, SpaceDuringAPressHonoursTheTool)
{
    window->SetTool(&tool);
    mouse(QEvent::MouseButtonPress, IPoint(50, 50), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_Space));
    EXPECT_FALSE(window->IsLocalTool());
    mouse(QEvent::MouseButtonRelease, IPoint(50, 50), Qt::LeftButton, Qt::NoButton);

    tool.allowLocal = true;
    mouse(QEvent::MouseButtonPress, IPoint(50, 50), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_Space));
    EXPECT_TRUE(window->IsLocalTool());
    EXPECT_TRUE(window->HandTool().IsPressed()) << "the drag in progress goes on as a pan";
    mouse(QEvent::MouseMove, IPoint(30, 50), Qt::NoButton, Qt::LeftButton);
    // Sampled after a first move, so only the drag from x 30 to x 10 is measured. At zoom 1.0
    // those 20 view pixels are 20 image units, and dragging left raises the pivot's x.
    const double x = window->ImagePivot().x;
    mouse(QEvent::MouseMove, IPoint(10, 50), Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(window->ImagePivot().x - x, 20.0, 1e-6);
    mouse(QEvent::MouseButtonRelease, IPoint(10, 50), Qt::LeftButton, Qt::NoButton);
    key(QEvent::KeyRelease, Qt::Key_Space);
}

// A pen press leaves a record that a following mouse press hands to the tool if it comes soon
// enough. Time is simulated, so the limit can be checked to the millisecond without waiting.
TEST_F(RoutingTest, PenRecordsLastLessThan150Milliseconds)
{
    int64_t now = 1000;
    // The clock reads the local variable by reference, so adding to it is what moves time for the
    // window.
    window->SetClock([&] { return now; });
    window->SetTool(&tool);
    // The wait is the time between pen press and mouse press. A case with neither record nor
    // fallback expects the tool to get a null pointer.
    struct Case {
        int wait;
        bool proximity;
        bool record, fallback;
    };
    // The limit is exclusive: at 149 the pen's own values arrive, at 150 they do not. With the pen
    // in proximity an expired record is replaced by the default one instead of null, while a fresh
    // record still wins.
    const Case cases[] = {{149, false, true, false}, {150, false, false, false}, {150, true, false, true},
                          {149, true, true, false}};
    for (const Case& c : cases) {
        if (c.proximity)
            tablet(QEvent::TabletEnterProximity, 0);
        tablet(QEvent::TabletPress, 0.5);
        now += c.wait;
        mouse(QEvent::MouseButtonPress, IPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
        if (c.record) {
            // Must stop here on null: the copy could still hold the values of an earlier case.
            ASSERT_NE(tool.lastTablet, nullptr) << c.wait;
            EXPECT_FLOAT_EQ(tool.lastTabletCopy.pressure, 0.5f);
            EXPECT_EQ(tool.lastTabletCopy.xTilt, 10);
        } else if (c.fallback) {
            ASSERT_NE(tool.lastTablet, nullptr) << c.wait;
            EXPECT_FLOAT_EQ(tool.lastTabletCopy.pressure, 1.0f) << "the default record";
            EXPECT_EQ(tool.lastTabletCopy.xTilt, 60);
            EXPECT_FLOAT_EQ(tool.lastTabletCopy.rotation, 360.0f);
        } else {
            EXPECT_EQ(tool.lastTablet, nullptr) << c.wait;
        }
        mouse(QEvent::MouseButtonRelease, IPoint(100, 100), Qt::LeftButton, Qt::NoButton);
        if (c.proximity)
            tablet(QEvent::TabletLeaveProximity, 0);
        // A second is well past the limit, so this case's record cannot serve the next one.
        now += 1000;
    }
}

// One wheel turn and its expected result. The zoom is the value after the turn; the move is
// checked only where the zoom stays at 2.0.
struct WheelCase {
    const char* name;
    QPoint angle;
    Qt::KeyboardModifiers mods;
    double zoom;
    DPoint move; // in view pixels at the zoom before
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WheelCase. Without it a failing parameter is printed as raw bytes.
void PrintTo(const WheelCase& c, std::ostream* os)
{
    *os << c.name;
}


// RoutingTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class WheelTest : public RoutingTest, public ::testing::WithParamInterface<WheelCase> {
};

TEST_P(WheelTest, PanAndZoom)
{
    const WheelCase& c = GetParam();
    // A zoom other than 1.0 shows whether view pixels are converted to image units: 20 view pixels
    // must move the pivot by 10.
    window->SetImagePivotZoom(DPoint(1000, 800), 2.0, false);
    const DPoint p = window->ImagePivot();
    // The filter answers false even though the turn has taken effect.
    EXPECT_FALSE(wheel(IPoint(400, 300), c.angle, c.mods)) << c.name;
    EXPECT_DOUBLE_EQ(window->ImageZoom(), c.zoom) << c.name;
    if (c.zoom == 2.0) {
        // The expected move is divided by the zoom of 2: a notch up, given as -20, lowers the
        // pivot's y by 10.
        EXPECT_NEAR(window->ImagePivot().x, p.x + c.move.x / 2, 1e-6) << c.name;
        EXPECT_NEAR(window->ImagePivot().y, p.y + c.move.y / 2, 1e-6) << c.name;
    }
    EXPECT_EQ(window->DefferedTimerInterval(), 30);
}

// The zoom results come from ImageScale itself, so the table does not repeat its steps. Test names
// use the index, such as Case0, because GoogleTest does not accept the spaces in the readable
// names.
INSTANTIATE_TEST_SUITE_P(
    Routing, WheelTest,
    ::testing::Values(WheelCase{"notch up pans up", QPoint(0, 120), Qt::NoModifier, 2.0, DPoint(0, -20)},
                      WheelCase{"notch down pans down", QPoint(0, -120), Qt::NoModifier, 2.0, DPoint(0, 20)},
                      WheelCase{"Shift pans left", QPoint(0, 120), Qt::ShiftModifier, 2.0, DPoint(-20, 0)},
                      WheelCase{"Shift on the x axis", QPoint(-120, 0), Qt::ShiftModifier, 2.0, DPoint(20, 0)},
                      WheelCase{"Alt zooms in", QPoint(0, 120), Qt::AltModifier, double(ImageScale(2.0).ZoomIn()),
                                DPoint()},
                      WheelCase{"Alt turn on the x axis zooms out", QPoint(-120, 0), Qt::AltModifier,
                                double(ImageScale(2.0).ZoomOut()), DPoint()}),
    [](const ::testing::TestParamInfo<WheelCase>& i) { return "Case" + std::to_string(i.index); });

TEST_F(RoutingTest, AltWheelAtTheTopStepDoesNothing)
{
    window->SetImagePivotZoom(DPoint(1000, 800), 64.0, true);
    // Lets the deferred timer started by setting the zoom run out. Otherwise a nonzero id at the
    // end could come from the setup and not from the wheel.
    settle(600);
    ASSERT_EQ(window->DefferedTimerId(), 0);
    const DPoint p = window->ImagePivot();
    wheel(IPoint(400, 300), QPoint(0, 120), Qt::AltModifier);
    // Compared exactly: a turn that cannot zoom further must not shift the pivot at all or start
    // the timer, as the last check shows.
    EXPECT_EQ(window->ImagePivot(), p);
    EXPECT_DOUBLE_EQ(window->ImageZoom(), 64.0);
    EXPECT_EQ(window->DefferedTimerId(), 0);
}

TEST_F(RoutingTest, DividerDoubleClickAndMenu)
{
    window->SetSplitMode(SplitDivided, SplitHorizontal);
    settle();
    Ombri::GPU::FastViewport* line = views().SplitterLine();
    ASSERT_EQ(line->Geometry().left, 399);
    // Moves the divider off the middle so that the double click's return to 0.5 can be seen.
    window->Layout()->SetDivideFactor(0.3);
    // The move makes the line the entered object before it is clicked. Its geometry is read afresh
    // for each event, so the point follows the line to its new place.
    mouse(QEvent::MouseMove, IPoint(1, 100), Qt::NoButton, Qt::NoButton, Qt::NoModifier, line);
    ASSERT_EQ(window->EnteredObject(), line);
    mouse(QEvent::MouseButtonDblClick, IPoint(1, 100), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, line);
    EXPECT_DOUBLE_EQ(views().DivideFactor(), 0.5);

    QStringList texts;
    QList<int> data;
    // The menu runs its own event loop inside the press below, which returns only once the menu is
    // closed. The callback must therefore be queued beforehand, and it runs within that loop.
    QTimer::singleShot(0, [&] {
        // If another kind of pop-up or none is active, the lists stay empty and the checks below
        // fail.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions()) {
            texts << a->text();
            data << a->data().toInt();
        }
        menu->actions().at(0)->trigger();
        // Triggering an action from code does not close the menu, so this is what lets the press
        // return.
        menu->close();
    });
    mouse(QEvent::MouseButtonPress, IPoint(1, 100), Qt::RightButton, Qt::RightButton, Qt::NoModifier, line);
    // The extra parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(texts, (QStringList{"25%", "33%", "50%", "66%", "75%"}));
    EXPECT_EQ(data, (QList<int>{25, 33, 50, 66, 75}));
    // The first entry was triggered, and its data of 25 percent becomes a factor of 0.25.
    EXPECT_DOUBLE_EQ(views().DivideFactor(), 0.25);
}

// Counts the cursor changes of one widget.
struct CursorChanges : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The comparison adds 0 or 1, and the false answer lets the event go on to the widget.
        count += e->type() == QEvent::CursorChange;
        return false;
    }
};

// While a pop-up is open, a move over it outside every viewport re-applies
// the cursor of the widget under the pointer once, through another shape
// (two changes), and not again while the pointer stays over that widget.
// Showing a pop-up, hiding the last one, or a move over a viewport starts
// afresh. A widget without a cursor of its own is left without one (a third
// change unsets it).
TEST_F(RoutingTest, AMoveOverAPopUpRefreshesTheCursorUnderThePointerOnce)
{
    // Clears the entered object, so the pointer counts as outside every viewport from the start.
    window->ProcessEnterLeave(nullptr, Detail::PointT<int>(0, 0));
    ASSERT_EQ(window->EnteredObject(), nullptr);
    // Pop-ups away from the image window, each holding a widget.
    QWidget popup(nullptr, Qt::Popup), second(nullptr, Qt::Popup);
    // The two areas do not overlap, so a global point lies over one of the widgets at most.
    popup.setGeometry(-400, -400, 60, 60);
    second.setGeometry(-400, -300, 60, 60);
    // Declared after their parents and so destroyed first; the pop-ups never try to delete these
    // stack objects.
    QWidget owner(&popup), plain(&second);
    owner.setGeometry(0, 0, 60, 60);
    plain.setGeometry(0, 0, 60, 60);
    // Only this widget gets a cursor of its own, so the test covers both restoring a shape and
    // unsetting one.
    owner.setCursor(Qt::PointingHandCursor);
    CursorChanges first, other;
    owner.installEventFilter(&first);
    plain.installEventFilter(&other);
    // Receiver and position are separate because an open pop-up can receive moves that lie outside
    // it.
    const auto moveOver = [&](QWidget& receiver, const QPoint& global, Qt::MouseButtons held = Qt::NoButton) {
        QMouseEvent e(QEvent::MouseMove, QPointF(receiver.mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                      held, Qt::NoModifier);
        QApplication::sendEvent(&receiver, &e);
    };
    // Reading resets the count, so each check covers only what happened since the previous one.
    const auto changes = [](CursorChanges& c) {
        const int n = c.count;
        c.count = 0;
        return n;
    };
    const QPoint overOwner = popup.geometry().center(), overPlain = second.geometry().center();

    popup.show();
    ASSERT_EQ(window->OpenPopupCount(), 1);
    // Drops changes caused by showing the pop-up, so that only those from the move are counted.
    changes(first);
    moveOver(popup, overOwner);
    // One change to another shape and one back, which is why the shape checked next is the
    // original.
    EXPECT_EQ(changes(first), 2);
    EXPECT_EQ(owner.cursor().shape(), Qt::PointingHandCursor);
    moveOver(popup, overOwner);
    EXPECT_EQ(changes(first), 0) << "refreshed twice under the same pointer";
    // The shifted point is still inside the same 60 by 60 widget.
    moveOver(popup, overOwner + QPoint(5, 5), Qt::LeftButton);
    EXPECT_EQ(changes(first), 0) << "refreshed with the left button held";

    // A second pop-up shown: afresh.
    second.show();
    ASSERT_EQ(window->OpenPopupCount(), 2);
    changes(other);
    moveOver(second, overPlain);
    EXPECT_EQ(changes(other), 3);
    // Qt sets this attribute while a widget has a cursor of its own.
    EXPECT_FALSE(plain.testAttribute(Qt::WA_SetCursor));
    moveOver(second, overPlain);
    EXPECT_EQ(changes(other), 0);
    // Hidden while another stays open: the pointer stays.
    second.hide();
    ASSERT_EQ(window->OpenPopupCount(), 1);
    // The remaining pop-up receives this move, though the point lies where the hidden one was.
    moveOver(popup, overPlain);
    EXPECT_EQ(changes(other), 0);

    // Over a viewport the pointer names the image window: back over the
    // widget, its cursor is refreshed again.
    moveOver(popup, overOwner);
    EXPECT_EQ(changes(first), 2);
    moveOver(popup, globalAt(IPoint(100, 100)));
    // The move over the viewport entered it, so the entered object is cleared again before going
    // back to the pop-up.
    window->ProcessEnterLeave(nullptr, Detail::PointT<int>(0, 0));
    moveOver(popup, overOwner);
    EXPECT_EQ(changes(first), 2);

    // The last pop-up hidden, then shown again: afresh.
    popup.hide();
    ASSERT_EQ(window->OpenPopupCount(), 0);
    // Sent directly, the event still reaches the hidden pop-up, so the zero comes from the count
    // of open pop-ups and not from a lost event.
    moveOver(popup, overOwner);
    EXPECT_EQ(changes(first), 0) << "no pop-up open";
    popup.show();
    changes(first);
    moveOver(popup, overOwner);
    EXPECT_EQ(changes(first), 2);
    popup.hide();
}

} // namespace

} // namespace InputRoutingTestFile
} // namespace OmbriTest
