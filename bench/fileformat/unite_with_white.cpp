// Flattening a 24-megapixel (6000 x 4000) 8-bit RGB plane with alpha onto white:
// an opaque alpha channel (every tile skipped), a uniform half-transparent one
// (one value per tile) and a varying one (sample by sample). Each iteration
// flattens a copy that shares the prepared tiles, so the varying cases include
// detaching the written tiles.
#include <benchmark/benchmark.h>

#include <cstring>

#include "fileformat/FileFormatBase.h"

using namespace Ombri;
using namespace Ombri::DataStorage;
using Ombri::Document::FileFormat::FileFormatBase;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

PixelPlane makePlane(int alphaKind)
{
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, true), ctUInt8, SizeT<int>(kWidth, kHeight));
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue}) {
        const quint8 v = quint8(40 * int(c));
        plane.channelReadWrite(c)->fillRect(RectT<int>(plane.size), &v);
    }
    DataChannel* alpha = plane.channelReadWrite(Channel::Alpha);
    const quint8 opaque = 0xFF, half = 0x80;
    alpha->fillRect(RectT<int>(plane.size), alphaKind == 0 ? &opaque : &half);
    if (alphaKind == 2) {
        for (int i = 0; i < alpha->tileCount(); ++i) {
            DataChannel::TileReadWrite tile(alpha, i);
            for (int k = 0; k < 64 * 64; ++k)
                tile.data[k] = quint8(k * 7);
            tile.done();
        }
    }
    return plane;
}

void BM_UniteWithWhite(benchmark::State& state)
{
    const PixelPlane prepared = makePlane(int(state.range(0)));
    for (auto _ : state) {
        PixelPlane plane(prepared);
        FileFormatBase::UniteWithWhite(plane);
        benchmark::DoNotOptimize(plane.channelCount);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}

} // namespace

BENCHMARK(BM_UniteWithWhite)->Arg(0)->ArgName("opaque")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UniteWithWhite)->Arg(1)->ArgName("uniform_half")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UniteWithWhite)->Arg(2)->ArgName("varying")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
