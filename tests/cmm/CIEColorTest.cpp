// CIE colour records, their 16-bit encodings, the fixed-point helpers, 3x3
// matrices and the colour-space tables, each against plain formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "cmm/CIEColor.h"
#include "cmm/ColorSpace.h"
#include "cmm/FixedPoint.h"
#include "cmm/Matrix33.h"
#include "tests/common/LogCapture.h"

namespace CIEColorTestFile {

using namespace Ombri::CMM;

namespace {

// Checks the colour engine in two ways: sweeps over whole word ranges, grids or random cases
// compared with double-precision arithmetic written out here, and small row tables holding edge
// inputs with their expected results. Two reference converters between Lab and XYZ feed the grid
// tests, and a packer turns four-character signatures into words for the table tests. The long
// sweeps use ASSERT so the first mismatch ends the test, while the row tables mostly use EXPECT so
// that later rows still report. The tests share only constants, so they can run in any order, and
// the random ones use fixed seeds.
constexpr uint32_t Sig(const char (&s)[5])
{
    // The first character lands in the top byte, so "RGB " becomes 0x52474220. The uint8_t casts
    // stop a character above 0x7F from sign-extending into the higher bytes where char is signed.
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
           uint32_t(uint8_t(s[3]));
}

// Plain double-precision CIE formulas (D50 white of the engine).
const double kWx = 0.9642, kWy = 1.0, kWz = 0.8249;

// Expects L, a and b on their usual scales and returns XYZ relative to the D50 white, with Y = 1
// for L = 100. It does not treat negative L specially, so callers must handle that case
// themselves.
void RefLabToXYZ(double L, double a, double b, double& X, double& Y, double& Z)
{
    const double fy = (L + 16.0) / 116.0, fx = fy + a / 500.0, fz = fy - b / 200.0;
    // Inverse of the CIE curve: a cube above 6/29 and a straight line below it. At L = 0 and a = b
    // = 0 the argument is 16/116 = 4/29, where the line reaches zero; smaller arguments would go
    // negative and are clipped to 0.
    const auto g = [](double f) {
        const double d = 6.0 / 29.0;
        const double v = f > d ? f * f * f : 3.0 * d * d * (f - 4.0 / 29.0);
        return v <= 0.0 ? 0.0 : v;
    };
    X = g(fx) * kWx;
    Y = g(fy) * kWy;
    Z = g(fz) * kWz;
}

void RefXYZToLab(double X, double Y, double Z, double& L, double& a, double& b)
{
    // The switch point is (6/29)^3, about 0.008856, where both branches give 6/29. At t = 0 the
    // line gives 4/29, so L comes out as 116 * 4/29 - 16 = 0.
    const auto f = [](double t) {
        const double d = 6.0 / 29.0;
        return t <= d * d * d ? t / (3.0 * d * d) + 4.0 / 29.0 : std::cbrt(t);
    };
    const double fx = f(X / kWx), fy = f(Y / kWy), fz = f(Z / kWz);
    L = 116.0 * fy - 16.0;
    a = 500.0 * (fx - fy);
    b = 200.0 * (fy - fz);
}

} // namespace

// ---- Fixed-point helpers ------------------------------------------------------

TEST(CmmFixedPoint, RoundingIsHalfAwayFromZero)
{
    struct Row {
        const char* name;
        double in;
        int32_t s15;
    };
    // Inputs are scaled by 65536 and then rounded, so 0.5 / 65536 is exactly half a step and moves
    // away from zero on both sides. The signed 16.16 range ends just below 32768, hence 40000 and
    // infinity saturate, while NaN maps to 0.
    const Row rows[] = {
        {"one", 1.0, 0x10000},
        {"minus one and a half", -1.5, -0x18000},
        {"half step up", 0.5 / 65536.0, 1},
        {"half step down", -0.5 / 65536.0, -1},
        {"just below half step", 0.49 / 65536.0, 0},
        {"largest", 40000.0, INT32_MAX},
        {"smallest", -40000.0, INT32_MIN},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 0},
        {"+inf", std::numeric_limits<double>::infinity(), INT32_MAX},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FloatToS15Fixed16(r.in), r.s15) << r.name;
    EXPECT_FLOAT_EQ(S15Fixed16ToFloat(0x10000), 1.0f);
    EXPECT_FLOAT_EQ(S15Fixed16ToFloat(-0x8000), -0.5f);
}

