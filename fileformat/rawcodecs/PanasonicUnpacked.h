#pragma once
// Panasonic's unpacked layout: 16-bit samples in the stream's byte order, each
// shifted right by 16 - bits; a sample of 0 at positions 2 to n - 3 is replaced
// by the mean of its neighbours two to the left and two to the right (the left
// one possibly already replaced). A short read returns the whole samples read.

#include "fileformat/BaseCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class PanasonicUnpacked : public BaseCodec {
public:
    // `bits` is limited to 16.
    PanasonicUnpacked(BaseReadWrite* stream, unsigned bits);

    // `samples`: `count` 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* samples, int count) override;
    using BaseCodec::DecodeRow;

private:
    unsigned m_bits;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
