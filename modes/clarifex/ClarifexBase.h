#pragma once
// The base of the Clarifex mode filter: binds to the workspace (undo isolation
// group, preview levels), shows Before and After in the image window, runs the
// mode's core on its job thread at the current preview level and hands the
// result plane to the post filter; owns the mode panel and its presets.
//
// Job protocol (GUI thread <-> job thread):
// - a request is filled (its kind and a serial copied into the pending slot
//   under the worker's mutex) before the context is enabled, so a request that
//   a later one replaced never runs;
// - PrepareJobData moves the pending kind and serial to the job's own copy,
//   which the job and its reports use; the GUI thread's jobKind is never read
//   by the job thread;
// - EvalJob does not reset the progress object: the worker did so under its
//   mutex, and a second reset could erase a cancel made after the -1 report;
// - a failed run's message box is posted and shown after the report handler
//   returned, so the job thread is idle while it is open.

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>

#include "datastorage/core/Region.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "modes/PresetFilterUI.h"
#include "modes/postfilter/BasePostFilter.h"
#include "utils/BasePreset.h"
#include "workspace/view/ThreadFilterUI.h"
#include "workspace/view/ToolPanelDefinesHolder.h"

class QComboBox;
class QAction;
class QImage;
class Ui_Clarifex;

namespace Ombri {
class ISettings;
namespace DataView {
class AbstractTool;
}
namespace Document {
namespace Filters {

enum eModeControl : int { mcOwnButtons = 1, mcMainWindow = 2 };
enum eParams : int { epEnhanceValues = 1, epLevel = 2, epResultCalculated = 3, epResultSaved = 4,
                     epPresetNames = 5, epCurrentPreset = 6 };

// The initial preview level of a W x H image: the number of halvings that bring
// it to at most kMaxWorkingPixels, at most 3.
constexpr long long kMaxWorkingPixels = 0x140000;
int initialPreviewLevel(int width, int height);

class ClarifexBase : public PresetFilterUI, public ToolPanelDefinesHolder {
    Q_OBJECT
public:
    ClarifexBase();
    ~ClarifexBase() override;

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
    void OnWorkSpaceChanges(int) override {}
    QWidget* MakePropertyUI() const override;
    QWidget* MakeToolPalette() const override;
    int SupportedViewports() const { return 3; }

    void setPostFilter(GUI::PostFilter::BasePostFilter* filter);
    void setModeControl(eModeControl mode);
    eModeControl modeControl() const { return m_modeControl; }

    QVariant getParamValue(int param) const;
    bool setParamValue(int param, const QVariant& value);

    // Preview levels.
    void setLevel(int level);
    void makeLevel(int level);
    int level() const { return m_level; }
    const DataStorage::DataPyramid& levelSource(int l);
    const DataStorage::PixelPlane& levelPlane(int l) const { return m_levelPlanes[size_t(l)]; }
    const DataStorage::DataPyramid& levelResult(int l) const { return m_levelResults[size_t(l)]; }
    const DataStorage::DataPyramid* sourcePyramid() const { return m_sourcePyramid; }
    const DataStorage::PixelPlane* resultPlane() const { return m_resultPlane; }
    const DataStorage::DataPyramid* resultPyramid() const { return m_resultPyramid; }
    int isolationGroup() const { return m_isolationGroup; }
    int jobKind() const { return m_jobKind; }

public slots:
    void OnToolPaletteTriggered(QAction* action);
    void Retranslate() override;
    void OnFilterValueChanged();
    void OnExitAccepted();
    void OnExitCanceled();
    virtual void OnCalcResult();
    void SignalFromWorkThread(int code, const void* data) override;
    void onLevelChanged(int value);

protected:
    virtual QWidget* MakeAlgParametersUI() const = 0;
    virtual bool RunCore(DataStorage::ProgressData* progress, int level, QString& message) = 0;
    virtual void CleanOptions() {}
    virtual QList<QVariant> getEnhanceParamValue() const = 0;
    virtual void setEnhanceParamValue(const QList<QVariant>& values) = 0;
    virtual bool IsEqualToCurrent(const BasePreset& preset) const = 0;
    virtual bool IsScaledEqualToCurrent(int level) const = 0;
    virtual void FilterParamsToUi() const = 0;
    virtual void FilterParamsFromUi() const = 0;
    // The preset's forms beside the current record's.
    using PresetFilterUI::FilterParamsFromUi;
    using PresetFilterUI::FilterParamsToUi;
    PresetWidgets presetWidgets() const override;
    void presetChosen(int row) override;
    // Shows a failed run's message; modal. Runs from the event loop, after the
    // report that carried the message has returned.
    virtual void ShowRunWarning(const QString& text);

