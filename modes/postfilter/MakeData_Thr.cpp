#include "modes/postfilter/MakeData_Thr.h"

#include <chrono>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "modes/WorkerPool.h"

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
    return m_running || !m_queue.empty();
}

bool MakeData_Thr::deliveryPending() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return !m_queue.empty();
}

void MakeData_Thr::setCancel()
{
    m_progress.cancel.store(true);
    reachStage(Stage::Cancelling);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_delivered.notify_all();
}

void MakeData_Thr::startRun()
{
    // A thread that cleared "running" may still be returning.
    reachStage(Stage::AwaitingReturn);
    wait();
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_running = true;
        m_queue.clear();
        m_owed.clear();
    }
    m_run.fetch_add(1);
    m_progress.cancel.store(false);
    m_progress.gpuFailed.store(false);
    start(QThread::LowPriority);
}

void MakeData_Thr::stopRun()
{
    m_progress.cancel.store(true);
    reachStage(Stage::Cancelling);
    {
        // Dropped as cancelled; the worker, waiting for room or for its queue
        // to be taken, wakes on the cancel flag.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_queue.clear();
        m_delivered.notify_all();
    }
    wait();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_running = false;
    m_queue.clear();
    // What the stopped run had taken and not written is pending again: a
    // save right after the stop must still hold it.
    putBackOwed();
}

void MakeData_Thr::putBackOwed()
{
    for (const RectT<int>& r : m_owed)
        pendingRegion.add(r);
    m_owed.clear();
}

bool MakeData_Thr::deliver(const QRect&, int run, DataStorage::DataPyramid& pyramid)
{
    std::vector<Block> blocks;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (isCancelled() || run != m_run.load())
            return false;
        blocks.swap(m_queue);
        for (const Block& b : blocks)
            if (b.run == run)
                m_owed.subtract(b.rect);
        m_delivered.notify_all();
    }
    bool wrote = false;
    for (const Block& b : blocks) {
        if (b.run != run || b.rect.isEmpty())
            continue;
        // The block's plane starts on the tile grid: its whole tiles are
        // shared into the pyramid, not copied.
        const RectT<int> inPlane(b.rect.left - b.origin.x, b.rect.top - b.origin.y, b.rect.right - b.origin.x,
                                 b.rect.bottom - b.origin.y);
        DataStorage::copy(pyramid, b.plane, b.plane.channelSet(DataStorage::cfColor), inPlane,
                          PointT<int>(b.rect.left, b.rect.top));
        wrote = true;
    }
    if (wrote)
        pyramid.NotifyChanges();
    return wrote;
}

void MakeData_Thr::waitForActivity(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_running || !m_queue.empty())
        return;
    m_activity.wait_for(lock, std::chrono::milliseconds(ms));
}

int MakeData_Thr::blocksAtOnce() const
{
    if (m_context.hasSaturation && m_context.isCmyk)
        return 1;
    return std::max(1, Modes::WorkerPool::instance().width());
}

bool MakeData_Thr::takeRect(RectT<int>& rect, DataStorage::PixelPlane& source, RectT<int>& bounds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A run ends only once its blocks are in the pyramid; a rectangle added
    // meanwhile is taken by this run.
    while (!isCancelled() && pendingRegion.isEmpty() && !m_queue.empty()) {
        reachStage(Stage::AwaitingDelivery);
        m_delivered.wait(lock);
    }
    if (isCancelled() || pendingRegion.isEmpty()) {
        // Cleared together with the emptiness test: a rectangle added after
        // this finds the worker stopped and starts it again.
        m_running = false;
        if (isCancelled())
            putBackOwed();
        else
            // The queue is empty: every block taken is in the pyramid (what
            // is left lay outside the plane).
            m_owed.clear();
        m_activity.notify_all();
        return false;
    }
    rect = pendingRegion[0];
    pendingRegion.subtract(rect);
    m_owed.add(rect);
    source = m_snapshot;
    bounds = m_bounds;
    return true;
}

void MakeData_Thr::handOver(Block&& block)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (isCancelled() || block.run != m_run.load())
        return;
    const bool first = m_queue.empty();
    const RectT<int> r = block.rect;
    const int run = block.run;
    m_queue.push_back(std::move(block));
    // One event for whatever the GUI thread finds queued when it gets there.
    if (first)
        emit rectMaked(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), run);
    m_activity.notify_all();
}

