// The crop application: checkCrop and applyCrop over 8-bit, 16-bit and float
// planes in Gray, RGB, CMYK and Lab with and without alpha, compared with
// results computed plainly here; the image's own white outside the source,
// every channel following a rotation, and the refusals that must come before
// anything is allocated or changed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "crop/CropTool.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "document/TransformKernels.h"

namespace OmbriTest {
namespace CropToolTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;

// One parameter of the suite below. The name ends up in the test names, so it has to be unique and
// made of letters and digits.
struct Kind {
    std::string name;
    ColorSpace space;
    ChannelType type;
    bool alpha;
};

std::vector<Kind> allKinds()
{
    // Crosses four colour spaces with three sample types and alpha off or on, which gives 24 kinds
    // named like "CMYK16A".
    std::vector<Kind> k;
    const struct {
        const char* n;
        ColorSpace s;
    } spaces[] = {{"Gray", ColorSpace::Gray}, {"RGB", ColorSpace::RGB}, {"CMYK", ColorSpace::CMYK},
                  {"Lab", ColorSpace::Lab}};
    const struct {
        const char* n;
        ChannelType t;
    } types[] = {{"8", ctUInt8}, {"16", ctUInt16}, {"F", ctFloat}};
    for (const auto& s : spaces)
        for (const auto& t : types)
            for (bool a : {false, true})
                k.push_back({std::string(s.n) + t.n + (a ? "A" : ""), s.s, t.t, a});
    return k;
}

double maxOf(ChannelType t)
{
    // White in the sample type's own units. Anything other than the two integer types is taken as
    // float with a top of 1.
    return t == ctUInt8 ? 255 : t == ctUInt16 ? 65535 : 1;
}

// A value per channel and pixel, distinct between neighbours; alpha never 0,
// so that every source pixel counts in the resampling.
double patternOf(Channel id, int x, int y, ChannelType t)
{
    // Values run from 20 to 219, so 16-bit samples reach at most 219 * 257 = 56283 and floats stay
    // below 1. For an id of value 1, pixel (3, 2) gives 21 + 26 + 29 + 20 = 96. Along a row the
    // pattern repeats after 200 pixels, so any smaller shift shows up as a wrong sample.
    const int v = (x * 7 + y * 13 + int(id) * 29) % 200 + 20;
    return t == ctUInt8 ? v : t == ctUInt16 ? v * 257 : v / 255.0;
}

void writeSample(PixelPlane& p, Channel id, int x, int y, double v)
{
    const ChannelType t = p.channelType(id);
    const PixelFormat f(ChannelSet{id}, t);
    const RectT<int> r(x, y, x + 1, y + 1);
    if (t == ctUInt8) {
        unsigned char s = static_cast<unsigned char>(v);
        setData(p, r, &s, 1, f);
    } else if (t == ctUInt16) {
        unsigned short s = static_cast<unsigned short>(v);
        setData(p, r, &s, 2, f);
    } else {
        float s = static_cast<float>(v);
        setData(p, r, &s, 4, f);
    }
}

// The channel as doubles in the sample range, row after row.
std::vector<double> readChannel(const PixelPlane& p, Channel id)
{
    const ChannelType t = p.channelType(id);
    const int w = p.size.width, h = p.size.height;
    // The format names this one channel in its own type, so the buffer of each branch must have
    // exactly that element type. Widening to double afterwards is exact, which lets integer
    // samples be compared with tolerance 0.
    const PixelFormat f(ChannelSet{id}, t);
    std::vector<double> out(size_t(w) * size_t(h));
    const RectT<int> r(0, 0, w, h);
    if (t == ctUInt8) {
        std::vector<unsigned char> b(out.size());
        getData(p, r, b.data(), unsigned(w), f);
        std::copy(b.begin(), b.end(), out.begin());
    } else if (t == ctUInt16) {
        std::vector<unsigned short> b(out.size());
        // The stride is in bytes, not samples, hence the factor 2 here and 4 for float.
        getData(p, r, b.data(), unsigned(w) * 2, f);
        std::copy(b.begin(), b.end(), out.begin());
    } else {
        std::vector<float> b(out.size());
        getData(p, r, b.data(), unsigned(w) * 4, f);
        std::copy(b.begin(), b.end(), out.begin());
    }
    return out;
}

// Fills each channel with patternOf, so a test can work out the expected result from coordinates
// alone without reading the source back. With extra set, a channel outside the colour space comes
// along, to show that a crop carries it too.
PixelPlane makePlane(const Kind& k, int w, int h, bool extra = false)
{
    ChannelSet cs = ChannelSet::standardChannels(k.space, k.alpha);
    if (extra)
        cs.addChannel(Channel::Extra);
    PixelPlane p(cs, k.type, SizeT<int>(w, h));
    for (Channel id : cs) {
        const PixelFormat f(ChannelSet{id}, k.type);
        const int es = elementSize(k.type);
        std::vector<unsigned char> buf(size_t(w) * size_t(h) * size_t(es));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double v = patternOf(id, x, y, k.type);
                // The byte offset of sample (x, y): rows are packed without padding, matching the
                // stride of w * es given to setData.
                unsigned char* d = &buf[(size_t(y) * size_t(w) + size_t(x)) * size_t(es)];
                if (k.type == ctUInt8) {
                    *d = static_cast<unsigned char>(v);
                } else if (k.type == ctUInt16) {
                    const unsigned short s = static_cast<unsigned short>(v);
                    // Copied as bytes because the buffer is an array of unsigned char; writing
                    // through a cast pointer would break the aliasing rules.
                    std::memcpy(d, &s, 2);
                } else {
                    const float s = static_cast<float>(v);
                    std::memcpy(d, &s, 4);
                }
            }
        setData(p, RectT<int>(0, 0, w, h), buf.data(), unsigned(w * es), f);
    }
    return p;
}

