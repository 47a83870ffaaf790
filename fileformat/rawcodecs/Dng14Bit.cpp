/*
 * Unpacks 14-bit samples with DecodePackedMsb and m_state: a row of three takes 42 bits, so 6 bits
 * of its sixth byte wait for the next row.
 */
#include "fileformat/rawcodecs/Dng14Bit.h"

#include "fileformat/rawcodecs/DngPackedMsb_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

Dng14Bit::Dng14Bit(BaseReadWrite* stream) : BaseCodec(stream), m_source(stream) {}

void Dng14Bit::Reset() { m_state = PackedMsbState(); }

int64_t Dng14Bit::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0)
        return 0;
    return DecodePackedMsb<14>(m_source, m_state, samples, count);
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
