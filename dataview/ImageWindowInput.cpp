// The image window's input routing: the application-wide event filter, the
// temporary local tools with the reconciliation of buttons and modifiers, the
// cursor counters, the entered viewport and the pen records.

#include <QApplication>
#include <QDateTime>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTabletEvent>
#include <QWheelEvent>

#include <cstdlib>

#include "dataview/ImageWindow.h"
#include "dataview/Assistant.h"
#include "dataview/ImageWindowLayout.h"
#include "dataview/MultiViewport.h"
#include "dataview/Navigator.h"
#include "dataview/ScrollBarsJoint.h"
#include "gpu/FastViewport.h"
#include "gpu/GPUWidget.h"
#include "utils/ImageScale.h"

namespace Ombri {
namespace DataView {

using GPU::FastViewport;

namespace {

// Gives 0 for a key that is not a modifier, which makes both key handlers skip the reconciliation
// and pass the key on.
int modifierBit(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Meta:
        return Qt::MetaModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_NumLock:
        return Qt::KeypadModifier;
    default:
        return 0;
    }
}

QPoint globalOf(const QMouseEvent* e)
{
    // toPoint() rounds to the nearest pixel, so a fractional 10.6 becomes 11.
    return e->screenPos().toPoint();
}

// The recursion guard of the progress widget's placement.
int progressGuard = 0;

// The widget whose cursor was last re-applied while a pop-up is open (one for
// the process: there is one pointer).
QPointer<QWidget>& refreshedWidget()
{
    // QPointer turns null when the widget is destroyed, so a later comparison cannot match a new
    // widget at a dead one's address.
    static QPointer<QWidget> widget;
    return widget;
}

} // namespace

void ImageWindow::SetClock(Clock c)
{
    clock = std::move(c);
}

int64_t ImageWindow::monotonicNow() const
{
    // Used for pen record ages only; the tools are given wallTime() instead.
    return clock ? clock() : monotonic.elapsed();
}

unsigned long ImageWindow::wallTime() const
{
    return static_cast<unsigned long>(QDateTime::currentMSecsSinceEpoch());
}

int ImageWindow::activeBit() const
{
    const eSplitIndex i = ActiveViewportIndex();
    // The index becomes a mask bit, so index 0 gives 1 and index 1 gives 2. Without an active
    // viewport the mask is 0 and passes() refuses every tool.
    return i == NoIndex ? 0 : 1 << int(i);
}

// The gate before input goes to a tool: it must exist and support the active viewport. Null is
// allowed and gives false, so callers need no test of their own. As the answer depends on the
// active viewport, that has to be switched before this is asked.
bool ImageWindow::passes(const AbstractTool* t) const
{
    return t && (t->SupportedViewports() & activeBit());
}

// The current tool comes before the filter. A tool that does not support the active viewport does
// not hand over to the filter; the stored cursor is applied instead. The local tool is not
// consulted here.
void ImageWindow::updateToolCursor(eCursorUpdateMode mode)
{
    if (tool) {
        if (passes(tool))
            tool->UpdateCursor(mode);
        else
            gpu->ApplyLastStoredCursor();
    } else if (filter) {
        filter->UpdateCursor(mode);
    } else {
        gpu->ApplyLastStoredCursor();
    }
}

// Hides count down and shows count up, so the calls must balance. The cursor is updated only when
// the chosen counter crosses between 1 and 0 while the other is above 0. From 1, two hides give 0
// and -1 with one update; the first show gives 0 and does nothing, the second gives 1 and shows
// the cursor again.
void ImageWindow::SetToolCursorVisible(bool visible, bool localCounter)
{
    int& c = localCounter ? cursorLocal : cursorVisible;
    const int& d = localCounter ? cursorVisible : cursorLocal;
    if (!visible) {
        // The decrement runs whatever the test says, and the comparison sees the value before it.
        if (c-- == 1 && d > 0)
            updateToolCursor(CursorHide);
    } else if (++c == 1 && d > 0) {
        updateToolCursor(localCounter ? CursorApplyAgain : CursorMayShow);
    }
}

void ImageWindow::startLocalTool(AbstractTool* t)
{
    // A second start while a local tool runs is ignored, so its snapshot of buttons and position
    // stays that of the first start.
    if (localActive || !t)
        return;
    // Takes one from the local counter so that the current tool's cursor is hidden during the run;
    // endLocalTool gives it back on both of its ways out.
    if (cursorLocal-- == 1 && cursorVisible > 0)
        updateToolCursor(CursorHide);
    localActive = true;
    localTool = t;
    enterLeaveBalance = 0;
    localStart = ActiveMousePosition();
    // This snapshot is what endLocalTool compares with the state at the end, and what a press of
    // Space reads to continue a drag.
    pendingModifiers = heldModifiers;
    pendingButtons = heldButtons;
    // Comes last, so that a tool calling back from here finds the local state complete.
    t->OnConnectImageWindow(this);
}

void ImageWindow::SetLocalTool(int how)
{
    if (how >= 1)
        startLocalTool(&handTool);
    else
        endLocalTool(how);
}

void ImageWindow::SetGuideTool(AbstractTool* t)
{
    if (t)
        startLocalTool(t);
    else
        endLocalTool(0);
}

// Ends the local tool and brings the current tool up to date in a fixed order: masks, enter,
// cursor, a move if the pointer has moved, then a leave that is still owed. Without an active
// local tool it does nothing, so an extra call is harmless to the counters.
void ImageWindow::endLocalTool(int how)
{
    if (!localActive)
        return;
    if (how == 0) {
        // A full reset: the entered object is dropped without a leave call, and with empty masks
        // the current tool sees the real buttons and modifiers from now on.
        enterLeaveBalance = 0;
        entered = nullptr;
        pendingButtons = pendingModifiers = hiddenButtons = hiddenModifiers = 0;
    }
    // The flags are still set during this call, so the tool is disconnected while the window still
    // reports it as the local one.
    localTool->OnDisconnectImageWindow();
    localActive = false;
    localTool = nullptr;
    // With neither a usable tool nor a filter there is nobody to catch up, so only the cursor
    // counter is restored.
    if (!passes(tool) && !filter) {
        if (++cursorLocal == 1 && cursorVisible > 0)
            updateToolCursor(CursorApplyAgain);
        return;
    }
    const int mods = heldModifiers, buttons = heldButtons;
    if (how < 0) {
        const int pb = pendingButtons, pm = pendingModifiers;
        // Held at the start but not now goes to pending; held now but not at the start goes to
        // hidden. With Left (1) held at the start and Right (2) at the end, pending is 1 and
        // hidden is 2, and the tool is told (2 | 1) & ~2 = 1, still Left as before the run.
        pendingButtons = pb & ~buttons;
        pendingModifiers = pm & ~mods;
        hiddenButtons = buttons & ~pb;
        hiddenModifiers = mods & ~pm;
    }
    const Detail::PointT<int> p = ActiveMousePosition();
    FastViewport* vp = ActiveViewport();
    // The pointer counts as inside from 0 up to, but not including, the width and height. Setting
    // entered here keeps the next move over the same viewport from sending a second enter.
    if (tool && vp && p.x >= 0 && p.y >= 0 && p.x < vp->width() && p.y < vp->height()) {
        entered = vp;
        tool->OnEnterEvent(p);
    }
    if (++cursorLocal == 1 && cursorVisible > 0)
        updateToolCursor(CursorApplyAgain);
    // The local tool got the moves in between, so the current tool is given the final position in
    // one step. No pen data goes with it, and its handled flag is not used.
    if (p != localStart && tool) {
        bool handled = false;
        tool->OnMouseMove(p, Qt::MouseButtons((buttons | pendingButtons) & ~hiddenButtons),
                          Qt::KeyboardModifiers((mods | pendingModifiers) & ~hiddenModifiers), handled, wallTime(),
                          nullptr);
    }
    // More leaves than enters went to the local tool, as when the pointer was inside at the start
    // and went out once (-1). The current tool had the enter but not the leave, so it gets it now.
    if (enterLeaveBalance < 0) {
        enterLeaveBalance = 0;
        if (tool)
            tool->OnLeaveEvent(p);
    }
}

// Moves the entered state to the given object, with the leave of the old one before the enter of
// the new. Null means that the pointer is over nothing, and repeated calls with the same object
// send nothing.
bool ImageWindow::ProcessEnterLeave(QObject* object, const Detail::PointT<int>& global)
{
    if (!object) {
        if (entered)
            ProcessLeave();
        return false;
    }
    if (object == entered)
        return true;
    // The leave has to go out before the active index changes below, because ProcessLeave() asks
    // passes(), which looks at the active viewport.
    if (entered)
        ProcessLeave();
    // The splitter line has no viewport index, so the active viewport stays as it is while the
    // pointer is on the line.
    if (object != ActiveViewport() && object != views->SplitterLine())
        views->SetActiveIndex(views->FindIndexByObject(object));
    QPoint local;
    if (auto* vp = qobject_cast<FastViewport*>(object))
        local = vp->mapFromGlobal(QPoint(global.x, global.y));
    else
        local = mapFromGlobal(QPoint(global.x, global.y));
    ProcessEnter(object, Detail::PointT<int>(local.x(), local.y()));
    return true;
}

void ImageWindow::ProcessEnter(QObject* object, const Detail::PointT<int>& local)
{
    if (object && object == views->SplitterLine()) {
        if (windowLayout->SplitterCanDrag()) {
            // Stores the cursor before the split cursor replaces it; ProcessLeave() restores it
            // under the same SplitterCanDrag() condition, so the two calls pair up.
            gpu->RememberCursor();
            gpu->setCursor(views->SplitDirection() == SplitHorizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
        }
    } else {
        AbstractTool* receiver = tool;
        if (localActive) {
            // Counted even when the local tool does not support this viewport, since the balance
            // follows the pointer and not the calls made.
            ++enterLeaveBalance;
            receiver = localTool;
        }
        if (passes(receiver))
            receiver->OnEnterEvent(local);
    }
    // Set after the tool call, so a tool that asks during OnEnterEvent() still gets the previous
    // value.
    entered = object;
}

void ImageWindow::ProcessLeave()
{
    if (entered && entered == views->SplitterLine()) {
        if (windowLayout->SplitterCanDrag())
            gpu->RestoreCursor();
    } else {
        AbstractTool* receiver = tool;
        if (localActive) {
            --enterLeaveBalance;
            receiver = localTool;
        }
        // The leave carries the fixed position (0, 0); a tool must not read it as the place where
        // the pointer went out.
        if (passes(receiver))
            receiver->OnLeaveEvent(Detail::PointT<int>(0, 0));
    }
    entered = nullptr;
}

void ImageWindow::recordTablet(QTabletEvent* e)
{
    // Nothing is recorded while a local tool runs, over the splitter line, or when the current
    // tool does not support the active viewport, so no new records build up that the tool would
    // have no use for.
    if (localActive || (entered && entered == views->SplitterLine()) || !passes(tool))
        return;
    // The slot number: 1 for a press, 2 for a release, 0 for a move. matchTablet() uses the same
    // numbering.
    const int kind = e->type() == QEvent::TabletPress ? 1 : e->type() == QEvent::TabletRelease ? 2 : 0;
    TabletRecord& r = tablet->records[kind];
    r.time = monotonicNow();
    // Fresh: the next mouse event of the same kind may take this record once.
    r.state = 1;
    r.info.z = e->z();
    r.info.pressure = float(e->pressure());
    r.info.tangentialPressure = float(e->tangentialPressure());
    r.info.xTilt = e->xTilt();
    r.info.yTilt = e->yTilt();
    r.info.rotation = float(e->rotation());
    r.info.device = int(e->deviceType());
    r.info.pointerType = int(e->pointerType());
}

// Finds the pen data for a mouse event. A fresh record of the same kind less than 150 ms old is
// taken and marked used: a press recorded at 1000 matches a mouse press at 1100, but not one at
// 1150, nor a second one at 1120. When nothing matches, a near pen device still supplies the
// default data.
const TabletInfo* ImageWindow::matchTablet(QMouseEvent* e)
{
    const int64_t now = monotonicNow();
    TabletRecords& t = *tablet;
    const TabletInfo* match = nullptr;
    const bool press = e->type() == QEvent::MouseButtonPress;
    const bool release = e->type() == QEvent::MouseButtonRelease;
    if (e->type() == QEvent::MouseButtonDblClick) {
        const TabletRecord& r = t.records[1];
        // A double click looks for a press record that an ordinary press has already used, hence
        // state 2, and within the shorter span of 60 ms.
        if (r.state == 2 && now - r.time < 60)
            match = &r.info;
    } else {
        TabletRecord& r = t.records[press ? 1 : release ? 2 : 0];
        if (r.state == 1 && now - r.time < 150) {
            r.state = 2;
            if (release)
                t.penButtons &= ~int(e->button());
            if (press)
                t.penButtons = int(e->buttons());
            match = &r.info;
        } else if (release && (t.penButtons & int(e->button()))) {
            t.penButtons &= ~int(e->button());
            const TabletRecord& m = t.records[0];
            const TabletRecord& p = t.records[1];
            match = p.time > m.time ? &p.info : &m.info;
        }
    }
    if (press || release)
        defaultTablet.pointerType = match ? match->pointerType : 1;
    if (!match && defaultTablet.device != 0)
        match = &defaultTablet;
    return match;
}

void ImageWindow::showDividerMenu(const QPoint& global)
{
    QMenu menu;
    for (int share : {25, 33, 50, 66, 75}) {
        QAction* a = menu.addAction(QString("%1%").arg(share));
        // The share also travels as the action's data, apart from the text shown.
        a->setData(share);
    }
    connect(&menu, &QMenu::triggered, this, &ImageWindow::OnMenuSplitDivider);
    // exec() runs its own event loop, so eventFilter() is entered again for the menu's events
    // before this returns. The menu lives on the stack and is gone afterwards.
    menu.exec(global);
}

// Runs for the events of every object in the application, so its tests go from the general to the
// particular and nearly everything passes through. Only events of the GPU widget can be consumed;
// the other paths return false. The steps above the visibility test also work while the window is
// hidden.
bool ImageWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Qt sends proximity events to the application object and not to a widget, so they are caught
    // before watched is looked at.
    if (type == QEvent::TabletEnterProximity) {
        auto* t = static_cast<QTabletEvent*>(event);
        defaultTablet.device = int(t->deviceType());
        defaultTablet.pointerType = int(t->pointerType());
    } else if (type == QEvent::TabletLeaveProximity) {
        defaultTablet.device = 0;
        defaultTablet.pointerType = 0;
    }
    // The held buttons and modifiers, for the local tools' reconciliation.
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        // buttons() is the state after the event, so a release no longer contains its own button.
        // This is stored before routing, because a local tool started further down takes its
        // snapshot from it.
        heldButtons = int(static_cast<QMouseEvent*>(event)->buttons());
        heldModifiers = int(static_cast<QInputEvent*>(event)->modifiers());
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        heldModifiers = int(static_cast<QInputEvent*>(event)->modifiers());
        break;
    default:
        break;
    }

