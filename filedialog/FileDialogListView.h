#pragma once
// The file dialog's list view; keys go to the dialog first.

#include <QListView>

namespace Ombri {
namespace Document {
namespace FileFormat {

class OmbriFileDialog;

class FileDialogListView : public QListView {
    Q_OBJECT
public:
    explicit FileDialogListView(QWidget* parent = nullptr) : QListView(parent) {}
    void init(OmbriFileDialog* dialog);
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    OmbriFileDialog* m_dialog = nullptr;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
