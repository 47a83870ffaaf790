// The layer combiner on a 24-megapixel (6000 x 4000) RGBA layer of noise over
// an opaque bottom of noise, in 8-bit and 16-bit: Normal at opacity 1 and 0.5,
// Multiply and Dissolve through LayerCombiner::Apply (the compositor's call:
// offset (0, 0), the source alpha as coverage), and Blend If with both RGB
// ranges set on the coverage. The reference is one memcpy of the destination
// plane's bytes (four channels) on one thread. Items are pixels per iteration.
//
// The destination is composited into again at every iteration: it is not
// shared, so no tile is copied, and its opaque alpha stays opaque.

#include "datastorage/planes/PixelPlane.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using Ombri::Document::LayerCombiner;
using Ombri::Document::LayerCombinerFilter;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
const ChannelSet kRGBA{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};

// Noise in every channel; the alpha opaque, or noise in [1/2, 1] of full scale.
PixelPlane* makeNoisePlane(int type, bool opaque, unsigned seed)
{
    auto* p = new PixelPlane(kRGBA, type, SizeT<int>(kWidth, kHeight));
    std::mt19937 rng(seed);
    const int bytes = type == ctUInt8 ? 1 : 2;
    std::vector<unsigned char> rows(size_t(kWidth) * 64 * bytes);
    for (Channel c : kRGBA) {
        DataChannel* ch = p->channelReadWrite(c);
        for (int top = 0; top < kHeight; top += 64) {
            const int h = std::min(64, kHeight - top);
            for (size_t i = 0; i < size_t(kWidth) * size_t(h); ++i) {
                const std::uint32_t r = rng();
                const std::uint32_t v = c == Channel::Alpha ? (opaque ? 0xffffffffu : (r | 0x80008000u)) : r;
                if (bytes == 1)
                    rows[i] = static_cast<unsigned char>(v >> 24);
                else
                    reinterpret_cast<std::uint16_t*>(rows.data())[i] = static_cast<std::uint16_t>(v >> 16);
            }
            setData(*ch, RectT<int>(0, top, kWidth, top + h), rows.data(), static_cast<unsigned>(kWidth * bytes));
        }
    }
    return p;
}

struct Planes {
    PixelPlane* bottom;
    PixelPlane* top;
};

Planes& planes(int type)
{
    static Planes p8{nullptr, nullptr}, p16{nullptr, nullptr};
    Planes& p = type == ctUInt8 ? p8 : p16;
    if (!p.bottom) {
        p.bottom = makeNoisePlane(type, true, 5u);
        p.top = makeNoisePlane(type, false, 6u);
    }
    return p;
}

Ombri::Detail::tRegion<int> wholeRegion()
{
    Ombri::Detail::tRegion<int> r;
    r.add(RectT<int>(0, 0, kWidth, kHeight));
    return r;
}

void runCombiner(benchmark::State& state, int type, LayerCombiner::eMode mode, float opacity)
{
    Planes& p = planes(type);
    LayerCombiner combiner;
    combiner.SetMode(mode);
    combiner.SetOpacityCoeff(opacity);
    const Ombri::Detail::tRegion<int> region = wholeRegion();
    const DataChannel* coverage = p.top->channelReadOnly(Channel::Alpha);
    for (auto _ : state)
        combiner.Apply(*p.bottom, region, *p.top, PointT<int>(), kRGBA, coverage, false);
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

void BM_Normal_Opacity1(benchmark::State& state) { runCombiner(state, int(state.range(0)), LayerCombiner::Normal, 1.0f); }
void BM_Normal_Opacity05(benchmark::State& state) { runCombiner(state, int(state.range(0)), LayerCombiner::Normal, 0.5f); }
void BM_Multiply(benchmark::State& state) { runCombiner(state, int(state.range(0)), LayerCombiner::Multiply, 1.0f); }
void BM_Dissolve(benchmark::State& state) { runCombiner(state, int(state.range(0)), LayerCombiner::Dissolve, 0.5f); }

// Both ranges with soft edges on both sides; the coverage (the top alpha) is
// shared afresh at every iteration, so each pass copies the tiles it writes,
// as the compositor's working copy does.
void BM_BlendIf_RGB(benchmark::State& state)
{
    Planes& p = planes(int(state.range(0)));
    LayerCombinerFilter filter;
    filter.thisLayer() = {20, 60, 200, 240};
    filter.underlyingLayer() = {10, 40, 220, 250};
    const Ombri::Detail::tRegion<int> region = wholeRegion();
    const DataChannel& alpha = *p.top->channelReadOnly(Channel::Alpha);
    for (auto _ : state) {
        DataChannel coverage(alpha);
        filter.Apply(coverage, region, *p.top, PointT<int>(), *p.bottom, PointT<int>());
        benchmark::DoNotOptimize(coverage);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

// One memcpy of the destination plane's bytes.
void BM_Memcpy(benchmark::State& state)
{
    const size_t bytes = size_t(kWidth) * kHeight * 4 * (state.range(0) == ctUInt8 ? 1 : 2);
    std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(from.data());
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

void types(benchmark::internal::Benchmark* b) { b->ArgName("type")->Arg(ctUInt8)->Arg(ctUInt16)->Unit(benchmark::kMillisecond); }

BENCHMARK(BM_Memcpy)->Apply(types);
BENCHMARK(BM_Normal_Opacity1)->Apply(types);
BENCHMARK(BM_Normal_Opacity05)->Apply(types);
BENCHMARK(BM_Multiply)->Apply(types);
BENCHMARK(BM_Dissolve)->Apply(types);
BENCHMARK(BM_BlendIf_RGB)->Apply(types);

} // namespace

BENCHMARK_MAIN();
