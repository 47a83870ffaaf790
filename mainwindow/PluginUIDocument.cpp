// Modes and run control, loading and saving, recent files, drops, zoom and
// the preset previews of the main window.
#include <QAbstractItemView>
#include <cmath>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMessageBox>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "crop/CropToolUI.h"
#include "dataview/ImageWindow.h"
#include "dataview/Navigator.h"
#include "app/OmbriApplication.h"
#include "datastorage/colorbridge/ImageBridges.h"
#include "datastorage/colorbridge/ManagerCMM.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "fileformat/registry/FileFormatManager.h"
#include "gui/PopupDialog.h"
#include "gui/SplitPanel.h"
#include "mainwindow/ActionSet.h"
#include "mainwindow/CalcPresetThread.h"
#include "mainwindow/FileLoadThread.h"
#include "mainwindow/FileSaveThread.h"
#include "mainwindow/PluginUI.h"
#include "mainwindow/ProgressObject.h"
#include "mainwindow/WindowServices.h"
#include "modes/postfilter/PostFilterUi.h"
#include "publish/MakePublishDialog.h"
#include "style/StyleManager.h"
#include "utils/ImageScale.h"
#include "utils/Settings.h"
#include "workspace/view/EvalProgressBar.h"
#include "workspace/view/ThreadFilterUI.h"

using namespace Ombri;

