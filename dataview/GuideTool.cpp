// The guide tool.

#include "dataview/GuideTool.h"

#include <cmath>

#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"

namespace Ombri {
namespace DataView {

using GPU::FastViewport;
using IPoint = Detail::PointT<int>;

// Draws one guide line over the master viewport while the user drags, and on release turns the
// pointer's place into a guide of the assistant. A press opens a transaction and a snapping
// session; moves go through target(), which yields the point in image and in view pixels; release,
// Escape or disconnection closes both. The flag pressed ties these together: the closing paths
// clear it first, so one drag is committed or rolled back once. The assistant's guide orientation,
// 1 or 2, decides which axis counts.
GuideTool::GuideTool()
{
    decoration.BeginConstruct(Overlay, 1.f, true, GPU::Decoration::Priority4);
    decoration.DrawLine(0, 0, 0, 0, true, 1);
    decoration.EndConstruct();
}

GuideTool::~GuideTool()
{
    // The viewport was given a pointer to a member of this object, so it must let go of it before
    // the member dies.
    if (connectedViewport)
        connectedViewport->Disconnect(&decoration);
}

void GuideTool::SaveGuideline(const Guideline& guide)
{
    ImageWindow* w = Window();
    if (!w)
        return;
    Assistant* a = w->GetAssistantRW();
    // Works on a copy and hands the whole list back, so the change passes through the assistant's
    // setter.
    std::vector<Guideline> guides = a->GetGuidelines();
    guides.push_back(guide);
    a->SetGuidelines(guides);
}

void GuideTool::OnConnectImageWindow(ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    FastViewport* vp = window ? window->MasterViewport() : nullptr;
    // Without a viewport connectedViewport stays null, and the disconnection later skips the line.
    if (!vp)
        return;
    vp->Connect(&decoration, GPU::InsertAbove, nullptr);
    connectedViewport = vp;
    // Colour and style are read once per connection, so a scheme changed later shows at the next
    // one.
    GuidelinesScheme scheme;
    window->GetAssistant()->GetSchemeGuidelines(scheme);
    decoration.BeginUpdate();
    decoration.UpdateLineColor(1, scheme.color);
    decoration.UpdateLineStyle(1, scheme.style);
    decoration.EndUpdate();
}

void GuideTool::OnDisconnectImageWindow()
{
    // A drag cut short by the disconnection is dropped: its transaction must
    // not stay open.
    if (pressed) {
        pressed = false;
        EndSnapping();
        Rollback();
    }
    if (connectedViewport) {
        resetLine();
        connectedViewport->Disconnect(&decoration);
    }
    connectedViewport = nullptr;
    AbstractTool::OnDisconnectImageWindow();
}

int GuideTool::GetSnapMode() const
{
    const ImageWindow* w = Window();
    if (!w)
        return 0xc7;
    // The orientation adds one bit to the common 0xc7: 0x100 for 1, 0x200 for 2, none for another
    // value.
    switch (w->GetAssistant()->GetGuideOrient()) {
    case 2:
        return 0x2c7;
    case 1:
        return 0x1c7;
    default:
        return 0xc7;
    }
}

void GuideTool::resetLine()
{
    decoration.BeginUpdate();
    decoration.UpdateLine(1, 0, 0, 0, 0);
    decoration.EndUpdate();
}

void GuideTool::endTool()
{
    if (ImageWindow* w = Window()) {
        resetLine();
        w->SetGuideTool(nullptr);
    }
}

void GuideTool::UnsetTool()
{
    endTool();
}

void GuideTool::target(const IPoint& pos, QFlags<Qt::KeyboardModifier> mods, DPoint& image, DPoint& view)
{
    const FastViewport* vp = ImageWindowMasterViewport();
    view = DPoint(pos.x, pos.y);
    image = vp ? vp->Viewport2Image(view) : view;
    if (!vp)
        return;
    if (mods & Qt::ShiftModifier) {
        // Truncation goes towards zero: 47.8 becomes 40 and -47.8 becomes -40. The view point is
        // then recomputed, so the line is drawn where the guide would land.
        image = DPoint(std::trunc(image.x / 10) * 10, std::trunc(image.y / 10) * 10);
        view = vp->Image2Viewport(image);
    } else if (mods & Qt::ControlModifier) {
        // No snapping.
    } else if (CanSnap()) {
        // SnapToGuides returns a displacement, not a point, so it is added to the image position.
        const DPoint d = SnapToGuides(image);
        image = DPoint(image.x + d.x, image.y + d.y);
        view = vp->Image2Viewport(image);
    }
}

void GuideTool::OnMousePress(const IPoint&, QFlags<Qt::MouseButton>, QFlags<Qt::KeyboardModifier>,
                             Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    if (button != Qt::LeftButton)
        return;
    pressed = true;
    handled = true;
    resetLine();
    BeginTransaction();
    BeginSnapping();
}

void GuideTool::OnMouseMove(const IPoint& pos, QFlags<Qt::MouseButton>, QFlags<Qt::KeyboardModifier> mods,
                            bool& handled, unsigned long, const TabletInfo*)
{
    if (!pressed)
        return;
    handled = true;
    // Kept because key events carry no position: they replay the move from here when a modifier
    // changes.
    lastPoint = pos;
    const ImageWindow* w = Window();
    const FastViewport* vp = ImageWindowMasterViewport();
    if (!w || !vp)
        return;
    DPoint image, view;
    target(pos, mods, image, view);
    decoration.BeginUpdate();
    switch (w->GetAssistant()->GetGuideOrient()) {
    case 1:
        decoration.UpdateLine(1, 0, view.y - 1, vp->width(), view.y - 1);
        break;
    case 2:
        decoration.UpdateLine(1, view.x - 1, 0, view.x - 1, vp->height());
        break;
    default:
        break;
    }
    decoration.EndUpdate();
}

void GuideTool::OnMouseRelease(const IPoint& pos, QFlags<Qt::MouseButton>, QFlags<Qt::KeyboardModifier> mods,
                               Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    ImageWindow* w = Window();
    const FastViewport* vp = ImageWindowMasterViewport();
    if (button != Qt::LeftButton || !w || !vp || !pressed)
        return;
    // Cleared before the rest, so that a disconnection caused by endTool() finds no open drag and
    // does not roll back after the commit.
    pressed = false;
    handled = true;
    DPoint image, view;
    target(pos, mods, image, view);
    const int o = w->GetAssistant()->GetGuideOrient();
    Guideline candidate;
    candidate.position = o == 2 ? image.x : image.y;
    candidate.orientation = Qt::Orientation(o);
    // Only the axis across the guide is tested, on the adjusted point. In a view 600 high a
    // horizontal guide at 599.5 is kept and one at 600 is dropped.
    const bool outside =
        o == 2 ? (view.x < 0 || view.x >= vp->width()) : (view.y < 0 || view.y >= vp->height());
    bool duplicate = false;
    for (const Guideline& g : w->GetAssistant()->GetGuidelines())
        if (g == candidate)
            duplicate = true;
    if (outside || duplicate) {
        Rollback();
    } else {
        SaveGuideline(candidate);
        // A new guide also switches the guides on, otherwise it could be added while they are
        // hidden.
        w->GetAssistantRW()->SetGuidelinesEnabled(true);
        w->EmitInternalAssistantChanged();
        Commit();
    }
    EndSnapping();
    endTool();
}

void GuideTool::OnMouseWheel(const IPoint& pos, QFlags<Qt::MouseButton> buttons, QFlags<Qt::KeyboardModifier> mods,
                             int delta, Qt::Orientation, bool& handled, unsigned long time)
{
    if (!pressed || !CanSnap())
        return;
    CreateSnapShift(delta, bool(mods & Qt::ShiftModifier));
    bool h = false;
    // The pointer has not moved, but the snap shift has, so the same position is evaluated again
    // to redraw the line.
    OnMouseMove(pos, buttons, mods, h, time, nullptr);
    handled = true;
}

void GuideTool::OnKeyPress(unsigned int key, QFlags<Qt::KeyboardModifier> mods, bool, bool& handled,
                           unsigned long time)
{
    handled = true;
    if (key == Qt::Key_Escape && pressed) {
        // Same order as on release: the flag first, endTool() last, as it makes the window drop
        // this tool.
        pressed = false;
        EndSnapping();
        Rollback();
        endTool();
        return;
    }
    if (key == Qt::Key_Shift || key == Qt::Key_Control) {
        EndSnapping();
        bool h = false;
        OnMouseMove(lastPoint, Qt::LeftButton, mods, h, time, nullptr);
    }
}

void GuideTool::OnKeyRelease(unsigned int key, QFlags<Qt::KeyboardModifier> mods, bool, bool& handled,
                             unsigned long time)
{
    handled = true;
    if (key == Qt::Key_Shift || key == Qt::Key_Control) {
        BeginSnapping();
        bool h = false;
        OnMouseMove(lastPoint, Qt::LeftButton, mods, h, time, nullptr);
    }
}

} // namespace DataView
} // namespace Ombri
