// The choice of the device, through fake platforms and devices in the
// entry-point table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "GPGPU/OCLlayout.h"
#include "tests/GPGPU/GpgpuTestSupport.h"

namespace DeviceChoiceTestFile {

namespace {

using Ombri::GPGPU::OpenCLlayout;

// One entry stands for a platform and its single device at once, so an index into the list names
// both. The defaults describe a device the layer accepts, and a case changes only the field it is
// about: gpu(4) with maxGroup 255 differs from an accepted device in that one limit.
struct FakeDevice {
    cl_device_type type = CL_DEVICE_TYPE_GPU;
    cl_uint units = 4;
    bool unitsFail = false;
    bool idsFail = false; // the platform's device query fails
    size_t maxGroup = 256;
    cl_uint dims = 3;
    size_t items[3] = {256, 256, 64};
    bool byteStore = true;
};

// The fakes answer from this list and hold no other device data, so it has to be filled before
// CreateContext runs.
std::vector<FakeDevice> g_devices;

cl_platform_id platformId(size_t i)
{
    // Handles are plain numbers made from the index and must never be dereferenced. Index 1 gives
    // platform 0x1001 and device 0x2001; the fakes subtract the base to get back to the entry.
    return reinterpret_cast<cl_platform_id>(static_cast<uintptr_t>(0x1000 + i));
}
cl_device_id deviceId(size_t i)
{
    return reinterpret_cast<cl_device_id>(static_cast<uintptr_t>(0x2000 + i));
}
size_t deviceIndex(cl_device_id d)
{
    return static_cast<size_t>(reinterpret_cast<uintptr_t>(d) - 0x2000);
}

cl_int CL_API_CALL fakePlatformIDs(cl_uint n, cl_platform_id* out, cl_uint* count)
{
    // The full number of platforms is reported whatever n is, which serves a caller that asks for
    // the count first and the handles afterwards. An empty list gives count 0 with CL_SUCCESS.
    if (count)
        *count = static_cast<cl_uint>(g_devices.size());
    for (cl_uint i = 0; out && i < n && i < g_devices.size(); ++i)
        out[i] = platformId(i);
    return CL_SUCCESS;
}

cl_int CL_API_CALL fakePlatformInfo(cl_platform_id, cl_platform_info, size_t size, void* value, size_t* ret)
{
    // Five bytes are the four letters and the terminating zero.
    if (value && size >= 5)
        std::memcpy(value, "Fake", 5);
    if (ret)
        *ret = 5;
    return CL_SUCCESS;
}

cl_int CL_API_CALL fakeDeviceIDs(cl_platform_id p, cl_device_type type, cl_uint, cl_device_id* out, cl_uint* count)
{
    const size_t i = static_cast<size_t>(reinterpret_cast<uintptr_t>(p) - 0x1000);
    const FakeDevice& d = g_devices.at(i);
    // This comes before the type test, so a failing platform returns an error for every type asked
    // for and leaves count untouched.
    if (d.idsFail)
        return CL_INVALID_PLATFORM;
    // The type is a bit mask: a processor asked for with CL_DEVICE_TYPE_GPU alone shares no bit
    // with it and yields CL_DEVICE_NOT_FOUND with count 0.
    if (!(d.type & type)) {
        if (count)
            *count = 0;
        return CL_DEVICE_NOT_FOUND;
    }
    if (out)
        out[0] = deviceId(i);
    if (count)
        *count = 1;
    return CL_SUCCESS;
}

// Answers a fixed-size query by the OpenCL convention: the needed size is reported even when value
// is null, and a buffer that is too small is refused before anything is copied. The number of
// bytes comes from T, so the caller must pass exactly the type the query is defined with.
template <class T>
cl_int put(const T& v, size_t size, void* value, size_t* ret)
{
    if (ret)
        *ret = sizeof v;
    if (value) {
        if (size < sizeof v)
            return CL_INVALID_VALUE;
        std::memcpy(value, &v, sizeof v);
    }
    return CL_SUCCESS;
}

cl_int CL_API_CALL fakeDeviceInfo(cl_device_id dev, cl_device_info what, size_t size, void* value, size_t* ret)
{
    const FakeDevice& d = g_devices.at(deviceIndex(dev));
    switch (what) {
    case CL_DEVICE_MAX_COMPUTE_UNITS:
        return d.unitsFail ? CL_INVALID_DEVICE : put(d.units, size, value, ret);
    case CL_DEVICE_MAX_WORK_ITEM_DIMENSIONS:
        return put(d.dims, size, value, ret);
    case CL_DEVICE_MAX_WORK_ITEM_SIZES:
        // Only as many sizes as the device has dimensions are required and written. With dims at
        // 1, the caller's second and third entries stay as they were.
        if (size < d.dims * sizeof(size_t))
            return CL_INVALID_VALUE;
        std::memcpy(value, d.items, d.dims * sizeof(size_t));
        return CL_SUCCESS;
    case CL_DEVICE_MAX_WORK_GROUP_SIZE:
        return put(d.maxGroup, size, value, ret);
    case CL_DEVICE_LOCAL_MEM_SIZE:
        // The cast makes put copy the eight bytes of a cl_ulong; a plain int literal would fill
        // only four of them.
        return put(cl_ulong(32768), size, value, ret);
    case CL_DEVICE_GLOBAL_MEM_SIZE:
        return put(cl_ulong(1) << 30, size, value, ret);
    case CL_DEVICE_EXTENSIONS: {
        // The extension sits between two others, so it has to be found inside a list, and the list
        // without it is still not empty.
        const char* text = d.byteStore ? "cl_khr_fp64 cl_khr_byte_addressable_store cl_khr_icd" : "cl_khr_fp64";
        std::strncpy(static_cast<char*>(value), text, size);
        return CL_SUCCESS;
    }
    default:
        std::strncpy(static_cast<char*>(value), "Fake device", size);
        return CL_SUCCESS;
    }
}

cl_context CL_API_CALL fakeContext(const cl_context_properties*, cl_uint, const cl_device_id*,
                                   void(CL_CALLBACK*)(const char*, const void*, size_t, void*), void*, cl_int* err)
{
    *err = CL_SUCCESS;
    return reinterpret_cast<cl_context>(static_cast<uintptr_t>(0x3000));
}

cl_command_queue CL_API_CALL fakeQueue(cl_context, cl_device_id, cl_command_queue_properties, cl_int* err)
{
    *err = CL_SUCCESS;
    return reinterpret_cast<cl_command_queue>(static_cast<uintptr_t>(0x4000));
}

// Counts context and queue releases together; the test zeroes it just before destroying the layer.
int g_releases = 0;
cl_int CL_API_CALL fakeReleaseContext(cl_context)
{
    ++g_releases;
    return CL_SUCCESS;
}
cl_int CL_API_CALL fakeReleaseQueue(cl_command_queue)
{
    ++g_releases;
    return CL_SUCCESS;
}

FakeDevice gpu(cl_uint units)
{
    FakeDevice d;
    d.units = units;
    return d;
}

// Works on a copy and returns it, so a changed device can be written inline in the table. The
// lambdas passed here must capture nothing, as they convert to a plain function pointer.
FakeDevice with(FakeDevice d, void (*change)(FakeDevice&))
{
    change(d);
    return d;
}

// chosen is an index into devices, and wg64 is compared only when a device is expected.
struct ChoiceCase {
    const char* name;
    std::vector<FakeDevice> devices;
    bool allowCpu;
    int chosen; // -1: no device, layer not ready
    bool wg64;
};

// GoogleTest finds this overload by argument type and uses it to describe the parameter in its
// messages.
void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name << " (devices: " << c.devices.size() << (c.allowCpu ? ", processors admitted" : "") << ')';
}

class DeviceChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(DeviceChoice, ChosenDeviceOrFailure)
{
    const ChoiceCase& c = GetParam();
    // The real library is loaded first, so that the guard saves its entry points and the fakes are
    // then written over them.
    if (clewInit(OMBRI_OPENCL_LIBRARY) != 0)
        GTEST_SKIP() << "no OpenCL library (" OMBRI_OPENCL_LIBRARY "): the layer would not reach the table";
    // Puts the table back on every way out, including the early return and a failed ASSERT. Being
    // declared before owned, it outlives the layer.
    GpgpuTest::TableGuard guard;
    g_devices = c.devices;
    __clewGetPlatformIDs = &fakePlatformIDs;
    __clewGetPlatformInfo = &fakePlatformInfo;
    __clewGetDeviceIDs = &fakeDeviceIDs;
    __clewGetDeviceInfo = &fakeDeviceInfo;
    __clewCreateContext = &fakeContext;
    __clewCreateCommandQueue = &fakeQueue;
    __clewReleaseContext = &fakeReleaseContext;
    __clewReleaseCommandQueue = &fakeReleaseQueue;
    const QByteArray saved = qgetenv("OMBRI_OPENCL_ALLOW_CPU");
    // Set before the layer is constructed and put back before the first check, so a failing
    // assertion cannot leave the case's value behind for later tests.
    qputenv("OMBRI_OPENCL_ALLOW_CPU", c.allowCpu ? "1" : "0");
    auto owned = std::make_unique<OpenCLlayout>();
    OpenCLlayout& layer = *owned;
    // Switched on beforehand, so that finding it off in the failure branch shows that
    // CreateContext turned it off.
    layer.set_useGPU(true);
    layer.CreateContext();
    qputenv("OMBRI_OPENCL_ALLOW_CPU", saved);
    if (c.chosen < 0) {
        EXPECT_FALSE(layer.isReady());
        EXPECT_FALSE(layer.get_useGPU());
        EXPECT_EQ(layer.context, nullptr);
        EXPECT_EQ(layer.queue, nullptr);
        return;
    }
    ASSERT_TRUE(layer.isReady());
    EXPECT_EQ(layer.device, deviceId(static_cast<size_t>(c.chosen)));
    EXPECT_EQ(layer.platform, platformId(static_cast<size_t>(c.chosen)));
    EXPECT_EQ(layer.computeUnits, c.devices[static_cast<size_t>(c.chosen)].units);
    EXPECT_EQ(layer.WG64, c.wg64);
    EXPECT_EQ(layer.localMemSize, 32768u);
    // The destructor makes no OpenCL call: at process exit the library may be
    // gone before the singleton.
    g_releases = 0;
    // Destroyed here, while the fakes are still in the table, so that any release call would be
    // counted.
    owned.reset();
    EXPECT_EQ(g_releases, 0);
}

FakeDevice cpu(cl_uint units)
{
    FakeDevice d = gpu(units);
    d.type = CL_DEVICE_TYPE_CPU;
    return d;
}

// The expected index follows from the units: 4 against 12 picks 1, 8 against 8 stays at 0, and 9
// units whose query fails count as 0 and lose to 1. WG64 is tested on both sides of its limits:
// 255 and 256 for the group, 15 and 16 for the item sizes. The last argument turns each name into
// part of the test's name, so names must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceChoice,
    ::testing::Values(
        ChoiceCase{"one_gpu", {gpu(4)}, false, 0, false},
        ChoiceCase{"tie_keeps_the_earlier_platform", {gpu(8), gpu(8)}, false, 0, false},
        ChoiceCase{"more_units_later", {gpu(4), gpu(12)}, false, 1, false},
        ChoiceCase{"failing_device_query_is_skipped", {with(gpu(9), [](FakeDevice& d) { d.idsFail = true; }), gpu(2)},
                   false, 1, false},
        ChoiceCase{"failing_units_query_counts_0", {with(gpu(9), [](FakeDevice& d) { d.unitsFail = true; }), gpu(1)},
                   false, 1, false},
        ChoiceCase{"zero_units_never_chosen", {gpu(0)}, false, -1, false},
        ChoiceCase{"zero_units_then_a_gpu", {gpu(0), gpu(3)}, false, 1, false},
        ChoiceCase{"no_byte_addressable_store", {with(gpu(4), [](FakeDevice& d) { d.byteStore = false; })}, false, -1,
                   false},
        ChoiceCase{"work_group_255", {with(gpu(4), [](FakeDevice& d) { d.maxGroup = 255; })}, false, 0, true},
        ChoiceCase{"work_group_256", {with(gpu(4), [](FakeDevice& d) { d.maxGroup = 256; })}, false, 0, false},
        ChoiceCase{"item_size_15", {with(gpu(4), [](FakeDevice& d) { d.items[1] = 15; })}, false, 0, true},
        ChoiceCase{"item_size_16", {with(gpu(4), [](FakeDevice& d) { d.items[0] = d.items[1] = 16; })}, false, 0,
                   false},
        ChoiceCase{"one_dimension", {with(gpu(4), [](FakeDevice& d) { d.dims = 1; })}, false, 0, true},
        ChoiceCase{"accelerator", {with(gpu(2), [](FakeDevice& d) { d.type = CL_DEVICE_TYPE_ACCELERATOR; })}, false,
                   0, false},
        ChoiceCase{"cpu_only_not_admitted", {cpu(8)}, false, -1, false},
        ChoiceCase{"cpu_admitted_by_the_variable", {cpu(8)}, true, 0, false},
        ChoiceCase{"no_platform", {}, false, -1, false}),
    [](const ::testing::TestParamInfo<ChoiceCase>& i) { return std::string(i.param.name); });

} // namespace

} // namespace DeviceChoiceTestFile
