// Mask outlines: boundary segments against a per-pixel boundary walk on a plain
// array, polylines checked segment by segment, and the thinned polylines against
// the chord tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <climits>
#include <tuple>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/imaging/Vectorizer.h"

namespace VectorizerTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

using Segment = Vectorizer::sSegment;
using PolyPoint = Vectorizer::sPolyPoint;

constexpr unsigned int kFlagBits = Vectorizer::kInsideBefore | Vectorizer::kHorizontal;

// An 8-bit mask as a plain row-major array, and the channel holding the same.
struct Mask {
    int width, height;
    std::vector<unsigned char> plain;
    DataChannel channel;

    Mask(int w, int h) : width(w), height(h), plain(static_cast<size_t>(w) * h, 0), channel(SizeT<int>(w, h), ctUInt8)
    {
    }
    unsigned char& at(int x, int y) { return plain[static_cast<size_t>(y) * width + x]; }
    unsigned char get(int x, int y) const
    {
        return (x < 0 || y < 0 || x >= width || y >= height) ? 0 : plain[static_cast<size_t>(y) * width + x];
    }
    void fill(int x0, int y0, int x1, int y1, unsigned char v)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                at(x, y) = v;
    }
    void store() { setData(channel, channel.rect(), plain.data(), static_cast<unsigned>(width)); }
    // After store(): a whole tile becomes the shared constant tile of `v`.
    void fillTile(int tx, int ty, unsigned char v)
    {
        const int index = channel.tileIndex(tx, ty);
        channel.tileFill(index, &v);
        const RectT<int> r = channel.tileRect(index);
        fill(r.left, r.top, r.right, r.bottom, v);
    }
};

std::string str(const Segment& s)
{
    std::ostringstream o;
    o << "(" << s.x0 << "," << s.y0 << ")-(" << s.x1 << "," << s.y1 << ") flags " << (s.flags & kFlagBits);
    return o.str();
}

std::string str(const RectT<int>& r)
{
    std::ostringstream o;
    o << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
    return o.str();
}

auto key(const Segment& s)
{
    return std::make_tuple(s.x0, s.y0, s.x1, s.y1, s.flags & kFlagBits);
}

// The boundary by a walk over every unit edge of the rectangle: a horizontal edge
// at corner row y (top .. bottom) separates samples (x, y - 1) and (x, y), a
// vertical one at corner column x (left .. right) samples (x - 1, y) and (x, y);
// samples outside the mask are outside. Unit edges in a line with the same
// inside side are joined into maximal runs.
std::vector<Segment> bruteSegments(const Mask& m, const RectT<int>& rectIn, unsigned char level)
{
    const RectT<int> r = rectIn.intersected(RectT<int>(0, 0, m.width, m.height));
    std::vector<Segment> out;
    if (r.isEmpty())
        return out;
    auto inside = [&](int x, int y) { return m.get(x, y) > level; };
    for (int y = r.top; y <= r.bottom; ++y) {
        for (int x = r.left; x < r.right;) {
            const bool a = inside(x, y - 1), b = inside(x, y);
            if (a == b) {
                ++x;
                continue;
            }
            int e = x + 1;
            while (e < r.right && inside(e, y - 1) == a && inside(e, y) == b)
                ++e;
            out.push_back(Segment{x, y, e, y, Vectorizer::kHorizontal | (a ? 1u : 0u)});
            x = e;
        }
    }
    for (int x = r.left; x <= r.right; ++x) {
        for (int y = r.top; y < r.bottom;) {
            const bool a = inside(x - 1, y), b = inside(x, y);
            if (a == b) {
                ++y;
                continue;
            }
            int e = y + 1;
            while (e < r.bottom && inside(x - 1, e) == a && inside(x, e) == b)
                ++e;
            out.push_back(Segment{x, y, x, e, a ? 1u : 0u});
            y = e;
        }
    }
    return out;
}

::testing::AssertionResult sameSegmentSets(std::vector<Segment> got, std::vector<Segment> expected)
{
    auto less = [](const Segment& a, const Segment& b) { return key(a) < key(b); };
    std::sort(got.begin(), got.end(), less);
    std::sort(expected.begin(), expected.end(), less);
    const size_t n = std::min(got.size(), expected.size());
    for (size_t i = 0; i < n; ++i)
        if (key(got[i]) != key(expected[i]))
            return ::testing::AssertionFailure() << "sorted segment " << i << ": got " << str(got[i]) << ", expected "
                                                 << str(expected[i]);
    if (got.size() != expected.size())
        return ::testing::AssertionFailure() << "got " << got.size() << " segments, expected " << expected.size()
                                             << (got.size() > n ? "; first extra " + str(got[n])
                                                                : "; first missing " + str(expected[n]));
    return ::testing::AssertionSuccess();
}

