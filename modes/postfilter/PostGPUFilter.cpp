/*
 * Queues one OpenCL program for compilation with three option strings that differ only in the
 * reader get_type stands for: uchar, ushort or float. The kernels are added to the task before it
 * is enqueued.
 */
#include "modes/postfilter/PostGPUFilter.h"

#include <string>

#include "GPGPU/CompileTask.h"
#include "GPGPU/OCLlayout.h"
#include "modes/fastclx/FastClxGPUFilter.h"

namespace Ombri {
namespace GPGPU {

void PostGPUFilter::PrepareKernels()
{
    InitModesQrc();
    OpenCLlayout& layer = OpenCLlayout::Inst();
    const std::string extra[3] = {"-D get_type=get_uchar ", "-D get_type=get_ushort ", "-D get_type=get_float "};
    CompileTask task(layer, ":/Resources/PostFilter.cl", "PostFilter", extra);
    task.AddKernel("LBCG", 7);
    task.AddKernel("SatRGB", 7);
    task.AddKernel("SatLAB", 7);
    task.Enqueue();
}

} // namespace GPGPU
} // namespace Ombri