void MakeData_Thr::leave(bool putBack)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_running = false;
    m_queue.clear();
    // A cancelled run gives its rectangles back; one that cannot process its
    // source drops them (a retry would fail again, and a save's wait would
    // restart it for ever).
    if (putBack)
        putBackOwed();
    else
        m_owed.clear();
    m_activity.notify_all();
}

MakeData_Thr::Block MakeData_Thr::processBlock(const DataStorage::PixelPlane& source, const RectT<int>& rect,
                                               const DataStorage::PixelFormat& format) const
{
    constexpr int kT = 64;
    Block b;
    b.rect = rect;
    b.origin = PointT<int>(rect.left & ~(kT - 1), rect.top & ~(kT - 1));
    b.plane = DataStorage::PixelPlane(format, SizeT<int>(rect.right - b.origin.x, rect.bottom - b.origin.y));
    const DataStorage::ChannelType type = source.colorChannelType();
    if (!m_context.table || m_context.table->tableSize < 2) {
        // Nothing to apply: the block as it is.
        DataStorage::copy(b.plane, source, source.channelSet(DataStorage::cfColor), rect, PointT<int>(rect.left - b.origin.x, rect.top - b.origin.y));
        return b;
    }
    if (type == DataStorage::ctUInt8 && !m_context.hasSaturation) {
        // The table pass alone works channel by channel: tile to tile through
        // each channel's byte table, without interleaving the pixels.
        std::vector<std::array<uint8_t, 256>> luts;
        std::vector<bool> active;
        BuildLutsU8(m_context, format.count, luts, active);
        static const uint8_t zeros[kT * kT] = {};
        for (int e = 0; e < format.count; ++e) {
            const DataStorage::Channel c = format.entries[e].channel;
            const DataStorage::DataChannel* from = source.channelReadOnly(c);
            DataStorage::DataChannel* to = b.plane.channelWriteOnly(c);
            if (!from || !to || from->elementSize() != 1 || to->elementSize() != 1)
                continue;
            const uint8_t* lut = active[size_t(e)] ? luts[size_t(e)].data() : nullptr;
            for (int ty = rect.top / kT; ty * kT < rect.bottom; ++ty)
                for (int tx = rect.left / kT; tx * kT < rect.right; ++tx) {
                    if (isCancelled())
                        return b;
                    const RectT<int> piece = RectT<int>(tx * kT, ty * kT, tx * kT + kT, ty * kT + kT).intersected(rect);
                    if (piece.isEmpty())
                        continue;
                    const int dx = tx - b.origin.x / kT, dy = ty - b.origin.y / kT;
                    const int dIndex = to->tileIndex(dx, dy);
                    const RectT<int> local(piece.left - b.origin.x, piece.top - b.origin.y, piece.right - b.origin.x,
                                           piece.bottom - b.origin.y);
                    const bool whole = local == to->tileRect(dIndex);
                    DataStorage::DataChannel::TileReadOnly in(from, from->tileIndex(tx, ty));
                    DataStorage::DataChannel::TileReadWrite out(
                        to, dIndex, DataStorage::DataChannel::TileReadWrite::QuickProbe,
                        whole ? DataStorage::DataChannel::TileReadWrite::WholeTile
                              : DataStorage::DataChannel::TileReadWrite::Partial);
                    if (!out.data)
                        continue;
                    const uint8_t* src = in.data ? in.data : zeros;
                    const int x0 = piece.left & (kT - 1), y0 = piece.top & (kT - 1);
                    const int w = piece.right - piece.left, h = piece.bottom - piece.top;
                    for (int y = 0; y < h; ++y) {
                        const uint8_t* s = src + (y0 + y) * kT + x0;
                        uint8_t* d = out.data + (y0 + y) * kT + x0;
                        if (lut) {
                            int x = 0;
                            // Eight lookups per step: independent loads the
                            // processor overlaps.
                            for (; x + 8 <= w; x += 8) {
                                const uint8_t a0 = lut[s[x]], a1 = lut[s[x + 1]], a2 = lut[s[x + 2]],
                                              a3 = lut[s[x + 3]], a4 = lut[s[x + 4]], a5 = lut[s[x + 5]],
                                              a6 = lut[s[x + 6]], a7 = lut[s[x + 7]];
                                d[x] = a0;
                                d[x + 1] = a1;
                                d[x + 2] = a2;
                                d[x + 3] = a3;
                                d[x + 4] = a4;
                                d[x + 5] = a5;
                                d[x + 6] = a6;
                                d[x + 7] = a7;
                            }
                            for (; x < w; ++x)
                                d[x] = lut[s[x]];
                        } else
                            std::memcpy(d, s, size_t(w));
                    }
                }
        }
        return b;
    }
    // Saturation and the wider samples: the pixels interleaved, as the tile
    // passes take them.
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> lab;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    const size_t n = size_t(w) * size_t(h);
    pixels.resize(n * size_t(format.pixelSize));
    if (m_context.hasSaturation && m_context.isCmyk)
        lab.resize(n * 3u * size_t(DataStorage::elementSize(type)));
    const unsigned pitch = unsigned(w * format.pixelSize);
    DataStorage::getData(source, rect, pixels.data(), pitch, format);
    if (isCancelled())
        return b;
    uint8_t* labData = lab.empty() ? nullptr : lab.data();
    if (type == DataStorage::ctUInt8)
        ProcessTileU8(m_context, rect, pixels.data(), labData, format, &m_progress);
    else if (type == DataStorage::ctUInt16)
        ProcessTileU16(m_context, rect, pixels.data(), labData, format, &m_progress);
    else
        ProcessTileFloat(m_context, rect, pixels.data(), labData, format, &m_progress);
    DataStorage::setData(b.plane,
                         RectT<int>(rect.left - b.origin.x, rect.top - b.origin.y, rect.right - b.origin.x,
                                    rect.bottom - b.origin.y),
                         pixels.data(), pitch, format);
    return b;
}

