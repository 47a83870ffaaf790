/*
 * Feeds small hand-built bit streams to the raw codecs and checks the edge cases: incomplete or
 * refused code tables, lengths out of range, data that ends early, and counts or widths a codec
 * must turn down. Most tests go through RunRows, which takes the bytes, a byte order, the sample
 * count of each row and a factory for the codec, and gives back each row's samples and returned
 * count. Tests that need the constructor's error, a Reset between rows or a direct look at the
 * stream build the codec on a stream of their own. Two kinds of refusal are kept apart: a bad
 * table or width fails construction with "Read error!", while a bad count or a broken row makes
 * DecodeRow return 0.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "fileformat/HuffmanTree.h"
#include "fileformat/rawcodecs/Nikon12Bit.h"
#include "fileformat/rawcodecs/Nikon14Bit.h"
#include "fileformat/rawcodecs/NikonHuffmanCodec.h"
#include "fileformat/rawcodecs/OlympusHuffmanCodec.h"
#include "fileformat/rawcodecs/Packed12Bit.h"
#include "fileformat/rawcodecs/Packed12BitR.h"
#include "fileformat/rawcodecs/Packed14BitR.h"
#include "fileformat/rawcodecs/PackedRaw.h"
#include "fileformat/rawcodecs/PanasonicCodec.h"
#include "fileformat/rawcodecs/PanasonicCodec5.h"
#include "fileformat/rawcodecs/PanasonicUnpacked.h"
#include "fileformat/rawcodecs/PentaxHuffmanCodec.h"
#include "fileformat/rawcodecs/Raw12Bit.h"
#include "fileformat/rawcodecs/Raw12BitR.h"
#include "fileformat/rawcodecs/SamsungCodec.h"
#include "fileformat/rawcodecs/SamsungCodec5.h"
#include "fileformat/rawcodecs/SamsungHuffmanCodec.h"
#include "fileformat/rawcodecs/Sony8Bit.h"
#include "fileformat/rawcodecs/SonyHuffmanCodec.h"
#include "tests/fileformat/StreamTestSupport.h"
#include "tests/fileformat/rawcodecs/RawCodecTestSupport.h"

namespace RawCodecMendsTestFile {

namespace {

namespace C = Ombri::Document::FileFormat::Codecs;
using Ombri::Document::FileFormat::BaseReadWrite;
using Ombri::Document::FileFormat::HuffmanTableEntry;
using Ombri::Document::FileFormat::HuffmanTree;
using OmbriTest::errorOf;
using OmbriTest::MemoryStream;
using OmbriTest::RunRows;
using namespace OmbriTest::RawEnc;

constexpr unsigned short II = BaseReadWrite::LittleEndian;

// Maps each value below n to itself, so a decoded sample shows predictor plus difference with no
// tone curve in between.
std::vector<unsigned short> identityCurve(size_t n)
{
    std::vector<unsigned short> c(n);
    for (size_t i = 0; i < n; ++i)
        c[i] = uint16_t(i);
    return c;
}

// Looks up every possible first byte in a tree that covers only half of the code space, then runs
// the same table through a decoder to show how it uses the dead end.
TEST(HuffmanTreeDeadEnd, IncompleteCodeBothWays)
{
    // One code "0" of length 1: every byte 1xxxxxxx leads to the missing child.
    const unsigned char counts[16] = {1};
    const unsigned char values[1] = {5};
    HuffmanTree tree;
    tree.BuildTree(counts, values);
    // Node takes the next eight bits of the stream as an index, so the 128 bytes that begin with 0
    // share one entry result, and the 128 that begin with 1 have no code.
    for (int j = 0; j < 256; ++j) {
        const HuffmanTableEntry* e = tree.Node(j);
        SCOPED_TRACE(j);
        if (j < 0x80) {
            EXPECT_EQ(e->length, 1);
            EXPECT_EQ(e->symbol, 5);
            EXPECT_FALSE(e->deadEnd);
        } else {
            // What the TIFF JPEG reader relies on is unchanged: the inner node
            // before the gap, no bits counted.
            EXPECT_EQ(e->length, 0);
            EXPECT_EQ(e->node, tree.Root());
            // The flag is what tells this case apart for a raw decoder, since length 0 alone would
            // consume no bits and leave it at the same place in the stream.
            EXPECT_TRUE(e->deadEnd);
        }
    }
    // A raw decoder reads that path as symbol 0 and uses its bit: Pentax with the
    // stream 1 0 ... decodes 0 then 5 bits.
    std::vector<unsigned char> c(counts, counts + 16), v(values, values + 1);
    // bits: "1" (dead end: diff 0), "0" + 5 bits 10000 (diff 16)
    const auto run = RunRows({0xA0, 0x00}, II, {2}, [&](BaseReadWrite* s) {
        return std::make_shared<C::PentaxHuffmanCodec>(s, c, v);
    });
    // Two samples prove that exactly one bit was used for the dead end: 0xA0 is 1 0 10000 0. If no
    // bit or more bits were taken, the second sample would not read code 0 with the field 10000,
    // which is 16.
    ASSERT_EQ(run.counts[0], 2);
    EXPECT_EQ(run.rows[0][0], 0);
    EXPECT_EQ(run.rows[0][1], 16);
}

TEST(RawCodecMends, NikonTreeZeroFourteenthCodeIsSymbolZero)
{
    // The last code of tree 0 is ten 1 bits; its value is 0: difference 0.
    const unsigned short pred[4] = {100, 200, 300, 400};
    const auto run = RunRows({0xFF, 0xC0}, II, {1}, [&](BaseReadWrite* s) {
        std::vector<unsigned short> curve = identityCurve(4096);
        return std::make_shared<C::NikonHuffmanCodec>(s, 0u, 0u, pred, curve);
    });
    ASSERT_EQ(run.counts[0], 1);
    // The first sample is pred[0] plus the difference: 100 + 0, and the identity curve leaves it
    // at 100. The four predictors differ so that picking the wrong one would show.
    EXPECT_EQ(run.rows[0][0], 100);
}

// Checks which pairs of tree and split the constructor accepts. Index 6 is refused even without a
// split; trees 2 and 5 pass with split 0 but not with a split, while 0 and 3 pass with one.
TEST(RawCodecMends, NikonRefusesTreesWithoutATable)
{
    MemoryStream m(Bytes{0, 0}, II);
    const unsigned short pred[4] = {0, 0, 0, 0};
    struct Case {
        unsigned tree, split;
        bool refused;
    } cases[] = {{6, 0, true}, {2, 5, true}, {5, 1, true}, {0, 5, false}, {3, 5, false}, {2, 0, false}, {5, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tree) + " split " + std::to_string(c.split));
        std::vector<unsigned short> curve;
        const std::string error = errorOf([&] { C::NikonHuffmanCodec codec(&m.stream(), c.tree, c.split, pred, curve); });
        EXPECT_EQ(error, c.refused ? "Read error!" : "");
    }
}

TEST(RawCodecMends, NikonEmptyCurveClampsToItsEnd)
{
    // Tree 0 symbol 12 (code 1111111110 then 12 bits): +4095 from 500 -> 4595,
    // beyond the 1000 entries: the last one, 3996.
    MsbBitWriter w;
    w.Put(0x3FE, 10);
    // All twelve bits set gives the largest difference of this length, +4095: the leading 1 marks
    // it as positive.
    w.Put(0xFFF, 12);
    const auto run = RunRows(w.Data(), II, {1}, [](BaseReadWrite* s) {
        const unsigned short pred[4] = {0, 0, 0, 0};
        std::vector<unsigned short> curve;
        return std::make_shared<C::NikonHuffmanCodec>(s, 0u, 0u, pred, curve);
    });
    ASSERT_EQ(run.counts[0], 1);
    // 3996 is 4 * 999, the value at the last index of 1000 entries. An index past the end must
    // give this entry and not read beyond the table.
    EXPECT_EQ(run.rows[0][0], 3996);
}

// Covers tables the constructor must refuse, then a table it accepts whose symbol is too wide to
// decode.
TEST(RawCodecMends, PentaxTablesAndWideSymbols)
{
    MemoryStream m(Bytes{0, 0}, II);
    struct Case {
        const char* name;
        // Each entry breaks one rule: there must be at least one code, at most two codes can have
        // length 1, all 16 counts must be present, and there must be a value for every code
        // counted.
        std::vector<unsigned char> counts, values;
    } refused[] = {
        {"no code", std::vector<unsigned char>(16, 0), {}},
        {"three codes of length 1", {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 2, 3}},
        {"fewer than 16 counts", {1, 1}, {1, 2}},
        {"fewer values than codes", {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1}},
    };
    for (auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { C::PentaxHuffmanCodec codec(&m.stream(), c.counts, c.values); }), "Read error!");
    }
    // A symbol of 17 difference bits ends the row instead of shifting past the
    // accumulator.
    std::vector<unsigned char> counts = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, values = {0, 17};
    // 0x20 begins 0 0 1. The two 0 codes give two samples with difference 0, then code 1 selects
    // symbol 17 and the row stops, so 2 of the 3 samples are returned.
    const auto run = RunRows({0x20, 0xFF, 0xFF, 0xFF}, II, {3}, [&](BaseReadWrite* s) {
        return std::make_shared<C::PentaxHuffmanCodec>(s, counts, values);
    });
    EXPECT_EQ(run.counts[0], 2);
}

TEST(RawCodecMends, PentaxResetStartsOnAFreshByte)
{
    // Code "0" = 0 bits, "1" = 1 bit. Row 1: "1" "1" (diff 1); Reset; row 2 starts
    // at byte 1.
    std::vector<unsigned char> counts = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, values = {0, 1};
    // 0xC0 is 11 followed by six 0 bits. The length is passed explicitly, and the buffer, stream
    // and codec are declared in the order in which each depends on the one before.
    QByteArray bytes("\xC0\xC0", 2);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&buffer, II);
    C::PentaxHuffmanCodec codec(&stream, counts, values);
    uint16_t s[2];
    ASSERT_EQ(codec.DecodeRow(s, 1), 1);
    EXPECT_EQ(s[0], 1);
    // One sample uses two bits, yet the stream stands after the whole byte: the six bits left over
    // are held in the codec, and Reset has to drop them.
    EXPECT_EQ(stream.Position(), 1);
    codec.Reset();
    // Without the reset the rest of byte 0 ("000000") would give 0.
    ASSERT_EQ(codec.DecodeRow(s, 1), 1);
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(stream.Position(), 2);
}

// Uses three codecs that read in blocks. When a read comes up short, the bytes still in the buffer
// from before must not be decoded as new samples.
TEST(RawCodecMends, DataThatRunsOutIsNeverStale)
{
    // Nikon14Bit: one whole 16-byte block, then 10 bytes.
    Bytes nikon(26, 0x11);
    const auto n = RunRows(nikon, II, {8, 8}, [](BaseReadWrite* s) { return std::make_shared<C::Nikon14Bit>(s); });
    EXPECT_EQ(n.counts[0], 8);
    // The 10 bytes left are less than a block, so the second row gives nothing at all, not the
    // part those bytes could fill.
    EXPECT_EQ(n.counts[1], 0);
    // Panasonic: a file shorter than one 16 KiB block decodes the rows its bytes
    // hold, one short row, and then nothing: never the old block bytes again.
    const auto p = RunRows(Bytes(100, 0x55), II, std::vector<int>(200, 14), [](BaseReadWrite* s) {
        return std::make_shared<C::PanasonicCodec>(s, 0u);
    });
    int whole = 0;
    while (whole < 200 && p.counts[size_t(whole)] == 14)
        ++whole;
    EXPECT_GT(whole, 0);
    EXPECT_LT(whole, 200);
    // Starts at whole + 1 because the row at index whole is the one that may be short; every row
    // after it must be empty.
    for (int r = whole + 1; r < 200; ++r)
        EXPECT_EQ(p.counts[size_t(r)], 0) << r;
    // PanasonicCodec5: the first block of a buffer comes from its second read.
    const auto p5 = RunRows(Bytes(0x1000, 0x33), II, {9}, [](BaseReadWrite* s) {
        return std::make_shared<C::PanasonicCodec5>(s, 14u);
    });
    EXPECT_EQ(p5.counts[0], 0);
}

// Checks that a depth the codec doesn't handle yields an empty row without an error at
// construction, and that rows which don't fill their blocks still line up.
TEST(RawCodecMends, PanasonicCodec5DepthsAndPartialBlocks)
{
    const Rows rows = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11, 12}};
    const Bytes data = EncodePanasonic5(rows, 14);
    for (unsigned bits : {10u, 16u, 0u}) {
        const auto run = RunRows(data, II, {5}, [bits](BaseReadWrite* s) { return std::make_shared<C::PanasonicCodec5>(s, bits); });
        EXPECT_EQ(run.counts[0], 0) << bits;
    }
    // A row of 5 samples takes a whole block of 9; the next row starts a block.
    const auto run = RunRows(data, II, {5, 7}, [](BaseReadWrite* s) { return std::make_shared<C::PanasonicCodec5>(s, 14u); });
    ASSERT_EQ(run.counts[0], 5);
    ASSERT_EQ(run.counts[1], 7);
    EXPECT_EQ(run.rows[0], rows[0]);
    EXPECT_EQ(run.rows[1], rows[1]);
    EXPECT_FALSE(run.wrotePast);
}

// SamsungCodec: a difference length driven past 16 or below 0 fails the row.
TEST(RawCodecMends, SamsungLengthsOutOfRangeFailTheRow)
{
    // Each block carries 16 samples in four groups of four, with one length per group. Only len[0]
    // is moved; the other three stay at 7.
    struct Case {
        const char* name;
        int blocks;      // blocks of op 1 on len[0] after setting 15 (or op 2 from 7)
        bool up;
        int64_t want;
    } cases[] = {{"up to 16", 1, true, 32}, {"up to 17", 2, true, 0}, {"down to 0", 7, false, 16 * 7}, {"down to -1", 8, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MsbBitWriter w;
        // The upward cases need one extra block, which sets len[0] to 15. "up to 17" therefore has
        // 3 blocks, 48 samples: 15, 16, then 17.
        const int count = 16 * (c.blocks + (c.up ? 1 : 0));
        int len[4] = {7, 7, 7, 7};
        for (int b = 0; b < count / 16; ++b) {
            w.Put(0, 1);  // dir
            if (c.up && b == 0) {
                // Op 3 replaces the length with an explicit 4-bit value, which can't exceed 15, so
                // 16 and 17 are reachable only by adding 1 with op 1 in later blocks.
                w.Put(3, 2);
                len[0] = 15;
            } else {
                w.Put(c.up ? 1 : 2, 2);
                len[0] += c.up ? 1 : -1;
            }
            // Op 0 for the other three groups: their lengths stay as they are.
            w.Put(0, 6);
            if (c.up && b == 0)
                w.Put(15, 4);
            // The decoder has to give up at this op, so no samples are written for the block.
            if (len[0] < 0 || len[0] > 16)
                break;
            for (int k = 0; k < 16; ++k)
                w.Put(0, len[k < 8 ? (k < 4 ? 0 : 1) : (k < 12 ? 2 : 3)]);
        }
        Bytes words;
        PutWords(words, w, false);
        // Zero bytes after the data keep the stream from ending early, so a count of 0 comes from
        // the bad length and not from missing bytes.
        words.resize(words.size() + 64, 0);
        const auto run = RunRows(words, II, {count}, [](BaseReadWrite* s) { return std::make_shared<C::SamsungCodec>(s); });
        EXPECT_EQ(run.counts[0], c.want == 0 ? 0 : count);
    }
}

// SamsungCodec5: a length driven below 0 or past 16 through the remembered
// lengths fails the row. Options 1 (lengths coded in every block); row 0, so
// the classes of the four lengths are 0, 1, 2, 0.
TEST(RawCodecMends, Samsung5LengthsOutOfRangeFailTheRow)
{
    // Codes 0, 1 and 2 take the remembered length as it is, plus 1 or minus 1; code 3 reads
    // explicitLength as four bits.
    struct Block {
        unsigned codes[4];
        int explicitLength;  // for code 3
    };
    struct Case {
        const char* name;
        std::vector<Block> blocks;
        // The base is the length two uses back in the same class, starting at 7. In "up to 16",
        // block 0 stores 15 twice in class 0 but once in classes 1 and 2, so block 1 gets 15 + 1,
        // 7, 7, 15 + 1, and only block 2 sees 15 in the middle groups.
        std::vector<int> lengths;  // the four lengths of each block, as the decoder makes them
        int64_t want;
    } cases[] = {
        {"down to 0", {{{3, 3, 3, 3}, 0}, {{0, 0, 0, 0}, 0}}, {0, 0, 0, 0, 0, 7, 7, 0}, 32},
        {"down to -1", {{{3, 3, 3, 3}, 0}, {{2, 0, 0, 0}, 0}}, {0, 0, 0, 0}, 0},
        {"up to 16", {{{3, 3, 3, 3}, 15}, {{1, 0, 0, 1}, 0}, {{0, 0, 0, 0}, 0}},
         {15, 15, 15, 15, 16, 7, 7, 16, 16, 15, 15, 16}, 48},
        {"up to 17", {{{3, 3, 3, 3}, 15}, {{1, 0, 0, 1}, 0}, {{1, 0, 0, 0}, 0}}, {15, 15, 15, 15, 16, 7, 7, 16}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data(16, 0);
        data[9] = 1;
        MsbBitWriter w;
        for (size_t b = 0; b < c.blocks.size(); ++b) {
            if (b % 4 == 0)
                w.Put(0, 2);  // mag + 0
            w.Put(b == 0 ? 0 : 1, 1);  // mode 7, then kept
            if (b == 0)
                w.Put(7, 3);
            for (unsigned code : c.blocks[b].codes)
                w.Put(code, 2);
            // The explicit lengths follow after all four codes, not each behind its own code,
            // hence the second loop.
            for (unsigned code : c.blocks[b].codes)
                if (code == 3)
                    w.Put(unsigned(c.blocks[b].explicitLength), 4);
            if (4 * b + 3 >= c.lengths.size())
                break;  // the decoder fails here
            // Maps samples 0-3, 4-7, 8-11 and 12-15 to lengths 0 to 3 of the block. The samples
            // are all zero bits, so only the number of bits matters.
            for (int k = 0; k < 16; ++k)
                w.Put(0, c.lengths[4 * b + size_t(2 * (k / 8) + (k % 8 >= 4 ? 1 : 0))]);
        }
        Bytes row;
        PutWords(row, w, false);
        // Rounds up to a multiple of 16 and adds 16 zero bytes: 20 bytes become 32, then 48.
        row.resize((row.size() + 15) / 16 * 16 + 16, 0);
        data.insert(data.end(), row.begin(), row.end());
        const int count = 16 * int(c.blocks.size());
        const auto run = RunRows(data, II, {count}, [](BaseReadWrite* s) { return std::make_shared<C::SamsungCodec5>(s); }, true);
        // A failed row reports 0 even when earlier blocks were good: in "down to -1" the first 16
        // samples decode before the bad length is met.
        EXPECT_EQ(run.counts[0], c.want);
    }
}

// A count of 0 or less decodes nothing and leaves the stream where it was.
TEST(RawCodecMends, CountsOfZeroOrLess)
{
    using Make = std::function<std::shared_ptr<C::BaseCodec>(BaseReadWrite*)>;
    const unsigned short pred[4] = {0, 0, 0, 0};
    std::vector<unsigned char> counts = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, values = {0, 1};
    // The lambdas that capture by reference use pred, counts and values above, which must live as
    // long as this array is called.
    const std::pair<const char*, Make> codecs[] = {
        {"Raw12Bit", [](BaseReadWrite* s) { return std::make_shared<C::Raw12Bit>(s); }},
        {"Raw12BitR", [](BaseReadWrite* s) { return std::make_shared<C::Raw12BitR>(s); }},
        {"PackedRaw", [](BaseReadWrite* s) { return std::make_shared<C::PackedRaw>(s); }},
        {"Packed12Bit", [](BaseReadWrite* s) { return std::make_shared<C::Packed12Bit>(s); }},
        {"Packed12BitR", [](BaseReadWrite* s) { return std::make_shared<C::Packed12BitR>(s); }},
        {"Packed14BitR", [](BaseReadWrite* s) { return std::make_shared<C::Packed14BitR>(s); }},
        {"Nikon12Bit", [](BaseReadWrite* s) { return std::make_shared<C::Nikon12Bit>(s); }},
        {"Nikon14Bit", [](BaseReadWrite* s) { return std::make_shared<C::Nikon14Bit>(s); }},
        {"Nikon", [&](BaseReadWrite* s) {
             std::vector<unsigned short> curve;
             return std::make_shared<C::NikonHuffmanCodec>(s, 0u, 0u, pred, curve);
         }},
        {"Pentax", [&](BaseReadWrite* s) { return std::make_shared<C::PentaxHuffmanCodec>(s, counts, values); }},
        {"PanasonicCodec", [](BaseReadWrite* s) { return std::make_shared<C::PanasonicCodec>(s, 0u); }},
        {"PanasonicCodec5", [](BaseReadWrite* s) { return std::make_shared<C::PanasonicCodec5>(s, 12u); }},
        {"PanasonicUnpacked", [](BaseReadWrite* s) { return std::make_shared<C::PanasonicUnpacked>(s, 12u); }},
        {"SamsungHuffman", [](BaseReadWrite* s) { return std::make_shared<C::SamsungHuffmanCodec>(s); }},
        {"SamsungCodec", [](BaseReadWrite* s) { return std::make_shared<C::SamsungCodec>(s); }},
        {"SamsungCodec5", [](BaseReadWrite* s) { return std::make_shared<C::SamsungCodec5>(s); }},
        {"SonyHuffman", [](BaseReadWrite* s) { return std::make_shared<C::SonyHuffmanCodec>(s); }},
        {"Sony8Bit", [](BaseReadWrite* s) {
             std::vector<unsigned> none;
             return std::make_shared<C::Sony8Bit>(s, none);
         }},
    };
    for (const auto& c : codecs) {
        SCOPED_TRACE(c.first);
        // A new stream for each codec, with plenty of data, so that a result of 0 can't be due to
        // an empty stream or to a position left by the codec before.
        MemoryStream m(Bytes(0x5000, 0x5A), II);
        auto codec = c.second(&m.stream());
        uint16_t row[4] = {0xBEEF, 0xBEEF, 0xBEEF, 0xBEEF};
        for (int count : {0, -1, -4096}) {
            // Passing row + 1 leaves row[0] as a guard in front of the output, so a write before
            // the start is caught as well as one at it.
            EXPECT_EQ(codec->DecodeRow(row + 1, count), 0) << count;
            EXPECT_EQ(m->Position(), 0) << count;
        }
        EXPECT_EQ(row[0], 0xBEEF);
        EXPECT_EQ(row[1], 0xBEEF);
    }
}

TEST(RawCodecMends, SonyColumnsAndCurve)
{
    // SonyHuffman with count 4 fills 0, 2, 1, 3: diffs 1, 2, -1, 0 ("11" 1, "10" 11, "11" 0, "011").
    MsbBitWriter w;
    w.Put(3, 2);
    w.Put(1, 1);
    w.Put(2, 2);
    w.Put(3, 2);
    w.Put(3, 2);
    w.Put(0, 1);
    w.Put(3, 3);
    const auto run = RunRows(w.Data(), II, {4}, [](BaseReadWrite* s) { return std::make_shared<C::SonyHuffmanCodec>(s); });
    ASSERT_EQ(run.counts[0], 4);
    // The second difference is the 2-bit field 11, which is +3. The running sum is 1, 1 + 3 = 4, 4
    // - 1 = 3, 3 + 0 = 3, stored in that order at columns 0, 2, 1 and 3.
    EXPECT_EQ(run.rows[0], (Row{1, 3, 4, 3}));  // position 0 = 1, 2 = 4, 1 = 3, 3 = 3

    // Sony8Bit with 30 columns or fewer: zeros, complete.
    const auto few = RunRows(Bytes(64, 0xFF), II, {30}, [](BaseReadWrite* s) {
        std::vector<unsigned> none;
        return std::make_shared<C::Sony8Bit>(s, none);
    });
    EXPECT_EQ(few.counts[0], 30);
    EXPECT_EQ(few.rows[0], Row(30, 0));
    EXPECT_EQ(few.positions[0], 0);

    MemoryStream m(Bytes{}, II);
    struct Case {
        const char* name;
        std::vector<unsigned> points;
        // Pairs of curve index and expected value. Between points the curve climbs by 1, 2, 4, 8,
        // then 16 per step: the usual points reach 1000 + 2000 + 4000 + 8000 + 95 * 16 = 16520.
        // After the last point it stays flat; with descending points only the second segment
        // counts, 4095 * 2, and fewer than six points give the identity.
        std::vector<std::pair<size_t, unsigned>> entries;
    } curves[] = {
        {"the usual points", {0, 1000, 2000, 3000, 4000, 4095}, {{1000, 1000}, {2000, 3000}, {4095, 16520}}},
        {"points ending early", {0, 10, 20, 30, 40, 50}, {{50, 10 + 20 + 40 + 80 + 160}, {4095, 310}}},
        {"descending points", {4095, 0, 4095, 0, 4095, 0}, {{0, 0}, {4095, 4095 * 2}}},
        {"points past 4095", {0, 100000, 200000, 300000, 400000, 500000}, {{4095, 4095}}},
        {"fewer than six", {0, 1, 2}, {{4095, 4095}}},
    };
    for (auto& c : curves) {
        SCOPED_TRACE(c.name);
        C::Sony8Bit codec(&m.stream(), c.points);
        ASSERT_EQ(codec.Curve().size(), 4096u);
        for (auto& e : c.entries)
            EXPECT_EQ(codec.Curve()[e.first], e.second) << e.first;
    }
}

// Checks the limits on width and count. 262145 is one more than 2 to the 18th; the Olympus codec
// refuses it as a width when built, the Samsung codec as a count when decoding.
TEST(RawCodecMends, CountsAndWidths)
{
    MemoryStream m(Bytes(64, 0), II);
    EXPECT_EQ(errorOf([&] { C::OlympusHuffmanCodec codec(&m.stream(), 262145u); }), "Read error!");
    C::OlympusHuffmanCodec olympus(&m.stream(), 8u);
    uint16_t row[16];
    // The codec was built for 8 samples a row, and a count other than that width, larger or
    // smaller, decodes nothing.
    EXPECT_EQ(olympus.DecodeRow(row, 16), 0);
    EXPECT_EQ(olympus.DecodeRow(row, 7), 0);
    EXPECT_EQ(olympus.DecodeRow(row, 0), 0);
    C::Raw12Bit raw(&m.stream());
    EXPECT_EQ(raw.DecodeRow(row, -1), 0);
    C::SamsungCodec samsung(&m.stream());
    std::vector<uint16_t> wide(262145);
    EXPECT_EQ(samsung.DecodeRow(wide.data(), 262145), 0);
    // All the codecs here share this stream, so one check at the end shows that none of the
    // refused calls read from it.
    EXPECT_EQ(m->Position(), 0);
}

} // namespace

} // namespace RawCodecMendsTestFile
