// The Clarifex core: luminance, stretch and recombination for every colour
// space and sample type against the same steps computed in the test; the
// stretch's edge cases; the guarded record; cancellation.

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "modes/clarifex/ClarifexSamples.h"
#include "modes/clarifex/EnhanceFastLaplaceCore.h"
#include "modes/clarifex/FastLocalLaplacian.h"
#include "tests/modes/ModesTestSupport.h"

namespace EnhanceFastLaplaceCoreTestFile {

using namespace ModesTest;
using Ombri::DataStorage::Channel;
using Ombri::DataStorage::ChannelSet;
using Ombri::DataStorage::ColorSpace;
using Ombri::DataStorage::DataPyramid;
using Ombri::DataStorage::PixelPlane;
using Ombri::DataStorage::ProgressData;
using Ombri::Document::Filters::EnhanceFastLaplaceCore;
using Ombri::Document::Filters::s_clarifexFastLaplaceOpt;
namespace Samples = Ombri::Document::Filters::ClarifexSamples;

namespace {

double fullScale(int type)
{
    return type == -1 ? 255.0 : (type == -2 ? 65535.0 : 1.0);
}

// An image of the channels with every sample given by sample(channel, x, y) in 0..1.
PixelPlane makePlane(const ChannelSet& set, int type, int w, int h,
                     const std::function<double(Channel, int, int)>& sample)
{
    PixelPlane plane(set, type, SizeT<int>(w, h));
    const double e = fullScale(type);
    for (Channel c : set) {
        std::vector<unsigned char> buf(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double v = sample(c, x, y);
                const size_t i = static_cast<size_t>(y) * w + x;
                if (type == -1)
                    buf[i] = static_cast<uint8_t>(std::lround(v * e));
                else if (type == -2)
                    reinterpret_cast<uint16_t*>(buf.data())[i] = static_cast<uint16_t>(std::lround(v * e));
                else
                    reinterpret_cast<float*>(buf.data())[i] = static_cast<float>(v);
            }
        const int bytes = type == -1 ? 1 : (type == -2 ? 2 : 4);
        Ombri::DataStorage::setData(*plane.channelReadWrite(c), RectT<int>(0, 0, w, h), buf.data(),
                                    static_cast<unsigned>(w * bytes));
    }
    return plane;
}

// The samples of one channel as doubles in sample units.
std::vector<double> samplesOf(const PixelPlane& plane, Channel c)
{
    const Ombri::DataStorage::DataChannel* ch = plane.channelReadOnly(c);
    const int w = ch->size().width, h = ch->size().height;
    std::vector<unsigned char> buf(static_cast<size_t>(w) * h * 4);
    Ombri::DataStorage::getData(*ch, RectT<int>(0, 0, w, h), buf.data(), static_cast<unsigned>(w * ch->elementSize()));
    std::vector<double> v(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < v.size(); ++i) {
        if (ch->type() == -1)
            v[i] = buf[i];
        else if (ch->type() == -2)
            v[i] = reinterpret_cast<const uint16_t*>(buf.data())[i];
        else
            v[i] = reinterpret_cast<const float*>(buf.data())[i];
    }
    return v;
}

std::vector<Channel> colourChannels(ColorSpace cs)
{
    switch (cs) {
    case ColorSpace::Gray: return {Channel::Gray};
    case ColorSpace::RGB: return {Channel::Red, Channel::Green, Channel::Blue};
    case ColorSpace::CMYK: return {Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black};
    default: return {Channel::L};
    }
}

// The tiles of every channel of a plane, by identity.
std::vector<const void*> tilesOf(const PixelPlane& plane)
{
    std::vector<const void*> t;
    for (Channel c : plane.channelSet()) {
        const Ombri::DataStorage::DataChannel* ch = plane.channelReadOnly(c);
        t.push_back(ch);
        for (int i = 0; i < ch->tileCount(); ++i)
            t.push_back(ch->tileAt(i).get());
    }
    return t;
}

// With both detail coefficients 0 the filter returns its input (within 1e-6),
// and with both clips 0 the stretch runs from the extremes: the whole result
// is then a plain function of the source, computed here in double precision.
struct Expected {
    std::vector<std::vector<double>> channels;
};

Expected expectedResult(const PixelPlane& src, ColorSpace cs, int type, const s_clarifexFastLaplaceOpt& o)
{
    const double e = fullScale(type);
    const std::vector<Channel> chans = colourChannels(cs);
    std::vector<std::vector<double>> v;
    for (Channel c : chans)
        v.push_back(samplesOf(src, c));
    const size_t n = v[0].size();
    std::vector<double> lum(n);
    for (size_t i = 0; i < n; ++i) {
        if (cs == ColorSpace::RGB)
            lum[i] = (0.299 * v[0][i] + 0.587 * v[1][i] + 0.114 * v[2][i]) / e;
        else if (cs == ColorSpace::CMYK)
            lum[i] = (e - v[3][i]) * ((e - v[0][i]) + (e - v[1][i]) + (e - v[2][i])) / (3 * e) / e;
        else
            lum[i] = v[0][i] / e;
    }
    double lo = 1.0, hi = 0.0;
    for (double l : lum) {
        lo = std::min(lo, l);
        hi = std::max(hi, l);
    }
    Expected r;
    for (size_t c = 0; c < chans.size(); ++c) {
        std::vector<double> out(n);
        for (size_t i = 0; i < n; ++i) {
            double f = o.pr_down + (lum[i] - lo) * (1.0 - o.pr_down) / (hi - lo);
            f = std::min(1.0, std::max(static_cast<double>(o.pr_down), f));
            const double s = cs == ColorSpace::CMYK ? e - v[c][i] : v[c][i];
            double d = std::pow(s / e / (lum[i] + 0.01), static_cast<double>(o.s)) * f * e;
            if (type != -3)
                d = std::nearbyint(d);
            d = std::min(e, std::max(0.0, d));
            out[i] = cs == ColorSpace::CMYK ? e - d : d;
        }
        r.channels.push_back(out);
    }
    return r;
}

s_clarifexFastLaplaceOpt plainOptions(float s, float prDown)
{
    s_clarifexFastLaplaceOpt o;
    o.detail_fine = 0.0f;
    o.detail_coarse = 0.0f;
    o.pr1 = 0.0f;
    o.pr2 = 0.0f;
    o.s = s;
    o.pr_down = prDown;
    return o;
}

// Smooth colours with noise; pixel (0, 0) at zero and (1, 0) at full scale in
// every channel (white for CMYK is (0, 0)).
double colourSample(Channel c, int x, int y)
{
    if (y == 0 && x < 2)
        return x == 0 ? 0.0 : 1.0;
    const int k = static_cast<int>(c);
    const double v = 0.5 + 0.35 * std::sin(0.07 * x * (1 + k % 3) + 0.05 * y * (k % 4)) +
                     0.1 * std::cos(0.3 * x * y + k);
    return std::min(1.0, std::max(0.0, v));
}

struct SpaceRow {
    const char* name;
    ColorSpace space;
    bool alpha;
};

TEST(EnhanceFastLaplaceCore, EverySpaceAndSampleTypeAgainstThePlainSteps)
{
    const SpaceRow spaces[] = {{"Gray", ColorSpace::Gray, false},
                               {"RGB", ColorSpace::RGB, false},
                               {"RGBA", ColorSpace::RGB, true},
                               {"Lab", ColorSpace::Lab, false},
                               {"CMYK", ColorSpace::CMYK, false}};
    const struct {
        const char* name;
        int type;
    } types[] = {{"8-bit", -1}, {"16-bit", -2}, {"float", -3}};
    const int w = 97, h = 70;
    for (const SpaceRow& sr : spaces)
        for (const auto& tr : types)
            for (float s : {1.0f, 1.3f}) {
                SCOPED_TRACE(std::string(sr.name) + " " + tr.name + " s=" + std::to_string(s));
                const ChannelSet set = ChannelSet::standardChannels(sr.space, sr.alpha);
                const PixelPlane src = makePlane(set, tr.type, w, h, colourSample);
                const DataPyramid pyr(src);
                // The destination starts as a copy of the source sharing its tiles.
                PixelPlane dst(src);
                const s_clarifexFastLaplaceOpt opt = plainOptions(s, 0.05f);
                QString message;
                ProgressData progress;
                ASSERT_TRUE(EnhanceFastLaplaceCore(pyr, opt, dst, &progress, message, false, false));
                EXPECT_TRUE(message.isEmpty());
                const Expected want = expectedResult(src, sr.space, tr.type, opt);
                const std::vector<Channel> chans = colourChannels(sr.space);
                const double tol = tr.type == -3 ? 1e-4 : 1.0;
                for (size_t c = 0; c < chans.size(); ++c) {
                    const std::vector<double> got = samplesOf(dst, chans[c]);
                    size_t exact = 0;
                    for (size_t i = 0; i < got.size(); ++i) {
                        exact += got[i] == want.channels[c][i];
                        if (!(std::fabs(got[i] - want.channels[c][i]) <= tol)) {
                            ADD_FAILURE() << "channel " << static_cast<int>(chans[c]) << " at (" << i % w << ", "
                                          << i / w << "): got " << got[i] << ", want " << want.channels[c][i];
                            break;
                        }
                    }
                    // Integer stores round to nearest: only results within
                    // float rounding of a half may land on the other side
                    // (truncation would miss about every second sample).
                    if (tr.type != -3)
                        EXPECT_GE(exact, got.size() * 98 / 100) << "channel " << static_cast<int>(chans[c]);
                }
                // What the core does not own stays as it was: the source's
                // samples, alpha, and a and b of Lab (shared tiles, by identity).
                for (Channel c : set) {
                    const bool owned = std::find(chans.begin(), chans.end(), c) != chans.end();
                    if (!owned) {
                        EXPECT_EQ(dst.channelReadOnly(c)->tileAt(0).get(), src.channelReadOnly(c)->tileAt(0).get())
                            << static_cast<int>(c);
                    }
                    EXPECT_EQ(samplesOf(src, c), samplesOf(makePlane(set, tr.type, w, h, colourSample), c));
                }
            }
}

TEST(EnhanceFastLaplaceCore, TheFilterGetsTheRecordsOptions)
{
    // A gray float image: lum is the image itself, so the filtered luminance
    // is the filter's own output for the record's sigma, coefficients and
    // level count; the stretch (clips 0) and the recombination are done here.
    const int w = 90, h = 75;
    const PixelPlane src = makePlane(ChannelSet::standardChannels(ColorSpace::Gray, false), -3, w, h,
                                     [](Channel, int x, int y) { return 0.25 + 0.5 * colourSample(Channel::Red, x, y); });
    const std::vector<double> v = samplesOf(src, Channel::Gray);
    const struct {
        const char* name;
        float sigma, fine, coarse;
        int n;
    } rows[] = {{"fine above coarse", 0.3f, 4.0f, 0.5f, 13}, {"coarse above fine", 0.2f, 0.0f, 3.0f, 13},
                {"seven levels", 0.5f, 2.0f, 2.0f, 7}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        s_clarifexFastLaplaceOpt opt = plainOptions(1.0f, 0.05f);
        opt.sigma_blur = r.sigma;
        opt.detail_fine = r.fine;
        opt.detail_coarse = r.coarse;
        opt.num_discr = r.n;
        PixelPlane dst(src);
        QString message;
        ASSERT_TRUE(EnhanceFastLaplaceCore(DataPyramid(src), opt, dst, nullptr, message, false, false));
        Ombri::DataStorage::DataChannel flt;
        Ombri::Document::Filters::Fast_Local_Laplacian_Filter(*src.channelReadOnly(Channel::Gray), flt, r.sigma,
                                                              r.fine, r.coarse, r.n, nullptr);
        const std::vector<float> f = floats(flt);
        double lo = 1.0, hi = 0.0;
        for (float x : f) {
            lo = std::min(lo, static_cast<double>(x));
            hi = std::max(hi, static_cast<double>(x));
        }
        const std::vector<double> got = samplesOf(dst, Channel::Gray);
        for (size_t i = 0; i < got.size(); ++i) {
            const double st = std::min(1.0, std::max(0.05, 0.05 + (f[i] - lo) * 0.95 / (hi - lo)));
            const double want = std::min(1.0, std::max(0.0, v[i] / (v[i] + 0.01) * st));
            if (!(std::fabs(got[i] - want) <= 1e-5)) {
                ADD_FAILURE() << "at (" << i % w << ", " << i / w << "): got " << got[i] << ", want " << want;
                break;
            }
        }
    }
}

TEST(EnhanceFastLaplaceCore, StoreRules)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float d;
        double u8, u16, f;
    } rows[] = {{255.9f, 255, 255.9, 1},    {-3.0f, 0, 0, 0},         {nan, 0, 0, 0},
                {254.5f, 254, 254.5, 1},    {253.5f, 254, 253.5, 1},  {0.5f, 0, 0.5, 0.5},
                {1.5f, 2, 1.5, 1},          {1e9f, 255, 65535, 1},    {65535.9f, 255, 65535, 1},
                {0.0f, 0, 0, 0},            {-0.0f, 0, 0, 0},         {0.25f, 0, 0, 0.25}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.d);
        EXPECT_EQ(Samples::storeSample<uint8_t>(r.d), r.u8);
        EXPECT_EQ(Samples::storeSample<uint16_t>(r.d), std::nearbyint(r.u16));
        EXPECT_EQ(Samples::storeSample<float>(r.d), static_cast<float>(r.f));
    }
    // The complement of CMYK is taken after the store: NaN counts as 0 ink-free.
    EXPECT_EQ(Samples::recombine<uint8_t>(0.0f, true, 1.01f, nan, 1.0f), 255);
    EXPECT_EQ(Samples::recombine<uint8_t>(255.0f, false, 0.01f, 1.0f, 1.0f), 255);
}

