#pragma once
// One view onto images inside a GPU widget: the connected pyramids and
// decorations in drawing order, one zoom and pivot for all of them, the
// pattern schemes of the special effects, the display profile, and the
// repaint scheduling and paint of its rectangle. Several viewports may share
// one widget. GUI thread only.

#include <QColor>
#include <QCursor>
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <memory>
#include <vector>

#include "cmm/cProfile.h"
#include "datastorage/core/AffineTransform.h"
#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/Region.h"
#include "gpu/DrawItem.h"
#include "gpu/Texture2D.h"
#include "gpu/TitleImage.h"
#include "workspace/ImageView.h"

namespace Ombri {
namespace DataStorage {
class DataPyramid;
}
namespace GPU {

class GPUWidget;
class Decoration;
class ClipperItem;
namespace OGL {
class cContext;
}

using DPoint = Detail::PointT<double>;
using ISize = Detail::SizeT<int>;
using IRect = Detail::RectT<int>;

// The item that shows an Ants pyramid: a selection outline (SelectionDI).
DrawItemWO* CreateAntsItem(FastViewport* viewport, DataStorage::DataPyramid* pyramid, const DPoint& offset);
// The bounds, in the pyramid's own image pixels, of what an Ants item shows.
Detail::RectT<double> AntsItemLocalBounds(const DrawItemWO* item);

class FastViewport : public QObject, public Document::ImageView {
    Q_OBJECT
public:
    // A draw-list entry of one paint.
    struct sDrawItem {
        DrawItemGPU* item = nullptr;
        GPU::ClipperItem* clipper = nullptr;
        IRect clipRect;
    };

    // Marks that there is no base size the requested pivot refers to.
    static constexpr int kNoBaseSize = -666;
    // While true the image may scroll until its edge reaches the centre.
    static bool UseOuterBounds;

    FastViewport();
    ~FastViewport() override;

    void SetGPUWidget(GPUWidget* widget);
    GPUWidget* Widget() const { return widget; }

    // Pyramids.
    void Connect(const DataStorage::DataPyramid* pyramid, const DPoint& offset, DataView::DrawEffect effect,
                 float opacity, eInsertMode mode, const DataStorage::DataPyramid* relativeTo);
    void Disconnect(const DataStorage::DataPyramid* pyramid);
    bool IsConnected(const DataStorage::DataPyramid* pyramid) const;
    void SetVisible(const DataStorage::DataPyramid* pyramid, bool visible, bool repaint);
    void SetChannelsFilter(const DataStorage::DataPyramid* pyramid, const DataStorage::ChannelSet& channels,
                           bool repaint);
    void SetDrawEffect(const DataStorage::DataPyramid* pyramid, DataView::DrawEffect effect, bool repaint);

    // Decorations (owned by their owners, who disconnect them before deleting).
    void Connect(const Decoration* decoration, eInsertMode mode, const Decoration* relativeTo);
    void Disconnect(const Decoration* decoration);
    bool IsConnected(const Decoration* decoration) const;

    // View transform.
    void SetImagePivot(const DPoint& pivot, bool testPivotChange);
    void SetImagePivotScale(const DPoint& pivot, const DPoint& scale, bool testZoomRange);
    void Reset();
    void Fit2Viewport(bool testZoomRange);
    void FitRect2Viewport(const IRect& imageRect, bool testZoomRange);
    void SetSpecialPivot(int special) { specialPivot = special; }
    int SpecialPivot() const { return specialPivot; }
    void RefreshImageTransform();
    DPoint ImageScale() const { return scale; }
    double ImageZoom() const override { return scale.x; }
    ISize BaseImageSize() const;
    DPoint VirtImageSize() const;
    DPoint ImagePivot() const { return pivot; }
    DPoint ScrollOffset() const { return offset; }
    void SetDefferedImageScale(const DPoint& s);
    void SetDefferedImagePivot(const DPoint& p);
    void SetDefferedImagePivotScale(const DPoint& p, const DPoint& s);
    bool HasDefferedTransform() const;
    // The pivot and scale the next re-application of the view will use.
    DPoint DefferedImagePivot() const { return reqPivot; }
    DPoint DefferedImageScale() const { return reqScale; }
    int TransformState() const { return transformState; }

