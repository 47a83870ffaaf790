/*
 * Records which channels changed and where, and edits that record as changes are added, cut,
 * clipped and combined. Membership lives in channels, while the area lives in one region shared by
 * the colour channels or in one slot per auxiliary channel, so most edits treat colour first and
 * then walk the four slots. Whole regions are added through uniteInto. Cutting a region until it
 * is empty also takes its channels out of the membership, all colour channels together. The adding
 * methods return whether a region changed, so marking a user channel alone gives false.
 */
#include "datastorage/core/ChannelsDirty.h"

#include <utility>

namespace Ombri {
namespace DataStorage {

namespace {

// auxRegions is indexed by the distance from Alpha, so the four auxiliary identifiers must stay
// consecutive in the order Alpha, Mask, Selection, Extra. Selection is 15, for example, which
// gives slot 15 - 13 = 2.
constexpr int kFirstAux = static_cast<int>(Channel::Alpha);
constexpr int kAuxCount = 4;

// Tests the identifiers from Gray to Indexed one by one, so a colour channel added outside that
// range would be missed here and in removeColorChannels.
bool holdsColor(const ChannelSet& set)
{
    for (int i = static_cast<int>(Channel::Gray); i <= static_cast<int>(Channel::Indexed); ++i) {
        if (set.contains(static_cast<Channel>(i)))
            return true;
    }
    return false;
}

void removeColorChannels(ChannelSet& set)
{
    for (int i = static_cast<int>(Channel::Gray); i <= static_cast<int>(Channel::Indexed); ++i)
        set.removeChannel(static_cast<Channel>(i));
}

Channel auxChannel(int k)
{
    return static_cast<Channel>(kFirstAux + k);
}

// Unites src into target; an empty target takes a plain copy. Nothing happens
// when both are the same object or src is empty. True when target changed.
bool uniteInto(ChannelsDirty::Region& target, const ChannelsDirty::Region& src)
{
    if (&target == &src || src.isEmpty())
        return false;
    if (target.isEmpty()) {
        target = src;
        return true;
    }
    bool changed = false;
    for (const ChannelsDirty::Rect& r : src)
        changed |= target.add(r);
    return changed;
}

} // namespace

const ChannelsDirty::Region& ChannelsDirty::operator[](Channel ch) const
{
    // Static because the result is a reference and must outlive the call. The lookup does not ask
    // channels, so a colour channel that was never marked still returns the shared region.
    static const Region empty;
    const int id = static_cast<int>(ch);
    if (isColorChannel(ch))
        return colorRegion;
    if (id >= kFirstAux && id < kFirstAux + kAuxCount)
        return auxRegions[static_cast<size_t>(id - kFirstAux)];
    return empty;
}

ChannelsDirty::Region* ChannelsDirty::regionOf(Channel ch)
{
    const int id = static_cast<int>(ch);
    if (isColorChannel(ch))
        return &colorRegion;
    if (id >= kFirstAux && id < kFirstAux + kAuxCount)
        return &auxRegions[static_cast<size_t>(id - kFirstAux)];
    return nullptr;
}

bool ChannelsDirty::AddRect(const ChannelSet& set, const Rect& r)
{
    if (r.isEmpty() || set.isEmpty())
        return false;
    // Membership is recorded before any region is touched, so user channels become marked here
    // although no region below takes the rectangle.
    channels |= set;
    bool changed = false;
    if (holdsColor(set))
        changed = colorRegion.add(r);
    for (int k = 0; k < kAuxCount; ++k) {
        if (set.contains(auxChannel(k)))
            changed |= auxRegions[static_cast<size_t>(k)].add(r);
    }
    return changed;
}

bool ChannelsDirty::AddRegion(const ChannelSet& set, const Region& region)
{
    if (region.isEmpty() || set.isEmpty())
        return false;
    channels |= set;
    bool changed = false;
    if (holdsColor(set))
        changed |= uniteInto(colorRegion, region);
    for (int k = 0; k < kAuxCount; ++k) {
        if (set.contains(auxChannel(k)))
            changed |= uniteInto(auxRegions[static_cast<size_t>(k)], region);
    }
    return changed;
}

void ChannelsDirty::Reset(const ChannelSet& set, const Rect& r)
{
    // An empty rectangle takes only the channels of set out and keeps other marks, whereas the
    // path below replaces channels as a whole.
    if (r.isEmpty()) {
        Clear(set);
        return;
    }
    channels = set;
    if (holdsColor(set))
        colorRegion = r;
    for (int k = 0; k < kAuxCount; ++k) {
        if (set.contains(auxChannel(k)))
            auxRegions[static_cast<size_t>(k)] = r;
    }
}

void ChannelsDirty::Clear(const ChannelSet& set)
{
    // Computed before anything changes, and set is not read again, so callers may pass channels
    // itself, as Intersect and Subtract do.
    const ChannelSet s = channels & set;
    if (s.isEmpty())
        return;
    // The colour channels share one region: it is emptied even when other
    // colour channels stay marked.
    if (holdsColor(s))
        colorRegion.clear();
    for (int k = 0; k < kAuxCount; ++k) {
        if (s.contains(auxChannel(k)))
            auxRegions[static_cast<size_t>(k)].clear();
    }
    // Every channel of the set leaves, user channels included: they have no
    // region, so membership is all there is to clear.
    channels -= s;
}

bool ChannelsDirty::SubtractChannelRegion(Channel ch, const Region& region)
{
    if (region.isEmpty() || !channels.contains(ch))
        return false;
    Region* target = regionOf(ch);
    if (!target)
        return false;

    bool changed = false;
    // A marked channel can have an empty region, since Clear on one colour channel empties the
    // area it shares with the others. The result is then false, but the channel still leaves the
    // membership below.
    if (target->isEmpty()) {
        changed = false;
    } else if (target == &region) {
        // Walking region while subtracting from it would read rectangles that are being changed. A
        // region minus itself is empty, so clearing gives the result directly.
        target->clear();
        changed = true;
    } else {
        for (const Rect& r : region)
            changed |= target->subtract(r);
    }

    if (target->isEmpty()) {
        if (target == &colorRegion)
            removeColorChannels(channels);
        else
            channels.removeChannel(ch);
    }
    return changed;
}

bool ChannelsDirty::SubtractChannelRegion(Channel ch, const Rect& r)
{
    if (r.isEmpty() || !channels.contains(ch))
        return false;
    Region* target = regionOf(ch);
    if (!target)
        return false;

    const bool changed = target->subtract(r);
    if (target->isEmpty()) {
        if (target == &colorRegion)
            removeColorChannels(channels);
        else
            channels.removeChannel(ch);
    }
    return changed;
}

bool ChannelsDirty::Merge(const ChannelsDirty& other)
{
    channels |= other.channels;
    if (&other == this)
        return false;
    bool changed = uniteInto(colorRegion, other.colorRegion);
    for (size_t k = 0; k < auxRegions.size(); ++k)
        changed |= uniteInto(auxRegions[k], other.auxRegions[k]);
    return changed;
}

void ChannelsDirty::Clip(const Rect& r)
{
    if (channels.isEmpty())
        return;
    // An empty rectangle drops user channels as well. With any other rectangle they stay marked,
    // because they have no region that could run empty.
    if (r.isEmpty()) {
        channels.clear();
        colorRegion.clear();
        for (Region& aux : auxRegions)
            aux.clear();
        return;
    }
    if (!colorRegion.isEmpty()) {
        colorRegion.intersect(r);
        if (colorRegion.isEmpty())
            removeColorChannels(channels);
    }
    for (int k = 0; k < kAuxCount; ++k) {
        const Channel ch = auxChannel(k);
        if (!channels.contains(ch))
            continue;
        Region& aux = auxRegions[static_cast<size_t>(k)];
        aux.intersect(r);
        if (aux.isEmpty())
            channels.removeChannel(ch);
    }
}

ChannelsDirty::ChannelsDirty(const ChannelSet& set, const Region& region)
{
    AddRegion(set, region);
}

bool ChannelsDirty::AddChannelRegion(Channel ch, const Region& region)
{
    if (region.isEmpty())
        return false;
    // The region is looked up before ch is marked, so a user channel stays unmarked here, whereas
    // AddRegion would mark it.
    Region* target = regionOf(ch);
    if (!target)
        return false;
    channels.addChannel(ch);
    return uniteInto(*target, region);
}

void ChannelsDirty::Intersect(const ChannelsDirty& other)
{
    if (&other == this)
        return;
    if (other.channels.isEmpty()) {
        Clear(channels);
        colorRegion.clear();
        for (Region& aux : auxRegions)
            aux.clear();
        return;
    }
    // Colour needs at least one channel in common: if this record marks only Gray and other only
    // Indexed, the colour region is cleared even where both areas overlap. User channels marked in
    // both stay.
    channels &= other.channels;
    if (holdsColor(channels)) {
        colorRegion.intersect(other.colorRegion);
        if (colorRegion.isEmpty())
            removeColorChannels(channels);
    } else {
        colorRegion.clear();
    }
    for (int k = 0; k < kAuxCount; ++k) {
        Region& aux = auxRegions[static_cast<size_t>(k)];
        if (!channels.contains(auxChannel(k))) {
            aux.clear();
            continue;
        }
        aux.intersect(other.auxRegions[static_cast<size_t>(k)]);
        if (aux.isEmpty())
            channels.removeChannel(auxChannel(k));
    }
}

bool ChannelsDirty::Subtract(const ChannelsDirty& other)
{
    // The loops below would walk the same regions they cut, so a record minus itself is handled
    // apart. The result is true even if only user channels were marked.
    if (&other == this) {
        const bool any = !channels.isEmpty();
        Clear(channels);
        return any;
    }
    const ChannelSet both = channels & other.channels;
    bool changed = false;
    // One common colour channel is enough to cut the shared region. If that empties it, colour
    // channels that other does not name leave too.
    if (holdsColor(both) && !colorRegion.isEmpty()) {
        for (const Rect& r : other.colorRegion)
            changed |= colorRegion.subtract(r);
        if (colorRegion.isEmpty())
            removeColorChannels(channels);
    }
    for (int k = 0; k < kAuxCount; ++k) {
        if (!both.contains(auxChannel(k)))
            continue;
        Region& aux = auxRegions[static_cast<size_t>(k)];
        for (const Rect& r : other.auxRegions[static_cast<size_t>(k)])
            changed |= aux.subtract(r);
        if (aux.isEmpty())
            channels.removeChannel(auxChannel(k));
    }
    return changed;
}

bool ChannelsDirty::SubtractRegion(const ChannelSet& set, const Region& region)
{
    if (region.isEmpty())
        return false;
    // A copy, so that region may be one of this record's own regions.
    const Region cut = region;
    const ChannelSet both = channels & set;
    bool changed = false;
    if (holdsColor(both)) {
        for (const Rect& r : cut)
            changed |= colorRegion.subtract(r);
        if (colorRegion.isEmpty())
            removeColorChannels(channels);
    }
    // cut still holds the full area here, even if region was colorRegion and has just been emptied
    // above.
    for (int k = 0; k < kAuxCount; ++k) {
        if (!both.contains(auxChannel(k)))
            continue;
        Region& aux = auxRegions[static_cast<size_t>(k)];
        for (const Rect& r : cut)
            changed |= aux.subtract(r);
        if (aux.isEmpty())
            channels.removeChannel(auxChannel(k));
    }
    return changed;
}

ChannelsDirty::Region ChannelsDirty::RegionOf(const ChannelSet& set) const
{
    const ChannelSet both = channels & set;
    Region out;
    if (holdsColor(both))
        uniteInto(out, colorRegion);
    for (int k = 0; k < kAuxCount; ++k) {
        if (both.contains(auxChannel(k)))
            uniteInto(out, auxRegions[static_cast<size_t>(k)]);
    }
    return out;
}

ChannelsDirty::Region ChannelsDirty::UnionRegion() const
{
    // Unlike RegionOf, this takes every region without looking at channels.
    Region out = colorRegion;
    for (const Region& aux : auxRegions)
        uniteInto(out, aux);
    return out;
}

void ChannelsDirty::Swap(ChannelsDirty& other)
{
    std::swap(channels, other.channels);
    std::swap(colorRegion, other.colorRegion);
    std::swap(auxRegions, other.auxRegions);
}

void ChannelsDirty::AlignToGrid(int step, bool clipToBounds)
{
    // Membership stays as it is, since only regions that already hold something are widened.
    if (!colorRegion.isEmpty())
        colorRegion.AlignToGrid(step, clipToBounds);
    for (Region& aux : auxRegions) {
        if (!aux.isEmpty())
            aux.AlignToGrid(step, clipToBounds);
    }
}

} // namespace DataStorage
} // namespace Ombri
