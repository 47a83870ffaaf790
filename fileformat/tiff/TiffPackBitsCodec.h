#pragma once
// PackBits (Compression 32773): runs of repeated bytes and literal runs, each row
// packed by itself when encoding. Decoding reads control bytes until the row is
// full; the end of the data throws "Read error!" from the stream.

#include "fileformat/tiff/TiffCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class TiffPackBitsCodec : public TiffCodec {
public:
    explicit TiffPackBitsCodec(TiffFileStruct* tiff) : TiffCodec(tiff) {}

    using TiffCodec::DecodeRow;
    using TiffCodec::EncodeRow;
    int64_t DecodeRow(unsigned char* row, int count) override;
    // Returns the bytes written.
    int64_t EncodeRow(const unsigned char* row, int count) override;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
