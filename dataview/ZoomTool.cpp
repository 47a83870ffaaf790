// The zoom tool.

#include "dataview/ZoomTool.h"

#include <algorithm>
#include <cmath>

#include "datastorage/colorbridge/ImageBridges.h"
#include "dataview/ImageWindow.h"
#include "dataview/MoveTool.h"
#include "gpu/FastViewport.h"
#include "gpu/GPUWidget.h"
#include "gpu/ViewCoords.h"
#include "utils/ImageScale.h"

namespace Ombri {
namespace DataView {

using DataStorage::LoadResourceCursor;

namespace {
// In viewport pixels, tested on each axis separately: a drag of 19 by 19 still counts as a click,
// while one of 25 by 3 already opens a rectangle.
constexpr int kRectThreshold = 20;
}

ZoomTool::ZoomTool()
    : zoomNone(LoadResourceCursor("ZoomNone.png", 6, 6)), zoomIn(LoadResourceCursor("ZoomIn.png", 6, 6)),
      zoomOutCursor(LoadResourceCursor("ZoomOut.png", 6, 6)), handOpen(LoadResourceCursor("HandOpen.png", -1, -1)),
      handClosed(LoadResourceCursor("HandClose.png", -1, -1))
{
    decoration.BeginConstruct(Ants, 1.f, false, GPU::Decoration::Priority4);
    decoration.SetLineColor(Qt::white);
    // An empty area to begin with; OnMouseMove gives it its real edges through UpdateArea with the
    // same id, 1.
    decoration.DrawArea(0, 0, -1, -1, false, true, 1);
    decoration.EndConstruct();
}

ZoomTool::~ZoomTool()
{
    // The viewport was handed the address of a member, so the link has to go before the decoration
    // is destroyed.
    if (decorationViewport)
        decorationViewport->Disconnect(&decoration);
}

void ZoomTool::OnConnectImageWindow(ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    if (window && window->ActiveViewport())
        UpdateCursor(CursorMayShow);
}

// Drops the held-key flags together with the drag. A Ctrl or Alt still down afterwards no longer
// counts: its release finds the flags clear and is left unhandled, and the key must be pressed
// anew to take effect.
void ZoomTool::cancelDrag()
{
    EndSnapping();
    decoration.BeginUpdate();
    decoration.SetVisible(false);
    decoration.EndUpdate();
    pressed = zoomOut = controlHeld = panning = false;
}

void ZoomTool::OnDisconnectImageWindow()
{
    // A drag cut short by the disconnection ends as Escape ends it, so that
    // the next connection starts from a clean press.
    if (pressed)
        cancelDrag();
    // Needed without a drag too, because Ctrl or Alt may be held with no button down, and their
    // release may not reach this tool once it is disconnected.
    zoomOut = controlHeld = panning = false;
    if (decorationViewport) {
        decorationViewport->Disconnect(&decoration);
        decorationViewport = nullptr;
    }
    AbstractTool::OnDisconnectImageWindow();
}

// Picks the cursor from the current flags, so whatever changes a flag or the zoom calls this
// afterwards. Panning outranks zooming out, which outranks zooming in; at the zoom limit of the
// chosen direction the "none" cursor is shown instead.
void ZoomTool::UpdateCursor(eCursorUpdateMode mode)
{
    ImageWindow* w = Window();
    if ((mode == CursorMayShow && !IsToolCursorVisible()) || !w || !w->GPUWidget())
        return;
    GPU::GPUWidget* gpu = w->GPUWidget();
    if (mode == CursorHide) {
        gpu->ApplyLastStoredCursor();
        return;
    }
    const double z = w->ImageZoom();
    if (panning || controlHeld)
        gpu->SetCursor(pressed ? handClosed : handOpen);
    else if (zoomOut)
        gpu->SetCursor(z <= double(Ombri::ImageScale::MaxZoomOut()) ? zoomNone : zoomOutCursor);
    else
        gpu->SetCursor(z >= double(Ombri::ImageScale::MaxZoomIn()) ? zoomNone : zoomIn);
}

void ZoomTool::OnImageZoom(double)
{
    UpdateCursor(CursorMayShow);
}

// Snapping works in image coordinates: the point is converted to the image, shifted by the offset
// SnapToGuides returns, and converted back. When snapping is not possible, the position comes back
// unchanged.
DPoint ZoomTool::snapped(const Detail::PointT<int>& pos)
{
    DPoint p(pos.x, pos.y);
    ImageWindow* w = Window();
    if (w && CanSnap()) {
        DPoint img = w->Viewport2Image(p);
        const DPoint d = SnapToGuides(img);
        img = DPoint(img.x + d.x, img.y + d.y);
        p = w->Image2Viewport(img);
    }
    return p;
}

void ZoomTool::OnMousePress(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton>, QFlags<Qt::KeyboardModifier>,
                            Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    ImageWindow* w = Window();
    if (button != Qt::LeftButton || !w || !w->BaseImageExist())
        return;
    pressed = true;
    handled = true;
    // Ctrl sets both flags, but the end of a pan clears only panning. With Ctrl still held,
    // controlHeld turns the next press into a pan again.
    if (!panning)
        panning = controlHeld;
    if (panning) {
        lastPoint = pos;
        // Kept for the release, which compares it with the view at that time to tell whether the
        // pan moved anything.
        pressViewRect = TruncatedViewRect(w);
    } else {
        BeginSnapping();
        const DPoint p = snapped(pos);
        startPoint = DPoint(std::trunc(p.x), std::trunc(p.y));
    }
    UpdateCursor(CursorMayShow);
}

void ZoomTool::OnMouseMove(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                           QFlags<Qt::KeyboardModifier>, bool& handled, unsigned long, const TabletInfo*)
{
    ImageWindow* w = Window();
    // The left button must be the only one down, so pressing a second button suspends the drag.
    // While zoomOut is set no rectangle is ever opened, and the release then acts as a click.
    if (buttons != Qt::LeftButton || !pressed || zoomOut || !w)
        return;
    handled = true;
    if (panning) {
        const DPoint s = w->ImageScale();
        const DPoint v = w->ImagePivot();
        // The pivot moves against the pointer, so the image follows it. At scale 2, a pointer
        // going from x 100 to 110 changes the pivot by (100 - 110) / 2 = -5. Each step is relative
        // to the previous one, hence the update of lastPoint below.
        w->SetImagePivot(DPoint(v.x + (lastPoint.x - pos.x) / s.x, v.y + (lastPoint.y - pos.y) / s.y), true);
        lastPoint = pos;
        return;
    }
    const DPoint q = snapped(pos);
    const double dx = std::fabs(startPoint.x - q.x), dy = std::fabs(startPoint.y - q.y);
    // The threshold only delays the first appearance. Once visible, the rectangle keeps following
    // the pointer even when it shrinks below 20 pixels.
    if (dx < kRectThreshold && dy < kRectThreshold && !(decoration.GetFlags() & GPU::Decoration::Visible))
        return;
    const double left = std::min(q.x, startPoint.x), top = std::min(q.y, startPoint.y);
    const double right = left + dx, bottom = top + dy;
    GPU::FastViewport* vp = w->ActiveViewport();
    // The active viewport may differ from the one used by the last drag, and the decoration is
    // moved over only then.
    if (vp != decorationViewport) {
        if (decorationViewport)
            decorationViewport->Disconnect(&decoration);
        decorationViewport = vp;
        if (vp)
            vp->Connect(&decoration, GPU::InsertAbove, nullptr);
    }
    decoration.BeginUpdate();
    // The far edges are passed as inclusive pixels: a drag from x 10 to 40 gives left 10 and right
    // 39.
    decoration.UpdateArea(1, left, top, right - 1, bottom - 1, false);
    decoration.SetVisible(true);
    decoration.EndUpdate();
}

void ZoomTool::OnMouseRelease(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton>,
                              QFlags<Qt::KeyboardModifier> modifiers, Qt::MouseButton button, bool& handled,
                              unsigned long time, const TabletInfo* tablet)
{
    ImageWindow* w = Window();
    if (button != Qt::LeftButton || !pressed || !w)
        return;
    bool moved = false;
    // Applies the final position first. It must run while pressed is still set, and the left
    // button is passed explicitly because OnMouseMove returns early without it.
    OnMouseMove(pos, Qt::LeftButton, modifiers, moved, time, tablet);
    pressed = false;
    handled = true;
    if (panning) {
        panning = false;
        // A pan that ends on the same truncated view needs no deferred update.
        if (TruncatedViewRect(w) != pressViewRect) {
            w->EmitDefferedUpdate(false);
            pressViewRect = IRect(0, 0, 0, 0);
        }
        UpdateCursor(CursorMayShow);
        EndSnapping();
        return;
    }
    // No rectangle was opened, so this was a click: one zoom step around the pointer. The
    // direction follows zoomOut as it is now, so letting go of Alt before the button zooms in.
    if (!(decoration.GetFlags() & GPU::Decoration::Visible)) {
        EndSnapping();
        if (zoomOut)
            DoZoomOut(pos, false);
        else
            DoZoomIn(pos, false);
        return;
    }
    Detail::RectT<double> b = decoration.ScreenBounds();
    if (!b.isEmpty()) {
        const IRect img = w->Image2Viewport(w->BaseImageRect());
        // Clips the rectangle to the image as it lies on screen: with the image's left edge at 0,
        // a drag begun at -15 counts from 0.
        b.left = std::max(b.left, double(img.left));
        b.top = std::max(b.top, double(img.top));
        b.right = std::min(b.right, double(img.right));
        b.bottom = std::min(b.bottom, double(img.bottom));
        const IRect r = GPU::OuterViewRect(b);
        w->FitRect2Viewport(w->Viewport2Image(r), true);
        w->EmitDefferedUpdate(false);
    }
    decoration.BeginUpdate();
    // Hidden only after its bounds were read above. The visible flag is also what tells a drag
    // from a click, so leaving it set would make the next click look like a rectangle.
    decoration.SetVisible(false);
    decoration.EndUpdate();
    EndSnapping();
}

void ZoomTool::OnMouseDblClick(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                               QFlags<Qt::KeyboardModifier> modifiers, Qt::MouseButton button, bool& handled,
                               unsigned long time, const TabletInfo* tablet)
{
    // Qt reports the second press of a quick pair as a double click, so treating it as a press
    // lets rapid clicks each zoom a step.
    OnMousePress(pos, buttons, modifiers, button, handled, time, tablet);
}

void ZoomTool::OnMouseWheel(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                            QFlags<Qt::KeyboardModifier> modifiers, int delta, Qt::Orientation, bool& handled,
                            unsigned long time)
{
    if (!pressed || panning || !CanSnap())
        return;
    CreateSnapShift(delta, modifiers.testFlag(Qt::ShiftModifier));
    bool moved = false;
    // Replays the move at the same position so that the rectangle takes up the new snap shift at
    // once.
    OnMouseMove(pos, buttons, modifiers, moved, time, nullptr);
    handled = true;
}

void ZoomTool::OnKeyPress(unsigned int key, QFlags<Qt::KeyboardModifier>, bool autoRepeat, bool& handled,
                          unsigned long)
{
    if (autoRepeat)
        return;
    // During a drag only Escape is acted on, so pressing Ctrl or Alt midway cannot change what the
    // drag does.
    if (pressed) {
        if (key == Qt::Key_Escape) {
            handled = true;
            cancelDrag();
            UpdateCursor(CursorMayShow);
        }
        return;
    }
    if (key == Qt::Key_Control) {
        // Ctrl and Alt exclude each other: whichever was pressed first keeps its mode.
        if (zoomOut)
            return;
        handled = true;
        controlHeld = panning = true;
        UpdateCursor(CursorMayShow);
    } else if (key == Qt::Key_Alt) {
        if (panning || controlHeld)
            return;
        handled = true;
        zoomOut = true;
        UpdateCursor(CursorMayShow);
    }
}

void ZoomTool::OnKeyRelease(unsigned int key, QFlags<Qt::KeyboardModifier>, bool autoRepeat, bool& handled,
                            unsigned long)
{
    if (autoRepeat)
        return;
    if (key == Qt::Key_Alt && zoomOut) {
        handled = true;
        zoomOut = false;
        UpdateCursor(CursorMayShow);
    } else if (key == Qt::Key_Control && (controlHeld || panning)) {
        handled = true;
        controlHeld = false;
        // Releasing Ctrl in the middle of a pan lets the pan go on; OnMouseRelease clears the flag
        // when the button comes up.
        if (!pressed)
            panning = false;
        UpdateCursor(CursorMayShow);
    }
}

void ZoomTool::DoZoomIn(const Detail::PointT<int>& point, bool deferredFlag)
{
    if (!Window())
        return;
    ZoomStepAround(Window(), point, true, deferredFlag);
    // The step may have reached a zoom limit, which changes the cursor.
    UpdateCursor(CursorMayShow);
}

void ZoomTool::DoZoomOut(const Detail::PointT<int>& point, bool deferredFlag)
{
    if (!Window())
        return;
    ZoomStepAround(Window(), point, false, deferredFlag);
    UpdateCursor(CursorMayShow);
}

} // namespace DataView
} // namespace Ombri
