#pragma once
// The Smart Correction filter bound to a workspace and a real image window,
// with a fake GPU route through which a test holds, delays, fails or throws
// inside the core's pixel pass (it then declines, and the core runs on the
// processor), and a record of the jobs started.

#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "GPGPU/OCLlayout.h"
#include "modes/shadow/Shadow.h"
#include "modes/shadow/ShadowForm_p.h"
#include "modes/shadow/ShadowPresets.h"
#include "tests/modes/filter/ClarifexFilterTestSupport.h"
#include "tests/workspace/view/WorkSpaceViewTestSupport.h"

namespace ModesTest {

class FakeShadowGpu : public ShadowGpuPath {
public:
    enum Mode { Decline, FailWithRetry, Throw };
    std::atomic<int> mode{Decline};
    std::atomic<int> asked{0};
    std::atomic<int> maxDelayMs{0};
    Latch latch;
    // The cancel flag that opens the latch early (the filter's job).
    std::atomic<const std::atomic<bool>*> cancelFlag{nullptr};

    bool useGPU() const override
    {
        auto* self = const_cast<FakeShadowGpu*>(this);
        ++self->asked;
        self->latch.pass(cancelFlag.load());
        if (const int d = maxDelayMs.load())
            std::this_thread::sleep_for(std::chrono::microseconds(std::rand() % (d * 1000 + 1)));
        const int m = mode.load();
        if (m == Throw) {
            self->mode.store(Decline);
            throw std::logic_error("Unexpected Color Space");
        }
        return m == FailWithRetry;
    }
    bool process(DataStorage::PixelPlane&, const DataStorage::DataChannel&, const RectT<int>&, const SL_Param*,
                 bool, float, float, DataStorage::ProgressData* progress) override
    {
        mode.store(Decline);
        // As a GPU twin fails: the flag of the caller's progress object, the
        // layer's retry, the cancel flag.
        GPGPU::OpenCLlayout::Inst().setRetry();
        if (progress) {
            progress->gpuFailed.store(true);
            progress->cancel.store(true);
        }
        return false;
    }
};

class FakeShadow : public Shadow {
public:
    explicit FakeShadow(ISettings* store) : store(store) {}
    ~FakeShadow() override { StopFilterJobs(); }

    std::vector<int> started;  // the kind of every job at its -1 report
    std::vector<RectT<int>> startedRects;  // and its preview rectangle
    std::vector<QString> warnings;
    std::function<void(int tag)> beforeReport;
    ISettings* store;

    using RectPreviewFilter::OnViewAreaChanged;
    using RectPreviewFilter::updatePreviewSize;
    bool jobBusy() const { return JobInProcessing(); }
    bool idle() const { return jobKind() == 0 && !JobInProcessing(); }

    void SignalFromWorkThread(int tag, const void* data) override
    {
        if (tag == -1 && data)
        {
            started.push_back(*static_cast<const int*>(data));
            startedRects.push_back(reportingPreviewRect());
        }
        if (beforeReport)
            beforeReport(tag);
        Shadow::SignalFromWorkThread(tag, data);
    }

protected:
    ISettings* PresetStore() const override { return store; }
    void ShowRunWarning(const QString& text) override { warnings.push_back(text); }
};

class ShadowWindowTest : public OmbriTest::WorkSpaceViewTest {
protected:
    void SetUp() override
    {
        OmbriTest::WorkSpaceViewTest::SetUp();
        previousGpu = setShadowGpuPath(&gpu);
        while (GPGPU::OpenCLlayout::Inst().getRetry()) {
        }
    }
    void TearDown() override
    {
        gpu.latch.release();
        gpu.cancelFlag = nullptr;
        if (ws)
            ws->SetFilter(SmartPtr<WorkSpaceFilter>());
        panel.reset();
        filter = SmartPtr<FakeShadow>();
        setShadowGpuPath(previousGpu);
        while (GPGPU::OpenCLlayout::Inst().getRetry()) {
        }
        OmbriTest::WorkSpaceViewTest::TearDown();
    }

    // A w x h RGB document of f(channel, x, y), or the window test's pattern.
    void makeImage(int w, int h, const std::function<int(int, int, int)>& f = nullptr)
    {
        if (!f) {
            makeWorkSpace(w, h);
            return;
        }
        makeWorkSpace(0, 0);
        SharedPtr<DataStorage::PixelPlane> image(OmbriTest::makePlane(OmbriTest::rgb(), DataStorage::ctUInt8, w, h, f));
        snapshots_t out;
        UserCommands::CreateDocument(out, ltRaster, image, QImage(), 72, *settings);
        ws->SetDocuments(out, "image", true);
    }

    // A filter with its panel, restored from the test's settings.
    SmartPtr<FakeShadow> makeFilter()
    {
        SmartPtr<FakeShadow> f(new FakeShadow(settings.get()));
        f->setModeControl(Shadow::mcMainWindow);
        f->RestoreParameters(*settings, false);
        panel.reset(f->MakePropertyUI());
        gpu.cancelFlag = &f->progress().cancel;
        filter = f;
        return f;
    }
    // Binds the filter and waits for the first preview to end.
    void bind(const SmartPtr<FakeShadow>& f, bool wait = true)
    {
        ws->SetFilter(SmartPtr<WorkSpaceFilter>(f.get()));
        if (wait)
            ASSERT_TRUE(waitFor([&] { return !f->started.empty() && f->idle(); }));
        settle();
    }
    bool idle(const SmartPtr<FakeShadow>& f)
    {
        const bool ok = waitFor([&] { return f->idle(); });
        QTest::qWait(20);  // what the last report posted
        return ok && waitFor([&] { return f->idle(); });
    }

    // A record with both amounts on every class.
    static QVariant optionsOf(const QString& text) { return QVariant(QList<QVariant>{QVariant(text)}); }

    FakeShadowGpu gpu;
    ShadowGpuPath* previousGpu = nullptr;
    std::unique_ptr<QWidget> panel;
    SmartPtr<FakeShadow> filter;
};

} // namespace ModesTest
