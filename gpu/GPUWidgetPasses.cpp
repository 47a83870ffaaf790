// The fixed-function render passes of the GPU widget. Every pass starts from
// the state OnInitializeGPU leaves and returns to it (see the header).

#include <cmath>
#include <initializer_list>

#include "gpu/GLExtensions.h"
#include "gpu/GPUWidget.h"
#include "gpu/OGLContext.h"
#include "gpu/Texture2D.h"

namespace Ombri {
namespace GPU {

using Detail::PointT;
using Detail::SizeT;

namespace {

// Tile and pattern coordinates are moved back by this fraction of a texel. A tile drawn one texel
// per pixel is then sampled at 0.5 - 0.033 = 0.467 of each texel, still inside it.
constexpr float kTexelShift = 0.033f;
// Added to line vertices, so that a line at whole coordinates runs inside a row of pixels and not
// on the border between two rows.
constexpr float kLineOffset = 0.375f;
const float kInv255 = 1.0f / 255.0f;

struct Src {
    GLenum source;
    GLenum operand;
};

// Sets the combiner of the active unit. Sources not named are PREVIOUS with
// operand SRC_COLOR; alpha operands are given in their alpha form.
void combine(GLenum rgbMode, std::initializer_list<Src> rgb, GLenum alphaMode, std::initializer_list<Src> alpha)
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GLint(rgbMode));
    // All three arguments are written although GL_REPLACE reads one and GL_MODULATE two, so
    // nothing stays behind from an earlier pass.
    for (int n = 0; n < 3; ++n) {
        Src s{GL_PREVIOUS_ARB, GL_SRC_COLOR};
        if (n < int(rgb.size()))
            s = rgb.begin()[n];
        glTexEnvi(GL_TEXTURE_ENV, GLenum(GL_SOURCE0_RGB_ARB + n), GLint(s.source));
        glTexEnvi(GL_TEXTURE_ENV, GLenum(GL_OPERAND0_RGB_ARB + n), GLint(s.operand));
    }
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, 1.f);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GLint(alphaMode));
    for (int n = 0; n < 3; ++n) {
        Src s{GL_PREVIOUS_ARB, GL_SRC_ALPHA};
        if (n < int(alpha.size()))
            s = alpha.begin()[n];
        glTexEnvi(GL_TEXTURE_ENV, GLenum(GL_SOURCE0_ALPHA_ARB + n), GLint(s.source));
        glTexEnvi(GL_TEXTURE_ENV, GLenum(GL_OPERAND0_ALPHA_ARB + n), GLint(s.operand));
    }
    glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1.f);
}

// The constant colour belongs to the active texture unit, so activeUnit has to come first. Alpha
// 128 becomes about 0.502.
void envColour(const QColor& c)
{
    const GLfloat v[4] = {c.red() * kInv255, c.green() * kInv255, c.blue() * kInv255, c.alpha() * kInv255};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, v);
}

void envColour(float r, float g, float b, float a)
{
    const GLfloat v[4] = {r, g, b, a};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, v);
}

void activeUnit(int unit)
{
    if (OGL::glActiveTextureARB)
        OGL::glActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
}

// Works on the active unit alone. Passes with two units reset unit 1 before unit 0, which leaves
// unit 0 active for the next pass.
void resetUnit()
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

float clamp01(float v)
{
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}

struct Coords {
    float s0, s1, t0, t1;
    // Coordinates of quad point k (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left).
    float s(int k) const { return (k == 1 || k == 2) ? s1 : s0; }
    float t(int k) const { return (k == 2 || k == 3) ? t1 : t0; }
};

// Covers the first size.width by size.height texels of the tile. With 200 of 256 texels used, s
// runs from -0.033 / 256 to 199.967 / 256, about 0.781. A zero dimension counts as 1 to keep the
// division valid.
Coords tileCoords(const SizeT<int>& size, const cTexture2D& tile)
{
    const float w = float(tile.Width() > 0 ? tile.Width() : 1);
    const float h = float(tile.Height() > 0 ? tile.Height() : 1);
    return {-kTexelShift / w, (float(size.width) - kTexelShift) / w, -kTexelShift / h,
            (float(size.height) - kTexelShift) / h};
}

