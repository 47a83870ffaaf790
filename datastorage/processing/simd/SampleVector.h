#pragma once
// The vector building blocks that every SSE2/SSSE3 sample kernel shares: packs of
// 16 samples, the loads and stores of the three sample types (aligned,
// streaming, unaligned), and the exact conversions between them. Each
// conversion gives, lane by lane, the value of sampleCast (SampleCast.h): float
// to integer saturates (NaN gives 0) and rounds to nearest even. Public so that
// the kernels of other libraries (the blend modes) build on the same steps.
//
// Every function is compiled for SSSE3 through its target attribute; include
// this header only from kernel translation units, whose entry points are
// reached through InstructionTraits::Current().

#include "datastorage/processing/SampleCast.h"

#include <cstddef>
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

// Aligned loads and ordinary stores: every pointer is 16-byte aligned.
struct AlignedIo {
    OMBRI_ARITH_SSE static inline __m128i load(const void* p) { return _mm_load_si128(static_cast<const __m128i*>(p)); }
    OMBRI_ARITH_SSE static inline __m128 loadps(const float* p) { return _mm_load_ps(p); }
    OMBRI_ARITH_SSE static inline void store(void* p, __m128i v) { _mm_store_si128(static_cast<__m128i*>(p), v); }
    OMBRI_ARITH_SSE static inline void storeps(float* p, __m128 v) { _mm_store_ps(p, v); }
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

} // namespace Vec
} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
