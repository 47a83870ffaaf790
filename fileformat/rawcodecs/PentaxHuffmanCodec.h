#pragma once
// Pentax's Huffman compression (PEF, compression 65535) with the file's code
// table: each sample is a symbol b and b further bits giving the difference to
// a horizontal predictor; the first two samples of a row add to the vertical
// predictor pair of the row's parity. Bits are read most significant first.
//
// A table that makes no code tree (counts that do not fit the code space, fewer
// than 16 counts, fewer values than codes) throws "Read error!". A symbol above
// 16 (the values are bytes) ends the row, as does data that runs out:
// DecodeRow returns the samples completed. Reset drops the bits held, so that
// the next sample starts on a fresh byte; the predictors and the row count stay.

#include <vector>

#include "fileformat/BaseCodec.h"
#include "fileformat/HuffmanTree.h"
#include "fileformat/rawcodecs/ByteSource_p.h"
#include "fileformat/rawcodecs/HuffmanDecode_p.h"
#include "fileformat/rawcodecs/MsbBitReader_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class PentaxHuffmanCodec : public BaseCodec {
public:
    // `counts`: codes of each length 1 to 16; `values`: the symbols in code order.
    PentaxHuffmanCodec(BaseReadWrite* stream, std::vector<unsigned char>& counts, std::vector<unsigned char>& values);

    void Reset() override;
    // `samples`: `count` 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* samples, int count) override;
    using BaseCodec::DecodeRow;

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
