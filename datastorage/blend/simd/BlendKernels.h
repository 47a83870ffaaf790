#pragma once
// Row kernels of the Normal blend mode: a top colour x2 of weight a' laid over a
// bottom colour x1 of alpha a1, per sample
//     ao = (a1 + a') - a1 * a'
//     co = (1 - a') * (a1 * x1) + x2 * a'
//     r  = co / ao where co < ao, else 1.0 (+ 0.0)
// on normalised samples, every step one single-precision operation in this
// order; r is stored into R, and where ao == 0 (-0.0 too, not NaN) the bottom
// colour is passed through instead (BlendSample.h). The three kernels differ only
// in the top weight a':
//   blend_0    - a2 normalised (full opacity);          Eval(size, dst, x1, a1, x2, a2)
//   blend_ma   - a2 normalised times the opacity;       Eval(size, opacity, dst, x1, a1, x2, a2)
//   blend_0_ma - one constant for the block; a2 is never read (its address only
//                takes part in the choice of loads);    Eval(size, a', dst, x1, a1, x2, a2)
// The opacity and the constant are used as given: nothing is clamped.
//
// Every kernel exists in two tiers:
//   isScalar - the plain loop, always built: the reference, and the loop that
//              the operation runs for parts the vector gate refuses (its
//              instances live in datastorage/blend/DataProcessing_blend_*.cpp);
//   isSSE2   - 16 samples a step with SSE2/SSSE3 (simd/Blend*_sse2_*.cpp by kernel and
//              destination type), to be called only when
//              InstructionTraits::Current() >= isSSE2 (see Simd::useVectorPath).
// Instances exist for every combination of the three sample types in R, X1 (= A1),
// X2 and A2 (OMBRI_BLEND_OPERANDS_WITH); runNormalBlendKernel (BlendEntry.h) runs
// any of them by tier and type codes. Both tiers give bit-identical samples for
// every input (NaN payloads apart: a passed-through NaN keeps its bits on both, a
// computed one is the default quiet NaN on both).
//
// Buffers: each pointer is the first sample of a block inside a 64x64 tile buffer
// of its own type; rows lie kTilePitch samples apart in every buffer; the caller
// keeps ownership. A block is `size.height` rows of `size.width` samples; a width
// of 64*h with height 1 stands for h whole tile rows. Nothing is written outside
// the block and nothing at all when width or height is not positive. The vector
// tier handles any width (whole groups of 16, then the rest of each row by the
// scalar rule). The destination may be x1 (same type, same place): every sample
// is read before it is written.

#include "datastorage/blend/BlendSample.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/simd/InstructionTraits.h"
#include "datastorage/processing/simd/ArithKernels.h"

#include <cstddef>
#include <cstdint>

namespace Ombri {
namespace DataStorage {
namespace Simd {

// ---- Per-sample rule ------------------------------------------------------------------

// The forming of the composite colour co of the Normal mode; the frame around it
// (alphas, quotient, stores, pass-through) is shared with the other modes.
struct NormalComposite {
    static float composite(float x1, float a1, float x2, float a)
    {
        return (1.0f - a) * (a1 * x1) + x2 * a;
    }
};

// The three ways to form the top weight a' of one sample. `weight` reads the top
// alpha only where the formula needs it.
struct TopAlpha {
    template <class A2>
    float weight(const A2* a2) const
    {
        return Blend::normalised(*a2);
    }
};

struct TopAlphaTimesOpacity {
    float opacity;
    template <class A2>
    float weight(const A2* a2) const
    {
        return Blend::normalised(*a2) * opacity;
    }
};

struct ConstantTopAlpha {
    float alpha;
    template <class A2>
    float weight(const A2*) const
    {
        return alpha;
    }
};

// One result sample from the bottom colour and alpha, the top colour and the top
// weight a'.
template <class R, class Mode, class X1, class X2>
inline R blendSample(X1 x1, X1 a1, X2 x2, float a)
{
    const float b = Blend::normalised(a1);
    const float ao = Blend::resultAlpha(b, a);
    if (ao == 0.0f)
        return Blend::passedThrough<R>(x1);
    const float co = Mode::composite(Blend::normalised(x1), b, Blend::normalised(x2), a);
    return Blend::storedAs<R>(Blend::unpremultiply(co, ao));
}

// ---- Kernels ----------------------------------------------------------------------------

template <eInstructionSet IS, typename Tag, typename R, typename X1, typename A1, typename X2, typename A2>
struct blend_0;
template <eInstructionSet IS, typename Tag, typename F, typename R, typename X1, typename A1, typename X2,
          typename A2>
struct blend_ma;
template <eInstructionSet IS, typename Tag, typename F, typename R, typename X1, typename A1, typename X2,
          typename A2>
struct blend_0_ma;

#define OMBRI_BLEND_KERNELS(IS)                                                                                        \
    template <typename R, typename X1, typename X2, typename A2>                                                       \
    struct blend_0<IS, void, R, X1, X1, X2, A2> {                                                                      \
        static void Eval(const Detail::SizeT<int>& size, R* dst, const X1* x1, const X1* a1, const X2* x2,            \
                         const A2* a2);                                                                                \
    };                                                                                                                 \
    template <typename R, typename X1, typename X2, typename A2>                                                       \
    struct blend_ma<IS, void, float, R, X1, X1, X2, A2> {                                                              \
        static void Eval(const Detail::SizeT<int>& size, float opacity, R* dst, const X1* x1, const X1* a1,           \
                         const X2* x2, const A2* a2);                                                                  \
    };                                                                                                                 \
    template <typename R, typename X1, typename X2, typename A2>                                                       \
    struct blend_0_ma<IS, void, float, R, X1, X1, X2, A2> {                                                            \
        static void Eval(const Detail::SizeT<int>& size, float alpha, R* dst, const X1* x1, const X1* a1,             \
                         const X2* x2, const A2* a2);                                                                  \
    };

OMBRI_BLEND_KERNELS(isScalar)
OMBRI_BLEND_KERNELS(isSSE2)

#undef OMBRI_BLEND_KERNELS

// The instances that exist: X(R, X1, X2, A2) for every combination of X1, X2 and
// A2 with the result type R.
#define OMBRI_BLEND_OPERANDS_WITH_X2(X, R, X1, X2) X(R, X1, X2, std::uint8_t) X(R, X1, X2, std::uint16_t) X(R, X1, X2, float)
#define OMBRI_BLEND_OPERANDS_WITH_X1(X, R, X1)                                                                         \
    OMBRI_BLEND_OPERANDS_WITH_X2(X, R, X1, std::uint8_t)                                                               \
    OMBRI_BLEND_OPERANDS_WITH_X2(X, R, X1, std::uint16_t)                                                              \
    OMBRI_BLEND_OPERANDS_WITH_X2(X, R, X1, float)
#define OMBRI_BLEND_OPERANDS_WITH(X, R)                                                                                \
    OMBRI_BLEND_OPERANDS_WITH_X1(X, R, std::uint8_t)                                                                   \
    OMBRI_BLEND_OPERANDS_WITH_X1(X, R, std::uint16_t)                                                                  \
    OMBRI_BLEND_OPERANDS_WITH_X1(X, R, float)

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
