#pragma once
// The hand tool: dragging with the left button pans the view; while the
// Control key (zoom in) or the Alt key (zoom out) is held a click zooms one
// step around the pointer. The image window embeds one as its Space tool.

#include <QCursor>

#include "dataview/AbstractTool.h"

namespace Ombri {
namespace DataView {

class MoveTool : public AbstractTool {
public:
    MoveTool();
    ~MoveTool() override;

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

    void DoZoomIn(const Detail::PointT<int>& point, bool deferredFlag);
    void DoZoomOut(const Detail::PointT<int>& point, bool deferredFlag);

    int ZoomMode() const { return zoomMode; }
    bool IsPressed() const { return pressed; }

private:
    int zoomMode = 0;
    bool pressed = false;
    Detail::PointT<int> lastPoint{0, 0};
    Detail::PointT<int> pressPoint{0, 0};
    DPoint pressPivot{0, 0};
    IRect pressViewRect{0, 0, 0, 0};
    QCursor handOpen, handClosed, zoomNone, zoomIn, zoomOut;
};

// One zoom step around a viewport point of the window, keeping the image
// point under it in place; shared by the hand and zoom tools.
void ZoomStepAround(ImageWindow* window, const Detail::PointT<int>& point, bool in, bool deferredFlag);
// The visible image rectangle, each coordinate truncated.
IRect TruncatedViewRect(const ImageWindow* window);

} // namespace DataView
} // namespace Ombri
