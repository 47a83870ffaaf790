// Fuzz target tiff_scaled_readers (corpus in corpus/tiff_scaled_readers, by
// tools/make_tiff_scaled_readers_corpus.py): the reduced-size readers against
// the full-size ones.
// TIFF pixel readers: the first ten bytes set up one directory (depth and
// sample format, flags for planar, tiles, predictor, extra sample, byte order
// and an 8-bit-valued ColorMap, the photometric value, samples per pixel, the
// size, rows per strip or the tile size, the preview size and the ColorMap's
// entries); the rest is uncompressed chunk data, laid out chunk after chunk.
// The full-size reader (with its preview) and the reduced reader at step 1 and
// at the preview's step read it; whenever the full-size read succeeds the
// reduced reads must succeed too and give its image and its preview sample
// for sample, and a reduced read that succeeds at step 1 must give every
// step-th pixel of itself at the larger step. Nothing may crash or read or
// write out of bounds.
#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

using Scaled = void (TiffFileStruct::*)(ColorSpace, PixelPlane&, unsigned, ProgressData*);
using Full = void (TiffFileStruct::*)(ColorSpace, PixelPlane&, PixelPlane&, unsigned, ProgressData*);

struct Depth {
    unsigned bits, sampleFormat;
    Scaled scaled;
    Full full;  // null while the full-size side lacks the depth
};

const Depth kDepths[] = {
    {1, 1, &TiffFileStruct::ReadScaledImage1Bit, &TiffFileStruct::ReadImage1Bit},
    {2, 1, &TiffFileStruct::ReadScaledImage2Bit, &TiffFileStruct::ReadImage2Bit},
    {3, 1, &TiffFileStruct::ReadScaledImage3Bit, &TiffFileStruct::ReadImage3Bit},
    {4, 1, &TiffFileStruct::ReadScaledImage4Bit, &TiffFileStruct::ReadImage4Bit},
    {5, 1, &TiffFileStruct::ReadScaledImage5Bit, &TiffFileStruct::ReadImage5Bit},
    {6, 1, &TiffFileStruct::ReadScaledImage6Bit, &TiffFileStruct::ReadImage6Bit},
    {7, 1, &TiffFileStruct::ReadScaledImage7Bit, &TiffFileStruct::ReadImage7Bit},
    {8, 1, &TiffFileStruct::ReadScaledImage8Bit, &TiffFileStruct::ReadImage8Bit},
};

const unsigned kPhotometric[] = {0, 1, 2, 3, 5, 8};

// A little directory writer: entries sorted by tag, values out of line after
// the directory when they do not fit in four bytes.
struct Writer {
    bool big;
    QByteArray out;
    void u16(uint32_t v)
    {
        const char b[2] = {char(big ? v >> 8 : v), char(big ? v : v >> 8)};
        out.append(b, 2);
    }
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.append(char(v >> (big ? 24 - 8 * i : 8 * i)));
    }
};

struct Entry {
    uint16_t tag, type;  // 3 SHORT, 4 LONG
    std::vector<uint32_t> values;
};

QByteArray buildFile(bool big, std::vector<Entry> entries, const QByteArray& data, uint32_t& dataStart)
{
    Writer w{big, {}};
    w.out.append(big ? "MM" : "II", 2);
    w.u16(42);
    w.u32(8);
    uint32_t outOfLine = 8 + 2 + uint32_t(entries.size()) * 12 + 4;
    uint32_t total = 0;
    for (const Entry& e : entries) {
        const uint32_t bytes = uint32_t(e.values.size()) * (e.type == 3 ? 2 : 4);
        if (bytes > 4)
            total += bytes;
    }
    dataStart = outOfLine + total;
    // The chunk offsets depend on dataStart: patch them in.
    for (Entry& e : entries)
        if (e.tag == 273 || e.tag == 324)
            for (uint32_t& v : e.values)
                v += dataStart;
    w.u16(uint32_t(entries.size()));
    Writer tail{big, {}};
    for (const Entry& e : entries) {
        w.u16(e.tag);
        w.u16(e.type);
        w.u32(uint32_t(e.values.size()));
        const uint32_t bytes = uint32_t(e.values.size()) * (e.type == 3 ? 2 : 4);
        Writer* into = &w;
        if (bytes > 4) {
            w.u32(outOfLine + uint32_t(tail.out.size()));
            into = &tail;
        }
        for (uint32_t v : e.values)
            e.type == 3 ? into->u16(v) : into->u32(v);
        if (bytes <= 4)
            for (uint32_t b = bytes; b < 4; ++b)
                w.out.append('\0');
    }
    w.u32(0);
    w.out.append(tail.out);
    w.out.append(data);
    return w.out;
}

std::vector<unsigned char> bytesOf(const PixelPlane& plane)
{
    const PixelFormat f = plane.pixelFormat(cfAll);
    const size_t row = size_t(plane.size.width) * size_t(f.pixelSize);
    std::vector<unsigned char> out(row * size_t(plane.size.height));
    if (!out.empty())
        getData(plane, Ombri::RectT<int>(plane.size), out.data(), unsigned(row), f);
    return out;
}

struct Opened {
    explicit Opened(const QByteArray& bytes) : data(bytes), buffer(&data)
    {
        buffer.open(QIODevice::ReadOnly);
        tiff = std::make_unique<TiffFileStruct>(&buffer);
        try {
            ok = tiff->ReadMetaData(root);
        } catch (const FileFormatError&) {
            ok = false;
        }
        if (ok)
            tiff->SetCodec(std::make_shared<Codecs::TiffCodec>(tiff.get()));
    }
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<TiffFileStruct> tiff;
    PContainerNode root;
    bool ok = false;
};

