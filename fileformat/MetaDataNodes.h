#pragma once
// Conversions between a file's own metadata tree (container and data nodes) and
// the document's metadata tree: NodeContainerToMetaData after loading,
// MetaDataSectionToNodeContainer before saving. The conversions know no names:
// sections arise from the container names the readers give.

#include "document/MetaData.h"
#include "fileformat/PContainerNode.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

// Copies the node tree into the metadata tree below its root. `metadata` must
// not be null; it is detached first. Attributes are not carried over.
void NodeContainerToMetaData(shared_ptr<MetaData>& metadata, const PContainerNode& root);

// The recursive step on a section already taken for writing: every sub-container
// becomes a child section (an empty one too), every data node a value (no value:
// an invalid QVariant; one: that value; more: a QVariantList). A sub-container
// with an empty name cannot be a section and is skipped with its contents.
void NodeContainerToMetaDataSection(MetaDataSection& section, const PContainerNode& container);

// Copies a section with its children into `container`: a child section becomes a
// sub-container, a value a data node (a QVariantList value gives one value per
// element). A null section does nothing.
void MetaDataSectionToNodeContainer(PContainerNode& container, const shared_ptr<MetaDataSection>& section);

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
