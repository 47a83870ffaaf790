#include "workspace/WorkThread.h"

#include "workspace/WorkJobContext.h"

namespace Ombri {
namespace Document {

WorkThread::WorkThread(WorkJobContext* context, bool enabled) : context(context), enabled(enabled) {}

WorkThread::~WorkThread() = default;

void WorkThread::run()
{
    runLoop();
    runEnded.store(true, std::memory_order_release);
}

void WorkThread::runLoop()
{
    while (!stopRequested.load()) {
        jobRunning.store(false);
        std::unique_lock<std::mutex> lock(mutex);
        if (enabled.load() && context->PrepareJobData()) {
            jobRunning.store(true);
            newData.store(false);
            // The reset happens before the mutex is released: a disable takes the
            // mutex to clear `enabled` and to set the cancel flag, so it comes
            // either before this pass (no job) or after the reset (the job sees
            // the cancel). Resetting after the unlock could erase that cancel and
            // leave the GUI waiting for a whole job.
            context->m_progress.reset();
            lock.unlock();
            context->EvalJob();
            continue;
        }
        if (stopRequested.load())
            return;
        idle.store(true);
        newData.store(false);
        // A spurious wake-up only costs one more pass: PrepareJobData finds nothing.
        wake.wait(lock);
        idle.store(false);
    }
}

} // namespace Document
} // namespace Ombri
