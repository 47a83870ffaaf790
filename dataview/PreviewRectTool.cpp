// The preview rectangle tool.

#include "dataview/PreviewRectTool.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "datastorage/colorbridge/ImageBridges.h"
#include "dataview/ImageWindow.h"
#include "dataview/Navigator.h"
#include "gpu/FastViewport.h"
#include "gpu/GPUWidget.h"

namespace Ombri {
namespace DataView {

using GPU::FastViewport;
using IPoint = Detail::PointT<int>;

namespace {

// Keeps a rectangle in image pixels and shows it through two decorations, one over the tool's
// viewport and one in the navigator. The owner sets it with setEffectRect and supplies the picture
// with setEffectImage; mouse events move it through recalculateEffect, which clamps it to the
// image and only changes the decorations' transforms. dragState steers this: 0 is idle, 1 is
// pressed inside the frame but not yet moved far enough, 2 is moving. The signal goes out when a
// move ends and frame differs from reported, the rectangle the owner already knows.
constexpr int kScrollMs = 25;
// The largest scroll step per timer tick, in image pixels. With a tick each 25 ms this gives up to
// 40 steps of 6, about 240 image pixels a second.
constexpr double kScrollMax = 6;
constexpr int kShapeAnts = 1;
constexpr int kShapeImage = 2;
constexpr int kShapeBrackets = 3;

// Unites the bounds of the shapes, so setEnabled can leave the visibility alone for a decoration
// that has nothing with an extent to show yet.
bool hasBounds(const GPU::Decoration& d)
{
    Detail::RectT<double> r;
    for (const auto& s : d.Shapes())
        r.unite(s->Bounds());
    return !r.isEmpty();
}

} // namespace

PreviewRectTool::PreviewRectTool(bool slaveView, QObject* parent) : QObject(parent), slave(slaveView)
{
    initData();
}

// The timer is stopped first, so no scroll step can be due while the decorations are being taken
// off.
PreviewRectTool::~PreviewRectTool()
{
    scrollTimer.stop();
    // The owner disconnects the tool from the window first; a decoration
    // still listed by a viewport would outlive its object.
    if (FastViewport* vp = toolViewport())
        if (vp->IsConnected(&vpDecoration))
            vp->Disconnect(&vpDecoration);
    if (FastViewport* nvp = NavigatorViewport())
        if (nvp->IsConnected(&navDecoration))
            nvp->Disconnect(&navDecoration);
}

// The source rectangle excludes its right and bottom edges, while QRect's two-point constructor
// takes inclusive corners. For example (10, 20, 110, 70) becomes the corners (10, 20) and (109,
// 69), still 100 by 50.
QRect PreviewRectTool::ToQRect(const Detail::RectT<int>& r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// Puts the tool back to its starting state and builds both decorations. It forgets the frame and
// the reported rectangle without emitting anything.
void PreviewRectTool::initData()
{
    pressed = false;
    enabled = true;
    hasPreview = false;
    dragState = 0;
    pressPoint = pressImagePoint = scrollPoint = scrollStep = lastMouse = IPoint(0, 0);
    pressFrame = frame = reported = Detail::RectT<int>();
    moveCursor = DataStorage::LoadResourceCursor("move_select_16x16.png", 1, 1);
    createDecoration(&vpDecoration, true);
    createDecoration(&navDecoration, false);
    scrollTimer.stop();
    scrollTimer.setSingleShot(false);
    // Dropping the old connection lets this method run more than once; a second connection would
    // scroll twice per tick.
    QObject::disconnect(&scrollTimer, nullptr, this, nullptr);
    connect(&scrollTimer, &QTimer::timeout, this, &PreviewRectTool::defferedScroll);
}

// Builds the shapes once under fixed ids, so later code can update them by id instead of
// rebuilding them. The viewport's decoration gets an image, an outline and the corner brackets;
// the navigator's gets just a dashed outline. Both start hidden with placeholder geometry until
// setEffectRect supplies a size.
void PreviewRectTool::createDecoration(GPU::Decoration* d, bool withImage)
{
    d->BeginConstruct(Overlay, 1.0f, true, GPU::Decoration::Priority2);
    d->SetLineColor(QColor(255, 255, 255));
    if (withImage) {
        d->SetDrawEffect(Overlay);
        d->DrawImage(DataStorage::PixelPlane(), Detail::RectT<int>(), Detail::PointT<double>(0, 0), true, kShapeImage);
        d->SetDrawEffect(Ants);
        d->DrawArea(0, 0, -1, -1, false, true, kShapeAnts);
        d->SetDrawEffect(Contrast);
        d->DrawLines(nullptr, 0, true, kShapeBrackets);
        d->SetDrawEffect(Overlay);
    } else {
        d->SetLineStyle(DashLine);
        d->DrawArea(0, 0, -1, -1, false, true, kShapeAnts);
    }
    d->EndConstruct();
    d->SetVisible(false);
}

// Goes through Window() on each call instead of keeping a pointer, so it gives null once no window
// is connected. Callers have to check for that.
FastViewport* PreviewRectTool::toolViewport() const
{
    ImageWindow* w = Window();
    if (!w)
        return nullptr;
    return slave ? w->SlaveViewport() : w->MasterViewport();
}

bool PreviewRectTool::hasImage() const
{
    const FastViewport* vp = toolViewport();
    if (!vp)
        return false;
    const ISize b = vp->BaseImageSize();
    return b.width > 0 && b.height > 0;
}

// The condition for starting or ending a mouse action: the tool is on, a frame is set, and there
// is an image to move it over. Passing it also means toolViewport() is not null, which toImage
// relies on.
bool PreviewRectTool::ready() const
{
    return enabled && !frame.isEmpty() && Window() && hasImage();
}

// Needs a viewport, as the pointer is used unchecked. Rounding down rather than towards zero keeps
// points just left of or above the image outside it: -0.4 becomes -1, not pixel 0.
IPoint PreviewRectTool::toImage(const IPoint& pos) const
{
    const DPoint p = toolViewport()->Viewport2Image(DPoint(pos.x, pos.y));
    return IPoint(int(std::floor(p.x)), int(std::floor(p.y)));
}

// The shapes are drawn relative to the frame's own corner, so moving the frame needs a new
// transform but no new geometry. Without an image or a frame the old transform stays.
void PreviewRectTool::updateDecorationTransform(FastViewport* vp, GPU::Decoration* d,
                                                const Detail::PointT<double>& scale)
{
    if (!vp)
        return;
    const ISize b = vp->BaseImageSize();
    if (b.width <= 0 || b.height <= 0 || frame.isEmpty())
        return;
    // The image's origin in the viewport plus the scaled corner of the frame. With the origin at x
    // = 20, a scale of 2 and frame.left = 100 the offset is 220, and a shape point at 5 lands on
    // 230.
    const DPoint o = vp->Image2Viewport(DPoint(0, 0));
    GPU::DAffineTransform t;
    t.m[0] = scale.x;
    t.m[4] = scale.y;
    t.m[6] = o.x + frame.left * scale.x;
    t.m[7] = o.y + frame.top * scale.y;
    d->SetTransform(t);
}

// Skipped while the tool is off or the viewport hidden. setEnabled calls it again on switching on,
// and the split, zoom, move and size handlers call it when the view changes.
void PreviewRectTool::updateViewportDecoration()
{
    FastViewport* vp = toolViewport();
    if (enabled && vp && vp->isVisible())
        updateDecorationTransform(vp, &vpDecoration, vp->ImageScale());
}

void PreviewRectTool::updateNavigatorDecoration()
{
    FastViewport* nvp = NavigatorViewport();
    if (!enabled || !nvp || !nvp->isVisible())
        return;
    const DPoint s = nvp->ImageScale();
    const DPoint sync = ConnectedNavigator()->SyncScale();
    // The frame is in pixels of the window's image, but the navigator may show a smaller one, so
    // its scale is divided by the sync scale. With a navigator scale of 0.5 and a sync scale of 4,
    // one window pixel takes 0.125 of a viewport pixel, and frame.left = 800 lies 100 pixels from
    // the image's edge.
    updateDecorationTransform(nvp, &navDecoration, DPoint(s.x / sync.x, s.y / sync.y));
}

// Does nothing when the state is unchanged, so resetRect has no effect on a tool that is already
// off.
void PreviewRectTool::setEnabled(bool on, bool resetRect)
{
    if (on == enabled)
        return;
    enabled = on;
    if (!on) {
        // Switching off drops a running drag on the spot; unlike finishDrag it neither
        // recalculates the frame nor announces it.
        pressed = false;
        dragState = 0;
        scrollTimer.stop();
        if (resetRect)
            frame = Detail::RectT<int>();
    }
    // Has to follow the change of enabled, because UpdateCursor leaves the cursor alone while the
    // tool is on.
    UpdateCursor(CursorMayShow);
    if (FastViewport* vp = toolViewport()) {
        if (on) {
            if (!vp->IsConnected(&vpDecoration))
                vp->Connect(&vpDecoration, GPU::InsertAbove, nullptr);
            updateViewportDecoration();
        }
        if (hasBounds(vpDecoration))
            vpDecoration.SetVisible(on);
    }
    if (FastViewport* nvp = NavigatorViewport()) {
        if (on) {
            if (!nvp->IsConnected(&navDecoration))
                nvp->Connect(&navDecoration, GPU::InsertAbove, nullptr);
            updateNavigatorDecoration();
        }
        if (hasBounds(navDecoration))
            navDecoration.SetVisible(on);
    }
}

// Places the frame on the owner's behalf. An empty rectangle hides the viewport's decoration but
// leaves the stored frame as it was.
void PreviewRectTool::setEffectRect(const Detail::RectT<int>& rect, bool showPreview)
{
    vpDecoration.SetVisible(!rect.isEmpty() && enabled);
    if (rect.isEmpty())
        return;
    // Setting reported as well marks the rectangle as known to the owner, so it is not sent back
    // as a move by the user.
    frame = reported = rect;
    const int w = rect.width(), h = rect.height();
    FastViewport* vp = toolViewport();
    vpDecoration.BeginUpdate();
    // The outline starts at (0, 0) because the transform adds the frame's position; its far corner
    // is the last pixel inside, hence w - 1 and h - 1.
    vpDecoration.UpdateArea(kShapeAnts, 0, 0, w - 1, h - 1, false);
    const double a = 0.15 * w, b = 0.15 * h;
    const double zoom = vp ? vp->ImageZoom() : 1.0;
    if (std::min(a, b) > 10 * zoom) {
        // Taken in pairs, the points form eight segments, two at each corner, lying just outside
        // the frame and reaching 15% along its sides. For a 200 by 100 frame a is 30 and b is 15,
        // so the top left bracket runs from (-2, 15) to (-2, -2) and on to (30, -2).
        const Detail::PointT<double> p[16] = {
            {-2, b},         {-2, -2},        {-2, -2},        {a, -2},         {w - a, -2},     {w + 1.0, -2},
            {w + 1.0, -2},   {w + 1.0, b},    {w + 1.0, h - b}, {w + 1.0, h + 1.0}, {w + 1.0, h + 1.0}, {w - a, h + 1.0},
            {a, h + 1.0},    {-2, h + 1.0},   {-2, h + 1.0},   {-2, h - b},
        };
        vpDecoration.UpdateLines(kShapeBrackets, p, 16);
    }
    if (hasPreview)
        vpDecoration.UpdateVisible(kShapeImage, showPreview);
    vpDecoration.EndUpdate();
    if (vp)
        updateDecorationTransform(vp, &vpDecoration, vp->ImageScale());

    navDecoration.BeginUpdate();
    navDecoration.UpdateArea(kShapeAnts, 0, 0, w - 1, h - 1, false);
    navDecoration.EndUpdate();
    if (NavigatorViewport())
        updateNavigatorDecoration();
}

// Takes a new preview picture; an empty one removes the preview. Going from no preview to no
// preview is a no-op.
void PreviewRectTool::setEffectImage(const DataStorage::PixelPlane& image)
{
    const bool had = hasPreview;
    hasPreview = image.size.width > 0 && image.size.height > 0;
    if (!had && !hasPreview)
        return;
    vpDecoration.BeginUpdate();
    // Placed at (0, 0) in the frame's coordinates, the picture shares the outline's transform and
    // moves with it.
    vpDecoration.UpdateImage(kShapeImage, image, Detail::RectT<int>(0, 0, image.size.width, image.size.height),
                             Detail::PointT<double>(0, 0));
    // A picture that arrives in the middle of a drag stays hidden. announceIfMoved shows it if the
    // frame ends where it began, or drops it if the frame has moved.
    vpDecoration.UpdateVisible(kShapeImage, hasPreview && dragState == 0);
    vpDecoration.EndUpdate();
}

void PreviewRectTool::OnConnectImageWindow(ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    FastViewport* vp = toolViewport();
    if (!vp)
        return;
    // Hidden before it is connected, so the viewport does not show it with a transform left from
    // earlier use.
    vpDecoration.SetVisible(false);
    vp->Connect(&vpDecoration, GPU::InsertAbove, nullptr);
    if (enabled && hasImage()) {
        updateDecorationTransform(vp, &vpDecoration, vp->ImageScale());
        vpDecoration.SetVisible(true);
        UpdateCursor(CursorMayShow);
    }
}

// The drag is finished and the decoration taken off before the base class is told, since both
// steps reach the viewport through Window(). A listener may therefore receive effectRectChanged
// from inside this call.
void PreviewRectTool::OnDisconnectImageWindow()
{
    finishDrag();
    if (FastViewport* vp = toolViewport())
        if (vp->IsConnected(&vpDecoration))
            vp->Disconnect(&vpDecoration);
    AbstractTool::OnDisconnectImageWindow();
}

void PreviewRectTool::OnConnectNavigator(Navigator* navigator)
{
    AbstractTool::OnConnectNavigator(navigator);
    FastViewport* nvp = NavigatorViewport();
    if (!nvp)
        return;
    SpecialScheme s;
    nvp->GetSchemeAnts(s);
    s.size /= 2;
    nvp->SetSchemeAnts(s);
    navDecoration.SetVisible(false);
    nvp->Connect(&navDecoration, GPU::InsertAbove, nullptr);
    if (enabled && hasImage()) {
        updateNavigatorDecoration();
        navDecoration.SetVisible(true);
    }
}

void PreviewRectTool::OnDisconnectNavigator()
{
    if (FastViewport* nvp = NavigatorViewport())
        if (nvp->IsConnected(&navDecoration))
            nvp->Disconnect(&navDecoration);
    AbstractTool::OnDisconnectNavigator();
}

// Acts only while the tool is switched off: it then shows the arrow, or on CursorHide restores the
// cursor stored by the GPU widget.
void PreviewRectTool::UpdateCursor(eCursorUpdateMode mode)
{
    if (mode == CursorMayShow && !IsToolCursorVisible())
        return;
    if (!Window() || !toolViewport() || enabled)
        return;
    GPU::GPUWidget* gpu = Window()->GPUWidget();
    if (!gpu)
        return;
    if (mode == CursorHide)
        gpu->ApplyLastStoredCursor();
    else
        gpu->SetCursor(QCursor(Qt::ArrowCursor));
}

void PreviewRectTool::OnSplitModeChanged(eSplitMode)
{
    updateViewportDecoration();
}

void PreviewRectTool::OnSplitTabbedIndexChanged(eSplitIndex)
{
    // The drag ends before the transform is refreshed, so the frame is already at its final place.
    finishDrag();
    updateViewportDecoration();
}

void PreviewRectTool::OnImageZoom(double)
{
    updateViewportDecoration();
}

void PreviewRectTool::OnViewportMove(const DPoint&)
{
    updateViewportDecoration();
}

void PreviewRectTool::OnViewportSize(const ISize&)
{
    updateViewportDecoration();
}

void PreviewRectTool::OnNavigatorSize(const ISize&)
{
    updateNavigatorDecoration();
}

// Closes a move. A changed frame is announced and its old preview removed, since that picture
// belongs to the former place; an unchanged frame gets back the preview that the press had hidden.
void PreviewRectTool::announceIfMoved()
{
    if (frame != reported) {
        // Recorded before the signal, because a directly connected slot runs inside emit and may
        // call setEffectRect, which sets reported itself.
        reported = frame;
        setEffectImage(DataStorage::PixelPlane());
        emit effectRectChanged(ToQRect(frame));
        return;
    }
    if (hasPreview) {
        vpDecoration.BeginUpdate();
        vpDecoration.UpdateVisible(kShapeImage, true);
        vpDecoration.EndUpdate();
    }
}

void PreviewRectTool::finishDrag()
{
    scrollTimer.stop();
    pressed = false;
    if (dragState == 0)
        return;
    // Must run while dragState still holds its value: in state 1 it applies the drag threshold,
    // and with 0 a tiny movement would already shift the frame.
    recalculateEffect(lastMouse);
    dragState = 0;
    UpdateCursor(CursorMayShow);
    announceIfMoved();
}

void PreviewRectTool::OnMousePress(const IPoint& pos, QFlags<Qt::MouseButton>, QFlags<Qt::KeyboardModifier>,
                                   Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    if (!ready())
        return;
    // Set for presses outside the frame too, though those are not marked as handled and start no
    // drag.
    pressed = true;
    const IPoint ip = toImage(pos);
    if (!(ip.x >= frame.left && ip.x < frame.right && ip.y >= frame.top && ip.y < frame.bottom))
        return;
    handled = true;
    // Holding the left or right button hides the preview, so the image beneath can be compared
    // with it; the release shows it again.
    if ((button == Qt::LeftButton || button == Qt::RightButton) && hasPreview) {
        vpDecoration.BeginUpdate();
        vpDecoration.UpdateVisible(kShapeImage, false);
        vpDecoration.EndUpdate();
    }
    if (button == Qt::LeftButton) {
        dragState = 1;
        // The drag is measured from these saved values, the mouse in both coordinate systems and
        // the frame as it was, not from the previous move.
        pressPoint = lastMouse = pos;
        pressImagePoint = ip;
        pressFrame = frame;
        UpdateCursor(CursorMayShow);
    }
}

void PreviewRectTool::OnMouseRelease(const IPoint& pos, QFlags<Qt::MouseButton>, QFlags<Qt::KeyboardModifier>,
                                     Qt::MouseButton, bool& handled, unsigned long, const TabletInfo*)
{
    if (!ready() || !pressed)
        return;
    pressed = false;
    if (dragState != 0) {
        handled = true;
        scrollTimer.stop();
        lastMouse = pos;
        // As in finishDrag, the last position is applied before the state is cleared, so a plain
        // click stays below the threshold.
        recalculateEffect(pos);
        dragState = 0;
        UpdateCursor(CursorMayShow);
        if (frame != reported) {
            announceIfMoved();
            return;
        }
    }
    if (hasPreview) {
        handled = true;
        announceIfMoved();
    }
}

void PreviewRectTool::OnMouseDblClick(const IPoint& pos, QFlags<Qt::MouseButton>, QFlags<Qt::KeyboardModifier>,
                                      Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    if (!ready())
        return;
    // Qt sends a double-click in place of the second press, and the release that follows is
    // ignored unless pressed is set.
    pressed = true;
    if (button != Qt::LeftButton || dragState != 0)
        return;
    handled = true;
    const IPoint p = toImage(pos);
    const ISize b = toolViewport()->BaseImageSize();
    if (p.x < 0 || p.y < 0 || p.x >= b.width || p.y >= b.height)
        return;
    if (p.x >= frame.left && p.x < frame.right && p.y >= frame.top && p.y < frame.bottom)
        return;
    const int w = frame.width(), h = frame.height();
    // Centres the frame on the clicked pixel while keeping its size, even for odd sizes: with w =
    // 101 and p.x = 200 it spans 150 to 251.
    pressFrame = Detail::RectT<int>(p.x - w / 2, p.y - h / 2, p.x - w / 2 + w, p.y - h / 2 + h);
    pressPoint = lastMouse = pos;
    pressImagePoint = p;
    // State 2 skips the drag threshold. As the mouse has not moved since pressImagePoint,
    // recalculateEffect adds no offset and merely clamps the frame to the image.
    dragState = 2;
    recalculateEffect(pos);
    dragState = 0;
    if (frame != reported) {
        reported = frame;
        setEffectImage(DataStorage::PixelPlane());
        emit effectRectChanged(ToQRect(frame));
    }
}

void PreviewRectTool::OnMouseMove(const IPoint& pos, QFlags<Qt::MouseButton>, QFlags<Qt::KeyboardModifier>,
                                  bool& handled, unsigned long, const TabletInfo*)
{
    FastViewport* vp = toolViewport();
    if (!enabled || frame.isEmpty() || dragState == 0 || !vp)
        return;
    handled = true;
    lastMouse = pos;
    recalculateEffect(pos);

    const Detail::RectT<double> v = vp->ImageViewRect(nullptr, true);
    const Detail::RectT<int> vi(int(v.left), int(v.top), int(v.right), int(v.bottom));
    // With the whole frame in view there is no reason to scroll, even if the mouse has left the
    // viewport.
    if (frame.left >= vi.left && frame.top >= vi.top && frame.right <= vi.right && frame.bottom <= vi.bottom) {
        scrollStep = IPoint(0, 0);
        scrollTimer.stop();
        return;
    }
    const DPoint p = vp->Viewport2Image(DPoint(pos.x, pos.y));
    const ISize b = vp->BaseImageSize();
    const double W = b.width, H = b.height;
    double dx = 0, dy = 0;
    // Scrolls only on an axis where the mouse is past the visible edge and the image goes on
    // beyond it. The step is capped by what remains: in an image 1000 wide with v.right = 996.5 it
    // is 2.5, cut to 2 below; with v.right = 500 it is 6.
    if (p.x > v.right && v.right < W - 1)
        dx = std::min(W - 1 - v.right, kScrollMax);
    else if (p.x < v.left && v.left > 0)
        dx = -std::min(v.left, kScrollMax);
    if (p.y > v.bottom && v.bottom < H - 1)
        dy = std::min(H - 1 - v.bottom, kScrollMax);
    else if (p.y < v.top && v.top > 0)
        dy = -std::min(v.top, kScrollMax);
    if (std::fabs(dx) >= 1 || std::fabs(dy) >= 1) {
        scrollStep = IPoint(int(std::trunc(dx)), int(std::trunc(dy)));
        scrollPoint = pos;
        // A running timer is not restarted, as each mouse move would then put off the next tick.
        if (!scrollTimer.isActive())
            scrollTimer.start(kScrollMs);
    } else {
        scrollStep = IPoint(0, 0);
        scrollTimer.stop();
    }
}

void PreviewRectTool::defferedScroll()
{
    ImageWindow* w = Window();
    if (!w || (scrollStep.x == 0 && scrollStep.y == 0))
        return;
    const DPoint pivot = w->ImagePivot();
    w->SetImagePivot(DPoint(pivot.x + scrollStep.x, pivot.y + scrollStep.y), true);
    // The mouse may be at rest, but after the scroll the same viewport position lies over another
    // image point, so the frame has to be moved along.
    recalculateEffect(scrollPoint);
}

// Computes the frame from pressFrame plus the whole way since the press, not step by step. A frame
// held at the image's edge thus leaves it only when the mouse has come back to the matching point.
void PreviewRectTool::recalculateEffect(const IPoint& mouse)
{
    if (!Window() || !hasImage() || frame.isEmpty())
        return;
    if (dragState == 1) {
        // The horizontal and vertical distances are added: with a drag distance of 10, a move of 6
        // right and 3 down gives 9 and still counts as a click.
        if (std::abs(mouse.x - pressPoint.x) + std::abs(mouse.y - pressPoint.y) < QApplication::startDragDistance())
            return;
        dragState = 2;
    }
    const IPoint ip = toImage(mouse);
    const ISize b = toolViewport()->BaseImageSize();
    const int dx = ip.x - pressImagePoint.x, dy = ip.y - pressImagePoint.y;
    Detail::RectT<int> r(pressFrame.left + dx, pressFrame.top + dy, pressFrame.right + dx, pressFrame.bottom + dy);
    // Clamping shifts the opposite edge by the same amount, so the size is kept: -20 to 80 becomes
    // 0 to 100. The frame must not exceed the image, as a 120 wide frame in a 100 wide image would
    // end with left at -20.
    if (r.left < 0) {
        r.right -= r.left;
        r.left = 0;
    }
    if (r.top < 0) {
        r.bottom -= r.top;
        r.top = 0;
    }
    if (r.right > b.width) {
        r.left -= r.right - b.width;
        r.right = b.width;
    }
    if (r.bottom > b.height) {
        r.top -= r.bottom - b.height;
        r.bottom = b.height;
    }
    if (r == frame)
        return;
    frame = r;
    if (FastViewport* vp = toolViewport())
        updateDecorationTransform(vp, &vpDecoration, vp->ImageScale());
    updateNavigatorDecoration();
}

} // namespace DataView
} // namespace Ombri
