#pragma once
// A layer of pixels: one pixel plane placed at the layer offset. A plane without
// an Alpha channel is opaque over its whole rectangle.

#include "datastorage/planes/PixelPlane.h"
#include "document/Layer.h"

namespace Ombri {
namespace Document {

class RasterLayer : public Layer {
    Q_OBJECT
public:
    using PlanePtr = SharedPtr<DataStorage::PixelPlane>;

    RasterLayer();
    RasterLayer(const RasterLayer& o);
    Scriptable* Clone() const override { return new RasterLayer(*this); }

    eLayerType GetLayerType() const override { return ltRaster; }
    int GetContentFlags() const override { return 11; }
    void Translate(const PointT<int>& delta, const SizeT<int>& size, BufferMgr& buffers,
                   XFormStrategy flags) override;
    void Transform(const Layer* source, const sDocXForm& xform, const SizeT<int>& size, BufferMgr& buffers,
                   XFormStrategy flags, DataStorage::ProgressData* progress) override;
    void DoOpacityBounds(const RectT<int>* changed) const override;
    const DataStorage::PixelPlane& RasterPlane() const override;
    void InitValidation(const DocumentData* document, bool onlyIfNeeded) const override;
    void ApplyMask() override;
    void Accept(LayerVisitor* visitor) const override;

    const PlanePtr& plane() const { return m_plane; }
    // A plane of zero width or height is dropped.
    void SetPlane(const PlanePtr& plane);
    // Marks the bounds stale and hands out the pointer; the caller detaches the
    // plane before changing it.
    PlanePtr& rwPlane();

private:
    mutable PlanePtr m_plane;
};

} // namespace Document
} // namespace Ombri
