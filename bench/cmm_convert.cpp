// Throughput of colour conversion through the bridge's converters, and the cost
// of building the transform behind them.
//
// Conversions: 8-bit RGBA from sRGB to a wide-gamut RGB profile (gamma 1.8),
// 8-bit RGBA from sRGB to the built-in CMYK output profile (8-bit CMYK with
// alpha), and 16-bit RGB from sRGB to the wide-gamut RGB, with the default
// transform (the fused matrix-shaper for RGB to RGB, a precalculated device
// link for RGB to CMYK). Each iteration converts 16 rows of
// 4096 pixels, one DoTransform call per row. "static" is the converter
// GetXFormProcessing picks for the pair, "generic" the run-time converter for
// the same transform, for comparison. With 8 threads all threads share one
// converter, each on rows of its own; Mpix/s counts the pixels of all threads
// over wall time.
//
// Build: one RGBA to CMYK transform with the default flags (precalculated),
// the cost a first request pays in the transform cache; and the routes whose
// grid stands behind input curves (linear RGB to sRGB, to Lab and to CMYK,
// sRGB to a log profile).

#include "cmm/cGammaTable.h"
#include "cmm/cProfile.h"
#include "cmm/cXForm.h"
#include "datastorage/colorbridge/CMMProcessing.h"
#include "datastorage/colorbridge/CMMProcessing_p.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using namespace Ombri;
using CMM::cProfile;

constexpr unsigned kRGBA8 = 0x60099;
constexpr unsigned kCMYKA8 = 0x800A1;
constexpr unsigned kRGB16 = 0x6001A;
constexpr int kRowPixels = 4096;
constexpr int kRows = 16;

// The CMYK profile compiled into the program; a benchmark built without the
// resources reads the same file from the source tree.
cProfile::ptr_t cmykProfile()
{
    cProfile::ptr_t p = cProfile::Create_CMYK();
    if (!p) {
        const QString source = QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + "/../resources/profile/cmyk.icc";
        p = cProfile::Create_CMYK(source);
    }
    if (!p) {
        std::fprintf(stderr, "cmm_convert: no CMYK profile\n");
        std::abort();
    }
    return p;
}

// Wide-gamut RGB primaries with D50 white and a 1.8 gamma.
cProfile::ptr_t wideRGBProfile()
{
    const CMM::sCIExyY d50(0.3457f, 0.3585f, 1.0f);
    const CMM::sCIExyYTriple primaries{{0.7347f, 0.2653f, 1.0f}, {0.1152f, 0.8264f, 1.0f}, {0.1566f, 0.0177f, 1.0f}};
    const float gamma = 1.8f;
    CMM::cGammaTable curves[3];
    for (auto& c : curves)
        c.Build(256, 1, &gamma);
    return cProfile::CreateRGB(&d50, &primaries, curves);
}

enum Target { kWideRGB, kCMYK, kWideRGB16, kTargets };

constexpr unsigned kInputWord[kTargets] = {kRGBA8, kRGBA8, kRGB16};
constexpr unsigned kOutputWord[kTargets] = {kRGBA8, kCMYKA8, kRGB16};
constexpr int kInputBytes[kTargets] = {4, 4, 6};
constexpr int kOutputBytes[kTargets] = {4, 5, 6};
constexpr const char* kNames[kTargets] = {"sRGB->wideRGB ", "sRGB->CMYK ", "sRGB->wideRGB 16-bit "};
enum Kind { kStatic, kGeneric };

struct Setup {
    cProfile::ptr_t sRGB = cProfile::Create_sRGB();
    cProfile::ptr_t wide = wideRGBProfile();
    cProfile::ptr_t cmyk = cmykProfile();
    SmartPtr<CMM::cProcessing> converters[kTargets][2];
    std::vector<uint8_t> input = std::vector<uint8_t>(size_t(kRowPixels) * kRows * 6);

    Setup()
    {
        std::mt19937 rng(1u);
        for (auto& b : input)
            b = static_cast<uint8_t>(rng());
        for (int t = 0; t < kTargets; ++t) {
            const cProfile* out = t == kCMYK ? cmyk.get() : wide.get();
            CMM::cXForm::ptr_t x(new CMM::cXForm(sRGB.get(), kInputWord[t], out, kOutputWord[t],
                                                 CMM::icRenderingIntent(0), CMM::XFormFlags()));
            if (!x->IsValid()) {
                std::fprintf(stderr, "cmm_convert: transform not built\n");
                std::abort();
            }
            converters[t][kStatic] = DataStorage::GetXFormProcessing(x);
            converters[t][kGeneric] = new DataStorage::cDefCMMProcessing(x);
        }
    }
};

Setup& setup()
{
    static Setup s; // built once, before (or by the first of) the benchmark threads
    return s;
}