    // Mappings between image pixels (of a pyramid, its base offset applied)
    // and viewport pixels.
    DPoint Image2Viewport(const DPoint& p, const DataStorage::DataPyramid* pyramid = nullptr) const;
    DPoint Viewport2Image(const DPoint& v, const DataStorage::DataPyramid* pyramid = nullptr) const;
    Detail::PointT<int> Viewport2Image(const Detail::PointT<int>& v,
                                       const DataStorage::DataPyramid* pyramid = nullptr) const;
    Detail::RectT<double> Image2Viewport(const Detail::RectT<double>& r,
                                         const DataStorage::DataPyramid* pyramid = nullptr) const;
    Detail::RectT<double> Viewport2Image(const Detail::RectT<double>& r,
                                         const DataStorage::DataPyramid* pyramid = nullptr) const;
    IRect Image2Viewport(const IRect& r, const DataStorage::DataPyramid* pyramid = nullptr) const;
    tAffineTransform<double> Image2Viewport(const DataStorage::DataPyramid* pyramid) const;
    Detail::RectT<double> ImageViewRect(const DataStorage::DataPyramid* pyramid, bool clip) const override;
    Detail::RectT<double> AntsBounds() const;
    QPoint mapFromGlobal(const QPoint& global) const;

    // Schemes.
    void GetSchemeAnts(DataView::SpecialScheme& s) const { s = ants.scheme; }
    void SetSchemeAnts(const DataView::SpecialScheme& s);
    void GetSchemeProtect(DataView::SpecialScheme& s) const { s = protect.scheme; }
    void SetSchemeProtect(const DataView::SpecialScheme& s);
    void GetSchemeTransparent(DataView::SpecialScheme& s) const { s = transparent.scheme; }
    void SetSchemeTransparent(const DataView::SpecialScheme& s);
    void SetSchemeMaskColor(const QColor& c);
    const QColor& MaskColor() const { return maskColor; }
    void SetBgrColor(const QColor& c);
    const QColor& BgrColor() const { return bgrColor; }
    // The title: text over a dark halo in a corner or the centre of the view,
    // held by a decoration the viewport owns (hidden while the title is null).
    void GetTitleScheme(DataView::TitleScheme& s) const;
    void SetTitleScheme(const DataView::TitleScheme& s);
    void SetTitle(const QString& title);
    const QString& Title() const { return title.Title(); }
    void UpdateTitleDecoration();
    void AlignTitleDecoration();
    const Decoration& TitleDecoration() const { return *titleDecoration; }
    const cTexture2D& AntsTexture() const { return ants.texture; }
    const cTexture2D& ProtectTexture() const { return protect.texture; }
    const cTexture2D& TransparencyTexture() const { return transparent.texture; }
    const SmartPtr<CMM::cProfile>& MonitorProfile() const { return monitorProfile; }

    // Geometry and visibility.
    void SetGeometry(const IRect& geometry);
    const IRect& Geometry() const { return geometry; }
    QRect rect() const { return QRect(0, 0, width(), height()); }
    ISize size() const { return ISize(width(), height()); }
    int width() const { return geometry.width(); }
    int height() const { return geometry.height(); }
    bool isHidden() const { return !shown; }
    bool isVisible() const;
    void SetCursor(const QCursor& cursor);
    OGL::cContext* DrawContext() const;