template <typename F> bool succeeds(F f)
{
    try {
        f();
        return true;
    } catch (const FileFormatError&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 10)
        return 0;
    const Depth& depth = kDepths[bytes[0] % (sizeof(kDepths) / sizeof(kDepths[0]))];
    const unsigned flags = bytes[1];
    const bool planar = flags & 1, tiled = flags & 2, predictor = flags & 4, extra = flags & 8, big = flags & 16,
               eightBitMap = flags & 32;
    const unsigned photometric = kPhotometric[bytes[2] % 6];
    const unsigned samples = 1 + bytes[3] % 6;
    const uint32_t width = 1 + bytes[4] % 80, height = 1 + bytes[5] % 80;
    const uint32_t a = 1 + (bytes[6] & 31), b = 1 + (bytes[7] & 31);
    const unsigned previewSize = 1 + bytes[8] % 40;
    const unsigned mapEntries = bytes[9];
    const QByteArray data(reinterpret_cast<const char*>(bytes + 10), int(size - 10));

    // Chunks at their uncompressed sizes, one after the other.
    const uint64_t stride = planar ? 1 : samples;
    const uint64_t planes = planar ? samples : 1;
    std::vector<uint32_t> offsets, counts;
    if (tiled) {
        const uint64_t bytesPer = uint64_t(b) * ((uint64_t(a) * stride * depth.bits + 7) / 8);
        const uint64_t n = planes * ((width + a - 1) / a) * ((height + b - 1) / b);
        for (uint64_t i = 0; i < n; ++i) {
            offsets.push_back(uint32_t(i * bytesPer));
            counts.push_back(uint32_t(bytesPer));
        }
    } else {
        const uint64_t rowBytes = (uint64_t(width) * stride * depth.bits + 7) / 8;
        const uint64_t n = planes * ((height + b - 1) / b);
        for (uint64_t i = 0; i < n; ++i) {
            offsets.push_back(uint32_t(i * rowBytes * b));
            counts.push_back(uint32_t(rowBytes * b));
        }
    }
    std::vector<Entry> entries = {
        {256, 4, {width}},
        {257, 4, {height}},
        {258, 3, std::vector<uint32_t>(samples, depth.bits)},
        {262, 3, {photometric}},
    };
    if (!tiled)
        entries.push_back({273, 4, offsets});
    entries.push_back({277, 3, {samples}});
    if (!tiled) {
        entries.push_back({278, 4, {b}});
        entries.push_back({279, 4, counts});
    }
    entries.push_back({284, 3, {planar ? 2u : 1u}});
    if (predictor)
        entries.push_back({317, 3, {2}});
    if (mapEntries) {
        const uint32_t n = std::min<uint32_t>(mapEntries, 1u << std::min(depth.bits, 16u));
        std::vector<uint32_t> map(3 * size_t(n));
        for (size_t i = 0; i < map.size(); ++i)
            map[i] = uint32_t(i * 40503u + 17) & (eightBitMap ? 0xFFu : 0xFFFFu);
        entries.push_back({320, 3, map});
    }
    if (tiled) {
        entries.push_back({322, 4, {a}});
        entries.push_back({323, 4, {b}});
        entries.push_back({324, 4, offsets});
        entries.push_back({325, 4, counts});
    }
    if (extra)
        entries.push_back({338, 3, {2}});
    entries.push_back({339, 3, std::vector<uint32_t>(samples, depth.sampleFormat)});
    uint32_t dataStart = 0;
    const QByteArray file = buildFile(big, entries, data, dataStart);

    const ColorSpace layout = photometric <= 1 ? ColorSpace::Gray
                              : photometric <= 3 ? ColorSpace::RGB
                              : photometric == 5 ? ColorSpace::CMYK
                                                 : ColorSpace::Lab;

    Opened full(file);
    if (!full.ok)
        return 0;
    PixelPlane image, preview;
    const bool fullOk = depth.full && succeeds([&] {
        (full.tiff.get()->*depth.full)(layout, image, preview, previewSize, nullptr);
    });
    const unsigned step = TiffFileStruct::PreviewStep(width, height, previewSize);

    Opened one(file), at(file);
    PixelPlane reduced1, reducedStep;
    const bool ok1 = succeeds([&] { (one.tiff.get()->*depth.scaled)(layout, reduced1, 1, nullptr); });
    const bool okStep = succeeds([&] { (at.tiff.get()->*depth.scaled)(layout, reducedStep, step, nullptr); });

    if (fullOk) {
        if (!ok1 || !okStep)
            abort();
        if (reduced1.size != image.size || bytesOf(reduced1) != bytesOf(image))
            abort();
        if (reducedStep.size != preview.size || bytesOf(reducedStep) != bytesOf(preview))
            abort();
    }
    if (ok1) {
        if (!okStep)
            abort();
        // Every step-th pixel of the step-1 read.
        const PixelFormat f = reduced1.pixelFormat(cfAll);
        const size_t px = size_t(f.pixelSize);
        const std::vector<unsigned char> big1 = bytesOf(reduced1), small = bytesOf(reducedStep);
        const int w = reduced1.size.width, sw = reducedStep.size.width, sh = reducedStep.size.height;
        if (sw != int((uint32_t(w) + step - 1) / step) || sh != int((uint32_t(reduced1.size.height) + step - 1) / step))
            abort();
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x)
                if (std::memcmp(&small[(size_t(y) * sw + x) * px], &big1[(size_t(y) * step * w + size_t(x) * step) * px],
                                px) != 0)
                    abort();
    }
    return 0;
}
