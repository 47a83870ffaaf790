// The image window: structure, view operations, the deferred update, the
// scroll bars, tool and filter installation, split changes and the progress
// widget. The input routing is in ImageWindowInput.cpp.

#include "dataview/ImageWindow.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QCursor>
#include <QScrollBar>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/OmbriApplication.h"
#include "dataview/Assistant.h"
#include "dataview/ImageWindowLayout.h"
#include "dataview/MultiViewport.h"
#include "gpu/FastViewport.h"
#include "gpu/GPUWidget.h"
#include "gpu/ViewCoords.h"
#include "gui/OmbriStyledPushBTab.h"
#include "utils/AppVars.h"

namespace Ombri {
namespace DataView {

using GPU::FastViewport;

namespace {

// Keeps an image on show in a master and an optional slave viewport, and ties the split view to
// scroll bars, tools and a filter. View operations go to views, whose signals come back to
// handlers that refresh the bars, inform the local tool, the tool and the filter in that order,
// emit the window's own signal and restart one shared timer. When it runs out, a deferred update
// goes out if the view really changed. The bars work both ways: UpdateScrolls() writes them with
// signals blocked, and a user's move becomes a new image pivot. An active local tool blocks split
// and tab changes.
int64_t roundHalfAway64(double v)
{
    // Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
    const double r = std::trunc(v >= 0 ? v + 0.5 : v - 0.5);
    // View sizes are limited to 2^30 pixels, so hundredths stay far inside 64 bits.
    const double lim = 9.0e18;
    // Converting a double outside the range of int64_t is undefined, so the value is clamped
    // first.
    return int64_t(std::max(-lim, std::min(lim, r)));
}

} // namespace

// The order matters: views needs the GPU widget, the layout needs views and the assistant, and the
// signals are connected once all of them exist, as their handlers use them without checks.
ImageWindow::ImageWindow(QWidget* parent) : GUI::SplitWindow(parent)
{
    setObjectName("ImageWindow");
    defaultTablet.z = 0;
    defaultTablet.pressure = 1.0f;
    defaultTablet.tangentialPressure = 0.f;
    defaultTablet.xTilt = 60;
    defaultTablet.yTilt = 0;
    defaultTablet.rotation = 360.0f;
    defaultTablet.device = 0;
    defaultTablet.pointerType = 0;
    monotonic.start();
    tablet.reset(new TabletRecords());

    gpu = new GPU::GPUWidget(this);
    gpu->setObjectName("ImageWindowGPU");
    views.reset(new MultiViewport());
    views->setObjectName("ImageWindowMuliViewport");
    views->SetGPUWidget(gpu);
    auto* master = new FastViewport();
    master->setObjectName("ImageWindowMasterViewport");
    master->show();
    views->SetViewport(MasterIndex, master);
    assistant.reset(new Assistant(this));
    windowLayout = new ImageWindowLayout(this, views.get());
    windowLayout->SetAssistant(assistant.get());

    if (AppVars::usingOmbriStyle)
        setAutoFillBackground(true);
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::WheelFocus);
    // Focus given to the window goes on to the GPU widget.
    setFocusProxy(gpu);
    gpu->setFocus(Qt::OtherFocusReason);
    gpu->setMouseTracking(true);

    tabGroup = new QButtonGroup(this);
    // The ids carry meaning: onTabClicked() takes 1 for the slave and any other id for the master.
    tabGroup->addButton(windowLayout->Tab(1), 1);
    tabGroup->addButton(windowLayout->Tab(0), 0);
    windowLayout->RetranslateTabs();
    connect(tabGroup, &QButtonGroup::idClicked, this,
            [this](int index) { onTabClicked(index, true); });

    UpdateScrolls();

