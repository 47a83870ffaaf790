// Resampling: the dispatcher, the 2:1 reductions, the nearest-neighbour resize,
// and the progress protocol of all six methods.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/MonotoneCache.h"
#include "datastorage/planes/simd/NearestMap_p.h"
#include "datastorage/planes/ScaleData.h"
#include "tests/datastorage/ScaleTestSupport.h"

namespace ScaleDataTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace ScaleTest;

namespace {

using SampleTypes = ::testing::Types<uint8_t, uint16_t, float, double>;

// ---- Plain references -------------------------------------------------------------

// Whether all samples of 64x64 tile (tx, ty) inside the image are equal.
template <class T>
bool tileIsConstant(const Image<T>& img, int tx, int ty, T* v)
{
    // Tiles at the right and bottom edges are cut to the image, so a partial tile counts as
    // constant when its existing samples agree. In a 150-wide image, tile 2 covers columns 128 to
    // 149 only.
    const RectT<int> r = RectT<int>(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64).intersected(
        RectT<int>(0, 0, img.width, img.height));
    return uniformArea(img, r, v);
}

// Conversion discards the fraction toward zero, so -0.5 and 0.9 both give 0. C++ defines it for
// floating types only if the result fits in int64_t, so NaN, infinities and values such as 1e30
// must not reach the pick branch of referenceHalf.
template <class T>
int64_t truncated(T v)
{
    return int64_t(v);
}

// The 2:1 reductions, destination sample by destination sample: the samples of
// block (2X..2X+1, 2Y..2Y+1) inside the source rectangle, in the order top-left,
// top-right, bottom-left, bottom-right; a constant source tile gives its value.
template <class T>
Image<T> referenceHalf(bool pick, const Image<T>& src, const RectT<int>& srcRect, Image<T> dst)
{
    // The loops below run over the unclipped rectangle, so block positions depend on srcRect
    // alone. The clip only decides which samples of a block exist.
    const RectT<int> clip = clipTo(srcRect, src.width, src.height);
    for (int Y = srcRect.top / 2; Y < (srcRect.bottom + 1) / 2; ++Y) {
        for (int X = srcRect.left / 2; X < (srcRect.right + 1) / 2; ++X) {
            if (!dst.inside(X, Y))
                continue;
            // Samples are pushed row by row, left before right. The pick indices and the order of
            // the floating-point additions below both depend on that order.
            std::vector<T> s;
            // One tile index is enough for the whole block: blocks start at even coordinates and
            // 64 is even, so a block never straddles two tiles. For X = 32 the columns are 64 and
            // 65, both in tile 1.
            int tx = -1, ty = -1;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int x = 2 * X + dx, y = 2 * Y + dy;
                    if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) {
                        s.push_back(src.at(x, y));
                        tx = x / 64;
                        ty = y / 64;
                    }
                }
            // A block with no existing source sample leaves the destination as passed in. This
            // happens when srcRect reaches past the image.
            if (s.empty())
                continue;
            T value;
            // The test covers the whole tile inside the image, even samples outside srcRect. A
            // constant tile bypasses the mean, which could round a value such as 0.3 or alter the
            // bits of a NaN.
            if (tileIsConstant(src, tx, ty, &value)) {
                dst.at(X, Y) = value;
                continue;
            }
            // The clip is a rectangle, so a block keeps one or two columns and one or two rows.
            // That makes 1, 2 or 4 samples, never 3, and the branches below rely on it. A lone
            // sample is taken unchanged.
            if (s.size() == 1) {
                value = s[0];
            } else if (pick) {
                // Only the low 32 bits of each truncated sample enter the XOR, with negative
                // values in two's complement form. A bit ends up set when an odd number of samples
                // have it set.
                uint32_t bits = 0;
                for (T v : s)
                    bits ^= uint32_t(uint64_t(truncated(v)));
                // Bits 16 and 17 form the index, with bit 16 inverted. Neither set gives 1
                // (top-right), bit 16 alone gives 0, bit 17 alone gives 3 and both give 2. A pair
                // uses inverted bit 16 only: clear gives the second sample, set the first. 8-bit
                // and 16-bit samples never reach bit 16, so they always give index 1.
                if (s.size() == 4)
                    value = s[((bits ^ 0x10000u) >> 16) & 3u];
                else
                    value = s[((~bits) >> 16) & 1u];
            } else if (std::is_integral<T>::value) {
                // A double holds the sum of four 16-bit samples exactly, so the only rounding is
                // the one in the next step. For 1, 1, 1, 2 the mean 1.25 plus 0.5 is 1.75, which
                // floors to 1.
                double sum = 0;
                for (T v : s)
                    sum += double(v);
                value = T(std::floor(sum / double(s.size()) + 0.5));  // half rounds up
            } else {
                // The grouping of the additions is part of the expected result, because
                // floating-point addition is not associative and another order can change the last
                // bit. The sum also stays in T, so float samples are not summed in double.
                value = s.size() == 4 ? (((s[0] + s[1]) + s[2]) + s[3]) * T(0.25) : (s[0] + s[1]) * T(0.5);
            }
            dst.at(X, Y) = value;
        }
    }
    return dst;
}

// Nearest: each destination sample takes the source sample nearest to its centre,
// positions in single precision rounded half away from zero; sources outside the
// clipped source rectangle leave the destination sample as it was.
int nearestIndex(int j, int srcLength, int dstLength)
{
    // Centre j + 0.5 is scaled to the source and moved back by half a sample. For 4 to 2 the scale
    // is 2: j = 0 gives u = 0.5 and index 1, j = 1 gives u = 2.5 and index 3.
    const float s = float(srcLength) / float(dstLength);
    const float u = (float(j) + 0.5f) * s - 0.5f;
    // The cast truncates toward zero, so adding a half with the sign of u rounds ties away from
    // zero. When enlarging, u can start below zero: 2 to 4 gives u = -0.25 for j = 0, then -0.75,
    // which truncates to 0.
    return int(u + (u < 0 ? -0.5f : 0.5f));
}

