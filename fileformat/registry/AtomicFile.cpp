#include "fileformat/registry/AtomicFile_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

// The number of other free names tried when "<target>.tmp" exists.
constexpr int kTemporaryNames = 100;

QString resolveLinks(const QString& target)
{
    const QFileInfo info(target);
    if (!info.isSymLink())
        return target;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

} // namespace

AtomicFile::AtomicFile(const QString& target) : m_target(resolveLinks(target)) {}

AtomicFile::~AtomicFile()
{
    if (m_file.isOpen())
        m_file.close();
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_done && !m_tempPath.isEmpty())
        ::unlink(QFile::encodeName(m_tempPath).constData());
}

bool AtomicFile::failErrno()
{
    // The message names the file being saved, whatever step failed (the one a
    // link points to, as the read-only refusal does): the temporary name is
    // this class's own business, never a file the user chose.
    m_error = QStringLiteral("%1: %2").arg(m_target, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

bool AtomicFile::create()
{
    // A new file gets the usual bits (the umask applies); a replaced one keeps
    // exactly the bits of the file it replaces, so a private photo stays private.
    mode_t mode = 0666;
    bool keepMode = false;
    struct stat st;
    const QByteArray target = QFile::encodeName(m_target);
    if (::stat(target.constData(), &st) == 0) {
        mode = st.st_mode & 07777;
        keepMode = true;
        // The rename needs only the folder's permission, so a file the user made
        // read-only would be replaced all the same. A file whose owner may not
        // write it counts as protected even for a user who may write anything
        // (root): that is how a photographer locks a picture. A file this user
        // may not write otherwise (another owner, a read-only mount) is refused too.
        if (S_ISREG(st.st_mode) &&
            (!(st.st_mode & S_IWUSR) || (::access(target.constData(), W_OK) != 0 && errno != ENOENT))) {
            m_error = QCoreApplication::translate("FileFormat", "The file %1 is read-only.").arg(m_target);
            return false;
        }
    }
    for (int i = 0; i <= kTemporaryNames; ++i) {
        const QString name = i == 0 ? m_target + QStringLiteral(".tmp") : m_target + QStringLiteral(".tmp%1").arg(i);
        const int fd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return failErrno();
        }
        m_fd = fd;
        m_tempPath = name;
        if (keepMode && ::fchmod(fd, mode) != 0)
            return failErrno();
        if (!m_file.open(fd, QIODevice::ReadWrite, QFileDevice::DontCloseHandle)) {
            m_error = m_file.errorString();
            return false;
        }
        return true;
    }
    errno = EEXIST;
    return failErrno();
}

bool AtomicFile::commit()
{
    if (m_fd < 0)
        return false;
    if (!m_file.flush()) {
        m_error = m_file.errorString();
        return false;
    }
    m_file.close();
    if (::fsync(m_fd) != 0)
        return failErrno();
    if (::close(m_fd) != 0) {
        m_fd = -1;
        return failErrno();
    }
    m_fd = -1;
    if (::rename(QFile::encodeName(m_tempPath).constData(), QFile::encodeName(m_target).constData()) != 0)
        return failErrno();
    m_done = true;
    const QString folder = QFileInfo(m_target).absolutePath();
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        // The file is in place; a folder that cannot be synced does not undo that.
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
