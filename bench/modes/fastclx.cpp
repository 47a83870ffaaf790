// The Prepress core on a generated 6000 x 4000 photo-like 8-bit RGB image, on
// one thread: the full result at radius 0.3, 3.6 and 30; the two blurs of the
// pass over the whole image alone (float planes of the image, sigma 0.5 and
// 3.6); a 300 x 300 preview with a valid cache (in the run layer's kept work
// plane, and through a shallow copy of a full result) beside the full result
// of a 324 x 324 image (the preview's E at radius 3.6). Aims: radius 30 within 1.3
// times radius 3.6; the full result at most 1.5 times the two blurs; the
// preview at most 1.1 times the small image; peak memory of a full result at
// most 24 bytes per pixel above the source and result planes (the counter
// peak_extra_bytes_per_pixel, from the resident high-water mark reset before
// the run). Run with `taskset -c <core>`.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "datastorage/imaging/GaussBlur.h"
#include "bench/modes/BenchPhoto.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "modes/fastclx/FastClxCore.h"

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::Filters;

namespace {

const ChannelSet kRGB{Channel::Red, Channel::Green, Channel::Blue};
constexpr int kW = 6000, kH = 4000;

// Smooth shading, coloured regions, edges, texture and noise.
PixelPlane makePhoto(int w, int h)
{
    return OmbriBench::makeBenchPhoto(w, h);
}

const DataPyramid& big()
{
    static DataPyramid* p = new DataPyramid(makePhoto(kW, kH));
    return *p;
}

const DataPyramid& small()
{
    static DataPyramid* p = new DataPyramid(makePhoto(324, 324));
    return *p;
}

s_FastClxOpt record(float radius, int variant)
{
    s_FastClxOpt o;
    o.radius = radius;
    o.amount = variant & 1 ? 0.75f : 0.8f;  // every iteration computes
    return o;
}

long statusKb(const char* key)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(f, line))
        if (line.compare(0, n, key) == 0)
            return std::stol(line.substr(n + 1));
    return -1;
}

void BM_FullResult(benchmark::State& state)
{
    const float radius = static_cast<float>(state.range(0)) / 10.0f;
    const DataPyramid& src = big();
    PixelPlane out(src);
    s_FastClxCache cache;
    QString err;
    int i = 0;
    for (auto _ : state)
        if (!FastClxCore(RectT<int>(0, 0, kW, kH), src, record(radius, i++), out, cache, nullptr, err, true))
            state.SkipWithError("core failed");
    // Peak memory of one more run above what the source and result hold:
    // the freed memory of the timed runs is given back first, so that the
    // run's own allocations raise the resident high-water mark.
    {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = statusKb("VmRSS:");
        FastClxCore(RectT<int>(0, 0, kW, kH), src, record(radius, i++), out, cache, nullptr, err, true);
        const long peak = statusKb("VmHWM:");
        if (before > 0 && peak > 0)
            state.counters["peak_extra_bytes_per_pixel"] = double(peak - before) * 1024.0 / (double(kW) * kH);
    }
}

void BM_TwoBlursAlone(benchmark::State& state)
{
    const DataPyramid& src = big();
    PixelPlane f(kRGB, ctFloat, SizeT<int>(kW, kH));
    copy(f, src.level(0), kRGB, RectT<int>(0, 0, kW, kH), PointT<int>(0, 0));
    PixelPlane fine(kRGB, ctFloat, SizeT<int>(kW, kH)), wide(kRGB, ctFloat, SizeT<int>(kW, kH));
    const float s1[2] = {0.5f, 0.5f};
    const float s2[2] = {3.6f, 3.6f};
    const RectT<int> all(0, 0, kW, kH);
    for (auto _ : state) {
        ns_cltBlur::blurPlane(f, fine, s1, all, kRGB, all, nullptr, true, true);
        ns_cltBlur::blurPlane(f, wide, s2, all, kRGB, all, nullptr, true, true);
    }
}

// The preview as the run layer makes it: in its own work plane of the
// source's format and size, kept between runs over the same rectangle.
void BM_Preview300(benchmark::State& state)
{
    const DataPyramid& src = big();
    PixelPlane work(src.level(0).pixelFormat(cfColor | cfAuxiliary), src.level(0).size);
    s_FastClxCache cache;
    QString err;
    const RectT<int> r(kW / 2 - 150, kH / 2 - 150, kW / 2 + 150, kH / 2 + 150);
    FastClxCore(r, src, record(3.6f, 0), work, cache, nullptr, err, true);
    int i = 1;
    for (auto _ : state)
        if (!FastClxCore(r, src, record(3.6f, i++), work, cache, nullptr, err, true))
            state.SkipWithError("core failed");
}

// The same rectangle through a shallow copy of a full result, written and
// dropped each time (the run layer's blocks write into the shared result).
void BM_Preview300Shallow(benchmark::State& state)
{
    const DataPyramid& src = big();
    PixelPlane out(src);
    s_FastClxCache cache;
    QString err;
    const RectT<int> r(kW / 2 - 150, kH / 2 - 150, kW / 2 + 150, kH / 2 + 150);
    FastClxCore(r, src, record(3.6f, 0), out, cache, nullptr, err, true);
    int i = 1;
    for (auto _ : state) {
        PixelPlane work(out);
        if (!FastClxCore(r, src, record(3.6f, i++), work, cache, nullptr, err, true))
            state.SkipWithError("core failed");
    }
}

void BM_Small324(benchmark::State& state)
{
    const DataPyramid& src = small();
    PixelPlane out(src);
    s_FastClxCache cache;
    QString err;
    int i = 0;
    for (auto _ : state)
        if (!FastClxCore(RectT<int>(0, 0, 324, 324), src, record(3.6f, i++), out, cache, nullptr, err, true))
            state.SkipWithError("core failed");
}

} // namespace

BENCHMARK(BM_FullResult)->Arg(3)->Arg(36)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TwoBlursAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Preview300)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Preview300Shallow)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Small324)->Unit(benchmark::kMillisecond)->Iterations(50);

BENCHMARK_MAIN();
