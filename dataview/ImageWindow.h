/*
 * Turns application-wide Qt events into calls on a tool, a filter, the split viewports and the
 * layout. The event filter first notes the held buttons and modifiers, then finds the viewport
 * under the pointer, makes it active through enter and leave calls, and hands the input to the
 * local tool while one runs, else to the current tool. When a local tool ends, the buttons and
 * keys that changed meanwhile are reconciled, so that the current tool sees a consistent sequence.
 * Pen data is recorded from tablet events and matched by time to the mouse events that follow.
 */
#pragma once
// The image area of the main window: a frame that owns the GPU widget, the
// split viewports and their layout, through which every view change goes
// (settling into one deferred update) and through which pointer, pen, wheel
// and key input reaches the current tool, a temporary local tool and the
// filter (an application-wide event filter). GUI thread only.

#include <QElapsedTimer>
#include <QFrame>

#include <cstdint>
#include <functional>
#include <memory>

#include "datastorage/core/Geometry.h"
#include "dataview/AbstractFilter.h"
#include "dataview/AbstractTool.h"
#include "dataview/MoveTool.h"
#include "dataview/SplitTypes.h"
#include "gpu/FastViewport.h"
#include "gui/SplitWindow.h"

class QAction;
class QButtonGroup;
class QScrollBar;

namespace Ombri {
namespace GPU {
class FastViewport;
class GPUWidget;
} // namespace GPU
namespace DataView {

class Assistant;
class ImageWindowLayout;
class MultiViewport;
class Navigator;

class ImageWindow : public GUI::SplitWindow {
    Q_OBJECT
public:
    // A monotonic clock in milliseconds; it dates the pen records and the
    // mouse events that look them up.
    using Clock = std::function<int64_t()>;

    explicit ImageWindow(QWidget* parent = nullptr);
    ~ImageWindow() override;

    GPU::FastViewport* MasterViewport() const;
    GPU::FastViewport* SlaveViewport() const;
    GPU::FastViewport* Viewport(eSplitIndex index) const;
    GPU::FastViewport* ActiveViewport() const;
    eSplitIndex ActiveViewportIndex() const;
    GPU::FastViewport* VisibleMasterViewport() const;
    GPU::FastViewport* ViewportByMouse(const Detail::PointT<int>& global) const;
    GPU::GPUWidget* GPUWidget() const { return gpu; }
    MultiViewport* Views() const { return views.get(); }
    const Assistant* GetAssistant() const { return assistant.get(); }
    Assistant* GetAssistantRW() { return assistant.get(); }
    ImageWindowLayout* Layout() const { return windowLayout; }
    AbstractTool* Tool() const { return tool; }
    AbstractFilter* Filter() const { return filter; }
    bool IsLocalTool() const { return localActive; }
    AbstractTool* LocalTool() const { return localTool; }
    MoveTool& HandTool() { return handTool; }
    QWidget* ProgressWidget() const;
    Detail::PointT<int> ActiveMousePosition() const;

    bool BaseImageExist() const;
    ISize BaseImageSize() const;
    IRect BaseImageRect() const;
    double ImageZoom() const;
    DPoint ImageScale() const;
    DPoint ImagePivot() const;
    DPoint Image2Viewport(const DPoint& p) const;
    DPoint Viewport2Image(const DPoint& p) const;
    IRect Image2Viewport(const IRect& r) const;
    IRect Viewport2Image(const IRect& r) const;
    Detail::RectT<double> ImageViewRect(bool clip) const;
    bool ImageLargerViewport() const;
    int SplitMode() const override;
    int SplitDirection() const override;
    bool SplitSwapped() const;
    eSplitIndex SplitTabbedIndex() const;

    // The split window interface of the split panel.
    void SetSplitMode(int mode, int direction) override { SetSplitMode(eSplitMode(mode), eSplitDirection(direction)); }
    bool IsSwapped() const override { return SplitSwapped(); }
    void SetSwapped(bool swapped) override { SetSplitSwapped(swapped); }
    void SetBgrColor(const QColor& color) override;
    QColor MasterBgrColor() const override;

