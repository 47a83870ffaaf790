#pragma once
// The Clarifex core: the enhanced image of one source.
//
// It derives one luminance per pixel from the source's base level, runs the
// fast local Laplacian filter on it, stretches the filtered luminance between
// two clip points of its histogram, and writes every colour channel of the
// destination as the stretched luminance times the pixel's own colour-to-
// luminance ratio raised to the saturation `s`. Gray, RGB, CMYK (through the
// complements of its inks) and Lab (L only) in 8-bit, 16-bit and float.

#include <QString>

#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "modes/clarifex/ClarifexFastLaplaceOpt.h"

namespace Ombri {
namespace Document {
namespace Filters {

// The text left in `message` when the filtered luminance holds one value only.
extern const char* const kMonotoneMessage;

// `source`: its first level (the base level) gives the size, the sample type of
// its first channel and the colour space. `destination`: a plane of that size
// and sample type holding the colour channels; only those are written, and
// only on success: a cancelled or failed run leaves every tile of the
// destination as it was. `progress` may be null. `message` receives
// "Monotone color image" when the filtered luminance is constant and a
// progress object is given and not cancelled; otherwise it is left alone.
// With the layer's GPU processing on and `cpuOnly` false, the filter runs on
// the GPU when its working set (26 bytes per pixel) fits 90 % of the device's
// memory, and the recombination runs there in any case; a failed GPU step
// answers false with the progress object's gpuFailed flag raised and one
// retry owed by the layer (the caller reruns on the CPU). `altLuminance`
// selects a variant that is switched off (every caller passes false).
// `threads` as for Fast_Local_Laplacian_Filter.
//
// True when the destination was written; false when cancelled, for an empty
// pyramid, a sample type other than 8-bit, 16-bit or float, a destination
// without the colour channels of that size and type, a monotone result, or a
// failed GPU step.
bool EnhanceFastLaplaceCore(const DataStorage::DataPyramid& source, const s_clarifexFastLaplaceOpt& options,
                            DataStorage::PixelPlane& destination, DataStorage::ProgressData* progress,
                            QString& message, bool cpuOnly, bool altLuminance, int threads = 0);

} // namespace Filters
} // namespace Document
} // namespace Ombri
