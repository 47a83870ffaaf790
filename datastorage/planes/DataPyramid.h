#pragma once
// One image at every scale 1/2^i. Level 0 has the image size, each further level
// half the size of the one before, down to a level that fits one 64x64 tile. One
// level, the base level, holds the real pixels; every other level is derived from
// its neighbour on the base level's side, one tile and one channel at a time, the
// first time that tile is read after a change.
//
// Listeners learn of changes through four signals carrying a change number;
// `changedRegion` (level-0 coordinates) still holds the changed area while a
// signal is emitted and is emptied right after it.
//
// Threads: any number of threads may read one pyramid at once (the channel
// accessors' validation included); it is changed by one thread at a time, and
// no thread reads it while another changes it. Each level's spin lock guards
// its channel slots, its invalid region and its marks; a tile rebuild locks the
// rebuilt level, then its source level, and sets the tile's mark only once the
// tile is built. A channel pointer handed out by a read stays valid until the
// level next changes.

#include <QObject>

#include <memory>
#include <vector>

#include "cmm/cProfile.h"
#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/DataPalette.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/core/Region.h"
#include "datastorage/core/SharedPtr.h"
#include "datastorage/core/SmartPtr.h"
#include "datastorage/core/SpinLock.h"

namespace Ombri {
namespace DataStorage {

class DataPyramid;

// The number of levels for a size: 1 + ceil(log2 t), t the longer side in tiles.
int CalcPyramidLevels(const SizeT<int>& size);

// The level of a pyramid of `levelCount` levels (level i at scale 1/2^i) to draw
// `scale` from: the coarsest level whose scale is not below the requested one.
// Rewrites `scale` to the factor left to apply.
int PyramidLevelForScale(int levelCount, double& scale);

class PyramidLevel {
public:
    // Channel ids 0..16 can be held (user channels cannot).
    static constexpr int kSlots = 17;

    PyramidLevel() = default;
    // Shares the channels' tiles (each channel object is copied).
    PyramidLevel(const PyramidLevel& o);
    PyramidLevel& operator=(const PyramidLevel&) = delete;

    bool Init(DataPyramid* owner, int index, const SizeT<int>& size, const PixelFormat& format, bool shareLevel0);

    // Makes channel c current on every tile the rectangle touches (rebuilding the
    // tiles from the neighbour level). The rectangle lies within the level. Safe
    // from several reading threads at once: each tile is rebuilt once, and a
    // reader of a tile being rebuilt waits for it.
    void ValidateData(const RectT<int>& rect, Channel c) const;
    // Marks an area changed here and passes it on towards both ends of the pyramid.
    void InvalidateData(const RectT<int>& rect, Channel c);

    const DataChannel* channelReadOnly(const RectT<int>& rect, Channel c) const;
    DataChannel* channelReadWrite(const RectT<int>& rect, Channel c);
    DataChannel* channelWriteOnly(const RectT<int>& rect, Channel c);

    PixelFormat pixelFormat(ChannelFilter filter) const;
    ChannelSet channelSet(ChannelFilter filter) const;
    ChannelType channelType(Channel c) const;
    int channelCount() const;
    bool hasChannel(Channel c) const;
    const SharedPtr<DataPalette>& palette() const;
    const SmartPtr<CMM::cProfile>& profile() const;

    RectT<int> rect() const { return RectT<int>(size); }

    DataPyramid* pyramid = nullptr;
    SizeT<int> size;
    SizeT<int> tileGrid;
    int index = 0;

private:
    friend class DataPyramid;
    // The pyramid benchmark's copy of the earlier, single-threaded validation,
    // measured in the same run as the current one.
    friend struct PyramidLevelBenchAccess;

    static int slotOf(Channel c);
    // The channel in slot c without taking the lock (callers hold it).
    DataChannel* slot(int c) const { return channels[c].get(); }
    // Replaces a channel that others share by a private copy (tiles shared).
    void detachSlot(int c);
    // The same before a rebuild on the read path (lock held): the old channel is
    // kept in `retired` until the level next changes.
    void detachSlotForRebuild(int c) const;
    // Whether tile (tx, ty) holds current data for the channel bit (lock held).
    bool tileMarked(int tx, int ty, int bit) const;

