// The fill functions against a byte-by-byte reference: every byte of a guarded
// buffer is compared, so writes outside the filled area show up as well.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "utils/FillBySample.h"

namespace FillBySampleTestFile {

namespace {

using Ombri::fillBySample;
using Ombri::fillBySample2D;

// The value must not occur in any sample, or a stray write could look like untouched memory;
// makeSample gives no 0xA5 for sizes up to 16.
constexpr unsigned char kSentinel = 0xA5;
constexpr size_t kGuard = 32; // sentinel bytes before and after the area

// A sample whose bytes all differ from each other and from the sentinel, so a
// shifted, reordered or partial copy is seen.
std::vector<unsigned char> makeSample(int size)
{
    // The step 0x1D is odd, so the bytes modulo 256 stay distinct for up to 256 entries. For size
    // 3 they are 0x11, 0x2E, 0x4B; from index 9 on the value wraps, 0x116 becoming 0x16.
    std::vector<unsigned char> s(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i)
        s[static_cast<size_t>(i)] = static_cast<unsigned char>(0x11 + 0x1D * i);
    return s;
}

// The plainest answer: the sample's bytes written one at a time at `offset`,
// every `pixelStride` bytes along a row, rows `rowStride` apart.
void referenceFill(std::vector<unsigned char>& buf, size_t offset, const std::vector<unsigned char>& sample,
                   int width, int height, int pixelStride, int rowStride)
{
    // The strides count bytes, not samples. The caller must size buf for the last sample, since
    // nothing here checks the range; a width or height of zero or less writes nothing.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (size_t b = 0; b < sample.size(); ++b)
                buf[offset + size_t(y) * size_t(rowStride) + size_t(x) * size_t(pixelStride) + b] = sample[b];
}

// Empty string when equal, else the first differing byte with both values.
std::string firstDifference(const std::vector<unsigned char>& got, const std::vector<unsigned char>& want)
{
    // The loop runs over want, so got must be at least as long. Callers make one buffer a copy of
    // the other or build both with the same length.
    for (size_t i = 0; i < want.size(); ++i) {
        if (got[i] != want[i])
            return "byte " + std::to_string(i) + ": got " + std::to_string(got[i]) + ", expected "
                   + std::to_string(want[i]);
    }
    return std::string();
}

// --- fillBySample over sizes x counts x destination offsets -----------------

struct RunCase {
    int sampleSize;
    int count;
    size_t offset; // from a 64-byte aligned start
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// RunCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << "sample size " << c.sampleSize << ", count " << c.count << ", offset " << c.offset;
}

class FillRun : public ::testing::TestWithParam<RunCase> {
};

TEST_P(FillRun, WritesExactlyTheCopies)
{
    const RunCase c = GetParam();
    const std::vector<unsigned char> sample = makeSample(c.sampleSize);
    // A count of 0 gives an area of 0, and the whole buffer must then keep the sentinel.
    const size_t area = size_t(c.sampleSize) * size_t(c.count);
    // Over-allocate to place the destination at a chosen distance from a 64-byte
    // boundary.
    std::vector<unsigned char> storage(area + 2 * kGuard + 128, kSentinel);
    // The vector's own address has no promised 64-byte alignment, so the distance is measured at
    // run time. With a remainder of 16, start becomes 32 + 48 + offset. At most 63 + 7 bytes of
    // the 128 spare ones are used up, so a full guard still follows the area.
    const size_t misalign = reinterpret_cast<uintptr_t>(storage.data() + kGuard) % 64;
    const size_t start = kGuard + (misalign ? 64 - misalign : 0) + c.offset;
    // The copy has to be taken before the fill. It may lie at another alignment, which does not
    // matter because referenceFill works with indexes only.
    std::vector<unsigned char> want = storage;
    // One row with the pixel stride equal to the sample size is a packed run; the row stride of 0
    // has no effect because y stays 0.
    referenceFill(want, start, sample, c.count, 1, c.sampleSize, 0);

    fillBySample(storage.data() + start, sample.data(), c.sampleSize, c.count);

    // Comparing with an empty string makes a failure print the index and both values of the first
    // wrong byte.
    EXPECT_EQ(firstDifference(storage, want), "");
}

std::vector<RunCase> runCases()
{
    std::vector<RunCase> cases;
    // Ten sizes, six counts and four offsets make 240 cases. The counts 15, 16 and 17 sit on both
    // sides of a power of two, and the odd offsets put multi-byte samples at unaligned addresses.
    for (int size : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16})
        for (int count : {0, 1, 15, 16, 17, 100})
            for (size_t offset : {size_t(0), size_t(1), size_t(3), size_t(7)})
                cases.push_back({size, count, offset});
    return cases;
}

// The generated names must be unique and may hold only letters, digits and underscores, as in
// size3_count15_offset7.
INSTANTIATE_TEST_SUITE_P(SizesCountsOffsets, FillRun, ::testing::ValuesIn(runCases()),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                             return "size" + std::to_string(info.param.sampleSize) + "_count"
                                    + std::to_string(info.param.count) + "_offset"
                                    + std::to_string(info.param.offset);
                         });

