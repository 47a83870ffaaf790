#pragma once
// Inside fileformat/rawdev only: linear interpolation in a sampled tone table,
// the per-sample work of the tone curve and of the 16-bit output encoding, with
// a scalar loop and a four-wide SSE2 loop that give the same bits for every
// input.
//
// Per sample x: x taken as 0 when NaN and clamped to [0, 1] (infinities
// included); p = x * n; i = truncation of p; f = p - i; the result is
// t[i] * (1 - f) + t[i + 1] * f, in single precision and in that order. The
// 16-bit form then rounds the result to the nearest level, ties to even: its
// table holds output levels in [0, 65535], so the result needs no clamp.

#include <cstdint>
#include <cstring>

namespace Ombri {
namespace Document {
namespace FileFormat {

// NaN as 0, everything else clamped to [0, 1] (infinities included). Written
// with comparison masks instead of selections: the compiler keeps a selection
// as a branch (a float comparison may trap, so it is not if-converted), which
// stops vectorisation and mispredicts on photo data.
inline float unitOrZero(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    bits &= 0u - uint32_t(v > 0.0f);  // NaN, -0 and below 0: +0
    float x;
    std::memcpy(&x, &bits, 4);
    const uint32_t keep = 0u - uint32_t(x < 1.0f);
    bits = (bits & keep) | (0x3F800000u & ~keep);  // 1 and above, +inf: 1
    std::memcpy(&x, &bits, 4);
    return x;
}

// t: n + 2 floats (the caller keeps it); n the table's interval count, at most
// 2^24. in and out: `count` packed samples the caller owns; out may be in.
void toneLookupScalar(const float* t, float n, const float* in, float* out, int count);
// 16-bit form: t holds output levels in [0, 65535].
void levelLookupScalar(const float* t, float n, const float* in, uint16_t* out, int count);

// The SSE2 loops: each handles the leading samples in whole vectors exactly as
// the scalar loop would and returns how many it handled (0 where SSE2 is not
// available).
int toneLookupVector(const float* t, float n, const float* in, float* out, int count);
int levelLookupVector(const float* t, float n, const float* in, uint16_t* out, int count);

// The vector loop when `vector` (the caller's answer of the processor tier
// query), the scalar loop for the rest.
void toneLookup(bool vector, const float* t, float n, const float* in, float* out, int count);
void levelLookup(bool vector, const float* t, float n, const float* in, uint16_t* out, int count);

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
