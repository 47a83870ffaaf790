// The post-processing program: built for every sample type with its three
// kernels, and the kernels against the processor's tile pass (levels and
// adjustments, then the saturation of RGB or of Lab a and b).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "GPGPU/GpuKernel.h"
#include "GPGPU/GpuMemory.h"
#include "GPGPU/OCLlayout.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "modes/postfilter/PostFilterTiles.h"
#include "modes/postfilter/ValueTable.h"
#include "tests/modes/ShadowTestSupport.h"
#include "tests/modes/gpu/RectModeGpuSupport.h"

namespace PostFilterGPUTestFile {

namespace {

using namespace Ombri::GPGPU;
using namespace Ombri::GUI::PostFilter;
using Ombri::DataStorage::Channel;
using Ombri::DataStorage::ChannelSet;
using Ombri::DataStorage::ColorSpace;
using Ombri::DataStorage::ctFloat;
using Ombri::DataStorage::ctUInt16;
using Ombri::DataStorage::ctUInt8;
using Ombri::DataStorage::PixelFormat;
using Ombri::DataStorage::PixelPlane;

// A kernel is asked for by name and type number (0 for 8-bit, 2 for float), and a pair that was
// not built gives an object whose valid is false rather than an error.
TEST(PostFilterGpu, ProgramBuildsWithItsKernelsForEveryType)
{
    // Declares layer, or skips the test with the reason when the programs are not ready. It has to
    // stand in the test body itself, because the skip returns from the enclosing function.
    MODES_GPU_REQUIRE(layer);
    for (const char* name : {"LBCG", "SatRGB", "SatLAB"})
        for (int t = 0; t < 3; ++t) {
            gpuKernel k(name, t);
            EXPECT_TRUE(k.valid) << name << t;
        }
    // The rectangle modes' kernels of the Clarifex program: ProcessPlain for
    // every type, FastClx for float only.
    for (int t = 0; t < 3; ++t) {
        gpuKernel k("ProcessPlain", t);
        EXPECT_TRUE(k.valid) << t;
    }
    // The pair checks both answers of valid: FastClx exists under number 2, and number 0 must be
    // refused.
    gpuKernel fastFloat("FastClx", 2), fast8("FastClx", 0);
    EXPECT_TRUE(fastFloat.valid);
    EXPECT_FALSE(fast8.valid);
}

// Sets the input side of the levels and the gamma for one channel number; the other fields keep
// the defaults of channelOption.
channelOption opt(int ch, int black, int white, float gamma)
{
    channelOption o;
    o.channel = ch;
    o.inBlack = black;
    o.inWhite = white;
    o.gamma = gamma;
    return o;
}

// One row of the table below: colour space, sample type and the four adjustments. nonFinite comes
// last with a default, so that the finite rows can leave it out.
struct PassCase {
    const char* name;
    ColorSpace cs;
    int type;
    float brightness, contrast, gamma, saturation;
    bool nonFinite = false;  // float samples of NaN, +inf and -inf too
};

// The sample value that stands for 1.0 in each type. Random values in 0..1 are multiplied by it.
double full(int type)
{
    return type == ctUInt8 ? 255.0 : (type == ctUInt16 ? 65535.0 : 1.0);
}

// The picture of the rows.
constexpr int kPassW = 67, kPassH = 29;

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// PassCase; otherwise a failing row is printed as raw bytes.
void PrintTo(const PassCase& c, std::ostream* os)
{
    *os << c.name << " (post-processing, " << (c.cs == ColorSpace::RGB ? "RGB" : "Lab") << " "
        << (c.type == ctUInt8 ? "8-bit" : (c.type == ctUInt16 ? "16-bit" : "float")) << " " << kPassW << " x " << kPassH
        << ", brightness " << c.brightness << " contrast " << c.contrast << " gamma " << c.gamma << " saturation "
        << c.saturation << (c.nonFinite ? ", NaN and infinities" : "") << ")";
}

using RectModeGpu::setValue;

class PostFilterGpuPass : public ::testing::TestWithParam<PassCase> {};

// Both routes start from the same source and the same s_valueTable. The processor works on an
// interleaved copy, the device on its own image in place, and both results go back into planes and
// are compared sample by sample.
TEST_P(PostFilterGpuPass, KernelsMatchTheProcessorTilePass)
{
    const PassCase& c = GetParam();
    MODES_GPU_REQUIRE(layer);
    const int w = kPassW, h = kPassH;
    const double m = full(c.type);
    const ChannelSet set = ChannelSet::standardChannels(c.cs, false);
    std::vector<Channel> chans;
    for (Channel ch : set)
        chans.push_back(ch);
    std::vector<std::vector<double>> values;
    // The fixed seed gives the same picture on every run, so a failing row can be repeated.
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (size_t k = 0; k < chans.size(); ++k) {
        std::vector<double> v(static_cast<size_t>(w) * h);
        // Integer types get whole levels, so that storing them in the plane loses nothing.
        for (double& x : v)
            x = c.type == ctFloat ? u(rng) : std::round(u(rng) * m);
        values.push_back(v);
    }
    // Neutral Lab pixels (the image model's a and b centre), the ends of the
    // range, and for float a sample outside 0..1.
    const double neutral = c.type == ctUInt8 ? 128 : (c.type == ctUInt16 ? 0x8080 : 128.0 / 255.0);
    // The colour space is part of the loop condition, so RGB makes no pass here. Channel 0 is left
    // random.
    for (size_t k = 1; k < chans.size() && c.cs == ColorSpace::Lab; ++k)
        values[k][0] = values[k][1] = neutral;
    // Pixels 2, 3 and 4 are fixed here. Pixels 0 and 1 stay as they are, because the neutral check
    // at the end reads pixel 0.
    for (size_t k = 0; k < chans.size(); ++k) {
        values[k][2] = 0;
        values[k][3] = m;
        if (c.type == ctFloat)
            values[k][4] = k == 0 ? -0.2 : 1.3;
        if (c.nonFinite) {
            const double bad[] = {std::nan(""), INFINITY, -INFINITY};
            // Starting at 5 + k spares the fixed pixels and puts the bad samples of neighbouring
            // channels in different pixels. For k = 0, samples 5, 28 and 51 become NaN, +inf and
            // -inf; for k = 1, sample 6 starts with +inf.
            for (size_t i = 5 + k; i < values[k].size(); i += 23)
                values[k][i] = bad[(i / 23 + k) % 3];
        }
    }
    const PixelPlane source = ShadowTest::makePlane(chans, c.type, w, h, values);

    std::vector<channelOption> levels;
    // The entries differ from each other, so that a table applied to the wrong channel shows in
    // the result.
    if (c.cs == ColorSpace::RGB)
        levels = {opt(17, 12, 240, 1.2f), opt(2, 0, 230, 0.9f), opt(3, 20, 255, 1.0f), opt(4, 0, 255, 1.4f)};
    else
        // a and b keep pure (identity) levels here, so that their neutral
        // shows what the saturation does to it.
        levels = {opt(9, 10, 245, 1.1f), opt(10, 0, 255, 1.0f), opt(11, 0, 255, 1.0f)};
    adjustParamSet adjust;
    adjust.brightness = c.brightness;
    adjust.contrast = c.contrast;
    adjust.gamma = c.gamma;
    adjust.saturation = c.saturation;
    s_valueTable table;
    // The table is built for one sample type and serves both routes, so a difference at the end
    // comes from applying it and not from building it.
    table.makeTable(c.type, levels, adjust);
    ASSERT_TRUE(table.valid);

    // The processor: the tile pass on interleaved pixels.
    const PixelFormat format(set, c.type);
    const RectT<int> all(0, 0, w, h);
    // Rows are packed without padding: the row step is w * pixelSize, and getData and setData must
    // be given the same step.
    std::vector<uint8_t> buffer(static_cast<size_t>(w) * h * format.pixelSize);
    Ombri::DataStorage::getData(source, all, buffer.data(), unsigned(w * format.pixelSize), format);
    TileContext ctx;
    ctx.table = &table;
    ctx.colorSpace = c.cs;
    // This one flag decides for both routes whether saturation runs, for RGB too, although its
    // kernel takes a single number instead of the table.
    ctx.hasSaturation = !table.saturationTable.empty();
    ctx.bindFormat(format);
    if (c.type == ctUInt8)
        ProcessTileU8(ctx, all, buffer.data(), nullptr, format, nullptr);
    else if (c.type == ctUInt16)
        ProcessTileU16(ctx, all, buffer.data(), nullptr, format, nullptr);
    else
        ProcessTileFloat(ctx, all, buffer.data(), nullptr, format, nullptr);
    // The copy supplies a plane of the same layout, and setData then overwrites its samples with
    // the processed buffer.
    PixelPlane cpu(source);
    Ombri::DataStorage::setData(cpu, all, buffer.data(), unsigned(w * format.pixelSize), format);

    // The device: one LBCG launch per channel, then the saturation kernel.
    const int typeID = GetTypeID(c.type);
    // Bytes per sample, which the image needs to size its elements.
    const int es = c.type == ctUInt8 ? 1 : (c.type == ctUInt16 ? 2 : 4);
    gpuIOMemory image;
    image.SetParams(layer->context, layer->queue, CL_MEM_READ_WRITE, es, 16, set.size());
    ASSERT_TRUE(image.Create(all));
    ASSERT_TRUE(image.Set(layer->queue, source, all, PointT<int>(0, 0), set));
    std::vector<float> tables;
    // The tables are joined end to end in one buffer, and each launch is told the table length and
    // the number of its table.
    for (const std::vector<float>& t : table.tables)
        tables.insert(tables.end(), t.begin(), t.end());
    gpuConstMemory tableBuffer, satBuffer;
    ASSERT_TRUE(tableBuffer.Create(layer->context, layer->queue, uint32_t(tables.size() * 4)));
    ASSERT_TRUE(tableBuffer.Set(layer->queue, tables.data(), uint32_t(tables.size() * 4), 0));
    const gpuIOMemory::Desc d = image.GetDesc(all.topLeft());
    const cl_mem buf = image.buffer(), tb = tableBuffer.buffer();
    const cl_int size = table.tableSize, inv = 0;
    for (int e = 0; e < format.count; ++e) {
        // A negative table number means that this channel has no table. It is skipped and keeps
        // its uploaded samples.
        const cl_int ch = e, cht = ctx.channelTables[size_t(e)];
        if (cht < 0)
            continue;
        gpuKernel k("LBCG", typeID);
        ASSERT_TRUE(k.valid);
        k.range = all;
        // setValue moves i on, so the order of the calls is the order of the kernel's arguments,
        // and i must start at 0 for each kernel. The && chain stops at the first argument that is
        // refused.
        cl_uint i = 0;
        ASSERT_TRUE(setValue(k, i, buf) && setValue(k, i, d.pos) && setValue(k, i, d.pitch) && setValue(k, i, tb) &&
                    setValue(k, i, size) && setValue(k, i, ch) && setValue(k, i, cht) && setValue(k, i, inv));
        ASSERT_TRUE(k.NDRange(layer->queue, false, SizeT<int>(1, 1)));
    }
    // This must follow the LBCG launches: saturation works on the adjusted values and changes the
    // same buffer.
    if (ctx.hasSaturation) {
        gpuKernel k(c.cs == ColorSpace::RGB ? "SatRGB" : "SatLAB", typeID);
        ASSERT_TRUE(k.valid);
        k.range = all;
        cl_uint i = 0;
        ASSERT_TRUE(setValue(k, i, buf) && setValue(k, i, d.pos) && setValue(k, i, d.pitch));
        // The first three arguments are common to both kernels. After them SatRGB takes one float,
        // while SatLAB takes a table and its length.
        if (c.cs == ColorSpace::RGB) {
            const cl_float s = table.saturation;
            ASSERT_TRUE(setValue(k, i, s));
        } else {
            ASSERT_TRUE(satBuffer.Create(layer->context, layer->queue, uint32_t(table.saturationTable.size() * 4)));
            ASSERT_TRUE(satBuffer.Set(layer->queue, table.saturationTable.data(),
                                      uint32_t(table.saturationTable.size() * 4), 0));
            const cl_mem sb = satBuffer.buffer();
            ASSERT_TRUE(setValue(k, i, sb) && setValue(k, i, size));
        }
        ASSERT_TRUE(k.NDRange(layer->queue, false, SizeT<int>(1, 1)));
    }
    PixelPlane gpu(source);
    ASSERT_TRUE(image.Get(layer->queue, gpu, all, PointT<int>(0, 0), set));

    // Integer results may differ by one level: 100 against 101 passes, 100 against 102 fails.
    const double tolerance = c.type == ctFloat ? 1e-5 : 1.0;
    for (Channel ch : chans) {
        const std::vector<double> a = ShadowTest::samples(cpu, ch), b = ShadowTest::samples(gpu, ch);
        double worst = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            // The same sample, NaN on both routes included, is no difference;
            // NaN on one route only is the largest.
            if (a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))
                continue;
            // Equal infinities were passed over above, since inf - inf would be NaN. A NaN here is
            // replaced by 1e30 because std::max(worst, NaN) returns worst and would hide the
            // difference.
            const double e = std::fabs(a[i] - b[i]);
            worst = std::max(worst, std::isnan(e) ? 1e30 : e);
        }
        EXPECT_LE(worst, tolerance) << int(ch);
        if (c.cs == ColorSpace::Lab && ch != Channel::L) {
            // The neutral stays neutral on both routes.
            // (float: the identity table's lookup rounds in the last place)
            EXPECT_NEAR(a[0], neutral, c.type == ctFloat ? 1e-6 : 0.0);
            EXPECT_NEAR(b[0], neutral, c.type == ctFloat ? 1e-6 : 0.0);
        }
    }
    // The settings changed the picture.
    const std::vector<double> before = ShadowTest::samples(source, chans[0]), after = ShadowTest::samples(gpu, chans[0]);
    EXPECT_NE(before, after);
}

