#include "datastorage/core/DataChannel.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "utils/FillBySample.h"
#include "utils/Prefetch.h"
#include "datastorage/core/ConvertMemory.h"
#include "datastorage/core/MonotoneCache.h"

namespace Ombri {
namespace DataStorage {

namespace {

constexpr int kT = TileDescriptor::kTileSize;
constexpr int kMaxSample = MonotoneCache::kMaxElementSize + 1;

// Tile range [begin, end) of a coordinate range; an empty range still names its tile.
inline void tileRange(int lo, int hi, int& begin, int& end)
{
    begin = Grid::cellOf(lo);
    end = Grid::cellEnd(hi);
    if (end == begin)
        end = begin + 1;
}

// Whether a sample conversion between the two types exists; logs once when not.
inline bool canConvert(int dstType, int srcType)
{
    unsigned char scratch[1] = {0};
    return convertMemory(scratch, scratch, dstType, srcType, 0);
}

} // namespace

namespace {

// Asks for a tile's descriptor (its counters and state) ahead of the atomic
// operations on it.
inline void prefetchDescriptor(const TileDescriptor* t)
{
    const char* d = reinterpret_cast<const char*>(t);
    prefetchLine(d);
    prefetchLine(d + sizeof(TileDescriptor) - 1);
}

// References to drop, gathered while consecutive ones name the same tile (the
// shared zero tile of a fresh channel, a constant tile) and dropped together:
// one pair of atomic operations for the run instead of one per slot.
class ReleaseBatch {
public:
    ReleaseBatch() = default;
    ReleaseBatch(const ReleaseBatch&) = delete;
    ReleaseBatch& operator=(const ReleaseBatch&) = delete;
    ~ReleaseBatch() { flush(); }

    // Takes over one reference to `tile` (null: nothing).
    void add(TileDescriptor* tile)
    {
        if (tile == m_tile) {
            ++m_count;
            return;
        }
        flush();
        m_tile = tile;
        m_count = tile ? 1 : 0;
    }

