/*
 * Binds each public kernel name to one method constant of ResampleDetail::RunChannel or RunPlane,
 * which do the sampling. The arguments pass through unchanged, so the kernels differ only in that
 * constant and in the closing flag, the one that TransformChannelBicubic exposes as clampFloat.
 * TransformKernels.h declares the instantiations extern, so each sample type listed there needs an
 * explicit instantiation in a source file, or its callers fail to link.
 */
#pragma once
// The definitions of the transform kernels. Each member is instantiated in a
// file of its own (Transform<Method>_<type>.cpp): one kernel family for one
// sample type per translation unit keeps every file quick to compile.

#include "document/ResampleSetup_p.h"

namespace Ombri {
namespace DataStorage {

template <class T>
bool TransformChannelNearest(const DataChannel& source, DataChannel& target, const RectT<int>& sourceRect,
                             const RectT<int>& targetRect, const tAffineTransform<double>& toSource,
                             ProgressData* progress, T fill)
{
    return ResampleDetail::RunChannel<T, ResampleDetail::kNearest>(source, target, sourceRect, targetRect, toSource,
                                                                   progress, fill, true);
}

template <class T>
bool TransformPlaneNearest(const PixelPlane& source, PixelPlane& target, const RectT<int>& targetRect,
                           const tAffineTransform<double>& toSource, ProgressData* progress, const T* fill)
{
    return ResampleDetail::RunPlane<T, ResampleDetail::kNearest>(source, target, targetRect, toSource, progress,
                                                                 fill, true);
}

// Bilinear results are a convex combination of samples and fill: floats are
// stored as computed.
template <class T>
bool TransformChannelBilinear(const DataChannel& source, DataChannel& target, const RectT<int>& sourceRect,
                              const RectT<int>& targetRect, const tAffineTransform<double>& toSource,
                              ProgressData* progress, T fill)
{
    return ResampleDetail::RunChannel<T, ResampleDetail::kBilinear>(source, target, sourceRect, targetRect,
                                                                    toSource, progress, fill, false);
}

template <class T>
bool TransformPlaneBilinear(const PixelPlane& source, PixelPlane& target, const RectT<int>& targetRect,
                            const tAffineTransform<double>& toSource, ProgressData* progress, const T* fill)
{
    return ResampleDetail::RunPlane<T, ResampleDetail::kBilinear>(source, target, targetRect, toSource, progress,
                                                                  fill, false);
}

// The caller chooses the clamping because bicubic weights can overshoot. With a = -0.75, halfway
// between two samples the weights are -0.09375, 0.59375, 0.59375 and -0.09375, so the samples 0,
// 1, 1, 0 give 1.1875. Pass false only where the target may hold such values.
template <class T>
bool TransformChannelBicubic(const DataChannel& source, DataChannel& target, const RectT<int>& sourceRect,
                             const RectT<int>& targetRect, const tAffineTransform<double>& toSource,
                             ProgressData* progress, T fill, bool clampFloat)
{
    return ResampleDetail::RunChannel<T, ResampleDetail::kBicubic>(source, target, sourceRect, targetRect, toSource,
                                                                   progress, fill, clampFloat);
}

// Bicubic despite the plain name. The flag is fixed to true here, so plane callers have no choice
// about clamping, unlike callers of the channel kernel.
template <class T>
bool TransformPlane(const PixelPlane& source, PixelPlane& target, const RectT<int>& targetRect,
                    const tAffineTransform<double>& toSource, ProgressData* progress, const T* fill)
{
    return ResampleDetail::RunPlane<T, ResampleDetail::kBicubic>(source, target, targetRect, toSource, progress,
                                                                 fill, true);
}

} // namespace DataStorage
} // namespace Ombri
