// The sample rules every TIFF pixel reader shares, value by value: extraction
// of packed samples, scaling per depth, the wide integers and floats with their
// specials, halves, Lab a and b, SampleFormat 2, Predictor 2 sums (float words
// included), palette indices, the 8-bit ColorMap rule and the floating-point
// predictor.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "fileformat/tiff/TiffSampleRules.h"

namespace TiffSampleRulesTestFile {

using namespace Ombri::Document::FileFormat;
using namespace Ombri::Document::FileFormat::TiffRules;

namespace {

using Bytes = std::vector<unsigned char>;

// Packs samples of `bits` most significant bit first, with one spare byte.
Bytes pack(const std::vector<uint32_t>& samples, unsigned bits, unsigned char spare = 0)
{
    // The bit count is rounded up to whole bytes and one more byte is added, so two 9-bit samples
    // (18 bits) take 3 data bytes plus the spare. Starting from zeros matters because the loop
    // below only sets bits.
    Bytes out((samples.size() * bits + 7) / 8 + 1, 0);
    size_t bit = 0;
    for (uint32_t v : samples)
        for (unsigned b = 0; b < bits; ++b, ++bit)
            if ((v >> (bits - 1 - b)) & 1u)
                out[bit / 8] |= static_cast<unsigned char>(0x80u >> (bit % 8));
    // The sample bits end before this byte, so writing it cannot change a sample. Padding bits in
    // the last data byte stay zero whatever the spare value is.
    out.back() = spare;
    return out;
}

// Extraction and conversion of one packed depth through the rule.
template <unsigned Bits> std::vector<uint32_t> extracted(const Bytes& row, size_t count)
{
    std::vector<uint32_t> out;
    for (size_t k = 0; k < count; ++k)
        out.push_back(PackedRule<Bits>::Extract(row.data(), k));
    return out;
}
// Runs the two steps in the order the table tests rely on: the raw sample is taken out of the row
// by its index, then scaled. The values returned are therefore the scaled ones, unlike those of
// extracted().
template <unsigned Bits> std::vector<uint32_t> converted(const Bytes& row, size_t count)
{
    std::vector<uint32_t> out;
    for (size_t k = 0; k < count; ++k)
        out.push_back(PackedRule<Bits>::Convert(PackedRule<Bits>::Extract(row.data(), k)));
    return out;
}

// Turns a depth known only at run time into the template argument the rules need. The default
// branch handles 15, and any other value outside 1 to 14 would also be read as 15 bits, so callers
// must stay within 1 to 15.
std::vector<uint32_t> convertedAny(unsigned bits, const Bytes& row, size_t count)
{
    switch (bits) {
    case 1: return converted<1>(row, count);
    case 2: return converted<2>(row, count);
    case 3: return converted<3>(row, count);
    case 4: return converted<4>(row, count);
    case 5: return converted<5>(row, count);
    case 6: return converted<6>(row, count);
    case 7: return converted<7>(row, count);
    case 8: return converted<8>(row, count);
    case 9: return converted<9>(row, count);
    case 10: return converted<10>(row, count);
    case 11: return converted<11>(row, count);
    case 12: return converted<12>(row, count);
    case 13: return converted<13>(row, count);
    case 14: return converted<14>(row, count);
    default: return converted<15>(row, count);
    }
}

// Copying the bytes is the well-defined way to see a float's stored word. The argument type picks
// the overload, so bitsOf(0.5f) gives a 32-bit word and bitsOf(0.5) a 64-bit one; dropping the f
// suffix changes which word a test feeds in.
uint32_t bitsOf(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
uint64_t bitsOf(double d)
{
    uint64_t u;
    std::memcpy(&u, &d, 8);
    return u;
}

} // namespace

TEST(TiffSampleRules, PackedRowsWorkedOutByHand)
{
    // The bytes are written out by hand so that this test does not depend on pack(). For 3 bits,
    // 05 39 77 is 000 001 010 011 100 101 110 111, the samples 0 to 7, and 5 becomes 5 * 255 / 7 =
    // 182. Several samples straddle a byte boundary, such as the third one here.
    const struct {
        unsigned bits;
        Bytes row;  // the stored bytes, without the spare byte
        std::vector<uint32_t> want;
    } cases[] = {
        {1, {0xA5, 0xC0}, {255, 0, 255, 0, 0, 255, 0, 255, 255, 255}},
        {2, {0x1B}, {0, 85, 170, 255}},
        {3, {0x05, 0x39, 0x77}, {0, 36, 72, 109, 145, 182, 218, 255}},
        {4, {0x3C}, {51, 204}},
        {5, {0x00, 0x44, 0x3E, 0xFB, 0xF0}, {0, 8, 16, 24, 238, 246, 255, 131}},
        {6, {0x83, 0xE0}, {129, 250}},
        {7, {0x81, 0xFB, 0xF8}, {128, 252, 255}},
        // 9 bits: 3, 256, 511, 0 -> 384, 32831, 65535, 0.
        {9, {0x01, 0xC0, 0x3F, 0xE0, 0x00}, {384, 32831, 65535, 0}},
    };
    for (const auto& c : cases) {
        // The table holds only the stored bytes, so a copy gets the extra trailing byte that
        // pack() would otherwise supply.
        Bytes row = c.row;
        row.push_back(0);
        EXPECT_EQ(convertedAny(c.bits, row, c.want.size()), c.want) << "bits " << c.bits;
    }
}

// floor(v * full / (2^n - 1)), truncated: the values where the nearest integer
// would differ, the middle and the ends.
TEST(TiffSampleRules, ScalingTruncatesAtEveryDepth)
{
    // Depths up to 8 scale to 255 and deeper ones to 65535. For 3 bits, 2 * 255 / 7 = 72.86 must
    // give 72, where rounding would give 73; for 12 bits, 137 * 65535 / 4095 = 2192.5 must give
    // 2192.
    const struct {
        unsigned bits;
        uint32_t value, want;
    } cases[] = {
        {3, 2, 72},        {5, 16, 131},       {6, 32, 129},        {7, 64, 128},       {7, 126, 252},
        {9, 3, 384},       {9, 256, 32831},    {9, 510, 65406},     {10, 9, 576},       {10, 512, 32799},
        {10, 1022, 65470}, {11, 34, 1088},     {11, 1024, 32783},   {11, 2046, 65502},  {12, 137, 2192},
        {12, 1, 16},       {12, 2047, 32759},  {12, 2048, 32775},   {12, 4094, 65518},  {13, 586, 4688},
        {13, 4096, 32771}, {14, 2731, 10924},  {14, 8192, 32769},   {15, 16384, 32768}, {15, 32766, 65532},
        {15, 2, 4},
    };
    // A single sample is packed, so it starts at bit 0 of the row and only the scaling is under
    // test, not the position arithmetic.
    for (const auto& c : cases) {
        const std::vector<uint32_t> got = convertedAny(c.bits, pack({c.value}, c.bits), 1);
        EXPECT_EQ(got[0], c.want) << c.bits << " bits, " << c.value;
    }
    // Both ends must be exact at each depth: truncation must not pull the largest sample down to
    // 254 or 65534. The expected value also fixes where the output range changes, between 8 and 9
    // bits.
    for (unsigned bits = 1; bits <= 15; ++bits) {
        const uint32_t top = (1u << bits) - 1u;
        const std::vector<uint32_t> got = convertedAny(bits, pack({0, top}, bits), 2);
        EXPECT_EQ(got[0], 0u) << bits;
        EXPECT_EQ(got[1], bits <= 8 ? 255u : 65535u) << bits;
    }
}

// Random rows at every packed depth: every sample comes back, and the spare
// byte after the row never changes a value.
TEST(TiffSampleRules, PackedExtractionIgnoresTheSpareByte)
{
    // The fixed seed makes each run use the same samples, since the standard defines the output
    // sequence of mt19937. A failure can thus be repeated.
    std::mt19937 rng(5);
    for (unsigned bits = 1; bits <= 15; ++bits) {
        // Eight samples fill a whole number of bytes at any depth, so 8 and 16 end right before
        // the spare byte. The neighbouring counts 7 and 9 end inside a byte at most depths, and 33
        // goes one sample past a group of eight.
        for (size_t count : {1u, 7u, 8u, 9u, 16u, 33u}) {
            std::vector<uint32_t> samples(count);
            for (uint32_t& v : samples)
                v = rng() & ((1u << bits) - 1u);
            // The two rows differ in their last byte alone, so any difference between the
            // extracted values can come only from reading that byte into a sample.
            const Bytes zero = pack(samples, bits, 0x00), ones = pack(samples, bits, 0xFF);
            std::vector<uint32_t> a, b;
            // Extraction needs the depth as a template argument, so the macro writes one case for
            // each depth. Both rows go through the same instantiation.
            switch (bits) {
#define OMBRI_CASE(n)                                                                                              \
    case n:                                                                                                        \
        a = extracted<n>(zero, count);                                                                             \
        b = extracted<n>(ones, count);                                                                             \
        break;
                OMBRI_CASE(1) OMBRI_CASE(2) OMBRI_CASE(3) OMBRI_CASE(4) OMBRI_CASE(5) OMBRI_CASE(6) OMBRI_CASE(7)
                OMBRI_CASE(8) OMBRI_CASE(9) OMBRI_CASE(10) OMBRI_CASE(11) OMBRI_CASE(12) OMBRI_CASE(13)
                OMBRI_CASE(14) OMBRI_CASE(15)
#undef OMBRI_CASE
            }
            // Each result is compared with the original samples and not with the other result,
            // because two equally wrong rows would still match each other.
            EXPECT_EQ(a, samples) << bits << " bits, " << count;
            EXPECT_EQ(b, samples) << bits << " bits, " << count;
        }
    }
}

TEST(TiffSampleRules, PredictorSumsWrapAtTheDepth)
{
    // 4-bit 15, 15, 15 -> 15, 14, 13 -> 255, 238, 221.
    uint32_t run = 0;
    // The running sum holds unscaled samples, and conversion is applied to a copy for output.
    // Adding converted values instead would lose the wrap at the sample depth: 15 + 15 = 30 wraps
    // to 14 in 4 bits, and only then becomes 14 * 17 = 238.
    std::vector<uint32_t> got;
    for (uint32_t d : {15u, 15u, 15u}) {
        run = PackedRule<4>::Sum(run, d);
        got.push_back(PackedRule<4>::Convert(run));
    }
    EXPECT_EQ(got, (std::vector<uint32_t>{255, 238, 221}));
    // 9-bit 10, 507 -> 10, 5 -> 1282, 641.
    run = 0;
    // A new row starts from a sum of zero. In 9 bits 507 stands for -5, so 10 + 507 = 517 wraps at
    // 512 to 5, and 5 * 65535 / 511 truncates to 641.
    got.clear();
    for (uint32_t d : {10u, 507u}) {
        run = PackedRule<9>::Sum(run, d);
        got.push_back(PackedRule<9>::Convert(run));
    }
    EXPECT_EQ(got, (std::vector<uint32_t>{1282, 641}));
    // 12-bit 4095, 4095 -> 65535, 65518; 16-bit 10, 5, 65531 -> 10, 15, 10.
    EXPECT_EQ(PackedRule<12>::Convert(PackedRule<12>::Sum(4095, 4095)), 65518u);
    // 65531 is -5 modulo 65536, so 15 + 65531 wraps to 10. The next two lines add the same -5 at
    // 24 and 32 bits.
    EXPECT_EQ(Int16Rule::Sum(Int16Rule::Sum(10, 5), 65531), 10u);
    // The 24-bit sum has to wrap at 2^24 by itself, as its value is wider than the sample when
    // held in a 32-bit word: 10 + 16777211 = 16777221, less 16777216, is 5.
    EXPECT_EQ(Int24Rule::Sum(10, 16777211), 5u);
    EXPECT_EQ(Int32Rule::Sum(10, 0xFFFFFFFBu), 5u);
    // The complement of 2 is 2^64 - 3, so the sum goes 10, 7, 8.
    EXPECT_EQ(Int64Rule::Sum(Int64Rule::Sum(10, ~uint64_t(2)), 1), 8u);
}

// Float words are summed as integers of their width: a row written by
// differencing the words of 0.5, 0.25, 0.3 comes back exactly.
TEST(TiffSampleRules, FloatPredictorSumsWords)
{
    // These values lie within 0 to 1, so the limits that Convert applies leave them alone and the
    // comparison can be exact.
    const float row[] = {0.5f, 0.25f, 0.3f};
    uint32_t prev = 0, run = 0;
    for (float f : row) {
        const uint32_t w = bitsOf(f);
        // The difference may wrap, and the sum undoes it. From 0.5 to 0.25 the words go from
        // 3F000000 to 3E800000, a difference of FF800000; adding it back modulo 2^32 gives
        // 3E800000 again. Float arithmetic could round instead.
        run = FloatRule::Sum(run, w - prev);
        prev = w;
        EXPECT_EQ(FloatRule::Convert(run), f);
    }
    const double drow[] = {0.75, 0.125, 1e-3};
    uint64_t dprev = 0, drun = 0;
    for (double d : drow) {
        const uint64_t w = bitsOf(d);
        drun = DoubleRule::Sum(drun, w - dprev);
        dprev = w;
        // The stored double is recovered first and narrowed afterwards, so the expected value is
        // the single nearest to the original double.
        EXPECT_EQ(DoubleRule::Convert(drun), float(d));
    }
    const uint16_t hrow[] = {0x3C00, 0x3800, 0x0001};
    uint32_t hprev = 0, hrun = 0;
    for (uint16_t h : hrow) {
        // The subtraction is done in 32 bits, so the mask cuts it to the 16 bits a file would
        // store: 3800 - 3C00 becomes FC00. The sum must drop the carry in the same way, since 3C00
        // + FC00 is 13800.
        hrun = HalfRule::Sum(hrun, (h - hprev) & 0xFFFFu);
        hprev = h;
        EXPECT_EQ(hrun, h);
    }
}

TEST(TiffSampleRules, WideIntegers)
{
    // Samples of 16 bits stay on the 0 to 65535 scale, while wider ones become floats from 0 to 1.
    // The 24-bit 2^23 divided by 2^24 - 1 lies just above the midpoint between 0.5 and the next
    // float, so it rounds up to 0.50000006. The 64-bit 2^64 - 2^40 must give the largest float
    // below 1, not 1. For signed samples half the range is added first: 4-bit 0 becomes 8, and 8 *
    // 17 = 136.
    const struct {
        const char* name;
        float got, want;
    } cases[] = {
        {"16 bits keep their value", float(Int16Rule::Convert(1234)), 1234.0f},
        {"24-bit 0", Int24Rule::Convert(0), 0.0f},
        {"24-bit 1", Int24Rule::Convert(1), 1.0f / 16777215.0f},
        {"24-bit 2^23", Int24Rule::Convert(8388608), 0.50000006f},
        {"24-bit top", Int24Rule::Convert(16777215), 1.0f},
        {"32-bit 0", Int32Rule::Convert(0), 0.0f},
        {"32-bit 2^31", Int32Rule::Convert(2147483648u), 0.5f},
        {"32-bit top", Int32Rule::Convert(4294967295u), 1.0f},
        {"64-bit 1", Int64Rule::Convert(1), 5.421010862427522e-20f},
        {"64-bit 2^32", Int64Rule::Convert(uint64_t(1) << 32), 2.3283064365386963e-10f},
        {"64-bit 2^63", Int64Rule::Convert(uint64_t(1) << 63), 0.5f},
        {"64-bit top", Int64Rule::Convert(~uint64_t(0)), 1.0f},
        {"64-bit 2^64 - 2^40", Int64Rule::Convert(~uint64_t(0) - ((uint64_t(1) << 40) - 1)), 1.0f - 5.9604645e-8f},
        // SampleFormat 2: the most negative gives 0, zero mid-scale, -1 just below.
        {"signed 16-bit -32768", float(Int16Rule::ConvertSigned(0x8000)), 0.0f},
        {"signed 16-bit 0", float(Int16Rule::ConvertSigned(0)), 32768.0f},
        {"signed 32-bit -1", Int32Rule::ConvertSigned(0xFFFFFFFFu), float(2147483647.0 / 4294967295.0)},
        {"signed 32-bit min", Int32Rule::ConvertSigned(0x80000000u), 0.0f},
        {"signed 24-bit max", Int24Rule::ConvertSigned(0x7FFFFF), 1.0f},
        {"signed 4-bit -8", float(PackedRule<4>::ConvertSigned(8)), 0.0f},
        {"signed 4-bit 0", float(PackedRule<4>::ConvertSigned(0)), 136.0f},
        {"signed 64-bit min", Int64Rule::ConvertSigned(uint64_t(1) << 63), 0.0f},
        // Complement of WhiteIsZero.
        {"white 24-bit", Int24Rule::Complement(Int24Rule::Convert(0)), 1.0f},
        {"white 8-bit", float(PackedRule<8>::Complement(0)), 255.0f},
    };
    // The comparison has no tolerance, so a result one float step away fails. The name is printed
    // because the values alone would not tell which row it was.
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(TiffSampleRules, FloatsAndTheirSpecials)
{
    const float inf = std::numeric_limits<float>::infinity();
    // A 24-bit float has 1 sign, 7 exponent and 16 fraction bits. In 3E8000 the exponent is 62 and
    // the fraction one half, giving 1.5 * 2^-1 = 0.75. For 000001 the value is (1 + 2^-16) * 2^-63
    // less 2^-63, which leaves 2^-79; the same subtraction makes the all-zero word exactly 0.
    const struct {
        const char* name;
        float got, want;
    } cases[] = {
        {"single -0.25", FloatRule::Convert(bitsOf(-0.25f)), 0.0f},
        {"single 1.5", FloatRule::Convert(bitsOf(1.5f)), 1.0f},
        {"single +inf", FloatRule::Convert(bitsOf(inf)), 1.0f},
        {"single -inf", FloatRule::Convert(bitsOf(-inf)), 0.0f},
        {"single 0.3", FloatRule::Convert(bitsOf(0.3f)), 0.3f},
        {"double -0.25", DoubleRule::Convert(bitsOf(-0.25)), 0.0f},
        {"double 1.5", DoubleRule::Convert(bitsOf(1.5)), 1.0f},
        {"double 0.1", DoubleRule::Convert(bitsOf(0.1)), 0.1f},
        {"double -inf", DoubleRule::Convert(bitsOf(-double(inf))), 0.0f},
        // Halves are IEEE binary16.
        {"half 0", HalfRule::Convert(0x0000), 0.0f},
        {"half 1.0", HalfRule::Convert(0x3C00), 1.0f},
        {"half 0.5", HalfRule::Convert(0x3800), 0.5f},
        {"half smallest subnormal", HalfRule::Convert(0x0001), 5.9604644775390625e-08f},
        {"half largest subnormal", HalfRule::Convert(0x03FF), 6.0975551605224609e-05f},
        {"half -1.0", HalfRule::Convert(0xBC00), 0.0f},
        {"half 2.0", HalfRule::Convert(0x4000), 1.0f},
        {"half +inf", HalfRule::Convert(0x7C00), 1.0f},
        {"half -inf", HalfRule::Convert(0xFC00), 0.0f},
        // 24-bit floats: bias 63, 2^-63 taken off, no specials.
        {"f24 0.5", Float24Rule::Convert(0x3E0000), 0.5f},
        {"f24 0.75", Float24Rule::Convert(0x3E8000), 0.75f},
        {"f24 1.0", Float24Rule::Convert(0x3F0000), 1.0f},
        {"f24 1.5", Float24Rule::Convert(0x3F8000), 1.0f},
        {"f24 max", Float24Rule::Convert(0x7FFFFF), 1.0f},
        {"f24 -0.5", Float24Rule::Convert(0xBE0000), 0.0f},
        {"f24 -0", Float24Rule::Convert(0x800000), 0.0f},
        {"f24 zero", Float24Rule::Convert(0x000000), 0.0f},
        {"f24 tiny", Float24Rule::Convert(0x000001), std::ldexp(1.0f, -79)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
    // Negative zero compares equal to zero, so the table above could not show a kept sign. These
    // lines require that the sign is gone after conversion.
    EXPECT_FALSE(std::signbit(FloatRule::Convert(bitsOf(-0.0f))));
    EXPECT_FALSE(std::signbit(DoubleRule::Convert(bitsOf(-0.0))));
    // NaN is unequal to itself and so cannot be a table entry. It must come through conversion as
    // NaN and not be turned into either limit.
    EXPECT_TRUE(std::isnan(FloatRule::Convert(0x7FC00000u)));
    EXPECT_TRUE(std::isnan(HalfRule::Convert(0x7E00)));
    EXPECT_TRUE(std::isnan(DoubleRule::Convert(0x7FF8000000000000ull)));
}

// Lab a and b: packed and 16-bit toggle the converted top bit; 32 and 64 bits
// invert the stored top bit; 24-bit integers and floats are raised by 0.5, then
// held to 0..1.
TEST(TiffSampleRules, LabAAndB)
{
    // The order of steps shows in the results. A 12-bit 0x800 is first scaled to 32775 (0x8007),
    // and toggling the top bit then leaves 7, not 0. For floats the 0.5 is added before the limits
    // apply: -0.25 gives 0.25, while limiting first would give 0.5. The 32-bit -1 becomes
    // 0x7FFFFFFF, whose quotient is so close to one half that it rounds to 0.5f.
    const struct {
        const char* name;
        float got, want;
    } cases[] = {
        {"8-bit 0", float(PackedRule<8>::ConvertLab(0)), 128.0f},
        {"8-bit -1", float(PackedRule<8>::ConvertLab(0xFF)), 127.0f},
        {"8-bit -128", float(PackedRule<8>::ConvertLab(0x80)), 0.0f},
        {"12-bit -2048", float(PackedRule<12>::ConvertLab(0x800)), 7.0f},
        {"15-bit 0x4000", float(PackedRule<15>::ConvertLab(0x4000)), 0.0f},
        {"16-bit 0", float(Int16Rule::ConvertLab(0)), 32768.0f},
        {"16-bit -1", float(Int16Rule::ConvertLab(0xFFFF)), 32767.0f},
        {"24-bit 0", Int24Rule::ConvertLab(0), 0.5f},
        {"24-bit -1", Int24Rule::ConvertLab(0xFFFFFF), 0.5f - 5.9604645e-8f},
        {"24-bit max", Int24Rule::ConvertLab(0x7FFFFF), 1.0f},
        {"24-bit min", Int24Rule::ConvertLab(0x800000), 0.0f},
        {"32-bit min", Int32Rule::ConvertLab(0x80000000u), 0.0f},
        {"32-bit 0", Int32Rule::ConvertLab(0), 0.5f},
        {"32-bit max", Int32Rule::ConvertLab(0x7FFFFFFFu), 1.0f},
        {"32-bit -1", Int32Rule::ConvertLab(0xFFFFFFFFu), 0.5f},
        {"64-bit min", Int64Rule::ConvertLab(uint64_t(1) << 63), 0.0f},
        {"64-bit 0", Int64Rule::ConvertLab(0), 0.5f},
        {"64-bit -1", Int64Rule::ConvertLab(~uint64_t(0)), 0.5f},
        {"single -0.5", FloatRule::ConvertLab(bitsOf(-0.5f)), 0.0f},
        {"single 0", FloatRule::ConvertLab(bitsOf(0.0f)), 0.5f},
        {"single 0.25", FloatRule::ConvertLab(bitsOf(0.25f)), 0.75f},
        {"single 0.75", FloatRule::ConvertLab(bitsOf(0.75f)), 1.0f},
        {"half 0", HalfRule::ConvertLab(0), 0.5f},
        {"half -0.5", HalfRule::ConvertLab(0xB800), 0.0f},
        {"double -0.25", DoubleRule::ConvertLab(bitsOf(-0.25)), 0.25f},
        {"f24 0.5", Float24Rule::ConvertLab(0x3E0000), 1.0f},
        {"f24 zero", Float24Rule::ConvertLab(0), 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(TiffSampleRules, PaletteIndicesAndAlpha)
{
    // Indices are not scaled. Integers keep their low 16 bits; floats drop their fraction first,
    // so 70000 gives 70000 - 65536 = 4464 and -1 gives 65535. A float too large for a signed
    // 32-bit integer gives 0 and not its low bits: 3e9 would otherwise be 24064. NaN and infinity
    // give 0 as well.
    const struct {
        const char* name;
        uint32_t got, want;
    } cases[] = {
        {"15-bit index unscaled", PackedRule<15>::Index(32767), 32767},
        {"16-bit", Int16Rule::Index(65535), 65535},
        {"24-bit low 16 bits", Int24Rule::Index(0x012345), 0x2345},
        {"32-bit low 16 bits", Int32Rule::Index(65536 + 2), 2},
        {"64-bit low 16 bits", Int64Rule::Index((uint64_t(1) << 16) + 5), 5},
        {"single 3.7", FloatRule::Index(bitsOf(3.7f)), 3},
        {"single -1", FloatRule::Index(bitsOf(-1.0f)), 65535},
        {"single 70000", FloatRule::Index(bitsOf(70000.0f)), 4464},
        {"single 3e9", FloatRule::Index(bitsOf(3.0e9f)), 0},
        {"single NaN", FloatRule::Index(0x7FC00000u), 0},
        {"single +inf", FloatRule::Index(0x7F800000u), 0},
        {"double 2.9", DoubleRule::Index(bitsOf(2.9)), 2},
        {"double -2^31", DoubleRule::Index(bitsOf(-2147483648.0)), 0},
        {"half 5.0", HalfRule::Index(0x4500), 5},
        {"half +inf", HalfRule::Index(0x7C00), 0},
        {"half NaN", HalfRule::Index(0x7E00), 0},
        {"f24 2.5", Float24Rule::Index(0x404000), 2},
        {"f24 just under 2", Float24Rule::Index(0x3FFFFF), 1},
        {"f24 -1", Float24Rule::Index(0xBF0000), 65535},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
    // Alpha beside a palette index keeps float values above 1, whereas Convert would hold 1.5 to
    // 1. Wide integers are still scaled to 0 to 1.
    EXPECT_EQ(FloatRule::PaletteAlpha(bitsOf(1.5f)), 1.5f);
    EXPECT_EQ(HalfRule::PaletteAlpha(0x3E00), 1.5f);
    EXPECT_EQ(Float24Rule::PaletteAlpha(0x3F8000), 1.5f);
    EXPECT_EQ(Int32Rule::PaletteAlpha(0xFFFFFFFFu), 1.0f);
    EXPECT_EQ(Int64Rule::PaletteAlpha(uint64_t(1) << 63), 0.5f);
}

TEST(TiffSampleRules, ColorMapColours)
{
    // 16-bit values: high bytes in 8-bit planes, unchanged in 16-bit planes,
    // divided by 65535 in float planes.
    const std::vector<RGBstruct<unsigned short>> wide = {{0x12AB, 0xFF00, 0x00FF}, {65535, 0, 32768}};
    // The rule chosen as template argument decides the element type of the result. Colours come
    // out one after another as red, green, blue, so the second colour starts at element 3.
    EXPECT_EQ(PaletteColours<PackedRule<8>>(wide), (std::vector<uint8_t>{0x12, 0xFF, 0x00, 0xFF, 0, 0x80}));
    EXPECT_EQ(PaletteColours<PackedRule<12>>(wide),
              (std::vector<uint16_t>{0x12AB, 0xFF00, 0x00FF, 65535, 0, 32768}));
    // Elements 3 and 5 are the red and blue of the second colour, 65535 and 32768.
    const std::vector<float> f = PaletteColours<FloatRule>(wide);
    EXPECT_EQ(f[3], 1.0f);
    EXPECT_EQ(f[5], 32768.0f / 65535.0f);
    // A map that never exceeds 255 holds 8-bit values: v * 257.
    const std::vector<RGBstruct<unsigned short>> small = {{0x00FF, 0x0080, 0}, {1, 2, 3}};
    // For 8-bit output, widening by 257 and taking the high byte gives the small values back
    // unchanged: 0x80 becomes 0x8080, then 0x80. Taking the high byte without widening would turn
    // them all into 0.
    EXPECT_EQ(PaletteColours<PackedRule<8>>(small), (std::vector<uint8_t>{0xFF, 0x80, 0, 1, 2, 3}));
    EXPECT_EQ(PaletteColours<Int16Rule>(small), (std::vector<uint16_t>{65535, 0x8080, 0, 257, 514, 771}));
    // One value above 255 makes the whole map 16-bit.
    const std::vector<RGBstruct<unsigned short>> mixed = {{0x00FF, 0x0100, 0}};
    // The range is judged over the whole map, not entry by entry: because of 0x0100, the 0x00FF
    // beside it stays 255 and does not become 65535.
    EXPECT_EQ(PaletteColours<Int16Rule>(mixed), (std::vector<uint16_t>{0x00FF, 0x0100, 0}));
}

// The floating-point predictor: bytes differenced with the pixel stride, byte
// planes most significant first; the same words whatever the file's order.
TEST(TiffSampleRules, FloatPredictorRowComesBack)
{
    // Negative values and values above 1 are fine here, because the test compares stored words and
    // never converts them.
    const float row[] = {0.5f, -2.25f, 1e-3f, 0.0f, 65504.0f, 0.125f};  // 3 pixels of 2 samples
    const unsigned stride = 2;
    // The row length counts samples, not pixels. It is also the distance between byte planes: byte
    // b of sample i sits at b * n + i.
    const uint64_t n = 6;
    Bytes planes(n * 4);
    for (uint64_t i = 0; i < n; ++i) {
        const uint32_t w = bitsOf(row[i]);
        for (unsigned b = 0; b < 4; ++b)
            planes[b * n + i] = static_cast<unsigned char>(w >> (24 - 8 * b));
    }
    Bytes stored = planes;
    // Going backwards, each byte subtracts a neighbour that has not been differenced yet; going
    // forwards would subtract an already changed byte. The last index handled is stride, so the
    // first two bytes stay as they are. Differences run across the plane borders, as the row is
    // treated as one run of bytes.
    for (uint64_t i = stored.size(); i-- > stride;)
        stored[i] = static_cast<unsigned char>(stored[i] - stored[i - stride]);
    std::vector<uint32_t> out(n);
    UndoFloatPredictorRow<uint32_t>(stored.data(), n, stride, out.data());
    for (uint64_t i = 0; i < n; ++i)
        EXPECT_EQ(out[i], bitsOf(row[i])) << i;
    // 24-bit words come out least significant byte first.
    Bytes three = {0x3E, 0xC2, 0x00};  // one sample: planes 0x3E, 0, 0, differenced
    // With one sample, each plane is a single byte. The sums are 3E, then 3E + C2 = 100, which
    // wraps to 00, then 00 again, so the word is 3E0000.
    uint24 w24{};
    UndoFloatPredictorRow<uint24>(three.data(), 1, 1, &w24);
    EXPECT_EQ(Uint24Value(w24), 0x3E0000u);
}

} // namespace TiffSampleRulesTestFile
