// Pixel packing: the sample rules, the channel layouts and the choice of an
// adapter for an engine pixel-format word, against plain formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "cmm/PixelPacking.h"
#include "tests/common/LogCapture.h"

namespace PixelPackingTestFile {

using namespace Ombri::CMM;
using Conv = Ombri::CMM::Detail::sCommonConv;

namespace {

// Copying the bytes with memcpy avoids the aliasing violation that a pointer cast would bring.
// Equal bits are also a stricter test than equal values: a constant that is off by one unit in the
// last place shows up.
uint32_t bitsOf(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Runs a one-sample pixel through the layout 0 adapter, so that only the sample rule of T is at
// work and no reordering. The working buffer has its full size although a single position is read
// back.
template <class T>
unsigned short unpackOne(T x)
{
    unsigned short w[kWorkingSize] = {};
    tAdapter<T, Conv, Int2Type<0>>::Unpack(&x, w, 1);
    return w[0];
}

// The opposite direction of unpackOne, with the same layout and a run length of 1. The tests
// combine the two to check round trips.
template <class T>
T packOne(unsigned short v)
{
    T x{};
    tAdapter<T, Conv, Int2Type<0>>::Pack(&v, &x, 1);
    return x;
}

TEST(CmmPackingTest, EightBitSamples)
{
    for (int x = 0; x < 256; ++x) {
        // Multiplying by 257 repeats the byte in both halves of the word, for example 0x12 becomes
        // 0x1212, and takes 255 exactly to 65535.
        ASSERT_EQ(unpackOne<unsigned char>(static_cast<unsigned char>(x)), x * 257) << "x=" << x;
        ASSERT_EQ(packOne<unsigned char>(static_cast<unsigned short>(x * 257)), x) << "x=" << x;
    }
    for (int v = 0; v < 65536; ++v) {
        // The bias is 127, so the result steps up one value later than with nearest rounding: 129
        // gives floor(256 / 257) = 0 although 129 / 257 is just above one half, and 130 gives 257
        // / 257 = 1. An implementation that rounds to nearest would fail here at v = 129.
        const int want = static_cast<int>(std::floor((v + 127) / 257.0));
        ASSERT_EQ(packOne<unsigned char>(static_cast<unsigned short>(v)), want) << "v=" << v;
    }
    // Literal results around the first step and at both ends, which hold independently of the
    // formula used in the loop above.
    const struct {
        int v, x;
    } edges[] = {{65535, 255}, {130, 1}, {129, 0}, {128, 0}, {0, 0}};
    for (const auto& e : edges)
        EXPECT_EQ(packOne<unsigned char>(static_cast<unsigned short>(e.v)), e.x) << "v=" << e.v;
}

TEST(CmmPackingTest, SixteenBitSamplesPassUnchanged)
{
    for (int v = 0; v < 65536; ++v) {
        ASSERT_EQ(unpackOne<unsigned short>(static_cast<unsigned short>(v)), v);
        ASSERT_EQ(packOne<unsigned short>(static_cast<unsigned short>(v)), v);
    }
}

// Out-of-range input must be clamped before the conversion to an integer, since converting such a
// float directly is undefined in C++. NaN has to end at 0, which a clamp built from comparisons
// gives only if they are ordered for it. The "half" row also fixes the tie rule: 0.5 * 65535 =
// 32767.5 goes to the even neighbour 32768.
TEST(CmmPackingTest, FloatUnpackSaturates)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        float x;
        int v;
    } rows[] = {
        {"one", 1.0f, 65535},
        {"half", 0.5f, 32768},
        {"quarter", 0.25f, 16384},
        {"zero", 0.0f, 0},
        {"minus zero", -0.0f, 0},
        {"negative", -0.1f, 0},
        {"above one", 1.5f, 65535},
        {"huge", 1.0e6f, 65535},
        {"max float", std::numeric_limits<float>::max(), 65535},
        {"+inf", inf, 65535},
        {"-inf", -inf, 0},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 0},
        {"subnormal", std::numeric_limits<float>::denorm_min(), 0},
        {"just below one", 0.99999994f, 65535},
        {"one step", 1.0f / 65535.0f, 1},
    };
    for (const auto& r : rows)
        EXPECT_EQ(unpackOne<float>(r.x), r.v) << r.name;

