#include "fileformat/rawcodecs/PanasonicCodec.h"

#include <algorithm>

#include "fileformat/BaseReadWrite.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

namespace {
constexpr unsigned kBlock = 0x4000;
}

PanasonicCodec::PanasonicCodec(BaseReadWrite* stream, unsigned split)
    : BaseCodec(stream), m_block(kBlock + 2, 0), m_split(std::min(split, kBlock))
{
}

void PanasonicCodec::refill()
{
    const int64_t first = m_stream->ReadBuffer(m_block.data() + m_split, kBlock - m_split);
    const int64_t second = m_split ? m_stream->ReadBuffer(m_block.data(), m_split) : 0;
    m_firstPart = static_cast<unsigned>(std::max<int64_t>(first, 0));
    m_secondPart = static_cast<unsigned>(std::max<int64_t>(second, 0));
    m_whole = m_firstPart == kBlock - m_split && m_secondPart == m_split;
}

int64_t PanasonicCodec::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0)
        return 0;
    // The bit position and the shift in locals, so that they stay in registers.
    unsigned position = m_position;
    unsigned shift = m_shift;
    const unsigned char* block = m_block.data();
    auto read = [&](int k, unsigned& value) {
        if (position == 0) {
            refill();
            block = m_block.data();
        }
        const unsigned next = (position - unsigned(k)) & 0x1FFFF;
        const unsigned p = (next >> 3) ^ 0x3FF0;
        const unsigned bit = next & 7;
        // The position stays at a read that fails, so that every later one fails
        // too instead of going on past the missing bytes.
        if (!m_whole && (!provided(p) || (bit + unsigned(k) > 8 && !provided(p + 1))))
            return false;
        position = next;
        value = ((block[p] | block[p + 1] << 8) >> bit) & ((1u << k) - 1);
        return true;
    };
    int pred[2] = {0, 0};
    unsigned nonzero[2] = {0, 0};
    int i = 0;
    for (; i < count; ++i) {
        const int j = i % 14;
        if (j == 0) {
            pred[0] = pred[1] = 0;
            nonzero[0] = nonzero[1] = 0;
        }
        unsigned v = 0;
        if (j % 3 == 2) {
            if (!read(2, v))
                break;
            shift = 4u >> (3 - v);
        }
        const int c = j & 1;
        if (nonzero[c]) {
            if (!read(8, v))
                break;
            if (v) {
                int q = pred[c] - (0x80 << shift);
                if (q < 0 || shift == 4)
                    q &= (1 << shift) - 1;
                pred[c] = q + static_cast<int>(v << shift);
            }
        } else {
            if (!read(8, nonzero[c]))
                break;
            if (nonzero[c] || j > 11) {
                if (!read(4, v))
                    break;
                pred[c] = static_cast<int>(nonzero[c] << 4 | v);
            }
        }
        samples[i] = static_cast<uint16_t>(pred[c]);
    }
    m_position = position;
    m_shift = shift;
    return i;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
