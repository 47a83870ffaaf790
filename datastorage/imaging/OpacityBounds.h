#pragma once
// The bounding rectangle of the samples that differ from zero, used for the
// opacity and layer-mask bounds of layers and selections.

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace DataStorage {

// The smallest rectangle inside `rect` (clipped to the channel) that holds every
// sample of `channel` differing from zero. Integer samples count when they are not
// 0; float and double samples when they compare unequal to 0 (NaN counts, -0.0
// does not).
//
// Results that are not a bounding box:
// - (0, 0, 0, 0) when the clipped rectangle is empty or the sample type is not one
//   of ctUInt8, ctUInt16, ctFloat, ctDouble;
// - the inverted rectangle (right, bottom, left, top) of the clipped rectangle when
//   it holds no such sample.
// Both are empty; callers test the result with isEmpty().
//
// Constant tiles are decided from their single value without reading samples.
RectT<int> opacityBounds(const DataChannel& channel, const RectT<int>& rect);

} // namespace DataStorage
} // namespace Ombri
