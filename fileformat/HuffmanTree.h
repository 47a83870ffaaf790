#pragma once
// A Huffman decoding tree with a 256-entry lookup table indexed by the next
// eight input bits, so that a code of up to seven bits decodes with one lookup.
// Copies of a HuffmanTree share one table and the node tree behind it; a rebuild
// gives the tree a new table and leaves the old one to the copies that hold it.

#include <memory>

#include "fileformat/HuffmanNode.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

// One entry of the lookup table.
struct HuffmanTableEntry {
    // The node the entry's bits reach: a leaf when `length` is not 0; after eight
    // bits without a leaf the node to go on from bit by bit. Null in an empty
    // table (never built, or built from invalid tables): a decoder must not
    // follow it.
    const HuffmanNode* node = nullptr;
    unsigned char length = 0;  // bits that reach a leaf, 1 to 7; 0 when eight do not
    unsigned char symbol = 0;  // low eight bits of the leaf's value when length is not 0
    // An incomplete code: bit `length` + 1 of the entry leads to a missing child.
    // `node`, `length` and `symbol` then describe the inner node before that bit
    // (length may be 0: the root). Decoders that read such a path as symbol 0
    // consume `length` + 1 bits; the others stop where `length` says.
    bool deadEnd = false;
};

// The table and the node tree its entries point into.
struct HuffmanTreeData {
    HuffmanTableEntry entries[256];
    std::unique_ptr<HuffmanNode> root;
};

class HuffmanTree {
public:
    // An empty tree: every entry without node, length and symbol 0.
    HuffmanTree();

    // Builds the node tree for JPEG-style tables (see HuffmanNode::BuildTree)
    // and a new table for it; invalid tables give an all-zero table.
    void BuildTree(const unsigned char* counts, const unsigned char* values);
    // Builds the node tree for explicit codes (see HuffmanNode::BuildTree) and a
    // new table for it.
    void BuildTree(const std::vector<unsigned short>& codes);

    // Entry `index` (0 to 255; other values are taken modulo 256).
    const HuffmanTableEntry* Node(int index) const { return &m_data->entries[index & 0xFF]; }
    // The root of the node tree, null when there is none.
    const HuffmanNode* Root() const { return m_data->root.get(); }

private:
    void setRoot(HuffmanNode* root);

    std::shared_ptr<const HuffmanTreeData> m_data;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
