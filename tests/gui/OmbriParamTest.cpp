// The parameter control: commits, reports and their order, step rounding,
// repeat times, loading values and range changes.
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/OmbriParam.h"
#include "gui/OmbriSlider.h"

namespace OmbriParamTestFile {

namespace {

// Every signal of the control in one log, in the order they came.
struct SignalLog {
    std::vector<std::string> entries;

    explicit SignalLog(OmbriParam& p)
    {
        QObject::connect(&p, qOverload<double>(&OmbriParam::valueChanged),
                         [this](double d) { entries.push_back("double " + QString::number(d).toStdString()); });
        QObject::connect(&p, qOverload<int>(&OmbriParam::valueChanged),
                         [this](int n) { entries.push_back("int " + std::to_string(n)); });
        QObject::connect(&p, qOverload<QString>(&OmbriParam::valueChanged),
                         [this](const QString& s) { entries.push_back("text " + s.toStdString()); });
        QObject::connect(&p, &OmbriParam::sliderChanged,
                         [this](int n) { entries.push_back("slider " + std::to_string(n)); });
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(entries);
        return out;
    }
};

using Log = std::vector<std::string>;

QSpinBox* box(OmbriParam& p)
{
    return p.findChild<QSpinBox*>(QStringLiteral("ParamBox"));
}

OmbriSlider* slider(OmbriParam& p)
{
    return p.findChild<OmbriSlider*>(QStringLiteral("ParamSlider"));
}

void typeInto(QSpinBox* b, const QString& text)
{
    b->selectAll();
    QTest::keyClicks(b, text);
}

Log report(int n, const std::string& d = "0")
{
    return {"double " + d, "int " + std::to_string(n), "text " + std::to_string(n)};
}

} // namespace

TEST(OmbriParamTest, FormAsBuilt)
{
    OmbriParam p(nullptr);
    EXPECT_EQ(p.objectName(), QStringLiteral("OmbriParamClass"));
    ASSERT_NE(box(p), nullptr);
    ASSERT_NE(slider(p), nullptr);
    EXPECT_EQ(slider(p)->orientation(), Qt::Horizontal);
    EXPECT_EQ(slider(p)->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(box(p)->minimumWidth(), 54);
    EXPECT_EQ(p.findChild<QLabel*>(QStringLiteral("labelSuffix"))->text(), QString());
    p.setText(QStringLiteral("Radius"));
    EXPECT_EQ(p.findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("Radius"));
    EXPECT_EQ(box(p)->minimum(), 0);
    EXPECT_EQ(box(p)->maximum(), 99);
    EXPECT_EQ(static_cast<Ombri::GUI::SkinnedSlider*>(slider(p)), p.sliderBox());
}

TEST(OmbriParamTest, TypedValueCommitsOnEnterRoundedToTheStep)
{
    OmbriParam p(nullptr);
    p.setRange(300, 1000, 0, 0);
    p.setSteps(50);
    SignalLog log(p);
    typeInto(box(p), QStringLiteral("740"));
    EXPECT_EQ(log.take(), (Log{"slider 740"}));
    QTest::keyClick(box(p), Qt::Key_Return);
    Log expected{"slider 750"};
    for (const std::string& e : report(750))
        expected.push_back(e);
    EXPECT_EQ(log.take(), expected);
    EXPECT_EQ(p.intValue(), 750);
    EXPECT_EQ(box(p)->value(), 750);
    EXPECT_EQ(p.doubleValue(), 0.0);
    // The same value again is no change.
    p.ParamBoxEndEditing();
    EXPECT_TRUE(log.take().empty());
}

TEST(OmbriParamTest, CommitPastTheMaximumReportsTheMaximumEachTime)
{
    OmbriParam p(nullptr);
    p.setSteps(10);
    p.ParamBoxEndEditing();  // the first commit after construction: value 0
    SignalLog log(p);
    typeInto(box(p), QStringLiteral("96"));
    log.take();
    p.ParamBoxEndEditing();
    Log expected{"slider 99"};
    for (const std::string& e : report(99))
        expected.push_back(e);
    EXPECT_EQ(log.take(), expected);
    // The committed value is 100, so the same spin box value reports again.
    p.ParamBoxEndEditing();
    EXPECT_EQ(log.take(), report(99));
}

TEST(OmbriParamTest, StepRoundingCountsFromZero)
{
    struct Case {
        int typed, step, expected;
    };
    const Case cases[] = {{-25, 10, -20}, {25, 10, 30}, {-15, 10, -10}, {-14, 10, -10}, {-16, 10, -20},
                          {7, 0, 7},      {7, -5, 7},   {301, 50, 300}, {-100, 3, -99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.typed) + " step " + std::to_string(c.step));
        OmbriParam p(nullptr);
        p.setRange(-100, 400, 0, 0);
        p.setSteps(c.step);
        box(p)->setValue(c.typed);
        p.ParamBoxEndEditing();
        EXPECT_EQ(p.intValue(), c.expected);
    }
}

TEST(OmbriParamTest, DisabledOrBlockedCommitsReportNothing)
{
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "blocked" : "disabled");
        OmbriParam p(nullptr);
        SignalLog log(p);
        if (blocked)
            p.blockSignals(true);
        else
            p.setEnabled(false);
        box(p)->setValue(40);
        p.ParamBoxEndEditing();
        EXPECT_EQ(p.intValue(), 40);
        p.blockSignals(false);
        p.setEnabled(true);
        EXPECT_TRUE(log.take().empty());
        // The commit happened: the same value does not report afterwards.
        p.ParamBoxEndEditing();
        EXPECT_TRUE(log.take().empty());
    }
}

