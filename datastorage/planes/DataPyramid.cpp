/*
 * Keeps an image as a stack of levels, each half the size of the one before, and builds their
 * tiles when they are read. One level, the base, holds the source samples; the others derive
 * theirs from the neighbour nearer the base. A read goes through ValidateData, which recurses
 * towards the base and marks what it built. A write goes through InvalidateData, which clears
 * marks outward from the base and gathers the changed area for the signals. Channels are
 * reference-counted and may be shared with planes and other pyramids, so a shared one is cloned
 * before it is written.
 */
#include "datastorage/planes/DataPyramid.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "utils/FillBySample.h"
#include "datastorage/core/ConvertMemory.h"
#include "datastorage/planes/StridedBlocks_p.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "datastorage/planes/ScaleData.h"

namespace Ombri {
namespace DataStorage {

namespace {

using StridedBlocks::convertBlock;
using StridedBlocks::fillBlock;

// Side of a tile in samples. tileOffset masks coordinates with kT - 1, so the value must stay a
// power of two.
constexpr int kT = 64;

// One counter serves the pyramids of the whole process, so numbers from different pyramids and
// threads do not collide until the int range wraps.
std::atomic<int> g_changeCounter{0};

using Grid::alignOutward;

// Cuts a non-empty rectangle to a level.
RectT<int> cutToLevel(const RectT<int>& r, const SizeT<int>& size)
{
    // A rectangle wholly beyond the level comes back with its start past its end: columns 100..120
    // cut to a width of 64 give left 100 and right 64. Callers therefore test isEmpty on the
    // result.
    if (r.isEmpty())
        return r;
    return RectT<int>(std::max(0, r.left), std::max(0, r.top), std::min(size.width, r.right),
                      std::min(size.height, r.bottom));
}

// Rounds up so that a last odd row or column keeps a sample in the next level: 5 gives 3, and 1
// stays 1. The sum is taken in 64 bits because adding 1 to the largest int would overflow.
SizeT<int> halfSize(const SizeT<int>& s)
{
    return SizeT<int>(std::max(1, int((int64_t(s.width) + 1) >> 1)), std::max(1, int((int64_t(s.height) + 1) >> 1)));
}

SizeT<int> gridOf(const SizeT<int>& s)
{
    return SizeT<int>(Grid::cellCount(s.width), Grid::cellCount(s.height));
}

RectT<int> rectOf(const SizeT<int>& s)
{
    return RectT<int>(s);
}

// A rectangle of non-negative coordinates scaled by mul / div (div rounding the
// start down and the end up), computed in 64 bits and clipped back to int.
RectT<int> scaleRect(const RectT<int>& r, int64_t mul, int64_t div)
{
    // Integer division rounds down only for values that are not negative, hence the precondition.
    // Halving 5..7 gives 2..4, from 5 / 2 = 2 and (7 + 1) / 2 = 4, so the result covers every
    // sample touched.
    return RectT<int>(Grid::clampToInt(int64_t(r.left) * mul / div), Grid::clampToInt(int64_t(r.top) * mul / div),
                      Grid::clampToInt((int64_t(r.right) * mul + div - 1) / div),
                      Grid::clampToInt((int64_t(r.bottom) * mul + div - 1) / div));
}

} // namespace

// Counts levels until the longer side fits in one tile, halving the tile count with rounding up.
// Five tiles go 5, 3, 2, 1, which makes 4 levels; the loop stops at 2 because the level it has
// just counted is the single-tile one. An empty size gives 0.
int CalcPyramidLevels(const SizeT<int>& size)
{
    int t = std::max(Grid::cellCount(size.width), Grid::cellCount(size.height));
    if (t <= 0)
        return 0;
    if (t == 1)
        return 1;
    int count = 1;
    for (;;) {
        ++count;
        if (t <= 2)
            break;
        t = (t + 1) / 2;
    }
    return count;
}

// ---------------------------------------------------------------------------
// PyramidLevel

PyramidLevel::PyramidLevel(const PyramidLevel& o)
    : pyramid(o.pyramid), size(o.size), tileGrid(o.tileGrid), index(o.index)
{
    // The source's lock keeps a reader from rebuilding tiles during the copy, so channels and
    // marks agree. `pyramid` still names the source's owner afterwards; copyFrom redirects it.
    SpinLocker locker(o.lock);
    invalidRegion = o.invalidRegion;
    validTiles = o.validTiles;
    for (int c = 0; c < kSlots; ++c)
        if (o.channels[c])
            channels[c] = new DataChannel(*o.channels[c]);
}

// Channel::None passes as slot 0, while a value outside the slots gives -1. Callers that need a
// real channel test for a result above 0.
int PyramidLevel::slotOf(Channel c)
{
    const int i = static_cast<int>(c);
    return (i >= 0 && i < kSlots) ? i : -1;
}

bool PyramidLevel::Init(DataPyramid* owner, int idx, const SizeT<int>& s, const PixelFormat& format,
                        bool shareLevel0)
{
    {
        SpinLocker locker(lock);
        pyramid = owner;
        index = idx;
        size = s;
        tileGrid = gridOf(s);
        // With a shared level 0 the slots are left alone, because the plane constructor puts the
        // plane's own channels there after Init.
        if (!(idx == 0 && shareLevel0)) {
            // Slots of channels the format does not name would hold stale data.
            for (int c = 0; c < kSlots; ++c)
                channels[c].reset();
            for (int i = 0; i < format.count; ++i) {
                const int c = slotOf(format.entries[i].channel);
                if (c > 0)
                    channels[c] = new DataChannel(s, format.entries[i].type);
            }
        }
        retired.clear();
        invalidRegion.clear();
        invalidRegion.add(rect());
        // The base has no marks, since its samples are the source. Every other level gets one int
        // per tile, all zero: nothing is built yet.
        if (idx == owner->baseLevel)
            validTiles.clear();
        else
            validTiles.assign(static_cast<size_t>(tileGrid.width) * tileGrid.height, 0);
    }
    if (idx == 0)
        owner->changedRegion = invalidRegion;
    return true;
}

// Run under the level's lock before a write. If someone else holds the channel too, such as the
// plane it came from, the level moves to its own copy and the other holder keeps the old samples.
void PyramidLevel::detachSlot(int c)
{
    if (channels[c] && channels[c]->refCount() >= 2)
        channels[c] = new DataChannel(*channels[c]);
}

void PyramidLevel::detachSlotForRebuild(int c) const
{
    if (!channels[c] || channels[c]->refCount() < 2)
        return;
    // Another reader may be using the old channel through the bare pointer that
    // channelReadOnly hands out while the reference that made it shared goes
    // away: the level keeps it until its next change.
    retired.push_back(channels[c]);
    channels[c] = new DataChannel(*channels[c]);
}

// For derived levels only, with the lock held: at the base validTiles is empty and the index would
// run past its end.
bool PyramidLevel::tileMarked(int tx, int ty, int bit) const
{
    return (validTiles[static_cast<size_t>(ty) * tileGrid.width + tx] & bit) != 0;
}

// Brings the tiles under rectIn up to date for one channel. It takes the area out of
// invalidRegion, finds the first tile without this channel's bit, and from there rebuilds missing
// tiles from the neighbour one step nearer the base, after validating that neighbour by recursion.
void PyramidLevel::ValidateData(const RectT<int>& rectIn, Channel channel) const
{
    const int c = slotOf(channel);
    // Only tiles of this level exist: the rest of the rectangle is cut first.
    const RectT<int> rect = cutToLevel(rectIn, size);
    if (c <= 0 || rect.isEmpty())
        return;
    const int base = pyramid->baseLevel;
    int tx0 = Grid::cellOf(rect.left), tx1 = Grid::cellEnd(rect.right);
    int ty0 = Grid::cellOf(rect.top), ty1 = Grid::cellEnd(rect.bottom);
    if (tx1 == tx0)
        tx1 = tx0 + 1;
    if (ty1 == ty0)
        ty1 = ty0 + 1;
    // Slot 3 has the bit of value 8 in a tile's mark, so one int tells for each channel slot
    // whether the tile is built.
    const int bit = 1 << c;

    // Several threads may read one level: the region and the marks change only
    // under the level's lock. The first pending tile, if any, is found in the
    // same take of the lock, so reading current tiles costs one take.
    int firstTy = ty1, firstTx = tx1;
    {
        SpinLocker locker(lock);
        // Also done at the base: once an area has been read, the next change to it counts as new
        // in InvalidateData and is passed on to the derived levels.
        invalidRegion.subtract(alignOutward(rect));
        if (index == base)
            return;
        for (int ty = ty0; ty < ty1 && firstTy == ty1; ++ty)
            for (int tx = tx0; tx < tx1; ++tx)
                if (!tileMarked(tx, ty, bit)) {
                    firstTy = ty;
                    firstTx = tx;
                    break;
                }
    }
    if (firstTy == ty1)
        return;

    const PyramidLevel& src = pyramid->level(index > base ? index - 1 : index + 1);
    // Palette indices cannot be averaged: the mean of entries 3 and 7 is entry 5, which may be an
    // unrelated colour. Such pyramids pick one source sample instead, as do those with smoothing
    // off.
    const bool pick = pyramid->palette || !pyramid->smoothing;
    for (int ty = firstTy; ty < ty1; ++ty) {
        for (int tx = ty == firstTy ? firstTx : tx0; tx < tx1; ++tx) {
            // The first pending tile was checked a moment ago. The scan stopped there, so the
            // tiles after it are looked up now, when another thread may have built them.
            if (!(ty == firstTy && tx == firstTx)) {
                SpinLocker locker(lock);
                if (tileMarked(tx, ty, bit))
                    continue;
            }
            const RectT<int> T = Grid::cellRect(tx, ty).intersected(rectOf(size));
            RectT<int> S;
            // With an index beyond the base the source is the finer neighbour, and columns 64..128
            // need its columns 128..256. With an index before the base the source is the coarser
            // one, and the same tile needs 32..64.
            if (index > base)
                S = scaleRect(T, 2, 1);
            else
                S = scaleRect(T, 1, 2);
            // Doubling can pass the end of an odd-sized source: a width of 5 has 3 columns in the
            // next level, and 3 * 2 = 6 is cut back to 5.
            S = cutToLevel(S, src.size);
            // The source tiles first, with no lock held (the recursion ends at
            // the base level), so that at most two level locks are held at once.
            src.ValidateData(S, channel);

            // The level being built is locked first, the one nearer the base second. Code that
            // holds two levels of one pyramid must keep this order, or two threads could wait for
            // each other forever.
            SpinLocker mine(lock);
            SpinLocker theirs(src.lock);
            int& mark = validTiles[static_cast<size_t>(ty) * tileGrid.width + tx];
            // Another reader may have rebuilt the tile meanwhile; a reader that
            // finds the mark set finds the tile built, as the mark is set last.
            if (mark & bit)
                continue;
            // A channel shared with a plane or another pyramid must not change under its other
            // holder, so the tile is built in the level's own copy.
            detachSlotForRebuild(c);
            DataChannel* dst = channels[c].get();
            const DataChannel* from = src.channels[c].get();
            if (dst && from && !S.isEmpty()) {
                if (index > base)
                    pick ? scaleData<HalfPick>(*dst, *from, T, S, nullptr)
                         : scaleData<HalfAverage>(*dst, *from, T, S, nullptr);
                else
                    scaleData<Nearest>(*dst, *from, T, S, nullptr);
            }
            // Set even when either level lacks the channel, so that later reads do not try the
            // tile again.
            mark |= bit;
        }
    }
}

// Records a change and pushes it away from the base. A change at the base runs to both coarser and
// finer levels; a derived level passes it on in its own direction. The walk ends where the area
// was already recorded or where no tile was marked, since nothing farther out can have been built
// from unbuilt tiles.
void PyramidLevel::InvalidateData(const RectT<int>& rect, Channel channel)
{
    // A change: no reader runs now, so the channels that rebuilds replaced can go.
    retired.clear();
    if (rect.isEmpty())
        return;
    // Cut to the level before anything else: the area beyond it is not part of
    // the image, whatever the coordinates.
    RectT<int> A = cutToLevel(rect, size);
    // Widened to whole tiles because marks are kept per tile: columns 10..20 become 0..64. The
    // second cut removes what the widening added beyond the level.
    if (!A.isEmpty())
        A = cutToLevel(alignOutward(A), size);
    const bool changed = invalidRegion.add(A);
    const int base = pyramid->baseLevel;
    // changedRegion is kept in level 0 coordinates: with the base at index 2, columns 0..64 are
    // recorded as 0..256.
    if (index == base && !A.isEmpty())
        pyramid->changedRegion.add(scaleRect(A, int64_t(1) << index, 1));
    // An area still in invalidRegion has not been read since its last change. A rebuild from it
    // would have gone through ValidateData and taken it out, so the derived tiles over it are
    // unbuilt already.
    if (!changed)
        return;
    if (index != base) {
        bool any = false;
        for (int ty = Grid::cellOf(A.top); ty < Grid::cellEnd(A.bottom); ++ty)
            for (int tx = Grid::cellOf(A.left); tx < Grid::cellEnd(A.right); ++tx) {
                int& mark = validTiles[static_cast<size_t>(ty) * tileGrid.width + tx];
                if (mark) {
                    // Clears the bits of every channel, whichever one changed. FastUpdate relies
                    // on this when it invalidates for its first channel alone.
                    mark = 0;
                    any = true;
                }
            }
        if (!any)
            return;
    }
    const int count = pyramid->levelCount();
    // Coarser levels are reached only from the base or beyond it, finer ones only from the base or
    // before it, so the recursion cannot turn back.
    if (index + 1 < count && index >= base)
        pyramid->level(index + 1).InvalidateData(scaleRect(A, 1, 2), channel);
    if (index > 0 && index <= base)
        pyramid->level(index - 1).InvalidateData(scaleRect(A, 2, 1), channel);
}

// An empty or outside rectangle skips the rebuild and just yields the pointer; readLevel uses that
// to learn a channel's type cheaply. The pointer carries no reference, so copy functions that go
// on to write hold it in a SmartPtr.
const DataChannel* PyramidLevel::channelReadOnly(const RectT<int>& rect, Channel c) const
{
    const int s = slotOf(c);
    if (s < 0)
        return nullptr;
    const RectT<int> cut = cutToLevel(rect, size);
    if (!cut.isEmpty() && hasChannel(c))
        ValidateData(cut, c);
    SpinLocker locker(lock);
    return channels[s].get();
}

DataChannel* PyramidLevel::channelReadWrite(const RectT<int>& rect, Channel c)
{
    const int s = slotOf(c);
    if (s < 0 || !hasChannel(c))
        return nullptr;
    const RectT<int> cut = cutToLevel(rect, size);
    if (!cut.isEmpty()) {
        // The order matters: validation makes the old samples current and takes the area out of
        // invalidRegion, then invalidation records it again. The other way round, the coming write
        // would leave no trace in invalidRegion.
        ValidateData(cut, c);
        InvalidateData(cut, c);
    }
    SpinLocker locker(lock);
    // Ensures that writes through the returned pointer stay out of planes and pyramids that shared
    // the channel until now.
    detachSlot(s);
    return channels[s].get();
}

// Skips ValidateData, because the old samples are about to be replaced. A caller that needs them
// uses channelReadWrite.
DataChannel* PyramidLevel::channelWriteOnly(const RectT<int>& rect, Channel c)
{
    const int s = slotOf(c);
    if (s < 0 || !hasChannel(c))
        return nullptr;
    InvalidateData(rect, c);
    SpinLocker locker(lock);
    detachSlot(s);
    return channels[s].get();
}

PixelFormat PyramidLevel::pixelFormat(ChannelFilter filter) const
{
    PixelFormat f;
    SpinLocker locker(lock);
    for (int c = 1; c < kSlots; ++c) {
        if (!channels[c])
            continue;
        // Slots 1 to 12 count as colour and higher ones as auxiliary; a filter with both bits
        // passes every channel present.
        const bool pass = c <= 12 ? (filter & cfColor) != 0 : (filter & cfAuxiliary) != 0;
        if (pass)
            f.addChannel(static_cast<Channel>(c), channels[c]->type());
    }
    return f;
}

ChannelSet PyramidLevel::channelSet(ChannelFilter filter) const
{
    ChannelSet set;
    SpinLocker locker(lock);
    for (int c = 1; c < kSlots; ++c) {
        if (!channels[c])
            continue;
        // The same split as in pixelFormat. The two must change together, or the set and the
        // format of a level would disagree.
        const bool pass = c <= 12 ? (filter & cfColor) != 0 : (filter & cfAuxiliary) != 0;
        if (pass)
            set.addChannel(static_cast<Channel>(c));
    }
    return set;
}

ChannelType PyramidLevel::channelType(Channel c) const
{
    SpinLocker locker(lock);
    const int s = static_cast<int>(c);
    // Channel::None asks for the common type. The first channel found answers for the level,
    // because checkFormat accepts a single type per format; 0 means that the level has no channel.
    if (s == 0) {
        for (int i = 1; i < kSlots; ++i)
            if (channels[i])
                return channels[i]->type();
        return 0;
    }
    if (s < 0 || s >= kSlots || !channels[s])
        return 0;
    return channels[s]->type();
}

int PyramidLevel::channelCount() const
{
    SpinLocker locker(lock);
    int n = 0;
    for (int c = 0; c < kSlots; ++c)
        n += channels[c] ? 1 : 0;
    return n;
}

// Takes the level's lock, so code that already holds it tests channels[] directly, as operator=
// does.
bool PyramidLevel::hasChannel(Channel c) const
{
    const int s = static_cast<int>(c);
    if (s < 0 || s >= kSlots)
        return false;
    SpinLocker locker(lock);
    return static_cast<bool>(channels[s]);
}

const SharedPtr<DataPalette>& PyramidLevel::palette() const
{
    return pyramid->palette;
}

const SmartPtr<CMM::cProfile>& PyramidLevel::profile() const
{
    return pyramid->profile;
}

// ---------------------------------------------------------------------------
// DataPyramid: construction

DataPyramid::DataPyramid() = default;

DataPyramid::DataPyramid(const PixelPlane& plane)
{
    const PixelFormat format = plane.pixelFormat(cfColor | cfAuxiliary);
    // An empty plane has no tiles to share with a 64x64 level.
    const bool share = plane.size.width > 0 && plane.size.height > 0;
    // If the format is refused, the pyramid stays without levels, which callers recognise by a
    // levelCount() of 0.
    if (!Init(plane.size, format, plane.palette, plane.profile, share))
        return;
    if (share) {
        PyramidLevel& l0 = level(0);
        SpinLocker locker(l0.lock);
        for (int i = 0; i < format.count; ++i) {
            const int c = PyramidLevel::slotOf(format.entries[i].channel);
            // The cast only lets the slot hold a reference. The plane's samples are not written
            // through it, because writes and rebuilds first clone a channel that has two holders.
            if (c > 0)
                l0.channels[c] = const_cast<DataChannel*>(plane.channelReadOnly(format.entries[i].channel));
        }
    }
}

DataPyramid::DataPyramid(const SharedPtr<DataPalette>& pal, const SizeT<int>& size,
                         const SmartPtr<CMM::cProfile>& prof)
{
    // Indices cannot be mixed, so smoothing is off. With a null palette checkFormat refuses the
    // Indexed channel and no level is created.
    smoothing = 0;
    PixelFormat format;
    format.addChannel(Channel::Indexed, ctUInt8);
    Init(size, format, pal, prof, false);
}

DataPyramid::DataPyramid(ChannelType type, const SizeT<int>& size)
{
    PixelFormat format;
    format.addChannel(Channel::Alpha, type);
    Init(size, format, SharedPtr<DataPalette>(), SmartPtr<CMM::cProfile>(), false);
}

DataPyramid::DataPyramid(const ChannelSet& channels, ChannelType type, const SizeT<int>& size,
                         const SmartPtr<CMM::cProfile>& prof)
{
    Init(size, PixelFormat(channels, type), SharedPtr<DataPalette>(), prof, false);
}

DataPyramid::DataPyramid(const PixelFormat& format, const SizeT<int>& size, const SmartPtr<CMM::cProfile>& prof)
{
    Init(size, format, SharedPtr<DataPalette>(), prof, false);
}

DataPyramid::DataPyramid(const DataPyramid& o) : QObject(nullptr)
{
    copyFrom(o);
}

void DataPyramid::copyFrom(const DataPyramid& o)
{
    baseLevel = o.baseLevel;
    smoothing = o.smoothing;
    palette = o.palette;
    profile = o.profile;
    levels.clear();
    for (const auto& l : o.levels) {
        levels.emplace_back(new PyramidLevel(*l));
        // The copied level still points at the pyramid it came from. Without this line its
        // rebuilds would use the levels, palette and smoothing of the other object.
        levels.back()->pyramid = this;
    }
    changedRegion.clear();
    if (!levels.empty())
        changedRegion.add(levels[0]->rect());
}

DataPyramid::~DataPyramid() = default;

// Admits one sample type for the whole format and, with a palette, just the Indexed channel at 8
// bits. Entries for channel 0 are skipped, so a format with no other entries passes.
bool DataPyramid::checkFormat(const PixelFormat& format, bool withPalette) const
{
    ChannelType first = 0;
    for (int i = 0; i < format.count; ++i) {
        const int c = static_cast<int>(format.entries[i].channel);
        const ChannelType t = format.entries[i].type;
        if (c == 0)
            continue;
        if (c < 1 || c > 16) {
            qCritical("Unsupported ChannelId: %d\n", c);
            return false;
        }
        if (c == static_cast<int>(Channel::Indexed) && !withPalette) {
            qCritical("For indexed mode, palette must be defined\n");
            return false;
        }
        if (c != static_cast<int>(Channel::Indexed) && withPalette) {
            qCritical("Unsupported ChannelId: %d with palette\n", c);
            return false;
        }
        // Valid type codes are negative, which lets 0 in `first` mean that no type has been seen
        // yet.
        if (t >= 0) {
            qCritical("Unsupported ChannelType: %d\n", t);
            return false;
        }
        if (first == 0) {
            first = t;
            if (withPalette && t != ctUInt8) {
                qCritical("Palette supported only 8bit channel type\n");
                return false;
            }
        } else if (t != first) {
            qCritical("Expected ChannelType: %d\n", first);
            return false;
        }
    }
    return true;
}

bool DataPyramid::Init(SizeT<int> size, const PixelFormat& format, const SharedPtr<DataPalette>& pal,
                       const SmartPtr<CMM::cProfile>& prof, bool shareLevel0)
{
    // Checked before any member is touched, so a refusal leaves the pyramid as it was.
    if (!checkFormat(format, static_cast<bool>(pal)))
        return false;
    palette = pal;
    profile = prof;
    int n = CalcPyramidLevels(size);
    // An empty size becomes a single level of 64 x 64, so a pyramid that passed Init has at least
    // one level to work on.
    if (size.width <= 0 || size.height <= 0 || n <= 0) {
        size = SizeT<int>(64, 64);
        n = CalcPyramidLevels(size);
    }
    if (static_cast<int>(levels.size()) > n)
        levels.resize(static_cast<size_t>(n));
    while (static_cast<int>(levels.size()) < n)
        levels.emplace_back(new PyramidLevel());
    SizeT<int> s = size;
    // A size of 200 x 100 gives three levels: 200 x 100, 100 x 50 and 50 x 25. Level objects kept
    // from an earlier size are reset here along with the new ones.
    for (int j = 0; j < n; ++j) {
        levels[static_cast<size_t>(j)]->Init(this, j, s, format, shareLevel0 && j == 0);
        s = halfSize(s);
    }
    return true;
}

// ---------------------------------------------------------------------------
// DataPyramid: changes and signals

int DataPyramid::nextChangeNumber()
{
    // A failed exchange reloads `current`, so the number is computed afresh and two threads cannot
    // both take the same step of the counter.
    int current = g_changeCounter.load();
    int next;
    do {
        // Unsigned arithmetic: after INT_MAX the numbers run through the negative
        // values; 0 is never handed out.
        next = static_cast<int>(static_cast<unsigned>(current) + 1u);
        if (next == 0)
            next = 1;
    } while (!g_changeCounter.compare_exchange_weak(current, next));
    return next;
}

void DataPyramid::emitAndClear(void (DataPyramid::*signal)(int))
{
    const int n = nextChangeNumber();
    (this->*signal)(n);
    // Cleared after the signal, so that slots called directly by it can still read what changed.
    changedRegion.clear();
}

void DataPyramid::NotifyChanges()
{
    // Several writes gather in changedRegion and go out as one signal. With nothing recorded, no
    // change number is used up.
    if (!changedRegion.isEmpty())
        emitAndClear(&DataPyramid::Updated);
}

void DataPyramid::setProfile(const SmartPtr<CMM::cProfile>& p)
{
    // A new profile changes how the samples are to be read, not the samples, so no level is
    // invalidated.
    if (p == profile)
        return;
    profile = p;
    emitAndClear(&DataPyramid::ProfileChanged);
}

// Ends a take-over with at most one signal, chosen by rank: a new profile first, then a new
// palette, then changed samples. When the profile changes, the palette is taken along under the
// same signal.
void DataPyramid::finishSourceUpdate(const SharedPtr<DataPalette>& srcPalette,
                                     const SmartPtr<CMM::cProfile>& srcProfile)
{
    if (srcProfile == profile) {
        // A palette with equal content counts as unchanged, and the pyramid keeps its own object.
        // A pyramid without a palette does not gain one here.
        if (!palette || palette == srcPalette || (srcPalette && *srcPalette.constData() == *palette.constData())) {
            if (!changedRegion.isEmpty())
                emitAndClear(&DataPyramid::Updated);
            changedRegion.clear();
        } else {
            palette = srcPalette;
            emitAndClear(&DataPyramid::PaletteChanged);
        }
        return;
    }
    profile = srcProfile;
    palette = srcPalette;
    emitAndClear(&DataPyramid::ProfileChanged);
}

// Exchanges the contents while both objects keep their signal connections. Each side then reports
// its whole area as changed, through Recreated.
void DataPyramid::swap(DataPyramid& o)
{
    std::swap(baseLevel, o.baseLevel);
    levels.swap(o.levels);
    std::swap(palette, o.palette);
    std::swap(profile, o.profile);
    std::swap(smoothing, o.smoothing);
    // Levels reach their neighbours, palette and base index through this pointer; left as it was,
    // it would lead into the other pyramid.
    for (auto& l : levels)
        l->pyramid = this;
    for (auto& l : o.levels)
        l->pyramid = &o;
    const int n = nextChangeNumber();
    for (DataPyramid* p : {this, &o}) {
        p->changedRegion.clear();
        if (!p->levels.empty())
            p->changedRegion.add(p->levels[0]->rect());
        emit p->Recreated(n);
        p->changedRegion.clear();
    }
}

// Used when the base index has moved to data from elsewhere. assign also sets the size of the
// marks, as the former base had none, while the new base must end up without any.
void DataPyramid::resetDerivedMarks()
{
    for (auto& l : levels) {
        l->invalidRegion.add(l->rect());
        if (l->index == baseLevel)
            l->validTiles.clear();
        else
            l->validTiles.assign(static_cast<size_t>(l->tileGrid.width) * l->tileGrid.height, 0);
    }
    if (!levels.empty())
        changedRegion.add(levels[0]->rect());
}

void DataPyramid::SetBaseLevel(int lvl, bool keep)
{
    if (lvl == baseLevel || lvl < 0 || lvl >= levelCount())
        return;
    PyramidLevel& newBase = level(lvl);
    int bits = 0;
    // Must run while baseLevel still names the old base. Afterwards ValidateData would take the
    // new level for the source and build nothing.
    if (keep) {
        for (int c = 1; c < PyramidLevel::kSlots; ++c) {
            if (!newBase.hasChannel(static_cast<Channel>(c)))
                continue;
            newBase.ValidateData(newBase.rect(), static_cast<Channel>(c));
            bits |= 1 << c;
        }
    }
    PyramidLevel& oldBase = level(baseLevel);
    // As the base it carried no marks; as a derived level it needs one int per tile.
    oldBase.validTiles.resize(static_cast<size_t>(oldBase.tileGrid.width) * oldBase.tileGrid.height, 0);
    baseLevel = lvl;
    newBase.validTiles.clear();
    if (keep) {
        // The old base still holds the samples from which the new one was built, so its tiles
        // count as built for the channels validated above. Slots 1, 2 and 3 give 2 + 4 + 8 = 14.
        std::fill(oldBase.validTiles.begin(), oldBase.validTiles.end(), bits);
    } else {
        for (auto& l : levels) {
            l->invalidRegion.add(l->rect());
            if (l->index != baseLevel)
                std::fill(l->validTiles.begin(), l->validTiles.end(), 0);
        }
    }
    changedRegion.clear();
    // The whole image is recorded, but no signal is sent here; the area waits for NotifyChanges or
    // another call that emits.
    changedRegion.add(level(0).rect());
}

int PyramidLevelForScale(int n, double& scale)
{
    if (n <= 0)
        return 0;
    // Absorbs rounding, so a computed scale such as 0.2499999 still counts as 1/4.
    const double eps = static_cast<double>(1e-6f);
    int i = 0;
    for (; i < n; ++i)
        if (1.0 / static_cast<double>(1 << i) <= scale + eps)
            break;
    if (i == 0)
        return 0;
    int L;
    // No level is small enough, so the coarsest one is to be shrunk further. With 3 levels, 0.01
    // gives level 2 and a factor of 0.04.
    if (i == n)
        L = n - 1;
    else
        L = std::fabs(scale - 1.0 / static_cast<double>(1 << i)) <= eps ? i : i - 1;
    scale = scale * static_cast<double>(1 << L);
    return L;
}

int DataPyramid::GetLevelForScale(double& scale) const
{
    return PyramidLevelForScale(levelCount(), scale);
}

ChannelSet DataPyramid::channelSet() const
{
    if (levels.empty())
        return ChannelSet();
    return levels[0]->channelSet(cfColor | cfAuxiliary);
}

// ---------------------------------------------------------------------------
// DataPyramid: taking over data

DataPyramid& DataPyramid::FastUpdate(const DataPyramid& other, const Detail::tRegion<int>& region)
{
    // Takes over the other pyramid's channels by reference instead of copying samples. The region
    // must cover every difference, since derived tiles outside it keep their marks and go on being
    // served.
    if (levels.empty() || baseLevel >= other.levelCount())
        return *this;
    PyramidLevel& base = level(baseLevel);
    const PyramidLevel& theirs = other.level(baseLevel);
    bool first = true;
    for (int c = 1; c < PyramidLevel::kSlots; ++c) {
        if (!base.hasChannel(static_cast<Channel>(c)))
            continue;
        // This level may be a derived one in the other pyramid, so its tiles in the region are
        // built before the channel is shared.
        if (theirs.hasChannel(static_cast<Channel>(c)))
            for (const RectT<int>& r : region)
                theirs.ValidateData(cutToLevel(r, theirs.size), static_cast<Channel>(c));
        {
            SpinLocker mine(base.lock);
            SpinLocker other_(theirs.lock);
            base.channels[c] = theirs.channels[c];
        }
        // One channel is enough: invalidRegion belongs to the level as a whole, and InvalidateData
        // clears the marks of all channels.
        if (first) {
            for (const RectT<int>& r : region)
                base.InvalidateData(r, static_cast<Channel>(c));
            first = false;
        }
    }
    finishSourceUpdate(other.palette, other.profile);
    return *this;
}

// The same take-over from a plane. The plane has to match the base level in size and type; the
// callers here compare that beforehand.
DataPyramid& DataPyramid::FastUpdate(const PixelPlane& plane, const Detail::tRegion<int>& region)
{
    if (levels.empty())
        return *this;
    PyramidLevel& base = level(baseLevel);
    bool first = true;
    for (int c = 1; c < PyramidLevel::kSlots; ++c) {
        if (!base.hasChannel(static_cast<Channel>(c)))
            continue;
        {
            SpinLocker mine(base.lock);
            base.channels[c] = const_cast<DataChannel*>(plane.channelReadOnly(static_cast<Channel>(c)));
        }
        if (first) {
            for (const RectT<int>& r : region)
                base.InvalidateData(r, static_cast<Channel>(c));
            first = false;
        }
    }
    finishSourceUpdate(plane.palette, plane.profile);
    return *this;
}

DataPyramid& DataPyramid::FastUpdate(Channel c, const DataChannel& channel, const Detail::tRegion<int>& region)
{
    const int s = PyramidLevel::slotOf(c);
    if (levels.empty() || s <= 0)
        return *this;
    PyramidLevel& base = level(baseLevel);
    {
        SpinLocker mine(base.lock);
        // The channel arrives as a plain reference, so the level holds a new DataChannel made from
        // it, not the caller's object.
        base.channels[s] = new DataChannel(channel);
    }
    for (const RectT<int>& r : region)
        base.InvalidateData(r, c);
    if (!changedRegion.isEmpty())
        emitAndClear(&DataPyramid::Updated);
    return *this;
}

// With equal size, level count, type, channels and use of a palette, the levels stay and just the
// differing areas are invalidated. Otherwise a copy is built and swapped in, which sends
// Recreated.
DataPyramid& DataPyramid::operator=(const DataPyramid& o)
{
    if (&o == this)
        return *this;
    const SizeT<int> mySize = levels.empty() ? SizeT<int>(64, 64) : levels[0]->size;
    const SizeT<int> theirSize = o.levels.empty() ? SizeT<int>(64, 64) : o.levels[0]->size;
    const bool match = !levels.empty() && !o.levels.empty() && mySize == theirSize &&
                       levelCount() == o.levelCount() &&
                       levels[0]->channelType(Channel::None) == o.levels[0]->channelType(Channel::None) &&
                       channelSet() == o.channelSet() && static_cast<bool>(palette) == static_cast<bool>(o.palette);
    if (!match) {
        DataPyramid copy(o);
        if (copy.levelCount() == 0 && o.levelCount() != 0)
            return *this;
        swap(copy);
        return *this;
    }
    const int ob = o.baseLevel;
    PyramidLevel& mine = level(ob);
    const PyramidLevel& theirs = o.level(ob);
    Detail::tRegion<int> R;
    // The update starts from areas already recorded as changed here and adds those where the
    // channels differ. A new profile or smoothing mode concerns the entire image, so then the
    // whole level counts as changed.
    if (profile == o.profile && smoothing == o.smoothing) {
        R = mine.invalidRegion;
        for (int c = 1; c < PyramidLevel::kSlots; ++c) {
            SpinLocker a(mine.lock);
            SpinLocker b(theirs.lock);
            if (mine.channels[c] && theirs.channels[c])
                mine.channels[c]->fastAddDifferences(*theirs.channels[c], R);
        }
    } else {
        R.add(mine.rect());
    }
    // R is in the coordinates of level `ob`, which agree with those of changedRegion only at level
    // 0. For other bases InvalidateData does the scaling within FastUpdate.
    if (ob == 0)
        for (const RectT<int>& r : R)
            changedRegion.add(r);
    const bool baseMoved = baseLevel != ob;
    baseLevel = ob;
    smoothing = o.smoothing;
    // The derived levels were built from another base: none of them may be served.
    if (baseMoved)
        resetDerivedMarks();
    // Has to follow the assignment of baseLevel, because FastUpdate writes into level(baseLevel).
    return FastUpdate(o, R);
}

DataPyramid& DataPyramid::operator=(const PixelPlane& plane)
{
    // Init turns an empty size into 64 x 64, so an empty plane is compared as that size.
    const SizeT<int> planeSize =
        (plane.size.width > 0 && plane.size.height > 0) ? plane.size : SizeT<int>(64, 64);
    const bool match = !levels.empty() && levels[0]->size == planeSize &&
                       levels[0]->channelType(Channel::None) == plane.channelType(Channel::None) &&
                       plane.channelSet(cfAll) == channelSet() &&
                       static_cast<bool>(palette) == static_cast<bool>(plane.palette);
    if (!match) {
        DataPyramid built(plane);
        // A plane the pyramid cannot hold was refused (and logged) by Init; keep
        // what is shown rather than an empty pyramid.
        if (built.levelCount() == 0)
            return *this;
        swap(built);
        return *this;
    }
    PyramidLevel& l0 = level(0);
    Detail::tRegion<int> R;
    if (profile == plane.profile) {
        R = l0.invalidRegion;
        for (int c = 1; c < PyramidLevel::kSlots; ++c) {
            const DataChannel* theirs = plane.channelReadOnly(static_cast<Channel>(c));
            SpinLocker a(l0.lock);
            if (l0.channels[c] && theirs)
                l0.channels[c]->fastAddDifferences(*theirs, R);
        }
    } else {
        R.add(l0.rect());
    }
    for (const RectT<int>& r : R)
        changedRegion.add(r);
    // A plane supplies full-size samples, so the base returns to level 0, and marks made for
    // another base no longer fit.
    const bool baseMoved = baseLevel != 0;
    baseLevel = 0;
    if (baseMoved)
        resetDerivedMarks();
    return FastUpdate(plane, R);
}

// Gives the pyramid fresh levels of a new size; the old samples are not carried over, while
// channels, type, palette and profile are. An equal size does nothing and sends no signal. A
// pyramid without levels gets an 8-bit Alpha channel.
void DataPyramid::resize(const SizeT<int>& size, bool)
{
    if (levels.empty()) {
        DataPyramid fresh(ctUInt8, size);
        if (profile) {
            fresh.profile = profile;
            fresh.changedRegion.clear();
        }
        swap(fresh);
        return;
    }
    if (levels[0]->size == size)
        return;
    if (palette) {
        DataPyramid fresh(palette, size, profile);
        swap(fresh);
        return;
    }
    DataPyramid fresh(channelSet(), levels[0]->channelType(Channel::None), size, profile);
    swap(fresh);
}

// ---------------------------------------------------------------------------
// DataPyramid: channel access

const DataChannel* DataPyramid::channelReadOnly(Channel c) const
{
    if (levels.empty())
        return nullptr;
    const PyramidLevel& base = level(baseLevel);
    const int s = PyramidLevel::slotOf(c);
    if (s < 0)
        return nullptr;
    // The base has nothing to build; the call takes the whole level out of invalidRegion, so that
    // later changes are passed on to the derived levels again.
    if (base.size.width > 0 && base.size.height > 0)
        base.ValidateData(base.rect(), c);
    SpinLocker locker(base.lock);
    return base.channels[s].get();
}

const DataChannel* DataPyramid::channelReadOnly(const RectT<int>& rect, Channel c) const
{
    if (levels.empty())
        return nullptr;
    return level(baseLevel).channelReadOnly(rect, c);
}

DataChannel* DataPyramid::channelReadWrite(Channel c)
{
    if (levels.empty())
        return nullptr;
    PyramidLevel& base = level(baseLevel);
    // Asks for the whole base level, so the built tiles of the derived levels lose their marks
    // even if the caller changes a single sample.
    return base.channelReadWrite(base.rect(), c);
}

// ---------------------------------------------------------------------------
// Transfers on pyramids (the plain ones; the colour-converting ones are in
// PlaneTransfersCMM.cpp)

namespace {

using Rect = RectT<int>;
using Region = Detail::tRegion<int>;

// r moved by (dx, dy) and clipped to `clip`, in 64-bit arithmetic.
Rect shiftClip(const Rect& r, int64_t dx, int64_t dy, const Rect& clip)
{
    if (r.isEmpty())
        return Rect();
    // The sums are made in 64 bits, so a large offset cannot wrap. What remains lies within clip
    // and fits in int again.
    const int64_t left = std::max<int64_t>(int64_t(r.left) + dx, clip.left);
    const int64_t top = std::max<int64_t>(int64_t(r.top) + dy, clip.top);
    const int64_t right = std::min<int64_t>(int64_t(r.right) + dx, clip.right);
    const int64_t bottom = std::min<int64_t>(int64_t(r.bottom) + dy, clip.bottom);
    if (left >= right || top >= bottom)
        return Rect();
    return Rect(int(left), int(top), int(right), int(bottom));
}

// Places `rect` of a source of `srcBounds` at `point` of a destination of
// `dstBounds`: both rectangles cut, the source following the destination's cut.
bool placeRect(const Rect& rect, const PointT<int>& point, const Rect& srcBounds, const Rect& dstBounds, Rect& src,
               Rect& dst)
{
    const Rect cut = rect.intersected(srcBounds);
    if (cut.isEmpty())
        return false;
    // The offset is measured from rect, not from its cut, so trimming the source does not shift
    // the image. For columns 0..100 of a source 80 wide, placed at 50 in a destination 100 wide,
    // cut is 0..80, dst 50..100 and src 0..50.
    const int64_t dx = int64_t(point.x) - rect.left;
    const int64_t dy = int64_t(point.y) - rect.top;
    dst = shiftClip(cut, dx, dy, dstBounds);
    if (dst.isEmpty())
        return false;
    src = shiftClip(dst, -dx, -dy, srcBounds);
    return !src.isEmpty();
}

Region regionOf(const Rect& r)
{
    Region region;
    region.add(r);
    return region;
}

bool isSampleType(ChannelType t)
{
    // The convertible types form one run of codes from ctDouble up to ctUInt8; a code outside it
    // matches only itself in convertible.
    return t >= ctDouble && t <= ctUInt8;
}

// Whether samples of srcType can be converted to dstType (equal raw types included).
bool convertible(ChannelType dstType, ChannelType srcType)
{
    return dstType == srcType || (isSampleType(dstType) && isSampleType(srcType));
}

// Calls fn(piece, tx, ty) for each tile's share of a non-empty rectangle.
template <class Fn>
void forEachTilePiece(const Rect& clip, Fn fn)
{
    // Columns 50..130 are split into 50..64, 64..128 and 128..130, with tx 0, 1 and 2. No piece
    // crosses a tile edge, so fn can work within one tile's memory.
    const int ty0 = Grid::cellOf(clip.top);
    const int ty1 = Grid::cellEnd(clip.bottom);
    const int tx0 = Grid::cellOf(clip.left);
    const int tx1 = Grid::cellEnd(clip.right);
    for (int ty = ty0; ty < ty1; ++ty) {
        const int top = std::max(clip.top, Grid::cellStart(ty));
        const int bottom = std::min(clip.bottom, Grid::cellStop(ty));
        for (int tx = tx0; tx < tx1; ++tx) {
            const int left = std::max(clip.left, Grid::cellStart(tx));
            const int right = std::min(clip.right, Grid::cellStop(tx));
            fn(Rect(left, top, right, bottom), tx, ty);
        }
    }
}

// Measured from the caller's full rectangle, because the buffer starts at rect's corner even when
// clipping has removed that corner. x and y must not lie before it.
inline size_t bufferOffset(const Rect& rect, int x, int y, size_t rowStride, int pixelSize)
{
    return size_t(int64_t(y) - rect.top) * rowStride + size_t(int64_t(x) - rect.left) * size_t(pixelSize);
}

// Masking gives the position within the tile: column 70 in row 3 is its column 6, and with 2-byte
// samples the offset is (3 * 64 + 6) * 2 = 396.
inline size_t tileOffset(int x, int y, int elementSize)
{
    return (size_t(y & (kT - 1)) * kT + size_t(x & (kT - 1))) * size_t(elementSize);
}

// Whether copying all of `channels` of a source of this description into the
// pyramid amounts to sharing the source's channels.
bool sharesWhole(const DataPyramid& dst, const SizeT<int>& srcSize, ChannelType srcType,
                 const SmartPtr<CMM::cProfile>& srcProfile, bool srcPalette, const ChannelSet& srcChannels,
                 const ChannelSet& channels)
{
    // FastUpdate replaces every channel of the base, so sharing equals copying only when the
    // request names exactly the channels that both sides have, with the same size, type, profile
    // and use of a palette.
    const PyramidLevel& base = dst.level(dst.baseLevelIndex());
    return base.size == srcSize && srcType != 0 && srcType == dst.level(0).channelType(Channel::None) &&
           srcProfile == dst.profileRef() && srcPalette == static_cast<bool>(dst.paletteRef()) &&
           srcChannels == channels && dst.channelSet() == channels;
}

bool sharesWholePlane(const DataPyramid& dst, const PixelPlane& src, const ChannelSet& channels)
{
    return sharesWhole(dst, src.size, src.commonType, src.profile, static_cast<bool>(src.palette),
                       src.channelSet(cfAll), channels);
}

// The whole-channel take-over: the channel has the base level's size and type.
bool takesChannel(const DataPyramid& dst, const DataChannel& src, Channel c)
{
    const PyramidLevel& level0 = dst.level(0);
    const ChannelType type = level0.channelType(Channel::None);
    return src.size() == dst.level(dst.baseLevelIndex()).size && type != 0 && src.type() == type &&
           level0.hasChannel(c);
}

// Copies `from` (source coordinates `srcRect`) into the base level's channel c
// at `dstRect`'s top-left. Callers that can hold a reference to `from` do, so
// that the level detaches its own channel before writing.
void copyIntoBase(PyramidLevel& base, Channel c, const DataChannel* from, const Rect& srcRect, const Rect& dstRect)
{
    // Comes before the copy because it records the change, drops the derived tiles and detaches a
    // shared channel.
    DataChannel* to = base.channelWriteOnly(dstRect, c);
    if (!to || !from)
        return;
    // Happens when a caller passes the level's own channel as a bare reference. Without the twin,
    // overlapping rectangles could read samples that this copy has already overwritten.
    if (to == from) {
        // The caller's channel is the level's own: copy from a tile-sharing twin.
        const DataChannel twin(*from);
        to->copy(twin, srcRect, dstRect.topLeft());
        return;
    }
    to->copy(*from, srcRect, dstRect.topLeft());
}

// The sample of a fill for channel type `type` from entry i of `format`
// (null pixel: zeros, given as null). False when the types do not convert.
bool fillSample(const PixelFormat& format, int i, const void* pixel, ChannelType type, unsigned char* scratch,
                const void*& sample)
{
    sample = nullptr;
    if (!pixel)
        return true;
    const ChannelType entryType = format.entries[i].type;
    const unsigned char* p = static_cast<const unsigned char*>(pixel) + format.offsets[i];
    // With equal types `sample` points into the caller's pixel, otherwise into scratch. The latter
    // holds only until the next entry is converted, so fn must use the sample at once.
    if (entryType == type) {
        sample = p;
        return true;
    }
    if (!convertMemory(scratch, p, type, entryType, 1))
        return false;
    sample = scratch;
    return true;
}

// Calls fn(c, sample) for every entry whose channel level 0 holds, once per channel.
template <class Fn>
void forEachFillEntry(DataPyramid& dst, const void* pixel, const PixelFormat& format, Fn fn)
{
    const PyramidLevel& level0 = dst.level(0);
    unsigned char scratch[16];
    for (int i = 0; i < format.count; ++i) {
        const Channel c = format.entries[i].channel;
        // indexOf yields one position per channel, so a channel named twice in the format is
        // filled from that entry alone.
        if (c == Channel::None || format.indexOf(c) != i || !level0.hasChannel(c))
            continue;
        const void* sample = nullptr;
        if (!fillSample(format, i, pixel, level0.channelType(c), scratch, sample))
            continue;
        fn(c, sample);
    }
}

// Reads the channels named by `format` from a level into the buffer; `channel(c, P)`
// gives the channel for a piece (brought up to date), null when the level lacks it.
template <class GetChannel>
void readLevel(const Rect& levelRect, const Rect& rect, unsigned char* out, size_t rowBytes,
               const PixelFormat& format, GetChannel channelFor)
{
    // Pixels of rect that lie outside the level keep what the buffer held before.
    const Rect clip = rect.intersected(levelRect);
    if (clip.isEmpty() || !out)
        return;
    const int pixelSize = format.pixelSize;
    for (int i = 0; i < format.count; ++i) {
        const ChannelDescriptor& e = format.entries[i];
        const int es = elementSize(e.type);
        // The limit of 8 bytes matches the local buffers below that hold one converted sample.
        if (e.channel == Channel::None || format.indexOf(e.channel) != i || es <= 0 || es > 8)
            continue;
        // The empty rectangle asks for presence and type without building tiles, so a channel that
        // cannot be converted costs no rebuild.
        const DataChannel* probe = channelFor(e.channel, Rect());
        if (!probe) {
            // A missing alpha reads as opaque; other missing channels leave the buffer alone.
            if (e.channel != Channel::Alpha)
                continue;
            const unsigned char full = 255;
            unsigned char opaque[8];
            if (!convertMemory(opaque, &full, e.type, ctUInt8, 1))
                continue;
            forEachTilePiece(clip, [&](const Rect& P, int, int) {
                fillBlock(out + bufferOffset(rect, P.left, P.top, rowBytes, pixelSize) + format.offsets[i], opaque,
                          es, P.width(), P.height(), pixelSize, rowBytes);
            });
            continue;
        }
        if (!convertible(e.type, probe->type())) {
            unsigned char scratch[1] = {0};
            convertMemory(scratch, scratch, e.type, probe->type(), 0);  // logs the refusal
            continue;
        }
        const DataChannel* ch = channelFor(e.channel, clip);
        if (!ch)
            continue;
        unsigned char value[256];
        unsigned char converted[8];
        forEachTilePiece(clip, [&](const Rect& piece, int tx, int ty) {
            const Rect P = piece.intersected(ch->rect());
            if (P.isEmpty())
                return;
            unsigned char* d = out + bufferOffset(rect, P.left, P.top, rowBytes, pixelSize) + format.offsets[i];
            const int index = ch->tileIndex(tx, ty);
            // A uniform tile has a single value, so one conversion serves the whole block.
            if (ch->isTileMonotone(index)) {
                ch->getTileMonotoneValue(index, value);
                const void* sample = value;
                if (e.type != ch->type()) {
                    convertMemory(converted, value, e.type, ch->type(), 1);
                    sample = converted;
                }
                fillBlock(d, sample, es, P.width(), P.height(), pixelSize, rowBytes);
                return;
            }
            DataChannel::TileReadOnly tile(ch, index);
            if (!tile.data)
                return;
            const int ses = ch->elementSize();
            // Strides come in pairs of destination and source: pixelSize and ses between samples,
            // rowBytes and 64 * ses between rows. The buffer interleaves channels, while a tile
            // packs the samples of one.
            convertBlock(d, tile.data + tileOffset(P.left, P.top, ses), e.type, ch->type(), P.width(), P.height(),
                         pixelSize, ses, rowBytes, size_t(ses) * kT);
        });
    }
}

} // namespace

// A request that amounts to the whole image shares the plane's channels and signals at once. Any
// other goes sample by sample into the base level, and the change waits in changedRegion for
// NotifyChanges.
void copy(DataPyramid& dst, const PixelPlane& src, const ChannelSet& channels, const RectT<int>& rect,
          const PointT<int>& point)
{
    if (dst.levelCount() == 0)
        return;
    if (rect == RectT<int>(src.size) && point == PointT<int>(0, 0) && sharesWholePlane(dst, src, channels)) {
        dst.FastUpdate(src, regionOf(rect));
        return;
    }
    PyramidLevel& base = dst.level(dst.baseLevelIndex());
    Rect s, d;
    if (!placeRect(rect, point, Rect(src.size), base.rect(), s, d))
        return;
    const PyramidLevel& level0 = dst.level(0);
    for (Channel c : channels) {
        if (!level0.hasChannel(c) || !src.hasChannel(c))
            continue;
        const SmartPtr<const DataChannel> from(src.channelReadOnly(s, c));
        copyIntoBase(base, c, from.get(), s, d);
    }
}

void copy(DataPyramid& dst, const PixelPlane& src, const ChannelSet& channels, const Detail::tRegion<int>& region,
          const PointT<int>& offset)
{
    if (dst.levelCount() == 0 || region.isEmpty())
        return;
    if (region.count() == 1 && region[0] == RectT<int>(src.size) && offset == PointT<int>(0, 0) &&
        sharesWholePlane(dst, src, channels)) {
        dst.FastUpdate(src, region);
        return;
    }
    PyramidLevel& base = dst.level(dst.baseLevelIndex());
    // The region is in source coordinates, and adding offset leads to the destination. This test
    // saves fetching channels when the moved region misses the base altogether.
    if (shiftClip(region.bounds(), offset.x, offset.y, base.rect()).isEmpty())
        return;
    const PyramidLevel& level0 = dst.level(0);
    for (Channel c : channels) {
        if (!level0.hasChannel(c) || !src.hasChannel(c))
            continue;
        const SmartPtr<const DataChannel> from(src.channelReadOnly(c));
        for (const Rect& area : region) {
            // Clipped to the base first, so the destination corner fits in int.
            const Rect placed = shiftClip(area, offset.x, offset.y, base.rect());
            // The way back to the source cuts again at the source's edge. Source columns 0..50
            // moved by -20 land on 0..30, which come from source columns 20..50.
            const Rect r = shiftClip(placed, -int64_t(offset.x), -int64_t(offset.y), Rect(src.size));
            Rect s, d;
            if (!r.isEmpty() &&
                placeRect(r, PointT<int>(int(int64_t(r.left) + offset.x), int(int64_t(r.top) + offset.y)),
                          Rect(src.size), base.rect(), s, d))
                copyIntoBase(base, c, from.get(), s, d);
        }
    }
}

void copy(DataPyramid& dst, const DataPyramid& src, const ChannelSet& channels, const RectT<int>& rect,
          const PointT<int>& point)
{
    if (dst.levelCount() == 0 || src.levelCount() == 0)
        return;
    const PyramidLevel& srcBase = src.level(src.baseLevelIndex());
    // The take-over hands the destination the source's level at the
    // destination's base index: only base levels of one index are alike.
    if (&dst != &src && rect == srcBase.rect() && point == PointT<int>(0, 0) &&
        src.baseLevelIndex() == dst.baseLevelIndex() &&
        sharesWhole(dst, srcBase.size, src.level(0).channelType(Channel::None), src.profileRef(),
                    static_cast<bool>(src.paletteRef()), src.channelSet(), channels)) {
        dst.FastUpdate(src, regionOf(rect));
        return;
    }
    PyramidLevel& base = dst.level(dst.baseLevelIndex());
    Rect s, d;
    if (!placeRect(rect, point, srcBase.rect(), base.rect(), s, d))
        return;
    const PyramidLevel& level0 = dst.level(0);
    const PyramidLevel& srcLevel0 = src.level(0);
    for (Channel c : channels) {
        if (!level0.hasChannel(c) || !srcLevel0.hasChannel(c))
            continue;
        // The reference is taken before writing. When src is dst, channelWriteOnly then moves the
        // base to a clone and `from` keeps the old samples, so overlapping areas are read
        // unchanged.
        const SmartPtr<const DataChannel> from(src.channelReadOnly(s, c));
        copyIntoBase(base, c, from.get(), s, d);
    }
}

void copy(DataPyramid& dst, const DataChannel& src, Channel c, const RectT<int>& rect, const PointT<int>& point)
{
    if (dst.levelCount() == 0)
        return;
    // Equal corners mean that no sample moves, which is a condition for taking the channel as it
    // is.
    if (rect.topLeft() == point && takesChannel(dst, src, c)) {
        dst.FastUpdate(c, src, regionOf(rect));
        return;
    }
    if (!dst.level(0).hasChannel(c))
        return;
    PyramidLevel& base = dst.level(dst.baseLevelIndex());
    Rect s, d;
    if (placeRect(rect, point, src.rect(), base.rect(), s, d))
        copyIntoBase(base, c, &src, s, d);
}

void copy(DataPyramid& dst, const Detail::tRegion<int>& region, const DataChannel& src, Channel c,
          const PointT<int>& offset)
{
    if (dst.levelCount() == 0)
        return;
    if (offset == PointT<int>(0, 0) && takesChannel(dst, src, c)) {
        dst.FastUpdate(c, src, region);
        return;
    }
    if (!dst.level(0).hasChannel(c))
        return;
    PyramidLevel& base = dst.level(dst.baseLevelIndex());
    for (const Rect& r : region) {
        // r is in destination coordinates: its source is r - offset.
        Rect s, d;
        // With an offset of 10, destination columns 10..30 are read from source columns 0..20.
        // Clipping to the base comes first, so that undoing the offset yields just samples that
        // have a place there.
        const Rect source = shiftClip(shiftClip(r, 0, 0, base.rect()), -int64_t(offset.x), -int64_t(offset.y),
                                      src.rect());
        if (!source.isEmpty() && placeRect(source, PointT<int>(int(int64_t(source.left) + offset.x), int(int64_t(source.top) + offset.y)),
                      src.rect(), base.rect(), s, d))
            copyIntoBase(base, c, &src, s, d);
    }
}

void fill(DataPyramid& dst, const RectT<int>& rect, const void* pixel, const PixelFormat& format)
{
    if (dst.levelCount() == 0)
        return;
    // Only the base level is written. Derived levels pick up the fill when they are next read,
    // because channelWriteOnly drops their marks.
    PyramidLevel& base = dst.level(dst.baseLevelIndex());
    const Rect cut = rect.intersected(base.rect());
    if (cut.isEmpty())
        return;
    forEachFillEntry(dst, pixel, format, [&](Channel c, const void* sample) {
        if (DataChannel* ch = base.channelWriteOnly(cut, c))
            ch->fillRect(cut, sample);
    });
}

void fill(DataPyramid& dst, const Detail::tRegion<int>& region, const void* pixel, const PixelFormat& format)
{
    if (dst.levelCount() == 0 || region.isEmpty())
        return;
    PyramidLevel& base = dst.level(dst.baseLevelIndex());
    // The sample is converted once per channel and then serves all rectangles of the region.
    forEachFillEntry(dst, pixel, format, [&](Channel c, const void* sample) {
        for (const Rect& r : region) {
            const Rect cut = r.intersected(base.rect());
            if (cut.isEmpty())
                continue;
            if (DataChannel* ch = base.channelWriteOnly(cut, c))
                ch->fillRect(cut, sample);
        }
    });
}

// Spreads interleaved pixels over the channels of the base level. Channels that the pyramid lacks
// are skipped, and channels that the format does not name keep their samples. rowBytes is the step
// between rows of rect, not of its clipped part.
void setData(DataPyramid& dst, const RectT<int>& rect, const void* data, unsigned int rowBytes,
             const PixelFormat& format)
{
    if (dst.levelCount() == 0 || !data)
        return;
    PyramidLevel& base = dst.level(dst.baseLevelIndex());
    const Rect clip = rect.intersected(base.rect());
    if (clip.isEmpty())
        return;
    const PyramidLevel& level0 = dst.level(0);
    const unsigned char* in = static_cast<const unsigned char*>(data);
    for (int i = 0; i < format.count; ++i) {
        const ChannelDescriptor& e = format.entries[i];
        if (e.channel == Channel::None || format.indexOf(e.channel) != i || elementSize(e.type) <= 0 ||
            !level0.hasChannel(e.channel))
            continue;
        // One call for the whole clip records the change and detaches the channel before any tile
        // is opened for writing.
        DataChannel* ch = base.channelWriteOnly(clip, e.channel);
        if (!ch)
            continue;
        if (!convertible(ch->type(), e.type)) {
            unsigned char scratch[1] = {0};
            convertMemory(scratch, scratch, ch->type(), e.type, 0);  // logs the refusal
            continue;
        }
        const int es = ch->elementSize();
        forEachTilePiece(clip, [&](const Rect& piece, int tx, int ty) {
            const Rect P = piece.intersected(ch->rect());
            if (P.isEmpty())
                return;
            DataChannel::TileReadWrite tile(ch, ch->tileIndex(tx, ty), DataChannel::TileReadWrite::FullCheck);
            if (!tile.data)
                return;
            const unsigned char* s = in + bufferOffset(rect, P.left, P.top, rowBytes, format.pixelSize) +
                                     format.offsets[i];
            // The reverse of readLevel: here the tile is the destination, with es between samples
            // and 64 * es between rows.
            convertBlock(tile.data + tileOffset(P.left, P.top, es), s, ch->type(), e.type, P.width(), P.height(), es,
                         format.pixelSize, size_t(es) * kT, rowBytes);
        });
    }
}

void getData(const DataPyramid& src, const RectT<int>& rect, void* data, unsigned int rowBytes,
             const PixelFormat& format)
{
    if (src.levelCount() == 0)
        return;
    const PyramidLevel& level0 = src.level(0);
    // Reads the base level, whichever that is, so rect is in that level's coordinates and not
    // always in those of level 0.
    readLevel(src.level(src.baseLevelIndex()).rect(), rect, static_cast<unsigned char*>(data), rowBytes, format,
              [&](Channel c, const Rect& area) -> const DataChannel* {
                  if (!level0.hasChannel(c))
                      return nullptr;
                  return area.isEmpty() ? src.level(src.baseLevelIndex()).channelReadOnly(Rect(), c)
                                        : src.channelReadOnly(area, c);
              });
}

void getData(const PyramidLevel& src, const RectT<int>& rect, void* data, unsigned int rowBytes,
             const PixelFormat& format)
{
    // Works for derived levels too, as channelReadOnly builds the missing tiles of the area before
    // they are read.
    readLevel(src.rect(), rect, static_cast<unsigned char*>(data), rowBytes, format,
              [&](Channel c, const Rect& area) -> const DataChannel* {
                  if (!src.hasChannel(c))
                      return nullptr;
                  return src.channelReadOnly(area, c);
              });
}

void getData(const PyramidLevel& src, const RectT<int>& rect, void* data, unsigned int rowBytes,
             const DataPalette& palette)
{
    const Rect clip = rect.intersected(src.rect());
    if (clip.isEmpty() || !data || !src.hasChannel(Channel::Indexed))
        return;
    const DataChannel* ch = src.channelReadOnly(clip, Channel::Indexed);
    if (!ch || ch->type() != ctUInt8)
        return;
    // An index the palette does not define shows as opaque black.
    uint32_t table[DataPalette::kMaxEntries];
    const int defined = int(std::max<int64_t>(0, std::min<int64_t>(palette.count, DataPalette::kMaxEntries)));
    // Filling all 256 places lets the loops below use any byte as an index without a range test.
    for (int i = 0; i < DataPalette::kMaxEntries; ++i)
        table[i] = i < defined ? palette.entries[i] : 0xFF000000u;
    unsigned char* const out = static_cast<unsigned char*>(data);
    forEachTilePiece(clip, [&](const Rect& piece, int tx, int ty) {
        const Rect P = piece.intersected(ch->rect());
        if (P.isEmpty())
            return;
        unsigned char* d = out + bufferOffset(rect, P.left, P.top, rowBytes, 4);
        const int index = ch->tileIndex(tx, ty);
        if (ch->isTileMonotone(index)) {
            unsigned char v = 0;
            ch->getTileMonotoneValue(index, &v);
            fillBlock(d, &table[v], 4, P.width(), P.height(), 4, rowBytes);
            return;
        }
        DataChannel::TileReadOnly tile(ch, index);
        if (!tile.data)
            return;
        for (int y = P.top; y < P.bottom; ++y, d += rowBytes) {
            const unsigned char* s = tile.data + tileOffset(P.left, y, 1);
            // memcpy allows a buffer of any alignment; the four bytes land in the machine's own
            // order for the 32-bit colour.
            for (int x = 0; x < P.width(); ++x)
                std::memcpy(d + size_t(x) * 4, &table[s[x]], 4);
        }
    });
}

void copy(PixelPlane& dst, const PyramidLevel& src, const ChannelSet& channels, const RectT<int>& rect,
          const PointT<int>& point)
{
    // The whole level into a plane just like it: the plane takes the level's channels.
    if (rect == src.rect() && dst.size == src.size && point == PointT<int>(0, 0)) {
        const ChannelType type = src.channelType(Channel::None);
        if (type != 0 && type == dst.commonType && src.profile() == dst.profile &&
            static_cast<bool>(src.palette()) == static_cast<bool>(dst.palette) &&
            src.channelSet(cfColor | cfAuxiliary) == channels && dst.channelSet(cfAll) == channels) {
            dst = src;
            return;
        }
    }
    Rect s, d;
    if (!placeRect(rect, point, src.rect(), Rect(dst.size), s, d))
        return;
    // Taken from the cut rectangles, which lie as far apart as rect and point did.
    const PointT<int> offset(d.left - s.left, d.top - s.top);
    for (Channel c : channels) {
        if (!dst.hasChannel(c) || !src.hasChannel(c))
            continue;
        const SmartPtr<const DataChannel> from(src.channelReadOnly(s, c));
        if (from)
            copy(dst, *from, c, regionOf(s), offset);
    }
}

void copy(PixelPlane& dst, const DataPyramid& src, const ChannelSet& channels, const RectT<int>& rect,
          const PointT<int>& point)
{
    // Takes level 0, and so the full size, unlike getData, which reads the base. With another
    // base, the tiles of level 0 are built from it on the way.
    if (src.levelCount() > 0)
        copy(dst, src.level(0), channels, rect, point);
}

} // namespace DataStorage
} // namespace Ombri
