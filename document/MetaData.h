#pragma once
// The metadata tree of a document state: a root section and path operations on
// it. Copies share the root; a write through either copy detaches the path first.

#include "document/MetaDataSection.h"

namespace Ombri {
namespace Document {

class MetaData : public Scriptable {
    Q_OBJECT
public:
    MetaData();
    MetaData(const MetaData& o);
    Scriptable* Clone() const override { return new MetaData(*this); }

    bool IsExistSection(const char* path) const;
    const MetaDataSection::ptr_t& GetSection(const char* path) const;
    MetaDataSection::ptr_t& rwGetSection(const char* path);
    bool DeleteSection(const char* path);
    void FindByValueName(const char* name, std::vector<QString>& out, bool all) const;

    const MetaDataSection::ptr_t& root() const { return m_root; }

private:
    MetaDataSection::ptr_t m_root;
};

} // namespace Document
} // namespace Ombri
