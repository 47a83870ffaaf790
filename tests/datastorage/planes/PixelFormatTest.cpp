// Pixel formats: entry lists, derived tables and the edits on them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "datastorage/planes/PixelFormat.h"

namespace PixelFormatTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

// Builds pixel formats from channel sets, channel lists and descriptor lists, edits them, and
// checks the tables derived from their entries: byte offsets, pixel size, common type and the
// index from channel to entry. Many tests pair fixed expected numbers with tablesMatchEntries,
// which works the tables out again from the entries alone. fromDescriptors supplies the terminated
// list that addChannels reads. A test that writes an entry or the count directly has to call
// buildTables before it looks at the tables.
constexpr Channel kEnd = kChannelListEnd;

Channel ch(int id)
{
    // The cast also yields ids with no slot in the index table, such as 40 and 99, which the edge
    // cases below need.
    return static_cast<Channel>(id);
}

// Bytes of a sample type, written out without the engine's helper.
int bytesOf(ChannelType t)
{
    switch (t) {
    case -1: return 1;
    case -2: return 2;
    case -3: return 4;
    case -4: return 8;
    // A positive type is a raw element whose value is its own size in bytes, so type 3 takes 3
    // bytes; type 0 takes none.
    default: return t > 0 ? t : 0;
    }
}

// Checks every derived table against a plain recomputation from the entries.
::testing::AssertionResult tablesMatchEntries(const PixelFormat& f)
{
    int offset = 0;
    // The common type is that of the first entry for as long as the others agree with it, and 0
    // for an empty format.
    ChannelType common = f.count > 0 ? f.entries[0].type : 0;
    int index[kChannelCount];
    for (int& i : index)
        i = -1;
    for (int i = 0; i < f.count; ++i) {
        if (f.offsets[i] != offset)
            return ::testing::AssertionFailure()
                   << "offset of entry " << i << ": got " << f.offsets[i] << ", expected " << offset;
        const int c = static_cast<int>(f.entries[i].channel);
        // The first entry of a repeated channel keeps the index slot. An id outside the table gets
        // no slot, yet its bytes still count towards the offsets below.
        if (c >= 0 && c < kChannelCount && index[c] == -1)
            index[c] = i;
        offset += bytesOf(f.entries[i].type);
        // Once dropped to 0 the common type stays there: with types 16-bit, 8-bit, 8-bit the
        // second entry clears it and the third cannot bring it back.
        if (f.entries[i].type != common)
            common = 0;
    }
    if (f.pixelSize != offset)
        return ::testing::AssertionFailure() << "pixelSize: got " << f.pixelSize << ", expected " << offset;
    if (f.commonType != common)
        return ::testing::AssertionFailure() << "commonType: got " << f.commonType << ", expected " << common;
    for (int c = 0; c < kChannelCount; ++c)
        if (f.channelIndex[c] != index[c])
            return ::testing::AssertionFailure()
                   << "channelIndex[" << c << "]: got " << f.channelIndex[c] << ", expected " << index[c];
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult isEmptyFormat(const PixelFormat& f)
{
    // The entries array is left out on purpose: clear() resets the count and tables but leaves old
    // entries behind, and such a format still counts as empty.
    if (f.count != 0 || f.pixelSize != 0 || f.commonType != 0)
        return ::testing::AssertionFailure()
               << "count " << f.count << ", pixelSize " << f.pixelSize << ", commonType " << f.commonType;
    for (int c = 0; c < kChannelCount; ++c)
        if (f.channelIndex[c] != -1)
            return ::testing::AssertionFailure() << "channelIndex[" << c << "] = " << f.channelIndex[c];
    return ::testing::AssertionSuccess();
}

PixelFormat fromDescriptors(std::vector<ChannelDescriptor> list)
{
    // addChannels takes a bare pointer and finds the end by this terminator. The list is a
    // by-value copy, so the caller's vector keeps its length, which TablesFollowTheEntries
    // compares with the count.
    list.push_back(ChannelDescriptor{kEnd, 0});
    PixelFormat f;
    f.addChannels(list.data());
    return f;
}

} // namespace

