// Colour-converting transfers on planes: the converting copy, getData and
// setData through a converter, the packing helpers and the per-thread scratch
// buffers. Geometry is checked with a converter written in the test (a plain
// per-pixel function, so every expected sample is computed independently);
// the colour engine's own converters are checked against converting the same
// pixels directly.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "cmm/PixelFormatWord.h"
#include "datastorage/colorbridge/CMMPixelFormat.h"
#include "cmm/cProcessing.h"
#include "cmm/cProfile.h"
#include "cmm/cXForm.h"
#include "datastorage/colorbridge/CMMProcessing.h"
#include "datastorage/colorbridge/PlaneTransfersCMM.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "datastorage/core/Region.h"

namespace PlaneTransfersCMMTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

using Rect = RectT<int>;
using Point = PointT<int>;
using Region = Detail::tRegion<int>;
using Bytes = std::vector<unsigned char>;

// Tests that walk kCMYK with a running index rely on its order being Cyan, Magenta, Yellow, Black,
// the order in which TestRule::cmyk fills its output. The packing tests likewise expect Red at
// byte 0 and Blue at byte 2 of a kRGB pixel.
const ChannelSet kRGB{Channel::Red, Channel::Green, Channel::Blue};
const ChannelSet kRGBA{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};
const ChannelSet kCMYK{Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black};
const ChannelSet kCMYKA{Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black, Channel::Alpha};

// ---------------------------------------------------------------------------
// A converter written out in the test: RGB 8-bit to CMYK 8-bit by a plain
// per-pixel rule, laid out by the words' own formats. It counts its calls.

struct TestRule {
    // The first three outputs are complements of one input each, while the fourth mixes all three,
    // so a lost or swapped channel changes the result.
    static void cmyk(const unsigned char rgb[3], unsigned char out[4])
    {
        out[0] = static_cast<unsigned char>(255 - rgb[0]);
        out[1] = static_cast<unsigned char>(255 - rgb[1]);
        out[2] = static_cast<unsigned char>(255 - rgb[2]);
        // The sum is done in int and the cast keeps the low byte. For 10, 200, 30 it is 10 ^ 600 ^
        // 210 = 640, which is stored as 128; the whole pixel becomes 245, 55, 225, 128.
        out[3] = static_cast<unsigned char>(rgb[0] ^ (rgb[1] * 3) ^ (rgb[2] * 7));
    }
};

// Code under test sees an ordinary cProcessing: it can read the two layouts from transformRef and
// call DoTransform. The input must have 8-bit Red, Green and Blue; the output is either CMYK or
// RGB, and the presence of Cyan decides which rule runs.
class RuleConverter : public CMM::cProcessing {
public:
    RuleConverter(const PixelFormat& in, const PixelFormat& out)
    {
        // This transform carries the two format words and nothing else is set on it; the
        // conversion itself is in DoTransform.
        CMM::cXForm::ptr_t xform(new CMM::cXForm());
        xform->inputFormat = PixelFormat2CMM_PF(in);
        xform->outputFormat = PixelFormat2CMM_PF(out);
        transformRef = xform;
        // The layouts are read back from the words instead of being kept from the arguments, so
        // DoTransform places samples exactly where anyone decoding the same words will look for
        // them.
        m_in = CMM_PF2PixelFormat(xform->inputFormat);
        m_out = CMM_PF2PixelFormat(xform->outputFormat);
    }

    // Input and output are runs of count pixels without gaps, each stepped by its own pixelSize.
    // The method is const, hence the mutable counters; they are plain integers, so one converter
    // must not be run from two threads at once.
    void DoTransform(const void* input, void* output, int count) const override
    {
        ++calls;
        pixels += count;
        if (count > largestRun)
            largestRun = count;
        const unsigned char* s = static_cast<const unsigned char*>(input);
        unsigned char* d = static_cast<unsigned char*>(output);
        for (int k = 0; k < count; ++k) {
            // Samples are found through the format's offsets, so the rule does not care in which
            // order the channels lie or whether a pixel has spare bytes.
            const unsigned char* p = s + size_t(k) * m_in.pixelSize;
            const unsigned char rgb[3] = {p[m_in.offsets[m_in.indexOf(Channel::Red)]],
                                          p[m_in.offsets[m_in.indexOf(Channel::Green)]],
                                          p[m_in.offsets[m_in.indexOf(Channel::Blue)]]};
            unsigned char cmyk[4];
            if (m_out.indexOf(Channel::Cyan) >= 0) {
                TestRule::cmyk(rgb, cmyk);
            } else {
                // RGB to RGB: the channels rotate.
                cmyk[0] = rgb[1];
                cmyk[1] = rgb[2];
                cmyk[2] = rgb[0];
            }
            unsigned char* q = d + size_t(k) * m_out.pixelSize;
            const Channel outs[4] = {Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black};
            const Channel rgbs[3] = {Channel::Red, Channel::Green, Channel::Blue};
            // The rule's slots go to the output by channel. In the RGB case the fourth slot was
            // not set, so the loop stops at three; an input of 10, 20, 30 comes out as Red 20,
            // Green 30, Blue 10.
            if (m_out.indexOf(Channel::Cyan) >= 0) {
                for (int i = 0; i < 4; ++i)
                    q[m_out.offsets[m_out.indexOf(outs[i])]] = cmyk[i];
            } else {
                for (int i = 0; i < 3; ++i)
                    q[m_out.offsets[m_out.indexOf(rgbs[i])]] = cmyk[i];
            }
        }
    }

