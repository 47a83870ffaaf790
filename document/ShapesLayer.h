#pragma once
// A layer whose pixels are rendered from vector shapes (Shapes.h) with a fill
// (none, a solid colour or a gradient) and an optional stroke. The rendered
// pixels live in the holder's raster plane, which the compositor reads like a
// raster layer's plane. The holder is shared copy-on-write: undo snapshots share
// it, every writer detaches it first and marks the opacity bounds stale.
//
// Rendering paints with QPainter (antialiased) into scratch images, chunk by
// chunk on a few worker threads, and writes the chunks into the plane. A gradient fill paints
// its coverage first and takes the gradient through it; the stroke is painted
// in a second pass into the pool's stroke plane and composited on top.

#include <QImage>

#include <vector>

#include "datastorage/colorbridge/ColorExchange.h"
#include "datastorage/core/Region.h"
#include "datastorage/planes/PixelPlane.h"
#include "document/GradientData.h"
#include "document/Layer.h"
#include "document/Shapes.h"

namespace Ombri {
namespace Document {

class ShapesLayer : public Layer {
    Q_OBJECT
public:
    enum eFillMode : int { fmNone = 0, fmSolid = 1, fmGradient = 2 };

    struct sShapeProperties {
        int fillMode = fmSolid;
        DataStorage::ColorExchange fillColor;
        DataStorage::GradientData gradient;
        DataStorage::GradientOverlayPolar gradientParams;
        bool alignWithLayer = true;
        int strokeMode = 0;
        int strokeStyle = 1;  // Qt::PenStyle; 6 uses the dash pattern
        std::vector<float> dashPattern;
        int capStyle = 0;     // Qt::PenCapStyle
        int joinStyle = 0;    // Qt::PenJoinStyle
        int strokeWidth = 1;
        DataStorage::ColorExchange strokeColor;
        int strokeOpacity = 100;

        sShapeProperties();
        // What a change of the record can show: a field that the modes leave
        // unused (the fill colour without a fill, the stroke colour without a
        // stroke) is not compared.
        bool IsEqual(const sShapeProperties& o) const;
    };

    class sDataHolder : public RefCounted<MultiThreadedLocks> {
    public:
        sDataHolder();
        sDataHolder(const sDataHolder& o);
        sDataHolder& operator=(const sDataHolder&) = delete;

        // The stroke margin in pixels.
        int ExtraBounds() const;
        RectT<int> BoundsBox(BufferMgr& pool) const;
        sDocXForm GetXForm(BufferMgr& pool, const PointT<int>& origin) const;
        // Renders `region` (raster coordinates; empty: the whole raster). `out`
        // receives what changed, painted or cleared. A render target beyond the
        // image limits is refused with a critical log and the plane kept.
        // `threads` workers (0: as many as the processor has, at most 8) paint
        // the chunks and take the gradient through them; the samples are those
        // of one worker (the gradient's dither aside, drawn anew each time).
        void UpdateRasterPlane(const Ombri::Detail::tRegion<int>& region, const SizeT<int>& documentSize,
                               const PointT<int>& offset, BufferMgr& pool, Ombri::Detail::tRegion<int>* out,
                               int threads = 0);

        SharedPtr<Shapes> shapes;
        sShapeProperties properties;
        DataStorage::PixelPlane plane;
    };
    using DataHolderPtr = SharedPtr<sDataHolder>;

    ShapesLayer();
    ShapesLayer(const ShapesLayer& o);
    Scriptable* Clone() const override { return new ShapesLayer(*this); }
    // The shapes panel, made through the factory the view side registers.
    void* MakePropertyUI(const void* context) const override;
    eLayerType GetLayerType() const override { return ltShapes; }
    int GetContentFlags() const override { return 6; }
    void Translate(const PointT<int>& delta, const SizeT<int>& size, BufferMgr& buffers,
                   XFormStrategy flags) override;
    sDocXForm GetXForm(BufferMgr& buffers, bool withOffset) const override;
    void Transform(const Layer* source, const sDocXForm& xform, const SizeT<int>& size, BufferMgr& buffers,
                   XFormStrategy flags, DataStorage::ProgressData* progress) override;
    void DoOpacityBounds(const RectT<int>* changed) const override;
    const DataStorage::PixelPlane& RasterPlane() const override;
    void InitValidation(const DocumentData* document, bool onlyIfNeeded) const override;
    void Accept(LayerVisitor* visitor) const override;

    const DataHolderPtr& dataHolder() const { return m_holder; }
    void SetDataHolder(const DataHolderPtr& holder);
    // Marks the bounds stale and hands out the pointer; the caller detaches it.
    DataHolderPtr& rwDataHolder();

private:
    mutable DataHolderPtr m_holder;
};

// Re-anchors a shapes layer: the collection's box starts at the stroke margin,
// and the layer offset follows the margin-padded box through `form`.
void UpdateShapeLayerOffset(ShapesLayer::sDataHolder* holder, Layer* layer, const sDocXForm& form,
                            Scriptable::BufferMgr& pool);

// The chunks a render target is painted in: at most 2048 pixels a side, the
// last ones of a row or column partial.
SizeT<int> ShapesChunkSize(const SizeT<int>& target);

// The calling thread's scratch image (premultiplied or not): it only grows, each
// side kept within 256 to 2048.
QImage* GetTextPaintStorage(const SizeT<int>& size, bool premultiplied);

namespace PrivateText {
// The thread's scratch image itself.
struct cTextPaintStorage : QImage {
};
void clear4(unsigned char* pixels, int x, int y, int width, int height, int bytesPerLine);
}

namespace Private {

// The render cache of one buffer pool, shared by every shapes layer it renders.
struct sShapesLayerCache : public RefCounted<MultiThreadedLocks> {
    DataStorage::GradientData gradient[2];
    DataStorage::GradientOverlayPolar params[2];
    DataStorage::PixelPlane gradientPlane[2];
    // How far into its plane each gradient is drawn (below 64 each way).
    PointT<int> gradientShift[2];
    // Whether each gradient's alpha is full throughout: nothing to multiply in.
    bool gradientOpaque[2] = {false, false};
    DataStorage::PixelPlane strokePlane;
    DataStorage::ColorExchange strokeColor{DataStorage::ColorSpace::RGB};
};

sShapesLayerCache* _GetShapesLayerCache_(Scriptable::BufferMgr& pool);

} // namespace Private

} // namespace Document
} // namespace Ombri
