#pragma once

#include <QDoubleValidator>

namespace Ombri {
namespace GUI {

// A real field's validator: any number inside the range is acceptable
// whatever its decimals, any other number intermediate, a text that is no
// number invalid; the repair clamps to the range and writes the validator's
// decimals.
class DoubleValidator : public QDoubleValidator {
    Q_OBJECT
public:
    DoubleValidator(double bottom, double top, int decimals, QObject* parent = nullptr)
        : QDoubleValidator(bottom, top, decimals, parent)
    {
    }
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

} // namespace GUI
} // namespace Ombri
