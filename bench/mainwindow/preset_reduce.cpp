// The first step of the preset thumbnails after a photo opens: the 6000 x 4000
// photo (8-bit RGB noise, so no tile is constant) reduced to the thumbnail
// size, 450 x 300, by area averaging. In one run:
// - Threads:1, the calling thread alone (the reduction as it was);
// - Threads:8 and Threads:0 (what the thumbnail thread uses: the pool's
//   threads for the pass, at most 8), the calling thread among them.
// Wall time (the thumbnail thread waits for the whole reduction). Take medians:
//   bench_mainwindow_preset_reduce --benchmark_repetitions=9 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelPlane.h"
#include "mainwindow/CalcPresetThread.h"

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

const PixelPlane& photo()
{
    static const PixelPlane plane = [] {
        PixelPlane p(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt8, SizeT<int>(kWidth, kHeight));
        std::mt19937 random(7u);
        std::vector<unsigned char> rows(size_t(kWidth) * 64);
        for (Channel c : p.channelSet()) {
            DataChannel* channel = p.channelWriteOnly(c);
            for (int top = 0; top < kHeight; top += 64) {
                const int h = std::min(64, kHeight - top);
                for (size_t i = 0; i < size_t(kWidth) * size_t(h); ++i)
                    rows[i] = static_cast<unsigned char>(random());
                setData(*channel, RectT<int>(0, top, kWidth, top + h), rows.data(), unsigned(kWidth));
            }
        }
        return p;
    }();
    return plane;
}

void BM_ReducePhoto(benchmark::State& state)
{
    const PixelPlane& source = photo();
    const SizeT<int> size = presetThumbnailSize(kWidth, kHeight);
    for (auto _ : state) {
        PixelPlane reduced(source.pixelFormat(), size, source.profile);
        if (!reducePresetSource(source, reduced, nullptr, static_cast<int>(state.range(0))))
            state.SkipWithError("the reduction refused the photo");
        benchmark::DoNotOptimize(reduced);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_ReducePhoto)->ArgName("Threads")->Arg(1)->Arg(8)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
