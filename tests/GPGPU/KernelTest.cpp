// Kernels: checks against the device's limits, arguments, launch sizes.
#include <QDir>

#include <gtest/gtest.h>

#include "GPGPU/GpuKernel.h"
#include "GPGPU/OCLlayout.h"
#include "GPGPU/OclCalls_p.h"
#include "tests/GPGPU/GpgpuTestSupport.h"

namespace KernelTestFile {

namespace {

using namespace Ombri::GPGPU;
using Ombri::Detail::RectT;
using Ombri::Detail::SizeT;

// free_size names no work-group size and so gets the layer's default, while fixed16 demands 16 x
// 16 x 1. fixed16 writes one int per work item at row * global width + column, so its buffer must
// hold global width times global height ints.
const char* const kSource = R"(
__kernel void free_size(__global int* a, int v) { a[get_global_id(0)] = v; }
__kernel __attribute__((reqd_work_group_size(16, 16, 1))) void fixed16(__global int* a, int v)
{ a[get_global_id(1) * get_global_size(0) + get_global_id(0)] = v; }
)";

// One small program for every test here, built once per context: a test that
// ends in a GPU failure makes the next test's layer create a new context, and
// a kernel of the old one would not launch on the new queue.
cl_program testProgram(OpenCLlayout& layer)
{
    // Both statics outlive a single test. A failed build leaves program null, so the next call
    // builds again even though the context is unchanged.
    static cl_program program = nullptr;
    static cl_context context = nullptr;
    if (program && context == layer.context)
        return program;
    program = nullptr;
    context = layer.context;
    const QString path =
        GpgpuTest::writeFile(GpgpuTest::tempRoot() + QStringLiteral("/kernels/probe.cl"), QByteArray(kSource));
    if (!layer.LoadSourceToProgram(program, path.toUtf8().constData(), "KernelProbe", "", false))
        program = nullptr;
    return program;
}

TEST(GpuKernelChecks, DemandedAndDefaultWorkGroups)
{
    GPGPU_REQUIRE_LAYER(layer);
    cl_program program = testProgram(*layer);
    ASSERT_NE(program, nullptr);
    gpuKernel free;
    ASSERT_TRUE(layer->CreateKernel(program, "free_size", free));
    EXPECT_TRUE(free.valid);
    EXPECT_EQ(free.workGroupSize[0], 8u);
    EXPECT_EQ(free.workGroupSize[1], 8u);
    EXPECT_EQ(free.workGroupSize[2], 1u);
    EXPECT_EQ(free.argumentCount, 2u);
    EXPECT_EQ(free.name, "free_size");
    gpuKernel fixed;
    // Although 8 is passed as the last argument, the size demanded in the kernel's source wins.
    ASSERT_TRUE(fixed.SafeCreate(layer->device, program, "fixed16", layer->maxWorkGroupSize, layer->maxWorkItemSizes,
                                 layer->localMemSize, 8));
    EXPECT_EQ(fixed.workGroupSize[0], 16u);
    // A device whose work-group limit is 128 cannot run 16 x 16.
    gpuKernel small;
    // The group holds 16 * 16 * 1 = 256 items, twice the limit passed here. A refusal must leave
    // neither the valid flag nor a kernel handle behind.
    EXPECT_FALSE(small.SafeCreate(layer->device, program, "fixed16", 128, layer->maxWorkItemSizes,
                                  layer->localMemSize, 8));
    EXPECT_FALSE(small.valid);
    EXPECT_EQ(small.kernel, nullptr);
    // Item sizes of 15 in dimension 1 refuse it too.
    std::vector<size_t> items = layer->maxWorkItemSizes;
    // 15 is one below the 16 demanded in dimension 1. The total limit goes back to the device's
    // own, so it is the per-dimension size that refuses.
    items[1] = 15;
    EXPECT_FALSE(small.SafeCreate(layer->device, program, "fixed16", layer->maxWorkGroupSize, items,
                                  layer->localMemSize, 8));
    // A name the program lacks.
    cl_kernel raw = nullptr;
    EXPECT_FALSE(SafeLoadKernel(raw, layer->device, program, "no_such_kernel", layer->maxWorkGroupSize,
                                layer->localMemSize));
    EXPECT_EQ(raw, nullptr);
    // A kernel not in the kernel table stays invalid and never launches.
    gpuKernel missing("NotRegistered", 2);
    EXPECT_FALSE(missing.valid);
    // The range must not be empty: NDRange returns true for an empty one (see the Launches table),
    // which would hide the refusal tested here.
    missing.range = RectT<int>(0, 0, 4, 4);
    EXPECT_FALSE(missing.NDRange(layer->queue, true, SizeT<int>(1, 1)));
}

// One launch of fixed16 and the global size it must end in: the range's extent divided by step and
// block, then rounded up to a multiple of 16 in each dimension.
struct LaunchCase {
    const char* name;
    RectT<int> range;
    int step[2];
    SizeT<int> block;
    size_t global[2]; // 0, 0: nothing launched
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// LaunchCase; without it a failure shows the parameter as raw bytes.
void PrintTo(const LaunchCase& c, std::ostream* os)
{
    *os << c.name << " (range " << ::testing::PrintToString(c.range) << ", step " << c.step[0] << ", " << c.step[1]
        << ", block " << ::testing::PrintToString(c.block) << ')';
}

class Launches : public ::testing::TestWithParam<LaunchCase> {};

int g_launches = 0;
PFN_clEnqueueNDRangeKernel g_realLaunch = nullptr;
// Counts a launch and passes it on unchanged. g_realLaunch must be set before this goes into the
// table, or the call goes through a null pointer.
cl_int CL_API_CALL countingLaunch(cl_command_queue q, cl_kernel k, cl_uint d, const size_t* o, const size_t* g,
                                  const size_t* l, cl_uint n, const cl_event* w, cl_event* e)
{
    ++g_launches;
    return g_realLaunch(q, k, d, o, g, l, n, w, e);
}

TEST_P(Launches, GlobalSizeRoundedToWorkGroups)
{
    const LaunchCase& c = GetParam();
    GPGPU_REQUIRE_LAYER(layer);
    cl_program program = testProgram(*layer);
    ASSERT_NE(program, nullptr);
    gpuKernel k;
    ASSERT_TRUE(k.SafeCreate(layer->device, program, "fixed16", layer->maxWorkGroupSize, layer->maxWorkItemSizes,
                             layer->localMemSize, 8));
    cl_int err = CL_SUCCESS;
    // Room for 128 x 64 = 8192 ints; the largest launch in the table, 112 x 16, writes 1792.
    cl_mem buffer = OCL_CREATE(CreateBuffer, &err, layer->context, cl_mem_flags(CL_MEM_READ_WRITE),
                               size_t(128 * 64 * 4), static_cast<void*>(nullptr));
    ASSERT_EQ(err, CL_SUCCESS);
    const cl_int v = 3;
    ASSERT_TRUE(k.SetArgument(0, sizeof buffer, &buffer));
    ASSERT_TRUE(k.SetArgument(1, sizeof v, &v));
    // The guard has to copy the table before the entry is replaced; the real entry is then back
    // for later tests even when a check ends this one early.
    GpgpuTest::TableGuard guard;
    g_realLaunch = __clewEnqueueNDRangeKernel;
    __clewEnqueueNDRangeKernel = &countingLaunch;
    g_launches = 0;
    k.range = c.range;
    k.step[0] = c.step[0];
    k.step[1] = c.step[1];
    // True is expected for the empty and inverted ranges too: having nothing to launch counts as
    // success, and only the counter tells the two outcomes apart.
    EXPECT_TRUE(k.NDRange(layer->queue, true, c.block));
    EXPECT_EQ(g_launches, c.global[0] ? 1 : 0);
    if (c.global[0]) {
        EXPECT_EQ(k.lastGlobalSize[0], c.global[0]);
        EXPECT_EQ(k.lastGlobalSize[1], c.global[1]);
    }
    OCL_CALL(ReleaseMemObject, buffer);
}

// Width by width: 100 rounds up to 112; with step 2, 100 / 2 = 50 rounds up to 64; with block 4,
// 100 / 4 = 25 rounds up to 32. Heights 10 round up to 16, and 32 rows in blocks of 2 give exactly
// 16.
INSTANTIATE_TEST_SUITE_P(
    Table, Launches,
    ::testing::Values(LaunchCase{"range_100x10", {0, 0, 100, 10}, {1, 1}, {1, 1}, {112, 16}},
                      LaunchCase{"step_2x1", {0, 0, 100, 10}, {2, 1}, {1, 1}, {64, 16}},
                      LaunchCase{"block_4x2", {5, 5, 105, 37}, {1, 1}, {4, 2}, {32, 16}},
                      LaunchCase{"empty_range", {10, 10, 10, 20}, {1, 1}, {1, 1}, {0, 0}},
                      LaunchCase{"inverted_range", {10, 10, 0, 20}, {1, 1}, {1, 1}, {0, 0}}),
    [](const ::testing::TestParamInfo<LaunchCase>& i) { return std::string(i.param.name); });

TEST(GpuKernelArguments, AFailedArgumentStopsTheNextLaunch)
{
    GPGPU_REQUIRE_LAYER(layer);
    cl_program program = testProgram(*layer);
    ASSERT_NE(program, nullptr);
    gpuKernel k;
    ASSERT_TRUE(layer->CreateKernel(program, "free_size", k));
    const cl_int v = 1;
    // Index 7 does not exist.
    EXPECT_FALSE(k.SetArgument(7, sizeof v, &v));
    // One refused argument invalidates the whole kernel, which is what makes the NDRange call
    // below return false without reaching the driver.
    EXPECT_FALSE(k.valid);
    GpgpuTest::TableGuard guard;
    g_realLaunch = __clewEnqueueNDRangeKernel;
    __clewEnqueueNDRangeKernel = &countingLaunch;
    g_launches = 0;
    k.range = RectT<int>(0, 0, 8, 8);
    EXPECT_FALSE(k.NDRange(layer->queue, false, SizeT<int>(1, 1)));
    EXPECT_EQ(g_launches, 0);
    // A default-constructed kernel has no handle, so both kinds of argument must be refused.
    gpuKernel none;
    EXPECT_FALSE(none.SetArgument(0, sizeof v, &v));
    EXPECT_FALSE(none.SetLocalMemArgument(0, 64));
}

} // namespace

} // namespace KernelTestFile
