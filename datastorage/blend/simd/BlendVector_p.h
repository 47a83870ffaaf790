#pragma once
// Inside datastorage/blend/simd only: the vector steps of the blend kernels on
// packs of 16 samples, built on the packs, loads, stores and exact conversions
// of datastorage/processing/simd/SampleVector.h. Every function is compiled for
// SSSE3 through its target attribute; include this header only from kernel
// translation units, whose entry points are reached through
// InstructionTraits::Current().
//
// Each step gives, lane by lane, exactly the value of the scalar step it stands
// for (BlendSample.h, BlendKernels.h): the same single-precision operations on
// the same operands in the same order.
//
// The row frame (blendBlock) holds what every mode shares: the walk, the loads,
// the result alpha and its zero lanes, the all-transparent shortcut, the
// quotient, the stores and the pass-through of the bottom colour. A mode only
// forms the composite colour co (Mode::compositeLanes), and a weight formula
// the top weight a' (the *Lanes structs below).

#include "datastorage/blend/simd/BlendKernels.h"
#include "datastorage/processing/simd/SampleVector.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {
namespace Vec {

// ---- Per-lane steps of BlendSample.h ----------------------------------------------------

// resultAlpha: s = b + a, p = b * a, s - p.
OMBRI_ARITH_SSE inline __m128 resultAlphaLanes(__m128 b, __m128 a)
{
    return _mm_sub_ps(_mm_add_ps(b, a), _mm_mul_ps(b, a));
}

// unpremultiply: co / ao where co < ao, 1.0 elsewhere, then + 0.0. A quad in
// which no lane needs the quotient is not divided.
OMBRI_ARITH_SSE inline __m128 unpremultiplyLanes(__m128 co, __m128 ao)
{
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 below = _mm_cmplt_ps(co, ao);
    __m128 r = one;
    if (_mm_movemask_ps(below) != 0)
        r = _mm_or_ps(_mm_and_ps(below, _mm_div_ps(co, ao)), _mm_andnot_ps(below, one));
    return _mm_add_ps(r, _mm_setzero_ps());
}

// The lanes where ao == 0, as four masks of all-ones lanes and as 16 bits.
struct ZeroLanes {
    __m128 mask[4];
    int bits;
};

// `passed` where the lane is zero, `blended` elsewhere. For integer results the
// float masks are narrowed to the sample width of R (the signed packs keep an
// all-ones lane all ones).
OMBRI_ARITH_SSE inline Pack<float> mergeZeroLanes(const ZeroLanes& z, const Pack<float>& passed,
                                                   const Pack<float>& blended)
{
    Pack<float> r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = _mm_or_ps(_mm_and_ps(z.mask[i], passed.v[i]), _mm_andnot_ps(z.mask[i], blended.v[i]));
    return r;
}

OMBRI_ARITH_SSE inline __m128i wordMask(const ZeroLanes& z, int half)
{
    return _mm_packs_epi32(_mm_castps_si128(z.mask[2 * half]), _mm_castps_si128(z.mask[2 * half + 1]));
}

OMBRI_ARITH_SSE inline Pack<uint16_t> mergeZeroLanes(const ZeroLanes& z, const Pack<uint16_t>& passed,
                                                      const Pack<uint16_t>& blended)
{
    Pack<uint16_t> r;
    for (int h = 0; h < 2; ++h) {
        const __m128i m = wordMask(z, h);
        r.v[h] = _mm_or_si128(_mm_and_si128(m, passed.v[h]), _mm_andnot_si128(m, blended.v[h]));
    }
    return r;
}

OMBRI_ARITH_SSE inline Pack<uint8_t> mergeZeroLanes(const ZeroLanes& z, const Pack<uint8_t>& passed,
                                                     const Pack<uint8_t>& blended)
{
    const __m128i m = _mm_packs_epi16(wordMask(z, 0), wordMask(z, 1));
    return {_mm_or_si128(_mm_and_si128(m, passed.v), _mm_andnot_si128(m, blended.v))};
}

// ---- Top weight formulas ------------------------------------------------------------------

// TopAlpha: a2 normalised.
struct TopAlphaLanes {
    explicit TopAlphaLanes(const TopAlpha&) {}
    template <class Io, class A2>
    OMBRI_ARITH_SSE inline Pack<float> weights(const A2* a2) const
    {
        return Cvt<float, A2>::run(load<Io>(a2));
    }
};

// TopAlphaTimesOpacity: a2 normalised, times the opacity spread once per call.
struct TopAlphaTimesOpacityLanes {
    OMBRI_ARITH_SSE explicit TopAlphaTimesOpacityLanes(const TopAlphaTimesOpacity& f)
        : opacity(_mm_set1_ps(f.opacity))
    {
    }
    template <class Io, class A2>
    OMBRI_ARITH_SSE inline Pack<float> weights(const A2* a2) const
    {
        Pack<float> a = Cvt<float, A2>::run(load<Io>(a2));
        for (int i = 0; i < 4; ++i)
            a.v[i] = _mm_mul_ps(a.v[i], opacity);
        return a;
    }
    __m128 opacity;
};

// ConstantTopAlpha: one value in every lane; the top alpha is not loaded.
struct ConstantTopAlphaLanes {
    OMBRI_ARITH_SSE explicit ConstantTopAlphaLanes(const ConstantTopAlpha& f) : alpha(_mm_set1_ps(f.alpha)) {}
    template <class Io, class A2>
    OMBRI_ARITH_SSE inline Pack<float> weights(const A2*) const
    {
        return {{alpha, alpha, alpha, alpha}};
    }
    __m128 alpha;
};

template <class Weight>
struct WeightLanesOf;
template <>
struct WeightLanesOf<TopAlpha> {
    using type = TopAlphaLanes;
};
template <>
struct WeightLanesOf<TopAlphaTimesOpacity> {
    using type = TopAlphaTimesOpacityLanes;
};
template <>
struct WeightLanesOf<ConstantTopAlpha> {
    using type = ConstantTopAlphaLanes;
};

// ---- Modes -------------------------------------------------------------------------------

// NormalComposite on four lanes: p = a1 * x1, q = (1 - a) * p, s = x2 * a, q + s.
struct NormalCompositeLanes {
    OMBRI_ARITH_SSE static inline __m128 compositeLanes(__m128 x1, __m128 a1, __m128 x2, __m128 a)
    {
        const __m128 q = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), a), _mm_mul_ps(a1, x1));
        return _mm_add_ps(q, _mm_mul_ps(x2, a));
    }
};

