#pragma once
// The Smart Correction core: one rectangle of an image corrected by the
// record's amounts per colour class, steered by the mean luminance around
// each pixel, then stretched between the image's black and white points.
//
// The measurements (the points, the luminance of level 0 and its average for
// one radius) are taken once per image and kept in a cache record that the
// caller owns and resets when it hands the core another image: a call with
// other amounts costs the per-pixel pass alone, one with another radius the
// average and the pass.

#include <QString>

#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "modes/shadow/ShadowOpt.h"
#include "modes/shadow/ShadowPixels.h"

namespace Ombri {
namespace Document {
namespace Filters {

struct s_shadowCache {
    s_shadowCache();
    // Back to the state of the constructor; blockOptions keeps its capacity.
    void reset();

    bool valid = false;
    // CMYK images only: the image in Lab float, and the plane corrected in it.
    DataStorage::DataPyramid labPyramid;
    DataStorage::PixelPlane labPlane;
    // The luminance of level 0 in sample units (float); the average is summed
    // from it in double, so no window sum is lost.
    DataStorage::DataChannel sumLum;
    // The mean luminance around each pixel for `radius` (Y0 of the pixel pass).
    DataStorage::DataChannel avgLum;
    float bottom = 0.0f;
    float top = 0.0f;
    // The radius avgLum holds; a value no record has while it is recomputed.
    float radius = 0.0f;
    // The run layer's records, untouched by the core.
    std::vector<s_shadowOpt> blockOptions;
    s_shadowOpt imageOptions = s_shadowOpt::cleared();
};

// The GPU route. The OpenCL twin (ShadowGPUFilter) is installed from the
// start and answers useGPU while the layer has the GPU on; tests install a
// fake to see that cpuOnly keeps the core from asking, and put the previous
// route back.
class ShadowGpuPath {
public:
    virtual ~ShadowGpuPath();
    virtual bool useGPU() const = 0;
    // The pixel pass and the clip over rect in one; false on failure.
    virtual bool process(DataStorage::PixelPlane& plane, const DataStorage::DataChannel& avgLum,
                         const RectT<int>& rect, const SL_Param* params, bool isCustom, float bottom, float top,
                         DataStorage::ProgressData* progress) = 0;
};
// Installs the GPU route (null: none); returns the previous one.
ShadowGpuPath* setShadowGpuPath(ShadowGpuPath* path);

// Corrects `rect` (level-0 coordinates) of level 0 of `pyramid` into `plane`
// at the same place. The plane is first replaced by a copy of level 0 when its
// format or size differ. The record is brought into range first (amounts
// 0..100, radius 1..60). The default record copies the source rectangle and
// measures nothing. True when the rectangle is finished; false when cancelled
// or when the GPU route failed. std::logic_error for an unsupported colour
// space or sample type passes to the caller; `errorText` is not changed.
bool ShadowCore(const RectT<int>& rect, const DataStorage::DataPyramid& pyramid, const s_shadowOpt& opt,
                DataStorage::PixelPlane& plane, s_shadowCache& cache, DataStorage::ProgressData* progress,
                QString& errorText, bool cpuOnly);

} // namespace Filters
} // namespace Document
} // namespace Ombri
