#include "cmm/simd/TetrahedralBlock.h"

#include <emmintrin.h>

#include <cstring>

namespace Ombri {
namespace CMM {
namespace Simd {

namespace {

// The engine's interpolation, p0 + (s + 0x7FFF) / 0xFFFF (truncating) with
// s = r1 (p1 - p0) + r2 (p2 - p1) + r3 (p3 - p2), for the four outputs side by
// side in 32-bit lanes. With the plan's weights, s = T - 0xFFFF p0 where
// T = w0 p0 + w1 p1 + w2 p2 + w3 p3 fits 32 unsigned bits (the weights sum to
// 0xFFFF). The truncating division is the floor q of U / 0xFFFF, U = T + 0x7FFF,
// plus one where s + 0x7FFF is negative (q < p0) and the division is not exact.
// That floor is (U + (U >> 16) + 1) >> 16 for every U up to 0xFFFE8000, the
// largest there is (checked exhaustively). The result lies between the four
// node values, so the engine's clamp to 0..0xFFFF never acts.
inline __m128i Tetrahedral4(const sTetraPlan& plan)
{
    const uint16_t* p0 = plan.p0;
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + plan.step1));
    const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + plan.step2));
    const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + plan.all));
    __m128i wv = _mm_cvtsi64_si128(static_cast<long long>(plan.weights));
    wv = _mm_unpacklo_epi16(wv, wv);
    const __m128i w01 = _mm_unpacklo_epi32(wv, wv);
    const __m128i w23 = _mm_unpackhi_epi32(wv, wv);
    const __m128i p01 = _mm_unpacklo_epi64(a, b);
    const __m128i p23 = _mm_unpacklo_epi64(c, d);
    const __m128i lo01 = _mm_mullo_epi16(p01, w01);
    const __m128i hi01 = _mm_mulhi_epu16(p01, w01);
    const __m128i lo23 = _mm_mullo_epi16(p23, w23);
    const __m128i hi23 = _mm_mulhi_epu16(p23, w23);
    __m128i t = _mm_add_epi32(_mm_unpacklo_epi16(lo01, hi01), _mm_unpackhi_epi16(lo01, hi01));
    t = _mm_add_epi32(t, _mm_add_epi32(_mm_unpacklo_epi16(lo23, hi23), _mm_unpackhi_epi16(lo23, hi23)));
    const __m128i u = _mm_add_epi32(t, _mm_set1_epi32(0x7FFF));
    const __m128i q = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(u, _mm_srli_epi32(u, 16)), _mm_set1_epi32(1)), 16);
    const __m128i rem = _mm_add_epi32(_mm_sub_epi32(u, _mm_slli_epi32(q, 16)), q);
    const __m128i a32 = _mm_unpacklo_epi16(a, _mm_setzero_si128());
    const __m128i below = _mm_cmplt_epi32(q, a32);
    const __m128i inexact = _mm_xor_si128(_mm_cmpeq_epi32(rem, _mm_setzero_si128()), _mm_set1_epi32(-1));
    const __m128i v = _mm_sub_epi32(q, _mm_and_si128(below, inexact));
    // Four 32-bit values of at most 0xFFFF to four 16-bit values in the low half.
    const __m128i bias = _mm_set1_epi32(0x8000);
    return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(v, bias), _mm_sub_epi32(v, bias)), _mm_set1_epi16(-0x8000));
}

template <int N, class Out>
void Block(const sTetraPlan* plans, int count, Out* d, int outSamples)
{
    for (int k = 0; k < count; ++k, d += outSamples) {
        const __m128i v = Tetrahedral4(plans[k]);
        if constexpr (sizeof(Out) == 1) {
            // (v + 127) / 257 is (mulhi(v, 65281) + 127) >> 8 for every 16-bit v.
            __m128i o = _mm_mulhi_epu16(v, _mm_set1_epi16(static_cast<short>(65281)));
            o = _mm_srli_epi16(_mm_add_epi16(o, _mm_set1_epi16(127)), 8);
            const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(o, o)));
            std::memcpy(d, &bytes, N);
        } else {
            const uint64_t words = static_cast<uint64_t>(_mm_cvtsi128_si64(v));
            std::memcpy(d, &words, N * 2);
        }
    }
}

} // namespace

void TetrahedralBlock_SSE2(const sTetraPlan* plans, int count, int outputs, int outBytes, void* out, int outSamples)
{
    if (outBytes == 1) {
        auto* d = static_cast<uint8_t*>(out);
        outputs == 3 ? Block<3>(plans, count, d, outSamples) : Block<4>(plans, count, d, outSamples);
    } else {
        auto* d = static_cast<uint16_t*>(out);
        outputs == 3 ? Block<3>(plans, count, d, outSamples) : Block<4>(plans, count, d, outSamples);
    }
}

} // namespace Simd
} // namespace CMM
} // namespace Ombri