    connect(gpu, &GPU::GPUWidget::ResizeGPU, this, [this](int, int) { OnResizeGPU(); });
    connect(windowLayout->HorzScroll(), &QScrollBar::valueChanged, this, &ImageWindow::UpdateViewportX);
    connect(windowLayout->HorzScroll(), &QScrollBar::sliderPressed, this, &ImageWindow::BeginDragScrolls);
    connect(windowLayout->HorzScroll(), &QScrollBar::sliderReleased, this, &ImageWindow::EndDragScrolls);
    connect(windowLayout->VertScroll(), &QScrollBar::valueChanged, this, &ImageWindow::UpdateViewportY);
    connect(windowLayout->VertScroll(), &QScrollBar::sliderPressed, this, &ImageWindow::BeginDragScrolls);
    connect(windowLayout->VertScroll(), &QScrollBar::sliderReleased, this, &ImageWindow::EndDragScrolls);
    connect(views.get(), &MultiViewport::SetBaseImage, this, &ImageWindow::OnSetBaseImage);
    connect(views.get(), &MultiViewport::ImageZoomed, this, &ImageWindow::OnImageZoomed);
    connect(views.get(), &MultiViewport::ViewportSized, this, &ImageWindow::OnViewportSized);
    connect(views.get(), &MultiViewport::ViewportMoved, this, &ImageWindow::OnViewportMoved);
    connect(views.get(), &MultiViewport::EffectSchemeChanged, this, &ImageWindow::EffectSchemeChanged);

    // The filter is set on the application, so it sees events of all its objects in this thread;
    // the destructor has to take it off before the members go.
    qApp->installEventFilter(this);
    // Under another application class the cast gives null and the texts are not renewed on a
    // language change.
    if (auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance()))
        connect(app, &OmbriApplication::languageChanged, this, [this](const QString&) { Retranslate(); });
}

ImageWindow::~ImageWindow()
{
    // Teardown runs from the outside in: first the sources of new events, then the local tool,
    // navigator, tool and filter, and last the objects these may still call.
    if (timerId)
        killTimer(timerId);
    timerId = 0;
    qApp->removeEventFilter(this);
    if (localActive)
        SetLocalTool(0);
    SetNavigator(nullptr);
    if (tool)
        tool->OnDisconnectImageWindow();
    tool = nullptr;
    if (filter)
        filter->OnDisconnectImageWindow();
    filter = nullptr;
    // After the tools: a tool ending its drag still talks to the assistant.
    windowLayout->SetAssistant(nullptr);
    assistant.reset();
    views.reset();
    tablet.reset();
}

FastViewport* ImageWindow::MasterViewport() const
{
    // views is null once the destructor has dropped it, so the accessors here fall back to neutral
    // values such as null, a zoom of 1 or an empty size.
    return views ? views->Viewport(MasterIndex) : nullptr;
}

FastViewport* ImageWindow::SlaveViewport() const
{
    return views ? views->Viewport(SlaveIndex) : nullptr;
}

FastViewport* ImageWindow::Viewport(eSplitIndex index) const
{
    return views ? views->Viewport(index) : nullptr;
}

FastViewport* ImageWindow::ActiveViewport() const
{
    return views ? views->ActiveViewport() : nullptr;
}

eSplitIndex ImageWindow::ActiveViewportIndex() const
{
    return views ? views->ActiveIndex() : NoIndex;
}

FastViewport* ImageWindow::VisibleMasterViewport() const
{
    // The index comes from views, so this need not be the viewport that MasterViewport() returns.
    return views ? views->Viewport(views->VisibleMasterIndex()) : nullptr;
}

FastViewport* ImageWindow::ViewportByMouse(const Detail::PointT<int>& global) const
{
    return views ? views->ViewportByMouse(global, false) : nullptr;
}

QWidget* ImageWindow::ProgressWidget() const
{
    return windowLayout->ProgressWidget();
}

Detail::PointT<int> ImageWindow::ActiveMousePosition() const
{
    return toolPos(QCursor::pos());
}

Detail::PointT<int> ImageWindow::toolPos(const QPoint& global) const
{
    // With no active viewport the position is given in the window's own pixels instead.
    QPoint p;
    if (FastViewport* vp = ActiveViewport())
        p = vp->mapFromGlobal(global);
    else
        p = mapFromGlobal(global);
    return Detail::PointT<int>(p.x(), p.y());
}

bool ImageWindow::BaseImageExist() const
{
    return views && views->BaseImageExist();
}

ISize ImageWindow::BaseImageSize() const
{
    return views ? views->BaseImageSize() : ISize(0, 0);
}

IRect ImageWindow::BaseImageRect() const
{
    return views ? views->BaseImageRect() : IRect();
}

