// The placement tool's answer to the mouse and the keyboard: the hit test,
// one drag step with snapping, the snap modes, the resizing arithmetic with
// its lower limit of 10 preview pixels per copy, and the handlers.

#include <QCursor>

#include <cmath>

#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "print/PrintPlacementTool.h"
#include "print/PrintPreviewMath_p.h"

namespace Ombri {
namespace DataView {

using GPU::FastViewport;
using DRect = Detail::RectT<double>;
using IPoint = Detail::PointT<int>;
using namespace PrintDetail;

namespace {

// Reach in viewport pixels on either side of an edge. With a left edge at 100, pointer x from 97
// to 103 takes hold of it; on the right and bottom the outermost pixel is excluded by the zone
// test in edgesAt.
constexpr int kZone = 3;
const double kEpsilon = double(1e-5f);

// Corners carry two bits, so they are tested before the single sides. Whatever is left, zero
// included, gets the vertical cursor, which is why CheckMode calls this with a positive edge
// value.
Qt::CursorShape edgeCursor(int edges)
{
    const bool l = edges & PrintPlacementTool::EdgeLeft, r = edges & PrintPlacementTool::EdgeRight;
    const bool t = edges & PrintPlacementTool::EdgeTop, b = edges & PrintPlacementTool::EdgeBottom;
    if ((l && t) || (r && b))
        return Qt::SizeFDiagCursor;
    if ((r && t) || (l && b))
        return Qt::SizeBDiagCursor;
    if (l || r)
        return Qt::SizeHorCursor;
    return Qt::SizeVerCursor;
}

// The edge bits of p against a viewport rectangle, or -1 outside its zone.
int edgesAt(const IPoint& p, int L, int T, int R, int B)
{
    if (!(L - kZone <= p.x && p.x < R + kZone && T - kZone <= p.y && p.y < B + kZone))
        return -1;
    // Zero is a real answer: inside the rectangle but away from its edges. CheckMode turns it into
    // a move for the grid and ignores it for the page area.
    int e = 0;
    // In a rectangle narrower than the two zones both sides are in reach and the left one wins:
    // with edges at 100 and 104, x = 102 takes the left. The top wins over the bottom in the same
    // way.
    if (std::abs(p.x - L) <= kZone)
        e |= PrintPlacementTool::EdgeLeft;
    else if (std::abs(p.x - R) <= kZone)
        e |= PrintPlacementTool::EdgeRight;
    if (std::abs(p.y - T) <= kZone)
        e |= PrintPlacementTool::EdgeTop;
    else if (std::abs(p.y - B) <= kZone)
        e |= PrintPlacementTool::EdgeBottom;
    return e;
}

// One row of the resizing table: signs, which delta components the held
// edges take, the default lead, the composition factors and the snap
// candidates.
struct ResizeRow {
    // The sign turns pointer travel into growth: it is -1 for a left or top edge, where a negative
    // delta makes the rectangle larger.
    double sx, sy;
    bool useX, useY;
    bool heightLeads;
    // Factors for compose: a and b shift the whole rectangle along x and y, g and h move the right
    // and bottom side before that shift.
    double a, b, g, h;
    int candidates; // 1 corner, 2 ends of an edge
};

// Corners must be matched before sides, since a corner also satisfies the tests for one side.
// Anything that is not left, right or top falls through to the bottom row.
ResizeRow rowFor(int edges)
{
    using T = PrintPlacementTool;
    const bool l = edges & T::EdgeLeft, r = edges & T::EdgeRight, t = edges & T::EdgeTop, bt = edges & T::EdgeBottom;
    // With a = 1 and g = -1 the left side moves by d.x while the right gets -d.x + d.x = 0, so the
    // opposite corner stays put.
    if (t && l)
        return {-1, -1, true, true, true, 1, 1, -1, -1, 1};
    if (t && r)
        return {1, -1, true, true, true, 0, 1, 1, -1, 1};
    if (bt && l)
        return {-1, 1, true, true, true, 1, 0, -1, 1, 1};
    if (bt && r)
        return {1, 1, true, true, true, 0, 0, 1, 1, 1};
    // A side drag grows the other axis evenly about its middle. Here d.y = -10 gives top -5 and
    // bottom +10 - 5 = +5, while the right side stays fixed.
    if (l)
        return {-1, -1, true, false, false, 1, 0.5, -1, -1, 2};
    if (r)
        return {1, 1, true, false, false, 0, -0.5, 1, 1, 2};
    if (t)
        return {-1, -1, false, true, true, 0.5, 1, -1, -1, 2};
    return {1, 1, false, true, true, -0.5, 0, 1, 1, 2};
}

// Builds the dragged rectangle from the start rectangle in two steps, first resizing the far
// sides, then shifting both. The collapse test sits between the steps because there the side can
// still be compared with the start's left or top. Pulling the right edge of 0..100 by -100 gives a
// right side of 0.00001, so the width never becomes exactly zero there.
DRect compose(const DRect& s, const ResizeRow& w, const DPoint& d)
{
    DRect out;
    out.left = s.left + w.a * d.x;
    out.top = s.top + w.b * d.y;
    double r = s.right + w.g * d.x;
    if (r == s.left)
        r += kEpsilon;
    out.right = r + w.a * d.x;
    double b = s.bottom + w.h * d.y;
    if (b == s.top)
        b += kEpsilon;
    out.bottom = b + w.b * d.y;
    return out;
}

// Points of the rectangle that may catch a guide: the held corner, or both ends of the held side.
// The result is never empty, and MouseScaleRect relies on this when it takes the front element.
std::vector<DPoint> candidatesOf(const DRect& r, int edges)
{
    using T = PrintPlacementTool;
    const bool l = edges & T::EdgeLeft, rt = edges & T::EdgeRight, t = edges & T::EdgeTop, b = edges & T::EdgeBottom;
    if ((l || rt) && (t || b))
        return {DPoint(l ? r.left : r.right, t ? r.top : r.bottom)};
    if (l)
        return {DPoint(r.left, r.bottom), DPoint(r.left, r.top)};
    if (rt)
        return {DPoint(r.right, r.bottom), DPoint(r.right, r.top)};
    if (t)
        return {DPoint(r.left, r.top), DPoint(r.right, r.top)};
    return {DPoint(r.left, r.bottom), DPoint(r.right, r.bottom)};
}

} // namespace

// Runs on hover and again on press. Besides returning the hit it sets the cursor, guideIndex,
// guideOrientation and, for a grid or page hit, startRect, from which the following drag is
// measured. Guides are tried first, then the grid, then the page area, so the earlier one wins
// where they overlap.
int PrintPlacementTool::CheckMode(const IPoint& p)
{
    FastViewport* vp = ImageWindowMasterViewport();
    if (!Window() || !vp)
        return HitNone;
    // gridRect is kept in inches. The x resolution serves both axes here, and ApplyMode divides by
    // the same value on the way back, so a round trip leaves the rectangle unchanged.
    const double pdx = previewDpi.x;
    const DRect G(gridRect.left * pdx, gridRect.top * pdx, gridRect.right * pdx, gridRect.bottom * pdx);
    const DRect gv = MapRect(*vp, G);
    const int Lg = TruncToInt(gv.left), Tg = TruncToInt(gv.top), Rg = TruncToInt(gv.right), Bg = TruncToInt(gv.bottom);
    const DRect A = pageAreaPreview();

    guideIndex = -1;
    // The comparison is strict: a guide exactly 3 pixels away is missed, and of two equally near
    // guides the earlier in the list is kept. Distances 2.5 and 1.0 choose the second.
    double best = 3.0;
    if (const Assistant* a = Window()->GetAssistant()) {
        const std::vector<Guideline>& guides = a->GetGuidelines();
        for (size_t i = 0; i < guides.size(); ++i) {
            const Guideline& g = guides[i];
            double dist;
            if (g.orientation == Qt::Vertical)
                dist = std::fabs(vp->Image2Viewport(DPoint(g.position, 0)).x - p.x);
            else
                dist = std::fabs(vp->Image2Viewport(DPoint(0, g.position)).y - p.y);
            if (dist < best) {
                guideIndex = int(i);
                guideOrientation = int(g.orientation);
                best = dist;
            }
        }
    }
    if (guideIndex >= 0) {
        vp->SetCursor(QCursor(guideOrientation == Qt::Vertical ? Qt::SplitHCursor : Qt::SplitVCursor));
        return HitGuide;
    }
    // A poster offers guides as its one draggable thing, so neither grid nor page area is tested.
    if (params.mode == tPrintParams::Poster) {
        vp->SetCursor(QCursor(Qt::ArrowCursor));
        return HitNone;
    }
    // A fitted grid cannot be grabbed, and a pointer outside the grid gives -1; both cases go on
    // to the page area.
    if (params.placement != tPrintParams::Fit) {
        const int e = edgesAt(p, Lg, Tg, Rg, Bg);
        if (e == 0) {
            startRect = G;
            vp->SetCursor(QCursor(Qt::SizeAllCursor));
            return HitMove;
        }
        if (e > 0) {
            vp->SetCursor(QCursor(edgeCursor(e)));
            startRect = G;
            // The action sits in the low four bits and the edges in the next four. GetSnapMode,
            // ApplyMode and MouseScaleRect take them apart with the masks 0xF and 0xF0.
            return e | HitScale;
        }
    }
    const DRect av = MapRect(*vp, A);
    const int e = edgesAt(p, TruncToInt(av.left), TruncToInt(av.top), TruncToInt(av.right), TruncToInt(av.bottom));
    if (e > 0) {
        vp->SetCursor(QCursor(edgeCursor(e)));
        startRect = A;
        return e | HitPage;
    }
    vp->SetCursor(QCursor(Qt::ArrowCursor));
    return HitNone;
}

// An axis without a held edge is barred from snapping, because the drag must not react to it.
// Holding the left side, for example, adds SnapNoY, while a corner adds neither flag.
int PrintPlacementTool::GetSnapMode() const
{
    const int edges = hitMode & 0xF0;
    const int noX = (edges & (EdgeLeft | EdgeRight)) ? 0 : SnapNoX;
    const int noY = (edges & (EdgeTop | EdgeBottom)) ? 0 : SnapNoY;
    switch (hitMode & 0xF) {
    case HitScale:
        return 0x2F | noX | noY;
    case HitPage:
        return 0x0F | noX | noY;
    case HitGuide:
        // A horizontal guide moves in y alone, so x is barred, and the reverse for a vertical one.
        return 0x67 | (guideOrientation == Qt::Horizontal ? SnapNoX : SnapNoY);
    default:
        return 0x2F;
    }
}

// Corrects a raw delta so that the grid keeps its minimum cell size and, on request, the image's
// proportions. It rests on total = copies * (cell + frame) + (copies - 1) * spacing, solved for
// the cell to test it and for the delta to correct it. All lengths are preview pixels.
DPoint PrintPlacementTool::ScaleWithAspect(const DRect& rect, const DPoint& delta, double sx, double sy,
                                           bool keepAspect, bool heightLeads) const
{
    const double W = rect.width(), H = rect.height();
    const bool page = params.mode == tPrintParams::Page;
    const int cols = page ? params.copiesHorizontal : 1, rows = page ? params.copiesVertical : 1;
    const double sp = params.spacing * previewDpi.x;
    const double fr = params.frameEnabled ? 2 * params.frameWidth * previewDpi.x : 0.0;
    const double ar = params.imageSize.height != 0 ? params.imageSize.width / params.imageSize.height : 1.0;
    double dx = delta.x, dy = delta.y;
    // Without a copy there is no cell to divide by, so the delta goes back untouched.
    if (cols < 1 || rows < 1)
        return DPoint(dx, dy);
    // Free resizing limits the axes independently. With W = 430, two columns, spacing 10 and no
    // frame, a cell may shrink to 10, so the total stops at 30 and dx * sx at -400.
    if (!keepAspect) {
        const double cellW = ((dx * sx + W) - (cols - 1) * sp) / cols - fr;
        if (cellW < 10)
            dx = ((10 + fr) * cols + (cols - 1) * sp - W) / sx;
        const double cellH = ((dy * sy + H) - (rows - 1) * sp) / rows - fr;
        if (cellH < 10)
            dy = ((10 + fr) * rows + (rows - 1) * sp - H) / sy;
        return DPoint(dx, dy);
    }
    // The height decides and the width follows. With ar = 1.5, one unframed copy of 300 x 200 and
    // sy = 1, dy = 20 gives a cell height of 220, a width of 330 and dx = 30, or -30 where sx is
    // -1.
    if (heightLeads) {
        double cellH = ((dy * sy + H) - (rows - 1) * sp) / rows - fr;
        if (cellH < 10) {
            dy = ((10 + fr) * rows + (rows - 1) * sp - H) / sy;
            cellH = 10;
        }
        const double newW = cols * (fr + ar * cellH) + (cols - 1) * sp;
        dx = (newW - W) / sx;
        return DPoint(dx, dy);
    }
    // The width decides, but the limit still applies to the cell height, so the smallest cell
    // width is ar * 10: 15 for a ratio of 1.5.
    double cellH = (((dx * sx + W) - (cols - 1) * sp) / cols - fr) / ar;
    if (cellH < 10) {
        dx = ((ar * 10 + fr) * cols + (cols - 1) * sp - W) / sx;
        cellH = 10;
    }
    const double newH = rows * (fr + cellH) + (rows - 1) * sp;
    dy = (newH - H) / sy;
    return DPoint(dx, dy);
}

// Works from startRect and pressPoint at every step, not from the previous step, so rounding and
// snapping do not add up during a drag. Delta, limits and snap go through ScaleWithAspect before
// compose makes the rectangle.
DRect PrintPlacementTool::MouseScaleRect(const DPoint& m, bool keepAspect, bool snap)
{
    const ResizeRow row = rowFor(hitMode & 0xF0);
    const DPoint delta = m - pressPoint;
    // Pointer travel across the held side is dropped; dragging the left edge must not change the
    // height by itself.
    const DPoint first(row.useX ? delta.x : 0, row.useY ? delta.y : 0);
    DPoint d = ScaleWithAspect(startRect, first, row.sx, row.sy, keepAspect, row.heightLeads);
    if (snap) {
        // Guides are compared with where the edges would land after limits and proportions, hence
        // the trial composition first.
        const std::vector<DPoint> c = candidatesOf(compose(startRect, row, d), hitMode & 0xF0);
        const DPoint shift = c.size() == 2 ? SnapToGuides(c) : SnapToGuides(c.front());
        // The snap states are read after SnapToGuides, since they are taken as its outcome. If one
        // axis alone has snapped it must lead, or the proportional pass would recompute it and
        // pull the edge off the guide.
        const bool x = SnapStateX() != 0, y = SnapStateY() != 0;
        bool lead = row.heightLeads;
        if (x && !y)
            lead = false;
        else if (y && !x)
            lead = true;
        else if (x && y)
            lead = shift.x >= shift.y;
        // The second pass restores proportions and minimum size after the shift. The minimum
        // therefore outranks a snap.
        d = ScaleWithAspect(startRect, d + shift, row.sx, row.sy, keepAspect, lead);
    }
    return compose(startRect, row, d);
}

// Carries out one drag step for the action in hitMode. It leaves startRect and pressPoint alone,
// so it can be repeated with the same point and other modifiers, which keyStep does.
void PrintPlacementTool::ApplyMode(const IPoint& p, Qt::KeyboardModifiers modifiers)
{
    FastViewport* vp = ImageWindowMasterViewport();
    if (!Window() || !vp)
        return;
    DPoint m = vp->Viewport2Image(DPoint(p.x, p.y));
    const DRect A = pageAreaPreview();
    Assistant* assistant = Window()->GetAssistantRW();
    // The page area has to be registered before any SnapToGuides call below for this step to be
    // able to snap to it.
    if (assistant)
        assistant->SetSnapLayers({A});
    const bool snap = !(modifiers & Qt::ControlModifier) && CanSnap();
    const double pdx = previewDpi.x;
    switch (hitMode & 0xF) {
    case HitMove: {
        DPoint d = m - pressPoint;
        // The snap is looked up for the already moved rectangle, and its correction is added to
        // the total travel.
        if (snap)
            d = d + SnapToGuides(startRect.translated(d));
        const DRect r = startRect.translated(d);
        gridRect = Scaled(r, 1.0 / pdx);
        params.offset = gridRect.topLeft();
        emit UserMove(params.offset);
        break;
    }
    case HitScale: {
        const DRect r = MouseScaleRect(m, true, snap);
        gridRect = Scaled(r, 1.0 / pdx);
        const double w = gridRect.width();
        const int cols = params.mode == tPrintParams::Page ? params.copiesHorizontal : 1;
        const double f2 = params.frameEnabled ? 2 * params.frameWidth : 0.0;
        double scale = 0;
        // The image's proportions are kept, so the width alone yields the scale. A grid 8.5 wide
        // with two columns, spacing 0.5 and no frame leaves 4 per copy; an image width of 4 then
        // gives scale 1.
        if (cols > 0 && params.imageSize.width > 0)
            scale = ((w - (cols - 1) * params.spacing) / cols - f2) / params.imageSize.width;
        if (!std::isfinite(scale))
            scale = 0;
        params.scale = scale;
        params.offset = gridRect.topLeft();
        // Both params fields are already updated before either signal goes out, so a receiver
        // never meets a new scale with an old offset.
        emit ScaleChanged(scale);
        emit UserMove(params.offset);
        break;
    }
    case HitPage: {
        const DRect r = MouseScaleRect(m, false, snap);
        // Converts preview pixels to printer dots: at resolution 600 and a preview of 100 the
        // factor is 6, and 250.5 becomes 1503. The result leaves through PageChanged;
        // params.pageRect is not written here.
        const double k = params.resolution / pdx;
        int l = TruncToInt(r.left * k), t = TruncToInt(r.top * k);
        int rt = TruncToInt(r.right * k), b = TruncToInt(r.bottom * k);
        if (rt > l && b > t) {
            l = std::max(l, params.paperRect.left);
            t = std::max(t, params.paperRect.top);
            rt = std::min(rt, params.paperRect.right);
            b = std::min(b, params.paperRect.bottom);
        }
        emit PageChanged(IRect(l, t, rt, b));
        break;
    }
    case HitGuide: {
        // A guide follows the pointer position itself, not the travel since the press.
        if (snap)
            m = m + SnapToGuides(m);
        if (assistant) {
            std::vector<Guideline>& guides = assistant->GetGuidelinesRW();
            // The list belongs to the assistant and the index dates from the press, so it is
            // checked again before use.
            if (guideIndex >= 0 && size_t(guideIndex) < guides.size()) {
                Guideline& g = guides[size_t(guideIndex)];
                g.position = g.orientation == Qt::Horizontal ? m.y : m.x;
            }
            assistant->RefreshGuidelines();
        }
        break;
    }
    default:
        break;
    }
}

void PrintPlacementTool::OnMousePress(const IPoint& pos, QFlags<Qt::MouseButton>,
                                      QFlags<Qt::KeyboardModifier> modifiers, Qt::MouseButton button, bool&,
                                      unsigned long, const TabletInfo*)
{
    FastViewport* vp = ImageWindowMasterViewport();
    if (button != Qt::LeftButton || !Window() || !vp)
        return;
    // Set even when nothing is hit; hover tests then rest until the button is released.
    pressed = true;
    pressPoint = vp->Viewport2Image(DPoint(pos.x, pos.y));
    // A key before the first move re-applies the drag here, not where the
    // previous drag ended.
    lastPoint = pos;
    // The hit must be known before snapping begins, because GetSnapMode answers from hitMode. The
    // first ApplyMode has zero travel, yet it can already snap and emit signals.
    hitMode = CheckMode(pos);
    BeginSnapping();
    if (hitMode != HitNone)
        ApplyMode(pos, modifiers);
}

void PrintPlacementTool::OnMouseMove(const IPoint& pos, QFlags<Qt::MouseButton>,
                                     QFlags<Qt::KeyboardModifier> modifiers, bool&, unsigned long,
                                     const TabletInfo*)
{
    if (!Window() || !ImageWindowMasterViewport())
        return;
    // The hit test is confined to hovering. During a drag it would replace startRect with the
    // moved rectangle, and the travel since the press would be added a second time.
    if (!pressed) {
        CheckMode(pos);
        return;
    }
    lastPoint = pos;
    if (hitMode != HitNone)
        ApplyMode(pos, modifiers);
    Redraw(true, true, false);
}

void PrintPlacementTool::OnMouseRelease(const IPoint& pos, QFlags<Qt::MouseButton>, QFlags<Qt::KeyboardModifier>,
                                        Qt::MouseButton button, bool&, unsigned long, const TabletInfo*)
{
    FastViewport* vp = ImageWindowMasterViewport();
    if (button != Qt::LeftButton || !Window() || !vp)
        return;
    pressed = false;
    // Dropping a guide outside the viewport deletes it. Width and height themselves count as
    // outside, the last inside pixel being one less.
    if ((hitMode & 0xF) == HitGuide &&
        (pos.x < 0 || pos.y < 0 || pos.x >= vp->width() || pos.y >= vp->height())) {
        if (Assistant* a = Window()->GetAssistantRW()) {
            std::vector<Guideline>& guides = a->GetGuidelinesRW();
            if (guideIndex >= 0 && size_t(guideIndex) < guides.size())
                guides.erase(guides.begin() + guideIndex);
            a->RefreshGuidelines();
        }
    }
    EndSnapping();
}

// Lets a modifier take effect while the mouse rests: pressing or releasing Ctrl switches snapping
// off or on at lastPoint. Without a held button keys do nothing here.
void PrintPlacementTool::keyStep(Qt::KeyboardModifiers modifiers)
{
    if (!pressed)
        return;
    if (hitMode != HitNone)
        ApplyMode(lastPoint, modifiers);
    Redraw(true, true, false);
}

void PrintPlacementTool::OnKeyPress(unsigned int, QFlags<Qt::KeyboardModifier> modifiers, bool, bool&,
                                    unsigned long)
{
    keyStep(modifiers);
}

void PrintPlacementTool::OnKeyRelease(unsigned int, QFlags<Qt::KeyboardModifier> modifiers, bool, bool&,
                                      unsigned long)
{
    keyStep(modifiers);
}

} // namespace DataView
} // namespace Ombri
