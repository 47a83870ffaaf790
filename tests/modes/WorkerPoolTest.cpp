// The modes' worker pool: every item once, errors carried back, several
// callers at once.

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "modes/WorkerPool.h"

namespace WorkerPoolTestFile {

using Ombri::Modes::WorkerPool;

namespace {

// Runs batches of numbered items through a worker pool and checks what the caller can see once run
// has returned. Items may land on different threads, so they report through atomics, and the plain
// reads afterwards rely on run waiting for its whole batch. The tests cover the count of calls per
// index, the thread used under a limit of one, the way an item's exception travels back, and one
// pool shared by several calling threads. Each test builds its own pool.
TEST(WorkerPool, RunsEveryItemOnce)
{
    WorkerPool pool(3);
    // The calling thread counts too: 3 workers and the caller make 4.
    EXPECT_EQ(pool.width(), 4);
    // The rows take in an empty batch, fewer items than threads, a thread count of 0 and one of
    // 100, far above the pool's width.
    const struct {
        int count, threads;
    } rows[] = {{0, 4}, {1, 4}, {2, 1}, {7, 0}, {64, 2}, {1000, 4}, {5, 100}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.count) + " items on " + std::to_string(r.threads));
        std::vector<std::atomic<int>> seen(static_cast<size_t>(r.count));
        pool.run(r.count, r.threads, [&](int i) { seen[static_cast<size_t>(i)].fetch_add(1); });
        for (int i = 0; i < r.count; ++i)
            ASSERT_EQ(seen[static_cast<size_t>(i)].load(), 1) << i;
    }
}

TEST(WorkerPool, OneThreadRunsOnTheCaller)
{
    WorkerPool pool(3);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> elsewhere{0};
    pool.run(200, 1, [&](int) {
        if (std::this_thread::get_id() != caller)
            elsewhere.fetch_add(1);
    });
    EXPECT_EQ(elsewhere.load(), 0);
}

TEST(WorkerPool, AnItemsExceptionReachesTheCaller)
{
    WorkerPool pool(3);
    // The first, an inner and the last index of 200.
    for (int bad : {0, 57, 199}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(pool.run(200, 4,
                              [&](int i) {
                                  if (i == bad)
                                      throw std::runtime_error("item failed");
                              }),
                     std::runtime_error);
        // The pool goes on working.
        std::atomic<int> n{0};
        pool.run(100, 4, [&](int) { n.fetch_add(1); });
        EXPECT_EQ(n.load(), 100);
    }
}

TEST(WorkerPool, SeveralCallersAtOnce)
{
    WorkerPool pool(2);
    std::vector<std::thread> callers;
    std::vector<long> sums(4, 0);
    for (int c = 0; c < 4; ++c)
        callers.emplace_back([&, c] {
            for (int round = 0; round < 50; ++round) {
                std::vector<std::atomic<long>> parts(64);
                // Four callers share a pool built with 2, so their batches overlap; an item
                // credited to the wrong batch would change a sum.
                pool.run(64, 0, [&](int i) { parts[static_cast<size_t>(i)].store(i * (c + 1)); });
                long s = 0;
                for (auto& p : parts)
                    s += p.load();
                // Each caller writes only its own element and the vector keeps its size, so no
                // lock is needed.
                sums[static_cast<size_t>(c)] += s;
            }
        });
    for (std::thread& t : callers)
        t.join();
    // The indices 0 to 63 add up to 2016, so caller 3 expects 50 * 2016 * 4 = 403200.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(sums[static_cast<size_t>(c)], 50L * 2016 * (c + 1));
}

} // namespace

} // namespace WorkerPoolTestFile