// One polyline of a list: its points.
std::vector<std::vector<PolyPoint>> splitPolylines(const std::vector<PolyPoint>& list)
{
    std::vector<std::vector<PolyPoint>> out;
    size_t j = 0;
    while (j < list.size()) {
        const PolyPoint& h = list[j];
        if (h.x != Vectorizer::kHeaderX || h.flags != Vectorizer::kHeaderFlags || h.y <= static_cast<int>(j) ||
            h.y > static_cast<int>(list.size())) {
            ADD_FAILURE() << "bad header at index " << j;
            return out;
        }
        out.emplace_back(list.begin() + static_cast<long>(j) + 1, list.begin() + h.y);
        j = static_cast<size_t>(h.y);
    }
    return out;
}

// The corner points before the move onto the inside pixels: every point but the
// last was moved, with the one after it, by -1 along y (horizontal, inside above)
// or x (vertical, inside left). The moves add up, so adding them back in any order
// undoes them.
std::vector<PolyPoint> cornerPoints(std::vector<PolyPoint> points)
{
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const int f = points[i].flags;
        if (!(f & 1))
            continue;
        if (f & 2) {
            ++points[i].y;
            ++points[i + 1].y;
        } else {
            ++points[i].x;
            ++points[i + 1].x;
        }
    }
    return points;
}

// The polylines walk the segments: consecutive corner points are the two ends of
// a segment whose flags the first point carries, and every segment is walked
// exactly once. With `closed`, every polyline returns to its start corner.
::testing::AssertionResult polylinesWalkSegments(const std::vector<Segment>& segments,
                                                 const std::vector<PolyPoint>& list, int count, bool closed)
{
    std::map<std::tuple<int, int, int, int, unsigned>, int> unused;
    for (const Segment& s : segments)
        ++unused[key(s)];
    const auto polylines = splitPolylines(list);
    if (static_cast<int>(polylines.size()) != count)
        return ::testing::AssertionFailure() << "returned " << count << ", list holds " << polylines.size();
    for (size_t p = 0; p < polylines.size(); ++p) {
        const std::vector<PolyPoint> c = cornerPoints(polylines[p]);
        if (c.size() < 2)
            return ::testing::AssertionFailure() << "polyline " << p << " has " << c.size() << " points";
        if (c.back().flags != c[c.size() - 2].flags)
            return ::testing::AssertionFailure() << "polyline " << p << ": last point flags " << c.back().flags
                                                 << ", last segment's " << c[c.size() - 2].flags;
        for (size_t i = 0; i + 1 < c.size(); ++i) {
            const unsigned f = static_cast<unsigned>(c[i].flags) & kFlagBits;
            if (!(static_cast<unsigned>(c[i].flags) & Vectorizer::kTaken))
                return ::testing::AssertionFailure() << "polyline " << p << " point " << i << " lacks the taken mark";
            const int x0 = std::min(c[i].x, c[i + 1].x), x1 = std::max(c[i].x, c[i + 1].x);
            const int y0 = std::min(c[i].y, c[i + 1].y), y1 = std::max(c[i].y, c[i + 1].y);
            auto it = unused.find(std::make_tuple(x0, y0, x1, y1, f));
            if (it == unused.end() || it->second == 0)
                return ::testing::AssertionFailure()
                       << "polyline " << p << " step " << i << ": (" << c[i].x << "," << c[i].y << ")->(" << c[i + 1].x
                       << "," << c[i + 1].y << ") flags " << f << " is no unused segment";
            --it->second;
        }
        if (closed && (c.front().x != c.back().x || c.front().y != c.back().y))
            return ::testing::AssertionFailure() << "polyline " << p << " starts at (" << c.front().x << ","
                                                 << c.front().y << ") but ends at (" << c.back().x << ","
                                                 << c.back().y << ")";
    }
    for (const auto& e : unused)
        if (e.second != 0)
            return ::testing::AssertionFailure() << "segment (" << std::get<0>(e.first) << "," << std::get<1>(e.first)
                                                 << ")-(" << std::get<2>(e.first) << "," << std::get<3>(e.first)
                                                 << ") is in no polyline";
    return ::testing::AssertionSuccess();
}

// Every point of every polyline lies on an inside sample, except where the
// polyline passes a corner at which inside samples touch only diagonally: there
// the walk may cross over from one of them to the other, and the point, moved by
// the edges before and after it, can land on an outside sample.
::testing::AssertionResult pointsOnInside(const Mask& m, const std::vector<PolyPoint>& list, unsigned char level)
{
    auto inside = [&](int x, int y) { return m.get(x, y) > level; };
    const auto polylines = splitPolylines(list);
    for (size_t p = 0; p < polylines.size(); ++p) {
        const std::vector<PolyPoint> corners = cornerPoints(polylines[p]);
        for (size_t i = 0; i < polylines[p].size(); ++i) {
            const PolyPoint& q = polylines[p][i];
            const int cx = corners[i].x, cy = corners[i].y;
            const bool a = inside(cx - 1, cy - 1), b = inside(cx, cy - 1), c = inside(cx - 1, cy), d = inside(cx, cy);
            if (a == d && b == c && a != b)
                continue;  // diagonal contact
            if (!inside(q.x, q.y))
                return ::testing::AssertionFailure() << "polyline " << p << " point " << i << " (" << q.x << ","
                                                     << q.y << ") is on sample " << int(m.get(q.x, q.y));
        }
    }
    return ::testing::AssertionSuccess();
}

