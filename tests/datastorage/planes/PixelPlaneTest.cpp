// Pixel planes: channel slots shared copy-on-write, commonType upkeep, resizing,
// the Qt meta type; and the palette they carry.
#include <gtest/gtest.h>

#include <QVariant>

#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "cmm/cProfile.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/DataPalette.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/core/SharedPtr.h"

namespace PixelPlaneTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

using Rect = RectT<int>;
using Bytes = std::vector<unsigned char>;

// The two sets differ only in the last argument, which adds Alpha: planes built from kRGB have
// three channels and those built from kRGBA have four, and the tests rely on these counts.
const ChannelSet kRGB = ChannelSet::standardChannels(ColorSpace::RGB, false);
const ChannelSet kRGBA = ChannelSet::standardChannels(ColorSpace::RGB, true);

// The mt19937 sequence for a given seed is fixed by the C++ standard, so a failing comparison can
// be repeated with the same bytes. The cast keeps the low eight bits of each draw.
Bytes randomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& v : b)
        v = static_cast<unsigned char>(rng());
    return b;
}

// All samples of a channel, row-major without gaps.
Bytes samplesOf(const DataChannel& ch)
{
    // Each factor is widened to size_t before multiplying, so the product is not formed in int.
    // The buffer has exactly one row stride (width times element size) per row.
    Bytes b(size_t(ch.size().width) * size_t(ch.size().height) * size_t(ch.elementSize()));
    // A channel with zero width or height, such as the 0 x 5 row of the constructor test, gives an
    // empty vector, and getData is then not called with the pointer of an empty buffer.
    if (!b.empty())
        getData(ch, ch.rect(), b.data(), unsigned(ch.size().width * ch.elementSize()));
    return b;
}

// The buffer must hold width * height * elementSize bytes without row gaps, because setData gets
// only a pointer and a stride and cannot check the length.
void writeSamples(DataChannel& ch, const Bytes& b)
{
    setData(ch, ch.rect(), b.data(), unsigned(ch.size().width * ch.elementSize()));
}

// Fills the channel with random samples and returns them.
Bytes scribble(DataChannel& ch, unsigned seed)
{
    // The bytes are random whatever the element type is, so a ctFloat channel may receive NaN
    // patterns. Comparing raw bytes afterwards still works, where comparing floats would not,
    // since NaN differs from itself.
    Bytes b = randomBytes(size_t(ch.size().width) * size_t(ch.size().height) * size_t(ch.elementSize()), seed);
    writeSamples(ch, b);
    return b;
}

// Reports the first differing byte with both values.
::testing::AssertionResult sameBytes(const Bytes& expected, const Bytes& got)
{
    // Sizes are compared first because the loop below indexes both vectors with the length of the
    // expected one. The values are cast to int so that the message prints numbers and not
    // characters.
    if (expected.size() != got.size())
        return ::testing::AssertionFailure() << "sizes " << expected.size() << " and " << got.size();
    for (size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != got[i])
            return ::testing::AssertionFailure()
                   << "first difference at byte " << i << ": got " << int(got[i]) << ", expected " << int(expected[i]);
    return ::testing::AssertionSuccess();
}

// A channel without pixels counts as zero, since the loop has nothing to visit. That lets the zero
// width row of the constructor test go through the same check as the others.
bool allZero(const DataChannel& ch)
{
    for (unsigned char v : samplesOf(ch))
        if (v != 0)
            return false;
    return true;
}

