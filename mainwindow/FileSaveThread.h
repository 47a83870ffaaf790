#pragma once
// Saves the result through the window's format registry with the options
// chosen in the save dialog (a temporary file replaces the target). As with
// the load thread, the window reads the result after finished() was delivered
// and it has called wait() on this thread.

#include "utils/HandOverThread.h"

#include "fileformat/FileFormatBase.h"

namespace Ombri {
namespace DataStorage {
class ProgressData;
}
namespace Document {
namespace FileFormat {
class FileFormatManager;
}
} // namespace Document
} // namespace Ombri

class FileSaveThread : public Ombri::HandOverThread {
    Q_OBJECT
public:
    explicit FileSaveThread(QObject* parent);
    ~FileSaveThread() override;

    Ombri::Document::FileFormat::FileFormatManager* formatManager = nullptr;
    Ombri::Document::FileFormat::FileFormatBase::OptionsPtr saveOptions;
    Ombri::DataStorage::ProgressData* progressData = nullptr;
    bool succeeded = false;

protected:
    void work() override;
};
