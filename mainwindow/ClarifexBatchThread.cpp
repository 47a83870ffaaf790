#include "mainwindow/ClarifexBatchThread.h"

#include <QCoreApplication>

#include <exception>

#include "GPGPU/OCLlayout.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "modes/clarifex/EnhanceFastLaplaceCore.h"
#include "modes/fastclx/FastClxCore.h"
#include "modes/shadow/ShadowCore.h"

namespace Ombri {

ClarifexBatchThread::ClarifexBatchThread(QObject* parent) : BatchThread(parent) {}

ClarifexBatchThread::~ClarifexBatchThread()
{
    wait();
}

bool ClarifexBatchThread::makeImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData& progressData,
                                    QString& message)
{
    if (processImage(plane, progressData, message))
        return true;
    // Only a GPU failure of this call, marked on this progress object, earns
    // the processor rerun; the owed retry of the layer is taken with it.
    if (!progressData.gpuFailed.load())
        return false;
    GPGPU::OpenCLlayout::Inst().getRetry();
    progressData.gpuFailed.store(false);
    progressData.cancel.store(false);
    // setCancel raises the user's flag before the progress flag: a cancel that
    // came in meanwhile is seen here or raises the progress flag after us.
    if (userCanceled()) {
        progressData.cancel.store(true);
        return false;
    }
    // The bar stands still during the rerun; the rerun's own object still
    // hears the user's cancel.
    DataStorage::ProgressData rerun(true);
    watchRerunProgress(&rerun);
    message.clear();
    const bool ok = processImage(plane, rerun, message);
    watchRerunProgress(nullptr);
    if (rerun.cancel.load())
        progressData.cancel.store(true);
    return ok;
}

bool ClarifexBatchThread::processImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData& progressData,
                                       QString& message)
{
    // A colour space or sample type a core cannot take is that file's failure.
    try {
        return runCore(plane, progressData, message);
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
        return false;
    }
}

bool ClarifexBatchThread::runCore(DataStorage::PixelPlane& plane, DataStorage::ProgressData& progressData,
                                  QString& message) const
{
    const DataStorage::DataPyramid pyramid(plane);
    const RectT<int> whole(0, 0, plane.size.width, plane.size.height);
    switch (mode) {
    case 1: {
        Document::Filters::s_FastClxCache cache;
        return Document::Filters::FastClxCore(whole, pyramid, fastClxOpt, plane, cache, &progressData, message, false);
    }
    case 2: {
        Document::Filters::s_shadowCache cache;
        return Document::Filters::ShadowCore(whole, pyramid, shadowOpt, plane, cache, &progressData, message, false);
    }
    case 3:
        return Document::Filters::EnhanceFastLaplaceCore(pyramid, clarifexOpt, plane, &progressData, message, false,
                                                         false);
    default:
        message = QCoreApplication::translate("Batching", "Unknown filter mode");
        return false;
    }
}

} // namespace Ombri
