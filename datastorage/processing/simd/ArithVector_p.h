#pragma once
// Inside datastorage/processing/simd only: the building blocks of the SSE2/SSSE3 kernels of
// the sample arithmetic (ArithKernels.h), shared by Arith_sse2.cpp and
// OpacityScale_sse2.cpp. Every function is compiled for SSSE3 through its target
// attribute; include this header only from kernel translation units, whose
// entry points are reached through InstructionTraits::Current().
//
// A Pack<T> holds 16 consecutive samples of type T. Each step below gives, lane
// by lane, exactly the value of the scalar rule it stands for (Cvt: sampleCast of
// SampleCast.h; Lanes<Op>: MulOp, AddOp, SubOp of ArithKernels.h); no step
// divides.

#include "datastorage/processing/simd/ArithKernels.h"

#include <cstdint>
#include <emmintrin.h>
#include <tmmintrin.h>

#define OMBRI_ARITH_SSE __attribute__((target("sse2,ssse3")))

namespace Ombri {
namespace DataStorage {
namespace Simd {
namespace Vec {

constexpr int kGroup = 16; // samples per step

template <class T>
struct Pack;

template <>
struct Pack<uint8_t> {
    __m128i v;
};

template <>
struct Pack<uint16_t> {
    __m128i v[2];
};

template <>
struct Pack<float> {
    __m128 v[4];
};

inline bool aligned16(const void* p)
{
    return (reinterpret_cast<std::uintptr_t>(p) & 15u) == 0;
}

// ---- Loads and stores ---------------------------------------------------------------

// Aligned loads and streaming stores: every pointer is 16-byte aligned. The
// caller ends a run of streaming stores with _mm_sfence().
struct StreamingIo {
    OMBRI_ARITH_SSE static inline __m128i load(const void* p) { return _mm_load_si128(static_cast<const __m128i*>(p)); }
    OMBRI_ARITH_SSE static inline __m128 loadps(const float* p) { return _mm_load_ps(p); }
    OMBRI_ARITH_SSE static inline void store(void* p, __m128i v) { _mm_stream_si128(static_cast<__m128i*>(p), v); }
    OMBRI_ARITH_SSE static inline void storeps(float* p, __m128 v) { _mm_stream_ps(p, v); }
};

// Unaligned loads and ordinary stores: any alignment.
struct UnalignedIo {
    OMBRI_ARITH_SSE static inline __m128i load(const void* p)
    {
        return _mm_loadu_si128(static_cast<const __m128i*>(p));
    }
    OMBRI_ARITH_SSE static inline __m128 loadps(const float* p) { return _mm_loadu_ps(p); }
    OMBRI_ARITH_SSE static inline void store(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
    OMBRI_ARITH_SSE static inline void storeps(float* p, __m128 v) { _mm_storeu_ps(p, v); }
};

template <class Io>
OMBRI_ARITH_SSE inline Pack<uint8_t> load(const uint8_t* p)
{
    return {Io::load(p)};
}

template <class Io>
OMBRI_ARITH_SSE inline Pack<uint16_t> load(const uint16_t* p)
{
    return {{Io::load(p), Io::load(p + 8)}};
}

template <class Io>
OMBRI_ARITH_SSE inline Pack<float> load(const float* p)
{
    return {{Io::loadps(p), Io::loadps(p + 4), Io::loadps(p + 8), Io::loadps(p + 12)}};
}

template <class Io>
OMBRI_ARITH_SSE inline void store(uint8_t* p, const Pack<uint8_t>& s)
{
    Io::store(p, s.v);
}

template <class Io>
OMBRI_ARITH_SSE inline void store(uint16_t* p, const Pack<uint16_t>& s)
{
    Io::store(p, s.v[0]);
    Io::store(p + 8, s.v[1]);
}

template <class Io>
OMBRI_ARITH_SSE inline void store(float* p, const Pack<float>& s)
{
    for (int i = 0; i < 4; ++i)
        Io::storeps(p + 4 * i, s.v[i]);
}

// ---- Sample conversion (sampleCast) --------------------------------------------------

// Eight 32-bit lanes holding 0..65535 into eight 16-bit lanes: moved into the
// signed range, packed (no saturation takes effect), moved back by flipping the
// top bit.
OMBRI_ARITH_SSE inline __m128i packU32ToU16(__m128i lo, __m128i hi)
{
    const __m128i bias = _mm_set1_epi32(32768);
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(lo, bias), _mm_sub_epi32(hi, bias)), flip);
}

// v * top, clamped to [0, top] (max first, with v as its first operand: maxps
// returns its second operand when the first is NaN, so NaN gives 0), rounded to
// nearest even by cvtps2dq.
OMBRI_ARITH_SSE inline __m128i scaleSaturate(__m128 v, __m128 top)
{
    __m128 p = _mm_mul_ps(v, top);
    p = _mm_min_ps(_mm_max_ps(p, _mm_setzero_ps()), top);
    return _mm_cvtps_epi32(p);
}

template <class D, class S>
struct Cvt;

template <class T>
struct Cvt<T, T> {
    OMBRI_ARITH_SSE static inline Pack<T> run(const Pack<T>& s) { return s; }
};

// v * 257 is the byte repeated in both halves of the 16-bit sample.
template <>
struct Cvt<uint16_t, uint8_t> {
    OMBRI_ARITH_SSE static inline Pack<uint16_t> run(const Pack<uint8_t>& s)
    {
        return {{_mm_unpacklo_epi8(s.v, s.v), _mm_unpackhi_epi8(s.v, s.v)}};
    }
};

template <>
struct Cvt<float, uint8_t> {
    OMBRI_ARITH_SSE static inline Pack<float> run(const Pack<uint8_t>& s)
    {
        const __m128 k = _mm_set1_ps(SampleCastDetail::k8);
        const __m128i zero = _mm_setzero_si128();
        const __m128i lo = _mm_unpacklo_epi8(s.v, zero);
        const __m128i hi = _mm_unpackhi_epi8(s.v, zero);
        return {{_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)), k),
                 _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)), k),
                 _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)), k),
                 _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)), k)}};
    }
};

