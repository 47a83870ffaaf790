#pragma once
// A file-layer job owner for the tests: requests are ints kept in a queue of
// its own; every job is recorded and reports its data once; hooks let a test
// hold the worker at chosen points or act from inside a report.

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "filedialog/WorkJobContext.h"

namespace FileDialogTest {

class JobOwner : public QObject, public Ombri::Document::FileFormat::WorkJobContext {
    Q_OBJECT
public:
    std::function<void(int data)> onFill;   // inside DoFillJobData
    std::function<void(int data)> onEval;   // on the worker, before the report
    std::function<void(int data)> onReport; // in the report slot
    int* reportCounter = nullptr;           // outlives the owner where tests destroy it
    bool silent = false;                    // jobs that do not report

    JobOwner() { m_reports.reserve(16); }
    ~JobOwner() override { StopJobContext(); }

    void init(bool enabled) { InitJobContext(this, SLOT(SignalFromWorkThread(int, const void*)), enabled); }
    void fill(int value) { FillJobData(&value, 7); }

    std::vector<int> jobs() const
    {
        std::lock_guard<std::mutex> lock(m_jobsMutex);
        return m_jobs;
    }
    std::size_t jobCount() const
    {
        std::lock_guard<std::mutex> lock(m_jobsMutex);
        return m_jobs.size();
    }
    std::vector<int> reports() const { return m_reports; }
    std::vector<bool> cancelSeen() const
    {
        std::lock_guard<std::mutex> lock(m_jobsMutex);
        return m_cancelSeen;
    }
    std::size_t queued()
    {
        std::lock_guard<std::mutex> lock(*jobMutex());
        return m_queue.size();
    }
    const Ombri::Document::FileFormat::WorkThread* thread() const { return worker(); }
    int lastKind = -1;

public slots:
    void SignalFromWorkThread(int code, const void* data)
    {
        (void)code;
        const int value = *static_cast<const int*>(data);
        m_reports.push_back(value);
        if (reportCounter)
            ++*reportCounter;
        if (onReport)
            onReport(value);
    }

protected:
    void DoFillJobData(const void* data, int kind) override
    {
        lastKind = kind;
        const int value = *static_cast<const int*>(data);
        m_queue.push_back(value);
        if (onFill)
            onFill(value);
    }
    bool PrepareJobData() override
    {
        if (m_queue.empty())
            return false;
        m_working = m_queue.front();
        m_queue.pop_front();
        return true;
    }
    void EvalJob() override
    {
        {
            std::lock_guard<std::mutex> lock(m_jobsMutex);
            m_jobs.push_back(m_working);
            m_cancelSeen.push_back(progress().cancel.load());
        }
        if (onEval)
            onEval(m_working);
        {
            std::lock_guard<std::mutex> lock(m_jobsMutex);
            m_cancelSeen.back() = m_cancelSeen.back() || progress().cancel.load();
        }
        if (!silent)
            SendSignalToGUI(1, &m_working);
    }

private:
    std::deque<int> m_queue;  // under the worker's mutex
    int m_working = 0;        // the worker's
    mutable std::mutex m_jobsMutex;
    std::vector<int> m_jobs;
    std::vector<bool> m_cancelSeen;
    std::vector<int> m_reports;  // GUI thread only
};

} // namespace FileDialogTest
