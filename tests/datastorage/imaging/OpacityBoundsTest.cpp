// Bounds of the non-zero samples of a channel, against a plain scan of the same
// samples held in a row-major array.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/imaging/OpacityBounds.h"

namespace OpacityBoundsTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

std::string str(const RectT<int>& r)
{
    std::ostringstream s;
    s << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
    return s.str();
}

// Per sample type: its code, the values that must count and those that must not.
template <class T>
struct Samples;

template <>
struct Samples<unsigned char> {
    static constexpr int type = ctUInt8;
    static std::vector<unsigned char> nonZero() { return {1, 128, 255}; }
    static std::vector<unsigned char> zeros() { return {0}; }
};

template <>
struct Samples<unsigned short> {
    static constexpr int type = ctUInt16;
    static std::vector<unsigned short> nonZero() { return {1, 256, 65535}; }
    static std::vector<unsigned short> zeros() { return {0}; }
};

template <>
struct Samples<float> {
    static constexpr int type = ctFloat;
    static std::vector<float> nonZero()
    {
        return {1.0f, -1.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::quiet_NaN(),
                std::numeric_limits<float>::infinity()};
    }
    static std::vector<float> zeros() { return {0.0f, -0.0f}; }
};

template <>
struct Samples<double> {
    static constexpr int type = ctDouble;
    static std::vector<double> nonZero()
    {
        return {0.5, -2.0, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::quiet_NaN(),
                -std::numeric_limits<double>::infinity()};
    }
    static std::vector<double> zeros() { return {0.0, -0.0}; }
};

// A channel and the same samples in a plain row-major array.
template <class T>
struct Image {
    int width, height;
    std::vector<T> plain;
    DataChannel channel;

    Image(int w, int h, T background = T(0))
        : width(w), height(h), plain(static_cast<size_t>(w) * h, background),
          channel(SizeT<int>(w, h), Samples<T>::type)
    {
        store();
    }
    T& at(int x, int y) { return plain[static_cast<size_t>(y) * width + x]; }
    // Copies the plain array into the channel (uniform tiles become constant).
    void store()
    {
        if (!plain.empty())
            setData(channel, channel.rect(), plain.data(), static_cast<unsigned>(width * sizeof(T)));
    }
    // Replaces a whole tile by the shared constant tile of `value`.
    void fillTile(int tx, int ty, T value)
    {
        const int index = channel.tileIndex(tx, ty);
        channel.tileFill(index, &value);
        const RectT<int> r = channel.tileRect(index);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                at(x, y) = value;
    }
};

// The plainest answer: clip, then look at every sample.
template <class T>
RectT<int> bruteBounds(const Image<T>& image, const RectT<int>& rect)
{
    RectT<int> r = rect;
    if (!r.isEmpty()) {
        r.left = std::max(r.left, 0);
        r.top = std::max(r.top, 0);
        r.right = std::min(r.right, image.width);
        r.bottom = std::min(r.bottom, image.height);
    }
    if (r.isEmpty())
        return RectT<int>(0, 0, 0, 0);
    RectT<int> box(r.right, r.bottom, r.left, r.top);
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            const T v = image.plain[static_cast<size_t>(y) * image.width + x];
            if (!(v == T(0))) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    return box;
}

template <class T>
::testing::AssertionResult boundsMatch(const Image<T>& image, const RectT<int>& rect)
{
    const RectT<int> expected = bruteBounds(image, rect);
    const RectT<int> got = opacityBounds(image.channel, rect);
    if (got == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "channel " << image.width << " x " << image.height << ", rect "
                                         << str(rect) << ": got " << str(got) << ", expected " << str(expected);
}

template <class T>
class OpacityBoundsTyped : public ::testing::Test {};

using SampleTypes = ::testing::Types<unsigned char, unsigned short, float, double>;
TYPED_TEST_SUITE(OpacityBoundsTyped, SampleTypes);

} // namespace

// One non-zero sample at tile corners, edges and inside: the bounds are exactly
// that sample, whatever the rectangle that holds it, and the rectangles that miss
// it see nothing.
TYPED_TEST(OpacityBoundsTyped, SingleSampleIsItsOwnBounds)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        int x, y;
    };
    const Case cases[] = {
        {"origin", 0, 0},           {"last of first tile", 63, 63}, {"first of second tile", 64, 64},
        {"tile row border", 100, 63}, {"tile column border", 64, 10}, {"bottom right corner", 199, 149},
        {"right edge", 199, 70},    {"middle of edge tile", 150, 140},
    };
    for (const Case& c : cases) {
        for (T value : Samples<T>::nonZero()) {
            SCOPED_TRACE(c.name);
            Image<T> image(200, 150);
            image.at(c.x, c.y) = value;
            image.store();
            EXPECT_EQ(str(opacityBounds(image.channel, image.channel.rect())),
                      str(RectT<int>(c.x, c.y, c.x + 1, c.y + 1)))
                << "value " << double(value);
            const RectT<int> rects[] = {
                RectT<int>(-50, -50, 500, 500),
                RectT<int>(c.x, c.y, c.x + 1, c.y + 1),
                RectT<int>(c.x - 70, c.y - 3, c.x + 2, c.y + 65),
                RectT<int>(c.x + 1, 0, 200, 150),  // misses it
                RectT<int>(0, c.y + 1, 200, 150),  // misses it
                RectT<int>(0, 0, c.x, 150),        // misses it
            };
            for (const RectT<int>& r : rects)
                EXPECT_TRUE(boundsMatch(image, r));
        }
    }
}