// A gray float image of one value everywhere.
PixelPlane grayPlane(int type, int w, int h, double v)
{
    return makePlane(ChannelSet::standardChannels(ColorSpace::Gray, false), type, w, h,
                     [v](Channel, int, int) { return v; });
}

TEST(EnhanceFastLaplaceCore, MonotoneResult)
{
    const struct {
        const char* name;
        int type;
        double v;
    } rows[] = {{"8-bit 0", -1, 0.0}, {"8-bit full", -1, 1.0}, {"16-bit full", -2, 1.0}, {"float 0", -3, 0.0},
                {"float 1", -3, 1.0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const PixelPlane src = grayPlane(r.type, 80, 70, r.v);
        const DataPyramid pyr(src);
        PixelPlane dst(src);
        const auto before = tilesOf(dst);
        QString message;
        ProgressData progress;
        EXPECT_FALSE(EnhanceFastLaplaceCore(pyr, s_clarifexFastLaplaceOpt(), dst, &progress, message, false, false));
        EXPECT_EQ(message, QString("Monotone color image"));
        EXPECT_EQ(tilesOf(dst), before);
        QString none;
        EXPECT_FALSE(EnhanceFastLaplaceCore(pyr, s_clarifexFastLaplaceOpt(), dst, nullptr, none, false, false));
        EXPECT_TRUE(none.isEmpty());
    }
}

TEST(EnhanceFastLaplaceCore, CmykWhiteHasLuminanceOne)
{
    // White (no ink) on the left, black (full K) on the right, 8-bit. White
    // has luminance 1, the maximum, so its stretched luminance is 1 and each
    // ink stores 255 - round(255 / 1.01) = 3; black stores full ink.
    const int w = 80, h = 66;
    const PixelPlane src = makePlane(ChannelSet::standardChannels(ColorSpace::CMYK, false), -1, w, h,
                                     [](Channel c, int x, int) { return x < 40 || c != Channel::Black ? 0.0 : 1.0; });
    PixelPlane dst(src);
    QString message;
    ASSERT_TRUE(EnhanceFastLaplaceCore(DataPyramid(src), plainOptions(1.0f, 0.0f), dst, nullptr, message, false, false));
    for (Channel c : colourChannels(ColorSpace::CMYK)) {
        const std::vector<double> got = samplesOf(dst, c);
        EXPECT_EQ(got[static_cast<size_t>(30) * w + 5], 3.0) << static_cast<int>(c);
        EXPECT_EQ(got[static_cast<size_t>(30) * w + 75], 255.0) << static_cast<int>(c);
    }
}

TEST(EnhanceFastLaplaceCore, ConstantAboveOneIsStretched)
{
    const PixelPlane src = grayPlane(-3, 80, 70, 1.2);
    const DataPyramid pyr(src);
    PixelPlane dst(src);
    QString message;
    ASSERT_TRUE(EnhanceFastLaplaceCore(pyr, s_clarifexFastLaplaceOpt(), dst, nullptr, message, false, false));
    // The minimum starts at 1: every sample stretches to the top, 1.2 / 1.21 of it.
    for (double v : samplesOf(dst, Channel::Gray))
        ASSERT_NEAR(v, 1.2 / 1.21, 1e-5);
}

TEST(EnhanceFastLaplaceCore, ClipsOfZeroStretchToTheFullRange)
{
    // A gray float ramp 0.2..0.7 with detail 0: the stretched luminance runs
    // from pr_down to 1 exactly at the extremes.
    const int w = 101, h = 66;
    const PixelPlane src = makePlane(ChannelSet::standardChannels(ColorSpace::Gray, false), -3, w, h,
                                     [](Channel, int x, int) { return 0.2 + 0.5 * x / (w - 1); });
    const DataPyramid pyr(src);
    PixelPlane dst(src);
    QString message;
    ASSERT_TRUE(EnhanceFastLaplaceCore(pyr, plainOptions(1.0f, 0.1f), dst, nullptr, message, false, false));
    const std::vector<double> got = samplesOf(dst, Channel::Gray);
    EXPECT_NEAR(got[0], 0.1 * 0.2 / 0.21, 1e-5);
    EXPECT_NEAR(got[w - 1], 0.7 / 0.71, 1e-5);
}

TEST(EnhanceFastLaplaceCore, CrossedClipPointsDoNotInvert)
{
    // Nearly every pixel in one bin: the clip search puts the lower point above
    // the upper one. The image is stretched between its extremes instead.
    const int w = 500, h = 500;
    // Ten pixels at 0 on row 200, ten at 1 on row 300, the rest at 0.5.
    auto sample = [](Channel, int x, int y) {
        if ((y == 200 || y == 300) && x % 50 == 25)
            return y == 200 ? 0.0 : 1.0;
        return 0.5;
    };
    const PixelPlane src = makePlane(ChannelSet::standardChannels(ColorSpace::Gray, false), -3, w, h, sample);
    const DataPyramid pyr(src);
    PixelPlane dst(src);
    QString message;
    ASSERT_TRUE(EnhanceFastLaplaceCore(pyr, s_clarifexFastLaplaceOpt(), dst, nullptr, message, false, false));
    const std::vector<double> got = samplesOf(dst, Channel::Gray);
    const double mid = got[static_cast<size_t>(20) * w + 20];
    EXPECT_GT(mid, 0.3);
    EXPECT_LT(mid, 0.7);
    EXPECT_LT(got[static_cast<size_t>(200) * w + 225], mid);  // a dark pixel stays darker
    EXPECT_GT(got[static_cast<size_t>(300) * w + 225], mid);  // a bright one brighter
}

TEST(EnhanceFastLaplaceCore, NonFiniteFloatSamplesReadAsZeroOrOne)
{
    // One infinite sample used to turn most of the image into NaN through the
    // pyramid sums; NaN and -inf read as 0, +inf as 1, in the luminance and in
    // the recombination alike.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (ColorSpace cs : {ColorSpace::RGB, ColorSpace::CMYK}) {
        SCOPED_TRACE(static_cast<int>(cs));
        const int w = 90, h = 77;
        auto kind = [](Channel c, int x, int y) { return (x * 7 + y * 13 + static_cast<int>(c)) % 41; };
        auto withNonFinite = [&](Channel c, int x, int y) -> double {
            switch (kind(c, x, y)) {
            case 0: return nan;
            case 1: return inf;
            case 2: return -inf;
            default: return colourSample(c, x, y);
            }
        };
        auto replaced = [&](Channel c, int x, int y) -> double {
            switch (kind(c, x, y)) {
            case 0: return 0.0;
            case 1: return 1.0;
            case 2: return 0.0;
            default: return colourSample(c, x, y);
            }
        };
        const ChannelSet set = ChannelSet::standardChannels(cs, false);
        const PixelPlane src = makePlane(set, -3, w, h, withNonFinite);
        const PixelPlane ref = makePlane(set, -3, w, h, replaced);
        PixelPlane dst(src), dstRef(ref);
        QString message;
        ASSERT_TRUE(EnhanceFastLaplaceCore(DataPyramid(src), s_clarifexFastLaplaceOpt(), dst, nullptr, message, false,
                                           false));
        ASSERT_TRUE(EnhanceFastLaplaceCore(DataPyramid(ref), s_clarifexFastLaplaceOpt(), dstRef, nullptr, message,
                                           false, false));
        for (Channel c : colourChannels(cs))
            EXPECT_EQ(samplesOf(dst, c), samplesOf(dstRef, c)) << static_cast<int>(c);
    }
}

