#include "fileformat/rawcodecs/PanasonicCodec5.h"

#include <algorithm>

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
    for (int half = 0; half < 2; ++half) {
        const unsigned char* p = b + 7 * half;
        uint16_t* o = s + 4 * half;
        o[0] = static_cast<uint16_t>(p[0] | (p[1] & 0x3F) << 8);
        o[1] = static_cast<uint16_t>(p[1] >> 6 | p[2] << 2 | (p[3] & 0x0F) << 10);
        o[2] = static_cast<uint16_t>(p[3] >> 4 | p[4] << 4 | (p[5] & 0x03) << 12);
        o[3] = static_cast<uint16_t>(p[5] >> 2 | p[6] << 6);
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
        const unsigned at = m_position;
        m_position = (m_position + 16) % kBlock;
        const unsigned char* b = m_buffer.data() + at;
        if (perBlock == 9)
            unpack14(b, s);
        else
            unpack12(b, s);
        const int n = std::min(perBlock, count - i);
        // A buffer wholly from the file (the usual case) needs no byte check.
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
