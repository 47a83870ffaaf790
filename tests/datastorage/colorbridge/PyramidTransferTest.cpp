// Transfers on pyramids: copies into the base level (with their whole-image and
// whole-channel take-overs, checked by identity), fills, buffer exchange with
// the base level and any level, planes over levels, copies back into planes,
// and the colour-converting forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "cmm/PixelFormatWord.h"
#include "datastorage/colorbridge/CMMPixelFormat.h"
#include "cmm/cProcessing.h"
#include "cmm/cProfile.h"
#include "datastorage/colorbridge/CMMProcessing.h"
#include "datastorage/colorbridge/PlaneTransfersCMM.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PlaneTransfers.h"

namespace PyramidTransferTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

using Rect = RectT<int>;
using Point = PointT<int>;
using Region = Detail::tRegion<int>;
using Bytes = std::vector<unsigned char>;

const ChannelSet kRGB{Channel::Red, Channel::Green, Channel::Blue};
const ChannelSet kCMYK{Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black};

// Each seed yields a repeatable sequence, so a failing comparison shows the same bytes on the next
// run.
Bytes randomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes v(n);
    for (unsigned char& b : v)
        b = static_cast<unsigned char>(rng());
    return v;
}

// The random bytes cover whole packed pixels, so each channel of the plane receives its own noise
// and a mix-up between channels would show.
PixelPlane randomPlane(const ChannelSet& channels, const SizeT<int>& size, unsigned seed)
{
    PixelPlane plane(channels, ctUInt8, size);
    const PixelFormat format(channels, ctUInt8);
    const Bytes data = randomBytes(size_t(size.width) * size.height * format.pixelSize, seed);
    setData(plane, Rect(size), data.data(), unsigned(size.width * format.pixelSize), format);
    return plane;
}

// With the default 8-bit type a pixel is one byte, which lets the helpers below use the width
// itself as the row stride.
PixelFormat one(Channel c, ChannelType t = ctUInt8)
{
    PixelFormat f;
    f.addChannel(c, t);
    return f;
}

// One channel of a level (rebuilt first), 8-bit, row by row.
Bytes levelSamples(const PyramidLevel& level, Channel c)
{
    // The buffer starts at zero so that a sample which is not delivered has a known value instead
    // of a random one.
    Bytes out(size_t(level.size.width) * level.size.height, 0);
    getData(level, level.rect(), out.data(), unsigned(level.size.width), one(c));
    return out;
}

Bytes planeSamples(const PixelPlane& plane, Channel c)
{
    Bytes out(size_t(plane.size.width) * plane.size.height, 0);
    getData(plane, Rect(plane.size), out.data(), unsigned(plane.size.width), one(c));
    return out;
}

// There is no range check, so x and y must lie inside the image and width must be the row length
// the samples were read with.
unsigned char at(const Bytes& samples, int width, int x, int y)
{
    return samples[size_t(y) * width + x];
}

// The changed area of each Updated signal, captured while it is emitted.
struct ChangeLog {
    std::vector<Rect> bounds;
    // The lambda holds the addresses of this log and of the pyramid, so the log must not be copied
    // or moved and must still exist whenever Updated is emitted. The region is read inside the
    // slot, because that is when it describes the change being announced.
    explicit ChangeLog(DataPyramid& p)
    {
        QObject::connect(&p, &DataPyramid::Updated, [this, &p](int) { bounds.push_back(p.changedRegion.bounds()); });
    }
};

