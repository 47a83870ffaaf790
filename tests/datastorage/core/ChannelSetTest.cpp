/*
 * Checks a set of channels that is stored as one flag per identifier, a count, and the lowest and
 * highest identifier. Small cases pin down exact field values, while larger loops apply the same
 * operations to a plain bit set and compare the two after each step. Further tables cover the
 * standard sets, the colour space a set reports, and the byte size of sample types. The
 * identifiers fall into None (0), colour (1 to 12), auxiliary (13 to 16) and user channels (17 to
 * 24), and many expected numbers below rest on this numbering. The random tests use fixed seeds,
 * so a failure comes back on the next run.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "datastorage/core/Channel.h"
#include "datastorage/core/ChannelSet.h"

#include <bitset>
#include <random>
#include <string>
#include <vector>

namespace ChannelSetTestFile {

using namespace Ombri::DataStorage;

namespace {

using Model = std::bitset<kChannelCount>;

// Also used with numbers that name no channel, to probe the range checks.
Channel ch(int i) { return static_cast<Channel>(i); }

// Goes through the set's own iterator, so the result shows both what the iteration finds and in
// which order.
std::vector<int> members(const ChannelSet& s)
{
    std::vector<int> out;
    for (Channel c : s)
        out.push_back(static_cast<int>(c));
    return out;
}

// Reads the flags directly instead of iterating, so a failure message stays right even when the
// iterator is what failed.
std::string describe(const ChannelSet& s)
{
    std::string out = "{";
    for (int i = 0; i < kChannelCount; ++i)
        if (s.present[i])
            out += std::to_string(i) + " ";
    return out + "} count " + std::to_string(s.count) + " front " + std::to_string(s.front) +
           " back " + std::to_string(s.back);
}

// Fields agree with a plain bit set: flags, count, lowest and highest identifier.
// (With None absent, `front` and `back` are the lowest and highest present.)
::testing::AssertionResult matchesModel(const ChannelSet& s, const Model& m)
{
    int lowest = 0, highest = 0;
    // Running downwards, the last hit is the lowest member; the loop after it runs upwards for the
    // highest. With no member both stay 0, which is what an empty set must hold in its fields.
    for (int i = kChannelCount - 1; i >= 0; --i)
        if (m[i])
            lowest = i;
    for (int i = 0; i < kChannelCount; ++i)
        if (m[i])
            highest = i;
    for (int i = 0; i < kChannelCount; ++i)
        if ((s.present[i] != 0) != m[i])
            return ::testing::AssertionFailure() << "flag " << i << " in " << describe(s);
    if (s.count != m.count() || s.front != lowest || s.back != highest)
        return ::testing::AssertionFailure()
               << describe(s) << ", expected count " << m.count() << " front " << lowest
               << " back " << highest;
    // The comparison above takes any non-zero flag as present, so a flag of 2 would pass it. This
    // loop insists on exactly 0 or 1.
    for (int i = 0; i < kChannelCount; ++i)
        if (s.present[i] > 1)
            return ::testing::AssertionFailure() << "flag " << i << " is not 0 or 1";
    return ::testing::AssertionSuccess();
}

// Adds the members in ascending order. When bit 0 is set together with others, the result does not
// satisfy matchesModel: None and Red give a front of 2, while the lowest bit is 0. Callers that
// compare fields therefore leave bit 0 out.
ChannelSet fromModel(const Model& m)
{
    ChannelSet s;
    for (int i = 0; i < kChannelCount; ++i)
        if (m[i])
            s.addChannel(ch(i));
    return s;
}

} // namespace

// ---------------------------------------------------------------- basics

TEST(ChannelSet, EmptySetHasAllFieldsZero)
{
    ChannelSet s;
    EXPECT_TRUE(matchesModel(s, Model()));
    EXPECT_TRUE(s.isEmpty());
    // Clearing has to reset front and back too, here from 2 and 24, or a later add would compare
    // against old ends.
    ChannelSet full{Channel::Red, Channel::UserType7};
    full.clear();
    EXPECT_TRUE(matchesModel(full, Model()));
}

TEST(ChannelSet, AddKeepsFrontAndBack)
{
    ChannelSet s;
    // The first channel added sets both ends to its own identifier, 13. Green (3) then lowers the
    // front alone, and UserType2 (19) raises the back alone.
    s.addChannel(Channel::Alpha);
    EXPECT_EQ(s.front, 13);
    EXPECT_EQ(s.back, 13);
    s.addChannel(Channel::Green);
    EXPECT_EQ(s.front, 3);
    EXPECT_EQ(s.back, 13);
    s.addChannel(Channel::UserType2);
    EXPECT_EQ(s.front, 3);
    EXPECT_EQ(s.back, 19);
    s.addChannel(Channel::Green);  // present: nothing changes
    EXPECT_EQ(s.count, 3);
    EXPECT_TRUE(s.contains(Channel::Green));
    EXPECT_FALSE(s.contains(Channel::Red));
}

// 0 doubles as "unset" in front and back, so adding any channel replaces a front
// of 0 even when None itself was added.
TEST(ChannelSet, NoneIsReplacedInFrontAndBack)
{
    ChannelSet s;
    s.addChannel(Channel::None);
    // None counts as a member although front and back look the same as in an empty set, so the
    // count is what tells the two apart.
    EXPECT_EQ(s.count, 1);
    EXPECT_EQ(s.front, 0);
    EXPECT_EQ(s.back, 0);
    s.addChannel(Channel::Red);
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.front, 2);
    EXPECT_EQ(s.back, 2);
    // Iteration works from the flags and still visits None, even though front has moved on to 2.
    EXPECT_EQ(members(s), (std::vector<int>{0, 2}));
}

TEST(ChannelSet, VarargsConstructorAddsOnce)
{
    // The first argument is the number of channels that follow. Blue comes twice, so four
    // arguments give three members: 2, 4 and 13.
    const ChannelSet s(4, Channel::Blue, Channel::Alpha, Channel::Blue, Channel::Red);
    Model m;
    m.set(4).set(13).set(2);
    EXPECT_TRUE(matchesModel(s, m));
    EXPECT_EQ(s, (ChannelSet{Channel::Red, Channel::Blue, Channel::Alpha}));

    const ChannelSet none(0u);
    EXPECT_TRUE(matchesModel(none, Model()));
    // Only the first n arguments count.
    const ChannelSet first(1, Channel::Gray, Channel::Alpha);
    // Alpha is passed as well, but a count of 1 stops before it.
    EXPECT_EQ(members(first), (std::vector<int>{1}));
}

TEST(ChannelSet, InitializerListAddsOnce)
{
    // UserType7 is given twice and out of order; the set must still count two members, with front
    // 1 and back 24.
    const ChannelSet s{Channel::UserType7, Channel::Gray, Channel::UserType7};
    Model m;
    m.set(24).set(1);
    EXPECT_TRUE(matchesModel(s, m));
}

TEST(ChannelSet, CopyAndAssignmentCopyAllFields)
{
    ChannelSet a{Channel::Cyan, Channel::Mask};
    a.front = 3;  // out of step on purpose: a copy takes the field as it is
    const ChannelSet b(a);
    EXPECT_EQ(b.front, 3);
    EXPECT_EQ(b.back, a.back);
    EXPECT_EQ(b.count, a.count);
    ChannelSet c{Channel::Red};
    c = a;
    EXPECT_EQ(c.front, 3);
    // Mask has identifier 14, so the true back is copied next to the altered front.
    EXPECT_EQ(c.back, 14);
    EXPECT_EQ(c.count, 2);
    EXPECT_EQ(members(c), (std::vector<int>{5, 14}));
}

// ---------------------------------------------------------------- removal

TEST(ChannelSet, RemovingUpdatesFrontAndBack)
{
    ChannelSet s{Channel::Gray, Channel::Alpha, Channel::Mask};
    // Taking away an end moves it to the next member inwards: without Mask (14) the back falls to
    // 13, and without Gray (1) the front rises to 13. After the last removal both return to 0.
    s.removeChannel(Channel::Mask);
    EXPECT_EQ(s.back, 13);
    EXPECT_EQ(s.front, 1);
    EXPECT_EQ(s.count, 2);
    s.removeChannel(Channel::Gray);
    EXPECT_EQ(s.front, 13);
    EXPECT_EQ(s.back, 13);
    s.removeChannel(Channel::Alpha);
    EXPECT_TRUE(matchesModel(s, Model()));
}

TEST(ChannelSet, RemovingAbsentChannelChangesNothing)
{
    ChannelSet s{Channel::Red, Channel::Blue};
    // Green (3) lies between the members and UserType0 (17) beyond the back, so neither the count
    // nor either end may react.
    s.removeChannel(Channel::Green);
    s.removeChannel(Channel::UserType0);
    Model m;
    m.set(2).set(4);
    EXPECT_TRUE(matchesModel(s, m));
}

TEST(ChannelSet, RemovingMiddleKeepsEnds)
{
    ChannelSet s{Channel::Red, Channel::Green, Channel::Blue};
    // Removing 3 from {2, 3, 4} lowers the count but touches neither end.
    s.removeChannel(Channel::Green);
    EXPECT_EQ(s.front, 2);
    EXPECT_EQ(s.back, 4);
    EXPECT_EQ(s.count, 2);
}

// ---------------------------------------------------------------- equality

TEST(ChannelSet, EqualityIgnoresBuildOrder)
{
    const ChannelSet a{Channel::Red, Channel::Blue, Channel::Alpha, Channel::UserType3};
    const ChannelSet b{Channel::UserType3, Channel::Alpha, Channel::Blue, Channel::Red};
    ChannelSet c;
    c.addChannel(Channel::Alpha);
    c.addChannel(Channel::Green);
    c.addChannel(Channel::UserType3);
    c.addChannel(Channel::Red);
    c.addChannel(Channel::Blue);
    // Green is added and taken out again, so a removed channel must leave no trace that equality
    // could see.
    c.removeChannel(Channel::Green);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == c);
    EXPECT_FALSE(a != c);
}

TEST(ChannelSet, EqualityComparesFlagsAndCountOnly)
{
    const ChannelSet a{Channel::Red, Channel::Blue};
    ChannelSet b(a);
    // Both ends are set to wrong values on purpose; with equal flags and count the sets are still
    // equal.
    b.front = 7;
    b.back = 9;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == (ChannelSet{Channel::Red}));
    // The counts agree here, so the difference has to come from the flags.
    EXPECT_FALSE(a == (ChannelSet{Channel::Red, Channel::Green}));
    EXPECT_TRUE(ChannelSet() == ChannelSet());
}

// ---------------------------------------------------------------- iteration

TEST(ChannelSet, IterationVisitsPresentIdentifiersInOrder)
{
    const ChannelSet s{Channel::UserType7, Channel::Alpha, Channel::Blue};
    ChannelSet::const_iterator it = s.begin();
    // The iterator starts on the first member rather than on identifier 0.
    ASSERT_EQ(it.position(), 4);
    EXPECT_EQ(*it, Channel::Blue);
    ++it;
    EXPECT_EQ(*it, Channel::Alpha);
    it++;
    EXPECT_EQ(*it, Channel::UserType7);
    ++it;
    // Behind the last member the iterator runs on to kChannelCount, the position end() has;
    // without that, the loop in members() would not stop.
    EXPECT_EQ(it.position(), kChannelCount);
    EXPECT_TRUE(it == s.end());
    EXPECT_EQ(s.end().position(), 25);
    EXPECT_EQ(members(s), (std::vector<int>{4, 13, 24}));
}

TEST(ChannelSet, IteratingEmptySetYieldsNothing)
{
    const ChannelSet s;
    // With no flag set, the search for a first member runs straight through to the end position.
    EXPECT_TRUE(s.begin() == s.end());
    EXPECT_EQ(s.begin().position(), 25);
    EXPECT_TRUE(members(s).empty());
}

TEST(ChannelSet, IteratorStartsAtFirstPresentFromPosition)
{
    const ChannelSet s{Channel::Blue, Channel::Alpha};
    // The constructor searches forward from the given position, which counts itself: 4 is a member
    // and stays, 5 moves on to 13, and 14 finds nothing and ends at 25.
    EXPECT_EQ(ChannelSet::const_iterator(s, 4).position(), 4);
    EXPECT_EQ(ChannelSet::const_iterator(s, 5).position(), 13);
    EXPECT_EQ(ChannelSet::const_iterator(s, 14).position(), 25);
    // Positions at or past the end are left as they are.
    EXPECT_EQ(ChannelSet::const_iterator(s, 25).position(), 25);
    EXPECT_EQ(ChannelSet::const_iterator(s, 30).position(), 30);
}

TEST(ChannelSet, IterationMatchesFlagsForRandomSets)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 500; ++round) {
        // The mask keeps the low 25 bits, one per identifier. None may be drawn here, because only
        // the visited members are compared and not the front field.
        const Model m(rng() & ((1u << kChannelCount) - 1));
        const ChannelSet s = fromModel(m);
        std::vector<int> expected;
        for (int i = 0; i < kChannelCount; ++i)
            if (m[i])
                expected.push_back(i);
        ASSERT_EQ(members(s), expected) << describe(s);
    }
}

// ---------------------------------------------------------------- standard sets

namespace {

// One row of the standard sets. The channels must be listed in ascending order, since they are
// also compared with the iteration result.
struct StandardCase {
    const char* name;
    ColorSpace space;
    bool alpha;
    std::vector<int> channels;
};

// GoogleTest finds this overload by argument type and prints the row's name instead of its raw
// bytes.
void PrintTo(const StandardCase& c, std::ostream* os) { *os << c.name; }

class ChannelSetStandard : public ::testing::TestWithParam<StandardCase> {};

} // namespace

TEST_P(ChannelSetStandard, HoldsTableChannels)
{
    const StandardCase& c = GetParam();
    // The set is checked against the bit set for its fields and then through the iterator, so a
    // wrong flag and a wrong visit show up separately.
    const ChannelSet s = ChannelSet::standardChannels(c.space, c.alpha);
    Model m;
    for (int i : c.channels)
        m.set(i);
    EXPECT_TRUE(matchesModel(s, m));
    EXPECT_EQ(members(s), c.channels);
    // Each standard set reports its own space, complete or not.
    EXPECT_EQ(s.colorSpace(), c.space);
    EXPECT_EQ(s.incompleteColorSpace(), c.space);
}

// Two rows differ from the simple rule "alpha adds channel 13": with no colour space the set stays
// empty, and an indexed set gets no alpha even when it is asked for.
INSTANTIATE_TEST_SUITE_P(
    ChannelSetStd, ChannelSetStandard,
    ::testing::Values(StandardCase{"None", ColorSpace::None, false, {}},
                      StandardCase{"NoneAlpha", ColorSpace::None, true, {}},
                      StandardCase{"Gray", ColorSpace::Gray, false, {1}},
                      StandardCase{"GrayAlpha", ColorSpace::Gray, true, {1, 13}},
                      StandardCase{"RGB", ColorSpace::RGB, false, {2, 3, 4}},
                      StandardCase{"RGBAlpha", ColorSpace::RGB, true, {2, 3, 4, 13}},
                      StandardCase{"CMYK", ColorSpace::CMYK, false, {5, 6, 7, 8}},
                      StandardCase{"CMYKAlpha", ColorSpace::CMYK, true, {5, 6, 7, 8, 13}},
                      StandardCase{"Lab", ColorSpace::Lab, false, {9, 10, 11}},
                      StandardCase{"LabAlpha", ColorSpace::Lab, true, {9, 10, 11, 13}},
                      StandardCase{"Indexed", ColorSpace::Indexed, false, {12}},
                      StandardCase{"IndexedAlphaHasNoAlpha", ColorSpace::Indexed, true, {12}}),
    [](const ::testing::TestParamInfo<StandardCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- colour spaces

namespace {

// One row of the colour space table: the channels put into the set, the space expected when a full
// group is required, and the space expected when a part of the group is enough.
struct SpaceCase {
    const char* name;
    std::vector<Channel> channels;
    ColorSpace complete;
    ColorSpace incomplete;
};

void PrintTo(const SpaceCase& c, std::ostream* os) { *os << c.name; }

class ChannelSetSpace : public ::testing::TestWithParam<SpaceCase> {};

} // namespace

TEST_P(ChannelSetSpace, ReportsSpaces)
{
    const SpaceCase& c = GetParam();
    // The channels are added in the row's order, so some rows, such as the one with Red after
    // Black, also build the set out of ascending order.
    ChannelSet s;
    for (Channel x : c.channels)
        s.addChannel(x);
    EXPECT_EQ(s.colorSpace(), c.complete) << describe(s);
    EXPECT_EQ(s.incompleteColorSpace(), c.incomplete) << describe(s);
}

using C = Channel;
using S = ColorSpace;

// The rows follow two rules. Channels from two colour groups give None in both answers, so RGB
// with Gray is no RGB. A partial group gives None as the complete space but its own space as the
// incomplete one: Red alone reports None and RGB. Auxiliary and user channels neither help nor
// hinder.
INSTANTIATE_TEST_SUITE_P(
    ChannelSetSpaces, ChannelSetSpace,
    ::testing::Values(
        SpaceCase{"RGBAlpha", {C::Red, C::Green, C::Blue, C::Alpha}, S::RGB, S::RGB},
        SpaceCase{"RedAlpha", {C::Red, C::Alpha}, S::None, S::RGB},
        SpaceCase{"RGBGray", {C::Red, C::Green, C::Blue, C::Gray}, S::None, S::None},
        SpaceCase{"RGBIndexed", {C::Red, C::Green, C::Blue, C::Indexed}, S::None, S::None},
        SpaceCase{"RGBAndL", {C::Red, C::Green, C::Blue, C::L}, S::None, S::None},
        SpaceCase{"RGBAndBlack", {C::Red, C::Green, C::Blue, C::Black}, S::None, S::None},
        SpaceCase{"AlphaOnly", {C::Alpha}, S::None, S::None},
        SpaceCase{"UserOnly", {C::UserType0, C::UserType7}, S::None, S::None},
        SpaceCase{"AuxiliaryOnly", {C::Mask, C::Selection, C::Extra}, S::None, S::None},
        SpaceCase{"Empty", {}, S::None, S::None},
        SpaceCase{"NoneOnly", {C::None}, S::None, S::None},
        SpaceCase{"Gray", {C::Gray}, S::Gray, S::Gray},
        SpaceCase{"GrayWithExtras", {C::Gray, C::Alpha, C::UserType3}, S::Gray, S::Gray},
        SpaceCase{"GrayIndexed", {C::Gray, C::Indexed}, S::None, S::None},
        SpaceCase{"GrayRed", {C::Gray, C::Red}, S::None, S::None},
        SpaceCase{"CMYK", {C::Cyan, C::Magenta, C::Yellow, C::Black}, S::CMYK, S::CMYK},
        SpaceCase{"CMYWithoutBlack", {C::Cyan, C::Magenta, C::Yellow}, S::None, S::CMYK},
        SpaceCase{"BlackOnly", {C::Black, C::Alpha}, S::None, S::CMYK},
        SpaceCase{"CMYKAndRed", {C::Cyan, C::Magenta, C::Yellow, C::Black, C::Red}, S::None, S::None},
        SpaceCase{"Lab", {C::L, C::A, C::B}, S::Lab, S::Lab},
        SpaceCase{"LabWithAuxiliary", {C::L, C::A, C::B, C::Mask, C::UserType1}, S::Lab, S::Lab},
        SpaceCase{"LOnly", {C::L}, S::None, S::Lab},
        SpaceCase{"LabAndCyan", {C::L, C::A, C::B, C::Cyan}, S::None, S::None},
        SpaceCase{"LabAndGray", {C::L, C::A, C::B, C::Gray}, S::None, S::None},
        SpaceCase{"Indexed", {C::Indexed}, S::Indexed, S::Indexed},
        SpaceCase{"IndexedAlpha", {C::Indexed, C::Alpha}, S::Indexed, S::Indexed},
        SpaceCase{"IndexedAndBlue", {C::Indexed, C::Blue}, S::None, S::None}),
    [](const ::testing::TestParamInfo<SpaceCase>& i) { return std::string(i.param.name); });

namespace {

// The rules written out the plain way, over flags.
ColorSpace referenceSpace(const Model& m, bool complete)
{
    // Tells whether a group of identifiers counts as present. For the complete answer all of them
    // are needed, so group(5, 8) must find 4; otherwise a single one is enough.
    auto group = [&](int first, int last) {
        int n = 0;
        for (int i = first; i <= last; ++i)
            n += m[i];
        return complete ? n == last - first + 1 : n > 0;
    };
    auto any = [&](int first, int last) {
        for (int i = first; i <= last; ++i)
            if (m[i])
                return true;
        return false;
    };
    const bool gray = m[1], indexed = m[12];
    // Each return below excludes every other group, so at most one condition can hold and the
    // order of the tests does not matter.
    const bool rgb = any(2, 4), cmyk = any(5, 8), lab = any(9, 11);
    if (group(2, 4) && !gray && !indexed && !lab && !cmyk)
        return ColorSpace::RGB;
    if (group(5, 8) && !gray && !indexed && !lab && !rgb)
        return ColorSpace::CMYK;
    if (group(9, 11) && !gray && !indexed && !rgb && !cmyk)
        return ColorSpace::Lab;
    if (gray && !indexed && !rgb && !cmyk && !lab)
        return ColorSpace::Gray;
    if (indexed && !gray && !rgb && !cmyk && !lab)
        return ColorSpace::Indexed;
    return ColorSpace::None;
}

} // namespace

TEST(ChannelSet, ColorSpacesOfEveryColourSubset)
{
    // Every subset of the twelve colour channels, with and without auxiliary and
    // user channels, which play no part.
    for (unsigned bits = 0; bits < (1u << 12); ++bits) {
        // The shift by one places the twelve bits on identifiers 1 to 12 and leaves None out. Each
        // subset runs three times: alone, with Alpha and UserType7 (13 and 24), and with Extra
        // (16), which makes 3 * 4096 = 12288 sets.
        for (unsigned extra : {0u, (1u << 13) | (1u << 24), (1u << 16)}) {
            const Model m((static_cast<unsigned long>(bits) << 1) | extra);
            const ChannelSet s = fromModel(m);
            ASSERT_EQ(s.colorSpace(), referenceSpace(m, true)) << describe(s);
            ASSERT_EQ(s.incompleteColorSpace(), referenceSpace(m, false)) << describe(s);
        }
    }
}

// ---------------------------------------------------------------- filters

TEST(ChannelSet, AuxiliaryFilterOfFullSet)
{
    // Contains None as well, which the filter must drop along with colour and user channels.
    ChannelSet all;
    for (int i = 0; i < kChannelCount; ++i)
        all.addChannel(ch(i));
    const ChannelSet aux = all.filter(cfAuxiliary);
    EXPECT_EQ(aux, (ChannelSet{Channel::Alpha, Channel::Mask, Channel::Selection, Channel::Extra}));
    EXPECT_EQ(aux.front, 13);
    EXPECT_EQ(aux.back, 16);
}

TEST(ChannelSet, EveryFilterOfRandomSets)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round) {
        const Model m(rng() & ((1u << kChannelCount) - 1));
        const ChannelSet s = fromModel(m);
        // The values 0 to 7 are all the combinations of the three group bits; 0 must let nothing
        // through.
        for (ChannelFilter f = 0; f < 8; ++f) {
            Model want;
            // Starts at 1 because None belongs to no group. The filtered set therefore never
            // contains it, and the full field comparison is valid even when the source set holds
            // None.
            for (int j = 1; j < kChannelCount; ++j) {
                // Colour channels answer to bit 1, auxiliary channels (13 to 16) to bit 2 and user
                // channels to bit 4. A filter of 5 thus keeps identifiers 1 to 12 and 17 to 24.
                const ChannelFilter bit = j <= 12 ? 1u : j <= 16 ? 2u : 4u;
                if (m[j] && (f & bit))
                    want.set(j);
            }
            ASSERT_TRUE(matchesModel(s.filter(f), want)) << "filter " << f << " of " << describe(s);
        }
    }
}

TEST(ChannelSet, NonePassesNoFilter)
{
    const ChannelSet s{Channel::None};
    // The set is not empty, its count is 1, but even the widest filter leaves nothing of it.
    EXPECT_TRUE(s.filter(cfAll).isEmpty());
    const ChannelSet t{Channel::None, Channel::Gray};
    EXPECT_EQ(t.filter(cfAll), (ChannelSet{Channel::Gray}));
}

// ---------------------------------------------------------------- set operations

TEST(ChannelSet, UnionIntersectionDifferenceByHand)
{
    ChannelSet a{Channel::Alpha};
    // The union extends the set at both ends: {13} with {2, 20} gives front 2, back 20 and three
    // members.
    a |= ChannelSet{Channel::Red, Channel::UserType3};
    EXPECT_EQ(a.front, 2);
    EXPECT_EQ(a.back, 20);
    EXPECT_EQ(a.count, 3);

    ChannelSet b{Channel::Red, Channel::Green, Channel::Alpha, Channel::UserType0};
    // The intersection cuts both ends of {2, 3, 13, 17}, leaving 3 and 13. Cyan occurs only in the
    // operand and must not get in.
    b &= ChannelSet{Channel::Green, Channel::Alpha, Channel::Cyan};
    EXPECT_EQ(b.front, 3);
    EXPECT_EQ(b.back, 13);
    EXPECT_EQ(b.count, 2);

    ChannelSet c{Channel::Red, Channel::Green, Channel::Alpha, Channel::UserType0};
    // Red and UserType0 are the two ends and go; Black is not a member, so the count must drop by
    // two and not by three.
    c -= ChannelSet{Channel::Red, Channel::UserType0, Channel::Black};
    EXPECT_EQ(c.front, 3);
    EXPECT_EQ(c.back, 13);
    EXPECT_EQ(c.count, 2);

    ChannelSet d{Channel::Red};
    // An operation that removes the last member has to bring front and back to 0 as well, and so
    // does the intersection with an empty set below.
    d -= ChannelSet{Channel::Red};
    EXPECT_TRUE(matchesModel(d, Model()));
    ChannelSet e{Channel::Red};
    e &= ChannelSet();
    EXPECT_TRUE(matchesModel(e, Model()));
}

TEST(ChannelSet, SetOperationsMatchBitSets)
{
    std::mt19937 rng(2024);
    const unsigned mask = (1u << kChannelCount) - 2;  // None left out: see NoneIsReplaced
    for (int round = 0; round < 2000; ++round) {
        // Both sets come from the same generator, so each round pairs two independent draws.
        const Model ma(rng() & mask), mb(rng() & mask);
        const ChannelSet a = fromModel(ma), b = fromModel(mb);

        // The compound operator works on a copy, which keeps both operands intact for the checks
        // that follow.
        ChannelSet u(a);
        u |= b;
        ASSERT_TRUE(matchesModel(u, ma | mb)) << describe(a) << " | " << describe(b);
        ChannelSet i(a);
        i &= b;
        ASSERT_TRUE(matchesModel(i, ma & mb)) << describe(a) << " & " << describe(b);
        ChannelSet d(a);
        d -= b;
        // The complement sets bits outside mb, bit 0 included, but the conjunction with ma leaves
        // only members of the first set.
        ASSERT_TRUE(matchesModel(d, ma & ~mb)) << describe(a) << " - " << describe(b);

        // The binary forms are held to the same models as the compound ones, and they also need a
        // and b to be unchanged at this point.
        ASSERT_TRUE(matchesModel(a | b, ma | mb));
        ASSERT_TRUE(matchesModel(a & b, ma & mb));
        ASSERT_TRUE(matchesModel(a - b, ma & ~mb));
    }
}

TEST(ChannelSet, RandomAddRemoveSequencesKeepInvariants)
{
    std::mt19937 rng(5);
    // Identifiers run from 1 to 24. None is excluded because its presence would make front differ
    // from the lowest bit.
    std::uniform_int_distribution<int> id(1, kChannelCount - 1);
    for (int run = 0; run < 200; ++run) {
        ChannelSet s;
        Model m;
        for (int op = 0; op < 60; ++op) {
            // With 60 steps on 24 identifiers, adding a present channel and removing an absent one
            // come up as well, and neither may change the fields.
            const int c = id(rng);
            if (rng() & 1) {
                s.addChannel(ch(c));
                m.set(c);
            } else {
                s.removeChannel(ch(c));
                m.reset(c);
            }
            // Checked after each step rather than at the end of a run, so the message names the
            // operation that first broke a field.
            ASSERT_TRUE(matchesModel(s, m)) << "after op " << op << " on " << c;
        }
    }
}

TEST(ChannelSet, SetFrontAndBackScan)
{
    ChannelSet s{Channel::Green, Channel::Extra};
    // The fields are set to 0 by hand, so the two functions can find 3 and 16 only from the flags.
    s.front = 0;
    s.back = 0;
    s.set_front();
    s.set_back();
    EXPECT_EQ(s.front, 3);
    EXPECT_EQ(s.back, 16);
    ChannelSet empty;
    // Wrong values in an empty set show that the scan writes 0 when it finds nothing, instead of
    // leaving the old value.
    empty.front = 5;
    empty.back = 6;
    empty.set_front();
    empty.set_back();
    EXPECT_EQ(empty.front, 0);
    EXPECT_EQ(empty.back, 0);
}

// ---------------------------------------------------------------- free functions

TEST(ChannelSet, ColourChannelsAreOneToTwelve)
{
    // The range goes past both ends of the enumeration, so negative numbers and those from 25
    // upwards must be refused too.
    for (int i = -3; i < 40; ++i)
        EXPECT_EQ(isColorChannel(ch(i)), i >= 1 && i <= 12) << i;
    // The smallest int, written as a sum because its magnitude has no int literal. A test that
    // subtracts 1 from the identifier in signed arithmetic would overflow here.
    EXPECT_FALSE(isColorChannel(ch(-2147483647 - 1)));
}

namespace {

// One row of the sample type table: a type code and the bytes one sample takes.
struct ElementCase {
    const char* name;
    ChannelType type;
    int bytes;
};

void PrintTo(const ElementCase& c, std::ostream* os) { *os << c.name; }

class ChannelSetElementSize : public ::testing::TestWithParam<ElementCase> {};

} // namespace

TEST_P(ChannelSetElementSize, BytesOfTypeCode)
{
    EXPECT_EQ(elementSize(GetParam().type), GetParam().bytes);
}

// The plain numbers 3 and 1 are codes without a named type and stand for that many opaque bytes
// each; code 0 has a size of 0.
INSTANTIATE_TEST_SUITE_P(
    ChannelSetTypes, ChannelSetElementSize,
    ::testing::Values(ElementCase{"UInt8", ctUInt8, 1}, ElementCase{"UInt16", ctUInt16, 2},
                      ElementCase{"Float", ctFloat, 4}, ElementCase{"Double", ctDouble, 8},
                      ElementCase{"OpaqueThreeBytes", 3, 3}, ElementCase{"OpaqueOneByte", 1, 1},
                      ElementCase{"Invalid", 0, 0}),
    [](const ::testing::TestParamInfo<ElementCase>& i) { return std::string(i.param.name); });

} // namespace ChannelSetTestFile
