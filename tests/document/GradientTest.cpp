/*
 * Checks gradient stops and how they are drawn into tiled pixel planes. The first tests work on
 * the stop list alone: insertion, reordering, derived values, and turning an angle and scale into
 * start and end points. The drawing tests call DrawGradient and compare either single pixels
 * worked out by hand or, through directDrawing and readBack, whole planes with a slow evaluation
 * of each pixel. Later tests vary workers, dither, shift, mask and region, and watch that a plane
 * sharing the channels keeps its content.
 */
#include <gtest/gtest.h>

#include <QColor>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "datastorage/core/ProgressData.h"
#include "document/DrawGradient.h"
#include "tests/document/DocumentTestSupport.h"

namespace GradientTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

const ChannelSet kRGBA{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};

// With colourOn or opacityOn false, AddPoint and UpdateInactive replace the value passed here by
// one interpolated from the neighbouring stops. Putting the stop straight into the points vector
// leaves it as given.
GradientPoint stop(float location, QColor c, int opacity, bool colourOn = true, bool opacityOn = true)
{
    GradientPoint p;
    p.location = location;
    p.color = ColorExchange(c);
    p.opacity = opacity;
    p.colorEnabled = colourOn;
    p.opacityEnabled = opacityOn;
    return p;
}

// The type numbers are 0 linear, 1 radial, 2 angle, 3 reflected and 4 diamond. Dither is off so
// that results are repeatable; a test that wants it sets it afterwards.
GradientOverlayPoints linear(double sx, double sy, double ex, double ey, int type = 0)
{
    GradientOverlayPoints p;
    p.type = type;
    p.dither = false;
    p.startX = sx;
    p.startY = sy;
    p.endX = ex;
    p.endY = ey;
    return p;
}

Detail::tRegion<int> whole(const PixelPlane& p)
{
    Detail::tRegion<int> r;
    r = RectT<int>(p.size);
    return r;
}

// Reads the sample as an unsigned char, so the plane must have type -1.
int px(const PixelPlane& p, Channel c, int x, int y) { return OmbriTest::sampleAt<unsigned char>(*p.channelReadOnly(c), x, y); }

} // namespace

TEST(GradientData, DefaultAndAddPoint)
{
    GradientData g;
    ASSERT_EQ(g.points.size(), 2u);
    EXPECT_EQ(g.smoothness, 100);
    EXPECT_EQ(g.points[0].location, 0.0f);
    EXPECT_EQ(g.points[1].location, 1.0f);
    EXPECT_TRUE(g.points[1].colorEnabled && g.points[1].opacityEnabled);
    // Given just a location, AddPoint takes the colour and opacity found there and returns the
    // index of the new stop. The colour is interpolated linearly even at smoothness 100: 0.25
    // between black and white gives 0.25, where the smooth curve would give 0.15625.
    EXPECT_EQ(g.AddPoint(0.25f), 1);
    EXPECT_FLOAT_EQ(g.points[1].color.components[0], 0.25f);
    EXPECT_EQ(g.points[1].opacity, 100);
    GradientData h;
    // A new stop goes behind an existing one at the same location, so at 0 it gets index 1 and the
    // first stop stays first.
    EXPECT_EQ(h.AddPoint(0.0f), 1);
    EXPECT_FLOAT_EQ(h.points[1].color.components[0], 0.0f);
    // A bare location must lie in [0, 1). Anything else returns -1 and leaves the list alone,
    // whereas the overload taking a full stop accepts 1.0, as shown below.
    for (float bad : {1.0f, 1.5f, -0.1f}) {
        GradientData k;
        EXPECT_EQ(k.AddPoint(bad), -1) << bad;
        EXPECT_EQ(k.points.size(), 2u);
    }
    GradientData e;
    EXPECT_EQ(e.AddPoint(stop(1.0f, Qt::red, 100)), 2);  // after the stop of equal location
}

TEST(GradientData, UpdatePointAndRemove)
{
    GradientData g;
    g.AddPoint(stop(0.3f, Qt::red, 100));
    g.AddPoint(stop(0.6f, Qt::green, 100));
    // Moving a stop by hand breaks the ascending order. UpdatePoint restores it and returns the
    // new index: 0.8 passes the stop at 0.6 and goes from 1 to 2.
    g.points[1].location = 0.8f;
    EXPECT_EQ(g.UpdatePoint(1), 2);
    EXPECT_FLOAT_EQ(g.points[1].location, 0.6f);
    EXPECT_FLOAT_EQ(g.points[2].location, 0.8f);
    GradientData h;
    h.AddPoint(stop(0.3f, Qt::red, 100));
    h.AddPoint(stop(0.6f, Qt::green, 100));
    // A tie with the next stop is no reason to swap, so the index stays 1.
    h.points[1].location = 0.6f;
    EXPECT_EQ(h.UpdatePoint(1), 1);
    const size_t n = h.points.size();
    // The two end stops cannot be removed, and an index past the end is ignored.
    h.RemovePoint(0);
    h.RemovePoint(static_cast<int>(n) - 1);
    h.RemovePoint(99);
    EXPECT_EQ(h.points.size(), n);
}