// Measures the quad's corners from origin in pattern widths and heights, so neighbouring tiles
// carry on the same pattern. With a 64 wide pattern and origin.x 10, a left edge at 138 gives 128
// / 64 = 2, the start of the third repeat. A null pattern counts as 1 by 1.
Coords patternCoords(const PointT<float>* quad, const PointT<float>& origin, const cTexture2D* pattern)
{
    const float w = float(pattern && pattern->Width() > 0 ? pattern->Width() : 1);
    const float h = float(pattern && pattern->Height() > 0 ? pattern->Height() : 1);
    return {std::fmod((quad[0].x - origin.x) / w, w) - kTexelShift / w,
            std::fmod((quad[2].x - origin.x) / w, w) - kTexelShift / w,
            std::fmod((quad[0].y - origin.y) / h, h) - kTexelShift / h,
            std::fmod((quad[2].y - origin.y) / h, h) - kTexelShift / h};
}

// Quad points run round the outline, while a strip needs top-left, top-right, bottom-left,
// bottom-right. In the order 0, 1, 2, 3 the two triangles would overlap and leave part of the quad
// empty.
const int kStripOrder[4] = {0, 1, 3, 2};

void stripOneUnit(const PointT<float>* quad, const Coords& c)
{
    glBegin(GL_TRIANGLE_STRIP);
    for (int k : kStripOrder) {
        glTexCoord2f(c.s(k), c.t(k));
        glVertex2f(quad[k].x, quad[k].y);
    }
    glEnd();
}

// Needs glMultiTexCoord2fARB loaded. Unit 0 gets the pattern and unit 1 the tile, the same split
// the _Beg members set up.
void stripTwoUnits(const PointT<float>* quad, const Coords& pattern, const Coords& tile)
{
    glBegin(GL_TRIANGLE_STRIP);
    for (int k : kStripOrder) {
        OGL::glMultiTexCoord2fARB(GL_TEXTURE0_ARB, pattern.s(k), pattern.t(k));
        OGL::glMultiTexCoord2fARB(GL_TEXTURE1_ARB, tile.s(k), tile.t(k));
        glVertex2f(quad[k].x, quad[k].y);
    }
    glEnd();
}

void lines(const PointT<float>* points, unsigned long count, bool strip, const cTexture2D* ants)
{
    glBegin(strip ? GL_LINE_STRIP : GL_LINES);
    // Separate lines take points in pairs, so an odd last point is dropped: 5 points give 2 lines.
    const unsigned long n = strip ? count : (count & ~1ul);
    for (unsigned long i = 0; i < n; ++i) {
        if (ants)
            glTexCoord2f(points[i].x / float(ants->Width()), points[i].y / float(ants->Height()));
        glVertex2f(points[i].x + kLineOffset, points[i].y + kLineOffset);
    }
    glEnd();
}

// Turns stippling on for a pattern that is not solid; the caller disables it after drawing.
// DashLine, 0x13333, gives factor 1 and pattern 0x3333. The callers return early on pattern 0.
void stipple(DataView::LineStyle style)
{
    const unsigned pattern = style & 0xFFFFu;
    if (pattern != 0xFFFFu) {
        int factor = int((style >> 16) & 0xFFu);
        if (factor == 0)
            factor = 1;
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(factor, GLushort(pattern));
    }
}

// Source-over blending. With the alpha function at GREATER 0, as Draw_Direct3Map_End leaves it,
// fragments of alpha 0 are dropped before blending.
void blendOn()
{
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void blendOff()
{
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_ALPHA_TEST);
}

} // namespace

// ---------------------------------------------------------------------------
// MainPlane

bool GPUWidget::Draw_MainPlane_Beg(const cTexture2D& pattern)
{
    // Only the pointer is kept, for the pattern's size in Draw_MainPlane, so the pattern must live
    // until Draw_MainPlane_End.
    passTexture = &pattern;
    activeUnit(0);
    glEnable(GL_TEXTURE_2D);
    pattern.Bind();
    combine(GL_REPLACE, {{GL_TEXTURE, GL_SRC_COLOR}}, GL_REPLACE, {{GL_TEXTURE, GL_SRC_ALPHA}});
    activeUnit(1);
    glEnable(GL_TEXTURE_2D);
    // Lays the tile over the pattern inside the combiner, weighted by tile alpha: at 0.25 the
    // result is 0.25 tile + 0.75 pattern. Unit 1 stays active, so the Bind in Draw_MainPlane puts
    // each tile there.
    combine(GL_INTERPOLATE_ARB, {{GL_TEXTURE, GL_SRC_COLOR}, {GL_PREVIOUS_ARB, GL_SRC_COLOR}, {GL_TEXTURE, GL_SRC_ALPHA}},
            GL_REPLACE, {{GL_PREVIOUS_ARB, GL_SRC_ALPHA}});
    return true;
}

