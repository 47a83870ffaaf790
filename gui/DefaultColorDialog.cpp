/*
 * Turns the closing of a colour dialog into one signal that carries the accepted colour.
 */
#include "gui/DefaultColorDialog.h"

namespace Ombri {
namespace GUI {

DefaultColorDialog::DefaultColorDialog(const QColor& initial, QWidget* parent, const QString& title)
    : QColorDialog(initial, parent)
{
    setWindowTitle(title);
    // The argument type keeps this signal apart from QColorDialog's own colorSelected(QColor),
    // which the base done() emits as well.
    connect(this, SIGNAL(colorSelected(Ombri::DataStorage::ColorExchange)), parent,
            SLOT(onColorSelected(Ombri::DataStorage::ColorExchange)));
}

void DefaultColorDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        const QColor c = currentColor();
        emit colorSelected(DataStorage::ColorExchange(c.isValid() ? c : QColor(Qt::transparent)));
    }
    QColorDialog::done(result);
}

} // namespace GUI
} // namespace Ombri
