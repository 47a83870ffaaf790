#pragma once
// The input layout of the Fujifilm container fuzz target, shared with the
// program that writes its seeds. An input is a 10-byte header whose bytes
// choose the file the RAF builder makes; the rest is the sensor data (both
// frames of an EXR file carry it). The file goes through the entry's read
// operations (RawContainerFuzz::run).
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/RawContainerFuzz.h"
#include "tests/fileformat/raw/RawBuilder.h"

namespace RafContainerFuzz {

// Keys of the correction table and the turned sensor; 0 a model of no table.
constexpr uint32_t kRafKeys[] = {0, 0x7398358Au, 0x3C05E645u, 0x5BBEC64Du, 0x11FDAA5Du, 0x6214470Au, 0x251ED704u};
constexpr size_t kRafKeyCount = sizeof(kRafKeys) / sizeof(kRafKeys[0]);

//  0: "FujiLayout" byte
//  1: bit 0 "Packed" tag, 1 its value, 2 second frame, 3 sensor TIFF (else
//     bare samples), 4 orientation 6, 5 EXIF thumbnail, 6 36 CFA codes (else
//     4), 7 big-endian EXIF
//  2: header value 120
//  3-4, 5-6: sensor width and height (little-endian, low 10 bits)
//  7: camera key (index into kRafKeys, modulo its size)
//  8: bits per sample (modulo 33), in the sensor TIFF
//  9: low 2 bits the data length: 0 the data's, 1 1.5, 2 1.0 (compressed),
//     3 1.9 bytes a sample; bits 2-3 the crop: 0 none, 1 "RawImageSize",
//     2 "RawImageSize2" one-sided, 3 "RawImageSize2" centred; high 4 bits
//     the margin the crop leaves
struct RafInput {
    uint8_t layout = 0x08;
    uint8_t flags = 0x08;
    uint8_t header120 = 0;
    uint16_t width = 32, height = 24;
    uint8_t key = 0;
    uint8_t bits = 14;
    uint8_t kind = 0;
};

constexpr size_t kRafHeader = 10;

inline QByteArray encodeRaf(const RafInput& in, const QByteArray& data)
{
    QByteArray out(int(kRafHeader), '\0');
    out[0] = char(in.layout);
    out[1] = char(in.flags);
    out[2] = char(in.header120);
    out[3] = char(in.width & 0xFF);
    out[4] = char(in.width >> 8);
    out[5] = char(in.height & 0xFF);
    out[6] = char(in.height >> 8);
    out[7] = char(in.key);
    out[8] = char(in.bits);
    out[9] = char(in.kind);
    return out + data;
}

// The RAF file of an input; false when the input is too short or too big.
inline bool buildRaf(const uint8_t* data, size_t size, QByteArray& file)
{
    using namespace OmbriTest::RawBuild;
    if (size < kRafHeader)
        return false;
    const uint8_t f = data[1];
    const uint32_t w = RawContainerFuzz::side(data + 3), h = RawContainerFuzz::side(data + 5);
    if (uint64_t(w) * h > RawContainerFuzz::kMaxPixels)
        return false;
    const uint8_t kind = data[9];
    const uint32_t margin = kind >> 4;
    RafRecipe s;
    s.model = RawContainerFuzz::model(kRafKeys[data[7] % kRafKeyCount], "FujiTestCam");
    s.orientation = (f & 16) ? 6 : 1;
    s.exifBigEndian = f & 128;
    if (f & 32)
        s.thumbnail = jpegPreview(24 + data[2] % 100, 16 + data[2] % 80);
    s.headerValue120 = data[2];
    s.directory.push_back(rafEntry(0x0100, rafWords({h, w})));
    s.directory.push_back(rafEntry(0x0130, QByteArray(1, char(data[0])) + QByteArray(1, '\0')));
    QByteArray codes;
    for (int i = 0; i < ((f & 64) ? 36 : 4); ++i)
        codes.append(char((i * 5 + i / 6) % 4));
    s.directory.push_back(rafEntry(0x0131, codes));
    switch ((kind >> 2) & 3) {
    case 1: s.directory.push_back(rafEntry(0x0121, rafWords({h - 2 * margin, w - 2 * margin}))); break;
    case 2:
    case 3: {
        OmbriTest::TiffBytes le(false);
        if (((kind >> 2) & 3) == 2)
            le.u32(0x1000000);
        le.u32(w - 2 * margin);
        le.u32(h - 2 * margin);
        le.pad(16);
        s.directory.push_back(rafEntry(0xC000, le.data()));
        break;
    }
    default: break;
    }
    const QByteArray samples(reinterpret_cast<const char*>(data + kRafHeader), int(size - kRafHeader));
    const uint64_t n = uint64_t(w) * h;
    const int64_t lengths[4] = {-1, int64_t(n * 3 / 2), int64_t(n), int64_t(n * 19 / 10)};
    const int64_t length = lengths[kind & 3];
    if (f & 8) {
        RafSensorTiff t;
        t.bits = data[8] % 33;
        if (f & 1)
            t.packed = (f & 2) ? 1 : 0;
        t.imageLength = length;
        s.frame1 = rafSensorArea(t, samples);
    } else {
        s.frame1 = samples;
        s.length1 = length;
    }
    if (f & 4)
        s.frame2 = s.frame1;
    file = makeRaf(s);
    return true;
}

} // namespace RafContainerFuzz
