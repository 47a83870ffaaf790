#pragma once
// Canon's uncompressed 10-bit data: samples packed most significant first
// into 16-bit words in the stream's byte order, a word read whenever fewer
// than 10 bits are held. Leftover bits carry from call to call; a word that
// cannot be read whole ends DecodeRow with the samples delivered.

#include <cstdint>

#include "fileformat/BaseCodec.h"
#include "fileformat/rawcodecs/ByteSource_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class Canon10Bit : public BaseCodec {
public:
    explicit Canon10Bit(BaseReadWrite* stream);

    // `row`: `count` 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* row, int count) override;
    using BaseCodec::DecodeRow;

private:
    ByteSource m_source;
    uint32_t m_buffer = 0;
    unsigned m_held = 0;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
