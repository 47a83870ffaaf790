#pragma once
// The item model behind the file dialog: a lazily grown tree of nodes, one per
// file or folder that was listed or looked up by path, in five columns (name,
// size, kind, date, image properties). Listings, per-file information and
// folder watching come from the information gatherer on its worker; the model
// merges them on the GUI thread. Only the folder of the root path is sorted, by
// a delayed sort that runs once per pass of the event loop; reversing the order
// only changes how view rows map to the ascending list, rows appended since the
// last sort staying at the bottom.
//
// A listing arrives in batches that each repeat the batch before: while the
// folder is as the last merge left it, only the new entries are merged, and a
// sort after entries were only appended merges them into the last sorted list.
//
// Names are compared exactly throughout: Photo.jpg and photo.jpg are two files.

#include <QAbstractItemModel>
#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QRegExp>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "filedialog/FileExtInfo.h"
#include "filedialog/OmbriFileInfoGatherer.h"

class QMimeData;

namespace Ombri {
namespace Document {
namespace FileFormat {

// The path as given (no clean-up is wanted).
QString CleanPath(const QString& path);
// QCoreApplication::translate of `text` in `context`.
QString qt_translate(const char* context, const char* text, const char* disambiguation = nullptr);

class OmbriFileSystemModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Roles {
        FilePathRole = Qt::UserRole + 1,
        FileNameRole = Qt::UserRole + 2,
        FilePermissionsRole = Qt::UserRole + 3,
        DisplayPathRole = Qt::UserRole + 4,
        RelativePathRole = Qt::UserRole + 5
    };

    class OmbriFolderNode;

    class OmbriFileSystemNode {
    public:
        OmbriFileSystemNode(const QFileInfo& info, OmbriFolderNode* parent);
        // With the record already made (addNode's, which would replace the
        // node's own at once).
        OmbriFileSystemNode(PFileExtInfo record, OmbriFolderNode* parent);
        virtual ~OmbriFileSystemNode();
        virtual bool IsDir() const { return false; }

        PImageInfoStruct ImageInfo() const { return info->imageInfo(); }
        QIcon Icon() const { return info->icon(); }
        qint64 Size() const { return IsDir() ? 0 : info->fileInfo().size(); }
        QString Type() const { return info->type(); }
        QDateTime LastModified() const { return info->fileInfo().lastModified(); }

        OmbriFolderNode* parent;
        bool visible = false;
        PFileExtInfo info;
        QString name;  // the key under which the parent holds it (NodeName), once added
        quint64 addedAt = 0;  // the parent's ChangeCount() once added
    };

    class OmbriFileNode : public OmbriFileSystemNode {
    public:
        using OmbriFileSystemNode::OmbriFileSystemNode;
    };

    using NodePtr = std::shared_ptr<OmbriFileSystemNode>;

    class OmbriFolderNode : public OmbriFileSystemNode {
    public:
        using OmbriFileSystemNode::OmbriFileSystemNode;
        bool IsDir() const override { return true; }

        // Lookups by exact name, through a hash beside the ordered list.
        bool Contains(const QString& name) const { return byName.contains(name); }
        NodePtr Child(const QString& name) const { return byName.value(name); }
        int VisibleCount() const { return visibleNames.size(); }
        // The name at a position of the visible list, or an empty string.
        QString VisibleChild(int position) const
        {
            return position >= 0 && position < visibleNames.size() ? visibleNames[position] : QString();
        }
        // The position of an exactly equal name in the visible list, or -1.
        int VisibleLocation(const QString& name) const;
        // Replaces an entry of the same name, else appends.
        void AddChildNode(const NodePtr& node, const QString& name);
        void RemoveChildNode(const QString& name);
        void RenameChild(const QString& oldName, const QString& newName);
        void SetVisibleNames(const QStringList& names);
        void InsertVisibleName(int position, const QString& name);
        void RemoveVisibleName(int position);
        void AppendVisibleName(const QString& name);

        std::vector<std::pair<QString, NodePtr>> children;  // in insertion order
        QStringList visibleNames;
        bool listed = false;
        int firstUnsortedRow = -1;

        // Counts every change of `children`, and those that were not an entry
        // appended at the end (a removal, a replacement, a rename).
        quint64 ChangeCount() const { return changes; }
        quint64 ReshapeCount() const { return reshapes; }

        // What the last sort left, so that the next one after entries were
        // only appended sorts the new entries alone and merges the two lists:
        // the sorted entries (key and node) of the first `sortedChildren`
        // children, by `sortColumn` and the filters of `filterGeneration`.
        struct SortMark {
            bool valid = false;
            int column = 0;
            quint64 filterGeneration = 0;
            quint64 reshapes = 0;
            std::size_t sortedChildren = 0;
            quint64 changes = 0;  // ChangeCount() then
            std::vector<std::pair<QString, OmbriFileSystemNode*>> sorted;
        };
        SortMark sortMark;

    private:
        QHash<QString, NodePtr> byName;
        mutable QHash<QString, int> visiblePositions;
        mutable bool positionsValid = false;
        quint64 changes = 0;
        quint64 reshapes = 0;
    };

    explicit OmbriFileSystemModel(QObject* parent = nullptr);
    ~OmbriFileSystemModel() override;

