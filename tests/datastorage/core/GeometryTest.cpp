#include <gtest/gtest.h>

#include "datastorage/core/AffineTransform.h"
#include "datastorage/core/Geometry.h"

#include <algorithm>
#include <ostream>
#include <random>

namespace GeometryTestFile {

using Ombri::tAffineTransform;
using Ombri::Detail::PointT;
using Ombri::Detail::RectT;
using Ombri::Detail::SizeT;

using Rect = RectT<int>;
using Point = PointT<int>;

namespace {

// The plainest meaning of a rectangle: the set of pixels it covers.
bool coversPixel(const Rect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

Rect randomRect(std::mt19937& rng)
{
    std::uniform_int_distribution<int> d(-4, 6);
    return Rect(d(rng), d(rng), d(rng), d(rng));
}

} // namespace

namespace {

struct EmptyCase {
    const char* name;
    Rect r;
    bool empty;
};

void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }

class GeometryEmpty : public ::testing::TestWithParam<EmptyCase> {};

} // namespace

TEST_P(GeometryEmpty, EmptyWhenNoPixel)
{
    const EmptyCase& c = GetParam();
    EXPECT_EQ(c.r.isEmpty(), c.empty);
    // Empty exactly when no pixel of a window around it is covered.
    bool anyPixel = false;
    for (int y = -10; y < 12; ++y)
        for (int x = -10; x < 12; ++x)
            anyPixel |= coversPixel(c.r, x, y);
    EXPECT_EQ(c.r.isEmpty(), !anyPixel);
}

INSTANTIATE_TEST_SUITE_P(
    GeometryRect, GeometryEmpty,
    ::testing::Values(EmptyCase{"ZeroWidth", Rect(5, 5, 5, 9), true},
                      EmptyCase{"AllZero", Rect(0, 0, 0, 0), true},
                      EmptyCase{"ZeroHeight", Rect(0, 5, 4, 5), true},
                      EmptyCase{"Inverted", Rect(3, 3, 2, 5), true},
                      EmptyCase{"InvertedVertically", Rect(0, 6, 4, 2), true},
                      EmptyCase{"OnePixel", Rect(0, 0, 1, 1), false},
                      EmptyCase{"NegativeCoordinates", Rect(-3, -3, -1, -1), false},
                      EmptyCase{"Wide", Rect(-10, 2, 11, 3), false}),
    [](const ::testing::TestParamInfo<EmptyCase>& i) { return std::string(i.param.name); });

TEST(GeometryRect, WidthHeightAndSize)
{
    const Rect r(2, 3, 7, 11);
    EXPECT_EQ(r.width(), 5);
    EXPECT_EQ(r.height(), 8);
    EXPECT_EQ(r.size(), SizeT<int>(5, 8));
    EXPECT_EQ(r.topLeft(), Point(2, 3));
}

TEST(GeometryRect, FromSize)
{
    EXPECT_EQ(Rect(SizeT<int>(640, 480)), Rect(0, 0, 640, 480));
    EXPECT_TRUE(Rect(SizeT<int>(0, 480)).isEmpty());
    const RectT<double> d(SizeT<double>(2.5, 1.5));
    EXPECT_EQ(d, RectT<double>(0.0, 0.0, 2.5, 1.5));
}

TEST(GeometryRect, EqualityComparesAllFields)
{
    const Rect r(1, 2, 3, 4);
    EXPECT_TRUE(r == Rect(1, 2, 3, 4));
    EXPECT_FALSE(r == Rect(0, 2, 3, 4));
    EXPECT_FALSE(r == Rect(1, 0, 3, 4));
    EXPECT_FALSE(r == Rect(1, 2, 0, 4));
    EXPECT_FALSE(r == Rect(1, 2, 3, 0));
    EXPECT_TRUE(r != Rect(1, 2, 3, 5));
    // Two empty rectangles are different values when their fields differ.
    EXPECT_FALSE(Rect(5, 5, 5, 9) == Rect(0, 0, 0, 0));
}

TEST(GeometryRect, IntersectClipsEachEdge)
{
    EXPECT_EQ(Rect(0, 0, 10, 10).intersected(Rect(5, -2, 20, 4)), Rect(5, 0, 10, 4));
    EXPECT_EQ(Rect(0, 0, 10, 10).intersected(Rect(2, 3, 4, 5)), Rect(2, 3, 4, 5));
    // Disjoint: the result is empty, with the clipped edges.
    const Rect disjoint = Rect(0, 0, 2, 2).intersected(Rect(5, 5, 8, 8));
    EXPECT_EQ(disjoint, Rect(5, 5, 2, 2));
    EXPECT_TRUE(disjoint.isEmpty());
    Rect inPlace(0, 0, 10, 10);
    Rect& ref = inPlace.intersect(Rect(1, 1, 3, 3));
    EXPECT_EQ(&ref, &inPlace);
    EXPECT_EQ(inPlace, Rect(1, 1, 3, 3));
}

TEST(GeometryRect, IntersectLeavesEmptyRectangleUnchanged)
{
    const Rect others[] = {Rect(0, 0, 100, 100), Rect(6, 6, 7, 7), Rect(-5, -5, 0, 0),
                           Rect(5, 5, 5, 9), Rect(0, 0, 0, 0)};
    for (const Rect& o : others) {
        Rect e(5, 5, 5, 9);
        e.intersect(o);
        EXPECT_EQ(e, Rect(5, 5, 5, 9)) << "clipped by " << ::testing::PrintToString(o);
        EXPECT_TRUE(e.isEmpty());
    }
}

TEST(GeometryRect, IntersectCoversCommonPixels)
{
    std::mt19937 rng(1234);
    for (int i = 0; i < 2000; ++i) {
        const Rect a = randomRect(rng), b = randomRect(rng);
        const Rect r = a.intersected(b);
        for (int y = -5; y < 8; ++y)
            for (int x = -5; x < 8; ++x) {
                const bool expected = !a.isEmpty() && coversPixel(a, x, y) && coversPixel(b, x, y);
                ASSERT_EQ(!r.isEmpty() && coversPixel(r, x, y), expected)
                    << ::testing::PrintToString(a) << " & " << ::testing::PrintToString(b)
                    << " at " << x << "," << y;
            }
        if (a.isEmpty()) {
            ASSERT_EQ(r, a);
        }
    }
}

TEST(GeometryRect, UniteWithEmptyOperandInEitherOrder)
{
    const Rect r(1, 2, 3, 4);
    const Rect empties[] = {Rect(5, 5, 5, 9), Rect(0, 0, 0, 0), Rect(-8, 20, -9, 30)};
    for (const Rect& e : empties) {
        EXPECT_EQ(r.united(e), r);
        EXPECT_EQ(e.united(r), r);
    }
    // An empty operand adds nothing, even to an empty target.
    EXPECT_EQ(Rect(5, 5, 5, 9).united(Rect(0, 0, 0, 0)), Rect(5, 5, 5, 9));
}

TEST(GeometryRect, UniteIsBoundingRectangle)
{
    EXPECT_EQ(Rect(0, 0, 2, 2).united(Rect(5, -1, 8, 1)), Rect(0, -1, 8, 2));
    Rect inPlace(3, 3, 4, 4);
    Rect& ref = inPlace.unite(Rect(1, 5, 2, 9));
    EXPECT_EQ(&ref, &inPlace);
    EXPECT_EQ(inPlace, Rect(1, 3, 4, 9));

    std::mt19937 rng(99);
    for (int i = 0; i < 2000; ++i) {
        const Rect a = randomRect(rng), b = randomRect(rng);
        Rect expected;
        if (b.isEmpty())
            expected = a;
        else if (a.isEmpty())
            expected = b;
        else
            expected = Rect(std::min(a.left, b.left), std::min(a.top, b.top),
                            std::max(a.right, b.right), std::max(a.bottom, b.bottom));
        ASSERT_EQ(a.united(b), expected)
            << ::testing::PrintToString(a) << " | " << ::testing::PrintToString(b);
        // Every pixel of either operand is covered by the union.
        const Rect u = a.united(b);
        for (int y = -5; y < 8; ++y)
            for (int x = -5; x < 8; ++x)
                if (coversPixel(a, x, y) || coversPixel(b, x, y)) {
                    ASSERT_TRUE(coversPixel(u, x, y));
                }
    }
}

TEST(GeometryRect, TranslateAndBack)
{
    Rect r(1, 2, 3, 4);
    EXPECT_EQ(r.translated(Point(10, -20)), Rect(11, -18, 13, -16));
    Rect& ref = r.translate(Point(-1, 5));
    EXPECT_EQ(&ref, &r);
    EXPECT_EQ(r, Rect(0, 7, 2, 9));
    r.translateBack(Point(-1, 5));
    EXPECT_EQ(r, Rect(1, 2, 3, 4));
    // An empty rectangle moves like any other.
    EXPECT_EQ(Rect(5, 5, 5, 9).translated(Point(1, 1)), Rect(6, 6, 6, 10));
}

namespace {

struct ContainsCase {
    const char* name;
    Rect a;
    Rect b;
    bool contains;
};

void PrintTo(const ContainsCase& c, std::ostream* os) { *os << c.name; }

class GeometryContains : public ::testing::TestWithParam<ContainsCase> {};

} // namespace

TEST_P(GeometryContains, ComparesEdges)
{
    const ContainsCase& c = GetParam();
    EXPECT_EQ(c.a.contains(c.b), c.contains);
}

INSTANTIATE_TEST_SUITE_P(
    GeometryRect, GeometryContains,
    ::testing::Values(ContainsCase{"Itself", Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), true},
                      ContainsCase{"Inside", Rect(0, 0, 10, 10), Rect(2, 3, 4, 5), true},
                      ContainsCase{"TouchingRightBottom", Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), true},
                      ContainsCase{"PastLeft", Rect(0, 0, 10, 10), Rect(-1, 0, 5, 5), false},
                      ContainsCase{"PastTop", Rect(0, 0, 10, 10), Rect(0, -1, 5, 5), false},
                      ContainsCase{"PastRight", Rect(0, 0, 10, 10), Rect(5, 5, 11, 10), false},
                      ContainsCase{"PastBottom", Rect(0, 0, 10, 10), Rect(5, 5, 10, 11), false},
                      ContainsCase{"Larger", Rect(2, 2, 4, 4), Rect(0, 0, 10, 10), false},
                      ContainsCase{"EmptyWithEdgesInside", Rect(0, 0, 10, 10), Rect(2, 2, 2, 2), true},
                      ContainsCase{"EmptyWithEdgesOutside", Rect(0, 0, 10, 10), Rect(20, 20, 20, 20), false}),
    [](const ::testing::TestParamInfo<ContainsCase>& i) { return std::string(i.param.name); });