namespace {

// Queued reports from worker threads arrive through this call, so the waiting methods below use it
// to let a job's end take effect before they read the mode's parameters.
void processPending()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

bool PluginUI::hasDocument() const
{
    return bool(workSpace->document());
}

// Modes and run control.

void PluginUI::initSetFilter()
{
    // Start-up path: the split panel gets its settings before the mode's filter is installed.
    // False is passed, so no running job is cancelled.
    if (tearingDown)
        return;
    splitPanel->loadSettings();
    if (ModeEntry* m = currentModeEntry())
        SetTabFilter(m, false);
}

// Installs a mode's filter, settings panel and tool palette. The text returned says why the filter
// does not suit the document; it is empty when it suits, when there is no document, and when the
// filter was already installed and nothing was done.
QString PluginUI::SetTabFilter(ModeEntry* mode, bool cancelRunning)
{
    QString result;
    if (!mode || workSpace->filter() == mode->filter().get())
        return result;
    if (cancelRunning)
        checkAndWaitTransaction(true);
    QWidget* panel = mode->filter()->MakePropertyUI();
    SetWidgetParamUI(panel, mode->filter()->Name());
    if (hasDocument()) {
        result = mode->filter()->IncompatibilityText(workSpace.get());
        // The filter is installed even when the text is not empty, so the workspace agrees with
        // the chosen mode; the disabled panel and the caller's disabled commands then keep it from
        // being used.
        workSpace->SetFilter(mode->filter());
        presetThread->setMode(mode->number());
        presetThread->setPresets(mode->number(), mode->presetList());
    } else {
        // Connected to nothing and let go: the panel shows nothing.
        const DataStorage::PixelPlane nothing;
        DataStorage::DataPyramid none;
        postFilterPanel->ConnectData(nothing, none);
        postFilterPanel->DisconnectData();
    }
    if (panel)
        panel->setEnabled(result.isEmpty());
    if (currentToolPalette) {
        // Taking a widget out of a layout does not hide it, so the old palette is hidden first. It
        // is not deleted here.
        currentToolPalette->hide();
        toolsColumn->removeWidget(currentToolPalette);
    }
    currentToolPalette = mode->filter()->MakeToolPalette();
    // A filter may have no palette; the pointer is then null and the column stays without one.
    if (currentToolPalette) {
        toolsColumn->insertWidget(0, currentToolPalette);
        currentToolPalette->show();
    }
    return result;
}

// Keeps the top slot of the parameter tab for one mode's panel. The previous panel is hidden and
// taken out of the layout but not deleted. Calling it again with the same panel changes nothing,
// because neither the removal nor the insertion applies.
void PluginUI::SetWidgetParamUI(QWidget* panel, const QString&)
{
    auto* col = qobject_cast<QVBoxLayout*>(tab_Param->layout());
    if (!col || !panel)
        return;
    QLayoutItem* first = col->itemAt(0);
    if (first && first->widget() && first->widget() != panel) {
        first->widget()->hide();
        col->removeWidget(first->widget());
    }
    if (col->indexOf(panel) < 0)
        col->insertWidget(0, panel);
    panel->show();
}

// Counts how often the document's width has to be halved, rounding down, until it is no wider than
// the image on display. A width of 6000 shown as 1500 goes 3000, 1500 and gives 2; shown as 1400
// it goes one step further to 750 and gives 3. A displayed width of 0 gives 0 instead of an
// endless loop.
int PluginUI::displayHalvings() const
{
    if (!hasDocument())
        return 0;
    int w = workSpace->document()->size().width;
    const int shown = mainView->BaseImageSize().width;
    int count = 0;
    while (shown > 0 && w > shown) {
        w /= 2;
        ++count;
    }
    return count;
}

// Switches the mode and keeps the same part of the photo in view at the same apparent size.
// Choosing the mode already active refreshes the visibility of the run command and stops there.
void PluginUI::my_modeCombo_activated(int index)
{
    const int oldMode = currentMode;
    const int newMode = modeCombo->itemData(index).toInt();
    ModeEntry* entry = findMode(modeTable, newMode);
    if (!entry)
        return;
    currentMode = newMode;
    actionSet->runAction()->setVisible(entry->showsRunCommand());
    btnRun->setVisible(entry->showsRunCommand());
    if (newMode == oldMode)
        return;
    // Zoom, pivot and the old halving count are read before the filter is removed, because the
    // count depends on the image displayed at that moment.
    const double zoom = mainView->ImageZoom();
    const GPU::DPoint pivot = mainView->ImagePivot();
    const int oldCount = oldMode == pmClarifex ? displayHalvings() : 0;
    workSpace->SetFilter(SmartPtr<Document::WorkSpaceFilter>());
    const QString text = SetTabFilter(entry, true);
    if (hasDocument()) {
        // Coordinates need converting when exactly one of the two modes is pmClarifex, the one
        // whose displayed image may be a reduced copy. The other modes count as 0 halvings.
        if ((oldMode == pmClarifex) != (newMode == pmClarifex)) {
            const int newCount = newMode == pmClarifex ? displayHalvings() : 0;
            const int d = newCount - oldCount;
            // Entering pmClarifex with 2 halvings gives d = 2 and f = 4: pivot (2000, 1200)
            // becomes (500, 300) and zoom 0.25 becomes 1. Leaving it gives d = -2 and reverses
            // both. The limit of 30 keeps the shift within a signed 32-bit int.
            const double f = double(1 << std::min(std::abs(d), 30));
            if (d >= 0)
                mainView->SetImagePivotZoom(GPU::DPoint(pivot.x / f, pivot.y / f), zoom * f);
            else
                mainView->SetImagePivotZoom(GPU::DPoint(pivot.x * f, pivot.y * f), zoom / f);
        } else {
            mainView->SetImagePivotZoom(pivot, zoom);
        }
    }
    // Saving, printing and running need both a document and a filter that accepts it; without a
    // document the text is empty too, hence the second test.
    const bool usable = text.isEmpty() && hasDocument();
    actionSet->fileSaveAction()->setEnabled(usable);
    actionSet->printAction()->setEnabled(usable);
    actionSet->runAction()->setEnabled(usable);
    actionSet->runAction()->setVisible(entry->showsRunCommand());
    btnRun->setVisible(entry->showsRunCommand());
}

// Brings the current mode to rest in two stages: first its own job, then the post-processing panel
// that works on the job's output. With true both are cancelled, with false both are waited for.
// The order matters, since the second stage depends on the first.
void PluginUI::checkAndWaitTransaction(bool cancel)
{
    ModeEntry* m = currentModeEntry();
    Document::Filters::ThreadFilterUI* job = m ? m->threadFilter() : nullptr;
    if (job && job->JobInProcessing()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        processPending();
        if (cancel)
            job->CancelEval();
        else
            job->WaitEndProcessing(true);
        QApplication::restoreOverrideCursor();
        // The job's end report is queued for this thread. It is delivered here, before the
        // post-processing panel is asked to finish, so that the panel has heard of the new output.
        processPending();
    }
    // The saved and shown result is what the post-processing panel made of
    // the mode's output.
    postFilterPanel->WaitProcessEnd(cancel);
}

// Decides whether the current result may be given up; true lets the caller go on. Nothing is asked
// when there is no finished result (parameter 3) or it has been saved already (parameter 4).
bool PluginUI::checkReadyAndQuest()
{
    ModeEntry* m = currentModeEntry();
    if (!m)
        return false;
    const bool computed = m->getParamValue(3).toBool();
    const bool saved = m->getParamValue(4).toBool();
    if (!computed || saved)
        return true;
    const int answer = services->askSaveChanges(this, workSpace->documentName());
    if (answer == QMessageBox::Save) {
        saveImage();
        // saveFinishEvent clears isSaving on this thread, after the thread
        // stopped; only then is the saved mark final.
        while (isSaving) {
            // Events are handled in this loop because saveFinishEvent has to run on this same
            // thread; a plain wait would block the very call it waits for. The short sleep keeps
            // the loop from using a whole core.
            processPending();
            if (isSaving)
                QThread::msleep(50);
        }
        return m->getParamValue(4).toBool();
    }
    // Cancel keeps everything as it is. Any other answer than Save or Cancel gives the result up,
    // so work still under way is cancelled rather than waited for.
    if (answer == QMessageBox::Cancel)
        return false;
    checkAndWaitTransaction(true);
    return true;
}

// Makes sure the current mode has a finished result before saving, printing or publishing,
// computing it when needed. False means that there is still none, for example after a cancelled
// run. It handles events while it waits, so callers set their own busy flags first or look their
// pointers up again afterwards.
bool PluginUI::checkReadyAndWait()
{
    ModeEntry* m = currentModeEntry();
    if (!m)
        return false;
    // Modes without a run command are not started from here: parameter 2 is set to 0 if it was
    // not, the events are handled, and the job that may follow is waited for.
    if (!m->showsRunCommand()) {
        if (m->getParamValue(2).toInt() != 0) {
            m->setParamValue(2, 0);
            processPending();
        }
        const bool before = m->getParamValue(3).toBool();
        checkAndWaitTransaction(false);
        // The result flag counts if it was set before the wait or is set after it.
        return before || m->getParamValue(3).toBool();
    }
    if (m->getParamValue(3).toBool()) {
        // The mode's output exists already, but the post-processing panel may still be working on
        // it, so the wait is needed here too.
        checkAndWaitTransaction(false);
        return true;
    }
    startRun(m);
    processPending();
    checkAndWaitTransaction(false);
    return m->getParamValue(3).toBool();
}

// Starts the full computation and keeps the run command's checked state in step with it. It
// returns without waiting; OnWorkSpaceBusyChanged takes the check mark away when the work ends.
void PluginUI::startRun(ModeEntry* m)
{
    actionSet->runAction()->setChecked(true);
    // The result's request first cancels a running preview, whose end takes
    // the workspace's last busy mode away before the result's job starts and
    // announces its own: the command stays checked through that gap.
    startingRun = true;
    m->calcResult();
    startingRun = false;
    // A started job's end report needs this thread, so that job is still
    // under way here; when none is, nothing was started.
    const Ombri::Document::Filters::ThreadFilterUI* job = m->threadFilter();
    // Bits 4 and 8 are the busy modes that OnWorkSpaceBusyChanged looks at. With neither bit set
    // and no job there will be no later change to clear the check mark, so it is cleared here.
    if (!(job && job->JobInProcessing()) && !(workSpace->BusyMode() & (4 | 8)))
        actionSet->runAction()->setChecked(false);
}

void PluginUI::run()
{
    if (isCropping || isPrinting) {
        // Recomputing would change the result under an open crop or print page, so the user is
        // given the reason instead.
        refuse(openRefusal());
        return;
    }
    ModeEntry* m = currentModeEntry();
    if (!m)
        return;
    startRun(m);
}

// Stopping is the same as pressing the button of the progress bar on display. When another kind of
// progress widget or none is shown, the cast gives null and nothing happens.
void PluginUI::OnStopActionTriggered(bool)
{
    if (auto* bar = qobject_cast<Document::EvalProgressBar*>(mainView->ProgressWidget()))
        bar->buttonClick();
}

// Locks or frees the window in two strengths. With panelsOnly the top bar, tools and settings are
// disabled while the image area and the menu's stop command remain usable; otherwise the whole
// window is disabled.
void PluginUI::setEnableGui(bool enable, bool panelsOnly)
{
    if (enable)
        unsetCursor();
    else
        setCursor(Qt::WaitCursor);
    TClarifexActionSet::EMenuState state;
    if (panelsOnly) {
        serviceTopPanel->setEnabled(enable);
        toolsPanel->setEnabled(enable);
        stackedParams->setEnabled(enable);
        if (enable) {
            // Child widgets inherit the window's wait cursor. The image views get an arrow of
            // their own while the panels are locked, and dropping it afterwards makes them follow
            // the window again.
            mainView->unsetCursor();
            mainNavigator->unsetCursor();
        } else {
            mainView->setCursor(Qt::ArrowCursor);
            mainNavigator->setCursor(Qt::ArrowCursor);
        }
        state = enable ? TClarifexActionSet::msNormal : TClarifexActionSet::msBusyStoppable;
    } else {
        setEnabled(enable);
        state = enable ? TClarifexActionSet::msNormal : TClarifexActionSet::msBusy;
    }
    actionSet->setMenuState(state);
}

// Bit 8 of the busy mode locks the panels; bit 4 marks work that leaves them usable but keeps the
// run command checked.
void PluginUI::OnWorkSpaceBusyChanged()
{
    const int busy = workSpace->BusyMode();
    const bool blocked = (busy & 8) != 0;
    // busyBlocked remembers the last state, so the panels and cursors are switched when the bit
    // changes and not on every report. For 4, 12, 8, 0 they are locked at 12 and freed at 0.
    if (blocked != busyBlocked) {
        busyBlocked = blocked;
        mainView->SetToolCursorVisible(!blocked, false);
        setEnableGui(!blocked, true);
    }
    // The run command is released once both bits are gone. startingRun holds this back during
    // startRun, where the end of a preview can leave both bits clear for a moment before the real
    // job reports.
    if (!startingRun && !(busy & 4) && !(busy & 8) && actionSet->runAction()->isChecked()) {
        actionSet->runAction()->setChecked(false);
        activateWindow();
    }
}

void PluginUI::OnPublishClicked(const QString& service)
{
    if (!hasDocument() || !checkReadyAndWait())
        return;
    // The mode and its result are looked up after the wait, which may have produced a new result.
    ModeEntry* m = currentModeEntry();
    if (!m || !m->resultPyramid())
        return;
    // A pyramid object of its own is given to the dialog instead of the pointer held by the mode.
    const DataStorage::DataPyramid image(*m->resultPyramid());
    ExecPublishDialog(this, service, image, workSpace->document()->metaData());
}

// Places the news list at the right edge of the window, from the bottom of the top bar down to the
// bottom of the contents.
void PluginUI::onNotificationsPressed()
{
    if (!newsPopup->CanPopup())
        return;
    const QRect area = contentsRect();
    // 300 units scaled with the interface, but no wider than the window's contents: at scale 2
    // that is 600, or 500 when the contents are 500 wide.
    const int width = std::min(int(300 * Style::StyleManager::StyleScale()), area.width());
    const QPoint topRight = mapToGlobal(area.topRight());
    // frameGeometry is in the parent's coordinates, so the bar's position is subtracted to get a
    // point in the bar's own coordinates, as mapToGlobal expects.
    const QPoint barBottom = serviceTopPanel->mapToGlobal(serviceTopPanel->frameGeometry().bottomLeft() -
                                                           serviceTopPanel->pos());
    const int bottom = mapToGlobal(area.bottomLeft()).y();
    newsPopup->resize(width, std::max(1, bottom - barBottom.y()));
    // QRect's right edge is the last pixel inside, hence the + 1: with the edge at 1199 and a
    // width of 300 the list starts at 900 and ends at 1199.
    newsPopup->ShowInPosition(QPoint(topRight.x() - width + 1, barBottom.y()));
}

void PluginUI::presetListHided()
{
    // The popup is hidden, not deleted; presetHighlighted uses it again when a list is next
    // opened.
    if (presetPreviewPopup && presetPreviewPopup->isVisible())
        presetPreviewPopup->hide();
}

// Loading and saving.

void PluginUI::my_btnFileLoad_clicked()
{
    const QString refusal = openRefusal();
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return;
    }
    // An empty name makes loadImage show the file dialog.
    loadImage(QString());
}

