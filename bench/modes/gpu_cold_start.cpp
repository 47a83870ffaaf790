// The OpenCL route's cold start as a user meets it, timed: empty driver and
// program caches (a fresh PoCL cache folder, cache folder and temporary
// folder for this run), every program the modes use built as the start-up
// builds them, then each mode run once on the device at 1100 x 700 (its first
// call, where the driver still specialises the kernels it launches) and once
// more. Beside it, in the same process and the same way, the blur program
// alone: the kernels of today and the ones they replaced
// (bench/GPGPU/box_before/Blur.cl, built for the three sample types as they
// were), each built from source and its two kernels launched once.
//
// A timed tool, not a Google Benchmark: a cold start happens once per cache.
// Run on PoCL: bench_modes_gpu_cold_start (OMBRI_OPENCL_ALLOW_CPU is set).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "GPGPU/CompileTask.h"
#include "GPGPU/GpuKernel.h"
#include "GPGPU/OCLlayout.h"
#include "GPGPU/OclCalls_p.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "modes/ModeKernels.h"
#include "modes/clarifex/EnhanceFastLaplaceCore.h"
#include "modes/fastclx/FastClxCore.h"
#include "modes/fastclx/FastClxGPUFilter.h"
#include "modes/shadow/ShadowCore.h"

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::Filters;

namespace {

constexpr int kW = 1100, kH = 700;

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Smooth shading, darker blocks, fine texture and noise, per channel a little apart.
PixelPlane makePhoto()
{
    const ChannelSet rgb{Channel::Red, Channel::Green, Channel::Blue};
    PixelPlane plane(rgb, ctUInt8, SizeT<int>(kW, kH));
    std::vector<uint8_t> rows(static_cast<size_t>(kW) * kH);
    uint32_t seed = 12345;
    int c = 0;
    for (Channel ch : rgb) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const float fx = static_cast<float>(x) / kW, fy = static_cast<float>(y) / kH;
                float v = 0.35f + 0.3f * fx * (1.0f - fy) + 0.2f * std::sin(9.0f * fx + 5.0f * fy + 2.1f * c);
                if ((x / 300 + y / 200) % 3 == 0)
                    v *= 0.45f;
                v += 0.06f * std::sin(0.9f * x) * std::sin(0.7f * y);
                seed = seed * 1664525u + 1013904223u;
                v += (static_cast<float>(seed >> 24) - 128.0f) / 128.0f * 0.03f;
                rows[static_cast<size_t>(y) * kW + x] =
                    static_cast<uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, v)) * 255.0f));
            }
        setData(*plane.channelWriteOnly(ch), RectT<int>(0, 0, kW, kH), rows.data(), static_cast<unsigned>(kW));
        ++c;
    }
    return plane;
}

// One program from source in the layer's context with the layer's options for
// `type` (and `extra`), as the start-up builds it; for the float program its
// two blur kernels launched once over no line, which makes the driver
// specialise them as a first megatile would. Seconds, or -1 on a failure.
double buildBlurProgram(GPGPU::OpenCLlayout& l, const QByteArray& text, int type, const std::string& extra,
                        bool launch)
{
    const auto start = std::chrono::steady_clock::now();
    const std::string options = l.GetStandartParams(type) + extra;
    const char* source = text.constData();
    const size_t length = static_cast<size_t>(text.size());
    cl_int err = CL_SUCCESS;
    cl_program program = OCL_CREATE(CreateProgramWithSource, &err, l.context, 1u, &source, &length);
    if (!program || err != CL_SUCCESS)
        return -1;
    err = OCL_CALL(BuildProgram, program, 1u, &l.device, options.c_str(),
                   static_cast<void(CL_CALLBACK*)(cl_program, void*)>(nullptr), static_cast<void*>(nullptr));
    bool ok = err == CL_SUCCESS;
    if (ok && launch) {
        cl_mem buffer = OCL_CREATE(CreateBuffer, &err, l.context, cl_mem_flags(CL_MEM_READ_WRITE), size_t(4096),
                                   static_cast<void*>(nullptr));
        for (const char* name : {"BlurBoxCol", "BlurBoxRow"}) {
            cl_kernel k = OCL_CREATE(CreateKernel, &err, program, name);
            if (!k || err != CL_SUCCESS) {
                ok = false;
                continue;
            }
            cl_uint count = 0;
            OCL_CALL(GetKernelInfo, k, cl_kernel_info(CL_KERNEL_NUM_ARGS), sizeof count, static_cast<void*>(&count),
                     static_cast<size_t*>(nullptr));
            // Buffers where the kernel takes one; every number 0, so that no
            // work item has a line.
            const unsigned char zeros[16] = {};
            for (cl_uint a = 0; a < count; ++a) {
                if (OCL_CALL(SetKernelArg, k, a, sizeof buffer, static_cast<const void*>(&buffer)) == CL_SUCCESS)
                    continue;
                for (size_t size : {size_t(4), size_t(8), size_t(16)})
                    if (OCL_CALL(SetKernelArg, k, a, size, static_cast<const void*>(zeros)) == CL_SUCCESS)
                        break;
            }
            const size_t global = 8, local = 8;
            ok = ok
                 && OCL_CALL(EnqueueNDRangeKernel, l.queue, k, 1u, static_cast<const size_t*>(nullptr), &global,
                             &local, 0u, static_cast<const cl_event*>(nullptr), static_cast<cl_event*>(nullptr))
                        == CL_SUCCESS
                 && OCL_CALL(Finish, l.queue) == CL_SUCCESS;
            OCL_CALL(ReleaseKernel, k);
        }
        OCL_CALL(ReleaseMemObject, buffer);
    }
    OCL_CALL(ReleaseProgram, program);
    return ok ? seconds(start) : -1;
}

