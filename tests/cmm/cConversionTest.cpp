// The connection-space step between two profiles: evaluator choice, the
// absolute and black-point coefficients, and the 15.16 matrix step.
#include <gtest/gtest.h>

#include <cmath>

#include "cmm/ChromaticAdaptation.h"
#include "cmm/cConversion.h"

namespace cConversionTestFile {

using namespace Ombri::CMM;

namespace {

// One profile's share of the CalcEvaluator arguments. Aggregate initialisation depends on the
// field order, with black ahead of white, while MakeSide takes white first; swapping the two
// compiles silently because both are sCIEXYZ.
struct Side {
    cConversion::eMode mode;
    sCIEXYZ black;
    sCIEXYZ white;
    sCIEXYZ illuminant;
    mat33real_t adaptation;
};

Side MakeSide(cConversion::eMode mode, sCIEXYZ white, sCIEXYZ black)
{
    return Side{mode, black, white, sCIEXYZ::D50(), BradfordConeMatrix()};
}

// Runs CalcEvaluator on a fresh object, so no coefficients carry over between cases. The default
// state of 1 stands for full adaptation; any other value selects the second absolute formula.
cConversion Calc(bool absolute, const Side& in, const Side& out, bool bpc, float state = 1.0f)
{
    cConversion c;
    c.CalcEvaluator(absolute, in.mode, in.black, in.white, in.illuminant, in.adaptation, out.mode, out.black,
                    out.white, out.illuminant, out.adaptation, bpc, state);
    return c;
}

// This white differs from D50 by a different factor in each component (about 0.954, 0.95 and
// 0.946), so mixed-up components would show in the ratios.
const sCIEXYZ kPaper(0.92f, 0.95f, 0.78f);
const sCIEXYZ kInk(0.02f, 0.021f, 0.018f);

} // namespace

TEST(CmmConversion, EvaluatorChoice)
{
    using E = cConversion::Evaluator;
    const E none = nullptr;
    struct Row {
        const char* name;
        cConversion::eMode in;
        cConversion::eMode out;
        bool absolute;
        bool bpc;
        E expected;
    };
    // Equal modes need an evaluator only when absolute or black-point work is asked for; mixed
    // modes need one in any case, because the encoding itself changes. An unknown mode gives null
    // even with both flags set.
    const Row rows[] = {
        {"XYZ XYZ absolute", cConversion::XYZ, cConversion::XYZ, true, false, &cConversion::XYZ2XYZ},
        {"XYZ XYZ bpc", cConversion::XYZ, cConversion::XYZ, false, true, &cConversion::XYZ2XYZ},
        {"XYZ XYZ relative", cConversion::XYZ, cConversion::XYZ, false, false, none},
        {"XYZ Lab absolute", cConversion::XYZ, cConversion::Lab, true, true, &cConversion::XYZ2Lab},
        {"XYZ Lab bpc", cConversion::XYZ, cConversion::Lab, false, true, &cConversion::XYZ2Lab},
        {"XYZ Lab relative", cConversion::XYZ, cConversion::Lab, false, false, &cConversion::XYZ2Lab},
        {"Lab Lab absolute", cConversion::Lab, cConversion::Lab, true, false, &cConversion::Lab2XYZ2Lab},
        {"Lab Lab bpc", cConversion::Lab, cConversion::Lab, false, true, &cConversion::Lab2XYZ2Lab},
        {"Lab Lab relative", cConversion::Lab, cConversion::Lab, false, false, none},
        {"Lab XYZ absolute", cConversion::Lab, cConversion::XYZ, true, false, &cConversion::Lab2XYZ},
        {"Lab XYZ bpc", cConversion::Lab, cConversion::XYZ, false, true, &cConversion::Lab2XYZ},
        {"Lab XYZ relative", cConversion::Lab, cConversion::XYZ, false, false, &cConversion::Lab2XYZ},
        {"unknown output mode", cConversion::Lab, cConversion::eMode(7), true, true, none},
    };
    for (const Row& r : rows) {
        // Whites and blacks differ between the two sides on purpose. With equal ones the
        // coefficients would become the identity, and a same-mode evaluator would be dropped, as
        // the next test shows.
        const cConversion c = Calc(r.absolute, MakeSide(r.in, sCIEXYZ::D50(), kInk),
                                   MakeSide(r.out, kPaper, sCIEXYZ(0.004f, 0.004f, 0.003f)), r.bpc);
        EXPECT_EQ(c.evaluator, r.expected) << r.name;
    }
}

TEST(CmmConversion, IdentityStepsLeaveNoEvaluator)
{
    // Absolute Lab to Lab between identical profiles at full adaptation.
    const Side lab = MakeSide(cConversion::Lab, kPaper, kInk);
    // Equal sides make every white ratio 1 and the offset 0, so a Lab to Lab step would do nothing
    // and is removed.
    EXPECT_FALSE(Calc(true, lab, lab, false).HasEvaluator());
    // Relative XYZ to Lab keeps its evaluator with the identity matrix.
    const cConversion c = Calc(false, MakeSide(cConversion::XYZ, kPaper, kInk), lab, false);
    ASSERT_EQ(c.evaluator, &cConversion::XYZ2Lab);
    // Matrix entries are 15.16 fixed point, so 0x10000 is 1.0.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(c.matrix.m[i][j], i == j ? 0x10000 : 0);
    const uint16_t black[3] = {0, 0, 0};
    uint16_t out[3];
    c.Eval(black, out);
    // Black is L = 0 with neutral a and b, and neutral is coded as 0x8000 rather than 0.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0x8000);
    EXPECT_EQ(out[2], 0x8000);
    // The D50 white in 1.15 words: 0.9642 * 32768 rounds to 0x7B6B, 1.0 is 0x8000 and 0.8249 *
    // 32768 rounds to 0x6996. It must come out as L = 100, coded 0xFF00.
    const uint16_t d50[3] = {0x7B6B, 0x8000, 0x6996};
    c.Eval(d50, out);
    EXPECT_NEAR(out[0], 0xFF00, 2);
    EXPECT_NEAR(out[1], 0x8000, 2);
    EXPECT_NEAR(out[2], 0x8000, 2);
}

TEST(CmmConversion, AbsoluteCoefficientsAreWhiteRatios)
{
    const Side in = MakeSide(cConversion::XYZ, sCIEXYZ::D50(), kInk);
    const Side out = MakeSide(cConversion::XYZ, kPaper, kInk);
    const cConversion c = Calc(true, in, out, false);
    ASSERT_EQ(c.evaluator, &cConversion::XYZ2XYZ);
    const mat33real_t b = BradfordConeMatrix();
    for (int k = 0; k < 3; ++k) {
        // The cone response of the input white (u) is divided by that of the output white (v). At
        // state 1 this ratio stands directly on the diagonal, with no conversion back from cone
        // space.
        const double u = b.m[k][0] * 0.9642 + b.m[k][1] * 1.0 + b.m[k][2] * 0.8249;
        const double v = b.m[k][0] * kPaper.X + b.m[k][1] * kPaper.Y + b.m[k][2] * kPaper.Z;
        // One 15.16 step is about 1.5e-5, so the tolerance admits little more than a single step
        // of rounding.
        EXPECT_NEAR(c.matrix.m[k][k] / 65536.0, u / v, 2e-5) << "component " << k;
        EXPECT_EQ(c.offset.v[k], 0);
    }
    // Any state other than exactly 1 takes the other formula, without blending.
    const cConversion half = Calc(true, in, out, false, 0.5f);
    const cConversion zero = Calc(true, in, out, false, 0.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(half.matrix.m[i][j], zero.matrix.m[i][j]) << i << "," << j;
    // Without this check the equality above would also pass if the state were ignored altogether.
    EXPECT_NE(half.matrix.m[0][1], c.matrix.m[0][1]);

    // A zero white point or a singular adaptation matrix still gives finite coefficients.
    Side hostile = MakeSide(cConversion::XYZ, sCIEXYZ(0, 0, 0), kInk);
    // This side is used first as output with state 0.5 and then as input with state 1, so both
    // formulas meet the zero white and the matrix that has no inverse.
    hostile.adaptation = mat33real_t::Diagonal(0, 0, 0);
    EXPECT_TRUE(Calc(true, in, hostile, false, 0.5f).HasEvaluator());
    EXPECT_TRUE(Calc(true, hostile, in, false).HasEvaluator());
}

TEST(CmmConversion, BlackPointCompensationMapsBlackToBlackAndKeepsWhite)
{
    // White points equal to the illuminant, so the blacks need no adaptation.
    const sCIEXYZ inBlack(0.05f, 0.052f, 0.043f);
    // Black and white fix a line for each component. For Y, 0.052 must go to 0.0104 while 1.0
    // stays, which gives a scale of 0.9896 / 0.948 = 1.0439 and an offset of -0.0439.
    const sCIEXYZ outBlack(0.01f, 0.0104f, 0.0086f);
    const Side in = MakeSide(cConversion::XYZ, sCIEXYZ::D50(), inBlack);
    const Side out = MakeSide(cConversion::XYZ, sCIEXYZ::D50(), outBlack);
    const cConversion c = Calc(false, in, out, true);
    ASSERT_EQ(c.evaluator, &cConversion::XYZ2XYZ);
    uint16_t words[3], result[3];
    inBlack.ToFixed115(words);
    c.Eval(words, result);
    uint16_t expected[3];
    outBlack.ToFixed115(expected);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(result[k], expected[k], 2) << "black component " << k;
    sCIEXYZ::D50().ToFixed115(words);
    c.Eval(words, result);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(result[k], words[k], 2) << "white component " << k;

    // A black equal to the illuminant gives no division by zero.
    const Side degenerate = MakeSide(cConversion::XYZ, sCIEXYZ::D50(), sCIEXYZ::D50());
    const cConversion d = Calc(false, degenerate, out, true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d.matrix.m[i][i], 0x10000);
}

TEST(CmmConversion, MatrixStepClampsAndLabPathsMatchFormulas)
{
    cConversion c;
    c.evaluator = &cConversion::XYZ2XYZ;
    // The default matrix is the identity, which the unchanged Y values in the rows rely on.
    c.matrix = mat33fixed_t();
    c.matrix.m[0][0] = 0x20000; // doubles X
    c.offset.v[2] = -0x10000;   // removes 1.0 from Z
    struct Row {
        const char* name;
        uint16_t in[3];
        uint16_t out[3];
    };
    // Words are 1.15 and the coefficients 15.16, so an offset of -0x10000 takes 0x8000 off a word:
    // Z 0x9000 becomes 0x1000, and 0x4000 would go negative and is written as 0.
    const Row rows[] = {
        {"in range", {0x1000, 0x2000, 0x9000}, {0x2000, 0x2000, 0x1000}},
        {"sum 0x1FFFE writes 0xFFFF", {0x7FFF, 0, 0}, {0xFFFE, 0, 0}},
        {"saturates", {0xFFFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0x7FFF}},
        {"negative writes 0", {0, 0, 0x4000}, {0, 0, 0}},
    };
    for (const Row& r : rows) {
        uint16_t out[3];
        c.Eval(r.in, out);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(out[k], r.out[k]) << r.name << " component " << k;
    }

    // Lab to XYZ with the identity matrix equals the plain formula.
    cConversion lab2xyz;
    lab2xyz.evaluator = &cConversion::Lab2XYZ;
    for (int L = 0; L <= 0xFF00; L += 0x1100)
        for (int a = 0x4000; a <= 0xC000; a += 0x2000) {
            // b mirrors a around the neutral 0x8000, so a = 0x4000 is paired with b = 0xC000. Only
            // X is compared below, and X depends on L and a alone.
            const uint16_t in[3] = {uint16_t(L), uint16_t(a), uint16_t(0x10000 - a)};
            uint16_t out[3];
            lab2xyz.Eval(in, out);
            // L has 0xFF00 / 100 = 652.8 words per unit; a has 256 words per unit with zero at
            // 128, so 0x4000 means -64.
            const double l = L / 652.8, fy = (l + 16) / 116, fx = fy + (a / 256.0 - 128) / 500;
            const double d = 6.0 / 29;
            // Below 6/29 the cube gives way to a straight line that turns negative under 4/29. L =
            // 0 with a = -64 gets there (fx is about 0.01), hence the clamp to 0.
            const double x = fx > d ? fx * fx * fx : std::max(0.0, 3 * d * d * (fx - 4.0 / 29));
            const double plain = std::min(x * 0.9642 * 32768, 65535.0);
            EXPECT_NEAR(out[0], plain, 2.0) << "L " << L << " a " << a;
        }

    // Lab to Lab round trip through XYZ changes nothing (within rounding).
    cConversion lab2lab;
    lab2lab.evaluator = &cConversion::Lab2XYZ2Lab;
    // About L = 50.2, a = 16, b = -16, well inside the range, so that no clamp disturbs the round
    // trip.
    const uint16_t in[3] = {0x8000, 0x9000, 0x7000};
    uint16_t out[3];
    lab2lab.Eval(in, out);
    // 64 words are about 0.1 in L and 0.25 in a and b, which leaves room for the rounding of the
    // intermediate XYZ values.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(out[k], in[k], 64) << k;

    cConversion a, b;
    a.evaluator = &cConversion::XYZ2Lab;
    a.matrix.m[0][0] = 5;
    // The evaluator and the matrix must move together, since coefficients are meaningful only for
    // the evaluator they were computed for. The default object's null evaluator ends up in a.
    a.swap(b);
    EXPECT_EQ(b.evaluator, &cConversion::XYZ2Lab);
    EXPECT_EQ(b.matrix.m[0][0], 5);
    EXPECT_FALSE(a.HasEvaluator());
}

} // namespace cConversionTestFile
