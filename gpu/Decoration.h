#pragma once
// Overlay drawings a viewport paints over its images: lists of shapes (lines,
// sets of separate segments, rectangular areas) addressed by identifiers
// their owner chooses, built once, changed by identifier inside an update
// bracket, placed with one transform. Shapes with negative identifiers take
// part in hit tests. A decoration is one draw item to each viewport it is
// connected to; its owner disconnects it before deleting it.

#include <QColor>
#include <QObject>

#include <memory>
#include <vector>

#include "datastorage/core/AffineTransform.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/Region.h"
#include "gpu/DrawItem.h"
#include "gpu/GPUWidget.h"

namespace Ombri {
namespace DataStorage {
class DataPyramid;
class PixelPlane;
}
namespace GPU {

class Decoration;
class ClipperItem;

using DAffineTransform = tAffineTransform<double>;

class cDecoShape {
public:
    cDecoShape(Decoration* owner, int id, bool visible);
    virtual ~cDecoShape() = default;
    // 2 line, 3 line set, 5 area, 7 image.
    virtual int ShapeType() const = 0;
    // In shape coordinates; empty for a hidden shape.
    virtual Detail::RectT<double> Bounds() const = 0;
    virtual void HitTest(const Detail::PointT<double>& p, int type, std::vector<int>& hits) const = 0;
    virtual void UpdateScreenCoord() = 0;
    virtual void PaintGPU(FastViewport* vp, const Detail::tRegion<int>& region) = 0;
    virtual bool MarkFullDirty() { return false; }
    virtual bool IsResourcesGPU() const { return false; }
    virtual void CleanupGPU(FastViewport*) {}
    // Prepares the screen side of the shape for a paint; true while textures
    // are still waiting for upload. Shapes without textures recompute their
    // screen coordinates.
    virtual bool UpdateTexturesGPU(FastViewport*, Detail::tRegion<int>&, const Detail::RectT<int>&)
    {
        UpdateScreenCoord();
        return false;
    }

    Decoration* owner;
    int id;
    bool visible;
    DataView::DrawEffect effect;
    float opacity;
    QColor color;
    DataView::LineStyle style;
    double width;

protected:
    // The shape colour with its alpha multiplied by the shape opacity.
    QColor paintColor() const;
    void paintLines(FastViewport* vp, const Detail::PointT<float>* points, unsigned long count, bool strip,
                    float lineWidth);
};

class cShapeLine final : public cDecoShape {
public:
    cShapeLine(Decoration* owner, int id, bool visible, double x1, double y1, double x2, double y2);
    int ShapeType() const override { return 2; }
    Detail::RectT<double> Bounds() const override;
    void HitTest(const Detail::PointT<double>& p, int type, std::vector<int>& hits) const override;
    void UpdateScreenCoord() override;
    void PaintGPU(FastViewport* vp, const Detail::tRegion<int>& region) override;

    double x1, y1, x2, y2;
    Detail::PointT<float> screen[2];
};

class cShapeLines final : public cDecoShape {
public:
    cShapeLines(Decoration* owner, int id, bool visible, const Detail::PointT<double>* points, unsigned long count);
    int ShapeType() const override { return 3; }
    Detail::RectT<double> Bounds() const override;
    void HitTest(const Detail::PointT<double>& p, int type, std::vector<int>& hits) const override;
    void UpdateScreenCoord() override;
    void PaintGPU(FastViewport* vp, const Detail::tRegion<int>& region) override;
    void SetPoints(const Detail::PointT<double>* points, unsigned long count);

    std::vector<Detail::PointT<double>> points;
    std::vector<Detail::PointT<float>> screen;
};

class cShapeArea final : public cDecoShape {
public:
    cShapeArea(Decoration* owner, int id, bool visible, double left, double top, double right, double bottom,
               bool filled);
    int ShapeType() const override { return 5; }
    Detail::RectT<double> Bounds() const override;
    void HitTest(const Detail::PointT<double>& p, int type, std::vector<int>& hits) const override;
    void UpdateScreenCoord() override;
    void PaintGPU(FastViewport* vp, const Detail::tRegion<int>& region) override;

    bool filled;
    double left, top, right, bottom;
    Detail::PointT<float> screen[5];
};

class Decoration : public QObject, public DrawItemGPU {
    Q_OBJECT
    Q_INTERFACES(Ombri::GPU::DrawItemGPU)
public:
    enum ePriority : int { Priority0 = 0, Priority1 = 1, Priority2 = 2, Priority4 = 4 };
    enum eHitTestType : int { HitArea = 0, HitOutline = 1 };
    enum Flags : int {
        Connected = 0x01,
        UnderConstruction = 0x02,
        UnderUpdate = 0x04,
        Visible = 0x08,
        Shown = 0x10,
        BoundsStale = 0x20,
        GeometryStale = 0x40,
    };

    Decoration();
    ~Decoration() override;

