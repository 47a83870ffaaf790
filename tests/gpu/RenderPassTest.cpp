// The render passes drawn into a real back buffer and read back.

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstring>
#include <functional>

#include "gpu/GLExtensions.h"
#include "gpu/OGLContext.h"
#include "gpu/Texture2D.h"
#include "tests/gpu/GLTestSupport.h"

namespace RenderPassTestFile {

using namespace Ombri::GPU;
using Ombri::Detail::PointT;
using Ombri::Detail::SizeT;
using OmbriTest::rgbNear;

namespace {

// A 128x128 texture whose every texel is `texel` (bytes of the format).
void uniformTexture(cTexture2D& t, eTexFormat format, const std::vector<unsigned char>& texel)
{
    // Nearest filtering without mipmaps returns texels unmixed, so the expected colours can be
    // worked out exactly.
    t.Init(128, 128, format, ClampToEdge, false, Nearest, Nearest);
    sTexLockInfo info;
    ASSERT_TRUE(t.Lock(info, 0));
    const int px = TexPixelSize(format);
    // The loop covers the whole pitch, including any padding after the 128 texels. The texel must
    // hold at least as many bytes as the format's pixel size, since memcpy reads that many.
    for (int y = 0; y < info.rows; ++y)
        for (int x = 0; x < info.pitch / px; ++x)
            std::memcpy(info.data + y * info.pitch + x * px, texel.data(), size_t(px));
    t.Unlock(info);
}

// A texture whose texel alpha is `left` for x < 64 and `right` beyond (BGRA8,
// colour `rgb`).
void splitTexture(cTexture2D& t, QRgb rgb, int left, int right)
{
    t.Init(128, 128, BGRA8, ClampToEdge, false, Nearest, Nearest);
    sTexLockInfo info;
    ASSERT_TRUE(t.Lock(info, 0));
    for (int y = 0; y < info.rows; ++y)
        for (int x = 0; x < 128; ++x) {
            // The alpha of rgb is masked off and replaced: qRgb(250, 100, 0) with alpha 128
            // becomes 0x80FA6400. Stored on a little-endian machine this is the byte order B, G,
            // R, A that the format wants.
            const unsigned v = (rgb & 0xFFFFFFu) | (unsigned(x < 64 ? left : right) << 24);
            std::memcpy(info.data + y * info.pitch + x * 4, &v, 4);
        }
    t.Unlock(info);
}

// The quad over the whole 64x64 widget with the tile's 128 texels squeezed in:
// pixel x shows texel 2x.
const PointT<float> kQuad[4] = {{0.f, 0.f}, {64.f, 0.f}, {64.f, 64.f}, {0.f, 64.f}};
// The tile area handed to the passes in texels. With kQuad the change at texel 64 falls on pixel
// 32, so tests sample on either side of it.
const SizeT<int> kFull(128, 128);

int blend(int src, int dst, int a)
{
    // Source-over blending, with 127 added to round to the nearest value: blend(250, 200, 128) is
    // (32000 + 25400 + 127) / 255 = 225.
    return (src * a + dst * (255 - a) + 127) / 255;
}

class RenderPassTest : public OmbriTest::GLWidgetTest {};

TEST_F(RenderPassTest, MainPlaneShowsTileOverPatternByAlpha)
{
    ASSERT_TRUE(frame([](GPUWidget& gw) {
        // The textures are locals of the draw callback, so they are created and destroyed while
        // the widget's context is current.
        cTexture2D pattern, tile;
        GenerateChess(pattern, 16, QColor(40, 40, 40), QColor(200, 200, 200));
        splitTexture(tile, qRgb(250, 100, 0), 0, 128);
        ASSERT_TRUE(gw.Draw_MainPlane_Beg(pattern));
        gw.Draw_MainPlane(kQuad, PointT<float>(0.f, 0.f), kFull, tile);
        gw.Draw_MainPlane_End();
    }));
    // Left half: the pattern alone (pixel (2, 2) lies in the origin cell: second colour).
    EXPECT_TRUE(rgbNear(pixel(2, 2), qRgb(200, 200, 200), 1));
    // The pattern is laid out in screen pixels, 16 to a cell, unlike the squeezed tile. Pixels 2
    // and 34 lie in cells 0 and 2 with the second colour, 18 and 50 in cells 1 and 3 with the
    // first.
    EXPECT_TRUE(rgbNear(pixel(18, 2), qRgb(40, 40, 40), 1));
    // Right half: tile over pattern at alpha 128.
    EXPECT_TRUE(rgbNear(pixel(34, 2), qRgb(blend(250, 200, 128), blend(100, 200, 128), blend(0, 200, 128)), 2));
    EXPECT_TRUE(rgbNear(pixel(50, 2), qRgb(blend(250, 40, 128), blend(100, 40, 128), blend(0, 40, 128)), 2));
}

// The effective alpha is opacity times texel alpha: 0.5 with 200 gives 100, and 0.5 with a format
// without alpha gives 127.5, taken as 128.
struct OverlayCase {
    const char* name;
    float opacity;
    eTexFormat format;
    int texAlpha;
    bool begins;
    int effectiveAlpha; // alpha of the tile colour over the background
};

class OverlayPassTest : public RenderPassTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(OverlayPassTest, Opacity)
{
    const OverlayCase& c = GetParam();
    bool began = false;
    ASSERT_TRUE(frame(
        [&](GPUWidget& gw) {
            cTexture2D tile;
            if (c.format == BGRA8)
                uniformTexture(tile, BGRA8, {0, 0, 240, static_cast<unsigned char>(c.texAlpha)});
            else
                uniformTexture(tile, BGRX8, {0, 0, 240, 7});
            began = gw.Draw_Overlay_Beg(c.opacity, c.format);
            // At opacity 0 the pass refuses to begin. Drawing and ending belong to a pass that did
            // begin, so both are left out then.
            if (began) {
                gw.Draw_Overlay(kQuad, PointT<float>(0.f, 0.f), kFull, tile);
                gw.Draw_Overlay_End();
            }
        },
        qRgb(0, 0, 100)));
    EXPECT_EQ(began, c.begins);
    const int a = c.effectiveAlpha;
    // For HalfWithAlpha the alpha is 100: red is blend(240, 0, 100) = 94 and blue is blend(0, 100,
    // 100) = 61.
    EXPECT_TRUE(rgbNear(pixel(10, 10), qRgb(blend(240, 0, a), 0, blend(0, 100, a)), 2));
}

INSTANTIATE_TEST_SUITE_P(
    Overlay, OverlayPassTest,
    ::testing::Values(OverlayCase{"OpaqueNoAlpha", 1.f, BGRX8, 255, true, 255},
                      OverlayCase{"HalfNoAlpha", 0.5f, BGRX8, 255, true, 128},
                      OverlayCase{"HalfWithAlpha", 0.5f, BGRA8, 200, true, 100},
                      OverlayCase{"FullWithAlpha", 1.f, BGRA8, 200, true, 200},
                      OverlayCase{"Zero", 0.f, BGRA8, 200, false, 0}),
    [](const ::testing::TestParamInfo<OverlayCase>& i) { return std::string(i.param.name); });

TEST_F(RenderPassTest, OverlaySkipsTilesWithNothingToShow)
{
    ASSERT_TRUE(frame(
        [](GPUWidget& gw) {
            cTexture2D tile;
            tile.Init(128, 128, A8, ClampToEdge, false, Nearest, Nearest);
            sTexLockInfo info;
            ASSERT_TRUE(tile.Lock(info, 1));
            // Clears whole rows including padding, so that no stray texel keeps the tile from
            // counting as uniformly empty.
            std::memset(info.data, 0, size_t(info.rows * info.pitch));
            tile.Unlock(info);
            // Makes sure the tile is recognised as having nothing to show before it is drawn;
            // otherwise the unchanged background would not prove that it was skipped.
            ASSERT_EQ(tile.MonotoneKind(), -1);
            ASSERT_TRUE(gw.Draw_Overlay_Beg(1.f, A8));
            gw.Draw_Overlay(kQuad, PointT<float>(0.f, 0.f), kFull, tile);
            gw.Draw_Overlay_End();
            // Emptied inside the frame, while the context that owns the cache is still current.
            gw.CurrentContext()->MonotoneCache().Clear();
        },
        qRgb(10, 20, 30)));
    // Tolerance 0: a skipped tile must leave the background exactly as it was.
    EXPECT_TRUE(rgbNear(pixel(20, 20), qRgb(10, 20, 30), 0));
}

TEST_F(RenderPassTest, ProtectedUsesTileAlphaWithPattern)
{
    ASSERT_TRUE(frame(
        [](GPUWidget& gw) {
            cTexture2D pattern, tile;
            // Both chess colours are the same, so the pattern is plain green and its alignment
            // cannot affect the result.
            GenerateChess(pattern, 128, QColor(0, 200, 0), QColor(0, 200, 0));
            splitTexture(tile, qRgb(255, 0, 0), 0, 255);
            ASSERT_TRUE(gw.Draw_Protected_Beg(pattern, 1.f));
            gw.Draw_Protected(kQuad, PointT<float>(0.f, 0.f), kFull, tile);
            gw.Draw_Protected_End();
        },
        qRgb(0, 0, 90)));
    EXPECT_TRUE(rgbNear(pixel(10, 10), qRgb(0, 0, 90), 0));
    // The tile is red, but green is expected: the tile gives only its alpha, and the colour comes
    // from the pattern. On the left, alpha 0 keeps the background.
    EXPECT_TRUE(rgbNear(pixel(50, 10), qRgb(0, 200, 0), 1));
}

TEST_F(RenderPassTest, DirectShowsAlphaAsGrey)
{
    ASSERT_TRUE(frame([](GPUWidget& gw) {
        cTexture2D tile;
        splitTexture(tile, qRgb(255, 0, 0), 30, 220);
        ASSERT_TRUE(gw.Draw_Direct_Beg());
        gw.Draw_Direct(kQuad, PointT<float>(0.f, 0.f), kFull, tile);
        gw.Draw_Direct_End();
    }));
    // The red of the tile must not appear. Alpha 30 and 220 come out as equal red, green and blue
    // of the same value.
    EXPECT_TRUE(rgbNear(pixel(10, 10), qRgb(30, 30, 30), 1));
    EXPECT_TRUE(rgbNear(pixel(50, 10), qRgb(220, 220, 220), 1));
}

TEST_F(RenderPassTest, Direct3MapShowsThreeLevels)
{
    ASSERT_TRUE(frame([](GPUWidget& gw) {
        cTexture2D zero, soft, full;
        uniformTexture(zero, A8, {0});
        // Alpha 100 stands for the values between the ends. It is shown as Qt's dark grey, 128 in
        // each channel, not as grey 100, so this pass sorts alpha into levels where the direct
        // pass copies it.
        uniformTexture(soft, A8, {100});
        uniformTexture(full, A8, {255});
        // Three quads side by side, meeting at x = 20 and x = 40; pixels 10, 30 and 50 each lie
        // well inside one of them.
        const PointT<float> q0[4] = {{0, 0}, {20, 0}, {20, 64}, {0, 64}};
        const PointT<float> q1[4] = {{20, 0}, {40, 0}, {40, 64}, {20, 64}};
        const PointT<float> q2[4] = {{40, 0}, {64, 0}, {64, 64}, {40, 64}};
        ASSERT_TRUE(gw.Draw_Direct3Map_Beg());
        gw.Draw_Direct3Map(q0, PointT<float>(0.f, 0.f), kFull, zero);
        gw.Draw_Direct3Map(q1, PointT<float>(0.f, 0.f), kFull, soft);
        gw.Draw_Direct3Map(q2, PointT<float>(0.f, 0.f), kFull, full);
        gw.Draw_Direct3Map_End();
    }));
    EXPECT_TRUE(rgbNear(pixel(10, 10), qRgb(0, 0, 0), 0));
    EXPECT_TRUE(rgbNear(pixel(30, 10), QColor(Qt::darkGray).rgb(), 1));
    EXPECT_TRUE(rgbNear(pixel(50, 10), qRgb(255, 255, 255), 0));
}

// A colour with alpha 0 selects the pattern in place of the colour, and inside tells on which side
// of the mask the pass draws.
struct MaskCase {
    const char* name;
    bool transparent;
    bool inside;
};

class MaskPassTest : public RenderPassTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(MaskPassTest, WhereTheMaskIs)
{
    const MaskCase& c = GetParam();
    ASSERT_TRUE(frame(
        [&](GPUWidget& gw) {
            cTexture2D pattern, tile;
            GenerateChess(pattern, 128, QColor(0, 255, 0), QColor(0, 255, 0));
            // The mask covers the right half: alpha is 0 up to pixel 31 and 255 from pixel 32. The
            // tile's own colour is black and must not show up in the result.
            splitTexture(tile, 0, 0, 255);
            const QColor colour = c.transparent ? QColor(0, 0, 0, 0) : QColor(255, 0, 0);
            ASSERT_TRUE(gw.Draw_Mask_Beg(pattern, colour, c.inside));
            gw.Draw_Mask(kQuad, PointT<float>(0.f, 0.f), kFull, tile);
            gw.Draw_Mask_End();
        },
        qRgb(0, 0, 120)));
    const QRgb drawn = c.transparent ? qRgb(0, 255, 0) : qRgb(255, 0, 0);
    const QRgb background = qRgb(0, 0, 120);
    // Pixel 10 lies outside the mask and pixel 50 within it, so turning inside round swaps the two
    // expectations and nothing else.
    EXPECT_TRUE(rgbNear(pixel(10, 10), c.inside ? background : drawn, 1));
    EXPECT_TRUE(rgbNear(pixel(50, 10), c.inside ? drawn : background, 1));
}

INSTANTIATE_TEST_SUITE_P(Mask, MaskPassTest,
                         ::testing::Values(MaskCase{"ColourInside", false, true},
                                           MaskCase{"ColourOutside", false, false},
                                           MaskCase{"PatternInside", true, true},
                                           MaskCase{"PatternOutside", true, false}),
                         [](const ::testing::TestParamInfo<MaskCase>& i) { return std::string(i.param.name); });

TEST_F(RenderPassTest, ContrastWithAndWithoutBlendSquare)
{
    for (bool square : {true, false}) {
        SCOPED_TRACE(square ? "NV_blend_square" : "plain inversion");
        ASSERT_TRUE(frame(
            [&](GPUWidget& gw) {
                GPUCaps& caps = *gw.CurrentCaps();
                const auto saved = caps.extensions;
                // Switches the pass between its two ways of blending by editing the live
                // capability record. The old flags are put back at the end of the callback, as
                // other widgets on the screen share the record.
                caps.extensions.setFlag(OGL::NV_blend_square, square);
                cTexture2D tile;
                uniformTexture(tile, A8, {255});
                // Left half dark (50), right half light (200).
                glColor4f(200 / 255.f, 200 / 255.f, 200 / 255.f, 1.f);
                glBegin(GL_TRIANGLE_STRIP);
                glVertex2f(32, 0);
                glVertex2f(64, 0);
                glVertex2f(32, 64);
                glVertex2f(64, 64);
                glEnd();
                // The strip left the current colour at grey; it is set back to white so that the
                // pass does not start from it.
                glColor4f(1.f, 1.f, 1.f, 1.f);
                ASSERT_TRUE(gw.Draw_Contrast_Beg());
                gw.Draw_Contrast(kQuad, PointT<float>(0.f, 0.f), kFull, tile);
                gw.Draw_Contrast_End();
                caps.extensions = saved;
            },
            qRgb(50, 50, 50)));
        if (square) {
            // With the extension the result goes to the far end, dark 50 to white and light 200 to
            // black.
            EXPECT_TRUE(rgbNear(pixel(10, 10), qRgb(255, 255, 255), 1));
            EXPECT_TRUE(rgbNear(pixel(50, 10), qRgb(0, 0, 0), 1));
        } else {
            // Plain inversion gives 255 - 50 = 205 and 255 - 200 = 55. It would lose contrast on
            // mid greys, which stay close to themselves.
            EXPECT_TRUE(rgbNear(pixel(10, 10), qRgb(205, 205, 205), 1));
            EXPECT_TRUE(rgbNear(pixel(50, 10), qRgb(55, 55, 55), 1));
        }
    }
}

TEST_F(RenderPassTest, LineOverlayStylesAndPrimitives)
{
    ASSERT_TRUE(frame([](GPUWidget& gw) {
        const PointT<float> solid[2] = {{0, 5}, {64, 5}};
        gw.Draw_LineOverlay(solid, 2, true, QColor(255, 0, 0), Ombri::DataView::SolidLine, 1.f);
        const PointT<float> none[2] = {{0, 15}, {64, 15}};
        // The low 16 bits, the dash pattern, are all zero, so no pixel of this line may be drawn.
        gw.Draw_LineOverlay(none, 2, true, QColor(255, 0, 0), 0x10000, 1.f);
        const PointT<float> dashed[2] = {{0, 25}, {64, 25}};
        gw.Draw_LineOverlay(dashed, 2, true, QColor(0, 255, 0), 0x00F0F, 1.f);
        // Segments: the fifth point is ignored; a strip closes the outline.
        const PointT<float> pts[5] = {{10, 40}, {30, 40}, {30, 60}, {10, 60}, {10, 40}};
        // With false the points are taken in pairs, which gives the top and bottom edges of the
        // square but neither side.
        gw.Draw_LineOverlay(pts, 5, false, QColor(0, 0, 255), Ombri::DataView::SolidLine, 1.f);
    }));
    // The first and last pixels are left out, since line rasterisation may drop a pixel at an end.
    for (int x = 1; x < 63; ++x)
        EXPECT_TRUE(rgbNear(pixel(x, 5), qRgb(255, 0, 0), 0)) << x;
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(pixel(x, 15) & 0xFFFFFFu, 0u) << x;
    // Pattern 0x0F0F with factor 1 (factor byte 0): four on, four off.
    EXPECT_TRUE(rgbNear(pixel(1, 25), qRgb(0, 255, 0), 0));
    EXPECT_EQ(pixel(5, 25) & 0xFFFFFFu, 0u);
    EXPECT_TRUE(rgbNear(pixel(20, 40), qRgb(0, 0, 255), 0));  // first segment
    EXPECT_TRUE(rgbNear(pixel(20, 60), qRgb(0, 0, 255), 0));  // second segment
    EXPECT_EQ(pixel(30, 50) & 0xFFFFFFu, 0u);                 // (30,40)-(30,60) is not a segment
}

TEST_F(RenderPassTest, LineAntsColourAndAnimation)
{
    struct Case {
        unsigned long time;
        QColor colour;
        int shift;
        bool redOnly;
    };
    // The cases show that the texture moves 32 texels in 5000 units of time and is back at its
    // start after 10000. White and black both leave the texture's colours alone, while red keeps
    // just the red channel.
    for (const Case& c : {Case{0, QColor(255, 255, 255), 0, false}, Case{0, QColor(255, 0, 0), 0, true},
                          Case{5000, QColor(0, 0, 0), 32, false}, Case{10000, QColor(0, 0, 0), 0, false}}) {
        SCOPED_TRACE(c.time);
        ASSERT_TRUE(frame([&](GPUWidget& gw) {
            cTexture2D ants;
            // 64 texels under a 64 pixel line give one texel per pixel. Repeat lets the shifted
            // coordinates run past the end.
            ants.Init(64, 1, BGRA8, Repeat, false, Nearest, Nearest);
            sTexLockInfo info;
            ASSERT_TRUE(ants.Lock(info, 0));
            for (int x = 0; x < 64; ++x) {
                const unsigned v = x < 32 ? 0xFFFFFF00u | 0xC0u : 0xFF3050A0u;
                std::memcpy(info.data + 4 * x, &v, 4);
            }
            ants.Unlock(info);
            // The time must be set before drawing, since the shift of the line depends on it.
            gw.SetAnimateValue(c.time);
            const PointT<float> line[2] = {{0, 10}, {64, 10}};
            gw.Draw_LineAnts(line, 2, true, ants, c.colour);
        }));
        // Wraps the shifted position into 0 to 63. With shift 32, pixel 40 reads texel 72 % 64 = 8
        // from the bright half, and pixel 4 reads texel 36 from the other.
        auto texel = [](int x) { return ((x % 64) + 64) % 64 < 32 ? 0xFFFFFFC0u : 0xFF3050A0u; };
        for (int x : {4, 20, 40, 60}) {
            QRgb expected = texel(x + c.shift);
            if (c.redOnly)
                expected = qRgb(qRed(expected), 0, 0);
            EXPECT_TRUE(rgbNear(pixel(x, 10), expected, 1)) << x;
        }
    }
}

TEST_F(RenderPassTest, LineContrastInverts)
{
    ASSERT_TRUE(frame(
        [](GPUWidget& gw) {
            GPUCaps& caps = *gw.CurrentCaps();
            const auto saved = caps.extensions;
            // Turned off so that the result is the plain inversion, which can be computed for each
            // channel: 255 - 30 = 225, 255 - 60 = 195, 255 - 90 = 165.
            caps.extensions.setFlag(OGL::NV_blend_square, false);
            const PointT<float> line[2] = {{0, 10}, {64, 10}};
            gw.Draw_LineContrast(line, 2, true, Ombri::DataView::SolidLine, 1.f);
            caps.extensions = saved;
        },
        qRgb(30, 60, 90)));
    EXPECT_TRUE(rgbNear(pixel(20, 10), qRgb(225, 195, 165), 1));
    // A pixel ten rows below the line shows that the inversion stays on the line.
    EXPECT_TRUE(rgbNear(pixel(20, 20), qRgb(30, 60, 90), 0));
}

TEST_F(RenderPassTest, RectOverlayBlendsByAlpha)
{
    ASSERT_TRUE(frame(
        [](GPUWidget& gw) {
            const PointT<float> q[4] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
            gw.Draw_RectOverlay(q, QColor(255, 0, 0, 128));
            const PointT<float> q2[4] = {{40, 40}, {60, 40}, {60, 60}, {40, 60}};
            // Alpha 0 must leave the background untouched, whether the rectangle is drawn or not.
            gw.Draw_RectOverlay(q2, QColor(255, 0, 0, 0));
        },
        qRgb(0, 0, 200)));
    // Red is blend(255, 0, 128) = 128 and blue is blend(0, 200, 128) = 100.
    EXPECT_TRUE(rgbNear(pixel(20, 20), qRgb(blend(255, 0, 128), 0, blend(0, 200, 128)), 2));
    EXPECT_TRUE(rgbNear(pixel(50, 50), qRgb(0, 0, 200), 0));
}

struct ClipCase {
    const char* name;
    bool inverted;   // begun with value 0 and an overlay rectangle
    bool stop;       // Clipper_Stop before drawing
};

class ClipperTest : public RenderPassTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipperTest, DrawingLimitedToArea)
{
    const ClipCase& c = GetParam();
    // The clip is kept in the depth buffer, so a context without one cannot run these cases.
    if (widget->Context()->Mode().depthBits <= 0)
        GTEST_SKIP() << "the context has no depth buffer";
    ASSERT_TRUE(frame(
        [&](GPUWidget& gw) {
            Ombri::Detail::tRegion<int> area;
            area.add(Ombri::Detail::RectT<int>(10, 10, 30, 30));
            if (c.inverted) {
                // Value 0 marks what is drawn next as the part to keep out of, and an ordinary
                // rectangle overlay can do the marking. Value 1 below does the opposite: drawing
                // is kept to the area.
                gw.Draw_Clipper_Beg(true, 0.f);
                const PointT<float> q[4] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
                gw.Draw_RectOverlay(q, QColor(0, 0, 0));
            } else {
                gw.Draw_Clipper_Beg(true, 1.f);
                gw.Draw_Clipper(area);
            }
            // Ends the marking, not the clipping: the limit applies to what is drawn from here
            // until Clipper_Stop.
            gw.Draw_Clipper_End();
            if (c.stop)
                gw.Clipper_Stop();
            const PointT<float> all[4] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
            gw.Draw_RectOverlay(all, QColor(255, 255, 0));
            // Called in each case so that no clip reaches the code that runs after the callback.
            // In the Stopped case it is the second call in a row.
            gw.Clipper_Stop();
        },
        qRgb(0, 0, 0)));
    // Inverted alone gives inside false and outside true, plain clipping the reverse. Stopping
    // makes both true, as the big rectangle then covers everything.
    const bool inside = !c.inverted || c.stop;
    const bool outside = c.inverted || c.stop;
    EXPECT_TRUE(rgbNear(pixel(20, 20), inside ? qRgb(255, 255, 0) : qRgb(0, 0, 0), 0));
    EXPECT_TRUE(rgbNear(pixel(50, 50), outside ? qRgb(255, 255, 0) : qRgb(0, 0, 0), 0));
}

INSTANTIATE_TEST_SUITE_P(Clip, ClipperTest,
                         ::testing::Values(ClipCase{"Inside", false, false}, ClipCase{"Inverted", true, false},
                                           ClipCase{"Stopped", false, true}),
                         [](const ::testing::TestParamInfo<ClipCase>& i) { return std::string(i.param.name); });

// A context without depth bits: the bracket does nothing and the area is not
// painted (the area's rectangles would otherwise be drawn in colour).
TEST(ClipperNoDepth, NothingClippedAndAreaNotPainted)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "OpenGL tests need an X server (xvfb-run, QT_QPA_PLATFORM=xcb)";
    GPUWidget gw;
    // The request has to be changed before the widget is shown, because the context is made from
    // it then.
    gw.RequestedMode().depthBits = 0;
    gw.resize(64, 64);
    if (!OmbriTest::showAndExpose(gw) || !gw.IsValidGPU())
        GTEST_SKIP() << "no usable OpenGL context";
    // A format request is a wish, and the driver may give more than was asked for, so the real
    // mode is checked.
    if (gw.Context()->Mode().depthBits != 0)
        GTEST_SKIP() << "the driver gave a depth buffer although none was asked for";
    std::vector<unsigned> pixels(64 * 64);
    QObject::connect(&gw, &GPUWidget::TestPaintGPU, [](bool, int* p, int* q) { ++*p; ++*q; });
    QObject::connect(&gw, &GPUWidget::PaintGPU, [&]() {
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 64, 64, 0, 0, 1);
        glMatrixMode(GL_MODELVIEW);
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // White against the grey background: an area painted by mistake would stand out at the
        // pixel checked below.
        glColor4f(1, 1, 1, 1);
        Ombri::Detail::tRegion<int> area;
        area.add(Ombri::Detail::RectT<int>(10, 10, 30, 30));
        gw.Draw_Clipper_Beg(true, 1.f);
        gw.Draw_Clipper(area);
        gw.Draw_Clipper_End();
        gw.Clipper_Stop();
        // Read before the frame is swapped, while the back buffer still has defined contents.
        glReadPixels(0, 0, 64, 64, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
    });
    gw.UpdateGPU();
    // The area was not painted (the grey stays) and colour writes stay on.
    EXPECT_TRUE(OmbriTest::rgbNear(pixels[size_t(63 - 20) * 64 + 20], qRgb(128, 128, 128), 1));
    // Starts as zeros, so the check at the end passes only if the query really reports the colour
    // writes as on. The query needs a current context, which has to be taken again after the
    // frame.
    GLboolean mask[4] = {0, 0, 0, 0};
    ASSERT_TRUE(gw.MakeCurrentGPU());
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    gw.DoneCurrentGPU();
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
}

} // namespace

} // namespace RenderPassTestFile
