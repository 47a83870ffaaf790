// The DNG full-size reader on a 6000 x 4000 16-bit colour-filter image in
// memory: ReadMetaData, SetCodec and ReadImage of uncompressed strips (16 rows
// each) and of Deflate tiles of 256 x 256 (predictor 2), each beside the TIFF
// full-size reader reading the same samples with the same compression as a
// 16-bit grey TIFF; lossless JPEG tiles are reported. The DNG reads run with
// the reader's own threads ("dng_") and on the calling thread alone
// ("dng1_"); times are wall-clock times, the CPU column sums all threads.
// Aim: each DNG read at most 1.3 times its TIFF read.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>

#include <string>

#include "datastorage/planes/PixelPlane.h"
#include "fileformat/raw/DngFileStruct.h"
#include "fileformat/tiff/TiffFileStruct.h"
#include "tests/fileformat/raw/DngBuilder.h"

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest;
using namespace OmbriTest::DngBuild;

namespace {

constexpr uint32_t kWidth = 6000, kHeight = 4000;

DngRecipe recipeOf(unsigned compression, bool tiles)
{
    DngRecipe s;
    s.width = kWidth;
    s.height = kHeight;
    s.compression = compression;
    s.predictor = compression == 8 ? 2 : 1;
    if (tiles)
        s.tileWidth = s.tileLength = 256;
    else
        s.rowsPerStrip = 16;
    s.samples.resize(size_t(kWidth) * kHeight);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            s.samples[size_t(y) * kWidth + x] = (400 + (x * 3 + y * 2) % 3000 + ((x * 7919u + y * 104729u) % 16)) & 0xFFFF;
    return s;
}

struct Files {
    QByteArray dng, tiff;
};

Files make(unsigned compression, bool tiles)
{
    const DngRecipe s = recipeOf(compression, tiles);
    Files f;
    f.dng = MakeDng(s);
    if (compression == 7)
        return f;
    // The same units as a grey TIFF.
    RawBuild::Dir d;
    d.setLong(256, {kWidth}).setLong(257, {kHeight}).set(258, {16}).set(259, {compression}).set(262, {1});
    d.set(277, {1});
    if (s.predictor != 1)
        d.set(317, {s.predictor});
    std::vector<uint32_t> counts;
    for (const auto& unit : Units(s, s.samples)) {
        d.strips.push_back(EncodeUnit(s, unit));
        counts.push_back(uint32_t(d.strips.back().size()));
    }
    if (tiles) {
        d.stripTag = 324;
        d.stripCounts = false;
        d.setLong(322, {256}).setLong(323, {256}).setLong(325, counts);
    } else {
        d.setLong(278, {16});
    }
    f.tiff = RawBuild::buildRaw(false, {d});
    return f;
}

void dngRead(benchmark::State& state, const QByteArray* file, unsigned threads)
{
    for (auto _ : state) {
        QByteArray bytes = *file;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        DngFileStruct dng(&buffer);
        if (!dng.ReadMetaData(PContainerNode())) {
            state.SkipWithError("no raw directory");
            return;
        }
        dng.SetCodec();
        dng.readThreads = threads;
        PixelPlane plane;
        dng.ReadImage(plane, nullptr);
        benchmark::DoNotOptimize(plane.size);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWidth) * kHeight * 2);
}

void tiffRead(benchmark::State& state, const QByteArray* file)
{
    for (auto _ : state) {
        QByteArray bytes = *file;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TiffFileStruct tiff(&buffer);
        PContainerNode root;
        if (!tiff.ReadMetaData(root)) {
            state.SkipWithError("no TIFF directory");
            return;
        }
        tiff.SetCodec();
        PixelPlane plane;
        tiff.ReadScaledImage16BitInt(ColorSpace::Gray, plane, 1, nullptr);
        benchmark::DoNotOptimize(plane.size);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWidth) * kHeight * 2);
}

const bool registered = [] {
    static const Files plain = make(1, false), deflate = make(8, true), ljpeg = make(7, true);
    auto add = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
    };
    using benchmark::RegisterBenchmark;
    add(RegisterBenchmark("read/tiff_plain16_strips", tiffRead, &plain.tiff));
    add(RegisterBenchmark("read/dng_plain16_strips", dngRead, &plain.dng, 0u));
    add(RegisterBenchmark("read/dng1_plain16_strips", dngRead, &plain.dng, 1u));
    add(RegisterBenchmark("read/tiff_deflate16_tiles", tiffRead, &deflate.tiff));
    add(RegisterBenchmark("read/dng_deflate16_tiles", dngRead, &deflate.dng, 0u));
    add(RegisterBenchmark("read/dng1_deflate16_tiles", dngRead, &deflate.dng, 1u));
    add(RegisterBenchmark("read/dng_ljpeg16_tiles", dngRead, &ljpeg.dng, 0u));
    return true;
}();

} // namespace

BENCHMARK_MAIN();