TEST(OmbriParamTest, LoadingValuesEmitsSliderChangedOnly)
{
    OmbriParam p(nullptr);
    p.setRange(-50, 50, 0.5, 1.5);
    p.ParamBoxEndEditing();
    SignalLog log(p);
    p.setIntValue(0);  // the current value
    EXPECT_TRUE(log.take().empty());
    p.setIntValue(20);
    EXPECT_EQ(log.take(), (Log{"slider 20"}));
    EXPECT_EQ(box(p)->value(), 20);
    EXPECT_DOUBLE_EQ(p.doubleValue(), 1.2);
    p.setIntValue(500);
    EXPECT_EQ(log.take(), (Log{"slider 50"}));
    p.setDoubleValue(0.75);
    EXPECT_EQ(log.take(), (Log{"slider -25"}));
    // A NaN or huge preset value never becomes an undefined integer.
    p.setDoubleValue(std::nan(""));
    EXPECT_EQ(p.intValue(), -50);
    p.setDoubleValue(1e300);
    EXPECT_EQ(p.intValue(), 50);
    log.take();
    // Loaded values are committed: committing them reports nothing.
    p.ParamBoxEndEditing();
    EXPECT_TRUE(log.take().empty());
    p.blockSignals(true);
    p.setIntValue(-10);
    p.blockSignals(false);
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(p.intValue(), -10);
}

TEST(OmbriParamTest, SetRangeKeepsAnEarlierDoubleRangeAndReportsTheNextCommit)
{
    OmbriParam p(nullptr);
    p.setRange(0, 100, 0.0, 1.0);
    p.setIntValue(50);
    p.ParamBoxEndEditing();  // the first commit after setRange reports
    p.setRange(0, 200, 0, 0);
    EXPECT_DOUBLE_EQ(p.doubleValue(), 0.25);
    SignalLog log(p);
    p.ParamBoxEndEditing();
    EXPECT_EQ(log.take(), report(50, "0.25"));
}

TEST(OmbriParamTest, SetRangeClampsWithoutReportingAndStopsThePendingCommit)
{
    OmbriParam p(nullptr);
    p.setRepeatTime(1);
    slider(p)->setValue(80);
    SignalLog log(p);
    p.setRange(0, 10, 0, 0);
    EXPECT_TRUE(log.take().empty()) << "the clamp is no change of the user's";
    EXPECT_EQ(p.intValue(), 10);
    EXPECT_EQ(box(p)->value(), 10);

    QTimer* timer = p.findChild<QTimer*>(QStringLiteral("commitTimer"));
    ASSERT_NE(timer, nullptr);
    p.setRepeatTime(10000);
    slider(p)->setValue(5);
    EXPECT_TRUE(timer->isActive());
    log.take();
    p.setRange(0, 3, 0, 0);
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(log.take().empty());
}

