// The name field's completer and its model.
#include "filedialog/CompleterModel.h"
#include "filedialog/OmbriCompleter.h"
#include "filedialog/OmbriFileSystemModel.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

CompleterModel::CompleterModel(QObject* parent, OmbriFileSystemModel* model)
    : QAbstractItemModel(parent), m_model(model)
{
    // The source model's signals drive this model. Rows are never passed on one by one: a change
    // that matters here ends in a full reset.
    connect(m_model, &OmbriFileSystemModel::rootPathChanged, this, &CompleterModel::OnRootPathChanged);
    const auto rowsChanged = [this](const QModelIndex& parent) { sourceRowsChanged(parent); };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    // Passing the root index itself makes the test in sourceRowsChanged succeed, so a layout
    // change leads to a reset.
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] { sourceRowsChanged(m_rootIndex); });
    // A reset of the source invalidates persistent indexes, m_rootIndex included, so the root is
    // looked up again from the stored path.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        beginResetModel();
        m_rootIndex = m_model->index(m_rootPath);
        endResetModel();
    });
    m_rootPath = m_model->rootPath();
    m_rootIndex = m_model->index(m_rootPath);
}

void CompleterModel::sourceRowsChanged(const QModelIndex& parent)
{
    // Changes in other folders don't touch the rows shown here. The source has already changed by
    // now, and rowCount and data read it live, so the reset just tells the completer to copy
    // again.
    if (parent != QModelIndex(m_rootIndex))
        return;
    beginResetModel();
    endResetModel();
}

QModelIndex CompleterModel::index(int row, int column, const QModelIndex&) const
{
    return createIndex(row, column);
}

QModelIndex CompleterModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int CompleterModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_model->rowCount(m_rootIndex);
}

int CompleterModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant CompleterModel::data(const QModelIndex& index, int role) const
{
    // The check is needed because index() hands out any row and column unchecked. Rows then map
    // one to one: row 3 here is row 3 under the root index.
    if (index.row() < 0 || index.row() >= rowCount() || index.column() != 0)
        return QVariant();
    return m_model->data(m_model->index(index.row(), index.column(), m_rootIndex), role);
}

void CompleterModel::OnRootPathChanged(QString path)
{
    if (path == m_rootPath)
        return;
    beginResetModel();
    m_rootPath = path;
    m_rootIndex = m_model->index(path);
    endResetModel();
}

QString OmbriCompleter::pathFromIndex(const QModelIndex& index) const
{
    return index.data(OmbriFileSystemModel::RelativePathRole).toString();
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