std::vector<std::pair<int, int>> coords(const std::vector<PolyPoint>& points)
{
    std::vector<std::pair<int, int>> out;
    for (const PolyPoint& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}

// Whether every point strictly between a and b may go when a and b are kept: a
// chord of length L takes points whose cross product with it is at most L
// rounded; a closed chord (a == b) takes points less than sqrt(2) from a.
bool chordCovers(const std::vector<PolyPoint>& in, size_t a, size_t b)
{
    const long long dx = in[b].x - in[a].x, dy = in[b].y - in[a].y;
    for (size_t k = a + 1; k < b; ++k) {
        const long long px = in[k].x - in[a].x, py = in[k].y - in[a].y;
        if (dx == 0 && dy == 0) {
            if (px * px + py * py >= 2)
                return false;
        } else {
            const long long cross = dx * py - dy * px;
            const long long tol = static_cast<long long>(std::sqrt(double(dx * dx + dy * dy)) + 0.5);
            if (std::llabs(cross) > tol)
                return false;
        }
    }
    return true;
}

// Searches for positions of the thinned points in the original polyline, in
// order, such that every dropped point is covered by the chord that replaces it
// and the last thinned point is the original's last. out[oi] is placed at in[ii];
// `failed` remembers placements already known to lead nowhere.
bool thinnedFits(const std::vector<PolyPoint>& in, const std::vector<PolyPoint>& out, size_t oi, size_t ii,
                 std::vector<char>& failed)
{
    if (oi + 1 == out.size())
        return ii + 1 == in.size();
    char& memo = failed[oi * in.size() + ii];
    if (memo)
        return false;
    for (size_t k = ii + 1; k < in.size(); ++k)
        if (in[k].x == out[oi + 1].x && in[k].y == out[oi + 1].y && chordCovers(in, ii, k) &&
            thinnedFits(in, out, oi + 1, k, failed))
            return true;
    memo = 1;
    return false;
}

bool thinnedFits(const std::vector<PolyPoint>& in, const std::vector<PolyPoint>& out)
{
    std::vector<char> failed(in.size() * out.size(), 0);
    return !in.empty() && !out.empty() && in[0].x == out[0].x && in[0].y == out[0].y &&
           thinnedFits(in, out, 0, 0, failed);
}

// Random blobs: noise of a given density, some filled rectangles, and constant
// tiles of 0 and 255.
Mask randomMask(std::mt19937& rng, int w, int h)
{
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Mask m(w, h);
    const int density = uniform(0, 100);
    for (auto& v : m.plain)
        v = uniform(0, 99) < density ? static_cast<unsigned char>(uniform(128, 255))
                                     : static_cast<unsigned char>(uniform(0, 127));
    for (int i = uniform(0, 4); i > 0; --i) {
        const int x0 = uniform(0, w - 1), y0 = uniform(0, h - 1);
        m.fill(x0, y0, std::min(w, x0 + uniform(1, 80)), std::min(h, y0 + uniform(1, 80)),
               uniform(0, 1) ? 255 : 0);
    }
    m.store();
    for (int i = uniform(0, 3); i > 0; --i)
        m.fillTile(uniform(0, m.channel.tileGrid().width - 1), uniform(0, m.channel.tileGrid().height - 1),
                   uniform(0, 1) ? 255 : 0);
    return m;
}

// The 130 x 70 mask with shapes across the tile borders at x = 64 and y = 64.
Mask tileBorderMask()
{
    Mask m(130, 70);
    m.fill(50, 55, 80, 68, 200);   // block across both tile borders
    m.fill(60, 5, 70, 15, 255);    // ring across x = 64 ...
    m.fill(63, 9, 66, 11, 0);      // ... with a hole across it
    for (int i = 0; i < 12; ++i)   // diagonal chain: pixels touching at corners
        m.at(58 + i, 58 - i - 20) = 255;
    m.fill(120, 60, 130, 70, 255);  // reaches the mask's right and bottom border
    m.fill(0, 0, 3, 3, 128);        // touches the origin; 128 > 127
    m.fill(10, 40, 20, 50, 127);    // equal to the level: outside
    m.store();
    m.fillTile(1, 0, 255);          // a constant inside tile next to varying ones
    m.at(100, 20) = 255;            // (already inside: the tile stays constant)
    return m;
}

} // namespace

