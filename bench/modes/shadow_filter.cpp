// The Smart Correction filter bound to a workspace and an image window over a
// generated 6000 x 4000 8-bit RGB document, against the core alone:
// - BM_AmountChangeToPreview: from the Shadows slider's release (its committed
//   value, OnFilterValueChanged) to the end of the preview's report, which gives
//   the preview rectangle (500 x 500) its corrected pixels;
// - BM_CoreOnPreviewRect: the core on the same rectangle with the same cache
//   state (measurements kept, the amount changed), into a plane of its own.
// Aim: the first at most 1.3 times the second.
//
// Widgets: run with QT_QPA_PLATFORM=offscreen (set here when unset).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelPlane.h"
#include "dataview/ImageWindow.h"
#include "modes/shadow/Shadow.h"
#include "modes/shadow/ShadowCore.h"
#include "modes/shadow/ShadowForm_p.h"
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

class TimedShadow : public Shadow {
public:
    int previews = 0;
    void SignalFromWorkThread(int tag, const void* data) override
    {
        const int kind = data ? *static_cast<const int*>(data) : 0;
        Shadow::SignalFromWorkThread(tag, data);
        if (tag == -2 && (kind == jkPreview || kind == jkInitialPreview))
            ++previews;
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
    std::unique_ptr<DataView::ImageWindow> window;
    SmartPtr<TimedShadow> filter;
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
        window = std::make_unique<DataView::ImageWindow>();
        window->resize(800, 600);
        window->show();
        ws->SetImageWindow(window.get());
        filter = SmartPtr<TimedShadow>(new TimedShadow());
        filter->setModeControl(Shadow::mcMainWindow);
        filter->RestoreParameters(settings, false);
        panel.reset(filter->MakePropertyUI());
        ws->SetFilter(SmartPtr<WorkSpaceFilter>(filter.get()));
        waitPreviews(1);
    }
    ~Bench()
    {
        ws->SetFilter(SmartPtr<WorkSpaceFilter>());
        panel.reset();
        filter = SmartPtr<TimedShadow>();
        ws.reset();
        window.reset();
    }
    // Woken by the job's reports, which change both conditions on this
    // thread: no polling interval is added to the time measured.
    void waitPreviews(int n)
    {
        while (filter->previews < n || filter->jobKind() != 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

void BM_AmountChangeToPreview(benchmark::State& state)
{
    Bench b;
    Ui_Shadow* ui = b.filter->form();
    int amount = 10;
    // One change untimed: the first one builds what later changes reuse, and
    // with it in the loop a single slow iteration would stand for the case.
    ui->ap_AmountShadow->setIntValue(20);
    b.filter->OnFilterValueChanged();
    b.waitPreviews(b.filter->previews + 1);
    amount = 20;
    for (auto _ : state) {
        amount = amount == 10 ? 20 : 10;
        const int before = b.filter->previews;
        ui->ap_AmountShadow->setIntValue(amount);
        b.filter->OnFilterValueChanged();
        b.waitPreviews(before + 1);
    }
    state.counters["preview_px"] = double(b.filter->lastPreviewRect().width()) * b.filter->lastPreviewRect().height();
}

void BM_CoreOnPreviewRect(benchmark::State& state)
{
    DataStorage::DataPyramid source;
    source = *makePhoto();
    DataStorage::PixelPlane plane(source);
    s_shadowCache cache;
    const RectT<int> rect(2750, 1750, 3250, 2250);
    s_shadowOpt opt;
    QString error;
    opt.amounts.fill(s_shadowAmount{5, 5});
    ShadowCore(rect, source, opt, plane, cache, nullptr, error, false);
    int amount = 10;
    for (auto _ : state) {
        amount = amount == 10 ? 20 : 10;
        for (s_shadowAmount& a : opt.amounts)
            a.shadow = amount;
        ShadowCore(rect, source, opt, plane, cache, nullptr, error, false);
    }
}

BENCHMARK(BM_AmountChangeToPreview)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CoreOnPreviewRect)->Unit(benchmark::kMillisecond)->UseRealTime();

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
