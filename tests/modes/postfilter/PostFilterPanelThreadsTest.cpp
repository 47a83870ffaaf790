// The post-processing panel as a post filter: its worker and histogram
// thread against the plane processed directly, every stop path while a tile
// delivery is pending, late rectangles, reconnections and the panel's
// destruction.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QThread>
#include <functional>
#include <thread>
#include "gui/OmbriParam.h"
#include "gui/SkinnedSlider.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <tuple>
#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "modes/postfilter/CalcHistogram_Thr.h"
#include "modes/postfilter/MakeData_Thr.h"
#include "modes/postfilter/PostFilterTiles.h"
#include "modes/postfilter/PostFilterUi.h"
#include "modes/postfilter/ValueTable.h"

// The threads' stage hooks, set while the threads stand still.
namespace Ombri {
namespace GUI {
namespace PostFilter {

struct PostFilterThreadsTestAccess {
    static void setHook(const MakeData_Thr& worker, std::function<void(MakeData_Thr::Stage)> hook)
    {
        const_cast<MakeData_Thr&>(worker).m_stageHook = std::move(hook);
    }
    static void setHook(const CalcHistogram_Thr& thread, std::function<void(CalcHistogram_Thr::Stage)> hook)
    {
        const_cast<CalcHistogram_Thr&>(thread).m_stageHook = std::move(hook);
    }
    // Wakes a worker that waits for its queue to be taken, whatever the stop
    // paths did: a test that finds a stop path stuck gets it going again.
    static void wakeWorker(const MakeData_Thr& worker)
    {
        std::unique_lock<std::mutex> lock(worker.m_mutex);
        const_cast<MakeData_Thr&>(worker).m_delivered.notify_all();
    }
};

} // namespace PostFilter
} // namespace GUI
} // namespace Ombri

