#include "cmm/simd/TetrahedralBlock.h"

#include <emmintrin.h>

#include <cstring>

namespace Ombri {
namespace CMM {
namespace Simd {

namespace {

// The engine's interpolation, p0 + (s + 0x7FFF) / 0xFFFF (truncating) with
// s = r1 (p1 - p0) + r2 (p2 - p1) + r3 (p3 - p2), for the four outputs side by
// side in 32-bit lanes. With the corner weights w0 = 0xFFFF - r1, w1 = r1 - r2,
// w2 = r2 - r3, w3 = r3, s = T - 0xFFFF p0 where
// T = w0 p0 + w1 p1 + w2 p2 + w3 p3 fits 32 unsigned bits (the weights sum to
// 0xFFFF). The truncating division is the floor q of U / 0xFFFF, U = T + 0x7FFF,
// plus one where s + 0x7FFF is negative (q < p0) and the division is not exact.
// That floor is (U + (U >> 16) + 1) >> 16 for every U up to 0xFFFE8000, the
// largest there is (checked exhaustively). The result lies between the four
// node values, so the engine's clamp to 0..0xFFFF never acts.
inline __m128i Tetrahedral4(const uint16_t* p0, int32_t step1, int32_t step2, int32_t all, __m128i wv)
{
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + step1));
    const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + step2));
    const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + all));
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

// The high halves of the 64-bit lanes of a and b, as four 32-bit lanes.
inline __m128i HighHalves(__m128i a, __m128i b)
{
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
}

// The fractions of eight pixels along one axis as 16-bit lanes less 0x8000, so
// that signed comparisons order them.
inline __m128i BiasedFractions(const uint64_t* cells)
{
    const __m128i bias = _mm_set1_epi32(0x8000);
    const __m128i lo = HighHalves(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 2)));
    const __m128i hi = HighHalves(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 4)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 6)));
    return _mm_packs_epi32(_mm_sub_epi32(lo, bias), _mm_sub_epi32(hi, bias));
}

// Schedule: eight pixels at a time are ordered side by side in 16-bit lanes
// (largest, middle and smallest fraction, the corner weights and the order
// code), then interpolated one by one, four outputs side by side.
template <int N, class Out>
void Block(const sTetraGrid& grid, const sTetraCells& cells, int count, Out* d, int outSamples)
{
    alignas(16) uint64_t weights[8];
    alignas(16) uint16_t codes[8];
    for (int g = 0; g < count; g += 8) {
        const __m128i x = BiasedFractions(cells.cells[0] + g);
        const __m128i y = BiasedFractions(cells.cells[1] + g);
        const __m128i z = BiasedFractions(cells.cells[2] + g);
        const __m128i hiXY = _mm_max_epi16(x, y), loXY = _mm_min_epi16(x, y);
        const __m128i r1 = _mm_max_epi16(hiXY, z);
        const __m128i r3 = _mm_min_epi16(loXY, z);
        const __m128i r2 = _mm_max_epi16(loXY, _mm_min_epi16(hiXY, z));
        // w0 = 0xFFFF - r1, w1 = r1 - r2, w2 = r2 - r3, w3 = r3 (the bias
        // cancels in the differences).
        const __m128i w0 = _mm_xor_si128(r1, _mm_set1_epi16(0x7FFF));
        const __m128i w1 = _mm_sub_epi16(r1, r2);
        const __m128i w2 = _mm_sub_epi16(r2, r3);
        const __m128i w3 = _mm_xor_si128(r3, _mm_set1_epi16(-0x8000));
        const __m128i w01lo = _mm_unpacklo_epi16(w0, w1), w23lo = _mm_unpacklo_epi16(w2, w3);
        const __m128i w01hi = _mm_unpackhi_epi16(w0, w1), w23hi = _mm_unpackhi_epi16(w2, w3);
        _mm_store_si128(reinterpret_cast<__m128i*>(weights), _mm_unpacklo_epi32(w01lo, w23lo));
        _mm_store_si128(reinterpret_cast<__m128i*>(weights + 2), _mm_unpackhi_epi32(w01lo, w23lo));
        _mm_store_si128(reinterpret_cast<__m128i*>(weights + 4), _mm_unpacklo_epi32(w01hi, w23hi));
        _mm_store_si128(reinterpret_cast<__m128i*>(weights + 6), _mm_unpackhi_epi32(w01hi, w23hi));
        // Code bits set where the comparison fails, then flipped.
        const __m128i below = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi16(y, x), _mm_set1_epi16(1)),
                         _mm_and_si128(_mm_cmpgt_epi16(z, y), _mm_set1_epi16(2))),
            _mm_and_si128(_mm_cmpgt_epi16(z, x), _mm_set1_epi16(4)));
        _mm_store_si128(reinterpret_cast<__m128i*>(codes), _mm_xor_si128(below, _mm_set1_epi16(7)));

        const int n = count - g < 8 ? count - g : 8;
        for (int k = 0; k < n; ++k, d += outSamples) {
            const uint64_t steps = grid.orderSteps[codes[k]];
            const __m128i v = Tetrahedral4(grid.nodes + cells.origins[g + k], int32_t(uint32_t(steps)), int32_t(uint32_t(steps >> 32)),
                                           grid.all, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + k)));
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
}

} // namespace

void TetrahedralBlock_SSE2(const sTetraGrid& grid, const sTetraCells& cells, int count, int outputs, int outBytes,
                           void* out, int outSamples)
{
    if (outBytes == 1) {
        auto* d = static_cast<uint8_t*>(out);
        outputs == 3 ? Block<3>(grid, cells, count, d, outSamples) : Block<4>(grid, cells, count, d, outSamples);
    } else {
        auto* d = static_cast<uint16_t*>(out);
        outputs == 3 ? Block<3>(grid, cells, count, d, outSamples) : Block<4>(grid, cells, count, d, outSamples);
    }
}

} // namespace Simd
} // namespace CMM
} // namespace Ombri