    mutable SmartPtr<DataChannel> channels[kSlots];
    mutable Detail::tRegion<int> invalidRegion;
    mutable std::vector<int> validTiles;
    // Channels that rebuilds took out of their slots while readers may still use them.
    mutable std::vector<SmartPtr<DataChannel>> retired;
    mutable SpinLock lock;
};

class DataPyramid : public QObject {
    Q_OBJECT
public:
    DataPyramid();
    explicit DataPyramid(const PixelPlane& plane);
    DataPyramid(const SharedPtr<DataPalette>& palette, const SizeT<int>& size, const SmartPtr<CMM::cProfile>& profile);
    DataPyramid(ChannelType type, const SizeT<int>& size);
    DataPyramid(const ChannelSet& channels, ChannelType type, const SizeT<int>& size,
                const SmartPtr<CMM::cProfile>& profile);
    DataPyramid(const PixelFormat& format, const SizeT<int>& size, const SmartPtr<CMM::cProfile>& profile);
    DataPyramid(const DataPyramid& o);
    ~DataPyramid() override;

    // Builds the levels for a format. A format the pyramid cannot hold (user
    // channels, raw or mixed sample types, Indexed without a palette or another
    // channel with one) is refused with a critical log and false; the pyramid is
    // left as it was.
    bool Init(SizeT<int> size, const PixelFormat& format, const SharedPtr<DataPalette>& palette,
              const SmartPtr<CMM::cProfile>& profile, bool shareLevel0);

    DataPyramid& operator=(const DataPyramid& o);
    DataPyramid& operator=(const PixelPlane& plane);
    void swap(DataPyramid& o);
    void resize(const SizeT<int>& size, bool keep);
    void setProfile(const SmartPtr<CMM::cProfile>& profile);
    void SetBaseLevel(int level, bool keep);

    DataPyramid& FastUpdate(const DataPyramid& other, const Detail::tRegion<int>& region);
    DataPyramid& FastUpdate(const PixelPlane& plane, const Detail::tRegion<int>& region);
    DataPyramid& FastUpdate(Channel c, const DataChannel& channel, const Detail::tRegion<int>& region);
    void NotifyChanges();

    const DataChannel* channelReadOnly(Channel c) const;
    const DataChannel* channelReadOnly(const RectT<int>& rect, Channel c) const;
    DataChannel* channelReadWrite(Channel c);

    // Picks the level to draw a scale from and rewrites `scale` to the factor left.
    int GetLevelForScale(double& scale) const;

    int levelCount() const { return static_cast<int>(levels.size()); }
    PyramidLevel& level(int i) { return *levels[static_cast<size_t>(i)]; }
    const PyramidLevel& level(int i) const { return *levels[static_cast<size_t>(i)]; }
    int baseLevelIndex() const { return baseLevel; }
    bool smoothingEnabled() const { return smoothing != 0; }
    const SharedPtr<DataPalette>& paletteRef() const { return palette; }
    const SmartPtr<CMM::cProfile>& profileRef() const { return profile; }
    // The channels 1..16 of level 0.
    ChannelSet channelSet() const;

    // The change number that the next signal will carry after this one.
    static int nextChangeNumber();

    Detail::tRegion<int> changedRegion;

signals:
    void Recreated(int change);
    void Updated(int change);
    void PaletteChanged(int change);
    void ProfileChanged(int change);

private:
    friend class PyramidLevel;

    void copyFrom(const DataPyramid& o);
    bool checkFormat(const PixelFormat& format, bool withPalette) const;
    // Brings the marks into shape after the base level index changed without
    // SetBaseLevel: every derived level starts over.
    void resetDerivedMarks();
    void emitAndClear(void (DataPyramid::*signal)(int));
    void finishSourceUpdate(const SharedPtr<DataPalette>& srcPalette, const SmartPtr<CMM::cProfile>& srcProfile);

