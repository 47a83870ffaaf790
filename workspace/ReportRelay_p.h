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

    // On the worker, before the change of the depth counter that opens its
    // report: what Deliver forwards.
    void stage(int tag, const void* userData)
    {
        m_tag = tag;
        m_userData = userData;
    }

signals:
    void Forward(int tag, const void* userData);

public slots:
    // Connected to the worker's report signal without its arguments: the
    // meta-call of a slot that takes them reads them from the worker's stack
    // before the slot runs, ahead of the change of the depth counter below,
    // where the thread sanitizer sees no order. The staged copy is read after.
    void Deliver()
    {
        struct Depth {
            std::atomic<int>& d;
            explicit Depth(std::atomic<int>& d) : d(d) { ++d; }
            ~Depth() { --d; }
        } inside(m_depth);
        const int tag = m_tag;
        const void* userData = m_userData;
        emit Forward(tag, userData);
    }

private:
    std::atomic<int>& m_depth;
    // Written by the worker while no report of it is out, read by Deliver.
    int m_tag = 0;
    const void* m_userData = nullptr;
};

} // namespace Document
} // namespace Ombri
