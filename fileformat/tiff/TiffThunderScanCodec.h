#pragma once
// ThunderScan (Compression 32809): 4-bit gray pixels, two a byte (the first in
// the high nibble), coded as runs of the last value, small deltas from it and
// raw values. Decode only; FillOrder does not apply. Data that runs out inside
// a row is a short read: DecodeRow returns the bytes of the rows before it.

#include <vector>

#include "fileformat/tiff/TiffCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class TiffThunderScanCodec : public TiffCodec {
public:
    explicit TiffThunderScanCodec(TiffFileStruct* tiff) : TiffCodec(tiff) {}

    using TiffCodec::DecodeRow;
    // Rows of RowBytes() bytes into `row` until `count` bytes are covered.
    int64_t DecodeRow(unsigned char* row, int count) override;
    // One row of `pixels` 4-bit pixels into `row` ((pixels + 1) / 2 bytes,
    // caller-owned); returns the pixels decoded. Throws when the data runs out.
    int ReadRow(unsigned char* row, int pixels);

private:
    std::vector<unsigned char> scratchRow;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