TEST(PixelFormat, EmptySourcesGiveEmptyFormats)
{
    // The terminator comes first, so the Red behind it must not be picked up.
    const Channel startsWithEnd[] = {kEnd, Channel::Red, kEnd};
    struct Row {
        const char* name;
        PixelFormat format;
    } rows[] = {
        {"default", PixelFormat()},
        {"empty channel set", PixelFormat(ChannelSet(), ctUInt8)},
        {"null channel list", PixelFormat(static_cast<const Channel*>(nullptr), ctUInt16)},
        {"list starting with -1", PixelFormat(startsWithEnd, ctFloat)},
        {"null descriptor list", [] {
             PixelFormat f;
             f.addChannels(nullptr);
             return f;
         }()},
    };
    for (const Row& r : rows)
        EXPECT_TRUE(isEmptyFormat(r.format)) << r.name;
}

TEST(PixelFormat, AllChannelsGiveTheSixteenLowest)
{
    // The set holds more channels than a format has entries. They are taken in ascending id order,
    // so ids 0 to 15 get in, 16 x 2 = 32 bytes, and ids 16 and 24 stay unindexed.
    ChannelSet all;
    for (int c = 0; c < kChannelCount; ++c)
        all.addChannel(ch(c));
    const PixelFormat f(all, ctUInt16);
    ASSERT_EQ(f.count, 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(f.entries[i].channel, ch(i)) << i;
        EXPECT_EQ(f.entries[i].type, ctUInt16) << i;
    }
    EXPECT_EQ(f.pixelSize, 32);
    EXPECT_EQ(f.commonType, ctUInt16);
    EXPECT_TRUE(tablesMatchEntries(f));
    EXPECT_EQ(f.channelIndex[16], -1);
    EXPECT_EQ(f.channelIndex[24], -1);
}

TEST(PixelFormat, LongChannelListStopsAtSixteen)
{
    std::vector<Channel> list;
    // Ids 1 to 20: the sixteenth entry is id 16, and ids 17 to 20 are dropped.
    for (int i = 0; i < 20; ++i)
        list.push_back(ch(1 + i));
    list.push_back(kEnd);
    const PixelFormat f(list.data(), ctUInt8);
    EXPECT_EQ(f.count, 16);
    EXPECT_EQ(f.entries[15].channel, ch(16));
    EXPECT_TRUE(tablesMatchEntries(f));
}

TEST(PixelFormat, TablesFollowTheEntries)
{
    // Sizes are plain sums with no padding: double, 8-bit, double is 8 + 1 + 8 = 17. A skipped
    // entry and one with an id outside the table both still occupy their bytes and take part in
    // the common type.
    struct Row {
        const char* name;
        std::vector<ChannelDescriptor> entries;
        int pixelSize;
        ChannelType commonType;
    } rows[] = {
        {"16-bit gray, 8-bit alpha", {{Channel::Gray, ctUInt16}, {Channel::Alpha, ctUInt8}}, 3, 0},
        {"float RGB", {{Channel::Red, ctFloat}, {Channel::Green, ctFloat}, {Channel::Blue, ctFloat}}, 12, ctFloat},
        {"double with 8-bit", {{Channel::L, ctDouble}, {Channel::A, ctUInt8}, {Channel::B, ctDouble}}, 17, 0},
        {"raw elements", {{Channel::UserType0, 3}, {Channel::UserType1, 3}}, 6, 3},
        {"skipped entry in the middle", {{Channel::Red, ctUInt8}, {Channel::None, ctUInt8}, {Channel::Blue, ctUInt8}},
         3, ctUInt8},
        {"repeated channel", {{Channel::Red, ctUInt8}, {Channel::Green, ctUInt16}, {Channel::Red, ctUInt8}}, 4, 0},
        {"first entry differs", {{Channel::Cyan, ctUInt16}, {Channel::Magenta, ctUInt8}, {Channel::Yellow, ctUInt8}},
         4, 0},
        {"channel id outside 0..24", {{ch(40), ctUInt8}, {Channel::Red, ctUInt8}}, 2, ctUInt8},
    };
    for (const Row& r : rows) {
        const PixelFormat f = fromDescriptors(r.entries);
        ASSERT_EQ(f.count, int(r.entries.size())) << r.name;
        EXPECT_EQ(f.pixelSize, r.pixelSize) << r.name;
        EXPECT_EQ(f.commonType, r.commonType) << r.name;
        EXPECT_TRUE(tablesMatchEntries(f)) << r.name;
    }
}

