#pragma once
// The Clarifex filter on OpenCL: the fast local Laplacian filter of a float
// luminance, level by level on whole pyramid levels held in GPU memory, and
// the recombination of the colour channels with the filtered luminance, in
// megatiles. The program is ":/Resources/Clarifex.cl" of the modes' resource
// set; PrepareKernels queues it with the layer.
//
// A failing OpenCL step ends the run: every GPU object is released, the
// progress object's cancel and gpuFailed flags are raised (the caller that
// gave it owns the CPU rerun), the layer switches the GPU off and owes one
// retry (setRetry), and the call answers false. A cancelled run answers false
// without any of that. The layer's context, queue and programs stay: another
// thread's run already on the GPU finishes there.
//
// One object per run, on the calling thread.

#include <cstdint>
#include <string>
#include <vector>

#include "GPGPU/GpuKernel.h"
#include "GPGPU/GpuMemory.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"

namespace Ombri {
namespace GPGPU {

class OpenCLlayout;

// One level of the GPU pyramids: the Gaussian level of the input, the working
// level and the output Laplacian level, float, rows aligned to 16 elements.
struct gpuFLPyramidLevel {
    gpuFLPyramidLevel() = default;
    gpuFLPyramidLevel(gpuFLPyramidLevel&& other) noexcept { swap(other); }
    gpuFLPyramidLevel& operator=(gpuFLPyramidLevel&& other) noexcept
    {
        swap(other);
        return *this;
    }
    void swap(gpuFLPyramidLevel& other) noexcept;

    // Binds the three images to the layer and allocates them for rect; level 0
    // keeps the staging buffer of gauss (it receives the input and delivers the
    // result). A failed allocation leaves the image without a buffer, which
    // the first step that uses it reports.
    void SetRect(RectT<int> rect, int level);

    RectT<int> rect;
    gpuIOMemory gauss;
    gpuIOMemory work;
    gpuIOMemory laplace;
};

// The three arguments of one image from `index` on: buffer, descriptor at the
// top-left corner of the kernel's launch rectangle, row pitch in elements.
// False, setting nothing, without a buffer or with an empty launch rectangle.
bool SetImageArgs(gpuKernel& kernel, int index, gpuIOMemory& image);

// Launches `kernel` over `rect` in chunks of at most `chunk` items, columns of
// chunks from the left; argument 0 is the chunk's top-left corner. Throws the
// launch's failure text.
void LaunchTiled(gpuKernel& kernel, OpenCLlayout& layer, const RectT<int>& rect, SizeT<int> chunk);

// Whether the filter's working set, 26 bytes per pixel, stays below 90 % of
// the device's memory; formed without overflow for any int size.
bool ClarifexFitsDevice(int64_t width, int64_t height, uint64_t globalMemSize);

class ClarifexGPUFilter {
public:
    ClarifexGPUFilter();
    ~ClarifexGPUFilter();

    // Queues the blur and box programs and the "Clarifex" program (every
    // sample type) with the layer; the caller lets the layer compile them.
    static void PrepareKernels();

    // The filter of the processor route on the GPU. `out` must be a float
    // channel of `in`'s size; it receives the result. True on success.
    bool Fast_Local_Laplacian_Filter(const DataStorage::DataChannel& in, DataStorage::DataChannel& out, float sigma,
                                     float detailFine, float detailCoarse, int n,
                                     DataStorage::ProgressData* progress);

    // The recombination: every colour channel of the source's first level
    // from the luminance `lum` and the stretched filtered luminance `flt`
    // (float channels of that size), written into the destination's colour
    // channels only when every megatile is done.
    bool ImageFLSyntheses(const DataStorage::DataPyramid& source, DataStorage::PixelPlane& destination,
                          const DataStorage::DataChannel* lum, const DataStorage::DataChannel* flt, float s,
                          float pr_down, DataStorage::ProgressData* progress);

    // The text of the step that failed in the last call, empty when none did.
    const std::string& lastFailure() const { return m_lastFailure; }

private:
    bool fail(const std::exception& e, DataStorage::ProgressData* progress);

    SizeT<int> m_megatile;
    OpenCLlayout* m_layer;
    std::string m_lastFailure;
};

} // namespace GPGPU
} // namespace Ombri
