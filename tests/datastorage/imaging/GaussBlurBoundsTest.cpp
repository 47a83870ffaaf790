// The tiled blur over bounds that end inside the channel (a band of a taller
// or wider plane, as a rectangle's working area is): which tiles count as
// settled follows from the samples inside the bounds alone, so that the blur
// and the tables the OpenCL blur takes are those of the same samples in a
// channel of the bounds' own size, whatever lies beyond them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/imaging/GaussBlur.h"

namespace GaussBlurBoundsTestFile {

namespace {

using Ombri::RectT;
using Ombri::SizeT;
using Ombri::DataStorage::ctFloat;
using Ombri::DataStorage::DataChannel;
using Ombri::DataStorage::ns_cltBlur::blurChannel;
using Ombri::DataStorage::ns_cltBlur::FlatTiles;
using Ombri::DataStorage::ns_cltBlur::flatTiles;

// What lies beyond the bounds in the larger channel.
enum class Beyond { Zeros, Noise, TheFlatValue };

const char* beyondName(Beyond b)
{
    return b == Beyond::Zeros ? "zeros" : (b == Beyond::Noise ? "noise" : "the_flat_value");
}

constexpr float kFlat = 0.4f;

// Inside the bounds: noise along the top 64 rows and the left 128 columns, one
// value elsewhere, so that the lines meet the flat area after varying samples
// on both axes and the flat area reaches the bounds' right and bottom edges.
float inside(int x, int y, std::mt19937& rng)
{
    std::uniform_real_distribution<float> noise(0.0f, 1.0f);
    const float n = noise(rng);
    return (x < 128 || y < 64) ? n : kFlat;
}

DataChannel channelOf(const std::vector<float>& v, int w, int h)
{
    DataChannel c(SizeT<int>(w, h), ctFloat);
    Ombri::DataStorage::setData(c, RectT<int>(0, 0, w, h), v.data(), static_cast<unsigned>(w * sizeof(float)));
    return c;
}

std::vector<float> read(const DataChannel& c, const RectT<int>& r)
{
    std::vector<float> v(static_cast<size_t>(r.width()) * r.height());
    Ombri::DataStorage::getData(c, r, v.data(), static_cast<unsigned>(r.width() * sizeof(float)));
    return v;
}

// The samples of the bounds (w x h), and a channel of (w + extraW) x (h +
// extraH) holding them with `beyond` around them.
struct Pair {
    DataChannel exact, larger;
};

Pair pairOf(int w, int h, int extraW, int extraH, Beyond beyond)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> noise(0.0f, 1.0f);
    const int W = w + extraW, H = h + extraH;
    std::vector<float> small(static_cast<size_t>(w) * h), large(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float v;
            if (x < w && y < h) {
                v = inside(x, y, rng);
                small[static_cast<size_t>(y) * w + x] = v;
            } else {
                v = beyond == Beyond::Zeros ? 0.0f : (beyond == Beyond::Noise ? noise(rng) : kFlat);
            }
            large[static_cast<size_t>(y) * W + x] = v;
        }
    return Pair{channelOf(small, w, h), channelOf(large, W, H)};
}

struct BoundsCase {
    const char* name;
    int w, h;             // the bounds
    int extraW, extraH;   // what the larger channel adds on the right and below
    float sigma;
    RectT<int> rect;      // what is blurred, inside the bounds
};

void PrintTo(const BoundsCase& c, std::ostream* os)
{
    *os << c.name << " (bounds " << c.w << " x " << c.h << " in a channel " << c.extraW << " wider and " << c.extraH
        << " taller, sigma " << c.sigma << ", rectangle " << c.rect.left << "," << c.rect.top << " to "
        << c.rect.right << "," << c.rect.bottom << ")";
}

class GaussBlurBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(GaussBlurBounds, SettledTilesFollowTheSamplesInsideTheBounds)
{
    const BoundsCase& c = GetParam();
    const RectT<int> bounds(0, 0, c.w, c.h);
    const float sigma[2] = {c.sigma, c.sigma};
    for (Beyond beyond : {Beyond::Zeros, Beyond::Noise, Beyond::TheFlatValue}) {
        SCOPED_TRACE(beyondName(beyond));
        const Pair p = pairOf(c.w, c.h, c.extraW, c.extraH, beyond);

        const FlatTiles a = flatTiles(p.exact, sigma, c.rect, bounds);
        const FlatTiles b = flatTiles(p.larger, sigma, c.rect, bounds);
        ASSERT_EQ(a.columns, b.columns);
        ASSERT_EQ(a.rows, b.rows);
        // The flat area settles tiles on both axes in every case.
        EXPECT_TRUE(a.anyY && a.anyX);
        int differentY = 0, differentX = 0;
        for (size_t i = 0; i < a.y.size(); ++i) {
            differentY += std::memcmp(&a.y[i], &b.y[i], sizeof(float)) != 0 ? 1 : 0;
            differentX += std::memcmp(&a.x[i], &b.x[i], sizeof(float)) != 0 ? 1 : 0;
        }
        EXPECT_EQ(differentY, 0) << "y tiles";
        EXPECT_EQ(differentX, 0) << "x tiles";

        DataChannel outExact(p.exact.size(), ctFloat), outLarger(p.larger.size(), ctFloat);
        blurChannel(p.exact, outExact, sigma, c.rect, bounds, nullptr, false);
        blurChannel(p.larger, outLarger, sigma, c.rect, bounds, nullptr, false);
        const std::vector<float> x = read(outExact, c.rect), y = read(outLarger, c.rect);
        long long differ = 0;
        int firstRow = -1;
        for (size_t i = 0; i < x.size(); ++i)
            if (std::memcmp(&x[i], &y[i], sizeof(float)) != 0) {
                if (differ++ == 0)
                    firstRow = c.rect.top + static_cast<int>(i / static_cast<size_t>(c.rect.width()));
            }
        EXPECT_EQ(differ, 0) << "samples differ, the first in row " << firstRow;
    }
}

// The bounds end inside a tile (300 rows: tile row 4 holds 44 of them; 330
// columns: tile column 5 holds 10) or on a tile line; the channel goes on
// below, on the right, or both.
INSTANTIATE_TEST_SUITE_P(
    GaussBlur, GaussBlurBounds,
    ::testing::Values(BoundsCase{"taller_fine", 448, 300, 0, 84, 2.0f, RectT<int>(0, 0, 448, 300)},
                      BoundsCase{"taller_wide", 448, 300, 0, 84, 30.0f, RectT<int>(0, 0, 448, 300)},
                      BoundsCase{"taller_wide_inner_rectangle", 448, 300, 0, 20, 30.0f, RectT<int>(60, 40, 400, 200)},
                      BoundsCase{"wider_wide", 330, 384, 118, 0, 30.0f, RectT<int>(0, 0, 330, 384)},
                      BoundsCase{"wider_and_taller", 330, 300, 60, 40, 9.0f, RectT<int>(10, 10, 320, 290)},
                      BoundsCase{"on_the_tile_lines", 448, 320, 64, 64, 30.0f, RectT<int>(0, 0, 448, 320)}),
    [](const ::testing::TestParamInfo<BoundsCase>& i) { return std::string(i.param.name); });

} // namespace

} // namespace GaussBlurBoundsTestFile
