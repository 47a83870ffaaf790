/*
 * Queues both kernels of Box.cl for all three sample types, as mask 7 sets bits 0 to 2.
 */
#include "GPGPU/BoxGPUFilter.h"

#include "GPGPU/CompileTask.h"
#include "GPGPU/OCLlayout.h"

namespace Ombri {
namespace GPGPU {

void BoxGPUFilter::PrepareKernels()
{
    OpenCLlayout::InitQrc();
    CompileTask task(":/Resources/Box.cl", "Box");
    task.AddKernel("BoxRow", 7);
    task.AddKernel("BoxCol", 7);
    task.Enqueue();
}

} // namespace GPGPU
} // namespace Ombri
