#pragma once
// Sony's Huffman compression (ARW): a fixed code for the number of difference
// bits and a running sum over the codec's whole life. One call decodes one
// sensor column of `count` rows: positions 0, 2, 4 ... and then, for an even
// count, 1, 3, 5 ...; for an odd count the odd positions are written as 0 and
// read no bits. Bits are read most significant first. Data that runs out ends
// the column: DecodeRow returns the positions completed.

#include "fileformat/BaseCodec.h"
#include "fileformat/HuffmanTree.h"
#include "fileformat/rawcodecs/ByteSource_p.h"
#include "fileformat/rawcodecs/HuffmanDecode_p.h"
#include "fileformat/rawcodecs/MsbBitReader_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class SonyHuffmanCodec : public BaseCodec {
public:
    explicit SonyHuffmanCodec(BaseReadWrite* stream);

    // `samples`: `count` 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* samples, int count) override;
    using BaseCodec::DecodeRow;

    // The code as (length, code aligned to bit 15) pairs: the canonical code of
    // counts 0, 2, 3, 1 ... 1, 2, 0 and values 1, 2, 0, 3 ... 17 with every bit
    // inverted; the value of a pair is its index.
    static const std::vector<unsigned short>& Codes();

private:
    ByteSource m_source;
    MsbBitReader m_bits;
    HuffmanTree m_tree;
    HuffmanLookup m_lookup;
    uint32_t m_sum = 0;  // only its low 16 bits are ever seen
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
