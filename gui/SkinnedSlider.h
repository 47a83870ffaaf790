#pragma once

#include <QSlider>

namespace Ombri {
namespace GUI {

// A QSlider that can stand for a range of real numbers: its integer range maps
// linearly onto [doubleMin, doubleMax]. The owner writes the two bounds
// directly; while they are equal the double range is unset and the
// conversions only round. GUI thread only.
class SkinnedSlider : public QSlider {
    Q_OBJECT
public:
    explicit SkinnedSlider(QWidget* parent = nullptr);

    // True when the two bounds differ (a NaN in either also counts).
    bool hasDoubleRange() const { return !(doubleMin == doubleMax); }
    // 0.0 while the double range is unset, else the value mapped onto it.
    double doubleValue() const;

    // Never converts a NaN or an out-of-range double to int: NaN gives the
    // range minimum (0 without a double range), results beyond the int range
    // saturate. The result is not bounded to the slider's range.
    int convertDoubleToInt(double x) const;
    double convertIntToDouble(int v) const;

    double doubleMin = 0.0;
    double doubleMax = 0.0;

public slots:
    // Hides QAbstractSlider::setValue: a value equal to the current one does
    // nothing at all.
    void setValue(int v);
    // Does nothing while the double range is unset.
    void setDoubleValue(double x);

signals:
    void valueDoubleChanged(double value);

protected:
    void sliderChange(QAbstractSlider::SliderChange change) override;
};

} // namespace GUI
} // namespace Ombri
