#pragma once
// Rectangle helpers the scene graph and its nodes share. Included only from
// inside this folder.

#include "workspace/SceneGraphNodes.h"

namespace Ombri {
namespace Document {
namespace Detail {
namespace SceneGeometry {

// The smallest pyramid level the graph's caches keep.
constexpr int kMinTop = 512;

inline RectT<int> movedBy(const RectT<int>& r, const PointT<int>& d)
{
    return RectT<int>(r.left + d.x, r.top + d.y, r.right + d.x, r.bottom + d.y);
}

// The part of a that b does not cover.
inline Region outsideOf(const RectT<int>& a, const RectT<int>& b)
{
    Region r;
    if (a.isEmpty())
        return r;
    r.add(a);
    if (!b.isEmpty())
        r.subtract(b);
    return r;
}

// Whether p lies on the 64-pixel tile grid of the planes.
inline bool onTileGrid(const PointT<int>& p)
{
    return (p.x & 63) == 0 && (p.y & 63) == 0;
}

} // namespace SceneGeometry
} // namespace Detail
} // namespace Document
} // namespace Ombri