    QWidget* progress = windowLayout ? windowLayout->ProgressWidget() : nullptr;
    // Placing the progress widget can move or resize it and so bring new events back here; the
    // guard lets those pass without another placement.
    if (progress && progressGuard == 0) {
        if (type == QEvent::Move && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            // A child widget gets no Move event when its window moves, so the top-level window
            // that holds the progress widget is watched instead.
            if (!w->parentWidget() && w != progress && w->isAncestorOf(progress)) {
                ++progressGuard;
                windowLayout->RefreshProgressPosition();
                --progressGuard;
            }
        }
        if (watched == progress) {
            // Only the presence of the property counts: set to false it is still valid and still
            // flags the widget. The name must match the setter's spelling exactly.
            const bool flagged = progress->property("RefreshGeomety").isValid();
            if (progress->isVisible() && progress->layout() &&
                (type == QEvent::LayoutRequest || ((type == QEvent::Resize || type == QEvent::Show) && flagged))) {
                ++progressGuard;
                windowLayout->RefreshProgressPosition();
                --progressGuard;
            }
            return false;
        }
    }
    // A hidden navigator has its clients disconnected until it is shown again. There is no return
    // here, so the same event goes on to the tests below.
    if (navigator && watched == static_cast<QObject*>(navigator)) {
        if (type == QEvent::Hide)
            disconnectNavigatorClients();
        else if (type == QEvent::Show)
            connectNavigatorClients();
    }
    if (!isVisible())
        return false;
    if (type == QEvent::MouseButtonDblClick && watched == windowLayout->Joint() && FastViewport::UseOuterBounds &&
        BaseImageExist()) {
        const ISize b = BaseImageSize();
        // The pivot goes to the image centre: 4000 by 3000 gives (2000, 1500). Dividing by 2.0
        // keeps the half pixel of an odd size, so 5 gives 2.5.
        views->SetImagePivot(DPoint(b.width / 2.0, b.height / 2.0), true);
        restartTimer(30);
        return false;
    }
    if (watched == gpu)
        return routeGPUEvent(event);
    if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // The mask drops the bit in which Qt::Popup (9) and Qt::Tool (0xb) differ, so both give 9.
        // A tool tip (0xd) stays 0xd and a dialog (3) becomes 1, so neither is counted.
        if (w->isWindow() && (int(w->windowType()) & 0xd) == 9) {
            if (type == QEvent::Show) {
                ++openPopups;
            } else if (openPopups <= 1) {
                openPopups = 0;
            } else {
                --openPopups;
                return false;
            }
            // Reached on a counted show and when the last pop-up closes, so that the widget under
            // the pointer gets its cursor re-applied afresh.
            refreshedWidget() = nullptr;
        }
        return false;
    }
    // An open pop-up holds the mouse, so the moves arrive at its window and not at the GPU widget.
    // They are translated here, to keep enter, leave and hover working in the viewports below.
    if (type == QEvent::MouseMove && openPopups > 0 && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!(e->buttons() & Qt::LeftButton)) {
            const QPoint g = globalOf(e);
            FastViewport* vp = views->ViewportByMouse(Detail::PointT<int>(g.x(), g.y()), true);
            if (vp) {
                // Remembering the GPU widget makes the next other widget count as a change, so its
                // cursor is re-applied when the pointer gets there.
                refreshedWidget() = gpu;
            } else if (!entered) {
                // While a pop-up holds the pointer the system does not set the
                // cursor of what lies under it: the widget there gets its own
                // cursor re-applied once (through another shape, so that the
                // change is not dropped as none), and no more while the pointer
                // stays over it.
                auto* popup = static_cast<QWidget*>(watched);
                const QPoint local = popup->mapFromGlobal(g);
                QWidget* under = nullptr;
                if (popup->rect().contains(local)) {
                    under = popup->childAt(local);
                    if (!under)
                        under = popup;
                } else {
                    under = QApplication::widgetAt(g);
                }
                // No widget of this application is at that point, so the active pop-up stands in;
                // it may be null too, which the next test covers.
                if (!under)
                    under = QApplication::activePopupWidget();
                if (under && under != refreshedWidget()) {
                    refreshedWidget() = under;
                    // Must be read before setCursor(), which sets this attribute itself. A widget
                    // without its own cursor is returned to inheriting one at the end.
                    const bool own = under->testAttribute(Qt::WA_SetCursor);
                    const QCursor cursor = under->cursor();
                    // The interim shape has to differ from the real one, so a blank cursor takes
                    // the detour through the I-beam.
                    under->setCursor(cursor.shape() == Qt::BlankCursor ? Qt::IBeamCursor : Qt::BlankCursor);
                    under->setCursor(cursor);
                    if (!own)
                        under->unsetCursor();
                }
                return false;
            } else {
                // The pointer has just gone out of a viewport. The memory is cleared and the null
                // viewport makes ProcessEnterLeave() send the leave.
                refreshedWidget() = nullptr;
            }
            ProcessEnterLeave(vp, Detail::PointT<int>(g.x(), g.y()));
            AbstractTool* target = localActive ? localTool : tool;
            if (vp && entered == vp && passes(target)) {
                bool handled = false;
                target->OnMouseMove(toolPos(g), e->buttons(), e->modifiers(), handled, wallTime(), nullptr);
            }
        }
        return false;
    }
    return false;
}

