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
// 0xFFFF). The nodes hold p - 0x8000 and `wv` holds w - 0x8000 (K = 0x8000),
// so that signed 16-bit multiply-adds of node pairs serve:
// T = sum (w - K)(p - K) + K sum (p - K) + K 0xFFFF, worked out modulo 2^32,
// which is exact as T itself fits. The truncating division is the floor q of
// U / 0xFFFF, U = T + 0x7FFF, plus one where s + 0x7FFF is negative (q < p0)
// and the division is not exact. That floor is (U + (U >> 16) + 1) >> 16 for
// every U up to 0xFFFE8000, the largest there is (checked exhaustively). The
// result lies between the four node values, so the engine's clamp to 0..0xFFFF
// never acts.
inline __m128i Tetrahedral4(const uint16_t* p0, int32_t step1, int32_t step2, int32_t all, __m128i wv)
{
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + step1));
    const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + step2));
    const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + all));
    const __m128i w01 = _mm_shuffle_epi32(wv, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128i w23 = _mm_shuffle_epi32(wv, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128i p01 = _mm_unpacklo_epi16(a, b);
    const __m128i p23 = _mm_unpacklo_epi16(c, d);
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i products = _mm_add_epi32(_mm_madd_epi16(p01, w01), _mm_madd_epi16(p23, w23));
    const __m128i sums = _mm_add_epi32(_mm_madd_epi16(p01, ones), _mm_madd_epi16(p23, ones));
    // U = T + 0x7FFF, the constants K 0xFFFF + 0x7FFF folded together.
    const __m128i u = _mm_add_epi32(_mm_add_epi32(products, _mm_slli_epi32(sums, 15)), _mm_set1_epi32(0x7FFFFFFF));
    const __m128i q = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(u, _mm_srli_epi32(u, 16)), _mm_set1_epi32(1)), 16);
    const __m128i rem = _mm_add_epi32(_mm_sub_epi32(u, _mm_slli_epi32(q, 16)), q);
    // q < p0 compared as q - K < p0 - K, the node's value sign-extended.
    const __m128i a32 = _mm_srai_epi32(_mm_unpacklo_epi16(a, a), 16);
    const __m128i below = _mm_cmplt_epi32(_mm_sub_epi32(q, _mm_set1_epi32(0x8000)), a32);
    const __m128i inexact = _mm_xor_si128(_mm_cmpeq_epi32(rem, _mm_setzero_si128()), _mm_set1_epi32(-1));
    return _mm_sub_epi32(q, _mm_and_si128(below, inexact));
}

// Two pixels' four 32-bit values of at most 0xFFFF to eight 16-bit values,
// the first pixel in the low half.
inline __m128i Narrow2(__m128i v, __m128i w)
{
    const __m128i bias = _mm_set1_epi32(0x8000);
    return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(v, bias), _mm_sub_epi32(w, bias)), _mm_set1_epi16(-0x8000));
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

// (v + 127) / 257 is (mulhi(v, 65281) + 127) >> 8 for every 16-bit v.
inline __m128i ToBytes(__m128i v)
{
    const __m128i o = _mm_mulhi_epu16(v, _mm_set1_epi16(static_cast<short>(65281)));
    return _mm_srli_epi16(_mm_add_epi16(o, _mm_set1_epi16(127)), 8);
}

// One pixel's N outputs, the low half of `v`.
template <int N, class Out>
inline void Store1(__m128i v, Out* d)
{
    if constexpr (sizeof(Out) == 1) {
        const __m128i o = ToBytes(v);
        const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(o, o)));
        std::memcpy(d, &bytes, N);
    } else {
        const uint64_t words = static_cast<uint64_t>(_mm_cvtsi128_si64(v));
        std::memcpy(d, &words, N * 2);
    }
}

