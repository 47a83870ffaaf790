#pragma once
// An interactive tool of the image window: it receives the window's pointer,
// key and view-change calls while it is current (or the temporary local tool)
// and takes part in snapping. Not a Qt object; tools that need signals derive
// from QObject first.

#include <QFlags>
#include <Qt>

#include <vector>

#include "dataview/TabletInfo.h"
#include "dataview/SplitTypes.h"
#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace GPU {
class FastViewport;
}
namespace DataView {

class ImageWindow;
class Navigator;

using DPoint = Detail::PointT<double>;
using ISize = Detail::SizeT<int>;
using IRect = Detail::RectT<int>;

// Why a tool is asked to update its cursor.
enum eCursorUpdateMode : int { CursorMayShow = 0, CursorApplyAgain = 1, CursorHide = 2 };

// Snap targets (a flag set).
enum eSnapMode : int {
    SnapImage = 0x1,
    SnapGrid = 0x2,
    SnapSelection = 0x4,
    SnapGuides = 0x8,
    SnapLayers = 0x20,
    SnapPoints = 0x40,
    SnapCenters = 0x80,
    SnapNoX = 0x100,
    SnapNoY = 0x200,
};

class AbstractTool {
public:
    AbstractTool() = default;
    AbstractTool(const AbstractTool&) = delete;
    AbstractTool& operator=(const AbstractTool&) = delete;
    virtual ~AbstractTool();

    virtual void OnConnectImageWindow(ImageWindow* window);
    virtual void OnDisconnectImageWindow();
    virtual void OnConnectNavigator(Navigator* navigator) { this->navigator = navigator; }
    virtual void OnDisconnectNavigator() { navigator = nullptr; }
    // Bit i: the tool works in the viewport of split index i.
    virtual int SupportedViewports() const { return 1; }
    virtual bool AllowLocalToolWhilePressed() const { return false; }
    virtual void UpdateCursor(eCursorUpdateMode mode) = 0;
    virtual void OnSplitModeChanged(eSplitMode) {}
    virtual void OnSplitTabbedIndexChanged(eSplitIndex) {}
    virtual void OnViewportDefferedUpdate() {}
    virtual void OnImageZoom(double) {}
    virtual void OnViewportMove(const DPoint&) {}
    virtual void OnViewportSize(const ISize&) {}
    virtual void OnNavigatorSize(const ISize&) {}
    virtual void OnEnterEvent(const Detail::PointT<int>&) { UpdateCursor(CursorMayShow); }
    virtual void OnLeaveEvent(const Detail::PointT<int>&) { UpdateCursor(CursorHide); }
    virtual void OnMousePress(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                              QFlags<Qt::KeyboardModifier> modifiers, Qt::MouseButton button, bool& handled,
                              unsigned long time, const TabletInfo* tablet);
    virtual void OnMouseRelease(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                                QFlags<Qt::KeyboardModifier> modifiers, Qt::MouseButton button, bool& handled,
                                unsigned long time, const TabletInfo* tablet);
    virtual void OnMouseDblClick(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                                 QFlags<Qt::KeyboardModifier> modifiers, Qt::MouseButton button, bool& handled,
                                 unsigned long time, const TabletInfo* tablet);
    virtual void OnMouseMove(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                             QFlags<Qt::KeyboardModifier> modifiers, bool& handled, unsigned long time,
                             const TabletInfo* tablet);
    virtual void OnMouseWheel(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                              QFlags<Qt::KeyboardModifier> modifiers, int delta, Qt::Orientation orientation,
                              bool& handled, unsigned long time);
    virtual void OnKeyPress(unsigned int key, QFlags<Qt::KeyboardModifier> modifiers, bool autoRepeat,
                            bool& handled, unsigned long time);
    virtual void OnKeyRelease(unsigned int key, QFlags<Qt::KeyboardModifier> modifiers, bool autoRepeat,
                              bool& handled, unsigned long time);
    virtual bool CanSnap() const;
    virtual int GetSnapMode() const { return 15; }

    GPU::FastViewport* ImageWindowMasterViewport() const;
    GPU::FastViewport* ImageWindowActiveViewport() const;
    GPU::FastViewport* NavigatorViewport() const;
    bool IsToolCursorVisible() const;
    ImageWindow* Window() const { return imageWindow; }
    Navigator* ConnectedNavigator() const { return navigator; }

    void BeginSnapping();
    DPoint SnapToGuides(const DPoint& point);
    DPoint SnapToGuides(const Detail::RectT<double>& rect);
    DPoint SnapToGuides(const std::vector<DPoint>& points);
    // Lets the wheel nudge a snapped position away from its target while the
    // tool drags (delta in the toolkit's eighths of a degree, 120 a notch).
    void CreateSnapShift(int delta, bool preferX);
    void EndSnapping();

    const DPoint& SnapShift() const { return snapShift; }
    int SnapStateX() const { return snapStateX; }
    int SnapStateY() const { return snapStateY; }

protected:
    // The snap state as the last snap left it.
    void SetSnapState(int x, int y)
    {
        snapStateX = x;
        snapStateY = y;
    }

private:
    DPoint applySnap(const DPoint& raw);

    Navigator* navigator = nullptr;
    ImageWindow* imageWindow = nullptr;
    DPoint snapShift{0, 0};
    int snapStateX = 0;
    int snapStateY = 0;
};

} // namespace DataView
} // namespace Ombri