// Samples that compare equal to zero (0, and -0.0 for floating point) leave the
// channel empty: the answer is the inverted clipped rectangle.
TYPED_TEST(OpacityBoundsTyped, AllZeroChannelReturnsInvertedClippedRectangle)
{
    using T = TypeParam;
    for (T zero : Samples<T>::zeros()) {
        Image<T> image(130, 70, zero);
        EXPECT_EQ(str(opacityBounds(image.channel, RectT<int>(0, 0, 130, 70))), str(RectT<int>(130, 70, 0, 0)));
        EXPECT_EQ(str(opacityBounds(image.channel, RectT<int>(-10, 5, 400, 60))), str(RectT<int>(130, 60, 0, 5)));
        EXPECT_EQ(str(opacityBounds(image.channel, RectT<int>(65, 1, 66, 2))), str(RectT<int>(66, 2, 65, 1)));
        // The same with one tile varying but still all zero-valued samples.
        image.at(70, 10) = zero;
        image.at(71, 10) = T(1);
        image.store();
        image.at(71, 10) = zero;
        image.store();
        EXPECT_TRUE(opacityBounds(image.channel, image.channel.rect()).isEmpty());
        EXPECT_TRUE(boundsMatch(image, RectT<int>(3, 4, 129, 69)));
    }
}

