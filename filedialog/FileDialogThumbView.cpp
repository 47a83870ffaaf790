/*
 * Lays out, paints and hit-tests one folder's items as a wrapping grid of equal cells, and turns
 * viewport rectangles into row selections. updateGeometries settles the contents width, from which
 * columns() derives the column count; rectForIndex maps a row to its cell and intersectingSet goes
 * the other way. Painting, hit testing and selecting go through that pair, so both must keep the
 * same arithmetic. Cells are computed in contents coordinates, while events and painting use
 * viewport coordinates, so the scroll offset is added or taken off between the two.
 */
#include "filedialog/FileDialogThumbView.h"

#include <QDir>
#include <QDrag>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "filedialog/HeaderWidget.h"
#include "filedialog/OmbriFileDialog.h"
#include "filedialog/OmbriFileSystemModel.h"
#include "style/StyleManager.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

FileDialogThumbView::FileDialogThumbView(QWidget* parent) : QAbstractItemView(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int FileDialogThumbView::cellMargin() const
{
    // Scaled with the style and cut to whole pixels: a scale of 1.5 gives 30.
    return int(20 * Style::StyleManager::StyleScale());
}

void FileDialogThumbView::init(OmbriFileDialog* dialog)
{
    m_dialog = dialog;
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setDragDropMode(QAbstractItemView::DragOnly);
    setIconSize(QSize(96, 96));
    // With a margin of 20 the first cells are 116 pixels square. The header must exist by now, or
    // later changes of the thumbnail size don't reach this view.
    const int side = 96 + cellMargin();
    m_cellSize = QSize(side, side);
    if (dialog && dialog->header())
        connect(dialog->header(), &HeaderWidget::valueChanged, this, &FileDialogThumbView::SetThumbnailSize);
    verticalScrollBar()->adjustSize();
}

void FileDialogThumbView::SetThumbnailSize(int size)
{
    const int side = size + cellMargin();
    // The cell size is stored first because setIconSize schedules the new layout, which ends in
    // updateGeometries and reads it.
    m_cellSize = QSize(side, side);
    setIconSize(QSize(size, size));
}

int FileDialogThumbView::columns() const
{
    if (m_cellSize.width() <= 0)
        return 1;
    // At least one column, even when the view is narrower than a cell or not yet laid out
    // (contents width -1); callers divide by this value.
    return std::max(1, m_contentsSize.width() / m_cellSize.width());
}

void FileDialogThumbView::updateGeometries()
{
    if (!model())
        return;
    // The layout starts from the width without a scroll bar, whether or not one is showing, so the
    // result doesn't depend on the previous layout.
    int available = viewport()->width();
    if (verticalScrollBar()->isVisible())
        available += verticalScrollBar()->width();
    const int n = model()->rowCount(rootIndex());
    int height = 0;
    if (n > 0 && m_cellSize.width() > 0 && m_cellSize.height() > 0) {
        auto layoutRows = [&](int width) {
            // Rounds the row count up: 10 items in 4 columns need (10 + 3) / 4 = 3 rows.
            const int cols = std::max(1, width / m_cellSize.width());
            return m_cellSize.height() * ((n + cols - 1) / cols);
        };
        height = layoutRows(available);
        // Too tall, so the bar takes its width and the rows are counted again. With 116-pixel
        // cells, 10 items, a width of 480 and a height of 300, 4 columns need 348 pixels; a
        // 20-pixel bar leaves 460, hence 3 columns, 4 rows and a height of 464.
        if (height > viewport()->height()) {
            available -= verticalScrollBar()->sizeHint().width();
            height = layoutRows(available);
        }
    }
    // The whole available width is kept, not just the columns' share, so a strip narrower than a
    // cell may stay empty on the right.
    m_contentsSize = QSize(available, height);
    if (n > 0 && !rect().isEmpty()) {
        verticalScrollBar()->setSingleStep(20);
        verticalScrollBar()->setPageStep(viewport()->height());
        // The last value puts the bottom of the contents at the bottom of the viewport: 464 - 300
        // = 164 in the example above.
        verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    } else {
        verticalScrollBar()->setRange(0, 0);
    }
    QAbstractItemView::updateGeometries();
}

QRect FileDialogThumbView::rectForIndex(const QModelIndex& index) const
{
    // An index of another model or another folder has no cell here; its row number would otherwise
    // land on some unrelated item's cell.
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() || m_cellSize.width() <= 0)
        return QRect();
    const int cols = columns();
    const int r = index.row();
    // With 4 columns of 116-pixel cells, row 5 is column 1 of grid row 1, at (116, 116).
    return QRect(m_cellSize.width() * (r % cols), m_cellSize.height() * (r / cols), m_cellSize.width(),
                 m_cellSize.height());
}

