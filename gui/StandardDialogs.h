#pragma once

#include <QString>

class QWidget;

namespace Ombri {
namespace GUI {

// Asks whether to save the changes to the image (named when `name` is not
// empty) before it is closed: QMessageBox::Save (also Return), Discard, or
// Cancel (also Escape).
int askSaveChanges(QWidget* parent, const QString& name);

// Hooks for the top-level windows; nothing to do on this platform.
void fixWindowIcon(QWidget* widget);
void fixWindowFlags(QWidget* widget);

} // namespace GUI
} // namespace Ombri
