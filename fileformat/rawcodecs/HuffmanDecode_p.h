#pragma once
// One symbol of a Huffman code through the lookup table of HuffmanTree, with the
// result of walking the tree bit by bit: a path that reaches a missing child
// uses the bit that leads there and gives symbol 0.

#include "fileformat/HuffmanTree.h"
#include "fileformat/rawcodecs/MsbBitReader_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

// `tree` must have been built (a decoder refuses tables that make no tree).
inline unsigned DecodeSymbol(MsbBitReader& bits, const HuffmanTree& tree)
{
    bits.Fill(24);
    const HuffmanTableEntry* e = tree.Node(static_cast<int>(bits.Peek(8)));
    if (e->deadEnd) {
        bits.Skip(e->length + 1);
        return 0;
    }
    if (e->length) {
        bits.Skip(e->length);
        return e->symbol;
    }
    // Eight bits reach no leaf yet (or one at exactly eight bits): on bit by bit.
    bits.Skip(8);
    const HuffmanNode* node = e->node;
    while (!node->isLeaf()) {
        node = node->child(static_cast<int>(bits.Get(1)));
        if (!node)
            return 0;
    }
    return node->value;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
