#pragma once
// The network warm-up: loads the network and TLS support on a thread of its
// own, so that the first request does not wait for it, then queues a slot of
// a receiver, which runs on the receiver's thread. The thread is joined when
// the warm-up object goes.

#include <atomic>
#include <thread>

class QObject;

namespace Ombri {

class NetworkWarmUp
{
public:
    NetworkWarmUp() = default;
    // Waits for the thread: the network support it loads must not be torn
    // down under it.
    ~NetworkWarmUp();
    NetworkWarmUp(const NetworkWarmUp&) = delete;
    NetworkWarmUp& operator=(const NetworkWarmUp&) = delete;

    // Starts the warm-up (once per object); when it is done it queues the
    // receiver's slot `method` (a name, as QMetaObject::invokeMethod takes it).
    void start(QObject* receiver, const char* method);
    // True once the warm-up is done. The slot calls it first: the thread sets
    // the flag with release before it queues the slot, the call reads it with
    // acquire, an order the thread sanitizer sees (Qt's event queue is not
    // instrumented).
    bool finished() const { return m_finished.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

} // namespace Ombri
