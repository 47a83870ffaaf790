// The TIFF full-size readers on uncompressed 6000 x 4000 images, one thread:
// 8-bit RGB in strips and in tiles, 12-bit, 16-bit and float RGB, read with
// their preview (preview size 512, step 8), beside one memcpy of the file's
// pixel bytes as the yardstick.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/tiff/TiffCodec.h"
#include "fileformat/tiff/TiffFileStruct.h"

using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;

namespace {

constexpr uint32_t kW = 6000, kH = 4000;

using Member = void (TiffFileStruct::*)(ColorSpace, PixelPlane&, PixelPlane&, unsigned, ProgressData*);

// The reader function travels with the layout and must fit its bit depth and sample format.
struct Layout {
    uint32_t bits, sampleFormat;
    bool tiled;
    Member member;
};

// These are the bytes of the visible image without tile padding: 72000000 at 8 bits and 108000000
// at 12. The reported rate uses this number for tiles as well, although their stored data is
// larger.
uint64_t pixelBytes(const Layout& l)
{
    return uint64_t(kW) * kH * 3 * l.bits / 8;
}

QByteArray makeData(const Layout& l)
{
    // Strips and tiles of whole rows; the tile grid is cut to the image.
    const uint64_t tilesBytes = l.tiled ? uint64_t((kW + 255) / 256) * ((kH + 255) / 256) * 256 * 256 * 3 * l.bits / 8
                                        : pixelBytes(l);
    // The pixel data starts 16 bytes in. The offsets in configure() begin at the same 16, so the
    // two must change together.
    QByteArray data(int(tilesBytes + 16), 0);
    std::mt19937 rng(1);
    // The values are 0 to 0.999 in steps of a thousandth, so no NaN or infinity gets into the
    // data. They are written as 4-byte floats, which ties sample format 3 to 32 bits here.
    if (l.sampleFormat == 3) {
        float* f = reinterpret_cast<float*>(data.data() + 16);
        for (uint64_t i = 0; i < tilesBytes / 4; ++i)
            f[i] = float(rng() % 1000) / 1000.0f;
    } else {
        for (int i = 16; i < data.size(); ++i)
            data[i] = char(rng());
    }
    return data;
}

// The data has no header or directory to parse, so this fills in the fields that ReadMetaData
// would otherwise supply.
void configure(TiffFileStruct& t, const Layout& l)
{
    t.ImageWidth = kW;
    t.ImageLength = kH;
    t.SamplesPerPixel = 3;
    t.BitsPerSample = l.bits;
    t.SampleFormat = l.sampleFormat;
    t.PhotometricInterpretation = 2;
    t.Compression = 1;
    t.Tiled = l.tiled;
    t.StripOffsets.clear();
    if (l.tiled) {
        t.TileWidth = t.TileLength = 256;
        // An 8-bit tile has 196608 bytes, so the second tile starts at 16 + 196608 = 196624.
        const uint64_t tileBytes = uint64_t(256) * 256 * 3 * l.bits / 8;
        const uint32_t n = ((kW + 255) / 256) * ((kH + 255) / 256);
        for (uint32_t i = 0; i < n; ++i)
            t.StripOffsets.push_back(uint32_t(16 + i * tileBytes));
    } else {
        t.RowsPerStrip = 16;
        // The rows are whole bytes at each depth used, 27000 at 12 bits for instance, so no
        // rounding is needed. An 8-bit strip has 288000 bytes, and the strip of row 16 starts at
        // 288016.
        const uint64_t stripBytes = uint64_t(kW) * 3 * l.bits / 8 * 16;
        for (uint32_t y = 0; y < kH; y += 16)
            t.StripOffsets.push_back(uint32_t(16 + (y / 16) * stripBytes));
    }
}

void BM_FullSize(benchmark::State& state, Layout l)
{
    QByteArray data = makeData(l);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct t(&buffer, BaseReadWrite::LittleEndian);
    configure(t, l);
    t.SetCodec(std::make_shared<Codecs::TiffCodec>(&t));
    // The planes live outside the loop, so from the second pass on the reader is given planes that
    // already hold a result. Setting up the reader and codec is not timed either.
    PixelPlane image, preview;
    for (auto _ : state) {
        (t.*l.member)(ColorSpace::RGB, image, preview, 512, nullptr);
        benchmark::DoNotOptimize(image.size);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixelBytes(l)));
}

// The copy always covers 72000000 bytes, the size of the 8-bit image; the deeper layouts have to
// be compared by rate and not by time.
void BM_Memcpy(benchmark::State& state)
{
    const size_t n = size_t(kW) * kH * 3;
    std::vector<unsigned char> a(n, 1), b(n);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), n);
        benchmark::DoNotOptimize(b.data());
        // This makes the compiler treat the copied bytes as used, so the copy cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

// The plane writes alone: 8-bit RGB bands of 64 rows into a fresh plane, the
// floor under any strip reader.
void BM_PlaneWrites(benchmark::State& state)
{
    // One band of 64 rows, 1152000 bytes, is made once and written again and again, so producing
    // pixels costs nothing in the loop.
    std::vector<unsigned char> band(size_t(kW) * 64 * 3, 7);
    for (auto _ : state) {
        // The plane is built inside the loop, so its allocation counts, as does the first touch of
        // its memory.
        PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, true), ctUInt8,
                         Ombri::SizeT<int>(int(kW), int(kH)));
        const PixelFormat f = plane.pixelFormat(cfColor);
        for (uint32_t y = 0; y < kH; y += 64)
            setData(plane, Ombri::RectT<int>(0, int(y), int(kW), int(y + 64)), band.data(), kW * 3, f);
        benchmark::DoNotOptimize(plane.size);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kW) * kH * 3);
}

} // namespace

BENCHMARK(BM_PlaneWrites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
// The second argument becomes part of the name, as in BM_FullSize/rgb8_strips, and the Layout is
// passed to the function as its parameter l.
BENCHMARK_CAPTURE(BM_FullSize, rgb8_strips, Layout{8, 1, false, &TiffFileStruct::ReadImage8Bit})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullSize, rgb8_tiles, Layout{8, 1, true, &TiffFileStruct::ReadImage8Bit})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullSize, rgb12_strips, Layout{12, 1, false, &TiffFileStruct::ReadImage12Bit})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullSize, rgb16_strips, Layout{16, 1, false, &TiffFileStruct::ReadImage16BitInt})
    ->Unit(benchmark::kMillisecond);
// Sample format 3 makes makeData() write real floats, which this reader expects, in place of
// random bytes.
BENCHMARK_CAPTURE(BM_FullSize, rgb_float_strips, Layout{32, 3, false, &TiffFileStruct::ReadImage32BitFloat})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
