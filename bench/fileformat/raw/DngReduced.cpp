// The DNG reduced-size read on a 6000 x 4000 16-bit Bayer image in memory,
// beside the full-size read of the same file in the same run: uncompressed
// strips (16 rows each) and Deflate tiles of 256 x 256 (predictor 2), with the
// readers' own threads and ("1t") on the calling thread alone; times are
// wall-clock times, the CPU column sums all threads. Aim: each reduced read at most 0.8 times its full read.
// Then the format entry: LoadThumbnail of 256 from the raw data (the file's
// embedded preview is smaller) beside LoadPlane of the same file. Aim: at most
// 0.35 times.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <string>

#include "datastorage/planes/PixelPlane.h"
#include "fileformat/raw/DngFileStruct.h"
#include "fileformat/raw/FileFormatDng.h"
#include "tests/fileformat/raw/DngBuilder.h"

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest;
using namespace OmbriTest::DngBuild;

namespace {

constexpr uint32_t kWidth = 6000, kHeight = 4000;

QByteArray make(unsigned compression, bool tiles)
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
    return MakeDng(s);
}

void read(benchmark::State& state, const QByteArray* file, bool reduced, unsigned threads)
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
        if (reduced)
            dng.ReadReducedImage(plane, nullptr);
        else
            dng.ReadImage(plane, nullptr);
        benchmark::DoNotOptimize(plane.size);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWidth) * kHeight * 2);
}

void thumbnail(benchmark::State& state, const QByteArray* file)
{
    FileFormatDng dng;
    for (auto _ : state) {
        QByteArray bytes = *file;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImage image;
        if (!dng.LoadThumbnail(&buffer, image, 256, nullptr)) {
            state.SkipWithError("no thumbnail");
            return;
        }
        benchmark::DoNotOptimize(image.width());
    }
}

void loadPlane(benchmark::State& state, const QByteArray* file)
{
    FileFormatDng dng;
    for (auto _ : state) {
        QByteArray bytes = *file;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md;
        if (!dng.LoadPlane(&buffer, plane, profile, md, nullptr, nullptr)) {
            state.SkipWithError("no plane");
            return;
        }
        benchmark::DoNotOptimize(plane.size);
    }
}

const bool registered = [] {
    static const QByteArray plain = make(1, false), deflate = make(8, true);
    auto add = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
    };
    using benchmark::RegisterBenchmark;
    for (unsigned threads : {0u, 1u}) {
        const std::string t = threads == 1 ? "_1t" : "";
        add(RegisterBenchmark(("read/full_plain16_strips" + t).c_str(), read, &plain, false, threads));
        add(RegisterBenchmark(("read/reduced_plain16_strips" + t).c_str(), read, &plain, true, threads));
        add(RegisterBenchmark(("read/full_deflate16_tiles" + t).c_str(), read, &deflate, false, threads));
        add(RegisterBenchmark(("read/reduced_deflate16_tiles" + t).c_str(), read, &deflate, true, threads));
    }
    add(RegisterBenchmark("entry/load_plane", loadPlane, &plain));
    add(RegisterBenchmark("entry/thumbnail_256_raw", thumbnail, &plain));
    return true;
}();

} // namespace

BENCHMARK_MAIN();
