// The pixel steps of a raw development on a 6000 x 4000 full-colour plane, each
// against one memcpy of the float RGB plane (6000 x 4000 x 3 x 4 bytes), and
// the heap the whole chain needs beyond its 16-bit input.
//
// Run: build-bench/bench/bench_raw_development --benchmark_repetitions=5
//      --benchmark_report_aggregates_only=true
// The memory figure comes from a thread that samples the heap in use
// (mallinfo2) every 200 microseconds while the chain runs once.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/rawdev/CameraSensor.h"

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr uint16_t kWhite = 4095;

// A 16-bit full-colour plane of a 12-bit camera: mid tones, with one pixel in
// ten above the white level in every channel (those pass the highlight
// correction's threshold, the others stay below it).
const PixelPlane& input()
{
    static const PixelPlane plane = [] {
        PixelPlane p(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt16, SizeT<int>(kWidth, kHeight));
        std::mt19937 rng(1);
        std::uniform_int_distribution<int> mid(300, 2600);
        std::vector<uint16_t> row(size_t(kWidth) * 3);
        const Channel list[] = {Channel::Red, Channel::Green, Channel::Blue, kChannelListEnd};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool bright = (x * 7 + y * 3) % 10 == 0;
                for (int c = 0; c < 3; ++c)
                    row[size_t(x) * 3 + size_t(c)] = bright ? uint16_t(kWhite * 3 / 2) : uint16_t(mid(rng));
            }
            setData(p, RectT<int>(0, y, kWidth, y + 1), row.data(), unsigned(row.size() * 2),
                    PixelFormat(list, ctUInt16));
        }
        return p;
    }();
    return plane;
}

struct Developer {
    CameraSensor sensor;
    Developer()
    {
        sensor.colorCount = 3;
        sensor.temperature1 = 2850.0;
        sensor.temperature2 = 6500.0;
        sensor.colorMatrix1 = MatrixD(3, 3, {0.80, -0.20, -0.05, -0.40, 1.30, 0.10, -0.10, 0.25, 0.50});
        sensor.colorMatrix2 = MatrixD(3, 3, {0.70, -0.15, -0.08, -0.45, 1.25, 0.20, -0.08, 0.18, 0.65});
        sensor.whiteLevel = kWhite;
        sensor.blackLevels = {256, 256, 256};
        sensor.asShotNeutral = {0.55, 1.0, 0.7};
        sensor.BuildLinearizationTable();
        sensor.BuildToneCurve();
        sensor.PreTransform();
    }
};

Developer& developer()
{
    static Developer d;
    return d;
}

