// Histograms of a 24-megapixel (6000 x 4000) RGB plane: the three colour
// channels, their luminosity and the all-colours sum, counted in one pass over
// the tiles, on noise and on smooth content; colour channels counted alone and
// the constant-tile case are measured apart.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "datastorage/imaging/HistogramData.h"
#include "datastorage/planes/PixelPlane.h"

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

enum class Content { Blank, Noise, Smooth };

// Noise: independent random samples over the full range. Smooth: a diagonal
// gradient with a little noise, as in photographs, where neighbouring samples
// often fall in the same bin.
PixelPlane makeRgbPlane(int type, Content content)
{
    const ChannelSet rgb{Channel::Red, Channel::Green, Channel::Blue};
    PixelPlane plane(rgb, type, SizeT<int>(kWidth, kHeight));
    if (content == Content::Blank)
        return plane;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int es = elementSize(type);
    std::vector<unsigned char> row(static_cast<size_t>(kWidth) * es);
    int k = 0;
    for (Channel c : rgb) {
        DataChannel* ch = plane.channelWriteOnly(c);
        ++k;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                double v = content == Content::Noise
                               ? unit(rng)
                               : (static_cast<double>(x) / kWidth * 0.6 + static_cast<double>(y) / kHeight * 0.3 +
                                  0.03 * k + 0.01 * unit(rng));
                v = std::min(1.0, v);
                unsigned char* p = row.data() + static_cast<size_t>(x) * es;
                if (type == ctUInt8) {
                    p[0] = static_cast<unsigned char>(v * 255.0 + 0.5);
                } else if (type == ctUInt16) {
                    const uint16_t s = static_cast<uint16_t>(v * 65535.0 + 0.5);
                    std::memcpy(p, &s, 2);
                } else {
                    const float s = static_cast<float>(v);
                    std::memcpy(p, &s, 4);
                }
            }
            setData(*ch, RectT<int>(0, y, kWidth, y + 1), row.data(), static_cast<unsigned>(row.size()));
        }
    }
    return plane;
}

void histogramBench(benchmark::State& state, int type, Content content)
{
    const PixelPlane plane = makeRgbPlane(type, content);
    const ChannelSet wanted{Channel::Red, Channel::Green, Channel::Blue, HistogramData::kLuminosity,
                            HistogramData::kAllColors};
    HistogramData histograms;
    for (auto _ : state) {
        histograms.Init(wanted, false);
        histograms.Validate(plane, nullptr);
        benchmark::DoNotOptimize(histograms.GetByIndex(3).bins.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWidth) * kHeight);
}

void BM_HistogramRgb8(benchmark::State& s) { histogramBench(s, ctUInt8, Content::Noise); }
void BM_HistogramRgb16(benchmark::State& s) { histogramBench(s, ctUInt16, Content::Noise); }
void BM_HistogramRgbFloat(benchmark::State& s) { histogramBench(s, ctFloat, Content::Noise); }
void BM_HistogramRgb8Smooth(benchmark::State& s) { histogramBench(s, ctUInt8, Content::Smooth); }
void BM_HistogramRgb16Smooth(benchmark::State& s) { histogramBench(s, ctUInt16, Content::Smooth); }

// Colour channels counted alone (no luminosity requested): a constant plane is
// counted one tile at a time without reading samples.
void BM_HistogramConstantRgb8NoLuminosity(benchmark::State& state)
{
    const PixelPlane plane = makeRgbPlane(ctUInt8, Content::Blank);
    const ChannelSet wanted{Channel::Red, Channel::Green, Channel::Blue, HistogramData::kAllColors};
    HistogramData histograms;
    for (auto _ : state) {
        histograms.Init(wanted, false);
        histograms.Validate(plane, nullptr);
        benchmark::DoNotOptimize(histograms.GetByIndex(0).bins.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWidth) * kHeight);
}

// The same random 8-bit plane counted channel by channel (no luminosity).
void BM_HistogramRgb8NoLuminosity(benchmark::State& state)
{
    const PixelPlane plane = makeRgbPlane(ctUInt8, Content::Noise);
    const ChannelSet wanted{Channel::Red, Channel::Green, Channel::Blue, HistogramData::kAllColors};
    HistogramData histograms;
    for (auto _ : state) {
        histograms.Init(wanted, false);
        histograms.Validate(plane, nullptr);
        benchmark::DoNotOptimize(histograms.GetByIndex(0).bins.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWidth) * kHeight);
}

} // namespace

BENCHMARK(BM_HistogramRgb8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistogramRgb16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistogramRgbFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistogramRgb8Smooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistogramRgb16Smooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistogramRgb8NoLuminosity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistogramConstantRgb8NoLuminosity)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
