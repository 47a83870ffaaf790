#pragma once
// Filling a pixel plane with a gradient over a region, optionally only where a
// mask is not zero, in a reduced pyramid level, with progress and cancel.

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/core/Region.h"
#include "datastorage/planes/PixelPlane.h"
#include "document/GradientData.h"

namespace Ombri {
namespace DataStorage {

// Every channel of the plane (8-bit, 16-bit, float or double samples) over the
// region clipped to the plane; the mask (same size as the plane, any of those
// types) limits the drawing to its non-zero samples. Channels are written with
// their content kept, so a masked, partial or cancelled drawing leaves the rest
// of a shared channel as it was. A zero-length gradient draws the last stop (the
// first when reversed). Unsupported sample types draw nothing. The dither of
// integer samples (one of eleven offsets from -0.4 to 0.4 per sample) comes
// from a hash seeded anew for every call: safe from any thread, and no two
// calls dither alike. Without progress, `threads` workers (0: as many as the
// processor has, at most 8) draw rows of tiles; the samples are those of one
// worker, dither included. With `shift`, the plane's sample (x, y) takes the
// gradient's value at (x - shift.x, y - shift.y) (the dither's draws stay
// those of the plane's pixel): a drawing placed off the tile grid.
void DrawGradient(PixelPlane* plane, const GradientData& gradient, const GradientOverlayPoints& placement,
                  const Detail::tRegion<int>& region, const DataChannel* mask, int level, ProgressData* progress,
                  int threads = 1, const PointT<int>& shift = PointT<int>());

} // namespace DataStorage
} // namespace Ombri