void BM_MemcpyFloatPlane(benchmark::State& state)
{
    const size_t bytes = size_t(kWidth) * kHeight * 3 * sizeof(float);
    std::vector<unsigned char> from(bytes, 1), to(bytes, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// Runs `step` on a fresh float plane linearised from the input (not timed).
template <class Step>
void stepOnFloat(benchmark::State& state, Step step)
{
    Developer& d = developer();
    input();
    for (auto _ : state) {
        state.PauseTiming();
        PixelPlane p = input();
        d.sensor.Linearize(p, nullptr);
        state.ResumeTiming();
        step(d.sensor, p);
        state.PauseTiming();
        p = PixelPlane();
        state.ResumeTiming();
    }
}

void BM_Linearize(benchmark::State& state)
{
    Developer& d = developer();
    input();  // made once, before the clock runs
    for (auto _ : state) {
        PixelPlane p = input();
        d.sensor.Linearize(p, nullptr);
        state.PauseTiming();
        p = PixelPlane();
        state.ResumeTiming();
    }
}

void BM_SetWhiteBalance(benchmark::State& state)
{
    stepOnFloat(state, [](CameraSensor& s, PixelPlane& p) { CameraSensor::SetWhiteBalance(p, s.whiteBalance, nullptr); });
}

void BM_UnsetWhiteBalance(benchmark::State& state)
{
    stepOnFloat(state, [](CameraSensor& s, PixelPlane& p) { CameraSensor::UnsetWhiteBalance(p, s.whiteBalance, nullptr); });
}

void BM_FixGreen(benchmark::State& state)
{
    stepOnFloat(state, [](CameraSensor& s, PixelPlane& p) { s.FixGreen(p, nullptr); });
}

void BM_ConvertToProPhotoRGB(benchmark::State& state)
{
    stepOnFloat(state, [](CameraSensor& s, PixelPlane& p) { CameraSensor::ConvertToProPhotoRGB(p, s.cameraToPCS, nullptr); });
}

void BM_SetToneCurve(benchmark::State& state)
{
    stepOnFloat(state, [](CameraSensor& s, PixelPlane& p) { CameraSensor::SetToneCurve(p, s.toneTable, nullptr); });
}

void BM_ConvertFromProPhotoRGB(benchmark::State& state)
{
    stepOnFloat(state, [](CameraSensor&, PixelPlane& p) { CameraSensor::ConvertFromProPhotoRGB(p, nullptr); });
}

void BM_SetGamma(benchmark::State& state)
{
    stepOnFloat(state, [](CameraSensor&, PixelPlane& p) {
        CameraSensor::SetGamma(p, ColorSpace_sRGB::Get().GammaFunction(), nullptr);
    });
}

size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// The whole chain once, from the 16-bit input (kept by the caller) to 16-bit
// sRGB, with the heap sampled throughout. Counters in MB: the peak beyond the
// input, and the two planes it is measured against.
void BM_ChainPeakMemory(benchmark::State& state)
{
    Developer& d = developer();
    const PixelPlane& in = input();
    double peakMB = 0;
    for (auto _ : state) {
        const size_t base = heapInUse();
        std::atomic<bool> running{true};
        std::atomic<size_t> peak{base};
        std::thread sampler([&] {
            while (running.load()) {
                const size_t now = heapInUse();
                if (now > peak.load())
                    peak.store(now);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        {
            PixelPlane p = in;
            d.sensor.Linearize(p, nullptr);
            CameraSensor::SetWhiteBalance(p, d.sensor.whiteBalance, nullptr);
            CameraSensor::UnsetWhiteBalance(p, d.sensor.whiteBalance, nullptr);
            d.sensor.FixGreen(p, nullptr);
            CameraSensor::Rotate(p, 1);
            p.addChannel(Channel::Alpha, ctFloat);
            const float one = 1.0f;
            p.channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(p.size), &one);
            CameraSensor::ConvertToProPhotoRGB(p, d.sensor.cameraToPCS, nullptr);
            CameraSensor::SetToneCurve(p, d.sensor.toneTable, nullptr);
            CameraSensor::ConvertFromProPhotoRGB(p, nullptr);
            CameraSensor::SetGamma(p, ColorSpace_sRGB::Get().GammaFunction(), nullptr);
            benchmark::DoNotOptimize(p.size);
            const size_t now = heapInUse();
            if (now > peak.load())
                peak.store(now);
        }
        running = false;
        sampler.join();
        peakMB = double(peak.load() - base) / (1 << 20);
    }
    // The planes as stored: whole 64 x 64 tiles, three colour channels.
    const double tiles = double((kWidth + 63) / 64) * double((kHeight + 63) / 64);
    state.counters["peak_MB"] = peakMB;
    state.counters["float_plane_MB"] = tiles * 64 * 64 * 4 * 3 / (1 << 20);
    state.counters["result16_MB"] = tiles * 64 * 64 * 2 * 3 / (1 << 20);
}

} // namespace

BENCHMARK(BM_MemcpyFloatPlane)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Linearize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetWhiteBalance)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnsetWhiteBalance)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FixGreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertToProPhotoRGB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetToneCurve)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertFromProPhotoRGB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetGamma)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChainPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
