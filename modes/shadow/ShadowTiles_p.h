#pragma once
// The tile walk of the Smart Correction passes: the 64 x 64 tiles a rectangle
// touches, row by row and left to right, one progress step per tile and a stop
// after the tile in which the cancel flag was found set.

#include <algorithm>

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/ProgressData.h"

namespace Ombri {
namespace Document {
namespace Filters {
namespace ShadowTiles {

// The number of tiles `rect` touches, at least one.
inline long long tileCount(const RectT<int>& rect)
{
    if (rect.isEmpty())
        return 1;
    const long long cols = (static_cast<long long>(rect.right) + 63) / 64 - rect.left / 64;
    const long long rows = (static_cast<long long>(rect.bottom) + 63) / 64 - rect.top / 64;
    return std::max(1LL, cols) * std::max(1LL, rows);
}

inline int clampedCount(long long n)
{
    return static_cast<int>(std::min<long long>(n, 0x7fffffff));
}

// Calls fn(tile index, part of the tile inside rect) for every tile of
// `rect` clipped to `size`. False when it stopped for the cancel flag.
template <class Fn>
bool walk(const SizeT<int>& size, const RectT<int>& rect, DataStorage::BaseProgressData* progress, Fn&& fn)
{
    const RectT<int> r = rect.intersected(RectT<int>(size));
    if (r.isEmpty() || r.left < 0 || r.top < 0)
        return !(progress && progress->cancel.load());
    const int across = (size.width + 63) / 64;
    for (int ty = r.top / 64; ty <= (r.bottom - 1) / 64; ++ty)
        for (int tx = r.left / 64; tx <= (r.right - 1) / 64; ++tx) {
            if (progress)
                progress->step();
            const RectT<int> part = RectT<int>(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64).intersected(r);
            fn(tx + ty * across, part);
            if (progress && progress->cancel.load())
                return false;
        }
    return true;
}

} // namespace ShadowTiles
} // namespace Filters
} // namespace Document
} // namespace Ombri