TEST(GradientData, DerivedValuesTable)
{
    // Opacity runs from 100 at 0 to 0 at 1, so the linear value at 0.25 is 75. At smoothness 100
    // the weight is 3h² - 2h³ = 0.15625, which leaves 84.375, stored as 84. The derived colour is
    // linear in both rows.
    struct Row {
        const char* name;
        int smoothness;
        int expectedOpacity;
    } rows[] = {{"smooth", 100, 84}, {"linear", 0, 75}};
    for (const Row& r : rows) {
        GradientData g;
        g.smoothness = r.smoothness;
        g.points[1].opacity = 0;
        g.AddPoint(stop(0.25f, Qt::red, 0, true, false));
        EXPECT_EQ(g.points[1].opacity, r.expectedOpacity) << r.name;
        GradientData c;
        c.smoothness = r.smoothness;
        c.AddPoint(stop(0.25f, Qt::red, 100, false, true));
        EXPECT_FLOAT_EQ(c.points[1].color.components[0], 0.25f) << r.name;
        EXPECT_FLOAT_EQ(c.points[1].color.components[1], 0.25f) << r.name;
    }
    // A derived stop between neighbours at one location takes the left one's values.
    GradientData same;
    same.points[0].location = 0.5f;
    same.points[1].location = 0.5f;
    same.points[1].opacity = 0;
    GradientPoint mid = stop(0.5f, Qt::red, 33, true, false);
    // Inserting straight into points skips the derivation AddPoint does, so UpdateInactive is
    // called by hand. The opacities 100, 33 and 0 all differ, which shows whose value was taken.
    same.points.insert(same.points.begin() + 1, mid);
    same.UpdateInactive();
    EXPECT_EQ(same.points[1].opacity, 100);
}

TEST(GradientData, ConvertOverlayTable)
{
    // The rectangle has its centre at (100, 50). Linear axes run through the centre from edge to
    // edge, radial ones start at the centre. Angles turn counter-clockwise on screen although y
    // grows downwards, so 90 degrees runs from y = 100 to y = 0, and the 45 degree ray leaves
    // through the top edge at (150, 0). Scale 0.5 shrinks the axis about the centre: 50 to 150
    // instead of 0 to 200.
    struct Row {
        const char* name;
        int type;
        double angle, scale;
        double sx, sy, ex, ey;
    } rows[] = {
        {"linear 0", 0, 0, 1, 0, 50, 200, 50},
        {"radial 0", 1, 0, 1, 100, 50, 200, 50},
        {"linear 90", 0, 90, 1, 100, 100, 100, 0},
        {"radial 45", 1, 45, 1, 100, 50, 150, 0},
        {"linear half", 0, 0, 0.5, 50, 50, 150, 50},
    };
    for (const Row& r : rows) {
        GradientOverlayPolar polar;
        polar.type = r.type;
        polar.angle = r.angle;
        polar.scale = r.scale;
        GradientOverlayPoints out;
        ConvertGradientOverlay(out, polar, RectT<int>(0, 0, 200, 100));
        EXPECT_NEAR(out.startX, r.sx, 1e-9) << r.name;
        EXPECT_NEAR(out.startY, r.sy, 1e-9) << r.name;
        EXPECT_NEAR(out.endX, r.ex, 1e-9) << r.name;
        EXPECT_NEAR(out.endY, r.ey, 1e-9) << r.name;
    }
    GradientOverlayPolar polar;
    polar.type = 3;
    polar.reverse = true;
    GradientOverlayPoints out;
    // For a rectangle of zero width the type and the flags are still copied, but the points become
    // 0; the preset 5 shows that old values are overwritten.
    out.startX = 5;
    ConvertGradientOverlay(out, polar, RectT<int>(0, 0, 0, 10));
    EXPECT_EQ(out.type, 3);
    EXPECT_TRUE(out.reverse);
    EXPECT_EQ(out.startX, 0);
    EXPECT_EQ(out.endY, 0);
}

TEST(DrawGradient, LinearRampAndSmoothness)
{
    for (int smooth : {0, 100}) {
        // Tiles are 64 pixels wide and high, so this plane has partial tiles at its right and
        // lower edges, and row 65 lies in the second row of tiles.
        PixelPlane p(kRGBA, -1, SizeT<int>(300, 70));
        GradientData g;
        g.smoothness = smooth;
        DrawGradient(&p, g, linear(0, 0, 255, 0), whole(p), nullptr, 0, nullptr);
        if (smooth == 0) {
            // The axis is 255 long, so b = x / 255 and the 8-bit sample equals x.
            for (int x = 0; x < 256; ++x)
                ASSERT_EQ(px(p, Channel::Green, x, 65), x) << x;
        } else {
            // Here h = 64 / 255 = 0.251 and 3h² - 2h³ = 0.1574, which times 255 is 40.1.
            EXPECT_EQ(px(p, Channel::Red, 64, 3), 40);
        }
        EXPECT_EQ(px(p, Channel::Alpha, 100, 3), 255);
        // Beyond the end point the last stop continues.
        EXPECT_EQ(px(p, Channel::Blue, 290, 3), 255);
    }
}

TEST(DrawGradient, OpacityPerSampleType)
{
    // Integer types scale the opacity by their maximum and cut off the fraction: 127.5 becomes 127
    // and 32767.5 becomes 32767. Rounding, as used for interpolated samples, would give 128 and
    // 32768.
    struct Row {
        int type;
        double expected;
    } rows[] = {{-1, 127}, {-2, 32767}, {-3, 0.5}, {-4, 0.5}};
    for (const Row& r : rows) {
        PixelPlane p(kRGBA, r.type, SizeT<int>(10, 10));
        GradientData g;
        g.points[0].opacity = 50;
        g.points[1].opacity = 50;
        DrawGradient(&p, g, linear(0, 0, 10, 0), whole(p), nullptr, 0, nullptr);
        const DataChannel& a = *p.channelReadOnly(Channel::Alpha);
        double v = 0;
        switch (r.type) {
        case -1: v = OmbriTest::sampleAt<unsigned char>(a, 4, 4); break;
        case -2: v = OmbriTest::sampleAt<unsigned short>(a, 4, 4); break;
        case -3: v = OmbriTest::sampleAt<float>(a, 4, 4); break;
        default: getData(a, RectT<int>(4, 4, 5, 5), &v, sizeof(double)); break;
        }
        EXPECT_DOUBLE_EQ(v, r.expected) << r.type;
    }
}

