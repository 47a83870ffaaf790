// Building every derived level of a 6000 x 4000 RGB pyramid, against one memcpy
// of the plane's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PlaneTransfers.h"

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

constexpr int kW = 6000, kH = 4000;
const ChannelSet kRGB{Channel::Red, Channel::Green, Channel::Blue};

PixelPlane makePlane(ChannelType type)
{
    PixelPlane plane(kRGB, type, SizeT<int>(kW, kH));
    const int es = elementSize(type);
    std::vector<unsigned char> row(static_cast<size_t>(kW) * es);
    std::mt19937 rng(7);
    for (Channel c : kRGB) {
        DataChannel* ch = plane.channelWriteOnly(c);
        for (int y = 0; y < kH; y += 64) {
            for (auto& b : row)
                b = static_cast<unsigned char>(rng() & 0x3F);  // keep floats finite and small
            const int h = std::min(64, kH - y);
            std::vector<unsigned char> block(row.size() * h);
            for (int k = 0; k < h; ++k)
                std::memcpy(&block[row.size() * k], row.data(), row.size());
            setData(*ch, RectT<int>(0, y, kW, y + h), block.data(), static_cast<unsigned>(row.size()));
        }
    }
    return plane;
}

void buildAllLevels(benchmark::State& state, ChannelType type)
{
    PixelPlane plane = makePlane(type);
    for (auto _ : state) {
        DataPyramid p(plane);
        for (int i = 1; i < p.levelCount(); ++i)
            for (Channel c : kRGB)
                benchmark::DoNotOptimize(p.level(i).channelReadOnly(p.level(i).rect(), c));
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kW) * kH * 3 * elementSize(type));
}

void BM_PyramidRGB8(benchmark::State& s) { buildAllLevels(s, ctUInt8); }
void BM_PyramidRGB16(benchmark::State& s) { buildAllLevels(s, ctUInt16); }
void BM_PyramidRGBFloat(benchmark::State& s) { buildAllLevels(s, ctFloat); }

void BM_MemcpyRGB8Plane(benchmark::State& state)
{
    const size_t bytes = size_t(kW) * kH * 3;
    std::vector<unsigned char> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}

} // namespace

BENCHMARK(BM_PyramidRGB8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PyramidRGB16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PyramidRGBFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyRGB8Plane)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