// The returned pointer is the sole owner, so refCount() is 1 for the caller. Tests that check the
// count start from there: one plane holding the profile makes it 2.
SmartPtr<CMM::cProfile> makeProfile(uint32_t space)
{
    SmartPtr<CMM::cProfile> p(new CMM::cProfile);
    p->colorSpace = space;
    return p;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

TEST(PixelPlane, DefaultPlaneIsEmpty)
{
    const PixelPlane p;
    EXPECT_EQ(p.size, SizeT<int>(0, 0));
    EXPECT_EQ(p.tileGrid, SizeT<int>(0, 0));
    EXPECT_EQ(p.channelCount, 0);
    EXPECT_EQ(p.commonType, 0);
    EXPECT_TRUE(p.palette.isNull());
    EXPECT_TRUE(p.profile.isNull());
    EXPECT_TRUE(p.channelSet(cfAll).isEmpty());
    for (int c = 0; c < kChannelCount; ++c)
        EXPECT_EQ(p.channelReadOnly(static_cast<Channel>(c)), nullptr) << c;
}

TEST(PixelPlane, ChannelSetConstructorMakesBlankChannels)
{
    // The grid is the size divided by 64 and rounded up in each direction: 65 x 130 needs 2 x 3
    // tiles, 1000 columns need 16, and a width of 0 needs no column while its 5 rows still count
    // as one tile row.
    struct Row {
        const char* name;
        SizeT<int> size;
        SizeT<int> grid;
    } rows[] = {
        {"one pixel", {1, 1}, {1, 1}},
        {"exactly one tile", {64, 64}, {1, 1}},
        {"one past a tile", {65, 130}, {2, 3}},
        {"zero width", {0, 5}, {0, 1}},
        {"wide strip", {1000, 2}, {16, 1}},
    };
    for (const Row& r : rows) {
        // The profile is made anew for each row, so the count of 2 checked below consists of this
        // variable and the plane p alone. Sharing one profile across rows would tie the check to
        // when earlier planes are destroyed.
        SmartPtr<CMM::cProfile> profile = makeProfile(CMM::iccSignature('R', 'G', 'B', ' '));
        const PixelPlane p(kRGBA, ctUInt16, r.size, profile);
        EXPECT_EQ(p.size, r.size) << r.name;
        EXPECT_EQ(p.tileGrid, r.grid) << r.name;
        EXPECT_EQ(p.channelCount, 4) << r.name;
        EXPECT_EQ(p.commonType, ctUInt16) << r.name;
        EXPECT_EQ(p.profile.get(), profile.get()) << r.name;
        EXPECT_EQ(profile->refCount(), 2) << r.name;
        EXPECT_EQ(p.channelSet(cfAll), kRGBA) << r.name;
        for (Channel c : kRGBA) {
            const DataChannel* ch = p.channelReadOnly(c);
            // This is a fatal assertion because the lines after it dereference ch.
            ASSERT_NE(ch, nullptr) << r.name;
            EXPECT_EQ(ch->type(), ctUInt16) << r.name;
            EXPECT_EQ(ch->size(), r.size) << r.name;
            EXPECT_TRUE(allZero(*ch)) << r.name;
        }
    }
}

TEST(PixelPlane, EmptySetKeepsItsTypeButAnEmptyFormatDoesNot)
{
    // The type handed to the constructor is stored even though no channel uses it, and
    // channelType(Channel::None) reads that common type back. An empty format carries no type, so
    // there it stays 0. Code must therefore not take a nonzero commonType as proof that a channel
    // exists.
    const PixelPlane fromSet(ChannelSet(), ctUInt16, {10, 10});
    EXPECT_EQ(fromSet.channelCount, 0);
    EXPECT_EQ(fromSet.channelType(Channel::None), ctUInt16);
    EXPECT_EQ(fromSet.colorChannelType(), ctUInt16);

    const PixelPlane fromFormat(PixelFormat(), {10, 10});
    EXPECT_EQ(fromFormat.channelCount, 0);
    EXPECT_EQ(fromFormat.commonType, 0);
}

TEST(PixelPlane, FormatConstructorSkipsSkippedEntriesAndTakesTheLaterType)
{
    // The entries are applied in order: Red as ctUInt8, a skipped None, Alpha as ctUInt8, then Red
    // again as ctFloat. The repeated Red replaces the earlier one instead of adding a channel, so
    // four entries give two channels, and their differing types make commonType 0.
    PixelFormat f;
    f.addChannel(Channel::Red, ctUInt8);
    f.addChannel(Channel::None, ctUInt16);
    f.addChannel(Channel::Alpha, ctUInt8);
    f.addChannel(Channel::Red, ctFloat);
    const PixelPlane p(f, {70, 3});
    EXPECT_EQ(p.channelCount, 2);
    EXPECT_FALSE(p.hasChannel(Channel::None));
    EXPECT_EQ(p.channelType(Channel::Red), ctFloat);
    EXPECT_EQ(p.channelType(Channel::Alpha), ctUInt8);
    EXPECT_EQ(p.commonType, 0);
}

TEST(PixelPlane, ChannelConstructorSharesTheTiles)
{
    // A 100 x 70 channel has 2 x 2 tiles, so the loop below compares four tile pointers. Equal
    // pointers show that the plane's new channel object refers to the same tiles and that no
    // samples were copied.
    DataChannel source({100, 70}, ctUInt16);
    const Bytes samples = scribble(source, 1);
    const PixelPlane p(source, Channel::Gray);
    EXPECT_EQ(p.size, source.size());
    EXPECT_EQ(p.tileGrid, source.tileGrid());
    EXPECT_EQ(p.commonType, ctUInt16);
    EXPECT_EQ(p.channelCount, 1);
    const DataChannel* held = p.channelReadOnly(Channel::Gray);
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, &source) << "the plane holds a channel object of its own";
    for (int i = 0; i < source.tileCount(); ++i)
        EXPECT_EQ(held->tileAt(i).get(), source.tileAt(i).get()) << "tile " << i;
    EXPECT_TRUE(sameBytes(samples, samplesOf(*held)));
}

TEST(PixelPlane, InvalidTypeThrowsAndLeavesNothingBehind)
{
    SmartPtr<CMM::cProfile> profile = makeProfile(CMM::iccSignature('R', 'G', 'B', ' '));
    // A plain try block is used instead of EXPECT_THROW because the message of the exception is
    // compared too.
    try {
        PixelPlane p(kRGB, 0, {10, 10}, profile);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "DataChannel with element size = 0");
    }
    // When a constructor throws, its own destructor does not run, but the members already built
    // are destroyed. The profile reference must therefore be held by a smart pointer member for
    // the count to come back to 1.
    EXPECT_EQ(profile->refCount(), 1) << "the half-built plane released its profile";

    // A failing addChannel must leave the plane as it was. The new channel has to be built before
    // the slot, channelCount or commonType is touched; otherwise Red would be lost or Alpha would
    // be counted without existing.
    PixelPlane p(kRGB, ctUInt8, {10, 10});
    const DataChannel* red = p.channelReadOnly(Channel::Red);
    EXPECT_THROW(p.addChannel(Channel::Red, 0), std::runtime_error);
    EXPECT_EQ(p.channelReadOnly(Channel::Red), red) << "a failed conversion keeps the old channel";
    EXPECT_THROW(p.addChannel(Channel::Alpha, 0), std::runtime_error);
    EXPECT_FALSE(p.hasChannel(Channel::Alpha));
    EXPECT_EQ(p.channelCount, 3);
}

