/*
 * Reads a row straight into the caller's buffer, fills zeros there from their neighbours, then
 * shifts the samples down to the bit depth.
 */
#include "fileformat/rawcodecs/PanasonicUnpacked.h"

#include <algorithm>

#include "fileformat/BaseReadWrite.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

PanasonicUnpacked::PanasonicUnpacked(BaseReadWrite* stream, unsigned bits)
    : BaseCodec(stream), m_bits(std::min(bits, 16u))
{
}

int64_t PanasonicUnpacked::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0)
        return 0;
    const int64_t n = m_stream->ReadBuffer(samples, count);
    // Works on the unshifted values, before the shift can turn small ones into 0. Neighbours 100
    // and 201 give 301 >> 1 = 150; fewer than 5 samples are left alone.
    for (int64_t k = 2; k <= n - 3; ++k) {
        if (samples[k] == 0)
            samples[k] = static_cast<uint16_t>((samples[k - 2] + samples[k + 2]) >> 1);
    }
    const unsigned shift = 16 - m_bits;
    for (int64_t k = 0; k < n; ++k)
        samples[k] = static_cast<uint16_t>(unsigned(samples[k]) >> shift);
    return std::max<int64_t>(n, 0);
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
