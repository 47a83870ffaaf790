/*
 * Checks the CR2, CRW, Canon 10-bit and Leaf decoders by coding known samples with the test
 * writers and comparing what comes back. RunRows takes the coded bytes, a byte order, a list of
 * request lengths and a lambda that builds the codec, and returns the samples and counts. Where
 * Reset or the stream position matters, a test drives a MemoryStream and a codec itself. Failure
 * shows in two ways: the CR2 and CRW constructors throw "Read error!" for arguments they refuse,
 * while the Leaf codec still constructs over a bad header and then yields no rows, unless the data
 * ends inside that header.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/rawcodecs/CRWHuffmanCodec.h"
#include "fileformat/rawcodecs/Canon10Bit.h"
#include "fileformat/rawcodecs/CanonHuffmanCodec.h"
#include "fileformat/rawcodecs/LeafJpegCodec.h"
#include "tests/fileformat/StreamTestSupport.h"
#include "tests/fileformat/rawcodecs/LosslessJpegWriter.h"
#include "tests/fileformat/rawcodecs/RawCodecTestSupport.h"

namespace CanonLeafCodecsTestFile {

namespace {

namespace C = Ombri::Document::FileFormat::Codecs;
using Ombri::Document::FileFormat::BaseReadWrite;
using OmbriTest::errorOf;
using OmbriTest::MemoryStream;
using OmbriTest::RowRun;
using OmbriTest::RunRows;
using namespace OmbriTest::Ljpeg;

constexpr unsigned short MM = BaseReadWrite::BigEndian;
constexpr unsigned short II = BaseReadWrite::LittleEndian;

// The fixed seed gives the same samples in each run, so a failure can be repeated. Values climb
// slowly from half the range with noise of 0 to 30: for range 65536, the first sample lies between
// 32768 and 32798. The modulo wraps long rows round; range must not exceed 65536, or the cast
// would cut values.
Rows Noisy(size_t rows, size_t length, uint32_t range, unsigned seed = 3)
{
    std::mt19937 rng(seed);
    Rows out(rows, Row(length));
    for (size_t y = 0; y < rows; ++y)
        for (size_t i = 0; i < length; ++i)
            out[y][i] = uint16_t((range / 2 + 3 * i + 7 * y + rng() % 31) % range);
    return out;
}

// --- CR2 ------------------------------------------------------------------------

TEST(CanonHuffmanCodec, RoundTrips)
{
    struct Case {
        unsigned frame, sub;
    } cases[] = {{2, 0}, {4, 0}, {3, 1}, {3, 3}};
    for (const Case& c : cases) {
        // Sub-samples are extra luma samples of a pixel, so they lengthen the row: {3, 1} gives n
        // = 4 and rows of 36 samples, {3, 3} gives n = 6 and rows of 54.
        const unsigned n = c.frame + c.sub;
        SCOPED_TRACE(std::to_string(c.frame) + " components, sub-samples " + std::to_string(c.sub));
        const unsigned width = 9;
        Rows rows = Noisy(5, size_t(width) * n, 65536);
        rows[2][3] = 0;
        rows[2][4] = 65535;  // a difference of category 16, all its bits read
        const Cr2Stream s = EncodeCr2(rows, n, c.sub, 8192);
        std::vector<int> lengths;
        for (size_t r = 0; r < rows.size(); ++r)
            lengths.push_back(int(width * n));
        const RowRun run = RunRows(s.data, MM, lengths, [&](BaseReadWrite* st) {
            // The codec gets a named copy, so nothing it does to its argument can reach s.dht.
            std::vector<unsigned char> tables = s.dht;
            return std::make_shared<C::CanonHuffmanCodec>(st, tables, 8192, width, n, c.sub);
        });
        EXPECT_EQ(run.rows, rows);
    }
}

TEST(CanonHuffmanCodec, ResetBetweenSlicesKeepsThePredictors)
{
    // Slices of two rows, each padded to a byte: Reset drops the padding
    // bits, and the second slice goes on from the predictors of the first.
    const unsigned n = 2, width = 7;
    const Rows rows = Noisy(4, width * n, 16384);
    // The last argument puts two rows, 28 samples, in a slice. A DecodeRow call below asks for
    // just as many, so the first call ends right at the padding.
    const Cr2Stream s = EncodeCr2(rows, n, 0, 8192, 2);
    MemoryStream m(s.data, MM);
    for (bool reset : {true, false}) {
        SCOPED_TRACE(reset);
        // Both passes share the stream, so the second has to go back to the first slice.
        ASSERT_TRUE(m->Seek(0));
        std::vector<unsigned char> tables = s.dht;
        C::CanonHuffmanCodec codec(&m.stream(), tables, 8192, width, n, 0);
        Row got(2 * width * n);
        ASSERT_EQ(codec.DecodeRow(got.data(), int(got.size())), int64_t(got.size()));
        Row want = rows[0];
        want.insert(want.end(), rows[1].begin(), rows[1].end());
        EXPECT_EQ(got, want);
        if (reset)
            codec.Reset();
        // The count goes unchecked because without Reset the padding bits are taken for code, and
        // how many samples then come back is not fixed.
        codec.DecodeRow(got.data(), int(got.size()));
        want = rows[2];
        want.insert(want.end(), rows[3].begin(), rows[3].end());
        // The pass without Reset must differ. If it matched, the slice would have had no padding
        // to drop and the other pass would prove nothing about Reset.
        if (reset)
            EXPECT_EQ(got, want);
        else
            EXPECT_NE(got, want);
    }
}

TEST(CanonHuffmanCodec, LargeRequestsDecodeAsManyRowsAsTheyNeed)
{
    // A row is 8 samples. The first request takes 3 and leaves 5 of row 0 waiting; the second asks
    // for 29, which is those 5 and the 24 of rows 1 to 3.
    const unsigned n = 2, width = 4;
    const Rows rows = Noisy(4, width * n, 4096);
    const Cr2Stream s = EncodeCr2(rows, n, 0, 2048);
    Row all;
    for (const Row& r : rows)
        all.insert(all.end(), r.begin(), r.end());
    const RowRun run = RunRows(s.data, MM, {3, int(all.size()) - 3}, [&](BaseReadWrite* st) {
        std::vector<unsigned char> tables = s.dht;
        return std::make_shared<C::CanonHuffmanCodec>(st, tables, 2048, width, n, 0);
    });
    EXPECT_EQ(run.counts, (std::vector<int64_t>{3, int64_t(all.size()) - 3}));
    Row joined = run.rows[0];
    joined.insert(joined.end(), run.rows[1].begin(), run.rows[1].end());
    EXPECT_EQ(joined, all);
}

TEST(CanonHuffmanCodec, RefusedConstructions)
{
    const Cr2Stream s = EncodeCr2(Noisy(1, 4, 4096), 2, 0, 2048);
    // Cuts out the first table alone: one leading byte and 16 counts make 17 bytes, followed by as
    // many values as the counts add up to.
    std::vector<unsigned char> oneTable(s.dht.begin(), s.dht.begin() + 17 + [&] {
        int sum = 0;
        for (int k = 0; k < 16; ++k)
            sum += s.dht[size_t(1 + k)];
        return sum;
    }());
    // With its last byte gone, the final table still counts one value more than the bytes hold.
    std::vector<unsigned char> cut(s.dht.begin(), s.dht.end() - 1);
    // A case departs in one argument from the encoded setup of two tables, width 2 and two
    // components, so the refusal can be put down to that argument. The width 262145 is 2^18 + 1.
    struct Case {
        const char* name;
        std::vector<unsigned char> tables;
        unsigned width, components, sub;
    } cases[] = {
        {"counts past the bytes", cut, 2, 2, 0},
        {"table map names a missing tree", oneTable, 2, 2, 0},
        {"seven components", s.dht, 2, 7, 0},
        {"no components", s.dht, 2, 0, 0},
        {"width 0", s.dht, 0, 2, 0},
        {"width beyond the limit", s.dht, 262145, 2, 0},
    };
    MemoryStream m(s.data, MM);
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { C::CanonHuffmanCodec codec(&m.stream(), c.tables, 2048, c.width, c.components, c.sub); }),
                  "Read error!");
    }
    // One tree serves when every component is luma.
    EXPECT_EQ(errorOf([&] { C::CanonHuffmanCodec codec(&m.stream(), oneTable, 2048, 2, 2, 1); }), "");
}

TEST(CanonHuffmanCodec, CutInsideTheLastRowGivesAShortCount)
{
    const unsigned n = 4, width = 30;
    const Rows rows = Noisy(3, width * n, 65536);
    Cr2Stream s = EncodeCr2(rows, n, 0, 8192);
    // A code takes at least one bit, so the 120 samples of the last row fill 15 bytes or more, and
    // removing 6 cannot reach back into row 1.
    s.data.resize(s.data.size() - 6);
    const RowRun run = RunRows(s.data, MM, {int(width * n), int(width * n), int(width * n)}, [&](BaseReadWrite* st) {
        std::vector<unsigned char> tables = s.dht;
        return std::make_shared<C::CanonHuffmanCodec>(st, tables, 8192, width, n, 0);
    });
    EXPECT_EQ(run.counts[1], int(width * n));
    EXPECT_LT(run.counts[2], int(width * n));
}

// --- CRW ------------------------------------------------------------------------

TEST(CRWHuffmanCodec, RoundTrips)
{
    for (unsigned table = 0; table <= 2; ++table) {
        // 128 is a multiple of the 64 samples in a block and 2640 is not (41 * 64 = 2624), so at
        // the larger width blocks run across row ends.
        for (unsigned rowWidth : {128u, 2640u}) {
            for (bool low : {false, true}) {
                SCOPED_TRACE("table " + std::to_string(table) + " width " + std::to_string(rowWidth) +
                             (low ? " low bits" : ""));
                const unsigned height = 4;
                std::mt19937 rng(table + rowWidth);
                std::vector<uint16_t> samples(size_t(rowWidth) * height);
                for (size_t i = 0; i < samples.size(); ++i) {
                    // A slope, noise of 0 to 199 and a jump of 300 at every 97th sample mix small
                    // and large differences. With low bits, v moves up two places and random bits
                    // fill the gap.
                    const uint32_t v = 300 + (i % rowWidth) / 8 + rng() % 200 + ((i % 97) == 0 ? 300 : 0);
                    samples[i] = uint16_t(low ? (v << 2 | (rng() & 3)) : v);
                }
                // The last argument is the byte count of two bits per sample: 128 * 4 / 4 = 128
                // bytes for the narrow image.
                const Bytes data = EncodeCrw(samples, rowWidth, C::CRWHuffmanCodec::FirstCounts(table),
                                             C::CRWHuffmanCodec::FirstValues(table),
                                             C::CRWHuffmanCodec::SecondCounts(table),
                                             C::CRWHuffmanCodec::SecondValues(table), low,
                                             size_t(rowWidth) * height / 4);
                const RowRun run = RunRows(data, II, std::vector<int>(height, int(rowWidth)), [&](BaseReadWrite* st) {
                    // Mind the argument order: the third argument is the height in the
                    // four-argument constructor, which adds the low-bit area, but the table in the
                    // three-argument one.
                    return low ? std::make_shared<C::CRWHuffmanCodec>(st, rowWidth, height, table)
                               : std::make_shared<C::CRWHuffmanCodec>(st, rowWidth, table);
                });
                Row got;
                for (const Row& r : run.rows)
                    got.insert(got.end(), r.begin(), r.end());
                EXPECT_EQ(got, samples);
            }
        }
    }
}

TEST(CRWHuffmanCodec, RefusedConstructions)
{
    MemoryStream m(Bytes(100, 0), II);
    EXPECT_EQ(errorOf([&] { C::CRWHuffmanCodec codec(&m.stream(), 0, 0); }), "Read error!");
    EXPECT_EQ(errorOf([&] { C::CRWHuffmanCodec codec(&m.stream(), 0, 4, 0); }), "Read error!");
    // The low-bit area must end within the stream; its size is computed in 64 bits.
    EXPECT_EQ(errorOf([&] { C::CRWHuffmanCodec codec(&m.stream(), 20, 21, 0); }), "Read error!");
    // 2^31 * 8 is 2^34, whose low 32 bits are 0; in 32-bit arithmetic the area would look empty
    // and seem to fit.
    EXPECT_EQ(errorOf([&] { C::CRWHuffmanCodec codec(&m.stream(), 0x80000000u, 8, 0); }), "Read error!");
    // The next case needs the whole stream ahead of it: 20 * 20 samples at two bits are exactly
    // 100 bytes, where 20 * 21 took 105 and was refused.
    ASSERT_TRUE(m->Seek(0));
    EXPECT_EQ(errorOf([&] { C::CRWHuffmanCodec codec(&m.stream(), 20, 20, 0); }), "");
    // The constructor leaves the stream just past the low-bit area, where the coded blocks begin.
    EXPECT_EQ(m->Position(), 100);
}

TEST(CRWHuffmanCodec, LowBitsMostSignificantPairFirst)
{
    // One block of zero differences: every sample 512, then two low bits each
    // from 0b11100100 for the first four.
    const unsigned char* fc = C::CRWHuffmanCodec::FirstCounts(0);
    const unsigned char* fv = C::CRWHuffmanCodec::FirstValues(0);
    const OmbriTest::RawEnc::Code first = OmbriTest::RawEnc::CanonicalCode(fc, fv);
    const OmbriTest::RawEnc::Code second =
        OmbriTest::RawEnc::CanonicalCode(C::CRWHuffmanCodec::SecondCounts(0), C::CRWHuffmanCodec::SecondValues(0));
    OmbriTest::RawEnc::MsbBitWriter w;
    OmbriTest::RawEnc::PutSymbol(w, first, 0x00);
    OmbriTest::RawEnc::PutSymbol(w, second, 0x00);
    w.Align(8);
    // The low bits of a 64 by 1 image take 64 / 4 = 16 bytes and come before the coded block.
    Bytes data(16, 0);
    data[0] = 0xE4;
    data.insert(data.end(), w.Data().begin(), w.Data().end());
    const RowRun run = RunRows(data, II, {4}, [](BaseReadWrite* st) {
        return std::make_shared<C::CRWHuffmanCodec>(st, 64, 1, 0);
    });
    // 0xE4 splits into 11, 10, 01, 00 from the top, and each pair goes below a sample of 512: 512
    // * 4 + 3 = 2051 for the first, down to 2048 for the fourth.
    EXPECT_EQ(run.rows[0], (Row{512 * 4 + 3, 512 * 4 + 2, 512 * 4 + 1, 512 * 4}));
}

TEST(CRWHuffmanCodec, CutInsideTheLastBlockGivesAShortCount)
{
    std::vector<uint16_t> samples(256);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint16_t(400 + (i * 37) % 300);
    Bytes data = EncodeCrw(samples, 128, C::CRWHuffmanCodec::FirstCounts(1), C::CRWHuffmanCodec::FirstValues(1),
                           C::CRWHuffmanCodec::SecondCounts(1), C::CRWHuffmanCodec::SecondValues(1), false);
    // Two rows of 128 are four blocks of 64, and the lost bytes belong to the end of the coded
    // data, so row 0 must still come back whole.
    data.resize(data.size() - 4);
    const RowRun run = RunRows(data, II, {128, 128}, [](BaseReadWrite* st) {
        return std::make_shared<C::CRWHuffmanCodec>(st, 128, 1);
    });
    EXPECT_EQ(run.counts[0], 128);
    EXPECT_LT(run.counts[1], 128);
}

// --- 10-bit ---------------------------------------------------------------------

TEST(Canon10Bit, BothByteOrders)
{
    {
        // The little-endian words 0x1234, 0x5678.
        const RowRun run = RunRows({0x34, 0x12, 0x78, 0x56}, II, {2}, [](BaseReadWrite* st) {
            return std::make_shared<C::Canon10Bit>(st);
        });
        // Joined, the words are 0x12345678. The top ten bits, 0001001000, are 0x048 and the next
        // ten, 1101000101, are 0x345.
        EXPECT_EQ(run.rows[0], (Row{0x048, 0x345}));
    }
    std::vector<uint16_t> samples(37);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint16_t((i * 149 + 7) & 0x3FF);
    for (bool big : {false, true}) {
        SCOPED_TRACE(big);
        // Ten samples are 100 bits, which is six 16-bit words and 4 bits of the seventh; the other
        // 12 bits must be kept for the second call.
        const RowRun run = RunRows(EncodeCanon10(samples, big), big ? MM : II, {10, 27}, [](BaseReadWrite* st) {
            return std::make_shared<C::Canon10Bit>(st);
        });
        Row got = run.rows[0];
        got.insert(got.end(), run.rows[1].begin(), run.rows[1].end());
        EXPECT_EQ(got, samples);
        // Past the data: a short count.
        const RowRun over = RunRows(EncodeCanon10(samples, big), big ? MM : II, {40}, [](BaseReadWrite* st) {
            return std::make_shared<C::Canon10Bit>(st);
        });
        // 37 samples are 370 bits, and filling the last word makes 384, room for a 38th sample.
        // The test therefore sets a bound and not an exact count.
        EXPECT_LT(over.counts[0], 40);
    }
}

// --- Leaf -----------------------------------------------------------------------

RowRun DecodeLeaf(const Bytes& data, const std::vector<int>& lengths)
{
    return RunRows(data, MM, lengths, [](BaseReadWrite* st) { return std::make_shared<C::LeafJpegCodec>(st); });
}

TEST(LeafJpegCodec, RoundTrips)
{
    struct Case {
        const char* name;
        // dri is a selector here: 0 is passed on as it is, 2 means two rows, and 0xFFFF asks for a
        // stream whose DRI segment holds 0.
        unsigned predictor, components, sub, dri, pt;
    } cases[] = {
        {"predictor 1, restart every row", 1, 1, 0, 0, 0},
        {"predictor 2", 2, 1, 0, 0, 0},
        {"predictor 3", 3, 2, 0, 0, 0},
        {"predictor 4", 4, 2, 0, 0, 1},
        {"predictor 5", 5, 3, 0, 0, 0},
        {"predictor 6", 6, 1, 0, 0, 0},
        {"predictor 7", 7, 2, 0, 0, 2},
        {"DRI of two rows", 4, 2, 0, 2, 0},
        {"DRI 0: one interval", 6, 1, 0, 0xFFFF, 0},
        {"sub-sample count 1", 1, 3, 1, 0, 0},
        {"sub-sample count 1, predictor 6", 6, 3, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeafFrame f;
        f.precision = 16;
        f.pointTransform = c.pt;
        f.predictor = c.predictor;
        f.width = 12;
        f.height = 6;
        f.frameComponents = c.components;
        f.subSamples = c.sub;
        f.dri = c.dri == 2 ? 2 * f.width : c.dri;
        const unsigned n = c.components + c.sub;
        // The codec returns samples without undoing the point transform, so they are drawn in that
        // reduced range: pt 2 gives values below 16384.
        const Rows rows = Noisy(6, size_t(f.width) * n, 1u << (16 - c.pt));
        Bytes data;
        if (c.dri == 0xFFFF) {
            // DRI 0 in the stream; the writer codes one interval.
            f.dri = f.width * f.height;
            data = EncodeLeaf(f, rows);
            // Finds the DRI segment and clears its value, which follows two marker bytes and two
            // length bytes.
            for (size_t i = 0; i + 5 < data.size(); ++i)
                if (data[i] == 0xFF && data[i + 1] == 0xDD) {
                    data[i + 4] = 0;
                    data[i + 5] = 0;
                    break;
                }
        } else {
            data = EncodeLeaf(f, rows);
        }
        const RowRun run = DecodeLeaf(data, std::vector<int>(6, int(f.width * n)));
        EXPECT_EQ(run.rows, rows);
    }
}

TEST(LeafJpegCodec, RowLongerThanCountIsCutAndCountLargerGivesTheRow)
{
    LeafFrame f;
    f.width = 5;
    f.height = 2;
    const Rows rows = Noisy(2, 5, 65536);
    // The first call takes 3 of 5 samples and the other 2 are dropped, since the second call
    // starts at row 1. CanonHuffmanCodec instead carries the rest of a row over to the next
    // request.
    const RowRun run = DecodeLeaf(EncodeLeaf(f, rows), {3, 9});
    EXPECT_EQ(run.counts, (std::vector<int64_t>{3, 5}));
    EXPECT_EQ(Row(run.rows[1].begin(), run.rows[1].begin() + 5), rows[1]);
}

TEST(LeafJpegCodec, HeadersThatCannotBeDecodedGiveNoRows)
{
    LeafFrame f;
    f.width = 4;
    f.height = 4;
    f.frameComponents = 2;
    const Bytes good = EncodeLeaf(f, Noisy(4, 8, 65536));
    auto find = [&](unsigned marker) {
        for (size_t i = 0; i + 1 < good.size(); ++i)
            if (good[i] == 0xFF && good[i + 1] == marker)
                return i;
        return good.size();
    };
    const size_t sof = find(0xC3), dht = find(0xC4), sos = find(0xDA);
    // Overwrites bytes in place, so the offsets found above stay valid; inserted keeps the good
    // segment and puts another in front of it.
    auto patched = [&](size_t at, std::initializer_list<unsigned char> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
        return b;
    };
    auto inserted = [&](size_t at, const Bytes& seg) {
        Bytes b = good;
        b.insert(b.begin() + long(at), seg.begin(), seg.end());
        return b;
    };
    // Offsets count from the marker: length at 2, body from 4. In SOF3 that puts the precision at
    // 4, the width at 7 and the component count at 9; in DHT the 16 counts start at 5.
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"no SOI", patched(0, {0xFF, 0xD9})},
        {"no SOF3", patched(sof + 1, {0xC0})},
        {"SOF3 shorter than 10 bytes", inserted(sof, Segment(0xC3, {16, 0, 4, 0, 4, 1}))},
        {"width 0", patched(sof + 7, {0, 0})},
        {"more than six component slots", patched(sof + 9, {6, 1, 0x21})},
        {"precision minus point transform 0", patched(sof + 4, {0})},
        {"DHT longer than 83", patched(dht + 2, {0, 84})},
        {"DHT counts beyond its values", patched(dht + 5 + 15, {200})},
        {"SOS body shorter than 2 Ns + 4", inserted(sos, Segment(0xDA, {3, 1, 0, 2}))},
        {"DRI inside a row", inserted(sos, Segment(0xDD, {0, 6}))},
        {"marker word below 0xFF00", patched(sos, {0x00})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStream m(c.bytes, MM);
        std::unique_ptr<C::LeafJpegCodec> codec;
        // A header that cannot be decoded must not throw here; HeaderOk reports it, and DecodeRow
        // gives 0 on the first call and again on the second.
        EXPECT_EQ(errorOf([&] { codec = std::make_unique<C::LeafJpegCodec>(&m.stream()); }), "");
        ASSERT_TRUE(codec);
        EXPECT_FALSE(codec->HeaderOk());
        uint16_t out[16];
        EXPECT_EQ(codec->DecodeRow(out, 16), 0);
        EXPECT_EQ(codec->DecodeRow(out, 16), 0);
    }
    // Data that ends inside the header throws.
    MemoryStream cut(Bytes(good.begin(), good.begin() + long(dht) + 6), MM);
    // The cut leaves the DHT marker, its length, the table byte and one count, so the stream runs
    // out in the middle of a segment.
    EXPECT_EQ(errorOf([&] { C::LeafJpegCodec codec(&cut.stream()); }), "Read error!");
}

TEST(LeafJpegCodec, CutInsideTheLastRowGivesZero)
{
    LeafFrame f;
    f.width = 40;
    f.height = 3;
    Bytes data = EncodeLeaf(f, Noisy(3, 40, 65536));
    data.resize(data.size() - 2 - 6);
    const RowRun run = DecodeLeaf(data, {40, 40, 40});
    // A broken row counts as 0 here, where the CR2 and CRW codecs are allowed a partial count.
    EXPECT_EQ(run.counts, (std::vector<int64_t>{40, 40, 0}));
}

TEST(LeafJpegCodec, EveryRowNeedsItsMarkerWithoutDri)
{
    LeafFrame f;
    f.width = 6;
    f.height = 3;
    Bytes data = EncodeLeaf(f, Noisy(3, 6, 65536));
    // Remove the third row's marker (the second in the data): it cannot be found.
    size_t seen = 0;
    size_t sos = 0;
    while (!(data[sos] == 0xFF && data[sos + 1] == 0xDA))
        ++sos;
    // The length field counts its own two bytes, so sos + 2 + length is the first coded byte.
    // Starting there keeps header bytes from being taken for row markers.
    for (size_t i = sos + 2 + (data[sos + 2] << 8 | data[sos + 3]); i + 1 < data.size(); ++i)
        if (data[i] == 0xFF && data[i + 1] >= 0xD0 && data[i + 1] <= 0xDF && ++seen == 2) {
            data.erase(data.begin() + long(i), data.begin() + long(i) + 2);
            break;
        }
    // Guards the test itself: had the second marker not been found, nothing would have been
    // erased.
    ASSERT_EQ(seen, 2u);
    const RowRun run = DecodeLeaf(data, {6, 6, 6});
    EXPECT_EQ(run.counts[0], 6);
    EXPECT_EQ(run.counts[1], 6);
    EXPECT_EQ(run.counts[2], 0);
}

} // namespace

} // namespace CanonLeafCodecsTestFile