// (v + 127) / 257: the saturating add keeps 65409..65535 at 65535 (still 255);
// x * 65281 / 2^24 equals x / 257 rounded down for every 16-bit x because
// 257 * 65281 = 2^24 + 1.
template <>
struct Cvt<uint8_t, uint16_t> {
    OMBRI_ARITH_SSE static inline Pack<uint8_t> run(const Pack<uint16_t>& s)
    {
        const __m128i bias = _mm_set1_epi16(127);
        const __m128i factor = _mm_set1_epi16(static_cast<short>(65281));
        const __m128i a = _mm_srli_epi16(_mm_mulhi_epu16(_mm_adds_epu16(s.v[0], bias), factor), 8);
        const __m128i b = _mm_srli_epi16(_mm_mulhi_epu16(_mm_adds_epu16(s.v[1], bias), factor), 8);
        return {_mm_packus_epi16(a, b)};
    }
};

template <>
struct Cvt<float, uint16_t> {
    OMBRI_ARITH_SSE static inline Pack<float> run(const Pack<uint16_t>& s)
    {
        const __m128 k = _mm_set1_ps(SampleCastDetail::k16);
        const __m128i zero = _mm_setzero_si128();
        return {{_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(s.v[0], zero)), k),
                 _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(s.v[0], zero)), k),
                 _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(s.v[1], zero)), k),
                 _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(s.v[1], zero)), k)}};
    }
};

// The clamped integers 0..255 pass both packs unchanged.
template <>
struct Cvt<uint8_t, float> {
    OMBRI_ARITH_SSE static inline Pack<uint8_t> run(const Pack<float>& s)
    {
        const __m128 top = _mm_set1_ps(255.0f);
        const __m128i lo = _mm_packs_epi32(scaleSaturate(s.v[0], top), scaleSaturate(s.v[1], top));
        const __m128i hi = _mm_packs_epi32(scaleSaturate(s.v[2], top), scaleSaturate(s.v[3], top));
        return {_mm_packus_epi16(lo, hi)};
    }
};

template <>
struct Cvt<uint16_t, float> {
    OMBRI_ARITH_SSE static inline Pack<uint16_t> run(const Pack<float>& s)
    {
        const __m128 top = _mm_set1_ps(65535.0f);
        return {{packU32ToU16(scaleSaturate(s.v[0], top), scaleSaturate(s.v[1], top)),
                 packU32ToU16(scaleSaturate(s.v[2], top), scaleSaturate(s.v[3], top))}};
    }
};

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
