#pragma once
// 14-bit samples packed into 32-bit words of the stream's byte order, taken
// from the most significant bits down; a sample that straddles two words takes
// its high bits from the old word and its low bits from the top of the next.
// The current word persists across rows and Reset. Data that runs out ends the
// row: DecodeRow returns the samples completed.
#include "fileformat/BaseCodec.h"
#include "fileformat/rawcodecs/ByteSource_p.h"
#include "fileformat/rawcodecs/PackedWordsMsb_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class Packed14BitR : public BaseCodec {
public:
    explicit Packed14BitR(BaseReadWrite* stream);

    // `samples`: `count` 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* samples, int count) override;
    using BaseCodec::DecodeRow;

private:
    ByteSource m_source;
    PackedWordsMsbState m_state;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
