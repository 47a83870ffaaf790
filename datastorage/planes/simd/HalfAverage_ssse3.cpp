#include "datastorage/planes/simd/HalfAverage.h"

#include <emmintrin.h>
#include <tmmintrin.h>

namespace Ombri {
namespace DataStorage {
namespace Simd {

namespace {
constexpr int kPitch = 64;
}

__attribute__((target("sse2,ssse3"))) void halfAverageTileU8(uint8_t* dst, const uint8_t* src)
{
    const __m128i ones = _mm_set1_epi8(1);
    const __m128i two = _mm_set1_epi16(2);
    for (int y = 0; y < 64; y += 2) {
        const uint8_t* top = src + y * kPitch;
        const uint8_t* bottom = top + kPitch;
        uint8_t* out = dst + (y >> 1) * kPitch;
        for (int x = 0; x < 64; x += 32) {
            // Pair sums of 16 bytes: 8 words each (at most 510: no saturation).
            const __m128i t0 = _mm_maddubs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + x)), ones);
            const __m128i b0 = _mm_maddubs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + x)), ones);
            const __m128i t1 =
                _mm_maddubs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + x + 16)), ones);
            const __m128i b1 =
                _mm_maddubs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + x + 16)), ones);
            const __m128i s0 = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t0, b0), two), 2);
            const __m128i s1 = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t1, b1), two), 2);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (x >> 1)), _mm_packus_epi16(s0, s1));
        }
    }
}

__attribute__((target("sse2,ssse3"))) void halfAverageTileU16(uint16_t* dst, const uint16_t* src)
{
    // madd works on signed words: bias the samples by -32768, so each pair sum is
    // 65536 low and each four-sum 131072 low, then take the bias back out.
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i unbias = _mm_set1_epi32(131072 + 2);
    const __m128i half = _mm_set1_epi32(32768);
    for (int y = 0; y < 64; y += 2) {
        const uint16_t* top = src + y * kPitch;
        const uint16_t* bottom = top + kPitch;
        uint16_t* out = dst + (y >> 1) * kPitch;
        for (int x = 0; x < 64; x += 16) {
            auto pairs = [&](const uint16_t* p) {
                return _mm_madd_epi16(_mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), flip), ones);
            };
            const __m128i s0 = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(pairs(top + x), pairs(bottom + x)), unbias), 2);
            const __m128i s1 =
                _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(pairs(top + x + 8), pairs(bottom + x + 8)), unbias), 2);
            // 0..65535 to signed words and back: a signed pack is exact after the shift.
            const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(s0, half), _mm_sub_epi32(s1, half));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (x >> 1)), _mm_xor_si128(packed, flip));
        }
    }
}

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
