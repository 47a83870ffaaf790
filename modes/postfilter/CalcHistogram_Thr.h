#pragma once
// The histogram thread of the post-processing panel: counts the histograms of
// a tile-sharing snapshot of the mode's result. The GUI thread sets it up and
// reads its data only while it is stopped, and only for its latest run.

#include <QThread>

#include <atomic>
#include <functional>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/imaging/HistogramData.h"
#include "datastorage/planes/PixelPlane.h"
#include "utils/HandOverThread.h"

namespace Ombri {
namespace GUI {
namespace PostFilter {

class CalcHistogram_Thr : public HandOverThread {
    Q_OBJECT
public:
    // Points where a test may hold or release a thread.
    enum class Stage {
        // The thread, its result reported, before it returns.
        Reported,
        // GUI thread, about to wait for the thread to return.
        AwaitingReturn,
    };

    CalcHistogram_Thr();
    ~CalcHistogram_Thr() override;

    // GUI thread, thread stopped: a new count of the channels of the snapshot,
    // started at the lowest priority under a new run number.
    void startRun(const DataStorage::PixelPlane& snapshot, const DataStorage::ChannelSet& channels);
    // The cancel flag, then the wait for the end.
    void stopRun();
    // Waits for a thread that has reported its result to return (it blocks on
    // nothing then), so that its data may be read.
    void awaitReturn();
    void setCancel() { m_progress.cancel.store(true); }
    bool isCancelled() const { return m_progress.cancel.load(); }
    int currentRun() const { return m_run.load(); }
    // Stopped only.
    const DataStorage::HistogramData& data() const { return m_data; }
    void releaseSource() { m_source = DataStorage::PixelPlane(); }

signals:
    void runFinished(int run);

protected:
    void work() override;

private:
    void reachStage(Stage stage) const
    {
        if (m_stageHook)
            m_stageHook(stage);
    }

    DataStorage::PixelPlane m_source;
    DataStorage::HistogramData m_data;
    DataStorage::ProgressData m_progress;
    std::atomic<int> m_run{0};
    // Empty but in tests, which set it (through a friend of their own) while
    // the thread stands still, to force an interleaving at a stage.
    friend struct PostFilterThreadsTestAccess;
    std::function<void(Stage)> m_stageHook;
};

} // namespace PostFilter
} // namespace GUI
} // namespace Ombri
