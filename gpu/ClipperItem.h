#pragma once
// A set of rectangles that limits where a decoration is drawn: only inside
// them (inside mode) or only outside them. The viewport draws them into the
// depth buffer through the widget's clip pass before the decorations that use
// it; its own partial-draw mask is a clipper too.

#include <QObject>

#include <memory>
#include <vector>

#include "datastorage/core/AffineTransform.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/Region.h"

namespace Ombri {
namespace GPU {

class FastViewport;
class ClipperItem;

class cClipShape {
public:
    virtual ~cClipShape() = default;
    virtual int ShapeType() const = 0;
    virtual Detail::RectT<double> Bounds() const = 0;
    virtual void UpdateScreenCoord() = 0;
    virtual void PaintGPU(FastViewport* vp) = 0;
};

class cClipShapeArea final : public cClipShape {
public:
    cClipShapeArea(ClipperItem* owner, double left, double top, double right, double bottom);
    int ShapeType() const override { return 0; }
    Detail::RectT<double> Bounds() const override;
    void UpdateScreenCoord() override;
    void PaintGPU(FastViewport* vp) override;

    const Detail::PointT<float>* Corners() const { return corners; }

private:
    ClipperItem* owner;
    double left, top, right, bottom;
    Detail::PointT<float> corners[5];
};

class ClipperItem : public QObject {
    Q_OBJECT
public:
    enum Flags {
        Inside = 0x001,
        UnderConstruction = 0x002,
        ScreenBoundsStale = 0x004,
        CornersStale = 0x008,
        PartialDrawMask = 0x400,
    };

    ClipperItem();
    ~ClipperItem() override;

    void BeginConstruct(bool inside);
    // Columns left to lastX and rows top to lastY, inclusive.
    void SetArea(double left, double top, double lastX, double lastY);
    void EndConstruct();
    void SetTransform(const tAffineTransform<double>& transform);
    const tAffineTransform<double>& Transform() const { return transform; }

    int GetFlags() const { return flags; }
    const Detail::RectT<double>& AreaBounds() const { return areaBounds; }
    Detail::RectT<double> ScreenBounds() const;
    const std::vector<std::unique_ptr<cClipShape>>& Areas() const { return areas; }

    // Unites the screen area the clip affects into `dirty`.
    virtual void GetDirtyBackground(Detail::RectT<int>& dirty, const Detail::RectT<int>& clip);
    virtual void PaintGPU(FastViewport* vp, const Detail::tRegion<int>& region);

signals:
    void Invalidate();

protected:
    int flags = ScreenBoundsStale | CornersStale;
    Detail::RectT<double> areaBounds;
    mutable Detail::RectT<double> screenBounds;
    tAffineTransform<double> transform;
    std::vector<std::unique_ptr<cClipShape>> areas;
};

} // namespace GPU
} // namespace Ombri