double ImageWindow::ImageZoom() const
{
    return views ? views->ImageZoom() : 1.0;
}

DPoint ImageWindow::ImageScale() const
{
    return views ? views->ImageScale() : DPoint(1, 1);
}

DPoint ImageWindow::ImagePivot() const
{
    return views ? views->ImagePivot() : DPoint(0, 0);
}

// Tools see positions in the active viewport's own pixels. In the divided
// view the split object maps combined-view coordinates; an active slave that
// lies second (a swapped split) has its own offset in that view, so its
// positions are carried into the combined view first.
DPoint ImageWindow::Image2Viewport(const DPoint& p) const
{
    if (!views)
        return p;
    DPoint v = views->Image2Viewport(p, true);
    if (views->SplitMode() == SplitDivided && views->ActiveIndex() == SlaveIndex) {
        const DPoint o = views->Offset(SlaveIndex);
        v = DPoint(v.x + o.x, v.y + o.y);
    }
    return v;
}

DPoint ImageWindow::Viewport2Image(const DPoint& p) const
{
    if (!views)
        return p;
    DPoint v = p;
    if (views->SplitMode() == SplitDivided && views->ActiveIndex() == SlaveIndex) {
        const DPoint o = views->Offset(SlaveIndex);
        v = DPoint(v.x - o.x, v.y - o.y);
    }
    return views->Viewport2Image(v, true);
}

IRect ImageWindow::Image2Viewport(const IRect& r) const
{
    // Both corners go through the point overload, and rounding comes last, on the finished
    // doubles.
    const DPoint a = Image2Viewport(DPoint(r.left, r.top));
    const DPoint b = Image2Viewport(DPoint(r.right, r.bottom));
    return GPU::RoundViewRect(Detail::RectT<double>(a.x, a.y, b.x, b.y));
}

IRect ImageWindow::Viewport2Image(const IRect& r) const
{
    const DPoint a = Viewport2Image(DPoint(r.left, r.top));
    const DPoint b = Viewport2Image(DPoint(r.right, r.bottom));
    return GPU::RoundViewRect(Detail::RectT<double>(a.x, a.y, b.x, b.y));
}

Detail::RectT<double> ImageWindow::ImageViewRect(bool clip) const
{
    return views ? views->ImageViewRect(clip) : Detail::RectT<double>();
}

bool ImageWindow::ImageLargerViewport() const
{
    // Zoom plays no part: the base image size is compared with the view, and exceeding it in one
    // direction is enough.
    const ISize b = BaseImageSize();
    const ISize v = views ? views->size() : ISize(0, 0);
    return b.width > v.width || b.height > v.height;
}

int ImageWindow::SplitMode() const
{
    return views ? int(views->SplitMode()) : 0;
}

int ImageWindow::SplitDirection() const
{
    return views ? int(views->SplitDirection()) : 0;
}

bool ImageWindow::SplitSwapped() const
{
    return views && views->SplitSwapped();
}

eSplitIndex ImageWindow::SplitTabbedIndex() const
{
    return windowLayout->CurrentTab();
}

void ImageWindow::SetBgrColor(const QColor& color)
{
    if (FastViewport* vp = MasterViewport())
        vp->SetBgrColor(color);
    if (FastViewport* vp = SlaveViewport())
        vp->SetBgrColor(color);
}

QColor ImageWindow::MasterBgrColor() const
{
    FastViewport* vp = MasterViewport();
    return vp ? vp->BgrColor() : QColor();
}

// View operations: each settles into one deferred update 30 ms after the last.

void ImageWindow::Reset()
{
    views->Reset();
    // Restarted after the call, so this 30 replaces any longer delay that a signal handler asked
    // for while views was changing. The operations below keep the same order.
    restartTimer(30);
}

void ImageWindow::FitRect2Viewport(const IRect& imageRect, bool testZoomRange)
{
    views->FitRect2Viewport(imageRect, testZoomRange);
    restartTimer(30);
}

void ImageWindow::Fit2Viewport(bool testZoomRange)
{
    views->Fit2Viewport(testZoomRange);
    restartTimer(30);
}

void ImageWindow::FitWidth2Viewport(bool testZoomRange)
{
    views->FitWidth2Viewport(testZoomRange);
    restartTimer(30);
}