    // Tests read pixels to see how much work a copy cost, and largestRun to see whether it passed
    // whole tiles in one call.
    mutable int calls = 0;
    mutable long pixels = 0;
    mutable int largestRun = 0;

private:
    PixelFormat m_in;
    PixelFormat m_out;
};

// Each call makes a new converter, so its counters start at zero for the test that asked for it.
SmartPtr<RuleConverter> rgbToCmykRule()
{
    return SmartPtr<RuleConverter>(new RuleConverter(PixelFormat(kRGB, ctUInt8), PixelFormat(kCMYK, ctUInt8)));
}

// ---------------------------------------------------------------------------
// Planes and their samples

PixelPlane randomPlane(const ChannelSet& channels, ChannelType type, const SizeT<int>& size, unsigned seed)
{
    // The same seed rebuilds the same plane. RuleCopy uses this to show that a plane was left
    // alone, by comparing it with a second one made from the same seed.
    PixelPlane plane(channels, type, size);
    const PixelFormat format(channels, type);
    Bytes data(size_t(size.width) * size.height * format.pixelSize);
    std::mt19937 rng(seed);
    for (unsigned char& b : data)
        b = static_cast<unsigned char>(rng());
    setData(plane, Rect(size), data.data(), unsigned(size.width * format.pixelSize), format);
    return plane;
}

// One channel's 8-bit samples, row by row.
Bytes samplesOf(const PixelPlane& plane, Channel c)
{
    Bytes out(size_t(plane.size.width) * plane.size.height, 0);
    PixelFormat f;
    f.addChannel(c, ctUInt8);
    // The stride is the width itself, so the sample of (x, y) is at y * width + x. The format asks
    // for 8 bits, so a 16-bit channel is compared after being reduced.
    getData(plane, Rect(plane.size), out.data(), unsigned(plane.size.width), f);
    return out;
}

// Each sample costs a whole getData call, so this suits spot checks and small areas; samplesOf
// reads a full channel at once.
unsigned char sampleAt(const PixelPlane& plane, Channel c, int x, int y)
{
    unsigned char v = 0;
    PixelFormat f;
    f.addChannel(c, ctUInt8);
    getData(plane, Rect(x, y, x + 1, y + 1), &v, 1, f);
    return v;
}

// The first place where two planes differ in a channel, for messages.
::testing::AssertionResult samePlanes(const PixelPlane& a, const PixelPlane& b, const ChannelSet& channels)
{
    // The sizes have to match before the loop, because b's samples are indexed by the length of
    // a's.
    if (a.size != b.size)
        return ::testing::AssertionFailure() << "sizes differ";
    // Only the listed channels are compared, and at 8 bits, so a difference in a channel left out
    // of the list or below 8-bit precision goes unnoticed.
    for (Channel c : channels) {
        const Bytes sa = samplesOf(a, c);
        const Bytes sb = samplesOf(b, c);
        for (size_t i = 0; i < sa.size(); ++i)
            if (sa[i] != sb[i])
                return ::testing::AssertionFailure()
                       << "channel " << int(c) << " differs at (" << i % a.size.width << ", " << i / a.size.width
                       << "): " << int(sa[i]) << " vs " << int(sb[i]);
    }
    return ::testing::AssertionSuccess();
}

// The destination expected from converting `rect` of the source to `point`
// with the rule, pixel by pixel; everything else keeps `before`.
PixelPlane expectedRuleCopy(const PixelPlane& before, const PixelPlane& src, const Rect& rect, const Point& point)
{
    // Works on flat arrays with one bounds test per pixel and knows nothing of tiles, so it can't
    // share a tile mistake with the copy it is compared with.
    PixelPlane expected(before);
    const Bytes r = samplesOf(src, Channel::Red);
    const Bytes g = samplesOf(src, Channel::Green);
    const Bytes b = samplesOf(src, Channel::Blue);
    const Channel outs[4] = {Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black};
    Bytes planes[4];
    for (int i = 0; i < 4; ++i)
        planes[i] = samplesOf(before, outs[i]);
    const int W = before.size.width;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            // The rectangle's own corner maps to the point, even when that corner is outside the
            // source. With left -20 and point.x 100, source column 0 lands in column 120; clipping
            // doesn't shift anything.
            const int dx = point.x + (x - rect.left);
            const int dy = point.y + (y - rect.top);
            // A pixel is dropped when it is outside either plane, so the destination keeps its
            // earlier value there.
            if (x < 0 || y < 0 || x >= src.size.width || y >= src.size.height || dx < 0 || dy < 0 || dx >= W ||
                dy >= before.size.height)
                continue;
            // The source index uses the source's width and the destination index uses W. The two
            // planes may differ in size, as they do in RuleCopy.
            const size_t si = size_t(y) * src.size.width + x;
            const unsigned char rgb[3] = {r[si], g[si], b[si]};
            unsigned char cmyk[4];
            TestRule::cmyk(rgb, cmyk);
            for (int i = 0; i < 4; ++i)
                planes[i][size_t(dy) * W + dx] = cmyk[i];
        }
    // Each channel is written back through a format that names it alone, so the other channels are
    // not touched.
    for (int i = 0; i < 4; ++i) {
        PixelFormat f;
        f.addChannel(outs[i], ctUInt8);
        setData(expected, Rect(before.size), planes[i].data(), unsigned(W), f);
    }
    return expected;
}

