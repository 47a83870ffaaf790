/*
 * Keeps a list of folder places, one per row, with the URL under UrlRole and the name and icon
 * taken from the file system model. setUrls and drops go through addUrls, which inserts rows and
 * has setUrl fill them. m_watching pairs that model's indexes with paths, so its change signals
 * lead through changed to setData, which reads the row afresh. m_given and m_unshown let places()
 * return hidden places in order. A file system model must be set before places are added or drops
 * tested.
 */
#include "filedialog/FileUrlModel.h"

#include <QDragEnterEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeData>

#include <algorithm>

#include "filedialog/OmbriFileSystemModel.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {
const QString kUriList = QStringLiteral("text/uri-list");
}

FileUrlModel::FileUrlModel(QObject* parent) : QStandardItemModel(parent) {}

QStringList FileUrlModel::mimeTypes() const
{
    return {kUriList};
}

QMimeData* FileUrlModel::mimeData(const QModelIndexList& indexes) const
{
    QList<QUrl> list;
    for (const QModelIndex& index : indexes)
        if (index.column() == 0)
            list.append(index.data(UrlRole).toUrl());
    auto* data = new QMimeData();
    data->setUrls(list);
    return data;
}

bool FileUrlModel::canDrop(QDragEnterEvent* event)
{
    if (!event->mimeData()->formats().contains(mimeTypes().constFirst()))
        return false;
    // One entry that is not a folder refuses the whole drag; an empty URL list passes.
    for (const QUrl& url : event->mimeData()->urls()) {
        const QModelIndex idx = m_fileSystemModel->index(url.toLocalFile());
        if (!m_fileSystemModel->isDir(idx))
            return false;
    }
    return true;
}

bool FileUrlModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex&)
{
    if (!data->formats().contains(mimeTypes().constFirst()))
        return false;
    // A row of -1 makes addUrls append. Moving keeps a place dragged within the list from
    // appearing twice.
    addUrls(data->urls(), row, true);
    return true;
}

Qt::ItemFlags FileUrlModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QStandardItemModel::flags(index);
    // Rows refuse drops, so a drop lands between them and inserts a place. The invalid index keeps
    // the base class's flag, without which the list would take no drops.
    if (index.isValid()) {
        f &= ~Qt::ItemIsEditable;
        f &= ~Qt::ItemIsDropEnabled;
    }
    if (index.data(Qt::DecorationRole).isNull())
        f &= ~Qt::ItemIsEnabled;
    return f;
}

bool FileUrlModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The value's type decides, not the role: setUrl passes UrlRole and changed passes EditRole.
    // The writes below name the base class, since storing the URL through this override would
    // recurse without end.
    if (value.type() == QVariant::Url) {
        const QUrl url = value.toUrl();
        const QModelIndex dirIndex = m_fileSystemModel->index(url.toLocalFile());
        if (m_showFullPath) {
            QStandardItemModel::setData(index,
                                        m_fileSystemModel->data(dirIndex, OmbriFileSystemModel::DisplayPathRole));
        } else {
            QStandardItemModel::setData(index, m_fileSystemModel->data(dirIndex, OmbriFileSystemModel::FilePathRole),
                                        Qt::ToolTipRole);
            QStandardItemModel::setData(index, m_fileSystemModel->data(dirIndex));
        }
        QStandardItemModel::setData(index, m_fileSystemModel->data(dirIndex, Qt::DecorationRole),
                                    Qt::DecorationRole);
        QStandardItemModel::setData(index, url, UrlRole);
        return true;
    }
    return QStandardItemModel::setData(index, value, role);
}

