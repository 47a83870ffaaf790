/*
 * Runs a mode's filter on a worker thread for a preview rectangle, the visible area or the whole
 * image, and shows the result beside the source. Changes of value, preset, view or rectangle lead
 * to request(), which cancels an unfinished job, numbers the new one and fills the pending slot.
 * The worker copies that slot in PrepareJobData, computes in EvalJob and reports to
 * SignalFromWorkThread, which takes over the results and frees the window. The views show pyramids
 * set up with the workspace, so the workspace is connected before the window and disconnected
 * after it.
 */
#include "modes/RectPreviewFilter.h"

#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>

#include "GPGPU/OCLlayout.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gui/ToolPalette.h"
#include "style/StyleIcons.h"
#include "utils/AppVars.h"
#include "workspace/WorkSpace.h"
#include "workspace/view/EvalProgressBar.h"

namespace Ombri {
namespace Document {
namespace Filters {

using DataStorage::DataPyramid;
using DataStorage::PixelPlane;

// The preview tool's definition is added to the list before CreateToolDefs runs, and its action is
// looked up by id only afterwards, to show as checked from the start.
RectPreviewFilter::RectPreviewFilter(const RectPreviewNames& names) : PresetFilterUI(ltRaster), m_names(names)
{
    ToolDef preview;
    preview.tool = &m_previewTool;
    preview.action = new QAction(Style::iconByPrefix(QStringLiteral("tools/ns_preview"), QSize()), QString(), this);
    preview.name = QStringLiteral("Preview");
    preview.hint = QStringLiteral("HINT_btnPreview");
    preview.ownContext = true;
    preview.id = kPreviewToolId;
    ToolDefs().push_back(preview);
    connect(&m_previewTool, SIGNAL(effectRectChanged(QRect)), this, SLOT(my_effectRectChanged(QRect)));
    CreateToolDefs(1, 2, names.toolsContext, this);
    if (QAction* a = getToolAction(kPreviewToolId))
        a->setChecked(true);
}

RectPreviewFilter::~RectPreviewFilter()
{
    // Jobs end first, since a running one still uses the planes and records of this object.
    StopFilterJobs();
    // The post filter can be one handed in through setPostFilter, so it is detached while the
    // result plane and pyramid it was connected to still exist.
    if (m_postFilter && m_postFilter->IsConnected())
        m_postFilter->DisconnectData();
}

bool RectPreviewFilter::hasDocument() const
{
    const Document::WorkSpace* ws = WorkSpace();
    return ws && ws->document();
}

// The source and result pointers are set whenever a document is connected, even without an active
// pyramid, so all three are tested. Posted slots rely on this, as they may arrive after the
// workspace was left.
bool RectPreviewFilter::connected() const
{
    return hasDocument() && m_activePyramid && m_sourcePyramid && m_resultPlane;
}

// Null brings back the filter's own post filter, so m_postFilter is not null after this call. The
// old one is detached before the new one is connected, and the new one is connected at once only
// while a workspace supplies the result; otherwise OnConnectWorkSpace does it.
void RectPreviewFilter::setPostFilter(GUI::PostFilter::BasePostFilter* filter)
{
    if (m_postFilter && m_postFilter->IsConnected())
        m_postFilter->DisconnectData();
    m_postFilter = filter ? filter : &m_ownPostFilter;
    if (m_resultPlane && m_resultPyramid)
        m_postFilter->ConnectData(*m_resultPlane, *m_resultPyramid);
}

void RectPreviewFilter::setModeControl(eModeControl mode)
{
    if (mode == m_modeControl)
        return;
    m_modeControl = mode;
    showInnerControls(mode == mcOwnButtons);
}

// Returns the first objection found, the base class's before the ones added here, or an empty
// string when there is none.
QString RectPreviewFilter::IncompatibilityText(const Document::WorkSpace* workspace) const
{
    const QString base = ThreadFilterUI::IncompatibilityText(workspace);
    if (!base.isEmpty())
        return base;
    const DataStorage::ChannelSet working = workspace->WorkingChannels();
    if (working.contains(DataStorage::Channel::Mask))
        return QCoreApplication::translate("DocumentFilters", "Not applicable to the mask");
    if (int(working.colorSpace()) == 0)
        return QCoreApplication::translate("DocumentFilters", "Not applicable to current channel set");
    return QString();
}

// ---------------------------------------------------------------- connection

void RectPreviewFilter::OnConnectWorkSpace()
{
    ThreadFilterUI::OnConnectWorkSpace();
    if (!hasDocument())
        return;
    Document::WorkSpace* ws = rwWorkSpace();
    // A nonzero id means that the group is still to be ended. Accept, cancel and disconnect each
    // set it to zero, so whichever comes first deals with the group and the others leave it alone.
    m_isolationGroup =
        ws->CreateIsolationGroup(m_names.isolationGroup, IconName(), metaObject()->className(), UndoRedo::ismRun);
    m_activePyramid = ws->SG_DataPyramid(1);
    // Emptied first, so that nothing of an earlier image remains when this workspace has no active
    // pyramid.
    m_ownSource = DataPyramid();
    m_ownResultPlane = PixelPlane();
    m_ownResult = DataPyramid();
    SizeT<int> size;
    if (m_activePyramid) {
        m_ownSource = *m_activePyramid;
        m_ownResult = *m_activePyramid;
        m_ownResultPlane = PixelPlane(*m_activePyramid);
        if (m_activePyramid->levelCount() > 0)
            size = m_activePyramid->level(0).size;
    }
    m_sourcePyramid = &m_ownSource;
    m_resultPlane = &m_ownResultPlane;
    m_resultPyramid = &m_ownResult;
    // `size` stays at its default when there is no pyramid or it has no levels; the records are
    // reset either way.
    resetRecords(size);
    m_resultCalculated = false;
    m_resultSaved = false;
    m_lastPreviewRect = m_previewRect = m_viewRect = RectT<int>();
    m_previewPlane = PixelPlane();
    m_resultRegion.clear();
    m_errorText.clear();
    m_postFilter->ConnectData(*m_resultPlane, *m_resultPyramid);
    // Jobs are enabled only now, when the planes, records and post filter connection are in place.
    SetEnableJobContext(true);
    if (size.width > 0 && size.height > 0)
        updatePreviewSize(true, false);
}

void RectPreviewFilter::OnDisconnectWorkSpace()
{
    if (JobInProcessing())
        CancelEval();
    // Nothing filled before leaving runs on the next image.
    m_jobKind = 0;
    // The kind is already 0 when the slot is filled, so DoFillJobData stores no record and
    // PrepareJobData turns the request down.
    ++m_requestSerial;
    FillJobData(nullptr);
    // The group is still open here only if neither accept nor cancel dealt with it. It is ended as
    // in an accept when its active index is zero or more, and as in a cancel otherwise.
    if (m_isolationGroup != 0) {
        if (Document::WorkSpace* ws = rwWorkSpace())
            if (UndoRedo* group = ws->undoTree().FindGroup(m_isolationGroup))
                ws->EndIsolationGroup(m_isolationGroup, group->activeIndex >= 0);
        m_isolationGroup = 0;
    }
    // The post filter lets go of the result before the pointers are cleared and the objects behind
    // them emptied.
    m_postFilter->DisconnectData();
    m_activePyramid = nullptr;
    m_sourcePyramid = nullptr;
    m_resultPlane = nullptr;
    m_resultPyramid = nullptr;
    m_ownSource = DataPyramid();
    m_ownResultPlane = PixelPlane();
    m_ownResult = DataPyramid();
    m_previewPlane = PixelPlane();
    clearCache();
    clearPresetImages();
    ThreadFilterUI::OnDisconnectWorkSpace();
}

// The source goes to the slave viewport and the result to the master. Switching off tests each
// connection first, so it also works when only one viewport, or neither, was connected.
void RectPreviewFilter::connectViews(bool on)
{
    DataView::ImageWindow* window = ImageWindow();
    if (!window || !m_sourcePyramid || !m_resultPyramid)
        return;
    GPU::FastViewport* master = window->MasterViewport();
    GPU::FastViewport* slave = window->SlaveViewport();
    if (on) {
        if (slave) {
            slave->Connect(m_sourcePyramid, GPU::DPoint(0, 0), DataView::MainPlane, 1.0f, GPU::InsertAbove, nullptr);
            slave->SetVisible(m_sourcePyramid, true, true);
        }
        if (master) {
            master->Connect(m_resultPyramid, GPU::DPoint(0, 0), DataView::MainPlane, 1.0f, GPU::InsertAbove, nullptr);
            master->SetVisible(m_resultPyramid, true, true);
        }
    } else {
        if (slave && slave->IsConnected(m_sourcePyramid))
            slave->Disconnect(m_sourcePyramid);
        if (master && master->IsConnected(m_resultPyramid))
            master->Disconnect(m_resultPyramid);
    }
}

void RectPreviewFilter::OnConnectImageWindow()
{
    ThreadFilterUI::OnConnectImageWindow();
    DataView::ImageWindow* window = ImageWindow();
    if (!window)
        return;
    // The window's state is saved here, before anything is changed, and put back by
    // OnDisconnectImageWindow. m_splitModeSwitchedOn records that the window had a single view, so
    // that only a split opened by this filter is closed again.
    m_savedAutoSwitchTabs = window->IsMouseAutoSwitchTabs();
    m_splitModeSwitchedOn = window->SplitMode() == DataView::SplitSingle;
    m_savedTool = window->Tool();
    window->SetTool(nullptr);
    window->SetMouseAutoSwitchTabs(m_resultCalculated);
    if (m_splitModeSwitchedOn)
        window->SetSplitMode(DataView::SplitTabbed, DataView::eSplitDirection(window->SplitDirection()));
    if (window->SplitTabbedIndex() != DataView::SlaveIndex)
        window->SetSplitTabbedIndex(DataView::SlaveIndex, true);
    if (m_activePyramid && m_activePyramid->levelCount() > 0) {
        connectViews(true);
        // The tool starts disabled; updatePreviewAvailability enables it once the window is in the
        // tabbed split and no result has been calculated.
        m_previewTool.setEnabled(false, false);
        window->SetTool(&m_previewTool);
        // Posted, so the first job is requested after this connection has returned to the event
        // loop. In a split with both views open, the initial preview asks for the visible area too
        // when it ends.
        if (window->SplitMode() == DataView::SplitTabbed)
            QTimer::singleShot(0, this, SLOT(switchToPreview()));
        else
            QTimer::singleShot(0, this, SLOT(initPreviewState()));
        watchImageWindow(true);
    }
    SetCheckedTool(kPreviewToolId);
}

void RectPreviewFilter::OnDisconnectImageWindow()
{
    watchImageWindow(false);
    if (DataView::ImageWindow* window = ImageWindow()) {
        window->SetTool(nullptr);
        window->SetMouseAutoSwitchTabs(m_savedAutoSwitchTabs);
        if (m_splitModeSwitchedOn)
            window->SetSplitMode(DataView::SplitSingle, DataView::eSplitDirection(window->SplitDirection()));
        // The active pyramid is made visible again before the filter's own pyramids are taken out
        // of the viewports.
        if (m_activePyramid && m_activePyramid->levelCount() > 0)
            if (GPU::FastViewport* own = window->MasterViewport())
                if (own->IsConnected(m_activePyramid))
                    own->SetVisible(m_activePyramid, true, true);
        // Needs the source and result pointers: once OnDisconnectWorkSpace has cleared them,
        // connectViews returns without disconnecting anything.
        connectViews(false);
        window->SetTool(m_savedTool);
    }
    m_savedTool = nullptr;
    ThreadFilterUI::OnDisconnectImageWindow();
}

// Shows one of the two pyramids and hides the other, the source when `before` is true.
void RectPreviewFilter::showInNavigator(bool before)
{
    GPU::FastViewport* nav = NavigatorViewport();
    if (!nav || !m_sourcePyramid || !m_resultPyramid)
        return;
    nav->SetVisible(m_sourcePyramid, before, false);
    nav->SetVisible(m_resultPyramid, !before, true);
}

void RectPreviewFilter::OnConnectNavigator()
{
    GPU::FastViewport* nav = NavigatorViewport();
    if (!nav || !m_activePyramid || m_activePyramid->levelCount() == 0)
        return;
    nav->Connect(m_sourcePyramid, GPU::DPoint(0, 0), DataView::MainPlane, 1.0f, GPU::InsertAbove, nullptr);
    nav->Connect(m_resultPyramid, GPU::DPoint(0, 0), DataView::MainPlane, 1.0f, GPU::InsertAbove, nullptr);
    DataView::ImageWindow* window = ImageWindow();
    // The navigator starts with the result only if the tabbed split has the master tab in front;
    // in other modes, or without a window, it starts with the source.
    const bool after = window && window->SplitMode() == DataView::SplitTabbed &&
                       window->SplitTabbedIndex() != DataView::SlaveIndex;
    showInNavigator(!after);
}

void RectPreviewFilter::OnDisconnectNavigator()
{
    GPU::FastViewport* nav = NavigatorViewport();
    if (!nav)
        return;
    if (m_activePyramid && nav->IsConnected(m_activePyramid))
        nav->SetVisible(m_activePyramid, true, true);
    // Each pyramid is tested for null and for its connection, because OnConnectNavigator may have
    // returned before connecting either.
    for (const DataPyramid* p : {static_cast<const DataPyramid*>(m_sourcePyramid),
                                 static_cast<const DataPyramid*>(m_resultPyramid)})
        if (p && nav->IsConnected(p))
            nav->Disconnect(p);
}

// ---------------------------------------------------------------- views

void RectPreviewFilter::updatePreviewAvailability()
{
    DataView::ImageWindow* window = ImageWindow();
    // The preview rectangle is of use only in the tabbed split and only until a result is
    // calculated. The tool and its action always get the same state here.
    const bool on = window && window->SplitMode() == DataView::SplitTabbed && !m_resultCalculated;
    m_previewTool.setEnabled(on, false);
    if (QAction* a = getToolAction(kPreviewToolId))
        a->setEnabled(on);
}

void RectPreviewFilter::OnSplitModeChanged(DataView::eSplitMode mode)
{
    if (mode == DataView::SplitSingle)
        return;
    DataView::ImageWindow* window = ImageWindow();
    showInNavigator(!(mode == DataView::SplitTabbed && window && window->SplitTabbedIndex() != DataView::SlaveIndex));
    if (mode != DataView::SplitTabbed)
        QTimer::singleShot(0, this, SLOT(OnViewAreaChanged()));
    // Comes before the test of isEnabled() below, which reads the state set here.
    updatePreviewAvailability();
    if (mode == DataView::SplitTabbed && m_previewTool.isEnabled())
        recalcPreview();
}

void RectPreviewFilter::OnSplitTabbedIndexChanged(DataView::eSplitIndex index)
{
    DataView::ImageWindow* window = ImageWindow();
    if (!window || window->SplitMode() != DataView::SplitTabbed)
        return;
    updatePreviewAvailability();
    showInNavigator(index == DataView::SlaveIndex);
    // Bringing the master tab to the front is a request for the whole result, unless one is
    // calculated or already pending. The panel is read first, so that resultIsCurrent() judges its
    // latest values.
    if (index == DataView::MasterIndex && hasDocument() && !m_resultCalculated && !resultPending()) {
        ReadPanel();
        if (!resultIsCurrent())
            QTimer::singleShot(0, this, SLOT(OnCalcResult()));
    }
}

void RectPreviewFilter::OnViewportDefferedUpdate()
{
    if (resultPending())
        return;
    DataView::ImageWindow* window = ImageWindow();
    if (window && window->SplitMode() > DataView::SplitTabbed)
        QTimer::singleShot(0, this, SLOT(OnViewAreaChanged()));
}

// ---------------------------------------------------------------- preview rectangle

void RectPreviewFilter::setPreviewSize(int size)
{
    // Raised to the minimum before the comparison, so asking again for a size below it counts as
    // no change.
    size = std::max(size, kMinPreviewSize);
    if (size == m_previewSize)
        return;
    m_previewSize = size;
    updatePreviewSize(false, true);
}

void RectPreviewFilter::my_effectRectChanged(QRect r)
{
    // QRect's right() and bottom() are the last pixel inside, while RectT ends one past it. A
    // QRect at (10, 20) of 100 by 50 has right() 109 and bottom() 69 and becomes (10, 20, 110,
    // 70).
    m_previewRect = RectT<int>(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    recalcPreview();
}

// Gives the rectangle its new size, around the image's centre if `centre` is set, otherwise around
// its own. With size 256, an image of 1000 by 800 and a current rectangle (900, 700, 1000, 800),
// the centre (950, 750) gives left 822 and top 622; both would overrun the image, so they move
// back to 744 and 544. An empty current rectangle puts the new one at the top left corner.
void RectPreviewFilter::updatePreviewSize(bool centre, bool recalc)
{
    if (!m_sourcePyramid || m_sourcePyramid->levelCount() == 0)
        return;
    const SizeT<int> image = m_sourcePyramid->level(0).size;
    const int s = std::max(m_previewSize, kMinPreviewSize);
    // A side of the image shorter than the preview size limits the rectangle to that side, and the
    // position then works out as 0.
    const int width = std::min(image.width, s), height = std::min(image.height, s);
    int left = 0, top = 0;
    const RectT<int> cur = m_previewTool.EffectRect();
    if (centre) {
        left = (image.width - width) / 2;
        top = (image.height - height) / 2;
    } else if (!cur.isEmpty()) {
        // In 64 bits: the centre of a rectangle near INT_MAX stays exact.
        left = int((static_cast<long long>(cur.left) + cur.right) / 2 - width / 2);
        top = int((static_cast<long long>(cur.top) + cur.bottom) / 2 - height / 2);
        left = std::max(left, 0);
        top = std::max(top, 0);
        if (left + width >= image.width)
            left = image.width - width;
        if (top + height >= image.height)
            top = image.height - height;
    }
    m_previewTool.setEffectRect(RectT<int>(left, top, left + width, top + height), false);
    DataView::ImageWindow* window = ImageWindow();
    if (recalc && window && window->Tool() == &m_previewTool && m_previewTool.isEnabled())
        recalcPreview();
}

// The single way to start a job. The caller sets the rectangle beforehand; the kind and the number
// are set before the fill, because DoFillJobData copies them.
void RectPreviewFilter::request(int kind)
{
    cancelUnfinishedJob();
    m_jobKind = kind;
    ++m_requestSerial;
    BeforeRequestFill();
    // Filled while the context is still disabled after a cancel: the worker
    // takes this request, and only this one, once it is enabled.
    FillJobData(nullptr);
    SetEnableJobContext(true);
}

// Jobs are matched by number: an end report copies its job's number to m_endedSerial. If request 7
// was filled while job 6 ran, the report of 6 leaves 6 against 7, so request 7 still counts as
// unfinished.
void RectPreviewFilter::cancelUnfinishedJob()
{
    // A job that reported its end is over, though its worker may not be back
    // in its wait yet; stopping it would wait for that in polling steps of
    // 10 ms. With the latest request's job ended, nothing is pending either.
    if (m_endedSerial == m_requestSerial)
        return;
    if (JobInProcessing())
        CancelEval();
}

void RectPreviewFilter::recalcPreview()
{
    if (!connected() || !ImageWindow())
        return;
    m_previewRect = m_previewTool.EffectRect();
    // m_lastPreviewRect is set only by a preview that succeeded, so one that failed or was
    // cancelled is asked for again even when the rectangle has not moved.
    if (previewIsCurrent() && m_lastPreviewRect == m_previewRect)
        return;
    if (m_previewRect.isEmpty())
        return;
    request(jkPreview);
}

void RectPreviewFilter::OnCalcPreview()
{
    recalcPreview();
}

void RectPreviewFilter::initPreviewState()
{
    // Posted: it may arrive after the filter left the workspace or the window.
    DataView::ImageWindow* window = ImageWindow();
    if (!connected() || !window)
        return;
    cancelUnfinishedJob();
    window->SetSplitTabbedIndex(DataView::SlaveIndex, true);
    m_previewRect = m_previewTool.EffectRect();
    if (m_previewRect.isEmpty())
        return;
    // Unlike recalcPreview, this asks without testing whether the preview is current. The kind
    // matters at the end of the job, when success also posts the request for the visible area.
    request(jkInitialPreview);
}

void RectPreviewFilter::switchToPreview()
{
    DataView::ImageWindow* window = ImageWindow();
    if (!connected() || !window)
        return;
    window->SetSplitTabbedIndex(DataView::SlaveIndex, true);
    updatePreviewAvailability();
    recalcPreview();
}

// ---------------------------------------------------------------- visible area and result

bool RectPreviewFilter::resultPending() const
{
    // A cancel leaves the context disabled until the next request refills the
    // pending slot: a result it stopped before its start never runs.
    return m_jobKind == jkResult && IsEnabledJobContext();
}

void RectPreviewFilter::OnViewAreaChanged()
{
    // Posted by a change of view or the end of a first preview, this may come
    // after Run: the full result covers every view, and a visible area in its
    // place would end with only a part of the image corrected and nothing to
    // ask for the rest.
    if (resultPending())
        return;
    requestVisibleArea();
}

void RectPreviewFilter::requestVisibleArea()
{
    DataView::ImageWindow* window = ImageWindow();
    if (!connected() || !window)
        return;
    GPU::FastViewport* master = window->MasterViewport();
    if (!master || m_sourcePyramid->levelCount() == 0)
        return;
    // Clipped by the viewport to the image, then to whole pixels that the view
    // touches; the run layer clips once more.
    const RectT<double> v = master->ImageViewRect(m_resultPyramid, true);
    const SizeT<int> image = m_sourcePyramid->level(0).size;
    // Rounds outward and clamps to the image: with a width of 1000, a left edge of 10.7 becomes
    // 10, a right edge of 20.2 becomes 21, -3.5 becomes 0 and 1000.4 becomes 1000. Clamping comes
    // before the conversion to int, so huge values cannot overflow it. NaN gives 0, so a view of
    // NaNs ends as an empty rectangle and asks for nothing.
    auto edge = [](double x, int hi, bool up) {
        if (!(x == x))
            return 0;
        const double e = up ? std::ceil(x) : std::floor(x);
        return int(std::clamp(e, 0.0, double(hi)));
    };
    const RectT<int> r(edge(v.left, image.width, false), edge(v.top, image.height, false),
                       edge(v.right, image.width, true), edge(v.bottom, image.height, true));
    if (r.isEmpty())
        return;
    cancelUnfinishedJob();
    m_viewRect = r;
    request(jkVisibleArea);
}

void RectPreviewFilter::OnFilterValueChanged()
{
    // The job stops before the panel's values replace the current record; then the preset is
    // marked as edited and a new picture is requested.
    cancelUnfinishedJob();
    ReadPanel();
    my_optionValueChanged();
    afterValueChange();
}

void RectPreviewFilter::afterValueChange()
{
    // Cleared before anything is requested, because switchToPreview works out from this flag
    // whether the preview tool may be enabled.
    m_resultCalculated = false;
    if (!hasDocument())
        return;
    DataView::ImageWindow* window = ImageWindow();
    if (!window)
        return;
    // Stays off until an end report accepts a result that covers the current values.
    window->SetMouseAutoSwitchTabs(false);
    if (window->SplitMode() == DataView::SplitTabbed)
        switchToPreview();
    else
        // The new record replaces a result under way too.
        requestVisibleArea();
}

void RectPreviewFilter::presetChosen(int row)
{
    // The running job's record is the old one: it stops before the preset
    // changes the current record.
    cancelUnfinishedJob();
    comboPresetsChanged(row);
    afterValueChange();
}

void RectPreviewFilter::OnCalcResult()
{
    cancelUnfinishedJob();
    ReadPanel();
    if (!connected())
        return;
    // The post filter is connected to the same result plane, so its run is waited for before a
    // whole run is requested.
    m_postFilter->WaitProcessEnd(true);
    request(jkResult);
}

// ---------------------------------------------------------------- the job

void RectPreviewFilter::DoFillJobData(const void*)
{
    // First half of the handover: the request's values are copied to the pending fields, which the
    // GUI side can go on to change without touching the copies a running job uses.
    m_pendingKind = m_jobKind;
    m_pendingSerial = m_requestSerial;
    m_pendingPreviewRect = m_previewRect;
    m_pendingViewRect = m_viewRect;
    if (m_jobKind != jkNone)
        storeRequestRecord();
}

bool RectPreviewFilter::PrepareJobData()
{
    // Second half of the handover: the worker moves the pending fields to its own. Clearing the
    // pending kind makes each request run once; a further call without a new fill finds jkNone,
    // leaves the job's record alone and returns false.
    m_runKind = m_pendingKind;
    m_runSerial = m_pendingSerial;
    m_runPreviewRect = m_pendingPreviewRect;
    m_runViewRect = m_pendingViewRect;
    m_pendingKind = jkNone;
    if (m_runKind != jkNone)
        takeRequestRecord();
    return m_runKind != jkNone;
}

void RectPreviewFilter::EvalJob()
{
    const int kind = m_runKind;
    if (kind == jkNone || !m_sourcePyramid || !m_resultPlane)
        return;
    // What the end report reads starts clean, on this thread, which owns it
    // while the job runs.
    if (kind == jkVisibleArea || kind == jkResult)
        m_resultRegion.clear();
    // A message of an earlier job is not this one's.
    m_errorText.clear();
    // The start report is queued, not waited for: the core does not wait for
    // the GUI thread to be scheduled, which on a busy machine took longer
    // than the report. It is handled before the end report, which is queued
    // after it and waited for; the job's copy it reads changes only after that.
    m_startReports.fetch_add(1, std::memory_order_release);
    QMetaObject::invokeMethod(this, "DeliverStartReport", Qt::QueuedConnection);
    bool ok = false;
    DataStorage::ProgressData& p = progress();
    // The worker reset the progress object under its mutex before this job; a
    // reset here could erase a cancel made since the -1 report.
    try {
        // A cancel that came in before this point skips the work; `ok` stays false and the job
        // still sends its end report.
        if (!p.cancel.load()) {
            switch (kind) {
            case jkInitialPreview:
            case jkPreview:
                ok = runPreview(m_runPreviewRect, m_previewPlane, &p);
                break;
            case jkVisibleArea:
                ok = runVisible(m_runViewRect, &p);
                break;
            case jkResult:
                ok = runWhole(&p);
                break;
            default:
                break;
            }
        }
    } catch (const std::exception& e) {
        // A core's refusal ("Unexpected color space ...") ends this job, not
        // the program.
        m_errorText = QString::fromUtf8(e.what());
        ok = false;
    } catch (...) {
        m_errorText = QStringLiteral("Unexpected error");
        ok = false;
    }
    // Success needs a finished run, an enabled context and no cancel, so a job that completes just
    // after being cancelled still reports -3. The pointer to m_runKind stays good because the
    // worker waits for this report.
    SendSignalToGUI(ok && IsEnabledJobContext() && !p.cancel.load() ? -2 : -3, &m_runKind);
}

void RectPreviewFilter::DeliverStartReport()
{
    // What the job wrote before it queued this report (its copy of the
    // request among it) comes before what the report reads.
    (void)m_startReports.load(std::memory_order_acquire);
    // As for the relayed reports: once the release began the filter's data
    // may be going.
    if (Releasing())
        return;
    SignalFromWorkThread(-1, &m_runKind);
}

// Handles a job's start (-1), success (-2) and failure or cancel (-3). An end report takes over
// the results first, then gives back the window and the workspace, and last sees to a retry.
void RectPreviewFilter::SignalFromWorkThread(int tag, const void* data)
{
    if (tag != -1 && tag != -2 && tag != -3)
        return;
    // The kind of the job that reports, from its own copy.
    const int k = data ? *static_cast<const int*>(data) : 0;
    // Noted before all else, so that a request made from here on takes the job as over and does
    // not wait for a worker that is itself waiting for this report.
    if (tag != -1)
        m_endedSerial = m_runSerial;
    DataView::ImageWindow* window = ImageWindow();
    Document::WorkSpace* ws = rwWorkSpace();
    // Worked out alike for start and end, so the busy state is ended in the mode in which it was
    // begun.
    const int busyMode = k == jkResult ? bmFilterJobBlocking : bmFilterJob;
    if (tag == -1) {
        if (window && ProgressBar()) {
            // Only a whole run offers a cancel button and takes the tool off the window; its end
            // report sets the preview tool again.
            ProgressBar()->setButtonRole(k == jkResult ? EvalProgressBar::CancelButton : EvalProgressBar::NoButton);
            window->SetProgressWidget(ProgressBar(), 500);
            if (k == jkResult)
                window->SetTool(nullptr);
        }
        if (ws)
            ws->EmitWorkSpaceBusy(true, busyMode);
        return;
    }
    // A preview that failed or was cancelled changes nothing here, so the last good image, its
    // rectangle and its record stay together.
    if (tag == -2 && (k == jkInitialPreview || k == jkPreview)) {
        m_previewTool.setEffectImage(m_previewPlane);
        m_lastPreviewRect = m_runPreviewRect;
        takePreviewRecord();
        if (k == jkInitialPreview)
            QTimer::singleShot(0, this, SLOT(OnViewAreaChanged()));
    }
    // The post filter hears of every nonempty region, even after a cancel, since those pixels may
    // have changed. The result counts as calculated only after success with a record that is still
    // current; a visible area must also pass jobRecordIsImageRecord().
    if ((k == jkVisibleArea || k == jkResult) && !m_resultRegion.isEmpty()) {
        m_postFilter->SourceChanged(m_resultRegion);
        if (tag == -2 && (k == jkResult || jobRecordIsImageRecord()) && jobRecordIsCurrent()) {
            takeResultRecord();
            m_resultCalculated = true;
            if (window)
                window->SetMouseAutoSwitchTabs(true);
            updatePreviewAvailability();
        }
        m_resultSaved = false;
    }
    if (window) {
        window->SetProgressWidget(nullptr, 1000);
        if (k == jkResult)
            window->SetTool(&m_previewTool);
    }
    if (ws)
        ws->EmitWorkSpaceBusy(false, busyMode);
    if (tag == -3 && !m_errorText.isEmpty()) {
        // Shown from the event loop once this report returned, so no job
        // stands still while the box is open.
        const QString text = m_errorText;
        QPointer<RectPreviewFilter> self(this);
        QTimer::singleShot(0, this, [self, text] {
            if (!self)
                return;
            // The pointer is tested again after the wait, as the filter may be gone by then.
            self->WaitEndProcessing(true);
            if (self)
                self->ShowRunWarning(text);
        });
    }
    if (window) {
        // A successful whole run brings the master tab to the front. This comes after
        // m_resultCalculated is set and before m_jobKind is cleared; OnSplitTabbedIndexChanged
        // tests both, so the switch does not start a second run. A failed or cancelled run returns
        // to the slave tab.
        if (k == jkResult)
            window->SetSplitTabbedIndex(tag == -2 ? DataView::MasterIndex : DataView::SlaveIndex, true);
        else if (k == jkVisibleArea && window->SplitMode() == DataView::SplitTabbed)
            window->SetSplitTabbedIndex(m_resultCalculated ? DataView::MasterIndex : DataView::SlaveIndex, true);
    }
    // A request filled while this job ran keeps its kind.
    if (m_runSerial == m_requestSerial)
        m_jobKind = jkNone;
    if (!IsEnabledJobContext())
        SetEnableJobContext(true);
    updatePreviewAvailability();
    // Only a run of this filter that failed on the GPU is redone, taking one
    // of the layer's owed retries.
    if (progress().gpuFailed.exchange(false)) {
        GPGPU::OpenCLlayout::Inst().getRetry();
        postRetry(k);
    }
}

void RectPreviewFilter::postRetry(int kind)
{
    QPointer<RectPreviewFilter> self(this);
    // Queued behind what is already posted; a filter that left its image
    // meanwhile runs nothing (every request checks that it is connected).
    QMetaObject::invokeMethod(
        this,
        [self, kind] {
            if (!self || !self->connected())
                return;
            // Each kind starts again through its usual entry, so the retry takes the values and
            // rectangle that hold by then, not those of the failed run.
            switch (kind) {
            case jkInitialPreview:
                self->initPreviewState();
                break;
            case jkPreview:
                self->OnCalcPreview();
                break;
            case jkVisibleArea:
                self->OnViewAreaChanged();
                break;
            case jkResult:
                self->OnCalcResult();
                break;
            default:
                break;
            }
        },
        Qt::QueuedConnection);
}

void RectPreviewFilter::ShowRunWarning(const QString& text)
{
    QMessageBox box(QMessageBox::Warning,
                    QStringLiteral("%1 %2 v.%3")
                        .arg(AppVars::companyName(), AppVars::applicationName(), AppVars::applicationVersion()),
                    text, QMessageBox::Ok);
    box.exec();
}

// ---------------------------------------------------------------- tools, accept, cancel

QWidget* RectPreviewFilter::MakeToolPalette() const
{
    // The palette is built on the first call and kept for later ones; if building gives null,
    // nothing is kept and the next call tries again.
    if (m_palette)
        return m_palette;
    auto* self = const_cast<RectPreviewFilter*>(this);
    GUI::ToolPalette* palette = self->MakeToolPaletteFromDefs(m_names.paletteName);
    if (!palette)
        return nullptr;
    self->m_palette = palette;
    connect(palette, SIGNAL(actionTriggered(QAction*)), self, SLOT(OnToolPaletteTriggered(QAction*)));
    return palette;
}

void RectPreviewFilter::OnToolPaletteTriggered(QAction* action)
{
    if (!action || !action->isCheckable())
        return;
    // A whole run sets the preview tool when it ends. Waiting for that first keeps it from
    // replacing the tool chosen here.
    WaitEndProcessing(true);
    DataView::ImageWindow* window = ImageWindow();
    if (!window)
        return;
    if (action->isChecked()) {
        if (DataView::AbstractTool* tool = GetToolByAction(action))
            window->SetTool(tool);
    } else if (window->Tool()) {
        window->SetTool(nullptr);
    }
}

void RectPreviewFilter::Retranslate()
{
    ThreadFilterUI::Retranslate();
    RetranslatePanel();
    RetranslateToolPanel();
}

void RectPreviewFilter::OnExitAccepted()
{
    // The panel is disabled first, so that no value changes during the wait. Accepting lets a
    // running job finish, where cancelling stops it.
    if (m_panel)
        m_panel->setEnabled(false);
    WaitEndProcessing(true);
    if (m_isolationGroup != 0) {
        const int id = m_isolationGroup;
        // Cleared before the call, so that anything reached from it, or the later disconnect, does
        // not end the group a second time.
        m_isolationGroup = 0;
        if (Document::WorkSpace* ws = rwWorkSpace())
            ws->EndIsolationGroup(id, true);
    }
}

void RectPreviewFilter::OnExitCanceled()
{
    if (m_panel)
        m_panel->setEnabled(false);
    cancelUnfinishedJob();
    if (m_isolationGroup != 0) {
        const int id = m_isolationGroup;
        m_isolationGroup = 0;
        // The group is discarded only while it is still the active one in the undo tree; otherwise
        // just the id is dropped.
        if (Document::WorkSpace* ws = rwWorkSpace())
            if (ws->undoTree().State().activeGroupId == id)
                ws->EndIsolationGroup(id, false);
    }
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
