#include "cmm/simd/TetrahedralBlock.h"

#include <tmmintrin.h>

#include <cstring>

// Everything here is reached only through the vector tier, which the
// processor grants with SSSE3 (the byte shuffle of the division).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("ssse3")
#endif

namespace Ombri {
namespace CMM {
namespace Simd {

namespace {

// The engine's interpolation, p0 + (s + 0x7FFF) / 0xFFFF (truncating) with
// s = r1 (p1 - p0) + r2 (p2 - p1) + r3 (p3 - p2), for the four outputs side by
// side. With the corner weights w0 = 0xFFFF - r1, w1 = r1 - r2, w2 = r2 - r3,
// w3 = r3, s = T - 0xFFFF p0 where T = w0 p0 + w1 p1 + w2 p2 + w3 p3 fits 32
// unsigned bits (the weights sum to 0xFFFF). The nodes hold p - 0x8000 and
// `wv` holds w - 0x8000 (K = 0x8000), so that signed 16-bit multiply-adds of
// node pairs serve: T = sum (w - K)(p - K) + K sum (p - K) + K 0xFFFF, worked
// out modulo 2^32, which is exact as T itself fits (so is the one product
// pair a multiply-add wraps, -K times -K twice). This gives U = T + 0x7FFF in
// 32-bit lanes; Divide2 finishes two pixels at once.
inline __m128i Tetrahedral4(const uint16_t* p0, int32_t step1, int32_t step2, int32_t all, __m128i wv, __m128i& first)
{
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + step1));
    const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + step2));
    const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + all));
    first = a;
    const __m128i w01 = _mm_shuffle_epi32(wv, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128i w23 = _mm_shuffle_epi32(wv, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128i p01 = _mm_unpacklo_epi16(a, b);
    const __m128i p23 = _mm_unpacklo_epi16(c, d);
    // -K sum (p - K), as a multiply-add by -0x8000.
    const __m128i minusK = _mm_set1_epi16(-0x8000);
    const __m128i products = _mm_add_epi32(_mm_madd_epi16(p01, w01), _mm_madd_epi16(p23, w23));
    const __m128i negSums = _mm_add_epi32(_mm_madd_epi16(p01, minusK), _mm_madd_epi16(p23, minusK));
    // The constants K 0xFFFF + 0x7FFF folded together.
    return _mm_add_epi32(_mm_sub_epi32(products, negSums), _mm_set1_epi32(0x7FFFFFFF));
}

// The truncating division of two pixels' U (four 32-bit lanes each, `ua` the
// first pixel) with their first corners `a` and `b` (four entries each, less
// K), as eight 16-bit results, the first pixel in the low half. With H and L
// the high and low halves of U, the floor q of U / 0xFFFF is
// (U + (U >> 16) + 1) >> 16 for every U up to 0xFFFE8000, the largest there
// is (checked exhaustively), that is H plus one where L + H + 1 reaches
// 0x10000 (a saturating add of L and H gives 0xFFFF); the division is exact
// where (L + q) is 0 modulo 0x10000. The truncation adds one to q where
// s + 0x7FFF is negative (q below p0) and the division is not exact. The
// result lies between the four node values, so the engine's clamp to
// 0..0xFFFF never acts.
inline __m128i Divide2(__m128i ua, __m128i ub, __m128i a, __m128i b)
{
    // Each U as its four low halves, then its four high halves.
    const __m128i split = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
    const __m128i sa = _mm_shuffle_epi8(ua, split), sb = _mm_shuffle_epi8(ub, split);
    const __m128i lo = _mm_unpacklo_epi64(sa, sb), hi = _mm_unpackhi_epi64(sa, sb);
    const __m128i ones = _mm_set1_epi16(-1);
    const __m128i q = _mm_sub_epi16(hi, _mm_cmpeq_epi16(_mm_adds_epu16(lo, hi), ones));
    const __m128i exact = _mm_cmpeq_epi16(_mm_add_epi16(lo, q), _mm_setzero_si128());
    // q < p0 compared as q - K < p0 - K.
    const __m128i below = _mm_cmpgt_epi16(_mm_unpacklo_epi64(a, b), _mm_xor_si128(q, _mm_set1_epi16(-0x8000)));
    return _mm_sub_epi16(q, _mm_andnot_si128(exact, below));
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

// One pixel's N outputs, the low half of `v`, and with `Alpha` the sample
// after them from `alpha`.
template <int N, bool Alpha, class Out>
inline void Store1(__m128i v, Out* d, const Out* alpha)
{
    // Read before the stores, which may reach it when converting in place.
    const Out a = Alpha ? *alpha : Out(0);
    if constexpr (sizeof(Out) == 1) {
        const __m128i o = ToBytes(v);
        const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(o, o)));
        std::memcpy(d, &bytes, N);
    } else {
        const uint64_t words = static_cast<uint64_t>(_mm_cvtsi128_si64(v));
        std::memcpy(d, &words, N * 2);
    }
    if constexpr (Alpha)
        d[N] = a;
}

