#pragma once
// Resampling of channels and planes through a 3x3 transform that maps target
// pixel coordinates to source pixel coordinates (pixel centres at +0.5), per
// 64x64 target tile, testing the cancel flag after each sampled tile.
//
// Every kernel writes only the target rectangle (clipped to the target) and
// returns true when finished, false when cancelled or when the transform has
// no finite inverse (then nothing is written). Integer results round half away
// from zero and saturate.
//
// Channel kernels: `fill` for uncovered samples. Plane kernels: the colour
// channels (filter 1) and Alpha; `fill` is one value per colour channel, or null
// (white) for a target without Alpha; a target with Alpha is transparent where
// nothing is covered.

#include "datastorage/core/AffineTransform.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/PixelPlane.h"

namespace Ombri {
namespace DataStorage {

template <class T>
bool TransformChannelNearest(const DataChannel& source, DataChannel& target, const RectT<int>& sourceRect,
                             const RectT<int>& targetRect, const tAffineTransform<double>& toSource,
                             ProgressData* progress, T fill);
template <class T>
bool TransformChannelBilinear(const DataChannel& source, DataChannel& target, const RectT<int>& sourceRect,
                              const RectT<int>& targetRect, const tAffineTransform<double>& toSource,
                              ProgressData* progress, T fill);
template <class T>
bool TransformChannelBicubic(const DataChannel& source, DataChannel& target, const RectT<int>& sourceRect,
                             const RectT<int>& targetRect, const tAffineTransform<double>& toSource,
                             ProgressData* progress, T fill, bool clampFloat);

template <class T>
bool TransformPlaneNearest(const PixelPlane& source, PixelPlane& target, const RectT<int>& targetRect,
                           const tAffineTransform<double>& toSource, ProgressData* progress, const T* fill);
template <class T>
bool TransformPlaneBilinear(const PixelPlane& source, PixelPlane& target, const RectT<int>& targetRect,
                            const tAffineTransform<double>& toSource, ProgressData* progress, const T* fill);
// Bicubic (Keys, a = -0.75).
template <class T>
bool TransformPlane(const PixelPlane& source, PixelPlane& target, const RectT<int>& targetRect,
                    const tAffineTransform<double>& toSource, ProgressData* progress, const T* fill);

#define OMBRI_DECLARE_TRANSFORM_KERNELS(T)                                                                        \
    extern template bool TransformChannelNearest<T>(const DataChannel&, DataChannel&, const RectT<int>&,         \
                                                    const RectT<int>&, const tAffineTransform<double>&,          \
                                                    ProgressData*, T);                                           \
    extern template bool TransformChannelBilinear<T>(const DataChannel&, DataChannel&, const RectT<int>&,        \
                                                     const RectT<int>&, const tAffineTransform<double>&,         \
                                                     ProgressData*, T);                                          \
    extern template bool TransformChannelBicubic<T>(const DataChannel&, DataChannel&, const RectT<int>&,         \
                                                    const RectT<int>&, const tAffineTransform<double>&,          \
                                                    ProgressData*, T, bool);                                     \
    extern template bool TransformPlaneNearest<T>(const PixelPlane&, PixelPlane&, const RectT<int>&,             \
                                                  const tAffineTransform<double>&, ProgressData*, const T*);     \
    extern template bool TransformPlaneBilinear<T>(const PixelPlane&, PixelPlane&, const RectT<int>&,            \
                                                   const tAffineTransform<double>&, ProgressData*, const T*);    \
    extern template bool TransformPlane<T>(const PixelPlane&, PixelPlane&, const RectT<int>&,                    \
                                           const tAffineTransform<double>&, ProgressData*, const T*);
OMBRI_DECLARE_TRANSFORM_KERNELS(unsigned char)
OMBRI_DECLARE_TRANSFORM_KERNELS(unsigned short)
OMBRI_DECLARE_TRANSFORM_KERNELS(float)
#undef OMBRI_DECLARE_TRANSFORM_KERNELS

} // namespace DataStorage

namespace Document {

// Picks the channel kernel by the source's sample type and the method (1
// bilinear, 2 bicubic with clamping, anything else nearest), fill 0. An
// unsupported sample type writes nothing, logs and returns false.
bool TransformChannel(const DataStorage::DataChannel& source, DataStorage::DataChannel& target,
                      const RectT<int>& sourceRect, const RectT<int>& targetRect,
                      const tAffineTransform<double>& toSource, int method, DataStorage::ProgressData* progress);

// Picks the plane kernel by the source's sample type (method 0 nearest, 1
// bilinear, 2 bicubic), no fill values. An unsupported type writes nothing,
// logs and returns false.
bool TransformPlaneByMethod(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& target,
                            const RectT<int>& targetRect, const tAffineTransform<double>& toSource, int method,
                            DataStorage::ProgressData* progress);

} // namespace Document
} // namespace Ombri