// Hands an event of the GPU widget to its handler. True consumes it; false lets the widget process
// it as well.
bool ImageWindow::routeGPUEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return onMousePress(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return onMouseRelease(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonDblClick:
        return onMouseDblClick(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return onMouseMove(static_cast<QMouseEvent*>(event));
    case QEvent::Wheel:
        return onWheel(static_cast<QWheelEvent*>(event));
    case QEvent::KeyPress:
        return onKeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        return onKeyRelease(static_cast<QKeyEvent*>(event));
    case QEvent::Enter: {
        // Key events are routed only when the GPU widget receives them, so it takes the focus as
        // soon as the pointer comes in.
        gpu->setFocus(Qt::MouseFocusReason);
        QPoint g = QCursor::pos();
        if (auto* en = dynamic_cast<QEnterEvent*>(event))
            g = en->globalPos();
        QObject* vp = views->ViewportByMouse(Detail::PointT<int>(g.x(), g.y()), true);
        // The pointer may be over none of the viewports, for example beside them; the active one
        // is then entered, if there is one.
        if (!vp)
            vp = ActiveViewport();
        ProcessEnterLeave(vp, Detail::PointT<int>(g.x(), g.y()));
        return false;
    }
    case QEvent::Leave:
        if (assistant)
            assistant->SetMouse(Detail::PointT<int>(0, 0));
        ProcessLeave();
        return false;
    case QEvent::TabletMove:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        recordTablet(static_cast<QTabletEvent*>(event));
        // Not consumed: Qt makes a mouse event from a tablet event that nobody accepts, and
        // matchTablet() needs that mouse event to deliver the record.
        return false;
    default:
        return false;
    }
}

bool ImageWindow::onMousePress(QMouseEvent* e)
{
    const QPoint g = globalOf(e);
    const Detail::PointT<int> gp(g.x(), g.y());
    // A left press may come without a move before it, so the viewport under it is made active
    // before the target is checked against it.
    if (e->button() == Qt::LeftButton)
        ProcessEnterLeave(views->ViewportByMouse(gp, true), gp);
    if (windowLayout->SplitterCanDrag() && entered && entered == views->SplitterLine()) {
        if (e->button() == Qt::LeftButton)
            windowLayout->StartDragSplitter(e->pos());
        else if (e->buttons() == Qt::RightButton)
            showDividerMenu(g);
        return true;
    }
    AbstractTool* target = localActive ? localTool : tool;
    if (passes(target)) {
        // Matched before the check for pending buttons, so that a swallowed press still uses up
        // its pen record.
        const TabletInfo* pen = matchTablet(e);
        bool handled = false;
        if (localActive) {
            target->OnMousePress(toolPos(g), e->buttons(), e->modifiers(), e->button(), handled, wallTime(), pen);
        } else {
            // The tool still takes this button as held from before the local tool, so a second
            // press would confuse it. The press is kept from it and the bit cleared; from here on
            // the real state is right again.
            if (pendingButtons & int(e->button())) {
                pendingButtons &= ~int(e->button());
                return false;
            }
            target->OnMousePress(toolPos(g), Qt::MouseButtons((int(e->buttons()) | pendingButtons) & ~hiddenButtons),
                                 Qt::KeyboardModifiers((int(e->modifiers()) | pendingModifiers) & ~hiddenModifiers),
                                 e->button(), handled, wallTime(), pen);
        }
        if (handled)
            return true;
    }
    // Reached when the tool did not handle the press. The state changes to 1 at once, so further
    // presses do not flip the tab again before the release.
    if (views->SplitMode() == SplitTabbed && autoSwitchTabs && e->buttons() == Qt::LeftButton && tabSwitch == 0) {
        tabSwitch = 1;
        SetSplitTabbedIndex(windowLayout->CurrentTab() == MasterIndex ? SlaveIndex : MasterIndex, true);
        return true;
    }
    return false;
}

bool ImageWindow::onMouseRelease(QMouseEvent* e)
{
    const QPoint g = globalOf(e);
    const Detail::PointT<int> gp(g.x(), g.y());
    if (e->button() == Qt::LeftButton && tabSwitch != 0) {
        // State 2 marks the flip back while the index change runs, and 0 afterwards allows the
        // next switch.
        tabSwitch = 2;
        SetSplitTabbedIndex(windowLayout->CurrentTab() == MasterIndex ? SlaveIndex : MasterIndex, true);
        tabSwitch = 0;
    }
    if (windowLayout->IsDraggingSplitter())
        windowLayout->StopDragSplitter(e->pos());
    bool handled = false;
    AbstractTool* target = localActive ? localTool : tool;
    if (passes(target)) {
        const TabletInfo* pen = matchTablet(e);
        if (localActive) {
            target->OnMouseRelease(toolPos(g), e->buttons(), e->modifiers(), e->button(), handled, wallTime(), pen);
        } else {
            // The press went to the local tool, so the current tool must not see a release without
            // one. The bit is cleared, and the next press of this button is reported as usual.
            if (hiddenButtons & int(e->button())) {
                hiddenButtons &= ~int(e->button());
                return false;
            }
            target->OnMouseRelease(toolPos(g),
                                   Qt::MouseButtons((int(e->buttons()) | pendingButtons) & ~hiddenButtons),
                                   Qt::KeyboardModifiers((int(e->modifiers()) | pendingModifiers) & ~hiddenModifiers),
                                   e->button(), handled, wallTime(), pen);
        }
    }
    // Moves with Left held do not change the entered object, so the change is made up for here,
    // after the tool has had its release.
    if (e->button() == Qt::LeftButton)
        ProcessEnterLeave(views->ViewportByMouse(gp, true), gp);
    return handled;
}

bool ImageWindow::onMouseDblClick(QMouseEvent* e)
{
    if (windowLayout->SplitterCanDrag() && entered && entered == views->SplitterLine()) {
        // Puts the divider in the middle, whichever button was used.
        windowLayout->SetDivideFactor(0.5);
        return true;
    }
    AbstractTool* target = localActive ? localTool : tool;
    if (passes(target)) {
        bool handled = false;
        target->OnMouseDblClick(toolPos(globalOf(e)), e->buttons(), e->modifiers(), e->button(), handled, wallTime(),
                                matchTablet(e));
        if (handled)
            return true;
    }
    // Qt sends the second press of a quick pair as a double click, so the tab switch has to start
    // from here as well; the release undoes it in the same way.
    if (views->SplitMode() == SplitTabbed && autoSwitchTabs && e->buttons() == Qt::LeftButton && tabSwitch == 0) {
        tabSwitch = 1;
        SetSplitTabbedIndex(windowLayout->CurrentTab() == MasterIndex ? SlaveIndex : MasterIndex, true);
        return true;
    }
    return false;
}

bool ImageWindow::onMouseMove(QMouseEvent* e)
{
    const QPoint g = globalOf(e);
    const Detail::PointT<int> gp(g.x(), g.y());
    if (assistant)
        assistant->SetMouse(gp);
    // A drag of the splitter takes the moves before the tools, wherever the pointer goes.
    if (windowLayout->IsDraggingSplitter()) {
        windowLayout->DragSplitter(e->pos());
        return true;
    }
    // With Left held the entered viewport is kept, so a drag that goes past its edge stays with
    // the viewport where it began.
    if (!(e->buttons() & Qt::LeftButton))
        ProcessEnterLeave(views->ViewportByMouse(gp, true), gp);
    AbstractTool* target = localActive ? localTool : tool;
    if (!passes(target))
        return false;
    const TabletInfo* pen = matchTablet(e);
    bool handled = false;
    if (localActive)
        target->OnMouseMove(toolPos(g), e->buttons(), e->modifiers(), handled, wallTime(), pen);
    else
        target->OnMouseMove(toolPos(g), Qt::MouseButtons((int(e->buttons()) | pendingButtons) & ~hiddenButtons),
                            Qt::KeyboardModifiers((int(e->modifiers()) | pendingModifiers) & ~hiddenModifiers),
                            handled, wallTime(), pen);
    return handled;
}

bool ImageWindow::onWheel(QWheelEvent* e)
{
    // The wheel is swallowed while a pressed tab switch is showing the other tab, and over the
    // splitter line.
    if (tabSwitch != 0 || (entered && entered == views->SplitterLine()))
        return true;
    FastViewport* vp = ActiveViewport();
    if (!vp)
        return false;
    const QPoint angle = e->angleDelta();
    // The larger turn decides the axis reported to the tool, and a tie counts as vertical: (120,
    // 0) is horizontal, (50, 50) vertical.
    const Qt::Orientation orientation = std::abs(angle.x()) > std::abs(angle.y()) ? Qt::Horizontal : Qt::Vertical;
    const int axisDelta = orientation == Qt::Horizontal ? angle.x() : angle.y();
    const QPoint g = e->globalPosition().toPoint();
    // The same reconciliation as for the mouse buttons, so that a key the local tool used does not
    // by itself turn scrolling into zooming.
    const int mods = localActive ? int(e->modifiers()) : (int(e->modifiers()) | pendingModifiers) & ~hiddenModifiers;
    const int buttons = localActive ? int(e->buttons()) : (int(e->buttons()) | pendingButtons) & ~hiddenButtons;
    AbstractTool* target = localActive ? localTool : tool;
    if (passes(target)) {
        bool handled = false;
        target->OnMouseWheel(toolPos(g), Qt::MouseButtons(buttons), Qt::KeyboardModifiers(mods), axisDelta,
                             orientation, handled, wallTime());
        if (handled)
            return true;
    }
    const ISize b = vp->BaseImageSize();
    if (b.width <= 0 || b.height <= 0)
        return true;
    // The platform may carry the turn on the other axis (Alt turns the wheel
    // sideways on X11): whichever axis is non-zero counts.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    if (mods & Qt::AltModifier) {
        const double z = ImageZoom();
        const double nz = delta >= 0 ? double(Ombri::ImageScale(z).ZoomIn()) : double(Ombri::ImageScale(z).ZoomOut());
        // No further zoom step this way, so neither the view nor the timer is touched.
        if (nz == z)
            return false;
        const Detail::PointT<int> pos = toolPos(g);
        const DPoint c = Viewport2Image(DPoint(pos.x, pos.y));
        const DPoint p = ImagePivot();
        // Keeps the image point c under the pointer. With c.x 100, p.x 200 and a zoom from 1 to 2
        // the new pivot is 100 + 100 * 1 / 2 = 150; the offset of c on screen is (100 - 200) * 1 =
        // -100 before and (100 - 150) * 2 = -100 after.
        views->SetImagePivotZoom(DPoint(c.x + (p.x - c.x) * z / nz, c.y + (p.y - c.y) * z / nz), nz, true);
        restartTimer(30);
        return false;
    }
    // A fixed 20 viewport pixels per event, however large the turn. Divided by the scale this is
    // 10 image pixels at scale 2, so the picture moves equally far on screen at every zoom.
    const double step = delta >= 0 ? -20 : 20;
    const DPoint s = ImageScale();
    DPoint p = ImagePivot();
    if (mods & Qt::ShiftModifier)
        p.x += step / s.x;
    else
        p.y += step / s.y;
    views->SetImagePivot(p, true);
    restartTimer(30);
    return false;
}

