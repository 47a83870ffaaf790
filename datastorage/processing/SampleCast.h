#pragma once
// Per-sample types and conversions of the pixel operations.
//
// The operations are class templates over sample-type codes (-1 8-bit unsigned,
// -2 16-bit unsigned, -3 32-bit float). SampleOf maps a code to its C++ type and
// names the type's full value; sampleCast converts one sample exactly as
// convertMemory does (ConvertMemory.h): 8-bit to 16-bit v * 257, 16-bit to 8-bit
// (v + 127) / 257, integer to float v * k8 or v * k16 (single precision), float
// to integer v * 255 or v * 65535 in single precision, saturated (below 0 gives
// 0, above the top the top, NaN 0) and rounded to nearest with ties to even.
// Operations that copy an argument through the tile driver (which converts with
// convertMemory) must reach the same value in their own loops, so every scalar
// loop converts with these functions.

#include <cstdint>

namespace Ombri {
namespace DataStorage {

template <int Code>
struct SampleOf;

template <>
struct SampleOf<-1> {
    using type = std::uint8_t;
    static constexpr type full = 255;
};

template <>
struct SampleOf<-2> {
    using type = std::uint16_t;
    static constexpr type full = 65535;
};

template <>
struct SampleOf<-3> {
    using type = float;
    static constexpr type full = 1.0f;
};

template <int Code>
using Sample_t = typename SampleOf<Code>::type;

namespace SampleCastDetail {

// Single-precision floats nearest to 1/255 and 1/65535; 255 * k8 and 65535 * k16
// are exactly 1.
constexpr float k8 = 1.0f / 255.0f;
constexpr float k16 = 1.0f / 65535.0f;

// Rounds p in [0, 2^23] to the nearest integer, ties to even, in the default
// rounding mode (the mode the vector kernels' cvtps2dq uses): after adding 2^23
// no fraction bits are left. Without -ffast-math the compiler keeps both steps.
inline float roundHalfEven(float p)
{
    return (p + 8388608.0f) - 8388608.0f;
}

// v * top in single precision, clamped to [0, top] and rounded; NaN gives 0 (both
// comparisons are false for it).
inline int scaleSaturate(float v, float top)
{
    float p = v * top;
    p = p > 0.0f ? p : 0.0f;
    p = p < top ? p : top;
    return static_cast<int>(roundHalfEven(p));
}

} // namespace SampleCastDetail

// Converts one sample to the type D (std::uint8_t, std::uint16_t or float).
template <class D, class S>
D sampleCast(S v);

template <> inline std::uint8_t sampleCast<std::uint8_t, std::uint8_t>(std::uint8_t v) { return v; }
template <> inline std::uint8_t sampleCast<std::uint8_t, std::uint16_t>(std::uint16_t v)
{
    return static_cast<std::uint8_t>((v + 127u) / 257u);
}
template <> inline std::uint8_t sampleCast<std::uint8_t, float>(float v)
{
    return static_cast<std::uint8_t>(SampleCastDetail::scaleSaturate(v, 255.0f));
}

template <> inline std::uint16_t sampleCast<std::uint16_t, std::uint8_t>(std::uint8_t v)
{
    return static_cast<std::uint16_t>(v * 257u);
}
template <> inline std::uint16_t sampleCast<std::uint16_t, std::uint16_t>(std::uint16_t v) { return v; }
template <> inline std::uint16_t sampleCast<std::uint16_t, float>(float v)
{
    return static_cast<std::uint16_t>(SampleCastDetail::scaleSaturate(v, 65535.0f));
}

template <> inline float sampleCast<float, std::uint8_t>(std::uint8_t v)
{
    return static_cast<float>(v) * SampleCastDetail::k8;
}
template <> inline float sampleCast<float, std::uint16_t>(std::uint16_t v)
{
    return static_cast<float>(v) * SampleCastDetail::k16;
}
template <> inline float sampleCast<float, float>(float v) { return v; }

// True when the sample is 0 in its own type (a float compares equal to 0.0, so
// -0.0 counts as zero and NaN does not).
template <class T>
inline bool isZeroSample(T v)
{
    return v == T(0);
}

// True when the sample is the full value of its type (255, 65535 or exactly 1.0).
template <int Code>
inline bool isFullSample(Sample_t<Code> v)
{
    return v == SampleOf<Code>::full;
}

} // namespace DataStorage
} // namespace Ombri
