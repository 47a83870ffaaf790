#pragma once
// A flat one-column view of the entries of the file system model's root
// folder, for the name field's completer. It announces a reset when it is
// anchored to another folder and when the rows under its folder change: the
// completer keeps its own copy of the rows.

#include <QAbstractItemModel>
#include <QPersistentModelIndex>
#include <QString>

namespace Ombri {
namespace Document {
namespace FileFormat {

class OmbriFileSystemModel;

class CompleterModel : public QAbstractItemModel {
    Q_OBJECT
public:
    CompleterModel(QObject* parent, OmbriFileSystemModel* model);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

public slots:
    void OnRootPathChanged(QString path);

private:
    void sourceRowsChanged(const QModelIndex& parent);

    OmbriFileSystemModel* m_model;
    QPersistentModelIndex m_rootIndex;
    QString m_rootPath;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
