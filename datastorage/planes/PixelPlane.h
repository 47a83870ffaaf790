#pragma once
// A planar image: a size, up to 25 channels (one slot per channel id), an
// optional palette and an optional colour profile.
//
// Copies are cheap: a copy shares every channel object, and channel objects share
// their tiles. A writer asks for write access to one channel (channelReadWrite,
// channelWriteOnly); a channel object that is shared is then replaced in this
// plane by a private one before the pointer is handed out, so nothing shared is
// ever changed in place.
//
// Locking: a spin lock guards the slots, channelCount and commonType, held only for
// pointer work (and, in addChannel and resize, the creation of the new channels).
// Lock order: swap locks this plane then the other; swapChannel locks the other
// plane then this one; copying locks only the source. Size, tile grid, palette and
// profile are read directly and are not guarded.

#include <QMetaType>

#include "cmm/cProfile.h"
#include "datastorage/core/Channel.h"
#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/DataPalette.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/core/RefCounted.h"
#include "datastorage/core/SharedPtr.h"
#include "datastorage/core/SmartPtr.h"
#include "datastorage/core/SpinLock.h"

namespace Ombri {
namespace DataStorage {

class DataPyramid;
class PyramidLevel;

class PixelPlane : public RefCounted<MultiThreadedLocks> {
public:
    // 0 x 0, no channels, commonType 0, no palette, no profile.
    PixelPlane();
    // A blank (all zero) channel of `type` for every channel of the set; commonType
    // starts at `type`, so an empty set gives a plane without channels of that type.
    PixelPlane(const ChannelSet& channels, ChannelType type, const SizeT<int>& size,
               const SmartPtr<CMM::cProfile>& profile = SmartPtr<CMM::cProfile>());
    // A blank channel per entry of the format, skipped entries left out; a channel
    // named twice takes the type of its later entry. commonType starts at 0.
    PixelPlane(const PixelFormat& format, const SizeT<int>& size,
               const SmartPtr<CMM::cProfile>& profile = SmartPtr<CMM::cProfile>());
    // A plane of the channel's size holding a new channel object that shares its tiles.
    PixelPlane(const DataChannel& channel, Channel id);
    // Shares every channel, the palette and the profile; copies no sample.
    PixelPlane(const PixelPlane& o);
    PixelPlane& operator=(const PixelPlane& o);
    // A plane holding the level's own channel objects (ids 0..16), brought up to
    // date first, with the level's size, palette and profile. No sample is copied:
    // writing to the plane afterwards detaches its channels as for any sharing.
    explicit PixelPlane(const PyramidLevel& level);
    // The same from the pyramid's level 0; a pyramid without levels gives an
    // empty plane without palette and profile.
    explicit PixelPlane(const DataPyramid& pyramid);
    PixelPlane& operator=(const PyramidLevel& level);
    PixelPlane& operator=(const DataPyramid& pyramid);
    ~PixelPlane() override;

    // Exchanges everything but the reference count.
    void swap(PixelPlane& o);

    // Channels
    // An empty slot receives a blank channel; an occupied slot of another type
    // receives a converted copy; one of the same type is kept.
    void addChannel(Channel id, ChannelType type);
    // The slot receives a new channel object sharing the given channel's tiles. The
    // first channel of a plane sets the plane's size and tile grid.
    void addChannel(Channel id, const DataChannel& channel);
    void dropChannel(Channel id);
    // Exchanges slot `id` of this plane with slot `otherId` of `other`. Between two
    // planes, channelCount and commonType of both follow the channels they now hold.
    void swapChannel(Channel id, PixelPlane& other, Channel otherId);
    bool hasChannel(Channel id) const;
    // For channel None the plane's commonType; else the channel's type, 0 when absent.
    ChannelType channelType(Channel id) const;
    // Occupied slots passing the filter (None never).
    ChannelSet channelSet(ChannelFilter filter = cfAll) const;
    // One entry per occupied slot passing the filter, ascending ids, at most 16.
    PixelFormat pixelFormat(ChannelFilter filter = cfAll) const;
    // commonType when set, else the type shared by the colour channels, 0 when they differ.
    ChannelType colorChannelType() const;
    void setProfile(const SmartPtr<CMM::cProfile>& p);

    // Access to a channel's data. Read-only pointers carry no reference: they stay
    // valid while this plane holds that channel object. Write access returns null
    // for an absent channel.
    const DataChannel* channelReadOnly(Channel id) const;
    const DataChannel* channelReadOnly(const RectT<int>& rect, Channel id) const;
    // A shared channel object is first replaced by a private copy sharing its tiles.
    DataChannel* channelReadWrite(Channel id);
    DataChannel* channelReadWrite(const RectT<int>& rect, Channel id);
    // A shared channel object is replaced by a blank (all zero) channel of the same
    // size and type: the caller is about to overwrite every sample. An unshared
    // channel is returned as it is, samples included.
    DataChannel* channelWriteOnly(Channel id);
    // channelWriteOnly when the rectangle is exactly the whole plane, else channelReadWrite.
    DataChannel* channelWriteOnly(const RectT<int>& rect, Channel id);

    // New size; with `keep`, samples inside the area common to both sizes survive,
    // otherwise every channel becomes blank. Channels already of the new size stay shared.
    void resize(const SizeT<int>& newSize, bool keep);

    SizeT<int> size;
    SizeT<int> tileGrid;
    int channelCount = 0;
    ChannelType commonType = 0;
    SharedPtr<DataPalette> palette;
    SmartPtr<CMM::cProfile> profile;

private:
    static int slotOf(Channel id);
    static SizeT<int> tileGridOf(const SizeT<int>& s);
    // With the lock held: the type shared by the occupied slots other than None.
    ChannelType sharedSlotType() const;
    // With the lock held: channelCount and commonType after a slot changed hands.
    void recountSlots();
    void applyAddedType(ChannelType type);

    SmartPtr<DataChannel> m_slots[kChannelCount];
    SpinLock m_lock;
};

// Registers PixelPlane with Qt's meta-type system (also under the short name
// "PixelPlane"), so that planes travel in QVariant and queued signals. Returns the
// type id; calling it again is harmless. Also done once at program start.
int registerPixelPlaneMetaType();

} // namespace DataStorage
} // namespace Ombri

Q_DECLARE_METATYPE(Ombri::DataStorage::PixelPlane)
