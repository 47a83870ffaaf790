#pragma once
// Uncompressed Fujifilm 16-bit data stored as two passes per row: each sample
// is the sum (wrapping at 16 bits) of a value of the first `count` words and
// the value at the same place of the next `count` words, in the stream's byte
// order. Data that runs out ends the row: DecodeRow returns the sums completed
// (0 when the first pass is short).
#include <vector>

#include "fileformat/BaseCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class FujiCodec : public BaseCodec {
public:
    explicit FujiCodec(BaseReadWrite* stream);

    // `samples`: `count` 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* samples, int count) override;
    using BaseCodec::DecodeRow;

private:
    std::vector<unsigned char> m_bytes;  // the two passes of a row
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
