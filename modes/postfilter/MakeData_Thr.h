#pragma once
// The tile worker of the post-processing panel: takes rectangles from the
// pending region, applies the value tables to them in tiles of up to
// 1024 x 1024 pixels and hands every finished tile to the GUI thread, which
// writes it into the display pyramid.
//
// Protocol with the GUI thread (the panel):
// - `pendingRegion`, the snapshot of the source plane, the bounds and the
//   "running" state live under one mutex. The worker clears "running" in the
//   same locked step in which it finds the region empty, so a rectangle added
//   by the GUI thread is either taken by this run or sees the worker stopped
//   and starts the next one.
// - A tile delivery is posted (rectMaked, queued) with the run's number, and
//   the worker then waits on a condition until the GUI thread has written the
//   tile or a stop path released it. `release` never needs the event loop, so
//   the GUI thread may stop the worker while a delivery is pending.
// - The value table, the conversions and the context are changed by the GUI
//   thread only while the worker is stopped.

#include <QRect>
#include <QThread>

#include <atomic>
#include <condition_variable>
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
    // Running, or a delivery not yet written.
    bool busy() const;
    bool deliveryPending() const;
    int currentRun() const { return m_run.load(); }

    // ---- GUI thread, from the queued delivery ----
    // Writes the delivered tile into the pyramid when it belongs to the current
    // run and is still pending, then lets the worker go on. False when dropped.
    bool deliver(const QRect& rc, int run, DataStorage::DataPyramid& pyramid);

    // Waits up to `ms` for a change of state (a delivery posted, the run ended).
    void waitForActivity(int ms);

signals:
    void rectMaked(QRect rc, int run);
    void runFinished(int run);

protected:
    void run() override;

private:
    bool takeRect(RectT<int>& rect, DataStorage::PixelPlane& source, RectT<int>& bounds);
    // Posts a tile and waits until it is written or released; false to stop.
    bool handOver(const RectT<int>& tile, int run);
    void leave();

    // Standard rather than Qt's: the thread sanitizer sees their locking.
    mutable std::mutex m_mutex;
    std::condition_variable m_delivered;
    std::condition_variable m_activity;
    Detail::tRegion<int> pendingRegion;
    DataStorage::PixelPlane m_snapshot;
    RectT<int> m_bounds;
    bool m_running = false;
    bool m_deliveryPending = false;
    int m_deliveryRun = 0;
    RectT<int> m_deliveryRect;
    DataStorage::PixelFormat m_deliveryFormat;

    std::atomic<int> m_run{0};
    RectT<int> currentRect;
    std::vector<uint8_t> pixelBuffer;
    std::vector<uint8_t> labBuffer;
    s_valueTable m_table;
    TileContext m_context;
    DataStorage::ProgressData m_progress;
};

} // namespace PostFilter
} // namespace GUI
} // namespace Ombri
