#pragma once
// A curve sampled at evenly spaced inputs, values in 0..65535 as float.

#include <vector>

namespace Ombri {
namespace CMM {

class cGammaTable;

class cSampledCurve {
public:
    cSampledCurve() = default;
    // Sample i = curve(round(i × 65535 / (points − 1))); one point samples input 0.
    cSampledCurve(const cGammaTable& curve, int points);

    std::vector<float> samples;
};

} // namespace CMM
} // namespace Ombri
