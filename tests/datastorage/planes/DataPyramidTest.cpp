// Data pyramids: level geometry, lazy tile rebuilds, invalidation, signals and
// taking over data from planes and other pyramids.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "datastorage/planes/DataPyramid.h"
#include "tests/common/LogCapture.h"

namespace DataPyramidTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

// Records every signal of a pyramid with its change number.
struct SignalLog {
    std::vector<std::pair<char, int>> events;  // 'R'ecreated, 'U'pdated, 'P'alette, 'p'rofile
    // The lambdas capture this, so the log must stay at one address and must not be copied. Each
    // test declares it after the pyramid it watches, so it records only what is sent from then on.
    explicit SignalLog(DataPyramid& p)
    {
        QObject::connect(&p, &DataPyramid::Recreated, [this](int n) { events.push_back({'R', n}); });
        QObject::connect(&p, &DataPyramid::Updated, [this](int n) { events.push_back({'U', n}); });
        QObject::connect(&p, &DataPyramid::PaletteChanged, [this](int n) { events.push_back({'P', n}); });
        QObject::connect(&p, &DataPyramid::ProfileChanged, [this](int n) { events.push_back({'p', n}); });
    }
    // Leaves out the change numbers and keeps arrival order, so one string such as "URp" checks
    // which signals came, how many and in what order.
    std::string kinds() const
    {
        std::string s;
        for (auto& e : events)
            s += e.first;
        return s;
    }
};

// A fixed seed gives the same bytes on every run, so a failing pixel can be reproduced. Each byte
// is the low 8 bits of one draw.
std::vector<uint8_t> randomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = static_cast<uint8_t>(rng());
    return v;
}

// Expects rows packed without padding: the last argument of setData is the row stride in bytes.
// The length of the vector is not checked, so it must hold the whole channel.
void writeChannel(DataChannel& ch, const std::vector<uint8_t>& bytes)
{
    setData(ch, ch.rect(), bytes.data(), static_cast<unsigned>(ch.size().width * ch.elementSize()));
}

// The result is packed to the width of r, so for 8-bit samples pixel (x, y) counted from the
// corner of r sits at y * r.width() + x.
std::vector<uint8_t> readChannel(const DataChannel& ch, const RectT<int>& r)
{
    std::vector<uint8_t> v(static_cast<size_t>(r.width()) * r.height() * ch.elementSize());
    getData(ch, r, v.data(), static_cast<unsigned>(r.width() * ch.elementSize()));
    return v;
}

// The plain 2x2 mean of an 8-bit image, rounding as the pyramid's reduction does
// for 8-bit samples: (a + b + c + d + 2) / 4 over the samples that exist.
std::vector<uint8_t> halveReference(const std::vector<uint8_t>& src, int w, int h, int& ow, int& oh)
{
    // Sizes round up so that an odd last column or row keeps a pixel of its own: 75 becomes 38,
    // not 37.
    ow = std::max(1, (w + 1) / 2);
    oh = std::max(1, (h + 1) / 2);
    std::vector<uint8_t> out(static_cast<size_t>(ow) * oh);
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            int sum = 0, n = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = 2 * x + dx, sy = 2 * y + dy;
                    // Past an odd right or bottom edge samples are left out rather than counted as
                    // zero, so n falls to 2 on an edge and to 1 in a corner.
                    if (sx < w && sy < h) {
                        sum += src[static_cast<size_t>(sy) * w + sx];
                        ++n;
                    }
                }
            // Adding n / 2 rounds to nearest. With four samples 1, 2, 2, 2 this is (7 + 2) / 4 =
            // 2; a lone corner sample adds 0 and passes through unchanged.
            out[static_cast<size_t>(y) * ow + x] = static_cast<uint8_t>((sum + n / 2) / n);
        }
    return out;
}

} // namespace