TEST(EnhanceFastLaplaceCore, HugeFloatSamplesGiveAFiniteResult)
{
    // Finite samples so large that the luminance overflows to inf and the
    // filter's sums give NaN: the histogram and the stores still hold.
    const int w = 90, h = 77;
    auto sample = [](Channel c, int x, int y) -> double {
        const int k = (x * 7 + y * 13 + static_cast<int>(c)) % 41;
        return k == 0 ? 3e38 : (k == 1 ? -3e38 : colourSample(c, x, y));
    };
    const PixelPlane src = makePlane(ChannelSet::standardChannels(ColorSpace::RGB, false), -3, w, h, sample);
    PixelPlane dst(src);
    QString message;
    EnhanceFastLaplaceCore(DataPyramid(src), s_clarifexFastLaplaceOpt(), dst, nullptr, message, false, false);
    for (Channel c : colourChannels(ColorSpace::RGB))
        for (double v : samplesOf(dst, c)) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(v, 0.0);
            ASSERT_LE(v, 1.0);
        }
    // Every CMYK sample hugely negative: every luminance overflows to inf and
    // no filtered luminance is a number, which counts as monotone; the
    // destination stays as it was.
    const PixelPlane all = makePlane(ChannelSet::standardChannels(ColorSpace::CMYK, false), -3, w, h,
                                     [](Channel, int, int) { return -3e38; });
    PixelPlane allDst(all);
    const auto before = tilesOf(allDst);
    ProgressData progress;
    EXPECT_FALSE(EnhanceFastLaplaceCore(DataPyramid(all), s_clarifexFastLaplaceOpt(), allDst, &progress, message,
                                        false, false));
    EXPECT_EQ(message, QString("Monotone color image"));
    EXPECT_EQ(tilesOf(allDst), before);
}

