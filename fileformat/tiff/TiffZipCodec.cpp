/*
 * Inflates and deflates strips through one z_stream, with m_state telling which direction is open.
 * When reading, DecodeRow copies rows out of m_out and calls fill for the next block once it is
 * empty; m_tail carries the reason a fill stopped until the rows before it are delivered. When
 * writing, EncodeRow opens the stream on first use and FlushData completes it. Reset or FlushData
 * must come between two strips, since an ended stream yields no more rows.
 */
#include "fileformat/tiff/TiffZipCodec.h"

#include <algorithm>
#include <cstring>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/FileFormatError.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

TiffZipCodec::TiffZipCodec(TiffFileStruct* tiff) : TiffCodec(tiff)
{
    // Zeroing also leaves zlib's allocator pointers null, which selects its default allocators.
    std::memset(&m_zip, 0, sizeof(m_zip));
}

TiffZipCodec::~TiffZipCodec()
{
    endStream();
}

void TiffZipCodec::fail()
{
    throw FileFormatError(QString::fromLatin1(m_zip.msg ? m_zip.msg : ""));
}

// The comparisons rely on the order of State: 0 to 2 hold an inflate stream, 3 and 4 a deflate
// stream, 5 none. InflateEnd still counts as open because zlib's memory is released only here or
// in FlushData.
void TiffZipCodec::endStream()
{
    if (m_state <= InflateEnd)
        inflateEnd(&m_zip);
    else if (m_state <= DeflatingData)
        deflateEnd(&m_zip);
    m_state = Idle;
    m_outAt = m_outEnd = 0;
    m_tail = More;
    m_failure.clear();
}

void TiffZipCodec::giveBackInput()
{
    // The stream then stands right behind the compressed data: a seek back
    // where the device allows it, else the bytes pushed back one by one.
    if (m_zip.avail_in == 0)
        return;
    // Position lies behind everything read into m_buffer: at 5000 with 200 bytes unused, the seek
    // goes to 4800. In the fallback the last byte is pushed back first, so that the bytes are read
    // again in their stored order.
    const int64_t at = m_stream->Position();
    if (at < int64_t(m_zip.avail_in) || !m_stream->Seek(uint64_t(at - int64_t(m_zip.avail_in)))) {
        for (uInt i = m_zip.avail_in; i > 0; --i)
            m_stream->ungetChar(m_zip.next_in[i - 1]);
    }
    m_zip.avail_in = 0;
}

void TiffZipCodec::Reset()
{
    endStream();
}

int64_t TiffZipCodec::DecodeRow(unsigned char* row, int len)
{
    if (len <= 0)
        return 0;
    int64_t done = 0;
    for (;;) {
        // Buffered bytes go out before m_tail is looked at, which is what delays an error to the
        // row it belongs to.
        const size_t n = std::min(m_outEnd - m_outAt, size_t(len - done));
        if (n > 0) {
            std::memcpy(row + done, m_out.data() + m_outAt, n);
            m_outAt += n;
            done += int64_t(n);
        }
        if (done == len)
            return len;
        switch (m_tail) {
        case Ended:
            return done;
        case Truncated:
            // A stream cut short: the row in progress is not delivered.
            return 0;
        case Failed:
            throw FileFormatError(QString::fromLatin1(m_failure.c_str()));
        default:
            break;
        }
        fill(size_t(len - done));
    }
}

