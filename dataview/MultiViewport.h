#pragma once
// The two views of the image window, master (processed, "After") and slave
// (unprocessed, "Before"), and the 3-pixel splitter-line viewport between
// them, all in one GPU widget. Keeps both views on the same part of the
// picture at the same magnification, ties them into one continuous picture in
// the divided mode (the unit pivot), and maps between image coordinates and
// those of the combined view. The layout decides the geometry. GUI thread only.

#include <QObject>

#include <memory>

#include "datastorage/core/Geometry.h"
#include "dataview/SplitTypes.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"

namespace Ombri {
namespace GPU {
class GPUWidget;
}
namespace DataView {

using DPoint = Detail::PointT<double>;
using ISize = Detail::SizeT<int>;
using IRect = Detail::RectT<int>;
using DRect = Detail::RectT<double>;

class MultiViewport : public QObject {
    Q_OBJECT
public:
    explicit MultiViewport(QObject* parent = nullptr);
    ~MultiViewport() override;

    void SetGPUWidget(GPU::GPUWidget* widget);
    GPU::GPUWidget* GPUWidget() const { return widget; }
    // Takes ownership of the viewport; the old one is deleted later.
    void SetViewport(eSplitIndex index, GPU::FastViewport* viewport);
    void setMouseTracking(bool on);
    void EmitDefferedUpdate(bool clickOperation);

    eSplitMode SplitMode() const { return mode; }
    void SetSplitMode(eSplitMode m) { mode = m; }
    eSplitDirection SplitDirection() const { return direction; }
    void SetSplitDirection(eSplitDirection d) { direction = d; }
    bool SplitSwapped() const { return swapped; }
    void SetSplitSwapped(bool s) { swapped = s; }
    eSplitIndex ActiveIndex() const { return active; }
    void SetActiveIndex(eSplitIndex i) { active = i; }
    double DivideFactor() const { return factor[direction == SplitVertical ? 1 : 0]; }
    void SetDivideFactor(double f) { factor[direction == SplitVertical ? 1 : 0] = f; }

    GPU::FastViewport* Viewport(eSplitIndex index) const;
    GPU::FastViewport* ActiveViewport() const { return Viewport(active); }
    GPU::FastViewport* SplitterLine() const { return splitter.get(); }
    GPU::Decoration& SplitterDecoration() { return splitterDecoration; }
    eSplitIndex FindIndexByObject(const QObject* object) const;
    GPU::FastViewport* ViewportByMouse(const Detail::PointT<int>& global, bool withSplitter) const;
    eSplitIndex VisibleMasterIndex() const { return mode == SplitTabbed ? active : MasterIndex; }
    eSplitIndex ActiveNotEmptyIndex() const;
    bool BaseImageExist() const { return ActiveNotEmptyIndex() != NoIndex; }

    // The viewport that answers image questions: the active one in tabbed
    // mode, else the master.
    GPU::FastViewport* MappingViewport() const;
    eSplitIndex MappingIndex() const { return mode == SplitTabbed ? active : MasterIndex; }
    ISize BaseImageSize() const;
    IRect BaseImageRect() const;
    DPoint VirtImageSize() const;
    DPoint ImageScale() const;
    double ImageZoom() const;
    DPoint ImagePivot() const;
    // The combined size in divided mode, else the mapping viewport's size.
    ISize size() const;
    DPoint UnitPivot() const { return unitPivot; }
    // Viewport i's offset in the combined view (divided mode).
    DPoint Offset(eSplitIndex i) const;

    DPoint Image2Viewport(const DPoint& p, bool activeTest) const;
    DRect Image2Viewport(const DRect& r, bool activeTest) const;
    DPoint Viewport2Image(const DPoint& p, bool activeTest) const;
    DRect Viewport2Image(const DRect& r, bool activeTest) const;
    DRect ImageViewRect(bool clip) const;
    // R_i, the combined view's rectangle in viewport i's coordinates, for a
    // future viewport size and combined size.
    DRect vmrect(eSplitIndex i, const ISize& viewportSize, const ISize& combinedSize) const;

    DPoint UnitPivot2Local(eSplitIndex i, const DPoint& unit, const DPoint& scale) const;
    DPoint LocalPivot2Unit(eSplitIndex i, const DPoint& local, const DPoint& scale) const;

    void SetUnitPivot(eSplitIndex i);
    void ResetUnitPivot();
    void RefreshFutureUnitPivot(eSplitIndex i, const ISize& futureSize, const DRect& futureRect);
    void RefreshDefferedImageTransform();
    void LockSignalPropagation() { ++lockCount; }
    void UnlockSignalPropagation() { --lockCount; }
    void emitSetBaseImage() { emit SetBaseImage(); }
    void emitViewportMoved() { emit ViewportMoved(ImagePivot()); }
    void DefferedSyncViewports(eSplitIndex source, eSplitIndex target) { InternalSyncViewports(source, target, true); }

signals:
    void SetBaseImage();
    void ImageZoomed(double imageZoom);
    void ViewportMoved(const Ombri::GPU::DPoint& imagePivot);
    void ViewportSized(const Ombri::GPU::ISize& viewportSize);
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
    void Repaint(int deferMS = 0);
    void OnResizeGPU(int, int) {}
    void OnDestroyedGPU();

protected slots:
    void OnSetBaseImage();
    void OnImageZoomed(double zoom);
    void OnViewportMoved(const Ombri::GPU::DPoint& pivot);
    void OnViewportSized(const Ombri::GPU::ISize& size);
    void OnEffectSchemeChanged(int effect);

private:
    void InternalSyncViewports(eSplitIndex source, eSplitIndex target, bool deferred);
    bool SyncViewportsOnSignals(eSyncVpSignals flag);
    void OnSyncSyncViewportsManual();
    eSplitIndex senderIndex() const;
    bool second(eSplitIndex i) const;
    double zoomFor(double z, bool testZoomRange) const;
    static bool hasImage(const GPU::FastViewport* vp);

    eSplitMode mode = SplitSingle;
    eSplitDirection direction = SplitHorizontal;
    bool swapped = false;
    eSplitIndex active = MasterIndex;
    int applying = NoIndex;
    int lockCount = 0;
    double factor[2] = {0.5, 0.5};
    DPoint unitPivot{0, 0};
    int pendingFlags = 0;
    int pendingSource = NoIndex;
    GPU::GPUWidget* widget = nullptr;
    std::unique_ptr<GPU::FastViewport> master;
    std::unique_ptr<GPU::FastViewport> slave;
    std::unique_ptr<GPU::FastViewport> splitter;
    GPU::Decoration splitterDecoration;
};

} // namespace DataView
} // namespace Ombri
