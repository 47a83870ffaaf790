/*
 * Fills the batch dialog from stored settings, keeps its public fields in step with the widgets
 * and checks the input before it closes with OK. The constructor reads the fields first, sets the
 * widgets from them and connects the slots last. The preset list waits for the first show, so
 * presetNames and presetIndex must be set between construction and that show. Scan, preset and
 * save mode reach their fields as soon as they change, the name template only at an accepted OK.
 * The destructor stores from the fields, not from the widgets.
 */
#include "mainwindow/BatchUI.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSignalBlocker>

#include <algorithm>

#include "mainwindow/BatchForms_p.h"
#include "mainwindow/WindowServices.h"
#include "style/StyleIcons.h"
#include "utils/Settings.h"

namespace {

// Callers mark their literals with QT_TRANSLATE_NOOP under this same context, because lupdate
// cannot extract a text that arrives in a variable. A different context on either side would leave
// the text untranslated.
QString batchUiText(const char* text)
{
    return QCoreApplication::translate("BatchUIClass", text);
}

const char* const kBatchGroup = "Batching";

} // namespace

BatchUI::BatchUI(QWidget* parent, Ombri::ISettings& settings, MainWindowServices* boxes)
    : QDialog(parent, DefaultDialogFlags()), m_settings(settings), m_boxes(boxes), ui(std::make_unique<Ui_BatchUIClass>())
{
    ui->setupUi(this);
    if (parent) {
        QRect frame = frameGeometry();
        frame.moveCenter(parent->frameGeometry().center());
        move(frame.topLeft());
    }
    ui->comboSaveAs->clear();
    const struct {
        const char* text;
        int mode;
    } modes[] = {{QT_TRANSLATE_NOOP("BatchUIClass", "JPEG, Best Quality"), 1},
                 {QT_TRANSLATE_NOOP("BatchUIClass", "JPEG, High Quality"), 2},
                 {QT_TRANSLATE_NOOP("BatchUIClass", "JPEG, Medium Quality"), 3},
                 {QT_TRANSLATE_NOOP("BatchUIClass", "TIFF, Original Bit Depth"), 4},
                 {QT_TRANSLATE_NOOP("BatchUIClass", "PNG, Original Bit Depth"), 5}};
    // The mode number travels as item data, so the lookup of the stored mode and the change slot
    // do not depend on an entry's position in the list.
    for (const auto& m : modes)
        ui->comboSaveAs->addItem(batchUiText(m.text), m.mode);
    ui->comboSaveAs->setCurrentIndex(0);

    m_settings.beginGroup(QString::fromLatin1(kBatchGroup));
    sourceDir = m_settings.value(QStringLiteral("batchSourceDir"), QString()).toString();
    targetDir = m_settings.value(QStringLiteral("batchTargetDir"), QString()).toString();
    targetName = m_settings.value(QStringLiteral("batchTargetName"), QString()).toString();
    subdirScan = m_settings.value(QStringLiteral("batchSubdirScan"), false).toBool();
    bool numeric = false;
    // A missing value counts as 1. A value that is no integer clears `numeric`; 0 is then looked
    // up, which no entry carries, and the box shows no selection.
    const int storedMode = m_settings.value(QStringLiteral("batchSaveMode"), 1).toInt(&numeric);
    m_settings.endGroup();

    ui->editSource->setText(sourceDir);
    ui->editTarget->setText(targetDir);
    ui->checkScan->setChecked(subdirScan);
    // No entry for a stored mode that names none: saveMode becomes 0.
    ui->comboSaveAs->setCurrentIndex(ui->comboSaveAs->findData(numeric ? storedMode : 0));
    saveMode = ui->comboSaveAs->currentIndex() < 0 ? 0 : ui->comboSaveAs->currentData().toInt();

    ui->editTrgName->setVisible(true);
    int choice = 0;
    QString text;
    // The end of the template is tested before its start. "[N]_a_[#]" therefore comes back as
    // choice 2 with the text "[N]_a", from which on_btnOk_clicked builds the same template again.
    if (targetName == QLatin1String("[N]")) {
        choice = 0;
    } else if (targetName.endsWith(QLatin1String("[#]"))) {
        // The suffix "_[#]" has 4 characters: "trip_[#]" is 8 long, so the first 4, "trip", go
        // into the edit field.
        choice = 2;
        // "[#]" alone leaves no text (not the whole template, as left(-1) would).
        text = targetName.left(std::max(0, targetName.size() - 4));
    } else if (targetName.startsWith(QLatin1String("[N]"))) {
        choice = 1;
        text = targetName;
        text.remove(QStringLiteral("[N]_"));
    }
    {
        const QSignalBlocker block(ui->cbTrgName);
        ui->cbTrgName->setCurrentIndex(choice);
    }
    ui->editTrgName->setText(text);
    ui->editTrgName->setVisible(choice != 0);
    // Comes last so that the connections made here miss the changes above; only later changes by
    // the user or the owner run the slots.
    QMetaObject::connectSlotsByName(this);
}

