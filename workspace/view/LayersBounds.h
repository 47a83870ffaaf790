#pragma once
// The rectangles of the visible layers that the image window snaps to: each
// visible layer's opacity bounds at its offset (clipped by its mask's bounds),
// groups with their own rectangle and their contents; hidden and left-out
// groups skipped whole. One rectangle covering the whole document is none.

#include <vector>

#include "datastorage/core/Geometry.h"
#include "document/ActiveLayers.h"

namespace Ombri {
namespace Document {

class DocumentData;
class Layer;
class LayerGroup;

class LayersBounds {
public:
    LayersBounds(const ActiveLayers& leaveOut, bool planeBounds, bool clipByMask)
        : m_leaveOut(leaveOut), m_planeBounds(planeBounds), m_clipByMask(clipByMask)
    {
    }

    std::vector<RectT<double>> Collect(const DocumentData& document);

private:
    void walk(const LayerGroup* group);
    void add(const Layer* layer);
    bool leftOut(unsigned id) const;

    ActiveLayers m_leaveOut;
    bool m_planeBounds;
    bool m_clipByMask;
    std::vector<RectT<double>> m_rects;
};

} // namespace Document
} // namespace Ombri
