#include "workspace/ThumbnailThread.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "datastorage/colorbridge/ImageBridges.h"
#include "datastorage/colorbridge/PixelPlane2QImage.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "datastorage/planes/ScaleData.h"

namespace Ombri {
namespace Document {
namespace Detail {

namespace {

// The thumbnail of a plane drawn at an offset on a transparent canvas, as
// ThumbnailToQImage would make it of the placed plane, without building a plane
// of the canvas's size: the nearest-neighbour reduction picks its samples
// straight from the plane, shifted by the offset, and what lies outside the plane
// stays transparent. Only for a canvas larger than twice the size (the reducing
// path) and planes of more than one channel; false leaves the caller to place.
bool placedThumbnail(QImage& out, const DataStorage::PixelPlane& plane, const PointT<int>& offset,
                     const SizeT<int>& canvas, int size)
{
    using namespace DataStorage;
    const int64_t m = std::max(canvas.width, canvas.height);
    if (plane.channelCount <= 1 || m <= 2 * int64_t(size) || canvas.width <= 0 || canvas.height <= 0)
        return false;
    const double r = double(canvas.width) / double(canvas.height);
    const int64_t tw = r >= 1.0 ? size : std::lround(r * double(size));
    const int64_t th = r >= 1.0 ? std::lround(double(size) / r) : size;
    const SizeT<int> twice(int(2 * std::max<int64_t>(1, tw)), int(2 * std::max<int64_t>(1, th)));
    PixelPlane small(plane.pixelFormat(cfAll), twice, plane.profile);
    small.palette = plane.palette;
    const RectT<int> from(-offset.x, -offset.y, canvas.width - offset.x, canvas.height - offset.y);
    for (Channel c : plane.channelSet(cfColor | cfAuxiliary)) {
        const DataChannel* source = plane.channelReadOnly(c);
        DataChannel* to = small.channelWriteOnly(c);
        if (source && to && source->type() == to->type())
            scaleData(Nearest, *to, *source, RectT<int>(twice), from, nullptr);
    }
    QImage image;
    if (!PixelPlane2QImage(image, small, true))
        return false;
    out = CheatScaled_FitToSize(image, size);
    return true;
}

} // namespace

ThumbnailThread::ThumbnailThread() : m_sleep([](unsigned long ms) { QThread::msleep(ms); }) {}

ThumbnailThread::~ThumbnailThread()
{
    // The worker may be inside a render that uses m_current: end it first.
    StopJobContext();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_current.reset();
    m_requests.clear();
}

int ThumbnailThread::PendingCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_requests.size());
}

void ThumbnailThread::DoFillJobData(const void* data)
{
    const auto* request = static_cast<const ThumbnailRequest*>(data);
    std::lock_guard<std::mutex> lock(m_mutex);
    // On the caller's (GUI) thread: the only place besides the receiver where the
    // weak references may be read.
    m_requests.erase(std::remove_if(m_requests.begin(), m_requests.end(),
                                    [](const std::unique_ptr<ThumbnailRequest>& r) { return !r->alive(); }),
                     m_requests.end());
    if (!request || !request->alive())
        return;
    for (auto& r : m_requests) {
        if (r->document == request->document && r->type == request->type && r->object == request->object) {
            r->plane = request->plane;
            r->offset = request->offset;
            r->documentSize = request->documentSize;
            return;
        }
    }
    auto copy = std::make_unique<ThumbnailRequest>();
    copy->type = request->type;
    copy->document = request->document;
    copy->object = request->object;
    copy->plane = request->plane;
    copy->offset = request->offset;
    copy->documentSize = request->documentSize;
    copy->image = request->image;
    m_requests.push_back(std::move(copy));
}

bool ThumbnailThread::PrepareJobData()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_current || m_requests.empty())
        return false;
    // Newest first: the latest edits matter most to the user.
    m_current = std::move(m_requests.back());
    m_requests.pop_back();
    return true;
}

QImage ThumbnailThread::Render(const ThumbnailRequest& request)
{
    QImage image;
    const SizeT<int> size = request.plane.size;
    if (size.width > 0 && size.height > 0) {
        bool converted;
        if (request.offset != PointT<int>(0, 0) &&
            placedThumbnail(image, request.plane, request.offset, request.documentSize, kThumbnailSize)) {
            converted = true;
        } else if (request.offset != PointT<int>(0, 0)) {
            // Drawn where the layer lies, so the thumbnail shows its place in the document.
            DataStorage::PixelPlane placed(request.plane.channelSet(), request.plane.colorChannelType(),
                                           request.documentSize, request.plane.profile);
            const RectT<int> target(request.documentSize);
            RectT<int> source(size);
            source.intersect(RectT<int>(target.left - request.offset.x, target.top - request.offset.y,
                                        target.right - request.offset.x, target.bottom - request.offset.y));
            if (!source.isEmpty())
                DataStorage::copy(placed, request.plane, request.plane.channelSet(), source,
                                  PointT<int>(source.left + request.offset.x, source.top + request.offset.y));
            converted = DataStorage::ThumbnailToQImage(image, placed, kThumbnailSize);
        } else {
            converted = DataStorage::ThumbnailToQImage(image, request.plane, kThumbnailSize);
        }
        if (!converted)
            image = QImage();
    }
    if (image.isNull()) {
        image = QImage(kThumbnailSize, kThumbnailSize, QImage::Format_ARGB32);
        image.fill(request.type == ttLayer ? 0x00FFFFFFu : 0xFF000000u);
    }
    return image;
}

void ThumbnailThread::EvalJob()
{
    ThumbnailRequest* request = m_current.get();
    request->image = Render(*request);
    // Blocking: the receiver reads the image, and checks the weak references, while we wait.
    SendSignalToGUI(0, request);
    std::size_t queued;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        queued = m_requests.size() + 1;
        m_current.reset();
    }
    if (queued >= 2 && m_sleep)
        m_sleep(kPauseMs);
}

} // namespace Detail
} // namespace Document
} // namespace Ombri
