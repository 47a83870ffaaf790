/*
 * Turns a Huffman bit stream into rows of 16-bit samples. The constructor expands the fixed code
 * into a tree and the tree into a lookup, in that order, and the bit position and predictors carry
 * over from one row to the next.
 */
#include "fileformat/rawcodecs/SamsungHuffmanCodec.h"

#include "fileformat/rawcodecs/PredictedRow_p.h"
#include "fileformat/rawcodecs/HuffmanDecode_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

const std::vector<unsigned short>& SamsungHuffmanCodec::Codes()
{
    static const std::vector<unsigned short> codes = {
        6, 0xD000, 5, 0xD800, 4, 0xF000, 4, 0xC000, 3, 0x0000, 2, 0x8000, 2, 0x4000,
        3, 0x2000, 4, 0xE000, 7, 0xD400, 8, 0xD600, 9, 0xD700, 10, 0xD780, 10, 0xD7C0,
    };
    return codes;
}

SamsungHuffmanCodec::SamsungHuffmanCodec(BaseReadWrite* stream) : BaseCodec(stream), m_source(stream), m_bits(m_source)
{
    m_tree.BuildTree(Codes());
    m_lookup.Build(m_tree);
}

int64_t SamsungHuffmanCodec::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0)
        return 0;
    MsbBitReader bits(m_bits);
    // Even and odd rows keep separate predictor pairs, so row 2 goes on from row 0.
    const int64_t done = DecodePredictedRow(bits, m_lookup, m_vpred[m_row & 1], samples, count, 32);
    m_bits.Assign(bits);
    ++m_row;
    m_bits.Settle();
    return done;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
