#pragma once
// One Normal blend kernel instance (BlendKernels.h) chosen at run time by its
// tier and the sample-type codes of its operands, so that a test or a benchmark
// can run both tiers of every instance, for instance to compare them bit for
// bit, without compiling the kernels again. It only calls the instances the
// library already builds.

#include "datastorage/core/Geometry.h"
#include "datastorage/core/simd/InstructionTraits.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {

enum class NormalBlendKernel : int {
    Full,       // blend_0: the scalar is ignored
    Opacity,    // blend_ma: the scalar is the opacity
    Constant,   // blend_0_ma: the scalar is the constant top weight
};

// The sample-type codes of one instance (-1 8-bit, -2 16-bit, -3 float): r the
// destination's, x1 that of the bottom colour and alpha, x2 the top colour's, a2
// the top alpha's.
struct NormalBlendTypes {
    int r, x1, x2, a2;
};

// Calls Eval of the kernel instance of tier `tier` (isScalar or isSSE2) with the
// given types, with pointers into buffers of those types. The caller makes sure
// the processor runs the tier. False, and nothing called, when the library has
// no such instance.
bool runNormalBlendKernel(NormalBlendKernel kernel, eInstructionSet tier, const NormalBlendTypes& types,
                          const Detail::SizeT<int>& size, float scalar, void* dst, const void* x1, const void* a1,
                          const void* x2, const void* a2);

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