TEST(PixelFormat, GrayAndAlphaOfDifferentTypes)
{
    const PixelFormat f = fromDescriptors({{Channel::Gray, ctUInt16}, {Channel::Alpha, ctUInt8}});
    EXPECT_EQ(f.offsets[0], 0);
    // Gray takes bytes 0 and 1, so alpha starts at 2 with no alignment gap.
    EXPECT_EQ(f.offsets[1], 2);
    EXPECT_EQ(f.pixelSize, 3);
    EXPECT_EQ(f.commonType, 0);
    EXPECT_EQ(f.channelIndex[static_cast<int>(Channel::Gray)], 0);
    EXPECT_EQ(f.channelIndex[static_cast<int>(Channel::Alpha)], 1);
}

TEST(PixelFormat, SkippedEntriesAreIndexedUnderChannelZero)
{
    const PixelFormat f =
        fromDescriptors({{Channel::Red, ctUInt8}, {Channel::None, ctUInt8}, {Channel::None, ctUInt16}});
    // Skipped entries carry channel id 0, so slot 0 of the index names the first of them, entry 1,
    // not entry 2.
    EXPECT_EQ(f.channelIndex[0], 1);
    EXPECT_EQ(f.offsets[2], 2);
    // A set holds a channel once, so the two skipped entries show up as a single None.
    EXPECT_EQ(f.channels(), ChannelSet({Channel::None, Channel::Red}));
}

TEST(PixelFormat, AddChannelUpdatesTablesInPlace)
{
    PixelFormat f;
    f.addChannel(Channel::Red, ctUInt16);
    EXPECT_EQ(f.commonType, ctUInt16);
    f.addChannel(Channel::Green, ctUInt16);
    EXPECT_TRUE(tablesMatchEntries(f));
    EXPECT_EQ(f.commonType, ctUInt16);
    f.addChannel(Channel::Alpha, ctUInt8);
    EXPECT_TRUE(tablesMatchEntries(f));
    // Two 16-bit samples fill bytes 0 to 3; alpha sits at 4 and makes the pixel 5 bytes.
    EXPECT_EQ(f.offsets[2], 4);
    EXPECT_EQ(f.pixelSize, 5);
    EXPECT_EQ(f.commonType, 0);

    // A repeated channel: the incremental update names the newest entry, where a
    // rebuild would keep the first.
    f.addChannel(Channel::Red, ctUInt8);
    // tablesMatchEntries is not called in this state: it expects the first Red, entry 0, while the
    // index now names entry 3.
    EXPECT_EQ(f.count, 4);
    EXPECT_EQ(f.offsets[3], 5);
    EXPECT_EQ(f.pixelSize, 6);
    EXPECT_EQ(f.channelIndex[static_cast<int>(Channel::Red)], 3);
    f.buildTables();
    EXPECT_EQ(f.channelIndex[static_cast<int>(Channel::Red)], 0);
}

