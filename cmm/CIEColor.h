#pragma once
// The plain colour records of the engine: CIE XYZ, xyY and L*a*b* (relative to
// the D50 reference white), their conversions into each other, and the two
// 16-bit encodings every pixel path uses:
//   XYZ as unsigned 1.15 fixed point (0x8000 = 1.0),
//   Lab in the ICC version 2 encoding (L 0..100 on 0..0xFF00; a, b = word/256 - 128).
// The three records refer to each other, so they share one header.

#include <cstdint>

namespace Ombri {
namespace CMM {

// Reference white of the profile connection space.
constexpr float kD50_X = 0.9642f;
constexpr float kD50_Y = 1.0f;
constexpr float kD50_Z = 0.8249f;

struct sCIELab;
struct sCIExyY;

struct sCIEXYZ {
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;

    sCIEXYZ() = default;
    sCIEXYZ(float x, float y, float z) : X(x), Y(y), Z(z) {}

    static sCIEXYZ D50() { return sCIEXYZ(kD50_X, kD50_Y, kD50_Z); }

    // Lab (D50) to XYZ; L < 0 gives black.
    sCIEXYZ& Set(const sCIELab& lab);
    // xyY to XYZ; y = 0 (no defined chromaticity) gives black.
    sCIEXYZ& Set(const sCIExyY& xyY);
    // Reads three 1.15 words.
    void SetFromFixed115(const uint16_t* words);
    // Writes three 1.15 words: all 0 when Y < 0; negative components 0; at most 1.99996.
    void ToFixed115(uint16_t* words) const;
};

struct sCIExyY {
    float x = 0.0f;
    float y = 0.0f;
    float Y = 0.0f;

    sCIExyY() = default;
    sCIExyY(float cx, float cy, float lum) : x(cx), y(cy), Y(lum) {}

    // XYZ to xyY; X + Y + Z = 0 gives x = y = 0.
    sCIExyY& Set(const sCIEXYZ& xyz);
    // Daylight white point of a colour temperature (4000..25000 K), Y = 1.
    // False (record unchanged, critical message) outside that range.
    bool SetWhitePointFromTemp(int kelvin);
};

// Three primaries: red, green, blue.
struct sCIExyYTriple {
    sCIExyY Red;
    sCIExyY Green;
    sCIExyY Blue;
};

struct sCIELab {
    float L = 0.0f;
    float a = 0.0f;
    float b = 0.0f;

    sCIELab() = default;
    sCIELab(float l, float ca, float cb) : L(l), a(ca), b(cb) {}

    // XYZ (D50) to Lab.
    sCIELab& Set(const sCIEXYZ& xyz);
    // Reads three version 2 Lab words.
    sCIELab& SetFromFixed(const uint16_t* words);
    // Writes three version 2 Lab words (clamped).
    void ToFixed(uint16_t* words) const;
    // CIE 1976 colour difference; 65536.0 when either colour is out of range
    // (L < 0, or a or b outside [-200, 200]).
    float DeltaE(const sCIELab& other) const;
};

// The cube root the Lab conversion uses (a rational approximation on a
// mantissa reduced to [1/8, 1)); defined for t > 0.
float CubeRoot(float t);

} // namespace CMM
} // namespace Ombri