bool ImageWindow::onKeyPress(QKeyEvent* e)
{
    const int key = e->key();
    const bool autoRepeat = e->isAutoRepeat();
    bool handled = false;
    if (key == Qt::Key_Space) {
        // Repeats of a held Space end here and are consumed while the hand tool runs; under a
        // guide tool Space is left to others.
        if (localActive)
            return localTool == &handTool;
        if (tool && !tool->AllowLocalToolWhilePressed() && (heldButtons & Qt::LeftButton))
            return false;
        if (ActiveViewportIndex() == NoIndex)
            return false;
        // Only a real press starts the hand tool. A repeat that finds it ended is consumed without
        // starting it again.
        if (autoRepeat)
            return true;
        SetLocalTool(1);
        // Left was already down, so the hand tool will get no press of its own. It is given one at
        // the start position, and the drag goes on with it.
        if (pendingButtons & Qt::LeftButton)
            handTool.OnMousePress(localStart, Qt::MouseButtons(pendingButtons), Qt::KeyboardModifiers(pendingModifiers),
                                  Qt::LeftButton, handled, wallTime(), nullptr);
        return true;
    }
    if (localActive) {
        if (passes(localTool))
            localTool->OnKeyPress(unsigned(key), e->modifiers(), autoRepeat, handled, wallTime());
        return handled;
    }
    const int bit = modifierBit(key);
    // The current tool believes this modifier is still down, so its new press is kept back and the
    // bit cleared, as for a pending button.
    if (bit && (pendingModifiers & bit)) {
        pendingModifiers &= ~bit;
        return false;
    }
    const auto mods = Qt::KeyboardModifiers((int(e->modifiers()) | pendingModifiers) & ~hiddenModifiers);
    if (passes(tool)) {
        tool->OnKeyPress(unsigned(key), mods, autoRepeat, handled, wallTime());
        if (handled)
            return true;
    }
    // The filter gets the key only after the tool has left it unhandled, and its answer is final.
    if (filter) {
        filter->OnKeyPress(unsigned(key), mods, autoRepeat, handled, wallTime());
        return handled;
    }
    return false;
}

