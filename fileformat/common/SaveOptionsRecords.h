#pragma once
// The save-option records of the PNG, BMP and JPEG writers. Each reads its
// choices from the application settings ("FileOptions/<format>/...") while it is
// built and writes them back when it dies; no record builds an options panel yet
// (the save dialog adds them), so `createPanel` is accepted and ignored.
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

    int bitDepth = 8;      // 8 or 16
    int compression = 6;   // deflate level 0 to 9
    bool interlaced = false;
    bool resolution = true;  // write pHYs
    unsigned char colorType = 0;  // 0, 2, 3, 4 or 6, as the panel shows it
    DataStorage::ColorSpace colorSpace;
};

// The integer setting "Units/ScreenResolution" (pixels per inch, default 72),
// kept between 1 and 65535.
int ScreenResolution();

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
