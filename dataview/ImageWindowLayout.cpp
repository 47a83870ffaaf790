// The image window's layout: geometry of the bars, tabs and viewports, the
// split changes, the splitter drag and the floating progress widget.

#include "dataview/ImageWindowLayout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "app/OmbriApplication.h"
#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "dataview/MultiViewport.h"
#include "dataview/ScrollBarsJoint.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/GPUWidget.h"
#include "gui/OmbriStyledPushBTab.h"
#include "style/Skin.h"
#include "style/StyleIcons.h"
#include "utils/AppVars.h"

namespace Ombri {
namespace DataView {

using GPU::FastViewport;

namespace {

// Rounds to the nearest int with halves going away from zero: 2.5 gives 3 and -2.5 gives -3.
// Negative input does occur, because applyGeometry passes f1 * (W - 3) and W can be below 3.
int layoutRoundHalfAway(double v)
{
    return int(std::trunc(v >= 0 ? v + 0.5 : v - 0.5));
}

// SetSplitTabbedIndex tests a tab for bold with a threshold of 57, so these two weights must stay
// on either side of it.
constexpr int kNormalWeight = 50;
constexpr int kBoldWeight = 75;

} // namespace

ScrollBarsJoint::ScrollBarsJoint(QWidget* parent) : QWidget(parent)
{
    setObjectName("ScrollBarsJoint");
}

// With a one-pixel pen, a rectangle of width() - 2 covers columns 0 to width() - 2, so the last
// column and row stay unpainted. The diagonal joins the corners of that same rectangle.
void ScrollBarsJoint::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::Midlight));
    p.setBrush(palette().brush(QPalette::Window));
    p.drawRect(0, 0, width() - 2, height() - 2);
    p.drawLine(0, 0, width() - 2, height() - 2);
}

// The tabs, scroll bars and joint are children of the window, which owns them; this layout only
// positions them. Tab 0 starts checked and bold, and both tabs stay hidden until SetSplitMode
// enters tabbed mode.
ImageWindowLayout::ImageWindowLayout(QWidget* window, MultiViewport* v) : QLayout(window), views(v)
{
    for (int i = 0; i < 2; ++i) {
        tabs[i] = new OmbriStyledPushBTab(window);
        tabs[i]->hide();
        tabs[i]->setChecked(i == 0);
    }
    setTabBold(0, true);
    RetranslateTabs();
    vert = new QScrollBar(Qt::Vertical, window);
    vert->setObjectName("VertScroll");
    vert->setSizePolicy(vert->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    horz = new QScrollBar(Qt::Horizontal, window);
    horz->setObjectName("HorzScroll");
    horz->setSizePolicy(QSizePolicy::Ignored, horz->sizePolicy().verticalPolicy());
    Style::setOmbriShape(vert, "ScrollOver");
    Style::setOmbriShape(horz, "ScrollOver");
    infoBar = new QHBoxLayout();
    infoBar->setObjectName("InfoBarLayout");
    infoBar->setSpacing(0);
    infoBar->setContentsMargins(0, 0, 0, 0);
    // From here on horz gets its geometry from the info bar, so applyGeometry places infoBar and
    // never horz itself.
    infoBar->addWidget(horz);
    // The info bar is placed by hand, not an item of this layout; deleted with it.
    if (AppVars::usingOmbriStyle)
        joint = new ScrollBarsJoint(window);
    // With an application object of another class the cast yields null, and the splitter colours
    // then do not follow style changes.
    if (auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance()))
        connect(app, &OmbriApplication::styleChanged, this, &ImageWindowLayout::UpdateSplitterColor);
}

// Deleting a box layout does not delete the widgets in it, so horz lives on as a child of the
// window.
ImageWindowLayout::~ImageWindowLayout()
{
    delete infoBar;
}

// Ignores empty rectangles, so the last usable geometry stays in force. The base class stores the
// rectangle, which lets the other methods call applyGeometry later without passing one.
void ImageWindowLayout::setGeometry(const QRect& rect)
{
    if (rect.left() > rect.right() || rect.top() > rect.bottom())
        return;
    QLayout::setGeometry(rect);
    applyGeometry();
}