void PluginUI::my_btnFileSave_clicked()
{
    if (isCropping || isPrinting) {
        refuse(QCoreApplication::translate("PluginUI", "The result cannot be saved while the crop or print page is open."));
        return;
    }
    saveImage();
}

void PluginUI::OnOpenRecentTriggered()
{
    // The path travels in the action's data, set by recentFilesMenu. A call that does not come
    // from an action has no path and is dropped.
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    const QString refusal = openRefusal();
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return;
    }
    loadImage(action->data().toString());
}

// Checks, asks about an unsaved result, settles the path and hands the file to the load thread.
// The method returns once the thread is started; loadFinishEvent installs the photo and clears
// isLoading. Every early return after the flag is set has to clear it itself.
void PluginUI::loadImage(const QString& requested)
{
    if (isLoading)
        return;
    // Two threads on one registry, or a document replaced under a crop frame
    // or a bound print page, must not happen: refused with the reason.
    const QString refusal = openRefusal();
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return;
    }
    // Set before the question and the file dialog, which handle events: a second request arriving
    // meanwhile ends at the test above.
    isLoading = true;
    if (hasDocument() && !checkReadyAndQuest()) {
        isLoading = false;
        return;
    }
    QString path = requested;
    // A file that no longer exists, such as an old recent entry, leads to the dialog instead of an
    // error.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        const QString start = storedPath(settings->value("currentLoadPath").toString());
        const QStringList chosen = formatManager->GetOpenFileNames(this, start, true);
        // Exactly one file is taken. An empty choice, or more than one name, leaves the path empty
        // and ends the attempt.
        path = chosen.size() == 1 ? chosen.first() : QString();
        activateWindow();
    }
    if (path.isEmpty()) {
        isLoading = false;
        return;
    }
    // Kept as a full path, whatever way the file came (a name relative to the
    // working folder on the command line above all): the recent list and the
    // next dialog must find it from anywhere. A link stays as the user named it.
    path = absolutePath(path);
    // Listed before loading starts, so the file stays in the recent list even when it turns out to
    // be unreadable or the loading is cancelled.
    addRecentFile(path);
    settings->setValue("currentLoadPath", path);
    setEnableGui(false, true);
    // One progress object serves loading and saving. Its cancel flag may still be set from an
    // earlier attempt, and loadFinishEvent would take that for a cancelled load.
    fileProgress->reset();
    mainView->SetProgressWidget(progressBar, 1000);
    // The thread's fields are filled before start and are not touched here again until
    // loadFinishEvent has waited for the thread to end.
    loadThread->path = path;
    loadThread->formatManager = formatManager;
    loadThread->progressData = fileProgress;
    loadThread->succeeded = false;
    if (auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance())) {
        // The settings go over as a file name and a format, not as the window's settings object,
        // which belongs to this thread.
        loadThread->settingsFile = app->settings().fileName();
        loadThread->settingsFormat = int(app->settings().format());
    } else {
        const QSettings fallback;
        loadThread->settingsFile = fallback.fileName();
        loadThread->settingsFormat = int(fallback.format());
    }
    loadThread->start(QThread::InheritPriority);
}