// In each row b is the expected gradient parameter at pixel (x, y). The reflected shape measures
// the distance from the start on both sides, so 64 and 192, each 64 away from 128, give 64 / 127.
// The angle shape counts clockwise on screen from the axis: (10, 20), below the centre, is a
// quarter turn. The diamond adds the distances along and across the axis, so (15, 15) gives 0.5 +
// 0.5 = 1.
TEST(DrawGradient, ShapesTable)
{
    // Smoothness 0: the green sample is 255 * b for b in [0, 1].
    struct Row {
        const char* name;
        int type;
        double sx, sy, ex, ey;
        bool reverse;
        int x, y;
        double b;
    } rows[] = {
        {"linear before start", 0, 128, 0, 255, 0, false, 0, 0, 0},
        {"reflected mirrors", 3, 128, 0, 255, 0, false, 64, 0, 64 / 127.0},
        {"reflected other side", 3, 128, 0, 255, 0, false, 192, 0, 64 / 127.0},
        {"radial centre", 1, 10, 10, 20, 10, false, 10, 10, 0},
        {"radial half", 1, 10, 10, 20, 10, false, 15, 10, 0.5},
        {"radial beyond", 1, 10, 10, 20, 10, false, 30, 30, 1},
        {"angle start", 2, 10, 10, 20, 10, false, 20, 10, 0},
        {"angle quarter", 2, 10, 10, 20, 10, false, 10, 20, 0.25},
        {"angle half", 2, 10, 10, 20, 10, false, 0, 10, 0.5},
        {"angle three quarters", 2, 10, 10, 20, 10, false, 10, 0, 0.75},
        {"diamond half", 4, 10, 10, 20, 10, false, 15, 10, 0.5},
        {"diamond corner", 4, 10, 10, 20, 10, false, 15, 15, 1},
        {"reverse", 0, 0, 0, 100, 0, true, 25, 0, 0.75},
        {"unknown type", 9, 0, 0, 100, 0, false, 50, 5, 0},
        {"zero length linear draws the last stop", 0, 10, 10, 10, 10, false, 3, 3, 1},
        {"zero length at the start point too", 1, 10, 10, 10, 10, false, 10, 10, 1},
        {"zero length reversed draws the first", 3, 10, 10, 10, 10, true, 3, 3, 0},
    };
    for (const Row& r : rows) {
        PixelPlane p(kRGBA, -1, SizeT<int>(260, 40));
        GradientData g;
        g.smoothness = 0;
        GradientOverlayPoints pl = linear(r.sx, r.sy, r.ex, r.ey, r.type);
        // Reversing replaces b by 1 - b, so pixel 25 of 100 gets 0.75. An axis of zero length has
        // no direction to measure along; the whole plane then takes the last stop, or the first
        // when reversed.
        pl.reverse = r.reverse;
        DrawGradient(&p, g, pl, whole(p), nullptr, 0, nullptr);
        // The margin of 0.51 admits either neighbour of a tie such as 255 * 0.5 = 127.5.
        EXPECT_NEAR(px(p, Channel::Green, r.x, r.y), 255 * r.b, 0.51) << r.name;
        EXPECT_EQ(px(p, Channel::Alpha, r.x, r.y), 255) << r.name;
    }
}

TEST(DrawGradient, LevelOneHalvesCoordinates)
{
    PixelPlane p(kRGBA, -1, SizeT<int>(120, 8));
    GradientData g;
    g.smoothness = 0;
    // Level 1 halves the axis given at full size: 0 to 200 becomes 0 to 100 in this plane, and
    // 127.5 at its middle rounds to 128.
    DrawGradient(&p, g, linear(0, 0, 200, 0), whole(p), nullptr, 1, nullptr);
    EXPECT_EQ(px(p, Channel::Green, 50, 2), 128);  // b = 0.5
}

TEST(DrawGradient, DitherStaysWithinOne)
{
    PixelPlane plain(kRGBA, -1, SizeT<int>(256, 16)), dithered(kRGBA, -1, SizeT<int>(256, 16));
    GradientData g;
    GradientOverlayPoints pl = linear(0, 0, 255, 0);
    DrawGradient(&plain, g, pl, whole(plain), nullptr, 0, nullptr);
    pl.dither = true;
    DrawGradient(&dithered, g, pl, whole(dithered), nullptr, 0, nullptr);
    // This count shows that dither acts at all; the bound of one would also hold for two equal
    // drawings.
    int differ = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x) {
            const int a = px(plain, Channel::Red, x, y), b = px(dithered, Channel::Red, x, y);
            ASSERT_LE(std::abs(a - b), 1) << x << "," << y;
            differ += a != b;
        }
    EXPECT_GT(differ, 0);
    EXPECT_EQ(px(dithered, Channel::Red, 0, 0), 0);    // b <= 0: no dither
    EXPECT_EQ(px(dithered, Channel::Red, 255, 0), 255);
}

