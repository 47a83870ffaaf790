/*
 * Supplies the channel masks for 32-bit pixel words and hands each row to DecodeBitFieldRow. The
 * masks are fixed at construction; rows are then read one after another from wherever the stream
 * stands.
 */
#include "fileformat/BitFields32.h"

#include "fileformat/BaseReadWrite.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

BitFields32::BitFields32(BaseReadWrite* stream) : BaseCodec(stream)
{
    // Separate statements fix the order of the reads; as arguments of one call they could run in
    // any order. Together they move the stream 16 bytes on.
    const uint32_t red = stream->ReadLong();
    const uint32_t green = stream->ReadLong();
    const uint32_t blue = stream->ReadLong();
    const uint32_t alpha = stream->ReadLong();
    m_red = BitFieldChannel(red);
    m_green = BitFieldChannel(green);
    m_blue = BitFieldChannel(blue);
    m_alpha = BitFieldChannel(alpha);
}

BitFields32::BitFields32(BaseReadWrite* stream, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
    : BaseCodec(stream), m_red(red), m_green(green), m_blue(blue), m_alpha(alpha)
{
}

int64_t BitFields32::DecodeRow(unsigned char* row, int length)
{
    return DecodeBitFieldRow(*m_stream, m_words, m_red, m_green, m_blue, m_alpha, row, length);
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