// Second half of loadImage, on the window's thread. A finished load replaces the document in a
// strict order: previews stopped, filter removed, document installed, crop source set, filter
// installed again. Failed and cancelled loads leave the old document alone; the cleanup at the end
// is common to the three outcomes.
void PluginUI::loadFinishEvent()
{
    // finished() comes from the thread's last steps, so this wait is short; it
    // orders what the thread wrote before what is read here (the queued
    // delivery orders it only inside Qt, where the sanitizer cannot see it).
    loadThread->wait();
    mainView->SetProgressWidget(nullptr, 1000);
    QString message;
    const bool cancelled = fileProgress->cancel.load();
    // A cancel that comes after the thread has finished its work still counts, and the photo read
    // is thrown away.
    if (loadThread->succeeded && !cancelled) {
        // The preview thread lets go of the old photo before it is replaced, and the thumbnails
        // made from it are dropped in every mode.
        presetThread->stop();
        presetThread->initData(DataStorage::PixelPlane(), Detail::SizeT<int>(0, 0), currentMode);
        for (const std::unique_ptr<ModeEntry>& m : modeTable)
            m->clearPresetImages();
        const QString name = QFileInfo(loadThread->path).fileName();
        // A successful load must bring at least one entry, since front() on an empty list is
        // undefined. The entry's document itself may be null, which the next line allows for.
        const auto& first = loadThread->snapshots.entries.front().first;
        documentMetaData = first ? first->metaData() : Document::shared_ptr<Document::MetaData>();
        Document::WorkSpaceFilter* remembered = workSpace->filter();
        // Holds a reference over SetFilter with an empty pointer, so the filter survives and can
        // be installed on the new document.
        SmartPtr<Document::WorkSpaceFilter> keep(remembered);
        // The image window is next drawn at the zoom zoomInit gives the new
        // photo: a frame before that (the old photo while its filter stops,
        // the new one at the old zoom) is work thrown away on this thread.
        if (mainView->updatesEnabled()) {
            mainView->setUpdatesEnabled(false);
            // The flag records that the hold was made here. zoomInit lifts a hold by this flag, so
            // updates switched off by someone else stay off.
            firstFrameHeld = true;
        }
        // The navigator's frames meanwhile (the old photo while its filter
        // stops, the new one before the mode is set up) are thrown away too,
        // and each costs as much as the image window's.
        if (mainNavigator->updatesEnabled()) {
            mainNavigator->setUpdatesEnabled(false);
            navigatorHeld = true;
        }
        workSpace->SetFilter(SmartPtr<Document::WorkSpaceFilter>());
        workSpace->SetDocuments(loadThread->snapshots, name, true);
        processPending();
        // Only now, with the document installed, does the crop tool take the
        // new plane (and the identity crop): a cancelled load leaves it alone.
        const DataStorage::PixelPlane& plane = workSpace->RasterLayerPlane(1);
        cropPanel->cropTool().setSource(plane);
        SmartPtr<Document::WorkSpaceFilter> install = keep;
        // The filter from before the load is preferred; the current mode's filter is taken when
        // none was installed, as with the first photo.
        ModeEntry* m = currentModeEntry();
        if (!install && m)
            install = m->filter();
        if (install) {
            // A filter that cannot take the photo is left off, its panel and the file commands are
            // disabled, and the reason is shown below. The photo itself stays open.
            message = install->IncompatibilityText(workSpace.get());
            if (message.isEmpty()) {
                workSpace->SetFilter(install);
                processPending();
            }
            if (QWidget* panel = install->MakePropertyUI())
                panel->setEnabled(message.isEmpty());
        }
        setFileCommandsEnabled(message.isEmpty());
        makeWindowTitle();
        cropPanel->cropAspectInit(workSpace->document()->size(), 0);
        // The presets' previews are queued after the first frame (zoomInit):
        // their thread would take a core from the installation and the frame.
        initPresetPreviewData(false);
        presetsHeld = true;
        QTimer::singleShot(0, this, SLOT(zoomInit()));
    } else if (!cancelled) {
        // The thread's error text is used for failures only; a load the user cancelled ends
        // without a message.
        message = loadThread->errorText;
    }
    if (!message.isEmpty())
        services->information(this, boxTitle(), message);
    loadThread->progressData = nullptr;
    // Drops the thread object's references to the loaded data, which would otherwise be held until
    // the next load.
    loadThread->snapshots = Document::snapshots_t();
    // Frees what setEnableGui(false, true) locked in loadImage, whatever the outcome.
    unsetCursor();
    serviceTopPanel->setEnabled(true);
    toolsPanel->setEnabled(true);
    stackedParams->setEnabled(true);
    mainView->unsetCursor();
    mainNavigator->unsetCursor();
    actionSet->setMenuState(TClarifexActionSet::msNormal);
    // Cleared after the message box above has closed, so no other load can begin while it is open.
    isLoading = false;
}

