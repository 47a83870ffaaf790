#pragma once
// The vector tier's kernel table (FlfKernels_sse2.cpp), for the dispatcher.

#include "modes/clarifex/simd/FlfKernels.h"

namespace Ombri {
namespace Modes {
namespace Simd {

const FlfKernels& sse2FlfKernels();

// Scalar rules shared by both tiers for the samples the vector loops leave over.
void shrinkRowScalarRange(const float* in, int w, float* out, const float* kernel, int r, int o0, int o1);
void expandRowScalarRange(const float* in, int inW, float* out, int outW, const float* pe, const float* po, int a,
                          int l0, int l1);

} // namespace Simd
} // namespace Modes
} // namespace Ombri