TEST(GeometryRect, DoubleRectangles)
{
    RectT<double> r(0.5, 0.5, 2.5, 1.5);
    EXPECT_FALSE(r.isEmpty());
    EXPECT_EQ(r.width(), 2.0);
    EXPECT_EQ(r.intersected(RectT<double>(1.0, 0.0, 4.0, 1.0)), RectT<double>(1.0, 0.5, 2.5, 1.0));
    EXPECT_EQ(r.united(RectT<double>(-1.0, 1.0, 0.0, 2.0)), RectT<double>(-1.0, 0.5, 2.5, 2.0));
    EXPECT_TRUE(RectT<double>(1.0, 1.0, 1.0, 2.0).isEmpty());
}

TEST(GeometryPoint, ArithmeticAndEquality)
{
    EXPECT_EQ(Point(1, 2) + Point(3, -5), Point(4, -3));
    EXPECT_EQ(Point(1, 2) - Point(3, -5), Point(-2, 7));
    EXPECT_NE(Point(1, 2), Point(2, 1));
    EXPECT_EQ(PointT<float>(0.5f, 1.0f) + PointT<float>(0.25f, 0.0f), PointT<float>(0.75f, 1.0f));
    EXPECT_EQ(SizeT<int>(), SizeT<int>(0, 0));
    EXPECT_NE(SizeT<double>(1.0, 2.0), SizeT<double>(2.0, 1.0));
}

