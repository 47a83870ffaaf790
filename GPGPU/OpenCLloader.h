#pragma once
// Run-time loading of OpenCL. The program is not linked against any OpenCL
// library: clewInit opens the system's ICD loader and takes every OpenCL 1.0
// entry point by name into the __clew* table below. Only the OpenCL layer of
// this folder calls through the table, and it does so through the null-safe
// wrappers of OclCalls_p.h, so a missing entry is an error code, never a jump
// to address 0.

#define CL_TARGET_OPENCL_VERSION 120
#define CL_USE_DEPRECATED_OPENCL_1_0_APIS
#define CL_USE_DEPRECATED_OPENCL_1_1_APIS
#include <CL/cl.h>

// The ICD loader's name on Linux.
#define OMBRI_OPENCL_LIBRARY "libOpenCL.so.1"

// X(name) for every entry point of the OpenCL 1.0 interface, in the order of
// its header.
#define OMBRI_CLEW_ENTRIES(X)                                                                                  \
    X(GetPlatformIDs) X(GetPlatformInfo) X(GetDeviceIDs) X(GetDeviceInfo) X(CreateContext)                     \
    X(CreateContextFromType) X(RetainContext) X(ReleaseContext) X(GetContextInfo) X(CreateCommandQueue)        \
    X(RetainCommandQueue) X(ReleaseCommandQueue) X(GetCommandQueueInfo) X(SetCommandQueueProperty)             \
    X(CreateBuffer) X(CreateImage2D) X(CreateImage3D) X(RetainMemObject) X(ReleaseMemObject)                   \
    X(GetSupportedImageFormats) X(GetMemObjectInfo) X(GetImageInfo) X(CreateSampler) X(RetainSampler)          \
    X(ReleaseSampler) X(GetSamplerInfo) X(CreateProgramWithSource) X(CreateProgramWithBinary)                  \
    X(RetainProgram) X(ReleaseProgram) X(BuildProgram) X(UnloadCompiler) X(GetProgramInfo)                     \
    X(GetProgramBuildInfo) X(CreateKernel) X(CreateKernelsInProgram) X(RetainKernel) X(ReleaseKernel)          \
    X(SetKernelArg) X(GetKernelInfo) X(GetKernelWorkGroupInfo) X(WaitForEvents) X(GetEventInfo)                \
    X(RetainEvent) X(ReleaseEvent) X(GetEventProfilingInfo) X(Flush) X(Finish) X(EnqueueReadBuffer)            \
    X(EnqueueWriteBuffer) X(EnqueueCopyBuffer) X(EnqueueReadImage) X(EnqueueWriteImage) X(EnqueueCopyImage)    \
    X(EnqueueCopyImageToBuffer) X(EnqueueCopyBufferToImage) X(EnqueueMapBuffer) X(EnqueueMapImage)             \
    X(EnqueueUnmapMemObject) X(EnqueueNDRangeKernel) X(EnqueueTask) X(EnqueueNativeKernel)                     \
    X(EnqueueMarker) X(EnqueueWaitForEvents) X(EnqueueBarrier) X(GetExtensionFunctionAddress)

// The entry points the layer calls; clewInit fails when the library lacks one.
#define OMBRI_CLEW_REQUIRED(X)                                                                                 \
    X(GetPlatformIDs) X(GetPlatformInfo) X(GetDeviceIDs) X(GetDeviceInfo) X(CreateContext) X(ReleaseContext)  \
    X(CreateCommandQueue) X(ReleaseCommandQueue) X(CreateBuffer) X(ReleaseMemObject) X(EnqueueReadBuffer)      \
    X(EnqueueWriteBuffer) X(EnqueueCopyBuffer) X(CreateProgramWithSource) X(CreateProgramWithBinary)           \
    X(BuildProgram) X(GetProgramInfo) X(GetProgramBuildInfo) X(ReleaseProgram) X(UnloadCompiler)              \
    X(CreateKernel) X(ReleaseKernel) X(SetKernelArg) X(GetKernelInfo) X(GetKernelWorkGroupInfo)                \
    X(EnqueueNDRangeKernel) X(WaitForEvents) X(ReleaseEvent)

extern "C" {

#define OMBRI_CLEW_DECLARE(name) typedef decltype(&::cl##name) PFN_cl##name; extern PFN_cl##name __clew##name;
OMBRI_CLEW_ENTRIES(OMBRI_CLEW_DECLARE)
#undef OMBRI_CLEW_DECLARE

// 0: the library is loaded (now or by an earlier call; a second call changes
// nothing). -1: it cannot be opened; -2: the exit handler cannot be registered;
// -3: it lacks one of the entry points the layer calls (it is closed again and
// every entry cleared). On failure every entry is null.
int clewInit(const char* path);

// True while a library is loaded.
int clewIsLoaded(void);

} // extern "C"
