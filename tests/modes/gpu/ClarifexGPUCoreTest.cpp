// The Clarifex core with its GPU route against the processor route on the
// same images, and the GPU route's failures: each step's failure injected
// through the entry-point table, the run's answer, the flags it leaves and the
// destination it leaves alone; a user cancel; the thumbnail route that never
// touches OpenCL; the device-memory test.

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "modes/clarifex/EnhanceFastLaplaceCore.h"
#include "tests/modes/gpu/ClarifexGpuTestSupport.h"

namespace ClarifexGPUCoreTestFile {

using namespace ClarifexGpuTest;
using ModesTest::floatChannel;
using ModesTest::floats;
using ModesTest::photoLike;
using Ombri::RectT;
using Ombri::SizeT;
using Ombri::DataStorage::DataChannel;
using Ombri::DataStorage::DataPyramid;
using Ombri::DataStorage::ProgressData;
using Ombri::Document::Filters::EnhanceFastLaplaceCore;
using Ombri::Document::Filters::s_clarifexFastLaplaceOpt;
using Ombri::GPGPU::ClarifexFitsDevice;
using Ombri::GPGPU::ClarifexGPUFilter;

namespace {

// ---------------------------------------------------------------------------
// Failure injection: the k-th call of one entry point (for SetKernelArg, the
// k-th call that sets a given argument index) answers an error.

enum class Entry { None, SetArg, Launch, Write, Read, Copy, Create };

struct Injection {
    Entry entry = Entry::None;
    int argIndex = 0;
    int failAt = 0;
    int seen = 0;
    bool hit = false;
    int calls = 0; // every call of a faked entry, failing or not
};

Injection g_inj;
PFN_clSetKernelArg g_setArg;
PFN_clEnqueueNDRangeKernel g_launch;
PFN_clEnqueueWriteBuffer g_write;
PFN_clEnqueueReadBuffer g_read;
PFN_clEnqueueCopyBuffer g_copy;
PFN_clCreateBuffer g_create;
PFN_clCreateKernel g_createKernel;

bool failsNow(Entry e)
{
    ++g_inj.calls;
    if (g_inj.entry != e || g_inj.hit)
        return false;
    if (++g_inj.seen != g_inj.failAt)
        return false;
    g_inj.hit = true;
    return true;
}

cl_int CL_API_CALL fakeSetArg(cl_kernel k, cl_uint i, size_t s, const void* v)
{
    if (static_cast<int>(i) == g_inj.argIndex ? failsNow(Entry::SetArg) : (++g_inj.calls, false))
        return CL_INVALID_ARG_VALUE;
    return g_setArg(k, i, s, v);
}

cl_int CL_API_CALL fakeLaunch(cl_command_queue q, cl_kernel k, cl_uint d, const size_t* o, const size_t* g,
                              const size_t* l, cl_uint n, const cl_event* w, cl_event* e)
{
    if (failsNow(Entry::Launch))
        return CL_OUT_OF_RESOURCES;
    return g_launch(q, k, d, o, g, l, n, w, e);
}

cl_int CL_API_CALL fakeWrite(cl_command_queue q, cl_mem m, cl_bool b, size_t o, size_t s, const void* p, cl_uint n,
                             const cl_event* w, cl_event* e)
{
    if (failsNow(Entry::Write))
        return CL_OUT_OF_RESOURCES;
    return g_write(q, m, b, o, s, p, n, w, e);
}

cl_int CL_API_CALL fakeRead(cl_command_queue q, cl_mem m, cl_bool b, size_t o, size_t s, void* p, cl_uint n,
                            const cl_event* w, cl_event* e)
{
    if (failsNow(Entry::Read))
        return CL_OUT_OF_RESOURCES;
    return g_read(q, m, b, o, s, p, n, w, e);
}

cl_int CL_API_CALL fakeCopy(cl_command_queue q, cl_mem a, cl_mem b, size_t x, size_t y, size_t s, cl_uint n,
                            const cl_event* w, cl_event* e)
{
    if (failsNow(Entry::Copy))
        return CL_OUT_OF_RESOURCES;
    return g_copy(q, a, b, x, y, s, n, w, e);
}

cl_mem CL_API_CALL fakeCreate(cl_context c, cl_mem_flags f, size_t s, void* p, cl_int* err)
{
    if (failsNow(Entry::Create)) {
        if (err)
            *err = CL_MEM_OBJECT_ALLOCATION_FAILURE;
        return nullptr;
    }
    return g_create(c, f, s, p, err);
}

cl_kernel CL_API_CALL fakeCreateKernel(cl_program p, const char* name, cl_int* err)
{
    ++g_inj.calls;
    return g_createKernel(p, name, err);
}

// Puts the fakes in for its lifetime (the guard restores the real entries).
struct Faked {
    GpgpuTest::TableGuard guard;
    explicit Faked(Injection inj)
    {
        g_inj = inj;
        g_setArg = __clewSetKernelArg;
        g_launch = __clewEnqueueNDRangeKernel;
        g_write = __clewEnqueueWriteBuffer;
        g_read = __clewEnqueueReadBuffer;
        g_copy = __clewEnqueueCopyBuffer;
        g_create = __clewCreateBuffer;
        g_createKernel = __clewCreateKernel;
        __clewSetKernelArg = &fakeSetArg;
        __clewEnqueueNDRangeKernel = &fakeLaunch;
        __clewEnqueueWriteBuffer = &fakeWrite;
        __clewEnqueueReadBuffer = &fakeRead;
        __clewEnqueueCopyBuffer = &fakeCopy;
        __clewCreateBuffer = &fakeCreate;
        __clewCreateKernel = &fakeCreateKernel;
    }
};

// The GPU back on and no retry owed, as before a run.
void rearm(OpenCLlayout& layer)
{
    while (layer.getRetry()) {
    }
    layer.set_useGPU(true);
}

std::string text(int line)
{
    return "Clarifex/ClarifexGPUFilter, " + std::to_string(line);
}

// Checks what a failed run leaves: false, cancel and gpuFailed raised, the GPU
// off, exactly one retry owed.
void expectFailedRun(OpenCLlayout& layer, bool ok, const ProgressData& progress)
{
    EXPECT_FALSE(ok);
    EXPECT_TRUE(progress.cancel.load());
    EXPECT_TRUE(progress.gpuFailed.load());
    EXPECT_FALSE(layer.get_useGPU());
    EXPECT_TRUE(layer.getRetry());
    EXPECT_FALSE(layer.getRetry());
    // The layer keeps its context: another thread's run may still be on it.
    EXPECT_TRUE(layer.isReady());
    EXPECT_NE(layer.context, nullptr);
}

// Fails the k-th call of the entry for k = 1, 2, ... until a run completes;
// returns the texts of the failures seen.
template <class Run>
std::set<std::string> sweep(OpenCLlayout& layer, Entry entry, int argIndex, Run run)
{
    std::set<std::string> texts;
    for (int k = 1; k < 400; ++k) {
        SCOPED_TRACE("call " + std::to_string(k));
        rearm(layer);
        ProgressData progress;
        std::string failure;
        bool ok = false;
        bool hit = false;
        {
            Injection inj;
            inj.entry = entry;
            inj.argIndex = argIndex;
            inj.failAt = k;
            Faked faked(inj);
            ok = run(progress, failure);
            hit = g_inj.hit;
        }
        if (!hit) {
            EXPECT_TRUE(ok);
            break;
        }
        expectFailedRun(layer, ok, progress);
        texts.insert(failure);
    }
    rearm(layer);
    return texts;
}

const int kFilterTexts[] = {578, 640, 641, 643, 662, 663, 665, 666, 670, 674, 689, 695, 713, 719,
                            725, 746, 751, 768, 774, 786, 792, 798, 811, 834, 840, 849, 855};
const int kRecombinationTexts[] = {923, 924, 927, 930, 931, 933};

s_clarifexFastLaplaceOpt photoOptions()
{
    s_clarifexFastLaplaceOpt o;
    o.detail_fine = 1.5f;
    o.detail_coarse = 1.2f;
    o.s = 1.2f;
    o.pr_down = 0.02f;
    return o;
}

// The colour spaces of the agreement tests.
const struct {
    const char* name;
    ColorSpace cs;
} kSpaces[] = {{"Gray", ColorSpace::Gray}, {"RGB", ColorSpace::RGB}, {"Lab", ColorSpace::Lab},
               {"CMYK", ColorSpace::CMYK}};

// The processor route and the OpenCL route on one source, with the photo
// options; the OpenCL run takes its own route to the end.
void bothRoutes(Ombri::GPGPU::OpenCLlayout& layer, const PixelPlane& src, PixelPlane& cpu, PixelPlane& gpu)
{
    const DataPyramid pyr(src);
    cpu = src;
    gpu = src;
    QString message;
    rearm(layer);
    ASSERT_TRUE(EnhanceFastLaplaceCore(pyr, photoOptions(), cpu, nullptr, message, true, false));
    ProgressData progress;
    ASSERT_TRUE(EnhanceFastLaplaceCore(pyr, photoOptions(), gpu, &progress, message, false, false));
    EXPECT_FALSE(progress.gpuFailed.load());
    EXPECT_TRUE(layer.get_useGPU());
}

} // namespace

TEST(ClarifexGpuCore, MatchesTheProcessorRouteInEverySpaceAndType)
{
    CLARIFEX_REQUIRE_PROGRAM(layer);
    for (const auto& sp : kSpaces)
        for (int type : {-1, -2, -3}) {
            SCOPED_TRACE(std::string(sp.name) + " type " + std::to_string(type));
            const int w = 97, h = 70;
            const PixelPlane src = photoPlane(sp.cs, type, w, h, 3);
            PixelPlane cpu, gpu;
            bothRoutes(*layer, src, cpu, gpu);
            const double tol = type == -1 ? 1.0 : 1e-3 * fullScale(type);
            EXPECT_LE(planeDiff(cpu, gpu, sp.cs), tol);
            // Something happened: the result is not the source.
            EXPECT_GT(planeDiff(src, gpu, sp.cs), 10 * tol);
            if (sp.cs == ColorSpace::Lab)
                for (Channel c : {Channel::A, Channel::B})
                    EXPECT_EQ(gpu.channelReadOnly(c)->tileAt(0).get(), src.channelReadOnly(c)->tileAt(0).get());
        }
}

// Float samples that are not finite: both routes read NaN and -inf as 0 and
// +inf as 1, so the results agree within the float tolerance in every space.
// The RGB image's +inf in green at (50, 60) is printed on both routes.
TEST(ClarifexGpuCore, NonFiniteSamplesReadAsOnTheProcessor)
{
    CLARIFEX_REQUIRE_PROGRAM(layer);
    const float bad[] = {std::nanf(""), INFINITY, -INFINITY};
    for (const auto& sp : kSpaces) {
        SCOPED_TRACE(sp.name);
        const int w = 97, h = 70;
        PixelPlane src = photoPlane(sp.cs, -3, w, h, 5);
        unsigned k = 0;
        for (Channel c : colourChannels(sp.cs)) {
            std::vector<float> v = floats(*src.channelReadOnly(c));
            // One kind after another every 41 samples, a run along the left
            // edge, and +inf in green at (50, 60).
            for (size_t i = k; i < v.size(); i += 41)
                v[i] = bad[(i / 41 + k) % 3];
            for (int y = 20; y < 30; ++y)
                v[static_cast<size_t>(y) * w] = bad[(y + k) % 3];
            if (c == Channel::Green)
                v[static_cast<size_t>(60) * w + 50] = INFINITY;
            Ombri::DataStorage::setData(*src.channelReadWrite(c), RectT<int>(0, 0, w, h), v.data(),
                                        static_cast<unsigned>(w * 4));
            ++k;
        }
        PixelPlane cpu, gpu;
        bothRoutes(*layer, src, cpu, gpu);
        EXPECT_LE(planeDiff(cpu, gpu, sp.cs), 1e-3);
        if (sp.cs == ColorSpace::RGB) {
            const size_t at = static_cast<size_t>(60) * w + 50;
            const double p = samplesOf(cpu, Channel::Green)[at], g = samplesOf(gpu, Channel::Green)[at];
            std::printf("RGB +inf green at (50, 60): processor %.7f, OpenCL %.7f\n", p, g);
            EXPECT_NEAR(g, p, 1e-3);
        }
    }
}

TEST(ClarifexGpuCore, MegatilesJoinWithoutSeams)
{
    CLARIFEX_REQUIRE_PROGRAM(layer);
    // 1100 x 700 is cut into 3 x 2 megatiles.
    const PixelPlane src = photoPlane(ColorSpace::RGB, -1, 1100, 700, 9);
    const DataPyramid pyr(src);
    PixelPlane cpu(src), gpu(src);
    QString message;
    rearm(*layer);
    ASSERT_TRUE(EnhanceFastLaplaceCore(pyr, photoOptions(), cpu, nullptr, message, true, false));
    ASSERT_TRUE(EnhanceFastLaplaceCore(pyr, photoOptions(), gpu, nullptr, message, false, false));
    EXPECT_LE(planeDiff(cpu, gpu, ColorSpace::RGB), 1.0);
}

TEST(ClarifexGpuFailure, EveryFilterStepFailsIntoOneRetry)
{
    CLARIFEX_REQUIRE_PROGRAM(layer);
    // Two levels and two discretisation levels: every step, few calls.
    const DataChannel in = floatChannel(7, 2, photoLike(7, 2, 4));
    const std::vector<float> before(14, 0.25f);
    auto run = [&](ProgressData& progress, std::string& failure) {
        DataChannel out = floatChannel(7, 2, before);
        ClarifexGPUFilter gpu;
        const bool ok = gpu.Fast_Local_Laplacian_Filter(in, out, 0.1f, 1.0f, 1.0f, 2, &progress);
        failure = gpu.lastFailure();
        if (!ok && failure != text(855))
            EXPECT_EQ(floats(out), before) << failure;
        return ok;
    };
    std::set<std::string> seen;
    const struct {
        Entry entry;
        int argIndex;
    } sweeps[] = {{Entry::SetArg, 1}, {Entry::SetArg, 0}, {Entry::Launch, 0}, {Entry::Write, 0},
                  {Entry::Read, 0},   {Entry::Copy, 0},   {Entry::Create, 0}};
    for (const auto& s : sweeps) {
        SCOPED_TRACE("entry " + std::to_string(static_cast<int>(s.entry)) + " argument " + std::to_string(s.argIndex));
        const std::set<std::string> texts = sweep(*layer, s.entry, s.argIndex, run);
        EXPECT_FALSE(texts.empty());
        seen.insert(texts.begin(), texts.end());
    }
    std::set<std::string> want;
    for (int t : kFilterTexts)
        want.insert(text(t));
    // Every step reports its own text and no other text appears.
    EXPECT_EQ(seen, want);
}

TEST(ClarifexGpuFailure, FailedImageAllocationsReportTheStepThatUsesThem)
{
    CLARIFEX_REQUIRE_PROGRAM(layer);
    const DataChannel in = floatChannel(7, 2, photoLike(7, 2, 4));
    std::vector<std::string> texts;
    auto run = [&](ProgressData& progress, std::string& failure) {
        DataChannel out(in.size(), Ombri::DataStorage::ctFloat);
        ClarifexGPUFilter gpu;
        const bool ok = gpu.Fast_Local_Laplacian_Filter(in, out, 0.1f, 1.0f, 1.0f, 2, &progress);
        failure = gpu.lastFailure();
        texts.push_back(failure);
        return ok;
    };
    sweep(*layer, Entry::Create, 0, run);
    // The level images (gauss, work and laplace of each level) first, each
    // reported by the step that first uses it: the upload, "Remap",
    // "Substract", the second shrink pass, the copy of the coarsest level;
    // then the four buffers; then the index image and the scratch images.
    const std::vector<std::string> first = {text(670), text(751), text(725), text(695), text(774),
                                            text(713), text(640), text(641), text(662), text(663), text(674)};
    ASSERT_GT(texts.size(), first.size());
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + static_cast<long>(first.size())), first);
    const std::set<std::string> rest(texts.begin() + static_cast<long>(first.size()), texts.end() - 1);
    EXPECT_TRUE(rest.count(text(689))) << "the shrink's scratch";
    EXPECT_TRUE(rest.count(text(719))) << "the expansion's scratch";
    EXPECT_TRUE(texts.back().empty()) << "the last run completes";
}