// Amounts in every colour class, a radius of 20.
s_shadowOpt smartRecord()
{
    s_shadowOpt o;
    for (size_t i = 0; i < o.amounts.size(); ++i) {
        o.amounts[i].shadow = 30 + 5 * static_cast<int>(i);
        o.amounts[i].light = 40 - 3 * static_cast<int>(i);
    }
    o.radius = 20;
    return o;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

int main()
{
    QTemporaryDir pocl, cache, temp;
    if (!pocl.isValid() || !cache.isValid() || !temp.isValid())
        return 2;
    qputenv("POCL_CACHE_DIR", QFile::encodeName(pocl.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    if (qgetenv("OMBRI_OPENCL_ALLOW_CPU").isEmpty())
        qputenv("OMBRI_OPENCL_ALLOW_CPU", "1");

    GPGPU::OpenCLlayout& l = GPGPU::OpenCLlayout::Inst();
    auto start = std::chrono::steady_clock::now();
    l.CreateContext();
    if (!l.isReady()) {
        std::printf("no OpenCL device\n");
        return 1;
    }
    const double context = seconds(start);
    start = std::chrono::steady_clock::now();
    Modes::PrepareModeKernels();
    const int queued = l.compileThread().queuedCount();
    std::thread worker([&l] { l.BeginCompile(nullptr); });
    worker.join();
    const double build = seconds(start);
    if (!l.isReady()) {
        std::printf("building failed\n");
        return 1;
    }
    l.set_useGPU(true);
    std::printf("context %.2f s; all programs (%d builds) %.2f s\n", context, queued, build);

    const DataPyramid photo{makePhoto()};
    const RectT<int> rect(0, 0, kW, kH);
    for (int run = 0; run < 2; ++run) {
        const char* which = run == 0 ? "first" : "second";
        QString message;
        start = std::chrono::steady_clock::now();
        PixelPlane prepress;
        s_FastClxCache prepressCache;
        const bool p = FastClxCore(rect, photo, s_FastClxOpt(), prepress, prepressCache, nullptr, message, false);
        const double tp = seconds(start);
        start = std::chrono::steady_clock::now();
        PixelPlane clarifex(photo.level(0));
        const bool c = EnhanceFastLaplaceCore(photo, s_clarifexFastLaplaceOpt(), clarifex, nullptr, message, false,
                                              false);
        const double tc = seconds(start);
        start = std::chrono::steady_clock::now();
        PixelPlane smart;
        s_shadowCache smartCache;
        const bool s = ShadowCore(rect, photo, smartRecord(), smart, smartCache, nullptr, message, false);
        const double ts = seconds(start);
        std::printf("%s call: Prepress %.2f s%s, Clarifex %.2f s%s, Smart Correction %.2f s%s\n", which, tp,
                    p && l.get_useGPU() ? "" : " (failed)", tc, c && l.get_useGPU() ? "" : " (failed)", ts,
                    s && l.get_useGPU() ? "" : " (failed)");
    }

    // The blur program alone, old and new in turn, each build with its own
    // key so that the driver's cache of this run never answers.
    const QByteArray before = readFile(QStringLiteral(OMBRI_BENCH_BLUR_BEFORE_CL));
    GPGPU::OpenCLlayout::InitQrc();
    const QByteArray now = readFile(QStringLiteral(":/Resources/Blur.cl"));
    if (before.isEmpty() || now.isEmpty()) {
        std::printf("blur sources missing\n");
        return 1;
    }
    for (int round = 0; round < 3; ++round) {
        const std::string key = "-D OMBRI_BENCH_ROUND=" + std::to_string(round) + " ";
        double old = 0;
        for (int type = 0; type < 3; ++type) {
            const double t = buildBlurProgram(l, before, type, key, type == 2);
            old = t < 0 || old < 0 ? -1 : old + t;
        }
        const double fresh = buildBlurProgram(l, now, 2, key, true);
        std::printf("blur program, round %d: before %.2f s (three sample types, float kernels launched), now "
                    "%.2f s (float, kernels launched)\n",
                    round + 1, old, fresh);
    }
    return 0;
}
