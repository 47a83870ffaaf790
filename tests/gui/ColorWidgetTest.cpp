// The colour swatch: empty and filled states, right clicks, the dialog through
// its hook, hover signals, the disabled grey, drops and the screen profile.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/ColorWidget.h"
#include "gui/DefaultColorDialog.h"
#include "tests/gui/ModalAnswer.h"
#include "tests/gui/ScreenProfileFixture.h"

namespace ColorWidgetTestFile {

using Ombri::DataStorage::ColorExchange;
using Ombri::GUI::ColorWidget;

namespace {

QColor asQColor(const ColorExchange& c)
{
    return c.GetQColor(Ombri::CMM::cProfile::ptr_t());
}

// Every signal of a swatch in one log.
struct SwatchLog {
    std::vector<std::string> entries;
    // The lambdas write into this object and stay connected as long as the swatch lives, so
    // declare the log after the swatch, keep it in place and send no events once it is gone.
    explicit SwatchLog(ColorWidget& w)
    {
        // Names with the alpha, such as #ffc81e14. The other lambdas copy this one, since it ends
        // with the constructor.
        auto name = [](const ColorExchange& c) { return asQColor(c).name(QColor::HexArgb).toStdString(); };
        QObject::connect(&w, &ColorWidget::colorSelected,
                         [this, name](ColorExchange c) { entries.push_back("selected " + name(c)); });
        QObject::connect(&w, &ColorWidget::colorChanged,
                         [this, name](ColorExchange c) { entries.push_back("changed " + name(c)); });
        QObject::connect(&w, &ColorWidget::colorDropped, [this] { entries.push_back("dropped"); });
        QObject::connect(&w, &ColorWidget::colorHoverEnter,
                         [this, name](ColorExchange c) { entries.push_back("enter " + name(c)); });
        QObject::connect(&w, &ColorWidget::colorHoverLeave, [this] { entries.push_back("leave"); });
    }
    // Hands out the entries and leaves the log empty, so each check sees just what has happened
    // since the one before.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(entries);
        return out;
    }
};
using Log = std::vector<std::string>;

void mouse(QWidget& w, QEvent::Type type, Qt::MouseButton button, QPoint at)
{
    QMouseEvent e(type, at, w.mapToGlobal(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                  Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// Press and release have places of their own because the swatch judges a right click by where it
// ends.
void rightClick(QWidget& w, QPoint press, QPoint release)
{
    mouse(w, QEvent::MouseButtonPress, Qt::RightButton, press);
    mouse(w, QEvent::MouseButtonRelease, Qt::RightButton, release);
}

QRgb pixelAt(QWidget& w, int x, int y)
{
    // Painted over a known background, so that an empty inside shows it.
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(qRgb(1, 2, 3));
    // Without DrawWindowBackground, which render() would use by default, the fill stays visible
    // wherever the swatch paints nothing; (1, 2, 3) as a result means an unpainted pixel.
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.pixel(x, y);
}

// Records the calls of the swatch's dialog hook. The count isn't reset here, so a test that
// installs the hook sets it to 0 itself.
struct HookCalls {
    static int count;
    static QColor initial;
    static void hook(const ColorExchange& i, QWidget*, const QString&)
    {
        ++count;
        initial = asQColor(i);
    }
};
int HookCalls::count = 0;
QColor HookCalls::initial;

const std::string kRed = "#ffc81e14";  // (200, 30, 20)

} // namespace

TEST(ColorWidgetTest, NewSwatchIsEmpty)
{
    ColorWidget w(nullptr);
    w.resize(20, 16);
    EXPECT_TRUE(w.testAttribute(Qt::WA_MouseTracking));
    EXPECT_TRUE(w.acceptDrops());
    SwatchLog log(w);
    // From the edge inwards: a one-pixel frame in a fixed grey, then a ring in the window colour,
    // then the inside, which an empty swatch leaves unpainted.
    EXPECT_EQ(pixelAt(w, 0, 0), qRgb(131, 130, 129));
    EXPECT_EQ(pixelAt(w, 1, 1), w.palette().brush(QPalette::Window).color().rgb());
    EXPECT_EQ(pixelAt(w, 10, 8), qRgb(1, 2, 3)) << "the inside shows what lies behind";
    mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 8));
    mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(10, 8));
    rightClick(w, QPoint(10, 8), QPoint(10, 8));
    EXPECT_TRUE(log.take().empty());
}