    void SetTool(AbstractTool* tool);
    void SetFilter(AbstractFilter* filter);
    void SetNavigator(Navigator* navigator);
    Navigator* BoundNavigator() const { return navigator; }
    void SetSplitMode(eSplitMode mode, eSplitDirection direction);
    void SetSplitSwapped(bool swapped);
    void SetSplitTabbedIndex(eSplitIndex index, bool emitSignal);
    bool IsMouseAutoSwitchTabs() const { return autoSwitchTabs; }
    // When on, a left press in tabbed mode that the tool leaves unhandled shows the other tab, and
    // the release flips it back.
    void SetMouseAutoSwitchTabs(bool on) { autoSwitchTabs = on; }
    void SetProgressWidget(QWidget* widget, int delayMs);
    void EmitDefferedUpdate(bool clickOperation);
    void EmitInternalAssistantChanged() { emit InternalAssistantChanged(); }

    // Input routing.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A value of 1 or more starts the hand tool. Zero ends the running local tool and forgets the
    // button bookkeeping; a negative value ends it and works out what changed while it ran.
    void SetLocalTool(int how);
    // Null ends whichever local tool is running, the hand tool included.
    void SetGuideTool(AbstractTool* tool);
    void SetToolCursorVisible(bool visible, bool localCounter);
    // Returns false for a null object and true otherwise, also when the object was already entered
    // and nothing had to be done.
    bool ProcessEnterLeave(QObject* object, const Detail::PointT<int>& global);
    void ProcessEnter(QObject* object, const Detail::PointT<int>& local);
    void ProcessLeave();
    QObject* EnteredObject() const { return entered; }
    int VisibilityCounter() const { return cursorVisible; }
    int LocalCursorCounter() const { return cursorLocal; }
    int OpenPopupCount() const { return openPopups; }
    // 0 means no switch, 1 that a press has flipped the tab and its release is awaited, 2 that the
    // release is just flipping it back.
    int TabSwitchState() const { return tabSwitch; }
    // An empty function brings back the built-in elapsed timer. Set it before pen input, since
    // record times from two clocks cannot be compared.
    void SetClock(Clock clock);

    // The scroll bars count in this many hundredths of a viewport pixel (a
    // power of ten, 1 while the ranges fit an int).
    int64_t ScrollUnit(Qt::Orientation o) const { return o == Qt::Horizontal ? unitX : unitY; }
    int DefferedTimerId() const { return timerId; }
    int DefferedTimerInterval() const { return timerInterval; }

signals:
    void DefferedUpdate();
    void InternalAssistantChanged();
    void SplitTabbedIndexChanged(int tabIndex);
    void SetBaseImage();
    void ImageZoomed(double imageZoom);
    void ViewportMoved(const Ombri::GPU::DPoint& imagePivot);
    void ViewportSized(const Ombri::GPU::ISize& viewportSize);
    void NavigatorSized(const Ombri::GPU::ISize& viewportSize);
    void EffectSchemeChanged(int effect);

public slots:
    void Reset();
    void FitRect2Viewport(const Ombri::GPU::IRect& imageRect, bool testZoomRange = true);
    void Fit2Viewport(bool testZoomRange = false);
    void FitWidth2Viewport(bool testZoomRange = false);
    void FitHeight2Viewport(bool testZoomRange = false);
    void FitFilled2Viewport(bool testZoomRange = false);
    void SetImagePivot(const Ombri::GPU::DPoint& imagePivot, bool testPivotChange = true);
    void SetImageZoom(double imageZoom, bool testZoomRange = true);
    void SetImagePivotZoom(const Ombri::GPU::DPoint& imagePivot, double imageZoom, bool testZoomRange = true);
    void SetImageScale(const Ombri::GPU::DPoint& imageScale, bool testZoomRange = true);
    void SetImagePivotScale(const Ombri::GPU::DPoint& imagePivot, const Ombri::GPU::DPoint& imageScale,
                            bool testZoomRange = true);
    void OnMenuSplitDivider(QAction* action);

private slots:
    void Retranslate();
    void UpdateViewportX();
    void UpdateViewportY();
    void UpdateScrolls();
    void BeginDragScrolls();
    void EndDragScrolls();
    void ShowProgressWidget();
    void onTabClicked(int tabIndex, bool emitSignal = true);
    void OnResizeGPU();
    void OnSetBaseImage();
    void OnImageZoomed(double zoom);
    void OnViewportMoved(const Ombri::GPU::DPoint& pivot);
    void OnViewportSized(const Ombri::GPU::ISize& size);
    void NavigatorDestoryed(QObject* object);
    void OnNavigatorSized(const Ombri::GPU::ISize& size);

protected:
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    struct TabletRecord {
        // Taken from monotonicNow(), so that an age is a plain difference that changes of the
        // system time do not disturb.
        int64_t time = 0;
        int state = 0; // 0 empty, 1 fresh, 2 used
        TabletInfo info;
    };
    struct TabletRecords {
        // Index 0 holds the latest pen move, 1 the latest press, 2 the latest release; a newer
        // event of the same kind overwrites its slot.
        TabletRecord records[3];
        // Buttons that a matched pen press put down and no release has cleared yet. They let a
        // late release still be told as one of the pen.
        int penButtons = 0;
    };

