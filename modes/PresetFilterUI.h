#pragma once
// The preset list of a mode panel, shared by the mode filters: the built-in
// and user presets, their settings, the panel's combo box with its save,
// delete and reset buttons, and the edit state between them (a changed
// built-in preset turns the box editable under a new name; saving over a user
// preset asks first).
//
// A mode supplies its panel's widgets, the conversion between a preset and its
// panel, its built-in presets and its settings group, and what choosing a row
// does to its run (presetChosen).

#include <QList>
#include <QString>
#include <QStringList>

#include "utils/BasePreset.h"
#include "workspace/view/ThreadFilterUI.h"

class QComboBox;
class QImage;
class QPushButton;

namespace Ombri {
class ISettings;
namespace Document {
namespace Filters {

class PresetFilterUI : public ThreadFilterUI {
    Q_OBJECT
public:
    explicit PresetFilterUI(eLayerType layerType) : ThreadFilterUI(layerType) {}

    // Presets. The settings group of the mode must be open on `settings`.
    void loadPresets(ISettings& settings) const;
    void savePresets(ISettings& settings) const;
    // The same on the mode's store, opening the mode's group.
    void savePresets() const;
    void makeComboPresets() const;
    void updateComboList() const;
    void comboPresetsChanged(int row) const;
    QComboBox* getComboBox() const;
    void my_optionValueChanged() const;
    QString makeUniquePresetName(const QString& name) const;
    void setPresetImage(int id, const QImage& image);
    void clearPresetImages();
    // The names of the list's rows (the separator's is empty).
    QStringList presetNames() const;
    // The selected row; 0 while none is (an edited built-in preset).
    int selectedPresetRow() const;

    // Open to the main window (thumbnails, import).
    mutable QList<BasePreset> presets;
    mutable int presetIdCounter = 0;
    mutable int defaultPresetCount = 0;
    mutable int highlightedPreset = -1;
    mutable int currentPreset = 0;
    mutable int lastDefaultPreset = 0;
    mutable bool presetChanged = false;
    mutable QString changedPresetName;

signals:
    void presetListHided();
    void presetHighlighted(QComboBox* comboBox, int index);
    void presetEditFinished(int index);

public slots:
    void my_comboPresets_changed(int row);
    void my_savePreset_clicked();
    void my_deletePreset_clicked();
    void my_resetParam_clicked();
    void my_comboPresets_popupHided();
    void my_comboPresets_highlighted(int row);

protected:
    // The panel's preset block; all null before the panel exists.
    struct PresetWidgets {
        QComboBox* combo = nullptr;
        QPushButton* save = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* reset = nullptr;
    };

    virtual PresetWidgets presetWidgets() const = 0;
    // The preset block of a panel form with the usual names (null: none).
    template <class Form>
    static PresetWidgets formPresetWidgets(const Form* form)
    {
        PresetWidgets w;
        if (form) {
            w.combo = form->comboPresets;
            w.save = form->savePreset;
            w.remove = form->deletePreset;
            w.reset = form->resetParam;
        }
        return w;
    }
    // The preset block's signals to the slots below, once the panel is built.
    void connectPresetWidgets() const;
    virtual void FilterParamsToUi(const BasePreset& preset) const = 0;
    virtual void FilterParamsFromUi(BasePreset& preset) const = 0;
    virtual void FillDefaultPresets(QList<BasePreset>& list, int& counter) const = 0;
    // The settings group of the mode ("ClarifexFastLaplace", "Shadow").
    virtual QString SettingsGroup() const = 0;
    // The store savePresets() writes to: the application's, or null without one.
    virtual ISettings* PresetStore() const;
    // A row of the list, in range, was chosen on the panel (or by delete and
    // reset): the mode shows it (comboPresetsChanged) and starts its run.
    virtual void presetChosen(int row) = 0;

private:
    // Save and reset while the box is edited; delete for a user preset.
    static void setPresetButtons(const PresetWidgets& w, bool editing, bool removable);
};

} // namespace Filters
} // namespace Document
} // namespace Ombri