TEST(PyramidTransfer, RectanglePartlyOutsideLandsOnlyInside)
{
    const PixelPlane plane = randomPlane(kRGB, SizeT<int>(80, 80), 1);
    DataPyramid pyramid(kRGB, ctUInt8, SizeT<int>(100, 100), CMM::cProfile::ptr_t());
    // Rectangles are left, top, right, bottom with the last two exclusive. These 70 x 70 pixels
    // would land on x 60 to 129 and y -5 to 64, so x 60 to 99 and y 0 to 64 remain. The cut must
    // not shift the source: destination (60, 0) still reads source (10, 15).
    copy(pyramid, plane, kRGB, Rect(10, 10, 80, 80), Point(60, -5));
    const Bytes got = levelSamples(pyramid.level(0), Channel::Green);
    const Bytes src = planeSamples(plane, Channel::Green);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            // Destination (x, y) comes from source (x - 50, y + 15).
            const bool inside = x >= 60 && y < 65;
            // The test on inside comes first because outside that area the computed source
            // position can fall beyond the 80 x 80 plane.
            const int want = inside ? at(src, 80, x - 50, y + 15) : 0;
            ASSERT_EQ(at(got, 100, x, y), want) << x << ", " << y;
        }
}

TEST(PyramidTransfer, PyramidWithoutLevelsTakesAndGivesNothing)
{
    DataPyramid empty;
    ASSERT_EQ(empty.levelCount(), 0);
    const PixelPlane plane = randomPlane(kRGB, SizeT<int>(10, 10), 2);
    copy(empty, plane, kRGB, Rect(plane.size), Point(0, 0));
    copy(empty, plane, Rect(plane.size), Point(0, 0));
    const unsigned char px[3] = {1, 2, 3};
    fill(empty, Rect(0, 0, 5, 5), px, PixelFormat(kRGB, ctUInt8));
    setData(empty, Rect(0, 0, 1, 1), px, 3, PixelFormat(kRGB, ctUInt8));
    // The nines are markers: if getData wrote anything for a pyramid without levels, the first of
    // them would change.
    unsigned char out[3] = {9, 9, 9};
    getData(empty, Rect(0, 0, 1, 1), out, 3, PixelFormat(kRGB, ctUInt8));
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(empty.levelCount(), 0);

    // Building a plane from a pyramid without levels must also work, and gives a plane of size
    // zero with no channels, palette or profile.
    const PixelPlane fromEmpty(empty);
    EXPECT_EQ(fromEmpty.size, SizeT<int>(0, 0));
    EXPECT_EQ(fromEmpty.channelCount, 0);
    EXPECT_TRUE(fromEmpty.palette.isNull());
    EXPECT_TRUE(fromEmpty.profile.isNull());
}

TEST(PyramidTransfer, PlaneFromDerivedLevelHoldsItsSamplesAndDetachesOnWrite)
{
    const PixelPlane source = randomPlane(ChannelSet{Channel::Gray}, SizeT<int>(256, 200), 3);
    DataPyramid pyramid(source);
    const PyramidLevel& level1 = pyramid.level(1);
    PixelPlane plane(level1);
    EXPECT_EQ(plane.size, level1.size);
    EXPECT_EQ(plane.channelCount, 1);
    // Comparing the object addresses shows sharing, which equal samples alone could not prove.
    EXPECT_EQ(plane.channelReadOnly(Channel::Gray), level1.channelReadOnly(Rect(), Channel::Gray))
        << "the plane holds the level's channel object";
    // The level's samples are saved before the plane is written to, so the later check can tell
    // whether the fill reached the level through the shared channel.
    const Bytes before = levelSamples(level1, Channel::Gray);
    EXPECT_EQ(planeSamples(plane, Channel::Gray), before);

    const unsigned char white = 255;
    // This write has to detach the plane from the shared channel. Without that, the level would
    // turn white along with the plane.
    fill(plane, Rect(plane.size), &white, one(Channel::Gray));
    EXPECT_EQ(levelSamples(level1, Channel::Gray), before);
    EXPECT_EQ(planeSamples(plane, Channel::Gray), Bytes(before.size(), 255));

    PixelPlane assigned;
    // Assigning a whole pyramid takes its base level, hence the full 256 x 200 size and not that
    // of level 1 used above.
    assigned = pyramid;
    EXPECT_EQ(assigned.size, SizeT<int>(256, 200));
    EXPECT_EQ(planeSamples(assigned, Channel::Gray), planeSamples(source, Channel::Gray));
}

