#pragma once
// A Clarifex filter whose core can be held on a latch, made to fail, or run for
// real; a workspace over a generated RGB document; a settings store in a
// temporary INI file that the filter's presets write to.

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "GPGPU/OCLlayout.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelPlane.h"
#include "modes/clarifex/ClarifexFastLaplace.h"
#include "utils/Settings.h"
#include "workspace/SceneGraphAdapter.h"
#include "workspace/UserCommands.h"
#include "workspace/WorkSpace.h"
#include "workspace/view/WorkSpaceViewSide.h"

namespace ModesTest {

using namespace Ombri;
using namespace Ombri::Document;
using namespace Ombri::Document::Filters;

// A gate the core waits at until the test opens it.
struct Latch {
    std::mutex m;
    std::condition_variable cv;
    bool open = true;
    int waiting = 0;
    void close()
    {
        std::lock_guard<std::mutex> l(m);
        open = false;
    }
    void release()
    {
        std::lock_guard<std::mutex> l(m);
        open = true;
        cv.notify_all();
    }
    // Waits while closed; returns early when `cancel` is set.
    void pass(const std::atomic<bool>* cancel)
    {
        std::unique_lock<std::mutex> l(m);
        ++waiting;
        while (!open && !(cancel && cancel->load()))
            cv.wait_for(l, std::chrono::milliseconds(2));
        --waiting;
    }
    int waiters()
    {
        std::lock_guard<std::mutex> l(m);
        return waiting;
    }
};

class FakeClarifex : public ClarifexFastLaplace {
public:
    explicit FakeClarifex(ISettings* store = nullptr) : store(store) {}
    ~FakeClarifex() override { StopFilterJobs(); }

    // CancelledByUser: the job is cancelled as by the stop button.
    enum Mode { Real, GpuFailureOnce, Monotone, CancelledByUser };
    std::atomic<int> mode{Real};
    Latch latch;
    // Where a failing run stands after it failed and before it returns.
    Latch failLatch;
    std::atomic<int> runs{0};
    std::atomic<int> runsAtLevel[4] = {};
    std::atomic<int> tilesAfterCancel{0};
    // The options each run used, last one kept.
    s_clarifexFastLaplaceOpt lastRunOpt;
    std::function<void(const QString&)> onWarning;
    int warnings = 0;
    ISettings* store;

    using ClarifexBase::m_resultPlane;
    using ClarifexBase::ui;
    bool jobBusy() const { return JobInProcessing(); }

protected:
    bool RunCore(DataStorage::ProgressData* progress, int level, QString& message) override
    {
        ++runs;
        ++runsAtLevel[level];
        lastRunOpt = opt;
        latch.pass(progress ? &progress->cancel : nullptr);
        if (progress && progress->cancel.load())
            return false;
        if (mode.load() == GpuFailureOnce) {
            mode.store(Real);
            // As the GPU twin fails: the flag of the caller's progress object,
            // the layer's retry, the cancel flag.
            GPGPU::OpenCLlayout::Inst().setRetry();
            if (progress) {
                progress->gpuFailed.store(true);
                progress->cancel.store(true);
            }
            failLatch.pass(nullptr);
            return false;
        }
        if (mode.load() == CancelledByUser) {
            mode.store(Real);
            if (progress)
                progress->cancel.store(true);
            return false;
        }
        if (mode.load() == Monotone) {
            message = "Monotone color image";
            return false;
        }
        return ClarifexFastLaplace::RunCore(progress, level, message);
    }
    ISettings* PresetStore() const override { return store; }
    void ShowRunWarning(const QString& text) override
    {
        ++warnings;
        if (onWarning)
            onWarning(text);
    }
};

// Waits, processing events, until `done` or about ten seconds passed.
inline bool waitFor(const std::function<bool()>& done, int ms = 10000)
{
    for (int i = 0; i < ms / 5; ++i) {
        if (done())
            return true;
        QTest::qWait(5);
    }
    return done();
}

class ClarifexWorkSpaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_unique<QSettings>(dir.filePath("ombri.ini"), QSettings::IniFormat);
        settings = std::make_unique<TSettings<QSettings>>(store.get());
    }
    void TearDown() override
    {
        if (ws)
            ws->SetFilter(SmartPtr<WorkSpaceFilter>());
        ws.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // 8-bit samples, or 16-bit ones (`wide`) whose low byte varies too.
    void makeWorkSpace(int w, int h, bool wide = false)
    {
        ws = std::make_unique<WorkSpace>(std::make_unique<SceneGraphAdapter>());
        ws->SetViewSide(std::make_unique<WorkSpaceViewSide>());
        DataStorage::ChannelSet rgb = DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpace::RGB, false);
        SharedPtr<DataStorage::PixelPlane> image(new DataStorage::PixelPlane(
            rgb, wide ? DataStorage::ctUInt16 : DataStorage::ctUInt8, SizeT<int>(w, h)));
        std::vector<uint8_t> row(static_cast<size_t>(w) * static_cast<size_t>(h));
        std::vector<uint16_t> wideRow(wide ? row.size() : 0);
        int k = 0;
        for (DataStorage::Channel c : rgb) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int v = (x * 3 + y * 5 + k * 70 + (x * y) % 37) % 256;
                    row[size_t(y) * size_t(w) + size_t(x)] = uint8_t(v);
                    if (wide)
                        wideRow[size_t(y) * size_t(w) + size_t(x)] = uint16_t(v * 256 + (x * 7 + y * 13) % 256);
                }
            if (wide)
                DataStorage::setData(*image->channelReadWrite(c), RectT<int>(0, 0, w, h), wideRow.data(),
                                     unsigned(w) * 2u);
            else
                DataStorage::setData(*image->channelReadWrite(c), RectT<int>(0, 0, w, h), row.data(), unsigned(w));
            ++k;
        }
        snapshots_t out;
        UserCommands::CreateDocument(out, ltRaster, image, QImage(), 72, *settings);
        ws->SetDocuments(out, "image", true);
    }

    SmartPtr<FakeClarifex> makeFilter()
    {
        SmartPtr<FakeClarifex> f(new FakeClarifex(settings.get()));
        f->setModeControl(mcMainWindow);
        f->RestoreParameters(*settings, false);
        return f;
    }

    // Binds the filter and waits for its first run to end.
    void bind(const SmartPtr<FakeClarifex>& f, bool waitFirstRun = true)
    {
        ws->SetFilter(SmartPtr<WorkSpaceFilter>(f.get()));
        if (waitFirstRun)
            ASSERT_TRUE(waitFor([&] { return f->runs.load() >= 1 && f->jobKind() == 0 && !f->jobBusy(); }));
    }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<TSettings<QSettings>> settings;
    std::unique_ptr<WorkSpace> ws;
};

} // namespace ModesTest