void PluginUI::setFileCommandsEnabled(bool enabled)
{
    btnShare->setEnabled(enabled);
    actionSet->fileSaveAction()->setEnabled(enabled);
    actionSet->printAction()->setEnabled(enabled);
    actionSet->runAction()->setEnabled(enabled);
}

// Proposes the name of the current file, with the ending changed to tif when that format cannot be
// written. An unsupported "shot.abc" becomes "shot.tif", and "shot" without an ending becomes
// "shot.tif" as well.
QString PluginUI::proposedSaveName() const
{
    QString name = settings->value("currentLoadPath").toString();
    const QFileInfo info(name);
    // The dot is looked for in the file name alone, so "my.dir/scan" counts as having no ending
    // and becomes "my.dir/scan.tif".
    const QString file = info.fileName();
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        name += QLatin1String(".tif");
    } else {
        const QString suffix = file.mid(dot + 1);
        if (!formatManager->IsSupportedExtension(suffix, Document::FileFormat::eActionSave))
            name = name.left(name.size() - suffix.size()) + QLatin1String("tif");
    }
    return name;
}

// Gets a finished result, asks for the format options and hands both to the save thread. Like
// loadImage it returns at once after the start; isSaving stays set until saveFinishEvent.
void PluginUI::saveImage()
{
    if (isSaving)
        return;
    if (isLoading) {
        refuse(QCoreApplication::translate("PluginUI", "The result cannot be saved while a photo is being opened."));
        return;
    }
    // Set before checkReadyAndWait and the options dialog, which handle events, so a second save
    // request meanwhile returns at the top.
    isSaving = true;
    ModeEntry* m = currentModeEntry();
    // The order of the tests matters: the result is computed only with a document and a mode
    // present, and its pyramid is asked for after the computation.
    if (!hasDocument() || !m || !checkReadyAndWait() || !m->resultPyramid()) {
        isSaving = false;
        return;
    }
    const DataStorage::PixelPlane image(*m->resultPyramid());
    Document::snapshots_t snapshots;
    workSpace->GetSnapshots(snapshots);
    Document::FileFormat::FileFormatBase::OptionsPtr options =
        formatManager->GetSaveOptions(this, proposedSaveName(), snapshots, image);
    activateWindow();
    // No options means that nothing is to be written. The window has not been locked yet, so
    // clearing the flag is enough.
    if (!options) {
        fileProgress->cancel.store(true);
        isSaving = false;
        return;
    }
    setEnableGui(false, true);
    fileProgress->reset();
    mainView->SetProgressWidget(progressBar, 1000);
    saveThread->formatManager = formatManager;
    saveThread->saveOptions = options;
    saveThread->progressData = fileProgress;
    saveThread->succeeded = false;
    saveThread->start(QThread::InheritPriority);
}

