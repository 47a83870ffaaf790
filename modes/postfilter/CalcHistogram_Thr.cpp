#include "modes/postfilter/CalcHistogram_Thr.h"

namespace Ombri {
namespace GUI {
namespace PostFilter {

CalcHistogram_Thr::CalcHistogram_Thr()
{
    moveToThread(this);
}

CalcHistogram_Thr::~CalcHistogram_Thr()
{
    stopRun();
}

void CalcHistogram_Thr::startRun(const DataStorage::PixelPlane& snapshot, const DataStorage::ChannelSet& channels)
{
    wait();
    m_source = snapshot;
    m_data.Init(channels, false);
    // Reset here rather than in run(): a cancel set right after the start
    // must not be cleared by the thread.
    m_progress.reset();
    m_run.fetch_add(1);
    start(QThread::LowestPriority);
}

void CalcHistogram_Thr::stopRun()
{
    m_progress.cancel.store(true);
    wait();
}

void CalcHistogram_Thr::awaitReturn()
{
    reachStage(Stage::AwaitingReturn);
    wait();
}

void CalcHistogram_Thr::work()
{
    const int run = m_run.load();
    if (isCancelled())
        return;
    m_data.Validate(m_source, &m_progress);
    if (!isCancelled()) {
        emit runFinished(run);
        reachStage(Stage::Reported);
    }
}

} // namespace PostFilter
} // namespace GUI
} // namespace Ombri
