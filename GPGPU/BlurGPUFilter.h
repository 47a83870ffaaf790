#pragma once
// The separable Gaussian blur on GPU images: a classic convolution with
// explicit weights for small radii, and a recursive (Young and van Vliet)
// filter, whose cost does not depend on the radius, from radius 6 on. Both run
// a vertical pass into a transposed float intermediate and a horizontal pass
// into the output. Images are in image coordinates: the input covers the output
// grown by the radius (clipped to the picture). Failures throw
// std::runtime_error; the calling filter redoes its work on the CPU.
// One object per filter run, on one thread.

#include "GPGPU/GpuMemory.h"

namespace Ombri {
namespace GPGPU {

class OpenCLlayout;

class BlurGPUFilter {
public:
    BlurGPUFilter();

    // Queues the blur program (every sample type) for compilation.
    static void PrepareKernels();
    // Uploads the weights and computes the recursive coefficients; returns the
    // radius, the margin the caller adds around the output.
    int Prepare(float sigma, int maxSize);
    // Blurs plane `channel` of input into the same plane of output.
    void Apply(gpuIOMemory& input, gpuIOMemory& output, int sampleType, int channel, bool clamped);

    int radius() const { return m_radius; }
    const float* coefficients() const { return m_coefficients; }
    // Whether Apply takes the recursive variant for this output.
    bool usesRecursive(const RectT<int>& out) const;

private:
    void applyClassic(gpuIOMemory& input, gpuIOMemory& output, int sampleType, int channel, bool clamped);
    void applyRecursive(gpuIOMemory& input, gpuIOMemory& output, int sampleType, int channel, bool clamped);

    OpenCLlayout* m_layer;
    gpuIOMemory m_intermediate;
    gpuIOMemory m_scratch;
    gpuConstMemory m_weights;
    float m_coefficients[4] = {0, 0, 0, 0};
    int m_radius = 0;
};

// d = 6 sigma rounded half away from zero, plus 1 when above 2, else 3.
int GaussDiameter(float sigma);

} // namespace GPGPU
} // namespace Ombri