template <class T>
Image<T> referenceNearest(const Image<T>& src, const RectT<int>& srcRect, Image<T> dst, const RectT<int>& dstRect)
{
    // The clips only limit which samples are read and written. The scale and offsets below use the
    // full rectangles, since clipping them first would shift the mapping.
    const RectT<int> dstClip = clipTo(dstRect, dst.width, dst.height);
    const RectT<int> srcClip = clipTo(srcRect, src.width, src.height);
    for (int y = dstClip.top; y < dstClip.bottom; ++y) {
        // The position is counted from dstRect.top, which may be negative, so the first visible
        // row need not map to the first source row. With 110 source columns starting at -10 and
        // 150 destination columns, column 0 maps to source column -10 and is skipped.
        const int r = srcRect.top + nearestIndex(y - dstRect.top, srcRect.height(), dstRect.height());
        if (r < srcClip.top || r >= srcClip.bottom)
            continue;
        for (int x = dstClip.left; x < dstClip.right; ++x) {
            const int c = srcRect.left + nearestIndex(x - dstRect.left, srcRect.width(), dstRect.width());
            if (c >= srcClip.left && c < srcClip.right)
                dst.at(x, y) = src.at(c, r);
        }
    }
    return dst;
}

// ---- Geometry tables ----------------------------------------------------------------

// 2:1 reductions: the destination rectangle follows from the source rectangle.
struct HalfCase {
    // Shown by SCOPED_TRACE, so a failure names its row.
    const char* name;
    SizeT<int> srcSize;
    RectT<int> srcRect;
    // Size of the destination channel, which may be larger than the reduced rectangle. The samples
    // around the rectangle then show whether anything outside it was written.
    SizeT<int> dstSize;
};

// The rows cover partial edge tiles, odd edges that leave pairs and a corner, and rectangles with
// odd left and top. In the latter, srcRect.left = 3 starts at destination column 1, whose block
// (columns 2 and 3) has only column 3 inside.
const HalfCase kHalfCases[] = {
    {"whole 128x128", {128, 128}, {0, 0, 128, 128}, {64, 64}},
    {"odd 5x3", {5, 3}, {0, 0, 5, 3}, {3, 2}},
    {"150x97, not tile multiples", {150, 97}, {0, 0, 150, 97}, {75, 49}},
    {"inside larger channels at an offset", {300, 260}, {64, 128, 205, 195}, {200, 150}},
    {"odd left and top", {200, 140}, {3, 5, 131, 80}, {90, 50}},
    {"one column", {1, 130}, {0, 0, 1, 130}, {1, 65}},
    {"one row", {131, 1}, {0, 0, 131, 1}, {66, 1}},
};

// Left and top round down and right and bottom round up, so each source sample falls in some
// destination block. {64, 128, 205, 195} becomes {32, 64, 103, 98}. The integer division truncates
// toward zero, so this holds for non-negative coordinates.
RectT<int> halfOf(const RectT<int>& r)
{
    return RectT<int>(r.left / 2, r.top / 2, (r.right + 1) / 2, (r.bottom + 1) / 2);
}

// Each row gives the source channel size, the source rectangle, the destination channel size and
// the destination rectangle. Rectangles may reach past their channel on any side, which exercises
// the clipping in referenceNearest.
const Geometry kResizeCases[] = {
    {"reduce 200x150 to 67x41", {200, 150}, {0, 0, 200, 150}, {67, 41}, {0, 0, 67, 41}},
    {"enlarge 37x23 to 150x97", {37, 23}, {0, 0, 37, 23}, {150, 97}, {0, 0, 150, 97}},
    {"reduce one axis, enlarge the other", {130, 40}, {0, 0, 130, 40}, {50, 170}, {0, 0, 50, 170}},
    {"same size 100x70", {100, 70}, {0, 0, 100, 70}, {100, 70}, {0, 0, 100, 70}},
    {"rectangles at offsets", {300, 200}, {70, 65, 160, 142}, {200, 180}, {10, 100, 143, 151}},
    {"source rectangle past the channel", {80, 60}, {-10, -7, 100, 70}, {150, 120}, {0, 0, 150, 120}},
    {"destination rectangle past the channel", {100, 80}, {0, 0, 100, 80}, {90, 70}, {-20, -15, 110, 100}},
    {"one sample to 70x70", {1, 1}, {0, 0, 1, 1}, {70, 70}, {0, 0, 70, 70}},
    {"strong reduction 500x400 to 7x5", {500, 400}, {0, 0, 500, 400}, {7, 5}, {0, 0, 7, 5}},
    {"odd sizes 129x65 to 65x129", {129, 65}, {0, 0, 129, 65}, {65, 129}, {0, 0, 65, 129}},
};

template <class T>
class ScaleHalfTyped : public ::testing::Test {};
// The fixtures hold no state. They exist so that each test body is compiled and run once for every
// type in SampleTypes.
TYPED_TEST_SUITE(ScaleHalfTyped, SampleTypes);

template <class T>
class ScaleNearestTyped : public ::testing::Test {};
TYPED_TEST_SUITE(ScaleNearestTyped, SampleTypes);

template <class T>
void checkHalf(ScalingMethod method)
{
    // The seed advances for each image, so source and destination start from different seeds and
    // every run sees the same data.
    unsigned seed = 11;
    for (const HalfCase& c : kHalfCases) {
        SCOPED_TRACE(c.name);
        const Image<T> src = patternImage<T>(c.srcSize.width, c.srcSize.height, ++seed);
        const Image<T> before = patternImage<T>(c.dstSize.width, c.dstSize.height, ++seed, false);
        const DataChannel srcCh = makeChannel(src);
        DataChannel dstCh = makeChannel(before);
        // The method is a template argument of this scaleData overload, so the runtime value has
        // to select between two instantiations. Other tests call the overload that takes the
        // method as its first argument.
        const bool ok = method == HalfAverage
                            ? scaleData<HalfAverage>(dstCh, srcCh, halfOf(c.srcRect), c.srcRect, nullptr)
                            : scaleData<HalfPick>(dstCh, srcCh, halfOf(c.srcRect), c.srcRect, nullptr);
        EXPECT_TRUE(ok);
        // The reference starts from the same earlier contents as the destination, so this also
        // checks that samples outside the reduction kept their values.
        EXPECT_TRUE(sameImage(referenceHalf(method == HalfPick, src, c.srcRect, before), readChannel<T>(dstCh)));
        EXPECT_TRUE(sameImage(src, readChannel<T>(srcCh))) << "the source changed";
    }
}

} // namespace

