// The GPU blur against the plain formulas computed here in double precision.
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "GPGPU/BlurGPUFilter.h"
#include "GPGPU/OCLlayout.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/imaging/GaussBlur.h"
#include "tests/GPGPU/GpgpuTestSupport.h"

namespace BlurTestFile {

namespace {

using namespace Ombri::GPGPU;
using Ombri::DataStorage::DataChannel;

struct SigmaCase {
    const char* name;
    float sigma;
    int maxSize;
    int diameter;
    int radius;
    int weights;
};

class BlurSigma : public ::testing::TestWithParam<SigmaCase> {};

TEST_P(BlurSigma, DiameterRadiusAndWeights)
{
    const SigmaCase& c = GetParam();
    EXPECT_EQ(GaussDiameter(c.sigma), c.diameter);
    EXPECT_EQ(std::min(GaussDiameter(c.sigma), c.maxSize) / 2, c.radius);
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
                         ::testing::Values(SigmaCase{"sigma1", 1.0f, 255, 7, 3, 7},
                                           SigmaCase{"sigma2", 2.0f, 255, 13, 6, 13},
                                           SigmaCase{"sigma50", 50.0f, 255, 301, 127, 255},
                                           SigmaCase{"sigma0_1", 0.1f, 255, 3, 1, 3},
                                           SigmaCase{"sigma0_4", 0.4f, 255, 3, 1, 3}),
                         [](const ::testing::TestParamInfo<SigmaCase>& i) { return std::string(i.param.name); });

// The layer's images for one channel of a picture: the input covers the output
// grown by the radius and clipped to the picture.
struct Picture {
    int width, height;
    std::vector<double> samples; // row-major, values 0..1
    double at(int x, int y) const { return samples[static_cast<size_t>(y) * width + x]; }
};

Picture randomPicture(int w, int h, unsigned seed)
{
    Picture p{w, h, {}};
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> d(0.0, 1.0);
    p.samples.resize(static_cast<size_t>(w) * h);
    for (double& v : p.samples)
        v = d(rng);
    return p;
}

// Classic: renormalised convolution with the float weights, columns then rows.
std::vector<double> classicReference(const Picture& p, const std::vector<float>& k, const RectT<int>& in,
                                     const RectT<int>& out)
{
    const int r = static_cast<int>(k.size()) / 2;
    std::vector<double> mid(static_cast<size_t>(in.width()) * out.height());
    for (int y = out.top; y < out.bottom; ++y)
        for (int x = in.left; x < in.right; ++x) {
            double s = 0, t = 0;
            for (int j = -r; j <= r; ++j)
                if (y + j >= in.top && y + j < in.bottom) {
                    s += k[j + r] * p.at(x, y + j);
                    t += k[j + r];
                }
            mid[static_cast<size_t>(y - out.top) * in.width() + (x - in.left)] = s / t;
        }
    std::vector<double> res(static_cast<size_t>(out.width()) * out.height());
    for (int y = out.top; y < out.bottom; ++y)
        for (int x = out.left; x < out.right; ++x) {
            double s = 0, t = 0;
            for (int j = -r; j <= r; ++j)
                if (x + j >= in.left && x + j < in.right) {
                    s += k[j + r] * mid[static_cast<size_t>(y - out.top) * in.width() + (x + j - in.left)];
                    t += k[j + r];
                }
            res[static_cast<size_t>(y - out.top) * out.width() + (x - out.left)] = s / t;
        }
    return res;
}

// Recursive: the forward and backward third-order recursions of one line.
std::vector<double> recursiveLine(const std::vector<double>& x, const float* c)
{
    const int n = static_cast<int>(x.size());
    const double B = c[0], c1 = c[1], c2 = c[2], c3 = c[3];
    std::vector<double> w(n), y(n);
    for (int i = 0; i < n; ++i) {
        if (i == 0)
            w[i] = x[0];
        else if (i == 1)
            w[i] = B * x[1] + (c1 + c2 + c3) * w[0];
        else if (i == 2)
            w[i] = B * x[2] + c1 * w[1] + (c2 + c3) * w[0];
        else
            w[i] = B * x[i] + c1 * w[i - 1] + c2 * w[i - 2] + c3 * w[i - 3];
    }
    for (int i = n - 1; i >= 0; --i) {
        if (i == n - 1)
            y[i] = w[i];
        else if (i == n - 2)
            y[i] = B * w[i] + (c1 + c2 + c3) * y[n - 1];
        else if (i == n - 3)
            y[i] = B * w[i] + c1 * y[i + 1] + (c2 + c3) * y[n - 1];
        else
            y[i] = B * w[i] + c1 * y[i + 1] + c2 * y[i + 2] + c3 * y[i + 3];
    }
    return y;
}

std::vector<double> recursiveReference(const Picture& p, const float* c, const RectT<int>& in, const RectT<int>& out)
{
    std::vector<double> mid(static_cast<size_t>(in.width()) * out.height());
    for (int x = in.left; x < in.right; ++x) {
        std::vector<double> col;
        for (int y = in.top; y < in.bottom; ++y)
            col.push_back(p.at(x, y));
        const std::vector<double> f = recursiveLine(col, c);
        for (int y = out.top; y < out.bottom; ++y)
            mid[static_cast<size_t>(y - out.top) * in.width() + (x - in.left)] = f[y - in.top];
    }
    std::vector<double> res(static_cast<size_t>(out.width()) * out.height());
    for (int y = out.top; y < out.bottom; ++y) {
        std::vector<double> row(mid.begin() + static_cast<long>(y - out.top) * in.width(),
                                mid.begin() + static_cast<long>(y - out.top + 1) * in.width());
        const std::vector<double> f = recursiveLine(row, c);
        for (int x = out.left; x < out.right; ++x)
            res[static_cast<size_t>(y - out.top) * out.width() + (x - out.left)] = f[x - in.left];
    }
    return res;
}

struct BlurCase {
    const char* name;
    float sigma;
    int type;          // kernel sample type: 0 8-bit, 2 float
    int alignment;     // of the input and output images
    RectT<int> out;    // in the picture
    bool recursive;
    int width = 61, height = 45; // of the picture
};

class BlurApply : public ::testing::TestWithParam<BlurCase> {};

TEST_P(BlurApply, MatchesTheFormulaInDouble)
{
    const BlurCase& bc = GetParam();
    GPGPU_REQUIRE_BLUR();
    OpenCLlayout& layer = OpenCLlayout::Inst();
    const Picture pic = randomPicture(bc.width, bc.height, 7);
    BlurGPUFilter blur;
    const int r = blur.Prepare(bc.sigma, 255);
    ASSERT_EQ(blur.usesRecursive(bc.out), bc.recursive);
    RectT<int> in(bc.out.left - r, bc.out.top - r, bc.out.right + r, bc.out.bottom + r);
    in.intersect(RectT<int>(0, 0, pic.width, pic.height));

    const bool is8 = bc.type == 0;
    const int chType = GetTypeID(bc.type);
    DataChannel channel(Ombri::Detail::SizeT<int>(pic.width, pic.height), chType);
    std::vector<unsigned char> bytes(static_cast<size_t>(pic.width) * pic.height * (is8 ? 1 : 4));
    for (int i = 0; i < pic.width * pic.height; ++i) {
        if (is8)
            bytes[i] = static_cast<unsigned char>(std::lround(pic.samples[i] * 255));
        else {
            const float f = static_cast<float>(pic.samples[i]);
            std::memcpy(&bytes[static_cast<size_t>(i) * 4], &f, 4);
        }
    }
    Picture used = pic;
    if (is8)
        for (int i = 0; i < pic.width * pic.height; ++i)
            used.samples[i] = bytes[i];
    setData(channel, channel.rect(), bytes.data(), static_cast<unsigned>(pic.width * (is8 ? 1 : 4)));

    gpuIOMemory input, output;
    input.SetParams(layer.context, layer.queue, CL_MEM_READ_WRITE, is8 ? 1 : 4, bc.alignment, 1);
    output.SetParams(layer.context, layer.queue, CL_MEM_READ_WRITE, is8 ? 1 : 4, bc.alignment, 1);
    ASSERT_TRUE(input.Create(in));
    ASSERT_TRUE(output.Create(bc.out));
    ASSERT_TRUE(input.Set(layer.queue, channel, in, PointT<int>(0, 0), 0));
    ASSERT_NO_THROW(blur.Apply(input, output, bc.type, 0, true));
    DataChannel result(Ombri::Detail::SizeT<int>(pic.width, pic.height), chType);
    ASSERT_TRUE(output.Get(layer.queue, result, bc.out, PointT<int>(0, 0), 0));
    std::vector<unsigned char> got(static_cast<size_t>(bc.out.width()) * bc.out.height() * (is8 ? 1 : 4));
    getData(result, bc.out, got.data(), static_cast<unsigned>(bc.out.width() * (is8 ? 1 : 4)));

    std::vector<float> k;
    Ombri::DataStorage::ns_FastBlur::BuildGaussKernel1D(k, bc.sigma, 255);
    const std::vector<double> ref = bc.recursive ? recursiveReference(used, blur.coefficients(), in, bc.out)
                                                 : classicReference(used, k, in, bc.out);
    for (int y = 0; y < bc.out.height(); ++y)
        for (int x = 0; x < bc.out.width(); ++x) {
            const size_t i = static_cast<size_t>(y) * bc.out.width() + x;
            if (is8) {
                const double expect = std::min(255.0, std::max(0.0, ref[i]));
                ASSERT_NEAR(got[i], expect, 1.0) << "at " << x + bc.out.left << "," << y + bc.out.top;
            } else {
                float f;
                std::memcpy(&f, &got[i * 4], 4);
                const double expect = std::min(1.0, std::max(0.0, ref[i]));
                ASSERT_NEAR(f, expect, 5e-5) << "at " << x + bc.out.left << "," << y + bc.out.top;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlurApply,
    ::testing::Values(BlurCase{"classic_float", 1.0f, 2, 16, RectT<int>(5, 4, 42, 27), false},
                      BlurCase{"classic_8bit", 1.0f, 0, 16, RectT<int>(5, 4, 42, 27), false},
                      BlurCase{"classic_narrow_sigma2", 2.0f, 2, 16, RectT<int>(20, 3, 24, 40), false},
                      BlurCase{"classic_whole_picture", 1.5f, 2, 1, RectT<int>(0, 0, 61, 45), false},
                      BlurCase{"recursive_float", 3.0f, 2, 16, RectT<int>(9, 7, 50, 38), true},
                      BlurCase{"recursive_8bit", 3.0f, 0, 16, RectT<int>(9, 7, 50, 38), true},
                      // Input pitch 61 - 2 * 0: unlike the scratch's own 16-aligned pitch.
                      BlurCase{"recursive_unaligned_pitch", 5.0f, 2, 1, RectT<int>(3, 2, 58, 43), true},
                      // Input pitch 64 for 40 columns: wider than a 16-aligned
                      // scratch of the same columns (48) would be.
                      BlurCase{"recursive_wide_input_pitch", 5.0f, 2, 64, RectT<int>(20, 5, 30, 40), true},
                      // Several work-groups in both passes; the lines of each
                      // pass (148 and 90, then 125 and 103) are not all whole
                      // vectors of four, and with alignment 1 the last row ends
                      // the buffer.
                      BlurCase{"recursive_many_lines_float", 4.0f, 2, 1, RectT<int>(14, 9, 139, 99), true, 150, 110},
                      BlurCase{"recursive_many_lines_8bit", 4.0f, 0, 1, RectT<int>(14, 9, 139, 99), true, 150, 110},
                      BlurCase{"recursive_odd_lines_float", 3.0f, 2, 16, RectT<int>(20, 4, 127, 107), true, 150, 110},
                      // Output and input both the whole picture: the written
                      // rows reach the last samples of every line, where the
                      // backward recursion starts with its special steps (lines
                      // of 8k + 2 samples: whole blocks of eight would reach
                      // the third-last sample if they were let).
                      BlurCase{"recursive_edge_to_edge_float", 3.0f, 2, 16, RectT<int>(0, 0, 98, 106), true, 98, 106},
                      BlurCase{"recursive_edge_to_edge_8bit", 6.0f, 0, 1, RectT<int>(0, 0, 97, 83), true, 97, 83}),
    [](const ::testing::TestParamInfo<BlurCase>& i) { return std::string(i.param.name); });

TEST(BlurConstant, StaysConstantToTheBordersInBothVariants)
{
    GPGPU_REQUIRE_BLUR();
    OpenCLlayout& layer = OpenCLlayout::Inst();
    for (float sigma : {1.0f, 4.0f}) {
        BlurGPUFilter blur;
        blur.Prepare(sigma, 255);
        const RectT<int> rect(0, 0, 40, 33);
        DataChannel channel(Ombri::Detail::SizeT<int>(40, 33), -3);
        const float value = 0.3125f;
        channel.fillRect(rect, &value);
        gpuIOMemory input, output;
        input.SetParams(layer.context, layer.queue, CL_MEM_READ_WRITE, 4, 16, 1);
        output.SetParams(layer.context, layer.queue, CL_MEM_READ_WRITE, 4, 16, 1);
        ASSERT_TRUE(input.Create(rect));
        ASSERT_TRUE(output.Create(rect));
        ASSERT_TRUE(input.Set(layer.queue, channel, rect, PointT<int>(0, 0), 0));
        blur.Apply(input, output, 2, 0, true);
        DataChannel result(Ombri::Detail::SizeT<int>(40, 33), -3);
        ASSERT_TRUE(output.Get(layer.queue, result, rect, PointT<int>(0, 0), 0));
        std::vector<float> got(40 * 33);
        getData(result, rect, got.data(), 40 * 4);
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(got[i], value, 1e-5) << "sigma " << sigma << " at " << i % 40 << "," << i / 40;
    }
}

TEST(BlurFailure, MissingKernelsThrowTheArgumentError)
{
    GPGPU_REQUIRE_LAYER(layer);
    BlurGPUFilter blur;
    blur.Prepare(1.0f, 255);
    gpuIOMemory input, output;
    input.SetParams(layer->context, layer->queue, CL_MEM_READ_WRITE, 2, 16, 1);
    output.SetParams(layer->context, layer->queue, CL_MEM_READ_WRITE, 2, 16, 1);
    ASSERT_TRUE(input.Create(RectT<int>(0, 0, 20, 20)));
    ASSERT_TRUE(output.Create(RectT<int>(0, 0, 20, 20)));
    // Sample type 5 has no program: the classic vertical pass cannot take its arguments.
    try {
        blur.Apply(input, output, 5, 0, true);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "../GPGPU/BlurGPUFilter, 107");
    }
}

} // namespace

} // namespace BlurTestFile
