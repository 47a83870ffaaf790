#pragma once
// Olympus's adaptive compression (ORF). Each sample is a difference coded from
// two carry records (one per column parity, cleared at every row) plus a
// prediction from the same row two samples back and the row two above; the
// high part of each difference uses a unary code ("v zeros then a one", twelve
// zeros escaping to a longer field). Bits are read most significant first and
// rows are not byte-aligned.
//
// Every row has the width given at construction: a width above 262,144 throws
// "Read error!", and DecodeRow with any other count returns 0. Data that runs
// out ends the row: DecodeRow returns the samples completed.

#include <vector>

#include "fileformat/BaseCodec.h"
#include "fileformat/rawcodecs/ByteSource_p.h"
#include "fileformat/rawcodecs/MsbBitReader_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class OlympusHuffmanCodec : public BaseCodec {
public:
    OlympusHuffmanCodec(BaseReadWrite* stream, unsigned width);

    // `samples`: `count` (the width) 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* samples, int count) override;
    using BaseCodec::DecodeRow;

private:
    ByteSource m_source;
    MsbBitReader m_bits;
    int m_width;
    std::vector<uint16_t> m_lines[2];  // the last row of each parity
    unsigned m_row = 0;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
