/*
 * Decides how a tile part of the Normal blend is computed and then computes it. setParameter
 * derives the typed opacity that the later steps test. monotoneAction4 looks at the uniform alphas
 * and either settles the part or leaves a case in evalCase; eval4 takes that case, prepares its
 * constants and calls the matching kernel in the tier chosen by width. The scalar blend kernels
 * share one row loop and differ only in the weight object they give it.
 */
#pragma once
// Inside datastorage/blend only: the definitions of DataProcessing_blend and of
// the scalar tier of its kernels, included by the three files that instantiate
// them (DataProcessing_blend_u8.cpp, _u16.cpp, _f32.cpp, one per result type).

#include "datastorage/blend/DataProcessing_blend.h"
#include "datastorage/blend/simd/BlendKernels.h"
#include "datastorage/processing/simd/IpolKernels.h"

#include <cstddef>
#include <type_traits>

namespace Ombri {
namespace DataStorage {

// ---- Scalar tier of the kernels: the operation's loops and the reference of the vector tier

namespace Simd {

template <class Mode, class Weight, class R, class X1, class X2, class A2>
inline void blendRowsScalar(const Detail::SizeT<int>& size, const Weight& weight, R* dst, const X1* x1,
                            const X1* a1, const X2* x2, const A2* a2)
{
    for (int y = 0; y < size.height; ++y) {
        // Rows start kTilePitch samples apart whatever the width, so samples beyond size.width are
        // left untouched.
        const std::ptrdiff_t row = std::ptrdiff_t(y) * kTilePitch;
        for (int x = 0; x < size.width; ++x) {
            const std::ptrdiff_t o = row + x;
            dst[o] = blendSample<R, Mode>(x1[o], a1[o], x2[o], weight.weight(a2 + o));
        }
    }
}

template <typename R, typename X1, typename X2, typename A2>
void blend_0<isScalar, void, R, X1, X1, X2, A2>::Eval(const Detail::SizeT<int>& size, R* dst, const X1* x1,
                                                      const X1* a1, const X2* x2, const A2* a2)
{
    blendRowsScalar<NormalComposite>(size, TopAlpha{}, dst, x1, a1, x2, a2);
}

template <typename R, typename X1, typename X2, typename A2>
void blend_ma<isScalar, void, float, R, X1, X1, X2, A2>::Eval(const Detail::SizeT<int>& size, float opacity, R* dst,
                                                              const X1* x1, const X1* a1, const X2* x2,
                                                              const A2* a2)
{
    blendRowsScalar<NormalComposite>(size, TopAlphaTimesOpacity{opacity}, dst, x1, a1, x2, a2);
}

template <typename R, typename X1, typename X2, typename A2>
void blend_0_ma<isScalar, void, float, R, X1, X1, X2, A2>::Eval(const Detail::SizeT<int>& size, float alpha, R* dst,
                                                                const X1* x1, const X1* a1, const X2* x2,
                                                                const A2* a2)
{
    // The alpha arrives with the opacity already multiplied in by eval4, so it must not be
    // weakened again here.
    blendRowsScalar<NormalComposite>(size, ConstantTopAlpha{alpha}, dst, x1, a1, x2, a2);
}

} // namespace Simd

// ---- The operation -----------------------------------------------------------------------

template <int R, int X1, int A1, int X2, int A2>
void DataProcessing_blend<R, X1, A1, X2, A2>::setParameter(float value)
{
    parameter = value;
    float clamped = 0.0f;  // also NaN and -0.0
    if (value > 1.0f)
        clamped = 1.0f;
    else if (value > 0.0f)
        clamped = value;
    // Rounding can move an opacity onto an end of the range. With a full value of 255, 0.5 gives
    // 127.5 and becomes 128, 0.001 gives 0.255 and becomes 0, and 0.999 gives 254.745 and becomes
    // 255. The last two then count as exactly zero and full opacity in every later test, although
    // parameter keeps the value passed in.
    if constexpr (T == -3)
        typedOpacity = clamped;
    else
        typedOpacity = static_cast<TT>(SampleCastDetail::roundHalfEven(clamped * float(SampleOf<T>::full)));
}

template <int R, int X1, int A1, int X2, int A2>
int DataProcessing_blend<R, X1, A1, X2, A2>::argumentType(int index) const
{
    switch (index) {
    case 0: return R;
    case 1: return X1;
    case 2: return A1;
    case 3: return X2;
    case 4: return A2;
    default: return 0;
    }
}

template <int R, int X1, int A1, int X2, int A2>
bool DataProcessing_blend<R, X1, A1, X2, A2>::isTrivial() const
{
    return typedOpacity == TT(0) || typedOpacity == SampleOf<T>::full;
}

template <int R, int X1, int A1, int X2, int A2>
int DataProcessing_blend<R, X1, A1, X2, A2>::monotoneAction4(const void* x1, const void* a1, const void* x2,
                                                             const void* a2) const
{
    using A1T = Sample_t<A1>;
    using A2T = Sample_t<A2>;

    if (typedOpacity == TT(0))
        return 1;  // the bottom stays
    const bool full = typedOpacity == SampleOf<T>::full;
    // A non-null pointer means the operand is uniform and points at its value; null means it
    // varies. The returned 1 and 3 are the operand numbers of x1 and x2.
    if (a1) {
        const A1T b = *static_cast<const A1T*>(a1);
        if (isZeroSample(b))
            return 3;  // a transparent bottom: the top colour
        // With a1 = 1 the result alpha is (1 + a') - a' = 1, so the division drops out and a plain
        // mix of x1 and x2 remains.
        if (isFullSample<A1>(b)) {
            if (!a2) {
                evalCase = full ? OpaqueBottomFullOpacity : OpaqueBottom;
                return Evaluate;
            }
            const A2T t = *static_cast<const A2T*>(a2);
            if (isZeroSample(t))
                return 1;
            if (full && isFullSample<A2>(t))
                return 3;
            // The case is stored even when one sample fills the part, because that sample is still
            // evaluated. Only x1 and x2 are tested, since a1 and a2 are known to be uniform here.
            evalCase = OpaqueBottomUniformTopAlpha;
            return x1 && x2 ? FillOneSample : Evaluate;
        }
    }
    if (!a2) {
        evalCase = full ? FullOpacity : General;
        return Evaluate;
    }
    const A2T t = *static_cast<const A2T*>(a2);
    if (isZeroSample(t))
        return 1;
    if (full && isFullSample<A2>(t))
        return 3;
    evalCase = UniformTopAlpha;
    return a1 && x1 && x2 ? FillOneSample : Evaluate;
}

template <int R, int X1, int A1, int X2, int A2>
void DataProcessing_blend<R, X1, A1, X2, A2>::eval4(void* result, const void* x1, const void* a1, const void* x2,
                                                    const void* a2, const SizeT<int>& size, int) const
{
    using RT = Sample_t<R>;
    using X1T = Sample_t<X1>;
    using X2T = Sample_t<X2>;
    using A2T = Sample_t<A2>;

    // Taken and reset before the empty-size exit, so that no path leaves an old case behind for
    // the next call.
    int mode = evalCase;
    evalCase = General;
    if (size.width <= 0 || size.height <= 0)
        return;

    RT* out = static_cast<RT*>(result);
    const X1T* p1 = static_cast<const X1T*>(x1);
    const X1T* q1 = static_cast<const X1T*>(a1);
    const X2T* p2 = static_cast<const X2T*>(x2);
    const A2T* q2 = static_cast<const A2T*>(a2);

    // Opacity 0 (a NaN opacity included) keeps the bottom, as the driver's
    // answer 1 does.
    if (typedOpacity == TT(0)) {
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                // The bottom is converted rather than copied, because R and X1 may differ. Each
                // sample is read before its own place is written, so result may be x1.
                const std::ptrdiff_t o = std::ptrdiff_t(y) * Simd::kTilePitch + x;
                out[o] = sampleCast<RT, X1T>(p1[o]);
            }
        return;
    }
    const bool full = typedOpacity == SampleOf<T>::full;
    // General would multiply by the raw parameter: at 1.5 the weight would be a2 * 1.5.
    // FullOpacity uses a2 alone, which keeps the weight within the clamped opacity.
    if (full && mode == General)
        mode = FullOpacity;

