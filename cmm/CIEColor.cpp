/*
 * Converts colours between XYZ, xyY and Lab, and between these and 16-bit words. Each Set
 * overwrites its own record and returns it, so calls can be chained. XYZ and Lab are linked by a
 * cube root curve with a straight part near black, and LabF and LabInverseF must keep matching
 * constants for a round trip to hold. The encoders clamp before rounding to a word, while the
 * decoders accept every word value.
 */
#include "cmm/CIEColor.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

#include "cmm/FixedPoint.h"

namespace Ombri {
namespace CMM {

namespace {

// Inverse of the Lab companding function.
float LabInverseF(float f)
{
    if (f > 0.20689656f) // 6/29
        return f * f * f;
    // Meets the cube at the threshold: (0.20689656 - 0.13793103) * 0.12841855 is about 0.008856,
    // which is also 0.20689656 cubed and the switch point in LabF.
    const float v = (f - 0.13793103f) * 0.12841855f; // (f − 4/29) × 108/841
    // An f below 4/29 would give a negative component, so it is cut to 0.
    return v <= 0.0f ? 0.0f : v;
}

// Zero and negative values take the straight part, so they never reach CubeRoot, which is defined
// for t > 0 only.
float LabF(float t)
{
    if (t <= 0.008856452f)
        return t * 7.787037f + 0.13793103f;
    return CubeRoot(t);
}

} // namespace

// Splits t into m * 2^e and moves s (0, -1 or -2) powers of two into the mantissa so that e - s is
// a multiple of 3; its root is then an exact shift. For t = 8: m = 0.5, e = 4, k = 1, s = -2, mr =
// 0.125, the quotient is about 0.5, and shifting by (4 + 2) / 3 = 2 gives 2.
float CubeRoot(float t)
{
    int e = 0;
    const double m = std::frexp(static_cast<double>(t), &e);
    const int k = e % 3; // sign of e, truncating
    const int s = k > 0 ? k - 3 : k;
    const double mr = std::ldexp(m, s);
    const double p = ((((45.2548339756803 * mr + 192.2798368355061) * mr + 119.16548242855816) * mr +
                       13.432501390862399) * mr + 0.16361612265857542);
    const double q = ((((14.808840932191346 * mr + 151.97140510444356) * mr + 168.52544141015682) * mr +
                       33.99059413502156) * mr + 1.0);
    const float r = static_cast<float>(p / q);
    return std::ldexp(r, (e - s) / 3);
}

sCIEXYZ& sCIEXYZ::Set(const sCIELab& lab)
{
    if (lab.L < 0.0f) {
        X = Y = Z = 0.0f;
        return *this;
    }
    const float fy = (lab.L + 16.0f) / 116.0f;
    // The factors 0.002 and 0.005 are 1/500 and 1/200, undoing the scales in sCIELab::Set; change
    // them together.
    const float fx = fy + lab.a * 0.002f;
    const float fz = fy - lab.b * 0.005f;
    X = LabInverseF(fx) * kD50_X;
    Y = LabInverseF(fy);
    Z = LabInverseF(fz) * kD50_Z;
    return *this;
}

sCIEXYZ& sCIEXYZ::Set(const sCIExyY& c)
{
    // A chromaticity with y = 0 describes no colour; black keeps later
    // arithmetic finite.
    if (c.y == 0.0f) {
        X = Y = Z = 0.0f;
        return *this;
    }
    X = c.x / c.y * c.Y;
    Y = c.Y;
    Z = (1.0f - c.x - c.y) / c.y * c.Y;
    return *this;
}

void sCIEXYZ::SetFromFixed115(const uint16_t* words)
{
    X = static_cast<float>(2.0 * words[0] / 65536.0);
    Y = static_cast<float>(2.0 * words[1] / 65536.0);
    Z = static_cast<float>(2.0 * words[2] / 65536.0);
}

void sCIEXYZ::ToFixed115(uint16_t* words) const
{
    // A negative Y blackens the whole colour, while a negative X or Z clears just its own word.
    if (Y < 0.0f) {
        words[0] = words[1] = words[2] = 0;
        return;
    }
    const float c[3] = {X, Y, Z};
    for (int i = 0; i < 3; ++i) {
        if (!(c[i] >= 0.0f)) { // negative or NaN
            words[i] = 0;
            continue;
        }
        // 1.99996 * 32768 is about 65534.7 and still fits a word; 2.0 would give 65536, which does
        // not.
        const float v = std::min(c[i], 1.99996f);
        words[i] = RoundToWord(static_cast<double>(v) * 32768.0);
    }
}

sCIExyY& sCIExyY::Set(const sCIEXYZ& c)
{
    const float sum = c.X + c.Y + c.Z;
    if (sum == 0.0f) {
        x = y = 0.0f;
        Y = c.Y;
        return *this;
    }
    const float s = 1.0f / sum;
    x = c.X * s;
    y = c.Y * s;
    Y = c.Y;
    return *this;
}

bool sCIExyY::SetWhitePointFromTemp(int kelvin)
{
    float k0, k1, k2, k3;
    if (kelvin >= 4000 && kelvin <= 7000) {
        k0 = 0.244063f;
        k1 = 0.09911f;
        k2 = 2.9678f;
        k3 = 4.607f;
    } else if (kelvin >= 7001 && kelvin <= 25000) {
        k0 = 0.23704f;
        k1 = 0.24748f;
        k2 = 1.9018f;
        k3 = 2.0064f;
    } else {
        qCritical("WhitePointFromTemp: invalid temperature\n");
        return false;
    }
    const float t = static_cast<float>(kelvin);
    const float t2 = t * t;
    const float t3 = t2 * t;
    // For 6504 K this gives x of about 0.3127, and the next line y of about 0.3291.
    const float cx = (1000.0f / t) * k1 + ((1e6f / t2) * k2 + (-1e9f / t3) * k3) + k0;
    x = cx;
    y = -3.0f * cx * cx + 2.87f * cx - 0.275f;
    Y = 1.0f;
    return true;
}

sCIELab& sCIELab::Set(const sCIEXYZ& c)
{
    // Gives an exact zero for black instead of the rounding remainder of 116 * f - 16.
    if (std::fabs(c.X) <= 1e-6f && std::fabs(c.Y) <= 1e-6f && std::fabs(c.Z) <= 1e-6f) {
        L = a = b = 0.0f;
        return *this;
    }
    const float fx = LabF(c.X / kD50_X);
    const float fy = LabF(c.Y);
    const float fz = LabF(c.Z / kD50_Z);
    L = 116.0f * fy - 16.0f;
    a = 500.0f * (fx - fy);
    b = 200.0f * (fy - fz);
    return *this;
}

sCIELab& sCIELab::SetFromFixed(const uint16_t* words)
{
    // The factor is 100 / 65280, so 0xFF00 gives L = 100; larger words give slightly more, up to
    // about 100.39 for 0xFFFF.
    L = static_cast<float>(words[0]) * 0.0015318628f;
    a = static_cast<float>(words[1]) / 256.0f - 128.0f;
    b = static_cast<float>(words[2]) / 256.0f - 128.0f;
    return *this;
}

void sCIELab::ToFixed(uint16_t* words) const
{
    const float l = !(L > 0.0f) ? 0.0f : std::min(L, 100.0f); // NaN gives 0
    words[0] = RoundToWord(static_cast<double>(l) * 652.8);
    const float ab[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        if (!(ab[i] >= -128.0f)) { // below −128 or NaN
            words[i + 1] = 0;
            continue;
        }
        // The limit keeps the sum in range: (127.9961 + 128) * 256 is about 65535.
        const float v = std::min(ab[i], 127.9961f);
        words[i + 1] = RoundToWord((static_cast<double>(v) + 128.0) * 256.0);
    }
}

float sCIELab::DeltaE(const sCIELab& o) const
{
    const auto outOfRange = [](const sCIELab& c) {
        // The tests on a and b are negated so that NaN counts as out of range too.
        return c.L < 0.0f || !(c.a >= -200.0f && c.a <= 200.0f) || !(c.b >= -200.0f && c.b <= 200.0f);
    };
    if (outOfRange(*this) || outOfRange(o))
        return 65536.0f;
    const float dl = L - o.L;
    const float da = a - o.a;
    const float db = b - o.b;
    return std::sqrt(dl * dl + da * da + db * db);
}

} // namespace CMM
} // namespace Ombri
