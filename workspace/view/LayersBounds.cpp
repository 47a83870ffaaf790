/*
 * Walks the layer tree from the document's root and gathers the rectangles that visible layers
 * occupy in document coordinates. Collect starts the walk, walk descends into groups, and add
 * turns one layer into at most one rectangle appended to m_rects. Because m_rects is a member,
 * Collect empties it first so that repeated calls do not accumulate.
 */
#include "workspace/view/LayersBounds.h"

#include <algorithm>

#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"

namespace Ombri {
namespace Document {

bool LayersBounds::leftOut(unsigned id) const
{
    return std::find(m_leaveOut.ids.begin(), m_leaveOut.ids.end(), id) != m_leaveOut.ids.end();
}

void LayersBounds::add(const Layer* layer)
{
    RectT<int> bounds;
    if (m_planeBounds) {
        const auto* raster = dynamic_cast<const RasterLayer*>(layer);
        if (raster && raster->plane())
            bounds = RectT<int>(raster->plane()->size);
    } else {
        bounds = layer->OpacityBounds();
    }
    if (bounds.isEmpty())
        return;
    // Widened to 64 bits before the offset is added: an edge at 2000000000 moved by 500000000
    // would not fit in an int.
    RectT<int64_t> r(int64_t(bounds.left) + layer->offset().x, int64_t(bounds.top) + layer->offset().y,
                     int64_t(bounds.right) + layer->offset().x, int64_t(bounds.bottom) + layer->offset().y);
    if (m_clipByMask && layer->hasMask()) {
        const RectT<int> mask = layer->MaskOpacityBounds();
        const RectT<int64_t> m(int64_t(mask.left) + layer->maskOffset().x, int64_t(mask.top) + layer->maskOffset().y,
                               int64_t(mask.right) + layer->maskOffset().x,
                               int64_t(mask.bottom) + layer->maskOffset().y);
        r.intersect(m);
    }
    if (r.isEmpty())
        return;
    m_rects.emplace_back(double(r.left), double(r.top), double(r.right), double(r.bottom));
}

void LayersBounds::walk(const LayerGroup* group)
{
    for (const shared_ptr<Layer>& child : group->children()) {
        const Layer* layer = child.get();
        if (!layer || !layer->IsVisible() || leftOut(layer->id()))
            continue;
        add(layer);
        if (layer->GetLayerType() == ltGroup)
            walk(static_cast<const LayerGroup*>(layer));
    }
}

std::vector<RectT<double>> LayersBounds::Collect(const DocumentData& document)
{
    m_rects.clear();
    if (document.root())
        walk(document.root().get());
    const SizeT<int> size = document.size();
    // In an 800 by 600 document a lone rectangle (0, 0, 800, 600) is dropped, but beside a second
    // one it stays.
    if (m_rects.size() == 1 && m_rects.front() == RectT<double>(0, 0, size.width, size.height))
        m_rects.clear();
    return m_rects;
}

} // namespace Document
} // namespace Ombri
