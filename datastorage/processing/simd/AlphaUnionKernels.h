#pragma once
// Row kernels of the alpha union of two coverage samples, with the per-sample
// rule that both tiers share:
//     r = (a' + v) - v * a',   v = b'            (alpha_blend)
//                              v = b' * opacity  (alpha_blend_ma)
// a' and b' are the samples of A and B as fractions of their full value
// (sampleCast to float: v * k8 or v * k16, a float as it is), every step one
// single-precision operation in this order, no fused multiply-add. r goes into
// D by sampleCast (saturating, NaN gives 0, nearest even; a float destination
// keeps r, -0.0 included). The weakened coverage v is never rounded to an
// integer sample: it stays the float product.
//
// Every kernel exists in two tiers:
//   isScalar - the plain loop, always built: the reference (its instances live
//              in datastorage/processing/DataProcessing_alpha_blend.cpp);
//   isSSE2   - 16 samples a step with SSE2/SSSE3 (AlphaUnion_sse2.cpp), to be
//              called only when InstructionTraits::Current() >= isSSE2 (see
//              useVectorPath in ArithKernels.h).
// Instances exist for every combination of the three sample types
// (OMBRI_SAMPLE_TRIPLES of ArithKernels.h); runAlphaUnionKernel
// (AlphaUnionEntry.h) runs any of them by its tier and type codes. Both tiers give bit-identical
// samples for every input, opacity included (a NaN result is a quiet NaN on
// both; its payload may differ when both operands are NaN).
//
// Buffers: each pointer is the first sample of a block inside a 64x64 tile
// buffer of its own type; rows lie kTilePitch samples apart in every buffer; the
// caller keeps ownership. A block is `size.height` rows of `size.width` samples;
// a width of 64*h with height 1 stands for h whole tile rows. Nothing is written
// outside the block and nothing at all when width or height is not positive.
// The vector tier handles any width (whole groups of 16, then the rest of each
// row by the scalar rule); aligned blocks (all pointers 16-byte aligned) are
// written with streaming stores followed by a store fence.
// The destination may be A or B (same type, same place): every sample is read
// before it is written.

#include "datastorage/processing/SampleCast.h"
#include "datastorage/processing/simd/ArithKernels.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {

// ---- Per-sample rule ---------------------------------------------------------------

// The union of coverage a and weakened coverage v: the sum first, then the
// product subtracted. Rearranged forms (a + v * (1 - a)) round differently.
inline float unionOf(float a, float v)
{
    return (a + v) - v * a;
}

// The weakening of the second operand, as a formula object, so that one row
// frame serves both families: FullCoverage leaves b' as it is, Weakened
// multiplies it by the opacity (the scale factor of an integer B first, the
// opacity second, each product rounded).
struct FullCoverage {
    float weaken(float b) const { return b; }
};

struct Weakened {
    float opacity;
    float weaken(float b) const { return b * opacity; }
};

template <class D, class A, class B, class Formula>
inline D unionSample(A a, B b, const Formula& f)
{
    return sampleCast<D, float>(unionOf(sampleCast<float, A>(a), f.weaken(sampleCast<float, B>(b))));
}

// ---- Kernels ------------------------------------------------------------------------

// dst = union of a and b per sample. Eval(size, dst, a, b).
template <eInstructionSet IS, typename Tag, typename D, typename A, typename B>
struct alpha_blend;

// dst = union of a and b weakened by the opacity (used unchanged: not clamped,
// a NaN opacity makes every result NaN, 0 in an integer destination). F is the
// opacity's type (float). Eval(size, opacity, dst, a, b).
template <eInstructionSet IS, typename Tag, typename F, typename D, typename A, typename B>
struct alpha_blend_ma;

template <typename D, typename A, typename B>
struct alpha_blend<isScalar, void, D, A, B> {
    static void Eval(const Detail::SizeT<int>& size, D* dst, const A* a, const B* b);
};

template <typename D, typename A, typename B>
struct alpha_blend<isSSE2, void, D, A, B> {
    static void Eval(const Detail::SizeT<int>& size, D* dst, const A* a, const B* b);
};

template <typename D, typename A, typename B>
struct alpha_blend_ma<isScalar, void, float, D, A, B> {
    static void Eval(const Detail::SizeT<int>& size, float opacity, D* dst, const A* a, const B* b);
};

template <typename D, typename A, typename B>
struct alpha_blend_ma<isSSE2, void, float, D, A, B> {
    static void Eval(const Detail::SizeT<int>& size, float opacity, D* dst, const A* a, const B* b);
};

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