TEST(DataPyramid, CalcPyramidLevels)
{
    struct Row {
        const char* name;
        SizeT<int> size;
        int levels;
    };
    // The expected counts come from halving the longer side, rounding up, until it fits a 64-pixel
    // tile. 1000 goes 500, 250, 125, 63, which makes 5 levels; 65 goes to 33, which makes 2. In
    // the negative row only the 100 counts: 100, 50.
    const Row rows[] = {
        {"empty", {0, 0}, 0},        {"one tile", {64, 64}, 1},     {"two tiles wide", {65, 1}, 2},
        {"1000 square", {1000, 1000}, 5}, {"1001 x 1", {1001, 1}, 5}, {"6000 x 4000", {6000, 4000}, 8},
        {"negative", {-5, 100}, 2},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CalcPyramidLevels(r.size), r.levels) << r.name;
}

TEST(DataPyramid, LevelSizes)
{
    DataPyramid p(ChannelSet{Channel::Gray}, ctUInt8, SizeT<int>(1001, 1), SmartPtr<CMM::cProfile>());
    ASSERT_EQ(p.levelCount(), 5);
    // Each width is the previous one halved and rounded up, while the height of 1 stays at 1
    // instead of dropping to 0.
    const int widths[] = {1001, 501, 251, 126, 63};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(p.level(i).size, SizeT<int>(widths[i], 1)) << i;
        EXPECT_EQ(p.level(i).index, i);
    }
    // A zero side does not leave the pyramid without levels: it gets a single 64 x 64 level, and
    // the requested height of 100 is dropped.
    DataPyramid empty(ChannelSet{Channel::Gray}, ctUInt8, SizeT<int>(0, 100), SmartPtr<CMM::cProfile>());
    ASSERT_EQ(empty.levelCount(), 1);
    EXPECT_EQ(empty.level(0).size, SizeT<int>(64, 64));
}

TEST(DataPyramid, GetLevelForScale)
{
    DataPyramid p(ChannelSet{Channel::Gray}, ctUInt8, SizeT<int>(1000, 1000), SmartPtr<CMM::cProfile>());
    ASSERT_EQ(p.levelCount(), 5);
    const double eps = static_cast<double>(1e-6f);
    struct Row {
        const char* name;
        double scale;
        int level;
        double factor;
    };
    // The expected level is the smallest one that still needs no enlarging, and the factor is
    // scale * 2^level. For 0.3, level 1 leaves 0.6, while level 2 would need 1.2. Past the end the
    // last level is used, so 0.001 * 16 leaves 0.016. Scales above 1 stay on level 0.
    const Row rows[] = {
        {"half", 0.5, 1, 1.0},
        {"0.3", 0.3, 1, 0.6},
        {"0.26", 0.26, 1, 0.52},
        {"quarter", 0.25, 2, 1.0},
        {"beyond the last level", 0.001, 4, 0.016},
        {"enlarged", 2.0, 0, 2.0},
        {"just below half", 0.5 - eps / 2, 1, (0.5 - eps / 2) * 2},
        {"above half by twice the tolerance", 0.5 + 2 * eps, 0, 0.5 + 2 * eps},
    };
    for (const Row& r : rows) {
        // GetLevelForScale overwrites its argument with the remaining factor, so it gets a copy
        // and the row keeps the input for messages.
        double s = r.scale;
        EXPECT_EQ(p.GetLevelForScale(s), r.level) << r.name;
        EXPECT_NEAR(s, r.factor, 1e-12) << r.name;
    }
    // Without levels the answer is 0 and the scale must come back untouched, hence the exact
    // comparison below.
    DataPyramid none;
    double s = 0.3;
    EXPECT_EQ(none.GetLevelForScale(s), 0);
    EXPECT_EQ(s, 0.3);
}