// The smallest outline: one pixel gives its four edges in scan order, and one
// polyline of five points that all collapse onto the pixel.
TEST(Vectorizer, SinglePixelGivesFourSegmentsInScanOrder)
{
    Mask m(20, 20);
    m.at(5, 5) = 255;
    m.store();
    std::vector<Segment> segments;
    Vectorizer::Make(m.channel, m.channel.rect(), 127, segments);
    const Segment expected[] = {{5, 5, 6, 5, 2}, {5, 5, 5, 6, 0}, {6, 5, 6, 6, 1}, {5, 6, 6, 6, 3}};
    ASSERT_EQ(segments.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(key(segments[i]), key(expected[i])) << "segment " << i << ": got " << str(segments[i]);
    for (const Segment& s : segments)
        EXPECT_EQ(s.flags & Vectorizer::kTaken, 0u);

    std::vector<PolyPoint> polylines;
    ASSERT_EQ(Vectorizer::PolylineSegments(segments, polylines), 1);
    ASSERT_EQ(polylines.size(), 6u);
    EXPECT_EQ(polylines[0].x, -777);
    EXPECT_EQ(polylines[0].y, 6);
    EXPECT_EQ(static_cast<unsigned>(polylines[0].flags), 0x80000000u);
    for (size_t i = 1; i < 6; ++i)
        EXPECT_EQ(coords({polylines[i]}).front(), std::make_pair(5, 5)) << "point " << i;
    for (const Segment& s : segments)
        EXPECT_NE(s.flags & Vectorizer::kTaken, 0u) << str(s);
    EXPECT_TRUE(polylinesWalkSegments(segments, polylines, 1, true));
}

TEST(Vectorizer, BlockOfFourBecomesItsCornerPixels)
{
    Mask m(20, 20);
    m.fill(5, 5, 7, 7, 200);
    m.store();
    std::vector<Segment> segments;
    Vectorizer::Make(m.channel, m.channel.rect(), 127, segments);
    std::vector<PolyPoint> polylines;
    ASSERT_EQ(Vectorizer::PolylineSegments(segments, polylines), 1);
    const auto lines = splitPolylines(polylines);
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<std::pair<int, int>> expected = {{5, 5}, {6, 5}, {6, 6}, {5, 6}, {5, 5}};
    EXPECT_EQ(coords(lines[0]), expected);
}

// Pixels that touch only at a corner are two outlines: at the shared corner the
// walk stays with the pixel it came around.
TEST(Vectorizer, PixelsTouchingAtACornerGiveTwoPolylines)
{
    struct Case {
        const char* name;
        int ax, ay, bx, by;
    };
    const Case cases[] = {{"falling diagonal", 5, 5, 6, 6}, {"rising diagonal", 6, 5, 5, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mask m(20, 20);
        m.at(c.ax, c.ay) = 255;
        m.at(c.bx, c.by) = 255;
        m.store();
        std::vector<Segment> segments;
        Vectorizer::Make(m.channel, m.channel.rect(), 127, segments);
        EXPECT_TRUE(sameSegmentSets(segments, bruteSegments(m, m.channel.rect(), 127)));
        std::vector<PolyPoint> polylines;
        ASSERT_EQ(Vectorizer::PolylineSegments(segments, polylines), 2);
        EXPECT_TRUE(polylinesWalkSegments(segments, polylines, 2, true));
        const auto lines = splitPolylines(polylines);
        ASSERT_EQ(lines.size(), 2u);
        // Each polyline goes around one pixel only, so it collapses onto it.
        for (const PolyPoint& p : lines[0])
            EXPECT_EQ(std::make_pair(p.x, p.y), std::make_pair(c.ax, c.ay));
        for (const PolyPoint& p : lines[1])
            EXPECT_EQ(std::make_pair(p.x, p.y), std::make_pair(c.bx, c.by));
    }
}

// A ring has an outer and an inner outline; the inner one carries the flags of
// edges whose inside lies away from the hole.
TEST(Vectorizer, HoleGivesInnerOutline)
{
    Mask m(30, 30);
    m.fill(5, 5, 15, 12, 255);
    m.fill(8, 7, 11, 9, 0);
    m.store();
    std::vector<Segment> segments;
    Vectorizer::Make(m.channel, m.channel.rect(), 127, segments);
    ASSERT_TRUE(sameSegmentSets(segments, bruteSegments(m, m.channel.rect(), 127)));
    const std::vector<Segment> hole = {
        {8, 7, 11, 7, 3}, {8, 9, 11, 9, 2}, {8, 7, 8, 9, 1}, {11, 7, 11, 9, 0}};
    for (const Segment& h : hole)
        EXPECT_TRUE(std::any_of(segments.begin(), segments.end(), [&](const Segment& s) { return key(s) == key(h); }))
            << "hole edge " << str(h);
    std::vector<PolyPoint> polylines;
    ASSERT_EQ(Vectorizer::PolylineSegments(segments, polylines), 2);
    EXPECT_TRUE(polylinesWalkSegments(segments, polylines, 2, true));
    EXPECT_TRUE(pointsOnInside(m, polylines, 127));
}

// A sample equal to the level is outside; one above it is inside.
TEST(Vectorizer, LevelItselfIsOutside)
{
    struct Case {
        const char* name;
        unsigned char value, level;
        size_t segments;
    };
    const Case cases[] = {
        {"equal to level", 127, 127, 0}, {"one above", 128, 127, 4},  {"level 0, value 0", 0, 0, 0},
        {"level 0, value 1", 1, 0, 4},   {"level 254, value 255", 255, 254, 4}, {"level 255", 255, 255, 0},
    };
    for (const Case& c : cases) {
        Mask m(40, 40);
        m.fill(10, 10, 20, 20, c.value);
        m.store();
        std::vector<Segment> segments;
        Vectorizer::Make(m.channel, m.channel.rect(), c.level, segments);
        EXPECT_EQ(segments.size(), c.segments) << c.name;
    }
}

// Shapes across tile borders, a constant inside tile and regions on the mask's
// own border: the segments are the boundary walk's, and the polylines are closed
// and walk each segment once.
TEST(Vectorizer, MaskAcrossTileBordersMatchesBoundaryWalk)
{
    Mask m = tileBorderMask();
    ASSERT_TRUE(m.channel.isTileMonotone(m.channel.tileIndex(1, 0)));
    std::vector<Segment> segments;
    Vectorizer::Make(m.channel, m.channel.rect(), 127, segments);
    ASSERT_TRUE(sameSegmentSets(segments, bruteSegments(m, m.channel.rect(), 127)));
    std::vector<PolyPoint> polylines;
    const int count = Vectorizer::PolylineSegments(segments, polylines);
    EXPECT_TRUE(polylinesWalkSegments(segments, polylines, count, true));
    EXPECT_TRUE(pointsOnInside(m, polylines, 127));
    // Along the mask's right and bottom border the outline is closed there.
    const Segment border[] = {{130, 60, 130, 70, 1}, {120, 70, 130, 70, 3}};
    for (const Segment& b : border)
        EXPECT_TRUE(std::any_of(segments.begin(), segments.end(), [&](const Segment& s) { return key(s) == key(b); }))
            << "border edge " << str(b);
}

// Rectangles inside the mask: outlines reaching past them are cut open at their
// edges, with no segment along an edge the inside crosses.
TEST(Vectorizer, RectangleCutsOutlinesOpen)
{
    Mask m = tileBorderMask();
    struct Case {
        const char* name;
        RectT<int> rect;
    };
    const Case cases[] = {
        {"through the block", RectT<int>(60, 60, 70, 66)},
        {"tile-aligned", RectT<int>(64, 0, 128, 64)},
        {"one row at a tile border", RectT<int>(0, 63, 130, 64)},
        {"one column at a tile border", RectT<int>(64, 0, 65, 70)},
        {"reaching outside the mask", RectT<int>(-30, -30, 66, 66)},
        {"outside the mask", RectT<int>(200, 0, 300, 70)},
        {"empty", RectT<int>(10, 10, 10, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Segment> segments(3, Segment{1, 1, 1, 2, 0});  // cleared by Make
        Vectorizer::Make(m.channel, c.rect, 127, segments);
        ASSERT_TRUE(sameSegmentSets(segments, bruteSegments(m, c.rect, 127)));
        std::vector<PolyPoint> polylines;
        const int count = Vectorizer::PolylineSegments(segments, polylines);
        EXPECT_TRUE(polylinesWalkSegments(segments, polylines, count, false));
    }
    // Inside the block, away from its edges, nothing is left.
    std::vector<Segment> segments;
    Vectorizer::Make(m.channel, RectT<int>(52, 57, 78, 66), 127, segments);
    EXPECT_TRUE(segments.empty());
}

TEST(Vectorizer, RandomMasksMatchBoundaryWalk)
{
    std::mt19937 rng(77031u);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 60; ++round) {
        const int w = uniform(1, 200), h = uniform(1, 200);
        Mask m = randomMask(rng, w, h);
        const unsigned char level = static_cast<unsigned char>(uniform(0, 4) == 0 ? uniform(0, 255) : 127);
        std::vector<Segment> segments;
        Vectorizer::Make(m.channel, m.channel.rect(), level, segments);
        ASSERT_TRUE(sameSegmentSets(segments, bruteSegments(m, m.channel.rect(), level)))
            << "round " << round << ", " << w << " x " << h << ", level " << int(level);
        std::vector<PolyPoint> polylines;
        const int count = Vectorizer::PolylineSegments(segments, polylines);
        ASSERT_TRUE(polylinesWalkSegments(segments, polylines, count, true)) << "round " << round;
        ASSERT_TRUE(pointsOnInside(m, polylines, level)) << "round " << round;

        for (int q = 0; q < 4; ++q) {
            const int l = uniform(-5, w), t = uniform(-5, h);
            const RectT<int> r(l, t, l + uniform(0, w), t + uniform(0, h));
            Vectorizer::Make(m.channel, r, level, segments);
            ASSERT_TRUE(sameSegmentSets(segments, bruteSegments(m, r, level)))
                << "round " << round << ", " << w << " x " << h << ", rect " << str(r);
            const int cut = Vectorizer::PolylineSegments(segments, polylines);
            ASSERT_TRUE(polylinesWalkSegments(segments, polylines, cut, false))
                << "round " << round << ", rect " << str(r);
        }
    }
}

// The taken mark is scratch: set beforehand it is cleared first, so every segment
// is still chained.
TEST(Vectorizer, TakenMarksAreClearedFirst)
{
    Mask m(20, 20);
    m.fill(2, 2, 6, 4, 255);
    m.at(10, 10) = 255;
    m.store();
    std::vector<Segment> segments;
    Vectorizer::Make(m.channel, m.channel.rect(), 127, segments);
    for (const Segment& s : segments)
        s.flags |= Vectorizer::kTaken;
    std::vector<PolyPoint> polylines(5, PolyPoint{1, 2, 3});
    EXPECT_EQ(Vectorizer::PolylineSegments(segments, polylines), 2);
    EXPECT_TRUE(polylinesWalkSegments(segments, polylines, 2, true));
    // Chaining again gives the same list.
    std::vector<PolyPoint> again;
    EXPECT_EQ(Vectorizer::PolylineSegments(segments, again), 2);
    ASSERT_EQ(again.size(), polylines.size());
    for (size_t i = 0; i < again.size(); ++i)
        EXPECT_TRUE(again[i].x == polylines[i].x && again[i].y == polylines[i].y &&
                    again[i].flags == polylines[i].flags)
            << "index " << i;
}

TEST(Vectorizer, NothingToOutline)
{
    std::vector<PolyPoint> polylines(4, PolyPoint{1, 2, 3});
    EXPECT_EQ(Vectorizer::PolylineSegments({}, polylines), 0);
    EXPECT_TRUE(polylines.empty());

    // Only 8-bit masks are read.
    DataChannel wide(SizeT<int>(30, 30), ctUInt16);
    const unsigned short v = 65535;
    wide.fillRect(RectT<int>(5, 5, 10, 10), &v);
    std::vector<Segment> segments(2, Segment{1, 1, 2, 1, 2});
    Vectorizer::Make(wide, wide.rect(), 127, segments);
    EXPECT_TRUE(segments.empty());

    // An all-outside mask and a mask without samples.
    Mask m(70, 70);
    m.store();
    Vectorizer::Make(m.channel, m.channel.rect(), 127, segments);
    EXPECT_TRUE(segments.empty());
    DataChannel none;
    Vectorizer::Make(none, RectT<int>(0, 0, 10, 10), 127, segments);
    EXPECT_TRUE(segments.empty());
}

// The examples of thinning: straight runs keep their ends, closed loops their
// start and the farthest corner.
TEST(Vectorizer, SimplifyKnownShapes)
{
    auto polyline = [](std::vector<std::pair<int, int>> pts) {
        std::vector<PolyPoint> list{PolyPoint{-777, static_cast<int>(pts.size()) + 1, Vectorizer::kHeaderFlags}};
        for (const auto& p : pts)
            list.push_back(PolyPoint{p.first, p.second, 0});
        return list;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> in;
        std::vector<std::pair<int, int>> out;
    };
    const Case cases[] = {
        {"2 x 2 block", {{5, 5}, {6, 5}, {6, 6}, {5, 6}, {5, 5}}, {{5, 5}, {6, 6}, {5, 5}}},
        {"single pixel", {{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}}, {{5, 5}, {5, 5}}},
        {"straight horizontal", {{0, 3}, {1, 3}, {2, 3}, {7, 3}, {9, 3}}, {{0, 3}, {9, 3}}},
        {"straight diagonal", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}, {{0, 0}, {5, 5}}},
        {"two points", {{0, 0}, {40, 1}}, {{0, 0}, {40, 1}}},
        {"right angle", {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}}, {{0, 0}, {10, 0}, {10, 10}}},
        {"tolerance is the rounded chord length", {{0, 0}, {2, 0}, {3, 2}}, {{0, 0}, {3, 2}}},
        {"just beyond the tolerance", {{0, 0}, {1, -1}, {3, 2}}, {{0, 0}, {1, -1}, {3, 2}}},
        {"splits at the middle index",
         {{0, 0}, {1, 0}, {2, 5}, {3, 0}, {4, 0}, {5, 0}, {6, 0}},
         {{0, 0}, {1, 0}, {2, 5}, {3, 0}, {6, 0}}},
        {"closed square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}, {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<PolyPoint> out;
        EXPECT_EQ(Vectorizer::Simplify(out, polyline(c.in), 0), 1) << c.name;
        const auto lines = splitPolylines(out);
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_EQ(coords(lines[0]), c.out) << c.name;
    }
}

// `count` chooses how many polylines are thinned; single points are dropped but
// counted.
TEST(Vectorizer, SimplifyCountsAndDropsSinglePoints)
{
    std::vector<PolyPoint> in;
    auto add = [&](std::vector<std::pair<int, int>> pts) {
        const size_t header = in.size();
        in.push_back(PolyPoint{-777, 0, Vectorizer::kHeaderFlags});
        for (const auto& p : pts)
            in.push_back(PolyPoint{p.first, p.second, 0});
        in[header].y = static_cast<int>(in.size());
    };
    add({{0, 0}, {1, 0}, {2, 0}});
    add({{7, 7}});
    add({{3, 3}, {3, 9}});
    struct Case {
        const char* name;
        int count, returned;
        std::vector<std::vector<std::pair<int, int>>> out;
    };
    const Case cases[] = {
        {"all (0)", 0, 3, {{{0, 0}, {2, 0}}, {{3, 3}, {3, 9}}}},
        {"all (-1)", -1, 3, {{{0, 0}, {2, 0}}, {{3, 3}, {3, 9}}}},
        {"first only", 1, 1, {{{0, 0}, {2, 0}}}},
        {"first two", 2, 2, {{{0, 0}, {2, 0}}}},
        {"all (3)", 3, 3, {{{0, 0}, {2, 0}}, {{3, 3}, {3, 9}}}},
        {"more than there are", 10, 3, {{{0, 0}, {2, 0}}, {{3, 3}, {3, 9}}}},
    };
    for (const Case& c : cases) {
        std::vector<PolyPoint> out;
        EXPECT_EQ(Vectorizer::Simplify(out, in, c.count), c.returned) << c.name;
        const auto lines = splitPolylines(out);
        ASSERT_EQ(lines.size(), c.out.size()) << c.name;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(coords(lines[i]), c.out[i]) << c.name << ", polyline " << i;
    }
}

// On real outlines: the thinned polylines keep their ends (so closed ones stay
// closed), keep points of the original in order, drop only points that their
// chord covers, and get shorter.
TEST(Vectorizer, SimplifyKeepsEndsAndTolerance)
{
    std::mt19937 rng(5150u);
    size_t before = 0, after = 0;
    for (int round = 0; round < 25; ++round) {
        Mask m = round == 0 ? tileBorderMask() : randomMask(rng, 40 + round * 5, 150 - round * 3);
        if (round > 0) {
            // Smooth blobs in place of noise, so that outlines have long runs.
            m.fill(0, 0, m.width, m.height, 0);
            std::uniform_int_distribution<int> ux(0, m.width - 1), uy(0, m.height - 1), rad(3, 25);
            for (int b = 0; b < 5; ++b) {
                const int cx = ux(rng), cy = uy(rng), r = rad(rng);
                for (int y = 0; y < m.height; ++y)
                    for (int x = 0; x < m.width; ++x)
                        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                            m.at(x, y) = 255;
            }
            m.store();
        }
        std::vector<Segment> segments;
        Vectorizer::Make(m.channel, m.channel.rect(), 127, segments);
        std::vector<PolyPoint> polylines;
        const int count = Vectorizer::PolylineSegments(segments, polylines);
        std::vector<PolyPoint> thin;
        ASSERT_EQ(Vectorizer::Simplify(thin, polylines, count), count);
        const auto in = splitPolylines(polylines);
        const auto out = splitPolylines(thin);
        size_t o = 0;
        for (size_t p = 0; p < in.size(); ++p) {
            before += in[p].size();
            if (in[p].size() == 1)
                continue;
            ASSERT_LT(o, out.size()) << "round " << round << ": polyline " << p << " missing";
            const auto& a = in[p];
            const auto& b = out[o++];
            after += b.size();
            ASSERT_GE(b.size(), 2u);
            EXPECT_TRUE(b.front().x == a.front().x && b.front().y == a.front().y && b.back().x == a.back().x &&
                        b.back().y == a.back().y)
                << "round " << round << ", polyline " << p << ": ends moved";
            EXPECT_TRUE(thinnedFits(a, b)) << "round " << round << ", polyline " << p << ": " << a.size()
                                                 << " points thinned to " << b.size() << " beyond the tolerance";
        }
        EXPECT_EQ(o, out.size()) << "round " << round;
    }
    EXPECT_LT(after * 2, before) << "thinning kept " << after << " of " << before << " points";
}

namespace {

// Chaining written the plain way: one sorted list of all end points, searched
// whole at every step. The vectorizer must pick the same segment at every
// corner: the free one with the lowest number.
std::vector<PolyPoint> referenceChains(const std::vector<Segment>& segments, int& count)
{
    struct End {
        int y, x, segment;
        bool operator<(const End& o) const { return std::tie(y, x, segment) < std::tie(o.y, o.x, o.segment); }
    };
    std::vector<End> ends;
    for (size_t j = 0; j < segments.size(); ++j) {
        ends.push_back(End{segments[j].y0, segments[j].x0, int(j)});
        ends.push_back(End{segments[j].y1, segments[j].x1, int(j)});
    }
    std::sort(ends.begin(), ends.end());
    std::vector<bool> taken(segments.size(), false);
    std::vector<PolyPoint> out;
    count = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (taken[i])
            continue;
        taken[i] = true;
        const size_t header = out.size();
        out.push_back(PolyPoint{Vectorizer::kHeaderX, 0, Vectorizer::kHeaderFlags});
        const Segment& first = segments[i];
        const int flagsOf = int((first.flags & kFlagBits) | Vectorizer::kTaken);
        out.push_back(PolyPoint{first.x0, first.y0, flagsOf});
        int x = first.x1, y = first.y1, last = flagsOf;
        for (;;) {
            auto it = std::lower_bound(ends.begin(), ends.end(), End{y, x, INT_MIN});
            int next = -1;
            for (; it != ends.end() && it->y == y && it->x == x; ++it)
                if (!taken[size_t(it->segment)]) {
                    next = it->segment;
                    break;
                }
            if (next < 0)
                break;
            taken[size_t(next)] = true;
            const Segment& s = segments[size_t(next)];
            last = int((s.flags & kFlagBits) | Vectorizer::kTaken);
            out.push_back(PolyPoint{x, y, last});
            if (s.x0 == x && s.y0 == y) {
                x = s.x1;
                y = s.y1;
            } else {
                x = s.x0;
                y = s.y0;
            }
        }
        out.push_back(PolyPoint{x, y, last});
        for (size_t p = header + 1; p + 1 < out.size(); ++p) {
            const int f = out[p].flags;
            if (!(f & int(Vectorizer::kInsideBefore)))
                continue;
            if (f & int(Vectorizer::kHorizontal)) {
                --out[p].y;
                --out[p + 1].y;
            } else {
                --out[p].x;
                --out[p + 1].x;
            }
        }
        out[header].y = int(out.size());
        ++count;
    }
    return out;
}

::testing::AssertionResult sameChains(const std::vector<Segment>& segments)
{
    int want = 0;
    const std::vector<PolyPoint> expected = referenceChains(segments, want);
    std::vector<PolyPoint> got;
    const int count = Vectorizer::PolylineSegments(segments, got);
    if (count != want)
        return ::testing::AssertionFailure() << count << " polylines, expected " << want;
    if (got.size() != expected.size())
        return ::testing::AssertionFailure() << got.size() << " entries, expected " << expected.size();
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i].x != expected[i].x || got[i].y != expected[i].y || got[i].flags != expected[i].flags)
            return ::testing::AssertionFailure() << "entry " << i << ": (" << got[i].x << "," << got[i].y << ","
                                                 << got[i].flags << "), expected (" << expected[i].x << ","
                                                 << expected[i].y << "," << expected[i].flags << ")";
    return ::testing::AssertionSuccess();
}

} // namespace

