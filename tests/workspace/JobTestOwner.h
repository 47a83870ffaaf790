#pragma once
// A job owner for the job tests: requests are ints, every job is recorded and
// reports its data once, and hooks let a test hold the worker at chosen points
// (semaphores the test releases) or act from inside a report.

#include <QObject>
#include <QSemaphore>

#include <functional>
#include <mutex>
#include <vector>

#include "workspace/WorkJobContext.h"

namespace OmbriTest {

class JobTestOwner : public QObject, public Ombri::Document::WorkJobContext {
    Q_OBJECT
public:
    // Called on the worker thread (onPrepare under the worker's mutex, onEval
    // before the report, afterReport after it) or inside DoFillJobData / the
    // report slot on the GUI thread.
    std::function<void()> onFill;
    std::function<void()> onPrepare;
    std::function<void(int data)> onEval;
    std::function<void()> afterReport;
    std::function<void(int data)> onReport;
    std::function<void()> beforeBaseEnable;
    // Counts reports delivered to an owner; outlives the owner in the tests that
    // destroy it.
    int* reportCounter = nullptr;

    // Reports land in storage that the owner's destructor frees: a report that
    // reached a half-destroyed owner would write into freed memory, which the
    // address sanitizer reports.
    JobTestOwner() { m_reports.reserve(16); }
    // Stopped here, while the slot and the job data still exist.
    ~JobTestOwner() override { StopJobContext(); }

    void init(bool enabled)
    {
        InitJobContext(this, SLOT(SignalFromWorkThread(int, const void*)), enabled, QThread::LowPriority);
    }

    // The threaded filters' way of disabling: the cancel flag first, then the base.
    void SetEnableJobContext(bool enable) override
    {
        progress().cancel.store(!enable);
        if (beforeBaseEnable)
            beforeBaseEnable();
        WorkJobContext::SetEnableJobContext(enable);
    }

    std::vector<int> jobs() const
    {
        std::lock_guard<std::mutex> lock(m_jobsMutex);
        return m_jobs;
    }
    std::vector<int> reports() const { return m_reports; }
    const Ombri::Document::WorkThread* thread() const { return worker(); }

public slots:
    void SignalFromWorkThread(int tag, const void* userData)
    {
        (void)tag;
        const int data = *static_cast<const int*>(userData);
        m_reports.push_back(data);
        if (reportCounter)
            ++*reportCounter;
        if (onReport)
            onReport(data);
    }

protected:
    void DoFillJobData(const void* data) override
    {
        m_pending = *static_cast<const int*>(data);
        m_hasPending = true;
        if (onFill)
            onFill();
    }
    bool PrepareJobData() override
    {
        if (onPrepare)
            onPrepare();
        if (!m_hasPending)
            return false;
        m_working = m_pending;
        m_hasPending = false;
        return true;
    }
    void EvalJob() override
    {
        {
            std::lock_guard<std::mutex> lock(m_jobsMutex);
            m_jobs.push_back(m_working);
        }
        if (onEval)
            onEval(m_working);
        SendSignalToGUI(1, &m_working);
        if (afterReport)
            afterReport();
    }

private:
    // Pending slot: written under the worker's mutex; working slot: the worker's.
    int m_pending = 0;
    bool m_hasPending = false;
    int m_working = 0;
    mutable std::mutex m_jobsMutex;
    std::vector<int> m_jobs;
    std::vector<int> m_reports;  // GUI thread only
};

} // namespace OmbriTest