// ---------------------------------------------------------------------------
// Scratch buffers

TEST(CMMScratchBuffers, GrowOnlyAndStayPerThread)
{
    // The checks run in a new thread because they need a buffer nobody has asked for yet: on a
    // thread that had used it before, the starting size and contents could be different. A failed
    // ASSERT here leaves the lambda, not the test.
    std::thread worker([] {
        unsigned char* first = GetCMMInpBuf(100, true);
        ASSERT_NE(first, nullptr);
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(first[i], 0) << "byte " << i;
        // The fresh buffer holds 65536 bytes whatever was asked.
        std::memset(first, 0x5A, 65536);
        // A request that just fits must give back the same pointer, not a new allocation.
        EXPECT_EQ(GetCMMInpBuf(65536, false), first);

        // 100000 is more than the first 65536 bytes, so the buffer has to grow. After this call
        // the pointer in first must not be used any more.
        unsigned char* grown = GetCMMInpBuf(100000, false);
        std::memset(grown, 0x11, 100000);  // the sanitizer checks the size
        EXPECT_EQ(GetCMMInpBuf(70000, false), grown) << "buffers never shrink";
        // Clearing is expected to cover bytes 0 to 69999 of the 100000, so the 0x11 at byte 70000
        // survives from the memset above.
        unsigned char* zeroed = GetCMMInpBuf(70000, true);
        EXPECT_EQ(zeroed, grown);
        EXPECT_EQ(zeroed[69999], 0);
        EXPECT_EQ(zeroed[70000], 0x11) << "only the requested bytes are cleared";

        // The output buffer is a separate one.
        unsigned char* out = GetCMMOutBuf(10, true);
        // Input and output have to be different memory, since a conversion reads one while writing
        // the other.
        EXPECT_NE(out, grown);
        EXPECT_EQ(grown[0], 0);
    });
    worker.join();

    // Another thread has buffers of its own.
    std::atomic<unsigned char*> a{nullptr}, b{nullptr};
    // This thread writes ones and then sleeps, which gives t2 time to write its twos. If both
    // threads had the same buffer, the check after the sleep would most likely find twos.
    std::thread t1([&] {
        a = GetCMMOutBuf(16, true);
        std::memset(a.load(), 1, 16);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(a.load()[i], 1);
    });
    std::thread t2([&] {
        b = GetCMMOutBuf(16, true);
        std::memset(b.load(), 2, 16);
    });
    t1.join();
    t2.join();
}

// ---------------------------------------------------------------------------
// Packing

TEST(CMMPacking, RunsContinueOnTheNextTileRowAndRoundTrip)
{
    PixelPlane plane = randomPlane(kRGB, ctUInt8, SizeT<int>(64, 64), 1);
    const PixelFormat f(kRGB, ctUInt8);
    // A cursor starts with no channel and index -1, meaning that no tile is open in it yet. One is
    // needed for each channel of the format.
    DataChannel::TileReadOnly cursors[3] = {{nullptr, -1}, {nullptr, -1}, {nullptr, -1}};
    // The return value counts skipped and constant entries. Random samples in three real channels
    // leave nothing to count, so it is 0.
    EXPECT_EQ(openTilesReadOnly(cursors, plane, f, Rect(0, 0, 64, 64), 0), 0);

    // 70 samples from (60, 2): four on row 2, then row 3 onwards.
    const int start = 2 * 64 + 60;
    // start is 188. Samples 0 to 3 finish row 2, samples 4 to 67 fill row 3, and samples 68 and 69
    // are the first two of row 4. The 0xEE filler would show bytes that were not written.
    Bytes flat(70 * 3, 0xEE);
    channels2Flat(flat.data(), cursors, f, start, 70);
    for (int k = 0; k < 70; ++k) {
        const int x = (start + k) % 64;
        const int y = (start + k) / 64;
        EXPECT_EQ(flat[k * 3 + 0], sampleAt(plane, Channel::Red, x, y)) << k;
        EXPECT_EQ(flat[k * 3 + 2], sampleAt(plane, Channel::Blue, x, y)) << k;
    }

    // Back into another plane: the same samples land at the same places.
    PixelPlane other(kRGB, ctUInt8, SizeT<int>(64, 64));
    DataChannel::TileReadWrite writers[3] = {{nullptr, -1}, {nullptr, -1}, {nullptr, -1}};
    // The destination is new, and the run goes back with the same start and count, so each sample
    // should return to the position it came from.
    openTilesReadWrite(writers, other, f, Rect(0, 0, 64, 64), 0, DataChannel::TileReadWrite::FullCheck);
    flat2Channels(writers, flat.data(), f, start, 70);
    // The writers are finished before the plane is read again.
    for (auto& w : writers)
        w.done();
    for (int k = 0; k < 70; ++k) {
        const int x = (start + k) % 64;
        const int y = (start + k) / 64;
        ASSERT_EQ(sampleAt(other, Channel::Green, x, y), sampleAt(plane, Channel::Green, x, y)) << k;
    }
    // (59, 2) is sample 187, the one just before the run, so it must still have the new plane's
    // value of 0.
    EXPECT_EQ(sampleAt(other, Channel::Green, 59, 2), 0) << "nothing before the run";
}

