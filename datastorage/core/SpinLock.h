#pragma once
// A busy-wait lock for critical sections of a few pointer operations (the slot
// tables of channels, planes and pyramid levels). Not recursive.

#include <atomic>
#include <thread>

namespace Ombri {
namespace DataStorage {

class SpinLock {
public:
    void lock() const noexcept
    {
        int spins = 0;
        for (;;) {
            if (m_state.exchange(1, std::memory_order_acquire) == 0)
                return;
            // Waiters only read the state until it is free: an attempt to take
            // it claims the cache line, and a crowd of them slows the holder's
            // own work and its release.
            while (m_state.load(std::memory_order_relaxed) != 0) {
                pause();
                // The holder may have been preempted (more threads than cores):
                // stop burning its time slice after a while.
                if (++spins >= 1024) {
                    spins = 0;
                    std::this_thread::yield();
                }
            }
        }
    }
    void unlock() const noexcept { m_state.store(0, std::memory_order_release); }

private:
    static void pause() noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    mutable std::atomic<int> m_state{0};
};

class SpinLocker {
public:
    explicit SpinLocker(const SpinLock& l) noexcept : m_lock(l) { m_lock.lock(); }
    ~SpinLocker() { m_lock.unlock(); }
    SpinLocker(const SpinLocker&) = delete;
    SpinLocker& operator=(const SpinLocker&) = delete;

private:
    const SpinLock& m_lock;
};

} // namespace DataStorage
} // namespace Ombri
