/*
 * Checks how counted steps become one progress value when operations nest. A stage is opened,
 * given sub-steps with nextStep, given a unit count with setTotal, stepped and closed; the tests
 * read back the fields that carry the mapping. The value is base + scale * min(1, offset + width *
 * done / total), where base and scale place the stage inside its parent, and offset and width
 * place the sub-step inside the stage. ProgressStage closes its stage at scope exit. Further tests
 * cover plain mode, display rounding, concurrent steps, cancelling and the observer.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "datastorage/core/ProgressData.h"
#include "datastorage/core/ProgressStage.h"

#include <atomic>
#include <cmath>
#include <climits>
#include <stdexcept>
#include <thread>
#include <vector>

namespace ProgressDataTestFile {

using namespace Ombri::DataStorage;

namespace {

// Shares such as 0.44 have no exact binary form and their errors add up over nested stages. Tests
// built on 0.25 or 0.5 compare exactly instead.
constexpr double kTol = 1e-12;

// A snapshot of every field, to check that an operation changed nothing.
struct Snapshot {
    int total, done;
    double value, base, scale, offset, width;
    // The stage list is represented by its length, which is enough to notice an opened or closed
    // stage.
    size_t stageCount;
    bool cancel;

    // The atomics are loaded one by one, so a snapshot is consistent only while no other thread is
    // stepping.
    explicit Snapshot(const ProgressData& p)
        : total(p.total), done(p.done.load()), value(p.value), base(p.base), scale(p.scale),
          offset(p.offset), width(p.width), stageCount(p.stages.size()), cancel(p.cancel.load())
    {
    }
    bool operator==(const Snapshot& o) const
    {
        // Exact comparison of the doubles is intended: an operation that does nothing does no
        // arithmetic, so there is no rounding to allow for.
        return total == o.total && done == o.done && value == o.value && base == o.base &&
               scale == o.scale && offset == o.offset && width == o.width &&
               stageCount == o.stageCount && cancel == o.cancel;
    }
};

// plainMode is left to the callers, because reset keeps it and this helper also runs after reset.
void expectDefaults(const ProgressData& p)
{
    EXPECT_EQ(p.total, 0);
    EXPECT_EQ(p.done.load(), 0);
    EXPECT_FALSE(p.cancel.load());
    EXPECT_EQ(p.value, 0.0);
    EXPECT_EQ(p.base, 0.0);
    // Scale 1 and width 1 with base 0 and offset 0 form the identity mapping, so the value is
    // simply done / total.
    EXPECT_EQ(p.scale, 1.0);
    EXPECT_EQ(p.offset, 0.0);
    EXPECT_EQ(p.width, 1.0);
    EXPECT_TRUE(p.stages.empty());
    EXPECT_EQ(p.displayMin, 0);
    EXPECT_EQ(p.displayRange, 100);
}

} // namespace

TEST(ProgressData, FreshObjectHasDefaults)
{
    ProgressData p;
    expectDefaults(p);
    EXPECT_FALSE(p.plainMode);
    ProgressData plain(true);
    EXPECT_TRUE(plain.plainMode);
}

TEST(ProgressData, OneStageOfFourSteps)
{
    ProgressData p;
    p.beginStage();
    p.setTotal(4);
    const double expected[] = {0.25, 0.5, 0.75, 1.0};
    for (double e : expected) {
        p.step();
        EXPECT_EQ(p.value, e);
    }
    p.endStage();
    // offset + width of the closed stage is exactly 1 with width 1: back to 0.
    EXPECT_EQ(p.offset, 0.0);
    EXPECT_EQ(p.width, 1.0);
    EXPECT_EQ(p.scale, 1.0);
    EXPECT_EQ(p.base, 0.0);
    // The value stays at 1 although the offset went back to 0, so a display does not drop when the
    // outermost stage closes.
    EXPECT_EQ(p.value, 1.0);
    EXPECT_EQ(p.done.load(), 0);
    EXPECT_TRUE(p.stages.empty());
}

TEST(ProgressData, StepWithCountAddsCount)
{
    ProgressData p;
    p.setTotal(10);
    p.step(3);
    EXPECT_EQ(p.done.load(), 3);
    // 3/10 is compared with a rounding allowance, while 10/10 below is exactly 1.
    EXPECT_DOUBLE_EQ(p.value, 0.3);
    p.step(7);
    EXPECT_EQ(p.value, 1.0);
}

TEST(ProgressData, StepsThroughBasePointerUpdateValue)
{
    ProgressData p;
    // Code that knows just the base type must still move the value, so the steps have to reach the
    // derived class through this pointer.
    BaseProgressData* b = &p;
    p.setTotal(2);
    b->step();
    EXPECT_EQ(p.value, 0.5);
    b->step(1);
    EXPECT_EQ(p.value, 1.0);

    // A base object has no value to update; it just counts, 1 + 4 = 5.
    BaseProgressData plainBase;
    plainBase.step();
    plainBase.step(4);
    EXPECT_EQ(plainBase.done.load(), 5);
}

TEST(ProgressData, BeginStageMapsOntoCurrentSubStep)
{
    ProgressData p;
    p.beginStage();
    p.nextStep(0.5);
    p.setTotal(2);
    p.step();  // value 0.25, half of the 0.5 sub-step done
    p.beginStage();
    // The finished half was folded into the offset before it was saved.
    ASSERT_EQ(p.stages.size(), 2u);
    const ProgressData::Stage& s = p.stages.back();
    EXPECT_EQ(s.total, 2);
    EXPECT_EQ(s.base, 0.0);
    EXPECT_EQ(s.offset, 0.25);
    EXPECT_EQ(s.width, 0.5);
    EXPECT_EQ(s.scale, 1.0);
    // The new stage starts at 0 + 1 * 0.25 and takes the sub-step's width 0.5 as its scale, so it
    // covers 0.25 to 0.75 of the whole.
    EXPECT_EQ(p.base, 0.25);
    EXPECT_EQ(p.scale, 0.5);
    EXPECT_EQ(p.offset, 0.0);
    EXPECT_EQ(p.width, 1.0);
    EXPECT_EQ(p.done.load(), 0);
    EXPECT_EQ(p.total, 2);  // kept until the stage sets its own
    // Opening a stage does not move the value: base 0.25 with nothing done gives what the
    // enclosing stage had reached.
    EXPECT_EQ(p.value, 0.25);
}

TEST(ProgressData, EndStageRestoresEnclosingStage)
{
    ProgressData p;
    p.beginStage();
    p.nextStep(0.25);
    p.setTotal(8);
    p.beginStage();
    p.setTotal(3);
    // Three of three fills the inner stage, whose range is the enclosing sub-step, 0 to 0.25.
    p.step(3);
    EXPECT_EQ(p.value, 0.25);
    p.endStage();
    // The inner stage overwrote the total with 3, so the 8 comes from the saved entry.
    EXPECT_EQ(p.total, 8);
    // The count must be 0 again. If the inner stage's 3 stayed, the enclosing stage would read it
    // as 3 of its 8 units.
    EXPECT_EQ(p.done.load(), 0);
    EXPECT_EQ(p.base, 0.0);
    EXPECT_EQ(p.offset, 0.25);  // the inner stage completed its sub-step
    EXPECT_EQ(p.width, 0.25);   // not 1: the offset is kept
    EXPECT_EQ(p.scale, 1.0);
    EXPECT_EQ(p.value, 0.25);
    EXPECT_EQ(p.stages.size(), 1u);
}

TEST(ProgressData, NextStepIsCutAtEndOfStage)
{
    ProgressData p;
    p.beginStage();
    p.nextStep(0.8);
    p.setTotal(1);
    p.step();
    // The finished 0.8 is folded into the offset first. A further 0.3 would end at 1.1, so the
    // width is cut to what is left.
    p.nextStep(0.3);
    EXPECT_EQ(p.offset, 0.8);
    // Written as a subtraction because 1.0 - 0.8 and 0.2 are different doubles and the comparison
    // is exact.
    EXPECT_EQ(p.width, 1.0 - 0.8);
    EXPECT_EQ(p.done.load(), 0);
}

namespace {

// One sub-step left with done of total units counted; nextStep has to turn that fraction of the
// width into offset.
struct FoldCase {
    const char* name;
    int total;
    int done;
    double width;         // width of the sub-step being left
    double expectOffset;  // offset after nextStep
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Failures then show the case name instead of raw bytes.
void PrintTo(const FoldCase& c, std::ostream* os) { *os << c.name; }

class ProgressNextStepFold : public ::testing::TestWithParam<FoldCase> {};

} // namespace

TEST_P(ProgressNextStepFold, FoldsFinishedPartIntoOffset)
{
    const FoldCase& c = GetParam();
    ProgressData p;
    p.beginStage();
    p.nextStep(c.width);
    p.setTotal(c.total);
    p.step(c.done);
    p.nextStep(0.1);
    EXPECT_DOUBLE_EQ(p.offset, c.expectOffset);
    // The count is cleared when something was folded. With total 0 there is no fraction to fold,
    // so the 5 counted units stay; with nothing done both branches give 0.
    EXPECT_EQ(p.done.load(), c.done > 0 && c.total > 0 ? 0 : c.done);
    EXPECT_EQ(p.width, 0.1);
}

// Three of four at width 0.4 folds 0.75 * 0.4 = 0.3. Nine of four is a fraction of 2.25, limited
// to 1, so the offset stops at the width, 0.4. The names become part of the test names and so must
// be valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    ProgressFold, ProgressNextStepFold,
    ::testing::Values(FoldCase{"ThreeOfFour", 4, 3, 0.4, 0.75 * 0.4},
                      FoldCase{"AllDone", 4, 4, 0.4, 0.4},
                      FoldCase{"OverDoneClampsToWidth", 4, 9, 0.4, 0.4},
                      FoldCase{"NothingDone", 4, 0, 0.4, 0.0},
                      FoldCase{"TotalZeroFoldsNothing", 0, 5, 0.4, 0.0}),
    [](const ::testing::TestParamInfo<FoldCase>& i) { return std::string(i.param.name); });

TEST(ProgressData, TotalZeroGivesOffsetOfStage)
{
    ProgressData p;
    p.beginStage();
    p.nextStep(0.5);
    p.setTotal(2);
    p.step(2);  // value 0.5, offset will be 0.5 after the fold
    p.nextStep(0.25);
    p.beginStage();
    p.nextStep(0.5);
    p.setTotal(1);
    p.step();
    p.nextStep(0.5);
    // base 0.5, scale 0.25, offset 0.5: value = 0.5 + 0.25 * min(1, 0.5 + w*0)
    p.setTotal(0);
    // No step follows setTotal(0), so the value is recomputed explicitly. The result is 0.5 + 0.25
    // * 0.5 = 0.625, the start of the current sub-step.
    p.updateProgress();
    EXPECT_EQ(p.value, 0.5 + 0.25 * 0.5);

    ProgressData plain(true);
    plain.setTotal(0);
    plain.step(5);
    // A total of 0 counts as a fraction of 0 instead of dividing by it.
    EXPECT_EQ(plain.value, 0.0);
}

TEST(ProgressData, StagedValueNeverExceedsStageEnd)
{
    ProgressData p;
    p.beginStage();
    p.nextStep(0.5);
    p.beginStage();  // base 0, scale 0.5
    p.nextStep(0.5);
    p.setTotal(2);
    // Three of two gives 1.5, and 0.5 * 1.5 = 0.75 of the stage, so the value is 0.375: past the
    // sub-step's end but still inside the stage.
    p.step(3);
    // f = 1.5 is not clamped, only the position within the stage is.
    EXPECT_EQ(p.value, 0.5 * std::min(1.0, 0.5 * 1.5));
    // Now 13 of 2 gives 6.5, and 0.5 * 6.5 = 3.25 is limited to 1, the end of the stage.
    p.step(10);
    EXPECT_EQ(p.value, p.base + p.scale);
    EXPECT_EQ(p.value, 0.5);
}

TEST(ProgressData, PlainModeIgnoresStagesAndExceedsOne)
{
    ProgressData p(true);
    p.setTotal(4);
    p.step();
    // Taken after a step, so that a stage call that folds or clears the count would show.
    const Snapshot before(p);
    p.beginStage();
    EXPECT_TRUE(Snapshot(p) == before);
    p.nextStep(0.3);
    EXPECT_TRUE(Snapshot(p) == before);
    p.endStage();
    EXPECT_TRUE(Snapshot(p) == before);

    EXPECT_EQ(p.value, 0.25);
    p.step(5);
    // 1 + 5 = 6 units of 4 give 1.5, since plain mode has no upper limit; the display shows 150.
    EXPECT_EQ(p.value, 6.0 / 4.0);
    EXPECT_EQ(p.displayValue(), 150);
    // Setting a total restarts the count, so the next step is 1 of 2 and not 7 of 2.
    p.setTotal(2);
    EXPECT_EQ(p.done.load(), 0);
    p.step();
    EXPECT_EQ(p.value, 0.5);
}

TEST(ProgressData, ResetRestoresDefaultsAndKeepsModeAndStorage)
{
    ProgressData p;
    // The stages are left open on purpose: reset must clear a list that endStage has not unwound.
    for (int i = 0; i < 5; ++i)
        p.beginStage();
    p.setTotal(7);
    p.step(3);
    p.cancel.store(true);
    const size_t capacity = p.stages.capacity();
    p.reset();
    expectDefaults(p);
    EXPECT_FALSE(p.plainMode);
    // Reset empties the stage list but keeps its memory, so a reused object need not allocate
    // again for the same depth.
    EXPECT_GE(p.stages.capacity(), capacity);

    ProgressData plain(true);
    plain.setTotal(3);
    plain.step();
    plain.reset();
    expectDefaults(plain);
    EXPECT_TRUE(plain.plainMode);
}

TEST(ProgressData, StagesDoNotTouchCancel)
{
    // Both states of the flag are tried, since a stage call that cleared it would lose a request
    // and one that set it would stop work nobody cancelled.
    ProgressData p;
    p.cancel.store(true);
    p.beginStage();
    p.nextStep(0.5);
    p.endStage();
    EXPECT_TRUE(p.cancel.load());
    p.cancel.store(false);
    p.beginStage();
    p.endStage();
    EXPECT_FALSE(p.cancel.load());
}

TEST(ProgressData, UnmatchedEndStageChangesNothing)
{
    ProgressData p;
    p.setTotal(4);
    p.step();
    // One of four units is done here, so a wrong fold or restore would change the count or the
    // offset.
    const Snapshot before(p);
    p.endStage();
    EXPECT_TRUE(Snapshot(p) == before);
}

namespace {

// The result is worked out in the test from these inputs, so a row carries no expected number.
struct DisplayCase {
    const char* name;
    bool plain;
    int total;
    int done;
    int displayMin;
    int displayRange;
};

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

class ProgressDisplayValue : public ::testing::TestWithParam<DisplayCase> {};

} // namespace

TEST_P(ProgressDisplayValue, RoundsHalfAwayFromZero)
{
    const DisplayCase& c = GetParam();
    ProgressData p(c.plain);
    p.displayMin = c.displayMin;
    p.displayRange = c.displayRange;
    p.setTotal(c.total);
    p.step(c.done);
    // std::lround rounds half away from zero; saturate as the display does.
    const double scaled = p.value * c.displayRange;
    // The sum is held in 64 bits because the saturating row reaches 2000000000 * 10000, far beyond
    // int.
    long long expected = std::llround(scaled) + c.displayMin;
    if (expected > INT_MAX)
        expected = INT_MAX;
    EXPECT_EQ(p.displayValue(), static_cast<int>(expected)) << "value " << p.value;
}

// 996 of 1000 is 99.6 and shows as 100; 4 of 1000 is 0.4 and shows as 0. 1 of 200 is 0.5 and
// rounds up to 1. The minimum is added after scaling: 0.25 * 100 + 50 = 75.
INSTANTIATE_TEST_SUITE_P(
    ProgressDisplay, ProgressDisplayValue,
    ::testing::Values(DisplayCase{"Zero", false, 4, 0, 0, 100},
                      DisplayCase{"AlmostFull", false, 1000, 996, 0, 100},
                      DisplayCase{"AlmostEmpty", false, 1000, 4, 0, 100},
                      DisplayCase{"ExactHalfUnitRoundsUp", false, 200, 1, 0, 100},
                      DisplayCase{"TenThousandScale", false, 3, 1, 0, 10000},
                      DisplayCase{"WithMinimum", false, 4, 1, 50, 100},
                      DisplayCase{"PlainAboveOne", true, 4, 9, 0, 100},
                      DisplayCase{"PlainSaturatesAtIntMax", true, 1, 2000000000, 0, 10000}),
    [](const ::testing::TestParamInfo<DisplayCase>& i) { return std::string(i.param.name); });

TEST(ProgressData, DisplayValueOfSpecificValues)
{
    ProgressData p;
    p.value = 0.996;
    EXPECT_EQ(p.displayValue(), 100);
    p.value = 0.004;
    EXPECT_EQ(p.displayValue(), 0);
    // -0.6 must give -1. Adding 0.5 and truncating would give 0, so negative values need their own
    // rounding.
    p.value = -0.006;  // rounds away from zero
    EXPECT_EQ(p.displayValue(), -1);
    p.value = -0.004;
    EXPECT_EQ(p.displayValue(), 0);
}

// A raw loader: a stage, 44 % for the reader (which opens its own stage of 4
// tiles), 2 % stepped directly in two units, and the rest for a development phase
// that runs two tile passes of 2 tiles each in halves of its stage.
TEST(ProgressData, NestedLoaderExample)
{
    ProgressData p;
    std::vector<double> values;
    auto record = [&] { values.push_back(p.value); };

    p.beginStage();
    p.nextStep(0.44);
    {
        // The stage must close at the end of this block, before the offset is checked, because
        // closing is what adds the reader's share to the enclosing offset.
        ProgressStage reader(&p);
        reader.setTotal(4);
        for (int i = 0; i < 4; ++i) {
            reader.step();
            record();
        }
    }
    EXPECT_NEAR(p.offset, 0.44, kTol);
    EXPECT_NEAR(p.width, 0.44, kTol);
    // The closed stage left a count of 0, so nextStep folds nothing more and just replaces the
    // width 0.44 by 0.02.
    p.nextStep(0.02);
    EXPECT_NEAR(p.offset, 0.44, kTol);
    EXPECT_NEAR(p.width, 0.02, kTol);
    p.setTotal(2);
    p.step();
    record();
    p.step();
    record();
    p.nextStep(0.54);
    EXPECT_NEAR(p.offset, 0.46, kTol);
    {
        ProgressStage develop(&p);
        EXPECT_NEAR(p.base, 0.46, kTol);
        EXPECT_NEAR(p.scale, 0.54, kTol);
        for (int pass = 0; pass < 2; ++pass) {
            // This works on the innermost open stage, so the tile stage of the pass before must
            // already be closed. Its scope, the loop body, sees to that. The first pass covers
            // 0.46 to 0.73, the second 0.73 to 1.
            develop.nextStep(0.5);
            ProgressStage tiles(&p);
            tiles.setTotal(2);
            for (int i = 0; i < 2; ++i) {
                tiles.step();
                record();
            }
        }
    }
    p.endStage();

    // Worked out by hand: reader 0.44 * k/4; direct phase 0.44 + 0.02 * k/2;
    // development 0.46 + 0.54 * (pass/2 + k/4).
    const std::vector<double> expected = {0.11, 0.22, 0.33, 0.44, 0.45, 0.46,
                                          0.595, 0.73, 0.865, 1.0};
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(values.size(), expected.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], expected[i], kTol) << "step " << i;

    EXPECT_TRUE(p.stages.empty());
    EXPECT_EQ(p.offset, 0.0);
    EXPECT_EQ(p.width, 1.0);
    EXPECT_EQ(p.scale, 1.0);
    EXPECT_EQ(p.base, 0.0);
    EXPECT_NEAR(p.value, 1.0, kTol);
}

// A stage that had no units of work (an empty region) completes its sub-step
// without a step; the next stage must still start where its sub-step starts.
TEST(ProgressData, StageAfterEmptyStageStartsAtItsSubStep)
{
    ProgressData p;
    p.beginStage();
    p.nextStep(0.5);
    {
        ProgressStage empty(&p);
        empty.setTotal(0);
    }
    // Closing moves the offset by the full width whether or not a step was taken.
    EXPECT_EQ(p.offset, 0.5);
    EXPECT_EQ(p.value, 0.0);  // no step was taken
    p.nextStep(0.5);
    {
        ProgressStage second(&p);
        // If the empty stage had not advanced the offset, this stage would start at 0 and the
        // final value would be 0.5.
        EXPECT_EQ(p.base, 0.5);
        EXPECT_EQ(p.scale, 0.5);
        second.setTotal(2);
        second.step();
        EXPECT_EQ(p.value, 0.75);
        second.step();
        EXPECT_EQ(p.value, 1.0);
    }
    p.endStage();
    EXPECT_EQ(p.value, 1.0);
}

namespace {

// An operation of a few phases, some stepping directly, some calling operations of
// their own, one of which has no units at all.
void nestedOperation(ProgressData* p, int depth, std::vector<double>& values)
{
    // The shares add up to the whole stage: 0.3 stepped directly, 0.1 for the empty stage and
    // twice 0.3 for the children.
    ProgressStage stage(p);
    stage.nextStep(0.3);
    stage.setTotal(3);
    for (int i = 0; i < 3; ++i) {
        stage.step();
        values.push_back(p->value);
    }
    stage.nextStep(0.1);
    {
        ProgressStage empty(p);
        empty.setTotal(0);
    }
    for (int child = 0; child < 2; ++child) {
        stage.nextStep(0.3);
        if (depth > 0) {
            // The child opens its own stage on the same object and so is mapped into the 0.3 just
            // set; the caller passes no range.
            nestedOperation(p, depth - 1, values);
        } else {
            ProgressStage tiles(p);
            tiles.setTotal(5);
            for (int i = 0; i < 5; ++i) {
                tiles.step();
                values.push_back(p->value);
            }
        }
    }
}

} // namespace

TEST(ProgressData, ValueNeverDecreasesAcrossNestedRun)
{
    ProgressData p;
    std::vector<double> values;
    nestedOperation(&p, 3, values);
    ASSERT_FALSE(values.empty());
    for (size_t i = 1; i < values.size(); ++i)
        ASSERT_GE(values[i], values[i - 1]) << "step " << i;
    // Two separate demands: rounding over four levels may not push the value past 1, and the value
    // must still arrive there.
    EXPECT_LE(values.back(), 1.0);
    EXPECT_NEAR(values.back(), 1.0, kTol);
    EXPECT_TRUE(p.stages.empty());
}

TEST(ProgressStage, EndsStageWhenExceptionPasses)
{
    ProgressData p;
    p.beginStage();
    p.nextStep(0.5);
    p.setTotal(6);
    try {
        // Declared inside the try block, so unwinding runs its destructor before the handler and
        // the enclosing stage is restored by the time of the checks.
        ProgressStage stage(&p);
        stage.setTotal(4);
        stage.step();
        stage.step();
        throw std::runtime_error("read error");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(p.stages.size(), 1u);
    EXPECT_EQ(p.total, 6);
    EXPECT_EQ(p.done.load(), 0);
    EXPECT_EQ(p.base, 0.0);
    EXPECT_EQ(p.scale, 1.0);
    EXPECT_EQ(p.offset, 0.5);
    EXPECT_EQ(p.width, 0.5);
    // Two of four in the range 0 to 0.5 gave 0.25. Closing moves the offset to 0.5 but leaves the
    // value until the next update.
    EXPECT_EQ(p.value, 0.25);
}

TEST(ProgressStage, NullProgressDoesNothing)
{
    // Callers without a progress object can use the guard unchanged: its methods do nothing and
    // cancelled() is false.
    ProgressStage stage(nullptr);
    stage.setTotal(3);
    stage.nextStep(0.5);
    stage.step();
    stage.step(2);
    EXPECT_FALSE(stage.cancelled());
    EXPECT_EQ(stage.progress(), nullptr);
}

TEST(ProgressStage, CancelledReadsFlag)
{
    ProgressData p;
    ProgressStage stage(&p);
    EXPECT_FALSE(stage.cancelled());
    p.cancel.store(true);
    EXPECT_TRUE(stage.cancelled());
}

TEST(ProgressData, ConcurrentStepsCountExactly)
{
    constexpr int kThreads = 8;
    constexpr int kSteps = 2000;
    ProgressData p;
    // A fine scale makes small movements visible: one of the 16000 steps moves the display by
    // about 0.5 / 16000 * 1048576, or 33 units.
    p.displayRange = 1 << 20;
    p.beginStage();
    p.setTotal(4);
    p.step();
    p.nextStep(0.5);
    p.beginStage();  // base 0.25, scale 0.5
    const double stageEnd = p.base + p.scale;
    p.setTotal(kThreads * kSteps);

    // A display reading on its own thread sees the value only grow.
    std::atomic<bool> finished{false};
    // A plain bool is enough, because the display thread alone writes it and it is read after that
    // thread is joined.
    bool displayMonotonic = true;
    std::thread display([&] {
        int last = INT_MIN;
        while (!finished.load()) {
            const int v = p.displayValue();
            if (v < last)
                displayMonotonic = false;
            last = v;
        }
    });

    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&p, t] {
            for (int i = 0; i < kSteps; ++i) {
                // Mixes the derived call and the call through the base, in a different pattern per
                // thread, so both forms compete for the same counter.
                if ((i + t) % 3 == 0)
                    p.step();
                else
                    static_cast<BaseProgressData&>(p).step(1);
            }
        });
    for (std::thread& w : workers)
        w.join();
    // Set after the workers are joined, so the display keeps reading while they step.
    finished.store(true);
    display.join();

    EXPECT_EQ(p.done.load(), kThreads * kSteps);
    // Exact, because a slower thread must not overwrite the last value with an older, smaller one.
    EXPECT_EQ(p.value, stageEnd);
    EXPECT_EQ(p.value, 0.75);
    EXPECT_TRUE(displayMonotonic);
}

TEST(ProgressData, CancelFromAnotherThreadStopsWorker)
{
    // High enough that the worker is still running when the cancel arrives; a small count could
    // finish first.
    constexpr int kMaxUnits = 20000000;
    ProgressData p;
    std::atomic<int> unitsDone{0};
    bool stoppedByCancel = false;
    int stepsSeenAtStop = 0;

    std::thread worker([&] {
        ProgressStage stage(&p);
        stage.setTotal(kMaxUnits);
        for (int i = 0; i < kMaxUnits; ++i) {
            // Counted on the worker itself just before the step, so both counters agree whenever
            // the worker looks at the flag.
            unitsDone.fetch_add(1);
            stage.step();
            if (stage.cancelled()) {
                stoppedByCancel = true;
                // Must be read before the break: closing the stage clears the count.
                stepsSeenAtStop = p.done.load();
                break;
            }
        }
    });

    // Lets some units pass first, so the cancel meets a loop that is under way.
    while (unitsDone.load() < 100)
        std::this_thread::yield();
    p.cancel.store(true);
    worker.join();

    EXPECT_TRUE(stoppedByCancel);
    EXPECT_LT(unitsDone.load(), kMaxUnits);
    EXPECT_EQ(stepsSeenAtStop, unitsDone.load());
    // The guard closed the stage on the early exit; the flag stays set.
    EXPECT_TRUE(p.stages.empty());
    EXPECT_TRUE(p.cancel.load());
}

// An observer hears of each sub-step (depth, share after the cut) and each
// stage end (depth before closing), and the progress runs as without it.
TEST(ProgressData, ObserverSeesStepsAndStageEndsAndChangesNothing)
{
    struct Log : ProgressData::StepObserver {
        // Starts are logged with a positive depth and ends with a negative one, so a single list
        // also fixes their order.
        void stepStarted(std::size_t depth, double width) override { events.push_back({int(depth), width}); }
        void stageEnded(std::size_t depth) override { events.push_back({-int(depth), 0.0}); }
        std::vector<std::pair<int, double>> events;
    };
    auto run = [](ProgressData& p, std::vector<double>& values) {
        p.beginStage();
        p.nextStep(0.7);
        {
            ProgressStage inner(&p);
            inner.nextStep(0.5);
            inner.setTotal(2);
            inner.step();
            values.push_back(p.value);
        }
        p.nextStep(0.6);  // cut to 0.3
        p.setTotal(1);
        p.step();
        values.push_back(p.value);
        p.endStage();
        p.endStage();  // unmatched: nothing to close, nothing told
    };
    ProgressData plain, watched;
    Log log;
    watched.observer = &log;
    std::vector<double> a, b;
    run(plain, a);
    run(watched, b);
    // Exact equality is right here, since both runs must do the same arithmetic in the same order.
    EXPECT_EQ(a, b);
    EXPECT_TRUE(Snapshot(plain) == Snapshot(watched));
    // The last start has width 0.3 because 0.7 of the stage is used and the requested 0.6 is cut.
    // The second endStage in the run adds no entry.
    const std::vector<std::pair<int, double>> expected = {{1, 0.7}, {2, 0.5}, {-2, 0.0}, {1, 0.3}, {-1, 0.0}};
    ASSERT_EQ(log.events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(log.events[i].first, expected[i].first) << i;
        EXPECT_NEAR(log.events[i].second, expected[i].second, kTol) << i;
    }
    // Reset keeps the observer; plain mode tells it nothing.
    watched.reset();
    EXPECT_EQ(watched.observer, &log);
    ProgressData flat(true);
    Log quiet;
    flat.observer = &quiet;
    std::vector<double> c;
    run(flat, c);
    EXPECT_TRUE(quiet.events.empty());
}

} // namespace ProgressDataTestFile
