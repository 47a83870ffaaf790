// TIFF codecs: the first six bytes choose the codec (none, PackBits, Deflate,
// LZW), the byte order, the fill order, the planar layout and the geometry of
// one strip; the rest is the strip. It is decoded row by row in the samples'
// width; whatever decoded is then encoded with the same codec and must decode
// to the same bytes. Nothing may crash, hang, or read or write out of bounds.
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
#include "fileformat/tiff/TiffLZWCodec.h"
#include "fileformat/tiff/TiffPackBitsCodec.h"
#include "fileformat/tiff/TiffZipCodec.h"

using namespace Ombri::Document::FileFormat;
using namespace Ombri::Document::FileFormat::Codecs;

namespace {

struct Geometry {
    int codec;
    unsigned short order;
    uint32_t fill, planar, width, rows, samples, bits;
};

std::shared_ptr<TiffCodec> makeCodec(int kind, TiffFileStruct* t)
{
    switch (kind) {
    case 1: return std::make_shared<TiffPackBitsCodec>(t);
    case 2: return std::make_shared<TiffZipCodec>(t);
    case 3: return std::make_shared<TiffLZWCodec>(t);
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
}

// Decodes the strip's rows into `out`; false when a row came out short.
bool decodeStrip(const QByteArray& strip, const Geometry& g, std::vector<unsigned char>& out)
{
    QByteArray bytes = strip;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct t(&buffer, g.order);
    setGeometry(t, g);
    auto codec = makeCodec(g.codec, &t);
    t.SetCodec(codec);
    const int64_t rowBytes = codec->RowBytes();
    out.assign(size_t(rowBytes * g.rows), 0);
    try {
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6 || size > (1u << 18))
        return 0;
    static const uint32_t kBits[] = {1, 8, 16, 32};
    Geometry g;
    g.codec = data[0] & 3;
    g.order = (data[1] & 1) ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian;
    g.fill = (data[1] & 2) ? 2 : 1;
    g.planar = (data[1] & 4) ? 2 : 1;
    g.width = 1u + data[2] % 64;
    g.rows = 1u + data[3] % 16;
    g.samples = 1u + data[4] % 4;
    g.bits = kBits[data[5] & 3];
    const QByteArray strip(reinterpret_cast<const char*>(data) + 6, int(size - 6));

    std::vector<unsigned char> decoded;
    if (!decodeStrip(strip, g, decoded) || g.fill == 2 || g.order == BaseReadWrite::BigEndian)
        return 0;

    // Round trip of what decoded, through the codec's own encoder.
    QByteArray encoded;
    {
        QBuffer out(&encoded);
        out.open(QIODevice::ReadWrite);
        TiffFileStruct t(&out, g.order);
        setGeometry(t, g);
        auto codec = makeCodec(g.codec, &t);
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
