/*
 * Maintains a plane's channel slots together with the two values derived from them, channelCount
 * and commonType. Adding, dropping or exchanging a channel updates both under the plane's spin
 * lock, either step by step or by a full recount. Whole-plane changes (assignment, resizing,
 * taking over a pyramid level) are built in a separate plane and then swapped in, so an exception
 * on the way leaves the target as it was. Write access is where sharing ends: a channel object
 * with a second holder is replaced in the slot before its pointer is returned.
 */
#include "datastorage/planes/PixelPlane.h"

#include "datastorage/planes/DataPyramid.h"

#include <cstdint>
#include <utility>

namespace Ombri {
namespace DataStorage {

// ---------------------------------------------------------------------------
// Helpers

int PixelPlane::slotOf(Channel id)
{
    const int i = static_cast<int>(id);
    // Callers treat -1 as "no such slot" and return without touching the plane. With 25 slots, id
    // 24 maps to 24 and id 25 to -1.
    return (i >= 0 && i < kChannelCount) ? i : -1;
}

SizeT<int> PixelPlane::tileGridOf(const SizeT<int>& s)
{
    // Negative sizes give no tiles.
    return SizeT<int>(Grid::cellCount(s.width), Grid::cellCount(s.height));
}

ChannelType PixelPlane::sharedSlotType() const
{
    ChannelType shared = 0;
    // The flag marks the first occupied slot, rather than a test for 0, because 0 is also the
    // answer for mixed types and for no channels at all.
    bool first = true;
    for (int i = 1; i < kChannelCount; ++i) {
        if (!m_slots[i])
            continue;
        const ChannelType t = m_slots[i]->type();
        if (first) {
            shared = t;
            first = false;
        } else if (t != shared) {
            return 0;
        }
    }
    return shared;
}

void PixelPlane::recountSlots()
{
    // Slot 0 counts towards channelCount, but sharedSlotType skips it when looking for the common
    // type.
    channelCount = 0;
    for (const SmartPtr<DataChannel>& s : m_slots)
        channelCount += s ? 1 : 0;
    commonType = channelCount > 0 ? sharedSlotType() : 0;
}

void PixelPlane::applyAddedType(ChannelType type)
{
    // Runs after channelCount is updated. A plane's only channel dictates the type, whatever
    // commonType held before. For format entries of types A, A, B the value goes from 0 to A,
    // stays A, then drops to 0.
    if (channelCount == 1)
        commonType = type;
    else if (type != commonType)
        commonType = 0;
}

// ---------------------------------------------------------------------------
// Construction

PixelPlane::PixelPlane() = default;

PixelPlane::PixelPlane(const ChannelSet& channels, ChannelType type, const SizeT<int>& s,
                       const SmartPtr<CMM::cProfile>& p)
    : size(s), tileGrid(tileGridOf(s)), commonType(type), profile(p)
{
    // A throwing addChannel unwinds the members: the channels made so far, the
    // profile and the palette are released and no half-built plane survives.
    for (Channel c : channels)
        addChannel(c, type);
}

PixelPlane::PixelPlane(const PixelFormat& format, const SizeT<int>& s, const SmartPtr<CMM::cProfile>& p)
    : size(s), tileGrid(tileGridOf(s)), commonType(0), profile(p)
{
    for (int i = 0; i < format.count; ++i) {
        const ChannelDescriptor& e = format.entries[i];
        if (e.channel != Channel::None)
            addChannel(e.channel, e.type);
    }
}

PixelPlane::PixelPlane(const DataChannel& channel, Channel id)
    : size(channel.size()), tileGrid(channel.tileGrid()), commonType(channel.type())
{
    // For an id without a slot this does nothing, and the plane keeps the channel's size and type
    // but holds no channel.
    addChannel(id, channel);
}

PixelPlane::PixelPlane(const PixelPlane& o)
    : RefCounted<MultiThreadedLocks>(o), size(o.size), tileGrid(o.tileGrid), palette(o.palette), profile(o.profile)
{
    // The count, the common type and the slots are read under one lock so that they describe the
    // same moment of the source.
    SpinLocker lock(o.m_lock);
    channelCount = o.channelCount;
    commonType = o.commonType;
    for (int i = 0; i < kChannelCount; ++i)
        m_slots[i] = o.m_slots[i];
}

PixelPlane& PixelPlane::operator=(const PixelPlane& o)
{
    if (this != &o) {
        // The copy locks only `o` and is finished before swap takes both locks. The previous
        // contents leave with `copy`, after the locks are released.
        PixelPlane copy(o);
        swap(copy);
    }
    return *this;
}

// Members go in reverse order of declaration: the channel slots from id 24 down
// to 0, then the profile, then the palette.
PixelPlane::~PixelPlane() = default;

void PixelPlane::swap(PixelPlane& o)
{
    // Swapping with itself would take the same lock twice.
    if (this == &o)
        return;
    m_lock.lock();
    o.m_lock.lock();
    std::swap(size, o.size);
    std::swap(tileGrid, o.tileGrid);
    std::swap(channelCount, o.channelCount);
    std::swap(commonType, o.commonType);
    std::swap(palette, o.palette);
    profile.swap(o.profile);
    for (int i = 0; i < kChannelCount; ++i)
        m_slots[i].swap(o.m_slots[i]);
    o.m_lock.unlock();
    m_lock.unlock();
}

// ---------------------------------------------------------------------------
// Channels

void PixelPlane::addChannel(Channel id, ChannelType type)
{
    const int s = slotOf(id);
    if (s < 0)
        return;
    SmartPtr<DataChannel> old;  // released after the lock
    SpinLocker lock(m_lock);
    SmartPtr<DataChannel>& slot = m_slots[s];
    if (slot) {
        // A channel that already has this type keeps its object and its samples; only a different
        // type leads to a conversion.
        if (slot->type() != type) {
            SmartPtr<DataChannel> converted(new DataChannel(*slot, type));
            old = slot;
            slot = converted;
        }
    } else {
        // The blank channel takes the plane's current size, so `size` has to be set before
        // channels are added this way.
        SmartPtr<DataChannel> fresh(new DataChannel(size, type));
        slot = fresh;
        ++channelCount;
    }
    applyAddedType(type);
}

void PixelPlane::addChannel(Channel id, const DataChannel& channel)
{
    const int s = slotOf(id);
    if (s < 0)
        return;
    // Declared before the locker, so it is destroyed after it: if this is the last reference, the
    // channel is freed with the lock already released.
    SmartPtr<DataChannel> old;
    SpinLocker lock(m_lock);
    // Created before anything is changed, so a failed allocation leaves the slot and the count as
    // they were.
    SmartPtr<DataChannel> fresh(new DataChannel(channel));
    SmartPtr<DataChannel>& slot = m_slots[s];
    if (!slot)
        ++channelCount;
    // Also keeps `channel` alive when it is the very object this slot held, as its type and size
    // are still read below.
    old = slot;
    slot = fresh;
    // Also true when the plane's only channel is replaced: the plane then takes the new channel's
    // size. With more channels the plane's size stays, so a channel may differ from it in size.
    if (channelCount == 1) {
        commonType = channel.type();
        size = channel.size();
        tileGrid = channel.tileGrid();
    } else if (channel.type() != commonType) {
        commonType = 0;
    }
}

void PixelPlane::dropChannel(Channel id)
{
    const int s = slotOf(id);
    if (s < 0)
        return;
    SmartPtr<DataChannel> old;
    SpinLocker lock(m_lock);
    // Leaving here keeps an absent channel from being subtracted from the count.
    if (!m_slots[s])
        return;
    old.swap(m_slots[s]);
    --channelCount;
    // Removing a channel from a uniform plane leaves it uniform, so only a mixed one is rescanned.
    // With types A, A, B, dropping B turns commonType from 0 to A, while dropping an A leaves it
    // 0.
    if (channelCount == 0)
        commonType = 0;
    else if (commonType == 0)
        commonType = sharedSlotType();
}

void PixelPlane::swapChannel(Channel id, PixelPlane& other, Channel otherId)
{
    const int a = slotOf(id);
    const int b = slotOf(otherId);
    if (a < 0 || b < 0)
        return;
    // One plane has one lock, which must be taken only once; the number of channels does not
    // change.
    if (&other == this) {
        SpinLocker lock(m_lock);
        if (a != b)
            m_slots[a].swap(m_slots[b]);
        return;
    }
    other.m_lock.lock();
    m_lock.lock();
    SmartPtr<DataChannel>& mine = m_slots[a];
    // The types are compared below only when both slots are occupied: once the first test finds
    // them alike, a set `mine` implies a set `theirs`.
    SmartPtr<DataChannel>& theirs = other.m_slots[b];
    // Only an exchange that moves a channel into an empty slot, or exchanges
    // channels of different types, changes what the planes hold: then both recount,
    // so that channelCount and commonType keep describing the slots.
    const bool changesPlanes = bool(mine) != bool(theirs) || (mine && mine->type() != theirs->type());
    mine.swap(theirs);
    if (changesPlanes) {
        recountSlots();
        other.recountSlots();
    }
    m_lock.unlock();
    other.m_lock.unlock();
}

bool PixelPlane::hasChannel(Channel id) const
{
    const int s = slotOf(id);
    if (s < 0)
        return false;
    SpinLocker lock(m_lock);
    return bool(m_slots[s]);
}

ChannelType PixelPlane::channelType(Channel id) const
{
    const int s = slotOf(id);
    if (s < 0)
        return 0;
    SpinLocker lock(m_lock);
    if (s == 0)
        return commonType;
    return m_slots[s] ? m_slots[s]->type() : 0;
}

namespace {

// Ids 1 to 24 each fall in exactly one range, and id 0 in none. Id 14, for example, passes a
// filter that contains cfAuxiliary.
bool passes(int id, ChannelFilter filter)
{
    if (id >= 1 && id <= 12)
        return (filter & cfColor) != 0;
    if (id >= 13 && id <= 16)
        return (filter & cfAuxiliary) != 0;
    if (id >= 17 && id <= 24)
        return (filter & cfUser) != 0;
    return false;
}

} // namespace

ChannelSet PixelPlane::channelSet(ChannelFilter filter) const
{
    ChannelSet set;
    SpinLocker lock(m_lock);
    for (int i = 1; i < kChannelCount; ++i) {
        if (m_slots[i] && passes(i, filter))
            set.addChannel(static_cast<Channel>(i));
    }
    return set;
}

PixelFormat PixelPlane::pixelFormat(ChannelFilter filter) const
{
    PixelFormat format;
    {
        SpinLocker lock(m_lock);
        // Ids ascend, so when more channels pass than the format has room for, the highest ids are
        // left out.
        for (int i = 1; i < kChannelCount && format.count < PixelFormat::kMaxEntries; ++i) {
            if (m_slots[i] && passes(i, filter))
                format.entries[format.count++] = ChannelDescriptor{static_cast<Channel>(i), m_slots[i]->type()};
        }
    }
    // Runs once all entries are in place, and outside the lock because the format is local.
    format.buildTables();
    return format;
}

ChannelType PixelPlane::colorChannelType() const
{
    SpinLocker lock(m_lock);
    if (commonType != 0)
        return commonType;
    // The plane is mixed, but its colour channels may still agree: if ids 1 to 3 have type A and
    // id 13 has type B, the result is A.
    ChannelType shared = 0;
    for (int i = 1; i <= 12; ++i) {
        if (!m_slots[i])
            continue;
        const ChannelType t = m_slots[i]->type();
        if (shared == 0)
            shared = t;
        else if (t != shared)
            return 0;
    }
    return shared;
}

void PixelPlane::setProfile(const SmartPtr<CMM::cProfile>& p)
{
    if (profile != p)
        profile = p;
}

// ---------------------------------------------------------------------------
// Access to the channels' data

const DataChannel* PixelPlane::channelReadOnly(Channel id) const
{
    const int s = slotOf(id);
    if (s < 0)
        return nullptr;
    SpinLocker lock(m_lock);
    return m_slots[s].get();
}

const DataChannel* PixelPlane::channelReadOnly(const RectT<int>&, Channel id) const
{
    // The rectangle has no influence; the pointer is to the whole channel.
    return channelReadOnly(id);
}

DataChannel* PixelPlane::channelReadWrite(Channel id)
{
    const int s = slotOf(id);
    if (s < 0)
        return nullptr;
    SmartPtr<DataChannel> old;
    SpinLocker lock(m_lock);
    SmartPtr<DataChannel>& slot = m_slots[s];
    // The slot itself accounts for one reference, so two or more mean another holder. After a
    // plane is copied, the first of the two to write gets a new object; the other is then the sole
    // holder and writes in place. Pointers obtained earlier still refer to the old object.
    if (slot && slot->refCount() >= 2) {
        SmartPtr<DataChannel> own(new DataChannel(*slot));
        old = slot;
        slot = own;
    }
    return slot.get();
}

DataChannel* PixelPlane::channelReadWrite(const RectT<int>&, Channel id)
{
    return channelReadWrite(id);
}

DataChannel* PixelPlane::channelWriteOnly(Channel id)
{
    const int s = slotOf(id);
    if (s < 0)
        return nullptr;
    SmartPtr<DataChannel> old;
    SpinLocker lock(m_lock);
    SmartPtr<DataChannel>& slot = m_slots[s];
    if (slot && slot->refCount() >= 2) {
        // Size and type come from the channel, not the plane, since the two sizes may differ.
        SmartPtr<DataChannel> blank(new DataChannel(slot->size(), slot->type()));
        old = slot;
        slot = blank;
    }
    return slot.get();
}

DataChannel* PixelPlane::channelWriteOnly(const RectT<int>& rect, Channel id)
{
    // Any other rectangle, even a larger one, keeps the old samples.
    if (rect == RectT<int>(size))
        return channelWriteOnly(id);
    return channelReadWrite(id);
}

// ---------------------------------------------------------------------------
// Size

void PixelPlane::resize(const SizeT<int>& newSize, bool keep)
{
    PixelPlane fresh;
    {
        SpinLocker lock(m_lock);
        fresh.size = newSize;
        fresh.tileGrid = tileGridOf(newSize);
        fresh.channelCount = channelCount;
        fresh.commonType = commonType;
        fresh.palette = palette;
        fresh.profile = profile;
        for (int i = 0; i < kChannelCount; ++i) {
            const SmartPtr<DataChannel>& slot = m_slots[i];
            if (!slot)
                continue;
            // Compares each channel's own size, not the plane's.
            if (slot->size() == newSize) {
                fresh.m_slots[i] = slot;
            } else if (keep) {
                // Shared first, so that the new plane's write access gives it its
                // own copy (sharing the tiles) which is then resized.
                const SizeT<int> old = slot->size();
                fresh.m_slots[i] = slot;
                // The slot in this plane holds a second reference, so this is certain to detach.
                // It locks `fresh`, not the lock already held here.
                DataChannel* own = fresh.channelReadWrite(static_cast<Channel>(i));
                own->resize(newSize, true);
                // A kept edge tile also carries the samples it held beyond the old
                // edge; the area that is new must read as zeros.
                own->fillRect(RectT<int>(old.width, 0, newSize.width, newSize.height), nullptr);
                // Growing 100 x 50 to 130 x 80 clears columns 100 to 129 at full height, then rows
                // 50 to 79 at full width.
                own->fillRect(RectT<int>(0, old.height, newSize.width, newSize.height), nullptr);
            } else {
                fresh.m_slots[i] = new DataChannel(newSize, slot->type());
            }
        }
    }
    // Placed after the block because swap takes the lock itself; the old channels go when `fresh`
    // is destroyed.
    swap(fresh);
}

// ---------------------------------------------------------------------------
// Meta type

int registerPixelPlaneMetaType()
{
    // A local static is initialised once, on the first call; later calls just return the stored
    // id.
    static const int id = [] {
        qRegisterMetaType<PixelPlane>("PixelPlane");
        return qRegisterMetaType<PixelPlane>();
    }();
    return id;
}

namespace {

// Planes can travel in queued signals without every user registering them first.
[[maybe_unused]] const int s_pixelPlaneMetaType = registerPixelPlaneMetaType();

} // namespace

// ---------------------------------------------------------------------------
// Planes over pyramid levels

PixelPlane::PixelPlane(const PyramidLevel& level)
    : size(level.size), tileGrid(tileGridOf(level.size)), palette(level.palette()), profile(level.profile())
{
    // Reading the whole level brings every derived tile up to date; the plane
    // then adds its reference to the level's channel object itself.
    for (int c = 0; c < PyramidLevel::kSlots; ++c) {
        const Channel id = static_cast<Channel>(c);
        if (!level.hasChannel(id))
            continue;
        const DataChannel* channel = level.channelReadOnly(level.rect(), id);
        if (!channel)
            continue;
        SpinLocker lock(m_lock);
        // The cast only satisfies the slot's type. While the level also holds the object, write
        // access through the plane replaces it first.
        m_slots[c] = const_cast<DataChannel*>(channel);
    }
    SpinLocker lock(m_lock);
    // The slots were filled directly rather than through addChannel, so the count and common type
    // are worked out here.
    recountSlots();
}

PixelPlane::PixelPlane(const DataPyramid& pyramid) : PixelPlane()
{
    if (pyramid.levelCount() == 0)
        return;
    PixelPlane built(pyramid.level(0));
    // The pyramid's own palette and profile replace those taken from level 0.
    built.palette = pyramid.paletteRef();
    built.profile = pyramid.profileRef();
    swap(built);
}

PixelPlane& PixelPlane::operator=(const PyramidLevel& level)
{
    PixelPlane built(level);
    swap(built);
    return *this;
}

PixelPlane& PixelPlane::operator=(const DataPyramid& pyramid)
{
    // A pyramid without levels therefore clears this plane.
    PixelPlane built(pyramid);
    swap(built);
    return *this;
}

} // namespace DataStorage
} // namespace Ombri