int FileDialogThumbView::horizontalOffset() const
{
    return 0;
}

int FileDialogThumbView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

QRect FileDialogThumbView::visualRect(const QModelIndex& index) const
{
    const QRect r = rectForIndex(index);
    if (r.isEmpty())
        return QRect();
    return r.translated(-horizontalOffset(), -verticalOffset());
}

bool FileDialogThumbView::isIndexHidden(const QModelIndex&) const
{
    return false;
}

void FileDialogThumbView::scrollTo(const QModelIndex&, ScrollHint) {}

QModelIndex FileDialogThumbView::moveCursor(CursorAction, Qt::KeyboardModifiers)
{
    return QModelIndex();
}

std::vector<QModelIndex> FileDialogThumbView::intersectingSet(const QRect& rect) const
{
    std::vector<QModelIndex> found;
    if (!model() || m_cellSize.width() <= 0 || m_cellSize.height() <= 0 || !rect.isValid())
        return found;
    const QModelIndex root = rootIndex();
    const int n = model()->rowCount(root);
    if (n == 0)
        return found;
    // The cells of a regular grid that meet the rectangle: only these rows are
    // looked at.
    const int cols = columns();
    const int w = m_cellSize.width();
    const int h = m_cellSize.height();
    // Division gives the first and last grid row touched: with 116-pixel cells, y from 120 to 250
    // covers grid rows 1 to 2. A rectangle wholly above the contents gets a last row of -1, so the
    // loop doesn't run.
    const int firstRow = std::max(0, rect.top() / h - (rect.top() < 0 ? 1 : 0));
    const int lastRow = rect.bottom() < 0 ? -1 : rect.bottom() / h;
    const int firstCol = std::max(0, rect.left() < 0 ? 0 : rect.left() / w);
    // Capped at the last column, so the empty strip to its right hits nothing instead of running
    // on into the next grid row.
    const int lastCol = std::min(cols - 1, rect.right() < 0 ? -1 : rect.right() / w);
    for (int gridRow = firstRow; gridRow <= lastRow; ++gridRow) {
        for (int c = firstCol; c <= lastCol; ++c) {
            // Computed in 64 bits, since a rectangle far below the contents could overflow an int.
            const qint64 row = qint64(gridRow) * cols + c;
            if (row >= n)
                break;
            const QModelIndex index = model()->index(int(row), 0, root);
            if (rectForIndex(index).intersects(rect))
                found.push_back(index);
        }
        // Ends the scan once a grid row starts past the last item, however far down the rectangle
        // reaches.
        if (qint64(gridRow) * cols >= n)
            break;
    }
    return found;
}

QModelIndex FileDialogThumbView::indexAt(const QPoint& point) const
{
    // The point arrives in viewport coordinates. A one-pixel rectangle meets at most one cell, so
    // the last item found is the only one.
    const QPoint p = point + QPoint(horizontalOffset(), verticalOffset());
    const std::vector<QModelIndex> items = intersectingSet(QRect(p, QSize(1, 1)));
    if (items.empty())
        return QModelIndex();
    const QModelIndex index = items.back();
    if (index.isValid() && visualRect(index).contains(point))
        return index;
    return QModelIndex();
}

QStyleOptionViewItem FileDialogThumbView::viewOptions() const
{
    QStyleOptionViewItem option = QAbstractItemView::viewOptions();
    option.displayAlignment = Qt::AlignCenter;
    // Puts the picture above its centred text.
    option.decorationPosition = QStyleOptionViewItem::Top;
    option.showDecorationSelected = false;
    return option;
}

