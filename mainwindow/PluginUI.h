#pragma once
// The program's only main window: the top bar of commands, the image window
// with its navigator, the tool palette and parameter panel of the current
// enhancement mode, the load, save and preset-thumbnail threads. It switches
// modes, runs the full-size computation, opens and saves photos and asks
// before an unsaved result is lost. Everything here runs on the GUI thread;
// the threads report back through queued finished() / presetReady signals.

#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <utility>

#include "datastorage/core/Geometry.h"
#include "datastorage/planes/DataPyramid.h"
#include "document/Scriptable.h"
#include "mainwindow/ModeTable.h"
#include "mainwindow/Ui_PluginUIClass.h"
#include "workspace/WorkSpace.h"

class QAction;
class QLabel;
class QMenu;
class QComboBox;
class QMimeData;
class CalcPresetThread;
class FileLoadThread;
class FileSaveThread;
class MainWindowServices;
class TClarifexActionSet;
class progressObject;

class CropToolUI;

#include "crop/CropOption.h"

namespace Ombri {
class ISettings;
class PrintFilterCommon;
namespace DataView {
class AbstractTool;
}
namespace GUI {
class NewsButton;
class Notifications;
class PopupDialog;
class PublishMenu;
class SplitPanel;
namespace PostFilter {
class PostFilterUi;
}
} // namespace GUI
namespace Document {
class EvalProgressBar;
class MetaData;
namespace FileFormat {
class FileFormatManager;
}
} // namespace Document
} // namespace Ombri

class PluginUI : public QMainWindow, public Ui::PluginUIClass {
    Q_OBJECT
public:
    // `settings` is the application's store (null: the application object's);
    // `services` answers boxes and the save question (null: the standard ones).
    explicit PluginUI(QWidget* parent = nullptr, Ombri::ISettings* settings = nullptr,
                      MainWindowServices* services = nullptr);
    ~PluginUI() override;

    static void ClarifexGPUinit();

    // Loading and saving.
    void loadImage(const QString& path);
    void saveImage();
    void makeWindowTitle();
    // The resolution of an image in dots per inch (horizontal, vertical): the
    // "/STD" values when they are plausible, else the screen's.
    std::pair<double, double> getImageDpi(const Ombri::Document::shared_ptr<Ombri::Document::MetaData>& metadata) const;
    // The name the save dialog proposes for the last loaded or saved path.
    QString proposedSaveName() const;

    // Modes and run control.
    QString SetTabFilter(ModeEntry* mode, bool cancelRunning);
    void SetWidgetParamUI(QWidget* panel, const QString& name);
    void checkAndWaitTransaction(bool cancel);
    bool checkReadyAndQuest();
    bool checkReadyAndWait();
    void setEnableGui(bool enable, bool panelsOnly);

    // Recent files and drops.
    void addRecentFile(const QString& path);
    // The full, cleaned path of a file named relative to the working folder
    // (links kept as named); a stored path, or empty when it is relative.
    static QString absolutePath(const QString& path);
    static QString storedPath(const QString& stored);
    QMenu* recentFilesMenu();
    bool shouldAcceptDrop(const QMimeData* data) const;
    void processURLS(const QMimeData* data);

    // Preset thumbnails.
    void initPresetPreviewData(bool queuePresets);

    // Why a file cannot be opened now (a save, a crop or a print runs); empty
    // when it can.
    QString openRefusal() const;
    // The crop or print page is open (set by those commands).
    void setPageBusy(bool cropping, bool printing);