TEST(ClarifexGpuFailure, EveryRecombinationStepFailsAndLeavesTheDestination)
{
    CLARIFEX_REQUIRE_PROGRAM(layer);
    const int w = 40, h = 30;
    const PixelPlane src = photoPlane(ColorSpace::RGB, -1, w, h, 2);
    const DataPyramid pyr(src);
    const DataChannel lum = floatChannel(w, h, photoLike(w, h, 1));
    const DataChannel flt = floatChannel(w, h, photoLike(w, h, 8));
    auto run = [&](ProgressData& progress, std::string& failure) {
        PixelPlane dst(src);
        ClarifexGPUFilter gpu;
        const bool ok = gpu.ImageFLSyntheses(pyr, dst, &lum, &flt, 1.1f, 0.0f, &progress);
        failure = gpu.lastFailure();
        if (!ok) {
            // Not a tile of the destination changed: every channel still
            // shares the source's tiles.
            for (Channel c : colourChannels(ColorSpace::RGB))
                EXPECT_EQ(dst.channelReadOnly(c)->tileAt(0).get(), src.channelReadOnly(c)->tileAt(0).get())
                    << failure;
        } else {
            EXPECT_GT(planeDiff(dst, src, ColorSpace::RGB), 5.0);
        }
        return ok;
    };
    std::set<std::string> seen;
    for (Entry e : {Entry::SetArg, Entry::Launch, Entry::Write, Entry::Read, Entry::Create}) {
        const std::set<std::string> texts = sweep(*layer, e, 0, run);
        seen.insert(texts.begin(), texts.end());
    }
    std::set<std::string> want;
    for (int t : kRecombinationTexts)
        want.insert(text(t));
    EXPECT_EQ(seen, want);
}

