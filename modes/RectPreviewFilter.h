#pragma once
// The base of the mode filters that correct an image at full resolution by
// rectangles (Smart Correction, Prepress): an own copy of the active image as
// Before, a result plane and pyramid as After, a preview rectangle on Before, the
// visible area brought up to date through the block run layer, and the whole
// result on request; the panel's preset list; accept, cancel and the GPU retry.
//
// A mode derives from RectPreviewFilterT<Traits> (the block run traits of its
// core) and supplies its panel, its texts and its names; the record handling
// (the current record, the request's copy, the last preview and result) is the
// template's.
//
// Job protocol (GUI thread <-> job thread):
// - a request (kind, record, preview rectangle, visible area, serial) is stored
//   in the pending slot by DoFillJobData under the worker's mutex, before the
//   context is enabled, so a request that a later one replaced never runs;
// - PrepareJobData moves it to the job's own copy, which the job and its
//   reports read; the job never reads a member that the GUI thread writes;
// - the last preview's rectangle and record are taken from that copy on the GUI
//   thread, in the preview's -2 report;
// - a report's handling reads the kind of the job that sends it; jobKind goes
//   back to 0 only when no newer request was filled meanwhile;
// - EvalJob does not reset the progress object (the worker did so under its
//   mutex); an exception from a core ends the job as failed with its text;
// - the start report (-1) is queued and not waited for: the core starts at
//   once; it is handled before the end report (-2, -3), which the job waits
//   for, so the job's copy it reads is still that job's;
// - a failed run's message box is posted and shown after the report returned;
// - leaving the mode empties the pending slot, and a request or retry that
//   reaches a disconnected filter does nothing.

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariant>

#include <atomic>

#include "datastorage/core/Geometry.h"
#include "datastorage/core/Region.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "dataview/PreviewRectTool.h"
#include "modes/BlockRun.h"
#include "modes/PresetFilterUI.h"
#include "modes/postfilter/BasePostFilter.h"
#include "utils/BasePreset.h"
#include "workspace/view/ThreadFilterUI.h"
#include "workspace/view/ToolPanelDefinesHolder.h"

class QAction;
class QComboBox;
class QImage;
class QPushButton;

namespace Ombri {
class ISettings;
namespace DataView {
class AbstractTool;
}
namespace Document {
namespace Filters {

// The smallest preview side; a smaller stored or given size gives this one.
constexpr int kMinPreviewSize = 200;
constexpr int kDefaultPreviewSize = 500;
// The identifier of the preview rectangle's tool definition.
constexpr int kPreviewToolId = 3;

// What tells one rectangle mode from another, fixed at construction.
struct RectPreviewNames {
    const char* isolationGroup;  // the undo isolation group ("Shadow")
    const char* toolsContext;    // the tool texts' context ("ShadowTools")
    const char* paletteName;     // the tool palette's name ("ShadowToolPalette")
};

class RectPreviewFilter : public PresetFilterUI, public ToolPanelDefinesHolder {
    Q_OBJECT
public:
    enum eModeControl : int { mcOwnButtons = 1, mcMainWindow = 2 };
    enum eParams : int { epPreviewSize = 1, epOptions = 2, epResultCalculated = 3, epResultSaved = 4,
                         epPresetNames = 5, epCurrentPreset = 6 };
    enum eJobKind : int { jkNone = 0, jkInitialPreview = 1, jkPreview = 2, jkVisibleArea = 3, jkResult = 4 };

    explicit RectPreviewFilter(const RectPreviewNames& names);
    ~RectPreviewFilter() override;

    QString IncompatibilityText(const Document::WorkSpace* workspace) const override;
    void OnConnectWorkSpace() override;
    void OnDisconnectWorkSpace() override;
    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    void OnConnectNavigator() override;
    void OnDisconnectNavigator() override;
    bool WantsNotifications() const override { return true; }
    void OnSplitModeChanged(DataView::eSplitMode mode) override;
    void OnSplitTabbedIndexChanged(DataView::eSplitIndex index) override;
    void OnViewportDefferedUpdate() override;
    void OnWorkSpaceChanges(int) override {}
    QWidget* MakeToolPalette() const override;
    int SupportedViewports() const { return 3; }