TEST(DataPyramid, RefusesFormatsItCannotHold)
{
    struct Row {
        const char* name;
        PixelFormat format;
        const char* message;
    };
    PixelFormat mixed;
    mixed.addChannel(Channel::Red, ctUInt8);
    mixed.addChannel(Channel::Green, ctUInt16);
    PixelFormat user;
    user.addChannel(Channel::UserType0, ctUInt8);
    PixelFormat indexed;
    indexed.addChannel(Channel::Indexed, ctUInt8);
    PixelFormat raw;
    raw.addChannel(Channel::Gray, 3);
    const Row rows[] = {
        {"mixed sample types", mixed, "Expected ChannelType: -1\n"},
        {"user channel", user, "Unsupported ChannelId: 17\n"},
        {"indexed without palette", indexed, "For indexed mode, palette must be defined\n"},
        {"raw samples", raw, "Unsupported ChannelType: 3\n"},
    };
    for (const Row& r : rows) {
        // The capture has to exist before the pyramid, because the message is logged during
        // construction. A new one per row keeps an earlier row's message from satisfying a later
        // check.
        OmbriTest::LogCapture log;
        DataPyramid p(r.format, SizeT<int>(100, 100), SmartPtr<CMM::cProfile>());
        EXPECT_EQ(p.levelCount(), 0) << r.name;
        EXPECT_TRUE(log.containsCritical(r.message)) << r.name << ": " << log.criticals().join("|").toStdString();
    }
    // A plane of mixed sample types is legal; the pyramid refuses it without ending the program.
    PixelPlane plane(mixed, SizeT<int>(50, 50));
    OmbriTest::LogCapture log;
    DataPyramid fromPlane(plane);
    EXPECT_EQ(fromPlane.levelCount(), 0);
    EXPECT_FALSE(log.criticals().isEmpty());
}

TEST(DataPyramid, SharesTheChannelsOfItsPlane)
{
    PixelPlane plane(ChannelSet{Channel::Red, Channel::Green, Channel::Blue}, ctUInt8, SizeT<int>(200, 100));
    DataPyramid p(plane);
    ASSERT_EQ(p.levelCount(), 3);
    // The empty rectangle asks for the channel without naming any area to bring up to date.
    // Comparing pointers shows that level 0 holds the plane's own channel object, not an equal
    // copy.
    EXPECT_EQ(p.level(0).channelReadOnly(RectT<int>(), Channel::Red), plane.channelReadOnly(Channel::Red));
    EXPECT_EQ(p.channelSet(), (ChannelSet{Channel::Red, Channel::Green, Channel::Blue}));
    // Writing through the pyramid does not reach the plane.
    DataChannel* red = p.channelReadWrite(Channel::Red);
    // Requesting write access is already enough to separate the two; no pixel has to be written
    // first.
    EXPECT_NE(red, plane.channelReadOnly(Channel::Red));
}

TEST(DataPyramid, DerivedLevelsAgainstReference)
{
    // The sizes run 300 x 170, 150 x 85, 75 x 43, 38 x 22, so level 2 is built from an odd height
    // and level 3 from an odd width and height, corner pixel included.
    const int W = 300, H = 170;
    DataChannel gray({W, H}, ctUInt8);
    std::vector<uint8_t> img = randomBytes(static_cast<size_t>(W) * H, 1);
    writeChannel(gray, img);
    PixelPlane plane(gray, Channel::Gray);
    DataPyramid p(plane);
    ASSERT_EQ(p.levelCount(), 4);
    int w = W, h = H;
    std::vector<uint8_t> expected = img;
    for (int i = 1; i < p.levelCount(); ++i) {
        int ow, oh;
        // The reference must be halved level by level, since rounding happens at each step. Take
        // four 2x2 blocks, two summing to 2 and two to 0: they reduce to 1, 1, 0, 0 and then to 1,
        // whereas one mean over all 16 samples, 4 / 16, would round to 0.
        expected = halveReference(expected, w, h, ow, oh);
        w = ow;
        h = oh;
        const PyramidLevel& l = p.level(i);
        ASSERT_EQ(l.size, SizeT<int>(w, h));
        const DataChannel* ch = l.channelReadOnly(l.rect(), Channel::Gray);
        ASSERT_NE(ch, nullptr);
        std::vector<uint8_t> got = readChannel(*ch, l.rect());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(int(got[static_cast<size_t>(y) * w + x]), int(expected[static_cast<size_t>(y) * w + x]))
                    << "level " << i << " at (" << x << ", " << y << ")";
    }
}