// ---- 2:1 reductions ---------------------------------------------------------------------

TYPED_TEST(ScaleHalfTyped, HalfAverageMatchesReference)
{
    checkHalf<TypeParam>(HalfAverage);
}

TYPED_TEST(ScaleHalfTyped, HalfPickMatchesReference)
{
    checkHalf<TypeParam>(HalfPick);
}

TYPED_TEST(ScaleHalfTyped, ConstantInputStaysConstant)
{
    using T = TypeParam;
    // 0.3 has no exact binary form, so averaging it could drift in the last bit. 131 x 70 leaves
    // an odd right column and partial edge tiles, so blocks and pairs must both give the value
    // back.
    const T v = std::is_integral<T>::value ? T(77) : T(0.3);
    for (ScalingMethod m : {HalfAverage, HalfPick}) {
        DataChannel src(SizeT<int>(131, 70), typeCode<T>());
        src.fillRect(src.rect(), &v);
        DataChannel dst(SizeT<int>(66, 35), typeCode<T>());
        ASSERT_TRUE(scaleData(m, dst, src, RectT<int>(0, 0, 66, 35), src.rect(), nullptr));
        EXPECT_TRUE(sameImage(Image<T>(66, 35, v), readChannel<T>(dst))) << "method " << m;
    }
}

TEST(ScaleHalf, FiveByThreeAveragesBlocksPairsAndTheCorner)
{
    // 1 2 3 4 5 / 6 7 8 9 10 / 11 12 13 14 15
    Image<uint8_t> src(5, 3);
    // The samples are stored row by row, so px[i] = i + 1 gives the table above.
    for (int i = 0; i < 15; ++i)
        src.px[size_t(i)] = uint8_t(i + 1);
    DataChannel s = makeChannel(src);
    DataChannel d(SizeT<int>(3, 2), ctUInt8);
    ASSERT_TRUE(scaleData<HalfAverage>(d, s, RectT<int>(0, 0, 3, 2), s.rect(), nullptr));
    Image<uint8_t> expected(3, 2);
    // Adding half the divisor before the shift rounds halves up: 16 + 2 = 18, and 18 >> 2 = 4.
    // Pairs add 1 and shift by one.
    expected.at(0, 0) = (1 + 2 + 6 + 7 + 2) >> 2;   // 4
    expected.at(1, 0) = (3 + 4 + 8 + 9 + 2) >> 2;   // 6
    expected.at(2, 0) = (5 + 10 + 1) >> 1;          // vertical pair: 8
    expected.at(0, 1) = (11 + 12 + 1) >> 1;         // horizontal pair: 12
    expected.at(1, 1) = (13 + 14 + 1) >> 1;         // 14
    expected.at(2, 1) = 15;                         // the corner
    EXPECT_TRUE(sameImage(expected, readChannel<uint8_t>(d)));
}

TEST(ScaleHalf, RoundingOfIntegerMeans)
{
    struct Row {
        const char* name;
        // Selects the shape rather than the image width: 2 means a 2x2 block and 1 means a pair.
        // The image built below is two samples wide in both cases.
        int width;
        uint8_t samples[4];  // a 2x2 block, or a 1x2 pair (first two)
        uint8_t expected;
    };
    // The block sums are 7, 5 and 1020. With 2 added and shifted by two they give 2, 1 and 255, so
    // the sum must be held in more than 8 bits. The pair gives (1 + 2 + 1) >> 1 = 2.
    const Row rows[] = {
        {"1 2 2 2 gives 2", 2, {1, 2, 2, 2}, 2},
        {"1 1 1 2 gives 1", 2, {1, 1, 1, 2}, 1},
        {"pair 1 2 gives 2", 1, {1, 2, 0, 0}, 2},
        {"255 x4 stays 255", 2, {255, 255, 255, 255}, 255},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A pair is a 2-wide, 1-high rectangle: a horizontal pair at the odd bottom.
        Image<uint8_t> src(2, r.width == 2 ? 2 : 1);
        // The loop stops at the image size, so the two trailing zeros of a pair row are never
        // used.
        for (size_t i = 0; i < src.px.size(); ++i)
            src.px[i] = r.samples[i];
        DataChannel s = makeChannel(src);
        DataChannel d(SizeT<int>(1, 1), ctUInt8);
        ASSERT_TRUE(scaleData<HalfAverage>(d, s, RectT<int>(0, 0, 1, 1), s.rect(), nullptr));
        EXPECT_EQ(int(readChannel<uint8_t>(d).at(0, 0)), int(r.expected));
    }
}