TEST(EnhanceFastLaplaceCore, GuardedRecord)
{
    const int w = 90, h = 70;
    const PixelPlane src = makePlane(ChannelSet::standardChannels(ColorSpace::RGB, false), -1, w, h, colourSample);
    const DataPyramid pyr(src);
    auto run = [&](const s_clarifexFastLaplaceOpt& o) {
        PixelPlane dst(src);
        QString message;
        EXPECT_TRUE(EnhanceFastLaplaceCore(pyr, o, dst, nullptr, message, false, false));
        return samplesOf(dst, Channel::Green);
    };
    s_clarifexFastLaplaceOpt zeroSigma;
    zeroSigma.sigma_blur = 0.0f;
    // A sigma of 0 made every table entry NaN and the image black.
    EXPECT_EQ(run(zeroSigma), run(s_clarifexFastLaplaceOpt()));
    s_clarifexFastLaplaceOpt one, two;
    one.num_discr = 1;
    two.num_discr = 2;
    EXPECT_EQ(run(one), run(two));
    s_clarifexFastLaplaceOpt wild;
    wild.detail_fine = 80.0f;
    wild.s = -4.0f;
    s_clarifexFastLaplaceOpt clamped;
    clamped.detail_fine = 5.0f;
    clamped.s = 0.5f;
    EXPECT_EQ(run(wild), run(clamped));
}

