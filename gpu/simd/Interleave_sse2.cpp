/*
 * Weaves four planar byte rows into 4-byte texels: a vector loop takes whole blocks of sixteen and
 * a scalar loop finishes the row, both sharing the index x.
 */
#include "gpu/simd/Interleave.h"

#include <emmintrin.h>

namespace Ombri {
namespace GPU {
namespace Simd {

void Interleave4_SSE2(unsigned char* out, const unsigned char* r0, const unsigned char* r1, const unsigned char* r2,
                      const unsigned char* r3, int n)
{
    int x = 0;
    // Sixteen texels a step: bytes of rows 0 and 1 paired, of rows 2 and 3
    // paired, then the pairs joined into texels.
    for (; x + 16 <= n; x += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + x));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r2 + x));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r3 + x));
        // The low unpack gives r0[0] r1[0] r0[1] r1[1] up to column 7, the high one columns 8 to
        // 15.
        const __m128i ab0 = _mm_unpacklo_epi8(a, b);
        const __m128i ab1 = _mm_unpackhi_epi8(a, b);
        const __m128i cd0 = _mm_unpacklo_epi8(c, d);
        const __m128i cd1 = _mm_unpackhi_epi8(c, d);
        __m128i* o = reinterpret_cast<__m128i*>(out + 4 * x);
        // Joining 16-bit pairs keeps column order: these four stores hold texels 0-3, 4-7, 8-11
        // and 12-15.
        _mm_storeu_si128(o, _mm_unpacklo_epi16(ab0, cd0));
        _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(ab0, cd0));
        _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(ab1, cd1));
        _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(ab1, cd1));
    }
    // With n = 20 this writes texels 16 to 19; below 16 it does the whole row.
    for (; x < n; ++x) {
        out[4 * x] = r0[x];
        out[4 * x + 1] = r1[x];
        out[4 * x + 2] = r2[x];
        out[4 * x + 3] = r3[x];
    }
}

} // namespace Simd
} // namespace GPU
} // namespace Ombri
