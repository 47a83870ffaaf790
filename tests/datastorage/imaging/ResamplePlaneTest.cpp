// Resizing a plane by area averaging: every sample type against a plain
// per-pixel reference (the area-weighted mean of the covered source pixels,
// colours weighted by alpha), the small cases worked by hand, constant channels,
// clamping, enlargement, channels of other types, progress and cancellation.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/core/MonotoneCache.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/imaging/ResamplePlane.h"

namespace ResamplePlaneTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

template <class T>
constexpr ChannelType typeOf()
{
    return std::is_same<T, unsigned char>::value ? ctUInt8 : std::is_same<T, unsigned short>::value ? ctUInt16 : ctFloat;
}

template <class T>
constexpr double maximumOf()
{
    return std::is_same<T, unsigned char>::value ? 255.0 : std::is_same<T, unsigned short>::value ? 65535.0 : 1.0;
}

template <class T>
const char* nameOf()
{
    return std::is_same<T, unsigned char>::value ? "8-bit" : std::is_same<T, unsigned short>::value ? "16-bit" : "float";
}

// One channel as a row-major image.
template <class T>
struct Img {
    int w = 0;
    int h = 0;
    std::vector<T> px;
    Img() = default;
    Img(int width, int height, T fill = T()) : w(width), h(height), px(size_t(width) * size_t(height), fill) {}
    T& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    T at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

template <class T>
void put(PixelPlane& plane, Channel c, const Img<T>& img)
{
    DataChannel* d = plane.channelReadWrite(c);
    setData(*d, d->rect(), img.px.data(), unsigned(img.w * sizeof(T)));
}

template <class T>
Img<T> get(const PixelPlane& plane, Channel c)
{
    Img<T> img(plane.size.width, plane.size.height);
    getData(*plane.channelReadOnly(c), RectT<int>(plane.size), img.px.data(), unsigned(img.w * sizeof(T)));
    return img;
}

template <class T>
T randomSample(std::mt19937& rng)
{
    if constexpr (std::is_same<T, float>::value)
        return std::uniform_real_distribution<float>(-0.2f, 1.2f)(rng);
    else
        return T(rng() % (unsigned(maximumOf<T>()) + 1));
}

// Noise; for alpha, areas of 0 and of full alpha next to noise.
template <class T>
Img<T> noiseImage(int w, int h, unsigned seed, bool alpha)
{
    std::mt19937 rng(seed);
    Img<T> img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            T v = randomSample<T>(rng);
            if (alpha) {
                const int zone = ((x * 4) / std::max(1, w) + (y * 3) / std::max(1, h)) % 3;
                if (zone == 0)
                    v = T(0);
                else if (zone == 1)
                    v = T(maximumOf<T>());
                else if (std::is_same<T, float>::value)
                    v = T(std::clamp(double(v), 0.0, 1.0));
            }
            img.at(x, y) = v;
        }
    return img;
}

// ---- The plain reference ----------------------------------------------------------

// The samples of the destination, before rounding, for one channel: destination
// pixel (X, Y) covers source [X sw / dw, (X + 1) sw / dw) x [Y sh / dh, ...); each
// source pixel counts with the area of its part inside. With an alpha image,
// colours are weighted by alpha / maximum and divided by the mean of that weight
// (0 where the mean is below 1e-6).
template <class T>
std::vector<double> referenceMeans(const Img<T>& src, const Img<T>* alpha, int dw, int dh, bool isAlpha)
{
    const int sw = src.w, sh = src.h;
    std::vector<double> out(size_t(dw) * size_t(dh));
    for (int Y = 0; Y < dh; ++Y)
        for (int X = 0; X < dw; ++X) {
            const double x0 = double(X) * sw / dw, x1 = double(X + 1) * sw / dw;
            const double y0 = double(Y) * sh / dh, y1 = double(Y + 1) * sh / dh;
            double area = 0.0, sum = 0.0, weight = 0.0;
            for (int y = int(std::floor(y0)); y < std::min(sh, int(std::ceil(y1))); ++y)
                for (int x = int(std::floor(x0)); x < std::min(sw, int(std::ceil(x1))); ++x) {
                    const double wx = std::min(x1, x + 1.0) - std::max(x0, double(x));
                    const double wy = std::min(y1, y + 1.0) - std::max(y0, double(y));
                    if (wx <= 0.0 || wy <= 0.0)
                        continue;
                    const double w = wx * wy;
                    const double a = (alpha && !isAlpha) ? double(alpha->at(x, y)) / maximumOf<T>() : 1.0;
                    area += w;
                    sum += double(src.at(x, y)) * a * w;
                    weight += a * w;
                }
            double v;
            if (alpha && !isAlpha) {
                const double coverage = weight / area;
                v = coverage < 1e-6 ? 0.0 : (sum / area) / coverage;
            } else {
                v = sum / area;
            }
            out[size_t(Y) * size_t(dw) + size_t(X)] = v;
        }
    return out;
}

