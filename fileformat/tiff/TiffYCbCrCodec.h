#pragma once
// Uncompressed YCbCr (Compression 1, PhotometricInterpretation 6): the stored
// MCUs (h x v luma samples, then Cb and Cr, h and v from YCbCrSubSampling)
// are turned into RGB rows of 8-bit samples while decoding, so the readers
// treat the image as RGB. Decode only.
//
// Only 3 chunky 8-bit samples are read: the constructor throws "Unsupported
// color space!" for anything else. An MCU row whose bytes end early is a short
// read: DecodeRow returns the bytes of the rows delivered before it.

#include <memory>

#include "fileformat/tiff/TiffCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class YCbCrUnpacker;

class TiffYCbCrCodec : public TiffCodec {
public:
    explicit TiffYCbCrCodec(TiffFileStruct* tiff);
    ~TiffYCbCrCodec() override;

    // Before every strip or tile.
    void Reset() override;
    using TiffCodec::DecodeRow;
    // Whole RGB rows of RowBytes() bytes (3 a pixel) into `row`.
    int64_t DecodeRow(unsigned char* row, int count) override;

private:
    // Reads and converts the next MCU row; false when its bytes ran out.
    bool DecodeStrip();

    std::unique_ptr<YCbCrUnpacker> unpacker;
    int64_t currentRow = 0;
    int64_t lastRow = -1;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
