/*
 * Computes interface scales from screen figures: native takes its cap from maximum, and both end
 * in snap, while sanitizeStored checks a saved value separately.
 */
#include "style/ScreenScale.h"

#include <algorithm>
#include <cmath>

namespace Ombri {
namespace Style {
namespace ScreenScale {

namespace {

long long nearest(double v)
{
    return static_cast<long long>(v < 0 ? v - 0.5 : v + 0.5);
}

} // namespace

double snap(double value)
{
    if (!std::isfinite(value))
        return 1.0;
    if (value > 2)
        return static_cast<double>(nearest(2 * value)) / 2;
    return static_cast<double>(nearest(4 * value)) / 4;
}

double maximum(const QSize& desktop)
{
    // A desktop of 1920 by 1080 gives min(2.16, 2.133), which snaps to 2.
    double m = std::min(desktop.height() / 500.0, desktop.width() / 900.0);
    m = std::min(m, 3.0);
    m = std::max(m, 1.0);
    return snap(m);
}

double native(int logicalDpi, const QSize& desktop, double& cache)
{
    if (cache < 0)
        cache = logicalDpi / 96.0;
    const double r = std::min(maximum(desktop), std::max(cache, 1.0));
    // Later calls start from this capped value and ignore logicalDpi, so a smaller desktop lowers
    // the scale for good.
    cache = r;
    return snap(r);
}

double sanitizeStored(const QVariant& stored)
{
    bool ok = false;
    const double v = stored.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 1)
        return 0;
    return v;
}

} // namespace ScreenScale
} // namespace Style
} // namespace Ombri