TEST(EnhanceFastLaplaceCore, CancelLeavesTheDestinationsTilesAsTheyWere)
{
    const int w = 130, h = 70;
    const PixelPlane src = makePlane(ChannelSet::standardChannels(ColorSpace::RGB, true), -1, w, h, colourSample);
    const DataPyramid pyr(src);
    long total = 0;
    {
        PixelPlane dst(src);
        CancelAtStep counter(0);
        QString message;
        ASSERT_TRUE(EnhanceFastLaplaceCore(pyr, s_clarifexFastLaplaceOpt(), dst, &counter, message, false, false, 1));
        total = counter.steps();
    }
    // Every step: the luminance, the filter, the stretch, and the last ones of
    // the recombination (two strips of tiles: one done, then both).
    ASSERT_GT(total, 10);
    for (long at = 1; at <= total; ++at) {
        SCOPED_TRACE(at);
        PixelPlane dst(src);
        // A private destination whose tiles are its own.
        *dst.channelReadWrite(Channel::Red) = Ombri::DataStorage::DataChannel(*src.channelReadOnly(Channel::Red),
                                                                               -1);
        const auto before = tilesOf(dst);
        CancelAtStep progress(at);
        QString message;
        EXPECT_FALSE(EnhanceFastLaplaceCore(pyr, s_clarifexFastLaplaceOpt(), dst, &progress, message, false, false, 1));
        EXPECT_TRUE(message.isEmpty());
        ASSERT_EQ(tilesOf(dst), before);
    }
}

