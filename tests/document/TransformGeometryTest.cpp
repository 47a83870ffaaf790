/*
 * Checks the geometry around affine and projective transforms, and the in-place box averaging that
 * shrinks images, against small hand-worked tables. The placement tests map source content into a
 * document; the source-rectangle tests go the other way, with a matrix from target to source and
 * its inverse, which has to be computed first. The box tests compare reduced buffers with plain
 * averages, or one form of the reduction with another on the same random data.
 */
#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "datastorage/core/Region.h"
#include "document/BoxReduce.h"
#include "document/DocXForm.h"
#include "document/TransformGeometry.h"

namespace TransformGeometryTestFile {

using namespace Ombri;
using namespace Ombri::Document;
// Not the document's own Detail, which another file's headers may bring in.
namespace Detail = Ombri::Detail;

namespace {

// A point maps as x' = m[0] x + m[3] y + m[6] and y' = m[1] x + m[4] y + m[7], so the shift sits
// in m[6] and m[7]. Entries not set here keep the identity values of a default-constructed
// transform.
tAffineTransform<double> scaleShift(double s, double dx, double dy)
{
    tAffineTransform<double> t;
    t.m[0] = s;
    t.m[4] = s;
    t.m[6] = dx;
    t.m[7] = dy;
    return t;
}

} // namespace

TEST(DocXForm, ContentsResizeAndPivot)
{
    sDocXForm x;
    EXPECT_TRUE(x.IsEmpty());
    x.ContentsResize(PointT<int>(10, 20), SizeT<int>(100, 50));
    EXPECT_FALSE(x.IsEmpty());
    // The contents pivot is half the size, and the image pivot is that plus the position: 10 + 50
    // = 60 and 20 + 25 = 45.
    EXPECT_EQ(x.contentsPivot, PointT<double>(50, 25));
    EXPECT_EQ(x.imagePivot, PointT<double>(60, 45));
    const PointT<double> p = x.matrix.map(PointT<double>(0, 0));
    EXPECT_DOUBLE_EQ(p.x, 10);
    EXPECT_DOUBLE_EQ(p.y, 20);

    // A quarter turn makes the 100 x 50 contents a 50 x 100 box, so the pivot at its centre moves
    // to (25, 50). Sine and cosine of 90 degrees are inexact in floating point, hence the
    // tolerance.
    sDocXForm r;
    r.angle = 90.0f;
    r.contents = RectT<int>(0, 0, 100, 50);
    r.contentsPivot = PointT<double>(50, 25);
    const PointT<double> q = r.PivotInImage();
    EXPECT_NEAR(q.x, 25, 1e-9);
    EXPECT_NEAR(q.y, 50, 1e-9);

    // Scale and angle differ from the identity by 1e-7, yet the pivot must come out as (5, 5) with
    // no tolerance in the test.
    sDocXForm tiny;
    tiny.contents = RectT<int>(0, 0, 10, 10);
    tiny.contentsPivot = PointT<double>(5, 5);
    tiny.scaleX = 1 + 1e-7;
    tiny.angle = 1e-7f;
    EXPECT_EQ(tiny.PivotInImage(), PointT<double>(5, 5));

    const RectT<double> in(1, 2, 3, 4);
    EXPECT_EQ(sDocXForm().ContentsToImage(in), in);

    sDocXForm flat;
    flat.ContentsResize(PointT<int>(0, 0), SizeT<int>(10, 10));
    flat.scaleX = 0;
    // scaleX was written directly, so the matrices have to be rebuilt before IsInvertible is
    // asked. A zero x scale flattens the contents to a line, which cannot be undone.
    flat.UpdateMatrices();
    EXPECT_FALSE(flat.IsInvertible());
}

TEST(TransformGeometry, MapRectAndScale)
{
    RectT<double> out;
    Detail::MapRectByMatrix(tAffineTransform<double>(), RectT<double>(1, 2, 30, 40), out);
    EXPECT_EQ(out, RectT<double>(1, 2, 30, 40));
    tAffineTransform<double> nearAffine;
    // A last entry this close to 1 must count as affine: dividing by it would give about 9.999999
    // instead of 10.
    nearAffine.m[8] = 1 + 1e-7;
    Detail::MapRectByMatrix(nearAffine, RectT<double>(0, 0, 10, 10), out);
    EXPECT_EQ(out, RectT<double>(0, 0, 10, 10));
    // Integer rectangles: the extreme edges are taken exactly, mapped, and the
    // box of the four corners kept (a quarter turn swaps the axes).
    tAffineTransform<double> turn;
    turn.m[0] = 0;
    turn.m[1] = 1;
    turn.m[3] = -1;
    turn.m[4] = 0;
    // The matrix sends (x, y) to (-y, x), so y from 2 to 40 becomes x from -40 to -2, and the x
    // range becomes the y range. Both int extremes are exact as doubles, but the rectangle's width
    // would not fit an int.
    Detail::MapRectByMatrix(turn, RectT<int>(INT_MIN, 2, INT_MAX, 40), out);
    EXPECT_EQ(out, RectT<double>(-40, double(INT_MIN), -2, double(INT_MAX)));
    double sx, sy;
    // False does not mean failure here: sx and sy hold valid scales after the call.
    EXPECT_FALSE(GetTransformScale(tAffineTransform<double>(), sx, sy));
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(sy, 1);
    EXPECT_FALSE(GetTransformScale(scaleShift(0.25, 3, 4), sx, sy));
    EXPECT_DOUBLE_EQ(sx, 0.25);
    // A scale of 0 makes the determinant 0, so there is no inverse to return.
    tAffineTransform<double> singular = scaleShift(0, 1, 1), inv;
    EXPECT_FALSE(InvertTransform(singular, inv));
}

// In the first row the content's union with the 100 x 100 document starts at x = -10, which moves
// out to the grid line -64. The width becomes 100 + 64 = 164, and the content sits at -10 + 64 =
// 54 in the new area. With clip set, the document area is kept and the offset may be negative.
TEST(TransformGeometry, PlacementTable)
{
    struct Row {
        const char* name;
        RectT<int> source;
        tAffineTransform<double> t;
        bool clip;
        SizeT<int> doc;
        // The expected offset is the top-left corner of bounds minus origin, as in 70 - 64 = 6 for
        // the last row.
        RectT<int> bounds;
        SizeT<int> size;
        PointT<int> origin, offset;
    } rows[] = {
        {"union with the document, grid aligned", {0, 0, 60, 115}, scaleShift(1, -10, 5), false, {100, 100},
         {-10, 5, 50, 120}, {164, 120}, {-64, 0}, {54, 5}},
        {"clip: document area, no alignment", {0, 0, 60, 115}, scaleShift(1, -10, 5), true, {100, 100},
         {-10, 5, 50, 120}, {100, 100}, {0, 0}, {-10, 5}},
        {"near-integer bounds snap", {0, 0, 7, 7}, scaleShift(3.0 - 1e-9, 0.0000001, 0), false, {100, 100},
         {0, 0, 21, 21}, {100, 100}, {0, 0}, {0, 0}},
        {"a collapsed span covers one pixel", {0, 0, 0, 10}, scaleShift(1, 4, 0), false, {50, 50},
         {4, 0, 5, 10}, {50, 50}, {0, 0}, {4, 0}},
        {"empty target: content at its top-left", {0, 0, 30, 20}, scaleShift(1, 70, 10), false, {0, 0},
         {70, 10, 100, 30}, {30 + 6, 20 + 10}, {64, 0}, {6, 10}},
    };
    for (const Row& r : rows) {
        RectT<int> b;
        // This argument goes in as the document size and comes back as the size of the new area,
        // so it is set afresh for each row.
        SizeT<int> size = r.doc;
        PointT<int> origin, offset;
        ASSERT_TRUE(CalcTransformPlacement(r.source, r.t, r.clip, b, size, origin, offset)) << r.name;
        EXPECT_EQ(b, r.bounds) << r.name;
        EXPECT_EQ(size, r.size) << r.name;
        EXPECT_EQ(origin, r.origin) << r.name;
        EXPECT_EQ(offset, r.offset) << r.name;
    }
}

TEST(TransformGeometry, PlacementRefusesWhatCannotBeStored)
{
    RectT<int> b;
    SizeT<int> size(100, 100);
    PointT<int> origin, offset;
    // The right edge maps to 10 * 1e9 = 1e10, above the int maximum of 2147483647, so no integer
    // bounds can hold it.
    EXPECT_FALSE(CalcTransformPlacement(RectT<int>(0, 0, 10, 10), scaleShift(1e9, 0, 0), false, b, size, origin,
                                        offset));
    tAffineTransform<double> nan = scaleShift(std::nan(""), 0, 0);
    // NaN compares false with both limits of a range, so a check has to be written to refuse it
    // before the conversion to int, which is undefined for NaN.
    EXPECT_FALSE(CalcTransformPlacement(RectT<int>(0, 0, 10, 10), nan, false, b, size, origin, offset));
    // A projective transform whose clipped projection is empty gives {0, 0, 1, 1}.
    tAffineTransform<double> p = scaleShift(1, 500, 500);
    p.m[2] = 0.001;
    size = SizeT<int>(100, 100);
    // The corner (0, 0) maps to (500, 500) and (10, 10) to 510 / 1.01, about 505, so nothing of
    // the content falls in the 100 x 100 document.
    ASSERT_TRUE(CalcTransformPlacement(RectT<int>(0, 0, 10, 10), p, true, b, size, origin, offset));
    EXPECT_EQ(b, RectT<int>(0, 0, 1, 1));
}

TEST(TransformGeometry, SourceRectTable)
{
    struct Row {
        const char* name;
        RectT<int> target;
        tAffineTransform<double> t;
        RectT<int> expected;
    } rows[] = {
        {"identity", {0, 0, 64, 64}, tAffineTransform<double>(), {0, 0, 65, 65}},
        {"half-pixel shift", {0, 0, 64, 64}, scaleShift(1, 0.5, 0.5), {0, 0, 65, 65}},
        {"scale 2", {0, 0, 10, 10}, scaleShift(2, 0, 0), {0, 0, 21, 21}},
    };
    for (const Row& r : rows) {
        tAffineTransform<double> inv;
        ASSERT_TRUE(InvertTransform(r.t, inv));
        // The expected right and bottom edges equal the floor of the mapped edge plus one: 64
        // gives 65, 64.5 gives 65, and 2 * 10 = 20 gives 21.
        EXPECT_EQ(GetTransformSourceRect(r.target, RectT<int>(0, 0, 1000, 1000), r.t, inv), r.expected) << r.name;
    }
    // Across the horizon the result is the projected bounds, limited by the clip.
    tAffineTransform<double> p;
    p.m[2] = -0.01;  // w = 1 - 0.01 x: the horizon at x = 100
    tAffineTransform<double> inv;
    ASSERT_TRUE(InvertTransform(p, inv));
    // Target x runs from 0 to 200, so w changes sign inside the rectangle and its mapped corners
    // do not bound the source area.
    const RectT<int> r = GetTransformSourceRect(RectT<int>(0, 0, 200, 10), RectT<int>(0, 0, 300, 300), p, inv);
    EXPECT_FALSE(r.isEmpty());
    EXPECT_GE(r.left, 0);
    EXPECT_LE(r.right, 301);
}

// A target rectangle across the horizon of w = 1 - x / 100 (target x = 100): the
// fallback box is limited by the source clip, and still holds every sample of
// the clip that a point of the target maps to (checked on a fine grid of target
// points). Clips that straddle the source's own horizon (source x = -100) are
// answered with the whole clip where their image cannot be bounded.
TEST(TransformGeometry, SourceRectAcrossTheHorizonStaysInTheClip)
{
    tAffineTransform<double> p;
    p.m[2] = -0.01;
    tAffineTransform<double> inv;
    ASSERT_TRUE(InvertTransform(p, inv));
    struct Row {
        const char* name;
        RectT<int> target;
        RectT<int> clip;
        // In the first row, source x = 256 is reached at target x = 256 / 3.56, about 71.9, where
        // w is 0.281; target y = 64 maps there to about 227.8, hence the bottom edge 228. In the
        // third row the needed samples come from beyond the horizon: target x = 300 gives 300 / -2
        // = -150, and 320 gives about -145.5.
        RectT<int> expected;
    } rows[] = {
        // Source x from 177.8 (target x 64) to the clip's right edge.
        {"clip on the near side", {64, 0, 128, 64}, {0, 0, 256, 256}, {177, 0, 256, 228}},
        {"clip straddling, needed on the near side", {64, 0, 128, 64}, {-150, -128, 200, 128}, {-150, -128, 200, 128}},
        {"clip straddling, needed on the far side", {64, 0, 320, 64}, {-150, -128, 50, 128}, {-150, -128, 50, 128}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const RectT<int> got = GetTransformSourceRect(r.target, r.clip, p, inv);
        EXPECT_EQ(got, r.expected);
        EXPECT_TRUE(r.clip.contains(got));
        bool any = false;
        // The box starts inside out, so the first sample found sets all four edges.
        RectT<double> seen(1e300, 1e300, -1e300, -1e300);
        for (double y = r.target.top; y <= r.target.bottom; y += 0.5) {
            for (double x = r.target.left; x <= r.target.right; x += 0.5) {
                // The half-pixel grid hits x = 100 exactly, where w is 0 and the mapping would
                // divide by zero.
                if (1 - x / 100 == 0)
                    continue;
                const PointT<double> s = MapPoint(p, x, y);
                if (s.x < r.clip.left || s.x > r.clip.right || s.y < r.clip.top || s.y > r.clip.bottom)
                    continue;
                any = true;
                seen.left = std::min(seen.left, s.x);
                seen.top = std::min(seen.top, s.y);
                seen.right = std::max(seen.right, s.x);
                seen.bottom = std::max(seen.bottom, s.y);
            }
        }
        // Without a sample in the clip, the inside-out box would satisfy the four checks below and
        // the row would prove nothing.
        ASSERT_TRUE(any) << "each row needs some of its clip";
        EXPECT_LE(got.left, std::floor(seen.left));
        EXPECT_LE(got.top, std::floor(seen.top));
        EXPECT_GE(got.right, std::ceil(seen.right));
        EXPECT_GE(got.bottom, std::ceil(seen.bottom));
    }
}

// With false, the edges move outward to multiples of 64: 5 goes to 0, 70 to 128 and 10 to 64. With
// true, the bounds stay as they were.
TEST(TransformGeometry, AlignToGrid)
{
    Detail::tRegion<int> a;
    a = RectT<int>(5, 5, 70, 10);
    a.AlignToGrid(64, true);
    EXPECT_EQ(a.bounds(), RectT<int>(5, 5, 70, 10));
    Detail::tRegion<int> b;
    b = RectT<int>(5, 5, 70, 10);
    b.AlignToGrid(64, false);
    EXPECT_EQ(b.bounds(), RectT<int>(0, 0, 128, 64));
}

TEST(BoxReduce, CompactAndPitchKeepingFormsAgree)
{
    // 5 x 3 by (2, 2): 3 x 2 cells.
    std::vector<unsigned char> a = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    std::vector<unsigned char> b = a;
    std::vector<DataStorage::BoxAccumulator<unsigned char>> acc;
    // Both calls reduce in place. The first packs the cells into rows of 3; the second, with the
    // trailing 1, keeps the row length of 5, which is why the checks below index with different
    // pitches.
    DataStorage::BoxReduce<unsigned char>(2, 2, 5, 3, a.data(), acc);
    DataStorage::BoxReduce<unsigned char>(2, 2, 5, 3, b.data(), acc, 1);
    // Cells at the right and bottom edges divide by the samples they really have, and integer
    // means are truncated: (5 + 10) / 2 gives 7, and 15 stands alone.
    const unsigned char expected[6] = {(1 + 2 + 6 + 7) / 4, (3 + 4 + 8 + 9) / 4, (5 + 10) / 2, (11 + 12) / 2,
                                       (13 + 14) / 2, 15};
    for (int k = 0; k < 2; ++k)
        for (int l = 0; l < 3; ++l) {
            EXPECT_EQ(a[static_cast<size_t>(k * 3 + l)], expected[k * 3 + l]);
            EXPECT_EQ(b[static_cast<size_t>(k * 5 + l)], expected[k * 3 + l]);
        }
}

TEST(BoxReduce, SixteenBitSumsDoNotOverflow)
{
    // 65,538 samples of 65535 overflow an unsigned 32-bit sum; the mean stays 65535.
    const int w = 65538;
    // 65,537 samples would still fit, as 65537 * 65535 = 2^32 - 1. With one more, a 32-bit sum
    // would wrap to 65,534 and the mean would drop to 0.
    std::vector<unsigned short> buf(static_cast<size_t>(w), 65535);
    std::vector<DataStorage::BoxAccumulator<unsigned short>> acc;
    DataStorage::BoxReduce<unsigned short>(w, 1, w, 1, buf.data(), acc, 1);
    EXPECT_EQ(buf[0], 65535);
}

TEST(BoxReduce, AlphaWeightedMeans)
{
    // Two pixels: red 200 at alpha 255 and red 0 at alpha 0: the weighted mean is 200.
    std::vector<unsigned char> colour = {200, 0, 10, 30};
    const std::vector<unsigned char> alpha = {255, 0, 255, 255};
    std::vector<float> acc, weights;
    // The second cell has equal weights, so it is the plain mean (10 + 30) / 2 = 20. In the first,
    // an unweighted mean would let the clear pixel darken the red to 100.
    DataStorage::BoxReduceAlphaWeighted<unsigned char>(2, 1, 4, 1, colour.data(), acc, alpha.data(), weights);
    EXPECT_EQ(colour[0], 200);
    EXPECT_EQ(colour[1], 20);
    std::vector<unsigned char> a = alpha;
    std::vector<DataStorage::BoxAccumulator<unsigned char>> iacc;
    // Alpha itself takes the plain mean, (255 + 0) / 2 = 127 after truncation. It is reduced after
    // the colours, which need the full-size alpha as weights.
    DataStorage::BoxReduce<unsigned char>(2, 1, 4, 1, a.data(), iacc);
    EXPECT_EQ(a[0], 127);
}

namespace {

// Colour channels reduced together against each reduced alone (the one-channel
// weighted form), byte for byte: the first differing sample, or "".
template <class T>
std::string PlanarAgainstOneByOne(int fx, int fy, int width, int height, int outPitch, int alphaKind, unsigned seed)
{
    std::mt19937 rng(seed);
    const double top = std::is_floating_point<T>::value ? 1.0 : (sizeof(T) == 1 ? 255.0 : 65535.0);
    auto sample = [&](double v) { return std::is_floating_point<T>::value ? T(v) : T(std::lround(v * top)); };
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<T> alpha(count);
    for (size_t i = 0; i < count; ++i) {
        // One number is drawn per sample even where alphaKind ignores it, so the colours that
        // follow are the same for a given seed whatever the alpha kind.
        const double r = (rng() & 0xFFFF) / 65535.0;
        // 0: random; 1: clear rows between random ones (blocks below the weight
        // floor); 2: opaque.
        alpha[i] = sample(alphaKind == 2 ? 1.0 : (alphaKind == 1 && (i / static_cast<size_t>(width)) % 3 != 1 ? 0.0 : r));
    }
    std::vector<std::vector<T>> planar(3, std::vector<T>(count));
    for (auto& channel : planar)
        for (T& v : channel)
            v = sample((rng() & 0xFFFF) / 65535.0);
    // The copy must be taken before either form runs, because both overwrite their input.
    std::vector<std::vector<T>> alone = planar;
    // These scratch vectors pass from call to call, so later calls start with what an earlier one
    // left in them.
    std::vector<float> acc, weights;
    for (auto& channel : alone)
        DataStorage::BoxReduceWeightedInto<T>(fx, fy, width, height, channel.data(), acc, alpha.data(), weights, 1,
                                              outPitch);
    T* buffers[3] = {planar[0].data(), planar[1].data(), planar[2].data()};
    DataStorage::BoxReduceWeightedPlanar<T>(fx, fy, width, height, buffers, 3, alpha.data(), acc, weights,
                                            outPitch);
    // The full buffers are compared, not just the reduced cells, so both forms must also leave the
    // same values in the rest. Comparing bytes leaves no tolerance for float.
    for (int c = 0; c < 3; ++c)
        for (size_t i = 0; i < count; ++i)
            if (std::memcmp(&planar[static_cast<size_t>(c)][i], &alone[static_cast<size_t>(c)][i], sizeof(T)) != 0)
                return "channel " + std::to_string(c) + " sample " + std::to_string(i) + ": got " +
                       std::to_string(double(planar[static_cast<size_t>(c)][i])) + ", want " +
                       std::to_string(double(alone[static_cast<size_t>(c)][i]));
    return "";
}

} // namespace

TEST(BoxReduce, ChannelsReducedTogetherMatchEachAlone)
{
    struct Row {
        const char* name;
        int fx, fy, width, height;
        bool compact; // output pitch ceil(width / fx), else width
        int alphaKind;
    };
    const Row rows[] = {
        {"factor 1, nothing to merge", 1, 1, 9, 5, false, 0},
        {"2 x 2, odd edges", 2, 2, 17, 9, false, 0},
        {"8 x 8, shrink to 1/8 with partial cells", 8, 8, 203, 77, false, 0},
        {"8 x 8, compacted", 8, 8, 203, 77, true, 0},
        {"5 x 1, rows only", 5, 1, 41, 6, true, 0},
        {"1 x 6, columns only", 1, 6, 13, 40, false, 0},
        {"clear blocks below the weight floor", 3, 3, 31, 30, false, 1},
        {"opaque", 4, 4, 64, 64, true, 2},
    };
    unsigned seed = 15;
    for (const Row& r : rows) {
        // Rounding up keeps the partial cell at the right edge: 203 columns by 8 give (203 + 7) /
        // 8 = 26 cells.
        const int pitch8 = r.compact ? (r.width + r.fx - 1) / r.fx : r.width;
        EXPECT_EQ(PlanarAgainstOneByOne<unsigned char>(r.fx, r.fy, r.width, r.height, pitch8, r.alphaKind, ++seed), "")
            << r.name << ", 8-bit";
        EXPECT_EQ(PlanarAgainstOneByOne<unsigned short>(r.fx, r.fy, r.width, r.height, pitch8, r.alphaKind, ++seed), "")
            << r.name << ", 16-bit";
        EXPECT_EQ(PlanarAgainstOneByOne<float>(r.fx, r.fy, r.width, r.height, pitch8, r.alphaKind, ++seed), "")
            << r.name << ", float";
    }
}

} // namespace TransformGeometryTestFile
