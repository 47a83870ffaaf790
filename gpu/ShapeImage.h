#pragma once
// The image shape of a decoration: a picture (a plane or a pyramid held by
// the shape, or a pyramid of the caller's it refers to) of which a source
// rectangle is shown at a position in shape coordinates, drawn through a
// texture grid at the level the decoration's transform needs.

#include <memory>

#include "gpu/Decoration.h"
#include "gpu/TextureGrid.h"
#include "gpu/VectorSelection.h"

namespace Ombri {
namespace DataStorage {
class DataPyramid;
class PixelPlane;
}
namespace GPU {

class cShapeImage final : public cDecoShape {
public:
    cShapeImage(Decoration* owner, int id, bool visible, const Detail::PointT<double>& position);
    ~cShapeImage() override;

    // The three ways a decoration makes one: a copy of (or a share in) a
    // plane or a pyramid, or a reference to the caller's pyramid.
    void InitFromPlane(const DataStorage::PixelPlane& plane, const Detail::RectT<int>& rect);
    void InitFromPyramid(const DataStorage::DataPyramid& pyramid, const Detail::RectT<int>& rect);
    void InitFromReference(const DataStorage::DataPyramid* pyramid, const Detail::RectT<int>& rect);

    void SetImage(const DataStorage::PixelPlane& plane, const Detail::RectT<int>& rect,
                  const Detail::PointT<double>& position);
    void SetImage(const DataStorage::DataPyramid* pyramid, const Detail::RectT<int>& rect,
                  const Detail::PointT<double>& position);

    int ShapeType() const override { return 7; }
    Detail::RectT<double> Bounds() const override;
    void HitTest(const Detail::PointT<double>& p, int type, std::vector<int>& hits) const override;
    void UpdateScreenCoord() override {}
    void PaintGPU(FastViewport* vp, const Detail::tRegion<int>& region) override;
    bool MarkFullDirty() override;
    bool IsResourcesGPU() const override;
    void CleanupGPU(FastViewport* vp) override;
    bool UpdateTexturesGPU(FastViewport* vp, Detail::tRegion<int>& dirty, const Detail::RectT<int>& clip) override;

    // The stamp of a content change: a process-wide counter that never gives 0
    // (after -1 comes 1) and wraps from INT_MAX to INT_MIN.
    static int NextTransactionId();
    // Sets the counter's last value (tests).
    static void SetLastTransactionId(int id);

    // The pyramid shown: the caller's when one is referred to, else the own one.
    const DataStorage::DataPyramid* Source() const;
    const DataStorage::DataPyramid* External() const { return external; }
    const QObject* ExternalObject() const { return externalObject; }
    const Detail::RectT<double>& SourceRect() const { return source; }
    const Detail::PointT<double>& Position() const { return position; }
    bool IsReady() const { return ready; }
    cTextureGrid& Grid() { return grid; }
    const cVectorSelection& Outline() const { return outline; }

private:
    void holdPlane(const DataStorage::PixelPlane& plane, const Detail::RectT<int>& rect);
    void holdPyramid(const DataStorage::DataPyramid& pyramid, const Detail::RectT<int>& rect);
    // The Ants effect shows the outline of the picture's mask instead.
    void holdOutline(const DataStorage::PixelPlane* plane, const DataStorage::DataPyramid* pyramid,
                     const Detail::RectT<int>& rect);
    void setExternal(const DataStorage::DataPyramid* pyramid);
    void markGrid();

    std::unique_ptr<DataStorage::DataPyramid> own;
    const DataStorage::DataPyramid* external = nullptr;
    // The referred pyramid as a QObject, taken while it lives: its destroyed
    // signal is matched against it.
    const QObject* externalObject = nullptr;
    bool ready = false;
    Detail::RectT<double> source;
    Detail::PointT<double> position;
    cTextureGrid grid;
    cVectorSelection outline;
};

} // namespace GPU
} // namespace Ombri