TEST(DrawGradient, MaskedDrawKeepsSharedChannelOutsideTheMask)
{
    PixelPlane original(kRGBA, -1, SizeT<int>(130, 130));
    const unsigned char grey = 77;
    for (Channel c : kRGBA)
        original.channelReadWrite(c)->fillRect(RectT<int>(0, 0, 130, 130), &grey);
    PixelPlane shared(original);  // shares every channel with `original`
    // The float mask is 0 apart from the two single pixels filled below, so the drawing may touch
    // just (5, 6) and (70, 70).
    DataChannel mask(SizeT<int>(130, 130), -3);
    const float nan = std::numeric_limits<float>::quiet_NaN(), one = 1.0f;
    mask.fillRect(RectT<int>(5, 6, 6, 7), &one);
    mask.fillRect(RectT<int>(70, 70, 71, 71), &nan);
    GradientData g;
    // At x = 5 and x = 70 the gradient itself is about 1 and 142, far enough from 77 that a drawn
    // pixel cannot be mistaken for an old one.
    DrawGradient(&shared, g, linear(0, 0, 130, 0), whole(shared), &mask, 0, nullptr);
    EXPECT_NE(px(shared, Channel::Red, 5, 6), 77);
    EXPECT_NE(px(shared, Channel::Red, 70, 70), 77);  // NaN counts as not zero
    EXPECT_EQ(px(shared, Channel::Red, 20, 20), 77);  // outside the mask the content stays
    EXPECT_EQ(px(shared, Channel::Red, 100, 10), 77);
    EXPECT_EQ(px(original, Channel::Red, 5, 6), 77);  // the other plane is untouched
    // A tile whose mask is constant 0 keeps its very tile.
    EXPECT_EQ(shared.channelReadOnly(Channel::Red)->tileAt(3).get(), original.channelReadOnly(Channel::Red)->tileAt(3).get());
}

TEST(DrawGradient, CancelledAndClippedDrawsKeepContent)
{
    PixelPlane p(kRGBA, -1, SizeT<int>(100, 100));
    const unsigned char grey = 77;
    p.channelReadWrite(Channel::Red)->fillRect(RectT<int>(0, 0, 100, 100), &grey);
    ProgressData progress;
    // The flag is set before the call, so the drawing stops before it changes the checked pixel,
    // which would otherwise be near 128.
    progress.cancel = true;
    GradientData g;
    DrawGradient(&p, g, linear(0, 0, 100, 0), whole(p), nullptr, 0, &progress);
    EXPECT_EQ(px(p, Channel::Red, 50, 50), 77);
    // A region reaching outside the plane is clipped to it.
    Detail::tRegion<int> outside;
    // Clipping leaves rows 0 to 19 over the full width, which holds (50, 10) but not (50, 50).
    outside = RectT<int>(-50, -50, 150, 20);
    DrawGradient(&p, g, linear(0, 0, 100, 0), outside, nullptr, 0, nullptr);
    EXPECT_EQ(px(p, Channel::Red, 50, 50), 77);
    EXPECT_NE(px(p, Channel::Red, 50, 10), 77);
}

TEST(DrawGradient, DisabledStopsUseTheirEnds)
{
    // Black (opacity 100) at 0, red with derived opacity at 0.5, white (opacity 0) at 1.
    PixelPlane p(kRGBA, -1, SizeT<int>(101, 4));
    GradientData g;
    g.smoothness = 0;
    g.points[1].opacity = 0;
    g.AddPoint(stop(0.5f, Qt::red, 0, true, false));
    DrawGradient(&p, g, linear(0, 0, 100, 0), whole(p), nullptr, 0, nullptr);
    // At b = 0.25 colour runs between stops 0 and 1 (h = 0.5), alpha between 0 and 2 (h = 0.25).
    EXPECT_EQ(px(p, Channel::Red, 25, 1), 128);
    // Black and red both have no green, so the white stop at 1 must not show in this half.
    EXPECT_EQ(px(p, Channel::Green, 25, 1), 0);
    // The disabled opacity at 0.5 is passed over, so alpha falls straight from 255 to 0 and is 255
    // * 0.75 = 191.25 here.
    EXPECT_EQ(px(p, Channel::Alpha, 25, 1), 191);
}

TEST(DrawGradient, IntegerStoresRoundTiesToEven)
{
    // Linear from 0 to 510 with smoothness 0: pixel x gets x / 2, so odd pixels are ties.
    PixelPlane p(kRGBA, -1, SizeT<int>(300, 2));
    GradientData g;
    g.smoothness = 0;
    DrawGradient(&p, g, linear(0, 0, 510, 0), whole(p), nullptr, 0, nullptr);
    // Rounding halves up would give 127 here, and cutting off the fraction would give 127 on the
    // next line; the pair tells these modes from ties to even.
    EXPECT_EQ(px(p, Channel::Red, 253, 0), 126);  // 126.5
    EXPECT_EQ(px(p, Channel::Red, 255, 0), 128);  // 127.5
    EXPECT_EQ(px(p, Channel::Red, 254, 0), 127);
}

// ---- the drawing against a direct evaluation of every sample

