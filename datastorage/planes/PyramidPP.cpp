/*
 * Keeps an image as a stack of planes, each half the size of the one below, and tracks per level
 * which areas of which channels are stale. Changes arrive in level-0 coordinates, are aligned to a
 * grid, clipped to the plane and scaled onto the levels above. PyramidPP keeps that record and
 * thins crowded regions with PackDirty. PyramidScaledPP also rebuilds on demand: ValidateData
 * first brings the level below up to date, down to level 0, then halves the tiles asked for.
 * Levels point back to their pyramid, so copies and swaps must repoint them.
 */
#include "datastorage/planes/PyramidPP.h"

#include <algorithm>

#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/ScaleData.h"

namespace Ombri {
namespace DataStorage {

namespace {

// Grid step in pixels for aligning invalidated regions, and the value PackDirty's steps start from
// and shrink back to.
constexpr int kT = 64;
constexpr ChannelFilter kTracked = cfColor | cfAuxiliary;

// Rounds up and never drops below 1, so an odd edge keeps its last column: 5 gives 3, then 2, then
// 1. The sum is 64-bit because INT_MAX + 1 would overflow an int.
SizeT<int> halfSize(const SizeT<int>& s)
{
    return SizeT<int>(std::max(1, int((int64_t(s.width) + 1) >> 1)), std::max(1, int((int64_t(s.height) + 1) >> 1)));
}

// A level-0 rectangle on level i (i >= 1).
RectT<int> scaledTo(const RectT<int>& r, int i)
{
    // 64-bit: the rounded-up end must not wrap for edges near INT_MAX.
    const int64_t f = int64_t(1) << i;
    // Left and top round down, right and bottom round up, so every pixel the area touches is
    // covered: 64..130 on level 2 becomes 16..33. The division rounds down only for non-negative
    // edges, which callers ensure by clipping to level 0 first.
    return RectT<int>(int(r.left / f), int(r.top / f), int((r.right + f - 1) / f), int((r.bottom + f - 1) / f));
}

RectT<int> level0Rect(const std::vector<PyramidLevelPP>& levels)
{
    return levels.empty() ? RectT<int>() : RectT<int>(levels[0].plane.size);
}

RectT<int> level0Rect(const std::vector<PyramidLevelScaledPP>& levels)
{
    return levels.empty() ? RectT<int>() : RectT<int>(levels[0].plane.size);
}

// Level count with the smallest levels removed for a minimum top size.
int levelCountFor(SizeT<int>& size, int minTop)
{
    int n = CalcPyramidLevels(size);
    if (n <= 0) {
        // `size` is the caller's variable: when no level count results, it is replaced too, so the
        // single level is built as 64 x 64.
        size = SizeT<int>(64, 64);
        n = 1;
    }
    if (minTop > 64) {
        const int k = std::max(1, CalcPyramidLevels(SizeT<int>(minTop, minTop)));
        // Drops the k - 1 smallest levels but keeps at least one: n = 6 and k = 3 leave 4 levels,
        // n = 2 and k = 3 leave 1.
        n = n > k ? n - k + 1 : 1;
    }
    return n;
}

// Sizes the level vector for a size and minimum top size and sets every level up.
template <class Owner, class Level>
void initLevels(Owner* owner, std::vector<Level>& levels, SizeT<int> size, const PixelFormat& format,
                const SmartPtr<CMM::cProfile>& profile, int minTop)
{
    // Has to run before `size` is copied below, since it may replace it.
    const int n = levelCountFor(size, minTop);
    levels.resize(static_cast<size_t>(n));
    SizeT<int> s = size;
    for (int i = 0; i < n; ++i) {
        levels[static_cast<size_t>(i)].Init(owner, i, s, format, profile);
        // Each size derives from the level below, not from level 0, which keeps it in step with
        // the doubled source rectangles in rebuild.
        s = halfSize(s);
    }
}

const SmartPtr<CMM::cProfile>& dummyProfile()
{
    // A null profile with static lifetime, so that profile() can return a reference even when
    // there are no levels.
    static const SmartPtr<CMM::cProfile> dummy;
    return dummy;
}

void emptyRecord(ChannelsDirty& d)
{
    d.channels.clear();
    d.colorRegion.clear();
    for (auto& r : d.auxRegions)
        r.clear();
}

// The region of a dirty record that holds channel c, or null for untracked ids.
Detail::tRegion<int>* regionFor(ChannelsDirty& d, Channel c)
{
    // Ids 1 to 12 share one region, so marking or clearing one colour channel's area affects all
    // of them. Ids 13 to 16 have a region each: 14 uses auxRegions[1].
    const int i = static_cast<int>(c);
    if (i >= 1 && i <= 12)
        return &d.colorRegion;
    if (i >= 13 && i <= 16)
        return &d.auxRegions[static_cast<size_t>(i - 13)];
    return nullptr;
}

// Steps of the record form shared by both pyramids: what reaches the levels above 0.
template <class Level>
bool spreadAbove(std::vector<Level>& levels, const ChannelsDirty& D0, const ChannelsDirty& D)
{
    bool changed = false;
    // Channels are taken from the original record, areas from the aligned and clipped one. A
    // channel whose area was clipped away has an empty region there and adds nothing.
    const ChannelSet K = D0.channels.filter(cfColor);
    if (!K.isEmpty() && !D.colorRegion.isEmpty())
        for (size_t i = 1; i < levels.size(); ++i)
            for (const RectT<int>& a : D.colorRegion)
                changed |= levels[i].dirty.AddRect(K, scaledTo(a, static_cast<int>(i)));
    for (Channel c : D0.channels.filter(cfAuxiliary)) {
        const Detail::tRegion<int>& region = D[c];
        for (size_t i = 1; i < levels.size(); ++i)
            for (const RectT<int>& a : region) {
                const RectT<int> s = scaledTo(a, static_cast<int>(i));
                // Checked before the channel is listed, so that no channel enters the record
                // without an area.
                if (s.isEmpty())
                    continue;
                levels[i].dirty.channels.addChannel(c);
                changed |= regionFor(levels[i].dirty, c)->add(s);
            }
    }
    return changed;
}

} // namespace

// ---------------------------------------------------------------------------
// PyramidLevelPP

PyramidLevelPP::PyramidLevelPP()
{
    std::fill(thresholds, thresholds + ptCount, kT);
}

void PyramidLevelPP::Init(PyramidPP* o, int idx, const SizeT<int>& size, const PixelFormat& format,
                          const SmartPtr<CMM::cProfile>& profile)
{
    owner = o;
    index = idx;
    // The new plane is built aside and swapped in; if building it throws, the level still has its
    // old pixels.
    PixelPlane fresh(format, size, profile);
    plane.swap(fresh);
    // A new level starts wholly dirty for its tracked channels, level 0 included.
    dirty.Reset(plane.channelSet(kTracked), RectT<int>(size));
    std::fill(thresholds, thresholds + ptCount, kT);
}

// Limits the number of rectangles per region. At 100 or more the region's step doubles and the
// region is aligned to the coarser grid; below that the step halves again, one stage per call. Two
// crowded calls take it from 64 to 128 to 256, two quiet ones bring it back to 64.
void PyramidLevelPP::PackDirty()
{
    Detail::tRegion<int>* regions[] = {&dirty.colorRegion, &dirty.auxRegions[0], &dirty.auxRegions[1],
                                       &dirty.auxRegions[2], &dirty.auxRegions[3]};
    // Paired with `regions` by position, so both arrays must keep the same order: colour, then the
    // four auxiliary regions.
    int* steps[] = {&thresholds[ptColor], &thresholds[ptAlpha], &thresholds[ptMask], &thresholds[ptSelection],
                    &thresholds[ptExtra]};
    for (int k = 0; k < 5; ++k) {
        int& t = *steps[k];
        if (regions[k]->count() >= 100) {
            // Doubling stops at 2^30, as the next power of two does not fit in an int.
            t = t < (1 << 30) ? 2 * t : t;  // the grid step stays a power of two in int
            regions[k]->AlignToGrid(t, true);
        } else if (t > kT) {
            t = std::max(kT, static_cast<int>(static_cast<unsigned>(t) / 2u));
        }
    }
}

// ---------------------------------------------------------------------------
// PyramidPP

PyramidPP::PyramidPP(const PixelFormat& format, const SizeT<int>& size, const SmartPtr<CMM::cProfile>& profile,
                     int minTop)
{
    Init(size, format, profile, minTop);
}

PyramidPP::PyramidPP(const ChannelSet& channels, ChannelType type, const SizeT<int>& size,
                     const SmartPtr<CMM::cProfile>& profile, int minTop)
{
    Init(size, PixelFormat(channels, type), profile, minTop);
}

PyramidPP::PyramidPP(const PyramidPP& o) : minTopSize(o.minTopSize), levels(o.levels)
{
    // The copied levels still point to `o` and would dangle once it is destroyed.
    repoint();
}

PyramidPP& PyramidPP::operator=(const PyramidPP& o)
{
    if (this != &o) {
        // The copy is complete before anything here changes, so a failed allocation leaves this
        // pyramid as it was.
        PyramidPP copy(o);
        swap(copy);
    }
    return *this;
}

void PyramidPP::repoint()
{
    for (auto& l : levels)
        l.owner = this;
}

void PyramidPP::Init(SizeT<int> size, const PixelFormat& format, const SmartPtr<CMM::cProfile>& profile, int minTop)
{
    initLevels(this, levels, size, format, profile, minTop);
    minTopSize = minTop;
}

void PyramidPP::SetEmpty()
{
    levels.clear();
}

void PyramidPP::swap(PyramidPP& o)
{
    std::swap(minTopSize, o.minTopSize);
    levels.swap(o.levels);
    // The vectors trade their buffers, so each level arrives with the other pyramid as its owner;
    // both sides need repointing.
    repoint();
    o.repoint();
}

void PyramidPP::setProfile(const SmartPtr<CMM::cProfile>& profile)
{
    for (auto& l : levels)
        l.plane.setProfile(profile);
    if (levels.empty())
        return;
    // Read after the profile is set, then used for all levels: each is marked wholly dirty and its
    // packing steps start afresh.
    const ChannelSet tracked = levels[0].plane.channelSet(kTracked);
    for (auto& l : levels) {
        l.dirty.Reset(tracked, RectT<int>(l.plane.size));
        std::fill(l.thresholds, l.thresholds + ptCount, kT);
    }
}

const SmartPtr<CMM::cProfile>& PyramidPP::profile() const
{
    return levels.empty() ? dummyProfile() : levels[0].plane.profile;
}

int PyramidPP::GetLevelForScale(double& scale) const
{
    return PyramidLevelForScale(static_cast<int>(levels.size()), scale);
}

void PyramidPP::InvalidateData(const ChannelSet& S)
{
    if (S.isEmpty())
        return;
    const bool colour = !S.filter(cfColor).isEmpty();
    for (auto& l : levels) {
        l.dirty.Reset(S, RectT<int>(l.plane.size));
        if (colour)
            l.thresholds[ptColor] = kT;
        // Auxiliary ids 13 to 16 use threshold slots 0 to 3.
        for (Channel c : S.filter(cfAuxiliary))
            l.thresholds[static_cast<int>(c) - 13] = kT;
    }
}

void PyramidPP::InvalidateData(const RectT<int>& rect, const ChannelSet& S)
{
    if (rect.isEmpty() || S.isEmpty())
        return;
    RectT<int> r = Grid::alignOutward(rect);
    const RectT<int> l0 = level0Rect(levels);
    // Clipping follows the alignment, which can push edges beyond the plane. Without levels the
    // bounds are empty, so the check below returns before levels[0] is touched.
    r = RectT<int>(std::max(0, r.left), std::max(0, r.top), std::min(l0.right, r.right), std::min(l0.bottom, r.bottom));
    if (r.isEmpty())
        return;
    // Packing runs only when the record grew; repeating a known area therefore does not move the
    // steps.
    if (levels[0].dirty.AddRect(S, r))
        levels[0].PackDirty();
    for (size_t i = 1; i < levels.size(); ++i)
        if (levels[i].dirty.AddRect(S, scaledTo(r, static_cast<int>(i))))
            levels[i].PackDirty();
}

void PyramidPP::InvalidateData(const Detail::tRegion<int>& R, const ChannelSet& S)
{
    if (R.isEmpty() || S.isEmpty() || levels.empty())
        return;
    Detail::tRegion<int> A = R;
    A.AlignToGrid(kT, false);
    A.intersect(level0Rect(levels));
    if (A.isEmpty())
        return;
    if (levels[0].dirty.AddRegion(S, A))
        levels[0].PackDirty();
    for (size_t i = 1; i < levels.size(); ++i) {
        // Collected over all rectangles so that PackDirty runs once per level and the step doubles
        // at most once per call.
        bool changed = false;
        for (const RectT<int>& a : A)
            changed |= levels[i].dirty.AddRect(S, scaledTo(a, static_cast<int>(i)));
        if (changed)
            levels[i].PackDirty();
    }
}

void PyramidPP::InvalidateData(const ChannelsDirty& D0)
{
    if (D0.channels.isEmpty() || levels.empty())
        return;
    ChannelsDirty D = D0;
    D.AlignToGrid(kT, false);
    D.Clip(level0Rect(levels));
    if (D.channels.isEmpty())
        return;
    if (levels[0].dirty.Merge(D))
        levels[0].PackDirty();
    // One flag covers all upper levels: if any of them grew, each is packed.
    if (spreadAbove(levels, D0, D))
        for (size_t i = 1; i < levels.size(); ++i)
            levels[i].PackDirty();
}

void PyramidPP::ClearDirty()
{
    // Only the records are emptied. The packing steps keep their values and shrink in later
    // PackDirty calls.
    for (auto& l : levels)
        emptyRecord(l.dirty);
}

void PyramidPP::addChannel(Channel channel, int type)
{
    const int id = static_cast<int>(channel);
    for (auto& l : levels) {
        // A level that already has the channel keeps its pixels and its record.
        if (l.plane.hasChannel(channel))
            continue;
        l.plane.addChannel(channel, type);
        // Other ids have no region, and regionFor would return null for them.
        if (l.plane.size.width > 0 && l.plane.size.height > 0 && id >= 1 && id <= 16) {
            l.dirty.channels.addChannel(channel);
            regionFor(l.dirty, channel)->add(RectT<int>(l.plane.size));
        }
    }
}

void PyramidPP::dropChannel(Channel channel)
{
    const int id = static_cast<int>(channel);
    for (auto& l : levels) {
        if (!l.plane.hasChannel(channel))
            continue;
        l.plane.dropChannel(channel);
        if (id >= 1 && id <= 12) {
            // The colour channels share one region, so their entries leave the record together
            // with it.
            l.dirty.channels -= l.dirty.channels.filter(cfColor);
            l.dirty.colorRegion.clear();
        } else if (id >= 13 && id <= 16) {
            l.dirty.channels.removeChannel(channel);
            regionFor(l.dirty, channel)->clear();
        }
    }
}

// ---------------------------------------------------------------------------
// PyramidLevelScaledPP

void PyramidLevelScaledPP::Init(PyramidScaledPP* o, int idx, const SizeT<int>& size, const PixelFormat& format,
                                const SmartPtr<CMM::cProfile>& profile)
{
    owner = o;
    index = idx;
    PixelPlane fresh(format, size, profile);
    plane.swap(fresh);
    dirty.Reset(plane.channelSet(kTracked), RectT<int>(size));
}

// Recomputes the tiles of this level under `r` for one channel from the level below. Returns false
// when a reduction was refused, and true when there was nothing to do. Dirtiness is tested once
// for the whole of `r`; after that every tile it touches is rebuilt whole, even one that is not
// itself dirty.
bool PyramidLevelScaledPP::rebuild(const RectT<int>& r, Channel c, bool clean) const
{
    // Level 0 has no level below to be built from; true lets ValidateData clear its record.
    if (index <= 0)
        return true;
    const Detail::tRegion<int>* area = regionFor(dirty, c);
    if (!area || !area->Intersects(r))
        return true;
    const PyramidLevelScaledPP& below = owner->levels[static_cast<size_t>(index - 1)];
    const SizeT<int> size = plane.size;
    const SizeT<int> belowSize = below.plane.size;
    // Only this level's tiles: the rectangle is cut to the level first.
    const RectT<int> cut = r.intersected(RectT<int>(size));
    if (cut.isEmpty())
        return true;
    const int tx0 = Grid::cellOf(cut.left), tx1 = Grid::cellEnd(cut.right);
    const int ty0 = Grid::cellOf(cut.top), ty1 = Grid::cellEnd(cut.bottom);
    bool ok = true;
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            const RectT<int> T = Grid::cellRect(tx, ty).intersected(RectT<int>(size));
            if (T.isEmpty())
                continue;
            // The source is the tile with doubled edges, cut to the level below. With 199 pixels
            // below and 100 here, the tile 64..100 reads 128..200, cut to 199. Doubling in 64 bits
            // and clamping prevents overflow.
            RectT<int> S(Grid::clampToInt(2 * int64_t(T.left)), Grid::clampToInt(2 * int64_t(T.top)),
                         Grid::clampToInt(2 * int64_t(T.right)), Grid::clampToInt(2 * int64_t(T.bottom)));
            if (!S.isEmpty())
                S = RectT<int>(std::max(0, S.left), std::max(0, S.top), std::min(belowSize.width, S.right),
                               std::min(belowSize.height, S.bottom));
            // The recursion: the source area must be current before it is reduced. `clean` is
            // passed on so that the lower levels follow the same rule for the shared colour
            // region.
            below.ValidateData(S, c, clean);
            // Fetched only now, because the validation above may have written to that channel.
            const DataChannel* from = below.plane.channelReadOnly(c);
            if (!from || !plane.hasChannel(c) || S.isEmpty())
                continue;
            DataChannel* to = plane.channelReadWrite(c);
            // Samples of a palette plane are indices. Averaging entries 2 and 8 would give 5, an
            // unrelated colour, so these planes use HalfPick.
            const bool done = plane.palette ? scaleData<HalfPick>(*to, *from, T, S, nullptr)
                                            : scaleData<HalfAverage>(*to, *from, T, S, nullptr);
            ok &= done;
        }
    }
    return ok;
}

