#pragma once
// One section of a document's metadata tree: named values of any QVariant type
// and named child sections, addressed by slash-separated paths relative to it.
// Section and value names compare without regard to ASCII case. A copy owns new
// value lists and shares its children until a write reaches one of them.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

#include "document/Scriptable.h"

namespace Ombri {
namespace Document {

class MetaDataSection : public Scriptable {
    Q_OBJECT
public:
    using ptr_t = shared_ptr<MetaDataSection>;

    MetaDataSection();
    explicit MetaDataSection(const char* path);
    MetaDataSection(const MetaDataSection& o);
    Scriptable* Clone() const override { return new MetaDataSection(*this); }

    bool IsExistSection(const char* path) const;
    const ptr_t& GetSection(const char* path) const;
    ptr_t& rwGetSection(const char* path);
    bool DeleteSection(const char* path);

    bool IsExistValue(const char* name) const;
    QVariant GetValue(const char* name) const;
    bool SetValue(const char* name, const QVariant& value);
    // Removes the value of that name (compared without regard to case); false
    // when there is none. Values of child sections are not touched.
    bool RemoveValue(const char* name);
    void FindByValueName(const char* name, std::vector<QString>& out, bool all) const;

    const QByteArray& path() const { return m_path; }
    const QByteArray& name() const { return m_name; }
    const std::vector<std::pair<QByteArray, QVariant>>& values() const { return m_values; }
    const std::vector<ptr_t>& children() const { return m_children; }

    // The one section pointer that is never set; lookups that find nothing refer to it.
    static ptr_t& NullSection();

private:
    const ptr_t& _getSection(const char* path) const;
    ptr_t& _rwGetSection(const char* path, const char* whole);
    bool _deleteSections(const char* path);
    bool _findByValueName(const char* name, std::vector<QString>& out, bool all) const;

    QByteArray m_path;
    QByteArray m_name;
    std::vector<std::pair<QByteArray, QVariant>> m_values;
    std::vector<ptr_t> m_children;
};

// The path without its leading white space and "/", and without trailing white
// space and "/", copied into `out` (capacity bytes, terminator included).
// Returns false when it does not fit (a path of more than capacity - 1 characters
// after trimming): such a path is invalid. An empty result names the root.
bool GetNativeSecName(const char* path, char* out, std::size_t capacity);

// The size of the normalisation buffer: a path may have at most 4095 characters.
constexpr std::size_t kMaxSectionPath = 4096;

} // namespace Document
} // namespace Ombri