void FileDialogThumbView::paintEvent(QPaintEvent* e)
{
    const QRect area = e->rect().translated(horizontalOffset(), verticalOffset());
    const std::vector<QModelIndex> items = intersectingSet(area);
    QStringList paths;
    paths.reserve(int(items.size()));
    // Collected in reverse row order and sent before any cell is painted. The signal goes out on
    // each paint, also with an empty list, so a receiver must expect repeats.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        paths.append(QDir::fromNativeSeparators(it->data(OmbriFileSystemModel::FilePathRole).toString()));
    emit SendFileList(paths);

    QPainter painter(viewport());
    QStyleOptionViewItem option = viewOptions();
    const QStyle::State baseState = option.state;
    const bool focus = (hasFocus() || viewport()->hasFocus()) && currentIndex().isValid();
    for (const QModelIndex& index : items) {
        option.rect = visualRect(index);
        // Starts afresh for each item, so the selected and focus flags of one cell don't carry
        // over to the next.
        option.state = baseState;
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (focus && index == currentIndex())
            option.state |= QStyle::State_HasFocus;
        itemDelegate(index)->paint(&painter, option, index);
    }
}

bool FileDialogThumbView::viewportEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
    case QEvent::QueryWhatsThis:
        // Reporting these events as handled keeps the base class from showing the items' tool tips
        // and help texts.
        return true;
    default:
        return QAbstractItemView::viewportEvent(e);
    }
}

void FileDialogThumbView::keyPressEvent(QKeyEvent* e)
{
    if (!m_dialog || !m_dialog->itemViewKeyboardEvent(e))
        QAbstractItemView::keyPressEvent(e);
    // Accepted even when neither the dialog nor the base class used the key, so it doesn't travel
    // on to the parent widget.
    e->accept();
}

QItemSelection FileDialogThumbView::selection(const QRect& rect) const
{
    QItemSelection result;
    const std::vector<QModelIndex> items = intersectingSet(rect);
    QModelIndex tl, br;
    for (const QModelIndex& index : items) {
        // Grows the current range while rows follow on and starts a new one at a gap. A rectangle
        // over columns 1 and 2 of two grid rows, with 4 columns, meets rows 1, 2, 5 and 6 and
        // gives the ranges 1-2 and 5-6.
        if (!tl.isValid() && !br.isValid()) {
            tl = br = index;
        } else if (index.row() == tl.row() - 1) {
            tl = index;
        } else if (index.row() == br.row() + 1) {
            br = index;
        } else {
            result.select(tl, br);
            tl = br = index;
        }
    }
    if (tl.isValid() && br.isValid())
        result.select(tl, br);
    return result;
}

