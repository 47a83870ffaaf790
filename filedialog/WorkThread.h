#pragma once
// The worker thread of one file-layer job owner (a FileFormat::WorkJobContext).
// It asks the owner for a job each time it passes the top of its loop, runs one
// job at a time at low priority and reports to the GUI thread through
// SignalToGUI with a blocking queued connection. The owner keeps its own request
// queues under this thread's mutex; every field belongs to the hand-over
// protocol of WorkJobContext, the only class (besides the owners, through the
// context) that touches them.

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Ombri {
namespace Document {
namespace FileFormat {

class WorkJobContext;

class WorkThread : public QThread {
    Q_OBJECT
public:
    WorkThread(WorkJobContext* context, bool enabled);
    ~WorkThread() override;

signals:
    void SignalToGUI(int code, const void* data);

protected:
    void run() override;

private:
    friend class WorkJobContext;
    void runLoop();

    WorkJobContext* const context;  // the owner; not owned
    // Written under the mutex (stop, enabled) or by the worker alone (idle,
    // busy); read without it by the waits of the owner.
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> idle{false};
    std::atomic<bool> enabled;
    std::atomic<bool> busy{false};
    // Set when run() is about to return; see WorkJobContext::StopJobContext.
    std::atomic<bool> runEnded{false};
    // Standard primitives rather than QMutex and QWaitCondition: the thread
    // sanitizer sees their locking. Not recursive: an owner never locks it twice.
    std::mutex mutex;
    std::condition_variable wake;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
