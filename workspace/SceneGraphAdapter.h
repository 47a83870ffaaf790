#pragma once
// The compositor as the workspace drives it: WorkSpaceSceneGraph over the
// compositor's own class, which it owns. The workspace takes one of these at
// construction; the image view and the zoom and pan slots are reached through
// sceneGraph().

#include <memory>

#include "workspace/SceneGraph.h"
#include "workspace/WorkSpaceSceneGraph.h"

namespace Ombri {
namespace Document {

class SceneGraphAdapter : public WorkSpaceSceneGraph {
public:
    // Without an argument a compositor of its own is made; a test may hand in one
    // of a derived class to watch the reports.
    explicit SceneGraphAdapter(std::unique_ptr<Detail::cSceneGraph> sceneGraph = nullptr);
    ~SceneGraphAdapter() override;

    Detail::cSceneGraph& sceneGraph() { return *m_sceneGraph; }
    const Detail::cSceneGraph& sceneGraph() const { return *m_sceneGraph; }

    void StopJobContext() override;
    void WaitEndProcessing(bool excludeUserInput) override;
    void Clear() override;
    int BuildTree(const shared_ptr<DocumentData>& document, unsigned activeSelection, const ActiveLayers& active,
                  int mode) override;
    void UpdateLayersPtr(unsigned id, const shared_ptr<Layer>& layer, bool changed,
                         const shared_ptr<DocumentData>& document, int code) override;
    void UpdateInitLayerPtr() override;
    void UpdateDocumentPtr(const shared_ptr<DocumentData>& document) override;
    void InvalidateLayer(unsigned id, const DataStorage::ChannelSet& channels,
                         const Ombri::Detail::tRegion<int>& region) override;
    void InvalidateLayerEffects(unsigned id, int effect, const DataStorage::ChannelSet& channels) override;
    void Validate(int mode) override;
    DataStorage::DataPyramid* DisplayPyramid() override;
    QObject* ValidationNotifier() override;
    bool IsValid() const override;
    DataStorage::ChannelSet WorkingChannels() const override;
    void SetWorkingChannels(const DataStorage::ChannelSet& channels) override;
    void SetActiveLayer(unsigned id, int focus) override;
    bool GenerateThumbnail() const override;
    void SetGenerateThumbnail(bool generate) override;
    void GenLayersThumbnail(const DocumentData* document, unsigned id, int code) override;
    bool HasThumbnailRequests() const override;
    void ClearThumbnailRequests() override;
    void DropDocumentThumbnailRequests() override;
    void SetImageViewport(ImageView* view) override;
    void SetNavigatorViewport(ImageView* view) override;
    int DrawExtraMode() const override;
    int ExtraMode() const override;
    DataStorage::DataPyramid* SelectionPyramid() override;
    DataStorage::DataPyramid* ExtraPyramid() override;
    int State() const override;
    void ViewportZoomed(double scale) override;
    void ViewportPanned() override;
    std::vector<SGThumbnailRequest>* ThumbnailRequests() override;
    eThumbnailSource CachedThumbnailSource(eThumbnailType type, unsigned id, DataStorage::PixelPlane& plane) override;
    bool JobHandedOverOrRunning() const override;

private:
    std::unique_ptr<Detail::cSceneGraph> m_sceneGraph;
};

} // namespace Document
} // namespace Ombri