TEST(ScaleHalf, PickChoosesBySampleBits)
{
    struct Row {
        const char* name;
        float tl, tr, bl, br;
        float expected;
    };
    // The rows go through all four values of the index made from bits 16 and 17. In the third row
    // 1 ^ 2 ^ 3 cancels to 0, leaving only bit 17. In the fourth, 196608 is 0x30000, which sets
    // both.
    const Row rows[] = {
        {"small floats give the top-right", 0.2f, 0.7f, 0.9f, 0.1f, 0.7f},
        {"bit 16 set in one sample gives the top-left", 65536.0f, 0.0f, 0.0f, 0.0f, 65536.0f},
        {"bit 17 gives the bottom-right", 131072.0f, 1.0f, 2.0f, 3.0f, 3.0f},
        {"bits 16 and 17 give the bottom-left", 196608.0f, 0.5f, 0.25f, 0.125f, 0.25f},
        {"negative values truncate toward zero", -0.5f, 0.25f, -0.75f, 0.125f, 0.25f},
        {"NaN counts as 0", std::nanf(""), 0.5f, 0.25f, 0.125f, 0.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Image<float> src(2, 2);
        src.px = {r.tl, r.tr, r.bl, r.br};
        DataChannel s = makeChannel(src);
        DataChannel d(SizeT<int>(1, 1), ctFloat);
        ASSERT_TRUE(scaleData<HalfPick>(d, s, RectT<int>(0, 0, 1, 1), s.rect(), nullptr));
        EXPECT_TRUE(sameImage(Image<float>(1, 1, r.expected), readChannel<float>(d)));
    }
    // Samples beyond the 64-bit range take part without an undefined conversion.
    Image<float> huge(2, 2);
    huge.px = {1e30f, -1e30f, std::numeric_limits<float>::infinity(), 0.5f};
    DataChannel s = makeChannel(huge);
    DataChannel d(SizeT<int>(1, 1), ctFloat);
    // Only the return value is checked. The expected sample is left open, and referenceHalf cannot
    // supply one because its own conversion is undefined for these values.
    EXPECT_TRUE(scaleData<HalfPick>(d, s, RectT<int>(0, 0, 1, 1), s.rect(), nullptr));
}

TEST(ScaleHalf, PickTakesTopRightAndSecondOfPairsForIntegers)
{
    // 3 x 3: a block, a vertical pair at the odd right edge, a horizontal pair at
    // the odd bottom edge and the corner.
    Image<uint16_t> src(3, 3);
    src.px = {60000, 60001, 60002, 60010, 60011, 60012, 60020, 60021, 60022};
    DataChannel s = makeChannel(src);
    DataChannel d(SizeT<int>(2, 2), ctUInt16);
    ASSERT_TRUE(scaleData<HalfPick>(d, s, RectT<int>(0, 0, 2, 2), s.rect(), nullptr));
    Image<uint16_t> expected(2, 2);
    // Row by row: top-right of the block, lower sample of the vertical pair 60002 and 60012, right
    // sample of the horizontal pair 60020 and 60021, then the corner.
    expected.px = {60001, 60012, 60021, 60022};
    EXPECT_TRUE(sameImage(expected, readChannel<uint16_t>(d)));
}

TEST(ScaleHalf, ConstantTilesAreCopiedBitForBitWithoutArithmetic)
{
    // A signalling NaN survives only a copy: any addition quiets it.
    const uint32_t bits = 0x7F800001u;
    float v;
    // memcpy moves the bit pattern without a numeric conversion, which would turn the integer into
    // an ordinary float value.
    std::memcpy(&v, &bits, 4);
    for (bool viaSetData : {false, true}) {
        SCOPED_TRACE(viaSetData ? "written sample by sample" : "filled");
        // A height of 97 leaves a bottom tile row of 33 samples and an odd last row, so 49
        // destination rows come from full blocks and horizontal pairs. Both have to take the
        // copying path.
        DataChannel src(SizeT<int>(128, 97), ctFloat);
        if (viaSetData)
            src = makeChannel(Image<float>(128, 97, v));
        else
            src.fillRect(src.rect(), &v);
        DataChannel dst(SizeT<int>(64, 49), ctFloat);
        ASSERT_TRUE(scaleData<HalfAverage>(dst, src, dst.rect(), src.rect(), nullptr));
        EXPECT_TRUE(sameImage(Image<float>(64, 49, v), readChannel<float>(dst)));
    }
}

TEST(ScaleHalf, RectanglesOffTheTwoToOneRelationAreRefused)
{
    struct Row {
        const char* name;
        RectT<int> dstRect;
    };
    // The rectangle that fits a 100x80 source is {0, 0, 50, 40}. Each row moves one or two of its
    // edges by a single sample.
    const Row rows[] = {
        {"right one too far", {0, 0, 51, 40}},
        {"bottom one short", {0, 0, 50, 39}},
        {"shifted", {1, 0, 51, 40}},
    };
    const Image<uint8_t> src = patternImage<uint8_t>(100, 80, 3);
    // At 60x50 this channel holds every rectangle in the table, so a refusal comes from the 2:1
    // relation and not from clipping.
    const Image<uint8_t> before = patternImage<uint8_t>(60, 50, 4);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        for (ScalingMethod m : {HalfAverage, HalfPick}) {
            DataChannel s = makeChannel(src);
            DataChannel d = makeChannel(before);
            RecordingProgress progress;
            EXPECT_FALSE(scaleData(m, d, s, r.dstRect, s.rect(), &progress));
            EXPECT_TRUE(sameImage(before, readChannel<uint8_t>(d)));
            // A refused call must not have touched the progress object: no step, no total and no
            // stage.
            EXPECT_EQ(progress.steps, 0);
            EXPECT_EQ(progress.total, 0);
            EXPECT_TRUE(progress.stages.empty());
        }
    }
}

TEST(ScaleHalf, SourcePastTheChannelThroughTheDispatcherTouchesOnlyWhatExists)
{
    const Image<uint8_t> src = patternImage<uint8_t>(100, 70, 8);
    const Image<uint8_t> before = patternImage<uint8_t>(60, 40, 9, false);
    // The rectangle halves to 70x45, but the 100x70 source fills only 50x35 of it. The rest of the
    // 60x40 destination has to keep its earlier samples.
    const RectT<int> srcRect(0, 0, 140, 90);
    for (ScalingMethod m : {HalfAverage, HalfPick}) {
        DataChannel s = makeChannel(src);
        DataChannel d = makeChannel(before);
        EXPECT_TRUE(scaleData(m, d, s, halfOf(srcRect), srcRect, nullptr));
        EXPECT_TRUE(sameImage(referenceHalf(m == HalfPick, src, srcRect, before), readChannel<uint8_t>(d)));
    }
}

