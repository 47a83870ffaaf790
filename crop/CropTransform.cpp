// The crop frame tool: the frame model, its decorations, settings, hit test
// and cursors, the fixed aspect and the drawing mode's switch. The mouse and
// key interaction is in CropTransformDrag.cpp.

#include "crop/CropTransform.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "app/OmbriApplication.h"
#include "crop/CropTransform_p.h"
#include "datastorage/colorbridge/ImageBridges.h"
#include "dataview/ImageWindow.h"
#include "dataview/Navigator.h"
#include "document/TransformGeometry.h"
#include "gpu/FastViewport.h"
#include "gpu/GPUWidget.h"
#include "utils/Settings.h"

namespace Ombri {

using GPU::FastViewport;
using namespace CropDetail;

namespace {

// Shared by readSettings and writeSettings, which must use the same group to find each other's
// values.
const char* const kGroup = "CropTool";

} // namespace

// The store passed in is borrowed and must outlive the tool, because the destructor writes to it.
// With no store the application's settings are wrapped in ownSettings; if there is no such
// application either, settings stays null and reading and writing do nothing.
CropTransform::CropTransform(QObject* parent, ISettings* store) : QObject(parent), settings(store)
{
    rotatePixmap = QPixmap(QStringLiteral(":/cursors/rotate_cursor.png"));
    if (!settings) {
        if (auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance())) {
            ownSettings = std::make_unique<TSettings<QSettings>>(&app->settings());
            settings = ownSettings.get();
        }
    }
    // The settings come before the overlay, which is built with the stored opacity, colour and
    // visibility of the shield.
    readSettings();
    createOverlay();
    scrollTimer.stop();
    connect(&scrollTimer, &QTimer::timeout, this, &CropTransform::checkBorder);
    cropCursor = DataStorage::LoadResourceCursor("crop_cursor.png", 7, 7);
}

CropTransform::~CropTransform()
{
    scrollTimer.stop();
    writeSettings();
    // The owner clears the window's tool first; a decoration a viewport
    // still lists would outlive this object.
    if (FastViewport* vp = ImageWindowMasterViewport()) {
        for (const GPU::Decoration* d : {&shield, &frameDecoration, &rubberBand})
            if (vp->IsConnected(d))
                vp->Disconnect(d);
        for (const GPU::Decoration& h : handleDecorations)
            if (vp->IsConnected(&h))
                vp->Disconnect(&h);
    }
    if (FastViewport* nvp = NavigatorViewport())
        if (nvp->IsConnected(&navigatorFrame))
            nvp->Disconnect(&navigatorFrame);
    // The clipper is a member too; dropping the link here means that the order in which the
    // members are destroyed does not matter.
    shield.SetClipperItem(nullptr);
}

void CropTransform::readSettings()
{
    if (!settings)
        return;
    settings->beginGroup(QLatin1String(kGroup));
    outerEnable = settings->value(QStringLiteral("outerEnable"), true).toBool();
    // Settings are untrusted: a colour that does not parse is black, an
    // opacity is a number within 0..1.
    QColor c;
    c.setNamedColor(settings->value(QStringLiteral("outerColor"), QColor(0, 0, 0).name()).toString());
    outerColor = c.isValid() ? c : QColor(0, 0, 0);
    bool ok = false;
    const double o = settings->value(QStringLiteral("outerOpacity"), 0.6).toDouble(&ok);
    // The NaN test is separate because the text "nan" converts with ok set to true. A stored 1.7
    // becomes 1.0, and text that is no number gives 0.6.
    outerOpacity = (!ok || std::isnan(o)) ? 0.6 : std::max(0.0, std::min(1.0, o));
    settings->endGroup();
}

void CropTransform::writeSettings()
{
    if (!settings)
        return;
    settings->beginGroup(QLatin1String(kGroup));
    settings->setValue(QStringLiteral("outerEnable"), outerEnable);
    // name() gives the form #rrggbb, which setNamedColor reads back in readSettings.
    settings->setValue(QStringLiteral("outerColor"), outerColor.name());
    settings->setValue(QStringLiteral("outerOpacity"), outerOpacity);
    settings->endGroup();
}

