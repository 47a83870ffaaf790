// The GPU blur against the processor's tiled blur, and the sampled Gaussian weights.
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "GPGPU/BlurGPUFilter.h"
#include "GPGPU/OCLlayout.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/core/ChannelSet.h"
#include "datastorage/imaging/GaussBlur.h"
#include "datastorage/planes/PixelPlane.h"
#include "tests/GPGPU/GpgpuTestSupport.h"

namespace BlurTestFile {

namespace {

using namespace Ombri::GPGPU;
using Ombri::DataStorage::DataChannel;

struct SigmaCase {
    const char* name;
    float sigma;
    int maxSize;
    int weights;
};

void PrintTo(const SigmaCase& c, std::ostream* os)
{
    *os << c.name << " (sigma " << c.sigma << ", at most " << c.maxSize << ", weights " << c.weights << ')';
}

class BlurSigma : public ::testing::TestWithParam<SigmaCase> {};

TEST_P(BlurSigma, Weights)
{
    const SigmaCase& c = GetParam();
    std::vector<float> w;
    Ombri::DataStorage::ns_FastBlur::BuildGaussKernel1D(w, c.sigma, c.maxSize);
    ASSERT_EQ(static_cast<int>(w.size()), c.weights);
    // The weights of the formula: exp(-i^2 / (2 sigma^2)) normalised, symmetric.
    double sum = 0, ref = 0;
    const int mid = c.weights / 2;
    for (int i = -mid; i <= mid; ++i)
        ref += std::exp(-double(i) * i / (2.0 * c.sigma * c.sigma));
    for (int i = 0; i < c.weights; ++i) {
        sum += w[i];
        EXPECT_EQ(w[i], w[c.weights - 1 - i]) << i;
        const double expect = std::exp(-double(i - mid) * (i - mid) / (2.0 * c.sigma * c.sigma)) / ref;
        EXPECT_NEAR(w[i], expect, 1e-6) << i;
    }
    EXPECT_NEAR(sum, 1.0, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Table, BlurSigma,
                         ::testing::Values(SigmaCase{"sigma1", 1.0f, 255, 7}, SigmaCase{"sigma2", 2.0f, 255, 13},
                                           SigmaCase{"sigma50", 50.0f, 255, 255}, SigmaCase{"sigma0_1", 0.1f, 255, 3},
                                           SigmaCase{"sigma0_4", 0.4f, 255, 3}),
                         [](const ::testing::TestParamInfo<SigmaCase>& i) { return std::string(i.param.name); });

// The GPU blur of `call` of `src` cut into megatiles of at most `megatile`,
// next to the processor's blur of the same call.
struct Blurred {
    std::vector<float> gpu, cpu;  // call's samples, row by row
};

DataChannel randomChannel(int w, int h, unsigned seed)
{
    DataChannel c(Ombri::Detail::SizeT<int>(w, h), Ombri::DataStorage::ctFloat);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(0.0f, 1.0f);
    std::vector<float> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (float& v : row)
            v = d(rng);
        setData(c, RectT<int>(0, y, w, y + 1), row.data(), static_cast<unsigned>(w * 4));
    }
    return c;
}

std::vector<float> gpuBlur(const DataChannel& src, float sigma, const RectT<int>& call,
                           const Ombri::Detail::SizeT<int>& megatile, bool clamped = true)
{
    OpenCLlayout& layer = OpenCLlayout::Inst();
    const RectT<int> bounds = src.rect();
    int count = 0;
    Ombri::Detail::SizeT<int> tile;
    PrepareMegatiles(count, tile, megatile, call);
    BlurGPUFilter blur;
    blur.Prepare(sigma, call, bounds, tile);
    blur.setSource(src);
    gpuIOMemory input, output;
    input.SetParams(layer.context, layer.queue, CL_MEM_READ_WRITE, 4, 16, 1);
    output.SetParams(layer.context, layer.queue, CL_MEM_READ_WRITE, 4, 16, 1);
    DataChannel result(src.size(), Ombri::DataStorage::ctFloat);
    for (int tx = call.left; tx < call.right; tx += tile.width)
        for (int ty = call.top; ty < call.bottom; ty += tile.height) {
            const RectT<int> T(tx, ty, std::min(tx + tile.width, call.right), std::min(ty + tile.height, call.bottom));
            const RectT<int> U = blur.inputArea(T);
            EXPECT_TRUE(input.Create(U) && output.Create(T) && input.Set(layer.queue, src, U, PointT<int>(0, 0), 0));
            blur.Apply(input, output, 2, 0, clamped);
            EXPECT_TRUE(output.Get(layer.queue, result, T, PointT<int>(0, 0), 0));
        }
    std::vector<float> got(static_cast<size_t>(call.width()) * call.height());
    getData(result, call, got.data(), static_cast<unsigned>(call.width() * 4));
    return got;
}

std::vector<float> cpuBlur(const DataChannel& src, float sigma, const RectT<int>& call)
{
    using namespace Ombri::DataStorage;
    const PixelPlane in(src, Channel::Gray);
    PixelPlane out(ChannelSet{Channel::Gray}, ctFloat, src.size());
    const float sigmas[2] = {sigma, sigma};
    ns_cltBlur::blurPlane(in, out, sigmas, call, ChannelSet{Channel::Gray}, src.rect(), nullptr, true, true);
    std::vector<float> got(static_cast<size_t>(call.width()) * call.height());
    getData(*out.channelReadOnly(Channel::Gray), call, got.data(), static_cast<unsigned>(call.width() * 4));
    return got;
}

// Pictures with constant tiles, which the processor leaves alone where they
// are constant over the filter's reach: flat areas before and after noise
// along both axes, two flat halves a rounding apart, one value, blocks of
// clipped highlights among noise. Kind 0 is noise alone.
DataChannel flatChannel(int kind, int w, int h, unsigned seed)
{
    DataChannel c = randomChannel(w, h, seed);
    std::vector<float> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        getData(c, RectT<int>(0, y, w, y + 1), row.data(), static_cast<unsigned>(w * 4));
        for (int x = 0; x < w; ++x) {
            float& v = row[static_cast<size_t>(x)];
            switch (kind) {
            case 1: v = x < w / 2 ? 0.62f : (y < h / 3 ? 0.07f : v); break;
            case 2: v = (x >= 192 && y >= 128) ? 0.4f : v; break;
            case 3: v = x < w / 2 ? 0.5f : 0.5f + 8e-7f; break;
            case 4: v = 0.3f; break;
            case 5: v = ((x / 192 + y / 192) % 2 == 0) ? 1.0f : v; break;
            default: break;
            }
        }
        setData(c, RectT<int>(0, y, w, y + 1), row.data(), static_cast<unsigned>(w * 4));
    }
    return c;
}

struct ProcessorCase {
    const char* name;
    int width, height;
    RectT<int> call;                  // empty: the whole image
    Ombri::Detail::SizeT<int> megatile;
    int picture = 0;                  // flatChannel's kind
};

void PrintTo(const ProcessorCase& c, std::ostream* os)
{
    *os << c.name << " (" << c.width << " x " << c.height << ", call "
        << (c.call.isEmpty() ? std::string("whole") : ::testing::PrintToString(c.call)) << ", megatiles "
        << ::testing::PrintToString(c.megatile) << ", picture " << c.picture << ')';
}

class BlurAgainstProcessor
    : public ::testing::TestWithParam<std::tuple<ProcessorCase, float>> {};

TEST_P(BlurAgainstProcessor, SameSamplesAsTheTiledBlur)
{
    const ProcessorCase& pc = std::get<0>(GetParam());
    const float sigma = std::get<1>(GetParam());
    GPGPU_REQUIRE_BLUR();
    const DataChannel src = flatChannel(pc.picture, pc.width, pc.height, 11);
    const RectT<int> call = pc.call.isEmpty() ? src.rect() : pc.call;
    const std::vector<float> gpu = gpuBlur(src, sigma, call, pc.megatile);
    const std::vector<float> cpu = cpuBlur(src, sigma, call);
    size_t differing = 0;
    for (size_t i = 0; i < gpu.size(); ++i) {
        if (gpu[i] != cpu[i])
            ++differing;
        ASSERT_NEAR(gpu[i], cpu[i], 1e-6) << "at " << call.left + static_cast<int>(i) % call.width() << ","
                                          << call.top + static_cast<int>(i) / call.width();
    }
    // PoCL honours FP_CONTRACT OFF: the two routes then agree bit for bit.
    RecordProperty("differing", static_cast<int>(differing));
    EXPECT_EQ(differing, 0u) << "samples not bit-identical";
}

const ProcessorCase kProcessorCases[] = {
    {"line_1x7", 1, 7, RectT<int>(), {512, 512}},
    {"line_7x1", 7, 1, RectT<int>(), {512, 512}},
    {"small_37x23", 37, 23, RectT<int>(), {512, 512}},
    {"photo_1100x700_megatiles", 1100, 700, RectT<int>(), {512, 512}},
    // The read area of the rectangle is cut by every edge of the image;
    // megatiles of 48 x 32 in both directions.
    {"cut_by_every_edge", 150, 120, RectT<int>(1, 2, 148, 119), {48, 32}},
};

const ProcessorCase kFlatCases[] = {
    // Settled tiles in megatiles of every shape: their lanes' strips side by
    // side (a call starting off the 8-line vectors), runs of them carried
    // across megatiles, flat areas after noise on both axes.
    {"half_and_third_flat", 1100, 700, RectT<int>(), {512, 512}, 1},
    {"flat_after_noise_cut", 450, 400, RectT<int>(3, 5, 447, 398), {48, 32}, 2},
    {"two_flat_halves", 400, 200, RectT<int>(), {512, 512}, 3},
    {"one_value", 300, 260, RectT<int>(), {64, 48}, 4},
    {"clipped_highlights", 640, 450, RectT<int>(), {512, 512}, 5},
};

std::string processorCaseName(const ::testing::TestParamInfo<std::tuple<ProcessorCase, float>>& i)
{
    std::string s = std::to_string(std::get<1>(i.param));
    s = s.substr(0, s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    for (char& ch : s)
        if (ch == '.')
            ch = '_';
    return std::string(std::get<0>(i.param).name) + "_sigma" + s;
}

INSTANTIATE_TEST_SUITE_P(Table, BlurAgainstProcessor,
                         ::testing::Combine(::testing::ValuesIn(kProcessorCases),
                                            ::testing::Values(0.3f, 1.0f, 3.6f, 10.0f, 30.0f, 100.0f)),
                         processorCaseName);
// The settled tiles at Prepress's fine blur, a middle, a wide and a box wider
// than most pictures' flat areas.
INSTANTIATE_TEST_SUITE_P(Flat, BlurAgainstProcessor,
                         ::testing::Combine(::testing::ValuesIn(kFlatCases),
                                            ::testing::Values(0.5f, 3.6f, 30.0f, 100.0f)),
                         processorCaseName);

// However a call is cut into megatiles, every sample comes out the same: the
// running sums go on across megatiles rather than start again at each one.
TEST(BlurMegatiles, CuttingTheCallChangesNoSample)
{
    GPGPU_REQUIRE_BLUR();
    const DataChannel src = randomChannel(300, 260, 5);
    const RectT<int> call(3, 70, 290, 250);
    for (float sigma : {0.5f, 3.6f, 30.0f}) {
        const std::vector<float> whole = gpuBlur(src, sigma, call, {1024, 1024});
        for (const Ombri::Detail::SizeT<int>& m : {Ombri::Detail::SizeT<int>(16, 16), Ombri::Detail::SizeT<int>(64, 48),
                                                   Ombri::Detail::SizeT<int>(512, 32)}) {
            const std::vector<float> cut = gpuBlur(src, sigma, call, m);
            for (size_t i = 0; i < whole.size(); ++i)
                ASSERT_EQ(cut[i], whole[i]) << "sigma " << sigma << " megatile " << m.width << "x" << m.height
                                            << " at " << call.left + static_cast<int>(i) % call.width() << ","
                                            << call.top + static_cast<int>(i) / call.width();
        }
    }
}

// A flat image stays flat to its edges: every output sample is the source's
// value itself (every tile settled, as on the processor).
TEST(BlurConstant, StaysExactlyConstant)
{
    GPGPU_REQUIRE_BLUR();
    DataChannel src(Ombri::Detail::SizeT<int>(200, 150), Ombri::DataStorage::ctFloat);
    const float value = 0.302f;
    src.fillRect(src.rect(), &value);
    for (float sigma : {0.5f, 3.6f, 30.0f, 100.0f}) {
        const std::vector<float> got = gpuBlur(src, sigma, src.rect(), {64, 64});
        for (size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i], value) << "sigma " << sigma << " at " << i % 200 << "," << i / 200;
        }
    }
}