// The mode keeps one result plane and runs the core into it again and again:
// each run's result replaces the one before, a plane that shares the
// destination's channels keeps what it had, and neither the source nor the
// alpha changes.
TEST(EnhanceFastLaplaceCore, ADestinationKeptAcrossRunsGetsEachNewResult)
{
    const int w = 150, h = 90;
    const ChannelSet set = ChannelSet::standardChannels(ColorSpace::RGB, true);
    const PixelPlane src = makePlane(set, -1, w, h, colourSample);
    const DataPyramid pyr(src);
    s_clarifexFastLaplaceOpt second;
    second.detail_fine = 2.0f;
    second.pr_down = 0.5f;
    auto fresh = [&](const s_clarifexFastLaplaceOpt& o) {
        PixelPlane dst(src);
        QString message;
        EXPECT_TRUE(EnhanceFastLaplaceCore(pyr, o, dst, nullptr, message, true, false, 8));
        std::vector<std::vector<double>> r;
        for (Channel c : set)
            r.push_back(samplesOf(dst, c));
        return r;
    };
    auto samples = [&](const PixelPlane& p) {
        std::vector<std::vector<double>> r;
        for (Channel c : set)
            r.push_back(samplesOf(p, c));
        return r;
    };
    const auto source = samples(src);
    const auto want1 = fresh(s_clarifexFastLaplaceOpt());
    const auto want2 = fresh(second);
    ASSERT_NE(want1, want2);

    PixelPlane dst(src);
    QString message;
    ASSERT_TRUE(EnhanceFastLaplaceCore(pyr, s_clarifexFastLaplaceOpt(), dst, nullptr, message, true, false, 8));
    EXPECT_EQ(samples(dst), want1);
    const PixelPlane kept(dst);
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(EnhanceFastLaplaceCore(pyr, second, dst, nullptr, message, true, false, 8));
        EXPECT_EQ(samples(dst), want2) << run;
    }
    ASSERT_TRUE(EnhanceFastLaplaceCore(pyr, s_clarifexFastLaplaceOpt(), dst, nullptr, message, true, false, 1));
    EXPECT_EQ(samples(dst), want1);
    EXPECT_EQ(samples(kept), want1) << "a plane sharing the destination's channels keeps its result";
    EXPECT_EQ(samples(src), source);
    EXPECT_EQ(samples(dst)[3], source[3]) << "alpha";
}

