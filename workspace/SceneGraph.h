#pragma once
// The compositor: mirrors the layer tree of the current document state with a
// tree of nodes, keeps a multi-resolution composite of the visible layers and
// brings the display pyramid that the image view shows up to date, lazily: only
// the level of the current zoom, the visible part first, on its own worker.
//
// Threads. Everything here runs on the GUI thread except EvalJob, which runs on
// the worker (or on the caller for a synchronous validation). The GUI thread
// changes nodes, composite and job fields only while no job with passes to run is
// in processing, or after disabling the job context (which waits for the job).
// A request is written to pending fields (DoFillJobData, under the worker's
// mutex) and moved to the working fields by PrepareJobData on the worker; EvalJob
// reads only the working fields, so a new request never changes a running job.
// The stop word, pending requests, pass count and second-pass flag are atomics.

#include <QObject>
#include <QPointer>

#include <atomic>
#include <vector>

#include "datastorage/planes/DataPyramid.h"
#include "document/Selection.h"
#include "workspace/SceneGraphNodes.h"
#include "workspace/WorkJobContext.h"
#include "workspace/WorkSpaceSceneGraph.h"

namespace Ombri {
namespace Document {
struct ActiveLayers;
class ImageView;
class Selection;

// Arguments of cSceneGraph::BuildTree.
enum eSGBuldMode { sgbmRebuild = 1, sgbmResetCaches = 2, sgbmRelink = 4, sgbmForgetRoot = 8 };
// Arguments of cSceneGraph::Validate.
enum eSGValidationMode { sgvmAsync = 0, sgvmSync = 1 };

namespace Detail {

class cSceneGraph : public QObject, public WorkJobContext {
    Q_OBJECT
public:
    using ThumbnailRequest = SGThumbnailRequest;

    explicit cSceneGraph(QObject* parent = nullptr);
    ~cSceneGraph() override;

    void Clear();
    // Makes the node tree follow a document state. Returns 4 when the working
    // channels changed, 8 when an active selection appeared or vanished.
    int BuildTree(const shared_ptr<DocumentData>& document, unsigned activeSelectionId, const ActiveLayers& active,
                  int mode);
    void UpdateDocumentPtr(const shared_ptr<DocumentData>& document);
    void UpdateLayersPtr(unsigned layerId, const Layer* layer, bool parents, const shared_ptr<DocumentData>& document,
                         int code);
    void UpdateInitLayerPtr();
    cBaseNodeSG* LayerNode(unsigned layerId) const;
    int SetActiveLayer(const Layer* layer, int focus);
    // Returns 8 when an active selection appeared or vanished, else 0.
    int SetActiveSelection(const Selection* selection);
    bool SetWorkingChannels(const ChannelSet& channels);
    void InvalidateLayer(unsigned layerId, const ChannelSet& channels, const Region& region);
    void InvalidateLayerEffects(unsigned layerId, int priority, const ChannelSet& channels);
    void SetImageViewport(ImageView* view) { m_imageView = view; }
    void SetNavigatorViewport(ImageView* view) { m_navigatorView = view; }
    int DrawExtraMode() const;
    void GenLayersThumbnail(const DocumentData* document, unsigned layerId, int code);
    void GenOthersThumbnail(eThumbnailType type, const DocumentData* document, unsigned id);
    void AddThumbnailInfo(eThumbnailType type, const DocumentData* document, unsigned id);

    // Workspace accessors.
    DataStorage::DataPyramid& displayPyramid() { return m_display; }
    // One Alpha channel, 8-bit: the active layer's mask or alpha (extra mode 2) or
    // the active selection (extra mode 3), brought up to date by Validate.
    DataStorage::DataPyramid& extraPyramid() { return m_extra; }
    const RectT<int>& extraBounds() const { return m_extraBounds; }
    const Region& extraDirty() const { return m_extraDirty; }
    // One Selection channel, 8-bit: the active selection, brought up to date by Validate.
    DataStorage::DataPyramid& selectionPyramid() { return m_selection; }
    const RectT<int>& selectionBounds() const { return m_selectionBounds; }
    const Region& selectionDirty() const { return m_selectionDirty; }
    unsigned activeSelectionId() const { return m_activeSelectionId; }
    const PyramidPP& composite() const { return m_composite; }
    const std::vector<cBaseNodeSG::Ptr>& nodes() const { return m_nodes; }
    int extraMode() const { return m_extraMode; }
    const ChannelSet& workingChannels() const { return m_working; }
    bool generateThumbnails() const { return m_generateThumbnails; }
    void SetGenerateThumbnails(bool on) { m_generateThumbnails = on; }
    const std::vector<ThumbnailRequest>& thumbnailRequests() const { return m_thumbnails; }
    std::vector<ThumbnailRequest>& rwThumbnailRequests() { return m_thumbnails; }
    int state() const { return m_state; }
    // A request is handed over to the worker or its job is running.
    bool jobHandedOverOrRunning() const { return jobBusy(); }
    // The document state last built or updated; null when none or deleted.
    const DocumentData* document() const { return m_document.data(); }
    int jobLevel() const { return m_jobLevel; }
    const DocumentData* validatedDocument() const { return m_validatedDoc; }

