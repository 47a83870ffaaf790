#pragma once
// The file dialog's name field: it consumes every key but Escape, which goes
// on to the dialog.

#include <QLineEdit>

namespace Ombri {
namespace Document {
namespace FileFormat {

class OmbriFileDialog;

class FileDialogLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FileDialogLineEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
    void init(OmbriFileDialog* dialog) { m_dialog = dialog; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    OmbriFileDialog* m_dialog = nullptr;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