TEST(CMMPacking, MixedTypesAndRunsBeyondTheTileMoveNothing)
{
    PixelPlane plane = randomPlane(kRGB, ctUInt8, SizeT<int>(64, 64), 2);
    // The two entries have different sample sizes, 1 byte and 2 bytes. A format like this is
    // expected to be refused as a whole, leaving the buffer exactly as it was.
    PixelFormat mixed;
    mixed.addChannel(Channel::Red, ctUInt8);
    mixed.addChannel(Channel::Green, ctUInt16);
    DataChannel::TileReadOnly cursors[2] = {{nullptr, -1}, {nullptr, -1}};
    openTilesReadOnly(cursors, plane, mixed, Rect(0, 0, 64, 64), 0);
    Bytes flat(64, 0xEE);
    channels2Flat(flat.data(), cursors, mixed, 0, 10);
    EXPECT_EQ(flat, Bytes(64, 0xEE));

    const PixelFormat f(kRGB, ctUInt8);
    DataChannel::TileReadOnly three[3] = {{nullptr, -1}, {nullptr, -1}, {nullptr, -1}};
    openTilesReadOnly(three, plane, f, Rect(0, 0, 64, 64), 0);
    Bytes big(3 * 10, 0xEE);
    // 4090 + 10 is 4100, four more than the 4096 samples of a tile. The six samples that would fit
    // are not moved either: a run goes whole or not at all.
    channels2Flat(big.data(), three, f, 4090, 10);  // would run past the tile
    EXPECT_EQ(big, Bytes(3 * 10, 0xEE));
}

TEST(CMMPacking, ForeignSampleSizeReadsZerosAndIsNotWritten)
{
    // A converter of 16-bit words handed an 8-bit plane must not read or write
    // past the 8-bit tiles.
    PixelPlane plane = randomPlane(kRGB, ctUInt8, SizeT<int>(64, 64), 3);
    // The format claims 2 bytes per sample while the tiles hold 1. A full run would need 8192
    // bytes from each tile of 4096.
    const PixelFormat wide(kRGB, ctUInt16);
    DataChannel::TileReadOnly cursors[3] = {{nullptr, -1}, {nullptr, -1}, {nullptr, -1}};
    openTilesReadOnly(cursors, plane, wide, Rect(0, 0, 64, 64), 0);
    // The filler is not zero, so zeros afterwards prove that the buffer was cleared. That differs
    // from the mixed-type case above, where the buffer is left as it was.
    std::vector<uint16_t> flat(3 * 4096, 0xEEEE);
    channels2Flat(flat.data(), cursors, wide, 0, 4096);
    EXPECT_EQ(flat, std::vector<uint16_t>(3 * 4096, 0));

    const Bytes before = samplesOf(plane, Channel::Red);
    DataChannel::TileReadWrite writers[3] = {{nullptr, -1}, {nullptr, -1}, {nullptr, -1}};
    openTilesReadWrite(writers, plane, wide, Rect(0, 0, 64, 64), 0, DataChannel::TileReadWrite::QuickProbe);
    // 0xFFFF would be easy to spot if part of it reached the 8-bit samples.
    std::vector<uint16_t> ones(3 * 4096, 0xFFFF);
    flat2Channels(writers, ones.data(), wide, 0, 4096);
    for (auto& w : writers)
        w.done();
    EXPECT_EQ(samplesOf(plane, Channel::Red), before);
}

TEST(CMMPacking, OpenTilesCountsSkippedAndConstantEntries)
{
    // 128 by 64 makes two tiles side by side, number 0 on the left and number 1 on the right.
    PixelPlane plane = randomPlane(kRGB, ctUInt8, SizeT<int>(128, 64), 4);
    const unsigned char grey = 77;
    PixelFormat g;
    g.addChannel(Channel::Green, ctUInt8);
    fill(plane, Rect(64, 0, 128, 64), &grey, g);  // tile 1 of Green is constant

    // The None entry has a place in the format but takes no cursor, so three entries need only two
    // cursors and Green is cursors[1].
    PixelFormat f;
    f.addChannel(Channel::Red, ctUInt8);
    f.addChannel(Channel::None, ctUInt8);
    f.addChannel(Channel::Green, ctUInt8);
    DataChannel::TileReadOnly cursors[2] = {{nullptr, -1}, {nullptr, -1}};
    // Tile 0 counts 1, for the None entry.
    EXPECT_EQ(openTilesReadOnly(cursors, plane, f, Rect(0, 0, 64, 64), 0), 1);
    // Tile 1 counts 2, for the None entry and the constant Green tile. The same cursors are moved
    // on from tile 0 to tile 1.
    EXPECT_EQ(openTilesReadOnly(cursors, plane, f, Rect(64, 0, 128, 64), 1), 2);
    // A constant tile is counted, yet its cursor is still set to the channel and tile, so the
    // caller can go on to use it.
    EXPECT_EQ(cursors[1].index, 1);
    EXPECT_EQ(cursors[1].channel, plane.channelReadOnly(Channel::Green));
}

