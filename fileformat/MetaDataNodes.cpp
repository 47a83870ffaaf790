/*
 * Copies metadata between a file's node tree and the document's sections, one recursive function
 * for each direction. At each level both handle the child containers first and the values after
 * them. When loading, every section is detached before it is written, so other holders of the same
 * metadata keep theirs unchanged.
 */
#include "fileformat/MetaDataNodes.h"

#include <QVariantList>

namespace Ombri {
namespace Document {
namespace FileFormat {

void NodeContainerToMetaData(shared_ptr<MetaData>& metadata, const PContainerNode& root)
{
    if (metadata.isNull())
        return;
    metadata.ExclusiveData();
    // Taken by reference and after the tree is detached, so that detaching the section replaces
    // the pointer inside this tree; a copied pointer would receive the values and the tree would
    // not.
    MetaDataSection::ptr_t& section = metadata->rwGetSection("/");
    section.ExclusiveData();
    NodeContainerToMetaDataSection(*section, root);
}

void NodeContainerToMetaDataSection(MetaDataSection& section, const PContainerNode& container)
{
    if (container.IsEmpty())
        return;
    for (int i = 0; i < container.SubContainerCount(); ++i) {
        const PContainerNode sub = container.GetSubContainer(i);
        if (sub.Name().isEmpty())
            continue;
        MetaDataSection::ptr_t& child = section.rwGetSection(sub.Name().constData());
        if (child.isNull())
            continue;
        child.ExclusiveData();
        NodeContainerToMetaDataSection(*child, sub);
    }
    for (int i = 0; i < container.DataNodeCount(); ++i) {
        const PDataNode node = container.GetDataNode(i);
        const std::vector<QVariant>& values = node.Values();
        QVariant value;
        if (values.size() == 1) {
            value = values.front();
        } else if (values.size() > 1) {
            QVariantList list;
            list.reserve(static_cast<int>(values.size()));
            for (const QVariant& v : values)
                list.append(v);
            // Three values 8, 8, 8 become one list, which saving splits into three values again.
            value = list;
        }
        section.SetValue(node.Name().constData(), value);
    }
}

void MetaDataSectionToNodeContainer(PContainerNode& container, const shared_ptr<MetaDataSection>& section)
{
    if (section.isNull())
        return;
    for (const MetaDataSection::ptr_t& child : section->children()) {
        PContainerNode sub;
        sub.SetName(child->name());
        // The sub-container is filled before it is added, so the result does not depend on whether
        // AddNode copies it.
        MetaDataSectionToNodeContainer(sub, child);
        container.AddNode(sub);
    }
    for (const auto& nameValue : section->values()) {
        PDataNode node;
        node.SetName(nameValue.first);
        const QVariant& value = nameValue.second;
        // A list of one element writes a single value, so loading it again gives the bare value
        // and not a list. An empty list writes a node without values.
        if (value.userType() == QMetaType::QVariantList) {
            for (const QVariant& element : value.toList())
                node.AddValue(element);
        } else {
            node.AddValue(value);
        }
        container.AddNode(node);
    }
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
