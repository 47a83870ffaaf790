#pragma once
// Row kernels of the two-operand sample arithmetic (multiply, add, subtract) and
// of the opacity scaling, with the per-sample rules that both tiers share.
//
// Sample types: unsigned char (0..255 stands for 0..1), unsigned short
// (0..65535) and float (1.0 full scale, never clamped when it stays float).
//
// Every kernel exists in two tiers:
//   isScalar - the plain loop, always built: the reference (its instances live
//              in datastorage/processing/DataProcessing_arith.cpp);
//   isSSE2   - 16 samples a step with SSE2/SSSE3 (Arith_sse2.cpp and
//              OpacityScale_sse2.cpp), to be called only when
//              InstructionTraits::Current() >= isSSE2 (see useVectorPath).
// Instances exist for every combination of the three sample types
// (OMBRI_SAMPLE_TRIPLES, OMBRI_SAMPLE_PAIRS below); ArithEntry.h runs one of
// them picked by tier and sample-type codes.
// Both tiers give bit-identical samples for every input (NaN payloads apart:
// a NaN result is a quiet NaN on both, its payload may differ when both
// operands are NaN).
//
// Buffers: each pointer is the first sample of a block inside a 64x64 tile
// buffer of its own type; rows lie kTilePitch samples apart in every buffer; the
// caller keeps ownership. A block is `size.height` rows of `size.width` samples;
// a width of 64*h with height 1 stands for h whole tile rows. Nothing is written
// outside the block and nothing at all when width or height is not positive.
// The vector tier handles any width (whole groups of 16, then the rest of each
// row by the scalar rule); aligned blocks (all pointers 16-byte aligned) are
// written with streaming stores followed by a store fence.
// The destination may be one of the sources (same type, same place): every
// sample is read before it is written.