// ---------------------------------------------------------------------------
// The converting copy, checked with the test's converter

struct CopyCase {
    // The name becomes part of the test's name, so it has to be unique and made of letters and
    // digits.
    const char* name;
    // rect is in source coordinates, and point is where its top left corner goes in the
    // destination. Either may reach outside its plane.
    Rect rect;
    Point point;
};

// GoogleTest finds this by argument-dependent lookup and uses it when it prints the parameter, so
// a failure shows the geometry instead of raw bytes.
void PrintTo(const CopyCase& c, std::ostream* os)
{
    *os << c.name << " (rectangle " << ::testing::PrintToString(c.rect) << ", point "
        << ::testing::PrintToString(c.point) << ')';
}

class RuleCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(RuleCopy, EveryPixelFollowsTheRule)
{
    const CopyCase& c = GetParam();
    // 200 by 150 and 230 by 170 are not multiples of 64, so both planes have partly used tiles at
    // their right and bottom edges.
    const PixelPlane src = randomPlane(kRGB, ctUInt8, SizeT<int>(200, 150), 5);
    const PixelPlane before = randomPlane(kCMYK, ctUInt8, SizeT<int>(230, 170), 6);
    // The destination starts as a copy of before and not as an empty plane, so pixels outside the
    // copied area have random values to keep.
    PixelPlane dst(before);
    SmartPtr<RuleConverter> rule = rgbToCmykRule();
    copy(dst, src, rule.get(), c.rect, c.point);
    EXPECT_TRUE(samePlanes(dst, expectedRuleCopy(before, src, c.rect, c.point), kCMYK));
    EXPECT_TRUE(samePlanes(before, randomPlane(kCMYK, ctUInt8, SizeT<int>(230, 170), 6), kCMYK))
        << "the plane the destination was copied from is unchanged";
}

