// The crop on a 6000 x 4000 8-bit RGBA image: a 90 % rectangle crop against
// one memcpy of the cropped bytes, and a crop rotated by 10 degrees against
// TransformPlane alone with the same transform and target. The counter
// "peakMB" is the process's peak resident size after the runs.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstring>
#include <vector>

#include "crop/CropTool.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "document/TransformKernels.h"

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;

constexpr int kW = 6000, kH = 4000;

// The plane is built once, on the first call, and every later caller gets the same object. Callers
// fetch it ahead of their timed loops, so filling it is not measured. It is written row by row,
// which needs a 24,000-byte buffer rather than a second full image.
const PixelPlane& source()
{
    static const PixelPlane plane = [] {
        PixelPlane p(ChannelSet::standardChannels(ColorSpace::RGB, true), ctUInt8, SizeT<int>(kW, kH));
        const PixelFormat f = p.pixelFormat(cfAll);
        std::vector<unsigned char> row(size_t(kW) * 4);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                unsigned char* px = &row[size_t(x) * 4];
                px[0] = static_cast<unsigned char>(x * 7 + y * 3);
                px[1] = static_cast<unsigned char>(x ^ y);
                px[2] = static_cast<unsigned char>(x + y * 5);
                // The remainder is 0 to 55, so alpha stays within 200 to 255 and no pixel is fully
                // transparent.
                px[3] = static_cast<unsigned char>(200 + (x + y) % 56);
            }
            setData(p, RectT<int>(0, y, kW, y + 1), row.data(), unsigned(row.size()), f);
        }
        return p;
    }();
    return plane;
}

double peakMB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux gives ru_maxrss in kilobytes, hence the single division. The value is a high-water
    // mark for the process and never falls.
    return double(u.ru_maxrss) / 1024.0;
}

s_CropOption option(double angle)
{
    s_CropOption o;
    // The size is a fraction of the source: 0.9 of 6000 x 4000 is 5400 x 3600, the figures written
    // out in the two comparison benchmarks. Change them together.
    o.size = SizeT<double>(0.9, 0.9);
    o.angle = angle;
    return o;
}

void BM_RectangleCrop(benchmark::State& state)
{
    CropTool tool;
    tool.source = source();
    PixelPlane target;
    tool.targetPlanes.push_back(&target);
    for (auto _ : state) {
        // Resetting this inside the loop keeps a pass from starting with the crop recorded by the
        // one before.
        tool.lastCrop = s_CropOption();
        if (!tool.applyCrop(option(0), nullptr))
            state.SkipWithError("crop failed");
        benchmark::DoNotOptimize(target.size);
    }
    state.counters["peakMB"] = peakMB();
}

void BM_MemcpyOfTheCroppedBytes(benchmark::State& state)
{
    const size_t bytes = size_t(5400) * 3600 * 4;
    // Both vectors are filled here, so their pages are already touched when timing starts.
    std::vector<unsigned char> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.counters["peakMB"] = peakMB();
}

void BM_RotatedCrop(benchmark::State& state)
{
    CropTool tool;
    tool.source = source();
    PixelPlane target;
    tool.targetPlanes.push_back(&target);
    for (auto _ : state) {
        if (!tool.applyCrop(option(10), nullptr))
            state.SkipWithError("crop failed");
        benchmark::DoNotOptimize(target.size);
    }
    state.counters["peakMB"] = peakMB();
}

void BM_TransformPlaneAlone(benchmark::State& state)
{
    const PixelPlane& src = source();
    // The centre is the middle of the source, (3000, 2000), and angle and target size match what
    // option(10) asks for.
    const tAffineTransform<double> t = CropTransformMatrix(kW * 0.5, kH * 0.5, 10, 5400, 3600, 0, 0);
    for (auto _ : state) {
        // The target is constructed within the timed loop, so its setup counts towards the result.
        PixelPlane target(src.pixelFormat(cfAll), SizeT<int>(5400, 3600), src.profile);
        if (!TransformPlane<unsigned char>(src, target, RectT<int>(0, 0, 5400, 3600), t, nullptr, nullptr))
            state.SkipWithError("transform failed");
        benchmark::DoNotOptimize(target.size);
    }
    state.counters["peakMB"] = peakMB();
}

// Benchmarks run in registration order within one process, so each peakMB also covers the ones
// listed above it.
BENCHMARK(BM_MemcpyOfTheCroppedBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectangleCrop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformPlaneAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotatedCrop)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
