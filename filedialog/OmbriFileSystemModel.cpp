/*
 * Presents a folder tree to item views, with one node per file or folder, shared by its parent
 * folder and found there by name. Each folder keeps two orders: its children as they were added,
 * and the names it shows, and translate maps between positions in the second and view rows.
 * Listings arrive from the gatherer in batches, are merged into the children without showing them,
 * and start a zero-delay timer whose sort filters the children and rebuilds the shown names.
 * Lookups by path can add nodes too, so even const methods may grow the tree. An invalid index
 * stands for the root node throughout.
 */
#include "filedialog/OmbriFileSystemModel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFont>
#include <QLocale>
#include <QMimeData>
#include <QSet>
#include <QUrl>

#include <algorithm>

#include "filedialog/DisplayPath.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

// Hands the path back as it came, so setRootPath compares the caller's own spelling with the
// stored root.
QString CleanPath(const QString& path)
{
    return path;
}

// The count of -1 tells Qt that the text has no plural form, so a %n in it is left alone.
QString qt_translate(const char* context, const char* text, const char* disambiguation)
{
    return QCoreApplication::translate(context, text, disambiguation, -1);
}

// ---- nodes -------------------------------------------------------------------

OmbriFileSystemModel::OmbriFileSystemNode::OmbriFileSystemNode(const QFileInfo& fileInfo, OmbriFolderNode* parent)
    : parent(parent), info(fileInfo, QString(), QIcon())
{
}

OmbriFileSystemModel::OmbriFileSystemNode::OmbriFileSystemNode(PFileExtInfo record, OmbriFolderNode* parent)
    : parent(parent), info(std::move(record))
{
}

OmbriFileSystemModel::OmbriFileSystemNode::~OmbriFileSystemNode() = default;

// Gives the position of a name among the shown names, or -1 if it is not shown. This is a
// position, not a view row: callers pass it through translate. The name-to-position table is
// rebuilt here on the first question after a change, so a run of changes costs one rebuild.
int OmbriFileSystemModel::OmbriFolderNode::VisibleLocation(const QString& name) const
{
    if (!positionsValid) {
        visiblePositions.clear();
        visiblePositions.reserve(visibleNames.size());
        // Runs backwards so that the first of two equal names wins: for a, b, a the entry for a is
        // written as 2 and then overwritten with 0.
        for (int i = visibleNames.size() - 1; i >= 0; --i)
            visiblePositions.insert(visibleNames[i], i);
        positionsValid = true;
    }
    return visiblePositions.value(name, -1);
}

// Adds a node at the end of the children, the order that later breaks ties in sorting. The node is
// not shown yet; addVisibleFiles or a sort does that.
void OmbriFileSystemModel::OmbriFolderNode::AddChildNode(const NodePtr& node, const QString& name)
{
    // A child of the same name is replaced, so the list and the hash hold one node per name.
    // Replacing counts as a reshape, a plain append does not.
    RemoveChildNode(name);
    node->parent = this;
    node->name = name;
    // The stamp lets addVisibleFiles tell whether the last sort had already seen this child.
    node->addedAt = ++changes;
    children.emplace_back(name, node);
    byName.insert(name, node);
}

// Takes a child out of the list and the hash but leaves the shown names alone; removeNode keeps
// those in step. An unknown name changes nothing, not even the counters.
void OmbriFileSystemModel::OmbriFolderNode::RemoveChildNode(const QString& name)
{
    if (!byName.remove(name))
        return;
    ++changes;
    // Erasing moves the later children forward, so the sort mark's count of sorted children no
    // longer describes the front of the list. sortChildren sees the new reshape count and sorts
    // afresh.
    ++reshapes;
    auto it = std::find_if(children.begin(), children.end(), [&](const auto& e) { return e.first == name; });
    if (it != children.end())
        children.erase(it);
}

// Renames in place, so the child keeps its node and its rank among equals. The name lives in the
// list, in the node and in the hash, and all three must agree because node(index) finds a node by
// its own name.
void OmbriFileSystemModel::OmbriFolderNode::RenameChild(const QString& oldName, const QString& newName)
{
    auto it = std::find_if(children.begin(), children.end(), [&](const auto& e) { return e.first == oldName; });
    if (it == children.end())
        return;
    ++changes;
    // The list kept by the last sort still holds the old name, so it must not be merged again.
    ++reshapes;
    it->first = newName;
    it->second->name = newName;
    byName.remove(oldName);
    byName.insert(newName, it->second);
}

void OmbriFileSystemModel::OmbriFolderNode::SetVisibleNames(const QStringList& names)
{
    visibleNames = names;
    positionsValid = false;
}

// An insertion or a removal shifts the positions of the names behind it, so the whole table is
// marked stale instead of being patched.
void OmbriFileSystemModel::OmbriFolderNode::InsertVisibleName(int position, const QString& name)
{
    visibleNames.insert(position, name);
    positionsValid = false;
}

void OmbriFileSystemModel::OmbriFolderNode::RemoveVisibleName(int position)
{
    visibleNames.removeAt(position);
    positionsValid = false;
}

// Appending moves no other name, so a current table needs just one more entry. If the name is
// already present or the table is stale, the next VisibleLocation rebuilds it.
void OmbriFileSystemModel::OmbriFolderNode::AppendVisibleName(const QString& name)
{
    visibleNames.append(name);
    if (positionsValid && !visiblePositions.contains(name))
        visiblePositions.insert(name, visibleNames.size() - 1);
    else
        positionsValid = false;
}

// The path comes from the entry's own file information, not from the chain of parents. A leading
// double slash is turned into two backslashes, so //host/share becomes \\host/share.
QString OmbriFileSystemModel::NodePath(const OmbriFileSystemNode* node)
{
    QString path = node->info->fileInfo().absoluteFilePath();
    if (path.startsWith(QLatin1String("//")))
        path.replace(0, 2, QStringLiteral("\\\\"));
    return path;
}

