// The split viewports: synchronisation of the master and slave views, the
// unit pivot of the divided picture and the combined-view mappings.

#include "dataview/MultiViewport.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

#include "dataview/ImageWindow.h"
#include "gpu/GPUWidget.h"
#include "utils/ImageScale.h"

namespace Ombri {
namespace DataView {

using GPU::FastViewport;

namespace {

// Keeps the master and slave viewports showing the same part of the picture and lets callers treat
// them as one view. Setters write to the mapping viewport; its signals then carry the change to
// the other viewport through SyncViewportsOnSignals and InternalSyncViewports. In divided mode
// unitPivot, in master image pixels, is the shared position at the centre of the combined view,
// and each viewport's own pivot is derived from it. The applying index marks the viewport being
// changed, so that echoes from the other one are dropped. Deferred transforms wait until
// RefreshDefferedImageTransform applies them.
constexpr double kEps = 1e-6;

// Adds half towards the sign and truncates, so 2.5 gives 3 and -2.5 gives -3.
double mvRoundHalfAway(double v)
{
    return std::trunc(v >= 0 ? v + 0.5 : v - 0.5);
}

// No component of the divisor may be zero; callers that divide image sizes check hasImage for both
// viewports first.
DPoint divide(const DPoint& a, const DPoint& b)
{
    return DPoint(a.x / b.x, a.y / b.y);
}

DPoint multiply(const DPoint& a, const DPoint& b)
{
    return DPoint(a.x * b.x, a.y * b.y);
}

DPoint sizeOf(const FastViewport* vp)
{
    const ISize s = vp->BaseImageSize();
    return DPoint(s.width, s.height);
}

// The pivot of a viewport of length `len` whose combined-view rectangle is
// [rs, re) that shows the unit pivot `unit` at the rectangle's centre.
double unitAxis(double unit, double scale, double extent, double rs, double re, double len)
{
    double c = unit;
    // With outer bounds the centre may reach the picture's edge, so half the view can lie outside
    // it.
    if (FastViewport::UseOuterBounds) {
        c = std::min(std::max(c, 0.0), extent);
    } else {
        // Otherwise the centre stays half a visible length away from both edges. For extent 1000,
        // scale 1 and a view 800 long, m is 400 and a unit of 200 becomes 400. A picture smaller
        // than the view gives m = extent / 2, which leaves its middle as the only allowed value.
        const double m = std::min(extent, (re - rs) / scale) / 2;
        c = std::max(m, std::min(c, extent - m));
    }
    // Shifts from the centre of the combined rectangle to the centre of the viewport itself. With
    // c = 400, rectangle [-403, 397), length 400 and scale 1, the result is 400 - (-3 - 200) =
    // 603.
    return c - ((rs + re) / 2 - len / 2) / scale;
}

} // namespace

MultiViewport::MultiViewport(QObject* parent) : QObject(parent)
{
    splitterDecoration.BeginConstruct(DrawEffect(2), 1.f, false, GPU::Decoration::Priority4);
    splitterDecoration.DrawLine(0, 0, 0, 0, true, 1);
    splitterDecoration.EndConstruct();
    splitter.reset(new FastViewport());
    splitter->setObjectName("SplitterLine");
    splitter->hide();
    splitter->Connect(&splitterDecoration, GPU::InsertAbove, nullptr);
}

MultiViewport::~MultiViewport()
{
    master.reset();
    slave.reset();
    // The decoration is a member of this object, so it is detached while both it and the viewport
    // still exist.
    if (splitter)
        splitter->Disconnect(&splitterDecoration);
    splitter.reset();
}

bool MultiViewport::hasImage(const FastViewport* vp)
{
    if (!vp)
        return false;
    const ISize s = vp->BaseImageSize();
    return s.width > 0 && s.height > 0;
}

void MultiViewport::SetGPUWidget(GPU::GPUWidget* w)
{
    if (w == widget)
        return;
    if (widget) {
        for (FastViewport* vp : {master.get(), slave.get(), splitter.get()})
            if (vp)
                vp->SetGPUWidget(nullptr);
        // OnDestroyedGPU does not check its sender, so a connection left on the old widget would
        // later clear the new one.
        QObject::disconnect(widget, nullptr, this, nullptr);
    }
    widget = w;
    if (!widget)
        return;
    for (FastViewport* vp : {master.get(), slave.get(), splitter.get()})
        if (vp)
            vp->SetGPUWidget(widget);
    connect(widget, &GPU::GPUWidget::ResizeGPU, this, &MultiViewport::OnResizeGPU);
    connect(widget, &QObject::destroyed, this, &MultiViewport::OnDestroyedGPU);
}

// Takes ownership of the viewport and replaces the one in that slot; NoIndex is ignored and null
// just empties the slot.
void MultiViewport::SetViewport(eSplitIndex index, FastViewport* viewport)
{
    if (index == NoIndex)
        return;
    std::unique_ptr<FastViewport>& slot = index == MasterIndex ? master : slave;
    if (slot.get() == viewport)
        return;
    if (slot) {
        FastViewport* old = slot.release();
        old->SetGPUWidget(nullptr);
        QObject::disconnect(old, nullptr, this, nullptr);
        // Deletion is left to the event loop, so a replacement made from inside one of the old
        // viewport's signals does not destroy the sender while it is still running.
        old->deleteLater();
    }
    slot.reset(viewport);
    if (!viewport)
        return;
    viewport->SetGPUWidget(widget);
    connect(viewport, &FastViewport::SetBaseImage, this, &MultiViewport::OnSetBaseImage);
    connect(viewport, &FastViewport::ImageZoomed, this, &MultiViewport::OnImageZoomed);
    connect(viewport, &FastViewport::ViewportSized, this, &MultiViewport::OnViewportSized);
    connect(viewport, &FastViewport::ViewportMoved, this, &MultiViewport::OnViewportMoved);
    // Only the master is connected, because its background colour is the one copied to the slave.
    if (index == MasterIndex)
        connect(viewport, &FastViewport::EffectSchemeChanged, this, &MultiViewport::OnEffectSchemeChanged);
}

// Detaches the viewports but keeps them, while the splitter is destroyed. From here on the
// splitter pointer is null, which is why its users test it.
void MultiViewport::OnDestroyedGPU()
{
    if (master)
        master->SetGPUWidget(nullptr);
    if (slave)
        slave->SetGPUWidget(nullptr);
    widget = nullptr;
    if (splitter) {
        splitter->Disconnect(&splitterDecoration);
        splitter.reset();
    }
}

void MultiViewport::setMouseTracking(bool on)
{
    if (widget)
        widget->setMouseTracking(on);
}

void MultiViewport::Repaint(int deferMS)
{
    for (FastViewport* vp : {master.get(), slave.get(), splitter.get()})
        if (vp)
            vp->Repaint(deferMS);
}

void MultiViewport::EmitDefferedUpdate(bool clickOperation)
{
    if (!widget)
        return;
    // The request reaches a window only if the GPU widget is a direct child of an ImageWindow;
    // otherwise it is dropped.
    if (auto* window = qobject_cast<ImageWindow*>(widget->parent()))
        window->EmitDefferedUpdate(clickOperation);
}

FastViewport* MultiViewport::Viewport(eSplitIndex index) const
{
    switch (index) {
    case MasterIndex:
        return master.get();
    case SlaveIndex:
        return slave.get();
    default:
        return nullptr;
    }
}

eSplitIndex MultiViewport::FindIndexByObject(const QObject* object) const
{
    // Without this test a null object would match an empty slot and be reported as the master or
    // slave.
    if (!object)
        return NoIndex;
    if (object == master.get())
        return MasterIndex;
    if (object == slave.get())
        return SlaveIndex;
    return NoIndex;
}

FastViewport* MultiViewport::ViewportByMouse(const Detail::PointT<int>& global, bool withSplitter) const
{
    if (!widget)
        return nullptr;
    const QPoint g(global.x, global.y);
    // Another widget lying over the GPU widget at this point hides the viewports, so none is
    // reported.
    if (QApplication::widgetAt(g) != widget)
        return nullptr;
    auto under = [&](FastViewport* vp) {
        if (!vp || !vp->isVisible())
            return false;
        const QPoint p = vp->mapFromGlobal(g);
        // The right and bottom edges are exclusive: a width of 400 accepts 0 to 399.
        return p.x() >= 0 && p.y() >= 0 && p.x() < vp->width() && p.y() < vp->height();
    };
    if (under(master.get()))
        return master.get();
    if (under(slave.get()))
        return slave.get();
    if (withSplitter && under(splitter.get()))
        return splitter.get();
    return nullptr;
}

eSplitIndex MultiViewport::ActiveNotEmptyIndex() const
{
    if (hasImage(Viewport(active)))
        return active;
    // In tabbed mode an empty active tab does not fall back to the other one. In the other modes
    // an empty slave gives way to a master with an image, and an empty master to a slave with one.
    if (mode == SplitTabbed)
        return NoIndex;
    if (active != MasterIndex) {
        if (hasImage(master.get()))
            return MasterIndex;
        if (active == SlaveIndex)
            return NoIndex;
    }
    if (hasImage(slave.get()))
        return SlaveIndex;
    return NoIndex;
}

FastViewport* MultiViewport::MappingViewport() const
{
    return Viewport(MappingIndex());
}

ISize MultiViewport::BaseImageSize() const
{
    const FastViewport* vp = MappingViewport();
    return vp ? vp->BaseImageSize() : ISize(0, 0);
}

IRect MultiViewport::BaseImageRect() const
{
    return IRect(BaseImageSize());
}

DPoint MultiViewport::VirtImageSize() const
{
    const FastViewport* vp = MappingViewport();
    return vp ? vp->VirtImageSize() : DPoint(0, 0);
}

DPoint MultiViewport::ImageScale() const
{
    const FastViewport* vp = MappingViewport();
    return vp ? vp->ImageScale() : DPoint(1, 1);
}

double MultiViewport::ImageZoom() const
{
    const FastViewport* vp = MappingViewport();
    if (!vp)
        return 1.0;
    const DPoint s = vp->ImageScale();
    return mode == SplitDivided && direction == SplitHorizontal ? s.y : s.x;
}

DPoint MultiViewport::ImagePivot() const
{
    // The pivot here belongs to the centre of the combined view, not to the centre of either
    // viewport.
    if (mode == SplitDivided)
        return unitPivot;
    const FastViewport* vp = MappingViewport();
    return vp ? vp->ImagePivot() : DPoint(0, 0);
}

ISize MultiViewport::size() const
{
    if (mode == SplitDivided) {
        const ISize a = master ? master->size() : ISize(0, 0);
        const ISize b = slave ? slave->size() : ISize(0, 0);
        // Lengths add up along the split and the larger one counts across it: two halves of 400 x
        // 600 side by side give 800 x 600. The gap between them is not included; vmrect accounts
        // for it.
        if (direction == SplitHorizontal)
            return ISize(a.width + b.width, std::max(a.height, b.height));
        return ISize(std::max(a.width, b.width), a.height + b.height);
    }
    const FastViewport* vp = MappingViewport();
    return vp ? vp->size() : ISize(0, 0);
}

bool MultiViewport::second(eSplitIndex i) const
{
    // Without swapping the slave comes first, at the left or top, and the master second; swapping
    // reverses this.
    return (i == MasterIndex) != swapped;
}

// Gives the combined view's rectangle in the coordinates of viewport i, where vs is that
// viewport's size and cs the combined size. The first viewport shares its origin with the combined
// view. For the second of two 400 wide halves the origin is 400 - 800 - 3 = -403, so the rectangle
// runs from -403 to 397.
DRect MultiViewport::vmrect(eSplitIndex i, const ISize& vs, const ISize& cs) const
{
    DPoint o(0, 0);
    if (second(i)) {
        if (direction == SplitHorizontal)
            o.x = double(vs.width) - cs.width - 3;
        else
            o.y = double(vs.height) - cs.height - 3;
    }
    return DRect(o.x, o.y, cs.width + o.x, cs.height + o.y);
}

DPoint MultiViewport::Offset(eSplitIndex i) const
{
    const FastViewport* vp = Viewport(i);
    const DRect r = vmrect(i, vp ? vp->size() : ISize(0, 0), size());
    return DPoint(r.left, r.top);
}

DPoint MultiViewport::Image2Viewport(const DPoint& p, bool activeTest) const
{
    const FastViewport* vp = MappingViewport();
    if (!vp)
        return p;
    DPoint v = vp->Image2Viewport(p);
    // In divided mode the result is moved from master to combined coordinates: with an offset of
    // -403, a local x of 10 becomes 413. With activeTest set and the master active, the point
    // stays local to the master.
    if (mode == SplitDivided && !(activeTest && active == MasterIndex)) {
        const DPoint o = Offset(MasterIndex);
        v = DPoint(v.x - o.x, v.y - o.y);
    }
    return v;
}

DRect MultiViewport::Image2Viewport(const DRect& r, bool activeTest) const
{
    const DPoint a = Image2Viewport(DPoint(r.left, r.top), activeTest);
    const DPoint b = Image2Viewport(DPoint(r.right, r.bottom), activeTest);
    return DRect(a.x, a.y, b.x, b.y);
}

DPoint MultiViewport::Viewport2Image(const DPoint& p, bool activeTest) const
{
    const FastViewport* vp = MappingViewport();
    if (!vp)
        return p;
    DPoint v = p;
    // The reverse shift must come before the image mapping, which expects local coordinates:
    // combined x 413 with offset -403 becomes 10.
    if (mode == SplitDivided && !(activeTest && active == MasterIndex)) {
        const DPoint o = Offset(MasterIndex);
        v = DPoint(v.x + o.x, v.y + o.y);
    }
    return vp->Viewport2Image(v);
}

DRect MultiViewport::Viewport2Image(const DRect& r, bool activeTest) const
{
    const DPoint a = Viewport2Image(DPoint(r.left, r.top), activeTest);
    const DPoint b = Viewport2Image(DPoint(r.right, r.bottom), activeTest);
    return DRect(a.x, a.y, b.x, b.y);
}

DRect MultiViewport::ImageViewRect(bool clip) const
{
    const FastViewport* vp = MappingViewport();
    if (!vp)
        return DRect();
    if (mode != SplitDivided)
        return vp->ImageViewRect(nullptr, clip);
    // The master maps the whole combined rectangle, including the part the slave covers, so the
    // result is in master image pixels.
    DRect r = master->Viewport2Image(vmrect(MasterIndex, master->size(), size()));
    if (clip && !r.isEmpty()) {
        const ISize s = master->BaseImageSize();
        r.left = std::max(r.left, 0.0);
        r.top = std::max(r.top, 0.0);
        r.right = std::min(r.right, double(s.width));
        r.bottom = std::min(r.bottom, double(s.height));
    }
    return r;
}

// Both axes are limited to the master's image size, so unit and scale must be given in master
// pixels even for the slave. Without the viewport or the master, the unit pivot is returned
// unchanged.
DPoint MultiViewport::UnitPivot2Local(eSplitIndex i, const DPoint& unit, const DPoint& scale) const
{
    const FastViewport* vp = Viewport(i);
    if (!vp || !master)
        return unit;
    const DRect r = vmrect(i, vp->size(), size());
    const ISize e = master->BaseImageSize();
    return DPoint(unitAxis(unit.x, scale.x, e.width, r.left, r.right, vp->width()),
                  unitAxis(unit.y, scale.y, e.height, r.top, r.bottom, vp->height()));
}

// Undoes the shift of UnitPivot2Local but not its limiting. Converting a pivot there and back
// therefore yields the limited pivot: 603 with the rectangle from -403 to 397, width 400 and scale
// 1 gives 603 - 203 = 400.
DPoint MultiViewport::LocalPivot2Unit(eSplitIndex i, const DPoint& local, const DPoint& scale) const
{
    const FastViewport* vp = Viewport(i);
    if (!vp)
        return local;
    const DRect r = vmrect(i, vp->size(), size());
    return DPoint(local.x + ((r.left + r.right) / 2 - vp->width() / 2.0) / scale.x,
                  local.y + ((r.top + r.bottom) / 2 - vp->height() / 2.0) / scale.y);
}

void MultiViewport::SetUnitPivot(eSplitIndex i)
{
    if (i == SlaveIndex && hasImage(slave.get()) && hasImage(master.get())) {
        // The slave's state is converted to master pixels. With a slave 2000 and a master 1000
        // wide the ratio is 2, so slave scale 0.5 becomes 1 and slave pivot 800 becomes 400.
        const DPoint ratio = divide(sizeOf(slave.get()), sizeOf(master.get()));
        const DPoint ms(slave->ImageScale().x * ratio.x, slave->ImageScale().y * ratio.y);
        const DPoint cur = master->ImageScale();
        // Differences within kEps are rounding noise and do not leave a deferred transform on the
        // master.
        if (std::fabs(ms.x - cur.x) > kEps || std::fabs(ms.y - cur.y) > kEps)
            master->SetDefferedImageScale(ms);
        unitPivot = divide(slave->ImagePivot(), ratio);
        return;
    }
    if (const FastViewport* vp = Viewport(i))
        unitPivot = vp->ImagePivot();
}

// Gives both viewports the unit pivot as their own centre, without the combined view shift. The
// changes are deferred, and the slave's values are converted to its own image size; if either
// image is absent the ratio stays 1.
void MultiViewport::ResetUnitPivot()
{
    if (!master)
        return;
    master->SetSpecialPivot(0);
    master->SetDefferedImagePivot(unitPivot);
    if (!slave)
        return;
    slave->SetSpecialPivot(0);
    DPoint ratio(1, 1);
    if (hasImage(master.get()) && hasImage(slave.get()))
        ratio = divide(sizeOf(master.get()), sizeOf(slave.get()));
    slave->SetDefferedImagePivotScale(divide(unitPivot, ratio), multiply(master->ImageScale(), ratio));
}

// Prepares a viewport for a layout it does not have yet: fs is its coming size and fr the coming
// combined rectangle in its coordinates. The limited pivot goes only to the viewport, and
// unitPivot keeps its value.
void MultiViewport::RefreshFutureUnitPivot(eSplitIndex i, const ISize& fs, const DRect& fr)
{
    if (!master)
        return;
    const ISize e = master->BaseImageSize();
    auto local = [&](const DPoint& s) {
        return DPoint(unitAxis(unitPivot.x, s.x, e.width, fr.left, fr.right, fs.width),
                      unitAxis(unitPivot.y, s.y, e.height, fr.top, fr.bottom, fs.height));
    };
    if (i == SlaveIndex && hasImage(slave.get()) && hasImage(master.get())) {
        const DPoint s = master->DefferedImageScale();
        const DPoint ratio = divide(sizeOf(master.get()), sizeOf(slave.get()));
        // The local pivot is worked out in master pixels at the master's deferred scale and only
        // then converted to slave pixels.
        slave->SetDefferedImagePivotScale(divide(local(s), ratio), multiply(s, ratio));
        return;
    }
    if (FastViewport* vp = Viewport(i))
        vp->SetDefferedImagePivot(local(vp->DefferedImageScale()));
}

void MultiViewport::RefreshDefferedImageTransform()
{
    // A viewport without an image keeps its deferred transform for later.
    for (FastViewport* vp : {master.get(), slave.get()})
        if (vp && vp->HasDefferedTransform() && hasImage(vp))
            vp->RefreshImageTransform();
}

double MultiViewport::zoomFor(double z, bool testZoomRange) const
{
    if (testZoomRange) {
        const double lo = Ombri::ImageScale::MaxZoomOut();
        const double hi = Ombri::ImageScale::MaxZoomIn();
        if (z < lo)
            return lo;
        if (z > hi)
            return hi;
        // Within the range the zoom is rounded to thousandths, so 2/3 gives 0.667. Without the
        // range test it is cut to six decimals, 0.666666, so a fitted picture does not grow past
        // the view.
        return mvRoundHalfAway(z * 1000.0) / 1000.0;
    }
    return std::trunc(z * 1e6) / 1e6;
}

void MultiViewport::SetImagePivotScale(const DPoint& pivot, const DPoint& scale, bool testZoomRange)
{
    FastViewport* vp = MappingViewport();
    // Signals sent during a change can lead back here; a nested call is ignored until the outer
    // one has finished.
    if (!vp || applying != NoIndex)
        return;
    const eSplitIndex idx = MappingIndex();
    applying = idx;
    if (mode == SplitDivided) {
        const DPoint local = UnitPivot2Local(idx, pivot, scale);
        // The round trip stores the limited pivot. It must be stored before the viewport is
        // changed, because the signals of that change make InternalSyncViewports read unitPivot
        // for the other viewport.
        unitPivot = LocalPivot2Unit(idx, local, scale);
        vp->SetImagePivotScale(local, scale, testZoomRange);
    } else {
        vp->SetImagePivotScale(pivot, scale, testZoomRange);
        // Read back afterwards, so that unitPivot holds what the viewport ended up with rather
        // than what was asked for.
        unitPivot = vp->ImagePivot();
    }
    applying = NoIndex;
}

void MultiViewport::SetImagePivot(const DPoint& pivot, bool testPivotChange)
{
    FastViewport* vp = MappingViewport();
    if (!vp || applying != NoIndex)
        return;
    const eSplitIndex idx = MappingIndex();
    applying = idx;
    if (mode == SplitDivided) {
        const DPoint scale = vp->ImageScale();
        const DPoint local = UnitPivot2Local(idx, pivot, scale);
        // As in SetImagePivotScale, the unit pivot has to be current before the viewport sends its
        // signals.
        unitPivot = LocalPivot2Unit(idx, local, scale);
        vp->SetImagePivot(local, testPivotChange);
    } else {
        vp->SetImagePivot(pivot, testPivotChange);
        unitPivot = vp->ImagePivot();
    }
    applying = NoIndex;
}

void MultiViewport::SetImageZoom(double zoom, bool testZoomRange)
{
    SetImagePivotScale(ImagePivot(), DPoint(zoom, zoom), testZoomRange);
}

void MultiViewport::SetImagePivotZoom(const DPoint& pivot, double zoom, bool testZoomRange)
{
    SetImagePivotScale(pivot, DPoint(zoom, zoom), testZoomRange);
}

void MultiViewport::SetImageScale(const DPoint& scale, bool testZoomRange)
{
    SetImagePivotScale(ImagePivot(), scale, testZoomRange);
}

// Centres the picture at scale 1. If the mapping viewport has no image the master's is used, and
// with neither the pivot is the origin.
void MultiViewport::Reset()
{
    DPoint pivot(0, 0);
    const FastViewport* vp = MappingViewport();
    if (hasImage(vp))
        pivot = DPoint(vp->BaseImageSize().width / 2.0, vp->BaseImageSize().height / 2.0);
    else if (hasImage(master.get()))
        pivot = DPoint(master->BaseImageSize().width / 2.0, master->BaseImageSize().height / 2.0);
    SetImagePivotScale(pivot, DPoint(1, 1), false);
}

void MultiViewport::FitRect2Viewport(const IRect& r, bool testZoomRange)
{
    const ISize cs = size();
    if (std::fabs(double(cs.width)) <= kEps && std::fabs(double(cs.height)) <= kEps)
        return;
    const double rw = double(r.right) - double(r.left);
    const double rh = double(r.bottom) - double(r.top);
    if (std::fabs(rw) <= kEps && std::fabs(rh) <= kEps)
        return;
    // The smaller ratio keeps the whole rectangle visible: 1000 x 500 in a view of 800 x 600 gives
    // min(1.2, 0.8) = 0.8. The range has been applied by zoomFor, so the setter is told not to
    // test it again.
    const double z = zoomFor(std::min(cs.height / rh, cs.width / rw), testZoomRange);
    SetImagePivotScale(DPoint((double(r.left) + double(r.right)) / 2, (double(r.top) + double(r.bottom)) / 2),
                       DPoint(z, z), false);
}

void MultiViewport::Fit2Viewport(bool testZoomRange)
{
    FitRect2Viewport(BaseImageRect(), testZoomRange);
}

void MultiViewport::FitWidth2Viewport(bool testZoomRange)
{
    const ISize b = BaseImageSize();
    const double cw = size().width;
    if (std::fabs(cw) <= kEps || b.width == 0)
        return;
    const double z = zoomFor(cw / b.width, testZoomRange);
    SetImagePivotScale(DPoint(b.width / 2.0, b.height / 2.0), DPoint(z, z), false);
}

void MultiViewport::FitHeight2Viewport(bool testZoomRange)
{
    const ISize b = BaseImageSize();
    const double ch = size().height;
    if (std::fabs(ch) <= kEps || b.height == 0)
        return;
    const double z = zoomFor(ch / b.height, testZoomRange);
    SetImagePivotScale(DPoint(b.width / 2.0, b.height / 2.0), DPoint(z, z), false);
}

void MultiViewport::FitFilled2Viewport(bool)
{
    const ISize b = BaseImageSize();
    const ISize cs = size();
    // Compares the proportions by cross multiplication, which needs no division. For a picture of
    // 1000 x 500 in a view of 800 x 600, 400000 < 600000 selects the height; zoom 1.2 makes the
    // picture 1200 wide and fills the view.
    if (double(b.height) * cs.width < double(b.width) * cs.height)
        FitHeight2Viewport(false);
    else
        FitWidth2Viewport(false);
}

void MultiViewport::InternalSyncViewports(eSplitIndex source, eSplitIndex target, bool deferred)
{
    if (source == target)
        return;
    FastViewport* src = Viewport(source);
    if (!hasImage(src))
        return;
    const DPoint P = deferred ? src->DefferedImagePivot() : src->ImagePivot();
    const DPoint S = deferred ? src->DefferedImageScale() : src->ImageScale();
    for (eSplitIndex t : {MasterIndex, SlaveIndex}) {
        // NoIndex as the target means every viewport except the source.
        if ((target != NoIndex && t != target) || t == source)
            continue;
        FastViewport* tv = Viewport(t);
        if (!tv)
            continue;
        if (!hasImage(tv)) {
            // A target without an image gets the source's values unconverted and deferred, even in
            // an immediate sync, as there is no size to form a ratio from.
            tv->SetDefferedImagePivotScale(P, S);
            continue;
        }
        const DPoint ratio = divide(sizeOf(src), sizeOf(tv));
        DPoint pivot, scale;
        if (mode == SplitDivided && t == MasterIndex) {
            scale = multiply(S, ratio);
            // In divided mode the pivot comes from unitPivot and not from the source, since the
            // two halves show different parts of the picture.
            pivot = UnitPivot2Local(MasterIndex, unitPivot, scale);
        } else if (mode == SplitDivided && t == SlaveIndex && hasImage(master.get())) {
            const DPoint M = deferred ? master->DefferedImageScale() : master->ImageScale();
            const DPoint q = divide(sizeOf(master.get()), sizeOf(tv));
            scale = multiply(M, q);
            // UnitPivot2Local works in master pixels, so its result is divided by q to reach slave
            // pixels.
            pivot = divide(UnitPivot2Local(SlaveIndex, unitPivot, M), q);
        } else {
            // Both views show the same spot at the same size on screen. From a source 1000 wide to
            // a target 2000 wide the ratio is 0.5, so pivot 400 becomes 800 and scale 1 becomes
            // 0.5.
            scale = multiply(S, ratio);
            pivot = divide(P, ratio);
        }
        if (deferred)
            tv->SetDefferedImagePivotScale(pivot, scale);
        else
            tv->SetImagePivotScale(pivot, scale, false);
    }
}

eSplitIndex MultiViewport::senderIndex() const
{
    // QObject::sender() is valid only inside a slot called by a signal; otherwise it is null and
    // the result is NoIndex.
    return FindIndexByObject(sender());
}

// Returns true if the calling slot should forward its own signal. False means the signal was an
// echo to be dropped, or that OnSyncSyncViewportsManual has dealt with it.
bool MultiViewport::SyncViewportsOnSignals(eSyncVpSignals flag)
{
    const eSplitIndex b = senderIndex();
    if (applying != NoIndex && b != applying)
        return false;
    if (mode == SplitSingle || mode == SplitTabbed)
        return true;
    if (flag == SyncBaseImage) {
        pendingFlags = 0;
        pendingSource = NoIndex;
        const int prev = applying;
        applying = b;
        InternalSyncViewports(b, NoIndex, false);
        applying = prev;
        return true;
    }
    // A master already pending as the source is not displaced by the slave.
    if (pendingSource != MasterIndex)
        pendingSource = b;
    pendingFlags |= flag;
    OnSyncSyncViewportsManual();
    return false;
}

void MultiViewport::OnSyncSyncViewportsManual()
{
    if (pendingSource == NoIndex)
        return;
    const int flags = pendingFlags;
    const eSplitIndex source = eSplitIndex(pendingSource);
    // The pending state is taken and cleared before syncing, so that the signals this raises
    // cannot process it a second time.
    pendingFlags = 0;
    pendingSource = NoIndex;
    // The previous index is restored afterwards, because this can run inside a setter that has
    // already set applying.
    const int prev = applying;
    applying = source;
    InternalSyncViewports(source, NoIndex, false);
    applying = prev;
    const FastViewport* vp = Viewport(source);
    if (!vp)
        return;
    // Signals go out only after the viewports have been synchronised, with values read from the
    // source at this point.
    if (flags & SyncZoomed)
        emit ImageZoomed(vp->ImageZoom());
    if (flags & SyncMoved)
        emit ViewportMoved(vp->ImagePivot());
    if (flags & SyncResized)
        emit ViewportSized(vp->size());
}

void MultiViewport::OnSetBaseImage()
{
    if (lockCount > 0)
        return;
    if (mode == SplitDivided) {
        if (senderIndex() == MasterIndex) {
            // Sending the unchanged unit pivot through the setter limits it to the size of the new
            // master image.
            SetImagePivotScale(ImagePivot(), master->ImageScale(), true);
        } else {
            pendingFlags = 0;
            pendingSource = NoIndex;
            const int prev = applying;
            applying = MasterIndex;
            // The sync below uses the sender as its source. The slave must first take over the
            // master's transform, or its own old scale would be passed on to the master.
            InternalSyncViewports(MasterIndex, NoIndex, false);
            applying = prev;
        }
    }
    if (SyncViewportsOnSignals(SyncBaseImage))
        emit SetBaseImage();
}

void MultiViewport::OnImageZoomed(double zoom)
{
    if (lockCount > 0)
        return;
    // In the two-view modes the sync has already emitted this signal, so this line serves the
    // single and tabbed modes.
    if (SyncViewportsOnSignals(SyncZoomed))
        emit ImageZoomed(zoom);
}

void MultiViewport::OnViewportMoved(const DPoint& pivot)
{
    if (lockCount > 0)
        return;
    if (SyncViewportsOnSignals(SyncMoved))
        emit ViewportMoved(pivot);
}

void MultiViewport::OnViewportSized(const ISize& s)
{
    if (lockCount > 0)
        return;
    if (SyncViewportsOnSignals(SyncResized))
        emit ViewportSized(s);
}

void MultiViewport::OnEffectSchemeChanged(int effect)
{
    if (effect == 0 && master && slave)
        slave->SetBgrColor(master->BgrColor());
    emit EffectSchemeChanged(effect);
}

} // namespace DataView
} // namespace Ombri
