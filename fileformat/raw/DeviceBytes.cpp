#include "fileformat/raw/DeviceBytes.h"

#include <QBuffer>
#include <QFileDevice>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace Ombri {
namespace Document {
namespace FileFormat {

DeviceBytes::DeviceBytes(QIODevice* device)
{
    if (!device || !device->isOpen() || !device->isReadable())
        return;
    if (auto* buffer = qobject_cast<QBuffer*>(device)) {
        const QByteArray& data = buffer->data();
        if (data.isEmpty())
            return;
        m_memory = reinterpret_cast<const unsigned char*>(data.constData());
        m_size = uint64_t(data.size());
        return;
    }
    auto* file = qobject_cast<QFileDevice*>(device);
    if (!file)
        return;
    const int fd = file->handle();
    struct stat st;
    // Only a regular file reads the same at every offset from every thread.
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return;
    m_descriptor = fd;
    m_size = uint64_t(st.st_size);
}

const unsigned char* DeviceBytes::Bytes(uint64_t offset, size_t n, unsigned char* scratch) const
{
    if (offset > m_size || n > m_size - offset)
        return nullptr;
    if (m_memory)
        return m_memory + offset;
    if (m_descriptor < 0)
        return nullptr;
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(m_descriptor, scratch + got, n - got, off_t(offset + got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return nullptr;  // an error, or the file cut short since it was opened
        got += size_t(r);
    }
    return scratch;
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
