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

signals:
    void Forward(int code, const void* data);

public slots:
    void Deliver(int code, const void* data)
    {
        ++m_depth;
        emit Forward(code, data);
        --m_depth;
    }

private:
    std::atomic<int>& m_depth;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