    // The paint state, for the widget's frames and for tests.
    const std::vector<std::unique_ptr<DrawItemWO>>& Items() const { return items; }
    const std::vector<Decoration*>& Decorations() const { return decorations; }
    DrawItemWO* ItemOf(const DataStorage::DataPyramid* pyramid) const;
    int TimerId() const { return timerId; }
    int TimerInterval() const { return timerInterval; }
    int RepaintDelay() const { return repaintDelay; }
    int AnimationRequests() const { return animationRequests; }
    unsigned long long AnimationTicks() const { return animationTicks; }
    bool FullRepaintPending() const { return fullRepaint; }
    const Detail::tRegion<int>& DirtyRegion() const { return dirty; }
    const IRect& ImageRect() const { return imageRect; }
    bool ClearBackground() const { return clearBackground; }
    bool FullClear() const { return fullClear; }
    bool DrawImages() const { return drawImages; }
    bool ImageSmaller() const { return imageSmaller; }
    const std::vector<sDrawItem>& ImageDrawList() const { return imageList; }
    const std::vector<sDrawItem>& DecorationDrawList() const { return decorationList; }

signals:
    void SetBaseImage();
    void ImageZoomed(double imageZoom);
    void ViewportMoved(const Ombri::GPU::DPoint& imagePivot);
    void ViewportSized(const Ombri::GPU::ISize& viewportSize);
    void EffectSchemeChanged(int effect);

public slots:
    void Repaint(int deferMS);
    void Repaint() { Repaint(0); }
    void setVisible(bool set);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void OnScreenChanged();
    void OnVisibleChanged(bool visible);
    void OnCleanupGPU(bool onlyVRAM_Objects);
    void OnTestPaintGPU(bool forceRepaint, int* paints, int* present);
    void OnPaintGPU();
    void DecorationDestroyed(QObject* pObject);
    void SourceDestroyed(QObject* pObject);
    void SourceRecreated(int transaction);
    void SourceUpdated(int transaction);
    void SourceFullRepaint(int transaction);
    void MonitorProfileChanged(Ombri::CMM::cProfile::ptr_t rNewProfile, Ombri::CMM::cProfile::ptr_t rOldProfile);
    void DecorationUpdated(bool fullRepaint);

protected:
    void timerEvent(QTimerEvent* e) override;

private:
    struct sPattern {
        DataView::SpecialScheme scheme;
        bool generated = false;
        cTexture2D texture;
    };

    void applyTitleChange(cTitleImage::eChange change);
    DataStorage::DataPyramid* basePyramid() const;
    void applyBaseImage();
    void applyRequested();
    void setScheme(sPattern& pattern, const DataView::SpecialScheme& s, int code);
    void schemeChanged(int code);
    bool widgetShown() const;
    int itemIndex(const QObject* object) const;
    DrawItemWO* itemOfSender() const;
    void connectPyramidSignals(const DataStorage::DataPyramid* pyramid);
    void disconnectSignals(const QObject* object);
    void killTimer();
    void startTimer(int delay);
    void TestAndRunAnimations();
    void fillDrawItems(std::vector<sDrawItem>& list, DrawItemGPU* item, Detail::tRegion<int>& dirtyRegion,
                       const IRect& clip);
    void paintDrawItems(std::vector<sDrawItem>& list, const Detail::tRegion<int>& dirtyRegion,
                        GPU::ClipperItem*& current);
    qint64 clockElapsed() const;
    void restartClock();
    // The scale limits: from below 1e-6; from above so that the base size
    // times the scale stays within the view coordinate limit.
    double clampScale(double z) const;

    GPUWidget* widget = nullptr;
    IRect geometry;
    bool shown = false;
    bool fullRepaint = true;
    int transformState = 0;
    int animationRequests = 0;
    int repaintDelay = 32;
    int timerId = 0;
    int timerInterval = 0;
    QElapsedTimer clock;
    qint64 clockOrigin = 0;
    unsigned long long animationTicks = 0;
    bool animationTick = false;
    QColor bgrColor{136, 136, 136, 255};
    cTitleImage title;
    std::unique_ptr<Decoration> titleDecoration;
    sPattern ants;
    sPattern protect;
    sPattern transparent;
    QColor maskColor{255, 0, 0, 128};
    SmartPtr<CMM::cProfile> monitorProfile;
    int specialPivot = 0;
    DPoint pivot{0, 0};
    DPoint lastPivot{-1, -1};
    DPoint reqPivot{0, 0};
    DPoint reqScale{1, 1};
    ISize storedBaseSize{kNoBaseSize, kNoBaseSize};
    DPoint scale{1, 1};
    DPoint offset{0, 0};
    std::vector<std::unique_ptr<DrawItemWO>> items;
    std::vector<Decoration*> decorations;

    IRect localRect;
    IRect imageRect;
    Detail::tRegion<int> dirty;
    bool clearBackground = false;
    bool fullClear = false;
    bool drawImages = false;
    bool imageSmaller = false;
    std::vector<sDrawItem> imageList;
    std::vector<sDrawItem> decorationList;
};

} // namespace GPU
} // namespace Ombri
