#pragma once

// How many threads a parallel pass should use.

namespace Ombri {

// The processors this process may run on: the affinity mask (taskset, cgroup
// cpusets) where the system gives one, else the online processors; at least 1.
// std::thread::hardware_concurrency() counts every processor of the machine,
// which oversubscribes a process pinned to a few of them.
int UsableProcessors();

// Threads for a pass over `items` independent pieces: the usable processors,
// at most `cap` and at most `items`; at least 1.
int PassThreads(int items, int cap = 8);

} // namespace Ombri