// Runs after Cancel as well, so a changed save mode or scan choice is kept even then. A folder
// typed without browsing or pressing OK afterwards never reached its field and is not stored. The
// preset choice is not stored either.
BatchUI::~BatchUI()
{
    m_settings.beginGroup(QString::fromLatin1(kBatchGroup));
    m_settings.setValue(QStringLiteral("batchSourceDir"), sourceDir);
    m_settings.setValue(QStringLiteral("batchTargetDir"), targetDir);
    m_settings.setValue(QStringLiteral("batchTargetName"), targetName);
    m_settings.setValue(QStringLiteral("batchSubdirScan"), subdirScan);
    m_settings.setValue(QStringLiteral("batchSaveMode"), saveMode);
    m_settings.endGroup();
}

void BatchUI::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (wasShown)
        return;
    wasShown = true;
    // Without the blocker, adding the first item would select it and
    // on_comboPreset_currentIndexChanged would overwrite presetIndex before it is applied below.
    // Separators take up an index too: with the names "A", "" and "B", index 2 is "B".
    const QSignalBlocker block(ui->comboPreset);
    ui->comboPreset->clear();
    for (const QString& name : presetNames) {
        if (name.isEmpty())
            ui->comboPreset->insertSeparator(ui->comboPreset->count());
        else
            ui->comboPreset->addItem(name);
    }
    ui->comboPreset->setCurrentIndex(presetIndex);
}

void BatchUI::warn(const QString& text)
{
    const QString title = QCoreApplication::translate("BatchUIClass", "Warning");
    if (m_boxes)
        m_boxes->information(this, title, text);
    else
        QMessageBox::information(this, title, text);
}

void BatchUI::on_btnSource_clicked()
{
    // The typed path becomes the start folder of the chooser, and it stays in the field even if
    // the chooser is cancelled.
    sourceDir = ui->editSource->text();
    const QString chosen = QFileDialog::getExistingDirectory(
        this, ui->labelSource->text(), sourceDir, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (chosen.isEmpty())
        return;
    sourceDir = chosen;
    ui->editSource->setText(chosen);
    // Only an empty target follows the source; a target already entered is kept.
    if (ui->editTarget->text().isEmpty()) {
        targetDir = chosen;
        ui->editTarget->setText(chosen);
    }
}

void BatchUI::on_btnTarget_clicked()
{
    targetDir = ui->editTarget->text();
    const QString chosen = QFileDialog::getExistingDirectory(
        this, ui->labelTarget->text(), targetDir, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (chosen.isEmpty())
        return;
    targetDir = chosen;
    ui->editTarget->setText(chosen);
}

void BatchUI::on_checkScan_clicked(bool checked)
{
    subdirScan = checked;
}

void BatchUI::on_comboPreset_currentIndexChanged(int index)
{
    presetIndex = index;
}

void BatchUI::on_comboSaveAs_currentIndexChanged(int index)
{
    saveMode = index < 0 ? 0 : ui->comboSaveAs->itemData(index).toInt();
}

void BatchUI::on_btnOk_clicked()
{
    // Both folders are taken over before the checks, so a refused OK still updates them. The
    // dialog then stays open, and targetName keeps its old value until every check has passed.
    sourceDir = ui->editSource->text();
    targetDir = ui->editTarget->text();
    if (sourceDir.isEmpty() || !QFileInfo(sourceDir).isDir()) {
        warn(batchUiText(QT_TRANSLATE_NOOP("BatchUIClass", "Invalid source folder name")));
        return;
    }
    if (targetDir.isEmpty() || !QFileInfo(targetDir).isDir()) {
        warn(batchUiText(QT_TRANSLATE_NOOP("BatchUIClass", "Invalid target folder name")));
        return;
    }
    const QString text = ui->editTrgName->text();
    QString name;
    // The constructor takes these forms apart again, so both places must change together. The text
    // "web" gives "[N]_web" for choice 1 and "web_[#]" for choice 2; an empty text drops the
    // underscore as well.
    switch (ui->cbTrgName->currentIndex()) {
    case 1:
        name = text.isEmpty() ? QStringLiteral("[N]") : QStringLiteral("[N]_") + text;
        break;
    case 2:
        name = text.isEmpty() ? QStringLiteral("[#]") : text + QStringLiteral("_[#]");
        break;
    default:
        name = QStringLiteral("[N]");
        break;
    }
    // A folder separator would put results outside the target folder.
    if (name.contains(QLatin1Char('/'))) {
        warn(batchUiText(QT_TRANSLATE_NOOP("BatchUIClass", "Invalid name template")));
        return;
    }
    targetName = name;
    accept();
}

void BatchUI::on_btnCancel_clicked()
{
    reject();
}

void BatchUI::on_cbTrgName_currentIndexChanged(int index)
{
    ui->editTrgName->setVisible(index != 0);
}
