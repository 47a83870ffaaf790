#pragma once
// The payload of an adjustment layer. The feature is switched off: no kind of
// adjustment exists, the class is here because the layer tree names it.

#include "datastorage/core/Channel.h"
#include "document/Scriptable.h"

namespace Ombri {
namespace Document {

class Adjustment : public Scriptable {
    Q_OBJECT
public:
    Adjustment() = default;
    Adjustment(const Adjustment& o) : Scriptable(o) {}
    // Whether the adjustment works in that colour space.
    virtual bool CompatibleColorSpace(DataStorage::ColorSpace) const { return true; }
    // Back to the default parameters.
    virtual void Reset() {}
};

} // namespace Document
} // namespace Ombri