namespace {

// Every sample evaluated on its own, straight from the definitions: the
// parameter of the pixel, the stops around it, the interpolation and the store
// of the sample type (without dither). Reads the whole plane back as doubles.
template <class P>
std::vector<double> directDrawing(const PixelPlane& plane, const GradientData& g, const GradientOverlayPoints& pl)
{
    const PixelFormat format = plane.pixelFormat(cfAll);
    const int n = format.count, alpha = format.indexOf(Channel::Alpha);
    const int count = int(g.points.size());
    // Holds the stops' samples one stop after another: V[L * n + k] is sample k of stop L, already
    // in the plane's sample type and widened to double.
    std::vector<double> V;
    std::vector<unsigned char> pixel(size_t(format.pixelSize));
    for (const GradientPoint& s : g.points) {
        std::fill(pixel.begin(), pixel.end(), 0);
        s.color.ConvertTo(format, plane.profile, pixel.data());
        for (int k = 0; k < n; ++k) {
            P v;
            // Copies the bytes, since a sample at this offset need not be aligned for P.
            std::memcpy(&v, pixel.data() + format.offsets[k], sizeof(P));
            // Alpha comes from the stop's opacity and not from its colour. Integer types cut off
            // the fraction before any interpolation, so opacity 50 starts as 127 at 8 bits.
            if (k == alpha)
                v = std::is_integral<P>::value ? P(std::trunc(s.opacity * 0.01 * double(std::numeric_limits<P>::max())))
                                               : P(s.opacity * 0.01);
            V.push_back(double(v));
        }
    }
    const double ax = pl.endX - pl.startX, ay = pl.endY - pl.startY;
    // The axis is divided by its squared length, so a dot product with a pixel's offset gives the
    // fraction along the axis: at the end point (ax² + ay²) / len² = 1. A zero-length axis would
    // divide by zero, so callers must not pass one.
    const double len = std::sqrt(ax * ax + ay * ay), ux = ax / (len * len), uy = ay / (len * len);
    const double theta0 = std::atan2(uy, ux);
    const float gs = float(g.smoothness) * 0.01f;
    // Finds the stops L and R that bound b, separately for colour and opacity. i is the last stop
    // below b, at most the last but one; from there the search passes over stops whose value is
    // disabled. The first and last stops serve as fallback whatever their flags. With three stops
    // and the middle opacity disabled, alpha uses L = 0 and R = 2 on both sides of the middle.
    auto ends = [&](double b, bool colour, int& L, int& R) {
        int i = 0;
        for (int j = 0; j <= count - 2; ++j)
            if (double(g.points[size_t(j)].location) < b)
                i = j;
        auto on = [&](int j) { return colour ? g.points[size_t(j)].colorEnabled : g.points[size_t(j)].opacityEnabled; };
        L = 0;
        for (int j = i; j >= 1; --j)
            if (on(j)) {
                L = j;
                break;
            }
        R = count - 1;
        for (int j = i + 1; j <= count - 2; ++j)
            if (on(j)) {
                R = j;
                break;
            }
    };
    // Narrowing to float comes first, so even double samples carry float precision. NaN fails f ==
    // f and becomes 0. Integer samples are rounded by nearbyint, ties to even in the default mode,
    // and held between 0 and the maximum; the others are held between 0 and 1.
    auto store = [](double v) {
        const float f = float(v);
        if (std::is_integral<P>::value) {
            if (!(f == f))
                return 0.0;
            const double top = double(std::numeric_limits<P>::max());
            const double r = std::nearbyint(f);
            return r >= top ? top : (r <= 0 ? 0.0 : r);
        }
        return !(f == f) ? 0.0 : (f < 0 ? 0.0 : (f > 1 ? 1.0 : double(f)));
    };
    std::vector<double> out;
    for (int y = 0; y < plane.size.height; ++y)
        for (int x = 0; x < plane.size.width; ++x) {
            const double dx = x - pl.startX, dy = y - pl.startY;
            // Stays 0 for a type outside 0 to 4, which then draws the first stop, or the last when
            // reversed.
            double b = 0;
            switch (pl.type) {
            case 0: b = dx * ux + dy * uy; break;
            case 1: b = std::sqrt(dx * dx + dy * dy) / len; break;
            // The difference of two atan2 angles may be negative. Adding a full turn brings b into
            // the range 0 to 1, so a pixel a quarter turn before the axis gets 0.75.
            case 2: b = (std::atan2(dy, dx) - theta0) / (2 * M_PI); b += b < 0 ? 1 : 0; break;
            case 3: b = std::fabs(dx * ux + dy * uy); break;
            // dx * uy - dy * ux is the offset across the axis in units of its length, which makes
            // the lines of equal b diamonds.
            case 4: b = std::fabs(dx * ux + dy * uy) + std::fabs(dx * uy - dy * ux); break;
            }
            if (pl.reverse)
                b = 1 - b;
            for (int k = 0; k < n; ++k) {
                double v;
                // From 0 down and from 1 up the end stops are copied as they are, wherever their
                // own locations lie.
                if (b <= 0) {
                    v = V[size_t(k)];
                } else if (b >= 1) {
                    v = V[size_t((count - 1) * n + k)];
                } else {
                    int L, R;
                    ends(b, k != alpha, L, R);
                    const float span = g.points[size_t(R)].location - g.points[size_t(L)].location;
                    // Two stops at one place have no span, and h = 0 then takes the left one.
                    // Stops need not reach 0 and 1: with bounding stops at 0.2 and 0.6, b = 0.1
                    // gives h = -0.25. The weight then extrapolates, and store limits the result.
                    const double h = span != 0.0f ? (b - g.points[size_t(L)].location) / span : 0.0;
                    // The mix of float and double belongs to the expected result: the tests ask
                    // for exact equality, so widening m or gs could change the last bits of a
                    // sample.
                    const float m = float(h);
                    // Blends the straight line with the curve 3m² - 2m³ by smoothness. At h = 0.25
                    // and smoothness 50 this is 0.125 + 0.078 = 0.203.
                    const double w = (1 - gs) * h + double(gs * m * m * (3.0f - 2.0f * m));
                    v = (1 - w) * V[size_t(L * n + k)] + w * V[size_t(R * n + k)];
                }
                out.push_back(store(v));
            }
        }
    return out;
}

template <class P>
std::vector<double> readBack(const PixelPlane& plane)
{
    const PixelFormat format = plane.pixelFormat(cfAll);
    // Reads the channels one by one and then interleaves them in the order of the pixel format,
    // the order in which directDrawing appends. Sample k of pixel i is at i * count + k in both
    // vectors, so they can be compared index by index.
    std::vector<std::vector<P>> rows;
    for (int k = 0; k < format.count; ++k) {
        std::vector<P> c(size_t(plane.size.width) * size_t(plane.size.height));
        getData(*plane.channelReadOnly(format.entries[k].channel), RectT<int>(plane.size), c.data(),
                unsigned(plane.size.width * int(sizeof(P))));
        rows.push_back(std::move(c));
    }
    std::vector<double> out;
    for (size_t i = 0; i < rows[0].size(); ++i)
        for (int k = 0; k < format.count; ++k)
            out.push_back(double(rows[size_t(k)][i]));
    return out;
}

struct GradientCase {
    const char* name;
    int type;
    int smoothness;
    std::vector<GradientPoint> stops;  // empty: black to white
    bool reverse;
    double sx, sy, ex, ey;
};

// Several axes start or end inside the 300-pixel plane of compareWithDirect, so pixels before, on
// and beyond the axis occur. In the last case the segment from 0.5 to 0.505 is about 1.5 pixels
// wide along a row, and the two stops at 0.7 make a hard edge.
std::vector<GradientCase> gradientCases()
{
    const GradientPoint black = stop(0, Qt::black, 100), white = stop(1, Qt::white, 100);
    return {
        {"linear, default", 0, 100, {}, false, 3, 5, 290, 60},
        {"linear, smoothness 0", 0, 0, {}, false, 0, 0, 299, 0},
        {"linear, half smooth, steep", 0, 50, {}, false, 140, 0, 160, 30},
        {"reflected", 3, 100, {}, false, 150, 40, 250, 10},
        {"radial, reversed", 1, 70, {}, true, 100, 40, 220, 90},
        {"angle", 2, 100, {}, false, 120, 40, 200, 40},
        {"diamond", 4, 30, {}, false, 150, 40, 200, 60},
        {"stops inside, derived colour and opacity", 0, 100,
         {stop(0.2f, Qt::red, 100), stop(0.45f, Qt::green, 40, false, true), stop(0.6f, Qt::blue, 100, true, false),
          stop(0.85f, Qt::yellow, 10)},
         false, 0, 0, 299, 80},
        {"a narrow segment and two stops at one place", 0, 100,
         {black, stop(0.5f, Qt::red, 100), stop(0.505f, Qt::blue, 60), stop(0.7f, Qt::green, 100),
          stop(0.7f, Qt::magenta, 20), white},
         false, 0, 0, 290, 37},
    };
}

GradientData makeGradient(const GradientCase& c)
{
    GradientData g;
    g.smoothness = c.smoothness;
    // Assigning the list bypasses AddPoint, so nothing is sorted or derived. The cases must list
    // their stops by ascending location; a disabled value stays as given, and the interpolation
    // passes over it.
    if (!c.stops.empty())
        g.points = c.stops;
    return g;
}

// Draws each case and checks it against directDrawing. The tolerance bounds a single sample,
// maxDifferingShare the share of samples that differ at all: 0 and 0 ask for equality, 1 and 1 let
// each sample be off by one. P has to fit type: unsigned char for -1, unsigned short for -2, float
// for -3, double for -4.
template <class P>
void compareWithDirect(int type, bool dither, double tolerance, double maxDifferingShare, int threads = 1)
{
    for (const GradientCase& c : gradientCases()) {
        // With workers, three rows of tiles, the last partial.
        PixelPlane plane(kRGBA, type, SizeT<int>(300, threads == 1 ? 90 : 140));
        const GradientData g = makeGradient(c);
        GradientOverlayPoints pl = linear(c.sx, c.sy, c.ex, c.ey, c.type);
        pl.reverse = c.reverse;
        pl.dither = dither;
        DrawGradient(&plane, g, pl, whole(plane), nullptr, 0, nullptr, threads);
        const std::vector<double> got = readBack<P>(plane), expected = directDrawing<P>(plane, g, pl);
        ASSERT_EQ(got.size(), expected.size()) << c.name;
        size_t differing = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            // The message turns the index back into a position, assuming four samples per pixel
            // and rows of 300 pixels; it has to change along with the plane's width.
            ASSERT_LE(std::fabs(got[i] - expected[i]), tolerance)
                << c.name << ": sample " << i % 4 << " of pixel " << i / 4 % 300 << "," << i / 1200;
            differing += got[i] != expected[i];
        }
        EXPECT_LE(double(differing), maxDifferingShare * double(got.size())) << c.name;
    }
}

} // namespace