// Rounds half away from zero and clamps like the resize; floats clamp only when asked.
template <class T>
double asSample(double v, bool clampToUnit)
{
    if constexpr (std::is_same<T, float>::value) {
        return clampToUnit ? std::clamp(v, 0.0, 1.0) : double(float(v));
    } else {
        if (!(v > 0.0))
            return 0.0;
        return std::min(maximumOf<T>(), std::floor(v + 0.5));
    }
}

// The resize works in single precision: an integer result may take either
// rounding of a reference within a few millionths (relative) of a half.
template <class T>
::testing::AssertionResult matches(const std::vector<double>& means, const Img<T>& got, bool clampToUnit)
{
    const double tol = std::is_same<T, float>::value ? 1e-5 : 4e-6 * maximumOf<T>();
    for (int y = 0; y < got.h; ++y)
        for (int x = 0; x < got.w; ++x) {
            const double m = means[size_t(y) * size_t(got.w) + size_t(x)];
            const double g = double(got.at(x, y));
            bool ok;
            if constexpr (std::is_same<T, float>::value)
                ok = std::fabs(asSample<T>(m, clampToUnit) - g) <= tol;
            else
                ok = g >= asSample<T>(m - tol, false) && g <= asSample<T>(m + tol, false);
            if (!ok) {
                std::ostringstream s;
                s.precision(9);
                s << "first wrong sample at (" << x << ", " << y << "): got " << g << ", expected "
                  << asSample<T>(m, clampToUnit) << " (mean " << m << ")";
                return ::testing::AssertionFailure() << s.str();
            }
        }
    return ::testing::AssertionSuccess();
}

// ---- Against the reference --------------------------------------------------------

struct SizeCase {
    const char* name;
    int sw, sh, dw, dh;
};

void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.name << " (" << c.sw << " x " << c.sh << " to " << c.dw << " x " << c.dh << ')';
}

class ResamplePlaneSizes : public ::testing::TestWithParam<SizeCase> {};

template <class T>
void checkAgainstReference(const SizeCase& c, bool withAlpha)
{
    SCOPED_TRACE(std::string(nameOf<T>()) + (withAlpha ? " with alpha" : " without alpha"));
    const ChannelSet set = withAlpha ? ChannelSet{Channel::Red, Channel::Green, Channel::Alpha}
                                     : ChannelSet{Channel::Red, Channel::Green};
    const Img<T> red = noiseImage<T>(c.sw, c.sh, 1, false);
    const Img<T> green = noiseImage<T>(c.sw, c.sh, 2, false);
    const Img<T> alpha = noiseImage<T>(c.sw, c.sh, 3, true);
    PixelPlane src(set, typeOf<T>(), SizeT<int>(c.sw, c.sh));
    put(src, Channel::Red, red);
    put(src, Channel::Green, green);
    if (withAlpha)
        put(src, Channel::Alpha, alpha);
    PixelPlane dst(set, typeOf<T>(), SizeT<int>(c.dw, c.dh));
    for (Channel ch : set)
        put(dst, ch, Img<T>(c.dw, c.dh, T(7)));

    resamplePlane<T>(src, dst, nullptr, false);

    const Img<T>* a = withAlpha ? &alpha : nullptr;
    EXPECT_TRUE(matches(referenceMeans(red, a, c.dw, c.dh, false), get<T>(dst, Channel::Red), false)) << "Red";
    EXPECT_TRUE(matches(referenceMeans(green, a, c.dw, c.dh, false), get<T>(dst, Channel::Green), false)) << "Green";
    if (withAlpha) {
        EXPECT_TRUE(matches(referenceMeans(alpha, a, c.dw, c.dh, true), get<T>(dst, Channel::Alpha), false))
            << "Alpha";
    }
}