// ---------------------------------------------------------------- transforms

namespace {

// x' = m0 x + m3 y + m6, y' = m1 x + m4 y + m7, w = m2 x + m5 y + m8.
PointT<double> referenceMap(const double (&m)[9], double x, double y, bool divide)
{
    const double xp = m[0] * x + m[3] * y + m[6];
    const double yp = m[1] * x + m[4] * y + m[7];
    if (!divide)
        return PointT<double>(xp, yp);
    const double w = m[2] * x + m[5] * y + m[8];
    return PointT<double>(xp / w, yp / w);
}

} // namespace

TEST(GeometryAffine, NewTransformIsIdentity)
{
    tAffineTransform<double> t;
    EXPECT_TRUE(t.isAffine());
    EXPECT_EQ(t.map(PointT<double>(3.5, -2.0)), PointT<double>(3.5, -2.0));
    EXPECT_EQ(t.aux[0], 0.0);
    EXPECT_EQ(t.aux[1], 0.0);
}

namespace {

struct TransformCase {
    const char* name;
    double m[9];
    bool affine;
};

void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.name; }

class GeometryTransform : public ::testing::TestWithParam<TransformCase> {};

} // namespace

TEST_P(GeometryTransform, MapsRowVector)
{
    const TransformCase& c = GetParam();
    tAffineTransform<double> t;
    std::copy(std::begin(c.m), std::end(c.m), t.m);
    EXPECT_EQ(t.isAffine(), c.affine);
    const double points[][2] = {{0, 0}, {1, 0}, {0, 1}, {2, -1}, {-3.5, 7.25}};
    for (const auto& p : points) {
        const PointT<double> got = t.map(PointT<double>(p[0], p[1]));
        const PointT<double> want = referenceMap(c.m, p[0], p[1], !c.affine);
        EXPECT_EQ(got, want) << "at " << p[0] << "," << p[1];
    }
}

