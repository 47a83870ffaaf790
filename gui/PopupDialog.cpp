/*
 * Gives a plain tool window the life of a dialog: keys and slots end in done(), which hides the
 * window and emits the result. Losing activation leads to TryDeactivate(), which closes at once
 * through closeNow() or first waits on a timer. The closed flag joins both ways: done() sets it,
 * showing the window clears it, and while it is set neither deactivation nor a key closes the
 * window again.
 */
#include "gui/PopupDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimerEvent>

namespace Ombri {
namespace GUI {

PopupDialog::PopupDialog(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {}

void PopupDialog::ShowInPosition(const QPoint& pos)
{
    move(pos);
    show();
    raise();
    activateWindow();
}

void PopupDialog::Activate()
{
    raise();
    activateWindow();
}

void PopupDialog::SetUseDefferedDeactivateTimer()
{
    deferredDeactivate = true;
}

bool PopupDialog::CanPopup() const
{
    return deactivateTimerId == 0;
}

void PopupDialog::done(int r)
{
    // Set before hide(), which can deactivate the window and so call TryDeactivate() while the
    // close is under way.
    closed = true;
    resultCode = r;
    hide();
    // As QDialog::done: a close without a close event, so that a pop-up
    // marked delete-on-close goes.
    QWidget::close();
    emit finished(r);
    if (r == 0)
        emit rejected();
    else if (r == 1)
        emit accepted();
}

void PopupDialog::accept()
{
    done(1);
}

void PopupDialog::reject()
{
    done(0);
}

PopupDialog* PopupDialog::enclosingPopup() const
{
    for (QObject* p = parent(); p; p = p->parent())
        if (auto* popup = qobject_cast<PopupDialog*>(p))
            return popup;
    return nullptr;
}

void PopupDialog::closeNow()
{
    // The outer pop-up is asked first and stays open if it, or a window opened from it, is now
    // active: a click back into it closes just the inner one.
    if (PopupDialog* outer = enclosingPopup())
        outer->TryDeactivate();
    accept();
}

void PopupDialog::TryDeactivate()
{
    if (closed || !isVisible())
        return;
    // With no active window, as after a switch to another application, the pop-up closes too.
    if (QWidget* active = QApplication::activeWindow()) {
        if (active == this)
            return;
        for (QObject* p = active->parent(); p; p = p->parent())
            if (p == this)
                return;
    }
    if (deferredDeactivate) {
        // One pending timer at most: a second deactivation within the delay
        // must not leave an orphan timer firing forever.
        if (deactivateTimerId == 0)
            deactivateTimerId = startTimer(kDeferMs, Qt::CoarseTimer);
        return;
    }
    if (closed)
        return;
    closeNow();
}

void PopupDialog::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != deactivateTimerId) {
        // Not ours to keep: a stale id would otherwise wake the thread forever.
        killTimer(e->timerId());
        return;
    }
    killTimer(deactivateTimerId);
    // Cleared before the close, so CanPopup() holds again and a later deactivation can start its
    // own timer.
    deactivateTimerId = 0;
    if (!closed)
        closeNow();
}

bool PopupDialog::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
        if (!closed) {
            auto* key = static_cast<QKeyEvent*>(e);
            const Qt::KeyboardModifiers mods = key->modifiers();
            if (key->key() == Qt::Key_Escape) {
                reject();
                return true;
            }
            // Return counts without modifiers, Enter with the keypad modifier, and Ctrl with the
            // period key; other keys go on to the base class.
            if ((key->key() == Qt::Key_Return && mods == Qt::NoModifier) ||
                (key->key() == Qt::Key_Enter && (mods & Qt::KeypadModifier)) ||
                (key->key() == Qt::Key_Period && mods == Qt::ControlModifier)) {
                accept();
                return true;
            }
        }
        break;
    case QEvent::Show:
        // Lets the same pop-up be shown and closed again.
        closed = false;
        break;
    case QEvent::WindowDeactivate:
        TryDeactivate();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void PopupDialog::paintEvent(QPaintEvent* e)
{
    QStyleOptionFrame option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameMenu, &option, &painter, this);
    painter.end();
    QWidget::paintEvent(e);
}

} // namespace GUI
} // namespace Ombri
