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
    // One sample of column parity c, with its predictor and marker.
    auto sample = [&](int j, int& pred, unsigned& nonzero, uint16_t& out) {
        unsigned v = 0;
        if (j % 3 == 2) {
            if (!read(2, v))
                return false;
            shift = 4u >> (3 - v);
        }
        if (nonzero) {
            if (!read(8, v))
                return false;
            if (v) {
                int q = pred - (0x80 << shift);
                if (q < 0 || shift == 4)
                    q &= (1 << shift) - 1;
                pred = q + static_cast<int>(v << shift);
            }
        } else {
            if (!read(8, nonzero))
                return false;
            if (nonzero || j > 11) {
                if (!read(4, v))
                    return false;
                pred = static_cast<int>(nonzero << 4 | v);
            }
        }
        out = static_cast<uint16_t>(pred);
        return true;
    };
    int i = 0;
    while (i < count) {
        // A block of 14 samples, the two column parities in their own variables.
        int pred0 = 0, pred1 = 0;
        unsigned nonzero0 = 0, nonzero1 = 0;
        const int n = std::min(14, count - i);
        int j = 0;
        for (; j + 1 < n; j += 2) {
            if (!sample(j, pred0, nonzero0, samples[i + j]))
                goto ended;
            if (!sample(j + 1, pred1, nonzero1, samples[i + j + 1])) {
                ++j;
                goto ended;
            }
        }
        if (j < n) {
            if (!sample(j, pred0, nonzero0, samples[i + j]))
                goto ended;
            ++j;
        }
        i += n;
        continue;
    ended:
        i += j;
        break;
    }
    m_position = position;
    m_shift = shift;
    return i;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
