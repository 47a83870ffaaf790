// The demosaics on a 6000 x 4000 mosaic (a smooth image with noise), against a
// plain bilinear demosaic with the same row access (float rows in through
// getData, float rows out through setData, a ring of three rows); the heap
// each demosaic needs at two heights; and the whole development of a 16-bit
// Bayer raw frame of that size with the time of every step.
//
// The Fujifilm demosaics (the diagonal layout, X-Trans, EXR) on mosaics of
// the same size, and the 45-degree turn against the engine's bicubic
// resampling of the three colour channels to the turned size, in the same run
// as the bilinear Bayer demosaic they are measured against.
//
// Run: build-rel/bench/bench_demosaic --benchmark_repetitions=3
//      --benchmark_report_aggregates_only=true
// (taskset -c 0 on a quiet core). The planes are copied before each run; the
// demosaic's first write to each tile detaches it (one 16 KB copy per tile),
// the same for every program measured.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "datastorage/planes/ScaleData.h"
#include "fileformat/rawdev/CameraSensor.h"
#include "fileformat/rawdev/SensorColor.h"

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

QByteArray table(int a, int b, int c, int d)
{
    QByteArray t;
    for (int i = 0; i < 4; ++i)
        t.append(char(a)).append(char(b)).append(char(c)).append(char(d));
    return t;
}

const QByteArray kRGGB = table(0, 1, 1, 2);
const QByteArray kCYGM = table(1, 3, 0, 2);
const Channel kRGB[] = {Channel::Red, Channel::Green, Channel::Blue, kChannelListEnd};
const Channel kGCMY[] = {Channel::Green, Channel::Cyan, Channel::Magenta, Channel::Yellow, kChannelListEnd};

// A mosaic of a smooth image with noise: n colour channels of the given type,
// each pixel its own colour's sample (scaled by `scale`, plus `offset`).
template <typename Colour>
PixelPlane makeMosaicOf(const Channel* ids, int n, const Colour& colour, int height, ChannelType type,
                        double scale = 1.0, double offset = 0.0)
{
    ChannelSet set;
    for (int i = 0; i < n; ++i)
        set.addChannel(ids[i]);
    PixelPlane p(set, type, SizeT<int>(kWidth, height));
    std::mt19937 rng(3);
    std::normal_distribution<float> noise(0.0f, 0.01f);
    std::vector<float> row(size_t(kWidth) * size_t(n));
    std::vector<uint16_t> row16(row.size());
    for (int y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0.0f);
        for (int x = 0; x < kWidth; ++x) {
            const int c = colour(uint32_t(x), uint32_t(y), 0);
            const float smooth = 0.4f + 0.25f * std::sin(x * 0.004f + c) * std::cos(y * 0.005f - c);
            row[size_t(x) * size_t(n) + size_t(c)] = std::max(0.0f, smooth + noise(rng));
        }
        const RectT<int> r(0, y, kWidth, y + 1);
        if (type == ctUInt16) {
            for (size_t i = 0; i < row.size(); ++i)
                row16[i] = uint16_t(std::lround(offset + double(row[i]) * scale));
            setData(p, r, row16.data(), unsigned(row16.size() * 2), PixelFormat(ids, ctUInt16));
        } else {
            setData(p, r, row.data(), unsigned(row.size() * 4), PixelFormat(ids, ctFloat));
        }
    }
    return p;
}

PixelPlane makeMosaic(const Channel* ids, int n, const QByteArray& pattern, int height, ChannelType type,
                      double scale = 1.0, double offset = 0.0)
{
    return makeMosaicOf(ids, n, SensorColor(pattern), height, type, scale, offset);
}

const PixelPlane& bayerMosaic()
{
    static const PixelPlane p = makeMosaic(kRGB, 3, kRGGB, kHeight, ctFloat);
    return p;
}

const PixelPlane& fourColourMosaic()
{
    static const PixelPlane p = makeMosaic(kGCMY, 4, kCYGM, kHeight, ctFloat);
    return p;
}