TEST(PyramidTransfer, WholeMatchingPlaneIsSharedNotCopied)
{
    const PixelPlane plane = randomPlane(kRGB, SizeT<int>(130, 70), 4);
    // Channels, sample type and size equal those of the plane, and the copy below covers the whole
    // image without an offset. Together these let the pyramid take over the plane's channel
    // objects.
    DataPyramid pyramid(kRGB, ctUInt8, SizeT<int>(130, 70), CMM::cProfile::ptr_t());
    ChangeLog log(pyramid);
    copy(pyramid, plane, kRGB, Rect(plane.size), Point(0, 0));
    for (Channel c : kRGB)
        EXPECT_EQ(pyramid.channelReadOnly(c), plane.channelReadOnly(c)) << int(c);
    ASSERT_FALSE(log.bounds.empty());
    // The last signal counts here. Even though no samples were copied, the derived levels are out
    // of date over the full image and must be told so.
    EXPECT_EQ(log.bounds.back(), Rect(0, 0, 130, 70)) << "the whole image is pending on the derived levels";
}

TEST(PyramidTransfer, PlaneWithUserChannelsIsCopiedNotShared)
{
    ChannelSet withUser = kRGB;
    // The extra channel is the one difference from a plane that could be taken over whole, as the
    // pyramid has no place for it.
    withUser.addChannel(Channel::UserType0);
    const PixelPlane plane = randomPlane(withUser, SizeT<int>(70, 70), 5);
    DataPyramid pyramid(kRGB, ctUInt8, SizeT<int>(70, 70), CMM::cProfile::ptr_t());
    // This form names no channels, so the copy itself must settle which of the plane's channels go
    // into the pyramid.
    copy(pyramid, plane, Rect(plane.size), Point(0, 0));
    EXPECT_NE(pyramid.channelReadOnly(Channel::Red), plane.channelReadOnly(Channel::Red));
    for (Channel c : kRGB)
        EXPECT_EQ(levelSamples(pyramid.level(0), c), planeSamples(plane, c)) << int(c);
}

TEST(PyramidTransfer, ChannelTakeOverInvalidatesOnlyTheRectangle)
{
    DataPyramid pyramid(ChannelSet{Channel::Alpha}, ctUInt8, SizeT<int>(200, 200), CMM::cProfile::ptr_t());
    // Pending changes are dealt with before the log is attached, so signals from this call are not
    // recorded with those of the copy.
    pyramid.NotifyChanges();
    DataChannel channel(SizeT<int>(200, 200), ctUInt8);
    const Bytes data = randomBytes(200 * 200, 6);
    setData(channel, channel.rect(), data.data(), 200);
    ChangeLog log(pyramid);
    // Source corner and destination point are both (10, 10), so the offset is zero, and size and
    // type match too. The channel can then be taken over as a whole although the rectangle is just
    // 10 x 10.
    copy(pyramid, channel, Channel::Alpha, Rect(10, 10, 20, 20), Point(10, 10));
    const DataChannel* base = pyramid.channelReadOnly(Channel::Alpha);
    // Sharing is checked tile by tile, including tiles that the rectangle does not touch, because
    // the take-over covers the entire channel.
    for (int t = 0; t < channel.tileCount(); ++t)
        ASSERT_EQ(base->tileAt(t).get(), channel.tileAt(t).get()) << "tile " << t << " is shared";
    ASSERT_FALSE(log.bounds.empty());
    // The reported area is the requested rectangle widened to whole 64-pixel tiles: 10 to 20 on
    // both axes becomes 0 to 64. The rest of the image is not reported, even though its tiles were
    // replaced as well.
    EXPECT_EQ(log.bounds.back(), Rect(0, 0, 64, 64));

    // With an offset the channel is copied, only where it lands.
    DataPyramid other(ChannelSet{Channel::Alpha}, ctUInt8, SizeT<int>(200, 200), CMM::cProfile::ptr_t());
    // The 50 columns would reach x 219 but the image ends at 199, so 30 of them land. The last
    // pixel inside, (199, 54), therefore comes from (29, 49), and column 169 just left of the
    // target stays zero.
    copy(other, channel, Channel::Alpha, Rect(0, 0, 50, 50), Point(170, 5));
    const Bytes got = levelSamples(other.level(0), Channel::Alpha);
    EXPECT_EQ(at(got, 200, 170, 5), at(data, 200, 0, 0));
    EXPECT_EQ(at(got, 200, 199, 54), at(data, 200, 29, 49));
    EXPECT_EQ(at(got, 200, 169, 5), 0);

    // Region form in destination coordinates.
    DataPyramid third(ChannelSet{Channel::Alpha}, ctUInt8, SizeT<int>(200, 200), CMM::cProfile::ptr_t());
    Region region;
    region.add(Rect(100, 100, 110, 120));
    // The point is the shift from source to destination, so the source position is the destination
    // minus (3, 4). Destination (100, 100) reads (97, 96), and (109, 119), the last pixel in the
    // region, reads (106, 115).
    copy(third, region, channel, Channel::Alpha, Point(3, 4));
    const Bytes got3 = levelSamples(third.level(0), Channel::Alpha);
    EXPECT_EQ(at(got3, 200, 100, 100), at(data, 200, 97, 96));
    EXPECT_EQ(at(got3, 200, 109, 119), at(data, 200, 106, 115));
    EXPECT_EQ(at(got3, 200, 110, 100), 0);
}

