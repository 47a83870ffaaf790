/*
 * Tests the decoding of Fuji raw data: uncompressed rows summed from two passes, the coding rules
 * of one compressed block, and whole striped images. Expected values come either from small
 * hand-built bit strings or from the encoder in FujiEncoder.h, which keeps the image it wrote so
 * decoded rows can be compared with it. Whole-image tests build a codec over a memory stream, call
 * Reset once to enter each stripe and then DecodeRow once per row; six rows make one block line.
 * The last part uses the one-thread result as the reference for decoding on several threads, with
 * intact and damaged data. Buffers often carry an extra 0xBEEF sample to catch writes past the
 * requested width.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/rawcodecs/BayerCompressor.h"
#include "fileformat/rawcodecs/FujiCodec.h"
#include "fileformat/rawcodecs/FujiCompressedCodec.h"
#include "fileformat/rawcodecs/XtransCompressor.h"
#include "tests/fileformat/rawcodecs/FujiEncoder.h"

namespace FujiCodecsTestFile {

namespace {

namespace C = Ombri::Document::FileFormat::Codecs;
using Ombri::Document::FileFormat::BaseReadWrite;
using Ombri::Document::FileFormat::FileFormatError;
using namespace OmbriTest::FujiEnc;

// Colour codes of the repeating 2 x 2 tile, row by row: 0 is red, 1 green, 2 blue. The codec takes
// the pattern as raw bytes, and a length that does not fit the layout or a code of 3 is refused,
// as HeaderChecks shows.
const std::vector<unsigned char> kBayer = {0, 1, 1, 2};
const std::vector<unsigned char> kXtrans = {
    1, 1, 0, 1, 1, 2,  //
    1, 1, 2, 1, 1, 0,  //
    2, 0, 1, 0, 2, 1,  //
    1, 1, 2, 1, 1, 0,  //
    1, 1, 0, 1, 1, 2,  //
    0, 2, 1, 2, 0, 1,
};

// Copies the bytes, so the result does not depend on the lifetime of b.
QByteArray qbytes(const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), int(b.size())); }

// A memory stream with a codec over it.
struct Source {
    // The buffer keeps a pointer to bytes, and the stream one to the buffer. Members are built in
    // declaration order and destroyed in reverse, so bytes must stay declared before buffer, and
    // buffer before stream.
    explicit Source(const Bytes& data, unsigned short order = BaseReadWrite::BigEndian)
        : bytes(qbytes(data)), buffer(&bytes)
    {
        buffer.open(QIODevice::ReadOnly);
        stream.reset(new BaseReadWrite(&buffer, order));
    }
    QByteArray bytes;
    QBuffer buffer;
    std::unique_ptr<BaseReadWrite> stream;
};

// Runs f and turns a FileFormatError into its message, so one comparison covers both outcomes:
// "Read error!" for a refusal, an empty string when nothing was thrown. Other exception types pass
// through and fail the test.
std::string fujiMessage(const std::function<void()>& f)
{
    try {
        f();
    } catch (const FileFormatError& e) {
        return e.message().toStdString();
    }
    return "";
}

// ---------------------------------------------------------------------------
// Uncompressed data.

TEST(FujiCodec, SumsTwoPasses)
{
    // The data holds count 16-bit samples of the first pass followed by count of the second, and
    // each output is the sum of the two samples at the same index. In "second pass cut", 1 2 3 is
    // followed by 4 5 only, so 1+4 and 2+5 give {5, 7} and the returned count is 2.
    struct Case {
        const char* name;
        unsigned short order;
        Bytes data;
        int count;
        int64_t got;
        std::vector<uint16_t> want;
    } cases[] = {
        {"0x0100 + 0x0200", BaseReadWrite::BigEndian, {0x01, 0x00, 0x00, 0x05, 0x02, 0x00, 0x00, 0x06}, 2, 2, {0x0300, 11}},
        {"little-endian", BaseReadWrite::LittleEndian, {0x00, 0x01, 0x05, 0x00, 0x00, 0x02, 0x06, 0x00}, 2, 2, {0x0300, 11}},
        {"wraps at 16 bits", BaseReadWrite::BigEndian, {0xFF, 0xFF, 0x00, 0x02}, 1, 1, {0x0001}},
        {"second pass cut", BaseReadWrite::BigEndian, {0, 1, 0, 2, 0, 3, 0, 4, 0, 5}, 3, 2, {5, 7}},
        {"first pass cut", BaseReadWrite::BigEndian, {0, 1, 0, 2}, 3, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Source s(c.data, c.order);
        C::FujiCodec codec(s.stream.get());
        // One sample more than asked for, so a write past count changes the 0xBEEF checked at the
        // end.
        std::vector<uint16_t> row(size_t(c.count) + 1, 0xBEEF);
        EXPECT_EQ(codec.DecodeRow(row.data(), c.count), c.got);
        // Only the samples listed in want are compared. The case with the first pass cut lists
        // none, so it checks just the count.
        for (size_t i = 0; i < c.want.size(); ++i)
            EXPECT_EQ(row[i], c.want[i]) << "sample " << i;
        EXPECT_EQ(row[size_t(c.count)], 0xBEEF);
    }
}

// ---------------------------------------------------------------------------
// The block decoding rules, on a block over bytes in memory.

struct BlockFixture {
    // Sets up a block as if its bytes were already loaded: cur_buf is padded with zeros to 64 KiB
    // while cur_buf_size keeps the real length, and data_left is 0. The compressor must be built
    // before the gradient entries are filled, because its constructor computes params.max_diff
    // from raw_bits.
    explicit BlockFixture(int bits, const Bytes& data, int lineWidth = 16)
    {
        params.raw_bits = bits;
        params.line_width = uint16_t(lineWidth);
        compressor.reset(new C::BayerCompressor(params, kBayer.data()));
        block.cur_buf = data;
        block.cur_buf.resize(65536, 0);
        block.cur_buf_size = data.size();
        block.data_left = 0;
        block.fillbytes = 1;
        // Each line has one extra sample on both sides, so sample j is at index j + 1. The tests
        // that read or write lines rely on this shift.
        block.line_stride = size_t(lineWidth) + 2;
        block.linebuf.assign(block.line_stride * C::kFujiLines, 0);
        for (auto& t : block.grad_even)
            for (auto& g : t)
                g = {int32_t(params.max_diff), 1};
        for (auto& t : block.grad_odd)
            for (auto& g : t)
                g = {int32_t(params.max_diff), 1};
    }
    // Decodes one sample in the first set of even gradients and returns 0 on success. The value
    // for pos lands at index pos + 1 of the line.
    int even(int line, unsigned pos) { return compressor->fuji_decode_sample_even(block, params, block.line(line), pos, block.grad_even[0]); }
    // The read position in bits from the start of the block. Comparing it with the length of the
    // code shows that the decoder consumed exactly the bits it should.
    size_t bitsUsed() const { return (size_t(block.cur_buf_offset) + block.cur_pos) * 8 + size_t(block.cur_bit); }

    C::fuji_compressed_params params;
    C::fuji_compressed_block block;
    std::unique_ptr<C::Compressor> compressor;
};

// Packs (value, width) fields with the most significant bit first and pads to a whole byte. A zero
// value stands for a run of zero bits; such runs reach 41 bits here, more than the 32-bit value of
// a field could span.
Bytes bits(const std::vector<std::pair<uint32_t, int>>& fields)
{
    OmbriTest::RawEnc::MsbBitWriter w;
    for (auto f : fields) {
        if (f.first == 0)
            PutZeros(w, f.second);
        else
            w.Put(f.first, f.second);
    }
    w.Align(8);
    return w.Data();
}

TEST(FujiBlock, ClassBoundaries)
{
    C::fuji_compressed_params p;
    p.raw_bits = 12;
    C::BayerCompressor bayer(p, kBayer.data());
    // Pairs of a difference between neighbouring samples and its expected class. The steps for 12
    // bits lie at 18, 67 and 276, so both sides of each step are listed, mirrored for negative
    // differences, along with the two extremes.
    const std::pair<int, int> cases[] = {{17, 1}, {18, 2}, {-18, -2}, {-17, -1}, {276, 4}, {275, 3}, {-276, -4},
                                         {-275, -3}, {0, 0}, {66, 2}, {67, 3}, {-67, -3}, {4095, 4}, {-4095, -4}};
    // The table is indexed by the difference plus max_value, which lets negative differences be
    // looked up as well.
    for (auto c : cases)
        EXPECT_EQ(p.q_table[size_t(c.first + p.max_value)], c.second) << "difference " << c.first;
    EXPECT_EQ(p.total_values, 4096);
    // 48 bits is also the length of the longest code for 12-bit data: 35 zeros, the one bit and 12
    // value bits.
    EXPECT_EQ(p.max_bits, 48);
    EXPECT_EQ(p.max_diff, 64u);
    C::fuji_compressed_params q;
    q.raw_bits = 13;
    EXPECT_EQ(fujiMessage([&] { C::BayerCompressor b(q, kBayer.data()); }), "Read error!");
}

TEST(FujiBlock, FirstCodesAndWrapping)
{
    // A code is a run of zeros, a one bit, then k low bits, where k is the smallest shift that
    // brings the entry's count up to its sum: 1 << 6 reaches 64. Odd codes map to negative
    // differences and even codes to positive ones, so 5 gives -3 and 6 gives +3. With all
    // neighbours zero the prediction is 0, and -3 wraps by 4096 to 4093. Thirty-four zeros give 34
    // << 6 = 2176, hence 1088, after 34 + 1 + 6 = 41 bits.
    struct Case {
        const char* name;
        int bits;
        Bytes data;
        int value;
        size_t used;
    } cases[] = {
        // Entry (64, 1): k = 6 with 12-bit data; code 5 is e = -3, wrapping to 4093.
        {"code 5 with k 6", 12, bits({{1, 1}, {5, 6}}), 4093, 7},
        {"code 6 is +3", 12, bits({{1, 1}, {6, 6}}), 3, 7},
        // 14-bit data starts at (256, 1): k = 8.
        {"14-bit k 8", 14, bits({{1, 1}, {6, 8}}), 3, 9},
        {"34 zeros keep the code", 12, bits({{0, 34}, {1, 1}, {0, 6}}), 2176 / 2, 41},
        {"35 zeros read 12 bits plus 1", 12, bits({{0, 35}, {1, 1}, {19, 12}}), 10, 48},
        {"14-bit: 40 zeros keep the code", 14, bits({{0, 40}, {1, 1}, {0, 8}}), (40 << 8) / 2, 49},
        {"14-bit: 41 zeros read 14 bits plus 1", 14, bits({{0, 41}, {1, 1}, {19, 14}}), 10, 56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockFixture f(c.bits, c.data);
        EXPECT_EQ(f.even(C::R2, 0), 0);
        EXPECT_EQ(f.block.line(C::R2)[1], c.value);
        EXPECT_EQ(f.bitsUsed(), c.used);
    }
}

TEST(FujiBlock, OutOfRangeCodesAndValuesStillNegative)
{
    // A huge sum makes k 20: zero run 34 gives a code far outside the range;
    // the sample still completes, as 0 once the value stays negative.
    OmbriTest::RawEnc::MsbBitWriter w;
    // 34 is the longest zero run that still uses the k low bits for 12-bit data; one zero more
    // would switch to the 12-bit escape and bypass the large k.
    PutZeros(w, 34);
    w.Put(1, 1);
    PutZeros(w, 20);
    w.Align(8);
    BlockFixture f(12, w.Data());
    // A context with g < 0: the line above falls to the left.
    f.block.line(C::G1)[1] = 0;
    f.block.line(C::G1)[2] = 0;
    f.block.line(C::G0)[2] = 100;
    // The sample above is 0 and the one two lines up is 100, so their difference of -100 falls in
    // class -3. The entry is picked by the absolute value, 27, while the sign of g flips the
    // decoded difference. The positive 34 << 19 is thus subtracted, and adding one range of 4096
    // cannot bring the value back above zero.
    f.block.grad_even[0][27] = {1 << 20, 1};  // g = 9 x class(-100) = -27
    const int bad = f.compressor->fuji_decode_sample_even(f.block, f.params, f.block.line(C::G2), 1, f.block.grad_even[0]);
    // The call reports the bad code through its return value yet still stores a sample, so callers
    // have to check the result and not the line.
    EXPECT_EQ(bad, 1);
    EXPECT_EQ(f.block.line(C::G2)[2], 0);
}

// Hostile codes grew the code length past what the reader and a 32-bit shift
// hold when the block line went on to its end: the first code out of range
// ends it.
TEST(FujiBlock, OutOfRangeCodeEndsTheBlockLineAtOnce)
{
    OmbriTest::RawEnc::MsbBitWriter w;
    PutZeros(w, 35);
    w.Put(1, 1);
    // The escape adds 1 to its 12 bits, so 4095 becomes 4096, the first code outside the range of
    // 12-bit data.
    w.Put(0xFFF, 12);  // code 4096
    // Random bytes behind the bad code leave plenty to read, so decoding that went on would show
    // in bitsUsed. The fixed seed makes each run the same.
    std::mt19937 rng(4);
    for (int i = 0; i < 4000; ++i)
        w.Put(rng() & 0xFF, 8);
    BlockFixture f(12, w.Data());
    EXPECT_EQ(fujiMessage([&] { f.compressor->decode_block(f.block, f.params); }), "Read error!");
    // 35 zeros, the one bit and 12 value bits make 48: nothing after the first code has been
    // consumed.
    EXPECT_EQ(f.bitsUsed(), 48u);
}

TEST(FujiBlock, ContextIsHalvedAfterSixtyFourUpdates)
{
    // 64 codes 0 in one context: the sum stays 64 while the count grows to 64,
    // then both halve.
    OmbriTest::RawEnc::MsbBitWriter w;
    // The entry starts with count 1, so code n is read with count n. Its k is the number of
    // doublings that take n to 64 or more, and the encoder side has to follow this: n = 3 goes 3,
    // 6, 12, 24, 48, 96, so k = 5, while n = 64 needs no low bits at all.
    for (int n = 1; n <= 64; ++n) {
        int k = 0;
        for (int m = n; m < 64; m <<= 1)
            ++k;
        w.Put(1, 1);
        w.Put(0, k);
    }
    w.Align(8);
    BlockFixture f(12, w.Data());
    // Decoding the same position again is deliberate: code 0 stores 0, the neighbours do not
    // change, and the same context entry is updated each time.
    for (int i = 0; i < 63; ++i)
        f.even(C::R2, 0);
    EXPECT_EQ(f.block.grad_even[0][0].value1, 64);
    EXPECT_EQ(f.block.grad_even[0][0].value2, 64);
    f.even(C::R2, 0);
    EXPECT_EQ(f.block.grad_even[0][0].value1, 32);
    // Halving comes before the increment: the count goes 64, 32, 33, while the sum goes from 64 to
    // 32.
    EXPECT_EQ(f.block.grad_even[0][0].value2, 33);
    // The 64 codes take 64 one bits and 120 low bits, 184 in all. That is exactly 23 bytes, so the
    // alignment added no padding and the comparison is exact.
    EXPECT_EQ(f.bitsUsed(), w.Bits());
}

TEST(FujiBlock, BayerSpreadingTable)
{
    BlockFixture f(12, {});
    // Each value names its origin, line x 100 + sample, so a wrong line and a wrong sample can be
    // told apart when a check fails.
    for (int l = 0; l < C::kFujiLines; ++l)
        for (int j = 0; j < 16; ++j)
            f.block.line(l)[j + 1] = uint16_t(l * 100 + j);
    std::vector<uint16_t> out(6 * 32, 0xBEEF);
    // The width of 31 is one less than the row stride of 32, which leaves the last column of each
    // row as a place to detect writes past the width. Column x takes sample x / 2 of its line, so
    // column 29 holds sample 14.
    f.compressor->copy_line_to_buffer(f.block, 31, out.data(), 32);
    EXPECT_EQ(out[0], C::R2 * 100);          // row 0, column 0: R2 sample 0
    EXPECT_EQ(out[1], C::G2 * 100);          // row 0, column 1: G2 sample 0
    EXPECT_EQ(out[32 + 0], C::G3 * 100);     // row 1, column 0: G3 sample 0
    EXPECT_EQ(out[32 + 1], C::B2 * 100);     // row 1, column 1: B2 sample 0
    EXPECT_EQ(out[2 * 32 + 4], C::R3 * 100 + 2);
    EXPECT_EQ(out[5 * 32 + 29], C::B4 * 100 + 14);
    EXPECT_EQ(out[5 * 32 + 30], C::G7 * 100 + 15);
    EXPECT_EQ(out[5 * 32 + 31], 0xBEEF);     // past the width
}

TEST(FujiBlock, XtransPassThreeInterpolatesRedAtMultiplesOfFour)
{
    // Every coded sample asks for 4000 over zero neighbours; interpolated ones
    // come out of the prediction instead.
    const int lw = 16;
    StripeEncoder enc(12, true, lw);
    enc.EncodeBlockLine([](int, int, int) { return 4000; }, 0);
    Bytes data = enc.Data();
    data.push_back(0);
    C::fuji_compressed_params p;
    p.raw_bits = 12;
    p.line_width = lw;
    C::XtransCompressor xtrans(p, kXtrans.data());
    BlockFixture f(12, data, lw);
    // Drops the Bayer compressor so that the X-Trans one decodes this block. The fixture is kept
    // for its buffer, lines and starting gradients, which were set for the same 12 bits.
    f.compressor.reset();
    xtrans.decode_block(f.block, p);
    // The + 1 skips the extra sample on the left, so the indexes below are sample positions.
    const uint16_t* r3 = f.block.line(C::R3) + 1;
    // In R3 the even positions alternate: multiples of 4 are interpolated and the other even ones
    // are coded. B3, checked further down, has the opposite order, with position 0 coded and
    // position 2 interpolated.
    for (int pos : {0, 4, 8, 12})
        EXPECT_NE(r3[pos], 4000) << "R3 position " << pos;
    for (int pos : {2, 6, 10, 14, 1, 3})
        EXPECT_EQ(r3[pos], 4000) << "R3 position " << pos;
    const uint16_t* b3 = f.block.line(C::B3) + 1;
    EXPECT_NE(b3[2], 4000);
    EXPECT_EQ(b3[0], 4000);
    const uint16_t* r2 = f.block.line(C::R2) + 1;
    EXPECT_EQ(r2[0], 0);  // R2 is all interpolated, from zero lines
    EXPECT_EQ(r2[1], 4000);
}

// ---------------------------------------------------------------------------
// Whole images through the codec.

Target smooth(int bits, uint32_t seed)
{
    return [bits, seed](int line, int blockLine, int pos) {
        std::mt19937 rng(seed + uint32_t(line * 7919 + blockLine * 104729 + pos));
        const int max = (1 << bits) - 1;
        if (rng() % 23 == 0)
            return int(rng() % uint32_t(max + 1));  // an edge now and then
        return std::min(max, 200 + line * 37 + pos * 5 + blockLine * 3 + int(rng() % 40));
    };
}

// Decodes each stripe in full and compares it with the encoder's image, where stripe k starts at
// column k * blockWidth. A failed ASSERT leaves only this function, so the calling test goes on
// with its next case.
void decodeAll(const Compressed& c, int rawWidth, int blockCount, int blockLines, bool xtrans, int blockWidth)
{
    Source s(c.data);
    C::FujiCompressedCodec codec(s.stream.get(), qbytes(xtrans ? kXtrans : kBayer));
    const auto segments = codec.Segments();
    ASSERT_EQ(int(segments.size()), blockCount);
    const auto offsets = codec.blockOffsets();
    std::vector<uint16_t> row(size_t(rawWidth) + 1);
    for (int k = 0; k < blockCount; ++k) {
        // Seeking to the block and then calling Reset is how each stripe is entered; Reset also
        // moves the codec on to the next stripe.
        s.stream->Seek(offsets[size_t(k)]);
        codec.Reset();
        const int width = int(segments[size_t(k)]);
        for (int y = 0; y < 6 * blockLines; ++y) {
            // Set again before each row, as the last stripe may be narrower than the others and
            // the guard sits directly behind the current width.
            row[size_t(width)] = 0xBEEF;
            ASSERT_EQ(codec.DecodeRow(row.data(), width), width) << "stripe " << k << " row " << y;
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(row[size_t(x)], c.image[size_t(y)][size_t(k * blockWidth + x)])
                    << "stripe " << k << " row " << y << " column " << x;
            ASSERT_EQ(row[size_t(width)], 0xBEEF);
        }
    }
}

TEST(FujiCompressed, RoundTrips)
{
    // Widths are written as full stripes plus a remainder: 2 * 20 + 14 is 54 columns in stripes of
    // 20, 20 and 14. The remainders 7 and 13 end a stripe on an odd column.
    struct Case {
        const char* name;
        bool xtrans;
        int bits, rawWidth, blockWidth, blockCount, blockLines;
    } cases[] = {
        {"Bayer 12 bits", false, 12, 2 * 20 + 14, 20, 3, 3},
        {"Bayer 14 bits", false, 14, 3 * 36 + 7, 36, 4, 2},
        {"Bayer one stripe", false, 12, 18, 18, 1, 2},
        {"X-Trans 12 bits", true, 12, 2 * 24 + 13, 24, 3, 3},
        {"X-Trans 14 bits", true, 14, 48 + 48, 48, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Compressed img = EncodeImage(c.xtrans, c.bits, c.rawWidth, c.blockWidth, c.blockCount, c.blockLines,
                                           c.xtrans ? kXtrans : kBayer, smooth(c.bits, uint32_t(c.rawWidth)));
        decodeAll(img, c.rawWidth, c.blockCount, c.blockLines, c.xtrans, c.blockWidth);
    }
}

// Blocks longer than the decoder's 64 KiB read buffer: codes that straddle a
// refill, and long escape codes from noise, decode as the encoder wrote them.
TEST(FujiCompressed, BlocksLongerThanTheReadBuffer)
{
    // A hash of the position with no relation between neighbours, so predictions miss and codes
    // become long. Shifting the 32-bit product right by 18 leaves a 14-bit value.
    const auto noisy = [](int line, int blockLine, int pos) {
        uint32_t h = uint32_t(line * 7919 + blockLine * 104729 + pos * 31 + 17) * 2654435761u;
        h ^= h >> 15;
        return int((h * 2246822519u) >> 18);  // 14 bits
    };
    for (bool xtrans : {false, true}) {
        SCOPED_TRACE(xtrans ? "X-Trans" : "Bayer");
        // A full stripe has 120 x 300 = 36000 samples, 63000 bytes at 14 bits each. Only the extra
        // length of codes for noise takes a block past 65536 bytes, so the sizes are asserted
        // below before decoding.
        const int blockWidth = 120, blockCount = 2, blockLines = 50;
        const Compressed img = EncodeImage(xtrans, 14, 2 * blockWidth - 6, blockWidth, blockCount, blockLines,
                                           xtrans ? kXtrans : kBayer, noisy);
        for (const Bytes& block : img.blocks)
            ASSERT_GT(block.size(), 65536u);
        decodeAll(img, 2 * blockWidth - 6, blockCount, blockLines, xtrans, blockWidth);
    }
}

TEST(FujiCompressed, SegmentsAndOffsets)
{
    struct Case {
        const char* name;
        int rawWidth, blockWidth, blockCount;
        std::vector<uint32_t> segments;
    } cases[] = {
        {"6048 in 8 of 768", 6048, 768, 8, {768, 768, 768, 768, 768, 768, 768, 672}},
        {"exact", 60, 20, 3, {20, 20, 20}},
        {"9 blocks", 9 * 20 - 1, 20, 9, {20, 20, 20, 20, 20, 20, 20, 20, 19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> sizes(size_t(c.blockCount));
        for (size_t i = 0; i < sizes.size(); ++i)
            sizes[i] = uint32_t(10 + i);
        Bytes data = {0xAA, 0xBB, 0xCC};  // the compressed data does not start the file
        const Bytes h = Header(false, 12, c.rawWidth, c.rawWidth, c.blockWidth, c.blockCount, sizes);
        data.insert(data.end(), h.begin(), h.end());
        data.resize(data.size() + 1000, 0);
        Source s(data);
        s.stream->Seek(3);
        C::FujiCompressedCodec codec(s.stream.get(), qbytes(kBayer));
        EXPECT_EQ(codec.Segments(), c.segments);
        const auto offsets = codec.blockOffsets();
        // The first block follows the 16-byte header and the table of 4 bytes per block without
        // padding, counted from where the stream stood at construction: with 8 blocks, 3 + 16 + 32
        // = 51.
        EXPECT_EQ(offsets[0], 3u + 16u + 4u * unsigned(c.blockCount));
        for (size_t i = 1; i < offsets.size(); ++i)
            EXPECT_EQ(offsets[i], offsets[i - 1] + sizes[i - 1]);
    }
}

TEST(FujiCompressed, SeventhRowDecodesTheNextBlockLine)
{
    const Compressed img = EncodeImage(false, 12, 20, 20, 1, 2, kBayer, smooth(12, 5));
    Source s(img.data);
    C::FujiCompressedCodec codec(s.stream.get(), qbytes(kBayer));
    codec.Reset();
    std::vector<uint16_t> row(20);
    for (int y = 0; y < 6; ++y)
        ASSERT_EQ(codec.DecodeRow(row.data(), 20), 20);
    // The first block line used only part of the block.
    ASSERT_EQ(codec.DecodeRow(row.data(), 20), 20);
    // Row 6 is the first of the second block line, so this proves that decoding resumed in the
    // block where the first block line had ended.
    EXPECT_EQ(std::vector<uint16_t>(row.begin(), row.end()), img.image[6]);
}

// Headers that do not describe a decodable image, each of which read or wrote
// out of bounds or hung when taken as it stood.
TEST(FujiCompressed, HeaderChecks)
{
    // The line width is half the block width for Bayer and two thirds of it for X-Trans, so 16 and
    // 12 both give the refused width of 8. Stripes must cover the raw width with none left over:
    // two of 20 are too narrow for 50, and a third has nothing to hold for 40.
    struct Case {
        const char* name;
        bool xtrans;
        int bits, padded, raw, blockWidth, blockCount;
        std::vector<unsigned char> pattern;
        int sizeOfBlocks;  // bytes in each block
        int dataBytes;     // bytes actually present after the table (-1: all)
    } cases[] = {
        {"bits 13", false, 13, 40, 40, 20, 2, kBayer, 8, -1},
        {"raw width 0", false, 12, 40, 0, 20, 2, kBayer, 8, -1},
        {"padded width 0", false, 12, 0, 40, 20, 2, kBayer, 8, -1},
        {"block width 0", false, 12, 40, 40, 0, 2, kBayer, 8, -1},
        {"block count 0", false, 12, 40, 40, 20, 0, kBayer, 8, -1},
        {"raw width above padded width", false, 12, 30, 40, 20, 2, kBayer, 8, -1},
        {"odd Bayer block width", false, 12, 42, 42, 21, 2, kBayer, 8, -1},
        {"X-Trans block width not a multiple of 3", true, 12, 40, 40, 20, 2, kXtrans, 8, -1},
        {"line width 8", false, 12, 32, 32, 16, 2, kBayer, 8, -1},
        {"X-Trans line width 8", true, 12, 24, 24, 12, 2, kXtrans, 8, -1},
        {"pattern too short", false, 12, 40, 40, 20, 2, {0, 1, 1}, 8, -1},
        {"X-Trans pattern too short", true, 12, 48, 48, 24, 2, kBayer, 8, -1},
        {"colour code 3", false, 12, 40, 40, 20, 2, {0, 1, 3, 2}, 8, -1},
        {"blocks too narrow", false, 12, 50, 50, 20, 2, kBayer, 8, -1},
        {"a block too many", false, 12, 40, 40, 20, 3, kBayer, 8, -1},
        {"block table cut", false, 12, 40, 40, 20, 2, kBayer, 8, 5},
        {"block past the end", false, 12, 40, 40, 20, 2, kBayer, 8, 8 + 8 + 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data = Header(c.xtrans, c.bits, c.padded, c.raw, c.blockWidth, c.blockCount,
                            std::vector<uint32_t>(size_t(c.blockCount), uint32_t(c.sizeOfBlocks)));
        // The resize both cuts and fills. Two blocks of 8 bytes need 8 table bytes and 16 data
        // bytes; keeping 5 cuts the table itself, and keeping 8 + 8 + 7 leaves the second block
        // one byte short.
        data.resize(16 + size_t(c.dataBytes >= 0 ? c.dataBytes : 4 * c.blockCount + c.blockCount * c.sizeOfBlocks), 0x55);
        Source s(data);
        QByteArray pattern(reinterpret_cast<const char*>(c.pattern.data()), int(c.pattern.size()));
        EXPECT_EQ(fujiMessage([&] { C::FujiCompressedCodec codec(s.stream.get(), pattern); }), "Read error!");
    }
    // The smallest valid ones pass.
    Bytes ok = Header(false, 12, 18, 18, 18, 1, {4});
    ok.resize(ok.size() + 4, 0);
    Source s(ok);
    EXPECT_EQ(fujiMessage([&] { C::FujiCompressedCodec codec(s.stream.get(), qbytes(kBayer)); }), "");
}

TEST(FujiCompressed, CallsOutsideTheStripes)
{
    // 30 columns in stripes of 20 leave a second stripe of 10, so a width valid for the first
    // stripe is too wide for the second.
    const Compressed img = EncodeImage(false, 12, 30, 20, 2, 1, kBayer, smooth(12, 9));
    Source s(img.data);
    C::FujiCompressedCodec codec(s.stream.get(), qbytes(kBayer));
    std::vector<uint16_t> row(40, 0xBEEF);
    EXPECT_EQ(codec.DecodeRow(row.data(), 20), 0);  // before the first Reset
    codec.Reset();
    EXPECT_EQ(codec.DecodeRow(row.data(), 21), 0);  // wider than the stripe
    EXPECT_EQ(row[0], 0xBEEF);
    EXPECT_EQ(codec.DecodeRow(row.data(), 20), 20);
    codec.Reset();
    EXPECT_EQ(codec.DecodeRow(row.data(), 11), 0);  // the last stripe is 10 wide
    EXPECT_EQ(codec.DecodeRow(row.data(), 10), 10);
    // Both stripes have been entered, so a third Reset has no block to go to and throws, whereas a
    // bad DecodeRow call only returns 0.
    EXPECT_EQ(fujiMessage([&] { codec.Reset(); }), "Read error!");
}

TEST(FujiCompressed, DamagedBlocksGiveAShortCount)
{
    const Compressed img = EncodeImage(true, 12, 24, 24, 1, 2, kXtrans, smooth(12, 3));
    struct Case {
        const char* name;
        // The header is written with the shortened size, so its bounds check passes and the damage
        // first shows while rows are decoded.
        size_t keep;  // bytes of the block kept (its size field says so)
        bool hostile;
    } cases[] = {
        {"block cut in the first block line", img.blocks[0].size() / 4, false},
        {"block cut in the second block line", img.blocks[0].size() * 3 / 4, false},
        {"out-of-range code first", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes block(img.blocks[0].begin(), img.blocks[0].begin() + long(c.keep));
        if (c.hostile) {
            // Escapes whose 12 bits give code 4096, then long codes of ones.
            OmbriTest::RawEnc::MsbBitWriter w;
            for (int i = 0; i < 40; ++i) {
                PutZeros(w, 35);
                w.Put(1, 1);
                w.Put(0xFFF, 12);
                PutZeros(w, 34);
                w.Put(1, 1);
                w.Put(0xFFFFFF, 24);
            }
            block = w.Data();
        }
        Bytes data = Header(true, 12, 32, 24, 24, 1, {uint32_t(block.size())});
        data.insert(data.end(), block.begin(), block.end());
        Source s(data);
        C::FujiCompressedCodec codec(s.stream.get(), qbytes(kXtrans));
        codec.Reset();
        std::vector<uint16_t> row(24);
        int y = 0;
        // Counts the full rows before the first short one; the intact block would give 12.
        while (y < 12 && codec.DecodeRow(row.data(), 24) == 24)
            ++y;
        EXPECT_LT(y, 12);
        // A block line is decoded whole before its rows are handed out, so damage inside it costs
        // all six rows and the count stops at a multiple of 6.
        EXPECT_EQ(y % 6, 0);
    }
}


// ---------------------------------------------------------------------------
// Stripes decoded ahead on several threads give what decoding each stripe on
// demand gives, row for row, failures included.

// A device that stops giving bytes at `cut` while its size still counts them,
// as a file that cannot be read to its end.
struct CutStream : BaseReadWrite {
    // Keeps the real device underneath, so its size still covers the whole data and the header's
    // bounds checks pass. Only reads are limited.
    CutStream(QIODevice* device, int64_t cut) : BaseReadWrite(device, BaseReadWrite::BigEndian), m_cut(cut) {}
    using BaseReadWrite::ReadBuffer;
    // A read that crosses the cut returns just the bytes before it: with the cut at 100, reading
    // 64 bytes at 90 gives 10. From the cut on, reads return 0.
    int64_t ReadBuffer(unsigned char* buffer, int64_t count) override
    {
        const int64_t at = Position();
        if (at >= m_cut)
            return 0;
        return BaseReadWrite::ReadBuffer(buffer, std::min(count, m_cut - at));
    }
    int64_t m_cut;
};

// One DecodeRow call: its stripe, the returned count and only the samples that count covers.
// Equality compares all three, so short rows have to match as well as full ones.
struct RowResult {
    int stripe;
    int64_t count;
    std::vector<uint16_t> samples;
    bool operator==(const RowResult& o) const { return stripe == o.stripe && count == o.count && samples == o.samples; }
};

// Reads `rows[k]` rows of each stripe k (fewer than it holds: a Reset in the
// middle of the image), going on after a short row once to see the decoding
// resume, then moving to the next stripe.
std::vector<RowResult> readStripes(const Bytes& data, bool xtrans, int threads, const std::vector<int>& rows,
                                   int64_t cut = -1)
{
    const QByteArray bytes = qbytes(data);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // A negative cut means no cut, done by placing it at the end of the data. The codec is
    // declared after the stream and buffer it reads from, so it is destroyed before them.
    CutStream stream(&buffer, cut < 0 ? int64_t(data.size()) : cut);
    C::FujiCompressedCodec codec(&stream, qbytes(xtrans ? kXtrans : kBayer));
    codec.setThreadCount(threads);
    EXPECT_EQ(codec.threadCount(), threads);
    const auto segments = codec.Segments();
    const auto offsets = codec.blockOffsets();
    std::vector<RowResult> out;
    // A stripe with 0 rows is still entered by Reset and then left at once, which is how a caller
    // skips a stripe.
    for (size_t k = 0; k < segments.size() && k < rows.size(); ++k) {
        stream.Seek(offsets[k]);
        codec.Reset();
        const int width = int(segments[k]);
        int shortRows = 0;
        // Stops at the second short row of a stripe, so a damaged stripe adds fewer results than
        // rows[k].
        for (int y = 0; y < rows[k] && shortRows < 2; ++y) {
            std::vector<uint16_t> row(size_t(width) + 1, 0xBEEF);
            const int64_t got = codec.DecodeRow(row.data(), width);
            EXPECT_EQ(row[size_t(width)], 0xBEEF) << "stripe " << k << " row " << y;
            row.resize(size_t(got > 0 ? got : 0));
            out.push_back({int(k), got, row});
            shortRows += got == width ? 0 : 1;
        }
    }
    return out;
}

// Builds the file from separate blocks, taking the size table from the blocks as they are now. A
// cut or replaced block therefore agrees with its header and fails only in decoding.
Bytes assemble(bool xtrans, int bits, int rawWidth, int blockWidth, const std::vector<Bytes>& blocks)
{
    std::vector<uint32_t> sizes;
    for (const Bytes& b : blocks)
        sizes.push_back(uint32_t(b.size()));
    Bytes data = Header(xtrans, bits, rawWidth + 8, rawWidth, blockWidth, int(blocks.size()), sizes);
    for (const Bytes& b : blocks)
        data.insert(data.end(), b.begin(), b.end());
    return data;
}

// One such code ends a block line; the repeats give the decoder the same bad code again when it is
// asked to go on after the failure.
Bytes hostileCodes()
{
    // Escapes whose 12 bits give code 4096: the first sample fails.
    OmbriTest::RawEnc::MsbBitWriter w;
    for (int i = 0; i < 40; ++i) {
        PutZeros(w, 35);
        w.Put(1, 1);
        w.Put(0xFFF, 12);
    }
    return w.Data();
}

TEST(FujiCompressed, StripesDecodedAheadMatchOneThread)
{
    // The row counts and stripe counts vary on purpose: 9 stripes exceed the limit of 8 threads,
    // and a single stripe leaves no later one to decode ahead.
    struct Image {
        const char* name;
        bool xtrans;
        int bits, rawWidth, blockWidth, blockCount, blockLines;
    } images[] = {
        {"Bayer one stripe", false, 12, 18, 18, 1, 4},
        {"Bayer 3 stripes, the last narrower, several batches", false, 14, 2 * 20 + 14, 20, 3, 130},
        {"Bayer 9 stripes: more than the threads", false, 12, 9 * 20 - 1, 20, 9, 5},
        {"X-Trans 4 stripes, the last narrower", true, 12, 3 * 24 + 13, 24, 4, 60},
        {"X-Trans 2 stripes, exact", true, 14, 48 + 48, 48, 2, 7},
    };
    enum Damage { None, CutMiddleBlock, HostileMiddleBlock, NoiseInMiddleBlock, DeviceStopsInMiddleBlock };
    struct Variant {
        const char* name;
        Damage damage;
        int rowsLess;  // rows fewer than the data holds in each stripe
        bool resetEarly;  // the first stripe left after 9 rows, the second at once
    } variants[] = {
        {"every row", None, 0, false},
        {"height ending 2 rows into a block line", None, 2, false},
        {"height ending 5 rows into a block line", None, 5, false},
        {"Reset in the middle of the image", None, 0, true},
        {"middle block cut", CutMiddleBlock, 0, false},
        {"middle block of out-of-range codes", HostileMiddleBlock, 0, false},
        {"middle block with noise from its middle", NoiseInMiddleBlock, 0, false},
        {"device stops in the middle block", DeviceStopsInMiddleBlock, 0, false},
    };
    for (const Image& im : images) {
        const Compressed img = EncodeImage(im.xtrans, im.bits, im.rawWidth, im.blockWidth, im.blockCount,
                                           im.blockLines, im.xtrans ? kXtrans : kBayer,
                                           smooth(im.bits, uint32_t(im.rawWidth + im.blockLines)));
        for (const Variant& v : variants) {
            SCOPED_TRACE(std::string(im.name) + ", " + v.name);
            // The last stripe of two, the second of three, and the only one when there is just
            // one.
            const size_t middle = size_t(im.blockCount) / 2;
            std::vector<Bytes> blocks = img.blocks;
            int64_t cut = -1;
            switch (v.damage) {
            case None: break;
            case CutMiddleBlock: blocks[middle].resize(blocks[middle].size() * 2 / 3); break;
            case HostileMiddleBlock: blocks[middle] = hostileCodes(); break;
            case NoiseInMiddleBlock: {
                std::mt19937 rng(7);
                for (size_t i = blocks[middle].size() / 2; i < blocks[middle].size(); ++i)
                    blocks[middle][i] = uint8_t(rng());
                break;
            }
            case DeviceStopsInMiddleBlock: break;
            }
            const Bytes data = assemble(im.xtrans, im.bits, im.rawWidth, im.blockWidth, blocks);
            if (v.damage == DeviceStopsInMiddleBlock) {
                // Removing the middle block and all blocks after it from the total leaves the
                // offset where the middle block begins. With blocks of 100, 80 and 60 bytes, 140
                // is subtracted and the device stops 40 bytes into the 80. The stripes behind it
                // cannot be read either.
                size_t end = data.size();
                for (size_t k = middle; k < blocks.size(); ++k)
                    end -= blocks[k].size();
                cut = int64_t(end + blocks[middle].size() / 2);
            }
            std::vector<int> rows(size_t(im.blockCount), 6 * im.blockLines - v.rowsLess);
            // Nine rows end halfway through the second block line. The second stripe is skipped
            // only when there is a third one left to read after it.
            if (v.resetEarly) {
                rows[0] = 9;
                if (rows.size() > 2)
                    rows[1] = 0;
            }
            const std::vector<RowResult> reference = readStripes(data, im.xtrans, 1, rows, cut);
            // The one-thread rows are the encoder's up to the damage.
            bool shortRow = false;
            // Results carry no row number, so the row within each stripe is recovered by counting
            // them in order.
            std::vector<int> rowOf(size_t(im.blockCount), 0);
            for (const RowResult& r : reference) {
                const int y = rowOf[size_t(r.stripe)]++;
                if (r.count != int64_t(r.samples.size()) || r.count == 0) {
                    shortRow = true;
                    continue;
                }
                // Samples from the damaged stripe have no known right value, so only the stripes
                // around it are checked against the encoder's image.
                if (v.damage != None && size_t(r.stripe) == middle)
                    continue;
                const auto& want = img.image[size_t(y)];
                ASSERT_EQ(r.samples, std::vector<uint16_t>(want.begin() + r.stripe * im.blockWidth,
                                                           want.begin() + r.stripe * im.blockWidth + long(r.count)))
                    << "stripe " << r.stripe << " row " << y;
            }
            // Noise decodes to something, whether or not it runs out or
            // meets a code out of range; the other damage always ends a row.
            if (v.damage != NoiseInMiddleBlock)
                EXPECT_EQ(shortRow, v.damage != None);
            size_t expected = 0;
            for (int n : rows)
                expected += size_t(n);
            // With damage a stripe stops after two short rows, so the full number of results can
            // be expected only of intact data.
            if (v.damage == None)
                EXPECT_EQ(reference.size(), expected);
            // The stripe and row requests are the same as for the reference, so each result must
            // match at the same index, whatever the number of threads.
            for (int threads : {2, 3, 8}) {
                SCOPED_TRACE(std::to_string(threads) + " threads");
                const std::vector<RowResult> got = readStripes(data, im.xtrans, threads, rows, cut);
                ASSERT_EQ(got.size(), reference.size());
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_TRUE(got[i] == reference[i]) << "result " << i << " of stripe " << got[i].stripe
                                                        << ": count " << got[i].count << ", one thread "
                                                        << reference[i].count;
            }
        }
    }
}

// With threads, the calls outside the stripes still fail as on demand, and a
// codec destroyed with stripes decoded ahead and not read leaves nothing.
TEST(FujiCompressed, ThreadCountAndStripesLeftUnread)
{
    const Compressed img = EncodeImage(false, 12, 30, 20, 2, 60, kBayer, smooth(12, 11));
    Source s(img.data);
    {
        // The inner scope ends the codec's life after just one row of its 360 was read from the
        // first stripe and none from the second, while the stream is still alive.
        C::FujiCompressedCodec codec(s.stream.get(), qbytes(kBayer));
        EXPECT_GE(codec.threadCount(), 1);
        EXPECT_LE(codec.threadCount(), 8);
        // Thread counts are limited to 1 through 8, so 0 becomes 1 and 100 becomes 8.
        codec.setThreadCount(0);
        EXPECT_EQ(codec.threadCount(), 1);
        codec.setThreadCount(100);
        EXPECT_EQ(codec.threadCount(), 8);
        std::vector<uint16_t> row(20);
        codec.Reset();
        // A refused width must not use up a row: the next call still returns row 0 of the image.
        EXPECT_EQ(codec.DecodeRow(row.data(), 21), 0);
        ASSERT_EQ(codec.DecodeRow(row.data(), 20), 20);
        EXPECT_EQ(std::vector<uint16_t>(row.begin(), row.end()),
                  std::vector<uint16_t>(img.image[0].begin(), img.image[0].begin() + 20));
        codec.Reset();
        EXPECT_EQ(codec.DecodeRow(row.data(), 11), 0);  // the last stripe is 10 wide
        EXPECT_EQ(fujiMessage([&] { codec.Reset(); }), "Read error!");
    }
}

} // namespace

} // namespace FujiCodecsTestFile
