#pragma once
// A data node of a file's own metadata tree: a name, named attributes (such as a
// directory entry's tag number, field type and count) and an ordered list of
// values. The class is a handle: copies share one node, so a change through one
// copy is seen through every copy.

#include <QByteArray>
#include <QMap>
#include <QVariant>

#include <memory>
#include <vector>

namespace Ombri {
namespace Document {
namespace FileFormat {

class PDataNode {
public:
    // A new node without name, attributes or values.
    PDataNode();
    // A new node with that name and that one value.
    PDataNode(const QByteArray& name, const QVariant& value);

    const QByteArray& Name() const { return m_data->name; }
    void SetName(const QByteArray& name) { m_data->name = name; }

    // Replaces an existing attribute of that key.
    void SetAttribute(const QByteArray& key, const QVariant& value);
    // An invalid QVariant when the key is absent.
    QVariant GetAttribute(const QByteArray& key) const;
    const QMap<QByteArray, QVariant>& Attributes() const { return m_data->attributes; }

    // Replaces all values by this one.
    void SetValue(const QVariant& value);
    void AddValue(const QVariant& value);
    // Value number `index` from 0; an invalid QVariant outside the list.
    QVariant GetValue(int index) const;
    int ValueCount() const { return static_cast<int>(m_data->values.size()); }
    const std::vector<QVariant>& Values() const { return m_data->values; }

    // No attributes and no values (a lookup that found nothing gives such a node).
    bool IsEmpty() const { return m_data->attributes.isEmpty() && m_data->values.empty(); }
    // Whether both handles refer to the same node.
    bool SameNode(const PDataNode& o) const { return m_data == o.m_data; }

private:
    struct Data {
        QMap<QByteArray, QVariant> attributes;
        QByteArray name;
        std::vector<QVariant> values;
    };
    std::shared_ptr<Data> m_data;
};

// Byte `index` of value 0 of the node taken as bytes (QVariant::toByteArray), as
// an unsigned number; 0 when the index lies outside those bytes. Never fails.
unsigned GetDataNodeByte(const PDataNode& node, int index);

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
