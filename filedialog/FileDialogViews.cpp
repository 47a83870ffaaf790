// The look-in box, the list and detail views and the name field.
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "filedialog/FileDialogComboBox.h"
#include "filedialog/FileDialogLineEdit.h"
#include "filedialog/FileDialogListView.h"
#include "filedialog/FileDialogTreeView.h"
#include "filedialog/FileUrlModel.h"
#include "filedialog/OmbriFileDialog.h"
#include "filedialog/OmbriFileSystemModel.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

// ---- look-in box ------------------------------------------------------------------

FileDialogComboBox::FileDialogComboBox(QWidget* parent) : QComboBox(parent) {}

void FileDialogComboBox::init(OmbriFileDialog* dialog)
{
    // Must run before setHistory and showPopup, which use both pointers unchecked. The dialog's
    // file system model has to exist already.
    m_dialog = dialog;
    m_urlModel = new FileUrlModel(this);
    m_urlModel->setShowFullPath(true);
    m_urlModel->setFileSystemModel(dialog->fileSystemModel());
    setModel(m_urlModel);
}

void FileDialogComboBox::setHistory(const QStringList& paths)
{
    m_history = paths;
    OmbriFileSystemModel* fs = m_dialog->fileSystemModel();
    const QModelIndex root = fs->index(fs->rootPath());
    const QUrl url = QUrl::fromLocalFile(root.data(OmbriFileSystemModel::FilePathRole).toString());
    // The box holds just the current folder until the popup is opened; the history is only stored
    // here and listed by showPopup. An empty path gives an invalid URL and so an empty list.
    m_urlModel->setUrls(url.isValid() ? QList<QUrl>{url} : QList<QUrl>());
}

void FileDialogComboBox::showPopup()
{
    if (model()->rowCount() > 1)
        QComboBox::showPopup();
    // The list is rebuilt at each opening, so it follows the root folder and the history as they
    // are now.
    m_urlModel->setUrls(QList<QUrl>());
    OmbriFileSystemModel* fs = m_dialog->fileSystemModel();
    QList<QUrl> list;
    QModelIndex idx = fs->index(fs->rootPath());
    // Walks from the current folder up through its parents until the model has no parent left, so
    // the current folder heads the list.
    while (idx.isValid()) {
        const QUrl url = QUrl::fromLocalFile(idx.data(OmbriFileSystemModel::FilePathRole).toString());
        if (url.isValid())
            list.append(url);
        idx = idx.parent();
    }
    // The top level.
    list.append(QUrl::fromLocalFile(QString()));
    m_urlModel->addUrls(list, 0, true);
    QList<QUrl> recent;
    for (const QString& path : m_history) {
        const QUrl url = QUrl::fromLocalFile(path);
        // Prepending turns the order round, so later history entries come first. A repeated path
        // keeps the place of its first occurrence: A, B, A gives B, A.
        if (!recent.contains(url))
            recent.prepend(url);
    }
    if (!recent.isEmpty()) {
        // The row count is read before inserting, so the heading lands right after the ancestors.
        // It is then disabled so that it can't be chosen like a folder.
        const int row = m_urlModel->rowCount();
        m_urlModel->insertRows(row, 1);
        const QModelIndex heading = m_urlModel->index(row, 0);
        m_urlModel->setData(heading, QStringLiteral("Recent Places"), Qt::EditRole);
        if (QStandardItem* item = m_urlModel->itemFromIndex(heading))
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        m_urlModel->addUrls(recent, -1, false);
    }
    setCurrentIndex(0);
    QComboBox::showPopup();
}

void FileDialogComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QRect editRect = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    // Space left for the text beside the icon, with 4 pixels to spare: a 200-pixel field and a
    // 16-pixel icon leave 180. Eliding in the middle keeps both the start and the end of a long
    // path readable.
    const int width = editRect.width() - opt.iconSize.width() - 4;
    opt.currentText = opt.fontMetrics.elidedText(opt.currentText, Qt::ElideMiddle, width);
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

// ---- list view ----------------------------------------------------------------------

void FileDialogListView::init(OmbriFileDialog* dialog)
{
    m_dialog = dialog;
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWrapping(true);
    // Wrapped columns are laid out again whenever the view is resized.
    setResizeMode(QListView::Adjust);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setDragDropMode(QAbstractItemView::DragOnly);
}

QSize FileDialogListView::sizeHint() const
{
    // sizeHintForRow gives -1 when there is no first row, so 10 is the floor: an empty view asks
    // for a height of 300, one with 18-pixel rows for 540.
    const int height = std::max(10, sizeHintForRow(0));
    return QSize(QAbstractScrollArea::sizeHint().width() * 2, height * 30);
}

void FileDialogListView::keyPressEvent(QKeyEvent* e)
{
    if (!m_dialog || !m_dialog->itemViewKeyboardEvent(e))
        QListView::keyPressEvent(e);
    // Accepted in either case, so an unused key doesn't go on to the parent widget.
    e->accept();
}

// ---- detail view ----------------------------------------------------------------------

void FileDialogTreeView::init(OmbriFileDialog* dialog)
{
    m_dialog = dialog;
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // With no branch marks and no expanding, the tree shows the root folder's rows as a flat
    // table.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSortingEnabled(true);
    // Sorting is already on, so moving the indicator also sorts by the first column.
    header()->setSortIndicator(0, Qt::AscendingOrder);
    header()->setStretchLastSection(false);
    setTextElideMode(Qt::ElideMiddle);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets the view measure one row instead of all of them; this holds only while the rows are
    // equally high.
    setUniformRowHeights(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

QSize FileDialogTreeView::sizeHint() const
{
    // Thirty rows high, as in the list view, with the same floor of 10 for an empty folder.
    const int height = std::max(10, sizeHintForRow(0));
    return QSize(header()->sizeHint().width() * 4, height * 30);
}

void FileDialogTreeView::keyPressEvent(QKeyEvent* e)
{
    if (!m_dialog || !m_dialog->itemViewKeyboardEvent(e))
        QTreeView::keyPressEvent(e);
    e->accept();
}

void FileDialogTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    // Sent on each repaint of a row, so the same index arrives repeatedly; a directly connected
    // slot runs in the middle of painting and should be quick.
    emit SendIndex(index);
    QTreeView::drawRow(painter, option, index);
}

// ---- name field ----------------------------------------------------------------------

void FileDialogLineEdit::keyPressEvent(QKeyEvent* e)
{
    // The base class goes first because it sets the event's accepted flag itself; the lines below
    // then overrule it.
    QLineEdit::keyPressEvent(e);
    if (e->key() != Qt::Key_Escape)
        e->accept();
    else
        e->ignore();
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
