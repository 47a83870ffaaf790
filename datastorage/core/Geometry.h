#pragma once
// Value types for sizes, points and rectangles in pixel and view space.
// Rectangles have exclusive right and bottom edges and are empty when
// left >= right or top >= bottom, whatever their coordinates.

#include <algorithm>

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

} // namespace Ombri