// Builds each decoration once, with placeholder areas of 0 to 31. setTransform later replaces the
// areas of shield and frames through the same shape ids, and after that only transforms change as
// the frame moves.
void CropTransform::createOverlay()
{
    using DataView::Contrast;
    using DataView::Overlay;
    // The priorities keep the shield under the frame and the frame under the
    // handles.
    const auto framePriority = static_cast<GPU::Decoration::ePriority>(3);

    shield.BeginConstruct(Overlay, float(outerOpacity), outerEnable, GPU::Decoration::Priority0);
    shield.SetLineColor(outerColor);
    shield.DrawArea(0, 0, 31, 31, true, true, kShapeShield);
    shield.EndConstruct();
    shield.UpdateOpacity(kShapeShield, float(outerOpacity));
    shield.SetClipperItem(&shieldClipper);

    frameDecoration.BeginConstruct(Contrast, 1.0f, true, framePriority);
    frameDecoration.DrawArea(0, 0, 31, 31, false, true, kShapeFrame);
    frameDecoration.EndConstruct();

    // A handle is drawn around its own origin, a white square inside a black outline.
    // updateHandles only translates it, so it keeps its size on screen at any zoom and any frame
    // scale.
    for (GPU::Decoration& h : handleDecorations) {
        h.BeginConstruct(Overlay, 1.0f, true, GPU::Decoration::Priority4);
        h.SetLineColor(QColor(255, 255, 255));
        h.DrawArea(-2.5, -2.5, 1.5, 1.5, true, true, kShapeHandle);
        h.SetLineColor(QColor(0, 0, 0));
        h.DrawArea(-3.5, -3.5, 2.5, 2.5, false, true, kShapeHandle);
        h.EndConstruct();
    }

    navigatorFrame.BeginConstruct(Contrast, 1.0f, true, framePriority);
    navigatorFrame.DrawArea(0, 0, 31, 31, false, true, kShapeFrame);
    navigatorFrame.EndConstruct();

    rubberBand.BeginConstruct(DataView::Ants, 1.0f, false, GPU::Decoration::Priority4);
    rubberBand.SetLineColor(QColor(255, 255, 255));
    rubberBand.DrawArea(0, 0, -1, -1, false, true, kShapeRubber);
    rubberBand.EndConstruct();
}

bool CropTransform::hasImage() const
{
    const FastViewport* vp = ImageWindowMasterViewport();
    if (!vp || imageSize.width <= 0 || imageSize.height <= 0)
        return false;
    const DataView::ISize b = vp->BaseImageSize();
    return b.width > 0 && b.height > 0;
}

// Maps frame coordinates, which run from 0 to the image's width and height whatever the frame's
// size, to image coordinates. Centre, angle, scale and pivot hold the whole state of the frame.
tAffineTransform<double> CropTransform::frameTransform() const
{
    return FrameTransformOf(frameCenter, frameAngle, frameScale, pivot);
}

tAffineTransform<double> CropTransform::frameToViewport(FastViewport* vp) const
{
    tAffineTransform<double> v = vp->Image2Viewport(nullptr);
    // The navigator may show a smaller picture than the image.
    if (vp == NavigatorViewport() && ConnectedNavigator()) {
        // For the navigator the scale is divided by its SyncScale and the origin is taken from the
        // viewport itself. A scale of zero or less leaves the plain transform in place, which also
        // avoids a division by zero.
        const DPoint sync = ConnectedNavigator()->SyncScale();
        if (sync.x > 0 && sync.y > 0) {
            const DPoint o = vp->Image2Viewport(DPoint(0, 0));
            v.m[0] = vp->ImageScale().x / sync.x;
            v.m[4] = vp->ImageScale().y / sync.y;
            v.m[6] = o.x;
            v.m[7] = o.y;
        }
    }
    // The frame's transform applies first, then the viewport's; exchanging the arguments would
    // turn the frame about the wrong point.
    return Multiply(frameTransform(), v);
}

Detail::RectT<double> CropTransform::boundsOf(const DPoint& center, double angle, const DPoint& scale,
                                              const DPoint& pivotPoint) const
{
    return FrameBounds(FrameTransformOf(center, angle, scale, pivotPoint), imageSize.width, imageSize.height);
}

double CropTransform::fitFactor(const Detail::RectT<double>& b, const DPoint& fixed) const
{
    return FitFactor(b, imageSize.width, imageSize.height, fixed);
}

