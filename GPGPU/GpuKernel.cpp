/*
 * Creates OpenCL kernels, checks them against device limits and launches them over a
 * two-dimensional range. The constructor finds a program in the layer's table and hands it to
 * OpenCLlayout::CreateKernel, which calls SafeCreate, which has SafeLoadKernel make the handle.
 * Arguments are set before NDRange, which reads range and step at launch time. The valid flag
 * links these steps: SafeCreate sets it once its checks have passed, and a failed argument clears
 * it.
 */
#include "GPGPU/GpuKernel.h"

#include <stdexcept>

#include "GPGPU/GpuMemory.h"
#include "GPGPU/OCLlayout.h"
#include "GPGPU/OclCalls_p.h"

namespace Ombri {
namespace GPGPU {

// The kernel parameter is input and output: a handle already in it is released first, and a false
// result leaves it null.
bool SafeLoadKernel(cl_kernel& kernel, cl_device_id device, cl_program program, const char* name,
                    size_t maxWorkGroupSize, uint64_t localMemory)
{
    try {
        if (kernel) {
            OCL_CALL(ReleaseKernel, kernel);
            kernel = nullptr;
        }
        cl_int err = CL_SUCCESS;
        kernel = OCL_CREATE(CreateKernel, &err, program, name);
        if (err != CL_SUCCESS || !kernel)
            throwLayerError("OpenCLhelpers", 27);
        size_t groupSize = 0;
        if (OCL_CALL(GetKernelWorkGroupInfo, kernel, device, CL_KERNEL_WORK_GROUP_SIZE, sizeof groupSize,
                     static_cast<void*>(&groupSize), nullptr)
            != CL_SUCCESS)
            throwLayerError("OpenCLhelpers", 31);
        if (groupSize > maxWorkGroupSize)
            throwLayerError("OpenCLhelpers", 34);
        cl_ulong local = 0;
        if (OCL_CALL(GetKernelWorkGroupInfo, kernel, device, CL_KERNEL_LOCAL_MEM_SIZE, sizeof local,
                     static_cast<void*>(&local), nullptr)
            != CL_SUCCESS)
            throwLayerError("OpenCLhelpers", 38);
        if (local > localMemory)
            throwLayerError("OpenCLhelpers", 41);
        return true;
    } catch (const std::runtime_error&) {
        if (kernel) {
            OCL_CALL(ReleaseKernel, kernel);
            kernel = nullptr;
        }
        return false;
    }
}

gpuKernel::gpuKernel(const char* kernelName, int sampleType)
{
    OpenCLlayout& layer = OpenCLlayout::Inst();
    // The key is the name followed by the type number, so "blur" with type 2 is looked up as
    // "blur2".
    const auto it = layer.kernelTable.find(std::string(kernelName) + std::to_string(sampleType));
    if (it != layer.kernelTable.end() && it->second)
        layer.CreateKernel(*it->second, kernelName, *this);
}

gpuKernel::~gpuKernel()
{
    Release();
}

void gpuKernel::Release()
{
    if (kernel) {
        OCL_CALL(ReleaseKernel, kernel);
        kernel = nullptr;
    }
    valid = false;
}

bool gpuKernel::SafeCreate(cl_device_id device, cl_program program, const char* kernelName, size_t maxWorkGroupSize,
                           const std::vector<size_t>& maxWorkItemSizes, uint64_t localMemory, size_t defaultGroupSize)
{
    try {
        name = kernelName ? kernelName : "";
        if (!SafeLoadKernel(kernel, device, program, kernelName, maxWorkGroupSize, localMemory))
            throwLayerError("OpenCLhelpers", 494);
        size_t demanded[3] = {0, 0, 0};
        if (OCL_CALL(GetKernelWorkGroupInfo, kernel, device, CL_KERNEL_COMPILE_WORK_GROUP_SIZE, sizeof demanded,
                     static_cast<void*>(demanded), nullptr)
            != CL_SUCCESS)
            throwLayerError("OpenCLhelpers", 497);
        // OpenCL reports 0, 0, 0 when the kernel source fixes no group size. The default then
        // applies: CreateKernel's 8 gives groups of 8 x 8 x 1, 64 items in all.
        if (demanded[0] == 0 || demanded[1] == 0 || demanded[2] == 0) {
            demanded[0] = defaultGroupSize;
            demanded[1] = defaultGroupSize;
            demanded[2] = 1;
        }
        for (int i = 0; i < 3; ++i)
            workGroupSize[i] = demanded[i];
        const size_t product = demanded[0] * demanded[1] * demanded[2];
        if (product > maxWorkGroupSize)
            throwLayerError("OpenCLhelpers", 505);
        // A dimension beyond the end of the device's list may only have size 1.
        for (size_t i = 0; i < 3; ++i)
            if (i < maxWorkItemSizes.size() ? demanded[i] > maxWorkItemSizes[i] : demanded[i] > 1)
                throwLayerError("OpenCLhelpers", 508);
        // NDRange launches two dimensions, so a third group size other than 1 has no place there.
        if (demanded[2] != 1)
            throwLayerError("OpenCLhelpers", 511);
        size_t kernelLimit = 0;
        if (OCL_CALL(GetKernelWorkGroupInfo, kernel, device, CL_KERNEL_WORK_GROUP_SIZE, sizeof kernelLimit,
                     static_cast<void*>(&kernelLimit), nullptr)
            != CL_SUCCESS)
            throwLayerError("OpenCLhelpers", 515);
        // The limit of this kernel can be lower than the device's: 64 items pass a device limit of
        // 256 but not a kernel limit of 32.
        if (product > kernelLimit)
            throwLayerError("OpenCLhelpers", 519);
        if (OCL_CALL(GetKernelInfo, kernel, CL_KERNEL_NUM_ARGS, sizeof argumentCount,
                     static_cast<void*>(&argumentCount), nullptr)
            != CL_SUCCESS)
            throwLayerError("OpenCLhelpers", 523);
        valid = true;
        return true;
    } catch (const std::runtime_error&) {
        Release();
        return false;
    }
}

bool gpuKernel::SetArgument(cl_uint index, size_t size, const void* value)
{
    if (!kernel)
        return false;
    if (OCL_CALL(SetKernelArg, kernel, index, size, value) != CL_SUCCESS) {
        // Later launches now refuse even if the caller ignores this result. A later successful
        // argument does not restore the flag; only SafeCreate does.
        valid = false;
        return false;
    }
    return true;
}

bool gpuKernel::SetLocalMemArgument(cl_uint index, size_t size)
{
    // A null value with a size is how OpenCL reserves local memory for an argument.
    return SetArgument(index, size, nullptr);
}

bool gpuKernel::NDRange(cl_command_queue queue, bool wait, const Detail::SizeT<int>& block)
{
    if (!kernel || !valid)
        return false;
    const long long w = static_cast<long long>(range.right) - range.left;
    const long long h = static_cast<long long>(range.bottom) - range.top;
    // Nothing to cover counts as success, and lastGlobalSize keeps its earlier value.
    if (w <= 0 || h <= 0)
        return true;
    // One item covers step times block elements, at least 1, so the divisions below have a
    // positive divisor. A width of 100 with step 1 and block 4 gives 25 items, rounded up to 32
    // for groups of 8.
    const long long sx = static_cast<long long>(std::max(1, step[0])) * std::max(1, block.width);
    const long long sy = static_cast<long long>(std::max(1, step[1])) * std::max(1, block.height);
    const long long nx = (w + sx - 1) / sx;
    const long long ny = (h + sy - 1) / sy;
    size_t global[2] = {static_cast<size_t>(RoundUp(static_cast<int>(workGroupSize[0]), static_cast<int>(nx))),
                        static_cast<size_t>(RoundUp(static_cast<int>(workGroupSize[1]), static_cast<int>(ny)))};
    lastGlobalSize[0] = global[0];
    lastGlobalSize[1] = global[1];
    cl_event event = nullptr;
    // The offset is null, so global ids start at 0 whatever the range's left and top are; a kernel
    // must get its origin through its arguments.
    if (OCL_CALL(EnqueueNDRangeKernel, queue, kernel, 2u, static_cast<const size_t*>(nullptr), global,
                 static_cast<const size_t*>(workGroupSize), 0u, static_cast<const cl_event*>(nullptr),
                 wait ? &event : static_cast<cl_event*>(nullptr))
        != CL_SUCCESS)
        return false;
    if (!wait)
        return true;
    const bool ok = OCL_CALL(WaitForEvents, 1u, static_cast<const cl_event*>(&event)) == CL_SUCCESS;
    if (event)
        OCL_CALL(ReleaseEvent, event);
    return ok;
}

bool OpenCLlayout::CreateKernel(cl_program program, const char* name, gpuKernel& kernel)
{
    // True does not promise a kernel: when the layer is not ready, the object is left untouched.
    if (!isReady())
        return true;
    if (!kernel.SafeCreate(device, program, name, maxWorkGroupSize, maxWorkItemSizes, localMemSize, 8)) {
        // One refused kernel clears both flags of the layer, not just its own object.
        m_ready.store(false);
        m_useGPU.store(false);
        return false;
    }
    return true;
}

} // namespace GPGPU
} // namespace Ombri
