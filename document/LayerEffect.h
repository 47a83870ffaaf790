#pragma once
// A layer effect. The feature is switched off: the layer keeps an always empty
// list of them, the class is here because the tree names it.

#include "document/Scriptable.h"

namespace Ombri {
namespace Document {

class LayerEffect : public Scriptable {
    Q_OBJECT
public:
    enum ePriority { epBelow = 0, epAbove = 1, epInside = 2, epAll = 3 };
    LayerEffect() = default;
    LayerEffect(const LayerEffect& o) : Scriptable(o) {}
    virtual ePriority priority() const { return epBelow; }
};

} // namespace Document
} // namespace Ombri
