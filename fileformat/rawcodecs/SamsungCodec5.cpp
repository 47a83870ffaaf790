#include "fileformat/rawcodecs/SamsungCodec5.h"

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
    std::vector<uint16_t> row(size_t(count), 0);
    auto tap = [&](int which, int col) -> int {
        const std::vector<uint16_t>& v = m_above[which];
        return col >= 0 && col < count && size_t(col) < v.size() ? v[size_t(col)] : 0;
    };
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
        for (int c = 0; c < 16; ++c) {
            const int h = c < 8 ? 0 : 1;
            const int j = h == 0 ? parity + 2 * c : (1 - parity) + 2 * (c - 8);
            const int x = t + j;
            const int l = len[2 * h + (j >= 8 ? 1 : 0)];
            int pred;
            if (pmode == 7 || r < 2) {
                pred = t == 0 ? m_initial : row[size_t(t - 2 + (j & 1))];
            } else {
                int a, b;
                if ((j & 1) == parity) {
                    const int shift = parity == 0 ? 1 : -1;
                    a = tap(0, x - 4 + kA[pmode] + shift);
                    b = tap(0, x - 4 + kB[pmode] + shift);
                } else {
                    a = tap(1, x - 4 + kA[pmode]);
                    b = tap(1, x - 4 + kB[pmode]);
                }
                pred = (a + b + 1) >> 1;
            }
            int64_t d = bits.Get(l);
            if (l > 0 && (d >> (l - 1)) & 1)
                d -= int64_t(1) << l;
            row[size_t(x)] = static_cast<uint16_t>(pred + mag + (2 * int64_t(mag) + 1) * d);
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
    for (int k = 0; k < count; ++k)
        samples[k] = row[size_t(k)];
    m_above[1] = std::move(m_above[0]);
    m_above[0] = std::move(row);
    ++m_row;
    return count;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
