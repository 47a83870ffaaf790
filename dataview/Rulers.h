#pragma once
// The rulers above and left of the image window's views, the corner widget
// where they meet, and the origin tool the corner hands its drags to. Their
// state (unit, colours, resolution, origin) lives in the assistant, which
// creates and places them. GUI thread only.

#include <QEvent>
#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "datastorage/core/Geometry.h"
#include "dataview/AbstractTool.h"
#include "gpu/Decoration.h"

class QAction;

namespace Ombri {
namespace GPU {
class FastViewport;
}
namespace DataView {

class Assistant;
class ImageWindow;

// The major step of a scale with `pixelsPerUnit` unscaled screen pixels per
// unit, and its two subdivisions. Counts in double, so that any resolution
// gives a step; false when nothing can be drawn (a pixels-per-unit that is
// not finite and positive, or a step beyond 2^62 units).
bool GetSteps(int unit, double pixelsPerUnit, int64_t& step, int& sub1, int& sub2);

// Screen pixels per unit for `unit` at zoom z with `dpi` on the ruler's axis;
// `extent` is the image's size on screen along the ruler (for percent).
double RulerPixelsPerUnit(int unit, double z, double dpi, double extent);

// A major tick of a scale: its position in the ruler's pixels and its label
// (the distance from the origin in units, without a sign).
struct RulerTick {
    int position;
    double label;
};
// The major ticks of one scale part `length` pixels long at `offset`: the
// origin lies at P0 on screen, ticks are M pixels and `step` units apart.
// Ticks beyond 2^30 pixels are left out.
std::vector<RulerTick> RulerMajorTicks(double P0, double M, int64_t step, int length, int offset);

// Sends a mouse or key event on to the image window's GPU widget, as a
// ruler or the corner widget does while it hands a drag to a tool.
void ForwardMouseToGPU(ImageWindow* window, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
                       Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
void ForwardKeyToGPU(ImageWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers);

// A widget beside the views that hands a left-button drag over to a local tool
// of the image window: from the press on, the pointer and key events go on to
// the window's GPU widget, as if they happened there, until the release or
// until the pointer leaves it.
class HandOverWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void SetImageWindow(ImageWindow* w) { window = w; }
    bool IsDragging() const { return dragging; }

protected:
    // Starts the hand-over: `tool` becomes the window's local tool and gets the press.
    void beginHandOver(QMouseEvent* e, Qt::CursorShape cursor, AbstractTool* tool);
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

    ImageWindow* window = nullptr;
    bool dragging = false;
};

class Ruler : public HandOverWidget {
    Q_OBJECT
public:
    Ruler(Qt::Orientation orientation, Assistant* assistant, QWidget* parent);

    Qt::Orientation Orientation() const { return orientation; }
    void SetMouse(const Detail::PointT<int>& global) { mouse = global; }
    void SetDirty() { dirty = true; }
    bool IsDirty() const { return dirty; }
    void RetranslateActions();
    QAction* UnitAction(int unit) const { return unit >= 0 && unit < 7 ? actions[unit] : nullptr; }
    // The rendered scale (valid after a paint).
    const QPixmap& Cache() const { return cache; }
    // Renders the scale now, as the next paint would.
    void Render();

    // What one scale part shows: major spacing M pixels, `step` units a
    // major tick, two subdivisions, and the major ticks.
    struct ScaleLayout {
        bool drawn = false;
        double M = 0;
        int64_t step = 1;
        int sub1 = 1, sub2 = 1;
        std::vector<RulerTick> ticks;
    };
    ScaleLayout Layout(GPU::FastViewport* vp, int offset) const;

public slots:
    void OnActionSetPixels_triggered() { setUnit(0); }
    void OnActionSetInches_triggered() { setUnit(1); }
    void OnActionSetCentimeters_triggered() { setUnit(2); }
    void OnActionSetMillimeters_triggered() { setUnit(3); }
    void OnActionSetPoints_triggered() { setUnit(4); }
    void OnActionSetPicas_triggered() { setUnit(5); }
    void OnActionSetPercent_triggered() { setUnit(6); }
    void showContextMenu(const QPoint& pos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void setUnit(int unit);
    void renderScale(QPainter& p, GPU::FastViewport* vp, int offset);

    Qt::Orientation orientation;
    Detail::PointT<int> mouse{0, 0};
    QPixmap cache;
    bool dirty = true;
    Assistant* assistant;
    QAction* actions[7] = {};
};

class SetOriginTool : public AbstractTool {
public:
    explicit SetOriginTool(Assistant* assistant);
    ~SetOriginTool() override;

    void OnConnectImageWindow(ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    int SupportedViewports() const override { return 3; }
    void UpdateCursor(eCursorUpdateMode) override {}
    void OnMousePress(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                      QFlags<Qt::KeyboardModifier> modifiers, Qt::MouseButton button, bool& handled, unsigned long time,
                      const TabletInfo* tablet) override;
    void OnMouseRelease(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                        QFlags<Qt::KeyboardModifier> modifiers, Qt::MouseButton button, bool& handled,
                        unsigned long time, const TabletInfo* tablet) override;
    void OnMouseMove(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                     QFlags<Qt::KeyboardModifier> modifiers, bool& handled, unsigned long time,
                     const TabletInfo* tablet) override;
    void OnMouseWheel(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                      QFlags<Qt::KeyboardModifier> modifiers, int delta, Qt::Orientation orientation, bool& handled,
                      unsigned long time) override;
    void OnKeyPress(unsigned int key, QFlags<Qt::KeyboardModifier> modifiers, bool autoRepeat, bool& handled,
                    unsigned long time) override;
    void OnKeyRelease(unsigned int key, QFlags<Qt::KeyboardModifier> modifiers, bool autoRepeat, bool& handled,
                      unsigned long time) override;
    int GetSnapMode() const override { return 0x8f; }

    const GPU::Decoration& Crosshair() const { return crosshair; }
    bool IsPressed() const { return pressed; }

private:
    void followActive();
    // The drop point under `pos` by the modifiers: image pixels and viewport pixels.
    void target(const Detail::PointT<int>& pos, QFlags<Qt::KeyboardModifier> modifiers, DPoint& image,
                DPoint& view);
    void resetLines();

    GPU::Decoration crosshair;
    eSplitIndex connectedIndex = NoIndex;
    GPU::FastViewport* connectedViewport = nullptr;
    Assistant* assistant;
    bool pressed = false;
    Detail::PointT<int> lastMouse{0, 0};
};

class CornerWidget : public HandOverWidget {
    Q_OBJECT
public:
    CornerWidget(Assistant* assistant, QWidget* parent);
    ~CornerWidget() override;

    SetOriginTool& OriginTool() { return originTool; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    Assistant* assistant;
    SetOriginTool originTool;
};

} // namespace DataView
} // namespace Ombri