TEST(ScaleHalf, DestinationChannelSmallerThanTheReductionTakesWhatFits)
{
    const Image<uint16_t> src = patternImage<uint16_t>(200, 150, 10);
    const Image<uint16_t> before = patternImage<uint16_t>(60, 40, 11, false);
    // The reduction is 100x75 and the channel 60x40, so writing stops at the channel edge while
    // the mapping of the visible samples stays the same.
    const RectT<int> srcRect(0, 0, 200, 150);
    for (ScalingMethod m : {HalfAverage, HalfPick}) {
        DataChannel s = makeChannel(src);
        DataChannel d = makeChannel(before);
        EXPECT_TRUE(scaleData(m, d, s, halfOf(srcRect), srcRect, nullptr));
        EXPECT_TRUE(sameImage(referenceHalf(m == HalfPick, src, srcRect, before), readChannel<uint16_t>(d)));
    }
}

// ---- Nearest ------------------------------------------------------------------------

TYPED_TEST(ScaleNearestTyped, MatchesReference)
{
    using T = TypeParam;
    unsigned seed = 100;
    for (const Geometry& g : kResizeCases) {
        SCOPED_TRACE(g.name);
        const Image<T> src = patternImage<T>(g.srcSize.width, g.srcSize.height, ++seed);
        const Image<T> before = patternImage<T>(g.dstSize.width, g.dstSize.height, ++seed, false);
        const DataChannel srcCh = makeChannel(src);
        DataChannel dstCh = makeChannel(before);
        EXPECT_TRUE(scaleData<Nearest>(dstCh, srcCh, g.dstRect, g.srcRect, nullptr));
        EXPECT_TRUE(sameImage(referenceNearest(src, g.srcRect, before, g.dstRect), readChannel<T>(dstCh)));
    }
}

TYPED_TEST(ScaleNearestTyped, UniformSourceGivesSharedConstantTiles)
{
    using T = TypeParam;
    const T v = std::is_integral<T>::value ? T(9) : T(0.7);
    DataChannel src(SizeT<int>(90, 77), typeCode<T>());
    src.fillRect(src.rect(), &v);
    // 200x130 takes 4 x 3 tiles, the last column 8 samples wide and the last row 2 high. The
    // partial tiles must be shared constants as well.
    DataChannel dst(SizeT<int>(200, 130), typeCode<T>());
    ASSERT_TRUE(scaleData<Nearest>(dst, src, dst.rect(), src.rect(), nullptr));
    SmartPtr<TileDescriptor> shared;
    // Fetches the cache's descriptor for this value. The loop below compares pointers, so a
    // destination tile that merely holds equal samples in its own storage would fail.
    MonotoneCache::getMonotone(shared, int(sizeof(T)), &v);
    for (int i = 0; i < dst.tileCount(); ++i)
        EXPECT_EQ(dst.tileAt(i).get(), shared.get()) << "tile " << i;
    EXPECT_TRUE(sameImage(Image<T>(200, 130, v), readChannel<T>(dst)));
}