TEST(PyramidTransfer, FillConvertsThePixelAndNullFillsZeros)
{
    DataPyramid pyramid(ChannelSet{Channel::Gray, Channel::Alpha}, ctUInt8, SizeT<int>(90, 90),
                        CMM::cProfile::ptr_t());
    PixelFormat f;
    f.addChannel(Channel::Gray, ctUInt16);
    f.addChannel(Channel::Alpha, ctUInt16);
    // The 16-bit values are chosen so the 8-bit results are known: 0x8080 is 32896, adding 127 and
    // dividing by 257 gives 128, and 65535 gives 255.
    const uint16_t pixel[2] = {0x8080, 65535};
    // The rectangle starts outside the image and is cut to 0 to 69 on both axes, so pixel 69 is
    // filled while column 70 keeps its zero.
    fill(pyramid, Rect(-5, -5, 70, 70), pixel, f);
    Bytes g = levelSamples(pyramid.level(0), Channel::Gray);
    EXPECT_EQ(at(g, 90, 0, 0), (0x8080 + 127) / 257);
    EXPECT_EQ(at(g, 90, 69, 69), 128);
    EXPECT_EQ(at(g, 90, 70, 69), 0);
    EXPECT_EQ(at(levelSamples(pyramid.level(0), Channel::Alpha), 90, 69, 0), 255);

    Region region;
    region.add(Rect(0, 0, 10, 10));
    // This part reaches past the 90 x 90 image, so the region form must cut to the image too.
    region.add(Rect(60, 60, 200, 200));
    // A null pixel means zeros in the channels of the format. Pixel (30, 30) lies in neither
    // rectangle and so must keep its 128 from the first fill.
    fill(pyramid, region, nullptr, f);
    g = levelSamples(pyramid.level(0), Channel::Gray);
    EXPECT_EQ(at(g, 90, 9, 9), 0);
    EXPECT_EQ(at(g, 90, 30, 30), 128);
    EXPECT_EQ(at(g, 90, 65, 65), 0);
}

