#include "datastorage/processing/DataProcessing_alpha_blend.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "datastorage/processing/SampleCast.h"
#include "datastorage/processing/simd/AlphaUnionKernels.h"

namespace Ombri {
namespace DataStorage {

// ---- Scalar tier of the kernels: the reference of the vector tier ---------------------

namespace Simd {

namespace {

template <class Formula, class D, class A, class B>
void scalarRows(const Detail::SizeT<int>& size, const Formula& f, D* dst, const A* a, const B* b)
{
    for (int y = 0; y < size.height; ++y) {
        const std::ptrdiff_t row = std::ptrdiff_t(y) * kTilePitch;
        for (int x = 0; x < size.width; ++x)
            dst[row + x] = unionSample<D>(a[row + x], b[row + x], f);
    }
}

} // namespace

template <typename D, typename A, typename B>
void alpha_blend<isScalar, void, D, A, B>::Eval(const Detail::SizeT<int>& size, D* dst, const A* a, const B* b)
{
    scalarRows(size, FullCoverage{}, dst, a, b);
}

template <typename D, typename A, typename B>
void alpha_blend_ma<isScalar, void, float, D, A, B>::Eval(const Detail::SizeT<int>& size, float opacity, D* dst,
                                                          const A* a, const B* b)
{
    scalarRows(size, Weakened{opacity}, dst, a, b);
}

#define OMBRI_INSTANTIATE(D, A, B)                                                                                     \
    template struct alpha_blend<isScalar, void, D, A, B>;                                                              \
    template struct alpha_blend_ma<isScalar, void, float, D, A, B>;
OMBRI_SAMPLE_TRIPLES(OMBRI_INSTANTIATE)
#undef OMBRI_INSTANTIATE

} // namespace Simd

// ---- The operation --------------------------------------------------------------------

namespace {

using Simd::unionOf;

constexpr std::ptrdiff_t kPitch = 64;

template <class T>
bool sameBits(T x, T y)
{
    return std::memcmp(&x, &y, sizeof(T)) == 0;
}

// Whether storing the normalised value of every sample of type S into D gives
// what the driver's direct conversion gives. Holds for integer S except 16-bit to
// 8-bit, whose direct conversion (v + 127) / 257 is not the nearest rounding of
// v / 257. Float samples are left out: -0.0 and infinities do not survive the
// union unchanged.
template <int D, int S>
constexpr bool normalisedStoreIsCopy()
{
    return S != -3 && !(S == -2 && D == -1);
}

} // namespace

template <int R, int A, int B>
void DataProcessing_alpha_blend<R, A, B>::setParameter(float value)
{
    parameter = value;
    if (value > 1.0f)
        opacity = 1.0f;
    else if (value > 0.0f)
        opacity = value;
    else
        opacity = 0.0f;  // also NaN and -0.0
}

template <int R, int A, int B>
int DataProcessing_alpha_blend<R, A, B>::argumentType(int index) const
{
    switch (index) {
    case 0: return R;
    case 1: return A;
    case 2: return B;
    default: return 0;
    }
}

template <int R, int A, int B>
bool DataProcessing_alpha_blend<R, A, B>::isTrivial() const
{
    return opacity == 0.0f || opacity == 1.0f;
}

template <int R, int A, int B>
int DataProcessing_alpha_blend<R, A, B>::monotoneAction2(const void* a, const void* b) const
{
    using RT = Sample_t<R>;
    using AT = Sample_t<A>;
    using BT = Sample_t<B>;
    constexpr bool intR = R != -3, intA = A != -3, intB = B != -3;

    if (opacity == 0.0f)
        return 1;  // evaluation copies argument 1 at opacity 0

    const AT* ua = static_cast<const AT*>(a);
    const BT* ub = static_cast<const BT*>(b);
    const int generalCase = opacity == 1.0f ? FullOpacity : General;

    if (ua && ub) {
        // One sample decides the part: copy an argument where it equals that
        // sample (the rules' order: argument 1 first), else fill with it.
        RT value;
        evalCase = BothUniform;
        eval2(&value, ua, ub, SizeT<int>(1, 1), 0);
        if (sameBits(value, sampleCast<RT, AT>(*ua)))
            return 1;
        if (sameBits(value, sampleCast<RT, BT>(*ub)))
            return 2;
        evalCase = BothUniform;
        return FillOneSample;
    }
    if (ua) {
        // A full argument 1 stays full: for c in [0, 1] the union lies within one
        // unit in the last place below 1, which every integer type stores as full.
        if (isFullSample<A>(*ua) && intB && intR)
            return 1;
        if (isZeroSample(*ua)) {
            evalCase = UniformZeroFirst;
            return Evaluate;
        }
        evalCase = generalCase;
        return Evaluate;
    }
    if (ub) {
        // A zero argument 2 leaves every finite a' as it is.
        if (isZeroSample(*ub) && intA && normalisedStoreIsCopy<R, A>())
            return 1;
        // Full argument 2 at opacity 1: the union is 1 within one unit in the last
        // place for every a' in [0, 1].
        if (isFullSample<B>(*ub) && opacity == 1.0f && intA && intR)
            return 2;
        evalCase = UniformSecond;
        return Evaluate;
    }
    evalCase = generalCase;
    return Evaluate;
}

template <int R, int A, int B>
void DataProcessing_alpha_blend<R, A, B>::eval2(void* result, const void* a, const void* b, const SizeT<int>& size,
                                                int) const
{
    using RT = Sample_t<R>;
    using AT = Sample_t<A>;
    using BT = Sample_t<B>;
    const int mode = evalCase;
    evalCase = General;
    if (size.width <= 0 || size.height <= 0)
        return;

    RT* out = static_cast<RT*>(result);
    const AT* pa = static_cast<const AT*>(a);
    const BT* pb = static_cast<const BT*>(b);
    const float op = opacity;

    if (op == 0.0f) {
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                out[y * kPitch + x] = sampleCast<RT, AT>(pa[y * kPitch + x]);
        return;
    }

    // Every case computes the same union; the cases only lift the part of it that
    // a uniform argument makes constant out of the scalar loop. Where the part's
    // width allows it, the vector kernels compute the whole part instead, reading
    // a uniform argument from its tile like a varying one: its samples are
    // bitwise equal, so the per-sample and the once-per-part values agree. At
    // opacity 1 the plain union is the weakened one (b' * 1 is b' exactly).
    // BothUniform computes one sample (1x1, for a decision or the driver's fill).
    if (mode != BothUniform && Simd::useVectorPath(size.width)) {
        if (op == 1.0f)
            Simd::alpha_blend<Simd::isSSE2, void, RT, AT, BT>::Eval(size, out, pa, pb);
        else
            Simd::alpha_blend_ma<Simd::isSSE2, void, float, RT, AT, BT>::Eval(size, op, out, pa, pb);
        return;
    }

    switch (mode) {
    case UniformSecond:
    case BothUniform: {
        const float c = sampleCast<float, BT>(pb[0]) * op;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                out[y * kPitch + x] = sampleCast<RT, float>(unionOf(sampleCast<float, AT>(pa[y * kPitch + x]), c));
        return;
    }
    case UniformZeroFirst: {
        const float a0 = sampleCast<float, AT>(pa[0]);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                out[y * kPitch + x] =
                    sampleCast<RT, float>(unionOf(a0, sampleCast<float, BT>(pb[y * kPitch + x]) * op));
        return;
    }
    default:
        if (op == 1.0f)
            Simd::alpha_blend<Simd::isScalar, void, RT, AT, BT>::Eval(size, out, pa, pb);
        else
            Simd::alpha_blend_ma<Simd::isScalar, void, float, RT, AT, BT>::Eval(size, op, out, pa, pb);
        return;
    }
}

#define OMBRI_ALPHA_BLEND_INSTANCE_R(R)                                                                                \
    template class DataProcessing_alpha_blend<R, -1, -1>;                                                              \
    template class DataProcessing_alpha_blend<R, -1, -2>;                                                              \
    template class DataProcessing_alpha_blend<R, -1, -3>;                                                              \
    template class DataProcessing_alpha_blend<R, -2, -1>;                                                              \
    template class DataProcessing_alpha_blend<R, -2, -2>;                                                              \
    template class DataProcessing_alpha_blend<R, -2, -3>;                                                              \
    template class DataProcessing_alpha_blend<R, -3, -1>;                                                              \
    template class DataProcessing_alpha_blend<R, -3, -2>;                                                              \
    template class DataProcessing_alpha_blend<R, -3, -3>;
OMBRI_ALPHA_BLEND_INSTANCE_R(-1)
OMBRI_ALPHA_BLEND_INSTANCE_R(-2)
OMBRI_ALPHA_BLEND_INSTANCE_R(-3)
#undef OMBRI_ALPHA_BLEND_INSTANCE_R

} // namespace DataStorage
} // namespace Ombri