// Brings `r` of one channel up to date and, with `clean`, takes it out of the record. Callers pass
// false while other colour channels still need the shared region.
const PixelPlane& PyramidLevelScaledPP::ValidateData(const RectT<int>& r, Channel c, bool clean) const
{
    const bool ok = rebuild(r, c, clean);
    // A refused reduction leaves its tiles stale: their area stays dirty.
    if (clean && ok && !r.isEmpty() && dirty.channels.contains(c))
        dirty.SubtractChannelRegion(c, r);
    return plane;
}

const PixelPlane& PyramidLevelScaledPP::ValidateData(const Detail::tRegion<int>& region, Channel c, bool clean) const
{
    bool ok = true;
    for (const RectT<int>& r : region)
        ok &= rebuild(r, c, clean);
    // One refused rectangle keeps the whole region dirty, including the parts that were rebuilt.
    if (clean && ok)
        dirty.SubtractChannelRegion(c, region);
    return plane;
}

namespace {

// Colour channels first, cleaning only with the last of them; then the
// auxiliary channels, each cleaning its own area.
template <class Fn>
void forTracked(const ChannelSet& set, Fn fn)
{
    const ChannelSet colour = set.filter(cfColor);
    // Cleaning earlier would empty the shared region, and rebuild would then skip the remaining
    // colour channels as up to date. For channels 1, 2 and 3 the flags are false, false, true.
    const int last = colour.back;
    for (Channel c : colour)
        fn(c, static_cast<int>(c) == last);
    for (Channel c : set.filter(cfAuxiliary))
        fn(c, true);
}

} // namespace

