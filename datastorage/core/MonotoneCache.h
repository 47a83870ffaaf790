#pragma once
// The process-wide cache that makes every constant tile of one element size and
// one value the same shared object. Every operation runs under one recursive
// mutex, which is always taken after a channel's spin lock, never before it.

#include "datastorage/core/SmartPtr.h"
#include "datastorage/core/TileDescriptor.h"

namespace Ombri {
namespace DataStorage {

class MonotoneCache {
public:
    // The largest element size a tile can have.
    static constexpr int kMaxElementSize = 255;
    // The cache trims unused entries when it holds more than this many.
    static constexpr int kTrimThreshold = 100;

    // Makes `out` the shared constant tile of that element size and value (a null
    // value means zero), creating and caching it when missing.
    static void getMonotone(SmartPtr<TileDescriptor>& out, int elementSize, const void* value);
    // `tile` must be constant. When the cache holds a tile of the same size and
    // value, `tile` is replaced by it; otherwise `tile` itself enters the cache.
    static void cacheMonotone(SmartPtr<TileDescriptor>& tile, int elementSize);
    // Number of cached tiles.
    static int size();
};

} // namespace DataStorage
} // namespace Ombri
