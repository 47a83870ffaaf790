#pragma once
// A list of folder places kept in step with the file dialog's file system
// model: the side bar's places (names, tool tips) and the look-in box's
// entries (display paths). Each row keeps its place's URL under UrlRole.

#include <QList>
#include <QModelIndex>
#include <QStandardItemModel>
#include <QString>
#include <QUrl>

#include <vector>

class QDragEnterEvent;

namespace Ombri {
namespace Document {
namespace FileFormat {

class OmbriFileSystemModel;

class FileUrlModel : public QStandardItemModel {
    Q_OBJECT
public:
    enum Roles { UrlRole = Qt::UserRole + 1 };

    explicit FileUrlModel(QObject* parent = nullptr);

    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // True only for "text/uri-list" data whose URLs are all folders of the model.
    bool canDrop(QDragEnterEvent* event);
    void setUrls(const QList<QUrl>& list);
    // Inserts the file URLs at `row` (-1: at the end), keeping their order;
    // `move` takes an existing row of the same URL away first.
    void addUrls(const QList<QUrl>& list, int row = -1, bool move = true);
    // The places shown, in order.
    QList<QUrl> urls() const;
    // The shown places, then those given whose folder does not exist (yet):
    // what the dialog keeps between uses.
    QList<QUrl> places() const;
    void setFileSystemModel(OmbriFileSystemModel* model);
    void setShowFullPath(bool on) { m_showFullPath = on; }
    void setUrl(const QModelIndex& index, const QUrl& url, const QModelIndex& dirIndex);

public slots:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void layoutChanged();

private:
    void changed(const QString& path);

    struct WatchItem {
        QModelIndex index;
        QString path;
    };

    bool m_showFullPath = false;
    OmbriFileSystemModel* m_fileSystemModel = nullptr;
    std::vector<WatchItem> m_watching;
    QList<QUrl> m_unshown;  // given, but not shown: missing, or another name of a shown folder
    QList<QUrl> m_given;    // every place given, in order
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
