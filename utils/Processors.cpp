/*
 * Sizes parallel passes and runs them as a fork and join: a shared atomic counter hands out item
 * numbers to the calling thread and its helpers. The counter, the stop flag and the exception slot
 * live on the caller's stack, so the threads must be joined before the call returns.
 */
#include "utils/Processors.h"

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

int UsableProcessors()
{
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0)
            return n;
    }
#endif
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

int PassThreads(int items, int cap)
{
    // The outer max has the last word, so zero or negative items or cap still give 1. With 16
    // processors, a cap of 8 and 3 items the result is 3.
    return std::max(1, std::min({UsableProcessors(), cap, items}));
}

void RunOnWorkers(int count, int workers, const std::function<void(int item, int worker)>& work)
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
                // Relaxed order is enough: the counter only has to give out distinct numbers, and
                // the joins below order the items' results before the caller.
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
        // No thread to be had: the threads started and the calling one do the rest.
    }
    loop(0);
    for (std::thread& t : threads)
        t.join();
    if (error)
        std::rethrow_exception(error);
}

} // namespace Ombri
