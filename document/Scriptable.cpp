#include "document/Scriptable.h"

#include <cstdlib>

namespace Ombri {
namespace Document {

Scriptable::sBuffer::sBuffer(std::size_t size) : m_data(std::calloc(size ? size : 1, 1)), m_size(size) {}

Scriptable::sBuffer::~sBuffer() { std::free(m_data); }

Scriptable::Scriptable() : QObject(nullptr) {}

Scriptable::Scriptable(const Scriptable& o) : QObject(o.parent()), RefCounted<MultiThreadedLocks>()
{
    setObjectName(o.objectName());
}

Scriptable::~Scriptable() = default;

void* Scriptable::MakePropertyUI(const void*) const { return nullptr; }

void BaseScriptablePtr::ExclusiveData()
{
    // A plain read of the count: a pointer that sees its object shared clones even
    // when another owner lets go at the same moment, which costs a copy, never a fault.
    if (!m_obj || m_obj->refCount() < 2)
        return;
    Scriptable* copy = m_obj->Clone();
    copy->addRef();
    Scriptable* old = m_obj;
    m_obj = copy;
    old->release();
}

} // namespace Document
} // namespace Ombri
