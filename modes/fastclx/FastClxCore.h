#pragma once
// The Prepress core: one rectangle of an image given local contrast (the
// difference of a fine and a wide Gaussian blur, scaled by the amount and
// blended onto the image by the overlay rule), then the two tone half-curves.
//
// Only the rectangle plus the blur's reach is copied and blurred, in bands of
// about 1024 rows, each with its own float planes; the result is written into
// a copy of the working plane (sharing its tiles) that replaces it after the
// last band, so a cancelled or failed call leaves the caller's plane as it was.

#include <QString>

#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "modes/fastclx/FastClxOpt.h"

namespace Ombri {
namespace Document {
namespace Filters {

struct s_FastClxCache {
    s_FastClxCache();
    // Back to the state of the constructor; blockOptions keeps its capacity.
    void reset();

    bool valid = false;
    // CMYK images only: the image in Lab float (never written after it is
    // built), and the plane corrected in it (a copy sharing its tiles).
    DataStorage::DataPyramid labPyramid;
    DataStorage::PixelPlane labPlane;
    // The run layer's records, untouched by the core.
    std::vector<s_FastClxOpt> blockOptions;
    s_FastClxOpt imageOptions = s_FastClxOpt::cleared();
};

// The GPU route. The OpenCL twin (FastClxGPUFilter) is installed from the
// start and answers useGPU while the layer has the GPU on; tests install a
// fake to see that cpuOnly keeps the core from asking, and put the previous
// route back.
class FastClxGpuPath {
public:
    virtual ~FastClxGpuPath();
    virtual bool useGPU() const = 0;
    // The whole pass over rect into `working`; false on failure.
    virtual bool process(const DataStorage::DataPyramid& source, DataStorage::PixelPlane& working,
                         const RectT<int>& rect, const s_FastClxOpt& opt, DataStorage::ProgressData* progress) = 0;
};
// Installs the GPU route (null: none); returns the previous one.
FastClxGpuPath* setFastClxGpuPath(FastClxGpuPath* path);

// The rows of `rect` one band of the processor pass covers.
constexpr int kFastClxBandRows = 1024;

// Computes `rect` (level-0 coordinates, clipped to the image first: an empty
// clip returns true and writes nothing) of level 0 of `source` into `result`
// at the same place; `result` is first made a copy of level 0 when its format
// or size differ. The record is brought into range first. Amount, shadows and
// highlights all 0 restore `rect` from the source. Gray and RGB channels are
// processed each on its own, Lab on L alone, CMYK through the cache's Lab
// copy; other channels keep the source's values. True when `rect` is
// finished; false when cancelled or when the GPU route failed, `result` then
// as it was (or the fresh copy). std::runtime_error "Unexpected Color Space"
// for any other colour space. `message` is not written.
bool FastClxCore(const RectT<int>& rect, const DataStorage::DataPyramid& source, const s_FastClxOpt& opt,
                 DataStorage::PixelPlane& result, s_FastClxCache& cache, DataStorage::ProgressData* progress,
                 QString& message, bool cpuOnly);

// The processor pass over `rect` (inside the working plane) for the listed
// channels of level 0 of `source` into `working`, in bands of `bandRows` rows.
// False when cancelled, `working` then unchanged.
bool FastClxCpuPass(const DataStorage::DataPyramid& source, DataStorage::PixelPlane& working,
                    const DataStorage::ChannelSet& channels, const RectT<int>& rect, const s_FastClxOpt& opt,
                    DataStorage::ProgressData* progress, int bandRows = kFastClxBandRows);

// The blur reach the pass allows for a radius: max(2, ceil(3 radius)).
int fastClxMargin(float radius);

} // namespace Filters
} // namespace Document
} // namespace Ombri