// The name given by AddChildNode comes first, since it is the key under which the parent holds the
// node. Nodes without one, such as the root, derive it from the path: the last non-empty section,
// or a slash for the root itself.
QString OmbriFileSystemModel::NodeName(const OmbriFileSystemNode* node)
{
    if (!node->name.isEmpty())
        return node->name;
    const QString path = NodePath(node);
    const QString name = path.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    if (name.isEmpty() && path.startsWith(QLatin1Char('/')))
        return QStringLiteral("/");
    return name;
}

namespace {

// NodeName of an entry's QFileInfo, without building its absolute path where
// the file name tells it.
QString entryName(const QFileInfo& info)
{
    const QString name = info.fileName();
    if (!name.isEmpty())
        return name;
    // The file name is empty for a path that ends in a slash: /usr/ gives usr here, and the root
    // alone gives a slash.
    const QString fromPath = info.absoluteFilePath().section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    return fromPath.isEmpty() ? QStringLiteral("/") : fromPath;
}

} // namespace

// ---- construction -----------------------------------------------------------

OmbriFileSystemModel::OmbriFileSystemModel(QObject* parent)
    : QAbstractItemModel(parent),
      m_rootNode(std::make_shared<OmbriFolderNode>(QFileInfo(QStringLiteral("/")), nullptr))
{
    setObjectName(QStringLiteral("OmbriFileSystemModel"));
    m_sortTimer.setSingleShot(true);
    // With an interval of 0 the sort runs once control is back in the event loop, so several
    // changes made before that share one sort.
    m_sortTimer.setInterval(0);
    // The slot asks the gatherer for deliveringListing, which is non-zero only while this signal
    // is being emitted. It must therefore run directly inside the emission; a queued call would
    // read 0 and merge every batch in full.
    connect(&m_gatherer, &OmbriFileInfoGatherer::newListOfFiles, this, &OmbriFileSystemModel::_q_directoryChanged);
    connect(&m_gatherer, &OmbriFileInfoGatherer::UpdateFile, this, &OmbriFileSystemModel::_q_fileUpdate);
    connect(&m_sortTimer, &QTimer::timeout, this, &OmbriFileSystemModel::_q_performDelayedSort, Qt::QueuedConnection);
}

OmbriFileSystemModel::~OmbriFileSystemModel()
{
    // The worker ends its job before the tree and the gatherer go.
    m_gatherer.StopJobContext();
}

// ---- index mapping ------------------------------------------------------------

int OmbriFileSystemModel::translate(const OmbriFolderNode* folder, int row) const
{
    // The mapping is its own inverse, so the same call turns a view row into a position and a
    // position into a view row. The shown names are stored in ascending order, and descending
    // order exists only in this arithmetic.
    if (m_sortOrder == Qt::AscendingOrder)
        return row;
    const int f = folder->firstUnsortedRow;
    const int n = folder->VisibleCount();
    if (f == -1)
        return n - 1 - row;
    // Only the sorted part is mirrored; names appended since the sort stay at the end, where
    // addVisibleFiles announced them. With 5 names and firstUnsortedRow 3, rows 0, 1, 2 map to 2,
    // 1, 0, while 3 and 4 stay.
    if (row < f)
        return f - 1 - row;
    return row;
}

QModelIndex OmbriFileSystemModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    const NodePtr p = node(parent);
    if (!p || !p->IsDir())
        return QModelIndex();
    const auto* folder = static_cast<const OmbriFolderNode*>(p.get());
    // The row becomes a position, the position a name, and the name a child. A name without a
    // child gives an invalid index.
    const NodePtr child = folder->Child(folder->VisibleChild(translate(folder, row)));
    if (!child)
        return QModelIndex();
    // The index carries a bare pointer, which holds good only as long as the node lives; the
    // folder's list of children is what keeps it alive.
    return createIndex(row, column, child.get());
}

QModelIndex OmbriFileSystemModel::index(const OmbriFileSystemNode* n) const
{
    // A node that the filters hide has no row and so no index, like the root node itself. Callers
    // must expect an invalid index for a node that exists.
    if (!n || !n->parent || n == m_rootNode.get() || !n->visible)
        return QModelIndex();
    const OmbriFolderNode* parent = n->parent;
    const int position = parent->VisibleLocation(NodeName(n));
    if (position < 0)
        return QModelIndex();
    return createIndex(translate(parent, position), 0, const_cast<OmbriFileSystemNode*>(n));
}

// The lookup may create nodes for a path that is on disk but not yet in the tree. A path that
// cannot be resolved leads to the root node and so to an invalid index.
QModelIndex OmbriFileSystemModel::index(const QString& path, int column) const
{
    const NodePtr n = node(path);
    QModelIndex idx = index(n.get());
    if (idx.isValid() && idx.column() != column)
        idx = idx.sibling(idx.row(), column);
    return idx;
}

QModelIndex OmbriFileSystemModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.model() != this)
        return QModelIndex();
    const auto* n = static_cast<const OmbriFileSystemNode*>(child.internalPointer());
    OmbriFolderNode* p = n ? n->parent : nullptr;
    // Entries directly below the root node have an invalid parent index, because the root node has
    // no index of its own.
    if (!p || p == m_rootNode.get() || !p->parent)
        return QModelIndex();
    const int position = p->parent->VisibleLocation(NodeName(p));
    if (position < 0)
        return QModelIndex();
    return createIndex(translate(p->parent, position), 0, p);
}

int OmbriFileSystemModel::rowCount(const QModelIndex& parent) const
{
    // Children hang below column 0 only, as Qt expects of tree models.
    if (parent.column() > 0)
        return 0;
    const NodePtr n = node(parent);
    if (!n || !n->IsDir())
        return 0;
    return static_cast<const OmbriFolderNode*>(n.get())->VisibleCount();
}

int OmbriFileSystemModel::columnCount(const QModelIndex& parent) const
{
    return parent.column() > 0 ? 0 : 5;
}

// Gets the shared pointer by looking up the node's name in its parent, as the index holds only a
// bare one. The index must come from this model and its node must still be alive, since the
// pointer is read here. The result is null if the parent has no child of that name.
std::shared_ptr<OmbriFileSystemModel::OmbriFileSystemNode> OmbriFileSystemModel::node(const QModelIndex& idx) const
{
    if (!idx.isValid() || idx.row() < 0 || idx.column() < 0 || !idx.model())
        return m_rootNode;
    const auto* n = static_cast<const OmbriFileSystemNode*>(idx.internalPointer());
    if (!n->parent)
        return m_rootNode;
    return n->parent->Child(NodeName(n));
}