// The cases vary whether each side starts on a tile border, since 64 and 128 do and 13, 17 or 40
// do not. NegativePoint loses the first 33 columns and 70 rows; EntirelyOutside starts at column
// 300 of a plane 230 wide; Empty has zero width.
INSTANTIATE_TEST_SUITE_P(
    Geometry, RuleCopy,
    ::testing::Values(CopyCase{"Aligned", Rect(0, 0, 200, 150), Point(0, 0)},
                      CopyCase{"AlignedTiles", Rect(64, 0, 192, 128), Point(0, 64)},
                      CopyCase{"UnalignedDestination", Rect(0, 0, 200, 150), Point(13, 27)},
                      CopyCase{"UnalignedSource", Rect(17, 5, 190, 149), Point(0, 0)},
                      CopyCase{"BothUnaligned", Rect(17, 5, 190, 149), Point(40, 3)},
                      CopyCase{"PartlyOutsideBoth", Rect(-20, -10, 250, 100), Point(100, 120)},
                      CopyCase{"NegativePoint", Rect(0, 0, 200, 150), Point(-33, -70)},
                      CopyCase{"EntirelyOutside", Rect(0, 0, 50, 50), Point(300, 0)},
                      CopyCase{"Empty", Rect(10, 10, 10, 40), Point(0, 0)}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

TEST(ConvertingCopy, UnalignedOffsetGivesTheAlignedSamples)
{
    const PixelPlane src = randomPlane(kRGB, ctUInt8, SizeT<int>(180, 140), 7);
    SmartPtr<RuleConverter> rule = rgbToCmykRule();
    PixelPlane aligned(kCMYK, ctUInt8, SizeT<int>(180, 140));
    copy(aligned, src, rule.get(), Rect(src.size), Point(0, 0));
    // Whole tile rows on both sides go as one run of up to a tile.
    EXPECT_EQ(rule->largestRun, 4096);

    // The offsets are one column off, one short of a tile, more than a tile both ways, and aligned
    // in height but not in width. The destination grows by the offset, so no pixel is clipped and
    // each one can be compared.
    for (const Point p : {Point(1, 0), Point(63, 1), Point(65, 70), Point(5, 64)}) {
        PixelPlane shifted(kCMYK, ctUInt8, SizeT<int>(180 + p.x, 140 + p.y));
        copy(shifted, src, rule.get(), Rect(src.size), p);
        for (Channel c : kCMYK) {
            const Bytes a = samplesOf(aligned, c);
            const Bytes s = samplesOf(shifted, c);
            for (int y = 0; y < 140; ++y)
                for (int x = 0; x < 180; ++x)
                    ASSERT_EQ(s[size_t(y + p.y) * shifted.size.width + x + p.x], a[size_t(y) * 180 + x])
                        << "offset (" << p.x << ", " << p.y << ") channel " << int(c) << " at (" << x << ", " << y
                        << ")";
        }
    }
}

TEST(ConvertingCopy, ConstantSourceTileCostsOnePixelAndGivesConstantTiles)
{
    PixelPlane src(kRGB, ctUInt8, SizeT<int>(128, 128));
    const unsigned char rgb[3] = {10, 200, 30};
    // Filling the whole plane leaves its four tiles constant, which is the state the copy is
    // expected to make use of.
    fill(src, Rect(src.size), rgb, PixelFormat(kRGB, ctUInt8));
    PixelPlane dst(kCMYK, ctUInt8, SizeT<int>(128, 128));
    SmartPtr<RuleConverter> rule = rgbToCmykRule();
    copy(dst, src, rule.get(), Rect(src.size), Point(0, 0));
    // 128 by 128 is four tiles, so four pixels are converted instead of 16384.
    EXPECT_EQ(rule->pixels, 4) << "one pixel per source tile";

    unsigned char cmyk[4];
    TestRule::cmyk(rgb, cmyk);
    // i moves in step with the channels of kCMYK, so cmyk[i] is the value expected in the current
    // channel.
    int i = 0;
    for (Channel c : kCMYK) {
        const DataChannel* ch = dst.channelReadOnly(c);
        for (int t = 0; t < ch->tileCount(); ++t) {
            // The right values alone are not enough: the destination tiles must also be marked
            // constant, so that later work on them can take the short way too.
            ASSERT_TRUE(ch->isTileMonotone(t)) << "channel " << int(c) << " tile " << t;
            unsigned char v = 0;
            ch->getTileMonotoneValue(t, &v);
            EXPECT_EQ(v, cmyk[i]);
        }
        ++i;
    }

    // Shifted by half a tile, the parts are still filled with the converted value.
    PixelPlane shifted = randomPlane(kCMYK, ctUInt8, SizeT<int>(160, 160), 8);
    // 160 is 128 + 32, so the shifted area ends exactly at the plane's last row and column, and
    // (159, 159) is its last pixel.
    copy(shifted, src, rule.get(), Rect(src.size), Point(32, 32));
    EXPECT_EQ(sampleAt(shifted, Channel::Cyan, 32, 32), cmyk[0]);
    EXPECT_EQ(sampleAt(shifted, Channel::Black, 159, 159), cmyk[3]);
    // Tile (1, 1) covers columns and rows 64 to 127, filled from parts of four source tiles. It
    // held random samples before, so it can be constant only if every part was replaced by the
    // same value.
    EXPECT_TRUE(shifted.channelReadOnly(Channel::Magenta)->isTileMonotone(shifted.channelReadOnly(Channel::Magenta)->tileIndex(1, 1)));
}

TEST(ConvertingCopy, OnePlaneAsSourceAndDestinationReadsTheOriginal)
{
    // RGB to RGB with the channels rotated, onto an overlapping area of the same plane.
    const PixelPlane original = randomPlane(kRGB, ctUInt8, SizeT<int>(150, 100), 9);
    PixelPlane plane(original);
    SmartPtr<RuleConverter> rotate(new RuleConverter(PixelFormat(kRGB, ctUInt8), PixelFormat(kRGB, ctUInt8)));
    // Columns 20 to 119 and rows 10 to 79 are both read and written. If a pixel were read after it
    // had been overwritten, its channels would be rotated twice.
    copy(plane, plane, rotate.get(), Rect(0, 0, 120, 80), Point(20, 10));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            // The comparison is with the untouched copy made before the call: Red must hold the
            // old Green, and Blue the old Red.
            ASSERT_EQ(sampleAt(plane, Channel::Red, x + 20, y + 10), sampleAt(original, Channel::Green, x, y))
                << x << ", " << y;
            ASSERT_EQ(sampleAt(plane, Channel::Blue, x + 20, y + 10), sampleAt(original, Channel::Red, x, y));
        }
    // (5, 5) is above and to the left of the destination area, so it must keep its value.
    EXPECT_EQ(sampleAt(plane, Channel::Red, 5, 5), sampleAt(original, Channel::Red, 5, 5));
}

TEST(ConvertingCopy, NullConverterDoesNothing)
{
    const PixelPlane src = randomPlane(kRGB, ctUInt8, SizeT<int>(40, 40), 10);
    PixelPlane dst(kCMYK, ctUInt8, SizeT<int>(40, 40));
    // The cast gives the null pointer the type of the overload that takes a converter.
    copy(dst, src, static_cast<const CMM::cProcessing*>(nullptr), Rect(src.size), Point(0, 0));
    EXPECT_EQ(samplesOf(dst, Channel::Cyan), Bytes(1600, 0));
}

TEST(ConvertedBuffers, GetDataLeavesPixelsOutsideThePlaneAndSetDataRoundTrips)
{
    const PixelPlane src = randomPlane(kRGB, ctUInt8, SizeT<int>(100, 90), 11);
    SmartPtr<RuleConverter> rule = rgbToCmykRule();
    const PixelFormat outFormat = CMM_PF2PixelFormat(rule->transformRef->outputFormat);
    // The buffer arithmetic below uses 4 bytes per pixel, so the test stops here if the layout is
    // different.
    ASSERT_EQ(outFormat.pixelSize, 4);

    // Columns run from -7 to 109 over a plane of 100, and rows from 60 to 99 over a plane of 90.
    const Rect rect(-7, 60, 110, 100);  // partly left, right and below
    // 117 pixels of 4 bytes plus 12 bytes of padding make a stride of 480. The extra bytes show
    // whether a row is written past its end.
    const unsigned stride = unsigned(rect.width() * 4 + 12);
    Bytes buffer(size_t(stride) * rect.height(), 0xCD);
    getData(src, rect, buffer.data(), stride, rule.get());
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            const unsigned char* p = buffer.data() + size_t(y - rect.top) * stride + size_t(x - rect.left) * 4;
            // Pixels outside the plane must keep the 0xCD filler, so a caller can prepare the
            // buffer with a background of its own.
            const bool inside = x >= 0 && x < 100 && y >= 0 && y < 90;
            if (!inside) {
                for (int i = 0; i < 4; ++i)
                    ASSERT_EQ(p[i], 0xCD) << "outside (" << x << ", " << y << ")";
                continue;
            }
            // The expected value is worked out from single samples of the source, without going
            // through the converter being tested.
            const unsigned char rgb[3] = {sampleAt(src, Channel::Red, x, y), sampleAt(src, Channel::Green, x, y),
                                          sampleAt(src, Channel::Blue, x, y)};
            unsigned char cmyk[4];
            TestRule::cmyk(rgb, cmyk);
            ASSERT_EQ(p[outFormat.offsets[outFormat.indexOf(Channel::Cyan)]], cmyk[0]) << x << ", " << y;
            ASSERT_EQ(p[outFormat.offsets[outFormat.indexOf(Channel::Black)]], cmyk[3]) << x << ", " << y;
        }
    // Row padding is never written.
    EXPECT_EQ(buffer[size_t(rect.width()) * 4], 0xCD);

    // setData with the same converter writes the buffer of RGB pixels converted.
    const PixelFormat inFormat = CMM_PF2PixelFormat(rule->transformRef->inputFormat);
    // The vector starts as zeros, and whatever its pixels outside the source hold has no effect:
    // the destination is also 100 by 90, so the same pixels fall outside it.
    Bytes rgbBuffer(size_t(rect.width()) * rect.height() * inFormat.pixelSize);
    getData(src, rect, rgbBuffer.data(), unsigned(rect.width() * inFormat.pixelSize), inFormat);
    const PixelPlane before = randomPlane(kCMYK, ctUInt8, SizeT<int>(100, 90), 12);
    PixelPlane dst(before);
    setData(dst, rect, rgbBuffer.data(), unsigned(rect.width() * inFormat.pixelSize), rule.get());
    // Passing the rectangle's own corner as the point maps each pixel to the same coordinates,
    // which is what getData followed by setData amounts to.
    EXPECT_TRUE(samePlanes(dst, expectedRuleCopy(before, src, rect, rect.topLeft()), kCMYK));
}

