#pragma once
// Interleaving of planar 8-bit tile rows into 4-byte texels, the inner loop of
// direct display texels. The scalar loop in TextureCacheEntry.cpp is the
// reference; this kernel gives the same bytes.

namespace Ombri {
namespace GPU {
namespace Simd {

// n texels at `out` (4 bytes each, caller-owned), byte j of texel k taken from
// row j at k: rows of n 8-bit samples, caller-owned, not overlapping `out`.
// SSE2; reach it only when the processor tier query grants the vector tier.
void Interleave4_SSE2(unsigned char* out, const unsigned char* r0, const unsigned char* r1, const unsigned char* r2,
                      const unsigned char* r3, int n);

} // namespace Simd
} // namespace GPU
} // namespace Ombri
