// Display texels of 128x128 nodes of a 4096x4096 8-bit RGBA level: read
// directly (mode 0), converted to another RGB profile (mode 1, first call and
// repeat), against one-thread memcpy of the texel bytes and the bridge's
// converter alone; and nodes filled with upload per 1/30 s of the GUI
// thread's processor time (needs an X server: run under xvfb-run with
// QT_QPA_PLATFORM=xcb).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <cstring>
#include <memory>
#include <vector>

#include "cmm/cGammaTable.h"
#include "datastorage/colorbridge/ManagerCMM.h"
#include "datastorage/planes/DataPyramid.h"
#include "gpu/GPUWidget.h"
#include "gpu/TextureCacheEntry.h"
#include "gpu/TextureGrid.h"

using namespace Ombri;
using namespace Ombri::GPU;
using namespace Ombri::DataStorage;
using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace {

constexpr int kSide = 4096;
constexpr int kNode = 128;
// 4096 / 128 = 32 nodes a side, so 1,024 in all. Loops that take node indices modulo this visit
// the whole level before repeating.
constexpr int kNodes = (kSide / kNode) * (kSide / kNode);

// Builds the level once, on the first call, and hands the same object to each benchmark, so none
// of them may change its pixels. The first caller pays for the build, which is why the calls stand
// before the timed loops.
DataPyramid& level()
{
    static std::unique_ptr<DataPyramid> p = [] {
        const PixelFormat f(ChannelSet{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, ctUInt8);
        std::unique_ptr<DataPyramid> q(new DataPyramid(f, SizeT<int>(kSide, kSide),
                                                       ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"))));
        std::vector<unsigned char> row(size_t(kSide) * 4);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                unsigned char* px = row.data() + size_t(x) * 4;
                // The casts keep the low byte, so the pattern wraps and varies from pixel to
                // pixel. At x = 300, y = 2 the bytes are 2102 mod 256 = 54, then 66, 302 mod 256 =
                // 46, and 255 - 12 = 243. Alpha stays within 240 to 255.
                px[0] = static_cast<unsigned char>(x * 7 + y);
                px[1] = static_cast<unsigned char>(y * 3 + x / 5);
                px[2] = static_cast<unsigned char>(x ^ y);
                px[3] = static_cast<unsigned char>(255 - (x & 15));
            }
            setData(*q, RectT<int>(0, y, kSide, y + 1), row.data(), unsigned(row.size()), f);
        }
        return q;
    }();
    return *p;
}

// Red, blue and white match sRGB, but green lies at (0.21, 0.71) instead of (0.30, 0.60) and the
// curve is a plain 2.2 gamma. The profile therefore differs from the level's own, which makes an
// entry built with it convert. It is created once and shared.
SmartPtr<CMM::cProfile> wideRGB()
{
    static SmartPtr<CMM::cProfile> p = [] {
        CMM::sCIExyY white(0.3127f, 0.3290f, 1.0f);
        const CMM::sCIExyYTriple primaries{{0.64f, 0.33f, 1.0f}, {0.21f, 0.71f, 1.0f}, {0.15f, 0.06f, 1.0f}};
        CMM::cGammaTable curve;
        float gamma = 2.2f;
        curve.Build(1024, 1, &gamma);
        const CMM::cGammaTable curves[3] = {curve, curve, curve};
        return CMM::cProfile::CreateRGB(&white, &primaries, curves);
    }();
    return p;
}

// Numbers the nodes row by row and wraps after the last, so callers can pass a counter that just
// grows. Node 33 is column 1, row 1, giving (128, 128, 256, 256); node 1,024 is node 0 again.
RectT<int> nodeRect(int i)
{
    const int n = i % kNodes;
    const int c = n % (kSide / kNode), r = n / (kSide / kNode);
    return RectT<int>(c * kNode, r * kNode, c * kNode + kNode, r * kNode + kNode);
}

const ChannelSet kRGB{Channel::Red, Channel::Green, Channel::Blue};

// The source is one node's 128 x 128 x 4 = 65,536 bytes, copied over and over, so it tends to stay
// in the cache. ClobberMemory keeps the compiler from dropping the copies as unread.
void BM_MemcpyTexels(benchmark::State& state)
{
    std::vector<unsigned char> src(size_t(kNode) * kNode * 4, 1), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_MemcpyTexels);

// The same copy with the source taken in turn from each node's share of a
// buffer as large as the level (64 MB, more than the last-level cache), as
// GetData reads the level: each node's bytes come from memory, not the cache.
void BM_MemcpyTexelsUncachedSource(benchmark::State& state)
{
    const size_t node = size_t(kNode) * kNode * 4;
    std::vector<unsigned char> src(node * kNodes, 1), dst(node);
    int i = 0;
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data() + node * size_t(i++ % kNodes), node);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(node));
}
BENCHMARK(BM_MemcpyTexelsUncachedSource);

