// Throughput of the tiled Gaussian blur on a 24-megapixel (6000 x 4000) float
// channel of noise (no constant tile, so every tile is read and computed), at
// sigma 0.5, 5 and 50 on both axes, with the scalar and the vector kernel. The
// running sums make the cost per sample independent of sigma: the three sigmas
// should take about the same time.
//
// Run on a Release build: ninja -C <build> bench_blur && <build>/bench/bench_blur

#include "datastorage/core/DataChannel.h"
#include "datastorage/imaging/GaussBlur.h"
#include "datastorage/imaging/GaussBlur_p.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using Ombri::RectT;
using Ombri::SizeT;
using Ombri::DataStorage::ctFloat;
using Ombri::DataStorage::DataChannel;
using Ombri::DataStorage::ns_cltBlur::KernelTier;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

const DataChannel& source()
{
    static const DataChannel channel = [] {
        DataChannel c(SizeT<int>(kWidth, kHeight), ctFloat);
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        std::vector<float> row(kWidth);
        for (int y = 0; y < kHeight; ++y) {
            for (float& v : row)
                v = u(rng);
            setData(c, RectT<int>(0, y, kWidth, y + 1), row.data(), kWidth * sizeof(float));
        }
        return c;
    }();
    return channel;
}

// range(0): sigma x 10; range(1): 0 scalar kernel, 1 vector kernel.
void BM_BlurChannel(benchmark::State& state)
{
    const float sigma = static_cast<float>(state.range(0)) / 10.0f;
    const KernelTier tier = state.range(1) != 0 ? KernelTier::Vector : KernelTier::Scalar;
    if (tier == KernelTier::Vector && Ombri::DataStorage::ns_cltBlur::currentKernelTier() != KernelTier::Vector) {
        state.SkipWithError("the vector tier is not available");
        return;
    }
    const DataChannel& src = source();
    DataChannel dst(src.size(), ctFloat);
    const float sigmas[2] = {sigma, sigma};
    for (auto _ : state) {
        Ombri::DataStorage::ns_cltBlur::blurChannel(src, dst, sigmas, src.rect(), src.rect(), nullptr, false, tier);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWidth) * kHeight);
    state.SetLabel(tier == KernelTier::Vector ? "vector" : "scalar");
}

BENCHMARK(BM_BlurChannel)
    ->ArgNames({"sigma_x10", "vector"})
    ->Args({5, 0})
    ->Args({50, 0})
    ->Args({500, 0})
    ->Args({5, 1})
    ->Args({50, 1})
    ->Args({500, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
