#pragma once
// 12-bit samples packed into 32-bit words of the stream's byte order, taken from
// the least significant bits up; a sample that straddles two words takes its low
// bits from the old word and its high bits from the low bits of the next. The
// bit buffer persists across rows and Reset. Data that runs out ends the row:
// DecodeRow returns the samples completed.

#include "fileformat/BaseCodec.h"
#include "fileformat/rawcodecs/ByteSource_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class Packed12Bit : public BaseCodec {
public:
    explicit Packed12Bit(BaseReadWrite* stream);

    // `samples`: `count` 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* samples, int count) override;
    using BaseCodec::DecodeRow;

private:
    ByteSource m_source;
    uint32_t m_buffer = 0;  // unread bits at the bottom
    int m_unread = 0;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
