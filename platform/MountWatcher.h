#pragma once
// Reports removable volumes as they are mounted and unmounted. Linux has no
// workspace notifications: the kernel's mount table (/proc/self/mountinfo)
// raises POLLPRI on its open file at every mount change (inotify, and so
// QFileSystemWatcher, reports nothing for /proc files). At each change the
// table is read again, and mount points that are direct children of the
// removable-media roots (RemovableMedia.h) are compared with the last reading.

#include <QObject>
#include <QString>
#include <QStringList>

class QSocketNotifier;

namespace Ombri {
namespace Platform {

class MountWatcher : public QObject {
    Q_OBJECT
public:
    // Reads the table once (what is mounted now is not reported) and watches
    // it. The path is for tests, which give a plain file and call checkNow().
    explicit MountWatcher(QObject* parent = nullptr,
                          const QString& mountInfoPath = QStringLiteral("/proc/self/mountinfo"));
    ~MountWatcher() override;

    // Emits volumeMounted(path).
    void notifyMounted(const QString& path);
    // Reads the table again and reports the difference: volumeMounted for each
    // new removable mount point, volumeUnmounted() for each one gone. A table
    // that cannot be read, or holds no complete line, changes nothing.
    void checkNow();
    // The removable mount points of the last good reading, in table order.
    QStringList mountedVolumes() const { return m_mounted; }

    // The mount points of a table's complete lines (one without its line feed
    // may be cut and is left out), octal escapes decoded (\040 blank, \011
    // tab, \012 line feed, \134 backslash); `lines` receives the number of
    // complete lines.
    static QStringList mountPoints(const QByteArray& table, int* lines = nullptr);

signals:
    void volumeMounted(QString path);
    void volumeUnmounted();

private:
    bool readRemovable(QStringList& out) const;

    QString m_path;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;  // child of this object
    QStringList m_mounted;
};

} // namespace Platform
} // namespace Ombri
