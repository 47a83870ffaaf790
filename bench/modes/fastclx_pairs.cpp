// The whole Prepress core (FastClxCore on the processor, the full result of a
// 6000 x 4000 8-bit RGB picture, as the filter's job computes it) with today's
// blur against the same core running the blur as it was before the settled
// tiles (bench/blur_before, on today's tile kernels), in pairs whose order
// changes from pair to pair.
//
// The core calls ns_cltBlur::blurPlane itself. This program is linked with
// --wrap of that function (bench/CMakeLists.txt), so that every call the core
// makes lands in the __wrap_ function below, which runs the blur the calling
// thread asked for: everything else (the copies into float, the bands, the
// per-sample operation, the copy back) is the library's own code in both
// runs of a pair. A side that did not reach its blur stops the measure.
//
// The core starts no thread; its callers (the filter's job, the preset
// thumbnails, the batch run) run it each on its own thread, side by side. With
// `threads` 6, six threads each run one core call on the same source at once
// (into results of their own), both sides in turn; a run's time is the time
// until the last of the six has finished.
//
// range(0): picture, 0 photo-like, 1 left half one colour, 2 all one colour;
// range(1): radius x 10; range(2): threads. One iteration: 8 pairs after one
// pair that is not timed. Counters: old_ms, new_ms (medians), ratio (median
// of the pairs' new / old), ratio_old_first and ratio_new_first (each order's
// median), ratio_min and ratio_max, cpu_ratio (the median of the pairs' new /
// old processor time, all threads' summed), load1_start and load1_end (the
// one-minute load average), source_constant_tiles (of the source, all
// channels), result_constant_tiles (of the result, new side),
// differing_samples (between the two sides' results).
//
// Run on a Release build: ninja -C <build> bench_modes_fastclx_pairs &&
//   <build>/bench/bench_modes_fastclx_pairs --benchmark_filter=threads:6

#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/blur_before/GaussBlurBefore.h"
#include "bench/modes/BenchPhoto.h"
#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/imaging/GaussBlur.h"
#include "datastorage/imaging/GaussBlur_p.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "modes/fastclx/FastClxCore.h"

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::Filters;

namespace {

thread_local bool t_oldBlur = false;
std::atomic<long> g_oldCalls{0};
std::atomic<long> g_newCalls{0};

} // namespace

// The linker's names for ns_cltBlur::blurPlane (the nine-argument form the
// core calls) as the core sees it (__wrap_) and as the library defines it
// (__real_). A change of its signature leaves __real_ undefined: the link
// fails instead of measuring the new blur twice.
#define OMBRI_BLUR_PLANE_MANGLED                                                                              \
    _ZN5Ombri11DataStorage10ns_cltBlur9blurPlaneERKNS0_10PixelPlaneERS2_PKfRKNS_6Detail5RectTIiEERKNS0_10ChannelSetESC_PNS0_12ProgressDataEbb
#define OMBRI_GLUE2(a, b) a##b
#define OMBRI_GLUE(a, b) OMBRI_GLUE2(a, b)

extern "C" {
void OMBRI_GLUE(__real_, OMBRI_BLUR_PLANE_MANGLED)(const PixelPlane& src, PixelPlane& dst, const float sigma[2],
                                                   const RectT<int>& rect, const ChannelSet& channels,
                                                   const RectT<int>& bounds, ProgressData* progress,
                                                   bool clampToUnit, bool alphaWeighted);

void OMBRI_GLUE(__wrap_, OMBRI_BLUR_PLANE_MANGLED)(const PixelPlane& src, PixelPlane& dst, const float sigma[2],
                                                   const RectT<int>& rect, const ChannelSet& channels,
                                                   const RectT<int>& bounds, ProgressData* progress,
                                                   bool clampToUnit, bool alphaWeighted)
{
    if (t_oldBlur) {
        g_oldCalls.fetch_add(1, std::memory_order_relaxed);
        BlurBefore::blurPlane(src, dst, sigma, rect, channels, bounds, progress, clampToUnit, alphaWeighted,
                              ns_cltBlur::currentKernelTier());
    } else {
        g_newCalls.fetch_add(1, std::memory_order_relaxed);
        OMBRI_GLUE(__real_, OMBRI_BLUR_PLANE_MANGLED)(src, dst, sigma, rect, channels, bounds, progress,
                                                      clampToUnit, alphaWeighted);
    }
}
}

