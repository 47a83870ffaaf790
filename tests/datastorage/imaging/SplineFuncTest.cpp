// The spline table: the cases of its definition, a natural spline against a
// plain double-precision one, and inputs it refuses without touching the table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "datastorage/imaging/SplineFunc.h"

namespace SplineFuncTestFile {

using Ombri::GUI::SplineFunc;
using Pt = Ombri::Detail::PointT<float>;

namespace {

// The natural cubic spline through the points at x, in double precision, by
// the textbook tridiagonal (Thomas) solution.
double naturalSpline(const std::vector<Pt>& p, double x)
{
    // Needs at least two points with strictly ascending x: with fewer, n - 1 wraps or p[i + 1]
    // runs past the end, and a repeated x makes a zero h to divide by.
    const std::size_t n = p.size();
    // The initial values already hold the two end rows: 1 * m = 0 there, so the second derivative
    // m vanishes at both ends, which makes the spline natural.
    std::vector<double> h(n - 1), a(n, 0), b(n, 1), c(n, 0), r(n, 0), m(n, 0);
    for (std::size_t i = 0; i + 1 < n; ++i)
        h[i] = double(p[i + 1].x) - double(p[i].x);
    // Each inner row ties three neighbouring second derivatives to the change of slope at point i;
    // with two points there are none and the result is a straight line.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        a[i] = h[i - 1];
        b[i] = 2 * (h[i - 1] + h[i]);
        c[i] = h[i];
        r[i] = 6 * ((double(p[i + 1].y) - p[i].y) / h[i] - (double(p[i].y) - p[i - 1].y) / h[i - 1]);
    }
    // Forward elimination turns each row into one with only b and c. The diagonal outweighs its
    // neighbours, so no pivoting is needed, and a is not read again.
    for (std::size_t i = 1; i < n; ++i) {
        const double w = a[i] / b[i - 1];
        b[i] -= w * c[i - 1];
        r[i] -= w * r[i - 1];
    }
    m[n - 1] = r[n - 1] / b[n - 1];
    // The test decrements after comparing, so the body runs from n - 2 down to 0 without the
    // unsigned index wrapping.
    for (std::size_t i = n - 1; i-- > 0;)
        m[i] = (r[i] - c[i] * m[i + 1]) / b[i];
    // Stops at the last segment, so an x past the last point extends that cubic. An x on an inner
    // point stays in the segment to its left, where both cubics agree.
    std::size_t i = 0;
    while (i + 2 < n && x > p[i + 1].x)
        ++i;
    const double xa = p[i].x, xb = p[i + 1].x, hi = xb - xa;
    const double ta = xb - x, tb = x - xa;
    // At x = xa, tb is 0 and ta is hi, so the m terms cancel and p[i].y remains; likewise p[i +
    // 1].y at xb.
    return (m[i] * ta * ta * ta + m[i + 1] * tb * tb * tb) / (6 * hi) + (p[i].y / hi - m[i] * hi / 6) * ta +
           (p[i + 1].y / hi - m[i + 1] * hi / 6) * tb;
}

} // namespace

// Points on one line have no curvature, so entry j is j / 4096 scaled by 4096, which is j again.
TEST(SplineFuncTest, IdentityWhenTheScalesCancel)
{
    std::vector<uint16_t> table(4096, 7);
    ASSERT_TRUE(SplineFunc({{0, 0}, {0.5f, 0.5f}, {1, 1}}, table, 4096, 4096));
    for (int j = 0; j < 4096; ++j)
        ASSERT_EQ(table[j], j) << "entry " << j;
}

TEST(SplineFuncTest, TwoPointsGiveAStraightLine)
{
    std::vector<uint16_t> table(256, 7);
    ASSERT_TRUE(SplineFunc({{0, 0}, {1, 1}}, table, 256, 256));
    for (int j = 0; j < 256; ++j)
        ASSERT_EQ(table[j], j) << "entry " << j;
}

TEST(SplineFuncTest, OnePointFillsEverything)
{
    std::vector<uint16_t> table(256, 7);
    // 65536 is the largest ny accepted, its top entry 65535 just fitting 16 bits. 0.25 * 65535 =
    // 16383.75 rounds to 16384.
    ASSERT_TRUE(SplineFunc({{0.5f, 0.25f}}, table, 256, 65536));
    for (int j = 0; j < 256; ++j)
        ASSERT_EQ(table[j], 16384) << "entry " << j;
}