bool ImageWindow::onKeyRelease(QKeyEvent* e)
{
    const int key = e->key();
    const bool autoRepeat = e->isAutoRepeat();
    bool handled = false;
    if (key == Qt::Key_Space) {
        if (!(localActive && localTool == &handTool))
            return false;
        // Some platforms send a release with each repeat of a held key; ending on those would stop
        // the hand tool while Space is still down. The -1 asks for reconciliation instead of a
        // reset.
        if (!autoRepeat)
            SetLocalTool(-1);
        return true;
    }
    if (localActive) {
        if (passes(localTool))
            localTool->OnKeyRelease(unsigned(key), e->modifiers(), autoRepeat, handled, wallTime());
        return handled;
    }
    const int bit = modifierBit(key);
    // The press of this modifier went to the local tool, so its release is kept from the current
    // tool and the filter, and the mask bit ends with it.
    if (bit && (hiddenModifiers & bit)) {
        hiddenModifiers &= ~bit;
        return false;
    }
    const auto mods = Qt::KeyboardModifiers((int(e->modifiers()) | pendingModifiers) & ~hiddenModifiers);
    if (passes(tool)) {
        tool->OnKeyRelease(unsigned(key), mods, autoRepeat, handled, wallTime());
        if (handled)
            return true;
    }
    if (filter) {
        filter->OnKeyRelease(unsigned(key), mods, autoRepeat, handled, wallTime());
        return handled;
    }
    return false;
}

} // namespace DataView
} // namespace Ombri