TEST_P(ResamplePlaneSizes, MatchesTheAreaMean)
{
    for (bool withAlpha : {false, true}) {
        checkAgainstReference<unsigned char>(GetParam(), withAlpha);
        checkAgainstReference<unsigned short>(GetParam(), withAlpha);
        checkAgainstReference<float>(GetParam(), withAlpha);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ResamplePlane, ResamplePlaneSizes,
    ::testing::Values(SizeCase{"halves", 4, 4, 2, 2}, SizeCase{"three_to_two", 3, 1, 2, 1},
                      SizeCase{"divides_by_four", 128, 96, 32, 24}, SizeCase{"divides_by_two", 200, 130, 100, 65},
                      SizeCase{"does_not_divide", 301, 177, 97, 61}, SizeCase{"barely_smaller", 130, 70, 129, 69},
                      SizeCase{"thin", 1000, 3, 7, 2}, SizeCase{"to_one_pixel", 77, 55, 1, 1},
                      SizeCase{"one_axis_kept", 150, 90, 150, 40}, SizeCase{"same_size", 70, 65, 70, 65},
                      SizeCase{"enlarge_whole_factor", 3, 2, 9, 6}, SizeCase{"enlarge_fraction", 5, 4, 13, 9},
                      SizeCase{"enlarge_one_axis_shrink_other", 40, 10, 17, 23},
                      SizeCase{"enlarge_past_a_tile", 20, 3, 150, 70},
                      // Tile spans computed as x * sw would pass 2^31 here.
                      SizeCase{"wide_beyond_32_bit_products", 70000, 2, 40000, 1}),
    [](const ::testing::TestParamInfo<SizeCase>& i) { return std::string(i.param.name); });

// ---- Worked by hand ---------------------------------------------------------------

TEST(ResamplePlane, FourByFourToTwoByTwoRoundsEachBlockMean)
{
    const unsigned char samples[16] = {1, 2, 0, 1,  //
                                       2, 2, 0, 0,  //
                                       2, 3, 254, 255,  //
                                       2, 3, 255, 255};
    Img<unsigned char> red(4, 4);
    std::copy(samples, samples + 16, red.px.begin());
    PixelPlane src(ChannelSet{Channel::Red}, ctUInt8, SizeT<int>(4, 4));
    put(src, Channel::Red, red);
    PixelPlane dst(ChannelSet{Channel::Red}, ctUInt8, SizeT<int>(2, 2));
    resamplePlane<unsigned char>(src, dst, nullptr, false);
    const Img<unsigned char> got = get<unsigned char>(dst, Channel::Red);
    // Means 1.75, 0.25, 2.5 (a half: away from zero), 254.75.
    EXPECT_EQ(got.at(0, 0), 2);
    EXPECT_EQ(got.at(1, 0), 0);
    EXPECT_EQ(got.at(0, 1), 3);
    EXPECT_EQ(got.at(1, 1), 255);
}

TEST(ResamplePlane, ThreeToTwoSplitsTheMiddlePixel)
{
    Img<float> red(3, 1);
    red.px = {0.3f, 0.6f, 0.9f};
    PixelPlane src(ChannelSet{Channel::Red}, ctFloat, SizeT<int>(3, 1));
    put(src, Channel::Red, red);
    PixelPlane dst(ChannelSet{Channel::Red}, ctFloat, SizeT<int>(2, 1));
    resamplePlane<float>(src, dst, nullptr, false);
    const Img<float> got = get<float>(dst, Channel::Red);
    EXPECT_NEAR(got.at(0, 0), (0.3 + 0.5 * 0.6) * 2.0 / 3.0, 1e-6);
    EXPECT_NEAR(got.at(1, 0), (0.5 * 0.6 + 0.9) * 2.0 / 3.0, 1e-6);
}

TEST(ResamplePlane, WholeFactorEnlargementRepeatsPixels)
{
    Img<unsigned short> red(2, 2);
    red.px = {10, 20000, 65535, 0};
    PixelPlane src(ChannelSet{Channel::Red}, ctUInt16, SizeT<int>(2, 2));
    put(src, Channel::Red, red);
    PixelPlane dst(ChannelSet{Channel::Red}, ctUInt16, SizeT<int>(6, 4));
    resamplePlane<unsigned short>(src, dst, nullptr, false);
    const Img<unsigned short> got = get<unsigned short>(dst, Channel::Red);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(got.at(x, y), red.at(x / 3, y / 2)) << "at (" << x << ", " << y << ")";
}

// ---- Alpha ------------------------------------------------------------------------

TEST(ResamplePlane, TransparentColoursDoNotBleed)
{
    // Left half transparent with a bright colour that must not show.
    Img<unsigned char> red(8, 4), alpha(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            alpha.at(x, y) = x < 4 ? 0 : 255;
            red.at(x, y) = x < 4 ? 255 : 40;
        }
    PixelPlane src(ChannelSet{Channel::Red, Channel::Alpha}, ctUInt8, SizeT<int>(8, 4));
    put(src, Channel::Red, red);
    put(src, Channel::Alpha, alpha);
    PixelPlane dst(ChannelSet{Channel::Red, Channel::Alpha}, ctUInt8, SizeT<int>(3, 2));
    resamplePlane<unsigned char>(src, dst, nullptr, false);
    const Img<unsigned char> r = get<unsigned char>(dst, Channel::Red);
    const Img<unsigned char> a = get<unsigned char>(dst, Channel::Alpha);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(r.at(0, y), 0) << "a wholly transparent footprint has colour 0";
        EXPECT_EQ(a.at(0, y), 0);
        // The middle pixel covers source 2.67 .. 5.33: half of it opaque.
        EXPECT_EQ(r.at(1, y), 40) << "the transparent part's colour bleeds in";
        EXPECT_NEAR(a.at(1, y), 127.5, 0.5 + 1e-9);
        EXPECT_EQ(r.at(2, y), 40);
        EXPECT_EQ(a.at(2, y), 255);
    }
}

