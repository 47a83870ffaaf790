#pragma once
// The temporary file of a save: created exclusively beside the (symbolic links
// resolved) target with the target's permission bits, then committed by fsync,
// rename over the target and fsync of the folder. A file that is neither
// committed nor kept is removed when the object goes, so a failed save leaves
// the target untouched and no temporary behind. A target that is read-only is
// never replaced.

#include <QFile>
#include <QString>

namespace Ombri {
namespace Document {
namespace FileFormat {

class AtomicFile {
public:
    explicit AtomicFile(const QString& target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; false with errorString() set, which names the
    // target (never the temporary name). A read-only
    // target is refused here, before anything is created.
    bool create();
    QFile& device() { return m_file; }
    // Flushes, syncs and renames over the target, then syncs the folder; false
    // with errorString() set (the temporary file is then removed).
    bool commit();
    const QString& errorString() const { return m_error; }
    const QString& temporaryPath() const { return m_tempPath; }

private:
    bool failErrno();

    QString m_target;  // symbolic links resolved
    QString m_tempPath;
    QFile m_file;
    int m_fd = -1;
    bool m_done = false;
    QString m_error;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