    // Every float between two steps rounds to the nearest step; compared with a
    // double-precision rounding of the single-precision product.
    for (int i = 0; i <= 100000; ++i) {
        const float x = static_cast<float>(i) / 100000.0f;
        // The product is formed in float and only then widened, so it carries the same
        // single-precision rounding as the rule under test. In the default rounding mode nearbyint
        // sends ties to the even integer, as i = 50000 shows with 32767.5 becoming 32768.
        const double p = static_cast<double>(x * 65535.0f);
        const int want = static_cast<int>(std::nearbyint(p));
        ASSERT_EQ(unpackOne<float>(x), want) << "x=" << x;
    }
}

TEST(CmmPackingTest, FloatPack)
{
    // Both reciprocals are compared bit for bit because the packed values below are compared with
    // exact equality. The second one is 1 / 652.8, the scale that takes working 65280 to L = 100.
    EXPECT_EQ(bitsOf(Conv::kInv65535), 0x37800080u);
    EXPECT_EQ(bitsOf(Conv::kInvL), 0x3AC8C8C9u);
    // Exact equality holds although the factor is itself rounded: 65535 times the stored float is
    // 1 - 2^-32, which rounds to 1.0f.
    EXPECT_EQ(packOne<float>(65535), 1.0f);
    EXPECT_EQ(packOne<float>(0), 0.0f);
    EXPECT_NEAR(packOne<float>(32768), 0.50000763f, 1e-8f);
    // Every 16-bit value packs to v * k and unpacks to itself.
    for (int v = 0; v < 65536; ++v) {
        const float f = packOne<float>(static_cast<unsigned short>(v));
        // The expected value is one float multiplication by the constant. Dividing by 65535
        // instead could differ in the last bit for some v and break this equality.
        ASSERT_EQ(f, static_cast<float>(v) * Conv::kInv65535) << "v=" << v;
        ASSERT_EQ(unpackOne<float>(f), v) << "v=" << v;
    }
}

// L is scaled by 652.8, while a and b are shifted by 128 and scaled by 256: L = 50 gives 32640,
// and a = -0.5 gives 127.5 * 256 = 32640. Unpacking stops L at 65280, so 120 becomes the same word
// as 100, whereas a and b may use the range up to 65535.
TEST(CmmPackingTest, FloatLabRule)
{
    using Lab = tAdapter<float, Conv, Int2Type<PixelLayout::kLab>>;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        float L, a, b;
        int wl, wa, wb;
    } rows[] = {
        {"white", 100.0f, 0.0f, 0.0f, 65280, 32768, 32768},
        {"mid grey", 50.0f, -0.5f, 127.99609375f, 32640, 32640, 65535},
        {"L above 100", 120.0f, -128.0f, 200.0f, 65280, 0, 65535},
        {"L below 0", -5.0f, -200.0f, 1.0e30f, 0, 0, 65535},
        {"NaN", nan, nan, nan, 0, 0, 0},
    };
    for (const auto& r : rows) {
        const float px[4] = {r.L, r.a, r.b, 0.5f};
        unsigned short w[kWorkingSize] = {};
        // Unpack returns the address just past the samples it consumed, which is what lets a
        // caller walk a run pixel by pixel.
        EXPECT_EQ(Lab::Unpack(px, w, 4), px + 4) << r.name;
        EXPECT_EQ(w[0], r.wl) << r.name;
        EXPECT_EQ(w[1], r.wa) << r.name;
        EXPECT_EQ(w[2], r.wb) << r.name;
        EXPECT_EQ(w[3], 32768) << r.name << ": extra follows the plain rule";
    }
    const unsigned short w[4] = {65280, 32768, 0, 65535};
    float px[4];
    EXPECT_EQ(Lab::Pack(w, px, 4), px + 4);
    EXPECT_EQ(px[0], 100.0f);
    EXPECT_EQ(px[1], 0.0f);
    EXPECT_EQ(px[2], -128.0f);
    EXPECT_EQ(px[3], 1.0f);
    // Packing does not clamp L at 100: 65535 / 652.8 is 100.390625. That value would unpack to
    // 65280, so L words above 65280 do not survive a round trip.
    const unsigned short top[3] = {65535, 65535, 65535};
    EXPECT_EQ(Lab::Pack(top, px, 3), px + 3);
    EXPECT_EQ(px[0], 100.390625f);
    EXPECT_EQ(px[1], 127.99609375f);
}

