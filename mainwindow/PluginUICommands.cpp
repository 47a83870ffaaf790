// The main window's crop and print pages, the preferences and the about box.
// The crop page and the print page replace the settings page, show the single
// view and lock the window (no drops, no other commands, only the help, about
// and zoom hotkeys) until they close; the image window's state is saved on
// entry and restored on the way out.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "crop/CropToolUI.h"
#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "dataview/Navigator.h"
#include "document/MetaData.h"
#include "gpu/FastViewport.h"
#include "gui/RollupBar.h"
#include "mainwindow/CalcPresetThread.h"
#include "mainwindow/Hotkeys.h"
#include "mainwindow/OptionsGpu.h"
#include "mainwindow/OptionsUI.h"
#include "mainwindow/PluginUI.h"
#include "mainwindow/WindowServices.h"
#include "print/PrintFilterCommon.h"
#include "style/StyleIcons.h"
#include "utils/AppVars.h"
#include "utils/Settings.h"
#include "workspace/UserCommands.h"

using namespace Ombri;

namespace {

// Delivers queued work such as repaints and posted calls while mouse and keyboard input stays in
// Qt's queue for a later round, so a click cannot start a command in the middle of the one that
// calls this.
void drainPostedEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

const QStringList& lockedHotkeyExceptions()
{
    // The crop and the print page pass this same list to setEnableHotkeys when they lock the
    // window; an empty list goes with the unlocking call.
    static const QStringList names{QStringLiteral("Help"), QStringLiteral("About"), QStringLiteral("Zoom In"),
                                   QStringLiteral("Zoom Out")};
    return names;
}

// "right" gives 0 and "left" gives 1; other text, an unknown setting included, gives 2.
int hintsPlacementOf(const QString& hints)
{
    return hints == QLatin1String("right") ? 0 : hints == QLatin1String("left") ? 1 : 2;
}

} // namespace

// Preferences.

void PluginUI::setHintsPlacement(int placement)
{
    // Each call sets both pairs of widgets, so going from 0 to 1 hides the first pair in the same
    // step that shows the second. The value 2 matches neither test and leaves both hidden.
    hintsPlacement = placement;
    PLtextInfo->setVisible(placement == 0);
    frameHints->setVisible(placement == 0);
    PLtextInfo_2->setVisible(placement == 1);
    line_5->setVisible(placement == 1);
}

// Works by comparison: the stored values are read before the dialog runs and again after it was
// accepted, and the costly steps (restyling, moving the hints, unlocking the bar) run for a value
// that differs. A dialog that is not accepted ends the method before anything is applied.
void PluginUI::showOption()
{
    const QString lockKey = QStringLiteral("Topbar/LockPanel");
    const bool lockBefore = OptionsUI::storedBool(*settings, lockKey, true);
    const QString hintsBefore = settings->value("showHints", QStringLiteral("right")).toString();
    const QString styleBefore = settings->value("Style", QStringLiteral("Unknown")).toString();
    const QString scaleBefore = settings->value("UIScale", 0.0).toString();
    OptionsGpu& gpu = services->openCL();
    {
        // The inner block destroys the dialog before the events are drained and the settings are
        // read again.
        OptionsUI dialog(this, *settings, gpu);
        if (services->runDialog(&dialog) != QDialog::Accepted)
            return;
    }
    drainPostedEvents();

    const bool lock = OptionsUI::storedBool(*settings, lockKey, true);
    if (lock != lockBefore)
        topRollup->setEnableRollup(!lock);
    // The scale is compared as text, like the style, so two readings of the same stored value
    // always match. Either difference is enough for one restyling.
    if (settings->value("Style", QStringLiteral("Unknown")).toString() != styleBefore ||
        settings->value("UIScale", 0.0).toString() != scaleBefore)
        OnStyleChanged();
    const QString hints = settings->value("showHints", QStringLiteral("right")).toString();
    if (hints != hintsBefore)
        setHintsPlacement(hintsPlacementOf(hints));

    // The stored switch is true only when a context came up; the check keeps
    // a hand-edited value from sending the filters to a missing context.
    gpu.setUseGPU(OptionsUI::storedBool(*settings, QStringLiteral("Clarifex/Option/UseGPU"), true) && gpu.hasContext());

    // Pairs a mode with the setting that holds its preview size and with the default used for it.
    // Parameter 1 of the mode is that size; it is written when it differs, so accepting the dialog
    // without a new size does not touch the mode.
    const struct {
        int mode;
        const char* key;
        int fallback;
    } previews[] = {{pmSmartCorrection, "Shadow/Option/PreviewSize", OptionsUI::kShadowPreviewDefault},
                    {pmPrepress, "FastClx/Option/PreviewSize", OptionsUI::kFastClxPreviewDefault}};
    for (const auto& p : previews) {
        ModeEntry* m = findMode(modeTable, p.mode);
        if (!m)
            continue;
        const int size = OptionsUI::storedPreviewSize(*settings, QLatin1String(p.key), p.fallback);
        if (m->getParamValue(1).toInt() != size)
            m->setParamValue(1, size);
    }
}

