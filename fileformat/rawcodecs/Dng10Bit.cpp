/*
 * Unpacks 10-bit samples with DecodePackedMsb, which keeps the bits left in a byte in m_state: a
 * row of three takes 30 bits and leaves 2.
 */
#include "fileformat/rawcodecs/Dng10Bit.h"

#include "fileformat/rawcodecs/DngPackedMsb_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

Dng10Bit::Dng10Bit(BaseReadWrite* stream) : BaseCodec(stream), m_source(stream) {}

void Dng10Bit::Reset() { m_state = PackedMsbState(); }

int64_t Dng10Bit::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0)
        return 0;
    return DecodePackedMsb<10>(m_source, m_state, samples, count);
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
