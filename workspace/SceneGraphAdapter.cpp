#include "workspace/SceneGraphAdapter.h"

#include <algorithm>

#include "document/DocumentData.h"

namespace Ombri {
namespace Document {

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
        return 0;
    }
    return m_sceneGraph->BuildTree(document, activeSelection, active, mode);
}

void SceneGraphAdapter::UpdateLayersPtr(unsigned id, const shared_ptr<Layer>& layer, bool changed,
                                        const shared_ptr<DocumentData>& document, int code)
{
    if (!document)
        return;
    m_sceneGraph->UpdateLayersPtr(id, layer.get(), changed, document, code);
}

void SceneGraphAdapter::UpdateInitLayerPtr()
{
    m_sceneGraph->UpdateInitLayerPtr();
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
                                      return r.type == ttLayer && r.id == 0;
                                  }),
                   requests.end());
}

} // namespace Document
} // namespace Ombri