const PixelPlane& PyramidLevelScaledPP::ValidateData(const RectT<int>& r, const ChannelSet& channels) const
{
    forTracked(channels, [&](Channel c, bool clean) { ValidateData(r, c, clean); });
    return plane;
}

const PixelPlane& PyramidLevelScaledPP::ValidateData(const Detail::tRegion<int>& region,
                                                     const ChannelSet& channels) const
{
    forTracked(channels, [&](Channel c, bool clean) { ValidateData(region, c, clean); });
    return plane;
}

const PixelPlane& PyramidLevelScaledPP::ValidateData(const ChannelsDirty& d) const
{
    // Copied for the same reason as the region below: cleaning may change the record `d` refers
    // to.
    const ChannelSet channels = d.channels;
    forTracked(channels, [&](Channel c, bool clean) {
        // Copy: the record may be this level's own, which the cleaning changes.
        const Detail::tRegion<int> region = d[c];
        ValidateData(region, c, clean);
    });
    return plane;
}

// ---------------------------------------------------------------------------
// PyramidScaledPP

PyramidScaledPP::PyramidScaledPP(const PixelFormat& format, const SizeT<int>& size,
                                 const SmartPtr<CMM::cProfile>& profile, int minTop)
{
    Init(size, format, profile, minTop);
}

