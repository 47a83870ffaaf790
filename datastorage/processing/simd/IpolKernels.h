#pragma once
// Row kernels of the three-operand interpolation (DataProcessing_ipol3): a moved
// towards b by a factor, with the per-sample rules that both tiers share.
//
//   ipol     - the factor is the mask sample t (full opacity);
//   ipol_ma  - one uniform factor q for the whole block (a uniform mask, already
//              scaled by the opacity);
//   ipol3_ma - the factor is the mask sample scaled by a uniform opacity op.
//
// Sample types: unsigned char (0..255 stands for 0..1), unsigned short
// (0..65535) and float (1.0 full scale, never clamped while it stays float).
//
// Every kernel exists in two tiers:
//   isScalar - the plain loop, always built: the reference (its instances live
//              in datastorage/processing/DataProcessing_ipol3.cpp);
//   isSSE2   - 16 samples a step with SSE2/SSSE3 (Ipol_sse2_u8.cpp,
//              Ipol_sse2_u16.cpp, Ipol_sse2_f32.cpp by destination type), to be
//              called only when InstructionTraits::Current() >= isSSE2 (see
//              useVectorPath in ArithKernels.h).
// Both tiers give bit-identical samples for every input (NaN payloads apart: a
// NaN float result is a quiet NaN on both, its payload may differ when more
// than one operand is NaN).
//
// Buffers: each pointer is the first sample of a block inside a 64x64 tile
// buffer of its own type; rows lie kTilePitch samples apart in every buffer; the
// caller keeps ownership. A block is `size.height` rows of `size.width` samples;
// a width of 64*h with height 1 stands for h whole tile rows. Nothing is written
// outside the block and nothing at all when width or height is not positive.
// The vector tier handles any width (whole groups of 16, then the rest of each
// row by the scalar rule); aligned blocks (all pointers 16-byte aligned) are
// written with streaming stores followed by a store fence, except in place (the
// destination one of the operands), where stores stay ordinary.
// The destination may be one of the operands (same type, same place): every
// sample is read before it is written.

#include "datastorage/core/Geometry.h"
#include "datastorage/processing/SampleCast.h"
#include "datastorage/processing/simd/ArithKernels.h"
#include "datastorage/core/simd/InstructionTraits.h"

#include <cstdint>
#include <type_traits>