namespace {

const ChannelSet kRGB{Channel::Red, Channel::Green, Channel::Blue};
constexpr int kW = 6000, kH = 4000;
// The flat colour: a clear sky.
constexpr uint8_t kFlat[3] = {92, 140, 201};

// Smooth shading, coloured regions, edges, texture and noise (the picture of
// bench/modes/fastclx.cpp); kind 1: the left half one colour, kind 2: all of it.
PixelPlane makePicture(int kind)
{
    return OmbriBench::makeBenchPhoto<uint8_t>(kW, kH, ctUInt8, 255.0f, kind == 2 ? kW : (kind == 1 ? kW / 2 : 0), kFlat);
}

const DataPyramid& picture(int kind)
{
    static std::unique_ptr<DataPyramid> made[3];
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    if (!made[kind])
        made[kind] = std::make_unique<DataPyramid>(makePicture(kind));
    return *made[kind];
}

int constantTiles(const PixelPlane& p)
{
    int n = 0;
    for (Channel ch : kRGB) {
        const DataChannel* c = p.channelReadOnly(ch);
        for (int t = 0; t < c->tileCount(); ++t)
            n += c->isTileMonotone(t) ? 1 : 0;
    }
    return n;
}

long long differingSamples(const PixelPlane& a, const PixelPlane& b)
{
    long long n = 0;
    std::vector<uint8_t> ra(static_cast<size_t>(kW) * 64), rb(ra.size());
    for (Channel ch : kRGB)
        for (int y0 = 0; y0 < kH; y0 += 64) {
            const RectT<int> r(0, y0, kW, std::min(kH, y0 + 64));
            getData(*a.channelReadOnly(ch), r, ra.data(), kW);
            getData(*b.channelReadOnly(ch), r, rb.data(), kW);
            const size_t count = static_cast<size_t>(kW) * r.height();
            for (size_t i = 0; i < count; ++i)
                n += ra[i] != rb[i] ? 1 : 0;
        }
    return n;
}

double loadAverage()
{
    double v = -1.0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &v) != 1)
            v = -1.0;
        std::fclose(f);
    }
    return v;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Threads that run one task each at a time, all started together; run()
// returns when the last has finished.
class Crew {
public:
    explicit Crew(int n)
    {
        for (int i = 0; i < n; ++i)
            m_threads.emplace_back([this, i] { loop(i); });
    }
    ~Crew()
    {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_stop = true;
        }
        m_start.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }
    void run(const std::function<void(int)>& task)
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_task = &task;
        m_left = static_cast<int>(m_threads.size());
        ++m_round;
        m_start.notify_all();
        m_done.wait(hold, [this] { return m_left == 0; });
        m_task = nullptr;
    }

private:
    void loop(int i)
    {
        long seen = 0;
        for (;;) {
            const std::function<void(int)>* task = nullptr;
            {
                std::unique_lock<std::mutex> hold(m_mutex);
                m_start.wait(hold, [&] { return m_stop || m_round != seen; });
                if (m_stop)
                    return;
                seen = m_round;
                task = m_task;
            }
            (*task)(i);
            std::lock_guard<std::mutex> hold(m_mutex);
            if (--m_left == 0)
                m_done.notify_one();
        }
    }

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_start, m_done;
    const std::function<void(int)>* m_task = nullptr;
    long m_round = 0;
    int m_left = 0;
    bool m_stop = false;
};

