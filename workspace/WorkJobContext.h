#pragma once
// The owner side of a job mechanism: one worker thread per owner, no queue (a new
// request replaces the one the worker has not taken yet), blocking reports to the
// owner's slot on the GUI thread, and waits that look for the end every
// millisecond and process events (posted ones sent outright) every 10 ms, so
// that a worker blocked in a report can be released.
//
// An owner derives from QObject and from this class, implements DoFillJobData,
// PrepareJobData and EvalJob, and calls StopJobContext in its own destructor:
// by the time this base's destructor runs, the owner's slot and job data are gone,
// and a report or a job still running would reach a half-destroyed object.

#include <QThread>

#include <atomic>
#include <memory>

#include "datastorage/core/ProgressData.h"
#include "workspace/WorkThread.h"

class QObject;

namespace Ombri {
namespace Document {

class ReportRelay;

class WorkJobContext {
public:
    WorkJobContext();
    virtual ~WorkJobContext();
    WorkJobContext(const WorkJobContext&) = delete;
    WorkJobContext& operator=(const WorkJobContext&) = delete;

    // Creates and connects the worker on the first call (reports go to the
    // receiver's slot, a SLOT()-style string); later calls only change the
    // enabled state. A worker that is not running is (re)started.
    void InitJobContext(const QObject* receiver, const char* slot, bool enabled, QThread::Priority priority);
    // Hands a request over through DoFillJobData; ignored without a worker and
    // during a fill of this context.
    void FillJobData(const void* data);
    // Enabling lets the worker ask PrepareJobData for work at once. Disabling
    // sets the progress object's cancel flag, under the worker's mutex so that
    // the reset before a job cannot erase it, and waits until the running job
    // has returned (a job that does not test the flag runs to its end).
    virtual void SetEnableJobContext(bool enable);
    bool IsEnabledJobContext() const;
    bool JobInProcessing() const;
    // Returns at once on the worker thread, without a running worker, and inside
    // one of this context's reports (the worker cannot go on until that returns).
    void WaitEndProcessing(bool excludeUserInput);
    // Ends the worker after its current job; InitJobContext can restart it. Inside
    // one of this context's reports it returns without waiting.
    void StopJobContext();
    // On the worker thread: reports to the owner's slot and returns after the slot
    // has returned on the GUI thread.
    void SendSignalToGUI(int tag, const void* userData);

    DataStorage::ProgressData& progress() { return m_progress; }
    const DataStorage::ProgressData& progress() const { return m_progress; }

protected:
    // Under the worker's mutex, on the caller's thread: store the request in the
    // pending slot. Must not touch the working slot, which EvalJob is using.
    virtual void DoFillJobData(const void* data) = 0;
    // Under the worker's mutex, on the worker thread, only while enabled: move the
    // pending request to the working slot; false when there is nothing to do.
    virtual bool PrepareJobData() = 0;
    // On the worker thread, without the mutex: the job itself.
    virtual void EvalJob() = 0;

    // The worker, for owners that look at its state; null before InitJobContext.
    const WorkThread* worker() const { return m_worker.get(); }

private:
    friend class WorkThread;
    bool insideOwnReport() const;
    // False when the worker (and so the owner) was deleted by the events processed.
    bool pollWhileRunning(bool untilJobEnds, bool excludeUserInput);

    std::unique_ptr<WorkThread> m_worker;
    std::atomic<bool> m_filling{false};
    DataStorage::ProgressData m_progress;
    // Reports being handled on the receiver's thread (nested loops may stack them).
    std::atomic<int> m_reportDepth{0};
    std::unique_ptr<ReportRelay> m_relay;
};

} // namespace Document
} // namespace Ombri