// The stored order of a layout, built by moving and reversing a list (not by
// index arithmetic): element k is the standard index stored at position k.
std::vector<int> storedOrder(int n, int layout)
{
    // n must be at least 1, since the rotation takes end() - 1.
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    if (layout & PixelLayout::kLastToFront)
        std::rotate(order.begin(), order.end() - 1, order.end());
    // The reversal has to follow the rotation. With n = 4 and both flags the list goes 0 1 2 3,
    // then 3 0 1 2, then 2 1 0 3, which is B G R A for an RGBA pixel. In the opposite order it
    // would end as 0 3 2 1.
    if (layout & PixelLayout::kReversed)
        std::reverse(order.begin(), order.end());
    return order;
}

// Working position of the i-th standard sample; gray also fills 1 and 2.
int workingPos(int i, int layout) { return (layout & PixelLayout::kGray) && i > 0 ? i + 2 : i; }

const int kLayouts[] = {0,
                        PixelLayout::kReversed,
                        PixelLayout::kLastToFront,
                        PixelLayout::kReversed | PixelLayout::kLastToFront,
                        PixelLayout::kGray,
                        PixelLayout::kGray | PixelLayout::kReversed,
                        PixelLayout::kGray | PixelLayout::kLastToFront,
                        PixelLayout::kGray | PixelLayout::kReversed | PixelLayout::kLastToFront};

// The general template has no body, so a sample type without a specialisation fails at link time.
// Samples within a pixel differ, so a swapped pair cannot go unnoticed. The 8-bit values may wrap,
// for example k = 11 in pixel 0 gives 270 - 256 = 14, but stay distinct because 23 is odd. The
// float values stay below 1 and so never saturate.
template <class T>
T sampleAt(int k, int pixel);
template <>
unsigned char sampleAt<unsigned char>(int k, int pixel) { return static_cast<unsigned char>(17 + 23 * k + 7 * pixel); }
template <>
unsigned short sampleAt<unsigned short>(int k, int pixel) { return static_cast<unsigned short>(1000 + 3001 * k + 13 * pixel); }
template <>
float sampleAt<float>(int k, int pixel) { return static_cast<float>(1 + 3 * k + pixel) / 64.0f; }

