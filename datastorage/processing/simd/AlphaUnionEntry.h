#pragma once
// One alpha union row kernel instance (AlphaUnionKernels.h) chosen at run time by
// its tier and the sample-type codes of its operands, so that a test or a
// benchmark can run both tiers of every instance, for instance to compare them
// bit for bit, without compiling the kernels again. It only calls the instances
// the library already builds.

#include "datastorage/core/simd/InstructionTraits.h"
#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {

// Runs alpha_blend<tier, void, D, A, B>::Eval(size, dst, a, b) when `withOpacity`
// is false, alpha_blend_ma<tier, void, float, D, A, B>::Eval(size, opacity, dst,
// a, b) when it is true; d, a and b are the codes of D, A and B (-1 8-bit, -2
// 16-bit, -3 float). The buffers follow the kernels' rules. Returns false, and
// runs nothing, for a tier or a code that has no instance. The caller makes sure
// that the processor runs the tier it asks for.
bool runAlphaUnionKernel(eInstructionSet tier, int d, int a, int b, bool withOpacity, float opacity,
                         const Detail::SizeT<int>& size, void* dst, const void* pa, const void* pb);

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
