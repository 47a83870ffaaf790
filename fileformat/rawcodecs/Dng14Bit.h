#pragma once
// Uncompressed 14-bit samples packed most significant bit first with no gaps.
// The bits of a partly used byte carry over to the next row; Reset drops them,
// so every tile or strip starts on a byte. Data that runs out ends the row:
// DecodeRow returns the samples completed.
#include "fileformat/BaseCodec.h"
#include "fileformat/rawcodecs/ByteSource_p.h"
#include "fileformat/rawcodecs/DngPackedMsb_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class Dng14Bit : public BaseCodec {
public:
    explicit Dng14Bit(BaseReadWrite* stream);

    void Reset() override;
    // `samples`: `count` 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* samples, int count) override;
    using BaseCodec::DecodeRow;

private:
    ByteSource m_source;
    PackedMsbState m_state;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