    void flush()
    {
        if (m_tile && m_count > 0)
            m_tile->releaseRefs(m_count);
        m_tile = nullptr;
        m_count = 0;
    }

private:
    TileDescriptor* m_tile = nullptr;
    int m_count = 0;
};

} // namespace

// ---------------------------------------------------------------------------
// Construction

DataChannel::DataChannel() = default;

DataChannel::DataChannel(const SizeT<int>& size, int type)
{
    init(size, type);
}

void DataChannel::init(const SizeT<int>& size, int type)
{
    const int es = DataStorage::elementSize(type);
    if (type == 0 || es <= 0 || es > MonotoneCache::kMaxElementSize)
        throw std::runtime_error("DataChannel with element size = 0");
    m_type = type;
    m_elementSize = es;
    m_size = SizeT<int>(std::max(0, size.width), std::max(0, size.height));
    m_tileGrid = SizeT<int>(Grid::cellCount(m_size.width), Grid::cellCount(m_size.height));
    const size_t n = static_cast<size_t>(m_tileGrid.width) * static_cast<size_t>(m_tileGrid.height);
    m_tiles.clear();
    if (n == 0)
        return;
    SmartPtr<TileDescriptor> zero;
    MonotoneCache::getMonotone(zero, m_elementSize, nullptr);
    // Every slot's reference to the shared zero tile taken at once.
    zero->addRefs(static_cast<int>(n));
    m_tiles.reserve(n);
    for (size_t i = 0; i < n; ++i)
        m_tiles.push_back(SmartPtr<TileDescriptor>::adopt(zero.get()));
}

DataChannel::DataChannel(const DataChannel& o)
    : RefCounted<MultiThreadedLocks>(o),
      m_type(o.m_type),
      m_elementSize(o.m_elementSize),
      m_size(o.m_size),
      m_tileGrid(o.m_tileGrid)
{
    SpinLocker lock(o.m_lock);
    m_tiles.reserve(o.m_tiles.size());
    for (int i = 0; i < static_cast<int>(o.m_tiles.size()); ++i) {
        o.readSlot(i);
        m_tiles.push_back(o.m_tiles[static_cast<size_t>(i)]);
    }
}

DataChannel::DataChannel(const DataChannel& o, int type) : RefCounted<MultiThreadedLocks>(o)
{
    if (type == o.m_type) {
        DataChannel plain(o);
        swap(plain);
        return;
    }
    init(o.m_size, type);
    if (!canConvert(type, o.m_type))
        return;  // logged; the copy stays all zero
    unsigned char srcValue[kMaxSample];
    unsigned char dstValue[kMaxSample];
    for (int i = 0; i < tileCount(); ++i) {
        bool constant;
        {
            SpinLocker lock(o.m_lock);
            TileDescriptor* t = o.readSlot(i);
            constant = t->state() == TileDescriptor::Monotone;
            if (constant)
                t->getMonotoneValue(srcValue);
        }
        if (constant) {
            convertMemory(dstValue, srcValue, type, o.m_type, 1);
            tileFill(i, dstValue);
            continue;
        }
        {
            SmartPtr<TileDescriptor> fresh(new TileDescriptor(m_elementSize));
            SpinLocker lock(m_lock);
            m_tiles[static_cast<size_t>(i)] = fresh;
        }
        TileReadWrite w(this, i, TileReadWrite::QuickProbe);
        TileReadOnly r(&o, i);
        convertMemory(w.data, r.data, type, o.m_type, TileDescriptor::kTileSamples);
    }
}

DataChannel::~DataChannel()
{
    ReleaseBatch released;
    while (!m_tiles.empty()) {
        released.add(m_tiles.back().take());
        m_tiles.pop_back();
    }
}

DataChannel& DataChannel::operator=(const DataChannel& o)
{
    if (this != &o) {
        DataChannel tmp(o);
        swap(tmp);
    }
    return *this;
}

void DataChannel::swap(DataChannel& o)
{
    if (this == &o)
        return;
    m_lock.lock();
    o.m_lock.lock();
    std::swap(m_type, o.m_type);
    std::swap(m_elementSize, o.m_elementSize);
    std::swap(m_size, o.m_size);
    std::swap(m_tileGrid, o.m_tileGrid);
    m_tiles.swap(o.m_tiles);
    o.m_lock.unlock();
    m_lock.unlock();
}

void DataChannel::resize(const SizeT<int>& size, bool keep)
{
    DataChannel fresh(size, m_type);
    if (keep) {
        SpinLocker lock(m_lock);
        const int rows = std::min(m_tileGrid.height, fresh.m_tileGrid.height);
        const int cols = std::min(m_tileGrid.width, fresh.m_tileGrid.width);
        for (int ty = 0; ty < rows; ++ty) {
            for (int tx = 0; tx < cols; ++tx) {
                readSlot(tileIndex(tx, ty));
                fresh.m_tiles[static_cast<size_t>(fresh.tileIndex(tx, ty))] =
                    m_tiles[static_cast<size_t>(tileIndex(tx, ty))];
            }
        }
    }
    const SizeT<int> old = m_size;
    swap(fresh);
    if (keep) {
        // Kept edge tiles carry samples from beyond the old edge (anything a fill
        // or a copy left there): the grown area must read as zeros.
        fillRect(RectT<int>(old.width, 0, m_size.width, std::min(old.height, m_size.height)), nullptr);
        fillRect(RectT<int>(0, old.height, m_size.width, m_size.height), nullptr);
    }
}

// ---------------------------------------------------------------------------
// Slots

TileDescriptor* DataChannel::readSlot(int index) const
{
    SmartPtr<TileDescriptor>& slot = m_tiles[static_cast<size_t>(index)];
    if (slot->monotoneState() == TileDescriptor::BecameMonotone)
        MonotoneCache::cacheMonotone(slot, m_elementSize);
    return slot.get();
}

RectT<int> DataChannel::tileRect(int index) const
{
    const int tx = index % m_tileGrid.width;
    const int ty = index / m_tileGrid.width;
    RectT<int> r = Grid::cellRect(tx, ty);
    return r.intersect(rect());
}

bool DataChannel::isEdgeTile(int index) const
{
    const int tx = index % m_tileGrid.width;
    const int ty = index / m_tileGrid.width;
    return (tx == m_tileGrid.width - 1 && (m_size.width % kT) != 0) ||
           (ty == m_tileGrid.height - 1 && (m_size.height % kT) != 0);
}

void DataChannel::tileFill(int index, const void* value)
{
    SmartPtr<TileDescriptor> cached;
    MonotoneCache::getMonotone(cached, m_elementSize, value);
    SpinLocker lock(m_lock);
    m_tiles[static_cast<size_t>(index)] = cached;
}

void DataChannel::tileCopy(int index, const DataChannel& src, int srcIndex)
{
    if (&src == this) {
        SpinLocker lock(m_lock);
        readSlot(srcIndex);
        m_tiles[static_cast<size_t>(index)] = m_tiles[static_cast<size_t>(srcIndex)];
        return;
    }
    SpinLocker lock(m_lock);
    SpinLocker srcLock(src.m_lock);
    src.readSlot(srcIndex);
    m_tiles[static_cast<size_t>(index)] = src.m_tiles[static_cast<size_t>(srcIndex)];
}

void DataChannel::clearTiles(int first, int last)
{
    const int n = std::max(0, std::min(last, tileCount()) - std::max(first, 0));
    std::vector<TileDescriptor*> old(static_cast<size_t>(n));
    takeTiles(first, last, old.data());
    releaseTiles(old.data(), static_cast<size_t>(n));
}

int DataChannel::takeTiles(int first, int last, TileDescriptor** out)
{
    first = std::max(first, 0);
    last = std::min(last, tileCount());
    if (first >= last)
        return 0;
    SmartPtr<TileDescriptor> zero;
    MonotoneCache::getMonotone(zero, m_elementSize, nullptr);
    // The slots' references to the zero tile are taken at once: several
    // threads empty channels together, and they would queue on its count.
    zero->addRefs(last - first);
    SpinLocker lock(m_lock);
    for (int i = first; i < last; ++i) {
        out[i - first] = m_tiles[static_cast<size_t>(i)].take();
        m_tiles[static_cast<size_t>(i)] = SmartPtr<TileDescriptor>::adopt(zero.get());
    }
    return last - first;
}

void DataChannel::releaseTiles(TileDescriptor* const* tiles, size_t n)
{
    // The descriptors are fetched a few tiles ahead: each is a cache miss.
    ReleaseBatch released;
    for (size_t i = 0; i < n; ++i) {
        if (i + 8 < n && tiles[i + 8])
            prefetchLine(tiles[i + 8]);
        released.add(tiles[i]);
    }
}

bool DataChannel::isTileMonotone(int index) const
{
    SpinLocker lock(m_lock);
    return readSlot(index)->state() != TileDescriptor::NotMonotone;
}

void DataChannel::getTileMonotoneValue(int index, void* out) const
{
    SpinLocker lock(m_lock);
    readSlot(index)->getMonotoneValue(out);
}

SmartPtr<TileDescriptor> DataChannel::tileAt(int index) const
{
    SpinLocker lock(m_lock);
    return SmartPtr<TileDescriptor>(readSlot(index));
}

// ---------------------------------------------------------------------------
// Whole channel and rectangles

void DataChannel::fillRect(const RectT<int>& rectIn, const void* value)
{
    if (rectIn.isEmpty())
        return;
    static const unsigned char zero[kMaxSample] = {};
    if (!value)
        value = zero;
    RectT<int> clipped = rectIn.intersected(rect());
    if (clipped.isEmpty())
        return;
    int tx0, tx1, ty0, ty1;
    tileRange(clipped.left, clipped.right, tx0, tx1);
    tileRange(clipped.top, clipped.bottom, ty0, ty1);
    const size_t es = static_cast<size_t>(m_elementSize);
    unsigned char current[kMaxSample];
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            const int index = tileIndex(tx, ty);
            {
                SpinLocker lock(m_lock);
                TileDescriptor* t = readSlot(index);
                if (t->state() == TileDescriptor::Monotone) {
                    t->getMonotoneValue(current);
                    if (std::memcmp(current, value, es) == 0)
                        continue;
                }
            }
            // Edge tiles count as covered when the rectangle reaches the channel's edge.
            const RectT<int> cell = Grid::cellRect(tx, ty);
            const int tileRight =
                (tx == m_tileGrid.width - 1 && rectIn.right >= m_size.width) ? m_size.width : cell.right;
            const int tileBottom =
                (ty == m_tileGrid.height - 1 && rectIn.bottom >= m_size.height) ? m_size.height : cell.bottom;
            const bool covered = cell.left >= rectIn.left && cell.top >= rectIn.top && tileRight <= rectIn.right &&
                                 tileBottom <= rectIn.bottom;
            if (covered) {
                tileFill(index, value);
                continue;
            }
            RectT<int> part = cell;
            part.intersect(clipped);
            TileReadWrite w(this, index, TileReadWrite::QuickProbe);
            unsigned char* p = w.data + (static_cast<size_t>(part.top & (kT - 1)) * kT + (part.left & (kT - 1))) * es;
            fillBySample2D(p, value, m_elementSize, part.width(), part.height(), m_elementSize * kT);
        }
    }
}

