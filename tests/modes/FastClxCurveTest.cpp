// The Prepress tone half-curves and the per-sample operation: the curve's
// properties over a grid of steering values (in double), the split of two
// values of one sign, and the operation against the formula written out in
// double, with the uniform-tile rule.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "datastorage/core/simd/InstructionTraits.h"
#include "datastorage/processing/DataProcessing.h"
#include "modes/fastclx/FastClx_FloatDataProcessing.h"
#include "modes/fastclx/HalfCurve.h"
#include "tests/modes/ModesTestSupport.h"

namespace FastClxCurveTestFile {

using namespace Ombri;
using namespace Ombri::Document::Filters;

namespace {
// The steering values: the range's ends, inner values and the snap values.
const float kGrid[] = {-0.07f, -0.05f, -0.02f, -0.0001f, -0.00005f, 0.0f, 0.00005f, 0.0001f,
                       0.02f,  0.035f, 0.05f,  0.1f,     0.14f};

double cubic(const HalfCurve& c, double d)
{
    return ((c.K3 * d + c.K2) * d + c.K1) * d + c.K0;
}
double quadratic(const HalfCurve& c, double d)
{
    return (c.A * d + c.B) * d;
}
double correction(const HalfCurve& c, double d)
{
    return (((c.C4 * d + c.C3) * d + c.C2) * d + c.C1) * d;
}
} // namespace

TEST(FastClxHalfCurve, PiecesMeetAndEndAsDesigned)
{
    for (float own : kGrid)
        for (float other : kGrid) {
            const HalfCurve c(own, other);
            const double g = c.specific;
            if (g != 0.0) {
                const double k = g + 0.5;
                EXPECT_NEAR(c.knot, g, 0.0);
                EXPECT_NEAR(quadratic(c, k), 0.5 - g, 1e-12) << own << " " << other;
                EXPECT_NEAR(cubic(c, k), 0.5 - g, 1e-12) << own << " " << other;
                EXPECT_NEAR(2 * c.A * k + c.B, 1.0, 1e-12) << own << " " << other;
                EXPECT_NEAR((3 * c.K3 * k + 2 * c.K2) * k + c.K1, 1.0, 1e-12) << own << " " << other;
                EXPECT_NEAR(cubic(c, 1.0), 1.0, 1e-12) << own << " " << other;
                EXPECT_NEAR(3 * c.K3 + 2 * c.K2 + c.K1, 1.0, 1e-12) << own << " " << other;
            } else {
                for (double d : {0.0, 0.25, 0.5, 0.99})
                    EXPECT_EQ(quadratic(c, d), d);
            }
            EXPECT_EQ(correction(c, 0.0), 0.0);
            EXPECT_NEAR(correction(c, 1.0), 0.0, 1e-5) << own << " " << other;
            EXPECT_EQ(c.hasCorrection, c.shared != 0.0f);
            // Increasing on [0, 1] and within 1e-5 of 0..1.
            double prev = c.eval(0.0);
            EXPECT_NEAR(prev, 0.0, 1e-12);
            for (int i = 1; i <= 4000; ++i) {
                const double d = i / 4000.0;
                const double v = c.eval(d);
                ASSERT_GT(v, prev) << own << " " << other << " at " << d;
                ASSERT_GE(v, -1e-5);
                ASSERT_LE(v, 1.0 + 1e-5) << own << " " << other << " at " << d;
                prev = v;
            }
            EXPECT_NEAR(prev, 1.0, 1e-5);
        }
}

TEST(FastClxHalfCurve, SplitsTwoValuesOfOneSign)
{
    struct Case {
        float own, other;
        float specific, shared;
    };
    const Case cases[] = {
        {0.1f, 0.05f, 0.1f - 0.05f, 0.05f},  // the dark half of shadows 0.1, highlights 0.05
        {0.05f, 0.1f, 0.0f, 0.05f},          // its light half
        {-0.05f, -0.02f, -0.05f - -0.02f, -0.02f},
        {0.1f, -0.05f, 0.1f, 0.0f},  // opposite signs: no correction
        {-0.05f, 0.1f, -0.05f, 0.0f},
        {0.1f, 0.0f, 0.1f, 0.0f},
        {0.00005f, 0.1f, 0.0f, 0.0f},  // snapped: the identity
        {0.0001f, 0.1f, 0.0f, 0.0f},   // 0.0001 in float lies just below the snap limit
        {0.1f, -0.00005f, 0.1f, 0.0f},
        {0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const HalfCurve h(c.own, c.other);
        EXPECT_EQ(h.specific, c.specific) << c.own << " " << c.other;
        EXPECT_EQ(h.shared, c.shared) << c.own << " " << c.other;
        EXPECT_EQ(h.hasCorrection, c.shared != 0.0f);
    }
    const HalfCurve identity(0.0f, 0.0f);
    for (double d : {0.0, 0.1, 0.5, 0.7, 1.0})
        EXPECT_EQ(identity.eval(d), d);
}

namespace {
// The operation's formula written out, the tone in double.
double reference(double f, double w, double s, double amount, float shadows, float highlights)
{
    const double hp = (f - w) * amount + 0.5;
    const double v = hp < 0.5 ? s * (2 * hp) : (1 - s) * ((1 - hp) * -2) + 1;
    if (v <= 0)
        return 0;
    if (v >= 1)
        return 1;
    double y = v;
    if (!(shadows == 0.0f && highlights == 0.0f)) {
        if (v <= 0.5)
            y = 0.5 * HalfCurve(shadows, highlights).eval(2 * v);
        else
            y = 1 - 0.5 * HalfCurve(highlights, shadows).eval(2 * (1 - v));
    }
    return y <= 0 ? 0 : std::min(1.0, y);
}
} // namespace

TEST(FastClxOperation, SampleMatchesTheFormulaInDouble)
{
    const float curves[][2] = {{0.035f, 0.028f}, {0.14f, -0.07f}, {-0.07f, 0.14f}, {0.1f, 0.05f}, {0, 0}};
    const float amounts[] = {0.0f, 0.75f, 3.0f};
    for (const auto& cv : curves)
        for (float amount : amounts) {
            const FastClx_FloatDataProcessing op(amount, cv[0], cv[1]);
            int lowerBranch = 0, upperBranch = 0;
            for (int i = 0; i <= 40; ++i)
                for (int j = 0; j <= 10; ++j)
                    for (int k = 0; k <= 10; ++k) {
                        const float s = i / 40.0f, f = j / 10.0f, w = k / 10.0f;
                        const float hp = (f - w) * amount + 0.5f;
                        (hp < 0.5f ? lowerBranch : upperBranch)++;
                        const double want = reference(f, w, s, amount, cv[0], cv[1]);
                        ASSERT_NEAR(op.sample(f, w, s), want, 1e-6)
                            << "f " << f << " w " << w << " s " << s << " amount " << amount;
                    }
            EXPECT_GT(upperBranch, 0);
            if (amount > 0)
                EXPECT_GT(lowerBranch, 0);
        }
    // 0.5 after the overlay takes the lower half; 0 and 1 and beyond skip the curve.
    const FastClx_FloatDataProcessing op(0.0f, 0.1f, 0.05f);
    EXPECT_FLOAT_EQ(op.sample(0, 0, 0.5f), static_cast<float>(0.5 * HalfCurve(0.1f, 0.05f).eval(1.0)));
    EXPECT_EQ(op.sample(0, 0, 0.0f), 0.0f);
    EXPECT_EQ(op.sample(0, 0, 1.0f), 1.0f);
    EXPECT_EQ(op.sample(0, 0, -0.2f), 0.0f);
    EXPECT_EQ(op.sample(0, 0, 1.5f), 1.0f);
    // A NaN gives 0, not white.
    EXPECT_EQ(op.sample(0, 0, std::nanf("")), 0.0f);
    EXPECT_EQ(op.sample(std::nanf(""), 0, 0.5f), 0.0f);
}

TEST(FastClxOperation, ArgumentTypesAndUniformTiles)
{
    const FastClx_FloatDataProcessing op(0.75f, 0.035f, 0.028f);
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(op.argumentType(i), DataStorage::ctFloat);
    EXPECT_EQ(op.argumentType(4), 0);
    EXPECT_EQ(op.argumentType(-1), 0);
    EXPECT_FALSE(op.isTrivial());

    // Three uniform 128 x 64 arguments over two tiles: a constant result.
    const int w = 128, h = 64;
    DataStorage::DataChannel fine = ModesTest::floatChannel(w, h, std::vector<float>(w * h, 0.6f));
    DataStorage::DataChannel wide = ModesTest::floatChannel(w, h, std::vector<float>(w * h, 0.4f));
    DataStorage::DataChannel src = ModesTest::floatChannel(w, h, std::vector<float>(w * h, 0.3f));
    DataStorage::DataChannel out(SizeT<int>(w, h), DataStorage::ctFloat);
    Detail::tRegion<int> region;
    region = RectT<int>(0, 0, w, h);
    DataStorage::DataProcessingResult res(out, region);
    DataStorage::DataProcessing(op, res, DataStorage::DataProcessingArgument(fine),
                                DataStorage::DataProcessingArgument(wide), DataStorage::DataProcessingArgument(src));
    const float want = op.sample(0.6f, 0.4f, 0.3f);
    for (float v : ModesTest::floats(out))
        ASSERT_EQ(v, want);
    EXPECT_NEAR(want, reference(0.6f, 0.4f, 0.3f, 0.75f, 0.035f, 0.028f), 1e-6);
}

// The float halves of the per-sample pass against the double ones, over the
// grid of steering values, every sample on both sides of each knot included.
TEST(FastClxCurve, FloatHalvesFollowTheDoubleOnes)
{
    for (float own : kGrid)
        for (float other : kGrid) {
            const FastClxCurves curves(1.0f, own, other);
            if (curves.identity)
                continue;
            double worst = 0;
            for (int i = 0; i <= 100000; ++i) {
                const float x = static_cast<float>(i) / 100000.0f;
                worst = std::max(worst, std::fabs(static_cast<double>(curves.toneFast(x)) - curves.tone(x)));
            }
            // Knots of both halves, approached from both sides.
            for (const HalfCurve* c : {&curves.lower, &curves.upper})
                for (double e : {-1e-6, 0.0, 1e-6}) {
                    const double d = c->knot + 0.5 + e;
                    if (d <= 0 || d >= 1)
                        continue;
                    const float x = static_cast<float>(c == &curves.lower ? d / 2 : 1 - d / 2);
                    worst = std::max(worst, std::fabs(static_cast<double>(curves.toneFast(x)) - curves.tone(x)));
                }
            EXPECT_LE(worst, 2.5e-7) << own << " " << other;
        }
}

namespace {
uint32_t bitsOf(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
} // namespace

// The vector step's clamps, half choice and piece choice at their edges:
// dense runs of neighbouring floats around 0, 0.5, 1 and each half's split,
// reached through the overlay with amount 0 (the source itself on the light
// half) and with a white source (twice the high-pass), plus signed zeros and
// the smallest subnormal. Both tiers give sample() bit for bit.
TEST(FastClxOperation, Eval3AgreesOnEveryTierAtTheEdgesOfItsPieces)
{
    const float curves[][2] = {{0.035f, 0.028f}, {0.14f, -0.07f}, {-0.07f, 0.14f}, {0.1f, 0.05f}, {-0.05f, -0.07f}};
    for (const auto& cv : curves) {
        const FastClxCurves shape(1.0f, cv[0], cv[1]);
        // Edges in tone coordinates: the dark split at d = 2x, the light one
        // at d = 2(1 - x).
        const float edges[] = {0.0f, 0.5f, 1.0f, shape.lowerF.split / 2.0f, 1.0f - shape.upperF.split / 2.0f};
        std::vector<float> values = {-0.0f, 0.0f, 1.4e-45f, -1.4e-45f};
        for (float e : edges) {
            float up = e, down = e;
            for (int i = 0; i < 300; ++i) {
                values.push_back(up);
                values.push_back(down);
                up = std::nextafter(up, 2.0f);
                down = std::nextafter(down, -1.0f);
            }
        }
        for (int route = 0; route < 2; ++route) {
            const float amount = route == 0 ? 0.0f : 1.0f;
            const FastClx_FloatDataProcessing op(amount, cv[0], cv[1]);
            const size_t n = (values.size() + 3) / 4 * 4;
            std::vector<float> fine(n, 0.0f), wide(n, 0.0f), src(n, 1.0f);
            for (size_t i = 0; i < values.size(); ++i) {
                if (route == 0)
                    src[i] = values[i];  // v = 1 - (1 - s)
                else
                    fine[i] = (values[i] - 1.0f) / 2.0f;  // v = 2 (fine + 0.5)
            }
            std::vector<float> vec(n, -7.0f), scalar(n, -7.0f);
            const SizeT<int> size(static_cast<int>(n), 1);
            op.eval3(vec.data(), fine.data(), wide.data(), src.data(), size, 0);
            {
                const DataStorage::Simd::ScopedTierLimit cap(DataStorage::Simd::isScalar);
                op.eval3(scalar.data(), fine.data(), wide.data(), src.data(), size, 0);
            }
            for (size_t i = 0; i < n; ++i) {
                const uint32_t want = bitsOf(op.sample(fine[i], wide[i], src[i]));
                ASSERT_EQ(bitsOf(vec[i]), want) << "curves " << cv[0] << "," << cv[1] << " route " << route
                                                << " fine " << fine[i] << " src " << src[i];
                ASSERT_EQ(bitsOf(scalar[i]), want) << i;
            }
        }
    }
}

// eval3 on whole and cut rows, on the vector tier and on the scalar loop:
// sample() for every sample, bit for bit, edge values included; and within
// 1e-6 of the formula in double where the inputs are finite.
TEST(FastClxOperation, Eval3IsSampleOnEveryTier)
{
    const float special[] = {0.0f, 1.0f, 0.5f, -0.001f, 1.5f, 1e30f, -1e30f, std::nanf(""), INFINITY, -INFINITY};
    const float curves[][2] = {{0.035f, 0.028f}, {0.14f, -0.07f}, {-0.07f, 0.14f}, {0.1f, 0.05f}, {0, 0}};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> fine(64 * 64), wide(64 * 64), src(64 * 64);
    for (size_t i = 0; i < src.size(); ++i) {
        fine[i] = unit(rng);
        wide[i] = unit(rng);
        src[i] = i % 13 == 0 ? special[(i / 13) % 10] : unit(rng);
        if (i % 29 == 0)
            fine[i] = special[(i / 29) % 10];
    }
    for (const auto& cv : curves)
        for (float amount : {0.0f, 0.75f, 3.0f})
            for (int width : {64, 61, 3}) {
                const FastClx_FloatDataProcessing op(amount, cv[0], cv[1]);
                const SizeT<int> size(width, 64);
                std::vector<float> vec(64 * 64, -7.0f), scalar(64 * 64, -7.0f);
                op.eval3(vec.data(), fine.data(), wide.data(), src.data(), size, 0);
                {
                    const DataStorage::Simd::ScopedTierLimit cap(DataStorage::Simd::isScalar);
                    op.eval3(scalar.data(), fine.data(), wide.data(), src.data(), size, 0);
                }
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x) {
                        const size_t i = size_t(y) * 64 + size_t(x);
                        if (x >= width) {
                            ASSERT_EQ(vec[i], -7.0f) << "written past the row";
                            ASSERT_EQ(scalar[i], -7.0f) << "written past the row";
                            continue;
                        }
                        const float want = op.sample(fine[i], wide[i], src[i]);
                        ASSERT_EQ(bitsOf(vec[i]), bitsOf(want)) << x << "," << y << " amount " << amount;
                        ASSERT_EQ(bitsOf(scalar[i]), bitsOf(want)) << x << "," << y << " amount " << amount;
                        if (std::isfinite(fine[i]) && std::isfinite(src[i]) && std::fabs(src[i]) < 2)
                            ASSERT_NEAR(want, reference(fine[i], wide[i], src[i], amount, cv[0], cv[1]), 1e-6)
                                << x << "," << y << " amount " << amount;
                    }
            }
}

} // namespace FastClxCurveTestFile