void FileDialogThumbView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    const QRect contents(0, 0, std::max(m_contentsSize.width(), viewport()->width()),
                         std::max(m_contentsSize.height(), viewport()->height()));
    if (!rect.intersects(contents))
        return;
    const QPoint offset(horizontalOffset(), verticalOffset());
    QItemSelection sel;
    // A single pixel picks the one enabled item under it. With none there, the selection stays
    // empty but is still applied below, so a command that clears does clear.
    if (rect.width() == 1 && rect.height() == 1) {
        const std::vector<QModelIndex> items = intersectingSet(rect.translated(offset));
        if (!items.empty()) {
            const QModelIndex index = items.back();
            if (index.isValid() && (model()->flags(index) & Qt::ItemIsEnabled))
                sel.select(index, index);
        }
    } else if (state() == DragSelectingState) {
        // While dragging out a rectangle, just the cells it meets are taken, not the rows between
        // its corners.
        sel = selection(rect.translated(offset));
    } else {
        // Otherwise the two corners name a first and a last item, and everything between them in
        // reading order is selected. If either corner misses an enabled item, the selection stays
        // empty.
        const std::vector<QModelIndex> atTl = intersectingSet(QRect(rect.topLeft() + offset, QSize(1, 1)));
        const std::vector<QModelIndex> atBr = intersectingSet(QRect(rect.bottomRight() + offset, QSize(1, 1)));
        const QModelIndex tl = atTl.empty() ? QModelIndex() : atTl.back();
        const QModelIndex br = atBr.empty() ? QModelIndex() : atBr.back();
        if (tl.isValid() && br.isValid() && (model()->flags(tl) & Qt::ItemIsEnabled) &&
            (model()->flags(br) & Qt::ItemIsEnabled)) {
            QRect top = rectForIndex(tl);
            QRect bottom = rectForIndex(br);
            if (top.center().y() > bottom.center().y())
                std::swap(top, bottom);
            const bool rtl = isRightToLeft();
            const int width = m_contentsSize.width();
            // Different grid rows: the upper one is taken to its end and the lower one from its
            // start. In 4 columns, items 2 to 9 give 2-3 above, 8-9 below and 4-7 from the middle
            // strip.
            if (top.top() != bottom.top()) {
                if (rtl)
                    top.setLeft(0);
                else
                    top.setRight(width);
                if (rtl)
                    bottom.setRight(width);
                else
                    bottom.setLeft(0);
            } else if (top.left() > bottom.right()) {
                if (rtl)
                    bottom.setLeft(top.right());
                else
                    bottom.setRight(top.left());
            } else {
                if (rtl)
                    top.setLeft(bottom.right());
                else
                    top.setRight(bottom.left());
            }
            QItemSelection topSel = selection(top);
            if (bottom.top() > top.bottom()) {
                QRect middle;
                const bool cellValid = m_cellSize.isValid() && !m_cellSize.isNull();
                middle.setTop(cellValid ? top.top() + m_cellSize.height() : top.bottom() + 1);
                middle.setLeft(std::min(top.left(), bottom.left()));
                // For neighbouring grid rows the strip's bottom lies above its top; the rectangle
                // is then invalid and intersectingSet finds nothing.
                middle.setBottom(bottom.top() - 1);
                middle.setRight(std::max(top.right(), bottom.right()));
                topSel.merge(selection(middle), QItemSelectionModel::Select);
            }
            topSel.merge(selection(bottom), QItemSelectionModel::Select);
            sel = topSel;
        }
    }
    selectionModel()->select(sel, command);
}

QRegion FileDialogThumbView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const QRect vp = viewport()->rect();
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex())
            continue;
        for (int r = range.top(); r <= range.bottom(); ++r) {
            // Cells scrolled out of view are left out; the region is in viewport coordinates.
            const QRect rect = visualRect(model()->index(r, 0, rootIndex()));
            if (rect.intersects(vp))
                region += rect;
        }
    }
    return region;
}

QPixmap FileDialogThumbView::renderToPixmap(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return QPixmap();
    // The icon of the last index stands for the whole drag, however many items are selected.
    const QIcon icon = qvariant_cast<QIcon>(indexes.last().data(Qt::DecorationRole));
    return icon.pixmap(m_cellSize, QIcon::Normal, QIcon::Off);
}

void FileDialogThumbView::startDrag(Qt::DropActions supportedActions)
{
    QModelIndexList indexes = selectedIndexes();
    // Runs backwards so that removing an entry doesn't shift those still to be checked.
    for (int i = indexes.count() - 1; i >= 0; --i)
        if (!(model()->flags(indexes.at(i)) & Qt::ItemIsDragEnabled))
            indexes.removeAt(i);
    if (indexes.isEmpty())
        return;
    QMimeData* data = model()->mimeData(indexes);
    if (!data)
        return;
    const QPixmap pixmap = renderToPixmap(indexes);
    auto* drag = new QDrag(this);
    drag->setPixmap(pixmap);
    // The drag object takes ownership of the data.
    drag->setMimeData(data);
    // Centred on the pixmap actually returned, which can be smaller than the cell size asked for.
    drag->setHotSpot(QPoint(pixmap.width() / 2, pixmap.height() / 2));
    const Qt::DropAction defaultAction =
        (supportedActions & Qt::CopyAction) && dragDropMode() != InternalMove ? Qt::CopyAction : Qt::IgnoreAction;
    drag->exec(supportedActions, defaultAction);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