PyramidScaledPP::PyramidScaledPP(const PyramidScaledPP& o) : minTopSize(o.minTopSize), levels(o.levels)
{
    repoint();
}

PyramidScaledPP& PyramidScaledPP::operator=(const PyramidScaledPP& o)
{
    if (this != &o) {
        PyramidScaledPP copy(o);
        std::swap(minTopSize, copy.minTopSize);
        levels.swap(copy.levels);
        // Only this side is repointed; the old levels in `copy` are destroyed on return.
        repoint();
    }
    return *this;
}

void PyramidScaledPP::repoint()
{
    for (auto& l : levels)
        l.owner = this;
}

void PyramidScaledPP::Init(SizeT<int> size, const PixelFormat& format, const SmartPtr<CMM::cProfile>& profile,
                           int minTop)
{
    initLevels(this, levels, size, format, profile, minTop);
    minTopSize = minTop;
}

void PyramidScaledPP::SetEmpty()
{
    levels.clear();
}

// Leaves the dirty records alone, unlike PyramidPP::setProfile, which marks every level wholly
// dirty.
void PyramidScaledPP::setProfile(const SmartPtr<CMM::cProfile>& profile)
{
    for (auto& l : levels)
        l.plane.setProfile(profile);
}

const SmartPtr<CMM::cProfile>& PyramidScaledPP::profile() const
{
    return levels.empty() ? dummyProfile() : levels[0].plane.profile;
}

