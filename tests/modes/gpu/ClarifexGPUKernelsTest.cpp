// The Clarifex program on OpenCL, stage by stage against the processor
// route on identical inputs: the build of every kernel variant, each filter
// kernel against its processor step, the table index at the edges of its
// range, the whole filter against the processor filter, and its progress.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "modes/clarifex/FastLocalLaplacian.h"
#include "tests/modes/gpu/ClarifexGpuTestSupport.h"

namespace ClarifexGPUKernelsTestFile {

using namespace ClarifexGpuTest;
using ModesTest::floatChannel;
using ModesTest::floats;
using ModesTest::photoLike;
using Ombri::PointT;
using Ombri::RectT;
using Ombri::SizeT;
using Ombri::DataStorage::DataChannel;
using Ombri::GPGPU::ClarifexGPUFilter;
using Ombri::GPGPU::LaunchTiled;
using Ombri::GPGPU::SetImageArgs;

namespace {

// Larger on both sides than any launch it is used for here, so the work goes out in one piece and
// an offset mistake cannot show; the runs with the small chunk are the ones that would show it.
const SizeT<int> kWholeChunk(2048, 2048);
// Chunks smaller than the launch: the origin argument must carry the offset.
const SizeT<int> kSmallChunk(16, 32);

RectT<int> whole(int w, int h)
{
    return RectT<int>(0, 0, w, h);
}

// Passes the address and size of `v` as they are, so T must be exactly the type the kernel
// declares: callers wrap whole numbers in cl_int and hand over a cl_mem handle, not the buffer
// object. A failed ASSERT leaves only this helper, and the caller carries on.
template <class T>
void setValue(gpuKernel& k, int index, const T& v)
{
    ASSERT_TRUE(k.SetArgument(static_cast<cl_uint>(index), sizeof v, &v));
}

// Local memory for one work group, with the group's second side lengthened by 4, twice the
// shrink's half size. A 16 x 16 group gives (16 + 4) * 16 * 8 = 2560 bytes. The expansion uses the
// same amount.
size_t localBytes(const gpuKernel& k)
{
    return (k.workGroupSize[1] + 4) * k.workGroupSize[0] * 8;
}

// One transposing pass of "BlurAndShrink" (taps, half size 2) or
// "BlurAndExpand" (phases, half size 1) from `in` into `out` over `items`.
void transposingPass(OpenCLlayout& layer, bool shrink, gpuIOMemory& out, gpuIOMemory& in, const RectT<int>& items,
                     Ombri::GPGPU::gpuConstMemory& a, Ombri::GPGPU::gpuConstMemory& b, SizeT<int> chunk)
{
    // Variant 2 is the float one, the only variant the filter's kernels are built in.
    gpuKernel k(shrink ? "BlurAndShrink" : "BlurAndExpand", 2);
    ASSERT_TRUE(k.valid);
    k.range = items;
    // An image takes three argument slots, so the output starts at 1, the input at 4 and the
    // remaining arguments at 7.
    ASSERT_TRUE(SetImageArgs(k, 1, out));
    ASSERT_TRUE(SetImageArgs(k, 4, in));
    const cl_mem ab = a.buffer(), bb = b.buffer();
    setValue(k, 7, ab);
    if (shrink) {
        // Half size 2 goes with 2 * 2 + 1 = 5 taps. This branch never reads `b`, which is why the
        // shrink's callers pass the taps twice.
        setValue(k, 8, cl_int(2));
        ASSERT_TRUE(k.SetLocalMemArgument(9, localBytes(k)));
    } else {
        // The second phase table takes slot 8, so the half size and the local memory sit one slot
        // later than in the shrink. Half size 1 goes with the three entries of a phase.
        setValue(k, 8, bb);
        setValue(k, 9, cl_int(1));
        ASSERT_TRUE(k.SetLocalMemArgument(10, localBytes(k)));
    }
    LaunchTiled(k, layer, items, chunk);
}

struct Buffers {
    Ombri::GPGPU::gpuConstMemory taps, pe, po;
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor. Set runs only if Create succeeded.
    explicit Buffers(OpenCLlayout& layer)
    {
        const float t[5] = {0.05f, 0.25f, 0.4f, 0.25f, 0.05f};
        const float e[3] = {0.3f, 0.65f, 0.05f}, o[3] = {0.05f, 0.65f, 0.3f};
        EXPECT_TRUE(taps.Create(layer.context, layer.queue, sizeof t) && taps.Set(layer.queue, t, sizeof t, 0));
        EXPECT_TRUE(pe.Create(layer.context, layer.queue, sizeof e) && pe.Set(layer.queue, e, sizeof e, 0));
        EXPECT_TRUE(po.Create(layer.context, layer.queue, sizeof o) && po.Set(layer.queue, o, sizeof o, 0));
    }
};

// Halves the height in the first pass and the width in the second; two transpositions bring the
// image back upright. A 37 x 23 input goes through a 12 x 37 intermediate to 19 x 12.
std::vector<float> gpuShrink(OpenCLlayout& layer, const DataChannel& in, SizeT<int> chunk)
{
    // Halves round up, so an odd size keeps its last sample and a side of 1 stays 1.
    const int w = in.size().width, h = in.size().height, w2 = (w + 1) / 2, h2 = (h + 1) / 2;
    Buffers buf(layer);
    gpuIOMemory src, tmp, dst;
    upload(layer, src, in);
    makeImage(layer, tmp, h2, w, 4);
    makeImage(layer, dst, w2, h2, 4);
    // The items are counted before the transposition, w across and h2 down, while `tmp` is h2 wide
    // and w high.
    transposingPass(layer, true, tmp, src, whole(w, h2), buf.taps, buf.taps, chunk);
    transposingPass(layer, true, dst, tmp, whole(h2, w2), buf.taps, buf.taps, chunk);
    return downloadFloats(layer, dst);
}

// `in` (w x h) expanded to W x H.
std::vector<float> gpuExpand(OpenCLlayout& layer, const DataChannel& in, int W, int H, SizeT<int> chunk)
{
    // The target size cannot be worked out from the input, since 12 rows may come from 23 or 24,
    // so the caller gives it.
    const int w = in.size().width, h = in.size().height;
    Buffers buf(layer);
    gpuIOMemory src, tmp, dst;
    upload(layer, src, in);
    makeImage(layer, tmp, H, w, 4);
    makeImage(layer, dst, W, H, 4);
    // The launch covers the input's samples, not the output's: an item accounts for two samples
    // along the doubled side. With 12 rows going to 23, the last item has room for only one.
    transposingPass(layer, false, tmp, src, whole(w, h), buf.pe, buf.po, chunk);
    transposingPass(layer, false, dst, tmp, whole(H, w), buf.pe, buf.po, chunk);
    return downloadFloats(layer, dst);
}

// Sides of a single sample, even and odd sizes, and sizes that cross the small chunk. The first
// shrink pass of 17 x 33 covers 17 x 17 items, one more than the chunk's 16 across, which leaves a
// chunk one item wide.
const int kSizes[][2] = {{1, 7}, {7, 1}, {2, 2}, {37, 23}, {133, 70}, {17, 33}};

} // namespace

TEST(ClarifexGpuProgram, BuildsEveryKernelForItsVariants)
{
    CLARIFEX_REQUIRE_PROGRAM(layer);
    for (const char* name : kFilterKernels) {
        SCOPED_TRACE(name);
        gpuKernel k(name, 2);
        EXPECT_TRUE(k.valid);
        // Only the product of the two sides is fixed, 64 or 256 by the layer's flag; the shape of
        // the group is left open.
        EXPECT_EQ(k.workGroupSize[0] * k.workGroupSize[1], layer->WG64 ? 64u : 256u);
        // The filter's kernels exist in the float variant only.
        EXPECT_EQ(layer->kernelTable.count(std::string(name) + "0"), 0u);
    }
    // The recombination kernel, unlike the filter's, must exist in all three variants, 0 to 2.
    for (int t = 0; t < 3; ++t) {
        gpuKernel k("ImageFLSyntheses", t);
        EXPECT_TRUE(k.valid) << t;
    }
    // Queuing once more adds nothing and breaks nothing.
    ClarifexGPUFilter::PrepareKernels();
    gpuKernel again("Remap", 2);
    EXPECT_TRUE(again.valid);
}

// The index picks an entry of a 1001-entry table, so anything outside 0 to 1000 would read past
// its ends.
TEST(ClarifexGpuProgram, MakeIndicesClampsToTheTable)
{
    CLARIFEX_REQUIRE_PROGRAM(layer);
    const float inf = std::numeric_limits<float>::infinity();
    // The rule is x * 1000 cut off, not rounded: 0.9999 gives 999.9 and so 999, and 0.0015 gives
    // 1. NaN counts as 0 and the infinities go to the nearer end.
    const struct {
        float x;
        int index;
    } rows[] = {{-0.5f, 0},   {1.7f, 1000},  {std::nanf(""), 0}, {inf, 1000}, {-inf, 0},   {0.0f, 0},
                {0.5f, 500},  {0.9999f, 999}, {1.0f, 1000},      {0.0005f, 0}, {0.0015f, 1}, {-0.0f, 0}};
    const int n = static_cast<int>(sizeof rows / sizeof rows[0]);
    std::vector<float> v;
    for (const auto& r : rows)
        v.push_back(r.x);
    const DataChannel in = floatChannel(n, 1, v);
    gpuIOMemory src, out;
    upload(*layer, src, in);
    // Two bytes a sample, for 16-bit indices; the channel read back below must have the same type.
    makeImage(*layer, out, n, 1, 2);
    gpuKernel k("MakeIndices", 2);
    k.range = whole(n, 1);
    ASSERT_TRUE(SetImageArgs(k, 1, out));
    ASSERT_TRUE(SetImageArgs(k, 4, src));
    setValue(k, 7, cl_int(1000));
    LaunchTiled(k, *layer, whole(n, 1), kWholeChunk);
    DataChannel got(SizeT<int>(n, 1), Ombri::DataStorage::ctUInt16);
    ASSERT_TRUE(out.Get(layer->queue, got, whole(n, 1), PointT<int>(0, 0), 0));
    std::vector<uint16_t> idx(static_cast<size_t>(n));
    Ombri::DataStorage::getData(got, whole(n, 1), idx.data(), static_cast<unsigned>(n * 2));
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(idx[static_cast<size_t>(i)], rows[i].index) << "x = " << rows[i].x;
        // The processor's function is held to the same rows, so both routes pick the same table
        // entry even for odd input.
        EXPECT_EQ(Ombri::Document::Filters::FastLaplacianIndex(rows[i].x), rows[i].index) << "x = " << rows[i].x;
    }
}

