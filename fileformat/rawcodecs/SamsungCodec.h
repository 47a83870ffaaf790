#pragma once
// Samsung's adaptive compression (SRW, compression 32768): rows in blocks of 16
// columns with a direction bit and four adaptive difference lengths; a block
// predicts from the block before it in the row or from the rows above. Bits come
// from 32-bit words of the stream's byte order, and every row starts with a
// fresh word.
//
// A row that runs out of data, or whose difference lengths leave 0 to 16,
// fails whole: DecodeRow returns 0. Rows above row 0 read as 0. A row of more
// than 262,144 samples returns 0.

#include <vector>

#include "fileformat/BaseCodec.h"
#include "fileformat/rawcodecs/ByteSource_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class SamsungCodec : public BaseCodec {
public:
    explicit SamsungCodec(BaseReadWrite* stream);

    // `samples`: `count` 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* samples, int count) override;
    using BaseCodec::DecodeRow;

private:
    ByteSource m_source;
    unsigned m_row = 0;
    std::vector<uint16_t> m_above[2];  // the previous row and the one before it
    std::vector<uint16_t> m_current;   // the row being decoded, kept to spare an allocation per row
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