void PyramidScaledPP::InvalidateData(const Detail::tRegion<int>& R, const ChannelSet& S, bool baseClean)
{
    if (R.isEmpty() || S.isEmpty() || levels.empty())
        return;
    Detail::tRegion<int> A = R;
    A.AlignToGrid(kT, false);
    A.intersect(level0Rect(levels));
    if (A.isEmpty())
        return;
    // With `baseClean` level 0 counts as current: its whole record is emptied and only the levels
    // above are marked. Otherwise an area that adds nothing to level 0 ends the call, on the
    // premise that the levels above were marked when it was first recorded. This relies on rebuild
    // passing the cleaning of an upper level down to its source area.
    if (baseClean)
        emptyRecord(levels[0].dirty);
    else if (!levels[0].dirty.AddRegion(S, A))
        return;
    for (size_t i = 1; i < levels.size(); ++i)
        for (const RectT<int>& a : A)
            levels[i].dirty.AddRect(S, scaledTo(a, static_cast<int>(i)));
}

void PyramidScaledPP::InvalidateData(const ChannelsDirty& D0, bool baseClean)
{
    if (D0.channels.isEmpty() || levels.empty())
        return;
    ChannelsDirty D = D0;
    D.AlignToGrid(kT, false);
    D.Clip(level0Rect(levels));
    if (D.channels.isEmpty())
        return;
    // Same rule as in the region form: a clean base still marks the levels above, while a record
    // that adds nothing new to level 0 stops here.
    if (baseClean)
        emptyRecord(levels[0].dirty);
    else if (!levels[0].dirty.Merge(D))
        return;
    // The result is not needed, since no packing follows in this pyramid.
    spreadAbove(levels, D0, D);
}

} // namespace DataStorage
} // namespace Ombri