    void BeginConstruct(DataView::DrawEffect effect, float opacity, bool visible, ePriority priority);
    void EndConstruct();
    void BeginUpdate();
    void EndUpdate();
    void SetConnected(bool connected);
    void SetVisible(bool visible);
    Detail::RectT<double> ScreenBounds() const;
    const Detail::RectT<double>& LocalBounds() const { return localBounds; }
    std::vector<int> HitTest(const Detail::PointT<double>& point, eHitTestType type) const;
    bool MarkFullDirty();

    void SetDrawEffect(DataView::DrawEffect effect) { drawEffect = effect; }
    void SetOpacity(float o) { opacity = o; }
    void SetLineColor(const QColor& c) { lineColor = c; }
    void SetLineStyle(DataView::LineStyle s) { lineStyle = s; }
    void SetMagnificationFiltering(bool on) { magFiltering = on; }
    bool MagnificationFiltering() const { return magFiltering; }

    void DrawLine(double x1, double y1, double x2, double y2, bool visible, int id);
    void DrawLines(const Detail::PointT<double>* points, unsigned long count, bool visible, int id);
    void DrawArea(double left, double top, double lastX, double lastY, bool filled, bool visible, int id);
    // Image shapes: the shape holds the plane's or the pyramid's content of
    // `rect` (shared when it is the whole picture), or refers to the caller's
    // pyramid, which must be replaced by UpdateImage before it goes away.
    void DrawImage(const DataStorage::PixelPlane& plane, const Detail::RectT<int>& rect,
                   const Detail::PointT<double>& position, bool visible, int id);
    void DrawImage(const DataStorage::DataPyramid& pyramid, const Detail::RectT<int>& rect,
                   const Detail::PointT<double>& position, bool visible, int id);
    void DrawImage(const DataStorage::DataPyramid* pyramid, const Detail::RectT<int>& rect,
                   const Detail::PointT<double>& position, bool visible, int id);

    void UpdateVisible(int id, bool visible);
    void UpdateOpacity(int id, float opacity);
    void UpdateLineColor(int id, const QColor& colour);
    void UpdateLineStyle(int id, DataView::LineStyle style);
    void UpdateLine(int id, double x1, double y1, double x2, double y2);
    void UpdateLines(int id, const Detail::PointT<double>* points, unsigned long count);
    void UpdateArea(int id, double left, double top, double lastX, double lastY, bool filled);
    void UpdateImage(int id, const DataStorage::PixelPlane& plane, const Detail::RectT<int>& rect,
                     const Detail::PointT<double>& position);
    void UpdateImage(int id, const DataStorage::DataPyramid* pyramid, const Detail::RectT<int>& rect,
                     const Detail::PointT<double>& position);
    // Watches a pyramid an image shape refers to.
    void WatchSource(const QObject* pyramid);

    void SetClipperItem(GPU::ClipperItem* clipper);
    GPU::ClipperItem* ClipperItem() const override { return clipper; }

    bool AddDirtyBackgroundGPU(FastViewport* viewport, Detail::tRegion<int>& dirty, const Detail::RectT<int>& clip,
                               bool animationTick, int& animationRequests) override;
    bool CanPaintGPU(const Detail::tRegion<int>& region) const override;
    void PaintGPU(FastViewport* vp, const Detail::tRegion<int>& region) override;
    bool IsResourcesGPU() const override;
    void CleanupGPU(FastViewport* vp) override;

    int GetFlags() const { return flags; }
    bool IsShown() const { return flags & Shown; }
    bool IsConnectedFlag() const { return flags & Connected; }
    ePriority Priority() const { return priority; }
    const DAffineTransform& Transform() const { return transform; }
    const Detail::RectT<int>& LastRect() const { return lastRect; }
    const std::vector<std::unique_ptr<cDecoShape>>& Shapes() const { return shapes; }
    // Appends a shape made by a caller (the image shapes); under construction only.
    void AddShape(cDecoShape* shape);
    // Marks both caches stale.
    void MarkStale() { flags |= BoundsStale | GeometryStale; }

signals:
    void Repaint(bool full);

public slots:
    void SetTransform(const Ombri::GPU::DAffineTransform& transform);
    void ClipperDestroyed(QObject* pObject);
    void ClipperItemUpdated();
    void ImageSourceDestroyed(QObject* pObject);

private:
    friend class cDecoShape;
    void recomputeShown();
    void recomputeLocalBounds();
    cDecoShape* findShape(int id, int type) const;

    int flags = Visible | BoundsStale | GeometryStale;
    ePriority priority = Priority0;
    Detail::RectT<double> localBounds;
    mutable Detail::RectT<double> screenBounds;
    DAffineTransform transform;
    std::vector<std::unique_ptr<cDecoShape>> shapes;
    DataView::DrawEffect drawEffect = DataView::Overlay;
    float opacity = 1.0f;
    QColor lineColor{0, 0, 0, 255};
    DataView::LineStyle lineStyle = DataView::SolidLine;
    double lineWidth = 1.0;
    bool magFiltering = false;
    Detail::RectT<int> lastRect;
    GPU::ClipperItem* clipper = nullptr;
};

} // namespace GPU
} // namespace Ombri