// The image's own white of a channel, or 0 everywhere for an image with alpha.
double outsideOf(const Kind& k, Channel id)
{
    // With alpha, the outside is transparent and the colour channels are expected to be 0 as well,
    // not white.
    if (k.alpha)
        return 0;
    const double m = maxOf(k.type);
    // White in CMYK is the absence of ink. Channels that are not colour channels go on to the
    // maximum below.
    if (k.space == ColorSpace::CMYK && isColorChannel(id))
        return 0;
    // White in Lab has neutral A and B, which sit at the middle code: 128 in 8 bits, 128 * 257 =
    // 32896 in 16 bits and 128 / 255 in float. Lightness takes the maximum below.
    if (k.space == ColorSpace::Lab && (id == Channel::A || id == Channel::B))
        return k.type == ctUInt8 ? 128 : k.type == ctUInt16 ? 32896 : 128.0 / 255.0;
    return m;
}

double tolOf(ChannelType t)
{
    // Integer results must match exactly. Float samples were rounded from the double that
    // patternOf returns, an error of about 3e-8 at most for values below 1, so 1e-6 leaves room
    // for that.
    return t == ctFloat ? 1e-6 : 0;
}

// Compares a channel of the result with the expectation and reports the
// first wrong pixel.
void expectChannel(const PixelPlane& r, Channel id, const std::function<double(int, int)>& expected,
                   const std::string& what)
{
    const std::vector<double> got = readChannel(r, id);
    const double tol = tolOf(r.channelType(id));
    const int w = r.size.width;
    for (size_t i = 0; i < got.size(); ++i) {
        // Turns the running index back into a pixel: in a result 50 wide, index 125 is x = 25, y =
        // 2.
        const int x = int(i % size_t(w)), y = int(i / size_t(w));
        const double e = expected(x, y);
        if (std::fabs(got[i] - e) > tol) {
            ADD_FAILURE() << what << " channel " << int(id) << " first wrong at (" << x << ", " << y
                          << "): got " << got[i] << ", expected " << e;
            // Stops at the first wrong pixel, since a shifted plane would otherwise report
            // thousands of failures.
            return;
        }
    }
}

// Centre and size are fractions of the source's width and height, and the angle is in degrees. On
// a 100 x 80 source, a size of (0.5, 0.5) means 50 x 40 pixels. The default fixed size of 0 x 0
// leaves the result at the frame's own size.
s_CropOption optionOf(double cx, double cy, double angle, double w, double h, int fw = 0, int fh = 0)
{
    s_CropOption o;
    o.center = PointT<double>(cx, cy);
    o.angle = angle;
    o.size = SizeT<double>(w, h);
    o.fixedSize = SizeT<int>(fw, fh);
    return o;
}

