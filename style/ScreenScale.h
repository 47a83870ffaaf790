#pragma once

#include <QSize>
#include <QVariant>

namespace Ombri {
namespace Style {

// The screen arithmetic of the interface scale. Every function takes the
// desktop size (device-independent pixels) and the logical DPI as arguments,
// so that it holds for any screen, not only the one the program runs on.
namespace ScreenScale {

// Puts a value on the grid of quarter steps up to 2 and half steps above 2,
// halves rounded away from zero.
double snap(double value);

// The largest scale the desktop allows: the smaller of height / 500 and
// width / 900, kept between 1 and 3, snapped.
double maximum(const QSize& desktop);

// The scale the screen suggests: logical DPI / 96 (what X11 reports at scale
// 1), at least 1, at most the desktop's maximum, snapped. `cache` (negative
// at first) keeps the unrounded result between calls, so that the native
// scale of a run never grows.
double native(int logicalDpi, const QSize& desktop, double& cache);

// A stored "UIScale" made safe: a value that is not a finite number, or lies
// below 1, counts as 0 (automatic).
double sanitizeStored(const QVariant& stored);

} // namespace ScreenScale

} // namespace Style
} // namespace Ombri
