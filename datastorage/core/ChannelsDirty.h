#pragma once
// Which channels of an image changed, and where: one region shared by all
// colour channels and one region each for Alpha, Mask, Selection and Extra.
// User channels can be marked changed but carry no region. Plain value type:
// no sharing, no locking.

#include <array>

#include "datastorage/core/Channel.h"
#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/Region.h"

namespace Ombri {
namespace DataStorage {

class ChannelsDirty {
public:
    using Region = Detail::tRegion<int>;
    using Rect = Detail::RectT<int>;

    // The region that holds channel ch; a shared, never-changed empty region for
    // channels without one (None, user channels, out-of-range values).
    const Region& operator[](Channel ch) const;

    ChannelsDirty() = default;
    // The channels of set changed in region (nothing changed for an empty one).
    ChannelsDirty(const ChannelSet& set, const Region& region);

    // Marks r changed in the channels of set; true when a region changed.
    bool AddRect(const ChannelSet& set, const Rect& r);
    // Marks region changed in the channels of set; true when a region changed.
    bool AddRegion(const ChannelSet& set, const Region& region);
    // The channels of set become changed exactly in r; `channels` becomes set.
    void Reset(const ChannelSet& set, const Rect& r);
    // The channels of set have no changes any more.
    void Clear(const ChannelSet& set);
    // Removes region (or r) from the changes of ch; a region that becomes empty
    // takes its channels out of `channels`. True when the changes shrank.
    bool SubtractChannelRegion(Channel ch, const Region& region);
    bool SubtractChannelRegion(Channel ch, const Rect& r);
    // The channels of set have no changes any more (same as Clear).
    void ClearChannels(const ChannelSet& set) { Clear(set); }
    // Marks region changed in ch alone (for a colour channel: in all colour
    // channels' shared region). Channels without a region are ignored.
    bool AddChannelRegion(Channel ch, const Region& region);
    // Keeps only the changes also in other, channel by channel; other without
    // channels clears everything.
    void Intersect(const ChannelsDirty& other);
    // Removes other's changes from the channels both name; true when anything
    // shrank. Subtracting a record from itself empties it.
    bool Subtract(const ChannelsDirty& other);
    // Removes region from the changes of every channel of set.
    bool SubtractRegion(const ChannelSet& set, const Region& region);
    // The union of the regions of the channels of set that are changed.
    Region RegionOf(const ChannelSet& set) const;
    // The union of all five regions.
    Region UnionRegion() const;
    void Swap(ChannelsDirty& other);
    // Adds the changes of other; true when a region changed.
    bool Merge(const ChannelsDirty& other);
    // Clips every change to r.
    void Clip(const Rect& r);
    // Widens every non-empty region to the grid lines of step (a power of two).
    void AlignToGrid(int step, bool clipToBounds);

    ChannelSet channels;
    Region colorRegion;
    // Alpha, Mask, Selection, Extra: indexed by identifier minus 13.
    std::array<Region, 4> auxRegions;

private:
    // The region of ch, or null for channels without one.
    Region* regionOf(Channel ch);
};

} // namespace DataStorage
} // namespace Ombri
