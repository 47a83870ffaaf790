#pragma once
// A shapes layer as the layer tree names it: its paths and raster cache come
// with the shapes feature; here it is a layer of its kind without pixels.

#include "document/Layer.h"

namespace Ombri {
namespace Document {

class ShapesLayer : public Layer {
    Q_OBJECT
public:
    ShapesLayer();
    ShapesLayer(const ShapesLayer& o) : Layer(o) {}
    Scriptable* Clone() const override { return new ShapesLayer(*this); }
    eLayerType GetLayerType() const override { return ltShapes; }
    int GetContentFlags() const override { return 6; }
    void DoOpacityBounds(const RectT<int>* changed) const override;
    void Accept(LayerVisitor* visitor) const override;
};

} // namespace Document
} // namespace Ombri
