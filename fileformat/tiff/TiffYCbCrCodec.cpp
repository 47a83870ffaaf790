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
    YCbCrUnpacker::CheckLayout(tiff);
    maxValue = 255;
    chromaOffset = 128.5f;
    unpacker->Init(rowWidth, tiff->YCbCrSubSampling[0], tiff->YCbCrSubSampling[1]);
}

TiffYCbCrCodec::~TiffYCbCrCodec() = default;

void TiffYCbCrCodec::Reset()
{
    currentRow = 0;
    lastRow = -1;
}

bool TiffYCbCrCodec::DecodeStrip()
{
    const int64_t n = int64_t(unpacker->McuRowBytes());
    unsigned char* data = unpacker->McuRowData();
    if (m_stream->ReadBuffer(data, n) != n)
        return false;
    if (reverseFill)
        for (int64_t i = 0; i < n; ++i)
            data[i] = ReverseTable()[data[i]];
    unpacker->Convert();
    return true;
}

int64_t TiffYCbCrCodec::DecodeRow(unsigned char* dst, int count)
{
    if (rowBytes <= 0 || count <= 0)
        return 0;
    const int64_t v = unpacker->McuHeight();
    int64_t copied = 0;
    try {
        while (copied < count) {
            if (currentRow > lastRow) {
                if (!DecodeStrip())
                    return copied;
                lastRow += v;
            }
            const int64_t n = std::min<int64_t>(rowBytes, count - copied);
            std::memcpy(dst + copied, unpacker->Row(uint32_t(currentRow + v - 1 - lastRow)), size_t(n));
            copied += n;
            ++currentRow;
        }
    } catch (...) {
        return copied;
    }
    return count;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
