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
// Stores and pass-through convert as sampleCast does (SampleCast.h): float to
// integer saturates (NaN gives 0) and rounds to nearest even, so a passed-through
// bottom colour equals the tile driver's copy of it. Every step is one
// single-precision operation in the order written; no fused multiply-add.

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

} // namespace Blend
} // namespace DataStorage
} // namespace Ombri
