#pragma once
// The background reader behind the file dialog's model: it lists folders on a
// low-priority worker and hands the entries back in growing batches (after the
// 17th, 50th, 115th, ... entry, and the whole list at the end), reads every
// listed file's image information through a silent registry of its own, and
// lists a watched folder again when it changes. On the GUI thread it builds each
// entry's shared information record (getInfo).
//
// Folder requests go before image information; the newest folder first, one
// whose listing was cancelled by a request for another folder at the back.

#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <list>

#include "filedialog/FileExtInfo.h"
#include "filedialog/WorkJobContext.h"
#include "fileformat/registry/FileFormatManager.h"

class QFileSystemWatcher;

namespace Ombri {
namespace Document {
namespace FileFormat {

class OmbriFileInfoGatherer : public QObject, public WorkJobContext {
    Q_OBJECT
public:
    // Report codes of the worker.
    enum { CodeCancelled = 0, CodeBatch = 1, CodeImageInfo = 2 };
    // Request kinds of FillJobData: a folder (data: zero-terminated UTF-16
    // path) and a file (data: a PFileExtInfo).
    enum { KindFolder = 0, KindFile = 1 };

    explicit OmbriFileInfoGatherer(QObject* parent = nullptr);
    ~OmbriFileInfoGatherer() override;

    // The record of one entry, with the icon provider's type text and icon and
    // the permissions of this process; a file's image information is queued.
    PFileExtInfo getInfo(const QFileInfo& info);
    // Stops watching a folder.
    void removePath(const QString& path);
    // Moves the pending image-information request of `path` to the front and
    // enables the worker; drops the first stale request found before it.
    void MoveToBegin(const QString& path);
    void setIconProvider(QFileIconProvider* provider);
    QFileIconProvider* iconProvider() const;
    // Symbolic links are never resolved.
    bool resolveSymlinks() const { return false; }
    void setResolveSymlinks(bool) {}
    // The user bits describe what this process may do with the entry.
    QFile::Permissions translatePermissions(const QFileInfo& info) const;

    // While newListOfFiles of a batch is emitted: a number that names the
    // listing the batch belongs to (each listing of a folder has its own, and
    // every batch of one listing starts with the entries of the batch before
    // it); 0 at any other time.
    quint64 deliveringListing() const { return m_deliveringListing; }

    // The queues as they stand (for tests), under the worker's mutex.
    QStringList queuedFolders();
    QStringList queuedFiles();

public slots:
    // Queues a listing of `path` at the front; a non-empty path is watched and
    // cancels the listing of another folder in progress. "" lists the drives.
    void list(const QString& path);
    // The watcher's report: `path` is listed again, first.
    void OnDirectoryChanged(const QString& path);
    void SignalFromWorkThread(int code, const void* data);

signals:
    void newListOfFiles(const QString& directory, const QFileInfoList& files);
    void UpdateFile(QString filePath);
    void nameResolved(QString fileName, QString resolvedName);

protected:
    void DoFillJobData(const void* data, int kind) override;
    bool PrepareJobData() override;
    void EvalJob() override;

private:
    struct InfoReport {
        QString path;
        PImageInfoStruct info;
    };

    void listFolder(const QString& folder);

    QFileIconProvider m_ownProvider;
    QFileIconProvider* m_provider;
    QFileSystemWatcher* m_watcher;  // child of this object
    FileFormatManager m_registry;
    // Under the worker's mutex, except where the worker alone uses them.
    std::deque<QString> m_folders;
    QString m_currentFolder;  // null while the job is no listing
    QHash<QString, PFileExtInfo> m_pending;  // GUI thread only
    std::list<QString> m_files;
    QString m_currentFile;  // the worker's
    quint64 m_listingSerial = 0;       // the worker's; read by the GUI inside its reports
    quint64 m_deliveringListing = 0;  // GUI thread only
    uint m_uid;
    uint m_gid;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