// Row names become part of the test names, so they must be unique and hold only letters, digits or
// underscores. In lab8Grey brightness, contrast and gamma are neutral, which leaves the levels and
// a saturation of -1.
INSTANTIATE_TEST_SUITE_P(
    Table, PostFilterGpuPass,
    ::testing::Values(PassCase{"rgb8", ColorSpace::RGB, ctUInt8, 0.2f, 0.3f, 1.3f, 0.6f},
                      PassCase{"rgb16", ColorSpace::RGB, ctUInt16, -0.3f, -0.2f, 0.7f, -0.5f},
                      PassCase{"rgbFloat", ColorSpace::RGB, ctFloat, 0.1f, 0.5f, 1.0f, 1.0f},
                      PassCase{"lab8", ColorSpace::Lab, ctUInt8, 0.1f, 0.2f, 1.2f, 0.8f},
                      PassCase{"lab16", ColorSpace::Lab, ctUInt16, -0.2f, 0.0f, 1.0f, -0.6f},
                      PassCase{"labFloat", ColorSpace::Lab, ctFloat, 0.0f, 0.3f, 1.5f, 0.5f},
                      PassCase{"lab8Grey", ColorSpace::Lab, ctUInt8, 0.0f, 0.0f, 1.0f, -1.0f},
                      PassCase{"rgbFloatNonFinite", ColorSpace::RGB, ctFloat, 0.1f, 0.5f, 1.3f, 0.6f, true},
                      PassCase{"labFloatNonFinite", ColorSpace::Lab, ctFloat, 0.1f, 0.2f, 1.2f, 0.8f, true}),
    [](const ::testing::TestParamInfo<PassCase>& i) { return std::string(i.param.name); });

} // namespace

} // namespace PostFilterGPUTestFile
