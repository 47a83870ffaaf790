#pragma once
// The small fixed set of threads that a gradient drawing or a shapes render
// runs its work items on: started for the call, joined before it returns.

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace Ombri {
namespace DataStorage {
namespace Workers {

// The number of workers for `items` work items: `requested`, or with 0 the
// processor count capped at 8; never more than the items, at least one. The
// processor count is that of the processors the process may run on: more
// workers than those only wait for each other's tile locks.
inline int Count(int requested, int items)
{
    int n = requested;
    if (n <= 0) {
        unsigned hw = std::thread::hardware_concurrency();
#if defined(__linux__)
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
            hw = std::min(hw == 0 ? 8u : hw, static_cast<unsigned>(CPU_COUNT(&allowed)));
#endif
        n = static_cast<int>(std::min(8u, std::max(1u, hw)));
    }
    return std::max(1, std::min(n, items));
}

// Runs work(item, worker) for every item from 0 to count - 1 on `workers`
// workers, worker 0 being the calling thread; each worker takes the next item
// from a shared counter, so one worker runs the items in order. The first
// exception of any item stops the taking of items and is rethrown once every
// thread has been joined.
template <class F>
void Run(int count, int workers, F&& work)
{
    if (count <= 0)
        return;
    workers = std::max(1, std::min(workers, count));
    if (workers == 1) {
        for (int i = 0; i < count; ++i)
            work(i, 0);
        return;
    }
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorLock;
    auto loop = [&](int worker) {
        try {
            for (;;) {
                if (failed.load(std::memory_order_relaxed))
                    return;
                const int i = next.fetch_add(1, std::memory_order_relaxed);
                if (i >= count)
                    return;
                work(i, worker);
            }
        } catch (...) {
            std::lock_guard<std::mutex> lock(errorLock);
            if (!error)
                error = std::current_exception();
            failed.store(true, std::memory_order_relaxed);
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(workers - 1));
    try {
        for (int w = 1; w < workers; ++w)
            threads.emplace_back(loop, w);
    } catch (...) {
        // No thread to be had: the calling thread does the rest alone.
    }
    loop(0);
    for (std::thread& t : threads)
        t.join();
    if (error)
        std::rethrow_exception(error);
}

} // namespace Workers
} // namespace DataStorage
} // namespace Ombri
