#pragma once
// The preview rectangle: a frame over one viewport of the image window (and a
// dashed copy in the navigator) marking the part of the image a filter
// previews. The user drags it (the view scrolls when the mouse leaves the
// visible part) or double-clicks to centre it elsewhere; after a move the
// owner hears effectRectChanged and delivers a new preview image for it.
// GUI thread only.

#include <QCursor>
#include <QObject>
#include <QRect>
#include <QTimer>

#include "datastorage/core/Geometry.h"
#include "datastorage/planes/PixelPlane.h"
#include "dataview/AbstractTool.h"
#include "gpu/Decoration.h"

namespace Ombri {
namespace GPU {
class FastViewport;
}
namespace DataView {

class PreviewRectTool : public QObject, public AbstractTool {
    Q_OBJECT
public:
    explicit PreviewRectTool(bool slave = false, QObject* parent = nullptr);
    ~PreviewRectTool() override;

    void initData();
    void setEnabled(bool enabled, bool resetRect);
    bool isEnabled() const { return enabled; }
    void setEffectRect(const Detail::RectT<int>& rect, bool showPreview);
    void setEffectImage(const DataStorage::PixelPlane& image);
    const Detail::RectT<int>& EffectRect() const { return frame; }
    const Detail::RectT<int>& ReportedRect() const { return reported; }
    bool HasPreview() const { return hasPreview; }
    bool IsPressed() const { return pressed; }
    int DragState() const { return dragState; }
    const QCursor& MoveCursor() const { return moveCursor; }
    const QTimer& ScrollTimer() const { return scrollTimer; }
    const Detail::PointT<int>& ScrollStep() const { return scrollStep; }
    const GPU::Decoration& ViewportDecoration() const { return vpDecoration; }
    const GPU::Decoration& NavigatorDecoration() const { return navDecoration; }

    // The inclusive corners (left, top) and (right - 1, bottom - 1).
    static QRect ToQRect(const Detail::RectT<int>& r);

    void updateViewportDecoration();
    void updateNavigatorDecoration();
    void updateDecorationTransform(GPU::FastViewport* vp, GPU::Decoration* d, const Detail::PointT<double>& scale);

    void OnConnectImageWindow(ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    void OnConnectNavigator(Navigator* navigator) override;
    void OnDisconnectNavigator() override;
    int SupportedViewports() const override { return slave ? 2 : 1; }
    void UpdateCursor(eCursorUpdateMode mode) override;
    void OnSplitModeChanged(eSplitMode mode) override;
    void OnSplitTabbedIndexChanged(eSplitIndex index) override;
    void OnImageZoom(double zoom) override;
    void OnViewportMove(const DPoint& pivot) override;
    void OnViewportSize(const ISize& size) override;
    void OnNavigatorSize(const ISize& size) override;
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

signals:
    void effectRectChanged(QRect rect);

public slots:
    void defferedScroll();

private:
    void createDecoration(GPU::Decoration* d, bool withImage);
    GPU::FastViewport* toolViewport() const;
    bool hasImage() const;
    bool ready() const;
    void recalculateEffect(const Detail::PointT<int>& mouse);
    Detail::PointT<int> toImage(const Detail::PointT<int>& pos) const;
    // A drag cut short (a tab switch, a disconnection) ends as a release at
    // the last mouse position would.
    void finishDrag();
    void announceIfMoved();

    bool slave;
    bool pressed = false;
    bool enabled = true;
    bool hasPreview = false;
    int dragState = 0;
    QCursor moveCursor;
    GPU::Decoration vpDecoration;
    GPU::Decoration navDecoration;
    Detail::PointT<int> pressPoint;
    Detail::PointT<int> pressImagePoint;
    Detail::RectT<int> pressFrame;
    QTimer scrollTimer;
    Detail::PointT<int> scrollPoint;
    Detail::PointT<int> scrollStep;
    Detail::PointT<int> lastMouse;
    Detail::RectT<int> frame;
    Detail::RectT<int> reported;
};

} // namespace DataView
} // namespace Ombri
