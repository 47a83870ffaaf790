#include "fileformat/rawcodecs/SamsungCodec.h"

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
    std::vector<uint16_t> row(size_t(count) + 16, 0);  // room for the columns past the end
    // A row not kept (above row 0, or shorter) reads as 0.
    auto above = [this, count](int which, int col) -> int {
        const std::vector<uint16_t>& v = m_above[which];
        return size_t(col) < v.size() && col < count ? v[size_t(col)] : 0;
    };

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
        for (int c = 0; c < 16; ++c) {
            // Even columns first, then odd ones.
            const int j = c < 8 ? 2 * c : 2 * (c - 8) + 1;
            const int col = t + j;
            const int l = len[(j & 1) * 2 + (j >= 8 ? 1 : 0)];
            int diff = static_cast<int>(bits.Get(l));
            if (l > 0 && (diff >> (l - 1)) & 1)
                diff -= 1 << l;
            int pred;
            if (dir == 0)
                pred = t == 0 ? 128 : row[size_t(t - 2 + (j & 1))];
            else
                pred = above(j & 1, col);
            row[size_t(col)] = static_cast<uint16_t>(diff + pred);
        }
        if (bits.Failed())
            ok = false;
    }
    m_source.Settle();
    if (!ok)
        return 0;
    for (int k = 0; k < count; ++k)
        samples[k] = row[size_t(k)];
    row.resize(size_t(count));
    m_above[1] = std::move(m_above[0]);
    m_above[0] = std::move(row);
    ++m_row;
    return count;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
