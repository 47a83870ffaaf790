// The batch command of the main window: the settings dialog, the run of the
// current mode with the chosen preset under the progress dialog, the message.
#include <QComboBox>
#include <QCoreApplication>

#include "mainwindow/BatchProgressUI.h"
#include "mainwindow/BatchUI.h"
#include "mainwindow/ClarifexBatchThread.h"
#include "mainwindow/ClarifexModeEntry.h"
#include "mainwindow/PluginUI.h"
#include "mainwindow/RectModeEntries.h"
#include "mainwindow/WindowServices.h"
#include "utils/AppVars.h"

using namespace Ombri;

namespace {

// Fills the option record of the entry's mode from the preset at `row`.
bool fillOptions(ModeEntry* entry, int row, ClarifexBatchThread& thread)
{
    // The casts are tried in turn and decide which option record of the thread is filled:
    // clarifexOpt, shadowOpt or fastClxOpt. An entry of none of the three classes leaves all three
    // records as they are and gives false.
    if (auto* clarifex = dynamic_cast<ClarifexModeEntry*>(entry))
        return clarifex->clarifex()->FilterParamsFromPreset(row, thread.clarifexOpt);
    if (auto* shadow = dynamic_cast<SmartCorrectionModeEntry*>(entry))
        return shadow->modeFilter()->FilterParamsFromPreset(row, thread.shadowOpt);
    if (auto* prepress = dynamic_cast<PrepressModeEntry*>(entry))
        return prepress->modeFilter()->FilterParamsFromPreset(row, thread.fastClxOpt);
    return false;
}

} // namespace

// Runs two modal dialogs one after the other. The settings dialog's answers are copied into the
// thread object, and the progress dialog then starts that thread by being shown. Without a mode
// entry, in a mode other than the three tested here, or when the settings are not accepted,
// nothing is started.
void PluginUI::showBatch()
{
    ModeEntry* entry = currentModeEntry();
    if (!entry || (currentMode != pmClarifex && currentMode != pmSmartCorrection && currentMode != pmPrepress))
        return;
    auto dialog = std::make_unique<BatchUI>(this, *settings, services);
    dialog->setWindowTitle(QStringLiteral("%1 - [%2]").arg(dialog->windowTitle(), modeCombo->currentText()));
    // Selectors of the mode filters: 5 the preset names, 6 the current preset.
    dialog->presetNames = entry->getParamValue(5).toStringList();
    const int current = entry->getParamValue(6).toInt();
    // A current preset outside the list falls back to row 0: with 4 names, both -1 and 4 give 0.
    // An empty list gives 0 as well, so the range is tested again before the name is read for the
    // title.
    dialog->presetIndex = current >= 0 && current < dialog->presetNames.size() ? current : 0;
    if (services->runDialog(dialog.get()) != QDialog::Accepted)
        return;

    // The worker reads these plain fields without a lock, so all of them must be set before the
    // progress dialog is shown.
    auto thread = std::make_unique<ClarifexBatchThread>();
    thread->sourceDir = dialog->sourceDir;
    thread->targetDir = dialog->targetDir;
    thread->targetName = dialog->targetName;
    thread->subdirScan = dialog->subdirScan;
    thread->saveMode = dialog->saveMode;
    thread->mode = currentMode;
    fillOptions(entry, dialog->presetIndex, *thread);

    auto progressDialog = std::make_unique<BatchProgressUI>(this);
    const QString presetName = dialog->presetIndex >= 0 && dialog->presetIndex < dialog->presetNames.size()
                                   ? dialog->presetNames.at(dialog->presetIndex)
                                   : QString();
    progressDialog->setWindowTitle(QStringLiteral("%1 %2 v.%3 - [%4]")
                                       .arg(AppVars::companyName(), AppVars::applicationName(),
                                            AppVars::applicationVersion(), presetName));
    progressDialog->setBatchThread(thread.get());
    // A direct connection runs start() inside the dialog's first show event.
    const QMetaObject::Connection started =
        connect(progressDialog.get(), &BatchProgressUI::processStarted, thread.get(), [t = thread.get()] { t->start(); },
                Qt::DirectConnection);
    // finished() comes from the worker thread while the slot closes a dialog, so the call must be
    // queued to the GUI thread. The label texts below are queued for the same reason.
    const QMetaObject::Connection finished = connect(thread.get(), &QThread::finished, progressDialog.get(),
                                                     &BatchProgressUI::processFinished, Qt::QueuedConnection);
    const QMetaObject::Connection labels = connect(thread.get(), &BatchThread::setLabelText, progressDialog.get(),
                                                   &BatchProgressUI::setLabelText, Qt::QueuedConnection);
    services->runDialog(progressDialog.get());
    // The dialog closes only after finished(); the wait is for the thread's
    // last instructions after it.
    thread->wait();
    disconnect(started);
    disconnect(finished);
    disconnect(labels);
    // errorMessage is written by the worker and may be read only now, after wait().
    if (!thread->errorMessage.isEmpty())
        services->information(this, QCoreApplication::translate("PluginUIClass", "Warning"), thread->errorMessage);
    // The progress dialog holds plain pointers to the thread and its progress object, so it is
    // destroyed first.
    progressDialog.reset();
    thread.reset();
    dialog.reset();
}
