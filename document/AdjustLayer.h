#pragma once
// An adjustment layer: a layer without pixels that would carry an adjustment.
// The feature is switched off; readers of the tree accept the kind.

#include "document/Adjustment.h"
#include "document/Layer.h"

namespace Ombri {
namespace Document {

class AdjustLayer : public Layer {
    Q_OBJECT
public:
    AdjustLayer();
    AdjustLayer(const AdjustLayer& o);
    Scriptable* Clone() const override { return new AdjustLayer(*this); }
    void* MakePropertyUI(const void* context) const override;

    eLayerType GetLayerType() const override { return ltAdjust; }
    int GetContentFlags() const override { return 0; }
    void Translate(const PointT<int>& delta, const SizeT<int>& size, BufferMgr& buffers,
                   XFormStrategy flags) override;
    void DoOpacityBounds(const RectT<int>* changed) const override;
    void InitValidation(const DocumentData* document, bool onlyIfNeeded) const override;
    void Accept(LayerVisitor* visitor) const override;

    const shared_ptr<Adjustment>& adjustment() const { return m_adjustment; }
    void SetAdjustment(const shared_ptr<Adjustment>& adjustment) { m_adjustment = adjustment; }

private:
    mutable shared_ptr<Adjustment> m_adjustment;
};

} // namespace Document
} // namespace Ombri