void DataChannel::copy(const DataChannel& src, const RectT<int>& rectIn, const PointT<int>& point)
{
    if (rectIn.isEmpty())
        return;
    RectT<int> s = rectIn.intersected(src.rect());
    if (s.isEmpty())
        return;
    // The shift in 64 bits: the point may carry the rectangle past the ends of
    // int. Once both sides are clipped to their channels it fits again.
    const int64_t ox = static_cast<int64_t>(point.x) - rectIn.left;
    const int64_t oy = static_cast<int64_t>(point.y) - rectIn.top;
    const int64_t dl = std::max<int64_t>(s.left + ox, 0);
    const int64_t dt = std::max<int64_t>(s.top + oy, 0);
    const int64_t dr = std::min<int64_t>(s.right + ox, m_size.width);
    const int64_t db = std::min<int64_t>(s.bottom + oy, m_size.height);
    if (dl >= dr || dt >= db)
        return;
    s = RectT<int>(static_cast<int>(dl - ox), static_cast<int>(dt - oy), static_cast<int>(dr - ox),
                   static_cast<int>(db - oy));
    const RectT<int> d(static_cast<int>(dl), static_cast<int>(dt), static_cast<int>(dr), static_cast<int>(db));
    const int dx = d.left - s.left;
    const int dy = d.top - s.top;

    const bool sameType = src.m_type == m_type;
    if (!sameType && !canConvert(m_type, src.m_type))
        return;  // logged; nothing to copy
    const size_t des = static_cast<size_t>(m_elementSize);
    const size_t ses = static_cast<size_t>(src.m_elementSize);
    unsigned char srcValue[kMaxSample];
    unsigned char dstValue[kMaxSample];

    // A shift by whole tiles between two channels lands every whole source tile
    // on one whole destination tile: those are shared run by run.
    const bool aligned = des == ses && &src != this && (dx & (kT - 1)) == 0 && (dy & (kT - 1)) == 0;
    const auto wholeColumn = [&s](int stx) {
        return s.left <= Grid::cellStart(stx) && s.right >= Grid::cellStop(stx);
    };
    // tileCopy of `count` slots of one tile row. The descriptors of neighbouring
    // slots lie pages apart (each next to its samples), so sharing a tile is
    // mostly waiting for its descriptor: those a few slots ahead are fetched
    // while the current one is shared, under one lock pair for the run.
    const auto copyTileRun = [this, &src](int index, int srcIndex, int count) {
        constexpr int kAhead = 8;
        SpinLocker lock(m_lock);
        SpinLocker srcLock(src.m_lock);
        for (int k = 0; k < count && k < kAhead; ++k) {
            __builtin_prefetch(src.m_tiles[static_cast<size_t>(srcIndex + k)].get(), 1);
            __builtin_prefetch(m_tiles[static_cast<size_t>(index + k)].get(), 1);
        }
        // The tiles replaced are released after the run, a run of slots of one
        // tile (the zero tile of a fresh channel) at once.
        ReleaseBatch released;
        for (int k = 0; k < count; ++k) {
            if (k + kAhead < count) {
                __builtin_prefetch(src.m_tiles[static_cast<size_t>(srcIndex + k + kAhead)].get(), 1);
                __builtin_prefetch(m_tiles[static_cast<size_t>(index + k + kAhead)].get(), 1);
            }
            src.readSlot(srcIndex + k);
            SmartPtr<TileDescriptor>& slot = m_tiles[static_cast<size_t>(index + k)];
            TileDescriptor* old = slot.take();
            slot = src.m_tiles[static_cast<size_t>(srcIndex + k)];
            released.add(old);
        }
    };

    int sty0, sty1, stx0, stx1;
    tileRange(s.top, s.bottom, sty0, sty1);
    tileRange(s.left, s.right, stx0, stx1);
    for (int sty = sty0; sty < sty1; ++sty) {
        const int sRowTop = std::max(s.top, Grid::cellStart(sty));
        const int sRowBottom = std::min(s.bottom, Grid::cellStop(sty));
        for (int stx = stx0; stx < stx1; ++stx) {
            if (aligned && sRowBottom - sRowTop == kT && wholeColumn(stx)) {
                int run = 1;
                while (stx + run < stx1 && wholeColumn(stx + run))
                    ++run;
                copyTileRun(tileIndex(Grid::cellOf(Grid::cellStart(stx) + dx), Grid::cellOf(sRowTop + dy)),
                            src.tileIndex(stx, sty), run);
                stx += run - 1;
                continue;
            }
            const int sColLeft = std::max(s.left, Grid::cellStart(stx));
            const int sColRight = std::min(s.right, Grid::cellStop(stx));
            const int srcIndex = src.tileIndex(stx, sty);
            // The source tile's piece, split again by destination tiles.
            int dty0, dty1, dtx0, dtx1;
            tileRange(sRowTop + dy, sRowBottom + dy, dty0, dty1);
            tileRange(sColLeft + dx, sColRight + dx, dtx0, dtx1);
            for (int dty = dty0; dty < dty1; ++dty) {
                const int top = std::max(sRowTop + dy, Grid::cellStart(dty));
                const int bottom = std::min(sRowBottom + dy, Grid::cellStop(dty));
                if (top >= bottom)
                    continue;
                for (int dtx = dtx0; dtx < dtx1; ++dtx) {
                    const int left = std::max(sColLeft + dx, Grid::cellStart(dtx));
                    const int right = std::min(sColRight + dx, Grid::cellStop(dtx));
                    if (left >= right)
                        continue;
                    const int w = right - left;
                    const int h = bottom - top;
                    const int dstIndex = tileIndex(dtx, dty);
                    if (w == kT && h == kT && des == ses) {
                        tileCopy(dstIndex, src, srcIndex);
                        continue;
                    }
                    TileReadWrite wr(this, dstIndex, TileReadWrite::QuickProbe);
                    unsigned char* dp =
                        wr.data + (static_cast<size_t>(top & (kT - 1)) * kT + (left & (kT - 1))) * des;
                    bool constant;
                    {
                        SpinLocker lock(src.m_lock);
                        TileDescriptor* t = src.readSlot(srcIndex);
                        constant = t->state() == TileDescriptor::Monotone;
                        if (constant)
                            t->getMonotoneValue(srcValue);
                    }
                    if (constant) {
                        const void* v = srcValue;
                        if (!sameType) {
                            convertMemory(dstValue, srcValue, m_type, src.m_type, 1);
                            v = dstValue;
                        }
                        fillBySample2D(dp, v, m_elementSize, w, h, m_elementSize * kT);
                    } else {
                        TileReadOnly rd(&src, srcIndex);
                        const unsigned char* sp =
                            rd.data + (static_cast<size_t>((top - dy) & (kT - 1)) * kT + ((left - dx) & (kT - 1))) * ses;
                        convertMemory2D(dp, sp, m_type, src.m_type, w, h, m_elementSize, src.m_elementSize,
                                        m_elementSize * kT, src.m_elementSize * kT);
                    }
                }
            }
        }
    }
}

