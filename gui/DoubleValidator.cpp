/*
 * Judges typed text by its range alone and repairs it, reading and writing in the validator's
 * locale.
 */
#include "gui/DoubleValidator.h"

#include <QtGlobal>

#include <cmath>

namespace Ombri {
namespace GUI {

QValidator::State DoubleValidator::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos);
    bool ok = false;
    const double v = locale().toDouble(input, &ok);
    if (!ok || !std::isfinite(v))
        return Invalid;
    if (v >= bottom() && v <= top())
        return Acceptable;
    // With a range of 10 to 100, 5 must stay typeable as the start of 50.
    return Intermediate;
}

void DoubleValidator::fixup(QString& input) const
{
    bool ok = false;
    double v = locale().toDouble(input, &ok);
    // Only NaN needs replacing: an infinity is ordered, so qBound takes it to an end.
    if (!ok || std::isnan(v))
        v = bottom();
    v = qBound(bottom(), v, top());
    input = locale().toString(v, 'f', decimals());
}

} // namespace GUI
} // namespace Ombri
