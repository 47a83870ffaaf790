// The pixel split of SplitPixels.h, compiled for SSSE3 through target
// attributes and reached only through InstructionTraits::Current().
//
// A step takes 16 pixels: three 16-byte loads of 3-byte pixels, each channel's
// 16 bytes gathered from the three by byte shuffles (0x80 clears a lane) and
// ORed; or four loads of 4-byte pixels, each shuffled so that its four pixels'
// bytes group by channel, then a 4 x 4 transpose of 32-bit groups.

#include "datastorage/planes/simd/SplitPixels.h"

#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstdint>

#define OMBRI_SSSE3 __attribute__((target("sse2,ssse3")))

namespace Ombri {
namespace DataStorage {
namespace Simd {

namespace {

// Byte j of channel k's output comes from source byte 3 j + k, which lies in
// load (3 j + k) / 16.
struct Masks3 {
    alignas(16) uint8_t m[3][3][16];  // [channel][load][byte]
};

constexpr Masks3 masks3()
{
    Masks3 r{};
    for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l)
            for (int j = 0; j < 16; ++j) {
                const int at = 3 * j + k - 16 * l;
                r.m[k][l][j] = at >= 0 && at < 16 ? uint8_t(at) : uint8_t(0x80);
            }
    return r;
}

constexpr Masks3 kMasks3 = masks3();

// Four pixels' bytes grouped by channel: bytes 0, 4, 8, 12, then 1, 5, 9, 13, ...
alignas(16) constexpr uint8_t kGroup4[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};

inline __m128i load(const unsigned char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline __m128i mask(const uint8_t* m)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(m));
}

// A channel without a destination writes its step into a scratch block that
// nobody reads, so the loop needs no test per channel.
struct Outputs {
    unsigned char* at[4];
    size_t step[4];  // 16, or 0 for the scratch block
};

Outputs outputs(unsigned char* const dst[4], size_t dstRow, int y, int stride, unsigned char* scratch)
{
    Outputs o{};
    for (int k = 0; k < 4; ++k) {
        const bool used = k < stride && dst[k];
        o.at[k] = used ? dst[k] + size_t(y) * dstRow : scratch;
        o.step[k] = used ? 16 : 0;
    }
    return o;
}

inline void store(Outputs& o, int k, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o.at[k]), v);
    o.at[k] += o.step[k];
}

OMBRI_SSSE3 void split3(unsigned char* const dst[4], size_t dstRow, const unsigned char* src, size_t srcRow,
                        int steps, int height)
{
    alignas(16) unsigned char scratch[16];
    const __m128i r0 = mask(kMasks3.m[0][0]), r1 = mask(kMasks3.m[0][1]), r2 = mask(kMasks3.m[0][2]);
    const __m128i g0 = mask(kMasks3.m[1][0]), g1 = mask(kMasks3.m[1][1]), g2 = mask(kMasks3.m[1][2]);
    const __m128i b0 = mask(kMasks3.m[2][0]), b1 = mask(kMasks3.m[2][1]), b2 = mask(kMasks3.m[2][2]);
    for (int y = 0; y < height; ++y) {
        Outputs o = outputs(dst, dstRow, y, 3, scratch);
        const unsigned char* s = src + size_t(y) * srcRow;
        for (int k = 0; k < steps; ++k, s += 48) {
            const __m128i a = load(s), b = load(s + 16), c = load(s + 32);
            store(o, 0, _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, r0), _mm_shuffle_epi8(b, r1)),
                                     _mm_shuffle_epi8(c, r2)));
            store(o, 1, _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, g0), _mm_shuffle_epi8(b, g1)),
                                     _mm_shuffle_epi8(c, g2)));
            store(o, 2, _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, b0), _mm_shuffle_epi8(b, b1)),
                                     _mm_shuffle_epi8(c, b2)));
        }
    }
}

OMBRI_SSSE3 void split4(unsigned char* const dst[4], size_t dstRow, const unsigned char* src, size_t srcRow,
                        int steps, int height)
{
    alignas(16) unsigned char scratch[16];
    const __m128i group = mask(kGroup4);
    for (int y = 0; y < height; ++y) {
        Outputs o = outputs(dst, dstRow, y, 4, scratch);
        const unsigned char* s = src + size_t(y) * srcRow;
        for (int k = 0; k < steps; ++k, s += 64) {
            // p_i: channel c of pixels 4 i .. 4 i + 3 in 32-bit group c.
            const __m128i p0 = _mm_shuffle_epi8(load(s), group);
            const __m128i p1 = _mm_shuffle_epi8(load(s + 16), group);
            const __m128i p2 = _mm_shuffle_epi8(load(s + 32), group);
            const __m128i p3 = _mm_shuffle_epi8(load(s + 48), group);
            const __m128i t0 = _mm_unpacklo_epi32(p0, p1);  // c0 of 0..7, c1 of 0..7
            const __m128i t1 = _mm_unpacklo_epi32(p2, p3);  // c0 of 8..15, c1 of 8..15
            const __m128i t2 = _mm_unpackhi_epi32(p0, p1);  // c2, c3 of 0..7
            const __m128i t3 = _mm_unpackhi_epi32(p2, p3);  // c2, c3 of 8..15
            store(o, 0, _mm_unpacklo_epi64(t0, t1));
            store(o, 1, _mm_unpackhi_epi64(t0, t1));
            store(o, 2, _mm_unpacklo_epi64(t2, t3));
            store(o, 3, _mm_unpackhi_epi64(t2, t3));
        }
    }
}

} // namespace

int splitPixelBytes(unsigned char* const dst[4], size_t dstRow, const unsigned char* src, size_t srcRow, int width,
                    int height, int stride, int span)
{
    if ((stride != 3 && stride != 4) || span < 1 || span > stride || width < 16 || height <= 0)
        return 0;
    // A step reads its 16 whole pixels; the last step of a row may only do so
    // when the row's last pixel is readable to its end.
    int steps = width / 16;
    if (int64_t(steps) * 16 * stride > int64_t(width - 1) * stride + span)
        --steps;
    if (steps <= 0)
        return 0;
    if (stride == 3)
        split3(dst, dstRow, src, srcRow, steps, height);
    else
        split4(dst, dstRow, src, srcRow, steps, height);
    return steps * 16;
}

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