TEST(ScaleNearest, PicksTheDocumentedSamples)
{
    struct Row {
        const char* name;
        int srcWidth;
        int dstWidth;
        std::vector<int> picked;
    };
    // For 3 to 2 the scale is 1.5, giving u = 0.25 and 1.75, hence 0 and 2. For 6 to 3 every u
    // ends in .5, so the row fixes how ties round: 0.5, 2.5 and 4.5 go to 1, 3 and 5.
    const Row rows[] = {
        {"4 to 2 picks 1 and 3", 4, 2, {1, 3}},
        {"2 to 4 repeats each sample", 2, 4, {0, 0, 1, 1}},
        {"3 to 2 picks 0 and 2", 3, 2, {0, 2}},
        {"scale 1 copies", 5, 5, {0, 1, 2, 3, 4}},
        {"6 to 3 picks the odd samples", 6, 3, {1, 3, 5}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Image<uint8_t> src(r.srcWidth, 1);
        // Starting at 10 keeps each sample distinct from the zeros of a fresh channel, so a
        // destination sample that was never written shows up.
        for (int x = 0; x < r.srcWidth; ++x)
            src.at(x, 0) = uint8_t(10 + x);
        DataChannel s = makeChannel(src);
        DataChannel d(SizeT<int>(r.dstWidth, 1), ctUInt8);
        ASSERT_TRUE(scaleData<Nearest>(d, s, d.rect(), s.rect(), nullptr));
        Image<uint8_t> expected(r.dstWidth, 1);
        for (int x = 0; x < r.dstWidth; ++x)
            expected.at(x, 0) = uint8_t(10 + r.picked[size_t(x)]);
        EXPECT_TRUE(sameImage(expected, readChannel<uint8_t>(d)));
    }
}

TEST(ScaleNearest, CopiesFloatBitsUnchanged)
{
    Image<float> src(3, 1);
    // Negative zero equals 0.0 under ==, and a NaN equals nothing, not even itself. Only a
    // comparison of the bits can show that these samples came through unchanged.
    src.px = {-0.0f, std::nanf("0x123"), std::numeric_limits<float>::infinity()};
    DataChannel s = makeChannel(src);
    DataChannel d(SizeT<int>(3, 1), ctFloat);
    ASSERT_TRUE(scaleData<Nearest>(d, s, d.rect(), s.rect(), nullptr));
    EXPECT_TRUE(sameImage(src, readChannel<float>(d)));
}

TEST(ScaleNearestMap, VectorLoopEqualsScalarLoop)
{
    struct Row {
        const char* name;
        int srcLength;
        int dstLength;
        // First destination position to compute. It lets a row test the far end of a long axis
        // without mapping all of it.
        int first;
    };
    const Row rows[] = {
        {"reduce", 1000, 333, 0},
        {"enlarge", 3, 1000, 0},
        {"scale 1", 77, 77, 5},
        {"long source", 262144, 1000, 900},
        {"near the int limit", INT_MAX, 3, 0},
        {"huge enlargement", 1, INT_MAX, INT_MAX - 200},
        // The last positions reach 2^31 in single precision, past every int.
        {"huge reduction, last positions", INT_MAX, INT_MAX - 1, INT_MAX - 130},
    };
    // The default-constructed style of random input is avoided by a fixed seed, so a failing pair
    // of lengths comes back on the next run.
    std::mt19937 rng(17);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const float scale = float(r.srcLength) / float(r.dstLength);
        // 131 is not a multiple of four, so most long rows leave a tail of three positions. Near
        // the end of an axis the count shrinks: the row starting at INT_MAX - 130 has 129
        // positions left.
        const int count = std::min(131, r.dstLength - r.first);
        // -7 can never be a valid index, so it marks entries that were not written.
        std::vector<int> vec(size_t(count), -7), ref(size_t(count), -7);
        const int n = nearestIndicesVector(vec.data(), r.first, count, scale, r.srcLength);
        // The vector loop handles whole groups of four and returns how many positions it filled,
        // leaving the rest to the caller. 131 gives 128, and the row with only 3 positions gives
        // 0.
        EXPECT_EQ(n, count & ~3);
        nearestIndicesScalar(ref.data(), r.first, count, scale, r.srcLength);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(vec[size_t(i)], ref[size_t(i)]) << "position " << r.first + i;
        for (int i = n; i < count; ++i)
            EXPECT_EQ(vec[size_t(i)], -7) << "written past the vector part at " << i;
        // Indices must stay inside the source even where float is too coarse to tell neighbours
        // apart: float(INT_MAX) is already 2^31. An index outside the range would read past the
        // source.
        for (int i = 0; i < count; ++i) {
            ASSERT_GE(ref[size_t(i)], 0);
            ASSERT_LT(ref[size_t(i)], r.srcLength);
        }
        // Where single precision resolves the positions, the map is the formula.
        if (r.srcLength < (1 << 22) && r.dstLength < (1 << 22)) {
            // Below 2^22 neighbouring floats are at most 0.25 apart, so j + 0.5 is exact. Longer
            // axes are left out because nearestIndex does not limit its result to the source.
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(ref[size_t(i)], nearestIndex(r.first + i, r.srcLength, r.dstLength)) << i;
        }
    }
    // Random lengths and scales.
    for (int k = 0; k < 2000; ++k) {
        const int m = 1 + int(rng() % 100000);
        const int n = 1 + int(rng() % 100000);
        // Taking first below n leaves at least one position, so count runs from 1 to 64. With
        // fewer than four, the vector part returns 0 and nothing is compared.
        const int first = int(rng() % unsigned(n));
        const int count = std::min(64, n - first);
        const float scale = float(m) / float(n);
        // The static_cast is needed: with size_t(count) as the only argument, the line would
        // declare functions instead of vectors. The vectors above escape this through their second
        // argument.
        std::vector<int> vec(static_cast<size_t>(count)), ref(static_cast<size_t>(count));
        const int done = nearestIndicesVector(vec.data(), first, count, scale, m);
        nearestIndicesScalar(ref.data(), first, count, scale, m);
        for (int i = 0; i < done; ++i)
            ASSERT_EQ(vec[size_t(i)], ref[size_t(i)]) << m << " to " << n << " at " << first + i;
    }
}

// ---- The dispatcher ---------------------------------------------------------------------

TEST(ScaleDataDispatch, EmptyRectanglesOrClipsReturnTrueUntouched)
{
    struct Row {
        const char* name;
        RectT<int> srcRect;
        RectT<int> dstRect;
    };
    const Row rows[] = {
        {"empty source rectangle", {10, 10, 10, 20}, {0, 0, 20, 20}},
        {"source rectangle outside the channel", {100, 0, 150, 40}, {0, 0, 20, 20}},
        {"empty destination rectangle", {0, 0, 40, 40}, {5, 5, 5, 9}},
        {"destination rectangle outside the channel", {0, 0, 40, 40}, {-30, 0, -1, 20}},
        {"inverted source rectangle", {30, 30, 10, 10}, {0, 0, 20, 20}},
    };
    const Image<uint8_t> src = patternImage<uint8_t>(60, 50, 1);
    const Image<uint8_t> before = patternImage<uint8_t>(30, 30, 2);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Values 6 and 7 are no methods, yet they must return true here, because the rectangles
        // are tested before the method.
        for (int m = 0; m <= 7; ++m) {
            DataChannel s = makeChannel(src);
            DataChannel d = makeChannel(before);
            RecordingProgress progress;
            EXPECT_TRUE(scaleData(ScalingMethod(m), d, s, r.dstRect, r.srcRect, &progress)) << "method " << m;
            EXPECT_TRUE(sameImage(before, readChannel<uint8_t>(d))) << "method " << m;
            EXPECT_EQ(progress.steps, 0);
        }
    }
}

TEST(ScaleDataDispatch, EmptyChannelsReturnTrue)
{
    // Both rectangles in the calls below have samples, but clipping against a channel of width 0
    // leaves nothing to do.
    DataChannel empty(SizeT<int>(0, 10), ctUInt8);
    DataChannel other(SizeT<int>(10, 10), ctUInt8);
    EXPECT_TRUE(scaleData(Bicubic, other, empty, RectT<int>(0, 0, 10, 10), RectT<int>(0, 0, 10, 10), nullptr));
    EXPECT_TRUE(scaleData(Bicubic, empty, other, RectT<int>(0, 0, 10, 10), RectT<int>(0, 0, 10, 10), nullptr));
}

