/*
 * Checks the level, mosaic, white balance, scaling and highlight steps of CameraSensor on small
 * synthetic planes and histograms, comparing each result with a value worked out by hand or
 * recomputed in the test. Cases that use the linearization table set the white level and any curve
 * first, call BuildLinearizationTable, then run Linearize on a plane, which turns 16-bit samples
 * into floats scaled between black and white. The clip point functions, automatic white balance,
 * white balance factors and scaling are static and need no sensor. Rejected input is checked
 * through the text of the FileFormatError it raises.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "fileformat/FileFormatError.h"
#include "fileformat/rawdev/CameraSensor.h"
#include "tests/fileformat/rawdev/RawPlanes.h"

namespace CameraSensorLevelsTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;
using namespace RawTest;

// Runs the callable and turns its outcome into a string, so a test can compare the exact message.
// A call that returns normally gives "no error", which matches none of the expected messages and
// so fails the comparison. Exceptions of other types pass through and fail the test by themselves.
template <class F>
std::string fileErrorOf(F f)
{
    try {
        f();
    } catch (const FileFormatError& e) {
        return e.message().toStdString();
    }
    return "no error";
}

TEST(CameraSensorLevels, FreshSensorDefaults)
{
    CameraSensor s;
    EXPECT_EQ(s.orientation, 1);
    for (float w : s.whiteBalance)
        EXPECT_EQ(w, 1.0f);
    EXPECT_EQ(s.temperature1, 5000.0);
    EXPECT_EQ(s.temperature2, 5000.0);
    EXPECT_EQ(s.whiteXY, std::make_pair(0.3324, 0.3474));
    EXPECT_EQ(s.defaultScaleH, 1.0f);
    EXPECT_EQ(s.defaultScaleV, 1.0f);
    EXPECT_EQ(s.cfaLayout, 1u);
    EXPECT_EQ(s.mosaicType, 0u);
    EXPECT_EQ(s.rawWidth, 64u);
    EXPECT_EQ(s.rawHeight, 64u);
    EXPECT_EQ(s.marginTop + s.marginLeft + s.marginRight + s.marginBottom, 0u);
    EXPECT_TRUE(s.colorMatrix1.isEmpty() && s.cameraToPCS.isEmpty() && s.analogBalance.isEmpty());
    // Compares addresses: a fresh sensor points at the shared default curve object, not at a copy
    // with equal values.
    EXPECT_EQ(s.toneFunction, &raw_tone_curve_default::Get());
    EXPECT_EQ(s.toneTable.Count(), 4096u);
    // Index 4097 lies two places past the last of the 4096 counted samples, so the storage must be
    // longer than Count() says, and zeroed before any curve is built.
    EXPECT_EQ(s.toneTable.Table()[4097], 0.0f);
}

TEST(CameraSensorLevels, LinearizationTable)
{
    CameraSensor s;
    s.whiteLevel = 4095;
    s.BuildLinearizationTable();
    ASSERT_EQ(s.linearizationTable.size(), 65536u);
    // Without a curve, entry i is i / whiteLevel. Entry 4095 gives exactly 1, and 8190 gives 2, so
    // codes above the white level keep their excess and are not cut to 1.
    EXPECT_EQ(s.linearizationTable[4095], 1.0f);
    EXPECT_EQ(s.linearizationTable[8190], 2.0f);
    EXPECT_EQ(s.linearizationTable[0], 0.0f);

    s.linearizationCurve.resize(1024);
    for (size_t i = 0; i < 1024; ++i)
        s.linearizationCurve[i] = uint32_t(i * 4);
    // The table does not follow changes to the curve or the white level, so it is built again. The
    // curve value replaces the raw code before the division: entry 1023 is 1023 * 4 / 4095. Codes
    // past the curve's end repeat its last value.
    s.BuildLinearizationTable();
    EXPECT_FLOAT_EQ(s.linearizationTable[1023], 4092.0f / 4095.0f);
    EXPECT_EQ(s.linearizationTable[1024], s.linearizationTable[1023]);
    EXPECT_EQ(s.linearizationTable[65535], s.linearizationTable[1023]);

    // A zero white level would be the divisor of each entry, so the build must refuse it.
    s.whiteLevel = 0;
    EXPECT_EQ(fileErrorOf([&] { s.BuildLinearizationTable(); }), "Damaged file!");
}

// A 12-bit sensor: black maps to 0 and the white level to 1 for any black.
TEST(CameraSensorLevels, LinearizeMapsBlackToZeroAndWhiteToOne)
{
    struct Case {
        unsigned black;
        double raw, want;
    };
    // The expected value is (raw - black) / (4095 - black), with 0 as the floor. For black 256 and
    // raw 2176 that is 1920 / 3839, about 0.5001. For raw 8000 it is 7744 / 3839, about 2.017.
    const Case cases[] = {
        {0, 4095, 1.0},    {256, 4095, 1.0},  {1024, 4095, 1.0},  // a flat field at white
        {0, 0, 0.0},       {256, 256, 0.0},   {1024, 1024, 0.0},  // at black
        {256, 100, 0.0},                                            // below black
        {256, 2175.5 + 0.5, (2176.0 - 256) / (4095 - 256)},       // in between
        {256, 8000, (8000.0 - 256) / (4095 - 256)},                // above white, not clamped
    };
    for (const Case& c : cases) {
        CameraSensor s;
        s.whiteLevel = 4095;
        s.blackLevels = {uint16_t(c.black), uint16_t(c.black), uint16_t(c.black)};
        s.BuildLinearizationTable();
        PixelPlane p = makePlane(kRGB, ctUInt16, 70, 3, [&](int x, int, int) { return x == 5 ? c.raw : c.raw; });
        s.Linearize(p, nullptr);
        ASSERT_EQ(p.channelType(Channel::Red), ctFloat);
        for (Channel id : kRGB)
            EXPECT_NEAR(sampleAt(p, id, 66, 1), c.want, 1e-6) << "black " << c.black << " raw " << c.raw;
        // White has to come out as exactly 1, not just within the tolerance above, even where
        // black / white is not an exact binary fraction, as with 256 / 4095.
        if (c.want == 1.0)
            EXPECT_EQ(sampleAt(p, Channel::Green, 3, 2), 1.0) << "exactly white, black " << c.black;
    }
}

TEST(CameraSensorLevels, LinearizeBlackPerChannelAndItsFaults)
{
    CameraSensor s;
    s.whiteLevel = 1000;
    s.blackLevels = {100};  // the others are missing: black 0
    s.BuildLinearizationTable();
    PixelPlane p = makePlane(kRGB, ctUInt16, 4, 4, [](int, int, int) { return 550; });
    p.addChannel(Channel::Alpha, ctUInt16);
    fillChannel(p, Channel::Alpha, [](int, int) { return 65535; });
    s.Linearize(p, nullptr);
    // Red has its own black: (550 - 100) / (1000 - 100) = 0.5. Blue, checked below, has no entry
    // in the list and gives 550 / 1000 = 0.55.
    EXPECT_NEAR(sampleAt(p, Channel::Red, 1, 1), 0.5, 1e-6);
    ASSERT_EQ(p.channelType(Channel::Alpha), ctFloat) << "every channel is kept, as float";
    EXPECT_EQ(sampleAt(p, Channel::Alpha, 1, 1), 0.0) << "and the others are zero";
    EXPECT_NEAR(sampleAt(p, Channel::Blue, 1, 1), 0.55, 1e-6);

    // Black equal to white makes the range zero, and black above white makes it negative. Just the
    // middle channel is bad here, so the check has to come before any channel is converted;
    // otherwise Red would already be float when the error is raised.
    for (unsigned black : {1000u, 1200u}) {
        CameraSensor t;
        t.whiteLevel = 1000;
        t.blackLevels = {0, uint16_t(black), 0};
        t.BuildLinearizationTable();
        PixelPlane q = makePlane(kRGB, ctUInt16, 4, 4, [](int, int, int) { return 550; });
        EXPECT_EQ(fileErrorOf([&] { t.Linearize(q, nullptr); }), "Damaged file!") << black;
        EXPECT_EQ(q.channelType(Channel::Red), ctUInt16) << "the plane stays as it was";
    }
    CameraSensor none;  // white level 0 never divides
    PixelPlane q = makePlane(kRGB, ctUInt16, 4, 4, [](int, int, int) { return 1; });
    EXPECT_EQ(fileErrorOf([&] { none.Linearize(q, nullptr); }), "Damaged file!");
}

TEST(CameraSensorLevels, LinearizeFloatSamples)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Float files have white level 1: data on a 0 to 1 scale.
    CameraSensor plain;
    plain.whiteLevel = 1;
    PixelPlane p = makePlane(kRGB, ctFloat, 3, 1, [&](int x, int, int) { return x == 0 ? 0.25 : x == 1 ? -0.5 : nan; });
    // No table was built for this sensor: float samples without a curve are scaled directly.
    // Negative input gives 0.
    plain.Linearize(p, nullptr);
    EXPECT_FLOAT_EQ(sampleAt(p, Channel::Red, 0, 0), 0.25f);
    EXPECT_EQ(sampleAt(p, Channel::Red, 1, 0), 0.0);
    EXPECT_EQ(sampleAt(p, Channel::Red, 2, 0), 0.0) << "NaN counts as 0";

    // With a curve the table is read at the real position of the sample.
    CameraSensor curved;
    curved.whiteLevel = 1;
    curved.linearizationCurve = {0, 1};
    curved.BuildLinearizationTable();
    // Position 0.5 lies halfway between the table entries 0 and 1, so the result is 0.5, and 0.75
    // gives 0.75. Rounding the position to a whole index would return 0 or 1 instead.
    PixelPlane q = makePlane(kRGB, ctFloat, 2, 1, [](int x, int, int) { return x == 0 ? 0.5 : 0.75; });
    curved.Linearize(q, nullptr);
    EXPECT_FLOAT_EQ(sampleAt(q, Channel::Green, 0, 0), 0.5f);
    EXPECT_FLOAT_EQ(sampleAt(q, Channel::Green, 1, 0), 0.75f);

    // On another scale: black to 0 and white to 1 as for integer samples.
    CameraSensor scaled;
    scaled.whiteLevel = 1000;
    scaled.blackLevels = {100, 100, 100};
    // With range 1000 - 100 = 900, a sample of 550 gives 450 / 900 = 0.5. The sample 99.5 is half
    // a unit below black and gives 0, not a small negative number.
    PixelPlane r = makePlane(kRGB, ctFloat, 3, 1, [](int x, int, int) { return x == 0 ? 550.0 : x == 1 ? 1000.0 : 99.5; });
    scaled.Linearize(r, nullptr);
    EXPECT_FLOAT_EQ(sampleAt(r, Channel::Blue, 0, 0), 0.5f);
    EXPECT_EQ(sampleAt(r, Channel::Blue, 1, 0), 1.0);
    EXPECT_EQ(sampleAt(r, Channel::Blue, 2, 0), 0.0);

    // Other sample types stay as they are.
    CameraSensor any;
    any.whiteLevel = 255;
    PixelPlane bytes(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt8, SizeT<int>(2, 2));
    any.Linearize(bytes, nullptr);
    EXPECT_EQ(bytes.channelType(Channel::Red), ctUInt8);
}

TEST(CameraSensorLevels, ClipPoints)
{
    std::vector<unsigned> zero(65536, 0);
    // An empty histogram has no clip point, and both searches answer 0 even though the total
    // claims 100 samples.
    EXPECT_EQ(CameraSensor::GetMinimum(zero, 100), 0u);
    EXPECT_EQ(CameraSensor::GetMaximum(zero, 100), 0u);
    std::vector<unsigned> h(65536, 0);
    h[1000] = 1;
    EXPECT_EQ(CameraSensor::GetMaximum(h, 1), 1000u);
    EXPECT_EQ(CameraSensor::GetMinimum(h, 1), 1000u);
    // With a total of 0 the answer is 0, although bin 1000 is filled. A histogram of two bins
    // instead of 65536 gives 0 as well.
    EXPECT_EQ(CameraSensor::GetMaximum(h, 0), 0u);
    EXPECT_EQ(CameraSensor::GetMaximum({5, 5}, 10), 0u);

    // Every sample in bins 0 and 1: the walk reaches them instead of answering the top bin.
    std::vector<unsigned> low(65536, 0);
    low[0] = 600;
    low[1] = 400;
    EXPECT_EQ(CameraSensor::GetMaximum(low, 1000), 1u);
    low[1] = 0;
    EXPECT_EQ(CameraSensor::GetMaximum(low, 1000), 0u);

    // More than 2^24 samples: count x 256 needs more than 32 bits.
    std::vector<unsigned> many(65536, 0);
    // In 32 bits, (2^24 + 10) * 256 wraps to 2560, far below the total, and bin 3000 would be
    // missed. Bin 10 holds 100 samples, and 100 * 256 = 25600 is too small a share of some 16.8
    // million, so both searches pass over it.
    many[3000] = (1u << 24) + 10;
    many[10] = 100;
    const unsigned total = (1u << 24) + 110;
    EXPECT_EQ(CameraSensor::GetMaximum(many, total), 3000u);
    EXPECT_EQ(CameraSensor::GetMinimum(many, total), 3000u);
    // Same histogram, smaller total: the 100 samples in bin 10 are now exactly 1/256 of 25600, and
    // reaching that share is enough to stop there.
    EXPECT_EQ(CameraSensor::GetMinimum(many, 100 * 256), 10u);
}

TEST(CameraSensorLevels, AutomaticWhite)
{
    auto clipAt = [](unsigned bin) {
        std::vector<unsigned> h(65536, 0);
        h[bin] = 1000;
        return h;
    };
    const std::vector<std::vector<unsigned>> hist = {clipAt(4000), clipAt(3000), clipAt(2000)};
    struct Case {
        const char* name;
        std::vector<unsigned short> black;
        std::vector<double> want;
    };
    // Each result is the channel's clip point minus its black, divided by the largest such
    // difference. In the last row 4000 - 1000, 3000 - 0 and 2000 - 500 give 3000, 3000 and 1500,
    // hence 1, 1 and 0.5. In the third row 3000 - 3500 is negative and counts as 0.
    const Case cases[] = {
        {"black 0", {0, 0, 0}, {1.0, 0.75, 0.5}},
        {"missing blacks count 0", {}, {1.0, 0.75, 0.5}},
        {"black at and above a clip point gives 0 there only", {0, 3500, 2000}, {1.0, 0.0, 0.0}},
        {"blacks per channel", {1000, 0, 500}, {1.0, 1.0, 0.5}},
    };
    for (const Case& c : cases) {
        const std::vector<double> got = CameraSensor::GetAutoWhiteBalance(hist, c.black);
        ASSERT_EQ(got.size(), 3u) << c.name;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(got[i], c.want[i]) << c.name << " " << i;
    }
    // When no channel has a positive difference there is nothing to divide by, and each channel
    // gets 1. The single channel with clip point 100 and black 200 ends the same way.
    const std::vector<std::vector<unsigned>> empty = {std::vector<unsigned>(65536, 0), std::vector<unsigned>(65536, 0)};
    EXPECT_EQ(CameraSensor::GetAutoWhiteBalance(empty, {0, 0}), (std::vector<double>{1.0, 1.0})) << "not 0 / 0";
    EXPECT_EQ(CameraSensor::GetAutoWhiteBalance({clipAt(100)}, {200}), (std::vector<double>{1.0}));
}

TEST(CameraSensorLevels, MovingMosaic)
{
    CameraSensor s;
    s.cfaPattern = QByteArray("\x00\x01\x01\x02\x00\x01\x01\x02\x00\x01\x01\x02\x00\x01\x01\x02", 16);  // RGGB
    s.marginTop = 1;
    s.marginLeft = 1;
    // The pattern is read two columns wide. Cropping one row and one column makes the old cell (1,
    // 1) the new origin, so 0 1 / 1 2 becomes 2 1 / 1 0. The result fills all 16 bytes again.
    s.MovingMosaic();
    EXPECT_EQ(s.cfaPattern, QByteArray("\x02\x01\x01\x00\x02\x01\x01\x00\x02\x01\x01\x00\x02\x01\x01\x00", 16));

    CameraSensor x;
    x.xTransLayout = true;
    for (int i = 0; i < 36; ++i)
        x.cfaPattern.append(char(i));
    // Margins wrap at the repeat of 6, so 7 rows act as 1. Cell (0, 0) therefore takes the old
    // cell (1, 2), which holds 1 * 6 + 2 = 8.
    x.marginTop = 7;
    x.marginLeft = 2;
    x.MovingMosaic();
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(int(x.cfaPattern[r * 6 + c]), ((r + 1) % 6) * 6 + (c + 2) % 6);

    // Shorter than its repeat: padded with 0, never read past its end.
    CameraSensor shortOne;
    shortOne.cfaLayout = 2;
    shortOne.cfaPattern = QByteArray("\x01\x02\x03", 3);
    shortOne.marginLeft = 1;
    // Layout 2 uses rows of four. The padded first row 1 2 3 0 moves left by one and wraps to 2 3
    // 0 1; the remaining rows are padding and stay 0.
    shortOne.MovingMosaic();
    ASSERT_EQ(shortOne.cfaPattern.size(), 16);
    EXPECT_EQ(shortOne.cfaPattern.left(4), QByteArray("\x02\x03\x00\x01", 4));
    EXPECT_EQ(shortOne.cfaPattern.mid(4), QByteArray(12, '\0'));
}

TEST(CameraSensorLevels, WhiteBalanceRoundTrip)
{
    PixelPlane p = makePlane(kRGB, ctFloat, 70, 66, [](int x, int y, int c) { return (x + y + c) / 200.0; });
    const float factors[4] = {2.0f, 1.0f, 1.5f, 1.0f};
    CameraSensor::SetWhiteBalance(p, factors, nullptr);
    // Factors follow the channel order. At (65, 3) Red holds 68 / 200 and is doubled; Blue, with
    // index 2, holds 70 / 200 and takes the factor 1.5. Undoing it divides by the same factor, up
    // to float rounding.
    EXPECT_FLOAT_EQ(sampleAt(p, Channel::Red, 65, 3), 2.0f * float(68 / 200.0));
    EXPECT_FLOAT_EQ(sampleAt(p, Channel::Blue, 65, 3), 1.5f * float(70 / 200.0));
    CameraSensor::UnsetWhiteBalance(p, factors, nullptr);
    EXPECT_NEAR(sampleAt(p, Channel::Blue, 65, 3), 70 / 200.0, 1e-7);

    // More than four colour channels: untouched.
    PixelPlane five = makePlane({Channel::Red, Channel::Green, Channel::Blue, Channel::Cyan, Channel::Magenta}, ctFloat,
                                2, 2, [](int, int, int) { return 0.5; });
    CameraSensor::SetWhiteBalance(five, factors, nullptr);
    EXPECT_EQ(sampleAt(five, Channel::Red, 0, 0), 0.5);
}

TEST(CameraSensorLevels, AdjustToScale)
{
    PixelPlane p = makePlane(kRGB, ctFloat, 100, 50, [](int x, int, int) { return x / 100.0; });
    p.addChannel(Channel::Alpha, ctFloat);
    // The first factor scales the width and the second the height, so 100 x 50 becomes 100 x 100.
    // The ramp varies along x alone, so column 40 still reads 0.4 in any row.
    CameraSensor::AdjustToScale(p, 1.0f, 2.0f);
    EXPECT_EQ(p.size.width, 100);
    EXPECT_EQ(p.size.height, 100);
    EXPECT_NEAR(sampleAt(p, Channel::Green, 40, 77), 0.4, 1e-5);

    struct Case {
        float h, v;
        const char* message;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // NaN and negative factors are reported like a size of zero, and 0.001 * 100 = 0.1 leaves no
    // whole column. The last case asks for 300000 x 150000, which is 45 billion pixels. The plane
    // must keep its old width after each error.
    const Case cases[] = {
        {nan, 1.0f, "Image width is zero!"},     {1.0f, 0.0f, "Image height is zero!"},
        {-2.0f, 1.0f, "Image width is zero!"},   {0.001f, 1.0f, "Image width is zero!"},
        {inf, 1.0f, "Image is too large!"},      {1.0f, 1e9f, "Image is too large!"},
        {3000.0f, 3000.0f, "Image is too large!"},  // each side fits, the pixel count does not
    };
    for (const Case& c : cases) {
        PixelPlane q = makePlane(kRGB, ctFloat, 100, 50, [](int, int, int) { return 0.5; });
        EXPECT_EQ(fileErrorOf([&] { CameraSensor::AdjustToScale(q, c.h, c.v); }), c.message) << c.h << " " << c.v;
        EXPECT_EQ(q.size.width, 100);
    }
}

TEST(CameraSensorLevels, FixGreenTouchesOnlyBrightPixels)
{
    CameraSensor s;
    s.cameraToPCS = MatrixD(3, 3, {0.6, 0.25, 0.1, 0.3, 0.65, 0.05, 0.02, 0.1, 0.7});
    // Column x, row y: a ramp whose squared length crosses 1.5 inside the plane.
    auto value = [](int x, int y, int c) { return 0.2 + 0.012 * x + 0.004 * y + 0.05 * c; };
    const PixelPlane before = makePlane(kRGB, ctFloat, 90, 70, value);
    PixelPlane p = before;
    s.FixGreen(p, nullptr);

    // Camera values go to ProPhoto through the PCS. FixGreen has to work in that space and come
    // back through the inverse, so the test builds both matrices itself.
    const MatrixD m = ColorSpace_ProPhoto::Get().MatrixFromPCS() * s.cameraToPCS;
    const MatrixD inv = Inverse(m);
    int bright = 0;
    for (int y = 0; y < 70; y += 3)
        for (int x = 0; x < 90; x += 1) {
            float in[3], out[3];
            for (int c = 0; c < 3; ++c) {
                in[c] = float(sampleAt(before, kRGB[size_t(c)], x, y));
                out[c] = float(sampleAt(p, kRGB[size_t(c)], x, y));
            }
            const double sum = double(in[0]) * in[0] + double(in[1]) * in[1] + double(in[2]) * in[2];
            // Pixels below the threshold must keep their exact bits. A trip through the matrix and
            // its inverse would change the last digits, which memcmp detects and a tolerance would
            // hide.
            if (sum <= 1.49) {
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(std::memcmp(&in[c], &out[c], 4), 0) << x << "," << y;
                continue;
            }
            if (sum < 1.51)
                continue;  // at the threshold single and double precision may decide differently
            ++bright;
            // Green grows with the excess d over 1.5, then each ProPhoto value moves towards 4 by
            // the factor k. For a sum of 2, d is 0.5, green is multiplied by 4 / 3, and k is 1 /
            // 1.125, about 0.889; a value of 1 then becomes 4 - 3 * 0.889, about 1.33.
            const double d = sum - 1.5;
            const double g = in[1] * (1 + d / 1.5);
            const double k = 1 / (0.5 * d * d + 1);
            std::vector<double> q = m * std::vector<double>{in[0], g, in[2]};
            for (double& v : q)
                v = 4 - (4 - v) * k;
            const std::vector<double> want = inv * q;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(out[c], want[size_t(c)], 1e-4 * std::max(1.0, std::fabs(want[size_t(c)])))
                    << x << "," << y << " channel " << c;
        }
    // Guards against an empty pass: if the ramp stopped crossing the threshold, the formula above
    // would not be checked at all.
    EXPECT_GT(bright, 100);

    // Exactly at the threshold (sums exact in single precision): untouched.
    const float edge[][3] = {{1.0f, 0.5f, 0.5f}, {0.5f, 1.0f, 0.5f}, {0.5f, 0.5f, 1.0f}};
    PixelPlane e = makePlane(kRGB, ctFloat, 3, 1, [&](int x, int, int c) { return edge[x][c]; });
    s.FixGreen(e, nullptr);
    for (int x = 0; x < 3; ++x)
        for (int c = 0; c < 3; ++c) {
            const float got = float(sampleAt(e, kRGB[size_t(c)], x, 0));
            EXPECT_EQ(std::memcmp(&got, &edge[x][c], 4), 0) << x << " channel " << c;
        }

    // Four colours: every sample stays.
    PixelPlane four = makePlane(kGCMY, ctFloat, 70, 10, [](int x, int, int c) { return 0.5 + 0.03 * x + c; });
    const PixelPlane fourBefore = four;
    CameraSensor g;
    g.cameraToPCS = MatrixD(4, 3, {0.3, 0.2, 0.2, 0.1, 0.3, 0.3, 0.1, 0.2, 0.1, 0.1, 0.4, 0.2});
    ProgressData progress;
    progress.beginStage();
    g.FixGreen(four, &progress);
    EXPECT_GT(progress.value, 0.0) << "the walk still reports its tiles";
    for (Channel id : kGCMY)
        EXPECT_EQ(channelSamples(four, id), channelSamples(fourBefore, id));
}

} // namespace

} // namespace CameraSensorLevelsTestFile
