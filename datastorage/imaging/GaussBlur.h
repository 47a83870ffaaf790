#pragma once
// The tiled Gaussian blur of float channels, and a sampled Gaussian kernel.
//
// The blur approximates a Gaussian of sigma x and sigma y by three passes per
// axis of an extended box filter (a box of odd width whose two end taps carry a
// smaller weight), chosen so that the variance of the three passes is sigma
// squared exactly. Its cost per sample does not depend on sigma. Samples outside
// `bounds` count as the nearest sample on its border. Tiles whose samples are one
// value over the whole reach of the filter are neither read nor computed, and
// such output tiles become shared constant tiles.
//
// Only 32-bit float channels (ctFloat) are blurred; a channel of another sample
// type in either image is skipped. `bounds` is the part of the source that may be
// read; it must start on the 64-sample tile grid (callers pass the whole plane,
// origin 0, 0): other bounds are refused with a critical message and nothing is
// written. Rectangles have exclusive right and bottom edges.
//
// A cancelled progress object stops the blur between tiles; the destination is
// then partly written.

#include <vector>

#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace DataStorage {

class ChannelSet;
class DataChannel;
class PixelPlane;
class ProgressData;

namespace ns_cltBlur {

// Blurs the listed channels of `src` into `dst` inside `rect` (clipped to
// `bounds`). sigma[0] is the x sigma, sigma[1] the y sigma; both <= 0 copy `rect`
// unchanged. With `alphaWeighted`, when both planes have Alpha and it is not one
// value around `rect`, colours are weighted by the source alpha and divided by
// the blurred alpha (where its magnitude exceeds 1e-6), and the destination's
// Alpha receives the blurred alpha. With `clampToUnit` results are clamped to
// [0, 1]. `progress` may be null; the call runs in one stage of it.
void blurPlane(const PixelPlane& src, PixelPlane& dst, const float sigma[2], const RectT<int>& rect,
               const ChannelSet& channels, const RectT<int>& bounds, ProgressData* progress, bool clampToUnit,
               bool alphaWeighted);

// The same for one channel, without alpha weighting; `src` and `dst` may be the
// same channel (the blur is then done in place).
void blurChannel(const DataChannel& src, DataChannel& dst, const float sigma[2], const RectT<int>& rect,
                 const RectT<int>& bounds, ProgressData* progress, bool clampToUnit);

} // namespace ns_cltBlur

namespace ns_FastBlur {

// A sampled, normalised Gaussian kernel of odd length: about 6 sigma + 1 taps
// (at least 3), at most maxLength (plus one when that is even; a maxLength below
// 1 counts as 1). Sigma 0 gives 0, 1, 0.
void BuildGaussKernel1D(std::vector<float>& kernel, float sigma, int maxLength);

} // namespace ns_FastBlur

} // namespace DataStorage
} // namespace Ombri