TEST(ClarifexGpuProgram, ShrinkAndExpandMatchTheProcessorSteps)
{
    CLARIFEX_REQUIRE_PROGRAM(layer);
    std::vector<float> kernel = {0.05f, 0.25f, 0.4f, 0.25f, 0.05f};
    for (const auto& s : kSizes) {
        const int w = s[0], h = s[1];
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const DataChannel in = floatChannel(w, h, photoLike(w, h, 7u + static_cast<unsigned>(w)));
        DataChannel shrunk;
        Ombri::Document::Filters::BlurAndShrink(in, shrunk, kernel, nullptr, 1);
        const std::vector<float> want = floats(shrunk);
        // One processor result serves both chunk sizes, so a difference in only one of them points
        // at the chunk offsets and not at the arithmetic.
        for (SizeT<int> chunk : {kWholeChunk, kSmallChunk})
            EXPECT_LE(maxDiff(gpuShrink(*layer, in, chunk), want), 1e-6);

        // Expanding the shrunk level back to both sizes it may come from.
        for (int W : {w, 2 * shrunk.size().width}) {
            // A side of 19 may come from 37 or 38, and the two differ at the far edge. For an even
            // side both candidates are the same and the case simply runs twice.
            for (int H : {h, 2 * shrunk.size().height}) {
                SCOPED_TRACE("to " + std::to_string(W) + "x" + std::to_string(H));
                // Allocated beforehand because the processor step learns the target size from this
                // channel alone; the shrink above sizes its own output.
                DataChannel expanded(SizeT<int>(W, H), Ombri::DataStorage::ctFloat);
                Ombri::Document::Filters::BlurAndExpand(expanded, shrunk, kernel, nullptr, 1);
                for (SizeT<int> chunk : {kWholeChunk, kSmallChunk})
                    EXPECT_LE(maxDiff(gpuExpand(*layer, shrunk, W, H, chunk), floats(expanded)), 1e-6);
            }
        }
    }
}

