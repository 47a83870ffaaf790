#pragma once
// The dialog of the top bar's preset commands: it lists the presets of a
// preset file (import) or the user presets of the current mode (export) with
// a check box each; for import it also asks what to do with presets already
// there. The export writes the marked presets itself; the import's merge into
// the mode's list is mergeImportedPresets, driven by the main window.
//
// Boxes and file choices go through MainWindowServices (tests answer them).

#include <QDialog>
#include <QList>
#include <QString>

#include "utils/BasePreset.h"

class QBoxLayout;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QWidget;
class MainWindowServices;

namespace Ombri {
class ISettings;
}

// The form, built in code.
class Ui_PresetsUIClass {
public:
    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);

    QWidget* boxAlgorithm = nullptr;
    QLabel* labelStr2 = nullptr;
    QLabel* labelAlgorithm = nullptr;
    QListWidget* presetList = nullptr;
    QCheckBox* ckGlobal = nullptr;
    QFrame* line_2 = nullptr;
    QCheckBox* chkDeleteAll = nullptr;
    QGroupBox* grpAction = nullptr;
    QRadioButton* btnRename = nullptr;
    QRadioButton* btnReplace = nullptr;
    QFrame* line = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};

class PresetsUI : public QDialog, public Ui_PresetsUIClass {
    Q_OBJECT
public:
    // `services` answers boxes and file choices (null: the standard ones);
    // `settings` holds "presetsFilePath" (null: the application's store, or
    // none without an application object).
    PresetsUI(bool import, QWidget* parent, MainWindowServices* services = nullptr,
              Ombri::ISettings* settings = nullptr);
    ~PresetsUI() override;

    bool loadPresets(const QString& name);
    bool savePresets(const QString& name);
    QString openPresetsFile(QWidget* parent);
    QString savePresetsFile(QWidget* parent);
    // The start folder of both file dialogs: the last file chosen, or the
    // program's preset folder (made when missing).
    QString presetsFilePath();

    // What the save dialog's answer becomes: trimmed, trailing dots dropped,
    // ".clarifex" appended unless it ends so, "\" turned into "/".
    static QString exportFileName(const QString& answer);
    // The program's preset folder, ending in "/".
    static QString defaultPresetsFolder();
    // The name of a mode in the header ("?" for an unknown mode).
    static QString modeName(int mode);

    const bool importMode;
    int presetMode = 0;
    QList<Ombri::BasePreset> presets;

public slots:
    void fillPresetList();
    void syncCheckBox();
    void on_btnOk_clicked();
    void on_presetList_itemChanged(QListWidgetItem* item);
    void on_ckGlobal_clicked();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString boxTitle() const;
    Ombri::ISettings* store();

    bool firstShowDone = false;
    std::unique_ptr<MainWindowServices> ownServices;
    MainWindowServices* services;
    std::unique_ptr<Ombri::ISettings> ownSettings;
    Ombri::ISettings* settings;
};

// Merges the presets chosen for import into a mode's list (built-in presets,
// the separator, then from `firstUser` on the user presets), giving each a
// new number from `counter`. With `deleteAll` the user presets go first.
// A chosen preset whose name a preset of the list had before the import
// (a built-in one, or a user one while renaming) is renamed "<name> (<i>)"
// with the first i no preset of the list has as its name; with `replace` a
// user preset of that name is removed instead. Chosen presets never clash
// with each other. Imported presets end the list, in their order. Returns
// the row to select afterwards.
int mergeImportedPresets(QList<Ombri::BasePreset>& list, int firstUser, int& counter,
                         const QList<Ombri::BasePreset>& chosen, bool deleteAll, bool replace);
