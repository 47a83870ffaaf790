/*
 * Decodes rows through the shared 12-bit group decoder with both template flags off.
 */
#include "fileformat/rawcodecs/Raw12Bit.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

Raw12Bit::Raw12Bit(BaseReadWrite* stream) : BaseCodec(stream), m_source(stream) {}

void Raw12Bit::StartOnByte()
{
    // Three samples take 4.5 bytes; without this the next one would begin in the left-over half
    // byte.
    m_state.phase = 0;
    m_state.saved = 0;
}

int64_t Raw12Bit::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0)
        return 0;
    const int64_t done = ByteGroups12<false, false>::Decode(m_source, m_state, samples, count);
    m_source.Settle();
    return done;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
