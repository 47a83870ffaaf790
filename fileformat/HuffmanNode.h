#pragma once
// A binary Huffman decoding tree that a decoder walks bit by bit, most
// significant bit first: bit 0 leads to child 0, bit 1 to child 1. A node
// without child 0 is a leaf and carries its symbol in `value`.
//
// A node owns its children; deleting the root frees the whole tree. The tree is
// at most 16 levels deep, so the recursive destruction is shallow.

#include <vector>

namespace Ombri {
namespace Document {
namespace FileFormat {

class HuffmanNode {
public:
    HuffmanNode() = default;
    HuffmanNode(const HuffmanNode&) = delete;
    HuffmanNode& operator=(const HuffmanNode&) = delete;
    ~HuffmanNode();

    bool isLeaf() const { return child0 == nullptr; }
    const HuffmanNode* child(int bit) const { return bit ? child1 : child0; }

    // Places a leaf carrying `value` `depth` levels below the node in `slot`
    // (creating that node when the slot is empty) at the first free place in
    // depth-first order, child 0 first: the canonical code assignment. Returns
    // the leaf, or null when that level has no free place.
    static HuffmanNode* AddNode(HuffmanNode*& slot, unsigned int depth, unsigned short value);

    // JPEG-style tables: `counts` holds 16 bytes, the number of codes of each
    // length 1 to 16; `values` the symbols in code order, one byte each (the
    // caller provides as many as the counts add up to, at most 256). Returns the
    // root of a new tree, owned by the caller, or null when the tables are no
    // valid code: more codes of a length than are free, more than 256 symbols in
    // all (symbols are bytes), or no code at all.
    static HuffmanNode* BuildTree(const unsigned char* counts, const unsigned char* values);

    // Explicit codes: pairs (length, code aligned to bit 15); the symbol of a
    // pair is its index. Pairs whose length lies outside 1 to 16 are skipped;
    // of two pairs with the same code value the later one counts. Always returns
    // a root, owned by the caller.
    static HuffmanNode* BuildTree(const std::vector<unsigned short>& codes);

    HuffmanNode* child0 = nullptr;  // owned
    HuffmanNode* child1 = nullptr;  // owned
    unsigned short value = 0;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
