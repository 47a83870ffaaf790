#pragma once
// Asks for the cache line holding `p` ahead of its use.
//
// GCC (12, at -O2 and above) can drop __builtin_prefetch altogether: a lambda
// holding only prefetches and the loads that find their addresses compiled to
// nothing, where the same loop written out in place kept them. The asm form
// stays where it is written.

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
