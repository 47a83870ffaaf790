#pragma once
// Asks for the cache line holding `p` ahead of its use.
//
// GCC treats __builtin_prefetch as free of side effects: a helper or a lambda
// made only of prefetches (and the loads that find their addresses) is then
// taken as pure, and its calls are dropped as unused. The asm form stays where
// it is written.

namespace Ombri {

inline void prefetchLine(const void* p) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __asm__ volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
#endif
}

} // namespace Ombri
