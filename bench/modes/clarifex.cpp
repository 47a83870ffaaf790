// The Clarifex core on a generated 6000 x 4000 photo-like 8-bit RGB image with
// the default options, on 1 and 8 threads, beside its reference: one plain
// Laplacian pyramid build and collapse of the image's luminance with the same
// routines. The filter does 13 remapped builds, one input build and one
// collapse, so it should stay within about 20 times the reference (the filter
// alone is measured for that ratio, the whole core for the times). Also the
// 1280 x 1024 preview, and the peak memory a run adds beyond the source and
// the destination (sampled from the resident set every millisecond).
//
// The filter and the core report the process's CPU time: divided by the real
// time it gives the threads kept busy, and against the one-thread run the work
// that running in parallel adds (memory traffic shared by the threads).
//
// Run with `taskset -c <cores>` on a quiet machine; the pool takes one thread
// per processor the process may use, so 8 threads need 8 processors.
//
// BM_VectorWorkCeiling shows what the machine itself allows: the same vector
// arithmetic on registers only, no memory traffic at all, split into 64 equal
// items on 1 and 8 threads of the pool. Its 8-thread time over its 1-thread
// time is the least ratio a pass of vector kernels can reach on these
// processors: 0.125 on eight cores of their own, more where the eight share
// execution units (virtual processors may be hyperthreads of fewer cores).

#include <benchmark/benchmark.h>

#include <emmintrin.h>

#include <QString>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench/modes/BenchPhoto.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "modes/WorkerPool.h"
#include "modes/clarifex/EnhanceFastLaplaceCore.h"
#include "modes/clarifex/FastLocalLaplacian.h"

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::Filters;

