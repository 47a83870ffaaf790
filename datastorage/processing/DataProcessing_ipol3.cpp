#include "datastorage/processing/DataProcessing_ipol3.h"

#include "datastorage/processing/simd/IpolKernels.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Ombri {
namespace DataStorage {

// ---- Scalar tier of the kernels: the reference of the vector tier ---------------------

namespace Simd {

namespace {

// Applies f(i) for every sample of the block, i its offset from the first sample.
template <class F>
void forEachOffset(const Detail::SizeT<int>& size, F f)
{
    for (int y = 0; y < size.height; ++y) {
        const std::ptrdiff_t row = std::ptrdiff_t(y) * kTilePitch;
        for (int x = 0; x < size.width; ++x)
            f(row + x);
    }
}

} // namespace

template <typename D, typename A, typename B, typename T>
void ipol<isScalar, void, D, A, B, T>::Eval(const Detail::SizeT<int>& size, D* dst, const A* a, const B* b,
                                            const T* t)
{
    forEachOffset(size, [&](std::ptrdiff_t i) { dst[i] = ipolSample<D>(a[i], b[i], t[i]); });
}

template <typename M, typename D, typename A, typename B>
void ipol_ma<isScalar, void, M, D, A, B>::Eval(const Detail::SizeT<int>& size, M q, D* dst, const A* a, const B* b)
{
    forEachOffset(size, [&](std::ptrdiff_t i) { dst[i] = ipolUniformSample<D>(q, a[i], b[i]); });
}

template <typename M, typename D, typename A, typename B, typename T>
void ipol3_ma<isScalar, void, M, D, A, B, T>::Eval(const Detail::SizeT<int>& size, M op, D* dst, const A* a,
                                                   const B* b, const T* t)
{
    forEachOffset(size, [&](std::ptrdiff_t i) { dst[i] = ipolWeightedSample<D>(op, a[i], b[i], t[i]); });
}

#define OMBRI_INSTANTIATE(D, A, B, T)                                                                                  \
    template struct ipol<isScalar, void, D, A, B, T>;                                                                  \
    template struct ipol3_ma<isScalar, void, IpolWeightType<A, B, T>, D, A, B, T>;
OMBRI_IPOL_DESTINATIONS(OMBRI_INSTANTIATE, OMBRI_IPOL_OPERANDS_WITH)
#undef OMBRI_INSTANTIATE

#define OMBRI_INSTANTIATE(M, D, A, B) template struct ipol_ma<isScalar, void, M, D, A, B>;
OMBRI_IPOL_DESTINATIONS(OMBRI_INSTANTIATE, OMBRI_IPOL_MA_TYPES_WITH)
#undef OMBRI_INSTANTIATE

} // namespace Simd

// ---- The operation --------------------------------------------------------------------

namespace {

constexpr std::ptrdiff_t kPitch = 64;

template <class X>
bool sameBits(X x, X y)
{
    return std::memcmp(&x, &y, sizeof(X)) == 0;
}

// Whether interpolating in X at factor 0 (or full) and converting to R gives
// what the driver's direct conversion of the argument (type S) into R gives.
// In an integer X the interpolation returns the argument exactly, so only the
// way through X matters; in float X infinities and NaN of the other argument and
// -0.0 do not survive.
template <int R, int S, int X>
constexpr bool copyThroughIsExact()
{
    return X != -3 && (S == X || (S == -1 && X == -2 && R != -3) || (S == -3 && R == X));
}

// Applies f(i) for every sample of the part, i its offset from the first sample.
template <class F>
void forEachSample(const SizeT<int>& size, F f)
{
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            f(std::ptrdiff_t(y) * kPitch + x);
}

} // namespace

template <int R, int A, int B, int T>
void DataProcessing_ipol3<R, A, B, T>::setParameter(float value)
{
    parameter = value;
    float clamped = 0.0f;  // also NaN and -0.0
    if (value > 1.0f)
        clamped = 1.0f;
    else if (value > 0.0f)
        clamped = value;
    if constexpr (W == -3)
        opacity = clamped;
    else
        opacity = static_cast<WT>(SampleCastDetail::roundHalfEven(clamped * float(SampleOf<W>::full)));
}

template <int R, int A, int B, int T>
int DataProcessing_ipol3<R, A, B, T>::argumentType(int index) const
{
    switch (index) {
    case 0: return R;
    case 1: return A;
    case 2: return B;
    case 3: return T;
    default: return 0;
    }
}

template <int R, int A, int B, int T>
bool DataProcessing_ipol3<R, A, B, T>::isTrivial() const
{
    return opacity == WT(0) || opacity == SampleOf<W>::full;
}

template <int R, int A, int B, int T>
int DataProcessing_ipol3<R, A, B, T>::monotoneAction3(const void* a, const void* b, const void* t) const
{
    using RT = Sample_t<R>;
    using AT = Sample_t<A>;
    using BT = Sample_t<B>;
    using TT = Sample_t<T>;

    if (opacity == WT(0))
        return 1;  // evaluation copies A at opacity 0
    const bool full = opacity == SampleOf<W>::full;
    if (!t) {
        evalCase = full ? FullOpacity : General;
        return Evaluate;
    }
    const TT t0 = *static_cast<const TT*>(t);
    const AT* ua = static_cast<const AT*>(a);
    const BT* ub = static_cast<const BT*>(b);

    // With A and B uniform too, one evaluated sample tells whether a copy is exact.
    RT value{};
    const bool allUniform = ua && ub;
    if (allUniform) {
        evalCase = UniformFactor;
        eval3(&value, ua, ub, t, SizeT<int>(1, 1), 0);
    }
    if (isZeroSample(t0)) {
        const bool exact = full ? copyThroughIsExact<R, A, V>() : copyThroughIsExact<R, A, W>();
        if (exact || (allUniform && sameBits(value, sampleCast<RT, AT>(*ua))))
            return 1;
    }
    if (full && isFullSample<T>(t0)) {
        if (copyThroughIsExact<R, B, V>() || (allUniform && sameBits(value, sampleCast<RT, BT>(*ub))))
            return 2;
    }
    evalCase = UniformFactor;
    return allUniform ? FillOneSample : Evaluate;
}

template <int R, int A, int B, int T>
void DataProcessing_ipol3<R, A, B, T>::eval3(void* result, const void* a, const void* b, const void* t,
                                             const SizeT<int>& size, int) const
{
    using RT = Sample_t<R>;
    using AT = Sample_t<A>;
    using BT = Sample_t<B>;
    using TT = Sample_t<T>;
    using VT = Sample_t<V>;

    const int mode = evalCase;
    evalCase = General;
    if (size.width <= 0 || size.height <= 0)
        return;

    RT* out = static_cast<RT*>(result);
    const AT* pa = static_cast<const AT*>(a);
    const BT* pb = static_cast<const BT*>(b);
    const TT* pt = static_cast<const TT*>(t);

    // Opacity 0 is the conversion copy of A that the driver's copy also gives.
    if (opacity == WT(0)) {
        forEachSample(size, [&](std::ptrdiff_t i) { out[i] = sampleCast<RT, AT>(pa[i]); });
        return;
    }

    // Every case computes the same values; a uniform factor is only formed once.
    // Full opacity: T converted to V, interpolation in V (ipol, or ipol_ma with
    // the factor in V). Below it: factor op * T and interpolation in W (ipol3_ma,
    // or ipol_ma with the factor in W). The vector tier runs where the part's
    // width allows it; the scalar tier is its reference.
    const auto evalIn = [&](auto tier) {
        constexpr Simd::eInstructionSet IS = decltype(tier)::value;
        if (opacity == SampleOf<W>::full) {
            if (mode == UniformFactor)
                Simd::ipol_ma<IS, void, VT, RT, AT, BT>::Eval(size, sampleCast<VT, TT>(pt[0]), out, pa, pb);
            else
                Simd::ipol<IS, void, RT, AT, BT, TT>::Eval(size, out, pa, pb, pt);
        } else if (mode == UniformFactor) {
            const WT f = Simd::ipolScale(opacity, sampleCast<WT, TT>(pt[0]));
            Simd::ipol_ma<IS, void, WT, RT, AT, BT>::Eval(size, f, out, pa, pb);
        } else {
            Simd::ipol3_ma<IS, void, WT, RT, AT, BT, TT>::Eval(size, opacity, out, pa, pb, pt);
        }
    };
    if (Simd::useVectorPath(size.width))
        evalIn(std::integral_constant<Simd::eInstructionSet, Simd::isSSE2>());
    else
        evalIn(std::integral_constant<Simd::eInstructionSet, Simd::isScalar>());
}

#define OMBRI_IPOL3_INSTANCE_T(R, A, B)                                                                                \
    template class DataProcessing_ipol3<R, A, B, -1>;                                                                  \
    template class DataProcessing_ipol3<R, A, B, -2>;                                                                  \
    template class DataProcessing_ipol3<R, A, B, -3>;
#define OMBRI_IPOL3_INSTANCE_B(R, A)                                                                                   \
    OMBRI_IPOL3_INSTANCE_T(R, A, -1) OMBRI_IPOL3_INSTANCE_T(R, A, -2) OMBRI_IPOL3_INSTANCE_T(R, A, -3)
#define OMBRI_IPOL3_INSTANCE_A(R)                                                                                      \
    OMBRI_IPOL3_INSTANCE_B(R, -1) OMBRI_IPOL3_INSTANCE_B(R, -2) OMBRI_IPOL3_INSTANCE_B(R, -3)
OMBRI_IPOL3_INSTANCE_A(-1)
OMBRI_IPOL3_INSTANCE_A(-2)
OMBRI_IPOL3_INSTANCE_A(-3)
#undef OMBRI_IPOL3_INSTANCE_A
#undef OMBRI_IPOL3_INSTANCE_B
#undef OMBRI_IPOL3_INSTANCE_T

} // namespace DataStorage
} // namespace Ombri