#include "datastorage/core/Geometry.h"
#include "datastorage/processing/SampleCast.h"
#include "datastorage/core/simd/InstructionTraits.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Ombri {
namespace DataStorage {
namespace Simd {

constexpr std::ptrdiff_t kTilePitch = 64; // samples between rows of a tile buffer

// The vector-path condition of the pixel operations, tested in this order:
// width of at least 2 (the tier is not queried below), vector tier granted,
// width a multiple of 16.
inline bool useVectorPath(int width)
{
    return width >= 2 && InstructionTraits::Current() > isScalar && (width & 15) == 0;
}

// ---- Per-sample rules ---------------------------------------------------------------
// Conversions between the sample types are those of sampleCast (SampleCast.h),
// the rules of convertMemory: float to integer saturates (NaN gives 0) and
// rounds to nearest even.

// The type in which two operands are combined: 16-bit when either is 16-bit,
// else 8-bit when either is 8-bit, else float. A float operand is brought to
// the precision of an integer partner; the result type plays no part.
template <class A, class B>
using WorkType = std::conditional_t<
    std::is_same_v<A, std::uint16_t> || std::is_same_v<B, std::uint16_t>, std::uint16_t,
    std::conditional_t<std::is_same_v<A, std::uint8_t> || std::is_same_v<B, std::uint8_t>, std::uint8_t, float>>;

// The operations in the working type. Integer results saturate; float results
// are never clamped.
struct MulOp {
    // a * b / 255 and a * b / 65535 rounded to nearest (no ties: odd divisors).
    static std::uint8_t apply(std::uint8_t a, std::uint8_t b)
    {
        return static_cast<std::uint8_t>((unsigned(a) * b + 127u) / 255u);
    }
    static std::uint16_t apply(std::uint16_t a, std::uint16_t b)
    {
        // At most 65535 * 65535 + 32767 < 2^32.
        return static_cast<std::uint16_t>((std::uint32_t(a) * b + 32767u) / 65535u);
    }
    // + 0.0 turns a product of -0.0 into +0.0.
    static float apply(float a, float b) { return a * b + 0.0f; }
};

struct AddOp {
    static std::uint8_t apply(std::uint8_t a, std::uint8_t b)
    {
        const unsigned s = unsigned(a) + b;
        return static_cast<std::uint8_t>(s < 255u ? s : 255u);
    }
    static std::uint16_t apply(std::uint16_t a, std::uint16_t b)
    {
        const unsigned s = unsigned(a) + b;
        return static_cast<std::uint16_t>(s < 65535u ? s : 65535u);
    }
    static float apply(float a, float b) { return a + b; }
};

struct SubOp {
    static std::uint8_t apply(std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a > b ? a - b : 0); }
    static std::uint16_t apply(std::uint16_t a, std::uint16_t b)
    {
        return static_cast<std::uint16_t>(a > b ? a - b : 0);
    }
    static float apply(float a, float b) { return a - b; }
};

// One result sample of a two-operand operation: both operands into the working
// type, the operation there, the result into R.
template <class Op, class R, class A, class B>
inline R evalSample(A a, B b)
{
    using W = WorkType<A, B>;
    return sampleCast<R, W>(Op::apply(sampleCast<W, A>(a), sampleCast<W, B>(b)));
}

// Opacity scaling. The integer factor of m for an integer source is m converted
// like a float sample (saturating, nearest even); the scaled sample is the
// product of the source and that factor in the source's arithmetic, s * m for a
// float source (a -0.0 product stays). The destination gets the scaled sample
// converted into D.
template <class S>
inline S opacityFactor(float m)
{
    return sampleCast<S, float>(m);
}

template <class D, class S>
inline D scaleSample(S s, S factor, float m)
{
    if constexpr (std::is_same_v<S, float>)
        return sampleCast<D, float>(s * m);
    else
        return sampleCast<D, S>(MulOp::apply(s, factor));
}

// ---- Kernels ------------------------------------------------------------------------

// r = a * b, a + b, a - b per sample (rules above). Eval(size, r, a, b).
template <eInstructionSet IS, typename Tag, typename R, typename A, typename B>
struct mul;
template <eInstructionSet IS, typename Tag, typename R, typename A, typename B>
struct add;
template <eInstructionSet IS, typename Tag, typename R, typename A, typename B>
struct sub;

// dst = the scaled sample of src by the opacity m (0..1), converted into D.
// Eval(size, m, dst, src); dst is only written. F is the factor type (float).
template <eInstructionSet IS, typename Tag, typename F, typename D, typename S>
struct mul_ma;

#define OMBRI_ARITH_KERNEL(name)                                                                                       \
    template <typename R, typename A, typename B>                                                                      \
    struct name<isScalar, void, R, A, B> {                                                                             \
        static void Eval(const Detail::SizeT<int>& size, R* result, const A* a, const B* b);                           \
    };                                                                                                                 \
    template <typename R, typename A, typename B>                                                                      \
    struct name<isSSE2, void, R, A, B> {                                                                               \
        static void Eval(const Detail::SizeT<int>& size, R* result, const A* a, const B* b);                           \
    };

OMBRI_ARITH_KERNEL(mul)
OMBRI_ARITH_KERNEL(add)
OMBRI_ARITH_KERNEL(sub)

#undef OMBRI_ARITH_KERNEL

template <typename D, typename S>
struct mul_ma<isScalar, void, float, D, S> {
    static void Eval(const Detail::SizeT<int>& size, float m, D* dst, const S* src);
};

template <typename D, typename S>
struct mul_ma<isSSE2, void, float, D, S> {
    static void Eval(const Detail::SizeT<int>& size, float m, D* dst, const S* src);
};

// The instances that exist: every combination of the three sample types.
// X(R, A, B) for the two-operand kernels, X(D, S) for the opacity scaling.
#define OMBRI_SAMPLE_TRIPLES_WITH(X, R)                                                                                \
    X(R, std::uint8_t, std::uint8_t)                                                                                   \
    X(R, std::uint8_t, std::uint16_t)                                                                                  \
    X(R, std::uint8_t, float)                                                                                          \
    X(R, std::uint16_t, std::uint8_t)                                                                                  \
    X(R, std::uint16_t, std::uint16_t)                                                                                 \
    X(R, std::uint16_t, float)                                                                                         \
    X(R, float, std::uint8_t)                                                                                          \
    X(R, float, std::uint16_t)                                                                                         \
    X(R, float, float)

#define OMBRI_SAMPLE_TRIPLES(X)                                                                                        \
    OMBRI_SAMPLE_TRIPLES_WITH(X, std::uint8_t)                                                                         \
    OMBRI_SAMPLE_TRIPLES_WITH(X, std::uint16_t)                                                                        \
    OMBRI_SAMPLE_TRIPLES_WITH(X, float)

#define OMBRI_SAMPLE_PAIRS(X)                                                                                          \
    X(std::uint8_t, std::uint8_t)                                                                                      \
    X(std::uint8_t, std::uint16_t)                                                                                     \
    X(std::uint8_t, float)                                                                                             \
    X(std::uint16_t, std::uint8_t)                                                                                     \
    X(std::uint16_t, std::uint16_t)                                                                                    \
    X(std::uint16_t, float)                                                                                            \
    X(float, std::uint8_t)                                                                                             \
    X(float, std::uint16_t)                                                                                            \
    X(float, float)

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
