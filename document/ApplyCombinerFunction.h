#pragma once
// A second compositing path, for planes that carry their bottom alpha apart
// (a shapes layer composing its stroke): a source plane blended onto a bottom
// plane into a destination, with an explicit bottom alpha and top alpha.

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/Region.h"
#include "document/LayerCombiner.h"

namespace Ombri {
namespace DataStorage {
class DataChannel;
class PixelPlane;
} // namespace DataStorage

namespace Document {
namespace Helpers {

// Composes `source` (at `sourceOffset`) over `bottom` with bottom alpha
// `bottomAlpha` and top alpha `topAlpha` (at `coverageOffset`) into
// `destination` over `region`, for every channel of `channels` (Alpha left out
// when `bottom` carries Alpha beside other channels). Pass Through and unlisted
// modes composite as Normal; Dissolve dithers the top alpha into `scratch` with
// `seed` (0: the operation's own) first. With `blendAlpha` the destination's
// Alpha becomes the union of both alphas. A null bottom alpha is opaque, a null
// top alpha full coverage; a channel that one of the planes lacks is left as it
// was, and a sample type that no operation takes leaves the destination as it was.
void ApplyCombinerFunction(DataStorage::PixelPlane& destination, const Ombri::Detail::tRegion<int>& region,
                           const DataStorage::PixelPlane& bottom, const DataStorage::PixelPlane& source,
                           const DataStorage::ChannelSet& channels, const DataStorage::DataChannel* bottomAlpha,
                           const DataStorage::DataChannel* topAlpha, DataStorage::DataChannel* scratch,
                           const PointT<int>& sourceOffset, const PointT<int>& coverageOffset, float opacity,
                           LayerCombiner::eMode mode, bool blendAlpha, int seed);

// Composes `source` onto `plane` itself. The bottom alpha is the plane's Alpha
// when it has other channels too, else an opaque one over the work rectangle
// (the region's bounds widened to the 64-pixel grid). Without `topAlpha` nothing
// is done.
void ApplyCombinerFunction(DataStorage::PixelPlane& plane, const Ombri::Detail::tRegion<int>& region,
                           const DataStorage::PixelPlane& source, const DataStorage::ChannelSet& channels,
                           const DataStorage::DataChannel* topAlpha, const PointT<int>& sourceOffset,
                           const PointT<int>& coverageOffset, float opacity, LayerCombiner::eMode mode,
                           bool blendAlpha, int seed);

} // namespace Helpers
} // namespace Document
} // namespace Ombri
