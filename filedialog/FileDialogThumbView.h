#pragma once
// The file dialog's thumbnail view: the shown folder as a grid of square cells
// (the thumbnail size plus a margin) that wraps and scrolls vertically only.
// Each paint reports the paths of the cells it paints (SendFileList), last
// first, so that the thumbnail provider reads those first.
//
// The grid is regular, so the cells meeting a rectangle are computed from the
// rectangle itself: painting and hit testing cost what is visible, not what
// the folder holds.

#include <QAbstractItemView>
#include <QStringList>

#include <vector>

namespace Ombri {
namespace Document {
namespace FileFormat {

class OmbriFileDialog;

class FileDialogThumbView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit FileDialogThumbView(QWidget* parent = nullptr);

    void init(OmbriFileDialog* dialog);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

    // The cell of an item of the root folder in contents coordinates, or an
    // empty rectangle.
    QRect rectForIndex(const QModelIndex& index) const;
    // The items of the root folder whose cells meet `rect` (contents
    // coordinates), in row order.
    std::vector<QModelIndex> intersectingSet(const QRect& rect) const;
    // The items meeting `rect` as ranges of consecutive rows.
    QItemSelection selection(const QRect& rect) const;
    QPixmap renderToPixmap(const QModelIndexList& indexes) const;

    QSize cellSize() const { return m_cellSize; }
    QSize contentsSize() const { return m_contentsSize; }

public slots:
    void SetThumbnailSize(int size);
    void updateGeometries() override;

signals:
    void SendFileList(const QStringList& paths);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    QStyleOptionViewItem viewOptions() const override;

private:
    int columns() const;
    int cellMargin() const;

    QSize m_cellSize{-1, -1};
    QSize m_contentsSize{-1, -1};
    OmbriFileDialog* m_dialog = nullptr;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