TEST(PixelFormat, AddChannelStopsAtSixteenEntries)
{
    PixelFormat f;
    for (int i = 0; i < 16; ++i)
        f.addChannel(ch(1 + i), ctUInt8);
    // A snapshot of the full format: a seventeenth channel must be dropped whole, leaving no index
    // slot and no 8 bytes added to the pixel size.
    const PixelFormat full = f;
    f.addChannel(Channel::UserType7, ctDouble);
    EXPECT_EQ(f.count, 16);
    EXPECT_EQ(f, full);
    EXPECT_EQ(f.channelIndex[static_cast<int>(Channel::UserType7)], -1);
    EXPECT_TRUE(tablesMatchEntries(f));
}

TEST(PixelFormat, AddChannelsAppendsUntilTheTerminatorOrSixteen)
{
    PixelFormat f(ChannelSet({Channel::Gray}), ctUInt8);
    // The Red behind the terminator must stay unread, so only Alpha and Mask join the Gray already
    // there.
    const ChannelDescriptor two[] = {
        {Channel::Alpha, ctUInt8}, {Channel::Mask, ctUInt16}, {kEnd, 0}, {Channel::Red, 1}};
    f.addChannels(two);
    EXPECT_EQ(f.count, 3);
    EXPECT_EQ(f.entries[2].channel, Channel::Mask);
    EXPECT_TRUE(tablesMatchEntries(f));

    // Three entries are taken, so 13 of these 20 fit, and the size becomes 4 + 13 x 4 = 56 bytes.
    std::vector<ChannelDescriptor> many(20, ChannelDescriptor{Channel::Extra, ctFloat});
    many.push_back(ChannelDescriptor{kEnd, 0});
    f.addChannels(many.data());
    EXPECT_EQ(f.count, 16);
    EXPECT_EQ(f.pixelSize, 1 + 1 + 2 + 13 * 4);
    // Extra now repeats, and the check wants its first entry, 3, in the index. So addChannels
    // indexes repeats as a rebuild does, unlike addChannel.
    EXPECT_TRUE(tablesMatchEntries(f));
}

TEST(PixelFormat, RemoveChannel)
{
    const PixelFormat rgba(ChannelSet::standardChannels(ColorSpace::RGB, true), ctUInt8);

    PixelFormat f = rgba;
    f.removeChannel(Channel::Cyan);
    EXPECT_EQ(f, rgba) << "removing an absent channel";
    EXPECT_TRUE(tablesMatchEntries(f));

    // Removal closes the gap: Blue moves from entry 2 to entry 1, and offsets and index have to
    // follow.
    f.removeChannel(Channel::Green);
    EXPECT_EQ(f.count, 3);
    EXPECT_EQ(f.entries[1].channel, Channel::Blue);
    EXPECT_EQ(f.channelIndex[static_cast<int>(Channel::Green)], -1);
    EXPECT_TRUE(tablesMatchEntries(f));

    PixelFormat twice = fromDescriptors({{Channel::Red, ctUInt16}, {Channel::Gray, ctUInt8}, {Channel::Red, ctUInt8}});
    // Only the first Red goes. The 8-bit one moves from entry 2 to entry 1 and takes over the
    // index slot, and with the 16-bit entry gone the common type becomes 8-bit.
    twice.removeChannel(Channel::Red);
    ASSERT_EQ(twice.count, 2);
    EXPECT_EQ(twice.entries[1], (ChannelDescriptor{Channel::Red, ctUInt8}));
    EXPECT_EQ(twice.channelIndex[static_cast<int>(Channel::Red)], 1);
    EXPECT_EQ(twice.commonType, ctUInt8);
    EXPECT_TRUE(tablesMatchEntries(twice));

    PixelFormat outside = rgba;
    // An id past the end of the index table must count as absent and change nothing.
    outside.removeChannel(ch(99));
    EXPECT_EQ(outside, rgba);
}

TEST(PixelFormat, ClearEmptiesTheTablesButKeepsTheEntries)
{
    PixelFormat f(ChannelSet::standardChannels(ColorSpace::CMYK, false), ctUInt16);
    f.clear();
    EXPECT_TRUE(isEmptyFormat(f));
    // The old entries remain in the array past the count, so code must go by count and not by what
    // the entries hold.
    EXPECT_EQ(f.entries[0].channel, Channel::Cyan);
    EXPECT_EQ(f.entries[3].channel, Channel::Black);
}

