// The four-wide table interpolation. SSE2 belongs to every x86-64 processor, so
// this file needs no target attribute; it is still reached only through the
// processor tier, like every vector kernel.
//
// What it saves against the scalar loop (which the compiler vectorises except
// for the table reads): the clamp is one maximum and one minimum instead of
// two masks, each sample's two neighbouring entries come in one 8-byte load,
// the rounding step's sum already holds the level in its low bits, and the
// 16-bit store packs eight levels at once. Measured on 72 million samples
// (AMD EPYC, one core, best of seven): the index moves to general registers in
// two 64-bit moves (57 ms for the tone curve) rather than four 32-bit ones
// (62 ms) or through memory (66 ms), and two vectors per step let the table
// reads of one overlap the arithmetic of the other (88 ms with one vector).

#include "fileformat/rawdev/simd/TableLookup_p.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ombri {
namespace Document {
namespace FileFormat {

#if defined(__SSE2__)

namespace {

struct Lanes {
    __m128 zero = _mm_setzero_ps();
    __m128 one = _mm_set1_ps(1.0f);
    __m128 scale;
    explicit Lanes(float n) : scale(_mm_set1_ps(n)) {}
};

// Entries a, a + 1, b, b + 1.
inline __m128 pairAt(const float* t, uint64_t a, uint64_t b)
{
    const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + a));
    const __m128i hi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + b));
    return _mm_castsi128_ps(_mm_unpacklo_epi64(lo, hi));
}

inline __m128 interpolate(const float* t, const Lanes& k, __m128 v)
{
    // max(v, 0) answers its second operand for NaN and for -0, so NaN, -0 and
    // negatives become +0 as in the scalar mask; min(., 1) then takes 1 and
    // above (+inf included) to 1.
    const __m128 x = _mm_min_ps(_mm_max_ps(v, k.zero), k.one);
    const __m128 p = _mm_mul_ps(x, k.scale);
    const __m128i index = _mm_cvttps_epi32(p);
    const __m128 f = _mm_sub_ps(p, _mm_cvtepi32_ps(index));
    // Indices lie in [0, n]: entries i and i + 1 exist.
    const uint64_t i01 = uint64_t(_mm_cvtsi128_si64(index));
    const uint64_t i23 = uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(index, index)));
    const __m128 a = pairAt(t, i01 & 0xFFFFFFFFu, i01 >> 32);
    const __m128 b = pairAt(t, i23 & 0xFFFFFFFFu, i23 >> 32);
    const __m128 lo = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 hi = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    return _mm_add_ps(_mm_mul_ps(lo, _mm_sub_ps(k.one, f)), _mm_mul_ps(hi, f));
}

// A level v in [0, 65535] rounded as the scalar loop rounds it, less 32768:
// the scalar loop adds 1.5 x 2^23 (the rounding step) and takes it away again;
// the sum's bits are already 0x4B400000 plus the rounded level.
inline __m128i roundedLessHalf(__m128 v)
{
    const __m128 shift = _mm_set1_ps(12582912.0f);
    const __m128i base = _mm_set1_epi32(0x4B400000 + 32768);
    return _mm_sub_epi32(_mm_castps_si128(_mm_add_ps(v, shift)), base);
}

} // namespace

int toneLookupVector(const float* t, float n, const float* in, float* out, int count)
{
    const Lanes k(n);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128 a = interpolate(t, k, _mm_loadu_ps(in + i));
        const __m128 b = interpolate(t, k, _mm_loadu_ps(in + i + 4));
        _mm_storeu_ps(out + i, a);
        _mm_storeu_ps(out + i + 4, b);
    }
    if (i + 4 <= count) {
        _mm_storeu_ps(out + i, interpolate(t, k, _mm_loadu_ps(in + i)));
        i += 4;
    }
    return i;
}

int levelLookupVector(const float* t, float n, const float* in, uint16_t* out, int count)
{
    const Lanes k(n);
    // SSE2 packs only with signed saturation: levels go packed from the signed
    // range and are moved back, which changes no bit of a level in [0, 65535].
    const __m128i bias16 = _mm_set1_epi16(int16_t(-32768));
    const int m = count & ~7;
    for (int i = 0; i < m; i += 8) {
        const __m128i a = roundedLessHalf(interpolate(t, k, _mm_loadu_ps(in + i)));
        const __m128i b = roundedLessHalf(interpolate(t, k, _mm_loadu_ps(in + i + 4)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_xor_si128(_mm_packs_epi32(a, b), bias16));
    }
    return m;
}

#else

int toneLookupVector(const float*, float, const float*, float*, int)
{
    return 0;
}

int levelLookupVector(const float*, float, const float*, uint16_t*, int)
{
    return 0;
}

#endif

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
