// The marching-ants outline of a 6000x4000 8-bit mask holding 120 discs:
// vectorizing the changed mask and mapping it into a fitted view (scale 0.3,
// thinned points) and at 100 %, and remapping alone after a pan, against one
// memcpy of the mask's bytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "gpu/VectorSelection.h"

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// 12 x 10 discs of radius 180 on a 500 x 400 grid.
const DataChannel& mask()
{
    static const DataChannel m = [] {
        DataChannel c(SizeT<int>(kWidth, kHeight), ctUInt8);
        const unsigned char on = 255;
        const int r = 180;
        for (int j = 0; j < 10; ++j)
            for (int i = 0; i < 12; ++i) {
                const int cx = 250 + 500 * i, cy = 200 + 400 * j;
                for (int dy = -r + 1; dy < r; ++dy) {
                    int dx = 0;
                    while ((dx + 1) * (dx + 1) + dy * dy < r * r)
                        ++dx;
                    c.fillRect(RectT<int>(cx - dx, cy + dy, cx + dx + 1, cy + dy + 1), &on);
                }
            }
        return c;
    }();
    return m;
}

tAffineTransform<double> view(double scale, double ox)
{
    tAffineTransform<double> t;
    t.m[0] = scale;
    t.m[4] = scale;
    t.m[6] = ox;
    return t;
}

void BM_MemcpyMask(benchmark::State& state)
{
    std::vector<unsigned char> a(size_t(kWidth) * kHeight, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(a.size()));
}
BENCHMARK(BM_MemcpyMask)->Unit(benchmark::kMillisecond);

// A changed mask: vectorized again, then mapped. Argument: scale in percent.
void BM_OutlineOfChangedMask(benchmark::State& state)
{
    const DataChannel& m = mask();
    const double scale = double(state.range(0)) / 100.0;
    const RectT<int> source(0, 0, kWidth, kHeight);
    const RectT<int> clip(0, 0, 1920, 1080);
    GPU::cVectorSelection outline;
    for (auto _ : state) {
        outline.MarkFullDirty(0);
        outline.Init(&m);
        outline.Transform(source, clip, view(scale, 0));
        benchmark::DoNotOptimize(outline.begin());
    }
    state.counters["groups"] = double(outline.Groups().size());
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_OutlineOfChangedMask)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

// The view moved by a pixel: only the mapping runs.
void BM_OutlineRemapAfterPan(benchmark::State& state)
{
    const DataChannel& m = mask();
    const double scale = double(state.range(0)) / 100.0;
    const RectT<int> source(0, 0, kWidth, kHeight);
    const RectT<int> clip(0, 0, 1920, 1080);
    GPU::cVectorSelection outline;
    outline.Init(&m);
    int pan = 0;
    for (auto _ : state) {
        outline.Transform(source, clip, view(scale, double(++pan & 1)));
        benchmark::DoNotOptimize(outline.begin());
    }
}
BENCHMARK(BM_OutlineRemapAfterPan)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