// Checks one layout N with n stored samples per pixel over three consecutive pixels. Samples are
// unpacked, compared position by position with storedOrder and workingPos, then packed again and
// compared with the source.
template <class T, int N>
void checkLayout(int n)
{
    using A = tAdapter<T, Conv, Int2Type<N>>;
    const std::vector<int> order = storedOrder(n, N);
    const int pixels = 3;
    std::vector<T> src(n * pixels);
    for (int p = 0; p < pixels; ++p)
        for (int k = 0; k < n; ++k)
            src[p * n + k] = sampleAt<T>(k, p);

    // The extra element at the end stays 0 unless Pack writes beyond the last pixel.
    std::vector<T> dst(n * pixels + 1, T(0));
    const void* in = src.data();
    void* out = dst.data();
    for (int p = 0; p < pixels; ++p) {
        // Four cells beyond the working size, filled with a marker, reveal writes outside the
        // positions that the layout uses, including those past the end of a normal buffer.
        unsigned short w[kWorkingSize + 4];
        std::fill(std::begin(w), std::end(w), 0xABCD);
        const void* next = A::Unpack(in, w, n);
        ASSERT_EQ(next, static_cast<const T*>(in) + n) << "N=" << N << " n=" << n;
        in = next;
        // A gray pixel occupies two more positions than it has samples, because its one colour
        // fills positions 0 to 2 and the extras start at 3.
        const int used = (N & PixelLayout::kGray) ? n + 2 : n;
        for (int j = used; j < kWorkingSize + 4; ++j)
            ASSERT_EQ(w[j], 0xABCD) << "N=" << N << " n=" << n << ": working position " << j << " written";
        for (int k = 0; k < n; ++k) {
            // For gray with alpha stored first, n = 2 and the order is 1 0: stored sample 0 has
            // standard index 1 and is expected at working position 3, stored sample 1 at positions
            // 0, 1 and 2.
            const int i = order[k];
            const unsigned short want = Conv::toWorking(src[p * n + k]);
            ASSERT_EQ(w[workingPos(i, N)], want)
                << "N=" << N << " n=" << n << " pixel " << p << " stored " << k << " standard " << i;
            if ((N & PixelLayout::kGray) && i == 0) {
                ASSERT_EQ(w[1], want) << "N=" << N << " n=" << n;
                ASSERT_EQ(w[2], want) << "N=" << N << " n=" << n;
            }
        }
        // Pack gets the very words that Unpack produced, so a matching pair must restore the
        // stored order of the source.
        void* after = A::Pack(w, out, n);
        ASSERT_EQ(after, static_cast<T*>(out) + n) << "N=" << N << " n=" << n;
        out = after;
    }
    // 8-bit and 16-bit samples come back unchanged; float samples come back as
    // their nearest 16-bit step.
    for (int k = 0; k < n * pixels; ++k) {
        T want;
        // The expectation uses the conversion rules themselves, so this check covers order and
        // placement only. The numeric rules are pinned by the sample tests above.
        Conv::fromWorking(Conv::toWorking(src[k]), want);
        ASSERT_EQ(dst[k], want) << "N=" << N << " n=" << n << ": round trip, sample " << k;
    }
    EXPECT_EQ(dst[n * pixels], T(0)) << "N=" << N << " n=" << n << ": written past the run";
}

template <class T>
void checkAllLayouts()
{
    // 14 is the largest run that the gray layouts can take, since 14 + 2 fills 16 working
    // positions. Layouts without gray are also tried with 16 samples below.
    for (int n = 1; n <= 14; ++n) {
        checkLayout<T, 0>(n);
        checkLayout<T, PixelLayout::kReversed>(n);
        checkLayout<T, PixelLayout::kLastToFront>(n);
        checkLayout<T, PixelLayout::kReversed | PixelLayout::kLastToFront>(n);
        checkLayout<T, PixelLayout::kGray>(n);
        checkLayout<T, PixelLayout::kGray | PixelLayout::kReversed>(n);
        checkLayout<T, PixelLayout::kGray | PixelLayout::kLastToFront>(n);
        checkLayout<T, PixelLayout::kGray | PixelLayout::kReversed | PixelLayout::kLastToFront>(n);
    }
    checkLayout<T, 0>(16);
    checkLayout<T, PixelLayout::kReversed | PixelLayout::kLastToFront>(16);
}

TEST(CmmPackingTest, LayoutsEightBit) { checkAllLayouts<unsigned char>(); }
TEST(CmmPackingTest, LayoutsSixteenBit) { checkAllLayouts<unsigned short>(); }
TEST(CmmPackingTest, LayoutsFloat) { checkAllLayouts<float>(); }

