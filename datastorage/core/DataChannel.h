#pragma once
// One plane of samples of one sample type, stored as 64x64 tiles held through
// reference-counted pointers: copying a channel copies only its table of tile
// pointers, and a tile is copied when a writer opens it while somebody else
// still holds it. A tile whose samples are all equal is replaced by the one shared
// tile of that element size and value from the constant-tile cache.
//
// Tile arithmetic: sample (x, y) lies in slot (x >> 6) + (y >> 6) * tileGrid.width
// at tile-local element (y & 63) * 64 + (x & 63).
//
// Locking: a spin lock guards the slot table (pointer work, state queries and
// calls into the constant-tile cache only, never sample work). Accessors hold a
// read or write lock on their tile from open to close; those locks exclude
// nothing, they keep the tile alive.

#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/RefCounted.h"
#include "datastorage/core/Region.h"
#include "datastorage/core/SmartPtr.h"
#include "datastorage/core/SpinLock.h"
#include "datastorage/core/TileDescriptor.h"

namespace Ombri {
namespace DataStorage {

class DataChannel : public RefCounted<MultiThreadedLocks> {
public:
    // Read access to one tile. Valid when it has a channel and its index is a slot.
    class TileReadOnly {
    public:
        TileReadOnly(const DataChannel* channel, int index);
        TileReadOnly(const TileReadOnly& o);
        TileReadOnly& operator=(const TileReadOnly& o);
        ~TileReadOnly();

        void switchTo(int index);
        void getMonotoneValue(void* out) const;
        bool isValid() const;

        const DataChannel* channel;
        int index;
        const unsigned char* data;  // the tile's 4096 samples, row pitch 64; null without a tile
        TileDescriptor* tile;       // holds a read lock while valid

    private:
        void open();
        void close();
    };

    // Write access to one tile: opening it makes a shared tile private first, so
    // `data` points to samples that only this channel holds.
    class TileReadWrite {
    public:
        // How the closing writer re-detects a constant tile.
        enum MonotoneStrategy {
            QuickProbe = 0,  // compare a few samples at both ends; the next query scans
            FullCheck = 1,   // scan the whole tile at once and cache it when constant
        };

        // What the writer will write between open and close.
        enum Coverage {
            // Any part: a shared tile is copied, so unwritten samples keep their values.
            Partial = 0,
            // Every sample of the tile that lies inside the channel. A shared tile
            // is replaced by a fresh one without copying; only the samples of an
            // edge tile beyond the channel's edge, which no writer of the channel
            // writes, are carried over from it. The writer must write them all:
            // the rest of a fresh tile is uninitialised.
            WholeTile = 1,
        };

        TileReadWrite(DataChannel* channel, int index, MonotoneStrategy strategy = QuickProbe,
                      Coverage coverage = Partial);
        TileReadWrite(const TileReadWrite& o);
        TileReadWrite& operator=(const TileReadWrite& o);
        ~TileReadWrite();

        // Closes the accessor and opens slot `index` for a write of `coverage`.
        void switchTo(int index, Coverage coverage = Partial);
        // Closes the accessor: re-detects a constant tile when this is its last
        // writer and releases the write lock.
        void done();
        bool isValid() const;

        DataChannel* channel;
        int index;
        unsigned char* data;  // the tile's 4096 samples, row pitch 64; null without a tile
        TileDescriptor* tile; // holds a write lock while valid
        MonotoneStrategy strategy;
        Coverage coverage;

    private:
        void open();
        // The fresh tile in the slot takes what it keeps of the shared `old`.
        void prepareForWrite(const TileDescriptor& old);
    };

    DataChannel();
    // All samples zero. Throws std::runtime_error for type 0 (and for codes that
    // name no element size).
    DataChannel(const SizeT<int>& size, int type);
    DataChannel(const DataChannel& o);
    // A copy converted to another sample type.
    DataChannel(const DataChannel& o, int type);
    ~DataChannel() override;
    DataChannel& operator=(const DataChannel& o);
    void swap(DataChannel& o);

    // The channel becomes all zero at the new size; with `keep`, tiles that lie in
    // both the old and the new grid stay (shared), so samples keep their positions.
    void resize(const SizeT<int>& size, bool keep);