void ImageWindow::FitHeight2Viewport(bool testZoomRange)
{
    views->FitHeight2Viewport(testZoomRange);
    restartTimer(30);
}

void ImageWindow::FitFilled2Viewport(bool testZoomRange)
{
    views->FitFilled2Viewport(testZoomRange);
    restartTimer(30);
}

void ImageWindow::SetImagePivot(const DPoint& imagePivot, bool testPivotChange)
{
    views->SetImagePivot(imagePivot, testPivotChange);
    restartTimer(30);
}

void ImageWindow::SetImageZoom(double imageZoom, bool testZoomRange)
{
    views->SetImageZoom(imageZoom, testZoomRange);
    restartTimer(30);
}

void ImageWindow::SetImagePivotZoom(const DPoint& imagePivot, double imageZoom, bool testZoomRange)
{
    views->SetImagePivotZoom(imagePivot, imageZoom, testZoomRange);
    restartTimer(30);
}

void ImageWindow::SetImageScale(const DPoint& imageScale, bool testZoomRange)
{
    views->SetImageScale(imageScale, testZoomRange);
    restartTimer(30);
}

void ImageWindow::SetImagePivotScale(const DPoint& imagePivot, const DPoint& imageScale, bool testZoomRange)
{
    views->SetImagePivotScale(imagePivot, imageScale, testZoomRange);
    restartTimer(30);
}

void ImageWindow::EmitDefferedUpdate(bool clickOperation)
{
    restartTimer(clickOperation ? 100 : 30);
}

// There is one timer for all requests and the last one wins, even if shorter. Three requests at 0,
// 20 and 40 ms with a delay of 100 give a single update at about 140 ms.
void ImageWindow::restartTimer(int ms)
{
    if (timerId)
        killTimer(timerId);
    timerId = startTimer(ms, Qt::CoarseTimer);
    timerInterval = ms;
}

void ImageWindow::timerEvent(QTimerEvent* e)
{
    // Other ids are passed on, since the base class may run timers of its own.
    if (e->timerId() == timerId && timerId) {
        onDefferedTimer();
        return;
    }
    GUI::SplitWindow::timerEvent(e);
}

void ImageWindow::onDefferedTimer()
{
    // Qt timers repeat, so the timer is stopped first to make it a single shot. The id is cleared
    // before the tools run, because they may ask for a new update.
    killTimer(timerId);
    timerId = 0;
    FastViewport* vp = ActiveViewport();
    if (!vp) {
        // Forgotten so that the next update with a viewport is not taken for unchanged.
        lastViewport = nullptr;
        return;
    }
    const DPoint s = vp->ImageScale();
    const Detail::RectT<double> r = vp->ImageViewRect(nullptr, true);
    // Compares with the last update sent, not with the last movement: scrolling away and back
    // within the delay sends nothing.
    if (vp == lastViewport && s.x == lastScale.x && s.y == lastScale.y && r == lastRect)
        return;
    lastViewport = vp;
    lastScale = s;
    lastRect = r;
    // Tools state the viewports they support as a bit mask, so index 1 is tested as the value 2.
    // The filter has no such test.
    const int bit = 1 << int(views->FindIndexByObject(vp));
    if (localActive && localTool && (localTool->SupportedViewports() & bit))
        localTool->OnViewportDefferedUpdate();
    if (tool && (tool->SupportedViewports() & bit))
        tool->OnViewportDefferedUpdate();
    if (filter)
        filter->OnViewportDefferedUpdate();
    emit DefferedUpdate();
}

void ImageWindow::OnSetBaseImage()
{
    UpdateScrolls();
    emit SetBaseImage();
}

void ImageWindow::OnImageZoomed(double zoom)
{
    // The bars are brought up to date first, so tools and listeners find them matching the new
    // zoom.
    UpdateScrolls();
    // Any supported viewport is enough here, while the deferred update asks for the active one.
    if (localActive && localTool && localTool->SupportedViewports())
        localTool->OnImageZoom(zoom);
    if (tool && tool->SupportedViewports())
        tool->OnImageZoom(zoom);
    if (filter)
        filter->OnImageZoom(zoom);
    emit ImageZoomed(zoom);
    restartTimer(100);
}