TEST(ScaleDataDispatch, MethodOutsideTheRangeThrowsAfterTheRectangleTests)
{
    DataChannel s(SizeT<int>(20, 20), ctUInt8);
    DataChannel d(SizeT<int>(10, 10), ctUInt8);
    // Valid methods run from 0 to 5, so 6 and -1 are the nearest values outside on either side.
    for (int m : {6, 7, -1, 1000, INT_MIN}) {
        SCOPED_TRACE(m);
        EXPECT_TRUE(scaleData(ScalingMethod(m), d, s, d.rect(), RectT<int>(0, 0, 0, 0), nullptr));
        try {
            scaleData(ScalingMethod(m), d, s, d.rect(), s.rect(), nullptr);
            // Reached only if the call returns. The failure is recorded without throwing, so the
            // remaining values are still tried.
            ADD_FAILURE() << "no exception";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Unexpected ScalingMethod");
        }
    }
}

TEST(ScaleDataDispatch, OneChannelWithOverlappingRectanglesIsRefused)
{
    const Image<uint16_t> img = patternImage<uint16_t>(120, 80, 6);
    for (int m = 0; m <= 5; ++m) {
        SCOPED_TRACE(m);
        // Right and bottom edges are exclusive, so the source columns [0, 60) and the destination
        // columns [59, 89) meet in column 59, over rows 0 to 39.
        DataChannel ch = makeChannel(img);
        // One shared sample: (59, 0).
        EXPECT_FALSE(scaleData(ScalingMethod(m), ch, ch, RectT<int>(59, 0, 89, 40), RectT<int>(0, 0, 60, 80), nullptr));
        EXPECT_TRUE(sameImage(img, readChannel<uint16_t>(ch)));
    }
}

TEST(ScaleDataDispatch, OneChannelWithTouchingRectanglesRuns)
{
    const Image<uint16_t> img = patternImage<uint16_t>(120, 80, 7);
    {
        // The reduction of [60, 120) lands at [30, 60): its right edge touches the
        // source's left edge.
        const RectT<int> srcRect(60, 0, 120, 80);
        DataChannel ch = makeChannel(img);
        ASSERT_TRUE(scaleData(HalfAverage, ch, ch, halfOf(srcRect), srcRect, nullptr));
        // The untouched image serves as source and starting destination, which is valid because
        // the rectangles share no sample. They do share tiles: columns 30 to 59 are written and 60
        // to 63 read in the same tile column, so a write must not disturb its neighbours.
        EXPECT_TRUE(sameImage(referenceHalf(false, img, srcRect, img), readChannel<uint16_t>(ch)));
    }
    {
        // The mirrored arrangement: the source ends at column 60, where the destination begins.
        const RectT<int> srcRect(0, 0, 60, 80);
        const RectT<int> dstRect(60, 0, 90, 40);
        DataChannel ch = makeChannel(img);
        ASSERT_TRUE(scaleData(Nearest, ch, ch, dstRect, srcRect, nullptr));
        EXPECT_TRUE(sameImage(referenceNearest(img, srcRect, img, dstRect), readChannel<uint16_t>(ch)));
    }
}