TEST(PixelPlane, ChannelIdsOutsideTheSlotsAreIgnored)
{
    PixelPlane p(kRGB, ctUInt8, {10, 10});
    // Ids 1 to kChannelCount - 1 are 24 channels, as the many channels test below shows, so 25
    // equals kChannelCount and is the first id past the slots. The negative id covers the other
    // end, which a check of the upper bound alone would let through.
    const Channel outside = static_cast<Channel>(25);
    const Channel negative = static_cast<Channel>(-2);
    p.addChannel(outside, ctUInt8);
    p.addChannel(negative, ctUInt8);
    EXPECT_EQ(p.channelCount, 3);
    EXPECT_FALSE(p.hasChannel(outside));
    EXPECT_EQ(p.channelReadOnly(negative), nullptr);
    EXPECT_EQ(p.channelReadWrite(outside), nullptr);
    EXPECT_EQ(p.channelWriteOnly(outside), nullptr);
    EXPECT_EQ(p.channelType(outside), 0);
    p.dropChannel(outside);
    EXPECT_EQ(p.channelCount, 3);
}

// ---------------------------------------------------------------------------
// commonType upkeep

TEST(PixelPlane, CommonTypeFollowsTheChannels)
{
    // The plane starts with a size but no channels and commonType 0, so the type seen after the
    // loop can only come from addChannel.
    PixelPlane p(PixelFormat(), {50, 50});
    for (Channel c : kRGB)
        p.addChannel(c, ctUInt8);
    EXPECT_EQ(p.commonType, ctUInt8);
    p.addChannel(Channel::Alpha, ctUInt16);
    EXPECT_EQ(p.commonType, 0);
    // Alpha is not a colour channel, so its ctUInt16 makes commonType 0 but leaves the colour type
    // at ctUInt8. Asking for Channel::None gives commonType, hence 0 here.
    EXPECT_EQ(p.colorChannelType(), ctUInt8);
    EXPECT_EQ(p.channelType(Channel::None), 0);

    // Once commonType is 0 it no longer tells which types are present, so dropping a channel has
    // to look at the remaining ones again. Here Red, Green and Blue are left, all ctUInt8.
    p.dropChannel(Channel::Alpha);
    EXPECT_EQ(p.commonType, ctUInt8) << "recomputed when the odd channel goes";
    EXPECT_EQ(p.channelCount, 3);

    p.dropChannel(Channel::Cyan);
    EXPECT_EQ(p.channelCount, 3) << "dropping an absent channel";
    EXPECT_EQ(p.commonType, ctUInt8);

    p.dropChannel(Channel::Red);
    p.dropChannel(Channel::Green);
    EXPECT_EQ(p.commonType, ctUInt8);
    p.dropChannel(Channel::Blue);
    EXPECT_EQ(p.channelCount, 0);
    EXPECT_EQ(p.commonType, 0) << "no channel left";
}

TEST(PixelPlane, ColorChannelTypeWhenColoursDiffer)
{
    PixelPlane p(kRGB, ctUInt8, {8, 8});
    p.addChannel(Channel::Green, ctFloat);
    EXPECT_EQ(p.commonType, 0);
    EXPECT_EQ(p.colorChannelType(), 0);

    // With Alpha and Mask of different types there is neither a common type to return nor a colour
    // channel to ask, so 0 here means "none", while the 0 above means "they differ".
    PixelPlane alphaOnly(ChannelSet({Channel::Alpha}), ctUInt16, {8, 8});
    alphaOnly.addChannel(Channel::Mask, ctUInt8);
    EXPECT_EQ(alphaOnly.commonType, 0);
    EXPECT_EQ(alphaOnly.colorChannelType(), 0) << "no colour channel";
}

TEST(PixelPlane, AddChannelKeepsOrConvertsTheExistingChannel)
{
    // A size of 70 x 65 spreads over 2 x 2 tiles, so the conversion checked below also has to
    // handle the partly filled tiles at the right and bottom edges.
    PixelPlane p(kRGB, ctUInt8, {70, 65});
    DataChannel* red = p.channelReadWrite(Channel::Red);
    const Bytes samples = scribble(*red, 2);

    p.addChannel(Channel::Red, ctUInt8);
    EXPECT_EQ(p.channelReadOnly(Channel::Red), red) << "same type keeps the object";

    p.addChannel(Channel::Red, ctUInt16);
    const DataChannel* converted = p.channelReadOnly(Channel::Red);
    EXPECT_NE(converted, red);
    EXPECT_EQ(converted->type(), ctUInt16);
    EXPECT_EQ(p.channelCount, 3);
    EXPECT_EQ(p.commonType, 0);
    const Bytes wide = samplesOf(*converted);
    for (size_t i = 0; i < samples.size(); ++i) {
        uint16_t v;
        // The samples are read through memcpy because a byte vector may not be accessed as
        // uint16_t. The factor 257 maps the full 8-bit range onto the full 16-bit one: 0 stays 0,
        // 128 becomes 32896 and 255 becomes 65535.
        std::memcpy(&v, &wide[i * 2], 2);
        ASSERT_EQ(v, samples[i] * 257) << "sample " << i;
    }
}