// Keeps each side at one image pixel or more: with a width of 2000 the smallest scale is 0.0005.
// The sign comes from the present frameScale, so a mirrored frame stays mirrored. NaN passes
// through both comparisons, so the caller has to test for it.
void CropTransform::applyMinimumSize(double& sx, double& sy) const
{
    const double mx = 1.0 / imageSize.width, my = 1.0 / imageSize.height;
    if (std::fabs(sx) < mx)
        sx = frameScale.x < 0 ? -mx : mx;
    if (std::fabs(sy) < my)
        sy = frameScale.y < 0 ? -my : my;
}

// Sets the whole frame from relative values: centre and size are fractions of the image, the angle
// is in degrees. The state is stored even when there is no viewport, and zoomChanged is emitted
// either way.
void CropTransform::setTransform(Detail::SizeT<int> size, DPoint center, double angle, DPoint relSize)
{
    // Without a positive size the minimum size and the relative values have
    // no meaning: the frame stays as it is.
    if (size.width <= 0 || size.height <= 0)
        return;
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(angle) ||
        !std::isfinite(relSize.x) || !std::isfinite(relSize.y))
        return;
    imageSize = size;
    const double W = size.width, H = size.height;
    pivot = DPoint(W / 2, H / 2);
    frameCenter = DPoint(center.x * W, center.y * H);
    frameAngle = angle;
    frameScale = relSize;
    // The order is top row, left and right middle, bottom row. checkMode reads kHandleCodes with
    // the same index, so the two must agree.
    const DPoint points[8] = {{0, 0}, {W / 2, 0}, {W, 0}, {0, H / 2}, {W, H / 2}, {0, H}, {W / 2, H}, {W, H}};
    std::copy(points, points + 8, handlePoints);

    shield.BeginUpdate();
    shield.UpdateArea(kShapeShield, 0, 0, W - 1, H - 1, true);
    shield.EndUpdate();
    for (GPU::Decoration* d : {&frameDecoration, &navigatorFrame}) {
        d->BeginUpdate();
        d->UpdateArea(kShapeFrame, 0, 0, W - 1, H - 1, false);
        d->EndUpdate();
    }
    if (FastViewport* vp = ImageWindowMasterViewport()) {
        updateShield(vp);
        updateRect(vp, &frameDecoration);
        updateHandles(vp, &frameDecoration, handleDecorations);
    }
    updateRect(NavigatorViewport(), &navigatorFrame);
    emit zoomChanged(QPointF(frameScale.x, frameScale.y), false);
}

void CropTransform::getTransform(DPoint& center, double& angle, DPoint& size)
{
    const double W = imageSize.width, H = imageSize.height;
    angle = frameAngle;
    if (W <= 0 || H <= 0) {
        center = DPoint(0, 0);
        size = DPoint(0, 0);
        return;
    }
    // The pivot goes back to the image's middle before frameCenter is read, since the centre
    // handed out belongs to that pivot. This changes members, which is why the method is not
    // const.
    changeTransPivot(DPoint(W / 2, H / 2));
    center = DPoint(frameCenter.x / W, frameCenter.y / H);
    // A frame dragged over its opposite side has a negative scale; only its size is reported.
    size = DPoint(std::fabs(frameScale.x), std::fabs(frameScale.y));
}

// Returns 0 when the frame has no area, which callers must test before dividing by it.
double CropTransform::getAspectActual() const
{
    const DPoint s = getSizeActual();
    return s.x > 0 && s.y > 0 ? s.x / s.y : 0;
}

CropTransform::DPoint CropTransform::getSizeActual() const
{
    return DPoint(std::fabs(frameScale.x) * imageSize.width, std::fabs(frameScale.y) * imageSize.height);
}

