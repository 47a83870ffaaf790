#pragma once
// The encoder of one publishing dialog: on a thread of its own it turns the
// image into the bytes of a JPEG or PNG file in memory, within a pixel limit
// and a byte limit, through a format registry of its own, so that the upload
// is written as a saved file is (metadata and colour profile included).
//
// The upload always uses JPEG quality 90 or PNG compression level 6: they are
// set on the save-options record of each pass, which does not write its
// options back, so the user's stored choices are never touched. The other
// stored options (profile, EXIF, alpha, interlacing) apply as the user set
// them. The metadata written is the upload's copy (UploadMetaData.h).
//
// The pyramid and the output array belong to the caller; the pyramid must not
// change while the thread runs, and the caller does not touch the output until
// the thread has ended. The output then holds a complete file when
// `succeeded()`, and nothing otherwise.

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

#include "datastorage/core/Geometry.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/core/SmartPtr.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "document/MetaData.h"
#include "fileformat/FileSaveOptionsBase.h"
#include "fileformat/registry/FileFormatManager.h"
#include "utils/HandOverThread.h"

namespace Ombri {
namespace Publish {

class SaveThread : public HandOverThread {
    Q_OBJECT
public:
    // One encoding pass: the limit it was made for (0 x 0: none), the size of
    // the plane it encoded and the bytes it produced.
    struct Pass {
        SizeT<int> limit;
        SizeT<int> plane;
        int bytes = 0;
    };

    // The display range of the progress, as the dialog's progress bar has it.
    static constexpr int kProgressRange = 10000;

    // `format` is "jpeg" or "png" (a registry extension, any case); a size
    // limit with a side of 0 or less means none, a byte limit of 0 none.
    // `formats` replaces the registry of every registered format (tests pass
    // one of fakes); it is switched to silent mode either way.
    SaveThread(QByteArray& output, const QString& format, const DataStorage::DataPyramid& pyramid,
               const Document::shared_ptr<Document::MetaData>& metaData, const SizeT<int>& sizeLimit,
               int byteLimit, std::unique_ptr<Document::FileFormat::FileFormatManager> formats = nullptr,
               QObject* parent = nullptr);
    // Stops a running encoding and waits for it.
    ~SaveThread() override;

    // Asks a running encoding to stop; it then fails.
    void cancel() { m_progress.cancel.store(true); }
    // The progress as 0 to kProgressRange, safe from any thread.
    int displayValue() const { return m_progress.displayValue(); }
    // After the thread has ended: whether the output holds a complete file.
    bool succeeded() const { return m_succeeded.load(); }
    // After the thread has ended: the passes made, in order.
    const std::vector<Pass>& passes() const { return m_passes; }

    // The plane a pass encodes under `limit`: the full-size level with its
    // profile when there is no limit or the image fits, otherwise the level
    // nearest above twice the limit resized to the largest size of level 0's
    // proportions within the limit (sides at least 1), keeping level 0's
    // profile. Public so that tests and benchmarks reach the resize alone.
    static DataStorage::PixelPlane PlaneForLimit(const DataStorage::DataPyramid& pyramid, const SizeT<int>& limit);

protected:
    void work() override;

private:
    // One pass into the emptied output; false when the save failed.
    bool encode(const DataStorage::PixelPlane& plane);

    DataStorage::ProgressData m_progress;
    QByteArray& m_output;
    QString m_format;
    const DataStorage::DataPyramid& m_pyramid;
    Document::shared_ptr<Document::MetaData> m_metaData;
    SizeT<int> m_sizeLimit;
    int m_byteLimit;
    std::unique_ptr<Document::FileFormat::FileFormatManager> m_formats;
    SmartPtr<Document::FileFormat::FileSaveOptionsBase> m_options;
    std::atomic<bool> m_succeeded{false};
    std::vector<Pass> m_passes;
};

} // namespace Publish
} // namespace Ombri
