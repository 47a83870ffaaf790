#pragma once
// The save-option records of the PNG, BMP, JPEG and TIFF writers. Each reads its
// choices from the application settings ("FileOptions/<format>/...") while it is
// built and writes them back when it dies (unless its `storeOptions` is
// cleared). Built with `createPanel`, a record asks the installed panel
// factory (FileSaveOptionsBase.h) for its options panel.
//
// Settings are read through a QSettings object of the calling thread.
#include "fileformat/FileSaveOptionsBase.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileSaveOptionsBMP : public FileSaveOptionsBase {
public:
    FileSaveOptionsBMP(const FileFormatBase* format, DataStorage::ColorSpace space, DataStorage::ChannelType type,
                       eBaseCaps caps, eLostFeatures lost, bool createPanel);
    ~FileSaveOptionsBMP() override;
    void LoadOptions();
    void SaveOptions() const;
    // Depth and RLE offer from the colour space and the transparency choice:
    // 32 bits when transparency is present and used, else 8 for Gray (the grey
    // palette, the only depth that compresses) and 24 for colour.
    void UpdateBitsPerPixel();

    DataStorage::ColorSpace colorSpace;
    int bitsPerPixel = 0;  // 8, 24 or 32; 0 for an image without colour space
    bool compress = false;  // RLE8 (8 bits per pixel only)
    bool flipped = false;   // rows stored top row first
    bool compressAllowed = false;
};

class FileSaveOptionsJpeg : public FileSaveOptionsBase {
public:
    FileSaveOptionsJpeg(const FileFormatBase* format, DataStorage::ColorSpace space, DataStorage::ChannelType type,
                        eBaseCaps caps, eLostFeatures lost, bool createPanel);
    ~FileSaveOptionsJpeg() override;
    void LoadOptions();
    void SaveOptions() const;

    unsigned quality = 90;  // 0 to 100
    int colorModel = 2;     // libjpeg input colour space: 1 grayscale, 2 RGB, 4 CMYK
};

class FileSaveOptionsPNG : public FileSaveOptionsBase {
public:
    FileSaveOptionsPNG(const FileFormatBase* format, DataStorage::ColorSpace space, DataStorage::ChannelType type,
                       eBaseCaps caps, eLostFeatures lost, bool createPanel);
    ~FileSaveOptionsPNG() override;
    void LoadOptions();
    void SaveOptions() const;
    // The colour type from the colour space and the transparency choice.
    void UpdateColorType();

    int bitDepth = 8;      // 8 or 16
    int compression = 6;   // deflate level 0 to 9
    bool interlaced = false;
    bool resolution = true;  // write pHYs
    unsigned char colorType = 0;  // 0, 2, 3, 4 or 6, as the panel shows it
    DataStorage::ColorSpace colorSpace;
};

class FileSaveOptionsTiff : public FileSaveOptionsBase {
public:
    // Strips are kept within this many bytes (all channels with alpha).
    static constexpr uint64_t kStripBudget = 33554432;
    static constexpr uint64_t kWholeLimit = 5000000;  // pixels of a single-strip image

    FileSaveOptionsTiff(const FileFormatBase* format, DataStorage::ColorSpace space, DataStorage::ChannelType type,
                        const SizeT<int>& size, eBaseCaps caps, eLostFeatures lost, bool createPanel);
    ~FileSaveOptionsTiff() override;
    void LoadOptions();
    void SaveOptions() const;
    // The compressions the current choices allow: JPEG only for 8-bit samples
    // without saved transparency and never for Lab (its signed a and b jump at
    // neutral, and the loss would blur that jump into strong colour).
    uint8_t AllowedCompressions() const;

    // Bits of allowedCompressions.
    enum : uint8_t { kAllowNone = 1, kAllowLZW = 2, kAllowPackBits = 4, kAllowDeflate = 8, kAllowJPEG = 16 };

    unsigned quality = 100;          // JPEG quality 0 to 100
    uint16_t compression = 1;        // 1 none, 5 LZW, 7 JPEG, 8 Deflate, 32773 PackBits
    uint16_t planar = 1;             // 1 interleaved, 2 one plane per channel
    DataStorage::ColorSpace colorSpace;
    uint16_t byteOrder = 0x4949;     // "II" or "MM"
    int division = 0;                // 0 one strip, 1 strips, 2 tiles
    unsigned tileWidth = 64;
    unsigned tileHeight = 64;
    unsigned rowsPerStrip = 20;
    uint8_t allowedCompressions = 0x0F;
    bool wholeAllowed = true;
    uint16_t bitsPerSample = 8;      // 8, 16, 32 or 64
    bool stripsAllowed = true;
    unsigned minRowsPerStrip = 1;    // 16 while JPEG is chosen
    unsigned maxRowsPerStrip = 320;
    DataStorage::ChannelType sampleType = DataStorage::ctUInt8;  // of the colour channels
};

// The integer setting "Units/ScreenResolution" (pixels per inch, default 72),
// kept between 1 and 65535.
int ScreenResolution();

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
