#pragma once
// One batch run: every supported image file of a source folder (and, when
// asked, of its subfolders) is loaded through a registry of the thread's own,
// processed by makeImage and saved into a target folder under a name built
// from a template, in the file type of the save mode. The thread touches
// neither the open document nor the workspace.
//
// A file that cannot be loaded, processed or saved costs only its own result:
// the run goes on with the next file, and errorMessage lists the failures, one
// plain-text line each. A result never replaces a source of the run or an
// earlier result (such a name gets "_2", "_3", ... before its extension).
//
// Threads: the owner fills the settings, connects and starts; while the run
// goes on the GUI thread only reads `progress` (under its mutex) and calls
// setCancel. errorMessage is read after finished().

#include <QElapsedTimer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <mutex>

#include "datastorage/core/ProgressData.h"
#include "document/Scriptable.h"
#include "utils/HandOverThread.h"

namespace Ombri {
namespace DataStorage {
class PixelPlane;
}
namespace Document {
class MetaData;
namespace FileFormat {
class FileFormatManager;
}
} // namespace Document

class BatchThread : public HandOverThread {
    Q_OBJECT
public:
    explicit BatchThread(QObject* parent = nullptr);
    // Waits for the run: the object is never destroyed while it works.
    ~BatchThread() override;

    // The settings of the run, filled before start().
    QString sourceDir;
    QString targetDir;
    QString targetName;    // template of "[N]" (source name) and "[#]" (number); empty: the source name
    bool subdirScan = false;
    int saveMode = 0;      // 1..3 JPEG quality 100, 80, 60; 4 TIFF; 5 PNG; 0 the type the name ends in, else TIFF
    Document::shared_ptr<Document::MetaData> metaData;  // of the file in work
    DataStorage::ProgressData progress;
    QString errorMessage;  // the run's failures; empty when nothing failed

    // The result's file name without extension for the source base name and
    // the file's 1-based position in its folder.
    QString resultName(const QString& name, int number) const;

    // Processes one loaded image in place; false with `message` set on failure.
    virtual bool makeImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData& progressData,
                           QString& message) = 0;

    // The user asked to stop (set by setCancel only; the progress object's own
    // flag is also raised by failing GPU routes).
    bool userCanceled() const { return m_userCancel.load(); }

    // Seconds left when `done` of `total` bytes took `elapsedMs`; -1 while no
    // byte is handled.
    static qint64 secondsRemaining(qint64 total, qint64 done, qint64 elapsedMs);
    // "Time remain: ..." for that many seconds.
    static QString timeRemainText(qint64 secs);

    // At most this many failure lines are listed, then "and %n more".
    static constexpr int kMaxFailureLines = 20;

signals:
    void setLabelText(int num, QString text);

public slots:
    // The user's cancel: its own flag first, then the progress flag (and the
    // flag of a CPU rerun in work), so that every reader sees a cancel that
    // stays set.
    void setCancel();

protected:
    void work() override;

    // A CPU rerun watches its own progress object; while it is registered
    // here, setCancel reaches it too. Null unregisters.
    void watchRerunProgress(DataStorage::ProgressData* rerun);

private:
    struct FolderEntry {
        QString path;          // absolute, as pushed (links not resolved)
        QStringList files;     // absolute paths of the matching files
    };

    bool canceled() const { return m_userCancel.load() || progress.cancel.load(); }
    void addFailure(const QString& file, const QString& reason);
    void composeMessage(const QString& fatal);
    QString freeResultPath(const QString& folder, const QString& base, const QString& extension) const;
    QString extensionFor(const QString& name) const;

    std::atomic<bool> m_userCancel{false};
    std::mutex m_rerunMutex;
    DataStorage::ProgressData* m_rerunProgress = nullptr;

    // State of one run.
    QStringList m_failureLines;
    int m_failureCount = 0;
    QString m_sourceAbsolute;
    QSet<QString> m_sourceKeys;  // canonical paths of the sources
    QSet<QString> m_resultKeys;  // canonical paths of the results written
    Document::FileFormat::FileFormatManager* m_formats = nullptr;  // the run's registry while work() runs
};

} // namespace Ombri