// Rows drawn in runs of one stop segment give every sample exactly as the
// direct evaluation does.
TEST(DrawGradient, SamplesMatchTheDirectEvaluationExactly)
{
    compareWithDirect<unsigned char>(-1, false, 0, 0);
    compareWithDirect<unsigned short>(-2, false, 0, 0);
    compareWithDirect<float>(-3, false, 0, 0);
    compareWithDirect<double>(-4, false, 0, 0);
    // Rows of tiles on several workers.
    compareWithDirect<unsigned char>(-1, false, 0, 0, 3);
    compareWithDirect<unsigned short>(-2, false, 0, 0, 0);
    compareWithDirect<double>(-4, false, 0, 0, 2);
}

TEST(DrawGradient, DitheredDrawingsStayWithinOneOfTheDirectEvaluation)
{
    // Offsets of at most 0.4 move a rounded value by no more than one step, while the number of
    // moved samples is left open.
    compareWithDirect<unsigned char>(-1, true, 1, 1);
    compareWithDirect<unsigned short>(-2, true, 1, 1);
    // Float samples are not dithered.
    compareWithDirect<float>(-3, true, 0, 0);
    compareWithDirect<unsigned char>(-1, true, 1, 1, 3);
    compareWithDirect<unsigned short>(-2, true, 1, 1, 0);
}

