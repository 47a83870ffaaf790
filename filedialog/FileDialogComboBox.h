#pragma once
// The file dialog's look-in box: shows the current folder; its popup lists the
// folder's ancestors, then the recently visited folders under a heading.

#include <QComboBox>
#include <QStringList>

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileUrlModel;
class OmbriFileDialog;

class FileDialogComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit FileDialogComboBox(QWidget* parent = nullptr);

    void init(OmbriFileDialog* dialog);
    void setHistory(const QStringList& paths);
    QStringList history() const { return m_history; }
    FileUrlModel* urlModel() const { return m_urlModel; }

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    FileUrlModel* m_urlModel = nullptr;  // child object
    OmbriFileDialog* m_dialog = nullptr;
    QStringList m_history;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
