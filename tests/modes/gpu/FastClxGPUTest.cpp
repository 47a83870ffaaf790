// The Prepress pass on the OpenCL device: the kernel against the processor's
// per-sample operation, the whole pass against the processor pass, megatiles
// without seams, and every failing step turned into a retry on the processor.
#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "GPGPU/GpuKernel.h"
#include "GPGPU/GpuMemory.h"
#include "GPGPU/OCLlayout.h"
#include "modes/fastclx/FastClxCore.h"
#include "modes/fastclx/FastClxGPUFilter.h"
#include "modes/fastclx/FastClxPresets.h"
#include "modes/fastclx/FastClx_FloatDataProcessing.h"
#include "tests/modes/ModesTestSupport.h"
#include "tests/modes/ShadowTestSupport.h"
#include "tests/modes/gpu/RectModeGpuSupport.h"

namespace FastClxGPUTestFile {

namespace {

using namespace Ombri::GPGPU;
using Ombri::Document::Filters::FastClx_FloatDataProcessing;
using Ombri::Document::Filters::FastClxCore;
using Ombri::Document::Filters::fastClxMargin;
using Ombri::Document::Filters::FastClxOptFromPreset;
using Ombri::Document::Filters::FillFastClxPresets;
using Ombri::Document::Filters::s_FastClxCache;
using Ombri::Document::Filters::s_FastClxOpt;
using Ombri::DataStorage::Channel;
using Ombri::DataStorage::ctFloat;
using Ombri::DataStorage::ctUInt16;
using Ombri::DataStorage::ctUInt8;
using Ombri::DataStorage::DataChannel;
using Ombri::DataStorage::DataPyramid;
using Ombri::DataStorage::PixelPlane;
using Ombri::DataStorage::ProgressData;
using ShadowTest::makePlane;
using ShadowTest::samples;

using RectModeGpu::setValue;

bool setImage(gpuKernel& k, cl_uint& i, const gpuIOMemory& m)
{
    const gpuIOMemory::Desc d = m.GetDesc(m.rect().topLeft());
    const cl_mem b = m.buffer();
    return setValue(k, i, b) && setValue(k, i, d.pos) && setValue(k, i, d.pitch);
}

// The kernel alone on given blurs: every sample against eval3.
struct KernelCase {
    const char* name;
    float amount, shadows, highlights;
};

// The blurs of the rows: float samples.
constexpr int kKernelW = 64, kKernelH = 64;

void PrintTo(const KernelCase& c, std::ostream* os)
{
    *os << c.name << " (Prepress kernel, float " << kKernelW << " x " << kKernelH << ", amount " << c.amount
        << " shadows " << c.shadows << " highlights " << c.highlights << ")";
}

class FastClxKernel : public ::testing::TestWithParam<KernelCase> {};

TEST_P(FastClxKernel, MatchesEval3OnTheSameBlurs)
{
    const KernelCase& c = GetParam();
    MODES_GPU_REQUIRE(layer);
    const int w = kKernelW, h = kKernelH, n = w * h;
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> u(0.0f, 1.0f), d(-0.3f, 0.3f);
    std::vector<float> src(n), fine(n), wide(n);
    for (int i = 0; i < n; ++i) {
        src[i] = u(rng);
        wide[i] = u(rng);
        fine[i] = std::min(1.0f, std::max(0.0f, wide[i] + d(rng)));
    }
    // Edges: 0, 1, mid-grey, a high-pass that leaves 0..1 either way.
    const float edges[][3] = {{0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, {1, 0, 0.9f}, {0, 1, 0.1f}, {0.75f, 0.2f, 0.5f}};
    for (int i = 0; i < 6; ++i) {
        src[i] = edges[i][2];
        fine[i] = edges[i][0];
        wide[i] = edges[i][1];
    }
    const FastClx_FloatDataProcessing op(c.amount, c.shadows, c.highlights);
    std::vector<float> expect(n);
    op.eval3(expect.data(), fine.data(), wide.data(), src.data(), SizeT<int>(w, h), 0);

    const RectT<int> all(0, 0, w, h);
    const DataChannel cs = ModesTest::floatChannel(w, h, src), cf = ModesTest::floatChannel(w, h, fine),
                      cw = ModesTest::floatChannel(w, h, wide);
    DataChannel co(SizeT<int>(w, h), ctFloat);
    gpuIOMemory in, fi, wi, out;
    for (gpuIOMemory* m : {&in, &fi, &wi, &out})
        m->SetParams(layer->context, layer->queue, CL_MEM_READ_WRITE, 4, 16, 1);
    ASSERT_TRUE(in.Create(all) && fi.Create(all) && wi.Create(all) && out.Create(all));
    ASSERT_TRUE(in.Set(layer->queue, cs, all, PointT<int>(0, 0), 0));
    ASSERT_TRUE(fi.Set(layer->queue, cf, all, PointT<int>(0, 0), 0));
    ASSERT_TRUE(wi.Set(layer->queue, cw, all, PointT<int>(0, 0), 0));
    float curve[kFastClxCurveFloats];
    FastClxCurveBuffer(c.amount, c.shadows, c.highlights, curve);
    gpuConstMemory cb;
    ASSERT_TRUE(cb.Create(layer->context, layer->queue, sizeof(curve)));
    ASSERT_TRUE(cb.Set(layer->queue, curve, sizeof(curve), 0));
    gpuKernel k("FastClx", 2);
    ASSERT_TRUE(k.valid);
    k.range = all;
    cl_uint i = 0;
    const cl_mem curveBuffer = cb.buffer();
    const cl_float amount = c.amount;
    const cl_int identity = c.shadows == 0.0f && c.highlights == 0.0f ? 1 : 0;
    ASSERT_TRUE(setImage(k, i, in) && setImage(k, i, fi) && setImage(k, i, wi) && setImage(k, i, out) &&
                setValue(k, i, amount) && setValue(k, i, curveBuffer) && setValue(k, i, identity));
    ASSERT_TRUE(k.NDRange(layer->queue, false, SizeT<int>(1, 1)));
    ASSERT_TRUE(out.Get(layer->queue, co, all, PointT<int>(0, 0), 0));
    const std::vector<float> got = ModesTest::floats(co);
    double worst = 0;
    for (int j = 0; j < n; ++j)
        worst = std::max(worst, std::fabs(double(got[j]) - double(expect[j])));
    EXPECT_LE(worst, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Table, FastClxKernel,
                         ::testing::Values(KernelCase{"defaults", 0.75f, 0.035f, 0.028f},
                                           KernelCase{"identity", 2.0f, 0.0f, 0.0f},
                                           KernelCase{"shadowsOnly", 1.0f, 0.14f, 0.0f},
                                           KernelCase{"opposite", 3.0f, -0.07f, 0.14f},
                                           KernelCase{"bothDark", 0.5f, -0.07f, -0.05f}),
                         [](const ::testing::TestParamInfo<KernelCase>& i) { return std::string(i.param.name); });

// A photo-like picture: smooth light, a few objects with soft edges of a
// pixel or two, fine texture of a few levels; per channel a little apart.
// Values in 0..1.
std::vector<double> makePhotoChannel(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> pos(0.0, 1.0);
    std::normal_distribution<double> grain(0.0, 0.008);
    struct Disc {
        double x, y, r, level;
    };
    std::vector<Disc> discs;
    for (int i = 0; i < 7; ++i)
        discs.push_back(Disc{pos(rng) * w, pos(rng) * h, 20.0 + pos(rng) * 0.25 * std::min(w, h), pos(rng) * 0.5 - 0.25});
    std::vector<double> v(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double s = 0.45 + 0.2 * std::sin(x / 97.0 + seed) * std::cos(y / 71.0) + 0.1 * std::sin((x + y) / 13.0);
            for (const Disc& d : discs) {
                const double dist = std::hypot(x - d.x, y - d.y) - d.r;
                s += d.level / (1.0 + std::exp(dist / 0.8));
            }
            s += grain(rng);
            v[static_cast<size_t>(y) * w + x] = std::min(1.0, std::max(0.0, s));
        }
    return v;
}

// The same channel for every test that asks (the type tables take one photo
// in three sample types): made once per size and seed.
const std::vector<double>& photoChannel(int w, int h, unsigned seed)
{
    static std::map<std::tuple<int, int, unsigned>, std::vector<double>> made;
    const auto key = std::make_tuple(w, h, seed);
    auto it = made.find(key);
    if (it == made.end())
        it = made.emplace(key, makePhotoChannel(w, h, seed)).first;
    return it->second;
}

double fullScaleOf(Ombri::DataStorage::ChannelType type)
{
    return type == ctUInt8 ? 255.0 : (type == ctUInt16 ? 65535.0 : 1.0);
}

// The photo in 8 or 16 bits (rounded) or float.
PixelPlane photoRgb(int w, int h, Ombri::DataStorage::ChannelType type = ctUInt8)
{
    std::vector<std::vector<double>> v;
    const double scale = fullScaleOf(type);
    for (unsigned k = 0; k < 3; ++k) {
        std::vector<double> c = photoChannel(w, h, 21u + k);
        for (double& x : c)
            x = type == ctFloat ? x : std::round(x * scale);
        v.push_back(c);
    }
    return makePlane({Channel::Red, Channel::Green, Channel::Blue}, type, w, h, v);
}

// The bytes of one channel (none when the plane lacks it).
std::vector<unsigned char> rawSamples(const PixelPlane& p, Channel c)
{
    const DataChannel* ch = p.channelReadOnly(c);
    if (!ch)
        return {};
    const int w = p.size.width, h = p.size.height, es = ch->elementSize();
    std::vector<unsigned char> out(static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(es));
    Ombri::DataStorage::getData(*ch, RectT<int>(0, 0, w, h), out.data(), static_cast<unsigned>(w * es));
    return out;
}

// The colour channels of a plane as doubles, to compare several results
// with, and for 8 and 16 bits their bytes too: equal bytes are equal values
// there (no NaN, no signed zero), which a byte compare finds at once.
struct RgbSamples {
    std::vector<double> c[3];
    std::vector<unsigned char> raw[3];
    Ombri::DataStorage::ChannelType type;
    explicit RgbSamples(const PixelPlane& p)
        : c{samples(p, Channel::Red), samples(p, Channel::Green), samples(p, Channel::Blue)},
          type(p.colorChannelType())
    {
        if (type == ctUInt8 || type == ctUInt16) {
            int k = 0;
            for (Channel ch : {Channel::Red, Channel::Green, Channel::Blue})
                raw[k++] = rawSamples(p, ch);
        }
    }
};

// The largest difference of two channels' samples (NaN against anything: 1e30).
// Plain loops: the tests compare whole pictures many times.
double worstOf(const std::vector<double>& x, const std::vector<double>& y, double d)
{
    const double* xp = x.data();
    const double* yp = y.data();
    const size_t n = x.size();
    for (size_t i = 0; i < n; ++i) {
        double e = xp[i] - yp[i];
        if (e < 0)
            e = -e;
        if (!(e <= d))
            d = e != e ? 1e30 : e;
    }
    return d;
}

double worstRgb(const PixelPlane& a, const RgbSamples& b)
{
    double d = 0;
    int k = 0;
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue}) {
        const DataChannel* ch = a.channelReadOnly(c);
        const std::vector<unsigned char>& rb = b.raw[k];
        if (ch && !rb.empty() && ch->type() == b.type) {
            const std::vector<unsigned char> ra = rawSamples(a, c);
            if (ra.size() == rb.size() && std::memcmp(ra.data(), rb.data(), ra.size()) == 0) {
                ++k;  // every difference 0
                continue;
            }
        }
        d = worstOf(samples(a, c), b.c[k++], d);
    }
    return d;
}

double worstRgb(const PixelPlane& a, const PixelPlane& b)
{
    return worstRgb(a, RgbSamples(b));
}

// How two results of the colour channels agree, apart for the band of
// `border` pixels along the image's edges (where the blurs extend the image)
// and the inside.
struct Agreement {
    double worstInside = 0, worstEdges = 0;
    long long inside = 0, insideSame = 0, edges = 0, edgesSame = 0;
    double shareSame() const { return double(insideSame + edgesSame) / double(std::max(1LL, inside + edges)); }
};

Agreement agreement(const PixelPlane& a, const PixelPlane& b, const std::vector<Channel>& channels, int border)
{
    Agreement g;
    const int w = a.size.width, h = a.size.height;
    // Plain loops on the samples: the tables compare pictures of a few
    // million samples, record after record.
    for (Channel c : channels) {
        const std::vector<double> x = samples(a, c), y = samples(b, c);
        const double* xp = x.data();
        const double* yp = y.data();
        for (int yy = 0; yy < h; ++yy) {
            const bool edgeRow = yy < border || yy >= h - border;
            const size_t row = static_cast<size_t>(yy) * w;
            for (int xx = 0; xx < w; ++xx) {
                const size_t i = row + xx;
                double e = xp[i] - yp[i];
                if (e < 0)
                    e = -e;
                const double d = e != e ? 1e30 : e;
                const bool edge = edgeRow || xx < border || xx >= w - border;
                if (edge) {
                    if (g.worstEdges < d)
                        g.worstEdges = d;
                    ++g.edges;
                    if (xp[i] == yp[i])
                        ++g.edgesSame;
                } else {
                    if (g.worstInside < d)
                        g.worstInside = d;
                    ++g.inside;
                    if (xp[i] == yp[i])
                        ++g.insideSame;
                }
            }
        }
    }
    return g;
}

std::vector<s_FastClxOpt> defaultAndBuiltIns()
{
    std::vector<s_FastClxOpt> out{s_FastClxOpt()};
    QList<Ombri::BasePreset> presets;
    int counter = 0;
    FillFastClxPresets(presets, counter);
    for (const Ombri::BasePreset& p : presets)
        out.push_back(FastClxOptFromPreset(p));
    return out;
}

// The default, the built-in presets and the slider's corners: radius 0.3 and
// 30, amount 0 and 3, shadows and highlights each at both ends.
std::vector<s_FastClxOpt> agreementRecords()
{
    std::vector<s_FastClxOpt> out = defaultAndBuiltIns();
    for (float radius : {0.3f, 30.0f})
        for (float amount : {0.0f, 3.0f})
            for (const float sh : {-0.07f, 0.14f})
                out.push_back(s_FastClxOpt{radius, amount, sh, sh == -0.07f ? 0.14f : -0.07f});
    return out;
}

const char* typeName(Ombri::DataStorage::ChannelType t)
{
    return t == ctUInt8 ? "8-bit" : (t == ctUInt16 ? "16-bit" : "float");
}

// Both routes of one record on one source: the processor's result in cpu,
// how far the OpenCL route's is from it (the edges by the filter's margin).
void bothRoutes(Ombri::GPGPU::OpenCLlayout& layer, const RectT<int>& rect, const DataPyramid& pyramid,
                const s_FastClxOpt& o, PixelPlane& cpu, Agreement& g)
{
    PixelPlane gpu;
    s_FastClxCache c1, c2;
    QString msg;
    ASSERT_TRUE(FastClxCore(rect, pyramid, o, cpu, c1, nullptr, msg, true));
    ASSERT_TRUE(FastClxCore(rect, pyramid, o, gpu, c2, nullptr, msg, false));
    EXPECT_TRUE(layer.get_useGPU());
    g = agreement(cpu, gpu, {Channel::Red, Channel::Green, Channel::Blue}, fastClxMargin(o.radius) + 1);
}

class FastClxAgreement : public ::testing::TestWithParam<Ombri::DataStorage::ChannelType> {};

// End to end on a photo-like image of several megatiles, edges included: the
// blurs are the processor's, so every sample is identical, at the default,
// the presets and the slider's corners. The table is printed.
TEST_P(FastClxAgreement, MatchesTheProcessorToTheEdges)
{
    const Ombri::DataStorage::ChannelType type = GetParam();
    MODES_GPU_REQUIRE(layer);
    const DataPyramid pyramid(photoRgb(1100, 700, type));
    const RectT<int> rect(0, 0, 1100, 700);
    const double scale = fullScaleOf(type);
    const RgbSamples sourceSamples{PixelPlane(pyramid.level(0))};
    for (const s_FastClxOpt& o : agreementRecords()) {
        PixelPlane cpu;
        Agreement g;
        ASSERT_NO_FATAL_FAILURE(bothRoutes(*layer, rect, pyramid, o, cpu, g));
        std::printf("%s radius %.2f amount %.2f shadows %.3f highlights %.3f: inside worst %.3g, %.4f %% "
                    "identical; along the edges worst %.3g, %.4f %% identical\n",
                    typeName(type), o.radius, o.amount, o.shadows, o.highlights, g.worstInside,
                    100.0 * g.insideSame / std::max(1LL, g.inside), g.worstEdges,
                    100.0 * g.edgesSame / std::max(1LL, g.edges));
        SCOPED_TRACE(testing::Message() << o.radius << " " << o.amount << " " << o.shadows << " " << o.highlights);
        EXPECT_EQ(std::max(g.worstInside, g.worstEdges), 0.0);
        EXPECT_EQ(g.shareSame(), 1.0);
        // Something happened (amount 0 with the curves at their ends too).
        EXPECT_GT(worstRgb(cpu, sourceSamples), 2.0 * scale / 255.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, FastClxAgreement, ::testing::Values(ctUInt8, ctUInt16, ctFloat),
                         [](const ::testing::TestParamInfo<Ombri::DataStorage::ChannelType>& i) {
                             return std::string(i.param == ctUInt8 ? "u8" : (i.param == ctUInt16 ? "u16" : "f32"));
                         });

// Pictures with flat areas, where the processor's blur skips constant tiles:
// one value; the left half flat, a third of the rest flat and dark, the rest
// noise; two flat halves a step apart (8e-7 in float, one level in 8 and 16
// bits); a photo with clipped highlights (discs at full scale over several
// tiles).
enum class FlatPicture { Constant, HalfAndThirdFlat, TwoHalves, ClippedHighlights };

const char* flatName(FlatPicture p)
{
    switch (p) {
    case FlatPicture::Constant:
        return "constant";
    case FlatPicture::HalfAndThirdFlat:
        return "half and a third flat";
    case FlatPicture::TwoHalves:
        return "two flat halves";
    default:
        return "clipped highlights";
    }
}

PixelPlane flatRgb(FlatPicture picture, int w, int h, Ombri::DataStorage::ChannelType type)
{
    const double scale = fullScaleOf(type);
    const double step = type == ctFloat ? 8e-7 : 1.0 / scale;
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> noise(0.0, 1.0);
    std::vector<std::vector<double>> v;
    for (unsigned k = 0; k < 3; ++k) {
        // The photo under the clipped highlights; every other picture sets
        // each sample itself.
        std::vector<double> c = picture == FlatPicture::ClippedHighlights
                                    ? photoChannel(w, h, 50u + k)
                                    : std::vector<double>(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double& s = c[static_cast<size_t>(y) * w + x];
                switch (picture) {
                case FlatPicture::Constant:
                    s = 0.302 + 0.1 * k;
                    break;
                case FlatPicture::HalfAndThirdFlat:
                    s = x < w / 2 ? 0.62 : (y < h / 3 ? 0.07 : noise(rng));
                    break;
                case FlatPicture::TwoHalves:
                    s = 0.5 + (x < w / 2 ? 0.0 : step);
                    break;
                case FlatPicture::ClippedHighlights:
                    for (const auto& d : {std::make_pair(200.0, 160.0), std::make_pair(520.0, 300.0)})
                        if (std::hypot(x - d.first, y - d.second) < 130.0)
                            s = 1.0;
                    break;
                }
                if (type != ctFloat)
                    s = std::round(s * scale);
            }
        v.push_back(c);
    }
    return makePlane({Channel::Red, Channel::Green, Channel::Blue}, type, w, h, v);
}

class FastClxFlatAgreement : public ::testing::TestWithParam<Ombri::DataStorage::ChannelType> {};

// Flat areas give the processor's picture too, every sample identical, at the
// default, a small and a wide radius with the curves at their ends. The
// table is printed.
TEST_P(FastClxFlatAgreement, FlatAreasMatchTheProcessorExactly)
{
    const Ombri::DataStorage::ChannelType type = GetParam();
    MODES_GPU_REQUIRE(layer);
    // Two megatiles across, flat runs of several tiles.
    const int w = 700, h = 450;
    const RectT<int> rect(0, 0, w, h);
    const std::vector<s_FastClxOpt> records{s_FastClxOpt(), s_FastClxOpt{0.3f, 3.0f, -0.07f, 0.14f},
                                            s_FastClxOpt{30.0f, 3.0f, 0.14f, -0.07f}};
    for (FlatPicture picture : {FlatPicture::Constant, FlatPicture::HalfAndThirdFlat, FlatPicture::TwoHalves,
                                FlatPicture::ClippedHighlights}) {
        const DataPyramid pyramid(flatRgb(picture, w, h, type));
        for (const s_FastClxOpt& o : records) {
            PixelPlane cpu;
            Agreement g;
            ASSERT_NO_FATAL_FAILURE(bothRoutes(*layer, rect, pyramid, o, cpu, g));
            std::printf("%s %s radius %.2f amount %.2f: worst %.3g, %.4f %% identical\n", typeName(type),
                        flatName(picture), o.radius, o.amount, std::max(g.worstInside, g.worstEdges),
                        100.0 * g.shareSame());
            SCOPED_TRACE(testing::Message() << flatName(picture) << ", radius " << o.radius << " amount " << o.amount);
            EXPECT_EQ(std::max(g.worstInside, g.worstEdges), 0.0);
            EXPECT_EQ(g.shareSame(), 1.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Types, FastClxFlatAgreement, ::testing::Values(ctUInt8, ctUInt16, ctFloat),
                         [](const ::testing::TestParamInfo<Ombri::DataStorage::ChannelType>& i) {
                             return std::string(i.param == ctUInt8 ? "u8" : (i.param == ctUInt16 ? "u16" : "f32"));
                         });

// A flat image stays flat on both routes: the box passes keep a constant (to
// a unit in the last place), so fine minus wide is nothing. The old recursive
// blur lost 3e-4 of a flat level at radius 30: 42 against 41 here.
TEST(FastClxGpu, AFlatImageStaysFlat)
{
    MODES_GPU_REQUIRE(layer);
    const s_FastClxOpt o{30.0f, 3.0f, 0.14f, -0.07f};
    for (Ombri::DataStorage::ChannelType type : {ctUInt8, ctUInt16, ctFloat}) {
        SCOPED_TRACE(typeName(type));
        const double level = type == ctFloat ? 0.302 : std::round(0.302 * fullScaleOf(type));
        const DataPyramid pyramid(makePlane({Channel::Red, Channel::Green, Channel::Blue}, type, 700, 300,
                                            {{level}, {level}, {level}}));
        const RectT<int> rect(0, 0, 700, 300);
        PixelPlane cpu, gpu;
        s_FastClxCache c1, c2;
        QString msg;
        ASSERT_TRUE(FastClxCore(rect, pyramid, o, cpu, c1, nullptr, msg, true));
        ASSERT_TRUE(FastClxCore(rect, pyramid, o, gpu, c2, nullptr, msg, false));
        const double first = samples(gpu, Channel::Red)[0];
        for (Channel c : {Channel::Red, Channel::Green, Channel::Blue}) {
            const std::vector<double> g = samples(gpu, c), p = samples(cpu, c);
            // The first sample that is not the flat level or not the
            // processor's (an assertion per sample costs seconds at -O0).
            size_t i = 0;
            while (i < g.size() && g[i] == first && g[i] == p[i])
                ++i;
            if (i < g.size()) {
                ASSERT_EQ(g[i], first) << "at " << i % 700 << "," << i / 700;
                ASSERT_EQ(g[i], p[i]) << "at " << i % 700 << "," << i / 700;
            }
        }
        if (type == ctUInt8)
            EXPECT_EQ(first, 41.0);
    }
}

// Float samples that are not finite read alike on both routes (NaN and -inf
// as 0, +inf as 1), in RGB, Gray and Lab: every sample identical.
TEST(FastClxGpu, NonFiniteSamplesReadAlike)
{
    MODES_GPU_REQUIRE(layer);
    const int w = 300, h = 200;
    const double bad[] = {std::nan(""), INFINITY, -INFINITY};
    const struct {
        std::vector<Channel> channels;
        std::vector<Channel> compared;
    } spaces[] = {{{Channel::Red, Channel::Green, Channel::Blue}, {Channel::Red, Channel::Green, Channel::Blue}},
                  {{Channel::Gray}, {Channel::Gray}},
                  {{Channel::L, Channel::A, Channel::B}, {Channel::L}}};
    for (const auto& sp : spaces) {
        std::vector<std::vector<double>> v;
        for (size_t k = 0; k < sp.channels.size(); ++k) {
            std::vector<double> c = photoChannel(w, h, 40u + static_cast<unsigned>(k));
            if (sp.channels[k] == Channel::A || sp.channels[k] == Channel::B)
                for (double& x : c)
                    x = x - 0.5;
            // A non-finite sample every 97 samples, the three kinds in turn,
            // and a run of them along the top edge.
            for (size_t i = k; i < c.size(); i += 97)
                c[i] = bad[(i / 97) % 3];
            for (int x = 10; x < 20; ++x)
                c[static_cast<size_t>(x)] = bad[(x + k) % 3];
            v.push_back(c);
        }
        const DataPyramid pyramid(makePlane(sp.channels, ctFloat, w, h, v));
        const s_FastClxOpt o{3.6f, 1.5f, 0.035f, 0.028f};
        PixelPlane cpu, gpu;
        s_FastClxCache c1, c2;
        QString msg;
        ASSERT_TRUE(FastClxCore(RectT<int>(0, 0, w, h), pyramid, o, cpu, c1, nullptr, msg, true));
        ASSERT_TRUE(FastClxCore(RectT<int>(0, 0, w, h), pyramid, o, gpu, c2, nullptr, msg, false));
        const Agreement g = agreement(cpu, gpu, sp.compared, fastClxMargin(o.radius) + 1);
        EXPECT_EQ(std::max(g.worstInside, g.worstEdges), 0.0) << sp.channels.size() << " channels";
    }
}

// A rectangle as one megatile and as many: the same pixels exactly, the
// running sums going on from one megatile to the next.
TEST(FastClxGpu, NoSeamsBetweenMegatiles)
{
    MODES_GPU_REQUIRE(layer);
    for (Ombri::DataStorage::ChannelType type : {ctUInt8, ctFloat}) {
        const DataPyramid pyramid(photoRgb(420, 300, type));
        const RectT<int> rect(30, 20, 400, 280);
        for (float radius : {3.6f, 30.0f}) {
            const s_FastClxOpt o{radius, 1.5f, 0.035f, 0.028f};
            PixelPlane one(pyramid.level(0)), many(pyramid.level(0));
            FastClxGPUFilter whole, cut;
            cut.megatile = SizeT<int>(96, 80);
            ASSERT_TRUE(whole.FastClx_process(pyramid, one, rect, o, nullptr)) << whole.lastFailure();
            ASSERT_TRUE(cut.FastClx_process(pyramid, many, rect, o, nullptr)) << cut.lastFailure();
            EXPECT_EQ(worstRgb(one, many), 0.0) << typeName(type) << " radius " << radius;
            EXPECT_GT(worstRgb(one, PixelPlane(pyramid.level(0))), fullScaleOf(type) / 255.0);
        }
    }
}

// Bands of rows as the processor pass: a band boundary inside the rectangle
// changes nothing beyond the megatile tolerance.
TEST(FastClxGpu, BandsOfRowsLikeTheProcessorPass)
{
    MODES_GPU_REQUIRE(layer);
    // Bands of 64 rows: every band tall enough for the recursive blur, as the
    // processor's 1024-row bands are on all but a rare last band.
    const DataPyramid pyramid(photoRgb(200, 256));
    const RectT<int> rect(0, 0, 200, 256);
    const s_FastClxOpt o{8.0f, 1.0f, 0.05f, 0.02f};
    PixelPlane one(pyramid.level(0)), bands(pyramid.level(0));
    FastClxGPUFilter a, b;
    ASSERT_TRUE(a.FastClx_process(pyramid, one, rect, o, nullptr));
    ASSERT_TRUE(b.FastClx_process(pyramid, bands, rect, o, nullptr, 64));
    EXPECT_LE(worstRgb(one, bands), 1.0);
}

TEST(FastClxGpu, MegatileLimitAndTables)
{
    const FastClxGPUFilter f;
    EXPECT_EQ(f.megatile.width, 512);
    EXPECT_EQ(f.megatile.height, 512);
    int count = 0;
    SizeT<int> tile;
    PrepareMegatiles(count, tile, f.megatile, RectT<int>(0, 0, 513, 10));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(tile.width, 257);
    EXPECT_EQ(tile.height, 10);
    PrepareMegatiles(count, tile, f.megatile, RectT<int>(0, 0, 1000, 600));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(tile.width, 500);
    EXPECT_EQ(tile.height, 300);
}

// Every failing step: false, cancel and the GPU-failure flag set, the GPU off,
// one retry owed, the working plane as it was; the texts seen cover every
// step of the pass. Then the core's rerun equals a processor-only run.
TEST(FastClxGpu, EveryFailingStepOwesOneRetryAndLeavesThePlane)
{
    MODES_GPU_REQUIRE(layer);
    const DataPyramid pyramid(photoRgb(300, 140));
    const RectT<int> rect(10, 5, 290, 135);
    const s_FastClxOpt o{7.0f, 1.0f, 0.035f, 0.028f};
    const PixelPlane original(pyramid.level(0));
    const auto run = [&](FastClxGPUFilter& f, PixelPlane& p, ProgressData* progress) {
        // Several megatiles in each of three bands: a failure in a later band
        // finds the earlier bands computed but not yet installed.
        f.megatile = SizeT<int>(160, 80);
        return f.FastClx_process(pyramid, p, rect, o, progress, 64);
    };
    int clean[5] = {};
    {
        RectModeGpu::Injector count(RectModeGpu::Entry::CreateBuffer, 0);
        PixelPlane p(original);
        FastClxGPUFilter f;
        ASSERT_TRUE(run(f, p, nullptr));
        for (RectModeGpu::Entry e : RectModeGpu::kEntries)
            clean[static_cast<int>(e)] = count.calls(e);
    }
    // Every failed run must leave the plane as it was: the original's
    // samples, read once.
    const RgbSamples originalSamples(original);
    std::set<std::string> texts;
    for (RectModeGpu::Entry e : RectModeGpu::kEntries)
        for (int k = 1; k <= clean[static_cast<int>(e)]; ++k) {
            PixelPlane p(original);
            ProgressData progress;
            FastClxGPUFilter f;
            bool ok = true;
            {
                RectModeGpu::Injector inject(e, k);
                ok = run(f, p, &progress);
            }
            SCOPED_TRACE(f.lastFailure());
            EXPECT_FALSE(ok);
            EXPECT_TRUE(progress.cancel.load());
            EXPECT_TRUE(progress.gpuFailed.load());
            EXPECT_FALSE(layer->get_useGPU());
            EXPECT_TRUE(layer->getRetry());
            EXPECT_FALSE(layer->getRetry());
            EXPECT_TRUE(layer->isReady());
            EXPECT_EQ(worstRgb(p, originalSamples), 0.0);
            texts.insert(f.lastFailure());
            RectModeGpu::restore(layer);
        }
    for (const char* t : {"FastClx/FastClxGPUFilter, 222", "FastClx/FastClxGPUFilter, 223",
                          "FastClx/FastClxGPUFilter, 241", "FastClx/FastClxGPUFilter, 246",
                          "FastClx/FastClxGPUFilter, 252", "FastClx/FastClxGPUFilter, 258",
                          "FastClx/FastClxGPUFilter, 264", "FastClx/FastClxGPUFilter, 269",
                          "FastClx/FastClxGPUFilter, 270", "FastClx/FastClxGPUFilter, 276"})
        EXPECT_EQ(texts.count(t), 1u) << t;

    // Any other colour space: the same retry.
    {
        const DataPyramid cmyk(makePlane({Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black}, ctUInt8,
                                         20, 20, {{10}, {20}, {30}, {40}}));
        PixelPlane p(cmyk.level(0));
        ProgressData progress;
        FastClxGPUFilter f;
        EXPECT_FALSE(f.FastClx_process(cmyk, p, RectT<int>(0, 0, 20, 20), o, &progress));
        EXPECT_EQ(f.lastFailure(), "Unexpected Color Space");
        EXPECT_TRUE(progress.gpuFailed.load());
        EXPECT_TRUE(layer->getRetry());
        RectModeGpu::restore(layer);
    }

    PixelPlane reference;
    s_FastClxCache refCache;
    QString msg;
    ASSERT_TRUE(FastClxCore(rect, pyramid, o, reference, refCache, nullptr, msg, true));
    PixelPlane out;
    s_FastClxCache cache;
    ProgressData progress;
    {
        RectModeGpu::Injector inject(RectModeGpu::Entry::ReadBuffer, 2);
        EXPECT_FALSE(FastClxCore(rect, pyramid, o, out, cache, &progress, msg, false));
    }
    EXPECT_TRUE(progress.gpuFailed.load());
    EXPECT_TRUE(layer->getRetry());
    progress.reset();
    ASSERT_TRUE(FastClxCore(rect, pyramid, o, out, cache, &progress, msg, false));
    EXPECT_FALSE(layer->get_useGPU());
    EXPECT_EQ(worstRgb(out, reference), 0.0);
    RectModeGpu::restore(layer);
}

// A user cancel: false, no retry, the GPU on, the plane as it was.
TEST(FastClxGpu, UserCancelIsNoFailure)
{
    MODES_GPU_REQUIRE(layer);
    const DataPyramid pyramid(photoRgb(200, 100));
    PixelPlane p(pyramid.level(0));
    ModesTest::CancelAtStep progress(7);
    FastClxGPUFilter f;
    EXPECT_FALSE(f.FastClx_process(pyramid, p, RectT<int>(0, 0, 200, 100), s_FastClxOpt(), &progress));
    EXPECT_FALSE(progress.gpuFailed.load());
    EXPECT_TRUE(layer->get_useGPU());
    EXPECT_FALSE(layer->getRetry());
    EXPECT_EQ(worstRgb(p, PixelPlane(pyramid.level(0))), 0.0);
}

// The thumbnail route (cpuOnly) with the GPU on: no driver entry point is called.
TEST(FastClxGpu, CpuOnlyCallsNoEntryPoint)
{
    MODES_GPU_REQUIRE(layer);
    const DataPyramid pyramid(photoRgb(120, 80));
    PixelPlane out;
    s_FastClxCache cache;
    QString msg;
    RectModeGpu::Injector count(RectModeGpu::Entry::CreateBuffer, 0);
    ASSERT_TRUE(FastClxCore(RectT<int>(0, 0, 120, 80), pyramid, s_FastClxOpt(), out, cache, nullptr, msg, true));
    for (RectModeGpu::Entry e : RectModeGpu::kEntries)
        EXPECT_EQ(count.calls(e), 0);
    EXPECT_TRUE(layer->get_useGPU());
}

} // namespace

} // namespace FastClxGPUTestFile
