#include "datastorage/core/Region.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Ombri {
namespace Detail {

namespace {

// Plain edge-wise intersection; the result may be empty (or inverted) and
// callers test it.
template <class T>
RectT<T> intersection(const RectT<T>& a, const RectT<T>& b)
{
    return RectT<T>(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom));
}

// Bounding union; an empty operand contributes nothing.
template <class T>
RectT<T> boundingUnion(const RectT<T>& a, const RectT<T>& b)
{
    return a.united(b);
}

// Strict overlap: rectangles that only share an edge do not overlap.
template <class T>
bool overlaps(const RectT<T>& a, const RectT<T>& b)
{
    return a.right > b.left && a.left < b.right && a.bottom > b.top && a.top < b.bottom;
}

// The parts of `outer` outside `inner` (inner lies inside outer), at most four,
// in the order top band, left piece, right piece, bottom band. Returns the count.
template <class T>
int cutAround(const RectT<T>& outer, const RectT<T>& inner, RectT<T> (&pieces)[4])
{
    int n = 0;
    if (outer.top != inner.top)
        pieces[n++] = RectT<T>(outer.left, outer.top, outer.right, inner.top);
    if (outer.left != inner.left)
        pieces[n++] = RectT<T>(outer.left, inner.top, inner.left, inner.bottom);
    if (inner.right != outer.right)
        pieces[n++] = RectT<T>(inner.right, inner.top, outer.right, inner.bottom);
    if (inner.bottom != outer.bottom)
        pieces[n++] = RectT<T>(outer.left, inner.bottom, outer.right, outer.bottom);
    return n;
}

// Moves each edge by its own amount, computed in 64 bits and clipped back to int.
template <class T>
RectT<T> moved(const RectT<T>& a, T dLeft, T dTop, T dRight, T dBottom)
{
    return RectT<T>(Grid::clampToInt(int64_t(a.left) + dLeft), Grid::clampToInt(int64_t(a.top) + dTop),
                    Grid::clampToInt(int64_t(a.right) + dRight), Grid::clampToInt(int64_t(a.bottom) + dBottom));
}

} // namespace

template <class T>
tRegion<T>::tRegion(const tRegion& o)
    : rects(o.rects), cachedBounds(o.cachedBounds), boundsStale(o.boundsStale)
{
}

template <class T>
tRegion<T>& tRegion<T>::operator=(const tRegion& o)
{
    if (this != &o) {
        // A fresh copy, so the array is exactly as long as the source's.
        std::vector<Rect> copy(o.rects);
        rects.swap(copy);
        cachedBounds = o.cachedBounds;
        boundsStale = o.boundsStale;
    }
    return *this;
}

template <class T>
tRegion<T>& tRegion<T>::operator=(const Rect& r)
{
    clear();
    add(r);
    return *this;
}

template <class T>
void tRegion<T>::clear()
{
    rects.clear();
    cachedBounds = Rect();
    boundsStale = false;
}