void ImageWindow::OnViewportMoved(const DPoint& pivot)
{
    // Also runs when the move came from a scroll bar. UpdateScrolls() blocks the bars' signals,
    // which ends the loop there.
    UpdateScrolls();
    if (localActive && localTool && localTool->SupportedViewports())
        localTool->OnViewportMove(pivot);
    if (tool && tool->SupportedViewports())
        tool->OnViewportMove(pivot);
    if (filter)
        filter->OnViewportMove(pivot);
    emit ViewportMoved(pivot);
    restartTimer(100);
}

void ImageWindow::OnViewportSized(const ISize& size)
{
    UpdateScrolls();
    if (localActive && localTool && localTool->SupportedViewports())
        localTool->OnViewportSize(size);
    if (tool && tool->SupportedViewports())
        tool->OnViewportSize(size);
    if (filter)
        filter->OnViewportSize(size);
    emit ViewportSized(size);
    restartTimer(100);
}

void ImageWindow::OnResizeGPU()
{
    // A resize drag sends many of these, so the update waits for half a second of rest. Without an
    // image there is nothing to update.
    if (BaseImageExist())
        restartTimer(500);
}

// Scroll bars. Values are computed in 64 bits in hundredths of a viewport
// pixel; a range that would leave int is counted in a coarser unit (a power
// of ten of hundredths), used both ways.
void ImageWindow::setScrollBar(QScrollBar* bar, int64_t& unit, int64_t lo, int64_t hi, int64_t value, int64_t page,
                               int64_t single)
{
    int64_t u = 1;
    const int64_t extent = std::max({std::abs(lo), std::abs(hi), std::abs(value), page, single});
    // Half of INT_MAX leaves room for sums and differences of two values inside the bar. An extent
    // of 5,000,000,000 exceeds 1,073,741,823, so the unit becomes 10 and the extent 500,000,000.
    while (extent / u > int64_t(INT_MAX) / 2)
        u *= 10;
    // Handed back because the bar's value means nothing without it: at unit 10 a value of 123
    // stands for 1230 hundredths, or 12.3 pixels.
    unit = u;
    // Without the block setValue() would call UpdateViewportX() or UpdateViewportY(), and the view
    // would jump to the value cut off by the division. The former state is restored, not simply
    // switched on.
    const bool blocked = bar->blockSignals(true);
    bar->setRange(int(lo / u), int(hi / u));
    bar->setValue(int(value / u));
    // The division can give 0 in a coarse unit, and a step of 0 would leave the bar's arrows and
    // page area without effect.
    bar->setPageStep(int(std::max<int64_t>(1, page / u)));
    bar->setSingleStep(int(std::max<int64_t>(1, single / u)));
    bar->blockSignals(blocked);
}

void ImageWindow::UpdateScrolls()
{
    QScrollBar* h = windowLayout->HorzScroll();
    QScrollBar* v = windowLayout->VertScroll();
    // An empty range leaves nothing to scroll, and the units return to 1 so that none from the
    // previous image remains.
    if (!BaseImageExist()) {
        for (QScrollBar* bar : {h, v}) {
            const bool blocked = bar->blockSignals(true);
            bar->setRange(0, 0);
            bar->blockSignals(blocked);
        }
        unitX = unitY = 1;
        return;
    }
    // The zoom, move and size handlers all pass through here, so this keeps rulers and guides in
    // step with the view.
    assistant->Update(true, true, true, true);
    const ISize cs = views->size();
    const DPoint virt = views->VirtImageSize();
    const int64_t W = 100 * int64_t(cs.width), H = 100 * int64_t(cs.height);
    const int64_t VW = roundHalfAway64(100 * virt.x), VH = roundHalfAway64(100 * virt.y);
    int64_t mx = 0, my = 0;
    if (FastViewport::UseOuterBounds) {
        // The margin lets an image edge reach the middle of the view. With a view 800 wide and an
        // image 2000 wide on screen, W is 80000, VW is 200000 and mx is 40000, so the bar runs
        // from -40000 to 160000: from the left edge at the centre to the right edge at the centre.
        // An image of at most half the view's width gets no margin.
        mx = 2 * VW > W ? W / 2 : 0;
        my = 2 * VH > H ? 50 * int64_t(cs.height) : 0;
    }
    // The image origin in the combined view, whichever half is active.
    const DPoint origin = views->Image2Viewport(DPoint(0, 0), false);
    const DPoint s = views->ImageScale();
    // The value is how far the image origin lies left of the view, hence the minus sign. If the
    // upper end falls below the lower, as for an image 300 wide in a view of 800, Qt keeps the
    // lower end as the only value. A single step is one image pixel: 200 hundredths at scale 2,
    // and at least 1 at tiny scales.
    setScrollBar(h, unitX, -mx, VW + mx - W, roundHalfAway64(-100 * origin.x), W,
                 std::max<int64_t>(1, roundHalfAway64(s.x * 100)));
    setScrollBar(v, unitY, -my, VH + my - H, roundHalfAway64(-100 * origin.y), H,
                 std::max<int64_t>(1, roundHalfAway64(s.y * 100)));
}