TEST(PixelPlane, AddChannelFromADataChannel)
{
    DataChannel source({30, 20}, ctFloat);
    scribble(source, 3);

    // A default plane has size 0 x 0, so it has no size of its own to defend and takes 30 x 20
    // from the source. The tile pointer check shows that the samples are shared here too.
    PixelPlane empty;
    empty.addChannel(Channel::Gray, source);
    EXPECT_EQ(empty.size, SizeT<int>(30, 20)) << "the first channel sets the size";
    EXPECT_EQ(empty.tileGrid, SizeT<int>(1, 1));
    EXPECT_EQ(empty.commonType, ctFloat);
    EXPECT_EQ(empty.channelReadOnly(Channel::Gray)->tileAt(0).get(), source.tileAt(0).get());

    PixelPlane p(kRGB, ctUInt8, {30, 20});
    const DataChannel* oldRed = p.channelReadOnly(Channel::Red);
    // Without this copy the old Red would be destroyed by the replacement, and oldRed->refCount()
    // below would read freed memory. The count goes from 2, held by p and holder, to 1.
    PixelPlane holder(p);  // keeps the old Red alive to compare
    p.addChannel(Channel::Red, source);
    EXPECT_NE(p.channelReadOnly(Channel::Red), oldRed);
    EXPECT_EQ(p.channelCount, 3);
    EXPECT_EQ(p.commonType, 0);
    EXPECT_EQ(oldRed->refCount(), 1) << "the replaced channel lost this plane's reference";
    p.addChannel(Channel::Alpha, source);
    EXPECT_EQ(p.channelCount, 4);
}

// ---------------------------------------------------------------------------
// Sharing and write access

TEST(PixelPlane, CopiesShareChannelObjectsPaletteAndProfile)
{
    PixelPlane a(kRGBA, ctUInt8, {100, 100}, makeProfile(CMM::iccSignature('R', 'G', 'B', ' ')));
    a.palette = new DataPalette;
    const PixelPlane b(a);
    PixelPlane c;
    c = a;
    // The cast gives both list elements the type const PixelPlane*. Without it the list would mix
    // const and non-const pointers and the loop could not deduce its element type.
    for (const PixelPlane* copy : {&b, static_cast<const PixelPlane*>(&c)}) {
        EXPECT_EQ(copy->size, a.size);
        EXPECT_EQ(copy->channelCount, 4);
        EXPECT_EQ(copy->commonType, ctUInt8);
        EXPECT_EQ(copy->palette.constData(), a.palette.constData());
        EXPECT_EQ(copy->profile.get(), a.profile.get());
        for (Channel ch : kRGBA)
            EXPECT_EQ(copy->channelReadOnly(ch), a.channelReadOnly(ch)) << static_cast<int>(ch);
    }
    // Three planes hold the same channel object and the same palette, hence 3 for both. The
    // palette is reached through constData() so that looking at it does not detach it.
    EXPECT_EQ(a.channelReadOnly(Channel::Red)->refCount(), 3);
    EXPECT_EQ(a.palette.constData()->refCount(), 3);

    // Assigning a plane to itself must not release its channels before taking them again. The
    // count staying at 3 shows that no reference was lost or added.
    c = c;  // self-assignment changes nothing
    EXPECT_EQ(c.channelReadOnly(Channel::Red), a.channelReadOnly(Channel::Red));
    EXPECT_EQ(a.channelReadOnly(Channel::Red)->refCount(), 3);
}

TEST(PixelPlane, ReadWriteDetachesExactlyTheWrittenChannelOnce)
{
    PixelPlane a(kRGB, ctUInt8, {130, 70});
    // The plane is not shared yet, so this write happens in place, and the addresses recorded next
    // are the ones that b will share.
    const Bytes redSamples = scribble(*a.channelReadWrite(Channel::Red), 4);
    const DataChannel* oldRed = a.channelReadOnly(Channel::Red);
    const DataChannel* oldGreen = a.channelReadOnly(Channel::Green);

    PixelPlane b;
    b = a;
    // Copy-on-write works on two levels. This call gives b its own channel object because the
    // count was 2, but the new object still points to the same 3 x 2 tiles. A tile is separated
    // only when it is written, which the later scribble does without changing the samples of a.
    DataChannel* bRed = b.channelReadWrite(Channel::Red);
    EXPECT_NE(bRed, oldRed) << "b got its own Red";
    EXPECT_EQ(a.channelReadOnly(Channel::Red), oldRed) << "a keeps the old object";
    EXPECT_EQ(oldRed->refCount(), 1);
    EXPECT_EQ(bRed->refCount(), 1);
    EXPECT_EQ(b.channelReadOnly(Channel::Green), oldGreen) << "other channels stay shared";
    EXPECT_EQ(oldGreen->refCount(), 2);
    for (int i = 0; i < bRed->tileCount(); ++i)
        EXPECT_EQ(bRed->tileAt(i).get(), oldRed->tileAt(i).get()) << "tiles stay shared, tile " << i;

    EXPECT_EQ(b.channelReadWrite(Channel::Red), bRed) << "a second write access does not detach again";
    EXPECT_EQ(b.channelReadWrite(Rect(0, 0, 5, 5), Channel::Red), bRed);

    const Bytes written = scribble(*bRed, 5);
    EXPECT_TRUE(sameBytes(redSamples, samplesOf(*a.channelReadOnly(Channel::Red))));
    EXPECT_TRUE(sameBytes(written, samplesOf(*b.channelReadOnly(Channel::Red))));
    EXPECT_EQ(b.channelReadWrite(Channel::Cyan), nullptr);
}

