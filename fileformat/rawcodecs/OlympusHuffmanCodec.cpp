#include "fileformat/rawcodecs/OlympusHuffmanCodec.h"

#include <cstdlib>

#include "fileformat/FileFormatError.h"
#include "fileformat/rawcodecs/HuffmanDecode_p.h"
#include "fileformat/rawcodecs/RawCodecLimits_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

namespace {

// The unary code as explicit codes: value v (0 to 11) is v zeros and a one,
// value 12 twelve zeros.
std::vector<unsigned short> olympusCodes()
{
    std::vector<unsigned short> codes;
    for (int v = 0; v <= 12; ++v) {
        const int length = v < 12 ? v + 1 : 12;
        const unsigned code = v < 12 ? 1u << (15 - v) : 0u;
        codes.push_back(static_cast<unsigned short>(length));
        codes.push_back(static_cast<unsigned short>(code));
    }
    return codes;
}

} // namespace

OlympusHuffmanCodec::OlympusHuffmanCodec(BaseReadWrite* stream, unsigned width)
    : BaseCodec(stream), m_source(stream), m_bits(m_source), m_width(static_cast<int>(width))
{
    if (width > unsigned(kMaxRowSamples))
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    m_tree.BuildTree(olympusCodes());
    m_lines[0].assign(width, 0);
    m_lines[1].assign(width, 0);
}

int64_t OlympusHuffmanCodec::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0 || count != m_width)
        return 0;
    std::vector<uint16_t>& line = m_lines[m_row & 1];
    int carry[2][3] = {{0, 0, 0}, {0, 0, 0}};
    int i = 0;
    for (; i < count; ++i) {
        int* c = carry[i & 1];
        const int k = c[2] < 3 ? 2 : 0;
        int nbits = 2 + k;
        while ((static_cast<unsigned>(c[0]) & 0xFFFF) >> (nbits + k))
            ++nbits;
        m_bits.Fill(3);
        const unsigned t = m_bits.Get(3);
        const int low = static_cast<int>(t & 3);
        const int sign = (t & 4) ? -1 : 0;
        int high = static_cast<int>(DecodeSymbol(m_bits, m_tree));
        if (high == 12)
            high = static_cast<int>(m_bits.Get(16 - nbits) >> 1);
        c[0] = (high << nbits) | static_cast<int>(m_bits.Get(nbits));
        const int diff = (c[0] ^ sign) + c[1];
        c[1] = (diff * 3 + c[1]) >> 5;
        c[2] = c[0] > 16 ? 0 : c[2] + 1;
        if (m_bits.Overrun())
            break;

        int pred;
        const int n = line[size_t(i)];
        if (i < 2) {
            pred = n;
        } else {
            const int w = samples[i - 2];
            const int nw = line[size_t(i - 2)];
            if ((w < nw && nw < n) || (n < nw && nw < w)) {
                if (std::abs(w - nw) > 32 || std::abs(n - nw) > 32)
                    pred = w + n - nw;
                else
                    pred = (w + n) >> 1;
            } else {
                pred = std::abs(n - nw) < std::abs(w - nw) ? w : n;
            }
            line[size_t(i - 2)] = samples[i - 2];
        }
        samples[i] = static_cast<uint16_t>(pred + diff * 4 + low);
    }
    if (i == count) {
        for (int j = std::max(count - 2, 0); j < count; ++j)
            line[size_t(j)] = samples[j];
    }
    ++m_row;
    m_bits.Settle();
    return i;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
