// The colour button: setting colours, painting the swatch (converted for the
// screen's profile), the colour dialog through its hook, double clicks; and
// the colour dialog's hand-over to its parent.
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include "gui/DefaultColorDialog.h"
#include "gui/colorButton.h"
#include "tests/gui/ModalAnswer.h"
#include "tests/gui/ScreenProfileFixture.h"

namespace ColorButtonTestFile {

using Ombri::DataStorage::ColorExchange;

namespace {

// Grabbing renders the widget anew, so each call shows the state it has now. The middle is taken
// from the image's own size: a 30 x 20 button at scale 1 gives the pixel (15, 10).
QRgb centrePixel(QWidget& w)
{
    const QImage image = w.grab().toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

// Counts the calls of the button's dialog hook instead of opening a dialog.
struct HookCalls {
    // Static because hook() is called without an object. HookScope resets only the count; the
    // other two keep the values of the last call.
    static int count;
    static QColor initial;
    static QString title;
    static void hook(const ColorExchange& i, QWidget*, const QString& t)
    {
        ++count;
        initial = i.GetQColor(Ombri::CMM::cProfile::ptr_t());
        title = t;
    }
};
int HookCalls::count = 0;
QColor HookCalls::initial;
QString HookCalls::title;

// Replaces the global hook for the life of one test. The destructor puts the old one back, also
// when an ASSERT leaves the test early, so later tests don't run with the counting hook.
struct HookScope {
    colorButton::DialogFunc saved = colorButton::myColorDialogFunc;
    explicit HookScope(colorButton::DialogFunc f)
    {
        HookCalls::count = 0;
        colorButton::myColorDialogFunc = f;
    }
    ~HookScope() { colorButton::myColorDialogFunc = saved; }
};

} // namespace

TEST(ColorButtonTest, StartsWithTheThemeColourOrItsDefault)
{
    colorButton button(nullptr);
    EXPECT_EQ(button.GetButtonColor().alpha(), 255);
    EXPECT_TRUE(button.GetButtonColor().isValid());
}

// The rows run in order on one button, and each expects a signal or silence relative to the colour
// the row before it left: the second alpha 0 is silent only because the first has just been set.
TEST(ColorButtonTest, SetButtonColorTable)
{
    struct Case {
        const char* name;
        QColor color;
        bool emits;
    };
    colorButton button(nullptr);
    button.resize(30, 20);
    // Set before the spy exists, so this signal isn't counted and the first row finds an equal
    // colour.
    button.SetButtonColor(QColor(10, 20, 30));
    QSignalSpy values(&button, SIGNAL(valueChanged(int)));
    const Case cases[] = {
        {"same colour", QColor(10, 20, 30), false},
        {"another colour", QColor(200, 100, 50), true},
        {"alpha 0", QColor(1, 2, 3, 0), true},
        {"alpha 0 again", QColor(1, 2, 3, 0), false},
        {"half transparent blue", QColor(0, 0, 255, 128), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        values.clear();
        button.SetButtonColor(c.color);
        EXPECT_EQ(button.GetButtonColor(), c.color);
        ASSERT_EQ(values.count(), c.emits ? 1 : 0);
        // The signal carries the ARGB value as an int, negative for alpha 128 and above; the cast
        // to uint makes it comparable with rgba().
        if (c.emits)
            EXPECT_EQ(uint(values.at(0).at(0).toInt()), c.color.rgba());
    }
    button.blockSignals(true);
    button.SetButtonColor(QColor(9, 9, 9));
    button.blockSignals(false);
    // The one signal is left over from the last row, as the spy isn't cleared after the loop:
    // blocking hides the signal, not the change of colour.
    EXPECT_EQ(values.count(), 1);
    EXPECT_EQ(button.GetButtonColor(), QColor(9, 9, 9));
}

TEST(ColorButtonTest, SetColorIgnoresTheAlphaBits)
{
    colorButton button(nullptr);
    QSignalSpy values(&button, SIGNAL(valueChanged(int)));
    // Alpha 0x80 is replaced by 0xFF: 0x80FF0000 comes out as opaque red, 0xFFFF0000, in the
    // getter and in the signal.
    button.setColor(int(0x80FF0000u));
    EXPECT_EQ(button.GetButtonColor(), QColor(255, 0, 0, 255));
    ASSERT_EQ(values.count(), 1);
    EXPECT_EQ(values.at(0).at(0).toInt(), int(0xFFFF0000u));
}

TEST(ColorButtonTest, PaintsTheColourTheCheckerOrTheWindowColour)
{
    colorButton button(nullptr);
    button.resize(30, 20);
    button.SetButtonColor(QColor(200, 40, 10));
    EXPECT_EQ(centrePixel(button), qRgb(200, 40, 10));
    // Alpha 0 keeps the previous display colour but paints the checker.
    button.SetButtonColor(QColor(0, 0, 0, 0));
    const QRgb checker = centrePixel(button);
    EXPECT_TRUE(checker == 0xFFCCCCCCu || checker == 0xFFFFFFFFu) << std::hex << checker;
    button.setEnabled(false);
    EXPECT_EQ(centrePixel(button), button.palette().brush(QPalette::Window).color().rgb());
}

TEST(ColorButtonTest, PaintsTheColourConvertedForTheScreenProfile)
{
    colorButton button(nullptr);
    button.resize(30, 20);
    const QColor c(200, 120, 40);
    button.SetButtonColor(c);
    ASSERT_EQ(centrePixel(button), c.rgb());
    {
        ScreenProfileFixture screen;  // a linear-light RGB profile as "*SCREEN0"
        const QRgb expected = screen.converted(c);
        // Without a difference between the two colours the checks below would pass even if nothing
        // were converted.
        ASSERT_NE(expected, c.rgb());
        // The profile changed after the colour was converted: the next paint
        // converts it again.
        EXPECT_EQ(centrePixel(button), expected);
        // Setting c straight away would be skipped as the held colour, so another one goes in
        // between; this way c is set anew while the profile is in place.
        button.SetButtonColor(QColor(10, 10, 10));
        button.SetButtonColor(c);
        EXPECT_EQ(centrePixel(button), expected);
    }
    EXPECT_EQ(centrePixel(button), c.rgb());
}

TEST(ColorButtonTest, ClickOpensTheDialogUnlessDisabled)
{
    HookScope scope(&HookCalls::hook);
    colorButton button(nullptr);
    button.resize(30, 20);
    button.SetButtonColor(QColor(1, 2, 3));
    button.click();
    EXPECT_EQ(HookCalls::count, 1);
    EXPECT_EQ(HookCalls::initial, QColor(1, 2, 3));
    EXPECT_EQ(HookCalls::title, QStringLiteral("Select Color"));
    button.setEnabled(false);
    // Called directly because click() does nothing on a disabled button and so wouldn't show that
    // showDialog() refuses by itself.
    button.showDialog();
    EXPECT_EQ(HookCalls::count, 1);
}

TEST(ColorButtonTest, DoubleClickEmitsOnceAndDoesNotClickAgain)
{
    HookScope scope(&HookCalls::hook);
    colorButton button(nullptr);
    button.resize(30, 20);
    QSignalSpy dbl(&button, SIGNAL(mouseDblClickEvent()));
    QSignalSpy clicks(&button, SIGNAL(clicked(bool)));
    const QPoint at(15, 10);
    // The order in which Qt delivers a double click: the second press arrives as a double-click
    // event. The first press and release make the one click, which opens the dialog; the last
    // release must not make another.
    const QEvent::Type sequence[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                     QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease};
    for (QEvent::Type type : sequence) {
        QMouseEvent e(type, at, button.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &e);
    }
    EXPECT_EQ(dbl.count(), 1);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(HookCalls::count, 1);
}

TEST(ColorButtonTest, DialogAcceptedRejectedAndUnchanged)
{
    colorButton button(nullptr);
    button.SetButtonColor(QColor(50, 60, 70));
    QSignalSpy values(&button, SIGNAL(valueChanged(int)));
    {
        // The dialog hands its colour to its parent, here the button. done() is called without
        // showing the dialog, so no event loop is needed, and the block ends the dialog's life
        // before the button's.
        Ombri::GUI::DefaultColorDialog dialog(QColor(50, 60, 70), &button, QStringLiteral("t"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("t"));
        dialog.done(QDialog::Accepted);  // unchanged: the button finds it equal
    }
    EXPECT_EQ(values.count(), 0);
    {
        Ombri::GUI::DefaultColorDialog dialog(QColor(50, 60, 70), &button, QStringLiteral("t"));
        dialog.setCurrentColor(QColor(1, 200, 3));
        dialog.done(QDialog::Rejected);
    }
    EXPECT_EQ(values.count(), 0);
    EXPECT_EQ(button.GetButtonColor(), QColor(50, 60, 70));
    {
        Ombri::GUI::DefaultColorDialog dialog(QColor(50, 60, 70), &button, QStringLiteral("t"));
        dialog.setCurrentColor(QColor(1, 200, 3));
        dialog.done(QDialog::Accepted);
    }
    ASSERT_EQ(values.count(), 1);
    EXPECT_EQ(button.GetButtonColor(), QColor(1, 200, 3));
}

// The default hook runs the modal dialog; a timer accepts it.
TEST(ColorButtonTest, DefaultHookRunsTheModalDialog)
{
    colorButton button(nullptr);
    button.SetButtonColor(QColor(50, 60, 70));
    QSignalSpy values(&button, SIGNAL(valueChanged(int)));
    QString title;
    // Must exist before showDialog(), which returns only after the modal dialog is closed. The
    // title is copied out here, while the dialog is still open.
    ModalAnswer answer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        dialog->setCurrentColor(QColor(7, 8, 9));
        dialog->accept();
    });
    button.showDialog();
    EXPECT_EQ(title, QStringLiteral("Select Color"));
    ASSERT_EQ(values.count(), 1);
    EXPECT_EQ(button.GetButtonColor(), QColor(7, 8, 9));
}

} // namespace ColorButtonTestFile