    int type() const { return m_type; }
    int elementSize() const { return m_elementSize; }
    const SizeT<int>& size() const { return m_size; }
    const SizeT<int>& tileGrid() const { return m_tileGrid; }
    int tileCount() const { return static_cast<int>(m_tiles.size()); }
    RectT<int> rect() const { return RectT<int>(m_size); }
    // The rectangle of a slot, clipped to the channel.
    RectT<int> tileRect(int index) const;
    int tileIndex(int tx, int ty) const { return tx + ty * m_tileGrid.width; }

    // Per tile (callers pass valid slot numbers).
    void tileFill(int index, const void* value);
    void tileCopy(int index, const DataChannel& src, int srcIndex);
    bool isTileMonotone(int index) const;
    void getTileMonotoneValue(int index, void* out) const;
    // The tile a slot holds, read with caching (for identity checks).
    SmartPtr<TileDescriptor> tileAt(int index) const;
    // Appends to `out` a reader of each slot indices[0..n-1], as the reader's
    // own constructor opens it (an invalid index gives an invalid reader), under
    // one take of the lock. The tiles' descriptors are fetched together first:
    // a reader's open otherwise waits under the lock for its descriptor, often
    // a cache miss, and threads reading many tiles of one channel queue on it.
    void openReaders(std::vector<TileReadOnly>& out, const int* indices, int n) const;
    // Slots first..last-1 (clipped to the channel) become the zero tile. The
    // tiles they held are released after the lock is given back, so that
    // several threads can clear parts of one channel at once: freeing a
    // channel's tiles one after the other is a cache miss or two per tile.
    void clearTiles(int first, int last);
    // Slots first..last-1 (clipped to the channel) become the zero tile, and
    // the tiles they held go to out[0..], each with the reference its slot
    // held: the caller gives them back with releaseTiles, on the threads and
    // in the order it chooses. Returns how many it wrote.
    int takeTiles(int first, int last, TileDescriptor** out);
    // Gives back one reference to each of tiles[0..n-1] (null: none); a run of
    // one tile's entries in a row is given back at once.
    static void releaseTiles(TileDescriptor* const* tiles, size_t n);

    // A null value means zero.
    void fillRect(const RectT<int>& rect, const void* value);
    // Copies the source rectangle so that its top-left corner lands on `point`,
    // converting samples when the types differ.
    void copy(const DataChannel& src, const RectT<int>& rect, const PointT<int>& point);
    bool isMonotone(const RectT<int>& rect, void* out) const;
    bool isMonotone(void* out) const;
    // Adds the 64x64 tiles in which this channel and `other` hold different tiles.
    void fastAddDifferences(const DataChannel& other, Detail::tRegion<int>& region) const;

private:
    friend class TileReadOnly;
    friend class TileReadWrite;

    void init(const SizeT<int>& size, int type);
    // Reads a slot under the held lock, handing a tile just found constant to the
    // constant-tile cache first.
    TileDescriptor* readSlot(int index) const;
    // Opens `r` on its valid slot r.index, under the held lock.
    void openHeld(TileReadOnly& r) const;
    bool isEdgeTile(int index) const;

    int m_type = ctUInt8;
    int m_elementSize = 1;
    SizeT<int> m_size;
    SizeT<int> m_tileGrid;
    mutable std::vector<SmartPtr<TileDescriptor>> m_tiles;
    SpinLock m_lock;
};

// For every rectangle r of the region (destination coordinates), copies the source
// samples at r - offset that exist into r.
void copy(DataChannel& dst, const Detail::tRegion<int>& region, const DataChannel& src, const PointT<int>& offset);

// Buffer row y - rect.top starts at byte (y - rect.top) * rowStride and holds the
// row's samples contiguously, elementSize bytes each; the caller owns the buffer.
// The rectangle must lie inside the channel: one that does not is refused with a
// critical log and nothing is written.
void setData(DataChannel& channel, const RectT<int>& rect, const void* buffer, unsigned int rowStride);
void getData(const DataChannel& channel, const RectT<int>& rect, void* buffer, unsigned int rowStride);

} // namespace DataStorage
} // namespace Ombri
