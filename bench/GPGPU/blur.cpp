// The GPU blur against the one-thread CPU blur and against the old GPU blur
// (classic and recursive, bench/GPGPU/old) on a 24-megapixel float channel,
// the transfers of one megatile against memcpy, and a cold against a cached
// build of the blur and box programs. Run with OMBRI_OPENCL_ALLOW_CPU=1 on PoCL.
//
// BM_GpuBlurPairs: the blur, the same blur on its kernels as they were before
// their form was made cheap to build (bench/GPGPU/box_before, run by today's
// host through the kernel table), and the old classic and recursive blurs,
// in rounds that take the three in turn in one process: the medians of each
// and of the rounds' ratios. POCL_DEVICES=basic for the one-thread device.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "GPGPU/BlurGPUFilter.h"
#include "GPGPU/BoxGPUFilter.h"
#include "GPGPU/CompileTask.h"
#include "GPGPU/GpuMemory.h"
#include "GPGPU/OCLlayout.h"
#include "GPGPU/OclCalls_p.h"
#include "GPGPU/ProgramCache.h"
#include "bench/GPGPU/old/OldBlurGPUFilter.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/imaging/GaussBlur.h"

namespace {

using namespace Ombri::GPGPU;
using Ombri::DataStorage::DataChannel;

constexpr int kWidth = 6000, kHeight = 4000; // 24 megapixels

const DataChannel& source()
{
    static DataChannel channel = [] {
        DataChannel c(SizeT<int>(kWidth, kHeight), -3);
        std::vector<float> row(kWidth);
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> d(0.0f, 1.0f);
        for (int y = 0; y < kHeight; ++y) {
            for (float& v : row)
                v = d(rng);
            setData(c, RectT<int>(0, y, kWidth, y + 1), row.data(), kWidth * 4);
        }
        return c;
    }();
    return channel;
}

// The machine's device with the blur programs built, or null.
OpenCLlayout* layer()
{
    static OpenCLlayout* ready = [] () -> OpenCLlayout* {
        OpenCLlayout& l = OpenCLlayout::Inst();
        l.CreateContext();
        if (!l.isReady())
            return nullptr;
        BlurGPUFilter::PrepareKernels();
        BoxGPUFilter::PrepareKernels();
        OldBlurBench::OldBlurGPUFilter::PrepareKernels();
        l.BeginCompile(nullptr);
        if (!l.isReady())
            return nullptr;
        // The driver may finish compiling a kernel only at its first launch
        // (PoCL does): launch both variants once, untimed.
        for (float sigma : {1.0f, 5.0f}) {
            const RectT<int> in(0, 0, 96, 96), out(20, 20, 76, 76);
            BlurGPUFilter blur;
            blur.Prepare(sigma, out, in, SizeT<int>(512, 512));
            gpuIOMemory input, output;
            input.SetParams(l.context, l.queue, CL_MEM_READ_WRITE, 4, 16, 1);
            output.SetParams(l.context, l.queue, CL_MEM_READ_WRITE, 4, 16, 1);
            DataChannel scratch(SizeT<int>(96, 96), -3);
            if (!input.Create(in) || !output.Create(out) || !input.Set(l.queue, source(), in, PointT<int>(0, 0), 0))
                return nullptr;
            blur.Apply(input, output, 2, 0, true);
            OldBlurBench::OldBlurGPUFilter old;
            old.Prepare(sigma, 255);
            old.Apply(input, output, 2, 0, true);
            if (!output.Get(l.queue, scratch, out, PointT<int>(0, 0), 0))
                return nullptr;
        }
        return l.isReady() ? &l : nullptr;
    }();
    return ready;
}

void BM_GpuBlurMegatiles(benchmark::State& state)
{
    OpenCLlayout* l = layer();
    if (!l) {
        state.SkipWithError("no OpenCL device (OMBRI_OPENCL_ALLOW_CPU=1 for PoCL)");
        return;
    }
    const float sigma = static_cast<float>(state.range(0));
    const DataChannel& src = source();
    DataChannel dst(SizeT<int>(kWidth, kHeight), -3);
    const RectT<int> whole(0, 0, kWidth, kHeight);
    int count = 0;
    SizeT<int> tile;
    PrepareMegatiles(count, tile, SizeT<int>(512, 512), whole);
    BlurGPUFilter blur;
    blur.Prepare(sigma, whole, whole, tile);
    gpuIOMemory input, output;
    input.SetParams(l->context, l->queue, CL_MEM_READ_WRITE, 4, 16, 1);
    output.SetParams(l->context, l->queue, CL_MEM_READ_WRITE, 4, 16, 1);
    for (auto _ : state) {
        blur.restart();
        // Megatile columns from the left, each from the top: the order the
        // carried running sums need.
        for (int tx = 0; tx < kWidth; tx += tile.width)
            for (int ty = 0; ty < kHeight; ty += tile.height) {
                const RectT<int> out(tx, ty, std::min(tx + tile.width, kWidth), std::min(ty + tile.height, kHeight));
                const RectT<int> in = blur.inputArea(out);
                if (!input.Create(in) || !output.Create(out)
                    || !input.Set(l->queue, src, in, PointT<int>(0, 0), 0)) {
                    state.SkipWithError("upload failed");
                    return;
                }
                blur.Apply(input, output, 2, 0, true);
                if (!output.Get(l->queue, dst, out, PointT<int>(0, 0), 0)) {
                    state.SkipWithError("download failed");
                    return;
                }
            }
    }
    state.counters["megatiles"] = count;
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_GpuBlurMegatiles)->Arg(1)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// The old GPU blur on the same channel and megatiles: each megatile's input
// grown by the radius, the recursive variant from radius 6 on.
void BM_OldGpuBlurMegatiles(benchmark::State& state)
{
    OpenCLlayout* l = layer();
    if (!l) {
        state.SkipWithError("no OpenCL device (OMBRI_OPENCL_ALLOW_CPU=1 for PoCL)");
        return;
    }
    const float sigma = static_cast<float>(state.range(0));
    const DataChannel& src = source();
    DataChannel dst(SizeT<int>(kWidth, kHeight), -3);
    const RectT<int> whole(0, 0, kWidth, kHeight);
    int count = 0;
    SizeT<int> tile;
    PrepareMegatiles(count, tile, SizeT<int>(512, 512), whole);
    OldBlurBench::OldBlurGPUFilter blur;
    const int r = blur.Prepare(sigma, 255);
    gpuIOMemory input, output;
    input.SetParams(l->context, l->queue, CL_MEM_READ_WRITE, 4, 16, 1);
    output.SetParams(l->context, l->queue, CL_MEM_READ_WRITE, 4, 16, 1);
    for (auto _ : state) {
        for (int ty = 0; ty < kHeight; ty += tile.height)
            for (int tx = 0; tx < kWidth; tx += tile.width) {
                const RectT<int> out(tx, ty, std::min(tx + tile.width, kWidth), std::min(ty + tile.height, kHeight));
                const RectT<int> in =
                    RectT<int>(out.left - r, out.top - r, out.right + r, out.bottom + r).intersected(whole);
                if (!input.Create(in) || !output.Create(out)
                    || !input.Set(l->queue, src, in, PointT<int>(0, 0), 0)) {
                    state.SkipWithError("upload failed");
                    return;
                }
                blur.Apply(input, output, 2, 0, true);
                if (!output.Get(l->queue, dst, out, PointT<int>(0, 0), 0)) {
                    state.SkipWithError("download failed");
                    return;
                }
            }
    }
    state.counters["megatiles"] = count;
    state.counters["recursive"] = blur.usesRecursive(RectT<int>(0, 0, tile.width, tile.height)) ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_OldGpuBlurMegatiles)->Arg(1)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// One blur of the whole channel in megatiles, as BM_GpuBlurMegatiles (new =
// true) or BM_OldGpuBlurMegatiles; milliseconds, or -1 on a failure.
double blurOnce(OpenCLlayout* l, float sigma, bool boxBlur)
{
    const DataChannel& src = source();
    static DataChannel dst(SizeT<int>(kWidth, kHeight), -3);
    const RectT<int> whole(0, 0, kWidth, kHeight);
    int count = 0;
    SizeT<int> tile;
    PrepareMegatiles(count, tile, SizeT<int>(512, 512), whole);
    gpuIOMemory input, output;
    input.SetParams(l->context, l->queue, CL_MEM_READ_WRITE, 4, 16, 1);
    output.SetParams(l->context, l->queue, CL_MEM_READ_WRITE, 4, 16, 1);
    const auto start = std::chrono::steady_clock::now();
    if (boxBlur) {
        BlurGPUFilter blur;
        blur.Prepare(sigma, whole, whole, tile);
        for (int tx = 0; tx < kWidth; tx += tile.width)
            for (int ty = 0; ty < kHeight; ty += tile.height) {
                const RectT<int> out(tx, ty, std::min(tx + tile.width, kWidth), std::min(ty + tile.height, kHeight));
                const RectT<int> in = blur.inputArea(out);
                if (!input.Create(in) || !output.Create(out) || !input.Set(l->queue, src, in, PointT<int>(0, 0), 0))
                    return -1;
                blur.Apply(input, output, 2, 0, true);
                if (!output.Get(l->queue, dst, out, PointT<int>(0, 0), 0))
                    return -1;
            }
    } else {
        OldBlurBench::OldBlurGPUFilter blur;
        const int r = blur.Prepare(sigma, 255);
        for (int ty = 0; ty < kHeight; ty += tile.height)
            for (int tx = 0; tx < kWidth; tx += tile.width) {
                const RectT<int> out(tx, ty, std::min(tx + tile.width, kWidth), std::min(ty + tile.height, kHeight));
                const RectT<int> in =
                    RectT<int>(out.left - r, out.top - r, out.right + r, out.bottom + r).intersected(whole);
                if (!input.Create(in) || !output.Create(out) || !input.Set(l->queue, src, in, PointT<int>(0, 0), 0))
                    return -1;
                blur.Apply(input, output, 2, 0, true);
                if (!output.Get(l->queue, dst, out, PointT<int>(0, 0), 0))
                    return -1;
            }
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The box blur's kernels as they were, built for float from
// OMBRI_BENCH_BLUR_BEFORE_CL with the layer's options (the same arguments as
// today's), or null.
cl_program* beforeProgram(OpenCLlayout* l)
{
    static cl_program program = [l]() -> cl_program {
        QFile f(QStringLiteral(OMBRI_BENCH_BLUR_BEFORE_CL));
        if (!f.open(QIODevice::ReadOnly))
            return nullptr;
        const QByteArray text = f.readAll();
        const char* source = text.constData();
        const size_t length = static_cast<size_t>(text.size());
        cl_int err = CL_SUCCESS;
        cl_program p = OCL_CREATE(CreateProgramWithSource, &err, l->context, 1u, &source, &length);
        const std::string options = l->GetStandartParams(2);
        if (!p || OCL_CALL(BuildProgram, p, 1u, &l->device, options.c_str(),
                           static_cast<void(CL_CALLBACK*)(cl_program, void*)>(nullptr), static_cast<void*>(nullptr))
                      != CL_SUCCESS)
            return nullptr;
        return p;
    }();
    return program ? &program : nullptr;
}

// range(0): sigma. One iteration: 9 rounds of now, before, old.
void BM_GpuBlurPairs(benchmark::State& state)
{
    OpenCLlayout* l = layer();
    cl_program* before = l ? beforeProgram(l) : nullptr;
    if (!l || !before) {
        state.SkipWithError("no OpenCL device (OMBRI_OPENCL_ALLOW_CPU=1 for PoCL)");
        return;
    }
    const float sigma = static_cast<float>(state.range(0));
    cl_program* const nowSlot = l->kernelTable["BlurBoxCol2"];
    const auto use = [l](cl_program* slot) {
        l->kernelTable["BlurBoxCol2"] = slot;
        l->kernelTable["BlurBoxRow2"] = slot;
    };
    // Each kernel once, untimed: the driver specialises them at their first launch.
    use(before);
    blurOnce(l, sigma, true);
    use(nowSlot);
    std::vector<double> now, was, old, toOld, toBefore;
    for (auto _ : state) {
        for (int round = 0; round < 9; ++round) {
            use(nowSlot);
            now.push_back(blurOnce(l, sigma, true));
            use(before);
            was.push_back(blurOnce(l, sigma, true));
            use(nowSlot);
            old.push_back(blurOnce(l, sigma, false));
            toOld.push_back(now.back() / old.back());
            toBefore.push_back(now.back() / was.back());
        }
    }
    use(nowSlot);
    state.counters["now_ms"] = median(now);
    state.counters["before_ms"] = median(was);
    state.counters["old_ms"] = median(old);
    state.counters["now_to_old"] = median(toOld);
    state.counters["now_to_before"] = median(toBefore);
}
BENCHMARK(BM_GpuBlurPairs)->Arg(5)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CpuBlurOneThread(benchmark::State& state)
{
    const float s = static_cast<float>(state.range(0));
    const float sigma[2] = {s, s};
    const DataChannel& src = source();
    DataChannel dst(SizeT<int>(kWidth, kHeight), -3);
    const RectT<int> whole(0, 0, kWidth, kHeight);
    for (auto _ : state)
        Ombri::DataStorage::ns_cltBlur::blurChannel(src, dst, sigma, whole, whole, nullptr, true);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_CpuBlurOneThread)->Arg(1)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// One megatile with a sigma-50 margin (766 x 766 floats) up and down.
void BM_MegatileTransfers(benchmark::State& state)
{
    OpenCLlayout* l = layer();
    if (!l) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    const RectT<int> in(1000, 1000, 1766, 1766);
    DataChannel dst(SizeT<int>(kWidth, kHeight), -3);
    gpuIOMemory image;
    image.SetParams(l->context, l->queue, CL_MEM_READ_WRITE, 4, 16, 1);
    image.Create(in);
    for (auto _ : state) {
        image.Set(l->queue, source(), in, PointT<int>(0, 0), 0);
        image.Get(l->queue, dst, in, PointT<int>(0, 0), 0);
    }
    state.SetBytesProcessed(state.iterations() * 2 * int64_t(in.width()) * in.height() * 4);
}
BENCHMARK(BM_MegatileTransfers)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The driver's part of those transfers alone: a blocking write and a blocking
// read of the megatile's plane from and to a host buffer, no channel copies.
// On PoCL these already take longer than the aim leaves for the whole round.
void BM_MegatileDriverCopies(benchmark::State& state)
{
    OpenCLlayout* l = layer();
    if (!l) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    const size_t bytes = size_t(768) * 766 * 4; // the plane with its 16-aligned pitch
    std::vector<unsigned char, StagingAllocator<unsigned char>> host(bytes, 1);
    cl_int err = CL_SUCCESS;
    cl_mem buffer = OCL_CREATE(CreateBuffer, &err, l->context, cl_mem_flags(CL_MEM_READ_WRITE), bytes,
                               static_cast<void*>(nullptr));
    if (err != CL_SUCCESS) {
        state.SkipWithError("no buffer");
        return;
    }
    for (auto _ : state) {
        OCL_CALL(EnqueueWriteBuffer, l->queue, buffer, cl_bool(CL_TRUE), size_t(0), bytes,
                 static_cast<const void*>(host.data()), 0u, static_cast<const cl_event*>(nullptr),
                 static_cast<cl_event*>(nullptr));
        OCL_CALL(EnqueueReadBuffer, l->queue, buffer, cl_bool(CL_TRUE), size_t(0), bytes,
                 static_cast<void*>(host.data()), 0u, static_cast<const cl_event*>(nullptr),
                 static_cast<cl_event*>(nullptr));
    }
    OCL_CALL(ReleaseMemObject, buffer);
    state.SetBytesProcessed(state.iterations() * 2 * int64_t(766) * 766 * 4);
}
BENCHMARK(BM_MegatileDriverCopies)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same bytes through one-thread memcpy, for comparison.
void BM_MegatileMemcpy(benchmark::State& state)
{
    const size_t bytes = size_t(766) * 766 * 4;
    std::vector<char> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        std::memcpy(a.data(), b.data(), bytes);
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 2 * int64_t(bytes));
}
BENCHMARK(BM_MegatileMemcpy)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Blur and box programs, all sample types: from source (our cache files
// removed; run with POCL_KERNEL_CACHE=0 so that the driver compiles too) or
// from the cache files.
void buildPrograms(benchmark::State& state, bool cached)
{
    OpenCLlayout* l = layer();
    if (!l) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (!cached) {
            const QString folder = ProgramCache::primaryFolder();
            for (const QString& f : QDir(folder).entryList({QStringLiteral("Blur*.cached"), QStringLiteral("Box*.cached")}))
                QFile::remove(folder + QStringLiteral("/") + f);
        }
        l->releaseGpuState();
        state.ResumeTiming();
        l->CreateContext();
        BlurGPUFilter::PrepareKernels();
        BoxGPUFilter::PrepareKernels();
        l->BeginCompile(nullptr);
        if (!l->isReady())
            state.SkipWithError("build failed");
    }
}

void BM_BuildCold(benchmark::State& state)
{
    buildPrograms(state, false);
}
BENCHMARK(BM_BuildCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_BuildCached(benchmark::State& state)
{
    buildPrograms(state, true);
}
BENCHMARK(BM_BuildCached)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // The cache files go to a folder of this run, not the user's.
    QTemporaryDir home;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