    // On the GUI thread, right before a request is handed over (after the
    // cancel of the running job): a seam for tests that hold the GUI thread
    // here to see that no job starts before its request is filled.
    virtual void BeforeRequestFill() {}

    void DoFillJobData(const void* data) override;
    bool PrepareJobData() override;
    void EvalJob() override;

    bool hasDocument() const;
    // The request of a run at the current level (after the mode read its panel).
    void requestRun();

    // Job-thread members: read by the job while it runs; the GUI thread changes
    // them only after cancelling it.
    int m_level = 0;
    DataStorage::DataPyramid* m_activePyramid = nullptr;
    DataStorage::DataPyramid* m_sourcePyramid = nullptr;
    DataStorage::PixelPlane* m_resultPlane = nullptr;
    DataStorage::DataPyramid* m_resultPyramid = nullptr;
    Ombri::Detail::tRegion<int> m_resultRegion;
    QString m_errorText;

    mutable std::unique_ptr<Ui_Clarifex> ui;
    bool m_resultCalculated = false;
    bool m_resultSaved = false;

private:
    // Level 0's source, the copy of the workspace's image, taken on first use
    // or once the connection's first run has reported (not before: copying
    // every tile reference takes a few milliseconds that the first preview
    // need not wait for).
    void takeLevelZero();
    // Level 0's plane and result, the source's until a run writes them.
    void makeLevelZero();
    void pointAtLevel();
    // Makes level `l` straight from the finest built level when the levels
    // between are missing and their halvings would be plain picks of the
    // source; false when the chain of halvings is needed.
    bool makeLevelDirectly(int l);
    void connectLevelViews(bool connect);
    void showInNavigator();
    void setLevelControls() const;
    void exitControls(bool connect) const;

    int m_isolationGroup = 0;
    eModeControl m_modeControl = mcOwnButtons;
    int m_jobKind = 0;
    bool m_savedAutoSwitchTabs = false;
    bool m_splitWasSingle = false;
    DataView::AbstractTool* m_savedTool = nullptr;
    GUI::PostFilter::BasePostFilter m_ownPostFilter;
    GUI::PostFilter::BasePostFilter* m_postFilter = &m_ownPostFilter;
    std::array<DataStorage::DataPyramid, 4> m_levelSources;
    // GUI thread: level 0's source is still to be copied from the workspace's.
    bool m_levelZeroPending = false;
    std::array<DataStorage::PixelPlane, 4> m_levelPlanes;
    // GUI thread: whether a run was asked for at a level, or the post filter
    // rewrote its result, since the connection.
    std::array<bool, 4> m_levelWritten{};
    std::array<DataStorage::DataPyramid, 4> m_levelResults;

    // The hand-over: written under the worker's mutex.
    int m_pendingKind = 0;
    unsigned m_pendingSerial = 0;
    // The job's own copy, taken in PrepareJobData; read by the reports.
    int m_runKind = 0;
    unsigned m_runSerial = 0;
    // GUI thread: the serial of the latest request.
    unsigned m_requestSerial = 0;
};

} // namespace Filters
} // namespace Document
} // namespace Ombri