    // The constants of cases 1 and 4 come from the one a2 value, formed as the
    // varying cases form them per sample: case 1's weight as case 0 (or 2 at
    // full opacity) does, case 4's factor as case 5 does, in T (or as case 3
    // does at full opacity: a2 converted to W, the mix in W).
    float constantWeight = 0.0f;
    // Two variables are needed because the mix runs in different types: with 8-bit colours and a
    // 16-bit a2, W is 8-bit but T is 16-bit. At most one of them is filled per call.
    TT constantFactor{};
    WT fullFactor{};
    if (mode == UniformTopAlpha) {
        const float a2n = Blend::normalised(q2[0]);
        constantWeight = full ? a2n : a2n * parameter;
    } else if (mode == OpaqueBottomUniformTopAlpha) {
        if (full)
            fullFactor = sampleCast<WT, A2T>(q2[0]);
        else
            constantFactor = Simd::ipolScale(typedOpacity, sampleCast<TT, A2T>(q2[0]));
    }

    // The argument carries the instruction set in its type, so one switch serves both tiers and
    // the set is still a compile-time template argument.
    const auto evalIn = [&](auto tier) {
        constexpr Simd::eInstructionSet IS = decltype(tier)::value;
        switch (mode) {
        case UniformTopAlpha:
            Simd::blend_0_ma<IS, void, float, RT, X1T, X1T, X2T, A2T>::Eval(size, constantWeight, out, p1, q1, p2,
                                                                           q2);
            break;
        case FullOpacity: Simd::blend_0<IS, void, RT, X1T, X1T, X2T, A2T>::Eval(size, out, p1, q1, p2, q2); break;
        case OpaqueBottomFullOpacity: Simd::ipol<IS, void, RT, X1T, X2T, A2T>::Eval(size, out, p1, p2, q2); break;
        case OpaqueBottomUniformTopAlpha:
            if (full)
                Simd::ipol_ma<IS, void, WT, RT, X1T, X2T>::Eval(size, fullFactor, out, p1, p2);
            else
                Simd::ipol_ma<IS, void, TT, RT, X1T, X2T>::Eval(size, constantFactor, out, p1, p2);
            break;
        case OpaqueBottom:
            Simd::ipol3_ma<IS, void, TT, RT, X1T, X2T, A2T>::Eval(size, typedOpacity, out, p1, p2, q2);
            break;
        // Only a partial opacity gets here, as 0 and full were handled above. After setParameter
        // the raw parameter therefore lies between 0 and 1 and needs no clamping.
        default:
            Simd::blend_ma<IS, void, float, RT, X1T, X1T, X2T, A2T>::Eval(size, parameter, out, p1, q1, p2, q2);
            break;
        }
    };
    if (Simd::useVectorPath(size.width))
        evalIn(std::integral_constant<Simd::eInstructionSet, Simd::isSSE2>());
    else
        evalIn(std::integral_constant<Simd::eInstructionSet, Simd::isScalar>());
}

} // namespace DataStorage
} // namespace Ombri
