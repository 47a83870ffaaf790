/*
 * Expands a node tree into a table that answers for the next eight input bits at once. Both
 * BuildTree overloads pass their new root to setRoot, which takes ownership, fills a fresh table
 * and replaces m_data only when it is complete.
 */
#include "fileformat/HuffmanTree.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

HuffmanTree::HuffmanTree() : m_data(std::make_shared<HuffmanTreeData>()) {}

void HuffmanTree::BuildTree(const unsigned char* counts, const unsigned char* values)
{
    setRoot(HuffmanNode::BuildTree(counts, values));
}

void HuffmanTree::BuildTree(const std::vector<unsigned short>& codes)
{
    setRoot(HuffmanNode::BuildTree(codes));
}

void HuffmanTree::setRoot(HuffmanNode* built)
{
    auto data = std::make_shared<HuffmanTreeData>();
    data->root.reset(built);
    if (const HuffmanNode* root = data->root.get()) {
        for (int j = 0; j < 256; ++j) {
            const HuffmanNode* node = root;
            int length = 0;
            // Bits are taken from the top of `j`. If code 10 is a leaf with value 5, indexes 128
            // to 191 all stop there with length 2 and symbol 5.
            while (length < 8) {
                const HuffmanNode* next = node->child((j >> (7 - length)) & 1);
                if (!next) {
                    // A leaf ends the walk; an inner node without this child is a
                    // gap in an incomplete code.
                    data->entries[j].deadEnd = !node->isLeaf();
                    break;
                }
                node = next;
                ++length;
            }
            HuffmanTableEntry& e = data->entries[j];
            e.node = node;
            // An eight-bit code also keeps length 0; its entry's node is then the leaf itself.
            if (length < 8) {
                e.length = static_cast<unsigned char>(length);
                e.symbol = static_cast<unsigned char>(node->value & 0xFF);
            }
        }
    }
    m_data = std::move(data);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
