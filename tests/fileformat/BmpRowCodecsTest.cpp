/*
 * Checks the row codecs for run-length data with 8 and 4 bits per pixel and for pixels described
 * by channel masks of 16 or 32 bits. Encoded bytes go into a stream in memory, a codec built on
 * that stream decodes them row by row, and each row is compared together with the returned byte
 * count. A run-length codec keeps state between rows, such as a skip that is not used up, so the
 * rows of one image have to be decoded in order by the same object. For encoding, the written
 * bytes are checked directly and also by decoding them again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "fileformat/BitFields16.h"
#include "fileformat/BitFields32.h"
#include "fileformat/RLE4.h"
#include "fileformat/RLE8.h"
#include "tests/fileformat/StreamTestSupport.h"

namespace BmpRowCodecsTestFile {

namespace {

using namespace OmbriTest;
using Ombri::Document::FileFormat::BaseReadWrite;
namespace Codecs = Ombri::Document::FileFormat::Codecs;

constexpr unsigned short kLE = BaseReadWrite::LittleEndian;

// ---------------------------------------------------------------------------
// Run-length decoding: byte examples as a table. Each case decodes rows of one
// length from the data; every row starts filled with EE so that a byte the
// decoder leaves unwritten shows.

struct RleCase {
    const char* name;
    bool fourBit;
    int length;          // bytes per row
    Bytes data;
    // The number of entries here decides how many rows are decoded, and results needs one entry
    // for each of them.
    std::vector<Bytes> rows;       // expected rows
    // Bytes produced before the data ran out, or the full length if the row was completed. For
    // 4-bit data a half-filled byte does not count: the run 03 12 followed by the end of the data
    // gives 12 10 but a result of 1.
    std::vector<int64_t> results;  // expected DecodeRow results
};

void PrintTo(const RleCase& c, std::ostream* os)
{
    *os << c.name;
}

class RleDecode : public ::testing::TestWithParam<RleCase> {
};

TEST_P(RleDecode, Rows)
{
    const RleCase c = GetParam();
    MemoryStream s(c.data, kLE);
    std::shared_ptr<Codecs::BaseCodec> codec;
    if (c.fourBit)
        codec = std::make_shared<Codecs::RLE4>(&s.stream());
    else
        codec = std::make_shared<Codecs::RLE8>(&s.stream());
    // The rows are decoded through the stream, so the codec has to be installed first. It stays in
    // place for the whole loop, because a delta or an end of bitmap in one row also settles the
    // rows after it.
    s->SetCodec(codec);
    for (size_t r = 0; r < c.rows.size(); ++r) {
        Bytes row(c.length, 0xEE);
        const int64_t got = s->ReadDecoded(row.data(), static_cast<unsigned>(c.length));
        EXPECT_EQ(hex(row), hex(c.rows[r])) << "row " << r;
        // The contents and the count are checked separately: a row cut short by missing data is
        // still filled up with zeros, and only the count tells it from a complete one.
        EXPECT_EQ(got, c.results[r]) << "row " << r;
    }
}

const Bytes z4 = {0, 0, 0, 0};

// A pair is a count and a value; after a zero count, 00 ends the line, 01 ends the bitmap, 02 is
// followed by a delta to the right and down, and greater values start literal samples padded to an
// even number of bytes. The delta 02 01 in rows of 4 bytes skips 2 + 1 * 4 = 6 bytes: all of the
// first row and two bytes of the second, where the run 02 07 then gives 00 00 07 07. With 4 bits
// the two nibbles of the value alternate, so 03 AB becomes AB A0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RleDecode,
    ::testing::Values(
        RleCase{"rle8_run_then_end_of_line", false, 4, {0x03, 0x05, 0x00, 0x00}, {{5, 5, 5, 0}}, {4}},
        RleCase{"rle8_odd_absolute_run_skips_its_pad", false, 4, {0x00, 0x03, 0x41, 0x42, 0x43, 0x00, 0x00, 0x00},
                {{0x41, 0x42, 0x43, 0}}, {4}},
        RleCase{"rle8_delta_carries_into_the_next_row", false, 4, {0x00, 0x02, 0x02, 0x01, 0x02, 0x07, 0x00, 0x00},
                {z4, {0, 0, 7, 7}}, {4, 4}},
        // End of bitmap: the rest of the row is zero, the row complete, and so
        // are the rows after it.
        RleCase{"rle8_end_of_bitmap", false, 4, {0x02, 0x09, 0x00, 0x01, 0x03, 0x03}, {{9, 9, 0, 0}, z4, z4},
                {4, 4, 4}},
        RleCase{"rle8_end_of_bitmap_alone", false, 4, {0x00, 0x01}, {z4}, {4}},
        RleCase{"rle8_long_run_is_cut_at_the_row", false, 4, {0x0A, 0x07, 0x00, 0x00, 0x01, 0x03, 0x00, 0x00},
                {{7, 7, 7, 7}, {3, 0, 0, 0}}, {4, 4}},
        // Rows filled exactly by their runs, each followed by its end of line:
        // the end of line belongs to the filled row, not to the next one.
        RleCase{"rle8_full_rows_then_end_of_line", false, 4,
                {0x04, 0x01, 0x00, 0x00, 0x04, 0x02, 0x00, 0x00, 0x00, 0x04, 5, 6, 7, 8, 0x00, 0x00, 0x04, 0x03, 0x00, 0x01},
                {{1, 1, 1, 1}, {2, 2, 2, 2}, {5, 6, 7, 8}, {3, 3, 3, 3}, z4},
                {4, 4, 4, 4, 4}},
        RleCase{"rle8_full_row_then_next_rows_data", false, 4, {0x04, 0x01, 0x02, 0x02, 0x02, 0x03, 0x00, 0x00},
                {{1, 1, 1, 1}, {2, 2, 3, 3}}, {4, 4}},
        RleCase{"rle8_full_row_then_end_of_bitmap", false, 4, {0x04, 0x01, 0x00, 0x01, 0x04, 0x02},
                {{1, 1, 1, 1}, z4}, {4, 4}},
        // Data that runs out: the rest is zero and the count short.
        RleCase{"rle8_data_ends_in_a_run", false, 8, {0x03, 0x05}, {{5, 5, 5, 0, 0, 0, 0, 0}}, {3}},
        RleCase{"rle8_data_ends_in_an_absolute_run", false, 8, {0x00, 0x05, 0x01, 0x02},
                {{1, 2, 0, 0, 0, 0, 0, 0}}, {2}},
        RleCase{"rle8_data_ends_in_a_delta", false, 4, {0x01, 0x04, 0x00, 0x02, 0x01}, {{4, 0, 0, 0}}, {1}},
        RleCase{"rle8_no_data", false, 4, {}, {z4, z4}, {0, 0}},
        RleCase{"rle8_absolute_run_longer_than_the_row", false, 2, {0x00, 0x05, 1, 2, 3, 4, 5, 0, 0x00, 0x00, 0x01, 9},
                {{1, 2}, {9, 0}}, {2, 1}},

        RleCase{"rle4_run", true, 2, {0x04, 0x12, 0x00, 0x00}, {{0x12, 0x12}}, {2}},
        RleCase{"rle4_three_nibbles_absolute", true, 2, {0x00, 0x03, 0x12, 0x30, 0x00, 0x00}, {{0x12, 0x30}}, {2}},
        RleCase{"rle4_odd_run_then_end_of_line", true, 3, {0x03, 0xAB, 0x00, 0x00}, {{0xAB, 0xA0, 0x00}}, {3}},
        RleCase{"rle4_five_nibbles_padded", true, 4, {0x00, 0x05, 0x12, 0x34, 0x50, 0x00, 0x01, 0xF0, 0x00, 0x00},
                {{0x12, 0x34, 0x5F, 0x00}}, {4}},
        RleCase{"rle4_delta", true, 2, {0x00, 0x02, 0x01, 0x01, 0x02, 0x77, 0x00, 0x00},
                {{0x00, 0x00}, {0x07, 0x70}}, {2, 2}},
        RleCase{"rle4_full_rows_then_end_of_line", true, 4,
                {0x08, 0x12, 0x00, 0x00, 0x08, 0x34, 0x00, 0x00, 0x00, 0x08, 0x12, 0x34, 0x56, 0x78, 0x00, 0x00, 0x01, 0x90},
                {{0x12, 0x12, 0x12, 0x12}, {0x34, 0x34, 0x34, 0x34}, {0x12, 0x34, 0x56, 0x78}, {0x90, 0, 0, 0}},
                {4, 4, 4, 0}},
        RleCase{"rle4_end_of_bitmap", true, 2, {0x01, 0x50, 0x00, 0x01}, {{0x50, 0x00}, {0x00, 0x00}}, {2, 2}},
        RleCase{"rle4_data_ends_mid_byte", true, 4, {0x03, 0x12}, {{0x12, 0x10, 0x00, 0x00}}, {1}},
        RleCase{"rle4_data_ends_in_absolute_run", true, 4, {0x00, 0x06, 0x12}, {{0x12, 0, 0, 0}}, {1}}),
    [](const ::testing::TestParamInfo<RleCase>& info) { return info.param.name; });

// A delta of dy rows asks for dx + dy * length samples: past 2^31 for long rows
// (255 rows of 9,000,000 bytes).
TEST(RleDecode, DeltaSkipsOfLongRowsAre64Bit)
{
    // With this length the skip is 255 + 255 * 9,000,000 = 2,295,000,255 samples for 8 bits. For 4
    // bits a row holds twice as many samples, which makes 4,590,000,255 and exceeds even 32
    // unsigned bits.
    constexpr int length = 9000000;
    const std::vector<unsigned char> zeros(length, 0);
    std::vector<unsigned char> row(length);
    for (bool fourBit : {false, true}) {
        SCOPED_TRACE(fourBit);
        MemoryStream s({0x00, 0x02, 0xFF, 0xFF}, kLE);
        std::unique_ptr<Codecs::BaseCodec> codec;
        if (fourBit)
            codec = std::make_unique<Codecs::RLE4>(&s.stream());
        else
            codec = std::make_unique<Codecs::RLE8>(&s.stream());
        // The data ends after the delta, but both rows count as complete because the pending skip
        // covers them. A skip that had wrapped round would give a short count here.
        for (int r = 0; r < 2; ++r) {
            // The row is filled again each time, since the zeros of the first pass would otherwise
            // hide a second pass that writes nothing.
            std::memset(row.data(), 0xEE, length);
            EXPECT_EQ(codec->DecodeRow(row.data(), length), length);
            EXPECT_EQ(std::memcmp(row.data(), zeros.data(), length), 0) << "row " << r;
        }
    }
}

TEST(RleDecode, NonPositiveLengthsReadNothing)
{
    // Both codecs share this stream. The final position of 0 therefore also shows that
    // constructing them takes nothing from it.
    MemoryStream s({0x04, 0x01}, kLE);
    Codecs::RLE8 rle8(&s.stream());
    Codecs::RLE4 rle4(&s.stream());
    unsigned char row[1] = {0xEE};
    EXPECT_EQ(rle8.DecodeRow(row, 0), 0);
    EXPECT_EQ(rle4.DecodeRow(row, -1), 0);
    EXPECT_EQ(row[0], 0xEE);
    EXPECT_EQ(s->Position(), 0);
}

// ---------------------------------------------------------------------------
// Run-length encoding.

TEST(RleEncode, ByteExamples)
{
    // A literal run needs at least three bytes, because 00 01 and 00 02 have other meanings. That
    // is why 1, 2 in front of the run of nines become two runs of length one. In 1, 2, 3, 3 the
    // short pair of threes stays inside the literal.
    struct Case {
        Bytes row;
        Bytes encoded;
    } cases[] = {
        {{7, 7, 7, 7}, {0x04, 0x07, 0x00, 0x00}},
        {{1, 2, 3, 4, 5}, {0x00, 0x05, 1, 2, 3, 4, 5, 0x00, 0x00, 0x00}},
        {{1, 2, 9, 9, 9, 9}, {0x01, 0x01, 0x01, 0x02, 0x04, 0x09, 0x00, 0x00}},
        {{1, 2, 3, 3}, {0x00, 0x04, 1, 2, 3, 3, 0x00, 0x00}},
        {{5}, {0x01, 0x05, 0x00, 0x00}},
        {{}, {0x00, 0x00}},
    };
    for (const Case& c : cases) {
        MemoryStream s(kLE);
        Codecs::RLE8 codec(&s.stream());
        // The result counts everything written for the row, including the pad byte of an odd
        // literal and the end of line, so an empty row gives 2.
        EXPECT_EQ(codec.EncodeRow(c.row.data(), static_cast<int>(c.row.size())), static_cast<int64_t>(c.encoded.size()))
            << hex(c.row);
        EXPECT_EQ(hex(s.written()), hex(c.encoded)) << hex(c.row);
    }
}

TEST(RleEncode, LongRunsAndLiteralsAreSplit)
{
    MemoryStream s(kLE);
    Codecs::RLE8 codec(&s.stream());
    // The count is a single byte, so 600 equal bytes are split into 255 + 255 + 90, and 90 is 5a
    // in the output.
    const Bytes row(600, 0x42);
    codec.EncodeRow(row.data(), 600);
    EXPECT_EQ(hex(s.written()), "ff 42 ff 42 5a 42 00 00");

    MemoryStream t(kLE);
    Codecs::RLE8 literal(&t.stream());
    // The values wrap from 255 to 0, so no two neighbours are equal and the row offers no run to
    // encode.
    Bytes ramp(300);
    for (int i = 0; i < 300; ++i)
        ramp[i] = static_cast<unsigned char>(i);
    literal.EncodeRow(ramp.data(), 300);
    const Bytes out = t.written();
    // Two literals of 255 and 45 bytes, each with a header of two bytes and one pad byte as both
    // lengths are odd, then the end of line: 308 bytes in all. The second header therefore starts
    // at 258.
    ASSERT_EQ(out.size(), 2 + 255 + 1 + 2 + 45 + 1 + 2u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 255);
    EXPECT_EQ(out[2 + 255], 0);  // pad of the odd run
    EXPECT_EQ(out[258], 0);
    EXPECT_EQ(out[259], 45);
}

// Rows made of runs of random lengths (past 255 too) and literals of 1 to 3
// bytes, encoded and decoded again, several rows of each width, widths that are
// multiples of 4 among them (rows that their runs fill exactly).
TEST(RleEncode, RandomRowsRoundTrip)
{
    // The fixed seed makes every run test the same rows, so a failure can be repeated.
    std::mt19937 rng(1234);
    for (int width : {1, 2, 3, 4, 5, 8, 12, 31, 64, 255, 256, 257, 600, 1024}) {
        SCOPED_TRACE(width);
        std::vector<Bytes> rows;
        for (int r = 0; r < 6; ++r) {
            Bytes row;
            while (static_cast<int>(row.size()) < width) {
                const unsigned kind = rng() % 3;
                // Only four values are used for the runs, so neighbouring runs are often equal and
                // merge into a longer one.
                const unsigned char v = static_cast<unsigned char>(rng() % 4);
                if (kind == 0) {
                    const int n = 1 + static_cast<int>(rng() % 3);
                    for (int i = 0; i < n; ++i)
                        row.push_back(static_cast<unsigned char>(rng()));
                } else {
                    // Kind 1 gives runs of 1 to 8 bytes, around the border between literal and
                    // run; kind 2 gives up to 400 bytes, past what one count can hold.
                    const int n = 1 + static_cast<int>(rng() % (kind == 1 ? 8 : 400));
                    row.insert(row.end(), n, v);
                }
            }
            // The last piece may reach beyond the width and is cut off here.
            row.resize(width);
            rows.push_back(row);
        }
        MemoryStream w(kLE);
        Codecs::RLE8 encoder(&w.stream());
        for (const Bytes& row : rows)
            encoder.EncodeRow(row.data(), width);
        // EncodeRow ends lines but not the bitmap, so the pair 00 01 is written by hand after the
        // last row.
        w->PutChar(0);
        w->PutChar(1);

        MemoryStream s(w.written(), kLE);
        Codecs::RLE8 decoder(&s.stream());
        for (size_t r = 0; r < rows.size(); ++r) {
            Bytes row(width, 0xEE);
            // Stops at the first wrong row: the decoder would be out of step with the data from
            // there on, and later failures would say nothing new.
            ASSERT_EQ(decoder.DecodeRow(row.data(), width), width) << "row " << r;
            ASSERT_EQ(hex(row), hex(rows[r])) << "row " << r;
        }
        // One more row than was encoded: the end of bitmap makes it a complete row of zeros.
        Bytes after(width, 0xEE);
        EXPECT_EQ(decoder.DecodeRow(after.data(), width), width);
        EXPECT_EQ(hex(after), hex(Bytes(width, 0)));
    }
}

// ---------------------------------------------------------------------------
// Bit fields.

// The b-bit value x repeated downward from bit 7: the plain form of expansion.
unsigned char replicate(unsigned x, int b)
{
    // For x = 101 with b = 3 the shifts are 5, 2 and -1, giving 10100000, 10100 and 10, together
    // 10110110 or 0xB6. The last copy is cut off at bit 0. A field of all ones becomes 255 and
    // zero stays 0.
    unsigned v = 0;
    for (int shift = 8 - b; shift > -b; shift -= b)
        v |= shift >= 0 ? x << shift : x >> -shift;
    return static_cast<unsigned char>(v & 0xFF);
}

TEST(BitFields, MasksOfOneToEightBitsReplicateTheirBits)
{
    for (int b = 1; b <= 8; ++b) {
        // The field lies at the bottom, at a position not aligned to a byte, at the top of 16 bits
        // and at the top of 32 bits.
        for (int low : {0, 3, 16 - b, 32 - b}) {
            const uint32_t mask = ((1u << b) - 1) << low;
            Bytes data;
            // Each value the field can hold becomes one little-endian pixel, so pixel number x
            // carries the value x.
            for (unsigned x = 0; x < (1u << b); ++x) {
                const uint32_t w = x << low;
                for (int i = 0; i < 4; ++i)
                    data.push_back(static_cast<unsigned char>(w >> (8 * i)));
            }
            MemoryStream s(data, kLE);
            Codecs::BitFields32 codec(&s.stream(), mask, 0, 0, 0);
            // There are 2^b pixels of four output bytes each.
            Bytes row(4u << b);
            ASSERT_EQ(codec.DecodeRow(row.data(), static_cast<int>(row.size())), static_cast<int64_t>(row.size()));
            for (unsigned x = 0; x < (1u << b); ++x) {
                // The output order is blue, green, red, alpha, so the red channel under test is
                // found at index 2. Channels with a zero mask come out as 0, except alpha, which
                // becomes 255 and makes the pixel opaque.
                ASSERT_EQ(int(row[4 * x + 2]), int(replicate(x, b))) << "bits " << b << " low " << low << " x " << x;
                ASSERT_EQ(row[4 * x], 0);
                ASSERT_EQ(row[4 * x + 3], 255);
            }
            // A 16-bit pixel can only hold fields that end within its 16 bits. The mask is passed
            // as green this time, so the result is at index 1.
            if (low + b <= 16) {
                Bytes data16;
                for (unsigned x = 0; x < (1u << b); ++x) {
                    data16.push_back(static_cast<unsigned char>((x << low) & 0xFF));
                    data16.push_back(static_cast<unsigned char>((x << low) >> 8));
                }
                MemoryStream t(data16, kLE);
                Codecs::BitFields16 codec16(&t.stream(), 0, static_cast<unsigned short>(mask), 0, 0);
                Bytes row16(4u << b);
                codec16.DecodeRow(row16.data(), static_cast<int>(row16.size()));
                for (unsigned x = 0; x < (1u << b); ++x)
                    ASSERT_EQ(int(row16[4 * x + 1]), int(replicate(x, b))) << "16: bits " << b << " x " << x;
            }
        }
    }
    // Channels wider than 8 bits keep their top eight.
    MemoryStream s({0xFF, 0x03, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00}, kLE);
    // The mask is ten bits wide, so the value is shifted right by two: 0x3FF gives 0xFF, and 0x201
    // gives 0x80 because its lowest bit is dropped.
    Codecs::BitFields32 wide(&s.stream(), 0x3FF, 0, 0, 0);
    unsigned char row[8];
    wide.DecodeRow(row, 8);
    EXPECT_EQ(row[2], 0xFF);
    EXPECT_EQ(row[6], 0x80);
}

TEST(BitFields, ByteExamples)
{
    {
        // The second pixel is 0x4210, which holds 16 in each of its three fields of five bits.
        // Repeating the bits gives 16 * 8 + 16 / 4 = 132, or 0x84.
        MemoryStream s({0xFF, 0x7F, 0x10, 0x42}, kLE);
        Codecs::BitFields16 codec(&s.stream(), 0x7C00, 0x03E0, 0x001F, 0);
        unsigned char row[8];
        EXPECT_EQ(codec.DecodeRow(row, 8), 8);
        EXPECT_EQ(hex(row, 8), "ff ff ff ff 84 84 84 ff");
    }
    // The same pixel is decoded with and without an alpha mask. With the mask its top byte 80 is
    // kept; without it that byte is ignored and alpha is 255.
    for (uint32_t alpha : {0xFF000000u, 0u}) {
        MemoryStream s({0x10, 0x20, 0x40, 0x80}, kLE);
        Codecs::BitFields32 codec(&s.stream(), 0x00FF0000, 0x0000FF00, 0x000000FF, alpha);
        unsigned char row[4];
        EXPECT_EQ(codec.DecodeRow(row, 4), 4);
        EXPECT_EQ(hex(row, 4), alpha ? "10 20 40 80" : "10 20 40 ff");
    }
}

// The stream constructors read four 32-bit masks from where the stream stands
// (red, green, blue, alpha), then the pixels follow.
TEST(BitFields, StreamConstructorsReadFourMasks)
{
    {
        // The masks take 32 bits each even for 16-bit pixels, so the only pixel, 0xF81F, starts at
        // byte 16.
        MemoryStream s({0x00, 0xF8, 0x00, 0x00, 0xE0, 0x07, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                        0x1F, 0xF8},
                       kLE);
        Codecs::BitFields16 codec(&s.stream());
        unsigned char row[4];
        EXPECT_EQ(codec.DecodeRow(row, 4), 4);
        // 5-6-5: red 31, green 0, blue 31, opaque.
        EXPECT_EQ(hex(row, 4), "ff 00 ff ff");
    }
    {
        MemoryStream s({0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF,
                        0x01, 0x02, 0x03, 0x04},
                       kLE);
        Codecs::BitFields32 codec(&s.stream());
        unsigned char row[4];
        EXPECT_EQ(codec.DecodeRow(row, 4), 4);
        EXPECT_EQ(hex(row, 4), "01 02 03 04");
    }
    // Three bytes don't make up even the first mask, so the error is thrown by the constructor,
    // before a row is asked for.
    MemoryStream cut({0x00, 0xF8, 0x00}, kLE);
    EXPECT_EQ(errorOf([&] { Codecs::BitFields32 codec(&cut.stream()); }), "Read error!");
}

TEST(BitFields, CutDataAndOddLengths)
{
    // Three pixels asked, two there: eight bytes decoded, the rest zero.
    {
        // The fifth byte is half a pixel and is dropped. The pixel 00 00 is really there and
        // decodes to opaque black, while the missing third one stays zero in all four bytes, alpha
        // included.
        MemoryStream s({0xFF, 0x7F, 0x00, 0x00, 0x1F}, kLE);
        Codecs::BitFields16 codec(&s.stream(), 0x7C00, 0x03E0, 0x001F, 0);
        Bytes row(12, 0xEE);
        EXPECT_EQ(codec.DecodeRow(row.data(), 12), 8);
        EXPECT_EQ(hex(row), "ff ff ff ff 00 00 00 ff 00 00 00 00");
    }
    // A length of no whole pixel reads nothing; the bytes beyond the last whole
    // pixel are zero.
    {
        MemoryStream s({1, 2, 3, 4, 5, 6, 7, 8}, kLE);
        Codecs::BitFields32 codec(&s.stream(), 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
        Bytes row(3, 0xEE);
        // The three bytes count as decoded although no pixel was read: the part of a row that
        // can't hold a whole pixel is filled with zeros and is not taken for missing data.
        EXPECT_EQ(codec.DecodeRow(row.data(), 3), 3);
        EXPECT_EQ(hex(row), "00 00 00");
        EXPECT_EQ(s->Position(), 0);
        Bytes six(6, 0xEE);
        EXPECT_EQ(codec.DecodeRow(six.data(), 6), 6);
        // One pixel fits into six bytes. Its red mask covers the first byte and its blue mask the
        // third, so 1 2 3 4 turns into 03 02 01 04, followed by two zeros.
        EXPECT_EQ(hex(six), "03 02 01 04 00 00");
        EXPECT_EQ(codec.DecodeRow(six.data(), 0), 0);
    }
    // Rows longer than the piece the codec reads at a time.
    {
        Bytes data(4 * 3000);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<unsigned char>(i);
        MemoryStream s(data, kLE);
        Codecs::BitFields32 codec(&s.stream(), 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
        Bytes row(data.size());
        EXPECT_EQ(codec.DecodeRow(row.data(), static_cast<int>(row.size())), static_cast<int64_t>(row.size()));
        // Checking the pixels one by one shows a pixel lost or repeated where two pieces meet. Red
        // and blue change places as in the short rows above, and alpha is copied.
        for (size_t p = 0; p < 3000; ++p) {
            ASSERT_EQ(row[4 * p], data[4 * p + 2]) << p;
            ASSERT_EQ(row[4 * p + 2], data[4 * p]) << p;
            ASSERT_EQ(row[4 * p + 3], data[4 * p + 3]) << p;
        }
    }
}

} // namespace

} // namespace BmpRowCodecsTestFile
