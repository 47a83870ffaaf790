#pragma once
// The part the two YCbCr codecs share: the MCU layout of YCbCrSubSampling, the
// buffer of decoded pixel rows, and the conversion of one MCU row to RGB.
// Included only from inside this folder.

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Ombri {
namespace Document {
namespace FileFormat {

class TiffFileStruct;

namespace Codecs {

class YCbCrUnpacker {
public:
    // Throws "Unsupported color space!" unless the directory holds 3 chunky
    // 8-bit samples, the only YCbCr layout with a conversion here.
    static void CheckLayout(const TiffFileStruct* tiff);

    // h x v luma samples and one Cb and one Cr per MCU; `width` pixels a row.
    void Init(uint32_t width, uint32_t h, uint32_t v);

    // Bytes of one stored MCU row: ceil(width / h) MCUs of h * v + 2 bytes.
    uint64_t McuRowBytes() const { return uint64_t(mcuCount) * mcuBytes; }
    // The stored bytes of the next MCU row go here (McuRowBytes() of them).
    unsigned char* McuRowData() { return mcuRowData.data(); }
    // Converts the MCU row in McuRowData() into v RGB rows.
    void Convert();
    // RGB row `r` (0 to v - 1) of the last MCU row: 8-bit R, G, B, 3 bytes a
    // pixel, at least 3 * width bytes; owned by the unpacker.
    const unsigned char* Row(uint32_t r) const { return rowBuffer.data() + size_t(r) * bufferRowBytes; }
    uint32_t McuHeight() const { return mcuHeight; }

    // The fixed-centre YCbCr to RGB conversion of one pixel, 8-bit samples,
    // rounded by the half added in and clamped to 0 to 255.
    static void ToRGB(float y, float cb, float cr, unsigned char* rgb);

private:
    uint32_t mcuWidth = 1;
    uint32_t mcuHeight = 1;
    uint32_t mcuCount = 0;
    uint32_t mcuBytes = 3;
    size_t bufferRowBytes = 0;
    std::vector<unsigned char> rowBuffer;
    std::vector<unsigned char> mcuRowData;
};

// DecodeRow of the two YCbCr codecs: copies `count` bytes of RGB rows of
// `rowBytes` into `dst`, row `currentRow` onwards, calling `decodeStrip` for
// the next MCU row whenever the rows of the last one (up to `lastRow`) are used
// up. Returns the bytes copied: short when a strip fails or throws.
template <class DecodeStrip>
int64_t CopyYCbCrRows(const YCbCrUnpacker& unpacker, unsigned char* dst, int count, int64_t rowBytes,
                      int64_t& currentRow, int64_t& lastRow, DecodeStrip decodeStrip)
{
    if (rowBytes <= 0 || count <= 0)
        return 0;
    const int64_t v = unpacker.McuHeight();
    int64_t copied = 0;
    try {
        while (copied < count) {
            if (currentRow > lastRow) {
                if (!decodeStrip())
                    return copied;
                lastRow += v;
            }
            const int64_t n = std::min<int64_t>(rowBytes, count - copied);
            std::memcpy(dst + copied, unpacker.Row(uint32_t(currentRow + v - 1 - lastRow)), size_t(n));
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
