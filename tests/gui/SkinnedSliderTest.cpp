// The skinned slider's conversions between its integer and double ranges, its
// value slot and the completion signal of OmbriSlider.
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "gui/OmbriSlider.h"

namespace SkinnedSliderTestFile {

using Ombri::GUI::SkinnedSlider;

namespace {

// Tests a slider that keeps an integer value and can map its range linearly onto a double range
// held in two public fields. A row of this table gives both ranges plus one conversion each way,
// and ConversionTable runs the rows on fresh sliders. The later tests cover the value slots, which
// report changes through valueChanged and valueDoubleChanged, and the completion signal of
// OmbriSlider, sent at once on a mouse release but delayed after wheel steps.
struct ConversionCase {
    const char* name;
    int min, max;
    double dmin, dmax;
    double toIntArg;
    int toIntResult;
    int toDoubleArg;
    double toDoubleResult;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

const ConversionCase kConversions[] = {
    {"0..500 onto 0..0.5, lower end", 0, 500, 0.0, 0.5, 0.25, 250, 0, 0.0},
    {"0..500 onto 0..0.5, upper end", 0, 500, 0.0, 0.5, 0.5, 500, 500, 0.5},
    {"-50..50 onto 0.5..1.5, middle", -50, 50, 0.5, 1.5, 1.0, 0, 0, 1.0},
    {"-50..50 onto 0.5..1.5, beyond the range is not bounded", -50, 50, 0.5, 1.5, 2.0, 100, 50, 1.5},
    {"unset double range rounds a half upwards", 0, 99, 0.0, 0.0, 2.5, 3, 7, 7.0},
    {"unset double range rounds a negative half upwards", 0, 99, 0.0, 0.0, -2.5, -2, -7, -7.0},
    {"min equal to max falls back to rounding", 5, 5, 0.0, 1.0, 2.5, 3, 9, 9.0},
    {"NaN without a double range gives 0", 10, 20, 0.0, 0.0, kNaN, 0, 10, 10.0},
    {"NaN with a double range gives the minimum", -50, 50, 0.5, 1.5, kNaN, -50, -50, 0.5},
    {"1e300 saturates without a double range", 0, 99, 0.0, 0.0, 1e300, INT_MAX, 99, 99.0},
    {"-1e300 saturates without a double range", 0, 99, 0.0, 0.0, -1e300, INT_MIN, 0, 0.0},
    {"1e300 saturates with a double range", -50, 50, 0.5, 1.5, 1e300, INT_MAX, 50, 1.5},
    {"-1e300 saturates with a double range", -50, 50, 0.5, 1.5, -1e300, INT_MIN, -50, 0.5},
    {"minimum plus a large step saturates", INT_MIN, INT_MAX, 0.0, 1.0, 4.0, INT_MAX, 0, 2147483648.0 / 4294967295.0},
};

} // namespace

TEST(SkinnedSliderTest, ConversionTable)
{
    for (const ConversionCase& c : kConversions) {
        SCOPED_TRACE(c.name);
        SkinnedSlider slider(nullptr);
        slider.setRange(c.min, c.max);
        // The double bounds are plain fields, so writing them changes the conversion and leaves
        // the integer value alone.
        slider.doubleMin = c.dmin;
        slider.doubleMax = c.dmax;
        EXPECT_EQ(slider.convertDoubleToInt(c.toIntArg), c.toIntResult);
        // Allows a few units of rounding error in the last place.
        EXPECT_DOUBLE_EQ(slider.convertIntToDouble(c.toDoubleArg), c.toDoubleResult);
    }
}

TEST(SkinnedSliderTest, DoubleValueIsZeroWhileTheRangeIsUnset)
{
    SkinnedSlider slider(nullptr);
    slider.setRange(0, 100);
    slider.setValue(40);
    EXPECT_FALSE(slider.hasDoubleRange());
    // With both double bounds at 0 the answer is 0, not the integer 40.
    EXPECT_EQ(slider.doubleValue(), 0.0);
    // NaN compares unequal to everything, itself included, so the two bounds differ.
    slider.doubleMax = kNaN;  // a NaN bound counts as different
    EXPECT_TRUE(slider.hasDoubleRange());
    slider.doubleMax = 1.0;
    // 40 of 0..100 mapped onto 0..1.
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 0.4);
}

TEST(SkinnedSliderTest, SetDoubleValueNeedsADoubleRange)
{
    SkinnedSlider slider(nullptr);
    slider.setRange(0, 100);
    slider.setValue(10);
    QSignalSpy changes(&slider, SIGNAL(valueChanged(int)));
    // Even 55, which would fit the integer range, is ignored while the double bounds are equal.
    for (double x : {0.0, 55.0, -3.0, kNaN, 1e300})
        slider.setDoubleValue(x);
    EXPECT_EQ(slider.value(), 10);
    EXPECT_EQ(changes.count(), 0);

    slider.doubleMin = 0.0;
    slider.doubleMax = 1.0;
    QSignalSpy doubles(&slider, SIGNAL(valueDoubleChanged(double)));
    // 0.25 of the span 0..100 is 25, so the value moves from 10 and both kinds of change are due.
    slider.setDoubleValue(0.25);
    EXPECT_EQ(slider.value(), 25);
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_DOUBLE_EQ(doubles.at(0).at(0).toDouble(), 0.25);
    // 25.01 rounds to 25, the value already set.
    slider.setDoubleValue(0.2501);  // same integer: nothing
    EXPECT_EQ(doubles.count(), 1);
}

TEST(SkinnedSliderTest, SetValueSkipsTheCurrentValueAndBoundsOthers)
{
    SkinnedSlider slider(nullptr);
    slider.setRange(0, 10);
    slider.setValue(5);
    QSignalSpy changes(&slider, SIGNAL(valueChanged(int)));
    QSignalSpy doubles(&slider, SIGNAL(valueDoubleChanged(double)));
    slider.setValue(5);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(doubles.count(), 0);
    // A string connection to "setValue(int)" reaches the hiding slot.
    QObject::connect(&slider, SIGNAL(sliderMoved(int)), &slider, SLOT(setValue(int)));
    // Goes through the meta-object by name, as a string connection does. The 50 is cut to the
    // maximum 10, and both signals are emitted once.
    QMetaObject::invokeMethod(&slider, "setValue", Q_ARG(int, 50));
    EXPECT_EQ(slider.value(), 10);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 10);
    EXPECT_EQ(doubles.count(), 1);
    // Range changes emit no double change of their own.
    slider.setRange(0, 20);
    // The value 10 also lies in the new range, so it stays as it is.
    EXPECT_EQ(doubles.count(), 1);
}

