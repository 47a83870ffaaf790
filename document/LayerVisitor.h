#pragma once
// The visitor over the layer tree. A group's Accept returns at once when `stop`
// is set, calls EnterLayerGroup, visits its children (first to last with
// `forward`, else last to first) while `stop` stays clear, and always calls
// ExitLayerGroup: a visitor that stops still sees the exit of every enclosing group.

namespace Ombri {
namespace Document {

class Layer;
class LayerGroup;
class AdjustLayer;
class RasterLayer;
class ShapesLayer;
class TextLayer;

class LayerVisitor {
public:
    LayerVisitor(bool groupsFirst = false, bool forwardOrder = true) : groupsFirst(groupsFirst), forward(forwardOrder)
    {
    }
    virtual ~LayerVisitor() = default;

    virtual void EnterLayerGroup(const LayerGroup* group);
    virtual void ExitLayerGroup(const LayerGroup* group);
    virtual void VisitLayerGroup(const LayerGroup* group);
    virtual void VisitAdjustLayer(const AdjustLayer* layer);
    virtual void VisitRasterLayer(const RasterLayer* layer);
    virtual void VisitShapesLayer(const ShapesLayer* layer);
    virtual void VisitTextLayer(const TextLayer* layer);
    virtual void VisitLayerDefault(const Layer* layer);

    bool stop = false;
    bool groupsFirst;
    bool forward;
};

} // namespace Document
} // namespace Ombri