bool DataChannel::isMonotone(const RectT<int>& rectIn, void* out) const
{
    RectT<int> r = rectIn;
    if (!r.isEmpty())
        r.intersect(rect());
    // A rectangle that does not meet the channel holds no sample that could differ.
    if (r.isEmpty() || m_tiles.empty())
        return true;
    int tx0, tx1, ty0, ty1;
    tileRange(r.left, r.right, tx0, tx1);
    tileRange(r.top, r.bottom, ty0, ty1);
    tx1 = std::min(tx1, m_tileGrid.width);
    ty1 = std::min(ty1, m_tileGrid.height);
    const size_t es = static_cast<size_t>(m_elementSize);
    unsigned char reference[kMaxSample];
    unsigned char value[kMaxSample];
    bool haveReference = false;
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            const int index = tileIndex(tx, ty);
            bool constant;
            {
                SpinLocker lock(m_lock);
                TileDescriptor* t = readSlot(index);
                constant = t->state() == TileDescriptor::Monotone;
                if (constant)
                    t->getMonotoneValue(value);
            }
            if (constant) {
                if (haveReference && std::memcmp(reference, value, es) != 0)
                    return false;
                if (!haveReference) {
                    std::memcpy(reference, value, es);
                    haveReference = true;
                }
                continue;
            }
            const RectT<int> inside = tileRect(index);
            if (r.contains(inside))
                return false;  // a varying tile wholly inside: its samples differ
            RectT<int> part = inside.intersected(r);
            TileReadOnly rd(this, index);
            const unsigned char* base = rd.data;
            if (!haveReference) {
                std::memcpy(reference,
                            base + (static_cast<size_t>(part.top & (kT - 1)) * kT + (part.left & (kT - 1))) * es, es);
                haveReference = true;
            }
            for (int y = part.top; y < part.bottom; ++y) {
                const unsigned char* row = base + (static_cast<size_t>(y & (kT - 1)) * kT + (part.left & (kT - 1))) * es;
                for (int x = 0; x < part.width(); ++x)
                    if (std::memcmp(row + x * es, reference, es) != 0)
                        return false;
            }
        }
    }
    if (out && haveReference)
        std::memcpy(out, reference, es);
    return true;
}

