#pragma once
// Resampling a rectangle of one data channel into a rectangle of another channel
// of the same sample type (8-bit, 16-bit, float or double samples).
//
// Rectangles have exclusive right and bottom edges; their widths and heights set
// the scale. Samples of the destination whose source lies outside the source
// channel keep their old values. Uniform source areas are written as shared
// constant tiles without arithmetic.
//
// Every function returns true when nothing was to be done or the work completed,
// false when it refused (unsupported sample type, rectangles that do not fit the
// method, a width or height beyond the int range) or was cancelled through the
// progress object. The progress object may be null.

#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace DataStorage {

class DataChannel;
class ProgressData;

enum ScalingMethod : int {
    HalfAverage = 0,  // 2:1 reduction, mean of each 2x2 block
    HalfPick = 1,     // 2:1 reduction, one sample of each 2x2 block
    Nearest = 2,      // any size, the source sample nearest to each centre
    Bilinear = 3,     // any size, linear interpolation on both axes
    Bicubic = 4,      // any size, cubic convolution (a = -0.75), results clamped
    BoxAverage = 5,   // reduction, mean over each box; Nearest when an axis enlarges
};

// The dispatcher. Returns true without touching anything when either rectangle or
// its clip to its channel is empty; false when `dst` and `src` are one channel and
// the rectangles (as passed) share a sample. Throws std::logic_error
// "Unexpected ScalingMethod" for a method outside 0 to 5.
bool scaleData(ScalingMethod method, DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect,
               const RectT<int>& srcRect, ProgressData* progress);

// The methods themselves, for callers that know theirs. They expect non-empty
// rectangles and channels that are distinct or rectangles that do not overlap.
// HalfAverage and HalfPick also expect dstRect == (srcRect.left / 2, srcRect.top / 2,
// (srcRect.right + 1) / 2, (srcRect.bottom + 1) / 2) and return false otherwise.
template <ScalingMethod M>
bool scaleData(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect, const RectT<int>& srcRect,
               ProgressData* progress);

// Each method is an explicit specialisation defined in ScaleData.cpp (the copying
// and averaging methods) or ResamplingFilters.cpp (the filters).
template <>
bool scaleData<HalfAverage>(DataChannel&, const DataChannel&, const RectT<int>&, const RectT<int>&, ProgressData*);
template <>
bool scaleData<HalfPick>(DataChannel&, const DataChannel&, const RectT<int>&, const RectT<int>&, ProgressData*);
template <>
bool scaleData<Nearest>(DataChannel&, const DataChannel&, const RectT<int>&, const RectT<int>&, ProgressData*);
template <>
bool scaleData<Bilinear>(DataChannel&, const DataChannel&, const RectT<int>&, const RectT<int>&, ProgressData*);
template <>
bool scaleData<Bicubic>(DataChannel&, const DataChannel&, const RectT<int>&, const RectT<int>&, ProgressData*);
template <>
bool scaleData<BoxAverage>(DataChannel&, const DataChannel&, const RectT<int>&, const RectT<int>&, ProgressData*);

} // namespace DataStorage
} // namespace Ombri
