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

    // Caps the tier that Current() reports (isScalar runs every operation on its
    // scalar loops, isSSE2 lifts the cap); the cap never raises the tier above
    // what the processor and OMBRI_SIMD allow. For tests and comparisons that
    // run the same operation on both tiers in one process: set it while no
    // operation runs on another thread.
    static void SetTierLimit(int tier);
    static int TierLimit();
};

// Holds a tier cap for a scope and restores the previous one.
class ScopedTierLimit {
public:
    explicit ScopedTierLimit(int tier) : m_previous(InstructionTraits::TierLimit()) { InstructionTraits::SetTierLimit(tier); }
    ~ScopedTierLimit() { InstructionTraits::SetTierLimit(m_previous); }
    ScopedTierLimit(const ScopedTierLimit&) = delete;
    ScopedTierLimit& operator=(const ScopedTierLimit&) = delete;

private:
    int m_previous;
};

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