TEST(PyramidTransfer, GetDataGivesOpaqueMissingAlphaAndLeavesOtherMissingChannels)
{
    DataPyramid pyramid(ChannelSet{Channel::Gray}, ctUInt8, SizeT<int>(20, 20), CMM::cProfile::ptr_t());
    PixelFormat f;
    f.addChannel(Channel::Gray, ctUInt16);
    f.addChannel(Channel::Alpha, ctUInt16);
    f.addChannel(Channel::Mask, ctUInt16);
    // There is room for 2 x 2 pixels of three 16-bit values each. The start value shows afterwards
    // which values were left untouched.
    std::vector<uint16_t> buffer(3 * 4, 0x1234);
    // The stride is in bytes: two pixels of three channels at two bytes each make 12. Gray reads
    // zero as nothing was written to the pyramid, the missing alpha reads as opaque, and the
    // missing mask keeps what the buffer held.
    getData(pyramid, Rect(18, 18, 20, 20), buffer.data(), 2 * 3 * 2, f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buffer[i * 3 + 0], 0);
        EXPECT_EQ(buffer[i * 3 + 1], 65535);
        EXPECT_EQ(buffer[i * 3 + 2], 0x1234);
    }
}

TEST(PyramidTransfer, SetDataPartlyOutsideReadsRelativeToTheCallersRectangle)
{
    DataPyramid pyramid(ChannelSet{Channel::Gray}, ctUInt8, SizeT<int>(70, 70), CMM::cProfile::ptr_t());
    const Rect rect(-3, 60, 7, 75);  // 10 x 15
    const Bytes data = randomBytes(10 * 15, 7);
    // The buffer belongs to the full rectangle, not to the part inside the image. Image pixel (0,
    // 60) is thus buffer column 3, row 0, and pixel (6, 69) is column 9, row 9. Starting at the
    // cut corner instead would shift the samples.
    setData(pyramid, rect, data.data(), 10, one(Channel::Gray));
    const Bytes got = levelSamples(pyramid.level(0), Channel::Gray);
    EXPECT_EQ(at(got, 70, 0, 60), at(data, 10, 3, 0));
    EXPECT_EQ(at(got, 70, 6, 69), at(data, 10, 9, 9));
    EXPECT_EQ(at(got, 70, 7, 60), 0);

    // And back: getData addresses the buffer the same way.
    Bytes back(10 * 15, 0xCD);
    getData(pyramid, rect, back.data(), 10, one(Channel::Gray));
    EXPECT_EQ(at(back, 10, 3, 0), at(data, 10, 3, 0));
    EXPECT_EQ(at(back, 10, 0, 0), 0xCD);
    // Buffer row 10 stands for image row 70, the first one below the image, just as buffer column
    // 0 in the check above stands for x -3.
    EXPECT_EQ(at(back, 10, 9, 10), 0xCD);
}

TEST(PyramidTransfer, GetDataFromDerivedLevelRebuildsIt)
{
    const PixelPlane source = randomPlane(ChannelSet{Channel::Gray}, SizeT<int>(128, 128), 8);
    DataPyramid pyramid(ChannelSet{Channel::Gray}, ctUInt8, SizeT<int>(128, 128), CMM::cProfile::ptr_t());
    copy(pyramid, source, ChannelSet{Channel::Gray}, Rect(0, 0, 128, 128), Point(0, 0));
    const Bytes src = planeSamples(source, Channel::Gray);
    Bytes half(64 * 64, 0);
    // Level 1 has not been read since the copy changed the base, so this call must bring it up to
    // date itself before it delivers samples.
    getData(pyramid.level(1), Rect(0, 0, 64, 64), half.data(), 64, one(Channel::Gray));
    // Level 1 is the 2x2 mean of level 0 (rounded by the pyramid's rule, so allow 1).
    for (int y = 0; y < 64; y += 9)
        for (int x = 0; x < 64; x += 7) {
            // Level pixel (x, y) covers the four base pixels that start at (2x, 2y). The sum is
            // formed in int, where four bytes reach at most 1020, and is divided by 4.0 so that
            // the tolerance applies to the exact mean.
            const int sum = at(src, 128, 2 * x, 2 * y) + at(src, 128, 2 * x + 1, 2 * y) +
                            at(src, 128, 2 * x, 2 * y + 1) + at(src, 128, 2 * x + 1, 2 * y + 1);
            EXPECT_NEAR(at(half, 64, x, y), sum / 4.0, 1.0) << x << ", " << y;
        }
}