bool DataChannel::isMonotone(void* out) const
{
    return isMonotone(rect(), out);
}

void DataChannel::fastAddDifferences(const DataChannel& other, Detail::tRegion<int>& region) const
{
    if (&other == this)
        return;
    if (other.m_size != m_size) {
        region.add(rect());
        return;
    }
    if (region.count() == 1 && region[0] == rect())
        return;
    m_lock.lock();
    other.m_lock.lock();
    for (int ty = 0; ty < m_tileGrid.height; ++ty) {
        for (int tx = 0; tx < m_tileGrid.width; ++tx) {
            const int index = tileIndex(tx, ty);
            if (readSlot(index) != other.readSlot(index))
                region.add(Grid::cellRect(tx, ty));
        }
    }
    region.intersect(rect());
    other.m_lock.unlock();
    m_lock.unlock();
}

// ---------------------------------------------------------------------------
// Read accessor

DataChannel::TileReadOnly::TileReadOnly(const DataChannel* ch, int idx)
    : channel(ch), index(idx), data(nullptr), tile(nullptr)
{
    open();
}

DataChannel::TileReadOnly::TileReadOnly(const TileReadOnly& o)
    : channel(o.channel), index(o.index), data(o.data), tile(o.tile)
{
    if (tile)
        tile->lock(TileDescriptor::LockRead);
}

DataChannel::TileReadOnly& DataChannel::TileReadOnly::operator=(const TileReadOnly& o)
{
    if (this == &o)
        return *this;
    if (o.tile)
        o.tile->lock(TileDescriptor::LockRead);
    close();
    channel = o.channel;
    index = o.index;
    data = o.data;
    tile = o.tile;
    return *this;
}

DataChannel::TileReadOnly::~TileReadOnly()
{
    close();
}

bool DataChannel::TileReadOnly::isValid() const
{
    return channel && static_cast<unsigned>(index) < static_cast<unsigned>(channel->tileCount());
}

void DataChannel::TileReadOnly::open()
{
    if (!isValid()) {
        data = nullptr;
        tile = nullptr;
        return;
    }
    SpinLocker lock(channel->m_lock);
    channel->openHeld(*this);
}

void DataChannel::openHeld(TileReadOnly& r) const
{
    r.tile = readSlot(r.index);
    r.tile->lock(TileDescriptor::LockRead);
    r.data = r.tile->data();
}

void DataChannel::openReaders(std::vector<TileReadOnly>& out, const int* indices, int n) const
{
    if (n <= 0)
        return;
    out.reserve(out.size() + static_cast<size_t>(n));
    const unsigned count = static_cast<unsigned>(tileCount());
    SpinLocker lock(m_lock);
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned>(indices[i]) < count)
            prefetchDescriptor(m_tiles[static_cast<size_t>(indices[i])].get());
    for (int i = 0; i < n; ++i) {
        // Made invalid (nothing to open yet), then opened as open() does.
        out.emplace_back(this, -1);
        TileReadOnly& r = out.back();
        r.index = indices[i];
        if (static_cast<unsigned>(r.index) < count)
            openHeld(r);
    }
}

