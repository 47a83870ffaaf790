#pragma once
// Runs one row kernel instance of the sample arithmetic (ArithKernels.h), picked
// at run time by tier and sample-type codes, without naming its template: for
// comparing the two tiers of one kernel, or checking one instance on odd shapes,
// from code that should not instantiate the kernels again.
//
// tier: isScalar or isSSE2. The entry does not ask InstructionTraits (so that
// both tiers can be compared while the operations are capped to the scalar
// tier): the caller makes sure the processor has the tier it asks for.
// Codes: -1 8-bit, -2 16-bit, -3 float; each pointer is of its operand's sample
// type, the buffers follow the rules of ArithKernels.h.
// Returns false, and runs nothing, for a tier or code that has no instance.

#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {

enum class ArithKernel : int { Mul, Add, Sub };

// result = a * b, a + b or a - b: Simd::mul, add, sub<tier, void, R, A, B>::Eval.
bool RunArithKernel(ArithKernel kernel, int tier, int r, int a, int b, const Detail::SizeT<int>& size,
                    void* result, const void* first, const void* second);

// dst = src scaled by the opacity m: Simd::mul_ma<tier, void, float, D, S>::Eval.
bool RunOpacityScaleKernel(int tier, int d, int s, const Detail::SizeT<int>& size, float m, void* dst,
                           const void* src);

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
