#include "fileformat/PngZipCodec.h"

#include <QString>
#include <QtGlobal>

#include <cstring>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/FileFormatError.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

namespace {
constexpr size_t kInputBytes = 256 * 1024;
}

PngZipCodec::PngZipCodec(BaseReadWrite* stream, bool raw, int level)
    : BaseCodec(stream), m_level(level), m_raw(raw)
{
    std::memset(&m_zip, 0, sizeof m_zip);
    m_buffer.fill(0);
}

PngZipCodec::~PngZipCodec()
{
    // A destructor must not throw: a writer that wants to know whether the end
    // of its zlib stream reached the file calls FlushData before this.
    try {
        FlushData();
    } catch (const FileFormatError& e) {
        qCritical("PngZipCodec::~PngZipCodec() : FlushData failed: %s\n", qPrintable(e.message()));
    } catch (...) {
        qCritical("PngZipCodec::~PngZipCodec() : FlushData failed\n");
    }
    close();
}

void PngZipCodec::openInflater()
{
    std::memset(&m_zip, 0, sizeof m_zip);
    if (m_input.empty())
        m_input.resize(kInputBytes);
    m_zip.next_in = m_input.data();
    m_zip.avail_in = 0;
    const int result = inflateInit2(&m_zip, m_raw ? -MAX_WBITS : MAX_WBITS);
    if (result != Z_OK)
        fail(result);
    m_state = InflaterOpen;
}

void PngZipCodec::openDeflater()
{
    std::memset(&m_zip, 0, sizeof m_zip);
    const int result = deflateInit(&m_zip, m_level);
    if (result != Z_OK)
        fail(result);
    m_state = DeflaterOpen;
}

void PngZipCodec::close()
{
    if (m_state == InflaterOpen || m_state == Inflating)
        inflateEnd(&m_zip);
    else if (m_state == DeflaterOpen || m_state == Deflating)
        deflateEnd(&m_zip);
    m_state = Idle;
}

void PngZipCodec::fail(int result)
{
    // zlib's own words; where it set none (a missing dictionary, a bad level)
    // the text zlib gives for the result code, so the message is never empty.
    const QString message = QString::fromLatin1(m_zip.msg ? m_zip.msg : zError(result));
    close();
    throw FileFormatError(message);
}

int64_t PngZipCodec::writeBuffered()
{
    const int64_t held = static_cast<int64_t>(m_buffer.size()) - m_zip.avail_out;
    return held > 0 ? m_stream->WriteBuffer(m_buffer.data(), held) : 0;
}

int64_t PngZipCodec::DecodeRow(unsigned char* row, int length)
{
    if (length <= 0)
        return 0;
    if (m_state == DeflaterOpen || m_state == Deflating)
        FlushData();  // what was being written ends before anything is read
    if (m_state == Idle)
        openInflater();

    m_zip.next_out = row;
    m_zip.avail_out = static_cast<uInt>(length);
    for (;;) {
        if (m_zip.avail_in == 0) {
            const int64_t got = m_stream->ReadBuffer(m_input.data(), static_cast<int64_t>(m_input.size()));
            if (got < 0)
                fail(Z_ERRNO);
            if (m_state != Inflating) {
                if (got == 0)
                    return 0;  // nothing there at all
                m_state = Inflating;
            }
            m_zip.next_in = m_input.data();
            m_zip.avail_in = static_cast<uInt>(got);
        }
        const int result = inflate(&m_zip, Z_SYNC_FLUSH);
        const int64_t produced = length - static_cast<int64_t>(m_zip.avail_out);
        switch (result) {
        case Z_OK:
            break;
        case Z_BUF_ERROR:  // no progress: the compressed data ended before the zlib stream
            close();
            return 0;
        case Z_STREAM_END:
            close();
            return produced;
        default:  // Z_DATA_ERROR, Z_NEED_DICT, Z_MEM_ERROR, Z_STREAM_ERROR
            fail(result);
        }
        if (m_zip.avail_out == 0)
            return length;  // input left in the buffer stays for the next row
    }
}

int64_t PngZipCodec::EncodeRow(const unsigned char* row, int length)
{
    if (length < 0)
        return 0;
    if (m_state == InflaterOpen || m_state == Inflating)
        close();
    if (m_state == Idle)
        openDeflater();

    m_zip.next_in = const_cast<Bytef*>(row);  // zlib reads the input, never writes it
    m_zip.avail_in = static_cast<uInt>(length);
    m_zip.next_out = m_buffer.data();
    m_zip.avail_out = static_cast<uInt>(m_buffer.size());
    int64_t written = 0;
    try {
        while (m_zip.avail_in > 0) {
            const int result = deflate(&m_zip, Z_NO_FLUSH);
            if (result != Z_OK)
                fail(result);
            if (m_zip.avail_out == 0) {
                written += writeBuffered();
                m_zip.next_out = m_buffer.data();
                m_zip.avail_out = static_cast<uInt>(m_buffer.size());
            }
        }
        written += writeBuffered();
    } catch (...) {
        close();  // the zlib stream on the device is broken; free the deflater
        throw;
    }
    m_zip.next_out = m_buffer.data();
    m_zip.avail_out = static_cast<uInt>(m_buffer.size());
    m_state = Deflating;
    return written;
}

int64_t PngZipCodec::FlushData()
{
    int64_t written = 0;
    if (m_state == DeflaterOpen || m_state == Deflating) {
        try {
            int result;
            do {
                m_zip.next_in = nullptr;
                m_zip.avail_in = 0;
                m_zip.next_out = m_buffer.data();
                m_zip.avail_out = static_cast<uInt>(m_buffer.size());
                result = deflate(&m_zip, Z_FINISH);
                if (result != Z_OK && result != Z_STREAM_END)
                    fail(result);
                written += writeBuffered();
            } while (result != Z_STREAM_END);
        } catch (...) {
            close();
            throw;
        }
    }
    close();
    return written;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
