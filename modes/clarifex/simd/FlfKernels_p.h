#pragma once
// The vector tier's kernel table (FlfKernels_sse2.cpp), for the dispatcher.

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

void shrinkRowScalarRange(const float* in, int w, float* out, const float* kernel, int r, int o0, int o1);
void expandRowScalarRange(const float* in, int inW, float* out, int outW, const float* pe, const float* po, int a,
                          int l0, int l1);

} // namespace Simd
} // namespace Modes
} // namespace Ombri
