#pragma once

#include <QColorDialog>

#include "datastorage/colorbridge/ColorExchange.h"

namespace Ombri {
namespace GUI {

// The colour dialog of the colour button and the colour swatch. It hands an
// accepted choice to its parent's slot
// onColorSelected(Ombri::DataStorage::ColorExchange), connected by signature,
// so every parent must have that slot. A rejected dialog emits nothing.
class DefaultColorDialog : public QColorDialog {
    Q_OBJECT
public:
    DefaultColorDialog(const QColor& initial, QWidget* parent, const QString& title);

    void done(int result) override;

signals:
    // An invalid choice is delivered as full transparency.
    void colorSelected(Ombri::DataStorage::ColorExchange color);
};

} // namespace GUI
} // namespace Ombri