// The named stored orders of an RGB pixel with alpha and of gray with alpha.
TEST(CmmPackingTest, NamedOrders)
{
    // Four distinct values make a misplaced channel visible, and times 257 they still fit a 16-bit
    // word.
    enum { R = 10, G = 20, B = 30, A = 40 };
    const struct {
        const char* name;
        int n;
        unsigned char stored[4];
        unsigned char working[4];
        // The adapters share one signature based on untyped pointers, so different instantiations
        // fit in one table. The layouts are written as plain numbers to pin the flag values: 1024
        // reverses, 2048 moves the last sample to the front, 1048576 marks gray, and 3072 is the
        // first two combined. With two samples, reversing and moving last to front give the same
        // order.
        UnpackFn unpack;
    } rows[] = {
        {"R G B A", 4, {R, G, B, A}, {R, G, B, A}, &tAdapter<unsigned char, Conv, Int2Type<0>>::Unpack},
        {"A B G R", 4, {A, B, G, R}, {R, G, B, A}, &tAdapter<unsigned char, Conv, Int2Type<1024>>::Unpack},
        {"A R G B", 4, {A, R, G, B}, {R, G, B, A}, &tAdapter<unsigned char, Conv, Int2Type<2048>>::Unpack},
        {"B G R A", 4, {B, G, R, A}, {R, G, B, A}, &tAdapter<unsigned char, Conv, Int2Type<3072>>::Unpack},
        {"Gray A", 2, {G, A}, {G, G, G, A}, &tAdapter<unsigned char, Conv, Int2Type<1048576>>::Unpack},
        {"A Gray (reversed)", 2, {A, G}, {G, G, G, A}, &tAdapter<unsigned char, Conv, Int2Type<1049600>>::Unpack},
        {"A Gray (last to front)", 2, {A, G}, {G, G, G, A},
         &tAdapter<unsigned char, Conv, Int2Type<1050624>>::Unpack},
    };
    for (const auto& r : rows) {
        unsigned short w[kWorkingSize] = {};
        r.unpack(r.stored, w, r.n);
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(w[j], r.working[j] * 257) << r.name << " working " << j;
    }
}

// The Lab rule must follow the standard index of a sample and not its place in memory. In the
// second pixel the stored -128, 64, 50, 0.5 are b, a, L and alpha, giving L = 32640, a = 192 * 256
// = 49152, b = 0 and alpha = 32768.
TEST(CmmPackingTest, FloatLabRunWithBothFlags)
{
    using A = tAdapter<float, Conv, Int2Type<PixelLayout::kLab | PixelLayout::kReversed | PixelLayout::kLastToFront>>;
    // Standard order L a b Alpha; stored b a L Alpha.
    const float run[3][4] = {{0.0f, 0.0f, 100.0f, 1.0f}, {-128.0f, 64.0f, 50.0f, 0.5f}, {127.99609375f, -64.0f, 0.0f, 0.0f}};
    const unsigned short want[3][4] = {{65280, 32768, 32768, 65535}, {32640, 49152, 0, 32768}, {0, 16384, 65535, 0}};
    const void* in = run;
    float back[3][4];
    void* out = back;
    for (int p = 0; p < 3; ++p) {
        unsigned short w[kWorkingSize] = {};
        in = A::Unpack(in, w, 4);
        EXPECT_EQ(in, static_cast<const void*>(run[p] + 4)) << "pixel " << p;
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(w[j], want[p][j]) << "pixel " << p << " working " << j;
        out = A::Pack(w, out, 4);
        EXPECT_EQ(out, static_cast<void*>(back[p] + 4)) << "pixel " << p;
    }
    // Packed back in the same stored order: b, a, L, alpha of the working values.
    for (int p = 0; p < 3; ++p) {
        // The inverse formulas are evaluated in double from the expected words. The tolerance
        // leaves room for single precision, whose steps near 100 are about 7.6e-6. Alpha is
        // compared with 32768 / 65535 and not with the original 0.5.
        const double wantStored[4] = {want[p][2] / 256.0 - 128.0, want[p][1] / 256.0 - 128.0, want[p][0] / 652.8,
                                      want[p][3] / 65535.0};
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(back[p][k], wantStored[k], 2e-5) << "pixel " << p << " stored " << k;
    }
}