template <class T>
bool tRegion<T>::add(const Rect& r)
{
    if (r.isEmpty())
        return false;
    if (rects.empty()) {
        rects.push_back(r);
        cachedBounds = r;
        boundsStale = false;
        return true;
    }

    boundsStale = true;
    Rect cur = r;
    size_t i = 0;
    while (i < rects.size()) {
        const Rect R = rects[i];
        const Rect I = intersection(cur, R);
        if (!I.isEmpty()) {
            const Rect u = boundingUnion(cur, R);
            if (u == R)
                return false; // already covered
            if (u == cur) {
                // cur swallows R; the same index now holds the next rectangle.
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // Partial overlap: add the parts of cur outside R, each on its own.
            Rect pieces[4];
            const int n = cutAround(cur, I, pieces);
            bool changed = false;
            for (int k = 0; k < n; ++k)
                changed |= add(pieces[k]);
            return changed;
        }

        const bool sameRow = R.top == cur.top && R.bottom == cur.bottom
                             && (R.right == cur.left || R.left == cur.right);
        const bool sameColumn = R.left == cur.left && R.right == cur.right
                                && (R.bottom == cur.top || R.top == cur.bottom);
        if (sameRow || sameColumn) {
            // An exactly fitting neighbour: merge and rescan, so chains collapse.
            cur = boundingUnion(cur, R);
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
            continue;
        }
        ++i;
    }
    rects.push_back(cur);
    return true;
}

template <class T>
bool tRegion<T>::subtract(const Rect& r)
{
    if (rects.empty() || r.isEmpty())
        return false;

    bool changed = false;
    // From the back, so that pieces appended at the end are never revisited and
    // removals do not move the rectangles still to be visited.
    for (size_t i = rects.size(); i-- > 0;) {
        const Rect R = rects[i];
        const Rect I = intersection(R, r);
        if (I.isEmpty())
            continue;
        changed = true;
        if (I == R) {
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        Rect pieces[4];
        const int n = cutAround(R, I, pieces);
        rects[i] = pieces[0];
        for (int k = 1; k < n; ++k)
            rects.push_back(pieces[k]);
    }
    if (changed)
        boundsStale = true;
    return changed;
}

template <class T>
void tRegion<T>::intersect(const Rect& r)
{
    if (rects.empty())
        return;
    if (r.isEmpty()) {
        clear();
        return;
    }
    tRegion clipped;
    for (size_t i = rects.size(); i-- > 0;) {
        const Rect c = intersection(rects[i], r);
        if (!c.isEmpty())
            clipped.add(c);
    }
    *this = std::move(clipped);
}

template <class T>
tRegion<T>& tRegion<T>::adjust(T dLeft, T dTop, T dRight, T dBottom)
{
    if (rects.empty())
        return *this;

    if (rects.size() == 1) {
        Rect& a = rects[0];
        a = moved(a, dLeft, dTop, dRight, dBottom);
        // A rectangle shrunk to nothing leaves no pixels; keeping it would make
        // an empty region look non-empty (and AlignToGrid would widen it to a tile).
        if (a.isEmpty())
            clear();
        else {
            cachedBounds = a;
            boundsStale = false;
        }
        return *this;
    }

    // Shrinking acts on the bounding box only.
    if (dLeft > 0 || dTop > 0 || dRight < 0 || dBottom < 0) {
        const Rect B = bounds();
        intersect(moved(B, dLeft, dTop, dRight, dBottom));
        dLeft = std::min(dLeft, T(0));
        dTop = std::min(dTop, T(0));
        dRight = std::max(dRight, T(0));
        dBottom = std::max(dBottom, T(0));
    }
    if (dLeft >= 0 && dTop >= 0 && dRight <= 0 && dBottom <= 0)
        return *this;

    // Growing acts on every rectangle; the grown ones may overlap or fit, so they
    // are added one by one.
    tRegion grown;
    for (const Rect& a : rects)
        grown.add(moved(a, dLeft, dTop, dRight, dBottom));
    rects = std::move(grown.rects);
    boundsStale = true;
    return *this;
}

template <class T>
const typename tRegion<T>::Rect& tRegion<T>::bounds() const
{
    if (boundsStale) {
        boundsStale = false;
        if (rects.empty()) {
            cachedBounds = Rect();
        } else {
            Rect b = rects[0];
            for (size_t i = 1; i < rects.size(); ++i)
                b.unite(rects[i]); // skips empty rectangles, replaces an empty running value
            cachedBounds = b;
        }
    }
    return cachedBounds;
}

template <class T>
bool tRegion<T>::Intersects(const Rect& r) const
{
    if (rects.empty() || r.isEmpty())
        return false;
    if (!overlaps(r, bounds()))
        return false;
    for (const Rect& R : rects) {
        if (overlaps(r, R))
            return true;
    }
    return false;
}

template <class T>
void tRegion<T>::AlignToGrid(T step, bool clipToBounds)
{
    if (rects.empty())
        return;
    const Rect B = bounds();
    std::vector<Rect> old;
    old.swap(rects);
    // step is a power of two; starts round toward minus infinity and ends toward
    // plus infinity, saturating at the ends of int.
    for (const Rect& R : old) {
        Rect A = Grid::alignOutward(R, step);
        if (clipToBounds && !A.isEmpty())
            A = intersection(A, B);
        add(A);
    }
}

template <class T>
tRegion<T> tRegion<T>::Subtracted(const Rect& r) const
{
    tRegion copy(*this);
    copy.subtract(r);
    return copy;
}

template <class T>
tRegion<T> tRegion<T>::Intersected(const Rect& r) const
{
    tRegion copy(*this);
    copy.intersect(r);
    return copy;
}

template <class T>
void tRegion<T>::intersect(const tRegion& other)
{
    if (rects.empty() || &other == this)
        return;
    if (other.rects.empty()) {
        clear();
        return;
    }
    // Both operands hold disjoint rectangles, so the pairwise intersections are
    // disjoint too and can be added without merging work beyond add's own.
    tRegion result;
    for (const Rect& a : rects) {
        for (const Rect& b : other.rects) {
            const Rect c = intersection(a, b);
            if (!c.isEmpty())
                result.add(c);
        }
    }
    *this = std::move(result);
}

template class tRegion<int>;

} // namespace Detail
} // namespace Ombri