TEST(PyramidTransfer, PyramidToPyramidSharesOnlyBetweenAlikeBaseLevels)
{
    const PixelPlane plane = randomPlane(kRGB, SizeT<int>(256, 256), 9);
    DataPyramid src(plane);
    DataPyramid same(kRGB, ctUInt8, SizeT<int>(256, 256), CMM::cProfile::ptr_t());
    // Both bases are level 0 with the same size, type and channels, so the channel object itself
    // is handed over.
    copy(same, src, kRGB, Rect(0, 0, 256, 256), Point(0, 0));
    EXPECT_EQ(same.channelReadOnly(Channel::Red), src.channelReadOnly(Channel::Red));

    // The source's base moves to level 1 (128 x 128); a destination of that size
    // whose base is level 0 must receive the level-1 samples.
    src.SetBaseLevel(1, true);
    ASSERT_EQ(src.baseLevelIndex(), 1);
    // The expected samples are read from level 1 by index, independent of what the copy regards as
    // the source's base level.
    const Bytes expected = levelSamples(src.level(1), Channel::Green);
    DataPyramid small(kRGB, ctUInt8, SizeT<int>(128, 128), CMM::cProfile::ptr_t());
    // The rectangle is in the coordinates of the source's current base level, so 128 x 128 here
    // means the whole image and not a quarter of it.
    copy(small, src, kRGB, src.level(1).rect(), Point(0, 0));
    EXPECT_EQ(levelSamples(small.level(0), Channel::Green), expected);
    // The destination must keep its own level layout. Taking over the source's levels along with
    // the samples would leave level 0 at another size.
    EXPECT_EQ(small.level(0).size, SizeT<int>(128, 128));

    // The all-channel form takes the same path without a converter.
    DataPyramid small2(kRGB, ctUInt8, SizeT<int>(128, 128), CMM::cProfile::ptr_t());
    copy(small2, src, src.level(1).rect(), Point(0, 0));
    EXPECT_EQ(levelSamples(small2.level(0), Channel::Green), expected);
}

TEST(PyramidTransfer, PaletteLookupOfAnIndexedLevel)
{
    SharedPtr<DataPalette> palette(new DataPalette());
    // Only indices 0 to 2 are valid from here on, and the second entry is half transparent so that
    // a lookup that drops alpha would be noticed.
    palette->count = 3;
    palette->entries[0] = 0xFF112233u;
    palette->entries[1] = 0x80445566u;
    palette->entries[2] = 0xFF778899u;
    DataPyramid pyramid(palette, SizeT<int>(100, 70), CMM::cProfile::ptr_t());
    Bytes indices(100 * 70);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<unsigned char>(i % 4);  // 3 is not in the palette
    setData(pyramid, Rect(0, 0, 100, 70), indices.data(), 100, one(Channel::Indexed));
    const unsigned char two = 2;
    // The rectangle covers the tile that starts at x 64 up to the right edge of the image, so the
    // lookup also meets a tile holding a single value.
    fill(pyramid, Rect(64, 0, 100, 64), &two, one(Channel::Indexed));  // a constant tile

    std::vector<uint32_t> out(100 * 70, 0);
    // The output has one 32-bit colour per pixel, so the stride is 100 times 4 bytes.
    getData(pyramid.level(0), Rect(0, 0, 100, 70), out.data(), 400, *palette.constData());
    EXPECT_EQ(out[0], 0xFF112233u);
    EXPECT_EQ(out[1], 0x80445566u);
    EXPECT_EQ(out[3], 0xFF000000u) << "an index beyond the palette shows opaque black";
    EXPECT_EQ(out[70], 0xFF778899u);
    // At this position the index pattern had 6399 modulo 4, which is 3 and would give opaque
    // black. Reading entry 2 here proves that the lookup saw the fill.
    EXPECT_EQ(out[99 + 100 * 63], 0xFF778899u);
}

