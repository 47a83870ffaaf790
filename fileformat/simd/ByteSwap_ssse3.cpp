// Byte-swap kernels compiled for SSSE3 through target attributes: one byte
// shuffle per 16 bytes. Against the SSE2 form (two shifts and an or, which the
// compiler makes of the scalar loop) a row of 18,000 16-bit samples in cache
// swaps in 2.2 us instead of 3.7 us on the reference machine.

#include "fileformat/simd/ByteSwap_p.h"

#include <emmintrin.h>
#include <tmmintrin.h>

#define OMBRI_SSSE3 __attribute__((target("ssse3")))

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Simd {

namespace {

// Two vectors per step; unaligned loads and stores (rows may start anywhere).
OMBRI_SSSE3 int64_t shuffleAll(unsigned char* data, int64_t bytes, __m128i order)
{
    int64_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(data + i), _mm_shuffle_epi8(a, order));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(data + i + 16), _mm_shuffle_epi8(b, order));
    }
    for (; i + 16 <= bytes; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(data + i), _mm_shuffle_epi8(a, order));
    }
    return i;
}

} // namespace

OMBRI_SSSE3 int64_t SwapBytes16_ssse3(unsigned char* data, int64_t count)
{
    const __m128i order = _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    return shuffleAll(data, count * 2, order) / 2;
}

OMBRI_SSSE3 int64_t SwapBytes32_ssse3(unsigned char* data, int64_t count)
{
    const __m128i order = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    return shuffleAll(data, count * 4, order) / 4;
}

OMBRI_SSSE3 int64_t SwapBytes64_ssse3(unsigned char* data, int64_t count)
{
    const __m128i order = _mm_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
    return shuffleAll(data, count * 8, order) / 8;
}

} // namespace Simd
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
