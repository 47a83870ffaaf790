// The Smart Correction pixel pass on the OpenCL device against the processor
// pass and its clip, the megatiles, and every failing step turned into a
// retry on the processor.
#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GPGPU/GpuKernel.h"
#include "GPGPU/GpuMemory.h"
#include "GPGPU/OCLlayout.h"
#include "modes/shadow/ShadowCore.h"
#include "modes/shadow/ShadowGPUFilter.h"
#include "modes/shadow/ShadowPixels.h"
#include "modes/shadow/ShadowPresets.h"
#include "modes/shadow/ShadowStat.h"
#include "tests/modes/ModesTestSupport.h"
#include "tests/modes/ShadowTestSupport.h"
#include "tests/modes/gpu/RectModeGpuSupport.h"

namespace ShadowGPUTestFile {

namespace {

using namespace Ombri::GPGPU;
using Ombri::Document::Filters::do_clip;
using Ombri::Document::Filters::HueCount;
using Ombri::Document::Filters::kShadowMaxRadius;
using Ombri::Document::Filters::kShadowMinRadius;
using Ombri::Document::Filters::s_shadowCache;
using Ombri::Document::Filters::s_shadowOpt;
using Ombri::Document::Filters::ShadowCore;
using Ombri::Document::Filters::SL_Param;
using Ombri::Document::Filters::SL_process_plain;
using Ombri::DataStorage::Channel;
using Ombri::DataStorage::ColorSpace;
using Ombri::DataStorage::ctFloat;
using Ombri::DataStorage::ctUInt16;
using Ombri::DataStorage::ctUInt8;
using Ombri::DataStorage::DataChannel;
using Ombri::DataStorage::DataPyramid;
using Ombri::DataStorage::PixelPlane;
using Ombri::DataStorage::ProgressData;
using ShadowTest::makePlane;
using ShadowTest::samples;

double fullScale(int type)
{
    return type == ctUInt8 ? 255.0 : (type == ctUInt16 ? 65535.0 : 1.0);
}

// Seven pairs that differ from class to class, so that a wrong class shows.
void distinctPairs(SL_Param p[HueCount])
{
    for (int i = 0; i < HueCount; ++i) {
        p[i].nShadowAmount = 0.15f + 0.1f * static_cast<float>(i);
        p[i].nLightAmount = 0.7f - 0.08f * static_cast<float>(i);
    }
}

std::vector<Channel> channelsOf(ColorSpace cs)
{
    if (cs == ColorSpace::Gray)
        return {Channel::Gray};
    if (cs == ColorSpace::RGB)
        return {Channel::Red, Channel::Green, Channel::Blue};
    return {Channel::L, Channel::A, Channel::B};
}

// A photo-like plane in sample units with the pixels that tripped the passes
// before: a 16-bit red with blue a level above green, a neutral Lab grey, a
// float sample of -0.01, pure primaries and black and white.
// With `nonFinite` (float) some samples are NaN, +inf and -inf as well.
PixelPlane photoPlane(ColorSpace cs, int type, int w, int h, bool nonFinite = false)
{
    const double m = fullScale(type);
    const bool integral = type != ctFloat;
    const std::vector<Channel> chans = channelsOf(cs);
    std::vector<std::vector<double>> values;
    for (size_t k = 0; k < chans.size(); ++k) {
        std::vector<float> v = ModesTest::photoLike(w, h, 11u + static_cast<unsigned>(k) * 7u);
        std::vector<double> d(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            double x = v[i];
            if (cs == ColorSpace::Lab && k > 0)
                x = 0.5 + (x - 0.5) * 0.9;
            d[i] = integral ? std::round(x * m) : x * m;
        }
        values.push_back(d);
    }
    const double neutral = type == ctUInt8 ? 128.0 : (type == ctUInt16 ? 32896.0 : 128.0 / 255.0);
    const auto put = [&](size_t i, std::vector<double> px) {
        for (size_t k = 0; k < chans.size() && k < px.size(); ++k)
            values[k][i] = px[k];
    };
    if (cs == ColorSpace::RGB) {
        put(0, {m, 0, 0});
        put(1, {0, m, 0});
        put(2, {0, 0, m});
        put(3, {m, m, m});
        put(4, {0, 0, 0});
        if (type == ctUInt16)
            put(5, {60000, 1000, 1001});
        if (type == ctFloat)
            put(6, {-0.01, 0.4, 0.2});
    } else if (cs == ColorSpace::Lab) {
        put(0, {0.6 * m, neutral, neutral});
        put(1, {m, neutral, neutral});
        put(2, {0.3 * m, integral ? std::round(0.9 * m) : 0.9 * m, integral ? std::round(0.1 * m) : 0.1 * m});
        if (type == ctFloat)
            put(3, {-0.01, 0.5, 0.5});
    } else {
        put(0, {0});
        put(1, {m});
        if (type == ctFloat)
            put(2, {-0.01});
    }
    if (nonFinite) {
        const double bad[] = {std::nan(""), INFINITY, -INFINITY};
        for (size_t k = 0; k < chans.size(); ++k)
            for (size_t i = 10 + k; i < values[k].size(); i += 37)
                values[k][i] = bad[(i / 37 + k) % 3];
    }
    return makePlane(chans, type, w, h, values);
}

DataChannel averageOf(int w, int h, int type)
{
    std::vector<float> v = ModesTest::photoLike(w, h, 3u);
    const float m = static_cast<float>(fullScale(type));
    for (float& x : v)
        x *= m;
    return ModesTest::floatChannel(w, h, v);
}

double worst(const PixelPlane& a, const PixelPlane& b, ColorSpace cs)
{
    double d = 0;
    for (Channel c : channelsOf(cs)) {
        const std::vector<double> x = samples(a, c), y = samples(b, c);
        for (size_t i = 0; i < x.size(); ++i) {
            // The same sample, NaN on both routes included, is no difference;
            // NaN on one route only is the largest.
            if (x[i] == y[i] || (std::isnan(x[i]) && std::isnan(y[i])))
                continue;
            const double e = std::fabs(x[i] - y[i]);
            d = std::max(d, std::isnan(e) ? 1e30 : e);
        }
    }
    return d;
}

// Where two planes first part: the sample and both values, and how many part.
std::string firstDifference(const PixelPlane& a, const PixelPlane& b, ColorSpace cs)
{
    std::string first;
    size_t count = 0, all = 0;
    for (Channel c : channelsOf(cs)) {
        const std::vector<double> x = samples(a, c), y = samples(b, c);
        all += x.size();
        for (size_t i = 0; i < x.size(); ++i) {
            if (x[i] == y[i] || (std::isnan(x[i]) && std::isnan(y[i])))
                continue;
            if (count++ == 0)
                first = "channel " + std::to_string(static_cast<int>(c)) + " x " +
                        std::to_string(i % static_cast<size_t>(a.size.width)) + " y " +
                        std::to_string(i / static_cast<size_t>(a.size.width)) + ": processor " +
                        std::to_string(x[i]) + ", device " + std::to_string(y[i]);
        }
    }
    return count ? first + "; " + std::to_string(count) + " of " + std::to_string(all) + " samples apart" : "";
}

struct AgreeCase {
    const char* name;
    ColorSpace cs;
    int type;
    bool custom;
    int w, h;
    bool nonFinite = false;
};

const char* spaceName(ColorSpace cs)
{
    return cs == ColorSpace::Gray ? "Gray" : (cs == ColorSpace::RGB ? "RGB" : "Lab");
}

const char* typeName(int type)
{
    return type == ctUInt8 ? "8-bit" : (type == ctUInt16 ? "16-bit" : "float");
}

void PrintTo(const AgreeCase& c, std::ostream* os)
{
    *os << c.name << " (Smart Correction pass, " << spaceName(c.cs) << " " << typeName(c.type) << " " << c.w << " x "
        << c.h << (c.custom ? ", pairs by hue" : ", pair 0") << (c.nonFinite ? ", NaN and infinities" : "") << ")";
}

class ShadowGpuAgreement : public ::testing::TestWithParam<AgreeCase> {};

TEST_P(ShadowGpuAgreement, MatchesTheProcessorPassAndItsClip)
{
    const AgreeCase& c = GetParam();
    MODES_GPU_REQUIRE(layer);
    SL_Param pairs[HueCount];
    distinctPairs(pairs);
    const PixelPlane source = photoPlane(c.cs, c.type, c.w, c.h, c.nonFinite);
    const DataChannel avg = averageOf(c.w, c.h, c.type);
    const RectT<int> all(0, 0, c.w, c.h);
    const double m = fullScale(c.type);
    const double level = c.type == ctFloat ? 2e-6 : 1.0;

    // The pass alone: within one level (float: a few units of the last place).
    PixelPlane cpu(source), gpu(source);
    SL_process_plain(cpu, avg, all, pairs, c.custom, nullptr);
    ShadowGPUFilter filter;
    ASSERT_TRUE(filter.ShadowSL_process(gpu, avg, all, pairs, c.custom, false, 0.0f, 0.0f, nullptr))
        << filter.lastFailure();
    EXPECT_LE(worst(cpu, gpu, c.cs), level);

    // With the clip: the stretch magnifies a rounding difference by M / range.
    const float bottom = static_cast<float>(0.083 * m), top = static_cast<float>(0.871 * m);
    PixelPlane cpuClip(source), gpuClip(source);
    SL_process_plain(cpuClip, avg, all, pairs, c.custom, nullptr);
    do_clip(cpuClip, all, nullptr, bottom, top);
    ASSERT_TRUE(filter.ShadowSL_process(gpuClip, avg, all, pairs, c.custom, true, bottom, top, nullptr));
    const double range = c.type == ctFloat ? top - bottom : std::trunc(top - bottom);
    EXPECT_LE(worst(cpuClip, gpuClip, c.cs), level * std::ceil(m / range));
    // The plane really changed: the pairs are not a no-op.
    EXPECT_GT(worst(source, gpu, c.cs), 10.0 * level);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShadowGpuAgreement,
    ::testing::Values(AgreeCase{"gray8", ColorSpace::Gray, ctUInt8, false, 70, 45},
                      AgreeCase{"gray16", ColorSpace::Gray, ctUInt16, true, 70, 45},
                      AgreeCase{"grayFloat", ColorSpace::Gray, ctFloat, false, 70, 45},
                      AgreeCase{"rgb8", ColorSpace::RGB, ctUInt8, false, 70, 45},
                      AgreeCase{"rgb8custom", ColorSpace::RGB, ctUInt8, true, 70, 45},
                      AgreeCase{"rgb16custom", ColorSpace::RGB, ctUInt16, true, 70, 45},
                      AgreeCase{"rgbFloatCustom", ColorSpace::RGB, ctFloat, true, 70, 45},
                      AgreeCase{"lab8custom", ColorSpace::Lab, ctUInt8, true, 70, 45},
                      AgreeCase{"lab16", ColorSpace::Lab, ctUInt16, false, 70, 45},
                      AgreeCase{"lab16custom", ColorSpace::Lab, ctUInt16, true, 70, 45},
                      AgreeCase{"labFloatCustom", ColorSpace::Lab, ctFloat, true, 70, 45},
                      AgreeCase{"rgb8TwoMegatiles", ColorSpace::RGB, ctUInt8, true, 513, 10},
                      AgreeCase{"grayFloatNonFinite", ColorSpace::Gray, ctFloat, false, 70, 45, true},
                      AgreeCase{"rgbFloatNonFinite", ColorSpace::RGB, ctFloat, true, 70, 45, true},
                      AgreeCase{"labFloatNonFinite", ColorSpace::Lab, ctFloat, true, 70, 45, true}),
    [](const ::testing::TestParamInfo<AgreeCase>& i) { return std::string(i.param.name); });

// Settings of the core on both routes, which give one picture: each colour
// class alone at full amount, every radius (with amounts apart per class) and
// the "Intensify Green&Red" preset. The hue decides how the pairs mix, so
// these rows fail when the routes find a pixel's hue apart by an ulp.
enum class SettingKind { FullClass, Radius, Preset };

struct SettingCase {
    std::string name;
    ColorSpace cs;
    int type;
    SettingKind kind;
    int index; // the class or the radius
};

s_shadowOpt settingOf(const SettingCase& c)
{
    s_shadowOpt o;
    if (c.kind == SettingKind::FullClass) {
        o.amounts[static_cast<size_t>(c.index)] = {100, 100};
    } else if (c.kind == SettingKind::Radius) {
        for (size_t i = 0; i < o.amounts.size(); ++i)
            o.amounts[i] = {20 + 13 * static_cast<int>(i), 90 - 11 * static_cast<int>(i)};
        o.radius = c.index;
    } else {
        QList<Ombri::BasePreset> presets;
        int counter = 0;
        Ombri::Document::Filters::FillShadowPresets(presets, counter);
        for (const Ombri::BasePreset& p : presets)
            if (p.name == QStringLiteral("OMBRI Intensify Green&Red"))
                o = Ombri::Document::Filters::ShadowOptFromPreset(p);
    }
    return o;
}

// The picture of the rows.
constexpr int kSceneW = 240, kSceneH = 150;

void PrintTo(const SettingCase& c, std::ostream* os)
{
    *os << c.name << " (Smart Correction, " << spaceName(c.cs) << " " << typeName(c.type) << " " << kSceneW << " x "
        << kSceneH << ", options " << Ombri::Document::Filters::ShadowOptToString(settingOf(c)).toStdString() << ")";
}

std::vector<SettingCase> settingRows()
{
    const char* classes[] = {"red", "yellow", "green", "cyan", "blue", "magenta", "grey"};
    std::vector<SettingCase> rows;
    for (int type : {ctUInt8, ctUInt16, ctFloat}) {
        const std::string t = type == ctUInt8 ? "u8_" : (type == ctUInt16 ? "u16_" : "f32_");
        for (ColorSpace cs : {ColorSpace::RGB, ColorSpace::Lab})
            for (int i = 0; i < HueCount; ++i)
                rows.push_back({t + classes[i] + (cs == ColorSpace::RGB ? "_full_rgb" : "_full_lab"), cs, type,
                                SettingKind::FullClass, i});
        for (int r = kShadowMinRadius; r <= kShadowMaxRadius; ++r)
            rows.push_back({t + "radius" + std::to_string(r), ColorSpace::RGB, type, SettingKind::Radius, r});
        rows.push_back({t + "IntensifyGreenRed", ColorSpace::RGB, type, SettingKind::Preset, 0});
    }
    return rows;
}

class ShadowGpuSettings : public ::testing::TestWithParam<SettingCase> {};

// One image per colour space and sample type, with the core's measurements:
// a row with another amount or radius measures again only what it changes.
struct Scene {
    DataPyramid pyramid;
    s_shadowCache cache;
};

Scene& sceneOf(ColorSpace cs, int type)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene>& scene = scenes[{static_cast<int>(cs), type}];
    if (!scene)
        scene.reset(new Scene{DataPyramid(photoPlane(cs, type, kSceneW, kSceneH)), s_shadowCache()});
    return *scene;
}

TEST_P(ShadowGpuSettings, GiveTheProcessorsPictureBitForBit)
{
    const SettingCase& c = GetParam();
    MODES_GPU_REQUIRE(layer);
    Scene& scene = sceneOf(c.cs, c.type);
    const RectT<int> rect(0, 0, kSceneW, kSceneH);
    const s_shadowOpt o = settingOf(c);
    PixelPlane cpu, gpu;
    QString err;
    ASSERT_TRUE(ShadowCore(rect, scene.pyramid, o, cpu, scene.cache, nullptr, err, true)) << err.toStdString();
    // The device route from the same measurements (the processor makes them on
    // both routes): only the pixel pass and the clip run again.
    ASSERT_TRUE(ShadowCore(rect, scene.pyramid, o, gpu, scene.cache, nullptr, err, false)) << err.toStdString();
    EXPECT_TRUE(layer->get_useGPU());
    EXPECT_EQ(worst(cpu, gpu, c.cs), 0.0) << firstDifference(cpu, gpu, c.cs);
    // The setting did something.
    EXPECT_GT(worst(cpu, PixelPlane(scene.pyramid.level(0)), c.cs), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Table, ShadowGpuSettings, ::testing::ValuesIn(settingRows()),
                         [](const ::testing::TestParamInfo<SettingCase>& i) { return i.param.name; });

TEST(ShadowGpu, MegatileTables)
{
    struct Case {
        RectT<int> rect;
        int count;
        SizeT<int> tile;
    };
    const Case cases[] = {{{0, 0, 513, 10}, 2, {257, 10}},
                          {{0, 0, 1000, 600}, 4, {500, 300}},
                          {{3, 5, 515, 517}, 1, {512, 512}}};
    ShadowGPUFilter filter;
    for (const Case& c : cases) {
        int count = 0;
        SizeT<int> tile;
        PrepareMegatiles(count, tile, filter.megatileLimit(), c.rect);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(tile.width, c.tile.width);
        EXPECT_EQ(tile.height, c.tile.height);
    }
}

// The clip of the processor in integers: 10.6 and 200.3 give the levels 10
// and 200 and the range 189, on both routes, for Gray and for L.
TEST(ShadowGpu, EightBitClipTableOnBothRoutes)
{
    MODES_GPU_REQUIRE(layer);
    const SL_Param none[HueCount] = {};
    const std::vector<double> in = {10, 11, 199, 200, 105, 0, 255};
    const std::vector<double> expect = {0, 1, 255, 255, std::trunc(95.0 * 255 / 189), 0, 255};
    const int w = static_cast<int>(in.size());
    const DataChannel avg = averageOf(w, 1, ctUInt8);
    for (ColorSpace cs : {ColorSpace::Gray, ColorSpace::Lab}) {
        const Channel first = cs == ColorSpace::Gray ? Channel::Gray : Channel::L;
        std::vector<std::vector<double>> values = {in};
        if (cs == ColorSpace::Lab)
            values = {in, {128}, {128}};
        const PixelPlane source = makePlane(channelsOf(cs), ctUInt8, w, 1, values);
        PixelPlane cpu(source), gpu(source);
        do_clip(cpu, RectT<int>(0, 0, w, 1), nullptr, 10.6f, 200.3f);
        ShadowGPUFilter filter;
        ASSERT_TRUE(filter.ShadowSL_process(gpu, avg, RectT<int>(0, 0, w, 1), none, false, true, 10.6f, 200.3f,
                                            nullptr));
        EXPECT_EQ(samples(cpu, first), expect);
        EXPECT_EQ(samples(gpu, first), expect);
    }
}

// With isCustom false a Lab pixel takes pair 0 whatever its a and b: NaN
// there would turn the pair into NaN if it were read. a and b come back
// bit for bit.
TEST(ShadowGpu, LabWithoutCustomPairsNeverReadsAB)
{
    MODES_GPU_REQUIRE(layer);
    SL_Param pairs[HueCount];
    distinctPairs(pairs);
    const int w = 40, h = 20;
    const std::vector<float> L = ModesTest::photoLike(w, h, 5u);
    std::vector<double> l(L.begin(), L.end());
    const double nan = std::nan("");
    const PixelPlane poisoned = makePlane(channelsOf(ColorSpace::Lab), ctFloat, w, h, {l, {nan}, {nan}});
    const PixelPlane neutral = makePlane(channelsOf(ColorSpace::Lab), ctFloat, w, h, {l, {0.5}, {0.5}});
    const DataChannel avg = averageOf(w, h, ctFloat);
    const RectT<int> all(0, 0, w, h);
    PixelPlane reference(neutral), cpu(poisoned), gpu(poisoned);
    SL_process_plain(reference, avg, all, pairs, false, nullptr);
    SL_process_plain(cpu, avg, all, pairs, false, nullptr);
    ShadowGPUFilter filter;
    ASSERT_TRUE(filter.ShadowSL_process(gpu, avg, all, pairs, false, false, 0.0f, 0.0f, nullptr));
    const std::vector<double> ref = samples(reference, Channel::L);
    const std::vector<double> c = samples(cpu, Channel::L), g = samples(gpu, Channel::L);
    for (size_t i = 0; i < ref.size(); ++i) {
        ASSERT_EQ(c[i], ref[i]) << i;
        ASSERT_NEAR(g[i], ref[i], 2e-6) << i;
    }
    for (Channel ab : {Channel::A, Channel::B}) {
        const std::vector<float> v = ShadowTest::channelFloats(*gpu.channelReadOnly(ab));
        for (float x : v)
            ASSERT_TRUE(std::isnan(x));
    }
}

// The record of the core: amounts differing per class.
s_shadowOpt customRecord()
{
    s_shadowOpt o;
    for (size_t i = 0; i < o.amounts.size(); ++i) {
        o.amounts[i].shadow = 20 + 9 * static_cast<int>(i);
        o.amounts[i].light = 60 - 7 * static_cast<int>(i);
    }
    o.radius = 12;
    return o;
}

DataPyramid rgbPyramid(int w, int h)
{
    return DataPyramid(photoPlane(ColorSpace::RGB, ctUInt8, w, h));
}

// Every failing step: false, cancel and the GPU-failure flag set, the GPU off,
// one retry owed; the texts seen cover every step. The core's rerun after a
// failure (GPU now off) equals a processor-only run.
TEST(ShadowGpu, EveryFailingStepOwesOneRetryAndTheRerunIsTheProcessors)
{
    MODES_GPU_REQUIRE(layer);
    SL_Param pairs[HueCount];
    distinctPairs(pairs);
    const int w = 90, h = 40;
    const PixelPlane source = photoPlane(ColorSpace::Gray, ctUInt8, w, h);
    const DataChannel avg = averageOf(w, h, ctUInt8);
    const RectT<int> all(0, 0, w, h);
    int clean[5] = {};
    {
        RectModeGpu::Injector count(RectModeGpu::Entry::CreateBuffer, 0);
        PixelPlane p(source);
        ShadowGPUFilter filter;
        ASSERT_TRUE(filter.ShadowSL_process(p, avg, all, pairs, true, true, 20.0f, 230.0f, nullptr));
        for (RectModeGpu::Entry e : RectModeGpu::kEntries)
            clean[static_cast<int>(e)] = count.calls(e);
    }
    std::set<std::string> texts;
    for (RectModeGpu::Entry e : RectModeGpu::kEntries)
        for (int k = 1; k <= clean[static_cast<int>(e)]; ++k) {
            PixelPlane p(source);
            ProgressData progress;
            ShadowGPUFilter filter;
            bool ok = true;
            {
                RectModeGpu::Injector inject(e, k);
                ok = filter.ShadowSL_process(p, avg, all, pairs, true, true, 20.0f, 230.0f, &progress);
            }
            SCOPED_TRACE(filter.lastFailure());
            EXPECT_FALSE(ok);
            EXPECT_TRUE(progress.cancel.load());
            EXPECT_TRUE(progress.gpuFailed.load());
            EXPECT_FALSE(layer->get_useGPU());
            EXPECT_TRUE(layer->getRetry());
            EXPECT_FALSE(layer->getRetry());
            // The layer keeps its state: nothing was released.
            EXPECT_TRUE(layer->isReady());
            EXPECT_NE(layer->context, nullptr);
            texts.insert(filter.lastFailure());
            RectModeGpu::restore(layer);
        }
    for (const char* t : {"Shadow/ShadowGPUFilter, 113", "Shadow/ShadowGPUFilter, 114", "Shadow/ShadowGPUFilter, 117",
                          "Shadow/ShadowGPUFilter, 118", "Shadow/ShadowGPUFilter, 123", "Shadow/ShadowGPUFilter, 124",
                          "Shadow/ShadowGPUFilter, 130"})
        EXPECT_EQ(texts.count(t), 1u) << t;

    // Through the core: the failing run, then the same job again.
    const DataPyramid pyramid = rgbPyramid(120, 70);
    const RectT<int> rect(5, 3, 110, 66);
    PixelPlane reference;
    s_shadowCache refCache;
    QString err;
    ASSERT_TRUE(ShadowCore(rect, pyramid, customRecord(), reference, refCache, nullptr, err, true));
    PixelPlane out;
    s_shadowCache cache;
    ProgressData progress;
    {
        RectModeGpu::Injector inject(RectModeGpu::Entry::Launch, 1);
        EXPECT_FALSE(ShadowCore(rect, pyramid, customRecord(), out, cache, &progress, err, false));
    }
    EXPECT_TRUE(progress.gpuFailed.load());
    EXPECT_TRUE(layer->getRetry());
    EXPECT_FALSE(layer->get_useGPU());
    progress.reset();
    ASSERT_TRUE(ShadowCore(rect, pyramid, customRecord(), out, cache, &progress, err, false));
    EXPECT_FALSE(layer->get_useGPU());
    EXPECT_EQ(worst(out, reference, ColorSpace::RGB), 0.0);
    RectModeGpu::restore(layer);
}

// A user cancel: false after the first megatile's launch, no retry, the GPU
// stays on; the megatile cancelled in keeps its samples.
TEST(ShadowGpu, UserCancelIsNoFailure)
{
    MODES_GPU_REQUIRE(layer);
    SL_Param pairs[HueCount];
    distinctPairs(pairs);
    const int w = 600, h = 20;
    const PixelPlane source = photoPlane(ColorSpace::RGB, ctUInt8, w, h);
    const DataChannel avg = averageOf(w, h, ctUInt8);
    PixelPlane p(source);
    ModesTest::CancelAtStep progress(1);
    ShadowGPUFilter filter;
    EXPECT_FALSE(filter.ShadowSL_process(p, avg, RectT<int>(0, 0, w, h), pairs, true, true, 0.0f, 255.0f, &progress));
    EXPECT_TRUE(progress.cancel.load());
    EXPECT_FALSE(progress.gpuFailed.load());
    EXPECT_TRUE(layer->get_useGPU());
    EXPECT_FALSE(layer->getRetry());
    EXPECT_EQ(worst(p, source, ColorSpace::RGB), 0.0);
}

// The route of the core: the GPU when the layer has it on, never with cpuOnly.
TEST(ShadowGpu, CoreTakesTheDeviceRouteWithinTheClipTolerance)
{
    MODES_GPU_REQUIRE(layer);
    const DataPyramid pyramid = rgbPyramid(150, 90);
    const RectT<int> rect(0, 0, 150, 90);
    PixelPlane cpu, gpu;
    s_shadowCache c1, c2;
    QString err;
    ASSERT_TRUE(ShadowCore(rect, pyramid, customRecord(), cpu, c1, nullptr, err, true));
    ASSERT_TRUE(ShadowCore(rect, pyramid, customRecord(), gpu, c2, nullptr, err, false));
    const double range = std::trunc(c1.top - c1.bottom);
    EXPECT_LE(worst(cpu, gpu, ColorSpace::RGB), std::ceil(255.0 / range));
    EXPECT_TRUE(layer->get_useGPU());
}

} // namespace

namespace {

// The thumbnail route (cpuOnly) with the GPU on: no driver entry point is called.
TEST(ShadowGpu, CpuOnlyCallsNoEntryPoint)
{
    MODES_GPU_REQUIRE(layer);
    const DataPyramid pyramid = rgbPyramid(100, 60);
    PixelPlane out;
    s_shadowCache cache;
    QString err;
    RectModeGpu::Injector count(RectModeGpu::Entry::CreateBuffer, 0);
    ASSERT_TRUE(ShadowCore(RectT<int>(0, 0, 100, 60), pyramid, customRecord(), out, cache, nullptr, err, true));
    for (RectModeGpu::Entry e : RectModeGpu::kEntries)
        EXPECT_EQ(count.calls(e), 0);
    EXPECT_TRUE(layer->get_useGPU());
}

} // namespace

} // namespace ShadowGPUTestFile
