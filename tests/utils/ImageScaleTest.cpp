/*
 * Checks the zoom ladder of ImageScale and its mapping to a slider position between 0 and 1. The
 * expected values come from a ladder table and two plain interpolations kept here, one from zoom
 * to position and one back, so the class is compared with independent arithmetic. Table-driven
 * cases cover the steps up and down, the ends and chosen positions, while dense sweeps check that
 * both directions match the reference, keep rising and undo each other. NaN input is tested
 * separately, as it has no place on the ladder.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "utils/ImageScale.h"

namespace ImageScaleTestFile {

namespace {

using Ombri::ImageScale;

// The order must stay ascending and 1 must stay at index 9, because stepPos splits the slider
// there. The 24 entries put 64 at index 23.
const std::vector<double> kLadder = {0.01, 0.05, 0.1, 0.15, 0.2, 0.25, 0.33, 0.5, 0.66, 1,  1.25, 1.5,
                                     1.75, 2,    3,   4,    5,   6,    8,    10,  12,   16, 32,   64};

// Where each step sits on the slider: k/18 below 1, 0.5 + (k - 9)/28 above.
double stepPos(size_t k)
{
    // Both formulas give 0.5 at k = 9, so the halves join without a jump. Zoom 0.5 at k = 7 sits
    // at 7/18, zoom 2 at k = 13 sits at 0.5 + 4/28, and k = 23 reaches exactly 1.
    return k <= 9 ? double(k) / 18.0 : 0.5 + double(k - 9) / 28.0;
}

// Slider position by plain linear interpolation between (step, position) pairs.
double referencePos(double z)
{
    if (z <= kLadder.front())
        return 0;
    if (z >= kLadder.back())
        return 1;
    // The first step not below z closes the interval. Zoom 0.03 is halfway from 0.01 to 0.05, so
    // it gives half of the first 1/18.
    for (size_t k = 0; k + 1 < kLadder.size(); ++k) {
        if (z <= kLadder[k + 1])
            return stepPos(k) + (z - kLadder[k]) / (kLadder[k + 1] - kLadder[k]) * (stepPos(k + 1) - stepPos(k));
    }
    return 1;
}

// Its inverse, the same way.
double referenceZoom(double pos)
{
    if (pos <= 0)
        return kLadder.front();
    if (pos >= 1)
        return kLadder.back();
    // Position 0.25 is 4.5/18, halfway between steps 4 and 5, which gives 0.2 + 0.5 * 0.05 =
    // 0.225.
    for (size_t k = 0; k + 1 < kLadder.size(); ++k) {
        if (pos <= stepPos(k + 1))
            return kLadder[k] + (pos - stepPos(k)) / (stepPos(k + 1) - stepPos(k)) * (kLadder[k + 1] - kLadder[k]);
    }
    return kLadder.back();
}

double zoomAt(double pos, double start = 1.0)
{
    // The start zoom shows through only when SetByPos leaves the value alone, which the NaN test
    // relies on.
    ImageScale s(start);
    s.SetByPos(pos);
    return s;
}

TEST(ImageScale, EndsOfTheLadder)
{
    EXPECT_EQ(double(ImageScale::MaxZoomOut()), 0.01);
    EXPECT_EQ(double(ImageScale::MaxZoomIn()), 64.0);
    EXPECT_EQ(double(ImageScale()), 1.0);
}

struct StepCase {
    const char* name;
    double zoom;
    double in;
    double out;
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name << " (zoom " << c.zoom << ", in " << c.in << ", out " << c.out << ')';
}

class ZoomSteps : public ::testing::TestWithParam<StepCase> {
};

// Each direction gets a fresh ImageScale, so the result of ZoomIn cannot influence ZoomOut.
TEST_P(ZoomSteps, NextStepUpAndDown)
{
    const StepCase c = GetParam();
    EXPECT_EQ(double(ImageScale(c.zoom).ZoomIn()), c.in);
    EXPECT_EQ(double(ImageScale(c.zoom).ZoomOut()), c.out);
}

// A zoom close to a step counts as that step: 1.0005 goes down to 0.66, while 1.002 is a zoom of
// its own and goes down to 1. Outside the ladder both directions lead to the nearest end, so
// zooming in from 100 gives 64 and zooming out from 0.001 gives 0.01.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomSteps,
    ::testing::Values(StepCase{"at_100_percent", 1.0, 1.25, 0.66},
                      StepCase{"hair_above_step_066", 0.6655, 1.0, 0.66},
                      StepCase{"within_tolerance_below_step_1", 0.9995, 1.25, 0.66},
                      StepCase{"within_tolerance_above_step_1", 1.0005, 1.25, 0.66},
                      StepCase{"just_outside_tolerance_below_1", 0.998, 1.0, 0.66},
                      StepCase{"just_outside_tolerance_above_1", 1.002, 1.25, 1.0},
                      StepCase{"between_steps", 2.5, 3, 2}, StepCase{"at_64", 64, 64, 32},
                      StepCase{"above_64", 100, 64, 64}, StepCase{"at_001", 0.01, 0.05, 0.01},
                      StepCase{"below_001", 0.001, 0.01, 0.01}, StepCase{"zero", 0, 0.01, 0.01},
                      StepCase{"negative", -5, 0.01, 0.01}, StepCase{"near_top_within_tolerance", 63.9995, 64, 32}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; });

TEST(ImageScale, StepsWalkTheLadderOneByOne)
{
    for (size_t k = 0; k < kLadder.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(kLadder[k]));
        // The ends have no further neighbour and must return themselves.
        const double up = k + 1 < kLadder.size() ? kLadder[k + 1] : kLadder.back();
        const double down = k > 0 ? kLadder[k - 1] : kLadder.front();
        EXPECT_EQ(double(ImageScale(kLadder[k]).ZoomIn()), up);
        EXPECT_EQ(double(ImageScale(kLadder[k]).ZoomOut()), down);
        // A hair off the step counts as the step.
        EXPECT_EQ(double(ImageScale(kLadder[k] - 0.0009).ZoomIn()), up);
        EXPECT_EQ(double(ImageScale(kLadder[k] + 0.0009).ZoomOut()), down);
    }
}

struct PosCase {
    const char* name;
    double zoom;
    double pos;
};

void PrintTo(const PosCase& c, std::ostream* os)
{
    *os << c.name << " (zoom " << c.zoom << ", position " << c.pos << ')';
}

class SliderPos : public ::testing::TestWithParam<PosCase> {
};

TEST_P(SliderPos, AsPos)
{
    const PosCase c = GetParam();
    EXPECT_NEAR(ImageScale(c.zoom).AsPos(), c.pos, 1e-12);
}

// Expected positions are worked out by hand: zoom 48 is halfway from step 22 to step 23, so it
// sits at 0.5 + 13.5/28, and 0.83 is halfway from 0.66 to 1, at 8.5/18.
INSTANTIATE_TEST_SUITE_P(Cases, SliderPos,
                         ::testing::Values(PosCase{"zoom_050", 0.5, 7.0 / 18}, PosCase{"zoom_2", 2, 0.5 + 4.0 / 28},
                                           PosCase{"zoom_48", 48, 0.5 + 13.5 / 28}, PosCase{"zoom_1", 1, 0.5},
                                           PosCase{"zoom_001", 0.01, 0}, PosCase{"zoom_64", 64, 1},
                                           PosCase{"below_ladder", 0.002, 0}, PosCase{"negative", -1, 0},
                                           PosCase{"above_ladder", 1000, 1},
                                           PosCase{"between_001_and_005", 0.03, 0.5 / 18},
                                           PosCase{"between_066_and_1", 0.83, (8 + 0.17 / 0.34) / 18},
                                           PosCase{"between_1_and_125", 1.125, 0.5 + 0.5 / 28},
                                           PosCase{"between_32_and_64", 40, 0.5 + 13.25 / 28}),
                         [](const ::testing::TestParamInfo<PosCase>& info) { return info.param.name; });

TEST(ImageScale, EveryStepSitsAtItsSliderPosition)
{
    for (size_t k = 0; k < kLadder.size(); ++k)
        EXPECT_NEAR(ImageScale(kLadder[k]).AsPos(), stepPos(k), 1e-12) << "step " << kLadder[k];
}

TEST(ImageScale, SetByPosOfAsPosGivesEveryStepBack)
{
    for (double z : kLadder) {
        // 7 is not on the ladder, so a SetByPos that changed nothing would fail for every step.
        ImageScale s(7.0);
        s.SetByPos(ImageScale(z).AsPos());
        EXPECT_NEAR(double(s), z, 1e-9) << "step " << z;
    }
}

TEST(ImageScale, SetByPosLandsOnStepsAtExactPositions)
{
    for (int k = 0; k <= 9; ++k)
        EXPECT_NEAR(zoomAt(k / 18.0), kLadder[size_t(k)], 1e-9) << "k = " << k;
    // Index 9 is tested in both loops, since the middle of the slider belongs to both halves.
    for (int k = 9; k <= 23; ++k)
        EXPECT_NEAR(zoomAt(0.5 + (k - 9) / 28.0), kLadder[size_t(k)], 1e-9) << "k = " << k;
}

TEST(ImageScale, AsPosMatchesPlainInterpolationAndRises)
{
    double previous = -1;
    // The factor gives some 13,600 zooms, starting below the ladder and ending above it, so both
    // flat ends are crossed.
    for (double z = 0.005; z < 70; z *= 1.0007) {
        const double pos = ImageScale(z).AsPos();
        ASSERT_NEAR(pos, referencePos(z), 1e-12) << "zoom " << z;
        ASSERT_GE(pos, 0.0);
        ASSERT_LE(pos, 1.0);
        // Inside the ladder the position must strictly rise; outside it is clamped and may only
        // stay equal.
        if (z > 0.01 && z < 64)
            ASSERT_GT(pos, previous) << "zoom " << z;
        else
            ASSERT_GE(pos, previous) << "zoom " << z;
        previous = pos;
    }
}

TEST(ImageScale, SetByPosMatchesPlainInterpolationAndRises)
{
    double previous = 0;
    for (int i = -10; i <= 100010; ++i) {
        const double pos = i / 100000.0;
        const double z = zoomAt(pos);
        // The allowed error grows with zooms above 1, to 6.4e-8 at 64, because rounding grows with
        // the value.
        ASSERT_NEAR(z, referenceZoom(pos), 1e-9 * std::max(1.0, z)) << "pos " << pos;
        ASSERT_GE(z, previous - 1e-12) << "pos " << pos;
        previous = z;
        // And back: AsPos inverts SetByPos everywhere.
        if (pos > 0 && pos < 1) {
            // The ends are left out because clamping loses the input: position -0.0001 gives 0.01,
            // which maps back to 0.
            ASSERT_NEAR(ImageScale(z).AsPos(), pos, 1e-12) << "pos " << pos;
        }
    }
}

struct SetCase {
    const char* name;
    double pos;
    double zoom;
};

void PrintTo(const SetCase& c, std::ostream* os)
{
    *os << c.name << " (position " << c.pos << ", zoom " << c.zoom << ')';
}

class SetByPos : public ::testing::TestWithParam<SetCase> {
};

TEST_P(SetByPos, Edges)
{
    const SetCase c = GetParam();
    // No row expects the start zoom of 5, so an ignored position cannot pass.
    EXPECT_NEAR(zoomAt(c.pos, 5.0), c.zoom, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetByPos,
    ::testing::Values(SetCase{"zero", 0, 0.01}, SetCase{"negative", -3, 0.01}, SetCase{"one", 1, 64},
                      SetCase{"above_one", 2, 64}, SetCase{"middle", 0.5, 1},
                      // The largest double below 1 lies past the fourteenth step's
                      // running sum, 0.9999999999999998: the top of the ladder.
                      SetCase{"largest_below_one", 0.99999999999999989, 64},
                      SetCase{"smallest_positive", std::numeric_limits<double>::denorm_min(), 0.01},
                      SetCase{"tiny", 1e-300, 0.01}, SetCase{"just_above_middle", 0.5 + 1e-15, 1},
                      SetCase{"just_below_middle", 0.5 - 1e-15, 1}),
    [](const ::testing::TestParamInfo<SetCase>& info) { return info.param.name; });

TEST(ImageScale, NotANumberPositionLeavesTheZoom)
{
    EXPECT_EQ(zoomAt(std::nan(""), 3.5), 3.5);
}

TEST(ImageScale, NotANumberZoomGivesAPositionOnTheSlider)
{
    const double pos = ImageScale(std::nan("")).AsPos();
    // Comparisons with NaN are false, so these two bounds also reject a NaN position.
    EXPECT_GE(pos, 0.0);
    EXPECT_LE(pos, 1.0);
}

} // namespace

} // namespace ImageScaleTestFile
