// The DNG entry on a 6000 x 4000 Bayer file, uncompressed and as lossless JPEG:
// the full development (LoadPlane) with the time of each of its progress
// steps, the image information and a thumbnail from an embedded 1024-pixel
// JPEG preview.
// Aims: GetImageInfo under 5 ms; LoadThumbnail at most 1/20 of LoadPlane.
//
// The step counters (milliseconds per load, in the order the load takes them):
// "open" from the call to the first step (recognition, tags, codec), "read"
// (raw samples, tables, opcode list 1), "linearise" (linearisation, opcode
// list 2, the white measured from the image, the colour set-up), "balance",
// "demosaic" (with opcode list 3 and the pixel-aspect scaling), "unbalance",
// "green" (green fix, rotation), "transform" (camera colour to linear
// ProPhoto with the maps), "tone", "to_srgb", "encode" (the sRGB encoding,
// then the metadata up to the end of the load's stage) and "close" from
// there to the return.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>

#include <chrono>
#include <string>
#include <vector>

#include "datastorage/core/ProgressData.h"

#include "fileformat/raw/FileFormatDng.h"
#include "tests/fileformat/raw/DngBuilder.h"

using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest::DngBuild;

namespace {

const QByteArray& benchDng(unsigned compression)
{
    static QByteArray files[2];
    QByteArray& f = files[compression == 7 ? 1 : 0];
    if (f.isEmpty()) {
        DngRecipe s;
        s.width = 6000;
        s.height = 4000;
        s.compression = compression;
        s.rowsPerStrip = compression == 7 ? 0 : 256;
        s.colorMatrix1 = {0.7, 0.2, -0.1, -0.3, 1.1, 0.15, 0.05, -0.2, 0.9};
        s.samples.resize(size_t(s.width) * s.height);
        for (uint32_t y = 0; y < s.height; ++y)
            for (uint32_t x = 0; x < s.width; ++x)
                s.samples[size_t(y) * s.width + x] = (x * 7 + y * 3) % 4096 + 8000 * ((x + y) & 1);
        OmbriTest::RawBuild::Dir preview;
        preview.setLong(254, {1}).setLong(256, {1024}).setLong(257, {683}).set(258, {8, 8, 8}).set(259, {7});
        preview.set(262, {6}).set(277, {3});
        preview.strips = {OmbriTest::RawBuild::jpegPreview(1024, 683)};
        s.extraSubIfds = {preview};
        f = MakeDng(s);
    }
    return f;
}

using Clock = std::chrono::steady_clock;

// The moments the load's own stage (the outermost one) starts a step and ends.
struct StepClock : Ombri::DataStorage::ProgressData::StepObserver {
    void stepStarted(std::size_t depth, double) override
    {
        if (depth == 1)
            marks.push_back(Clock::now());
    }
    void stageEnded(std::size_t depth) override
    {
        if (depth == 1)
            marks.push_back(Clock::now());
    }
    std::vector<Clock::time_point> marks;
};

const char* const kSteps[] = {"read", "linearise", "balance", "demosaic", "unbalance", "green",
                              "transform", "tone", "to_srgb", "encode"};
constexpr size_t kStepCount = sizeof(kSteps) / sizeof(kSteps[0]);

void BM_DngLoadPlane(benchmark::State& state)
{
    QByteArray bytes = benchDng(unsigned(state.range(0)));
    FileFormatDng dng;
    std::vector<double> ms(kStepCount + 2, 0.0);
    auto since = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Ombri::DataStorage::PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md(new MetaData);
        Ombri::DataStorage::ProgressData progress;
        StepClock clock;
        progress.observer = &clock;
        const Clock::time_point start = Clock::now();
        const bool ok = dng.LoadPlane(&buffer, plane, profile, md, nullptr, &progress);
        const Clock::time_point end = Clock::now();
        benchmark::DoNotOptimize(plane.size);
        if (!ok || clock.marks.size() != kStepCount + 1) {
            state.SkipWithError(ok ? "unexpected steps" : "load failed");
            break;
        }
        ms[0] += since(start, clock.marks.front());
        for (size_t i = 0; i < kStepCount; ++i)
            ms[i + 1] += since(clock.marks[i], clock.marks[i + 1]);
        ms[kStepCount + 1] += since(clock.marks.back(), end);
    }
    const double n = double(state.iterations());
    if (n > 0) {
        state.counters["open"] = ms[0] / n;
        for (size_t i = 0; i < kStepCount; ++i)
            state.counters[kSteps[i]] = ms[i + 1] / n;
        state.counters["close"] = ms[kStepCount + 1] / n;
    }
}
BENCHMARK(BM_DngLoadPlane)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DngGetImageInfo(benchmark::State& state)
{
    QByteArray bytes = benchDng(1);
    FileFormatDng dng;
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        ImageInfoStruct info;
        benchmark::DoNotOptimize(dng.GetImageInfo(&buffer, info));
    }
}
BENCHMARK(BM_DngGetImageInfo)->Unit(benchmark::kMillisecond);

void BM_DngLoadThumbnail(benchmark::State& state)
{
    QByteArray bytes = benchDng(1);
    FileFormatDng dng;
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImage image;
        if (!dng.LoadThumbnail(&buffer, image, 1024, nullptr))
            state.SkipWithError("thumbnail failed");
        benchmark::DoNotOptimize(image.width());
    }
}
BENCHMARK(BM_DngLoadThumbnail)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