// Walks from the root node one path element at a time and adds what is missing from disk. The root
// node is also the answer for an empty path, one starting with a colon, a missing entry, or a file
// in the middle of the path, so callers cannot tell these from the root.
std::shared_ptr<OmbriFileSystemModel::OmbriFileSystemNode> OmbriFileSystemModel::node(const QString& path,
                                                                                     bool fetch) const
{
    (void)fetch;
    if (path.isEmpty() || path == QLatin1String("/") || path.startsWith(QLatin1Char(':')))
        return m_rootNode;
    const QString absolute =
        path == m_rootDir.path() ? m_rootDir.absolutePath() : QDir(path).absolutePath();
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return m_rootNode;
    NodePtr current = m_rootNode;
    QString elementPath = QStringLiteral("/");
    // For /home/a the element path grows from /home to /home/ and then to /home/a. A name already
    // in the tree is taken without asking the disk.
    for (const QString& part : parts) {
        elementPath += part;
        auto* folder = static_cast<OmbriFolderNode*>(current.get());
        NodePtr next;
        if (folder->Contains(part)) {
            next = folder->Child(part);
        } else {
            // An element that ends in a colon, as a drive letter does, gets its slash before the
            // disk is asked about it.
            if (elementPath.endsWith(QLatin1Char(':')))
                elementPath += QLatin1Char('/');
            const QFileInfo info(elementPath);
            if (!info.exists())
                return m_rootNode;
            // A node that the filters reject still joins the children, so the walk can go on
            // through a hidden folder; it just gets no row.
            next = addNode(folder, info);
            if (filtersAcceptsNode(next.get()))
                addVisibleFiles(folder, {part});
        }
        // Only the last element may be a file, and the cast at the top of the loop relies on that.
        // Comparing addresses rather than texts keeps the two elements of /a/a apart.
        if (!next->IsDir() && &part != &parts.last())
            return m_rootNode;
        current = next;
        if (!elementPath.endsWith(QLatin1Char('/')))
            elementPath += QLatin1Char('/');
    }
    return current;
}

bool OmbriFileSystemModel::isDir(const QModelIndex& idx) const
{
    if (!idx.isValid())
        return true;
    const NodePtr n = node(idx);
    return n && n->IsDir();
}

// ---- tree maintenance -----------------------------------------------------------

OmbriFileSystemModel::NodePtr OmbriFileSystemModel::addNode(OmbriFolderNode* folder, const QFileInfo& info) const
{
    return addNode(folder, info, entryName(info));
}

OmbriFileSystemModel::NodePtr OmbriFileSystemModel::addNode(OmbriFolderNode* folder, const QFileInfo& info,
                                                             const QString& name) const
{
    // The node class must agree with IsDir, because many methods cast to a folder node on its
    // word. QFileInfo follows links here, so a link to a folder becomes a folder node.
    const bool dir = info.isDir();
    PFileExtInfo record = m_gatherer.getInfo(info);
    NodePtr n;
    if (dir)
        n = std::make_shared<OmbriFolderNode>(std::move(record), folder);
    else
        n = std::make_shared<OmbriFileNode>(std::move(record), folder);
    folder->AddChildNode(n, name);
    return n;
}

// Shows children at the end of the list, unsorted, until the next sort puts them in place. The
// list of names must not be empty, or the announced range would end before it begins.
void OmbriFileSystemModel::addVisibleFiles(OmbriFolderNode* folder, const QStringList& names) const
{
    auto* self = const_cast<OmbriFileSystemModel*>(this);
    const QModelIndex parentIndex = index(folder);
    // If the folder itself has no index, views know none of its rows, and the insertion is not
    // announced.
    const bool shown = folder == m_rootNode.get() || parentIndex.isValid();
    if (shown)
        self->beginInsertRows(parentIndex, folder->VisibleCount(), folder->VisibleCount() + names.size() - 1);
    // The first append after a sort marks where the unsorted tail begins; later ones leave the
    // mark, so the tail grows until sortChildren resets it to -1.
    if (folder->firstUnsortedRow == -1)
        folder->firstUnsortedRow = folder->VisibleCount();
    for (const QString& name : names) {
        folder->AppendVisibleName(name);
        if (const NodePtr child = folder->Child(name)) {
            // A child that the last sort looked at changes outside it: the
            // next sort starts afresh.
            if (child->addedAt <= folder->sortMark.changes)
                folder->sortMark.valid = false;
            child->visible = true;
        }
    }
    if (shown)
        self->endInsertRows();
}

// Removes a child together with its shown name, and announces the removal if views can see the
// row.
void OmbriFileSystemModel::removeNode(OmbriFolderNode* folder, const QString& name)
{
    const QModelIndex parentIndex = index(folder);
    const bool hidden = folder != m_rootNode.get() && !parentIndex.isValid();
    const int position = folder->VisibleLocation(name);
    const bool announce = position >= 0 && !hidden;
    // Views want the row, not the position, and want to hear of it before the data changes, so
    // both steps come ahead of the removal.
    if (announce) {
        const int row = translate(folder, position);
        beginRemoveRows(parentIndex, row, row);
    }
    folder->RemoveChildNode(name);
    if (position >= 0 && position < folder->VisibleCount()) {
        folder->RemoveVisibleName(position);
        // The appended rows stay below the sorted ones: one sorted row fewer.
        if (position < folder->firstUnsortedRow)
            --folder->firstUnsortedRow;
    }
    if (announce)
        endRemoveRows();
}

// ---- root path and fetching -----------------------------------------------------

