// The pop-up dialog: deactivation, deferred close, results and keys, nesting.
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "gui/PopupDialog.h"

namespace PopupDialogTestFile {

using Ombri::GUI::PopupDialog;

namespace {

// Exposes the protected slot and records what calls reach which pop-up.
class Probe : public PopupDialog {
public:
    using PopupDialog::PopupDialog;
    using PopupDialog::TryDeactivate;
    QStringList* log = nullptr;
    QString name;
    int timerEvents = 0;
    void timerEvent(QTimerEvent* e) override
    {
        ++timerEvents;
        PopupDialog::timerEvent(e);
    }
    void done(int r) override
    {
        if (log)
            log->push_back(name + QStringLiteral(" done %1").arg(r));
        PopupDialog::done(r);
    }
};

void deactivate(QWidget* w)
{
    QEvent e(QEvent::WindowDeactivate);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(PopupDialogTest, DeactivationTable)
{
    enum Active { Self, ChildWindow, Grandchild, Other, None };
    struct Case {
        const char* name;
        Active active;
        bool closes;
    };
    const Case cases[] = {{"itself", Self, false},
                          {"a child window", ChildWindow, false},
                          {"a window inside a child", Grandchild, false},
                          {"another window", Other, true},
                          {"none", None, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe popup(nullptr);
        EXPECT_TRUE(popup.windowFlags() & Qt::Tool);
        EXPECT_TRUE(popup.windowFlags() & Qt::FramelessWindowHint);
        QWidget child(&popup, Qt::Window);
        QWidget inner(&child);
        QWidget grandchild(&inner, Qt::Window);
        QWidget other;
        popup.ShowInPosition(QPoint(40, 30));
        EXPECT_EQ(popup.pos(), QPoint(40, 30));
        QWidget* target = c.active == Self ? static_cast<QWidget*>(&popup)
                          : c.active == ChildWindow ? &child
                          : c.active == Grandchild ? &grandchild
                          : c.active == Other ? &other : nullptr;
        QSignalSpy finished(&popup, &PopupDialog::finished);
        QSignalSpy accepted(&popup, &PopupDialog::accepted);
        if (target)
            target->show();
        QApplication::setActiveWindow(target);
        deactivate(&popup);
        EXPECT_EQ(popup.isVisible(), !c.closes);
        EXPECT_EQ(finished.count(), c.closes ? 1 : 0);
        EXPECT_EQ(accepted.count(), c.closes ? 1 : 0);
        if (c.closes)
            EXPECT_EQ(popup.result(), 1);
        QApplication::setActiveWindow(nullptr);
    }
}

TEST(PopupDialogTest, DeferredDeactivation)
{
    Probe popup(nullptr);
    popup.SetUseDefferedDeactivateTimer();
    popup.ShowInPosition(QPoint(0, 0));
    QApplication::setActiveWindow(nullptr);
    QSignalSpy finished(&popup, &PopupDialog::finished);
    QSignalSpy accepted(&popup, &PopupDialog::accepted);
    EXPECT_TRUE(popup.CanPopup());
    deactivate(&popup);
    EXPECT_FALSE(popup.CanPopup());
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(finished.count(), 0);
    // A second deactivation inside the delay starts no second timer.
    deactivate(&popup);
    popup.TryDeactivate();
    for (int i = 0; i < 500 && !popup.CanPopup(); ++i)
        QTest::qWait(5);
    EXPECT_TRUE(popup.CanPopup());
    EXPECT_FALSE(popup.isVisible());
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished[0][0].toInt(), 1);
    EXPECT_EQ(accepted.count(), 1);
    // No timer is left behind: nothing fires any more.
    const int fired = popup.timerEvents;
    QTest::qWait(100);
    EXPECT_EQ(popup.timerEvents, fired);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(popup.CanPopup());
}

TEST(PopupDialogTest, DoneSignalsByResult)
{
    struct Case {
        int r;
        int accepted;
        int rejected;
    };
    const Case cases[] = {{0, 0, 1}, {1, 1, 0}, {2, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        PopupDialog popup(nullptr);
        popup.ShowInPosition(QPoint(0, 0));
        QSignalSpy finished(&popup, &PopupDialog::finished);
        QSignalSpy accepted(&popup, &PopupDialog::accepted);
        QSignalSpy rejected(&popup, &PopupDialog::rejected);
        popup.done(c.r);
        EXPECT_FALSE(popup.isVisible());
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished[0][0].toInt(), c.r);
        EXPECT_EQ(accepted.count(), c.accepted);
        EXPECT_EQ(rejected.count(), c.rejected);
        EXPECT_TRUE(popup.isClosed());
        popup.show();
        EXPECT_FALSE(popup.isClosed());
    }
}

TEST(PopupDialogTest, Keys)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int result; // -1: stays open
    };
    const Case cases[] = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier, 0},
        {"Return", Qt::Key_Return, Qt::NoModifier, 1},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, -1},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"Enter off the keypad", Qt::Key_Enter, Qt::NoModifier, -1},
        {"Ctrl+period", Qt::Key_Period, Qt::ControlModifier, 1},
        {"Ctrl+Shift+period", Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {"period", Qt::Key_Period, Qt::NoModifier, -1},
        {"a letter", Qt::Key_A, Qt::NoModifier, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopupDialog popup(nullptr);
        popup.ShowInPosition(QPoint(0, 0));
        QSignalSpy finished(&popup, &PopupDialog::finished);
        QKeyEvent press(QEvent::KeyPress, c.key, c.mods);
        const bool handled = QApplication::sendEvent(&popup, &press) && press.isAccepted();
        if (c.result < 0) {
            EXPECT_TRUE(popup.isVisible());
            EXPECT_EQ(finished.count(), 0);
        } else {
            EXPECT_TRUE(handled);
            EXPECT_FALSE(popup.isVisible());
            ASSERT_EQ(finished.count(), 1);
            EXPECT_EQ(finished[0][0].toInt(), c.result);
        }
    }
}

TEST(PopupDialogTest, NestedPopupAsksTheOuterFirst)
{
    QStringList log;
    Probe outer(nullptr);
    outer.log = &log;
    outer.name = QStringLiteral("outer");
    QWidget holder(&outer);
    Probe inner(&holder);
    inner.log = &log;
    inner.name = QStringLiteral("inner");
    outer.ShowInPosition(QPoint(0, 0));
    inner.ShowInPosition(QPoint(10, 10));
    QApplication::setActiveWindow(nullptr);
    deactivate(&inner);
    EXPECT_EQ(log, (QStringList{"outer done 1", "inner done 1"}));
    EXPECT_FALSE(outer.isVisible());
    EXPECT_FALSE(inner.isVisible());
}

} // namespace PopupDialogTestFile
