// The tool palette: its layout from the style's tool-bar metrics, items per
// action, the held button's menu beside the button, reports of every action.
#include <QAction>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include "gui/ToolPalette.h"
#include "gui/ToolPaletteButton.h"
#include "style/StyleOptions.h"
#include "tests/gui/PopupAnswer.h"
#include "tests/gui/ThemeScale.h"

namespace ToolPaletteTestFile {

using namespace Ombri::GUI;

namespace {

// The program's style at scale 1: frame 2, handle 9, separator 3, icon 29.
constexpr int kFrame = 2, kHandle = 9, kSeparator = 3, kIcon = 29, kSpacing = 1;

// A widget action whose widget wants to grow vertically.
class TallAction : public QWidgetAction {
public:
    using QWidgetAction::QWidgetAction;

protected:
    QWidget* createWidget(QWidget* parent) override
    {
        auto* w = new QWidget(parent);
        w->setMinimumSize(20, 10);
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        w->setMaximumHeight(1000);
        return w;
    }
};

QRect itemRect(ToolPalette& palette, QAction* a)
{
    QWidget* w = palette.widgetForAction(a);
    return w ? w->geometry() : QRect();
}

} // namespace

TEST(ToolPaletteTest, InsertPositionsAndLookup)
{
    ThemeScale theme(1.0);
    ToolPalette palette("modeTools", nullptr);
    EXPECT_EQ(palette.id(), QByteArray("modeTools"));
    EXPECT_EQ(palette.contentsMargins(), QMargins(kFrame, kFrame, kFrame, kFrame));
    EXPECT_EQ(palette.iconSize(), QSize(kIcon, kIcon));
    QAction a("a"), b("b"), c("c"), d("d");
    palette.insertAction(-1, &a);
    palette.insertAction(palette.paletteLayout()->count() + 5, &b);
    palette.insertAction(0, &c);
    palette.insertAction(1, &d);
    EXPECT_EQ(palette.actions(), (QList<QAction*>{&c, &d, &a, &b}));
    QStringList order;
    for (int i = 0; i < palette.paletteLayout()->count(); ++i)
        order << palette.paletteLayout()->paletteItem(i)->action()->text();
    EXPECT_EQ(order, (QStringList{"c", "d", "a", "b"}));
    EXPECT_EQ(palette.paletteLayout()->itemAt(-1), nullptr);
    EXPECT_EQ(palette.paletteLayout()->takeAt(palette.paletteLayout()->count()), nullptr);
    EXPECT_EQ(palette.paletteLayout()->count(), 4);

    // One action in two palettes: a button in each.
    ToolPalette other("other", nullptr);
    other.addAction(&a);
    ASSERT_NE(palette.widgetForAction(&a), nullptr);
    ASSERT_NE(other.widgetForAction(&a), nullptr);
    EXPECT_NE(palette.widgetForAction(&a), other.widgetForAction(&a));
    EXPECT_EQ(palette.widgetForAction(&a)->parent(), &palette);
    auto* button = qobject_cast<ToolPaletteButton*>(palette.widgetForAction(&a));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->defaultAction(), &a);
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(button->autoRaise());
    EXPECT_EQ(button->iconSize(), QSize(kIcon, kIcon));
    EXPECT_EQ(button->property("ombriShape").toString(), QStringLiteral("ToolType"));
}