// The same chains as the plain search, on mask outlines (corners shared by four
// segments included) and on hand-made lists whose rows lie close together or
// far apart.
TEST(Vectorizer, ChainsMatchAPlainSearch)
{
    std::mt19937 rng(4242u);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 30; ++round) {
        Mask m = randomMask(rng, uniform(1, 150), uniform(1, 150));
        std::vector<Segment> segments;
        Vectorizer::Make(m.channel, m.channel.rect(), 127, segments);
        ASSERT_TRUE(sameChains(segments)) << "mask round " << round;
    }
    struct Spread {
        const char* name;
        int yLow, yHigh;
    };
    const Spread spreads[] = {{"close rows", -3, 12}, {"far rows", -2000000000, 2000000000}, {"one row", 7, 7}};
    for (const Spread& spread : spreads) {
        for (int round = 0; round < 20; ++round) {
            std::vector<Segment> segments;
            const int n = uniform(1, 60);
            for (int k = 0; k < n; ++k) {
                // Few distinct coordinates, so that corners are shared.
                const int pick = uniform(0, 3);
                const int y0 = pick == 0 ? spread.yLow : (pick == 1 ? spread.yHigh : uniform(spread.yLow, spread.yHigh));
                const int x0 = uniform(-2, 3);
                const bool horizontal = uniform(0, 1) == 1;
                const int len = uniform(0, 2);
                const int y1 = horizontal || y0 > spread.yHigh - len ? y0 : y0 + len;
                const int x1 = horizontal ? x0 + len : x0;
                segments.push_back(Segment{x0, y0, x1, y1, unsigned(uniform(0, 3))});
            }
            ASSERT_TRUE(sameChains(segments)) << spread.name << " round " << round;
        }
    }
}

// Long runs of 0 and of 255, aligned and not, between other values: the
// boundary is the same at every level, 255 included (where 255 is outside).
TEST(Vectorizer, RunsOfZeroAndFullAtEveryLevel)
{
    Mask m(150, 90);
    for (int y = 0; y < m.height; ++y) {
        const int start = (y * 7) % 23;
        m.fill(start, y, std::min(m.width, start + 9 + y % 40), y + 1, 255);
        if (y % 5 == 0)
            m.at((y * 11) % m.width, y) = 200;
        if (y % 3 == 0)
            m.fill(100, y, 100 + 8 + y % 17, y + 1, 255);
    }
    m.store();
    for (int level : {0, 1, 127, 200, 254, 255}) {
        std::vector<Segment> segments;
        Vectorizer::Make(m.channel, m.channel.rect(), static_cast<unsigned char>(level), segments);
        EXPECT_TRUE(sameSegmentSets(segments, bruteSegments(m, m.channel.rect(), static_cast<unsigned char>(level))))
            << "level " << level;
    }
}

} // namespace VectorizerTestFile
