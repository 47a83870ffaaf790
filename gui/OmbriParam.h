#pragma once

#include <QFrame>
#include <QTimer>

#include <memory>

class OmbriSlider;
class Ui_OmbriParamClass;

namespace Ombri {
namespace GUI {
class SkinnedSlider;
}
}

// The labelled numeric parameter of the panels: caption, spin box and slider.
// It holds an integer within a range, may map it onto a range of reals, rounds
// committed values to the step and reports a change (valueChanged) only when an
// edit is complete; every intermediate move of the slider is reported by
// sliderChanged. Values loaded with setIntValue or setDoubleValue never emit
// valueChanged. GUI thread only.
class OmbriParam : public QFrame {
    Q_OBJECT
public:
    explicit OmbriParam(QWidget* parent = nullptr);
    ~OmbriParam() override;

    void setText(const QString& text);
    // The integer range and, when dmin or dmax is non-zero, the double range.
    // Clamping the value to the new range reports nothing; the next commit
    // always reports.
    void setRange(int min, int max, double dmin, double dmax);
    // Delay of the commit after a slider change: 0 or less never, 1 at once.
    void setRepeatTime(int ms);

    int intValue() const;
    double doubleValue() const;
    Ombri::GUI::SkinnedSlider* sliderBox() const;

public slots:
    void setIntValue(int value);
    void setDoubleValue(double value);
    void setSteps(int step);
    // The commit: rounds the spin box's value to the step, moves the slider and
    // reports when the value differs from the committed one.
    void ParamBoxEndEditing();

signals:
    void valueChanged(int value);
    void valueChanged(double value);
    void valueChanged(QString value);
    void sliderChanged(int value);

private slots:
    void sliderValueChanged(int value);
    void calculateNowSignal();

private:
    std::unique_ptr<Ui_OmbriParamClass> m_ui;
    int m_step = 1;
    // Wider than int: the mark below the range minimum must not overflow.
    qint64 m_committed = 0;
    QTimer m_commitTimer;
};
