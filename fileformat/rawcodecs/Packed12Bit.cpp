#include "fileformat/rawcodecs/Packed12Bit.h"

#include "fileformat/BaseReadWrite.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

Packed12Bit::Packed12Bit(BaseReadWrite* stream) : BaseCodec(stream), m_source(stream) {}

int64_t Packed12Bit::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0)
        return 0;
    const bool big = m_stream->ByteOrder() != BaseReadWrite::LittleEndian;
    uint32_t buffer = m_buffer;
    int n = m_unread;
    int i = 0;
    for (; i < count; ++i) {
        const uint32_t v = buffer & 0xFFF;
        buffer >>= 12;
        n -= 12;
        if (n >= 0) {
            samples[i] = static_cast<uint16_t>(v);
            continue;
        }
        uint32_t w = 0;
        if (!m_source.Word32(big, w)) {
            // Keep the state before the sample that failed: a later call starts
            // it again instead of shifting past the buffer.
            buffer = (buffer << 12) | v;
            n += 12;
            break;
        }
        // The old word's n + 12 bits stay low, the new word fills above them.
        samples[i] = static_cast<uint16_t>((v + (w << (n + 12))) & 0xFFF);
        buffer = w >> (-n);
        n += 32;
    }
    m_buffer = buffer;
    m_unread = n;
    m_source.Settle();
    return i;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