TEST(ToolPaletteTest, SizesTable)
{
    ThemeScale theme(1.0);
    struct Case {
        const char* name;
        bool movable;
        int buttons;
        bool separator;
        QSize minimum; // of the layout
    };
    // A button's minimum height is 29 (its minimum size); width its hint width.
    const int handle = kHandle + kSpacing;
    const Case cases[] = {
        {"empty, fixed", false, 0, false, QSize(0, 0)},
        {"empty, movable", true, 0, false, QSize(0, handle)},
        {"one button, fixed", false, 1, false, QSize(-1, 29)},
        {"two buttons and a separator, fixed", false, 2, true, QSize(-1, 29 + kSpacing + kSeparator + kSpacing + 29)},
        {"two buttons, movable", true, 2, false, QSize(-1, handle + 29 + kSpacing + 29)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolPalette palette("p", nullptr);
        palette.setMovable(c.movable);
        QList<QAction*> actions;
        for (int i = 0; i < c.buttons; ++i) {
            actions << new QAction(QStringLiteral("b%1").arg(i), &palette);
            palette.addAction(actions.last());
            if (i == 0 && c.separator)
                palette.insertSeparator(-1);
        }
        ToolPaletteLayout* layout = palette.paletteLayout();
        const QSize min = layout->minimumSize();
        if (c.minimum.width() >= 0)
            EXPECT_EQ(min.width(), c.minimum.width());
        EXPECT_EQ(min.height(), c.minimum.height());
        EXPECT_EQ(layout->sizeHint().width(), min.width());
        EXPECT_EQ(layout->maximumSize().width(), min.width());
        if (c.buttons == 0)
            EXPECT_EQ(layout->sizeHint(), min);
        palette.show();
        palette.resize(palette.minimumSizeHint().expandedTo(palette.sizeHint()));
        QApplication::processEvents();
        if (c.buttons == 0)
            EXPECT_EQ(palette.size(), QSize(2 * kFrame, 2 * kFrame + (c.movable ? handle : 0)));
        // Rectangles from the metrics: first below the frame (and handle),
        // each next one a spacing below the one before.
        int y = kFrame + (c.movable ? handle : 0);
        for (int i = 0; i < c.buttons; ++i) {
            const QRect r = itemRect(palette, actions[i]);
            EXPECT_EQ(r.top(), y) << i;
            y = r.bottom() + 1 + kSpacing;
            if (i == 0 && c.separator) {
                QWidget* line = palette.widgetForAction(palette.separators().first());
                ASSERT_NE(line, nullptr);
                EXPECT_EQ(line->geometry(), QRect(kFrame, y, palette.width() - 2 * kFrame, kSeparator));
                y += kSeparator + kSpacing;
            }
        }
    }
}

TEST(ToolPaletteTest, HidingAnActionClosesItsSpace)
{
    ThemeScale theme(1.0);
    ToolPalette palette("p", nullptr);
    palette.setMovable(false);
    QAction a("a"), b("b"), c("c");
    for (QAction* x : {&a, &b, &c})
        palette.addAction(x);
    palette.show();
    QApplication::processEvents();
    const int h = palette.paletteLayout()->minimumSize().height();
    const QRect cBefore = itemRect(palette, &c);
    b.setVisible(false);
    QApplication::processEvents();
    EXPECT_TRUE(palette.widgetForAction(&b)->isHidden());
    EXPECT_EQ(palette.paletteLayout()->minimumSize().height(), h - itemRect(palette, &b).height() - kSpacing);
    EXPECT_EQ(itemRect(palette, &c).top(), itemRect(palette, &a).bottom() + 1 + kSpacing);
    b.setVisible(true);
    QApplication::processEvents();
    EXPECT_FALSE(palette.widgetForAction(&b)->isHidden());
    EXPECT_EQ(itemRect(palette, &c), cBefore);
}

TEST(ToolPaletteTest, RemovingAnActionHidesThenDeletesItsButton)
{
    ThemeScale theme(1.0);
    ToolPalette palette("p", nullptr);
    QAction a("a"), b("b");
    palette.addAction(&a);
    palette.addAction(&b);
    palette.show();
    QApplication::processEvents();
    QPointer<QWidget> button = palette.widgetForAction(&a);
    ASSERT_FALSE(button.isNull());
    palette.removeAction(&a);
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(palette.paletteLayout()->count(), 1);
    palette.removeAction(&a);
    EXPECT_EQ(palette.paletteLayout()->count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(button.isNull());
    EXPECT_EQ(palette.widgetForAction(&a), nullptr);
}

TEST(ToolPaletteTest, ExtraHeightGoesToTheExpandingWidgetAction)
{
    ThemeScale theme(1.0);
    ToolPalette palette("p", nullptr);
    palette.setMovable(false);
    QAction a("a"), b("b");
    TallAction tall(nullptr);
    palette.addAction(&a);
    palette.addAction(&tall);
    palette.addAction(&b);
    palette.show();
    const QSize hint = palette.sizeHint();
    palette.resize(hint.width(), hint.height() + 100);
    QApplication::processEvents();
    const QRect ra = itemRect(palette, &a), rt = itemRect(palette, &tall), rb = itemRect(palette, &b);
    EXPECT_EQ(ra.height(), 29);
    EXPECT_EQ(rb.height(), 29);
    EXPECT_EQ(rt.height(), palette.paletteLayout()->paletteItem(1)->sizeHint().height() + 100);
    EXPECT_EQ(rb.top(), rt.bottom() + 1 + kSpacing);

    // Without an expanding item the rest of the column stays empty.
    ToolPalette packed("q", nullptr);
    packed.setMovable(false);
    packed.addAction(&a);
    packed.addAction(&b);
    packed.show();
    packed.resize(packed.sizeHint().width(), packed.sizeHint().height() + 100);
    QApplication::processEvents();
    EXPECT_EQ(itemRect(packed, &b).top(), kFrame + 29 + kSpacing);
    EXPECT_EQ(itemRect(packed, &b).height(), 29);
}

TEST(ToolPaletteTest, MenuPositionBesideTheButton)
{
    ThemeScale theme(1.0);
    ToolPalette palette("p", nullptr);
    QAction a("a");
    palette.addAction(&a);
    palette.move(100, 50);
    palette.show();
    QApplication::processEvents();
    auto* button = qobject_cast<ToolPaletteButton*>(palette.widgetForAction(&a));
    ASSERT_NE(button, nullptr);
    const QPoint topLeft = button->mapToGlobal(QPoint(0, 0));
    const QPoint topRight = button->mapToGlobal(button->rect().topRight());
    struct Case {
        const char* name;
        QSize menu;
        QRect screen;
        QPoint expected;
    };
    const Case cases[] = {
        {"right while it fits", QSize(80, 100), QRect(0, 0, 1000, 800), topRight + QPoint(0, 1)},
        {"left near the screen's edge", QSize(80, 100), QRect(0, 0, topRight.x() + 60, 800),
         QPoint(topLeft.x() - 80, topLeft.y() + 1)},
        {"pushed inside the left edge", QSize(400, 100), QRect(0, 0, topRight.x() + 60, 800),
         QPoint(0, topLeft.y() + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(button->menuPosition(c.menu, c.screen), c.expected);
    }
}

TEST(ToolPaletteTest, HeldButtonOpensItsMenuAndEntriesReportThemselves)
{
    ThemeScale theme(1.0);
    ToolPalette palette("p", nullptr);
    QAction tool("tool");
    QMenu menu;
    QAction* entry = menu.addAction(QStringLiteral("entry"));
    tool.setMenu(&menu);
    palette.addAction(&tool);
    palette.show();
    QApplication::processEvents();
    auto* button = qobject_cast<ToolPaletteButton*>(palette.widgetForAction(&tool));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->popupMode(), QToolButton::DelayedPopup);
    QSignalSpy reported(&palette, &ToolPalette::actionTriggered);
    QTimer never; // a menu left open must not hang the test
    QObject::connect(&never, &QTimer::timeout, &menu, &QMenu::close);
    never.start(5000);

    // Released before the delay: a plain click.
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_TRUE(button->holdTimerRunning());
    QTest::mouseRelease(button, Qt::LeftButton);
    QTest::qWait(600);
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(reported[0][0].value<QAction*>(), &tool);

    // Held: the menu opens beside the button; its entry is reported as itself.
    QPoint menuAt;
    bool opened = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (menu.isVisible()) {
            poll.stop();
            opened = true;
            menuAt = menu.pos();
            entry->trigger();
            menu.close();
        }
    });
    poll.start();
    QElapsedTimer held;
    held.start();
    QTest::mousePress(button, Qt::LeftButton);
    button->onButtonPressed(); // a second press while held starts no second timer
    while (!opened && held.elapsed() < 3000)
        QTest::qWait(10);
    EXPECT_TRUE(opened);
    EXPECT_GE(held.elapsed(), 350);
    EXPECT_EQ(menuAt.x(), button->mapToGlobal(button->rect().topRight()).x());
    ASSERT_EQ(reported.count(), 2);
    EXPECT_EQ(reported[1][0].value<QAction*>(), entry);
    EXPECT_FALSE(button->isDown());
}

TEST(ToolPaletteTest, StyleChangeRereadsTheIconSize)
{
    ThemeScale theme(1.0);
    ToolPalette palette("p", nullptr);
    QAction a("a");
    palette.addAction(&a);
    QSignalSpy changed(&palette, &ToolPalette::iconSizeChanged);
    {
        ThemeScale bigger(1.5);
        ThemeScale::notify(&palette);
        EXPECT_EQ(palette.iconSize(), QSize(43, 43));
        EXPECT_EQ(qobject_cast<QToolButton*>(palette.widgetForAction(&a))->iconSize(), QSize(43, 43));
        EXPECT_EQ(palette.contentsMargins(), QMargins(3, 3, 3, 3));
    }
    ThemeScale::notify(&palette);
    EXPECT_EQ(palette.iconSize(), QSize(29, 29));
    EXPECT_EQ(changed.count(), 2);
}

// Right to left, the menu opens left of the button while it fits and right of
// it otherwise, always pushed inside the screen.
TEST(ToolPaletteTest, MenuPositionRightToLeft)
{
    ThemeScale theme(1.0);
    ToolPalette palette("p", nullptr);
    palette.setLayoutDirection(Qt::RightToLeft);
    QAction a("a");
    palette.addAction(&a);
    palette.move(300, 50);
    palette.show();
    QApplication::processEvents();
    auto* button = qobject_cast<ToolPaletteButton*>(palette.widgetForAction(&a));
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->layoutDirection(), Qt::RightToLeft);
    const QPoint topLeft = button->mapToGlobal(QPoint(0, 0));
    const QPoint topRight = button->mapToGlobal(button->rect().topRight());
    struct Case {
        const char* name;
        QSize menu;
        QRect screen;
        QPoint expected;
    };
    const Case cases[] = {
        {"left while it fits", QSize(80, 100), QRect(0, 0, 1000, 800), QPoint(topLeft.x() - 80, topLeft.y() + 1)},
        {"right near the screen's left edge", QSize(80, 100), QRect(topLeft.x() - 60, 0, 1000, 800),
         topRight + QPoint(0, 1)},
        {"pushed inside the right edge", QSize(80, 100), QRect(topLeft.x() - 60, 0, 100, 800),
         QPoint(topLeft.x() - 60 + 99 - 80, topLeft.y() + 1)},
        {"wider than the screen: at its left edge", QSize(400, 100), QRect(topLeft.x() - 60, 0, 300, 800),
         QPoint(topLeft.x() - 60, topLeft.y() + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(button->menuPosition(c.menu, c.screen), c.expected);
    }
}

// A palette at the right edge of the real screen: the held button's menu opens
// to the button's left, one pixel lower than its top, and the entry chosen
// comes out of the palette as itself.
TEST(ToolPaletteTest, HeldButtonMenuNearTheScreenEdgeOpensLeft)
{
    ThemeScale theme(1.0);
    ToolPalette palette("p", nullptr);
    QAction tool("tool");
    QMenu menu;
    menu.addAction(QStringLiteral("first"));
    QAction* entry = menu.addAction(QStringLiteral("second entry"));
    tool.setMenu(&menu);
    palette.addAction(&tool);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    palette.adjustSize();
    palette.move(available.right() - palette.width() - 3, available.top() + 40);
    palette.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette));
    auto* button = qobject_cast<ToolPaletteButton*>(palette.widgetForAction(&tool));
    ASSERT_NE(button, nullptr);
    const QPoint topLeft = button->mapToGlobal(QPoint(0, 0));
    ASSERT_GT(button->mapToGlobal(button->rect().topRight()).x() + menu.sizeHint().width(), available.right());
    QSignalSpy reported(&palette, &ToolPalette::actionTriggered);
    PopupAnswer answer(PopupAnswer::choose(QStringLiteral("second entry")));
    QTest::mousePress(button, Qt::LeftButton);
    ASSERT_TRUE(answer.wait());
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(answer.menu(), &menu);
    EXPECT_EQ(answer.position(), QPoint(topLeft.x() - menu.sizeHint().width(), topLeft.y() + 1));
    ASSERT_GE(reported.count(), 1);
    EXPECT_EQ(reported[0][0].value<QAction*>(), entry);
    EXPECT_FALSE(button->isDown());
}

