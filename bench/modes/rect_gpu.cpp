// The Smart Correction and Prepress cores on the OpenCL device (PoCL: the
// processor's cores) against their processor runs, on a generated 6000 x 4000
// photo-like 8-bit RGB image, with the transfers of the device route timed
// apart (the same megatile uploads and downloads without the kernels). No
// aims: PoCL is no GPU. Run with OMBRI_OPENCL_ALLOW_CPU=1; the Smart
// Correction runs are amount changes on a measured image (the pixel pass and
// the stretch), the Prepress runs whole-image passes at the default record.
#include <benchmark/benchmark.h>

#include <QString>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "GPGPU/BlurGPUFilter.h"
#include "GPGPU/CompileTask.h"
#include "GPGPU/GpuMemory.h"
#include "GPGPU/OCLlayout.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "modes/fastclx/FastClxCore.h"
#include "modes/fastclx/FastClxGPUFilter.h"
#include "modes/shadow/ShadowCore.h"
#include "bench/modes/old/OldFastClxGPU.h"
#include "bench/modes/BenchPhoto.h"

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::Filters;

namespace {

constexpr int kW = 6000, kH = 4000;
const ChannelSet kRGB{Channel::Red, Channel::Green, Channel::Blue};

// Smooth shading, coloured regions, edges, texture and noise.
PixelPlane makePhoto()
{
    return OmbriBench::makeBenchPhoto(kW, kH);
}

const DataPyramid& photo()
{
    static const DataPyramid pyramid{makePhoto()};
    return pyramid;
}

GPGPU::OpenCLlayout* device()
{
    static GPGPU::OpenCLlayout* ready = []() -> GPGPU::OpenCLlayout* {
        GPGPU::OpenCLlayout& l = GPGPU::OpenCLlayout::Inst();
        l.CreateContext();
        if (!l.isReady())
            return nullptr;
        GPGPU::BlurGPUFilter::PrepareKernels();
        OldBlurBench::OldBlurGPUFilter::PrepareKernels();
        GPGPU::CompileTask task(":/Resources/Clarifex.cl", "Clarifex");
        GPGPU::addRectModeKernels(task);
        task.Enqueue();
        std::thread worker([&l] { l.BeginCompile(nullptr); });
        worker.join();
        return l.isReady() ? &l : nullptr;
    }();
    if (ready)
        ready->set_useGPU(true);
    return ready;
}

s_shadowOpt shadowRecord(int k)
{
    s_shadowOpt o;
    for (size_t i = 0; i < o.amounts.size(); ++i) {
        o.amounts[i].shadow = 30 + 5 * static_cast<int>(i) + k;
        o.amounts[i].light = 40 - 3 * static_cast<int>(i);
    }
    o.radius = 20;
    return o;
}

void shadowRun(benchmark::State& state, bool gpu)
{
    if (gpu && !device()) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    const DataPyramid& src = photo();
    PixelPlane out;
    s_shadowCache cache;
    QString err;
    ShadowCore(RectT<int>(0, 0, kW, kH), src, shadowRecord(0), out, cache, nullptr, err, true);
    int k = 0;
    for (auto _ : state) {
        k = 1 - k;
        if (!ShadowCore(RectT<int>(0, 0, kW, kH), src, shadowRecord(k), out, cache, nullptr, err, !gpu))
            state.SkipWithError("run failed");
    }
}

void BM_ShadowCpu(benchmark::State& state)
{
    shadowRun(state, false);
}
BENCHMARK(BM_ShadowCpu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ShadowDevice(benchmark::State& state)
{
    shadowRun(state, true);
}
BENCHMARK(BM_ShadowDevice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The device route's transfers alone: per megatile the three channels and
// the average up, the channels down.
void BM_ShadowDeviceTransfers(benchmark::State& state)
{
    GPGPU::OpenCLlayout* l = device();
    if (!l) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    PixelPlane plane(photo().level(0));
    const DataChannel avg(SizeT<int>(kW, kH), ctFloat);
    GPGPU::gpuIOMemory image, average;
    image.SetParams(l->context, l->queue, CL_MEM_READ_WRITE, 1, 16, 3);
    average.SetParams(l->context, l->queue, CL_MEM_READ_ONLY, 4, 16, 1);
    const RectT<int> all(0, 0, kW, kH);
    int count = 0;
    SizeT<int> tile;
    GPGPU::PrepareMegatiles(count, tile, SizeT<int>(512, 512), all);
    for (auto _ : state)
        for (int y = 0; y < kH; y += tile.height)
            for (int x = 0; x < kW; x += tile.width) {
                const RectT<int> mt(x, y, std::min(x + tile.width, kW), std::min(y + tile.height, kH));
                if (!image.Create(mt) || !average.Create(mt) ||
                    !image.Set(l->queue, plane, mt, PointT<int>(0, 0), kRGB) ||
                    !average.Set(l->queue, avg, mt, PointT<int>(0, 0), 0) ||
                    !image.Get(l->queue, plane, mt, PointT<int>(0, 0), kRGB))
                    state.SkipWithError("transfer failed");
            }
}
BENCHMARK(BM_ShadowDeviceTransfers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void fastClxRun(benchmark::State& state, bool gpu)
{
    if (gpu && !device()) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    const DataPyramid& src = photo();
    const s_FastClxOpt o;
    for (auto _ : state) {
        PixelPlane out;
        s_FastClxCache cache;
        QString msg;
        if (!FastClxCore(RectT<int>(0, 0, kW, kH), src, o, out, cache, nullptr, msg, !gpu))
            state.SkipWithError("run failed");
    }
}

void BM_FastClxCpu(benchmark::State& state)
{
    fastClxRun(state, false);
}
BENCHMARK(BM_FastClxCpu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_FastClxDevice(benchmark::State& state)
{
    fastClxRun(state, true);
}
BENCHMARK(BM_FastClxDevice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The same pass through the old GPU blurs (bench/modes/old), as the core
// takes it: a plane over the source's tiles, then the device pass.
void BM_FastClxDeviceOldBlurs(benchmark::State& state)
{
    if (!device()) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    const DataPyramid& src = photo();
    const s_FastClxOpt o;
    for (auto _ : state) {
        PixelPlane out(src.level(0));
        if (!OldFastClxBench::oldFastClxProcess(src, out, RectT<int>(0, 0, kW, kH), o))
            state.SkipWithError("run failed");
    }
}
BENCHMARK(BM_FastClxDeviceOldBlurs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The device route's transfers alone at the default radius: per band,
// megatile and channel, U up and T down (float).
void BM_FastClxDeviceTransfers(benchmark::State& state)
{
    GPGPU::OpenCLlayout* l = device();
    if (!l) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    const s_FastClxOpt o;
    const int margin = fastClxMargin(o.radius);
    GPGPU::BlurGPUFilter fine, wide;
    GPGPU::gpuIOMemory in, out;
    in.SetParams(l->context, l->queue, CL_MEM_READ_ONLY, 4, 16, 1);
    out.SetParams(l->context, l->queue, CL_MEM_WRITE_ONLY, 4, 16, 1);
    for (auto _ : state)
        for (int y0 = 0; y0 < kH; y0 += kFastClxBandRows) {
            const int y1 = std::min(kH, y0 + kFastClxBandRows);
            const int et = std::max(0, y0 - margin - 1), eb = std::min(kH, y1 + margin + 1);
            const SizeT<int> es(kW, eb - et);
            const DataChannel src(es, ctFloat);
            DataChannel res(es, ctFloat);
            const RectT<int> I(0, y0 - et, kW, y1 - et);
            int count = 0;
            SizeT<int> tile;
            GPGPU::PrepareMegatiles(count, tile, SizeT<int>(512, 512), I);
            fine.Prepare(0.5f, I, RectT<int>(es), tile);
            wide.Prepare(o.radius, I, RectT<int>(es), tile);
            for (int tx = I.left; tx < I.right; tx += tile.width)
                for (int ty = I.top; ty < I.bottom; ty += tile.height) {
                    const RectT<int> T(tx, ty, std::min(tx + tile.width, I.right), std::min(ty + tile.height, I.bottom));
                    const RectT<int> U = fine.inputArea(T).united(wide.inputArea(T));
                    for (int c = 0; c < 3; ++c)
                        if (!in.Create(U) || !out.Create(T) || !in.Set(l->queue, src, U, PointT<int>(0, 0), 0) ||
                            !out.Get(l->queue, res, T, PointT<int>(0, 0), 0))
                            state.SkipWithError("transfer failed");
                }
        }
}
BENCHMARK(BM_FastClxDeviceTransfers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    // The program cache goes to a folder of this run, not the user's.
    QTemporaryDir home;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
