// The main window's preset import and export: the dialog lists the presets,
// the window merges the imported ones into the file's mode.
#include <QComboBox>
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>

#include "mainwindow/CalcPresetThread.h"
#include "mainwindow/PluginUI.h"
#include "mainwindow/PresetsUI.h"
#include "mainwindow/WindowServices.h"
#include "modes/PresetFilterUI.h"

using Ombri::BasePreset;
using Ombri::Document::Filters::PresetFilterUI;

namespace {

constexpr int kThumbnailRole = Qt::UserRole + 1;
constexpr int kPresetNumberRole = Qt::UserRole + 2;

PresetFilterUI* presetPanel(ModeEntry* entry)
{
    return entry ? dynamic_cast<PresetFilterUI*>(entry->threadFilter()) : nullptr;
}

} // namespace

void PluginUI::my_btnLoadPresets_clicked()
{
    PresetsUI dialog(true, this, services, settings);
    if (!dialog.loadPresets(dialog.openPresetsFile(this)))
        return;
    if (services->runDialog(&dialog) != QDialog::Accepted || dialog.presetMode < 1 || dialog.presetMode > 3)
        return;
    if (dialog.presetMode != currentMode) {
        const int index = modeCombo->findData(dialog.presetMode, Qt::UserRole, Qt::MatchCaseSensitive);
        if (index < 0)
            return;
        modeCombo->setCurrentIndex(index);
        my_modeCombo_activated(index);
        if (currentMode != dialog.presetMode)
            return;
    }
    PresetFilterUI* panel = presetPanel(currentModeEntry());
    if (!panel)
        return;
    QList<BasePreset>& list = panel->presets;
    QComboBox* combo = panel->getComboBox();
    if (combo)
        for (int j = 0; j < combo->count() && j < list.size(); ++j)
            if (list[j].identifier > 0)
                combo->setItemData(j, list[j].identifier, kPresetNumberRole);

    QList<BasePreset> chosen;
    for (int i = 0; i < dialog.presetList->count() && i < dialog.presets.size(); ++i)
        if (dialog.presetList->item(i)->checkState() == Qt::Checked)
            chosen.append(dialog.presets[i]);
    const int first = panel->defaultPresetCount;
    const int row = mergeImportedPresets(list, first, panel->presetIdCounter, chosen, dialog.chkDeleteAll->isChecked(),
                                         dialog.btnReplace->isChecked());

    panel->updateComboList();
    if (combo)
        combo->setCurrentIndex(row);
    panel->my_comboPresets_changed(row);
    if (!chosen.isEmpty())
        panel->savePresets();

    // Thumbnails for the user presets that have none (the imported ones; a
    // replaced preset's image is not reused).
    QList<BasePreset> queued;
    for (int i = std::max(0, first); i < list.size(); ++i)
        if (list[i].identifier > 0 && (!combo || i >= combo->count() || !combo->itemData(i, kThumbnailRole).isValid()))
            queued.append(list[i]);
    presetThread->setPresets(currentMode, queued);
}

void PluginUI::my_btnSavePresets_clicked()
{
    PresetsUI dialog(false, this, services, settings);
    if (currentMode < 1 || currentMode > 3)
        return;
    PresetFilterUI* panel = presetPanel(currentModeEntry());
    if (!panel)
        return;
    dialog.presetMode = currentMode;
    dialog.presets = panel->presets.mid(std::max(0, panel->defaultPresetCount));
    services->runDialog(&dialog);
}
