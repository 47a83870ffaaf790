#pragma once
// The worker that draws thumbnails of layers, masks, selections and the whole
// document, so that the GUI thread never waits for them.
//
// A request carries everything rendering needs (plane, offset, document size),
// taken on the GUI thread. The weak references to the document and the object
// are read only on the GUI thread: when requests are merged (dead ones are
// dropped there) and by the receiver of the report, which stores nothing for an
// object that died meanwhile. The worker owns the request it renders outside the
// list, so merges never reach it: a merge for the same object appends a new
// request, rendered afterwards.

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "datastorage/core/Geometry.h"
#include "datastorage/planes/PixelPlane.h"
#include "document/LayerTypes.h"
#include "workspace/WorkJobContext.h"

namespace Ombri {
namespace Document {
namespace Detail {

struct ThumbnailRequest {
    eThumbnailType type = ttLayer;
    QPointer<QObject> document;
    QPointer<QObject> object;  // the layer, the selection, or the root group for the document
    DataStorage::PixelPlane plane;
    PointT<int> offset;
    SizeT<int> documentSize;
    QImage image;

    // GUI thread only.
    bool alive() const { return !document.isNull() && !object.isNull(); }
};

class ThumbnailThread : public QObject, public WorkJobContext {
    Q_OBJECT
public:
    ThumbnailThread();
    ~ThumbnailThread() override;

    // The pause between renders while more work waits; QThread::msleep unless
    // replaced (before the worker starts) by a test.
    void SetSleepFunction(std::function<void(unsigned long ms)> sleep) { m_sleep = std::move(sleep); }
    // Requests waiting, the one being rendered not counted.
    int PendingCount() const;

    // The thumbnail size and the pause that spares the compositor and the GUI.
    static constexpr int kThumbnailSize = 256;
    static constexpr unsigned long kPauseMs = 100;

    // The image drawn for the request's plane at its offset in a document of its size.
    static QImage Render(const ThumbnailRequest& request);

protected:
    // data: a const ThumbnailRequest*, copied (the plane shared).
    void DoFillJobData(const void* data) override;
    bool PrepareJobData() override;
    void EvalJob() override;

private:
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<ThumbnailRequest>> m_requests;  // oldest first
    std::unique_ptr<ThumbnailRequest> m_current;
    std::function<void(unsigned long)> m_sleep;
};

} // namespace Detail
} // namespace Document
} // namespace Ombri
