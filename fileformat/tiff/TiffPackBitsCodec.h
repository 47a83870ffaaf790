#pragma once
// PackBits (Compression 32773): runs of repeated bytes and literal runs, each row
// packed by itself when encoding. Decoding reads control bytes until the row is
// full; the end of the data throws "Read error!" from the stream.

#include <vector>

#include "fileformat/tiff/TiffCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class TiffPackBitsCodec : public TiffCodec {
public:
    explicit TiffPackBitsCodec(TiffFileStruct* tiff) : TiffCodec(tiff) {}

    // Starts a strip or tile at the stream's position (drops the bytes read ahead).
    void Reset() override;
    using TiffCodec::DecodeRow;
    using TiffCodec::EncodeRow;
    int64_t DecodeRow(unsigned char* row, int count) override;
    // Returns the bytes written.
    int64_t EncodeRow(const unsigned char* row, int count) override;

private:
    // The strip's bytes, read ahead in blocks: one virtual character read per
    // byte cost most of the decoding time.
    std::vector<unsigned char> input;
    size_t inputAt = 0;
    size_t inputEnd = 0;
    unsigned char nextByte()
    {
        if (inputAt == inputEnd)
            refill();
        return input[inputAt++];
    }
    void refill();
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
