// Texel conversions, software mip levels, the single-colour test and the
// temporary buffer heap: no OpenGL needed.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gpu/Texture2D.h"

namespace TextureFunctionsTestFile {

using namespace Ombri::GPU;
using Ombri::Detail::SizeT;

namespace {

// One conversion: two source texels and the bytes expected for them. The name becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct ConvertCase {
    const char* name;
    eTexFormat src, dst;
    std::vector<unsigned char> in;   // two texels
    std::vector<unsigned char> out;  // two texels
};

class ConvertTextureTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertTextureTest, Pairs)
{
    const ConvertCase& c = GetParam();
    // Destination rows are wider than the texels: the padding stays untouched.
    const int dstPitch = 2 * TexPixelSize(c.dst) + 3;
    // 0xEE marks bytes that must not be written. For BGRA8 the row is 2 * 4 + 3 = 11 bytes, of
    // which the last 3 are padding.
    std::vector<unsigned char> dst(size_t(dstPitch) * 1, 0xEE);
    // Only the destination has a pitch; the source texels are tightly packed.
    ConvertTexture(dst.data(), c.dst, dstPitch, c.in.data(), SizeT<int>(2, 1), c.src);
    EXPECT_EQ(std::vector<unsigned char>(dst.begin(), dst.begin() + long(c.out.size())), c.out);
    EXPECT_EQ(dst.back(), 0xEE);
}

// The rules behind the bytes: alpha alone becomes white with that alpha, luminance is repeated in
// blue, green and red, and a format without alpha gets 255. The fourth byte of BGRX8 is ignored,
// so 4 and 8 both turn into 255.
INSTANTIATE_TEST_SUITE_P(
    Convert, ConvertTextureTest,
    ::testing::Values(ConvertCase{"A8toBGRA8", A8, BGRA8, {0, 77}, {255, 255, 255, 0, 255, 255, 255, 77}},
                      ConvertCase{"L8toBGRA8", L8, BGRA8, {9, 200}, {9, 9, 9, 255, 200, 200, 200, 255}},
                      ConvertCase{"LA8toBGRA8", LA8, BGRA8, {9, 1, 200, 2}, {9, 9, 9, 1, 200, 200, 200, 2}},
                      ConvertCase{"BGRX8toBGRA8", BGRX8, BGRA8, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 255, 5, 6, 7, 255}},
                      ConvertCase{"L8toLA8", L8, LA8, {9, 200}, {9, 255, 200, 255}},
                      ConvertCase{"A8toLA8", A8, LA8, {9, 200}, {255, 9, 255, 200}}),
    [](const ::testing::TestParamInfo<ConvertCase>& i) { return std::string(i.param.name); });

