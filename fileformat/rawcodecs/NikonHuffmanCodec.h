#pragma once
// Nikon's lossless Huffman compression (NEF). Each sample is a Huffman symbol s
// (length part s & 15, shift part s >> 4) and len - shl further bits giving the
// difference to a horizontal predictor; the first two samples of a row start
// from the vertical predictor pair of the row's parity. The output sample is the
// curve entry at the predictor, clamped to the curve. Bits are read most
// significant first and rows are not byte-aligned.
//
// Trees 0 to 5 are the six built-in tables; a split row switches tree t to t + 1
// from that row on (trees 0 and 3 only: trees 2 and 5 have no table after them,
// and asking for a split with them, or for a tree above 5, throws "Read error!").
// Data that runs out ends the row: DecodeRow returns the samples completed.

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

class NikonHuffmanCodec : public BaseCodec {
public:
    // `predictors`: four values, the even-row pair first. An empty `curve` gives
    // 1000 entries of 4 x i and predictors 500.
    NikonHuffmanCodec(BaseReadWrite* stream, unsigned tree, unsigned split, const unsigned short* predictors,
                      std::vector<unsigned short>& curve);

    // `samples`: `count` 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* samples, int count) override;
    using BaseCodec::DecodeRow;

    // The code tables of the six trees: 16 counts and the values in code order.
    static const unsigned char* TableCounts(unsigned tree);
    static const unsigned char* TableValues(unsigned tree);

private:
    ByteSource m_source;
    MsbBitReader m_bits;
    HuffmanTree m_tree;
    HuffmanLookup m_lookup;
    // By the next kFastBits bits: the difference (bits 8 up), the bits of code
    // and difference together (bits 1 to 5) and 1 in bit 0; 0 where they do
    // not fit in kFastBits.
    static constexpr int kFastBits = 12;
    std::vector<int32_t> m_fast;
    void buildFast();
    unsigned m_treeIndex;
    unsigned m_split;
    unsigned m_row = 0;
    int16_t m_vpred[2][2];
    std::vector<unsigned short> m_curve;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
