/*
 * Draws a gradient and edits its stops with the mouse. Painting and hit tests share the same
 * conversion between columns and locations, so a marker is hit where it is drawn. A press sets
 * m_dragged to the marker hit or to the stop just added, moves shift that stop, and the release
 * sets the index back to -1.
 */
#include "gui/GradientEdit.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace Ombri {
namespace GUI {

GradientEdit::GradientEdit(QWidget* parent) : QWidget(parent) { setMinimumSize(2 * kMargin + 16, 24); }

void GradientEdit::SetData(const DataStorage::GradientData& data)
{
    m_data = data;
    m_dragged = -1;
    update();
}

float GradientEdit::locationAt(int x) const
{
    // A width of 109 gives a track length of 100, so column 54 is (54 - 4) / 100 = 0.5; columns in
    // the margins clamp to 0 or 1.
    const float t = float(x - kMargin) / float(trackLength());
    return std::min(1.0f, std::max(0.0f, t));
}

int GradientEdit::columnOf(float location) const
{
    return kMargin + int(std::lround(double(location) * trackLength()));
}

int GradientEdit::markerAt(const QPoint& p) const
{
    if (p.y() < barHeight() || p.y() >= height())
        return -1;
    // Starting one above kMargin lets a marker reach 4 pixels to either side; on equal distance
    // the lower index wins.
    int best = -1, bestDistance = kMargin + 1;
    for (size_t i = 0; i < m_data.points.size(); ++i) {
        const int d = std::abs(p.x() - columnOf(m_data.points[i].location));
        if (d < bestDistance) {
            best = int(i);
            bestDistance = d;
        }
    }
    return best;
}

void GradientEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect bar(kMargin, 0, trackLength() + 1, barHeight());
    QLinearGradient ramp(bar.left(), 0, bar.right(), 0);
    for (const DataStorage::GradientPoint& s : m_data.points) {
        QColor c = s.color.GetQColor(CMM::cProfile::ptr_t());
        if (!c.isValid())
            continue;
        c.setAlphaF(std::min(100, std::max(0, s.opacity)) / 100.0);
        if (!isEnabled()) {
            // The weights add up to 32, which the shift by 5 divides out: white stays 255 and pure
            // red becomes 87.
            const int g = (11 * c.red() + 16 * c.green() + 5 * c.blue()) >> 5;
            c = QColor(g, g, g, c.alpha());
        }
        ramp.setColorAt(std::min(1.0, std::max(0.0, double(s.location))), c);
    }
    // White lies underneath so that translucent stops show as paler colours.
    painter.fillRect(bar, Qt::white);
    painter.fillRect(bar, ramp);
    painter.setPen(QColor(131, 130, 129));
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (size_t i = 0; i < m_data.points.size(); ++i) {
        const int x = columnOf(m_data.points[i].location);
        const int top = barHeight();
        const QPolygon marker({QPoint(x, top), QPoint(x + kMargin, height() - 1), QPoint(x - kMargin, height() - 1)});
        painter.setBrush(int(i) == m_dragged ? Qt::black : Qt::white);
        painter.setPen(Qt::black);
        painter.drawPolygon(marker);
    }
}

void GradientEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int marker = markerAt(event->pos());
    if (marker >= 0) {
        m_dragged = marker;
        update();
        return;
    }
    if (event->pos().y() < 0 || event->pos().y() >= barHeight())
        return;
    const int added = m_data.AddPoint(locationAt(event->pos().x()));
    if (added < 0)
        return;
    m_dragged = added;
    update();
    emit dataChanged();
}

void GradientEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragged < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    const float location = locationAt(event->pos().x());
    DataStorage::GradientPoint& p = m_data.points[size_t(m_dragged)];
    if (p.location == location)
        return;
    p.location = location;
    // The stop may change its place in the sorted list; going on with the returned index keeps the
    // drag on the same stop.
    m_dragged = m_data.UpdatePoint(m_dragged);
    update();
    emit dataChanged();
}

void GradientEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_dragged >= 0) {
        m_dragged = -1;
        update();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void GradientEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int marker = event->button() == Qt::LeftButton ? markerAt(event->pos()) : -1;
    // Refuses a miss (-1) and both end stops: of three stops only index 1 can go.
    if (marker <= 0 || marker >= int(m_data.points.size()) - 1)
        return;
    // Removal shifts the later indexes, so no drag may outlive it.
    m_dragged = -1;
    m_data.RemovePoint(marker);
    update();
    emit dataChanged();
}

} // namespace GUI
} // namespace Ombri
