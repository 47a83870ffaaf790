#pragma once
// One OpenCL kernel, found by name and sample type in the layer's kernel table,
// checked against the device's limits before it is used, and launched over a
// rectangle of output elements. Failures are false results; the GPU filters
// turn them into the retry on the CPU. One thread at a time per object.

#include <cstdint>
#include <string>
#include <vector>

#include "GPGPU/OpenCLloader.h"
#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace GPGPU {

class gpuKernel {
public:
    gpuKernel() = default;
    // Looks "<name><sampleType>" up in the layer's kernel table; not found, the
    // object stays invalid and every launch answers false.
    gpuKernel(const char* name, int sampleType);
    gpuKernel(const gpuKernel&) = delete;
    gpuKernel& operator=(const gpuKernel&) = delete;
    ~gpuKernel();

    bool SafeCreate(cl_device_id device, cl_program program, const char* name, size_t maxWorkGroupSize,
                    const std::vector<size_t>& maxWorkItemSizes, uint64_t localMemory, size_t defaultGroupSize);
    bool SetArgument(cl_uint index, size_t size, const void* value);
    bool SetLocalMemArgument(cl_uint index, size_t size);
    // Covers `range` with work items of `step` elements each; global sizes are
    // rounded up to whole work-groups, so kernels test their own bounds.
    bool NDRange(cl_command_queue queue, bool wait, const Detail::SizeT<int>& block);
    void Release();

    cl_kernel kernel = nullptr;
    size_t workGroupSize[3] = {0, 0, 0};
    bool valid = false;
    cl_uint argumentCount = 0;
    Detail::RectT<int> range;
    int step[2] = {1, 1};
    std::string name;

    // The global size of the last launch (0, 0 when none was made).
    size_t lastGlobalSize[2] = {0, 0};
};

bool SafeLoadKernel(cl_kernel& kernel, cl_device_id device, cl_program program, const char* name,
                    size_t maxWorkGroupSize, uint64_t localMemory);

} // namespace GPGPU
} // namespace Ombri
