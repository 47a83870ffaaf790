#include "fileformat/HuffmanNode.h"

#include <algorithm>
#include <map>
#include <memory>

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

// Symbols of the JPEG-style tables are bytes: no valid table has more.
constexpr int kMaxSymbols = 256;
constexpr int kMaxCodeLength = 16;

} // namespace

HuffmanNode::~HuffmanNode()
{
    delete child0;
    delete child1;
}

HuffmanNode* HuffmanNode::AddNode(HuffmanNode*& slot, unsigned int depth, unsigned short value)
{
    // r counts the levels still to go below the node in the current slot.
    HuffmanNode** current = &slot;
    long r = static_cast<long>(depth) - 1;
    for (;;) {
        if (!*current)
            *current = new HuffmanNode;
        else if (!(*current)->child0)
            return nullptr;  // a leaf: nothing goes below it
        HuffmanNode* node = *current;
        if (r == -1) {
            node->value = value;
            return node;
        }
        if (HuffmanNode* placed = AddNode(node->child0, static_cast<unsigned int>(r), value))
            return placed;
        current = &node->child1;
        --r;
    }
}

HuffmanNode* HuffmanNode::BuildTree(const unsigned char* counts, const unsigned char* values)
{
    int total = 0;
    for (int i = 0; i < kMaxCodeLength; ++i)
        total += counts[i];
    if (total == 0 || total > kMaxSymbols)
        return nullptr;

    HuffmanNode* root = nullptr;
    int next = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length) {
        for (int k = 0; k < counts[length - 1]; ++k) {
            if (!AddNode(root, static_cast<unsigned int>(length), values[next++])) {
                delete root;
                return nullptr;
            }
        }
    }
    return root;
}

HuffmanNode* HuffmanNode::BuildTree(const std::vector<unsigned short>& codes)
{
    // code value -> (length, symbol); a later pair with the same value replaces
    // an earlier one.
    std::map<unsigned short, std::pair<int, unsigned short>> byCode;
    const size_t pairs = std::min<size_t>(codes.size() / 2, 65536);  // the symbol is 16 bits
    for (size_t i = 0; i < pairs; ++i) {
        const int length = codes[2 * i];
        if (length < 1 || length > kMaxCodeLength)
            continue;
        byCode[codes[2 * i + 1]] = {length, static_cast<unsigned short>(i)};
    }

    auto root = std::make_unique<HuffmanNode>();
    for (const auto& entry : byCode) {
        const unsigned code = entry.first;
        const int length = entry.second.first;
        HuffmanNode* node = root.get();
        for (int bit = 15; bit > 15 - length; --bit) {
            HuffmanNode*& next = (code >> bit) & 1 ? node->child1 : node->child0;
            if (!next)
                next = new HuffmanNode;
            node = next;
        }
        node->value = entry.second.second;
    }
    return root.release();
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