TEST(OmbriSliderTest, ConstructionSetsStepsAndHorizontalIsTheOwnersChoice)
{
    OmbriSlider slider(nullptr);
    EXPECT_EQ(slider.singleStep(), 1);
    EXPECT_EQ(slider.pageStep(), 1);
    // Vertical is Qt's default for a slider, so an owner that wants a horizontal one has to say
    // so, as the tests below do.
    EXPECT_EQ(slider.orientation(), Qt::Vertical);
}

TEST(OmbriSliderTest, ReleaseEmitsAtOnceEvenWithoutAChange)
{
    OmbriSlider slider(nullptr);
    slider.setOrientation(Qt::Horizontal);
    slider.resize(200, 20);
    QSignalSpy now(&slider, SIGNAL(calculateNowSignal()));
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    EXPECT_EQ(now.count(), 1);
    // The right button completes too, although an ordinary slider does not move for it.
    QTest::mouseClick(&slider, Qt::RightButton, Qt::NoModifier, QPoint(5, 10));
    EXPECT_EQ(now.count(), 2);
}

TEST(OmbriSliderTest, WheelStepsEndInOneSignal)
{
    OmbriSlider slider(nullptr);
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.resize(200, 20);
    QSignalSpy now(&slider, SIGNAL(calculateNowSignal()));
    QSignalSpy values(&slider, SIGNAL(valueChanged(int)));
    const QPoint at(100, 10);
    for (int i = 0; i < 3; ++i) {
        // An angle delta of 120 is one notch of a standard wheel, and three notches change the
        // value three times.
        QWheelEvent wheel(at, slider.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&slider, &wheel);
        EXPECT_EQ(now.count(), 0) << "no completion while the steps go on";
    }
    EXPECT_EQ(values.count(), 3);
    // Runs the event loop until the delayed signal arrives, for at most 5 seconds.
    ASSERT_TRUE(now.wait(5000));
    // Keyboard and programmatic changes never complete anything: the count
    // stays one while the event loop runs on for a full commit interval more.
    slider.setValue(1);
    // The key press comes after the one expected signal, so a completion caused by it would raise
    // the count to 2.
    QTest::keyClick(&slider, Qt::Key_Right);
    QTest::qWait(1000);
    EXPECT_EQ(now.count(), 1);
}

} // namespace SkinnedSliderTestFile