TEST(ClarifexGpuFailure, TheRepeatedJobEqualsAProcessorRun)
{
    CLARIFEX_REQUIRE_PROGRAM(layer);
    const PixelPlane src = photoPlane(ColorSpace::RGB, -1, 64, 48, 5);
    const DataPyramid pyr(src);
    PixelPlane cpu(src);
    QString message;
    rearm(*layer);
    ASSERT_TRUE(EnhanceFastLaplaceCore(pyr, photoOptions(), cpu, nullptr, message, true, false));
    // The filter's third launch fails, then the recombination's first upload.
    for (const auto& f : {std::make_pair(Entry::Launch, 3), std::make_pair(Entry::Write, 0)}) {
        rearm(*layer);
        PixelPlane dst(src);
        ProgressData progress;
        bool ok = true;
        {
            Injection inj;
            inj.entry = f.first;
            inj.failAt = f.second;
            // After the filter's uploads (taps, phases, input, one table per
            // level), the recombination's first.
            if (f.first == Entry::Write)
                inj.failAt = 4 + photoOptions().num_discr + 1;
            Faked faked(inj);
            ok = EnhanceFastLaplaceCore(pyr, photoOptions(), dst, &progress, message, false, false);
        }
        expectFailedRun(*layer, ok, progress);
        EXPECT_EQ(dst.channelReadOnly(Channel::Red)->tileAt(0).get(), src.channelReadOnly(Channel::Red)->tileAt(0).get());
        // The caller's rerun: the GPU is off now, so it runs on the processor.
        progress.reset();
        ASSERT_TRUE(EnhanceFastLaplaceCore(pyr, photoOptions(), dst, &progress, message, false, false));
        EXPECT_EQ(planeDiff(dst, cpu, ColorSpace::RGB), 0.0);
        EXPECT_FALSE(layer->get_useGPU());
        EXPECT_FALSE(layer->getRetry());
    }
    rearm(*layer);
}