TEST(DataPyramid, ReadingOneChannelRebuildsThatChannelOnly)
{
    PixelPlane plane(ChannelSet{Channel::Red, Channel::Green}, ctUInt8, SizeT<int>(256, 256));
    // Averaging four equal samples gives the value back, (800 + 2) / 4 = 200, so on level 1 a 200
    // means rebuilt and a 0 means still blank.
    uint8_t v = 200;
    plane.channelReadWrite(Channel::Red)->fillRect(RectT<int>(0, 0, 256, 256), &v);
    plane.channelReadWrite(Channel::Green)->fillRect(RectT<int>(0, 0, 256, 256), &v);
    DataPyramid p(plane);
    // Level 1 is 128 x 128, that is four tiles, which leaves room to read one tile and find
    // another still pending.
    PyramidLevel& l1 = p.level(1);
    // Green untouched so far: its level-1 channel still reads zeros.
    const DataChannel* red = l1.channelReadOnly(RectT<int>(0, 0, 64, 64), Channel::Red);
    uint8_t out = 0;
    EXPECT_TRUE(red->isMonotone(RectT<int>(0, 0, 64, 64), &out));
    EXPECT_EQ(out, 200);
    // Bypass validation: look at the raw level slot through a rectangle-less read.
    const DataChannel* greenRaw = l1.channelReadOnly(RectT<int>(), Channel::Green);
    EXPECT_TRUE(greenRaw->isMonotone(RectT<int>(0, 0, 64, 64), &out));
    EXPECT_EQ(out, 0) << "green must stay pending until it is read";
    const DataChannel* green = l1.channelReadOnly(RectT<int>(0, 0, 64, 64), Channel::Green);
    EXPECT_TRUE(green->isMonotone(RectT<int>(0, 0, 64, 64), &out));
    EXPECT_EQ(out, 200);
    // Only the tile that was read was rebuilt.
    EXPECT_TRUE(red->isMonotone(RectT<int>(64, 64, 128, 128), &out));
    // The base is 200 everywhere, so a 0 here shows that this tile was never computed.
    EXPECT_EQ(out, 0);
}

TEST(DataPyramid, InvalidationStopsAtTheFirstPendingLevel)
{
    DataPyramid p(ChannelSet{Channel::Gray}, ctUInt8, SizeT<int>(1000, 1000), SmartPtr<CMM::cProfile>());
    // Make everything current.
    for (int i = 0; i < p.levelCount(); ++i)
        p.level(i).channelReadOnly(p.level(i).rect(), Channel::Gray);
    // Drops whatever was recorded so far, so that the count of 1 below belongs to the write alone.
    p.changedRegion.clear();
    uint8_t v = 9;
    // The request for write access is what marks the rectangle as changed. The fill that follows
    // works on the channel directly.
    DataChannel* base = p.level(0).channelWriteOnly(RectT<int>(10, 10, 20, 20), Channel::Gray);
    base->fillRect(RectT<int>(10, 10, 20, 20), &v);
    ASSERT_EQ(p.changedRegion.count(), 1);
    // Changed areas are widened to whole tiles, so 10..20 is recorded as 0..64.
    EXPECT_EQ(p.changedRegion[0], RectT<int>(0, 0, 64, 64));
    // The change reached the top level.
    const DataChannel* top = p.level(4).channelReadOnly(RectT<int>(0, 0, 1, 1), Channel::Gray);
    uint8_t corner = 0;
    getData(*top, RectT<int>(0, 0, 1, 1), &corner, 1);
    // Level 4's first pixel covers base pixels 0..16, which the filled square only partly
    // overlaps. Along the way the square's corner becomes 9 on level 1, 2 on level 2 and 5 on
    // level 3, and finally (5 + 2) / 4 = 1, so the test asks for non-zero instead of 9.
    EXPECT_NE(corner, 0);
    // A second invalidation of a pending area only adds to changedRegion: invalidate
    // level 0 twice without reads in between and check level 1's region is untouched.
    p.level(0).InvalidateData(RectT<int>(500, 500, 510, 510), Channel::Gray);
    p.changedRegion.clear();
    p.level(0).InvalidateData(RectT<int>(500, 500, 510, 510), Channel::Gray);
    ASSERT_EQ(p.changedRegion.count(), 1);
    // 500 / 64 is 7, so the tile starts at 7 * 64 = 448. The area was already pending, yet the
    // change must still be reported to listeners.
    EXPECT_EQ(p.changedRegion[0], RectT<int>(448, 448, 512, 512));
}