// About box.

void PluginUI::OnShowAboutTriggered(bool)
{
    // The box lives on the stack and owns its layout, label and button, so they go with it when
    // the method returns; runDialog has to be modal here.
    QDialog box(this, DefaultDialogFlags() | Qt::WindowCloseButtonHint);
    box.setObjectName(QStringLiteral("aboutBox"));
    box.setWindowTitle(QCoreApplication::translate("PluginUI", "About %1").arg(AppVars::applicationName()));
    auto* column = new QVBoxLayout(&box);
    auto* text = new QLabel(&box);
    // Plain text keeps a name with markup characters in it from being read as rich text.
    text->setTextFormat(Qt::PlainText);
    // The three values go in with one arg call, which replaces the markers in a single pass: a
    // percent sign inside the name is not taken for a marker.
    text->setText(QStringLiteral("%1\n%2 %3").arg(AppVars::applicationName(),
                                                   QCoreApplication::translate("PluginUI", "Version"),
                                                   AppVars::applicationVersion()) +
                  QStringLiteral("\n\n\u00A9 ") + AppVars::companyName());
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto* ok = new QPushButton(QCoreApplication::translate("PluginUI", "OK"), &box);
    ok->setDefault(true);
    connect(ok, SIGNAL(clicked()), &box, SLOT(accept()));
    column->addWidget(ok, 0, Qt::AlignCenter);
    // The window's filter would route the box's keys and double clicks.
    qApp->removeEventFilter(this);
    services->runDialog(&box);
    // Must follow runDialog on every way out, or the window would stay without its
    // application-wide key handling.
    qApp->installEventFilter(this);
}

// Crop page.

void PluginUI::showModeResult()
{
    // Gives the main viewport the current mode's result to show. Without a mode, a result or a
    // viewport, or when the result is not connected there, nothing happens, so the closing paths
    // can call it without checks of their own.
    ModeEntry* m = currentModeEntry();
    const DataStorage::DataPyramid* result = m ? m->resultPyramid() : nullptr;
    GPU::FastViewport* master = mainView->MasterViewport();
    if (result && master && master->IsConnected(result))
        master->SetVisible(result, true, true);
}

// Enters the crop page in a fixed order: finish the running job, save the view, lock the window,
// then connect the source image and start the tool. downCropTool undoes these steps.
void PluginUI::execCropTool()
{
    // The print page sets the same flag, so neither page can open over the other and overwrite the
    // saved view state they share.
    if (isCropping)
        return;
    isCropping = true;
    setAcceptDrops(false);
    // False waits for the job to end instead of cancelling it, so a result under way is kept
    // should the user leave the page with Escape.
    checkAndWaitTransaction(false);
    if (hasDocument())
        workSpace->SG_DataPyramid(1);

    // Read before the tool and the split mode are changed below; read later, these would hold the
    // crop page's own state. Pivot and zoom are saved as well, because fitting the source to the
    // view changes them.
    savedSplitMode = mainView->SplitMode();
    savedSplitTabbedIndex = mainView->SplitTabbedIndex();
    savedTool = mainView->Tool();
    savedZoom = mainView->ImageZoom();
    savedPivot = mainView->ImagePivot();
    mainView->SetTool(nullptr);
    mainView->SetSplitMode(DataView::SplitSingle, DataView::eSplitDirection(mainView->SplitDirection()));

    serviceTopPanel->setEnabled(false);
    toolsPanel->setEnabled(false);
    setEnableHotkeys(false, lockedHotkeyExceptions());
    stackedParams->setCurrentWidget(pageCrop);

    if (hasDocument()) {
        // The viewports are given the address of this member and are asked about it by that
        // address later. It must therefore stay in place and filled until downCropTool has
        // disconnected it from both.
        cropPyramid = DataStorage::DataPyramid(cropPanel->cropTool().source);
        for (GPU::FastViewport* vp : {mainView->MasterViewport(), mainNavigator->Viewport()}) {
            if (!vp)
                continue;
            vp->Connect(&cropPyramid, GPU::DPoint(0, 0), DataView::MainPlane, 1.0f, GPU::InsertAbove, nullptr);
            vp->SetVisible(&cropPyramid, true, true);
        }
        // The zero timer runs the fit once control is back in the event loop, after the page
        // change and the split change have been requested.
        QTimer::singleShot(0, this, SLOT(zoomFitToView()));
    }
    cropPanel->execCropTool(mainView, true);
}

