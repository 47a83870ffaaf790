/*
 * Interpolates between integer key values in float arithmetic and passes the results on as an int
 * signal.
 */
#include "gui/IntAnimation.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace Ombri {
namespace GUI {

IntAnimation::IntAnimation(QObject* parent) : QVariantAnimation(parent) {}

QVariant IntAnimation::interpolated(const QVariant& from, const QVariant& to, qreal progress) const
{
    const int a = from.toInt();
    const int b = to.toInt();
    // 32-bit difference that wraps like the hardware instead of overflowing.
    const int d = int(uint32_t(b) - uint32_t(a));
    // From 10 to 20 at progress 0.25 this is 12.5, returned as 12.
    const float v = float(d) * float(progress) + float(a);
    if (std::isnan(v))
        return QVariant(a);
    // Tested before the cast, which is undefined out of range; float cannot hold INT_MAX, hence >=
    // 2147483648.
    if (v >= 2147483648.0f)
        return QVariant(INT_MAX);
    if (v < -2147483648.0f)
        return QVariant(INT_MIN);
    return QVariant(int(v));
}

void IntAnimation::updateCurrentValue(const QVariant& value)
{
    emit valueChanged(value.toInt());
}

} // namespace GUI
} // namespace Ombri
