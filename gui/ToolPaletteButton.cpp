/*
 * Opens an action's menu beside its button, normally after the button has been held down for the
 * style's popup delay. A press starts a timer; if the button is still down when it fires,
 * openMenu() places the menu and runs it in a nested event loop. A shorter press stays an ordinary
 * click. Entries chosen in the menu are emitted again as the button's own triggered signal.
 */
#include "gui/ToolPaletteButton.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QTimerEvent>

#include "gui/ToolPalette.h"
#include "style/StyleIcons.h"

namespace Ombri {
namespace GUI {

ToolPaletteButton::ToolPaletteButton(QWidget* parent) : QToolButton(parent)
{
    setMinimumSize(29, 29);
    Style::setOmbriShape(this, "ToolType");
    // The tool button's own delayed menu would open below the button; the hold
    // is handled here instead.
    disconnect(this, &QAbstractButton::pressed, nullptr, nullptr);
    connect(this, &QAbstractButton::pressed, this, &ToolPaletteButton::onButtonPressed);
}

void ToolPaletteButton::setDefaultAction(QAction* action)
{
    // Disconnecting first also covers setting the same action twice: its menu ends up connected
    // once, and an entry is reported once.
    if (QAction* old = defaultAction())
        if (QMenu* menu = old->menu())
            disconnect(menu, &QMenu::triggered, this, &ToolPaletteButton::onMenuTriggered);
    // Qt switches a button whose action has a menu to MenuButtonPopup; the
    // palette keeps the hold-to-open mode.
    const ToolButtonPopupMode mode = popupMode();
    QToolButton::setDefaultAction(action);
    setPopupMode(mode);
    if (action && action->menu())
        connect(action->menu(), &QMenu::triggered, this, &ToolPaletteButton::onMenuTriggered);
}

void ToolPaletteButton::onButtonPressed()
{
    QAction* action = defaultAction();
    // MenuButtonPopup is left out because mousePressEvent() opens the menu for that mode.
    if (!action || !action->menu() || popupMode() == QToolButton::MenuButtonPopup)
        return;
    const int delay = style()->styleHint(QStyle::SH_ToolButton_PopupDelay, nullptr, this);
    if (popupMode() == QToolButton::DelayedPopup && delay > 0) {
        if (popupTimerId == 0)
            popupTimerId = startTimer(delay, Qt::CoarseTimer);
        return;
    }
    if (popupMode() == QToolButton::InstantPopup || delay == 0)
        openMenu();
}

void ToolPaletteButton::timerEvent(QTimerEvent* e)
{
    if (popupTimerId == 0 || e->timerId() != popupTimerId) {
        QToolButton::timerEvent(e);
        return;
    }
    // Killed and cleared before the menu opens: openMenu() runs an event loop, in which a live
    // timer would fire again.
    killTimer(popupTimerId);
    popupTimerId = 0;
    if (isDown())
        openMenu();
}

void ToolPaletteButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && popupMode() == QToolButton::MenuButtonPopup) {
        if (defaultAction() && defaultAction()->menu())
            openMenu();
        return;
    }
    // Calls the QAbstractButton handler directly, passing over QToolButton's own menu handling on
    // a press.
    QAbstractButton::mousePressEvent(e);
}

void ToolPaletteButton::showMenu()
{
    openMenu();
}

void ToolPaletteButton::onMenuTriggered(QAction* action)
{
    if (action)
        emit triggered(action);
}

void ToolPaletteButton::onUpdateButtonDown()
{
    if (isDown())
        setDown(false);
}

// Prefers the side where text flows to and changes sides when the menu does not fit. Left to
// right, with a screen ending at x 1919 and a menu 200 wide, a 29 pixel button at x 1880 has its
// right edge at 1908; 2108 is too far, so the menu goes to 1680.
QPoint ToolPaletteButton::menuPosition(const QSize& s, const QRect& screen) const
{
    const QRect r = rect();
    QPoint p;
    if (layoutDirection() == Qt::LeftToRight) {
        if (mapToGlobal(r.topRight()).x() + s.width() <= screen.right())
            p = mapToGlobal(r.topRight());
        else
            p = mapToGlobal(QPoint(r.left() - s.width(), r.top()));
    } else {
        if (mapToGlobal(r.topLeft()).x() - s.width() <= screen.left())
            p = mapToGlobal(r.topRight());
        else
            p = mapToGlobal(r.topLeft()) - QPoint(s.width(), 0);
    }
    // The left limit is applied last, so a menu wider than the screen starts at the screen's left
    // edge.
    p.setX(qMax(screen.left(), qMin(p.x(), screen.right() - s.width())));
    p.setY(p.y() + 1);
    return p;
}

void ToolPaletteButton::openMenu()
{
    QMenu* menu = defaultAction() ? defaultAction()->menu() : nullptr;
    if (!menu)
        return;
    QScreen* screen = QGuiApplication::screenAt(mapToGlobal(rect().center()));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
    const QPoint p = menuPosition(menu->sizeHint(), available);
    // The open menu takes the mouse release, so the button would stay drawn as pressed. The
    // connection lasts for this one opening, so repeated openings do not pile up.
    const QMetaObject::Connection c = connect(menu, &QMenu::aboutToHide, this, &ToolPaletteButton::onUpdateButtonDown);
    menu->exec(p);
    disconnect(c);
}

ToolPaletteSeparator::ToolPaletteSeparator(ToolPalette* palette) : QFrame(palette)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    // Copied once, here; without a palette or its layout the default from the class stays.
    if (palette && palette->paletteLayout())
        m_orientation = palette->paletteLayout()->orientation();
    setFrameStyle(QFrame::HLine | QFrame::Plain);
}

} // namespace GUI
} // namespace Ombri
