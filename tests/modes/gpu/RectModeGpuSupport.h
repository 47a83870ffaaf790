#pragma once
// Shared pieces of the modes' OpenCL tests: the Clarifex program (with the
// rectangle modes' kernels) and the post-processing program built once off
// the GUI thread, the layer put back to GPU on with no retry owed, and an
// injector that makes the n-th call of one driver entry point fail.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "GPGPU/CompileTask.h"
#include "GPGPU/GpuKernel.h"
#include "GPGPU/OCLlayout.h"
#include "modes/fastclx/FastClxGPUFilter.h"
#include "modes/postfilter/PostGPUFilter.h"
#include "tests/GPGPU/GpgpuTestSupport.h"

namespace RectModeGpu {

// Sets the next argument of a kernel to a plain value and moves the index on.
template <class T>
bool setValue(Ombri::GPGPU::gpuKernel& k, cl_uint& i, const T& v)
{
    return k.SetArgument(i++, sizeof(T), &v);
}

inline bool built(Ombri::GPGPU::OpenCLlayout* layer, const char* source, const char* kernel, int types)
{
    for (int t = 0; t < 3; ++t) {
        if (!(types & (1 << t)))
            continue;
        const auto it = layer->programTable.find(std::string(source) + std::to_string(t));
        if (it == layer->programTable.end() || !it->second || !layer->kernelTable.count(kernel + std::to_string(t)))
            return false;
    }
    return true;
}

// The layer ready with the blur, Clarifex and PostFilter programs built.
inline Ombri::GPGPU::OpenCLlayout* programsReady(std::string* why)
{
    using namespace Ombri::GPGPU;
    if (!GpgpuTest::blurProgramsReady(why))
        return nullptr;
    OpenCLlayout* layer = &OpenCLlayout::Inst();
    const auto all = [layer] {
        return built(layer, ":/Resources/Clarifex.cl", "ProcessPlain", 7) &&
               built(layer, ":/Resources/Clarifex.cl", "FastClx", 4) &&
               built(layer, ":/Resources/PostFilter.cl", "LBCG", 7) &&
               built(layer, ":/Resources/PostFilter.cl", "SatRGB", 7) &&
               built(layer, ":/Resources/PostFilter.cl", "SatLAB", 7);
    };
    if (!all()) {
        InitModesQrc();
        CompileTask task(":/Resources/Clarifex.cl", "Clarifex");
        addRectModeKernels(task);
        task.Enqueue();
        PostGPUFilter::PrepareKernels();
        std::thread worker([layer] { layer->BeginCompile(nullptr); });
        worker.join();
    }
    if (!all() || !layer->isReady()) {
        *why = "the modes' programs did not build on this device";
        return nullptr;
    }
    layer->set_useGPU(true);
    while (layer->getRetry()) {
    }
    return layer;
}

// After a failure: GPU on again, no retry left over.
inline void restore(Ombri::GPGPU::OpenCLlayout* layer)
{
    layer->set_useGPU(true);
    while (layer->getRetry()) {
    }
}

// The driver entry points a GPU twin's steps go through.
enum class Entry { CreateBuffer, WriteBuffer, SetKernelArg, Launch, ReadBuffer };
constexpr Entry kEntries[] = {Entry::CreateBuffer, Entry::WriteBuffer, Entry::SetKernelArg, Entry::Launch,
                              Entry::ReadBuffer};

// Counts the calls of every entry above; the call number `failAt` of `entry`
// fails (0: none). Puts the real table back when destroyed.
class Injector {
public:
    Injector(Entry entry, int failAt);
    ~Injector();
    int calls(Entry e) const;

private:
    GpgpuTest::TableGuard m_guard;
};

#define MODES_GPU_REQUIRE(var)                                                                     \
    std::string why_##var;                                                                         \
    Ombri::GPGPU::OpenCLlayout* var = RectModeGpu::programsReady(&why_##var);                     \
    if (!var)                                                                                      \
        GTEST_SKIP() << why_##var;

} // namespace RectModeGpu
