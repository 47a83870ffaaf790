#pragma once
// The bounding box of a rectangle carried through two plane transforms and
// clipped on the way.

#include "datastorage/core/AffineTransform.h"
#include "datastorage/core/Geometry.h"

namespace Ombri {

// `source` is mapped by toClip into the space of `clip`; the part of it that lies
// inside `clip` is mapped by toTarget, and `result` becomes the box of that part:
// built from points p as boxes [p, p + 1e-5], so a box is never empty when it
// holds two or more distinct points. (0, 0, 0, 0) when the overlap has fewer
// than three corners (the rectangles do not meet).
void TransformProjectedAABB(const tAffineTransform<double>& toTarget, const tAffineTransform<double>& toClip,
                            const RectT<double>& clip, const RectT<double>& source, RectT<double>& result);

} // namespace Ombri
