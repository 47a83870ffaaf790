#include "datastorage/DataProcessing_ipol3.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Ombri {
namespace DataStorage {

namespace {

constexpr std::ptrdiff_t kPitch = 64;

template <class X>
bool sameBits(X x, X y)
{
    return std::memcmp(&x, &y, sizeof(X)) == 0;
}

// x times the fraction y, in the arithmetic of the type. Integer operands are
// at most 65535, so every product and sum fits 32 bits.
inline std::uint8_t scaleIn(std::uint8_t x, std::uint8_t y)
{
    return static_cast<std::uint8_t>((std::uint32_t(x) * y + 127u) / 255u);
}
inline std::uint16_t scaleIn(std::uint16_t x, std::uint16_t y)
{
    return static_cast<std::uint16_t>((std::uint32_t(x) * y + 32767u) / 65535u);
}
inline float scaleIn(float x, float y)
{
    return x * y + 0.0f;  // + 0 turns -0.0 into +0.0
}

// a moved towards b by the fraction t.
inline std::uint8_t interpolateIn(std::uint8_t a, std::uint8_t b, std::uint8_t t)
{
    return static_cast<std::uint8_t>((std::uint32_t(b) * t + (255u - t) * std::uint32_t(a) + 127u) / 255u);
}
inline std::uint16_t interpolateIn(std::uint16_t a, std::uint16_t b, std::uint16_t t)
{
    return static_cast<std::uint16_t>((std::uint32_t(b) * t + (65535u - t) * std::uint32_t(a) + 32767u) / 65535u);
}
inline float interpolateIn(float a, float b, float t)
{
    return (t * b + (1.0f - t) * a) + 0.0f;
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

    // Every case computes the same values; a uniform factor is only formed once.
    // The vector kernels (ipol, ipol_ma, ipol3_ma) belong where the part's width
    // allows them (Simd::useVectorPath); the scalar rows below are their reference.
    if (opacity == WT(0)) {
        forEachSample(size, [&](std::ptrdiff_t i) { out[i] = sampleCast<RT, AT>(pa[i]); });
        return;
    }
    if (opacity == SampleOf<W>::full) {
        // Full opacity: T converted to V, interpolation in V.
        const auto mix = [&](std::ptrdiff_t i, VT f) {
            out[i] = sampleCast<RT, VT>(interpolateIn(sampleCast<VT, AT>(pa[i]), sampleCast<VT, BT>(pb[i]), f));
        };
        if (mode == UniformFactor) {
            const VT f = sampleCast<VT, TT>(pt[0]);
            forEachSample(size, [&](std::ptrdiff_t i) { mix(i, f); });
        } else {
            forEachSample(size, [&](std::ptrdiff_t i) { mix(i, sampleCast<VT, TT>(pt[i])); });
        }
        return;
    }
    // Below full opacity: factor and interpolation in W.
    const WT op = opacity;
    const auto mix = [&](std::ptrdiff_t i, WT f) {
        out[i] = sampleCast<RT, WT>(interpolateIn(sampleCast<WT, AT>(pa[i]), sampleCast<WT, BT>(pb[i]), f));
    };
    if (mode == UniformFactor) {
        const WT f = scaleIn(op, sampleCast<WT, TT>(pt[0]));
        forEachSample(size, [&](std::ptrdiff_t i) { mix(i, f); });
    } else {
        forEachSample(size, [&](std::ptrdiff_t i) { mix(i, scaleIn(op, sampleCast<WT, TT>(pt[i]))); });
    }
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
