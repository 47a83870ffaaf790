#pragma once
// Per-sample conversions of the blend operations, on top of sampleCast
// (datastorage/processing/SampleCast.h): a sample as a fraction of full scale,
// complemented in its own type first where colours are inverted, and the store
// of a fraction into a result sample, complemented in the result's type where
// colours are inverted. Every conversion saturates as sampleCast does (below 0
// gives 0, above full scale full scale, NaN 0).

#include <cstdint>

#include "datastorage/processing/SampleCast.h"

namespace Ombri {
namespace DataStorage {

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

} // namespace DataStorage
} // namespace Ombri
