#pragma once
// The per-sample rules of the Clarifex core: how a source sample is read, how
// a result is stored, and how one colour sample is recombined from the
// luminance. Shared by the core's passes and its tests.

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Ombri {
namespace Document {
namespace Filters {
namespace ClarifexSamples {

// The per-type constants: e the full scale, the luminance factor 1/e and the
// CMYK divisor 3e.
template <class T>
struct Scale;
template <>
struct Scale<uint8_t> {
    static constexpr float e = 255.0f;
    static constexpr float factor = 1.0f / 255.0f;
    static constexpr float cmykDivisor = 765.0f;
};
template <>
struct Scale<uint16_t> {
    static constexpr float e = 65535.0f;
    static constexpr float factor = 1.0f / 65535.0f;
    static constexpr float cmykDivisor = 196605.0f;
};
template <>
struct Scale<float> {
    static constexpr float e = 1.0f;
    static constexpr float factor = 1.0f;
    static constexpr float cmykDivisor = 3.0f;
};

// A source sample as a float. A float sample that is not finite reads as 0
// (NaN, -inf) or 1 (+inf): one infinite sample would otherwise turn most of the
// image into NaN through the pyramid sums.
template <class T>
inline float readSample(T v)
{
    if constexpr (std::is_floating_point<T>::value) {
        if (std::isnan(v) || v == -std::numeric_limits<float>::infinity())
            return 0.0f;
        if (v == std::numeric_limits<float>::infinity())
            return 1.0f;
        return v;
    } else {
        return static_cast<float>(v);
    }
}

// The luminance of one pixel from its colour samples read as floats: one
// sample (gray, L), three (RGB) or four (CMYK inks).
template <class T>
inline float luminanceOf(int count, const float* v)
{
    constexpr float e = Scale<T>::e;
    switch (count) {
    case 3: return (0.299f * v[0] + 0.587f * v[1] + 0.114f * v[2]) * Scale<T>::factor;
    case 4: return (e - v[3]) * ((e - v[0]) + (e - v[1]) + (e - v[2])) / Scale<T>::cmykDivisor * Scale<T>::factor;
    default: return v[0] * Scale<T>::factor;
    }
}

// A result stored: nearest with ties to even and saturating for integer
// samples, clamped to 0..1 for float; NaN gives 0.
template <class T>
inline T storeSample(float d)
{
    constexpr float e = Scale<T>::e;
    if (!(d > 0.0f))
        return T(0);
    if (d >= e)
        return T(e);
    if constexpr (std::is_floating_point<T>::value) {
        return d;
    } else {
        // Nearest, ties to even: adding and taking away 2^23 leaves no fraction
        // bits for 0 < d < 2^23 in the default rounding mode (std::nearbyint
        // without SSE4.1 is a library call per sample).
        const float big = 8388608.0f;
        return static_cast<T>((d + big) - big);
    }
}

// One recombined sample: the stretched luminance f times the sample's ratio to
// the luminance (y = lum + 0.01) raised to s, in sample units; the ratio itself
// when s is 1. CMYK inks are processed as their complements.
template <class T, bool Complement, bool UnitPower>
inline T recombine(float v, float y, float f, float s)
{
    constexpr float e = Scale<T>::e;
    if (Complement)
        v = e - v;
    float ratio = v / e / y;
    if (!UnitPower)
        ratio = std::pow(ratio, s);
    const float d = ratio * f * e;
    const T q = storeSample<T>(d);
    if (Complement)
        return static_cast<T>(T(e) - q);
    return q;
}

// The same with the complement and the power chosen at run time.
template <class T>
inline T recombine(float v, bool complement, float y, float f, float s)
{
    if (s == 1.0f)
        return complement ? recombine<T, true, true>(v, y, f, s) : recombine<T, false, true>(v, y, f, s);
    return complement ? recombine<T, true, false>(v, y, f, s) : recombine<T, false, false>(v, y, f, s);
}

} // namespace ClarifexSamples
} // namespace Filters
} // namespace Document
} // namespace Ombri
