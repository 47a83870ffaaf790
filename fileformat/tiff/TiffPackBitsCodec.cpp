/*
 * Packs and unpacks rows of PackBits data: a control byte of 0 to 127 announces that many literal
 * bytes plus one, and one of -127 to -1 a single byte repeated 1 - n times. Decoding draws on a
 * block buffer that Reset empties, so Reset has to come before the first row of each strip or
 * tile; encoding writes straight to the stream and keeps nothing between rows.
 */
#include "fileformat/tiff/TiffPackBitsCodec.h"

#include <cstring>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/FileFormatError.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

void TiffPackBitsCodec::Reset()
{
    TiffCodec::Reset();
    inputAt = inputEnd = 0;
}

void TiffPackBitsCodec::refill()
{
    refillInput(input, inputAt, inputEnd);
}

int64_t TiffPackBitsCodec::DecodeRow(unsigned char* row, int count)
{
    if (count <= 0)
        return 0;
    int p = 0;
    while (p < count) {
        // The sign picks the branch: 0x02 copies three bytes, 0xFE is -2 and repeats the next byte
        // three times, 0x80 is -128 and is passed over.
        const int n = static_cast<signed char>(nextByte());
        if (n >= 0) {
            // Literal bytes past the row stay unread: the next row starts there.
            for (int i = 0; i <= n && p < count; ++i)
                row[p++] = nextByte();
        } else if (n != -128) {
            const unsigned char value = nextByte();
            const int run = std::min(1 - n, count - p);
            std::memset(row + p, value, size_t(run));
            p += run;
        }
    }
    return count;
}

int64_t TiffPackBitsCodec::EncodeRow(const unsigned char* data, int n)
{
    int s = 0;
    int64_t written = 0;
    while (s < n) {
        // The last byte has no neighbour, so it goes out as a literal of one before data[s + 1] is
        // looked at.
        if (s == n - 1) {
            m_stream->PutChar(0);
            m_stream->PutChar(data[s]);
            written += 2;
            break;
        }
        if (data[s] == data[s + 1]) {
            int len = 2;
            while (s + len < n && len < 128 && data[s + len] == data[s])
                ++len;
            // Five equal bytes give -4, stored as 0xFC; the limit of 128 gives -127, so -128 is
            // never written.
            m_stream->PutChar(static_cast<unsigned char>((1 - len) & 0xFF));
            m_stream->PutChar(data[s]);
            s += len;
            written += 2;
            continue;
        }
        // A literal run ends before the next pair of equal bytes, which starts a
        // repeated run of its own.
        int len = 1;
        while (s + len < n && len < 128 && !(s + len + 1 < n && data[s + len] == data[s + len + 1]))
            ++len;
        m_stream->PutChar(static_cast<unsigned char>(len - 1));
        m_stream->WriteBuffer(data + s, len);
        s += len;
        written += len + 1;
    }
    return written;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
