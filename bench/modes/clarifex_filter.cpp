// The Clarifex filter bound to a workspace over a generated 6000 x 4000 8-bit
// RGB document, with its panel (no image window), against the core alone on
// the filter's own level-3 image (750 x 500):
// - BM_FirstFastPreview: from setting the filter on the workspace to the end
//   of its first run's report: the isolation group, level 3 picked straight
//   from the workspace's image (the plane and the result share its tiles),
//   the run on the job thread and the post filter's copy into the After
//   pyramid. The copy of level 0 comes after the report, from the event
//   loop, outside the measure. The workspace's
//   display pyramid is validated beforehand, as the image window has done by
//   the time a mode is chosen.
// - BM_LevelChangeToHeldLevel: a change between two levels that are built and
//   current (levels 3 and 2, each run once with the same options): no run,
//   only the views and the post filter's copy of the level.
// - BM_CoreOnLevel3: the core on the level-3 source into a plane of its own,
//   on the same threads the job uses.
// - BM_PickLevel3: the pick of level 3 from level 0 alone.
// Aim: each of the first two at most 1.3 times the third.
//
// Widgets: run with QT_QPA_PLATFORM=offscreen (set here when unset).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelPlane.h"
#include "modes/clarifex/ClarifexFastLaplace.h"
#include "modes/clarifex/ClarifexPicks.h"
#include "modes/clarifex/EnhanceFastLaplaceCore.h"
#include "utils/Settings.h"
#include "workspace/SceneGraphAdapter.h"
#include "workspace/UserCommands.h"
#include "workspace/WorkSpace.h"
#include "workspace/view/WorkSpaceViewSide.h"

using namespace Ombri;
using namespace Ombri::Document;
using namespace Ombri::Document::Filters;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// The filter with a hook on each finished or failed run.
class TimedClarifex : public ClarifexFastLaplace {
public:
    std::function<void(int)> onReport;
    int finished = 0;
    void SignalFromWorkThread(int code, const void* data) override
    {
        ClarifexFastLaplace::SignalFromWorkThread(code, data);
        if (code == -2)
            ++finished;
        if ((code == -2 || code == -3) && onReport)
            onReport(code);
    }
};

// Smooth shading, hard edges, texture and noise.
SharedPtr<DataStorage::PixelPlane> makePhoto()
{
    const DataStorage::ChannelSet rgb = DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpace::RGB, false);
    SharedPtr<DataStorage::PixelPlane> plane(new DataStorage::PixelPlane(rgb, DataStorage::ctUInt8, SizeT<int>(kWidth, kHeight)));
    std::vector<uint8_t> block(size_t(kWidth) * 64);
    uint32_t seed = 12345;
    int c = 0;
    for (DataStorage::Channel ch : rgb) {
        DataStorage::DataChannel* dst = plane->channelWriteOnly(ch);
        for (int y0 = 0; y0 < kHeight; y0 += 64) {
            const int rows = std::min(64, kHeight - y0);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const float fx = float(x) / kWidth, fy = float(y0 + y) / kHeight;
                    float v = 0.35f + 0.3f * fx * (1.0f - fy) + 0.15f * std::sin(9.0f * fx + 5.0f * fy + c);
                    if ((x / 700 + (y0 + y) / 500) % 3 == 0)
                        v *= 0.45f;
                    v += 0.06f * std::sin(0.9f * x) * std::sin(0.7f * (y0 + y));
                    seed = seed * 1664525u + 1013904223u;
                    v += (float(seed >> 24) - 128.0f) / 128.0f * 0.03f;
                    block[size_t(y) * kWidth + size_t(x)] = uint8_t(std::lround(std::min(1.0f, std::max(0.0f, v)) * 255.0f));
                }
            DataStorage::setData(*dst, RectT<int>(0, y0, kWidth, y0 + rows), block.data(), unsigned(kWidth));
        }
        ++c;
    }
    return plane;
}

struct Bench {
    QTemporaryDir dir;
    QSettings store{dir.filePath("ombri.ini"), QSettings::IniFormat};
    TSettings<QSettings> settings{&store};
    std::unique_ptr<WorkSpace> ws;
    SmartPtr<TimedClarifex> filter;
    std::unique_ptr<QWidget> panel;