TEST(ClarifexGpuProgram, PerSampleKernelsMatchTheirRules)
{
    CLARIFEX_REQUIRE_PROGRAM(layer);
    const int w = 37, h = 23;
    const std::vector<float> a = photoLike(w, h, 1), b = photoLike(w, h, 2), g = photoLike(w, h, 3);
    gpuIOMemory ia, ib, ig, out;
    upload(*layer, ia, floatChannel(w, h, a));
    upload(*layer, ib, floatChannel(w, h, b));
    upload(*layer, ig, floatChannel(w, h, g));
    for (const char* name : {"Substract", "Sum"}) {
        SCOPED_TRACE(name);
        makeImage(*layer, out, w, h, 4);
        gpuKernel k(name, 2);
        k.range = whole(w, h);
        ASSERT_TRUE(SetImageArgs(k, 1, out) && SetImageArgs(k, 4, ia) && SetImageArgs(k, 7, ib));
        // 37 x 23 in chunks of 16 x 32 makes three pieces, 16, 16 and 5 wide.
        LaunchTiled(k, *layer, whole(w, h), kSmallChunk);
        const std::vector<float> got = downloadFloats(*layer, out);
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], std::string(name) == "Sum" ? a[i] + b[i] : a[i] - b[i]) << i;
    }
    {
        // The hat weight around g = 0.5, step 1/8: out += (1 - v / step) c pyr
        // where v = |gauss - g| < step, strictly.
        std::vector<float> gauss = g;
        // These three values and the step are exact in binary, so the distance is exactly 0.125
        // and the strict comparison is tested right at its limit.
        gauss[0] = 0.625f; // exactly one step away: no contribution
        gauss[1] = 0.5f;   // full weight
        gauss[2] = 0.375f; // one step below: none either
        const float step = 0.125f, level = 0.5f, coef = 0.7f;
        gpuIOMemory gg;
        upload(*layer, gg, floatChannel(w, h, gauss));
        // The output starts as `a` because the kernel adds to what the image already holds.
        upload(*layer, out, floatChannel(w, h, a));
        gpuKernel k("CycleFunction", 2);
        k.range = whole(w, h);
        ASSERT_TRUE(SetImageArgs(k, 1, out) && SetImageArgs(k, 4, ib) && SetImageArgs(k, 7, gg));
        setValue(k, 10, step);
        setValue(k, 11, level);
        setValue(k, 12, coef);
        LaunchTiled(k, *layer, whole(w, h), kWholeChunk);
        const std::vector<float> got = downloadFloats(*layer, out);
        for (size_t i = 0; i < got.size(); ++i) {
            const float v = std::fabs(gauss[i] - level);
            // With gauss 0.5625, v is 0.0625, the weight is 0.5 and 0.35 * b is added.
            const float want = v < step ? a[i] + (1.0f - v / step) * coef * b[i] : a[i];
            ASSERT_NEAR(got[i], want, 1e-6) << i;
        }
        // Compared exactly, since the tolerance above would let a tiny contribution at the limit
        // pass.
        EXPECT_EQ(got[0], a[0]);
        EXPECT_EQ(got[2], a[2]);
        EXPECT_NEAR(got[1], a[1] + coef * b[1], 1e-6);
    }
    {
        // Remap: out = table[index] for every index the table has.
        std::vector<float> table(1001);
        for (int j = 0; j <= 1000; ++j)
            table[static_cast<size_t>(j)] = std::sin(0.01f * j) - 0.25f;
        const int n = 1001;
        DataChannel idx(SizeT<int>(n, 1), Ombri::DataStorage::ctUInt16);
        std::vector<uint16_t> iv(static_cast<size_t>(n));
        // 37 shares no factor with 1001, so this is a reordering of 0 to 1000: each entry is read
        // once, and neighbouring samples ask for distant entries.
        for (int j = 0; j < n; ++j)
            iv[static_cast<size_t>(j)] = static_cast<uint16_t>((j * 37) % 1001);
        Ombri::DataStorage::setData(idx, whole(n, 1), iv.data(), static_cast<unsigned>(n * 2));
        gpuIOMemory ii;
        upload(*layer, ii, idx);
        makeImage(*layer, out, n, 1, 4);
        Ombri::GPGPU::gpuConstMemory t;
        // 4004 bytes are the table's 1001 floats.
        ASSERT_TRUE(t.Create(layer->context, layer->queue, 4004) && t.Set(layer->queue, table.data(), 4004, 0));
        gpuKernel k("Remap", 2);
        k.range = whole(n, 1);
        ASSERT_TRUE(SetImageArgs(k, 1, out) && SetImageArgs(k, 4, ii));
        const cl_mem tb = t.buffer();
        setValue(k, 7, tb);
        LaunchTiled(k, *layer, whole(n, 1), kSmallChunk);
        const std::vector<float> got = downloadFloats(*layer, out);
        for (int j = 0; j < n; ++j)
            ASSERT_EQ(got[static_cast<size_t>(j)], table[iv[static_cast<size_t>(j)]]) << j;
    }
}

