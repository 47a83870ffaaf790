#pragma once
// Box pre-reduction of sample buffers by whole factors, in place: the buffer of
// width x height pixels is cut into fx x fy blocks from the top left (the last
// column and row of blocks may be narrower), and each block becomes its mean.
// Integer means truncate; sums are 64-bit, so no block size can overflow them.
//
// Buffers: `n` interleaved samples per pixel of type T, row pitch width * n
// samples; the caller owns them and the accumulators, which are resized here.

#include <cstdint>
#include <type_traits>
#include <vector>

namespace Ombri {
namespace DataStorage {

template <class T>
using BoxAccumulator = typename std::conditional<std::is_floating_point<T>::value, float, uint64_t>::type;

// The reduced image keeps the row pitch of the buffer (block (k, l) at pixel (k, l)).
template <class T>
void BoxReduce(int fx, int fy, int width, int height, T* buffer, std::vector<BoxAccumulator<T>>& acc, int n);

// One channel, the reduced image compacted to a row pitch of ceil(width / fx).
template <class T>
void BoxReduce(int fx, int fy, int width, int height, T* buffer, std::vector<BoxAccumulator<T>>& acc);

// Colour means weighted by alpha (alpha / max for integer types); a block whose
// weight is below 1e-5 takes its plain sum. Integer results round half away
// from zero. The alpha buffer (one sample per pixel, pitch width) is unchanged.
template <class T>
void BoxReduceWeighted(int fx, int fy, int width, int height, T* colour, std::vector<float>& acc, const T* alpha,
                       std::vector<float>& weights, int n);

// One colour channel, compacted as the one-channel BoxReduce.
template <class T>
void BoxReduceAlphaWeighted(int fx, int fy, int width, int height, T* colour, std::vector<float>& acc,
                            const T* alpha, std::vector<float>& weights);

// Several colour channels weighted by one alpha, each in a planar buffer of its
// own (one sample per pixel, pitch width; `colours` holds `channels` of them):
// every buffer ends exactly as BoxReduceWeightedInto with n = 1 leaves it, the
// weights of a row worked out once for all channels. Results with a row pitch
// of `outPitch` pixels; the caller owns every buffer.
template <class T>
void BoxReduceWeightedPlanar(int fx, int fy, int width, int height, T* const* colours, int channels,
                             const T* alpha, std::vector<float>& acc, std::vector<float>& weights, int outPitch);

// The core both forms share: results written with a row pitch of `outPitch` pixels.
template <class T>
void BoxReduceInto(int fx, int fy, int width, int height, T* buffer, std::vector<BoxAccumulator<T>>& acc, int n,
                   int outPitch);
template <class T>
void BoxReduceWeightedInto(int fx, int fy, int width, int height, T* colour, std::vector<float>& acc,
                           const T* alpha, std::vector<float>& weights, int n, int outPitch);

} // namespace DataStorage
} // namespace Ombri