// Carves the stored rectangle from the outside in: tabs, a one-pixel margin, scroll bars, rulers,
// then the viewports. Each step shrinks x0, y0, x1 or y1 for the next one, so the order of the
// blocks decides the result.
void ImageWindowLayout::applyGeometry()
{
    const QRect rect = geometry();
    if (!rect.isValid())
        return;
    // QRect::right() and bottom() are inclusive; adding 1 makes x1 and y1 exclusive, so widths
    // below are plain differences.
    int x0 = rect.left(), y0 = rect.top(), x1 = rect.right() + 1, y1 = rect.bottom() + 1;
    const bool sw = views->SplitSwapped();
    // Tab 1 is on the left unless the split is swapped. The right tab takes the odd pixel: a width
    // of 101 gives 50 and 51.
    if (views->SplitMode() == SplitTabbed) {
        OmbriStyledPushBTab* first = sw ? tabs[0] : tabs[1];
        OmbriStyledPushBTab* other = sw ? tabs[1] : tabs[0];
        const int th = first->sizeHint().height();
        const int half = (x1 - x0) / 2;
        first->setGeometry(QRect(x0, y0, half, th));
        other->setGeometry(QRect(x0 + half, y0, x1 - x0 - half, th));
        y0 += th;
    }
    x0 += 1;
    y0 += 1;
    x1 -= 1;
    y1 -= 1;
    const int vw = vert->sizeHint().width();
    const int hh = horz->sizeHint().height();
    // The vertical bar stops above the info bar's row, leaving a vw by hh corner for the joint.
    // The clamp keeps the height from going negative in a very low window.
    vert->setGeometry(QRect(x1 - vw, y0, vw, std::max(0, y1 - hh - y0)));
    if (joint)
        joint->setGeometry(QRect(x1 - vw, y1 - hh, vw, hh));
    x1 -= vw;
    infoBar->setGeometry(QRect(x0, y1 - hh, std::max(0, x1 - x0), hh));
    y1 -= hh;
    // Left and top are read back after the call, so the rulers can push the viewport origin
    // inwards. Changes to right and bottom are not taken over.
    if (assistant) {
        Detail::RectT<int> area(x0, y0, x1, y1);
        assistant->SetRulersGeometry(area);
        x0 = area.left;
        y0 = area.top;
    }
    GPU::GPUWidget* gpu = views->GPUWidget();
    // One more pixel stays free before the scroll bars. For an 800 x 600 rectangle at 0,0 with
    // 16-pixel bars, no tabs and no rulers, x runs from 1 to 783 and W is 781; H is 581.
    const int W = std::max(0, x1 - 1 - x0), H = std::max(0, y1 - 1 - y0);
    if (gpu)
        gpu->setGeometry(QRect(x0, y0, W, H));
    const eSplitMode mode = views->SplitMode();
    // Only the active viewport is sized here. The hidden one keeps its old rectangle, which is why
    // OnTabClicked and SetSlaveScreen copy geometry when they switch. Viewport rectangles are
    // relative to the GPU widget, hence the 0,0 origin.
    if (mode == SplitSingle || mode == SplitTabbed) {
        if (FastViewport* vp = views->ActiveViewport())
            vp->SetGeometry(IRect(0, 0, W, H));
    } else {
        // The divide factor is the master's share. The first (left or top) part is the master when
        // swapped and the slave otherwise, so f1 converts the factor into the first part's share.
        // Side by side ignores the stored factor and halves the area.
        const double f = mode == SplitDivided ? views->DivideFactor() : 0.5;
        const double f1 = sw ? f : 1 - f;
        const eSplitIndex first = sw ? MasterIndex : SlaveIndex;
        const eSplitIndex second = sw ? SlaveIndex : MasterIndex;
        IRect r1, rl, r2;
        ISize combined;
        // Three pixels are set aside for the splitter before the rest is shared. With W = 781,
        // factor 0.25 and no swap, f1 is 0.75 and s = round(583.5) = 584: slave 0 to 584, splitter
        // 584 to 587, master 587 to 781.
        if (views->SplitDirection() == SplitHorizontal) {
            const int s = layoutRoundHalfAway(f1 * (W - 3));
            r1 = IRect(0, 0, s, H);
            rl = IRect(s, 0, s + 3, H);
            r2 = IRect(s + 3, 0, W, H);
            combined = ISize(W - 3, H);
        } else {
            const int s = layoutRoundHalfAway(f1 * (H - 3));
            r1 = IRect(0, 0, W, s);
            rl = IRect(0, s, W, s + 3);
            r2 = IRect(0, s + 3, W, H);
            combined = ISize(W, H - 3);
        }
        auto place = [&](eSplitIndex i, const IRect& r) {
            FastViewport* vp = views->Viewport(i);
            if (!vp)
                return;
            // The pivot is refreshed with the size the viewport is about to get, so this comes
            // before SetGeometry. The combined size passed along leaves out the splitter's three
            // pixels.
            if (mode == SplitDivided) {
                const ISize fs(r.width(), r.height());
                views->RefreshFutureUnitPivot(i, fs, views->vmrect(i, fs, combined));
            }
            vp->SetGeometry(r);
        };
        place(first, r1);
        place(second, r2);
        if (FastViewport* line = views->SplitterLine()) {
            line->SetGeometry(rl);
            GPU::Decoration& d = views->SplitterDecoration();
            d.BeginUpdate();
            // Offset 1 is the middle of the three-pixel strip. A horizontal split has a line
            // running down, a vertical split one running across.
            if (views->SplitDirection() == SplitHorizontal)
                d.UpdateLine(1, 1, 0, 1, rl.height());
            else
                d.UpdateLine(1, 0, 1, rl.width(), 1);
            d.EndUpdate();
        }
    }
    // The progress widget is a separate top-level window, so it does not move with the layout and
    // has to be placed again.
    if (progress && progress->isVisible())
        RefreshProgressPosition();
}

