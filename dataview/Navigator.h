#pragma once
// The navigator panel: the whole image reduced to fit its own viewport, a
// frame around the part the image window shows (drag it, or click elsewhere,
// to scroll the window), shade over the rest, and the zoom controls (an
// editable zoom box with presets, a slider, - and + buttons). It follows one
// MultiViewport, the sync viewport; the picture in its viewport is connected
// by its owner and may be smaller than the window's image (the sync scale
// relates the two). GUI thread only.

#include <QColor>
#include <QFrame>

#include <memory>

#include "datastorage/core/Geometry.h"
#include "gpu/Decoration.h"

class QComboBox;
class QLabel;
class QToolButton;
class OmbriSlider;

namespace Ombri {
namespace GPU {
class FastViewport;
class GPUWidget;
} // namespace GPU
namespace DataView {

class MultiViewport;

class Navigator : public QFrame {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    void SetSyncViewport(MultiViewport* mv);
    MultiViewport* SyncViewport() const { return sync; }
    GPU::FastViewport* Viewport() const { return viewport.get(); }
    GPU::GPUWidget* GPUWidget() const { return gpu; }
    void setVisibleCaption(bool visible);

    // The window's image size over the navigator image's size, per axis: a
    // navigator image point times this is the same point of the window's image.
    void CalcSyncViewportScale();
    const Detail::PointT<double>& SyncScale() const { return syncScale; }
    void UpdateDecoration();

    const GPU::Decoration& FrameDecoration() const { return frame; }
    const GPU::Decoration& ShadeDecoration() const { return shade; }
    bool IsFitted() const { return fitted; }
    bool IsDragging() const { return dragging; }
    QComboBox* ZoomBox() const { return zoomBox; }
    OmbriSlider* ZoomSlider() const { return slider; }
    QToolButton* ZoomOutButton() const { return zoomOut; }
    QToolButton* ZoomInButton() const { return zoomIn; }
    QLabel* Caption() const { return caption; }
    const QString& FitText() const { return fitText; }

    // The colours; the shade is left out when its alpha is below 10 or above 240.
    QColor FrameColor() const { return frameColor; }
    QColor DragColor() const { return dragColor; }
    QColor ShadeColor() const { return shadeColor; }
    void SetShadeColor(const QColor& c) { shadeColor = c; }

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

public slots:
    void Retranslate();

private slots:
    void OnResizeGPU(int w, int h);
    void OnDestroyedGPU();
    void OnSetBaseImage();
    void OnSyncVRect();
    void OnFitImage();
    void OnSyncImageZoomed(double zoom);
    void OnDefferedEndDrag();
    void OnSyncViewportEffectSchemeChanged(int code);
    void OnZoomEdit();
    void OnZoomSlider(int value);
    void OnZoomButtonOut();
    void OnZoomButtonIn();

private:
    bool hasImage() const;
    void hideDecorations();
    void setControlsEnabled(bool on);
    void retranslateUi(QWidget* panel);
    void setPopupWidth();
    Detail::PointT<double> mapToImage(const QPoint& pos) const;

    GPU::GPUWidget* gpu = nullptr;
    std::unique_ptr<GPU::FastViewport> viewport;
    MultiViewport* sync = nullptr;
    GPU::Decoration frame;
    GPU::Decoration shade;
    Detail::PointT<double> syncScale{1, 1};
    bool fitted = false;
    bool dragging = false;
    Detail::PointT<double> dragOffset{0, 0};
    QColor frameColor{190, 60, 60, 255};
    QColor dragColor{0, 255, 0, 255};
    QColor shadeColor{128, 128, 128, 90};
    QString fitText;
    QLabel* caption = nullptr;
    QComboBox* zoomBox = nullptr;
    OmbriSlider* slider = nullptr;
    QToolButton* zoomOut = nullptr;
    QToolButton* zoomIn = nullptr;
};

} // namespace DataView
} // namespace Ombri
