#pragma once
// Inside datastorage/processing/simd only: the building blocks of the SSE2/SSSE3 kernels of
// the sample arithmetic (ArithKernels.h), shared by Arith_sse2.cpp and
// OpacityScale_sse2.cpp; the packs, loads, stores and conversions come from
// SampleVector.h. Every function is compiled for SSSE3 through its target
// attribute; include this header only from kernel translation units, whose
// entry points are reached through InstructionTraits::Current().
//
// A Pack<T> holds 16 consecutive samples of type T. Each step below gives, lane
// by lane, exactly the value of the scalar rule it stands for (Cvt: sampleCast of
// SampleCast.h; Lanes<Op>: MulOp, AddOp, SubOp of ArithKernels.h); no step
// divides.

#include "datastorage/processing/simd/ArithKernels.h"
#include "datastorage/processing/simd/SampleVector.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {
namespace Vec {

// ---- Operations in the working type (MulOp, AddOp, SubOp) ----------------------------

template <class Op>
struct Lanes;

template <>
struct Lanes<MulOp> {
    // (p + 127) / 255 for p = a * b <= 65025 in eight 16-bit lanes (so the
    // saturating add never saturates): the high half of x * 0x8081 shifted right
    // by 7 equals x / 255 for every 16-bit x.
    OMBRI_ARITH_SSE static inline __m128i div255(__m128i p)
    {
        const __m128i x = _mm_adds_epu16(p, _mm_set1_epi16(127));
        return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
    }

    // The even-numbered bytes and the odd-numbered bytes are multiplied as two
    // sets of eight 16-bit lanes; the odd quotients go back to the high bytes.
    OMBRI_ARITH_SSE static inline Pack<uint8_t> apply(const Pack<uint8_t>& a, const Pack<uint8_t>& b)
    {
        const __m128i lowByte = _mm_set1_epi16(0x00FF);
        const __m128i even = div255(_mm_mullo_epi16(_mm_and_si128(a.v, lowByte), _mm_and_si128(b.v, lowByte)));
        const __m128i odd = div255(_mm_mullo_epi16(_mm_srli_epi16(a.v, 8), _mm_srli_epi16(b.v, 8)));
        return {_mm_or_si128(even, _mm_slli_epi16(odd, 8))};
    }

    // (p + 32767) / 65535 for the 32-bit products p = a * b: with t = p + 32768,
    // (t + (t >> 16)) >> 16 is that quotient for every p up to 65535^2 (checked
    // over all of them), and t + (t >> 16) stays below 2^32.
    OMBRI_ARITH_SSE static inline __m128i div65535(__m128i p)
    {
        const __m128i t = _mm_add_epi32(p, _mm_set1_epi32(32768));
        return _mm_srli_epi32(_mm_add_epi32(t, _mm_srli_epi32(t, 16)), 16);
    }

    OMBRI_ARITH_SSE static inline __m128i mul16(__m128i a, __m128i b)
    {
        const __m128i lo = _mm_mullo_epi16(a, b);
        const __m128i hi = _mm_mulhi_epu16(a, b);
        return packU32ToU16(div65535(_mm_unpacklo_epi16(lo, hi)), div65535(_mm_unpackhi_epi16(lo, hi)));
    }

    OMBRI_ARITH_SSE static inline Pack<uint16_t> apply(const Pack<uint16_t>& a, const Pack<uint16_t>& b)
    {
        return {{mul16(a.v[0], b.v[0]), mul16(a.v[1], b.v[1])}};
    }

    // + 0.0 turns a product of -0.0 into +0.0, as the scalar rule does.
    OMBRI_ARITH_SSE static inline Pack<float> apply(const Pack<float>& a, const Pack<float>& b)
    {
        const __m128 zero = _mm_setzero_ps();
        Pack<float> r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = _mm_add_ps(_mm_mul_ps(a.v[i], b.v[i]), zero);
        return r;
    }
};

template <>
struct Lanes<AddOp> {
    OMBRI_ARITH_SSE static inline Pack<uint8_t> apply(const Pack<uint8_t>& a, const Pack<uint8_t>& b)
    {
        return {_mm_adds_epu8(a.v, b.v)};
    }
    OMBRI_ARITH_SSE static inline Pack<uint16_t> apply(const Pack<uint16_t>& a, const Pack<uint16_t>& b)
    {
        return {{_mm_adds_epu16(a.v[0], b.v[0]), _mm_adds_epu16(a.v[1], b.v[1])}};
    }
    OMBRI_ARITH_SSE static inline Pack<float> apply(const Pack<float>& a, const Pack<float>& b)
    {
        Pack<float> r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = _mm_add_ps(a.v[i], b.v[i]);
        return r;
    }
};

template <>
struct Lanes<SubOp> {
    OMBRI_ARITH_SSE static inline Pack<uint8_t> apply(const Pack<uint8_t>& a, const Pack<uint8_t>& b)
    {
        return {_mm_subs_epu8(a.v, b.v)};
    }
    OMBRI_ARITH_SSE static inline Pack<uint16_t> apply(const Pack<uint16_t>& a, const Pack<uint16_t>& b)
    {
        return {{_mm_subs_epu16(a.v[0], b.v[0]), _mm_subs_epu16(a.v[1], b.v[1])}};
    }
    OMBRI_ARITH_SSE static inline Pack<float> apply(const Pack<float>& a, const Pack<float>& b)
    {
        Pack<float> r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = _mm_sub_ps(a.v[i], b.v[i]);
        return r;
    }
};

} // namespace Vec
} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
