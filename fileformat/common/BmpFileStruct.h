#pragma once
// One Windows bitmap file: its headers and palette over a little-endian byte
// stream, the row codec its compression asks for, and the pixel readers (full
// size with a preview in the same pass, or directly at a reduction step).
//
// Untrusted input: info headers under 40 bytes are refused; the size is checked
// against the limits of untrusted images before any plane is made; palette and
// embedded profile are checked against the file before they are allocated;
// every row must arrive whole, the last one too.
#include <cstdint>
#include <vector>

#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/PixelPlane.h"
#include "fileformat/BaseReadWrite.h"
#include "fileformat/FileFormatBase.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

struct BmpFileHeader {
    uint16_t bfType = 0;
    uint32_t bfSize = 0;
    uint16_t bfReserved1 = 0;
    uint16_t bfReserved2 = 0;
    uint32_t bfOffBits = 0;
};
struct BmpInfoHeader {
    uint32_t biSize = 0;
    uint32_t biWidth = 0;  // signed in the file; read unsigned, checked against the limits
    int32_t biHeight = 0;
    uint16_t biPlanes = 0;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    uint32_t biXPelsPerMeter = 0;
    uint32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
    uint32_t csType = 0;
    uint32_t endpoints[9] = {};
    uint32_t gammaRed = 0, gammaGreen = 0, gammaBlue = 0;
    uint32_t intent = 0;
    uint32_t profileData = 0;
    uint32_t profileSize = 0;
    uint32_t reserved = 0;
};

class BmpFileStruct : public BaseReadWrite {
public:
    static constexpr uint32_t kTypeSRGB = 0x73524742;      // 'sRGB'
    static constexpr uint32_t kTypeEmbedded = 0x4D424544;  // 'MBED'
    static constexpr uint32_t kMaxProfileSize = 64u << 20;

    explicit BmpFileStruct(QIODevice* device);
    ~BmpFileStruct() override;

    // File header, info header and palette; colour space and sample type.
    void ReadHeaders();
    uint32_t GetInfoHeader();
    void GetPalette();
    bool LoadICCProfile(SmartPtr<CMM::cProfile>& profile);
    void SetCodec(unsigned compression, unsigned bitCount);
    void ReadImage(DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview, unsigned previewSize,
                   DataStorage::ProgressData* progress);
    void ReadScaledImage(DataStorage::PixelPlane& plane, unsigned step, DataStorage::ProgressData* progress);
    // Writes the file header and the info header (its length by biSize).
    void WriteHeader();

    uint64_t Width() const { return info.biWidth; }
    uint64_t Height() const;

    DataStorage::ColorSpace colorSpace = DataStorage::ColorSpace::None;
    DataStorage::ChannelType sampleType = 0;
    BmpFileHeader file;
    BmpInfoHeader info;
    std::vector<uint32_t> palette;

private:
    // `full`: also fill `preview`; `step` is the preview step or the reduction.
    void readRows(DataStorage::PixelPlane& target, DataStorage::PixelPlane* preview, unsigned step, bool alpha,
                  bool reduced, DataStorage::ProgressData* progress);
    uint64_t rowLength() const;
    void checkBitCount() const;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
