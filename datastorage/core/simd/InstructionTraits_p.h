#pragma once
// The pieces of the processor tier decision, as pure functions, so that every
// feature combination can be checked without the processor that has it.

namespace Ombri {
namespace DataStorage {
namespace Simd {

// CPUID leaf 1 EDX bits the vector tier needs: FPU (0), CMOV (15), MMX (23),
// FXSR (24), SSE (25), SSE2 (26).
constexpr unsigned kLeaf1EdxMask = 0x07808001u;
// CPUID leaf 1 ECX bit 9: SSSE3.
constexpr unsigned kLeaf1EcxSsse3 = 1u << 9;

// The tier for a processor whose CPUID leaf 0 reports `maxLeaf` as its highest
// standard leaf and whose leaf 1 reports `leaf1Ecx` and `leaf1Edx` (ignored when
// maxLeaf is 0): isSSE2 when every needed feature bit is set, isScalar otherwise.
int tierFromCpuid(unsigned maxLeaf, unsigned leaf1Ecx, unsigned leaf1Edx);

// True when the value of the environment variable OMBRI_SIMD (null when unset)
// asks for the scalar tier: exactly "0".
bool scalarTierForced(const char* ombriSimd);

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