void DataChannel::TileReadOnly::close()
{
    if (tile)
        tile->unlock(TileDescriptor::LockRead);
    tile = nullptr;
    data = nullptr;
}

void DataChannel::TileReadOnly::switchTo(int idx)
{
    if (idx == index)
        return;
    close();
    index = (channel && static_cast<unsigned>(idx) < static_cast<unsigned>(channel->tileCount())) ? idx : -1;
    open();
}

void DataChannel::TileReadOnly::getMonotoneValue(void* out) const
{
    if (tile)
        tile->getMonotoneValue(out);
}

// ---------------------------------------------------------------------------
// Write accessor

DataChannel::TileReadWrite::TileReadWrite(DataChannel* ch, int idx, MonotoneStrategy s, Coverage c)
    : channel(ch), index(idx), data(nullptr), tile(nullptr), strategy(s), coverage(c)
{
    open();
}

DataChannel::TileReadWrite::TileReadWrite(const TileReadWrite& o)
    : channel(o.channel), index(o.index), data(o.data), tile(o.tile), strategy(o.strategy), coverage(o.coverage)
{
    if (tile)
        tile->lock(TileDescriptor::LockWrite);
}

DataChannel::TileReadWrite& DataChannel::TileReadWrite::operator=(const TileReadWrite& o)
{
    if (this == &o)
        return *this;
    // Lock the new tile first: when it is the old one too, closing the old
    // accessor then sees another writer and only drops its lock.
    if (o.tile)
        o.tile->lock(TileDescriptor::LockWrite);
    done();
    channel = o.channel;
    index = o.index;
    data = o.data;
    tile = o.tile;
    strategy = o.strategy;
    coverage = o.coverage;
    return *this;
}

DataChannel::TileReadWrite::~TileReadWrite()
{
    done();
}

bool DataChannel::TileReadWrite::isValid() const
{
    return channel && static_cast<unsigned>(index) < static_cast<unsigned>(channel->tileCount());
}

void DataChannel::TileReadWrite::open()
{
    if (!isValid()) {
        data = nullptr;
        tile = nullptr;
        return;
    }
    const size_t at = static_cast<size_t>(index);
    const int es = channel->m_elementSize;
    // A shared tile is copied into a fresh one. The fresh tile's memory is
    // taken before the channel's lock, and the shared tile (often the one
    // blank tile of every fresh channel, whose counters all writers touch)
    // is let go after it: threads writing other tiles of the channel then
    // wait neither for the allocator nor for those counters. Declared before
    // the lock, both are released after it.
    SmartPtr<TileDescriptor> spare, old;
    bool shared;
    {
        SpinLocker lock(channel->m_lock);
        shared = channel->m_tiles[at]->refCount() > 1;
    }
    if (shared)
        spare = SmartPtr<TileDescriptor>(new TileDescriptor(es));
    SpinLocker lock(channel->m_lock);
    SmartPtr<TileDescriptor>& slot = channel->m_tiles[at];
    if (slot->refCount() > 1) {
        old = std::move(slot);
        slot = spare ? std::move(spare) : SmartPtr<TileDescriptor>(new TileDescriptor(es));
        slot->lock(TileDescriptor::LockWrite);
        prepareForWrite(*old);
    } else {
        slot->lock(TileDescriptor::LockWrite);
    }
    slot->setMonotone(false);
    tile = slot.get();
    data = tile->data();
}

void DataChannel::TileReadWrite::prepareForWrite(const TileDescriptor& old)
{
    // Called with the channel's lock held: the slot's fresh tile takes what
    // the writer will not write from the shared tile it replaces.
    TileDescriptor& fresh = *channel->m_tiles[static_cast<size_t>(index)];
    const size_t es = static_cast<size_t>(channel->m_elementSize);
    if (coverage == Partial) {
        std::memcpy(fresh.data(), old.data(), es * TileDescriptor::kTileSamples);
    } else if (channel->isEdgeTile(index)) {
        // The writer fills the part inside the channel; the samples beyond
        // the edge keep the old tile's values, as a copy would have left them.
        const RectT<int> inside = channel->tileRect(index);
        const size_t inRow = static_cast<size_t>(inside.width()) * es;
        const size_t row = static_cast<size_t>(kT) * es;
        const size_t rows = static_cast<size_t>(inside.height());
        if (inRow < row)
            for (size_t y = 0; y < rows; ++y)
                std::memcpy(fresh.data() + y * row + inRow, old.data() + y * row + inRow, row - inRow);
        std::memcpy(fresh.data() + rows * row, old.data() + rows * row, (kT - rows) * row);
    }
}

void DataChannel::TileReadWrite::switchTo(int idx, Coverage c)
{
    if (idx == index)
        return;
    coverage = c;
    done();
    index = (channel && static_cast<unsigned>(idx) < static_cast<unsigned>(channel->tileCount())) ? idx : -1;
    open();
}

