/*
 * Decodes LZW data one MCU row at a time into the unpacker's buffer, converts it there, and hands
 * out the resulting rows through CopyYCbCrRows, which calls back to DecodeStrip for more.
 */
#include "fileformat/tiff/TiffLZWYCbCrCodec.h"

#include <climits>
#include <cstring>

#include "fileformat/tiff/TiffFileStruct.h"
#include "fileformat/tiff/TiffYCbCrUnpacker_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

TiffLZWYCbCrCodec::TiffLZWYCbCrCodec(TiffFileStruct* tiff) : TiffLZWCodec(tiff), unpacker(new YCbCrUnpacker)
{
    YCbCrUnpacker::CheckLayout(tiff);
    maxValue = 255;
    chromaOffset = 128.5f;
    unpacker->Init(rowWidth, tiff->YCbCrSubSampling[0], tiff->YCbCrSubSampling[1]);
}

// Defined here because the header only forward-declares YCbCrUnpacker, and unique_ptr needs the
// complete type to delete it.
TiffLZWYCbCrCodec::~TiffLZWYCbCrCodec() = default;

void TiffLZWYCbCrCodec::Reset()
{
    TiffLZWCodec::Reset();
    currentRow = 0;
    lastRow = -1;
}

// Fetches one MCU row, not a whole strip. The base class's DecodeRow is named explicitly, since a
// plain call would enter this class's override again.
bool TiffLZWYCbCrCodec::DecodeStrip()
{
    const uint64_t n = unpacker->McuRowBytes();
    if (n > uint64_t(INT_MAX))
        return false;
    // The LZW decoder is short when its end code comes first: nothing made up.
    if (TiffLZWCodec::DecodeRow(unpacker->McuRowData(), int(n)) != int64_t(n))
        return false;
    unpacker->Convert();
    return true;
}

int64_t TiffLZWYCbCrCodec::DecodeRow(unsigned char* dst, int count)
{
    return CopyYCbCrRows(*unpacker, dst, count, rowBytes, currentRow, lastRow, [this] { return DecodeStrip(); });
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