TEST(PixelPlane, WriteOnlyGivesABlankChannelOnlyWhenShared)
{
    PixelPlane a(kRGB, ctUInt16, {90, 90});
    DataChannel* red = a.channelReadWrite(Channel::Red);
    const Bytes samples = scribble(*red, 6);

    // Write-only access promises nothing about the content. An unshared channel comes back as it
    // is, old samples included, while a shared one is replaced by a blank channel instead of a
    // clone. Callers therefore have to write every sample they want to be defined.
    EXPECT_EQ(a.channelWriteOnly(Channel::Red), red) << "unshared: the same object";
    EXPECT_TRUE(sameBytes(samples, samplesOf(*red))) << "with its samples";

    PixelPlane b(a);
    DataChannel* blank = b.channelWriteOnly(Channel::Red);
    EXPECT_NE(blank, red);
    EXPECT_EQ(blank->size(), red->size());
    EXPECT_EQ(blank->type(), ctUInt16);
    EXPECT_TRUE(allZero(*blank));
    EXPECT_TRUE(sameBytes(samples, samplesOf(*a.channelReadOnly(Channel::Red)))) << "the other plane is untouched";
    EXPECT_EQ(b.channelWriteOnly(Channel::Red), blank) << "detached once";
}

TEST(PixelPlane, WriteOnlyWithARectangle)
{
    // Only a rectangle equal to the whole plane allows the old samples to be dropped. With 89 of
    // 90 columns the last one would be lost, and even a rectangle that covers more than the plane
    // is treated as read-write access.
    struct Row {
        const char* name;
        Rect rect;
        bool blank;
    } rows[] = {
        {"whole plane", {0, 0, 90, 60}, true},
        {"one column short", {0, 0, 89, 60}, false},
        {"larger than the plane", {-1, 0, 90, 60}, false},
        {"empty", {0, 0, 0, 0}, false},
    };
    for (const Row& r : rows) {
        PixelPlane a(kRGB, ctUInt8, {90, 60});
        const Bytes samples = scribble(*a.channelReadWrite(Channel::Green), 7);
        PixelPlane b(a);
        DataChannel* got = b.channelWriteOnly(r.rect, Channel::Green);
        // Both planes share Green at this point, so the call detaches in each row. The rectangle
        // decides only whether the new object is blank or keeps the samples.
        EXPECT_NE(got, a.channelReadOnly(Channel::Green)) << r.name;
        if (r.blank)
            EXPECT_TRUE(allZero(*got)) << r.name;
        else
            EXPECT_TRUE(sameBytes(samples, samplesOf(*got))) << r.name << ": read-write keeps the samples";
    }
}

