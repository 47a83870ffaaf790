#include "filedialog/WorkThread.h"

#include "filedialog/WorkJobContext.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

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
        busy.store(false);
        std::unique_lock<std::mutex> lock(mutex);
        if (enabled.load() && context->PrepareJobData()) {
            busy.store(true);
            // The reset happens before the mutex is released: a disable sets the
            // cancel flag under the mutex, so it comes either before this pass (no
            // job taken) or after the reset, and the job sees it. A job once taken
            // always runs: the request has left the owner's queue, and dropping it
            // here would lose it for good.
            if (!context->m_progress.plainMode)
                context->m_progress.reset();
            lock.unlock();
            if (context->m_afterTake)
                context->m_afterTake();
            context->EvalJob();
            continue;
        }
        if (stopRequested.load())
            return;
        // The flags that wake this thread are changed under the mutex, which the
        // wait releases atomically: no wake falls between the test and the wait.
        idle.store(true);
        wake.wait(lock);
        idle.store(false);
    }
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