// The plainest demosaic: each missing colour the mean of the 3x3 neighbours
// that carry it; rows through the same float row access as the demosaics.
template <int N>
void bilinear(PixelPlane& plane, const QByteArray& pattern, const Channel* ids)
{
    const int w = plane.size.width, h = plane.size.height;
    const PixelFormat format(ids, ctFloat);
    const size_t stride = size_t(w + 2) * N;
    std::vector<float> ring(3 * stride), out(size_t(w) * N);
    const SensorColor colour(pattern);
    auto read = [&](int y) {
        float* row = &ring[size_t(y % 3) * stride];
        getData(plane, RectT<int>(0, y, w, y + 1), row + N, unsigned(w) * N * 4, format);
        for (int c = 0; c < N; ++c) {
            row[c] = row[2 * N + c];
            row[size_t(w + 1) * N + size_t(c)] = row[size_t(w - 1) * N + size_t(c)];
        }
    };
    read(0);
    for (int y = 0; y < h; ++y) {
        if (y + 1 < h)
            read(y + 1);  // rows y - 1, y and y + 1 in the ring
        const float* rows[3] = {&ring[size_t((y == 0 ? 1 : y - 1) % 3) * stride] + N, &ring[size_t(y % 3) * stride] + N,
                                &ring[size_t((y + 1 < h ? y + 1 : y - 1) % 3) * stride] + N};
        const int rowsColour[3] = {y == 0 ? 1 : y - 1, y, y + 1 < h ? y + 1 : y - 1};
        for (int parity = 0; parity < 2; ++parity) {
            // Which of the 3x3 cells carry which colour, for this column parity.
            float weightOf[N][9] = {};
            for (int c = 0; c < N; ++c) {
                int count = 0;
                const int own = colour(uint32_t(parity), uint32_t(y), 0);
                for (int k = 0; k < 9; ++k) {
                    const int dx = k % 3 - 1, dy = k / 3;
                    const bool carries = colour(uint32_t(parity + dx + 2), uint32_t(rowsColour[dy]), 0) == c;
                    const bool use = own == c ? k == 4 : carries;
                    weightOf[c][k] = use ? 1.0f : 0.0f;
                    count += use;
                }
                for (int k = 0; k < 9; ++k)
                    weightOf[c][k] = count ? weightOf[c][k] / float(count) : 0.0f;
            }
            for (int x = parity; x < w; x += 2)
                for (int c = 0; c < N; ++c) {
                    float sum = 0;
                    for (int k = 0; k < 9; ++k)
                        sum += weightOf[c][k] * rows[k / 3][(x + k % 3 - 1) * N + c];
                    out[size_t(x) * N + size_t(c)] = sum;
                }
        }
        setData(plane, RectT<int>(0, y, w, y + 1), out.data(), unsigned(w) * N * 4, format);
    }
}

void BM_DeMosaic(benchmark::State& state)
{
    bayerMosaic();  // made once, before the clock runs
    for (auto _ : state) {
        PixelPlane p = bayerMosaic();
        CameraSensor::DeMosaic(p, kRGGB, nullptr);
        state.PauseTiming();
        p = PixelPlane();
        state.ResumeTiming();
    }
}

void BM_BilinearBayer(benchmark::State& state)
{
    bayerMosaic();  // made once, before the clock runs
    for (auto _ : state) {
        PixelPlane p = bayerMosaic();
        bilinear<3>(p, kRGGB, kRGB);
        state.PauseTiming();
        p = PixelPlane();
        state.ResumeTiming();
    }
}

void BM_GCMYDeMosaic(benchmark::State& state)
{
    fourColourMosaic();  // made once, before the clock runs
    for (auto _ : state) {
        PixelPlane p = fourColourMosaic();
        CameraSensor::GCMYDeMosaic(p, kCYGM, nullptr);
        state.PauseTiming();
        p = PixelPlane();
        state.ResumeTiming();
    }
}

void BM_BilinearFourColour(benchmark::State& state)
{
    fourColourMosaic();  // made once, before the clock runs
    for (auto _ : state) {
        PixelPlane p = fourColourMosaic();
        bilinear<4>(p, kCYGM, kGCMY);
        state.PauseTiming();
        p = PixelPlane();
        state.ResumeTiming();
    }
}