namespace {

// Cheap test at close: the first and last 64 bytes (or n samples) all equal.
bool quickProbe(const unsigned char* p, int es)
{
    const size_t total = static_cast<size_t>(es) * TileDescriptor::kTileSamples;
    if (es == 1 || es == 2 || es == 4) {
        for (size_t i = es; i < 64; i += es)
            if (std::memcmp(p + i, p, es) != 0)
                return false;
        for (size_t i = total - 64; i < total; i += es)
            if (std::memcmp(p + i, p, es) != 0)
                return false;
        return true;
    }
    const int n = std::max(64 / es, 3);
    const unsigned char* last = p + total - es;
    for (int i = 1; i < n; ++i)
        if (std::memcmp(last - static_cast<size_t>(i) * es, last, es) != 0)
            return false;
    for (int i = 0; i < n; ++i)
        if (std::memcmp(p + static_cast<size_t>(i) * es, last, es) != 0)
            return false;
    return true;
}

} // namespace

void DataChannel::TileReadWrite::done()
{
    if (!tile)
        return;
    TileDescriptor* t = tile;
    DataChannel* ch = channel;
    const int idx = index;
    tile = nullptr;
    data = nullptr;
    index = -1;

    if (t->writeCount() != 1) {
        t->unlock(TileDescriptor::LockWrite);
        return;
    }
    const int es = ch->m_elementSize;
    if (ch->isEdgeTile(idx)) {
        // Only the part inside the channel decides; the samples beyond the edge
        // take the value with the cached tile.
        if (t->checkMonotone(es, ch->tileRect(idx))) {
            unsigned char value[kMaxSample];
            std::memcpy(value, t->data(), static_cast<size_t>(es));
            SpinLocker lock(ch->m_lock);
            t->unlock(TileDescriptor::LockWrite);
            MonotoneCache::getMonotone(ch->m_tiles[static_cast<size_t>(idx)], es, value);
        } else {
            t->unlock(TileDescriptor::LockWrite);
        }
        return;
    }
    if (strategy == FullCheck) {
        t->markUnknown();
        if (t->checkMonotone(es)) {
            SpinLocker lock(ch->m_lock);
            SmartPtr<TileDescriptor>& slot = ch->m_tiles[static_cast<size_t>(idx)];
            // The slot's reference keeps the tile alive past the unlock.
            const bool stillHere = slot.get() == t;
            t->unlock(TileDescriptor::LockWrite);
            if (stillHere)
                MonotoneCache::cacheMonotone(slot, es);
        } else {
            t->unlock(TileDescriptor::LockWrite);
        }
        return;
    }
    // QuickProbe: defer the full scan to the next state query, and only for tiles
    // that look uniform at both ends.
    if (quickProbe(t->data(), es))
        t->markUnknown();
    t->unlock(TileDescriptor::LockWrite);
}

// ---------------------------------------------------------------------------
// Free functions

void copy(DataChannel& dst, const Detail::tRegion<int>& region, const DataChannel& src, const PointT<int>& offset)
{
    for (const RectT<int>& r : region) {
        // Source side in 64 bits, clipped to the source before it returns to int;
        // its destination then lies inside r.
        const int64_t l = std::max<int64_t>(static_cast<int64_t>(r.left) - offset.x, 0);
        const int64_t t = std::max<int64_t>(static_cast<int64_t>(r.top) - offset.y, 0);
        const int64_t rr = std::min<int64_t>(static_cast<int64_t>(r.right) - offset.x, src.size().width);
        const int64_t b = std::min<int64_t>(static_cast<int64_t>(r.bottom) - offset.y, src.size().height);
        if (r.isEmpty() || l >= rr || t >= b)
            continue;
        const RectT<int> s(static_cast<int>(l), static_cast<int>(t), static_cast<int>(rr), static_cast<int>(b));
        dst.copy(src, s, PointT<int>(static_cast<int>(l + offset.x), static_cast<int>(t + offset.y)));
    }
}

namespace {

// A buffer transfer may only touch samples that exist.
bool checkInside(const DataChannel& channel, const RectT<int>& rect, const char* what)
{
    if (rect.isEmpty())
        return false;
    if (rect.left < 0 || rect.top < 0 || rect.right > channel.size().width || rect.bottom > channel.size().height) {
        qCritical("%s: rectangle (%d, %d, %d, %d) outside the channel of %d x %d\n", what, rect.left, rect.top,
                  rect.right, rect.bottom, channel.size().width, channel.size().height);
        return false;
    }
    return true;
}

} // namespace

