#pragma once
// One 64x64 tile of samples of one element size, shared by reference between
// channels, with two lock counts that keep it alive while accessors work on it,
// and a record of whether all its samples are bitwise equal ("monotone").
//
// Sample layout: the sample at tile-local (x, y) is element y * 64 + x; the row
// pitch is 64 samples. Edge tiles of a channel whose size is not a multiple of 64
// still hold all 4096 samples.
//
// Lifetime: the tile is freed when its reference count and both lock counts are
// all 0; whichever of release() or unlock() brings the last of them to 0 frees it.

#include <atomic>
#include <cstdint>

#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace DataStorage {

class TileDescriptor {
public:
    static constexpr int kTileSize = 64;
    static constexpr int kTileSamples = kTileSize * kTileSize;

    enum TileLock { LockRead = 0, LockWrite = 1 };

    enum MonotoneState {
        NotMonotone = 0,      // not known to be constant
        Monotone = 1,         // all samples equal; the value field holds the sample (sizes <= 4)
        MonotoneUnknown = 2,  // may be constant; the next state query scans the samples
        BecameMonotone = 3,   // returned only: the query that answered found it constant
    };

    // A varying tile (state 0) with uninitialised samples of elementSize bytes each.
    explicit TileDescriptor(int elementSize);
    ~TileDescriptor();
    TileDescriptor(const TileDescriptor&) = delete;
    TileDescriptor& operator=(const TileDescriptor&) = delete;

    // Reference counting (SmartPtr); the release rule honours open locks.
    void addRef() const noexcept;
    void release() const noexcept;
    // `count` references taken or dropped at once, as many addRef() or release()
    // calls would: a channel's many slots of one shared constant tile pay two
    // atomic operations, not two per slot.
    void addRefs(int count) const noexcept;
    void releaseRefs(int count) const noexcept;
    int refCount() const noexcept { return m_refCount.load(std::memory_order_acquire); }

    // Read and write locks exclude nothing: they keep the tile alive and tell a
    // closing writer whether it is the last one. Any value but LockWrite is a read.
    void lock(int which) const noexcept;
    void unlock(int which) const noexcept;
    int readCount() const noexcept { return m_readCount.load(std::memory_order_acquire); }
    int writeCount() const noexcept { return m_writeCount.load(std::memory_order_acquire); }

    // When the state is not MonotoneUnknown, whether it is Monotone (no sample is
    // read). Otherwise scans all samples; when they are equal the state becomes
    // Monotone and true is returned, else the state stays unknown.
    bool checkMonotone(int elementSize) const noexcept;
    // True at once for a Monotone tile; otherwise whether every sample of the
    // rectangle equals its top-left sample. left/top are taken modulo 64; the
    // state is not changed; an empty rectangle gives true.
    bool checkMonotone(int elementSize, const RectT<int>& rect) const noexcept;
    void setMonotone(bool monotone) const noexcept;
    // Marks the tile as possibly constant: the next state query scans it.
    void markUnknown() const noexcept { m_state.store(MonotoneUnknown, std::memory_order_release); }
    // Writes the constant sample of the tile (meaningful for constant tiles only).
    void getMonotoneValue(void* out) const noexcept;
    // The state, settling MonotoneUnknown by a scan (then BecameMonotone or NotMonotone).
    int monotoneState() const noexcept;
    int state() const noexcept { return m_state.load(std::memory_order_acquire); }

    // Samples: elementSize * 4096 bytes, 64-byte aligned. Owned by the tile.
    unsigned char* data() const noexcept { return m_buffer; }
    int elementSize() const noexcept { return m_elementSize; }

private:
    void dropHold() const noexcept;
    void storeValueFromBuffer() const noexcept;

    mutable std::atomic<int> m_refCount{0};
    mutable std::atomic<int> m_readCount{0};
    mutable std::atomic<int> m_writeCount{0};
    // References plus open locks: the tile is freed by whoever brings it to 0, so
    // a release racing with an unlock frees it exactly once.
    mutable std::atomic<int> m_holds{0};
    mutable std::atomic<uint32_t> m_value{0};
    unsigned char* m_buffer;
    mutable std::atomic<int> m_state{NotMonotone};
    uint8_t m_elementSize;
};

} // namespace DataStorage
} // namespace Ombri
