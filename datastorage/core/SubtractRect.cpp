/*
 * Clips b to a first, so the pieces surround a hole inside a and never overlap each other.
 */
#include "datastorage/core/SubtractRect.h"

namespace Ombri {
namespace Detail {

int subtractRect(const RectT<int>& a, const RectT<int>& b, RectT<int> out[4])
{
    if (a.isEmpty() || b.isEmpty() || a == b)
        return 0;
    const RectT<int> I = a.intersected(b);
    if (I.isEmpty()) {
        out[0] = a;
        return 1;
    }
    int n = 0;
    const RectT<int> bands[4] = {
        RectT<int>(a.left, a.top, a.right, I.top),
        RectT<int>(a.left, I.top, I.left, I.bottom),
        RectT<int>(I.right, I.top, a.right, I.bottom),
        RectT<int>(a.left, I.bottom, a.right, a.bottom),
    };
    for (const RectT<int>& band : bands)
        if (!band.isEmpty())
            out[n++] = band;
    return n;
}

} // namespace Detail
} // namespace Ombri
