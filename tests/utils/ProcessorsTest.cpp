/*
 * Checks thread counts from two sides: a helper thread narrows its own affinity and reads both
 * counts there, and a table compares PassThreads with limits computed from UsableProcessors on the
 * test's own thread.
 */
#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

#include "utils/Processors.h"

namespace ProcessorsTestFile {

using Ombri::PassThreads;
using Ombri::UsableProcessors;

// A thread pinned to one processor must count one, whatever the machine has:
// a count of every processor oversubscribes a pinned run.
TEST(Processors, ThePinnedProcessorsAreCounted)
{
    int counted = 0;
    int passThreads = 0;
    std::thread pinned([&] {
        cpu_set_t set;
        CPU_ZERO(&set);
        ASSERT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
        // The lowest processor of the current mask is taken, because processor 0 may lie outside
        // it.
        int first = 0;
        while (!CPU_ISSET(first, &set))
            ++first;
        CPU_ZERO(&set);
        CPU_SET(first, &set);
        ASSERT_EQ(sched_setaffinity(0, sizeof(set), &set), 0);
        counted = UsableProcessors();
        passThreads = PassThreads(100);
    });
    pinned.join();
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(passThreads, 1);
}

TEST(Processors, PassThreadsStaysWithinItemsAndCap)
{
    const int usable = UsableProcessors();
    EXPECT_GE(usable, 1);
    struct Case {
        int items, cap, expected;
    };
    // With four usable processors, 1000 items under cap 2 expect 2 threads and 3 items expect 3;
    // no items or a zero cap still expect 1.
    for (const Case& c : {Case{0, 8, 1}, Case{-3, 8, 1}, Case{1, 8, 1}, Case{1000, 0, 1},
                          Case{1000, 2, std::min(usable, 2)}, Case{3, 8, std::min(usable, 3)},
                          Case{1000, 1000, usable}})
        EXPECT_EQ(PassThreads(c.items, c.cap), c.expected) << c.items << " items, cap " << c.cap;
}

} // namespace ProcessorsTestFile
