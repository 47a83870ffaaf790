/*
 * Keeps one shared tile per element size and constant value in a multimap, so that equal constant
 * tiles can be compared and stored as one object. A request by value looks the tile up and builds
 * it on a miss, while a tile already found constant is either swapped for the cached one or
 * becomes the cached one. Both paths go through the same key and lookup, and the map's own
 * reference keeps a tile alive until a trim finds no other holder.
 */
#include "datastorage/core/MonotoneCache.h"

#include <mutex>

#include <cstring>
#include <map>

#include "utils/FillBySample.h"

namespace Ombri {
namespace DataStorage {

namespace {

// Stands in for a null value pointer.
const unsigned char kZeroValue[256] = {};

// The key holds the whole sample for sizes 1 and 2 and the low three bytes for
// larger sizes; the low byte tells the element size apart.
uint32_t keyOf(int elementSize, const void* value)
{
    uint32_t word = 0;
    switch (elementSize) {
    case 1:
        word = *static_cast<const uint8_t*>(value);
        break;
    case 2: {
        uint16_t v;
        std::memcpy(&v, value, 2);
        word = v;
        break;
    }
    default:
        // Never read beyond a sample shorter than 4 bytes.
        std::memcpy(&word, value, elementSize < 4 ? static_cast<size_t>(elementSize) : 4u);
        break;
    }
    // The shift drops the top byte of a four-byte word, so 0xAABBCCDD at size 4 gives 0xBBCCDD04,
    // while the two-byte value 0x1234 gives 0x123402 and loses nothing.
    return (word << 8) + static_cast<uint32_t>(elementSize & 0xFF);
}

struct Entry {
    int elementSize;
    SmartPtr<TileDescriptor> tile;
};

class cMonotoneCache {
public:
    // First entry for (size, value), or end.
    std::multimap<uint32_t, Entry>::iterator find(int elementSize, const void* value)
    {
        const uint32_t key = keyOf(elementSize, value);
        auto range = m_map.equal_range(key);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second.elementSize != elementSize)
                continue;
            // An equal key proves an equal value only up to two bytes. Larger samples that differ
            // past the key's bytes share a key, so the full sample is compared below.
            if (elementSize <= 2)
                return it;
            unsigned char cached[MonotoneCache::kMaxElementSize + 1];
            it->second.tile->getMonotoneValue(cached);
            if (std::memcmp(cached, value, static_cast<size_t>(elementSize)) == 0)
                return it;
        }
        return m_map.end();
    }

    void getMonotone(SmartPtr<TileDescriptor>& out, int elementSize, const void* value)
    {
        auto it = find(elementSize, value);
        if (it != m_map.end()) {
            out = it->second.tile;
            return;
        }
        SmartPtr<TileDescriptor> tile(new TileDescriptor(elementSize));
        tile->lock(TileDescriptor::LockWrite);
        fillBySample(tile->data(), value, elementSize, TileDescriptor::kTileSamples);
        // The flag is set under the write lock and before the tile enters the map, so no other
        // thread can get it half filled.
        tile->setMonotone(true);
        tile->unlock(TileDescriptor::LockWrite);
        m_map.emplace(keyOf(elementSize, value), Entry{elementSize, tile});
        out = tile;
    }

    void cacheMonotone(SmartPtr<TileDescriptor>& tile, int elementSize)
    {
        unsigned char value[MonotoneCache::kMaxElementSize + 1];
        tile->getMonotoneValue(value);
        auto it = find(elementSize, value);
        if (it != m_map.end()) {
            tile = it->second.tile;
            return;
        }
        // Trimming comes before the insert and runs once 101 entries are held. Tiles in use
        // survive it, so the map can stay above the threshold.
        if (m_map.size() > static_cast<size_t>(MonotoneCache::kTrimThreshold))
            trim();
        m_map.emplace(keyOf(elementSize, value), Entry{elementSize, tile});
    }

    int size() const { return static_cast<int>(m_map.size()); }

private:
    // Drops the tiles that only the cache still holds.
    void trim()
    {
        for (auto it = m_map.begin(); it != m_map.end();) {
            // A count of 1 is the map's own reference.
            if (it->second.tile->refCount() == 1)
                it = m_map.erase(it);
            else
                ++it;
        }
    }

    std::multimap<uint32_t, Entry> m_map;
};

// std::recursive_mutex rather than Qt's: the thread sanitizer sees its locking.
std::recursive_mutex g_cacheMutex;

cMonotoneCache& instance()
{
    static cMonotoneCache cache;
    return cache;
}

} // namespace

void MonotoneCache::getMonotone(SmartPtr<TileDescriptor>& out, int elementSize, const void* value)
{
    std::lock_guard<std::recursive_mutex> lock(g_cacheMutex);
    // The zero block's 256 bytes cover the largest element size, 255.
    instance().getMonotone(out, elementSize, value ? value : kZeroValue);
}

void MonotoneCache::cacheMonotone(SmartPtr<TileDescriptor>& tile, int elementSize)
{
    std::lock_guard<std::recursive_mutex> lock(g_cacheMutex);
    instance().cacheMonotone(tile, elementSize);
}

int MonotoneCache::size()
{
    std::lock_guard<std::recursive_mutex> lock(g_cacheMutex);
    return instance().size();
}

} // namespace DataStorage
} // namespace Ombri
