#pragma once
// Numeric encodings of the colour engine: rounding, the fixed-point number
// formats of ICC data, and the widening of 16-bit samples to 15.16 fixed point
// used by every matrix stage.
//
// Conversions from float saturate: NaN gives 0 and values beyond the range of
// the target give its nearest end, so that hostile values read from a profile
// never reach an undefined float-to-integer conversion.

#include <cmath>
#include <cstdint>

namespace Ombri {
namespace CMM {

// Rounds half away from zero (the rounding of the whole colour engine).
inline double RoundHalfAway(double v)
{
    return std::round(v);
}

// Rounds half away from zero and clamps to [lo, hi]; NaN gives lo when lo >= 0,
// otherwise 0.
inline int64_t RoundClamp(double v, int64_t lo, int64_t hi)
{
    if (std::isnan(v))
        return lo > 0 ? lo : (hi < 0 ? hi : 0);
    const double r = std::round(v);
    if (r <= static_cast<double>(lo))
        return lo;
    if (r >= static_cast<double>(hi))
        return hi;
    return static_cast<int64_t>(r);
}

// Rounds half away from zero into 0..65535.
inline uint16_t RoundToWord(double v)
{
    return static_cast<uint16_t>(RoundClamp(v, 0, 0xFFFF));
}

// s15Fixed16: signed 32-bit, 16 fraction bits (0x10000 is 1.0).
inline float S15Fixed16ToFloat(int32_t v)
{
    return static_cast<float>(static_cast<double>(v) / 65536.0);
}
inline int32_t FloatToS15Fixed16(double v)
{
    return static_cast<int32_t>(RoundClamp(v * 65536.0, INT32_MIN, INT32_MAX));
}

// u1Fixed15: unsigned 16-bit, 15 fraction bits (0x8000 is 1.0, 0xFFFF is 1.99997).
// This is also the encoding of XYZ samples inside the engine.
inline float U1Fixed15ToFloat(uint16_t v)
{
    return static_cast<float>(static_cast<double>(v) / 32768.0);
}
inline uint16_t FloatToU1Fixed15(double v)
{
    return static_cast<uint16_t>(RoundClamp(v * 32768.0, 0, 0xFFFF));
}

// u8Fixed8: unsigned 16-bit, 8 fraction bits (0x0100 is 1.0; the gamma of a
// one-entry 'curv').
inline float U8Fixed8ToFloat(uint16_t v)
{
    return static_cast<float>(static_cast<double>(v) / 256.0);
}
inline uint16_t FloatToU8Fixed8(double v)
{
    return static_cast<uint16_t>(RoundClamp(v * 256.0, 0, 0xFFFF));
}

// 16-bit sample (0..0xFFFF) to 15.16 fixed point (0..0x10000). Also applied to
// the product of a sample and a grid's last index, hence the 64-bit argument.
inline int64_t WidenTo1516(int64_t v)
{
    return v + (v + 0x7FFF) / 0xFFFF;
}

// 15.16 fixed point back to a 16-bit sample, clamped to 0..0xFFFF.
inline uint16_t NarrowFrom1516(int64_t x)
{
    // Arithmetic shift of a possibly negative value: floor division by 65536.
    const int64_t shifted = (x + 0x7FFF) >= 0 ? ((x + 0x7FFF) >> 16) : -((-(x + 0x7FFF) + 0xFFFF) >> 16);
    const int64_t r = x - shifted;
    if (r < 0)
        return 0;
    if (r > 0xFFFF)
        return 0xFFFF;
    return static_cast<uint16_t>(r);
}

// Linear step between two 16-bit values with a 16-bit fraction:
// a + floor((r * (b - a) + 0x8000) / 65536). The product needs more than 32 bits
// (0xFFFF * 0xFFFF), so it is formed in 64 bits; the result lies between a and b.
inline int32_t LerpFixed(int32_t r, int32_t a, int32_t b)
{
    const int64_t t = static_cast<int64_t>(r) * (static_cast<int64_t>(b) - a) + 0x8000;
    const int64_t q = t >= 0 ? (t >> 16) : -((-t + 0xFFFF) >> 16);
    return static_cast<int32_t>(a + q);
}

} // namespace CMM
} // namespace Ombri
