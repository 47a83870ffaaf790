// Throughput of the resampling methods on a 24-megapixel (6000 x 4000) channel of
// noise (no constant tiles, so every tile takes the computing path):
// - Bicubic to half size (3000 x 2000), as camera raw development resizes;
// - HalfAverage to half size, as the pyramids build their levels.
// Items are source samples (24 M per iteration). The destination channel lives
// across iterations, so its tiles are written in place after the first one.

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/ScaleData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

const char* typeName(int type)
{
    switch (type) {
    case ctUInt8: return "u8";
    case ctUInt16: return "u16";
    default: return "f32";
    }
}

// Noise over the whole range of the type (floats in [0, 1]), written row block by
// row block to keep the staging buffer small.
DataChannel noiseChannel(int type)
{
    DataChannel ch(SizeT<int>(kWidth, kHeight), type);
    const int es = elementSize(type);
    std::mt19937 rng(7u);
    std::vector<unsigned char> rows(size_t(kWidth) * 64 * size_t(es));
    for (int top = 0; top < kHeight; top += 64) {
        const int h = std::min(64, kHeight - top);
        for (size_t i = 0; i < size_t(kWidth) * size_t(h); ++i) {
            const uint32_t r = rng();
            if (type == ctUInt8) {
                rows[i] = static_cast<unsigned char>(r);
            } else if (type == ctUInt16) {
                const uint16_t v = static_cast<uint16_t>(r);
                std::memcpy(&rows[i * 2], &v, 2);
            } else {
                const float v = float(r >> 8) * (1.0f / 16777215.0f);
                std::memcpy(&rows[i * 4], &v, 4);
            }
        }
        setData(ch, RectT<int>(0, top, kWidth, top + h), rows.data(), unsigned(kWidth * es));
    }
    return ch;
}

void resampleBench(benchmark::State& state, ScalingMethod method, int type)
{
    const DataChannel src = noiseChannel(type);
    DataChannel dst(SizeT<int>(kWidth / 2, kHeight / 2), type);
    const RectT<int> srcRect = src.rect();
    const RectT<int> dstRect = dst.rect();
    for (auto _ : state) {
        const bool ok = scaleData(method, dst, src, dstRect, srcRect, nullptr);
        benchmark::DoNotOptimize(ok);
        if (!ok) {
            state.SkipWithError("scaleData failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}

int registerAll()
{
    for (int type : {ctUInt8, ctUInt16, ctFloat}) {
        benchmark::RegisterBenchmark((std::string("bicubic_half_24MP/") + typeName(type)).c_str(), resampleBench,
                                     Bicubic, type)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("halfaverage_24MP/") + typeName(type)).c_str(), resampleBench,
                                     HalfAverage, type)
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}

const int kRegistered = registerAll();

} // namespace

BENCHMARK_MAIN();
