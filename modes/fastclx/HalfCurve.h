#pragma once
// One half of the Prepress tone curve, on the local coordinate d in [0, 1]
// (d = 0 at the end of the range, d = 1 at mid-grey): a quadratic up to the
// knot d = g + 0.5, a cubic from there to (1, 1), and, when both halves are
// steered the same way, a quartic correction shared by both. The pieces meet
// at the knot with the value 0.5 - g and the slope 1; the cubic ends at (1, 1)
// with the slope 1; the correction is 0 at d = 0 and within 1e-5 of 0 at
// d = 1. The formulas are finite for |g| < 0.5 and |e| < 0.25; the clamped
// records (-0.07..0.14) keep every half increasing and inside 0..1.

namespace Ombri {
namespace Document {
namespace Filters {

struct HalfCurve {
    // The half steered by `own`, the other half by `other`.
    HalfCurve(float own, float other);

    // H(d), in double.
    double eval(double d) const
    {
        double h = d < knot + 0.5 ? (A * d + B) * d : ((K3 * d + K2) * d + K1) * d + K0;
        if (hasCorrection)
            h += (((C4 * d + C3) * d + C2) * d + C1) * d;
        return h;
    }

    double knot;
    double A, B;
    double K3, K2, K1, K0;
    double C4, C3, C2, C1;
    bool hasCorrection;
    // The parts the constructor found: g steers the main piece, e the
    // correction.
    float specific;
    float shared;
};

// The tone curve of one evaluation: the dark half steered by `shadows`, the
// light half by `highlights`; the identity when both are exactly 0.
struct FastClxCurves {
    FastClxCurves(float amountValue, float shadows, float highlights);

    // T(x) for 0 < x < 1.
    float tone(float x) const
    {
        if (identity)
            return x;
        if (x <= 0.5f) {
            const float d = 2.0f * x;
            return static_cast<float>(0.5 * lower.eval(static_cast<double>(d)));
        }
        const float d = 2.0f * (1.0f - x);
        return 1.0f - static_cast<float>(0.5 * upper.eval(static_cast<double>(d)));
    }

    float amount;
    HalfCurve lower;
    HalfCurve upper;
    bool identity;
};

} // namespace Filters
} // namespace Document
} // namespace Ombri
