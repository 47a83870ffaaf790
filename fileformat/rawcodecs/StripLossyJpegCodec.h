#pragma once
// One baseline JPEG per strip, read one scanline per request: a scanline whose
// size (components x output width) differs from `count` gives 0, as does a
// failed read.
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

class StripLossyJpegCodec : public BaseCodec {
public:
    explicit StripLossyJpegCodec(BaseReadWrite* stream);
    ~StripLossyJpegCodec() override;

    void Reset() override;
    // `samples`: `count` 8-bit samples, the components of each pixel
    // together, owned by the caller.
    int64_t DecodeRow(unsigned char* samples, int count) override;
    using BaseCodec::DecodeRow;

private:
    std::unique_ptr<JpegFileStruct> m_jpeg;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
