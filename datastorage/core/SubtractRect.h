#pragma once
// The pieces of one rectangle not covered by another.

#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace Detail {

// Writes the parts of a not covered by b into out and returns their count.
// 0 when a or b is empty or b covers a; 1 with out[0] = a when they do not
// overlap; otherwise, with I = a ∩ b, the non-empty ones of these bands in this
// order: above I over a's width, left of I on I's rows, right of I on I's rows,
// below I over a's width.
int subtractRect(const RectT<int>& a, const RectT<int>& b, RectT<int> out[4]);

} // namespace Detail
} // namespace Ombri