void GPUWidget::Draw_MainPlane(const PointT<float>* quad, const PointT<float>& origin, const SizeT<int>& size,
                               const cTexture2D& tile)
{
    tile.Bind();
    stripTwoUnits(quad, patternCoords(quad, origin, passTexture), tileCoords(size, tile));
}

void GPUWidget::Draw_MainPlane_End()
{
    passTexture = nullptr;
    activeUnit(1);
    resetUnit();
    activeUnit(0);
    resetUnit();
}

// ---------------------------------------------------------------------------
// Overlay

bool GPUWidget::Draw_Overlay_Beg(float opacity, eTexFormat format)
{
    opacity = clamp01(opacity);
    // Returns before any GL state is touched, so a false result leaves nothing for
    // Draw_Overlay_End to undo.
    if (opacity < 1e-5f)
        return false;
    blendOn();
    activeUnit(0);
    glEnable(GL_TEXTURE_2D);
    if (opacity > 0.99999f) {
        combine(GL_REPLACE, {{GL_TEXTURE, GL_SRC_COLOR}}, GL_REPLACE, {{GL_TEXTURE, GL_SRC_ALPHA}});
    } else {
        envColour(1.f, 1.f, 1.f, opacity);
        // A tile with alpha has it scaled by the opacity, 0.5 at opacity 0.4 giving 0.2; without
        // alpha the opacity is used alone.
        if (HasTextureAlpha(format))
            combine(GL_REPLACE, {{GL_TEXTURE, GL_SRC_COLOR}}, GL_MODULATE,
                    {{GL_TEXTURE, GL_SRC_ALPHA}, {GL_CONSTANT_ARB, GL_SRC_ALPHA}});
        else
            combine(GL_REPLACE, {{GL_TEXTURE, GL_SRC_COLOR}}, GL_REPLACE, {{GL_CONSTANT_ARB, GL_SRC_ALPHA}});
    }
    return true;
}

void GPUWidget::Draw_Overlay(const PointT<float>* quad, const PointT<float>&, const SizeT<int>& size,
                             const cTexture2D& tile)
{
    if (tile.MonotoneKind() < 0)
        return;
    tile.Bind();
    stripOneUnit(quad, tileCoords(size, tile));
}

void GPUWidget::Draw_Overlay_End()
{
    resetUnit();
    blendOff();
}

// ---------------------------------------------------------------------------
// Protected

bool GPUWidget::Draw_Protected_Beg(const cTexture2D& pattern, float opacity)
{
    opacity = clamp01(opacity);
    if (opacity < 1e-5f)
        return false;
    blendOn();
    activeUnit(0);
    glEnable(GL_TEXTURE_2D);
    passTexture = &pattern;
    pattern.Bind();
    combine(GL_REPLACE, {{GL_TEXTURE, GL_SRC_COLOR}}, GL_REPLACE, {{GL_TEXTURE, GL_SRC_ALPHA}});
    activeUnit(1);
    glEnable(GL_TEXTURE_2D);
    // Colour comes from the pattern on unit 0, alpha from the tile on unit 1; the pattern's own
    // alpha is dropped here.
    if (opacity == 1.0f) {
        combine(GL_REPLACE, {{GL_PREVIOUS_ARB, GL_SRC_COLOR}}, GL_REPLACE, {{GL_TEXTURE, GL_SRC_ALPHA}});
    } else {
        envColour(1.f, 1.f, 1.f, opacity);
        combine(GL_REPLACE, {{GL_PREVIOUS_ARB, GL_SRC_COLOR}}, GL_MODULATE,
                {{GL_TEXTURE, GL_SRC_ALPHA}, {GL_CONSTANT_ARB, GL_SRC_ALPHA}});
    }
    return true;
}

void GPUWidget::Draw_Protected(const PointT<float>* quad, const PointT<float>& origin, const SizeT<int>& size,
                               const cTexture2D& tile)
{
    if (tile.MonotoneKind() < 0)
        return;
    tile.Bind();
    stripTwoUnits(quad, patternCoords(quad, origin, passTexture), tileCoords(size, tile));
}

void GPUWidget::Draw_Protected_End()
{
    passTexture = nullptr;
    activeUnit(1);
    resetUnit();
    activeUnit(0);
    resetUnit();
    blendOff();
}