void TiffZipCodec::fill(size_t atLeast)
{
    if (m_state != Inflating && m_state != InflatingData) {
        endStream();
        std::memset(&m_zip, 0, sizeof(m_zip));
        if (m_buffer.size() < kInputBlock)
            m_buffer.resize(kInputBlock);
        m_zip.next_in = m_buffer.data();
        m_zip.avail_in = 0;
        if (inflateInit(&m_zip) != Z_OK)
            fail();
        m_state = Inflating;
    }
    const uint64_t strip = uint64_t(std::max<int64_t>(rowBytes, 1)) * std::max<uint32_t>(rowsPerBlock, 1);
    // Room for a whole strip, capped at 1 MiB but never below the bytes still wanted: 3000-byte
    // rows by 16 give 48000, while 30000 by 100 is cut to 1048576.
    const size_t size = std::max(atLeast, size_t(std::min<uint64_t>(strip, kMaxOutputBlock)));
    if (m_out.size() < size)
        m_out.resize(size);
    m_outAt = m_outEnd = 0;
    m_zip.next_out = m_out.data();
    m_zip.avail_out = uInt(size);
    auto failed = [&] {
        m_failure = m_zip.msg ? m_zip.msg : "";
        m_tail = Failed;
    };
    for (;;) {
        if (m_zip.avail_in == 0) {
            // A small first block: a strip of a few bytes does not read far
            // past itself.
            const int64_t block = m_state == InflatingData ? int64_t(kInputBlock) : int64_t(kOutputBlock);
            const int64_t got = m_stream->ReadBuffer(m_buffer.data(), block);
            if (got < 0) {
                failed();
                break;
            }
            // An empty first read means there is no stream at all. A later empty read goes on to
            // inflate, which reports Z_BUF_ERROR once it can make no progress.
            if (m_state != InflatingData) {
                if (got == 0) {
                    m_tail = Truncated;
                    break;
                }
                m_state = InflatingData;
            }
            m_zip.next_in = m_buffer.data();
            m_zip.avail_in = uInt(got);
        }
        const int r = inflate(&m_zip, Z_SYNC_FLUSH);
        if (r == Z_NEED_DICT || r == Z_MEM_ERROR || r == Z_DATA_ERROR || r == Z_STREAM_ERROR) {
            failed();
            break;
        }
        if (r == Z_BUF_ERROR) {
            m_tail = Truncated;
            break;
        }
        if (r == Z_STREAM_END) {
            m_state = InflateEnd;
            m_tail = Ended;
            // Input is returned as soon as the stream ends, although rows may still be waiting in
            // m_out.
            giveBackInput();
            break;
        }
        // The block is full, but m_tail stays More and unused input stays in m_buffer for the next
        // fill.
        if (m_zip.avail_out == 0)
            break;
    }
    // This also counts the bytes inflated before a failure, so they are still delivered.
    m_outEnd = size - m_zip.avail_out;
}

int64_t TiffZipCodec::EncodeRow(const unsigned char* row, int len)
{
    if (m_state != Deflating && m_state != DeflatingData) {
        endStream();
        std::memset(&m_zip, 0, sizeof(m_zip));
        if (deflateInit(&m_zip, Z_DEFAULT_COMPRESSION) != Z_OK)
            fail();
        if (m_buffer.size() < kOutputBlock)
            m_buffer.resize(kOutputBlock);
        m_state = Deflating;
    }
    if (len <= 0)
        return 0;
    m_zip.next_in = const_cast<unsigned char*>(row);
    m_zip.avail_in = uInt(len);
    int64_t written = 0;
    for (;;) {
        m_zip.next_out = m_buffer.data();
        m_zip.avail_out = uInt(kOutputBlock);
        if (deflate(&m_zip, Z_NO_FLUSH) != Z_OK)
            fail();
        const int64_t produced = int64_t(kOutputBlock) - int64_t(m_zip.avail_out);
        if (produced > 0)
            written += m_stream->WriteBuffer(m_buffer.data(), produced);
        // Free room left in the block means deflate has taken all the input; a full block may hide
        // more output. The result can be 0, since zlib keeps data back until later rows or
        // FlushData.
        if (m_zip.avail_out != 0) {
            m_state = DeflatingData;
            return written;
        }
    }
}

int64_t TiffZipCodec::FlushData()
{
    int64_t written = 0;
    if (m_state <= InflateEnd) {
        giveBackInput();
        inflateEnd(&m_zip);
    } else if (m_state <= DeflatingData) {
        m_zip.next_in = nullptr;
        m_zip.avail_in = 0;
        int r = Z_OK;
        // Z_FINISH is repeated with an emptied block until Z_STREAM_END; Z_BUF_ERROR only asks for
        // another turn.
        do {
            m_zip.next_out = m_buffer.data();
            m_zip.avail_out = uInt(kOutputBlock);
            r = deflate(&m_zip, Z_FINISH);
            if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) {
                deflateEnd(&m_zip);
                // Idle is set before throwing so that the destructor does not end the same stream
                // twice.
                m_state = Idle;
                fail();
            }
            const int64_t produced = int64_t(kOutputBlock) - int64_t(m_zip.avail_out);
            if (produced > 0)
                written += m_stream->WriteBuffer(m_buffer.data(), produced);
        } while (r != Z_STREAM_END);
        deflateEnd(&m_zip);
    }
    m_state = Idle;
    m_outAt = m_outEnd = 0;
    m_tail = More;
    m_failure.clear();
    return written;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
