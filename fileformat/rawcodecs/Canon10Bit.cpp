/*
 * Unpacks 10-bit samples from 16-bit words through a small bit buffer that lives on between calls,
 * so rows need not end on a word boundary.
 */
#include "fileformat/rawcodecs/Canon10Bit.h"

#include "fileformat/BaseReadWrite.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

Canon10Bit::Canon10Bit(BaseReadWrite* stream) : BaseCodec(stream), m_source(stream) {}

int64_t Canon10Bit::DecodeRow(uint16_t* row, int count)
{
    if (count <= 0)
        return 0;
    const bool big = m_stream->ByteOrder() == BaseReadWrite::BigEndian;
    uint32_t buffer = m_buffer;
    unsigned held = m_held;
    int done = 0;
    while (done < count) {
        // At most 9 bits are held here, so 25 after loading fit the 32-bit buffer. Starting empty,
        // eight samples use exactly five words.
        if (held <= 9) {
            if (m_source.Request(2) < 2) {
                m_source.Consume(m_source.Available());
                break;
            }
            const unsigned char* p = m_source.Data();
            buffer = (buffer << 16) | (big ? unsigned(p[0]) << 8 | p[1] : unsigned(p[1]) << 8 | p[0]);
            m_source.Consume(2);
            held += 16;
        }
        held -= 10;
        // Bits already delivered stay above the held ones; the mask removes them.
        row[done++] = static_cast<uint16_t>((buffer >> held) & 0x3FF);
    }
    m_buffer = buffer;
    m_held = held;
    m_source.Settle();
    return done;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
