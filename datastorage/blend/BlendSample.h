#pragma once
// The per-sample steps that every blend mode shares, scalar form (the vector
// form of each is in simd/BlendVector_p.h, lane for lane the same value):
//   normalised     - a sample as a fraction of its full value (v * k8, v * k16, a
//                    float as it is; a multiplication, never a division);
//   resultAlpha    - the alpha of a top of weight a laid over a bottom of alpha b;
//   unpremultiply  - a composite colour weighted by alpha back to a colour;
//   storedAs       - a colour into the result's sample type;
//   passedThrough  - the bottom colour into the result's sample type where the
//                    result alpha is 0.
// The separable modes work on colours complemented where `inverted` holds (CMYK
// inks); their forms of these steps (complementSample, normalisedSample,
// storeFraction, storeFull, storeCopy) follow the same rules.
// Stores and pass-through convert as sampleCast does (SampleCast.h): float to
// integer saturates (NaN gives 0) and rounds to nearest even, so a passed-through
// bottom colour equals the tile driver's copy of it. Every step is one
// single-precision operation in the order written; no fused multiply-add.

#include <cstdint>

#include "datastorage/processing/SampleCast.h"

namespace Ombri {
namespace DataStorage {
namespace Blend {

template <class T>
inline float normalised(T v)
{
    return sampleCast<float, T>(v);
}

// (b + a) - b * a: the sum, then the product, then the difference. Rearranged
// forms (b + a * (1 - b)) round differently.
inline float resultAlpha(float b, float a)
{
    return (b + a) - b * a;
}

// co / ao where co < ao (an ordered test), 1.0 otherwise: a colour never exceeds
// full scale through rounding, and a NaN in either gives 1.0. + 0.0 makes a
// computed zero +0.0.
inline float unpremultiply(float co, float ao)
{
    return (co < ao ? co / ao : 1.0f) + 0.0f;
}

template <class R>
inline R storedAs(float r)
{
    return sampleCast<R, float>(r);
}

// A float bottom colour into a float result keeps its bits (-0.0, NaN payloads).
template <class R, class X1>
inline R passedThrough(X1 x1)
{
    return sampleCast<R, X1>(x1);
}

// The complement of a sample in its own type: 255 - v, 65535 - v, 1 - v. The
// integer complements are exact; 1 - v is one rounded subtraction (never -0.0).
inline std::uint8_t complementSample(std::uint8_t v) { return static_cast<std::uint8_t>(255u - v); }
inline std::uint16_t complementSample(std::uint16_t v) { return static_cast<std::uint16_t>(65535u - v); }
inline float complementSample(float v) { return 1.0f - v; }

// The sample as a fraction of full scale (v * k8, v * k16, a float as it is),
// taken from the sample's complement when `inverted`.
template <class S>
inline float normalisedSample(S v, bool inverted)
{
    return sampleCast<float, S>(inverted ? complementSample(v) : v);
}

// The fraction r stored into D (saturating), complemented in D when `inverted`.
template <class D>
inline D storeFraction(float r, bool inverted)
{
    const D d = sampleCast<D, float>(r);
    return inverted ? complementSample(d) : d;
}

// Full scale of D, or 0 when `inverted`.
template <class D>
inline D storeFull(bool inverted)
{
    return inverted ? D(0) : complementSample(D(0));
}

// A sample copied into D: converted as sampleCast converts; when `inverted`, its
// complement is converted and the result complemented again, which gives the
// sample back wherever no rounding is involved.
template <class D, class S>
inline D storeCopy(S v, bool inverted)
{
    return inverted ? complementSample(sampleCast<D, S>(complementSample(v))) : sampleCast<D, S>(v);
}

} // namespace Blend
} // namespace DataStorage
} // namespace Ombri