TEST(ResamplePlane, ConstantAlphaWeightsNothing)
{
    // Alpha 0 everywhere: colours are still the plain area mean.
    const Img<float> red = noiseImage<float>(90, 70, 4, false);
    PixelPlane src(ChannelSet{Channel::Red, Channel::Alpha}, ctFloat, SizeT<int>(90, 70));
    put(src, Channel::Red, red);
    put(src, Channel::Alpha, Img<float>(90, 70, 0.0f));
    PixelPlane dst(ChannelSet{Channel::Red, Channel::Alpha}, ctFloat, SizeT<int>(31, 29));
    put(dst, Channel::Alpha, Img<float>(31, 29, 0.5f));
    resamplePlane<float>(src, dst, nullptr, false);
    EXPECT_TRUE(matches(referenceMeans<float>(red, nullptr, 31, 29, false), get<float>(dst, Channel::Red), false));
    const Img<float> a = get<float>(dst, Channel::Alpha);
    for (float v : a.px)
        ASSERT_EQ(v, 0.0f);
}

// ---- Constant channels, clamping, other types -------------------------------------

TEST(ResamplePlane, ConstantChannelsAreFilledWithSharedTiles)
{
    PixelPlane src(ChannelSet{Channel::Red, Channel::Green, Channel::Alpha}, ctUInt16, SizeT<int>(300, 200));
    const unsigned short values[3] = {1234, 0, 65535};
    int i = 0;
    for (Channel c : src.channelSet())
        put(src, c, Img<unsigned short>(300, 200, values[i++]));
    PixelPlane dst(ChannelSet{Channel::Red, Channel::Green, Channel::Alpha}, ctUInt16, SizeT<int>(130, 70));
    ProgressData progress;
    resamplePlane<unsigned short>(src, dst, &progress, false);
    i = 0;
    for (Channel c : dst.channelSet()) {
        SmartPtr<TileDescriptor> shared;
        MonotoneCache::getMonotone(shared, 2, &values[i]);
        const DataChannel* d = dst.channelReadOnly(c);
        for (int t = 0; t < d->tileCount(); ++t)
            EXPECT_EQ(d->tileAt(t).get(), shared.get()) << "channel " << int(c) << " tile " << t;
        ++i;
    }
    EXPECT_TRUE(progress.stages.empty());
}

