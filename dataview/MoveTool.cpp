// The hand tool.

#include "dataview/MoveTool.h"

#include "datastorage/colorbridge/ImageBridges.h"
#include "dataview/ImageWindow.h"
#include "gpu/GPUWidget.h"
#include "gpu/ViewCoords.h"
#include "utils/ImageScale.h"

namespace Ombri {
namespace DataView {

using DataStorage::LoadResourceCursor;

// Turns mouse and key events into panning and zoom steps of the image window. A left press stores
// the pointer and pivot, moves set the pivot from these stored values, and the release ends the
// pan or performs the zoom step. The held key sets zoomMode, whose sign selects zoom in or out,
// while zero means panning; the cursor is chosen from the same state. The two free functions work
// on any window and hold no state.
void ZoomStepAround(ImageWindow* window, const Detail::PointT<int>& point, bool in, bool deferredFlag)
{
    const double z = window->ImageZoom();
    const double z2 = in ? double(Ombri::ImageScale(z).ZoomIn()) : double(Ombri::ImageScale(z).ZoomOut());
    // A step that leaves the zoom unchanged moves nothing and requests no update.
    if (z2 == z)
        return;
    const DPoint p = window->Viewport2Image(DPoint(point.x, point.y));
    const DPoint v = window->ImagePivot();
    // The distance from the pointer to the pivot shrinks as the zoom grows. With zoom 1 to 2,
    // pointer at image x 100 and pivot at 200, the new pivot is 100 + 100 * 1 / 2 = 150, so the
    // pointer stays 100 pixels from the pivot on screen.
    const DPoint pivot(p.x + (v.x - p.x) * z / z2, p.y + (v.y - p.y) * z / z2);
    window->SetImagePivotZoom(pivot, z2, true);
    window->EmitDefferedUpdate(deferredFlag);
}

IRect TruncatedViewRect(const ImageWindow* window)
{
    const Detail::RectT<double> r = window->ImageViewRect(true);
    return IRect(GPU::SaturateView(r.left), GPU::SaturateView(r.top), GPU::SaturateView(r.right),
                 GPU::SaturateView(r.bottom));
}

MoveTool::MoveTool()
    : handOpen(LoadResourceCursor("HandOpen.png", -1, -1)), handClosed(LoadResourceCursor("HandClose.png", -1, -1)),
      zoomNone(LoadResourceCursor("ZoomNone.png", 6, 6)), zoomIn(LoadResourceCursor("ZoomIn.png", 6, 6)),
      zoomOut(LoadResourceCursor("ZoomOut.png", 6, 6))
{
}

MoveTool::~MoveTool() = default;

void MoveTool::OnConnectImageWindow(ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    UpdateCursor(CursorMayShow);
}

void MoveTool::OnDisconnectImageWindow()
{
    // The press and the zoom mode are dropped here so that the next connected window starts in pan
    // mode.
    pressed = false;
    zoomMode = 0;
    AbstractTool::OnDisconnectImageWindow();
}

void MoveTool::UpdateCursor(eCursorUpdateMode mode)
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
    if (zoomMode < 0)
        gpu->SetCursor(z <= double(Ombri::ImageScale::MaxZoomOut()) ? zoomNone : zoomOut);
    else if (zoomMode > 0)
        gpu->SetCursor(z >= double(Ombri::ImageScale::MaxZoomIn()) ? zoomNone : zoomIn);
    else
        gpu->SetCursor(pressed ? handClosed : handOpen);
}

// Only the zoom cursors depend on the zoom, as they change to zoomNone at the range limits.
void MoveTool::OnImageZoom(double)
{
    if (zoomMode != 0)
        UpdateCursor(CursorMayShow);
}

void MoveTool::OnMousePress(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton>, QFlags<Qt::KeyboardModifier>,
                            Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    ImageWindow* w = Window();
    if (button != Qt::LeftButton || !w || !w->BaseImageExist())
        return;
    pressed = true;
    handled = true;
    // In zoom mode the press is only remembered; the zoom step happens on release.
    if (zoomMode != 0)
        return;
    pressPoint = lastPoint = pos;
    pressPivot = w->ImagePivot();
    pressViewRect = TruncatedViewRect(w);
    UpdateCursor(CursorMayShow);
}

void MoveTool::OnMouseMove(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton>, QFlags<Qt::KeyboardModifier>,
                           bool& handled, unsigned long, const TabletInfo*)
{
    ImageWindow* w = Window();
    if (!pressed || zoomMode != 0 || !w)
        return;
    handled = true;
    const DPoint s = w->ImageScale();
    // The pivot is computed from the press position, not from the last move, so rounding does not
    // build up. A pointer moved from 100 to 140 at scale 2 changes a pivot of 300 to 300 - 40 / 2
    // = 280, and the picture follows the pointer.
    w->SetImagePivot(DPoint(pressPivot.x + (pressPoint.x - pos.x) / s.x, pressPivot.y + (pressPoint.y - pos.y) / s.y),
                     true);
    lastPoint = pos;
}

void MoveTool::OnMouseRelease(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                              QFlags<Qt::KeyboardModifier> modifiers, Qt::MouseButton button, bool& handled,
                              unsigned long time, const TabletInfo* tablet)
{
    ImageWindow* w = Window();
    if (button != Qt::LeftButton || !pressed || !w)
        return;
    // A release at a position no move has reported is replayed as a move. This has to come before
    // pressed is cleared, since OnMouseMove ignores calls without a press.
    if (pos != lastPoint) {
        bool moved = false;
        OnMouseMove(pos, buttons, modifiers, moved, time, tablet);
    }
    pressed = false;
    handled = true;
    if (zoomMode < 0) {
        DoZoomOut(pos, false);
        return;
    }
    if (zoomMode > 0) {
        DoZoomIn(pos, false);
        return;
    }
    // The update is requested only if the truncated view rectangle differs from the one at the
    // press, so a plain click causes none.
    if (TruncatedViewRect(w) != pressViewRect) {
        w->EmitDefferedUpdate(false);
        pressViewRect = IRect(0, 0, 0, 0);
    }
    UpdateCursor(CursorMayShow);
}

void MoveTool::OnMouseDblClick(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                               QFlags<Qt::KeyboardModifier> modifiers, Qt::MouseButton button, bool& handled,
                               unsigned long time, const TabletInfo* tablet)
{
    // Qt sends a double click in place of the second press, so it must start a pan or zoom click
    // like any other press.
    OnMousePress(pos, buttons, modifiers, button, handled, time, tablet);
}

void MoveTool::OnMouseWheel(const Detail::PointT<int>&, QFlags<Qt::MouseButton>, QFlags<Qt::KeyboardModifier>, int,
                            Qt::Orientation, bool& handled, unsigned long)
{
    if (pressed)
        handled = true;
}

void MoveTool::OnKeyPress(unsigned int key, QFlags<Qt::KeyboardModifier>, bool autoRepeat, bool& handled,
                          unsigned long)
{
    if (autoRepeat)
        return;
    // Escape ends the pan but leaves the view where it was dragged. The button release that
    // follows is then ignored, because pressed is already false.
    if (key == Qt::Key_Escape) {
        handled = true;
        zoomMode = 0;
        pressed = false;
        UpdateCursor(CursorMayShow);
    } else if ((key == Qt::Key_Control || key == Qt::Key_Alt) && !pressed) {
        handled = true;
        zoomMode = key == Qt::Key_Control ? 1 : -1;
        UpdateCursor(CursorMayShow);
    }
}

void MoveTool::OnKeyRelease(unsigned int key, QFlags<Qt::KeyboardModifier>, bool autoRepeat, bool& handled,
                            unsigned long)
{
    if (autoRepeat)
        return;
    if (key == Qt::Key_Escape) {
        handled = true;
    } else if ((key == Qt::Key_Control || key == Qt::Key_Alt) && zoomMode != 0) {
        handled = true;
        zoomMode = 0;
        UpdateCursor(CursorMayShow);
    }
}

void MoveTool::DoZoomIn(const Detail::PointT<int>& point, bool deferredFlag)
{
    if (!Window())
        return;
    // The cursor is refreshed after the step, as the new zoom may have reached the limit.
    ZoomStepAround(Window(), point, true, deferredFlag);
    UpdateCursor(CursorMayShow);
}

void MoveTool::DoZoomOut(const Detail::PointT<int>& point, bool deferredFlag)
{
    if (!Window())
        return;
    ZoomStepAround(Window(), point, false, deferredFlag);
    UpdateCursor(CursorMayShow);
}

} // namespace DataView
} // namespace Ombri