TEST(ScaleDataDispatch, UnsupportedOrMismatchedSampleTypesAreRefused)
{
    struct Row {
        const char* name;
        int srcType;
        int dstType;
    };
    const Row rows[] = {
        {"raw 3-byte elements", 3, 3},
        {"8-bit into 16-bit", ctUInt8, ctUInt16},
        {"float into double", ctFloat, ctDouble},
        {"double into 8-bit", ctDouble, ctUInt8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        for (int m = 0; m <= 5; ++m) {
            DataChannel s(SizeT<int>(100, 80), r.srcType);
            // Eight bytes cover the largest element in the table, a double, so the same buffer
            // serves every source type.
            const unsigned char one[8] = {1, 1, 1, 1, 1, 1, 1, 1};
            // Only the left half is filled, so the source is not constant, and its ones would
            // stand out in a destination that starts as zeros.
            s.fillRect(RectT<int>(0, 0, 50, 80), one);
            DataChannel d(SizeT<int>(50, 40), r.dstType);
            RecordingProgress progress;
            // Box reduction, Nearest-compatible and 2:1 rectangles at once.
            EXPECT_FALSE(scaleData(ScalingMethod(m), d, s, RectT<int>(0, 0, 50, 40), s.rect(), &progress))
                << "method " << m;
            unsigned char zero[8] = {};
            unsigned char value[8];
            // A destination that was never written is still constant zero. Only elementSize()
            // bytes of the value are compared next, since the element may be shorter than the
            // buffer.
            EXPECT_TRUE(d.isMonotone(value));
            EXPECT_EQ(std::memcmp(value, zero, size_t(d.elementSize())), 0) << "method " << m << " wrote";
            EXPECT_EQ(progress.steps, 0);
            EXPECT_TRUE(progress.stages.empty());
        }
    }
}

TEST(ScaleDataDispatch, RectanglesWiderThanAnIntAreRefused)
{
    DataChannel s(SizeT<int>(100, 100), ctUInt8);
    DataChannel d(SizeT<int>(100, 100), ctUInt8);
    // The width is INT_MAX - (INT_MIN + 1) = 2^32 - 2, which overflows an int. The rectangle still
    // overlaps the channel, so the test for empty clips does not answer first.
    const RectT<int> huge(INT_MIN + 1, 0, INT_MAX, 100);
    for (ScalingMethod m : {Nearest, Bilinear, Bicubic, BoxAverage}) {
        EXPECT_FALSE(scaleData(m, d, s, d.rect(), huge, nullptr)) << m;
        EXPECT_FALSE(scaleData(m, d, s, huge, s.rect(), nullptr)) << m;
    }
}

// ---- Progress and cancellation of every method ------------------------------------------

namespace {

struct ProgressCase {
    ScalingMethod method;
    RectT<int> dstRect;
};

// 200x150 source; 2:1 reductions to 100x75, the others to 130x90 (a reduction,
// so that BoxAverage averages). Source tiles: 4 x 3; destination tiles: 3 x 2.
const ProgressCase kProgressCases[] = {
    {HalfAverage, {0, 0, 100, 75}}, {HalfPick, {0, 0, 100, 75}}, {Nearest, {0, 0, 130, 90}},
    {Bilinear, {0, 0, 130, 90}},    {Bicubic, {0, 0, 130, 90}},  {BoxAverage, {0, 0, 130, 90}},
};

bool isHalf(ScalingMethod m)
{
    return m == HalfAverage || m == HalfPick;
}

// The destination samples written by the first `units` units of work.
RectT<int> unitArea(ScalingMethod m, int unit, const RectT<int>& dstRect)
{
    // The result is the area of a single unit, numbered row by row. A 64-sample source tile
    // reduces to 32 samples, and the intersection trims the edges: unit 3 covers columns 96 to 99
    // of a 100-wide destination.
    if (isHalf(m)) {
        const int tx = unit % 4, ty = unit / 4;  // source tiles, 4 across
        return RectT<int>(tx * 32, ty * 32, tx * 32 + 32, ty * 32 + 32).intersected(dstRect);
    }
    const int tx = unit % 3, ty = unit / 3;  // destination tiles, 3 across
    return RectT<int>(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64).intersected(dstRect);
}

} // namespace

TEST(ScaleProgress, TotalsStepsAndStages)
{
    const Image<uint8_t> src = patternImage<uint8_t>(200, 150, 21);
    for (const ProgressCase& c : kProgressCases) {
        SCOPED_TRACE(c.method);
        DataChannel s = makeChannel(src);
        DataChannel d(SizeT<int>(c.dstRect.right, c.dstRect.bottom), ctUInt8);
        RecordingProgress progress;
        ASSERT_TRUE(scaleData(c.method, d, s, c.dstRect, s.rect(), &progress));
        // The reductions count source tiles, 4 x 3 = 12. The other methods count destination
        // samples, 130 x 90 = 11700, but report them in one step for each of the 6 destination
        // tiles, so units and steps differ.
        const int expectedTotal = isHalf(c.method) ? 12 : 130 * 90;
        EXPECT_EQ(progress.lastTotal, expectedTotal);
        EXPECT_EQ(progress.units, expectedTotal);
        EXPECT_EQ(progress.steps, isHalf(c.method) ? 12 : 6);
        EXPECT_EQ(progress.depthDuringSteps, 1) << "steps outside the method's own stage";
        EXPECT_TRUE(progress.stages.empty()) << "stage left open";
        EXPECT_DOUBLE_EQ(progress.value, 1.0);
    }
}

TEST(ScaleProgress, CancelStopsAfterTheCurrentUnit)
{
    const Image<uint8_t> src = patternImage<uint8_t>(200, 150, 22, false);
    const Image<uint8_t> before = patternImage<uint8_t>(130, 90, 23, false);
    struct Row {
        const char* name;
        bool cancelBefore;  // else cancelled during the first step
        int unitsWritten;
    };
    // Cancelling takes effect after a unit is written and before its step is reported. A flag set
    // in advance therefore still lets one unit through, and a flag set during the first step lets
    // the second through.
    const Row rows[] = {{"cancelled before the call", true, 1}, {"cancelled after the first unit", false, 2}};
    for (const Row& r : rows) {
        for (const ProgressCase& c : kProgressCases) {
            SCOPED_TRACE(std::string(r.name) + ", method " + std::to_string(c.method));
            DataChannel s = makeChannel(src);
            DataChannel full = makeChannel(before);
            // An uncancelled run supplies the expected samples, so this test checks where writing
            // stopped and leaves the values themselves to the other tests.
            ASSERT_TRUE(scaleData(c.method, full, s, c.dstRect, s.rect(), nullptr));
            const Image<uint8_t> complete = readChannel<uint8_t>(full);

            DataChannel d = makeChannel(before);
            RecordingProgress progress;
            progress.cancel.store(r.cancelBefore);
            progress.cancelOnFirstStep = !r.cancelBefore;
            EXPECT_FALSE(scaleData(c.method, d, s, c.dstRect, s.rect(), &progress));
            // The last unit written is never reported, so the steps number one less than the
            // units.
            EXPECT_EQ(progress.steps, r.unitsWritten - 1);
            EXPECT_TRUE(progress.stages.empty()) << "stage left open";

            // Starts from the old contents and overlays the finished units. Any sample written
            // beyond them makes the comparison fail.
            Image<uint8_t> expected = before;
            for (int u = 0; u < r.unitsWritten; ++u) {
                const RectT<int> a = unitArea(c.method, u, c.dstRect);
                for (int y = a.top; y < a.bottom; ++y)
                    for (int x = a.left; x < a.right; ++x)
                        expected.at(x, y) = complete.at(x, y);
            }
            EXPECT_TRUE(sameImage(expected, readChannel<uint8_t>(d)));
        }
    }
}

TEST(ScaleProgress, TotalsBeyondTheIntRangeAreScaledDown)
{
    // 65536 x 32769 samples: more than INT_MAX, held in constant tiles.
    const SizeT<int> size(65536, 32769);
    // Widening before the multiplication matters: 65536 x 32769 = 2147549184 does not fit in an
    // int.
    const int64_t samples = int64_t(size.width) * size.height;
    ASSERT_GT(samples, int64_t(INT_MAX));
    DataChannel src(size, ctUInt8);
    const uint8_t seven = 7;
    src.fillRect(src.rect(), &seven);
    DataChannel dst(size, ctUInt8);
    RecordingProgress progress;
    ASSERT_TRUE(scaleData(Nearest, dst, src, dst.rect(), src.rect(), &progress));
    // One halving is enough to bring the total to 1073774592, within the int range.
    EXPECT_EQ(progress.lastTotal, int(samples >> 1));
    // The steps must add up to the halved total exactly. Full tiles hold 4096 samples and those in
    // the one-row bottom strip 64, both even, so halving tile by tile loses nothing.
    EXPECT_EQ(progress.units, samples >> 1);
    uint8_t v = 0;
    EXPECT_TRUE(dst.isMonotone(&v));
    EXPECT_EQ(v, 7);
}

} // namespace ScaleDataTestFile
