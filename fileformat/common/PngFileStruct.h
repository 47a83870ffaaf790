#pragma once
// One PNG file: the chunk index and the header chunks (reading), the image data
// across the IDAT chunks (PngProxy), the pixel decoding into planes and the
// chunk writers with the per-row filter choice.
//
// Untrusted input: the IHDR size is checked against the limits of untrusted
// images before any plane is made; chunk lengths are checked against the file
// before anything is allocated for them; iCCP data inflates to at most 64 MiB;
// image data that ends before the last row is a failure.
#include <cstdint>
#include <map>
#include <vector>

#include <QDateTime>

#include "cmm/cProfile.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/PixelPlane.h"
#include "fileformat/BaseReadWrite.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace PngChunk {
constexpr uint32_t CgBI = 0x43674249;
constexpr uint32_t IHDR = 0x49484452;
constexpr uint32_t PLTE = 0x504C5445;
constexpr uint32_t IDAT = 0x49444154;
constexpr uint32_t IEND = 0x49454E44;
constexpr uint32_t pHYs = 0x70485973;
constexpr uint32_t bKGD = 0x624B4744;
constexpr uint32_t tRNS = 0x74524E53;
constexpr uint32_t tIME = 0x74494D45;
constexpr uint32_t iCCP = 0x69434350;
constexpr uint32_t sRGB = 0x73524742;
constexpr uint32_t cHRM = 0x6348524D;
constexpr uint32_t gAMA = 0x67414D41;
constexpr uint32_t tEXt = 0x74455874;
} // namespace PngChunk

// The CRC-32 that PNG chunks carry, continued from `crc` (0 to start).
uint32_t PngCrc(uint32_t crc, const unsigned char* data, size_t length);

// The data of the IDAT chunks of a file as one stream (reading, over the list of
// their file offsets), or the compressed image data cut into IDAT chunks
// (writing, with an empty list).
class PngProxy : public BaseReadWrite {
public:
    PngProxy(QIODevice* device, std::vector<uint64_t> offsets);
    ~PngProxy() override;
    using BaseReadWrite::ReadBuffer;
    using BaseReadWrite::WriteBuffer;
    // At most the rest of the current chunk; 0 at the end of the image data.
    // Empty IDAT chunks are passed over. "CRC error!" when a chunk's last byte
    // has been read and its CRC does not match.
    int64_t ReadBuffer(unsigned char* data, int64_t count) override;
    int64_t WriteBuffer(const unsigned char* data, int64_t count) override;
    // Writes the last IDAT chunk of a writing proxy.
    void Close();

    uint32_t nextChunk = 0;
    uint32_t pending = 0;
    uint32_t chunkCrc = 0;
    std::vector<uint64_t> chunkOffsets;
    std::vector<unsigned char> writeBuffer;

private:
    bool openChunk();
    void writeChunk(const unsigned char* extra, int64_t count);
};

class PngFileStruct : public BaseReadWrite {
public:
    explicit PngFileStruct(QIODevice* device);
    ~PngFileStruct() override;

    // Reading: the chunk walk, IHDR, PLTE, pHYs and the colour model.
    void ReadHeader();
    void ReadIHDR();
    void ReadPLTE();
    bool ReadpHYs();
    bool ReadbKGD();
    bool ReadtRNS();
    bool ReadtIME();
    // Where a profile came from (ReadProfile's answer).
    enum ProfileSource { NoProfile = 0, EmbeddedProfile, SRGBChunk, Chromaticities, GammaOnly };
    ProfileSource ReadProfile(SmartPtr<CMM::cProfile>& profile);

    void ReadImage(DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview, unsigned previewSize,
                   DataStorage::ProgressData* progress);
    void ReadScaledImage(DataStorage::PixelPlane& plane, unsigned step, DataStorage::ProgressData* progress);
    // One unfiltered row of `count` bytes into `row`, which holds the previous
    // row of the pass; false when the data ends first (`row` untouched).
    bool ReadScanLine(unsigned char* row, unsigned count);
    bool ReadScanLine(unsigned short* row, unsigned count);

    // Writing.
    void WriteHeader();
    void WritetIME();
    void WritetEXt();
    void WritepHYs(uint32_t x, uint32_t y);
    void WriteProfile(const SmartPtr<CMM::cProfile>& profile);
    int64_t WriteScanline(const unsigned char* row, unsigned count);
    int64_t WriteScanline(const unsigned short* row, unsigned count);
    // The whole image data of the plane (8-bit or 16-bit samples).
    void WriteImageRows(const DataStorage::PixelPlane& plane, bool alpha, int level,
                        DataStorage::ProgressData* progress);
    void WriteIEND();
    void WriteChunk(uint32_t type, const QByteArray& data);

    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    uint8_t colorType = 0;
    uint8_t compressionMethod = 0;
    uint8_t filterMethod = 0;
    uint8_t interlaceMethod = 0;
    uint8_t channels = 0;
    double xResolution = 72.0;
    double yResolution = 72.0;
    uint8_t resolutionUnit = 2;
    uint8_t backgroundIndex = 0;
    uint16_t backgroundGray = 0;
    uint16_t transparentGray = 0;
    uint16_t backgroundRed = 0, backgroundGreen = 0, backgroundBlue = 0;
    uint16_t transparentRed = 0, transparentGreen = 0, transparentBlue = 0;
    std::vector<uint8_t> paletteAlpha;
    DataStorage::ColorSpace colorSpace = DataStorage::ColorSpace::None;
    DataStorage::ChannelType channelType = 0;
    std::multimap<uint32_t, uint64_t> chunks;
    struct Rgb {
        uint8_t red, green, blue;
    };
    std::vector<Rgb> palette;
    std::vector<unsigned char> rowBuffer;
    std::vector<unsigned char> priorRow;
    std::vector<unsigned char> filteredNone, filteredSub, filteredUp, filteredAverage, filteredPaeth;
    QDateTime modificationTime;
    bool rawDeflate = false;

private:
    bool has(uint32_t type) const { return chunks.count(type) != 0; }
    // Seeks to the chunk, reads its length and type and starts the CRC.
    bool openChunk(uint32_t type, uint32_t& length, uint32_t& crc);
    uint32_t readLong(uint32_t& crc);
    uint16_t readWord(uint32_t& crc);
    uint8_t readByte(uint32_t& crc);
    bool checkCrc(uint32_t crc);
    std::vector<uint64_t> idatOffsets() const;
    void decode(DataStorage::PixelPlane& target, DataStorage::PixelPlane* preview, unsigned step, bool reduced,
                DataStorage::ProgressData* progress);
    int64_t filterAndWrite(const unsigned char* bytes, size_t n, unsigned bpp);
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
