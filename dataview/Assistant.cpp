// The image window's assistant: guides, snapping, the snap highlight and the
// state the rulers show.

#include "dataview/Assistant.h"

#include <QLayout>

#include <algorithm>
#include <cmath>

#include "dataview/ImageWindow.h"
#include "dataview/Rulers.h"
#include "gpu/FastViewport.h"
#include "style/StyleManager.h"

namespace Ombri {
namespace DataView {

using GPU::Decoration;
using GPU::FastViewport;
using DRect = Detail::RectT<double>;
using IPoint = Detail::PointT<int>;

namespace {

// One candidate coordinate v on one axis of point coordinate pc, with the
// segment (a, b) that shows it.
void testCandidate(double v, double pc, bool xAxis, const DPoint& a, const DPoint& b, DPoint& best,
                   DPoint& snapped, IPoint& found, SnapEdge& edge)
{
    // Distances are compared in single precision, so that targets that lie
    // at the same distance up to rounding count as a tie.
    const double d = double(float(std::fabs(v - pc)));
    // best holds the smallest distance so far on each axis and starts at the caller's reach, so a
    // candidate farther away changes nothing. For pc 102, a best of 5 and candidates 100 then 103,
    // the distances 2 and 1 win in turn and 103 stays as the snapped coordinate.
    double& bestAxis = xAxis ? best.x : best.y;
    if (d < bestAxis) {
        (xAxis ? snapped.x : snapped.y) = v;
        bestAxis = d;
        (xAxis ? found.x : found.y) = 1;
        edge.minX = std::min(a.x, b.x);
        edge.maxX = std::max(a.x, b.x);
        edge.minY = std::min(a.y, b.y);
        edge.maxY = std::max(a.y, b.y);
        edge.bestX = best.x;
        edge.bestY = best.y;
    }
    // Also true right after the block above, where it changes nothing. A tie widens the segment:
    // two layers with their left sides at 100, spanning 0 to 50 and 80 to 120 in y, get one line
    // from 0 to 120.
    if (d == bestAxis) {
        edge.minX = std::min(edge.minX, std::min(a.x, b.x));
        edge.maxX = std::max(edge.maxX, std::max(a.x, b.x));
        edge.minY = std::min(edge.minY, std::min(a.y, b.y));
        edge.maxY = std::max(edge.maxY, std::max(a.y, b.y));
    }
}

void extendEdge(SnapEdge& e, const DPoint& p)
{
    e.minX = std::min(e.minX, p.x);
    e.maxX = std::max(e.maxX, p.x);
    e.minY = std::min(e.minY, p.y);
    e.maxY = std::max(e.maxY, p.y);
}

double masterZoom(const ImageWindow* w)
{
    const FastViewport* vp = w ? w->MasterViewport() : nullptr;
    const double z = vp ? vp->ImageZoom() : 1.0;
    // Callers divide by the result, so a zero, negative, infinite or NaN zoom becomes 1; NaN
    // already fails the first comparison.
    return z > 0 && std::isfinite(z) ? z : 1.0;
}

} // namespace

// Offers the sides of a rectangle, and with SnapCenters its middle lines, as candidates for one
// point. The results build on what best, snapped, found and the edges already hold, so calls for
// several rectangles can be chained and the nearest target wins on each axis.
void SnapRect_hl(const DRect& r, const DPoint& p, int mode, DPoint& best, DPoint& snapped, IPoint& found,
                 SnapEdge& edgeX, SnapEdge& edgeY)
{
    const bool centres = (mode & SnapCenters) != 0;
    if (!(mode & SnapNoX)) {
        testCandidate(r.left, p.x, true, DPoint(r.left, r.top), DPoint(r.left, r.bottom), best, snapped, found,
                      edgeX);
        testCandidate(r.right, p.x, true, DPoint(r.right, r.top), DPoint(r.right, r.bottom), best, snapped, found,
                      edgeX);
        if (centres) {
            const double cx = (r.left + r.right) / 2;
            testCandidate(cx, p.x, true, DPoint(cx, r.top), DPoint(cx, r.bottom), best, snapped, found, edgeX);
        }
    }
    if (!(mode & SnapNoY)) {
        testCandidate(r.top, p.y, false, DPoint(r.left, r.top), DPoint(r.right, r.top), best, snapped, found,
                      edgeY);
        testCandidate(r.bottom, p.y, false, DPoint(r.left, r.bottom), DPoint(r.right, r.bottom), best, snapped,
                      found, edgeY);
        if (centres) {
            const double cy = (r.top + r.bottom) / 2;
            testCandidate(cy, p.y, false, DPoint(r.left, cy), DPoint(r.right, cy), best, snapped, found, edgeY);
        }
    }
}

Assistant::Assistant(ImageWindow* w) : window(w)
{
    for (int i = 0; i < DecorationCount; ++i) {
        Decoration& d = decorations[i];
        const bool isPixelGrid = i == PixelGridMaster || i == PixelGridSlave;
        d.BeginConstruct(Overlay, 1.f, false, isPixelGrid ? Decoration::Priority0 : Decoration::Priority2);
        d.DrawLines(nullptr, 0, true, 1);
        // Line set 2 exists just for the indices up to PixelGridSlave, so emptyGrid, which updates
        // that set, has to keep the same test.
        if (i <= PixelGridSlave) {
            d.DrawLines(nullptr, 0, true, 2);
            d.UpdateOpacity(1, 0.8f);
            d.UpdateOpacity(2, 0.4f);
        }
        d.EndConstruct();
    }
    if (window) {
        if (FastViewport* vp = window->MasterViewport()) {
            vp->Connect(&decorations[PixelGridMaster], GPU::InsertAbove, nullptr);
            vp->Connect(&decorations[GridMaster], GPU::InsertAbove, nullptr);
            vp->Connect(&decorations[GuidesMaster], GPU::InsertAbove, nullptr);
            vp->Connect(&decorations[Highlight], GPU::InsertAbove, nullptr);
        }
        // Without a slave viewport slaveDecorations stays false, and SetSplitMode makes the
        // connection once there is one.
        if (FastViewport* vp = window->SlaveViewport()) {
            vp->Connect(&decorations[PixelGridSlave], GPU::InsertAbove, nullptr);
            vp->Connect(&decorations[GridSlave], GPU::InsertAbove, nullptr);
            slaveDecorations = true;
        }
    }
    vRuler = new Ruler(Qt::Vertical, this, window);
    hRuler = new Ruler(Qt::Horizontal, this, window);
    corner = new CornerWidget(this, window);
    vRuler->SetImageWindow(window);
    hRuler->SetImageWindow(window);
    corner->SetImageWindow(window);
    vRuler->hide();
    hRuler->hide();
    corner->hide();
}

Assistant::~Assistant()
{
    // The decorations belong to this object, so they have to leave the viewports before it goes. A
    // window that is set must still be alive here, with its child widgets not yet deleted.
    if (window) {
        if (FastViewport* vp = window->MasterViewport()) {
            for (int i : {PixelGridMaster, GridMaster, GuidesMaster, Highlight})
                if (vp->IsConnected(&decorations[i]))
                    vp->Disconnect(&decorations[i]);
        }
        if (slaveDecorations) {
            if (FastViewport* vp = window->SlaveViewport()) {
                for (int i : {PixelGridSlave, GridSlave})
                    if (vp->IsConnected(&decorations[i]))
                        vp->Disconnect(&decorations[i]);
            }
        }
    }
    // The rulers and the corner are children of the window; they go with the
    // assistant, which they point to.
    delete vRuler;
    delete hRuler;
    delete corner;
}

// Null for a hidden viewport too, so the redraws skip it. One that becomes visible needs a new
// redraw, which SetSplitMode requests through Update.
FastViewport* Assistant::visibleViewport(eSplitIndex index) const
{
    FastViewport* vp = window ? window->Viewport(index) : nullptr;
    return vp && !vp->isHidden() ? vp : nullptr;
}

// ---------------------------------------------------------------- guides

void Assistant::SetGuidelines(const std::vector<Guideline>& g)
{
    guides = g;
    RedrawGuides(MasterIndex);
}

// Governs snapping as well as display: CanSnap and the search both ignore the guides while this is
// off. SetEnableGuideTool hides just the drawn lines and leaves snapping to them in place.
void Assistant::SetGuidelinesEnabled(bool on)
{
    if (guidesEnabled == on)
        return;
    guidesEnabled = on;
    RedrawGuides(MasterIndex);
}

void Assistant::SetEnableGuideTool(bool on)
{
    if (guideDisplay == on)
        return;
    guideDisplay = on;
    Decoration& d = decorations[GuidesMaster];
    d.BeginUpdate();
    d.SetVisible(on);
    d.EndUpdate();
}

void Assistant::RedrawGuides(eSplitIndex index)
{
    // Guides show in the master viewport only.
    if (index != MasterIndex)
        return;
    FastViewport* vp = visibleViewport(index);
    if (!vp)
        return;
    // With guides disabled the list stays empty and the update below clears the lines. Otherwise
    // each guide adds the two end points of a line across the viewport, so two guides give four
    // points.
    scratch.clear();
    if (guidesEnabled) {
        const double w = vp->width(), h = vp->height();
        for (const Guideline& g : guides) {
            if (g.orientation == Qt::Vertical) {
                const double X = vp->Image2Viewport(DPoint(g.position, 0)).x;
                scratch.emplace_back(X - 1, 0);
                scratch.emplace_back(X - 1, h);
            } else if (g.orientation == Qt::Horizontal) {
                const double Y = vp->Image2Viewport(DPoint(0, g.position)).y;
                scratch.emplace_back(0, Y - 1);
                scratch.emplace_back(w, Y - 1);
            }
        }
    }
    Decoration& d = decorations[GuidesMaster];
    d.BeginUpdate();
    d.UpdateLineColor(1, guidesScheme.color);
    d.UpdateLineStyle(1, guidesScheme.style);
    d.UpdateLines(1, scratch.data(), scratch.size());
    d.EndUpdate();
}

// ---------------------------------------------------------------- grids

void Assistant::emptyGrid(DecorationIndex di, eSplitIndex index)
{
    if (!visibleViewport(index))
        return;
    Decoration& d = decorations[di];
    d.BeginUpdate();
    d.UpdateLines(1, nullptr, 0);
    if (di <= PixelGridSlave)
        d.UpdateLines(2, nullptr, 0);
    d.SetVisible(false);
    d.EndUpdate();
}

void Assistant::RedrawGrid(eSplitIndex index)
{
    if (index == MasterIndex || index == SlaveIndex)
        emptyGrid(index == MasterIndex ? GridMaster : GridSlave, index);
}

void Assistant::RedrawPixelGrid(eSplitIndex index)
{
    if (index == MasterIndex || index == SlaveIndex)
        emptyGrid(index == MasterIndex ? PixelGridMaster : PixelGridSlave, index);
}

void Assistant::Update(bool r, bool g, bool pg, bool gd)
{
    if (r)
        RefreshRulers();
    if (g) {
        RedrawGrid(MasterIndex);
        RedrawGrid(SlaveIndex);
    }
    if (pg) {
        RedrawPixelGrid(MasterIndex);
        RedrawPixelGrid(SlaveIndex);
    }
    if (gd)
        RedrawGuides(MasterIndex);
}

void Assistant::SetSplitMode(eSplitMode)
{
    if (window && !slaveDecorations) {
        if (FastViewport* vp = window->SlaveViewport()) {
            vp->Connect(&decorations[PixelGridSlave], GPU::InsertAbove, nullptr);
            vp->Connect(&decorations[GridSlave], GPU::InsertAbove, nullptr);
            slaveDecorations = true;
        }
    }
    Update(true, true, true, true);
}

// ---------------------------------------------------------------- snapping

bool Assistant::CanSnap(int mode, const FastViewport* vp) const
{
    // The tests ask whether targets exist, not whether one is in reach, so true does not promise
    // an offset. SnapCenters, SnapNoX and SnapNoY alone lead to false, as no test below looks at
    // them.
    if (!snapping || (mode & ownSnapMode) == 0)
        return false;
    if ((mode & SnapGrid) && grid)
        return true;
    if ((mode & SnapImage) && vp) {
        const ISize s = vp->BaseImageSize();
        if (s.width > 0 && s.height > 0)
            return true;
    }
    if ((mode & SnapGuides) && guidesEnabled && !guides.empty())
        return true;
    if ((mode & SnapLayers) && !snapLayers.empty())
        return true;
    if ((mode & SnapPoints) && !snapPoints.empty())
        return true;
    if ((mode & SnapSelection) && vp && !vp->AntsBounds().isEmpty())
        return true;
    return false;
}

// Searches the permitted kinds of target for one point and treats the axes separately, so x may
// snap to a guide and y to a layer. found is set to 1 on a hit but not cleared here, so callers
// clear it first. An axis without a hit keeps s equal to p and returns an offset of 0.
DPoint Assistant::SnapToGuides_hl(const DPoint& p, IPoint& found, SnapEdge& edgeX, SnapEdge& edgeY, int mode,
                                  DPoint& bestOut) const
{
    const FastViewport* vp = window ? window->MasterViewport() : nullptr;
    // The reach is 5 screen pixels in image units: 2.5 at zoom 2, 10 at zoom 0.5.
    const double reach = 5 / masterZoom(window);
    DPoint best(reach, reach);
    DPoint s = p;
    const bool doX = !(mode & SnapNoX), doY = !(mode & SnapNoY);
    if ((mode & SnapImage) && vp) {
        const ISize size = vp->BaseImageSize();
        SnapRect_hl(DRect(0, 0, size.width, size.height), p, mode, best, s, found, edgeX, edgeY);
    }
    if ((mode & SnapGuides) && guidesEnabled) {
        for (const Guideline& g : guides) {
            // The segment of a guide is a single point level with the probe; DrawSnapHighlight
            // gives it a visible length.
            if (g.orientation == Qt::Vertical && doX)
                testCandidate(g.position, p.x, true, DPoint(g.position, p.y), DPoint(g.position, p.y), best, s,
                              found, edgeX);
            else if (g.orientation == Qt::Horizontal && doY)
                testCandidate(g.position, p.y, false, DPoint(p.x, g.position), DPoint(p.x, g.position), best, s,
                              found, edgeY);
        }
    }
    if ((mode & SnapSelection) && vp) {
        const DRect sel = vp->AntsBounds();
        if (!sel.isEmpty())
            SnapRect_hl(sel, p, mode, best, s, found, edgeX, edgeY);
    }
    if (mode & SnapLayers)
        for (const DRect& r : snapLayers)
            SnapRect_hl(r, p, mode, best, s, found, edgeX, edgeY);
    if (mode & SnapPoints) {
        for (const DPoint& q : snapPoints) {
            if (doX)
                testCandidate(q.x, p.x, true, q, q, best, s, found, edgeX);
            if (doY)
                testCandidate(q.y, p.y, false, q, q, best, s, found, edgeY);
        }
    }
    // Draws the line on to the snapped point. This has to wait for the end of the search, because
    // a later target can still move s on either axis.
    if (doX)
        extendEdge(edgeX, s);
    if (doY)
        extendEdge(edgeY, s);
    bestOut = best;
    return DPoint(s.x - p.x, s.y - p.y);
}

DPoint Assistant::SnapToGuides(const DPoint& point, IPoint& found, int mode)
{
    found = IPoint(0, 0);
    SnapEdge edges[2];
    DPoint best;
    const DPoint off = SnapToGuides_hl(point, found, edges[0], edges[1], mode, best);
    DrawSnapHighlight(best, edges, 2);
    return off;
}

// Probes the middle of each side, left and right for x, top and bottom for y, and moves the whole
// rectangle by the nearest hit on each axis. At zoom 1, with x from 98 to 148 and guides at 100
// and 150, both sides are 2 away, so the x offset is 2 and both guides are highlighted.
DPoint Assistant::SnapToGuides(const DRect& r, IPoint& found, int mode)
{
    found = IPoint(0, 0);
    const double reach = 5 / masterZoom(window);
    const double mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    const DPoint probes[4] = {DPoint(r.left, my), DPoint(mx, r.top), DPoint(r.right, my), DPoint(mx, r.bottom)};
    const int probeMode[4] = {mode | SnapNoY, mode | SnapNoX, mode | SnapNoY, mode | SnapNoX};
    // Edges in the order left, top, right, bottom; each probe searches one
    // axis, so its edge of that axis is the one that counts.
    SnapEdge edges[4];
    DPoint offs[4], bests[4];
    for (int i = 0; i < 4; ++i) {
        IPoint f(0, 0);
        SnapEdge ex, ey;
        offs[i] = SnapToGuides_hl(probes[i], f, ex, ey, probeMode[i], bests[i]);
        edges[i] = (i % 2 == 0) ? ex : ey;
        found.x |= f.x;
        found.y |= f.y;
    }
    DPoint result(0, 0), best(reach, reach);
    // A probe without a hit reports the reach itself, which the strict comparison rejects. On a
    // tie the earlier side, left or top, decides.
    for (int i : {0, 2})
        if (bests[i].x < best.x) {
            best.x = bests[i].x;
            result.x = offs[i].x;
        }
    for (int i : {1, 3})
        if (bests[i].y < best.y) {
            best.y = bests[i].y;
            result.y = offs[i].y;
        }
    // The probes at the final best distance show the moved side.
    const DRect moved(r.left + result.x, r.top + result.y, r.right + result.x, r.bottom + result.y);
    for (int i = 0; i < 4; ++i) {
        const bool xEdge = i % 2 == 0;
        // A side can tie in distance yet need the opposite move. With x from 98 to 152 and guides
        // at 100 and 150 the offset is 2, the right side lands on 154, and its edge then spans 150
        // to 154 in x, which DrawSnapHighlight rejects.
        if (xEdge ? edges[i].bestX != best.x : edges[i].bestY != best.y)
            continue;
        switch (i) {
        case 0:
            extendEdge(edges[i], DPoint(moved.left, moved.top));
            extendEdge(edges[i], DPoint(moved.left, moved.bottom));
            break;
        case 1:
            extendEdge(edges[i], DPoint(moved.left, moved.top));
            extendEdge(edges[i], DPoint(moved.right, moved.top));
            break;
        case 2:
            extendEdge(edges[i], DPoint(moved.right, moved.top));
            extendEdge(edges[i], DPoint(moved.right, moved.bottom));
            break;
        default:
            extendEdge(edges[i], DPoint(moved.left, moved.bottom));
            extendEdge(edges[i], DPoint(moved.right, moved.bottom));
            break;
        }
    }
    // DrawSnapHighlight reads even entries as x edges and odd ones as y edges:
    // left, top, right, bottom is that order.
    DrawSnapHighlight(best, edges, 4);
    return result;
}

// Moves all points together: on each axis the point nearest to a target sets the offset, so x
// offsets of 3 and -1 give -1. An empty list gives a zero offset and no edges to draw.
DPoint Assistant::SnapToGuides(const std::vector<DPoint>& points, IPoint& found, int mode)
{
    found = IPoint(0, 0);
    const double reach = 5 / masterZoom(window);
    std::vector<SnapEdge> edges(2 * points.size());
    DPoint result(0, 0), best(reach, reach);
    for (size_t i = 0; i < points.size(); ++i) {
        IPoint f(0, 0);
        DPoint b;
        const DPoint off = SnapToGuides_hl(points[i], f, edges[2 * i], edges[2 * i + 1], mode, b);
        found.x |= f.x;
        found.y |= f.y;
        if (b.x < best.x) {
            best.x = b.x;
            result.x = off.x;
        }
        if (b.y < best.y) {
            best.y = b.y;
            result.y = off.y;
        }
    }
    DrawSnapHighlight(best, edges.data(), int(edges.size()));
    return result;
}

void Assistant::DrawSnapHighlight(const DPoint& best, const SnapEdge* edges, int count)
{
    if (!snapping)
        return;
    FastViewport* vp = window ? window->MasterViewport() : nullptr;
    const double zoom = masterZoom(window);
    scratch.clear();
    for (int i = 0; i < count; ++i) {
        const SnapEdge& e = edges[i];
        const bool xEdge = i % 2 == 0;
        // An exact comparison works because both values are copies of one stored distance. Edges
        // that lost to a nearer target are skipped.
        if (xEdge ? e.bestX != best.x : e.bestY != best.y)
            continue;
        // An x edge has to be a vertical line. Targets at the same distance on opposite sides of a
        // point, such as 98 and 102 around 100, merge into an edge 4 wide and are left out.
        if (xEdge ? std::fabs(e.maxX - e.minX) >= 1e-6 : std::fabs(e.maxY - e.minY) >= 1e-6)
            continue;
        DPoint a(e.minX, e.minY), b(e.maxX, e.maxY);
        const double length = xEdge ? b.y - a.y : b.x - a.x;
        if (length < 5 / zoom) {
            // A single point shows as a stroke of about 100 screen pixels.
            if (xEdge) {
                // At zoom 2 this adds 25 image units on either side of a single point, 50 in all,
                // which is 100 on screen.
                a = DPoint(a.x, e.minY + 50 / zoom);
                b = DPoint(a.x, e.maxY - 50 / zoom);
            } else {
                a = DPoint(e.minX + 50 / zoom, a.y);
                b = DPoint(e.maxX - 50 / zoom, a.y);
            }
        }
        if (vp) {
            a = vp->Image2Viewport(a);
            b = vp->Image2Viewport(b);
        }
        scratch.push_back(a);
        scratch.push_back(b);
    }
    Decoration& d = decorations[Highlight];
    d.BeginUpdate();
    d.SetVisible(true);
    d.UpdateLineColor(1, QColor(255, 0, 255));
    d.UpdateLines(1, scratch.data(), scratch.size());
    d.EndUpdate();
}

// Hides the lines without erasing them; the next DrawSnapHighlight replaces them and makes the
// decoration visible again.
void Assistant::HideSnapHighlight()
{
    Decoration& d = decorations[Highlight];
    d.BeginUpdate();
    d.SetVisible(false);
    d.EndUpdate();
}

// ---------------------------------------------------------------- rulers

int Assistant::RulerSize() const
{
    // Cuts down to whole pixels: a scale of 1.5 gives 19, not 19.5.
    return int(std::trunc(13 * Style::StyleManager::StyleScale()));
}

void Assistant::RefreshRulers()
{
    if (corner)
        corner->update();
    for (Ruler* r : {hRuler, vRuler})
        if (r) {
            r->SetDirty();
            r->update();
        }
}

// Takes the strips for the rulers off the top and left of area and hands the rest back through it;
// with rulers off, area stays as it is.
void Assistant::SetRulersGeometry(Detail::RectT<int>& area)
{
    if (!rulers) {
        corner->hide();
        hRuler->hide();
        vRuler->hide();
        return;
    }
    const int s = RulerSize();
    // QRect includes both of its corner points. For an area starting at 0, 0 and a size of 13, the
    // corner covers 0 to 11, both rulers start at 12 along their length and are 13 thick, and the
    // remaining area starts at 13.
    auto place = [](QWidget* w, int l, int t, int r, int b) { w->setGeometry(QRect(QPoint(l, t), QPoint(r, b))); };
    place(corner, area.left, area.top, area.left + s - 2, area.top + s - 2);
    place(hRuler, area.left + s - 1, area.top, area.right - 2, area.top + s - 1);
    // Raised between the two rulers, since the vertical one is placed from the new top but still
    // from the old left.
    area.top += s;
    place(vRuler, area.left, area.top - 1, area.left + s - 1, area.bottom - 2);
    area.left += s;
    corner->show();
    hRuler->show();
    vRuler->show();
    RefreshRulers();
    RedrawGrid(MasterIndex);
    RedrawGrid(SlaveIndex);
    RedrawGuides(MasterIndex);
}

void Assistant::SetRulersEnabled(bool on)
{
    if (rulers == on)
        return;
    // Set before the layout runs, so that a SetRulersGeometry call during it sees the new state.
    // Turning the rulers on shows nothing by itself, as SetRulersGeometry is what shows them.
    rulers = on;
    if (window && window->layout()) {
        window->layout()->invalidate();
        window->layout()->activate();
    }
    if (!on && corner) {
        corner->hide();
        hRuler->hide();
        vRuler->hide();
    }
}

void Assistant::SetRulersDPI(const DPoint& d)
{
    dpi = d;
    RefreshRulers();
}

void Assistant::SetSchemeRulers(const RulersScheme& s)
{
    rulersScheme = s;
    RefreshRulers();
}

void Assistant::SetRulersUnit(int unit)
{
    // Changes one field of the stored scheme, so a later SetSchemeRulers overwrites the unit as
    // well.
    rulersScheme.unit = unit;
    RefreshRulers();
}

void Assistant::SetMouse(const IPoint& global)
{
    for (Ruler* r : {hRuler, vRuler})
        if (r) {
            r->SetMouse(global);
            r->update();
        }
}

void Assistant::RetranslateActions()
{
    for (Ruler* r : {hRuler, vRuler})
        if (r)
            r->RetranslateActions();
}

} // namespace DataView
} // namespace Ombri
