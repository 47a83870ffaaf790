#pragma once
// The compressed data of CRW files: blocks of 64 differences on one of three
// fixed pairs of Huffman tables (the first for the block's first difference,
// coded against the first difference of the block before; the second for the
// other 63, as runs of zeros and categories, 0x00 ending the block and 0xF0
// skipping 16). Each sample is the running value of its parity (even or odd
// position) plus its difference; both running values restart at 512 at every
// multiple of the row width. With low bits, the area before the compressed
// data gives every sample two more low bits, 16 bytes a block.
//
// The constructors throw "Read error!" for a row width of 0 and for a low-bit
// area (rowWidth x height / 4 bytes from the stream's position) that ends
// beyond the stream. DecodeRow delivers `count` samples; data that runs out
// ends it with the samples delivered.

#include <cstdint>
#include <vector>

#include "fileformat/BaseCodec.h"
#include "fileformat/HuffmanTree.h"
#include "fileformat/rawcodecs/ByteSource_p.h"
#include "fileformat/rawcodecs/HuffmanDecode_p.h"
#include "fileformat/rawcodecs/JpegBitReader_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class CRWHuffmanCodec : public BaseCodec {
public:
    // Without low bits; `table` 0 to 2 (larger values take 2).
    CRWHuffmanCodec(BaseReadWrite* stream, unsigned rowWidth, unsigned table);
    // With the low-bit area at the stream's position; the compressed data
    // follows it, rowWidth x height / 4 bytes on.
    CRWHuffmanCodec(BaseReadWrite* stream, unsigned rowWidth, unsigned height, unsigned table);

    // `row`: `count` 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* row, int count) override;
    using BaseCodec::DecodeRow;

    // The fixed tables (counts of code lengths 1 to 16; the values in code order).
    static const unsigned char* FirstCounts(unsigned table);
    static const unsigned char* FirstValues(unsigned table);
    static const unsigned char* SecondCounts(unsigned table);
    static const unsigned char* SecondValues(unsigned table);

private:
    void buildTrees(unsigned table);
    // One block of 64 samples into `out`.
    bool getBuffer(uint16_t* out);
    bool addLowBits(uint16_t* out);

    // The code and difference bits of one coefficient in one step: for every
    // 12 bits that begin with a code whose difference bits also fit in them,
    // the bits used (low five, bit 5 clear), the end of the block (bit 6), the zeros
    // skipped (bits 8 to 11) and the signed difference (from bit 16). Entries
    // of 0 take the tree's path. [0] for a block's first difference, [1] for
    // the other 63.
    static constexpr int kStepBits = 12;
    static constexpr int32_t kStepEnd = 1 << 6;
    void buildSteps(int which);

    ByteSource m_source;
    JpegBitReader m_bits;
    unsigned m_rowWidth;
    HuffmanTree m_trees[2];
    HuffmanLookup m_lookups[2];
    std::vector<int32_t> m_steps[2];
    uint16_t m_block[64] = {0};
    int m_position = 64;
    int32_t m_first = 0;
    int32_t m_base[2] = {512, 512};
    unsigned m_untilRow = 0;  // samples before the running values restart
    bool m_lowBits = false;
    uint64_t m_lowOffset = 0;          // file offset of m_low[m_lowAt]
    std::vector<unsigned char> m_low;  // low-bit bytes read ahead
    size_t m_lowAt = 0;
    bool m_failed = false;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