void BM_Convert(benchmark::State& state)
{
    const auto target = static_cast<Target>(state.range(0));
    const auto kind = static_cast<Kind>(state.range(1));
    Setup& s = setup();
    const CMM::cProcessing& p = *s.converters[target][kind];
    const int inBytes = kInputBytes[target];
    const int outBytes = kOutputBytes[target];
    std::vector<uint8_t> output(size_t(kRowPixels) * kRows * outBytes);
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r)
            p.DoTransform(s.input.data() + size_t(r) * kRowPixels * inBytes,
                          output.data() + size_t(r) * kRowPixels * outBytes, kRowPixels);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpix/s"] = benchmark::Counter(double(state.iterations()) * kRowPixels * kRows / 1e6,
                                                  benchmark::Counter::kIsRate);
    state.SetLabel(std::string(kNames[target]) + (kind == kStatic ? "static" : "generic"));
}
BENCHMARK(BM_Convert)
    ->ArgsProduct({{kWideRGB, kCMYK, kWideRGB16}, {kStatic, kGeneric}})
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_BuildRGBtoCMYK(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state) {
        CMM::cXForm x(s.sRGB.get(), kRGBA8, s.cmyk.get(), kCMYKA8, CMM::icRenderingIntent(0), CMM::XFormFlags());
        benchmark::DoNotOptimize(x.routine);
    }
}
BENCHMARK(BM_BuildRGBtoCMYK)->Unit(benchmark::kMillisecond);

// Build: a linear RGB (sRGB primaries, gamma 1.0) or a linear gray profile to
// sRGB, 16-bit, with the default flags (a grid behind prelinearisation curves)
// and with NoPrelinearization (the bare grid the default route gave while the
// curves were dropped).
void BM_BuildLinearToSRGB(benchmark::State& state)
{
    Setup& s = setup();
    const bool gray = state.range(0) == 1;
    const CMM::XFormFlags flags = state.range(1) == 1 ? CMM::XFormFlags(CMM::NoPrelinearization) : CMM::XFormFlags();
    const CMM::sCIExyY d50(0.3457f, 0.3585f, 1.0f);
    const float gamma = 1.0f;
    CMM::cGammaTable curve;
    curve.Build(1024, 1, &gamma);
    const CMM::cGammaTable curves[3] = {curve, curve, curve};
    const CMM::sCIExyYTriple primaries{{0.64f, 0.33f, 1.0f}, {0.30f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    const cProfile::ptr_t in = gray ? cProfile::CreateGray(&d50, &curve) : cProfile::CreateRGB(&d50, &primaries, curves);
    const unsigned inWord = gray ? 0x5000Au : kRGB16;
    for (auto _ : state) {
        CMM::cXForm x(in.get(), inWord, s.sRGB.get(), kRGB16, CMM::icRenderingIntent(0), flags);
        benchmark::DoNotOptimize(x.routine);
    }
    state.SetLabel(std::string(gray ? "linear gray" : "linear RGB") + (state.range(1) == 1 ? ", bare grid" : ", default"));
}
BENCHMARK(BM_BuildLinearToSRGB)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// Build: the routes whose grid needs input curves to follow the dark tones or
// a white below full code, 16-bit, default flags: a linear RGB profile (sRGB
// primaries, gamma 1.0) to Lab and to the built-in CMYK profile, a gamma 2.2
// profile to CMYK for comparison, and sRGB to a log profile whose white sits at
// two thirds of full code.
void BM_BuildCurvedRoutes(benchmark::State& state)
{
    Setup& s = setup();
    const CMM::sCIExyY d50(0.3457f, 0.3585f, 1.0f);
    const CMM::sCIExyYTriple primaries{{0.64f, 0.33f, 1.0f}, {0.30f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    auto rgbWith = [&](const CMM::cGammaTable& curve) {
        const CMM::cGammaTable curves[3] = {curve, curve, curve};
        return cProfile::CreateRGB(&d50, &primaries, curves);
    };
    CMM::cGammaTable linearCurve, gammaCurve, logCurve;
    const float one = 1.0f, twoPointTwo = 2.2f;
    linearCurve.Build(1024, 1, &one);
    gammaCurve.Build(1024, 1, &twoPointTwo);
    logCurve.table.resize(4096);
    for (int i = 0; i < 4096; ++i) {
        const double y = std::min(1.0, i / 4095.0 / 0.67);
        logCurve.table[size_t(i)] = uint16_t(std::lround((std::pow(10.0, 3.0 * y) - 1.0) / 999.0 * 65535.0));
    }
    const cProfile::ptr_t linear = rgbWith(linearCurve);
    const cProfile::ptr_t gamma22 = rgbWith(gammaCurve);
    const cProfile::ptr_t log = rgbWith(logCurve);
    const cProfile::ptr_t lab = cProfile::CreateLab(&d50);
    constexpr unsigned kLab16 = 0x4001A;
    constexpr unsigned kCMYK16 = 0x80022;
    const cProfile* in = s.sRGB.get();
    const cProfile* out = log.get();
    unsigned outWord = kRGB16;
    const char* label = "sRGB to log RGB";
    switch (state.range(0)) {
    case 0: in = linear.get(), out = lab.get(), outWord = kLab16, label = "linear RGB to Lab"; break;
    case 1: in = linear.get(), out = s.cmyk.get(), outWord = kCMYK16, label = "linear RGB to CMYK"; break;
    case 2: in = gamma22.get(), out = s.cmyk.get(), outWord = kCMYK16, label = "gamma 2.2 RGB to CMYK"; break;
    default: break;
    }
    for (auto _ : state) {
        CMM::cXForm x(in, kRGB16, out, outWord, CMM::icRenderingIntent(0), CMM::XFormFlags());
        benchmark::DoNotOptimize(x.routine);
    }
    state.SetLabel(label);
}
BENCHMARK(BM_BuildCurvedRoutes)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
