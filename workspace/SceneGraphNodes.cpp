/*
 * Keeps one node for each layer of the document tree and composes the picture from cached pyramids
 * instead of from the layers directly. A node holds up to three of them, all in document
 * coordinates: the layer's own pixels, its mask, and the result after mask, dissolve and blend-if.
 * InitCache takes caches over from an earlier node and records what differs, UpdateDirty copies
 * the changed samples in and passes the changed regions up to the parent, and Compose then
 * rebuilds one pyramid level where it is stale and blends it into the target. UpdateDirty has to
 * run before Compose, because it takes the blend settings and visibility that Compose reads.
 * BuildSceneGraph creates the nodes while it visits the document's layers.
 */
#include "workspace/SceneGraphNodes.h"

#include <cstring>
#include <utility>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "workspace/SceneGraphGeometry_p.h"

namespace Ombri {
namespace Document {
namespace Detail {

using DataStorage::Channel;
using DataStorage::DataChannel;
using DataStorage::DataProcessing;
using DataStorage::DataProcessingArgument;
using DataStorage::DataProcessingResult;
using SceneGeometry::movedBy;
using SceneGeometry::onTileGrid;
using SceneGeometry::outsideOf;

using SceneGeometry::kMinTop;

namespace {

// DataStorage::copy of a dirty record, except that a channel changed over the
// whole of a plane of the same size at no offset takes the source's channel,
// its tiles shared: a copy would write the partial tiles of the right and
// bottom edges sample by sample and scan each of them for a single value again.
void copyDirty(PixelPlane& dst, const ChannelsDirty& dirty, const PixelPlane& src, const PointT<int>& offset)
{
    // With an offset or differing sizes the tiles of the two planes do not correspond, so nothing
    // can be shared and the whole record goes through the sample copy.
    if (offset != PointT<int>(0, 0) || dst.size != src.size || dst.size.width <= 0 || dst.size.height <= 0) {
        DataStorage::copy(dst, dirty, src, offset);
        return;
    }
    const RectT<int> whole(dst.size);
    ChannelsDirty rest;
    for (Channel c : dirty.channels) {
        const DataChannel* from = src.channelReadOnly(c);
        // Clipped first, so that a record reaching past the plane still counts as whole. A region
        // made of several rectangles takes the copy below even if together they cover the plane.
        Region inside = dirty[c];
        inside.intersect(whole);
        if (from && dst.hasChannel(c) && dst.channelType(c) == from->type() && inside.count() == 1 &&
            inside[0] == whole) {
            dst.addChannel(c, *from);
            continue;
        }
        rest.AddRegion(ChannelSet{c}, dirty[c]);
    }
    if (!rest.channels.isEmpty())
        DataStorage::copy(dst, rest, src, offset);
}

// The region comes in by value, so the caller's own stays where it was.
Region movedRegion(Region r, const PointT<int>& d)
{
    if (d.x != 0 || d.y != 0)
        r.adjust(d.x, d.y, d.x, d.y);
    return r;
}

ChannelSet colorOf(const ChannelSet& s)
{
    return s.filter(DataStorage::cfColor);
}

// A blend-if that lets everything through counts as none.
SharedPtr<LayerCombinerFilter> effectiveBlendIf(const Layer* layer)
{
    const SharedPtr<LayerCombinerFilter>& f = layer->combinerFilter();
    if (f.constData() && f->thisLayer().isFull() && f->underlyingLayer().isFull())
        return SharedPtr<LayerCombinerFilter>();
    return f;
}

// Two layers without a filter are equal, and through effectiveBlendIf a filter that lets
// everything through equals none, so swapping one for the other causes no recomposition.
bool sameBlendIf(const Layer* a, const Layer* b)
{
    const SharedPtr<LayerCombinerFilter> fa = effectiveBlendIf(a), fb = effectiveBlendIf(b);
    if (!fa.constData() || !fb.constData())
        return !fa.constData() && !fb.constData();
    return fa.constData() == fb.constData() || fa->IsEqualParameters(fb.constData());
}

// An empty rectangle on either side is left out of the union; otherwise its position alone could
// stretch the bounds.
void unite(RectT<int>& into, const RectT<int>& r)
{
    if (r.isEmpty())
        return;
    into = into.isEmpty() ? r : into.united(r);
}

// Whether the alpha holds the full value of its type over the region, as the
// layer's own fill writes it for a plane without alpha.
bool fullAlphaOver(const DataChannel& alpha, const Region& region)
{
    // The reference sample is made by filling a single pixel of the alpha's own type from 8-bit
    // 255, so the comparison below works on raw bytes whatever that type is.
    PixelPlane probe(ChannelSet{Channel::Alpha}, alpha.type(), SizeT<int>(1, 1));
    const uint8_t full[1] = {255};
    DataStorage::fill(probe, RectT<int>(0, 0, 1, 1), full, PixelFormat({Channel::Alpha}, DataStorage::ctUInt8));
    unsigned char want[16] = {};
    const size_t bytes = static_cast<size_t>(alpha.elementSize());
    // A sample wider than the buffer is answered with no, which costs the caller an ordinary blend
    // but never a wrong picture.
    if (bytes > sizeof want || !probe.channelReadOnly(Channel::Alpha)->isMonotone(want))
        return false;
    for (const RectT<int>& r : region) {
        // Each rectangle must hold one single value, and that value must match the reference byte
        // for byte. An empty region passes.
        unsigned char got[16] = {};
        if (!alpha.isMonotone(r, got) || std::memcmp(want, got, bytes) != 0)
            return false;
    }
    return true;
}

// Whether the cache holds the level's blend result over the region as it
// stands: a normal blend at full opacity of a full alpha gives the cache's
// samples whatever lies below, when the blend writes every channel the level
// holds, each of the level's type.
bool cacheIsBlendResult(const PixelPlane& level, const PixelPlane& cache, const Region& blend,
                        const ChannelSet& channels)
{
    // Profiles are compared by pointer: equal profiles held in two objects count as different here
    // and lead to a normal blend.
    if (level.size != cache.size || level.profile.get() != cache.profile.get() ||
        level.palette.isNull() != cache.palette.isNull())
        return false;
    // The level may hold nothing but colour and alpha. Sharing replaces every channel of the
    // level, so one that the blend would have left alone must rule it out.
    const ChannelSet all = level.channelSet(DataStorage::cfAll);
    ChannelSet blended = colorOf(all);
    if (all.contains(Channel::Alpha))
        blended.addChannel(Channel::Alpha);
    if (all.isEmpty() || blended != all)
        return false;
    for (Channel id : all) {
        const DataChannel* c = cache.channelReadOnly(id);
        // A channel outside the set being blended keeps its old samples in a real blend, so its
        // absence from the set also rules out sharing.
        if (!channels.contains(id) || !c || c->type() != level.channelType(id))
            return false;
    }
    const DataChannel* alpha = cache.channelReadOnly(Channel::Alpha);
    return !alpha || fullAlphaOver(*alpha, blend);
}

// The level's tiles that lie wholly inside the region take the cache's tiles
// (shared until either is written); answers the part of the region left.
Region shareCoveredTiles(PixelPlane& level, const PixelPlane& cache, const Region& region)
{
    // Counts on cacheIsBlendResult having answered yes: the level then has at least one channel,
    // and the cache has each of them in the same size and type.
    const ChannelSet all = level.channelSet(DataStorage::cfAll);
    Region rest;
    // What remains of the level after taking the region away. If nothing remains, the channels can
    // be taken over whole, without a walk over the tiles.
    rest.add(RectT<int>(level.size));
    for (const RectT<int>& r : region)
        rest.subtract(r);
    if (rest.isEmpty()) {
        for (Channel id : all)
            *level.channelWriteOnly(id) = *cache.channelReadOnly(id);
        return rest;
    }
    // One channel's grid serves for all of them, as they share the plane's size.
    const DataChannel* grid = cache.channelReadOnly(*all.begin());
    const RectT<int> b = region.bounds().intersected(RectT<int>(level.size));
    std::vector<int> covered;
    rest = region;
    // Shifting by 6 divides by the tile size of 64, and the last tile is the one holding the last
    // pixel. In a plane 256 wide, a region from x = 10 to 200 visits tiles 0 to 3; tiles 1 and 2
    // lie inside it, while 0 and 3 are cut and stay in the part to blend.
    for (int ty = b.top >> 6; !b.isEmpty() && ty <= (b.bottom - 1) >> 6; ++ty) {
        for (int tx = b.left >> 6; tx <= (b.right - 1) >> 6; ++tx) {
            const int index = grid->tileIndex(tx, ty);
            const RectT<int> tile = grid->tileRect(index);
            // The whole region is subtracted from the tile, not one rectangle at a time tested
            // against it, because several rectangles may cover a tile only between them.
            Region outside;
            outside.add(tile);
            for (const RectT<int>& r : region)
                outside.subtract(r);
            if (!outside.isEmpty())
                continue;
            covered.push_back(index);
            rest.subtract(tile);
        }
    }
    if (covered.empty())
        return rest;
    // Opened for reading and writing, unlike the whole-plane case above, since the tiles not
    // listed must keep their samples.
    for (Channel id : all) {
        DataChannel* to = level.channelReadWrite(id);
        const DataChannel* from = cache.channelReadOnly(id);
        for (int index : covered)
            to->tileCopy(index, *from, index);
    }
    return rest;
}

// coverage *= factor over region, in place.
void multiplyInto(PixelPlane& dst, Channel dstId, const Region& region, const DataChannel& a, const DataChannel& b)
{
    // Writes a times b; the samples already in the destination do not enter. A caller that wants
    // to scale a channel by a factor passes a copy of that channel as a.
    DataChannel* out = dst.channelReadWrite(dstId);
    if (!out || region.isEmpty())
        return;
    SmartPtr<DataStorage::BaseDataProcessing> op = DataStorage::GetDataProcessing_mul(out->type(), a.type(), b.type());
    if (!op)
        return;
    DataProcessingResult result(*out, region);
    DataProcessing(*op, result, DataProcessingArgument(a), DataProcessingArgument(b));
}

} // namespace

// --- Base -----------------------------------------------------------------------

cBaseNodeSG::cBaseNodeSG(int kind, unsigned parentId, const Layer* layer)
    : m_kind(kind), m_parentId(parentId), m_layerId(layer ? layer->id() : 0),
      m_remembered(const_cast<Layer*>(layer)), m_current(const_cast<Layer*>(layer))
{
}

cBaseNodeSG::~cBaseNodeSG() = default;

// Empty as long as there is no cache. At level 0 this is the frame that the source and mask bounds
// are clipped to.
RectT<int> cBaseNodeSG::CacheRect() const
{
    if (m_cache.levels.empty())
        return RectT<int>();
    return RectT<int>(m_cache.levels[0].plane.size);
}

// Rounds outwards, so a coarse pixel that is only partly covered still belongs to the result: at
// level 2 the span 5 to 9 becomes 1 to 3, which stands for 4 to 12 at full size. Integer division
// rounds down only from zero upwards, which holds for bounds clipped to the cache.
RectT<int> cBaseNodeSG::AtLevel(const RectT<int>& r, int level)
{
    if (level <= 0 || r.isEmpty())
        return r;
    const int s = 1 << level;
    return RectT<int>(r.left / s, r.top / s, (r.right + s - 1) / s, (r.bottom + s - 1) / s);
}

// A node whose layer is gone is not found, even though it still carries the id.
cBaseNodeSG* cBaseNodeSG::LayerNode(unsigned id) const
{
    return (id == m_layerId && m_current) ? const_cast<cBaseNodeSG*>(this) : nullptr;
}

// Only records the change. The pixels are fetched at the next UpdateDirty, so several edits in
// between cost one pass.
bool cBaseNodeSG::Invalidate(const ChannelSet& channels, const RectT<int>& rect)
{
    return m_localDirty.AddRect(channels, rect);
}

bool cBaseNodeSG::Invalidate(const ChannelSet& channels, const Region& region)
{
    return m_localDirty.AddRegion(channels, region);
}

// Priority -1 asks for a new blend with the samples as they are; any other value counts as a
// change of effects. Both wait for ApplyLocalDirty.
void cBaseNodeSG::Invalidate(const ChannelSet& channels, int priority)
{
    if (priority == -1)
        m_recombine |= channels;
    else
        m_effects |= channels;
}

// Makes the current layer the state that a later comparison of this node with itself starts from.
void cBaseNodeSG::UpdateInitLayerPtr()
{
    if (m_remembered != m_current)
        m_remembered = m_current;
}

// The layer held until now becomes the remembered one before the new one is looked up, which gives
// RestoreDirty its pair when the node is kept. A null document leaves the node without a layer,
// and UpdateDirty then skips it.
void cBaseNodeSG::ReinitLayerPtrs(const DocumentData* document)
{
    m_remembered = m_current;
    const Layer* layer = document ? document->GetLayer(m_layerId).get() : nullptr;
    m_current = const_cast<Layer*>(layer);
}

void cBaseNodeSG::ExpandEffectSourceBounds(int level, const RectT<int>&, RectT<int>& bounds)
{
    // No effects read around the rectangle: only the clip to the level remains.
    if (!m_shown || m_effectsOff || level >= static_cast<int>(m_cache.levels.size()))
        return;
    const PyramidLevelPP& l = m_cache.levels[static_cast<size_t>(level)];
    if (l.dirty.channels.isEmpty() || bounds.isEmpty())
        return;
    bounds.intersect(RectT<int>(l.plane.size));
}

// Hands over the pyramids together with their bounds and the changes still pending, because a
// cache without its record would pass for up to date. Layer pointers stay with their node for the
// comparison that follows, and the blend settings are taken anew in UpdateDirty. A new field that
// describes cached content belongs in this list.
void cBaseNodeSG::SwapWithOld(cBaseNodeSG* p)
{
    m_cache.swap(p->m_cache);
    std::swap(m_effectMargin, p->m_effectMargin);
    m_localDirty.Swap(p->m_localDirty);
    std::swap(m_effects, p->m_effects);
    std::swap(m_recombine, p->m_recombine);
    std::swap(m_shown, p->m_shown);
    std::swap(m_effectsOff, p->m_effectsOff);
    std::swap(m_maskCache, p->m_maskCache);
    std::swap(m_maskBounds, p->m_maskBounds);
    std::swap(m_source, p->m_source);
    std::swap(m_sourceBounds, p->m_sourceBounds);
}

// Extra is left out, as it is from the source pyramid's format: the layers do not supply it.
ChannelSet cBaseNodeSG::CacheChannels() const
{
    if (m_cache.levels.empty())
        return ChannelSet();
    ChannelSet s = m_cache.levels[0].plane.channelSet(DataStorage::cfColor | DataStorage::cfAuxiliary);
    s.removeChannel(Channel::Extra);
    return s;
}

// Reset would throw away a pending mask change, so when there is one the rectangle is added to the
// record instead.
void cBaseNodeSG::InvalidateAll()
{
    if (m_localDirty.channels.contains(Channel::Mask))
        m_localDirty.AddRect(CacheChannels(), CacheRect());
    else
        m_localDirty.Reset(CacheChannels(), CacheRect());
}

// A new cache has nothing worth keeping, so everything is marked, the mask only if the layer has
// one. Pending blend and effect changes are dropped because the full record already covers them.
void cBaseNodeSG::CreateCache(const PixelFormat& format, const SizeT<int>& size,
                              const SmartPtr<CMM::cProfile>& profile)
{
    if (m_remembered != m_current)
        m_remembered = m_current;
    m_cache.Init(size, format, profile, kMinTop);
    ChannelSet ch = CacheChannels();
    if (m_current && m_current->hasMask())
        ch.addChannel(Channel::Mask);
    m_localDirty.Reset(ch, CacheRect());
    m_effects.clear();
    m_recombine.clear();
}

// A node that stays in place compares with the layer it remembered; a node of the earlier tree
// still has the old layer as its current one.
const Layer* cBaseNodeSG::OldLayer(const cBaseNodeSG* self, const cBaseNodeSG* p)
{
    return p == self ? p->m_remembered.data() : p->m_current.data();
}

// Compares the layer with its earlier state and records the differences. The answer is -1 if there
// was nothing to record, 0 if the settings were compared and a leaf should go on to its pixels,
// and 1 if the whole cache was marked or, with force, the mask differs. Force stops after the
// mask. Needs the caches in place already, since the regions are clipped to them.
int cBaseNodeSG::RestoreDirty(const cBaseNodeSG* p, bool force)
{
    const Layer* L = m_current.data();
    const Layer* L0 = OldLayer(this, p);
    const RectT<int> cacheRect = CacheRect();
    // Without an earlier layer there is nothing to compare with, so the whole cache is marked. A
    // forced call without a mask leaves that to the caller.
    if (!p->m_remembered || !p->m_current || !L0) {
        if (force && !L->hasMask())
            return -1;
        ChannelSet ch = CacheChannels();
        if (L->hasMask())
            ch.addChannel(Channel::Mask);
        m_localDirty.Reset(ch, cacheRect);
        return 1;
    }
    if (L == L0)
        return -1;

    int code = -1;
    // Equal pointers mean an unchanged mask. If the mask came, went or moved, all of it is marked;
    // otherwise only the samples that differ, shifted from the mask's coordinates to the
    // document's.
    if (L->mask().constData() != L0->mask().constData()) {
        if (L->hasMask() != L0->hasMask() || L->maskOffset() != L0->maskOffset()) {
            if (!cacheRect.isEmpty()) {
                m_localDirty.AddRect({Channel::Mask}, cacheRect);
                code = 1;
            }
        } else {
            Region diff;
            L->mask()->fastAddDifferences(*L0->mask(), diff);
            diff = movedRegion(diff, L->maskOffset());
            diff.intersect(cacheRect);
            if (!diff.isEmpty()) {
                m_localDirty.AddChannelRegion(Channel::Mask, diff);
                code = 1;
            }
        }
    }
    if (force)
        return code;

    // After a move every pixel lands elsewhere, so both the old and the new place have to be
    // redone, and comparing the blend settings would add nothing.
    if (L->offset() != L0->offset()) {
        InvalidateAll();
        return 0;
    }

    const LayerCombiner* c = L->combiner().get();
    const LayerCombiner* c0 = L0->combiner().get();
    // The first half catches a combiner present on one side only; the second compares parameters
    // only if the objects differ.
    if ((!c) != (!c0) || (c && c != c0 && !c->IsEqualParameters(c0))) {
        m_recombine = CacheChannels();
    } else if (!sameBlendIf(L, L0)) {
        m_recombine = CacheChannels();
    } else if (L->blendChannels() != L0->blendChannels()) {
        // A channel switched off needs a new blend just as much as one switched on, so the
        // difference is taken both ways: red, green and blue against red and green leaves blue.
        // Mask may be among them, which ApplyLocalDirty treats apart.
        const ChannelSet a = L->blendChannels(), b = L0->blendChannels();
        ChannelSet sym = a;
        sym -= b;
        ChannelSet other = b;
        other -= a;
        m_recombine |= sym;
        m_recombine |= other;
    }
    // Effects are off: both layers carry none, so only the effects-off bit counts.
    if (L->state().testFlag(lsEffectsOff) != L0->state().testFlag(lsEffectsOff) ||
        L->effects().size() != L0->effects().size())
        m_effects = CacheChannels();
    return 0;
}

// Regions collected so far are dropped when watching ends, so a later start does not report old
// changes.
void cBaseNodeSG::SetWatched(bool on)
{
    m_watched = on;
    if (!on) {
        m_changedAlpha.clear();
        m_changedMask.clear();
    }
}

// Swapped out rather than copied, so that each change is handed out once.
Region cBaseNodeSG::TakeChangedAlpha()
{
    Region r;
    std::swap(r, m_changedAlpha);
    return r;
}

Region cBaseNodeSG::TakeChangedMask()
{
    Region r;
    std::swap(r, m_changedMask);
    return r;
}

// Brings level 0 of the source pyramid into line with the layer's plane and adds the touched
// regions to out. It empties the whole local record, mask entries included, so SyncSourceMask has
// to run first.
void cBaseNodeSG::SyncSourceData(const PixelPlane& plane, ChannelsDirty& out)
{
    if (m_localDirty.channels.isEmpty())
        return;
    const Layer* layer = m_current.data();
    // The layer has lost its pixels: the area it covered is reported one last time so the parent
    // redraws it, and the source goes. Compose skips a node without a source.
    if (plane.size.width <= 0 || plane.size.height <= 0) {
        if (!m_source.levels.empty()) {
            out.AddRect(m_source.levels[0].plane.channelSet(), m_sourceBounds);
            if (m_watched)
                m_changedAlpha.add(m_sourceBounds);
            m_source.SetEmpty();
        }
        m_localDirty = ChannelsDirty();
        m_sourceBounds = RectT<int>();
        return;
    }
    // The record is kept here, so nothing is lost if the cache is made later.
    if (m_cache.levels.empty())
        return;
    const PixelPlane& base = m_cache.levels[0].plane;
    PixelFormat format = base.pixelFormat(DataStorage::cfColor | DataStorage::cfAuxiliary);
    format.removeChannel(Channel::Extra);
    // A source built anew has no former pixels, so its bounds start empty and nothing counts as
    // left behind below.
    if (m_source.levels.empty() || m_source.levels[0].plane.size != base.size ||
        m_source.levels[0].plane.pixelFormat() != format) {
        m_source.Init(base.size, format, base.profile, kMinTop);
        m_sourceBounds = RectT<int>();
    } else if (m_source.profile().get() != base.profile.get()) {
        m_source.setProfile(base.profile);
    }
    PixelPlane& src0 = m_source.levels[0].plane;
    const RectT<int> srcRect(src0.size);
    const bool hasAlpha = src0.hasChannel(Channel::Alpha);

    // A plane without Alpha is opaque over its whole rectangle.
    RectT<int> newBounds = plane.hasChannel(Channel::Alpha) ? layer->OpacityBounds() : RectT<int>(plane.size);
    // From the layer's coordinates to the document's, then clipped: a plane 100 wide at x offset
    // -20 spans -20 to 80 and is kept as 0 to 80.
    newBounds = movedBy(newBounds, layer->offset());
    if (!newBounds.isEmpty())
        newBounds = newBounds.intersected(srcRect);
    const RectT<int> prev = m_sourceBounds;
    m_sourceBounds = newBounds;

    // From here the two records differ: this copy holds everything to report, while the local one
    // shrinks to what still has to be copied from the layer.
    ChannelsDirty record = m_localDirty;
    const Region gone = outsideOf(prev, newBounds);
    if (!gone.isEmpty() && hasAlpha) {
        record.AddChannelRegion(Channel::Alpha, gone);
        // Colours too: under a zero alpha they still feed the 2:1 reductions of the
        // coarser levels, which would then differ from a cache built afresh.
        DataStorage::fill(src0, gone, nullptr, src0.pixelFormat());
        // Already cleared, so the alpha there needs no copy.
        m_localDirty.SubtractChannelRegion(Channel::Alpha, gone);
    }
    if (!m_localDirty.channels.isEmpty()) {
        // Tiles of layer and cache coincide only if the offset is a multiple of 64 both ways: 128
        // fits, 130 leaves a remainder of 2. Then widening the record to whole tiles spares
        // partial ones; otherwise it would only copy more.
        if (onTileGrid(layer->offset()))
            m_localDirty.AlignToGrid(64, false);
        ChannelsDirty copyPart = m_localDirty;
        // Copies only the channels that both planes have. The colour region is kept apart from the
        // channel set, so it has to be emptied by hand once no colour is left.
        ChannelSet keep = plane.channelSet();
        keep &= src0.channelSet();
        copyPart.channels &= keep;
        if (copyPart.channels.filter(DataStorage::cfColor).isEmpty())
            copyPart.colorRegion.clear();
        copyDirty(src0, copyPart, plane, layer->offset());
        // Where the record reaches beyond the plane (what a move left behind, or
        // the grid alignment), the cache still holds old pixels: clear them,
        // colours too, as in a cache built afresh; the coarser levels' reductions
        // read the colours under a zero alpha.
        Region beyond = m_localDirty.UnionRegion();
        beyond.subtract(movedBy(RectT<int>(plane.size), layer->offset()));
        beyond.intersect(srcRect);
        if (!beyond.isEmpty())
            DataStorage::fill(src0, beyond, nullptr, src0.pixelFormat());
        if (hasAlpha && !plane.hasChannel(Channel::Alpha) && !m_localDirty[Channel::Alpha].isEmpty()) {
            // The layer covers its plane fully; outside it the bounds fill left zeros.
            Region opaque = m_localDirty[Channel::Alpha];
            opaque.intersect(movedBy(RectT<int>(plane.size), layer->offset()));
            const uint8_t full[2] = {255, 255};
            DataStorage::fill(src0, opaque, full, PixelFormat({Channel::Alpha}, DataStorage::ctUInt8));
        }
    }
    m_localDirty = ChannelsDirty();
    // Level 0 is written by now. Compose brings the level it needs up to date through
    // ValidateData, and only where it reads.
    m_source.InvalidateData(record, true);
    if (m_watched) {
        for (const RectT<int>& r : record[Channel::Alpha])
            m_changedAlpha.add(r);
    }
    // Where the alpha changed, the colours weigh differently in the blend, so the parent must redo
    // them too. Added only after the source was marked, because the source's own colours did not
    // change. The region is copied so that it stays apart from the record it is added to.
    if (!record[Channel::Alpha].isEmpty())
        record.AddRegion(colorOf(src0.channelSet()), Region(record[Channel::Alpha]));
    out.Merge(record);
}

// Keeps the mask pyramid current and reports its changes as changes of Alpha, since the mask has
// its effect on the layer's alpha. Only the mask entries leave the local record; the rest waits
// for SyncSourceData.
void cBaseNodeSG::SyncSourceMask(ChannelsDirty& out)
{
    if (!m_localDirty.channels.contains(Channel::Mask))
        return;
    const Layer* layer = m_current.data();
    const RectT<int> cacheRect = CacheRect();
    // A removed mask may have hidden any part of the layer, so the alpha of the whole cache is
    // redone.
    if (!layer->hasMask()) {
        m_localDirty.Clear({Channel::Mask});
        if (!m_maskCache.levels.empty()) {
            out.AddRect({Channel::Alpha}, cacheRect);
            if (m_watched)
                m_changedMask.add(cacheRect);
            m_maskCache.SetEmpty();
            m_maskBounds = RectT<int>();
        }
        return;
    }
    const DataChannel& mask = *layer->mask();
    const PixelFormat format({Channel::Mask}, mask.type());
    if (m_maskCache.levels.empty() || m_maskCache.levels[0].plane.size != cacheRect.size() ||
        m_maskCache.levels[0].plane.pixelFormat() != format) {
        m_maskCache.Init(cacheRect.size(), format, SmartPtr<CMM::cProfile>(), kMinTop);
        m_maskBounds = RectT<int>();
    }
    PixelPlane& m0 = m_maskCache.levels[0].plane;
    const RectT<int> prev = m_maskBounds;
    const RectT<int> newRect = movedBy(layer->MaskOpacityBounds(), layer->maskOffset());
    if (!newRect.isEmpty())
        m_maskBounds = newRect.intersected(RectT<int>(m0.size));
    // Compose takes empty bounds for no mask at all and would show the layer in full. One pixel
    // keeps a mask that lies wholly off the canvas in force.
    if (m_maskBounds.isEmpty())
        m_maskBounds = RectT<int>(0, 0, 1, 1);

    // Gathers what was recorded and what the mask has left behind. The second part is cleared here
    // and needs no copying, but it still has to be reported.
    Region work = m_localDirty[Channel::Mask];
    if (!prev.isEmpty()) {
        const Region gone = outsideOf(prev, newRect);
        if (!gone.isEmpty()) {
            for (const RectT<int>& r : gone)
                work.add(r);
            DataStorage::fill(m0, gone, nullptr, format);
            m_localDirty.SubtractChannelRegion(Channel::Mask, gone);
        }
    }
    out.AddChannelRegion(Channel::Alpha, work);
    if (m_localDirty.channels.contains(Channel::Mask)) {
        // Outside its bounds the mask is zero, so samples are fetched only inside them.
        ChannelsDirty clip;
        clip.AddChannelRegion(Channel::Mask, m_localDirty[Channel::Mask]);
        clip.Clip(m_maskBounds);
        Region region = clip[Channel::Mask];
        if (!newRect.isEmpty() && !region.isEmpty()) {
            if (onTileGrid(layer->maskOffset()))
                region.AlignToGrid(64, false);
            DataStorage::copy(m0, region, mask, Channel::Mask, layer->maskOffset());
        }
    }
    m_localDirty.Clear({Channel::Mask});
    m_maskCache.InvalidateData(work, {Channel::Mask}, true);
    if (m_watched) {
        for (const RectT<int>& r : work)
            m_changedMask.add(r);
    }
}

// Turns pending changes of visibility, blending and effects into regions, then marks the node's
// own cache and passes the same regions to the parent. Needs the settings from TakeBlendSettings.
int cBaseNodeSG::ApplyLocalDirty(ChannelsDirty& parentDirty, ChannelsDirty& nodeDirty, bool visible)
{
    m_effectMargin.clear();
    const bool nowVisible = visible && m_current->state().testFlag(lsVisible);
    if (nowVisible != m_shown) {
        const bool wasShown = m_shown;
        m_shown = nowVisible;
        ChannelsDirty copy = nodeDirty;
        // Showing or hiding changes the picture wherever the layer has content, even if none of
        // its pixels were touched.
        if (!m_sourceBounds.isEmpty())
            copy.AddRect({Channel::Alpha}, m_sourceBounds);
        parentDirty.Merge(copy);
        if (!nodeDirty.channels.isEmpty() && wasShown)
            m_cache.InvalidateData(nodeDirty);
    }
    if (!m_shown)
        return 0;
    // A new mode or opacity normally needs only the affected channels blended again. Switching the
    // mask, or Dissolve, also changes the cached alpha itself, so then the alpha and all output
    // channels are redone.
    if (!m_recombine.isEmpty()) {
        ChannelSet redo = m_recombine;
        if (m_recombine.contains(Channel::Mask) ||
            (m_combiner && m_combiner->mode() == LayerCombiner::Dissolve)) {
            redo = m_output;
            redo.addChannel(Channel::Alpha);
        }
        nodeDirty.AddRect(redo, m_sourceBounds);
        m_recombine.clear();
    }
    // The blend-if derives alpha from colours, so a changed colour makes the alpha in the same
    // place stale too.
    if (m_blendIf)
        nodeDirty.AddChannelRegion(Channel::Alpha, nodeDirty.RegionOf(m_output));
    const bool off = m_current->state().testFlag(lsEffectsOff);
    if (off != m_effectsOff) {
        m_effectsOff = off;
        m_effects = CacheChannels();
    }
    if (!m_effects.isEmpty()) {
        nodeDirty.AddRect(m_effects, CacheRect());
        m_effects.clear();
    }
    m_cache.InvalidateData(nodeDirty);
    parentDirty.Merge(nodeDirty);
    return 0;
}

// Compose works from these copies and not from the layer. Mask in the blend channels is a switch
// and no output, so it moves to a flag of its own and leaves the set passed to the blend.
void cBaseNodeSG::TakeBlendSettings()
{
    const Layer* layer = m_current.data();
    m_combiner = layer->combiner();
    m_blendIf = effectiveBlendIf(layer);
    m_output = layer->blendChannels();
    m_maskOn = m_output.contains(Channel::Mask);
    m_output.removeChannel(Channel::Mask);
}

// --- Leaf -----------------------------------------------------------------------

void cBaseRasterLayerSG::InitCache(const PixelFormat& format, const SizeT<int>& size,
                                   const SmartPtr<CMM::cProfile>& profile, cBaseNodeSG* p, int)
{
    InitEffectsCache(format, size, profile, p);
    // No predecessor means a cache from nothing. With p equal to this the caches stay where they
    // are; any other node is of an earlier tree and gives its caches up, before RestoreDirty looks
    // at them.
    if (!p) {
        CreateCache(format, size, profile);
        return;
    }
    if (p != this)
        SwapWithOld(p);
    if (RestoreDirty(p, false) != 0)
        return;
    const Layer* L = m_current.data();
    const Layer* L0 = OldLayer(this, p);
    const PixelPlane& now = L->RasterPlane();
    const PixelPlane& old = L0->RasterPlane();
    // The same plane object on both sides has no differences to look for.
    if (&now == &old)
        return;
    const RectT<int> cacheRect = CacheRect();
    for (Channel c : now.channelSet()) {
        const DataChannel* a = now.channelReadOnly(c);
        const DataChannel* b = old.channelReadOnly(c);
        if (!a)
            continue;
        Region diff;
        if (b && b->size() == a->size())
            a->fastAddDifferences(*b, diff);
        else
            // Nothing to compare with: every sample of the channel may be new.
            diff.add(RectT<int>(now.size));
        diff = movedRegion(diff, L->offset());
        diff.intersect(cacheRect);
        m_localDirty.AddChannelRegion(c, diff);
    }
}

void cBaseRasterLayerSG::UpdateDirty(ChannelsDirty& parentDirty, bool visible, bool)
{
    // A layer deleted with its document state leaves nothing to pick up.
    if (!m_current)
        return;
    // The order matters: ApplyLocalDirty reads the settings taken here, and SyncSourceData clears
    // the record that SyncSourceMask still needs.
    TakeBlendSettings();
    ChannelsDirty work;
    SyncSourceMask(work);
    SyncSourceData(m_current->RasterPlane(), work);
    ApplyLocalDirty(parentDirty, work, visible);
}

// Brings the node's cache up to date at the target's level where D asks for it, then blends it
// into T. B grows by the content bounds.
void cBaseRasterLayerSG::Compose(PyramidLevelPP& T, const ChannelsDirty& D, bool first, RectT<int>& B,
                                 const std::atomic<int>& cancel, Buffers&)
{
    if (!m_shown || m_source.levels.empty())
        return;
    const int L = T.index;
    if (L < 0 || L >= static_cast<int>(m_cache.levels.size()))
        return;
    const RectT<int> maskB = AtLevel(m_maskBounds, L);
    RectT<int> V = AtLevel(m_sourceBounds, L);
    PyramidLevelPP& O = m_cache.levels[static_cast<size_t>(L)];
    // Only what is both stale and asked for is rebuilt; stale parts outside D stay marked for a
    // later pass.
    ChannelsDirty W = O.dirty;
    W.Intersect(D);
    const PixelPlane& S = m_source.levels[static_cast<size_t>(L)].ValidateData(W);
    // Giving up is possible at these points because the dirty record is reduced only after the
    // work is done: an interrupted region is simply rebuilt next time.
    if (cancel.load(std::memory_order_acquire))
        return;
    const Region R = W[Channel::Alpha];
    const bool hasAlpha = O.plane.hasChannel(Channel::Alpha);
    bool alphaTaken = false;
    const bool masked = hasAlpha && !maskB.isEmpty() && m_maskOn && !m_maskCache.levels.empty();
    // Outside the mask the layer's alpha is 0: it is blended only inside, whether
    // or not its own cache was composed in this pass, so that the colours left
    // under a zero alpha and the content bounds never depend on the edit history.
    if (masked && !V.isEmpty())
        V.intersect(maskB);
    if (!W.channels.isEmpty()) {
        W.Clear({Channel::Extra});
        if (masked && !R.isEmpty()) {
            // The masked alpha is written straight from source and mask, so it leaves the record,
            // or the copy below would overwrite it with the unmasked one.
            W.Clear({Channel::Alpha});
            alphaTaken = true;
            const PixelPlane& M = m_maskCache.levels[static_cast<size_t>(L)].ValidateData(R, {Channel::Mask});
            const DataChannel* sa = S.channelReadOnly(Channel::Alpha);
            const DataChannel* m = M.channelReadOnly(Channel::Mask);
            if (sa && m)
                multiplyInto(O.plane, Channel::Alpha, R, *sa, *m);
        }
        if (cancel.load(std::memory_order_acquire))
            return;
        copyDirty(O.plane, W, S, PointT<int>());
        if (hasAlpha && m_combiner && m_combiner->mode() == LayerCombiner::Dissolve && !R.isEmpty()) {
            // Dissolve puts its opacity into the cached alpha, which is why ApplyLocalDirty redoes
            // the alpha for this mode. The operation reads a copy while it writes the channel.
            DataChannel* a = O.plane.channelReadWrite(Channel::Alpha);
            SmartPtr<DataStorage::BaseDataProcessing> op =
                DataStorage::GetDataProcessing_alpha_dissolve(a->type(), a->type(), 0);
            if (op) {
                op->setParameter(m_combiner->opacity());
                const DataChannel src = *a;
                DataProcessingResult result(*a, R);
                DataProcessing(*op, result, DataProcessingArgument(src));
            }
        }
        if (hasAlpha && m_blendIf) {
            // The filter changes the alpha in place, so it must meet a freshly rebuilt one;
            // applied to its own result it would count twice. ApplyLocalDirty therefore marks the
            // alpha wherever an output channel changed.
            const Region where = W.RegionOf(colorOf(O.plane.channelSet()));
            if (!where.isEmpty())
                m_blendIf->Apply(*O.plane.channelReadWrite(Channel::Alpha), where, O.plane, PointT<int>(), T.plane,
                                 PointT<int>());
        }
        if (cancel.load(std::memory_order_acquire))
            return;
    }
    // Puts the alpha region back so that it is cleared from the dirty record with the rest.
    if (alphaTaken || !W.channels.contains(Channel::Alpha)) {
        W.Clear({Channel::Alpha});
        W.AddChannelRegion(Channel::Alpha, R);
    }
    O.dirty.Subtract(W);

    // Everything in D, not just what was rebuilt: the target is being composed anew there, so a
    // layer with a current cache has to be blended in as well.
    Region blend = D.UnionRegion();
    blend.intersect(V);
    if (!blend.isEmpty() && m_combiner) {
        ChannelSet channels = m_output;
        channels &= D.channels;
        // The bottom layer of a one-layer photo, as opened: the level takes the
        // cache's tiles (shared until either is written) where a blend would
        // give the same samples, instead of a pass over the whole photo on the
        // thread that validates it. Only the tiles the region cuts are blended.
        const bool plain = first && !masked && !m_blendIf && m_combiner->mode() == LayerCombiner::Normal &&
                           m_combiner->opacity() >= 1.0f;
        if (plain && cacheIsBlendResult(T.plane, O.plane, blend, channels))
            blend = shareCoveredTiles(T.plane, O.plane, blend);
        if (!blend.isEmpty() && m_combiner->opacity() > 0 && !channels.isEmpty())
            m_combiner->Apply(T.plane, blend, O.plane, PointT<int>(), channels,
                              hasAlpha ? O.plane.channelReadOnly(Channel::Alpha) : nullptr, false);
    }
    // Reported even if nothing was blended in this pass, so the parent's bounds do not depend on
    // which part was asked for.
    unite(B, V);
}

// --- Group ----------------------------------------------------------------------

cGroupLayerSG::cGroupLayerSG(unsigned parentId, const LayerGroup* group) : cBaseNodeSG(nkGroup, parentId, group) {}

cGroupLayerSG::~cGroupLayerSG()
{
    children.clear();
}

// An isolated group composes its children on a plane of its own; with pass-through they blend with
// what lies below the group. A yes also means there is a combiner, which Compose relies on.
bool cGroupLayerSG::isolated() const
{
    return m_combiner && m_combiner->mode() != LayerCombiner::PassThrough;
}

cBaseNodeSG* cGroupLayerSG::LayerNode(unsigned id) const
{
    if (id == m_layerId && m_current)
        return const_cast<cGroupLayerSG*>(this);
    for (const Ptr& c : children) {
        if (cBaseNodeSG* n = c->LayerNode(id))
            return n;
    }
    return nullptr;
}

// An unchanged group ends the walk, so its children are taken to be unchanged as well.
void cGroupLayerSG::UpdateInitLayerPtr()
{
    if (m_remembered == m_current)
        return;
    m_remembered = m_current;
    for (const Ptr& c : children)
        c->UpdateInitLayerPtr();
}

void cGroupLayerSG::ReinitLayerPtrs(const DocumentData* document)
{
    cBaseNodeSG::ReinitLayerPtrs(document);
    for (const Ptr& c : children)
        c->ReinitLayerPtrs(document);
}

void cGroupLayerSG::ExpandEffectSourceBounds(int level, const RectT<int>& rect, RectT<int>& bounds)
{
    if (!m_shown || children.empty())
        return;
    cBaseNodeSG::ExpandEffectSourceBounds(level, rect, bounds);
    for (const Ptr& c : children)
        c->ExpandEffectSourceBounds(level, rect, bounds);
}

void cGroupLayerSG::InitCache(const PixelFormat& format, const SizeT<int>& size,
                              const SmartPtr<CMM::cProfile>& profile, cBaseNodeSG* p, int)
{
    InitEffectsCache(format, size, profile, p);
    if (!p) {
        for (const Ptr& c : children)
            c->InitCache(format, size, profile, nullptr, 0);
        CreateCache(format, size, profile);
        // The content bounds are unknown until Compose has measured them, and the whole cache
        // stands in until then.
        m_sourceBounds = CacheRect();
        return;
    }
    bool moved = false;
    if (p == this) {
        for (const Ptr& c : children)
            c->InitCache(format, size, profile, c.get(), 0);
    } else {
        cGroupLayerSG* old = static_cast<cGroupLayerSG*>(p);
        // Another count or order changes how the children overlap, even if none of their pixels
        // changed.
        moved = children.size() != old->children.size();
        for (size_t i = 0; i < children.size(); ++i) {
            cBaseNodeSG* pred = nullptr;
            int shift = 0;
            for (size_t j = 0; j < old->children.size(); ++j) {
                // Children are matched by id, and a predecessor of another kind is refused, since
                // its cache would not fit. If old a, b, c becomes b, a, c, then b gets shift -1
                // and a gets +1, and the group counts as moved; c keeps its place.
                if (old->children[j]->layerId() == children[i]->layerId()) {
                    if (old->children[j]->kind() == children[i]->kind()) {
                        pred = old->children[j].get();
                        if (j != i) {
                            moved = true;
                            shift = static_cast<int>(i) - static_cast<int>(j);
                        }
                    }
                    break;
                }
            }
            children[i]->InitCache(format, size, profile, pred, shift);
        }
        SwapWithOld(p);
    }
    if (RestoreDirty(p, moved) != 1 && moved)
        InvalidateAll();
    // ApplyLocalDirty marks the source bounds, and those last measured may be too small for the
    // new content.
    if (!m_localDirty.channels.isEmpty() || !m_recombine.isEmpty() || !m_effects.isEmpty())
        m_sourceBounds = CacheRect();
}

void cGroupLayerSG::UpdateDirty(ChannelsDirty& parentDirty, bool visible, bool)
{
    if (!m_current)
        return;
    TakeBlendSettings();
    ChannelsDirty work;
    SyncSourceMask(work);
    if (children.empty())
        return;
    // The children add their changes to the group's own record, so the group is their parent in
    // the same way as the caller is for the group.
    work.Merge(m_localDirty);
    m_localDirty = ChannelsDirty();
    const bool childVisible = visible && m_current->state().testFlag(lsVisible);
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->UpdateDirty(work, childVisible, i == 0);
    ApplyLocalDirty(parentDirty, work, visible);
    // A masked pass-through group starts from a copy of what lies below it. Changes there,
    // recorded by the siblings visited before, make its cache stale too, as far as the mask
    // reaches.
    if (!isolated() && m_maskOn) {
        ChannelsDirty below = parentDirty;
        below.Clip(m_maskBounds);
        work.Merge(below);
    }
    m_cache.InvalidateData(work);
    parentDirty.Merge(work);
}

// Works in one of three ways. An isolated group composes its children on a cleared plane and is
// then blended like a single layer. A masked pass-through group lets them draw on a copy of the
// target and mixes the result back by mask and opacity. Without a mask the children draw into the
// target directly.
void cGroupLayerSG::Compose(PyramidLevelPP& T, const ChannelsDirty& D, bool, RectT<int>& B,
                            const std::atomic<int>& cancel, Buffers& buffers)
{
    if (!m_shown || children.empty())
        return;
    const int L = T.index;
    if (L < 0 || L >= static_cast<int>(m_cache.levels.size()))
        return;
    const RectT<int> maskB = AtLevel(m_maskBounds, L);
    PyramidLevelPP& O = m_cache.levels[static_cast<size_t>(L)];
    ChannelsDirty W = O.dirty;
    W.Intersect(D);
    RectT<int> A;
    const bool hasAlpha = O.plane.hasChannel(Channel::Alpha);
    const PixelFormat fullFormat = O.plane.pixelFormat();
    auto stopped = [&cancel] { return cancel.load(std::memory_order_acquire) != 0; };

    if (isolated()) {
        const Region R = W[Channel::Alpha];
        if (!W.channels.isEmpty()) {
            // Children blend onto what is already there, so all channels are cleared over one
            // common region; otherwise the previous result would show through.
            W.AddRegion(CacheChannels(), W.UnionRegion());
            W.Clear({Channel::Extra});
            DataStorage::fill(O.plane, W, nullptr, fullFormat);
            for (size_t i = 0; i < children.size(); ++i) {
                if (stopped())
                    return;
                children[i]->Compose(O, W, i == 0, A, cancel, buffers);
            }
            if (stopped())
                return;
            if (hasAlpha && !R.isEmpty() && !maskB.isEmpty() && m_maskOn && !m_maskCache.levels.empty()) {
                const PixelPlane& M = m_maskCache.levels[static_cast<size_t>(L)].ValidateData(R, {Channel::Mask});
                // Held as a copy, because the product is written into the very channel it is read
                // from.
                const DataChannel alpha = *O.plane.channelReadOnly(Channel::Alpha);
                if (const DataChannel* m = M.channelReadOnly(Channel::Mask))
                    multiplyInto(O.plane, Channel::Alpha, R, alpha, *m);
            }
            if (hasAlpha && m_blendIf) {
                const Region where = W.RegionOf(colorOf(O.plane.channelSet()));
                if (!where.isEmpty())
                    m_blendIf->Apply(*O.plane.channelReadWrite(Channel::Alpha), where, O.plane, PointT<int>(),
                                     T.plane, PointT<int>());
            }
        } else {
            // No child was composed, so none reported its bounds; those measured last still hold
            // and are needed for the blend below.
            A = AtLevel(m_sourceBounds, L);
        }
        // Outside the mask the group's alpha is 0, composed in this pass or not.
        if (hasAlpha && !A.isEmpty() && !maskB.isEmpty() && m_maskOn && !m_maskCache.levels.empty())
            A.intersect(maskB);
        O.dirty.Subtract(W);
        Region blend = D.UnionRegion();
        blend.intersect(A);
        if (!blend.isEmpty()) {
            ChannelSet channels = m_output;
            channels &= D.channels;
            if (m_combiner->opacity() > 0 && !channels.isEmpty())
                m_combiner->Apply(T.plane, blend, O.plane, PointT<int>(), channels,
                                  hasAlpha ? O.plane.channelReadOnly(Channel::Alpha) : nullptr, false);
        }
    } else if (m_maskOn && !m_maskCache.levels.empty()) {
        W.AddRegion(CacheChannels(), W.UnionRegion());
        // The children must see the same picture below them as without the group's own plane.
        DataStorage::copy(O.plane, W, T.plane, PointT<int>());
        for (size_t i = 0; i < children.size(); ++i) {
            if (stopped())
                return;
            children[i]->Compose(O, W, i == 0, A, cancel, buffers);
        }
        if (stopped())
            return;
        if (!A.isEmpty())
            A.intersect(maskB);
        const Region alphaRegion = W[Channel::Alpha];
        const PixelPlane& M =
            m_maskCache.levels[static_cast<size_t>(L)].ValidateData(W.UnionRegion(), {Channel::Mask});
        const DataChannel* m = M.channelReadOnly(Channel::Mask);
        const float opacity = m_combiner ? m_combiner->opacity() : 1.0f;
        const DataChannel* tA = T.plane.channelReadOnly(Channel::Alpha);
        const DataChannel* oA = O.plane.channelReadOnly(Channel::Alpha);
        if (m && tA && oA) {
            // Keeps the target's alpha as it was: the last step overwrites that channel while
            // still reading the old values.
            const DataChannel tAlpha = *tA;
            for (Channel c : m_output) {
                // Ends the loop at the first channel that is no colour, which relies on the set
                // listing colours first. Alpha follows separately, after the colours.
                if (!DataStorage::isColorChannel(c))
                    break;
                if (!D.channels.contains(c) || !T.plane.hasChannel(c) || W.colorRegion.isEmpty())
                    continue;
                DataChannel* tc = T.plane.channelReadWrite(c);
                const DataChannel* oc = O.plane.channelReadOnly(c);
                SmartPtr<DataStorage::BaseDataProcessing> op =
                    DataStorage::GetDataProcessing_ipol5(tc->type(), tc->type(), oc->type(), m->type());
                if (!op)
                    continue;
                op->setParameter(opacity);
                const DataChannel tColor = *tc;
                DataProcessingResult result(*tc, W.colorRegion);
                DataProcessing(*op, result, DataProcessingArgument(tColor), DataProcessingArgument(tAlpha),
                               DataProcessingArgument(*oc), DataProcessingArgument(*oA), DataProcessingArgument(*m));
            }
            if (!alphaRegion.isEmpty()) {
                DataChannel* ta = T.plane.channelReadWrite(Channel::Alpha);
                SmartPtr<DataStorage::BaseDataProcessing> op =
                    DataStorage::GetDataProcessing_ipol3(ta->type(), ta->type(), oA->type(), m->type());
                if (op) {
                    op->setParameter(opacity);
                    DataProcessingResult result(*ta, alphaRegion);
                    DataProcessing(*op, result, DataProcessingArgument(tAlpha), DataProcessingArgument(*oA),
                                   DataProcessingArgument(*m));
                }
            }
        }
        O.dirty.Subtract(W);
    } else {
        for (size_t i = 0; i < children.size(); ++i) {
            if (stopped())
                return;
            children[i]->Compose(T, D, i == 0, A, cancel, buffers);
        }
        if (stopped())
            return;
        // The children did the work in the target, and the group's own plane was not used, so
        // nothing in D is left to do here.
        O.dirty.Subtract(D);
    }
    unite(B, A);
    if (A.isEmpty()) {
        m_sourceBounds = RectT<int>();
    } else {
        // Back to full size: 1 to 3 at level 2 becomes 4 to 12. The result can be wider than the
        // true content by less than one coarse pixel on each side, and is clipped where that
        // passes the cache.
        RectT<int> b(A.left << L, A.top << L, A.right << L, A.bottom << L);
        m_sourceBounds = b.intersected(CacheRect());
    }
}

// --- Tree building ----------------------------------------------------------------

BuildSceneGraph::~BuildSceneGraph() = default;

// Zero stands for the top level, where no group is open.
unsigned BuildSceneGraph::currentId() const
{
    return m_group ? m_group->layerId() : 0;
}

void BuildSceneGraph::EnterLayerGroup(const LayerGroup* group)
{
    // The root group gets no node; its layers go directly into the top list.
    if (group->id() == 0)
        return;
    m_stack.push_back(m_group);
    SmartPtr<cGroupLayerSG> node(new cGroupLayerSG(currentId(), group));
    m_group = node;
    m_out->push_back(cBaseNodeSG::Ptr(node.get()));
    // The outer list is parked in the new node while its children are collected in the output.
    // With a in the list, entering g parks a, g and leaves an empty list. Since g now sits in a
    // list it holds itself, each entry needs its matching exit.
    std::swap(*m_out, node->children);
}

void BuildSceneGraph::ExitLayerGroup(const LayerGroup* group)
{
    if (group->id() == 0 || !m_group || m_group->layerId() != group->id())
        return;
    // Undoes the swap: the outer list returns to the output and the collected layers become the
    // group's children.
    std::swap(*m_out, m_group->children);
    // Asked before the enclosing group takes the place of this one.
    const bool empty = m_group->children.empty();
    m_group = m_stack.back();
    m_stack.pop_back();
    // An empty group without a mask leaves no node. It is the last entry of the outer list, as
    // nothing was added there since it was entered.
    if (empty && !group->hasMask())
        m_out->pop_back();
}

void BuildSceneGraph::VisitRasterLayer(const RasterLayer* layer)
{
    m_out->push_back(cBaseNodeSG::Ptr(new cRasterLayerSG(currentId(), layer)));
}

void BuildSceneGraph::VisitShapesLayer(const ShapesLayer* layer)
{
    m_out->push_back(cBaseNodeSG::Ptr(new cShapesLayerSG(currentId(), layer)));
}

void BuildSceneGraph::VisitTextLayer(const TextLayer* layer)
{
    m_out->push_back(cBaseNodeSG::Ptr(new cTextLayerSG(currentId(), layer)));
}

} // namespace Detail
} // namespace Document
} // namespace Ombri
