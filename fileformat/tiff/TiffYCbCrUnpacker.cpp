#include "fileformat/tiff/TiffYCbCrUnpacker_p.h"

#include <QtGlobal>

#include "fileformat/FileFormatError.h"
#include "fileformat/tiff/TiffFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

void YCbCrUnpacker::CheckLayout(const TiffFileStruct* tiff)
{
    // Other sample counts and sizes have no conversion: reading them as RGB
    // would hand the readers bytes that are not pixels.
    if (tiff->SamplesPerPixel != 3 || tiff->BitsPerSample != 8 || tiff->PlanarConfiguration != 1)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
}

void YCbCrUnpacker::Init(uint32_t width, uint32_t h, uint32_t v)
{
    mcuWidth = h ? h : 1;
    mcuHeight = v ? v : 1;
    mcuCount = uint32_t((uint64_t(width) + mcuWidth - 1) / mcuWidth);
    mcuBytes = mcuWidth * mcuHeight + 2;
    // Whole MCUs across: the columns past the image are decoded and never handed out.
    bufferRowBytes = size_t(mcuCount) * mcuWidth * 3;
    rowBuffer.assign(bufferRowBytes * mcuHeight, 0);
    mcuRowData.assign(size_t(McuRowBytes()), 0);
}

void YCbCrUnpacker::ToRGB(float y, float cb, float cr, unsigned char* rgb)
{
    // 128.5: the centre plus the half that rounds the truncation below.
    const float offset = 128.5f;
    cb -= 128.0f;
    cr -= 128.0f;
    y -= 128.0f;
    const float c[3] = {(cr * 1.402f + y) + offset, ((y - cb * 0.34414f) - cr * 0.71414f) + offset,
                        (cb * 1.772f + y) + offset};
    for (int i = 0; i < 3; ++i) {
        const float v = c[i] < 0.0f ? 0.0f : c[i];
        const int t = v >= 255.0f ? 255 : int(v);
        rgb[i] = static_cast<unsigned char>(t);
    }
}

void YCbCrUnpacker::Convert()
{
    const unsigned char* p = mcuRowData.data();
    for (uint32_t m = 0; m < mcuCount; ++m, p += mcuBytes) {
        const float cb = p[mcuWidth * mcuHeight];
        const float cr = p[mcuWidth * mcuHeight + 1];
        for (uint32_t r = 0; r < mcuHeight; ++r) {
            unsigned char* out = rowBuffer.data() + size_t(r) * bufferRowBytes + size_t(m) * mcuWidth * 3;
            for (uint32_t x = 0; x < mcuWidth; ++x)
                ToRGB(p[r * mcuWidth + x], cb, cr, out + 3 * x);
        }
    }
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
