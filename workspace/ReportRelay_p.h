#pragma once
// Carries one report of a worker to the owner's slot on the receiver's thread and
// marks the time the slot runs, so that a wait, stop or disable called from inside
// the report (a modal box in a report handler runs a nested event loop) can tell
// that the worker cannot move until that very call returns.

#include <QObject>
#include <QThread>

#include <atomic>

namespace Ombri {
namespace Document {

class ReportRelay : public QObject {
    Q_OBJECT
public:
    explicit ReportRelay(std::atomic<int>& depth) : m_depth(depth) {}

    // True while this thread is inside a report delivered by this relay.
    bool insideReport() const { return m_depth.load() > 0 && QThread::currentThread() == thread(); }

signals:
    void Forward(int tag, const void* userData);

public slots:
    void Deliver(int tag, const void* userData)
    {
        struct Depth {
            std::atomic<int>& d;
            explicit Depth(std::atomic<int>& d) : d(d) { ++d; }
            ~Depth() { --d; }
        } inside(m_depth);
        emit Forward(tag, userData);
    }

private:
    std::atomic<int>& m_depth;
};

} // namespace Document
} // namespace Ombri
