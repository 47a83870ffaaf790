/*
 * Keeps a tree of named sections and values that is shared between copies and split only where it
 * is written. A path is trimmed once at the public entry, then walked recursively one segment at a
 * time. Reads follow shared children as they are, while writes make each section on the way
 * exclusive from the root down. MetaData handles paths that name the root; a section by itself
 * treats them as not found or invalid. Failed lookups return a reference to one shared null
 * pointer, so callers test isNull.
 */
#include "document/MetaData.h"

#include <QtGlobal>

#include <cctype>
#include <cstring>

namespace Ombri {
namespace Document {

namespace {

// Null, empty and strings such as " / " all name the root. The cast is needed because isspace is
// undefined for negative char values.
bool isRootPath(const char* path)
{
    if (!path)
        return true;
    for (const char* p = path; *p; ++p)
        if (*p != '/' && !std::isspace(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

// Comparing lengths first stops a prefix from matching: "Exif" is not "ExifData". As n bounds the
// comparison, b may point into the middle of a longer path.
bool sameName(const QByteArray& a, const char* b, std::size_t n)
{
    return static_cast<std::size_t>(a.size()) == n && qstrnicmp(a.constData(), b, static_cast<uint>(n)) == 0;
}

} // namespace

bool GetNativeSecName(const char* path, char* out, std::size_t capacity)
{
    if (capacity == 0)
        return false;
    // Set before anything can fail, so a path that is too long leaves an empty string behind.
    out[0] = 0;
    if (!path)
        return true;
    const char* b = path;
    while (*b && (*b == '/' || std::isspace(static_cast<unsigned char>(*b))))
        ++b;
    const char* e = b + std::strlen(b);
    // The e > b test stops at the start when the path was nothing but separators. Inner slashes
    // survive: "/A//B/" becomes "A//B", and the empty segment is refused later by the walk.
    while (e > b && (e[-1] == '/' || std::isspace(static_cast<unsigned char>(e[-1]))))
        --e;
    const std::size_t n = static_cast<std::size_t>(e - b);
    if (n + 1 > capacity)
        return false;
    std::memcpy(out, b, n);
    out[n] = 0;
    return true;
}

// ---------------------------------------------------------------------------

MetaDataSection::MetaDataSection() { setObjectName(QStringLiteral("MetaDataSection")); }

// The name is what follows the last slash: "/Exif/GPS" gives "GPS". A path without a slash yields
// an empty name.
MetaDataSection::MetaDataSection(const char* path) : m_path(path)
{
    const int slash = m_path.lastIndexOf('/');
    m_name = slash >= 0 ? m_path.mid(slash + 1) : QByteArray();
    setObjectName(QStringLiteral("MetaDataSection"));
}

// The children vector is copied as pointers, so both copies refer to the same child sections until
// a write detaches one.
MetaDataSection::MetaDataSection(const MetaDataSection& o)
    : Scriptable(o), m_path(o.m_path), m_name(o.m_name), m_values(o.m_values), m_children(o.m_children)
{
}

MetaDataSection::ptr_t& MetaDataSection::NullSection()
{
    // Allocated once and never freed, so references to it stay valid even during static
    // destruction. Callers must not assign through it, since all failed lookups share it.
    static ptr_t* const null = new ptr_t();
    return *null;
}

bool MetaDataSection::IsExistSection(const char* path) const { return !GetSection(path).isNull(); }

// The reference points into a children vector, so it lasts only until sections are added to or
// removed from that vector.
const MetaDataSection::ptr_t& MetaDataSection::GetSection(const char* path) const
{
    char buf[kMaxSectionPath];
    if (!GetNativeSecName(path, buf, sizeof buf)) {
        qCritical("Invalid section path '%s'\n", path);
        return NullSection();
    }
    if (!*buf)
        return NullSection();
    return _getSection(buf);
}

// For "A/B" the first segment has n = 1; the matching child continues with "B". The first match
// decides, without trying later siblings.
const MetaDataSection::ptr_t& MetaDataSection::_getSection(const char* path) const
{
    const char* slash = std::strchr(path, '/');
    const std::size_t n = slash ? static_cast<std::size_t>(slash - path) : std::strlen(path);
    if (n == 0) {
        qCritical("Invalid section path '%s'\n", path);
        return NullSection();
    }
    for (const ptr_t& child : m_children) {
        if (sameName(child->m_name, path, n))
            return slash ? child->_getSection(slash + 1) : child;
    }
    return NullSection();
}

// Creates the missing sections along the path, so null comes back only for an invalid path.
MetaDataSection::ptr_t& MetaDataSection::rwGetSection(const char* path)
{
    char buf[kMaxSectionPath];
    if (!GetNativeSecName(path, buf, sizeof buf) || !*buf) {
        qCritical("Invalid subsection path: '%s'\n", path ? path : "");
        return NullSection();
    }
    ptr_t& found = _rwGetSection(buf, path);
    if (found.isNull())
        qCritical("Invalid subsection path: '%s'\n", path);
    return found;
}

MetaDataSection::ptr_t& MetaDataSection::_rwGetSection(const char* path, const char* whole)
{
    const char* slash = std::strchr(path, '/');
    const std::size_t n = slash ? static_cast<std::size_t>(slash - path) : std::strlen(path);
    if (n == 0) {
        qCritical("Invalid section path '%s'\n", path);
        return NullSection();
    }
    ptr_t* target = nullptr;
    for (ptr_t& child : m_children) {
        if (sameName(child->m_name, path, n)) {
            // Detached before descending; otherwise the write would also show up in other trees
            // sharing this child.
            child.ExclusiveData();
            target = &child;
            break;
        }
    }
    if (!target) {
        // The segment is copied by length because path is not terminated there. Under "/Exif", the
        // segment "GPS" gives "/Exif/GPS".
        const QByteArray childPath = m_path + '/' + QByteArray(path, static_cast<int>(n));
        m_children.emplace_back(new MetaDataSection(childPath.constData()));
        // Taken after the insertion, since a growing vector moves its elements and would
        // invalidate an earlier pointer.
        target = &m_children.back();
    }
    return slash ? (*target)->_rwGetSection(slash + 1, whole) : *target;
}

bool MetaDataSection::DeleteSection(const char* path)
{
    char buf[kMaxSectionPath];
    if (!GetNativeSecName(path, buf, sizeof buf) || !*buf) {
        qCritical("Invalid subsection path: '%s'\n", path ? path : "");
        return false;
    }
    return _deleteSections(buf);
}

bool MetaDataSection::_deleteSections(const char* path)
{
    const char* slash = std::strchr(path, '/');
    const std::size_t n = slash ? static_cast<std::size_t>(slash - path) : std::strlen(path);
    if (n == 0) {
        qCritical("Invalid section path '%s'\n", path);
        return false;
    }
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (!sameName((*it)->m_name, path, n))
            continue;
        if (!slash) {
            // Only this tree's pointer goes; another tree sharing the section keeps it. The
            // iterator is invalid afterwards, hence the immediate return.
            m_children.erase(it);
            return true;
        }
        it->ExclusiveData();
        return (*it)->_deleteSections(slash + 1);
    }
    return false;
}

bool MetaDataSection::IsExistValue(const char* name) const
{
    const std::size_t n = name ? std::strlen(name) : 0;
    for (const auto& v : m_values)
        if (sameName(v.first, name, n))
            return true;
    return false;
}

// An invalid QVariant is also what a stored invalid value looks like; IsExistValue tells the two
// apart.
QVariant MetaDataSection::GetValue(const char* name) const
{
    const std::size_t n = name ? std::strlen(name) : 0;
    for (const auto& v : m_values)
        if (sameName(v.first, name, n))
            return v.second;
    return QVariant();
}

// The result tells replaced (true) from added (false); false is not a failure. A replaced value
// keeps its position and the original spelling of its name.
bool MetaDataSection::SetValue(const char* name, const QVariant& value)
{
    const std::size_t n = name ? std::strlen(name) : 0;
    for (auto& v : m_values) {
        if (sameName(v.first, name, n)) {
            v.second = value;
            return true;
        }
    }
    m_values.emplace_back(QByteArray(name ? name : ""), value);
    return false;
}

bool MetaDataSection::RemoveValue(const char* name)
{
    const std::size_t n = name ? std::strlen(name) : 0;
    for (auto it = m_values.begin(); it != m_values.end(); ++it) {
        if (sameName(it->first, name, n)) {
            m_values.erase(it);
            return true;
        }
    }
    return false;
}

void MetaDataSection::FindByValueName(const char* name, std::vector<QString>& out, bool all) const
{
    out.clear();
    if (!name || !*name)
        return;
    _findByValueName(name, out, all);
}

// True means stop searching, not found: with all set, the walk covers the whole tree and returns
// false. A section is reported before its children, and a hit in the root adds an empty path.
bool MetaDataSection::_findByValueName(const char* name, std::vector<QString>& out, bool all) const
{
    if (IsExistValue(name)) {
        out.push_back(QString::fromLatin1(m_path));
        if (!all)
            return true;
    }
    for (const ptr_t& child : m_children)
        if (child->_findByValueName(name, out, all))
            return true;
    return false;
}

// ---------------------------------------------------------------------------

MetaData::MetaData() : m_root(new MetaDataSection()) { setObjectName(QStringLiteral("MetaData")); }

MetaData::MetaData(const MetaData& o) : Scriptable(o), m_root(o.m_root) {}

bool MetaData::IsExistSection(const char* path) const
{
    return isRootPath(path) || m_root->IsExistSection(path);
}

const MetaDataSection::ptr_t& MetaData::GetSection(const char* path) const
{
    return isRootPath(path) ? m_root : m_root->GetSection(path);
}

MetaDataSection::ptr_t& MetaData::rwGetSection(const char* path)
{
    // The root is detached even when it is itself the result, because the caller may write through
    // the returned pointer.
    m_root.ExclusiveData();
    return isRootPath(path) ? m_root : m_root->rwGetSection(path);
}

bool MetaData::DeleteSection(const char* path)
{
    // The root cannot be deleted; refusing before ExclusiveData avoids a needless copy.
    if (isRootPath(path))
        return false;
    m_root.ExclusiveData();
    return m_root->DeleteSection(path);
}

void MetaData::FindByValueName(const char* name, std::vector<QString>& out, bool all) const
{
    m_root->FindByValueName(name, out, all);
}

} // namespace Document
} // namespace Ombri
