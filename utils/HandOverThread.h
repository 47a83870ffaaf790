#pragma once
// A QThread whose end the thread sanitizer can see. Qt is not built with the
// sanitizer, so the order that QThread::wait() gives (all that the ended
// thread did, before what the waiter does next) is invisible to it, and a
// waiter reading the thread's results looks as if it raced with the thread.
// The thread counts its ends with a release after its work; wait(), and the
// polls isRunning() and isFinished(), which hide QThread's, read the count
// with acquire once the thread has ended. Subclasses put their work in work()
// in place of run(); callers wait and poll through the subclass (a plain
// QThread pointer reaches Qt's own, which are not covered).

#include <QThread>

#include <atomic>
#include <climits>

namespace Ombri {

class HandOverThread : public QThread {
public:
    explicit HandOverThread(QObject* parent = nullptr) : QThread(parent) {}

    // QThread::wait; when the thread has ended (or never ran), what it did
    // happens before the caller's next step.
    bool wait(unsigned long time = ULONG_MAX)
    {
        const bool ended = QThread::wait(time);
        if (ended)
            handOver();
        return ended;
    }
    bool isRunning() const
    {
        const bool running = QThread::isRunning();
        if (!running)
            handOver();
        return running;
    }
    bool isFinished() const
    {
        const bool finished = QThread::isFinished();
        if (finished)
            handOver();
        return finished;
    }

protected:
    // The thread's work.
    virtual void work() = 0;

private:
    void handOver() const { (void)m_ends.load(std::memory_order_acquire); }
    void run() final
    {
        work();
        m_ends.fetch_add(1, std::memory_order_release);
    }

    std::atomic<unsigned> m_ends{0};
};

} // namespace Ombri
