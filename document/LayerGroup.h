#pragma once
// A group of layers, children kept top first: index 0 is the topmost child, the
// last child the lowest, composited first. The document's root is a group.

#include <vector>

#include "document/Layer.h"

namespace Ombri {
namespace Document {

class LayerGroup : public Layer {
    Q_OBJECT
public:
    LayerGroup();
    LayerGroup(const LayerGroup& o);
    Scriptable* Clone() const override { return new LayerGroup(*this); }

    eLayerType GetLayerType() const override { return ltGroup; }
    int GetContentFlags() const override { return 0; }
    bool IsVisible() const override;
    void DoOpacityBounds(const RectT<int>* changed) const override;
    const shared_ptr<Layer>& GetChild(unsigned id) const override;
    // Detaches every group on the path to the layer, outermost first; the layer's
    // own pointer is returned undetached.
    shared_ptr<Layer>& rwGetChild(unsigned id) override;
    void Accept(LayerVisitor* visitor) const override;

    // Inserts at the index of the direct child with the reference id (after it
    // with imBelow); at index 0 when the reference is 0 or no direct child has it.
    void AddChild(const shared_ptr<Layer>& layer, unsigned referenceId, eInsertMode mode);
    const std::vector<shared_ptr<Layer>>& children() const { return m_children; }
    std::vector<shared_ptr<Layer>>& rwChildren() { return m_children; }

private:
    std::vector<shared_ptr<Layer>> m_children;
};

} // namespace Document
} // namespace Ombri