// Adds up a base of 131 x 131 and the parts around the viewports. The tabs count only in tabbed
// mode, with tab 1 measured for both, and the rulers only while enabled. A change of any of these
// calls for invalidate() so that Qt asks again.
QSize ImageWindowLayout::sizeOf(bool hint) const
{
    int w = 131, h = 131;
    if (views->SplitMode() == SplitTabbed) {
        const QSize t = hint ? tabs[1]->sizeHint() : tabs[1]->minimumSizeHint();
        w += 2 * t.width();
        h += t.height() + 1;
    }
    w += (hint ? vert->sizeHint() : vert->minimumSizeHint()).width();
    h += (hint ? infoBar->sizeHint() : infoBar->minimumSize()).height();
    if (assistant && assistant->GetRulersEnabled()) {
        w += assistant->RulerSize();
        h += assistant->RulerSize();
    }
    return QSize(w, h);
}

QSize ImageWindowLayout::minimumSize() const
{
    return sizeOf(false);
}

QSize ImageWindowLayout::sizeHint() const
{
    return sizeOf(true);
}

void ImageWindowLayout::setTabBold(int index, bool bold)
{
    QFont f = tabs[index]->font();
    f.setWeight(bold ? kBoldWeight : kNormalWeight);
    tabs[index]->setFont(f);
}

// Signals are held back while mode, viewports and geometry are inconsistent with each other, and
// the two notifications go out only after the unlock. The old mode must be read before it is
// overwritten, as it decides which viewport supplies the view state.
void ImageWindowLayout::SetSplitMode(eSplitMode mode, eSplitDirection direction)
{
    views->LockSignalPropagation();
    const eSplitMode old = views->SplitMode();
    views->SetSplitMode(mode);
    views->SetSplitDirection(direction);
    // The source of the view state: the tab in use when leaving tabbed mode, otherwise the master.
    eSplitIndex unit = old == SplitTabbed ? currentTab : MasterIndex;
    if (old == SplitDivided && mode != SplitDivided) {
        views->ResetUnitPivot();
        unit = MasterIndex;
    }
    if (mode == SplitTabbed) {
        SetSlaveScreen(SplitTabbed, currentTab, unit);
        tabs[0]->show();
        tabs[1]->show();
        tabs[currentTab]->setChecked(true);
        SetSplitTitled(false);
        // The tabs change the size hints, so the cached ones are dropped. Geometry is applied here
        // because SetSlaveScreen does so itself in every mode except tabbed.
        invalidate();
        if (geometry().isValid())
            applyGeometry();
    } else if (mode == SplitSingle) {
        SetSlaveScreen(SplitSingle, MasterIndex, unit);
        tabs[0]->hide();
        tabs[1]->hide();
        SetSplitTitled(false);
    } else {
        SetSlaveScreen(mode, views->ActiveIndex() == NoIndex ? MasterIndex : views->ActiveIndex(), unit);
        // Must follow SetSlaveScreen, which may just have created the slave: SetSplitTitled skips
        // a missing viewport and sets titles only when the titled state changes.
        SetSplitTitled(true);
        tabs[0]->hide();
        tabs[1]->hide();
    }
    views->RefreshDefferedImageTransform();
    if (assistant)
        assistant->SetSplitMode(mode);
    views->UnlockSignalPropagation();
    views->emitSetBaseImage();
    views->emitViewportMoved();
}

