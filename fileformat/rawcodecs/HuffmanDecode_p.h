#pragma once
// Huffman symbols through a first-level table of up to 12 bits over the node
// tree of HuffmanTree, with the result of walking the tree bit by bit: a path
// that reaches a missing child uses the bit that leads there and gives symbol 0.
// A code longer than the table goes on bit by bit from the node the table's
// bits reach.
//
// HuffmanTree's own 8-bit table serves the TIFF JPEG reader; the raw decoders
// take one symbol per sample and most of their codes are 9 to 12 bits long, so
// they keep this wider one beside the tree.

#include <cstdint>
#include <vector>

#include "fileformat/HuffmanTree.h"
#include "fileformat/rawcodecs/MsbBitReader_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class HuffmanLookup {
public:
    static constexpr int kMaxBits = 12;

    // Builds the table for `tree`, which must have a root; the lookup keeps a
    // copy of the tree (sharing its nodes) for the codes longer than the table.
    void Build(const HuffmanTree& tree)
    {
        m_tree = tree;
        const HuffmanNode* root = m_tree.Root();
        m_bits = depthOf(root);
        m_bits = m_bits > kMaxBits ? kMaxBits : m_bits < 1 ? 1 : m_bits;
        m_entries.assign(size_t(1) << m_bits, 0);
        m_nodes.assign(size_t(1) << m_bits, nullptr);
        fill(root, 0, 0);
    }

    // One symbol. The caller has made at least 16 bits available (the longest
    // code). `Bits` is a reader with Peek, Skip and Take (MsbBitReader,
    // JpegBitReader).
    template <class Bits>
    [[gnu::always_inline]] unsigned Decode(Bits& bits) const
    {
        const unsigned index = bits.Peek(m_bits);
        const uint32_t e = m_entries[index];
        if (!(e & kLonger)) {
            bits.Skip(static_cast<int>(e >> 16));
            return e & 0xFFFF;
        }
        bits.Skip(m_bits);
        const HuffmanNode* node = m_nodes[index];
        while (!node->isLeaf()) {
            node = node->child(static_cast<int>(bits.Take(1)));
            if (!node)
                return 0;
        }
        return node->value;
    }

    // The table's width, and its entry for the first Bits() bits `index`:
    // Longer(entry), or the symbol (Symbol) and the bits it uses (Used).
    int Bits() const { return m_bits; }
    uint32_t Entry(unsigned index) const { return m_entries[index]; }
    static bool Longer(uint32_t entry) { return (entry & kLonger) != 0; }
    static unsigned Symbol(uint32_t entry) { return entry & 0xFFFF; }
    static int Used(uint32_t entry) { return static_cast<int>(entry >> 16); }

private:
    // An entry: the symbol in bits 0 to 15, the bits used in bits 16 to 20, or
    // kLonger with the node to go on from in m_nodes.
    static constexpr uint32_t kLonger = 1u << 31;

    static int depthOf(const HuffmanNode* node)
    {
        if (!node || node->isLeaf())
            return 0;
        const int a = depthOf(node->child(0)), b = depthOf(node->child(1));
        return (a > b ? a : b) + 1;
    }

    void put(unsigned prefix, int depth, uint32_t entry, const HuffmanNode* node)
    {
        const size_t first = size_t(prefix) << (m_bits - depth);
        const size_t n = size_t(1) << (m_bits - depth);
        for (size_t k = 0; k < n; ++k) {
            m_entries[first + k] = entry;
            m_nodes[first + k] = node;
        }
    }

    // Fills the entries whose first `depth` bits are `prefix`, where those bits
    // lead to `node`.
    void fill(const HuffmanNode* node, unsigned prefix, int depth)
    {
        if (node->isLeaf()) {
            put(prefix, depth, uint32_t(node->value) | uint32_t(depth) << 16, nullptr);
            return;
        }
        if (depth == m_bits) {
            put(prefix, depth, kLonger, node);
            return;
        }
        for (int bit = 0; bit < 2; ++bit) {
            const HuffmanNode* next = node->child(bit);
            const unsigned p = prefix << 1 | unsigned(bit);
            if (next)
                fill(next, p, depth + 1);
            else  // a gap of an incomplete code: the bit that leads there is used, symbol 0
                put(p, depth + 1, uint32_t(depth + 1) << 16, nullptr);
        }
    }

    HuffmanTree m_tree;
    std::vector<uint32_t> m_entries;
    std::vector<const HuffmanNode*> m_nodes;
    int m_bits = 1;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