// Two pixels' N outputs, `outSamples` apart, the halves of `v`; with `Spare`
// one more sample is written per pixel (N is 3 then, so four samples), which
// `Alpha` then overwrites with the pixel's alpha from `alpha`.
template <int N, bool Spare, bool Alpha, class Out>
inline void Store2(__m128i v, Out* d, int outSamples, const Out* alpha, int alphaStride)
{
    constexpr int kWritten = Spare ? 4 : N;
    // Read before the stores, which may reach them when converting in place.
    const Out a0 = Alpha ? alpha[0] : Out(0), a1 = Alpha ? alpha[alphaStride] : Out(0);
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
    if constexpr (Alpha) {
        d[N] = a0;
        d[outSamples + N] = a1;
    }
}

// Schedule: eight pixels at a time are ordered side by side in 16-bit lanes
// (largest, middle and smallest fraction, the corner weights and the order
// code), then interpolated in pairs, four outputs side by side, the pair
// sharing the division, the narrowing and the 8-bit rounding.
template <int N, bool Spare, bool Alpha, class Out>
void Block(const sTetraGrid& grid, const sTetraCells& cells, int count, Out* d, int outSamples, const Out* alpha,
           int alphaStride)
{
    alignas(16) uint64_t weights[8];
    alignas(16) uint16_t codes[8];
    // Copies, as the byte stores below might alias the grid for all the
    // compiler knows.
    const uint16_t* const nodes = grid.nodes;
    const uint64_t* const orderSteps = grid.orderSteps;
    const int32_t all = grid.all;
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

        const int n = count - g < 8 ? count - g : 8;
        int k = 0;
        for (; k + 1 < n; k += 2, d += 2 * outSamples, alpha += 2 * alphaStride) {
            const uint64_t steps0 = orderSteps[codes[k]];
            const uint64_t steps1 = orderSteps[codes[k + 1]];
            __m128i a0, a1;
            const __m128i u0 = Tetrahedral4(nodes + cells.origins[g + k], int32_t(uint32_t(steps0)),
                                            int32_t(uint32_t(steps0 >> 32)), all,
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + k)), a0);
            const __m128i u1 = Tetrahedral4(nodes + cells.origins[g + k + 1], int32_t(uint32_t(steps1)),
                                            int32_t(uint32_t(steps1 >> 32)), all,
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + k + 1)), a1);
            Store2<N, Spare, Alpha>(Divide2(u0, u1, a0, a1), d, outSamples, alpha, alphaStride);
        }
        if (k < n) {
            const uint64_t steps = orderSteps[codes[k]];
            __m128i a0;
            const __m128i u0 = Tetrahedral4(nodes + cells.origins[g + k], int32_t(uint32_t(steps)),
                                            int32_t(uint32_t(steps >> 32)), all,
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + k)), a0);
            Store1<N, Alpha>(Divide2(u0, u0, a0, a0), d, alpha);
            d += outSamples;
            alpha += alphaStride;
        }
    }
}

template <class Out>
void Dispatch(const sTetraGrid& grid, const sTetraCells& cells, int count, int outputs, Out* d, int outSamples,
              const Out* alpha, int alphaStride)
{
    // Three outputs with a fourth sample after them (the alpha, written
    // after them) go out as four.
    const bool spare = outputs == 3 && outSamples >= 4;
    if (alpha) {
        if (outputs == 4)
            Block<4, false, true>(grid, cells, count, d, outSamples, alpha, alphaStride);
        else if (spare)
            Block<3, true, true>(grid, cells, count, d, outSamples, alpha, alphaStride);
        else
            Block<3, false, true>(grid, cells, count, d, outSamples, alpha, alphaStride);
    } else {
        if (outputs == 4)
            Block<4, false, false>(grid, cells, count, d, outSamples, alpha, 0);
        else if (spare)
            Block<3, true, false>(grid, cells, count, d, outSamples, alpha, 0);
        else
            Block<3, false, false>(grid, cells, count, d, outSamples, alpha, 0);
    }
}

} // namespace

void TetrahedralBlock_SSSE3(const sTetraGrid& grid, const sTetraCells& cells, int count, int outputs, int outBytes,
                            void* out, int outSamples, const void* alpha, int alphaStride)
{
    if (outBytes == 1)
        Dispatch(grid, cells, count, outputs, static_cast<uint8_t*>(out), outSamples,
                 static_cast<const uint8_t*>(alpha), alphaStride);
    else
        Dispatch(grid, cells, count, outputs, static_cast<uint16_t*>(out), outSamples,
                 static_cast<const uint16_t*>(alpha), alphaStride);
}

} // namespace Simd
} // namespace CMM
} // namespace Ombri

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