// Creates the slave on first need, then shows the viewports the mode calls for. The active index
// is the one to show in single and tabbed mode; unitIndex is the one whose view state is carried
// over. The slave is kept, only hidden, on return to single mode.
void ImageWindowLayout::SetSlaveScreen(eSplitMode mode, eSplitIndex active, eSplitIndex unitIndex)
{
    FastViewport* master = views->Viewport(MasterIndex);
    if (mode != SplitSingle && !views->Viewport(SlaveIndex)) {
        auto* slave = new FastViewport();
        slave->setObjectName("ImageWindowSlaveViewport");
        if (master)
            slave->SetBgrColor(master->BgrColor());
        views->SetViewport(SlaveIndex, slave);
        if (active == SlaveIndex)
            slave->show();
    }
    FastViewport* slave = views->Viewport(SlaveIndex);
    views->SetActiveIndex(active);
    if (mode == SplitSingle || mode == SplitTabbed) {
        if (active != unitIndex)
            views->DefferedSyncViewports(unitIndex, active);
        FastViewport* shown = views->Viewport(active);
        FastViewport* other = views->Viewport(active == MasterIndex ? SlaveIndex : MasterIndex);
        // The viewport coming into view takes over the rectangle of the one being hidden. An empty
        // rectangle is not copied, since a newly created slave may not have been laid out yet.
        if (shown && other && !other->Geometry().isEmpty() && shown->Geometry() != other->Geometry())
            shown->SetGeometry(other->Geometry());
        if (shown)
            shown->show();
        if (other)
            other->hide();
        if (mode == SplitSingle && geometry().isValid())
            applyGeometry();
        return;
    }
    // Has to be current before the splitter is used, because DragSplitter reads its axis from
    // arrangement.
    updateArrangement();
    if (mode == SplitSideBySide) {
        views->DefferedSyncViewports(unitIndex, NoIndex);
    } else {
        // The sign follows the split direction and must match the one in SetSplitDirection, which
        // sets it again when the direction changes in divided mode.
        const int special = views->SplitDirection() == SplitVertical ? -1 : 1;
        for (FastViewport* vp : {master, slave})
            if (vp)
                vp->SetSpecialPivot(special);
        views->SetUnitPivot(unitIndex);
    }
    if (master)
        master->show();
    if (slave)
        slave->show();
    if (geometry().isValid())
        applyGeometry();
}

// Packs direction and swap into one number: direction 0 swapped gives 1, direction 1 unswapped
// gives 2. DragSplitter relies on this order, taking values below 2 as a drag along x, and callers
// compare old and new values to decide whether to lay out again.
void ImageWindowLayout::updateArrangement()
{
    arrangement = int(views->SplitDirection()) * 2 + (views->SplitSwapped() ? 1 : 0);
    if (titled)
        UpdateTitlesAligment();
}

