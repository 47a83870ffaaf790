/*
 * Asks the user for files to open, or for the target, format and options of a save. Each wrapper
 * picks the system's dialog or the shared OmbriFileDialog once, in its constructor, and prepares
 * filters and a start path there; exec() then runs the dialog. Loading leaves absolute paths in
 * fileNames. Saving leaves a finished record in saveOptions, whose panel may sit inside the dialog
 * for a while, so the panel has to be taken out before the record is replaced or released. In the
 * own dialog a new filter changes the format through OnCodecChanged(), and after either dialog the
 * typed name can change it once more in resolveTarget().
 */
#include "filedialog/FileDialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QToolButton>

#include <algorithm>

#include "app/OmbriApplication.h"
#include "filedialog/OmbriFileDialog.h"
#include "filedialog/SaveOptionsPanels.h"
#include "filedialog/Ui_OmbriFileDialogClass.h"
#include "gui/StandardDialogs.h"
#include "utils/AppVars.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {

QString ffText(const char* text) { return QCoreApplication::translate("FileFormat", text); }

QString documentsFolder() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

// Holds the own dialog weakly, so the cache alone doesn't keep it alive: it goes with the last
// wrapper that uses it, and the next GetFileDialog() call builds a new one.
std::weak_ptr<OmbriFileDialog>& dialogCache()
{
    static std::weak_ptr<OmbriFileDialog> cache;
    return cache;
}

// The text between the first "(" and the first ")" of a filter, or null.
bool filterPatterns(const QString& filter, QString& patterns)
{
    // For "JPEG (*.jpg *.jpeg)" open is 5 and close is 18, so mid(6, 12) gives "*.jpg *.jpeg".
    // Without a "(" the result is false and patterns stays as it was.
    const int open = filter.indexOf(QLatin1Char('('));
    if (open < 0)
        return false;
    // Without a ")", or with one that stands before the "(", everything after the "(" is taken.
    const int close = filter.indexOf(QLatin1Char(')'));
    patterns = close > open ? filter.mid(open + 1, close - open - 1) : filter.mid(open + 1);
    return true;
}

// A format qualifies when it can save and its size limit is at least the image's longer side; a
// limit equal to the side still passes.
bool canSave(const FileFormatBase& format, unsigned side)
{
    return (format.GetCaps() & eCapSave) && unsigned(format.MaxSaveSize()) >= side;
}

// The longer side is the one measure compared with a format's limit: 4000 x 3000 gives 4000.
unsigned sideOf(const PixelPlane& plane) { return unsigned(std::max(plane.size.width, plane.size.height)); }

// Tells whether replacing an existing file needs a question. The answer is yes when the setting is
// absent or the application object is not an OmbriApplication.
bool rewriteQuestion()
{
    auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance());
    if (!app)
        return true;
    QSettings& settings = app->settings();
    // The settings object belongs to the application, so the group opened here has to be closed
    // again before returning, or later reads elsewhere would land inside it.
    settings.beginGroup(QStringLiteral("FileFormat"));
    const bool on = settings.value(QStringLiteral("enableRewriteDialog"), true).toBool();
    settings.endGroup();
    return on;
}

} // namespace

// Reads the store anew on each call. A wrapper calls this once when it is built, so a changed
// setting takes effect with the next wrapper.
bool UseSystemFileDialog()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, AppVars::companyName(), QString());
    return store.value(QStringLiteral("SystemFileDialog"), true).toBool();
}

std::shared_ptr<OmbriFileDialog> GetFileDialog(QWidget* parent, SaveFileDialog*)
{
    if (std::shared_ptr<OmbriFileDialog> live = dialogCache().lock())
        return live;
    std::shared_ptr<OmbriFileDialog> dialog(new OmbriFileDialog(parent, QString(), QString()));
    dialogCache() = dialog;
    return dialog;
}

// ---- opening ------------------------------------------------------------------------------------