TEST(FillBySample, ThreeByteSampleFiveTimesWritesFifteenBytes)
{
    const unsigned char sample[3] = {1, 2, 3};
    unsigned char buf[20];
    std::memset(buf, 0xEE, sizeof buf);
    fillBySample(buf, sample, 3, 5);
    // Three bytes times five is 15, so the last five of the 20 bytes must keep 0xEE.
    const unsigned char want[20] = {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(buf, want, sizeof buf), 0);
}

struct NothingCase {
    const char* name;
    int sampleSize;
    int count;
};

void PrintTo(const NothingCase& c, std::ostream* os)
{
    *os << c.name << " (sample size " << c.sampleSize << ", count " << c.count << ')';
}

class FillRunNothing : public ::testing::TestWithParam<NothingCase> {
};

// A size or count of zero or less must write nothing. A negative count that slipped into a size_t
// would turn into a huge length, so the rows include -1, -7 with an odd size and INT32_MIN.
TEST_P(FillRunNothing, LeavesMemoryAlone)
{
    const NothingCase c = GetParam();
    const unsigned char sample[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    std::vector<unsigned char> buf(256, kSentinel);
    // Starting 64 bytes into the buffer leaves room in front, so a write that runs backwards from
    // a negative length is seen too.
    fillBySample(buf.data() + 64, sample, c.sampleSize, c.count);
    EXPECT_EQ(firstDifference(buf, std::vector<unsigned char>(256, kSentinel)), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, FillRunNothing,
                         ::testing::Values(NothingCase{"count_zero", 4, 0}, NothingCase{"count_minus_one", 4, -1},
                                           NothingCase{"count_int_min", 1, INT32_MIN},
                                           NothingCase{"count_negative_odd_size", 3, -7},
                                           NothingCase{"sample_size_zero", 0, 10},
                                           NothingCase{"sample_size_negative", -4, 10}),
                         [](const ::testing::TestParamInfo<NothingCase>& info) { return info.param.name; });

// --- fillBySample2D, rows apart ----------------------------------------------

struct RectCase {
    const char* name;
    int sampleSize;
    int width;
    int height;
    int pixelStride; // 0: the six-argument form
    // Distance in bytes from the start of one row to the start of the next, so it includes the gap
    // after the row's last sample.
    int rowStride;
    size_t offset;
};

void PrintTo(const RectCase& c, std::ostream* os)
{
    *os << c.name << " (sample size " << c.sampleSize << ", " << c.width << " x " << c.height << ", pixel stride "
        << c.pixelStride << ", row stride " << c.rowStride << ", offset " << c.offset << ')';
}

class Fill2D : public ::testing::TestWithParam<RectCase> {
};

TEST_P(Fill2D, WritesOnlyTheSamplesOfTheRectangle)
{
    const RectCase c = GetParam();
    const std::vector<unsigned char> sample = makeSample(c.sampleSize);
    // The six-argument form packs the samples in a row, so the reference uses the sample size as
    // its pixel stride.
    const int pixelStride = c.pixelStride ? c.pixelStride : c.sampleSize;
    size_t area = 0;
    // The area ends with the last sample of the last row, without that row's gap. For
    // rgb_rows_with_gap it is 4 * 25 + 6 * 3 + 3 = 121 bytes. Zero and negative dimensions skip
    // the sum, because the casts to size_t would wrap.
    if (c.width > 0 && c.height > 0)
        area = size_t(c.height - 1) * size_t(c.rowStride) + size_t(c.width - 1) * size_t(pixelStride)
               + size_t(c.sampleSize);
    // Exactly kGuard sentinel bytes follow the last sample, so filling the gap behind the last row
    // also shows up as a difference.
    std::vector<unsigned char> buf(area + 2 * kGuard + c.offset, kSentinel);
    std::vector<unsigned char> want = buf;
    if (c.width > 0 && c.height > 0)
        referenceFill(want, kGuard + c.offset, sample, c.width, c.height, pixelStride, c.rowStride);

    // A pixel stride of 0 is only a marker in the table and is not passed on; it selects the
    // overload under test.
    if (c.pixelStride)
        fillBySample2D(buf.data() + kGuard + c.offset, sample.data(), c.sampleSize, c.width, c.height,
                       c.pixelStride, c.rowStride);
    else
        fillBySample2D(buf.data() + kGuard + c.offset, sample.data(), c.sampleSize, c.width, c.height,
                       c.rowStride);

    EXPECT_EQ(firstDifference(buf, want), "");
}

// Rows are contiguous when the row stride equals width times sample size, as in 16 * 4 = 64, and
// have a gap otherwise: 20 floats take 80 of 256 bytes. In the strided rows the bytes between
// samples must survive too, such as two after each sample of three_byte_channel.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fill2D,
    ::testing::Values(
        // Six-argument form.
        RectCase{"bytes_rows_with_gap", 1, 5, 4, 0, 9, 0},
        RectCase{"words_rows_with_gap_unaligned", 2, 17, 3, 0, 40, 1},
        RectCase{"floats_tile_row_of_64", 4, 20, 6, 0, 256, 0},
        RectCase{"doubles_rows_with_gap_unaligned", 8, 16, 5, 0, 8 * 16 + 24, 3},
        RectCase{"rgb_rows_with_gap", 3, 7, 5, 0, 25, 2},
        RectCase{"sixteen_byte_rows_with_gap", 16, 4, 3, 0, 80, 5},
        RectCase{"nine_byte_rows_with_one_byte_gap", 9, 3, 4, 0, 28, 0},
        RectCase{"contiguous_rows_bytes", 1, 13, 7, 0, 13, 0},
        RectCase{"contiguous_rows_floats", 4, 16, 16, 0, 64, 1},
        RectCase{"contiguous_rows_odd_size", 5, 3, 9, 0, 15, 0},
        RectCase{"single_row", 4, 33, 1, 0, 4 * 33 + 4, 0},
        RectCase{"single_column", 2, 1, 20, 0, 6, 1},
        RectCase{"width_zero", 4, 0, 5, 0, 16, 0},
        RectCase{"height_zero", 4, 5, 0, 0, 20, 0},
        RectCase{"width_negative", 4, -3, 5, 0, 16, 0},
        RectCase{"height_negative", 4, 3, -5, 0, 16, 0},
        // Seven-argument form: one channel of interleaved pixels.
        RectCase{"byte_channel_of_rgba", 1, 9, 4, 4, 40, 0},
        RectCase{"word_channel_of_rgb16", 2, 17, 3, 6, 17 * 6 + 10, 1},
        RectCase{"float_channel_of_rgba_float", 4, 16, 5, 16, 16 * 16, 0},
        RectCase{"double_channel_of_pairs", 8, 5, 3, 16, 96, 3},
        RectCase{"three_byte_channel", 3, 6, 4, 5, 33, 0},
        RectCase{"nine_byte_channel", 9, 4, 3, 12, 50, 2},
        RectCase{"pixel_stride_equals_size_gapped_rows", 4, 8, 3, 4, 40, 0},
        RectCase{"pixel_stride_equals_size_contiguous", 2, 8, 3, 2, 16, 1},
        RectCase{"strided_width_zero", 2, 0, 3, 6, 30, 0},
        RectCase{"strided_height_negative", 2, 4, -1, 6, 30, 0}),
    [](const ::testing::TestParamInfo<RectCase>& info) { return info.param.name; });

TEST(FillBySample, WordSamplesKeepTheirByteOrder)
{
    // The sample is copied as bytes, not as a value to be re-encoded.
    const uint32_t sample = 0x01020304u;
    uint32_t out[5] = {};
    fillBySample(out, &sample, 4, 5);
    for (uint32_t v : out)
        EXPECT_EQ(v, 0x01020304u);
    const double d = -1.5e-300;
    // Nineteen is odd, so a fill that writes doubles in pairs has one left over at the end.
    double dout[19] = {};
    fillBySample(dout, &d, 8, 19);
    for (double v : dout)
        EXPECT_EQ(std::memcmp(&v, &d, sizeof d), 0);
}

TEST(FillBySample, FillsAWholeTile)
{
    // The constant-tile cache fills 64 x 64 samples at once.
    const uint16_t sample = 0xBEEF;
    // One extra element on each side stays 0 and shows a write before or after the 4096 samples.
    std::vector<uint16_t> tile(64 * 64 + 2, 0);
    fillBySample(tile.data() + 1, &sample, 2, 64 * 64);
    EXPECT_EQ(tile.front(), 0);
    EXPECT_EQ(tile.back(), 0);
    // ASSERT_EQ stops at the first wrong element instead of reporting up to 4096 of them.
    for (size_t i = 1; i <= 64 * 64; ++i)
        ASSERT_EQ(tile[i], 0xBEEF) << "at " << i;
}

} // namespace

} // namespace FillBySampleTestFile
