#pragma once
// Runs one instance of the interpolation row kernels (IpolKernels.h) chosen by
// its tier and sample-type codes at run time, so that a caller can compare the
// tiers of an instance, or check it on odd shapes, without compiling the kernel
// templates again. Only the instances the library builds are reached.

#include "datastorage/core/Geometry.h"
#include "datastorage/core/simd/InstructionTraits.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {

enum class IpolKernel : int {
    Ipol,     // ipol: dst, a, b, t; no factor
    IpolMa,   // ipol_ma: factor q, dst, a, b; no t
    Ipol3Ma,  // ipol3_ma: factor op, dst, a, b, t
};

// The sample-type codes of one instance (-1 8-bit, -2 16-bit, -3 float): m is the
// factor's type (ignored by ipol), d the destination's, a, b, t the operands'
// (t ignored by ipol_ma).
struct IpolKernelTypes {
    int m, d, a, b, t;
};

// Calls Eval of the kernel instance with tier `tier` (isScalar or isSSE2) and the
// given types, with pointers into buffers of those types; `factor` points to one
// sample of type m. The caller makes sure the processor runs the tier. False,
// and nothing called, when the library has no such instance.
bool RunIpolKernel(IpolKernel kernel, eInstructionSet tier, const IpolKernelTypes& types,
                   const Detail::SizeT<int>& size, const void* factor, void* dst, const void* a, const void* b,
                   const void* t);

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