// Switches the viewport titles and the splitter together. When the state stays on, only the
// alignment is redone, since the direction or the swap may have changed meanwhile.
void ImageWindowLayout::SetSplitTitled(bool t)
{
    if (t != titled) {
        titled = t;
        const eSplitMode mode = views->SplitMode();
        for (int i = 0; i < 2; ++i) {
            FastViewport* vp = views->Viewport(eSplitIndex(i));
            // An empty title text leaves that viewport's title as it is.
            if (!vp || !titles[i][0])
                continue;
            const bool show = titled && (mode == SplitDivided || mode == SplitSideBySide);
            vp->SetTitle(show ? QCoreApplication::translate("ImageWindow", titles[i]) : QString());
        }
        UpdateTitlesAligment();
        if (FastViewport* line = views->SplitterLine()) {
            line->setVisible(titled);
            views->SplitterDecoration().SetVisible(titled);
        }
        if (titled)
            UpdateSplitterColor();
    } else if (titled) {
        UpdateTitlesAligment();
    }
}

// Master and slave always get different alignments, and a swap exchanges them: 0x41 and 0x42 for a
// horizontal split, 0x21 and 0x41 for a vertical one.
void ImageWindowLayout::UpdateTitlesAligment()
{
    const eSplitMode mode = views->SplitMode();
    if (!titled || (mode != SplitDivided && mode != SplitSideBySide))
        return;
    const bool sw = views->SplitSwapped();
    int masterAlign, slaveAlign;
    if (views->SplitDirection() == SplitHorizontal) {
        masterAlign = sw ? 0x41 : 0x42;
        slaveAlign = sw ? 0x42 : 0x41;
    } else {
        masterAlign = sw ? 0x21 : 0x41;
        slaveAlign = sw ? 0x41 : 0x21;
    }
    for (int i = 0; i < 2; ++i) {
        FastViewport* vp = views->Viewport(eSplitIndex(i));
        if (!vp)
            continue;
        TitleScheme s;
        vp->GetTitleScheme(s);
        const int want = i == 0 ? masterAlign : slaveAlign;
        // A matching alignment only needs the decoration placed again. Otherwise the scheme just
        // read is written back with this one field changed, which preserves its other settings.
        if (s.alignment == want) {
            vp->AlignTitleDecoration();
        } else {
            s.alignment = want;
            vp->SetTitleScheme(s);
        }
    }
}

// Also runs on each application style change. The line has its own colour in divided mode, the
// only mode in which SplitterCanDrag allows dragging, and the disabled colour otherwise.
void ImageWindowLayout::UpdateSplitterColor()
{
    FastViewport* line = views->SplitterLine();
    if (!line)
        return;
    if (window())
        line->SetBgrColor(window()->palette().color(QPalette::Window));
    const QColor c = Style::Skin::getColor(views->SplitMode() == SplitDivided ? Style::Skin::ViewportSplitterLine
                                                                               : Style::Skin::ViewportSplitterLineDisabled,
                                           QColor());
    GPU::Decoration& d = views->SplitterDecoration();
    d.BeginUpdate();
    d.UpdateLineColor(1, c);
    d.EndUpdate();
}

// In single and tabbed mode the direction is only stored; arrangement catches up when
// SetSlaveScreen next enters a two-pane mode. In divided mode the special pivots are changed
// before the new geometry is applied.
void ImageWindowLayout::SetSplitDirection(eSplitDirection direction)
{
    if (direction == views->SplitDirection())
        return;
    views->SetSplitDirection(direction);
    const eSplitMode mode = views->SplitMode();
    if (mode != SplitDivided && mode != SplitSideBySide)
        return;
    if (mode == SplitDivided) {
        const int special = direction == SplitVertical ? -1 : 1;
        for (eSplitIndex i : {MasterIndex, SlaveIndex})
            if (FastViewport* vp = views->Viewport(i))
                vp->SetSpecialPivot(special);
    }
    views->LockSignalPropagation();
    const int old = arrangement;
    updateArrangement();
    if (old != arrangement && window() && window()->isVisible())
        applyGeometry();
    views->UnlockSignalPropagation();
    if (assistant) {
        const bool d = mode == SplitDivided;
        assistant->Update(true, d, d, d);
    }
    views->emitViewportMoved();
    views->EmitDefferedUpdate(false);
}

