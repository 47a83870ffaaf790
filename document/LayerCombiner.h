#pragma once
// The blend mode and opacity of a layer (the compositing itself comes with the
// blend modes).

#include "document/Scriptable.h"

namespace Ombri {
namespace Document {

class LayerCombiner : public Scriptable {
    Q_OBJECT
public:
    LayerCombiner(int mode = 0, float opacity = 1.0f);
    LayerCombiner(const LayerCombiner& o);
    Scriptable* Clone() const override { return new LayerCombiner(*this); }

    int mode() const { return m_mode; }
    float opacity() const { return m_opacity; }
    void SetMode(int mode) { m_mode = mode; }
    void SetOpacity(float opacity) { m_opacity = opacity; }

private:
    int m_mode;
    float m_opacity;
};

} // namespace Document
} // namespace Ombri
