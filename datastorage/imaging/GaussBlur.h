#pragma once
// The tiled Gaussian blur of float channels, and a sampled Gaussian kernel.
//
// The blur approximates a Gaussian of sigma x and sigma y by three passes per
// axis of an extended box filter (a box of odd width whose two end taps carry a
// smaller weight), chosen so that the variance of the three passes is sigma
// squared exactly. Its cost per sample does not depend on sigma. Samples outside
// `bounds` count as the nearest sample on its border. The running sums run
// from the start of each line of the read area, with one exception: a tile
// whose input is one finite value over the whole reach of the filter (a
// "settled" tile: constant, and so are the (passes * r) / 64 + 1 tiles on
// either side along the line, a run of constant tiles holding one value) is
// neither read nor computed. Every pass gives it that value, exactly what the
// filter gives a constant, and the running sums restart from it; the output
// tile becomes a shared constant tile. A tile is constant by its samples
// inside `bounds` alone (what a larger plane holds beyond them plays no
// part). The y passes find their constant tiles in the source, the x passes
// in what the y passes left settled. The passes and flatTiles() take them from
// one rule, so that the OpenCL blur computes the same samples on any bounds.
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

// One axis of the blur as its passes run: `passes` running sums of a box over
// offsets -r..r whose two end taps weigh `outer` and whose inner taps weigh
// `centre` (= outer + inner). Other implementations of this blur (the OpenCL
// twin) take these numbers so that every sample gets the same operations.
struct BoxAxis {
    int r = 1;
    int passes = 3;
    float inner = 1.0f;
    float outer = 0.0f;
    float centre = 1.0f;
};
BoxAxis boxAxis(float sigma);

// The source area a blur of `rect` with these sigmas reads: `rect` clipped to
// `bounds`, grown by passes * r per axis, widened to whole 64-sample tiles and
// cut to `bounds` (which start on the tile grid). Every line of a pass runs
// over the whole area; its first and last samples stand for those beyond.
// Empty when the clipped rectangle is.
RectT<int> blurReadArea(const RectT<int>& rect, const float sigma[2], const RectT<int>& bounds);

// The settled tiles of a blur of `src` over `rect` (the arguments blurChannel
// and blurPlane take, without alpha weighting): the tiles the passes of that
// blur leave alone, found by the passes' own rule, per tile of the read area
// (blurReadArea): `columns` x `rows` tiles from its top-left one. `y` holds the
// y passes' tiles, strip by strip (tile column c, tile row t at c * rows + t),
// `x` the x passes' (tile row t, tile column c at t * columns + c): the value
// every pass gives a settled tile, NaN for the tiles the passes compute. Empty
// when nothing is blurred.
struct FlatTiles {
    int columns = 0;
    int rows = 0;
    std::vector<float> y;
    std::vector<float> x;
    bool anyY = false;
    bool anyX = false;
};
FlatTiles flatTiles(const DataChannel& src, const float sigma[2], const RectT<int>& rect, const RectT<int>& bounds);

} // namespace ns_cltBlur

namespace ns_FastBlur {

// A sampled, normalised Gaussian kernel of odd length: about 6 sigma + 1 taps
// (at least 3), at most maxLength (plus one when that is even; a maxLength below
// 1 counts as 1). Sigma 0 gives 0, 1, 0.
void BuildGaussKernel1D(std::vector<float>& kernel, float sigma, int maxLength);

// Blurs 8-bit samples with a Gaussian of `sigma`, rows first, then columns.
// Pixels hold `channels` interleaved samples (1 to 16); `flags[c]` says whether
// sample c of a pixel is blurred, the others are copied (null flags: all
// blurred). Strides are in bytes; the caller keeps both buffers; `src` and `dst`
// may be the same buffer (the rows are read whole before any result is
// written). `buffer` is scratch for the row results, `bufferSize` its length in
// floats (-1: at least width x height); without it, or when it is too short, the
// blur allocates its own.
//
// Sigma <= 0 (or NaN) copies. Images under 4 samples on a side and sigmas below
// 0.5 go through ConvolveSeparable with a sampled kernel; everything else through
// the third-order recursive Gaussian (Young and van Vliet), whose cost does not
// depend on sigma. Row results stay in float; column results are rounded half
// away from zero and clamped to 0..255. `progress` (may be null) gets one step
// per row and per column of each blurred sample and stops the blur between lines
// when cancelled, leaving `dst` partly written.
void GaussBlur(int width, int height, const unsigned char* src, int srcStride, unsigned char* dst, int dstStride,
               float sigma, const bool* flags, int channels, int bufferSize, float* buffer, ProgressData* progress);

// Direct separable convolution of 8-bit samples with a kernel of odd length,
// centred: every output is the weighted sum of the samples under the kernel
// divided by the sum of the weights that fall inside the line, rows into the
// float buffer, then columns, rounded half away from zero into 8 bits. Arguments
// as GaussBlur's; an empty or even-length kernel copies.
void ConvolveSeparable(int width, int height, const unsigned char* src, int srcStride, unsigned char* dst,
                       int dstStride, const std::vector<float>& kernel, const bool* flags, int channels,
                       int bufferSize, float* buffer, ProgressData* progress);

} // namespace ns_FastBlur

} // namespace DataStorage
} // namespace Ombri
