// Raw sample decoders. The first byte picks the codec (its top bit the byte
// order), the next four its arguments, the rest is the stream:
//   byte 1: Nikon tree, Olympus width, Panasonic bit depth (low bits)
//   byte 2: Nikon and Panasonic split row or offset, Sony curve points
//   bytes 3-4: row length of 1 to 4096 samples
//    0 Raw12Bit, 1 Raw12BitR, 2 PackedRaw, 3 Packed12Bit, 4 Packed12BitR,
//    5 Packed14BitR, 6 Nikon12Bit, 7 Nikon14Bit, 8 NikonHuffmanCodec,
//    9 OlympusHuffmanCodec, 10 PentaxHuffmanCodec (16 counts and the values
//   from the stream), 11 PanasonicCodec, 12 PanasonicCodec5, 13 PanasonicUnpacked,
//   14 SamsungHuffmanCodec, 15 SamsungCodec, 16 SamsungCodec5 (Reset first),
//   17 SonyHuffmanCodec, 18 Sony8Bit; 40 to 48 (decimal) the DNG sample and
//   Fujifilm decoders (RawCodecDngFuji.h).
// Codec bytes 0x40 and up (low bits) take the lossless JPEG decoders:
//   0x40 TileJpegCodec, 0x41 StripJpegCodec (Reset first; byte 1 bit 0 the
//   category-16 flag), 0x42 CanonHuffmanCodec (byte 1 the DHT content's length,
//   taken from the stream; byte 2: components 1 to 6 (low 3 bits) and
//   sub-sample count (bits 4-5); the width is the row length / components),
//   0x43 CRWHuffmanCodec (table byte 1 % 3), 0x44 the same with low bits
//   (height byte 2), 0x45 Canon10Bit, 0x46 LeafJpegCodec.
// Rows are decoded until one comes back short. Nothing may crash, read or write
// out of bounds, return more than the row, or leave the stream past its end.
#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/rawcodecs/CRWHuffmanCodec.h"
#include "fileformat/rawcodecs/Canon10Bit.h"
#include "fileformat/rawcodecs/CanonHuffmanCodec.h"
#include "fileformat/rawcodecs/DngJpegCodec.h"
#include "fileformat/rawcodecs/LeafJpegCodec.h"
#include "fileformat/rawcodecs/Nikon12Bit.h"
#include "fileformat/rawcodecs/Nikon14Bit.h"
#include "fileformat/rawcodecs/NikonHuffmanCodec.h"
#include "fileformat/rawcodecs/OlympusHuffmanCodec.h"
#include "fileformat/rawcodecs/Packed12Bit.h"
#include "fileformat/rawcodecs/Packed12BitR.h"
#include "fileformat/rawcodecs/Packed14BitR.h"
#include "fileformat/rawcodecs/PackedRaw.h"
#include "fileformat/rawcodecs/PanasonicCodec.h"
#include "fileformat/rawcodecs/PanasonicCodec5.h"
#include "fileformat/rawcodecs/PanasonicUnpacked.h"
#include "fileformat/rawcodecs/PentaxHuffmanCodec.h"
#include "fileformat/rawcodecs/Raw12Bit.h"
#include "fileformat/rawcodecs/Raw12BitR.h"
#include "fileformat/rawcodecs/SamsungCodec.h"
#include "fileformat/rawcodecs/SamsungCodec5.h"
#include "fileformat/rawcodecs/SamsungHuffmanCodec.h"
#include "fileformat/rawcodecs/Sony8Bit.h"
#include "fileformat/rawcodecs/SonyHuffmanCodec.h"
#include "fuzz/RawCodecDngFuji.h"

using namespace Ombri::Document::FileFormat;
using namespace Ombri::Document::FileFormat::Codecs;