    QFileIconProvider* iconProvider() const { return m_gatherer.iconProvider(); }
    void setIconProvider(QFileIconProvider* provider) { m_gatherer.setIconProvider(provider); }
    void setResolveSymlinks(bool enable) { m_gatherer.setResolveSymlinks(enable); }
    OmbriFileInfoGatherer& gatherer() { return m_gatherer; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    std::shared_ptr<OmbriFileSystemNode> node(const QModelIndex& index) const;
    std::shared_ptr<OmbriFileSystemNode> node(const QString& path, bool fetch = true) const;
    QModelIndex index(const QString& path, int column = 0) const;
    QModelIndex index(const OmbriFileSystemNode* node) const;
    bool isDir(const QModelIndex& index) const;

    QString rootPath() const { return m_rootDir.path(); }
    QDir rootDirectory() const { return m_rootDir; }
    QModelIndex setRootPath(const QString& path);

    QString name(const QModelIndex& index) const;
    QString size(const QModelIndex& index) const;
    QString type(const QModelIndex& index) const;
    QString time(const QModelIndex& index) const;
    QString imageSize(const QModelIndex& index) const;
    QString filePath(const QModelIndex& index) const;
    QFile::Permissions permissions(const QModelIndex& index) const;

    void sortChildren(int column, const QModelIndex& parent);
    void setFilter(QDir::Filters filters);
    QDir::Filters filter() const { return m_filters; }
    void setNameFilters(const QStringList& patterns);
    QStringList nameFilters() const;
    void setNameFilterDisables(bool enable);
    bool nameFilterDisables() const { return m_nameFilterDisables; }
    bool filtersAcceptsNode(const OmbriFileSystemNode* node) const;
    bool passNameFilters(const OmbriFileSystemNode* node) const;
    void setReadOnly(bool enable) { m_readOnly = enable; }
    bool isReadOnly() const { return m_readOnly; }

    // Deletes the entry; a folder goes with everything in it, hidden entries
    // included. Symbolic links are removed, never followed. True only when
    // everything was removed; otherwise lastRemoveError() names the first path
    // that stayed. The tree follows at the next listing of the parent.
    bool remove(const QModelIndex& index);
    QString lastRemoveError() const { return m_lastRemoveError; }
    // For tests: a removal for which this answers true fails as if refused.
    void setRemoveFailureHook(std::function<bool(const QString&)> hook) { m_removeFails = std::move(hook); }
    QModelIndex mkdir(const QModelIndex& parent, const QString& name);

    // The node's absolute path and its last component ("/" for the root).
    static QString NodePath(const OmbriFileSystemNode* node);
    static QString NodeName(const OmbriFileSystemNode* node);

    NodePtr addNode(OmbriFolderNode* folder, const QFileInfo& info) const;
    // The same with the entry's name (NodeName) already known.
    NodePtr addNode(OmbriFolderNode* folder, const QFileInfo& info, const QString& name) const;
    void addVisibleFiles(OmbriFolderNode* folder, const QStringList& names) const;
    void removeNode(OmbriFolderNode* folder, const QString& name);

public slots:
    void OnGetIndex(const QModelIndex& index);
    void OnUpdateThumbnail(const QString path);

signals:
    void rootPathChanged(QString newPath);
    void fileRenamed(const QString& path, const QString& oldName, const QString& newName);
    void UpdateIndex(const QModelIndex& index);
    void UpdateThumbIndex(const QModelIndex& index);
    void directoryChanged(QString path);

private slots:
    void _q_directoryChanged(const QString& directory, QFileInfoList listOfFiles);
    void _q_performDelayedSort();
    void _q_fileUpdate(QString filePath);

private:
    // View row <-> position in the ascending visible list (its own inverse).
    int translate(const OmbriFolderNode* folder, int row) const;
    void startDelayedSort();
    bool removeEntry(const QString& path);
    bool refuseRemoval(const QString& path);

    // The last listing batch merged (see _q_directoryChanged): the batch of
    // the same listing that follows it repeats its entries, which then need
    // no second look while the folder is as that merge left it.
    struct MergeMark {
        quint64 listing = 0;
        std::weak_ptr<OmbriFileSystemNode> folder;
        int entries = 0;
        quint64 changes = 0;
        QString kept;
    };

    mutable OmbriFileInfoGatherer m_gatherer;
    std::shared_ptr<OmbriFolderNode> m_rootNode;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_sortColumn = 0;
    QDir m_rootDir;
    bool m_rootPathSet = false;
    bool m_sortForced = true;
    QTimer m_sortTimer;
    QDir::Filters m_filters = QDir::AllEntries | QDir::AllDirs | QDir::NoDotAndDotDot;
    bool m_nameFilterDisables = true;
    QStringList m_nameFilterPatterns;
    std::vector<QRegExp> m_nameFilterRegExps;
    bool m_readOnly = true;
    // The root-path folder and its ancestors, nearest first (held, so that the
    // chain never points at a node that a listing dropped).
    std::vector<NodePtr> m_rootChain;
    QString m_lastRemoveError;
    std::function<bool(const QString&)> m_removeFails;
    MergeMark m_lastMerge;
    quint64 m_filterGeneration = 0;  // counts the changes of the filter settings
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
