// The lossless JPEG decoders take the code and the difference bits of most
// samples in one table step and the rest through the Huffman tree: streams
// with every category 0 to 15, from common (short codes) to rare (codes past
// the table's width), put the split between the two ways at every code
// length, so each decoder must give the samples the writer coded.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/rawcodecs/CRWHuffmanCodec.h"
#include "fileformat/rawcodecs/CanonHuffmanCodec.h"
#include "fileformat/rawcodecs/DngJpegCodec.h"
#include "fileformat/rawcodecs/LeafJpegCodec.h"
#include "tests/fileformat/StreamTestSupport.h"
#include "tests/fileformat/rawcodecs/LosslessJpegWriter.h"
#include "tests/fileformat/rawcodecs/RawCodecTestSupport.h"

namespace LosslessCodeLengthsTestFile {

namespace {

namespace C = Ombri::Document::FileFormat::Codecs;
using Ombri::Document::FileFormat::BaseReadWrite;
using OmbriTest::RowRun;
using OmbriTest::RunRows;
using namespace OmbriTest::Ljpeg;

constexpr unsigned short MM = BaseReadWrite::BigEndian;

// Rows of `width` pixels of `n` samples (16 bits): each sample the one on its
// left (same slot) plus a difference whose category k (0 to 15) is about
// twice as rare as k - 1, every category at least three times per slot, in a
// shuffled order. The first pixel of a row starts from the first of the row
// above.
Rows SkewedRows(unsigned width, unsigned height, unsigned n, unsigned seed)
{
    std::mt19937 rng(seed);
    const size_t perSlot = size_t(width - 1) * height;
    Rows rows(height, Row(size_t(width) * n, 0));
    for (unsigned c = 0; c < n; ++c) {
        std::vector<int> categories;
        for (int k = 0; k < 16; ++k) {
            const size_t times = std::max<size_t>(3, perSlot >> (k + 1));
            categories.insert(categories.end(), times, k);
        }
        categories.resize(perSlot, 0);
        std::shuffle(categories.begin(), categories.end(), rng);
        size_t next = 0;
        uint16_t first = uint16_t(20000 + 101 * c);
        for (unsigned y = 0; y < height; ++y) {
            first = uint16_t(first + rng() % 64);
            uint16_t v = first;
            rows[y][c] = v;
            for (unsigned x = 1; x < width; ++x) {
                const int k = categories[next++];
                int32_t d = 0;
                if (k > 0) {
                    d = int32_t((1u << (k - 1)) + rng() % (1u << (k - 1)));
                    if (rng() & 1)
                        d = -d;
                }
                v = uint16_t(v + d);
                rows[y][size_t(x) * n + c] = v;
            }
        }
    }
    return rows;
}

Row Flatten(const Rows& rows)
{
    Row out;
    for (const Row& r : rows)
        out.insert(out.end(), r.begin(), r.end());
    return out;
}

TEST(LosslessCodeLengths, DngTilesAndStrips)
{
    struct Case {
        const char* name;
        unsigned components, predictor, restartRows;
        bool sixteenBits;
    };
    const Case cases[] = {
        {"one component", 1, 1, 0, false},
        {"two components (the dedicated loop)", 2, 1, 0, false},
        {"two components, restart every row", 2, 1, 1, true},
        {"three components, restart every two rows", 3, 1, 2, false},
        {"two components, predictor 4", 2, 4, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame f;
        f.precision = 16;
        f.predictor = c.predictor;
        f.width = 193;
        f.height = 64;
        f.components = c.components;
        f.restartRows = c.restartRows;
        f.category16Bits = c.sixteenBits;
        Rows want;
        const Bytes data = Encode(f, SkewedRows(f.width, f.height, c.components, c.components * 7 + c.predictor), &want)
                               .Whole();
        const Row all = Flatten(want);
        const RowRun tile = RunRows(data, MM, {int(all.size())},
                                    [&](BaseReadWrite* s) { return std::make_shared<C::TileJpegCodec>(s, c.sixteenBits); },
                                    true);
        EXPECT_EQ(tile.counts[0], int64_t(all.size()));
        EXPECT_TRUE(tile.rows[0] == all);
        const int rowSamples = int(f.width * c.components);
        const RowRun strip = RunRows(data, MM, std::vector<int>(f.height, rowSamples),
                                     [&](BaseReadWrite* s) { return std::make_shared<C::StripJpegCodec>(s, c.sixteenBits); },
                                     true);
        Row joined;
        for (const Row& r : strip.rows)
            joined.insert(joined.end(), r.begin(), r.end());
        EXPECT_TRUE(joined == all);
    }
}

TEST(LosslessCodeLengths, CanonRows)
{
    struct Case {
        unsigned mcuSlots, subSamples;
    } cases[] = {{2, 0}, {3, 0}, {4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mcuSlots) + " MCU slots, sub-samples " + std::to_string(c.subSamples));
        const unsigned width = 181, height = 48;
        const Rows rows = SkewedRows(width, height, c.mcuSlots, c.mcuSlots + 10 * c.subSamples);
        const Cr2Stream s = EncodeCr2(rows, c.mcuSlots, c.subSamples, 8192);
        const RowRun run = RunRows(s.data, MM, std::vector<int>(height, int(width * c.mcuSlots)), [&](BaseReadWrite* st) {
            std::vector<unsigned char> tables = s.dht;
            return std::make_shared<C::CanonHuffmanCodec>(st, tables, 8192, width, c.mcuSlots, c.subSamples);
        });
        EXPECT_TRUE(run.rows == rows);
    }
}

TEST(LosslessCodeLengths, LeafRows)
{
    struct Case {
        unsigned components, predictor;
    } cases[] = {{1, 1}, {2, 1}, {1, 6}, {2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.components) + " components, predictor " + std::to_string(c.predictor));
        LeafFrame f;
        f.precision = 16;
        f.predictor = c.predictor;
        f.width = 211;
        f.height = 40;
        f.frameComponents = c.components;
        const Rows rows = SkewedRows(f.width, f.height, c.components, 31 * c.components + c.predictor);
        const Bytes data = EncodeLeaf(f, rows);
        const RowRun run = RunRows(data, MM, std::vector<int>(f.height, int(f.width * c.components)),
                                   [](BaseReadWrite* st) { return std::make_shared<C::LeafJpegCodec>(st); });
        EXPECT_TRUE(run.rows == rows);
    }
}

// CRW blocks: the samples of a walk whose differences (each against the last
// sample of the same parity) put every run of 0 to 15 zeros before every
// category 1 to 10 (all the second table's codes, 2 to 16 bits long), runs
// of 16 and more, blocks that end early and full ones, first differences of
// categories 0 to 11, and row starts inside blocks.
std::vector<uint16_t> CrwWalk(unsigned rowWidth, size_t blocks, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<int32_t> want(blocks * 64, 0);
    auto ofCategory = [&](int k) {
        return k == 0 ? 0 : int32_t((1u << (k - 1)) + rng() % (1u << (k - 1)));
    };
    size_t at = 1;
    // Every run and category once, packed into the first blocks; no code
    // crosses a block's first sample.
    for (int run = 0; run < 16; ++run)
        for (int k = 1; k <= 10; ++k) {
            if (at % 64 + size_t(run) >= 64)
                at = (at / 64 + 1) * 64 + 1;
            at += size_t(run);
            want[at++] = ofCategory(k);
        }
    for (size_t b = at / 64 + 1; b < blocks; ++b) {
        int32_t* d = &want[b * 64];
        d[0] = ofCategory(int(rng() % 11));
        switch (rng() % 4) {
        case 0:  // dense: skewed categories, few zeros
            for (int i = 1; i < 64; ++i)
                d[i] = ofCategory(std::min(10, int(__builtin_ctz(rng() | 0x400u))));
            break;
        case 1:  // sparse
            for (int i = 1; i < 64; ++i)
                d[i] = rng() % 5 == 0 ? ofCategory(1 + int(rng() % 10)) : 0;
            break;
        case 2:  // long runs, the last coefficient set
            d[20] = ofCategory(3);
            d[63] = ofCategory(1 + int(rng() % 10));
            break;
        default:  // ends early
            for (int i = 1; i < 1 + int(rng() % 8); ++i)
                d[i] = ofCategory(1 + int(rng() % 10));
            break;
        }
    }
    // The walk keeps within 12 bits: a difference that would leave it goes
    // the other way.
    std::vector<uint16_t> samples(want.size());
    int32_t base[2] = {512, 512};
    for (size_t i = 0; i < want.size(); ++i) {
        if (i % rowWidth == 0)
            base[0] = base[1] = 512;
        int32_t d = rng() & 1 ? -want[i] : want[i];
        if (base[i & 1] + d < 0 || base[i & 1] + d > 4095)
            d = -d;
        base[i & 1] += d;
        samples[i] = uint16_t(base[i & 1]);
    }
    return samples;
}

TEST(LosslessCodeLengths, CrwBlocks)
{
    struct Case {
        unsigned table, rowWidth;
        bool lowBits;
    } cases[] = {{0, 100, false}, {1, 100, true}, {2, 2640, false}, {2, 128, true}, {1, 2640, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("table " + std::to_string(c.table) + ", row width " + std::to_string(c.rowWidth) +
                     (c.lowBits ? ", low bits" : ""));
        // Whole blocks: the writer's padding would leave the 12-bit walk.
        unsigned height = unsigned((2000 * 64 + c.rowWidth - 1) / c.rowWidth);
        while (size_t(c.rowWidth) * height % 64)
            ++height;
        std::vector<uint16_t> samples = CrwWalk(c.rowWidth, size_t(c.rowWidth) * height / 64, c.table + c.rowWidth);
        if (c.lowBits)
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = uint16_t(samples[i] << 2 | (i * 7 + i / 5) % 4);
        const Bytes data = EncodeCrw(samples, c.rowWidth, C::CRWHuffmanCodec::FirstCounts(c.table),
                                     C::CRWHuffmanCodec::FirstValues(c.table), C::CRWHuffmanCodec::SecondCounts(c.table),
                                     C::CRWHuffmanCodec::SecondValues(c.table), c.lowBits,
                                     size_t(c.rowWidth) * height / 4);
        // Requests of whole rows and of odd lengths, so that blocks are cut
        // and whole ones go to the row.
        std::vector<int> lengths;
        size_t left = samples.size();
        const int pattern[] = {int(c.rowWidth), 37, 64, 1, 191, 63, 130};
        for (size_t k = 0; left > 0; ++k) {
            const int n = int(std::min<size_t>(left, size_t(pattern[k % 7])));
            lengths.push_back(n);
            left -= size_t(n);
        }
        const RowRun run = RunRows(data, MM, lengths, [&](BaseReadWrite* st) -> std::shared_ptr<C::BaseCodec> {
            if (c.lowBits)
                return std::make_shared<C::CRWHuffmanCodec>(st, c.rowWidth, height, c.table);
            return std::make_shared<C::CRWHuffmanCodec>(st, c.rowWidth, c.table);
        });
        EXPECT_FALSE(run.wrotePast);
        EXPECT_TRUE(Flatten(run.rows) == samples);
    }
}

} // namespace

} // namespace LosslessCodeLengthsTestFile