void MakeData_Thr::run()
{
    const int run = m_run.load();
    if (isCancelled()) {
        leave(true);
        return;
    }
    bool warnedCmyk = false;
    DataStorage::PixelPlane source;
    RectT<int> bounds;
    RectT<int> rect;
    std::vector<RectT<int>> pieces;
    while (takeRect(rect, source, bounds)) {
        reachStage(Stage::RectTaken);
        const DataStorage::PixelFormat format = source.pixelFormat(DataStorage::cfColor);
        const DataStorage::ChannelType type = source.colorChannelType();
        const ColorSpace space = source.channelSet(DataStorage::cfColor).colorSpace();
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
            leave(false);
            return;
        }
        const RectT<int> limit(std::max(0, bounds.left), std::max(0, bounds.top),
                               std::min(bounds.right, source.size.width), std::min(bounds.bottom, source.size.height));
        const RectT<int> area = rect.intersected(limit);
        if (area.isEmpty())
            continue;
        // Blocks on a grid of kTileSide, so that each lies on the tile grid and
        // touches as few tiles as it can. In 64 bits: a rectangle near the int
        // limits must not wrap the walk.
        pieces.clear();
        const int64_t gx = int64_t(area.left) / kTileSide * kTileSide;
        const int64_t gy = int64_t(area.top) / kTileSide * kTileSide;
        for (int64_t ty = gy; ty < area.bottom; ty += kTileSide)
            for (int64_t tx = gx; tx < area.right; tx += kTileSide) {
                const RectT<int> block(int(std::max<int64_t>(tx, area.left)), int(std::max<int64_t>(ty, area.top)),
                                       int(std::min<int64_t>(tx + kTileSide, area.right)),
                                       int(std::min<int64_t>(ty + kTileSide, area.bottom)));
                if (!block.isEmpty())
                    pieces.push_back(block);
            }
        // Every block of the rectangle in one job, each queued as soon as it
        // is done: no block waits for a slower neighbour.
        try {
            Modes::WorkerPool::instance().run(int(pieces.size()), blocksAtOnce(), [&](int i) {
                if (isCancelled())
                    return;
                Block b = processBlock(source, pieces[size_t(i)], format);
                b.run = run;
                if (!isCancelled())
                    handOver(std::move(b));
            });
        } catch (const std::exception& e) {
            qWarning("Post-processing: %s", e.what());
            leave(false);
            return;
        }
        if (isCancelled()) {
            leave(true);
            return;
        }
    }
    reachStage(Stage::LeftLoop);
    // "running" is already clear: the GUI thread may start the next run,
    // which first waits for these last instructions.
    if (!isCancelled())
        emit runFinished(run);
}

} // namespace PostFilter
} // namespace GUI
} // namespace Ombri
