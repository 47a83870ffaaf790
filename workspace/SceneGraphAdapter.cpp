/*
 * Passes the workspace's calls on to the one compositor it owns and adds a few decisions of its
 * own. It handles a missing document, turns layer ids into layer pointers, and picks which cached
 * plane a thumbnail can be made from. That last choice runs on two small helpers: one finds the
 * pyramid level that suits the thumbnail's size, the other the nearest finer level that needs no
 * recomputing. Pyramids, the notifier and the request list are handed out as pointers into the
 * compositor, so they must not outlive the adapter.
 */
#include "workspace/SceneGraphAdapter.h"

#include <algorithm>

#include "datastorage/planes/PixelPlane.h"
#include "document/DocumentData.h"
#include "workspace/ThumbnailThread.h"

namespace Ombri {
namespace Document {

// A null argument is replaced by a default compositor, so the pointer is set from the start and
// the methods below use it unchecked.
SceneGraphAdapter::SceneGraphAdapter(std::unique_ptr<Detail::cSceneGraph> sceneGraph)
    : m_sceneGraph(sceneGraph ? std::move(sceneGraph) : std::make_unique<Detail::cSceneGraph>())
{
}

SceneGraphAdapter::~SceneGraphAdapter() = default;

void SceneGraphAdapter::StopJobContext()
{
    m_sceneGraph->StopJobContext();
}

void SceneGraphAdapter::WaitEndProcessing(bool excludeUserInput)
{
    m_sceneGraph->WaitEndProcessing(excludeUserInput);
}

void SceneGraphAdapter::Clear()
{
    m_sceneGraph->Clear();
}

int SceneGraphAdapter::BuildTree(const shared_ptr<DocumentData>& document, unsigned activeSelection,
                                 const ActiveLayers& active, int mode)
{
    // Without a document there is nothing to mirror: the nodes go.
    if (!document || !document->root()) {
        m_sceneGraph->Clear();
        // Zero carries neither of the change bits, 4 for working channels and 8 for the active
        // selection.
        return 0;
    }
    return m_sceneGraph->BuildTree(document, activeSelection, active, mode);
}

void SceneGraphAdapter::UpdateLayersPtr(unsigned id, const shared_ptr<Layer>& layer, bool changed,
                                        const shared_ptr<DocumentData>& document, int code)
{
    if (!document)
        return;
    // Only the raw pointer goes on, so this call hands over no share of ownership, and a null
    // layer arrives as a null pointer.
    m_sceneGraph->UpdateLayersPtr(id, layer.get(), changed, document, code);
}

void SceneGraphAdapter::UpdateInitLayerPtr()
{
    m_sceneGraph->UpdateInitLayerPtr();
}

void SceneGraphAdapter::UpdateDocumentPtr(const shared_ptr<DocumentData>& document)
{
    if (document)
        m_sceneGraph->UpdateDocumentPtr(document);
}

void SceneGraphAdapter::InvalidateLayer(unsigned id, const DataStorage::ChannelSet& channels,
                                        const Ombri::Detail::tRegion<int>& region)
{
    m_sceneGraph->InvalidateLayer(id, channels, region);
}

void SceneGraphAdapter::InvalidateLayerEffects(unsigned id, int effect, const DataStorage::ChannelSet& channels)
{
    m_sceneGraph->InvalidateLayerEffects(id, effect, channels);
}

void SceneGraphAdapter::Validate(int mode)
{
    // Mode 1 does the work on the calling thread; mode 0 leaves it to the worker, so the display
    // pyramid may still be out of date on return.
    m_sceneGraph->Validate(mode);
}

DataStorage::DataPyramid* SceneGraphAdapter::DisplayPyramid()
{
    return &m_sceneGraph->displayPyramid();
}

QObject* SceneGraphAdapter::ValidationNotifier()
{
    return m_sceneGraph.get();
}

bool SceneGraphAdapter::IsValid() const
{
    return m_sceneGraph->state() == 4;
}

DataStorage::ChannelSet SceneGraphAdapter::WorkingChannels() const
{
    return m_sceneGraph->workingChannels();
}

void SceneGraphAdapter::SetWorkingChannels(const DataStorage::ChannelSet& channels)
{
    m_sceneGraph->SetWorkingChannels(channels);
}

void SceneGraphAdapter::SetActiveLayer(unsigned id, int focus)
{
    const DocumentData* document = m_sceneGraph->document();
    // Id 0 or a missing document gives a null layer. The raw pointer keeps nothing alive: the
    // document has to hold the layer.
    const Layer* layer = document && id ? document->GetLayer(id).get() : nullptr;
    m_sceneGraph->SetActiveLayer(layer, focus);
}

bool SceneGraphAdapter::GenerateThumbnail() const
{
    return m_sceneGraph->generateThumbnails();
}

void SceneGraphAdapter::SetGenerateThumbnail(bool generate)
{
    m_sceneGraph->SetGenerateThumbnails(generate);
}

void SceneGraphAdapter::GenLayersThumbnail(const DocumentData* document, unsigned id, int code)
{
    m_sceneGraph->GenLayersThumbnail(document, id, code);
}

bool SceneGraphAdapter::HasThumbnailRequests() const
{
    return !m_sceneGraph->thumbnailRequests().empty();
}

void SceneGraphAdapter::ClearThumbnailRequests()
{
    m_sceneGraph->rwThumbnailRequests().clear();
}

void SceneGraphAdapter::DropDocumentThumbnailRequests()
{
    auto& requests = m_sceneGraph->rwThumbnailRequests();
    requests.erase(std::remove_if(requests.begin(), requests.end(),
                                  [](const Detail::cSceneGraph::ThumbnailRequest& r) {
                                      // Id 0 stands for the whole document only together with the
                                      // layer type, so a mask request with id 0 stays in the list.
                                      // The remaining requests keep their order.
                                      return r.type == ttLayer && r.id == 0;
                                  }),
                   requests.end());
}

void SceneGraphAdapter::SetImageViewport(ImageView* view)
{
    m_sceneGraph->SetImageViewport(view);
}

void SceneGraphAdapter::SetNavigatorViewport(ImageView* view)
{
    m_sceneGraph->SetNavigatorViewport(view);
}

int SceneGraphAdapter::DrawExtraMode() const
{
    return m_sceneGraph->DrawExtraMode();
}

int SceneGraphAdapter::ExtraMode() const
{
    return m_sceneGraph->extraMode();
}

DataStorage::DataPyramid* SceneGraphAdapter::SelectionPyramid()
{
    return &m_sceneGraph->selectionPyramid();
}

DataStorage::DataPyramid* SceneGraphAdapter::ExtraPyramid()
{
    return &m_sceneGraph->extraPyramid();
}

int SceneGraphAdapter::State() const
{
    return m_sceneGraph->state();
}

void SceneGraphAdapter::ViewportZoomed(double scale)
{
    m_sceneGraph->ViewportZoomed(scale);
}

void SceneGraphAdapter::ViewportPanned()
{
    m_sceneGraph->ViewportPanned();
}

std::vector<SGThumbnailRequest>* SceneGraphAdapter::ThumbnailRequests()
{
    // This is the live list, not a copy: what the caller adds or removes changes the compositor's
    // own requests.
    return &m_sceneGraph->rwThumbnailRequests();
}

namespace {

// The level a thumbnail is best made from: the coarsest whose longer side still
// reaches the thumbnail's size, so that the thumbnail is never enlarged and the
// renderer reads as few samples as it can.
template <class Levels>
size_t thumbnailLevel(const Levels& levels)
{
    // Level 0 is taken untested, so it is also the answer for an image smaller than the thumbnail
    // and for an empty list. With a thumbnail size of 100 and longer sides of 800, 400, 200, 100
    // and 50, the loop stops at 50 and returns level 3. Stopping at the first small level relies
    // on sizes shrinking from level to level.
    size_t wanted = 0;
    for (size_t k = 1; k < levels.size(); ++k) {
        const SizeT<int>& s = levels[k].plane.size;
        if (std::max(s.width, s.height) < Detail::ThumbnailThread::kThumbnailSize)
            break;
        wanted = k;
    }
    return wanted;
}

// From that level towards level 1 the first one with nothing left to
// recompute, else level 0.
template <class Levels>
size_t cleanLevel(const Levels& levels, size_t from)
{
    // The test compares before it decrements, so from 3 the loop visits 3, 2 and 1, and from 0 it
    // visits nothing; the unsigned counter can't wrap.
    for (size_t k = from + 1; k-- > 1;)
        if (levels[k].dirty.channels.isEmpty())
            return k;
    return 0;
}

// A clean level at most this many steps finer than the wanted one is reduced to
// it: a quarter of the samples at each step, cheaper than picking the thumbnail
// from the finer level, and the compositor keeps the reduced levels.
constexpr size_t kReducedSteps = 2;

} // namespace

// Fills the plane only when it returns tsPlane; the other results leave it untouched. tsEmpty
// means the selection is the active one but has no samples, tsNone that no cache here can serve
// the request.
eThumbnailSource SceneGraphAdapter::CachedThumbnailSource(eThumbnailType type, unsigned id,
                                                         DataStorage::PixelPlane& plane)
{
    using DataStorage::Channel;
    Detail::cSceneGraph& sg = *m_sceneGraph;
    if (type == ttSelection) {
        // Only the active selection has a pyramid. Zero is tested separately because it would
        // otherwise match an active id of zero, which means no selection.
        if (id == 0 || id != sg.activeSelectionId())
            return tsNone;
        const DataStorage::DataPyramid& pyramid = sg.selectionPyramid();
        if (pyramid.levelCount() == 0)
            return tsEmpty;
        // The derived levels of this pyramid are rebuilt as they are read: level 0
        // is the one that never has anything left to recompute.
        const DataStorage::PyramidLevel& level = pyramid.level(0);
        const DataStorage::DataChannel* channel = level.channelReadOnly(level.rect(), Channel::Selection);
        if (!channel)
            return tsEmpty;
        // Starting from a fresh plane drops any channels the caller's plane still held.
        plane = DataStorage::PixelPlane();
        plane.size = level.size;
        plane.addChannel(Channel::Selection, *channel);
        return tsPlane;
    }
    if (id == 0) {
        // The composite's levels are composed, never reduced: the clean one
        // nearest to the thumbnail's size.
        const auto& levels = sg.composite().levels;
        // The empty test must come before the level search, which answers 0 even when there is no
        // level 0 to index.
        if (type != ttLayer || levels.empty())
            return tsNone;
        plane = levels[cleanLevel(levels, thumbnailLevel(levels))].plane;
        return tsPlane;
    }
    const Detail::cBaseNodeSG* node = sg.LayerNode(id);
    if (!node)
        return tsNone;
    // Only the mask type reads the mask cache; any other type that gets this far reads the layer's
    // source cache.
    const DataStorage::PyramidScaledPP& cache = type == ttMask ? node->maskCache() : node->sourceCache();
    if (cache.levels.empty())
        return tsNone;
    const size_t wanted = thumbnailLevel(cache.levels);
    size_t k = cleanLevel(cache.levels, wanted);
    // With level 4 wanted and level 2 clean, the distance is 2 and level 4 is used; with only
    // level 1 clean it is 3, and level 1 is used as it is. The clean level is never coarser than
    // the wanted one, so the subtraction can't go below zero.
    if (wanted - k <= kReducedSteps)
        k = wanted;
    const DataStorage::PyramidLevelScaledPP& level = cache.levels[k];
    // Asks for the whole level in all its channels. The reduced samples stay in the node's cache,
    // so this can write to it although the node is const here, and the rule about not changing
    // nodes under a running job applies.
    plane = level.ValidateData(RectT<int>(level.plane.size), level.plane.channelSet());
    return tsPlane;
}

bool SceneGraphAdapter::JobHandedOverOrRunning() const
{
    // Already true while a request waits for the worker to take it, not just once its job has
    // started.
    return m_sceneGraph->jobHandedOverOrRunning();
}

} // namespace Document
} // namespace Ombri