    QVariant getParamValue(int param) const;
    bool setParamValue(int param, const QVariant& value);

    void setPostFilter(GUI::PostFilter::BasePostFilter* filter);
    GUI::PostFilter::BasePostFilter* postFilter() const { return m_postFilter; }
    void setModeControl(eModeControl mode);
    eModeControl modeControl() const { return m_modeControl; }

    // The preview side (at least kMinPreviewSize); moves the rectangle when
    // connected.
    void setPreviewSize(int size);
    int previewSize() const { return m_previewSize; }

    // State, for the main window and the tests.
    int jobKind() const { return m_jobKind; }
    int isolationGroup() const { return m_isolationGroup; }
    bool resultCalculated() const { return m_resultCalculated; }
    bool resultSaved() const { return m_resultSaved; }
    const QString& errorText() const { return m_errorText; }
    const RectT<int>& lastPreviewRect() const { return m_lastPreviewRect; }
    const RectT<int>& previewRectangle() const { return m_previewRect; }
    const RectT<int>& viewRect() const { return m_viewRect; }
    // The preview rectangle of the job that reports; read in its reports only.
    const RectT<int>& reportingPreviewRect() const { return m_runPreviewRect; }
    const DataStorage::PixelPlane& previewPlane() const { return m_previewPlane; }
    DataView::PreviewRectTool& previewTool() { return m_previewTool; }
    const DataView::PreviewRectTool& previewTool() const { return m_previewTool; }
    const DataStorage::DataPyramid* activePyramid() const { return m_activePyramid; }
    const DataStorage::DataPyramid* sourcePyramid() const { return m_sourcePyramid; }
    const DataStorage::PixelPlane* resultPlane() const { return m_resultPlane; }
    const DataStorage::DataPyramid* resultPyramid() const { return m_resultPyramid; }

public slots:
    void OnToolPaletteTriggered(QAction* action);
    void OnViewAreaChanged();
    void Retranslate() override;
    void OnFilterValueChanged();
    void OnExitAccepted();
    void OnExitCanceled();
    void OnCalcResult();
    void OnCalcPreview();
    void my_effectRectChanged(QRect previewRect);
    void switchToPreview();
    void initPreviewState();
    void SignalFromWorkThread(int tag, const void* userData) override;

protected:
    // ---- the mode's part (and the preset list's, PresetFilterUI)
    // The inner control frame and its buttons (mode control 1); null without a panel.
    virtual void showInnerControls(bool on) const = 0;
    // The last result's record as an option string (the epOptions query).
    virtual QString resultOptionString() const = 0;
    // An option string given through epOptions: read, clamped and shown on
    // the panel, which is built first if need be.
    virtual void showOptionString(const QString& text) const = 0;
    // A preview size given through epPreviewSize, as the mode keeps it; and
    // shown on its slider without a change signal (nothing without a panel).
    virtual int boundedPreviewSize(int size) const = 0;
    virtual void showPreviewSize(int size) const = 0;
    // The panel's values into the current record (nothing without a panel).
    virtual void ReadPanel() const = 0;
    // Shows a failed run's message; modal. Runs from the event loop, after the
    // report that carried the message has returned.
    virtual void ShowRunWarning(const QString& text);
    // The panel's texts, after the base's retranslation.
    virtual void RetranslatePanel() {}
    // On connecting to and disconnecting from the image window's GL widget.
    virtual void watchImageWindow(bool on) { (void)on; }
    // On the GUI thread, right before a request is handed over (after the
    // cancel of the running job): a seam for tests that hold the GUI thread
    // here to see that no job starts before its request is filled.
    virtual void BeforeRequestFill() {}

