// TIFF codecs: the first six bytes choose the codec (none, PackBits, Deflate,
// LZW, JPEG with its tables in the strip, in a JPEGTables field or at
// old-style offsets; or one of the decode-only codecs, see decodeOnly), the
// byte order, the fill order, the planar layout and the geometry of one strip;
// the rest is the strip. It is decoded row by row in the samples' width;
// whatever decoded is then encoded with the same codec and must decode to the
// same bytes (JPEG, being lossy: must decode whole). Nothing may crash, hang,
// or read or write out of bounds.
#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fileformat/FileFormatError.h"
#include "fileformat/tiff/TiffFileStruct.h"
#include "fileformat/tiff/TiffJpegCodec.h"
#include "fileformat/tiff/TiffLZWCodec.h"
#include "fileformat/tiff/TiffPackBitsCodec.h"
#include "fileformat/tiff/TiffZipCodec.h"
#include "fileformat/tiff/TiffCCITTCodec.h"
#include "fileformat/tiff/TiffLZWYCbCrCodec.h"
#include "fileformat/tiff/TiffSGILogCodec.h"
#include "fileformat/tiff/TiffThunderScanCodec.h"
#include "fileformat/tiff/TiffYCbCrCodec.h"

using namespace Ombri::Document::FileFormat;
using namespace Ombri::Document::FileFormat::Codecs;

