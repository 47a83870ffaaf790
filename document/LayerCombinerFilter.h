#pragma once
// The Blend If ranges of a layer: one range for the layer's own brightness and
// one for the pixels below, each as four points (black low/high, white low/high).

#include <array>

#include "datastorage/core/RefCounted.h"

namespace Ombri {
namespace Document {

class LayerCombinerFilter : public RefCounted<MultiThreadedLocks> {
public:
    using Range = std::array<int, 4>;
    LayerCombinerFilter() = default;
    LayerCombinerFilter(const Range& self, const Range& below) : m_self(self), m_below(below) {}

    const Range& selfRange() const { return m_self; }
    const Range& belowRange() const { return m_below; }
    void SetSelfRange(const Range& r) { m_self = r; }
    void SetBelowRange(const Range& r) { m_below = r; }

private:
    Range m_self{{0, 0, 255, 255}};
    Range m_below{{0, 0, 255, 255}};
};

} // namespace Document
} // namespace Ombri