namespace {

// One tile's part of a buffer row. A whole tile row of 1, 2 or 4-byte samples
// goes with a size known here, as a few vector moves instead of a call that
// first dispatches on the size.
inline void copyPiece(unsigned char* to, const unsigned char* from, size_t bytes)
{
    switch (bytes) {
    case kT * 4:
        std::memcpy(to, from, kT * 4);
        break;
    case kT * 2:
        std::memcpy(to, from, kT * 2);
        break;
    case kT:
        std::memcpy(to, from, kT);
        break;
    default:
        std::memcpy(to, from, bytes);
        break;
    }
}

// Where one tile column of a transfer lies: its byte offset in a buffer row,
// its first byte in a tile row, and its byte count.
struct TilePiece {
    size_t bufferOffset;
    size_t tileOffset;
    size_t bytes;
};

// A transfer walks a band of tile columns (at most kBand) tile row by tile
// row, and inside it buffer row by buffer row, left to right: each buffer row
// is one pass along contiguous memory rather than a piece revisited once per
// tile, which costs about a fifth of the time on rectangles many tiles wide.
constexpr int kBand = 32;

// The pieces of tile columns [tx, tx + count) for `rect`.
void piecesOf(TilePiece* pieces, const RectT<int>& rect, int tx, int count, size_t es)
{
    for (int k = 0; k < count; ++k) {
        const int x0 = std::max(rect.left, Grid::cellStart(tx + k));
        const int x1 = std::min(rect.right, Grid::cellStop(tx + k));
        pieces[k] = TilePiece{static_cast<size_t>(x0 - rect.left) * es, static_cast<size_t>(x0 & (kT - 1)) * es,
                              static_cast<size_t>(x1 - x0) * es};
    }
}

} // namespace

namespace {

// Walks `rect` band by band (the accessors of `band`, one per tile column of
// a band, switched tile row by tile row) and hands each piece of a buffer row
// to `copy` (row, the piece's first byte in its tile, the piece).
template <class Access, class Copy>
void walkBands(const DataChannel& channel, const RectT<int>& rect, std::vector<Access>& band, Copy copy)
{
    const size_t es = static_cast<size_t>(channel.elementSize());
    int tx0, tx1, ty0, ty1;
    tileRange(rect.left, rect.right, tx0, tx1);
    tileRange(rect.top, rect.bottom, ty0, ty1);
    TilePiece pieces[kBand];
    for (int bx = tx0; bx < tx1; bx += kBand) {
        const int count = std::min(kBand, tx1 - bx);
        piecesOf(pieces, rect, bx, count, es);
        for (int ty = ty0; ty < ty1; ++ty) {
            const int y0 = std::max(rect.top, Grid::cellStart(ty));
            const int y1 = std::min(rect.bottom, Grid::cellStop(ty));
            // Switching closes the band's previous tiles, so a tile written
            // uniform is checked and shared at once.
            for (int k = 0; k < count; ++k) {
                const int index = channel.tileIndex(bx + k, ty);
                if constexpr (std::is_same_v<Access, DataChannel::TileReadWrite>) {
                    // A piece that covers the tile's part of the channel overwrites
                    // it all: its old samples need no copy.
                    const RectT<int> inside = channel.tileRect(index);
                    const bool whole = y0 == inside.top && y1 == inside.bottom &&
                                       pieces[k].tileOffset == 0 &&
                                       pieces[k].bytes == static_cast<size_t>(inside.width()) * es;
                    band[static_cast<size_t>(k)].switchTo(
                        index, whole ? DataChannel::TileReadWrite::WholeTile : DataChannel::TileReadWrite::Partial);
                } else {
                    band[static_cast<size_t>(k)].switchTo(index);
                }
            }
            for (int y = y0; y < y1; ++y) {
                const size_t tileRow = static_cast<size_t>(y & (kT - 1)) * kT * es;
                for (int k = 0; k < count; ++k)
                    copy(y - rect.top, band[static_cast<size_t>(k)].data + tileRow + pieces[k].tileOffset, pieces[k]);
            }
        }
        if constexpr (std::is_same_v<Access, DataChannel::TileReadWrite>)
            for (DataChannel::TileReadWrite& w : band)
                w.done();
    }
}

int bandWidth(const RectT<int>& rect)
{
    int tx0, tx1;
    tileRange(rect.left, rect.right, tx0, tx1);
    return std::min(kBand, tx1 - tx0);
}

} // namespace

void setData(DataChannel& channel, const RectT<int>& rect, const void* buffer, unsigned int rowStride)
{
    if (!checkInside(channel, rect, "setData"))
        return;
    const unsigned char* in = static_cast<const unsigned char*>(buffer);
    std::vector<DataChannel::TileReadWrite> band;
    band.reserve(static_cast<size_t>(bandWidth(rect)));
    for (int k = 0; k < bandWidth(rect); ++k)
        band.emplace_back(&channel, -1, DataChannel::TileReadWrite::FullCheck);
    walkBands(channel, rect, band, [&](int row, unsigned char* tile, const TilePiece& piece) {
        copyPiece(tile, in + static_cast<size_t>(row) * rowStride + piece.bufferOffset, piece.bytes);
    });
}

void getData(const DataChannel& channel, const RectT<int>& rect, void* buffer, unsigned int rowStride)
{
    if (!checkInside(channel, rect, "getData"))
        return;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    std::vector<DataChannel::TileReadOnly> band;
    band.reserve(static_cast<size_t>(bandWidth(rect)));
    for (int k = 0; k < bandWidth(rect); ++k)
        band.emplace_back(&channel, -1);
    walkBands(channel, rect, band, [&](int row, const unsigned char* tile, const TilePiece& piece) {
        copyPiece(out + static_cast<size_t>(row) * rowStride + piece.bufferOffset, tile, piece.bytes);
    });
}

} // namespace DataStorage
} // namespace Ombri
