// The viewport's repaint scheduling, animation timer and paint: the
// preparation pass that collects the dirty region and the draw lists, and the
// paint pass that clears and draws them, clipped to the dirty region in a
// partial repaint.

#include <QApplication>
#include <QTimerEvent>
#include <QWindow>

#include <algorithm>

#include "datastorage/core/SubtractRect.h"
#include "datastorage/planes/DataPyramid.h"
#include "gpu/ClipperItem.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/GLExtensions.h"
#include "gpu/GPUWidget.h"
#include "gpu/ViewCoords.h"

namespace Ombri {
namespace GPU {

using Detail::RectT;

namespace {

// The shortest timer interval: a tick more often than a frame can be shown
// would only spin the GUI thread.
constexpr int kMinInterval = 16;
// Milliseconds in one animation tick. timerEvent counts elapsed time in whole steps of this
// length, and OnPaintGPU multiplies the tick count by it to get the animation time.
constexpr int kAnimationStep = 32;

// Limits a partial repaint to the dirty region: drawn into the depth buffer
// like a clipper's areas, with the draw-inside bit.
class sPartialDrawMask final : public ClipperItem {
public:
    // Takes a copy of the region, which PaintGPU later draws in place of the area handed to it.
    explicit sPartialDrawMask(const Detail::tRegion<int>& dirty) : region(dirty)
    {
        // Inside makes paintDrawItems begin the clipper with 1.0 instead of 0.0; PartialDrawMask
        // lets it recognise a change from one such mask to another.
        flags = Inside | PartialDrawMask;
        const RectT<int> b = region.bounds();
        areaBounds = screenBounds = RectT<double>(b.left, b.top, b.right, b.bottom);
    }
    void PaintGPU(FastViewport* vp, const Detail::tRegion<int>&) override
    {
        if (vp->Widget())
            vp->Widget()->Draw_Clipper(region);
    }

private:
    Detail::tRegion<int> region;
};

// Edges are half-open: spans 0..10 and 10..20 touch but do not meet, since 10 < 10 is false.
bool rectsMeet(const RectT<int>& a, const RectT<int>& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

// Time since clockOrigin, not since the clock was started. Moving the origin lets timerEvent
// consume whole animation steps and keep the remainder, which restarting the clock would lose. The
// clock must already be running.
qint64 FastViewport::clockElapsed() const
{
    return clock.elapsed() - clockOrigin;
}

void FastViewport::restartClock()
{
    clockOrigin = clock.elapsed();
}

void FastViewport::killTimer()
{
    if (timerId != 0) {
        QObject::killTimer(timerId);
        timerId = 0;
        timerInterval = 0;
    }
}

// Ticks come at half the delay, but at least 16 ms apart, and timerEvent ignores those that arrive
// before the delay has passed: 96 gives a tick each 48 ms, 0 gives 16 ms. The caller must have
// killed a running timer first, because its id is overwritten here.
void FastViewport::startTimer(int delay)
{
    repaintDelay = delay;
    timerInterval = std::max(delay / 2, kMinInterval);
    timerId = QObject::startTimer(timerInterval, Qt::CoarseTimer);
}

// Asks for a frame after about deferMS. Requests merge into one timer, and a pending one is
// replaced only by a clearly shorter delay.
void FastViewport::Repaint(int deferMS)
{
    if (!widget || !widget->isVisible() || !shown)
        return;
    if (!widget->IsValidGPU()) {
        // No frame will come (the widget shows why instead): a timer would
        // only tick for ever.
        killTimer();
        return;
    }
    // With no active window a short request goes straight to the widget: on the timer path,
    // timerEvent would drop it unless the cursor were over this viewport.
    if (deferMS <= 31 && !QApplication::activeWindow()) {
        widget->Invalidate();
        return;
    }
    ++animationRequests;
    if (timerId != 0) {
        // A running timer stays unless the new delay is under half of its own. With repaintDelay
        // 96, a request of 48 changes nothing, while 40 restarts the timer. The clock is not reset
        // in that case, so the time already waited counts towards the new delay.
        if (2 * qint64(deferMS) >= repaintDelay)
            return;
        killTimer();
    } else {
        restartClock();
    }
    startTimer(deferMS);
}

void FastViewport::timerEvent(QTimerEvent* e)
{
    // Ids other than the current one, such as a late event from a timer already killed, go to the
    // base class.
    if (e->timerId() != timerId || timerId == 0) {
        QObject::timerEvent(e);
        return;
    }
    if (!widget || !widget->IsValidGPU()) {
        killTimer();
        return;
    }
    const qint64 elapsed = clockElapsed();
    if (elapsed < repaintDelay)
        return;
    // Only whole steps are taken off the clock, so the rest carries over and the animation does
    // not drift. After 70 ms, n is 2, the origin moves by 64 and 6 ms remain. With a delay below
    // 32, n can be 0: a frame is still requested, but the animation time stands still.
    const qint64 n = elapsed / kAnimationStep;
    clockOrigin += n * kAnimationStep;
    animationTicks += static_cast<unsigned long long>(n);
    // Stays set until TestAndRunAnimations clears it, so the next preparation pass can tell the
    // items that a tick has happened.
    animationTick = true;
    // A window that is not exposed (minimised) gets no frame: wait for the
    // next tick, never block the GUI thread.
    QWindow* window = widget->windowHandle() ? widget->windowHandle() : widget->window()->windowHandle();
    if (!window || !window->isExposed())
        return;
    if (QApplication::activeWindow()) {
        widget->Invalidate();
        return;
    }
    // While the application is inactive, animations run only under the cursor.
    const QPoint c = mapFromGlobal(QCursor::pos());
    if (QRect(0, 0, width(), height()).contains(c))
        widget->Invalidate();
}

// Ends a frame, whether or not anything was painted: stops the timer if no request was counted
// since the preparation pass reset the counter, otherwise keeps it going at animation pace.
void FastViewport::TestAndRunAnimations()
{
    animationTick = false;
    if (animationRequests == 0) {
        killTimer();
        return;
    }
    // A delay this short came from a prompt repaint, not from an animation. Raising it to 96 takes
    // it past the test for 64 below, so the fast timer is replaced by one with the 32 ms step.
    if (repaintDelay <= 31)
        repaintDelay = 96;
    if (timerId != 0) {
        if (repaintDelay <= 64)
            return;
        killTimer();
    } else {
        restartClock();
    }
    startTimer(kAnimationStep);
}

// Preparation pass, which must run before OnPaintGPU: it fills the dirty region and draw lists
// used there. A shown viewport adds one to present, and also one to paints if it has something to
// draw; a hidden or empty one adds to neither.
void FastViewport::OnTestPaintGPU(bool forceRepaint, int* paints, int* present)
{
    if (forceRepaint)
        fullRepaint = true;
    dirty.clear();
    imageList.clear();
    decorationList.clear();
    clearBackground = fullClear = drawImages = imageSmaller = false;
    // Leaving here keeps fullRepaint set, so a full repaint asked for while hidden takes place
    // once the viewport is shown.
    if (!widget || !widget->isVisible() || !shown || geometry.isEmpty())
        return;
    // Counting starts afresh, so that requests which led to this frame do not keep the timer alive
    // after it.
    animationRequests = 0;
    if (!ants.generated) {
        GenerateDiagonal(ants.texture, ants.scheme.size, ants.scheme.first, ants.scheme.second);
        ants.generated = true;
    }
    if (!protect.generated) {
        GenerateChess(protect.texture, protect.scheme.size, protect.scheme.first, protect.scheme.second);
        protect.generated = true;
    }
    if (!transparent.generated) {
        GenerateChess(transparent.texture, transparent.scheme.size, transparent.scheme.first,
                      transparent.scheme.second);
        transparent.generated = true;
    }
    localRect = IRect(0, 0, width(), height());
    const ISize base = BaseImageSize();
    const bool hasBase = base.width > 0 && base.height > 0;
    if (hasBase) {
        // Projects one axis of the base image into the view: extent 1000, scale 0.5 and offset -50
        // give 50 to 550. A span of zero length is widened slightly before rounding.
        auto edges = [](double extent, double s, double o, double& lo, double& hi) {
            lo = -o;
            hi = extent * s - o;
            if (lo == hi)
                hi += static_cast<double>(1e-5f);
        };
        double l, r, t, b;
        edges(base.width, scale.x, offset.x, l, r);
        edges(base.height, scale.y, offset.y, t, b);
        imageRect = RoundViewRect(RectT<double>(l, t, r, b));
        if (!imageRect.isEmpty())
            imageRect.intersect(localRect);
    } else {
        imageRect = localRect;
    }
    clearBackground = true;
    if (imageRect.isEmpty() || !hasBase) {
        fullClear = true;
    } else {
        drawImages = true;
        imageSmaller = imageRect.width() < width() || imageRect.height() < height();
        if (objectName() != QLatin1String("NavigatorViewport")) {
            if (!imageSmaller) {
                clearBackground = fullClear = fullRepaint;
            } else {
                // The areas are computed in 64 bits to avoid overflow. An image covering a ninth
                // of the view or less never causes a full clear here: for 300x200 in 900x600, 9 *
                // 60000 is not greater than 540000, so just the strips around it are cleared.
                const long long imageArea = (long long)imageRect.width() * imageRect.height();
                const long long viewArea = (long long)width() * height();
                fullClear = 9 * imageArea > viewArea ? fullRepaint : false;
            }
        } else {
            fullClear = !imageSmaller;
        }
    }
    // A full clear wipes everything in the view, so all of it has to be drawn again.
    if (fullRepaint || (clearBackground && fullClear))
        dirty.add(localRect);
    if (drawImages)
        for (const auto& item : items)
            fillDrawItems(imageList, item.get(), dirty, imageRect);
    for (Decoration* d : decorations)
        fillDrawItems(decorationList, d, dirty, localRect);
    fullRepaint = false;
    // The timer is left alone here because OnPaintGPU calls TestAndRunAnimations itself once the
    // items are painted.
    if (!dirty.isEmpty()) {
        ++*paints;
        ++*present;
        return;
    }
    // Nothing to paint: the animation timer runs on or stops as after a paint.
    TestAndRunAnimations();
    ++*present;
}

// Adds the item to the draw list and its dirty area to the pass. If the item declines, or its
// Inside clipper leaves nothing of that area, neither is changed.
void FastViewport::fillDrawItems(std::vector<sDrawItem>& list, DrawItemGPU* item, Detail::tRegion<int>& dirtyRegion,
                                 const IRect& clip)
{
    Detail::tRegion<int> itemRegion;
    if (!item->AddDirtyBackgroundGPU(this, itemRegion, clip, animationTick, animationRequests))
        return;
    sDrawItem entry;
    entry.item = item;
    GPU::ClipperItem* clipper = item->ClipperItem();
    if (clipper && !clipper->AreaBounds().isEmpty()) {
        clipper->GetDirtyBackground(entry.clipRect, clip);
        const IRect b = itemRegion.bounds();
        if (clipper->GetFlags() & GPU::ClipperItem::Inside) {
            if (entry.clipRect.isEmpty() || !rectsMeet(entry.clipRect, b))
                return;
            entry.clipper = clipper;
        } else {
            // This clipper excludes an area instead of limiting drawing to it. If that area misses
            // the item's dirty bounds there is nothing to cut out, and the item goes without a
            // clipper.
            IRect r = entry.clipRect;
            if (!r.isEmpty())
                r.intersect(b);
            entry.clipRect = r;
            if (!r.isEmpty())
                entry.clipper = clipper;
        }
    }
    if (dirtyRegion.isEmpty())
        dirtyRegion = itemRegion;
    else
        for (const IRect& r : itemRegion)
            dirtyRegion.add(r);
    list.push_back(entry);
}

// Draws the list in order and changes the clipper only when the next item needs a different one.
// The caller passes the same current through both lists, so the state carries over from images to
// decorations.
void FastViewport::paintDrawItems(std::vector<sDrawItem>& list, const Detail::tRegion<int>& dirtyRegion,
                                  GPU::ClipperItem*& current)
{
    for (sDrawItem& e : list) {
        if (!e.item->CanPaintGPU(dirtyRegion))
            continue;
        if (e.clipper != current) {
            if (e.clipper) {
                const bool bothMasks = current && (current->GetFlags() & GPU::ClipperItem::PartialDrawMask) &&
                                       (e.clipper->GetFlags() & GPU::ClipperItem::PartialDrawMask);
                widget->Draw_Clipper_Beg(!bothMasks,
                                         (e.clipper->GetFlags() & GPU::ClipperItem::Inside) ? 1.0f : 0.0f);
                Detail::tRegion<int> area;
                area.add(e.clipRect);
                e.clipper->PaintGPU(this, area);
                widget->Draw_Clipper_End();
            } else {
                widget->Clipper_Stop();
            }
            current = e.clipper;
        }
        e.item->PaintGPU(this, dirtyRegion);
    }
}

void FastViewport::OnPaintGPU()
{
    if (dirty.isEmpty() || !widget)
        return;
    const int dpr = std::max(1, widget->devicePixelRatio());
    const int Hd = widget->height() * dpr;
    // Converts viewport coordinates to device pixels of the widget, with y still pointing down.
    auto toDevice = [&](const IRect& r) {
        return IRect((r.left + geometry.left) * dpr, (r.top + geometry.top) * dpr, (r.right + geometry.left) * dpr,
                     (r.bottom + geometry.top) * dpr);
    };
    const IRect dLocal = toDevice(localRect);
    const IRect dImage = toDevice(imageRect);
    // OpenGL counts y from the bottom, hence the flip. In a widget 1200 device pixels high, a
    // rectangle from 200 to 800 starts at y 400.
    auto scissor = [&](const IRect& r) { glScissor(r.left, Hd - r.bottom, r.width(), r.height()); };

    glViewport(dLocal.left, Hd - dLocal.bottom, dLocal.width(), dLocal.height());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Items draw in logical viewport pixels with the origin at the top left, whatever the device
    // pixel ratio.
    glOrtho(0, width(), height(), 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    if (clearBackground) {
        glClearColor(float(bgrColor.red() / 255.0), float(bgrColor.green() / 255.0), float(bgrColor.blue() / 255.0),
                     float(bgrColor.alpha() / 255.0));
        if (fullClear) {
            // glClear ignores glViewport, so a viewport that does not fill the widget needs the
            // scissor to spare its neighbours.
            if (geometry.left == 0 && geometry.top == 0 && width() == widget->width() &&
                height() == widget->height()) {
                glClear(GL_COLOR_BUFFER_BIT);
            } else {
                glEnable(GL_SCISSOR_TEST);
                scissor(dLocal);
                glClear(GL_COLOR_BUFFER_BIT);
                glDisable(GL_SCISSOR_TEST);
            }
        } else {
            IRect parts[4];
            const int n = Detail::subtractRect(dLocal, dImage, parts);
            if (n > 0) {
                glEnable(GL_SCISSOR_TEST);
                for (int i = 0; i < n; ++i) {
                    scissor(parts[i]);
                    glClear(GL_COLOR_BUFFER_BIT);
                }
                glDisable(GL_SCISSOR_TEST);
            }
        }
    }
    widget->SetAnimateValue(static_cast<unsigned long>(animationTicks * kAnimationStep));

    sPartialDrawMask imageMask(dirty);
    sPartialDrawMask decorationMask(dirty);
    // Without a full clear, items that have no clipper of their own are limited to the dirty
    // region. After a full clear the whole view is dirty and no mask is needed.
    if (!(clearBackground && fullClear)) {
        for (sDrawItem& e : imageList)
            if (!e.clipper)
                e.clipper = &imageMask;
        for (sDrawItem& e : decorationList)
            if (!e.clipper)
                e.clipper = &decorationMask;
    }
    GPU::ClipperItem* current = nullptr;
    if (drawImages) {
        if (imageSmaller) {
            const float l = float(imageRect.left), t = float(imageRect.top), r = float(imageRect.right),
                        b = float(imageRect.bottom);
            // The frame lies just outside the image: for columns 10 to 20, right edge exclusive,
            // the lines are at 9 and 20. It must be drawn before the scissor is enabled, which
            // would cut it off.
            const Detail::PointT<float> frame[5] = {{l - 1, t - 1}, {r, t - 1}, {r, b}, {l - 1, b}, {l - 1, t - 1}};
            widget->Draw_LineOverlay(frame, 5, true, QColor(Qt::black), DataView::SolidLine, 1.0f);
            glEnable(GL_SCISSOR_TEST);
            scissor(dImage);
        }
        paintDrawItems(imageList, dirty, current);
        if (imageSmaller)
            glDisable(GL_SCISSOR_TEST);
    }
    paintDrawItems(decorationList, dirty, current);
    if (current)
        widget->Clipper_Stop();
    TestAndRunAnimations();
    // A second call without a new preparation pass finds nothing dirty and returns at once.
    dirty.clear();
    // The masks end with this pass: the lists keep no pointer to them.
    for (std::vector<sDrawItem>* list : {&imageList, &decorationList})
        for (sDrawItem& e : *list)
            if (e.clipper == &imageMask || e.clipper == &decorationMask)
                e.clipper = nullptr;
}

void FastViewport::OnCleanupGPU(bool onlyVRAM_Objects)
{
    if (onlyVRAM_Objects || !widget || !widget->IsValidGPU())
        return;
    for (const auto& item : items)
        item->CleanupGPU(this);
    for (Decoration* d : decorations)
        d->CleanupGPU(this);
    // Clearing the flag makes the next OnTestPaintGPU generate the pattern again from its scheme.
    for (sPattern* p : {&ants, &protect, &transparent}) {
        p->texture.Release();
        p->generated = false;
    }
}

} // namespace GPU
} // namespace Ombri
