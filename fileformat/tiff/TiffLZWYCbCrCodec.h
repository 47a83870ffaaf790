#pragma once
// LZW-compressed YCbCr (Compression 5, PhotometricInterpretation 6): the bytes
// of the LZW decoder are MCUs (h x v luma samples, then Cb and Cr), turned into
// RGB rows of 8-bit samples while decoding. Decode only.
//
// Only 3 chunky 8-bit samples are read: the constructor throws "Unsupported
// color space!" for anything else. An MCU row the LZW data does not fill (its
// end code comes first, or it is corrupt) is a short read: DecodeRow returns
// the bytes of the rows delivered before it.

#include <memory>

#include "fileformat/tiff/TiffLZWCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class YCbCrUnpacker;

class TiffLZWYCbCrCodec : public TiffLZWCodec {
public:
    explicit TiffLZWYCbCrCodec(TiffFileStruct* tiff);
    ~TiffLZWYCbCrCodec() override;

    // Before every strip or tile: restarts the LZW decoder and the MCU rows.
    void Reset() override;
    using TiffLZWCodec::DecodeRow;
    // Whole RGB rows of RowBytes() bytes (3 a pixel) into `row`.
    int64_t DecodeRow(unsigned char* row, int count) override;

private:
    bool DecodeStrip();

    std::unique_ptr<YCbCrUnpacker> unpacker;
    int64_t currentRow = 0;
    int64_t lastRow = -1;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