// Several workers, each on its rows of tiles, draw what one draws: masked and
// unmasked, over rectangles that share tiles and rows, into a plane whose
// channels another plane shares.
TEST(DrawGradient, SeveralWorkersDrawTheSamplesOfOne)
{
    struct Case {
        const char* name;
        int type;
        bool masked;
    } cases[] = {{"8-bit", -1, false}, {"8-bit, masked", -1, true}, {"16-bit, masked", -2, true},
                 {"float", -3, false}};
    // The first and third rectangles overlap in rows 60 to 69 and both reach into the tile column
    // starting at x = 128. Work divided by rectangle instead of by rows of tiles could have two
    // workers writing to one tile.
    Detail::tRegion<int> region;
    region = RectT<int>(0, 0, 130, 70);
    region.add(RectT<int>(130, 5, 131, 300));   // one column, down every row of tiles
    region.add(RectT<int>(140, 60, 300, 200));  // starts inside a row of tiles
    region.add(RectT<int>(3, 250, 90, 251));    // one row
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPlane mask(ChannelSet{Channel::Alpha}, -1, SizeT<int>(300, 300));
        for (int y = 0; y < 300; y += 3)
            mask.channelReadWrite(Channel::Alpha)->fillRect(RectT<int>(y / 2, y, 300 - y / 3, y + 2), nullptr);
        const unsigned char on = 200;
        // The order of the fills matters: this block is laid over the slanted bands, and the loop
        // after it overwrites two of every seven rows again, so the mask varies inside single
        // tiles.
        mask.channelReadWrite(Channel::Alpha)->fillRect(RectT<int>(20, 20, 280, 280), &on);
        for (int y = 0; y < 300; y += 7)
            mask.channelReadWrite(Channel::Alpha)->fillRect(RectT<int>(0, y, 300, y + 2), nullptr);
        GradientData g;
        g.smoothness = 40;
        g.points.insert(g.points.begin() + 1, stop(0.4f, Qt::red, 60));
        GradientOverlayPoints pl = linear(10, 20, 280, 230, 1);
        std::vector<double> one;
        // The count 1 must come first: its drawing becomes the reference for the other two, and
        // continue skips the comparison for it.
        for (int threads : {1, 3, 0}) {
            SCOPED_TRACE(threads);
            PixelPlane original(kRGBA, c.type, SizeT<int>(300, 300));
            PixelPlane plane(original);
            DrawGradient(&plane, g, pl, region, c.masked ? mask.channelReadOnly(Channel::Alpha) : nullptr, 0,
                         nullptr, threads);
            const std::vector<double> got =
                c.type == -1 ? readBack<unsigned char>(plane)
                             : c.type == -2 ? readBack<unsigned short>(plane) : readBack<float>(plane);
            if (threads == 1) {
                one = got;
                // Three drawings that left everything 0 would also be equal, so more than an
                // eighth of the samples must be nonzero.
                size_t drawn = 0;
                for (double v : got)
                    drawn += v != 0;
                EXPECT_GT(drawn, got.size() / 8) << "the drawing draws";
                continue;
            }
            EXPECT_TRUE(got == one);
            const std::vector<double> untouched = c.type == -1 ? readBack<unsigned char>(original)
                                                  : c.type == -2 ? readBack<unsigned short>(original)
                                                                 : readBack<float>(original);
            for (double v : untouched)
                ASSERT_EQ(v, 0.0) << "the shared plane changed";
        }
    }
}

// The dither draws the eleven offsets -0.4 ... 0.4 evenly and anew for every
// sample and every drawing: over a 16-bit ramp whose values fall evenly
// between integers, a sample moves with the probability of |offset| (2.4 / 11)
// and as often up as down.
TEST(DrawGradient, DitherIsEvenAndDiffersFromDrawingToDrawing)
{
    // 100,000 pixels give 300,000 colour samples, which keeps the random spread of the measured
    // share near 0.001, well inside the margin of 0.01 used below.
    const int w = 1000, h = 100;
    PixelPlane plain(kRGBA, -2, SizeT<int>(w, h)), first(kRGBA, -2, SizeT<int>(w, h)),
        second(kRGBA, -2, SizeT<int>(w, h));
    GradientData g;
    g.smoothness = 0;
    // Each pixel adds about 65.58 to the 16-bit value, so the fraction changes from column to
    // column and covers the range between two integers.
    GradientOverlayPoints pl = linear(0, 0, 999.37, 0);
    DrawGradient(&plain, g, pl, whole(plain), nullptr, 0, nullptr);
    pl.dither = true;
    DrawGradient(&first, g, pl, whole(first), nullptr, 0, nullptr);
    DrawGradient(&second, g, pl, whole(second), nullptr, 0, nullptr);
    const std::vector<double> p = readBack<unsigned short>(plain), a = readBack<unsigned short>(first),
                              b = readBack<unsigned short>(second);
    size_t up = 0, down = 0, samples = 0, betweenDrawings = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        if (i % 4 == 3)
            continue;  // alpha is constant
        ++samples;
        up += a[i] > p[i];
        down += a[i] < p[i];
        betweenDrawings += a[i] != b[i];
    }
    const double moved = double(up + down) / double(samples);
    // The offsets are 0.08 apart, and their magnitudes add up to 2 * (0.08 + 0.16 + 0.24 + 0.32 +
    // 0.4) = 2.4. An offset of 0.4 carries 40 percent of evenly spread values over a rounding
    // border, so the average over eleven offsets is the share that moves, about 0.218.
    EXPECT_NEAR(moved, 2.4 / 11, 0.01);
    EXPECT_NEAR(double(up) / double(up + down), 0.5, 0.02);
    // Two independent draws would round differently for about 29 percent of the samples, so 0.2
    // leaves room, while a pattern repeated from one drawing to the next would give 0.
    EXPECT_GT(double(betweenDrawings) / double(samples), 0.2) << "every drawing draws anew";
}

