/*
 * Ends a mouse action with calculateNowSignal() at once and a wheel action through a restarted
 * timer.
 */
#include "gui/OmbriSlider.h"

#include <QApplication>
#include <QStyle>

OmbriSlider::OmbriSlider(QWidget* parent) : Ombri::GUI::SkinnedSlider(parent)
{
    setSingleStep(1);
    setPageStep(1);
    QApplication::style()->polish(this);
    m_commitTimer.setInterval(500);
    m_commitTimer.setSingleShot(true);
    connect(&m_commitTimer, SIGNAL(timeout()), this, SIGNAL(calculateNowSignal()));
}

void OmbriSlider::delayCommit()
{
    m_commitTimer.start();
}

void OmbriSlider::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class settles the value first, so a direct listener reads the final one.
    QSlider::mouseReleaseEvent(event);
    emit calculateNowSignal();
}

void OmbriSlider::wheelEvent(QWheelEvent* event)
{
    QAbstractSlider::wheelEvent(event);
    delayCommit();
}