TEST(EnhanceFastLaplaceCore, RefusesWhatItCannotProcess)
{
    QString message;
    PixelPlane dst;
    EXPECT_FALSE(EnhanceFastLaplaceCore(DataPyramid(), s_clarifexFastLaplaceOpt(), dst, nullptr, message, false, false));
    // A destination without the colour channels.
    const PixelPlane src = makePlane(ChannelSet::standardChannels(ColorSpace::RGB, false), -1, 20, 20, colourSample);
    PixelPlane gray = grayPlane(-1, 20, 20, 0.5);
    EXPECT_FALSE(EnhanceFastLaplaceCore(DataPyramid(src), s_clarifexFastLaplaceOpt(), gray, nullptr, message, false,
                                        false));
    EXPECT_TRUE(message.isEmpty());
}

} // namespace

namespace {

TEST(EnhanceFastLaplaceCore, ThreadCountsGiveTheSameBits)
{
    // The passes cut tile rows into groups of tile columns: widths of one tile
    // column, of fewer columns than groups, and of groups of unequal size.
    struct Case {
        ColorSpace space;
        int type, w, h;
    };
    for (const Case c : {Case{ColorSpace::RGB, -1, 300, 130}, Case{ColorSpace::CMYK, -2, 259, 65},
                         Case{ColorSpace::Gray, -3, 65, 200}, Case{ColorSpace::Lab, -1, 40, 70},
                         Case{ColorSpace::RGB, -2, 130, 3}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.space) << " type " << c.type << ", " << c.w << " x "
                                        << c.h);
        const PixelPlane src =
            makePlane(ChannelSet::standardChannels(c.space, false), c.type, c.w, c.h, colourSample);
        std::vector<std::vector<std::vector<double>>> results;
        for (int threads : {1, 8}) {
            PixelPlane dst(src);
            QString message;
            ASSERT_TRUE(EnhanceFastLaplaceCore(DataPyramid(src), s_clarifexFastLaplaceOpt(), dst, nullptr, message,
                                               true, false, threads));
            std::vector<std::vector<double>> r;
            for (Channel ch : colourChannels(c.space))
                r.push_back(samplesOf(dst, ch));
            results.push_back(r);
        }
        EXPECT_EQ(results[0], results[1]);
    }
}

