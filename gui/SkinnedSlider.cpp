/*
 * Maps the slider's integers linearly to real numbers and back. Both setters hand on to
 * QAbstractSlider, whose value changes return through sliderChange, where the double signal is
 * sent; so drags and keys report it as well.
 */
#include "gui/SkinnedSlider.h"

#include <climits>
#include <cmath>

namespace Ombri {
namespace GUI {

namespace {

// Qt's qRound of a double (halves upwards) in 64 bits: within the int range
// exactly qRound, beyond it floor(t + 0.5), and far beyond a value that still
// saturates after the range minimum is added.
long long roundWide(double t)
{
    if (t > -2147483648.0 && t < 2147483647.0)
        return qRound(t);
    // Within these caps the cast at the end cannot overflow, and adding any int minimum to a cap
    // still leaves the sum outside the int range.
    if (t >= 4e15)
        return 4000000000000000LL;
    if (t <= -4e15)
        return -4000000000000000LL;
    return static_cast<long long>(std::floor(t + 0.5));
}

int saturate(long long v)
{
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : int(v));
}

} // namespace

SkinnedSlider::SkinnedSlider(QWidget* parent) : QSlider(parent) {}

double SkinnedSlider::doubleValue() const
{
    return hasDoubleRange() ? convertIntToDouble(value()) : 0.0;
}

int SkinnedSlider::convertDoubleToInt(double x) const
{
    const int lo = minimum();
    const int hi = maximum();
    if (hi != lo && hasDoubleRange()) {
        if (std::isnan(x))
            return lo;
        // With a range of 0 to 100 on [-1, 1], 0.25 gives 1.25 * 100 / 2 = 62.5, rounded to 63;
        // back, 63 gives 0.26. The width is taken in 64 bits, as it can exceed int.
        const double t = (x - doubleMin) * double(qint64(hi) - qint64(lo)) / (doubleMax - doubleMin);
        // Infinite operands can end in NaN, for example infinity over infinity.
        if (std::isnan(t))
            return lo;
        return saturate(qint64(lo) + roundWide(t));
    }
    if (std::isnan(x))
        return 0;
    return saturate(roundWide(x));
}

double SkinnedSlider::convertIntToDouble(int v) const
{
    const int lo = minimum();
    const int hi = maximum();
    if (hi != lo && hasDoubleRange())
        return double(qint64(v) - qint64(lo)) * (doubleMax - doubleMin) / double(qint64(hi) - qint64(lo)) + doubleMin;
    return double(v);
}

void SkinnedSlider::setValue(int v)
{
    if (v == value())
        return;
    QAbstractSlider::setValue(v);
}

void SkinnedSlider::setDoubleValue(double x)
{
    if (!hasDoubleRange())
        return;
    const int i = convertDoubleToInt(x);
    if (i == value())
        return;
    QAbstractSlider::setValue(i);
}

void SkinnedSlider::sliderChange(QAbstractSlider::SliderChange change)
{
    QSlider::sliderChange(change);
    if (change == QAbstractSlider::SliderValueChange)
        emit valueDoubleChanged(doubleValue());
}

} // namespace GUI
} // namespace Ombri
