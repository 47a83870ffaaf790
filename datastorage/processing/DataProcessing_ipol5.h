#pragma once
// Five-operand interpolation: the colour of the alpha-weighted mix of two colours
// that each carry their own alpha,
//     result = (x1·a1·(1 − w) + x2·a2·w) / (a1·(1 − w) + a2·w),  w = t · opacity,
// computed in 16-bit fixed point whatever the sample types. Only the colour is
// produced; callers mix the alphas with the three-operand interpolation.
//
// Operands: 0 result (type R), 1 x1 and 2 a1 (type A), 3 x2 and 4 a2 (type B),
// 5 the weight t (type W); each type -1, -2 or -3. `parameter` is the opacity
// (1.0 when made by GetDataProcessing_ipol5). The object keeps no per-call state,
// and evaluation reads all operands of a sample before writing its result, so the
// result channel may be the x1 channel itself.
//
// Float operands and an opacity outside [0, 1] are saturated by the conversions
// to 16 bits (below 0 gives 0, above 1 the maximum, NaN 0).

#include <cstdint>

#include "datastorage/processing/BaseDataProcessing.h"
#include "datastorage/processing/SampleCast.h"

namespace Ombri {
namespace Detail {

// A colour premultiplied by its alpha, as a 16-bit value, in the pair's own type.
inline std::uint32_t ipol5Premultiply(std::uint8_t x, std::uint8_t a)
{
    return ((static_cast<std::uint32_t>(x) * a + 127u) / 255u) * 257u;
}
inline std::uint32_t ipol5Premultiply(std::uint16_t x, std::uint16_t a)
{
    return (static_cast<std::uint32_t>(x) * a + 32767u) / 65535u;
}
inline std::uint32_t ipol5Premultiply(float x, float a)
{
    return static_cast<std::uint32_t>(DataStorage::SampleCastDetail::scaleSaturate(x * a, 65535.0f));
}

// The type the two alphas are mixed in: the wider integer type when both are
// integer, the integer type when one is float, float only when both are.
template <int A, int B>
constexpr int ipol5AlphaWorkType()
{
    if (A == -3 && B == -3)
        return -3;
    if (A == -3)
        return B;
    if (B == -3)
        return A;
    return A < B ? A : B;  // -2 (16-bit) is the wider of -1 and -2
}

// The mixed alpha as a 16-bit value; w is the 16-bit weight of the second alpha.
inline std::uint32_t ipol5MixAlpha(std::uint8_t a1, std::uint8_t a2, std::uint32_t w)
{
    const std::uint32_t w8 = (w + 127u) / 257u;
    return ((w8 * a2 + (255u - w8) * a1 + 127u) / 255u) * 257u;
}
inline std::uint32_t ipol5MixAlpha(std::uint16_t a1, std::uint16_t a2, std::uint32_t w)
{
    return (w * a2 + (65535u - w) * a1 + 32767u) / 65535u;
}
inline std::uint32_t ipol5MixAlpha(float a1, float a2, std::uint32_t w)
{
    const float wf = static_cast<float>(w) * DataStorage::SampleCastDetail::k16;
    return static_cast<std::uint32_t>(
        DataStorage::SampleCastDetail::scaleSaturate((wf * a2) + ((1.0f - wf) * a1), 65535.0f));
}

} // namespace Detail

namespace DataStorage {

template <int R, int A, int B, int W>
class DataProcessing_ipol5 : public BaseDataProcessing {
public:
    using RT = Sample_t<R>;
    using AT = Sample_t<A>;
    using BT = Sample_t<B>;
    using WT = Sample_t<W>;

    DataProcessing_ipol5() { parameter = 1.0f; }

    int argumentType(int index) const override
    {
        switch (index) {
        case 0:
            return R;
        case 1:
        case 2:
            return A;
        case 3:
        case 4:
            return B;
        case 5:
            return W;
        default:
            return 0;
        }
    }