void ImageWindow::UpdateViewportX()
{
    if (!BaseImageExist())
        return;
    // Widened before multiplying, since the value times a coarse unit can exceed int.
    const double value = double(int64_t(windowLayout->HorzScroll()->value()) * unitX);
    const DPoint s = views->ImageScale();
    const DPoint p = views->ImagePivot();
    // Turns the left edge of the view into the image point at its centre. A value of 100000 is
    // 1000 pixels; with a view 800 wide at scale 2 the pivot is (1000 + 400) / 2 = 700. The other
    // coordinate is kept.
    views->SetImagePivot(DPoint((value / 100 + views->size().width * 0.5) / s.x, p.y), true);
    // Left out during a slider drag; EndDragScrolls() makes the request on release.
    if (!draggingScrolls)
        restartTimer(100);
}

void ImageWindow::UpdateViewportY()
{
    if (!BaseImageExist())
        return;
    const double value = double(int64_t(windowLayout->VertScroll()->value()) * unitY);
    const DPoint s = views->ImageScale();
    const DPoint p = views->ImagePivot();
    views->SetImagePivot(DPoint(p.x, (value / 100 + views->size().height * 0.5) / s.y), true);
    if (!draggingScrolls)
        restartTimer(100);
}

void ImageWindow::BeginDragScrolls()
{
    draggingScrolls = true;
}

void ImageWindow::EndDragScrolls()
{
    draggingScrolls = false;
    restartTimer(30);
}

void ImageWindow::Retranslate()
{
    windowLayout->RetranslateTabs();
    assistant->RetranslateActions();
}

void ImageWindow::disconnectTool()
{
    if (!tool)
        return;
    // The navigator is taken away first, while the tool is still connected to the window, the
    // reverse of the order in SetTool().
    if (tool->ConnectedNavigator())
        tool->OnDisconnectNavigator();
    tool->OnDisconnectImageWindow();
    tool = nullptr;
}

void ImageWindow::SetTool(AbstractTool* t)
{
    // The local tool is ended even if the tool given is already installed.
    SetLocalTool(0);
    if (t == tool)
        return;
    disconnectTool();
    // Stored before connecting, so that calls back from the tool into the window already find it
    // in place.
    tool = t;
    if (tool) {
        tool->OnConnectImageWindow(this);
        if (navigatorShown())
            tool->OnConnectNavigator(navigator);
    }
}

void ImageWindow::SetFilter(AbstractFilter* f)
{
    SetLocalTool(0);
    // Setting a filter removes the tool, even if the filter stays the same, while SetTool() leaves
    // the filter alone. A caller that wants both has to set the filter first.
    disconnectTool();
    if (f == filter)
        return;
    if (filter) {
        if (filter->ConnectedNavigator())
            filter->OnDisconnectNavigator();
        filter->OnDisconnectImageWindow();
    }
    filter = f;
    if (filter) {
        filter->OnConnectImageWindow(this);
        if (navigatorShown())
            filter->OnConnectNavigator(navigator);
    }
}

void ImageWindow::SetSplitMode(eSplitMode mode, eSplitDirection direction)
{
    // The request is dropped, not postponed, so the caller has to repeat it after the local tool
    // has ended.
    if (localActive)
        return;
    if (mode != views->SplitMode()) {
        // The direction travels with the new mode, and only SplitModeChanged is emitted, even if
        // the direction changes too.
        windowLayout->SetSplitMode(mode, direction);
        if (tool)
            tool->OnSplitModeChanged(mode);
        if (filter)
            filter->OnSplitModeChanged(mode);
        emit SplitModeChanged(int(mode));
        return;
    }
    windowLayout->SetSplitDirection(direction);
    emit SplitDirectionChanged(int(direction));
}

