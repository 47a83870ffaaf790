/*
 * Builds a lookup from the file's code table once, at construction, then decodes every row through
 * it with the shared predicted-row loop. The bit reader and the vertical predictors live on
 * between calls, so rows must be decoded in order.
 */
#include "fileformat/rawcodecs/PentaxHuffmanCodec.h"

#include <numeric>

#include "fileformat/FileFormatError.h"
#include "fileformat/rawcodecs/PredictedRow_p.h"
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
    // Checked before BuildTree, which gets bare pointers without their lengths.
    if (values.size() < size_t(codes))
        FileFormatError::raise(readError);
    m_tree.BuildTree(counts.data(), values.data());
    if (!m_tree.Root())
        FileFormatError::raise(readError);
    m_lookup.Build(m_tree);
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
    MsbBitReader bits(m_bits);
    // Rows 0, 2, 4 use and update m_vpred[0], the others m_vpred[1].
    const int64_t done = DecodePredictedRow(bits, m_lookup, m_vpred[m_row & 1], samples, count, 16);
    m_bits.Assign(bits);
    // A row cut short counts too, so the next call still switches to the other pair.
    ++m_row;
    m_bits.Settle();
    return done;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
