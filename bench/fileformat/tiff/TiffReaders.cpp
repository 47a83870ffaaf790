// TIFF pixel readers over uncompressed 6000 x 4000 images in memory, one
// thread: the full-size read with its preview against the reduced read at step
// 1, per depth and layout, and one memcpy of the file's pixel bytes as the
// yardstick. Aims: 8-bit strips at step 1 within 8 memcpy; the full-size read
// with its preview within 1.1 times the reduced read.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "datastorage/planes/PixelPlane.h"
#include "fileformat/tiff/TiffCodec.h"
#include "fileformat/tiff/TiffFileStruct.h"

using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;

namespace {

constexpr uint32_t kWidth = 6000, kHeight = 4000;
constexpr unsigned kPreviewSize = 512;  // a step of 8

// The first two values go unchanged into the file's tags 258 and 339, and sample format 3 with 32
// bits also selects the float fill in makeFile.
struct Layout {
    unsigned bits, sampleFormat;
    bool tiled;
};

void put16(QByteArray& o, uint32_t v)
{
    o.append(char(v)).append(char(v >> 8));
}
// Low byte first: 4096 becomes the bytes 00 10 00 00.
void put32(QByteArray& o, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        o.append(char(v >> (8 * i)));
}

// A little-endian RGB file: strips of 16 rows or 256 x 256 tiles, the pixel
// bytes random.
QByteArray makeFile(const Layout& l, size_t& pixelBytes)
{
    const uint32_t samples = 3;
    std::vector<uint32_t> offsets, counts;
    uint64_t chunkBytes, chunks;
    if (l.tiled) {
        // Tiles at the right and bottom edges are stored whole. At 8 bits a tile has 256 * 768 =
        // 196608 bytes, and the grid is 24 x 16 = 384 tiles, covering 6144 x 4096 pixels.
        chunkBytes = uint64_t(256) * ((uint64_t(256) * samples * l.bits + 7) / 8);
        chunks = uint64_t((kWidth + 255) / 256) * ((kHeight + 255) / 256);
    } else {
        // Each row is rounded up to whole bytes. At 8 bits a strip has 16 * 18000 = 288000 bytes,
        // at 12 bits 16 * 27000 = 432000. The 4000 rows give exactly 250 strips, so the last one
        // is full too.
        chunkBytes = uint64_t(16) * ((uint64_t(kWidth) * samples * l.bits + 7) / 8);
        chunks = (kHeight + 15) / 16;
    }
    struct E {
        uint16_t tag, type;
        std::vector<uint32_t> v;
    };
    // TIFF wants the directory sorted by ascending tag, which is why the strip and tile entries
    // are added in separate steps around tag 277. Type 3 is a 16-bit value and type 4 a 32-bit
    // one.
    std::vector<E> es = {{256, 4, {kWidth}}, {257, 4, {kHeight}}, {258, 3, {l.bits, l.bits, l.bits}}, {262, 3, {2}}};
    // The directory and its long values must end before this offset, or the padding length further
    // down turns negative. The tiled layout needs the most: 134 bytes of header and directory,
    // 3072 of offsets and counts and 12 of short triples, 3218 in all.
    const uint32_t dataStart = 4096;
    for (uint64_t i = 0; i < chunks; ++i) {
        offsets.push_back(uint32_t(dataStart + i * chunkBytes));
        counts.push_back(uint32_t(chunkBytes));
    }
    if (!l.tiled)
        es.push_back({273, 4, offsets});
    es.push_back({277, 3, {samples}});
    if (!l.tiled) {
        es.push_back({278, 4, {16}});
        es.push_back({279, 4, counts});
    }
    if (l.tiled) {
        es.push_back({322, 4, {256}});
        es.push_back({323, 4, {256}});
        es.push_back({324, 4, offsets});
        es.push_back({325, 4, counts});
    }
    es.push_back({339, 3, {l.sampleFormat, l.sampleFormat, l.sampleFormat}});
    QByteArray o("II");
    put16(o, 42);
    put32(o, 8);
    QByteArray tail;
    // This is the file offset just behind the directory, where the tail will start: 8 bytes of
    // header, 2 of entry count, 12 per entry and 4 for the next-directory link. Nine entries for
    // strips give 122, ten for tiles 134.
    const uint32_t lines = 8 + 2 + uint32_t(es.size()) * 12 + 4;
    put16(o, uint32_t(es.size()));
    for (const E& e : es) {
        put16(o, e.tag);
        put16(o, e.type);
        put32(o, uint32_t(e.v.size()));
        const uint32_t bytes = uint32_t(e.v.size()) * (e.type == 3 ? 2 : 4);
        QByteArray field;
        for (uint32_t v : e.v)
            e.type == 3 ? put16(field, v) : put32(field, v);
        // TIFF keeps a value of up to 4 bytes inside the entry, at its low end and padded with
        // zeros. The single sample count takes 2 bytes and fits; the three bit depths take 6 and
        // go to the tail.
        if (bytes <= 4) {
            field.append(QByteArray(int(4 - bytes), '\0'));
            o.append(field);
        } else {
            // The tail's size is read before the field is appended, so the offset points at the
            // field's first byte.
            put32(o, lines + uint32_t(tail.size()));
            tail.append(field);
        }
    }
    // A zero link says that no further directory follows.
    put32(o, 0);
    o.append(tail);
    o.append(QByteArray(int(dataStart - o.size()), '\0'));
    pixelBytes = size_t(chunkBytes * chunks);
    QByteArray pixels(int(pixelBytes), '\0');
    std::mt19937 rng(7);
    for (int i = 0; i < pixels.size(); i += 4) {
        const uint32_t r = rng();
        std::memcpy(pixels.data() + i, &r, std::min<size_t>(4, size_t(pixels.size() - i)));
    }
    // Random bits would also form NaNs and infinities. The masked value runs from 0 to 65535, so
    // the quotient reaches both 0 and 1.
    if (l.sampleFormat == 3 && l.bits == 32) {
        // Floats in 0..1, not random bit patterns.
        float* f = reinterpret_cast<float*>(pixels.data());
        for (size_t i = 0; i < pixelBytes / 4; ++i)
            f[i] = float(rng() & 0xFFFF) / 65535.0f;
    }
    o.append(pixels);
    return o;
}

// The order of the members matters: the buffer points at data and the TIFF object at the buffer,
// so they are built in this order and destroyed in reverse. The object must stay where it was
// made, because of these pointers.
struct Opened {
    explicit Opened(const QByteArray& bytes) : data(bytes), buffer(&data)
    {
        buffer.open(QIODevice::ReadOnly);
        tiff = std::make_unique<TiffFileStruct>(&buffer);
        tiff->ReadMetaData(root);
        tiff->SetCodec(std::make_shared<Codecs::TiffCodec>(tiff.get()));
    }
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<TiffFileStruct> tiff;
    PContainerNode root;
};

using Scaled = void (TiffFileStruct::*)(ColorSpace, PixelPlane&, unsigned, ProgressData*);
using Full = void (TiffFileStruct::*)(ColorSpace, PixelPlane&, PixelPlane&, unsigned, ProgressData*);

void memcpyPixels(benchmark::State& state, Layout l)
{
    size_t n = 0;
    const QByteArray file = makeFile(l, n);
    std::vector<char> to(n);
    for (auto _ : state) {
        // The offset has to equal dataStart in makeFile, where the pixel bytes begin.
        std::memcpy(to.data(), file.constData() + 4096, n);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

void reduced(benchmark::State& state, Layout l, Scaled member)
{
    size_t n = 0;
    const QByteArray file = makeFile(l, n);
    // Opening the file and reading its directory are part of each measured pass, and the plane
    // starts out empty each time. Generating the file is not measured.
    for (auto _ : state) {
        Opened o(file);
        PixelPlane plane;
        (o.tiff.get()->*member)(ColorSpace::RGB, plane, 1, nullptr);
        benchmark::DoNotOptimize(plane.size);
    }
    // The rate counts the stored pixel bytes. For tiles that includes the padding at the edges:
    // 75497472 bytes at 8 bits against 72000000 for strips.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

void full(benchmark::State& state, Layout l, Full member)
{
    size_t n = 0;
    const QByteArray file = makeFile(l, n);
    for (auto _ : state) {
        Opened o(file);
        // Both planes are new in each pass, so the time covers filling the image and its preview
        // from nothing.
        PixelPlane image, preview;
        (o.tiff.get()->*member)(ColorSpace::RGB, image, preview, kPreviewSize, nullptr);
        benchmark::DoNotOptimize(image.size);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

// The constant exists for the side effect of its initialiser, which registers the benchmarks
// before main runs them.
const bool registered = [] {
    struct Case {
        const char* name;
        Layout layout;
        Scaled scaled;
        Full full;
    };
    // The reader functions are paired with the layouts by hand, so a new case must name the pair
    // that fits its bit depth and sample format. Each case yields two benchmarks, such as
    // reduced_step1/8bit_rgb_strips and full_preview/8bit_rgb_strips.
    const Case cases[] = {
        {"8bit_rgb_strips", {8, 1, false}, &TiffFileStruct::ReadScaledImage8Bit, &TiffFileStruct::ReadImage8Bit},
        {"8bit_rgb_tiles", {8, 1, true}, &TiffFileStruct::ReadScaledImage8Bit, &TiffFileStruct::ReadImage8Bit},
        {"12bit_rgb_strips", {12, 1, false}, &TiffFileStruct::ReadScaledImage12Bit, &TiffFileStruct::ReadImage12Bit},
        {"16bit_rgb_strips", {16, 1, false}, &TiffFileStruct::ReadScaledImage16BitInt,
         &TiffFileStruct::ReadImage16BitInt},
        {"float_rgb_strips", {32, 3, false}, &TiffFileStruct::ReadScaledImage32BitFloat,
         &TiffFileStruct::ReadImage32BitFloat},
    };
    benchmark::RegisterBenchmark("memcpy/8bit_rgb", memcpyPixels, Layout{8, 1, false})->Unit(benchmark::kMillisecond);
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark((std::string("reduced_step1/") + c.name).c_str(), reduced, c.layout, c.scaled)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("full_preview/") + c.name).c_str(), full, c.layout, c.full)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
