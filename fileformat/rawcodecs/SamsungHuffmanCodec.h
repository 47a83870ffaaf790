#pragma once
// Samsung's Huffman compression (SRW, compression 32772): a fixed code for the
// number of difference bits, and the predictors of PentaxHuffmanCodec. Bits are
// read most significant first. Data that runs out ends the row: DecodeRow
// returns the samples completed.

#include "fileformat/BaseCodec.h"
#include "fileformat/HuffmanTree.h"
#include "fileformat/rawcodecs/ByteSource_p.h"
#include "fileformat/rawcodecs/HuffmanDecode_p.h"
#include "fileformat/rawcodecs/MsbBitReader_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class SamsungHuffmanCodec : public BaseCodec {
public:
    explicit SamsungHuffmanCodec(BaseReadWrite* stream);

    // `samples`: `count` 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* samples, int count) override;
    using BaseCodec::DecodeRow;

    // The code as (length, code aligned to bit 15) pairs, the value of a pair
    // being its index.
    static const std::vector<unsigned short>& Codes();

private:
    ByteSource m_source;
    MsbBitReader m_bits;
    HuffmanTree m_tree;
    HuffmanLookup m_lookup;
    int16_t m_vpred[2][2] = {{0, 0}, {0, 0}};
    unsigned m_row = 0;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