void FileUrlModel::setUrl(const QModelIndex& index, const QUrl& url, const QModelIndex& dirIndex)
{
    // Fills the row from the model first; the code below then corrects the name and icon where
    // they differ, as for the top level.
    setData(index, url, UrlRole);
    const QString local = url.toLocalFile();
    QString newName;
    QIcon newIcon;
    if (local.isEmpty() || local == QLatin1String("/") || !dirIndex.isValid()) {
        // The top level: the model's root text and drive icon.
        newName = m_fileSystemModel->data(QModelIndex()).toString();
        newIcon = m_fileSystemModel->iconProvider() ? m_fileSystemModel->iconProvider()->icon(QFileIconProvider::Drive)
                                                    : QIcon();
    } else {
        newName = m_showFullPath ? dirIndex.data(OmbriFileSystemModel::DisplayPathRole).toString()
                                 : dirIndex.data().toString();
        newIcon = qvariant_cast<QIcon>(dirIndex.data(Qt::DecorationRole));
    }
    // Small folder icons are widened to the side bar's 32 pixels.
    if (!newIcon.isNull() && newIcon.actualSize(QSize(32, 32)).width() < 32) {
        const QPixmap smallPixmap = newIcon.pixmap(QSize(32, 32));
        if (!smallPixmap.isNull())
            newIcon.addPixmap(smallPixmap.scaledToWidth(32, Qt::SmoothTransformation));
    }
    if (index.data().toString() != newName)
        QStandardItemModel::setData(index, newName);
    const QIcon oldIcon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    // QIcon has no equality operator, so the cache keys are compared.
    if (oldIcon.cacheKey() != newIcon.cacheKey())
        QStandardItemModel::setData(index, newIcon, Qt::DecorationRole);
}

void FileUrlModel::setUrls(const QList<QUrl>& list)
{
    // Rows and lists are emptied together, or old entries of m_given and m_unshown would return
    // through places().
    removeRows(0, rowCount());
    m_watching.clear();
    m_unshown.clear();
    m_given.clear();
    // Moving also settles duplicates: A, B, A comes out as A, B.
    addUrls(list, 0, true);
}

namespace {

// The folder a place names, links resolved; empty when it does not exist.
QString folderOf(const QUrl& url)
{
    return QFileInfo(url.toLocalFile()).canonicalFilePath();
}

} // namespace

void FileUrlModel::addUrls(const QList<QUrl>& list, int row, bool move)
{
    if (row == -1)
        row = rowCount();
    row = std::min(row, rowCount());
    // The order of all places, shown or not, follows the insertions.
    const QUrl before = row < rowCount() ? index(row, 0).data(UrlRole).toUrl() : QUrl();
    for (const QUrl& url : list)
        if (move)
            m_given.removeAll(url);
    // The new places go ahead of this entry in m_given, or at the end if it is not found.
    int at = before.isEmpty() ? -1 : m_given.indexOf(before);
    for (const QUrl& url : list) {
        if (at < 0) {
            m_given.append(url);
        } else {
            m_given.insert(at, url);
            ++at;
        }
    }
    // Runs backwards because the URLs go in at the same row: for A, B the row takes B, then A in
    // front of it.
    for (int i = list.count() - 1; i >= 0; --i) {
        const QUrl& url = list.at(i);
        // Such a URL is in m_given, but without a row or an entry in m_unshown places() leaves it
        // out.
        if (!url.isValid() || url.scheme() != QLatin1String("file"))
            continue;
        const QString path = url.toLocalFile();
        const bool top = path.isEmpty() || path == QLatin1String("/");
        // A place whose folder does not exist is not shown: the model would
        // give it the top level's index and name ("/"). It is kept with the
        // places all the same, so that it shows again once the folder exists.
        if (!top && !QFileInfo::exists(path)) {
            // Prepending suits the backward walk and keeps the list's order in m_unshown.
            if (!m_unshown.contains(url))
                m_unshown.prepend(url);
            continue;
        }
        if (!top && !QFileInfo(path).isDir())
            continue;
        m_unshown.removeAll(url);
        if (move) {
            // One entry per folder: a row of the same place, or of another
            // name for the same folder (a link, a second mount), is taken
            // away first.
            const QString folder = top ? QString() : folderOf(url);
            for (int j = 0; j < rowCount(); ++j) {
                const QUrl other = index(j, 0).data(UrlRole).toUrl();
                if (other == url || (!folder.isEmpty() && folderOf(other) == folder)) {
                    // The other name loses its row but stays in m_unshown, so places() still
                    // returns it.
                    if (other != url && !m_unshown.contains(other))
                        m_unshown.append(other);
                    // Removing a row above the target moves the target up by one. With X, Y, Z and
                    // X moved to row 2, row becomes 1 and the result is Y, X, Z.
                    removeRow(j);
                    if (j <= row)
                        --row;
                    break;
                }
            }
        }
        // Removing row 0 with row 0 as the target gives -1, which is brought back to 0.
        row = std::max(row, 0);
        const QModelIndex dirIndex = m_fileSystemModel->index(path);
        insertRows(row, 1);
        setUrl(index(row, 0), url, dirIndex);
        m_watching.push_back({dirIndex, path});
    }
}

