#pragma once
// Conversions of view and overlay coordinates to int. Rounding is half away
// from zero; every result saturates to +-2^30, so that later sums of two
// coordinates (widths, grid widening) cannot overflow; a value that is not
// finite (NaN, infinity) has no place on screen: a rectangle with one becomes
// empty.

#include <cmath>

#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace GPU {

constexpr int kViewCoordLimit = 1 << 30;

inline int SaturateView(double v)
{
    const double lim = double(kViewCoordLimit);
    if (std::isnan(v))
        return 0;
    if (v >= lim)
        return kViewCoordLimit;
    if (v <= -lim)
        return -kViewCoordLimit;
    return static_cast<int>(v);
}

inline int RoundView(double v)
{
    return SaturateView(v >= 0 ? v + 0.5 : v - 0.5);
}
inline int FloorView(double v)
{
    return SaturateView(std::floor(v));
}
inline int CeilView(double v)
{
    return SaturateView(std::ceil(v));
}

inline bool IsFiniteRect(const Detail::RectT<double>& r)
{
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

// Each edge rounded half away from zero.
inline Detail::RectT<int> RoundViewRect(const Detail::RectT<double>& r)
{
    if (!IsFiniteRect(r))
        return Detail::RectT<int>();
    return Detail::RectT<int>(RoundView(r.left), RoundView(r.top), RoundView(r.right), RoundView(r.bottom));
}

// Left and top floored, right and bottom ceiled.
inline Detail::RectT<int> OuterViewRect(const Detail::RectT<double>& r)
{
    if (!IsFiniteRect(r))
        return Detail::RectT<int>();
    return Detail::RectT<int>(FloorView(r.left), FloorView(r.top), CeilView(r.right), CeilView(r.bottom));
}

// The largest multiple of 8 strictly below v and the smallest strictly above
// it: dirty areas widened to this grid grow by at least one pixel. Inputs
// are saturated view coordinates, so the results stay within int.
inline int GridBelow8(int v)
{
    return static_cast<int>(std::floor((double(v) - 1.0) / 8.0) * 8.0);
}
inline int GridAbove8(int v)
{
    return static_cast<int>(std::floor(double(v) / 8.0) * 8.0 + 8.0);
}

} // namespace GPU
} // namespace Ombri
