/*
 * Resolves a device once, in the constructor, to either a memory pointer or a file descriptor, and
 * then serves reads at offsets from it. The read methods are const and change no member, so calls
 * with separate scratch buffers do not disturb one another. Rows16 builds on Bytes and adds byte
 * order and row layout.
 */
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
        // Borrowed, not copied: the buffer's array must stay alive and unchanged while this object
        // is used.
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
    // The descriptor still belongs to the file object, which has to stay open; nothing here closes
    // it.
    m_descriptor = fd;
    m_size = uint64_t(st.st_size);
}

const unsigned char* DeviceBytes::Bytes(uint64_t offset, size_t n, unsigned char* scratch) const
{
    // Written as a subtraction because offset + n could wrap around for a huge offset and pass the
    // test.
    if (offset > m_size || n > m_size - offset)
        return nullptr;
    if (m_memory)
        return m_memory + offset;
    if (m_descriptor < 0)
        return nullptr;
    size_t got = 0;
    while (got < n) {
        // pread may deliver fewer bytes than asked, so the loop goes on from what it has got.
        const ssize_t r = ::pread(m_descriptor, scratch + got, n - got, off_t(offset + got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return nullptr;  // an error, or the file cut short since it was opened
        got += size_t(r);
    }
    return scratch;
}

const uint16_t* DeviceBytes::Rows16(const uint64_t* offsets, uint32_t rows, size_t rowSamples, bool swap,
                                    uint16_t* scratch) const
{
    if (rows == 0)
        return scratch;
    const uint64_t rowBytes = uint64_t(rowSamples) * 2;
    unsigned char* buffer = reinterpret_cast<unsigned char*>(scratch);
    // An odd offset would yield a misaligned 16-bit pointer, so such rows are copied into scratch.
    bool together = !swap && (offsets[0] & 1u) == 0;
    for (uint32_t r = 1; together && r < rows; ++r)
        together = offsets[r] == offsets[0] + r * rowBytes;
    if (together) {
        // One read of them all; in memory, no copy at all.
        return reinterpret_cast<const uint16_t*>(Bytes(offsets[0], size_t(rows * rowBytes), buffer));
    }
    for (uint32_t r = 0; r < rows; ++r) {
        unsigned char* row = buffer + r * rowBytes;
        const unsigned char* p = Bytes(offsets[r], size_t(rowBytes), row);
        if (!p)
            return nullptr;
        // For a file the bytes were read straight into `row`, and p equals row; only memory needs
        // the copy.
        if (p != row)
            std::memcpy(row, p, size_t(rowBytes));
        if (swap) {
            uint16_t* v = scratch + size_t(r) * rowSamples;
            for (size_t i = 0; i < rowSamples; ++i)
                v[i] = uint16_t((v[i] >> 8) | (v[i] << 8));
        }
    }
    return scratch;
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
