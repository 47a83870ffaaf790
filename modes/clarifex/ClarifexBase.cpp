/*
 * Runs an image filter interactively on one of four preview levels, level 0 being full size and
 * levels 1 to 3 successive halvings. Connecting a workspace picks a starting level, builds its
 * source, plane and result, and posts a first run. A run goes from requestRun through
 * DoFillJobData and PrepareJobData to EvalJob on the job thread, and comes back through
 * SignalFromWorkThread, which updates the post filter and the view tabs. The pointers to the
 * current source, plane and result aim into the per-level arrays and are shared by the job, the
 * viewports and the post filter, so a running job is cancelled before the level changes or the
 * workspace goes.
 */
#include "modes/clarifex/ClarifexBase.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "GPGPU/OCLlayout.h"
#include "app/OmbriApplication.h"
#include "datastorage/planes/ScaleData.h"
#include "dataview/ImageWindow.h"
#include "dataview/Navigator.h"
#include "gpu/FastViewport.h"
#include "gui/ToolPalette.h"
#include "gui/WarningDlg.h"
#include "modes/WorkerPool.h"
#include "modes/clarifex/ClarifexForms_p.h"
#include "modes/clarifex/ClarifexPicks.h"
#include "utils/AppVars.h"
#include "utils/Settings.h"
#include "workspace/WorkSpace.h"
#include "workspace/view/EvalProgressBar.h"