// Returns true only when the frame was reshaped and zoomChanged was emitted; the panel relies on
// this to know whether it must refresh itself. Zero, negative, infinite or NaN arguments free the
// aspect.
bool CropTransform::setAspectFixed(double aspect)
{
    aspectFixed = (std::isfinite(aspect) && aspect > 0) ? aspect : 0;
    if (aspectFixed == 0) {
        // With no fixed aspect the lock follows the Shift key as it is at this moment.
        aspectLocked = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
        return false;
    }
    aspectLocked = true;
    const double W = imageSize.width, H = imageSize.height;
    if (W <= 0 || H <= 0)
        return false;
    const DPoint s = getSizeActual();
    if (s.y > 0 && std::fabs(aspectFixed - s.x / s.y) <= kEps5)
        return false;
    changeTransPivot(DPoint(W / 2, H / 2));
    // Keeps the area while changing the aspect: 400 x 200 has an area of 80000, and an aspect of
    // 0.5 gives sqrt(40000) = 200 wide and 400 high.
    const double w = std::sqrt(s.x * s.y * aspectFixed), h = w / aspectFixed;
    double sx = w / W, sy = h / H;
    // Both scales take the same factor, found about the frame's centre, so fitting the new shape
    // to the image does not spoil the aspect just set.
    const double f = fitFactor(boundsOf(frameCenter, frameAngle, DPoint(sx, sy), pivot), frameCenter);
    sx *= f;
    sy *= f;
    applyMinimumSize(sx, sy);
    if (!std::isfinite(sx) || !std::isfinite(sy))
        return false;
    frameScale = DPoint(sx, sy);
    updateOverlay(false);
    emit zoomChanged(QPointF(sx, sy), false);
    return true;
}

void CropTransform::setOuterEnable(bool on)
{
    if (on == outerEnable)
        return;
    outerEnable = on;
    // While the shield is off, setOuterColor and setOuterOpacity only store their values, so
    // switching it on has to send both before it is shown.
    if (on) {
        shield.BeginUpdate();
        shield.UpdateOpacity(kShapeShield, float(outerOpacity));
        shield.UpdateLineColor(kShapeShield, outerColor);
        shield.EndUpdate();
        updateShield(ImageWindowMasterViewport());
    }
    shield.SetVisible(on);
}

void CropTransform::setOuterColor(QColor colour)
{
    if (colour == outerColor || !colour.isValid())
        return;
    outerColor = colour;
    if (outerEnable) {
        shield.BeginUpdate();
        shield.UpdateLineColor(kShapeShield, outerColor);
        shield.EndUpdate();
    }
}

void CropTransform::setOuterOpacity(double opacity)
{
    // NaN is turned away first, because the clamp below would make it 1.
    if (std::isnan(opacity))
        return;
    // The clamp comes before the comparison, so asking for 1.5 when the opacity is already 1
    // changes nothing.
    opacity = std::max(0.0, std::min(1.0, opacity));
    if (opacity == outerOpacity)
        return;
    outerOpacity = opacity;
    if (outerEnable) {
        shield.BeginUpdate();
        shield.UpdateOpacity(kShapeShield, float(outerOpacity));
        shield.EndUpdate();
    }
}

// Moves the decorations after a change of the frame or the view. Nothing happens in drawing mode,
// when they are disconnected; turnCropMode calls this again when the mode ends.
void CropTransform::updateOverlay(bool skipNavigator)
{
    FastViewport* vp = ImageWindowMasterViewport();
    if (cropDrawMode || !vp)
        return;
    updateShield(vp);
    updateRect(vp, &frameDecoration);
    updateHandles(vp, &frameDecoration, handleDecorations);
    if (!skipNavigator)
        updateRect(NavigatorViewport(), &navigatorFrame);
}

namespace {

// Accepts a null viewport, so the update methods can be handed NavigatorViewport() without a test
// by the caller.
bool usable(const FastViewport* vp, const Detail::SizeT<int>& frameSize)
{
    if (!vp || frameSize.width <= 0 || frameSize.height <= 0)
        return false;
    const DataView::ISize b = vp->BaseImageSize();
    return b.width > 0 && b.height > 0;
}

} // namespace

void CropTransform::updateShield(FastViewport* vp)
{
    if (!usable(vp, imageSize))
        return;
    // The shield itself covers the image and takes the plain image transform; only its clipper
    // follows the frame. Moving the frame therefore needs a new clipper but no new shield area.
    shield.SetTransform(vp->Image2Viewport(nullptr));
    shieldClipper.BeginConstruct(false);
    shieldClipper.SetArea(0, 0, imageSize.width - 1, imageSize.height - 1);
    shieldClipper.SetTransform(frameToViewport(vp));
    shieldClipper.EndConstruct();
}

void CropTransform::updateRect(FastViewport* vp, GPU::Decoration* decoration)
{
    if (!usable(vp, imageSize))
        return;
    decoration->SetTransform(frameToViewport(vp));
}

