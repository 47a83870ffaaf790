#include "modes/fastclx/FastClx_FloatDataProcessing.h"

#include "datastorage/core/Channel.h"
#include "datastorage/core/simd/InstructionTraits.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#include <tmmintrin.h>
#define OMBRI_FASTCLX_SSE2 1
#endif

namespace Ombri {
namespace Document {
namespace Filters {

FastClx_FloatDataProcessing::FastClx_FloatDataProcessing(float amountValue, float shadowsValue,
                                                         float highlightsValue)
    : amount(amountValue),
      shadows(shadowsValue),
      highlights(highlightsValue),
      m_curves(amountValue, shadowsValue, highlightsValue)
{
}

int FastClx_FloatDataProcessing::argumentType(int index) const
{
    return index >= 0 && index <= 3 ? DataStorage::ctFloat : 0;
}

bool FastClx_FloatDataProcessing::isTrivial() const
{
    return false;
}

#if defined(OMBRI_FASTCLX_SSE2)
namespace {

__attribute__((target("sse2"))) inline __m128 select(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// One coefficient of the four pieces in pick order: dark half below its
// split, dark half above, light half below, light half above.
__attribute__((target("sse2"))) inline __m128 pieceTable(const HalfCurveF& lower, const HalfCurveF& upper,
                                                          float HalfCurveF::Piece::*field, int k)
{
    const auto get = [&](const HalfCurveF::Piece& p) { return k < 0 ? p.*field : p.k[k]; };
    return _mm_setr_ps(get(lower.below), get(lower.above), get(upper.below), get(upper.above));
}

__attribute__((target("sse2,ssse3"))) inline __m128 pick(__m128i table, __m128i control)
{
    return _mm_castsi128_ps(_mm_shuffle_epi8(table, control));
}

} // namespace

// Four neighbouring samples a step, each lane through the scalar rule's float
// operations in its order (no fused multiply-add): the scalar loop's results
// bit for bit. The piece of each lane is an index 0..3 into four-entry
// tables, so every coefficient is one byte shuffle rather than three blends.
__attribute__((target("sse2,ssse3"))) void FastClx_FloatDataProcessing::rowSse2(float* out, const float* fine,
                                                                                 const float* wide,
                                                                                 const float* src, int n) const
{
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f),
                 two = _mm_set1_ps(2.0f), minusTwo = _mm_set1_ps(-2.0f), amt = _mm_set1_ps(amount);
    const HalfCurveF &lo = m_curves.lowerF, &up = m_curves.upperF;
    const bool identity = m_curves.identity;
    const __m128i laneBytes = _mm_set1_epi32(0x03020100), lightBytes = _mm_set1_epi32(0x08080808),
                  secondBytes = _mm_set1_epi32(0x04040404);
    const __m128i splits = _mm_castps_si128(_mm_setr_ps(lo.split, lo.split, up.split, up.split));
    const __m128i centres = _mm_castps_si128(pieceTable(lo, up, &HalfCurveF::Piece::centre, -1));
    __m128i k[5];
    for (int i = 0; i < 5; ++i)
        k[i] = _mm_castps_si128(pieceTable(lo, up, nullptr, i));
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m128 f = _mm_loadu_ps(fine + x), w = _mm_loadu_ps(wide + x), s = _mm_loadu_ps(src + x);
        const __m128 hp = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(f, w), amt), half);
        const __m128 below = _mm_mul_ps(s, _mm_mul_ps(two, hp));
        const __m128 above = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, s), _mm_mul_ps(_mm_sub_ps(one, hp), minusTwo)), one);
        const __m128 v = select(_mm_cmplt_ps(hp, half), below, above);
        // !(v > 0) ? 0 : (v < 1 ? v : 1): max answers its second operand for
        // a NaN or an equal pair, min its second when not less.
        const __m128 inside = _mm_min_ps(_mm_max_ps(v, zero), one);
        if (identity) {
            _mm_storeu_ps(out + x, inside);
            continue;
        }
        const __m128 low = _mm_cmpngt_ps(v, zero);
        const __m128 highOne = _mm_and_ps(_mm_cmpge_ps(v, one), one);
        const __m128 dark = _mm_cmple_ps(inside, half);
        // dark ? 2x : 2(1 - x), x = inside: x is the smaller of x and 1 - x
        // exactly on the dark half (1 - x is exact on the light half).
        const __m128 d = _mm_mul_ps(two, _mm_min_ps(inside, _mm_sub_ps(one, inside)));
        // Byte shuffle control: lane bytes 4 * index + 0..3.
        const __m128i halfControl = _mm_or_si128(laneBytes, _mm_andnot_si128(_mm_castps_si128(dark), lightBytes));
        const __m128 first = _mm_cmplt_ps(d, pick(splits, halfControl));
        const __m128i control = _mm_or_si128(halfControl, _mm_andnot_si128(_mm_castps_si128(first), secondBytes));
        const __m128 t = _mm_sub_ps(d, pick(centres, control));
        __m128 h = pick(k[4], control);
        h = _mm_add_ps(_mm_mul_ps(h, t), pick(k[3], control));
        h = _mm_add_ps(_mm_mul_ps(h, t), pick(k[2], control));
        h = _mm_add_ps(_mm_mul_ps(h, t), pick(k[1], control));
        h = _mm_add_ps(_mm_mul_ps(h, t), pick(k[0], control));
        const __m128 halfH = _mm_mul_ps(half, h);
        const __m128 y = select(dark, halfH, _mm_sub_ps(one, halfH));
        // low ? 0 : (high ? 1 : !(y > 0) ? 0 : (y < 1 ? y : 1)), y in 0..1
        // raised to 1 for a high lane.
        _mm_storeu_ps(out + x, _mm_andnot_ps(low, _mm_min_ps(_mm_max_ps(y, highOne), one)));
    }
    for (; x < n; ++x)
        out[x] = sample(fine[x], wide[x], src[x]);
}
#endif

void FastClx_FloatDataProcessing::eval3(void* result, const void* a1, const void* a2, const void* a3,
                                        const SizeT<int>& size, int tileIndex) const
{
    (void)tileIndex;
    float* out = static_cast<float*>(result);
    const float* fine = static_cast<const float*>(a1);
    const float* wide = static_cast<const float*>(a2);
    const float* src = static_cast<const float*>(a3);
#if defined(OMBRI_FASTCLX_SSE2)
    if (DataStorage::Simd::InstructionTraits::Current() >= DataStorage::Simd::isSSE2) {
        for (int y = 0; y < size.height; ++y)
            rowSse2(out + y * 64, fine + y * 64, wide + y * 64, src + y * 64, size.width);
        return;
    }
#endif
    for (int y = 0; y < size.height; ++y) {
        const int row = y * 64;
        for (int x = 0; x < size.width; ++x)
            out[row + x] = sample(fine[row + x], wide[row + x], src[row + x]);
    }
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