template <class Mode>
struct ModeLanesOf;
template <>
struct ModeLanesOf<NormalComposite> {
    using type = NormalCompositeLanes;
};

// ---- The row frame ------------------------------------------------------------------------
//
// Algorithm, per group of 16: a1 loaded and normalised, a' formed, ao and its
// zero lanes; a group whose 16 lanes are all zero is the bottom colour passed
// through (the top colour is not read); otherwise x1 and x2 normalised, co by the
// mode, r by unpremultiply, r stored into R, and the passed-through bottom colour
// in the zero lanes.
// Schedule: per row, whole groups of 16 through the vector steps, the rest of
// the row by the scalar rule. When every pointer is 16-byte aligned, loads are
// aligned and results are streamed past the cache, followed by one store fence;
// rows 64 samples apart keep that alignment for the whole block. In place (the
// destination is x1, as the layer combiner runs it) stores stay ordinary: a
// streamed store into the line that the next load reads stalls that load (the
// alpha union measured 25 us per tile streamed against 3.3 us ordinary). Every
// other block takes unaligned loads and stores, which cost nothing extra on
// aligned addresses; a third, aligned-ordinary loop would only add a third of
// the 243 instances' code (and compile time).

template <class Io, class Mode, class Weight, class R, class X1, class X2, class A2>
OMBRI_ARITH_SSE inline void blendRows(const Detail::SizeT<int>& size, const Weight& weight, R* dst, const X1* x1,
                                      const X1* a1, const X2* x2, const A2* a2)
{
    using ModeLanes = typename ModeLanesOf<Mode>::type;
    const typename WeightLanesOf<Weight>::type lanes(weight);
    const __m128 zero = _mm_setzero_ps();
    const int whole = size.width & ~(kGroup - 1);
    for (int y = 0; y < size.height; ++y) {
        const std::ptrdiff_t row = std::ptrdiff_t(y) * kTilePitch;
        int x = 0;
        for (; x < whole; x += kGroup) {
            const std::ptrdiff_t o = row + x;
            const Pack<float> b = Cvt<float, X1>::run(load<Io>(a1 + o));
            const Pack<float> a = lanes.template weights<Io>(a2 + o);
            Pack<float> ao;
            ZeroLanes z;
            z.bits = 0;
            for (int i = 0; i < 4; ++i) {
                ao.v[i] = resultAlphaLanes(b.v[i], a.v[i]);
                z.mask[i] = _mm_cmpeq_ps(ao.v[i], zero);
                z.bits |= _mm_movemask_ps(z.mask[i]) << (4 * i);
            }
            const Pack<X1> bottom = load<Io>(x1 + o);
            if (z.bits == 0xFFFF) {
                store<Io>(dst + o, Cvt<R, X1>::run(bottom));
                continue;
            }
            const Pack<float> f1 = Cvt<float, X1>::run(bottom);
            const Pack<float> f2 = Cvt<float, X2>::run(load<Io>(x2 + o));
            Pack<float> r;
            for (int i = 0; i < 4; ++i)
                r.v[i] = unpremultiplyLanes(ModeLanes::compositeLanes(f1.v[i], b.v[i], f2.v[i], a.v[i]), ao.v[i]);
            if (z.bits == 0)
                store<Io>(dst + o, Cvt<R, float>::run(r));
            else
                store<Io>(dst + o, mergeZeroLanes(z, Cvt<R, X1>::run(bottom), Cvt<R, float>::run(r)));
        }
        for (; x < size.width; ++x) {
            const std::ptrdiff_t o = row + x;
            dst[o] = blendSample<R, Mode>(x1[o], a1[o], x2[o], weight.weight(a2 + o));
        }
    }
}

