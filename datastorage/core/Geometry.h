#pragma once
// Value types for sizes, points and rectangles in pixel and view space.
// Rectangles have exclusive right and bottom edges and are empty when
// left >= right or top >= bottom, whatever their coordinates.

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Ombri {
namespace Detail {

template <class T>
struct SizeT {
    T width = T();
    T height = T();

    constexpr SizeT() = default;
    constexpr SizeT(T w, T h) : width(w), height(h) {}

    constexpr bool operator==(const SizeT& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const SizeT& o) const { return !(*this == o); }
};

template <class T>
struct PointT {
    T x = T();
    T y = T();

    constexpr PointT() = default;
    constexpr PointT(T px, T py) : x(px), y(py) {}

    constexpr bool operator==(const PointT& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const PointT& o) const { return !(*this == o); }
    constexpr PointT operator+(const PointT& o) const { return PointT(x + o.x, y + o.y); }
    constexpr PointT operator-(const PointT& o) const { return PointT(x - o.x, y - o.y); }
};

template <class T>
struct RectT {
    T left = T();
    T top = T();
    T right = T();
    T bottom = T();

    constexpr RectT() = default;
    constexpr RectT(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b) {}
    // The rectangle of a size: {0, 0, width, height}.
    constexpr explicit RectT(const SizeT<T>& s) : left(0), top(0), right(s.width), bottom(s.height) {}

    constexpr bool isEmpty() const { return left >= right || top >= bottom; }
    constexpr T width() const { return right - left; }
    constexpr T height() const { return bottom - top; }
    constexpr SizeT<T> size() const { return SizeT<T>(right - left, bottom - top); }
    constexpr PointT<T> topLeft() const { return PointT<T>(left, top); }

    // Clips this rectangle by another. An empty rectangle is left as it is; the
    // result may be empty and callers test it.
    RectT& intersect(const RectT& o)
    {
        if (!isEmpty()) {
            left = std::max(left, o.left);
            top = std::max(top, o.top);
            right = std::min(right, o.right);
            bottom = std::min(bottom, o.bottom);
        }
        return *this;
    }
    RectT intersected(const RectT& o) const
    {
        RectT r(*this);
        return r.intersect(o);
    }

    // Bounding union; an empty operand adds nothing, an empty target takes the operand.
    RectT& unite(const RectT& o)
    {
        if (o.isEmpty())
            return *this;
        if (isEmpty()) {
            *this = o;
            return *this;
        }
        left = std::min(left, o.left);
        top = std::min(top, o.top);
        right = std::max(right, o.right);
        bottom = std::max(bottom, o.bottom);
        return *this;
    }
    RectT united(const RectT& o) const
    {
        RectT r(*this);
        return r.unite(o);
    }

    RectT& translate(const PointT<T>& p)
    {
        left += p.x;
        right += p.x;
        top += p.y;
        bottom += p.y;
        return *this;
    }
    RectT& translateBack(const PointT<T>& p)
    {
        left -= p.x;
        right -= p.x;
        top -= p.y;
        bottom -= p.y;
        return *this;
    }
    RectT translated(const PointT<T>& p) const
    {
        RectT r(*this);
        return r.translate(p);
    }

    // Whether b lies inside this rectangle (edges compared, emptiness not).
    constexpr bool contains(const RectT& b) const
    {
        return b.left >= left && b.top >= top && b.right <= right && b.bottom <= bottom;
    }

    constexpr bool operator==(const RectT& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    constexpr bool operator!=(const RectT& o) const { return !(*this == o); }
};

} // namespace Detail

// The spellings used across the engine.
using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

// The tile grid. Every rounding of coordinates to the grid goes through these
// helpers: they work in 64 bits and clip back, so no edge near the ends of int
// wraps into another area. An end rounded past INT_MAX stays at INT_MAX (no
// sample lies beyond it anyway).
namespace Grid {

constexpr int kTile = 64;

// Saturates a 64-bit coordinate to int.
constexpr int clampToInt(int64_t v)
{
    return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : static_cast<int>(v));
}

// The cell holding coordinate v (floor division by a power-of-two step).
constexpr int cellOf(int v, int step = kTile)
{
    return static_cast<int>((static_cast<int64_t>(v) - ((static_cast<int64_t>(v) % step + step) % step)) / step);
}

// One past the last cell a range ending (exclusively) at v touches.
constexpr int cellEnd(int v, int step = kTile)
{
    return cellOf(v, step) + ((static_cast<int64_t>(v) % step) != 0 ? 1 : 0);
}

// The first coordinate of a cell and one past its last, clipped to int.
constexpr int cellStart(int cell, int step = kTile) { return clampToInt(static_cast<int64_t>(cell) * step); }
constexpr int cellStop(int cell, int step = kTile) { return clampToInt((static_cast<int64_t>(cell) + 1) * step); }

// Rounds down / up to a multiple of the step; rounding up saturates at INT_MAX.
constexpr int floorTo(int v, int step = kTile) { return cellStart(cellOf(v, step), step); }
constexpr int ceilTo(int v, int step = kTile) { return cellStart(cellEnd(v, step), step); }

// Rounds a rectangle outward to the grid (an empty one is left as it is).
constexpr RectT<int> alignOutward(const RectT<int>& r, int step = kTile)
{
    return r.isEmpty() ? r : RectT<int>(floorTo(r.left, step), floorTo(r.top, step), ceilTo(r.right, step),
                                        ceilTo(r.bottom, step));
}

// The rectangle of grid cell (cx, cy), clipped to int.
constexpr RectT<int> cellRect(int cx, int cy, int step = kTile)
{
    return RectT<int>(cellStart(cx, step), cellStart(cy, step), cellStop(cx, step), cellStop(cy, step));
}

// A rectangle moved by (dx, dy), computed in 64 bits and clipped back to int.
constexpr RectT<int> translatedClamped(const RectT<int>& r, int64_t dx, int64_t dy)
{
    return RectT<int>(clampToInt(r.left + dx), clampToInt(r.top + dy), clampToInt(r.right + dx),
                      clampToInt(r.bottom + dy));
}

// Cells touched by an extent (rounding up a size): ceil(n / step) for n >= 0.
constexpr int cellCount(int n, int step = kTile) { return n <= 0 ? 0 : cellEnd(n, step); }

} // namespace Grid


} // namespace Ombri