LoadFileDialog::LoadFileDialog(QWidget* parent, const FileFormatManager* manager, const QString& path,
                               bool singleFile)
    : useSystemDialog(UseSystemFileDialog()), parentWidget(parent), manager(manager), singleFile(singleFile)
{
    if (!useSystemDialog) {
        fileDialog = GetFileDialog(parent, nullptr);
        GUI::fixWindowIcon(fileDialog.get());
    }
    // With /home/a/pics/x.png the system dialog starts at the full path, while the own dialog gets
    // the folder /home/a/pics and the name x.png separately. If the folder doesn't exist, the
    // documents folder takes its place and the name is dropped.
    const QFileInfo info(path);
    if (path.isEmpty()) {
        startPath = documentsFolder();
    } else {
        startPath = info.absolutePath();
        if (!QFileInfo(startPath).isDir()) {
            startPath = documentsFolder();
        } else if (useSystemDialog) {
            startPath = info.absoluteFilePath();
        } else {
            fileName = info.fileName();
        }
    }

    QStringList formatFilters;
    QString allPatterns, rawPatterns;
    bool anyRaw = false;
    // Collects each format's own filter and, along the way, the joined patterns for the combined
    // filters. A format whose text has no "(" is left out of all of them. A format that cannot
    // save counts as raw, so its patterns go into both combined lists.
    for (const std::unique_ptr<FileFormatBase>& format : manager->formats()) {
        const QString text = QString::fromUtf8(format->FilterText());
        QString patterns;
        if (!filterPatterns(text, patterns))
            continue;
        formatFilters << text;
        allPatterns += (allPatterns.isEmpty() ? QString() : QStringLiteral(" ")) + patterns;
        if (!(format->GetCaps() & eCapSave)) {
            rawPatterns += (rawPatterns.isEmpty() ? QString() : QStringLiteral(" ")) + patterns;
            anyRaw = true;
        }
    }
    const QString images = ffText(QT_TRANSLATE_NOOP("FileFormat", "Image types")) + QStringLiteral(" (") + allPatterns + QStringLiteral(")");
    const QString raw = ffText(QT_TRANSLATE_NOOP("FileFormat", "RAW Images")) + QStringLiteral(" (") + rawPatterns + QStringLiteral(")");
    const QString all = QStringLiteral("All files (*)");
    // A combined image filter is added from two formats up; with a single format it would just
    // repeat that format's own patterns.
    if (manager->formats().size() >= 2) {
        openFilters << images;
        filterString = images;
    }
    if (anyRaw) {
        openFilters << raw;
        filterString += QStringLiteral(";;") + raw;
    }
    // openFilters and filterString are built in step, so both kinds of dialog offer the same
    // filters in the same order: images, raw, the single formats, then all files.
    for (const QString& f : formatFilters) {
        openFilters << f;
        filterString += QStringLiteral(";;") + f;
    }
    openFilters << all;
    filterString += QStringLiteral(";;") + all;
    // The dialog can outlive this wrapper when another one shares it. Qt drops the connection when
    // the wrapper, as the receiver, is destroyed.
    if (fileDialog)
        connect(fileDialog.get(), &QDialog::finished, this, &LoadFileDialog::OnFinished);
}

LoadFileDialog::~LoadFileDialog() = default;

// Returns true with at least one absolute path in fileNames, and false when the user cancels or
// nothing usable was chosen.
bool LoadFileDialog::exec()
{
    if (fileDialog) {
        OmbriFileDialog& dialog = *fileDialog;
        // The dialog may have served a save before, so what a save changes has to be set again
        // here: the attention line, the accept mode, the options button, the filters and the file
        // mode.
        dialog.OnAttention(0);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.buttonOptions()->hide();
        dialog.buttonOptions()->setText(ffText(QT_TRANSLATE_NOOP("FileFormat", "Show Options")));
        dialog.setDirectory(startPath);
        dialog.setNameFilters(openFilters);
        dialog.selectFile(fileName);
        dialog.setFileMode(singleFile ? QFileDialog::ExistingFile : QFileDialog::ExistingFiles);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        fileNames = dialog.selectedFiles();
        // A single selection can come back as a list holding one empty name; that counts as
        // nothing chosen.
        if (singleFile && !fileNames.isEmpty() && fileNames.first().isEmpty()) {
            fileNames.clear();
            return false;
        }
        if (fileNames.isEmpty())
            return false;
    } else if (singleFile) {
        const QString chosen = QFileDialog::getOpenFileName(parentWidget, ffText(QT_TRANSLATE_NOOP("FileFormat", "Select file to open")), startPath,
                                                            filterString);
        // Cleared before the check, so a cancelled run doesn't leave the names of an earlier one.
        fileNames.clear();
        if (chosen.isEmpty())
            return false;
        fileNames << chosen;
    } else {
        fileNames = QFileDialog::getOpenFileNames(parentWidget, ffText(QT_TRANSLATE_NOOP("FileFormat", "Select one or more files to open")), startPath,
                                                  filterString);
        if (fileNames.isEmpty())
            return false;
    }
    for (QString& name : fileNames)
        name = QFileInfo(name).absoluteFilePath();
    return true;
}

