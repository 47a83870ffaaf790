#pragma once
// What the registry asks of the open and save dialogs. The dialogs are widgets
// and live above this layer: the program installs an implementation at start
// (the dialog layer's wrappers), and without one the registry's requests answer
// empty.

#include <QString>
#include <QStringList>

#include "document/DocumentData.h"
#include "fileformat/FileFormatBase.h"

class QWidget;

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatManager;

class FileDialogInterface {
public:
    virtual ~FileDialogInterface();
    // The chosen files as absolute paths; empty when the user cancelled.
    virtual QStringList GetOpenFileNames(QWidget* parent, const FileFormatManager* manager, const QString& path,
                                         bool singleFile) = 0;
    // The filled record of the chosen target, or null (the registry's last
    // error then says why).
    virtual FileFormatBase::OptionsPtr GetSaveOptions(QWidget* parent, const FileFormatManager* manager,
                                                      const FileFormatBase* format, const QString& folder,
                                                      const QString& fileName, const snapshots_t& snapshots,
                                                      const DataStorage::PixelPlane& plane) = 0;
};

// Not owned; null removes the installed one. GUI thread only.
void SetFileDialogInterface(FileDialogInterface* dialogs);
FileDialogInterface* GetFileDialogInterface();

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
