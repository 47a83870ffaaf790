#pragma once
// The tile worker of the post-processing panel: takes rectangles from the
// pending region and applies the value tables to them in blocks of up to
// 1024 x 1024 pixels, several blocks at once on the modes' worker pool. Each
// block is written into a plane of its own, laid on the pyramid's 64 x 64 tile
// grid, so that the GUI thread only shares its finished tiles into the
// display pyramid.
//
// Protocol with the GUI thread (the panel):
// - `pendingRegion`, the snapshot of the source plane, the bounds, the
//   "running" state and the queue of finished blocks live under one mutex.
//   The worker clears "running" in the same locked step in which it finds the
//   region empty and its queue taken, so a rectangle added by the GUI thread
//   is either taken by this run or sees the worker stopped and starts the
//   next one.
// - Finished blocks are queued with the run's number; one signal (rectMaked,
//   queued) is posted when the queue turns non-empty, and the GUI thread takes
//   the whole queue at once. Before it ends a run the worker waits until its
//   queue has been taken, so a run ends with every tile in the pyramid; that
//   wait ends also on the cancel flag, which every stop path sets and
//   signals without needing the event loop.
// - The value table, the conversions and the context are changed by the GUI
//   thread only while the worker is stopped.
// - A rectangle a run has taken stays owed until its blocks are written; a
//   stopped run puts what it still owes back into the pending region, so the
//   next start (or a save's wait) processes it.

#include <QRect>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "datastorage/core/ProgressData.h"
#include "datastorage/core/Region.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PixelPlane.h"
#include "modes/postfilter/PostFilterTiles.h"
#include "modes/postfilter/ValueTable.h"

namespace Ombri {
namespace DataStorage {
class DataPyramid;
}
namespace GUI {
namespace PostFilter {

class MakeData_Thr : public QThread {
    Q_OBJECT
public:
    static constexpr int kTileSide = 1024;

    // Points of the protocol where a test may hold or release a thread.
    enum class Stage {
        // Worker, under the mutex, about to wait for its queue to be taken.
        AwaitingDelivery,
        // Worker, a rectangle taken from the pending region.
        RectTaken,
        // Worker, out of its loop ("running" clear), before it returns.
        LeftLoop,
        // GUI thread, the cancel flag just raised.
        Cancelling,
        // GUI thread, about to wait for the last run's thread to return.
        AwaitingReturn,
    };

    MakeData_Thr();
    ~MakeData_Thr() override;

    // ---- GUI thread, worker stopped ----
    s_valueTable& valueTable() { return m_table; }
    const s_valueTable& valueTable() const { return m_table; }
    void setConversions(const SmartPtr<CMM::cProcessing>& toLab, const SmartPtr<CMM::cProcessing>& fromLab);
    bool hasConversions() const { return m_context.toLab && m_context.fromLab; }
    // Clears the cancel flag, marks the worker running under a new run number
    // and starts it at low priority. Waits first for a thread that is still
    // returning from its last run (QThread::start would do nothing then).
    void startRun();

    // ---- GUI thread, any time ----
    // The newest tile-sharing copy of the source and the area tiles may cover
    // (plane and pyramid intersected).
    void setSource(const DataStorage::PixelPlane& snapshot, const RectT<int>& bounds);
    void releaseSource();
    // Adds to the pending region; true when the worker is running and will
    // reach the new part without a restart.
    bool addPending(const RectT<int>& rect);
    bool addPending(const Detail::tRegion<int>& region);
    void replacePending(const RectT<int>& rect);
    void clearPending();
    bool hasPending() const;
    // The cancel flag, then the pending delivery dropped and the worker
    // released, then the wait for its end. No event is processed.
    void stopRun();
    void setCancel();
    bool isCancelled() const { return m_progress.cancel.load(); }
    // Whether the last run failed on the GPU; clears the mark.
    bool takeGpuFailure() { return m_progress.gpuFailed.exchange(false); }
    // Running, or finished blocks not yet written.
    bool busy() const;
    bool deliveryPending() const;
    int currentRun() const { return m_run.load(); }

    // ---- GUI thread, from the queued delivery ----
    // Writes every queued block of the current run into the pyramid and lets
    // the worker go on; blocks of an earlier or cancelled run are dropped.
    // False when nothing was written.
    bool deliver(const QRect& rc, int run, DataStorage::DataPyramid& pyramid);

    // Waits up to `ms` for a change of state (a delivery posted, the run ended).
    void waitForActivity(int ms);

    // Blocks processed at once (the worker pool's width; 1 where a conversion
    // is involved, whose objects are not shared between threads).
    int blocksAtOnce() const;

signals:
    void rectMaked(QRect rc, int run);
    void runFinished(int run);

protected:
    void run() override;

private:
    struct Block {
        int run = 0;
        // In image coordinates; `plane` holds it from `origin` on, a corner
        // on the 64 x 64 tile grid.
        RectT<int> rect;
        PointT<int> origin;
        DataStorage::PixelPlane plane;
    };

    bool takeRect(RectT<int>& rect, DataStorage::PixelPlane& source, RectT<int>& bounds);
    // Under the mutex: what the run owes back into the pending region.
    void putBackOwed();
    // Queues a finished block of the current run (any thread of the job).
    void handOver(Block&& block);
    // Out of the run: "running" cleared, the queue dropped, what the run
    // owes put back or dropped.
    void leave(bool putBack);
    void reachStage(Stage stage) const
    {
        if (m_stageHook)
            m_stageHook(stage);
    }
    // One block of the source through the tables, into a plane of its own.
    Block processBlock(const DataStorage::PixelPlane& source, const RectT<int>& rect,
                       const DataStorage::PixelFormat& format) const;

    // Standard rather than Qt's: the thread sanitizer sees their locking.
    mutable std::mutex m_mutex;
    std::condition_variable m_delivered;
    std::condition_variable m_activity;
    Detail::tRegion<int> pendingRegion;
    DataStorage::PixelPlane m_snapshot;
    RectT<int> m_bounds;
    bool m_running = false;
    // Finished blocks not yet written, oldest first.
    std::vector<Block> m_queue;
    // Taken by the current run and not yet written into the pyramid.
    Detail::tRegion<int> m_owed;

    // Empty but in tests, which set it (through a friend of their own) while
    // the threads stand still, to force an interleaving at a stage.
    friend struct PostFilterThreadsTestAccess;
    std::function<void(Stage)> m_stageHook;

    std::atomic<int> m_run{0};
    s_valueTable m_table;
    TileContext m_context;
    DataStorage::ProgressData m_progress;
};

} // namespace PostFilter
} // namespace GUI
} // namespace Ombri
