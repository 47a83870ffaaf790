// The Clarifex core on OpenCL against its processor run, on a generated
// 6000 x 4000 photo-like 8-bit RGB image with the default options, and the
// host-device transfers of the GPU route timed apart: the filter's upload of
// the luminance and download of its result, and the recombination's megatiles
// (luminance, filtered luminance and each channel up, each channel down).
// Run with OMBRI_OPENCL_ALLOW_CPU=1 on PoCL: the device is then the processor,
// so the figures are no GPU's; the counters give the device's compute units.

#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "GPGPU/GpuMemory.h"
#include "GPGPU/OCLlayout.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "bench/modes/BenchPhoto.h"
#include "modes/clarifex/ClarifexGPUFilter.h"
#include "modes/clarifex/EnhanceFastLaplaceCore.h"

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::Filters;
using Ombri::GPGPU::gpuIOMemory;
using Ombri::GPGPU::OpenCLlayout;

namespace {

constexpr int kW = 6000, kH = 4000;
const ChannelSet kRGB{Channel::Red, Channel::Green, Channel::Blue};

// Smooth shading, edges, texture and noise: what the filter meets in a photo.
PixelPlane makePhoto(int w, int h)
{
    return OmbriBench::makeBenchPhoto<uint8_t>(w, h, ctUInt8, 255.0f, 0, nullptr, OmbriBench::Waves{0.15f, 1.0f});
}

struct Photo {
    PixelPlane plane = makePhoto(kW, kH);
    DataPyramid pyramid{plane};
};

Photo& photo()
{
    static Photo p;
    return p;
}

// The machine's device with the Clarifex program built (and each kernel
// launched once, untimed, by a small run), or null.
OpenCLlayout* layer()
{
    static OpenCLlayout* ready = []() -> OpenCLlayout* {
        OpenCLlayout& l = OpenCLlayout::Inst();
        l.CreateContext();
        if (!l.isReady())
            return nullptr;
        Ombri::GPGPU::ClarifexGPUFilter::PrepareKernels();
        std::thread compile([&l] { l.BeginCompile(nullptr); });
        compile.join();
        l.set_useGPU(true);
        PixelPlane small = makePhoto(300, 200);
        PixelPlane dst(small);
        QString message;
        if (!EnhanceFastLaplaceCore(DataPyramid(small), s_clarifexFastLaplaceOpt(), dst, nullptr, message, false,
                                    false)
            || !l.get_useGPU())
            return nullptr;
        return &l;
    }();
    return ready;
}

void BM_ClarifexCoreCpu(benchmark::State& state)
{
    Photo& p = photo();
    for (auto _ : state) {
        PixelPlane dst(p.plane);
        QString message;
        benchmark::DoNotOptimize(
            EnhanceFastLaplaceCore(p.pyramid, s_clarifexFastLaplaceOpt(), dst, nullptr, message, true, false));
    }
    state.counters["threads"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_ClarifexCoreCpu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ClarifexCoreGpu(benchmark::State& state)
{
    OpenCLlayout* l = layer();
    if (!l) {
        state.SkipWithError("no OpenCL device (OMBRI_OPENCL_ALLOW_CPU=1 for PoCL)");
        return;
    }
    Photo& p = photo();
    for (auto _ : state) {
        PixelPlane dst(p.plane);
        QString message;
        const bool ok =
            EnhanceFastLaplaceCore(p.pyramid, s_clarifexFastLaplaceOpt(), dst, nullptr, message, false, false);
        if (!ok || !l->get_useGPU()) {
            state.SkipWithError("the GPU route failed");
            return;
        }
    }
    state.counters["computeUnits"] = l->computeUnits;
}
BENCHMARK(BM_ClarifexCoreGpu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The GPU route's transfers alone, in the sizes and pieces the route moves.
void BM_ClarifexGpuTransfers(benchmark::State& state)
{
    OpenCLlayout* l = layer();
    if (!l) {
        state.SkipWithError("no OpenCL device (OMBRI_OPENCL_ALLOW_CPU=1 for PoCL)");
        return;
    }
    Photo& p = photo();
    const RectT<int> whole(0, 0, kW, kH);
    DataChannel lum(SizeT<int>(kW, kH), ctFloat), back(SizeT<int>(kW, kH), ctFloat);
    std::vector<DataChannel> channels;
    for (Channel c : kRGB)
        channels.push_back(*p.plane.channelReadOnly(c));
    int count = 0;
    SizeT<int> tile;
    Ombri::GPGPU::PrepareMegatiles(count, tile, SizeT<int>(512, 512), whole);
    for (auto _ : state) {
        // The filter: the luminance up, the result down.
        {
            gpuIOMemory level;
            level.SetParams(l->context, l->queue, CL_MEM_READ_WRITE, 4, 16, 1);
            if (!level.Create(whole) || !level.Set(l->queue, lum, whole, PointT<int>(0, 0), 0)
                || !level.Get(l->queue, back, whole, PointT<int>(0, 0), 0)) {
                state.SkipWithError("a transfer failed");
                return;
            }
        }
        // The recombination's megatiles.
        gpuIOMemory a, b, c;
        a.SetParams(l->context, l->queue, CL_MEM_READ_WRITE, 4, 16, 1);
        b.SetParams(l->context, l->queue, CL_MEM_READ_WRITE, 4, 16, 1);
        c.SetParams(l->context, l->queue, CL_MEM_READ_WRITE, 1, 16, 1);
        for (int top = 0; top < kH; top += tile.height)
            for (int left = 0; left < kW; left += tile.width) {
                const RectT<int> mt(left, top, std::min(kW, left + tile.width), std::min(kH, top + tile.height));
                const PointT<int> at(0, 0);
                bool ok = a.Create(mt) && a.Set(l->queue, lum, mt, at, 0) && b.Create(mt)
                    && b.Set(l->queue, back, mt, at, 0) && c.Create(mt);
                for (DataChannel& ch : channels)
                    ok = ok && c.Set(l->queue, ch, mt, at, 0) && c.Get(l->queue, ch, mt, at, 0);
                if (!ok) {
                    state.SkipWithError("a transfer failed");
                    return;
                }
            }
    }
    state.counters["computeUnits"] = l->computeUnits;
}
BENCHMARK(BM_ClarifexGpuTransfers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