// Leaves the crop page, with true for applying the frame and false for dropping it. A call while
// another page is shown does nothing, and the panel may refuse, in which case the page stays open
// and locked.
void PluginUI::downCropTool(bool accept)
{
    if (stackedParams->currentWidget() != pageCrop)
        return;
    // The panel records an accepted frame as the last crop before it is
    // applied; a crop that fails gives the old one back.
    const s_CropOption lastCropBefore = cropPanel->cropTool().lastCrop;
    s_CropOption option;
    if (!cropPanel->downCropTool(accept, option))
        return;

    const bool document = hasDocument();
    if (document) {
        // Disconnecting comes before the pyramid is replaced by an empty one, so neither viewport
        // is left holding a layer whose data is gone.
        for (GPU::FastViewport* vp : {mainNavigator->Viewport(), mainView->MasterViewport()})
            if (vp && vp->IsConnected(&cropPyramid))
                vp->Disconnect(&cropPyramid);
        cropPyramid = DataStorage::DataPyramid();
        if (accept) {
            // The document is about to be replaced: the preview thread is stopped and given an
            // empty plane, and the filter is taken off the workspace. applyCrop puts a filter and
            // the preview data back, on its failure path too.
            presetThread->stop();
            presetThread->initData(DataStorage::PixelPlane(), Detail::SizeT<int>(0, 0), currentMode);
            workSpace->SetFilter(SmartPtr<Document::WorkSpaceFilter>());
        } else {
            showModeResult();
        }
    }

    stackedParams->setCurrentWidget(pageParams);
    setEnableHotkeys(true, QStringList());
    serviceTopPanel->setEnabled(true);
    toolsPanel->setEnabled(true);
    mainView->SetSplitMode(DataView::eSplitMode(savedSplitMode), DataView::eSplitDirection(mainView->SplitDirection()));
    mainView->SetSplitTabbedIndex(DataView::eSplitIndex(savedSplitTabbedIndex), true);

    // After Escape the old tool, pivot and zoom return, since the image is the same. An accepted
    // crop changes the image size, so applyCrop chooses the position itself.
    if (!accept) {
        if (savedTool)
            mainView->SetTool(savedTool);
        if (document)
            mainView->SetImagePivotZoom(savedPivot, savedZoom, true);
    } else if (document) {
        applyCrop(option, lastCropBefore);
    }
    setAcceptDrops(true);
    // Cleared last: applyCrop drains events and may open message boxes, and until here the flag
    // makes run, save, print and a second crop turn back.
    isCropping = false;
}

