#pragma once
// The processor's vector tier, computed once per process.

namespace Ombri {
namespace DataStorage {
namespace Simd {

enum eInstructionSet : int {
    isScalar = 0,  // no vector kernel may run
    isSSE2 = 1,    // the SSE2/SSSE3 kernels may run
};

struct InstructionTraits {
    // 1 when the processor has FPU, CMOV, MMX, FXSR, SSE, SSE2 (CPUID leaf 1 EDX
    // mask 0x07808001) and SSSE3 (leaf 1 ECX bit 9), 0 otherwise. The environment
    // variable OMBRI_SIMD=0 forces 0. Thread-safe; computed on the first call.
    static int Current();
};

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
