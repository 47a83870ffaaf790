#pragma once
// Row kernels of the fast local Laplacian filter and of the Clarifex core's
// luminance, histogram and recombination: the arithmetic of one row of each pass, once as the scalar reference and once for the vector tier, chosen
// at run time. Both give bit-identical results for every input: each sample is
// computed by the same float operations in the same order (the vector kernels
// only compute four neighbouring samples at once).
//
// Buffers: 32-bit float samples (the colour samples of the luminance and the
// recombination in their own type), contiguous, owned by the caller; `out` never overlaps an input
// unless said so.

#include <cstdint>

#include "modes/clarifex/ClarifexStretch.h"

namespace Ombri {
namespace Modes {
namespace Simd {

struct FlfKernels {
    // out[o] for o in 0..(w+1)/2-1: the samples in[x], x from max(0, 2o - r) to
    // min(2o + r, w - 1), weighted by kernel[x - 2o + r] and summed in increasing
    // x, divided by the sum of the weights used (summed in the same order).
    void (*shrinkRow)(const float* in, int w, float* out, const float* kernel, int r);
    // The doubling blur in polyphase form: out[2l] from in[m], m from
    // max(0, l - a) to min(inW - 1, l + a), weighted by pe[m - l + a], divided by
    // the sum of the weights used; out[2l + 1] (when below outW) the same with po.
    void (*expandRow)(const float* in, int inW, float* out, int outW, const float* pe, const float* po, int a);
    // out[x] = (rows[0][x] w[0] + rows[1][x] w[1] + ...) / wsum, summed in order.
    void (*combineRows)(float* out, const float* const* rows, const float* w, int taps, float wsum, int n);
    // With v = |g[x] - level|: when v < step, lout[x] += (1 - v / step) c (w[x] - e[x]);
    // otherwise lout[x] is left as it is.
    void (*accumulateRow)(float* lout, const float* w, const float* e, const float* g, int n, float level,
                          float step, float c);
    // out[x] = a[x] - b[x]; out may be a.
    void (*subtractRow)(float* out, const float* a, const float* b, int n);
    // out[x] = a[x] + b[x]; out may be a.
    void (*addRow)(float* out, const float* a, const float* b, int n);
    // out[x] = table[index(in[x])], index(v) = trunc(1000 v) clamped to 0..1000,
    // NaN giving 0 (the remapping table has 1001 entries).
    void (*remapRow)(float* out, const float* in, const float* table, int n);
    // out[b][x] = tables[b][index(in[x])] for b in 0..count-1: remapRow through
    // several tables, the index taken once per sample.
    void (*remapRows)(float* const* out, const float* in, const float* const* tables, int count, int n);
    // *lo becomes the least of *lo and of the samples g[0..n-1] that are not
    // NaN, *hi the greatest. Between a zero and a negative zero either may stay
    // (the tiers may differ there; nothing compares them apart).
    void (*rangeRow)(const float* g, int n, float* lo, float* hi);
    // bins[x] = the histogram bin of in[x] over min..min + range, as the
    // stretch defines it: b = 3000 (in[x] - min) / range, 0 unless b is above 0
    // (NaN too), 2999 from 2999 on, trunc(b) between.
    void (*binRow)(int* bins, const float* in, int n, float min, float range);

    // out[x] = the luminance of pixel x (ClarifexSamples::luminanceOf) from
    // `count` colour channels (1, 3 or 4), each read as ClarifexSamples::readSample
    // reads it.
    void (*luminanceRow8)(float* out, const uint8_t* const* channels, int count, int n);
    void (*luminanceRow16)(float* out, const uint16_t* const* channels, int count, int n);
    void (*luminanceRowFloat)(float* out, const float* const* channels, int count, int n);
    // The recombination's per-pixel terms: y[x] = lum[x] + 0.01 and f[x] the
    // stretch of flt[x].
    void (*recombineTermsRow)(float* y, float* f, const float* lum, const float* flt, int n,
                              const Document::Filters::ClarifexStretch::Stretch& st);
    // One row of a colour channel recombined with the power 1, as
    // ClarifexSamples::recombine gives each sample: dst[x] from the source
    // sample v[x] and the terms y[x] and f[x]; `complement` for CMYK inks.
    void (*recombineRow8)(uint8_t* dst, const uint8_t* v, const float* y, const float* f, int n, bool complement);
    void (*recombineRow16)(uint16_t* dst, const uint16_t* v, const float* y, const float* f, int n,
                           bool complement);
    void (*recombineRowFloat)(float* dst, const float* v, const float* y, const float* f, int n, bool complement);
};

// The kernels of a tier (DataStorage::Simd::isScalar or isSSE2); the caller makes
// sure the processor has it. An unknown tier gives the scalar kernels.
const FlfKernels& flfKernels(int tier);
// The kernels of the processor's tier (InstructionTraits::Current()).
const FlfKernels& currentFlfKernels();

} // namespace Simd
} // namespace Modes
} // namespace Ombri