void CropTransform::updateHandles(FastViewport* vp, const GPU::Decoration*, GPU::Decoration* handles)
{
    if (!usable(vp, imageSize))
        return;
    const tAffineTransform<double> t = frameToViewport(vp);
    for (int i = 0; i < 8; ++i) {
        // Only the position goes through the frame's transform. The handle gets a pure
        // translation, so it is neither turned nor scaled with the frame.
        const DPoint p = MapPoint(t, handlePoints[i].x, handlePoints[i].y);
        handles[i].SetTransform(Translation(p.x, p.y));
    }
}

// The frame must be connected before the handles, since they are inserted relative to it.
void CropTransform::connectFrame()
{
    if (FastViewport* vp = ImageWindowMasterViewport()) {
        vp->Connect(&shield, GPU::InsertAbove, nullptr);
        vp->Connect(&frameDecoration, GPU::InsertAbove, nullptr);
        for (const GPU::Decoration& h : handleDecorations)
            vp->Connect(&h, GPU::InsertAbove, &frameDecoration);
    }
    if (FastViewport* nvp = NavigatorViewport())
        nvp->Connect(&navigatorFrame, GPU::InsertAbove, nullptr);
}

void CropTransform::disconnectFrame()
{
    if (FastViewport* vp = ImageWindowMasterViewport()) {
        for (const GPU::Decoration* d : {&shield, &frameDecoration})
            if (vp->IsConnected(d))
                vp->Disconnect(d);
        for (const GPU::Decoration& h : handleDecorations)
            if (vp->IsConnected(&h))
                vp->Disconnect(&h);
    }
    if (FastViewport* nvp = NavigatorViewport())
        if (nvp->IsConnected(&navigatorFrame))
            nvp->Disconnect(&navigatorFrame);
}

// Switches between adjusting the frame and drawing a new one. In drawing mode the frame's
// decorations leave both viewports and the rubber band takes their place. Calling it with the
// present state does nothing, so modeChanged is emitted only on a real switch.
void CropTransform::turnCropMode(bool on)
{
    if (on == cropDrawMode)
        return;
    // The flag changes before the rest because UpdateCursor and updateOverlay return at once while
    // it is set; cleared later, the frame would come back with neither cursor nor position.
    cropDrawMode = on;
    FastViewport* vp = ImageWindowMasterViewport();
    if (on) {
        emit modeChanged(true);
        shield.SetClipperItem(nullptr);
        disconnectFrame();
        rubberBand.SetVisible(false);
        if (vp) {
            vp->Connect(&rubberBand, GPU::InsertAbove, nullptr);
            vp->SetCursor(cropCursor);
        }
        return;
    }
    if (vp && vp->IsConnected(&rubberBand))
        vp->Disconnect(&rubberBand);
    shield.SetClipperItem(&shieldClipper);
    connectFrame();
    UpdateCursor(DataView::CursorApplyAgain);
    updateOverlay(false);
    emit modeChanged(false);
}

void CropTransform::OnConnectImageWindow(DataView::ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    if (FastViewport* vp = ImageWindowMasterViewport()) {
        vp->Connect(&shield, GPU::InsertAbove, nullptr);
        vp->Connect(&frameDecoration, GPU::InsertAbove, nullptr);
        for (const GPU::Decoration& h : handleDecorations)
            vp->Connect(&h, GPU::InsertAbove, &frameDecoration);
        // Without an image size the decorations are connected but not yet placed; setTransform
        // does that later.
        if (hasImage()) {
            updateShield(vp);
            updateRect(vp, &frameDecoration);
            updateHandles(vp, &frameDecoration, handleDecorations);
        }
    }
    UpdateCursor(DataView::CursorMayShow);
}

// Ends a run from any state, drawing mode included, and leaves the tool ready for the next window.
// modeChanged is not emitted here, so execCropTool enables the panel's body itself.
void CropTransform::OnDisconnectImageWindow()
{
    stopScroll();
    // The run ends here whatever the button does next: a release that comes
    // after the tool was cleared reaches no tool, and a drag left on would
    // move the next run's frame at its first hover.
    dragging = false;
    pressed = false;
    FastViewport* vp = ImageWindowMasterViewport();
    if (cropDrawMode) {
        cropDrawMode = false;
        rubberBand.SetVisible(false);
        rubberBox = Detail::RectT<double>();
        if (vp && vp->IsConnected(&rubberBand))
            vp->Disconnect(&rubberBand);
        // turnCropMode(true) took the clipper away; it is put back so that the next run starts
        // with a clipped shield.
        shield.SetClipperItem(&shieldClipper);
    }
    if (vp) {
        for (const GPU::Decoration* d : {&shield, &frameDecoration})
            if (vp->IsConnected(d))
                vp->Disconnect(d);
        for (const GPU::Decoration& h : handleDecorations)
            if (vp->IsConnected(&h))
                vp->Disconnect(&h);
    }
    // The base class is called last because the code above still needs the viewport; on connecting
    // it is called first for the same reason.
    AbstractTool::OnDisconnectImageWindow();
}