    int baseLevel = 0;
    std::vector<std::unique_ptr<PyramidLevel>> levels;
    SharedPtr<DataPalette> palette;
    SmartPtr<CMM::cProfile> profile;
    int smoothing = 1;
};

// ---------------------------------------------------------------------------
// Transfers on pyramids
//
// Every write lands in the base level through PyramidLevel::channelWriteOnly,
// which invalidates the written area on the derived levels and adds it to the
// pyramid's changedRegion; no signal is sent: the caller calls NotifyChanges.
// A channel is written only when level 0 holds it (and, for copies, the source
// too). Rectangle forms place the rectangle's top-left corner at `point`; the
// destination is cut to the base level and the source follows the cut. Buffers
// keep their origin at the caller's rectangle and the caller owns them; parts
// outside the level are neither read nor written. A pyramid without levels takes
// and gives nothing. Plain transfers are here, the colour-converting ones in
// datastorage/colorbridge/PlaneTransfersCMM.h.

// The listed channels of a plane rectangle. A whole plane of the base level's
// size, sample type, profile, palette presence and channels at (0, 0) is shared
// (FastUpdate), not copied.
void copy(DataPyramid& dst, const PixelPlane& src, const ChannelSet& channels, const RectT<int>& rect,
          const PointT<int>& point);
// The listed channels over a region of the plane (source coordinates) moved by `offset`.
void copy(DataPyramid& dst, const PixelPlane& src, const ChannelSet& channels, const Detail::tRegion<int>& region,
          const PointT<int>& offset);
// The listed channels of a rectangle of another pyramid's base level. The whole
// image is shared only between base levels of the same index and size.
void copy(DataPyramid& dst, const DataPyramid& src, const ChannelSet& channels, const RectT<int>& rect,
          const PointT<int>& point);
// One channel. A channel of the base level's size placed without offset is
// taken over whole (tile-sharing), and only `rect` is invalidated: the caller
// promises that the channel equals the base level's channel outside it.
void copy(DataPyramid& dst, const DataChannel& src, Channel c, const RectT<int>& rect, const PointT<int>& point);
// One channel over a region in destination coordinates (source = region - offset),
// with the same take-over and promise for an offset of (0, 0).
void copy(DataPyramid& dst, const Detail::tRegion<int>& region, const DataChannel& src, Channel c,
          const PointT<int>& offset);

// One pixel laid out by `format` (caller keeps it; null fills zeros), each
// channel's sample converted to the channel's type.
void fill(DataPyramid& dst, const RectT<int>& rect, const void* pixel, const PixelFormat& format);
void fill(DataPyramid& dst, const Detail::tRegion<int>& region, const void* pixel, const PixelFormat& format);

// Buffer layout: pixel (x, y) of `rect` at byte (y - rect.top) * rowBytes +
// (x - rect.left) * pixel size.
void setData(DataPyramid& dst, const RectT<int>& rect, const void* data, unsigned int rowBytes,
             const PixelFormat& format);
// Reads the base level. A missing Alpha reads as opaque; other missing channels
// and skipped entries leave the buffer's bytes as they were.
void getData(const DataPyramid& src, const RectT<int>& rect, void* data, unsigned int rowBytes,
             const PixelFormat& format);
// Reads any level, rebuilding the invalid tiles under the rectangle first.
void getData(const PyramidLevel& src, const RectT<int>& rect, void* data, unsigned int rowBytes,
             const PixelFormat& format);
// An indexed level as 32-bit palette entries (4 bytes a pixel); an index beyond
// the palette's count gives opaque black.
void getData(const PyramidLevel& src, const RectT<int>& rect, void* data, unsigned int rowBytes,
             const DataPalette& palette);

// Into a plane: the listed channels of a level rectangle (the level's rebuilt
// samples). A whole level matching the plane (size, type, profile, palette
// presence, channels) is assigned to it instead.
void copy(PixelPlane& dst, const PyramidLevel& src, const ChannelSet& channels, const RectT<int>& rect,
          const PointT<int>& point);
void copy(PixelPlane& dst, const DataPyramid& src, const ChannelSet& channels, const RectT<int>& rect,
          const PointT<int>& point);

} // namespace DataStorage
} // namespace Ombri
