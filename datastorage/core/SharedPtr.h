/*
 * Owns its pointee through the count inside the object: constructors and copies call addRef, while
 * destruction and replacement call release. The constness of the pointer itself selects the access
 * path, so even a mere read through a non-const SharedPtr goes through detach and may clone. T has
 * to offer addRef, release and refCount.
 */
#pragma once
// Copy-on-write pointer. Const access reads the shared object; non-const access
// first detaches: an object held by two or more pointers is cloned once, the clone
// is kept (count 1) and the shared original loses this pointer's reference.

#include <cstddef>
#include <utility>

namespace Ombri {

// A policy's clone must return a new object that nobody has referenced yet, since detach adds the
// first reference. This one constructs exactly a T, so a class derived from T needs its own policy
// to keep its derived part.
struct CloneViaCopyConstructor {
    template <class T>
    static T* clone(const T& source) { return new T(source); }
};

template <class T, class ClonePolicy = CloneViaCopyConstructor>
class SharedPtr {
public:
    SharedPtr() noexcept : m_ptr(nullptr) {}
    SharedPtr(std::nullptr_t) noexcept : m_ptr(nullptr) {}
    SharedPtr(T* p) noexcept : m_ptr(p)
    {
        if (m_ptr)
            m_ptr->addRef();
    }
    SharedPtr(const SharedPtr& o) noexcept : m_ptr(o.m_ptr)
    {
        if (m_ptr)
            m_ptr->addRef();
    }
    // The reference changes hands, so the count stays as it was.
    SharedPtr(SharedPtr&& o) noexcept : m_ptr(o.m_ptr) { o.m_ptr = nullptr; }
    ~SharedPtr()
    {
        if (m_ptr)
            m_ptr->release();
    }

    SharedPtr& operator=(T* p) noexcept
    {
        // Taking the new reference first keeps self-assignment alive: a count of 1 goes to 2 and
        // back to 1, not through 0.
        if (p)
            p->addRef();
        T* old = m_ptr;
        m_ptr = p;
        if (old)
            old->release();
        return *this;
    }
    SharedPtr& operator=(const SharedPtr& o) noexcept { return *this = o.m_ptr; }
    SharedPtr& operator=(SharedPtr&& o) noexcept
    {
        if (this != &o) {
            T* old = m_ptr;
            m_ptr = o.m_ptr;
            o.m_ptr = nullptr;
            if (old)
                old->release();
        }
        return *this;
    }

    void reset() noexcept { *this = static_cast<T*>(nullptr); }

    // Read access never clones.
    const T* constData() const noexcept { return m_ptr; }
    const T* data() const noexcept { return m_ptr; }
    const T* operator->() const noexcept { return m_ptr; }
    const T& operator*() const noexcept { return *m_ptr; }

    // Write access detaches first.
    T* data()
    {
        detach();
        return m_ptr;
    }
    T* operator->()
    {
        detach();
        return m_ptr;
    }
    T& operator*()
    {
        detach();
        return *m_ptr;
    }

    void detach()
    {
        // With a count of 2, the clone ends at 1 and the original at 1; null or a count of 1
        // changes nothing. Pointers obtained before a detach still refer to the original.
        if (m_ptr && m_ptr->refCount() >= 2) {
            T* copy = ClonePolicy::clone(*m_ptr);
            copy->addRef();
            T* old = m_ptr;
            m_ptr = copy;
            old->release();
        }
    }

    explicit operator bool() const noexcept { return m_ptr != nullptr; }
    bool isNull() const noexcept { return m_ptr == nullptr; }

    // Compares identity, not contents: a clone is unequal to its original.
    friend bool operator==(const SharedPtr& a, const SharedPtr& b) noexcept { return a.m_ptr == b.m_ptr; }
    friend bool operator!=(const SharedPtr& a, const SharedPtr& b) noexcept { return a.m_ptr != b.m_ptr; }

private:
    T* m_ptr;
};

} // namespace Ombri
