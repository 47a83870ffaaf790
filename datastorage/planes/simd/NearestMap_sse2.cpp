// The four-wide nearest-neighbour map. SSE2 belongs to every x86-64 processor, so
// this file needs no target attribute; it is still reached only through the
// processor tier, like every vector kernel.

#include "datastorage/planes/simd/NearestMap_p.h"

#if defined(__SSE2__)
#include <climits>
#include <emmintrin.h>
#endif

namespace Ombri {
namespace DataStorage {

#if defined(__SSE2__)

namespace {

// mask ? a : b, lane by lane (mask lanes all ones or all zeros).
inline __m128i select(__m128i mask, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

} // namespace

int nearestIndicesVector(int* out, int first, int count, float scale, int srcLength)
{
    const int n = count & ~3;
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 minusHalf = _mm_set1_ps(-0.5f);
    const __m128 zeroF = _mm_setzero_ps();
    const __m128 s = _mm_set1_ps(scale);
    const __m128i last = _mm_set1_epi32(srcLength - 1);
    const __m128i overflow = _mm_set1_epi32(INT_MIN);
    const __m128i zero = _mm_setzero_si128();
    __m128i j = _mm_add_epi32(_mm_set1_epi32(first), _mm_setr_epi32(0, 1, 2, 3));
    const __m128i four = _mm_set1_epi32(4);
    for (int i = 0; i < n; i += 4) {
        // The same operations in the same order as the scalar loop; the int to
        // float conversion rounds to nearest like the scalar one.
        const __m128 u = _mm_sub_ps(_mm_mul_ps(_mm_add_ps(_mm_cvtepi32_ps(j), half), s), half);
        const __m128 negative = _mm_cmplt_ps(u, zeroF);
        const __m128 offset = _mm_or_ps(_mm_and_ps(negative, minusHalf), _mm_andnot_ps(negative, half));
        __m128i index = _mm_cvttps_epi32(_mm_add_ps(u, offset));
        // r >= 2^31 truncates to INT_MIN; it lies beyond every int length.
        index = select(_mm_cmpeq_epi32(index, overflow), last, index);
        index = select(_mm_cmplt_epi32(index, zero), zero, index);
        index = select(_mm_cmpgt_epi32(index, last), last, index);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), index);
        j = _mm_add_epi32(j, four);
    }
    return n;
}

#else

int nearestIndicesVector(int*, int, int, float, int)
{
    return 0;
}

#endif

} // namespace DataStorage
} // namespace Ombri