// Runs when the own dialog closes, whether accepted or rejected, and turns off the job context
// that SaveFileDialog::exec() turns on in the same shared dialog.
void LoadFileDialog::OnFinished(int)
{
    if (fileDialog)
        fileDialog->iconProvider().SetEnableJobContext(false);
}

// ---- saving -------------------------------------------------------------------------------------

SaveFileDialog::SaveFileDialog(QWidget* parent, const FileFormatManager* manager, const FileFormatBase* format,
                               const QString& folder, const QString& fileName, const snapshots_t& snapshots,
                               const PixelPlane& plane)
    : useSystemDialog(UseSystemFileDialog()),
      parentWidget(parent),
      manager(manager),
      format(format),
      snapshots(&snapshots),
      plane(&plane)
{
    // The snapshots and the plane are held by address, so the caller has to keep both alive as
    // long as this wrapper. The dialog must be in place before Init(), which configures it and
    // connects its signals.
    if (!useSystemDialog)
        fileDialog = GetFileDialog(parent, this);
    Init(folder, fileName, sideOf(plane));
}

SaveFileDialog::~SaveFileDialog()
{
    // The panel belongs to its record again before either goes.
    HideOptionPanel();
}

// Meant to run once per wrapper, from the constructor. A second call would connect the slots
// again, and one click on the options button would then show the panel and hide it at once.
void SaveFileDialog::Init(const QString& folder, const QString& name, unsigned side)
{
    // Kept for resolveTarget(), which looks up the typed extension with the same size that filters
    // the formats below.
    imageSide = side;
    confirmOverwrite = rewriteQuestion();
    QStringList filters;
    for (const std::unique_ptr<FileFormatBase>& f : manager->formats())
        if (canSave(*f, side))
            filters << QString::fromUtf8(f->FilterText());
    filterString = filters.join(QStringLiteral(";;"));
    QString proposed;
    if (!name.isEmpty() && format) {
        // The base name keeps every part before the last ".": photo.2024.png
        // becomes photo.2024.jpg.
        proposed = QFileInfo(name).completeBaseName() + QLatin1Char('.') + QString::fromUtf8(format->DefaultExtension());
        // The full path is the system dialog's starting point. The own dialog gets the folder and
        // the proposed name in separate calls further down.
        fileName = QDir(folder).absoluteFilePath(proposed);
    }
    if (!fileDialog)
        return;
    OmbriFileDialog& dialog = *fileDialog;
    GUI::fixWindowIcon(&dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.buttonOptions()->show();
    dialog.setConfirmOverwrite(confirmOverwrite);
    dialog.setNameFilters(filters);
    dialog.setDirectory(folder);
    dialog.selectFile(proposed);
    // Sets the default suffix and makes the first record, so the options button has a panel to
    // show and the attention line is right before the user changes anything.
    OnCodecChanged();
    // Queued, so the slot runs from the event loop after the dialog has finished emitting; the
    // slot may take a panel out of the dialog's layout. The finished signal below is direct on
    // purpose of order: its slot has run by the time exec() returns.
    connect(&dialog, &OmbriFileDialog::filterSelected, this, &SaveFileDialog::OnFilterSelected, Qt::QueuedConnection);
    connect(&dialog, &QDialog::finished, this, &SaveFileDialog::OnFinished);
    connect(dialog.buttonOptions(), &QToolButton::clicked, this, &SaveFileDialog::OnButtonOptionsToggled,
            Qt::QueuedConnection);
}

// Makes a record for the current format without touching the wrapper's state, so the caller
// decides when the old record goes. The result is null without a format.
FileFormatBase::OptionsPtr SaveFileDialog::createOptions() const
{
    if (!format || !plane)
        return FileFormatBase::OptionsPtr();
    // Both start at zero and are handed to CollectFeatures() first, because the record is created
    // from what they hold afterwards.
    eBaseCaps caps = 0;
    eLostFeatures lost = 0;
    format->CollectFeatures(*snapshots, *plane, caps, lost);
    return format->CreateSaveOptions(plane->channelSet(cfColor | cfAuxiliary).colorSpace(), plane->colorChannelType(),
                                     plane->size, caps, lost);
}

// Brings the record, the default suffix and the attention line in line with a new format. The
// caller sets format first.
void SaveFileDialog::OnCodecChanged()
{
    // Has to come before saveOptions is replaced: HideOptionPanel() finds the panel through the
    // current record, so a later call would look at the new panel and leave the old one in the
    // dialog.
    HideOptionPanel();
    if (fileDialog && format)
        fileDialog->setDefaultSuffix(QString::fromUtf8(format->DefaultExtension()));
    saveOptions = createOptions();
    if (saveOptions.isNull())
        return;
    // This call precedes the read of lost, which the dialog's attention line is set from.
    saveOptions->OptionsToLostFeatures();
    if (fileDialog)
        fileDialog->OnAttention(int(saveOptions->lost));
}

// Finds the format by its exact filter text; the first match wins and an unknown text changes
// nothing. Choosing the current format again keeps its record, and with it the options already set
// in the panel.
void SaveFileDialog::OnFilterSelected(const QString& text)
{
    for (const std::unique_ptr<FileFormatBase>& f : manager->formats()) {
        if (QString::fromUtf8(f->FilterText()) != text)
            continue;
        if (f.get() != format) {
            format = f.get();
            OnCodecChanged();
        }
        return;
    }
}

// Goes by optionsShown and ignores the button's checked state, because the panel is also hidden
// without a click, by a format change or when the dialog closes.
void SaveFileDialog::OnButtonOptionsToggled(bool)
{
    if (optionsShown)
        HideOptionPanel();
    else
        ShowOptionsPanel();
}

void SaveFileDialog::ShowOptionsPanel()
{
    if (optionsShown || !fileDialog)
        return;
    OmbriFileDialog& dialog = *fileDialog;
    // Set even when the format has no panel, so that the button's text still alternates with each
    // click.
    optionsShown = true;
    dialog.buttonOptions()->setText(ffText(QT_TRANSLATE_NOOP("FileFormat", "Hide Options")));
    dialog.buttonOptions()->setArrowType(Qt::UpArrow);
    addedHeight = 0;
    QWidget* panel = saveOptions.isNull() ? nullptr : saveOptions->panel.data();
    if (!panel)
        return;
    panel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    const int width = dialog.width(), height = dialog.height();
    const int frame = dialog.frameGeometry().height();
    QGridLayout* grid = dialog.form().gridLayout;
    // addWidget() makes the dialog the panel's parent. HideOptionPanel() tests for that parent and
    // has to undo it.
    grid->addWidget(panel, 4, 0, 1, -1, Qt::AlignLeft);
    grid->setRowStretch(4, 1);
    panel->adjustSize();
    // The panel's own height, before the layout squeezes it into the dialog
    // that has not grown yet.
    const int panelHeight = panel->height();
    // Lets the layout settle before the dialog is resized. User input is held back, so no new
    // click can arrive halfway through.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const int spacing = grid->verticalSpacing();
    QScreen* screen = panel->screen() ? panel->screen() : QGuiApplication::primaryScreen();
    const int available = screen ? screen->availableGeometry().height() : height + panelHeight + spacing;
    // The limit leaves room for the window frame and 4 pixels. With height 500, panel 200, spacing
    // 6, frame 530 and 700 available, 706 is cut to 700 - 30 - 4 = 666. With 500 available the
    // limit is 466, and the next line keeps the dialog at 500 rather than shrinking it.
    const int wanted = std::min(height + panelHeight + spacing, available - (frame - height) - 4);
    dialog.resize(width, std::max(wanted, height));
    // What the screen let the dialog grow is what hiding takes off again.
    addedHeight = dialog.height() - height;
    // The panel is known here as a plain QWidget, so the signal is looked up by name at run time;
    // a panel without it is simply not connected.
    if (panel->metaObject()->indexOfSignal("Attention(int)") >= 0)
        connect(panel, SIGNAL(Attention(int)), &dialog, SLOT(OnAttention(int)));
    dialog.repaint();
}

// Takes the panel out of the dialog and hands it back to its record. Calling it with nothing shown
// does nothing, so the destructor, OnFinished() and OnCodecChanged() can call it without a check.
void SaveFileDialog::HideOptionPanel()
{
    if (!optionsShown || !fileDialog)
        return;
    OmbriFileDialog& dialog = *fileDialog;
    optionsShown = false;
    dialog.buttonOptions()->setText(ffText(QT_TRANSLATE_NOOP("FileFormat", "Show Options")));
    dialog.buttonOptions()->setArrowType(Qt::DownArrow);
    QWidget* panel = saveOptions.isNull() ? nullptr : saveOptions->panel.data();
    // Without a panel inside this dialog there is no layout or size to restore; the flag and the
    // button are already reset.
    if (!panel || panel->parentWidget() != &dialog)
        return;
    const int width = dialog.width(), height = dialog.height();
    // Undoes the Attention connection; otherwise showing the same panel again would connect it a
    // second time.
    disconnect(panel, nullptr, &dialog, nullptr);
    dialog.form().gridLayout->removeWidget(panel);
    // While the dialog is the parent it would delete the panel along with itself, although the
    // record still refers to it.
    panel->setParent(nullptr);
    // Recomputes the layout without the panel, so that the minimum size read next no longer
    // includes it.
    dialog.form().gridLayout->activate();
    // Takes off what was added, not the panel's height: 666 - 166 returns to 500. If the user made
    // the dialog 700 high meanwhile, 534 remains.
    dialog.resize(width, std::max(height - addedHeight, dialog.minimumSizeHint().height()));
    addedHeight = 0;
    dialog.repaint();
}

// Common exit for a cancelled save: it records the reason, drops the record and returns false, so
// that callers can return its result directly.
bool SaveFileDialog::cancel()
{
    manager->SetLastError(ffText(QT_TRANSLATE_NOOP("FileFormat", "Canceled by user")));
    saveOptions = FileFormatBase::OptionsPtr();
    return false;
}

bool SaveFileDialog::resolveTarget(QString& target, bool askOverwrite)
{
    const QString suffix = QFileInfo(target).suffix();
    const FileFormatBase* byName =
        suffix.isEmpty() ? nullptr : manager->GetCodec(suffix, eActionSave, imageSide, true);
    if (byName) {
        if (byName != format) {
            // The bytes follow the name: the typed format with its own stored options.
            format = byName;
            // The old record belongs to the previous format; a null one makes exec() create a new
            // record for the format just set.
            saveOptions = FileFormatBase::OptionsPtr();
        }
        return true;
    }
    // No savable format that takes this image claims the name: the chosen
    // format stays, and the name says so.
    target += QLatin1Char('.') + QString::fromUtf8(format->DefaultExtension());
    // The name has changed since the dialog closed, so any question asked there was about another
    // file. The extended name needs its own check.
    if (askOverwrite && QFileInfo::exists(target)) {
        QMessageBox box(QMessageBox::Question, useSystemDialog ? ffText(QT_TRANSLATE_NOOP("FileFormat", "Save as")) : fileDialog->windowTitle(),
                        ffText(QT_TRANSLATE_NOOP("FileFormat", "%1 already exists.\nDo you want to replace it?")).arg(QFileInfo(target).fileName()),
                        QMessageBox::Yes | QMessageBox::No, fileDialog ? fileDialog.get() : parentWidget);
        // The text contains a file name, which could otherwise be taken for rich text if it held
        // markup characters.
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes)
            return false;
    }
    return true;
}

