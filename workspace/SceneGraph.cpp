/*
 * Keeps the flattened image of a document up to date for the viewport, with two one-channel 8-bit
 * pyramids beside it: the active selection and one extra channel (selection, mask or alpha).
 * Changes are recorded as dirty regions and a queued Validate gathers them into the composite;
 * EvalJob then composes in place or on the worker, and SignalFromWorkThread copies the result into
 * the display pyramid. m_state gates the steps: 0 cleared, 1 no nodes, 2 nodes without caches, 3
 * waiting for validation, 4 valid. The worker reads the node list and the composite, so replacing
 * either first stops it.
 */
#include "workspace/SceneGraph.h"

#include <QThread>

#include <cmath>

#include "datastorage/planes/PlaneTransfers.h"
#include "document/ActiveLayers.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include <QtGlobal>
#include "workspace/ImageView.h"
#include "workspace/SceneGraphGeometry_p.h"

namespace Ombri {
namespace Document {
namespace Detail {

using DataStorage::Channel;
using SceneGeometry::movedBy;
using SceneGeometry::onTileGrid;
using SceneGeometry::outsideOf;

using SceneGeometry::kMinTop;

namespace {

// In the level's own pixels, not those of level 0. The index is not checked, so the level must
// exist.
RectT<int> levelRect(const PyramidPP& p, int level)
{
    return RectT<int>(p.levels[static_cast<size_t>(level)].plane.size);
}

// Null both for no selection and for a selection without a raster, so callers handle the two cases
// with one test.
const DataStorage::DataChannel* rasterOf(const Selection* s)
{
    return s ? s->Raster().constData() : nullptr;
}

// A one-channel 8-bit pyramid and its level-0 plane, of the given size, no profile.
void initMaskPyramid(DataStorage::DataPyramid& pyramid, PixelPlane& plane, Channel c, const SizeT<int>& size)
{
    const PixelFormat format({c}, DataStorage::ctUInt8);
    // Plane and pyramid are set up as a pair of the same size: the validation steps write to the
    // plane first and then carry the changed region into the pyramid with FastUpdate.
    plane = PixelPlane(ChannelSet{c}, DataStorage::ctUInt8, size);
    pyramid.Init(size, format, SharedPtr<DataStorage::DataPalette>(), SmartPtr<CMM::cProfile>(), false);
}

} // namespace

cSceneGraph::cSceneGraph(QObject* parent) : QObject(parent)
{
    // Queued, so that Validate runs from the event loop after the current change is finished, and
    // several changes made in a row are gathered by one run.
    connect(this, &cSceneGraph::DeferredValidate, this, static_cast<void (cSceneGraph::*)()>(&cSceneGraph::Validate),
            Qt::QueuedConnection);
    InitJobContext(this, SLOT(SignalFromWorkThread(int, const void*)), false, QThread::NormalPriority);
}

cSceneGraph::~cSceneGraph()
{
    // Stopping the worker processes events: a queued Validate must find nothing to do.
    m_state = 0;
    disconnect(this, nullptr, this, nullptr);
    // The nodes go only after this call, since EvalJob on the worker walks them.
    StopJobContext();
    m_thumbnails.clear();
    m_nodes.clear();
}

void cSceneGraph::SetEnableJobContext(bool enable)
{
    // Stored before the base call, so that a running EvalJob meets the cancel bit (1) at its next
    // check and does not go on through the remaining nodes. Enabling clears the whole word,
    // including a restart bit (2) left by an earlier job.
    m_stop.store(enable ? 0 : 1, std::memory_order_release);
    WorkJobContext::SetEnableJobContext(enable);
    // A disabled worker takes nothing: a request handed over but not taken is
    // dropped here, with the requests that waited for it, as a cancelled job drops
    // them. Every enable comes with a fresh request, so none is lost; a dropped
    // one left standing would count as busy and hold back every later request.
    if (!enable && m_fillReady.exchange(false))
        m_pendingRequests.store(0);
}

bool cSceneGraph::jobRunning() const
{
    // Both tests are needed: a cancelled job can still be unwinding after its pass count has gone
    // to -1, and it no longer counts as running here.
    return JobInProcessing() && m_passCount.load(std::memory_order_acquire) != -1;
}

bool cSceneGraph::jobBusy() const
{
    // The hand-over flag first, the pass count after: the worker stores them in
    // the other order (PrepareJobData), so a request is seen at every moment
    // between its hand-over and the end of its job.
    return m_fillReady.load() || jobRunning();
}

void cSceneGraph::Clear()
{
    // The worker is stopped before the nodes it reads are dropped. The composite and the display
    // stay as they are, so that a following BuildTree of the same size and format can reuse the
    // composite; it then marks it dirty as a whole. The last store takes back the cancel bit set
    // by this call.
    SetEnableJobContext(false);
    m_state = 0;
    m_treeRoot = nullptr;
    m_document = nullptr;
    m_nodes.clear();
    m_jobLevel = 0;
    m_forcedLevel = -1;
    m_validatedDoc = nullptr;
    m_validatedRoot = nullptr;
    m_priority = RectT<int>();
    m_stop.store(0);
}

void cSceneGraph::RequestValidation()
{
    // Nothing to do when a Validate is already in the queue, when the running job will start
    // another one at its end, or while there are no caches yet (state 2 or less).
    if (m_posted || m_pendingRequests.load() > 0 || m_state <= 2)
        return;
    if (m_async && jobBusy()) {
        // A second pass covers what lies outside the visible part and may be cut short; a first
        // pass is left to finish. In both cases the pending count makes the job's final report
        // post the next validation.
        if (m_secondPass.load())
            m_stop.fetch_or(2);
        m_pendingRequests.fetch_add(1);
        return;
    }
    // Takes a valid graph (4) back to 3 as well, because Validate returns early in state 4.
    m_state = 3;
    m_posted = true;
    emit DeferredValidate();
}

void cSceneGraph::InvalidateComposite()
{
    // Each level gets its own full rectangle, as the levels differ in size and EvalJob reads the
    // dirt of just the level it composes.
    for (DataStorage::PyramidLevelPP& l : m_composite.levels)
        l.dirty.Reset(l.plane.channelSet(), RectT<int>(l.plane.size));
}

// Brings the graph in line with a document. With an unchanged root and shape only the selection
// and the active layer are compared; otherwise the nodes are rebuilt or relinked and InitCaches
// follows. The result is a set of bits: 8 when an active selection appeared or vanished, 4 when
// the working channels changed or fell back to the composite.
int cSceneGraph::BuildTree(const shared_ptr<DocumentData>& document, unsigned activeSelectionId,
                           const ActiveLayers& active, int mode)
{
    if (mode & sgbmForgetRoot) {
        m_treeRoot = nullptr;
        mode &= ~sgbmForgetRoot;
    }
    // Below state 2 there are no nodes to relink, so whatever mode was asked for becomes a
    // rebuild.
    const int effective = (mode == sgbmRebuild || m_state < 2) ? sgbmRebuild : mode;
    const DocumentData* doc = document.get();
    m_document = const_cast<DocumentData*>(doc);
    // Several active layers count as none: the ids {5} give 5, while {5, 7} and an empty list give
    // 0.
    const unsigned activeId = active.ids.size() == 1 ? active.ids.front() : 0;
    const Selection* selection = activeSelectionId ? doc->GetSelection(activeSelectionId, false).get() : nullptr;
    const unsigned selectionId = selection ? activeSelectionId : 0;
    const PixelFormat format(doc->channelSet().filter(DataStorage::cfColor | DataStorage::cfAuxiliary),
                             doc->channelType());

    // The short path compares the root and the profile by pointer. sgbmForgetRoot and
    // UpdateLayersPtr clear m_treeRoot to keep a changed tree from being taken for the same one.
    if (m_treeRoot == doc->root().get() && m_state > 2 && !m_composite.levels.empty() &&
        m_compositeShape.size == doc->size() && m_compositeShape.format == format &&
        m_compositeShape.profile == doc->profile().get()) {
        int result = 0;
        // While the selection is the extra on show, a change has to go through SetActiveSelection,
        // which can fall back to the composite when the new selection has no raster.
        if (m_extraMode == 3) {
            result |= SetActiveSelection(selection);
        } else if (selectionId != m_activeSelectionId || selection != m_activeSelection.data()) {
            const Selection* previous = m_activeSelection.data();
            const bool hadOne = previous != nullptr;
            const bool sameId = selectionId == m_activeSelectionId;
            m_activeSelectionId = selectionId;
            m_activeSelection = const_cast<Selection*>(selection);
            InitSelection(doc->size(), sameId ? previous : nullptr);
            if (hadOne != (selection != nullptr))
                result |= 8;
            RequestValidation();
        }
        // With focus 0 a mask on show does not carry over to the new active layer: SetActiveLayer
        // falls back to the composite and returns 4. An alpha on show carries over if the layer
        // has one.
        if (m_extraMode == 2 && activeId != m_activeLayerId)
            result |= SetActiveLayer(doc->GetLayer(activeId).get(), 0);
        return result;
    }
    m_treeRoot = doc->root().get();
    // The extra pyramid still holds the previous layer's mask or alpha, so all of it is stale.
    if (m_extraMode == 2 && activeId != m_activeLayerId)
        ExtraDirtyWhole();
    m_activeLayerId = activeId;
    m_activeLayer = const_cast<Layer*>(activeId ? doc->GetLayer(activeId).get() : nullptr);
    int selectionResult = 0;
    {
        const Selection* previous = m_activeSelection.data();
        const bool sameId = selectionId == m_activeSelectionId;
        if ((previous != nullptr) != (selection != nullptr))
            selectionResult = 8;
        m_activeSelectionId = selectionId;
        m_activeSelection = const_cast<Selection*>(selection);
        InitSelection(doc->size(), sameId ? previous : nullptr);
        // Selection dirt alone must reopen a valid graph, since Validate would otherwise return in
        // state 4 without looking at it.
        if (!m_selectionDirty.isEmpty() && m_state == 4)
            m_state = 3;
    }

    std::vector<cBaseNodeSG::Ptr> old;
    bool rebuilt = false;
    if (effective == sgbmRebuild) {
        std::vector<cBaseNodeSG::Ptr> fresh;
        {
            BuildSceneGraph visitor(&fresh);
            doc->root()->Accept(&visitor);
        }
        // The new nodes are collected first and the worker is stopped before the lists are
        // swapped, so it is not left walking a list that changes under it.
        SetEnableJobContext(false);
        // An empty tree ends in state 1: requests for validation are ignored there, and the next
        // BuildTree is forced to rebuild.
        if (fresh.empty()) {
            m_nodes.clear();
            m_state = 1;
            return selectionResult;
        }
        // The old nodes are kept until InitCaches has offered them to the new ones as
        // predecessors.
        old.swap(m_nodes);
        m_nodes.swap(fresh);
        rebuilt = true;
        if (m_state < 3)
            m_state = 2;
        else if (m_state == 4)
            m_state = 3;
    } else if (effective == sgbmRelink) {
        // The nodes and their order stay; only their layer pointers are moved to the new document.
        for (const cBaseNodeSG::Ptr& n : m_nodes)
            n->ReinitLayerPtrs(doc);
    } else {
        SetEnableJobContext(false);
    }
    return selectionResult | InitCaches(format, doc->size(), doc->profile(), rebuilt ? &old : nullptr);
}

int cSceneGraph::InitSelection(const SizeT<int>& size, const Selection* previous)
{
    // A new plane has nothing in common with the earlier selection, so the comparison is given up:
    // the shown bounds are forgotten and a null previous makes the whole plane dirty.
    if (m_selection.levelCount() == 0 || m_selectionPlane.size != size) {
        initMaskPyramid(m_selection, m_selectionPlane, Channel::Selection, size);
        m_selectionBounds = RectT<int>();
        previous = nullptr;
    }
    RestoreSelectionDirty(previous);
    return 0;
}

// Records what must be copied again after the active selection object changed. Two rasters of the
// same size at the same offset are compared, and just their differences become dirty; in any other
// case the whole plane does. The same raster at the same offset adds nothing.
void cSceneGraph::RestoreSelectionDirty(const Selection* previous)
{
    const Selection* current = m_activeSelection.data();
    const RectT<int> all(m_selectionPlane.size);
    if (previous && current && previous->offset() == current->offset()) {
        const DataStorage::DataChannel* a = rasterOf(current);
        const DataStorage::DataChannel* b = rasterOf(previous);
        if (a == b)
            return;
        if (a && b && a->size() == b->size()) {
            Region diff;
            a->fastAddDifferences(*b, diff);
            // The differences are in raster coordinates. With an offset of (10, 20) a changed
            // block from (0, 0) to (64, 64) becomes (10, 20) to (74, 84) in the image. They are
            // added to the dirt already there, which may come from a change not validated yet.
            const PointT<int> d = current->offset();
            if (d.x != 0 || d.y != 0)
                diff.adjust(d.x, d.y, d.x, d.y);
            diff.intersect(all);
            for (const RectT<int>& r : diff)
                m_selectionDirty.add(r);
            return;
        }
    }
    m_selectionDirty.clear();
    m_selectionDirty.add(all);
}

// The same id with another object is an edit of the same selection, which is compared with the old
// one; another id makes the whole plane dirty. Returns the bits described at BuildTree.
int cSceneGraph::SetActiveSelection(const Selection* selection)
{
    const unsigned id = selection ? selection->id() : 0;
    const Selection* previous = m_activeSelection.data();
    if (id == m_activeSelectionId && selection == previous)
        return 0;
    if (id == m_activeSelectionId) {
        m_activeSelection = const_cast<Selection*>(selection);
        RestoreSelectionDirty(previous);
        if (m_state >= 3)
            RequestValidation();
        return 0;
    }
    const int appeared = (previous != nullptr) != (selection != nullptr) ? 8 : 0;
    m_activeSelectionId = id;
    m_activeSelection = const_cast<Selection*>(selection);
    if (m_extraMode == 3 && !rasterOf(selection)) {
        const ChannelSet before = m_working;
        FallBackToComposite();
        if (m_working != before && m_state == 3)
            RequestValidation();
        return 4 | appeared;
    }
    if (!m_composite.levels.empty())
        InitSelection(m_composite.levels[0].plane.size, nullptr);
    if (m_state >= 3)
        RequestValidation();
    return appeared;
}

void cSceneGraph::PrepareExtraPyramid()
{
    if (m_composite.levels.empty())
        return;
    // The extra pyramid is made on first use and again when the image size changes. Its shown
    // bounds are reset with it, because they describe what the old plane held.
    const SizeT<int> size = m_composite.levels[0].plane.size;
    if (m_extra.levelCount() == 0 || m_extraPlane.size != size) {
        initMaskPyramid(m_extra, m_extraPlane, Channel::Alpha, size);
        m_extraBounds = RectT<int>();
    }
}

void cSceneGraph::ExtraDirtyWhole()
{
    m_extraDirty.clear();
    // The extra plane may not exist yet; the composite's size, which it will be given, stands in.
    // Without either, nothing is marked.
    const SizeT<int> size = m_extraPlane.size.width > 0 ? m_extraPlane.size
                            : m_composite.levels.empty() ? SizeT<int>()
                                                         : m_composite.levels[0].plane.size;
    if (size.width > 0 && size.height > 0)
        m_extraDirty.add(RectT<int>(size));
}

// Brings the selection plane up to date in two steps, clearing what left the bounds and copying
// the dirty part inside them, then passes both to the pyramid in one update.
void cSceneGraph::ValidateSelection()
{
    if (m_selectionDirty.isEmpty() || m_selection.levelCount() == 0)
        return;
    const Selection* selection = m_activeSelection.data();
    const DataStorage::DataChannel* raster = rasterOf(selection);
    const RectT<int> all(m_selectionPlane.size);
    // Handed on before the dirt is cleared below: ValidateExtra runs next and copies the same
    // areas from the selection plane.
    if (m_extraMode == 3) {
        for (const RectT<int>& r : m_selectionDirty)
            m_extraDirty.add(r);
    }
    // Without a raster nothing is selected: what the pyramid showed goes.
    const RectT<int> bounds = raster ? movedBy(selection->OpacityBounds(), selection->offset()).intersected(all)
                                     : RectT<int>();
    // What was shown outside the new bounds. If the selection shrinks from columns 0 to 100 to
    // columns 0 to 60, columns 60 to 100 are filled with nothing here, as the copy below is
    // limited to the new bounds.
    const Region gone = outsideOf(m_selectionBounds, bounds);
    Region changed = gone;
    if (!gone.isEmpty())
        DataStorage::fill(m_selectionPlane, gone, nullptr, PixelFormat({Channel::Selection}, DataStorage::ctUInt8));
    if (raster && !bounds.isEmpty()) {
        Region region = m_selectionDirty;
        region.intersect(bounds);
        // The region is aligned to 64-pixel tiles only when the raster's offset lies on the tile
        // grid. Alignment can reach past the image edge, so the clip comes after it.
        if (onTileGrid(selection->offset()))
            region.AlignToGrid(64, false);
        region.intersect(all);
        DataStorage::copy(m_selectionPlane, region, *raster, Channel::Selection, selection->offset());
        for (const RectT<int>& r : region)
            changed.add(r);
    }
    m_selectionBounds = bounds;
    m_selectionDirty.clear();
    if (!changed.isEmpty())
        m_selection.FastUpdate(Channel::Selection, *m_selectionPlane.channelReadOnly(Channel::Selection), changed);
}

// Copies the channel on show into the extra pyramid. It must run after the nodes have updated
// their caches and after ValidateSelection, because its sources are their level-0 planes. The two
// regions tell where the watched node's alpha and mask changed.
void cSceneGraph::ValidateExtra(const Region& changedAlpha, const Region& changedMask)
{
    const PixelPlane* source = nullptr;
    Channel channel = Channel::Alpha;
    RectT<int> bounds;
    if (m_extraMode == 3) {
        source = &m_selectionPlane;
        channel = Channel::Selection;
        bounds = m_selectionBounds;
    } else {
        const cBaseNodeSG* node = LayerNode(m_activeLayerId);
        // The collected dirt is kept for a later call when the active layer has no node.
        if (!node)
            return;
        if (m_working.contains(Channel::Mask)) {
            if (!node->maskCache().levels.empty()) {
                source = &node->maskCache().levels[0].plane;
                channel = Channel::Mask;
                bounds = node->maskBounds();
            }
            for (const RectT<int>& r : changedMask)
                m_extraDirty.add(r);
        } else {
            if (!node->sourceCache().levels.empty()) {
                source = &node->sourceCache().levels[0].plane;
                channel = Channel::Alpha;
                bounds = node->sourceBounds();
            }
            for (const RectT<int>& r : changedAlpha)
                m_extraDirty.add(r);
        }
    }
    PrepareExtraPyramid();
    if (m_extraDirty.isEmpty() || m_extra.levelCount() == 0)
        return;
    const RectT<int> all(m_extraPlane.size);
    // A node without the wanted cache leaves the bounds empty, so everything shown so far counts
    // as gone and is cleared.
    if (!source)
        bounds = RectT<int>();
    bounds = bounds.isEmpty() ? RectT<int>() : bounds.intersected(all);
    const PixelFormat alpha8({Channel::Alpha}, DataStorage::ctUInt8);
    const Region gone = outsideOf(m_extraBounds, bounds);
    Region changed = gone;
    if (!gone.isEmpty())
        DataStorage::fill(m_extraPlane, gone, nullptr, alpha8);
    if (source && !bounds.isEmpty()) {
        Region region = m_extraDirty;
        region.intersect(bounds);
        region.AlignToGrid(64, false);
        region.intersect(all);
        // The sources keep their own sample type; the extra shows 8 bits.
        const PixelFormat from({channel}, DataStorage::ctUInt8);
        // Source and target differ in channel and perhaps in sample type, so the samples pass
        // through a packed byte buffer whose row length is the width of the rectangle: a 64 by 64
        // tile takes 4096 bytes.
        std::vector<uint8_t> buffer;
        for (const RectT<int>& r : region) {
            buffer.resize(static_cast<size_t>(r.width()) * static_cast<size_t>(r.height()));
            DataStorage::getData(*source, r, buffer.data(), static_cast<unsigned>(r.width()), from);
            DataStorage::setData(m_extraPlane, r, buffer.data(), static_cast<unsigned>(r.width()), alpha8);
            changed.add(r);
        }
    }
    m_extraBounds = bounds;
    m_extraDirty.clear();
    if (!changed.isEmpty())
        m_extra.FastUpdate(Channel::Alpha, *m_extraPlane.channelReadOnly(Channel::Alpha), changed);
}

// Gives every node its caches and the composite its planes, reusing the composite when size and
// format still match. oldNodes is null when the nodes were kept, and the replaced list after a
// rebuild. Leaves the graph in state 3 with a validation requested; below state 2 it does nothing.
int cSceneGraph::InitCaches(const PixelFormat& format, const SizeT<int>& size, const SmartPtr<CMM::cProfile>& profile,
                            std::vector<cBaseNodeSG::Ptr>* oldNodes)
{
    if (m_state < 2)
        return 0;
    const bool reusable =
        !m_composite.levels.empty() && m_compositeShape.size == size && m_compositeShape.format == format;
    ChannelSet wanted = format.channels();
    // The chosen working channels survive only if the composite keeps its channel set; otherwise
    // the choice goes back to all channels of the format.
    if (reusable && m_composite.levels[0].plane.channelSet() == format.channels() && !m_working.isEmpty())
        wanted = m_working;
    if (reusable) {
        // A profile change alone does not cost the planes: the composite takes the new profile,
        // with the worker stopped, and the recorded shape follows.
        if (m_compositeShape.profile != profile.get()) {
            SetEnableJobContext(false);
            m_composite.setProfile(profile);
            recordCompositeShape();
        }
        m_state = 3;
        // An empty old list means the nodes were built from nothing, for example after Clear: the
        // reused composite holds pixels of other nodes and becomes dirty as a whole. With no list
        // at all, each node is its own predecessor.
        if (!oldNodes || oldNodes->empty()) {
            if (oldNodes) {
                for (const cBaseNodeSG::Ptr& n : m_nodes)
                    n->InitCache(format, size, profile, nullptr, 0);
                InvalidateComposite();
            } else {
                for (const cBaseNodeSG::Ptr& n : m_nodes)
                    n->InitCache(format, size, profile, n.get(), 0);
            }
        } else {
            SetEnableJobContext(false);
            // A different number of nodes means that some were added or removed, which calls for a
            // whole new composite even if no shift is found.
            bool moved = oldNodes->size() != m_nodes.size();
            for (size_t i = 0; i < m_nodes.size(); ++i) {
                cBaseNodeSG* pred = nullptr;
                int shift = 0;
                // Nodes are matched by layer id and must be of the same kind; a match of the id
                // alone gives no predecessor. If the old order A, B, C becomes A, C, B, then C
                // gets the shift 1 - 2 = -1 and B gets 2 - 1 = 1, and the composite is
                // invalidated.
                for (size_t j = 0; j < oldNodes->size(); ++j) {
                    if ((*oldNodes)[j]->layerId() == m_nodes[i]->layerId()) {
                        if ((*oldNodes)[j]->kind() == m_nodes[i]->kind()) {
                            pred = (*oldNodes)[j].get();
                            shift = static_cast<int>(i) - static_cast<int>(j);
                            moved |= shift != 0;
                        }
                        break;
                    }
                }
                m_nodes[i]->InitCache(format, size, profile, pred, shift);
            }
            if (moved)
                InvalidateComposite();
        }
    } else {
        SetEnableJobContext(false);
        m_composite.Init(size, format, profile, kMinTop);
        recordCompositeShape();
        // Nothing has been composed into the new planes, so no level has content that would need
        // clearing.
        m_contentBounds.assign(m_composite.levels.size(), RectT<int>());
        m_state = 3;
        for (const cBaseNodeSG::Ptr& n : m_nodes)
            n->InitCache(format, size, profile, nullptr, 0);
        InvalidateComposite();
    }
    int result = 0;
    if (!wanted.isEmpty() && wanted != m_working)
        result = internalSetWorkingChannels(wanted) ? 4 : 0;
    // Comes after m_state was set to 3, as requests in a lower state are ignored.
    RequestValidation();
    return result;
}

void cSceneGraph::UpdateDocumentPtr(const shared_ptr<DocumentData>& document)
{
    m_document = const_cast<DocumentData*>(document.get());
}

// Moves the nodes to new layer objects after a change, without a rebuild. A positive code keeps
// the tree known to BuildTree, so its short path stays open; zero or a negative code forgets the
// root, which sends the next BuildTree the long way, and also asks for thumbnails.
void cSceneGraph::UpdateLayersPtr(unsigned layerId, const Layer* layer, bool parents,
                                  const shared_ptr<DocumentData>& document, int code)
{
    if (m_state <= 1)
        return;
    const DocumentData* doc = document.get();
    m_document = const_cast<DocumentData*>(doc);
    if (parents) {
        std::vector<const LayerGroup*> chain;
        doc->GetParentsToLayer(layerId, chain, true);
        std::vector<const Layer*> walk{layer};
        for (const LayerGroup* g : chain)
            walk.push_back(g);
        for (const Layer* l : walk) {
            if (!l)
                continue;
            if (l->id() == m_activeLayerId)
                m_activeLayer = const_cast<Layer*>(l);
            cBaseNodeSG* node = LayerNode(l->id());
            if (!node)
                continue;
            // A node that already holds this object ends the walk: the groups after it are taken
            // to be updated already.
            if (node->currentLayer() == l)
                break;
            node->SetCurrentLayer(l);
        }
        if (code > 0) {
            // A root that was forgotten earlier stays forgotten, so a pending full pass through
            // BuildTree is not lost.
            if (m_treeRoot)
                m_treeRoot = doc->root().get();
            return;
        }
        m_treeRoot = nullptr;
    } else if (code <= 0) {
        m_treeRoot = nullptr;
    }
    if (code <= 0)
        GenLayersThumbnail(doc, layerId, code);
}

void cSceneGraph::UpdateInitLayerPtr()
{
    for (const cBaseNodeSG::Ptr& n : m_nodes)
        n->UpdateInitLayerPtr();
}

cBaseNodeSG* cSceneGraph::LayerNode(unsigned layerId) const
{
    for (const cBaseNodeSG::Ptr& n : m_nodes) {
        if (cBaseNodeSG* found = n->LayerNode(layerId))
            return found;
    }
    return nullptr;
}

// Mode 1 shows the composite with all its channels; mode 2 is the active layer's mask or alpha and
// mode 3 the active selection.
void cSceneGraph::FallBackToComposite()
{
    m_working = m_composite.levels.empty() ? ChannelSet() : m_composite.levels[0].plane.channelSet();
    m_extraMode = 1;
}

// Chooses between the composite and an extra channel. Any colour channel in the set means the
// composite; without colours exactly one extra must be named. Returns whether m_working changed,
// so a refused set and a fallback to the channels already in use both give false.
bool cSceneGraph::internalSetWorkingChannels(const ChannelSet& wantedIn)
{
    ChannelSet wanted = wantedIn.filter(DataStorage::cfColor | DataStorage::cfAuxiliary);
    const ChannelSet before = m_working;
    const int modeBefore = m_extraMode;
    const ChannelSet colours = wanted.filter(DataStorage::cfColor);
    const ChannelSet composite =
        m_composite.levels.empty() ? ChannelSet() : m_composite.levels[0].plane.channelSet(DataStorage::cfColor);
    if (!colours.isEmpty()) {
        // The asked channels may be a part of a colour space, but it must be the composite's own;
        // otherwise the old choice stays in force.
        const int now = static_cast<int>(composite.colorSpace());
        const int asked = static_cast<int>(colours.incompleteColorSpace());
        if (now != asked) {
            qCritical("Set working channels from different color space ( old: %d, new: %d)\n", now, asked);
            return false;
        }
        m_working = wanted;
        m_extraMode = 1;
    } else {
        const ChannelSet extras = wanted.filter(DataStorage::cfAuxiliary);
        if (extras.size() != 1) {
            qCritical(extras.isEmpty() ? "Set empty working channels\n"
                                                   : "Working extra channels must be one\n");
            return false;
        }
        const Layer* active = m_activeLayer.data();
        // Starts as the composite and is raised only if the extra has a source: a raster for the
        // selection, a mask or the alpha flag (bit 1) on the active layer.
        int mode = 1;
        if (extras.contains(Channel::Selection))
            mode = rasterOf(m_activeSelection.data()) ? 3 : 1;
        else if (extras.contains(Channel::Mask))
            mode = active && active->hasMask() ? 2 : 1;
        else if (extras.contains(Channel::Alpha))
            mode = active && (active->GetContentFlags() & 1) ? 2 : 1;
        if (mode != 1) {
            m_working = wanted;
            m_extraMode = mode;
        } else {
            // An extra without a source (no active selection, mask or alpha)
            // falls back to the composite.
            FallBackToComposite();
        }
    }
    if (m_extraMode == 1) {
        m_extraDirty.clear();
    } else {
        PrepareExtraPyramid();
        // The pyramid holds another channel's samples after a switch. If mode and channels are
        // unchanged, its earlier dirt is enough.
        if (m_extraMode != modeBefore || m_working != before)
            ExtraDirtyWhole();
    }
    return m_working != before;
}

bool cSceneGraph::SetWorkingChannels(const ChannelSet& channels)
{
    // False covers three cases: the same channels, a refused set, and a fallback that changed
    // nothing. No validation is requested in any of them.
    if (channels == m_working || !internalSetWorkingChannels(channels))
        return false;
    RequestValidation();
    return true;
}

// Switches the active layer by id; for the same id just the pointer is refreshed. Returns 4 when
// the extra on show cannot follow to the new layer and the composite takes its place. For a mask
// the caller must also pass a nonzero focus.
int cSceneGraph::SetActiveLayer(const Layer* layer, int focus)
{
    const unsigned id = layer ? layer->id() : 0;
    if (id == m_activeLayerId) {
        m_activeLayer = const_cast<Layer*>(layer);
        return 0;
    }
    m_activeLayerId = id;
    m_activeLayer = const_cast<Layer*>(layer);
    if (m_extraMode == 2) {
        bool qualifies = layer && LayerNode(id);
        if (qualifies && m_working.contains(Channel::Mask))
            qualifies = focus != 0 && layer->hasMask();
        else if (qualifies)
            qualifies = (layer->GetContentFlags() & 1) != 0;
        if (!qualifies) {
            const ChannelSet before = m_working;
            FallBackToComposite();
            m_extraDirty.clear();
            if (m_working != before && m_state == 3)
                RequestValidation();
            return 4;
        }
        // The new layer's channel replaces the old one everywhere, whatever the node itself
        // reports as changed.
        ExtraDirtyWhole();
    }
    if (m_state >= 3)
        RequestValidation();
    return 0;
}

void cSceneGraph::InvalidateLayer(unsigned layerId, const ChannelSet& channels, const Region& region)
{
    // In these states there are no caches to mark. An empty set or region also ends here, so that
    // it does not start a job.
    if (m_state <= 2 || channels.isEmpty() || region.isEmpty())
        return;
    cBaseNodeSG* node = LayerNode(layerId);
    if (!node)
        return;
    node->Invalidate(channels, region);
    RequestValidation();
}

void cSceneGraph::InvalidateLayerEffects(unsigned layerId, int priority, const ChannelSet& channels)
{
    if (m_state <= 2 || channels.isEmpty())
        return;
    cBaseNodeSG* node = LayerNode(layerId);
    if (!node)
        return;
    // Same course as InvalidateLayer, but the node is given a priority in place of a region and
    // works out the affected area itself.
    node->Invalidate(channels, priority);
    RequestValidation();
}

// The slots of m_extraDrawModes are 0 for alpha, 1 for mask and 2 for selection. 4 is also the
// answer when no extra is shown, so callers must look at m_extraMode to tell the cases apart.
int cSceneGraph::DrawExtraMode() const
{
    if (m_extraMode == 3)
        return m_extraDrawModes[2];
    if (m_extraMode == 2) {
        if (m_working.contains(Channel::Mask))
            return m_extraDrawModes[1];
        if (m_working.contains(Channel::Alpha))
            return m_extraDrawModes[0];
    }
    return 4;
}

void cSceneGraph::AddThumbnailInfo(eThumbnailType type, const DocumentData* document, unsigned id)
{
    // A request already in the list is not added twice.
    for (const ThumbnailRequest& r : m_thumbnails) {
        if (r.document.data() == document && r.type == type && r.id == id)
            return;
    }
    // A layer or mask thumbnail brings the document's own with it, filed as ttLayer with id 0 and
    // placed ahead. A first request for mask 7 therefore adds {ttLayer, 0} and {ttMask, 7}; one
    // for layer 9 after it adds a single entry.
    if (type == ttLayer || type == ttMask) {
        bool haveDocument = false;
        for (const ThumbnailRequest& r : m_thumbnails)
            haveDocument |= r.document.data() == document && r.type == ttLayer && r.id == 0;
        if (!haveDocument) {
            m_thumbnails.push_back({ttLayer, const_cast<DocumentData*>(document), 0});
            if (type == ttLayer && id == 0)
                return;
        }
    }
    m_thumbnails.push_back({type, const_cast<DocumentData*>(document), id});
}

void cSceneGraph::GenLayersThumbnail(const DocumentData* document, unsigned layerId, int code)
{
    if (code > 0 || !m_generateThumbnails)
        return;
    // The sign is dropped and the two low bits choose: 1 for the layer, 2 for its mask. A code of
    // -3 asks for both, while 0 and -4 have neither bit and ask for the document's thumbnail.
    const int magnitude = code < 0 ? -code : code;
    if (magnitude & 3) {
        if (magnitude & 1)
            AddThumbnailInfo(ttLayer, document, layerId);
        if (magnitude & 2)
            AddThumbnailInfo(ttMask, document, layerId);
    } else {
        AddThumbnailInfo(ttLayer, document, 0);
    }
}

void cSceneGraph::GenOthersThumbnail(eThumbnailType type, const DocumentData* document, unsigned id)
{
    if (m_generateThumbnails)
        AddThumbnailInfo(ttSelection, document, id);
    (void)type;
}

// --- Validation ------------------------------------------------------------------

void cSceneGraph::recordCompositeShape()
{
    // Must follow each Init or profile change of the composite, because the GUI thread compares
    // this record and not the planes a job may be writing.
    const bool none = m_composite.levels.empty();
    m_compositeShape.size = none ? SizeT<int>() : m_composite.levels[0].plane.size;
    m_compositeShape.format = none ? PixelFormat() : m_composite.levels[0].plane.pixelFormat();
    m_compositeShape.profile = m_composite.profile().get();
}

bool cSceneGraph::compositeMatchesDisplay() const
{
    // Called on the GUI thread while a job may run: the recorded shape, not the
    // composite's planes.
    if (m_composite.levels.empty() || m_display.levelCount() == 0)
        return false;
    // The profile is compared by address. A mismatch has two effects: Validate does not use the
    // worker, and the next report with new pixels replaces the display pyramid by the whole plane.
    return m_compositeShape.size == m_display.level(0).size &&
           m_compositeShape.format == m_display.level(0).pixelFormat(DataStorage::cfAll) &&
           m_compositeShape.profile == m_display.profileRef().get();
}

// The visible part of the image in the pixels of the given level, widened to 64-pixel tiles; empty
// when a priority pass is not wanted.
RectT<int> cSceneGraph::PriorityRect(int level) const
{
    if (!m_imageView || m_composite.levels.empty())
        return RectT<int>();
    const RectT<double> v = m_imageView->ImageViewRect(nullptr, true);
    const SizeT<int> s0 = m_composite.levels[0].plane.size;
    // A view of more than half the image gets no pass of its own: for 1000 by 1000 pixels the
    // limit is 500000.
    if ((v.right - v.left) * (v.bottom - v.top) > 0.5 * double(s0.width) * double(s0.height))
        return RectT<int>();
    // The view is in level-0 pixels; the job's records are at its level.
    const double scale = double(1 << level);
    // Left and top round down to the tile grid, right and bottom round up. At level 2 the scale is
    // 4, so a view from 1000 to 1900 becomes 250 to 475 and then 192 to 512.
    const int l = static_cast<int>(std::floor(v.left / scale)) & ~63;
    const int t = static_cast<int>(std::floor(v.top / scale)) & ~63;
    const int r = (static_cast<int>(std::ceil(v.right / scale)) + 63) & ~63;
    const int b = (static_cast<int>(std::ceil(v.bottom / scale)) + 63) & ~63;
    return RectT<int>(l, t, r, b).intersected(levelRect(m_composite, level));
}

// Gathers the recorded changes and starts the composing. The dirt moves from the nodes into the
// composite, then the selection and the extra are updated, and last EvalJob runs here or on the
// worker. Outside states 3 and 4 it does nothing.
void cSceneGraph::Validate(int mode)
{
    if (m_state != 3 && m_state != 4)
        return;
    // Cleared before any work, so that a change made from now on can post a new request.
    m_posted = false;
    const bool match = compositeMatchesDisplay();
    // The worker is used only if the display already has the composite's shape and there is a view
    // to take zoom and visible part from.
    const bool async = mode == sgvmAsync && match && m_imageView;
    if (m_state == 4) {
        // A valid graph has work left in two cases: a synchronous caller finds the display based
        // on a level coarser than 0, or requests are still waiting.
        if ((!async && m_display.baseLevelIndex() != 0) || m_pendingRequests.load() > 0)
            m_state = 3;
        else
            return;
    }
    if (m_async) {
        // A synchronous run takes over from the running job. A cancelled job sends no report, so
        // the waiting requests are dropped here and served by this run.
        if (!async && JobInProcessing()) {
            SetEnableJobContext(false);
            m_pendingRequests.store(0);
        } else if (async && jobBusy()) {
            // The request is only counted; the running job posts the next validation with its
            // final report, early if its second pass can be cut short.
            if (m_secondPass.load())
                m_stop.fetch_or(2);
            m_pendingRequests.fetch_add(1);
            return;
        }
    }
    // A job that ended by a cancel may still be unwinding: wait until the worker
    // no longer reads the nodes before changing them.
    if (JobInProcessing())
        SetEnableJobContext(false);
    m_async = async;
    if (m_composite.levels.empty())
        return;
    ChannelsDirty dirty;
    // The node shown in the extra pyramid tells where its source changed.
    cBaseNodeSG* watched = m_extraMode == 2 && m_activeLayerId ? LayerNode(m_activeLayerId) : nullptr;
    if (watched)
        watched->SetWatched(true);
    // One collector goes through the nodes in the order in which EvalJob composes them, with the
    // first one marked in both loops.
    for (size_t i = 0; i < m_nodes.size(); ++i)
        m_nodes[i]->UpdateDirty(dirty, true, i == 0);
    Region changedAlpha, changedMask;
    if (watched) {
        changedAlpha = watched->TakeChangedAlpha();
        changedMask = watched->TakeChangedMask();
        watched->SetWatched(false);
    }
    m_composite.InvalidateData(dirty);
    // The order matters: in mode 3 the extra is copied from the selection plane updated here.
    ValidateSelection();
    if (m_extraMode == 2 || m_extraMode == 3) {
        ValidateExtra(changedAlpha, changedMask);
        // An extra drawn over nothing of the image needs no composite while no
        // thumbnail is made from it.
        const int draw = DrawExtraMode();
        // Ends as valid without composing. The dirt gathered above stays recorded in the
        // composite's levels for a run that does need them.
        if (!m_generateThumbnails && (draw == 4 || draw == 5)) {
            m_pendingRequests.store(0);
            m_state = 4;
            const DocumentData* doc = m_document.data();
            m_validatedDoc = doc;
            m_validatedRoot = doc ? doc->root().get() : nullptr;
            emit Validated(doc);
            return;
        }
    }

    if (async) {
        // Enabling first clears the stop bits of the last job. Validated is not sent from here but
        // by the final report.
        SetEnableJobContext(true);
        FillJobData(nullptr);
        return;
    }
    double scale = m_imageView ? m_imageView->ImageZoom() : 1.0;
    // Level 0 unless the caller accepts the level of the current zoom and the display can show it.
    m_jobLevel = (mode == sgvmSync || !match || !m_imageView) ? 0 : m_composite.GetLevelForScale(scale);
    m_forcedLevel = -1;
    m_priority = RectT<int>();
    m_stop.store(0);
    // From here the job fields are set as PrepareJobData does for the worker, with no priority
    // area and so at most one pass. A clean level gives 0 passes, and EvalJob goes straight to its
    // final report.
    m_jobDocument = m_document;
    m_secondPass.store(false);
    m_jobPasses = m_composite.levels[static_cast<size_t>(m_jobLevel)].dirty.channels.isEmpty() ? 0 : 1;
    m_passCount.store(m_jobPasses);
    EvalJob();
}

// Fills the m_fill fields on the requesting side; the worker later copies them to its own m_job
// fields, so a new request does not disturb values in use.
void cSceneGraph::DoFillJobData(const void*)
{
    m_fillDocument = m_document;
    int level = m_forcedLevel;
    // A level asked for by ViewportZoomed is used once and then forgotten.
    if (level >= 0) {
        m_forcedLevel = -1;
    } else {
        double scale = m_imageView ? m_imageView->ImageZoom() : 1.0;
        level = m_composite.GetLevelForScale(scale);
    }
    m_fillLevel = level;
    m_fillPriority = PriorityRect(level);
    const bool dirty = !m_composite.levels[static_cast<size_t>(level)].dirty.channels.isEmpty();
    // A clean level needs no priority pass: its final report moves the display.
    m_fillPasses = dirty ? (1 + (m_fillPriority.isEmpty() ? 0 : 1)) : 0;
    // Set last, as it tells the worker that the fields above are complete.
    m_fillReady = true;
}

bool cSceneGraph::PrepareJobData()
{
    if (!m_fillReady)
        return false;
    m_jobLevel = m_fillLevel;
    m_priority = m_fillPriority;
    m_jobPasses = m_fillPasses;
    m_jobDocument = m_fillDocument;
    m_secondPass.store(false);
    // The pass count first, the hand-over flag after: the GUI thread, which tests
    // them in the other order, sees the job at every moment and never starts a
    // second one for the same zoom.
    m_passCount.store(m_jobPasses);
    m_fillReady = false;
    return true;
}

// Composes the dirty part of one level in up to two passes, the visible area first and then the
// rest, and reports after each. m_stop ends it between nodes or passes: bit 1 is a cancel and ends
// silently, bit 2 asks for a restart and still sends the final report.
void cSceneGraph::EvalJob()
{
    const int level = m_jobLevel;
    const int passes = m_jobPasses;
    RectT<int> priority = m_priority;
    DataStorage::PyramidLevelPP& lvl = m_composite.levels[static_cast<size_t>(level)];
    auto report = [this](int pass, const void* dirty) {
        if (m_async)
            SendSignalToGUI(pass, dirty);
        else
            SignalFromWorkThread(pass, dirty);
    };
    int pass = 0;
    bool ended = false;
    for (; pass < passes && m_stop.load() == 0; ++pass) {
        if (!lvl.dirty.channels.isEmpty()) {
            ChannelsDirty jobDirty = lvl.dirty;
            // Every channel of the plane takes the union of the dirty areas: if one channel is
            // dirty in one tile and a second channel in another, both tiles are composed for all
            // channels.
            jobDirty.AddRegion(lvl.plane.channelSet(), jobDirty.UnionRegion());
            ChannelsDirty done = jobDirty;
            if (!priority.isEmpty()) {
                // done is clipped to the visible area before that area is widened by what the
                // nodes' effects need. The margin is composed now but stays dirty, so the next
                // pass, for which the priority is emptied, composes it again.
                done.Clip(priority);
                for (const cBaseNodeSG::Ptr& n : m_nodes)
                    n->ExpandEffectSourceBounds(level, priority, priority);
                priority.intersect(RectT<int>(lvl.plane.size));
                jobDirty.Clip(priority);
                priority = RectT<int>();
            }
            if (!jobDirty.channels.isEmpty()) {
                ChannelsDirty clear = jobDirty;
                // Pixels outside the stored content bounds were not drawn by an earlier pass, so
                // clearing inside them is enough before the nodes compose anew.
                clear.Clip(m_contentBounds[static_cast<size_t>(level)]);
                DataStorage::fill(lvl.plane, clear, nullptr, lvl.plane.pixelFormat());
                RectT<int> bounds;
                for (size_t i = 0; i < m_nodes.size() && m_stop.load() == 0; ++i)
                    m_nodes[i]->Compose(lvl, jobDirty, i == 0, bounds, m_stop, m_buffers);
                if (m_stop.load() == 0) {
                    RectT<int>& stored = m_contentBounds[static_cast<size_t>(level)];
                    // If the content shrank, say from columns 0 to 200 to columns 0 to 150,
                    // columns 150 to 200 still show old pixels and are cleared. The new bounds are
                    // stored only after a complete run through the nodes.
                    if (bounds != stored) {
                        Region gone;
                        if (!stored.isEmpty()) {
                            gone.add(stored);
                            if (!bounds.isEmpty())
                                gone.subtract(bounds);
                        }
                        if (!gone.isEmpty())
                            DataStorage::fill(lvl.plane, gone, nullptr, lvl.plane.pixelFormat());
                        stored = bounds;
                    }
                }
            }
            // Leaving before the subtraction keeps a half-composed area dirty, so the next job
            // composes it again.
            if (m_stop.load() != 0)
                break;
            lvl.dirty.Subtract(done);
            report(pass + 1, &jobDirty);
            // The report just sent carried the full pass count and was taken as the final one; a
            // second final report must not follow.
            if (pass + 1 == passes) {
                ended = true;
                ++pass;
                break;
            }
        }
        // From here on a new request may cut the job short with bit 2.
        if (passes > 1)
            m_secondPass.store(true);
    }
    m_secondPass.store(false);
    if (ended)
        return;
    if (m_stop.load() & 1) {
        m_passCount.store(-1);
        m_pendingRequests.store(0);
        return;
    }
    // The pass reached becomes the pass count, which makes this report the final one. A job of two
    // passes stopped in its second has pass 1: it stores 1 and reports 1, and the receiver then
    // posts the waiting request.
    m_passCount.store(pass);
    report(pass, nullptr);
}

// Takes a pass's result into the display. A null dirtyPtr means that no new pixels came with the
// report. The report whose number equals the pass count closes the job: it either starts the next
// validation or announces this one.
void cSceneGraph::SignalFromWorkThread(int pass, const void* dirtyPtr)
{
    const int level = m_jobLevel;
    const DataStorage::PyramidLevelPP& lvl = m_composite.levels[static_cast<size_t>(level)];
    if (dirtyPtr) {
        const ChannelsDirty& dirty = *static_cast<const ChannelsDirty*>(dirtyPtr);
        if (!compositeMatchesDisplay()) {
            m_display = lvl.plane;
        } else {
            if (m_display.baseLevelIndex() != level)
                m_display.SetBaseLevel(level, false);
            if (!dirty.channels.isEmpty())
                m_display.FastUpdate(lvl.plane, dirty.UnionRegion());
        }
    }
    // The worker stands still during this report: a copy for the pan test.
    m_panDirty = lvl.dirty;
    m_panLevel = level;
    // True while a further pass is to come, which is when ViewportPanned may ask for a restart.
    m_panSecondPass = pass < m_passCount.load();
    if (pass != m_passCount.load())
        return;
    // Nothing was composed, but the display is still based on another level and has to move to the
    // job's.
    if (pass == 0 && compositeMatchesDisplay() && m_display.baseLevelIndex() != level) {
        const int base = m_display.baseLevelIndex();
        // A lower index is a finer level. From a finer base without dirt the display can change
        // its base by itself; otherwise the job's plane is copied over completely.
        const bool coarser = base < level;
        if (coarser && m_composite.levels[static_cast<size_t>(base)].dirty.channels.isEmpty()) {
            m_display.SetBaseLevel(level, true);
        } else {
            m_display.SetBaseLevel(level, false);
            Region all;
            all.add(RectT<int>(lvl.plane.size));
            m_display.FastUpdate(lvl.plane, all);
        }
    }
    m_passCount.store(-1);
    m_panSecondPass = false;
    // Newer changes are waiting, so Validated is not sent for a result that is already out of
    // date. The count is reset before the new request is posted, so that Validate does not find
    // the job still running.
    if (m_pendingRequests.load() > 0) {
        m_pendingRequests.store(0);
        m_state = 3;
        m_posted = true;
        emit DeferredValidate();
        return;
    }
    // The document the job was started for, as m_document may have been replaced while it ran.
    const DocumentData* doc = m_jobDocument.data();
    m_validatedDoc = doc;
    m_validatedRoot = doc ? doc->root().get() : nullptr;
    m_state = 4;
    emit Validated(doc);
}

// Starts a job when the zoom needs a finer level than the display holds. With the display based on
// level 2, a zoom that needs level 1 goes on; one that needs level 2 or 3 returns, as the base is
// fine enough.
void cSceneGraph::ViewportZoomed(double scale)
{
    if ((m_state <= 2 && m_composite.levels.size() < 2) || m_composite.levels.empty() || !compositeMatchesDisplay())
        return;
    const int level = m_composite.GetLevelForScale(scale);
    if (level >= m_display.baseLevelIndex())
        return;
    // A waiting request for this level or a finer one already covers the zoom.
    if (m_forcedLevel >= 0 && m_forcedLevel <= level)
        return;
    // The request of the running job already asks for this level or a finer one.
    // (Handed over but not yet taken by the worker counts as well.)
    if (m_async && (m_fillReady.load() || m_passCount.load() != -1) && m_fillLevel <= level)
        return;
    m_forcedLevel = level;
    if (m_async && jobRunning()) {
        if (m_secondPass.load())
            m_stop.fetch_or(2);
        // The validation that follows the running job picks up m_forcedLevel in DoFillJobData.
        m_pendingRequests.fetch_add(1);
        return;
    }
    // No node has changed, so the request goes to the worker without passing through Validate.
    m_async = true;
    SetEnableJobContext(true);
    FillJobData(nullptr);
}

// If the newly visible part still has dirt while the second pass is running, the job is stopped
// and restarted, so that this part becomes the priority area. The test uses the copy of the dirt
// made at the last report, not the record the worker is changing.
void cSceneGraph::ViewportPanned()
{
    if (!m_panSecondPass || m_panLevel < 0 || !m_async || !jobRunning())
        return;
    const RectT<int> r = PriorityRect(m_panLevel);
    if (r.isEmpty())
        return;
    if (m_panDirty.UnionRegion().Intersects(r)) {
        m_stop.fetch_or(2);
        m_pendingRequests.fetch_add(1);
        // One restart per job is enough; further pans return at the first test until the next
        // report.
        m_panSecondPass = false;
    }
}

} // namespace Detail
} // namespace Document
} // namespace Ombri
