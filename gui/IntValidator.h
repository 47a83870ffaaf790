#pragma once

#include <QIntValidator>

namespace Ombri {
namespace GUI {

// An integer field's validator whose repair clamps: a text that is not a
// number becomes the bottom, any other number is clamped to the range and
// written in the validator's locale.
class IntValidator : public QIntValidator {
    Q_OBJECT
public:
    IntValidator(int bottom, int top, QObject* parent = nullptr) : QIntValidator(bottom, top, parent) {}
    void fixup(QString& input) const override;
};

} // namespace GUI
} // namespace Ombri