// Two pixels' N outputs, `outSamples` apart, the halves of `v`; with `Spare`
// one more sample is written per pixel (N is 3 then, so four samples).
template <int N, bool Spare, class Out>
inline void Store2(__m128i v, Out* d, int outSamples)
{
    constexpr int kWritten = Spare ? 4 : N;
    if constexpr (sizeof(Out) == 1) {
        const __m128i o = ToBytes(v);
        const uint64_t bytes = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(o, o)));
        const uint32_t first = uint32_t(bytes), second = uint32_t(bytes >> 32);
        std::memcpy(d, &first, kWritten);
        std::memcpy(d + outSamples, &second, kWritten);
    } else {
        const uint64_t first = static_cast<uint64_t>(_mm_cvtsi128_si64(v));
        const uint64_t second = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
        std::memcpy(d, &first, kWritten * 2);
        std::memcpy(d + outSamples, &second, kWritten * 2);
    }
}

// Schedule: eight pixels at a time are ordered side by side in 16-bit lanes
// (largest, middle and smallest fraction, the corner weights and the order
// code), then interpolated one by one, four outputs side by side.
template <int N, bool Spare, class Out>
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
        // The weights less 0x8000: w0 = 0xFFFF - r1, w1 = r1 - r2,
        // w2 = r2 - r3, w3 = r3 (the bias cancels in the differences).
        const __m128i flip = _mm_set1_epi16(-0x8000);
        const __m128i w0 = _mm_xor_si128(r1, _mm_set1_epi16(-1));
        const __m128i w1 = _mm_xor_si128(_mm_sub_epi16(r1, r2), flip);
        const __m128i w2 = _mm_xor_si128(_mm_sub_epi16(r2, r3), flip);
        const __m128i w3 = r3;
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

        // Pixels in pairs, which share the narrowing and the 8-bit rounding.
        // Where the pixel has a sample after its outputs (`spare`), the
        // outputs go out in one store of N + 1 samples and the spare sample
        // is written afterwards by the caller.
        const int n = count - g < 8 ? count - g : 8;
        int k = 0;
        for (; k + 1 < n; k += 2, d += 2 * outSamples) {
            const uint64_t steps0 = grid.orderSteps[codes[k]];
            const uint64_t steps1 = grid.orderSteps[codes[k + 1]];
            const __m128i v0 = Tetrahedral4(grid.nodes + cells.origins[g + k], int32_t(uint32_t(steps0)),
                                            int32_t(uint32_t(steps0 >> 32)), grid.all,
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + k)));
            const __m128i v1 = Tetrahedral4(grid.nodes + cells.origins[g + k + 1], int32_t(uint32_t(steps1)),
                                            int32_t(uint32_t(steps1 >> 32)), grid.all,
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + k + 1)));
            const __m128i v = Narrow2(v0, v1);
            Store2<N, Spare>(v, d, outSamples);
        }
        if (k < n) {
            const uint64_t steps = grid.orderSteps[codes[k]];
            const __m128i v0 = Tetrahedral4(grid.nodes + cells.origins[g + k], int32_t(uint32_t(steps)),
                                            int32_t(uint32_t(steps >> 32)), grid.all,
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + k)));
            Store1<N>(Narrow2(v0, v0), d);
            d += outSamples;
        }
    }
}

} // namespace

void TetrahedralBlock_SSE2(const sTetraGrid& grid, const sTetraCells& cells, int count, int outputs, int outBytes,
                           void* out, int outSamples)
{
    // Three outputs with a fourth sample after them (the alpha, written by
    // the caller afterwards) go out as four.
    const bool spare = outputs == 3 && outSamples >= 4;
    if (outBytes == 1) {
        auto* d = static_cast<uint8_t*>(out);
        if (outputs == 4)
            Block<4, false>(grid, cells, count, d, outSamples);
        else if (spare)
            Block<3, true>(grid, cells, count, d, outSamples);
        else
            Block<3, false>(grid, cells, count, d, outSamples);
    } else {
        auto* d = static_cast<uint16_t*>(out);
        if (outputs == 4)
            Block<4, false>(grid, cells, count, d, outSamples);
        else if (spare)
            Block<3, true>(grid, cells, count, d, outSamples);
        else
            Block<3, false>(grid, cells, count, d, outSamples);
    }
}

} // namespace Simd
} // namespace CMM
} // namespace Ombri