// Runs the dialog, settles the target and leaves the finished record in saveOptions. On false no
// save should follow, and GetSaveOptions() then returns null.
bool SaveFileDialog::exec()
{
    if (!format)
        return cancel();
    QString target;
    if (fileDialog) {
        fileDialog->iconProvider().SetEnableJobContext(true);
        // The shared dialog's button has to match optionsShown, which is false when the dialog
        // opens.
        fileDialog->buttonOptions()->setText(ffText(QT_TRANSLATE_NOOP("FileFormat", "Show Options")));
        fileDialog->buttonOptions()->setArrowType(Qt::DownArrow);
        if (fileDialog->exec() != QDialog::Accepted)
            return cancel();
        // value(0) gives an empty string for an empty list, so both cases end as a cancel.
        target = fileDialog->selectedFiles().value(0);
        if (target.isEmpty())
            return cancel();
    } else {
        target = QFileDialog::getSaveFileName(parentWidget, ffText(QT_TRANSLATE_NOOP("FileFormat", "Save as")), fileName, filterString);
        if (target.isEmpty())
            return cancel();
    }
    target = QFileInfo(target).absoluteFilePath();
    if (!resolveTarget(target, confirmOverwrite))
        return cancel();
    // A null record here means that the system dialog was used or that the typed name switched the
    // format. Otherwise the record from OnCodecChanged() stays, with the choices made in its
    // panel.
    if (saveOptions.isNull())
        saveOptions = createOptions();
    if (saveOptions.isNull())
        return false;
    QWidget* panel = saveOptions->panel.data();
    // The system dialog cannot hold the panel, so it is shown afterwards in a box of its own. With
    // the own dialog this step is skipped, even if the name switched the format.
    if (!fileDialog && panel) {
        QDialog box;
        box.setWindowTitle(ffText(QT_TRANSLATE_NOOP("FileFormat", "Save as")));
        auto* grid = new QGridLayout(&box);
        panel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
        grid->addWidget(panel, 0, 0);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
        grid->addWidget(buttons, 1, 0);
        connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
        panel->adjustSize();
        const bool accepted = box.exec() == QDialog::Accepted;
        // The record keeps its panel; the box must not take it along.
        grid->removeWidget(panel);
        // The box lives on the stack and deletes its children at the end of this block, so the
        // panel must be released on both outcomes, before the accepted check.
        panel->setParent(nullptr);
        if (!accepted)
            return false;
    }
    // Comes last, when format, target and options are settled. The record then names its target by
    // fileName, with no device set.
    format->FinalizeSaveOptions(saveOptions, *snapshots, *plane);
    saveOptions->fileName = target;
    saveOptions->device = nullptr;
    return true;
}