// Runs after downCropTool has restored the settings page and removed the filter. Both outcomes
// have to end the wait cursor and enable the crop panel again.
void PluginUI::applyCrop(const s_CropOption& option, const s_CropOption& lastCropBefore)
{
    cropPanel->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    drainPostedEvents();
    CropTool& tool = cropPanel->cropTool();
    if (!tool.applyCrop(option, nullptr)) {
        QApplication::restoreOverrideCursor();
        cropPanel->setEnabled(true);
        // As on Escape, on the old document: the same frame may be tried again.
        tool.lastCrop = lastCropBefore;
        cropPyramid = DataStorage::DataPyramid();
        if (ModeEntry* m = currentModeEntry()) {
            // The old filter was taken off before the crop was tried, so a failure must put it
            // back, and the preview data with it. An incompatible filter is left off.
            const QString text = m->filter()->IncompatibilityText(workSpace.get());
            if (text.isEmpty())
                workSpace->SetFilter(m->filter());
        }
        initPresetPreviewData(true);
        showModeResult();
        if (savedTool)
            mainView->SetTool(savedTool);
        mainView->SetImagePivotZoom(savedPivot, savedZoom, true);
        services->information(this, boxTitle(),
                              QCoreApplication::translate("PluginUI", "The crop could not be applied."));
        return;
    }

    SharedPtr<DataStorage::PixelPlane> plane(new DataStorage::PixelPlane(cropPyramid));
    cropPyramid = DataStorage::DataPyramid();
    Document::snapshots_t snapshots;
    Document::UserCommands::CreateDocument(snapshots, Document::ltRaster, plane, QImage(), -1, *settings);
    // An index out of range falls back to the last entry: current 5 with 2 entries gives 1. With
    // no entries the result is -1, which the next test rejects before anything is indexed.
    int active = snapshots.current;
    if (active < 0 || active >= int(snapshots.entries.size()))
        active = int(snapshots.entries.size()) - 1;
    const bool valid = active >= 0 && snapshots.entries[size_t(active)].first;
    if (valid) {
        snapshots.current = active;
        Document::shared_ptr<Document::DocumentData>& doc = snapshots.entries[size_t(active)].first;
        // CreateDocument is not given the metadata, so the set kept by loadFinishEvent is attached
        // here, before the document goes to the workspace; getImageDpi reads the resolution from
        // it later.
        if (!documentMetaData.isNull()) {
            doc.ExclusiveData();
            doc->SetMetaData(documentMetaData);
        }
        const Detail::SizeT<int> size = doc->size();
        // In pixels of the cropped image: 4000 by 3000 gives (2000, 1500).
        const GPU::DPoint centre(size.width / 2.0, size.height / 2.0);
        if (currentMode == pmClarifex)
            mainView->SetImagePivotZoom(centre, 1.0, true);
        const QString name = workSpace->documentName();
        workSpace->SetDocuments(snapshots, name, true);
        // Without an entry for the current mode the pmClarifex entry stands in, so the new
        // document still gets a filter when that one exists.
        ModeEntry* m = currentModeEntry();
        if (!m)
            m = findMode(modeTable, pmClarifex);
        if (m) {
            const QString text = m->filter()->IncompatibilityText(workSpace.get());
            if (!text.isEmpty()) {
                services->critical(this, QCoreApplication::translate("PluginUI", "Error of filter setting"), text);
            } else {
                workSpace->SetFilter(m->filter());
                mainView->SetImagePivot(centre, true);
            }
            // The panel follows the compatibility test: it is enabled again after a good crop and
            // disabled when the filter cannot take the new document.
            if (QWidget* panel = m->filter()->MakePropertyUI())
                panel->setEnabled(text.isEmpty());
        }
        makeWindowTitle();
        initPresetPreviewData(true);
    }
    QApplication::restoreOverrideCursor();
    cropPanel->setEnabled(true);
}