// Megatiles out of order, or not of the call's megatile grid, would read
// running sums that are not theirs.
TEST(BlurMegatiles, OutOfOrderIsRefused)
{
    GPGPU_REQUIRE_BLUR();
    OpenCLlayout& layer = OpenCLlayout::Inst();
    const DataChannel src = randomChannel(128, 128, 3);
    BlurGPUFilter blur;
    blur.Prepare(2.0f, src.rect(), src.rect(), Ombri::Detail::SizeT<int>(64, 64));
    gpuIOMemory input, output;
    input.SetParams(layer.context, layer.queue, CL_MEM_READ_WRITE, 4, 16, 1);
    output.SetParams(layer.context, layer.queue, CL_MEM_READ_WRITE, 4, 16, 1);
    const RectT<int> second(64, 0, 128, 64);
    ASSERT_TRUE(input.Create(blur.inputArea(second)) && output.Create(second));
    try {
        blur.Apply(input, output, 2, 0, true);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "../GPGPU/BlurGPUFilter, 91");
    }
    // A megatile larger than the one the carried state was sized for.
    blur.restart();
    const RectT<int> wide(0, 0, 100, 64);
    ASSERT_TRUE(input.Create(blur.inputArea(wide)) && output.Create(wide));
    try {
        blur.Apply(input, output, 2, 0, true);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "../GPGPU/BlurGPUFilter, 88");
    }
    // A short megatile, then one that goes on below it but off the rows of
    // megatiles, whose state lines would overlap the first row's.
    blur.restart();
    const RectT<int> shortOne(0, 0, 64, 50), below(0, 50, 64, 114);
    ASSERT_TRUE(input.Create(blur.inputArea(shortOne)) && output.Create(shortOne));
    blur.Apply(input, output, 2, 0, true);
    ASSERT_TRUE(input.Create(blur.inputArea(below)) && output.Create(below));
    try {
        blur.Apply(input, output, 2, 0, true);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "../GPGPU/BlurGPUFilter, 88");
    }
    // Bounds off the tile grid: the lines' ends would not be the processor's.
    try {
        BlurGPUFilter off;
        off.Prepare(2.0f, RectT<int>(10, 10, 60, 60), RectT<int>(1, 0, 128, 128), Ombri::Detail::SizeT<int>(64, 64));
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "../GPGPU/BlurGPUFilter, 68");
    }
}

