#pragma once
// Carries one report of a file-layer worker to the owner's slot on the
// receiver's thread and marks the time the slot runs, so that a wait or stop
// called from inside the report can tell that the worker cannot move until that
// very call returns.

#include <QObject>
#include <QThread>

#include <atomic>

namespace Ombri {
namespace Document {
namespace FileFormat {

class JobReportRelay : public QObject {
    Q_OBJECT
public:
    explicit JobReportRelay(std::atomic<int>& depth) : m_depth(depth) {}

    bool insideReport() const { return m_depth.load() > 0 && QThread::currentThread() == thread(); }

    // On the worker, before the change of the depth counter that opens its
    // report: what Deliver forwards.
    void stage(int code, const void* data)
    {
        m_code = code;
        m_data = data;
    }

signals:
    void Forward(int code, const void* data);

public slots:
    // Connected to the worker's report signal without its arguments, which a
    // slot taking them would read from the worker's stack before the depth
    // counter below gives the thread sanitizer the order; the staged copy is
    // read after it.
    void Deliver()
    {
        ++m_depth;
        const int code = m_code;
        const void* data = m_data;
        emit Forward(code, data);
        --m_depth;
    }

private:
    std::atomic<int>& m_depth;
    // Written by the worker while no report of it is out, read by Deliver.
    int m_code = 0;
    const void* m_data = nullptr;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
