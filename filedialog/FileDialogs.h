#pragma once
// The open and save wrappers through which the format registry asks the user
// for files, and for the target, format and options of a save: through the
// system's dialog or the program's own (the setting "SystemFileDialog" of the
// organisation-wide store, default true). Saving through the own dialog places
// the chosen format's options panel inside it and shows the "Attention! Lost
// data:" line; after the system dialog the panel comes alone in a small box.
//
// A saved file's bytes always match its name: a typed extension of another
// savable format switches to that format (with a record of its own); a name
// without one, or with one that no savable format taking the image claims,
// keeps the chosen format and gets its default extension appended.
//
// FileDialogs is the implementation of the registry's FileDialogInterface that
// the program installs (InstallFileDialogs). Everything runs on the GUI thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

#include "fileformat/registry/FileDialogInterface.h"
#include "fileformat/registry/FileFormatManager.h"

class QWidget;

namespace Ombri {
namespace Document {
namespace FileFormat {

class OmbriFileDialog;
class SaveFileDialog;

// The own dialog: the live one when there is one (`parent` and `saveDialog` are
// then not used), else a new one; it dies with its last reference.
std::shared_ptr<OmbriFileDialog> GetFileDialog(QWidget* parent, SaveFileDialog* saveDialog);

// The value of "SystemFileDialog" (organisation-wide store, default true).
bool UseSystemFileDialog();

class LoadFileDialog : public QObject {
    Q_OBJECT
public:
    LoadFileDialog(QWidget* parent, const FileFormatManager* manager, const QString& path, bool singleFile);
    ~LoadFileDialog() override;
    bool exec();

    // The filters the own dialog and the system dialog get.
    const QStringList& OpenFilters() const { return openFilters; }
    const QString& FilterString() const { return filterString; }
    const QString& StartPath() const { return startPath; }
    const QString& ProposedName() const { return fileName; }

    QStringList fileNames;

private slots:
    void OnFinished(int);

private:
    std::shared_ptr<OmbriFileDialog> fileDialog;
    bool useSystemDialog;
    QWidget* parentWidget;
    const FileFormatManager* manager;
    QString startPath;
    bool singleFile;
    QString fileName;
    QString filterString;
    QStringList openFilters;
};

class SaveFileDialog : public QObject {
    Q_OBJECT
public:
    SaveFileDialog(QWidget* parent, const FileFormatManager* manager, const FileFormatBase* format,
                   const QString& folder, const QString& fileName, const snapshots_t& snapshots,
                   const DataStorage::PixelPlane& plane);
    ~SaveFileDialog() override;
    void Init(const QString& folder, const QString& fileName, unsigned imageSide);
    bool exec();

    void ShowOptionsPanel();
    void HideOptionPanel();

    const FileFormatBase* Format() const { return format; }
    const QString& FilterString() const { return filterString; }
    const QString& ProposedPath() const { return fileName; }
    OmbriFileDialog* Dialog() const { return fileDialog.get(); }
    bool OptionsShown() const { return optionsShown; }

    FileFormatBase::OptionsPtr saveOptions;

public slots:
    void OnCodecChanged();
    void OnFilterSelected(const QString& text);
    void OnFinished(int);
    void OnButtonOptionsToggled(bool);

private:
    // Collects the features of `format` and makes its record (with its panel).
    FileFormatBase::OptionsPtr createOptions() const;
    // The format that the target's name asks for, with the name adjusted: the
    // extension's own savable format, else `format` with its default extension
    // appended. Null after a refused replacement of an existing file.
    bool resolveTarget(QString& target, bool confirmOverwrite);
    bool cancel();

    std::shared_ptr<OmbriFileDialog> fileDialog;
    bool useSystemDialog;
    QWidget* parentWidget;
    const FileFormatManager* manager;
    const FileFormatBase* format;
    const snapshots_t* snapshots;
    const DataStorage::PixelPlane* plane;
    bool optionsShown = false;
    QString fileName;
    QString filterString;
    unsigned imageSide = 0;
    bool confirmOverwrite = true;
    int addedHeight = 0;  // what the last ShowOptionsPanel added to the dialog
};

class FileDialogs : public FileDialogInterface {
public:
    QStringList GetOpenFileNames(QWidget* parent, const FileFormatManager* manager, const QString& path,
                                 bool singleFile) override;
    FileFormatBase::OptionsPtr GetSaveOptions(QWidget* parent, const FileFormatManager* manager,
                                              const FileFormatBase* format, const QString& folder,
                                              const QString& fileName, const snapshots_t& snapshots,
                                              const DataStorage::PixelPlane& plane) override;
};

// Installs the wrappers as the registry's dialogs and the options panels as
// the records' panel factory.
void InstallFileDialogs();

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