TEST(BlurFailure, MissingKernelsThrowTheArgumentError)
{
    GPGPU_REQUIRE_LAYER(layer);
    BlurGPUFilter blur;
    blur.Prepare(1.0f, RectT<int>(0, 0, 20, 20), RectT<int>(0, 0, 20, 20), Ombri::Detail::SizeT<int>(512, 512));
    gpuIOMemory input, output;
    input.SetParams(layer->context, layer->queue, CL_MEM_READ_WRITE, 2, 16, 1);
    output.SetParams(layer->context, layer->queue, CL_MEM_READ_WRITE, 2, 16, 1);
    ASSERT_TRUE(input.Create(RectT<int>(0, 0, 20, 20)));
    ASSERT_TRUE(output.Create(RectT<int>(0, 0, 20, 20)));
    // Sample type 5 has no program: the vertical pass cannot take its arguments.
    try {
        blur.Apply(input, output, 5, 0, true);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "../GPGPU/BlurGPUFilter, 107");
    }
}

// The blur programs are built for float images only, the one type its caller
// blurs: a program for each further sample type would cost the start a build
// of seconds. So the start leaves the integer slots of the blur source empty
// and registers no integer blur kernel, and an integer Apply finds none.
TEST(BlurPrograms, BuiltForFloatImagesOnly)
{
    GPGPU_REQUIRE_BLUR();
    OpenCLlayout& layer = OpenCLlayout::Inst();
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE("sample type " + std::to_string(type));
        const auto program = layer.programTable.find(":/Resources/Blur.cl" + std::to_string(type));
        EXPECT_EQ(program != layer.programTable.end() && program->second != nullptr, type == 2) << "program built";
        for (const std::string kernel : {"BlurBoxCol", "BlurBoxRow"})
            EXPECT_EQ(layer.kernelTable.count(kernel + std::to_string(type)), type == 2 ? 1u : 0u) << kernel;
    }
    BlurGPUFilter blur;
    blur.Prepare(1.0f, RectT<int>(0, 0, 20, 20), RectT<int>(0, 0, 20, 20), Ombri::Detail::SizeT<int>(512, 512));
    gpuIOMemory input, output;
    input.SetParams(layer.context, layer.queue, CL_MEM_READ_WRITE, 4, 16, 1);
    output.SetParams(layer.context, layer.queue, CL_MEM_READ_WRITE, 4, 16, 1);
    ASSERT_TRUE(input.Create(RectT<int>(0, 0, 20, 20)));
    ASSERT_TRUE(output.Create(RectT<int>(0, 0, 20, 20)));
    for (int type : {0, 1}) {
        SCOPED_TRACE("sample type " + std::to_string(type));
        try {
            blur.Apply(input, output, type, 0, true);
            ADD_FAILURE() << "an integer blur ran";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "../GPGPU/BlurGPUFilter, 107");
        }
        blur.restart();
    }
}

} // namespace

} // namespace BlurTestFile
