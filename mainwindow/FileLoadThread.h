#pragma once
// Loads one file through the window's format registry and makes a document
// of it (one raster layer). The GUI thread writes the members only before
// start() and reads them only after finished() was delivered to it and it has
// called wait() on this thread (the hand-over the thread sanitizer sees: the
// delivery alone orders only inside Qt's event queue). The crop tool's source
// is set by the window when it installs the document, not here.

#include <QString>

#include "utils/HandOverThread.h"

#include "document/DocumentData.h"

namespace Ombri {
namespace DataStorage {
class ProgressData;
}
namespace Document {
class MetaData;
namespace FileFormat {
class FileFormatManager;
}
} // namespace Document
} // namespace Ombri

class FileLoadThread : public Ombri::HandOverThread {
    Q_OBJECT
public:
    explicit FileLoadThread(QObject* parent);
    ~FileLoadThread() override;

    QString path;
    QString errorText;
    Ombri::Document::FileFormat::FileFormatManager* formatManager = nullptr;
    Ombri::Document::snapshots_t snapshots;
    Ombri::DataStorage::ProgressData* progressData = nullptr;
    bool succeeded = false;
    // The settings store the document's defaults are read from (a store of
    // this thread's own is opened on it).
    QString settingsFile;
    int settingsFormat = 0;

protected:
    void work() override;
};