namespace Ombri {
namespace Document {
namespace Filters {

using DataStorage::DataPyramid;
using DataStorage::PixelPlane;

// Halves the size until the area fits kMaxWorkingPixels (1310720) or level 3 is reached. 6000 x
// 4000 passes 3000 x 2000 and 1500 x 1000 (1500000, still too many) and stops at 750 x 500, so the
// level is 3. At 20000 x 20000 the cap stops it at 2500 x 2500, still above the limit.
int initialPreviewLevel(int width, int height)
{
    // The product is taken in 64 bits because 50000 x 50000 already exceeds a 32-bit int. Negative
    // sizes count as 0 and give level 0.
    long long w = std::max(width, 0), h = std::max(height, 0);
    int level = 0;
    while (w * h > kMaxWorkingPixels && level < 3) {
        w /= 2;
        h /= 2;
        ++level;
    }
    return level;
}

ClarifexBase::ClarifexBase() : PresetFilterUI(ltRaster)
{
    // No result plane exists yet, so this only selects the filter; OnConnectWorkSpace connects its
    // data.
    setPostFilter(&m_ownPostFilter);
    CreateToolDefs(1, 2, "ClarifexTools", this);
}

ClarifexBase::~ClarifexBase()
{
    StopFilterJobs();
    // The post filter was handed references into this object's level arrays and may be one that
    // belongs to somebody else, so it is disconnected while those arrays still exist.
    if (m_postFilter && m_postFilter->IsConnected())
        m_postFilter->DisconnectData();
}

bool ClarifexBase::hasDocument() const
{
    const Document::WorkSpace* ws = WorkSpace();
    return ws && ws->document();
}

// Switches the post filter, with null selecting the built-in one. The old filter is disconnected
// before the pointer moves, and the new one is connected at once if a level is already in use. The
// pointer is only stored, so the caller keeps ownership and must keep the filter alive while it is
// set.
void ClarifexBase::setPostFilter(GUI::PostFilter::BasePostFilter* filter)
{
    if (m_postFilter && m_postFilter->IsConnected())
        m_postFilter->DisconnectData();
    m_postFilter = filter ? filter : &m_ownPostFilter;
    if (m_resultPlane && m_resultPyramid)
        m_postFilter->ConnectData(*m_resultPlane, *m_resultPyramid);
}

void ClarifexBase::exitControls(bool connect) const
{
    // ui stays set after a parent has destroyed the panel, so ui alone does not prove that its
    // widgets still exist.
    if (!m_panel || !ui)
        return;
    auto* self = const_cast<ClarifexBase*>(this);
    // Disconnecting first makes repeated calls harmless: Qt would otherwise add a second
    // connection and run the exit slot twice for one click.
    QObject::disconnect(ui->buttonBox, SIGNAL(accepted()), self, SLOT(OnExitAccepted()));
    QObject::disconnect(ui->buttonBox, SIGNAL(rejected()), self, SLOT(OnExitCanceled()));
    if (connect) {
        QObject::connect(ui->buttonBox, SIGNAL(accepted()), self, SLOT(OnExitAccepted()));
        QObject::connect(ui->buttonBox, SIGNAL(rejected()), self, SLOT(OnExitCanceled()));
    }
}

// Before the panel is built only the mode is stored; MakePropertyUI applies it then.
void ClarifexBase::setModeControl(eModeControl mode)
{
    if (mode == m_modeControl)
        return;
    m_modeControl = mode;
    if (m_panel && ui) {
        ui->widgetInnerCtrl->setVisible(mode == mcOwnButtons);
        exitControls(mode == mcOwnButtons);
    }
}

QString ClarifexBase::IncompatibilityText(const Document::WorkSpace* workspace) const
{
    // The base's reason wins over the ones below. An empty text means that the filter can be used.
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

void ClarifexBase::takeLevelZero()
{
    // Callers may come in any order: the first one takes the copy and the rest return here. A call
    // still queued from SignalFromWorkThread also ends here after a disconnect, which clears the
    // flag.
    if (!m_levelZeroPending)
        return;
    m_levelZeroPending = false;
    if (m_activePyramid)
        m_levelSources[0] = *m_activePyramid;
}

// Only level 0 is filled on demand. Levels 1 to 3 come back as they are, empty if makeLevel has
// not built them, and l must lie in 0 to 3 because it is used as an index unchecked.
const DataPyramid& ClarifexBase::levelSource(int l)
{
    if (l == 0)
        takeLevelZero();
    return m_levelSources[size_t(l)];
}

void ClarifexBase::makeLevelZero()
{
    takeLevelZero();
    const DataPyramid& source = m_levelSources[0];
    if (source.levelCount() == 0)
        return;
    // The plane and the result are filled only while empty, so pixels that a run has written at
    // level 0 survive later calls.
    if (m_levelPlanes[0].size.width <= 0 || m_levelPlanes[0].size.height <= 0)
        m_levelPlanes[0] = PixelPlane(source);
    if (m_levelResults[0].levelCount() == 0)
        m_levelResults[0] = source;
}

// Aims the current pointers at the arrays' entries for m_level. It has to follow every change of
// m_level, and for levels 1 to 3 makeLevel has to come first, or the pointers lead to empty
// pyramids.
void ClarifexBase::pointAtLevel()
{
    if (m_level == 0)
        makeLevelZero();
    const size_t l = size_t(m_level);
    m_sourcePyramid = &m_levelSources[l];
    m_resultPlane = &m_levelPlanes[l];
    m_resultPyramid = &m_levelResults[l];
}

void ClarifexBase::OnConnectWorkSpace()
{
    ThreadFilterUI::OnConnectWorkSpace();
    if (!hasDocument())
        return;
    Document::WorkSpace* ws = rwWorkSpace();
    // The id is kept until the group is ended; 0 stands for no open group, which is how the exit
    // slots and the disconnect avoid ending it twice.
    m_isolationGroup = ws->CreateIsolationGroup(QT_TRANSLATE_NOOP("UndoRedo", "Clarifex"), IconName(), metaObject()->className(), UndoRedo::ismRun);
    CleanOptions();
    const ActiveLayers& active = ws->activeLayers();
    // With no active layer, or with several, layer 0 is asked for. The plane serves here only for
    // its size, which decides the starting level.
    const unsigned layer = active.ids.size() == 1 ? active.ids.front() : 0;
    const PixelPlane& raster = ws->RasterLayerPlane(layer);
    const int w = raster.size.width, h = raster.size.height;

    m_activePyramid = ws->SG_DataPyramid(1);
    m_levelWritten.fill(false);
    for (size_t i = 0; i < 4; ++i) {
        m_levelSources[i] = DataPyramid();
        m_levelPlanes[i] = PixelPlane();
        m_levelResults[i] = DataPyramid();
    }
    // Level 0's plane and result start as its source; they are made from it
    // when level 0 or a halving of them is first needed (pointAtLevel,
    // makeLevel), not for a first preview at a coarser level. The source
    // itself is taken once the first run has reported, or before when needed.
    m_levelZeroPending = m_activePyramid != nullptr;
    m_resultCalculated = false;
    m_resultSaved = false;
    // The order matters: the level is chosen, then built, then pointed at, and only then can the
    // post filter be given the plane and result. For level 0 makeLevel does nothing and
    // pointAtLevel does the building.
    m_level = initialPreviewLevel(w, h);
    makeLevel(m_level);
    pointAtLevel();
    setLevelControls();
    m_postFilter->ConnectData(*m_resultPlane, *m_resultPyramid);
    // The context stays disabled until the first request is filled: enabled
    // here, the worker woke for nothing, and the request's cancel of that
    // empty turn waited a whole poll interval.
    QTimer::singleShot(0, this, SLOT(OnCalcResult()));
}

void ClarifexBase::OnDisconnectWorkSpace()
{
    // The job works on the level data that is released below, so it is cancelled first.
    if (JobInProcessing())
        CancelEval();
    if (m_isolationGroup != 0) {
        Document::WorkSpace* ws = rwWorkSpace();
        if (ws) {
            // The group is ended as accepted when its activeIndex is 0 or more, and as cancelled
            // otherwise. After OnExitAccepted or OnExitCanceled the id is already 0 and this block
            // is skipped.
            if (UndoRedo* group = ws->undoTree().FindGroup(m_isolationGroup))
                ws->EndIsolationGroup(m_isolationGroup, group->activeIndex >= 0);
        }
        m_isolationGroup = 0;
    }
    // The post filter lets go of the plane and result before the pointers are nulled and the
    // arrays emptied.
    m_postFilter->DisconnectData();
    m_activePyramid = nullptr;
    m_levelZeroPending = false;
    m_sourcePyramid = nullptr;
    m_resultPlane = nullptr;
    m_resultPyramid = nullptr;
    for (size_t i = 0; i < 4; ++i) {
        m_levelSources[i] = DataPyramid();
        m_levelPlanes[i] = PixelPlane();
        m_levelResults[i] = DataPyramid();
    }
    clearPresetImages();
    ThreadFilterUI::OnDisconnectWorkSpace();
    m_jobKind = 0;
}

// The slave viewport carries the source (Before) and the master the result (After). Disconnecting
// works on the current pointers, so it must happen while they are still the ones that were
// connected: once OnDisconnectWorkSpace has nulled them, this returns without touching the
// viewports.
void ClarifexBase::connectLevelViews(bool connect)
{
    DataView::ImageWindow* window = ImageWindow();
    if (!window || !m_sourcePyramid || !m_resultPyramid)
        return;
    GPU::FastViewport* master = window->MasterViewport();
    GPU::FastViewport* slave = window->SlaveViewport();
    if (connect) {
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

void ClarifexBase::OnConnectImageWindow()
{
    ThreadFilterUI::OnConnectImageWindow();
    DataView::ImageWindow* window = ImageWindow();
    if (!window)
        return;
    // The window's settings are recorded before they are changed below, for
    // OnDisconnectImageWindow to put back.
    m_savedAutoSwitchTabs = window->IsMouseAutoSwitchTabs();
    m_splitWasSingle = window->SplitMode() == DataView::SplitSingle;
    m_savedTool = window->Tool();
    window->SetTool(nullptr);
    window->SetMouseAutoSwitchTabs(true);
    if (m_splitWasSingle)
        window->SetSplitMode(DataView::SplitTabbed, DataView::eSplitDirection(window->SplitDirection()));
    // The Before tab is shown first because no run has reported yet; SignalFromWorkThread switches
    // to the After tab when one succeeds.
    if (window->SplitTabbedIndex() != DataView::SlaveIndex)
        window->SetSplitTabbedIndex(DataView::SlaveIndex, true);
    if (m_activePyramid && m_activePyramid->levelCount() > 0)
        connectLevelViews(true);
    SetCheckedTool(0);
}

void ClarifexBase::OnDisconnectImageWindow()
{
    if (DataView::ImageWindow* window = ImageWindow()) {
        window->SetTool(nullptr);
        window->SetMouseAutoSwitchTabs(m_savedAutoSwitchTabs);
        // Only a window that was single on connect is set back; a split that was there already had
        // been left alone.
        if (m_splitWasSingle)
            window->SetSplitMode(DataView::SplitSingle, DataView::eSplitDirection(window->SplitDirection()));
        // The workspace's own image is made visible again before the level pyramids are taken out
        // of the viewports.
        if (m_activePyramid && m_activePyramid->levelCount() > 0)
            if (GPU::FastViewport* own = window->MasterViewport())
                if (own->IsConnected(m_activePyramid))
                    own->SetVisible(m_activePyramid, true, true);
        connectLevelViews(false);
        window->SetTool(m_savedTool);
    }
    m_savedTool = nullptr;
    ThreadFilterUI::OnDisconnectImageWindow();
}

void ClarifexBase::showInNavigator()
{
    GPU::FastViewport* nav = NavigatorViewport();
    DataView::ImageWindow* window = ImageWindow();
    if (!nav || !m_sourcePyramid || !m_resultPyramid)
        return;
    // The source is shown only while the window is tabbed with the slave tab in front. In another
    // split mode, or without a window, the navigator shows the result.
    const bool before = window && window->SplitMode() == DataView::SplitTabbed &&
                        window->SplitTabbedIndex() == DataView::SlaveIndex;
    nav->SetVisible(m_sourcePyramid, before, false);
    nav->SetVisible(m_resultPyramid, !before, true);
}

void ClarifexBase::OnConnectNavigator()
{
    GPU::FastViewport* nav = NavigatorViewport();
    if (!nav || !m_activePyramid || m_activePyramid->levelCount() == 0)
        return;
    // Both pyramids stay connected and only their visibility changes, so flipping the tabs needs
    // no reconnecting.
    nav->Connect(m_sourcePyramid, GPU::DPoint(0, 0), DataView::MainPlane, 1.0f, GPU::InsertAbove, nullptr);
    nav->Connect(m_resultPyramid, GPU::DPoint(0, 0), DataView::MainPlane, 1.0f, GPU::InsertAbove, nullptr);
    showInNavigator();
}

void ClarifexBase::OnDisconnectNavigator()
{
    GPU::FastViewport* nav = NavigatorViewport();
    if (!nav)
        return;
    if (m_activePyramid && nav->IsConnected(m_activePyramid))
        nav->SetVisible(m_activePyramid, true, true);
    // Either pointer is null if the workspace was disconnected first, hence the check on p.
    for (const DataPyramid* p : {static_cast<const DataPyramid*>(m_sourcePyramid),
                                 static_cast<const DataPyramid*>(m_resultPyramid)})
        if (p && nav->IsConnected(p))
            nav->Disconnect(p);
}

void ClarifexBase::OnSplitModeChanged(DataView::eSplitMode mode)
{
    if (mode != DataView::SplitSingle && NavigatorViewport())
        showInNavigator();
}

void ClarifexBase::OnSplitTabbedIndexChanged(DataView::eSplitIndex index)
{
    DataView::ImageWindow* window = ImageWindow();
    GPU::FastViewport* nav = NavigatorViewport();
    if (!window || !nav || window->SplitMode() != DataView::SplitTabbed || !m_sourcePyramid || !m_resultPyramid)
        return;
    // The index passed in is used, not the window's own as in showInNavigator, so this does not
    // depend on whether the window has stored the new index yet.
    const bool before = index == DataView::SlaveIndex;
    nav->SetVisible(m_sourcePyramid, before, false);
    nav->SetVisible(m_resultPyramid, !before, true);
}

// ---------------------------------------------------------------- levels

namespace {

// True when every channel of `channels` is the same tiles in both (a plane or
// a pyramid's base level).
template <class A>
bool sharesTiles(const A& a, const DataPyramid& b, const DataStorage::ChannelSet& channels)
{
    // Tiles are compared by address, not by pixels, so the test is cheap, and equal pixels in
    // separate tiles count as not shared. A channel missing on either side also gives false, which
    // only costs the caller an extra halving.
    for (DataStorage::Channel c : channels) {
        const DataStorage::DataChannel* x = a.channelReadOnly(c);
        const DataStorage::DataChannel* y = b.channelReadOnly(c);
        if (!x || !y || x->tileCount() != y->tileCount())
            return false;
        for (int i = 0; i < x->tileCount(); ++i)
            if (x->tileAt(i).get() != y->tileAt(i).get())
                return false;
    }
    return true;
}

} // namespace

// Builds what level l lacks. It first tries to pick the level straight from a finer one; failing
// that, it makes level l - 1 by recursion and halves that level's source, plane and result. Parts
// that exist are kept, so results of earlier runs are not overwritten.
void ClarifexBase::makeLevel(int l)
{
    if (l <= 0 || l > 3)
        return;
    const size_t L = size_t(l);
    if (m_levelSources[L].levelCount() > 0 && m_levelResults[L].levelCount() > 0 &&
        m_levelPlanes[L].size.width > 0 && m_levelPlanes[L].size.height > 0)
        return;
    if (makeLevelDirectly(l))
        return;
    makeLevel(l - 1);
    // The recursive call returns at once for level 0, so its plane and result, which are halved
    // below, have to be made here.
    if (l == 1)
        makeLevelZero();
    const DataPyramid& finer = m_levelSources[L - 1];
    if (finer.levelCount() == 0)
        return;
    const SizeT<int> fs = finer.level(0).size;
    if (fs.width <= 0 || fs.height <= 0)
        return;
    const RectT<int> src(0, 0, fs.width, fs.height);
    // Odd sizes round up so that the last row and column are kept: 6001 x 4001 becomes 3001 x
    // 2001, then 1501 x 1001.
    const RectT<int> dst(0, 0, (fs.width + 1) / 2, (fs.height + 1) / 2);
    const SizeT<int> size(dst.right, dst.bottom);
    const DataStorage::PixelFormat format = finer.level(0).pixelFormat(3);
    const DataStorage::ChannelSet channels = finer.level(0).channelSet(3);
    const SmartPtr<CMM::cProfile> profile = finer.level(0).profile();

    // The halvings of all channels in strips of whole destination tile rows on
    // the worker pool: each strip writes tiles no other strip touches, and
    // picks the same samples as one pass over the whole channel would.
    constexpr int kStripRows = 128;
    // Rounded up to cover a partial last strip: 1000 destination rows give (1000 + 127) / 128 = 8
    // strips, the last one holding 104 rows.
    const int strips = (dst.bottom + kStripRows - 1) / kStripRows;
    using Pair = std::pair<DataStorage::DataChannel*, const DataStorage::DataChannel*>;
    auto halveAll = [&](const std::vector<Pair>& pairs) {
        // One index covers channel and strip. With 8 strips, i = 19 means pair 19 / 8 = 2 and
        // strip 19 % 8 = 3, which starts at destination row 384.
        Modes::WorkerPool::instance().run(int(pairs.size()) * strips, 0, [&](int i) {
            const Pair& p = pairs[size_t(i / strips)];
            const int y0 = (i % strips) * kStripRows;
            const int y1 = std::min(dst.bottom, y0 + kStripRows);
            // The source strip is twice as high as the destination strip but is cut at the image's
            // end. For 1999 source rows and 1000 destination rows, the last strip reads rows 1792
            // up to 1999 and writes 896 up to (1999 + 1) / 2 = 1000.
            const RectT<int> srcStrip(src.left, 2 * y0, src.right, std::min(src.bottom, 2 * y1));
            const RectT<int> dstStrip(dst.left, y0, dst.right, (srcStrip.bottom + 1) / 2);
            DataStorage::scaleData<DataStorage::HalfPick>(*p.first, *p.second, dstStrip, srcStrip, nullptr);
        });
    };
    // Write access to the target channels is taken here, before the strips start, so the workers
    // only use ready pointers. A channel that either side lacks is left out.
    auto channelPairs = [&](auto& to, const auto& from) {
        std::vector<Pair> pairs;
        for (DataStorage::Channel c : channels) {
            DataStorage::DataChannel* t = to.channelReadWrite(c);
            const DataStorage::DataChannel* f = from.channelReadOnly(c);
            if (t && f)
                pairs.emplace_back(t, f);
        }
        return pairs;
    };
    auto halvePyramid = [&](DataPyramid& to, const DataPyramid& from) {
        // An existing target is left as it is, so a call that only has to replace a missing plane
        // or result does not redo the source.
        if (to.levelCount() > 0 || from.levelCount() == 0)
            return;
        to = DataPyramid(format, size, profile);
        halveAll(channelPairs(to, from));
        to.NotifyChanges();
    };
    // Until a run wrote them, the plane and the result of a level share every
    // tile with its source; their halvings are then the source's, shared too,
    // rather than two more passes over the finer image.
    const bool fresh = m_levelSources[L].levelCount() == 0;
    // fresh had to be read before this call, which fills the source and would turn the answer to
    // false.
    halvePyramid(m_levelSources[L], m_levelSources[L - 1]);
    if (m_levelPlanes[L].size.width <= 0 || m_levelPlanes[L].size.height <= 0) {
        const PixelPlane& from = m_levelPlanes[L - 1];
        if (fresh && sharesTiles(from, finer, channels)) {
            m_levelPlanes[L] = PixelPlane(m_levelSources[L]);
        } else {
            PixelPlane plane(format, size, profile);
            halveAll(channelPairs(plane, from));
            m_levelPlanes[L] = plane;
        }
    }
    // A finer level without a result leaves this one empty too.
    if (m_levelResults[L].levelCount() == 0 && m_levelResults[L - 1].levelCount() > 0) {
        if (fresh && sharesTiles(m_levelResults[L - 1], finer, channels))
            m_levelResults[L] = m_levelSources[L];
        else
            halvePyramid(m_levelResults[L], m_levelResults[L - 1]);
    }
}

// For level 3 with only level 0 present, from drops from 2 to 0 and the level is picked in one
// step of three halvings. Returning false is no error: makeLevel then goes through the chain.
bool ClarifexBase::makeLevelDirectly(int l)
{
    // The finest built level, and the levels between it and `l` all missing.
    int from = l - 1;
    // The search stops at 0 without looking at that level; whether it holds an image is checked on
    // finer below.
    while (from > 0 && m_levelSources[size_t(from)].levelCount() == 0)
        --from;
    // When the next finer level exists, or l is 1, there is nothing to skip and the ordinary
    // halving does the work.
    if (from >= l - 1 || m_levelSources[size_t(l)].levelCount() > 0)
        return false;
    // Level 0 is picked from the workspace's image itself while its copy is
    // still to be taken: the same tiles.
    const DataPyramid& finer =
        from == 0 && m_levelZeroPending && m_activePyramid ? *m_activePyramid : m_levelSources[size_t(from)];
    // Level 0's result may not be made yet: until then it is its source.
    if (finer.levelCount() == 0 || (from > 0 && m_levelResults[size_t(from)].levelCount() == 0))
        return false;
    // Only while the plane and the result are the source itself (neither a
    // run nor the post filter wrote them) does the level equal the source's picks.
    if (m_levelWritten[size_t(from)])
        return false;
    // The levels between are made when they are chosen: the picks of their
    // picks are the direct picks of the finer level, so nothing changes.
    const size_t L = size_t(l);
    if (!pickLevel(m_levelSources[L], finer, l - from))
        return false;
    // Plane and result are made from the new source, just as level 0's are, so a later makeLevel
    // can find their tiles shared.
    m_levelPlanes[L] = PixelPlane(m_levelSources[L]);
    m_levelResults[L] = m_levelSources[L];
    return true;
}

void ClarifexBase::setLevelControls() const
{
    if (!m_panel || !ui)
        return;
    // With its signals blocked, the slider cannot call onLevelChanged and start a level change
    // from a mere display update.
    const bool blocked = ui->pvLevel->blockSignals(true);
    // The slider runs opposite to the level: with a maximum of 3, level 2 puts it at 1 and the
    // label reads 1/4.
    ui->pvLevel->setValue(ui->pvLevel->maximum() - m_level);
    ui->pvLevel->blockSignals(blocked);
    ui->pvLabel->setText(m_level == 0 ? QStringLiteral("1") : QStringLiteral("1/%1").arg(1 << m_level));
}

// Moves the preview to another level and swaps the pyramids in the viewports. It starts no run and
// cancels none, so the caller has to cancel a running job first, as onLevelChanged does: the job
// reads the members changed here.
void ClarifexBase::setLevel(int l)
{
    l = std::clamp(l, 0, 3);
    if (l == m_level)
        return;
    const int old = m_level;
    // Kept because pointAtLevel moves the members, while the viewports still have to be
    // disconnected from the old pyramids.
    DataPyramid* oldSource = m_sourcePyramid;
    DataPyramid* oldResult = m_resultPyramid;
    m_level = l;
    // Without a document only the number is stored. The next connection replaces it with the level
    // that suits its image.
    if (!hasDocument() || !m_activePyramid) {
        if (m_sourcePyramid)
            pointAtLevel();
        return;
    }
    makeLevel(l);
    pointAtLevel();
    // SourceChanged below may rewrite the result, so from now on makeLevelDirectly must not take
    // this level for an unchanged copy of its source.
    m_levelWritten[size_t(l)] = true;
    m_postFilter->ConnectData(*m_resultPlane, *m_resultPyramid);
    m_postFilter->SourceChanged(RectT<int>(0, 0, m_resultPlane->size.width, m_resultPlane->size.height));

    DataView::ImageWindow* window = ImageWindow();
    if (!window)
        return;
    double zoom = window->ImageZoom();
    GPU::DPoint pivot = window->ImagePivot();
    // The visible part of the image stays put across levels. Going from level 0 to 2 gives f = 4,
    // so a zoom of 0.5 becomes 2 and a pivot of (800, 400) becomes (200, 100); going back does the
    // reverse.
    const double f = double(1 << std::abs(l - old));
    if (l < old) {
        zoom /= f;
        pivot = GPU::DPoint(pivot.x * f, pivot.y * f);
    } else {
        zoom *= f;
        pivot = GPU::DPoint(pivot.x / f, pivot.y / f);
    }
    GPU::FastViewport* master = window->MasterViewport();
    GPU::FastViewport* slave = window->SlaveViewport();
    GPU::FastViewport* nav = NavigatorViewport();
    if (slave && slave->IsConnected(oldSource))
        slave->Disconnect(oldSource);
    if (master && master->IsConnected(oldResult))
        master->Disconnect(oldResult);
    if (nav) {
        if (nav->IsConnected(oldSource))
            nav->Disconnect(oldSource);
        if (nav->IsConnected(oldResult))
            nav->Disconnect(oldResult);
    }
    connectLevelViews(true);
    if (nav) {
        nav->Connect(m_sourcePyramid, GPU::DPoint(0, 0), DataView::MainPlane, 1.0f, GPU::InsertAbove, nullptr);
        nav->Connect(m_resultPyramid, GPU::DPoint(0, 0), DataView::MainPlane, 1.0f, GPU::InsertAbove, nullptr);
        showInNavigator();
    }
    window->SetImagePivotZoom(pivot, zoom, true);
}

void ClarifexBase::onLevelChanged(int value)
{
    const int maximum = ui ? ui->pvLevel->maximum() : 3;
    const int l = maximum - value;
    if (l == m_level)
        return;
    if (ui)
        ui->pvLabel->setText(value == maximum ? QStringLiteral("1") : QStringLiteral("1/%1").arg(1 << l));
    // The job reads m_level and the level pointers, so it is cancelled before setLevel changes
    // them.
    if (JobInProcessing())
        CancelEval();
    FilterParamsFromUi();
    setLevel(l);
    // No run is requested when the mode reports that the new level already matches the current
    // parameters.
    if (!IsScaledEqualToCurrent(m_level))
        OnCalcResult();
}

// ---------------------------------------------------------------- panel and tools

QWidget* ClarifexBase::MakePropertyUI() const
{
    if (m_panel)
        return m_panel;
    if (ui)  // built once and destroyed since by its parent
        return nullptr;
    auto* self = const_cast<ClarifexBase*>(this);
    auto* panel = new QWidget();
    self->m_panel = panel;
    ui = std::make_unique<Ui_Clarifex>();
    ui->setupUi(panel);
    ui->pvLabel->hide();
    // The value is set before the signal is connected, so building the panel does not count as a
    // level change.
    ui->pvLevel->setValue(ui->pvLevel->maximum() - m_level);
    connect(ui->pvLevel, SIGNAL(valueChanged(int)), self, SLOT(onLevelChanged(int)));
    // A mode without parameters of its own may return null.
    if (QWidget* params = MakeAlgParametersUI())
        ui->paramsLayout->addWidget(params);
    ui->widgetInnerCtrl->setVisible(m_modeControl == mcOwnButtons);
    ui->widgetInnerCtrl->setEnabled(m_modeControl == mcOwnButtons);
    exitControls(m_modeControl == mcOwnButtons);
    ui->comboPresets->setInsertPolicy(QComboBox::NoInsert);
    ui->comboPresets->setDuplicatesEnabled(true);
    ui->comboPresets->setEditable(false);
    connectPresetWidgets();
    makeComboPresets();
    return panel;
}

QWidget* ClarifexBase::MakeToolPalette() const
{
    // The palette is built and connected once; later calls return the same one, so the signal is
    // not connected twice.
    if (m_palette)
        return m_palette;
    auto* self = const_cast<ClarifexBase*>(this);
    GUI::ToolPalette* palette = self->MakeToolPaletteFromDefs("ClarifexToolPalette");
    if (!palette)
        return nullptr;
    self->m_palette = palette;
    connect(palette, SIGNAL(actionTriggered(QAction*)), self, SLOT(OnToolPaletteTriggered(QAction*)));
    return palette;
}

void ClarifexBase::OnToolPaletteTriggered(QAction* action)
{
    if (!action || !action->isCheckable())
        return;
    // A run in progress is waited for before the window's tool changes.
    WaitEndProcessing(true);
    DataView::ImageWindow* window = ImageWindow();
    if (action->isChecked()) {
        if (DataView::AbstractTool* tool = GetToolByAction(action))
            if (window)
                window->SetTool(tool);
    } else if (window && window->Tool()) {
        window->SetTool(nullptr);
    }
}

void ClarifexBase::Retranslate()
{
    ThreadFilterUI::Retranslate();
    if (m_panel && ui)
        ui->retranslateUi(m_panel);
    RetranslateToolPanel();
}

void ClarifexBase::OnExitAccepted()
{
    // The panel is disabled first so that no new change is entered while the run is waited for.
    if (m_panel)
        m_panel->setEnabled(false);
    WaitEndProcessing(true);
    if (m_isolationGroup != 0) {
        const int id = m_isolationGroup;
        // The id is cleared before the group is ended, so if ending it leads to
        // OnDisconnectWorkSpace, that finds 0 and does not end the group again.
        m_isolationGroup = 0;
        if (Document::WorkSpace* ws = rwWorkSpace())
            ws->EndIsolationGroup(id, true);
    }
}

void ClarifexBase::OnExitCanceled()
{
    if (m_panel)
        m_panel->setEnabled(false);
    if (JobInProcessing())
        CancelEval();
    if (m_isolationGroup != 0) {
        const int id = m_isolationGroup;
        m_isolationGroup = 0;
        if (Document::WorkSpace* ws = rwWorkSpace())
            if (ws->undoTree().State().activeGroupId == id)
                ws->EndIsolationGroup(id, false);
    }
}

// ---------------------------------------------------------------- running

void ClarifexBase::OnFilterValueChanged()
{
    my_optionValueChanged();
    m_resultCalculated = false;
    if (hasDocument())
        OnCalcResult();
}

// Virtual, so a mode can do its own work before calling requestRun; the posted first run and the
// retry after a GPU failure come through here as well.
void ClarifexBase::OnCalcResult()
{
    requestRun();
}

void ClarifexBase::requestRun()
{
    if (!hasDocument() || !m_resultPlane)
        return;
    if (JobInProcessing())
        CancelEval();
    // The post filter works on the plane and result that the new run is about to write, so its
    // processing has to be over first.
    m_postFilter->WaitProcessEnd(true);
    // From here on the level's plane and result may hold a run's pixels.
    m_levelWritten[size_t(std::clamp(m_level, 0, 3))] = true;
    m_jobKind = 1;
    // The new number tells the end report of an older job that a later request exists, so it
    // leaves m_jobKind alone.
    ++m_requestSerial;
    BeforeRequestFill();
    // Filled while the context is still disabled after a cancel: the worker
    // takes this request, and only this one, once it is enabled.
    FillJobData(nullptr);
    SetEnableJobContext(true);
}

void ClarifexBase::DoFillJobData(const void*)
{
    m_pendingKind = m_jobKind;
    m_pendingSerial = m_requestSerial;
}

bool ClarifexBase::PrepareJobData()
{
    m_runKind = m_pendingKind;
    m_runSerial = m_pendingSerial;
    // The pending slot is emptied when taken, so a wake-up without a new request returns false and
    // no job runs.
    m_pendingKind = 0;
    return m_runKind != 0;
}

void ClarifexBase::EvalJob()
{
    const int kind = m_runKind;
    if (kind == 0)
        return;
    SendSignalToGUI(-1, &m_runKind);
    bool ok = false;
    DataStorage::ProgressData& p = progress();
    // The worker reset the progress object under its mutex before this job; a
    // reset here could erase a cancel made since the -1 report.
    if (!p.cancel.load() && kind == 1) {
        ok = RunCore(&p, m_level, m_errorText);
        // The region reported is the whole image of the current level, whatever part the core
        // really changed.
        if (ok && m_sourcePyramid && m_sourcePyramid->levelCount() > 0) {
            const SizeT<int> s = m_sourcePyramid->level(0).size;
            m_resultRegion.add(RectT<int>(0, 0, s.width, s.height));
        }
    }
    // A success counts only if nobody cancelled or disabled the context meanwhile. A cancelled run
    // is therefore reported as -3, like a failed one.
    SendSignalToGUI(ok && IsEnabledJobContext() && !p.cancel.load() ? -2 : -3, &m_runKind);
}

// Handles the job's reports: -1 at the start, -2 for a finished result, -3 for a failed or
// cancelled run. Other codes are ignored.
void ClarifexBase::SignalFromWorkThread(int code, const void* data)
{
    if (code != -1 && code != -2 && code != -3)
        return;
    const int kind = data ? *static_cast<const int*>(data) : 0;
    DataView::ImageWindow* window = ImageWindow();
    if (code == -1) {
        if (window && ProgressBar()) {
            ProgressBar()->setButtonRole(EvalProgressBar::NoButton);
            window->SetProgressWidget(ProgressBar(), 500);
        }
        // The region and message of the previous run are dropped here, before the core writes new
        // ones. This relies on the job thread being held until the start report has been handled.
        if (kind == 1) {
            m_resultRegion.clear();
            m_errorText.clear();
        }
        if (Document::WorkSpace* ws = rwWorkSpace())
            ws->EmitWorkSpaceBusy(true, bmFilterJob);
        return;
    }
    if (code == -2 && kind == 1) {
        m_postFilter->SourceChanged(m_resultRegion);
        // Only a full-size run counts as the calculated result; a coarser level is a preview.
        if (m_level == 0)
            m_resultCalculated = true;
        m_resultSaved = false;
    }
    if (window)
        window->SetProgressWidget(nullptr, 1000);
    if (Document::WorkSpace* ws = rwWorkSpace())
        ws->EmitWorkSpaceBusy(false, bmFilterJob);
    // A cancelled run that left no message ends quietly.
    if (code == -3 && !m_errorText.isEmpty()) {
        // Shown from the event loop once this report returned: a nested loop
        // here would hold the job thread and let a request made meanwhile be
        // overwritten below.
        const QString text = m_errorText;
        // The filter can be destroyed before the timer fires or during the wait inside it, so the
        // guarded pointer is checked both times.
        QPointer<ClarifexBase> self(this);
        QTimer::singleShot(0, this, [self, text] {
            if (!self)
                return;
            // The job that failed returns right after its report; the box
            // waits for that, so no job stands still while it is open.
            self->WaitEndProcessing(true);
            if (self)
                self->ShowRunWarning(text);
        });
    }
    // Success brings the After tab to the front; a failed or cancelled run brings back the Before
    // tab.
    if (kind == 1 && window)
        window->SetSplitTabbedIndex(code == -2 ? DataView::MasterIndex : DataView::SlaveIndex, true);
    // A request filled while this job ran keeps its kind.
    if (m_runSerial == m_requestSerial)
        m_jobKind = 0;
    if (!IsEnabledJobContext())
        SetEnableJobContext(true);
    // Level 0 is copied once the first preview is out, from the event loop,
    // unless a level change or a run needs it before.
    if (m_levelZeroPending)
        QTimer::singleShot(0, this, [this] { takeLevelZero(); });
    // Only a run of this filter that failed on the GPU is redone (on the
    // processor now); it takes one of the layer's owed retries, so that a
    // failure elsewhere (the batch, another mode) is neither redone here nor
    // lost there.
    if (progress().gpuFailed.exchange(false)) {
        GPGPU::OpenCLlayout::Inst().getRetry();
        QTimer::singleShot(0, this, SLOT(OnCalcResult()));
    }
}

void ClarifexBase::ShowRunWarning(const QString& text)
{
    QMessageBox box(QMessageBox::Warning,
                    QStringLiteral("%1 %2 v.%3")
                        .arg(AppVars::companyName(), AppVars::applicationName(), AppVars::applicationVersion()),
                    text, QMessageBox::Ok);
    box.exec();
}

// ---------------------------------------------------------------- queries

QVariant ClarifexBase::getParamValue(int param) const
{
    switch (param) {
    case epEnhanceValues:
        return QVariant(getEnhanceParamValue());
    case epLevel:
        return m_level;
    case epResultCalculated:
        return m_resultCalculated;
    case epResultSaved:
        return m_resultSaved;
    case epPresetNames:
        return presetNames();
    case epCurrentPreset:
        return selectedPresetRow();
    default:
        // An unknown parameter yields an invalid QVariant.
        return QVariant();
    }
}

bool ClarifexBase::setParamValue(int param, const QVariant& value)
{
    if (!value.isValid())
        return false;
    switch (param) {
    case epResultSaved:
        m_resultSaved = true;
        return true;
    case epLevel: {
        bool ok = false;
        const int l = value.toInt(&ok);
        if (!ok || l < 0 || l > 3) {
            qWarning("Clarifex: preview level %s ignored", qPrintable(value.toString()));
            return false;
        }
        // The change goes through the slider, whose valueChanged signal runs onLevelChanged, so
        // slider, label and level agree. If no panel can be had, the slot is called directly with
        // the value that a slider of maximum 3 would have sent.
        if (l != m_level) {
            if (MakePropertyUI() && ui)
                ui->pvLevel->setValue(ui->pvLevel->maximum() - l);
            else
                onLevelChanged(3 - l);
        }
        return true;
    }
    case epEnhanceValues:
        if (value.type() != QVariant::List)
            return false;
        // The panel is built first because the values are meant to reach its controls.
        if (!m_panel)
            MakePropertyUI();
        setEnhanceParamValue(value.toList());
        // my_optionValueChanged is called directly instead of OnFilterValueChanged, so the run
        // that the latter requests is not requested here.
        if (m_panel)
            my_optionValueChanged();
        return true;
    default:
        return false;
    }
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