void ImageWindowLayout::SetSplitSwapped(bool s)
{
    if (s == views->SplitSwapped())
        return;
    views->SetSplitSwapped(s);
    const eSplitMode mode = views->SplitMode();
    if (mode == SplitSingle)
        return;
    // Only the two tab buttons trade places here; the visible viewport and its contents stay the
    // same.
    if (mode == SplitTabbed) {
        views->LockSignalPropagation();
        if (window() && window()->isVisible())
            applyGeometry();
        views->UnlockSignalPropagation();
        return;
    }
    views->LockSignalPropagation();
    // Inverting the factor keeps the splitter where it is while the images change sides. Unswapped
    // 0.3 gives the first part 1 - 0.3 = 0.7; swapped, the factor 0.7 is used directly and gives
    // 0.7 again. Calling views directly avoids a layout pass before arrangement is updated.
    if (mode == SplitDivided)
        views->SetDivideFactor(1 - views->DivideFactor());
    const int old = arrangement;
    updateArrangement();
    if (old != arrangement && window() && window()->isVisible())
        applyGeometry();
    if (mode == SplitDivided)
        views->RefreshDefferedImageTransform();
    views->UnlockSignalPropagation();
    if (assistant) {
        const bool d = mode == SplitDivided;
        assistant->Update(true, d, d, d);
    }
    views->emitViewportMoved();
    views->EmitDefferedUpdate(false);
}

// In tabbed mode this only checks the button; currentTab and the font weights are changed by
// OnTabClicked. In other modes it records the tab that SetSplitMode will show when tabbed mode is
// next entered.
void ImageWindowLayout::SetSplitTabbedIndex(eSplitIndex index, bool)
{
    if (index == NoIndex)
        return;
    if (views->SplitMode() == SplitTabbed) {
        tabs[index]->setChecked(true);
        return;
    }
    if (tabs[currentTab]->font().weight() > 57)
        setTabBold(currentTab, false);
    setTabBold(index, true);
    currentTab = index;
    tabs[index]->setChecked(true);
}

// Carries the view state from the old tab to the new one, then swaps which viewport is visible.
// The old index must be saved before currentTab changes, as it is the source of the sync.
void ImageWindowLayout::OnTabClicked(eSplitIndex index)
{
    if (index == NoIndex)
        return;
    views->LockSignalPropagation();
    const eSplitIndex old = currentTab;
    // Clearing before setting matters when the current tab is clicked again: the tab ends up bold.
    setTabBold(old, false);
    setTabBold(index, true);
    currentTab = index;
    tabs[index]->setChecked(true);
    views->SetActiveIndex(index);
    views->DefferedSyncViewports(old, index);
    FastViewport* shown = views->Viewport(index);
    FastViewport* other = views->Viewport(index == MasterIndex ? SlaveIndex : MasterIndex);
    if (shown && other && shown->Geometry() != other->Geometry())
        shown->SetGeometry(other->Geometry());
    if (shown)
        shown->show();
    if (other)
        other->hide();
    views->RefreshDefferedImageTransform();
    views->UnlockSignalPropagation();
    views->emitSetBaseImage();
}

void ImageWindowLayout::RetranslateTabs()
{
    const eSplitMode mode = views->SplitMode();
    for (int i = 0; i < 2; ++i) {
        if (!titles[i][0])
            continue;
        const QString text = QCoreApplication::translate("ImageWindow", titles[i]);
        tabs[i]->setText(text);
        // Viewport titles are refreshed only while they are displayed; otherwise SetSplitTitled
        // translates them when it turns them on.
        if (titled && (mode == SplitDivided || mode == SplitSideBySide))
            if (FastViewport* vp = views->Viewport(eSplitIndex(i)))
                vp->SetTitle(text);
    }
}

bool ImageWindowLayout::SplitterCanDrag() const
{
    return views->SplitMode() == SplitDivided;
}

// DragSplitter works from this start point and factor rather than from the previous step, so
// rounding errors do not add up during a drag.
void ImageWindowLayout::StartDragSplitter(const QPoint& p)
{
    dragging = true;
    dragStart = p;
    dragFactor = views->DivideFactor();
}

