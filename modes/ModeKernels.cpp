#include "modes/ModeKernels.h"

#include "modes/clarifex/ClarifexGPUFilter.h"

namespace Ombri {
namespace Modes {

void PrepareModeKernels()
{
    GPGPU::ClarifexGPUFilter::PrepareKernels();
    // The post-processing program:
}

} // namespace Modes
} // namespace Ombri
