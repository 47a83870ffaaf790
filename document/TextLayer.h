#pragma once
// A text layer as the layer tree names it (a switched-off feature: no operation
// creates one, readers of the tree accept the kind).

#include "document/Layer.h"

namespace Ombri {
namespace Document {

class TextLayer : public Layer {
    Q_OBJECT
public:
    TextLayer();
    TextLayer(const TextLayer& o) : Layer(o) {}
    Scriptable* Clone() const override { return new TextLayer(*this); }
    eLayerType GetLayerType() const override { return ltText; }
    int GetContentFlags() const override { return 22; }
    void DoOpacityBounds(const RectT<int>* changed) const override;
    void Accept(LayerVisitor* visitor) const override;
};

} // namespace Document
} // namespace Ombri