// Second half of saveImage, on the window's thread; it must run after every started save, because
// it alone unlocks the panels and clears isSaving then.
void PluginUI::saveFinishEvent()
{
    saveThread->wait(); // as in loadFinishEvent
    mainView->SetProgressWidget(nullptr, 1000);
    const bool cancelled = fileProgress->cancel.load();
    if (saveThread->succeeded && !cancelled) {
        // The saved file becomes the current path, so the next save proposes its name and the next
        // open dialog starts from it.
        settings->setValue("currentLoadPath", formatManager->lastSavedFile());
        if (ModeEntry* m = currentModeEntry())
            m->setParamValue(4, true);
    } else if (!cancelled) {
        services->information(this, boxTitle(), formatManager->lastError());
    }
    saveThread->saveOptions = nullptr;
    saveThread->progressData = nullptr;
    unsetCursor();
    serviceTopPanel->setEnabled(true);
    toolsPanel->setEnabled(true);
    stackedParams->setEnabled(true);
    mainView->unsetCursor();
    mainNavigator->unsetCursor();
    actionSet->setMenuState(TClarifexActionSet::msNormal);
    // Comes last because the waiting loop in checkReadyAndQuest takes it as the sign that the
    // saved mark is settled.
    isSaving = false;
}

// Shows the plain program title without a document, and otherwise adds name, colour space, bits
// per channel and size, as in " - photo.jpg (RGB/8, 4000x3000)".
void PluginUI::makeWindowTitle()
{
    QString title = boxTitle();
    if (hasDocument()) {
        const Document::DocumentData& doc = *workSpace->document();
        QString space;
        switch (doc.channelSet().colorSpace()) {
        case DataStorage::ColorSpace::Gray: space = QStringLiteral("Gray"); break;
        case DataStorage::ColorSpace::RGB: space = QStringLiteral("RGB"); break;
        case DataStorage::ColorSpace::CMYK: space = QStringLiteral("CMYK"); break;
        case DataStorage::ColorSpace::Lab: space = QStringLiteral("Lab"); break;
        default: space = QStringLiteral("Unknown"); break;
        }
        QString depth;
        switch (doc.channelType()) {
        case DataStorage::ctUInt8: depth = QStringLiteral("8"); break;
        case DataStorage::ctUInt16: depth = QStringLiteral("16"); break;
        case DataStorage::ctFloat: depth = QStringLiteral("32"); break;
        default: depth = QStringLiteral("Unknown"); break;
        }
        // Each arg call fills the lowest marker left, so name, width and height take 1 to 3, and
        // the last call fills 4 and 5, which stand earlier in the text.
        title += QStringLiteral(" - %1 (%4/%5, %2x%3)")
                     .arg(workSpace->documentName())
                     .arg(doc.size().width)
                     .arg(doc.size().height)
                     .arg(space, depth);
    }
    setWindowTitle(title);
}

// Returns the photo's resolution in dots per inch, or the screen's when the metadata lacks one of
// the three values or holds implausible ones. Both directions must pass; one good value is not
// enough.
std::pair<double, double> PluginUI::getImageDpi(const Document::shared_ptr<Document::MetaData>& metadata) const
{
    if (!metadata.isNull() && metadata->IsExistSection("/STD")) {
        const Document::MetaDataSection::ptr_t& std = metadata->GetSection("/STD");
        if (!std.isNull() && std->IsExistValue("ResolutionUnit") && std->IsExistValue("XResolution") &&
            std->IsExistValue("YResolution")) {
            // Whole numbers, fractions cut off; what is no number reads 0.
            const auto whole = [](const QVariant& v) {
                const double d = v.toDouble();
                // "300.7" gives 300. Infinite, undefined and huge values give 0 and so fail the
                // limits below.
                return std::isfinite(d) && std::abs(d) < 1e9 ? std::trunc(d) : 0.0;
            };
            const double unit = whole(std->GetValue("ResolutionUnit"));
            const double x = whole(std->GetValue("XResolution"));
            const double y = whole(std->GetValue("YResolution"));
            // Unit 2 counts per inch and is accepted from 72 up. Unit 3 counts per centimetre and
            // is accepted from 28 up, about 71 per inch; 118 per centimetre becomes 299.72.
            if (unit == 2 && x > 71 && y > 71)
                return {x, y};
            if (unit == 3 && x > 27 && y > 27)
                return {x * 2.54, y * 2.54};
        }
    }
    return {double(physicalDpiX()), double(physicalDpiY())};
}

// Recent files and drops.

