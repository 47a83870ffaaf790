#pragma once
// Uncompressed 8-bit samples, one byte each; the 16-bit row widens them.
// Nothing is kept between rows. Data that runs out ends the row: DecodeRow
// returns the samples completed.
#include "fileformat/BaseCodec.h"
#include "fileformat/rawcodecs/ByteSource_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class Dng8Bit : public BaseCodec {
public:
    explicit Dng8Bit(BaseReadWrite* stream);

    // `samples`: `count` samples, contiguous, owned by the caller.
    int64_t DecodeRow(unsigned char* samples, int count) override;
    int64_t DecodeRow(uint16_t* samples, int count) override;
    using BaseCodec::DecodeRow;

private:
    ByteSource m_source;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
