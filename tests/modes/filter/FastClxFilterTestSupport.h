#pragma once
// The Prepress filter bound to a workspace and a real image window, with a
// fake GPU route through which a test holds, delays or fails the core (it then
// declines, and the core runs on the processor) or throws as the core does
// for an image it refuses, and a record of the jobs
// started and of the events the filter saw.

#include <QTest>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "GPGPU/OCLlayout.h"
#include "modes/fastclx/FastClx.h"
#include "modes/fastclx/FastClxForm_p.h"
#include "modes/fastclx/FastClxPresets.h"
#include "tests/modes/filter/ClarifexFilterTestSupport.h"
#include "tests/workspace/view/WorkSpaceViewTestSupport.h"

namespace ModesTest {

class FakeFastClxGpu : public FastClxGpuPath {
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
        auto* self = const_cast<FakeFastClxGpu*>(this);
        ++self->asked;
        self->latch.pass(cancelFlag.load());
        if (const int d = maxDelayMs.load())
            std::this_thread::sleep_for(std::chrono::microseconds(std::rand() % (d * 1000 + 1)));
        if (mode.load() == Throw)
            throw std::runtime_error("Unexpected Color Space");
        return mode.load() == FailWithRetry;
    }
    bool process(const DataStorage::DataPyramid&, DataStorage::PixelPlane&, const RectT<int>&, const s_FastClxOpt&,
                 DataStorage::ProgressData* progress) override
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

class FakeFastClx : public FastClx {
public:
    explicit FakeFastClx(ISettings* store) : store(store) {}
    ~FakeFastClx() override { StopFilterJobs(); }

    std::vector<int> started;              // the kind of every job at its -1 report
    std::vector<RectT<int>> startedRects;  // and its preview rectangle
    std::vector<QString> warnings;
    int watchedEvents = 0;  // events that reached this object as an event filter
    ISettings* store;

    using RectPreviewFilter::OnViewAreaChanged;
    bool jobBusy() const { return JobInProcessing(); }
    bool idle() const { return jobKind() == 0 && !JobInProcessing(); }

    void SignalFromWorkThread(int tag, const void* data) override
    {
        if (tag == -1 && data) {
            started.push_back(*static_cast<const int*>(data));
            startedRects.push_back(reportingPreviewRect());
        }
        FastClx::SignalFromWorkThread(tag, data);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        ++watchedEvents;
        return FastClx::eventFilter(watched, event);
    }

protected:
    ISettings* PresetStore() const override { return store; }
    void ShowRunWarning(const QString& text) override { warnings.push_back(text); }
};

class FastClxWindowTest : public OmbriTest::WorkSpaceViewTest {
protected:
    void SetUp() override
    {
        OmbriTest::WorkSpaceViewTest::SetUp();
        previousGpu = setFastClxGpuPath(&gpu);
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
        filter = SmartPtr<FakeFastClx>();
        setFastClxGpuPath(previousGpu);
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
    SmartPtr<FakeFastClx> makeFilter()
    {
        SmartPtr<FakeFastClx> f(new FakeFastClx(settings.get()));
        f->setModeControl(FastClx::mcMainWindow);
        f->RestoreParameters(*settings, false);
        panel.reset(f->MakePropertyUI());
        gpu.cancelFlag = &f->progress().cancel;
        filter = f;
        return f;
    }
    // Binds the filter and waits for the first preview to end.
    void bind(const SmartPtr<FakeFastClx>& f, bool wait = true)
    {
        ws->SetFilter(SmartPtr<WorkSpaceFilter>(f.get()));
        if (wait)
            ASSERT_TRUE(waitFor([&] { return !f->started.empty() && f->idle(); }));
        settle();
    }
    bool idle(const SmartPtr<FakeFastClx>& f)
    {
        const bool ok = waitFor([&] { return f->idle(); });
        QTest::qWait(20);  // what the last report posted
        return ok && waitFor([&] { return f->idle(); });
    }

    static QVariant optionsOf(const QString& text) { return QVariant(QList<QVariant>{QVariant(text)}); }

    FakeFastClxGpu gpu;
    FastClxGpuPath* previousGpu = nullptr;
    std::unique_ptr<QWidget> panel;
    SmartPtr<FakeFastClx> filter;
};

} // namespace ModesTest
