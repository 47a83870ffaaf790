#include "fileformat/rawcodecs/Nikon14Bit.h"

#include <algorithm>
#include <cstring>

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
    // One byte of slack, so that every group of 7 bytes can be loaded as 8.
    m_blocks.resize(blocks * 16 + 1);
    // One plain read of the row's blocks; only whole blocks count.
    const int64_t got = m_stream->ReadBuffer(m_blocks.data(), static_cast<int64_t>(blocks * 16));
    const size_t usable = got > 0 ? size_t(got) / 16 * 16 : 0;
    const size_t wholeGroups = std::min(groups, usable / 7);
    const unsigned char* p = m_blocks.data();
    int i = 0;
    for (size_t g = 0; g < wholeGroups; ++g, p += 7) {
        // The four samples are the 14-bit fields of the 7 bytes read little-endian.
        uint64_t x;
        std::memcpy(&x, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        x = __builtin_bswap64(x);
#endif
        if (count - i >= 4) {
            // Spread the four fields to 16 bits each and store them at once.
            const uint64_t s0 = x & 0x3FFF, s1 = (x >> 14) & 0x3FFF, s2 = (x >> 28) & 0x3FFF, s3 = (x >> 42) & 0x3FFF;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
            const uint64_t four = s0 << 48 | s1 << 32 | s2 << 16 | s3;
#else
            const uint64_t four = s0 | s1 << 16 | s2 << 32 | s3 << 48;
#endif
            std::memcpy(samples + i, &four, 8);
            i += 4;
            continue;
        }
        for (int k = 0; i < count; ++k)
            samples[i++] = static_cast<uint16_t>((x >> (14 * k)) & 0x3FFF);
    }
    return i;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
