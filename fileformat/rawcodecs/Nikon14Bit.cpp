#include "fileformat/rawcodecs/Nikon14Bit.h"

#include <algorithm>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/rawcodecs/RawCodecLimits_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

Nikon14Bit::Nikon14Bit(BaseReadWrite* stream) : BaseCodec(stream) {}

int64_t Nikon14Bit::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0 || count > kMaxRowSamples)
        return 0;
    const size_t groups = (size_t(count) + 3) / 4;
    const size_t blocks = (groups * 7 + 15) / 16;
    m_blocks.resize(blocks * 16);
    // One plain read of the row's blocks; only whole blocks count.
    const int64_t got = m_stream->ReadBuffer(m_blocks.data(), static_cast<int64_t>(blocks * 16));
    const size_t usable = got > 0 ? size_t(got) / 16 * 16 : 0;
    const size_t wholeGroups = std::min(groups, usable / 7);
    const unsigned char* p = m_blocks.data();
    int i = 0;
    for (size_t g = 0; g < wholeGroups; ++g, p += 7) {
        const unsigned b0 = p[0], b1 = p[1], b2 = p[2], b3 = p[3], b4 = p[4], b5 = p[5], b6 = p[6];
        const uint16_t s[4] = {
            static_cast<uint16_t>(b0 | (b1 & 0x3F) << 8),
            static_cast<uint16_t>(b1 >> 6 | b2 << 2 | (b3 & 0x0F) << 10),
            static_cast<uint16_t>(b3 >> 4 | b4 << 4 | (b5 & 0x03) << 12),
            static_cast<uint16_t>(b5 >> 2 | b6 << 6),
        };
        const int n = std::min(4, count - i);
        for (int k = 0; k < n; ++k)
            samples[i + k] = s[k];
        i += n;
    }
    return i;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