    void restartTimer(int ms);
    void onDefferedTimer();
    bool passes(const AbstractTool* t) const;
    int activeBit() const;
    void updateToolCursor(eCursorUpdateMode mode);
    void startLocalTool(AbstractTool* t);
    void disconnectTool();
    bool routeGPUEvent(QEvent* event);
    bool onMousePress(QMouseEvent* e);
    bool onMouseRelease(QMouseEvent* e);
    bool onMouseDblClick(QMouseEvent* e);
    bool onMouseMove(QMouseEvent* e);
    bool onWheel(QWheelEvent* e);
    bool onKeyPress(QKeyEvent* e);
    bool onKeyRelease(QKeyEvent* e);
    void recordTablet(QTabletEvent* e);
    // The result points into the records or at defaultTablet, so it holds only until the next pen
    // or proximity event changes them; it is null when no pen data applies.
    const TabletInfo* matchTablet(QMouseEvent* e);
    void showDividerMenu(const QPoint& global);
    Detail::PointT<int> toolPos(const QPoint& global) const;
    void setScrollBar(QScrollBar* bar, int64_t& unit, int64_t lo, int64_t hi, int64_t value, int64_t page,
                      int64_t single);
    int64_t monotonicNow() const;
    unsigned long wallTime() const;
    void endLocalTool(int how);
    bool navigatorShown() const;
    void connectNavigatorClients();
    void disconnectNavigatorClients();

    std::unique_ptr<MultiViewport> views;
    std::unique_ptr<Assistant> assistant;
    ImageWindowLayout* windowLayout = nullptr;
    AbstractTool* tool = nullptr;
    AbstractFilter* filter = nullptr;
    Navigator* navigator = nullptr;
    // Counts the shown windows of pop-up kind and does not drop below 0.
    int openPopups = 0;
    // The viewport or splitter line that last got an enter, or null. It is compared by address and
    // not owned.
    QObject* entered = nullptr;
    // The tool cursor shows only while this counter and cursorLocal are both above 0. Each may go
    // below 0 when hides are nested.
    int cursorVisible = 1;
    int cursorLocal = 1;
    bool localActive = false;
    // Null unless localActive is set; then it is the address of handTool or the tool passed to
    // SetGuideTool, which must outlive its run.
    AbstractTool* localTool = nullptr;
    // Held by value, so its address is stable and tells a run started by Space from one of a guide
    // tool.
    MoveTool handTool;
    // While a local tool runs, the buttons held at its start. After a reconciled end, those
    // released meanwhile, which the current tool still believes to be down.
    int pendingButtons = 0;
    int pendingModifiers = 0;
    // Buttons pressed while the local tool ran and still held at its end. They are masked out for
    // the current tool until their release.
    int hiddenButtons = 0;
    int hiddenModifiers = 0;
    // Pointer position at the start of the local tool; a different one at the end makes the
    // current tool get a move.
    Detail::PointT<int> localStart;
    // Enters minus leaves since the local tool started. A negative value means that the current
    // tool is still owed a leave.
    int enterLeaveBalance = 0;
    // The pen code uses this without a null test, so it must be set before input arrives.
    std::unique_ptr<TabletRecords> tablet;
    // Stands in when no record matches while a pen device is near; a device of 0 turns this off.
    TabletInfo defaultTablet;
    int timerId = 0;
    int timerInterval = 0;
    bool draggingScrolls = false;
    GPU::FastViewport* lastViewport = nullptr;
    DPoint lastScale{0, 0};
    Detail::RectT<double> lastRect;
    bool autoSwitchTabs = false;
    int tabSwitch = 0;
    GPU::GPUWidget* gpu = nullptr;
    QButtonGroup* tabGroup = nullptr;
    int64_t unitX = 1;
    int64_t unitY = 1;
    Clock clock;
    QElapsedTimer monotonic;
    // The buttons and modifiers held, as the last input event told them.
    int heldButtons = 0;
    // Key and wheel events refresh this too, but leave heldButtons as it was.
    int heldModifiers = 0;
};

} // namespace DataView
} // namespace Ombri
