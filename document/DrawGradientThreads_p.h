#pragma once
// The small fixed set of threads that a gradient drawing or a shapes render
// runs its work items on: started for the call, joined before it returns.

#include <functional>

namespace Ombri {
namespace DataStorage {
namespace Workers {

// The number of workers for `items` work items: `requested`, or with 0 the
// processor count capped at 8; never more than the items, at least one. The
// processor count is that of the processors the process may run on: more
// workers than those only wait for each other's tile locks.
int Count(int requested, int items);

// Runs work(item, worker) for every item from 0 to count - 1 on `workers`
// workers, worker 0 being the calling thread; each worker takes the next item
// from a shared counter, so one worker runs the items in order. The first
// exception of any item stops the taking of items and is rethrown once every
// thread has been joined. (One function, not a template: the thread machinery
// is compiled once, in DrawGradient.cpp.)
void Run(int count, int workers, const std::function<void(int item, int worker)>& work);

} // namespace Workers
} // namespace DataStorage
} // namespace Ombri
