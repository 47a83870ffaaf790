#pragma once
// The open document as the application sees it: the current document state, its
// undo tree, the compositor that shows it and the thumbnail renderer. Every change
// runs in a transaction: BeginTransaction, rwDocument (the caller detaches what it
// writes), then Commit, which makes an undo step, or Rollback. Listeners hear what
// changed through WorkSpaceChanges. GUI thread only.
//
// The view side (image window, navigator, tools, guides, filters) lies above
// this library: it is installed through SetViewSide (WorkSpaceView.h), and the
// calls below that need it do nothing while none is installed.

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/RefCounted.h"
#include "datastorage/core/Region.h"
#include "document/ActiveLayers.h"
#include "document/DocumentData.h"
#include "document/LayerTypes.h"
#include "workspace/UndoRedoTree.h"
#include "workspace/WorkSpaceView.h"

namespace Ombri {
namespace DataStorage {
class DataPyramid;
}
namespace Document {

class WorkSpaceSceneGraph;
class WorkSpaceTool;
class WorkSpaceFilter;
class WorkSpaceViewSide;
namespace Detail {
class ThumbnailThread;
}

// Busy modes pushed by transactions and jobs. Bit 0 gives a mode priority over
// those above it; 0x20 is no mode but asks BeginTransaction to merge the step
// into the previous one of the same name.
enum eBusyMode : int {
    bmNone = 0,
    bmGuides = 5,
    bmFilterJob = 6,
    bmFilterJobBlocking = 10,
    bmLayerProperties = 18,
    bmMergeFlag = 0x20,
};

enum eWorkSpaceChanges : int {
    wscRebuildTree = 0x1,
    wscResetCaches = 0x2,
    wscWorkingChannels = 0x4,
    wscActiveSelection = 0x8,
    wscDocumentReplaced = 0x10,
    wscShapes = 0x40,
    wscBlendOptions = 0x80,
    wscCommitted = 0x4000,
    wscActiveGroup = 0x8000,
    wscRolledBack = 0x10000,
    wscAnnounced = 0x20000,
    wscRemoveFilter = 0x40000,
    wscRepointOnly = 0x80000,
    wscFlush = 0x100000,
    wscApplyNow = 0x200000,
    wscToolsOnly = 0x400000,
    wscResolution = 0x800000,
    wscGuides = 0x1000000,
};
Q_DECLARE_FLAGS(WorkSpaceChangesFlags, eWorkSpaceChanges)

class WorkSpace : public QObject, public RefCounted<SingleThreadedLocks> {
    Q_OBJECT
public:
    // The scene graph is owned; without one the document side works alone.
    explicit WorkSpace(std::unique_ptr<WorkSpaceSceneGraph> sceneGraph = nullptr);
    ~WorkSpace() override;

    // Document access
    const shared_ptr<DocumentData>& document() const { return m_document; }
    // Only inside a transaction; outside one the program stops.
    shared_ptr<DocumentData>& rwDocument();
    // Detaches the document, the groups on the way and the layer; an empty pointer
    // when the document has no such layer.
    shared_ptr<Layer>& rwGetLayer(shared_ptr<DocumentData>& document, unsigned id, int code);
    template <class T>
    shared_ptr<T> rwGet(shared_ptr<DocumentData>& document, unsigned id, int code)
    {
        return rwGetLayer(document, id, code).template cast<T>();
    }
    void UpdateLayersPtr(unsigned id, const shared_ptr<Layer>& layer, bool changed,
                         const shared_ptr<DocumentData>& document, int code);
    const DataStorage::PixelPlane& RasterLayerPlane(unsigned id) const;
    void InvalidateLayer(unsigned id, const DataStorage::ChannelSet& channels,
                         const Ombri::Detail::tRegion<int>& region, bool bounds);
    // Forwards to the compositor; without a channel set the layer's blend channels.
    void InvalidateLayerEffects(unsigned id, int effect);
    void InvalidateLayerEffects(unsigned id, int effect, const DataStorage::ChannelSet& channels);
    DataStorage::ChannelSet WorkingChannels() const;
    // The compositor's display pyramid, validated first with mode unless it is 0
    // (1: the full-size composite at once); null without a compositor.
    DataStorage::DataPyramid* SG_DataPyramid(int mode);
    void SetGenerateThumbnail(bool generate);
    WorkSpaceSceneGraph* sceneGraph() const { return m_sceneGraph.get(); }
    Detail::ThumbnailThread* thumbnailThread() const { return m_thumbnails.get(); }

    // The selection state the user works with; written into the document at commit.
    const ActiveLayers& activeLayers() const { return m_selection.activeLayers; }
    void SetActiveLayers(const ActiveLayers& layers) { m_selection.activeLayers = layers; }
    unsigned activeSelection() const { return m_selection.activeSelection; }
    void SetActiveSelection(unsigned id) { m_selection.activeSelection = id; }

    // Transactions
    void BeginTransaction(const QString& name, const QString& text, int mode);
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_undoTree.InTransaction(); }
    int BusyMode() const;
    void EmitWorkSpaceBusy(bool push, int mode);
    const std::vector<int>& busyModes() const { return m_busyModes; }

    // Undo
    int CreateIsolationGroup(const QString& name, const QString& text, const char* groupName,
                             UndoRedo::eIsolationSyncMode mode);
    void EndIsolationGroup(int id, bool keep);
    void UseUndoPosition();
    UndoRedoTree& undoTree() { return m_undoTree; }
    const UndoRedoTree& undoTree() const { return m_undoTree; }
    void GetSnapshots(snapshots_t& list);
    void SetDocuments(const snapshots_t& list, const QString& name, bool unchanged);
    const QString& documentName() const { return m_documentName; }
    const DocumentData* unchangedDocument() const { return m_unchangedDocument; }
    const DocumentData* savedDocument() const { return m_savedDocument; }
    QString NextLayerName(eLayerType kind) const;
    void SendWorkSpaceChanges(WorkSpaceChangesFlags changes);
    int pendingChanges() const { return m_pendingChanges; }
    int deferredViewWork() const { return m_deferredView; }

