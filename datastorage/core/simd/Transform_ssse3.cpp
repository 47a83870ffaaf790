// Sample-type conversion kernels, compiled for SSSE3 through target attributes
// and reached only through InstructionTraits::Current().
//
// Every kernel reproduces the scalar conversion of ConvertMemory.cpp bit for bit:
// - float sources: the product v * 255 (v * 65535) is formed in single precision,
//   clamped to [0, max] in the float domain with the operands ordered so that a
//   NaN gives 0, then rounded to nearest (ties to even) by cvtps2dq; clamping
//   before rounding gives the same value as rounding and then saturating;
// - integer to float: float(v) times the single-precision constant nearest
//   1/255 (1/65535);
// - 16-bit to 8-bit: (v + 127) / 257; 8-bit to 16-bit: v * 257.

#include "datastorage/core/simd/Transform.h"

#include <cstdint>
#include <emmintrin.h>
#include <tmmintrin.h>

#define OMBRI_SSSE3 __attribute__((target("ssse3")))

namespace Ombri {
namespace DataStorage {
namespace Simd {

namespace {

constexpr int kStep = 16; // samples per step

// Aligned loads and streaming stores: both pointers are 16-byte aligned.
struct StreamingIo {
    OMBRI_SSSE3 static inline __m128i load(const void* p) { return _mm_load_si128(static_cast<const __m128i*>(p)); }
    OMBRI_SSSE3 static inline __m128 loadps(const float* p) { return _mm_load_ps(p); }
    OMBRI_SSSE3 static inline void store(void* p, __m128i v) { _mm_stream_si128(static_cast<__m128i*>(p), v); }
    OMBRI_SSSE3 static inline void storeps(float* p, __m128 v) { _mm_stream_ps(p, v); }
};

// Unaligned loads and ordinary stores: any byte alignment.
struct UnalignedIo {
    OMBRI_SSSE3 static inline __m128i load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    OMBRI_SSSE3 static inline __m128 loadps(const float* p) { return _mm_loadu_ps(p); }
    OMBRI_SSSE3 static inline void store(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
    OMBRI_SSSE3 static inline void storeps(float* p, __m128 v) { _mm_storeu_ps(p, v); }
};

// ---- Arithmetic: one step of 16 samples per pair -------------------------------

// (v + 127) / 257: the saturating add keeps 65408..65535 at 65535 (still 255);
// x * 65281 / 2^24 equals x / 257 rounded down for every 16-bit x because
// 257 * 65281 = 2^24 + 1.
template <class Io>
OMBRI_SSSE3 inline void stepU8FromU16(unsigned char* d, const unsigned short* s)
{
    const __m128i bias = _mm_set1_epi16(127);
    const __m128i factor = _mm_set1_epi16(static_cast<short>(65281));
    __m128i a = _mm_adds_epu16(Io::load(s), bias);
    __m128i b = _mm_adds_epu16(Io::load(s + 8), bias);
    a = _mm_srli_epi16(_mm_mulhi_epu16(a, factor), 8);
    b = _mm_srli_epi16(_mm_mulhi_epu16(b, factor), 8);
    Io::store(d, _mm_packus_epi16(a, b));
}

// Scale by 255, clamp to [0, 255] (max first: maxps returns its second operand
// when the first is NaN), round to nearest even; every value then fits the packs.
template <class Io>
OMBRI_SSSE3 inline void stepU8FromF32(unsigned char* d, const float* s)
{
    const __m128 scale = _mm_set1_ps(255.0f);
    const __m128 zero = _mm_setzero_ps();
    const __m128 top = _mm_set1_ps(255.0f);
    __m128i r[4];
    for (int i = 0; i < 4; ++i) {
        __m128 p = _mm_mul_ps(Io::loadps(s + 4 * i), scale);
        p = _mm_min_ps(_mm_max_ps(p, zero), top);
        r[i] = _mm_cvtps_epi32(p);
    }
    const __m128i lo = _mm_packs_epi32(r[0], r[1]);
    const __m128i hi = _mm_packs_epi32(r[2], r[3]);
    Io::store(d, _mm_packus_epi16(lo, hi));
}

// v * 257 is the byte repeated in both halves of the 16-bit sample.
template <class Io>
OMBRI_SSSE3 inline void stepU16FromU8(unsigned short* d, const unsigned char* s)
{
    const __m128i v = Io::load(s);
    Io::store(d, _mm_unpacklo_epi8(v, v));
    Io::store(d + 8, _mm_unpackhi_epi8(v, v));
}

// Scale by 65535, clamp to [0, 65535] as above, round to nearest even. The
// integers 0..65535 are moved into the signed range by subtracting 32768, packed
// without saturation taking effect, and moved back by flipping the top bit.
template <class Io>
OMBRI_SSSE3 inline void stepU16FromF32(unsigned short* d, const float* s)
{
    const __m128 scale = _mm_set1_ps(65535.0f);
    const __m128 zero = _mm_setzero_ps();
    const __m128 top = _mm_set1_ps(65535.0f);
    const __m128i bias = _mm_set1_epi32(32768);
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    __m128i r[4];
    for (int i = 0; i < 4; ++i) {
        __m128 p = _mm_mul_ps(Io::loadps(s + 4 * i), scale);
        p = _mm_min_ps(_mm_max_ps(p, zero), top);
        r[i] = _mm_sub_epi32(_mm_cvtps_epi32(p), bias);
    }
    Io::store(d, _mm_xor_si128(_mm_packs_epi32(r[0], r[1]), flip));
    Io::store(d + 8, _mm_xor_si128(_mm_packs_epi32(r[2], r[3]), flip));
}

template <class Io>
OMBRI_SSSE3 inline void stepF32FromU8(float* d, const unsigned char* s)
{
    const __m128 k = _mm_set1_ps(1.0f / 255.0f);
    const __m128i zero = _mm_setzero_si128();
    const __m128i v = Io::load(s);
    const __m128i lo = _mm_unpacklo_epi8(v, zero);
    const __m128i hi = _mm_unpackhi_epi8(v, zero);
    Io::storeps(d, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)), k));
    Io::storeps(d + 4, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)), k));
    Io::storeps(d + 8, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)), k));
    Io::storeps(d + 12, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)), k));
}