// Holds no state of its own; each test builds its tool, source and targets from the parameter, so
// the kinds cannot influence one another.
class CropToolTest : public ::testing::TestWithParam<Kind> {};

// A default option is the identity crop. It has to hand the source's channels on to the target by
// sharing them, which the test proves by comparing channel pointers instead of samples, the Extra
// channel included.
TEST_P(CropToolTest, IdentitySharesTheSourceChannels)
{
    const Kind k = GetParam();
    CropTool tool;
    tool.source = makePlane(k, 100, 80, true);
    PixelPlane target;
    DataPyramid pyramid;
    tool.targetPlanes.push_back(&target);
    tool.targetPyramids.push_back(&pyramid);
    ASSERT_TRUE(tool.checkCrop(s_CropOption()));
    ASSERT_TRUE(tool.applyCrop(s_CropOption(), nullptr));
    for (Channel id : tool.source.channelSet(cfAll))
        EXPECT_EQ(target.channelReadOnly(id), tool.source.channelReadOnly(id)) << "no pixel copied";
    // The pyramid is a second kind of target, filled by the same call; it is converted to a plane
    // here to read its size.
    EXPECT_EQ(PixelPlane(pyramid).size, tool.source.size);
    EXPECT_TRUE(tool.lastCrop.isIdentity());
}

TEST_P(CropToolTest, HalfFrameAtTheCornerKeepsTheQuarterAndFillsTheRest)
{
    const Kind k = GetParam();
    CropTool tool;
    tool.source = makePlane(k, 100, 80, true);
    PixelPlane target;
    tool.targetPlanes.push_back(&target);
    // The frame is 50 x 40 and centred on the source's top-left corner, so it starts at (-25, -20)
    // and three quarters of it lie outside the source.
    const s_CropOption o = optionOf(0, 0, 0, 0.5, 0.5);
    ASSERT_TRUE(tool.checkCrop(o));
    ASSERT_TRUE(tool.applyCrop(o, nullptr));
    ASSERT_EQ(target.size, SizeT<int>(50, 40));
    EXPECT_EQ(tool.lastCrop, o);
    for (Channel id : tool.source.channelSet(cfAll))
        expectChannel(target, id,
                      [&](int x, int y) {
                          // Output (25, 20) is the first pixel over the source and shows its pixel
                          // (0, 0).
                          if (x >= 25 && y >= 20)
                              return patternOf(id, x - 25, y - 20, k.type);
                          return outsideOf(k, id);
                      },
                      k.name);
}

TEST_P(CropToolTest, QuarterTurnAboutTheCentreIsTheTurnedSourceWithFilledBands)
{
    const Kind k = GetParam();
    CropTool tool;
    tool.source = makePlane(k, 100, 80, true);
    PixelPlane target;
    tool.targetPlanes.push_back(&target);
    // The full 100 x 80 frame turned about (50, 40) covers source columns 10 to 89 and reaches 10
    // rows past the source above and below. Output pixel (0, 0) has its centre at (-49.5, -39.5)
    // from the middle; turned, that is (39.5, -49.5), or source point (89.5, -9.5), which is pixel
    // (89, -10). Centres fall on centres, so even the integer kinds can be compared exactly.
    const s_CropOption o = optionOf(0.5, 0.5, 90, 1, 1);
    ASSERT_TRUE(tool.checkCrop(o));
    ASSERT_TRUE(tool.applyCrop(o, nullptr));
    ASSERT_EQ(target.size, SizeT<int>(100, 80));
    // Output pixel (i, j) shows source pixel (89 - j, i - 10); columns below
    // 10 and from 90 on lie beside the source. The Extra channel follows too.
    for (Channel id : tool.source.channelSet(cfAll))
        expectChannel(target, id,
                      [&](int i, int j) {
                          if (i >= 10 && i < 90)
                              return patternOf(id, 89 - j, i - 10, k.type);
                          return outsideOf(k, id);
                      },
                      k.name);
}

std::string kindName(const ::testing::TestParamInfo<Kind>& info)
{
    // GoogleTest accepts only letters, digits and underscores in such a name and requires it to be
    // unique within the suite.
    return info.param.name;
}

