// The tool palette: its layout from the style's tool-bar metrics, items per
// action, the held button's menu beside the button, reports of every action.
#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include "gui/ToolPalette.h"
#include "gui/ToolPaletteButton.h"
#include "tests/gui/ThemeScale.h"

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