TEST(ColorWidgetTest, SetColorFillsAndSkipsTheHeldColour)
{
    ColorWidget w(nullptr);
    w.resize(20, 16);
    SwatchLog log(w);
    w.setColor(ColorExchange(QColor(200, 30, 20)));
    EXPECT_EQ(log.take(), (Log{"changed " + kRed}));
    EXPECT_EQ(pixelAt(w, 10, 8), qRgb(200, 30, 20));
    // (2, 2) and (17, 13) are opposite corners of the inside of a 20 x 16 swatch: frame and ring
    // take two pixels on each side.
    EXPECT_EQ(pixelAt(w, 2, 2), qRgb(200, 30, 20));
    EXPECT_EQ(pixelAt(w, 17, 13), qRgb(200, 30, 20));
    w.setColor(ColorExchange(QColor(200, 30, 20)));
    w.setColor(ColorExchange(QColor(200, 30, 20, 40)));  // only the alpha differs
    EXPECT_TRUE(log.take().empty());
}

TEST(ColorWidgetTest, RightClickEmptiesOnlyWhenReleasedInside)
{
    ColorWidget w(nullptr);
    w.resize(20, 16);
    w.setColor(ColorExchange(QColor(200, 30, 20)));
    SwatchLog log(w);
    // Column 40 is outside the 20-pixel-wide swatch, so the release cancels the click and the
    // colour stays.
    rightClick(w, QPoint(5, 5), QPoint(40, 5));
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(pixelAt(w, 10, 8), qRgb(200, 30, 20));
    rightClick(w, QPoint(5, 5), QPoint(6, 6));
    EXPECT_EQ(log.take(), (Log{"dropped"}));
    EXPECT_EQ(pixelAt(w, 10, 8), qRgb(1, 2, 3));
    rightClick(w, QPoint(5, 5), QPoint(6, 6));
    EXPECT_TRUE(log.take().empty());
    // The colour value stays: the same colour fills the swatch again.
    w.setColor(ColorExchange(QColor(200, 30, 20)));
    // The skipping of an equal colour applies only to a filled swatch; here the same value has to
    // signal.
    EXPECT_EQ(log.take(), (Log{"changed " + kRed}));
    // The press alone selects; no release is sent.
    mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 8));
    EXPECT_EQ(log.take(), (Log{"selected " + kRed}));
}

TEST(ColorWidgetTest, DoubleClickOpensTheDialogAfterTheClick)
{
    // Put back by hand at the end, so use no ASSERT in between: it would leave the test at once,
    // and later tests would run with the counting hook.
    const ColorWidget::DialogFunc saved = ColorWidget::myColorDialogFunc;
    ColorWidget::myColorDialogFunc = &HookCalls::hook;
    HookCalls::count = 0;
    {
        ColorWidget w(nullptr);
        w.resize(20, 16);
        mouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(10, 8));
        EXPECT_EQ(HookCalls::count, 0) << "not from inside the click";
        // The double click only schedules the dialog; this pass through the event loop lets it
        // open.
        QCoreApplication::processEvents();
        EXPECT_EQ(HookCalls::count, 1);
        EXPECT_EQ(HookCalls::initial, QColor(0, 0, 0, 0)) << "seeded with transparent black";
        mouse(w, QEvent::MouseButtonDblClick, Qt::RightButton, QPoint(10, 8));
        // Without this pass the count would stay 1 even if the right button had scheduled a
        // dialog.
        QCoreApplication::processEvents();
        EXPECT_EQ(HookCalls::count, 1);
    }
    ColorWidget::myColorDialogFunc = saved;
}

TEST(ColorWidgetTest, DialogChoiceEmitsSelectedThenChangedEvenWhenUnchanged)
{
    ColorWidget w(nullptr);
    w.resize(20, 16);
    w.setColor(ColorExchange(QColor(200, 30, 20)));
    SwatchLog log(w);
    {
        Ombri::GUI::DefaultColorDialog dialog(QColor(200, 30, 20), &w, QStringLiteral("t"));
        // Unlike setColor(), an accepted dialog signals even when the colour is the one held. The
        // dialog passes it to its parent, the swatch.
        dialog.done(QDialog::Accepted);
    }
    EXPECT_EQ(log.take(), (Log{"selected " + kRed, "changed " + kRed}));
    {
        Ombri::GUI::DefaultColorDialog dialog(QColor(200, 30, 20), &w, QStringLiteral("t"));
        dialog.setCurrentColor(QColor(5, 6, 7));
        dialog.done(QDialog::Rejected);
    }
    EXPECT_TRUE(log.take().empty());
}