TEST(ConvertedBuffers, ConstantTileIsConvertedOnceAndFilled)
{
    PixelPlane src(kRGB, ctUInt8, SizeT<int>(64, 64));
    const unsigned char rgb[3] = {1, 2, 3};
    fill(src, Rect(src.size), rgb, PixelFormat(kRGB, ctUInt8));
    SmartPtr<RuleConverter> rule = rgbToCmykRule();
    Bytes buffer(64 * 64 * 4, 0);
    getData(src, Rect(src.size), buffer.data(), 64 * 4, rule.get());
    // The plane is exactly one constant tile, so one pixel is converted and its result is repeated
    // over the other 4095.
    EXPECT_EQ(rule->pixels, 1);
    // Compares the first pixel with the last, number 4095, which starts at byte 4 * 4095.
    EXPECT_EQ(std::memcmp(buffer.data(), buffer.data() + 4 * 4095, 4), 0);
}

// ---------------------------------------------------------------------------
// Copies that choose their converter

TEST(ChoosingCopy, SameProfileObjectCopiesPlainlyAndSharesWholePlanes)
{
    // One profile object is given to both planes, so there is nothing to convert between them.
    const CMM::cProfile::ptr_t profile = CMM::cProfile::Create_sRGB();
    PixelPlane src = randomPlane(kRGBA, ctUInt8, SizeT<int>(70, 70), 13);
    src.setProfile(profile);
    PixelPlane dst(kRGBA, ctUInt8, SizeT<int>(70, 70), profile);
    copy(dst, src, Rect(src.size), Point(0, 0));
    // The pointers are compared, not the samples: copying a whole plane is expected to make the
    // destination use the source's channel objects.
    for (Channel c : kRGBA)
        EXPECT_EQ(dst.channelReadOnly(c), src.channelReadOnly(c)) << "channel " << int(c) << " is shared";

    PixelPlane part(kRGBA, ctUInt8, SizeT<int>(70, 70), profile);
    // A part of a plane can't be shared, so its samples are copied. The last pixel of the
    // rectangle, (59, 59), is 54 further than (5, 5) each way and lands at (63, 55).
    copy(part, src, Rect(5, 5, 60, 60), Point(9, 1));
    EXPECT_EQ(sampleAt(part, Channel::Red, 9, 1), sampleAt(src, Channel::Red, 5, 5));
    EXPECT_EQ(sampleAt(part, Channel::Alpha, 63, 55), sampleAt(src, Channel::Alpha, 59, 59));
}