TEST(PixelPlane, CopiesWrittenOnOtherThreadsLeaveTheOriginalAlone)
{
    PixelPlane original(kRGB, ctUInt8, {200, 130});
    const Bytes samples = scribble(*original.channelReadWrite(Channel::Blue), 8);
    std::vector<std::thread> threads;
    // The vector has its final size before the first thread starts, so it never reallocates and
    // each thread writes only its own element without a lock.
    std::vector<Bytes> results(4);
    for (int t = 0; t < 4; ++t) {
        // The loop variable is captured by value because it changes while the threads run. The
        // planes are reached by reference, so copying original and releasing the copies changes
        // shared reference counts from four threads at once.
        threads.emplace_back([&, t] {
            PixelPlane mine(original);
            DataChannel* blue = mine.channelReadWrite(Channel::Blue);
            const unsigned char v = static_cast<unsigned char>(t + 1);
            // Each rectangle starts at t * 10 and is 70 wide and high, so it crosses the tile
            // border at 64 both ways. For t = 3 it covers columns 30 to 99 and rows 0 to 69, which
            // touches four tiles and leaves others shared with the original.
            blue->fillRect(Rect(t * 10, 0, t * 10 + 70, 70), &v);
            results[size_t(t)] = samplesOf(*blue);
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_TRUE(sameBytes(samples, samplesOf(*original.channelReadOnly(Channel::Blue))));
    // Each thread's plane is destroyed when its lambda ends, before join returns, so the original
    // is again the only holder of Blue.
    EXPECT_EQ(original.channelReadOnly(Channel::Blue)->refCount(), 1);
    for (int t = 0; t < 4; ++t) {
        Bytes expected = samples;
        for (int y = 0; y < 70; ++y)
            for (int x = t * 10; x < t * 10 + 70; ++x)
                expected[size_t(y) * 200 + size_t(x)] = static_cast<unsigned char>(t + 1);
        EXPECT_TRUE(sameBytes(expected, results[size_t(t)])) << "thread " << t;
    }
}

// ---------------------------------------------------------------------------
// Swapping

TEST(PixelPlane, SwapExchangesEverything)
{
    PixelPlane a(kRGB, ctUInt8, {10, 10}, makeProfile(CMM::iccSignature('R', 'G', 'B', ' ')));
    a.palette = new DataPalette;
    PixelPlane b(ChannelSet({Channel::Gray}), ctFloat, {100, 200});
    // The addresses are recorded before the swap so that the checks can tell moved objects from
    // equal copies. The final count of 1 for aRed shows that the exchange left no extra reference
    // behind.
    const DataChannel* aRed = a.channelReadOnly(Channel::Red);
    const DataChannel* bGray = b.channelReadOnly(Channel::Gray);
    const DataPalette* aPalette = a.palette.constData();
    const CMM::cProfile* aProfile = a.profile.get();

    a.swap(b);
    EXPECT_EQ(a.size, SizeT<int>(100, 200));
    EXPECT_EQ(a.tileGrid, SizeT<int>(2, 4));
    EXPECT_EQ(a.channelCount, 1);
    EXPECT_EQ(a.commonType, ctFloat);
    EXPECT_EQ(a.channelReadOnly(Channel::Gray), bGray);
    EXPECT_TRUE(a.palette.isNull());
    EXPECT_TRUE(a.profile.isNull());
    EXPECT_EQ(b.size, SizeT<int>(10, 10));
    EXPECT_EQ(b.channelCount, 3);
    EXPECT_EQ(b.channelReadOnly(Channel::Red), aRed);
    EXPECT_EQ(b.palette.constData(), aPalette);
    EXPECT_EQ(b.profile.get(), aProfile);
    EXPECT_EQ(aRed->refCount(), 1);

    a.swap(a);
    EXPECT_EQ(a.channelReadOnly(Channel::Gray), bGray);
}

TEST(PixelPlane, SwapChannelWithinOnePlane)
{
    PixelPlane p(ChannelSet({Channel::Gray, Channel::Alpha, Channel::Extra}), ctUInt8, {20, 20});
    const DataChannel* alpha = p.channelReadOnly(Channel::Alpha);
    const DataChannel* extra = p.channelReadOnly(Channel::Extra);
    // Both sides of the exchange are the same plane here, so an update of channelCount that treats
    // them as two planes must still end at 3. The next call goes further and names the same slot
    // twice, which has to change nothing.
    p.swapChannel(Channel::Alpha, p, Channel::Extra);
    EXPECT_EQ(p.channelReadOnly(Channel::Alpha), extra);
    EXPECT_EQ(p.channelReadOnly(Channel::Extra), alpha);
    p.swapChannel(Channel::Alpha, p, Channel::Alpha);
    EXPECT_EQ(p.channelReadOnly(Channel::Alpha), extra);
    EXPECT_EQ(p.channelCount, 3);
    EXPECT_EQ(alpha->refCount(), 1);
}

TEST(PixelPlane, SwapChannelBetweenPlanesKeepsCountsTrue)
{
    PixelPlane a(kRGB, ctUInt8, {20, 20});
    // All counts can be followed from here. Moving Alpha takes a from 3 to 4 channels with mixed
    // types, so its commonType becomes 0, and takes b from 2 to 1, where the remaining Gray keeps
    // commonType at ctUInt16.
    PixelPlane b(ChannelSet({Channel::Gray, Channel::Alpha}), ctUInt16, {20, 20});
    const DataChannel* bAlpha = b.channelReadOnly(Channel::Alpha);

    // Alpha moves into a's empty slot: a gains a channel of another type, b loses one.
    a.swapChannel(Channel::Alpha, b, Channel::Alpha);
    EXPECT_EQ(a.channelReadOnly(Channel::Alpha), bAlpha);
    EXPECT_FALSE(b.hasChannel(Channel::Alpha));
    EXPECT_EQ(a.channelCount, 4);
    EXPECT_EQ(a.commonType, 0);
    EXPECT_EQ(b.channelCount, 1);
    EXPECT_EQ(b.commonType, ctUInt16);

    // Same-type exchange changes neither count.
    PixelPlane c(kRGB, ctUInt8, {20, 20});
    const DataChannel* cRed = c.channelReadOnly(Channel::Red);
    // Two different channel ids are exchanged, so the object from c's Red now sits in a's Green.
    // The commonType of c stays ctUInt8 because it receives a channel of the same type.
    a.swapChannel(Channel::Green, c, Channel::Red);
    EXPECT_EQ(a.channelReadOnly(Channel::Green), cRed);
    EXPECT_EQ(a.channelCount, 4);
    EXPECT_EQ(c.channelCount, 3);
    EXPECT_EQ(c.commonType, ctUInt8);
}

// ---------------------------------------------------------------------------
// Queries

TEST(PixelPlane, ChannelSetAndPixelFormatFilters)
{
    PixelPlane p(ChannelSet({Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha, Channel::Mask,
                             Channel::UserType0, Channel::UserType7}),
                 ctUInt8, {4, 4});
    // Alpha gets a type of its own so that the entry check below fails if a format reports one
    // type for all channels.
    p.addChannel(Channel::Alpha, ctUInt16);
    struct Row {
        const char* name;
        ChannelFilter filter;
        ChannelSet expected;
    } rows[] = {
        {"colour", cfColor, kRGB},
        {"auxiliary", cfAuxiliary, ChannelSet({Channel::Alpha, Channel::Mask})},
        {"user", cfUser, ChannelSet({Channel::UserType0, Channel::UserType7})},
        {"colour and user", cfColor | cfUser,
         ChannelSet({Channel::Red, Channel::Green, Channel::Blue, Channel::UserType0, Channel::UserType7})},
        {"none", 0, ChannelSet()},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(p.channelSet(r.filter), r.expected) << r.name;
        const PixelFormat f = p.pixelFormat(r.filter);
        EXPECT_EQ(f.channels(), r.expected) << r.name;
        for (int i = 0; i < f.count; ++i)
            EXPECT_EQ(f.entries[i].type, p.channelType(f.entries[i].channel)) << r.name << " entry " << i;
        // The entries have to be in strictly rising order of channel id, which also rules out
        // duplicates.
        for (int i = 1; i < f.count; ++i)
            EXPECT_LT(static_cast<int>(f.entries[i - 1].channel), static_cast<int>(f.entries[i].channel)) << r.name;
    }
}

TEST(PixelPlane, PixelFormatOfManyChannelsHasTheSixteenLowest)
{
    // A plane can hold more channels than a PixelFormat has room for. With ids 1 to 24 present,
    // the format takes 1 to 16 and leaves 17 to 24 out, so it cannot be used to list the channels
    // of such a plane; channelSet can.
    ChannelSet all;
    for (int c = 1; c < kChannelCount; ++c)
        all.addChannel(static_cast<Channel>(c));
    const PixelPlane p(all, ctUInt8, {2, 2});
    EXPECT_EQ(p.channelCount, 24);
    const PixelFormat f = p.pixelFormat(cfAll);
    ASSERT_EQ(f.count, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(f.entries[i].channel, static_cast<Channel>(i + 1)) << i;
}

TEST(PixelPlane, SetProfileReplacesIt)
{
    PixelPlane p(kRGB, ctUInt8, {2, 2});
    SmartPtr<CMM::cProfile> first = makeProfile(CMM::iccSignature('R', 'G', 'B', ' '));
    p.setProfile(first);
    EXPECT_EQ(p.profile.get(), first.get());
    // Setting the profile that is already held must not add a reference: the count stays 2, one
    // for first and one for the plane. A null pointer clears the profile and brings it back to 1.
    p.setProfile(first);
    EXPECT_EQ(first->refCount(), 2);
    p.setProfile(SmartPtr<CMM::cProfile>());
    EXPECT_TRUE(p.profile.isNull());
    EXPECT_EQ(first->refCount(), 1);
}

// ---------------------------------------------------------------------------
// Resize

TEST(PixelPlane, ResizeToTheSameSizeKeepsEveryChannelShared)
{
    PixelPlane a(kRGB, ctUInt8, {100, 50});
    const PixelPlane before(a);
    // With an unchanged size the call returns the same channel objects even though keep is false.
    // A caller that needs blank channels cannot rely on resize for them in this case.
    a.resize({100, 50}, false);
    for (Channel c : kRGB)
        EXPECT_EQ(a.channelReadOnly(c), before.channelReadOnly(c)) << static_cast<int>(c);
}

TEST(PixelPlane, ResizeWithoutKeepGivesBlankChannels)
{
    PixelPlane a(kRGB, ctUInt16, {100, 50});
    a.palette = new DataPalette;
    scribble(*a.channelReadWrite(Channel::Red), 9);
    // Size and grid change together, and 140 rows need 3 tiles. The channels are replaced by blank
    // ones of the same type, while the palette, which does not depend on the size, is kept.
    a.resize({30, 140}, false);
    EXPECT_EQ(a.size, SizeT<int>(30, 140));
    EXPECT_EQ(a.tileGrid, SizeT<int>(1, 3));
    EXPECT_EQ(a.channelCount, 3);
    EXPECT_EQ(a.commonType, ctUInt16);
    EXPECT_FALSE(a.palette.isNull());
    for (Channel c : kRGB) {
        EXPECT_EQ(a.channelReadOnly(c)->size(), SizeT<int>(30, 140));
        EXPECT_EQ(a.channelReadOnly(c)->type(), ctUInt16);
        EXPECT_TRUE(allZero(*a.channelReadOnly(c))) << static_cast<int>(c);
    }
}

TEST(PixelPlane, ResizeWithKeepPreservesTheCommonArea)
{
    struct Row {
        const char* name;
        SizeT<int> to;
    } rows[] = {
        {"shrink", {70, 40}},
        {"grow", {200, 150}},
        {"wider and shorter", {180, 20}},
    };
    for (const Row& r : rows) {
        const SizeT<int> from(130, 100);
        PixelPlane a(kRGB, ctUInt8, from);
        const Bytes samples = scribble(*a.channelReadWrite(Channel::Green), 10);
        // This copy shares the channels while a is resized, so the last check of the loop can show
        // that resizing did not write into shared tiles.
        const PixelPlane original(a);
        a.resize(r.to, true);
        const DataChannel* green = a.channelReadOnly(Channel::Green);
        EXPECT_NE(green, original.channelReadOnly(Channel::Green)) << r.name;
        EXPECT_EQ(green->size(), r.to) << r.name;
        const Bytes got = samplesOf(*green);
        for (int y = 0; y < std::min(from.height, r.to.height); ++y)
            for (int x = 0; x < std::min(from.width, r.to.width); ++x) {
                const unsigned char want = samples[size_t(y) * size_t(from.width) + size_t(x)];
                // Source and result have different row lengths, so the same pixel has two offsets.
                // In the "wider and shorter" row, pixel (5, 2) is at 2 * 130 + 5 = 265 before and
                // at 2 * 180 + 5 = 365 after the resize.
                const unsigned char have = got[size_t(y) * size_t(r.to.width) + size_t(x)];
                ASSERT_EQ(have, want) << r.name << " at (" << x << ", " << y << ")";
            }
        EXPECT_TRUE(sameBytes(samples, samplesOf(*original.channelReadOnly(Channel::Green))))
            << r.name << ": the copy that shared the channel is untouched";
    }
}

TEST(PixelPlane, ResizeWithKeepGrowsWithZeros)
{
    // The edge tiles were copied from a constant 7 tile before part of them was
    // written, so they hold 7 beyond the old edge as well.
    PixelPlane a(ChannelSet({Channel::Gray}), ctUInt8, {100, 50});
    DataChannel* gray = a.channelReadWrite(Channel::Gray);
    const unsigned char seven = 7, three = 3;
    gray->fillRect(gray->rect(), &seven);
    gray->fillRect(Rect(70, 40, 80, 50), &three);
    // Both 100 x 50 and 128 x 64 need 2 x 1 tiles, so no new blank tile covers the added area. The
    // zeros there must come from clearing the parts of the existing tiles that lay beyond the old
    // edge.
    a.resize({128, 64}, true);
    const Bytes got = samplesOf(*a.channelReadOnly(Channel::Gray));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            const bool old = x < 100 && y < 50;
            // Pixel (75, 45) lies in the second fill and is 3, (75, 30) is 7, and (110, 10) and
            // (75, 55) lie outside the old area and are 0. The lower limit of the second fill
            // needs no test because old already requires y < 50.
            const unsigned char want = !old ? 0 : (x >= 70 && x < 80 && y >= 40) ? 3 : 7;
            ASSERT_EQ(got[size_t(y) * 128 + size_t(x)], want) << "at (" << x << ", " << y << ")";
        }
}

// ---------------------------------------------------------------------------
// Qt meta type

TEST(PixelPlane, TravelsInAQVariantSharingItsChannels)
{
    // Registering is repeatable and gives the same id each time, and both the qualified and the
    // short name must lead to that id.
    const int id = registerPixelPlaneMetaType();
    EXPECT_EQ(id, registerPixelPlaneMetaType());
    EXPECT_EQ(QMetaType::type("Ombri::DataStorage::PixelPlane"), id);
    EXPECT_EQ(QMetaType::type("PixelPlane"), id);

    PixelPlane p(kRGB, ctUInt8, {10, 10});
    const QVariant v = QVariant::fromValue(p);
    EXPECT_EQ(v.userType(), id);
    const PixelPlane back = v.value<PixelPlane>();
    for (Channel c : kRGB)
        EXPECT_EQ(back.channelReadOnly(c), p.channelReadOnly(c)) << static_cast<int>(c);

    // This goes through the copy constructor registered with Qt, as queued signals do. The object
    // comes back as a void pointer, so it has to be released by QMetaType::destroy with the same
    // id.
    void* made = QMetaType::create(id, &p);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<PixelPlane*>(made)->channelReadOnly(Channel::Red), p.channelReadOnly(Channel::Red));
    QMetaType::destroy(id, made);
}

// ---------------------------------------------------------------------------
// Palette

TEST(DataPalette, NewPaletteIsEmpty)
{
    const DataPalette p;
    EXPECT_EQ(p.count, 0);
    EXPECT_EQ(p.flags, 0);
    // An object on the stack has no shared pointer holding it, so its count is 0. It becomes 1
    // when the first shared pointer takes a palette.
    EXPECT_EQ(p.refCount(), 0);
}

TEST(DataPalette, EqualityLooksAtTheEntriesInUse)
{
    DataPalette base;
    base.count = 3;
    base.flags = 2;
    base.entries[0] = 0xFF000000u;
    base.entries[1] = 0xFF123456u;
    base.entries[2] = 0x80FFFFFFu;
    base.entries[3] = 0x11111111u;

    // The helper returns a changed copy of base, so each row differs from it in the one respect
    // its name states. In the "count differs" row the fourth entry is equal too, leaving the count
    // as the only difference.
    auto with = [&](auto change) {
        DataPalette p(base);
        change(p);
        return p;
    };
    struct Row {
        const char* name;
        DataPalette other;
        bool equal;
    } rows[] = {
        {"copy", DataPalette(base), true},
        {"entry beyond count differs", with([](DataPalette& p) { p.entries[3] = 0; }), true},
        {"entry in use differs", with([](DataPalette& p) { p.entries[2] = 0x80FFFFFEu; }), false},
        {"count differs", with([](DataPalette& p) { p.count = 4; }), false},
        {"flags differ", with([](DataPalette& p) { p.flags = 3; }), false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(base == r.other, r.equal) << r.name;
        EXPECT_EQ(base != r.other, !r.equal) << r.name;
    }

    DataPalette wild(base);
    wild.count = 100000;  // a reader's count out of range compares only the table
    // The copy has the same count and flags, so the comparison gets past those and reaches the
    // entries, where the count has to be limited to the size of the table.
    DataPalette wild2(wild);
    EXPECT_TRUE(wild == wild2);
}

TEST(DataPalette, SharedCopyOnWrite)
{
    PixelPlane a(ChannelSet({Channel::Indexed}), ctUInt8, {16, 16});
    a.palette = new DataPalette;
    // Access through a non-const palette pointer detaches when the palette is shared. Here a is
    // the only holder, so these writes go into the object whose address is recorded below.
    a.palette->count = 2;
    a.palette->entries[1] = 0xFFFF0000u;
    const DataPalette* original = a.palette.constData();

    PixelPlane b(a);
    EXPECT_EQ(b.palette.constData(), original) << "copies share the palette";
    // The const reference selects the const access operator, which does not detach. Reading
    // through b itself would use the non-const one, which cannot tell a read from a write.
    const PixelPlane& constB = b;
    EXPECT_EQ(constB.palette->entries[1], 0xFFFF0000u);
    EXPECT_EQ(b.palette.constData(), original) << "reading does not clone";

    b.palette->entries[1] = 0xFF00FF00u;
    const DataPalette* cloned = b.palette.constData();
    EXPECT_NE(cloned, original) << "the first write clones";
    EXPECT_EQ(cloned->count, 2);
    EXPECT_EQ(a.palette.constData()->entries[1], 0xFFFF0000u);
    // The clone took b's reference away from the original palette, so a alone holds it and the
    // count falls from 2 to 1.
    EXPECT_EQ(original->refCount(), 1);

    b.palette->entries[0] = 1;
    EXPECT_EQ(b.palette.constData(), cloned) << "later writes do not clone again";
    EXPECT_FALSE(*a.palette.constData() == *b.palette.constData());
}

} // namespace PixelPlaneTestFile
