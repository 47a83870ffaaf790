#pragma once
// Intrusive pointer holding one reference to an object that counts its own
// references (a RefCounted class, or a TileDescriptor with its own release rule).
// The pointee must offer addRef() and release().

#include <cstddef>
#include <utility>

namespace Ombri {

template <class T>
class SmartPtr {
public:
    SmartPtr() noexcept : m_ptr(nullptr) {}
    SmartPtr(std::nullptr_t) noexcept : m_ptr(nullptr) {}
    SmartPtr(T* p) noexcept : m_ptr(p)
    {
        if (m_ptr)
            m_ptr->addRef();
    }
    SmartPtr(const SmartPtr& o) noexcept : m_ptr(o.m_ptr)
    {
        if (m_ptr)
            m_ptr->addRef();
    }
    template <class U>
    SmartPtr(const SmartPtr<U>& o) noexcept : m_ptr(o.get())
    {
        if (m_ptr)
            m_ptr->addRef();
    }
    SmartPtr(SmartPtr&& o) noexcept : m_ptr(o.m_ptr) { o.m_ptr = nullptr; }
    ~SmartPtr()
    {
        if (m_ptr)
            m_ptr->release();
    }

    // The new object gains its reference before the old one loses its own, so
    // self-assignment and assignment from an object owned by the old one are safe.
    SmartPtr& operator=(T* p) noexcept
    {
        if (p)
            p->addRef();
        T* old = m_ptr;
        m_ptr = p;
        if (old)
            old->release();
        return *this;
    }
    SmartPtr& operator=(const SmartPtr& o) noexcept { return *this = o.m_ptr; }
    SmartPtr& operator=(SmartPtr&& o) noexcept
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

    // A pointer holding a reference the caller already took (by addRefs, for
    // many holders at once); no reference is added.
    static SmartPtr adopt(T* p) noexcept
    {
        SmartPtr s;
        s.m_ptr = p;
        return s;
    }
    // Gives up the pointer without releasing its reference, which passes to the
    // caller; the pointer is null afterwards.
    T* take() noexcept
    {
        T* p = m_ptr;
        m_ptr = nullptr;
        return p;
    }

    void reset() noexcept { *this = static_cast<T*>(nullptr); }
    void swap(SmartPtr& o) noexcept { std::swap(m_ptr, o.m_ptr); }

    T* get() const noexcept { return m_ptr; }
    T* operator->() const noexcept { return m_ptr; }
    T& operator*() const noexcept { return *m_ptr; }
    explicit operator bool() const noexcept { return m_ptr != nullptr; }
    bool isNull() const noexcept { return m_ptr == nullptr; }

    friend bool operator==(const SmartPtr& a, const SmartPtr& b) noexcept { return a.m_ptr == b.m_ptr; }
    friend bool operator!=(const SmartPtr& a, const SmartPtr& b) noexcept { return a.m_ptr != b.m_ptr; }
    friend bool operator==(const SmartPtr& a, const T* b) noexcept { return a.m_ptr == b; }
    friend bool operator!=(const SmartPtr& a, const T* b) noexcept { return a.m_ptr != b; }

private:
    T* m_ptr;
};

} // namespace Ombri
