#pragma once
// The draw item of a pyramid connected with the Ants effect: the outline of
// its mask as marching ants, mapped into the view whenever the view changes
// and reported dirty on every paint so that the pattern moves.

#include "datastorage/core/ChannelSet.h"
#include "gpu/DrawItem.h"
#include "gpu/VectorSelection.h"

namespace Ombri {
namespace DataStorage {
class DataPyramid;
}
namespace GPU {

// Draws the poly groups of an outline that meet `region` as marching ants.
void PaintOutline(FastViewport* viewport, cVectorSelection& outline, const Detail::tRegion<int>& region);

class SelectionDI : public DrawItemWO {
public:
    SelectionDI(FastViewport* viewport, DataStorage::DataPyramid* pyramid, const Detail::PointT<double>& offset);

    bool AddDirtyBackgroundGPU(FastViewport* viewport, Detail::tRegion<int>& dirty, const Detail::RectT<int>& clip,
                               bool animationTick, int& animationRequests) override;
    bool CanPaintGPU(const Detail::tRegion<int>& region) const override;
    void PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region) override;
    bool IsResourcesGPU() const override { return false; }
    void CleanupGPU(FastViewport*) override {}

    QObject* Object() const override { return object; }
    Detail::PointT<double> BaseOffset() const override { return offset; }
    void SetBaseOffset(const Detail::PointT<double>& d) override { offset = d; }
    DataView::DrawEffect DrawEffect() const override { return DataView::Ants; }
    void SetDrawEffect(DataView::DrawEffect) override {}
    float Opacity() const override { return 1.0f; }
    void SetOpacity(float) override {}
    bool IsVisible() const override { return visible; }
    void SetVisible(bool v) override { visible = v; }
    DataStorage::ChannelSet ChannelsFilter() const override { return channels; }
    void SetChannelsFilter(const DataStorage::ChannelSet& c) override { channels = c; }
    bool DirectCopy() const override { return true; }
    void MarkFullDirty(int transaction) override;
    void MarkPartialDirty(int transaction) override;

    // The outline's bounds in the pyramid's image pixels.
    Detail::RectT<double> LocalBounds() const { return outline.GroupsBounds(); }
    bool IsReady() const { return ready; }
    const cVectorSelection& Outline() const { return outline; }

private:
    DataStorage::DataPyramid* pyramid;
    // The pyramid as a QObject, taken while it lives (see VirtualImage).
    QObject* object;
    DataStorage::ChannelSet channels;
    Detail::PointT<double> offset;
    bool visible = true;
    bool ready = false;
    cVectorSelection outline;
};

} // namespace GPU
} // namespace Ombri
