#include "fileformat/rawcodecs/PanasonicCodec5.h"

#include <algorithm>
#include <cstring>

#include "fileformat/BaseReadWrite.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

namespace {

// The samples of one block; kEnd* give, for each, one past the last block byte
// it needs.
void unpack14(const unsigned char* b, uint16_t* s)
{
    // Two groups of four 14-bit fields in 7 bytes read little-endian, then one
    // sample from the last two bytes.
    for (int half = 0; half < 2; ++half) {
        uint64_t x;
        std::memcpy(&x, b + 7 * half, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        x = __builtin_bswap64(x);
#endif
        uint16_t* o = s + 4 * half;
        o[0] = static_cast<uint16_t>(x & 0x3FFF);
        o[1] = static_cast<uint16_t>((x >> 14) & 0x3FFF);
        o[2] = static_cast<uint16_t>((x >> 28) & 0x3FFF);
        o[3] = static_cast<uint16_t>((x >> 42) & 0x3FFF);
    }
    s[8] = static_cast<uint16_t>(b[14] | (b[15] & 0x3F) << 8);
}
const unsigned char kEnd14[9] = {2, 4, 6, 7, 9, 11, 13, 14, 16};

void unpack12(const unsigned char* b, uint16_t* s)
{
    for (int g = 0; g < 5; ++g) {
        const unsigned char* p = b + 3 * g;
        s[2 * g] = static_cast<uint16_t>(p[0] | (p[1] & 0x0F) << 8);
        s[2 * g + 1] = static_cast<uint16_t>(p[1] >> 4 | p[2] << 4);
    }
}
const unsigned char kEnd12[10] = {2, 3, 5, 6, 8, 9, 11, 12, 14, 15};

} // namespace

PanasonicCodec5::PanasonicCodec5(BaseReadWrite* stream, unsigned bits)
    : BaseCodec(stream), m_buffer(kBlock + 2, 0), m_bits(std::min(bits, 16u))
{
}

int64_t PanasonicCodec5::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0 || (m_bits != 12 && m_bits != 14))
        return 0;
    const int perBlock = m_bits == 14 ? 9 : 10;
    const unsigned char* ends = m_bits == 14 ? kEnd14 : kEnd12;
    uint16_t s[10];
    int i = 0;
    while (i < count) {
        if (m_position == 0) {
            const int64_t first = m_stream->ReadBuffer(m_buffer.data() + kSplit, kBlock - kSplit);
            const int64_t second = m_stream->ReadBuffer(m_buffer.data(), kSplit);
            m_firstPart = static_cast<unsigned>(std::max<int64_t>(first, 0));
            m_secondPart = static_cast<unsigned>(std::max<int64_t>(second, 0));
        }
        // A buffer wholly from the file (the usual case) needs no byte check:
        // its whole blocks up to the buffer's end go straight to the output.
        if (m_firstPart == kBlock - kSplit && m_secondPart == kSplit) {
            const int blocks = std::min<int>((kBlock - m_position) / 16, (count - i) / perBlock);
            const unsigned char* b = m_buffer.data() + m_position;
            for (int k = 0; k < blocks; ++k, b += 16, i += perBlock) {
                if (perBlock == 9)
                    unpack14(b, samples + i);
                else
                    unpack12(b, samples + i);
            }
            m_position = (m_position + 16 * unsigned(blocks)) % kBlock;
            if (blocks)
                continue;
        }
        const unsigned at = m_position;
        m_position = (m_position + 16) % kBlock;
        const unsigned char* b = m_buffer.data() + at;
        if (perBlock == 9)
            unpack14(b, s);
        else
            unpack12(b, s);
        const int n = std::min(perBlock, count - i);
        const bool whole = m_firstPart == kBlock - kSplit && m_secondPart == kSplit;
        for (int k = 0; k < n; ++k) {
            if (!whole) {
                for (unsigned byte = at; byte < at + ends[k]; ++byte) {
                    if (!provided(byte))
                        return i + k;
                }
            }
            samples[i + k] = s[k];
        }
        i += n;
    }
    return count;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