    // ---- the record's part (RectPreviewFilterT)
    virtual void resetRecords(const SizeT<int>& imageSize) = 0;
    virtual void clearCache() = 0;
    // Under the worker's mutex: the current record into the pending slot, and
    // from there into the job's copy.
    virtual void storeRequestRecord() = 0;
    virtual void takeRequestRecord() = 0;
    // Job thread: the runs over the job's copy.
    virtual bool runPreview(const RectT<int>& rect, DataStorage::PixelPlane& plane,
                            DataStorage::ProgressData* progress) = 0;
    virtual bool runVisible(const RectT<int>& rect, DataStorage::ProgressData* progress) = 0;
    virtual bool runWhole(DataStorage::ProgressData* progress) = 0;
    // GUI thread.
    virtual bool previewIsCurrent() const = 0;
    virtual void takePreviewRecord() = 0;
    virtual bool jobRecordIsImageRecord() const = 0;
    virtual bool jobRecordIsCurrent() const = 0;
    virtual void takeResultRecord() = 0;
    virtual bool resultIsCurrent() const = 0;

    void presetChosen(int row) override;

    void DoFillJobData(const void* data) override;
    bool PrepareJobData() override;
    void EvalJob() override;

    bool hasDocument() const;
    // Connected to a workspace with a document and its own images.
    bool connected() const;
    void updatePreviewSize(bool centre, bool recalc);
    void recalcPreview();
    // Re-evaluates where the preview rectangle can be used.
    void updatePreviewAvailability();
    // Cancels a running job; then the request of `kind` is filled and the
    // context enabled.
    void request(int kind);
    // Stops the job of an earlier request unless it already reported its end.
    void cancelUnfinishedJob();
    // The mode's part of OnFilterValueChanged after the panel was read.
    void afterValueChange();
    // A full result is requested or running: no cancel dropped it since.
    bool resultPending() const;
    // The visible area's job for the current record, whatever is pending.
    void requestVisibleArea();

    // Job thread members: the GUI thread changes them only after cancelling the job.
    DataStorage::DataPyramid* m_activePyramid = nullptr;
    DataStorage::DataPyramid* m_sourcePyramid = nullptr;
    DataStorage::PixelPlane* m_resultPlane = nullptr;
    DataStorage::DataPyramid* m_resultPyramid = nullptr;
    DataStorage::PixelPlane m_previewPlane;
    Ombri::Detail::tRegion<int> m_resultRegion;
    QString m_errorText;

    bool m_resultCalculated = false;
    bool m_resultSaved = false;
    int m_previewSize = kDefaultPreviewSize;
    RectT<int> m_lastPreviewRect;
    RectT<int> m_previewRect;
    RectT<int> m_viewRect;
    DataView::PreviewRectTool m_previewTool{true};

private slots:
    // The queued start report of a job (see EvalJob), after its hand-over.
    // It takes no arguments: the meta-call would read a queued argument
    // before the slot's acquire, where the thread sanitizer sees no order.
    void DeliverStartReport();

private:
    void connectViews(bool connect);
    void showInNavigator(bool before);
    void postRetry(int kind);

    RectPreviewNames m_names;
    int m_isolationGroup = 0;
    eModeControl m_modeControl = mcOwnButtons;
    int m_jobKind = 0;
    bool m_savedAutoSwitchTabs = false;
    bool m_splitModeSwitchedOn = false;
    DataView::AbstractTool* m_savedTool = nullptr;
    DataStorage::DataPyramid m_ownSource;
    DataStorage::PixelPlane m_ownResultPlane;
    DataStorage::DataPyramid m_ownResult;
    GUI::PostFilter::BasePostFilter m_ownPostFilter;
    GUI::PostFilter::BasePostFilter* m_postFilter = &m_ownPostFilter;