TEST(PyramidTransfer, LevelIntoPlaneCopiesAndAssignsWholeLevels)
{
    const PixelPlane source = randomPlane(kRGB, SizeT<int>(150, 90), 10);
    DataPyramid pyramid(source);

    PixelPlane part(kRGB, ctUInt8, SizeT<int>(50, 50));
    // Both ends limit this copy. The source stops at 150 x 90 and the plane has 45 pixels left
    // after (5, 5), which is the tighter limit. Plane pixel (49, 49) therefore comes from (144,
    // 84).
    copy(part, pyramid.level(0), kRGB, Rect(100, 40, 160, 100), Point(5, 5));
    const Bytes src = planeSamples(source, Channel::Blue);
    const Bytes got = planeSamples(part, Channel::Blue);
    EXPECT_EQ(at(got, 50, 5, 5), at(src, 150, 100, 40));
    EXPECT_EQ(at(got, 50, 49, 49), at(src, 150, 144, 84));
    EXPECT_EQ(at(got, 50, 4, 5), 0);

    PixelPlane whole(kRGB, ctUInt8, SizeT<int>(150, 90));
    // Size, type and channels match and the offset is zero, so the plane can hold the pyramid's
    // channel objects instead of copies.
    copy(whole, pyramid, Rect(0, 0, 150, 90), Point(0, 0));
    EXPECT_EQ(whole.channelReadOnly(Channel::Red), pyramid.channelReadOnly(Channel::Red))
        << "a whole matching level is assigned";
}

// ---------------------------------------------------------------------------
// Colour-converting forms, against converting the same pixels directly

struct Direct {
    // This stays null when no converter could be made, and the two formats then keep their
    // defaults, so callers check it before they use anything else here.
    SmartPtr<CMM::cProcessing> converter;
    PixelFormat in;
    PixelFormat out;
};

Direct rgbToCmyk()
{
    Direct d;
    d.converter = GetProcessingCMM(PixelFormat(kRGB, ctUInt8), CMM::cProfile::ptr_t(), PixelFormat(kCMYK, ctUInt8),
                                   CMM::cProfile::ptr_t());
    if (d.converter) {
        // A transform may be held by the counted reference or by the plain pointer. The reference
        // is preferred, and the plain pointer is used when the reference is null.
        const CMM::cXForm* x = d.converter->transformRef ? d.converter->transformRef.get() : d.converter->transform;
        // The pixel layouts are taken from the transform and not from the formats asked for, so
        // that buffers match what DoTransform reads and writes.
        d.in = CMM_PF2PixelFormat(x->inputFormat);
        d.out = CMM_PF2PixelFormat(x->outputFormat);
    }
    return d;
}

// The converter must not be null. The plane is read into packed rows, which lets all its pixels go
// through the converter as one run and gives a reference free of tiles and clipping.
Bytes convertAll(const Direct& d, const PixelPlane& plane)
{
    const int n = plane.size.width * plane.size.height;
    Bytes pixels(size_t(n) * d.in.pixelSize);
    getData(plane, Rect(plane.size), pixels.data(), unsigned(plane.size.width * d.in.pixelSize), d.in);
    Bytes out(size_t(n) * d.out.pixelSize);
    d.converter->DoTransform(pixels.data(), out.data(), n);
    return out;
}