// A shifted drawing is the plain one moved by the shift, sample for sample:
// parameters from the shifted position, nothing else changed.
TEST(DrawGradient, ShiftMovesTheDrawing)
{
    const SizeT<int> G(150, 130);
    // 27, 53 and 63, 1 shift the drawing off the tile grid, while 1, 64 moves it down by exactly
    // one tile.
    const PointT<int> shifts[] = {{0, 0}, {27, 53}, {63, 1}, {1, 64}};
    GradientData g;
    g.smoothness = 60;
    g.points.insert(g.points.begin() + 1, stop(0.3f, Qt::green, 40));
    for (int type : {-1, -2, -3}) {
        for (int shape : {0, 1, 2, 4}) {
            const GradientOverlayPoints pl = linear(12.25, 30.5, 131.75, 97.125, shape);
            PixelPlane plain(kRGBA, type, G);
            DrawGradient(&plain, g, pl, whole(plain), nullptr, 0, nullptr);
            for (const PointT<int>& s : shifts) {
                for (int threads : {1, 0}) {
                    SCOPED_TRACE(std::to_string(type) + " shape " + std::to_string(shape) + " shift " +
                                 std::to_string(s.x) + "," + std::to_string(s.y) + " threads " +
                                 std::to_string(threads));
                    // The plane grows by the shift so that the moved region fits in whole and is
                    // not clipped.
                    PixelPlane shifted(kRGBA, type, SizeT<int>(G.width + s.x, G.height + s.y));
                    Detail::tRegion<int> region;
                    region = RectT<int>(s.x, s.y, s.x + G.width, s.y + G.height);
                    // The region is given in the coordinates of the shifted plane, and the last
                    // argument is subtracted before b is computed: with the shift 27, 53, pixel
                    // (27, 53) gets what (0, 0) has in the plain drawing.
                    DrawGradient(&shifted, g, pl, region, nullptr, 0, nullptr, threads, s);
                    for (Channel c : kRGBA) {
                        const int es = plain.channelReadOnly(c)->elementSize();
                        // Comparing raw bytes serves all three sample types and asks for identical
                        // bit patterns, which is stricter than comparing floats by value.
                        std::vector<unsigned char> a(size_t(G.width) * G.height * size_t(es)), b(a.size());
                        getData(*plain.channelReadOnly(c), RectT<int>(G), a.data(), unsigned(G.width * es));
                        getData(*shifted.channelReadOnly(c), region.bounds(), b.data(), unsigned(G.width * es));
                        ASSERT_TRUE(a == b) << "channel " << int(c);
                    }
                }
            }
        }
    }
}

// Tiles that the region covers are written whole without their old samples;
// tiles it covers in part keep the rest; a plane sharing the channels keeps
// everything.
TEST(DrawGradient, WholeAndPartTilesOverASharedPlane)
{
    PixelPlane original(kRGBA, -1, SizeT<int>(150, 100));
    const unsigned char grey = 77;
    for (Channel c : kRGBA)
        original.channelReadWrite(c)->fillRect(RectT<int>(original.size), &grey);
    PixelPlane shared(original);
    GradientData g;
    g.smoothness = 0;
    Detail::tRegion<int> region;
    region = RectT<int>(0, 0, 128, 64);   // two whole tiles
    region.add(RectT<int>(10, 70, 140, 90));  // parts of three tiles, the last one at the edge
    DrawGradient(&shared, g, linear(0, 0, 149, 0), region, nullptr, 0, nullptr);
    // directDrawing uses the plane just for its size, format and profile, so the samples already
    // drawn into it do not influence the expected ones.
    const std::vector<double> expected = directDrawing<unsigned char>(shared, g, linear(0, 0, 149, 0));
    const std::vector<double> got = readBack<unsigned char>(shared), before = readBack<unsigned char>(original);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 150; ++x) {
            // Has to mirror the two rectangles of region, whose right and lower edges are
            // excluded: x = 127 is inside the first one and x = 128 is not.
            const bool inside = (x < 128 && y < 64) || (x >= 10 && x < 140 && y >= 70 && y < 90);
            for (int k = 0; k < 4; ++k) {
                const size_t i = (size_t(y) * 150 + size_t(x)) * 4 + size_t(k);
                // Outside the region alpha must keep 77 too, so a tile written whole by mistake
                // shows up in each of the four channels.
                ASSERT_EQ(got[i], inside ? expected[i] : 77.0) << x << "," << y << " sample " << k;
                ASSERT_EQ(before[i], 77.0) << x << "," << y << " sample " << k;
            }
        }
}

} // namespace GradientTestFile