TEST(ConvertTexture, InPlaceBGRXWritesOnlyAlpha)
{
    unsigned char b[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Source and destination may be the same memory here because both formats take 4 bytes per
    // texel, so no texel is overwritten before it is read.
    ConvertTexture(b, BGRA8, 8, b, SizeT<int>(2, 1), BGRX8);
    const unsigned char want[8] = {1, 2, 3, 255, 5, 6, 7, 255};
    EXPECT_EQ(0, std::memcmp(b, want, 8));
}

TEST(ConvertTexture, OtherPairsAreFatal)
{
    unsigned char b[16] = {};
    // The text is a regular expression, hence the escaped parentheses. The numbers are the enum
    // values of BGRA8 and L8.
    EXPECT_DEATH(ConvertTexture(b, L8, 4, b, SizeT<int>(1, 1), BGRA8),
                 "Unsupported convertion texture format \\(source: 7, destination: 1\\)");
}

TEST(GenMipMap, AveragesAndSizeOneEdges)
{
    // 2x2 LA8 to 1x1: (a + b + c + d + 2) >> 2 per byte.
    unsigned char square[8] = {0, 10, 1, 20, 2, 30, 3, 41};
    unsigned char out[2] = {};
    // The second argument is the destination pitch. Adding 2 before the shift rounds to nearest:
    // first byte (6 + 2) >> 2 = 2, second (101 + 2) >> 2 = 25.
    GenMipMap(out, 2, square, SizeT<int>(2, 2), LA8);
    EXPECT_EQ(out[0], (0 + 1 + 2 + 3 + 2) >> 2);
    EXPECT_EQ(out[1], (10 + 20 + 30 + 41 + 2) >> 2);
    // Width 1: upper and lower.
    unsigned char column[2] = {10, 13};
    unsigned char c = 0;
    // With a single column there is no right neighbour, so two texels are averaged and a half is
    // rounded up: 11.5 becomes 12.
    GenMipMap(&c, 1, column, SizeT<int>(1, 2), L8);
    EXPECT_EQ(c, (10 + 13 + 1) >> 1);
    // Height 1: left and right, per texel of a 4-byte format.
    unsigned char row[8] = {0, 1, 2, 3, 3, 4, 5, 6};
    unsigned char r[4] = {};
    // Each channel is averaged with the same channel of the next texel: (0 + 3 + 1) >> 1 = 2, (1 +
    // 4 + 1) >> 1 = 3, and so on.
    GenMipMap(r, 4, row, SizeT<int>(2, 1), BGRA8);
    const unsigned char want[4] = {2, 3, 4, 5};
    EXPECT_EQ(0, std::memcmp(r, want, 4));
    // 4x1 L8 gives 2x1.
    unsigned char wide[4] = {0, 2, 4, 7};
    unsigned char w2[2] = {};
    GenMipMap(w2, 2, wide, SizeT<int>(4, 1), L8);
    EXPECT_EQ(w2[0], 1);
    EXPECT_EQ(w2[1], 6);
}

// A 2 x 2 block with the result CheckMonotone must give. Kind 1 is one visible colour, 0 a block
// that cannot be shared, -1 fully transparent with identical texels, -2 fully transparent with
// differing colours.
struct MonoCase {
    const char* name;
    eTexFormat format;
    std::vector<unsigned char> texels; // 2x2 block
    int kind;
    unsigned key;
};

class CheckMonotoneTest : public ::testing::TestWithParam<MonoCase> {};

TEST_P(CheckMonotoneTest, KindAndKey)
{
    const MonoCase& c = GetParam();
    // A start value that no case expects: it shows that the key is written even when the kind is
    // 0.
    unsigned key = 0xDEADu;
    EXPECT_EQ(CheckMonotone(key, c.texels.data(), SizeT<int>(2, 2), c.format), c.kind);
    EXPECT_EQ(key, c.key);
}

// For kind 1 the key is the colour as an ARGB word: LA8 texel (5, 9) gives 0x09050505, A8 value 9
// gives 0x09000000. A single texel with alpha other than 0 among clear ones turns the result to 0.
// The 16-bit formats give 0 even for a uniform block.
INSTANTIATE_TEST_SUITE_P(
    Monotone, CheckMonotoneTest,
    ::testing::Values(
        MonoCase{"L8Uniform", L8, {7, 7, 7, 7}, 1, 0xFF070707u},
        MonoCase{"L8Mixed", L8, {7, 7, 7, 8}, 0, 0u},
        MonoCase{"A8Opaque", A8, {9, 9, 9, 9}, 1, 0x09000000u},
        MonoCase{"A8Zero", A8, {0, 0, 0, 0}, -1, 0u},
        MonoCase{"A8Mixed", A8, {0, 0, 1, 0}, 0, 0u},
        MonoCase{"LA8Uniform", LA8, {5, 9, 5, 9, 5, 9, 5, 9}, 1, 0x09050505u},
        MonoCase{"LA8Differs", LA8, {5, 9, 5, 9, 5, 9, 6, 9}, 0, 0u},
        MonoCase{"LA8ClearIdentical", LA8, {5, 0, 5, 0, 5, 0, 5, 0}, -1, 0x050505u},
        MonoCase{"LA8ClearDiffering", LA8, {5, 0, 6, 0, 5, 0, 6, 0}, -2, 0x060605u},
        MonoCase{"LA8ClearThenVisible", LA8, {5, 0, 5, 0, 5, 0, 5, 1}, 0, 0u},
        MonoCase{"BGRA8Uniform", BGRA8, {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}, 1, 0x04030201u},
        MonoCase{"BGRA8ClearIdentical", BGRA8, {1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0}, -1, 0x00030201u},
        MonoCase{"BGRA8ClearDiffering", BGRA8, {1, 2, 3, 0, 9, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0}, -2, 0x00FFFFFFu},
        MonoCase{"BGRA8ClearOneVisible", BGRA8, {1, 2, 3, 0, 9, 2, 3, 1, 1, 2, 3, 0, 1, 2, 3, 0}, 0, 0u},
        MonoCase{"BGRA8Mixed", BGRA8, {1, 2, 3, 4, 1, 2, 3, 5, 1, 2, 3, 4, 1, 2, 3, 4}, 0, 0u},
        MonoCase{"BGRX8Uniform", BGRX8, {1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 255}, 1, 0xFF030201u},
        MonoCase{"RGB565Never", RGB565, {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0u},
        MonoCase{"BGRA5551Never", BGRA5551, {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0u},
        MonoCase{"BGRA4444Never", BGRA4444, {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0u}),
    [](const ::testing::TestParamInfo<MonoCase>& i) { return std::string(i.param.name); });

TEST(TmpHeap, ReusesSlotsAndReplacesTheSmallest)
{
    // Sizes above anything other tests ask for: each of the four requests
    // finds no free slot big enough and takes one slot over.
    const unsigned long mb = 1ul << 20;
    unsigned char* p[4];
    // Takes all four slots: p[0] gets 1 MiB + 1 byte, p[3] gets 1 MiB + 4. These sizes decide
    // below which buffer is the smallest.
    for (int i = 0; i < 4; ++i)
        p[i] = LockTmpBuffer(mb + 1 + unsigned(i));
    // With every slot locked even 16 bytes are fatal. The call runs in a child process, so the
    // heap of this process is unchanged.
    EXPECT_DEATH(LockTmpBuffer(16), "Heap is full");
    // A returned buffer serves a smaller request without a new allocation.
    UnlockTmpBuffer(p[2]);
    EXPECT_EQ(LockTmpBuffer(40000), p[2]);
    // A request larger than every free slot replaces the smallest free one
    // (p[1]'s), and the larger free buffer (p[2]'s) stays as it was.
    UnlockTmpBuffer(p[1]);
    UnlockTmpBuffer(p[2]);
    // Free are p[1] with 1 MiB + 2 and p[2] with 1 MiB + 3, both too small for 1 MiB + 10. The
    // smaller one gives up its slot, so the old p[1] must not be used or unlocked again.
    unsigned char* larger = LockTmpBuffer(mb + 10);
    // The request is exactly the size of p[2]: an equal size is enough for reuse.
    EXPECT_EQ(LockTmpBuffer(mb + 3), p[2]);
    // The heap is shared by the whole process, so all four slots are given back; a slot left
    // locked would be missing in later tests.
    UnlockTmpBuffer(larger);
    UnlockTmpBuffer(p[2]);
    UnlockTmpBuffer(p[0]);
    UnlockTmpBuffer(p[3]);
}

TEST(TmpHeap, ForeignPointerIsFatal)
{
    // An address on the stack, which no slot of the heap can hold.
    unsigned char x = 0;
    EXPECT_DEATH(UnlockTmpBuffer(&x), "Invalid heap pointer");
}

TEST(TexFormatTable, SizesAndAlpha)
{
    // Both tables are indexed by the enum value: 1 is L8 with one byte and no alpha, 7 is BGRA8
    // with four bytes and alpha. Value 8 has size 0 and no alpha. A change in the order of the
    // enum must be followed here.
    const int sizes[9] = {1, 1, 2, 2, 2, 2, 4, 4, 0};
    const bool alpha[9] = {true, false, true, false, true, true, false, true, false};
    for (int f = 0; f <= 8; ++f) {
        EXPECT_EQ(TexPixelSize(eTexFormat(f)), sizes[f]) << f;
        EXPECT_EQ(HasTextureAlpha(eTexFormat(f)), alpha[f]) << f;
    }
}

} // namespace

} // namespace TextureFunctionsTestFile