void ImageWindowLayout::DragSplitter(const QPoint& p)
{
    GPU::GPUWidget* gpu = views->GPUWidget();
    if (!gpu) {
        SetDivideFactor(0.5);
        return;
    }
    const bool sw = views->SplitSwapped();
    const bool alongX = arrangement < 2;
    const double len = alongX ? gpu->width() : gpu->height();
    const double d = alongX ? p.x() - dragStart.x() : p.y() - dragStart.y();
    // m is the splitter position as a fraction from the left or top. With a width of 1000, no swap
    // and a start factor of 0.4, moving 100 pixels right gives 0.1 + 0.6 = 0.7, stored as factor
    // 0.3: the master on the right shrinks. A zero length counts as no movement.
    double m = (len > 0 ? d / len : 0.0) + (sw ? dragFactor : 1 - dragFactor);
    m = std::min(0.9, std::max(0.1, m));
    SetDivideFactor(sw ? m : 1 - m);
}

void ImageWindowLayout::StopDragSplitter(const QPoint& p)
{
    dragging = false;
    DragSplitter(p);
}

// Keeps both parts at a tenth or more of the shared area. Changes up to 1e-6 are dropped to avoid
// a needless layout. Outside divided mode, or with the window hidden, the factor is stored without
// moving anything.
void ImageWindowLayout::SetDivideFactor(double f)
{
    f = std::min(0.9, std::max(0.1, f));
    if (std::fabs(f - views->DivideFactor()) <= 1e-6)
        return;
    views->SetDivideFactor(f);
    if (views->SplitMode() == SplitDivided && window() && window()->isVisible())
        applyGeometry();
}

// Passing null detaches the current widget. Detaching hides the widget and clears its pending
// reshow mark but does not delete it. A different widget is released before the layout check, so a
// refused replacement leaves no progress widget at all.
void ImageWindowLayout::SetProgressWidget(QWidget* widget)
{
    auto release = [this]() {
        if (!progress)
            return;
        progress->setProperty("ReshowProgress", QVariant());
        progress->hide();
        progress = nullptr;
    };
    if (!widget) {
        release();
        return;
    }
    if (progress && progress != widget)
        release();
    if (widget->layout() && widget->layout()->parentWidget() != widget) {
        qCritical("ProgressWidget has parent layout\n");
        return;
    }
    progress = widget;
    widget->hide();
    const Qt::WindowFlags want = Qt::Tool | Qt::FramelessWindowHint;
    // Qt::Tool consists of several bits, some shared with other window types, so the whole mask is
    // compared rather than tested for non-zero.
    if ((widget->windowFlags() & want) != want) {
        widget->setWindowFlags(widget->windowFlags() | want);
        widget->setAttribute(Qt::WA_MacNoShadow);
    }
}

// Shows the widget only over a visible window; otherwise it stays hidden and the request is
// recorded in the ReshowProgress property. A widget without a layout is positioned at once, while
// one with a layout has that layout invalidated instead.
void ImageWindowLayout::ShowProgressWidget()
{
    if (!progress || !progress->isHidden())
        return;
    if (window() && window()->isVisible()) {
        progress->setProperty("ReshowProgress", QVariant());
        progress->setProperty("RefreshGeomety", 1);
        progress->show();
        if (progress->layout())
            progress->layout()->invalidate();
        else
            RefreshProgressPosition();
        progress->raise();
    } else {
        progress->setProperty("ReshowProgress", 1);
    }
}

void ImageWindowLayout::RefreshProgressPosition()
{
    if (!progress)
        return;
    progress->setProperty("RefreshGeomety", QVariant());
    GPU::GPUWidget* gpu = views->GPUWidget();
    if (!gpu)
        return;
    // The widget is a top-level window, so its position must be in screen coordinates. It spans
    // the GPU widget's width along its top edge, at least 24 pixels high: a hint of 18 gives 24, a
    // hint of 40 stays 40.
    const QPoint tl = gpu->mapToGlobal(QPoint(0, 0));
    const QRect g(tl, QSize(gpu->width(), std::max(24, progress->sizeHint().height())));
    if (progress->geometry() != g)
        progress->setGeometry(g);
}

// Paints on the window itself, so it must be called from within the window's own paint event. The
// clip limits the fill to the region that needs repainting.
void ImageWindowLayout::OnPaint(QPaintEvent* event)
{
    QWidget* w = window();
    if (!w)
        return;
    QPainter p(w);
    p.setClipRegion(event->region());
    p.fillRect(w->rect(), w->palette().brush(QPalette::Window));
}

} // namespace DataView
} // namespace Ombri