namespace {

const ChannelSet kRGB{Channel::Red, Channel::Green, Channel::Blue};

// Smooth shading, edges, texture and noise: what the filter meets in a photo.
PixelPlane makePhoto(int w, int h)
{
    return OmbriBench::makeBenchPhoto<uint8_t>(w, h, ctUInt8, 255.0f, 0, nullptr, OmbriBench::Waves{0.15f, 1.0f});
}

struct Image {
    PixelPlane plane;
    DataPyramid pyramid;
    DataChannel luminance;
    explicit Image(int w, int h) : plane(makePhoto(w, h)), pyramid(plane)
    {
        // The luminance the core would filter, for the reference.
        luminance = DataChannel(SizeT<int>(w, h), ctFloat);
        std::vector<uint8_t> r(static_cast<size_t>(w) * 64), g(r.size()), b(r.size());
        std::vector<float> l(r.size());
        for (int y0 = 0; y0 < h; y0 += 64) {
            const RectT<int> rect(0, y0, w, std::min(h, y0 + 64));
            getData(*plane.channelReadOnly(Channel::Red), rect, r.data(), static_cast<unsigned>(w));
            getData(*plane.channelReadOnly(Channel::Green), rect, g.data(), static_cast<unsigned>(w));
            getData(*plane.channelReadOnly(Channel::Blue), rect, b.data(), static_cast<unsigned>(w));
            for (size_t i = 0; i < l.size(); ++i)
                l[i] = (0.299f * r[i] + 0.587f * g[i] + 0.114f * b[i]) * (1.0f / 255.0f);
            setData(luminance, rect, l.data(), static_cast<unsigned>(w * sizeof(float)));
        }
    }
};

Image& photo()
{
    static Image image(6000, 4000);
    return image;
}

Image& preview()
{
    static Image image(1280, 1024);
    return image;
}

// The core into `dst`. The timed runs keep one destination, as the mode keeps
// its result plane: each run's result replaces the one before, whose tiles the
// core frees.
void runCore(Image& img, PixelPlane& dst, int threads)
{
    QString message;
    if (!EnhanceFastLaplaceCore(img.pyramid, s_clarifexFastLaplaceOpt(), dst, nullptr, message, true, false, threads))
        std::fprintf(stderr, "core failed: %s\n", qPrintable(message));
    benchmark::DoNotOptimize(dst.channelReadOnly(Channel::Red));
}

void BM_Core(benchmark::State& state)
{
    Image& img = photo();
    PixelPlane dst(img.plane);
    for (auto _ : state)
        runCore(img, dst, static_cast<int>(state.range(0)));
    state.counters["threads"] = std::min<double>(state.range(0), Modes::WorkerPool::instance().width());
    state.counters["Mpx"] = 24.0;
}

void BM_Preview(benchmark::State& state)
{
    Image& img = preview();
    PixelPlane dst(img.plane);
    for (auto _ : state)
        runCore(img, dst, static_cast<int>(state.range(0)));
    state.counters["threads"] = std::min<double>(state.range(0), Modes::WorkerPool::instance().width());
}

// The filter alone on the luminance, with the core's default options: what the
// reference is set against.
void BM_Filter(benchmark::State& state)
{
    Image& img = photo();
    const s_clarifexFastLaplaceOpt o;
    for (auto _ : state) {
        DataChannel out;
        Fast_Local_Laplacian_Filter(img.luminance, out, o.sigma_blur, o.detail_fine, o.detail_coarse, o.num_discr,
                                    nullptr, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(out.tileAt(0).get());
    }
    state.counters["threads"] = std::min<double>(state.range(0), Modes::WorkerPool::instance().width());
}

// One Laplacian build of the luminance and its collapse.
void BM_ReferenceBuildAndCollapse(benchmark::State& state)
{
    Image& img = photo();
    const int threads = static_cast<int>(state.range(0));
    std::vector<float> kernel = {0.05f, 0.25f, 0.4f, 0.25f, 0.05f};
    const int levels = FastLaplacianLevels(6000, 4000);
    for (auto _ : state) {
        std::vector<DataChannel> pyr(static_cast<size_t>(levels));
        pyr[0] = img.luminance;
        BuildLaplacianPyramid(levels, pyr, kernel, nullptr, threads);
        DataChannel r = pyr.back();
        for (int k = levels - 2; k >= 0; --k) {
            DataChannel e(pyr[static_cast<size_t>(k)].size(), ctFloat);
            BlurAndExpand(e, r, kernel, nullptr, threads);
            // The collapse's addition, with the expansion as the temporary.
            const SizeT<int> s = e.size();
            std::vector<float> a(static_cast<size_t>(s.width) * 64), b(a.size());
            for (int y0 = 0; y0 < s.height; y0 += 64) {
                const RectT<int> rect(0, y0, s.width, std::min(s.height, y0 + 64));
                getData(pyr[static_cast<size_t>(k)], rect, a.data(), static_cast<unsigned>(s.width * 4));
                getData(e, rect, b.data(), static_cast<unsigned>(s.width * 4));
                for (size_t i = 0; i < a.size(); ++i)
                    a[i] += b[i];
                setData(e, rect, a.data(), static_cast<unsigned>(s.width * 4));
            }
            r = e;
        }
        benchmark::DoNotOptimize(r.tileAt(0).get());
    }
    state.counters["threads"] = std::min<double>(threads, Modes::WorkerPool::instance().width());
}

long residentBytes()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// The peak of the resident set during one run, less the resident set before it
// (source, destination and the program), per pixel.
void BM_CorePeakMemory(benchmark::State& state)
{
    Image& img = photo();
    const int threads = static_cast<int>(state.range(0));
    double perPixel = 0.0;
    for (auto _ : state) {
        malloc_trim(0);
        const long before = residentBytes();
        std::atomic<bool> done{false};
        std::atomic<long> peak{before};
        std::thread sampler([&] {
            while (!done.load()) {
                peak.store(std::max(peak.load(), residentBytes()));
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        {
            PixelPlane dst(img.plane);
            runCore(img, dst, threads);
        }
        done.store(true);
        sampler.join();
        perPixel = static_cast<double>(peak.load() - before) / (6000.0 * 4000.0);
    }
    state.counters["extra_bytes_per_pixel"] = perPixel;
}

// Twelve independent chains of four-lane multiply-adds per item, enough to keep
// a core's vector units busy whatever their latency.
void BM_VectorWorkCeiling(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    std::atomic<float> sink{0.0f};
    for (auto _ : state) {
        Modes::WorkerPool::instance().run(64, threads, [&](int i) {
            __m128 a[12];
            for (int k = 0; k < 12; ++k)
                a[k] = _mm_set1_ps(1.0f + 0.001f * static_cast<float>(k + i));
            const __m128 m = _mm_set1_ps(0.9999f), c = _mm_set1_ps(0.0001f);
            for (int n = 0; n < 4000000; ++n)
                for (int k = 0; k < 12; ++k)
                    a[k] = _mm_add_ps(_mm_mul_ps(a[k], m), c);
            __m128 sum = a[0];
            for (int k = 1; k < 12; ++k)
                sum = _mm_add_ps(sum, a[k]);
            sink.store(_mm_cvtss_f32(sum));
        });
    }
    benchmark::DoNotOptimize(sink.load());
    state.counters["threads"] = std::min<double>(threads, Modes::WorkerPool::instance().width());
}

} // namespace

BENCHMARK(BM_VectorWorkCeiling)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_CorePeakMemory)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReferenceBuildAndCollapse)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Filter)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Core)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Preview)->Arg(8)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