QString PluginUI::absolutePath(const QString& path)
{
    // An empty path stays empty instead of being resolved against the working folder. cleanPath
    // works on the text alone: "/a/b/../c.tif" becomes "/a/c.tif" without a look at the disk.
    return path.isEmpty() ? path : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString PluginUI::storedPath(const QString& stored)
{
    // A relative entry (left by earlier versions) would be read against
    // whatever the working folder is now: it names no known file.
    return QDir::isAbsolutePath(stored) ? stored : QString();
}

// Keeps the list ordered from oldest to newest without duplicates. Opening a listed file again
// removes the old entry and appends the path, which moves it to the newest place.
void PluginUI::addRecentFile(const QString& path)
{
    QStringList list = settings->value("recentFiles").toStringList();
    // Runs from the end so that removing an entry does not shift those still to be visited.
    // Entries whose file has gone are dropped on the way.
    for (int i = list.size() - 1; i >= 0; --i) {
        const QFileInfo info(list[i]);
        if (list[i] == path || storedPath(list[i]).isEmpty() || !info.isFile() || !info.exists())
            list.removeAt(i);
    }
    list.append(path);
    if (list.size() > 30)
        list = list.mid(list.size() - 30);
    settings->setValue("recentFiles", list);
    // The menu is not rebuilt here; recentFilesMenu does that the next time it is asked.
    recentMenuValid = false;
}

// Returns one menu that the window owns, and refills it when the list or the wanted number of
// entries has changed since the last call.
QMenu* PluginUI::recentFilesMenu()
{
    bool ok = false;
    int count = settings->value("recentCount", 10).toInt(&ok);
    if (!ok)
        count = 10;
    // A stored 50 becomes 30, the most addRecentFile keeps, and -3 becomes 0. Text that is no
    // number has already been replaced by 10.
    count = std::clamp(count, 0, 30);
    if (recentMenu && recentMenuValid && recentMenuCount == count)
        return recentMenu;
    recentMenuCount = count;
    recentMenuValid = true;
    if (recentMenu)
        recentMenu->clear();
    else
        recentMenu = new QMenu(this);
    QStringList list;
    for (const QString& entry : settings->value("recentFiles").toStringList())
        if (!storedPath(entry).isEmpty())
            list.append(entry);
    if (!list.isEmpty() && count > 0) {
        int added = 0;
        // The newest entry is stored last, so walking backwards puts it at the top of the menu.
        for (int i = list.size() - 1; i >= 0 && added < count; --i, ++added) {
            QAction* a = recentMenu->addAction(list[i]);
            a->setData(list[i]);
            connect(a, SIGNAL(triggered()), this, SLOT(OnOpenRecentTriggered()));
        }
    }
    recentMenu->setEnabled(!list.isEmpty());
    return recentMenu;
}

// Accepts exactly one local file whose ending belongs to a format that can be loaded. The ending
// is compared in lower case, so "PHOTO.TIF" passes like "photo.tif". The file is not opened, so
// its contents may still fail to load.
bool PluginUI::shouldAcceptDrop(const QMimeData* data) const
{
    if (!data || data->urls().size() != 1)
        return false;
    const QUrl url = data->urls().first();
    if (url.scheme() != QLatin1String("file"))
        return false;
    const QFileInfo info(url.toLocalFile());
    if (!info.fileName().contains(QLatin1Char('.')))
        return false;
    const QString suffix = info.suffix();
    return !suffix.isEmpty() &&
           formatManager->IsSupportedExtension(suffix.toLower(), Document::FileFormat::eActionLoad);
}

// Leaves the check of the file type to shouldAcceptDrop, which dropEvent calls first, and hands
// the first path on.
void PluginUI::processURLS(const QMimeData* data)
{
    QStringList paths;
    for (const QUrl& u : data->urls())
        paths << u.toLocalFile();
    if (paths.isEmpty())
        return;
    const QString refusal = openRefusal();
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return;
    }
    loadImage(paths.first());
}

void PluginUI::dragEnterEvent(QDragEnterEvent* e)
{
    // Wider than the test in dragMoveEvent on purpose of the protocol: Qt sends move events to a
    // widget that accepted the enter event, and the exact test is made there.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
    else
        e->ignore();
}