// The rectangle copy assembles each result tile from the up to four source
// tiles under it: crops off the 64-pixel grid, on it in one direction or both,
// reaching past the source on each side and ending on its edge tiles.
TEST_P(CropToolTest, RectangleOffTheTileGridCopiesEverySample)
{
    const Kind& k = GetParam();
    // Neither side is a multiple of 64: 300 is four tiles and 44 pixels, 200 is three tiles and 8,
    // so the last tiles in both directions are partly filled.
    const int W = 300, H = 200;
    CropTool tool;
    tool.source = makePlane(k, W, H);
    PixelPlane target;
    tool.targetPlanes.push_back(&target);
    // Rectangles in source pixels. The last row spans columns 1 to 65, so its result needs a
    // second tile for a single column, and the row before it ends exactly at 300 and 200.
    const struct {
        const char* name;
        double left, top, w, h;
    } rows[] = {
        {"off the grid both ways", 37, 21, 200, 150},
        {"on the grid across", 64, 21, 200, 150},
        {"on the grid down", 37, 128, 200, 64},
        {"on the grid both ways", 64, 64, 192, 128},
        {"past the right and bottom edges", 150, 120, 200, 150},
        {"past the left and top edges", -45, -70, 180, 190},
        {"ending on the source's edge tiles", 99, 73, 201, 127},
        {"one pixel wider than a tile", 1, 1, 65, 65},
    };
    for (const auto& r : rows) {
        // Turns the pixel rectangle into the relative option. For the first row the centre is (37
        // + 100) / 300 across and the width 200 / 300, neither of which a double holds exactly.
        const s_CropOption o = optionOf((r.left + r.w / 2) / W, (r.top + r.h / 2) / H, 0, r.w / W, r.h / H);
        // Placed as the crop computes it, from the relative values.
        const double cropW = RoundCropLength(o.size.width * W), cropH = RoundCropLength(o.size.height * H);
        // Truncation goes towards zero, so a tiny rounding error can move the edge by a pixel:
        // -44.9999999 becomes -44, not -45. Using r.left directly as the expected edge could
        // therefore fail for a correct crop.
        const int left = int(std::trunc(o.center.x * W - cropW * 0.5));
        const int top = int(std::trunc(o.center.y * H - cropH * 0.5));
        // The same tool and target serve all rows, so after the first row each crop also has to
        // replace a result that is already there.
        ASSERT_TRUE(tool.applyCrop(o, nullptr)) << r.name;
        ASSERT_EQ(target.size, SizeT<int>(int(cropW), int(cropH))) << r.name;
        for (Channel id : tool.source.channelSet(cfAll))
            expectChannel(
                target, id,
                [&](int x, int y) {
                    const int sx = left + x, sy = top + y;
                    return sx >= 0 && sy >= 0 && sx < W && sy < H ? patternOf(id, sx, sy, k.type)
                                                                  : outsideOf(k, id);
                },
                std::string(k.name) + " " + r.name);
    }
}

// Runs the four parameterised tests above for all 24 kinds, 96 tests in total.
INSTANTIATE_TEST_SUITE_P(Kinds, CropToolTest, ::testing::ValuesIn(allKinds()), kindName);

