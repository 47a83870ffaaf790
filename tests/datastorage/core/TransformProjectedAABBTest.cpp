/*
 * Checks the box that TransformProjectedAABB writes for a source rectangle that is mapped into
 * clip space, cut to the clip rectangle and mapped on into target space. A table of simple cases
 * states the expected box outright. Random scenes are compared instead with a reference that maps
 * the four corners, clips them as a polygon and takes the extremes of the mapped result. Both
 * allow for the box's right and bottom edges lying up to f beyond the outermost point, and an
 * empty overlap must give the all-zero rectangle.
 */
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datastorage/core/TransformProjectedAABB.h"

namespace TransformProjectedAABBTestFile {

namespace {

using Ombri::RectT;
using Ombri::TransformProjectedAABB;
using Transform = Ombri::tAffineTransform<double>;
using DRect = RectT<double>;

struct Pt {
    double x, y;
};

// The size of a collected point's box: the float 1e-5, widened.
const double f = static_cast<double>(1e-5f);

// Sets the two linear columns and the translation; m[2], m[5] and m[8] keep the values of a
// default Transform, which the tests also use as the identity.
Transform affine(double a, double b, double c, double d, double tx, double ty)
{
    // x' = a x + c y + tx, y' = b x + d y + ty
    Transform t;
    t.m[0] = a;
    t.m[1] = b;
    t.m[3] = c;
    t.m[4] = d;
    t.m[6] = tx;
    t.m[7] = ty;
    return t;
}

Transform rotation(double degrees, double tx, double ty)
{
    const double r = degrees * M_PI / 180;
    return affine(std::cos(r), std::sin(r), -std::sin(r), std::cos(r), tx, ty);
}

// The plane map written out: divide by w unless the last column is (0, 0, 1).
Pt apply(const Transform& t, Pt p)
{
    const double x = t.m[0] * p.x + t.m[3] * p.y + t.m[6];
    const double y = t.m[1] * p.x + t.m[4] * p.y + t.m[7];
    const double w = t.m[2] * p.x + t.m[5] * p.y + t.m[8];
    if (std::fabs(t.m[2]) <= 1e-6 && std::fabs(t.m[5]) <= 1e-6 && std::fabs(t.m[8] - 1) <= 1e-6)
        return {x, y};
    return {x / w, y / w};
}

// Sutherland-Hodgman: the convex polygon `poly` clipped to the axis-aligned
// rectangle r.
std::vector<Pt> clipToRect(std::vector<Pt> poly, const DRect& r)
{
    // Clips against one edge by walking the sides a to b. A side that enters yields the crossing
    // and b, one that leaves yields the crossing, one inside yields b, and one outside yields
    // nothing. An empty polygon skips the loop, so the modulo never divides by zero.
    auto clipEdge = [&](auto insideFn, auto crossFn) {
        std::vector<Pt> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            // Adding the size before subtracting 1 keeps the unsigned index from wrapping: with 4
            // points, i = 0 gives 3, the last point.
            const Pt a = poly[(i + poly.size() - 1) % poly.size()];
            const Pt b = poly[i];
            const bool ina = insideFn(a);
            const bool inb = insideFn(b);
            if (inb) {
                if (!ina)
                    out.push_back(crossFn(a, b));
                out.push_back(b);
            } else if (ina) {
                out.push_back(crossFn(a, b));
            }
        }
        poly = out;
    };
    auto atX = [](double x) {
        return [x](Pt a, Pt b) {
            // Called only for ends on opposite sides of the line, so b.x - a.x is not zero. From
            // a.x = 0 to b.x = 20 with x = 5, t is 0.25.
            const double t = (x - a.x) / (b.x - a.x);
            return Pt{x, a.y + t * (b.y - a.y)};
        };
    };
    auto atY = [](double y) {
        return [y](Pt a, Pt b) {
            const double t = (y - a.y) / (b.y - a.y);
            return Pt{a.x + t * (b.x - a.x), y};
        };
    };
    // Each call cuts the result of the one before, so after four calls the polygon lies within all
    // four edges. The inclusive comparisons keep points on an edge.
    clipEdge([&](Pt p) { return p.x >= r.left; }, atX(r.left));
    clipEdge([&](Pt p) { return p.x <= r.right; }, atX(r.right));
    clipEdge([&](Pt p) { return p.y >= r.top; }, atY(r.top));
    clipEdge([&](Pt p) { return p.y <= r.bottom; }, atY(r.bottom));
    return poly;
}

std::string show(const DRect& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", "
           + std::to_string(r.bottom) + ")";
}

DRect run(const Transform& toTarget, const Transform& toClip, const DRect& clip, const DRect& source)
{
    // No case expects -7, so a result left unwritten shows up as a mismatch.
    DRect result(-7, -7, -7, -7);
    TransformProjectedAABB(toTarget, toClip, clip, source, result);
    return result;
}

// --- exact cases -------------------------------------------------------------

struct ExactCase {
    const char* name;
    Transform toTarget;
    Transform toClip;
    DRect clip;
    DRect source;
    DRect expected;
};

void PrintTo(const ExactCase& c, std::ostream* os)
{
    *os << c.name << " (source " << ::testing::PrintToString(c.source) << ", clip "
        << ::testing::PrintToString(c.clip) << ')';
}

class ExactBox : public ::testing::TestWithParam<ExactCase> {
};

TEST_P(ExactBox, Result)
{
    const ExactCase c = GetParam();
    const DRect r = run(c.toTarget, c.toClip, c.clip, c.source);
    EXPECT_EQ(r, c.expected) << "got " << show(r) << ", expected " << show(c.expected);
}

const Transform identity;

// Values are given as target transform, clip transform, clip, source, expected. In the last case
// the source (0, 0, 10, 10) shifts to (50, 40, 60, 50) inside the clip, then doubles and shifts by
// 1 to (101, 81, 121, 101), with f added on the right and bottom.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExactBox,
    ::testing::Values(
        // The first two points share y: the top stays exact, right and bottom
        // end f beyond the source.
        ExactCase{"source_strictly_inside_clip", identity, identity, DRect(0, 0, 100, 80), DRect(10, 20, 30, 50),
                  DRect(10, 20, 30 + f, 50 + f)},
        ExactCase{"clip_strictly_inside_source", identity, identity, DRect(10, 20, 30, 50), DRect(0, 0, 100, 80),
                  DRect(10, 20, 30 + f, 50 + f)},
        // Shared edges count as inside; the first two points coincide.
        ExactCase{"source_equals_clip", identity, identity, DRect(0, 0, 10, 10), DRect(0, 0, 10, 10),
                  DRect(0, 0, 10 + f, 10 + f)},
        ExactCase{"partial_overlap", identity, identity, DRect(5, 5, 20, 20), DRect(0, 0, 10, 10),
                  DRect(5, 5, 10 + f, 10 + f)},
        // Rectangles that only touch at a corner meet in one point, collected four
        // times (corner of each, two edge crossings): a point-sized box.
        ExactCase{"touching_at_a_corner", identity, identity, DRect(0, 0, 10, 10), DRect(10, 10, 20, 20),
                  DRect(10, 10, 10 + f, 10 + f)},
        ExactCase{"disjoint", identity, identity, DRect(0, 0, 10, 10), DRect(20, 20, 30, 30), DRect(0, 0, 0, 0)},
        ExactCase{"disjoint_after_mapping_to_clip", identity, affine(1, 0, 0, 1, 500, 0), DRect(0, 0, 100, 100),
                  DRect(10, 10, 20, 20), DRect(0, 0, 0, 0)},
        ExactCase{"translated_into_clip_then_scaled_to_target", affine(2, 0, 0, 2, 1, 1),
                  affine(1, 0, 0, 1, 50, 40), DRect(0, 0, 100, 100), DRect(0, 0, 10, 10),
                  DRect(101, 81, 121 + f, 101 + f)}),
    [](const ::testing::TestParamInfo<ExactCase>& info) { return info.param.name; });

