#pragma once

// How many threads a parallel pass should use, and the small fixed set of
// threads that runs its items: started for the call, joined before it returns.

#include <functional>

namespace Ombri {

// The processors this process may run on: the affinity mask (taskset, cgroup
// cpusets) where the system gives one, else the online processors; at least 1.
// std::thread::hardware_concurrency() counts every processor of the machine,
// which oversubscribes a process pinned to a few of them.
int UsableProcessors();

// Threads for a pass over `items` independent pieces: the usable processors,
// at most `cap` and at most `items`; at least 1.
int PassThreads(int items, int cap = 8);

// Runs work(item, worker) for every item from 0 to count - 1 on `workers`
// workers (at most `count`), worker 0 being the calling thread; each worker
// takes the next item from a shared counter, so one worker runs the items in
// order. The first exception of any item stops the taking of items and is
// rethrown once every thread has been joined. A thread that cannot be started
// leaves its share to the others.
void RunOnWorkers(int count, int workers, const std::function<void(int item, int worker)>& work);

} // namespace Ombri
