// The workspace's share of the view work: the forwarders to the view side, the
// visible channels, the pyramid being worked on, the compositor's pan and zoom
// hints, and turning thumbnail requests into jobs of the thumbnail renderer.

#include <set>

#include "datastorage/planes/PixelPlane.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/Selection.h"
#include "document/ShapesLayer.h"
#include "workspace/SceneGraph.h"
#include "workspace/ThumbnailThread.h"
#include "workspace/WorkSpace.h"
#include "workspace/WorkSpaceSceneGraph.h"

namespace Ombri {
namespace Document {

// The old side is detached while it still exists, because the move assignment then destroys it.
// The new one is stored before Attach runs, so a call back into the workspace from there already
// reaches it through viewSide(). A null pointer leaves the workspace without a view side.
void WorkSpace::SetViewSide(std::unique_ptr<WorkSpaceView> view)
{
    if (m_view)
        m_view->Detach();
    m_view = std::move(view);
    if (m_view)
        m_view->Attach(this);
}

// With no view side the window is not remembered: a side installed later learns nothing of this
// call. The same holds for the plain forwarders below.
void WorkSpace::SetImageWindow(DataView::ImageWindow* window)
{
    if (m_view)
        m_view->SetImageWindow(window);
}

void WorkSpace::SetNavigator(DataView::Navigator* navigator)
{
    if (m_view)
        m_view->SetNavigator(navigator);
}

void WorkSpace::SetTool(const SmartPtr<WorkSpaceTool>& tool)
{
    if (m_view)
        m_view->SetTool(tool);
}

void WorkSpace::SetToolToImageWindow(const WorkSpaceTool* tool, DataView::ImageWindow* window)
{
    if (m_view)
        m_view->SetToolToImageWindow(tool, window);
}

void WorkSpace::SetFilter(const SmartPtr<WorkSpaceFilter>& filter)
{
    if (m_view)
        m_view->SetFilter(filter);
}

void WorkSpace::SetFilterToImageWindow(const WorkSpaceFilter* filter, DataView::ImageWindow* window)
{
    if (m_view)
        m_view->SetFilterToImageWindow(filter, window);
}

void WorkSpace::DPI_ToImageWindow()
{
    if (m_view)
        m_view->DPI_ToImageWindow();
}

void WorkSpace::GuidesToImageWindow()
{
    if (m_view)
        m_view->GuidesToImageWindow();
}

void WorkSpace::SnapLayersToImageWindow()
{
    // A default-constructed ActiveLayers names no layers to leave out.
    SnapLayersToImageWindow(ActiveLayers());
}

void WorkSpace::SnapLayersToImageWindow(const ActiveLayers& leaveOut)
{
    if (m_view)
        m_view->SnapLayersToImageWindow(leaveOut);
}

void WorkSpace::InitDrawModeFromWorkingChannels()
{
    if (m_view)
        m_view->InitDrawModeFromWorkingChannels();
}

void WorkSpace::ConnectSelectionPyramid()
{
    if (m_view)
        m_view->ConnectSelectionPyramid();
}

void WorkSpace::ConnectExtraDrawPyramid()
{
    if (m_view)
        m_view->ConnectExtraDrawPyramid();
}

void WorkSpace::ImageWindowEffectSchemeChanged(int effect)
{
    if (m_view)
        m_view->ImageWindowEffectSchemeChanged(effect);
}

void WorkSpace::ImageWindowSetBaseImage()
{
    if (m_view)
        m_view->ImageWindowSetBaseImage();
}

// The compositor hears of the zoom directly only when no view side is installed; otherwise the
// view side gets the call and nothing is passed on from here.
void WorkSpace::ImageWindowZoomed(double imageZoom)
{
    if (m_view)
        m_view->ImageWindowZoomed(imageZoom);
    else if (m_sceneGraph)
        m_sceneGraph->ViewportZoomed(imageZoom);
}

void WorkSpace::ImageWindowMoved(const PointT<double>&)
{
    if (m_sceneGraph)
        m_sceneGraph->ViewportPanned();
}

// A new viewport size is reported to the compositor as a pan, since the hint carries no values and
// both change which part of the image is shown.
void WorkSpace::ImageWindowSized(const SizeT<int>&)
{
    if (m_sceneGraph)
        m_sceneGraph->ViewportPanned();
}

// Derives the visible set from the working channels: their colours, their auxiliary channels and
// always alpha. In the early-return cases the previous set stays as it is.
void WorkSpace::NormalizeVisibleChannels(bool)
{
    using DataStorage::Channel;
    using DataStorage::ChannelSet;
    if (!m_document || !m_sceneGraph || m_sceneGraph->State() == 1)
        return;
    const ChannelSet working = m_sceneGraph->WorkingChannels();
    ChannelSet colour = working.filter(DataStorage::cfColor);
    if (colour.isEmpty()) {
        // An extra channel is worked on: the colour shown beside it stays what it
        // was while it still fits the composite, else the document's colours.
        const ChannelSet shown = m_visibleChannels.filter(DataStorage::cfColor);
        // Compares the colour space the shown channels belong to, not the sets themselves, so
        // showing only some of the document's colours can survive. After a change of the
        // document's colour space the test fails and the fallback below applies.
        if (!shown.isEmpty() && shown.incompleteColorSpace() == m_document->channelSet().colorSpace())
            colour = shown;
        if (colour.isEmpty())
            colour = m_document->channelSet().filter(DataStorage::cfColor);
    }
    ChannelSet visible = colour | working.filter(DataStorage::cfAuxiliary);
    // Alpha is added even when it is not among the working channels.
    visible.addChannel(Channel::Alpha);
    m_visibleChannels = visible;
}

DataStorage::DataPyramid* WorkSpace::SG_ActivePyramid(int mode)
{
    if (!m_sceneGraph)
        return nullptr;
    // Validation comes before the pyramid is fetched, so the pointer returned is the one in force
    // afterwards. Mode 0 takes the pyramid as it stands, possibly with dirty parts.
    if (mode != 0)
        m_sceneGraph->Validate(mode);
    return m_sceneGraph->ExtraMode() == 1 ? m_sceneGraph->DisplayPyramid() : m_sceneGraph->ExtraPyramid();
}

namespace {

// What GenerateThumbnails does with one request.
enum eRequestFate { rfDrop, rfDefer, rfHand, rfReady };

} // namespace

// Empties the compositor's request list and gives each request one fate: dropped, put back for a
// later call, handed to the thumbnail renderer, or reported ready at once because there is nothing
// to render. dvThumbnailsPending ends up set exactly when requests remain in the list.
void WorkSpace::GenerateThumbnails(const DocumentData* forDoc)
{
    std::vector<SGThumbnailRequest>* list = m_sceneGraph ? m_sceneGraph->ThumbnailRequests() : nullptr;
    if (!list || list->empty()) {
        m_deferredView &= ~dvThumbnailsPending;
        return;
    }
    std::vector<SGThumbnailRequest> requests;
    // The swap leaves the compositor an empty list, so a request added during the loop cannot
    // invalidate the iteration; it is merged back in at the end.
    requests.swap(*list);
    // The caches are the worker's while a job is handed over or running (the
    // hand-over flag, then the pass count); not JobInProcessing(), which is still
    // true in the final report, whose Validated would then leave them waiting
    // with no validation to follow.
    const bool cacheState = m_sceneGraph->State() != 1;
    const bool workerOwnsCaches = m_sceneGraph->JobHandedOverOrRunning();
    std::vector<SGThumbnailRequest> deferred;
    std::set<const DocumentData*> deferredDocuments;
    // Makes the order of the list matter for document thumbnails. A request for an older state is
    // dropped when it comes before the first request for forDoc, but put back when it comes after
    // one.
    bool seenCurrent = false;
    bool handed = false;
    struct Ready {
        eThumbnailType type;
        unsigned id;
    };
    std::vector<Ready> ready;

    for (const SGThumbnailRequest& r : requests) {
        // The QPointer is null once that document state was deleted; the request then disappears
        // with it.
        const DocumentData* document = r.document.data();
        if (!document)
            continue;
        const bool current = document == forDoc;
        if (current)
            seenCurrent = true;
        // The compositor's caches show forDoc only, so a request for another state must not read
        // them and falls back on that state's own data.
        const bool mayCache = current && cacheState;
        Detail::ThumbnailRequest job;
        job.type = r.type;
        job.document = const_cast<DocumentData*>(document);
        eRequestFate fate = rfDrop;
        const bool sameDocDeferred = deferredDocuments.count(document) != 0;

        // The compositor's cache as the source: tsNone when it has none for the
        // request (the document's own data is used then).
        auto fromCache = [&](const QObject* object) -> eThumbnailSource {
            job.object = const_cast<QObject*>(object);
            DataStorage::PixelPlane plane;
            const eThumbnailSource source = m_sceneGraph->CachedThumbnailSource(r.type, r.id, plane);
            if (source == tsPlane) {
                if (plane.size.width <= 0 || plane.size.height <= 0)
                    return tsEmpty;
                // A cached plane covers the whole document, perhaps at a coarser level, so its own
                // size serves as the document size. An 800x600 document cached at 400x300 gives
                // offset (0, 0) and documentSize 400x300.
                job.plane = plane;
                job.offset = PointT<int>(0, 0);
                job.documentSize = plane.size;
            }
            return source;
        };
        auto cacheFate = [](eThumbnailSource source) { return source == tsEmpty ? rfReady : rfHand; };
        // A channel of the document's own data placed at its offset.
        auto fromChannel = [&](const SharedPtr<DataStorage::DataChannel>& channel, DataStorage::Channel id,
                               const PointT<int>& offset) -> eRequestFate {
            if (!channel || channel->size().width <= 0 || channel->size().height <= 0)
                return rfReady;
            job.plane = DataStorage::PixelPlane();
            job.plane.size = channel->size();
            job.plane.addChannel(id, *channel);
            job.offset = offset;
            // Here the plane may cover only part of the document. A 100x50 mask at (10, 20) in an
            // 800x600 document gives a 100x50 plane, offset (10, 20) and documentSize 800x600.
            job.documentSize = document->size();
            return rfHand;
        };

        if (r.type == ttSelection) {
            const Selection* selection = document->GetSelection(r.id, false).get();
            if (!selection)
                continue;
            selection->UpdateThumbnail(QImage(), QString());
            job.object = const_cast<Selection*>(selection);
            eThumbnailSource source = tsNone;
            // Ownership is tested before fromCache, which must not touch the caches while the
            // worker has them. Requests for other states skip this test and can be served while
            // the worker runs.
            if (mayCache && workerOwnsCaches)
                fate = rfDefer;
            else if (mayCache && (source = fromCache(selection)) != tsNone)
                fate = cacheFate(source);
            else if (sameDocDeferred)
                fate = rfDefer;
            else
                fate = fromChannel(selection->Raster(), DataStorage::Channel::Selection, selection->offset());
        } else if (r.id != 0) {
            const Layer* layer = document->GetLayer(r.id).get();
            if (!layer)
                continue;
            const bool mask = r.type == ttMask;
            const eLayerType kind = layer->GetLayerType();
            // Contents thumbnails exist for raster and shapes layers only, while a mask is
            // accepted on a layer of any kind.
            if (!mask && kind != ltRaster && kind != ltShapes)
                continue;
            layer->UpdateThumbnail(QImage(), mask, QString());
            job.object = const_cast<Layer*>(layer);
            eThumbnailSource source = tsNone;
            if (mayCache && workerOwnsCaches) {
                fate = rfDefer;
            } else if (mayCache && (source = fromCache(layer)) != tsNone) {
                fate = cacheFate(source);
            } else if (sameDocDeferred) {
                // Once one request of a document state was put back, its later ones that found no
                // cache wait too instead of using the document's own data.
                fate = rfDefer;
            } else if (mask) {
                fate = fromChannel(layer->mask(), DataStorage::Channel::Mask, layer->maskOffset());
            } else {
                // A layer that is not a RasterLayer, or has no plane, has no pixels of its own
                // here and ends as ready without a job.
                const auto* raster = dynamic_cast<const RasterLayer*>(layer);
                const DataStorage::PixelPlane* plane = raster && raster->plane() ? raster->plane().constData() : nullptr;
                if (!plane || plane->size.width <= 0 || plane->size.height <= 0) {
                    fate = rfReady;
                } else {
                    job.plane = *plane;
                    job.offset = layer->offset();
                    job.documentSize = document->size();
                    fate = rfHand;
                }
            }
        } else {
            const LayerGroup* root = document->root().get();
            if (!root)
                continue;
            root->UpdateThumbnail(QImage(), false, QString());
            job.object = const_cast<LayerGroup*>(root);
            eThumbnailSource source = tsNone;
            // The composite has no copy in the document's own data, so without a usable cache the
            // request can only wait or be dropped.
            if (mayCache && workerOwnsCaches)
                fate = rfDefer;
            else if (mayCache && (source = fromCache(root)) != tsNone)
                fate = cacheFate(source);
            else
                fate = seenCurrent ? rfDefer : rfDrop;
        }

        switch (fate) {
        case rfDrop:
            break;
        case rfDefer:
            deferred.push_back(r);
            deferredDocuments.insert(document);
            break;
        case rfReady:
            ready.push_back({r.type, r.id});
            break;
        case rfHand:
            m_thumbnails->FillJobData(&job);
            handed = true;
            break;
        }
    }

    // Requests made while the list was out of the compositor's hands stay too.
    for (const SGThumbnailRequest& r : *list)
        deferred.push_back(r);
    // Requests put back come first, then those that arrived during the loop.
    list->swap(deferred);
    if (list->empty())
        m_deferredView &= ~dvThumbnailsPending;
    else
        m_deferredView |= dvThumbnailsPending;
    // The renderer is enabled once, after all jobs have been filled in.
    if (handed)
        m_thumbnails->SetEnableJobContext(true);
    // Emitted last, when the list and the pending flag are final, so a slot that calls back into
    // the workspace finds them consistent. Thumbnails handed to the renderer are not announced
    // here.
    for (const Ready& r : ready)
        emit ThumbnailReady(r.type, int(r.id));
}

} // namespace Document
} // namespace Ombri
