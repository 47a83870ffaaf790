/*
 * Draws a framed bar split in proportion to three weights. The setters store a value, schedule a
 * repaint and then emit changed(); paintEvent gets the segment ends from cuts and fills from each
 * end to the next.
 */
#include "modes/shadow/TriWeight.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Ombri {
namespace Document {
namespace Filters {

TriWeight::TriWeight(QWidget* parent) : QWidget(parent) {}

void TriWeight::setColor(int index, QColor color)
{
    if (colors[size_t(index)] == color)
        return;
    colors[size_t(index)] = color;
    update();
    emit changed();
}

void TriWeight::setDoze(int index, float weight)
{
    // A NaN never equals itself, so it is always stored.
    if (weights[size_t(index)] == weight)
        return;
    weights[size_t(index)] = weight;
    update();
    emit changed();
}

// Rounds running totals, not single shares, so neighbouring segments meet and rounding errors do
// not add up. Weights 1, 1, 2 on 10 columns give 2.5, 5 and 10, hence cuts 3, 5, 10.
std::array<int, 3> TriWeight::cuts(const std::array<float, 3>& w, int n)
{
    std::array<int, 3> c{{0, 0, 0}};
    const double total = double(w[0]) + double(w[1]) + double(w[2]);
    if (!(total > 0.0) || n <= 0)
        return c;
    double f = 0.0;
    for (size_t i = 0; i < 3; ++i) {
        f += double(w[i]) / total;
        // Halves away from zero; a NaN or a negative share gives no column.
        const double x = std::round(double(n) * f);
        c[i] = x == x ? int(std::clamp(x, 0.0, double(n))) : 0;
    }
    return c;
}

void TriWeight::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setBrush(QBrush(palette().color(QPalette::Light), Qt::SolidPattern));
    p.setPen(Qt::gray);
    // drawRect outlines one pixel beyond the rectangle's size, so ending at width() - 2 puts the
    // frame on the last column.
    p.drawRect(QRect(QPoint(0, 0), QPoint(width() - 2, height() - 2)));
    const QRect inner(QPoint(2, 2), QPoint(width() - 3, height() - 3));
    if (inner.width() <= 0 || inner.height() <= 0)
        return;
    const float total = weights[0] + weights[1] + weights[2];
    if (!(total > 0.0f)) {
        p.fillRect(inner, Qt::gray);
        return;
    }
    const std::array<int, 3> c = cuts(weights, inner.width());
    int from = 0;
    for (size_t i = 0; i < 3; ++i) {
        if (c[i] > from)
            p.fillRect(QRect(inner.left() + from, inner.top(), c[i] - from, inner.height()), colors[i]);
        // A negative weight can lower a cut; the start must not move back over a painted segment.
        from = std::max(from, c[i]);
    }
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