void BM_PrepressPairs(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const DataPyramid& src = picture(kind);
    const int threads = static_cast<int>(state.range(2));
    s_FastClxOpt opt;
    opt.radius = static_cast<float>(state.range(1)) / 10.0f;
    const double loadStart = loadAverage();

    // Each thread's result planes (one per side) and cache.
    std::vector<PixelPlane> results[2];
    std::vector<s_FastClxCache> caches(static_cast<size_t>(threads));
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < threads; ++i)
            results[side].emplace_back(src);
    std::atomic<int> failures{0};
    // Each thread's processor time of its call (the sum of a run shows work
    // and spinning, not the time a thread waited for a processor).
    std::vector<double> cpu(static_cast<size_t>(threads));
    Crew crew(threads);
    using Clock = std::chrono::steady_clock;
    struct Run {
        double ms, cpuMs;
    };
    const auto runSide = [&](bool old) {
        const long before = old ? g_oldCalls.load() : g_newCalls.load();
        const std::function<void(int)> task = [&](int i) {
            t_oldBlur = old;
            const double c0 = threadCpuMs();
            QString message;
            if (!FastClxCore(RectT<int>(0, 0, kW, kH), src, opt, results[old ? 0 : 1][size_t(i)],
                             caches[size_t(i)], nullptr, message, true))
                failures.fetch_add(1);
            cpu[size_t(i)] = threadCpuMs() - c0;
            t_oldBlur = false;
        };
        const Clock::time_point t0 = Clock::now();
        crew.run(task);
        Run run{std::chrono::duration<double, std::milli>(Clock::now() - t0).count(), 0.0};
        for (double c : cpu)
            run.cpuMs += c;
        const long after = old ? g_oldCalls.load() : g_newCalls.load();
        if (after == before)
            failures.fetch_add(1);
        return run;
    };

    std::vector<double> oldMs, newMs, ratio, ratioOldFirst, ratioNewFirst, cpuRatio;
    runSide(true);
    runSide(false);
    for (auto _ : state) {
        for (int pair = 0; pair < 8; ++pair) {
            const bool oldFirst = pair % 2 == 0;
            Run o{}, n{};
            if (oldFirst) {
                o = runSide(true);
                n = runSide(false);
            } else {
                n = runSide(false);
                o = runSide(true);
            }
            oldMs.push_back(o.ms);
            newMs.push_back(n.ms);
            ratio.push_back(n.ms / o.ms);
            (oldFirst ? ratioOldFirst : ratioNewFirst).push_back(n.ms / o.ms);
            cpuRatio.push_back(n.cpuMs / o.cpuMs);
        }
    }
    if (failures.load() != 0) {
        state.SkipWithError("a core call failed or a side did not reach its blur");
        return;
    }
    state.counters["old_ms"] = median(oldMs);
    state.counters["new_ms"] = median(newMs);
    state.counters["ratio"] = median(ratio);
    state.counters["ratio_old_first"] = median(ratioOldFirst);
    state.counters["ratio_new_first"] = median(ratioNewFirst);
    state.counters["ratio_min"] = *std::min_element(ratio.begin(), ratio.end());
    state.counters["ratio_max"] = *std::max_element(ratio.begin(), ratio.end());
    state.counters["cpu_ratio"] = median(cpuRatio);
    state.counters["load1_start"] = loadStart;
    state.counters["load1_end"] = loadAverage();
    state.counters["source_constant_tiles"] = constantTiles(PixelPlane(src));
    state.counters["result_constant_tiles"] = constantTiles(results[1][0]);
    state.counters["differing_samples"] = static_cast<double>(differingSamples(results[0][0], results[1][0]));
    state.SetLabel(kind == 1 ? "left half flat" : (kind == 2 ? "all flat" : "photo"));
}

BENCHMARK(BM_PrepressPairs)
    ->ArgNames({"flat", "radius_x10", "threads"})
    ->Args({1, 36, 1})
    ->Args({2, 36, 1})
    ->Args({0, 36, 1})
    ->Args({1, 300, 1})
    ->Args({2, 300, 1})
    ->Args({0, 300, 1})
    ->Args({1, 36, 6})
    ->Args({2, 36, 6})
    ->Args({0, 36, 6})
    ->Args({1, 300, 6})
    ->Args({2, 300, 6})
    ->Args({0, 300, 6})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
