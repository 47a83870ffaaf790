/*
 * Declares a mouse and keyboard tool whose gesture spans several separate event calls. Press, move
 * and release each receive only the current position, buttons and modifiers, so what one event
 * must tell the next is kept in the private flags, points and rectangle. Callers can read part of
 * that state, including the decoration, through const accessors without being able to change it.
 */
#pragma once
// The zoom tool: a click zooms in one step around the pointer (out with the
// Alt key), a dragged rectangle (marching ants) zooms the view to it, and
// with the Control key held it pans like the hand tool.

#include <QCursor>

#include "dataview/AbstractTool.h"
#include "gpu/Decoration.h"

namespace Ombri {
namespace DataView {

class ZoomTool : public AbstractTool {
public:
    ZoomTool();
    ~ZoomTool() override;

    void OnConnectImageWindow(ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    int SupportedViewports() const override { return 3; }
    void UpdateCursor(eCursorUpdateMode mode) override;
    void OnImageZoom(double zoom) override;
    void OnMousePress(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                      QFlags<Qt::KeyboardModifier> modifiers, Qt::MouseButton button, bool& handled,
                      unsigned long time, const TabletInfo* tablet) override;
    void OnMouseRelease(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                        QFlags<Qt::KeyboardModifier> modifiers, Qt::MouseButton button, bool& handled,
                        unsigned long time, const TabletInfo* tablet) override;
    void OnMouseDblClick(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                         QFlags<Qt::KeyboardModifier> modifiers, Qt::MouseButton button, bool& handled,
                         unsigned long time, const TabletInfo* tablet) override;
    void OnMouseMove(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                     QFlags<Qt::KeyboardModifier> modifiers, bool& handled, unsigned long time,
                     const TabletInfo* tablet) override;
    void OnMouseWheel(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                      QFlags<Qt::KeyboardModifier> modifiers, int delta, Qt::Orientation orientation, bool& handled,
                      unsigned long time) override;
    void OnKeyPress(unsigned int key, QFlags<Qt::KeyboardModifier> modifiers, bool autoRepeat, bool& handled,
                    unsigned long time) override;
    void OnKeyRelease(unsigned int key, QFlags<Qt::KeyboardModifier> modifiers, bool autoRepeat, bool& handled,
                      unsigned long time) override;

    // These take just a point and a flag, so a zoom step can be requested without a mouse event.
    void DoZoomIn(const Detail::PointT<int>& point, bool deferredFlag);
    void DoZoomOut(const Detail::PointT<int>& point, bool deferredFlag);

    bool IsPressed() const { return pressed; }
    bool IsPanning() const { return panning; }
    // Returns a reference to the member, not a copy: it shows later changes and must not be used
    // after the tool is destroyed.
    const GPU::Decoration& RectDecoration() const { return decoration; }

private:
    // Ends a drag as Escape does: snapping ended, rectangle hidden, nothing held.
    void cancelDrag();
    // Takes whole-number positions and returns a DPoint, the type of startPoint; lastPoint keeps
    // the integer form.
    DPoint snapped(const Detail::PointT<int>& pos);

    // The initialisers leave a new tool idle, with no button held and no pan running.
    bool pressed = false;
    bool zoomOut = false;
    bool controlHeld = false;
    bool panning = false;
    Detail::PointT<int> lastPoint{0, 0};
    IRect pressViewRect{0, 0, 0, 0};
    DPoint startPoint{0, 0};
    GPU::Decoration decoration;
    // Null until a viewport is assigned. A raw pointer does not keep the viewport alive, so its
    // lifetime has to be considered wherever it is used.
    GPU::FastViewport* decorationViewport = nullptr;
    QCursor zoomNone, zoomIn, zoomOutCursor, handOpen, handClosed;
};

} // namespace DataView
} // namespace Ombri