void BM_GetDataDirect(benchmark::State& state)
{
    DataPyramid& p = level();
    // The entry asks for the profile the level was built with, so its texels need no colour
    // conversion. It is made once, outside the timing.
    SmartPtr<cTextureGrid::sCacheEntry> e(
        new cTextureGrid::sCacheEntry(&p, kRGB, ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"))));
    std::vector<unsigned char> out(size_t(kNode) * kNode * 4);
    int i = 0;
    for (auto _ : state) {
        e->GetData(0, nodeRect(i++), out.data(), kNode * 4);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_GetDataDirect);

// The bridge's converter alone on the pixels of one node (already packed).
void BM_ConverterAlone(benchmark::State& state)
{
    DataPyramid& p = level();
    SmartPtr<cTextureGrid::sCacheEntry> e(new cTextureGrid::sCacheEntry(&p, kRGB, wideRGB()));
    std::vector<unsigned char> in(size_t(kNode) * kNode * 4), out(in.size());
    // Packs node 5, the pixels (640, 0) to (768, 128), once before the loop, in the level's format
    // with colour and auxiliary channels. The loop then times the transform without the read.
    getData(p.level(0), nodeRect(5), in.data(), kNode * 4, p.level(0).pixelFormat(cfColor | cfAuxiliary));
    for (auto _ : state) {
        // The length is in pixels, 16,384, not in bytes.
        e->processor->DoTransform(in.data(), out.data(), kNode * kNode);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_ConverterAlone);

// Every call converts a node not converted before (a fresh entry per pass
// over the level).
void BM_GetDataConvertedFirst(benchmark::State& state)
{
    DataPyramid& p = level();
    SmartPtr<cTextureGrid::sCacheEntry> e;
    std::vector<unsigned char> out(size_t(kNode) * kNode * 4);
    int i = 0;
    for (auto _ : state) {
        // The counter drives both this test and nodeRect, so a new entry arrives exactly when the
        // node numbers wrap. Replacing it at any other step would leave nodes already converted to
        // be met again. The swap is kept off the clock.
        if (i % kNodes == 0) {
            state.PauseTiming();
            e = new cTextureGrid::sCacheEntry(&p, kRGB, wideRGB());
            state.ResumeTiming();
        }
        e->GetData(0, nodeRect(i++), out.data(), kNode * 4);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_GetDataConvertedFirst);

void BM_GetDataConvertedRepeat(benchmark::State& state)
{
    DataPyramid& p = level();
    SmartPtr<cTextureGrid::sCacheEntry> e(new cTextureGrid::sCacheEntry(&p, kRGB, wideRGB()));
    std::vector<unsigned char> out(size_t(kNode) * kNode * 4);
    // One untimed pass over all 1,024 nodes, so that the timed loop asks only for nodes this entry
    // has converted before.
    for (int i = 0; i < kNodes; ++i)
        e->GetData(0, nodeRect(i), out.data(), kNode * 4);
    int i = 0;
    for (auto _ : state) {
        e->GetData(0, nodeRect(i++), out.data(), kNode * 4);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_GetDataConvertedRepeat);

// Nodes filled and uploaded within one paint's share (1/30 s of the GUI
// thread's processor time), from an unfilled 32x32-node window.
void BM_GridFillPerPaint(benchmark::State& state)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        state.SkipWithError("no application object");
        return;
    }
    GPUWidget widget;
    widget.resize(64, 64);
    widget.show();
    QElapsedTimer timer;
    timer.start();
    // The window handle may be null until the window is created, and exposure is reported through
    // events, so the loop must keep processing them. It gives up after 3 seconds and leaves the
    // decision to the context check.
    while (timer.elapsed() < 3000 && !(widget.windowHandle() && widget.windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The grid's calls below need a current context on this thread. Failing here must return
    // before the timed loop is entered, as a skipped benchmark requires.
    if (!widget.IsValidGPU() || !widget.MakeCurrentGPU()) {
        state.SkipWithError("no OpenGL context (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
        return;
    }
    DataPyramid& p = level();
    cTextureGrid grid;
    grid.InitCache(&p, kRGB, ManagerCMM_Profile()->Get(QStringLiteral("*sRGB")));
    // Counted in nodes, not pixels: 32 x 32.
    const RectT<int> window(0, 0, kSide / kNode, kSide / kNode);
    double nodes = 0, ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Drops what the previous iteration filled. Without it the second and third iterations
        // would find the window ready and inflate the node count per tick.
        grid.CleanupGPU();
        state.ResumeTiming();
        const long long start = cTextureGrid::ThreadCpuClock();
        grid.UpdateTextures(window, 0, PointT<double>(1, 1), tAffineTransform<double>(), Nearest, Nearest, false);
        ticks += double(cTextureGrid::ThreadCpuClock() - start);
        // Counts the whole window for each call, so the rate holds only while one call fills all
        // 1,024 nodes.
        nodes += kNodes;
    }
    // Scales the nodes to one paint's share of ticks. Three iterations give 3,072 nodes; if they
    // took six shares, the counter reads 512. The guard avoids a division by zero when the clock
    // did not advance.
    state.counters["nodes_per_paint"] = nodes * double(cTextureGrid::kPaintTicks) / (ticks > 0 ? ticks : 1);
    // Must come before DoneCurrentGPU, while the context that holds the textures is still current.
    grid.CleanupGPU();
    widget.DoneCurrentGPU();
}
BENCHMARK(BM_GridFillPerPaint)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

// Written out because BENCHMARK_MAIN creates no QApplication, which the widget benchmark needs.
// The application comes first, so Qt takes its own options out of argc and argv before the
// benchmark library reads the rest.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
