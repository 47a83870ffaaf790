// The Olympus decoder reads whole stretches of a row without end checks while
// the bytes at hand cover the worst case, and checks sample by sample near the
// end of the data. These rows cross the read blocks (up to 64 KiB) and end at
// every kind of place, so both ways and the change between them are reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/rawcodecs/OlympusHuffmanCodec.h"
#include "tests/fileformat/rawcodecs/RawCodecTestSupport.h"

namespace OlympusDecoderTestFile {

namespace {

namespace C = Ombri::Document::FileFormat::Codecs;
using Ombri::Document::FileFormat::BaseReadWrite;
using OmbriTest::RunRows;
using namespace OmbriTest::RawEnc;

constexpr unsigned short MM = BaseReadWrite::BigEndian;

OmbriTest::CodecFactory olympus(int width)
{
    return [width](BaseReadWrite* s) { return std::make_shared<C::OlympusHuffmanCodec>(s, unsigned(width)); };
}

// A smooth ramp with noise, broken by full-range jumps every `jumpEvery`
// samples: the jumps give differences whose high part escapes to the long
// field, the ramp the short codes around them.
Rows rampWithJumps(int width, int rows, int jumpEvery, uint32_t seed)
{
    std::mt19937 rng(seed);
    Rows r(size_t(rows), Row(size_t(width), 0));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
            r[size_t(y)][size_t(x)] = (jumpEvery && rng() % uint32_t(jumpEvery) == 0)
                                          ? uint16_t(rng())
                                          : uint16_t(2000 + (x + y) / 4 + rng() % 32);
    return r;
}

Rows randomRows(int width, int rows, uint32_t seed)
{
    std::mt19937 rng(seed);
    Rows r(size_t(rows), Row(size_t(width), 0));
    for (Row& row : r)
        for (uint16_t& v : row)
            v = uint16_t(rng());
    return r;
}

// Rows whose data is longer than the largest read block, with escapes all
// along (random samples) or now and then, decode exactly, and each row ends
// where the encoder's row ended.
TEST(OlympusDecoder, RowsLongerThanTheReadBlock)
{
    struct Case {
        const char* name;
        Rows rows;
    };
    const Case cases[] = {
        {"random", randomRows(30000, 2, 3)},
        {"ramp with jumps", rampWithJumps(100000, 2, 50, 4)},
        {"odd width", rampWithJumps(60001, 3, 7, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int64_t> ends;
        const Bytes data = EncodeOlympus(c.rows, &ends);
        const int width = int(c.rows[0].size());
        ASSERT_GT(ends[0], 65536);
        const auto run = RunRows(data, MM, std::vector<int>(c.rows.size(), width), olympus(width));
        EXPECT_FALSE(run.wrotePast);
        for (size_t r = 0; r < c.rows.size(); ++r) {
            ASSERT_EQ(run.counts[r], width) << "row " << r;
            ASSERT_TRUE(run.rows[r] == c.rows[r]) << "row " << r;
            ASSERT_EQ(run.positions[r], ends[r]) << "row " << r;
        }
    }
}

// A stream cut at any byte gives the samples whose bits all lie before the
// cut, exactly, and not one more: cuts at the start, inside the first read
// block, at and around 64 KiB, and at every byte of the last 48.
TEST(OlympusDecoder, CutStreamGivesEveryWholeSample)
{
    const int width = 60000;
    const Rows rows = rampWithJumps(width, 1, 9, 6);
    std::vector<size_t> bitEnds;
    const Bytes data = EncodeOlympus(rows, nullptr, &bitEnds);
    ASSERT_EQ(bitEnds.size(), size_t(width));
    ASSERT_GT(data.size(), size_t(65536 + 100));

    std::vector<size_t> cuts = {0, 1, 2, 3, 4, 5, 8, 31, 100, 4096, 4097, 40000, 65535, 65536, 65537};
    for (size_t back = 1; back <= 48; ++back)
        cuts.push_back(data.size() - back);
    for (size_t cut : cuts) {
        SCOPED_TRACE("cut " + std::to_string(cut));
        const Bytes part(data.begin(), data.begin() + ptrdiff_t(cut));
        const int64_t whole = std::upper_bound(bitEnds.begin(), bitEnds.end(), 8 * cut) - bitEnds.begin();
        const auto run = RunRows(part, MM, {width, width}, olympus(width));
        EXPECT_FALSE(run.wrotePast);
        ASSERT_EQ(run.counts[0], whole);
        EXPECT_TRUE(std::equal(rows[0].begin(), rows[0].begin() + whole, run.rows[0].begin()));
        EXPECT_LE(run.positions[0], int64_t(cut));
        EXPECT_EQ(run.counts[1], 0);
    }
}

} // namespace

} // namespace OlympusDecoderTestFile
