/*
 * Connects a workspace's display, extra and selection pyramids to the viewports of an image window
 * and a navigator, and undoes this when either is replaced. Attach must come first, because the
 * binding methods return early while m_ws is null. SetImageWindow then unbinds the previous
 * window, saves the new viewport's mask colour and transparency scheme, and connects the pyramids
 * and the current filter or tool. The saved values are shared state: extra draw modes 2 and 3 put
 * a grey in their place, and leaving those modes or the window puts them back. A frame wait runs
 * alongside: binding a window or replacing the document sets it, and a painted frame, a timeout or
 * a window change ends it.
 */
#include "workspace/view/WorkSpaceViewSide.h"
#include "workspace/view/PropertyPanels.h"

#include <QSignalBlocker>
#include <QWindow>

#include <cmath>

#include "dataview/Assistant.h"
#include "document/LayerGroup.h"
#include "document/MetaDataSection.h"
#include "gpu/FastViewport.h"
#include "gpu/GPUWidget.h"
#include "workspace/WorkSpace.h"
#include "workspace/WorkSpaceSceneGraph.h"
#include "workspace/view/LayersBounds.h"
#include "workspace/view/WorkSpaceFilter.h"
#include "workspace/view/WorkSpaceTool.h"

namespace Ombri {
namespace Document {

using DataStorage::Channel;

namespace {

// Holds the released filter until the event loop runs its deferred deletes:
// a filter may be switched away inside its own report or slot, where it must
// not be destroyed (its job context cannot wait there). Deferred deletion is
// left alone by the nested waits of that report, which a queued call is not.
class FilterReleaseHolder : public QObject {
public:
    explicit FilterReleaseHolder(SmartPtr<WorkSpaceFilter> filter) : m_filter(std::move(filter)) {}

private:
    // Drops its reference when the holder is deleted, which destroys the filter if no other
    // reference is left.
    SmartPtr<WorkSpaceFilter> m_filter;
};

} // namespace

WorkSpaceViewSide::WorkSpaceViewSide()
{
    RegisterPropertyPanels();
    m_frameWait.setSingleShot(true);
    m_frameWait.setInterval(kFirstFrameWaitMs);
    // The timeout and the paint signal share one slot. Whichever comes first clears m_awaitFrame,
    // so the later one returns without effect.
    connect(&m_frameWait, &QTimer::timeout, this, &WorkSpaceViewSide::FirstFramePainted);
}

// Detach writes to the workspace, so a workspace still attached must be alive at this point.
WorkSpaceViewSide::~WorkSpaceViewSide()
{
    if (m_ws)
        Detach();
}

// Binds nothing yet and does not release an earlier workspace, so call Detach before attaching
// another one.
void WorkSpaceViewSide::Attach(WorkSpace* workspace)
{
    m_ws = workspace;
    // Must exist before a window is set: SetImageWindow hands it to the window's assistant, and
    // unbindWindow calls it.
    m_guideTool = std::make_unique<GuideToolWS>(workspace);
}

void WorkSpaceViewSide::Detach()
{
    if (!m_ws)
        return;
    // The workspace is going: nothing held back for a frame is made now.
    m_awaitFrame = false;
    m_frameWait.stop();
    SetFilter(SmartPtr<WorkSpaceFilter>());
    // SetFilter drops the tool too, but it returns at once when no filter is set, so the tool
    // needs a call of its own.
    SetTool(SmartPtr<WorkSpaceTool>());
    SetNavigator(nullptr);
    SetImageWindow(nullptr);
    // Cleared last, because each setter above returns early once m_ws is null and would leave its
    // bindings in place.
    m_ws = nullptr;
}

DataView::DrawEffect WorkSpaceViewSide::ExtraDrawEffect(int mode)
{
    static const DataView::DrawEffect table[6] = {DataView::Mask,   DataView::MaskInverted, DataView::Mask,
                                                  DataView::Mask,   DataView::Direct,       DataView::Direct3Map};
    // Modes 0, 2 and 3 give Mask and mode 1 gives MaskInverted. A mode outside the table, such as
    // -1 or 6, falls back to Direct, the same as mode 4.
    return mode >= 0 && mode < 6 ? table[mode] : DataView::Direct;
}

void WorkSpaceViewSide::restoreSchemes(GPU::FastViewport* viewport)
{
    // Nothing connected to the viewport hears these two writes while the blocker lives.
    const QSignalBlocker blocker(viewport);
    viewport->SetSchemeMaskColor(m_savedMaskColor);
    viewport->SetSchemeTransparent(m_savedScheme);
}

// Requires a workspace. The filter and tool stay set on it, so SetImageWindow can hand them to the
// next window.
void WorkSpaceViewSide::unbindWindow()
{
    DataView::ImageWindow* old = m_window;
    if (!old)
        return;
    // The filter is preferred when both are set, the same choice SetImageWindow makes when it
    // binds them.
    if (m_ws->m_filter)
        old->SetFilter(nullptr);
    else if (m_ws->m_tool)
        old->SetTool(nullptr);
    m_guideTool->UnsetTool();
    old->GetAssistantRW()->SetGuideTool(nullptr);
    GPU::FastViewport* master = old->MasterViewport();
    disconnect(old, nullptr, this, nullptr);
    if (master)
        disconnect(master, nullptr, this, nullptr);
    if (GPU::GPUWidget* gpu = old->GPUWidget())
        disconnect(gpu, nullptr, this, nullptr);
    // Mode 4 makes extraGrey return -1, so no grey of the old window is carried over to the next
    // one.
    m_ws->m_extraDrawMode = 4;
    WorkSpaceSceneGraph* sg = m_ws->sceneGraph();
    if (master) {
        // Gives the window back its own colours, which modes 2 and 3 may have replaced with grey.
        restoreSchemes(master);
        if (sg) {
            // Each pyramid is tested first because not all of them need be connected: the
            // selection pyramid, for one, is connected only once a selection is to be shown.
            for (DataStorage::DataPyramid* p : {sg->SelectionPyramid(), sg->ExtraPyramid(), sg->DisplayPyramid()})
                if (p && master->IsConnected(p))
                    master->Disconnect(p);
        }
    }
    if (sg)
        sg->SetImageViewport(nullptr);
    old->SetNavigator(nullptr);
    m_window = nullptr;
}

// A null window just unbinds the current one. A window that is passed must already have its master
// viewport.
void WorkSpaceViewSide::SetImageWindow(DataView::ImageWindow* window)
{
    if (!m_ws || window == m_window)
        return;
    unbindWindow();
    if (m_awaitFrame) {
        // That window will not paint this document: what waited for it goes now.
        m_awaitFrame = false;
        m_frameWait.stop();
        m_ws->FirstFrameShown();
    }
    if (!window)
        return;
    m_window = window;
    // Queued: what waited for the frame starts once the paint is over.
    if (GPU::GPUWidget* gpu = window->GPUWidget())
        connect(gpu, &GPU::GPUWidget::PaintGPU, this, &WorkSpaceViewSide::FirstFramePainted, Qt::QueuedConnection);
    // Without a document there is no frame to wait for; NotifyChanges sets the flag when a
    // document arrives later.
    if (m_ws->document())
        m_awaitFrame = true;
    connect(window, SIGNAL(EffectSchemeChanged(int)), this, SLOT(ImageWindowEffectSchemeChanged(int)));
    connect(window, SIGNAL(SetBaseImage()), this, SLOT(ImageWindowSetBaseImage()));
    connect(window, SIGNAL(ImageZoomed(double)), this, SLOT(ImageWindowZoomed(double)));
    // Connections made by SIGNAL and SLOT text are matched at run time, so the argument types must
    // be spelled with the full Ombri namespace, just as in the slot declarations.
    connect(window, SIGNAL(ViewportMoved(const Ombri::GPU::DPoint&)), this,
            SLOT(ImageWindowMoved(const Ombri::GPU::DPoint&)));
    connect(window, SIGNAL(ViewportSized(const Ombri::GPU::ISize&)), this,
            SLOT(ImageWindowSized(const Ombri::GPU::ISize&)));
    GPU::FastViewport* master = window->MasterViewport();
    // Both values are read before the extra pyramid is connected below, since that step may write
    // a grey over them and the grey would then be saved as the window's own.
    master->GetSchemeTransparent(m_savedScheme);
    m_savedMaskColor = master->MaskColor();
    if (WorkSpaceSceneGraph* sg = m_ws->sceneGraph()) {
        sg->SetImageViewport(master);
        sg->Validate(1);
        DataStorage::DataPyramid* display = sg->DisplayPyramid();
        if (display && !master->IsConnected(display))
            master->Connect(display, GPU::DPoint(0, 0), DataView::MainPlane, 1.0f, GPU::InsertAbove, nullptr);
        if (m_ws->document()) {
            // Comes before visibleChannels is read for the channel filter, so the filter gets the
            // normalised set.
            m_ws->NormalizeVisibleChannels(true);
            sg->Validate(1);
            if (display)
                master->SetChannelsFilter(display, m_ws->visibleChannels(), true);
            // Extra mode 1 works without the extra pyramid; InitDrawModeFromWorkingChannels hides
            // it in that mode.
            if (sg->ExtraMode() != 1)
                ConnectExtraDrawPyramid();
            ConnectSelectionPyramid();
        }
    }
    window->SetNavigator(m_navigator);
    if (m_ws->m_filter)
        SetFilterToImageWindow(m_ws->m_filter, window);
    else if (m_ws->m_tool)
        SetToolToImageWindow(m_ws->m_tool, window);
    window->GetAssistantRW()->SetGuideTool(m_guideTool.get());
    DPI_ToImageWindow();
    GuidesToImageWindow();
    SnapLayersToImageWindow(ActiveLayers());
}

// The old navigator is fully released before the new one is stored. Passing null stops after that
// release.
void WorkSpaceViewSide::SetNavigator(DataView::Navigator* navigator)
{
    if (!m_ws || navigator == m_navigator)
        return;
    WorkSpaceSceneGraph* sg = m_ws->sceneGraph();
    if (DataView::Navigator* old = m_navigator) {
        GPU::FastViewport* viewport = old->Viewport();
        if (viewport->IsConnected(&m_navigatorPyramid))
            viewport->Disconnect(&m_navigatorPyramid);
        if (sg) {
            for (DataStorage::DataPyramid* p : {sg->SelectionPyramid(), sg->ExtraPyramid(), sg->DisplayPyramid()})
                if (p && viewport->IsConnected(p))
                    viewport->Disconnect(p);
            sg->SetNavigatorViewport(nullptr);
        }
        if (m_window)
            m_window->SetNavigator(nullptr);
    }
    m_navigator = navigator;
    if (!navigator)
        return;
    GPU::FastViewport* viewport = navigator->Viewport();
    if (sg) {
        sg->SetNavigatorViewport(viewport);
        sg->Validate(1);
        if (DataStorage::DataPyramid* display = sg->DisplayPyramid())
            if (!viewport->IsConnected(display))
                viewport->Connect(display, GPU::DPoint(0, 0), DataView::MainPlane, 1.0f, GPU::InsertAbove, nullptr);
    }
    // The navigator's own pyramid is connected here only if it already has levels when the
    // navigator is set.
    if (m_navigatorPyramid.levelCount() > 0) {
        viewport->Connect(&m_navigatorPyramid, GPU::DPoint(0, 0), DataView::MainPlane, 1.0f, GPU::InsertAbove,
                          nullptr);
        viewport->SetVisible(&m_navigatorPyramid, true, true);
    }
    if (m_window)
        m_window->SetNavigator(navigator);
}

int WorkSpaceViewSide::extraGrey() const
{
    // Mode 2 gives 0 (black) and mode 3 gives 255 (white). Callers take the -1 of the other modes
    // to mean that the saved colours apply.
    return m_ws->m_extraDrawMode == 2 ? 0 : m_ws->m_extraDrawMode == 3 ? 255 : -1;
}

void WorkSpaceViewSide::InitDrawModeFromWorkingChannels()
{
    if (!m_ws)
        return;
    // Cleared ahead of the early returns: without a window there is nothing to update, and
    // SetImageWindow connects the pyramids itself when one is bound.
    m_ws->m_deferredView &= ~(WorkSpace::dvDrawMode | WorkSpace::dvSelectionPyramid);
    WorkSpaceSceneGraph* sg = m_ws->sceneGraph();
    if (!sg)
        return;
    DataStorage::DataPyramid* display = sg->DisplayPyramid();
    if (sg->ExtraMode() == 1) {
        // Once m_navigatorPyramid holds levels, this step no longer connects the display pyramid
        // to the navigator.
        if (m_navigator && m_navigatorPyramid.levelCount() == 0 && display) {
            GPU::FastViewport* nv = m_navigator->Viewport();
            if (!nv->IsConnected(display))
                nv->Connect(display, GPU::DPoint(0, 0), DataView::MainPlane, 1.0f, GPU::InsertAbove, nullptr);
        }
        if (!m_window)
            return;
        GPU::FastViewport* master = m_window->MasterViewport();
        if (display && master->IsConnected(display)) {
            // Leaves any grey mode: mode 4 has no grey, so ImageWindowEffectSchemeChanged stops
            // overriding the colours that the next line restores.
            m_ws->m_extraDrawMode = 4;
            restoreSchemes(master);
            master->SetVisible(display, true, false);
            master->SetChannelsFilter(display, m_ws->visibleChannels(), true);
        }
        DataStorage::DataPyramid* extra = sg->ExtraPyramid();
        if (extra && master->IsConnected(extra))
            master->SetVisible(extra, false, true);
    } else {
        if (!m_window)
            return;
        ConnectExtraDrawPyramid();
    }
    ConnectSelectionPyramid();
}

void WorkSpaceViewSide::ConnectExtraDrawPyramid()
{
    if (!m_ws || !m_window || !m_ws->sceneGraph())
        return;
    WorkSpaceSceneGraph* sg = m_ws->sceneGraph();
    DataStorage::DataPyramid* extra = sg->ExtraPyramid();
    GPU::FastViewport* master = m_window->MasterViewport();
    const int mode = sg->DrawExtraMode();
    const DataView::DrawEffect effect = ExtraDrawEffect(mode);
    if (extra) {
        // A pyramid that is already connected only has its effect changed, so it is not connected
        // a second time.
        if (master->IsConnected(extra))
            master->SetDrawEffect(extra, effect, false);
        else
            master->Connect(extra, GPU::DPoint(0, 0), effect, 1.0f, GPU::InsertAbove, nullptr);
    }
    // Must be stored before extraGrey is called below, because extraGrey reads this field and
    // would otherwise answer for the previous mode.
    m_ws->m_extraDrawMode = mode;
    // ImageWindowEffectSchemeChanged saves whatever the viewport holds as the window's own
    // colours, so the temporary grey must not be announced as a change.
    const QSignalBlocker blocker(master);
    const int grey = extraGrey();
    if (grey >= 0) {
        // With Selection among the working channels, the extra pyramid is drawn as a mask in the
        // grey: mode 2 sets the mask colour to (0, 0, 0, 255).
        if (m_ws->WorkingChannels().contains(Channel::Selection)) {
            master->SetSchemeMaskColor(QColor(grey, grey, grey, 255));
            if (extra)
                master->SetVisible(extra, true, true);
        } else {
            // Without Selection the extra pyramid is hidden and the transparency scheme carries
            // the grey. Both its colours are equal, so mode 3 gives plain white instead of a
            // two-tone pattern.
            DataView::SpecialScheme scheme;
            scheme.first = QColor(grey, grey, grey);
            scheme.second = QColor(grey, grey, grey);
            scheme.size = 64;
            master->SetSchemeTransparent(scheme);
            if (extra)
                master->SetVisible(extra, false, true);
        }
    } else {
        // The previous mode may have been 2 or 3, so the saved colours are written back even if
        // nothing else changed.
        master->SetSchemeMaskColor(m_savedMaskColor);
        master->SetSchemeTransparent(m_savedScheme);
        if (extra)
            master->SetVisible(extra, true, true);
    }
}

void WorkSpaceViewSide::ConnectSelectionPyramid()
{
    if (!m_ws)
        return;
    m_ws->m_deferredView &= ~WorkSpace::dvSelectionPyramid;
    WorkSpaceSceneGraph* sg = m_ws->sceneGraph();
    if (!m_window || !sg)
        return;
    DataStorage::DataPyramid* selection = sg->SelectionPyramid();
    if (!selection)
        return;
    GPU::FastViewport* master = m_window->MasterViewport();
    const DocumentData* document = m_ws->document().get();
    const unsigned id = m_ws->activeSelection();
    // An id of 0 means no active selection, and an id the document does not know counts the same.
    // Extra mode 3 hides the selection too.
    const bool shown = document && id != 0 && document->GetSelection(id, false) && sg->ExtraMode() != 3;
    if (shown) {
        // The draw effect is passed only when connecting; a pyramid that is already connected
        // keeps the effect it has.
        if (!master->IsConnected(selection))
            master->Connect(selection, GPU::DPoint(0, 0), DataView::DrawEffect(m_ws->m_selectionDrawEffect), 1.0f,
                            GPU::InsertAbove, nullptr);
        master->SetVisible(selection, true, true);
    } else if (master->IsConnected(selection)) {
        // Hidden but left connected, so showing it again only needs the visibility switched.
        master->SetVisible(selection, false, true);
    }
}

void WorkSpaceViewSide::ImageWindowEffectSchemeChanged(int effect)
{
    if (!m_ws || !m_window)
        return;
    GPU::FastViewport* master = m_window->MasterViewport();
    if (!master)
        return;
    // The new colour is saved first and the grey is then put back over it. In mode 3 with
    // Selection working, a change to red stores red in m_savedMaskColor, while the viewport
    // returns to white until the mode ends.
    if (effect == 1)
        master->GetSchemeTransparent(m_savedScheme);
    else if (effect == 3)
        m_savedMaskColor = master->MaskColor();
    const int grey = extraGrey();
    if (grey < 0)
        return;
    const DataStorage::ChannelSet working = m_ws->WorkingChannels();
    const QSignalBlocker blocker(master);
    if (working.contains(Channel::Selection)) {
        // Only the scheme that was reported is overridden: effect 3 for the mask colour here,
        // effect 1 for transparency below, and the latter only with exactly one working channel.
        if (effect == 3)
            master->SetSchemeMaskColor(QColor(grey, grey, grey, 255));
    } else if (effect == 1 && working.size() == 1) {
        DataView::SpecialScheme scheme;
        scheme.first = QColor(grey, grey, grey);
        scheme.second = QColor(grey, grey, grey);
        scheme.size = 64;
        master->SetSchemeTransparent(scheme);
    }
}

void WorkSpaceViewSide::ImageWindowSetBaseImage()
{
    if (!m_ws || !m_window)
        return;
    // The compositor composes for the master viewport: in tabbed mode the
    // window's own zoom may be the Before tab's, of another image size.
    if (WorkSpaceSceneGraph* sg = m_ws->sceneGraph())
        sg->ViewportZoomed(m_window->MasterViewport()->ImageZoom());
    const DataView::ISize size = m_window->BaseImageSize();
    // The tool gets the size only if it asks for it and has a side, whereas the filter is told on
    // each call.
    if (m_ws->m_tool && m_ws->m_tool->WantsBaseImageSize() && m_ws->m_tool->Side())
        m_ws->m_tool->Side()->OnViewportSize(size);
    if (m_ws->m_filter)
        m_ws->m_filter->OnViewportSize(size);
}

void WorkSpaceViewSide::ImageWindowZoomed(double zoom)
{
    // The signalled zoom is used only if no window or master viewport is there to ask.
    if (!m_ws || !m_ws->sceneGraph())
        return;
    // The master viewport's own zoom: the window signals the zoom of the tab
    // shown, and the Before tab's image may have another size.
    if (m_window && m_window->MasterViewport())
        zoom = m_window->MasterViewport()->ImageZoom();
    m_ws->sceneGraph()->ViewportZoomed(zoom);
}

void WorkSpaceViewSide::ImageWindowMoved(const GPU::DPoint& pivot)
{
    if (m_ws)
        m_ws->ImageWindowMoved(pivot);
}

void WorkSpaceViewSide::ImageWindowSized(const GPU::ISize& size)
{
    if (m_ws)
        m_ws->ImageWindowSized(size);
}

void WorkSpaceViewSide::DPI_ToImageWindow()
{
    if (!m_ws || !m_window || !m_ws->document())
        return;
    const PointT<double> dpi = m_ws->document()->MetaData_GetDPI();
    DataView::Assistant* assistant = m_window->GetAssistantRW();
    const DataView::DPoint& current = assistant->GetRulersDPI();
    // Skips the update when the values match within 1e-6: 300 against 300.0000001 changes nothing,
    // 300 against 300.00001 sets the rulers.
    if (std::fabs(dpi.x - current.x) > 1e-6 || std::fabs(dpi.y - current.y) > 1e-6)
        assistant->SetRulersDPI(dpi);
}

void WorkSpaceViewSide::GuidesToImageWindow()
{
    if (!m_ws || !m_window)
        return;
    std::vector<DataView::Guideline> guides;
    if (const DocumentData* document = m_ws->document().get()) {
        const MetaDataSection::ptr_t& section = document->MetaData_GetSection("/OMBRI");
        if (section) {
            _InvokeGuides(Qt::Horizontal, section->GetValue("GuidelinesHorz"), guides);
            _InvokeGuides(Qt::Vertical, section->GetValue("GuidelinesVert"), guides);
        }
    }
    DataView::Assistant* assistant = m_window->GetAssistantRW();
    // An empty list is still sent if the assistant holds guides, which clears those of an earlier
    // document. When both are empty the call is skipped.
    if (!guides.empty() || !assistant->GetGuidelines().empty())
        assistant->SetGuidelines(guides);
}

void WorkSpaceViewSide::SnapLayersToImageWindow(const ActiveLayers& leaveOut)
{
    if (!m_ws || !m_window)
        return;
    std::vector<RectT<double>> rects;
    if (const DocumentData* document = m_ws->document().get())
        rects = LayersBounds(leaveOut, false, true).Collect(*document);
    DataView::Assistant* assistant = m_window->GetAssistantRW();
    // Follows the rule used for guides: an empty list is sent only to clear rectangles already
    // there.
    if (!rects.empty() || !assistant->GetSnapLayers().empty())
        assistant->SetSnapLayers(rects);
}

void WorkSpaceViewSide::SetToolToImageWindow(const WorkSpaceTool* tool, DataView::ImageWindow* window)
{
    if (window)
        window->SetTool(tool ? tool->Side() : nullptr);
}

void WorkSpaceViewSide::SetTool(const SmartPtr<WorkSpaceTool>& tool)
{
    if (!m_ws || tool.get() == m_tool.get())
        return;
    // SetFilter calls this method in the middle of its own switch, so the earlier value is put
    // back at the end instead of false.
    const bool switching = m_ws->m_switching;
    m_ws->m_switching = true;
    if (m_tool && m_tool->BoundWorkSpace()) {
        if (DataView::ImageWindow* w = m_tool->ImageWindow())
            SetToolToImageWindow(nullptr, w);
        m_tool->OnDisconnectWorkSpace();
    }
    // Keeps the old tool alive until the method returns, so reassigning m_tool cannot destroy it
    // in mid-switch.
    const SmartPtr<WorkSpaceTool> old = m_tool;
    m_tool = tool;
    // The workspace holds a plain pointer while m_tool holds the reference, so the two must change
    // together.
    m_ws->m_tool = tool.get();
    if (tool) {
        // A tool serves one workspace at a time: another one that still has it is told to drop it
        // before it is connected here.
        WorkSpace* other = tool->BoundWorkSpace();
        if (other && other != m_ws)
            other->SetTool(SmartPtr<WorkSpaceTool>());
        tool->OnConnectWorkSpace(m_ws);
        if (m_window)
            SetToolToImageWindow(tool.get(), m_window);
    }
    m_ws->m_switching = switching;
}

void WorkSpaceViewSide::SetFilterToImageWindow(const WorkSpaceFilter* filter, DataView::ImageWindow* window)
{
    if (window)
        window->SetFilter(filter ? filter->Proxy() : nullptr);
}

void WorkSpaceViewSide::SetFilter(const SmartPtr<WorkSpaceFilter>& filter)
{
    if (!m_ws || filter.get() == m_filter.get())
        return;
    const bool switching = m_ws->m_switching;
    m_ws->m_switching = true;
    if (WorkSpaceFilter* current = m_filter.get()) {
        if (current->Proxy()->BoundWorkSpace()) {
            if (DataView::ImageWindow* w = current->ImageWindow())
                SetFilterToImageWindow(nullptr, w);
            // Runs before the proxy's workspace is cleared, so the filter can still reach the
            // workspace while it disconnects.
            current->OnDisconnectWorkSpace();
            current->Proxy()->SetWorkSpace(nullptr);
        }
    }
    // Any real change of filter drops the tool as well, even a change to no filter.
    SetTool(SmartPtr<WorkSpaceTool>());
    SmartPtr<WorkSpaceFilter> old = m_filter;
    m_filter = filter;
    m_ws->m_filter = filter.get();
    if (WorkSpaceFilter* next = filter.get()) {
        WorkSpace* other = next->Proxy()->BoundWorkSpace();
        if (other && other != m_ws)
            other->SetFilter(SmartPtr<WorkSpaceFilter>());
        // Still bound at this point, for instance to this same workspace: it is taken off its
        // window and disconnected, so that connecting below starts from an unbound filter.
        if (next->Proxy()->BoundWorkSpace()) {
            if (DataView::ImageWindow* w = next->ImageWindow())
                SetFilterToImageWindow(nullptr, w);
            next->OnDisconnectWorkSpace();
        }
        // Set before OnConnectWorkSpace, which takes no argument, so the filter can find its
        // workspace through the proxy.
        next->Proxy()->SetWorkSpace(m_ws);
        next->OnConnectWorkSpace();
        if (m_window)
            SetFilterToImageWindow(next, m_window);
    }
    m_ws->m_switching = switching;
    // Released after the switch, never inside it: the old filter may be the one
    // whose report or slot is running.
    if (old)
        (new FilterReleaseHolder(std::move(old)))->deleteLater();
}

bool WorkSpaceViewSide::HoldsForFirstFrame()
{
    if (!m_awaitFrame)
        return false;
    // Only a window that can paint is waited for.
    GPU::GPUWidget* gpu = m_window ? m_window->GPUWidget() : nullptr;
    QWindow* handle = gpu ? gpu->windowHandle() : nullptr;
    // windowHandle is null for a widget without a native window of its own, so such a widget is
    // not waited for, nor is one that is hidden from view or has updates turned off.
    if (!gpu || !gpu->IsValidGPU() || !handle || !handle->isExposed() || !gpu->updatesEnabled()) {
        m_awaitFrame = false;
        return false;
    }
    // A running timer is not restarted, so repeated calls cannot extend the wait: with calls at 0
    // and 300 ms it still ends at 500 ms.
    if (!m_frameWait.isActive())
        m_frameWait.start();
    return true;
}

void WorkSpaceViewSide::FirstFramePainted()
{
    // A frame before the validation still showed the earlier image.
    if (!m_awaitFrame || !m_ws || !m_ws->thumbnailsHeld())
        return;
    // Cleared before the workspace is told, so a nested call finds nothing pending and
    // FirstFrameShown does not run twice for one wait.
    m_awaitFrame = false;
    m_frameWait.stop();
    m_ws->FirstFrameShown();
}

void WorkSpaceViewSide::NotifyChanges(int changes)
{
    if (!m_ws)
        return;
    if ((changes & wscDocumentReplaced) && m_window && m_ws->document())
        m_awaitFrame = true;
    if (WorkSpaceTool* tool = m_ws->m_tool) {
        // The narrow mask lacks the bits 0x100 and 0x20 of the wide one, so a change of just 0x20
        // reaches a wide tool and not a narrow one. Bit 0x8000 is in all the masks, and is the
        // only one passed on without an image window.
        const int mask = tool->ImageWindow() ? (tool->NarrowNotifications() ? 0x4086D4 : 0x4087F4) : 0x8000;
        if (changes & mask)
            tool->OnWorkSpaceChanges(changes & mask);
    }
    // Read after the tool was notified, so a filter switched by the tool's handler is the one told
    // here.
    if (WorkSpaceFilter* filter = m_ws->m_filter) {
        const int mask = filter->ImageWindow() ? 0x408010 : 0x8000;
        // Only the masked bits are passed on: with a window, changes of 0x30 reach the filter as
        // 0x10.
        if (changes & mask)
            filter->OnWorkSpaceChanges(changes & mask);
    }
}

} // namespace Document
} // namespace Ombri
