#pragma once
// Reference-counted base of every shared engine object.
//
// A new object, and a copy of one, starts with a count of 0; the first SmartPtr or
// SharedPtr that takes it brings the count to 1. Releasing the last reference
// destroys the object through its virtual destructor.

#include <atomic>

namespace Ombri {

// Lock policy tags.
struct MultiThreadedLocks {};   // atomic, sequentially consistent count
struct SingleThreadedLocks {};  // plain count, for objects confined to one thread

template <class LockPolicy>
class RefCounted;

template <>
class RefCounted<MultiThreadedLocks> {
public:
    RefCounted() noexcept : m_refCount(0) {}
    // A copy is a new object: it starts unshared.
    RefCounted(const RefCounted&) noexcept : m_refCount(0) {}
    // Assignment copies the contents of the derived object, never the count.
    RefCounted& operator=(const RefCounted&) noexcept { return *this; }
    virtual ~RefCounted() {}

    void addRef() const noexcept { m_refCount.fetch_add(1, std::memory_order_seq_cst); }
    void release() const noexcept
    {
        if (m_refCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
            delete this;
    }
    int refCount() const noexcept { return m_refCount.load(std::memory_order_seq_cst); }

private:
    mutable std::atomic<int> m_refCount;
};

template <>
class RefCounted<SingleThreadedLocks> {
public:
    RefCounted() noexcept : m_refCount(0) {}
    RefCounted(const RefCounted&) noexcept : m_refCount(0) {}
    RefCounted& operator=(const RefCounted&) noexcept { return *this; }
    virtual ~RefCounted() {}

    void addRef() const noexcept { ++m_refCount; }
    void release() const noexcept
    {
        if (m_refCount-- == 1)
            delete this;
    }
    int refCount() const noexcept { return m_refCount; }

private:
    mutable int m_refCount;
};

} // namespace Ombri