namespace ModesTest {
namespace PostFilterPanelThreadsTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::GUI::PostFilter;

const ChannelSet kRgb = ChannelSet::standardChannels(ColorSpace::RGB, false);

// A new plane each call; its samples are worked out once per size and seed
// (the fixture's 1100 x 1050 photo took a quarter of the stop-path test's time
// in this unoptimised file, made again for each of its fifteen panels).
PixelPlane rgbPlane(int w, int h, unsigned seed)
{
    static std::map<std::tuple<int, int, unsigned>, std::vector<uint8_t>> made;
    std::vector<uint8_t>& px = made[std::make_tuple(w, h, seed)];
    if (px.empty()) {
        px.resize(size_t(w) * size_t(h) * 3);
        std::mt19937 rng(seed);
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = uint8_t((i / 3 % size_t(w)) * 255 / size_t(w) / 2 + rng() % 128);
    }
    PixelPlane p(kRgb, ctUInt8, SizeT<int>(w, h));
    setData(p, RectT<int>(0, 0, w, h), px.data(), unsigned(w * 3), p.pixelFormat(cfColor));
    return p;
}

std::vector<uint8_t> pixels(const DataPyramid& d)
{
    const SizeT<int> s = d.level(0).size;
    std::vector<uint8_t> v(size_t(s.width) * size_t(s.height) * 3);
    getData(d, RectT<int>(0, 0, s.width, s.height), v.data(), unsigned(s.width * 3), PixelFormat(kRgb, ctUInt8));
    return v;
}

std::vector<uint8_t> pixels(const PixelPlane& p)
{
    std::vector<uint8_t> v(size_t(p.size.width) * size_t(p.size.height) * 3);
    getData(p, RectT<int>(0, 0, p.size.width, p.size.height), v.data(), unsigned(p.size.width * 3),
            PixelFormat(kRgb, ctUInt8));
    return v;
}

// The plane through the tables of the settings, in one tile.
std::vector<uint8_t> direct(const PixelPlane& p, const std::vector<channelOption>& levels,
                            const adjustParamSet& adjust)
{
    std::vector<uint8_t> v = pixels(p);
    s_valueTable t;
    t.makeTable(ctUInt8, levels, adjust);
    TileContext c;
    c.table = &t;
    c.colorSpace = ColorSpace::RGB;
    c.hasSaturation = !t.saturationTable.empty();
    const PixelFormat f(kRgb, ctUInt8);
    c.bindFormat(f);
    ProcessTileU8(c, RectT<int>(0, 0, p.size.width, p.size.height), v.data(), nullptr, f, nullptr);
    return v;
}

// Sets the panel's Brightness control as the user would (a committed value).
void setBrightness(PostFilterUi& panel, double v)
{
    auto* p = panel.findChild<OmbriParam*>("adjustBrightness");
    ASSERT_NE(p, nullptr);
    p->sliderBox()->setValue(int(std::lround(v * 100)));
    p->ParamBoxEndEditing();
}

void waitUntil(const std::function<bool()>& f)
{
    for (int i = 0; i < 20000 && !f(); ++i) {
        QCoreApplication::processEvents();
        QThread::usleep(200);
    }
}

struct Fixture {
    PixelPlane plane = rgbPlane(1100, 1050, 1);
    DataPyramid pyramid{kRgb, ctUInt8, SizeT<int>(1100, 1050), SmartPtr<CMM::cProfile>()};
};

TEST(PostFilterPanelThreads, IdentityCopiesWithoutAWorker)
{
    Fixture f;
    PostFilterUi panel;
    panel.ConnectData(f.plane, f.pyramid);
    panel.SourceChanged(RectT<int>(0, 0, 1100, 1050));
    EXPECT_FALSE(panel.worker().isRunning());
    EXPECT_FALSE(panel.worker().busy());
    EXPECT_EQ(pixels(f.pyramid), pixels(f.plane));
    panel.WaitProcessEnd(false);
}

TEST(PostFilterPanelThreads, SaveHoldsEverySettingAndChange)
{
    Fixture f;
    PostFilterUi panel;
    panel.ConnectData(f.plane, f.pyramid);
    setBrightness(panel, 0.4);
    EXPECT_NE(panel.adjust().brightness, 0.0f);
    // A partial change while the worker runs, then the wait of a save.
    uint8_t v = 7;
    f.plane.channelReadWrite(Channel::Red)->fillRect(RectT<int>(100, 100, 300, 300), &v);
    panel.SourceChanged(RectT<int>(100, 100, 300, 300));
    panel.WaitProcessEnd(false);
    EXPECT_FALSE(panel.InProcessing());
    EXPECT_EQ(pixels(f.pyramid), direct(f.plane, panel.levels(), panel.adjust()));
}

TEST(PostFilterPanelThreads, PartialChangeMergesWithoutRestartWholeImageRestarts)
{
    Fixture f;
    PostFilterUi panel;
    std::atomic<int> starts{0}, finishes{0};
    QObject::connect(&panel.worker(), &QThread::started, [&] { ++starts; });
    QObject::connect(&panel.worker(), &MakeData_Thr::runFinished, [&](int) { ++finishes; });
    panel.ConnectData(f.plane, f.pyramid);
    setBrightness(panel, -0.5);
    waitUntil([&] { return panel.worker().deliveryPending(); });
    ASSERT_TRUE(panel.worker().isRunning());
    const int before = starts.load();
    panel.SourceChanged(RectT<int>(10, 10, 50, 50));
    EXPECT_EQ(starts.load(), before) << "a running worker takes the new part over";
    panel.SourceChanged(RectT<int>(0, 0, 1100, 1050));
    // QThread::started comes from the new thread.
    waitUntil([&] { return starts.load() > before; });
    EXPECT_EQ(starts.load(), before + 1) << "the whole image starts over";
    panel.WaitProcessEnd(false);
    EXPECT_EQ(pixels(f.pyramid), direct(f.plane, panel.levels(), panel.adjust()));
    EXPECT_GE(finishes.load(), 1);
}

TEST(PostFilterPanelThreads, SettingsChangeMidRunCancelsAndRebuilds)
{
    Fixture f;
    PostFilterUi panel;
    std::atomic<int> finishes{0};
    QObject::connect(&panel.worker(), &MakeData_Thr::runFinished, [&](int) { ++finishes; });
    panel.ConnectData(f.plane, f.pyramid);
    setBrightness(panel, 0.3);
    waitUntil([&] { return panel.worker().deliveryPending(); });
    setBrightness(panel, -0.6);
    EXPECT_EQ(finishes.load(), 0) << "the cancelled run reports nothing";
    EXPECT_TRUE(panel.worker().valueTable().valid);
    EXPECT_NEAR(panel.worker().valueTable().tables[0][255], 1.0f - 0.3f, 1e-6);
    panel.WaitProcessEnd(false);
    EXPECT_EQ(pixels(f.pyramid), direct(f.plane, panel.levels(), panel.adjust()));
}

// Every stop path while the worker waits in a delivery: returns (no
// deadlock), and no tile of the stopped run is written afterwards.
TEST(PostFilterPanelThreads, StopPathsWithAPendingDelivery)
{
    const char* paths[] = {"WaitProcessEnd(true)", "DisconnectData", "SourceChanged(whole)", "optionChanged",
                           "destructor"};
    std::mt19937 rng(3);
    for (int round = 0; round < 3; ++round)
        for (const char* path : paths) {
            Fixture f;
            const std::vector<uint8_t> before = pixels(f.pyramid);
            auto panel = std::make_unique<PostFilterUi>();
            panel->ConnectData(f.plane, f.pyramid);
            setBrightness(*panel, 0.5);
            if (round == 0)
                waitUntil([&] { return panel->worker().deliveryPending(); });
            else
                QThread::usleep(rng() % 3000);
            const std::string name = path;
            if (name == "WaitProcessEnd(true)")
                panel->WaitProcessEnd(true);
            else if (name == "DisconnectData")
                panel->DisconnectData();
            else if (name == "SourceChanged(whole)")
                panel->SourceChanged(RectT<int>(0, 0, 1100, 1050));
            else if (name == "optionChanged")
                panel->optionChanged();
            else
                panel.reset();
            const std::vector<uint8_t> stopped = pixels(f.pyramid);
            // The delivery left queued must be dropped.
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents();
            if (name == "WaitProcessEnd(true)" || name == "DisconnectData" || name == "destructor") {
                EXPECT_EQ(pixels(f.pyramid), stopped) << path << " round " << round;
                if (panel && name == "WaitProcessEnd(true)") {
                    panel->WaitProcessEnd(false);
                    EXPECT_FALSE(panel->InProcessing());
                    EXPECT_FALSE(panel->worker().hasPending());
                }
            } else {
                panel->WaitProcessEnd(false);
                EXPECT_EQ(pixels(f.pyramid), direct(f.plane, panel->levels(), panel->adjust())) << path;
            }
            (void)before;
        }
}

TEST(PostFilterPanelThreads, ReconnectionProcessesNothingOfTheOldOne)
{
    Fixture f;
    PostFilterUi panel;
    panel.ConnectData(f.plane, f.pyramid);
    setBrightness(panel, 0.5);
    waitUntil([&] { return panel.worker().deliveryPending(); });
    panel.SourceChanged(RectT<int>(10, 10, 60, 60));
    panel.DisconnectData();
    EXPECT_FALSE(panel.worker().hasPending());
    PixelPlane other = rgbPlane(300, 200, 9);
    DataPyramid pyr(kRgb, ctUInt8, SizeT<int>(300, 200), SmartPtr<CMM::cProfile>());
    panel.ConnectData(other, pyr);
    EXPECT_FALSE(panel.worker().hasPending());
    panel.WaitProcessEnd(false);
    // Nothing was asked of the new connection: its pyramid stays blank.
    EXPECT_EQ(pixels(pyr), std::vector<uint8_t>(300 * 200 * 3, 0));
    panel.SourceChanged(RectT<int>(0, 0, 300, 200));
    panel.WaitProcessEnd(false);
    // The same colour space: the settings survive the reconnection.
    EXPECT_NE(panel.adjust().brightness, 0.0f);
    EXPECT_EQ(pixels(pyr), direct(other, panel.levels(), panel.adjust()));
}

TEST(PostFilterPanelThreads, HistogramShownAfterEachShortRun)
{
    PixelPlane plane = rgbPlane(200, 150, 4);
    DataPyramid pyr(kRgb, ctUInt8, SizeT<int>(200, 150), SmartPtr<CMM::cProfile>());
    PostFilterUi panel;
    int shown = 0;
    QObject::connect(&panel, &PostFilterUi::histogramShown, [&] { ++shown; });
    panel.ConnectData(plane, pyr);
    for (int i = 0; i < 30; ++i) {
        panel.SourceChanged(RectT<int>(0, 0, 200, 150));
        panel.WaitProcessEnd(false);
        ASSERT_FALSE(panel.statistics().empty()) << "run " << i;
    }
    EXPECT_GE(shown, 30);
    long long total = 0;
    for (const auto& s : panel.statistics())
        if (s.id == Channel::Red)
            for (int b : s.bins)
                total += b;
    EXPECT_EQ(total, 200 * 150);
}

// A mode's visible-area job writing the live plane while both threads run on
// snapshots; then a settings change during that job.
TEST(PostFilterPanelThreads, JobWritingThePlaneWhileThreadsRun)
{
    Fixture f;
    PostFilterUi panel;
    panel.ConnectData(f.plane, f.pyramid);
    setBrightness(panel, 0.2);
    // The mode reports a change while its job stands still, then starts a
    // visible-area job that writes the plane without stopping the panel.
    panel.SourceChanged(RectT<int>(1000, 1000, 1500, 1200));
    const PixelPlane snapshot = f.plane;
    std::atomic<bool> stop{false};
    std::thread job([&] {
        uint8_t v = 0;
        for (int i = 0; !stop.load() && i < 200; ++i, ++v)
            f.plane.channelReadWrite(Channel::Green)->fillRect(RectT<int>(0, 0, 700, 700), &v);
    });
    setBrightness(panel, -0.2);
    panel.WaitProcessEnd(false);
    stop.store(true);
    job.join();
    EXPECT_EQ(pixels(f.pyramid), direct(snapshot, panel.levels(), panel.adjust()))
        << "the pyramid follows the snapshot, not the plane being written";
    // The histogram counts the snapshot too.
    std::vector<long long> want(256, 0);
    const std::vector<uint8_t> px = pixels(snapshot);
    for (size_t i = 1; i < px.size(); i += 3)
        ++want[px[i]];
    bool found = false;
    for (const auto& st : panel.statistics())
        if (st.id == Channel::Green) {
            found = true;
            ASSERT_EQ(st.bins.size(), 256u);
            for (int b = 0; b < 256; ++b)
                ASSERT_EQ(st.bins[size_t(b)], want[size_t(b)]) << "green bin " << b;
        }
    EXPECT_TRUE(found);
}

// A histogram count started while a mode's job writes the plane (the last
// count was stopped, then a resize redraws) counts the snapshot.
TEST(PostFilterPanelThreads, HistogramStartedDuringAJobCountsTheSnapshot)
{
    Fixture f;
    PostFilterUi panel;
    panel.ConnectData(f.plane, f.pyramid);
    panel.SourceChanged(RectT<int>(0, 0, 1100, 1050));
    panel.WaitProcessEnd(true);
    ASSERT_TRUE(panel.statistics().empty());
    const PixelPlane snapshot = f.plane;
    std::atomic<bool> started{false};
    std::thread job([&] {
        uint8_t v = 200;
        f.plane.channelReadWrite(Channel::Green)->fillRect(RectT<int>(0, 0, 1100, 1050), &v);
        started.store(true);
    });
    while (!started.load())
        QThread::usleep(100);
    QResizeEvent ev(QSize(320, 400), QSize(300, 400));
    QCoreApplication::sendEvent(&panel, &ev);
    panel.WaitProcessEnd(false);
    job.join();
    std::vector<long long> want(256, 0);
    const std::vector<uint8_t> px = pixels(snapshot);
    for (size_t i = 1; i < px.size(); i += 3)
        ++want[px[i]];
    bool found = false;
    for (const auto& st : panel.statistics())
        if (st.id == Channel::Green) {
            found = true;
            ASSERT_EQ(st.bins.size(), 256u);
            for (int b = 0; b < 256; ++b)
                ASSERT_EQ(st.bins[size_t(b)], want[size_t(b)]) << "green bin " << b;
        }
    EXPECT_TRUE(found);
}

// A delivery of an earlier run finds the current run's blocks queued: it
// writes nothing and leaves them to the current run's own delivery.
TEST(PostFilterPanelThreads, StaleDeliveryIsDropped)
{
    Fixture f;
    PostFilterUi panel;
    panel.ConnectData(f.plane, f.pyramid);
    setBrightness(panel, 0.5);
    waitUntil([&] { return panel.worker().deliveryPending(); });
    ASSERT_TRUE(panel.worker().deliveryPending());
    const std::vector<uint8_t> before = pixels(f.pyramid);
    panel.updateMakedData(QRect(0, 0, 64, 64), panel.worker().currentRun() - 1);
    EXPECT_EQ(pixels(f.pyramid), before) << "a stale delivery wrote tiles";
    EXPECT_TRUE(panel.worker().deliveryPending());
    panel.WaitProcessEnd(false);
    EXPECT_EQ(pixels(f.pyramid), direct(f.plane, panel.levels(), panel.adjust()));
}

// Rectangles reported around the moment the worker leaves its loop, without
// a save's wait afterwards: the events alone bring every one of them into the
// pyramid.
TEST(PostFilterPanelThreads, LateRectangleIsProcessed)
{
    PixelPlane plane = rgbPlane(256, 192, 5);
    DataPyramid pyr(kRgb, ctUInt8, SizeT<int>(256, 192), SmartPtr<CMM::cProfile>());
    PostFilterUi panel;
    panel.ConnectData(plane, pyr);
    setBrightness(panel, 0.3);
    panel.WaitProcessEnd(false);
    std::mt19937 rng(11);
    for (int round = 0; round < 60; ++round) {
        uint8_t v = uint8_t(round * 37);
        plane.channelReadWrite(Channel::Red)->fillRect(RectT<int>(0, 0, 256, 64), &v);
        panel.SourceChanged(RectT<int>(0, 0, 256, 64));
        QThread::usleep(rng() % 400);
        const int x = int(rng() % 200);
        plane.channelReadWrite(Channel::Blue)->fillRect(RectT<int>(x, 100, x + 40, 140), &v);
        panel.SourceChanged(RectT<int>(x, 100, x + 40, 140));
        waitUntil([&] { return !panel.InProcessing() && !panel.worker().hasPending(); });
        ASSERT_FALSE(panel.worker().hasPending()) << "round " << round;
        ASSERT_FALSE(panel.InProcessing()) << "round " << round;
        ASSERT_EQ(pixels(pyr), direct(plane, panel.levels(), panel.adjust())) << "round " << round;
    }
}

// A resize (or a style change) redraws the histogram while a new count runs:
// it shows nothing half-counted, and the count's own report shows the result.
TEST(PostFilterPanelThreads, HistogramReadWhileAResizeArrivesMidRun)
{
    PixelPlane plane = rgbPlane(2400, 1800, 6);
    DataPyramid pyr(kRgb, ctUInt8, SizeT<int>(2400, 1800), SmartPtr<CMM::cProfile>());
    PostFilterUi panel;
    panel.resize(300, 400);
    panel.ConnectData(plane, pyr);
    const auto totalsComplete = [&] {
        for (const auto& st : panel.statistics()) {
            if (st.id != Channel::Red && st.id != Channel::Green && st.id != Channel::Blue)
                continue;
            long long total = 0;
            for (int b : st.bins)
                total += b;
            if (total != 2400LL * 1800LL)
                return false;
        }
        return true;
    };
    int midRun = 0;
    for (int round = 0; round < 4; ++round) {
        panel.SourceChanged(RectT<int>(0, 0, 2400, 1800));
        for (int k = 0; k < 6 && panel.histogramThread().isRunning(); ++k) {
            QResizeEvent ev(QSize(300 + k, 400), QSize(300, 400));
            QCoreApplication::sendEvent(&panel, &ev);
            if (panel.histogramThread().isRunning())
                ++midRun;
            ASSERT_TRUE(totalsComplete()) << "a half-counted histogram was shown, round " << round;
            QThread::usleep(500);
        }
        panel.WaitProcessEnd(false);
        ASSERT_FALSE(panel.statistics().empty()) << "round " << round;
        ASSERT_TRUE(totalsComplete()) << "round " << round;
    }
    EXPECT_GT(midRun, 0) << "no resize arrived while a count ran";
}

TEST(PostFilterPanelThreads, DestroyedAfterRunsOfBothThreads)
{
    Fixture f;
    auto panel = std::make_unique<PostFilterUi>();
    panel->ConnectData(f.plane, f.pyramid);
    setBrightness(*panel, 0.1);
    panel->WaitProcessEnd(false);
    QPointer<QThread> w(const_cast<MakeData_Thr*>(&panel->worker()));
    QPointer<QThread> h(const_cast<CalcHistogram_Thr*>(&panel->histogramThread()));
    panel.reset();
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(h.isNull());
}

// ---- interleavings forced at the threads' stages ----------------------------

using WorkerStage = MakeData_Thr::Stage;
using HistogramStage = CalcHistogram_Thr::Stage;
using Access = PostFilterThreadsTestAccess;

// Far longer than any step here takes; reached only when a fault keeps a
// thread waiting for something that never comes.
constexpr std::chrono::seconds kBound(10);

// Opens once; any thread waits for it, never longer than kBound.
class Gate {
public:
    void open()
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_cv.notify_all();
    }
    bool isOpen()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_open;
    }
    bool wait(std::chrono::milliseconds bound = kBound)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, bound, [&] { return m_open; });
    }
    // On the GUI thread, whose events the threads may be waiting for.
    bool waitProcessingEvents()
    {
        const auto end = std::chrono::steady_clock::now() + kBound;
        while (std::chrono::steady_clock::now() < end) {
            if (wait(std::chrono::milliseconds(1)))
                return true;
            QCoreApplication::processEvents();
        }
        return isOpen();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

// Processes events until the condition holds; false when it never did.
bool eventually(const std::function<bool()>& f)
{
    const auto end = std::chrono::steady_clock::now() + kBound;
    while (!f()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        QCoreApplication::processEvents();
        QThread::usleep(200);
    }
    return true;
}

// The first pixel where the pyramid and the expected pixels differ.
std::string firstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, int width)
{
    if (got.size() != want.size())
        return "sizes differ";
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i]) {
            const size_t px = i / 3;
            return "first difference at (" + std::to_string(px % size_t(width)) + ", " +
                   std::to_string(px / size_t(width)) + ") channel " + std::to_string(i % 3) + ": " +
                   std::to_string(got[i]) + " instead of " + std::to_string(want[i]);
        }
    return {};
}

