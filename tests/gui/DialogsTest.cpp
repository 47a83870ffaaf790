// The question box and the save question, answered from a timer; the window
// hooks.
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include "gui/StandardDialogs.h"
#include "gui/WarningDlg.h"
#include "tests/gui/ModalAnswer.h"

namespace DialogsTestFile {

using Ombri::GUI::askSaveChanges;

// The dialog is never shown, so the texts and the width checked here come from its construction
// alone. Title and message are the form's own, which MsgBox replaces in the next test.
TEST(WarningDlgTest, FormAndMinimumWidth)
{
    WarningDlg dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("WarningDlgClass"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("WarningDlg"));
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("msgLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Question, Warning or Message"));
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);
    EXPECT_EQ(dialog.width(), 300) << "a narrow hint is widened to 300";
    // The two standard buttons combined: Yes is 0x4000 and No is 0x10000. MsgBox returns one of
    // these, or 0 for Escape.
    EXPECT_EQ(int(WarningDlg::buttonSet1), 0x14000);
}

// MsgBox returns only after the box has closed, so the answer has to be prepared before the call.
// The handler copies what it sees into locals while the box is open, and the checks on them follow
// once MsgBox is back.
TEST(WarningDlgTest, MsgBoxAnswers)
{
    struct Case {
        const char* name;
        QDialogButtonBox::StandardButton click;  // NoButton: Escape
        int expected;
    };
    const Case cases[] = {{"Yes", QDialogButtonBox::Yes, 0x4000},
                          {"No", QDialogButtonBox::No, 0x10000},
                          {"Escape", QDialogButtonBox::NoButton, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString title, text;
        int width = 0;
        bool centred = false;
        ModalAnswer answer([&](QWidget* modal) {
            title = modal->windowTitle();
            text = modal->findChild<QLabel*>(QStringLiteral("msgLabel"))->text();
            width = modal->width();
            auto* box = modal->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            centred = box->centerButtons();
            EXPECT_EQ(box->standardButtons(), WarningDlg::buttonSet1);
            // Each path has to close the box, otherwise MsgBox would not return and the test would
            // hang.
            if (c.click == QDialogButtonBox::NoButton)
                QTest::keyClick(modal, Qt::Key_Escape);
            else
                box->button(c.click)->click();
        });
        // The message comes first and the title second, the reverse of the static functions of
        // QMessageBox; the two checks below would catch a swap.
        EXPECT_EQ(WarningDlg::MsgBox(nullptr, QStringLiteral("Delete the preset?"), QStringLiteral("Presets")),
                  c.expected);
        EXPECT_EQ(title, QStringLiteral("Presets"));
        EXPECT_EQ(text, QStringLiteral("Delete the preset?"));
        EXPECT_GE(width, 300);
        EXPECT_TRUE(centred);
    }
}

TEST(WarningDlgTest, LongMessageMakesTheBoxWiderOrWraps)
{
    // One word of 400 letters, with no space at which a line could be broken.
    const QString message(400, QLatin1Char('w'));
    int width = 0, labelHeight = 0, labelWidth = 0;
    ModalAnswer answer([&](QWidget* modal) {
        width = modal->width();
        auto* label = modal->findChild<QLabel*>(QStringLiteral("msgLabel"));
        labelHeight = label->height();
        labelWidth = label->width();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    WarningDlg::MsgBox(nullptr, message, QStringLiteral("t"));
    // The exact sizes depend on the font, so only lower bounds are checked.
    EXPECT_GE(width, 300);
    EXPECT_GT(labelWidth, 0);
    EXPECT_GT(labelHeight, 0);
}

TEST(AskSaveChangesTest, AnswersTable)
{
    struct Case {
        const char* name;
        const char* button;  // null: a key
        // Sent only when button is null; the rows that click a button carry Key_unknown, which is
        // never used.
        Qt::Key key;
        int expected;
    };
    // Return gives Save because that is the default button. Escape has to give the code of Cancel,
    // unlike MsgBox, where it gives 0, so a caller can compare with the three button codes alone.
    const Case cases[] = {
        {"Return answers Save", nullptr, Qt::Key_Return, int(QMessageBox::Save)},
        {"Escape answers Cancel, not 0", nullptr, Qt::Key_Escape, int(QMessageBox::Cancel)},
        {"Don't save", "&Don't save", Qt::Key_unknown, int(QMessageBox::Discard)},
        {"Save", "&Save", Qt::Key_unknown, int(QMessageBox::Save)},
        {"Cancel", "Cancel", Qt::Key_unknown, int(QMessageBox::Cancel)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalAnswer answer([&](QWidget* modal) {
            if (c.button) {
                // Buttons are found by their whole caption, including the ampersand that marks the
                // shortcut letter. A changed caption would leave the dialog unanswered.
                for (QPushButton* b : modal->findChildren<QPushButton*>())
                    if (b->text() == QLatin1String(c.button))
                        b->click();
            } else {
                QTest::keyClick(modal, c.key);
            }
        });
        EXPECT_EQ(askSaveChanges(nullptr, QStringLiteral("photo.jpg")), c.expected);
    }
}

TEST(AskSaveChangesTest, TextsAndButtonOrder)
{
    // An empty name selects the shorter question without a file name; everything else must be the
    // same in both runs.
    for (const QString& name : {QString(), QStringLiteral("photo.jpg")}) {
        QString title, message;
        QStringList order;
        QString focused, byDefault;
        int gap = 0;
        ModalAnswer answer([&](QWidget* modal) {
            title = modal->windowTitle();
            message = modal->findChild<QLabel*>()->text();
            QList<QPushButton*> buttons = modal->findChildren<QPushButton*>();
            // findChildren follows the object tree and not the screen, so the buttons are sorted
            // by their left edge to get the visible order.
            std::sort(buttons.begin(), buttons.end(),
                      [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
            for (QPushButton* b : buttons) {
                order << b->text();
                if (modal->focusWidget() == b)
                    focused = b->text();
                if (b->isDefault())
                    byDefault = b->text();
            }
            // After sorting, index 0 is the button that discards the changes. It must stand at
            // least 20 pixels away from Cancel.
            gap = buttons[1]->x() - (buttons[0]->x() + buttons[0]->width());
            // Wider: the two on the right stay at the right end.
            modal->resize(modal->width() + 200, modal->height());
            // Lets the layout deal with the new width before the positions are read again; the
            // right edge of Save must then be within 30 pixels of the dialog's edge.
            QApplication::processEvents();
            const int right = buttons[2]->x() + buttons[2]->width();
            EXPECT_GE(right, modal->width() - 30);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        askSaveChanges(nullptr, name);
        EXPECT_EQ(title, QStringLiteral("Attention"));
        EXPECT_EQ(message, name.isEmpty() ? QStringLiteral("Do you want to save the changes?")
                                          : QStringLiteral("Do you want to save the changes to photo.jpg?"));
        EXPECT_EQ(order, (QStringList{QStringLiteral("&Don't save"), QStringLiteral("Cancel"), QStringLiteral("&Save")}));
        EXPECT_EQ(focused, QStringLiteral("&Save"));
        EXPECT_EQ(byDefault, QStringLiteral("&Save"));
        EXPECT_GE(gap, 20);
    }
}

// Both hooks must accept a null widget and leave the window flags as they were. The flags are read
// before the first call, so a change by either hook would show.
TEST(WindowHooksTest, DoNothing)
{
    QWidget w;
    const Qt::WindowFlags flags = w.windowFlags();
    Ombri::GUI::fixWindowIcon(&w);
    Ombri::GUI::fixWindowFlags(&w);
    Ombri::GUI::fixWindowIcon(nullptr);
    Ombri::GUI::fixWindowFlags(nullptr);
    EXPECT_EQ(w.windowFlags(), flags);
}

} // namespace DialogsTestFile