TEST(EnhanceFastLaplaceCore, ThreeCallersAtOnceGetTheirOwnResults)
{
    // The job thread, the preset thumbnails and the batch run may use the core
    // (and its pool) at the same time.
    const int w = 150, h = 90;
    std::vector<PixelPlane> sources;
    for (int k = 0; k < 3; ++k)
        sources.push_back(makePlane(ChannelSet::standardChannels(ColorSpace::RGB, false), -1, w, h,
                                    [k](Channel c, int x, int y) { return colourSample(c, x + 17 * k, y); }));
    auto run = [&](int k) {
        PixelPlane dst(sources[static_cast<size_t>(k)]);
        QString message;
        EXPECT_TRUE(EnhanceFastLaplaceCore(DataPyramid(sources[static_cast<size_t>(k)]), s_clarifexFastLaplaceOpt(),
                                           dst, nullptr, message, true, false));
        return samplesOf(dst, Channel::Blue);
    };
    std::vector<std::vector<double>> alone, together(3);
    for (int k = 0; k < 3; ++k)
        alone.push_back(run(k));
    std::vector<std::thread> callers;
    for (int k = 0; k < 3; ++k)
        callers.emplace_back([&, k] { together[static_cast<size_t>(k)] = run(k); });
    for (std::thread& t : callers)
        t.join();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(together[static_cast<size_t>(k)], alone[static_cast<size_t>(k)]) << k;
}

} // namespace

} // namespace EnhanceFastLaplaceCoreTestFile
