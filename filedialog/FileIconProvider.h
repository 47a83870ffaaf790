#pragma once
// The icon provider of the file dialog's model: every file gets an icon that
// shows the ordinary icon at once and its thumbnail once read. Thumbnails are
// read on a low-priority job thread through a silent registry of its own, one
// size per job; what the thumbnail view shows, in the folder the dialog shows,
// at the size the user chose, is read first; leaving a folder cancels a read
// of a file in it.

#include <QFileIconProvider>
#include <QFileInfo>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <list>
#include <map>
#include <memory>

#include "filedialog/FileIconEngine.h"
#include "filedialog/WorkJobContext.h"
#include "fileformat/registry/FileFormatManager.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileDialogHost;

// One queued file: the sizes it offers (larger side → read) and whether the
// thumbnail view showed it in its last report.
struct DataContainer {
    DataContainer() = default;
    explicit DataContainer(const QString& path)
        : info(QString(path.data(), path.size())), path(info.absoluteFilePath()), folder(info.absolutePath()),
          pathHash(qHash(this->path))
    {
    }
    QFileInfo info;
    // The absolute path, its hash and its folder, taken once: the queue is
    // searched (the hash first, for every reported path at every paint) and
    // sorted by them.
    QString path;
    QString folder;
    uint pathHash = 0;
    std::map<int, bool> sizes;
    bool visible = false;
};
using PDataContainer = std::shared_ptr<DataContainer>;

class FileIconProvider : public QObject, public QFileIconProvider, public WorkJobContext {
    Q_OBJECT
public:
    // Report codes of the job thread.
    enum { CodeCancelled = 0, CodeImage = 1 };

    // The job thread starts disabled: nothing is read before the first
    // OnGetPaths. `registry` is for tests; by default the program's formats.
    explicit FileIconProvider(FileDialogHost* dialog, std::unique_ptr<FileFormatManager> registry = nullptr);
    ~FileIconProvider() override;

    using QFileIconProvider::icon;
    // Queues the file (not a folder) and returns an icon sharing its properties.
    QIcon icon(const QFileInfo& info) const override;

    // The cancel flag is raised by a disable only, never lowered by an enable.
    void SetEnableJobContext(bool enable) override;

    // Fills the item's sizes from the registry's thumbnail sizes.
    void GetSizes(PDataContainer item);
    // Stores a read thumbnail under the offered size that matches its larger
    // side within one pixel; without a match under `jobSize`, the size the job
    // asked for, which then counts as read, so the file is not read again.
    void AddPixmap(PDataContainer& item, const QPixmap& pixmap, int jobSize = 0);

    // The queue as it stands (for tests): paths, front first.
    QStringList queuedPaths();
    bool hasPendingIcon(const QString& path) const { return m_pendingIcons.count(path) != 0; }

public slots:
    void OnGetPaths(const QStringList& paths);
    void OnChangePath(QString path);
    void SignalFromWorkThread(int code, const void* data);

signals:
    void UpdateThumbnail(QString path);

protected:
    void DoFillJobData(const void* data, int size) override;
    bool PrepareJobData() override;
    void EvalJob() override;

private:
    struct FillRequest {
        QString path;
        PIconPropertyes properties;
    };
    struct ImageReport {
        QImage image;
        int size;
    };

    // Under the job mutex; true when the file's sizes are all read and it
    // left the queue for good.
    bool moveToBeginLocked(const QString& path);
    static bool allRead(const DataContainer& item);

    std::map<QString, PIconPropertyes> m_pendingIcons;  // GUI thread only
    std::list<PDataContainer> m_queue;                  // under the job mutex
    FileDialogHost* m_dialog;
    std::unique_ptr<FileFormatManager> m_registry;
    QString m_currentPath;  // under the job mutex
    QString m_currentDir;   // under the job mutex
    PDataContainer m_currentItem;
    std::atomic<int> m_resortRequest{0};
    std::atomic<int> m_requestedSize{0};
    bool m_enableGuard = false;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
