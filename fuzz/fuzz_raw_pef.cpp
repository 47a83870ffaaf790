// The Pentax raw container. Byte 0 bit 7 set: the rest is the file itself.
// Otherwise the first six bytes choose a file built by the test builder and
// the rest is its strip data:
//   byte 0: bits 0-1 compression (1, 32773, 65535, 7), bit 2 big-endian,
//           bit 3 the "AOC" note form (else "PENTAX"), bit 4 the note
//           big-endian, bit 5 white point and black levels, bit 6 previews
//   byte 1: width 2 to 128 (even); byte 2: height 2 to 65
//   byte 3: rows per strip (0: tag left out), the data cut into strips
//   byte 4: a "ModelID" of the margin table (low 3 bits, bit 3: none), lens key
//   byte 5: the Huffman table's first word; its codes and lengths are the
//           first 45 data bytes
#include <QByteArray>

#include <cstdint>

#include "fileformat/raw/FileFormatPef.h"

#include "fuzz/RawContainerFuzz.h"

using namespace OmbriTest::RawBuild;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Ombri::Document::FileFormat::FileFormatPef entry;
    if (size < 1 || size > (1u << 20))
        return 0;
    if (data[0] & 0x80) {
        RawContainerFuzz::run(entry, QByteArray(reinterpret_cast<const char*>(data) + 1, int(size - 1)));
        return 0;
    }
    if (size < 6)
        return 0;
    static const uint32_t kCompression[4] = {1, 32773, 65535, 7};
    static const uint32_t kModels[8] = {0x12AA2, 0x12C1E, 0x12CD2, 0x12DB8, 0x12DFE, 0x12E76, 0x13222, 0x1322C};
    PefRecipe s;
    s.compression = kCompression[data[0] & 3];
    s.bigEndian = data[0] & 4;
    s.aocForm = data[0] & 8;
    s.noteBigEndian = data[0] & 16;
    if (data[0] & 32) {
        s.whitePoint = {data[1], data[2], data[3], data[4]};
        s.blackLevel = {data[5], data[4]};
    }
    s.width = 2 + 2 * uint32_t(data[1] & 63);
    s.height = 2 + uint32_t(data[2] & 63);
    s.rowsPerStrip = data[3];
    if (!(data[4] & 8))
        s.modelId = kModels[data[4] & 7];
    s.lens = QByteArray(1, char(data[4] >> 4)) + QByteArray(1, char(data[5]));
    const QByteArray rest(reinterpret_cast<const char*>(data) + 6, int(size - 6));
    const QByteArray head = rest.left(45);
    std::vector<unsigned> codes, lengths;
    for (int i = 0; i + 1 < head.size() && codes.size() < 15; i += 2)
        codes.push_back(unsigned(uint8_t(head[i])) << 8 | uint8_t(head[i + 1]));
    for (int i = 30; i < head.size(); ++i)
        lengths.push_back(uint8_t(head[i]));
    s.huffman = pentaxHuffmanValue(s.noteBigEndian, data[5], codes, lengths);
    if (data[0] & 64) {
        s.preview1 = jpegPreview(16, 12);
        s.preview2 = jpegPreview(24, 18);
    }
    if (s.rowsPerStrip == 0 || rest.isEmpty()) {
        s.strips = {rest};
    } else {
        const int part = std::max(1, rest.size() / std::max(1, int(s.height / s.rowsPerStrip) + 1));
        for (int at = 0; at < rest.size(); at += part)
            s.strips.push_back(rest.mid(at, part));
    }
    RawContainerFuzz::run(entry, makePef(s));
    return 0;
}
