// TIFF pixel readers: the first 12 bytes set a directory (reader member, byte
// order, planar layout, tiles, extra sample, palette, predictor, colour space,
// sizes, samples, RowsPerStrip, ColorMap size, preview size, offset spacing),
// the rest is the uncompressed chunk data the offsets point into and the
// ColorMap's values. The full-size reader runs
// with a small preview size, so that steps 2 to 8 occur; when it succeeds the
// preview must hold image pixel (X * step, Y * step) at (X, Y), else the target
// aborts. Nothing may crash, hang, or read or write out of bounds.
#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <memory>
#include <vector>

#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/tiff/TiffCodec.h"
#include "fileformat/tiff/TiffFileStruct.h"

using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;

namespace {

using Member = void (TiffFileStruct::*)(ColorSpace, PixelPlane&, PixelPlane&, unsigned, ProgressData*);

struct MemberInfo {
    Member member;
    uint32_t bits, sampleFormat;
};

const MemberInfo kMembers[] = {
    {&TiffFileStruct::ReadImage1Bit, 1, 1},       {&TiffFileStruct::ReadImage2Bit, 2, 1},
    {&TiffFileStruct::ReadImage3Bit, 3, 1},       {&TiffFileStruct::ReadImage4Bit, 4, 1},
    {&TiffFileStruct::ReadImage5Bit, 5, 1},       {&TiffFileStruct::ReadImage6Bit, 6, 1},
    {&TiffFileStruct::ReadImage7Bit, 7, 1},       {&TiffFileStruct::ReadImage8Bit, 8, 1},
    {&TiffFileStruct::ReadImage9Bit, 9, 1},       {&TiffFileStruct::ReadImage10Bit, 10, 1},
    {&TiffFileStruct::ReadImage11Bit, 11, 1},     {&TiffFileStruct::ReadImage12Bit, 12, 1},
    {&TiffFileStruct::ReadImage13Bit, 13, 1},     {&TiffFileStruct::ReadImage14Bit, 14, 1},
    {&TiffFileStruct::ReadImage15Bit, 15, 1},     {&TiffFileStruct::ReadImage16BitInt, 16, 1},
    {&TiffFileStruct::ReadImage16BitFloat, 16, 3}, {&TiffFileStruct::ReadImage24BitInt, 24, 1},
    {&TiffFileStruct::ReadImage24BitFloat, 24, 3}, {&TiffFileStruct::ReadImage32BitInt, 32, 2},
    {&TiffFileStruct::ReadImage32BitFloat, 32, 3}, {&TiffFileStruct::ReadImage64BitInt, 64, 1},
    {&TiffFileStruct::ReadImage64BitFloat, 64, 3},
};
constexpr size_t kMemberCount = sizeof(kMembers) / sizeof(kMembers[0]);
constexpr size_t kHead = 12;

// Every sample of a plane as raw bytes, pixel by pixel.
std::vector<unsigned char> bytesOf(const PixelPlane& plane)
{
    const PixelFormat f = plane.pixelFormat(cfAll);
    const size_t pixel = size_t(f.pixelSize);
    std::vector<unsigned char> out(size_t(plane.size.width) * plane.size.height * pixel);
    getData(plane, Ombri::RectT<int>(plane.size), out.data(), unsigned(plane.size.width * pixel), f);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHead)
        return 0;
    const MemberInfo& m = kMembers[data[0] % kMemberCount];
    const uint8_t flags = data[1];
    const bool bigEndian = flags & 1;
    const bool planar = flags & 2;
    const bool tiled = flags & 4;
    const bool extra = flags & 8;
    const bool palette = flags & 16;
    const uint32_t predictor = 1 + ((flags >> 5) & 3) % 3;
    const ColorSpace layouts[] = {ColorSpace::Gray, ColorSpace::RGB, ColorSpace::CMYK, ColorSpace::Lab};
    const ColorSpace layout = palette ? ColorSpace::RGB : layouts[data[2] & 3];
    const bool whiteIsZero = data[2] & 4;

    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct t(&buffer, bigEndian ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
    t.ImageWidth = 1u + data[3] % 64;
    t.ImageLength = 1u + data[4] % 64;
    t.SamplesPerPixel = 1u + data[5] % 6;
    t.BitsPerSample = m.bits;
    t.SampleFormat = m.sampleFormat;
    t.PlanarConfiguration = planar ? 2 : 1;
    t.Predictor = predictor;
    t.PhotometricInterpretation = palette ? 3 : whiteIsZero ? 0 : layout == ColorSpace::Lab ? 8 : 2;
    t.Tiled = tiled;
    t.TileWidth = 1u + data[6] % 40;
    t.TileLength = 1u + data[7] % 40;
    t.TileDepth = 1u + (data[5] >> 6);
    t.RowsPerStrip = data[8];
    if (extra)
        t.ExtraSamples.push_back(2);
    const size_t entries = data[9];
    for (size_t i = 0; i < entries; ++i) {
        const size_t at = kHead + (i * 6) % (size - kHead + 1);
        const auto v = [&](size_t k) { return at + k < size ? data[at + k] : uint8_t(0); };
        t.ColorMap.push_back({static_cast<unsigned short>(v(0) << 8 | v(1)),
                              static_cast<unsigned short>(v(2) << 8 | v(3)),
                              static_cast<unsigned short>(v(4) << 8 | v(5))});
    }
    const unsigned previewSize = 1u + data[10] % 16;
    // Chunk offsets within the first bytes of the data, so that most chunks
    // find data enough after them.
    const size_t chunks = 400;
    const size_t spread = std::min<size_t>(64, size - kHead + 1);
    for (size_t k = 0; k < chunks; ++k)
        t.StripOffsets.push_back(uint32_t(kHead + (k * (1u + data[11])) % spread));
    t.SetCodec(std::make_shared<Codecs::TiffCodec>(&t));

    PixelPlane image, preview;
    try {
        (t.*m.member)(layout, image, preview, previewSize, nullptr);
    } catch (const FileFormatError&) {
        return 0;
    }
    const unsigned step = TiffFileStruct::PreviewStep(t.ImageWidth, t.ImageLength, previewSize);
    const std::vector<unsigned char> big = bytesOf(image), small = bytesOf(preview);
    const size_t pixel = size_t(image.pixelFormat(cfAll).pixelSize);
    const int w = image.size.width, pw = preview.size.width;
    if (pw != int((t.ImageWidth + step - 1) / step) || preview.size.height != int((t.ImageLength + step - 1) / step))
        std::abort();
    for (int j = 0; j < preview.size.height; ++j)
        for (int i = 0; i < pw; ++i)
            if (std::memcmp(&small[(size_t(j) * pw + i) * pixel],
                            &big[(size_t(j) * step * w + size_t(i) * step) * pixel], pixel) != 0)
                std::abort();
    return 0;
}