    // Bits of the deferred view work.
    enum { dvDrawMode = 1, dvSelectionPyramid = 2, dvThumbnailsPending = 0x10 };

    // The view side (owned); installed once, before views are bound.
    void SetViewSide(std::unique_ptr<WorkSpaceView> view);
    WorkSpaceView* viewSide() const { return m_view.get(); }
    DataView::ImageWindow* ImageWindow() const { return m_view ? m_view->ImageWindow() : nullptr; }
    DataView::Navigator* Navigator() const { return m_view ? m_view->Navigator() : nullptr; }
    void SetImageWindow(DataView::ImageWindow* window);
    void SetNavigator(DataView::Navigator* navigator);
    void SetTool(const SmartPtr<WorkSpaceTool>& tool);
    void SetToolToImageWindow(const WorkSpaceTool* tool, DataView::ImageWindow* window);
    void SetFilter(const SmartPtr<WorkSpaceFilter>& filter);
    void SetFilterToImageWindow(const WorkSpaceFilter* filter, DataView::ImageWindow* window);
    WorkSpaceTool* tool() const { return m_tool; }
    WorkSpaceFilter* filter() const { return m_filter; }
    void DPI_ToImageWindow();
    void GuidesToImageWindow();
    void SnapLayersToImageWindow();
    void SnapLayersToImageWindow(const ActiveLayers& leaveOut);
    void NormalizeVisibleChannels(bool force);
    void InitDrawModeFromWorkingChannels();
    void ConnectSelectionPyramid();
    void ConnectExtraDrawPyramid();
    const DataStorage::ChannelSet& visibleChannels() const { return m_visibleChannels; }
    int extraDrawMode() const { return m_extraDrawMode; }
    int selectionDrawEffect() const { return m_selectionDrawEffect; }
    // The pyramid being worked on: the display pyramid in the composite-only
    // extra mode, else the extra pyramid; validated first unless mode is 0.
    DataStorage::DataPyramid* SG_ActivePyramid(int mode);
    // Turns the compositor's thumbnail requests into jobs of the thumbnail
    // renderer; forDoc is the document state just validated or committed.
    void GenerateThumbnails(const DocumentData* forDoc);
    // The image window painted its first frame of the document, or the view side
    // stopped waiting for it: the thumbnails SG_Validated held back are made now.
    void FirstFrameShown();
    bool thumbnailsHeld() const { return m_thumbnailsHeld; }

signals:
    void WorkSpaceBusyChanged();
    void ThumbnailReady(int type, int id);
    void WorkSpaceChanges(int changes);

public slots:
    void EmitRemove_NIG_Filter();
    void SG_Validated(const Ombri::Document::DocumentData* forDoc);
    void SignalFromThumbnailThread(int tag, const void* userData);
    void ImageWindowEffectSchemeChanged(int effect);
    void ImageWindowSetBaseImage();
    void ImageWindowZoomed(double imageZoom);
    void ImageWindowMoved(const PointT<double>& imagePivot);
    void ImageWindowSized(const SizeT<int>& viewportSize);

private:
    friend class WorkSpaceViewSide;

    struct SelectionState {
        ActiveLayers activeLayers;
        unsigned activeSelection = 0;
        DocumentData::IdSetMap idSetMap;
        int serial = 0;
    };

    void copySelectionFrom(const DocumentData* document);
    bool selectionDiffers(const DocumentData* document) const;
    void writeSelectionInto(const shared_ptr<DocumentData>& document) const;
    // Pops the exact mode a transaction pushed (0 included), not the top.
    void popTransactionMode();
    int rollbackChanges(const DocumentData* before, const DocumentData* after) const;
    void applyViewChanges(int changes);
    static QString nextLayerName(const DocumentData* document, eLayerType kind);

    shared_ptr<DocumentData> m_document;
    const DocumentData* m_unchangedDocument = nullptr;
    const DocumentData* m_announcedDocument = nullptr;
    const DocumentData* m_savedDocument = nullptr;
    QString m_documentName;
    SelectionState m_selection;
    UndoRedoTree m_undoTree;
    int m_lastActiveGroupId = 0;
    std::vector<int> m_busyModes;
    int m_transactionMode = 0;
    bool m_switching = false;
    int m_pendingChanges = 0;
    int m_deferredView = 0;
    // SG_Validated left the thumbnails to the first frame (HoldsForFirstFrame),
    // for this validated state.
    bool m_thumbnailsHeld = false;
    QPointer<DocumentData> m_thumbnailsHeldFor;
    // The view side's state (the views themselves are the view side's).
    DataStorage::ChannelSet m_visibleChannels;
    int m_selectionDrawEffect = 8;
    int m_extraDrawMode = 4;
    WorkSpaceTool* m_tool = nullptr;
    WorkSpaceFilter* m_filter = nullptr;
    std::unique_ptr<WorkSpaceSceneGraph> m_sceneGraph;
    std::unique_ptr<Detail::ThumbnailThread> m_thumbnails;
    std::unique_ptr<WorkSpaceView> m_view;
};

} // namespace Document
} // namespace Ombri

Q_DECLARE_OPERATORS_FOR_FLAGS(Ombri::Document::WorkSpaceChangesFlags)
