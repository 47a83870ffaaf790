#pragma once
// The OpenCL programs of the modes, queued with the layer in one call: at
// start-up and when the user turns GPU processing on with no context yet. The
// caller lets the layer compile them (BeginCompile) afterwards.

namespace Ombri {
namespace Modes {

void PrepareModeKernels();

} // namespace Modes
} // namespace Ombri
