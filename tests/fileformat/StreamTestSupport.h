#pragma once
// Streams over bytes in memory for the format-core tests: a read-only or
// writable buffer with its stream, and a device that records what it is asked
// for and can refuse writes or behave as a sequential device.

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/FileFormatError.h"

namespace OmbriTest {

using Bytes = std::vector<unsigned char>;

inline QByteArray toQByteArray(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<int>(b.size()));
}

inline Bytes toBytes(const QByteArray& a)
{
    return Bytes(a.begin(), a.end());
}

// Hex dump for failure messages: "01 02 ff".
inline std::string hex(const unsigned char* p, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        if (i)
            s += ' ';
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}
inline std::string hex(const Bytes& b)
{
    return hex(b.data(), b.size());
}

// A stream over bytes: read-only when built from bytes, writable when empty.
class MemoryStream {
public:
    MemoryStream(const Bytes& bytes, unsigned short order) : m_data(toQByteArray(bytes)), m_buffer(&m_data)
    {
        m_buffer.open(QIODevice::ReadOnly);
        m_stream = std::make_unique<Ombri::Document::FileFormat::BaseReadWrite>(&m_buffer, order);
    }
    explicit MemoryStream(unsigned short order) : m_buffer(&m_data)
    {
        m_buffer.open(QIODevice::ReadWrite);
        m_stream = std::make_unique<Ombri::Document::FileFormat::BaseReadWrite>(&m_buffer, order);
    }

    Ombri::Document::FileFormat::BaseReadWrite& stream() { return *m_stream; }
    Ombri::Document::FileFormat::BaseReadWrite* operator->() { return m_stream.get(); }
    QBuffer& device() { return m_buffer; }
    Bytes written() const { return toBytes(m_data); }

private:
    QByteArray m_data;
    QBuffer m_buffer;
    std::unique_ptr<Ombri::Document::FileFormat::BaseReadWrite> m_stream;
};

// A device over bytes that records the largest read it was asked for, and can
// be sequential or refuse every write after `writeLimit` bytes.
class RecordingDevice : public QIODevice {
public:
    explicit RecordingDevice(Bytes data, bool sequential = false, qint64 writeLimit = -1)
        : m_data(std::move(data)), m_sequential(sequential), m_writeLimit(writeLimit)
    {
        open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return m_sequential; }
    qint64 size() const override { return m_sequential ? 0 : static_cast<qint64>(m_data.size()); }
    // A random-access device's bytes available are QIODevice's own count.
    qint64 bytesAvailable() const override
    {
        return (m_sequential ? static_cast<qint64>(m_data.size()) - m_readPos : 0) + QIODevice::bytesAvailable();
    }

    qint64 largestRequest = 0;
    Bytes written;

protected:
    qint64 readData(char* out, qint64 maxSize) override
    {
        largestRequest = std::max(largestRequest, maxSize);
        const qint64 at = m_sequential ? m_readPos : pos();
        const qint64 n = std::max<qint64>(0, std::min<qint64>(maxSize, static_cast<qint64>(m_data.size()) - at));
        if (n > 0)
            std::memcpy(out, m_data.data() + at, static_cast<size_t>(n));
        if (m_sequential)
            m_readPos += n;
        return n;
    }
    qint64 writeData(const char* in, qint64 size) override
    {
        if (m_writeLimit >= 0 && static_cast<qint64>(written.size()) + size > m_writeLimit)
            return -1;
        written.insert(written.end(), in, in + size);
        return size;
    }

private:
    Bytes m_data;
    bool m_sequential;
    qint64 m_writeLimit;
    qint64 m_readPos = 0;
};

// Runs `f` and returns the message of the FileFormatError it throws ("" when it
// throws none).
template <typename F>
std::string errorOf(F&& f)
{
    try {
        f();
    } catch (const Ombri::Document::FileFormat::FileFormatError& e) {
        return e.message().toStdString();
    }
    return std::string();
}

} // namespace OmbriTest
