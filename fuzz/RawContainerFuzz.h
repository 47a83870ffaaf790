#pragma once
// The input layout of the Samsung and Panasonic container fuzz targets, shared
// with the program that writes their seeds. An input is a short header whose
// bytes choose the byte order, compression, sensor size, margins, bit depth,
// camera key and optional tags of a file made by the raw test builder; the rest
// of the input is the strip data. The file then goes through the format
// entry's GetImageInfo, GetThumbnailSizes, LoadMetaInfo, LoadThumbnail and
// LoadPlane. Sizes are capped so that one input stays small.
#include <QByteArray>
#include <QImage>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>

#include "fileformat/FileFormatBase.h"
#include "tests/fileformat/raw/RawTestFiles.h"

namespace RawContainerFuzz {

// Sensor sides up to 1023 (0 stays, for the geometry checks) and at most this
// many pixels: a bigger input is passed over.
constexpr uint32_t kMaxPixels = 1u << 16;

// Camera keys of the containers' tables (margins, compressions, matrices), so
// that the table rows are reached; 0 picks a model of no table.
constexpr uint32_t kSrwKeys[] = {0, 0xAAAC415Fu, 0xB399FA35u, 0xF12801D9u, 0x0B259D50u, 0xA6F9AEBEu};
constexpr uint32_t kRw2Keys[] = {0, 0x67D70032u, 0x6CBFF4BEu, 0x0608CA2Du, 0x4CDE1B1Au, 0x77B2FA0Cu};

constexpr uint32_t kSrwCompressions[] = {32768, 32769, 32770, 32771, 32772, 32773, 1, 0};

// ---- Samsung: 12 header bytes
//  0: bit 0 big-endian, 1 maker note, 2 tag 40976 with the value 0, 3 CFA
//     pattern, 4 orientation 6, 5 SubIFD0 preview, 6 IFD1 preview, 7 row table
//  1: compression (index into kSrwCompressions, modulo 8)
//  2-3, 4-5: width and height (little-endian, low 10 bits)
//  6: bits per sample (modulo 33)
//  7: camera key (index into kSrwKeys, modulo 6)
//  8: rows per strip (0: tag left out)
//  9: maker-note white levels: bit 0 levels, bit 1 black
// 10: the levels' base (levels (byte * 16 + 16) times 1, 2, 2, 3) and the
//     IFD1 preview's size
// 11: low four bits the CFA pattern's byte count less one; high four bits the
//     black (times 8), the lens type and the row table's step (times 4 bytes)
struct SrwInput {
    uint8_t flags = 0x02;
    uint8_t compression = 1;
    uint16_t width = 64, height = 48;
    uint8_t bits = 12;
    uint8_t key = 0;
    uint8_t rowsPerStrip = 0;
    uint8_t levels = 0, levelBase = 0;
    uint8_t high = 0;  // black, lens type and row step
    uint8_t cfaBytes = 4;
};

constexpr size_t kSrwHeader = 12;

inline QByteArray encodeSrw(const SrwInput& in, const QByteArray& data)
{
    QByteArray out(int(kSrwHeader), '\0');
    out[0] = char(in.flags);
    out[1] = char(in.compression);
    out[2] = char(in.width & 0xFF);
    out[3] = char(in.width >> 8);
    out[4] = char(in.height & 0xFF);
    out[5] = char(in.height >> 8);
    out[6] = char(in.bits);
    out[7] = char(in.key);
    out[8] = char(in.rowsPerStrip);
    out[9] = char(in.levels);
    out[10] = char(in.levelBase);
    out[11] = char(((in.cfaBytes - 1) & 15) | (in.high & 15) << 4);
    return out + data;
}

// ---- Panasonic: 14 header bytes
//  0: bit 0 big-endian, 1 strips behind "RawDataOffset", 2 "JpgFromRaw",
//     3 orientation 6, 4 borders, 5 white levels, 6 no bits tag, 7 no black tags
//  1: compression (modulo 8): 0 no tags, 1-5 34316 with parameter 2 to 6,
//     6 34316 alone, 7 34315 with parameter 12 (code 343162)
//  2-3, 4-5: width and height (little-endian, low 10 bits)
//  6: bits per sample (modulo 33)
//  7: camera key (index into kRw2Keys, modulo 6)
//  8, 9: top and left border; 10, 11: image width and height less than the
//     sensor's by this much (with bit 4 of byte 0)
// 12: "Filters" (modulo 7, 6 leaves the tag out)
// 13: rows per strip (0: tag left out)
struct Rw2Input {
    uint8_t flags = 0;
    uint8_t compression = 6;
    uint16_t width = 64, height = 48;
    uint8_t bits = 12;
    uint8_t key = 0;
    uint8_t top = 0, left = 0, shortWidth = 0, shortHeight = 0;
    uint8_t filters = 6;
    uint8_t rowsPerStrip = 0;
};

constexpr size_t kRw2Header = 14;

inline QByteArray encodeRw2(const Rw2Input& in, const QByteArray& data)
{
    QByteArray out(int(kRw2Header), '\0');
    out[0] = char(in.flags);
    out[1] = char(in.compression);
    out[2] = char(in.width & 0xFF);
    out[3] = char(in.width >> 8);
    out[4] = char(in.height & 0xFF);
    out[5] = char(in.height >> 8);
    out[6] = char(in.bits);
    out[7] = char(in.key);
    out[8] = char(in.top);
    out[9] = char(in.left);
    out[10] = char(in.shortWidth);
    out[11] = char(in.shortHeight);
    out[12] = char(in.filters);
    out[13] = char(in.rowsPerStrip);
    return out + data;
}

inline uint16_t side(const uint8_t* p)
{
    return uint16_t((p[0] | p[1] << 8) & 0x3FF);
}

inline QByteArray model(uint32_t key, const char* plain)
{
    return key == 0 ? QByteArray(plain) : OmbriTest::RawBuild::forgeModel("Cam", key);
}

// The Samsung file of an input; false when the input is too short or too big.
inline bool buildSrw(const uint8_t* data, size_t size, QByteArray& file)
{
    using namespace OmbriTest::RawBuild;
    if (size < kSrwHeader)
        return false;
    const uint8_t f = data[0];
    SrwRecipe s;
    s.bigEndian = f & 1;
    s.makerNote = f & 2;
    s.rowTableTag = f & 4;
    s.orientation = (f & 16) ? 6 : 1;
    s.compression = kSrwCompressions[data[1] % 8];
    s.width = side(data + 2);
    s.height = side(data + 4);
    if (uint64_t(s.width) * s.height > kMaxPixels)
        return false;
    s.bits = data[6] % 33;
    s.model = model(kSrwKeys[data[7] % 6], "TestCam");
    s.rowsPerStrip = data[8];
    const uint32_t base = uint32_t(data[10]) * 16 + 16;
    if (data[9] & 1)
        s.wbLevels = {base, 2 * base, 2 * base, 3 * base};
    if (data[9] & 2)
        s.wbBlack = std::vector<uint32_t>(4, uint32_t(data[11] >> 4) * 8);
    const int cfaBytes = (data[11] & 15) + 1;
    if (f & 8)
        for (int i = 0; i < cfaBytes; ++i)
            s.cfa.append(char(i % 3));
    s.lens = data[11] >> 4;
    s.data = QByteArray(reinterpret_cast<const char*>(data + kSrwHeader), int(size - kSrwHeader));
    if (f & 32)
        s.preview0 = jpegPreview(40, 30);
    if (f & 64)
        s.preview2 = jpegPreview(24 + data[10] % 200, 16 + data[10] % 150);
    if (f & 128) {
        const uint32_t step = 4u * (data[11] >> 4);
        for (uint32_t y = 0; y < s.height; ++y)
            s.rowTable.push_back(y * step);
    }
    file = makeSrw(s);
    return true;
}

// The Panasonic file of an input; false when the input is too short or too big.
inline bool buildRw2(const uint8_t* data, size_t size, QByteArray& file)
{
    using namespace OmbriTest::RawBuild;
    if (size < kRw2Header)
        return false;
    const uint8_t f = data[0];
    Rw2Recipe s;
    s.bigEndian = f & 1;
    s.rawDataOffset = f & 2;
    s.orientation = (f & 8) ? 6 : 1;
    const int c = data[1] % 8;
    if (c >= 1 && c <= 5) {
        s.compression = 34316;
        s.compressionParam = c + 1;
    } else if (c == 6) {
        s.compression = 34316;
    } else if (c == 7) {
        s.compression = 34315;
        s.compressionParam = 12;
    }
    s.width = side(data + 2);
    s.height = side(data + 4);
    if (uint64_t(s.width) * s.height > kMaxPixels)
        return false;
    s.bits = (f & 64) ? -1 : data[6] % 33;
    s.model = model(kRw2Keys[data[7] % 6], "PanaCam");
    if (f & 16) {
        s.top = data[8];
        s.left = data[9];
        s.imageWidth = int(s.width) - data[10];
        s.imageHeight = int(s.height) - data[11];
        if (s.imageWidth < 0 || s.imageHeight < 0)
            s.imageWidth = s.imageHeight = 0;
    }
    if (f & 32)
        s.wb = {uint32_t(data[8]) * 4, uint32_t(data[9]) * 2, uint32_t(data[10]) * 4};
    if (f & 128)
        s.black.clear();
    else
        s.black = {data[11], data[11], uint32_t(data[11]) / 2};
    s.filters = data[12] % 7 == 6 ? -1 : data[12] % 7;
    s.rowsPerStrip = data[13];
    s.data = QByteArray(reinterpret_cast<const char*>(data + kRw2Header), int(size - kRw2Header));
    if (f & 4)
        s.jpeg = jpegPreview(20 + data[10] % 120, 16 + data[11] % 100);
    file = makeRw2(s);
    return true;
}

inline void quietHandler(QtMsgType, const QMessageLogContext&, const QString&) {}

// Every read operation of the entry on the file. Nothing may crash, touch
// memory out of bounds or disagree: a plane that loads has the size the image
// information gave.
inline void run(const Ombri::Document::FileFormat::FileFormatBase& format, const QByteArray& file)
{
    using namespace Ombri;
    using namespace Ombri::Document;
    using namespace Ombri::Document::FileFormat;
    static const bool quiet = [] {
        qInstallMessageHandler(quietHandler);
        return true;
    }();
    (void)quiet;
    OmbriTest::RawBuild::MemoryFile f(file);
    ImageInfoStruct info;
    const bool known = format.GetImageInfo(&f.buffer, info);
    if (known && (info.width <= 0 || info.height <= 0))
        std::abort();
    const std::list<SizeT<int>> sizes = format.GetThumbnailSizes(&f.buffer);
    for (const SizeT<int>& s : sizes)
        if (s.width <= 0 || s.height <= 0)
            std::abort();
    {
        shared_ptr<MetaData> metadata(new MetaData);
        format.LoadMetaInfo(&f.buffer, metadata);
    }
    {
        QImage thumbnail;
        format.LoadThumbnail(&f.buffer, thumbnail, 64, nullptr);
    }
    DataStorage::PixelPlane plane;
    FileFormatBase::ProfilePtr profile;
    shared_ptr<MetaData> metadata(new MetaData);
    QImage preview;
    if (format.LoadPlane(&f.buffer, plane, profile, metadata, &preview, nullptr)) {
        if (!known || plane.size != SizeT<int>(info.width, info.height))
            std::abort();
    }
}

} // namespace RawContainerFuzz
