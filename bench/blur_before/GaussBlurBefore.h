#pragma once
// The processor's tiled blur as it was before a run of constant tiles kept
// its running sums (GaussBlurBefore.cpp), for the benchmark's comparison.

#include "datastorage/core/Geometry.h"
#include "datastorage/imaging/GaussBlur_p.h"

namespace Ombri {
namespace BlurBefore {

void blurPlane(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, const float sigma[2],
               const RectT<int>& rect, const DataStorage::ChannelSet& channels, const RectT<int>& bounds,
               DataStorage::ProgressData* progress, bool clampToUnit, bool alphaWeighted,
               DataStorage::ns_cltBlur::KernelTier tier);

} // namespace BlurBefore
} // namespace Ombri