template <class Mode, class Weight, class R, class X1, class X2, class A2>
OMBRI_ARITH_SSE inline void blendBlock(const Detail::SizeT<int>& size, const Weight& weight, R* dst, const X1* x1,
                                       const X1* a1, const X2* x2, const A2* a2)
{
    if (size.width <= 0 || size.height <= 0)
        return;
    const bool aligned = aligned16(dst) && aligned16(x1) && aligned16(a1) && aligned16(x2) && aligned16(a2);
    const bool inPlace = static_cast<const void*>(dst) == static_cast<const void*>(x1);
    if (aligned && !inPlace) {
        blendRows<StreamingIo, Mode>(size, weight, dst, x1, a1, x2, a2);
        // Streaming stores are weakly ordered: make them visible before the
        // tile can reach another thread.
        _mm_sfence();
    } else {
        blendRows<UnalignedIo, Mode>(size, weight, dst, x1, a1, x2, a2);
    }
}

} // namespace Vec

// ---- The vector tier of the Normal blend kernels (BlendKernels.h) ----------------------
// Defined here, instantiated by Blend*_sse2_*.cpp (one file per kernel and result
// type, so that they compile in parallel).

template <typename R, typename X1, typename X2, typename A2>
OMBRI_ARITH_SSE void blend_0<isSSE2, void, R, X1, X1, X2, A2>::Eval(const Detail::SizeT<int>& size, R* dst,
                                                                    const X1* x1, const X1* a1, const X2* x2,
                                                                    const A2* a2)
{
    Vec::blendBlock<NormalComposite>(size, TopAlpha{}, dst, x1, a1, x2, a2);
}

template <typename R, typename X1, typename X2, typename A2>
OMBRI_ARITH_SSE void blend_ma<isSSE2, void, float, R, X1, X1, X2, A2>::Eval(const Detail::SizeT<int>& size,
                                                                            float opacity, R* dst, const X1* x1,
                                                                            const X1* a1, const X2* x2,
                                                                            const A2* a2)
{
    Vec::blendBlock<NormalComposite>(size, TopAlphaTimesOpacity{opacity}, dst, x1, a1, x2, a2);
}

template <typename R, typename X1, typename X2, typename A2>
OMBRI_ARITH_SSE void blend_0_ma<isSSE2, void, float, R, X1, X1, X2, A2>::Eval(const Detail::SizeT<int>& size,
                                                                              float alpha, R* dst, const X1* x1,
                                                                              const X1* a1, const X2* x2,
                                                                              const A2* a2)
{
    Vec::blendBlock<NormalComposite>(size, ConstantTopAlpha{alpha}, dst, x1, a1, x2, a2);
}

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