QModelIndex OmbriFileSystemModel::setRootPath(const QString& newPath)
{
    const QString path = CleanPath(newPath);
    const QDir newDir(path);
    // Set even if the call ends early below, because any call at all is what allows fetchMore to
    // list folders.
    m_rootPathSet = true;
    if ((!newPath.isEmpty() && path.isEmpty()) || m_rootDir.path() == path)
        return index(rootPath());
    const bool showDrives = path.isEmpty();
    if (!showDrives && !newDir.exists())
        return index(rootPath());
    const QString oldRoot = rootPath();
    // A default QDir has the path ".", which means that no root was chosen before.
    if (!oldRoot.isEmpty() && oldRoot != QLatin1String(".")) {
        // The old root is no longer watched, so changes there would go unnoticed. Clearing its
        // listed flag makes the next visit list it again.
        m_gatherer.removePath(oldRoot);
        const NodePtr old = node(oldRoot);
        if (old->IsDir())
            static_cast<OmbriFolderNode*>(old.get())->listed = false;
    }
    m_rootDir = newDir;
    QModelIndex newRoot;
    // A QDir built from an empty string has the path ".", so the path is emptied by hand.
    // Otherwise a second call with an empty path would not be seen as unchanged.
    if (showDrives)
        m_rootDir.setPath(QString());
    else
        newRoot = index(path);
    // The chain runs from the new root folder up to its topmost ancestor, so /home/a/pics gives
    // pics, a, home. The shared pointers keep these nodes alive while the root path stands.
    m_rootChain.clear();
    for (QModelIndex i = newRoot; i.isValid(); i = i.parent())
        m_rootChain.push_back(node(i));
    fetchMore(newRoot);
    emit rootPathChanged(path);
    // Column and direction have not changed, so without this flag sort would return at once.
    m_sortForced = true;
    startDelayedSort();
    return newRoot;
}

bool OmbriFileSystemModel::canFetchMore(const QModelIndex& parent) const
{
    // True until the folder's listing has been requested, even for a folder that will turn out to
    // be empty.
    const NodePtr n = node(parent);
    return n && n->IsDir() && !static_cast<const OmbriFolderNode*>(n.get())->listed;
}

void OmbriFileSystemModel::fetchMore(const QModelIndex& parent)
{
    // Until a root path is set, a view that is merely attached does not start reading the disk.
    if (!m_rootPathSet)
        return;
    const NodePtr n = node(parent);
    if (!n || !n->IsDir())
        return;
    auto* folder = static_cast<OmbriFolderNode*>(n.get());
    if (folder->listed)
        return;
    // Set before the request goes out, so that further calls made while the worker is busy do not
    // queue the folder again.
    folder->listed = true;
    m_gatherer.list(filePath(parent));
}

// ---- merging listings -------------------------------------------------------------

void OmbriFileSystemModel::_q_directoryChanged(const QString& directory, QFileInfoList listOfFiles)
{
    // node() answers an empty path with the root node, so a list without a folder name would be
    // merged there and would drop the children it does not mention.
    if (directory.trimmed().isEmpty())
        return;
    // Holding the shared pointer keeps the folder alive until the merge is done.
    const NodePtr folderPtr = node(directory);
    if (!folderPtr->IsDir())
        return;
    auto* folder = static_cast<OmbriFolderNode*>(folderPtr.get());
    // The child on the way to the root-path folder stays, listed or not.
    QString kept;
    // With the chain pics, a, home, a listing of /home keeps a, and one of /home/a keeps pics.
    for (std::size_t i = 1; i < m_rootChain.size(); ++i)
        if (m_rootChain[i].get() == folder)
            kept = NodeName(m_rootChain[i - 1].get());
    // A batch repeats the entries of the batch of its listing before it. When
    // that batch was the last one merged, here, and nothing changed the
    // folder's children since, its entries are all children and every child
    // is one of them or the kept one: the merge is that of the new entries,
    // and none is stale.
    const quint64 listing = m_gatherer.deliveringListing();
    // The weak pointer guards against a folder that was destroyed and replaced by another one at
    // the same address. The change count catches children that a path lookup, a rename or a new
    // folder brought in between two batches.
    const bool continues = listing != 0 && m_lastMerge.listing == listing && m_lastMerge.folder.lock() == folderPtr &&
                           m_lastMerge.changes == folder->ChangeCount() && m_lastMerge.kept == kept &&
                           m_lastMerge.entries <= listOfFiles.size();
    if (continues) {
        // If the last batch had 17 entries and this one has 50, the loop looks at the 33 from
        // number 17 on.
        for (int i = m_lastMerge.entries; i < listOfFiles.size(); ++i) {
            const QFileInfo& info = listOfFiles[i];
            const QString name = entryName(info);
            if (!folder->Contains(name))
                addNode(folder, info, name);
        }
    } else {
        QSet<QString> listed;
        listed.reserve(listOfFiles.size());
        for (const QFileInfo& info : listOfFiles) {
            const QString name = entryName(info);
            // An entry already in the tree keeps its node, and with it the indexes that point
            // there.
            if (!folder->Contains(name))
                addNode(folder, info, name);
            listed.insert(name);
        }
        // The names are gathered first because removeNode erases from the very list this loop runs
        // over.
        QStringList stale;
        for (const auto& entry : folder->children)
            if (!listed.contains(entry.first) && entry.first != kept)
                stale.append(entry.first);
        for (const QString& name : stale)
            removeNode(folder, name);
    }
    // Recorded last, so that the change count includes the additions and removals just made;
    // otherwise the next batch would not be taken as a continuation.
    m_lastMerge.listing = listing;
    m_lastMerge.folder = folderPtr;
    m_lastMerge.entries = listOfFiles.size();
    m_lastMerge.changes = folder->ChangeCount();
    m_lastMerge.kept = kept;
    m_sortForced = true;
    startDelayedSort();
}

// Column 4 holds the image properties, the cell that changes when the worker has read a file. The
// index is invalid if the file is not shown.
void OmbriFileSystemModel::_q_fileUpdate(QString filePath)
{
    emit UpdateIndex(index(filePath, 4));
}

void OmbriFileSystemModel::OnUpdateThumbnail(const QString path)
{
    emit UpdateThumbIndex(index(path, 0));
}

// Brings the file's waiting image-information request to the front of the gatherer's queue.
void OmbriFileSystemModel::OnGetIndex(const QModelIndex& idx)
{
    m_gatherer.MoveToBegin(filePath(idx));
}