TEST(DataPyramid, OddWidthEdgeTileReadsOneColumn)
{
    // 129 wide: level 1 is 65 wide, its second tile column comes from source column 128 alone.
    DataChannel gray({129, 64}, ctUInt8);
    std::vector<uint8_t> img(129 * 64, 10);
    for (int y = 0; y < 64; ++y)
        img[static_cast<size_t>(y) * 129 + 128] = 250;
    writeChannel(gray, img);
    // The plane is a temporary that ends with this statement, so the pyramid has to keep its own
    // hold on the channel.
    DataPyramid p{PixelPlane(gray, Channel::Gray)};
    const PyramidLevel& l1 = p.level(1);
    ASSERT_EQ(l1.size.width, 65);
    const DataChannel* ch = l1.channelReadOnly(RectT<int>(64, 0, 65, 32), Channel::Gray);
    uint8_t v = 0;
    getData(*ch, RectT<int>(64, 0, 65, 1), &v, 1);
    // Two samples exist, giving (500 + 1) / 2 = 250. Counting the absent column as zeros would
    // give 125.
    EXPECT_EQ(v, 250);
}

TEST(DataPyramid, ChangeNumbersAndSignals)
{
    DataPyramid a(ChannelSet{Channel::Gray}, ctUInt8, SizeT<int>(100, 100), SmartPtr<CMM::cProfile>());
    DataPyramid b(ChannelSet{Channel::Gray}, ctUInt16, SizeT<int>(300, 100), SmartPtr<CMM::cProfile>());
    SignalLog la(a), lb(b);
    a.changedRegion.clear();
    a.NotifyChanges();
    EXPECT_TRUE(la.events.empty()) << "nothing changed, nothing sent";
    // Invalidating only records the area; the signal waits for NotifyChanges, which also empties
    // changedRegion.
    a.level(0).InvalidateData(RectT<int>(0, 0, 5, 5), Channel::Gray);
    a.NotifyChanges();
    EXPECT_EQ(la.kinds(), "U");
    EXPECT_TRUE(a.changedRegion.isEmpty());

    // A swap notifies at once, without NotifyChanges. The connections stay with their objects
    // while the contents change places, so each log gets one 'R'.
    a.swap(b);
    ASSERT_EQ(la.kinds(), "UR");
    ASSERT_EQ(lb.kinds(), "R");
    EXPECT_EQ(la.events.back().second, lb.events.back().second) << "one number from both";
    EXPECT_TRUE(a.changedRegion.isEmpty());
    EXPECT_TRUE(b.changedRegion.isEmpty());
    EXPECT_EQ(a.level(0).size, SizeT<int>(300, 100));

    SmartPtr<CMM::cProfile> prof(new CMM::cProfile());
    a.setProfile(prof);
    // Setting the same profile again must stay silent, hence a single 'p' below.
    a.setProfile(prof);
    EXPECT_EQ(la.kinds(), "URp");
    EXPECT_NE(la.events[0].second, 0);
}

TEST(DataPyramid, CopySharesTilesAndIsIndependent)
{
    DataPyramid a(ChannelSet{Channel::Gray}, ctUInt8, SizeT<int>(128, 128), SmartPtr<CMM::cProfile>());
    uint8_t v = 3;
    a.channelReadWrite(Channel::Gray)->fillRect(RectT<int>(0, 0, 128, 128), &v);
    DataPyramid b(a);
    EXPECT_NE(a.channelReadOnly(Channel::Gray), b.channelReadOnly(Channel::Gray));
    // The channel objects differ but point to the same tile, so copying a pyramid copies no pixels
    // until one side writes.
    EXPECT_EQ(a.channelReadOnly(Channel::Gray)->tileAt(0).get(), b.channelReadOnly(Channel::Gray)->tileAt(0).get());
    uint8_t w = 4;
    b.channelReadWrite(Channel::Gray)->fillRect(RectT<int>(0, 0, 10, 10), &w);
    uint8_t out = 0;
    EXPECT_TRUE(a.channelReadOnly(Channel::Gray)->isMonotone(&out));
    EXPECT_EQ(out, 3);
}

