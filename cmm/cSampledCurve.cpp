#include "cmm/cSampledCurve.h"

#include "cmm/FixedPoint.h"
#include "cmm/cGammaTable.h"

namespace Ombri {
namespace CMM {

cSampledCurve::cSampledCurve(const cGammaTable& curve, int points)
{
    if (points <= 0)
        return;
    samples.resize(static_cast<size_t>(points));
    for (int i = 0; i < points; ++i) {
        // A single point has no spacing: it samples input 0.
        const float x = points > 1 ? static_cast<float>(i) * 65535.0f / static_cast<float>(points - 1) : 0.0f;
        samples[static_cast<size_t>(i)] = static_cast<float>(curve.Eval(RoundToWord(x)));
    }
}

} // namespace CMM
} // namespace Ombri