// Ends the crop page: Return or Enter accepts, Escape drops. Other keys, and these keys on other
// pages, go on to QMainWindow.
void PluginUI::keyReleaseEvent(QKeyEvent* e)
{
    const int key = e->key();
    const bool ending = key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
    // Auto-repeat is skipped so that a held key does not end the page by itself. The keypad
    // modifier is masked out because Enter on the number pad carries it; with Shift, Ctrl or Alt
    // the key does not count.
    if (stackedParams->currentWidget() == pageCrop && ending && !e->isAutoRepeat() &&
        (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        // In a spin box, combo box or line edit these keys belong to the editing, for instance to
        // finish a typed number, and must not close the page.
        if (!focus || !(qobject_cast<QAbstractSpinBox*>(focus) || qobject_cast<QComboBox*>(focus) ||
                        qobject_cast<QLineEdit*>(focus))) {
            downCropTool(key != Qt::Key_Escape);
            return;
        }
    }
    QMainWindow::keyReleaseEvent(e);
}

// Print page.

void PluginUI::my_btnPrint_clicked()
{
    // isCropping serves as the common lock of both pages and isPrinting tells them apart. Both are
    // set before checkReadyAndWait, which handles events while it waits, and are taken back when
    // there is no result to print.
    if (isCropping)
        return;
    isCropping = true;
    isPrinting = true;
    if (hasDocument() && checkReadyAndWait()) {
        QTimer::singleShot(0, this, SLOT(my_PrintDlg_called()));
    } else {
        isCropping = false;
        isPrinting = false;
    }
}

// Runs from the timer, so the state is tested anew: window, document or result may have gone since
// the click. Turning back has to clear both flags, or the window would refuse its commands from
// then on.
void PluginUI::my_PrintDlg_called()
{
    ModeEntry* m = currentModeEntry();
    const DataStorage::DataPyramid* result = m && currentMode >= 1 && currentMode <= 3 ? m->resultPyramid() : nullptr;
    if (tearingDown || !result || !hasDocument()) {
        isCropping = false;
        isPrinting = false;
        return;
    }
    setAcceptDrops(false);
    // Uses the same fields as the crop page, but saves no pivot or zoom; closing the print page
    // leaves the zoom as it is.
    savedSplitMode = mainView->SplitMode();
    savedSplitTabbedIndex = mainView->SplitTabbedIndex();
    savedTool = mainView->Tool();
    mainView->SetTool(nullptr);
    mainView->SetSplitMode(DataView::SplitSingle, DataView::eSplitDirection(mainView->SplitDirection()));

    serviceTopPanel->setEnabled(false);
    toolsPanel->hide();
    line_bottom->show();
    drainPostedEvents();
    setEnableHotkeys(false, lockedHotkeyExceptions());

    // Filter and panel are made at the first printing and used again afterwards, so the close
    // signal is connected once.
    if (!printFilter) {
        printFilter = new PrintFilterCommon(this, services->printBackend);
        printFilter->setObjectName(QStringLiteral("printFilter"));
        printPanel = printFilter->MakePropertyUI(true, true);
        printPanel->setFixedHeight(printPanel->sizeHint().height());
        connect(printFilter, SIGNAL(CloseClicked()), this, SLOT(my_PrintDlg_closed()));
    }

    // The rulers measure in the photo's own resolution when the metadata holds a usable one,
    // otherwise in the screen's; see getImageDpi.
    const std::pair<double, double> dpi = getImageDpi(workSpace->document()->metaData());
    DataView::Assistant* assistant = mainView->GetAssistantRW();
    assistant->SetRulersDPI(GPU::DPoint(dpi.first, dpi.second));
    assistant->SetRulersEnabled(true);

    printFilter->OnConnect(*result, mainView, mainNavigator);
    printFilter->ParamsToUI();
    // Closing takes the panel out of the stack, so it has to be added again on each later opening.
    if (stackedParams->indexOf(printPanel) < 0)
        stackedParams->addWidget(printPanel);
    stackedParams->setCurrentWidget(printPanel);
    QTimer::singleShot(0, this, SLOT(zoomFitToView()));
}

// Undoes my_PrintDlg_called. The test on isPrinting makes a second close signal harmless.
void PluginUI::my_PrintDlg_closed()
{
    if (!isPrinting)
        return;
    // A running job is cancelled here; the panel reports it.
    if (printFilter)
        printFilter->OnDisconnect();
    mainView->GetAssistantRW()->SetRulersEnabled(false);
    // The settings page is made current before the print panel is removed; otherwise the stack
    // would pick a page by itself. removeWidget does not delete the panel, which stays for the
    // next printing.
    stackedParams->setCurrentWidget(pageParams);
    if (printPanel)
        stackedParams->removeWidget(printPanel);

    setEnableHotkeys(true, QStringList());
    serviceTopPanel->setEnabled(true);
    toolsPanel->show();
    line_bottom->hide();
    mainView->SetSplitMode(DataView::eSplitMode(savedSplitMode), DataView::eSplitDirection(mainView->SplitDirection()));
    mainView->SetSplitTabbedIndex(DataView::eSplitIndex(savedSplitTabbedIndex), true);

    showModeResult();
    if (savedTool)
        mainView->SetTool(savedTool);
    setAcceptDrops(true);
    isCropping = false;
    isPrinting = false;
}