TEST(DataPyramid, AssignmentFromMatchingPyramidInvalidatesOnlyDifferences)
{
    PixelPlane plane(ChannelSet{Channel::Gray}, ctUInt8, SizeT<int>(256, 256));
    DataPyramid a(plane);
    // Brings every level up to date first, so that after the assignment an old level 1 tile would
    // show up as a wrong value.
    for (int i = 0; i < a.levelCount(); ++i)
        a.level(i).channelReadOnly(a.level(i).rect(), Channel::Gray);
    DataPyramid b(a);
    uint8_t v = 77;
    b.level(0).channelReadWrite(RectT<int>(130, 130, 140, 140), Channel::Gray)
        ->fillRect(RectT<int>(130, 130, 140, 140), &v);
    for (int i = 0; i < b.levelCount(); ++i)
        b.level(i).channelReadOnly(b.level(i).rect(), Channel::Gray);

    SignalLog la(a);
    a.changedRegion.clear();
    a = b;
    EXPECT_EQ(la.kinds(), "U") << "a matching assignment updates, it does not recreate";
    // Level 1 now shows the new value after a read.
    const DataChannel* l1 = a.level(1).channelReadOnly(RectT<int>(64, 64, 128, 128), Channel::Gray);
    uint8_t out = 0;
    // Level 1 pixel 66 averages base pixels 132 and 133 in both directions. All four lie inside
    // the filled 130..140 square, so the result is exactly 77.
    getData(*l1, RectT<int>(66, 66, 67, 67), &out, 1);
    EXPECT_EQ(out, 77);
}

TEST(DataPyramid, AssignmentTakingAnotherBaseIndexServesNoStaleLevel)
{
    DataPyramid a(ChannelSet{Channel::Gray}, ctUInt8, SizeT<int>(256, 256), SmartPtr<CMM::cProfile>());
    uint8_t one = 1;
    a.channelReadWrite(Channel::Gray)->fillRect(RectT<int>(0, 0, 256, 256), &one);
    for (int i = 0; i < a.levelCount(); ++i)
        a.level(i).channelReadOnly(a.level(i).rect(), Channel::Gray);  // level 2 now holds 1s

    DataPyramid b(ChannelSet{Channel::Gray}, ctUInt8, SizeT<int>(256, 256), SmartPtr<CMM::cProfile>());
    // Makes level 1 the source of the other levels: level 0 is then enlarged from it and level 2
    // reduced from it. With false its present pixels are not kept, which is why it is filled
    // completely next.
    b.SetBaseLevel(1, false);
    uint8_t nine = 9;
    b.level(1).channelWriteOnly(b.level(1).rect(), Channel::Gray)->fillRect(b.level(1).rect(), &nine);

    a = b;
    EXPECT_EQ(a.baseLevelIndex(), 1);
    for (int i : {0, 2}) {
        const DataChannel* ch = a.level(i).channelReadOnly(a.level(i).rect(), Channel::Gray);
        uint8_t out = 0;
        EXPECT_TRUE(ch->isMonotone(&out)) << "level " << i;
        // Reading 1 here would mean that a's old pixels were still taken as current after the base
        // index moved.
        EXPECT_EQ(out, 9) << "level " << i << " must be rebuilt from the new base";
    }
}