TEST(ResamplePlane, FloatClampsOnlyWhenAsked)
{
    Img<float> red(8, 8, 1.2f);
    red.at(0, 0) = 1.25f;  // not constant
    for (bool clampToUnit : {false, true}) {
        PixelPlane src(ChannelSet{Channel::Red}, ctFloat, SizeT<int>(8, 8));
        put(src, Channel::Red, red);
        PixelPlane dst(ChannelSet{Channel::Red}, ctFloat, SizeT<int>(4, 4));
        resamplePlane<float>(src, dst, nullptr, clampToUnit);
        const Img<float> got = get<float>(dst, Channel::Red);
        EXPECT_NEAR(got.at(3, 3), clampToUnit ? 1.0f : 1.2f, 1e-6);
        EXPECT_NEAR(got.at(0, 0), clampToUnit ? 1.0f : 1.2125f, 1e-6);
    }
}

// A plane whose samples are of another type than the instance's is not read as
// that type: nothing is written.
TEST(ResamplePlane, OtherSampleTypesAreLeftAlone)
{
    PixelPlane src(ChannelSet{Channel::Red}, ctUInt8, SizeT<int>(100, 100));
    put(src, Channel::Red, noiseImage<unsigned char>(100, 100, 5, false));
    PixelPlane dst(ChannelSet{Channel::Red}, ctUInt8, SizeT<int>(50, 50));
    put(dst, Channel::Red, Img<unsigned char>(50, 50, 9));
    resamplePlane<float>(src, dst, nullptr, false);
    resamplePlane<unsigned short>(src, dst, nullptr, false);
    const Img<unsigned char> got = get<unsigned char>(dst, Channel::Red);
    for (unsigned char v : got.px)
        ASSERT_EQ(v, 9);
}

TEST(ResamplePlane, EmptyPlanesDoNothing)
{
    PixelPlane src(ChannelSet{Channel::Red}, ctUInt8, SizeT<int>(0, 0));
    PixelPlane dst(ChannelSet{Channel::Red}, ctUInt8, SizeT<int>(10, 10));
    ProgressData progress;
    resamplePlane<unsigned char>(src, dst, &progress, false);
    EXPECT_TRUE(progress.stages.empty());
    EXPECT_TRUE(dst.channelReadOnly(Channel::Red)->isMonotone(nullptr));
}

// ---- Progress and cancellation ----------------------------------------------------

class CountingProgress : public ProgressData {
public:
    void step() override
    {
        ProgressData::step();
        ++steps;
        totals.push_back(total);
        if (cancelAfter > 0 && steps >= cancelAfter)
            cancel.store(true);
    }
    int steps = 0;
    int cancelAfter = 0;
    std::vector<int> totals;
};

