// The Olympus raw container. Byte 0 bit 7 set: the rest is the file itself.
// Otherwise the first six bytes choose a file built by the test builder and
// the rest is its strip data:
//   byte 0: bits 0-1 signature ("IIRO", "MMOR", "IIRS", "MMSR"), bits 2-3
//           maker note (none, long, short, long big-endian), bit 4
//           interlaced, bit 5 16-bit samples (else 12), bit 6 a thumbnail
//   byte 1: width 2 to 128 (even); byte 2: "ImageLength" 1 to 64
//   byte 3: rows per strip (0: tag left out); byte 4: strips 1 to 4 (low
//           bits), bit 2 the packed layout's strip size
//   byte 5: bit 0 image processing by pointer, bit 1 embedded, bit 2 raw
//           information, bit 3 equipment with a lens key
#include <QByteArray>

#include <algorithm>
#include <cstdint>

#include "fileformat/raw/FileFormatOrf.h"

#include "fuzz/RawContainerFuzz.h"

using namespace OmbriTest::RawBuild;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Ombri::Document::FileFormat::FileFormatOrf entry;
    if (size < 1 || size > (1u << 20))
        return 0;
    if (data[0] & 0x80) {
        RawContainerFuzz::run(entry, QByteArray(reinterpret_cast<const char*>(data) + 1, int(size - 1)));
        return 0;
    }
    if (size < 6)
        return 0;
    static const char* kSignatures[4] = {"IIRO", "MMOR", "IIRS", "MMSR"};
    OrfRecipe s;
    s.signature = kSignatures[data[0] & 3];
    switch ((data[0] >> 2) & 3) {
    case 0: s.note = OrfRecipe::None; break;
    case 1: s.note = OrfRecipe::Long; break;
    case 2: s.note = OrfRecipe::Short; break;
    default: s.note = OrfRecipe::Long; s.noteBigEndian = true; break;
    }
    if (data[0] & 16)
        s.photometric = 2;
    s.bits = data[0] & 32 ? 16 : 12;
    if (data[0] & 64)
        s.thumbnail = jpegPreview(16, 12);
    s.width = 2 + 2 * uint32_t(data[1] & 63);
    s.length = 1 + uint32_t(data[2] & 63);
    s.rowsPerStrip = data[3];
    s.main.set(0x1017, {data[1]}).set(0x1018, {data[2]}).set(0x1012, {data[3], data[3], data[3]});
    if (data[5] & 3) {
        s.processing.set(0x0100, {data[1], data[2]}).set(0x0600, {data[3], data[4]});
        s.processingEmbedded = (data[5] & 2) != 0;
    }
    if (data[5] & 4)
        s.rawInfo.set(0x0100, {data[2], data[1]});
    if (data[5] & 8)
        s.equipment.setBytes(0x0201, QByteArray(1, char(data[1] & 3)) + QByteArray(1, '\0') +
                                         QByteArray(1, char(data[2] & 31)) + QByteArray(1, char(data[3] & 15)) +
                                         QByteArray(2, '\0'));
    QByteArray rest(reinterpret_cast<const char*>(data) + 6, int(size - 6));
    if (data[4] & 4)
        rest.resize(int(uint64_t(s.width) * (s.length + (s.length & 1)) * 8 / 5));
    const int strips = 1 + (data[4] & 3);
    const int part = std::max(1, (rest.size() + strips - 1) / strips);
    for (int at = 0; at < rest.size() || s.strips.empty(); at += part)
        s.strips.push_back(rest.mid(at, part));
    RawContainerFuzz::run(entry, makeOrf(s));
    return 0;
}
