// The integer animation: its interpolation between key values and the signal
// it gives at every update. The animation is driven by setCurrentTime, not by
// the animation timer.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "gui/IntAnimation.h"

namespace IntAnimationTestFile {

using Ombri::GUI::IntAnimation;

TEST(IntAnimationTest, InterpolationTable)
{
    struct Case {
        const char* name;
        QVariant from, to;
        double progress;
        int expected;
    };
    const Case cases[] = {
        {"upwards, 25.5 truncates", 0, 100, 0.255, 25},
        {"downwards, 74.5 truncates", 100, 0, 0.255, 74},
        {"negative truncates toward zero", 0, -100, 0.255, -25},
        {"nearly the end", 0, 100, 0.999, 99},
        {"progress 0 gives the start", 16777216, -16777216, 0.0, 16777216},
        {"progress 1 gives the end", 16777216, -16777216, 1.0, -16777216},
        {"progress 1 gives a negative start's end", -16777216, 16777216, 1.0, 16777216},
        {"progress 0 gives a negative start", -16777216, 16777216, 0.0, -16777216},
        {"a string that converts", QVariant(QStringLiteral("12")), 112, 0.5, 62},
        {"an unconvertible value counts as 0", QVariant(QStringLiteral("twelve")), 100, 0.5, 50},
        {"an overshooting easing saturates", 0, 2147483647, 1.5, 2147483647},
    };
    IntAnimation animation(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant v = animation.interpolated(c.from, c.to, c.progress);
        // The type is checked as well, since toInt would also accept a double.
        EXPECT_EQ(v.userType(), int(QMetaType::Int));
        EXPECT_EQ(v.toInt(), c.expected);
    }
}

TEST(IntAnimationTest, EveryUpdateEmitsOnceAlsoWhenRepeated)
{
    IntAnimation animation(nullptr);
    animation.setDuration(1000);
    animation.setStartValue(0);
    animation.setEndValue(2);
    // Spying starts after the set-up, so only the five updates below are counted.
    QSignalSpy ints(&animation, SIGNAL(valueChanged(int)));
    // The linear curve: 0 at 0 ms, 0 at 100 ms, 1 at 500 ms, 1 at 600 ms, 2 at the end.
    const int times[] = {100, 200, 500, 600, 1000};
    // At 200 ms the value is 0.4 and at 600 ms it is 1.2, so both repeat the number before them
    // and still have to be signalled.
    for (int t : times)
        animation.setCurrentTime(t);
    // Fatal, because the loop below would otherwise read past the recorded signals.
    ASSERT_EQ(ints.count(), 5);
    const int expected[] = {0, 0, 1, 1, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ints.at(i).at(0).toInt(), expected[i]) << "update " << i;
    // The connection by signature names the int overload.
    EXPECT_GE(animation.metaObject()->indexOfSignal("valueChanged(int)"), 0);
}

// Each stretch between two key values is interpolated by itself: 250 ms is halfway from 0 to 100,
// and 750 ms is halfway back, so both give 50.
TEST(IntAnimationTest, KeyValuesInBetween)
{
    IntAnimation animation(nullptr);
    animation.setDuration(1000);
    animation.setKeyValues({{0.0, 0}, {0.5, 100}, {1.0, 0}});
    QSignalSpy ints(&animation, SIGNAL(valueChanged(int)));
    animation.setCurrentTime(250);
    animation.setCurrentTime(500);
    animation.setCurrentTime(750);
    ASSERT_EQ(ints.count(), 3);
    EXPECT_EQ(ints.at(0).at(0).toInt(), 50);
    EXPECT_EQ(ints.at(1).at(0).toInt(), 100);
    EXPECT_EQ(ints.at(2).at(0).toInt(), 50);
}

} // namespace IntAnimationTestFile