INSTANTIATE_TEST_SUITE_P(
    GeometryAffine, GeometryTransform,
    ::testing::Values(
        TransformCase{"ScaleAndShift", {2, 0, 0, 0, 3, 0, 5, 7, 1}, true},
        TransformCase{"General", {1, 2, 0, 3, 4, 0, 5, 6, 1}, true},
        TransformCase{"WithinEpsilonIsAffine", {1, 2, 5e-7, 3, 4, -5e-7, 5, 6, 1 + 5e-7}, true},
        TransformCase{"PerspectiveX", {1, 0, 0.5, 0, 1, 0, 0, 0, 1}, false},
        TransformCase{"PerspectiveY", {1, 0, 0, 0, 1, 0.25, 0, 0, 1}, false},
        TransformCase{"HomogeneousScale", {1, 0, 0, 0, 1, 0, 0, 0, 2}, false},
        TransformCase{"JustOutsideEpsilon", {1, 2, 0, 3, 4, 0, 5, 6, 1 + 1e-5}, false}),
    [](const ::testing::TestParamInfo<TransformCase>& i) { return std::string(i.param.name); });

TEST(GeometryAffine, ProjectiveDivisionByHand)
{
    tAffineTransform<double> t;
    t.m[2] = 0.5;  // w = 0.5 x + 1
    EXPECT_EQ(t.map(PointT<double>(2, 3)), PointT<double>(1.0, 1.5));
    tAffineTransform<double> s;
    const double m[9] = {1, 2, 0, 3, 4, 0, 5, 6, 1};
    std::copy(std::begin(m), std::end(m), s.m);
    EXPECT_EQ(s.map(PointT<double>(2, -1)), PointT<double>(4, 6));
}

TEST(GeometryAffine, CopyCarriesAuxWords)
{
    tAffineTransform<float> t;
    t.m[6] = 4.0f;
    t.aux[0] = 1.5f;
    t.aux[1] = -2.0f;
    const tAffineTransform<float> u = t;
    EXPECT_EQ(u.aux[0], 1.5f);
    EXPECT_EQ(u.aux[1], -2.0f);
    EXPECT_EQ(u.map(PointT<float>(1.0f, 1.0f)), PointT<float>(5.0f, 1.0f));
}

} // namespace GeometryTestFile