namespace {

// Records the presses and moves that reach it, that is those the palette left.
class Parent : public QWidget {
public:
    int presses = 0, moves = 0;

protected:
    // Ignored, so that an event's final acceptance is the palette's own.
    void mousePressEvent(QMouseEvent* e) override
    {
        ++presses;
        e->ignore();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        ++moves;
        e->ignore();
    }
};

// Sends a mouse event to the palette; true when the palette used it.
bool sendMouse(QWidget* w, QEvent::Type type, const QPoint& local, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

} // namespace

// The handle drag: a left press on the handle is taken, moves are taken only
// once they go more than 25 pixels (Manhattan) from the press, which ends the
// drag (detaching is switched off, so nothing else happens); anything else
// goes on to the parent.
TEST(ToolPaletteTest, DraggingTheHandle)
{
    ThemeScale theme(1.0);
    Parent parent;
    parent.resize(200, 300);
    auto* palette = new ToolPalette("p", &parent);
    QAction a("a");
    palette->addAction(&a);
    palette->move(10, 10);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    StyleOptionToolPalette option;
    palette->initStyleOption(&option);
    const QRect handle = palette->style()->subElementRect(QStyle::SE_ToolBarHandle, &option, palette);
    ASSERT_TRUE(handle.isValid());
    ASSERT_EQ(handle.height(), kHandle);
    const QPoint onHandle = handle.center();
    const QPoint offHandle(handle.center().x(), handle.bottom() + 6);
    struct Step {
        QEvent::Type type;
        QPoint at;                // from the press point on the handle
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
        bool used;
    };
    struct Case {
        const char* name;
        bool movable;
        QPoint press;
        std::vector<Step> steps;
        int parentPresses, parentMoves;
    };
    const auto P = QEvent::MouseButtonPress;
    const auto M = QEvent::MouseMove;
    const Case cases[] = {
        {"drag past 25",
         true,
         onHandle,
         {{P, {0, 0}, Qt::LeftButton, Qt::LeftButton, true},
          {M, {10, 15}, Qt::NoButton, Qt::LeftButton, false},   // 25: not yet
          {M, {-13, 13}, Qt::NoButton, Qt::LeftButton, true},   // 26: detach, drag over
          {M, {40, 40}, Qt::NoButton, Qt::LeftButton, false}},  // nothing remembered
         0, 2},
        {"moves without the left button",
         true,
         onHandle,
         {{P, {0, 0}, Qt::LeftButton, Qt::LeftButton, true},
          {M, {30, 30}, Qt::NoButton, Qt::RightButton, false},
          {M, {30, 30}, Qt::NoButton, Qt::MiddleButton, false},
          {M, {0, 26}, Qt::NoButton, Qt::LeftButton, true}},
         0, 2},
        {"right press on the handle", true, onHandle,
         {{P, {0, 0}, Qt::RightButton, Qt::RightButton, false},
          {M, {30, 30}, Qt::NoButton, Qt::RightButton | Qt::LeftButton, false}},
         1, 1},
        {"press off the handle", true, offHandle,
         {{P, {0, 0}, Qt::LeftButton, Qt::LeftButton, false}, {M, {30, 30}, Qt::NoButton, Qt::LeftButton, false}},
         1, 1},
        {"not movable", false, onHandle,
         {{P, {0, 0}, Qt::LeftButton, Qt::LeftButton, false}, {M, {30, 30}, Qt::NoButton, Qt::LeftButton, false}},
         1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        palette->setMovable(c.movable);
        parent.presses = parent.moves = 0;
        const QPoint at0 = palette->mapTo(&parent, QPoint(0, 0));
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& s = c.steps[i];
            EXPECT_EQ(sendMouse(palette, s.type, c.press + s.at, s.button, s.buttons), s.used);
        }
        EXPECT_EQ(parent.presses, c.parentPresses);
        EXPECT_EQ(parent.moves, c.parentMoves);
        // Nothing moved or detached.
        EXPECT_EQ(palette->parentWidget(), &parent);
        EXPECT_EQ(palette->mapTo(&parent, QPoint(0, 0)), at0);
        EXPECT_FALSE(palette->isWindow());
        // End any press the case left.
        sendMouse(palette, QEvent::MouseButtonRelease, c.press, Qt::LeftButton, Qt::NoButton);
    }
}

} // namespace ToolPaletteTestFile