void PluginUI::dragMoveEvent(QDragMoveEvent* e)
{
    if (e->mimeData()->hasUrls() && shouldAcceptDrop(e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void PluginUI::dragLeaveEvent(QDragLeaveEvent* e)
{
    e->accept();
}

void PluginUI::dropEvent(QDropEvent* e)
{
    // Tested again, because the drop itself decides what is loaded. A drop counts as accepted even
    // when processURLS then refuses to open the file.
    if (e->mimeData()->hasUrls() && shouldAcceptDrop(e->mimeData())) {
        processURLS(e->mimeData());
        e->acceptProposedAction();
    } else {
        e->ignore();
    }
}

// Zoom.

void PluginUI::afterZoom()
{
    // Called after each zoom command. The extra update is requested only with an image present and
    // a split mode above 1.
    if (mainView->BaseImageSize().width > 0 && mainView->SplitMode() > 1)
        mainView->EmitDefferedUpdate(false);
}

void PluginUI::zoomIn()
{
    // ImageScale works out the next step from the present zoom, so a zoom left between two steps
    // by fitting is a valid start.
    mainView->SetImageZoom(ImageScale(mainView->ImageZoom()).ZoomIn(), true);
    afterZoom();
}

void PluginUI::zoomOut()
{
    mainView->SetImageZoom(ImageScale(mainView->ImageZoom()).ZoomOut(), true);
    afterZoom();
}

// Fits an image that is larger than the viewport. A smaller one, or no image, gets the same Reset
// as zoomScaleToOne and is not stretched to fill the view.
void PluginUI::zoomFitToView()
{
    if (mainView->BaseImageSize().width > 0 && mainView->ImageLargerViewport())
        mainView->Fit2Viewport(false);
    else
        mainView->Reset();
    afterZoom();
}

void PluginUI::zoomScaleToOne()
{
    mainView->Reset();
    afterZoom();
}

// Gives a newly loaded photo its first zoom and then lifts the holds set by loadFinishEvent. The
// zoom must come first, so that the first frame drawn is already the final one.
void PluginUI::zoomInit()
{
    if (tearingDown)
        return;
    const QString v = settings->value("InitZoom", false).toString().toLower();
    // "true" in any case and "1" select Reset; other values, and a missing setting, fit the photo
    // to the view.
    if (v == QLatin1String("true") || v == QLatin1String("1")) {
        mainView->Reset();
        afterZoom();
    } else {
        zoomFitToView();
    }
    if (firstFrameHeld) {
        firstFrameHeld = false;
        mainView->setUpdatesEnabled(true);
    }
    // Released after the image window: its update is queued first, so the
    // new photo is drawn there before the navigator draws it.
    if (navigatorHeld) {
        navigatorHeld = false;
        mainNavigator->setUpdatesEnabled(true);
    }
    // Posted at the priority of the windows' update requests, after them: the
    // previews start once the new photo has been drawn.
    if (presetsHeld) {
        presetsHeld = false;
        QCoreApplication::postEvent(this, new QEvent(queuePresetsEvent()), Qt::LowEventPriority);
    }
}

// Preset previews.

void PluginUI::initPresetPreviewData(bool queuePresets)
{
    // Hands the preview thread the image to make thumbnails from, and on request the current
    // mode's presets. loadFinishEvent passes false and leaves the presets to the event posted by
    // zoomInit; applyCrop passes true.
    if (!hasDocument())
        return;
    const Detail::SizeT<int> size = workSpace->document()->size();
    presetPreviewSize = presetThumbnailSize(size.width, size.height);
    // The source is the first document of the undo tree and not the current one. If its layer 1 is
    // no raster layer, the thread gets an empty plane.
    const Document::shared_ptr<Document::DocumentData> initial = workSpace->undoTree().InitDocument();
    DataStorage::PixelPlane source;
    if (initial) {
        const auto& layer = initial->GetLayer(1);
        if (auto* raster = dynamic_cast<const Document::RasterLayer*>(layer.get()))
            source = raster->RasterPlane();
    }
    presetThread->initData(source, presetPreviewSize, currentMode);
    if (queuePresets)
        if (ModeEntry* m = currentModeEntry())
            presetThread->setPresets(m->number(), m->presetList());
}

// Takes a finished thumbnail from the preview thread and stores it with its preset. An image that
// is no longer there is skipped.
void PluginUI::getReadyPreset(int mode, int presetId)
{
    QImage image;
    if (!presetThread->getPixmap(mode, presetId, image))
        return;
    // Thumbnails are sRGB; the list shows them on the image window's screen.
    if (DataStorage::cManagerCMM_Profile* profiles = DataStorage::ManagerCMM_Profile()) {
        const CMM::cProfile::ptr_t display = profiles->Get(profiles->ProfileName(mainView->GPUWidget()));
        if (display)
            DataStorage::ConvertQImage_sRGBtoProfile(image, display);
    }
    // Looked up by the number that came with the thumbnail, so one that arrives after a change of
    // mode still lands in the mode it was made for.
    if (ModeEntry* m = findMode(modeTable, mode))
        m->setPresetImage(presetId, image);
}

// Shows the thumbnail of the highlighted preset next to the image while the combo box's list is
// open. Highlight signals that come with the list closed are ignored.
void PluginUI::presetHighlighted(QComboBox* combo, int index)
{
    if (!hasDocument() || !combo || !combo->isEnabled() || !combo->view() || !combo->view()->isVisible())
        return;
    // The 10 extra pixels are the layout's margins of 5 on each side: a 160 by 120 thumbnail needs
    // 170 by 130.
    const QSize popupSize(presetPreviewSize.width + 10, presetPreviewSize.height + 10);
    if (!presetPreviewPopup) {
        // Built at first use and kept. As a tool tip window without focus it leaves the keyboard
        // with the open list.
        presetPreviewPopup = new QWidget(this, Qt::ToolTip | Qt::FramelessWindowHint);
        presetPreviewPopup->setFocusPolicy(Qt::NoFocus);
        presetPreviewPopup->resize(popupSize);
        auto* grid = new QGridLayout(presetPreviewPopup);
        grid->setSpacing(0);
        grid->setContentsMargins(5, 5, 5, 5);
        presetPreviewLabel = new QLabel(presetPreviewPopup);
        grid->addWidget(presetPreviewLabel, 0, 0, Qt::AlignLeft | Qt::AlignTop);
        Style::StyleManager::SetIgnoreScaling(presetPreviewPopup, true, false);
    }
    const QVariant thumb = combo->itemData(index, Qt::UserRole + 1);
    // Until the thumbnail is ready the preset's name is shown instead. A label holds either a
    // picture or a text, so setting one replaces the other.
    if (thumb.canConvert<QImage>() && !thumb.value<QImage>().isNull())
        presetPreviewLabel->setPixmap(QPixmap::fromImage(thumb.value<QImage>()));
    else
        presetPreviewLabel->setText(combo->itemText(index));
    QWidget* joint = mainView->findChild<QWidget*>(QStringLiteral("ScrollBarsJoint"));
    // Placed when it is about to appear; while it stays visible, a new highlight changes the label
    // alone.
    if (joint && !presetPreviewPopup->isVisible()) {
        const QPoint at = joint->mapToGlobal(QPoint(0, 0));
        // Leaves a gap of 10 pixels above and to the left of the joint: with the joint at (1000,
        // 800) and a size of 170 by 130 the popup goes to (820, 660).
        presetPreviewPopup->move(at.x() - 10 - popupSize.width(), at.y() - 10 - popupSize.height());
        presetPreviewPopup->show();
        // The popup may have been built for an earlier photo with other proportions, so its size
        // is corrected after showing.
        if (presetPreviewPopup->size() != popupSize)
            presetPreviewPopup->resize(popupSize);
    }
}

void PluginUI::presetEditFinished(int index)
{
    ModeEntry* m = currentModeEntry();
    if (!m)
        return;
    const QList<BasePreset> list = m->presetList();
    // An index outside the list, such as -1 for no selection, queues nothing. Otherwise the edited
    // preset alone goes to the preview thread, and the other thumbnails stay.
    if (index >= 0 && index < list.size())
        presetThread->setPreset(m->number(), list[index]);
}
