#pragma once
// The draw item that shows a connected pyramid in a viewport: it picks the
// pyramid level for the zoom, keeps the visible nodes of that level uploaded
// through a texture grid and draws them with the render pass of its effect.

#include "datastorage/core/ChannelSet.h"
#include "gpu/DrawItem.h"
#include "gpu/TextureGrid.h"

namespace Ombri {
namespace DataStorage {
class DataPyramid;
}
namespace GPU {

// Draws the filled nodes of a grid that meet `region` with the render pass of
// an effect (MainPlane over the transparency pattern, Ants as an inverted
// mask); an effect outside 0 to 9 draws nothing.
void DrawGridNodes(FastViewport* viewport, cTextureGrid& grid, int effect, float opacity,
                   const Detail::tRegion<int>& region);

class VirtualImage : public DrawItemWO {
public:
    VirtualImage(FastViewport* viewport, DataStorage::DataPyramid* pyramid, const Detail::PointT<double>& offset,
                 DataView::DrawEffect effect, float opacity);
    ~VirtualImage() override;

    bool AddDirtyBackgroundGPU(FastViewport* viewport, Detail::tRegion<int>& dirty, const Detail::RectT<int>& clip,
                               bool animationTick, int& animationRequests) override;
    bool CanPaintGPU(const Detail::tRegion<int>& region) const override;
    void PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region) override;
    bool IsResourcesGPU() const override;
    void CleanupGPU(FastViewport* viewport) override;

    QObject* Object() const override;
    Detail::PointT<double> BaseOffset() const override { return offset; }
    void SetBaseOffset(const Detail::PointT<double>& d) override;
    DataView::DrawEffect DrawEffect() const override { return DataView::DrawEffect(effect); }
    void SetDrawEffect(DataView::DrawEffect e) override;
    float Opacity() const override { return opacity; }
    void SetOpacity(float o) override { opacity = o; }
    bool IsVisible() const override { return visible; }
    void SetVisible(bool v) override { visible = v; }
    DataStorage::ChannelSet ChannelsFilter() const override { return channels; }
    void SetChannelsFilter(const DataStorage::ChannelSet& c) override { channels = c; }
    bool DirectCopy() const override;
    void MarkFullDirty(int transaction) override;
    void MarkPartialDirty(int transaction) override;

    DataStorage::DataPyramid* Pyramid() const { return pyramid; }
    const Detail::RectT<int>& CoveredRect() const { return covered; }
    cTextureGrid& Grid() { return grid; }
    // The residual zoom factor of the last prepared frame (the zoom left to
    // apply to the chosen level).
    double ResidualScale() const { return residual; }

private:
    void checkOffset();

    DataStorage::DataPyramid* pyramid;
    // The pyramid as a QObject, taken while it lives: its destroyed signal
    // is matched against it after the pyramid part is gone.
    QObject* object;
    DataStorage::ChannelSet channels;
    Detail::PointT<double> offset;
    int effect;
    float opacity;
    cTextureGrid grid;
    bool visible = true;
    Detail::RectT<int> covered;
    double residual = 1.0;
};

} // namespace GPU
} // namespace Ombri
