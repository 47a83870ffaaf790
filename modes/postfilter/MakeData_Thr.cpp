#include "modes/postfilter/MakeData_Thr.h"

#include <chrono>
#include <QtGlobal>

#include <algorithm>

#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PlaneTransfers.h"

namespace Ombri {
namespace GUI {
namespace PostFilter {

using DataStorage::ColorSpace;

MakeData_Thr::MakeData_Thr()
{
    // Its own thread: the signals it emits from run() then come from the
    // thread they describe.
    moveToThread(this);
    m_context.table = &m_table;
}

MakeData_Thr::~MakeData_Thr()
{
    stopRun();
}

void MakeData_Thr::setConversions(const SmartPtr<CMM::cProcessing>& toLab, const SmartPtr<CMM::cProcessing>& fromLab)
{
    m_context.toLab = toLab;
    m_context.fromLab = fromLab;
}

void MakeData_Thr::setSource(const DataStorage::PixelPlane& snapshot, const RectT<int>& bounds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_snapshot = snapshot;
    m_bounds = bounds;
}

void MakeData_Thr::releaseSource()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_snapshot = DataStorage::PixelPlane();
    m_bounds = RectT<int>();
}

bool MakeData_Thr::addPending(const RectT<int>& rect)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    pendingRegion.add(rect);
    return m_running;
}

bool MakeData_Thr::addPending(const Detail::tRegion<int>& region)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (pendingRegion.isEmpty())
        pendingRegion = region;
    else
        for (const RectT<int>& r : region)
            pendingRegion.add(r);
    return m_running;
}

void MakeData_Thr::replacePending(const RectT<int>& rect)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    pendingRegion = rect;
}

void MakeData_Thr::clearPending()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    pendingRegion.clear();
}

bool MakeData_Thr::hasPending() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return !pendingRegion.isEmpty();
}

bool MakeData_Thr::busy() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_running || m_deliveryPending;
}

bool MakeData_Thr::deliveryPending() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_deliveryPending;
}

void MakeData_Thr::setCancel()
{
    m_progress.cancel.store(true);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_delivered.notify_all();
}

void MakeData_Thr::startRun()
{
    // A thread that cleared "running" may still be returning.
    wait();
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_running = true;
        m_deliveryPending = false;
    }
    m_run.fetch_add(1);
    m_progress.cancel.store(false);
    start(QThread::LowPriority);
}

void MakeData_Thr::stopRun()
{
    m_progress.cancel.store(true);
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_deliveryPending = false;
        m_delivered.notify_all();
    }
    wait();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_running = false;
}

bool MakeData_Thr::deliver(const QRect& rc, int run, DataStorage::DataPyramid& pyramid)
{
    RectT<int> r;
    DataStorage::PixelFormat format;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (isCancelled() || !m_deliveryPending || m_deliveryRun != run || run != m_run.load())
            return false;
        r = m_deliveryRect;
        format = m_deliveryFormat;
    }
    if (rc.left() != r.left || rc.top() != r.top || rc.right() + 1 != r.right || rc.bottom() + 1 != r.bottom)
        return false;
    // The worker waits for the hand-over, so its buffer holds still.
    DataStorage::setData(pyramid, r, pixelBuffer.data(), unsigned((r.right - r.left) * format.pixelSize), format);
    pyramid.NotifyChanges();
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_deliveryPending && m_deliveryRun == run) {
        m_deliveryPending = false;
        m_delivered.notify_all();
    }
    return true;
}

void MakeData_Thr::waitForActivity(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_running || m_deliveryPending)
        return;
    m_activity.wait_for(lock, std::chrono::milliseconds(ms));
}

bool MakeData_Thr::takeRect(RectT<int>& rect, DataStorage::PixelPlane& source, RectT<int>& bounds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (isCancelled() || pendingRegion.isEmpty()) {
        // Cleared together with the emptiness test: a rectangle added after
        // this finds the worker stopped and starts it again.
        m_running = false;
        m_activity.notify_all();
        return false;
    }
    rect = pendingRegion[0];
    pendingRegion.subtract(rect);
    source = m_snapshot;
    bounds = m_bounds;
    return true;
}

