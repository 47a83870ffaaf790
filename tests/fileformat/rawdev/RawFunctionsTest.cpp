/*
 * Checks the numeric building blocks of raw development: table interpolation, one-dimensional
 * curves, splines, white temperature, colour space matrices and chromaticity conversions. Fixed
 * expected numbers are combined with round trips through inverses and with checks of order and
 * continuity, which catch errors between the listed points. The table and the spline have to be
 * filled before they are read, by Initialize or by Add followed by Solve. Built-in curves and
 * colour spaces come from shared Get() instances.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "cmm/cProfile.h"
#include "fileformat/rawdev/RawFunctions.h"

namespace RawFunctionsTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(RawTable, InterpolatesInsideAndJustBeyondItsRange)
{
    raw_1d_table table(4096);
    table.Initialize(raw_1d_identity::Get());
    EXPECT_EQ(table.Count(), 4096u);
    // The entry after the last repeats it, so that x = 1.0, whose position is 1.0 * 4096 = 4096,
    // still has a right-hand neighbour to blend with.
    EXPECT_EQ(table.Table()[4097], table.Table()[4096]);
    struct Case {
        float x, want;
    };
    // 1.0002 truncates to index 4096 (entries 4096 and 4097, both 1); -0.0002 to
    // index 0 and extrapolates the first segment.
    const Case cases[] = {{0.0f, 0.0f},       {0.5f, 0.5f}, {1.0f, 1.0f}, {1.0002f, 1.0f},
                          {-0.0002f, -0.0002f}, {kNaN, 0.0f}, {-kInf, 0.0f}, {kInf, 1.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(table.Interpolate(c.x), c.want, 1e-6) << c.x;
    // Finite values whose position truncates outside the entries must throw, unlike the infinities
    // above, which give the end values: 1.001 * 4096 = 4100.1 lands past entry 4097, and -0.001 *
    // 4096 = -4.1 truncates to -4.
    for (float bad : {1.001f, -0.001f, 1e30f, -1e30f}) {
        try {
            table.Interpolate(bad);
            // Reached only when the call returns normally; without it a missing throw would pass
            // unnoticed.
            ADD_FAILURE() << "no throw for " << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "raw_1d_table::Interpolate parameter out of range") << bad;
        }
    }
}

TEST(RawFunctions, ExposureToneAndEncodings)
{
    // An exposure of +0.5 leaves values exactly as they are, hence EXPECT_EQ. At -1 the lower part
    // is halved, so 0.25 gives 0.125, while 1.0 still maps to 1.0.
    const raw_function_exposure_tone none(0.5);
    for (double x : {0.0, 0.1, 0.25, 0.7, 1.0})
        EXPECT_EQ(none.Evaluate(x), x);
    const raw_function_exposure_tone down(-1.0);
    EXPECT_DOUBLE_EQ(down.Evaluate(0.25), 0.125);
    EXPECT_NEAR(down.Evaluate(1.0), 1.0, 1e-15);
    // The two pieces meet at 0.25 with equal value and slope.
    const double h = 1e-7;
    // With h = 1e-7 a second-order term is near 1e-14 and stays below the tolerance, whereas a
    // slope off by 0.001 would shift the value by 1e-10 and fail.
    EXPECT_NEAR(down.Evaluate(0.25 + h), 0.125 + 0.5 * h, 1e-12);
    EXPECT_NEAR(down.EvaluateInverse(down.Evaluate(0.6)), 0.6, 1e-9);

    const raw_1d_function& srgb = raw_function_GammaEncode_sRGB::Get();
    // The end of the linear segment of sRGB: 12.92 * 0.0031308 = 0.040449936.
    EXPECT_NEAR(srgb.Evaluate(0.0031308), 0.040449936, 1e-8);
    EXPECT_DOUBLE_EQ(srgb.Evaluate(1.0), 1.0);
    EXPECT_NEAR(srgb.EvaluateInverse(0.5), 0.21404, 1e-5);

    const raw_1d_function& g18 = raw_function_GammaEncode_1_8::Get();
    const double x1 = 0.00082118790552;
    EXPECT_NEAR(g18.Evaluate(x1), 0.019310851, 1e-8);
    // Samples a relative 1e-9 to either side of x1 must agree, so a jump in the curve at that
    // point would show.
    EXPECT_NEAR(g18.Evaluate(x1 * (1 - 1e-9)), g18.Evaluate(x1 * (1 + 1e-9)), 1e-9);
    EXPECT_NEAR(g18.Evaluate(0.5), std::pow(0.5, 1 / 1.8), 1e-15);
    // 0.005 lies below the encoded value of x1, about 0.0193, and 0.3 and 0.9 above it, so the
    // inverse is tried on both sides of that point.
    for (double y : {0.005, 0.3, 0.9})
        EXPECT_NEAR(g18.Evaluate(g18.EvaluateInverse(y)), y, 1e-7) << y;

    const raw_1d_inverse inv(srgb);
    EXPECT_DOUBLE_EQ(inv.Evaluate(0.5), srgb.EvaluateInverse(0.5));
    const raw_1d_concatenate both(srgb, inv);
    EXPECT_NEAR(both.Evaluate(0.3), 0.3, 1e-12);
    // The pair cancels numerically, yet it does not count as an identity; two joined identities
    // do.
    EXPECT_FALSE(both.IsIdentity());
    EXPECT_TRUE(raw_1d_concatenate(raw_1d_identity::Get(), raw_1d_identity::Get()).IsIdentity());
}

TEST(RawFunctions, DefaultToneCurveKeepsItsRows)
{
    const raw_1d_function& curve = raw_tone_curve_default::Get();
    struct Row {
        int index;
        double value;
    };
    // Indices count in 1024ths: 128 means x = 0.125, which the curve lifts to 0.25961. The inverse
    // rows count the output the same way, so 256 asks which x gives 0.25 and expects 0.12122.
    const Row forward[] = {{0, 0.0},      {32, 0.04002},  {64, 0.10433},  {128, 0.25961}, {256, 0.52069},
                           {512, 0.80486}, {768, 0.93986}, {1000, 0.99664}, {1024, 1.0}};
    for (const Row& r : forward)
        EXPECT_NEAR(curve.Evaluate(r.index / 1024.0), r.value, 1e-5) << r.index;
    const Row inverse[] = {{0, 0.0}, {64, 0.04292}, {256, 0.12122}, {512, 0.23787}, {768, 0.43434}, {1000, 0.87306},
                           {1024, 1.0}};
    for (const Row& r : inverse)
        EXPECT_NEAR(curve.EvaluateInverse(r.index / 1024.0), r.value, 1e-5) << r.index;
    // Starts below the curve's first value so that x = 0 passes the strict comparison. Strict
    // growth matters because a flat run would leave several x for one y and no single inverse.
    double last = -1.0;
    for (int i = 0; i <= 4096; ++i) {
        const double x = i / 4096.0;
        const double y = curve.Evaluate(x);
        ASSERT_GT(y, last) << i;
        last = y;
        EXPECT_NEAR(curve.EvaluateInverse(y), x, 2e-3) << i;
    }
    EXPECT_FALSE(std::isnan(curve.Evaluate(std::nan(""))));
}

TEST(RawSpline, PassesThroughItsPointsWithContinuousSlopes)
{
    raw_spline_solver line;
    line.Add(0.0, 0.0);
    line.Add(1.0, 1.0);
    line.Solve();
    EXPECT_TRUE(line.IsIdentity());
    EXPECT_NEAR(line.Evaluate(0.3), 0.3, 1e-15);

    raw_spline_solver three;
    three.Add(0.0, 0.0);
    three.Add(0.5, 0.6);
    three.Add(1.0, 1.0);
    three.Solve();
    EXPECT_FALSE(three.IsIdentity());
    // Knots are compared exactly, at an inner point and at the last one, so the curve may not add
    // rounding error there.
    EXPECT_EQ(three.Evaluate(0.5), 0.6);
    EXPECT_EQ(three.Evaluate(1.0), 1.0);

    std::mt19937 rng(12345);
    // Steps of at least 0.02 keep x strictly ascending, which Solve insists on. Seven steps can
    // carry x up to 1.4, so the spline is also tried beyond [0, 1].
    std::uniform_real_distribution<double> step(0.02, 0.2);
    for (int round = 0; round < 20; ++round) {
        raw_spline_solver s;
        std::vector<double> xs, ys;
        double x = 0.0, y = 0.0;
        for (int i = 0; i < 8; ++i) {
            xs.push_back(x);
            ys.push_back(y);
            s.Add(x, y);
            x += step(rng);
            y += step(rng);
        }
        s.Solve();
        const double h = 1e-6;
        for (size_t i = 0; i < xs.size(); ++i) {
            EXPECT_NEAR(s.Evaluate(xs[i]), ys[i], 1e-12) << round << " point " << i;
            // The end points have a curve segment on one side only, so there are no two slopes to
            // compare.
            if (i == 0 || i + 1 == xs.size())
                continue;
            const double left = (s.Evaluate(xs[i]) - s.Evaluate(xs[i] - h)) / h;
            const double right = (s.Evaluate(xs[i] + h) - s.Evaluate(xs[i])) / h;
            // The tolerance grows with the slope, since a y step of 0.2 over an x step of 0.02
            // already means a mean slope of 10, for which 0.01 is allowed.
            EXPECT_NEAR(left, right, 1e-3 * std::max(1.0, std::fabs(left))) << round << " knot " << i;
        }
    }
}

TEST(RawSpline, RefusesPointsThatCannotMakeACurve)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> points;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The last two lists have ascending x, so a check of the order alone would let them through;
    // the values must be tested for being finite as well.
    const Case cases[] = {
        {"no point", {}},
        {"one point", {{0.5, 0.5}}},
        {"repeated x", {{0.0, 0.0}, {0.5, 0.4}, {0.5, 0.6}, {1.0, 1.0}}},
        {"descending x", {{0.0, 0.0}, {0.6, 0.4}, {0.5, 0.6}, {1.0, 1.0}}},
        {"NaN y", {{0.0, 0.0}, {0.5, nan}, {1.0, 1.0}}},
        {"infinite x", {{0.0, 0.0}, {std::numeric_limits<double>::infinity(), 0.5}}},
    };
    for (const Case& c : cases) {
        raw_spline_solver s;
        for (const auto& p : c.points)
            s.Add(p.first, p.second);
        // Only Solve may refuse the points: Add runs outside the macro, so an exception from it
        // would fail the test.
        EXPECT_THROW(s.Solve(), std::runtime_error) << c.name;
    }
}

TEST(RawTemperatureTest, KnownWhitesAndFarOffPoints)
{
    struct Case {
        double x, y, kelvin, tint, kelvinTol, tintTol;
    };
    // The last two whites expect the end temperatures themselves, 1e6 / 10 = 100000 and 1e6 / 600
    // = 1666.667 kelvin. Their tolerances are therefore tighter than the 1 kelvin allowed for
    // whites inside the range.
    const Case cases[] = {
        {0.3457, 0.3585, 5001, 9.56, 1.0, 0.01},    // D50
        {0.3127, 0.3290, 6504, 9.77, 1.0, 0.01},    // D65
        {0.3324, 0.3474, 5502, 9.99, 1.0, 0.01},    // the default white point
        {0.44757, 0.40745, 2856, 0.01, 1.0, 0.01},  // illuminant A
        {0.24, 0.23, 100000, -6.72, 1e-6, 0.01},    // beyond the hot end
        {0.59, 0.39, 1666.667, -2.20, 1e-3, 0.01},  // beyond the cold end
    };
    for (const Case& c : cases) {
        RawTemperature t;
        t.Set_xy_coord({c.x, c.y});
        EXPECT_NEAR(t.temperature, c.kelvin, c.kelvinTol) << c.x << ", " << c.y;
        EXPECT_NEAR(t.tint, c.tint, c.tintTol) << c.x << ", " << c.y;
    }
    // Points far from any usable white have no agreed temperature, so finite results are all that
    // is asked.
    for (const auto& xy : {std::make_pair(0.2, 0.1), std::make_pair(0.7, 0.29), std::make_pair(0.000001, 0.999)}) {
        RawTemperature t;
        t.Set_xy_coord(xy);
        EXPECT_TRUE(std::isfinite(t.temperature) && std::isfinite(t.tint)) << xy.first << ", " << xy.second;
    }
}

TEST(RawColorSpaces, DeviceWhiteIsTheConnectionWhite)
{
    const std::vector<double> d50 = PCStoXYZ();
    EXPECT_NEAR(d50[0], 0.3457 / 0.3585, 1e-15);
    EXPECT_EQ(d50[1], 1.0);
    EXPECT_NEAR(d50[2], (1 - 0.3457 - 0.3585) / 0.3585, 1e-15);
    for (const RawColorSpace* space : {&ColorSpace_sRGB::Get(), &ColorSpace_ProPhoto::Get()}) {
        // Equal device values of 1 must land on the connection white, which keeps neutral colours
        // neutral in either space.
        const std::vector<double> w = space->MatrixToPCS() * std::vector<double>{1, 1, 1};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(w[size_t(i)], d50[size_t(i)], 1e-12);
        const MatrixD id = space->MatrixToPCS() * space->MatrixFromPCS();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(id(r, c), r == c ? 1.0 : 0.0, 1e-12);
        unsigned size = 0;
        const unsigned char* data = nullptr;
        ASSERT_TRUE(space->ICCProfile(size, data));
        ASSERT_NE(data, nullptr);
        CMM::cProfile profile;
        EXPECT_TRUE(profile.Load(data, size));
    }
    // Compares addresses: each space must hand out the shared curve object itself, not an equal
    // copy.
    EXPECT_EQ(&ColorSpace_sRGB::Get().GammaFunction(), &raw_function_GammaEncode_sRGB::Get());
    EXPECT_EQ(&ColorSpace_ProPhoto::Get().GammaFunction(), &raw_function_GammaEncode_1_8::Get());
}

TEST(RawChromaticity, ConversionsAndAdaptation)
{
    // 0.7 + 0.5 = 1.2 leaves no room for a positive z, so both are scaled to a sum of 0.999999.
    // That gives x = 0.583333 and y = 0.416666, and Z stays just above zero.
    const std::vector<double> xyz = XYtoXYZ({0.7, 0.5});
    const double x = 0.7 * 0.999999 / 1.2, y = 0.5 * 0.999999 / 1.2;
    EXPECT_NEAR(xyz[0], x / y, 1e-12);
    EXPECT_NEAR(xyz[2], (1 - x - y) / y, 1e-12);
    // Black has a zero sum to divide by, so the connection white is returned in its place.
    const auto back = XYZtoXY({0.0, 0.0, 0.0});
    EXPECT_EQ(back, PCStoXY());
    const auto d65 = XYZtoXY(XYtoXYZ({0.3127, 0.3290}));
    EXPECT_NEAR(d65.first, 0.3127, 1e-12);
    EXPECT_NEAR(d65.second, 0.3290, 1e-12);

    const MatrixD same = MapWhiteMatrix({0.3127, 0.3290}, {0.3127, 0.3290});
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(same(r, c), r == c ? 1.0 : 0.0, 1e-12);
    // D65 onto D50 takes the D65 white to the D50 white.
    const std::vector<double> moved = MapWhiteMatrix({0.3127, 0.3290}, PCStoXY()) * XYtoXYZ({0.3127, 0.3290});
    const auto xy = XYZtoXY(moved);
    EXPECT_NEAR(xy.first, 0.3457, 1e-9);
    EXPECT_NEAR(xy.second, 0.3585, 1e-9);
}

} // namespace

} // namespace RawFunctionsTestFile