// Rectangles that leave nothing after clipping, and sample types the search does
// not know, give (0, 0, 0, 0).
TYPED_TEST(OpacityBoundsTyped, NothingToSearchGivesZeroRectangle)
{
    using T = TypeParam;
    Image<T> image(100, 80, Samples<T>::nonZero().front());
    struct Case {
        const char* name;
        RectT<int> rect;
    };
    const Case cases[] = {
        {"empty", RectT<int>(10, 10, 10, 50)},
        {"inverted", RectT<int>(50, 50, 10, 10)},
        {"left of the channel", RectT<int>(-40, 0, 0, 80)},
        {"below the channel", RectT<int>(0, 80, 100, 200)},
        {"right of the channel", RectT<int>(100, -5, 180, 20)},
        {"far away", RectT<int>(1000, 1000, 2000, 2000)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(opacityBounds(image.channel, c.rect)), str(RectT<int>(0, 0, 0, 0))) << c.name;
}

// Constant non-zero tiles (never read sample by sample) next to constant zero
// tiles and varying ones, with rectangles cutting through the constant tiles.
TYPED_TEST(OpacityBoundsTyped, ConstantTilesCountByTheirValue)
{
    using T = TypeParam;
    const T one = Samples<T>::nonZero().back();
    struct Case {
        const char* name;
        int tx, ty;        // the constant non-zero tile
        int sx, sy;        // a lone varying sample, or -1
        RectT<int> rect;
    };
    const Case cases[] = {
        {"centre tile, whole channel", 1, 1, -1, -1, RectT<int>(0, 0, 200, 200)},
        {"centre tile cut", 1, 1, -1, -1, RectT<int>(70, 90, 100, 110)},
        {"centre tile, rect reaches out", 1, 1, -1, -1, RectT<int>(-20, 100, 1000, 1000)},
        {"corner edge tile", 3, 3, -1, -1, RectT<int>(0, 0, 200, 200)},
        {"edge tile plus sample left above", 3, 1, 5, 7, RectT<int>(0, 0, 200, 200)},
        {"tile plus sample below right", 0, 0, 190, 199, RectT<int>(0, 0, 200, 200)},
        {"tile plus sample in the same tile row", 2, 2, 3, 170, RectT<int>(1, 1, 199, 199)},
        {"sample only inside rect, tile outside", 0, 0, 120, 120, RectT<int>(64, 64, 200, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image<T> image(200, 200);
        image.fillTile(c.tx, c.ty, one);
        if (c.sx >= 0) {
            image.at(c.sx, c.sy) = one;
            image.store();
        }
        EXPECT_TRUE(boundsMatch(image, c.rect));
        EXPECT_TRUE(image.channel.isTileMonotone(image.channel.tileIndex(c.tx, c.ty)));
    }
}

// Random sparse samples, filled rectangles and constant tiles, read through random
// rectangles that often reach beyond the channel.
TYPED_TEST(OpacityBoundsTyped, MatchesBruteForceOnRandomChannels)
{
    using T = TypeParam;
    const std::vector<T> nonZero = Samples<T>::nonZero();
    const std::vector<T> zeros = Samples<T>::zeros();
    std::mt19937 rng(20240611u + Samples<T>::type);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    for (int round = 0; round < 150; ++round) {
        const int w = uniform(1, 260);
        const int h = uniform(1, 260);
        Image<T> image(w, h, zeros[static_cast<size_t>(uniform(0, static_cast<int>(zeros.size()) - 1))]);
        const int samples = uniform(0, 8);
        for (int i = 0; i < samples; ++i)
            image.at(uniform(0, w - 1), uniform(0, h - 1)) =
                nonZero[static_cast<size_t>(uniform(0, static_cast<int>(nonZero.size()) - 1))];
        if (uniform(0, 2) == 0) {
            const int x0 = uniform(0, w - 1), y0 = uniform(0, h - 1);
            const int x1 = std::min(w, x0 + uniform(1, 90)), y1 = std::min(h, y0 + uniform(1, 90));
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    image.at(x, y) = nonZero.front();
        }
        image.store();
        if (uniform(0, 2) == 0) {
            const SizeT<int> grid = image.channel.tileGrid();
            const bool zeroTile = uniform(0, 1) == 0;
            image.fillTile(uniform(0, grid.width - 1), uniform(0, grid.height - 1),
                           zeroTile ? zeros.back() : nonZero.front());
        }
        for (int q = 0; q < 12; ++q) {
            const int l = uniform(-80, w + 10), t = uniform(-80, h + 10);
            const RectT<int> r(l, t, l + uniform(0, w + 100), t + uniform(0, h + 100));
            ASSERT_TRUE(boundsMatch(image, r)) << "round " << round;
        }
        ASSERT_TRUE(boundsMatch(image, image.channel.rect())) << "round " << round;
    }
}

// Samples placed so that the left and right phases have to look beyond their
// first tile: the leftmost and rightmost ones lie in tile rows between the top
// and bottom hits, on the first and last rows and columns of their tiles.
TYPED_TEST(OpacityBoundsTyped, LeftAndRightFoundBetweenTopAndBottom)
{
    using T = TypeParam;
    const T v = Samples<T>::nonZero().front();
    struct Case {
        const char* name;
        int leftX, leftY, rightX, rightY;
    };
    const Case cases[] = {
        {"middle of tiles", 3, 200, 320, 129},
        {"first and last row of a tile row", 10, 192, 300, 191},
        {"last and first row of a tile row", 10, 127, 300, 128},
        {"tile column borders", 64, 150, 255, 150},
        {"tile column borders, other side", 63, 100, 256, 260},
        {"on the top row", 1, 2, 329, 2},
        {"on the bottom row", 0, 327, 328, 327},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image<T> image(330, 330);
        image.at(160, 2) = v;    // top
        image.at(170, 327) = v;  // bottom
        image.at(70, 100) = v;   // met first in its tile row
        image.at(260, 250) = v;
        image.at(c.leftX, c.leftY) = v;
        image.at(c.rightX, c.rightY) = v;
        image.store();
        const int left = std::min(c.leftX, 70), right = std::max(c.rightX, 260) + 1;
        EXPECT_EQ(str(opacityBounds(image.channel, image.channel.rect())), str(RectT<int>(left, 2, right, 328)));
        const RectT<int> rects[] = {
            RectT<int>(left + 1, 0, 330, 330),  RectT<int>(0, 3, right - 1, 327),
            RectT<int>(71, 101, 319, 326),      RectT<int>(0, c.leftY, 330, c.leftY + 1),
            RectT<int>(0, c.rightY, 330, 400),  RectT<int>(-5, -5, c.rightX, c.rightY + 1),
        };
        for (const RectT<int>& r : rects)
            EXPECT_TRUE(boundsMatch(image, r));
    }
}

// Opaque element types and a default channel are outside the search: (0, 0, 0, 0).
TEST(OpacityBounds, UnsupportedTypesGiveZeroRectangle)
{
    struct Case {
        const char* name;
        int type;
    };
    const Case cases[] = {{"opaque 1-byte", 1}, {"opaque 3-byte", 3}, {"opaque 8-byte", 8}};
    for (const Case& c : cases) {
        DataChannel channel(SizeT<int>(70, 70), c.type);
        const unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        channel.fillRect(RectT<int>(5, 5, 20, 20), bytes);
        EXPECT_EQ(str(opacityBounds(channel, channel.rect())), str(RectT<int>(0, 0, 0, 0))) << c.name;
    }
    DataChannel empty;
    EXPECT_EQ(str(opacityBounds(empty, RectT<int>(0, 0, 10, 10))), str(RectT<int>(0, 0, 0, 0)));
}

} // namespace OpacityBoundsTestFile
