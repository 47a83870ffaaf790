/*
 * Checks the raw sample decoders in two ways: against short literal byte strings with results
 * worked out by hand, and by encoding made-up rows with the test encoders and decoding them again.
 * Both ways go through RunRows, which yields the samples of each row, the returned count and the
 * stream position. The round trips are table driven: codecs() pairs a decoder factory with the
 * matching encoder and the limits of the format, and the tests loop over that table. The Pentax
 * entry reads its Huffman table from two globals, which the RawRoundTrip fixture fills before its
 * tests run.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "fileformat/FileFormatError.h"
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

namespace RawCodecsTestFile {

namespace {

namespace C = Ombri::Document::FileFormat::Codecs;
using Ombri::Document::FileFormat::BaseReadWrite;
using OmbriTest::CodecFactory;
using OmbriTest::RunRows;
using namespace OmbriTest::RawEnc;

constexpr unsigned short II = BaseReadWrite::LittleEndian;
constexpr unsigned short MM = BaseReadWrite::BigEndian;

// Binds the constructor arguments that follow the stream. Each call of the result makes a new
// codec, so no decoder state passes from one RunRows call to the next.
template <typename T, typename... A>
CodecFactory factory(A... a)
{
    // The arguments are captured by value because the factories outlive the call that made them:
    // codecs() returns them inside its table.
    return [=](BaseReadWrite* s) { return std::make_shared<T>(s, a...); };
}

// Gives an empty string for equal rows, so a test compares the result with "" and a failure prints
// one sample instead of thousands. RunRows fills a row with 0xBEEF beforehand, so a sample the
// codec left unwritten shows up as 48879.
std::string firstDifference(const Row& got, const Row& want)
{
    // The sizes must match before the loop, which indexes `want` by the length of `got`.
    if (got.size() != want.size())
        return "size " + std::to_string(got.size()) + " vs " + std::to_string(want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] != want[i])
            return "sample " + std::to_string(i) + ": " + std::to_string(got[i]) + " vs " + std::to_string(want[i]);
    }
    return "";
}

// Rows of random samples below `limit`, or the extremes 0 and limit - 1
// alternating, or a smooth ramp with small noise.
enum class Kind { Random, Extreme, Smooth };
// The same arguments give the same rows on every run. Samples come from the raw mt19937 output
// with a plain remainder, not from a standard distribution, whose results may differ between
// libraries.
Rows makeRows(Kind kind, int length, int rows, int limit, uint32_t seed)
{
    std::mt19937 rng(seed);
    Rows out;
    for (int r = 0; r < rows; ++r) {
        Row row(static_cast<size_t>(length));
        for (int c = 0; c < length; ++c) {
            switch (kind) {
            case Kind::Random: row[size_t(c)] = uint16_t(rng() % unsigned(limit)); break;
            // The parity of c + r also flips the pattern from row to row: row 0 starts 0, limit -
            // 1 and row 1 starts limit - 1, 0. Neighbours to the side and above therefore differ
            // by the full range, while a sample two to the left is equal.
            case Kind::Extreme: row[size_t(c)] = uint16_t(((c + r) & 1) ? limit - 1 : 0); break;
            // Values stay within limit / 2 and limit / 2 + 18 (15 from the ramp, 3 from the
            // noise). For limit 4096 that is 2048 to 2066, so differences between samples are
            // small.
            case Kind::Smooth: row[size_t(c)] = uint16_t(limit / 2 + (r * 3 + c) % 16 + rng() % 4); break;
            }
        }
        out.push_back(row);
    }
    return out;
}

std::vector<int> lengthsOf(const Rows& rows)
{
    std::vector<int> l;
    for (const Row& r : rows)
        l.push_back(int(r.size()));
    return l;
}

// ---------------------------------------------------------------------------
// Edge cases with literal bytes.

TEST(RawUnpackers, LiteralGroups)
{
    // The two byte groupings differ in the shared middle byte. For 12 34 56, Raw12Bit gives 0x123
    // and 0x456 from the bits in order, while Raw12BitR gives 0x34's low digit over 0x12, 0x412,
    // and then 0x56 over the high digit, 0x563. Packed12Bit takes samples from the low end of a
    // 32-bit word: 0x76543210 gives 0x210 and 0x543, and the left-over 0x76 is topped by the low
    // digit F of the next word. In the PanasonicUnpacked case the zero word at index 2 becomes the
    // mean of the words two away on either side.
    struct Case {
        const char* name;
        CodecFactory make;
        unsigned short order;
        Bytes data;
        std::vector<int> lengths;
        Rows want;
    } cases[] = {
        {"Raw12Bit 12 34 56", factory<C::Raw12Bit>(), MM, {0x12, 0x34, 0x56}, {2}, {{0x123, 0x456}}},
        {"Raw12BitR 12 34 56", factory<C::Raw12BitR>(), MM, {0x12, 0x34, 0x56}, {2}, {{0x412, 0x563}}},
        {"odd row continues the group", factory<C::Raw12Bit>(), MM, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, {3, 1},
         {{0x123, 0x456, 0x789}, {0xABC}}},
        {"Packed12Bit little-endian 10 32 54 76", factory<C::Packed12Bit>(), II,
         {0x10, 0x32, 0x54, 0x76, 0x0F, 0, 0, 0}, {3}, {{0x210, 0x543, 0xF76}}},
        {"Packed14BitR big-endian top 14 bits", factory<C::Packed14BitR>(), MM, {0xFF, 0xFC, 0x00, 0x00}, {1}, {{0x3FFF}}},
        {"Nikon14Bit 4 samples skip 9 bytes", factory<C::Nikon14Bit>(), MM,
         {0x01, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 9, 9, 9, 9, 9, 9, 9, 9, 9, 0x02, 0, 0, 0, 0, 0, 0, 7, 7, 7, 7, 7, 7, 7, 7, 7},
         {4, 4}, {{0x0001, 0x0001, 0, 0}, {0x0002, 0, 0, 0}}},
        {"PanasonicUnpacked 12 bits", factory<C::PanasonicUnpacked>(12u), II,
         {0xF0, 0xFF, 0x10, 0x00, 0x00, 0x00, 0x30, 0x00, 0x40, 0x00}, {5}, {{0x0FFF, 0x001, (0xFFF0 + 0x40) >> 1 >> 4, 0x003, 0x004}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = RunRows(c.data, c.order, c.lengths, c.make);
        // Rows are checked up to the length of `want`, so each case needs as many entries in
        // `lengths` as it has wanted rows.
        for (size_t r = 0; r < c.want.size(); ++r) {
            EXPECT_EQ(run.counts[r], int64_t(c.want[r].size()));
            EXPECT_EQ(firstDifference(run.rows[r], c.want[r]), "");
        }
    }
}

TEST(RawUnpackers, PackedRawDropsTheSixteenthByte)
{
    Bytes data;
    for (int i = 0; i < 15; ++i)
        data.push_back(uint8_t(0x11 * (i % 3 + 1)));
    data.push_back(0xEE);                // dropped
    data.insert(data.end(), {0xAB, 0xCD, 0xEF});
    // Fifteen bytes hold ten 12-bit samples, so samples 10 and 11 are the first to come from
    // behind the dropped byte. If it were not skipped, 0xEE would be part of sample 10.
    const auto run = RunRows(data, II, {12}, factory<C::PackedRaw>());
    ASSERT_EQ(run.counts[0], 12);
    EXPECT_EQ(run.rows[0][0], 0x211);   // (0x22 & 0x0F) << 8 | 0x11
    EXPECT_EQ(run.rows[0][10], 0xDAB);  // from bytes 16 and 17
    EXPECT_EQ(run.rows[0][11], 0xEFC);
    // The Nikon packing skips the same byte with the big-endian grouping.
    const auto nikon = RunRows(data, II, {12}, factory<C::Nikon12Bit>());
    EXPECT_EQ(nikon.rows[0][10], 0xABC);
}

TEST(RawUnpackers, StreamEndingInARowGivesTheSamplesSoFar)
{
    // The first three bytes give 0x123 and 0x456. The fourth byte is consumed without giving a
    // sample, hence position 4 with a count of 2, and the next row finds nothing left.
    const auto run = RunRows({0x12, 0x34, 0x56, 0x78}, MM, {4, 4}, factory<C::Raw12Bit>());
    EXPECT_EQ(run.counts[0], 2);  // the second group has one byte only
    EXPECT_EQ(run.counts[1], 0);
    EXPECT_EQ(run.positions[0], 4);
}

TEST(RawDecoderEdges, OlympusFirstRowsPredictFromZerosThenTwoToTheLeft)
{
    // Every sample: t = 001 (low 1), high 0 ("1"), four bits 0010: a difference
    // of 2 x 4 + 1. The first two samples of rows 0 and 1 add it to the zero
    // line buffers; the next two to the sample two to the left.
    const auto run = RunRows(Bytes(8, 0x32), II, {4, 4}, [](BaseReadWrite* s) {
        // This codec takes the row width in its constructor, so the 4 here has to agree with the
        // row lengths passed to RunRows.
        return std::make_shared<C::OlympusHuffmanCodec>(s, 4u);
    });
    ASSERT_EQ(run.counts, (std::vector<int64_t>{4, 4}));
    EXPECT_EQ(run.rows[0], (Row{9, 9, 18, 18}));
    EXPECT_EQ(run.rows[1], (Row{9, 9, 18, 18}));
}

TEST(RawDecoderEdges, PentaxThreeBitDifferences)
{
    // One code "0" for 3 difference bits: 011 gives -4, 100 gives 4.
    std::vector<unsigned char> counts(16, 0), values = {3};
    // counts[i] is the number of codes of i + 1 bits, so this table has a single one-bit code. The
    // byte 0x34 then splits into 0 011 0 100. A difference whose top bit is 0 is negative: 3 - 7 =
    // -4, stored as 65532 in the unsigned sample. The second sample is 4 and not 0, so it does not
    // build on the first.
    counts[0] = 1;
    const auto run = RunRows({0x34}, II, {2}, [&](BaseReadWrite* s) {
        return std::make_shared<C::PentaxHuffmanCodec>(s, counts, values);
    });
    ASSERT_EQ(run.counts[0], 2);
    EXPECT_EQ(run.rows[0], (Row{uint16_t(-4), 4}));
}

TEST(RawDecoderEdges, SamsungFirstBlockPredicts128)
{
    // dir 0, four explicit lengths of 2, sixteen differences of +1: every column
    // of the first block is 128 + 1 (a column predicted from the one before it
    // would climb).
    MsbBitWriter w;
    w.Put(0, 1);
    // Eight one bits are four 2-bit codes of 3, each announcing that an explicit 4-bit length
    // follows. The block takes 1 + 8 + 16 + 32 = 57 bits.
    w.Put(0xFF, 8);
    for (int c = 0; c < 4; ++c)
        w.Put(2, 4);
    for (int c = 0; c < 16; ++c)
        w.Put(1, 2);
    Bytes data;
    PutWords(data, w, false);
    const auto run = RunRows(data, II, {16}, factory<C::SamsungCodec>());
    ASSERT_EQ(run.counts[0], 16);
    EXPECT_EQ(run.rows[0], Row(16, 129));
}

TEST(RawDecoderEdges, Samsung5MagnitudeOneTriplesAndAddsOne)
{
    // Options 3: lengths always coded, the mode a single bit. Row 0: mag code 3
    // with mag = 1, mode bit 0 (mode 7), four explicit lengths of 2, then eight
    // differences of +1 (the even columns) and eight of -1 (the odd ones). The
    // initial predictor is 100: 100 + 1 + 3 x 1 and 100 + 1 - 3.
    Bytes data(16, 0);
    // The strip header takes the first 16 bytes, with the options in byte 9 and the initial
    // predictor starting at byte 12. Row data starts at byte 16.
    data[9] = 3;
    data[12] = 100;
    MsbBitWriter w;
    w.Put(3, 2);
    w.Put(1, 12);
    w.Put(0, 1);
    w.Put(0xFF, 8);
    for (int c = 0; c < 4; ++c)
        w.Put(2, 4);
    // In two bits, two's complement, 1 is +1 and 3 is -1.
    for (int c = 0; c < 16; ++c)
        w.Put(c < 8 ? 1 : 3, 2);
    Bytes row;
    PutWords(row, w, false);
    // The codec steps to a multiple of 16 bytes at the end of a row. The 71 bits written fill less
    // than that, so the zeros give it something to step over and the final position is 16 + 16 =
    // 32.
    row.resize(16, 0);
    data.insert(data.end(), row.begin(), row.end());
    // Reset has to run before the first row here, since it is what reads the strip header.
    const auto run = RunRows(data, II, {16}, factory<C::SamsungCodec5>(), true);
    ASSERT_EQ(run.counts[0], 16);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(run.rows[0][size_t(x)], x % 2 ? 98 : 104) << x;
    EXPECT_EQ(run.positions[0], 32);
}

TEST(RawDecoderEdges, PanasonicZeroMarkersKeepPredictorZero)
{
    // A 14-sample block whose markers are all 0: the first twelve samples stay
    // 0 and read no low bits; the last two take their four low bits.
    Row target(14, 0);
    target[12] = 5;
    target[13] = 7;
    Rows decoded;
    const Bytes data = EncodePanasonic({target}, 0, &decoded);
    // Checks what the encoder says the decoder will give before running the decoder, so that data
    // which cannot carry the target is told apart from a decoding error.
    ASSERT_EQ(decoded[0], target);
    const auto run = RunRows(data, II, {14}, factory<C::PanasonicCodec>(0u));
    ASSERT_EQ(run.counts[0], 14);
    EXPECT_EQ(run.rows[0], target);
    // 14 x 8 marker bits, 4 x 2 shift bits and two 4-bit low parts: one block.
    EXPECT_EQ(run.positions[0], 0x4000);
}

TEST(RawDecoderEdges, Sony8BitEqualPositionsTakeTheMaximum)
{
    // Two blocks of 32 columns: max 100, min 50, imax = imin = 3, then fifteen
    // 7-bit steps of 0: position 3 is 2 x max through the identity curve, halved.
    LsbBitWriter w;
    // Since both extremes sit at position 3, fifteen positions remain and not fourteen, so a block
    // takes 11 + 11 + 4 + 4 + 15 x 7 = 135 bits. The first block supplies the even columns and the
    // second the odd ones, which puts the maximum in columns 6 and 7.
    for (int block = 0; block < 2; ++block) {
        w.Put(100, 11);
        w.Put(50, 11);
        w.Put(3, 4);
        w.Put(3, 4);
        for (int m = 0; m < 15; ++m)
            w.Put(0, 7);
    }
    const auto run = RunRows(w.Data(), II, {32}, [](BaseReadWrite* s) {
        std::vector<unsigned> none;
        return std::make_shared<C::Sony8Bit>(s, none);
    });
    ASSERT_EQ(run.counts[0], 32);
    for (int x = 0; x < 32; ++x)
        EXPECT_EQ(run.rows[0][size_t(x)], x / 2 == 3 ? 100 : 50) << x;
}

TEST(RawDecoderEdges, Samsung5ResetReadsTheNextStripHeader)
{
    // Two strips of one row each, the second with its own options and initial
    // predictor: Reset between them starts on the second header's first byte.
    const Rows first = {Row(32, 700)}, second = {Row(32, 1500)};
    Bytes data = EncodeSamsung5(first, false, 0, 690);
    const Bytes more = EncodeSamsung5(second, false, 5, 1490);
    data.insert(data.end(), more.begin(), more.end());
    // The first flag resets the codec before row 0 and the second between the rows, so each
    // strip's header is read by its own Reset. The last position equals the size of both strips
    // together, which shows that nothing was left between or after them.
    const auto run = RunRows(data, II, {32, 32}, factory<C::SamsungCodec5>(), true, true);
    ASSERT_EQ(run.counts, (std::vector<int64_t>{32, 32}));
    EXPECT_EQ(run.rows[0], first[0]);
    EXPECT_EQ(run.rows[1], second[0]);
    EXPECT_EQ(run.positions[1], int64_t(data.size()));
}

// ---------------------------------------------------------------------------
// Round trips through the test encoders.

struct Codec {
    const char* name;
    // Null when the constructor needs the row width. The tests then build the codec themselves for
    // each length, or leave the entry out.
    CodecFactory make;
    // Encodes; fills `ends` and, for formats that cannot hold every sample, the
    // samples the decoder gives in `expect` (left empty: the input itself).
    std::function<Bytes(const Rows&, bool big, std::vector<int64_t>& ends, Rows& expect)> encode;
    int limit;          // samples below this
    // Also picks the data for the long rows and for the reset and truncation tests, so it must
    // name a kind the format can carry exactly or describe through `expect`.
    Kind smoothOnly;    // Smooth where only smooth data is exact, else Random
    // Set where the data opens with a header that only Reset reads.
    bool resetFirst = false;
    int rowMultiple = 1;
    // Bytes at the end of a row that are skipped, not read (SamsungCodec5 steps
    // to 16 bytes from the row's start): a cut there loses nothing.
    int skippedTail = 0;
    // When false, only the little-endian run is made, as the order given to the stream does not
    // matter to the format.
    bool words = false;  // reads words in the stream's byte order: run both orders
};

// Shared by the encoder and the factory of the Pentax entry, which read them when called and not
// when the table is built. Changing them between encoding and decoding would make the two sides
// use different codes.
std::vector<unsigned char> g_pentaxCounts, g_pentaxValues;

// A random complete-enough canonical table for the difference bit counts 0 to 12.
void makePentaxTable(uint32_t seed, std::vector<unsigned char>& counts, std::vector<unsigned char>& values)
{
    // The generator's numbers are fixed by the seed, but std::shuffle may use them differently in
    // each standard library. The table can therefore vary between platforms, and a test must not
    // expect particular codes.
    std::mt19937 rng(seed);
    counts.assign(16, 0);
    values.clear();
    // Bit counts up to 12 are enough because Pentax samples lie below 4096, so a difference is at
    // most 4095 either way.
    for (int v = 0; v <= 12; ++v)
        values.push_back(uint8_t(v));
    std::shuffle(values.begin(), values.end(), rng);
    int left = 13;
    // `free` is the number of unused codes at the current length. Each code left over splits into
    // two at the next length: taking 1 of 2 leaves 1 and so 2 for length 2, while taking none
    // leaves 4.
    long free = 2;
    for (int length = 1; length <= 16 && left; ++length) {
        // At most free - 1 codes are taken, so one prefix is always left to grow longer codes
        // from. At length 16 the random choice is dropped and as many of the remaining values as
        // fit are placed.
        long take = std::min<long>(free - 1, left);  // keep room for the rest
        if (length < 16 && take > 0)
            take = long(rng() % unsigned(take + 1));
        if (free >= left)
            take = std::max<long>(take, left - (free - take) * 0 > 0 ? 0 : 0);
        if (length == 16 || free - take >= 1) {
            counts[size_t(length - 1)] = uint8_t(take);
            left -= int(take);
            free = (free - take) * 2;
        }
    }
    // A value without a code would make some differences impossible to encode, so an incomplete
    // table stops the tests here.
    if (left)
        throw std::runtime_error("table");
}

// The encoder takes its code tables from the decoder, so both sides use the same codes. They are
// built on first use and kept in a static, which keeps the returned reference valid.
const NikonTables& nikonTables()
{
    static NikonTables t = [] {
        NikonTables n;
        for (unsigned k = 0; k < 6; ++k) {
            n.counts[k] = C::NikonHuffmanCodec::TableCounts(k);
            n.values[k] = C::NikonHuffmanCodec::TableValues(k);
        }
        return n;
    }();
    return t;
}

// Builds a fresh table on each call. Lambdas that depend on a loop variable capture it by value,
// since they run long after the loop has ended.
std::vector<Codec> codecs()
{
    std::vector<Codec> v;
    v.push_back({"Raw12Bit", factory<C::Raw12Bit>(),
                 [](const Rows& r, bool, std::vector<int64_t>& e, Rows&) { return EncodeByteGroups(r, false, false, &e); },
                 4096, Kind::Random});
    v.push_back({"Raw12BitR", factory<C::Raw12BitR>(),
                 [](const Rows& r, bool, std::vector<int64_t>& e, Rows&) { return EncodeByteGroups(r, true, false, &e); },
                 4096, Kind::Random});
    v.push_back({"PackedRaw", factory<C::PackedRaw>(),
                 [](const Rows& r, bool, std::vector<int64_t>& e, Rows&) { return EncodeByteGroups(r, true, true, &e); },
                 4096, Kind::Random});
    v.push_back({"Nikon12Bit", factory<C::Nikon12Bit>(),
                 [](const Rows& r, bool, std::vector<int64_t>& e, Rows&) { return EncodeByteGroups(r, false, true, &e); },
                 4096, Kind::Random});
    v.push_back({"Packed12Bit", factory<C::Packed12Bit>(),
                 [](const Rows& r, bool big, std::vector<int64_t>& e, Rows&) { return EncodePackedWords(r, 12, true, big, &e); },
                 4096, Kind::Random, false, 1, 0, true});
    v.push_back({"Packed12BitR", factory<C::Packed12BitR>(),
                 [](const Rows& r, bool big, std::vector<int64_t>& e, Rows&) { return EncodePackedWords(r, 12, false, big, &e); },
                 4096, Kind::Random, false, 1, 0, true});
    v.push_back({"Packed14BitR", factory<C::Packed14BitR>(),
                 [](const Rows& r, bool big, std::vector<int64_t>& e, Rows&) { return EncodePackedWords(r, 14, false, big, &e); },
                 16384, Kind::Random, false, 1, 0, true});
    v.push_back({"Nikon14Bit", factory<C::Nikon14Bit>(),
                 [](const Rows& r, bool, std::vector<int64_t>& e, Rows&) { return EncodeNikon14(r, &e); }, 16384,
                 Kind::Random, false, 4});
    for (unsigned tree = 0; tree < 6; ++tree) {
        static const char* names[] = {"Nikon tree 0", "Nikon tree 1", "Nikon tree 2", "Nikon tree 3", "Nikon tree 4", "Nikon tree 5"};
        // Trees 0 to 2 are run with 12-bit samples and trees 3 to 5 with 14-bit ones.
        const int limit = tree < 3 ? 4096 : 16384;
        v.push_back({names[tree],
                     [tree, limit](BaseReadWrite* s) {
                         static const unsigned short pred[4] = {0, 0, 0, 0};
                         // An identity curve, so the decoder's output is the predicted value
                         // itself and can be compared with the input directly.
                         std::vector<unsigned short> curve(static_cast<size_t>(limit));
                         for (size_t i = 0; i < curve.size(); ++i)
                             curve[i] = uint16_t(i);
                         return std::make_shared<C::NikonHuffmanCodec>(s, tree, 0u, pred, curve);
                     },
                     [tree](const Rows& r, bool, std::vector<int64_t>& e, Rows&) {
                         static const unsigned short pred[4] = {0, 0, 0, 0};
                         bool ok = true;
                         Bytes b = EncodeNikon(r, nikonTables(), tree, 0, pred, &e, &ok);
                         // The encoder clears `ok` when it cannot express the rows with this tree.
                         // Throwing ends the test there, before data that cannot match is
                         // compared.
                         if (!ok)
                             throw std::runtime_error("not representable");
                         return b;
                     },
                     limit, tree == 1 || tree == 4 ? Kind::Smooth : Kind::Random});
    }
    for (unsigned tree : {0u, 3u}) {
        v.push_back({tree == 0 ? "Nikon tree 0 split at row 2" : "Nikon tree 3 split at row 2",
                     [tree](BaseReadWrite* s) {
                         // The starting predictors lie next to the smooth samples, which begin at
                         // 4096 / 2 = 2048, so the first differences are small as well. Decoder
                         // and encoder must be given the same four values and the same split row.
                         static const unsigned short pred[4] = {2048, 2049, 2050, 2051};
                         std::vector<unsigned short> curve(16384);
                         for (size_t i = 0; i < curve.size(); ++i)
                             curve[i] = uint16_t(i);
                         return std::make_shared<C::NikonHuffmanCodec>(s, tree, 2u, pred, curve);
                     },
                     [tree](const Rows& r, bool, std::vector<int64_t>& e, Rows&) {
                         static const unsigned short pred[4] = {2048, 2049, 2050, 2051};
                         bool ok = true;
                         Bytes b = EncodeNikon(r, nikonTables(), tree, 2, pred, &e, &ok);
                         if (!ok)
                             throw std::runtime_error("not representable");
                         return b;
                     },
                     4096, Kind::Smooth});
    }
    v.push_back({"Nikon empty curve",
                 [](BaseReadWrite* s) {
                     // These differ from the 500s the encoder uses. Rows match only if the codec
                     // ignores them when the curve is empty; otherwise the first sample would be
                     // off by almost 500.
                     static const unsigned short pred[4] = {1, 2, 3, 4};
                     std::vector<unsigned short> curve;
                     return std::make_shared<C::NikonHuffmanCodec>(s, 0u, 0u, pred, curve);
                 },
                 [](const Rows& r, bool, std::vector<int64_t>& e, Rows& expect) {
                     // The predictors start at 500 and the output is 4 x the predictor.
                     static const unsigned short pred[4] = {500, 500, 500, 500};
                     Rows p = r;
                     for (Row& row : p)
                         for (uint16_t& s : row)
                             s = uint16_t(s % 1000);
                     // A coded sample of 123 is expected back as 492. The largest, 999, gives
                     // 3996.
                     expect = p;
                     for (Row& row : expect)
                         for (uint16_t& s : row)
                             s = uint16_t(4 * s);
                     bool ok = true;
                     Bytes b = EncodeNikon(p, nikonTables(), 0, 0, pred, &e, &ok);
                     if (!ok)
                         throw std::runtime_error("not representable");
                     return b;
                 },
                 1000, Kind::Random});
    v.push_back({"Olympus", nullptr, [](const Rows& r, bool, std::vector<int64_t>& e, Rows&) { return EncodeOlympus(r, &e); },
                 4096, Kind::Random});
    v.push_back({"Pentax random table",
                 [](BaseReadWrite* s) { return std::make_shared<C::PentaxHuffmanCodec>(s, g_pentaxCounts, g_pentaxValues); },
                 [](const Rows& r, bool, std::vector<int64_t>& e, Rows&) {
                     return EncodePredictedHuffman(r, CanonicalCode(g_pentaxCounts.data(), g_pentaxValues.data()), &e);
                 },
                 4096, Kind::Random});
    v.push_back({"SamsungHuffman", factory<C::SamsungHuffmanCodec>(),
                 [](const Rows& r, bool, std::vector<int64_t>& e, Rows&) {
                     return EncodePredictedHuffman(r, ExplicitCode(C::SamsungHuffmanCodec::Codes()), &e);
                 },
                 4096, Kind::Random});
    v.push_back({"SonyHuffman", factory<C::SonyHuffmanCodec>(),
                 [](const Rows& r, bool, std::vector<int64_t>& e, Rows& expect) {
                     // An odd count codes the even positions only; the odd ones are 0.
                     expect = r;
                     // For a row of three samples a, b, c the expected row is a, 0, c. Rows of
                     // even length pass through unchanged, because the size test ends the inner
                     // loop at once.
                     for (Row& row : expect)
                         for (size_t k = 1; row.size() % 2 && k < row.size(); k += 2)
                             row[k] = 0;
                     return EncodeSonyHuffman(r, ExplicitCode(C::SonyHuffmanCodec::Codes()), &e);
                 },
                 65536, Kind::Random});
    v.push_back({"Samsung", factory<C::SamsungCodec>(),
                 [](const Rows& r, bool big, std::vector<int64_t>& e, Rows&) { return EncodeSamsung(r, big, &e, 2); }, 4096,
                 Kind::Random, false, 1, 0, true});
    for (unsigned options = 0; options < 8; ++options) {
        static const char* names[] = {"Samsung5 options 0", "Samsung5 options 1", "Samsung5 options 2", "Samsung5 options 3",
                                      "Samsung5 options 4", "Samsung5 options 5", "Samsung5 options 6", "Samsung5 options 7"};
        v.push_back({names[options], factory<C::SamsungCodec5>(),
                     [options](const Rows& r, bool big, std::vector<int64_t>& e, Rows& expect) {
                         expect = r;
                         // Only whole blocks of 16 columns carry samples; the columns after them
                         // are expected as 0. A row of 33 keeps columns 0 to 31 and a row of 5 is
                         // all zeros.
                         for (Row& row : expect)
                             for (size_t x = row.size() / 16 * 16; x < row.size(); ++x)
                                 row[x] = 0;
                         return EncodeSamsung5(r, big, options, 2048, &e);
                     },
                     4096, Kind::Random, true, 1, 16, true});
    }
    for (unsigned split : {0u, 8200u}) {
        v.push_back({split ? "Panasonic split 8200" : "Panasonic split 0", factory<C::PanasonicCodec>(split),
                     [split](const Rows& r, bool, std::vector<int64_t>& e, Rows& expect) {
                         // The encoder fills `expect`, because this format cannot give back every
                         // sample as it went in.
                         return EncodePanasonic(r, split, &expect, &e);
                     },
                     4096, Kind::Random});
    }
    for (int bits : {12, 14}) {
        v.push_back({bits == 12 ? "Panasonic5 12 bits" : "Panasonic5 14 bits", factory<C::PanasonicCodec5>(unsigned(bits)),
                     [bits](const Rows& r, bool, std::vector<int64_t>& e, Rows&) { return EncodePanasonic5(r, bits, &e); },
                     1 << bits, Kind::Random});
    }
    for (int bits : {12, 14, 16}) {
        static const char* names[] = {"PanasonicUnpacked 12 bits", "PanasonicUnpacked 14 bits", "PanasonicUnpacked 16 bits"};
        // (bits - 12) / 2 turns 12, 14 and 16 into the name indexes 0, 1 and 2.
        v.push_back({names[(bits - 12) / 2], factory<C::PanasonicUnpacked>(unsigned(bits)),
                     [bits](const Rows& r, bool big, std::vector<int64_t>& e, Rows& expect) {
                         return EncodePanasonicUnpacked(r, bits, big, &expect, &e);
                     },
                     1 << bits, Kind::Random, false, 1, 0, true});
    }
    // The empty vector selects the identity curve. Samples stay below 2048 because a block stores
    // its maximum and minimum in 11 bits, and since the steps in between can lose detail, the
    // encoder reports the values to expect.
    v.push_back({"Sony8Bit", [](BaseReadWrite* s) {
                     std::vector<unsigned> none;
                     return std::make_shared<C::Sony8Bit>(s, none);
                 },
                 [](const Rows& r, bool, std::vector<int64_t>& e, Rows& expect) { return EncodeSony8(r, &expect, &e); }, 2048,
                 Kind::Smooth});
    return v;
}

class RawRoundTrip : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The fixed seed keeps the Pentax table the
    // same for all of its tests within a run.
    static void SetUpTestSuite() { makePentaxTable(7, g_pentaxCounts, g_pentaxValues); }
};

TEST_F(RawRoundTrip, EveryCodecLengthAndByteOrder)
{
    std::vector<int> lengths;
    // Every length up to 33 covers rows that end just before, on and just after the borders of 16-
    // and 32-sample blocks.
    for (int n = 1; n <= 33; ++n)
        lengths.push_back(n);
    lengths.push_back(6048);
    for (Codec c : codecs()) {
        for (int n : lengths) {
            // A codec with a row multiple of 4 still runs at lengths 1 to 4, and after that only
            // at 8, 12 and so on up to 32, and at 6048.
            if (n % c.rowMultiple && n > 4)
                continue;
            for (Kind kind : {Kind::Random, Kind::Extreme, Kind::Smooth}) {
                // Only the random rows are left out for these codecs; the alternating extremes
                // still run.
                if (c.smoothOnly == Kind::Smooth && kind == Kind::Random)
                    continue;
                // The long rows once per codec, to keep the sanitizer run short.
                if (n > 33 && kind != c.smoothOnly)
                    continue;
                for (unsigned short order : {II, MM}) {
                    if (order == MM && !c.words)
                        continue;
                    // The seed differs for every pair of length and kind, and a failure can be
                    // repeated from the two values in the trace. Both byte orders get the same
                    // rows.
                    const Rows rows = makeRows(kind, n, n > 33 ? 2 : 4, c.limit, uint32_t(n * 31 + int(kind)));
                    CodecFactory make = c.make ? c.make : [n](BaseReadWrite* s) {
                        return std::make_shared<C::OlympusHuffmanCodec>(s, unsigned(n));
                    };
                    std::vector<int64_t> ends;
                    Rows expect;
                    const Bytes data = c.encode(rows, order == MM, ends, expect);
                    if (expect.empty())
                        expect = rows;
                    const auto run = RunRows(data, order, lengthsOf(rows), make, c.resetFirst);
                    SCOPED_TRACE(std::string(c.name) + " length " + std::to_string(n) + " kind " +
                                 std::to_string(int(kind)) + (order == MM ? " MM" : " II"));
                    EXPECT_FALSE(run.wrotePast);
                    for (size_t r = 0; r < rows.size(); ++r) {
                        // Assertions, because a row that goes wrong usually puts the following
                        // ones out of step. The first failure ends the whole test, including the
                        // codecs still to come.
                        ASSERT_EQ(run.counts[r], int64_t(n)) << "row " << r;
                        ASSERT_EQ(firstDifference(run.rows[r], expect[r]), "") << "row " << r;
                        // Equal samples are not enough: the stream must also stand exactly where
                        // the encoder ended the row, so a codec that reads ahead or stops early
                        // fails here.
                        ASSERT_EQ(run.positions[r], ends[r]) << "row " << r;
                    }
                }
            }
        }
    }
}

// Reset between rows changes nothing for the codecs that carry their state on:
// rows of 3 and 5 samples end inside groups, words and bytes.
TEST_F(RawRoundTrip, ResetCarriesOn)
{
    for (Codec c : codecs()) {
        const std::string name = c.name;
        // rfind with position 0 can match only at the start of the name, so this is a prefix test.
        if (c.resetFirst || name.rfind("Pentax", 0) == 0 || !c.make)
            continue;  // Pentax and SamsungCodec5 start afresh by design; Olympus rows have one width
        // Three 12-bit samples take 36 bits, which ends a row in the middle of a byte. A Reset
        // that dropped the unread part would then spoil the next row. Codecs with a row multiple
        // use 4.
        const int n = c.rowMultiple > 1 ? 4 : 3;
        const Rows rows = makeRows(c.smoothOnly, n, 4, c.limit, 11);
        std::vector<int64_t> ends;
        Rows expect;
        const Bytes data = c.encode(rows, false, ends, expect);
        if (expect.empty())
            expect = rows;
        SCOPED_TRACE(name);
        const auto run = RunRows(data, II, lengthsOf(rows), c.make, false, true);
        for (size_t r = 0; r < rows.size(); ++r) {
            ASSERT_EQ(run.counts[r], n) << "row " << r;
            EXPECT_EQ(firstDifference(run.rows[r], expect[r]), "") << "row " << r;
            EXPECT_EQ(run.positions[r], ends[r]) << "row " << r;
        }
    }
}

// A stream cut anywhere in its last row gives a short last row; the rows
// before it stay whole, and the stream stands at the end of the data.
TEST_F(RawRoundTrip, TruncatedLastRowIsShort)
{
    for (Codec c : codecs()) {
        const int n = c.rowMultiple > 1 ? 24 : 21;
        const Rows rows = makeRows(c.smoothOnly, n, 3, c.limit, 5);
        CodecFactory make = c.make ? c.make : [n](BaseReadWrite* s) {
            return std::make_shared<C::OlympusHuffmanCodec>(s, unsigned(n));
        };
        std::vector<int64_t> ends;
        Rows expect;
        const Bytes data = c.encode(rows, false, ends, expect);
        SCOPED_TRACE(c.name);
        // Cuts start at the end of row 1, where nothing of the last row is left, and normally run
        // to one byte short of its end. With a skipped tail of 16 the last cut is ends[2] - 16:
        // stepping to a multiple of 16 skips at most 15 bytes, so even this cut loses data that is
        // read.
        for (int64_t cut = ends[1]; cut < ends[2] - c.skippedTail + (c.skippedTail ? 1 : 0); ++cut) {
            const Bytes part(data.begin(), data.begin() + cut);
            // The fourth row asks again after the short one. It must come back short too and leave
            // the position alone, which shows that a codec at the end of its data stays there.
            const auto run = RunRows(part, II, {n, n, n, n}, make, c.resetFirst);
            ASSERT_EQ(run.counts[0], n) << "cut " << cut;
            ASSERT_EQ(run.counts[1], n) << "cut " << cut;
            ASSERT_LT(run.counts[2], n) << "cut " << cut;
            EXPECT_LT(run.counts[3], n) << "cut " << cut;
            EXPECT_LE(run.positions[2], cut) << "cut " << cut;
            EXPECT_EQ(run.positions[3], run.positions[2]) << "cut " << cut;
            EXPECT_FALSE(run.wrotePast);
        }
    }
}

} // namespace

} // namespace RawCodecsTestFile
