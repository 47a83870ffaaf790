#pragma once
// A container node of a file's own metadata tree (a directory, a block): a name,
// named attributes, data nodes and sub-containers, each list in order. The class
// is a handle: copies share one node. Lookups that find nothing return a new
// empty node that belongs to nobody, so a caller tells a found node by IsEmpty.

#include "fileformat/PDataNode.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class PContainerNode {
public:
    // A new container without name, attributes or children.
    PContainerNode();

    const QByteArray& Name() const { return m_data->name; }
    void SetName(const QByteArray& name) { m_data->name = name; }

    void SetAttribute(const QByteArray& key, const QVariant& value);
    QVariant GetAttribute(const QByteArray& key) const;
    const QMap<QByteArray, QVariant>& Attributes() const { return m_data->attributes; }

    // Removes the first child of the same name (exact bytes), then appends the
    // given handle: the node is shared, not copied.
    void AddNode(const PContainerNode& node);
    void AddNode(const PDataNode& node);

    PContainerNode GetSubContainer(const QByteArray& name) const;
    PContainerNode GetSubContainer(int index) const;
    // Follows sub-container names separated by "/" (leading "/" ignored); a
    // missing step gives an empty container and the walk goes on from it.
    PContainerNode FindContainer(const QByteArray& path) const;

    PDataNode GetDataNode(const QByteArray& name) const;
    // The first data node whose attribute `key` equals `value` (an absent
    // attribute reads as an invalid QVariant).
    PDataNode GetDataNode(const QByteArray& key, const QVariant& value) const;
    PDataNode GetDataNode(int index) const;

    int SubContainerCount() const { return static_cast<int>(m_data->containers.size()); }
    int DataNodeCount() const { return static_cast<int>(m_data->nodes.size()); }

    // No attributes, no data nodes and no sub-containers.
    bool IsEmpty() const;
    bool SameNode(const PContainerNode& o) const { return m_data == o.m_data; }

private:
    struct Data {
        QMap<QByteArray, QVariant> attributes;
        QByteArray name;
        std::vector<PDataNode> nodes;
        std::vector<PContainerNode> containers;
    };
    std::shared_ptr<Data> m_data;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
