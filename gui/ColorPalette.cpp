/*
 * Paints a hue field and reports the colour under the mouse. Painting and picking both go through
 * colorAt, so the reported colour is the one the enabled field shows at that pixel. A left press
 * starts a choice, moves report while it lasts, and the release ends it.
 */
#include "gui/ColorPalette.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace Ombri {
namespace GUI {

using DataStorage::ColorExchange;

ColorPalette::ColorPalette(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(32, 16);
    setCursor(Qt::CrossCursor);
}

QColor ColorPalette::colorAt(const QPoint& p, const QSize& size)
{
    const int w = std::max(1, size.width()), h = std::max(1, size.height());
    const int x = std::min(w - 1, std::max(0, p.x()));
    const int y = std::min(h - 1, std::max(0, p.y()));
    // x is at most w - 1, so the hue stays below 360: with w = 720, column 719 gives 359.
    const int hue = x * 360 / w;
    // With h = 101, row 25 gives t = 0.25, so half saturation at full value; row 75 gives full
    // saturation at half value. A single row takes the full colours.
    const double t = h > 1 ? double(y) / (h - 1) : 0.5;
    // Upper half: white to the full colour; lower half: the full colour to black.
    const double saturation = t <= 0.5 ? 2 * t : 1.0;
    const double value = t <= 0.5 ? 1.0 : 2 * (1 - t);
    return QColor::fromHsvF(hue / 360.0, saturation, value).toRgb();
}

ColorExchange ColorPalette::valueAt(const QPoint& p) const { return ColorExchange(colorAt(p, size())); }

void ColorPalette::paintEvent(QPaintEvent*)
{
    // The field depends on the size alone, so it is computed again only after a resize.
    if (m_field.size() != size()) {
        m_field = QImage(size(), QImage::Format_RGB32);
        for (int y = 0; y < height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_field.scanLine(y));
            for (int x = 0; x < width(); ++x)
                line[x] = colorAt(QPoint(x, y), size()).rgb();
        }
    }
    QPainter painter(this);
    if (isEnabled()) {
        painter.drawImage(0, 0, m_field);
    } else {
        painter.drawImage(0, 0, m_field.convertToFormat(QImage::Format_Grayscale8));
    }
}

void ColorPalette::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_choosing = true;
    emit colorSelected(valueAt(event->pos()));
}

void ColorPalette::mouseMoveEvent(QMouseEvent* event)
{
    if (m_choosing && (event->buttons() & Qt::LeftButton))
        emit colorSelected(valueAt(event->pos()));
}

void ColorPalette::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_choosing || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Cleared before the signal, so a handler already finds the choice ended.
    m_choosing = false;
    emit colorFinished(valueAt(event->pos()));
}

} // namespace GUI
} // namespace Ombri
