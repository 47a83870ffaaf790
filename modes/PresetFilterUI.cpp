/*
 * Keeps a filter's preset list and its combo box in step, and stores the user's presets and the
 * selection in the settings. Rows are shared: row i of the list is item i of the box, with
 * built-in presets first, then a nameless separator, then the user's own. Changing an option turns
 * the box into a name editor, which ends when a preset is saved or loaded into the widgets. The
 * code changes the current row with the box's signals blocked, so that its own moves are not
 * reported as new selections.
 */
#include "modes/PresetFilterUI.h"


#include <QCoreApplication>
#include <QApplication>
#include <QImage>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

#include "app/OmbriApplication.h"
#include "gui/WarningDlg.h"
#include "utils/Settings.h"

namespace Ombri {
namespace Document {
namespace Filters {

namespace {
// Bounds the read loop in loadPresets when the stored count is absurdly large.
constexpr int kPresetListMaxUser = 65536;
constexpr int kPresetThumbnailRole = Qt::UserRole + 1;
// Holds the preset's identifier, by which updateComboList sees that a row now shows another preset
// or a newly saved one.
constexpr int kPresetIdRole = Qt::UserRole + 2;

// A stored int: a non-number gives the default.
int presetStoredInt(const ISettings& s, const char* key, int def)
{
    bool ok = false;
    const int v = s.value(key, def).toInt(&ok);
    return ok ? v : def;
}
} // namespace

// The three buttons are used without a null test, so callers check only the combo and rely on the
// buttons existing with it.
void PresetFilterUI::setPresetButtons(const PresetWidgets& w, bool editing, bool removable)
{
    w.save->setEnabled(editing);
    w.remove->setEnabled(removable);
    w.reset->setEnabled(editing);
}

ISettings* PresetFilterUI::PresetStore() const
{
    // One wrapper serves every filter, made at the first call that finds the application; filters
    // keep apart by the settings group they open.
    static std::unique_ptr<TSettings<QSettings>> store;
    auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    if (!store)
        store = std::make_unique<TSettings<QSettings>>(&app->settings());
    return store.get();
}

// Expects the caller to have opened the filter's own group already, as savePresets() does. The
// built-in rows are rebuilt on each load and never read from the settings; only the user's presets
// and the selection are.
void PresetFilterUI::loadPresets(ISettings& s) const
{
    s.beginGroup("Presets");
    presetIdCounter = 0;
    presets.clear();
    presets.append(BasePreset("OMBRI Default", BasePreset::currentVer, ++presetIdCounter));
    FillDefaultPresets(presets, presetIdCounter);
    // The separator: its empty name marks it for the box, and identifier 0 keeps it apart from
    // presets numbered by the counter, which starts at 1.
    presets.append(BasePreset(QString(), BasePreset::currentVer, 0));
    // This count includes the separator, so the separator is row defaultPresetCount - 1 and the
    // first user preset is row defaultPresetCount.
    defaultPresetCount = presets.size();

    int count = presetStoredInt(s, "UserPresetCount", 0);
    if (count > kPresetListMaxUser) {
        qWarning("%s: %d user presets stored, %d read", metaObject()->className(), count, kPresetListMaxUser);
        count = kPresetListMaxUser;
    }
    int stored = presetStoredInt(s, "UserCurrentPreset", 0);
    // The row the stored selection moves to as unreadable entries drop out;
    // -2 once it pointed at one of them.
    int selection = stored;
    int skipped = 0;
    for (int i = 1; i <= count; ++i) {
        BasePreset p("Default", BasePreset::currentVer, 0);
        const QString text = s.value(QStringLiteral("UserPreset%1").arg(i), QString()).toString();
        const int row = defaultPresetCount + i - 1;
        if (!p.loadFrom(text)) {
            ++skipped;
            // Rows here are those of the stored list, before any entry drops out, hence the test
            // against stored and not selection. With defaultPresetCount 5 and stored 7, an
            // unreadable first entry (row 5) moves the selection to 6; an unreadable third entry
            // (row 7) makes it -2, which ends as row 0.
            if (stored == row)
                selection = -2;
            else if (stored > row && selection >= 0)
                --selection;
            continue;
        }
        p.identifier = ++presetIdCounter;
        presets.append(p);
    }
    if (skipped > 0)
        qWarning("%s: %d of %d user presets cannot be read and are skipped", metaObject()->className(), skipped,
                 count);
    currentPreset = selection == -2 ? 0 : selection;
    lastDefaultPreset = presetStoredInt(s, "UserLastdefPreset", 0);
    presetChanged = s.value("UserChangedPreset", false).toBool();
    changedPresetName = s.value("UserChangedName", QString()).toString();

    // The separator cannot be selected, so the selection moves on to the first user row. Without
    // user presets that row is past the end, and the range test below sends it to 0.
    if (currentPreset == defaultPresetCount - 1)
        ++currentPreset;
    // -1 is a valid stored value: it means that a built-in preset was being edited and no row was
    // selected.
    if (currentPreset >= presets.size() || currentPreset < -1) {
        qWarning("%s: stored preset selection %d outside the list", metaObject()->className(), stored);
        currentPreset = 0;
    }
    // Reset returns to this row: a built-in one, never the separator.
    if (lastDefaultPreset < 0 || lastDefaultPreset > defaultPresetCount - 2) {
        qWarning("%s: stored built-in preset %d outside the list", metaObject()->className(), lastDefaultPreset);
        lastDefaultPreset = 0;
    }
    s.endGroup();
}

void PresetFilterUI::savePresets(ISettings& s) const
{
    s.beginGroup("Presets");
    // An empty key removes everything in the open group, so a shorter list leaves no entries of
    // deleted presets behind.
    s.remove(QString());
    s.setValue("UserPresetCount", presets.size() - defaultPresetCount);
    for (int k = defaultPresetCount; k < presets.size(); ++k) {
        QString text;
        presets[k].saveTo(text);
        // Entries are numbered from 1, as loadPresets reads them: with defaultPresetCount 5, row 5
        // becomes UserPreset1.
        s.setValue(QStringLiteral("UserPreset%1").arg(k - defaultPresetCount + 1), text);
    }
    s.setValue("UserCurrentPreset", currentPreset);
    s.setValue("UserLastdefPreset", lastDefaultPreset);
    s.setValue("UserChangedPreset", presetChanged);
    s.setValue("UserChangedName", changedPresetName);
    const PresetWidgets w = presetWidgets();
    // While a name is being edited, the text in the box is newer than changedPresetName and
    // replaces the value just written.
    if (w.combo && w.combo->isEditable() && w.combo->lineEdit() &&
        !w.combo->lineEdit()->text().isEmpty())
        s.setValue("UserChangedName", w.combo->lineEdit()->text());
    s.endGroup();
}

void PresetFilterUI::savePresets() const
{
    ISettings* s = PresetStore();
    if (!s)
        return;
    s->beginGroup(SettingsGroup());
    savePresets(*s);
    s->endGroup();
}

void PresetFilterUI::makeComboPresets() const
{
    const PresetWidgets w = presetWidgets();
    if (!w.combo)
        return;
    QComboBox* box = w.combo;
    const bool blocked = box->blockSignals(true);
    box->clear();
    for (int i = 0; i < presets.size(); ++i) {
        if (presets[i].name.isEmpty())
            box->insertSeparator(i);
        else
            box->addItem(QIcon(), presets[i].name);
    }
    // Qt selects the first item added to an empty box by itself, so the row has to be set even
    // when it is -1.
    box->setCurrentIndex(currentPreset);
    if (!presetChanged && currentPreset >= 0) {
        comboPresetsChanged(currentPreset);
    } else {
        // Brings the box back into its editing state. That call may put a generated name into the
        // line edit, so the stored name is written after it.
        my_optionValueChanged();
        if (box->lineEdit())
            box->lineEdit()->setText(changedPresetName);
    }
    box->blockSignals(blocked);
}

// Updates the items in place instead of refilling the box, so rows whose identifier is unchanged
// keep their thumbnails. The box is left with no current row.
void PresetFilterUI::updateComboList() const
{
    const PresetWidgets w = presetWidgets();
    if (!w.combo)
        return;
    QComboBox* box = w.combo;
    const bool blocked = box->blockSignals(true);
    box->setCurrentIndex(-1);
    for (int j = 0; j < std::max(presets.size(), box->count());) {
        if (j >= presets.size()) {
            // j stays where it is, because the next surplus item moves into this row; the loop
            // ends once the count has shrunk to the list's size.
            box->removeItem(j);
            continue;
        }
        const BasePreset& p = presets[j];
        if (p.name.isEmpty()) {
            ++j;
            continue;
        }
        if (j < box->count()) {
            // Items added without an identifier read as 0 here, so they too get their text and
            // identifier set. The old thumbnail belongs to other options and is dropped.
            if (box->itemData(j, kPresetIdRole).toInt() != p.identifier) {
                box->setItemText(j, p.name);
                box->setItemData(j, p.identifier, kPresetIdRole);
                box->setItemData(j, QVariant(), kPresetThumbnailRole);
            }
        } else {
            box->addItem(QIcon(), p.name);
            box->setItemData(j, p.identifier, kPresetIdRole);
        }
        ++j;
    }
    box->blockSignals(blocked);
}

// Makes a row the unmodified current preset and ends name editing. Only rows from
// defaultPresetCount on can be deleted.
void PresetFilterUI::comboPresetsChanged(int row) const
{
    if (row < 0 || row >= presets.size())
        return;
    const PresetWidgets w = presetWidgets();
    if (w.combo) {
        w.combo->setEditable(false);
        setPresetButtons(w, false, row >= defaultPresetCount);
    }
    currentPreset = row;
    presetChanged = false;
    FilterParamsToUi(presets[row]);
}

QComboBox* PresetFilterUI::getComboBox() const
{
    return presetWidgets().combo;
}

// Marks the options as edited. A built-in preset cannot be overwritten, so its row is deselected
// and a new name proposed; a user preset keeps its row and name, so that saving goes back to it.
void PresetFilterUI::my_optionValueChanged() const
{
    presetChanged = true;
    const PresetWidgets w = presetWidgets();
    if (!w.combo)
        return;
    QComboBox* box = w.combo;
    const int row = box->currentIndex();
    const bool builtIn = row >= 0 && row < defaultPresetCount;
    if (builtIn) {
        // Remembered because the box loses its row here; Reset returns to it.
        lastDefaultPreset = row;
        currentPreset = -1;
        const bool blocked = box->blockSignals(true);
        box->setCurrentIndex(-1);
        box->blockSignals(blocked);
    }
    // Already editing: a further change must not replace the name the user may have typed.
    if (box->isEditable())
        return;
    setPresetButtons(w, true, false);
    const bool blocked = box->blockSignals(true);
    w.combo->setEditable(true);
    if (builtIn) {
        box->setCurrentIndex(-1);
        // For a preset named OMBRI Default this proposes OMBRI Default (1), or the next free
        // number. It uses row, read before the box was set to -1.
        if (box->lineEdit())
            box->lineEdit()->setText(makeUniquePresetName(presets[row].name));
    } else if (row >= 0 && box->lineEdit()) {
        box->setCurrentIndex(row);
        box->lineEdit()->setText(presets[row].name);
    }
    box->blockSignals(blocked);
}

// Returns an empty string when all 1000 numbers are taken; my_savePreset_clicked then gives up
// without saving.
QString PresetFilterUI::makeUniquePresetName(const QString& name) const
{
    for (int i = 1; i <= 1000; ++i) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(name).arg(i);
        bool taken = false;
        for (const BasePreset& p : presets)
            taken = taken || p.name == candidate;
        if (!taken)
            return candidate;
    }
    return QString();
}

void PresetFilterUI::my_comboPresets_changed(int row)
{
    if (row < 0 || row >= presets.size())
        return;
    presetChosen(row);
}

void PresetFilterUI::my_savePreset_clicked()
{
    const PresetWidgets w = presetWidgets();
    if (!w.combo)
        return;
    QComboBox* box = w.combo;
    if (!box->isEditable() || !box->lineEdit() || box->lineEdit()->text().isEmpty())
        return;
    QString name = box->lineEdit()->text();
    const int row = box->currentIndex();
    int target = -1;
    // The current row is tried first, so that the edited preset wins over an earlier one of the
    // same name.
    if (row >= 0 && row < presets.size() && presets[row].name == name) {
        target = row;
    } else {
        for (int i = 0; i < presets.size() && target < 0; ++i)
            if (presets[i].name == name)
                target = i;
    }
    // A built-in name is never overwritten: the preset is saved as a new one under a numbered
    // name.
    if (target >= 0 && target < defaultPresetCount) {
        name = makeUniquePresetName(name);
        target = -1;
        if (name.isEmpty())
            return;
    } else if (target >= 0) {
        if (WarningDlg::MsgBox(nullptr, QCoreApplication::translate("Ombri::Document::Filters::PresetFilterUI", "Overwrite this preset?"), QCoreApplication::translate("Ombri::Document::Filters::PresetFilterUI", "Warning")) != QDialogButtonBox::Yes) {
            box->lineEdit()->selectAll();
            box->setFocus();
            // Editing stays on, with the name selected for retyping.
            return;
        }
    }
    if (target < 0) {
        presets.append(BasePreset(name, BasePreset::currentVer, ++presetIdCounter));
        const bool blocked = box->blockSignals(true);
        // Added to the box as well as the list, both at the end, so that the row numbers still
        // agree.
        box->addItem(QIcon(), name);
        box->blockSignals(blocked);
        target = presets.size() - 1;
    }
    FilterParamsFromUi(presets[target]);
    // An overwritten preset gets a new identifier too. A thumbnail made for its old options then
    // finds no match in setPresetImage, and updateComboList drops the one shown.
    presets[target].identifier = ++presetIdCounter;
    currentPreset = target;
    presetChanged = false;
    const bool blocked = box->blockSignals(true);
    box->setEditable(false);
    // The box may still have no row, or the row of another preset, if the name was changed.
    if (box->currentIndex() != target)
        box->setCurrentIndex(target);
    box->blockSignals(blocked);
    setPresetButtons(w, false, target >= defaultPresetCount);
    emit presetEditFinished(target);
    savePresets();
}

void PresetFilterUI::my_deletePreset_clicked()
{
    const PresetWidgets w = presetWidgets();
    if (!w.combo)
        return;
    QComboBox* box = w.combo;
    const int row = box->currentIndex();
    // Built-in rows and the separator cannot be deleted.
    if (row < defaultPresetCount || row >= presets.size())
        return;
    if (WarningDlg::MsgBox(nullptr, QCoreApplication::translate("Ombri::Document::Filters::PresetFilterUI", "Delete this preset?"), QCoreApplication::translate("Ombri::Document::Filters::PresetFilterUI", "Warning")) != QDialogButtonBox::Yes)
        return;
    presets.removeAt(row);
    bool blocked = box->blockSignals(true);
    box->removeItem(row);
    int next = box->currentIndex();
    // Removing the only user preset can leave the box on the separator. With defaultPresetCount 5
    // that is row 4, so row 3, the last built-in preset, is taken.
    if (next >= 0 && next == defaultPresetCount - 1) {
        next = defaultPresetCount - 2;
        box->setCurrentIndex(next);
    }
    box->blockSignals(blocked);
    if (next >= 0) {
        my_comboPresets_changed(next);
    } else {
        setPresetButtons(w, true, false);
        blocked = box->blockSignals(true);
        box->setEditable(true);
        box->blockSignals(blocked);
    }
    currentPreset = next;
    presetChanged = false;
    savePresets();
}

void PresetFilterUI::my_resetParam_clicked()
{
    const PresetWidgets w = presetWidgets();
    if (!w.combo)
        return;
    QComboBox* box = w.combo;
    int row = box->currentIndex();
    // No row is selected after a built-in preset was edited, so its remembered row comes back. An
    // edited user preset still has its row and is simply chosen again.
    if (row < 0) {
        row = lastDefaultPreset;
        const bool blocked = box->blockSignals(true);
        box->setCurrentIndex(row);
        box->blockSignals(blocked);
    }
    my_comboPresets_changed(row);
}

void PresetFilterUI::my_comboPresets_popupHided()
{
    // Cleared first, so that a thumbnail arriving after the list has closed announces no
    // highlighted row.
    highlightedPreset = -1;
    emit presetListHided();
}

void PresetFilterUI::my_comboPresets_highlighted(int row)
{
    highlightedPreset = row;
    emit presetHighlighted(getComboBox(), row);
}

// The preset is found by identifier, not by row, since rows may have shifted since the image was
// requested. An image whose identifier is no longer in the list is dropped.
void PresetFilterUI::setPresetImage(int id, const QImage& image)
{
    const PresetWidgets w = presetWidgets();
    if (!w.combo)
        return;
    for (int i = 0; i < presets.size(); ++i)
        if (presets[i].identifier == id) {
            w.combo->setItemData(i, image, kPresetThumbnailRole);
            // The row was announced before its image was there, so it is announced again.
            if (i == highlightedPreset)
                emit presetHighlighted(w.combo, i);
            return;
        }
}

void PresetFilterUI::clearPresetImages()
{
    const PresetWidgets w = presetWidgets();
    if (!w.combo)
        return;
    for (int i = 0; i < w.combo->count(); ++i)
        w.combo->setItemData(i, QVariant(), kPresetThumbnailRole);
}

// The separator's empty name is included, so an index into these names is also a row.
QStringList PresetFilterUI::presetNames() const
{
    QStringList names;
    for (const BasePreset& p : presets)
        names << p.name;
    return names;
}

int PresetFilterUI::selectedPresetRow() const
{
    // Gives row 0 while an edited built-in preset leaves currentPreset at -1.
    return currentPreset >= 0 && currentPreset < presets.size() ? currentPreset : 0;
}

// Call once per set of widgets: a second call would connect each signal twice and run each slot
// twice.
void PresetFilterUI::connectPresetWidgets() const
{
    const PresetWidgets w = presetWidgets();
    if (!w.combo)
        return;
    auto* self = const_cast<PresetFilterUI*>(this);
    // Qt emits activated only for a choice by the user, not when code sets the current row.
    connect(w.combo, SIGNAL(activated(int)), self, SLOT(my_comboPresets_changed(int)));
    connect(w.save, SIGNAL(clicked()), self, SLOT(my_savePreset_clicked()));
    connect(w.remove, SIGNAL(clicked()), self, SLOT(my_deletePreset_clicked()));
    connect(w.reset, SIGNAL(clicked()), self, SLOT(my_resetParam_clicked()));
    // QComboBox itself has no such signal, so the box must be of a class that declares it. These
    // names are matched at run time, and a wrong one shows only as a Qt warning.
    connect(w.combo, SIGNAL(popupHided()), self, SLOT(my_comboPresets_popupHided()));
    connect(w.combo, SIGNAL(highlighted(int)), self, SLOT(my_comboPresets_highlighted(int)));
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