namespace Ombri {
namespace DataStorage {
namespace Simd {

// ---- Per-sample rules ---------------------------------------------------------------
// Conversions are those of sampleCast (SampleCast.h): float to integer saturates
// (NaN gives 0) and rounds to nearest even. The working type of a and b is
// WorkType<A, B> (ArithKernels.h); the opacity and a factor that holds it live in
// IpolWeightType<A, B, T>, which also counts the mask.

template <class A, class B, class T>
using IpolWeightType = WorkType<WorkType<A, B>, T>;

// x times the fraction y, in the arithmetic of the type (no ties: odd divisors).
// Integer operands are at most 65535, so every product and sum fits 32 bits.
inline std::uint8_t ipolScale(std::uint8_t x, std::uint8_t y)
{
    return static_cast<std::uint8_t>((std::uint32_t(x) * y + 127u) / 255u);
}
inline std::uint16_t ipolScale(std::uint16_t x, std::uint16_t y)
{
    return static_cast<std::uint16_t>((std::uint32_t(x) * y + 32767u) / 65535u);
}
inline float ipolScale(float x, float y)
{
    return x * y + 0.0f;  // + 0 turns -0.0 into +0.0
}

// a moved towards b by the fraction t: b * t + a * (1 - t), rounded once to
// nearest for integers (at most 65535 * 65535 + 32767 < 2^32); in float the two
// products, their sum, then + 0 (a -0.0 sum becomes +0.0).
inline std::uint8_t ipolMix(std::uint8_t a, std::uint8_t b, std::uint8_t t)
{
    return static_cast<std::uint8_t>((std::uint32_t(b) * t + (255u - t) * std::uint32_t(a) + 127u) / 255u);
}
inline std::uint16_t ipolMix(std::uint16_t a, std::uint16_t b, std::uint16_t t)
{
    return static_cast<std::uint16_t>((std::uint32_t(b) * t + (65535u - t) * std::uint32_t(a) + 32767u) / 65535u);
}
inline float ipolMix(float a, float b, float t)
{
    return (t * b + (1.0f - t) * a) + 0.0f;
}

// One result of ipol: a, b and t into the working type of a and b, the
// interpolation there, the result into D.
template <class D, class A, class B, class T>
inline D ipolSample(A a, B b, T t)
{
    using X = WorkType<A, B>;
    return sampleCast<D, X>(ipolMix(sampleCast<X, A>(a), sampleCast<X, B>(b), sampleCast<X, T>(t)));
}

// One result of ipol_ma: the interpolation runs in the type M of the uniform
// factor q, which is the working type of a and b or wider (the caller widens it
// when the mask that q came from is wider).
template <class D, class M, class A, class B>
inline D ipolUniformSample(M q, A a, B b)
{
    static_assert(std::is_same_v<WorkType<WorkType<A, B>, M>, M>, "the factor type must hold a and b");
    return sampleCast<D, M>(ipolMix(sampleCast<M, A>(a), sampleCast<M, B>(b), q));
}

// One result of ipol3_ma: the factor is op times t, both in M; the
// interpolation runs in M.
template <class D, class M, class A, class B, class T>
inline D ipolWeightedSample(M op, A a, B b, T t)
{
    static_assert(std::is_same_v<IpolWeightType<A, B, T>, M>, "the opacity type is the weight type of a, b, t");
    return sampleCast<D, M>(ipolMix(sampleCast<M, A>(a), sampleCast<M, B>(b), ipolScale(op, sampleCast<M, T>(t))));
}

// ---- Kernels ------------------------------------------------------------------------

// dst = ipolSample(a, b, t) per sample. Eval(size, dst, a, b, t).
template <eInstructionSet IS, typename Tag, typename D, typename A, typename B, typename T>
struct ipol;

// dst = ipolUniformSample(q, a, b) per sample. Eval(size, q, dst, a, b).
template <eInstructionSet IS, typename Tag, typename M, typename D, typename A, typename B>
struct ipol_ma;

// dst = ipolWeightedSample(op, a, b, t) per sample, M = IpolWeightType<A, B, T>.
// Eval(size, op, dst, a, b, t).
template <eInstructionSet IS, typename Tag, typename M, typename D, typename A, typename B, typename T>
struct ipol3_ma;

#define OMBRI_IPOL_KERNELS(IS)                                                                                         \
    template <typename D, typename A, typename B, typename T>                                                          \
    struct ipol<IS, void, D, A, B, T> {                                                                                \
        static void Eval(const Detail::SizeT<int>& size, D* dst, const A* a, const B* b, const T* t);                  \
    };                                                                                                                 \
    template <typename M, typename D, typename A, typename B>                                                          \
    struct ipol_ma<IS, void, M, D, A, B> {                                                                             \
        static void Eval(const Detail::SizeT<int>& size, M q, D* dst, const A* a, const B* b);                         \
    };                                                                                                                 \
    template <typename M, typename D, typename A, typename B, typename T>                                               \
    struct ipol3_ma<IS, void, M, D, A, B, T> {                                                                         \
        static void Eval(const Detail::SizeT<int>& size, M op, D* dst, const A* a, const B* b, const T* t);            \
    };

OMBRI_IPOL_KERNELS(isScalar)
OMBRI_IPOL_KERNELS(isSSE2)

#undef OMBRI_IPOL_KERNELS

// The instances that exist.
// X(D, A, B, T) for ipol and ipol3_ma (whose M is IpolWeightType<A, B, T>): every
// combination of the three sample types.
#define OMBRI_IPOL_OPERANDS_WITH_AB(X, D, A, B) X(D, A, B, std::uint8_t) X(D, A, B, std::uint16_t) X(D, A, B, float)
#define OMBRI_IPOL_OPERANDS_WITH_A(X, D, A)                                                                            \
    OMBRI_IPOL_OPERANDS_WITH_AB(X, D, A, std::uint8_t)                                                                 \
    OMBRI_IPOL_OPERANDS_WITH_AB(X, D, A, std::uint16_t)                                                                \
    OMBRI_IPOL_OPERANDS_WITH_AB(X, D, A, float)
#define OMBRI_IPOL_OPERANDS_WITH(X, D)                                                                                 \
    OMBRI_IPOL_OPERANDS_WITH_A(X, D, std::uint8_t)                                                                     \
    OMBRI_IPOL_OPERANDS_WITH_A(X, D, std::uint16_t)                                                                    \
    OMBRI_IPOL_OPERANDS_WITH_A(X, D, float)

// X(M, D, A, B) for ipol_ma: M is the working type of a and b (the factor at
// full opacity) or the weight type of a, b and some mask type (below it).
#define OMBRI_IPOL_MA_TYPES_WITH(X, D)                                                                                 \
    X(std::uint8_t, D, std::uint8_t, std::uint8_t)                                                                     \
    X(std::uint16_t, D, std::uint8_t, std::uint8_t)                                                                    \
    X(std::uint8_t, D, std::uint8_t, float)                                                                            \
    X(std::uint16_t, D, std::uint8_t, float)                                                                           \
    X(std::uint8_t, D, float, std::uint8_t)                                                                            \
    X(std::uint16_t, D, float, std::uint8_t)                                                                           \
    X(std::uint16_t, D, std::uint8_t, std::uint16_t)                                                                   \
    X(std::uint16_t, D, std::uint16_t, std::uint8_t)                                                                   \
    X(std::uint16_t, D, std::uint16_t, std::uint16_t)                                                                  \
    X(std::uint16_t, D, std::uint16_t, float)                                                                          \
    X(std::uint16_t, D, float, std::uint16_t)                                                                          \
    X(float, D, float, float)                                                                                          \
    X(std::uint8_t, D, float, float)                                                                                   \
    X(std::uint16_t, D, float, float)

#define OMBRI_IPOL_DESTINATIONS(X, LIST) LIST(X, std::uint8_t) LIST(X, std::uint16_t) LIST(X, float)

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