// Runs while the dialog's exec() is still finishing, so the panel is back with its record before
// SaveFileDialog::exec() goes on to drop or replace that record.
void SaveFileDialog::OnFinished(int)
{
    if (fileDialog)
        fileDialog->iconProvider().SetEnableJobContext(false);
    HideOptionPanel();
}

// ---- the registry's dialogs ---------------------------------------------------------------------

QStringList FileDialogs::GetOpenFileNames(QWidget* parent, const FileFormatManager* manager, const QString& path,
                                          bool singleFile)
{
    LoadFileDialog dialog(parent, manager, path, singleFile);
    return dialog.exec() ? dialog.fileNames : QStringList();
}

FileFormatBase::OptionsPtr FileDialogs::GetSaveOptions(QWidget* parent, const FileFormatManager* manager,
                                                       const FileFormatBase* format, const QString& folder,
                                                       const QString& fileName, const snapshots_t& snapshots,
                                                       const PixelPlane& plane)
{
    // The wrapper lives for this one call. The returned pointer keeps the record beyond it, and
    // the panel has left the dialog by then.
    SaveFileDialog dialog(parent, manager, format, folder, fileName, snapshots, plane);
    if (!dialog.exec())
        return FileFormatBase::OptionsPtr();
    return dialog.saveOptions;
}

void InstallFileDialogs()
{
    // The registry is given the address of this object, so it is static and stays valid after the
    // function returns.
    static FileDialogs dialogs;
    SetFileDialogInterface(&dialogs);
    InstallSaveOptionsPanels();
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