// Calls a stop path; false when it stayed stuck waiting for a worker that
// nothing released, which a watchdog then wakes (once: the path may destroy
// the worker as soon as it ends).
bool stopsUnaided(const MakeData_Thr& worker, const std::function<void()>& stop)
{
    Gate returned;
    std::atomic<bool> stuck{false};
    std::thread watchdog([&] {
        // A stop takes microseconds; this bound is met only by a fault.
        if (returned.wait(std::chrono::seconds(5)))
            return;
        stuck.store(true);
        Access::wakeWorker(worker);
    });
    stop();
    returned.open();
    watchdog.join();
    return !stuck.load();
}

// Every stop path, called while the worker waits for its finished blocks to
// be taken (the GUI thread processes no event, so they stay queued): the
// stop releases it without an event loop, and the queued delivery writes
// nothing afterwards.
TEST(PostFilterThreadStages, StopPathsReleaseTheWorkerWaitingForItsDelivery)
{
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<PostFilterUi>&)> stop;
        bool reprocesses;
    };
    const Case cases[] = {
        {"WaitProcessEnd(true)", [](std::unique_ptr<PostFilterUi>& p) { p->WaitProcessEnd(true); }, false},
        {"DisconnectData", [](std::unique_ptr<PostFilterUi>& p) { p->DisconnectData(); }, false},
        {"SourceChanged(whole)", [](std::unique_ptr<PostFilterUi>& p) { p->SourceChanged(RectT<int>(0, 0, 300, 200)); },
         true},
        {"optionChanged", [](std::unique_ptr<PostFilterUi>& p) { p->optionChanged(); }, true},
        {"destructor", [](std::unique_ptr<PostFilterUi>& p) { p.reset(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gate awaiting;
        PixelPlane plane = rgbPlane(300, 200, 2);
        DataPyramid pyr(kRgb, ctUInt8, SizeT<int>(300, 200), SmartPtr<CMM::cProfile>());
        const std::vector<uint8_t> blank = pixels(pyr);
        auto panel = std::make_unique<PostFilterUi>();
        const MakeData_Thr* worker = &panel->worker();
        Access::setHook(*worker, [&](WorkerStage s) {
            if (s == WorkerStage::AwaitingDelivery)
                awaiting.open();
        });
        panel->ConnectData(plane, pyr);
        setBrightness(*panel, 0.5);
        ASSERT_TRUE(awaiting.wait()) << "the worker never waited for its delivery";
        ASSERT_TRUE(panel->worker().deliveryPending());

        EXPECT_TRUE(stopsUnaided(*worker, [&] { c.stop(panel); }))
            << "the stop path waited for a worker that nothing released";

        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        if (!c.reprocesses) {
            const std::string diff = firstDifference(pixels(pyr), blank, 300);
            EXPECT_TRUE(diff.empty()) << "a block of the stopped run was written: " << diff;
        } else {
            panel->WaitProcessEnd(false);
            const std::string diff =
                firstDifference(pixels(pyr), direct(plane, panel->levels(), panel->adjust()), 300);
            EXPECT_TRUE(diff.empty()) << diff;
        }
    }
}

// A rectangle reported just after the worker found the pending region empty
// and left its loop, while its thread has not yet returned: the report finds
// the worker stopped, waits for the thread to return and starts it again, so
// the rectangle reaches the pyramid without a save's wait.
TEST(PostFilterThreadStages, RectangleReportedWhileTheWorkerLeavesIsProcessed)
{
    PixelPlane plane = rgbPlane(256, 192, 5);
    DataPyramid pyr(kRgb, ctUInt8, SizeT<int>(256, 192), SmartPtr<CMM::cProfile>());
    Gate left, resume;
    std::atomic<bool> armed{false};
    PostFilterUi panel;
    Access::setHook(panel.worker(), [&](WorkerStage s) {
        if (s == WorkerStage::LeftLoop && armed.exchange(false)) {
            left.open();
            resume.wait();
        } else if (s == WorkerStage::AwaitingReturn && left.isOpen()) {
            // The GUI thread waits for the held thread: let it return.
            resume.open();
        }
    });
    panel.ConnectData(plane, pyr);
    setBrightness(panel, 0.3);
    panel.WaitProcessEnd(false);

    uint8_t v = 11;
    plane.channelReadWrite(Channel::Red)->fillRect(RectT<int>(0, 0, 256, 64), &v);
    armed.store(true);
    panel.SourceChanged(RectT<int>(0, 0, 256, 64));
    ASSERT_TRUE(left.waitProcessingEvents()) << "the worker never left its loop";

    v = 222;
    plane.channelReadWrite(Channel::Blue)->fillRect(RectT<int>(60, 100, 100, 140), &v);
    panel.SourceChanged(RectT<int>(60, 100, 100, 140));
    // The report may have started nothing: the held thread returns now.
    resume.open();

    EXPECT_TRUE(eventually([&] { return !panel.InProcessing(); }))
        << "the worker stays busy: the start was lost on a thread still returning";
    EXPECT_FALSE(panel.worker().hasPending()) << "the rectangle reported as the worker left was never processed";
    const std::string diff = firstDifference(pixels(pyr), direct(plane, panel.levels(), panel.adjust()), 256);
    EXPECT_TRUE(diff.empty()) << diff;
}

// A save's wait after a stop that left work pending (a rectangle reported
// while the stopped run was busy) restarts the worker and returns only when
// the pyramid holds it.
TEST(PostFilterThreadStages, SavesWaitRestartsWorkLeftPendingByAStop)
{
    PixelPlane plane = rgbPlane(256, 192, 7);
    DataPyramid pyr(kRgb, ctUInt8, SizeT<int>(256, 192), SmartPtr<CMM::cProfile>());
    Gate taken, cancelled;
    std::atomic<bool> armed{false};
    PostFilterUi panel;
    Access::setHook(panel.worker(), [&](WorkerStage s) {
        if (s == WorkerStage::RectTaken && armed.exchange(false)) {
            taken.open();
            cancelled.wait();
        } else if (s == WorkerStage::Cancelling && taken.isOpen()) {
            cancelled.open();
        }
    });
    panel.ConnectData(plane, pyr);
    setBrightness(panel, -0.3);
    panel.WaitProcessEnd(false);

    // A report of an unchanged area keeps the worker busy...
    armed.store(true);
    panel.SourceChanged(RectT<int>(0, 0, 64, 64));
    ASSERT_TRUE(taken.wait());
    // ...while a real change is merged into its pending region.
    uint8_t v = 3;
    plane.channelReadWrite(Channel::Green)->fillRect(RectT<int>(100, 50, 200, 150), &v);
    panel.SourceChanged(RectT<int>(100, 50, 200, 150));
    panel.WaitProcessEnd(true);
    ASSERT_TRUE(panel.worker().hasPending());

    panel.WaitProcessEnd(false);
    EXPECT_FALSE(panel.worker().hasPending()) << "the save's wait returned with work pending";
    EXPECT_FALSE(panel.InProcessing());
    const std::string diff = firstDifference(pixels(pyr), direct(plane, panel.levels(), panel.adjust()), 256);
    EXPECT_TRUE(diff.empty()) << "the save's wait left the change out: " << diff;
}

// A run stopped after it took a rectangle (before processing it, or with its
// blocks processed and not yet delivered) gives the rectangle back: the next
// start, from a save's wait or from the next change, processes it.
TEST(PostFilterThreadStages, StoppedRunGivesBackWhatItHadTaken)
{
    struct Case {
        const char* name;
        bool holdWhenTaken; // else: its blocks queued, not delivered
        bool nextBySave;    // else: by the next reported change
    };
    const Case cases[] = {
        {"taken, then a save", true, true},
        {"taken, then a change", true, false},
        {"processed, then a save", false, true},
        {"processed, then a change", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPlane plane = rgbPlane(256, 192, 8);
        DataPyramid pyr(kRgb, ctUInt8, SizeT<int>(256, 192), SmartPtr<CMM::cProfile>());
        Gate reached, cancelled;
        std::atomic<bool> armed{false};
        PostFilterUi panel;
        Access::setHook(panel.worker(), [&](WorkerStage s) {
            if (s == WorkerStage::Cancelling) {
                if (reached.isOpen())
                    cancelled.open();
                return;
            }
            if (!armed.load())
                return;
            if (c.holdWhenTaken && s == WorkerStage::RectTaken) {
                armed.store(false);
                reached.open();
                cancelled.wait();
            } else if (!c.holdWhenTaken && s == WorkerStage::AwaitingDelivery) {
                armed.store(false);
                reached.open();
            }
        });
        panel.ConnectData(plane, pyr);
        setBrightness(panel, 0.25);
        panel.WaitProcessEnd(false);

        uint8_t v = 250;
        plane.channelReadWrite(Channel::Red)->fillRect(RectT<int>(30, 20, 230, 170), &v);
        armed.store(true);
        panel.SourceChanged(RectT<int>(30, 20, 230, 170));
        // No event processed: the blocks of the second kind stay queued.
        ASSERT_TRUE(reached.wait());
        ASSERT_TRUE(stopsUnaided(panel.worker(), [&] { panel.WaitProcessEnd(true); }));
        EXPECT_TRUE(panel.worker().hasPending())
            << "the rectangle the stopped run had taken is neither pending nor in the pyramid";

        if (c.nextBySave) {
            panel.WaitProcessEnd(false);
        } else {
            v = 1;
            plane.channelReadWrite(Channel::Blue)->fillRect(RectT<int>(0, 180, 16, 192), &v);
            panel.SourceChanged(RectT<int>(0, 180, 16, 192));
            EXPECT_TRUE(eventually([&] { return !panel.InProcessing(); }));
        }
        EXPECT_FALSE(panel.worker().hasPending()) << "the given-back rectangle was not processed";
        const std::string diff = firstDifference(pixels(pyr), direct(plane, panel.levels(), panel.adjust()), 256);
        EXPECT_TRUE(diff.empty()) << diff;
    }
}

// The histogram's report handled while its thread still returns (held there):
// the panel waits for the thread and shows the result, rather than finding
// the thread running and dropping it.
TEST(PostFilterThreadStages, HistogramReportHandledWhileTheThreadReturns)
{
    PixelPlane plane = rgbPlane(200, 150, 4);
    DataPyramid pyr(kRgb, ctUInt8, SizeT<int>(200, 150), SmartPtr<CMM::cProfile>());
    Gate resume, shown;
    bool resultShown = false;
    PostFilterUi panel;
    Access::setHook(panel.histogramThread(), [&](HistogramStage s) {
        if (s == HistogramStage::Reported)
            resume.wait();
        else if (s == HistogramStage::AwaitingReturn)
            resume.open();
    });
    QObject::connect(&panel, &PostFilterUi::histogramShown, [&] {
        resultShown = !panel.statistics().empty();
        shown.open();
        resume.open();
    });
    // The connection counts the histogram.
    panel.ConnectData(plane, pyr);
    ASSERT_TRUE(shown.waitProcessingEvents());
    EXPECT_TRUE(resultShown) << "the result reported by a thread still returning was dropped";
    panel.WaitProcessEnd(false);
    long long total = -1;
    for (const auto& st : panel.statistics())
        if (st.id == Channel::Red) {
            total = 0;
            for (int b : st.bins)
                total += b;
        }
    EXPECT_EQ(total, 200 * 150);
}

} // namespace

} // namespace PostFilterPanelThreadsTestFile
} // namespace ModesTest
