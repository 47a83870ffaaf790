#include "fileformat/rawcodecs/SamsungCodec5.h"

#include <algorithm>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/rawcodecs/RawCodecLimits_p.h"
#include "fileformat/rawcodecs/WordBitReader_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

SamsungCodec5::SamsungCodec5(BaseReadWrite* stream) : BaseCodec(stream), m_source(stream) {}

void SamsungCodec5::Reset()
{
    // 9 bytes skipped, the option byte, a word skipped, the initial predictor, a
    // word skipped.
    constexpr size_t kHeader = 16;
    const bool big = m_stream->ByteOrder() != BaseReadWrite::LittleEndian;
    if (m_source.Request(kHeader) < kHeader) {
        m_source.Consume(m_source.Available());
        m_source.Settle();
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    }
    const unsigned char* h = m_source.Data();
    m_options = h[9];
    m_initial = big ? (h[12] << 8 | h[13]) : (h[13] << 8 | h[12]);
    m_source.Consume(kHeader);
    m_source.Settle();
}

int64_t SamsungCodec5::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0 || count > kMaxRowSamples)
        return 0;
    const unsigned r = m_row;
    const int parity = static_cast<int>(r & 1);
    const int64_t start = m_source.Position();
    WordBitReader bits(m_source, m_stream->ByteOrder() != BaseReadWrite::LittleEndian);
    // The kept rows hold kPad zeros before column 0 and after the row, so that
    // the taps left of column 0 or past the row read 0 without a check per
    // sample; a kept row of another length is copied to that form first.
    const size_t width = size_t(count) + 2 * kPad;
    const uint16_t* taps[2];
    for (int k = 0; k < 2; ++k) {
        if (m_aboveCount[k] == count) {
            taps[k] = m_above[k].data() + kPad;
            continue;
        }
        m_scratch[k].assign(width, 0);
        const int n = std::min(count, m_aboveCount[k]);
        if (n > 0)
            std::copy(m_above[k].begin() + kPad, m_above[k].begin() + kPad + n, m_scratch[k].begin() + kPad);
        taps[k] = m_scratch[k].data() + kPad;
    }
    m_current.assign(width, 0);
    uint16_t* row = m_current.data() + kPad;
    static const int kA[7] = {0, 2, 2, 4, 4, 6, 8};
    static const int kB[7] = {0, 2, 4, 4, 6, 6, 8};

    const int initialLength = r < 2 ? 7 : 4;
    int remembered[3][2];  // per class: older, newer
    for (auto& c : remembered)
        c[0] = c[1] = initialLength;
    int len[4] = {initialLength, initialLength, initialLength, initialLength};
    int mag = 0;
    int pmode = 7;
    bool ok = true;
    for (int t = 0; t + 15 < count && ok; t += 16) {
        if (!(m_options & 4) && t % 64 == 0) {
            const unsigned i = bits.Get(2);
            if (i == 3)
                mag = static_cast<int>(bits.Get(12));
            else
                mag += i == 0 ? 0 : i == 1 ? -2 : 2;
        }
        if (m_options & 2)
            pmode = 7 - 4 * static_cast<int>(bits.Get(1));
        else if (bits.Get(1) == 0)
            pmode = static_cast<int>(bits.Get(3));
        if ((m_options & 1) || bits.Get(1) == 0) {
            unsigned code[4];
            for (unsigned& c : code)
                c = bits.Get(2);
            for (int c = 0; c < 4; ++c) {
                const int k = (parity * 2 + (c & 1)) % 3;
                if (code[c] == 3)
                    len[c] = static_cast<int>(bits.Get(4));
                else
                    len[c] = remembered[k][0] + (code[c] == 0 ? 0 : code[c] == 1 ? 1 : -1);
                remembered[k][0] = remembered[k][1];
                remembered[k][1] = len[c];
                if (len[c] < 0 || len[c] > 16)
                    ok = false;
            }
            if (!ok)
                break;
        }
        const int scale = 2 * mag + 1;
        // The eight columns of the row's parity, then the eight of the other.
        for (int h = 0; h < 2; ++h) {
            const int first = h == 0 ? parity : 1 - parity;
            for (int c = 0; c < 8; ++c) {
                const int j = first + 2 * c;
                const int x = t + j;
                const int l = len[2 * h + (j >= 8 ? 1 : 0)];
                int pred;
                if (pmode == 7 || r < 2) {
                    pred = t == 0 ? m_initial : row[t - 2 + (j & 1)];
                } else if ((j & 1) == parity) {
                    const int shift = parity == 0 ? 1 : -1;
                    pred = (taps[0][x - 4 + kA[pmode] + shift] + taps[0][x - 4 + kB[pmode] + shift] + 1) >> 1;
                } else {
                    pred = (taps[1][x - 4 + kA[pmode]] + taps[1][x - 4 + kB[pmode]] + 1) >> 1;
                }
                int d = static_cast<int>(bits.Get(l));
                d -= (d << 1) & (1 << l);  // the top of l bits is the sign (none for l = 0)
                row[x] = static_cast<uint16_t>(pred + mag + scale * d);
            }
        }
        if (bits.Failed())
            ok = false;
    }
    if (ok) {
        // On to the next 16-byte step from the row's start.
        const int64_t used = m_source.Position() - start;
        const size_t pad = size_t((16 - used % 16) % 16);
        m_source.Consume(std::min(pad, m_source.Request(pad)));
    }
    m_source.Settle();
    if (!ok)
        return 0;
    std::copy(row, row + count, samples);
    std::swap(m_above[1], m_above[0]);
    std::swap(m_above[0], m_current);
    m_aboveCount[1] = m_aboveCount[0];
    m_aboveCount[0] = count;
    ++m_row;
    return count;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
