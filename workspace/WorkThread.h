#pragma once
// The worker thread of one job owner (a WorkJobContext). It runs the owner's
// latest request, one job at a time, and reports to the GUI thread through
// SignalToGUI with a blocking queued connection, so a report may point into data
// that the worker is about to change. Every field belongs to the hand-over
// protocol of WorkJobContext, which is the only class that touches them.

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Ombri {
namespace Document {

class WorkJobContext;

class WorkThread : public QThread {
    Q_OBJECT
public:
    WorkThread(WorkJobContext* context, bool enabled);
    ~WorkThread() override;

signals:
    void SignalToGUI(int tag, const void* userData);

protected:
    void run() override;

private:
    friend class WorkJobContext;
    void runLoop();

    WorkJobContext* const context;  // the owner; not owned
    // Read without the mutex by the polling operations of the owner; written
    // under the mutex except idle, newData and jobRunning, which only the worker writes.
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> idle{false};
    std::atomic<bool> newData{false};
    std::atomic<bool> enabled;
    std::atomic<bool> jobRunning{false};
    // Set when run() is about to return; see WorkJobContext::StopJobContext.
    std::atomic<bool> runEnded{false};
    // Standard primitives rather than QMutex and QWaitCondition: the thread
    // sanitizer sees their locking (Qt's own are not instrumented).
    std::mutex mutex;
    std::condition_variable wake;
};

} // namespace Document
} // namespace Ombri