// The low three bits of the word give the bytes per sample, with 0 meaning float, the next four
// the colour count and the next three the extras; bits 10 and 11 are the two order flags. So
// 0x60C99 reads as 1 byte, 3 colours, 1 extra and both flags, which selects layout 3072. Comparing
// function pointers identifies the chosen instantiation without running it.
TEST(CmmPackingTest, ChoiceOfAdapter)
{
    using Detail::sInputConv;
    using Detail::sOutputConv;
    const struct {
        const char* name;
        unsigned word;
        UnpackFn unpack;
        PackFn pack;
    } rows[] = {
        {"RGBA 8-bit", 0x60099, &tAdapter<unsigned char, Conv, Int2Type<0>>::Unpack,
         &tAdapter<unsigned char, Conv, Int2Type<0>>::Pack},
        {"BGRA 8-bit", 0x60C99, &tAdapter<unsigned char, Conv, Int2Type<3072>>::Unpack,
         &tAdapter<unsigned char, Conv, Int2Type<3072>>::Pack},
        {"ARGB 16-bit", 0x6089A, &tAdapter<unsigned short, Conv, Int2Type<2048>>::Unpack,
         &tAdapter<unsigned short, Conv, Int2Type<2048>>::Pack},
        {"BGR float", 0x60418, &tAdapter<float, Conv, Int2Type<1024>>::Unpack,
         &tAdapter<float, Conv, Int2Type<1024>>::Pack},
        {"Gray 8-bit", 0x50009, &tAdapter<unsigned char, Conv, Int2Type<1048576>>::Unpack,
         &tAdapter<unsigned char, Conv, Int2Type<1048576>>::Pack},
        {"A Gray 8-bit", 0x50889, &tAdapter<unsigned char, Conv, Int2Type<1050624>>::Unpack,
         &tAdapter<unsigned char, Conv, Int2Type<1050624>>::Pack},
        {"Lab float", 0x40018, &tAdapter<float, Conv, Int2Type<2097152>>::Unpack,
         &tAdapter<float, Conv, Int2Type<2097152>>::Pack},
        {"Lab float both flags", 0x40C98, &tAdapter<float, Conv, Int2Type<2100224>>::Unpack,
         &tAdapter<float, Conv, Int2Type<2100224>>::Pack},
        {"Lab 16-bit takes the plain member", 0x4001A, &tAdapter<unsigned short, Conv, Int2Type<0>>::Unpack,
         &tAdapter<unsigned short, Conv, Int2Type<0>>::Pack},
        {"CMYK 8-bit", 0x80021, &tAdapter<unsigned char, Conv, Int2Type<0>>::Unpack,
         &tAdapter<unsigned char, Conv, Int2Type<0>>::Pack},
    };
    for (const auto& r : rows) {
        // The capture has to exist before the two converters, because they choose their adapter
        // and report problems while being constructed. A new one per row keeps messages from one
        // word out of the next check.
        OmbriTest::LogCapture log;
        const sInputConv in(r.word);
        const sOutputConv out(r.word);
        EXPECT_EQ(in.format, r.word) << r.name;
        EXPECT_EQ(out.format, r.word) << r.name;
        EXPECT_EQ(in.unpack, r.unpack) << r.name;
        EXPECT_EQ(out.pack, r.pack) << r.name;
        EXPECT_TRUE(log.criticals().isEmpty()) << r.name;
    }
}

// A word that cannot be served leaves the function pointer null and logs a critical message, so
// users of these structs have to test the pointer before calling it. In 0x180179 the fields hold
// 15 colours and 2 extras, and 17 exceeds the 16 working positions.
TEST(CmmPackingTest, WordsWithoutAdapter)
{
    const struct {
        const char* name;
        unsigned word;
        const char* message;
    } rows[] = {
        {"sampleBytes 3", 0x6001B, "Unsupported bytes size: 3\n"},
        {"sampleBytes 7", 0x6009F, "Unsupported bytes size: 7\n"},
        {"15 colours and 2 extras overrun the working form", 0x180179, "Too many channels in color format: 17\n"},
        {"12 colours and 5 extras", 0x1802E1, "Too many channels in color format: 17\n"},
    };
    for (const auto& r : rows) {
        OmbriTest::LogCapture log;
        const Detail::sInputConv in(r.word);
        const Detail::sOutputConv out(r.word);
        EXPECT_EQ(in.unpack, nullptr) << r.name;
        EXPECT_EQ(out.pack, nullptr) << r.name;
        EXPECT_TRUE(log.containsCritical(r.message)) << r.name << ": " << log.criticals().join("|").toStdString();
    }
    // The largest words that fit still get adapters.
    EXPECT_NE(Detail::sInputConv(0x50389).unpack, nullptr); // gray + 7 extras: 10 working positions
    // Accepted at 16 here and refused at 17 above, the pair shows that the limit is inclusive.
    EXPECT_NE(Detail::sInputConv(0x1803C9).unpack, nullptr); // 9 colours + 7 extras: 16 positions
}

} // namespace

} // namespace PixelPackingTestFile