TEST(ColorWidgetTest, DefaultHookRunsTheModalDialog)
{
    ColorWidget w(nullptr);
    w.resize(20, 16);
    SwatchLog log(w);
    ModalAnswer answer([](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentColor(QColor(200, 30, 20));
        dialog->accept();
    });
    mouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(10, 8));
    // The dialog opens from a zero-delay timer and is answered from its loop.
    for (int i = 0; i < 500 && !answer.answered(); ++i)
        QTest::qWait(10);
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(log.take(), (Log{"selected " + kRed, "changed " + kRed}));
}

TEST(ColorWidgetTest, HoverAndContextMenuWhileEnabledOnly)
{
    ColorWidget w(nullptr);
    w.setColor(ColorExchange(QColor(200, 30, 20)));
    SwatchLog log(w);
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(&w, &enter);
    QApplication::sendEvent(&w, &leave);
    EXPECT_EQ(log.take(), (Log{"enter " + kRed, "leave"}));
    // Consumed: QWidget's handler would have ignored it.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2));
    // Accepted beforehand, so the check below fails only if the event gets ignored on its way.
    menu.accept();
    QApplication::sendEvent(&w, &menu);
    EXPECT_TRUE(menu.isAccepted());
}

TEST(ColorWidgetTest, DisabledSwatchIsGrayAndSilent)
{
    ColorWidget w(nullptr);
    w.resize(20, 16);
    w.setColor(ColorExchange(QColor(200, 30, 20)));
    w.setEnabled(false);
    SwatchLog log(w);
    // The weights 11, 16 and 5 add up to 32, and the shift divides by that: (2200 + 480 + 100) >>
    // 5 = 2780 >> 5 = 86, so red, green and blue are all 86.
    const int g = (11 * 200 + 16 * 30 + 5 * 20) >> 5;
    EXPECT_EQ(pixelAt(w, 10, 8), qRgb(g, g, g));
    mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 8));
    rightClick(w, QPoint(10, 8), QPoint(10, 8));
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(&w, &enter);
    QApplication::sendEvent(&w, &leave);
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(pixelAt(w, 10, 8), qRgb(g, g, g)) << "still filled";
}

TEST(ColorWidgetTest, DropsTakeOnlyTheProgramsColourObject)
{
    ColorWidget w(nullptr);
    w.resize(20, 16);
    SwatchLog log(w);
    const QString format = QLatin1String(Ombri::DataStorage::kColorDragMimeType);
    {
        QMimeData other;
        other.setText(QStringLiteral("red"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &enter);
        EXPECT_FALSE(enter.isAccepted());
    }
    {
        // Offers the format but is not the program's colour drag object.
        QMimeData foreign;
        foreign.setData(format, QByteArray("\x01\x02\x03", 3));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &enter);
        // Entering is judged by the offered format alone; the object itself matters on the drop,
        // which is refused without a signal.
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &drop);
        EXPECT_FALSE(drop.isAccepted());
        EXPECT_TRUE(log.take().empty());
    }
    {
        // The real drag object, used without starting a drag: both events are built by hand and
        // point to it, so it must outlive them.
        Ombri::DataStorage::DragAndDropColorExchange own(ColorExchange(QColor(200, 30, 20)));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &own, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &own, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &drop);
        EXPECT_TRUE(drop.isAccepted());
        // A drop reports only the change; the selected signal comes from a left press or the
        // dialog.
        EXPECT_EQ(log.take(), (Log{"changed " + kRed}));
        EXPECT_EQ(pixelAt(w, 10, 8), qRgb(200, 30, 20));
    }
}

TEST(ColorWidgetTest, PaintsTheColourConvertedForTheScreenProfile)
{
    ColorWidget w(nullptr);
    w.resize(20, 16);
    const QColor c(200, 120, 40);
    w.setColor(ColorExchange(c));
    ASSERT_EQ(pixelAt(w, 10, 8), c.rgb());
    {
        ScreenProfileFixture screen;
        const QRgb expected = screen.converted(c);
        // If the profile left this colour as it is, the checks would prove nothing.
        ASSERT_NE(expected, c.rgb());
        EXPECT_EQ(pixelAt(w, 10, 8), expected) << "converted again for the profile the screen has now";
        // The second swatch takes its colour with the profile already in place, whereas w got its
        // colour before it.
        ColorWidget fresh(nullptr);
        fresh.resize(20, 16);
        fresh.setColor(ColorExchange(c));
        EXPECT_EQ(pixelAt(fresh, 10, 8), expected);
    }
    // With the fixture gone, w must return to the plain colour without another setColor().
    EXPECT_EQ(pixelAt(w, 10, 8), c.rgb());
}

} // namespace ColorWidgetTestFile
