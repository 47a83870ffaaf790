#include "dataview/AbstractTool.h"

#include <algorithm>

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
    // The window has no assistant yet: nothing to snap to.
    return false;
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
    snapShift.x *= snapStateX;
    snapShift.y *= snapStateY;
    return DPoint(raw.x - snapShift.x, raw.y - snapShift.y);
}

// Without an assistant no target is ever found: the state is cleared, which
// drops the shift on both axes, and the raw offset is zero.
DPoint AbstractTool::SnapToGuides(const DPoint&)
{
    if (!imageWindow)
        return DPoint(0, 0);
    snapStateX = snapStateY = 0;
    return applySnap(DPoint(0, 0));
}

DPoint AbstractTool::SnapToGuides(const Detail::RectT<double>&)
{
    if (!imageWindow)
        return DPoint(0, 0);
    snapStateX = snapStateY = 0;
    return applySnap(DPoint(0, 0));
}

DPoint AbstractTool::SnapToGuides(const std::vector<DPoint>&)
{
    if (!imageWindow)
        return DPoint(0, 0);
    snapStateX = snapStateY = 0;
    return applySnap(DPoint(0, 0));
}

void AbstractTool::CreateSnapShift(int delta, bool preferX)
{
    const double step = delta / 120.0;
    auto clamp = [](double v) { return std::min(5.0, std::max(-5.0, v)); };
    const bool sx = snapStateX != 0, sy = snapStateY != 0;
    if (sy && !(sx && preferX))
        snapShift.y = clamp(snapShift.y + step);
    if (sx && (!sy || preferX))
        snapShift.x = clamp(snapShift.x + step);
}

void AbstractTool::EndSnapping()
{
    // The snap highlight belongs to the assistant, which the window lacks yet.
}

} // namespace DataView
} // namespace Ombri
