#pragma once
// Nikon's uncompressed 14-bit packing: every 7 bytes b0 to b6 give four samples,
// s0 = b0 | (b1 & 0x3F) << 8, s1 = b1 >> 6 | b2 << 2 | (b3 & 0x0F) << 10,
// s2 = b3 >> 4 | b4 << 4 | (b5 & 0x03) << 12, s3 = b5 >> 2 | b6 << 6. A row
// occupies whole 16-byte blocks: the tail of its last block is skipped.
//
// A row whose blocks cannot be read whole ends after the samples the whole
// blocks hold: DecodeRow returns that count, never samples of stale bytes. A
// count that is not a multiple of 4 takes the bytes of its last group whole and
// writes only `count` samples.

#include <vector>

#include "fileformat/BaseCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class Nikon14Bit : public BaseCodec {
public:
    explicit Nikon14Bit(BaseReadWrite* stream);

    // `samples`: `count` 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* samples, int count) override;
    using BaseCodec::DecodeRow;

private:
    std::vector<unsigned char> m_blocks;  // the row's blocks, kept to spare an allocation per row
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
