/*
 * Supplies a tool's default behaviour: its link to the window, pointer and key handlers that do
 * nothing, and the snapping steps of a drag. BeginSnapping clears the state, then SnapToGuides
 * asks the window's assistant for an offset and takes the wheel's shift off it. CreateSnapShift
 * relies on the axis states stored by the last snap, so it does nothing while both are zero.
 * EndSnapping hides the highlight.
 */
#include "dataview/AbstractTool.h"

#include <algorithm>

#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "dataview/MultiViewport.h"
#include "dataview/Navigator.h"
#include "gpu/GPUWidget.h"

namespace Ombri {
namespace DataView {

AbstractTool::~AbstractTool() = default;

void AbstractTool::OnConnectImageWindow(ImageWindow* window)
{
    imageWindow = window;
    // A tool that supports neither split index 0 nor 1 leaves the window's cursor alone.
    // OnDisconnectImageWindow makes the same test, which keeps the two cursor calls paired.
    if ((SupportedViewports() & 3) && window && window->GPUWidget())
        window->GPUWidget()->RememberCursor();
}

void AbstractTool::OnDisconnectImageWindow()
{
    if (imageWindow && imageWindow->GPUWidget() && (SupportedViewports() & 3))
        imageWindow->GPUWidget()->RestoreCursor();
    imageWindow = nullptr;
}

void AbstractTool::OnMousePress(const Detail::PointT<int>&, QFlags<Qt::MouseButton>, QFlags<Qt::KeyboardModifier>,
                                Qt::MouseButton, bool&, unsigned long, const TabletInfo*)
{
}

void AbstractTool::OnMouseRelease(const Detail::PointT<int>&, QFlags<Qt::MouseButton>,
                                  QFlags<Qt::KeyboardModifier>, Qt::MouseButton, bool&, unsigned long,
                                  const TabletInfo*)
{
}

void AbstractTool::OnMouseDblClick(const Detail::PointT<int>&, QFlags<Qt::MouseButton>,
                                   QFlags<Qt::KeyboardModifier>, Qt::MouseButton, bool&, unsigned long,
                                   const TabletInfo*)
{
}

void AbstractTool::OnMouseMove(const Detail::PointT<int>&, QFlags<Qt::MouseButton>, QFlags<Qt::KeyboardModifier>,
                               bool&, unsigned long, const TabletInfo*)
{
}

void AbstractTool::OnMouseWheel(const Detail::PointT<int>&, QFlags<Qt::MouseButton>, QFlags<Qt::KeyboardModifier>,
                                int, Qt::Orientation, bool&, unsigned long)
{
}

void AbstractTool::OnKeyPress(unsigned int, QFlags<Qt::KeyboardModifier>, bool, bool&, unsigned long)
{
}

void AbstractTool::OnKeyRelease(unsigned int, QFlags<Qt::KeyboardModifier>, bool, bool&, unsigned long)
{
}

bool AbstractTool::CanSnap() const
{
    const Assistant* a = imageWindow ? imageWindow->GetAssistant() : nullptr;
    return a && a->CanSnap(GetSnapMode(), imageWindow->MasterViewport());
}

GPU::FastViewport* AbstractTool::ImageWindowMasterViewport() const
{
    return imageWindow ? imageWindow->MasterViewport() : nullptr;
}

GPU::FastViewport* AbstractTool::ImageWindowActiveViewport() const
{
    return imageWindow ? imageWindow->ActiveViewport() : nullptr;
}

GPU::FastViewport* AbstractTool::NavigatorViewport() const
{
    return navigator ? navigator->Viewport() : nullptr;
}

bool AbstractTool::IsToolCursorVisible() const
{
    if (!imageWindow)
        return false;
    // Tested before the local tool, so a tool that is both follows this stricter rule with two
    // counters.
    if (imageWindow->Tool() == this)
        return imageWindow->VisibilityCounter() > 0 && imageWindow->LocalCursorCounter() > 0;
    if (imageWindow->IsLocalTool() && imageWindow->LocalTool() == this)
        return imageWindow->VisibilityCounter() > 0;
    return false;
}

void AbstractTool::BeginSnapping()
{
    snapStateX = snapStateY = 0;
    snapShift = DPoint(0, 0);
}

DPoint AbstractTool::applySnap(const DPoint& raw)
{
    // An axis without a target has state 0, which wipes its shift for later calls too. A raw x
    // offset of 4 with a shift of 1 and state 1 gives 3.
    snapShift.x *= snapStateX;
    snapShift.y *= snapStateY;
    return DPoint(raw.x - snapShift.x, raw.y - snapShift.y);
}

// The assistant finds the raw offset and the axes with a target; the wheel's
// shift applies only on those axes.
template <class Arg>
static DPoint snapThroughAssistant(ImageWindow* w, const AbstractTool& t, const Arg& arg, int& sx, int& sy)
{
    Assistant* a = w->GetAssistantRW();
    if (!a) {
        sx = sy = 0;
        return DPoint(0, 0);
    }
    // A target kind must be allowed by both sides, but centres and axis locks are the tool's
    // choice alone, hence the three added flags. An assistant mode of 11 and the tool default of
    // 15 give 11.
    const int mode = (a->GetSnapMode() | SnapCenters | SnapNoX | SnapNoY) & t.GetSnapMode();
    Detail::PointT<int> found(0, 0);
    const DPoint raw = a->SnapToGuides(arg, found, mode);
    sx = found.x;
    sy = found.y;
    return raw;
}

DPoint AbstractTool::SnapToGuides(const DPoint& point)
{
    // Without a window the stored states and shift stay as they were.
    if (!imageWindow)
        return DPoint(0, 0);
    return applySnap(snapThroughAssistant(imageWindow, *this, point, snapStateX, snapStateY));
}

DPoint AbstractTool::SnapToGuides(const Detail::RectT<double>& rect)
{
    if (!imageWindow)
        return DPoint(0, 0);
    return applySnap(snapThroughAssistant(imageWindow, *this, rect, snapStateX, snapStateY));
}

DPoint AbstractTool::SnapToGuides(const std::vector<DPoint>& points)
{
    if (!imageWindow)
        return DPoint(0, 0);
    return applySnap(snapThroughAssistant(imageWindow, *this, points, snapStateX, snapStateY));
}

void AbstractTool::CreateSnapShift(int delta, bool preferX)
{
    const double step = delta / 120.0;
    auto clamp = [](double v) { return std::min(5.0, std::max(-5.0, v)); };
    const bool sx = snapStateX != 0, sy = snapStateY != 0;
    // With targets on both axes preferX picks x, otherwise y moves; with one target that axis
    // moves whatever preferX says. Half a notch, a delta of 60, adds 0.5, and the sum stays within
    // 5 either way.
    if (sy && !(sx && preferX))
        snapShift.y = clamp(snapShift.y + step);
    if (sx && (!sy || preferX))
        snapShift.x = clamp(snapShift.x + step);
}

void AbstractTool::EndSnapping()
{
    if (Assistant* a = imageWindow ? imageWindow->GetAssistantRW() : nullptr)
        a->HideSnapHighlight();
}

} // namespace DataView
} // namespace Ombri
