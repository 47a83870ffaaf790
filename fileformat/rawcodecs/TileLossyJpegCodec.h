#pragma once
// One baseline JPEG per tile: a request takes scanlines until it has `count`
// samples (a scanline holding more than is left goes through a scratch row, so
// nothing is written past `count`), then finishes the image. A JPEG holding
// fewer samples gives a short count.
//
// Reset starts the JPEG found at the stream's position (header read, the
// decompressor started) and throws what the JPEG reader throws; failures while
// decoding become the count of samples written.
#include <memory>
#include <vector>

#include "fileformat/BaseCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class JpegFileStruct;

namespace Codecs {

class TileLossyJpegCodec : public BaseCodec {
public:
    explicit TileLossyJpegCodec(BaseReadWrite* stream);
    ~TileLossyJpegCodec() override;

    void Reset() override;
    // `samples`: `count` 8-bit samples, the components of each pixel
    // together, owned by the caller.
    int64_t DecodeRow(unsigned char* samples, int count) override;
    using BaseCodec::DecodeRow;

private:
    std::unique_ptr<JpegFileStruct> m_jpeg;
    std::vector<unsigned char> m_scratch;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
