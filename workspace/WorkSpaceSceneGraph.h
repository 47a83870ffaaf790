#pragma once
// What the workspace asks of the compositor that shows its document: rebuilding
// the node tree for a document state, following layer objects replaced by
// writes, dirty regions, synchronous validation, working channels and thumbnail
// requests. The compositor's own class implements it through SceneGraphAdapter
// (SceneGraphAdapter.h); tests put a recording one in its place.

#include <QPointer>

#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/Region.h"
#include "document/ActiveLayers.h"
#include "document/DocumentData.h"
#include "document/LayerTypes.h"

class QObject;

namespace Ombri {
namespace DataStorage {
class DataPyramid;
class PixelPlane;
}
namespace Document {

class ImageView;

// A thumbnail the compositor was asked for: of the document (type 0, id 0), a
// layer's contents or mask, or a selection.
struct SGThumbnailRequest {
    eThumbnailType type;
    QPointer<DocumentData> document;
    unsigned id;
};

// What CachedThumbnailSource found.
enum eThumbnailSource { tsNone = 0, tsPlane = 1, tsEmpty = 2 };

class WorkSpaceSceneGraph {
public:
    virtual ~WorkSpaceSceneGraph() = default;

    // Job control of the compositor's worker.
    virtual void StopJobContext() = 0;
    virtual void WaitEndProcessing(bool excludeUserInput) = 0;

    // Drops the node tree and every cache.
    virtual void Clear() = 0;
    // Makes the nodes follow a document state; returns 4 when the working channels
    // changed and 8 when an active selection appeared or vanished.
    virtual int BuildTree(const shared_ptr<DocumentData>& document, unsigned activeSelection,
                          const ActiveLayers& active, int mode) = 0;
    virtual void UpdateLayersPtr(unsigned id, const shared_ptr<Layer>& layer, bool changed,
                                 const shared_ptr<DocumentData>& document, int code) = 0;
    virtual void UpdateInitLayerPtr() = 0;
    // The document object was replaced by a detach that kept its contents.
    virtual void UpdateDocumentPtr(const shared_ptr<DocumentData>&) {}
    virtual void InvalidateLayer(unsigned id, const DataStorage::ChannelSet& channels,
                                 const Ombri::Detail::tRegion<int>& region) = 0;
    // Marks what a layer's effects produce dirty (the effect number gives the
    // priority of the effect among the layer's effects).
    virtual void InvalidateLayerEffects(unsigned id, int effect, const DataStorage::ChannelSet& channels) = 0;
    // Validates synchronously (mode 1: the full-size composite).
    virtual void Validate(int mode) = 0;
    // The pyramid the image view shows; null when there is none.
    virtual DataStorage::DataPyramid* DisplayPyramid() = 0;
    // The object that emits Validated(const Ombri::Document::DocumentData*) on the
    // GUI thread when a validation ended; null when nothing reports.
    virtual QObject* ValidationNotifier() = 0;
    // True in the state where every cache is current.
    virtual bool IsValid() const = 0;

    virtual DataStorage::ChannelSet WorkingChannels() const = 0;
    virtual void SetWorkingChannels(const DataStorage::ChannelSet& channels) = 0;
    virtual void SetActiveLayer(unsigned id, int focus) = 0;

    // Thumbnail requests collected while the compositor generates thumbnails.
    virtual bool GenerateThumbnail() const = 0;
    virtual void SetGenerateThumbnail(bool generate) = 0;
    virtual void GenLayersThumbnail(const DocumentData* document, unsigned id, int code) = 0;
    virtual bool HasThumbnailRequests() const = 0;
    virtual void ClearThumbnailRequests() = 0;
    // Drops the requests for the document thumbnail (type 0, id 0).
    virtual void DropDocumentThumbnailRequests() = 0;

    // The view side. The defaults answer as a compositor without views would.
    virtual void SetImageViewport(ImageView*) {}
    virtual void SetNavigatorViewport(ImageView*) {}
    // The viewport's extra draw mode (0 to 5); 4 when no extra is shown.
    virtual int DrawExtraMode() const { return 4; }
    // 1 composite only, 2 a layer's mask or alpha, 3 the selection.
    virtual int ExtraMode() const { return 1; }
    virtual DataStorage::DataPyramid* SelectionPyramid() { return nullptr; }
    virtual DataStorage::DataPyramid* ExtraPyramid() { return nullptr; }
    // 0 empty, 1 built without nodes, 2 nodes without caches, 3 dirty, 4 valid.
    virtual int State() const { return IsValid() ? 4 : 0; }
    virtual void ViewportZoomed(double) {}
    virtual void ViewportPanned() {}
    // The pending thumbnail requests; null when none are kept.
    virtual std::vector<SGThumbnailRequest>* ThumbnailRequests() { return nullptr; }
    // The thumbnail source from the compositor's caches: the document's
    // composite (type 0, id 0), a layer node's source (type 0) or mask cache
    // (type 1), the selection pyramid (type 2, the active selection only). Of a
    // cached pyramid the coarsest level above 0 with nothing left to recompute,
    // else level 0, validated whole. tsNone when there is no such cache.
    virtual eThumbnailSource CachedThumbnailSource(eThumbnailType, unsigned, DataStorage::PixelPlane&)
    {
        return tsNone;
    }
    // A validation job is handed over to the worker or running: the caches are
    // the worker's until the next Validated.
    virtual bool JobHandedOverOrRunning() const { return false; }
};

} // namespace Document
} // namespace Ombri
