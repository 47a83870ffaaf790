/*
 * Manages the lifetime of one tile buffer and remembers whether all its samples are equal.
 * References and locks are counted separately, but each also adds to m_holds, and the tile deletes
 * itself when that sum reaches zero. The monotone answer is found by scanning the buffer on demand
 * and kept in m_state, with small elements also cached in m_value. Locks here only count; they
 * never wait.
 */
#include "datastorage/core/TileDescriptor.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace Ombri {
namespace DataStorage {

TileDescriptor::TileDescriptor(int elementSize) : m_elementSize(static_cast<uint8_t>(elementSize))
{
    // elementSize * 4096 is always a multiple of the 64-byte alignment.
    size_t bytes = static_cast<size_t>(elementSize) * kTileSamples;
    // A zero size still gets 64 bytes, because aligned_alloc may return null for an empty request,
    // which would look like a failure.
    m_buffer = static_cast<unsigned char*>(std::aligned_alloc(64, bytes == 0 ? 64 : bytes));
    if (!m_buffer)
        throw std::bad_alloc();
}

TileDescriptor::~TileDescriptor()
{
    std::free(m_buffer);
}

void TileDescriptor::addRef() const noexcept
{
    // The hold goes up before the reference count, and release lowers them in the opposite order,
    // so m_holds covers every counted reference.
    m_holds.fetch_add(1, std::memory_order_relaxed);
    m_refCount.fetch_add(1, std::memory_order_acq_rel);
}

void TileDescriptor::release() const noexcept
{
    m_refCount.fetch_sub(1, std::memory_order_acq_rel);
    // This must come last, since it may delete the object.
    dropHold();
}

void TileDescriptor::addRefs(int count) const noexcept
{
    m_holds.fetch_add(count, std::memory_order_relaxed);
    m_refCount.fetch_add(count, std::memory_order_acq_rel);
}

void TileDescriptor::releaseRefs(int count) const noexcept
{
    m_refCount.fetch_sub(count, std::memory_order_acq_rel);
    // fetch_sub returns the previous value, so equality with count means these were the last
    // holds. With 3 references and one lock, releaseRefs(3) sees 4 and the tile survives until
    // unlock.
    if (m_holds.fetch_sub(count, std::memory_order_acq_rel) == count)
        delete this;
}

void TileDescriptor::lock(int which) const noexcept
{
    // A locked tile outlives its last reference because the lock has a hold of its own.
    m_holds.fetch_add(1, std::memory_order_relaxed);
    if (which == LockWrite)
        m_writeCount.fetch_add(1, std::memory_order_acq_rel);
    else
        m_readCount.fetch_add(1, std::memory_order_acq_rel);
}

void TileDescriptor::unlock(int which) const noexcept
{
    if (which == LockWrite)
        m_writeCount.fetch_sub(1, std::memory_order_acq_rel);
    else
        m_readCount.fetch_sub(1, std::memory_order_acq_rel);
    dropHold();
}

void TileDescriptor::dropHold() const noexcept
{
    if (m_holds.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void TileDescriptor::storeValueFromBuffer() const noexcept
{
    if (m_elementSize <= 4) {
        uint32_t v = 0;
        // Copying four bytes is fine for smaller elements too, as the buffer has at least 64;
        // getMonotoneValue copies back only the element's own bytes.
        std::memcpy(&v, m_buffer, 4);
        m_value.store(v, std::memory_order_relaxed);
    }
}

namespace {

// All `count` elements of `size` bytes equal the first one. Comparing the buffer
// with itself shifted by one element proves that it repeats with that period.
inline bool allEqual(const unsigned char* p, int size, int count)
{
    if (count <= 1)
        return true;
    // With size 2 and count 4, bytes 0..5 are compared with bytes 2..7, which chains each element
    // to the next.
    return std::memcmp(p, p + size, static_cast<size_t>(size) * (count - 1)) == 0;
}

} // namespace

bool TileDescriptor::checkMonotone(int elementSize) const noexcept
{
    int s = m_state.load(std::memory_order_acquire);
    if (s != MonotoneUnknown)
        return s == Monotone;
    // A failed scan leaves the state unknown; monotoneState is what records NotMonotone.
    if (!allEqual(m_buffer, elementSize, kTileSamples))
        return false;
    storeValueFromBuffer();
    // The value is stored before this release store, so a thread that acquires Monotone also sees
    // the matching m_value.
    m_state.store(Monotone, std::memory_order_release);
    return true;
}

bool TileDescriptor::checkMonotone(int elementSize, const RectT<int>& rect) const noexcept
{
    if (m_state.load(std::memory_order_acquire) == Monotone)
        return true;
    if (rect.isEmpty())
        return true;
    // Reduces image coordinates to tile coordinates: left = kTileSize + 3 gives 3. The mask relies
    // on kTileSize being a power of two.
    const int x0 = rect.left & (kTileSize - 1);
    const int y0 = rect.top & (kTileSize - 1);
    const int w = rect.width();
    const int h = rect.height();
    if (x0 + w > kTileSize || y0 + h > kTileSize)
        return false;  // not a rectangle of this tile
    const size_t es = static_cast<size_t>(elementSize);
    const unsigned char* ref = m_buffer + (static_cast<size_t>(y0) * kTileSize + x0) * es;
    // Each row: its first element equals the reference and the row repeats
    // with the period of one element (two comparisons a row, not one a sample).
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = m_buffer + (static_cast<size_t>(y0 + y) * kTileSize + x0) * es;
        if ((y != 0 && std::memcmp(row, ref, es) != 0) || !allEqual(row, elementSize, w))
            return false;
    }
    return true;
}

void TileDescriptor::setMonotone(bool monotone) const noexcept
{
    if (monotone) {
        storeValueFromBuffer();
        m_state.store(Monotone, std::memory_order_release);
    } else {
        m_state.store(NotMonotone, std::memory_order_release);
    }
}

void TileDescriptor::getMonotoneValue(void* out) const noexcept
{
    if (m_elementSize <= 4) {
        uint32_t v = m_value.load(std::memory_order_relaxed);
        std::memcpy(out, &v, m_elementSize);
    } else {
        // Larger elements have no cached copy and come from the buffer, held for the duration of
        // the copy.
        lock(LockRead);
        std::memcpy(out, m_buffer, m_elementSize);
        unlock(LockRead);
    }
}

int TileDescriptor::monotoneState() const noexcept
{
    int s = m_state.load(std::memory_order_acquire);
    if (s != MonotoneUnknown)
        return s;
    lock(LockRead);  // the tile outlives the scan
    int result;
    // Another thread may have settled the state since the first load, which saves the scan.
    if (m_state.load(std::memory_order_acquire) == MonotoneUnknown) {
        if (checkMonotone(m_elementSize)) {
            // Tells the caller that the tile was just found uniform. m_state holds plain Monotone,
            // which later calls return while it stands.
            result = BecameMonotone;
        } else {
            m_state.store(NotMonotone, std::memory_order_release);
            result = NotMonotone;
        }
    } else {
        result = m_state.load(std::memory_order_acquire);
    }
    // The result is already in a local, because this unlock may delete the tile.
    unlock(LockRead);
    return result;
}

} // namespace DataStorage
} // namespace Ombri