// ---------------------------------------------------------------- Fujifilm

// The diagonal layout (green in the even columns), X-Trans and EXR.
QByteArray diagonalPattern()
{
    return QByteArray::fromHex("01000102010201000100010201020100");
}
QByteArray xtransPattern()
{
    return QByteArray::fromHex("010100010102010102010100020001000201010102010100010100010102000201020001");
}
QByteArray exrPattern()
{
    return QByteArray::fromHex("01000201010002010100020101000201");
}

const PixelPlane& diagonalMosaic()
{
    static const PixelPlane p = makeMosaicOf(kRGB, 3, SensorColor2(diagonalPattern()), kHeight, ctFloat);
    return p;
}
const PixelPlane& xtransMosaic()
{
    static const PixelPlane p = makeMosaicOf(kRGB, 3, SensorColor6x6(xtransPattern()), kHeight, ctFloat);
    return p;
}
const PixelPlane& exrMosaic()
{
    static const PixelPlane p = makeMosaicOf(kRGB, 3, SensorColorEXR(exrPattern()), kHeight, ctFloat);
    return p;
}

template <const PixelPlane& (*Mosaic)(), QByteArray (*Pattern)(),
          void (*Run)(PixelPlane&, const QByteArray&, ProgressData*)>
void BM_Fuji(benchmark::State& state)
{
    Mosaic();  // made once, before the clock runs
    const QByteArray pattern = Pattern();
    for (auto _ : state) {
        PixelPlane p = Mosaic();
        Run(p, pattern, nullptr);
        state.PauseTiming();
        p = PixelPlane();
        state.ResumeTiming();
    }
}

void BM_FujiDeMosaic(benchmark::State& state) { BM_Fuji<diagonalMosaic, diagonalPattern, CameraSensor::FujiDeMosaic>(state); }
void BM_FujiDeMosaic6x6(benchmark::State& state) { BM_Fuji<xtransMosaic, xtransPattern, CameraSensor::FujiDeMosaic6x6>(state); }
void BM_FujiDeMosaicEXR(benchmark::State& state) { BM_Fuji<exrMosaic, exrPattern, CameraSensor::FujiDeMosaicEXR>(state); }

// The turn of a demosaiced 6000 x 4000 plane (the mosaic stands in: the turn
// reads every channel of every pixel alike).
void BM_Turn45(benchmark::State& state)
{
    diagonalMosaic();
    for (auto _ : state) {
        PixelPlane p = diagonalMosaic();
        CameraSensor::Turn45(p, nullptr);
        benchmark::DoNotOptimize(p.size);
        state.PauseTiming();
        p = PixelPlane();
        state.ResumeTiming();
    }
}

// The reference for the turn: the engine's bicubic resampling of the three
// colour channels of the same plane to the turned size.
void BM_BicubicToTurnedSize(benchmark::State& state)
{
    diagonalMosaic();
    const int w2 = int(std::floor(float(kWidth) * 0.70710677f + 0.5f));
    const int h2 = int(std::floor(float(kHeight) * 1.4142135f + 0.5f));
    for (auto _ : state) {
        const PixelPlane& src = diagonalMosaic();
        ChannelSet set;
        for (int i = 0; i < 3; ++i)
            set.addChannel(kRGB[i]);
        PixelPlane dst(set, ctFloat, SizeT<int>(w2, h2));
        for (int i = 0; i < 3; ++i)
            scaleData(Bicubic, *dst.channelWriteOnly(kRGB[i]), *src.channelReadOnly(kRGB[i]), RectT<int>(0, 0, w2, h2),
                      RectT<int>(0, 0, kWidth, kHeight), nullptr);
        benchmark::DoNotOptimize(dst.size);
        state.PauseTiming();
        dst = PixelPlane();
        state.ResumeTiming();
    }
}