TEST(PyramidConversion, PlaneAndPyramidIntoCmykPyramid)
{
    const Direct d = rgbToCmyk();
    if (!d.converter)
        GTEST_SKIP() << "the colour engine made no RGB to CMYK converter";
    const PixelPlane plane = randomPlane(kRGB, SizeT<int>(100, 80), 11);
    const Bytes expected = convertAll(d, plane);

    // The destination is larger than the plane and the offset (30, 17) is no multiple of the tile
    // size, so the converted pixels straddle tile borders in a different way than in the source.
    DataPyramid fromPlane(kCMYK, ctUInt8, SizeT<int>(140, 120), CMM::cProfile::ptr_t());
    copy(fromPlane, plane, Rect(plane.size), Point(30, 17));
    Bytes got(expected.size());
    // The plane's 100 x 80 pixels now occupy x 30 to 129 and y 17 to 96, and reading exactly that
    // area lines the buffer up with the reference.
    getData(fromPlane, Rect(30, 17, 130, 97), got.data(), unsigned(100 * d.out.pixelSize), d.out);
    EXPECT_EQ(got, expected);

    DataPyramid rgbPyramid(plane);
    DataPyramid fromPyramid(kCMYK, ctUInt8, SizeT<int>(100, 80), CMM::cProfile::ptr_t());
    // Neither call names a converter, so the copy has to find the conversion itself from the two
    // channel sets and profiles.
    copy(fromPyramid, rgbPyramid, Rect(0, 0, 100, 80), Point(0, 0));
    getData(fromPyramid, Rect(0, 0, 100, 80), got.data(), unsigned(100 * d.out.pixelSize), d.out);
    EXPECT_EQ(got, expected);

    // getData of a level through the converter.
    getData(rgbPyramid.level(0), Rect(0, 0, 100, 80), got.data(), unsigned(100 * d.out.pixelSize),
            d.converter.get());
    EXPECT_EQ(got, expected);

    // setData through the converter writes the same.
    Bytes rgbPixels(size_t(100) * 80 * d.in.pixelSize);
    // The pixels are fetched in the converter's input layout, because setData below passes the
    // buffer on without a format of its own.
    getData(plane, Rect(plane.size), rgbPixels.data(), unsigned(100 * d.in.pixelSize), d.in);
    DataPyramid viaSet(kCMYK, ctUInt8, SizeT<int>(100, 80), CMM::cProfile::ptr_t());
    // The converter takes the place of the pixel format argument and so defines both how the
    // buffer is read and what is stored.
    setData(viaSet, Rect(0, 0, 100, 80), rgbPixels.data(), unsigned(100 * d.in.pixelSize), d.converter.get());
    getData(viaSet, Rect(0, 0, 100, 80), got.data(), unsigned(100 * d.out.pixelSize), d.out);
    EXPECT_EQ(got, expected);

    // A level into a CMYK plane.
    PixelPlane cmykPlane(kCMYK, ctUInt8, SizeT<int>(100, 80));
    // The destination has other channels than the level, so although the sizes match, the samples
    // must be converted and the level cannot simply be assigned.
    copy(cmykPlane, rgbPyramid.level(0), Rect(0, 0, 100, 80), Point(0, 0));
    getData(cmykPlane, Rect(0, 0, 100, 80), got.data(), unsigned(100 * d.out.pixelSize), d.out);
    EXPECT_EQ(got, expected);
}

TEST(PyramidConversion, ConstantAreaGivesConstantBaseTiles)
{
    const Direct d = rgbToCmyk();
    if (!d.converter)
        GTEST_SKIP() << "the colour engine made no RGB to CMYK converter";
    PixelPlane plane(kRGB, ctUInt8, SizeT<int>(128, 128));
    // One colour everywhere means that each converted pixel has the same CMYK value, whatever that
    // value is, so the test needs no reference colours.
    const unsigned char rgb[3] = {200, 100, 50};
    fill(plane, Rect(plane.size), rgb, PixelFormat(kRGB, ctUInt8));
    DataPyramid pyramid(kCMYK, ctUInt8, SizeT<int>(128, 128), CMM::cProfile::ptr_t());
    copy(pyramid, plane, Rect(plane.size), Point(0, 0));
    for (Channel c : kCMYK) {
        const DataChannel* ch = pyramid.channelReadOnly(c);
        // Each ink channel is checked over its full set of tiles, since a conversion that gives
        // right colours could still leave tiles that no longer count as constant.
        for (int t = 0; t < ch->tileCount(); ++t)
            EXPECT_TRUE(ch->isTileMonotone(t)) << int(c) << " tile " << t;
    }
}

} // namespace

} // namespace PyramidTransferTestFile
