/*
 * Checks the record that notes which channels of an image have changed and where. A record holds a
 * channel set, one region shared by the colour channels, and four further regions for Alpha, Mask,
 * Selection and Extra; user channels can be marked but have no region. The tests build small
 * records, apply one operation, and compare the marked channels and the exact rectangles with
 * values worked out by hand, or compare areas where the cut does not matter. Return values are
 * checked as well, since they report whether a region changed and not whether a channel was newly
 * marked. Several tests pass a record, or one of its own regions, back into its own operation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "datastorage/core/ChannelsDirty.h"

namespace ChannelsDirtyTestFile {

using namespace Ombri::DataStorage;
using Rect = Ombri::Detail::RectT<int>;
using Region = Ombri::Detail::tRegion<int>;

namespace {

// Used for failure messages and, in some tests, to compare rectangles as text, so that a mismatch
// shows the coordinates.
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

std::string str(const ChannelSet& set)
{
    std::string s = "{";
    bool first = true;
    for (Channel c : set) {
        s += (first ? "" : ", ") + std::to_string(static_cast<int>(c));
        first = false;
    }
    return s + "}";
}

::testing::AssertionResult sameRects(const Region& region, const std::vector<Rect>& want)
{
    // The common part is compared first, so that a difference is reported with its index before a
    // mere difference in length. The order counts: the same area cut or listed in another way does
    // not pass.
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

::testing::AssertionResult sameChannels(const ChannelSet& got, const ChannelSet& want)
{
    for (int i = 0; i < kChannelCount; ++i) {
        const Channel c = static_cast<Channel>(i);
        if (got.contains(c) != want.contains(c)) {
            return ::testing::AssertionFailure() << "first difference at channel " << i << ": got "
                                                 << got.contains(c) << ", want " << want.contains(c) << "\n  got  "
                                                 << str(got) << "\n  want " << str(want);
        }
    }
    // All flags agree at this point, so a difference here means that one of the counts is out of
    // step with its flags.
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << "count " << got.size() << ", want " << want.size();
    return ::testing::AssertionSuccess();
}

// Whole-record comparison: channels, and all five regions with their caches.
::testing::AssertionResult sameRecord(const ChannelsDirty& a, const ChannelsDirty& b)
{
    ::testing::AssertionResult ch = sameChannels(a.channels, b.channels);
    if (!ch)
        return ch;
    // The two arrays and the names share one order: the colour region first, then the auxiliary
    // regions. Index i from 1 to 4 is therefore auxRegions[i - 1].
    const Region* ra[5] = {&a.colorRegion, &a.auxRegions[0], &a.auxRegions[1], &a.auxRegions[2], &a.auxRegions[3]};
    const Region* rb[5] = {&b.colorRegion, &b.auxRegions[0], &b.auxRegions[1], &b.auxRegions[2], &b.auxRegions[3]};
    const char* names[5] = {"colour", "Alpha", "Mask", "Selection", "Extra"};
    for (int i = 0; i < 5; ++i) {
        ::testing::AssertionResult r = sameRects(*ra[i], rb[i]->rects);
        if (!r)
            return r << " (" << names[i] << " region)";
        // Equal rectangles are not enough: the cached bounds and their stale flag must match too.
        // A copy that recomputes or drops the cache is reported as different.
        if (ra[i]->boundsStale != rb[i]->boundsStale || ra[i]->cachedBounds != rb[i]->cachedBounds) {
            return ::testing::AssertionFailure() << names[i] << " region cache: " << str(ra[i]->cachedBounds)
                                                 << (ra[i]->boundsStale ? " stale" : " fresh") << " vs "
                                                 << str(rb[i]->cachedBounds)
                                                 << (rb[i]->boundsStale ? " stale" : " fresh");
        }
    }
    return ::testing::AssertionSuccess();
}

// Builds the region through add(), which may join or cut rectangles. The result can differ from
// the list given, so tests that need an exact cut write to the rectangles directly.
Region regionOf(const std::vector<Rect>& rects)
{
    Region r;
    for (const Rect& a : rects)
        r.add(a);
    return r;
}

// The three channels share one region, so marking them together stores a rectangle once.
const ChannelSet kRGB{Channel::Red, Channel::Green, Channel::Blue};
// One channel for each region; Red stands for the colour region.
const ChannelSet kAllRegions{Channel::Red, Channel::Alpha, Channel::Mask, Channel::Selection, Channel::Extra};

// A record with a distinct rectangle in every region and the given channels marked.
ChannelsDirty filledRecord()
{
    // The five squares lie side by side along x, each 10 by 10, so each region has an area of 100
    // and none of them overlap. Clip and area results further down can be read off from these
    // positions.
    ChannelsDirty d;
    d.AddRect(kRGB, {0, 0, 10, 10});
    d.AddRect({Channel::Alpha}, {10, 0, 20, 10});
    d.AddRect({Channel::Mask}, {20, 0, 30, 10});
    d.AddRect({Channel::Selection}, {30, 0, 40, 10});
    d.AddRect({Channel::Extra}, {40, 0, 50, 10});
    // Marks a user channel without storing a rectangle, which gives the tests a channel that no
    // region can cause to be dropped.
    d.AddRect({Channel::UserType2}, {0, 0, 5, 5});
    return d;
}

// --- Construction and lookup -----------------------------------------------------

TEST(ChannelsDirtyBasics, NewRecordIsEmpty)
{
    const ChannelsDirty d;
    EXPECT_TRUE(d.channels.isEmpty());
    EXPECT_TRUE(d.colorRegion.isEmpty());
    for (const Region& r : d.auxRegions)
        EXPECT_TRUE(r.isEmpty());
}

TEST(ChannelsDirtyBasics, CopyIsIndependent)
{
    ChannelsDirty a = filledRecord();
    const ChannelsDirty b(a);
    EXPECT_TRUE(sameRecord(b, a));
    // The clip would leave a single colour pixel in the original and drop Mask from it; the copy
    // must show neither this nor the rectangle added next.
    a.Clip({0, 0, 1, 1});
    a.AddRect({Channel::Extra}, {100, 100, 101, 101});
    EXPECT_TRUE(sameRects(b.colorRegion, {{0, 0, 10, 10}}));
    EXPECT_TRUE(sameRects(b.auxRegions[3], {{40, 0, 50, 10}}));
    EXPECT_TRUE(b.channels.contains(Channel::Mask));
}

TEST(ChannelsDirtyBasics, IndexGivesTheRegionOfTheChannel)
{
    const ChannelsDirty d = filledRecord();
    // None has no region of its own, so the lookup returns a reference to a shared empty region.
    const Region& shared = d[Channel::None];
    EXPECT_TRUE(shared.isEmpty());
    const Region* own[5] = {&d.colorRegion, &d.auxRegions[0], &d.auxRegions[1], &d.auxRegions[2], &d.auxRegions[3]};
    // The shared region must not be one of the record's own, or a channel without a region would
    // appear changed as soon as that one filled up.
    for (const Region* r : own)
        EXPECT_NE(&shared, r);

    // Addresses are compared, not contents. Identifiers 1 to 12 lead to the colour region and 13
    // to 16 to the auxiliary region at id - 13, so Selection (15) gives index 2. The rest,
    // including -1 and numbers beyond the last channel, lead to the shared empty region.
    for (int id = -1; id <= 30; ++id) {
        const Channel ch = static_cast<Channel>(id);
        const Region* want = &shared;
        if (id >= 1 && id <= 12)
            want = &d.colorRegion;
        else if (id >= 13 && id <= 16)
            want = &d.auxRegions[static_cast<size_t>(id - 13)];
        EXPECT_EQ(&d[ch], want) << "channel " << id;
    }
    // The shared empty region is the same for every record and stays empty.
    const ChannelsDirty other;
    EXPECT_EQ(&other[Channel::UserType7], &shared);
    EXPECT_TRUE(shared.isEmpty());
    EXPECT_FALSE(shared.boundsStale);
}

// --- AddRect / AddRegion ---------------------------------------------------------

struct Target {
    // One flag per region, in the order used by the arrays of region pointers.
    bool color, alpha, mask, selection, extra;
};

::testing::AssertionResult regionsHold(const ChannelsDirty& d, Target t, const std::vector<Rect>& rects)
{
    // Regions that are not flagged must be empty, so a rectangle written to the wrong region is
    // noticed as well.
    const bool want[5] = {t.color, t.alpha, t.mask, t.selection, t.extra};
    const Region* r[5] = {&d.colorRegion, &d.auxRegions[0], &d.auxRegions[1], &d.auxRegions[2], &d.auxRegions[3]};
    const char* names[5] = {"colour", "Alpha", "Mask", "Selection", "Extra"};
    for (int i = 0; i < 5; ++i) {
        ::testing::AssertionResult ok = sameRects(*r[i], want[i] ? rects : std::vector<Rect>());
        if (!ok)
            return ok << " (" << names[i] << " region)";
    }
    return ::testing::AssertionSuccess();
}

TEST(ChannelsDirtyAdd, AddRectTable)
{
    // One row: the arguments, the expected return value, the channels marked afterwards and the
    // regions that hold the rectangle.
    struct Case {
        const char* name;
        ChannelSet set;
        Rect r;
        bool want;
        ChannelSet wantChannels;
        Target regions;
    };
    // The last three rows all return false, for different reasons. User channels are marked
    // although no region can grow, whereas an empty rectangle marks nothing at all, and an empty
    // set has nothing to mark.
    const Case cases[] = {
        {"colour channels", {Channel::Red, Channel::Green}, {0, 0, 8, 8}, true, {Channel::Red, Channel::Green},
         {true, false, false, false, false}},
        {"alpha and selection", {Channel::Alpha, Channel::Selection}, {1, 2, 3, 4}, true,
         {Channel::Alpha, Channel::Selection}, {false, true, false, true, false}},
        {"gray, mask, extra and a user channel",
         {Channel::Gray, Channel::Mask, Channel::Extra, Channel::UserType1},
         {-5, -5, 5, 5},
         true,
         {Channel::Gray, Channel::Mask, Channel::Extra, Channel::UserType1},
         {true, false, true, false, true}},
        {"indexed only", {Channel::Indexed}, {0, 0, 1, 1}, true, {Channel::Indexed},
         {true, false, false, false, false}},
        {"user channels only", {Channel::UserType0, Channel::UserType7}, {0, 0, 8, 8}, false,
         {Channel::UserType0, Channel::UserType7}, {false, false, false, false, false}},
        {"empty rectangle", {Channel::Red, Channel::Alpha}, {4, 4, 4, 8}, false, {},
         {false, false, false, false, false}},
        {"empty set", {}, {0, 0, 8, 8}, false, {}, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from an empty record, so any rectangle found comes from this one call.
        ChannelsDirty d;
        EXPECT_EQ(d.AddRect(c.set, c.r), c.want);
        EXPECT_TRUE(sameChannels(d.channels, c.wantChannels));
        EXPECT_TRUE(regionsHold(d, c.regions, {c.r}));
    }
}

TEST(ChannelsDirtyAdd, AddRectReportsOnlyRealChanges)
{
    ChannelsDirty d;
    EXPECT_TRUE(d.AddRect({Channel::Red, Channel::Alpha}, {0, 0, 10, 10}));
    // The rectangle lies inside the stored one, so no region grows.
    EXPECT_FALSE(d.AddRect({Channel::Red, Channel::Alpha}, {2, 2, 8, 8}));
    // Colour covered already, Mask new.
    EXPECT_TRUE(d.AddRect({Channel::Green, Channel::Mask}, {2, 2, 8, 8}));
    // Green is marked although its rectangle was covered already; marking does not depend on
    // growth.
    EXPECT_TRUE(sameChannels(d.channels, {Channel::Red, Channel::Green, Channel::Alpha, Channel::Mask}));
    EXPECT_TRUE(sameRects(d.colorRegion, {{0, 0, 10, 10}}));
    EXPECT_TRUE(sameRects(d.auxRegions[1], {{2, 2, 8, 8}}));
    // Alpha grows, colour does not.
    EXPECT_TRUE(d.AddRect({Channel::Blue, Channel::Alpha}, {10, 0, 20, 10}));
    // {0, 0, 10, 10} and {10, 0, 20, 10} share a full edge and are stored as one rectangle. For
    // Alpha this is growth, which alone makes the call return true.
    EXPECT_TRUE(sameRects(d.colorRegion, {{0, 0, 20, 10}}));
    EXPECT_TRUE(sameRects(d.auxRegions[0], {{0, 0, 20, 10}}));
}

TEST(ChannelsDirtyAdd, AddRegionCopiesIntoEmptyTarget)
{
    Region src = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    // After a second rectangle the cached bounds are out of date and are worked out when bounds()
    // is next called.
    ASSERT_TRUE(src.boundsStale);
    ChannelsDirty d;
    EXPECT_TRUE(d.AddRegion({Channel::Red, Channel::Extra, Channel::UserType3}, src));
    EXPECT_TRUE(sameChannels(d.channels, {Channel::Red, Channel::Extra, Channel::UserType3}));
    for (const Region* r : {&d.colorRegion, &d.auxRegions[3]}) {
        EXPECT_TRUE(sameRects(*r, src.rects));
        // The stale flag comes along with the copy. Calling bounds() then computes the enclosing
        // rectangle, which spans the gap between the two pieces.
        EXPECT_TRUE(r->boundsStale);
        EXPECT_EQ(str(r->bounds()), str(Rect(0, 0, 30, 10)));
    }
    EXPECT_TRUE(d.auxRegions[0].isEmpty());

    // A copy keeps the source's fresh cache (adding the rectangles one by one would not).
    src.bounds();
    ChannelsDirty e;
    EXPECT_TRUE(e.AddRegion({Channel::Mask}, src));
    EXPECT_TRUE(sameRects(e.auxRegions[1], src.rects));
    // The call to bounds() on the source has refreshed its cache, and the new copy must carry both
    // the flag and the value.
    EXPECT_FALSE(e.auxRegions[1].boundsStale);
    EXPECT_EQ(str(e.auxRegions[1].cachedBounds), str(Rect(0, 0, 30, 10)));
}

TEST(ChannelsDirtyAdd, AddRegionAddsEachRectangleInOrder)
{
    ChannelsDirty d;
    d.AddRect({Channel::Alpha}, {0, 0, 10, 10});
    // The target is not empty, so the rectangles go in one at a time. The first joins its
    // neighbour to {0, 0, 20, 10}; the second loses the part above y = 10, which is covered by
    // then, and {5, 10, 15, 15} remains.
    EXPECT_TRUE(d.AddRegion({Channel::Alpha}, regionOf({{10, 0, 20, 10}, {5, 5, 15, 15}})));
    EXPECT_TRUE(sameRects(d.auxRegions[0], {{0, 0, 20, 10}, {5, 10, 15, 15}}));
    // Each of the two small rectangles lies within a different stored one, so nothing grows.
    EXPECT_FALSE(d.AddRegion({Channel::Alpha}, regionOf({{1, 1, 2, 2}, {6, 11, 7, 12}})));
}

TEST(ChannelsDirtyAdd, AddRegionWithOwnRegion)
{
    ChannelsDirty d;
    d.AddRect({Channel::Red}, {0, 0, 10, 10});
    // Gives Mask something to keep, so that it has to add the colour rectangle behind its own,
    // while the empty Alpha region can take over the source as a whole.
    d.AddRect({Channel::Mask}, {50, 50, 60, 60});
    // The colour region is its own source: untouched; Alpha takes a copy, Mask grows.
    EXPECT_TRUE(d.AddRegion({Channel::Green, Channel::Alpha, Channel::Mask}, d.colorRegion));
    EXPECT_TRUE(sameRects(d.colorRegion, {{0, 0, 10, 10}}));
    EXPECT_TRUE(sameRects(d.auxRegions[0], {{0, 0, 10, 10}}));
    EXPECT_TRUE(sameRects(d.auxRegions[1], {{50, 50, 60, 60}, {0, 0, 10, 10}}));
    EXPECT_TRUE(sameChannels(d.channels, {Channel::Red, Channel::Green, Channel::Alpha, Channel::Mask}));

    // No region grows, so the result is false, yet Blue joins the marked channels.
    EXPECT_FALSE(d.AddRegion({Channel::Blue}, d.colorRegion));
    EXPECT_TRUE(d.channels.contains(Channel::Blue));
    EXPECT_TRUE(sameRects(d.colorRegion, {{0, 0, 10, 10}}));
    // The region was not even touched: a write would have left its cached bounds stale.
    EXPECT_FALSE(d.colorRegion.boundsStale);

    // Exactly fitting rectangles (as subtract can leave them) are not merged by
    // adding a region to itself.
    ChannelsDirty fit;
    // Marks Red in the usual way first; the rectangles are then replaced directly, because adding
    // the two halves would join them into one.
    fit.AddRect({Channel::Red}, {0, 0, 1, 1});
    fit.colorRegion.rects = {{0, 0, 10, 5}, {0, 5, 10, 10}};
    // Writing to the rectangles bypasses the upkeep of the cache, so it is marked stale by hand.
    fit.colorRegion.boundsStale = true;
    EXPECT_FALSE(fit.AddRegion({Channel::Red}, fit.colorRegion));
    EXPECT_TRUE(sameRects(fit.colorRegion, {{0, 0, 10, 5}, {0, 5, 10, 10}}));
}

TEST(ChannelsDirtyAdd, AddRegionEmptyArgumentsChangeNothing)
{
    ChannelsDirty d;
    // An empty region does not mark Red either, as the comparison with a new record shows below.
    EXPECT_FALSE(d.AddRegion({Channel::Red}, Region()));
    EXPECT_FALSE(d.AddRegion({}, regionOf({{0, 0, 1, 1}})));
    EXPECT_TRUE(sameRecord(d, ChannelsDirty()));
}

// --- Reset / Clear -----------------------------------------------------------------

TEST(ChannelsDirtyReset, SetBecomesChangedExactlyInRect)
{
    ChannelsDirty d = filledRecord();
    // The marked channels become exactly this set, so Green, Blue, Alpha and the others lose their
    // mark. Red alone is enough to replace the shared colour region.
    d.Reset({Channel::Red, Channel::Mask, Channel::UserType5}, {1, 2, 3, 4});
    EXPECT_TRUE(sameChannels(d.channels, {Channel::Red, Channel::Mask, Channel::UserType5}));
    EXPECT_TRUE(sameRects(d.colorRegion, {{1, 2, 3, 4}}));
    // A region made of one rectangle knows its bounds at once, so the cache must be fresh.
    EXPECT_FALSE(d.colorRegion.boundsStale);
    EXPECT_EQ(str(d.colorRegion.cachedBounds), str(Rect(1, 2, 3, 4)));
    EXPECT_TRUE(sameRects(d.auxRegions[1], {{1, 2, 3, 4}}));
    // The regions of channels outside the set are left as they were.
    EXPECT_TRUE(sameRects(d.auxRegions[0], {{10, 0, 20, 10}}));
    // These regions keep their rectangles although their channels are no longer marked. Whether a
    // channel has changed must therefore be read from the channel set and not from its region.
    EXPECT_TRUE(sameRects(d.auxRegions[2], {{30, 0, 40, 10}}));
    EXPECT_TRUE(sameRects(d.auxRegions[3], {{40, 0, 50, 10}}));
}

TEST(ChannelsDirtyReset, EmptyRectActsAsClear)
{
    // The sets cover one colour channel, auxiliary channels, a mixture, a user channel that was
    // not marked, and no channel at all.
    const ChannelSet sets[] = {
        {Channel::Green},
        {Channel::Alpha, Channel::Extra},
        {Channel::Red, Channel::Green, Channel::Blue, Channel::Selection, Channel::UserType2},
        {Channel::UserType6},
        {},
    };
    for (const ChannelSet& set : sets) {
        SCOPED_TRACE(str(set));
        ChannelsDirty viaReset = filledRecord();
        ChannelsDirty viaClear = filledRecord();
        // The rectangle has a height but no width, which already counts as empty.
        viaReset.Reset(set, {5, 5, 5, 10});
        viaClear.Clear(set);
        EXPECT_TRUE(sameRecord(viaReset, viaClear));
    }
}

TEST(ChannelsDirtyClear, ClearTable)
{
    // One row: the channels to clear, the channels still marked afterwards and the regions that
    // end up empty.
    struct Case {
        const char* name;
        ChannelSet set;
        ChannelSet wantChannels;
        Target emptied;
    };
    // Colour channels need care: clearing Green alone empties the region they share, while Red and
    // Blue stay marked. Cyan was never marked but belongs to the same group, and the row that
    // names it expects the colour region to survive.
    const Case cases[] = {
        {"one colour channel empties the shared colour region",
         {Channel::Green},
         {Channel::Red, Channel::Blue, Channel::Alpha, Channel::Mask, Channel::Selection, Channel::Extra,
          Channel::UserType2},
         {true, false, false, false, false}},
        {"auxiliary channels",
         {Channel::Alpha, Channel::Selection},
         {Channel::Red, Channel::Green, Channel::Blue, Channel::Mask, Channel::Extra, Channel::UserType2},
         {false, true, false, true, false}},
        {"user channel",
         {Channel::UserType2},
         {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha, Channel::Mask, Channel::Selection,
          Channel::Extra},
         {false, false, false, false, false}},
        {"channels without changes",
         {Channel::Cyan, Channel::UserType0},
         {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha, Channel::Mask, Channel::Selection,
          Channel::Extra, Channel::UserType2},
         {false, false, false, false, false}},
        {"everything", kAllRegions | kRGB | ChannelSet{Channel::UserType2}, {}, {true, true, true, true, true}},
    };
    const ChannelsDirty start = filledRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelsDirty d = start;
        d.Clear(c.set);
        EXPECT_TRUE(sameChannels(d.channels, c.wantChannels));
        // Brings the row's flags into the same order as the two region arrays below, so that one
        // index serves all three.
        const bool emptied[5] = {c.emptied.color, c.emptied.alpha, c.emptied.mask, c.emptied.selection,
                                 c.emptied.extra};
        const Region* now[5] = {&d.colorRegion, &d.auxRegions[0], &d.auxRegions[1], &d.auxRegions[2],
                                &d.auxRegions[3]};
        const Region* before[5] = {&start.colorRegion, &start.auxRegions[0], &start.auxRegions[1],
                                   &start.auxRegions[2], &start.auxRegions[3]};
        for (int i = 0; i < 5; ++i) {
            // Regions outside the cleared set are compared with the untouched start record, which
            // shows that clearing does not spill over.
            EXPECT_TRUE(sameRects(*now[i], emptied[i] ? std::vector<Rect>() : before[i]->rects)) << "region " << i;
            if (emptied[i]) {
                // An emptied region must also drop its old bounds: the cache is fresh and equals a
                // default rectangle.
                EXPECT_FALSE(now[i]->boundsStale) << "region " << i;
                EXPECT_EQ(str(now[i]->cachedBounds), str(Rect())) << "region " << i;
            }
        }
    }
}

// --- SubtractChannelRegion ------------------------------------------------------------

TEST(ChannelsDirtySubtract, OwnRegionEmptiesAndDropsChannels)
{
    ChannelsDirty d = filledRecord();
    // The argument is a reference to the very region being cut, so it changes during the call.
    // Green stands for all colour channels here: once their region is empty, Red and Blue go as
    // well.
    EXPECT_TRUE(d.SubtractChannelRegion(Channel::Green, d.colorRegion));
    EXPECT_TRUE(d.colorRegion.isEmpty());
    EXPECT_TRUE(sameChannels(d.channels, {Channel::Alpha, Channel::Mask, Channel::Selection, Channel::Extra,
                                          Channel::UserType2}));

    // The same with an auxiliary region, where just the one channel loses its mark.
    EXPECT_TRUE(d.SubtractChannelRegion(Channel::Mask, d.auxRegions[1]));
    EXPECT_TRUE(d.auxRegions[1].isEmpty());
    EXPECT_TRUE(sameChannels(d.channels, {Channel::Alpha, Channel::Selection, Channel::Extra, Channel::UserType2}));
    EXPECT_TRUE(sameRects(d.auxRegions[0], {{10, 0, 20, 10}}));
}

TEST(ChannelsDirtySubtract, OwnRegionOfSeveralRectangles)
{
    // With three rectangles in the region, a loop that cuts while it walks through its own list
    // would lose its place; the result has to be as if a copy had been subtracted.
    ChannelsDirty d;
    d.AddRect({Channel::Blue}, {0, 0, 10, 10});
    d.AddRect({Channel::Blue}, {20, 0, 30, 10});
    d.AddRect({Channel::Blue}, {40, 0, 50, 10});
    d.AddRect({Channel::Extra}, {0, 0, 10, 10});
    d.AddRect({Channel::Extra}, {20, 0, 30, 10});
    d.AddRect({Channel::Extra}, {40, 0, 50, 10});
    EXPECT_TRUE(d.SubtractChannelRegion(Channel::Blue, d.colorRegion));
    EXPECT_TRUE(d.colorRegion.isEmpty());
    EXPECT_TRUE(d.SubtractChannelRegion(Channel::Extra, d.auxRegions[3]));
    EXPECT_TRUE(d.auxRegions[3].isEmpty());
    EXPECT_TRUE(d.channels.isEmpty());
}

TEST(ChannelsDirtySubtract, OtherRegionOfTheSameRecord)
{
    ChannelsDirty d;
    d.AddRect({Channel::Red}, {0, 0, 20, 10});
    d.AddRect({Channel::Alpha}, {0, 0, 10, 10});
    // The argument belongs to the same record but to another channel. It serves as a plain source
    // and must come out unchanged, while the colour region loses its left half.
    EXPECT_TRUE(d.SubtractChannelRegion(Channel::Red, d.auxRegions[0]));
    EXPECT_TRUE(sameRects(d.colorRegion, {{10, 0, 20, 10}}));
    EXPECT_TRUE(sameRects(d.auxRegions[0], {{0, 0, 10, 10}}));
    EXPECT_TRUE(sameChannels(d.channels, {Channel::Red, Channel::Alpha}));
}

// Both forms, given the same single rectangle, behave alike.
TEST(ChannelsDirtySubtract, SubtractTable)
{
    // One row: the channel, the rectangle taken away, the expected result, what is left in the
    // channel's region and which channels stay marked.
    struct Case {
        const char* name;
        Channel ch;
        Rect r;
        bool want;
        std::vector<Rect> wantRects; // of the channel's region
        ChannelSet wantChannels;
    };
    const ChannelSet all{Channel::Red, Channel::Blue, Channel::Alpha, Channel::UserType0};
    // In the first row a notch at the upper edge of {0, 0, 20, 10} leaves a piece to its left, one
    // to its right and the full strip below. Green shares the colour region but is not marked, so
    // that row must leave the rectangles alone. For UserType0 and None the lookup gives the shared
    // empty region, hence no rectangles.
    const Case cases[] = {
        {"partial cut keeps the channels", Channel::Red, {5, 0, 10, 5}, true,
         {{0, 0, 5, 5}, {10, 0, 20, 5}, {0, 5, 20, 10}}, all},
        {"disjoint rectangle", Channel::Blue, {30, 30, 40, 40}, false, {{0, 0, 20, 10}}, all},
        {"covering rectangle drops every colour channel", Channel::Blue, {0, 0, 20, 10}, true, {},
         {Channel::Alpha, Channel::UserType0}},
        {"covering rectangle drops only Alpha", Channel::Alpha, {-1, -1, 50, 50}, true, {},
         {Channel::Red, Channel::Blue, Channel::UserType0}},
        {"colour channel without changes", Channel::Green, {0, 0, 20, 10}, false, {{0, 0, 20, 10}}, all},
        {"user channel has no region", Channel::UserType0, {0, 0, 20, 10}, false, {}, all},
        {"channel None", Channel::None, {0, 0, 20, 10}, false, {}, all},
        {"empty rectangle", Channel::Red, {0, 0, 0, 10}, false, {{0, 0, 20, 10}}, all},
    };
    for (const Case& c : cases) {
        // Form 0 passes a region holding the one rectangle, form 1 the rectangle itself.
        for (int form = 0; form < 2; ++form) {
            SCOPED_TRACE(std::string(c.name) + (form ? " (rectangle)" : " (region)"));
            ChannelsDirty d;
            // The record is built anew for each form, since the first call may have cut it.
            d.AddRect({Channel::Red, Channel::Blue}, {0, 0, 20, 10});
            d.AddRect({Channel::Alpha}, {0, 0, 10, 10});
            d.AddRect({Channel::UserType0}, {0, 0, 1, 1});
            const Region arg = regionOf({c.r});
            const bool got = form ? d.SubtractChannelRegion(c.ch, c.r) : d.SubtractChannelRegion(c.ch, arg);
            EXPECT_EQ(got, c.want);
            // Read through the index operator, so channels without a region can be checked in the
            // same way as the others.
            EXPECT_TRUE(sameRects(d[c.ch], c.wantRects));
            EXPECT_TRUE(sameChannels(d.channels, c.wantChannels));
        }
    }
}

TEST(ChannelsDirtySubtract, RegionFormSubtractsEveryRectangle)
{
    ChannelsDirty d;
    d.AddRect({Channel::Selection}, {0, 0, 30, 10});
    // The first rectangle misses; the later ones still count.
    EXPECT_TRUE(d.SubtractChannelRegion(Channel::Selection,
                                        regionOf({{40, 0, 50, 10}, {0, 0, 10, 10}, {20, 0, 30, 10}})));
    // Both end pieces of {0, 0, 30, 10} are gone and the middle remains, so the result of a single
    // rectangle must not end the loop early.
    EXPECT_TRUE(sameRects(d.auxRegions[2], {{10, 0, 20, 10}}));
    EXPECT_TRUE(d.channels.contains(Channel::Selection));
    // Again the first rectangle misses; the second removes the rest, and with it the mark of
    // Selection.
    EXPECT_TRUE(d.SubtractChannelRegion(Channel::Selection, regionOf({{40, 0, 50, 10}, {10, 0, 20, 10}})));
    EXPECT_TRUE(d.auxRegions[2].isEmpty());
    EXPECT_TRUE(d.channels.isEmpty());
}

TEST(ChannelsDirtySubtract, EmptiedSharedRegionDropsRemainingColourChannels)
{
    // Clearing one colour channel empties the shared region but keeps the others
    // marked; a later subtract for one of them finds nothing and drops them all.
    ChannelsDirty d;
    d.AddRect(kRGB, {0, 0, 10, 10});
    // Leaves Red and Blue marked with nothing in their region, the state this test needs.
    d.Clear({Channel::Green});
    ASSERT_TRUE(d.colorRegion.isEmpty());
    ASSERT_TRUE(d.channels.contains(Channel::Red));
    // Nothing is taken away, so the call returns false, and yet the channel set changes. A caller
    // cannot conclude from false that the record is as before.
    EXPECT_FALSE(d.SubtractChannelRegion(Channel::Red, Rect(0, 0, 1, 1)));
    EXPECT_TRUE(d.channels.isEmpty());
}

// --- Merge -------------------------------------------------------------------------

TEST(ChannelsDirtyMerge, WithItselfChangesNothing)
{
    ChannelsDirty d = filledRecord();
    // A copy taken beforehand is the only reference here, as source and target are the same
    // object.
    const ChannelsDirty before = d;
    EXPECT_FALSE(d.Merge(d));
    EXPECT_TRUE(sameRecord(d, before));
}

TEST(ChannelsDirtyMerge, IntoEmptyRecordCopies)
{
    ChannelsDirty src = filledRecord();
    // The second rectangle makes the bounds of Alpha stale, and the call that follows refreshes
    // them. The comparison at the end includes the cache, so a merge that added the rectangles one
    // by one would leave a stale flag and fail.
    src.AddRect({Channel::Alpha}, {0, 20, 5, 25});
    src.auxRegions[0].bounds();
    ASSERT_FALSE(src.auxRegions[0].boundsStale);
    ChannelsDirty d;
    EXPECT_TRUE(d.Merge(src));
    EXPECT_TRUE(sameRecord(d, src));
}

TEST(ChannelsDirtyMerge, AddsRectanglesAndReportsChanges)
{
    ChannelsDirty a;
    a.AddRect({Channel::Red}, {0, 0, 10, 10});
    a.AddRect({Channel::Alpha}, {0, 0, 10, 10});
    ChannelsDirty b;
    b.AddRect({Channel::Green}, {2, 2, 4, 4});
    b.AddRect({Channel::Alpha}, {10, 0, 20, 10});
    b.AddRect({Channel::UserType4}, {0, 0, 1, 1});

    // Green lies inside the colour region and adds nothing; it is the growth of Alpha from 10 to
    // 20 in x that makes the result true. The user channel comes along as a mark.
    EXPECT_TRUE(a.Merge(b));
    EXPECT_TRUE(sameChannels(a.channels, {Channel::Red, Channel::Green, Channel::Alpha, Channel::UserType4}));
    EXPECT_TRUE(sameRects(a.colorRegion, {{0, 0, 10, 10}}));
    EXPECT_TRUE(sameRects(a.auxRegions[0], {{0, 0, 20, 10}}));
    EXPECT_TRUE(a.auxRegions[1].isEmpty());

    // Everything of b is covered now.
    EXPECT_FALSE(a.Merge(b));

    // Only the channel set differs: nothing counts as changed.
    ChannelsDirty flags;
    // A record with a mark but no rectangle: the return value speaks for regions alone, so the new
    // mark goes unreported.
    flags.AddRect({Channel::UserType1}, {0, 0, 1, 1});
    EXPECT_FALSE(a.Merge(flags));
    EXPECT_TRUE(a.channels.contains(Channel::UserType1));
}

// --- Clip ----------------------------------------------------------------------------

TEST(ChannelsDirtyClip, EmptyRectClearsEverything)
{
    ChannelsDirty d = filledRecord();
    // Even the user channel loses its mark, although it has no region that could become empty. The
    // whole record equals a new one.
    d.Clip({3, 3, 3, 3});
    EXPECT_TRUE(sameRecord(d, ChannelsDirty()));
}

TEST(ChannelsDirtyClip, ClipsRegionsAndDropsChannelsLeftWithout)
{
    ChannelsDirty d = filledRecord();
    // The four squares up to x = 40 are trimmed to y 5 to 8, and Selection also loses its part
    // from x = 35 on. Extra begins at x = 40, outside the clip, so its channel is dropped.
    d.Clip({5, 5, 35, 8});
    EXPECT_TRUE(sameRects(d.colorRegion, {{5, 5, 10, 8}}));
    EXPECT_TRUE(sameRects(d.auxRegions[0], {{10, 5, 20, 8}}));
    EXPECT_TRUE(sameRects(d.auxRegions[1], {{20, 5, 30, 8}}));
    EXPECT_TRUE(sameRects(d.auxRegions[2], {{30, 5, 35, 8}}));
    EXPECT_TRUE(d.auxRegions[3].isEmpty());
    EXPECT_TRUE(sameChannels(d.channels, kRGB | ChannelSet{Channel::Alpha, Channel::Mask, Channel::Selection,
                                                           Channel::UserType2}));

    // Colour ends at x = 10 and Selection begins at x = 30, so both fall outside 12 to 28. The
    // shared region takes Red, Green and Blue with it. UserType2 survives both clips, since it has
    // no region that could run empty.
    d.Clip({12, 0, 28, 10});
    EXPECT_TRUE(d.colorRegion.isEmpty());
    EXPECT_TRUE(sameChannels(d.channels, {Channel::Alpha, Channel::Mask, Channel::UserType2}));
    EXPECT_TRUE(sameRects(d.auxRegions[0], {{12, 5, 20, 8}}));
    EXPECT_TRUE(sameRects(d.auxRegions[1], {{20, 5, 28, 8}}));
}

TEST(ChannelsDirtyClip, NothingMarkedNothingHappens)
{
    // Covers an ordinary and an empty rectangle on a record without marks; the cached bounds must
    // stay untouched too.
    ChannelsDirty d;
    d.Clip({0, 0, 10, 10});
    d.Clip({0, 0, 0, 0});
    EXPECT_TRUE(sameRecord(d, ChannelsDirty()));
}

// --- AlignToGrid --------------------------------------------------------------------

TEST(ChannelsDirtyAlign, AlignsEveryNonEmptyRegion)
{
    ChannelsDirty d;
    d.AddRect({Channel::Red}, {65, 3, 70, 130});
    d.AddRect({Channel::Mask}, {-10, -10, -1, -1});
    d.AddRect({Channel::UserType0}, {0, 0, 1, 1});
    d.AlignToGrid(64, false);
    // Left and top go down to a multiple of 64, right and bottom up: 65 to 64, 3 to 0, 70 to 128
    // and 130 to 192.
    EXPECT_TRUE(sameRects(d.colorRegion, {{64, 0, 128, 192}}));
    // Negative coordinates must round down as well, -10 to -64, where integer division would round
    // towards 0. The right edge goes from -1 up to 0.
    EXPECT_TRUE(sameRects(d.auxRegions[1], {{-64, -64, 0, 0}}));
    EXPECT_TRUE(d.auxRegions[0].isEmpty());
    EXPECT_TRUE(d.auxRegions[2].isEmpty());
    EXPECT_TRUE(d.auxRegions[3].isEmpty());
    EXPECT_TRUE(sameChannels(d.channels, {Channel::Red, Channel::Mask, Channel::UserType0}));

    ChannelsDirty clipped;
    clipped.AddRect({Channel::Alpha}, {10, 10, 20, 20});
    clipped.AddRect({Channel::Alpha}, {100, 30, 110, 40});
    // Aligned, the two rectangles cover {0, 0, 64, 64} and {64, 0, 128, 64}, which fit together.
    // The second argument limits the result to the bounds held before, {10, 10, 110, 40}, so the
    // gap between the rectangles is filled but nothing outside is added.
    clipped.AlignToGrid(64, true);
    EXPECT_TRUE(sameRects(clipped.auxRegions[0], {{10, 10, 110, 40}}));
}

} // namespace

// --- Operations of the compositor: per-channel add, intersect, subtract --------

// Area of a region in pixels, independent of how it is cut into rectangles.
long long areaOf(const Region& r)
{
    // One factor is widened before the multiplication, so a large rectangle does not overflow int.
    // The sum equals the covered area as long as the rectangles do not overlap.
    long long a = 0;
    for (const Rect& x : r)
        a += static_cast<long long>(x.width()) * x.height();
    return a;
}

TEST(ChannelsDirtyCompositor, AddChannelRegionTable)
{
    // One row: the channel and region to add, whether a region grows, the channels marked and the
    // areas of the colour and Alpha regions.
    struct Case {
        const char* name;
        Channel ch;
        std::vector<Rect> region;
        bool grows;
        ChannelSet channels;
        long long colorArea, alphaArea;
    };
    // Unlike AddRect, this call does not mark a user channel: the last row expects an empty
    // channel set.
    const Case cases[] = {
        // A colour channel joins alone but writes the region all colour channels share.
        {"red writes the shared colour region", Channel::Red, {{0, 0, 4, 4}}, true, {Channel::Red}, 16, 0},
        {"alpha has its own region", Channel::Alpha, {{0, 0, 4, 4}}, true, {Channel::Alpha}, 0, 16},
        {"empty region does nothing", Channel::Red, {}, false, {}, 0, 0},
        {"user channel has no region", Channel::UserType2, {{0, 0, 4, 4}}, false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelsDirty d;
        EXPECT_EQ(d.AddChannelRegion(c.ch, regionOf(c.region)), c.grows);
        EXPECT_TRUE(sameChannels(d.channels, c.channels));
        EXPECT_EQ(areaOf(d.colorRegion), c.colorArea);
        EXPECT_EQ(areaOf(d[Channel::Alpha]), c.alphaArea);
    }
}

TEST(ChannelsDirtyCompositor, ColourChannelsShareOneRegion)
{
    ChannelsDirty d;
    d.AddChannelRegion(Channel::Red, regionOf({{0, 0, 4, 4}}));
    d.AddChannelRegion(Channel::Blue, regionOf({{4, 0, 8, 4}}));
    EXPECT_EQ(&d[Channel::Red], &d[Channel::Blue]);
    // Green was never added, but the index operator does not look at marks and returns the shared
    // region, with 16 + 16 = 32 pixels.
    EXPECT_EQ(areaOf(d[Channel::Green]), 32);
    // Removing the shared region through one colour channel drops them all.
    d.SubtractChannelRegion(Channel::Red, regionOf({{0, 0, 8, 4}}));
    EXPECT_TRUE(d.channels.isEmpty());
}

TEST(ChannelsDirtyCompositor, IntersectTable)
{
    // One row: the record to intersect with, the channels left and the areas of three regions. The
    // record under test starts with 100 pixels in each region.
    struct Case {
        const char* name;
        ChannelsDirty other;
        ChannelSet channels;
        long long colorArea, alphaArea, maskArea;
    };
    ChannelsDirty rgbHalf;
    rgbHalf.AddRect(kRGB, {0, 0, 5, 10});
    ChannelsDirty alphaElsewhere;
    alphaElsewhere.AddRect({Channel::Alpha}, {100, 100, 110, 110});
    ChannelsDirty twoPieces;
    // Two pieces, placed so that each meets a different region of the filled record: the first
    // lies over the colour square, the second over the Alpha square.
    twoPieces.AddRect({Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, {0, 0, 3, 10});
    twoPieces.AddRect({Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, {15, 0, 20, 10});
    // In the second row the colour square keeps 5 * 10 = 50 pixels. In the last one colour keeps x
    // 0 to 3, which is 30 pixels, and Alpha keeps x 15 to 20, which is 50. The disjoint row ends
    // empty, because colour is not marked in the other record and Alpha finds no overlap.
    const Case cases[] = {
        {"empty other clears everything", ChannelsDirty(), {}, 0, 0, 0},
        {"channels and regions both narrow", rgbHalf, kRGB, 50, 0, 0},
        {"disjoint region drops the channel", alphaElsewhere, {}, 0, 0, 0},
        // Region form: both pieces of the other's colour region count.
        {"region against region", twoPieces, {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, 30, 50,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelsDirty d = filledRecord();
        d.Intersect(c.other);
        EXPECT_TRUE(sameChannels(d.channels, c.channels));
        EXPECT_EQ(areaOf(d.colorRegion), c.colorArea);
        EXPECT_EQ(areaOf(d[Channel::Alpha]), c.alphaArea);
        EXPECT_EQ(areaOf(d[Channel::Mask]), c.maskArea);
        // Regions of channels no longer marked are emptied.
        for (int k = 0; k < 4; ++k) {
            // The auxiliary channels have consecutive identifiers, so Alpha plus k is the channel
            // of auxRegions[k].
            if (!d.channels.contains(static_cast<Channel>(static_cast<int>(Channel::Alpha) + k)))
                EXPECT_TRUE(d.auxRegions[static_cast<size_t>(k)].isEmpty()) << k;
        }
    }
}

TEST(ChannelsDirtyCompositor, SubtractTable)
{
    ChannelsDirty colourLeft;
    colourLeft.AddRect(kRGB, {0, 0, 5, 10});
    ChannelsDirty maskOnlyOther;
    // The rectangle also covers the squares of colour and Mask, but a subtraction works channel by
    // channel, so those two must keep their 100 pixels.
    maskOnlyOther.AddRect({Channel::Alpha}, {0, 0, 100, 100}); // alpha region is at 10..20
    struct Case {
        const char* name;
        // The record itself is created inside the loop, so the table cannot point to it and uses
        // null instead.
        const ChannelsDirty* other; // null: the record itself
        bool changed;
        long long colorArea, alphaArea, maskArea;
        bool alphaMarked;
    };
    const Case cases[] = {
        {"itself empties everything", nullptr, true, 0, 0, 0, false},
        {"colour half", &colourLeft, true, 50, 100, 100, true},
        {"alpha covered entirely", &maskOnlyOther, true, 100, 0, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelsDirty d = filledRecord();
        // In the first row the argument is the object being changed, so its regions shrink while
        // they are read. The result must match the subtraction of a copy.
        EXPECT_EQ(d.Subtract(c.other ? *c.other : d), c.changed);
        EXPECT_EQ(areaOf(d.colorRegion), c.colorArea);
        EXPECT_EQ(areaOf(d[Channel::Alpha]), c.alphaArea);
        EXPECT_EQ(areaOf(d[Channel::Mask]), c.maskArea);
        EXPECT_EQ(d.channels.contains(Channel::Alpha), c.alphaMarked);
        if (!c.other) {
            // This includes UserType2, which has no region: subtracting a record from itself
            // removes its mark as well.
            EXPECT_TRUE(d.channels.isEmpty());
        }
    }
}

TEST(ChannelsDirtyCompositor, SubtractRegionOnlyNamedChannels)
{
    ChannelsDirty d = filledRecord();
    // The rectangle spans all five squares, so what stays untouched does so because its channel is
    // not named.
    EXPECT_TRUE(d.SubtractRegion({Channel::Red, Channel::Mask}, regionOf({{0, 0, 50, 10}})));
    EXPECT_FALSE(d.channels.contains(Channel::Red));
    EXPECT_FALSE(d.channels.contains(Channel::Mask));
    EXPECT_TRUE(d.channels.contains(Channel::Alpha));
    EXPECT_EQ(areaOf(d[Channel::Alpha]), 100);
    // Subtracting a record's own region through itself is safe.
    EXPECT_TRUE(d.SubtractRegion({Channel::Alpha}, d[Channel::Alpha]));
    EXPECT_FALSE(d.channels.contains(Channel::Alpha));
}

TEST(ChannelsDirtyCompositor, RegionOfAndUnion)
{
    const ChannelsDirty d = filledRecord();
    // The colour square and the Mask square do not overlap, so their areas add up to 200.
    EXPECT_EQ(areaOf(d.RegionOf({Channel::Green, Channel::Mask})), 200);
    // Gray belongs to the colour group, and an index lookup would return the filled region;
    // RegionOf goes by the marks and gives an empty one.
    EXPECT_EQ(areaOf(d.RegionOf({Channel::Gray})), 0) << "Gray is not marked";
    // Five squares of 100 pixels each. The rectangle once given with UserType2 was never stored
    // and adds nothing.
    EXPECT_EQ(areaOf(d.UnionRegion()), 500);
    EXPECT_EQ(d.UnionRegion().bounds(), Rect(0, 0, 50, 10));
}

TEST(ChannelsDirtyCompositor, ConstructFromChannelsAndRegionAndSwap)
{
    // The region goes to the colour channels and to Mask alike, 2 * 2 = 4 pixels each.
    ChannelsDirty a({Channel::Red, Channel::Green, Channel::Blue, Channel::Mask}, regionOf({{0, 0, 2, 2}}));
    EXPECT_EQ(areaOf(a.colorRegion), 4);
    EXPECT_EQ(areaOf(a[Channel::Mask]), 4);
    EXPECT_TRUE(a[Channel::Alpha].isEmpty());
    // An empty region marks none of the given channels, the same rule that AddRegion follows.
    ChannelsDirty empty(kRGB, Region());
    EXPECT_TRUE(empty.channels.isEmpty());
    ChannelsDirty b = filledRecord();
    // Copies of both records are needed, as the swap overwrites either side; the comparison
    // afterwards includes the cached bounds.
    const ChannelsDirty a0 = a, b0 = b;
    a.Swap(b);
    EXPECT_TRUE(sameRecord(a, b0));
    EXPECT_TRUE(sameRecord(b, a0));
}

TEST(ChannelsDirtyCompositor, ClipAndResetWithEmptyRect)
{
    ChannelsDirty d = filledRecord();
    // A default rectangle is empty, so the clip must remove the marks along with the rectangles.
    d.Clip(Rect());
    EXPECT_TRUE(d.channels.isEmpty());
    EXPECT_TRUE(d.UnionRegion().isEmpty());

    ChannelsDirty e = filledRecord();
    // Alpha has a region to itself, while Red shares one, so the two show different effects of the
    // same call.
    e.Reset({Channel::Alpha, Channel::Red}, Rect());
    EXPECT_FALSE(e.channels.contains(Channel::Alpha));
    EXPECT_FALSE(e.channels.contains(Channel::Red));
    // Only the named channels leave; the shared colour region is emptied all the same.
    EXPECT_TRUE(e.channels.contains(Channel::Green));
    EXPECT_TRUE(e.colorRegion.isEmpty());
    EXPECT_TRUE(e.channels.contains(Channel::Mask));
}

TEST(RegionIntersectRegion, PiecewiseAndEmpty)
{
    Region a = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    // The single rectangle overlaps both pieces, each by 5 * 5 pixels, so 25 + 25 = 50 remain.
    a.intersect(regionOf({{5, 0, 25, 5}}));
    EXPECT_EQ(areaOf(a), 50);
    Region b = regionOf({{0, 0, 10, 10}});
    // Intersecting with a region that has no rectangles must empty the target, not leave it as it
    // was.
    b.intersect(Region());
    EXPECT_TRUE(b.isEmpty());
}

} // namespace ChannelsDirtyTestFile