    // The hand-over, written under the worker's mutex.
    int m_pendingKind = 0;
    unsigned m_pendingSerial = 0;
    RectT<int> m_pendingPreviewRect;
    RectT<int> m_pendingViewRect;
    // The job's own copy, taken in PrepareJobData; read by the reports.
    int m_runKind = 0;
    unsigned m_runSerial = 0;
    // Counts the start reports queued: the job's release before it queues one,
    // the slot's acquire, give the thread sanitizer the order that Qt's event
    // queue gives (not instrumented).
    std::atomic<unsigned> m_startReports{0};
    RectT<int> m_runPreviewRect;
    RectT<int> m_runViewRect;
    // GUI thread: the serial of the latest request, and of the last job whose
    // end report was handled.
    unsigned m_requestSerial = 0;
    unsigned m_endedSerial = ~0u;
};

// The record handling of a rectangle mode over the block run of `Traits`.
template <class Traits>
class RectPreviewFilterT : public RectPreviewFilter {
public:
    using Record = typename Traits::Record;
    using Cache = typename Traits::Cache;
    using Run = BlockRun<Traits>;

    explicit RectPreviewFilterT(const RectPreviewNames& names) : RectPreviewFilter(names) {}

    const Record& options() const { return opt; }
    const Record& lastResultOptions() const { return lastResultOpt; }
    const Record& lastPreviewOptions() const { return lastPreviewOpt; }
    const Cache& cacheRecord() const { return cache; }

protected:
    void resetRecords(const SizeT<int>& size) override
    {
        cache.reset();
        m_previewWork = DataStorage::PixelPlane();
        m_previewWorkRect = RectT<int>();
        Run::sizeBlocks(cache, size);
        lastResultOpt = Traits::cleared();
        lastPreviewOpt = Traits::cleared();
    }
    void clearCache() override
    {
        cache.reset();
        m_previewWork = DataStorage::PixelPlane();
        m_previewWorkRect = RectT<int>();
    }
    void storeRequestRecord() override { m_pendingOpt = opt; }
    void takeRequestRecord() override { m_runOpt = m_pendingOpt; }
    bool runPreview(const RectT<int>& rect, DataStorage::PixelPlane& plane,
                    DataStorage::ProgressData* progress) override
    {
        return Run::RunPreview(target(), m_runOpt, rect, plane, progress).done;
    }
    bool runVisible(const RectT<int>& rect, DataStorage::ProgressData* progress) override
    {
        return Run::RunCore(target(), m_runOpt, rect, progress);
    }
    bool runWhole(DataStorage::ProgressData* progress) override { return Run::RunCore(target(), m_runOpt, progress); }
    bool previewIsCurrent() const override { return Traits::same(lastPreviewOpt, opt); }
    void takePreviewRecord() override { lastPreviewOpt = m_runOpt; }
    bool jobRecordIsImageRecord() const override { return Traits::same(cache.imageOptions, m_runOpt); }
    bool jobRecordIsCurrent() const override { return Traits::same(m_runOpt, opt); }
    void takeResultRecord() override { lastResultOpt = m_runOpt; }
    bool resultIsCurrent() const override { return Traits::same(opt, lastResultOpt); }

    // The current record; the panel's values are read into it.
    mutable Record opt{};
    Record lastResultOpt = Traits::cleared();
    Record lastPreviewOpt = Traits::cleared();
    Cache cache;

private:
    typename Run::Target target()
    {
        typename Run::Target t;
        t.source = m_sourcePyramid;
        t.result = m_resultPlane;
        t.cache = &cache;
        t.resultRegion = &m_resultRegion;
        t.errorText = &m_errorText;
        t.previewWork = &m_previewWork;
        t.previewWorkRect = &m_previewWorkRect;
        return t;
    }

    // Job thread: the preview's work plane kept between runs (see BlockRun).
    DataStorage::PixelPlane m_previewWork;
    RectT<int> m_previewWorkRect;
    Record m_pendingOpt{};
    Record m_runOpt{};
};

} // namespace Filters
} // namespace Document
} // namespace Ombri