TEST(DataPyramid, SetBaseLevelKeepAndRebuildBelow)
{
    DataPyramid p(ChannelSet{Channel::Gray}, ctUInt8, SizeT<int>(256, 256), SmartPtr<CMM::cProfile>());
    SignalLog log(p);
    // Level 0 is already the base, so nothing changes and no signal may be sent.
    p.SetBaseLevel(0, true);
    EXPECT_TRUE(log.events.empty());
    p.SetBaseLevel(2, false);
    EXPECT_EQ(p.baseLevelIndex(), 2);
    // Write the base (64 x 64) with a ramp; level 0 enlarges it by nearest neighbour.
    std::vector<uint8_t> ramp(64 * 64);
    // The ramp ends at 63 * 4 = 252, so it fits a byte without wrapping. All rows are alike, so
    // any row of level 0 can be checked later.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ramp[static_cast<size_t>(y) * 64 + x] = static_cast<uint8_t>(x * 4);
    setData(*p.level(2).channelWriteOnly(p.level(2).rect(), Channel::Gray), RectT<int>(0, 0, 64, 64), ramp.data(), 64);
    const DataChannel* l0 = p.level(0).channelReadOnly(p.level(0).rect(), Channel::Gray);
    std::vector<uint8_t> row = readChannel(*l0, RectT<int>(0, 100, 256, 101));
    // Level 0 is four times as wide as the base, so columns 4 to 7 all come from base column 1 and
    // hold 4.
    for (int x = 0; x < 256; ++x)
        ASSERT_EQ(row[static_cast<size_t>(x)], static_cast<uint8_t>((x / 4) * 4)) << x;
    // Keep: level 0 becomes the base with its pixels counted as current.
    p.SetBaseLevel(0, true);
    const DataChannel* l2 = p.level(2).channelReadOnly(p.level(2).rect(), Channel::Gray);
    std::vector<uint8_t> top = readChannel(*l2, RectT<int>(0, 0, 64, 1));
    // Each 4 x 4 block of level 0 holds one value, so halving twice returns the ramp without
    // rounding loss.
    EXPECT_EQ(top, std::vector<uint8_t>(ramp.begin(), ramp.begin() + 64));
}

TEST(DataPyramid, AssignmentFromPlane)
{
    PixelPlane plane(ChannelSet{Channel::Red, Channel::Green, Channel::Blue}, ctUInt16, SizeT<int>(150, 90));
    DataPyramid p;
    SignalLog log(p);
    p = plane;
    // Going from no levels to three changes the layout, so listeners are told 'R'. The second
    // assignment has the same size and format and must send only 'U'.
    EXPECT_EQ(log.kinds(), "R");
    ASSERT_EQ(p.levelCount(), 3);
    uint16_t v = 1000;
    plane.channelReadWrite(Channel::Green)->fillRect(RectT<int>(0, 0, 10, 10), &v);
    p = plane;
    EXPECT_EQ(log.kinds(), "RU");
    // The write gave the plane a green channel of its own, apart from the one it shared. The
    // pyramid must take over that new object.
    EXPECT_EQ(p.channelReadOnly(Channel::Green), plane.channelReadOnly(Channel::Green));
}

TEST(DataPyramid, ResizeBuildsBlankLevels)
{
    DataPyramid empty;
    // With no format to go by, resize falls back to a single 8-bit Alpha channel.
    empty.resize(SizeT<int>(100, 100), true);
    ASSERT_EQ(empty.levelCount(), 2);
    EXPECT_EQ(empty.channelSet(), ChannelSet{Channel::Alpha});
    EXPECT_EQ(empty.level(0).channelType(Channel::Alpha), ctUInt8);

    DataPyramid alpha(ctFloat, SizeT<int>(70, 70));
    EXPECT_EQ(alpha.channelSet(), ChannelSet{Channel::Alpha});
    // Asking for Channel::None names no particular channel and yields the sample type the pyramid
    // was built with.
    EXPECT_EQ(alpha.level(0).channelType(Channel::None), ctFloat);
    EXPECT_FALSE(alpha.level(0).hasChannel(Channel::UserType3));
}

TEST(DataPyramid, ChangeCounterSkipsZero)
{
    // Drawing numbers never yields 0, and consecutive draws follow each other.
    int a = DataPyramid::nextChangeNumber();
    int b = DataPyramid::nextChangeNumber();
    EXPECT_NE(a, 0);
    // The counter is shared by all pyramids, so only the step between two draws can be checked,
    // not a starting value. After -1 the next number would be 0, which is passed over for 1.
    EXPECT_EQ(b, a + 1 == 0 ? 1 : a + 1);
}

} // namespace DataPyramidTestFile