    // For the commands of other windows and for tests.
    TClarifexActionSet* actions() const { return actionSet; }
    Ombri::Document::WorkSpace& workspace() { return *workSpace; }
    const ModeTable& modes() const { return modeTable; }
    ModeEntry* currentModeEntry() const { return findMode(modeTable, currentMode); }
    int mode() const { return currentMode; }
    CalcPresetThread* presetThumbnails() const { return presetThread; }
    FileLoadThread* fileLoadThread() const { return loadThread; }
    FileSaveThread* fileSaveThread() const { return saveThread; }
    progressObject* fileProgressObject() const { return fileProgress; }
    CropToolUI* cropToolPanel() const { return cropPanel; }
    const Ombri::DataStorage::DataPyramid& cropTargetPyramid() const { return cropPyramid; }
    Ombri::Document::FileFormat::FileFormatManager* formats() const { return formatManager; }
    bool loading() const { return isLoading; }
    bool saving() const { return isSaving; }
    QWidget* presetPopup() const { return presetPreviewPopup; }
    Ombri::ISettings& store() const { return *settings; }
    Ombri::GUI::PostFilter::PostFilterUi* postProcessingPanel() const { return postFilterPanel; }
    QAction* cropCommand() const { return cropAction; }
    Ombri::GUI::PublishMenu* shareMenu() const { return publishMenu; }
    Ombri::GUI::NewsButton* notificationsButton() const { return newsButton; }
    Ombri::GUI::PopupDialog* notificationsPopup() const { return newsPopup; }
    const Ombri::Document::shared_ptr<Ombri::Document::MetaData>& metaData() const { return documentMetaData; }
    // The print page's object and panel, made at the first print; null before.
    Ombri::PrintFilterCommon* printCore() const { return printFilter; }
    QWidget* printPage() const { return printPanel; }
    // The crop or the print page is open.
    bool pageBusy() const { return isCropping; }

public slots:
    void setLang(const QString& language);
    void run();
    void zoomIn();
    void zoomOut();
    void zoomFitToView();
    void zoomScaleToOne();
    void zoomInit();
    void showOption();
    void execCropTool();
    void downCropTool(bool accept);
    void my_btnPrint_clicked();
    // The batch command: settings dialog, run under the progress dialog, message.
    void showBatch();

private slots:
    void my_btnFileLoad_clicked();
    void my_btnFileSave_clicked();
    // The top bar's preset import and export (PluginUIPresets.cpp).
    void my_btnLoadPresets_clicked();
    void my_btnSavePresets_clicked();
    void loadFinishEvent();
    void saveFinishEvent();
    void OnWorkSpaceBusyChanged();
    void OnStyleChanged();
    void initSetFilter();
    void my_modeCombo_activated(int index);
    void OnOpenRecentTriggered();
    void OnStopActionTriggered(bool);
    void OnPublishClicked(const QString& service);
    void onNotificationsPressed();
    void OnShowAboutTriggered(bool);
    void my_PrintDlg_called();
    void my_PrintDlg_closed();
    void getReadyPreset(int mode, int presetId);
    void presetListHided();
    void presetHighlighted(QComboBox* comboBox, int index);
    void presetEditFinished(int index);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* object, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    bool hasDocument() const;
    // Checks the run command and asks the mode for its full-size result; the
    // command goes off when the result's job ends (OnWorkSpaceBusyChanged).
    void startRun(ModeEntry* mode);
    QString boxTitle() const;
    void refuse(const QString& reason);
    void afterZoom();
    // The first window's size and place when no geometry is stored.
    void placeFirstWindow();
    int displayHalvings() const;
    void setFileCommandsEnabled(bool enabled);
    void setHintsPlacement(int placement);
    // The current mode's result shown again in the master viewport.
    void showModeResult();
    void applyCrop(const Ombri::s_CropOption& option, const Ombri::s_CropOption& lastCropBefore);

    std::unique_ptr<Ombri::ISettings> ownSettings;
    Ombri::ISettings* settings;
    std::unique_ptr<MainWindowServices> ownServices;
    MainWindowServices* services;
    TClarifexActionSet* actionSet = nullptr;
    QWidget* currentToolPalette = nullptr;
    ModeTable modeTable;
    int hintsPlacement = 0;
    int currentMode = pmClarifex;
    std::unique_ptr<Ombri::Document::WorkSpace> workSpace;
    Ombri::GUI::SplitPanel* splitPanel = nullptr;
    progressObject* fileProgress = nullptr;
    Ombri::Document::EvalProgressBar* progressBar = nullptr;
    FileLoadThread* loadThread = nullptr;
    FileSaveThread* saveThread = nullptr;
    Ombri::Document::FileFormat::FileFormatManager* formatManager = nullptr;
    Ombri::Document::shared_ptr<Ombri::Document::MetaData> documentMetaData;
    bool isLoading = false;
    bool isSaving = false;
    bool isCropping = false;
    bool isPrinting = false;
    int recentMenuCount = -1;
    bool recentMenuValid = false;
    QMenu* recentMenu = nullptr;
    CalcPresetThread* presetThread = nullptr;
    QWidget* presetPreviewPopup = nullptr;
    QLabel* presetPreviewLabel = nullptr;
    Ombri::Detail::SizeT<int> presetPreviewSize{-1, -1};
    CropToolUI* cropPanel = nullptr;
    Ombri::DataStorage::DataPyramid cropPyramid;
    Ombri::GUI::PostFilter::PostFilterUi* postFilterPanel = nullptr;
    QAction* cropAction = nullptr;
    Ombri::GUI::PublishMenu* publishMenu = nullptr;
    Ombri::GUI::Notifications* notifications = nullptr;
    Ombri::GUI::NewsButton* newsButton = nullptr;
    Ombri::GUI::PopupDialog* newsPopup = nullptr;
    Ombri::PrintFilterCommon* printFilter = nullptr;
    QWidget* printPanel = nullptr;
    // The image window's state while the crop or print page is open.
    int savedSplitMode = 0;
    int savedSplitTabbedIndex = 0;
    Ombri::DataView::AbstractTool* savedTool = nullptr;
    double savedZoom = 1.0;
    Ombri::Detail::PointT<double> savedPivot{0, 0};
    bool busyBlocked = false;
    // Inside startRun's request of the result.
    bool startingRun = false;
    bool shownOnce = false;
    // The image window's drawing is held from the installation of a loaded
    // document until zoomInit; the navigator's too, and it draws after the
    // image window's first frame.
    bool firstFrameHeld = false;
    bool navigatorHeld = false;
    // The current mode's presets wait for the first frame of a loaded document.
    bool presetsHeld = false;
    static QEvent::Type queuePresetsEvent();
    // Set first thing in the destructor: queued set-ups that the tear-down's
    // waits deliver find the window half gone.
    bool tearingDown = false;
};
