// The crop frame under the mouse and the keyboard: press and pivot, move,
// rotate and resize with the fit into the image, auto-scroll past the view,
// the modifier keys, and the rubber band of the drawing mode.

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

#include "crop/CropTransform.h"
#include "crop/CropTransform_p.h"
#include "dataview/ImageWindow.h"
#include "document/TransformGeometry.h"
#include "gpu/FastViewport.h"

namespace Ombri {

using GPU::FastViewport;
using namespace CropDetail;

namespace {

// Milliseconds, as QTimer::start takes them, so at most about 66 scroll steps a second.
constexpr int kScrollMs = 15;

// The drag methods divide by distances and scales that can be zero. This keeps a NaN or infinite
// result out of the stored frame.
bool finite(const PointT<double>& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

// The press does no hit test of its own: hitCode and grabOffset are used as they stand from before
// it, and pressPoint plus the saved frame become the base of the drag.
void CropTransform::OnMousePress(const IPoint& pos, QFlags<Qt::MouseButton>, QFlags<Qt::KeyboardModifier> modifiers,
                                 Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    if (button != Qt::LeftButton)
        return;
    // Set before the image test, so the matching release is recognised even if the press itself
    // did nothing.
    pressed = true;
    if (!hasImage())
        return;
    if (cropDrawMode) {
        drawPressPoint = DPoint(pos.x, pos.y);
        // A drag too small to show the band must not take the rectangle an
        // earlier drawing left in it.
        setRubberArea(Detail::RectT<double>());
        handled = true;
        return;
    }
    // A second press during a drag must not replace the press point and the saved frame that the
    // drag is measured from.
    if (dragging)
        return;
    handled = true;
    dragging = true;
    // OnMouseMove adds the same offset to its points, so press and move stay comparable. With the
    // mouse at (100, 50) and an offset of (3, -2) the press counts as (103, 48).
    pressPoint = DPoint(pos.x + grabOffset.x, pos.y + grabOffset.y);
    checkTransPivot(modifiers);
}

void CropTransform::OnMouseRelease(const IPoint&, QFlags<Qt::MouseButton>, QFlags<Qt::KeyboardModifier>,
                                   Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    if (button != Qt::LeftButton || !pressed)
        return;
    pressed = false;
    if (!hasImage())
        return;
    if (cropDrawMode) {
        handled = true;
        drawRelease();
        return;
    }
    if (dragging) {
        handled = true;
        dragging = false;
        // Otherwise the timer could go on changing the frame after the button is up.
        stopScroll();
    }
}

void CropTransform::OnMouseMove(const IPoint& pos, QFlags<Qt::MouseButton> buttons,
                                QFlags<Qt::KeyboardModifier> modifiers, bool& handled, unsigned long,
                                const TabletInfo*)
{
    if (!hasImage())
        return;
    if (cropDrawMode) {
        // An exact comparison: the band stops following while a second button is held along with
        // the left one.
        if (!pressed || buttons != Qt::LeftButton)
            return;
        handled = true;
        drawMove(pos);
        return;
    }
    handled = true;
    if (!dragging) {
        checkMode(pos);
        return;
    }
    const DPoint q(pos.x + grabOffset.x, pos.y + grabOffset.y);
    // The order matters: the frame changes first, then it is redrawn, and autoScroll last records
    // this point and the modifiers so that checkBorder can replay them.
    applyMode(q, modifiers);
    updateOverlay(false);
    autoScroll(pos, q, modifiers);
}

void CropTransform::OnKeyPress(unsigned int key, QFlags<Qt::KeyboardModifier> modifiers, bool autoRepeat,
                               bool& handled, unsigned long)
{
    if (autoRepeat || (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt))
        return;
    if (!hasImage())
        return;
    handled = true;
    const DPoint m = mouseInViewport();
    const DPoint q(m.x + grabOffset.x, m.y + grabOffset.y);
    switch (key) {
    case Qt::Key_Shift:
        // A fixed aspect outranks Shift, so neither pressing nor releasing the key touches the
        // lock then.
        if (aspectFixed > 0)
            break;
        aspectLocked = true;
        // Replays the current mouse position, so the frame takes on the locked shape at once and
        // not only with the next mouse move.
        if (dragging) {
            applyMode(q, modifiers);
            updateOverlay(false);
        }
        break;
    case Qt::Key_Alt:
        // Alt changes the pivot in mid-drag, so the drag is based anew. The mouse is taken into
        // frame coordinates, held inside the frame and mapped back as the new press point. With W
        // = 400 and the mouse at frame x = 420 the press becomes 400; from the centre pivot 200
        // the next factor is (420 - 200) / (400 - 200) = 1.1.
        if (dragging && IsResizeCode(hitCode)) {
            FastViewport* vp = ImageWindowMasterViewport();
            const tAffineTransform<double> f2v = frameToViewport(vp);
            tAffineTransform<double> inv;
            if (!InvertTransform(f2v, inv))
                break;
            DPoint f = MapPoint(inv, q.x, q.y);
            f.x = std::max(0.0, std::min(double(imageSize.width), f.x));
            f.y = std::max(0.0, std::min(double(imageSize.height), f.y));
            pressPoint = MapPoint(f2v, f.x, f.y);
            checkTransPivot(modifiers);
        }
        break;
    default:
        // Only with no button down, so Control cannot switch modes in the middle of a drag.
        if (!cropDrawMode && QGuiApplication::mouseButtons() == Qt::NoButton)
            turnCropMode(true);
        break;
    }
}

void CropTransform::OnKeyRelease(unsigned int key, QFlags<Qt::KeyboardModifier> modifiers, bool autoRepeat,
                                 bool& handled, unsigned long time)
{
    if (autoRepeat || (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt))
        return;
    if (!hasImage())
        return;
    switch (key) {
    case Qt::Key_Shift: {
        handled = true;
        if (!aspectLocked || aspectFixed > 0)
            break;
        aspectLocked = false;
        if (dragging) {
            const DPoint m = mouseInViewport();
            applyMode(DPoint(m.x + grabOffset.x, m.y + grabOffset.y), modifiers);
            updateOverlay(false);
        }
        break;
    }
    case Qt::Key_Alt:
        // The pivot goes back to the opposite handle, from where the frame is now.
        OnKeyPress(key, modifiers, false, handled, time);
        break;
    default:
        handled = true;
        // With a button still held the drawing mode stays on, so the rubber band can be finished;
        // drawRelease leaves the mode after it has set a new frame.
        if (cropDrawMode && QGuiApplication::mouseButtons() == Qt::NoButton)
            turnCropMode(false);
        break;
    }
}

// Chooses the point that stays fixed for the drag and saves the frame as it is now. The apply
// methods work from these saved values and not from the previous step, so clamping and rounding do
// not pile up and the frame grows back when the mouse returns.
void CropTransform::checkTransPivot(QFlags<Qt::KeyboardModifier> modifiers)
{
    const double W = imageSize.width, H = imageSize.height;
    if (hitCode == HitMove) {
        // The move keeps the pivot where it is.
    } else if (hitCode == HitRotate || modifiers.testFlag(Qt::AltModifier)) {
        changeTransPivot(DPoint(W / 2, H / 2));
    } else {
        const int d = DirectionOf(hitCode);
        if (d >= 0)
            changeTransPivot(handlePoints[kPivotHandle[d]]);
    }
    savedCenter = frameCenter;
    savedAngle = frameAngle;
    savedScale = frameScale;
}

// Moves the pivot without moving the frame: frameCenter is the image position of the pivot, so
// both change together. With angle 0, scale 0.5, pivot (0, 0) and centre (10, 20), a new pivot
// (200, 100) gives the centre (110, 70).
void CropTransform::changeTransPivot(const DPoint& p)
{
    if (p == pivot)
        return;
    // Must come before the pivot is assigned, because frameTransform() reads the old one.
    frameCenter = MapPoint(frameTransform(), p.x, p.y);
    pivot = p;
}

// The size test protects the divisions by W and H in the methods called here. A code that is none
// of the three kinds changes nothing.
void CropTransform::applyMode(DPoint q, QFlags<Qt::KeyboardModifier> modifiers)
{
    if (!ImageWindowMasterViewport() || imageSize.width <= 0 || imageSize.height <= 0)
        return;
    if (hitCode == HitMove)
        applyMove(q);
    else if (hitCode == HitRotate)
        applyRotate(q, modifiers);
    else if (IsResizeCode(hitCode))
        applyResize(q, modifiers);
}

// Takes the mouse travel in image pixels from the saved centre, then pushes the frame back by what
// its bounds overshoot. With W = 400 and a right bound of 430 the centre goes back by 30.
void CropTransform::applyMove(const DPoint& q)
{
    FastViewport* vp = ImageWindowMasterViewport();
    const double W = imageSize.width, H = imageSize.height;
    const DPoint a = vp->Viewport2Image(q), b = vp->Viewport2Image(pressPoint);
    DPoint c(savedCenter.x + (a.x - b.x), savedCenter.y + (a.y - b.y));
    const Detail::RectT<double> r = boundsOf(c, frameAngle, frameScale, pivot);
    if (r.left < 0)
        c.x -= r.left;
    if (r.right > W)
        c.x -= r.right - W;
    if (r.top < 0)
        c.y -= r.top;
    if (r.bottom > H)
        c.y -= r.bottom - H;
    if (finite(c))
        frameCenter = c;
}

// Turns the frame by the angle between press and mouse as seen from the pivot on screen. The
// result is folded into -45 to 45 degrees, and the frame is then scaled to fit the image at that
// angle.
void CropTransform::applyRotate(const DPoint& q, QFlags<Qt::KeyboardModifier> modifiers)
{
    FastViewport* vp = ImageWindowMasterViewport();
    const double W = imageSize.width, H = imageSize.height;
    const DPoint c = MapPoint(frameToViewport(vp), pivot.x, pivot.y);
    double a = (std::atan2(q.y - c.y, q.x - c.x) - std::atan2(pressPoint.y - c.y, pressPoint.x - c.x)) / kDegToRad +
               savedAngle;
    // Has to precede the loops below, since an infinite angle would never leave them.
    if (!std::isfinite(a))
        return;
    // A rectangle turned by 180 degrees covers the same area, so half turns are dropped: 350
    // becomes 170, then -10.
    while (a < -90)
        a += 180;
    while (a > 90)
        a -= 180;
    if (modifiers.testFlag(Qt::AltModifier))
        a = RoundAway(a / 5) * 5;
    DPoint s = savedScale;
    if (a < -45 || a > 45) {
        // On its side: the pixel width becomes the old pixel height.
        s = DPoint(std::fabs(savedScale.y) * H / W, std::fabs(savedScale.x) * W / H);
        a += a < -45 ? 90 : -90;
    }
    // One factor for both axes, so the fit keeps the frame's proportions.
    const double f = fitFactor(boundsOf(savedCenter, a, s, pivot), savedCenter);
    s.x *= f;
    s.y *= f;
    applyMinimumSize(s.x, s.y);
    if (!finite(s))
        return;
    frameAngle = a;
    if (s != frameScale) {
        frameScale = s;
        emit zoomChanged(QPointF(s.x, s.y), true);
    }
}

// Scales the saved frame by the ratio of two distances from the pivot, mouse over press, measured
// in frame coordinates. With the pivot at 0, the press at 400 and the mouse at 300 the factor is
// 0.75, and a saved scale of 0.8 becomes 0.6. A negative ratio mirrors the frame.
void CropTransform::applyResize(const DPoint& q, QFlags<Qt::KeyboardModifier> modifiers)
{
    FastViewport* vp = ImageWindowMasterViewport();
    const double W = imageSize.width, H = imageSize.height;
    tAffineTransform<double> inv;
    // The inverse uses the current scale, not the saved one, but the scale cancels out in the
    // ratios below.
    if (!InvertTransform(frameToViewport(vp), inv))
        return;
    const DPoint l = MapPoint(inv, q.x, q.y), b = MapPoint(inv, pressPoint.x, pressPoint.y);
    const double px = pivot.x, py = pivot.y;
    // The divisors are 0 when the press point lies on the pivot's line (Alt
    // moved the pivot to the centre while the mouse was on the centre line);
    // such a step is dropped below.
    const double rx = (l.x - px) / (b.x - px), ry = (l.y - py) / (b.y - py);
    const int code = hitCode;
    // Left and right bits together mean the middle handle of the top or bottom edge, where only
    // the height follows the mouse; top and bottom bits together mean a side handle. A corner has
    // one bit of each pair.
    const bool horizontalEdge = (code & 0x30) == 0x30, verticalEdge = (code & 0xc0) == 0xc0;
    const bool edge = horizontalEdge || verticalEdge;
    double fx, fy;
    if (aspectLocked) {
        if (!edge) {
            // The axis pulled further relative to the image size leads. With W = 400 and H = 200,
            // 150 down counts as 300 and beats 250 across.
            fx = fy = std::fabs(l.y - py) * W / H > std::fabs(l.x - px) ? ry : rx;
        } else if (horizontalEdge) {
            // The absolute value keeps the width from mirroring when the edge is dragged past the
            // pivot.
            fx = std::fabs(ry);
            fy = ry;
        } else {
            fx = rx;
            fy = std::fabs(rx);
        }
    } else {
        fx = horizontalEdge ? 1 : rx;
        fy = verticalEdge ? 1 : ry;
    }
    DPoint s(fx * savedScale.x, fy * savedScale.y);
    applyMinimumSize(s.x, s.y);
    const Detail::RectT<double> r = boundsOf(savedCenter, savedAngle, s, pivot);
    if (aspectLocked || !edge) {
        const double f = fitFactor(r, savedCenter);
        s.x *= f;
        s.y *= f;
    } else {
        const double sn = std::sin(std::fabs(savedAngle) * kDegToRad);
        const double cs = std::cos(std::fabs(savedAngle) * kDegToRad);
        // With Alt both sides move: an overshoot counts twice.
        const double J = modifiers.testFlag(Qt::AltModifier) ? 2 : 1;
        if (horizontalEdge) {
            // K is the frame's height in pixels. An overshoot divided by the sine or cosine is the
            // length to cut along the tilted height, and the smallest remaining share wins. At
            // angle 0 with K = 300 and 30 pixels below the image, g is 0.9, or 0.8 with Alt.
            const double K = std::fabs(s.y) * H;
            double g = 1;
            // In an upright frame the height runs parallel to the left and right borders, so
            // shortening it cannot cure an overshoot there, and the division would be by zero.
            if (sn > 0) {
                if (r.left < -kEps5)
                    g = std::min(g, (J * r.left / sn + K) / K);
                if (r.right > W + kEps5)
                    g = std::min(g, (K - J * (r.right - W) / sn) / K);
            }
            if (r.top < -kEps5)
                g = std::min(g, (J * r.top / cs + K) / K);
            if (r.bottom > H + kEps5)
                g = std::min(g, (K - J * (r.bottom - H) / cs) / K);
            s.y *= std::max(g, 0.0);
        } else {
            // The same for the width, with sine and cosine in exchanged roles.
            const double L = std::fabs(s.x) * W;
            double d = 1;
            if (r.left < -kEps5)
                d = std::min(d, (J * r.left / cs + L) / L);
            if (r.right > W + kEps5)
                d = std::min(d, (L - J * (r.right - W) / cs) / L);
            if (sn > 0) {
                if (r.top < -kEps5)
                    d = std::min(d, (J * r.top / sn + L) / L);
                if (r.bottom > H + kEps5)
                    d = std::min(d, (L - J * (r.bottom - H) / sn) / L);
            }
            s.x *= std::max(d, 0.0);
        }
    }
    // Repeated because the fit may have shrunk the frame since the first call.
    applyMinimumSize(s.x, s.y);
    // An infinite or undefined scale would reach the panel's integer sizes.
    if (!finite(s) || !finite(frameCenter))
        return;
    if (s != frameScale) {
        frameScale = s;
        emit zoomChanged(QPointF(s.x, s.y), false);
    }
}

void CropTransform::stopScroll()
{
    scrollStep = DPoint(0, 0);
    scrollTimer.stop();
}

// Starts, updates or stops the scrolling according to where the mouse is on the image. An axis
// scrolls only while the image goes on beyond the view on that side.
void CropTransform::autoScroll(const IPoint& mouse, const DPoint& q, QFlags<Qt::KeyboardModifier> modifiers)
{
    FastViewport* vp = ImageWindowMasterViewport();
    const Detail::RectT<double> v = vp->ImageViewRect(nullptr, true);
    const double left = std::trunc(v.left), top = std::trunc(v.top), right = std::trunc(v.right),
                 bottom = std::trunc(v.bottom);
    const DPoint mi = vp->Viewport2Image(DPoint(mouse.x, mouse.y));
    const double mx = std::floor(mi.x), my = std::floor(mi.y);
    if (left <= mx && mx < right && top <= my && my < bottom) {
        stopScroll();
        return;
    }
    const DataView::ISize b = vp->BaseImageSize();
    // At least one image pixel: above 1200 % six viewport pixels round to none.
    const double s = std::max(1.0, RoundAway(6 / vp->ImageZoom()));
    const double dx = (mx > right && right < b.width) ? s : (mx < left && left > 0) ? -s : 0;
    const double dy = (my > bottom && bottom < b.height) ? s : (my < top && top > 0) ? -s : 0;
    if ((dx == 0 && dy == 0) || !std::isfinite(s)) {
        stopScroll();
        return;
    }
    scrollStep = DPoint(dx, dy);
    scrollModifiers = modifiers;
    lastMovePoint = q;
    pressImagePoint = vp->Viewport2Image(pressPoint);
    // Starting a running timer would begin its interval again, and quick mouse moves could then
    // hold off every step.
    if (!scrollTimer.isActive())
        scrollTimer.start(kScrollMs);
}

// One scroll step. The view shifts under a resting mouse, so the last mouse point is applied again
// and the frame keeps following without a mouse event.
void CropTransform::checkBorder()
{
    FastViewport* vp = ImageWindowMasterViewport();
    DataView::ImageWindow* w = Window();
    if ((scrollStep.x == 0 && scrollStep.y == 0) || !vp || !w) {
        stopScroll();
        return;
    }
    const DPoint p = w->ImagePivot();
    w->SetImagePivot(DPoint(p.x + scrollStep.x, p.y + scrollStep.y), true);
    const DPoint now = vp->Image2Viewport(pressImagePoint);
    // The press point did not shift on screen, so the view could not scroll further.
    if (now == pressPoint) {
        stopScroll();
        return;
    }
    // The press keeps its place on the image.
    pressPoint = now;
    applyMode(lastMovePoint, scrollModifiers);
    updateOverlay(false);
}

// The decoration takes inclusive corners while rubberBox excludes right and bottom, hence the
// minus one: a box from 10 to 50 is drawn from 10 to 49.
void CropTransform::setRubberArea(const Detail::RectT<double>& box)
{
    rubberBox = box;
    rubberBand.BeginUpdate();
    if (box.isEmpty())
        rubberBand.UpdateArea(kShapeRubber, 0, 0, -1, -1, false);
    else
        rubberBand.UpdateArea(kShapeRubber, box.left, box.top, box.right - 1, box.bottom - 1, false);
    rubberBand.EndUpdate();
}

void CropTransform::drawMove(const IPoint& mouse)
{
    const DPoint a = drawPressPoint;
    DPoint b(mouse.x, mouse.y);
    // Keeps the box from having a side of zero when the mouse moves along a straight line.
    if (b.x == a.x)
        b.x += kEps5;
    if (b.y == a.y)
        b.y += kEps5;
    Detail::RectT<double> box(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    if (!box.isEmpty() && aspectFixed > 0) {
        // Finds the largest box of the fixed aspect inside the drawn one. For aspect 2 and 100 by
        // 30, the height 50 is too much, so the width becomes 100 * 30 / 50 = 60 and the height
        // 30.
        double w = box.right - box.left, h = w / aspectFixed;
        const double boxH = box.bottom - box.top;
        if (h > boxH) {
            w *= boxH / h;
            h = boxH;
        }
        box = Detail::RectT<double>(a.x, a.y, a.x + w, a.y + h);
        // The box was laid right and down from the press point; it is shifted by its own size to
        // the side where the mouse is.
        if (b.x < a.x) {
            box.left -= w;
            box.right -= w;
        }
        if (b.y < a.y) {
            box.top -= h;
            box.bottom -= h;
        }
    }
    // A hidden band waits until one side reaches 5 viewport pixels, so a shaky click draws
    // nothing. Once visible it follows at smaller sizes too.
    const bool shown = rubberBand.GetFlags() & GPU::Decoration::Visible;
    if (!shown && (box.isEmpty() || (box.right - box.left < 5 && box.bottom - box.top < 5)))
        return;
    setRubberArea(box);
    rubberBand.SetVisible(true);
}

// Turns the band into the new frame. An empty band, as after a plain click, leaves the old frame
// alone.
void CropTransform::drawRelease()
{
    rubberBand.SetVisible(false);
    const Detail::RectT<double> shown = rubberBox;
    if (shown.isEmpty())
        return;
    FastViewport* vp = ImageWindowMasterViewport();
    const Detail::RectT<double> r = vp->Viewport2Image(shown);
    const double W = imageSize.width, H = imageSize.height;
    // Rounded outwards, so partly covered pixels belong to the frame: 10.4 to 50.2 becomes 10 to
    // 51.
    double l = std::floor(r.left), t = std::floor(r.top), rr = std::ceil(r.right), bb = std::ceil(r.bottom);
    if (!(std::isfinite(l) && std::isfinite(t) && std::isfinite(rr) && std::isfinite(bb)))
        return;
    if (l < rr && t < bb) {
        l = std::max(l, 0.0);
        t = std::max(t, 0.0);
        rr = std::min(rr, W);
        bb = std::min(bb, H);
    }
    // Also catches a band wholly outside the image: with W = 400, 420 to 450 is clipped to 420 to
    // 400.
    if (l >= rr || t >= bb)
        return;
    // With the pivot in the middle, frameCenter is simply the middle of the box. For 10 to 51 and
    // W = 400 the centre is 30.5 and the scale 41 / 400 = 0.1025.
    pivot = DPoint(W / 2, H / 2);
    frameCenter = DPoint((l + rr) / 2, (t + bb) / 2);
    frameAngle = 0;
    frameScale = DPoint((rr - l) / W, (bb - t) / H);
    turnCropMode(false);
}

} // namespace Ombri
