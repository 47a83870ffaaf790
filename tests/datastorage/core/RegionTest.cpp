/*
 * Checks a region kept as a list of disjoint rectangles with a cached bounding box. Scripted cases
 * fix the exact list, order included, that a chain of operations leaves. The bounds and copy tests
 * follow the cache and its stale flag. The random tests apply the same operation to a region and
 * to a plain pixel mask, then compare the two pixel by pixel. Rectangles are half-open: right and
 * bottom are not covered, so rectangles that share an edge do not overlap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "datastorage/core/Region.h"

namespace RegionTestFile {

using Rect = Ombri::Detail::RectT<int>;
using Region = Ombri::Detail::tRegion<int>;

namespace {

// Many tests compare these texts instead of the rectangles, so a failure prints the coordinates.
std::string str(const Rect& r)
{
    std::ostringstream s;
    s << '{' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << '}';
    return s.str();
}

std::string str(const std::vector<Rect>& v)
{
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i)
        s += (i ? ", " : "") + str(v[i]);
    return s + "]";
}

// The rectangles of a region against the expected list, in order.
::testing::AssertionResult sameRects(const Region& region, const std::vector<Rect>& want)
{
    // The common part is compared first, so that a wrong rectangle is reported by its index even
    // when the lengths differ too.
    const size_t n = std::min(region.rects.size(), want.size());
    for (size_t i = 0; i < n; ++i) {
        if (region.rects[i] != want[i]) {
            return ::testing::AssertionFailure()
                   << "first difference at index " << i << ": got " << str(region.rects[i]) << ", want "
                   << str(want[i]) << "\n  got  " << str(region.rects) << "\n  want " << str(want);
        }
    }
    if (region.rects.size() != want.size()) {
        return ::testing::AssertionFailure() << "got " << region.rects.size() << " rectangles, want "
                                             << want.size() << "\n  got  " << str(region.rects)
                                             << "\n  want " << str(want);
    }
    return ::testing::AssertionSuccess();
}

// Bounding box of a list of non-empty rectangles, {0, 0, 0, 0} for none.
Rect boxOf(const std::vector<Rect>& v)
{
    if (v.empty())
        return Rect();
    // Starts from the first rectangle. Starting from a zero rectangle would pull the origin in:
    // {5, 5, 10, 10} would give {0, 0, 10, 10}.
    Rect b = v[0];
    for (const Rect& r : v) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

// Builds through add, so the input may be merged or cut on the way. With two or more non-empty
// rectangles the bounds are left stale, which several tests rely on.
Region regionOf(const std::vector<Rect>& rects)
{
    Region r;
    for (const Rect& a : rects)
        r.add(a);
    return r;
}

// --- Scripted operations with the exact resulting rectangle order -----------

enum class Op { Add, Subtract, Intersect, Adjust, Align, Assign };

// One operation as data. The argument is always a Rect, and run unpacks it according to op.
struct Step {
    Op op;
    Rect r;     // the argument; for Adjust the four deltas, for Align {step, clip, 0, 0}
    int expect; // 1 true, 0 false, -1 no result to check
};

// These helpers turn the expected bool into 1 or 0, and pass -1 for operations whose result is not
// checked.
Step Add(Rect r, bool expect) { return {Op::Add, r, expect ? 1 : 0}; }
Step Sub(Rect r, bool expect) { return {Op::Subtract, r, expect ? 1 : 0}; }
Step Clip(Rect r) { return {Op::Intersect, r, -1}; }
Step Adjust(int l, int t, int r, int b) { return {Op::Adjust, Rect(l, t, r, b), -1}; }
// The clip flag travels in the top field as 1 or 0; run reads it back from there.
Step Align(int step, bool clip) { return {Op::Align, Rect(step, clip ? 1 : 0, 0, 0), -1}; }
Step Assign(Rect r) { return {Op::Assign, r, -1}; }

struct Script {
    const char* name;
    std::vector<Step> steps;
    std::vector<Rect> want;
};

int run(Region& region, const Step& s)
{
    switch (s.op) {
    case Op::Add:
        return region.add(s.r) ? 1 : 0;
    case Op::Subtract:
        return region.subtract(s.r) ? 1 : 0;
    case Op::Intersect:
        region.intersect(s.r);
        return -1;
    case Op::Adjust:
        region.adjust(s.r.left, s.r.top, s.r.right, s.r.bottom);
        return -1;
    case Op::Align:
        region.AlignToGrid(s.r.left, s.r.top != 0);
        return -1;
    case Op::Assign:
        // Assigning a rectangle replaces the whole list, unlike add.
        region = s.r;
        return -1;
    }
    return -1;
}

// The order in each row is part of the contract. Add removes a neighbour that fits, joins it and
// scans again, then appends the result: {10, 0, 20, 10} joins {0, 0, 10, 10} and then {20, 0, 30,
// 10}, so {0, 0, 30, 10} ends up behind {40, 0, 50, 10}. Cutting gives the strip above at full
// width, then left, right and the strip below. Subtract puts the first piece in the old place and
// appends the others. Intersect visits from the end and so reverses the list.
const Script kScripts[] = {
    {"add to empty region",
     {Add({0, 0, 10, 10}, true)},
     {{0, 0, 10, 10}}},
    {"add merges neighbour of same height",
     {Add({0, 0, 10, 10}, true), Add({10, 0, 20, 10}, true)},
     {{0, 0, 20, 10}}},
    {"add keeps neighbour sharing only part of an edge",
     {Add({0, 0, 10, 10}, true), Add({10, 0, 20, 10}, true), Add({20, 0, 30, 5}, true)},
     {{0, 0, 20, 10}, {20, 0, 30, 5}}},
    {"add merges neighbour of same width below",
     {Add({0, 0, 10, 10}, true), Add({0, 10, 10, 20}, true)},
     {{0, 0, 10, 20}}},
    {"add merges neighbour of same width above",
     {Add({0, 10, 10, 20}, true), Add({0, 0, 10, 10}, true)},
     {{0, 0, 10, 20}}},
    {"add merges neighbour on the left",
     {Add({10, 0, 20, 10}, true), Add({0, 0, 10, 10}, true)},
     {{0, 0, 20, 10}}},
    {"add chain of fitting neighbours collapses",
     {Add({0, 0, 10, 10}, true), Add({20, 0, 30, 10}, true), Add({40, 0, 50, 10}, true),
      Add({10, 0, 20, 10}, true)},
     {{40, 0, 50, 10}, {0, 0, 30, 10}}},
    {"add restarts the scan after a merge",
     {Add({10, 10, 30, 20}, true), Add({20, 0, 30, 10}, true), Add({10, 0, 20, 10}, true)},
     {{10, 0, 30, 20}}},
    {"add closing the last gap leaves one rectangle",
     {Add({0, 0, 10, 10}, true), Add({20, 0, 30, 10}, true), Add({40, 0, 50, 10}, true),
      Add({10, 0, 20, 10}, true), Add({30, 0, 40, 10}, true)},
     {{0, 0, 50, 10}}},
    {"add of four quadrants collapses to the square",
     {Add({0, 0, 10, 10}, true), Add({10, 10, 20, 20}, true), Add({10, 0, 20, 10}, true),
      Add({0, 10, 10, 20}, true)},
     {{0, 0, 20, 20}}},
    {"add merges in scan order, merged rectangle appended",
     {Add({0, 10, 10, 20}, true), Add({10, 0, 20, 10}, true), Add({0, 0, 10, 10}, true)},
     {{10, 0, 20, 10}, {0, 0, 10, 20}}},
    {"add inside an existing rectangle is refused",
     {Add({0, 0, 10, 10}, true), Add({2, 2, 5, 5}, false), Add({0, 0, 10, 10}, false)},
     {{0, 0, 10, 10}}},
    {"add covering rectangles removes them and appends",
     {Add({0, 0, 5, 5}, true), Add({20, 20, 30, 30}, true), Add({8, 8, 10, 10}, true),
      Add({0, 0, 12, 12}, true)},
     {{20, 20, 30, 30}, {0, 0, 12, 12}}},
    {"add partial overlap appends the pieces",
     {Add({0, 0, 10, 10}, true), Add({5, 5, 15, 15}, true)},
     {{0, 0, 10, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}},
    {"add cut order: top, left, right",
     {Add({10, 10, 20, 40}, true), Add({0, 0, 30, 20}, true)},
     {{10, 10, 20, 40}, {0, 0, 30, 10}, {0, 10, 10, 20}, {20, 10, 30, 20}}},
    {"add cut order: left, right, bottom",
     {Add({10, 0, 20, 20}, true), Add({0, 10, 30, 30}, true)},
     {{10, 0, 20, 20}, {0, 10, 10, 20}, {20, 10, 30, 20}, {0, 20, 30, 30}}},
    {"add fully covered by two rectangles is refused",
     {Add({0, 0, 10, 10}, true), Add({10, 0, 20, 5}, true), Add({5, 2, 15, 4}, false)},
     {{0, 0, 10, 10}, {10, 0, 20, 5}}},
    {"add of empty rectangles is refused",
     {Add({0, 0, 10, 10}, true), Add({5, 5, 5, 20}, false), Add({5, 5, 20, 5}, false),
      Add({30, 30, 20, 40}, false)},
     {{0, 0, 10, 10}}},
    {"add with negative coordinates",
     {Add({-20, -20, -10, -10}, true), Add({-10, -20, 0, -10}, true)},
     {{-20, -20, 0, -10}}},

    {"subtract cuts and appends",
     {Add({0, 0, 10, 10}, true), Sub({5, 5, 15, 15}, true)},
     {{0, 0, 10, 5}, {0, 5, 5, 10}}},
    {"subtract hole gives four pieces in order",
     {Add({0, 0, 30, 30}, true), Sub({10, 10, 20, 20}, true)},
     {{0, 0, 30, 10}, {0, 10, 10, 20}, {20, 10, 30, 20}, {0, 20, 30, 30}}},
    {"subtract visits from the last rectangle, first piece in place",
     {Add({0, 0, 10, 10}, true), Add({20, 0, 30, 10}, true), Sub({5, 2, 25, 4}, true)},
     {{0, 0, 10, 2}, {20, 0, 30, 2}, {25, 2, 30, 4}, {20, 4, 30, 10}, {0, 2, 5, 4}, {0, 4, 10, 10}}},
    {"subtract removes a whole rectangle keeping order",
     {Add({0, 0, 10, 10}, true), Add({20, 0, 30, 5}, true), Add({40, 0, 50, 10}, true),
      Sub({20, 0, 30, 5}, true)},
     {{0, 0, 10, 10}, {40, 0, 50, 10}}},
    {"subtract does not merge pieces",
     {Add({0, 0, 10, 10}, true), Sub({0, 4, 5, 6}, true)},
     {{0, 0, 10, 4}, {5, 4, 10, 6}, {0, 6, 10, 10}}},
    {"subtract covering everything empties",
     {Add({0, 0, 10, 10}, true), Add({20, 0, 30, 5}, true), Sub({-1, -1, 31, 11}, true)},
     {}},
    {"subtract disjoint or touching rectangle changes nothing",
     {Add({0, 0, 10, 10}, true), Sub({10, 0, 20, 10}, false), Sub({50, 50, 60, 60}, false)},
     {{0, 0, 10, 10}}},
    {"subtract empty rectangle changes nothing",
     {Add({0, 0, 10, 10}, true), Sub({5, 5, 5, 8}, false)},
     {{0, 0, 10, 10}}},
    {"subtract from empty region",
     {Sub({0, 0, 10, 10}, false)},
     {}},

    {"intersect reverses the order",
     {Add({0, 0, 10, 10}, true), Add({20, 0, 30, 10}, true), Add({40, 0, 50, 10}, true),
      Clip({5, 0, 45, 10})},
     {{40, 0, 45, 10}, {20, 0, 30, 10}, {5, 0, 10, 10}}},
    {"intersect merges pieces that come to fit",
     {Add({0, 0, 10, 10}, true), Add({10, 0, 20, 20}, true), Clip({0, 0, 20, 10})},
     {{0, 0, 20, 10}}},
    {"intersect drops rectangles outside",
     {Add({0, 0, 10, 10}, true), Add({20, 0, 30, 10}, true), Clip({0, 0, 15, 10})},
     {{0, 0, 10, 10}}},
    {"intersect with empty rectangle empties",
     {Add({0, 0, 10, 10}, true), Clip({3, 3, 3, 3})},
     {}},
    {"intersect with disjoint rectangle empties",
     {Add({0, 0, 10, 10}, true), Clip({10, 0, 20, 10})},
     {}},
    {"intersect on empty region",
     {Clip({0, 0, 10, 10})},
     {}},

    {"adjust one rectangle moves its edges",
     {Add({0, 0, 10, 10}, true), Adjust(1, -2, -3, 4)},
     {{1, -2, 7, 14}}},
    {"adjust grows every rectangle and merges",
     {Add({0, 0, 10, 10}, true), Add({20, 0, 30, 10}, true), Adjust(-5, 0, 5, 0)},
     {{-5, 0, 35, 10}}},
    {"adjust shrinks only the bounding box",
     {Add({0, 0, 10, 10}, true), Add({20, 0, 30, 10}, true), Adjust(2, 0, 0, 0)},
     {{20, 0, 30, 10}, {2, 0, 10, 10}}},
    {"adjust shrinks the box, then grows the rest",
     {Add({0, 0, 10, 10}, true), Add({20, 0, 30, 10}, true), Adjust(2, -1, 0, 0)},
     {{20, -1, 30, 10}, {2, -1, 10, 10}}},
    {"adjust grows overlapping rectangles",
     {Add({0, 0, 10, 10}, true), Add({12, 0, 20, 5}, true), Adjust(0, 0, 4, 0)},
     {{0, 0, 14, 10}, {14, 0, 24, 5}}},
    {"adjust shrinking the box away empties",
     {Add({0, 0, 10, 10}, true), Add({20, 0, 30, 10}, true), Adjust(0, 5, 0, -5)},
     {}},
    {"adjust shrinking one rectangle away empties",
     {Add({0, 0, 10, 10}, true), Adjust(6, 0, -6, 0)},
     {}},
    {"adjust on empty region",
     {Adjust(-5, -5, 5, 5)},
     {}},

    {"align widens to tiles",
     {Add({65, 3, 70, 130}, true), Align(64, false)},
     {{64, 0, 128, 192}}},
    {"align with negative coordinates",
     {Add({-10, -10, -1, -1}, true), Align(64, false)},
     {{-64, -64, 0, 0}}},
    {"align across zero",
     {Add({-1, -1, 1, 1}, true), Align(64, false)},
     {{-64, -64, 64, 64}}},
    {"align keeps exact tiles",
     {Add({64, 128, 128, 192}, true), Align(64, false)},
     {{64, 128, 128, 192}}},
    {"align merges tiles of neighbouring rectangles",
     {Add({0, 0, 10, 10}, true), Add({70, 0, 80, 10}, true), Align(64, false)},
     {{0, 0, 128, 64}}},
    {"align drops rectangles in a tile already covered",
     {Add({0, 0, 10, 10}, true), Add({20, 20, 30, 30}, true), Align(64, false)},
     {{0, 0, 64, 64}}},
    {"align with clipping stays inside the old bounds",
     {Add({10, 10, 20, 20}, true), Add({100, 30, 110, 40}, true), Align(64, true)},
     {{10, 10, 110, 40}}},
    {"align with clipping of a single rectangle changes nothing",
     {Add({-10, 5, 20, 9}, true), Align(64, true)},
     {{-10, 5, 20, 9}}},
    {"align with a larger step",
     {Add({300, -300, 301, -299}, true), Align(256, false)},
     {{256, -512, 512, -256}}},
    {"align on empty region",
     {Align(64, false)},
     {}},

    {"assign a rectangle replaces everything",
     {Add({0, 0, 10, 10}, true), Add({20, 0, 30, 5}, true), Assign({1, 2, 3, 4})},
     {{1, 2, 3, 4}}},
    {"assign an empty rectangle empties",
     {Add({0, 0, 10, 10}, true), Assign({5, 5, 1, 1})},
     {}},
};

TEST(RegionScript, ResultingRectanglesInOrder)
{
    for (const Script& script : kScripts) {
        SCOPED_TRACE(script.name);
        // A new region per script, so a failing row cannot disturb the next.
        Region region;
        for (size_t i = 0; i < script.steps.size(); ++i) {
            const int got = run(region, script.steps[i]);
            // Steps without a result carry -1 and are skipped.
            if (script.steps[i].expect >= 0) {
                EXPECT_EQ(got, script.steps[i].expect) << "result of step " << i;
            }
        }
        EXPECT_TRUE(sameRects(region, script.want));
        EXPECT_EQ(region.isEmpty(), script.want.empty());
        EXPECT_EQ(region.count(), static_cast<int>(script.want.size()));
        const Rect want = boxOf(script.want);
        // Compared with a box computed from the expected list, so a cache that missed a change is
        // noticed even when the rectangles are right.
        EXPECT_EQ(str(region.bounds()), str(want));
        // Holds because bounds() was called just above; that call refreshes the cache.
        EXPECT_FALSE(region.boundsStale);
    }
}

// --- Bounds cache, copies, assignment ------------------------------------------

TEST(RegionBounds, DefaultRegionIsEmptyAndFresh)
{
    const Region r;
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(r.count(), 0);
    // The cached field is read before bounds() is called, since that call could repair a wrong
    // start value.
    EXPECT_EQ(str(r.cachedBounds), str(Rect()));
    EXPECT_FALSE(r.boundsStale);
    EXPECT_EQ(str(r.bounds()), str(Rect()));
}

TEST(RegionBounds, FirstAddSetsBoundsLaterAddsMarkStale)
{
    Region r;
    ASSERT_TRUE(r.add({0, 0, 10, 10}));
    // The first rectangle is its own bounding box, so the cache can be set at once.
    EXPECT_FALSE(r.boundsStale);
    EXPECT_EQ(str(r.cachedBounds), str(Rect(0, 0, 10, 10)));

    ASSERT_TRUE(r.add({20, 5, 30, 40}));
    // Later adds mark the cache instead of updating it; the next bounds() call scans the list and
    // clears the flag.
    EXPECT_TRUE(r.boundsStale);
    EXPECT_EQ(str(r.bounds()), str(Rect(0, 0, 30, 40)));
    EXPECT_FALSE(r.boundsStale);

    // Even a refused add of a non-empty rectangle leaves the cache stale.
    EXPECT_FALSE(r.add({1, 1, 2, 2}));
    EXPECT_TRUE(r.boundsStale);
    EXPECT_EQ(str(r.bounds()), str(Rect(0, 0, 30, 40)));
}

TEST(RegionBounds, EmptyAddLeavesRegionAndFlagAlone)
{
    Region fresh;
    EXPECT_FALSE(fresh.add({4, 4, 4, 9}));
    EXPECT_TRUE(fresh.isEmpty());
    EXPECT_FALSE(fresh.boundsStale);

    // The refusal of an empty rectangle is tried with the flag set and, further down, with it
    // clear, since a change in either direction would be wrong.
    Region stale = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    ASSERT_TRUE(stale.boundsStale);
    // Empty because right, 2, is less than left, 4.
    EXPECT_FALSE(stale.add({4, 4, 2, 9}));
    EXPECT_TRUE(stale.boundsStale);
    EXPECT_TRUE(sameRects(stale, {{0, 0, 10, 10}, {20, 0, 30, 10}}));

    Region fresh2 = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    // Called for its effect on the flag, not for the result.
    fresh2.bounds();
    ASSERT_FALSE(fresh2.boundsStale);
    EXPECT_FALSE(fresh2.add({4, 4, 2, 9}));
    EXPECT_FALSE(fresh2.boundsStale);
}

TEST(RegionBounds, SubtractMarksStaleOnlyWhenItCuts)
{
    Region r = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    r.bounds();
    // This fills the gap exactly. It touches both rectangles but shares no pixel with either, so
    // nothing is cut.
    EXPECT_FALSE(r.subtract({10, 0, 20, 10}));
    EXPECT_FALSE(r.boundsStale);
    // Takes the right half of the second rectangle, so the box ends at 25. A box that was kept
    // would still say 30.
    EXPECT_TRUE(r.subtract({25, 0, 30, 10}));
    EXPECT_TRUE(r.boundsStale);
    EXPECT_EQ(str(r.bounds()), str(Rect(0, 0, 25, 10)));
}

TEST(RegionBounds, EmptiedBySubtractGivesZeroBounds)
{
    Region r = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    // Fills the cache with {0, 0, 30, 10} first, so that an old box surviving the emptying would
    // be seen.
    r.bounds();
    EXPECT_TRUE(r.subtract({-100, -100, 100, 100}));
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(str(r.bounds()), str(Rect()));
}

TEST(RegionBounds, ComputedOnReadOnlyRegion)
{
    Region r = regionOf({{5, 6, 7, 8}, {-3, 10, 0, 12}});
    // bounds() is const yet updates the cached box and the flag, so it can be called through a
    // read-only reference.
    const Region& c = r;
    ASSERT_TRUE(c.boundsStale);
    EXPECT_EQ(str(c.bounds()), str(Rect(-3, 6, 7, 12)));
    EXPECT_FALSE(c.boundsStale);
}

TEST(RegionBounds, SkipsEmptyRectanglesStoredDirectly)
{
    // Code that fills `rects` itself may leave empty entries; they add nothing.
    Region r;
    // The two empty entries would pull the box to 5 or 0 on the left and top if they were counted.
    r.rects = {{5, 5, 5, 9}, {10, 10, 20, 20}, {0, 0, 0, 0}, {30, 12, 40, 14}};
    // Writing to the list directly does not touch the flag, so it has to be set by hand for
    // bounds() to scan again.
    r.boundsStale = true;
    EXPECT_EQ(str(r.bounds()), str(Rect(10, 10, 40, 20)));
}

TEST(RegionCopy, CopiesRectanglesBoundsAndFlag)
{
    Region a = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    ASSERT_TRUE(a.boundsStale);

    Region b(a);
    EXPECT_TRUE(sameRects(b, a.rects));
    EXPECT_EQ(str(b.cachedBounds), str(a.cachedBounds));
    EXPECT_EQ(b.boundsStale, a.boundsStale);
    EXPECT_NE(b.rects.data(), a.rects.data());
    // A copy takes exactly the room it needs and not the spare capacity of its source.
    EXPECT_EQ(b.rects.capacity(), b.rects.size());

    // The target already holds a rectangle, which the assignment must replace and not extend.
    Region c = regionOf({{100, 100, 101, 101}});
    c = a;
    EXPECT_TRUE(sameRects(c, a.rects));
    EXPECT_EQ(c.boundsStale, a.boundsStale);
    EXPECT_EQ(c.rects.capacity(), c.rects.size());

    // The copies own their arrays.
    b.add({40, 0, 50, 1});
    // One copy grows and the other is emptied; the source must show neither change.
    c.subtract({0, 0, 100, 100});
    EXPECT_TRUE(sameRects(a, {{0, 0, 10, 10}, {20, 0, 30, 10}}));

    // The reference makes this a self-assignment at run time. A version that cleared the target
    // first would lose the rectangles.
    Region& self = a;
    a = self;
    EXPECT_TRUE(sameRects(a, {{0, 0, 10, 10}, {20, 0, 30, 10}}));
}

TEST(RegionCopy, AssignRectangle)
{
    Region r = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    r = Rect(3, 4, 5, 6);
    EXPECT_TRUE(sameRects(r, {{3, 4, 5, 6}}));
    EXPECT_FALSE(r.boundsStale);
    // Reads the field itself, as a call to bounds() would hide a cache that assignment failed to
    // set.
    EXPECT_EQ(str(r.cachedBounds), str(Rect(3, 4, 5, 6)));

    r = Rect(3, 4, 3, 6);
    EXPECT_TRUE(r.isEmpty());
    EXPECT_FALSE(r.boundsStale);
    EXPECT_EQ(str(r.cachedBounds), str(Rect()));
}

TEST(RegionAdjust, ReturnsTheRegionAndUpdatesBounds)
{
    Region one = regionOf({{0, 0, 10, 10}});
    EXPECT_EQ(&one.adjust(-1, -1, 1, 1), &one);
    // A single rectangle is moved directly, so its new bounds are known and the cache stays fresh.
    EXPECT_FALSE(one.boundsStale);
    EXPECT_EQ(str(one.cachedBounds), str(Rect(-1, -1, 11, 11)));

    Region two = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    // The second rectangle grows to start at 19, which still leaves a gap after the first, so they
    // stay apart and the box moves just on the left.
    EXPECT_EQ(&two.adjust(-1, 0, 0, 0), &two);
    EXPECT_EQ(str(two.bounds()), str(Rect(-1, 0, 30, 10)));

    Region shrunk = regionOf({{0, 0, 10, 10}});
    // Left becomes 6 and right 4, so nothing is left.
    shrunk.adjust(6, 0, -6, 0);
    EXPECT_TRUE(shrunk.isEmpty());
    EXPECT_EQ(str(shrunk.bounds()), str(Rect()));
    // An inverted rectangle left in the list could pass an overlap test, so the emptied region is
    // also asked directly.
    EXPECT_FALSE(shrunk.Intersects({-100, -100, 100, 100}));
}

// --- Intersects ------------------------------------------------------------------

TEST(RegionIntersects, StrictOverlapOnly)
{
    struct Case {
        const char* name;
        Rect r;
        bool want;
    };
    // The gap row lies inside the bounding box but meets no rectangle, so a box test alone would
    // answer wrongly. The row {9, 4, 21, 5} meets the first rectangle at x = 9 and the second at x
    // = 20.
    const Case cases[] = {
        {"touches the right edge of the first", {10, 0, 20, 10}, false},
        {"touches the top edge", {0, -5, 10, 0}, false},
        {"touches the bottom edge", {0, 10, 30, 20}, false},
        {"touches the left edge of the second", {15, 0, 20, 10}, false},
        {"inside the bounds, in the gap", {12, 2, 18, 8}, false},
        {"outside the bounds", {40, 0, 50, 10}, false},
        {"one shared pixel", {9, 9, 11, 11}, true},
        {"inside the second", {25, 5, 26, 6}, true},
        {"covers everything", {-100, -100, 100, 100}, true},
        {"spans the gap", {9, 4, 21, 5}, true},
        {"empty rectangle inside", {5, 5, 5, 9}, false},
        {"inverted rectangle over everything", {100, 100, -100, -100}, false},
    };
    const Region region = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    for (const Case& c : cases) {
        EXPECT_EQ(region.Intersects(c.r), c.want) << c.name << ": " << str(c.r);
    }
    EXPECT_FALSE(Region().Intersects({-100, -100, 100, 100}));
}

// --- Property tests against a pixel mask --------------------------------------------

// Pixel mask over [kOrigin, kOrigin + kSize) on both axes.
constexpr int kOrigin = -32;
// The window runs from -32 to 80. The farthest reach in the random test is aligning by 16: a
// region within -20 to 56 widens to at most -32 and 64, which still fits.
constexpr int kSize = 112;

struct Mask {
    std::vector<char> bits = std::vector<char>(kSize * kSize, 0);

    // Row by row from the window's corner: pixel (-32, -32) is index 0 and (79, 79) is 111 * 112 +
    // 111 = 12543, the last one. There is no range check, so callers must stay in the window.
    char& at(int x, int y) { return bits[static_cast<size_t>((y - kOrigin) * kSize + (x - kOrigin))]; }
    char at(int x, int y) const { return bits[static_cast<size_t>((y - kOrigin) * kSize + (x - kOrigin))]; }
    // Limits the loops to the window, which keeps at() in range. Empty and inverted rectangles run
    // no iteration, so callers need not filter them.
    void fill(const Rect& r, char v)
    {
        for (int y = std::max(r.top, kOrigin); y < std::min(r.bottom, kOrigin + kSize); ++y)
            for (int x = std::max(r.left, kOrigin); x < std::min(r.right, kOrigin + kSize); ++x)
                at(x, y) = v;
    }
    Rect box() const
    {
        // With no pixel set this default rectangle is returned, which is also what an empty region
        // gives as bounds.
        Rect b;
        bool any = false;
        for (int y = kOrigin; y < kOrigin + kSize; ++y) {
            for (int x = kOrigin; x < kOrigin + kSize; ++x) {
                if (!at(x, y))
                    continue;
                if (!any) {
                    b = Rect(x, y, x + 1, y + 1);
                    any = true;
                } else {
                    // Right and bottom are exclusive, hence the + 1: a single pixel at (3, 4)
                    // gives {3, 4, 4, 5}.
                    b = Rect(std::min(b.left, x), std::min(b.top, y), std::max(b.right, x + 1),
                             std::max(b.bottom, y + 1));
                }
            }
        }
        return b;
    }
    bool operator==(const Mask& o) const { return bits == o.bits; }
};

Mask maskOf(const std::vector<Rect>& rects)
{
    Mask m;
    for (const Rect& r : rects)
        m.fill(r, 1);
    return m;
}

// Rectangles non-empty, inside the mask window and pairwise disjoint; covered
// pixels equal to the model; bounds equal to the model's bounding box.
::testing::AssertionResult matchesModel(const Region& region, const Mask& model)
{
    // Counts instead of flags, because a flag could not show that two rectangles cover the same
    // pixel.
    std::vector<int> cover(static_cast<size_t>(kSize * kSize), 0);
    for (size_t i = 0; i < region.rects.size(); ++i) {
        const Rect& r = region.rects[i];
        if (r.isEmpty())
            return ::testing::AssertionFailure() << "rectangle " << i << " is empty: " << str(r);
        // Must come before the loops below, which index the counters without a check.
        if (r.left < kOrigin || r.top < kOrigin || r.right > kOrigin + kSize || r.bottom > kOrigin + kSize)
            return ::testing::AssertionFailure() << "rectangle " << i << " leaves the test window: " << str(r);
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                int& c = cover[static_cast<size_t>((y - kOrigin) * kSize + (x - kOrigin))];
                if (++c > 1)
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") covered twice, second time by rectangle " << i
                           << " " << str(r) << "\n  rects " << str(region.rects);
            }
        }
    }
    for (int y = kOrigin; y < kOrigin + kSize; ++y) {
        for (int x = kOrigin; x < kOrigin + kSize; ++x) {
            const int got = cover[static_cast<size_t>((y - kOrigin) * kSize + (x - kOrigin))];
            // The model holds 0 or 1 and the counters are at most 1 here, so the two can be
            // compared directly.
            const int want = model.at(x, y);
            if (got != want)
                return ::testing::AssertionFailure() << "first wrong pixel (" << x << ", " << y << "): covered "
                                                     << got << ", model " << want << "\n  rects "
                                                     << str(region.rects);
        }
    }
    const Rect want = model.box();
    if (region.bounds() != want)
        return ::testing::AssertionFailure() << "bounds " << str(region.bounds()) << ", model box " << str(want);
    return ::testing::AssertionSuccess();
}

int floorDiv(int a, int b)
{
    // C++ division rounds toward zero, which would put -1 in tile 0. For a negative a the quotient
    // is rounded up in magnitude: with b = 64, -1 gives -(64 / 64) = -1, -64 gives -(127 / 64) =
    // -1 and -65 gives -(128 / 64) = -2. b must be positive.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Every tile of the grid that holds a covered pixel, optionally clipped to clip.
Mask alignedModel(const Mask& m, int step, const Rect* clip)
{
    Mask out;
    for (int y = kOrigin; y < kOrigin + kSize; ++y) {
        for (int x = kOrigin; x < kOrigin + kSize; ++x) {
            if (!m.at(x, y))
                continue;
            // The tile's corner: with step 16, x = 20 gives 16 and x = -10 gives -16.
            const int tx = floorDiv(x, step) * step;
            const int ty = floorDiv(y, step) * step;
            Rect tile(tx, ty, tx + step, ty + step);
            // Cut before filling, so a tile adds just its part inside the clip rectangle. That
            // part may include pixels the region did not cover before.
            if (clip)
                tile = Rect(std::max(tile.left, clip->left), std::max(tile.top, clip->top),
                            std::min(tile.right, clip->right), std::min(tile.bottom, clip->bottom));
            out.fill(tile, 1);
        }
    }
    return out;
}

// What moving the edges gives, from the rectangle list before the move: one
// rectangle moves as given; several are first clipped to the shrunk bounding
// box, then every rectangle grows by the growing deltas.
Mask adjustedModel(const std::vector<Rect>& rects, int dl, int dt, int dr, int db)
{
    Mask out;
    // A single rectangle takes the deltas as they are. If it turns inverted, fill draws nothing,
    // which matches a region that becomes empty.
    if (rects.size() == 1) {
        const Rect& a = rects[0];
        out.fill(Rect(a.left + dl, a.top + dt, a.right + dr, a.bottom + db), 1);
        return out;
    }
    const Rect b = boxOf(rects);
    // Keeps just the shrinking half of each delta: positive on the left and top, negative on the
    // right and bottom. For {0, 0, 10, 10} and {20, 0, 30, 10} with left +2 and top -1 this is {2,
    // 0, 30, 10}.
    const Rect keep(b.left + std::max(dl, 0), b.top + std::max(dt, 0), b.right + std::min(dr, 0),
                    b.bottom + std::min(db, 0));
    for (const Rect& a : rects) {
        const Rect c(std::max(a.left, keep.left), std::max(a.top, keep.top), std::min(a.right, keep.right),
                     std::min(a.bottom, keep.bottom));
        // Dropped before growing, because growth could revive it: a piece from 2 to 1 with a right
        // delta of 3 would become 2 to 4.
        if (c.isEmpty())
            continue;
        // The other half of the deltas applies to the rectangles one by one. In the example above
        // the results are {2, -1, 10, 10} and {20, -1, 30, 10}, as in the script table.
        out.fill(Rect(c.left + std::min(dl, 0), c.top + std::min(dt, 0), c.right + std::max(dr, 0),
                      c.bottom + std::max(db, 0)),
                 1);
    }
    return out;
}

TEST(RegionProperty, RandomOperationsMatchPixelMask)
{
    // Everything stays inside this window, so growth by one operation stays in the mask.
    const Rect keep(-20, -20, 56, 56);
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // A fixed seed makes a failure repeatable with the same standard library; how the
        // distribution maps the numbers differs between libraries.
        std::mt19937 rng(seed);
        auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        auto randomRect = [&](int lo, int hi, int maxSide) {
            const int l = uniform(lo, hi);
            const int t = uniform(lo, hi);
            // Sometimes empty or inverted.
            return Rect(l, t, l + uniform(-2, maxSide), t + uniform(-2, maxSide));
        };

        Region region;
        Mask model;
        for (int step = 0; step < 250; ++step) {
            // Copied before the operation: the adjust model needs the old list, and failures print
            // it.
            const std::vector<Rect> before = region.rects;
            const Mask old = model;
            const int pick = uniform(0, 99);
            std::string what;
            // The shares are 40 add, 30 subtract, 8 intersect, 12 adjust, 7 align and 3 assign in
            // 100. Adding leads, so the region tends to hold several rectangles for the others to
            // work on.
            if (pick < 40) {
                const Rect r = randomRect(-4, 40, 14);
                what = "add " + str(r);
                const bool changed = region.add(r);
                if (!r.isEmpty())
                    model.fill(r, 1);
                // Checked in one direction each: false means the list is untouched, and new pixels
                // mean true. True without new pixels is not judged here.
                if (!changed) {
                    EXPECT_TRUE(sameRects(region, before)) << "add returned false yet changed the rectangles";
                }
                if (!(model == old)) {
                    EXPECT_TRUE(changed) << "add covered new pixels but returned false";
                }
            } else if (pick < 70) {
                const Rect r = randomRect(-4, 40, 18);
                what = "subtract " + str(r);
                const bool changed = region.subtract(r);
                if (!r.isEmpty())
                    model.fill(r, 0);
                // Here the result must match in both directions: true exactly when a covered pixel
                // was removed.
                EXPECT_EQ(changed, !(model == old)) << "subtract result";
            } else if (pick < 78) {
                const Rect r = randomRect(-8, 20, 45);
                what = "intersect " + str(r);
                region.intersect(r);
                // Starts empty, so an empty clip rectangle leaves the model empty as well.
                Mask clipped;
                if (!r.isEmpty()) {
                    for (int y = std::max(r.top, kOrigin); y < std::min(r.bottom, kOrigin + kSize); ++y)
                        for (int x = std::max(r.left, kOrigin); x < std::min(r.right, kOrigin + kSize); ++x)
                            clipped.at(x, y) = model.at(x, y);
                }
                model = clipped;
            } else if (pick < 90) {
                const int dl = uniform(-3, 3), dt = uniform(-3, 3), dr = uniform(-3, 3), db = uniform(-3, 3);
                what = "adjust " + str(Rect(dl, dt, dr, db));
                region.adjust(dl, dt, dr, db);
                // Needs the rectangles and not just the pixels, since one rectangle moves by other
                // rules than several.
                model = adjustedModel(before, dl, dt, dr, db);
            } else if (pick < 97) {
                // A power of two from 1 to 16. Step 1 must leave the covered pixels as they are.
                const int gridStep = 1 << uniform(0, 4);
                const bool clip = uniform(0, 1) != 0;
                what = "align " + std::to_string(gridStep) + (clip ? " clipped" : "");
                // Taken from the old mask, because clipping refers to the bounds before the tiles
                // were widened.
                const Rect box = old.box();
                region.AlignToGrid(gridStep, clip);
                model = alignedModel(old, gridStep, clip ? &box : nullptr);
            } else {
                const Rect r = randomRect(-4, 40, 20);
                what = "assign " + str(r);
                region = r;
                model = Mask();
                if (!r.isEmpty())
                    model.fill(r, 1);
            }
            // Stops at the first mismatch, since later steps would build on a region and a model
            // that already differ.
            ASSERT_TRUE(matchesModel(region, model))
                << "seed " << seed << ", step " << step << ": " << what << "\n  before " << str(before);

            // Brings the region back after growth. Without this, repeated adjusts and aligns would
            // leave the window, where the mask cuts pixels off and the region does not.
            if (!keep.contains(region.bounds()) && !region.isEmpty()) {
                region.intersect(keep);
                Mask clipped;
                for (int y = keep.top; y < keep.bottom; ++y)
                    for (int x = keep.left; x < keep.right; ++x)
                        clipped.at(x, y) = model.at(x, y);
                model = clipped;
                // The clip is an operation of its own, so it is checked before the next random
                // step starts from it.
                ASSERT_TRUE(matchesModel(region, model)) << "seed " << seed << ", step " << step << ": keep clip";
            }
        }
    }
}

TEST(RegionProperty, AlignToGridCoversTouchedTiles)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        Region region;
        const int n = uniform(1, 6);
        for (int i = 0; i < n; ++i) {
            const int l = uniform(-20, 40), t = uniform(-20, 40);
            // Sides are at least 1, so there is at least one rectangle to align.
            region.add(Rect(l, t, l + uniform(1, 12), t + uniform(1, 12)));
        }
        // The mask is taken before the call, as AlignToGrid changes the region in place.
        const Mask before = maskOf(region.rects);
        const Rect box = before.box();
        const int gridStep = 1 << uniform(0, 4);
        // Odd seeds clip and even seeds do not, so the 40 runs split evenly.
        const bool clip = (seed & 1) != 0;
        const std::vector<Rect> old = region.rects;
        region.AlignToGrid(gridStep, clip);
        ASSERT_TRUE(matchesModel(region, alignedModel(before, gridStep, clip ? &box : nullptr)))
            << "seed " << seed << ", step " << gridStep << (clip ? " clipped" : "") << "\n  before " << str(old);
        for (const Rect& r : region.rects) {
            if (clip) {
                // Looks at the rectangles themselves, so a failure names the one that leaves the
                // old bounds.
                EXPECT_TRUE(box.contains(r)) << str(r) << " leaves " << str(box);
            }
        }
    }
}

} // namespace

namespace {

// The copying forms leave their argument as it was and give what the
// in-place operations give.
TEST(RegionCopies, SubtractedAndIntersectedLeaveTheSourceAlone)
{
    Region src;
    src.add(Rect(0, 0, 10, 10));
    src.add(Rect(20, 0, 30, 10));
    // A copy of the list, compared again after both calls in each case.
    const std::vector<Rect> before = src.rects;
    struct Case {
        const char* name;
        Rect r;
    } cases[] = {{"inside", Rect(2, 2, 5, 5)}, {"across both", Rect(5, 5, 25, 20)}, {"outside", Rect(40, 40, 50, 50)},
                 {"empty", Rect(3, 3, 3, 3)}};
    for (const Case& c : cases) {
        Region a = src;
        a.subtract(c.r);
        const Region s = src.Subtracted(c.r);
        // The in-place operation on a copy is the reference, so the two forms must agree in order
        // as well as in area.
        EXPECT_EQ(str(s.rects), str(a.rects)) << c.name;
        EXPECT_EQ(str(s.bounds()), str(a.bounds())) << c.name;
        Region b = src;
        b.intersect(c.r);
        const Region i = src.Intersected(c.r);
        EXPECT_EQ(str(i.rects), str(b.rects)) << c.name;
        EXPECT_EQ(str(src.rects), str(before)) << c.name;
    }
    // A frame: the outer rectangle less the image, clipped to a page.
    Region outer;
    // A 20 by 20 square around a 10 by 10 image, reaching 5 past it on each side.
    outer = Rect(-5, -5, 15, 15);
    const Region frame = outer.Subtracted(Rect(0, 0, 10, 10)).Intersected(Rect(0, 0, 100, 100));
    long area = 0;
    for (const Rect& r : frame)
        area += long(r.right - r.left) * (r.bottom - r.top);
    // The page starts at 0, so the frame's left and top strips fall away. What stays is the 15 by
    // 15 corner less the image, 225 - 100 = 125. An overlap between pieces would count twice and
    // raise the sum.
    EXPECT_EQ(area, 15L * 15 - 100);
}

} // namespace

} // namespace RegionTestFile