TEST(SplineFuncTest, FlatBeforeTheFirstPointAndEntriesBeyondNxUntouched)
{
    std::vector<uint16_t> table(1100, 9);
    ASSERT_TRUE(SplineFunc({{0.25f, 0.5f}, {0.5f, 0.75f}, {0.75f, 1.0f}}, table, 1024, 1024));
    const int g = int(0.25f * 1023 + 0.5f);  // 256
    for (int j = 0; j < g; ++j)
        ASSERT_EQ(table[j], 512) << "entry " << j;  // R(0.5 * 1023)
    // Entry g comes from the first segment: t = g / nx, scaled by ny.
    EXPECT_NEAR(table[g], 512, 1);
    // 0.75 * 1023 + 0.5 = 767.75, so u is 767; from there on the last point's y of 1.0 gives 1023,
    // that is ny - 1.
    const int u = int(0.75f * 1023 + 0.5f);
    for (int j = u; j < 1024; ++j)
        ASSERT_EQ(table[j], 1023) << "entry " << j;
    for (int j = 1024; j < 1100; ++j)
        ASSERT_EQ(table[j], 9) << "entry " << j;
}

TEST(SplineFuncTest, OvershootIsLimitedInsideTheSegments)
{
    std::vector<uint16_t> table(1000, 0);
    ASSERT_TRUE(SplineFunc({{0, 0}, {0.1f, 1}, {0.2f, 1}, {0.3f, 0}, {1, 0}}, table, 1000, 1000));
    int highest = 0, zeros = 0;
    for (int j = 0; j < 1000; ++j) {
        highest = std::max<int>(highest, table[j]);
        zeros += table[j] == 0;
    }
    // The 16-bit entries could hold more than 999, so an unlimited overshoot would show here.
    EXPECT_EQ(highest, 999);  // the rise overshoots 1 and is limited
    EXPECT_GT(zeros, 300);    // the fall undershoots 0 and is limited
}

TEST(SplineFuncTest, FivePointsAgainstADoublePrecisionSpline)
{
    const std::vector<Pt> points{{0, 0.05f}, {0.2f, 0.3f}, {0.45f, 0.5f}, {0.7f, 0.85f}, {1, 0.95f}};
    const int n = 4096;
    std::vector<uint16_t> table(n);
    ASSERT_TRUE(SplineFunc(points, table, n, n));
    // Between the ends, entry j stands for x = j / n with y scaled by n; the first and last
    // entries are left out.
    for (int j = 1; j < n - 1; ++j) {
        const double expected = naturalSpline(points, double(j) / n) * n;
        ASSERT_NEAR(table[j], expected, 1.0) << "entry " << j;
    }
}

TEST(SplineFuncTest, RefusedInputsLeaveTheTableUntouched)
{
    // NaN compares false with everything, so a plain test for x below 0 or above 1 would not catch
    // it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::vector<Pt> points;
        int nx, ny;
        std::size_t tableSize;
    };
    // Valid by itself, so the cases using it can only be refused for nx, ny or the table size.
    const std::vector<Pt> good{{0, 0}, {1, 1}};
    const Case cases[] = {
        {"empty list", {}, 16, 16, 16},
        {"NaN x", {{0, 0}, {nan, 0.5f}, {1, 1}}, 16, 16, 16},
        {"infinite y", {{0, 0}, {0.5f, inf}, {1, 1}}, 16, 16, 16},
        {"x below 0", {{-0.1f, 0}, {1, 1}}, 16, 16, 16},
        {"x above 1", {{0, 0}, {1.5f, 1}}, 16, 16, 16},
        {"x not ascending", {{0, 0}, {0.6f, 0.5f}, {0.4f, 0.7f}, {1, 1}}, 16, 16, 16},
        {"x repeated", {{0, 0}, {0.5f, 0.5f}, {0.5f, 0.7f}, {1, 1}}, 16, 16, 16},
        {"nx 0", good, 0, 16, 16},
        {"nx negative", good, -5, 16, 16},
        {"ny 0", good, 16, 0, 16},
        {"ny above 65536", good, 16, 65537, 16},
        {"table shorter than nx", good, 17, 16, 16},
        // Finite, ascending, yet the slopes overflow to infinity and NaN.
        {"points 1.2e-38 apart", {{0, 0}, {1.2e-38f, 1}, {2.4e-38f, 0}, {1, 1}}, 4096, 4096, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> table(c.tableSize, 4242);
        EXPECT_FALSE(SplineFunc(c.points, table, c.nx, c.ny));
        // Comparing the whole table also catches a refusal that comes after some entries were
        // written.
        EXPECT_EQ(table, std::vector<uint16_t>(c.tableSize, 4242));
    }
}

TEST(SplineFuncTest, OutOfRangeEndValuesAreLimited)
{
    std::vector<uint16_t> table(16, 0);
    // The line runs from -3 to 7, so its ends must be limited to 0 and to ny - 1 = 255.
    ASSERT_TRUE(SplineFunc({{0, -3}, {1, 7}}, table, 16, 256));
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[15], 255);
}

} // namespace SplineFuncTestFile
