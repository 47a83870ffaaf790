/*
 * Turns the two steering values into tone-curve coefficients, first in double and then in float.
 * FastClxCurves builds a HalfCurve per half, passing the two values in opposite order, and
 * converts both to HalfCurveF for the per-sample pass. The constructors do all the work;
 * evaluation only reads the stored numbers.
 */
#include "modes/fastclx/HalfCurve.h"

#include <algorithm>
#include <cmath>

namespace Ombri {
namespace Document {
namespace Filters {

HalfCurve::HalfCurve(float own, float other)
{
    // Snap: values this small would only add rounding noise.
    const float a = std::fabs(static_cast<double>(own)) < 0.0001 ? 0.0f : own;
    const float b = std::fabs(static_cast<double>(other)) < 0.0001 ? 0.0f : other;

    // Split: of two values of one sign, the smaller magnitude is shared by
    // both halves (the correction), the rest is this half's own.
    float e = 0.0f;
    float g = a;
    // With own 0.10 and other 0.04, e is 0.04 and g is 0.06; the opposite half then also gets e =
    // 0.04, but g = 0. Opposite signs or a zero leave e at 0.
    if (a * b > 0.0f) {
        e = std::fabs(b) <= std::fabs(a) ? b : a;
        g = a - e;
    }
    specific = g;
    shared = e;

    hasCorrection = e != 0.0f;
    if (hasCorrection) {
        const double h = e;
        const double l = h * h;
        const double r = ((-4.0 * l + 2.25) * l - 0.375) * l + 0.015625;
        C4 = (10.0 - 16.0 * l) * h * l / r;
        C3 = 16.0 * l * (h + 1.91022) * (h + 0.887729) * (h - 0.0492263) * (h - 0.748721) / r;
        C2 = -24.0 * h * (h - 0.710192) * (1.4448 * h + 0.625483 + l) * (-0.151272 * h + 0.0117249 + l) / r;
        C1 = (0.5 - 2.0 * h) / (2.0 * h + 0.5) - 1.0;
    } else {
        C4 = C3 = C2 = C1 = 0.0;
    }

    if (g != 0.0f) {
        const double G = g;
        knot = G;
        A = 2.0 * G / ((G + 0.5) * (G + 0.5));
        B = (0.5 - 3.0 * G) / (G + 0.5);
        const double o = (((3.0 * G - 6.0) * G + 4.5) * G - 1.5) * G + 0.1875;
        const double N =
            ((((((-9.0 * G - 99.0) * G - 96.75) * G + 85.5) * G + 41.0625) * G - 24.1875) * G + 0.421875);
        const double D = (((((-18.0 * G + 36.0) * G - 22.5) * G * G + 5.625) * G - 2.25) * G + 0.28125);
        const double L = N / D;
        const double H = (G + 1.5) * (G - 0.5) * 3.0 / (-6.0 * G * G + 1.5);
        const double R = ((((G + 10.0) * G + 1.5) * G - 3.5) * G + 0.0625) / o;
        const double S = H + L;
        // K1 equals 3R, which makes the slope at d = 1 (3 K3 + 2 K2 + K1) come to 1, and K0 makes
        // the four sum to 1. Changing one alone moves the end off (1, 1).
        K3 = (1.0 / 3.0 - R) + 2.0 * S / 3.0;
        K2 = -S;
        K1 = ((((3.0 * G + 30.0) * G + 4.5) * G - 10.5) * G + 0.1875) / o;
        K0 = (R - 1.0 / 3.0 - 2.0 * S / 3.0) + (1.0 - K1) + S;
    } else {
        // H(d) = d: the piece boundary, knot + 0.5 = 1.5, lies past every d in 0..1, so the cubic
        // is not reached.
        knot = 1.0;
        A = 0.0;
        B = 1.0;
        K3 = K2 = 0.0;
        K1 = 1.0;
        K0 = 0.0;
    }
}

namespace {

// a[0..4] (ascending powers of d) rewritten in powers of d - c.
void shiftPolynomial(double a[5], double c)
{
    // Repeated Horner steps in place; j must descend because each step needs the updated a[j + 1].
    // For d * d and c = 0.5 the result is 0.25, 1, 1.
    for (int i = 0; i < 5; ++i)
        for (int j = 3; j >= i; --j)
            a[j] += c * a[j + 1];
}

} // namespace

HalfCurveF::HalfCurveF(const HalfCurve& curve)
{
    const double knotEnd = curve.knot + 0.5;
    double first[5] = {0.0, curve.B, curve.A, 0.0, 0.0};
    double second[5] = {curve.K0, curve.K1, curve.K2, curve.K3, 0.0};
    if (curve.hasCorrection) {
        const double c[5] = {0.0, curve.C1, curve.C2, curve.C3, curve.C4};
        for (int i = 0; i < 5; ++i) {
            first[i] += c[i];
            second[i] += c[i];
        }
    }
    // Each piece centred on the part of 0..1 it covers.
    const double end = std::min(knotEnd, 1.0);
    // g = 0.1 puts the boundary at 0.6 and the centres at 0.3 and 0.8.
    const double c1 = 0.5 * end;
    const double c2 = 0.5 * (end + 1.0);
    shiftPolynomial(first, c1);
    shiftPolynomial(second, c2);
    split = static_cast<float>(knotEnd);
    below.centre = static_cast<float>(c1);
    above.centre = static_cast<float>(c2);
    for (int i = 0; i < 5; ++i) {
        below.k[i] = static_cast<float>(first[i]);
        above.k[i] = static_cast<float>(second[i]);
    }
}

// The float halves read lower and upper, so those must stay declared first: members are
// initialised in declaration order.
FastClxCurves::FastClxCurves(float amountValue, float shadows, float highlights)
    : amount(amountValue),
      lower(shadows, highlights),
      upper(highlights, shadows),
      lowerF(lower),
      upperF(upper),
      identity(shadows == 0.0f && highlights == 0.0f)
{
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
