#pragma once
// The "Dissolve" mask: each pixel is fully on (the full value of the result type)
// or off (0). A pixel is on when its alpha times the opacity, scaled to 16 bits,
// reaches a pseudo-random 16-bit threshold that depends only on the seed, the
// result tile's index and the pixel's place in the run the tile driver hands
// over; the same call on the same data always gives the same mask.
//
// Arity 1: operand 0 the result (type R), operand 1 the alpha (type A); R and A
// are -1, -2 or -3. Made by GetDataProcessing_alpha_dissolve; setParameter must
// come before the first driver call (until then the opacity is 0).

#include <cmath>
#include <cstdint>

#include "datastorage/processing/BaseDataProcessing.h"
#include "datastorage/processing/SampleCast.h"

namespace Ombri {
namespace Detail {

// Threshold of sample i of a row with n rows left in the run (n = height for the
// first row, 1 for the last). 32-bit arithmetic with wrap-around; rem truncates.
inline std::uint16_t dissolveThreshold(std::int32_t seed, int tileIndex, int n, int i)
{
    auto wrap = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
    const std::uint32_t un = static_cast<std::uint32_t>(n);
    const std::uint32_t ui = static_cast<std::uint32_t>(i);
    const std::int32_t h = wrap(un + ui) % 67 + 1;
    const std::uint32_t g = static_cast<std::uint32_t>(seed) * (23u * static_cast<std::uint32_t>(tileIndex) + 23u);
    const std::uint32_t uh = static_cast<std::uint32_t>(h);
    const std::int32_t d = wrap((uh * 214013u + g + 2531011u) * (ui + 1u) * 16807u);
    const std::int32_t e = wrap(((ui + 1u) * 69069u + g + 5u) * uh * 16807u);
    const std::uint32_t t = static_cast<std::uint32_t>(d % 31 + e % 13) *
                            (static_cast<std::uint32_t>(d) + static_cast<std::uint32_t>(e));
    return static_cast<std::uint16_t>(t);
}

// The alpha times the opacity level as a 16-bit value, saturated.
inline std::uint32_t dissolveAlpha16(std::uint8_t a, std::uint8_t level)
{
    if (level == 255)
        return a * 257u;
    return ((level * static_cast<std::uint32_t>(a) + 127u) / 255u) * 257u;
}

inline std::uint32_t dissolveAlpha16(std::uint16_t a, std::uint16_t level)
{
    if (level == 65535)
        return a;
    return (level * static_cast<std::uint32_t>(a) + 32767u) / 65535u;
}

inline std::uint32_t dissolveAlpha16(float a, float level)
{
    if (level == 1.0f)
        return static_cast<std::uint32_t>(DataStorage::SampleCastDetail::scaleSaturate(a, 65535.0f));
    // + 0.0 turns a -0 product into +0 before the scaling.
    return static_cast<std::uint32_t>(DataStorage::SampleCastDetail::scaleSaturate((a * level) + 0.0f, 65535.0f));
}

} // namespace Detail

namespace DataStorage {

template <int R, int A>
class DataProcessing_alpha_dissolve : public BaseDataProcessing {
public:
    using ResultSample = Sample_t<R>;
    using AlphaSample = Sample_t<A>;

    DataProcessing_alpha_dissolve() { parameter = 0.0f; }

    // Stores the opacity; the level is the opacity clamped to [0, 1] in the
    // alpha's type (rounded to nearest, ties to even). NaN counts as 0.
    void setParameter(float opacity) override
    {
        parameter = opacity;
        if (!(opacity > 0.0f)) {
            opacityLevel = AlphaSample(0);
            return;
        }
        const float clamped = opacity < 1.0f ? opacity : 1.0f;
        if constexpr (A == -3)
            opacityLevel = clamped;
        else
            opacityLevel = sampleCast<AlphaSample, float>(clamped);
    }

    int argumentType(int index) const override { return index == 0 ? R : (index == 1 ? A : 0); }

    bool isTrivial() const override { return opacityLevel == AlphaSample(0); }

    int monotoneAction1(const void* u) const override
    {
        if (u) {
            const AlphaSample a = *static_cast<const AlphaSample*>(u);
            // A zero alpha gives 0 everywhere, which is the alpha converted. A float
            // -0.0 would be copied as -0.0 into a float result, so only +0 counts.
            const bool zero = (A == -3 && R == -3) ? (a == AlphaSample(0) && !std::signbit(static_cast<float>(a)))
                                                   : a == AlphaSample(0);
            if (zero)
                return 1;
            // Full alpha at full opacity: 65535 reaches every threshold, so every
            // pixel is on: the full value, which is the alpha converted.
            if (isFullSample<A>(a) && isFullSample<A>(opacityLevel))
                return 1;
        }
        // At opacity 0 every sample is 0.
        return opacityLevel == AlphaSample(0) ? FillOneSample : Evaluate;
    }

    // result: R samples, alpha: A samples, both rows 64 samples apart; the caller
    // (the tile driver) owns both buffers.
    void eval1(void* result, const void* alpha, const SizeT<int>& size, int tileIndex) const override
    {
        constexpr int kPitch = 64;
        ResultSample* out = static_cast<ResultSample*>(result);
        const AlphaSample* in = static_cast<const AlphaSample*>(alpha);
        for (int row = 0; row < size.height; ++row) {
            const int n = size.height - row;
            for (int i = 0; i < size.width; ++i) {
                const std::uint32_t a16 = Ombri::Detail::dissolveAlpha16(in[i], opacityLevel);
                const bool on = a16 != 0 && a16 >= Ombri::Detail::dissolveThreshold(seed, tileIndex, n, i);
                out[i] = on ? SampleOf<R>::full : ResultSample(0);
            }
            out += kPitch;
            in += kPitch;
        }
    }

    // 1 when created; the factory's seed argument replaces it when not 0.
    std::int32_t seed = 1;
    // The opacity clamped to [0, 1] in the alpha's type; set by setParameter.
    AlphaSample opacityLevel = AlphaSample(0);
};

} // namespace DataStorage
} // namespace Ombri
