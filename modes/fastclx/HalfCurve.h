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

// One half in float for the per-sample pass: each piece (with the correction
// added in) as a quartic in d - centre, centred on its own interval, whose
// coefficients are then small enough for float Horner steps to stay within
// about 1e-7 of the double formula (the raw coefficients, up to about 30 with
// cancelling terms, lose ten times that).
struct HalfCurveF {
    HalfCurveF() = default;
    explicit HalfCurveF(const HalfCurve& curve);

    struct Piece {
        float centre = 0.0f;
        float k[5] = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
        float eval(float d) const
        {
            const float t = d - centre;
            return (((k[4] * t + k[3]) * t + k[2]) * t + k[1]) * t + k[0];
        }
    };
    // d below `split` (the knot + 0.5) takes `below`, the rest `above`.
    float split = 2.0f;
    Piece below;
    Piece above;
};

// The tone curve of one evaluation: the dark half steered by `shadows`, the
// light half by `highlights`; the identity when both are exactly 0.
struct FastClxCurves {
    FastClxCurves(float amountValue, float shadows, float highlights);

    // T(x) for 0 < x < 1, the halves in double.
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

    // T(x) for 0 <= x <= 1 through the float halves, within about 1e-7 of
    // tone(). Selects rather than branches, so that a loop over samples
    // becomes vector code; the identity is the caller's.
    float toneFast(float x) const
    {
        const bool dark = x <= 0.5f;
        const float d = dark ? 2.0f * x : 2.0f * (1.0f - x);
        const bool first = d < (dark ? lowerF.split : upperF.split);
        // Values picked, not pieces: the four coefficient sets stay in
        // registers and each pick is a blend.
        const auto pick = [&](float lb, float la, float ub, float ua) {
            return dark ? (first ? lb : la) : (first ? ub : ua);
        };
        const HalfCurveF::Piece &lb = lowerF.below, &la = lowerF.above, &ub = upperF.below, &ua = upperF.above;
        const float t = d - pick(lb.centre, la.centre, ub.centre, ua.centre);
        float h = pick(lb.k[4], la.k[4], ub.k[4], ua.k[4]);
        h = h * t + pick(lb.k[3], la.k[3], ub.k[3], ua.k[3]);
        h = h * t + pick(lb.k[2], la.k[2], ub.k[2], ua.k[2]);
        h = h * t + pick(lb.k[1], la.k[1], ub.k[1], ua.k[1]);
        h = h * t + pick(lb.k[0], la.k[0], ub.k[0], ua.k[0]);
        return dark ? 0.5f * h : 1.0f - 0.5f * h;
    }

    float amount;
    HalfCurve lower;
    HalfCurve upper;
    HalfCurveF lowerF;
    HalfCurveF upperF;
    bool identity;
};

} // namespace Filters
} // namespace Document
} // namespace Ombri