void ImageWindow::SetSplitSwapped(bool swapped)
{
    windowLayout->SetSplitSwapped(swapped);
}

void ImageWindow::onTabClicked(int tabIndex, bool emitSignal)
{
    const eSplitIndex index = tabIndex == 1 ? SlaveIndex : MasterIndex;
    if (index == windowLayout->CurrentTab())
        return;
    if (localActive) {
        // The button group has already checked the clicked tab, so the former one is checked
        // again. This does not come back here, since idClicked follows clicks and not
        // setChecked().
        windowLayout->Tab(windowLayout->CurrentTab())->setChecked(true);
        return;
    }
    windowLayout->OnTabClicked(index);
    // Without the signal the tool and the filter are not told either, so such a caller must inform
    // them itself.
    if (!emitSignal)
        return;
    if (tool)
        tool->OnSplitTabbedIndexChanged(index);
    if (filter)
        filter->OnSplitTabbedIndexChanged(index);
    emit SplitTabbedIndexChanged(int(index));
}

void ImageWindow::SetSplitTabbedIndex(eSplitIndex index, bool emitSignal)
{
    if (index == windowLayout->CurrentTab() || index == NoIndex)
        return;
    windowLayout->SetSplitTabbedIndex(index, emitSignal);
    // The layout may leave the tab as it was. In tabbed mode the change is then made as if the tab
    // had been clicked, including the refusal while a local tool is active.
    if (views->SplitMode() == SplitTabbed && windowLayout->CurrentTab() != index)
        onTabClicked(int(index), emitSignal);
}

void ImageWindow::OnMenuSplitDivider(QAction* action)
{
    // The action's data is a percentage: 25 puts the divider at 0.25.
    if (action && windowLayout->SplitterCanDrag())
        windowLayout->SetDivideFactor(action->data().toInt() / 100.0);
}

void ImageWindow::SetProgressWidget(QWidget* widget, int delayMs)
{
    if (widget == windowLayout->ProgressWidget())
        return;
    windowLayout->SetProgressWidget(widget);
    // Null only clears the widget and starts no timer. The timer is bound to this window, so it
    // does not fire after the window is gone.
    if (windowLayout->ProgressWidget())
        QTimer::singleShot(delayMs, this, &ImageWindow::ShowProgressWidget);
}

void ImageWindow::ShowProgressWidget()
{
    windowLayout->ShowProgressWidget();
}

bool ImageWindow::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Paint:
        // The layout paints the whole window, and the base class does not see the event.
        windowLayout->OnPaint(static_cast<QPaintEvent*>(e));
        return true;
    case QEvent::Show:
        if (QWidget* p = windowLayout->ProgressWidget())
            if (p->isHidden() && p->property("ReshowProgress").isValid())
                windowLayout->ShowProgressWidget();
        break;
    case QEvent::Hide:
        if (QWidget* p = windowLayout->ProgressWidget())
            if (p->isVisible()) {
                // Marks that the widget was hidden along with the window. Show brings back only a
                // widget with this mark, so one still waiting for its delay does not appear early.
                p->setProperty("ReshowProgress", 1);
                p->hide();
            }
        break;
    case QEvent::ContextMenu: {
        auto* c = static_cast<QContextMenuEvent*>(e);
        // These two go to the base class. A menu request by mouse is ignored instead, which lets
        // Qt offer it to the parent widget.
        if (c->reason() == QContextMenuEvent::Keyboard || contextMenuPolicy() == Qt::CustomContextMenu)
            break;
        e->ignore();
        return true;
    }
    case QEvent::MouseTrackingChange:
        // Qt keeps mouse tracking per widget, so a change on the window has to be passed on to the
        // views.
        if (views)
            views->setMouseTracking(hasMouseTracking());
        return true;
    default:
        break;
    }
    return GUI::SplitWindow::event(e);
}

} // namespace DataView
} // namespace Ombri
