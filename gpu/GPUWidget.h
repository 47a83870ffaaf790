#pragma once
// The widget that owns a native OpenGL context: it tests the graphics card once
// per run (showing why in place of the image when it cannot be used), makes a
// context each time it is shown and drops it each time it is hidden, turns
// paint requests into frames announced to its listeners, and offers the
// fixed-function render passes (the Draw_ members).

#include <QColor>
#include <QCursor>
#include <QWidget>

#include <memory>
#include <vector>

#include "datastorage/core/Geometry.h"
#include "datastorage/core/Region.h"
#include "gpu/DisplayMode.h"
#include "gpu/GPUCaps.h"
#include "gpu/TexFormat.h"

namespace Ombri {
namespace DataView {
// A packed line stipple: bits 0-15 the pattern, bits 16-23 the repeat factor
// (0 read as 1); pattern 0xFFFF is solid, 0 draws nothing.
using LineStyle = unsigned int;
constexpr LineStyle SolidLine = 0x1FFFF;
constexpr LineStyle DashLine = 0x13333;
constexpr LineStyle DotLine = 0x15555;
constexpr LineStyle LongDashLine = 0x17777;
} // namespace DataView

namespace GPU {

namespace OGL {
class cContext;
}
class cTexture2D;
class GPUWidgetPrivate;

class GPUWidget : public QWidget {
    Q_OBJECT
public:
    // The extension set the widget asks the driver for.
    static constexpr unsigned kWantedExtensions = 0x2018681;

    explicit GPUWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~GPUWidget() override;

    bool MakeCurrentGPU();
    void DoneCurrentGPU();
    bool IsValidGPU() const;
    GPUCaps* getGPUCaps() const;
    int ScreenId() const;
    void OnCleanupGPU(bool onlyVRAM_Objects);
    virtual void UpdateGPU();
    void Invalidate();

    void SetCursor(const QCursor& cursor);
    void RememberCursor();
    void RestoreCursor();
    void ApplyLastStoredCursor();
    // How many cursors RememberCursor has pushed and RestoreCursor not yet popped.
    int StoredCursorCount() const { return int(cursorStack.size()); }
    void SetAnimateValue(unsigned long value) { animateValue = value; }

    void SetPaintAttributeGPU();
    void SetPaintAttributeGUI();

    // The capability test of the widget's screen, once per run.
    bool DoTestDrawCaps();
    // The verdict on a probed record: true when usable; otherwise the display
    // text is stored in the record (state -1) and the log text logged.
    static bool EvaluateDrawCaps(GPUCaps& caps, bool initSucceeded);
    // The line the display text ends with where wanted extensions are missing.
    static QString SupportHint();

    const sDisplayMode& RequestedMode() const { return requestedMode; }
    sDisplayMode& RequestedMode() { return requestedMode; }
    OGL::cContext* Context() const;
    OGL::cContext* CurrentContext() const { return currentContext; }
    GPUCaps* CurrentCaps() const { return currentCaps; }

    // Tile passes: begin, per tile, end.
    bool Draw_MainPlane_Beg(const cTexture2D& pattern);
    void Draw_MainPlane(const Detail::PointT<float>* quad, const Detail::PointT<float>& origin,
                        const Detail::SizeT<int>& size, const cTexture2D& tile);
    void Draw_MainPlane_End();
    bool Draw_Overlay_Beg(float opacity, eTexFormat format);
    void Draw_Overlay(const Detail::PointT<float>* quad, const Detail::PointT<float>& origin,
                      const Detail::SizeT<int>& size, const cTexture2D& tile);
    void Draw_Overlay_End();
    bool Draw_Protected_Beg(const cTexture2D& pattern, float opacity);
    void Draw_Protected(const Detail::PointT<float>* quad, const Detail::PointT<float>& origin,
                        const Detail::SizeT<int>& size, const cTexture2D& tile);
    void Draw_Protected_End();
    bool Draw_Direct_Beg();
    void Draw_Direct(const Detail::PointT<float>* quad, const Detail::PointT<float>& origin,
                     const Detail::SizeT<int>& size, const cTexture2D& tile);
    void Draw_Direct_End();
    bool Draw_Direct3Map_Beg();
    void Draw_Direct3Map(const Detail::PointT<float>* quad, const Detail::PointT<float>& origin,
                         const Detail::SizeT<int>& size, const cTexture2D& tile);
    void Draw_Direct3Map_End();
    bool Draw_Mask_Beg(const cTexture2D& pattern, const QColor& colour, bool inside);
    void Draw_Mask(const Detail::PointT<float>* quad, const Detail::PointT<float>& origin,
                   const Detail::SizeT<int>& size, const cTexture2D& tile);
    void Draw_Mask_End();
    bool Draw_Contrast_Beg();
    void Draw_Contrast(const Detail::PointT<float>* quad, const Detail::PointT<float>& origin,
                       const Detail::SizeT<int>& size, const cTexture2D& tile);
    void Draw_Contrast_End();

    // Line and rectangle passes.
    void Draw_LineOverlay(const Detail::PointT<float>* points, unsigned long count, bool strip, const QColor& colour,
                          DataView::LineStyle style, float width);
    void Draw_LineAnts(const Detail::PointT<float>* points, unsigned long count, bool strip,
                       const cTexture2D& antsTexture, const QColor& colour);
    void Draw_LineContrast(const Detail::PointT<float>* points, unsigned long count, bool strip,
                           DataView::LineStyle style, float width);
    void Draw_RectOverlay(const Detail::PointT<float>* quad, const QColor& colour);

    // Clip areas in the depth buffer.
    void Draw_Clipper_Beg(bool clear, float value);
    void Draw_Clipper(Detail::tRegion<int>& area);
    void Draw_Clipper_End();
    void Clipper_Stop();

signals:
    void ResizeGPU(int w, int h);
    void VisibleChanged(bool show);
    void ScreenChanged();
    void CleanupGPU(bool onlyVRAM_Objects);
    void TestPaintGPU(bool forceRepaint, int* paints, int* present);
    void PaintGPU();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    QPaintEngine* paintEngine() const override;

    virtual void OnInitializeGPU(bool firstTime);
    virtual void OnPaintGPU();

private:
    void followStack();
    bool clipperActive() const;

    std::unique_ptr<GPUWidgetPrivate> d;
    sDisplayMode requestedMode;
    bool repaintAll = true;
    OGL::cContext* currentContext = nullptr;
    GPUCaps* currentCaps = nullptr;
    unsigned long long animateValue = 0;
    const cTexture2D* passTexture = nullptr;
    QColor maskColor;
    float clipDepth = 0.f;
    bool clipping = false;
    struct SavedCursor {
        bool hadOwn;
        QCursor cursor;
    };
    std::vector<SavedCursor> cursorStack;
};

} // namespace GPU
} // namespace Ombri