TEST(ClarifexGpuFilter, FilteredLuminanceMatchesTheProcessorFilter)
{
    CLARIFEX_REQUIRE_PROGRAM(layer);
    // Size, number of discretisation levels, then sigma and the two detail strengths. The rows
    // include images too small to shrink far, a negative fine strength and a coarse strength below
    // 1.
    const struct {
        int w, h, n;
        float sigma, fine, coarse;
    } rows[] = {{1, 7, 13, 0.1f, 1.0f, 1.0f},   {2, 2, 13, 0.1f, 1.0f, 1.0f},     {37, 23, 13, 0.1f, 1.0f, 1.0f},
                {37, 23, 5, 0.3f, 2.0f, 0.5f},  {65, 31, 13, 0.05f, -0.5f, 1.5f}, {1000, 600, 13, 0.1f, 1.0f, 1.0f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h) + " n=" + std::to_string(r.n));
        const DataChannel in = floatChannel(r.w, r.h, photoLike(r.w, r.h, 11u));
        DataChannel want;
        Ombri::Document::Filters::Fast_Local_Laplacian_Filter(in, want, r.sigma, r.fine, r.coarse, r.n, nullptr);
        DataChannel got(in.size(), Ombri::DataStorage::ctFloat);
        ClarifexGPUFilter gpu;
        ASSERT_TRUE(gpu.Fast_Local_Laplacian_Filter(in, got, r.sigma, r.fine, r.coarse, r.n, nullptr))
            << gpu.lastFailure();
        // Wider than the 1e-6 of the single steps, as rounding differences add up over the pyramid
        // and the discretisation levels.
        EXPECT_LE(maxDiff(floats(got), floats(want)), 1e-4);
        // A failed run switches the GPU off, so the flag still being on shows that no failure was
        // recorded.
        EXPECT_TRUE(layer->get_useGPU());
    }
}

TEST(ClarifexGpuFilter, CountsTwoStepsPerLevelAndThree)
{
    CLARIFEX_REQUIRE_PROGRAM(layer);
    for (int n : {13, 2}) {
        const DataChannel in = floatChannel(40, 30, photoLike(40, 30, 5));
        DataChannel out(in.size(), Ombri::DataStorage::ctFloat);
        // Step 0 is never reached, so this progress object only counts and the run completes.
        ModesTest::CancelAtStep progress(0);
        ClarifexGPUFilter gpu;
        ASSERT_TRUE(gpu.Fast_Local_Laplacian_Filter(in, out, 0.1f, 1.0f, 1.0f, n, &progress));
        // 13 levels make 29 steps and 2 levels make 7. The cancel test that stops 13 levels at
        // step 28 relies on this count.
        EXPECT_EQ(progress.steps(), 2 * n + 3);
        EXPECT_TRUE(progress.stages.empty());
    }
}

} // namespace ClarifexGPUKernelsTestFile
