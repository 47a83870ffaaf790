/*
 * Puts counting wrappers in front of five OpenCL entry points and makes one chosen call fail. The
 * Injector constructor saves the real pointers and installs the wrappers; each wrapper asks
 * failNow, then either returns an OpenCL error or forwards its arguments unchanged. Counters,
 * target and saved pointers are file-wide and unlocked, so only one Injector may live at a time.
 */
#include "tests/modes/gpu/RectModeGpuSupport.h"

namespace RectModeGpu {

namespace {

int g_calls[5] = {0, 0, 0, 0, 0};
// With -1 no entry matches, and a g_failAt of 0 is never reached because counting starts at 1.
int g_failEntry = -1;
int g_failAt = 0;
PFN_clCreateBuffer g_create = nullptr;
PFN_clEnqueueWriteBuffer g_write = nullptr;
PFN_clSetKernelArg g_arg = nullptr;
PFN_clEnqueueNDRangeKernel g_launch = nullptr;
PFN_clEnqueueReadBuffer g_read = nullptr;

bool failNow(Entry e)
{
    const int i = static_cast<int>(e);
    // The increment comes first so that calls of every entry are counted. With g_failAt 2, call 1
    // passes, call 2 fails and call 3 passes again.
    return ++g_calls[i] == g_failAt && g_failEntry == i;
}

cl_mem CL_API_CALL fakeCreate(cl_context c, cl_mem_flags f, size_t s, void* h, cl_int* err)
{
    if (failNow(Entry::CreateBuffer)) {
        // OpenCL lets the caller pass null for the error pointer.
        if (err)
            *err = CL_MEM_OBJECT_ALLOCATION_FAILURE;
        return nullptr;
    }
    return g_create(c, f, s, h, err);
}

cl_int CL_API_CALL fakeWrite(cl_command_queue q, cl_mem b, cl_bool blocking, size_t offset, size_t size,
                             const void* p, cl_uint n, const cl_event* w, cl_event* e)
{
    if (failNow(Entry::WriteBuffer))
        return CL_OUT_OF_RESOURCES;
    return g_write(q, b, blocking, offset, size, p, n, w, e);
}

cl_int CL_API_CALL fakeArg(cl_kernel k, cl_uint index, size_t size, const void* value)
{
    if (failNow(Entry::SetKernelArg))
        return CL_INVALID_ARG_VALUE;
    return g_arg(k, index, size, value);
}

cl_int CL_API_CALL fakeLaunch(cl_command_queue q, cl_kernel k, cl_uint dim, const size_t* offset, const size_t* global,
                              const size_t* local, cl_uint n, const cl_event* w, cl_event* e)
{
    if (failNow(Entry::Launch))
        return CL_OUT_OF_RESOURCES;
    return g_launch(q, k, dim, offset, global, local, n, w, e);
}

cl_int CL_API_CALL fakeRead(cl_command_queue q, cl_mem b, cl_bool blocking, size_t offset, size_t size, void* p,
                            cl_uint n, const cl_event* w, cl_event* e)
{
    if (failNow(Entry::ReadBuffer))
        return CL_OUT_OF_RESOURCES;
    return g_read(q, b, blocking, offset, size, p, n, w, e);
}

} // namespace

Injector::Injector(Entry entry, int failAt)
{
    for (int& c : g_calls)
        c = 0;
    g_failEntry = static_cast<int>(entry);
    g_failAt = failAt;
    // Save before installing: a wrapper that saved itself would call itself without end.
    g_create = __clewCreateBuffer;
    g_write = __clewEnqueueWriteBuffer;
    g_arg = __clewSetKernelArg;
    g_launch = __clewEnqueueNDRangeKernel;
    g_read = __clewEnqueueReadBuffer;
    __clewCreateBuffer = &fakeCreate;
    __clewEnqueueWriteBuffer = &fakeWrite;
    __clewSetKernelArg = &fakeArg;
    __clewEnqueueNDRangeKernel = &fakeLaunch;
    __clewEnqueueReadBuffer = &fakeRead;
}

Injector::~Injector()
{
    // This body runs before m_guard is destroyed, so the wrappers only forward until then.
    g_failAt = 0;
    g_failEntry = -1;
}

int Injector::calls(Entry e) const
{
    return g_calls[static_cast<int>(e)];
}

} // namespace RectModeGpu
