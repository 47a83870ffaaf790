#pragma once
// The vector tier's kernel table (FlfKernels_sse2.cpp), for the dispatcher.

#include "modes/clarifex/ClarifexSamples.h"
#include "modes/clarifex/ClarifexStretch.h"
#include "modes/clarifex/simd/FlfKernels.h"

namespace Ombri {
namespace Modes {
namespace Simd {

const FlfKernels& sse2FlfKernels();

// Scalar rules shared by both tiers for the samples the vector loops leave over.
// The table index of one sample: trunc(1000 v) clamped to 0..1000, NaN gives 0.
inline int remapIndex(float v)
{
    const float f = 1000.0f * v;
    if (!(f > 0.0f))
        return 0;
    if (f >= 1000.0f)
        return 1000;
    return static_cast<int>(f);
}

// The luminance and recombination rows by the scalar rule, from sample x0 on.
template <class T>
inline void luminanceRowScalarFrom(float* out, const T* const* ch, int count, int x0, int n)
{
    using Document::Filters::ClarifexSamples::luminanceOf;
    using Document::Filters::ClarifexSamples::readSample;
    const int c = count < 1 ? 1 : (count > 4 ? 4 : count);
    for (int x = x0; x < n; ++x) {
        float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int i = 0; i < c; ++i)
            v[i] = readSample(ch[i][x]);
        out[x] = luminanceOf<T>(c, v);
    }
}

inline void recombineTermsRowScalarFrom(float* y, float* f, const float* lum, const float* flt, int x0, int n,
                                        const Document::Filters::ClarifexStretch::Stretch& st)
{
    for (int x = x0; x < n; ++x) {
        y[x] = lum[x] + 0.01f;
        f[x] = st(flt[x]);
    }
}

template <class T>
inline void recombineRowScalarFrom(T* dst, const T* v, const float* y, const float* f, int x0, int n,
                                   bool complement)
{
    using Document::Filters::ClarifexSamples::readSample;
    using Document::Filters::ClarifexSamples::recombine;
    if (complement)
        for (int x = x0; x < n; ++x)
            dst[x] = recombine<T, true, true>(readSample(v[x]), y[x], f[x], 1.0f);
    else
        for (int x = x0; x < n; ++x)
            dst[x] = recombine<T, false, true>(readSample(v[x]), y[x], f[x], 1.0f);
}

void shrinkRowScalarRange(const float* in, int w, float* out, const float* kernel, int r, int o0, int o1);
void expandRowScalarRange(const float* in, int inW, float* out, int outW, const float* pe, const float* po, int a,
                          int l0, int l1);

} // namespace Simd
} // namespace Modes
} // namespace Ombri
