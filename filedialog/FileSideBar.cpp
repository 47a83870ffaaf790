#include "filedialog/FileSideBar.h"

#include <algorithm>

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPersistentModelIndex>

#include "filedialog/FileUrlModel.h"
#include "filedialog/OmbriFileSystemModel.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

FileSideBar::FileSideBar(QWidget* parent) : QListView(parent) {}

FileSideBar::~FileSideBar() = default;

void FileSideBar::init(OmbriFileSystemModel* model, const QList<QUrl>& urls)
{
    setIconSize(QSize(24, 24));
    setUniformItemSizes(true);
    m_fileSystemModel = model;
    m_urlModel = new FileUrlModel(this);
    m_urlModel->setShowFullPath(false);
    m_urlModel->setFileSystemModel(model);
    setModel(m_urlModel);
    linkCurrentChanged(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &FileSideBar::showContextMenu);
    // A click goes to its place even when the entry already is the current
    // one (the first entry is, from the start), which moves no current index.
    // A click that does move it goes there twice; the second is no move.
    connect(this, &QAbstractItemView::clicked, this, &FileSideBar::clicked);
    m_urlModel->setUrls(urls);
    setCurrentIndex(m_urlModel->index(0, 0));
    updateGeometry();
}

void FileSideBar::linkCurrentChanged(bool on)
{
    if (on)
        connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &FileSideBar::clicked,
                Qt::UniqueConnection);
    else
        disconnect(selectionModel(), &QItemSelectionModel::currentChanged, this, &FileSideBar::clicked);
}

void FileSideBar::setUrls(const QList<QUrl>& urls)
{
    // Removing every row moves the current entry to none, which would emit
    // goToUrl with an empty URL and send the dialog to the top level.
    linkCurrentChanged(false);
    m_urlModel->setUrls(urls);
    linkCurrentChanged(true);
    updateGeometry();
    if (m_fileSystemModel)
        selectUrl(QUrl::fromLocalFile(m_fileSystemModel->rootPath()));
}

QList<QUrl> FileSideBar::urls() const
{
    return m_urlModel ? m_urlModel->urls() : QList<QUrl>();
}

QList<QUrl> FileSideBar::places() const
{
    return m_urlModel ? m_urlModel->places() : QList<QUrl>();
}

QSize FileSideBar::sizeHint() const
{
    if (!model())
        return QListView::sizeHint();
    // As wide as the widest place's name shows whole, inside the frame, but
    // never more than a quarter of the dialog. The splitter asks for it only
    // when it has no width of its own (a first use, or a state saved without
    // one): a width the user dragged stays.
    QSize hint = QListView::sizeHintForIndex(model()->index(0, 0));
    int widest = 0;
    for (int row = 0; row < model()->rowCount(); ++row)
        widest = std::max(widest, QListView::sizeHintForIndex(model()->index(row, 0)).width());
    if (widest <= 0)
        return hint;
    widest += 2 * frameWidth() + 2 * spacing();
    const QWidget* dialog = window();
    if (dialog != this)
        widest = std::min(widest, dialog->width() / 4);
    hint.setWidth(widest);
    return hint;
}

void FileSideBar::selectUrl(const QUrl& url)
{
    linkCurrentChanged(false);
    selectionModel()->clearSelection();
    for (int i = 0; i < model()->rowCount(); ++i) {
        if (model()->index(i, 0).data(FileUrlModel::UrlRole).toUrl() == url) {
            selectionModel()->select(model()->index(i, 0), QItemSelectionModel::Select);
            break;
        }
    }
    linkCurrentChanged(true);
}

void FileSideBar::showContextMenu(const QPoint& position)
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return;
    QMenu menu(this);
    QAction* action = menu.addAction(QCoreApplication::translate("FileFormat", "Remove"));
    if (index.data(FileUrlModel::UrlRole).toUrl().path().isEmpty())
        action->setEnabled(false);
    connect(action, &QAction::triggered, this, &FileSideBar::removeEntry);
    menu.exec(mapToGlobal(position));
}

void FileSideBar::removeEntry()
{
    QList<QPersistentModelIndex> indexes;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        indexes.append(index);
    for (const QPersistentModelIndex& index : indexes)
        if (index.isValid() && !index.data(FileUrlModel::UrlRole).toUrl().path().isEmpty())
            model()->removeRow(index.row());
}

void FileSideBar::clicked(const QModelIndex& index)
{
    const QUrl url = model()->index(index.row(), 0).data(FileUrlModel::UrlRole).toUrl();
    emit goToUrl(url);
    selectUrl(url);
}

void FileSideBar::focusInEvent(QFocusEvent* e)
{
    QListView::focusInEvent(e);
    viewport()->update();
}

bool FileSideBar::event(QEvent* e)
{
    if (e->type() == QEvent::KeyRelease) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Delete) {
            removeEntry();
            return true;
        }
    }
    return QListView::event(e);
}

void FileSideBar::dragEnterEvent(QDragEnterEvent* e)
{
    if (m_urlModel->canDrop(e))
        QListView::dragEnterEvent(e);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