QList<QUrl> FileUrlModel::urls() const
{
    QList<QUrl> list;
    for (int i = 0; i < rowCount(); ++i)
        list.append(data(index(i, 0), UrlRole).toUrl());
    return list;
}

QList<QUrl> FileUrlModel::places() const
{
    const QList<QUrl> shown = urls();
    QList<QUrl> list;
    // m_given still lists places whose rows were removed later, hence the test: for A, B, C with
    // B's folder missing and C removed, the result is A, B.
    for (const QUrl& url : m_given)
        if ((shown.contains(url) || m_unshown.contains(url)) && !list.contains(url))
            list.append(url);
    for (const QUrl& url : shown)
        if (!list.contains(url))
            list.append(url);
    return list;
}

void FileUrlModel::setFileSystemModel(OmbriFileSystemModel* model)
{
    if (model == m_fileSystemModel)
        return;
    if (m_fileSystemModel)
        disconnect(m_fileSystemModel, nullptr, this, nullptr);
    m_fileSystemModel = model;
    if (m_fileSystemModel) {
        connect(m_fileSystemModel, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& tl, const QModelIndex& br) { dataChanged(tl, br); });
        connect(m_fileSystemModel, &QAbstractItemModel::layoutChanged, this, [this] { layoutChanged(); });
        // Removed rows can shift or invalidate the watched indexes, so they are looked up again as
        // after a layout change.
        connect(m_fileSystemModel, &QAbstractItemModel::rowsRemoved, this, [this] { layoutChanged(); });
    }
    // clear() drops the column too; without inserting it again, index(row, 0) would be invalid for
    // new rows.
    clear();
    insertColumns(0, 1);
}

void FileUrlModel::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    const QModelIndex parent = topLeft.parent();
    // A copy: re-reading may change the list.
    const std::vector<WatchItem> watching = m_watching;
    for (const WatchItem& w : watching) {
        const QModelIndex& index = w.index;
        // Rows and columns are counted per parent, so the same row number in another folder must
        // not match.
        if (index.row() >= topLeft.row() && index.row() <= bottomRight.row() && index.column() >= topLeft.column() &&
            index.column() <= bottomRight.column() && index.parent() == parent)
            changed(w.path);
    }
}

void FileUrlModel::layoutChanged()
{
    QStringList paths;
    for (const WatchItem& w : m_watching)
        paths.append(w.path);
    // The old indexes may no longer fit, so they are found again by path. A path without a valid
    // index stays watched, and its row keeps its last name and icon.
    m_watching.clear();
    for (const QString& path : paths) {
        const QModelIndex newIndex = m_fileSystemModel->index(path);
        m_watching.push_back({newIndex, path});
        if (newIndex.isValid())
            changed(path);
    }
}

void FileUrlModel::changed(const QString& path)
{
    for (int i = 0; i < rowCount(); ++i) {
        const QModelIndex idx = index(i, 0);
        // Writing the URL back over itself takes the URL branch of setData, which fetches the name
        // and icon anew.
        if (idx.data(UrlRole).toUrl().toLocalFile() == path)
            setData(idx, idx.data(UrlRole).toUrl(), Qt::EditRole);
    }
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