void CropTransform::OnConnectNavigator(DataView::Navigator* navigator)
{
    AbstractTool::OnConnectNavigator(navigator);
    FastViewport* nvp = NavigatorViewport();
    // In drawing mode the frame stays out of the navigator; connectFrame adds it when the mode
    // ends.
    if (!nvp || cropDrawMode)
        return;
    nvp->Connect(&navigatorFrame, GPU::InsertAbove, nullptr);
    updateRect(nvp, &navigatorFrame);
}

void CropTransform::OnDisconnectNavigator()
{
    if (FastViewport* nvp = NavigatorViewport())
        if (nvp->IsConnected(&navigatorFrame))
            nvp->Disconnect(&navigatorFrame);
    AbstractTool::OnDisconnectNavigator();
}

// Zooming, moving or resizing the image's view does not change the frame in the navigator, so the
// navigator is skipped here and in the next two methods.
void CropTransform::OnImageZoom(double)
{
    updateOverlay(true);
}

void CropTransform::OnViewportMove(const DataView::DPoint&)
{
    updateOverlay(true);
}

void CropTransform::OnViewportSize(const DataView::ISize&)
{
    updateOverlay(true);
}

CropTransform::DPoint CropTransform::mouseInViewport() const
{
    const FastViewport* vp = ImageWindowMasterViewport();
    if (!vp)
        return DPoint(0, 0);
    const QPoint p = vp->mapFromGlobal(QCursor::pos());
    return DPoint(p.x(), p.y());
}

void CropTransform::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    if (mode == DataView::CursorMayShow && !IsToolCursorVisible())
        return;
    FastViewport* vp = ImageWindowMasterViewport();
    if (cropDrawMode || !vp)
        return;
    const DataView::ISize b = vp->BaseImageSize();
    if (mode == DataView::CursorHide || b.width <= 0 || b.height <= 0) {
        if (Window() && Window()->GPUWidget())
            Window()->GPUWidget()->ApplyLastStoredCursor();
        return;
    }
    // Forgetting the last hit makes setHitCursor treat the next one as new; otherwise it would
    // return early for an unchanged zone and the cursor would not be set again.
    hitCode = HitNone;
    rotateOctant = -1;
    const DPoint m = mouseInViewport();
    checkMode(IPoint(int(m.x), int(m.y)));
}