// ---- cell texts -------------------------------------------------------------------

QString OmbriFileSystemModel::name(const QModelIndex& idx) const
{
    if (!idx.isValid())
        return m_rootNode->info->displayName();
    const NodePtr n = node(idx);
    return n ? n->info->displayName() : QString();
}

QString OmbriFileSystemModel::filePath(const QModelIndex& idx) const
{
    if (!idx.isValid())
        return QStringLiteral("/");
    const NodePtr n = node(idx);
    return n ? NodePath(n.get()) : QStringLiteral("/");
}

QString OmbriFileSystemModel::size(const QModelIndex& idx) const
{
    if (!idx.isValid())
        return QString();
    const NodePtr n = node(idx);
    if (!n)
        return QString();
    if (n->IsDir())
        return QStringLiteral("--");
    const qint64 bytes = n->Size();
    const QLocale locale;
    const qint64 kb = 1024, mb = kb * 1024, gb = mb * 1024, tb = gb * 1024;
    // Units are tried from the largest down, with fewer decimals for smaller units: three for TB,
    // two for GB, one for MB, none below. 1572864 bytes thus read as 1.5 MB. The translation
    // context is that of Qt's own file model.
    if (bytes >= tb)
        return QCoreApplication::translate("QFileSystemModel", "%1 TB").arg(locale.toString(double(bytes) / double(tb), 'f', 3));
    if (bytes >= gb)
        return QCoreApplication::translate("QFileSystemModel", "%1 GB").arg(locale.toString(double(bytes) / double(gb), 'f', 2));
    if (bytes >= mb)
        return QCoreApplication::translate("QFileSystemModel", "%1 MB").arg(locale.toString(double(bytes) / double(mb), 'f', 1));
    if (bytes < kb)
        return QCoreApplication::translate("QFileSystemModel", "%1 bytes").arg(locale.toString(bytes));
    // Integer division rounds down, so 1536 bytes read as 1 KB.
    return QCoreApplication::translate("QFileSystemModel", "%1 KB").arg(locale.toString(bytes / kb));
}

QString OmbriFileSystemModel::type(const QModelIndex& idx) const
{
    if (!idx.isValid())
        return QString();
    const NodePtr n = node(idx);
    return n ? n->Type() : QString();
}

QString OmbriFileSystemModel::time(const QModelIndex& idx) const
{
    if (!idx.isValid())
        return QString();
    const NodePtr n = node(idx);
    return n ? QLocale::system().toString(n->LastModified(), QLocale::ShortFormat) : QString();
}

QString OmbriFileSystemModel::imageSize(const QModelIndex& idx) const
{
    if (!idx.isValid())
        return QString();
    const NodePtr n = node(idx);
    if (!n || !n->info->imageInfo())
        return QString();
    const ImageInfoStruct& i = *n->ImageInfo();
    // The third number is bits per pixel: 8 bits in 3 samples at 640 by 480 gives 640 x 480 x 24.
    return QStringLiteral("%1 x %2 x %3").arg(i.width).arg(i.height).arg(i.bitsPerSample * i.samplesPerPixel);
}

QFile::Permissions OmbriFileSystemModel::permissions(const QModelIndex& idx) const
{
    const NodePtr n = node(idx);
    if (!n)
        return {};
    QFile::Permissions p(n->info->permissions());
    // The mask covers Qt's write bits for owner, user, group and others, so a read-only model
    // turns 0x6666 into 0x4444.
    if (m_readOnly)
        p &= ~QFile::Permissions(0x2222);
    return p;
}

QVariant OmbriFileSystemModel::data(const QModelIndex& idx, int role) const
{
    if (idx.isValid() && idx.model() != this)
        return QVariant();
    // An invalid index is the root: it has a name and a drive icon and answers no other role.
    if (!idx.isValid()) {
        if (role == Qt::DisplayRole)
            return m_rootNode->info->displayName();
        if (role == Qt::DecorationRole)
            return iconProvider()->icon(QFileIconProvider::Drive);
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (idx.column()) {
        case 0:
            return name(idx);
        case 1:
            return size(idx);
        case 2:
            return type(idx);
        case 3:
            return time(idx);
        case 4:
            if (isDir(idx))
                return QVariant();
            return imageSize(idx);
        default:
            return QVariant();
        }
    case Qt::DecorationRole:
        if (idx.column() == 0) {
            const NodePtr n = node(idx);
            QIcon icon = n ? n->Icon() : QIcon();
            // An entry whose record has no icon gets the provider's general folder or file icon.
            if (icon.isNull())
                icon = iconProvider()->icon(isDir(idx) ? QFileIconProvider::Folder : QFileIconProvider::File);
            return icon;
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        if (idx.column() == 1)
            return int(Qt::AlignRight);
        return QVariant();
    case FilePathRole:
        return filePath(idx);
    case FileNameRole:
        return name(idx);
    case FilePermissionsRole:
        return int(permissions(idx));
    case DisplayPathRole:
        return GetDisplayPath(filePath(idx));
    case RelativePathRole:
        return GetRelativePath(rootPath(), filePath(idx));
    default:
        return QVariant();
    }
}

QVariant OmbriFileSystemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    switch (role) {
    case Qt::DecorationRole:
        return QIcon();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft);
    case Qt::FontRole:
        // The column that sorts is shown with a bold heading; 75 is bold on Qt 5's weight scale.
        if (section == m_sortColumn) {
            QFont font;
            font.setWeight(75);
            return font;
        }
        return QVariant();
    case Qt::DisplayRole:
        if (orientation != Qt::Horizontal)
            return QVariant();
        switch (section) {
        case 0:
            return QCoreApplication::translate("OmbriFileSystemModel", "Name");
        case 1:
            return QCoreApplication::translate("OmbriFileSystemModel", "Size");
        case 2:
            // The third argument is a note that belongs to the translation key; if it changes,
            // existing translations of this heading are no longer found.
            return QCoreApplication::translate("OmbriFileSystemModel", "Kind", "Match OS X Finder");
        case 3:
            return QCoreApplication::translate("OmbriFileSystemModel", "Date Modified");
        case 4:
            return QCoreApplication::translate("OmbriFileSystemModel", "Image Properties");
        default:
            return QVariant();
        }
    default:
        return QVariant();
    }
}