// --- against clipping done the plain way ------------------------------------------

struct Scene {
    // Applied to points already in clip space, not to source points.
    Transform toTarget;
    Transform toClip;
    DRect clip;
    DRect source;
};

void expectMatchesReference(const Scene& s, const std::string& what)
{
    std::vector<Pt> quad = {{s.source.left, s.source.top},
                            {s.source.right, s.source.top},
                            {s.source.right, s.source.bottom},
                            {s.source.left, s.source.bottom}};
    for (Pt& p : quad)
        p = apply(s.toClip, p);
    const std::vector<Pt> overlap = clipToRect(quad, s.clip);
    const DRect r = run(s.toTarget, s.toClip, s.clip, s.source);
    // Fewer than three points enclose no area, and the result must then be all zeros.
    if (overlap.size() < 3) {
        EXPECT_EQ(r, DRect(0, 0, 0, 0)) << what << ": got " << show(r);
        return;
    }
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (Pt p : overlap) {
        p = apply(s.toTarget, p);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // Scales with the largest extreme but not below 1: a coordinate of 500 allows 5e-5, and
    // extremes under 1 allow 1e-7.
    const double tol = 1e-7 * std::max({1.0, std::fabs(minX), std::fabs(maxX), std::fabs(minY), std::fabs(maxY)});
    EXPECT_NEAR(r.left, minX, tol) << what << ": " << show(r);
    EXPECT_NEAR(r.top, minY, tol) << what << ": " << show(r);
    // Right and bottom end up to f beyond the last point.
    EXPECT_GE(r.right, maxX - tol) << what << ": " << show(r);
    EXPECT_LE(r.right, maxX + f + tol) << what << ": " << show(r);
    EXPECT_GE(r.bottom, maxY - tol) << what << ": " << show(r);
    EXPECT_LE(r.bottom, maxY + f + tol) << what << ": " << show(r);
}

TEST(TransformProjectedAABB, RotatedSourcesMatchPlainClipping)
{
    // The fixed seed repeats the same scenes on each run of a build, so the index in a failure
    // message identifies its scene.
    std::mt19937 rng(20240117);
    std::uniform_real_distribution<double> pos(-50, 150);
    std::uniform_real_distribution<double> len(1, 120);
    std::uniform_real_distribution<double> angle(-180, 180);
    std::uniform_real_distribution<double> scale(0.25, 4);
    for (int i = 0; i < 2000; ++i) {
        Scene s;
        const double l = pos(rng), t = pos(rng);
        s.source = DRect(l, t, l + len(rng), t + len(rng));
        s.clip = DRect(0, 0, 100, 80);
        s.toClip = rotation(angle(rng), pos(rng), pos(rng));
        const double k = scale(rng);
        // The determinant k * k + 0.02 is positive, so the target map never flattens the overlap
        // to a line.
        s.toTarget = affine(k, 0.1, -0.2, k, pos(rng), pos(rng));
        expectMatchesReference(s, "affine scene " + std::to_string(i));
        if (HasFailure())
            return;
    }
}

TEST(TransformProjectedAABB, ProjectiveSourcesMatchPlainClipping)
{
    std::mt19937 rng(777);
    std::uniform_real_distribution<double> pos(-20, 120);
    std::uniform_real_distribution<double> len(5, 100);
    std::uniform_real_distribution<double> tilt(-0.003, 0.003);
    for (int i = 0; i < 2000; ++i) {
        Scene s;
        const double l = pos(rng), t = pos(rng);
        s.source = DRect(l, t, l + len(rng), t + len(rng));
        s.clip = DRect(10, 5, 90, 95);
        s.toClip = rotation(15 * (i % 7), pos(rng), pos(rng));
        // A mild perspective keeps w positive over the source (|tilt| * 220 < 1),
        // so the mapped quadrilateral stays convex.
        s.toClip.m[2] = tilt(rng);
        s.toClip.m[5] = tilt(rng);
        s.toTarget = affine(1.5, 0, 0, 1.5, 3, -4);
        // At most 0.00075 in size, and x stays within 10 to 90 in the clip, so w stays above 0.93
        // and the division is well defined.
        s.toTarget.m[2] = tilt(rng) / 4;
        expectMatchesReference(s, "projective scene " + std::to_string(i));
        if (HasFailure())
            return;
    }
}

TEST(TransformProjectedAABB, DoesNotReadTheResultBeforeWritingIt)
{
    // A running minimum started from the old top would stay at -1e300, and ordering comparisons
    // with the NaN are false, so using the old contents would spoil the box.
    DRect result(1e300, -1e300, std::nan(""), 0);
    TransformProjectedAABB(identity, identity, DRect(0, 0, 10, 10), DRect(2, 2, 4, 4), result);
    EXPECT_EQ(result, DRect(2, 2, 4 + f, 4 + f));
}

} // namespace

} // namespace TransformProjectedAABBTestFile
