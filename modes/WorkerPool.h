#pragma once
// One small process-wide pool of worker threads for the heavy passes of the
// enhancement modes. Several threads may run jobs at once (a mode's job thread,
// the preset-thumbnail thread, the batch thread): their items share the workers.
//
// A job is a count of independent items, run by the calling thread and by as
// many workers as the caller allows; the call returns when every item has
// finished. Items must not depend on the order or the thread they run on: the
// passes of the modes split their work so that every sample is computed by the
// same operations in the same order whoever computes it.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Ombri {
namespace Modes {

class WorkerPool {
public:
    // The pool of the process, with one worker less than the processors this
    // process may run on (started on first use, stopped at exit).
    static WorkerPool& instance();

    explicit WorkerPool(int workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Threads a job can use: the workers and the caller.
    int width() const { return static_cast<int>(m_threads.size()) + 1; }

    // Runs task(i) for every i in 0..count-1 on at most `threads` threads, the
    // caller included (0 or less: the pool's width; 1: the caller alone). An
    // exception thrown by an item stops the items not yet started and is thrown
    // again here once the running ones have finished.
    void run(int count, int threads, const std::function<void(int)>& task);

private:
    struct Job;

    void workerLoop();
    // Runs items of the job until none is left; the first exception stops it.
    static void drain(Job& job);

    std::mutex m_mutex;
    std::condition_variable m_wake;  // a job was queued, or the pool stops
    std::condition_variable m_idle;  // a helper left a job
    std::deque<Job*> m_jobs;         // jobs that still take helpers
    // The size of m_jobs, written under the mutex: a worker that has just left
    // a job watches it for a while before it sleeps on m_wake.
    std::atomic<int> m_queued{0};
    std::vector<std::thread> m_threads;
    bool m_stop = false;
};

} // namespace Modes
} // namespace Ombri
