#pragma once
// The file dialog's detail view; keys go to the dialog first. Every row it
// draws is announced with SendIndex, so that the information gatherer reads
// the visible files' image information first.

#include <QTreeView>

namespace Ombri {
namespace Document {
namespace FileFormat {

class OmbriFileDialog;

class FileDialogTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit FileDialogTreeView(QWidget* parent = nullptr) : QTreeView(parent) {}
    void init(OmbriFileDialog* dialog);
    QSize sizeHint() const override;

signals:
    void SendIndex(const QModelIndex& index) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    OmbriFileDialog* m_dialog = nullptr;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