// Finds what the pointer is over by mapping it back into frame coordinates, where the frame is an
// upright rectangle from (0, 0) to (W, H) whatever its rotation. If the transform cannot be
// inverted, the previous hit stays.
void CropTransform::checkMode(const IPoint& p)
{
    FastViewport* vp = ImageWindowMasterViewport();
    if (!vp || imageSize.width <= 0 || imageSize.height <= 0)
        return;
    const tAffineTransform<double> f2v = frameToViewport(vp);
    tAffineTransform<double> inv;
    if (!InvertTransform(f2v, inv))
        return;
    const DPoint f = MapPoint(inv, p.x, p.y);
    const double x = f.x, y = f.y;
    grabOffset = DPoint(0, 0);
    const double W = imageSize.width, H = imageSize.height;
    const double z = vp->ImageZoom();
    // One viewport pixel in frame units, so the tolerances stay constant on screen. At zoom 0.5
    // and scale 0.5 it is 4 units, which makes the 8 pixel handle zone 32 units wide on each side.
    const double ux = 1.0 / (z * std::fabs(frameScale.x)), uy = 1.0 / (z * std::fabs(frameScale.y));
    const double t16x = 16 * ux, t16y = 16 * uy, tx = 8 * ux, ty = 8 * uy, ex5 = 5 * ux, ey5 = 5 * uy;
    // Limits the zones that reach into the frame to a third of the shorter side, so that a small
    // frame keeps a middle where it can be moved.
    const double t3 = std::min(W, H) / 3;

    int code = HitNone;
    if (y >= H + t16y || x >= W + t16x || x < -t16x || y < -t16y) {
        code = HitRotate;
    } else {
        // Handles are tested before the edges, and the first match wins where zones overlap.
        for (int i = 0; i < 8 && code == HitNone; ++i) {
            const double hx = handlePoints[i].x, hy = handlePoints[i].y;
            if (hx - tx <= x && x < hx - tx + tx + std::min(t3, tx) && hy - ty <= y &&
                y < hy - ty + ty + std::min(t3, ty))
                code = kHandleCodes[i];
        }
        if (code == HitNone) {
            // What no handle claims is split by a band 5 pixels to each side of the outline:
            // inside it the frame moves, beyond it it rotates, and on the band the nearby edge is
            // resized. Left and right are tested before top and bottom.
            const double ex = std::min(t3, ex5), ey = std::min(t3, ey5);
            if (ey <= y && y < H - ey && ex <= x && x < W - ex)
                code = HitMove;
            else if (y >= H + ey5 || x >= W + ex5 || x < -ex5 || y < -ey5)
                code = HitRotate;
            else if (x <= ex)
                code = 0xd3;
            else if (x >= W - ex)
                code = 0xe3;
            else if (y <= ey)
                code = 0x73;
            else
                code = 0xb3;
        }
    }
    if (IsResizeCode(code)) {
        double dx = 0, dy = 0;
        if (x >= 0 && x <= W && y >= 0 && y <= H) {
            // Inside the frame only the nearest edge counts. With W 1000, H 800 and the pointer at
            // (4, 400), the left edge is 4 away and the top 400, so dx is -4 and dy stays 0.
            if (std::min(H - y, y) <= std::min(W - x, x))
                dy = y < H - y ? -y : H - y;
            else
                dx = x < W - x ? -x : W - x;
        } else {
            if (x < 0 || x > W)
                dx = (x < 0 ? 0 : W) - x;
            if (y < 0 || y > H)
                dy = (y < 0 ? 0 : H) - y;
        }
        // Converts the distance from pointer to edge into viewport pixels along the frame's axes.
        // At zoom 0.5 and scale 1 a dx of -4 becomes -2.
        grabOffset = DPoint(dx * z * frameScale.x, dy * z * frameScale.y);
    }
    setHitCursor(code, p);
}

// Sets the cursor only when the zone or the rotation octant changes, so plain hovering does not
// rebuild it with every move.
void CropTransform::setHitCursor(int code, const IPoint& p)
{
    FastViewport* vp = ImageWindowMasterViewport();
    if (!vp)
        return;
    if (code == HitRotate) {
        hitCode = code;
        const DPoint c = MapPoint(frameToViewport(vp), imageSize.width / 2.0, imageSize.height / 2.0);
        double a = RoundAway(std::atan2(p.y - c.y, p.x - c.x) / kDegToRad);
        if (a < 0)
            a += 360;
        // The 22 added centres each octant on its direction: 100 degrees give 122 / 45 = 2. From
        // 338 degrees on the result is 8, which turns the picture by 450 degrees and so looks like
        // octant 0.
        const int octant = (int(a) + 22) / 45;
        if (octant == rotateOctant)
            return;
        rotateOctant = octant;
        if (rotatePixmap.isNull()) {
            vp->SetCursor(QCursor(Qt::ArrowCursor));
            return;
        }
        QTransform turn;
        turn.rotate(octant * 45 + 90);
        const QPixmap pm = rotatePixmap.transformed(turn, Qt::SmoothTransformation);
        vp->SetCursor(QCursor(pm, pm.width() / 2, pm.height() / 2));
        return;
    }
    if (code == hitCode)
        return;
    hitCode = code;
    // Clearing the octant makes sure the rotation cursor is set again when the pointer returns to
    // that zone, even in the same direction.
    rotateOctant = -1;
    if (code == HitMove) {
        vp->SetCursor(QCursor(Qt::SizeAllCursor));
        return;
    }
    const int d = DirectionOf(code);
    if (d < 0)
        return;
    // The shape takes the frame's angle and mirroring into account, so the arrows follow the edge
    // as it appears on screen.
    vp->SetCursor(QCursor(ResizeCursorShape(d, frameAngle, frameScale.x < 0, frameScale.y < 0)));
}

} // namespace Ombri
