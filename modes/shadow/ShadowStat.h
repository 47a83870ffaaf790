#pragma once
// The measurements of the Smart Correction core and its final stretch: the
// black and white points of the luminance, the luminance of level 0, the mean
// luminance over the square of half-width `radius` around each pixel, and the
// clip that stretches a rectangle's luminance between the two points.

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"

namespace Ombri {
namespace Document {
namespace Filters {

// The statistics image: at most this many pixels; a larger image is reduced
// by f = sqrt(kShadowStatPixels / (w h)) to (int)(w f) x (int)(h f).
constexpr long long kShadowStatPixels = 262144;
SizeT<int> shadowStatisticsSize(const SizeT<int>& size);

// The block side of the average for a radius (2048 - 2r rounded down to a
// multiple of 64) and the blocks of an image: columns in width, rows in height.
int shadowAverageBlock(int radius);
SizeT<int> shadowAverageBlocks(const SizeT<int>& size, int radius);

// The black point `bottom` and the white point `top` in sample units: the
// lowest and the highest of 1024 luminance bins at which 3/16384 of the pixels
// lie below and above. Gray and Lab (L) through calc_mono_stat, RGB (the
// luminance 0.299 R + 0.587 G + 0.114 B) through calc_rgb_stat. A float sample
// that is not finite reads as 0 (NaN, -inf) or 1 (+inf); a bin is clamped to
// the table.
void calc_stat(const DataStorage::PixelPlane& plane, const RectT<int>& rect, float& bottom, float& top,
               DataStorage::ProgressData* progress);
void calc_mono_stat(const DataStorage::DataChannel& channel, const RectT<int>& rect, float& bottom, float& top,
                    DataStorage::ProgressData* progress);
void calc_rgb_stat(const DataStorage::PixelPlane& plane, const RectT<int>& rect, float& bottom, float& top,
                   DataStorage::ProgressData* progress);

// Fills `sumLum` (float, the size of level 0) with the luminance of each
// pixel of level 0 in sample units; the average sums it exactly per block, so
// the table keeps four bytes a pixel and loses no window sum.
void calc_rect_sum_lum(DataStorage::DataChannel& sumLum, const DataStorage::DataPyramid& pyramid,
                       DataStorage::ProgressData* progress);
// Writes the whole of `avgLum`: at each pixel the mean of the luminance over
// the (2r + 1) x (2r + 1) square centred on it, clipped to the image, the sum
// (in double) divided by the samples it holds. The radius is clamped to
// 0..992. One progress step per 4096 samples; after a cancel the unfinished
// block is not stored.
void calc_avg(DataStorage::DataChannel& avgLum, const DataStorage::DataChannel& sumLum, int radius,
              DataStorage::ProgressData* progress);
// Stretches the luminance of `rect` of the plane in place so that `bottom`
// becomes black and `top` full scale; when top <= bottom the luminance becomes
// 0 at or below the point and full scale above it.
void do_clip(DataStorage::PixelPlane& plane, const RectT<int>& rect, DataStorage::ProgressData* progress,
             float bottom, float top);

} // namespace Filters
} // namespace Document
} // namespace Ombri
