// The texture cache entry: formats, modes and words for every kind of
// pyramid, and its texels against values computed here.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "cmm/CIEColor.h"
#include "cmm/cGammaTable.h"
#include "datastorage/colorbridge/CMMPixelFormat.h"
#include "datastorage/colorbridge/ManagerCMM.h"
#include "datastorage/core/simd/InstructionTraits.h"
#include "datastorage/planes/DataPyramid.h"
#include "gpu/TextureCacheEntry.h"
#include "tests/common/LogCapture.h"

namespace CacheEntryTestFile {

using namespace Ombri;
using namespace Ombri::GPU;
using namespace Ombri::DataStorage;
using Detail::RectT;
using Detail::SizeT;
using Entry = cTextureGrid::sCacheEntry;

namespace {

// The same-profile cases look up one name twice, once for the pyramid and once for the display,
// and expect mode 0 from it.
SmartPtr<CMM::cProfile> named(const char* name)
{
    return ManagerCMM_Profile()->Get(QString::fromLatin1(name));
}

// A second sRGB profile object: equal contents, another object.
SmartPtr<CMM::cProfile> otherRGB()
{
    // The static local is created on the first call and then handed out again, so the calls share
    // one object that is still distinct from what named("*sRGB") gives. That difference is what
    // the mode 1 cases rest on.
    static SmartPtr<CMM::cProfile> p = CMM::cProfile::Create_sRGB();
    return p;
}

// A 200x150 pyramid of `channels` (8-bit unless `type`) whose sample of
// channel entry e at (x, y) is `sample(e, x, y)`.
std::unique_ptr<DataPyramid> makePyramid(std::initializer_list<Channel> channels, const SmartPtr<CMM::cProfile>& profile,
                                         ChannelType type = ctUInt8, int w = 200, int h = 150)
{
    // Entries are added in the order of `channels`, and the tests count on that: for red, green,
    // blue, alpha, e = 1 in the sample pattern means green.
    PixelFormat format;
    for (Channel c : channels)
        format.addChannel(c, type);
    std::unique_ptr<DataPyramid> p(new DataPyramid(format, SizeT<int>(w, h), profile));
    // The samples are interleaved with no padding between rows, which is why the row pitch given
    // to setData below is exactly w * pixelSize.
    std::vector<unsigned char> data(size_t(w) * size_t(h) * size_t(format.pixelSize));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int e = 0; e < format.count; ++e) {
                // Row, then column, then the entry's byte offset inside the pixel. Taking the
                // offset from the format keeps this right for two- and four-byte samples too.
                unsigned char* s = data.data() + (size_t(y) * size_t(w) + size_t(x)) * size_t(format.pixelSize) +
                                   size_t(format.offsets[e]);
                // The pattern wraps at 256 and differs between neighbouring pixels and channels,
                // so a shifted or swapped texel shows up. Entry 1 at (10, 20) gives 30 + 100 + 60
                // = 190; entry 0 at (100, 0) gives 300, stored as 44. sample8 repeats this
                // formula, so change both together.
                const unsigned v = unsigned(x * 3 + y * 5 + e * 60) & 0xFFu;
                if (type == ctUInt8) {
                    *s = static_cast<unsigned char>(v);
                } else if (type == ctUInt16) {
                    // Multiplying by 257 puts the byte in both halves of the word: 190 becomes
                    // 0xBEBE and 255 becomes 0xFFFF. Scaling back to 8 bits can then be exact, and
                    // WiderSamplesBecomeEightBits allows no error for this type.
                    const uint16_t v16 = static_cast<uint16_t>(v * 257u);
                    std::memcpy(s, &v16, 2);
                } else {
                    // Float samples run from 0 to 1. They are copied with memcpy because the
                    // destination is a plain byte buffer, not an array of floats.
                    const float f = float(v) / 255.0f;
                    std::memcpy(s, &f, 4);
                }
            }
    setData(*p, RectT<int>(0, 0, w, h), data.data(), unsigned(w * format.pixelSize), format);
    return p;
}

// The expected 8-bit sample, worked out apart from the pyramid so that the tests compare with
// arithmetic and not with data read back. It must stay equal to the pattern written by
// makePyramid.
unsigned char sample8(int e, int x, int y)
{
    return static_cast<unsigned char>(unsigned(x * 3 + y * 5 + e * 60) & 0xFFu);
}

// One row of the mode table. The pyramid and the display profile are held as functions, so
// building the table creates neither; they come into being when the test body calls them.
struct ModeCase {
    const char* name;
    std::function<std::unique_ptr<DataPyramid>()> pyramid;
    ChannelSet displayed;
    std::function<SmartPtr<CMM::cProfile>()> display;
    eTexFormat format;
    unsigned mode;
    // Whether outputWord is expected to be non-zero; its exact value is not checked.
    bool words;
};

class CacheEntryModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(CacheEntryModeTest, FormatModeWords)
{
    const ModeCase& c = GetParam();
    // The entry is given a raw pointer to the pyramid. Declaring the pyramid first means it is
    // destroyed after the local entry reference; the other tests keep the same order.
    std::unique_ptr<DataPyramid> p = c.pyramid();
    // Capture starts after the pyramid is built and before the entry is, so messages from the
    // entry's constructor are counted and those from building the pyramid are not.
    OmbriTest::LogCapture log;
    SmartPtr<Entry> e(new Entry(p.get(), c.displayed, c.display()));
    EXPECT_EQ(e->textureFormat, c.format);
    EXPECT_EQ(e->mode, c.mode);
    EXPECT_EQ(e->outputWord != 0, c.words);
    // An unsupported source must log exactly one critical message, with its trailing newline; a
    // supported one must log none.
    if (c.format == NoFormat)
        EXPECT_EQ(log.criticals(), QStringList("Unsupported channel set format\n"));
    else
        EXPECT_TRUE(log.criticals().isEmpty()) << log.criticals().join("|").toStdString();
}

const ChannelSet kRGB{Channel::Red, Channel::Green, Channel::Blue};

// In these cases a colour image gives BGRA8 with alpha and BGRX8 without, and mode 1 when the
// display profile is another object. A single displayed channel gives L8, or LA8 with alpha, and
// stays at mode 0 even with another display profile. Output words go with the BGRA8 and BGRX8
// rows. The last argument turns `name` into the test name, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, CacheEntryModeTest,
    ::testing::Values(
        ModeCase{"RGBAlphaOtherProfile",
                 [] { return makePyramid({Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, named("*sRGB")); },
                 kRGB, otherRGB, BGRA8, 1, true},
        ModeCase{"RGBAlphaSameProfile",
                 [] { return makePyramid({Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, named("*sRGB")); },
                 kRGB, [] { return named("*sRGB"); }, BGRA8, 0, true},
        ModeCase{"RGBSameProfile", [] { return makePyramid({Channel::Red, Channel::Green, Channel::Blue}, named("*sRGB")); },
                 kRGB, [] { return named("*sRGB"); }, BGRX8, 0, true},
        ModeCase{"RGBOtherProfile", [] { return makePyramid({Channel::Red, Channel::Green, Channel::Blue}, named("*sRGB")); },
                 kRGB, otherRGB, BGRX8, 1, true},
        ModeCase{"GreenAlone", [] { return makePyramid({Channel::Red, Channel::Green, Channel::Blue}, named("*sRGB")); },
                 ChannelSet{Channel::Green}, otherRGB, L8, 0, false},
        ModeCase{"GreenAloneWithAlpha",
                 [] { return makePyramid({Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, named("*sRGB")); },
                 ChannelSet{Channel::Green}, otherRGB, LA8, 0, false},
        ModeCase{"CyanAlone",
                 [] { return makePyramid({Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black}, named("*CMYK")); },
                 ChannelSet{Channel::Cyan}, otherRGB, L8, 0, false},
        ModeCase{"CMYKToDisplay",
                 [] { return makePyramid({Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black}, named("*CMYK")); },
                 ChannelSet{Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black}, otherRGB, BGRX8, 1, true},
        ModeCase{"CMYKWithoutProfileUsesStandard",
                 [] { return makePyramid({Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black}, nullptr); },
                 ChannelSet{Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black}, otherRGB, BGRX8, 1, true},
        ModeCase{"LabWithoutProfileUsesStandard", [] { return makePyramid({Channel::L, Channel::A, Channel::B}, nullptr); },
                 ChannelSet{Channel::L, Channel::A, Channel::B}, otherRGB, BGRX8, 1, true},
        ModeCase{"LabBHidden", [] { return makePyramid({Channel::L, Channel::A, Channel::B}, named("*Lab")); },
                 ChannelSet{Channel::L, Channel::A}, otherRGB, BGRX8, 1, true},
        ModeCase{"GrayNeverManaged", [] { return makePyramid({Channel::Gray}, named("*Gray22")); },
                 ChannelSet{Channel::Gray}, otherRGB, L8, 0, false},
        ModeCase{"GrayAlpha", [] { return makePyramid({Channel::Gray, Channel::Alpha}, named("*Gray22")); },
                 ChannelSet{Channel::Gray}, otherRGB, LA8, 0, false},
        ModeCase{"MaskAlone", [] { return makePyramid({Channel::Mask}, nullptr); }, ChannelSet(), otherRGB, A8, 0, false},
        ModeCase{"AlphaWithMask", [] { return makePyramid({Channel::Alpha, Channel::Mask}, nullptr); }, ChannelSet(),
                 otherRGB, A8, 0, false},
        ModeCase{"NoLevels", [] { return std::unique_ptr<DataPyramid>(new DataPyramid()); }, kRGB, otherRGB, NoFormat, 0,
                 false}),
    [](const ::testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.name); });

// Reads a rectangle through the entry into a buffer prefilled with a marker,
// rows wider than the texels; checks the bytes past each row are untouched.
std::vector<unsigned char> read(Entry& e, int level, const RectT<int>& r, int* pitchOut)
{
    const int px = e.texelFormat.pixelSize;
    // Five extra bytes make the pitch differ from the packed row size and not a multiple of four:
    // 80 BGRA texels give 80 * 4 + 5 = 325. Code that ignores the pitch would misplace the second
    // row.
    const int pitch = r.width() * px + 5;
    std::vector<unsigned char> buf(size_t(pitch) * size_t(r.height()), 0xCD);
    // EXPECT is used here because the ASSERT macros need a function returning void. A failed read
    // is reported and the caller carries on with the marker bytes.
    EXPECT_TRUE(e.GetData(level, r, buf.data(), unsigned(pitch)));
    for (int y = 0; y < r.height(); ++y)
        for (int i = r.width() * px; i < pitch; ++i)
            EXPECT_EQ(buf[size_t(y) * size_t(pitch) + size_t(i)], 0xCD);
    *pitchOut = pitch;
    // The padding still holds the marker, so two results for the same rectangle can be compared as
    // whole vectors.
    return buf;
}

// Reads a converted rectangle from the entry, then runs the same source pixels through the entry's
// own processor row by row and expects identical bytes. This checks how pixels are gathered, tiled
// and placed; the processor's colour arithmetic is not judged here.
TEST(CacheEntryData, ConvertedTexelsMatchTheBridgeConverter)
{
    std::unique_ptr<DataPyramid> p =
        makePyramid({Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, named("*sRGB"));
    // A display profile that really changes colours: wide-gamut primaries,
    // gamma 2.2.
    CMM::sCIExyY white(0.3127f, 0.3290f, 1.0f);
    const CMM::sCIExyYTriple primaries{{0.64f, 0.33f, 1.0f}, {0.21f, 0.71f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    CMM::cGammaTable curve;
    float gamma = 2.2f;
    curve.Build(1024, 1, &gamma);
    const CMM::cGammaTable curves[3] = {curve, curve, curve};
    SmartPtr<CMM::cProfile> wide = CMM::cProfile::CreateRGB(&white, &primaries, curves);
    ASSERT_TRUE(wide);
    SmartPtr<Entry> e(new Entry(p.get(), kRGB, wide));
    // Mode 1 with a processor is a precondition: the loop below calls the processor directly.
    ASSERT_EQ(e->mode, 1u);
    ASSERT_TRUE(e->processor);
    const RectT<int> r(60, 10, 140, 80); // across tile edges
    int pitch = 0;
    const std::vector<unsigned char> got = read(*e, 0, r, &pitch);
    // The same pixels through the converter, packed as the pyramid's format.
    const PixelFormat src = p->level(0).pixelFormat(cfColor | cfAuxiliary);
    // One row of scratch on each side, four bytes per pixel: four 8-bit source channels go in and
    // one BGRA texel comes out.
    std::vector<unsigned char> in(size_t(r.width()) * 4), out(size_t(r.width()) * 4);
    int differences = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        getData(p->level(0), RectT<int>(r.left, y, r.right, y + 1), in.data(), unsigned(in.size()), src);
        e->processor->DoTransform(in.data(), out.data(), r.width());
        // Counts rows that differ, not texels. The comparison covers out.size() = 80 * 4 = 320
        // bytes, so the five marker bytes at the end of each row are left out.
        differences += std::memcmp(out.data(), got.data() + size_t(y - r.top) * size_t(pitch), out.size()) != 0;
    }
    EXPECT_EQ(differences, 0);
    // The conversion is real: some texel differs from a plain swizzle.
    int changed = 0;
    // Byte 2 of a BGRA texel is red, and entry 0 of the source is red. Without a conversion the
    // two would agree along this whole first row and the count would be 0.
    for (int x = 0; x < r.width(); ++x)
        changed += got[size_t(x) * 4 + 2] != sample8(0, r.left + x, r.top);
    EXPECT_GT(changed, 0);
}

TEST(CacheEntryData, ConvertedOnceAndAgainAfterAPartialDirty)
{
    std::unique_ptr<DataPyramid> p =
        makePyramid({Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, named("*sRGB"));
    // The separate sRGB object forces mode 1, and so a converted copy, while the colours stay
    // close to the source. The test is about when conversion happens, not about its values.
    SmartPtr<Entry> e(new Entry(p.get(), kRGB, otherRGB()));
    ASSERT_EQ(e->mode, 1u);
    const RectT<int> r(0, 0, 64, 64);
    int pitch = 0;
    // This first read fills the converted copy that the later reads are compared with.
    const std::vector<unsigned char> first = read(*e, 0, r, &pitch);
    // The source changes behind the entry's back: the converted copy stands.
    const unsigned char white[4] = {255, 255, 255, 255};
    const PixelFormat f = p->level(0).pixelFormat(cfColor | cfAuxiliary);
    fill(*p, RectT<int>(0, 0, 32, 32), white, f);
    EXPECT_EQ(read(*e, 0, r, &pitch), first);
    // A new transaction with the changed region: converted again.
    p->changedRegion.clear();
    // The region is cleared and set before SourcePartialDirty is called, so that the call finds
    // just the 32x32 square that was filled.
    p->changedRegion.add(RectT<int>(0, 0, 32, 32));
    // The number stands for the transaction. Its value is arbitrary, but the second call below
    // must pass the same one to be taken as a repeat.
    e->SourcePartialDirty(7);
    const std::vector<unsigned char> second = read(*e, 0, r, &pitch);
    EXPECT_NE(second, first);
    // Byte 0 is the blue of texel (0, 0), which lies inside the filled square. The pattern had put
    // 2 * 60 = 120 there in the source.
    EXPECT_EQ(second[0], 255);
    // The same transaction again changes nothing.
    const unsigned char black[4] = {0, 0, 0, 255};
    fill(*p, RectT<int>(0, 0, 32, 32), black, f);
    // The source is black by now, yet the read must still return the white result: a repeated
    // transaction number does not make the entry convert again.
    e->SourcePartialDirty(7);
    EXPECT_EQ(read(*e, 0, r, &pitch), second);
}

// A source tile whose samples are all equal becomes, in the converted copy,
// the shared constant tile of its converted value in every written channel,
// even when only part of it was asked for; a tile with varying samples does
// not. Hidden entries count as uniform (their input is fixed).
TEST(CacheEntryData, UniformSourceTileStaysUniformWhenConverted)
{
    struct Case {
        const char* name;
        std::unique_ptr<DataPyramid> (*make)();
        ChannelSet displayed;
        std::vector<Channel> filled; // channels made uniform on tile (1, 0)
        // One byte per channel, in the order of `filled`, because the fill format is built from
        // that list.
        std::vector<unsigned char> value;
    };
    const Case cases[] = {
        {"RGB", [] { return makePyramid({Channel::Red, Channel::Green, Channel::Blue}, named("*sRGB")); }, kRGB,
         {Channel::Red, Channel::Green, Channel::Blue}, {200, 100, 50}},
        {"RGBAlpha",
         [] { return makePyramid({Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, named("*sRGB")); }, kRGB,
         {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, {30, 220, 90, 128}},
        {"LabBHidden", [] { return makePyramid({Channel::L, Channel::A, Channel::B}, named("*Lab")); },
         ChannelSet{Channel::L, Channel::A},
         {Channel::L, Channel::A}, {160, 90}},
    };
    const int uniformTile = 1, varyingTile = 0; // tiles (1, 0) and (0, 0) of the level
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DataPyramid> p = c.make();
        PixelFormat f;
        for (Channel ch : c.filled)
            f.addChannel(ch, ctUInt8);
        // The fill comes before the entry is created, so the first conversion already sees the
        // uniform tile. For LabBHidden the B channel is not filled and keeps varying; the
        // converted tile must be uniform all the same, since B is hidden.
        fill(*p, RectT<int>(64, 0, 128, 64), c.value.data(), f);
        SmartPtr<Entry> e(new Entry(p.get(), c.displayed, otherRGB()));
        ASSERT_EQ(e->mode, 1u);
        // Part of each tile only: the rest of the uniform tile is still dirty.
        int pitch = 0;
        // Columns 40 to 63 lie in tile 0 and columns 64 to 99 in tile 1, so the read takes 24
        // columns of the varying tile and 36 of the uniform one.
        const RectT<int> r(40, 10, 100, 40);
        const std::vector<unsigned char> got = read(*e, 0, r, &pitch);
        // The converted plane is looked at after the read, because reading is what converts the
        // tiles.
        const PixelPlane& plane = e->converted.levels[0].plane;
        const PixelFormat out = plane.pixelFormat(cfAll);
        ASSERT_GT(out.count, 2);
        const int px = e->texelFormat.pixelSize;
        for (int k = 0; k < out.count; ++k) {
            const Channel ch = out.entries[k].channel;
            SCOPED_TRACE(int(ch));
            const DataChannel* converted = plane.channelReadOnly(ch);
            ASSERT_NE(converted, nullptr);
            EXPECT_FALSE(converted->isTileMonotone(varyingTile));
            ASSERT_TRUE(converted->isTileMonotone(uniformTile));
            unsigned char v = 0;
            converted->getTileMonotoneValue(uniformTile, &v);
            // The very tile the constant-tile cache hands out for that value.
            DataChannel probe(SizeT<int>(64, 64), ctUInt8);
            probe.tileFill(0, &v);
            // Pointers are compared, not samples: equal contents would not prove that the tile is
            // shared.
            EXPECT_EQ(converted->tileAt(uniformTile).get(), probe.tileAt(0).get());
            // The texels of the requested part of that tile carry the value.
            const int at = e->texelFormat.indexOf(ch);
            ASSERT_GE(at, 0);
            const int offset = e->texelFormat.offsets[at];
            // A sparse grid of texels is enough here. Columns start at 64 - 40 = 24, the first one
            // inside the uniform tile.
            for (int y = 0; y < r.height(); y += 7)
                for (int x = 64 - r.left; x < r.width(); x += 5)
                    ASSERT_EQ(got[size_t(y) * size_t(pitch) + size_t(x * px + offset)], v) << x << "," << y;
        }
        // The value is the converter's answer for the source pixel.
        if (c.displayed == p->level(0).channelSet(cfColor)) {
            // This part runs when the displayed set equals the level's colour channels. With a
            // hidden channel the processor's input is not the stored pixel, so feeding it the raw
            // pixel would give another answer.
            const PixelFormat src = p->level(0).pixelFormat(cfColor | cfAuxiliary);
            std::vector<unsigned char> in(size_t(src.pixelSize)), conv(8);
            // Pixel (80, 20) is inside the uniform tile. In the buffer read from (40, 10) it sits
            // at row 10, column 40, which is where the comparison below looks.
            getData(p->level(0), RectT<int>(80, 20, 81, 21), in.data(), unsigned(in.size()), src);
            e->processor->DoTransform(in.data(), conv.data(), 1);
            EXPECT_EQ(std::memcmp(conv.data(), got.data() + size_t(10) * size_t(pitch) + size_t(80 - r.left) * size_t(px),
                                  size_t(px)),
                      0);
        }
    }
}

TEST(CacheEntryData, DirectTexels)
{
    struct Case {
        const char* name;
        // The arrays behind these lists live as long as `cases`, because each element is
        // brace-initialised as an aggregate. A copy of a Case kept for longer would be left with a
        // dangling list.
        std::initializer_list<Channel> channels;
        ChannelSet displayed;
        // Expected texel byte b of pixel (x, y).
        std::function<int(int b, int x, int y)> texel;
    };
    // For BGR texels, byte b comes from source entry 2 - b, so byte 0 is blue. The unused fourth
    // byte and a hidden red are expected as 0. Cyan shown alone is inverted, so an ink sample of
    // 190 gives 65, and full ink is black.
    const Case cases[] = {
        {"RGBSameProfileBGRX", {Channel::Red, Channel::Green, Channel::Blue}, kRGB,
         [](int b, int x, int y) { return b == 3 ? 0 : sample8(2 - b, x, y); }},
        {"RedHidden", {Channel::Red, Channel::Green, Channel::Blue}, ChannelSet{Channel::Green, Channel::Blue},
         [](int b, int x, int y) { return b >= 2 ? 0 : sample8(2 - b, x, y); }},
        {"GreenAloneWithAlpha", {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, ChannelSet{Channel::Green},
         [](int b, int x, int y) { return b == 0 ? sample8(1, x, y) : sample8(3, x, y); }},
        {"CyanAlone", {Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black}, ChannelSet{Channel::Cyan},
         [](int, int x, int y) { return 255 - sample8(0, x, y); }},
        {"Gray", {Channel::Gray}, ChannelSet{Channel::Gray}, [](int, int x, int y) { return sample8(0, x, y); }},
        {"AlphaWithMask", {Channel::Alpha, Channel::Mask}, ChannelSet(), [](int, int x, int y) { return sample8(0, x, y); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool cmyk = *c.channels.begin() == Channel::Cyan;
        std::unique_ptr<DataPyramid> p = makePyramid(c.channels, cmyk ? named("*CMYK") : named("*sRGB"));
        // The display profile matches the source for the non-CMYK cases. The cyan case gets a
        // different one and must still end up in mode 0, because one channel is shown alone.
        SmartPtr<Entry> e(new Entry(p.get(), c.displayed, cmyk ? otherRGB() : named("*sRGB")));
        ASSERT_EQ(e->mode, 0u);
        const RectT<int> r(50, 20, 130, 90);
        int pitch = 0;
        const std::vector<unsigned char> got = read(*e, 0, r, &pitch);
        const int px = e->texelFormat.pixelSize;
        int wrong = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                for (int b = 0; b < px; ++b)
                    wrong += got[size_t(y - r.top) * size_t(pitch) + size_t(x - r.left) * size_t(px) + size_t(b)] !=
                             c.texel(b, x, y);
        EXPECT_EQ(wrong, 0);
    }
}

// Direct texels of 8-bit pyramids (BGRA, BGRX, one channel, channel with
// alpha) against the general packing of the level in the texel format, over
// odd sizes, tile edges and the level's right and bottom edge nodes, on the
// scalar and the vector tier.
TEST(CacheEntryData, DirectTexelsEqualTheGeneralPacking)
{
    struct Case {
        const char* name;
        std::initializer_list<Channel> channels;
        ChannelSet displayed;
        eTexFormat format;
    };
    const Case cases[] = {
        {"RGBA", {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, kRGB, BGRA8},
        {"RGB", {Channel::Red, Channel::Green, Channel::Blue}, kRGB, BGRX8},
        {"GreenAlone", {Channel::Red, Channel::Green, Channel::Blue}, ChannelSet{Channel::Green}, L8},
        {"GreenAloneWithAlpha", {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, ChannelSet{Channel::Green},
         LA8},
    };
    // With 64-pixel tiles, a 200x150 level ends in a column 8 pixels wide and a row 22 pixels
    // high. The rectangles include the whole level, single pixels at two opposite corners, a
    // square across the meeting point of four tiles, and widths that are not multiples of a vector
    // length.
    const RectT<int> rects[] = {
        RectT<int>(0, 0, 200, 150),   RectT<int>(0, 0, 1, 1),       RectT<int>(63, 63, 66, 66),
        RectT<int>(5, 7, 134, 70),    RectT<int>(128, 128, 200, 150), RectT<int>(192, 0, 200, 150),
        RectT<int>(199, 149, 200, 150), RectT<int>(1, 64, 18, 150), RectT<int>(17, 3, 200, 4),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DataPyramid> p = makePyramid(c.channels, named("*sRGB"));
        SmartPtr<Entry> e(new Entry(p.get(), c.displayed, named("*sRGB")));
        ASSERT_EQ(e->mode, 0u);
        ASSERT_EQ(e->textureFormat, c.format);
        const int px = e->texelFormat.pixelSize;
        for (const int tier : {int(DataStorage::Simd::isScalar), int(DataStorage::Simd::isSSE2)}) {
            // The limit object lives for one pass of this loop, so the reads and the reference
            // packing inside it run under the same tier.
            DataStorage::Simd::ScopedTierLimit limit(tier);
            for (const RectT<int>& r : rects) {
                SCOPED_TRACE(testing::Message() << "tier " << tier << " rect " << r.left << "," << r.top << " "
                                                << r.width() << "x" << r.height());
                int pitch = 0;
                const std::vector<unsigned char> got = read(*e, 0, r, &pitch);
                // Starts at zero so that a byte getData leaves alone, if there is one, is expected
                // to be 0. The padding differs from the marker in `got` and is not compared.
                std::vector<unsigned char> want(got.size(), 0);
                getData(p->level(0), r, want.data(), unsigned(pitch), e->texelFormat);
                int wrong = 0;
                for (int y = 0; y < r.height() && wrong == 0; ++y)
                    for (int i = 0; i < r.width() * px; ++i) {
                        const size_t at = size_t(y) * size_t(pitch) + size_t(i);
                        if (got[at] != want[at]) {
                            ADD_FAILURE() << "first difference at texel (" << r.left + i / px << ", " << r.top + y
                                          << ") byte " << i % px << ": " << int(got[at]) << " != " << int(want[at]);
                            // Ends the outer loop as well, so a bad rectangle reports its first
                            // difference and not thousands.
                            ++wrong;
                            break;
                        }
                    }
            }
        }
    }
}

TEST(CacheEntryData, WiderSamplesBecomeEightBits)
{
    for (ChannelType type : {ctUInt16, ctFloat}) {
        SCOPED_TRACE(type);
        // The level is 100x70, so the rectangle read below reaches its right and bottom edges.
        std::unique_ptr<DataPyramid> p = makePyramid({Channel::Gray, Channel::Alpha}, named("*Gray22"), type, 100, 70);
        SmartPtr<Entry> e(new Entry(p.get(), ChannelSet{Channel::Gray}, otherRGB()));
        ASSERT_EQ(e->textureFormat, LA8);
        int pitch = 0;
        const RectT<int> r(30, 10, 100, 70);
        const std::vector<unsigned char> got = read(*e, 0, r, &pitch);
        // Byte 0 is gray and byte 1 is alpha, matching the entry numbers of sample8. The 16-bit
        // case must be exact; the float case may be off by one from rounding.
        int wrong = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                for (int b = 0; b < 2; ++b)
                    wrong += std::abs(int(got[size_t(y - r.top) * size_t(pitch) + size_t(x - r.left) * 2 + size_t(b)]) -
                                      int(sample8(b, x, y))) > (type == ctFloat ? 1 : 0);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(CacheEntryData, FloatInksSaturate)
{
    PixelFormat f;
    f.addChannel(Channel::Cyan, ctFloat);
    f.addChannel(Channel::Magenta, ctFloat);
    f.addChannel(Channel::Yellow, ctFloat);
    f.addChannel(Channel::Black, ctFloat);
    DataPyramid p(f, SizeT<int>(4, 1), named("*CMYK"));
    // Four pixels of four inks, with cyan first in each: -0.5, 1.5, 0.25 and 0. The pitch of 64
    // passed below is 4 pixels * 4 inks * 4 bytes.
    const float values[16] = {-0.5f, 0, 0, 0, 1.5f, 0, 0, 0, 0.25f, 0, 0, 0, 0.0f, 0, 0, 0};
    setData(p, RectT<int>(0, 0, 4, 1), values, 64, f);
    SmartPtr<Entry> e(new Entry(&p, ChannelSet{Channel::Cyan}, otherRGB()));
    // The starting values differ from the expected results, so a texel that was not written is
    // noticed.
    unsigned char out[4] = {1, 2, 3, 4};
    ASSERT_TRUE(e->GetData(0, RectT<int>(0, 0, 4, 1), out, 4));
    // Ink is clamped to 0..1 and then inverted: -0.5 counts as 0 and gives 255, 1.5 counts as 1
    // and gives 0, and 0.25 gives 0.75 * 255, about 191.
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 191);
    EXPECT_EQ(out[3], 255);
}

TEST(CacheEntryData, LabWithoutTransformLeavesNoStaleBytes)
{
    std::unique_ptr<DataPyramid> p = makePyramid({Channel::L, Channel::A, Channel::B}, named("*Lab"));
    // With a null display profile the entry stays in mode 0, so there are no converted colours to
    // deliver.
    SmartPtr<Entry> e(new Entry(p.get(), ChannelSet{Channel::L, Channel::A, Channel::B}, nullptr));
    ASSERT_EQ(e->mode, 0u);
    int pitch = 0;
    const std::vector<unsigned char> got = read(*e, 0, RectT<int>(0, 0, 10, 10), &pitch);
    // Ten texels of four bytes make 40 bytes a row. The buffer was prefilled with 0xCD, so zeros
    // prove that the entry wrote them.
    for (int y = 0; y < 10; ++y)
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(got[size_t(y * pitch + i)], 0);
}

TEST(CacheEntryData, IndexedThroughPalette)
{
    SharedPtr<DataPalette> palette(new DataPalette());
    palette->count = 2;
    // Palette entries are words with alpha in the top byte, then red, green and blue. The second
    // has alpha 0x80, so the test also sees whether palette alpha reaches the texel.
    palette->entries[0] = 0xFF112233u;
    palette->entries[1] = 0x80445566u;
    DataPyramid p(palette, SizeT<int>(4, 2), named("*sRGB"));
    PixelFormat f;
    f.addChannel(Channel::Indexed, ctUInt8);
    const unsigned char idx[8] = {0, 1, 0, 1, 1, 1, 0, 0};
    setData(p, RectT<int>(0, 0, 4, 2), idx, 4, f);
    SmartPtr<Entry> e(new Entry(&p, ChannelSet{Channel::Indexed}, named("*sRGB")));
    EXPECT_EQ(e->textureFormat, BGRA8);
    EXPECT_EQ(e->mode, 0u);
    unsigned out[8] = {};
    // The pitch is 4 texels * 4 bytes = 16, so out[4] is the first texel of the second row, where
    // the index is 1.
    ASSERT_TRUE(e->GetData(0, RectT<int>(0, 0, 4, 2), out, 16));
    EXPECT_EQ(out[0], 0xFF112233u);
    EXPECT_EQ(out[1], 0x80445566u);
    EXPECT_EQ(out[4], 0x80445566u);
}

} // namespace

} // namespace CacheEntryTestFile
