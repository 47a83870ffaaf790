// Throughput of the tiled Gaussian blur on a 24-megapixel (6000 x 4000) float
// channel of noise (no constant tile, so every tile is read and computed), at
// sigma 0.5, 5 and 50 on both axes, with the scalar and the vector kernel. The
// running sums make the cost per sample independent of sigma: the three sigmas
// should take about the same time.
//
// Run on a Release build: ninja -C <build> bench_blur && <build>/bench/bench_blur
//
// BM_BlurPlanePairs: blurPlane as the Prepress pass calls it (three float
// channels of 2400 x 1600, clamped, alpha-weighted where there is an alpha) on
// a photo-like picture and on ones whose left or right half is flat, against
// the blur as it was before the OpenCL blur took the same settled tiles
// (bench/blur_before: runs within 1e-6, the sums standing still over a settled
// run), in pairs of one run each in one process, the order changing from pair
// to pair; the medians of each side and of the pairs' ratios (all pairs, and
// each order apart), and how many of the output's tiles are shared constant
// tiles.

#include "bench/blur_before/GaussBlurBefore.h"
#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/imaging/GaussBlur.h"
#include "datastorage/imaging/GaussBlur_p.h"
#include "datastorage/planes/PixelPlane.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

using Ombri::DataStorage::Channel;
using Ombri::DataStorage::ChannelSet;
using Ombri::DataStorage::PixelPlane;

constexpr int kPlaneW = 2400, kPlaneH = 1600;

// Smooth light, soft-edged discs and grain, per channel a little apart;
// kind 1: the left half one grey (a flat sky, a studio wall), kind 2: the
// right half, after the photo along each row.
const PixelPlane& picture(int kind)
{
    static const auto make = [](int flat) {
        const ChannelSet rgb{Channel::Red, Channel::Green, Channel::Blue};
        PixelPlane plane(rgb, ctFloat, SizeT<int>(kPlaneW, kPlaneH));
        std::mt19937 rng(5);
        std::normal_distribution<float> grain(0.0f, 0.01f);
        std::vector<float> v(static_cast<size_t>(kPlaneW) * kPlaneH);
        int c = 0;
        for (Channel ch : rgb) {
            for (int y = 0; y < kPlaneH; ++y)
                for (int x = 0; x < kPlaneW; ++x) {
                    float s = 0.45f + 0.2f * std::sin(x / 97.0f + c) * std::cos(y / 71.0f) +
                              0.1f * std::sin((x + y) / 13.0f) + grain(rng);
                    if (std::hypot(x - 1700.0f, y - 800.0f) < 300.0f + 40.0f * c)
                        s -= 0.2f;
                    if ((flat == 1 && x < kPlaneW / 2) || (flat == 2 && x >= kPlaneW / 2))
                        s = 0.3125f;
                    v[static_cast<size_t>(y) * kPlaneW + x] = std::min(1.0f, std::max(0.0f, s));
                }
            setData(*plane.channelWriteOnly(ch), RectT<int>(0, 0, kPlaneW, kPlaneH), v.data(), kPlaneW * 4);
            ++c;
        }
        return plane;
    };
    static const PixelPlane photo = make(0), left = make(1), right = make(2);
    return kind == 1 ? left : (kind == 2 ? right : photo);
}

int sharedConstantTiles(const PixelPlane& p)
{
    int n = 0;
    for (Channel ch : {Channel::Red, Channel::Green, Channel::Blue}) {
        const DataChannel* c = p.channelReadOnly(ch);
        const int tiles = c->tileGrid().width * c->tileGrid().height;
        for (int t = 0; t < tiles; ++t)
            n += c->isTileMonotone(t) ? 1 : 0;
    }
    return n;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// range(0): 0 photo, 1 left half flat, 2 right half flat; range(1): sigma.
// One iteration: 10 pairs after one that is not timed, the old blur first in
// the even ones and second in the odd ones (the second run of a pair finds
// the caches and the allocator as the first left them: always running the
// old blur first moved the ratio by 2 %). Each side writes into planes of its
// own, made once: after the first run their tiles are the side's own, so that
// no run pays for memory the allocator gave back. With planes made for each
// pair, the second run of the third and the seventh pair took 40 % longer,
// wherever the old or the new blur ran. ratio: the median of all pairs'
// ratios (new / old); ratio_old_first and ratio_new_first those of each order.
void BM_BlurPlanePairs(benchmark::State& state)
{
    const PixelPlane& src = picture(static_cast<int>(state.range(0)));
    const float s = static_cast<float>(state.range(1));
    const float sigma[2] = {s, s};
    const RectT<int> all(0, 0, kPlaneW, kPlaneH);
    const ChannelSet rgb{Channel::Red, Channel::Green, Channel::Blue};
    const KernelTier tier = Ombri::DataStorage::ns_cltBlur::currentKernelTier();
    PixelPlane a(rgb, ctFloat, src.size), b(rgb, ctFloat, src.size);
    using Clock = std::chrono::steady_clock;
    // One run of a side: its time in milliseconds.
    const auto run = [&](bool old) {
        const Clock::time_point t0 = Clock::now();
        if (old)
            Ombri::BlurBefore::blurPlane(src, a, sigma, all, rgb, all, nullptr, true, true, tier);
        else
            Ombri::DataStorage::ns_cltBlur::blurPlane(src, b, sigma, all, rgb, all, nullptr, true, true, tier);
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    run(true);
    run(false);
    std::vector<double> before, now, ratio, ratioOldFirst, ratioNewFirst;
    for (auto _ : state) {
        for (int pair = 0; pair < 10; ++pair) {
            const bool oldFirst = pair % 2 == 0;
            double oldMs = 0.0, newMs = 0.0;
            if (oldFirst) {
                oldMs = run(true);
                newMs = run(false);
            } else {
                newMs = run(false);
                oldMs = run(true);
            }
            before.push_back(oldMs);
            now.push_back(newMs);
            ratio.push_back(newMs / oldMs);
            (oldFirst ? ratioOldFirst : ratioNewFirst).push_back(newMs / oldMs);
        }
    }
    const int constantBefore = sharedConstantTiles(a);
    const int constantNow = sharedConstantTiles(b);
    state.counters["before_ms"] = median(before);
    state.counters["now_ms"] = median(now);
    state.counters["ratio"] = median(ratio);
    state.counters["ratio_old_first"] = median(ratioOldFirst);
    state.counters["ratio_new_first"] = median(ratioNewFirst);
    state.counters["constant_before"] = constantBefore;
    state.counters["constant_now"] = constantNow;
    state.SetLabel(state.range(0) == 1 ? "left half flat" : (state.range(0) == 2 ? "right half flat" : "photo"));
}

BENCHMARK(BM_BlurPlanePairs)
    ->ArgNames({"flat", "sigma"})
    ->Args({0, 5})
    ->Args({1, 5})
    ->Args({2, 5})
    ->Args({0, 30})
    ->Args({1, 30})
    ->Args({2, 30})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