TEST(OmbriParamTest, RepeatTimes)
{
    {
        SCOPED_TRACE("0: slider changes never commit by themselves");
        OmbriParam p(nullptr);
        SignalLog log(p);
        slider(p)->setValue(30);
        EXPECT_EQ(log.take(), (Log{"slider 30"}));
        EXPECT_FALSE(p.findChild<QTimer*>(QStringLiteral("commitTimer"))->isActive());
    }
    {
        SCOPED_TRACE("1: at once");
        OmbriParam p(nullptr);
        p.setRepeatTime(1);
        SignalLog log(p);
        slider(p)->setValue(30);
        Log expected{"slider 30"};
        for (const std::string& e : report(30))
            expected.push_back(e);
        EXPECT_EQ(log.take(), expected);
    }
    {
        SCOPED_TRACE("500: after the last change; the release then finds it committed");
        OmbriParam p(nullptr);
        p.setRepeatTime(500);
        SignalLog log(p);
        QSignalSpy reports(&p, SIGNAL(valueChanged(int)));
        slider(p)->setValue(10);
        slider(p)->setValue(20);
        EXPECT_EQ(log.take(), (Log{"slider 10", "slider 20"}));
        ASSERT_TRUE(reports.wait(5000));
        EXPECT_EQ(log.take(), report(20));
        emit slider(p)->calculateNowSignal();
        EXPECT_TRUE(log.take().empty());
    }
}

TEST(OmbriParamTest, WheelStepsOverTheSliderGiveOneReport)
{
    OmbriParam p(nullptr);
    p.resize(248, 43);
    SignalLog log(p);
    QSignalSpy reports(&p, SIGNAL(valueChanged(int)));
    OmbriSlider* s = slider(p);
    const QPoint at = s->rect().center();
    for (int i = 0; i < 3; ++i) {
        QWheelEvent wheel(at, s->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(s, &wheel);
    }
    ASSERT_TRUE(reports.wait(5000));
    Log expected{"slider 1", "slider 2", "slider 3"};
    for (const std::string& e : report(3))
        expected.push_back(e);
    EXPECT_EQ(log.take(), expected);
}

// A step of the spin box commits through the same delayed commit as a wheel
// step over the slider, also with the default repeat time of 0.
TEST(OmbriParamTest, SpinBoxStepsCommitLikeWheelSteps)
{
    OmbriParam p(nullptr);
    p.resize(248, 43);
    SignalLog log(p);
    QSignalSpy reports(&p, SIGNAL(valueChanged(int)));
    QTest::keyClick(box(p), Qt::Key_Up);
    QTest::keyClick(box(p), Qt::Key_Up);
    QWheelEvent wheel(QPointF(5, 5), box(p)->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(box(p), &wheel);
    ASSERT_TRUE(reports.wait(5000));
    Log expected{"slider 1", "slider 2", "slider 3"};
    for (const std::string& e : report(3))
        expected.push_back(e);
    EXPECT_EQ(log.take(), expected);
}

// After a drag with the pointer over the slider the user can type at once:
// the spin box takes the focus with its text selected.
TEST(OmbriParamTest, SliderChangeUnderThePointerFocusesTheSpinBox)
{
    OmbriParam p(nullptr);
    p.resize(248, 43);
    p.show();
    QApplication::setActiveWindow(&p);
    if (!QTest::qWaitForWindowActive(&p))
        GTEST_SKIP() << "the platform does not activate the window";
    OmbriSlider* s = slider(p);
    QCursor::setPos(s->mapToGlobal(s->rect().center()));
    if (!s->rect().contains(s->mapFromGlobal(QCursor::pos())))
        GTEST_SKIP() << "the platform does not move the pointer";
    box(p)->clearFocus();  // the activation gave it the focus
    ASSERT_FALSE(box(p)->hasFocus());
    s->setValue(42);
    EXPECT_TRUE(box(p)->hasFocus());
    EXPECT_EQ(box(p)->findChild<QLineEdit*>()->selectedText(), QStringLiteral("42"));
    // With the pointer elsewhere the focus stays where it is.
    OmbriParam other(nullptr);
    other.resize(248, 43);
    other.show();
    QCursor::setPos(QPoint(-1000, -1000));
    box(other)->clearFocus();
    slider(other)->setValue(7);
    EXPECT_FALSE(box(other)->hasFocus());
}

} // namespace OmbriParamTestFile