bool MakeData_Thr::handOver(const RectT<int>& tile, int run)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (isCancelled())
        return false;
    m_deliveryPending = true;
    m_deliveryRun = run;
    m_deliveryRect = tile;
    emit rectMaked(QRect(QPoint(tile.left, tile.top), QPoint(tile.right - 1, tile.bottom - 1)), run);
    m_activity.notify_all();
    while (m_deliveryPending && !isCancelled())
        m_delivered.wait(lock);
    return !isCancelled();
}

void MakeData_Thr::leave()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_running = false;
    m_deliveryPending = false;
    m_activity.notify_all();
}

void MakeData_Thr::run()
{
    const int run = m_run.load();
    if (isCancelled()) {
        leave();
        return;
    }
    bool warnedCmyk = false;
    DataStorage::PixelPlane source;
    RectT<int> bounds;
    RectT<int> rect;
    while (takeRect(rect, source, bounds)) {
        currentRect = rect;
        const DataStorage::PixelFormat format = source.pixelFormat(DataStorage::cfColor);
        const DataStorage::ChannelType type = source.colorChannelType();
        const ColorSpace space = source.channelSet(DataStorage::cfColor).colorSpace();
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_deliveryFormat = format;
        }
        m_context.colorSpace = space;
        m_context.isCmyk = space == ColorSpace::CMYK;
        m_context.hasSaturation = !m_table.saturationTable.empty();
        m_context.bindFormat(format);
        if (m_context.hasSaturation && m_context.isCmyk && !hasConversions() && !warnedCmyk) {
            qWarning("Post-processing: no Lab conversion for this CMYK image, saturation skipped");
            warnedCmyk = true;
        }
        if (format.count == 0 || (type != DataStorage::ctUInt8 && type != DataStorage::ctUInt16 &&
                                  type != DataStorage::ctFloat)) {
            leave();
            return;
        }
        const size_t side = size_t(kTileSide) * size_t(kTileSide);
        pixelBuffer.resize(side * size_t(format.pixelSize));
        if (m_context.hasSaturation && m_context.isCmyk)
            labBuffer.resize(side * 3u * size_t(DataStorage::elementSize(type)));
        const RectT<int> limit(std::max(0, bounds.left), std::max(0, bounds.top),
                               std::min(bounds.right, source.size.width), std::min(bounds.bottom, source.size.height));
        // In 64 bits: a rectangle near the int limits must not wrap the tile walk.
        for (int64_t ty = rect.top; ty < rect.bottom; ty += kTileSide)
            for (int64_t tx = rect.left; tx < rect.right; tx += kTileSide) {
                const RectT<int> tile(int(std::max<int64_t>(tx, limit.left)), int(std::max<int64_t>(ty, limit.top)),
                                      int(std::min<int64_t>(tx + kTileSide, limit.right)),
                                      int(std::min<int64_t>(ty + kTileSide, limit.bottom)));
                if (tile.isEmpty())
                    continue;
                const unsigned pitch = unsigned((tile.right - tile.left) * format.pixelSize);
                DataStorage::getData(source, tile, pixelBuffer.data(), pitch, format);
                if (isCancelled()) {
                    leave();
                    return;
                }
                uint8_t* lab = labBuffer.empty() ? nullptr : labBuffer.data();
                if (type == DataStorage::ctUInt8)
                    ProcessTileU8(m_context, tile, pixelBuffer.data(), lab, format, &m_progress);
                else if (type == DataStorage::ctUInt16)
                    ProcessTileU16(m_context, tile, pixelBuffer.data(), lab, format, &m_progress);
                else
                    ProcessTileFloat(m_context, tile, pixelBuffer.data(), lab, format, &m_progress);
                if (isCancelled() || !handOver(tile, run)) {
                    leave();
                    return;
                }
            }
    }
    // "running" is already clear: the GUI thread may start the next run,
    // which first waits for these last instructions.
    if (!isCancelled())
        emit runFinished(run);
}

} // namespace PostFilter
} // namespace GUI
} // namespace Ombri
