#include <gtest/gtest.h>

#include <QColor>

#include <cmath>
#include <limits>

#include "datastorage/core/ProgressData.h"
#include "document/DrawGradient.h"
#include "tests/document/DocumentTestSupport.h"

namespace GradientTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

const ChannelSet kRGBA{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};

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
    EXPECT_EQ(g.AddPoint(0.25f), 1);
    EXPECT_FLOAT_EQ(g.points[1].color.components[0], 0.25f);
    EXPECT_EQ(g.points[1].opacity, 100);
    GradientData h;
    EXPECT_EQ(h.AddPoint(0.0f), 1);
    EXPECT_FLOAT_EQ(h.points[1].color.components[0], 0.0f);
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
    g.points[1].location = 0.8f;
    EXPECT_EQ(g.UpdatePoint(1), 2);
    EXPECT_FLOAT_EQ(g.points[1].location, 0.6f);
    EXPECT_FLOAT_EQ(g.points[2].location, 0.8f);
    GradientData h;
    h.AddPoint(stop(0.3f, Qt::red, 100));
    h.AddPoint(stop(0.6f, Qt::green, 100));
    h.points[1].location = 0.6f;
    EXPECT_EQ(h.UpdatePoint(1), 1);
    const size_t n = h.points.size();
    h.RemovePoint(0);
    h.RemovePoint(static_cast<int>(n) - 1);
    h.RemovePoint(99);
    EXPECT_EQ(h.points.size(), n);
}

TEST(GradientData, DerivedValuesTable)
{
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
    same.points.insert(same.points.begin() + 1, mid);
    same.UpdateInactive();
    EXPECT_EQ(same.points[1].opacity, 100);
}

TEST(GradientData, ConvertOverlayTable)
{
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
        PixelPlane p(kRGBA, -1, SizeT<int>(300, 70));
        GradientData g;
        g.smoothness = smooth;
        DrawGradient(&p, g, linear(0, 0, 255, 0), whole(p), nullptr, 0, nullptr);
        if (smooth == 0) {
            for (int x = 0; x < 256; ++x)
                ASSERT_EQ(px(p, Channel::Green, x, 65), x) << x;
        } else {
            EXPECT_EQ(px(p, Channel::Red, 64, 3), 40);
        }
        EXPECT_EQ(px(p, Channel::Alpha, 100, 3), 255);
        EXPECT_EQ(px(p, Channel::Blue, 290, 3), 255);
    }
}

TEST(DrawGradient, OpacityPerSampleType)
{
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
        pl.reverse = r.reverse;
        DrawGradient(&p, g, pl, whole(p), nullptr, 0, nullptr);
        EXPECT_NEAR(px(p, Channel::Green, r.x, r.y), 255 * r.b, 0.51) << r.name;
        EXPECT_EQ(px(p, Channel::Alpha, r.x, r.y), 255) << r.name;
    }
}

TEST(DrawGradient, LevelOneHalvesCoordinates)
{
    PixelPlane p(kRGBA, -1, SizeT<int>(120, 8));
    GradientData g;
    g.smoothness = 0;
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
    DataChannel mask(SizeT<int>(130, 130), -3);
    const float nan = std::numeric_limits<float>::quiet_NaN(), one = 1.0f;
    mask.fillRect(RectT<int>(5, 6, 6, 7), &one);
    mask.fillRect(RectT<int>(70, 70, 71, 71), &nan);
    GradientData g;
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
    progress.cancel = true;
    GradientData g;
    DrawGradient(&p, g, linear(0, 0, 100, 0), whole(p), nullptr, 0, &progress);
    EXPECT_EQ(px(p, Channel::Red, 50, 50), 77);
    // A region reaching outside the plane is clipped to it.
    Detail::tRegion<int> outside;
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
    EXPECT_EQ(px(p, Channel::Green, 25, 1), 0);
    EXPECT_EQ(px(p, Channel::Alpha, 25, 1), 191);
}

TEST(DrawGradient, IntegerStoresRoundTiesToEven)
{
    // Linear from 0 to 510 with smoothness 0: pixel x gets x / 2, so odd pixels are ties.
    PixelPlane p(kRGBA, -1, SizeT<int>(300, 2));
    GradientData g;
    g.smoothness = 0;
    DrawGradient(&p, g, linear(0, 0, 510, 0), whole(p), nullptr, 0, nullptr);
    EXPECT_EQ(px(p, Channel::Red, 253, 0), 126);  // 126.5
    EXPECT_EQ(px(p, Channel::Red, 255, 0), 128);  // 127.5
    EXPECT_EQ(px(p, Channel::Red, 254, 0), 127);
}

} // namespace GradientTestFile