    void SetEnableJobContext(bool enable) override;

public slots:
    void Validate(int mode);
    void Validate() { Validate(sgvmAsync); }
    void ViewportZoomed(double scale);
    void ViewportPanned();
    // Virtual so that a test can watch the reports go by.
    virtual void SignalFromWorkThread(int pass, const void* dirty);

signals:
    void DeferredValidate();
    void Validated(const Ombri::Document::DocumentData* document);

protected:
    void DoFillJobData(const void* data) override;
    bool PrepareJobData() override;
    void EvalJob() override;

private:
    void RequestValidation();
    int InitCaches(const PixelFormat& format, const SizeT<int>& size, const SmartPtr<CMM::cProfile>& profile,
                   std::vector<cBaseNodeSG::Ptr>* oldNodes);
    bool internalSetWorkingChannels(const ChannelSet& wanted);
    void FallBackToComposite();
    bool compositeMatchesDisplay() const;
    // A job with passes to run is in the worker's hands.
    bool jobRunning() const;
    // As jobRunning, or a request is handed over and the worker has not taken it
    // yet: a new request then waits for that job instead of starting another.
    bool jobBusy() const;
    RectT<int> PriorityRect(int level) const;
    void InvalidateComposite();
    int InitSelection(const SizeT<int>& size, const Selection* previous);
    void RestoreSelectionDirty(const Selection* previous);
    void PrepareExtraPyramid();
    void ExtraDirtyWhole();
    // Validation steps for the selection and extra pyramids; `changedAlpha` and
    // `changedMask` are what the active layer's node reported during UpdateDirty.
    void ValidateSelection();
    void ValidateExtra(const Region& changedAlpha, const Region& changedMask);

    const LayerGroup* m_treeRoot = nullptr;
    std::vector<cBaseNodeSG::Ptr> m_nodes;
    unsigned m_activeLayerId = 0;
    QPointer<Layer> m_activeLayer;
    ChannelSet m_working;
    int m_extraMode = 1;
    QPointer<DocumentData> m_document;
    int m_state = 0;
    bool m_posted = false;
    PyramidPP m_composite;
    // What the GUI thread compares of the composite (its base size, pixel
    // format and profile), kept apart from the planes: a running job exchanges
    // the contents of the composite's channels, their sample type among them,
    // so the GUI reads none of the composite while a job may run. Set where the
    // composite is laid out or given a profile, with the job stopped.
    struct CompositeShape {
        SizeT<int> size;
        PixelFormat format;
        const CMM::cProfile* profile = nullptr;
    };
    CompositeShape m_compositeShape;
    void recordCompositeShape();
    std::vector<RectT<int>> m_contentBounds;
    DataStorage::DataPyramid m_display;
    ImageView* m_imageView = nullptr;
    ImageView* m_navigatorView = nullptr;
    const DocumentData* m_validatedDoc = nullptr;
    const LayerGroup* m_validatedRoot = nullptr;
    int m_extraDrawModes[3] = {4, 0, 1};
    bool m_async = false;
    std::atomic<int> m_stop{0};
    std::atomic<int> m_pendingRequests{0};
    std::atomic<int> m_passCount{-1};
    std::atomic<bool> m_secondPass{false};
    int m_forcedLevel = -1;
    // Pending request, written by DoFillJobData under the worker's mutex.
    int m_fillLevel = 0;
    RectT<int> m_fillPriority;
    int m_fillPasses = 0;
    QPointer<DocumentData> m_fillDocument;
    std::atomic<bool> m_fillReady{false};
    // Working fields: EvalJob alone reads them while a job runs.
    int m_jobLevel = 0;
    RectT<int> m_priority;
    int m_jobPasses = 0;
    QPointer<DocumentData> m_jobDocument;
    // Copied on the GUI thread during each report while the worker stands still.
    ChannelsDirty m_panDirty;
    int m_panLevel = -1;
    bool m_panSecondPass = false;
    unsigned m_activeSelectionId = 0;
    QPointer<Selection> m_activeSelection;
    Region m_selectionDirty;
    RectT<int> m_selectionBounds;
    DataStorage::DataPyramid m_selection;
    PixelPlane m_selectionPlane;
    Region m_extraDirty;
    RectT<int> m_extraBounds;
    DataStorage::DataPyramid m_extra;
    PixelPlane m_extraPlane;
    cBaseNodeSG::Buffers m_buffers;
    bool m_generateThumbnails = true;
    std::vector<ThumbnailRequest> m_thumbnails;
};

} // namespace Detail
} // namespace Document
} // namespace Ombri
