#pragma once
// The post-processing's OpenCL program "PostFilter" (":/Resources/PostFilter.cl"):
// the kernels "LBCG" (a value table on one channel), "SatRGB" and "SatLAB"
// (the saturation of RGB and of Lab a and b), built for every sample type.
// The post-processing runs on the processor; the program is compiled with
// the others and its kernels are checked against the processor's tile passes.

namespace Ombri {
namespace GPGPU {

class PostGPUFilter {
public:
    // Queues the program for compilation (every sample type).
    static void PrepareKernels();
};

} // namespace GPGPU
} // namespace Ombri