// ---------------------------------------------------------------------------
// Direct and Direct3Map

bool GPUWidget::Draw_Direct_Beg()
{
    activeUnit(0);
    glEnable(GL_TEXTURE_2D);
    // The tile's alpha is shown as grey. White supplies a constant alpha of 1, so the output is
    // opaque whatever the tile holds.
    envColour(QColor(Qt::white));
    combine(GL_REPLACE, {{GL_TEXTURE, GL_SRC_ALPHA}}, GL_REPLACE, {{GL_CONSTANT_ARB, GL_SRC_ALPHA}});
    return true;
}

void GPUWidget::Draw_Direct(const PointT<float>* quad, const PointT<float>&, const SizeT<int>& size,
                            const cTexture2D& tile)
{
    tile.Bind();
    stripOneUnit(quad, tileCoords(size, tile));
}

void GPUWidget::Draw_Direct_End()
{
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

bool GPUWidget::Draw_Direct3Map_Beg()
{
    glEnable(GL_ALPHA_TEST);
    activeUnit(0);
    glEnable(GL_TEXTURE_2D);
    combine(GL_REPLACE, {{GL_CONSTANT_ARB, GL_SRC_COLOR}}, GL_REPLACE, {{GL_TEXTURE, GL_SRC_ALPHA}});
    return true;
}

void GPUWidget::Draw_Direct3Map(const PointT<float>* quad, const PointT<float>&, const SizeT<int>& size,
                                const cTexture2D& tile)
{
    tile.Bind();
    const Coords c = tileCoords(size, tile);
    envColour(QColor(Qt::darkGray));
    // Three draws over the same quad, later ones winning: grey everywhere, black where alpha is
    // exactly 0, white where it is exactly 1. Texels with alpha 0, 128 and 255 end up black, grey
    // and white, so the grey draw has to stay first.
    glAlphaFunc(GL_ALWAYS, 1.f);
    stripOneUnit(quad, c);
    envColour(QColor(Qt::black));
    glAlphaFunc(GL_EQUAL, 0.f);
    stripOneUnit(quad, c);
    envColour(QColor(Qt::white));
    glAlphaFunc(GL_EQUAL, 1.f);
    stripOneUnit(quad, c);
}

void GPUWidget::Draw_Direct3Map_End()
{
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    // blendOn enables the alpha test without setting a function, so GREATER 0 has to be put back
    // here.
    glAlphaFunc(GL_GREATER, 0.f);
    glDisable(GL_ALPHA_TEST);
}

// ---------------------------------------------------------------------------
// Mask

bool GPUWidget::Draw_Mask_Beg(const cTexture2D& pattern, const QColor& colour, bool inside)
{
    passTexture = &pattern;
    // Kept because Draw_Mask and Draw_Mask_End must take the same one- or two-unit branch as this
    // call.
    maskColor = colour;
    const float a = clamp01(colour.alpha() * kInv255);
    blendOn();
    activeUnit(0);
    glEnable(GL_TEXTURE_2D);
    // With inside the tile's alpha is used as it is; otherwise it is inverted, 0.25 counting as
    // 0.75.
    const GLenum maskOperand = inside ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA;
    // A colour with alpha 0 selects the pattern as the fill, with the tile on unit 1 supplying the
    // alpha. Any other colour needs unit 0 only, the tile's alpha being multiplied by the
    // colour's.
    if (a < 1e-5f) {
        pattern.Bind();
        combine(GL_REPLACE, {{GL_TEXTURE, GL_SRC_COLOR}}, GL_REPLACE, {{GL_TEXTURE, GL_SRC_ALPHA}});
        activeUnit(1);
        glEnable(GL_TEXTURE_2D);
        combine(GL_REPLACE, {{GL_PREVIOUS_ARB, GL_SRC_COLOR}}, GL_REPLACE, {{GL_TEXTURE, maskOperand}});
    } else {
        envColour(colour);
        combine(GL_REPLACE, {{GL_CONSTANT_ARB, GL_SRC_COLOR}}, GL_MODULATE,
                {{GL_TEXTURE, maskOperand}, {GL_CONSTANT_ARB, GL_SRC_ALPHA}});
    }
    return true;
}

void GPUWidget::Draw_Mask(const PointT<float>* quad, const PointT<float>& origin, const SizeT<int>& size,
                          const cTexture2D& tile)
{
    tile.Bind();
    if (maskColor.alpha() * kInv255 < 1e-5f)
        stripTwoUnits(quad, patternCoords(quad, origin, passTexture), tileCoords(size, tile));
    else
        stripOneUnit(quad, tileCoords(size, tile));
}

void GPUWidget::Draw_Mask_End()
{
    passTexture = nullptr;
    if (maskColor.alpha() * kInv255 < 1e-5f) {
        activeUnit(1);
        resetUnit();
        activeUnit(0);
    }
    resetUnit();
    blendOff();
}

// ---------------------------------------------------------------------------
// Contrast

bool GPUWidget::Draw_Contrast_Beg()
{
    glEnable(GL_ALPHA_TEST);
    activeUnit(0);
    glEnable(GL_TEXTURE_2D);
    combine(GL_REPLACE, {{GL_TEXTURE, GL_SRC_ALPHA}}, GL_REPLACE, {{GL_TEXTURE, GL_SRC_ALPHA}});
    glEnable(GL_BLEND);
    return true;
}

void GPUWidget::Draw_Contrast(const PointT<float>* quad, const PointT<float>&, const SizeT<int>& size,
                              const cTexture2D& tile)
{
    if (tile.MonotoneKind() < 0)
        return;
    tile.Bind();
    const Coords c = tileCoords(size, tile);
    if (currentCaps && currentCaps->extensions.testFlag(OGL::NV_blend_square)) {
        // Where the mask is 1, this doubles the frame buffer, clamped at 1, and eight squarings
        // then raise it to the 256th power. A channel of 0.6 becomes 1 and stays 1; 0.4 becomes
        // 0.8 and ends near 0. The squaring needs NV_blend_square, since GL_DST_COLOR is the
        // destination factor.
        glBlendFunc(GL_DST_COLOR, GL_ONE);
        stripOneUnit(quad, c);
        glBlendFunc(GL_ZERO, GL_DST_COLOR);
        for (int i = 0; i < 8; ++i)
            stripOneUnit(quad, c);
    }
    // Inverts the destination. After the steps above, bright channels turn black and dark ones
    // white; without them 0.4 just becomes 0.6, and a middle grey hardly changes.
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    stripOneUnit(quad, c);
}

void GPUWidget::Draw_Contrast_End()
{
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    resetUnit();
    glDisable(GL_ALPHA_TEST);
}

// ---------------------------------------------------------------------------
// Lines and rectangles

void GPUWidget::Draw_LineOverlay(const PointT<float>* points, unsigned long count, bool strip, const QColor& colour,
                                 DataView::LineStyle style, float width)
{
    const float a = clamp01(colour.alpha() * kInv255);
    if (a < 1e-5f)
        return;
    glColor4f(colour.red() * kInv255, colour.green() * kInv255, colour.blue() * kInv255, a);
    if ((style & 0xFFFFu) == 0)
        return;
    if (a < 1.f)
        blendOn();
    stipple(style);
    glLineWidth(width);
    lines(points, count, strip, nullptr);
    glLineWidth(1.f);
    glDisable(GL_LINE_STIPPLE);
    if (a < 1.f)
        blendOff();
}

void GPUWidget::Draw_LineAnts(const PointT<float>* points, unsigned long count, bool strip,
                              const cTexture2D& antsTexture, const QColor& colour)
{
    activeUnit(0);
    glEnable(GL_TEXTURE_2D);
    antsTexture.Bind();
    // Pure white and pure black leave the texture in its own colours; other colours tint it by
    // multiplication, which with black would blacken the whole line.
    const bool plain = (colour.red() == 255 && colour.green() == 255 && colour.blue() == 255) ||
                       (colour.red() == 0 && colour.green() == 0 && colour.blue() == 0);
    if (plain) {
        combine(GL_REPLACE, {{GL_TEXTURE, GL_SRC_COLOR}}, GL_REPLACE, {{GL_TEXTURE, GL_SRC_ALPHA}});
    } else {
        envColour(colour);
        combine(GL_MODULATE, {{GL_TEXTURE, GL_SRC_COLOR}, {GL_CONSTANT_ARB, GL_SRC_COLOR}}, GL_REPLACE,
                {{GL_TEXTURE, GL_SRC_ALPHA}});
    }
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // Shifts the ants along s by a fraction of the texture: 2500 gives a quarter, and the step
    // from 9999 to 10000 wraps to 0 after one whole repeat.
    glTranslatef(-float(animateValue % 10000ull) / 10000.f, 0.f, 0.f);
    glMatrixMode(GL_MODELVIEW);
    lines(points, count, strip, &antsTexture);
    activeUnit(0);
    resetUnit();
    // The texture matrix would also move the tiles of later passes, so it goes back to identity.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void GPUWidget::Draw_LineContrast(const PointT<float>* points, unsigned long count, bool strip,
                                  DataView::LineStyle style, float width)
{
    // White makes the source 1, so the blend steps known from Draw_Contrast act at full strength
    // on the line.
    glColor4f(1.f, 1.f, 1.f, 1.f);
    if ((style & 0xFFFFu) == 0)
        return;
    stipple(style);
    glLineWidth(width);
    glEnable(GL_BLEND);
    if (currentCaps && currentCaps->extensions.testFlag(OGL::NV_blend_square)) {
        glBlendFunc(GL_DST_COLOR, GL_ONE);
        lines(points, count, strip, nullptr);
        glBlendFunc(GL_ZERO, GL_DST_COLOR);
        for (int i = 0; i < 8; ++i)
            lines(points, count, strip, nullptr);
    }
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    lines(points, count, strip, nullptr);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glLineWidth(1.f);
    glDisable(GL_LINE_STIPPLE);
}

void GPUWidget::Draw_RectOverlay(const PointT<float>* quad, const QColor& colour)
{
    const float a = clamp01(colour.alpha() * kInv255);
    if (a < 1e-5f)
        return;
    glColor4f(colour.red() * kInv255, colour.green() * kInv255, colour.blue() * kInv255, a);
    if (a < 1.f)
        blendOn();
    glBegin(GL_TRIANGLE_STRIP);
    // clipDepth is -1 between Draw_Clipper_Beg with value 0 and Draw_Clipper_End, and 0 after it,
    // the z at which Draw_Clipper marks its areas.
    for (int k : kStripOrder)
        glVertex3f(quad[k].x, quad[k].y, clipDepth);
    glEnd();
    if (a < 1.f)
        blendOff();
}

// ---------------------------------------------------------------------------
// Clip areas

bool GPUWidget::clipperActive() const
{
    // cContext::Create replaces the requested depth bits by the granted ones, so this tells
    // whether a depth buffer is really there.
    return currentContext && currentContext->Mode().depthBits > 0;
}

void GPUWidget::Draw_Clipper_Beg(bool clear, float value)
{
    if (!clipperActive())
        return;
    // glClear respects the depth mask and Draw_Clipper_End leaves it off, so writing must be
    // enabled before the clear.
    glDepthMask(GL_TRUE);
    // Without clear, new areas are added to those already marked.
    if (clear) {
        glClearDepth(value);
        GLbitfield bits = GL_DEPTH_BUFFER_BIT;
        if (currentContext->Mode().stencilBits > 0)
            bits |= GL_STENCIL_BUFFER_BIT;
        glClear(bits);
    }
    glEnable(GL_DEPTH_TEST);
    // Pixels already at the area's depth are skipped; with colour writes off, the areas leave
    // their mark in the depth buffer only.
    glDepthFunc(GL_NOTEQUAL);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    if (value == 0.0f)
        clipDepth = -1.0f;
}

void GPUWidget::Draw_Clipper(Detail::tRegion<int>& area)
{
    // Without a depth buffer the bracket is off; drawing the area here would
    // paint it with colour writes on.
    if (!clipperActive())
        return;
    glColor4f(0.f, 0.f, 0.f, 0.f);
    for (const Detail::RectT<int>& r : area) {
        glBegin(GL_TRIANGLE_STRIP);
        glVertex3f(float(r.left), float(r.top), 0.f);
        glVertex3f(float(r.right), float(r.top), 0.f);
        glVertex3f(float(r.left), float(r.bottom), 0.f);
        glVertex3f(float(r.right), float(r.bottom), 0.f);
        glEnd();
    }
}

void GPUWidget::Draw_Clipper_End()
{
    if (!clipperActive())
        return;
    // From here on a fragment passes only where its depth equals the stored one, so drawing at z 0
    // lands in the marked areas; depth writes are off to keep the marks intact.
    glDepthFunc(GL_EQUAL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    clipDepth = 0.f;
}

void GPUWidget::Clipper_Stop()
{
    glDisable(GL_DEPTH_TEST);
}

} // namespace GPU
} // namespace Ombri
