#pragma once
// The DNG sample and Fujifilm decoders of the raw_codec fuzz target, codes 40
// to 48 of its first byte (the top bit still the byte order):
//   40 Dng8Bit, 41 Dng10Bit, 42 Dng14Bit, 43 DNGPackBitsCodec (16-bit rows),
//   44 DNGZipCodec (predictor from byte 1 modulo 8 among 1, 2, 3, 34892 to
//      34895 and 4; samples per pixel 1 + byte 2 modulo 4; byte 2's bits 4-5 the
//      row type: 16-bit, float, bytes or 24-bit float; row length in bytes the
//      row's), 45 TileLossyJpegCodec and 46 StripLossyJpegCodec (byte rows,
//      Reset first), 47 FujiCodec, 48 FujiCompressedCodec (the header at the
//      start, byte 1's low bit: Bayer pattern, else X-Trans; every stripe from
//      its offset after Reset, rows of its width).
// Nothing may crash, read or write out of bounds, return more than the row, or
// leave the stream past its end.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <QByteArray>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/rawcodecs/DNGPackBitsCodec.h"
#include "fileformat/rawcodecs/DNGZipCodec.h"
#include "fileformat/rawcodecs/Dng10Bit.h"
#include "fileformat/rawcodecs/Dng14Bit.h"
#include "fileformat/rawcodecs/Dng8Bit.h"
#include "fileformat/rawcodecs/FujiCodec.h"
#include "fileformat/rawcodecs/FujiCompressedCodec.h"
#include "fileformat/rawcodecs/StripLossyJpegCodec.h"
#include "fileformat/rawcodecs/TileLossyJpegCodec.h"

namespace RawCodecFuzz {

constexpr int kDngFujiFirst = 40;
constexpr int kDngFujiCount = 9;

template <typename T>
bool rowsOf(Ombri::Document::FileFormat::BaseReadWrite& stream, int length, int rows, int64_t size)
{
    std::vector<T> row(size_t(length) + 1);
    for (int r = 0; r < rows; ++r) {
        std::memset(static_cast<void*>(row.data() + length), 0xA5, sizeof(T));
        const int64_t got = stream.ReadDecoded(row.data(), unsigned(length));
        const unsigned char* guard = reinterpret_cast<const unsigned char*>(row.data() + length);
        for (size_t b = 0; b < sizeof(T); ++b)
            if (guard[b] != 0xA5)
                std::abort();
        if (got < 0 || got > length || stream.Position() > size)
            std::abort();
        if (got < length)
            return false;
    }
    return true;
}

// Runs decoder `which` (0 to kDngFujiCount - 1) over `stream`.
inline void RunDngFuji(int which, Ombri::Document::FileFormat::BaseReadWrite& stream, unsigned a, unsigned b,
                       int length, int rows, int64_t size)
{
    namespace C = Ombri::Document::FileFormat::Codecs;
    using Ombri::Document::FileFormat::FileFormatError;
    static const unsigned predictors[8] = {1, 2, 3, 34892, 34893, 34894, 34895, 4};
    try {
        switch (which) {
        case 0: stream.SetCodec(std::make_shared<C::Dng8Bit>(&stream)); break;
        case 1: stream.SetCodec(std::make_shared<C::Dng10Bit>(&stream)); break;
        case 2: stream.SetCodec(std::make_shared<C::Dng14Bit>(&stream)); break;
        case 3: stream.SetCodec(std::make_shared<C::DNGPackBitsCodec>(&stream)); break;
        case 4: {
            const unsigned kind = (b >> 4) & 3;
            const unsigned sizes[4] = {2, 4, 1, 3};
            stream.SetCodec(std::make_shared<C::DNGZipCodec>(&stream, predictors[a % 8], unsigned(length) * sizes[kind],
                                                             1 + b % 4));
            if (kind == 1)
                rowsOf<float>(stream, length, rows, size);
            else if (kind == 2)
                rowsOf<unsigned char>(stream, length, rows, size);
            else if (kind == 3)
                rowsOf<Ombri::Document::FileFormat::float24>(stream, length, rows, size);
            else
                rowsOf<uint16_t>(stream, length, rows, size);
            return;
        }
        case 5:
        case 6: {
            std::shared_ptr<C::BaseCodec> codec;
            if (which == 5)
                codec = std::make_shared<C::TileLossyJpegCodec>(&stream);
            else
                codec = std::make_shared<C::StripLossyJpegCodec>(&stream);
            stream.SetCodec(codec);
            codec->Reset();
            rowsOf<unsigned char>(stream, length, which == 5 ? 2 : rows, size);
            return;
        }
        case 7: stream.SetCodec(std::make_shared<C::FujiCodec>(&stream)); break;
        default: {
            static const char bayer[4] = {0, 1, 1, 2};
            static const char xtrans[36] = {1, 1, 0, 1, 1, 2, 1, 1, 2, 1, 1, 0, 2, 0, 1, 0, 2, 1,
                                            1, 1, 2, 1, 1, 0, 1, 1, 0, 1, 1, 2, 0, 2, 1, 2, 0, 1};
            const QByteArray pattern = (a & 1) ? QByteArray(bayer, 4) : QByteArray(xtrans, 36);
            auto codec = std::make_shared<C::FujiCompressedCodec>(&stream, pattern);
            stream.SetCodec(codec);
            const auto offsets = codec->blockOffsets();
            const auto widths = codec->Segments();
            for (size_t k = 0; k < offsets.size() && k < 8; ++k) {
                stream.Seek(offsets[k]);
                codec->Reset();
                if (widths[k] == 0 || widths[k] > 65536)
                    std::abort();
                rowsOf<uint16_t>(stream, int(widths[k]), 12, size);
            }
            return;
        }
        }
        rowsOf<uint16_t>(stream, length, rows, size);
    } catch (const FileFormatError&) {
        // A header, table or damaged stream that cannot be decoded.
    }
}

} // namespace RawCodecFuzz
