#pragma once
// The file layer's own job mechanism: one low-priority worker thread per owner
// that takes one job at a time from the owner's own request queues (the
// thumbnail provider and the information gatherer of the file dialog), with
// blocking reports to the owner's slot on the GUI thread and waits that poll
// every 10 ms while they keep processing events other than user input.
//
// Unlike the document layer's contexts there is no pending-request flag: a fill
// or an enable only wakes the worker, which asks PrepareJobData each time round.
//
// An owner derives from QObject and from this class, implements DoFillJobData,
// PrepareJobData and EvalJob, and disables (or stops) its context in its own
// destructor, before its members go: this base's destructor stops the worker
// last, when the owner's slot and queues no longer exist.

#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "datastorage/core/ProgressData.h"
#include "filedialog/WorkThread.h"

class QObject;

namespace Ombri {
namespace Document {
namespace FileFormat {

class JobReportRelay;

class WorkJobContext {
public:
    WorkJobContext();
    virtual ~WorkJobContext();
    WorkJobContext(const WorkJobContext&) = delete;
    WorkJobContext& operator=(const WorkJobContext&) = delete;

    // Enabling lets the worker ask for jobs again; it never clears the cancel
    // flag (the worker resets it before each job). Disabling sets the cancel
    // flag, both under the worker's mutex, and then waits until the worker is
    // idle. The same value as before does nothing.
    virtual void SetEnableJobContext(bool enable);

    // Creates, connects and starts the worker on the first call (reports go to
    // the receiver's slot, a SLOT()-style string); later calls only change the
    // enabled state. A worker that is not running is (re)started.
    void InitJobContext(const QObject* receiver, const char* slot, bool enabled);
    // Locks the worker's mutex, hands the request to DoFillJobData and wakes the
    // worker. Ignored without a worker and during a fill of this context.
    void FillJobData(const void* data, int kind);
    // On the worker thread: reports to the owner's slot and returns after the
    // slot has returned on the GUI thread, so `data` may point into the worker's stack.
    void SendSignalToGUI(int code, const void* data);
    // Until the worker is idle (or, during a fill, no longer busy). Returns at
    // once on the worker, without a running worker and inside one of this
    // context's reports (the worker cannot go on until that returns).
    void WaitEndProcessing();
    // Ends the worker after its current job and waits for it; InitJobContext can
    // restart it. On the worker or inside a report it returns without waiting.
    void StopJobContext();

    DataStorage::ProgressData& progress() { return m_progress; }
    const DataStorage::ProgressData& progress() const { return m_progress; }

    // For tests: called on the worker after it took a job and released its
    // mutex, just before the job runs.
    void setAfterTakeHook(std::function<void()> hook) { m_afterTake = std::move(hook); }

protected:
    // Under the worker's mutex, on the caller's thread: store a request.
    virtual void DoFillJobData(const void* data, int kind) = 0;
    // Under the worker's mutex, on the worker thread, only while enabled: take
    // the next request; false when there is nothing to do.
    virtual bool PrepareJobData() = 0;
    // On the worker thread, without the mutex: the job taken by PrepareJobData.
    virtual void EvalJob() = 0;

    // The worker's mutex and wake condition, for owners that change their
    // requests outside FillJobData; null before InitJobContext.
    std::mutex* jobMutex() { return m_worker ? &m_worker->mutex : nullptr; }
    // Wakes the worker after work was added outside FillJobData; the second
    // form for a caller that holds the mutex already.
    void WakeJobThread();
    void NotifyJobThread();
    const WorkThread* worker() const { return m_worker.get(); }

private:
    friend class WorkThread;
    bool insideOwnReport() const;
    // False when the worker (and so the owner) was deleted by the events processed.
    bool pollWhile(const std::function<bool()>& busy);

    std::unique_ptr<WorkThread> m_worker;
    bool m_filling = false;  // GUI thread only
    DataStorage::ProgressData m_progress;
    std::atomic<int> m_reportDepth{0};
    std::unique_ptr<JobReportRelay> m_relay;
    std::function<void()> m_afterTake;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
