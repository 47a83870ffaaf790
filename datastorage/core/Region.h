#pragma once
// A set of pixels as a list of pairwise disjoint rectangles (never sorted) with a
// cached bounding rectangle. Plain value type: no sharing, no locking; `bounds`
// writes its cache even through const access, so one region is read by one
// thread at a time.

#include <utility>
#include <vector>

#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace Detail {

template <class T>
class tRegion {
public:
    using Rect = RectT<T>;

    tRegion() = default;
    tRegion(const tRegion& o);
    tRegion(tRegion&&) noexcept = default;
    tRegion& operator=(const tRegion& o);
    // Moving a region onto itself keeps it (a defaulted move would empty it).
    tRegion& operator=(tRegion&& o) noexcept
    {
        if (this != &o) {
            rects = std::move(o.rects);
            cachedBounds = o.cachedBounds;
            boundsStale = o.boundsStale;
        }
        return *this;
    }
    tRegion& operator=(const Rect& r);

    bool add(const Rect& r);
    bool subtract(const Rect& r);
    void intersect(const Rect& r);
    // Keeps only the pixels also in other; an empty other empties the region.
    void intersect(const tRegion& other);
    // Copies with a rectangle removed or clipped to one; this region stays as it is.
    tRegion Subtracted(const Rect& r) const;
    tRegion Intersected(const Rect& r) const;
    tRegion& adjust(T dLeft, T dTop, T dRight, T dBottom);
    const Rect& bounds() const;
    bool Intersects(const Rect& r) const;
    void AlignToGrid(T step, bool clipToBounds);

    bool isEmpty() const { return rects.empty(); }
    int count() const { return static_cast<int>(rects.size()); }
    const Rect& operator[](int i) const { return rects[static_cast<size_t>(i)]; }
    typename std::vector<Rect>::const_iterator begin() const { return rects.begin(); }
    typename std::vector<Rect>::const_iterator end() const { return rects.end(); }
    // Empties the region: no rectangles, bounds {0, 0, 0, 0}, not stale.
    void clear();

    std::vector<Rect> rects;
    mutable Rect cachedBounds;
    mutable bool boundsStale = false;
};

extern template class tRegion<int>;

} // namespace Detail
} // namespace Ombri