// ---- sorting ------------------------------------------------------------------------

namespace {

using Node = OmbriFileSystemModel::OmbriFileSystemNode;

// Four zeros count as no information; one non-zero field is enough to rank the entry among the
// images.
bool hasImageInfo(const ImageInfoStruct& i)
{
    return i.width != 0 || i.height != 0 || i.bitsPerSample != 0 || i.samplesPerPixel != 0;
}

// QString::compare(a, b, Qt::CaseInsensitive) < 0, which costs some hundred
// instructions per pair of names. Equal code units fold alike and are passed
// over; where two differ and both are ASCII, whose case folding maps A-Z to
// a-z and nothing else, the plain loop answers; any other character (some
// fold to ASCII letters, as the Kelvin sign to k) hands the pair to
// QString::compare.
bool nameBefore(const QString& a, const QString& b)
{
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    const int n = std::min(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        uint u = x[i].unicode(), v = y[i].unicode();
        if (u == v)
            continue;
        if ((u | v) >= 0x80)
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        // The subtraction is unsigned, so one comparison covers both ends of A to Z: B gives 1,
        // while the digit 0 wraps round to a huge number and fails.
        if (u - 'A' < 26u)
            u += 'a' - 'A';
        if (v - 'A' < 26u)
            v += 'a' - 'A';
        if (u != v)
            return u < v;
    }
    // One name is the beginning of the other, and the shorter comes first: img before img1.
    return a.size() < b.size();
}

// Strict "a before b" of each column; entries it does not separate keep their order.
bool before(int column, const Node* a, const Node* b)
{
    switch (column) {
    case 0:
        return nameBefore(OmbriFileSystemModel::NodeName(a), OmbriFileSystemModel::NodeName(b));
    case 1:
        // Folders go before files when sorting by size, and rank as equal among themselves, so
        // they keep the order in which they were added.
        if (a->IsDir() != b->IsDir())
            return a->IsDir();
        if (a->IsDir())
            return false;
        return a->Size() < b->Size();
    case 2:
        return a->Type() < b->Type();
    case 3:
        return a->LastModified() < b->LastModified();
    case 4: {
        // Ranks folders first, then files with image information, then by bits per pixel, by area
        // and finally by width. Each step is reached only on a tie in the one before.
        if (a->IsDir() != b->IsDir())
            return a->IsDir();
        const ImageInfoStruct& x = *a->ImageInfo();
        const ImageInfoStruct& y = *b->ImageInfo();
        const bool hx = hasImageInfo(x), hy = hasImageInfo(y);
        if (hx != hy)
            return hx;
        const qint64 bx = qint64(x.bitsPerSample) * x.samplesPerPixel, by = qint64(y.bitsPerSample) * y.samplesPerPixel;
        if (bx != by)
            return bx < by;
        // Widened before multiplying, because 50000 by 50000 is 2500000000, more than a 32-bit int
        // can hold.
        const qint64 ax = qint64(x.width) * x.height, ay = qint64(y.width) * y.height;
        if (ax != ay)
            return ax < ay;
        return x.width < y.width;
    }
    default:
        return false;
    }
}

} // namespace

// Rebuilds the shown names of one folder from the children that pass the filters, always in
// ascending order. It sends no signals: sort wraps it in the layout change that views need.
void OmbriFileSystemModel::sortChildren(int column, const QModelIndex& parent)
{
    const NodePtr p = node(parent);
    if (!p || !p->IsDir())
        return;
    auto* folder = static_cast<OmbriFolderNode*>(p.get());
    if (folder->children.empty())
        return;
    using Entry = std::pair<QString, Node*>;
    // Keys are compared where the rule reads names, so that each node's name is
    // computed once rather than at every comparison.
    const auto less = [column](const Entry& a, const Entry& b) {
        if (column == 0)
            return nameBefore(a.first, b.first);
        return before(column, a.second, b.second);
    };
    // The stable sort of all children is the last sort's list merged with the
    // sorted entries appended since (on equal keys the older first, as their
    // insertion order says), while that list still holds: the same column and
    // filters, children only appended, and keys that do not change (image
    // information arrives at any time, so column 4 always sorts afresh).
    OmbriFolderNode::SortMark& mark = folder->sortMark;
    const bool reuse = column != 4 && mark.valid && mark.column == column &&
                       mark.filterGeneration == m_filterGeneration && mark.reshapes == folder->ReshapeCount() &&
                       mark.sortedChildren <= folder->children.size();
    std::vector<Entry> added;
    added.reserve(folder->children.size() - (reuse ? mark.sortedChildren : 0));
    // If the last sort covered 17 children and there are now 50, only the 33 new ones are filtered
    // and sorted before the merge.
    for (std::size_t i = reuse ? mark.sortedChildren : 0; i < folder->children.size(); ++i) {
        const auto& entry = folder->children[i];
        if (filtersAcceptsNode(entry.second.get()))
            added.emplace_back(entry.first, entry.second.get());
        else
            entry.second->visible = false;
    }
    // The sort must be stable, since before() calls many pairs equal and those are to stay in the
    // order they were added.
    std::stable_sort(added.begin(), added.end(), less);
    std::vector<Entry> list;
    if (reuse) {
        list.reserve(mark.sorted.size() + added.size());
        // On equal keys std::merge takes from the first range, which keeps older entries ahead.
        // The moved-from strings in the mark are replaced at the end.
        std::merge(std::make_move_iterator(mark.sorted.begin()), std::make_move_iterator(mark.sorted.end()),
                   std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()),
                   std::back_inserter(list), less);
    } else {
        list = std::move(added);
    }
    QStringList names;
    names.reserve(int(list.size()));
    for (const auto& entry : list) {
        names.append(entry.first);
        entry.second->visible = true;
    }
    folder->SetVisibleNames(names);
    // No unsorted tail is left, so translate mirrors the whole list again in descending order.
    folder->firstUnsortedRow = -1;
    mark.valid = true;
    mark.column = column;
    mark.filterGeneration = m_filterGeneration;
    mark.reshapes = folder->ReshapeCount();
    mark.changes = folder->ChangeCount();
    mark.sortedChildren = folder->children.size();
    // The kept list holds bare node pointers. They are not used after a child was removed or
    // replaced, because that raises the reshape count and rules out reuse.
    mark.sorted = std::move(list);
}