TEST(PixelFormat, SkippedKeepsTheLayout)
{
    const PixelFormat rgba(ChannelSet::standardChannels(ColorSpace::RGB, true), ctUInt16);

    EXPECT_EQ(rgba.skipped(ChannelSet({Channel::Cyan, Channel::Mask})), rgba) << "no shared channel";

    // Skipping renames the entry's channel to None but keeps its type, so its 2 bytes stay in the
    // pixel and the other channels keep their offsets.
    const PixelFormat noAlpha = rgba.skipped(ChannelSet({Channel::Alpha}));
    EXPECT_EQ(noAlpha.pixelSize, rgba.pixelSize);
    EXPECT_EQ(noAlpha.commonType, ctUInt16);
    EXPECT_EQ(noAlpha.entries[3], (ChannelDescriptor{Channel::None, ctUInt16}));
    EXPECT_EQ(noAlpha.channelIndex[static_cast<int>(Channel::Alpha)], -1);
    EXPECT_EQ(noAlpha.channelIndex[0], 3);
    EXPECT_TRUE(tablesMatchEntries(noAlpha));

    const PixelFormat none = rgba.skipped(rgba.channels());
    EXPECT_EQ(none.count, 4);
    EXPECT_EQ(none.pixelSize, 8);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(none.offsets[i], rgba.offsets[i]) << i;
    // All four entries are now None: the set shrinks to that one channel, and index slot 0 names
    // the first of them.
    EXPECT_EQ(none.channels(), ChannelSet({Channel::None}));
    EXPECT_EQ(none.channelIndex[0], 0);
}

TEST(PixelFormat, WithoutSkipsDropsTheSkippedBytes)
{
    const PixelFormat rgba(ChannelSet::standardChannels(ColorSpace::RGB, true), ctUInt8);
    EXPECT_EQ(rgba.withoutSkips(), rgba);

    // Green's byte is first marked as skipped, with the pixel still 4 bytes, and then dropped:
    // red, blue and alpha close up to 3 bytes in their old order.
    const PixelFormat partly = rgba.skipped(ChannelSet({Channel::Green}));
    const PixelFormat packed = partly.withoutSkips();
    const Channel rba[] = {Channel::Red, Channel::Blue, Channel::Alpha, kEnd};
    EXPECT_EQ(packed, PixelFormat(rba, ctUInt8));
    EXPECT_TRUE(tablesMatchEntries(packed));

    // With every entry skipped nothing is left to pack, and the result is an empty format.
    EXPECT_TRUE(isEmptyFormat(rgba.skipped(rgba.channels()).withoutSkips()));
}

TEST(PixelFormat, Equality)
{
    const Channel rgb[] = {Channel::Red, Channel::Green, Channel::Blue, kEnd};
    const Channel bgr[] = {Channel::Blue, Channel::Green, Channel::Red, kEnd};
    const Channel rg[] = {Channel::Red, Channel::Green, kEnd};
    PixelFormat oneTypeDiffers(rgb, ctUInt8);
    oneTypeDiffers.entries[1].type = ctUInt16;
    // The type was written straight into the entry, so the tables are rebuilt before the format is
    // compared.
    oneTypeDiffers.buildTables();
    PixelFormat sameRawSize(rgb, ctUInt8);
    sameRawSize.entries[1].type = 1;  // a raw byte in place of an 8-bit sample: same size
    sameRawSize.buildTables();

    // How a format was built does not matter, only its entries: a list and a set giving the same
    // ones are equal. Types are compared as such, not by size, and the type passed along with an
    // empty set leaves no trace.
    struct Row {
        const char* name;
        PixelFormat a, b;
        bool equal;
    } rows[] = {
        {"same entries", PixelFormat(rgb, ctUInt8),
         PixelFormat(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt8), true},
        {"different order", PixelFormat(rgb, ctUInt8), PixelFormat(bgr, ctUInt8), false},
        {"one entry's type", PixelFormat(rgb, ctUInt8), oneTypeDiffers, false},
        {"raw type of the same size", PixelFormat(rgb, ctUInt8), sameRawSize, false},
        {"fewer entries", PixelFormat(rgb, ctUInt8), PixelFormat(rg, ctUInt8), false},
        {"both empty", PixelFormat(), PixelFormat(ChannelSet(), ctFloat), true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.a == r.b, r.equal) << r.name;
        // Checked apart from == so that the two operators cannot drift away from each other.
        EXPECT_EQ(r.a != r.b, !r.equal) << r.name;
    }
}