template <class Io>
OMBRI_SSSE3 inline void stepF32FromU16(float* d, const unsigned short* s)
{
    const __m128 k = _mm_set1_ps(1.0f / 65535.0f);
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < 2; ++i) {
        const __m128i v = Io::load(s + 8 * i);
        Io::storeps(d + 8 * i, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(v, zero)), k));
        Io::storeps(d + 8 * i + 4, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(v, zero)), k));
    }
}

// ---- Schedule: whole steps of 16, aligned/streaming or unaligned ----------------

inline bool aligned16(const void* p)
{
    return (reinterpret_cast<std::uintptr_t>(p) & 15u) == 0;
}

template <class D, class S, void (*StreamingStep)(D*, const S*), void (*UnalignedStep)(D*, const S*)>
OMBRI_SSSE3 inline int run(int count, D* dst, const S* src)
{
    const int n = count > 0 ? count / kStep * kStep : 0;
    if (n == 0)
        return 0;
    if (aligned16(dst) && aligned16(src)) {
        for (int i = 0; i < n; i += kStep)
            StreamingStep(dst + i, src + i);
        // Streaming stores are weakly ordered: make them visible before the
        // buffer can be handed to another thread.
        _mm_sfence();
    } else {
        for (int i = 0; i < n; i += kStep)
            UnalignedStep(dst + i, src + i);
    }
    return n;
}

} // namespace

OMBRI_SSSE3 int transform<isSSE2, void, unsigned char, unsigned short>::Eval(int count, unsigned char* dst,
                                                                             const unsigned short* src)
{
    return run<unsigned char, unsigned short, stepU8FromU16<StreamingIo>, stepU8FromU16<UnalignedIo>>(count, dst, src);
}

OMBRI_SSSE3 int transform<isSSE2, void, unsigned char, float>::Eval(int count, unsigned char* dst, const float* src)
{
    return run<unsigned char, float, stepU8FromF32<StreamingIo>, stepU8FromF32<UnalignedIo>>(count, dst, src);
}

OMBRI_SSSE3 int transform<isSSE2, void, unsigned short, unsigned char>::Eval(int count, unsigned short* dst,
                                                                             const unsigned char* src)
{
    return run<unsigned short, unsigned char, stepU16FromU8<StreamingIo>, stepU16FromU8<UnalignedIo>>(count, dst, src);
}

OMBRI_SSSE3 int transform<isSSE2, void, unsigned short, float>::Eval(int count, unsigned short* dst, const float* src)
{
    return run<unsigned short, float, stepU16FromF32<StreamingIo>, stepU16FromF32<UnalignedIo>>(count, dst, src);
}

OMBRI_SSSE3 int transform<isSSE2, void, float, unsigned char>::Eval(int count, float* dst, const unsigned char* src)
{
    return run<float, unsigned char, stepF32FromU8<StreamingIo>, stepF32FromU8<UnalignedIo>>(count, dst, src);
}

OMBRI_SSSE3 int transform<isSSE2, void, float, unsigned short>::Eval(int count, float* dst, const unsigned short* src)
{
    return run<float, unsigned short, stepF32FromU16<StreamingIo>, stepF32FromU16<UnalignedIo>>(count, dst, src);
}

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
