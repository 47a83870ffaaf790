/*
 * Unpacks rows of 14-bit samples from words in the stream's byte order, passing along state that
 * the codec holds between calls.
 */
#include "fileformat/rawcodecs/Packed14BitR.h"

#include "fileformat/BaseReadWrite.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

Packed14BitR::Packed14BitR(BaseReadWrite* stream) : BaseCodec(stream), m_source(stream) {}

int64_t Packed14BitR::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0)
        return 0;
    // Asked anew for each row, so a changed byte order applies from the next call.
    const bool big = m_stream->ByteOrder() != BaseReadWrite::LittleEndian;
    const int64_t done = DecodePackedWordsMsb<14>(m_source, big, m_state, samples, count);
    // Runs after a short row too, before its count is returned.
    m_source.Settle();
    return done;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
