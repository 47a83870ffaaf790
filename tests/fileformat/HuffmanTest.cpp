/*
 * Tests Huffman trees built from code counts or from explicit codes, and the 256-entry table that
 * decodes eight bits at once. Expected codes are either spelled out as bit strings or worked out
 * by canonicalCodes, independently of the builder. A tree is checked by walking bit strings from
 * its root, and the table by reading its entries or decoding a whole message. Bits are taken from
 * the most significant end throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "fileformat/HuffmanNode.h"
#include "fileformat/HuffmanTree.h"

namespace HuffmanTestFile {

namespace {

using Ombri::Document::FileFormat::HuffmanNode;
using Ombri::Document::FileFormat::HuffmanTableEntry;
using Ombri::Document::FileFormat::HuffmanTree;

using Counts = std::vector<unsigned char>;  // 16 entries

// The symbol reached by walking `bits` ("010"), or -1 when the walk leaves the
// tree or ends on a node that is no leaf.
int walk(const HuffmanNode* root, const std::string& bits)
{
    const HuffmanNode* node = root;
    for (char b : bits) {
        if (!node)
            return -1;
        // A missing child gives null, which the next round or the check after the loop turns into
        // -1.
        node = node->child(b == '1');
    }
    // The extra test of child1 also refuses a node that has nothing but a 1 branch.
    if (!node || !node->isLeaf() || node->child1)
        return -1;
    return node->value;
}

std::string bitsOf(unsigned code, int length)
{
    // Leading zeros are kept, as they are part of the code: bitsOf(2, 3) gives "010".
    std::string s;
    for (int i = length - 1; i >= 0; --i)
        s += ((code >> i) & 1) ? '1' : '0';
    return s;
}

// The canonical code of every symbol, computed plainly: codes of one length are
// consecutive numbers, the next length continues shifted left by one.
struct Code {
    int symbol;
    // Right-aligned: the code fills the lowest `length` bits.
    unsigned code;
    int length;
};
std::vector<Code> canonicalCodes(const Counts& counts, const std::vector<unsigned char>& values)
{
    std::vector<Code> codes;
    // With one code of length 2 and five of length 3, the first is 00; the counter goes to 1,
    // doubles to 2, and the next five are 010 to 110.
    unsigned code = 0;
    size_t k = 0;
    for (int length = 1; length <= 16; ++length) {
        // Index 0 of the counts stands for length 1. The values are used up in order across all
        // lengths, so k is never reset.
        for (int i = 0; i < counts[length - 1]; ++i)
            codes.push_back({values[k++], code++, length});
        // Shifts for lengths without codes too, otherwise the codes after a gap would be too
        // small.
        code <<= 1;
    }
    return codes;
}

// Decodes `bits` with the lookup table: eight bits (zero-padded at the end) per
// lookup, then bit by bit from the entry's node when eight bits reach no leaf.
std::vector<int> decodeWithTable(const HuffmanTree& tree, const std::string& bits)
{
    // Meant for complete codes. In an incomplete one, an entry can have a length although no
    // symbol ends there, as the first test below shows for indexes from 0xC0.
    std::vector<int> out;
    size_t pos = 0;
    while (pos < bits.size()) {
        int index = 0;
        // The range check comes first, so reading past the end gives zeros: a final "10" looks up
        // 10000000, which is 0x80.
        for (int i = 0; i < 8; ++i)
            index = (index << 1) | (pos + i < bits.size() && bits[pos + i] == '1');
        const HuffmanTableEntry* e = tree.Node(index);
        // No tree was built, so the symbols found so far are returned.
        if (!e->node)
            return out;
        if (e->length) {
            out.push_back(e->symbol);
            // Only the code's own bits are consumed; the rest of the eight belong to the next
            // symbol.
            pos += e->length;
            continue;
        }
        const HuffmanNode* node = e->node;
        // Length 0 means that all eight bits were walked without finishing a shorter code. The
        // node is either the leaf of an 8-bit code or the point from which a longer one continues.
        pos += 8;
        while (!node->isLeaf() && pos < bits.size())
            node = node->child(bits[pos++] == '1');
        // The bits ended in the middle of a code, so no symbol is added for it.
        if (!node || !node->isLeaf())
            return out;
        out.push_back(node->value);
    }
    return out;
}

TEST(HuffmanNode, OneCodeOfLengthOneAndOneOfTwo)
{
    // One code of length 1 and one of length 2: 0 means 5 and 10 means 7, while 11 stays unused.
    const Counts counts = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const unsigned char values[] = {5, 7};
    std::unique_ptr<HuffmanNode> root(HuffmanNode::BuildTree(counts.data(), values));
    ASSERT_TRUE(root);
    EXPECT_EQ(walk(root.get(), "0"), 5);
    EXPECT_EQ(walk(root.get(), "10"), 7);
    EXPECT_EQ(walk(root.get(), "11"), -1);

    HuffmanTree tree;
    tree.BuildTree(counts.data(), values);
    // The node reached by a single 1, where every lookup beginning with 11 gets stuck.
    const HuffmanNode* afterOne = tree.Root()->child1;
    for (int j = 0; j < 256; ++j) {
        const HuffmanTableEntry* e = tree.Node(j);
        SCOPED_TRACE(j);
        // Each index is read as eight bits. Those below 0x80 begin with 0, those up to 0xBF with
        // 10, and the rest with 11.
        if (j < 0x80) {
            EXPECT_EQ(e->length, 1);
            EXPECT_EQ(e->symbol, 5);
            EXPECT_EQ(e->node, tree.Root()->child0);
        } else if (j < 0xC0) {
            EXPECT_EQ(e->length, 2);
            EXPECT_EQ(e->symbol, 7);
        } else {
            // The walk stops after one bit because the second has no child; the entry keeps that
            // inner node, with symbol 0.
            EXPECT_EQ(e->length, 1);
            EXPECT_EQ(e->symbol, 0);
            EXPECT_EQ(e->node, afterOne);
        }
    }
}

TEST(HuffmanNode, InvalidTablesGiveNoTree)
{
    // Only two codes of length 1 and four of length 2 exist, so the first two cases ask for one
    // too many.
    struct Case {
        const char* name;
        Counts counts;
    } cases[] = {
        {"three codes of length 1", {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"five codes of length 2", {0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"no code", Counts(16, 0)},
        // Room for them all at lengths 15 and 16, but more symbols than bytes
        // have values: reading them would run past the 256 values.
        {"257 symbols", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 255}},
        {"510 symbols", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255}},
    };
    std::vector<unsigned char> values(256);
    std::iota(values.begin(), values.end(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HuffmanNode::BuildTree(c.counts.data(), values.data()), nullptr);
        HuffmanTree tree;
        tree.BuildTree(c.counts.data(), values.data());
        EXPECT_EQ(tree.Root(), nullptr);
        // The table can still be read after a refused build: each entry is there, with a null node
        // for the decoder to test.
        for (int j = 0; j < 256; ++j) {
            EXPECT_EQ(tree.Node(j)->node, nullptr);
            EXPECT_EQ(tree.Node(j)->length, 0);
            EXPECT_EQ(tree.Node(j)->symbol, 0);
        }
    }
}

TEST(HuffmanNode, ExactlyTwoHundredFiftySixSymbols)
{
    Counts counts(16, 0);
    counts[7] = 255;  // 255 codes of 8 bits and one of 9: 255 * 2 + 1 <= 512
    counts[8] = 1;
    std::vector<unsigned char> values(256);
    std::iota(values.begin(), values.end(), 0);
    std::unique_ptr<HuffmanNode> root(HuffmanNode::BuildTree(counts.data(), values.data()));
    ASSERT_TRUE(root);
    // The 255 codes of 8 bits run from 0 to 254, and 254 is 11111110.
    EXPECT_EQ(walk(root.get(), "11111110"), 254);
    // The counter stands at 255 after the 8-bit codes and doubles to 510, which is 111111110 in
    // nine bits.
    EXPECT_EQ(walk(root.get(), "111111110"), 255);
}

TEST(HuffmanNode, JpegLuminanceDcTable)
{
    const Counts counts = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    // The counts add up to 1 + 5 + 6 = 12 symbols. Each value equals its position, so the index
    // into the list below is also the expected symbol.
    std::vector<unsigned char> values(12);
    std::iota(values.begin(), values.end(), 0);
    std::unique_ptr<HuffmanNode> root(HuffmanNode::BuildTree(counts.data(), values.data()));
    ASSERT_TRUE(root);
    const char* codes[12] = {"00",    "010",    "011",     "100",      "101",       "110",
                             "1110",  "11110",  "111110",  "1111110",  "11111110",  "111111110"};
    for (int s = 0; s < 12; ++s)
        EXPECT_EQ(walk(root.get(), codes[s]), s) << codes[s];
}

TEST(HuffmanTree, EightBitCodeEntryHoldsTheLeaf)
{
    // Lengths 1 to 7 once and 8 twice: a complete code whose two longest codes
    // are 11111110 and 11111111.
    const Counts counts = {1, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    const unsigned char values[] = {10, 11, 12, 13, 14, 15, 16, 17, 18};
    HuffmanTree tree;
    tree.BuildTree(counts.data(), values);
    for (int j : {0xFE, 0xFF}) {
        const HuffmanTableEntry* e = tree.Node(j);
        // An 8-bit code leaves length and symbol at 0, so a decoder has to take the value from the
        // node and consume eight bits itself.
        EXPECT_EQ(e->length, 0);
        EXPECT_EQ(e->symbol, 0);
        ASSERT_TRUE(e->node);
        EXPECT_TRUE(e->node->isLeaf());
        EXPECT_EQ(e->node->value, j == 0xFE ? 17 : 18);
    }
    // 0xFC is 11111100, whose first seven bits are the only 7-bit code, 1111110.
    EXPECT_EQ(tree.Node(0xFC)->length, 7);
    EXPECT_EQ(tree.Node(0xFC)->symbol, 16);
}

TEST(HuffmanTree, NeverBuiltAndShared)
{
    HuffmanTree empty;
    // A tree that was never built still hands out entries, each with a null node.
    EXPECT_EQ(empty.Node(0)->node, nullptr);
    EXPECT_EQ(empty.Node(255)->node, nullptr);
    // Only the low eight bits of the index count: 1000 & 0xFF is 232.
    EXPECT_EQ(empty.Node(1000), empty.Node(1000 & 0xFF));

    // A copy keeps its table and nodes when the original is rebuilt.
    const Counts counts = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const unsigned char values[] = {3, 4};
    HuffmanTree tree;
    tree.BuildTree(counts.data(), values);
    HuffmanTree copy = tree;
    // The copy shares the table at first, as the equal entry addresses show.
    EXPECT_EQ(copy.Node(0), tree.Node(0));
    const unsigned char other[] = {8, 9};
    // Rebuilding gives the original a new table and leaves the shared one to the copy.
    tree.BuildTree(counts.data(), other);
    EXPECT_NE(copy.Node(0), tree.Node(0));
    EXPECT_EQ(copy.Node(0)->symbol, 3);
    EXPECT_EQ(copy.Node(0)->node->value, 3);
    // 0x80 begins with the code 1, the second symbol of the new values.
    EXPECT_EQ(tree.Node(0x80)->symbol, 9);
}

TEST(HuffmanNode, ExplicitCodes)
{
    struct Case {
        const char* name;
        // Pairs of length and code, the code left-aligned in 16 bits. The symbol is the number of
        // the pair: in the first case {2, 0xC000} is pair 2, so "11" gives 2. Skipped pairs are
        // counted too, which is why the third case expects 2 and 3.
        std::vector<unsigned short> codes;
        std::vector<std::pair<std::string, int>> expected;  // bits -> symbol (-1: none)
    } cases[] = {
        {"three codes", {1, 0x0000, 2, 0x8000, 2, 0xC000}, {{"0", 0}, {"10", 1}, {"11", 2}}},
        {"later pair wins", {2, 0x4000, 2, 0x4000, 1, 0x8000}, {{"01", 1}, {"1", 2}}},
        // Lengths outside 1 to 16 are skipped: 0 would give the root a value, 17
        // would walk a bit below bit 0 of the code.
        {"lengths 0 and 17 skipped", {0, 0x0000, 17, 0x0000, 1, 0x8000, 16, 0x0001}, {{"1", 2}, {bitsOf(1, 16), 3}}},
        {"odd count ignores the last number", {1, 0x8000, 1}, {{"1", 0}, {"0", -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<HuffmanNode> root(HuffmanNode::BuildTree(c.codes));
        ASSERT_TRUE(root);
        EXPECT_EQ(root->value, 0);
        for (const auto& e : c.expected)
            EXPECT_EQ(walk(root.get(), e.first), e.second) << e.first;
    }
    // An empty list gives a lone root, unlike the counts form, which gives no tree when there are
    // no codes.
    std::unique_ptr<HuffmanNode> none(HuffmanNode::BuildTree(std::vector<unsigned short>{}));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isLeaf());
    EXPECT_EQ(none->child1, nullptr);
}

TEST(HuffmanNode, PrefixCodeEndsOnAnInnerNodeWithAValue)
{
    // Pair 0 has the code 1 and pair 1 the code 11, so the first is a prefix of the second. walk
    // would answer -1 for "1", because that node has a child, so the nodes are read directly.
    std::unique_ptr<HuffmanNode> root(HuffmanNode::BuildTree(std::vector<unsigned short>{1, 0x8000, 2, 0x8000 | 0x4000}));
    ASSERT_TRUE(root->child1);
    EXPECT_EQ(root->child1->value, 0);
    ASSERT_TRUE(root->child1->child1);
    EXPECT_EQ(root->child1->child1->value, 1);
}

// Random complete codes: symbols encoded with canonical codes computed here,
// decoded by walking the tree and through the lookup table.
TEST(HuffmanTree, RandomCodesDecodeThroughTreeAndTable)
{
    // The fixed seed makes each run repeat the same sequence of numbers.
    std::mt19937 rng(21);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // Split leaves until the wanted number of symbols: a complete code.
        const int wanted = 2 + static_cast<int>(rng() % 200);
        // The two codes 0 and 1 fill the code space. Replacing a code by two that are one bit
        // longer keeps it full: {1, 1} becomes {2, 1, 2}.
        std::vector<int> lengths = {1, 1};
        while (static_cast<int>(lengths.size()) < wanted) {
            std::vector<size_t> splittable;
            for (size_t i = 0; i < lengths.size(); ++i)
                if (lengths[i] < 16)
                    splittable.push_back(i);
            if (splittable.empty())
                break;
            const size_t i = splittable[rng() % splittable.size()];
            // Lengthened first and then appended, so both halves of the split get the new length.
            lengths[i]++;
            lengths.push_back(lengths[i]);
        }
        Counts counts(16, 0);
        for (int l : lengths)
            counts[l - 1]++;
        std::vector<unsigned char> values(256);
        std::iota(values.begin(), values.end(), 0);
        // Shuffled, so that a symbol mistaken for its position in the code order is noticed.
        std::shuffle(values.begin(), values.end(), rng);
        values.resize(lengths.size());

        const std::vector<Code> codes = canonicalCodes(counts, values);
        std::unique_ptr<HuffmanNode> root(HuffmanNode::BuildTree(counts.data(), values.data()));
        ASSERT_TRUE(root);
        HuffmanTree tree;
        tree.BuildTree(counts.data(), values.data());

        std::vector<int> message;
        std::string bits;
        for (int i = 0; i < 500; ++i) {
            const Code& c = codes[rng() % codes.size()];
            message.push_back(c.symbol);
            bits += bitsOf(c.code, c.length);
        }
        // Tries every code once, including rare long ones that the random message may have missed.
        for (const Code& c : codes)
            ASSERT_EQ(walk(root.get(), bitsOf(c.code, c.length)), c.symbol) << bitsOf(c.code, c.length);
        // The zero padding in the last lookups does no harm: an entry for a short code depends
        // only on that code's own bits.
        EXPECT_EQ(decodeWithTable(tree, bits), message);
    }
}

} // namespace

} // namespace HuffmanTestFile
