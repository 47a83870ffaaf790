#include "modes/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>

#include "utils/Processors.h"

namespace Ombri {
namespace Modes {

struct WorkerPool::Job {
    const std::function<void(int)>* task = nullptr;
    int count = 0;
    std::atomic<int> next{0};
    int helpersLeft = 0;  // helpers that may still join; under the pool's mutex
    int active = 0;       // helpers inside drain(); under the pool's mutex
    std::mutex errorMutex;
    std::exception_ptr error;
};

WorkerPool& WorkerPool::instance()
{
    static WorkerPool pool(std::min(UsableProcessors(), 64) - 1);
    return pool;
}

WorkerPool::WorkerPool(int workers)
{
    for (int i = 0; i < workers; ++i)
        m_threads.emplace_back([this] { workerLoop(); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

void WorkerPool::drain(Job& job)
{
    for (;;) {
        const int i = job.next.fetch_add(1);
        if (i >= job.count)
            return;
        try {
            (*job.task)(i);
        } catch (...) {
            std::lock_guard<std::mutex> lock(job.errorMutex);
            if (!job.error)
                job.error = std::current_exception();
            job.next.store(job.count);
            return;
        }
    }
}

namespace {

// How long a worker that finds no job watches the queue before it sleeps. The
// modes' passes come as chains of short jobs (the 1280 x 1024 preview makes
// about thirty in 35 ms): a sleeping worker joins a job only after the
// caller's wake-up has gone through the kernel, and spinning through the gap
// between two jobs lets it start on the next one at once. The watch starts
// when the worker leaves a job, which can be a long item before the job ends
// (and the caller then does a little work of its own before the next one): on
// 8 threads the preview took, in three runs of five each, 39.6, 42.6 and
// 39.2 ms with 200 us, 37.6, 39.7 and 36.8 with 1 ms, 34.0, 33.4 and 37.4 with
// 2 ms and 36.1, 38.0 and 34.4 with 5 ms. An idle pool sleeps 2 ms after its
// last job.
constexpr std::chrono::microseconds kSpinBeforeSleep(2000);

inline void cpuPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

} // namespace

void WorkerPool::workerLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (!m_stop && m_jobs.empty()) {
            lock.unlock();
            const auto until = std::chrono::steady_clock::now() + kSpinBeforeSleep;
            while (m_queued.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < until)
                for (int i = 0; i < 16; ++i)
                    cpuPause();
            lock.lock();
        }
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_stop)
            return;
        Job* job = m_jobs.front();
        if (--job->helpersLeft <= 0) {
            m_jobs.pop_front();
            m_queued.store(static_cast<int>(m_jobs.size()), std::memory_order_release);
        }
        ++job->active;
        lock.unlock();
        drain(*job);
        lock.lock();
        --job->active;
        m_idle.notify_all();
    }
}

void WorkerPool::run(int count, int threads, const std::function<void(int)>& task)
{
    if (count <= 0)
        return;
    if (threads <= 0)
        threads = width();
    const int helpers = std::min({threads - 1, width() - 1, count - 1});
    Job job;
    job.task = &task;
    job.count = count;
    if (helpers > 0) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            job.helpersLeft = helpers;
            m_jobs.push_back(&job);
            m_queued.store(static_cast<int>(m_jobs.size()), std::memory_order_release);
        }
        if (helpers == 1)
            m_wake.notify_one();
        else
            m_wake.notify_all();
    }
    drain(job);
    if (helpers > 0) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Every item is taken: no helper may join any more.
        auto it = std::find(m_jobs.begin(), m_jobs.end(), &job);
        if (it != m_jobs.end()) {
            m_jobs.erase(it);
            m_queued.store(static_cast<int>(m_jobs.size()), std::memory_order_release);
        }
        m_idle.wait(lock, [&job] { return job.active == 0; });
    }
    if (job.error)
        std::rethrow_exception(job.error);
}

} // namespace Modes
} // namespace Ombri