    // Shortcuts only where every sample of the part would evaluate to the copied
    // argument; the tests of eval5 run in the order t zero, w full, a2 zero, a1 zero,
    // so each shortcut below rules out the earlier tests for the whole part.
    int monotoneAction5(const void* u1, const void* u2, const void* u3, const void* u4,
                        const void* u5) const override
    {
        const std::uint32_t opacity16 = opacity16Of(parameter);
        bool tNonZero = false;
        bool wBelowFull = opacity16 != 65535u;
        if (u5) {
            const WT t = *static_cast<const WT*>(u5);
            if (isZeroSample(t))
                return 1;
            if (isFullSample<W>(t) && parameter == 1.0f)
                return 3;
            tNonZero = true;
            wBelowFull = wBelowFull || sampleCast<std::uint16_t, WT>(t) != 65535u;
        }
        bool a2NonZero = false;
        if (u4) {
            const BT a2 = *static_cast<const BT*>(u4);
            if (isZeroSample(a2) && wBelowFull)
                return 1;
            a2NonZero = !isZeroSample(a2);
        }
        if (u2 && isZeroSample(*static_cast<const AT*>(u2)) && tNonZero && a2NonZero)
            return 3;
        if (u1 && u2 && u3 && u4 && u5)
            return FillOneSample;
        return Evaluate;
    }

    // Every buffer in its operand's type, rows 64 samples apart; the tile driver
    // owns them. result may alias x1.
    void eval5(void* result, const void* x1v, const void* a1v, const void* x2v, const void* a2v, const void* tv,
               const SizeT<int>& size, int) const override
    {
        constexpr int kPitch = 64;
        const std::uint32_t opacity16 = opacity16Of(parameter);
        RT* out = static_cast<RT*>(result);
        const AT* x1 = static_cast<const AT*>(x1v);
        const AT* a1 = static_cast<const AT*>(a1v);
        const BT* x2 = static_cast<const BT*>(x2v);
        const BT* a2 = static_cast<const BT*>(a2v);
        const WT* t = static_cast<const WT*>(tv);
        for (int row = 0; row < size.height; ++row) {
            for (int i = 0; i < size.width; ++i)
                out[i] = mixOne(x1[i], a1[i], x2[i], a2[i], t[i], opacity16);
            out += kPitch;
            x1 += kPitch;
            a1 += kPitch;
            x2 += kPitch;
            a2 += kPitch;
            t += kPitch;
        }
    }

private:
    static std::uint32_t opacity16Of(float opacity)
    {
        return static_cast<std::uint32_t>(DataStorage::SampleCastDetail::scaleSaturate(opacity, 65535.0f));
    }

    static RT mixOne(AT x1, AT a1, BT x2, BT a2, WT t, std::uint32_t opacity16)
    {
        using u32 = std::uint32_t;
        if (isZeroSample(t))
            return sampleCast<RT, AT>(x1);
        const u32 w = (static_cast<u32>(sampleCast<std::uint16_t, WT>(t)) * opacity16 + 32767u) / 65535u;
        if (w == 65535u)
            return sampleCast<RT, BT>(x2);
        if (isZeroSample(a2))
            return sampleCast<RT, AT>(x1);
        if (isZeroSample(a1))
            return sampleCast<RT, BT>(x2);

        const u32 p1 = Ombri::Detail::ipol5Premultiply(x1, a1);
        const u32 p2 = Ombri::Detail::ipol5Premultiply(x2, a2);
        const u32 m = (p2 * w + p1 * (65535u - w) + 32767u) / 65535u;

        using WorkT = Sample_t<Ombri::Detail::ipol5AlphaWorkType<A, B>()>;
        const u32 ao = Ombri::Detail::ipol5MixAlpha(sampleCast<WorkT, AT>(a1), sampleCast<WorkT, BT>(a2), w);
        // Float alphas can be non-zero yet mix to 0 (tiny values, or one that
        // rounds to 0 in an integer working type): the mix is then transparent and
        // its colour is 0 rather than a division by zero.
        if (ao == 0)
            return RT(0);
        u32 q = (m * 65535u) / ao;
        if (q > 65535u)
            q = 65535u;
        return sampleCast<RT, std::uint16_t>(static_cast<std::uint16_t>(q));
    }
};

} // namespace DataStorage
} // namespace Ombri