// Sorts the root-path folder and moves the persistent indexes along with their entries. Other
// folders keep the order of their shown names.
void OmbriFileSystemModel::sort(int column, Qt::SortOrder order)
{
    if (order == m_sortOrder && column == m_sortColumn && !m_sortForced)
        return;
    emit layoutAboutToBeChanged();
    const QModelIndexList oldList = persistentIndexList();
    // Rows are about to change meaning, so each persistent index is remembered by its node and
    // column. The bare pointers hold because sorting removes no child.
    std::vector<std::pair<const OmbriFileSystemNode*, int>> remembered;
    remembered.reserve(std::size_t(oldList.size()));
    for (const QModelIndex& i : oldList)
        remembered.emplace_back(node(i).get(), i.column());
    // If only the direction changes, the stored order stays as it is and translate reverses the
    // rows.
    if (!(column == m_sortColumn && order != m_sortOrder && !m_sortForced)) {
        sortChildren(column, index(rootPath()));
        m_sortColumn = column;
        m_sortForced = false;
    }
    // Must come before the new indexes are built, since translate reads it to compute their rows.
    m_sortOrder = order;
    QModelIndexList newList;
    newList.reserve(oldList.size());
    for (const auto& r : remembered) {
        // An entry that the filters now reject yields an invalid index, which ends the persistent
        // index for it.
        QModelIndex i = index(r.first);
        if (i.isValid() && r.second != 0)
            i = i.sibling(i.row(), r.second);
        newList.append(i);
    }
    changePersistentIndexList(oldList, newList);
    emit layoutChanged();
}

void OmbriFileSystemModel::_q_performDelayedSort()
{
    // Column and direction are the current ones, so this does something only while m_sortForced is
    // set.
    sort(m_sortColumn, m_sortOrder);
}

void OmbriFileSystemModel::startDelayedSort()
{
    // A running timer is not restarted, so a steady flow of batches cannot keep pushing the sort
    // back.
    if (!m_sortTimer.isActive())
        m_sortTimer.start(0);
}

// ---- filtering ------------------------------------------------------------------------

bool OmbriFileSystemModel::filtersAcceptsNode(const OmbriFileSystemNode* n) const
{
    const QDir::Filters f = m_filters;
    const QDir::Filters permissionFlags = f & (QDir::Readable | QDir::Writable | QDir::Executable);
    // With none or all three of the permission flags set, permissions are not looked at.
    const bool byPermissions = permissionFlags != 0 && permissionFlags != (QDir::Readable | QDir::Writable | QDir::Executable);
    const QString nodeName = NodeName(n);
    const bool dot = nodeName == QLatin1String(".") || nodeName == QLatin1String("..");
    const QFileInfo& info = n->info->fileInfo();
    if (!(f & QDir::Hidden) && !dot && info.isHidden())
        return false;
    if (!(f & QDir::System) && n->info->isSystem())
        return false;
    if (!(f & (QDir::Dirs | QDir::AllDirs)) && n->IsDir())
        return false;
    // Something that is neither a folder nor a regular file, such as a socket, is not held back by
    // this test.
    if (!(f & QDir::Files) && info.isFile())
        return false;
    if ((f & QDir::NoSymLinks) && info.isSymLink())
        return false;
    if (byPermissions) {
        // Read only here: the permissions cost the entry's stat.
        const int perms = n->info->permissions();
        // A missing flag rejects entries that do have that permission: with Readable alone, a file
        // that may also be written is left out.
        if (!(f & QDir::Readable) && (perms & QFile::ReadUser))
            return false;
        if (!(f & QDir::Writable) && (perms & QFile::WriteUser))
            return false;
        if (!(f & QDir::Executable) && (perms & QFile::ExeUser))
            return false;
    }
    if ((f & (QDir::NoDot | QDir::NoDotDot)) && dot)
        return false;
    // When name filters only disable, entries that do not match keep their rows, and flags() greys
    // them out.
    return m_nameFilterDisables || passNameFilters(n);
}

bool OmbriFileSystemModel::passNameFilters(const OmbriFileSystemNode* n) const
{
    if (m_nameFilterRegExps.empty())
        return true;
    // With AllDirs set, folders escape the name patterns, so one can still go into them while only
    // certain files are shown.
    if (n->IsDir() && (m_filters & QDir::AllDirs))
        return true;
    const QString nodeName = NodeName(n);
    // A single matching pattern is enough, but it must cover the whole name: *.png takes a.png and
    // not a.png.bak.
    for (const QRegExp& re : m_nameFilterRegExps)
        if (re.exactMatch(nodeName))
            return true;
    return false;
}

void OmbriFileSystemModel::setNameFilters(const QStringList& patterns)
{
    m_nameFilterPatterns = patterns;
    m_nameFilterRegExps.clear();
    // Letter case is fixed into the expressions when they are built, so a later change of the
    // filter flags has to build them again.
    const Qt::CaseSensitivity cs = (m_filters & QDir::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const QString& p : patterns)
        m_nameFilterRegExps.emplace_back(p, cs, QRegExp::Wildcard);
    // The new number keeps sortChildren from merging into a list that was chosen under the old
    // patterns.
    ++m_filterGeneration;
    m_sortForced = true;
    startDelayedSort();
}

QStringList OmbriFileSystemModel::nameFilters() const
{
    return m_nameFilterPatterns;
}

void OmbriFileSystemModel::setFilter(QDir::Filters filters)
{
    if (filters == m_filters)
        return;
    m_filters = filters;
    ++m_filterGeneration;
    // Rebuilds the expressions with the new case rule, which is why m_filters is set first.
    setNameFilters(nameFilters());
    m_sortForced = true;
    startDelayedSort();
}