TEST(CropTool, CheckCropAnswers)
{
    CropTool tool;
    // No samples are written and no target is added, because checkCrop judges by the source's size
    // and the option.
    tool.source = PixelPlane(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt8, SizeT<int>(100, 80));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The touching row is the closest call: its centre is at x = 120 and its width 50, but turned
    // by 10 degrees its nearest corner reaches about 120 - 24.6 - 3.5 = 91.9, inside the source's
    // 100 columns. The centre of 1e300 lies far outside int, where a conversion from double is
    // undefined, so it has to be refused while still a floating-point value.
    const struct {
        const char* name;
        s_CropOption option;
        bool expected;
    } rows[] = {
        {"identity", s_CropOption(), true},
        {"half at the corner", optionOf(0, 0, 0, 0.5, 0.5), true},
        {"half beyond the corner", optionOf(2, 2, 0, 0.5, 0.5), false},
        {"zero size", optionOf(0.5, 0.5, 0, 0, 0), false},
        {"zero width alone", optionOf(0.5, 0.5, 0, 0, 1), false},
        {"negative width", optionOf(0.5, 0.5, 0, -0.5, 1), false},
        {"rotated inside", optionOf(0.5, 0.5, 30, 0.5, 0.5), true},
        {"rotated beyond", optionOf(3, 3, 30, 0.5, 0.5), false},
        {"rotated half beyond, touching", optionOf(1.2, 0.5, 10, 0.5, 0.5), true},
        {"centre not a number", optionOf(nan, 0.5, 0, 1, 1), false},
        {"angle not a number", optionOf(0.5, 0.5, nan, 1, 1), false},
        {"infinite size", optionOf(0.5, 0.5, 0, std::numeric_limits<double>::infinity(), 1), false},
        {"centre far beyond int", optionOf(1e300, 0.5, 20, 1, 1), false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(tool.checkCrop(r.option), r.expected) << r.name;
    // applyCrop has to refuse by itself, even for a caller that did not ask checkCrop first.
    EXPECT_FALSE(tool.applyCrop(optionOf(2, 2, 0, 0.5, 0.5), nullptr)) << "the rectangle misses the source";
}

TEST(CropTool, CentreALittleAboveTheMiddleTakesTheRectanglePath)
{
    const Kind k{"RGB8", ColorSpace::RGB, ctUInt8, false};
    CropTool tool;
    tool.source = makePlane(k, 100, 80);
    PixelPlane target;
    tool.targetPlanes.push_back(&target);
    // The centre lies 1e-7 pixels right of x = 50, so the option is not the identity, yet the left
    // edge of 0.0000001 truncates to 0. The result must equal the source sample for sample, with
    // nothing resampled.
    const s_CropOption o = optionOf(0.5 + 1e-9, 0.5, 0, 1, 1);
    ASSERT_FALSE(o.isIdentity());
    ASSERT_TRUE(tool.applyCrop(o, nullptr));
    EXPECT_EQ(tool.lastCrop, o);
    ASSERT_EQ(target.size, SizeT<int>(100, 80));
    for (Channel id : tool.source.channelSet(cfAll))
        expectChannel(target, id, [&](int x, int y) { return patternOf(id, x, y, k.type); }, "near identity");
}

TEST(CropTool, CropLengthsRoundHalfAwayFromZero)
{
    // The negative tie separates this rule from rounding half up, which would give -2.
    EXPECT_EQ(RoundCropLength(37.5), 38);
    EXPECT_EQ(RoundCropLength(-2.5), -3);
    EXPECT_EQ(RoundCropLength(37.49), 37);
    const Kind k{"Gray8", ColorSpace::Gray, ctUInt8, false};
    CropTool tool;
    tool.source = makePlane(k, 100, 80);
    PixelPlane target;
    tool.targetPlanes.push_back(&target);
    // 0.375 is exact in binary, so 0.375 * 100 is a true tie at 37.5 and not a value slightly to
    // one side of it.
    ASSERT_TRUE(tool.applyCrop(optionOf(0.5, 0.5, 0, 0.375, 0.5), nullptr));
    EXPECT_EQ(target.size, SizeT<int>(38, 40));
    // 38 wide about x = 50: columns 31..68.
    expectChannel(target, Channel::Gray, [&](int x, int y) { return patternOf(Channel::Gray, 31 + x, 20 + y, k.type); },
                  "37.5 wide");
}

TEST(CropTool, FixedSizeResamplesWithTheScaleOfTheFrame)
{
    // 400 x 300 with a step in red at x = 200 and in green at y = 150.
    PixelPlane src(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt8, SizeT<int>(400, 300));
    // Two flat levels with one sharp edge per channel: red shows the scale across and green the
    // scale down, independently of each other.
    const unsigned char lo = 40, hi = 200;
    src.channelReadWrite(Channel::Red)->fillRect(RectT<int>(0, 0, 200, 300), &lo);
    src.channelReadWrite(Channel::Red)->fillRect(RectT<int>(200, 0, 400, 300), &hi);
    src.channelReadWrite(Channel::Green)->fillRect(RectT<int>(0, 0, 400, 150), &lo);
    src.channelReadWrite(Channel::Green)->fillRect(RectT<int>(0, 150, 400, 300), &hi);
    CropTool tool;
    tool.source = src;
    PixelPlane target;
    tool.targetPlanes.push_back(&target);
    // The whole 400 x 300 frame goes into 200 x 100, so the red step moves to output column 100
    // and the green step to row 50.
    ASSERT_TRUE(tool.applyCrop(optionOf(0.5, 0.5, 0, 1, 1, 200, 100), nullptr));
    ASSERT_EQ(target.size, SizeT<int>(200, 100));
    const std::vector<double> r = readChannel(target, Channel::Red), g = readChannel(target, Channel::Green);
    // Sampled 10 columns to either side of the red step, and below 5 rows to either side of the
    // green one, clear of the pixels that the resampling blends across the edge.
    EXPECT_EQ(r[size_t(50) * 200 + 90], lo);
    EXPECT_EQ(r[size_t(50) * 200 + 110], hi);
    EXPECT_EQ(g[size_t(45) * 200 + 100], lo);
    EXPECT_EQ(g[size_t(55) * 200 + 100], hi);

    // The same as TransformPlane alone with the scale written out: x by 2, y by 3.
    PixelPlane plain(src.pixelFormat(cfAll), SizeT<int>(200, 100));
    tAffineTransform<double> t;
    // The transform leads from output to source, so halving the width takes a factor of 2, not
    // 0.5. Unequal factors would expose an exchange of the two axes.
    t.m[0] = 2;
    t.m[4] = 3;
    ASSERT_TRUE(TransformPlane<unsigned char>(src, plain, RectT<int>(0, 0, 200, 100), t, nullptr, nullptr));
    for (Channel id : src.channelSet(cfAll))
        EXPECT_EQ(readChannel(target, id), readChannel(plain, id)) << int(id);

    // A fixed size with one value 0 is not in force: the frame's own size.
    ASSERT_TRUE(tool.applyCrop(optionOf(0.5, 0.5, 0, 0.5, 0.5, 200, 0), nullptr));
    EXPECT_EQ(target.size, SizeT<int>(200, 150));
}

// Samples here are palette indices, and a blend of two indices would name an unrelated colour.
// Rotation and fixed size need resampling and are refused, while a plain rectangle can be copied.
TEST(CropTool, IndexedPlaneIsCopiedButNotResampled)
{
    PixelPlane src(ChannelSet{Channel::Indexed}, ctUInt8, SizeT<int>(64, 64));
    const unsigned char v = 3;
    src.channelReadWrite(Channel::Indexed)->fillRect(RectT<int>(0, 0, 32, 64), &v);
    CropTool tool;
    tool.source = src;
    PixelPlane target;
    tool.targetPlanes.push_back(&target);
    EXPECT_FALSE(tool.applyCrop(optionOf(0.5, 0.5, 10, 0.5, 0.5), nullptr)) << "rotated";
    EXPECT_FALSE(tool.applyCrop(optionOf(0.5, 0.5, 0, 1, 1, 32, 32), nullptr)) << "fixed size";
    // Both refusals must leave the target as it was constructed, with no size, and lastCrop at its
    // initial identity.
    EXPECT_EQ(target.size, SizeT<int>(0, 0));
    EXPECT_TRUE(tool.lastCrop.isIdentity());
    ASSERT_TRUE(tool.applyCrop(optionOf(0.5, 0.5, 0, 0.5, 0.5), nullptr));
    ASSERT_EQ(target.size, SizeT<int>(32, 32));
    const std::vector<double> got = readChannel(target, Channel::Indexed);
    // Columns 16..47 of the source: index 3 left of column 32, 0 from there.
    EXPECT_EQ(got[0], 3);
    EXPECT_EQ(got[15], 3);
    EXPECT_EQ(got[16], 0);
}

TEST(CropTool, RefusalsLeaveLastCropAndTargetsUnchanged)
{
    const Kind k{"RGB8A", ColorSpace::RGB, ctUInt8, true};
    CropTool tool;
    tool.source = makePlane(k, 100, 80);
    PixelPlane target;
    tool.targetPlanes.push_back(&target);
    // A crop that succeeds first gives the refusals something to disturb: a 50 x 40 target and a
    // lastCrop that is not the identity.
    const s_CropOption first = optionOf(0.25, 0.25, 0, 0.5, 0.5);
    ASSERT_TRUE(tool.applyCrop(first, nullptr));
    // The copy shares its channels with the target, so equal channel pointers afterwards show that
    // the target was not replaced.
    const PixelPlane before = target;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each row breaks a limit after conversion to pixels. A width of 0.004 * 100 = 0.4 rounds to
    // 0, and 2621.45 * 100 is 262145, one past the longest side. The area rows keep both sides
    // within that limit: 65536 * 32769 is 2^31 + 65536, and the rotated row reaches the same size
    // through 655.36 * 100 and 409.6125 * 80. In the last row the fixed size is valid by itself,
    // but the frame it would scale has no width.
    const struct {
        const char* name;
        s_CropOption option;
    } rows[] = {
        {"width 0", optionOf(0.5, 0.5, 0, 0.004, 1)},
        {"rotated width 0", optionOf(0.5, 0.5, 5, 0.004, 1)},
        {"a side beyond 262144", optionOf(0.5, 0.5, 0, 1, 1, 262145, 1)},
        {"frame side beyond 262144", optionOf(0.5, 0.5, 0, 2621.45, 0.1)},
        {"over 2^31 pixels", optionOf(0.5, 0.5, 0, 1, 1, 65536, 32769)},
        {"over 2^31 pixels, rotated", optionOf(0.5, 0.5, 1, 655.36, 409.6125)},
        {"centre not a number", optionOf(nan, 0.5, 0, 0.5, 0.5)},
        {"size not a number", optionOf(0.5, 0.5, 0, nan, 0.5)},
        {"angle not a number", optionOf(0.5, 0.5, nan, 0.5, 0.5)},
        {"fixed size of a frame of width 0", optionOf(0.5, 0.5, 0, 0, 1, 10, 10)},
    };
    for (const auto& r : rows) {
        EXPECT_FALSE(tool.applyCrop(r.option, nullptr)) << r.name;
        EXPECT_EQ(tool.lastCrop, first) << r.name;
        EXPECT_EQ(target.size, before.size) << r.name;
        EXPECT_EQ(target.channelReadOnly(Channel::Red), before.channelReadOnly(Channel::Red)) << r.name;
    }
}

// The flag is set before the call and the option is rotated, so the cancel meets the resampling
// path. Neither target may receive a partial result.
TEST(CropTool, CancelledProgressGivesFalseWithTargetsUnchanged)
{
    const Kind k{"RGB16", ColorSpace::RGB, ctUInt16, false};
    CropTool tool;
    tool.source = makePlane(k, 300, 200);
    PixelPlane target;
    DataPyramid pyramid;
    tool.targetPlanes.push_back(&target);
    tool.targetPyramids.push_back(&pyramid);
    ProgressData progress;
    progress.cancel.store(true);
    EXPECT_FALSE(tool.applyCrop(optionOf(0.5, 0.5, 12, 0.8, 0.8), &progress));
    EXPECT_TRUE(tool.lastCrop.isIdentity());
    EXPECT_EQ(target.size, SizeT<int>(0, 0));
    EXPECT_EQ(PixelPlane(pyramid).size, SizeT<int>(0, 0));
    // With the flag cleared, the same tool and progress object must work again, so a cancelled run
    // leaves nothing behind that blocks the next. The result is 0.8 of 300 x 200.
    progress.cancel.store(false);
    EXPECT_TRUE(tool.applyCrop(optionOf(0.5, 0.5, 12, 0.8, 0.8), &progress));
    EXPECT_EQ(target.size, SizeT<int>(240, 160));
}

TEST(CropTool, UnsupportedSampleTypeIsRefused)
{
    CropTool tool;
    tool.source = PixelPlane(ChannelSet::standardChannels(ColorSpace::RGB, false), ctDouble, SizeT<int>(20, 20));
    PixelPlane target;
    tool.targetPlanes.push_back(&target);
    // Tried straight and then rotated, because the rectangle copy and the resampling are separate
    // paths and both must refuse double samples.
    EXPECT_FALSE(tool.applyCrop(optionOf(0.5, 0.5, 0, 0.5, 0.5), nullptr));
    EXPECT_FALSE(tool.applyCrop(optionOf(0.5, 0.5, 10, 0.5, 0.5), nullptr));
    EXPECT_TRUE(tool.lastCrop.isIdentity());
}

} // namespace

} // namespace CropToolTestFile
} // namespace OmbriTest
