#pragma once
// The layout of the image window: it owns the scroll bars, the "After" and
// "Before" tabs, the scroll-bar joint and the bottom info bar, places them
// and the GPU widget inside the frame, places the master, slave and splitter
// viewports inside the GPU widget by the split mode, and performs every split
// change (mode, direction, swap, tab, divide factor, the splitter drag). It
// also keeps the floating progress widget over the image. Its widgets are not
// layout items. GUI thread only.

#include <QLayout>
#include <QPoint>
#include <QPointer>
#include <QString>

#include "datastorage/core/Geometry.h"
#include "dataview/SplitTypes.h"

class OmbriStyledPushBTab;
class QHBoxLayout;
class QPaintEvent;
class QScrollBar;

namespace Ombri {
namespace DataView {

class MultiViewport;
class ScrollBarsJoint;

class Assistant;

class ImageWindowLayout : public QLayout {
    Q_OBJECT
public:
    ImageWindowLayout(QWidget* window, MultiViewport* views);
    ~ImageWindowLayout() override;

    void setGeometry(const QRect& rect) override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    bool isEmpty() const override { return false; }
    int count() const override { return 0; }
    QLayoutItem* itemAt(int) const override { return nullptr; }
    QLayoutItem* takeAt(int) override { return nullptr; }
    void addItem(QLayoutItem*) override {}
    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int) const override { return -1; }
    int minimumHeightForWidth(int) const override { return -1; }

    void SetSplitMode(eSplitMode mode, eSplitDirection direction);
    void SetSplitDirection(eSplitDirection direction);
    void SetSplitSwapped(bool swapped);
    void SetSplitTabbedIndex(eSplitIndex index, bool emitSignal);
    void OnTabClicked(eSplitIndex index);
    void SetSplitTitled(bool titled);
    void SetSlaveScreen(eSplitMode mode, eSplitIndex active, eSplitIndex unitIndex);
    bool SplitterCanDrag() const;
    bool IsDraggingSplitter() const { return dragging; }
    void StartDragSplitter(const QPoint& p);
    void DragSplitter(const QPoint& p);
    void StopDragSplitter(const QPoint& p);
    void SetDivideFactor(double f);
    void UpdateTitlesAligment();
    void RetranslateTabs();

    void SetProgressWidget(QWidget* widget);
    QWidget* ProgressWidget() const { return progress; }
    void ShowProgressWidget();
    void RefreshProgressPosition();

    void OnPaint(QPaintEvent* event);

    OmbriStyledPushBTab* Tab(int index) const { return tabs[index & 1]; }
    QScrollBar* HorzScroll() const { return horz; }
    QScrollBar* VertScroll() const { return vert; }
    ScrollBarsJoint* Joint() const { return joint; }
    eSplitIndex CurrentTab() const { return currentTab; }
    int Arrangement() const { return arrangement; }
    bool IsTitled() const { return titled; }

public slots:
    void UpdateSplitterColor();
    void SetAssistant(Assistant* a) { assistant = a; }

private:
    void applyGeometry();
    void updateArrangement();
    void setTabBold(int index, bool bold);
    QWidget* window() const { return parentWidget(); }
    QSize sizeOf(bool hint) const;

    MultiViewport* views;
    Assistant* assistant = nullptr;
    OmbriStyledPushBTab* tabs[2] = {nullptr, nullptr};
    QScrollBar* vert = nullptr;
    QScrollBar* horz = nullptr;
    QHBoxLayout* infoBar = nullptr;
    ScrollBarsJoint* joint = nullptr;
    int arrangement = 0;
    QPointer<QWidget> progress;
    bool titled = false;
    const char* titles[2] = {QT_TRANSLATE_NOOP("ImageWindow", "After"), QT_TRANSLATE_NOOP("ImageWindow", "Before")};
    eSplitIndex currentTab = MasterIndex;
    bool dragging = false;
    QPoint dragStart;
    double dragFactor = 0.5;
};

} // namespace DataView
} // namespace Ombri
