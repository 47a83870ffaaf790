// The Smart Correction core on a generated 6000 x 4000 photo-like RGB image,
// 8-bit and 16-bit, on one thread: the first run (measuring and the pixel
// pass), an amount-only run, a radius change, and an amount change on a
// 500 x 500 rectangle after measuring, beside the same rectangle of a
// 500 x 500 image alone. Aims: the first run at most 1.6 times an amount-only
// run, a radius change at most 1.3 times, the rectangle on the large image at
// most 1.1 times the small image's (no whole-image pass); the cache at most 8
// bytes per pixel (reported as the counter cache_bytes_per_pixel).
//
// The record is the built-in "OMBRI Intensify Green&Red" (per-hue pairs), and
// the amount-only and rectangle runs alternate two amount sets so that every
// iteration computes. Run with `taskset -c <core>`.

#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "bench/modes/BenchPhoto.h"
#include "modes/shadow/ShadowCore.h"

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::Filters;

namespace {

const ChannelSet kRGB{Channel::Red, Channel::Green, Channel::Blue};

// Smooth shading, coloured regions, edges, texture and noise.
template <class T>
PixelPlane makePhoto(int w, int h, ChannelType type, float m)
{
    return OmbriBench::makeBenchPhoto<T>(w, h, type, m);
}

struct Image {
    DataPyramid pyramid;
    explicit Image(const PixelPlane& p) : pyramid(p) {}
};

Image& photo(bool wide, int w, int h)
{
    static Image* big8 = nullptr;
    static Image* big16 = nullptr;
    static Image* small8 = nullptr;
    static Image* small16 = nullptr;
    Image*& slot = w > 500 ? (wide ? big16 : big8) : (wide ? small16 : small8);
    if (!slot)
        slot = wide ? new Image(makePhoto<uint16_t>(w, h, ctUInt16, 65535.0f))
                    : new Image(makePhoto<uint8_t>(w, h, ctUInt8, 255.0f));
    return *slot;
}

s_shadowOpt record(int variant, int radius)
{
    s_shadowOpt o;
    ShadowOptFromString(o, QStringLiteral("41;43/24/2;4/98/1;4/98/1;0/0/0;0/0/0;0/0/0;0/0/0"));
    o.radius = radius;
    o.amounts[0].shadow += variant;  // another amount set, same radius
    return o;
}

void run(benchmark::State& state, const Image& im, const RectT<int>& rect, const s_shadowOpt& o, PixelPlane& out,
         s_shadowCache& cache)
{
    QString err;
    if (!ShadowCore(rect, im.pyramid, o, out, cache, nullptr, err, true))
        state.SkipWithError("core failed");
}

constexpr int kW = 6000, kH = 4000;

void setCounters(benchmark::State& state, const s_shadowCache& cache)
{
    const double px = double(cache.avgLum.size().width) * cache.avgLum.size().height;
    const double bytes = double(cache.sumLum.size().width) * cache.sumLum.size().height * cache.sumLum.elementSize() +
                         px * cache.avgLum.elementSize();
    state.counters["cache_bytes_per_pixel"] = px > 0 ? bytes / px : 0;
}

void BM_FirstRun(benchmark::State& state)
{
    const Image& im = photo(state.range(0) == 16, kW, kH);
    PixelPlane out;
    s_shadowCache cache;
    for (auto _ : state) {
        state.PauseTiming();
        cache.reset();
        state.ResumeTiming();
        run(state, im, RectT<int>(0, 0, kW, kH), record(0, 41), out, cache);
    }
    setCounters(state, cache);
}

void BM_AmountOnly(benchmark::State& state)
{
    const Image& im = photo(state.range(0) == 16, kW, kH);
    PixelPlane out;
    s_shadowCache cache;
    run(state, im, RectT<int>(0, 0, kW, kH), record(0, 41), out, cache);
    int i = 0;
    for (auto _ : state)
        run(state, im, RectT<int>(0, 0, kW, kH), record(1 + (i++ & 1), 41), out, cache);
    setCounters(state, cache);
}

void BM_RadiusChange(benchmark::State& state)
{
    const Image& im = photo(state.range(0) == 16, kW, kH);
    PixelPlane out;
    s_shadowCache cache;
    run(state, im, RectT<int>(0, 0, kW, kH), record(0, 41), out, cache);
    int i = 0;
    for (auto _ : state)
        run(state, im, RectT<int>(0, 0, kW, kH), record(0, (i++ & 1) ? 41 : 12), out, cache);
}

// An amount change on a 500 x 500 rectangle after measuring; on the large
// image (arg 1 = 1) or on a 500 x 500 image alone.
void BM_Rect500(benchmark::State& state)
{
    const bool large = state.range(1) == 1;
    const Image& im = large ? photo(state.range(0) == 16, kW, kH) : photo(state.range(0) == 16, 500, 500);
    const RectT<int> rect = large ? RectT<int>(2800, 1700, 3300, 2200) : RectT<int>(0, 0, 500, 500);
    PixelPlane out;
    s_shadowCache cache;
    run(state, im, rect, record(0, 41), out, cache);
    int i = 0;
    for (auto _ : state)
        run(state, im, rect, record(1 + (i++ & 1), 41), out, cache);
}

} // namespace

BENCHMARK(BM_FirstRun)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_AmountOnly)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RadiusChange)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Rect500)
    ->Args({8, 1})
    ->Args({8, 0})
    ->Args({16, 1})
    ->Args({16, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime();

BENCHMARK_MAIN();
