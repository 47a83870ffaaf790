// The post-processing panel on a generated 6000 x 4000 photo-like 8-bit RGB
// image, timed from the change to the last tile in the display pyramid:
// identity settings, levels with adjustments, and
// saturation 0.3; beside the references: one plane-to-pyramid copy and a
// one-thread memcpy of the image's bytes. Aims: identity within 1.2 times the
// copy, the table pass within 6 times the memcpy, saturation within 10 times
// the table pass.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>

#include <cmath>
#include <cstring>
#include <vector>

#include "datastorage/colorbridge/PlaneTransfersCMM.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "gui/LineGradient.h"
#include "gui/OmbriParam.h"
#include "gui/SkinnedSlider.h"
#include "modes/postfilter/MakeData_Thr.h"
#include "modes/postfilter/PostFilterUi.h"

using namespace Ombri;
using namespace Ombri::DataStorage;
using Ombri::GUI::PostFilter::PostFilterUi;

namespace {

constexpr int kW = 6000, kH = 4000;
const ChannelSet kRgb = ChannelSet::standardChannels(ColorSpace::RGB, false);

PixelPlane makePhoto(uint32_t seed)
{
    {
        PixelPlane plane(kRgb, ctUInt8, SizeT<int>(kW, kH));
        std::vector<uint8_t> row(size_t(kW) * 3);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x)
                for (int c = 0; c < 3; ++c) {
                    seed = seed * 1664525u + 1013904223u;
                    const float s = 0.5f + 0.3f * std::sin(x * 0.0021f * (c + 1)) * std::cos(y * 0.0017f) +
                                    float(int(seed >> 27) - 16) / 255.0f;
                    row[size_t(x) * 3 + size_t(c)] = uint8_t(std::min(255.0f, std::max(0.0f, s * 255.0f)));
                }
            setData(plane, RectT<int>(0, y, kW, y + 1), row.data(), unsigned(kW * 3), plane.pixelFormat(cfColor));
        }
        return plane;
    }
}

const PixelPlane& photo()
{
    static const PixelPlane p = makePhoto(1);
    return p;
}

// A second result of the same size, other tiles: each timed change hands the
// pyramid tiles it does not hold yet, as a mode's new result does.
const PixelPlane& otherPhoto()
{
    static const PixelPlane p = makePhoto(2);
    return p;
}

void setParam(PostFilterUi& panel, const char* name, int position)
{
    auto* p = panel.findChild<OmbriParam*>(name);
    p->sliderBox()->setValue(position);
    p->ParamBoxEndEditing();
}

enum Setting { Identity, Levels, Saturation };

void BM_PostProcessing(benchmark::State& state)
{
    const Setting setting = Setting(state.range(0));
    DataPyramid pyramid(kRgb, ctUInt8, SizeT<int>(kW, kH), SmartPtr<CMM::cProfile>());
    PixelPlane result = photo();
    PostFilterUi panel;
    panel.ConnectData(result, pyramid);
    if (setting != Identity) {
        auto* lg = panel.findChild<LineGradient*>("levelsInpLG");
        lg->updSlider(0, 0.05f);
        emit lg->valueCommit();
        setParam(panel, "adjustBrightness", 20);
        setParam(panel, "adjustContrast", 10);
        setParam(panel, "adjustGamma", 120);
    }
    if (setting == Saturation)
        setParam(panel, "adjustSaturation", 30);
    panel.WaitProcessEnd(false);
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        flip = !flip;
        result = flip ? otherPhoto() : photo();
        state.ResumeTiming();
        panel.SourceChanged(RectT<int>(0, 0, kW, kH));
        // To the last tile in the pyramid; the histogram thread's count is
        // waited for outside the timing.
        // Woken by the worker's posts (its deliveries and its end), not by
        // polling, which would take a core from the worker. Not busy: the
        // run is over and its last block written into the pyramid (the
        // thread may still be returning; the untimed wait below joins it).
        while (panel.worker().busy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        panel.WaitProcessEnd(false);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 3);
}
// Few iterations: the untimed histogram count of each one takes longer than
// the timed part of the identity case.
BENCHMARK(BM_PostProcessing)->Iterations(8)->Arg(Identity)->Arg(Levels)->Arg(Saturation)->Unit(benchmark::kMillisecond)->UseRealTime();

// The copy of the identity settings: a changed plane into the pyramid, the
// two results taking turns so that every copy hands over tiles the pyramid
// does not hold (copying one plane again would find them shared already).
void BM_PlaneToPyramidCopy(benchmark::State& state)
{
    DataPyramid pyramid(kRgb, ctUInt8, SizeT<int>(kW, kH), SmartPtr<CMM::cProfile>());
    copy(pyramid, photo(), RectT<int>(0, 0, kW, kH), PointT<int>(0, 0));
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        copy(pyramid, flip ? otherPhoto() : photo(), RectT<int>(0, 0, kW, kH), PointT<int>(0, 0));
        pyramid.NotifyChanges();
    }
}
BENCHMARK(BM_PlaneToPyramidCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Memcpy(benchmark::State& state)
{
    const size_t n = size_t(kW) * kH * 3;
    std::vector<uint8_t> a(n, 1), b(n, 0);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), n);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