TEST(ClarifexGpuFailure, AUserCancelOwesNoRetry)
{
    CLARIFEX_REQUIRE_PROGRAM(layer);
    const DataChannel in = floatChannel(37, 23, photoLike(37, 23, 6));
    const std::vector<float> before(37 * 23, 0.5f);
    for (long at : {1L, 2L, 10L, 28L}) {
        SCOPED_TRACE(at);
        rearm(*layer);
        DataChannel out = floatChannel(37, 23, before);
        ModesTest::CancelAtStep progress(at);
        ClarifexGPUFilter gpu;
        EXPECT_FALSE(gpu.Fast_Local_Laplacian_Filter(in, out, 0.1f, 1.0f, 1.0f, 13, &progress));
        EXPECT_TRUE(gpu.lastFailure().empty());
        EXPECT_FALSE(progress.gpuFailed.load());
        EXPECT_TRUE(layer->get_useGPU());
        EXPECT_FALSE(layer->getRetry());
        EXPECT_EQ(floats(out), before);
        EXPECT_EQ(progress.steps(), at);
    }
}

TEST(ClarifexGpuFailure, TheThumbnailRouteCallsNoEntryPoint)
{
    CLARIFEX_REQUIRE_PROGRAM(layer);
    rearm(*layer);
    const PixelPlane src = photoPlane(ColorSpace::RGB, -1, 64, 48, 5);
    PixelPlane dst(src);
    QString message;
    int calls = -1;
    {
        Faked faked(Injection{});
        ASSERT_TRUE(EnhanceFastLaplaceCore(DataPyramid(src), photoOptions(), dst, nullptr, message, true, false));
        calls = g_inj.calls;
    }
    EXPECT_EQ(calls, 0);
    // The same fakes count the GPU route's calls.
    {
        Faked faked(Injection{});
        ASSERT_TRUE(EnhanceFastLaplaceCore(DataPyramid(src), photoOptions(), dst, nullptr, message, false, false));
        calls = g_inj.calls;
    }
    EXPECT_GT(calls, 100);
}

TEST(ClarifexGpuCore, DeviceMemoryTestIn64Bits)
{
    // 26 w h < 0.9 m. With w h = 2^31 the need is 55.8 GB: in 32 bits it
    // would wrap.
    const int64_t w = 65536, h = 32768;
    const struct {
        int64_t w, h;
        uint64_t mem;
        bool fits;
    } rows[] = {{w, h, 62038416498ull, true},
                {w, h, 62038416497ull, false},
                {w, h, 4ull << 30, false},
                {w - 1, h, 62038416497ull, true},
                {2147483647, 2147483647, ~0ull, false},
                {6000, 4000, 1ull << 30, true},
                {6000, 4000, 693333334ull, true},
                {6000, 4000, 693333333ull, false},
                {0, 10, 1ull << 30, false}};
    for (const auto& r : rows)
        EXPECT_EQ(ClarifexFitsDevice(r.w, r.h, r.mem), r.fits) << r.w << " x " << r.h << " in " << r.mem;
}

} // namespace ClarifexGPUCoreTestFile
