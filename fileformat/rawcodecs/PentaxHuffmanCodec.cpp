#include "fileformat/rawcodecs/PentaxHuffmanCodec.h"

#include <numeric>

#include "fileformat/FileFormatError.h"
#include "fileformat/rawcodecs/DifferenceCoding_p.h"
#include "fileformat/rawcodecs/HuffmanDecode_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

PentaxHuffmanCodec::PentaxHuffmanCodec(BaseReadWrite* stream, std::vector<unsigned char>& counts,
                                       std::vector<unsigned char>& values)
    : BaseCodec(stream), m_source(stream), m_bits(m_source)
{
    const char* const readError = QT_TRANSLATE_NOOP("FileFormat", "Read error!");
    if (counts.size() < 16)
        FileFormatError::raise(readError);
    const int codes = std::accumulate(counts.begin(), counts.begin() + 16, 0);
    if (values.size() < size_t(codes))
        FileFormatError::raise(readError);
    m_tree.BuildTree(counts.data(), values.data());
    if (!m_tree.Root())
        FileFormatError::raise(readError);
}

void PentaxHuffmanCodec::Reset()
{
    m_bits.Settle();
    m_bits.Clear();
}

int64_t PentaxHuffmanCodec::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0)
        return 0;
    int16_t* pair = m_vpred[m_row & 1];
    int16_t hpred[2] = {0, 0};
    int i = 0;
    for (; i < count; ++i) {
        const unsigned b = DecodeSymbol(m_bits, m_tree);
        if (b > 16)
            break;
        const int32_t diff = SignedDifference(m_bits.Get(static_cast<int>(b)), static_cast<int>(b));
        if (m_bits.Overrun())
            break;
        if (i < 2) {
            pair[i] = static_cast<int16_t>(pair[i] + diff);
            hpred[i] = pair[i];
        } else {
            hpred[i & 1] = static_cast<int16_t>(hpred[i & 1] + diff);
        }
        samples[i] = static_cast<uint16_t>(hpred[i & 1]);
    }
    ++m_row;
    m_bits.Settle();
    return i;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
