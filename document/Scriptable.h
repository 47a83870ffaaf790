#pragma once
// The base of every document object and the copy-on-write pointer that shares
// them. A document object held by two or more pointers is immutable; a writer
// first calls ExclusiveData on its pointer, which clones a shared object once.
// Reading through a pointer never copies.

#include <QObject>
#include <QString>

#include <cstddef>
#include <map>

#include "datastorage/core/RefCounted.h"
#include "datastorage/core/SmartPtr.h"

namespace Ombri {
namespace DataStorage {
class PixelPlane;
}

namespace Document {

class Scriptable : public QObject, public RefCounted<MultiThreadedLocks> {
    Q_OBJECT
public:
    // A reference-counted block of raw memory, released with free().
    class sBuffer : public RefCounted<MultiThreadedLocks> {
    public:
        explicit sBuffer(std::size_t size);
        ~sBuffer() override;
        sBuffer(const sBuffer&) = delete;
        sBuffer& operator=(const sBuffer&) = delete;
        void* data() const { return m_data; }
        std::size_t size() const { return m_size; }

    private:
        void* m_data;
        std::size_t m_size;
    };

    // Named scratch objects of one owner of temporary work: a name always yields
    // the same entry for the life of the pool; the pool releases them all at the end.
    template <class Plane>
    class tBufferMgr {
    public:
        using Map = std::map<QString, SmartPtr<RefCounted<MultiThreadedLocks>>>;
        tBufferMgr() = default;
        tBufferMgr(const tBufferMgr&) = delete;
        tBufferMgr& operator=(const tBufferMgr&) = delete;

        // The entry of that name, created empty on first request.
        SmartPtr<RefCounted<MultiThreadedLocks>>& buffer(const QString& name) { return m_buffers[name]; }
        SmartPtr<RefCounted<MultiThreadedLocks>>& plane(const QString& name) { return m_planes[name]; }
        SmartPtr<RefCounted<MultiThreadedLocks>>& cache(const QString& name) { return m_caches[name]; }
        std::size_t cacheCount() const { return m_caches.size(); }

    private:
        Map m_buffers;
        Map m_planes;
        Map m_caches;
    };
    using BufferMgr = tBufferMgr<DataStorage::PixelPlane>;

    Scriptable();
    // Copies the object name and takes the source's parent; the count starts at 0.
    Scriptable(const Scriptable& o);
    ~Scriptable() override;

    // A new object of the same most-derived class, count 0; the caller owns it.
    virtual Scriptable* Clone() const = 0;
    // The property panel of the object, or null.
    virtual void* MakePropertyUI(const void* context) const;

    Scriptable& operator=(const Scriptable&) = delete;
};

// Holds one reference to a document object (or null).
class BaseScriptablePtr {
public:
    BaseScriptablePtr() noexcept : m_obj(nullptr) {}
    explicit BaseScriptablePtr(Scriptable* p) noexcept : m_obj(p)
    {
        if (m_obj)
            m_obj->addRef();
    }
    BaseScriptablePtr(const BaseScriptablePtr& o) noexcept : BaseScriptablePtr(o.m_obj) {}
    BaseScriptablePtr(BaseScriptablePtr&& o) noexcept : m_obj(o.m_obj) { o.m_obj = nullptr; }
    ~BaseScriptablePtr()
    {
        if (m_obj)
            m_obj->release();
    }
    BaseScriptablePtr& operator=(const BaseScriptablePtr& o) noexcept
    {
        assign(o.m_obj);
        return *this;
    }
    BaseScriptablePtr& operator=(BaseScriptablePtr&& o) noexcept
    {
        if (this != &o) {
            Scriptable* old = m_obj;
            m_obj = o.m_obj;
            o.m_obj = nullptr;
            if (old)
                old->release();
        }
        return *this;
    }

    // Makes the held object belong to this pointer alone: a shared object is
    // replaced by its clone. A null pointer, or an object of count 1, stays.
    void ExclusiveData();

    void reset() noexcept { assign(nullptr); }
    bool isNull() const noexcept { return m_obj == nullptr; }
    explicit operator bool() const noexcept { return m_obj != nullptr; }
    Scriptable* object() const noexcept { return m_obj; }

protected:
    void assign(Scriptable* p) noexcept
    {
        if (p)
            p->addRef();
        Scriptable* old = m_obj;
        m_obj = p;
        if (old)
            old->release();
    }

    Scriptable* m_obj;
};

// The typed pointer. Const access gives a const object; non-const access gives
// the object as it is, without detaching (writers call ExclusiveData first).
template <class T>
class shared_ptr : public BaseScriptablePtr {
public:
    shared_ptr() noexcept = default;
    shared_ptr(std::nullptr_t) noexcept {}
    explicit shared_ptr(T* p) noexcept : BaseScriptablePtr(p) {}
    template <class U>
    shared_ptr(const shared_ptr<U>& o) noexcept : BaseScriptablePtr(static_cast<T*>(o.get()))
    {
    }

    shared_ptr& operator=(T* p) noexcept
    {
        assign(p);
        return *this;
    }

    // The object as a T when it is one (for pointers to a base class), else null.
    template <class U>
    shared_ptr<U> cast() const
    {
        return shared_ptr<U>(dynamic_cast<U*>(m_obj));
    }

    const T* get() const noexcept { return static_cast<const T*>(static_cast<const Scriptable*>(m_obj)); }
    T* get() noexcept { return static_cast<T*>(m_obj); }
    const T* operator->() const noexcept { return get(); }
    T* operator->() noexcept { return get(); }
    const T& operator*() const noexcept { return *get(); }
    T& operator*() noexcept { return *get(); }

    friend bool operator==(const shared_ptr& a, const shared_ptr& b) noexcept { return a.m_obj == b.m_obj; }
    friend bool operator!=(const shared_ptr& a, const shared_ptr& b) noexcept { return a.m_obj != b.m_obj; }
};

} // namespace Document
} // namespace Ombri
