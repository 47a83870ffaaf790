// The split panel over a fake image window: settings, following the window,
// the custom colour, swapping.
#include <QColorDialog>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "gui/SplitPanel.h"
#include "tests/gui/FakeSplitWindow.h"
#include "tests/gui/ModalAnswer.h"
#include "tests/gui/PopupAnswer.h"
#include "utils/Settings.h"

namespace SplitPanelTestFile {

using Ombri::GUI::SplitPanel;

namespace {

// Runs the split panel against a fake image window that records the requests and background
// colours it receives. Data flows both ways: loading settings or clicking a button asks the
// window, while a change made by the window only updates the checked buttons and icons. This
// fixture gives a test its own ini file, window and panel, so nothing leaks between cases. Menus
// and dialogs are answered by PopupAnswer and ModalAnswer objects, which must exist before the
// action that opens them.
struct Panel {
    QTemporaryDir dir;
    // The order of the members matters: the file needs the directory, the settings wrapper needs
    // the file, and the panel, declared last, is destroyed first, while all it points to still
    // lives.
    QSettings qsettings{dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat};
    Ombri::TSettings<QSettings> settings{&qsettings};
    QWidget column;
    FakeSplitWindow window;
    SplitPanel panel{nullptr, &settings};
    // With make false the panel never gets its buttons, which serves the test of saving an unmade
    // panel.
    explicit Panel(const QString& group = QString(), bool make = true)
    {
        new QVBoxLayout(&column);
        if (make)
            panel.MakePanel(&column, &window, group);
    }
    // Gives "Split/splitModeNum" for the group "Split" and plain "splitModeNum" without a group.
    QString key(const QString& group, const char* name) const
    {
        return group.isEmpty() ? QString::fromLatin1(name) : group + QLatin1Char('/') + QLatin1String(name);
    }
};

// Index of the first checked mode button, or -1 if none is checked.
int checkedMode(SplitPanel& p)
{
    for (int i = 0; i < 5; ++i)
        if (p.modeButton(i)->isChecked())
            return i;
    return -1;
}
// The same for the four colours: 0 white, 1 gray, 2 black, 3 custom.
int checkedColour(SplitPanel& p)
{
    for (int i = 0; i < 4; ++i)
        if (p.colourButton(i)->isChecked())
            return i;
    return -1;
}

} // namespace

TEST(SplitPanelTest, LoadSettingsTable)
{
    struct Case {
        const char* name;
        QVariant modeNum;   // invalid: not stored
        QVariant colored;
        int direction;      // the window's direction before loading
        // Mode first, then direction.
        QPair<int, int> request;
        int modeButton;
        QColor background;
        int colourButton;
    };
    const QColor gray(136, 136, 136);
    // The stored mode number packs mode and direction: 2 is (2, 0), 3 is (3, 0), 4 is (2, 1), 5 is
    // (3, 1). Anything else, text included, gives mode 1 with the window's present direction.
    // Colour numbers are one above the button index, so 3 is black on button 2. A number outside 1
    // to 4 falls back to white, but a missing one means gray.
    const Case cases[] = {
        {"nothing stored", {}, {}, 1, {1, 1}, 0, gray, 1},
        {"mode 0", 0, 2, 1, {1, 1}, 0, gray, 1},
        {"mode 6", 6, 2, 0, {1, 0}, 0, gray, 1},
        {"mode -1", -1, 2, 1, {1, 1}, 0, gray, 1},
        {"mode x", QStringLiteral("x"), 2, 0, {1, 0}, 0, gray, 1},
        {"mode 2", 2, 2, 1, {2, 0}, 1, gray, 1},
        {"mode 3", 3, 2, 1, {3, 0}, 2, gray, 1},
        {"mode 4", 4, 2, 0, {2, 1}, 3, gray, 1},
        {"mode 5", 5, 2, 0, {3, 1}, 4, gray, 1},
        {"colour 0", 1, 0, 0, {1, 0}, 0, QColor(Qt::white), 0},
        {"colour 5", 1, 5, 0, {1, 0}, 0, QColor(Qt::white), 0},
        {"colour -1", 1, -1, 0, {1, 0}, 0, QColor(Qt::white), 0},
        {"colour 3", 1, 3, 0, {1, 0}, 0, QColor(Qt::black), 2},
        {"colour 4", 1, 4, 0, {1, 0}, 0, QColor(28, 12, 88), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p;
        // Set before loading, since mode 1 hands back the direction it finds.
        p.window.direction = c.direction;
        if (c.modeNum.isValid())
            p.qsettings.setValue(QStringLiteral("splitModeNum"), c.modeNum);
        if (c.colored.isValid())
            p.qsettings.setValue(QStringLiteral("splitColored"), c.colored);
        p.panel.loadSettings();
        // last() must not be called on an empty list, so the case stops here if nothing was
        // requested.
        ASSERT_FALSE(p.window.requests.isEmpty());
        EXPECT_EQ(p.window.requests.last(), c.request);
        EXPECT_EQ(checkedMode(p.panel), c.modeButton);
        EXPECT_EQ(p.window.background, c.background);
        EXPECT_EQ(checkedColour(p.panel), c.colourButton);
        EXPECT_FALSE(p.window.swapped);
        EXPECT_EQ(p.panel.customColor(), QColor(28, 12, 88));
        // Equal cache keys mean that the panel button shows the very icon of the checked colour.
        EXPECT_EQ(p.panel.colorButton()->icon().cacheKey(), p.panel.colourButton(c.colourButton)->icon().cacheKey());
    }
}

TEST(SplitPanelTest, SettingsWithAndWithoutGroup)
{
    // Runs once with bare keys and once with keys inside a group.
    for (const QString& group : {QString(), QStringLiteral("Split")}) {
        SCOPED_TRACE(group.toStdString());
        Panel p(group);
        p.qsettings.setValue(p.key(group, "splitModeNum"), 4);
        p.qsettings.setValue(p.key(group, "splitSwapped"), true);
        p.qsettings.setValue(p.key(group, "splitColored"), 3);
        // An unsigned ARGB number with full alpha; the low three bytes are red 0x10, green 0x20
        // and blue 0x30.
        p.qsettings.setValue(p.key(group, "splitCustomColor"), 0xFF102030u);
        p.panel.loadSettings();
        // Stored number 4 unpacks to mode 2 and direction 1.
        EXPECT_EQ(p.window.mode, 2);
        EXPECT_EQ(p.window.direction, 1);
        EXPECT_TRUE(p.window.swapped);
        EXPECT_EQ(p.window.background, QColor(Qt::black));
        EXPECT_EQ(p.panel.customColor(), QColor(0x10, 0x20, 0x30));
        // Emptied so that whatever is read back below was written by saveSettings.
        p.qsettings.clear();
        // The window itself changes to (3, 0), which must be saved as number 3 although 4 was
        // loaded.
        p.window.change(3, 0);
        p.panel.saveSettings();
        EXPECT_EQ(p.qsettings.value(p.key(group, "splitModeNum")).toInt(), 3);
        EXPECT_TRUE(p.qsettings.value(p.key(group, "splitSwapped")).toBool());
        EXPECT_EQ(p.qsettings.value(p.key(group, "splitColored")).toInt(), 3);
        EXPECT_EQ(p.qsettings.value(p.key(group, "splitCustomColor")).toUInt(), 0xFF102030u);
        // Exactly four keys: with a group, none may also be written outside it.
        EXPECT_EQ(p.qsettings.allKeys().size(), 4);
    }
}

TEST(SplitPanelTest, SaveBeforeLoadWritesNothing)
{
    Panel p;
    p.qsettings.setValue(QStringLiteral("splitModeNum"), 5);
    p.qsettings.setValue(QStringLiteral("splitCustomColor"), 0xFF102030u);
    // The panel has not read the stored values yet, so saving now would replace them with its
    // defaults.
    p.panel.saveSettings();
    EXPECT_EQ(p.qsettings.value(QStringLiteral("splitModeNum")).toInt(), 5);
    EXPECT_EQ(p.qsettings.value(QStringLiteral("splitCustomColor")).toUInt(), 0xFF102030u);
    EXPECT_FALSE(p.qsettings.contains(QStringLiteral("splitColored")));
    Panel unmade(QString(), false);
    // Saving must also cope with a panel that has no buttons or window.
    unmade.panel.saveSettings();
    EXPECT_TRUE(unmade.qsettings.allKeys().isEmpty());
}

TEST(SplitPanelTest, WindowChangesCheckButtonsWithoutRequests)
{
    Panel p;
    p.panel.loadSettings();
    // Loading has made a request of its own, which would hide one sent back by mistake.
    p.window.requests.clear();
    struct Case {
        int mode, direction, button;
    };
    // Mode, direction and expected button. Modes 2 and 3 take buttons 1 and 2 in direction 0, and
    // 3 and 4 in direction 1.
    const Case cases[] = {{2, 0, 1}, {2, 1, 3}, {3, 1, 4}, {3, 0, 2}, {1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        p.window.change(c.mode, c.direction);
        EXPECT_EQ(checkedMode(p.panel), c.button);
        EXPECT_EQ(p.panel.modesButton()->icon().cacheKey(), p.panel.modeButton(c.button)->icon().cacheKey());
    }
    // If the panel answered a window change with a request, the two could set each other off in
    // turn.
    EXPECT_TRUE(p.window.requests.isEmpty());
    // A click asks the window.
    p.panel.modeButton(4)->click();
    ASSERT_EQ(p.window.requests.size(), 1);
    // Button 4 stands for mode 3 in direction 1, the reverse of the table above.
    EXPECT_EQ(p.window.requests[0], qMakePair(3, 1));
}

TEST(SplitPanelTest, CancellingTheCustomColourKeepsTheBackground)
{
    Panel p;
    p.qsettings.setValue(QStringLiteral("splitColored"), 1);
    p.panel.loadSettings();
    ASSERT_EQ(p.window.background, QColor(Qt::white));
    // Counting the calls also catches the same white being set again, which the colour alone would
    // not show.
    const int backgrounds = p.window.backgrounds.size();
    // Must be in place before the click, because the dialog holds up the click until it is closed.
    ModalAnswer answer([](QWidget* modal) {
        if (auto* dialog = qobject_cast<QColorDialog*>(modal))
            dialog->reject();
    });
    p.panel.colourButton(3)->click();
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(p.window.backgrounds.size(), backgrounds);
    EXPECT_EQ(p.window.background, QColor(Qt::white));
    // The click had moved the check to the custom button; cancelling has to bring it back to
    // white.
    EXPECT_EQ(checkedColour(p.panel), 0);
    EXPECT_EQ(p.panel.customColor(), QColor(28, 12, 88));

    // Choosing a colour makes it the custom one and the background.
    ModalAnswer choose([](QWidget* modal) {
        if (auto* dialog = qobject_cast<QColorDialog*>(modal)) {
            dialog->setCurrentColor(QColor(10, 200, 30));
            dialog->accept();
        }
    });
    p.panel.colourButton(3)->click();
    EXPECT_EQ(p.panel.customColor(), QColor(10, 200, 30));
    EXPECT_EQ(p.window.background, QColor(10, 200, 30));
    // The button itself shows the chosen colour through its palette.
    EXPECT_EQ(p.panel.colourButton(3)->palette().color(QPalette::Button), QColor(10, 200, 30));
}

TEST(SplitPanelTest, SwapInTheTabbedMode)
{
    Panel p;
    p.panel.loadSettings();
    ASSERT_EQ(p.window.mode, 1);
    // The swapped state lives in the window, so the button has no checked state that could
    // disagree with it.
    EXPECT_FALSE(p.panel.swapButton()->isCheckable());
    // Swapping works in mode 1 as well, and a change to mode 3 keeps the state, so the second
    // click undoes it.
    p.panel.swapButton()->click();
    EXPECT_TRUE(p.window.swapped);
    p.window.change(3, 1);
    p.panel.swapButton()->click();
    EXPECT_FALSE(p.window.swapped);
}

TEST(SplitPanelTest, StyleChangeRefitsThePanelIcons)
{
    Panel p;
    p.panel.loadSettings();
    p.window.change(2, 1);
    // The icons are blanked first, so matching ones afterwards can come only from handling the
    // style change.
    p.panel.modesButton()->setIcon(QIcon());
    p.panel.colorButton()->setIcon(QIcon());
    QEvent change(QEvent::StyleChange);
    QApplication::sendEvent(p.panel.modesButton(), &change);
    QApplication::sendEvent(p.panel.colorButton(), &change);
    // Mode 2 in direction 1 belongs to button 3; the colour below is gray, the default when
    // nothing is stored.
    EXPECT_EQ(p.panel.modesButton()->icon().cacheKey(), p.panel.modeButton(3)->icon().cacheKey());
    EXPECT_EQ(p.panel.colorButton()->icon().cacheKey(), p.panel.colourButton(1)->icon().cacheKey());
}

namespace {

// The panel's column shown on screen, so that menus open at real positions.
void showColumn(Panel& p)
{
    p.column.move(120, 90);
    p.column.show();
    // A failed ASSERT ends only this helper; the calling test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.column));
}

// A press of `buttons` at `local` (global position `global`) sent to `target`.
bool press(QWidget* target, Qt::MouseButtons buttons, const QPointF& local, const QPointF& global)
{
    // An event names one button as its cause and lists those held separately. With right and left
    // both held, the cause is given as right while the list has both, which the panel must tell
    // apart from a plain right press.
    const Qt::MouseButton button = buttons & Qt::RightButton ? Qt::RightButton : Qt::LeftButton;
    QMouseEvent e(QEvent::MouseButtonPress, local, local, global, button, buttons, Qt::NoModifier);
    const bool consumed = QApplication::sendEvent(target, &e);
    // Both are needed: a receiver handled the event, and it was left accepted.
    return consumed && e.isAccepted();
}

} // namespace

// The modes and colour panel buttons open their menus one pixel right of the
// button, level with its top, on a click or a right press; any other sender
// opens nothing.
TEST(SplitPanelTest, MenusOpenBesideTheirButton)
{
    Panel p;
    p.panel.loadSettings();
    showColumn(p);
    struct Case {
        const char* name;
        QToolButton* button;
        QMenu* menu;
        bool right; // a right press instead of a click
    };
    const Case cases[] = {
        {"modes click", p.panel.modesButton(), p.panel.modesMenu(), false},
        {"colours click", p.panel.colorButton(), p.panel.colorsMenu(), false},
        {"modes right press", p.panel.modesButton(), p.panel.modesMenu(), true},
        {"colours right press", p.panel.colorButton(), p.panel.colorsMenu(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh answer for each opening keeps the count at one and the recorded menu and
        // position those of this case.
        PopupAnswer answer;
        // For a button 20 pixels wide this is its point (21, 0) in global coordinates.
        const QPoint expected = c.button->mapToGlobal(QPoint(c.button->width() + 1, 0));
        if (c.right)
            EXPECT_TRUE(press(c.button, Qt::RightButton, QPointF(3, 4), QPointF(c.button->mapToGlobal(QPoint(3, 4)))));
        else
            c.button->click();
        ASSERT_TRUE(answer.wait());
        EXPECT_EQ(answer.count(), 1);
        EXPECT_EQ(answer.menu(), c.menu);
        EXPECT_EQ(answer.position(), expected);
        // The menu belongs to the panel and is used again by later cases, so it must be closed
        // before the next one.
        EXPECT_FALSE(c.menu->isVisible());
    }
    // The slot called by anything else (or directly) opens no menu.
    PopupAnswer none;
    QToolButton stranger;
    // The slot decides by its sender, so a foreign button opens nothing; the direct call below has
    // no sender at all.
    QObject::connect(&stranger, &QToolButton::clicked, &p.panel, &SplitPanel::menuExec);
    stranger.click();
    p.panel.menuExec();
    // Leaves time for a menu that opens late to be noticed.
    QTest::qWait(60);
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(p.window.requests.size(), 1); // only the load's request
}

// Only a press with exactly the right button held is taken; others pass on to
// the button and open nothing.
TEST(SplitPanelTest, OtherPressesPassOn)
{
    Panel p;
    p.panel.loadSettings();
    showColumn(p);
    PopupAnswer none;
    struct Case {
        const char* name;
        QWidget* target;
        Qt::MouseButtons buttons;
    };
    // The first three targets do react to a plain right press but here have a second button held.
    // The last two have no right press action at all.
    const Case cases[] = {
        {"modes right and left", p.panel.modesButton(), Qt::RightButton | Qt::LeftButton},
        {"colours right and middle", p.panel.colorButton(), Qt::RightButton | Qt::MiddleButton},
        {"custom right and left", p.panel.colourButton(3), Qt::RightButton | Qt::LeftButton},
        {"swap right", p.panel.swapButton(), Qt::RightButton},
        {"gray right", p.panel.colourButton(1), Qt::RightButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is ignored; what counts is that no menu opens and that neither swap nor
        // colour changes.
        press(c.target, c.buttons, QPointF(2, 2), QPointF(200, 200));
        QTest::qWait(30);
    }
    EXPECT_EQ(none.count(), 0);
    EXPECT_FALSE(p.window.swapped);
    EXPECT_EQ(checkedColour(p.panel), 1);
}

// A right press on the custom colour button opens the three-entry custom
// colour menu at the press's global position, to the nearest pixel; each
// entry does its own part, and a dismissed menu does nothing.
TEST(SplitPanelTest, CustomColourMenu)
{
    // The default, the stored colour 0x102030 and the one picked in the dialog all differ, so the
    // final custom colour tells which path ran.
    const QColor deflt(28, 12, 88), picked(10, 200, 30);
    struct Case {
        const char* name;
        int colouredBefore;     // "splitColored" loaded: 1 white, 4 custom
        const char* entry;      // null: dismissed
        QColor customAfter;
        QColor backgroundAfter;
        int checkedAfter;
        bool dialog;            // the colour dialog ran
    };
    // Running the dialog and setting the custom colour both make it the background and check
    // button 3. A reset always restores the default but touches the background only if the custom
    // colour is in use: white stays white in the third row, while the fourth row follows the
    // reset.
    const Case cases[] = {
        {"run dialog", 1, "Run color dialog", picked, picked, 3, true},
        {"set custom", 1, "Set custom color", QColor(0x10, 0x20, 0x30), QColor(0x10, 0x20, 0x30), 3, false},
        {"reset, custom not checked", 1, "Reset to default", deflt, QColor(Qt::white), 0, false},
        {"reset, custom checked", 4, "Reset to default", deflt, deflt, 3, false},
        {"dismissed", 1, nullptr, QColor(0x10, 0x20, 0x30), QColor(Qt::white), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p;
        p.qsettings.setValue(QStringLiteral("splitColored"), c.colouredBefore);
        p.qsettings.setValue(QStringLiteral("splitCustomColor"), 0xFF102030u);
        p.panel.loadSettings();
        showColumn(p);
        const int requests = p.window.requests.size();
        // Picks the entry by its text, or closes the menu where the row names none.
        PopupAnswer answer(c.entry ? PopupAnswer::choose(QString::fromLatin1(c.entry)) : PopupAnswer::dismiss);
        // Present in all the rows, so that a dialog opening where none belongs is answered instead
        // of blocking the test, and shows up in the check of answered() below.
        ModalAnswer dialog([picked](QWidget* modal) {
            if (auto* d = qobject_cast<QColorDialog*>(modal)) {
                d->setCurrentColor(picked);
                d->accept();
            }
        });
        // The local point differs widely from the global one, so using the wrong one would show.
        // 321.4 goes down to 321 and 210.6 up to 211, where plain truncation would give 210.
        EXPECT_TRUE(press(p.panel.colourButton(3), Qt::RightButton, QPointF(1, 1), QPointF(321.4, 210.6)));
        ASSERT_TRUE(answer.wait());
        EXPECT_EQ(answer.position(), QPoint(321, 211));
        EXPECT_EQ(answer.texts(),
                  QStringList({QStringLiteral("Run color dialog"), QStringLiteral("Set custom color"),
                               QStringLiteral("Reset to default")}));
        EXPECT_EQ(answer.menu(), nullptr); // a menu of its own, gone after use
        EXPECT_EQ(dialog.answered(), c.dialog);
        EXPECT_EQ(p.panel.customColor(), c.customAfter);
        // Holds in all the rows: the button shows the custom colour even while another background
        // is in use.
        EXPECT_EQ(p.panel.colourButton(3)->palette().color(QPalette::Window), c.customAfter);
        EXPECT_EQ(p.window.background, c.backgroundAfter);
        EXPECT_EQ(checkedColour(p.panel), c.checkedAfter);
        // The colour menu must not ask the window for a mode.
        EXPECT_EQ(p.window.requests.size(), requests);
        // The panel's colour button takes the custom colour only while that is the checked one.
        if (c.checkedAfter == 3)
            EXPECT_EQ(p.panel.colorButton()->palette().color(QPalette::Button), c.customAfter);
    }
}

// The slot itself, called with a position: the menu opens there.
TEST(SplitPanelTest, CustomColourMenuAtTheGivenPoint)
{
    Panel p;
    p.panel.loadSettings();
    // Two unrelated points, so the position can come only from the argument and not from the
    // cursor or a button.
    for (const QPoint& at : {QPoint(10, 20), QPoint(400, 300)}) {
        PopupAnswer answer;
        p.panel.customColorMenuExec(at);
        ASSERT_TRUE(answer.wait());
        EXPECT_EQ(answer.position(), at);
    }
    // Opening the menu without choosing an entry leaves the default custom colour alone.
    EXPECT_EQ(p.panel.customColor(), QColor(28, 12, 88));
}

} // namespace SplitPanelTestFile