TEST(PixelFormat, QrgbaMatchesTheBytesOfAQRgb)
{
    const PixelFormat f = PixelFormat::qrgbaFormat();
    const Channel bgra[] = {Channel::Blue, Channel::Green, Channel::Red, Channel::Alpha, kEnd};
    EXPECT_EQ(f, PixelFormat(bgra, ctUInt8));
    EXPECT_EQ(f.pixelSize, 4);
    EXPECT_EQ(f.commonType, ctUInt8);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.offsets[i], i);

    // The byte of each channel inside a QRgb in memory (little-endian), read
    // through the format.
    const uint32_t pixel = 0x44112233u;  // QRgb 0xAARRGGBB: alpha 0x44, red 0x11, green 0x22, blue 0x33
    unsigned char bytes[4];
    // On a little-endian machine the bytes come out as 0x33, 0x22, 0x11, 0x44, which is why blue
    // has offset 0 and alpha offset 3.
    std::memcpy(bytes, &pixel, 4);
    EXPECT_EQ(bytes[f.offsets[f.channelIndex[static_cast<int>(Channel::Red)]]], 0x11);
    EXPECT_EQ(bytes[f.offsets[f.channelIndex[static_cast<int>(Channel::Green)]]], 0x22);
    EXPECT_EQ(bytes[f.offsets[f.channelIndex[static_cast<int>(Channel::Blue)]]], 0x33);
    EXPECT_EQ(bytes[f.offsets[f.channelIndex[static_cast<int>(Channel::Alpha)]]], 0x44);
}

TEST(PixelFormat, CopiesCarryTheTables)
{
    // Mixed types give uneven offsets and a common type of 0, so a copy with tables of its own
    // making would be easier to tell apart.
    const PixelFormat a = fromDescriptors({{Channel::Gray, ctUInt16}, {Channel::Alpha, ctUInt8}});
    PixelFormat b;
    b = a;
    const PixelFormat c(a);
    // The cast gives both list elements one type; &b alone is a pointer to non-const, and the
    // list's type could not be deduced.
    for (const PixelFormat* f : {static_cast<const PixelFormat*>(&b), &c}) {
        EXPECT_EQ(*f, a);
        // The arrays are compared over their full length, so the slots past the count have to be
        // copied too.
        EXPECT_EQ(std::memcmp(f->offsets, a.offsets, sizeof(a.offsets)), 0);
        EXPECT_EQ(std::memcmp(f->channelIndex, a.channelIndex, sizeof(a.channelIndex)), 0);
        EXPECT_EQ(f->commonType, a.commonType);
    }
}

TEST(PixelFormat, BuildTablesKeepsCountInsideTheArrays)
{
    PixelFormat f(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt8);
    // A count beyond the arrays must be cut to kMaxEntries before the entries are walked, or the
    // rebuild would read and write past their ends.
    f.count = 40;
    f.buildTables();
    EXPECT_EQ(f.count, PixelFormat::kMaxEntries);
    // A negative count ends up as 0, and the rebuild clears what the previous one left in the
    // tables.
    f.count = -3;
    f.buildTables();
    EXPECT_TRUE(isEmptyFormat(f));
}

} // namespace PixelFormatTestFile