TEST(ResamplePlane, StepsOncePerTileAndChannel)
{
    // 3 x 2 destination tiles, three varying channels and one constant one.
    PixelPlane src(ChannelSet{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, ctUInt8,
                   SizeT<int>(400, 260));
    put(src, Channel::Red, noiseImage<unsigned char>(400, 260, 1, false));
    put(src, Channel::Green, noiseImage<unsigned char>(400, 260, 2, false));
    put(src, Channel::Blue, Img<unsigned char>(400, 260, 77));
    put(src, Channel::Alpha, noiseImage<unsigned char>(400, 260, 3, true));
    PixelPlane dst(src.channelSet(), ctUInt8, SizeT<int>(150, 100));
    CountingProgress progress;
    resamplePlane<unsigned char>(src, dst, &progress, false);
    EXPECT_EQ(progress.steps, 3 * 2 * 3);
    for (int t : progress.totals)
        ASSERT_EQ(t, 3 * 2 * 3);
    EXPECT_TRUE(progress.stages.empty());
    EXPECT_NEAR(progress.value, 1.0, 1e-9);
}

// For each (tile, channel) pair of `got` in the order the resize works them
// (tiles row by row, in each the channels of `order`): 1 when the tile holds
// the samples of `whole` (the same resize, run to its end), 0 when it still
// holds `fill` only, -1 for anything else (a pair half written).
std::vector<int> pairsWritten(const PixelPlane& whole, const PixelPlane& got, const std::vector<Channel>& order,
                              unsigned char fill)
{
    const int w = got.size.width, h = got.size.height;
    const int tilesX = (w + 63) / 64, tilesY = (h + 63) / 64;
    std::vector<int> out;
    for (int t = 0; t < tilesX * tilesY; ++t)
        for (Channel c : order) {
            const Img<unsigned char> a = get<unsigned char>(whole, c), b = get<unsigned char>(got, c);
            bool same = true, untouched = true;
            for (int y = (t / tilesX) * 64; y < std::min(h, (t / tilesX) * 64 + 64); ++y)
                for (int x = (t % tilesX) * 64; x < std::min(w, (t % tilesX) * 64 + 64); ++x) {
                    same = same && b.at(x, y) == a.at(x, y);
                    untouched = untouched && b.at(x, y) == fill;
                }
            out.push_back(same ? 1 : untouched ? 0 : -1);
        }
    return out;
}

// A source of Red and Alpha in noise (worked Alpha first in each tile) and a
// constant Blue, its whole resize, and a destination filled with 9.
struct CancelPlanes {
    CancelPlanes(int sw, int sh, int dw, int dh)
        : src(ChannelSet{Channel::Red, Channel::Blue, Channel::Alpha}, ctUInt8, SizeT<int>(sw, sh)),
          whole(src.channelSet(), ctUInt8, SizeT<int>(dw, dh)), dst(src.channelSet(), ctUInt8, SizeT<int>(dw, dh))
    {
        put(src, Channel::Red, noiseImage<unsigned char>(sw, sh, 1, false));
        put(src, Channel::Blue, Img<unsigned char>(sw, sh, 77));
        put(src, Channel::Alpha, noiseImage<unsigned char>(sw, sh, 3, true));
        resamplePlane<unsigned char>(src, whole, nullptr, false);
        for (Channel c : dst.channelSet())
            put(dst, c, Img<unsigned char>(dw, dh, 9));
    }
    PixelPlane src, whole, dst;
    const std::vector<Channel> order{Channel::Alpha, Channel::Red};
};

// On the calling thread the cancel is looked at after each pair: the work
// stops after the pair under way, the first one when the progress was
// cancelled before the call; the pairs before it are whole, the rest untouched.
TEST(ResamplePlane, CancelStopsAfterTheCurrentTileAndChannel)
{
    struct Case {
        const char* name;
        int cancelAfter;  // 0: cancelled before the call
        int pairs;        // written, in order
    };
    const Case cases[] = {
        {"cancelled before the call", 0, 1},
        {"after the first pair", 1, 1},
        {"after the third pair", 3, 3},
        {"after the last pair", 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CancelPlanes p(400, 260, 150, 100);
        CountingProgress progress;
        progress.cancelAfter = c.cancelAfter;
        progress.cancel.store(c.cancelAfter == 0);
        resamplePlane<unsigned char>(p.src, p.dst, &progress, false);
        EXPECT_EQ(progress.steps, c.pairs);
        EXPECT_TRUE(progress.stages.empty());
        std::vector<int> expected(12, 0);
        std::fill(expected.begin(), expected.begin() + c.pairs, 1);
        EXPECT_EQ(pairsWritten(p.whole, p.dst, p.order, 9), expected) << "1: written, 0: untouched";
        // A constant channel is filled before any pair.
        const Img<unsigned char> blue = get<unsigned char>(p.dst, Channel::Blue);
        EXPECT_EQ(std::count(blue.px.begin(), blue.px.end(), 77), long(blue.px.size()));
    }
}

// Steps from any thread; the cancel comes with step `cancelAt` (0: it is there
// before the call). Counts each thread's steps taken with the cancel in.
class ThreadedProgress : public ProgressData {
public:
    void step() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool late = cancel.load();
        ProgressData::step();
        ++steps;
        if (late)
            ++lateSteps[std::this_thread::get_id()];
        if (cancelAt > 0 && steps >= cancelAt)
            cancel.store(true);
    }
    int cancelAt = 0;
    int steps = 0;
    std::map<std::thread::id, int> lateSteps;

private:
    std::mutex m_mutex;
};

// On a pool each thread ends after the pair it is in: a pair is never left
// half written, no thread takes a pair once it has seen the cancel, and a
// cancel before the call still leaves each thread the pair it began.
TEST(ResamplePlane, CancelOnThreadsEndsEachThreadAfterItsPair)
{
    constexpr int kThreads = 4;
    // 5 x 3 tiles of two channels.
    const int pairs = 5 * 3 * 2;
    for (int cancelAt : {0, 1, 10}) {
        SCOPED_TRACE(cancelAt == 0 ? std::string("cancelled before the call")
                                   : "cancelled with step " + std::to_string(cancelAt));
        CancelPlanes p(700, 500, 300, 190);
        ThreadedProgress progress;
        progress.cancelAt = cancelAt;
        progress.cancel.store(cancelAt == 0);
        // Four threads take the next tile as they come free.
        const TileSchedule pool = [](int count, const std::function<void(int)>& tile) {
            std::atomic<int> next{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t)
                threads.emplace_back([&] {
                    for (int i = next++; i < count; i = next++)
                        tile(i);
                });
            for (std::thread& t : threads)
                t.join();
        };
        resamplePlane<unsigned char>(p.src, p.dst, &progress, false, pool);
        EXPECT_TRUE(progress.stages.empty());
        const std::vector<int> written = pairsWritten(p.whole, p.dst, p.order, 9);
        EXPECT_EQ(std::count(written.begin(), written.end(), -1), 0) << "a pair half written";
        EXPECT_EQ(std::count(written.begin(), written.end(), 1), progress.steps) << "pairs written and steps";
        for (const auto& kv : progress.lateSteps)
            EXPECT_LE(kv.second, 1) << "pairs a thread took with the cancel in";
        EXPECT_GE(progress.steps, std::max(1, cancelAt));
        EXPECT_LE(progress.steps, std::min(pairs, std::max(1, cancelAt) + kThreads - 1));
    }
}

// ---- Schedules ----------------------------------------------------------------------

// A schedule may run the destination tiles in any order on any threads: it is
// asked for each tile once, and the samples are those of the calling thread
// alone, bit for bit (float samples with alpha: the weighting's arithmetic
// shows any change of order).
TEST(ResamplePlane, TilesRunAnywhereGiveTheSameSamples)
{
    const int sw = 700, sh = 500, dw = 300, dh = 190;
    PixelPlane src(ChannelSet{Channel::Red, Channel::Green, Channel::Alpha}, ctFloat, SizeT<int>(sw, sh));
    put(src, Channel::Red, noiseImage<float>(sw, sh, 11, false));
    put(src, Channel::Green, noiseImage<float>(sw, sh, 12, false));
    put(src, Channel::Alpha, noiseImage<float>(sw, sh, 13, true));
    PixelPlane alone(src.channelSet(), ctFloat, SizeT<int>(dw, dh));
    resamplePlane<float>(src, alone, nullptr, true);

    std::mutex mutex;
    std::vector<int> asked;
    std::set<std::thread::id> threadIds;
    // Last to first, on four threads that take every fourth tile.
    const TileSchedule scrambled = [&](int count, const std::function<void(int)>& tile) {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                for (int i = count - 1 - t; i >= 0; i -= 4) {
                    tile(i);
                    std::lock_guard<std::mutex> lock(mutex);
                    asked.push_back(i);
                    threadIds.insert(std::this_thread::get_id());
                }
            });
        for (std::thread& t : threads)
            t.join();
    };
    PixelPlane shared(src.channelSet(), ctFloat, SizeT<int>(dw, dh));
    ProgressData progress;
    resamplePlane<float>(src, shared, &progress, true, scrambled);
    std::sort(asked.begin(), asked.end());
    std::vector<int> every(5 * 3);
    for (size_t i = 0; i < every.size(); ++i)
        every[i] = int(i);
    EXPECT_EQ(asked, every);
    EXPECT_EQ(threadIds.size(), 4u);
    EXPECT_NEAR(progress.value, 1.0, 1e-9);
    for (Channel c : src.channelSet()) {
        const Img<float> a = get<float>(alone, c), b = get<float>(shared, c);
        for (size_t i = 0; i < a.px.size(); ++i)
            ASSERT_EQ(std::memcmp(&a.px[i], &b.px[i], sizeof(float)), 0)
                << "channel " << int(c) << " at (" << i % dw << ", " << i / dw << "): " << a.px[i] << " and "
                << b.px[i];
    }
}

} // namespace

} // namespace ResamplePlaneTestFile
