/*
 * Delivers stored YCbCr data as RGB rows: DecodeRow lets CopyYCbCrRows hand out converted rows and
 * call DecodeStrip, which reads and converts one MCU row, whenever they run out.
 */
#include "fileformat/tiff/TiffYCbCrCodec.h"

#include <cstring>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/tiff/TiffFileStruct.h"
#include "fileformat/tiff/TiffYCbCrUnpacker_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

TiffYCbCrCodec::TiffYCbCrCodec(TiffFileStruct* tiff) : TiffCodec(tiff), unpacker(new YCbCrUnpacker)
{
    // Throws before the buffers are sized for a layout that has no conversion.
    YCbCrUnpacker::CheckLayout(tiff);
    maxValue = 255;
    chromaOffset = 128.5f;
    unpacker->Init(rowWidth, tiff->YCbCrSubSampling[0], tiff->YCbCrSubSampling[1]);
}

TiffYCbCrCodec::~TiffYCbCrCodec() = default;

void TiffYCbCrCodec::Reset()
{
    currentRow = 0;
    // With lastRow behind currentRow, the next DecodeRow must decode before it copies.
    lastRow = -1;
}

bool TiffYCbCrCodec::DecodeStrip()
{
    const int64_t n = int64_t(unpacker->McuRowBytes());
    unsigned char* data = unpacker->McuRowData();
    if (m_stream->ReadBuffer(data, n) != n)
        return false;
    // Bits are reversed in the stored bytes, so this has to precede Convert.
    if (reverseFill)
        for (int64_t i = 0; i < n; ++i)
            data[i] = ReverseTable()[data[i]];
    unpacker->Convert();
    return true;
}

int64_t TiffYCbCrCodec::DecodeRow(unsigned char* dst, int count)
{
    return CopyYCbCrRows(*unpacker, dst, count, rowBytes, currentRow, lastRow, [this] { return DecodeStrip(); });
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