    Bench()
    {
        ws = std::make_unique<WorkSpace>(std::make_unique<SceneGraphAdapter>());
        ws->SetViewSide(std::make_unique<WorkSpaceViewSide>());
        snapshots_t out;
        SharedPtr<DataStorage::PixelPlane> image = makePhoto();
        UserCommands::CreateDocument(out, ltRaster, image, QImage(), 72, settings);
        ws->SetDocuments(out, "image", true);
        ws->SG_DataPyramid(1);
        filter = SmartPtr<TimedClarifex>(new TimedClarifex());
        filter->setModeControl(mcMainWindow);
        filter->RestoreParameters(settings, false);
        panel.reset(filter->MakePropertyUI());
    }
    ~Bench()
    {
        ws->SetFilter(SmartPtr<WorkSpaceFilter>());
        panel.reset();
        filter = SmartPtr<TimedClarifex>();
        ws.reset();
    }
    // Runs the event loop until the filter's next run has reported.
    void waitForRun()
    {
        QEventLoop loop;
        filter->onReport = [&](int) { loop.quit(); };
        loop.exec();
        filter->onReport = nullptr;
    }
    void connect()
    {
        ws->SetFilter(SmartPtr<WorkSpaceFilter>(filter.get()));
        waitForRun();
    }
    void disconnect() { ws->SetFilter(SmartPtr<WorkSpaceFilter>()); }
};

// Made on first use, destroyed before the application object.
std::unique_ptr<Bench> g_bench;

Bench& bench()
{
    if (!g_bench)
        g_bench = std::make_unique<Bench>();
    return *g_bench;
}

void BM_FirstFastPreview(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        b.connect();
        state.PauseTiming();
        if (b.filter->level() != 3 || b.filter->finished == 0)
            state.SkipWithError("the first run did not end at level 3");
        b.disconnect();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_LevelChangeToHeldLevel(benchmark::State& state)
{
    Bench& b = bench();
    b.connect();
    // Level 2 runs once; from then on 3 and 2 are both built and current.
    b.filter->setParamValue(epLevel, 2);
    b.waitForRun();
    const int runs = b.filter->finished;
    int next = 3;
    for (auto _ : state) {
        b.filter->setParamValue(epLevel, next);
        if (b.filter->level() != next) {
            state.SkipWithError("the level did not change");
            break;
        }
        next = 5 - next;
    }
    QCoreApplication::processEvents();
    if (b.filter->finished != runs || b.filter->JobInProcessing())
        state.SkipWithError("a held level ran again");
    b.disconnect();
}

void BM_CoreOnLevel3(benchmark::State& state)
{
    Bench& b = bench();
    b.connect();
    const DataStorage::DataPyramid source = b.filter->levelSource(3);
    const s_clarifexFastLaplaceOpt options = b.filter->options();
    b.disconnect();
    for (auto _ : state) {
        DataStorage::PixelPlane out(source);
        QString message;
        if (!EnhanceFastLaplaceCore(source, options, out, nullptr, message, false, false))
            state.SkipWithError("the core failed");
        benchmark::DoNotOptimize(out.channelReadOnly(DataStorage::Channel::Red));
    }
    state.counters["width"] = source.level(0).size.width;
}

// Level 3 picked from level 0 alone, the largest part of the first Fast
// preview that is not the core.
void BM_PickLevel3(benchmark::State& state)
{
    Bench& b = bench();
    b.connect();
    const DataStorage::DataPyramid finest = b.filter->levelSource(0);
    b.disconnect();
    for (auto _ : state) {
        DataStorage::DataPyramid level;
        if (!pickLevel(level, finest, 3))
            state.SkipWithError("the pick failed");
        benchmark::DoNotOptimize(level.channelReadOnly(DataStorage::Channel::Red));
    }
}

} // namespace

BENCHMARK(BM_CoreOnLevel3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstFastPreview)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelChangeToHeldLevel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PickLevel3)->Unit(benchmark::kMillisecond)->UseRealTime();
// Once more after the filter's cases, so that both ends of the run have a reference.
BENCHMARK(BM_CoreOnLevel3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    g_bench.reset();
    return 0;
}