void OmbriFileSystemModel::setNameFilterDisables(bool enable)
{
    if (enable == m_nameFilterDisables)
        return;
    m_nameFilterDisables = enable;
    ++m_filterGeneration;
    m_sortForced = true;
    startDelayedSort();
}

Qt::ItemFlags OmbriFileSystemModel::flags(const QModelIndex& idx) const
{
    Qt::ItemFlags f = QAbstractItemModel::flags(idx);
    if (!idx.isValid())
        return f;
    const NodePtr n = node(idx);
    if (!n)
        return f;
    // A greyed-out entry leaves here with neither drag nor edit added.
    if (m_nameFilterDisables && !passNameFilters(n.get())) {
        f &= ~Qt::ItemIsEnabled;
        return f;
    }
    if (idx.column() == 0)
        f |= Qt::ItemIsDragEnabled;
    // The permissions come last in the condition, so they are read only for the name column of a
    // model that can be changed. Only folders accept drops.
    if (!m_readOnly && idx.column() == 0 && (n->info->permissions() & QFile::WriteUser)) {
        f |= Qt::ItemIsEditable;
        if (n->IsDir())
            f |= Qt::ItemIsDropEnabled;
    }
    return f;
}

QStringList OmbriFileSystemModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData* OmbriFileSystemModel::mimeData(const QModelIndexList& indexes) const
{
    QList<QUrl> urls;
    // A selected row brings one index per column; taking column 0 alone gives one address per
    // entry.
    for (const QModelIndex& i : indexes)
        if (i.column() == 0)
            urls.append(QUrl::fromLocalFile(filePath(i)));
    // The caller takes over the new object.
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

// ---- file operations --------------------------------------------------------------------

bool OmbriFileSystemModel::setData(const QModelIndex& idx, const QVariant& value, int role)
{
    // Renames the entry on disk first and touches the tree only if that worked. flags() decides
    // whether editing is allowed, which covers the read-only model and missing write permission.
    if (!idx.isValid() || idx.column() != 0 || role != Qt::EditRole || !(flags(idx) & Qt::ItemIsEditable))
        return false;
    const QString newName = value.toString();
    const NodePtr n = node(idx);
    const QString oldName = NodeName(n.get());
    if (newName == data(idx, Qt::DisplayRole).toString())
        return true;
    const QString parentPath = filePath(idx.parent());
    // A slash in the new name would move the entry to another folder instead of renaming it.
    if (newName.isEmpty() || newName.contains(QLatin1Char('/')) || !QDir(parentPath).rename(oldName, newName))
        return false;
    OmbriFolderNode* folder = n->parent;
    // A node left under the new name by an entry that has gone from the disk.
    if (folder->Contains(newName))
        removeNode(folder, newName);
    // Looked up after the removal above, which may have shifted the position by one.
    const int p = folder->VisibleLocation(oldName);
    if (p >= 0 && p < folder->VisibleCount())
        folder->RemoveVisibleName(p);
    // Exactly this entry: a name that differs in letter case is another file.
    if (const NodePtr entry = folder->Child(oldName)) {
        folder->RenameChild(oldName, newName);
        // The old record still holds the old path, and NodePath reads the path from there.
        entry->info = m_gatherer.getInfo(QFileInfo(QDir(parentPath), newName));
        entry->visible = true;
    }
    // The new name takes the old one's place, so the number of sorted rows stays right.
    folder->InsertVisibleName(p >= 0 ? p : 0, newName);
    startDelayedSort();
    emit fileRenamed(parentPath, oldName, newName);
    return true;
}

// Keeps the first failure only. As the contents of a folder go before the folder, the path kept is
// the entry that blocked the removal and not the folders around it that failed in turn.
bool OmbriFileSystemModel::refuseRemoval(const QString& path)
{
    if (m_lastRemoveError.isEmpty())
        m_lastRemoveError = path;
    return false;
}

// Deletes an entry with everything below it, deepest first, and reports whether all of it went.
bool OmbriFileSystemModel::removeEntry(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        return refuseRemoval(path);
    // A link of any kind (to a file or a folder, dangling or looping) is an
    // entry of its own: it goes, and what it names stays.
    if (!S_ISDIR(st.st_mode)) {
        // If the optional m_removeFails returns true, the entry counts as failed and the disk is
        // not touched.
        if ((m_removeFails && m_removeFails(path)) || ::unlink(native.constData()) != 0)
            return refuseRemoval(path);
        return true;
    }
    bool ok = true;
    QStringList entries;
    // Hidden and system entries must be listed too, including dangling links, because rmdir
    // refuses a folder that still holds anything.
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The names are collected before anything is deleted, so the iterator does not walk a folder
    // that is changing.
    while (it.hasNext())
        entries.append(it.next());
    // The call stands left of the && so that the remaining entries are still removed after one has
    // failed.
    for (const QString& entry : entries)
        ok = removeEntry(entry) && ok;
    if ((m_removeFails && m_removeFails(path)) || ::rmdir(native.constData()) != 0)
        return refuseRemoval(path);
    return ok;
}

// Works on the disk alone; the node goes when a later listing of its folder no longer names it.
// The error of an earlier call is cleared first, and the root, which is the invalid index, is
// refused.
bool OmbriFileSystemModel::remove(const QModelIndex& idx)
{
    const QString path = filePath(idx);
    m_lastRemoveError.clear();
    m_gatherer.removePath(path);
    if (!idx.isValid())
        return refuseRemoval(path);
    return removeEntry(path);
}

QModelIndex OmbriFileSystemModel::mkdir(const QModelIndex& parent, const QString& name)
{
    if (!parent.isValid())
        return parent;
    const QDir dir(filePath(parent));
    if (!dir.mkdir(name))
        return QModelIndex();
    const NodePtr p = node(parent);
    if (!p || !p->IsDir())
        return QModelIndex();
    auto* folder = static_cast<OmbriFolderNode*>(p.get());
    // The new folder joins the tree at once instead of waiting for the next listing.
    addNode(folder, QFileInfo(dir, name));
    // Shown without asking the filters, so that the caller gets a valid index; the next full sort
    // of the folder applies them.
    addVisibleFiles(folder, {name});
    return index(folder->Child(name).get());
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
