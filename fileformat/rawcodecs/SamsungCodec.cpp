#include "fileformat/rawcodecs/SamsungCodec.h"

#include <algorithm>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/rawcodecs/RawCodecLimits_p.h"
#include "fileformat/rawcodecs/WordBitReader_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

SamsungCodec::SamsungCodec(BaseReadWrite* stream) : BaseCodec(stream), m_source(stream) {}

int64_t SamsungCodec::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0 || count > kMaxRowSamples)
        return 0;
    const unsigned r = m_row;
    WordBitReader bits(m_source, m_stream->ByteOrder() != BaseReadWrite::LittleEndian);
    // Room for the columns of the last block past the end; the kept rows are
    // padded with zeros to the same width, so that a row not kept (above row 0,
    // or shorter) reads as 0 without a check per sample. Columns past the end
    // read whatever is there: their values are not kept.
    const size_t width = size_t(count) + 16;
    m_current.assign(width, 0);
    for (std::vector<uint16_t>& above : m_above) {
        if (above.size() < width)
            above.resize(width, 0);
    }
    uint16_t* row = m_current.data();
    const uint16_t* above[2] = {m_above[0].data(), m_above[1].data()};

    int len[4];
    for (int& l : len)
        l = r < 2 ? 7 : 4;
    bool ok = true;
    for (int t = 0; t < count && ok; t += 16) {
        const unsigned dir = bits.Get(1);
        unsigned op[4];
        for (unsigned& o : op)
            o = bits.Get(2);
        for (int c = 0; c < 4; ++c) {
            switch (op[c]) {
            case 3: len[c] = static_cast<int>(bits.Get(4)); break;
            case 2: --len[c]; break;
            case 1: ++len[c]; break;
            default: break;
            }
            if (len[c] < 0 || len[c] > 16)
                ok = false;
        }
        if (!ok)
            break;
        // Even columns first, then odd ones; columns below t + 8 and from t + 8
        // have a length each.
        for (int odd = 0; odd < 2; ++odd) {
            const uint16_t* up = above[odd];
            for (int half = 0; half < 2; ++half) {
                const int l = len[odd * 2 + half];
                for (int k = 0; k < 4; ++k) {
                    const int j = 8 * half + 2 * k + odd;
                    const int col = t + j;
                    int diff = static_cast<int>(bits.Get(l));
                    // Sign extension of l bits (none for l = 0).
                    diff -= (diff << 1) & (1 << l);
                    const int pred = dir ? up[col] : t == 0 ? 128 : row[t - 2 + odd];
                    row[col] = static_cast<uint16_t>(diff + pred);
                }
            }
        }
        if (bits.Failed())
            ok = false;
    }
    m_source.Settle();
    if (!ok)
        return 0;
    std::copy(row, row + count, samples);
    // The columns past the end stay out of the kept row.
    std::fill(row + count, row + width, uint16_t(0));
    std::swap(m_above[1], m_above[0]);
    std::swap(m_above[0], m_current);
    ++m_row;
    return count;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
