#pragma once
// The fast local Laplacian filter on a float luminance channel (Aubry, Paris,
// Hasinoff, Kautz, Durand: "Fast Local Laplacian Filters: Theory and
// Implementations"), and the pyramid routines it is built from.
//
// Pyramids are vectors of float channels; level i+1 has the size
// ((w+1)/2, (h+1)/2) of level i. The blur kernel is any odd-length vector
// (the filter uses 0.05, 0.25, 0.4, 0.25, 0.05).
//
// Progress may be null (then nothing can cancel). Cancellation is tested
// between strips of 64 rows. `threads` is the most threads a call uses, the
// caller included (0: every thread of the modes' pool; 1: the calling thread
// only); results are bit-identical for every count and for both processor tiers.

#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/ProgressData.h"

namespace Ombri {
namespace Document {
namespace Filters {

// The number of pyramid levels for a size: (int)(ceil(ln(min(w, h) * 0.5)) + 2)
// in single precision, at least 2.
int FastLaplacianLevels(int width, int height);

// Quantises a luminance to the filter's 1/1000 table index: trunc(1000 x)
// clamped to 0..1000; NaN gives 0.
int FastLaplacianIndex(float x);

// `out` becomes the filtered image, a float channel of `in`'s size; untouched when
// the run is cancelled. `sigma` is the width of the remapping curve, `detailFine`
// the detail coefficient of levels 0 and 1, `detailCoarse` that of the coarser
// levels, `n` the number of discretisation levels (below 2 counts as 2).
// The least and the greatest sample of the filtered image, NaN left out,
// starting from 1 and 0 (so at most 1 and at least 0 whatever the image), as if
// taken in one scan of the rows from the top: the last pass of the filter gives
// them on its way, which spares the core a pass over the image.
struct FilterExtremes {
    float min = 1.0f;
    float max = 0.0f;
};

void Fast_Local_Laplacian_Filter(const DataStorage::DataChannel& in, DataStorage::DataChannel& out, float sigma,
                                 float detailFine, float detailCoarse, int n, DataStorage::ProgressData* progress,
                                 int threads = 0, FilterExtremes* extremes = nullptr);

// Blurs `in` with the kernel and keeps every second sample both ways, rows
// first. `out` is replaced by a new channel unless it has the size
// ((w+1)/2, (h+1)/2) already; then it is overwritten. A cancelled call leaves it
// partly written.
void BlurAndShrink(const DataStorage::DataChannel& in, DataStorage::DataChannel& out, std::vector<float>& kernel,
                   DataStorage::ProgressData* progress, int threads = 0);

// The inverse step: `in` doubled by sample repetition and blurred with the
// kernel, written over `out`, which must have the size (2s - 1 or 2s per axis
// for an input size s). A cancelled call leaves it partly written.
void BlurAndExpand(DataStorage::DataChannel& out, const DataStorage::DataChannel& in, std::vector<float>& kernel,
                   DataStorage::ProgressData* progress, int threads = 0);

// Turns level 0 of `pyramid` into that image's Laplacian pyramid of `levels`
// levels, in place; the last level stays a Gaussian level. Levels 1 and above
// must exist (BlurAndShrink gives them their sizes). Nothing for fewer than two
// levels; a cancelled call leaves the pyramid partly built.
void BuildLaplacianPyramid(int levels, std::vector<DataStorage::DataChannel>& pyramid, std::vector<float>& kernel,
                           DataStorage::ProgressData* progress, int threads = 0);

} // namespace Filters
} // namespace Document
} // namespace Ombri