namespace {

struct Geometry {
    int codec;
    unsigned short order;
    uint32_t fill, planar, width, rows, samples, bits;
    uint16_t subsampling;
    QByteArray jpegTables;  // codec 5
    int64_t start;          // where the strip's data begins in the bytes
};

enum { kJpeg = 4, kJpegTables = 5, kJpegOldStyle = 6, kJpegEncoder = 7 };
// Old-style layout: quantisation table i at 64 i, DC table i at 256 + 32 i, AC
// table i at 384 + 192 i, the strip's data from 1152 on.
constexpr int kOldStyleStrip = 1152;

bool isJpeg(int kind)
{
    return kind >= kJpeg;
}

std::shared_ptr<TiffCodec> makeCodec(const Geometry& g, TiffFileStruct* t)
{
    switch (g.codec) {
    case 1: return std::make_shared<TiffPackBitsCodec>(t);
    case 2: return std::make_shared<TiffZipCodec>(t);
    case 3: return std::make_shared<TiffLZWCodec>(t);
    case kJpeg: return std::make_shared<TiffJpegCodec>(t);
    case kJpegTables: return std::make_shared<TiffJpegCodec>(t, g.jpegTables);
    case kJpegOldStyle: {
        // Table i of each kind at its own place near the strip's start.
        std::vector<uint32_t> q, dc, ac;
        for (uint32_t i = 0; i < std::min<uint32_t>(g.samples, 4); ++i) {
            q.push_back(64 * i);
            dc.push_back(256 + 32 * i);
            ac.push_back(384 + 192 * i);
        }
        return std::make_shared<TiffJpegCodec>(t, q, dc, ac);
    }
    case kJpegEncoder: return std::make_shared<TiffJpegCodec>(t, 90u);
    default: return std::make_shared<TiffCodec>(t);
    }
}

void setGeometry(TiffFileStruct& t, const Geometry& g)
{
    t.ImageWidth = g.width;
    t.ImageLength = g.rows;
    t.RowsPerStrip = g.rows;
    t.SamplesPerPixel = g.samples;
    t.BitsPerSample = g.bits;
    t.PlanarConfiguration = g.planar;
    t.FillOrder = g.fill;
    if (isJpeg(g.codec)) {
        t.PhotometricInterpretation = g.samples == 3 ? 6 : g.samples == 4 ? 5 : 1;
        t.YCbCrSubSampling[0] = t.YCbCrSubSampling[1] = g.subsampling;
        t.JPEGRestartInterval = g.width % 3;
    }
}

// Decodes the strip's rows into `out`; false when a row came out short.
bool decodeStrip(const QByteArray& strip, const Geometry& g, std::vector<unsigned char>& out)
{
    QByteArray bytes = strip;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct t(&buffer, g.order);
    setGeometry(t, g);
    std::shared_ptr<TiffCodec> codec;
    try {
        codec = makeCodec(g, &t);
    } catch (const FileFormatError&) {
        return false;
    }
    t.SetCodec(codec);
    const int64_t rowBytes = codec->RowBytes();
    out.assign(size_t(rowBytes * g.rows), 0);
    try {
        t.Seek(uint64_t(g.start));
        codec->Reset();
        for (uint32_t r = 0; r < g.rows; ++r) {
            unsigned char* row = out.data() + size_t(rowBytes) * r;
            int64_t got;
            if (g.bits == 16 && rowBytes % 2 == 0)
                got = t.ReadDecoded(reinterpret_cast<uint16_t*>(row), unsigned(rowBytes / 2)) * 2;
            else if (g.bits == 32 && rowBytes % 4 == 0)
                got = t.ReadDecoded(reinterpret_cast<float*>(row), unsigned(rowBytes / 4)) * 4;
            else
                got = t.ReadDecoded(row, unsigned(rowBytes));
            if (got != rowBytes) {
                out.resize(size_t(rowBytes) * r);
                return false;
            }
        }
    } catch (const FileFormatError&) {
        return false;
    }
    return true;
}

// The own JPEG encoder on the strip's bytes taken as pixels: its strips must
// decode whole with its own tables.
int fuzzJpegEncoder(const QByteArray& pixels, Geometry g)
{
    g.bits = 8;
    g.fill = 1;
    if (g.samples == 2)
        g.samples = 3;
    const size_t rowBytes = size_t(g.width) * g.samples;
    std::vector<unsigned char> rows(rowBytes * g.rows);
    for (size_t i = 0; i < rows.size() && pixels.size() > 0; ++i)
        rows[i] = static_cast<unsigned char>(pixels[int(i % size_t(pixels.size()))]);
    QByteArray encoded;
    QByteArray tables;
    {
        QBuffer out(&encoded);
        out.open(QIODevice::ReadWrite);
        TiffFileStruct t(&out, BaseReadWrite::LittleEndian);
        setGeometry(t, g);
        auto codec = std::make_shared<TiffJpegCodec>(&t, unsigned(pixels.size() % 101));
        t.SetCodec(codec);
        tables = codec->Tables();
        codec->PreEncodeStrip(g.rows);
        for (uint32_t r = 0; r < g.rows; ++r)
            t.WriteEncoded(rows.data() + rowBytes * r, unsigned(rowBytes));
        codec->FlushData();
    }
    g.codec = kJpegTables;
    g.jpegTables = tables;
    std::vector<unsigned char> again;
    if (!decodeStrip(encoded, g, again))
        std::abort();
    return 0;
}

// The decode-only codecs, chosen by a first byte of 0x10 to 0x19: 0x10 MH,
// 0x11 RLEW, 0x12 T.4 1D, 0x13 T.4 2D, 0x14 T.6, 0x15 YCbCr, 0x16 LZW YCbCr,
// 0x17 ThunderScan, 0x18 LogL, 0x19 LogLuv 32-bit. Then the flags (1
// big-endian, 2 fill order 2), width - 1 (times 8 plus 1 for the fax codecs),
// rows - 1, and the YCbCr sampling (bits 0-1 and 2-3: h and v as powers of
// two) or the samples - 1 of the LogLuv codecs; the rest is one strip. Rows are
// decoded one call each until one comes out short; nothing is compared.
int decodeOnly(const uint8_t* data, size_t size)
{
    const int kind = data[0] & 0x0F;
    if (kind > 9)
        return 0;
    const QByteArray strip(reinterpret_cast<const char*>(data) + 6, int(size - 6));
    QByteArray bytes = strip;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct t(&buffer, (data[1] & 1) ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
    const bool fax = kind <= 4;
    t.ImageWidth = fax ? 1u + 8u * data[2] : 1u + data[2] % 64;
    t.ImageLength = 1u + data[3] % 16;
    t.RowsPerStrip = t.ImageLength;
    t.FillOrder = (data[1] & 2) ? 2 : 1;
    t.T4Options = kind == 3 ? 1 : 0;
    t.YCbCrSubSampling[0] = uint16_t(1u << ((data[4] & 3) % 3));
    t.YCbCrSubSampling[1] = uint16_t(1u << (((data[4] >> 2) & 3) % 3));
    t.SamplesPerPixel = kind == 5 || kind == 6 ? 3 : kind >= 8 ? 1u + data[4] % 3 : 1;
    t.BitsPerSample = fax ? 1 : kind == 7 ? 4 : kind >= 8 ? 16 : 8;
    try {
        std::shared_ptr<TiffCodec> codec;
        switch (kind) {
        case 0: codec = std::make_shared<TiffCCITTRLECodec>(&t); break;
        case 1: codec = std::make_shared<TiffCCITTRLEWCodec>(&t); break;
        case 2:
        case 3: codec = std::make_shared<TiffCCITT_T4Codec>(&t); break;
        case 4: codec = std::make_shared<TiffCCITT_T6Codec>(&t); break;
        case 5: codec = std::make_shared<TiffYCbCrCodec>(&t); break;
        case 6: codec = std::make_shared<TiffLZWYCbCrCodec>(&t); break;
        case 7: codec = std::make_shared<TiffThunderScanCodec>(&t); break;
        case 8: codec = std::make_shared<TiffSGILogCodec>(&t); break;
        default: codec = std::make_shared<TiffSGILog32Codec>(&t); break;
        }
        t.SetCodec(codec);
        codec->Reset();
        const int64_t rowBytes = codec->RowBytes();
        const int64_t values = int64_t(t.SamplesPerPixel) * t.ImageWidth;
        std::vector<unsigned char> row(size_t(rowBytes) + 1, 0x5A);
        std::vector<uint16_t> wide(size_t(values) + 1, 0x5A5A);
        for (uint32_t r = 0; r < t.ImageLength; ++r) {
            int64_t got;
            if (kind >= 8) {
                got = t.ReadDecoded(wide.data(), unsigned(values));
                if (got > values || wide.back() != 0x5A5A)
                    std::abort();
                if (got != values)
                    break;
            } else {
                got = t.ReadDecoded(row.data(), unsigned(rowBytes));
                if (got > rowBytes || row.back() != 0x5A)
                    std::abort();
                if (got != rowBytes)
                    break;
            }
        }
    } catch (const FileFormatError&) {
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6 || size > (1u << 18))
        return 0;
    if ((data[0] & 0xF0) == 0x10)
        return decodeOnly(data, size);
    static const uint32_t kBits[] = {1, 8, 16, 32};
    Geometry g;
    g.codec = data[0] & 7;
    g.order = (data[1] & 1) ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian;
    g.fill = (data[1] & 2) ? 2 : 1;
    g.planar = (data[1] & 4) ? 2 : 1;
    g.width = 1u + data[2] % 64;
    g.rows = 1u + data[3] % 16;
    g.samples = 1u + data[4] % 4;
    g.bits = kBits[data[5] & 3];
    g.subsampling = (data[1] & 8) ? 2 : 1;
    g.start = 0;
    QByteArray strip(reinterpret_cast<const char*>(data) + 6, int(size - 6));
    if (isJpeg(g.codec)) {
        g.bits = (data[5] & 1) ? 12 : 8;
        g.planar = 1;
        if (g.codec == kJpegTables) {
            // The tables stream is everything up to its EOI; the strip follows.
            const int end = strip.indexOf(QByteArray("\xFF\xD9", 2));
            if (end >= 0) {
                g.jpegTables = strip.left(end + 2);
                strip = strip.mid(end + 2);
            }
        }
        // Old style: the tables at their offsets, the strip after the last one.
        if (g.codec == kJpegOldStyle && strip.size() > kOldStyleStrip)
            g.start = kOldStyleStrip;
        if (g.codec == kJpegEncoder)
            return fuzzJpegEncoder(strip, g);
    }

    std::vector<unsigned char> decoded;
    if (!decodeStrip(strip, g, decoded) || g.fill == 2 || g.order == BaseReadWrite::BigEndian || isJpeg(g.codec))
        return 0;

    // Round trip of what decoded, through the codec's own encoder.
    QByteArray encoded;
    {
        QBuffer out(&encoded);
        out.open(QIODevice::ReadWrite);
        TiffFileStruct t(&out, g.order);
        setGeometry(t, g);
        auto codec = makeCodec(g, &t);
        t.SetCodec(codec);
        const size_t rowBytes = size_t(codec->RowBytes());
        codec->PreEncodeStrip(g.rows);
        for (uint32_t r = 0; r < g.rows; ++r)
            t.WriteEncoded(decoded.data() + rowBytes * r, unsigned(rowBytes));
        codec->FlushData();
    }
    std::vector<unsigned char> again;
    if (!decodeStrip(encoded, g, again) || again != decoded)
        std::abort();
    return 0;
}