size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// The heap a demosaic needs beyond its plane, on a plane it owns alone (no
// tile is detached), at the height given: the same at every height.
void BM_DemosaicWorkingMemory(benchmark::State& state)
{
    const bool four = state.range(0) != 0;
    const int height = int(state.range(1));
    double peakMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PixelPlane p = four ? makeMosaic(kGCMY, 4, kCYGM, height, ctFloat) : makeMosaic(kRGB, 3, kRGGB, height, ctFloat);
        state.ResumeTiming();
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
        if (four)
            CameraSensor::GCMYDeMosaic(p, kCYGM, nullptr);
        else
            CameraSensor::DeMosaic(p, kRGGB, nullptr);
        running = false;
        sampler.join();
        peakMB = double(peak.load() - base) / (1 << 20);
    }
    state.counters["heap_MB"] = peakMB;
}

// The development of a 16-bit Bayer raw frame (black 256, white 4095) in the
// containers' order, once, with the milliseconds of every step as counters.
void BM_DevelopBayer(benchmark::State& state)
{
    CameraSensor s;
    s.colorCount = 3;
    s.temperature1 = 2850.0;
    s.temperature2 = 6500.0;
    s.colorMatrix1 = MatrixD(3, 3, {0.80, -0.20, -0.05, -0.40, 1.30, 0.10, -0.10, 0.25, 0.50});
    s.colorMatrix2 = MatrixD(3, 3, {0.70, -0.15, -0.08, -0.45, 1.25, 0.20, -0.08, 0.18, 0.65});
    s.whiteLevel = 4095;
    s.blackLevels = {256, 256, 256};
    s.asShotNeutral = {0.55, 1.0, 0.7};
    s.cfaPattern = kRGGB;
    s.MovingMosaic();
    const PixelPlane raw = makeMosaic(kRGB, 3, kRGGB, kHeight, ctUInt16, 3000.0, 256.0);
    std::vector<std::pair<const char*, double>> times;
    for (auto _ : state) {
        times.clear();
        PixelPlane p = raw;
        auto timed = [&](const char* name, const std::function<void()>& step) {
            const auto t0 = std::chrono::steady_clock::now();
            step();
            times.push_back({name, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count()});
        };
        timed("BuildTables_ms", [&] {
            s.BuildLinearizationTable();
            s.BuildToneCurve();
        });
        timed("Linearize_ms", [&] { s.Linearize(p, nullptr); });
        timed("PreTransform_ms", [&] { s.PreTransform(); });
        timed("SetWhiteBalance_ms", [&] { CameraSensor::SetWhiteBalance(p, s.whiteBalance, nullptr); });
        timed("DeMosaic_ms", [&] { CameraSensor::DeMosaic(p, s.cfaPattern, nullptr); });
        timed("UnsetWhiteBalance_ms", [&] { CameraSensor::UnsetWhiteBalance(p, s.whiteBalance, nullptr); });
        timed("FixGreen_ms", [&] { s.FixGreen(p, nullptr); });
        timed("RotateAlpha_ms", [&] {
            CameraSensor::Rotate(p, s.orientation);
            p.addChannel(Channel::Alpha, ctFloat);
            const float one = 1.0f;
            p.channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(p.size), &one);
        });
        timed("ConvertToProPhotoRGB_ms", [&] { CameraSensor::ConvertToProPhotoRGB(p, s.cameraToPCS, nullptr); });
        timed("SetToneCurve_ms", [&] { CameraSensor::SetToneCurve(p, s.toneTable, nullptr); });
        timed("ConvertFromProPhotoRGB_ms", [&] { CameraSensor::ConvertFromProPhotoRGB(p, nullptr); });
        timed("SetGamma_ms", [&] { CameraSensor::SetGamma(p, ColorSpace_sRGB::Get().GammaFunction(), nullptr); });
        benchmark::DoNotOptimize(p.size);
    }
    for (const auto& t : times)
        state.counters[t.first] = t.second;
}

} // namespace

BENCHMARK(BM_DeMosaic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BilinearBayer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GCMYDeMosaic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BilinearFourColour)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FujiDeMosaic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FujiDeMosaic6x6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FujiDeMosaicEXR)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Turn45)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BicubicToTurnedSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DemosaicWorkingMemory)
    ->Args({0, 1000})
    ->Args({0, 4000})
    ->Args({1, 1000})
    ->Args({1, 4000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_DevelopBayer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