TEST(ChoosingCopy, MixedColourTypesAreCopiedPlainlyDespiteOtherProfiles)
{
    PixelPlane src = randomPlane(kRGB, ctUInt8, SizeT<int>(30, 30), 14);
    src.addChannel(Channel::Green, ctUInt16);  // now R 8-bit, G 16-bit, B 8-bit
    // The profiles come from two separate calls, unlike the previous test, where both planes were
    // given the same pointer.
    src.setProfile(CMM::cProfile::Create_sRGB());
    PixelPlane dst(kRGB, ctUInt8, SizeT<int>(30, 30), CMM::cProfile::Create_sRGB());
    copy(dst, src, Rect(src.size), Point(0, 0));
    // Green is 16-bit in the source and 8-bit in the destination; samePlanes reads both at 8 bits,
    // so the reduced values are what is compared.
    EXPECT_TRUE(samePlanes(dst, src, kRGB));
}

// A converter of the colour engine between two layouts, or skip the test.
#define REQUIRE_CONVERTER(name, ...)                                                                  \
    const SmartPtr<CMM::cProcessing> name = GetProcessingCMM(__VA_ARGS__);                            \
    if (!name)                                                                                        \
        GTEST_SKIP() << "the colour engine made no converter (registry or engine not available)";

TEST(ChoosingCopy, RgbWithAlphaIntoCmykConvertsColoursAndCopiesAlpha)
{
    const PixelPlane src = randomPlane(kRGBA, ctUInt8, SizeT<int>(150, 90), 15);
    // The macro declares direct in the test's own scope, and its skip returns from the test, so it
    // has to stand in the test body. The converter covers the colour channels only, which is why
    // Alpha is checked separately below.
    REQUIRE_CONVERTER(direct, PixelFormat(kRGB, ctUInt8), CMM::cProfile::ptr_t(), PixelFormat(kCMYK, ctUInt8),
                      CMM::cProfile::ptr_t());
    // The format words may be reached through either of two members, so both are tried,
    // transformRef first.
    const PixelFormat in = CMM_PF2PixelFormat(direct->transformRef ? direct->transformRef->inputFormat
                                                                   : direct->transform->inputFormat);
    const PixelFormat out = CMM_PF2PixelFormat(direct->transformRef ? direct->transformRef->outputFormat
                                                                    : direct->transform->outputFormat);

    // The first point lies on a tile border and the second does not. With (19, 70) the area ends
    // at column 169 and row 160, still inside the 180 by 170 destination.
    for (const Point p : {Point(0, 0), Point(19, 70)}) {
        PixelPlane dst(kCMYKA, ctUInt8, SizeT<int>(180, 170));
        copy(dst, src, Rect(src.size), p);

        // The same pixels converted directly, all at once.
        Bytes pixels(size_t(150) * 90 * in.pixelSize);
        getData(src, Rect(src.size), pixels.data(), unsigned(150 * in.pixelSize), in);
        Bytes converted(size_t(150) * 90 * out.pixelSize);
        direct->DoTransform(pixels.data(), converted.data(), 150 * 90);
        Bytes got(converted.size());
        // The destination is read in the converter's own output layout, so its bytes can be
        // compared one by one with those converted directly.
        getData(dst, Rect(p.x, p.y, p.x + 150, p.y + 90), got.data(), unsigned(150 * out.pixelSize), out);
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], converted[i]) << "point (" << p.x << ", " << p.y << ") pixel " << i / out.pixelSize;
        // Alpha must arrive unchanged. It is sampled on a grid because each sampleAt call reads a
        // single pixel.
        for (int y = 0; y < 90; y += 7)
            for (int x = 0; x < 150; x += 3)
                ASSERT_EQ(sampleAt(dst, Channel::Alpha, x + p.x, y + p.y), sampleAt(src, Channel::Alpha, x, y));
    }
}

TEST(ChoosingCopy, RegionFormConvertsEachRectangle)
{
    const PixelPlane src = randomPlane(kRGB, ctUInt8, SizeT<int>(120, 120), 16);
    // The converter is not used any further here; it decides whether the test can run, since both
    // copies below choose their own.
    REQUIRE_CONVERTER(direct, PixelFormat(kRGB, ctUInt8), CMM::cProfile::ptr_t(), PixelFormat(kCMYK, ctUInt8),
                      CMM::cProfile::ptr_t());
    Region region;
    region.add(Rect(0, 0, 30, 30));
    region.add(Rect(70, 65, 120, 100));
    // The offset is added to the coordinates of each rectangle, unlike the point of the rectangle
    // form, which is the destination corner itself. The rectangle at (70, 65) therefore goes to
    // (73, 70).
    const Point offset(3, 5);
    PixelPlane viaRegion(kCMYK, ctUInt8, SizeT<int>(130, 130));
    copy(viaRegion, src, region, offset);
    PixelPlane viaRects(kCMYK, ctUInt8, SizeT<int>(130, 130));
    // Builds the comparison from the rectangle form, turning the offset into a destination corner
    // for each rectangle of the region.
    for (const Rect& r : region)
        copy(viaRects, src, r, Point(r.left + offset.x, r.top + offset.y));
    EXPECT_TRUE(samePlanes(viaRegion, viaRects, kCMYK));
    // Without this check the comparison above would also pass if neither copy had written
    // anything.
    EXPECT_NE(samplesOf(viaRegion, Channel::Cyan), Bytes(130 * 130, 0));
    // Destination (50, 50) corresponds to source (47, 45), which lies in neither rectangle.
    EXPECT_EQ(sampleAt(viaRegion, Channel::Cyan, 50, 50), 0) << "outside the region";
}

} // namespace

} // namespace PlaneTransfersCMMTestFile
