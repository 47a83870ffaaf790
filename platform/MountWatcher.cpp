/*
 * Keeps a list of the removable mount points and turns differences between two readings of the
 * mount table into signals. The constructor takes the first reading as the baseline, then a
 * notifier on the open table calls checkNow() at each change. The table is parsed by mountPoints()
 * and filtered by readRemovable(), and m_mounted changes only after a good reading.
 */
#include "platform/MountWatcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QSocketNotifier>

#include "platform/RemovableMedia.h"

namespace Ombri {
namespace Platform {

namespace {

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

// The kernel writes blank, tab, line feed and backslash of a path as \ooo.
QString decodeField(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        // Needs three octal digits after the backslash; anything shorter is copied as it stands.
        // For \040 the sum is (0 << 6) | (4 << 3) | 0 = 32, a blank.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
            isOctal(field[i + 3])) {
            out.append(char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
            i += 3;
        } else {
            out.append(field[i]);
        }
    }
    return QString::fromUtf8(out);
}

} // namespace

MountWatcher::MountWatcher(QObject* parent, const QString& mountInfoPath) : QObject(parent), m_path(mountInfoPath)
{
    readRemovable(m_mounted);
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd >= 0) {
        // POLLPRI reaches Qt as an exception event, so a Read notifier would not do here.
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Exception, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &MountWatcher::checkNow);
    }
}

MountWatcher::~MountWatcher()
{
    // The notifier goes before the descriptor is closed, so it never watches a closed or reused
    // number.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void MountWatcher::notifyMounted(const QString& path)
{
    emit volumeMounted(path);
}

QStringList MountWatcher::mountPoints(const QByteArray& table, int* lines)
{
    QStringList points;
    int complete = 0;
    int start = 0;
    while (start < table.size()) {
        const int end = table.indexOf('\n', start);
        if (end < 0)
            break;  // no line feed: the reading was cut in this line
        ++complete;
        // mount id, parent id, major:minor, root, mount point, ...
        const QList<QByteArray> fields = table.mid(start, end - start).split(' ');
        if (fields.size() >= 5 && !fields[4].isEmpty())
            points.append(decodeField(fields[4]));
        start = end + 1;
    }
    if (lines)
        *lines = complete;
    return points;
}

bool MountWatcher::readRemovable(QStringList& out) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray table = file.readAll();
    int lines = 0;
    const QStringList points = mountPoints(table, &lines);
    // An empty or cut reading counts as a failure; otherwise every volume would be reported as
    // gone. Up to here `out` is untouched.
    if (lines == 0)
        return false;
    out.clear();
    for (const QString& p : points)
        if (isRemovableMediaMount(p) && !out.contains(p))
            out.append(p);
    return true;
}

void MountWatcher::checkNow()
{
    QStringList now;
    if (!readRemovable(now))
        return;
    const QStringList before = m_mounted;
    // Stored before any signal, so a slot that asks mountedVolumes() sees the new state. Going
    // from {A, B} to {B, C} emits one volumeUnmounted(), then volumeMounted(C).
    m_mounted = now;
    for (const QString& p : before)
        if (!now.contains(p))
            emit volumeUnmounted();
    for (const QString& p : now)
        if (!before.contains(p))
            emit volumeMounted(p);
}

} // namespace Platform
} // namespace Ombri