namespace {

constexpr int kMaxRows = 64;

std::shared_ptr<BaseCodec> make(int which, BaseReadWrite* s, unsigned a, unsigned b, int length)
{
    static const unsigned short pred[4] = {100, 200, 300, 400};
    switch (which) {
    case 0: return std::make_shared<Raw12Bit>(s);
    case 1: return std::make_shared<Raw12BitR>(s);
    case 2: return std::make_shared<PackedRaw>(s);
    case 3: return std::make_shared<Packed12Bit>(s);
    case 4: return std::make_shared<Packed12BitR>(s);
    case 5: return std::make_shared<Packed14BitR>(s);
    case 6: return std::make_shared<Nikon12Bit>(s);
    case 7: return std::make_shared<Nikon14Bit>(s);
    case 8: {
        std::vector<unsigned short> curve;
        if (b & 0x80)
            curve.assign(size_t(1) << (b & 15), 7);
        return std::make_shared<NikonHuffmanCodec>(s, a % 8, b & 0x0F, pred, curve);
    }
    case 9: return std::make_shared<OlympusHuffmanCodec>(s, a & 1 ? unsigned(length) : a * 4);
    case 10: {
        std::vector<unsigned char> counts(16), values(256);
        for (auto& c : counts)
            c = s->GetChar();
        const int64_t got = s->ReadBuffer(values.data(), int64_t(a));
        values.resize(size_t(std::max<int64_t>(got, 0)));
        return std::make_shared<PentaxHuffmanCodec>(s, counts, values);
    }
    case 11: return std::make_shared<PanasonicCodec>(s, b * 128);
    case 12: return std::make_shared<PanasonicCodec5>(s, a % 20);
    case 13: return std::make_shared<PanasonicUnpacked>(s, a % 20);
    case 14: return std::make_shared<SamsungHuffmanCodec>(s);
    case 15: return std::make_shared<SamsungCodec>(s);
    case 16: return std::make_shared<SamsungCodec5>(s);
    case 17: return std::make_shared<SonyHuffmanCodec>(s);
    default: {
        std::vector<unsigned> points;
        for (unsigned k = 0; k < (b & 7); ++k)
            points.push_back(unsigned(a) * 37u * k + b * 11u);
        return std::make_shared<Sony8Bit>(s, points);
    }
    }
}

std::shared_ptr<BaseCodec> makeLosslessJpeg(int which, BaseReadWrite* s, unsigned a, unsigned b, int length)
{
    switch (which) {
    case 0: return std::make_shared<TileJpegCodec>(s, a & 1);
    case 1: return std::make_shared<StripJpegCodec>(s, a & 1);
    case 2: {
        std::vector<unsigned char> tables(a);
        const int64_t got = s->ReadBuffer(tables.data(), int64_t(a));
        tables.resize(size_t(std::max<int64_t>(got, 0)));
        const unsigned components = std::max(1u, b & 7);
        return std::make_shared<CanonHuffmanCodec>(s, tables, 2048, unsigned(length) / components, components,
                                                   (b >> 4) & 3);
    }
    case 3: return std::make_shared<CRWHuffmanCodec>(s, unsigned(length), a % 3);
    case 4: return std::make_shared<CRWHuffmanCodec>(s, unsigned(length), b, a % 3);
    case 5: return std::make_shared<Canon10Bit>(s);
    default: return std::make_shared<LeafJpegCodec>(s);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const int which = (data[0] & 0x7F) % 19;
    const unsigned short order = (data[0] & 0x80) ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian;
    const unsigned a = data[1], b = data[2];
    const int length = 1 + ((data[3] << 8 | data[4]) % 4096);
    QByteArray bytes(reinterpret_cast<const char*>(data + 5), static_cast<int>(size - 5));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&buffer, order);
    const int code = data[0] & 0x7F;
    if (code >= RawCodecFuzz::kDngFujiFirst && code < RawCodecFuzz::kDngFujiFirst + RawCodecFuzz::kDngFujiCount) {
        RawCodecFuzz::RunDngFuji(code - RawCodecFuzz::kDngFujiFirst, stream, a, b, length, kMaxRows, bytes.size());
        return 0;
    }
    try {
        const bool jpeg = (data[0] & 0x7F) >= 0x40;
        const int jpegWhich = ((data[0] & 0x7F) - 0x40) % 7;
        std::shared_ptr<BaseCodec> codec =
            jpeg ? makeLosslessJpeg(jpegWhich, &stream, a, b, length) : make(which, &stream, a, b, length);
        stream.SetCodec(codec);
        if ((!jpeg && which == 16) || (jpeg && jpegWhich <= 1))
            codec->Reset();
        std::vector<uint16_t> row(size_t(length) + 1);
        for (int r = 0; r < kMaxRows; ++r) {
            row[size_t(length)] = 0xA5A5;
            const int64_t got = stream.ReadDecoded(row.data(), unsigned(length));
            if (got < 0 || got > length || row[size_t(length)] != 0xA5A5 || stream.Position() > bytes.size())
                std::abort();
            if (got < length)
                break;
        }
    } catch (const FileFormatError&) {
        // A header or table that cannot be decoded.
    }
    return 0;
}