TEST(CmmFixedPoint, UnsignedEncodingsRoundTripEveryWord)
{
    // The counter is wider than the word on purpose: a uint16_t would wrap after 0xFFFF and the
    // loop would not end.
    for (uint32_t w = 0; w <= 0xFFFF; ++w) {
        const uint16_t word = static_cast<uint16_t>(w);
        ASSERT_EQ(FloatToU1Fixed15(U1Fixed15ToFloat(word)), word) << "u1Fixed15 word " << w;
        ASSERT_EQ(FloatToU8Fixed8(U8Fixed8ToFloat(word)), word) << "u8Fixed8 word " << w;
        ASSERT_DOUBLE_EQ(U1Fixed15ToFloat(word), w / 32768.0) << "word " << w;
        ASSERT_DOUBLE_EQ(U8Fixed8ToFloat(word), w / 256.0) << "word " << w;
    }
    EXPECT_EQ(FloatToU1Fixed15(1.0), 0x8000);
    // 2.5 * 32768 = 81920 does not fit in 16 bits, so the result must saturate instead of
    // wrapping. Negative input and NaN go to 0.
    EXPECT_EQ(FloatToU1Fixed15(2.5), 0xFFFF);
    EXPECT_EQ(FloatToU1Fixed15(-0.1), 0);
    // The high byte is the whole part and the low byte counts 256ths: 563 = 2 * 256 + 51, which is
    // 0x0233.
    EXPECT_EQ(FloatToU8Fixed8(563.0 / 256.0), 0x0233);
    EXPECT_EQ(FloatToU8Fixed8(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(CmmFixedPoint, WidenAndNarrowAreInverse)
{
    // Widening stretches 0..0xFFFF onto 0..0x10000 so that full scale becomes exactly 1.0 in
    // 16.16. The midpoint shows the stretch: 0x8000 * 65536 / 65535 is just over 32768.5 and gives
    // 0x8001.
    EXPECT_EQ(WidenTo1516(0), 0);
    EXPECT_EQ(WidenTo1516(0xFFFF), 0x10000);
    EXPECT_EQ(WidenTo1516(0x8000), 0x8001);
    // Starting at -1 lets the strict growth check accept the first result, 0. Strict growth means
    // no two words share a widened value, which narrowing needs to recover the word.
    int64_t previous = -1;
    for (int v = 0; v <= 0xFFFF; ++v) {
        const int64_t w = WidenTo1516(v);
        // Plain answer: v × 65536 / 65535, rounded.
        const int64_t plain = std::llround(v * 65536.0 / 65535.0);
        // One unit of slack allows an integer shortcut to round differently from the exact
        // quotient; the round trip below has no slack.
        ASSERT_LE(std::llabs(w - plain), 1) << "v " << v;
        ASSERT_GT(w, previous) << "v " << v;
        previous = w;
        ASSERT_EQ(NarrowFrom1516(w), v) << "v " << v;
    }
    // Out-of-range 16.16 values are clamped to the ends of the word range, not truncated to their
    // low 16 bits.
    EXPECT_EQ(NarrowFrom1516(-5), 0);
    EXPECT_EQ(NarrowFrom1516(0x20000), 0xFFFF);
}

TEST(CmmFixedPoint, LerpMatchesFloorFormulaOverFullRange)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> word(0, 0xFFFF);
    for (int i = 0; i < 100000; ++i) {
        const int r = word(rng), a = word(rng), b = word(rng);
        // The half step is added before flooring, and floor matters because b - a may be negative,
        // where a plain integer division would round towards zero. With r = 0x8000, a = 1 and b =
        // 0 the sum is (-32768 + 32768) / 65536 = 0, so the result stays 1. The products stay far
        // below 2^53, so the doubles are exact.
        const int64_t plain = a + static_cast<int64_t>(std::floor((double(r) * (b - a) + 0x8000) / 65536.0));
        const int32_t got = LerpFixed(r, a, b);
        ASSERT_EQ(got, plain) << "r " << r << " a " << a << " b " << b;
        // The weight tops out at 0xFFFF / 65536, just short of 1, so b need not be reached: r =
        // 0xFFFF, a = 0xFFFF, b = 0 gives 1. The result must still stay between the two ends.
        ASSERT_GE(got, std::min(a, b));
        ASSERT_LE(got, std::max(a, b));
    }
}

// ---- XYZ and Lab encodings ------------------------------------------------------

TEST(CmmCIEColor, FixedXYZReadsEveryWordExactlyAndWritesItBack)
{
    for (uint32_t w = 0; w <= 0xFFFF; ++w) {
        // Three different words per pass make a swapped or repeated component show up.
        const uint16_t in[3] = {uint16_t(w), uint16_t(0xFFFF - w), uint16_t(w / 2)};
        sCIEXYZ c;
        c.SetFromFixed115(in);
        // A 16-bit word divided by a power of two fits a float exactly, so no tolerance is needed
        // here.
        ASSERT_DOUBLE_EQ(c.X, w / 32768.0) << "word " << w;
        uint16_t out[3];
        c.ToFixed115(out);
        // 0xFFFF reads as 1.99997 and writes back through the 1.99996 cap.
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(out[k], in[k]) << "word " << in[k] << " component " << k;
    }
}

TEST(CmmCIEColor, FixedXYZEdgeValues)
{
    struct Row {
        const char* name;
        sCIEXYZ in;
        uint16_t expected[3];
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Words are value * 32768, rounded. The cap still reaches the top word, since 1.99996 * 32768
    // = 65534.69 rounds to 0xFFFF. A negative Y clears the whole colour, while a negative X or a
    // NaN component clears only itself.
    const Row rows[] = {
        {"one", {1.0f, 1.0f, 1.0f}, {0x8000, 0x8000, 0x8000}},
        {"above range caps at 1.99996", {2.5f, 1.0f, 0.0f}, {0xFFFF, 0x8000, 0}},
        {"negative Y zeroes all", {0.5f, -0.001f, 0.5f}, {0, 0, 0}},
        {"negative X alone", {-0.2f, 0.5f, 0.25f}, {0, 0x4000, 0x2000}},
        {"half step rounds up", {1.5f / 32768.0f, 0.0f, 0.0f}, {2, 0, 0}},
        {"NaN component", {nan, 0.5f, 0.5f}, {0, 0x4000, 0x4000}},
    };
    for (const Row& r : rows) {
        // The non-zero start values prove that the expected zeros are really written.
        uint16_t out[3] = {1, 1, 1};
        r.in.ToFixed115(out);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(out[k], r.expected[k]) << r.name << " component " << k;
    }
    const uint16_t one[3] = {0x8000, 0x8000, 0x8000};
    sCIEXYZ c;
    c.SetFromFixed115(one);
    EXPECT_EQ(c.X, 1.0f);
}

TEST(CmmCIEColor, FixedLabEdgeValues)
{
    struct Row {
        const char* name;
        sCIELab in;
        uint16_t expected[3];
    };
    // L scales 0..100 onto 0..0xFF00, so 50 becomes 0x7F80. a and b are stored as (value + 128) *
    // 256, so 1 becomes 129 * 256 = 0x8100, and 128 would need 0x10000 and is capped at 0xFFFF.
    const Row rows[] = {
        {"white", {100.0f, 0.0f, 0.0f}, {0xFF00, 0x8000, 0x8000}},
        {"black", {0.0f, 0.0f, 0.0f}, {0, 0x8000, 0x8000}},
        {"a below -128", {50.0f, -128.5f, 0.0f}, {0x7F80, 0, 0x8000}},
        {"a and b far above", {50.0f, 200.0f, 128.0f}, {0x7F80, 0xFFFF, 0xFFFF}},
        {"negative L", {-3.0f, -128.0f, 127.9961f}, {0, 0, 0xFFFF}},
        {"L above 100", {150.0f, 1.0f, -1.0f}, {0xFF00, 0x8100, 0x7F00}},
    };
    for (const Row& r : rows) {
        uint16_t out[3];
        r.in.ToFixed(out);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(out[k], r.expected[k]) << r.name << " component " << k;
    }
}

TEST(CmmCIEColor, FixedLabRoundTripsEveryWord)
{
    for (uint32_t w = 0; w <= 0xFFFF; ++w) {
        // L stops at 0xFF00 because writing caps there, so a higher word could not come back
        // unchanged.
        const uint16_t in[3] = {uint16_t(std::min<uint32_t>(w, 0xFF00)), uint16_t(w), uint16_t(0xFFFF - w)};
        sCIELab lab;
        lab.SetFromFixed(in);
        // 100 / 65280 has no exact binary form, so L needs a tolerance, whereas a is a multiple of
        // 1/256 and must match exactly.
        ASSERT_NEAR(lab.L, in[0] * 100.0 / 65280.0, 1e-4) << "word " << w;
        ASSERT_DOUBLE_EQ(lab.a, in[1] / 256.0 - 128.0) << "word " << w;
        uint16_t out[3];
        lab.ToFixed(out);
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(out[k], in[k]) << "word " << in[k] << " component " << k;
    }
}

TEST(CmmCIEColor, LabToXYZMatchesPlainFormula)
{
    for (int L = -10; L <= 100; L += 5)
        for (int a = -128; a <= 128; a += 16)
            for (int b = -128; b <= 128; b += 16) {
                sCIEXYZ c;
                c.Set(sCIELab(float(L), float(a), float(b)));
                double X = 0, Y = 0, Z = 0;
                // Negative L must give plain zeros, which the reference formula would not: at L =
                // -5 and a = 128, fx is about 0.35 and X would be positive.
                if (L >= 0)
                    RefLabToXYZ(L, a, b, X, Y, Z);
                // The fixed part of the tolerance covers values near zero and the relative part
                // covers bright ones.
                ASSERT_NEAR(c.X, X, 2e-6 + 1e-6 * X) << "Lab " << L << " " << a << " " << b;
                ASSERT_NEAR(c.Y, Y, 2e-6 + 1e-6 * Y) << "Lab " << L << " " << a << " " << b;
                ASSERT_NEAR(c.Z, Z, 2e-6 + 1e-6 * Z) << "Lab " << L << " " << a << " " << b;
            }
}

TEST(CmmCIEColor, XYZToLabMatchesPlainFormula)
{
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j)
            for (int k = 0; k <= 40; k += 4) {
                const double X = i * 0.03, Y = j * 0.03, Z = k * 0.025;
                sCIELab lab;
                lab.Set(sCIEXYZ(float(X), float(Y), float(Z)));
                double L = 0, a = 0, b = 0;
                // Inputs with no component above 1e-6 are expected to give Lab 0, 0, 0. On this
                // grid only the origin qualifies. The reference gets the float-rounded values so
                // that both sides convert the same numbers.
                if (X > 1e-6 || Y > 1e-6 || Z > 1e-6)
                    RefXYZToLab(float(X), float(Y), float(Z), L, a, b);
                ASSERT_NEAR(lab.L, L, 2e-4) << "XYZ " << X << " " << Y << " " << Z;
                ASSERT_NEAR(lab.a, a, 5e-4) << "XYZ " << X << " " << Y << " " << Z;
                ASSERT_NEAR(lab.b, b, 5e-4) << "XYZ " << X << " " << Y << " " << Z;
            }
}

TEST(CmmCIEColor, ConversionEdgeCases)
{
    sCIEXYZ c;
    c.Set(sCIELab(0, 0, 0));
    EXPECT_EQ(c.X, 0.0f);
    EXPECT_EQ(c.Y, 0.0f);
    EXPECT_EQ(c.Z, 0.0f);
    c.Set(sCIELab(100, 0, 0));
    EXPECT_NEAR(c.X, 0.9642f, 1e-6);
    EXPECT_NEAR(c.Y, 1.0f, 1e-6);
    EXPECT_NEAR(c.Z, 0.8249f, 1e-6);
    c.Set(sCIELab(-1, 20, 20));
    EXPECT_EQ(c.X, 0.0f);
    EXPECT_EQ(c.Y, 0.0f);
    EXPECT_EQ(c.Z, 0.0f);

    // Starting from 5, 5, 5 shows that the near-black path overwrites all three fields. The
    // formula itself would give a of about 0.0004 for X = 1e-7, so the exact zeros come from the
    // cutoff.
    sCIELab lab(5, 5, 5);
    lab.Set(sCIEXYZ(1e-7f, 0, 0));
    EXPECT_EQ(lab.L, 0.0f);
    EXPECT_EQ(lab.a, 0.0f);
    EXPECT_EQ(lab.b, 0.0f);
    lab.Set(sCIEXYZ::D50());
    EXPECT_NEAR(lab.L, 100.0f, 1e-4);
    EXPECT_NEAR(lab.a, 0.0f, 1e-4);
    EXPECT_NEAR(lab.b, 0.0f, 1e-4);
}

TEST(CmmCIEColor, CubeRootMatchesLibrary)
{
    // Multiplying the step spreads about 2000 points evenly over twelve decades, and the tolerance
    // is relative for the same reason. The expected value uses float(t), so rounding of the input
    // does not count as error.
    for (double t = 1e-6; t < 1e6; t *= 1.0137) {
        const float got = CubeRoot(float(t));
        const double expected = std::cbrt(double(float(t)));
        ASSERT_NEAR(got, expected, 2e-6 * expected) << "t " << t;
    }
}

TEST(CmmCIEColor, XyYConversions)
{
    const sCIEXYZ xyz(0.4f, 0.5f, 0.3f);
    sCIExyY c;
    // Chromaticity divides by the sum X + Y + Z = 1.2, while Y is carried over untouched, which is
    // what lets the way back restore the scale.
    c.Set(xyz);
    EXPECT_NEAR(c.x, 0.4 / 1.2, 1e-7);
    EXPECT_NEAR(c.y, 0.5 / 1.2, 1e-7);
    EXPECT_EQ(c.Y, 0.5f);
    sCIEXYZ back;
    back.Set(c);
    EXPECT_NEAR(back.X, 0.4, 1e-6);
    EXPECT_NEAR(back.Y, 0.5, 1e-6);
    EXPECT_NEAR(back.Z, 0.3, 1e-6);

    // Degenerate inputs give finite values instead of dividing by zero.
    c.Set(sCIEXYZ(0, 0, 0));
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(c.y, 0.0f);
    back.Set(sCIExyY(0.3f, 0.0f, 1.0f));
    EXPECT_EQ(back.X, 0.0f);
    EXPECT_EQ(back.Y, 0.0f);
    EXPECT_EQ(back.Z, 0.0f);
}

TEST(CmmCIEColor, DaylightWhitePoint)
{
    sCIExyY c;
    ASSERT_TRUE(c.SetWhitePointFromTemp(6504));
    EXPECT_NEAR(c.x, 0.31271, 5e-6);
    EXPECT_NEAR(c.y, 0.32912, 5e-6);
    EXPECT_EQ(c.Y, 1.0f);

    // Each range against the plain daylight-locus polynomial of its own.
    const auto plainX = [](double t, bool low) {
        return low ? -4.6070e9 / (t * t * t) + 2.9678e6 / (t * t) + 0.09911e3 / t + 0.244063
                   : -2.0064e9 / (t * t * t) + 1.9018e6 / (t * t) + 0.24748e3 / t + 0.237040;
    };
    struct Row {
        int kelvin;
        bool low;
    };
    // 4000 and 25000 are the accepted ends, with 3999 and 25001 refused in the next test. 7000 and
    // 7001 lie on either side of the change of polynomial.
    const Row rows[] = {{4000, true}, {5000, true}, {7000, true}, {7001, false}, {10000, false}, {25000, false}};
    for (const Row& r : rows) {
        ASSERT_TRUE(c.SetWhitePointFromTemp(r.kelvin)) << r.kelvin;
        const double x = plainX(r.kelvin, r.low);
        EXPECT_NEAR(c.x, x, 2e-6) << r.kelvin;
        EXPECT_NEAR(c.y, -3 * x * x + 2.87 * x - 0.275, 4e-6) << r.kelvin;
    }
}

TEST(CmmCIEColor, DaylightWhitePointOutOfRangeFails)
{
    for (int kelvin : {3999, 25001, 0, -6500}) {
        // A capture per temperature ties the message to that one call. The preset x, y and Y must
        // survive, because a failed call leaves the colour as it was.
        OmbriTest::LogCapture log;
        sCIExyY c(0.1f, 0.2f, 0.3f);
        EXPECT_FALSE(c.SetWhitePointFromTemp(kelvin)) << kelvin;
        EXPECT_TRUE(log.containsCritical("WhitePointFromTemp: invalid temperature\n")) << kelvin;
        EXPECT_EQ(c.x, 0.1f);
        EXPECT_EQ(c.y, 0.2f);
        EXPECT_EQ(c.Y, 0.3f);
    }
}

TEST(CmmCIEColor, DeltaE)
{
    const sCIELab a(50, 10, -20), b(53, 14, -8);
    // The differences are 3, 4 and 12, so the distance is sqrt(169) = 13.
    EXPECT_FLOAT_EQ(a.DeltaE(b), std::sqrt(9.0f + 16.0f + 144.0f));
    struct Row {
        const char* name;
        sCIELab c;
    };
    // An out-of-range or NaN operand yields the marker 65536 instead of a distance, whichever side
    // it is on. Callers can test for it, as valid colours lie much closer together.
    const Row invalid[] = {{"a above 200", {50, 250, 0}},
                           {"b below -200", {50, 0, -201}},
                           {"negative L", {-0.5f, 0, 0}},
                           {"NaN a", {50, std::numeric_limits<float>::quiet_NaN(), 0}}};
    for (const Row& r : invalid) {
        EXPECT_EQ(r.c.DeltaE(a), 65536.0f) << r.name;
        EXPECT_EQ(a.DeltaE(r.c), 65536.0f) << r.name;
    }
}

// ---- Matrices -----------------------------------------------------------------

TEST(CmmMatrix, FixedProductFloorsAndSaturates)
{
    struct Row {
        const char* name;
        int32_t m00;
        int32_t v0;
        int32_t expected;
    };
    // Results are floor((product + 0x8000) / 65536). For 0x8000 times -3 that is floor(-1.5 + 0.5)
    // = -1, and for -1 it is floor(-0.5 + 0.5) = 0, so exact halves move up. Results outside int32
    // saturate.
    const Row rows[] = {
        {"identity", 0x10000, 12345, 12345},
        {"half of 1 rounds up", 0x8000, 1, 1},
        {"half of -1 rounds to 0", 0x8000, -1, 0},
        {"half of -2 floors to -1", 0x8000, -2, -1},
        {"half of -3 floors to -1", 0x8000, -3, -1},
        {"saturates high", INT32_MAX, INT32_MAX, INT32_MAX},
        {"saturates low", INT32_MIN, INT32_MAX, INT32_MIN},
    };
    for (const Row& r : rows) {
        // Only one matrix entry and one vector entry are set, so the expected values depend on
        // default construction leaving the other terms of row 0 at zero.
        mat33fixed_t m;
        m.m[0][0] = r.m00;
        vec3fixed_t v;
        v.v[0] = r.v0;
        EXPECT_EQ((m * v).v[0], r.expected) << r.name;
    }
    std::mt19937 rng(3);
    // Entries up to 3.0 in 16.16 keep each row sum well inside int32, so saturation plays no part
    // in these cases.
    std::uniform_int_distribution<int32_t> d(-0x30000, 0x30000);
    for (int n = 0; n < 1000; ++n) {
        mat33fixed_t m;
        vec3fixed_t v;
        for (int i = 0; i < 3; ++i) {
            v.v[i] = d(rng);
            for (int j = 0; j < 3; ++j)
                m.m[i][j] = d(rng);
        }
        const vec3fixed_t r = m * v;
        for (int i = 0; i < 3; ++i) {
            // The half step is added once to the full sum of three products. Rounding each product
            // separately could differ by a unit and would fail the exact comparison.
            const double exact = (double(m.m[i][0]) * v.v[0] + double(m.m[i][1]) * v.v[1] +
                                  double(m.m[i][2]) * v.v[2] + 0x8000) / 65536.0;
            ASSERT_EQ(r.v[i], int32_t(std::floor(exact))) << "case " << n << " row " << i;
        }
    }
}

TEST(CmmMatrix, InvertMatrixAgainstProduct)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    int inverted = 0;
    for (int n = 0; n < 500; ++n) {
        mat33real_t a;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                a.m[i][j] = d(rng);
        const double det = double(a.m[0][0]) * (double(a.m[1][1]) * a.m[2][2] - double(a.m[1][2]) * a.m[2][1]) -
                           double(a.m[0][1]) * (double(a.m[1][0]) * a.m[2][2] - double(a.m[1][2]) * a.m[2][0]) +
                           double(a.m[0][2]) * (double(a.m[1][0]) * a.m[2][1] - double(a.m[1][1]) * a.m[2][0]);
        // Nearly singular matrices are skipped because their inverses magnify float error beyond
        // the 1e-4 tolerance used below.
        if (std::fabs(det) < 0.1)
            continue;
        mat33real_t inv;
        ASSERT_TRUE(InvertMatrix(a, inv)) << "case " << n;
        ++inverted;
        const mat33real_t p = a * inv;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                ASSERT_NEAR(p.m[i][j], i == j ? 1.0 : 0.0, 1e-4) << "case " << n << " at " << i << "," << j;
    }
    // Guards against the skip above quietly leaving too few matrices tested.
    EXPECT_GT(inverted, 300);
}

TEST(CmmMatrix, InvertMatrixPivotsAndRefusesSingular)
{
    // A zero on the diagonal needs a row swap.
    mat33real_t perm;
    perm.m[0][0] = 0; perm.m[0][1] = 1; perm.m[0][2] = 0;
    perm.m[1][0] = 1; perm.m[1][1] = 0; perm.m[1][2] = 0;
    perm.m[2][0] = 0; perm.m[2][1] = 0; perm.m[2][2] = 2;
    mat33real_t inv;
    ASSERT_TRUE(InvertMatrix(perm, inv));
    EXPECT_FLOAT_EQ(inv.m[0][1], 1.0f);
    EXPECT_FLOAT_EQ(inv.m[1][0], 1.0f);
    EXPECT_FLOAT_EQ(inv.m[2][2], 0.5f);

    mat33real_t singular;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            singular.m[i][j] = float(i + 1) * float(j + 1); // rank 1
    // The recognisable diagonal shows that a refused inversion leaves the output matrix untouched.
    mat33real_t out = mat33real_t::Diagonal(7, 7, 7);
    EXPECT_FALSE(InvertMatrix(singular, out));
    EXPECT_EQ(out.m[0][0], 7.0f);
    EXPECT_EQ(out.m[0][1], 0.0f);
}

// ---- Colour-space tables ----------------------------------------------------------

TEST(CmmColorSpace, CodesChannelsAndEndPoints)
{
    struct Row {
        const char* sig;
        int code;
        int channels;
    };
    // The count is read from a hexadecimal digit, so ACLR has 10 channels and FCLR 15, and the MCH
    // spelling gives the same answers. From 6 channels up the code is the count plus 9. With 2, 4
    // or 5 the code is 0 but the count still holds; unknown signatures give code 0 and 3 channels.
    const Row rows[] = {
        {"XYZ ", 3, 3}, {"Lab ", 4, 3},  {"GRAY", 5, 1},  {"RGB ", 6, 3},  {"CMY ", 7, 3},  {"CMYK", 8, 4},
        {"YCbr", 9, 3}, {"Luv ", 10, 3}, {"LuvK", 11, 4}, {"HSV ", 12, 3}, {"HLS ", 13, 3}, {"Yxy ", 14, 3},
        {"6CLR", 15, 6}, {"MCH6", 15, 6}, {"9CLR", 18, 9}, {"ACLR", 19, 10}, {"MCHA", 19, 10},
        {"FCLR", 24, 15}, {"MCHF", 24, 15}, {"2CLR", 0, 2}, {"4CLR", 0, 4}, {"5CLR", 0, 5}, {"MCH5", 0, 5},
        {"GCLR", 0, 3}, {"zzzz", 0, 3},
    };
    for (const Row& r : rows) {
        // Sig takes a reference to a five-character array, but the row holds a pointer, hence the
        // cast. Signatures in these tables must therefore be exactly four characters plus the
        // terminator, with short names padded by spaces.
        const uint32_t s = Sig(*reinterpret_cast<const char(*)[5]>(r.sig));
        EXPECT_EQ(ColorSpace_ICC2CMM(s), r.code) << r.sig;
        EXPECT_EQ(ChannelsOf(s), r.channels) << r.sig;
    }

    struct EndRow {
        const char* sig;
        int channels;
        uint16_t white[4];
        uint16_t black[4];
    };
    // Ink spaces run the other way from RGB, with white at 0. The Lab row uses the same words that
    // ToFixed writes for L = 100 and L = 0. Entries beyond the channel count are not compared.
    const EndRow ends[] = {
        {"GRAY", 1, {0xFFFF}, {0}},
        {"RGB ", 3, {0xFFFF, 0xFFFF, 0xFFFF}, {0, 0, 0}},
        {"CMY ", 3, {0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}},
        {"CMYK", 4, {0, 0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        {"Lab ", 3, {0xFF00, 0x8000, 0x8000}, {0, 0x8000, 0x8000}},
    };
    for (const EndRow& r : ends) {
        const uint16_t* w = nullptr;
        const uint16_t* b = nullptr;
        ASSERT_EQ(EndPointsBySpace(Sig(*reinterpret_cast<const char(*)[5]>(r.sig)), &w, &b), r.channels) << r.sig;
        for (int k = 0; k < r.channels; ++k) {
            EXPECT_EQ(w[k], r.white[k]) << r.sig << " white " << k;
            EXPECT_EQ(b[k], r.black[k]) << r.sig << " black " << k;
        }
        // Both output pointers are optional, so a caller can ask for the channel count alone.
        EXPECT_EQ(EndPointsBySpace(Sig(*reinterpret_cast<const char(*)[5]>(r.sig)), nullptr, nullptr), r.channels);
    }
    // XYZ has three channels but no end points: the call returns 0 and must leave the caller's
    // pointers as they were, which the marker address reveals.
    const uint16_t marker = 1;
    const uint16_t* w = &marker;
    const uint16_t* b = &marker;
    EXPECT_EQ(EndPointsBySpace(Sig("XYZ "), &w, &b), 0);
    EXPECT_EQ(w, &marker);
    EXPECT_EQ(b, &marker);
}

} // namespace CIEColorTestFile
