// The running-sum pass of the tiled blur, four lines at once. Compiled for
// SSE2/SSSE3 through a target attribute and reached only through the processor
// tier (ns_cltBlur::currentKernelTier).
//
// Bit-identical to TB_ProcessTile: each lane performs, per position, the same
// single-precision subtraction, multiplication and addition in the same order
// as the scalar loop (no contraction into fused multiply-add: the file is built
// with -ffp-contract=off and FMA is not among the target's features), and the
// indices are clamped the same way (clamping an index that is already in range
// changes nothing, so clamping a little more often is harmless).

#include "datastorage/imaging/GaussBlur_p.h"

#include <algorithm>
#include <cstddef>
#include <emmintrin.h>
#include <xmmintrin.h>

#define OMBRI_SSE_KERNEL __attribute__((target("sse2,ssse3")))

namespace Ombri {
namespace DataStorage {
namespace ns_cltBlur {

namespace {

constexpr int kTile = 64;

// The input rows of the four taps of position i.
struct Taps {
    const float* x1;  // i + r, added to the full box
    const float* x2;  // i - r - 1, removed from the full box
    const float* x3;  // i + r - 1, added to the inner box
    const float* x4;  // i - r, removed from the inner box
};

inline Taps tapsAt(const float* in, int inStride, int i, int r, int last, bool clampAll)
{
    int p1 = i + r;
    int p2 = i - r - 1;
    int p3 = i + r - 1;
    int p4 = i - r;
    if (clampAll) {
        p1 = std::clamp(p1, 0, last);
        p2 = std::clamp(p2, 0, last);
        p3 = std::clamp(p3, 0, last);
        p4 = std::clamp(p4, 0, last);
    }
    const size_t s = static_cast<size_t>(inStride);
    return Taps{in + static_cast<size_t>(p1) * s, in + static_cast<size_t>(p2) * s, in + static_cast<size_t>(p3) * s,
                in + static_cast<size_t>(p4) * s};
}

// One position for four lines: t = (x1 - x2) * outer + S; S = (x3 - x4) * inner + t.
OMBRI_SSE_KERNEL inline __m128 advance(const Taps& t, int j, __m128 sum, __m128 outer, __m128 inner)
{
    const __m128 a = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(t.x1 + j), _mm_load_ps(t.x2 + j)), outer);
    const __m128 u = _mm_add_ps(a, sum);
    const __m128 b = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(t.x3 + j), _mm_load_ps(t.x4 + j)), inner);
    return _mm_add_ps(b, u);
}

} // namespace

OMBRI_SSE_KERNEL void TB_ProcessTile_SSE(const float* in, float* out, float* sums, const TB_AlgData& alg, int tile,
                                         int length, int lines, int inStride, int outStride, bool transposeOut)
{
    const int r = alg.r;
    const int last = length - 1;
    const __m128 outer = _mm_set1_ps(alg.outer);
    const __m128 inner = _mm_set1_ps(alg.inner);
    const int lines4 = std::min(kTile, (lines + 3) & ~3);
    const int i0 = tile * kTile;
    const int i1 = std::min(i0 + kTile, length);

    if (!transposeOut) {
        for (int i = i0; i < i1; ++i) {
            const Taps t = tapsAt(in, inStride, i, r, last, i <= r || i >= length - r);
            float* o = out + static_cast<size_t>(i) * static_cast<size_t>(outStride);
            for (int j = 0; j < lines4; j += 4) {
                const __m128 s = advance(t, j, _mm_load_ps(sums + j), outer, inner);
                _mm_store_ps(sums + j, s);
                _mm_store_ps(o + j, s);
            }
        }
        return;
    }

    // Transposed: four consecutive positions of four lines form a 4 x 4 block that
    // is stored as four aligned rows of the output. The last group of the strip
    // may run past `length` into the output's padding.
    const int iEnd = (i1 + 3) & ~3;
    for (int i = i0; i < iEnd; i += 4) {
        const bool clampAll = i <= r || i >= length - r - 4;
        const Taps t0 = tapsAt(in, inStride, i, r, last, clampAll);
        const Taps t1 = tapsAt(in, inStride, i + 1, r, last, clampAll);
        const Taps t2 = tapsAt(in, inStride, i + 2, r, last, clampAll);
        const Taps t3 = tapsAt(in, inStride, i + 3, r, last, clampAll);
        for (int j = 0; j < lines4; j += 4) {
            __m128 s0 = advance(t0, j, _mm_load_ps(sums + j), outer, inner);
            __m128 s1 = advance(t1, j, s0, outer, inner);
            __m128 s2 = advance(t2, j, s1, outer, inner);
            __m128 s3 = advance(t3, j, s2, outer, inner);
            _mm_store_ps(sums + j, s3);
            // Lanes are lines; after the transposition each register holds one
            // line at the four positions.
            _MM_TRANSPOSE4_PS(s0, s1, s2, s3);
            float* o = out + static_cast<size_t>(j) * static_cast<size_t>(outStride) + i;
            _mm_store_ps(o, s0);
            _mm_store_ps(o + outStride, s1);
            _mm_store_ps(o + 2 * static_cast<size_t>(outStride), s2);
            _mm_store_ps(o + 3 * static_cast<size_t>(outStride), s3);
        }
    }
}

} // namespace ns_cltBlur
} // namespace DataStorage
} // namespace Ombri
