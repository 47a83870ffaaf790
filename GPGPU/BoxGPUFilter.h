#pragma once
// The box (mean) filter's kernels: compiled and cached with the others so that
// a device that cannot run them is found at start-up; nothing launches them yet.

namespace Ombri {
namespace GPGPU {

class BoxGPUFilter {
public:
    static void PrepareKernels();
};

} // namespace GPGPU
} // namespace Ombri
