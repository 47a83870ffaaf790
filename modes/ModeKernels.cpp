/*
 * Hands kernel preparation to the Clarifex GPU filter first, then to the post filter's UI class.
 */
#include "modes/ModeKernels.h"

#include "modes/clarifex/ClarifexGPUFilter.h"
#include "modes/postfilter/PostFilterUi.h"

namespace Ombri {
namespace Modes {

void PrepareModeKernels()
{
    GPGPU::ClarifexGPUFilter::PrepareKernels();
    GUI::PostFilter::PostFilterUi::PrepareKernels();
}

} // namespace Modes
} // namespace Ombri
